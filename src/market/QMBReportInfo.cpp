/*
 * Fills, copies and resets the description of a list page, creating the name buffer when it is
 * first needed and reusing it afterwards.
 */
#include "market/QMBReportInfo.h"

void QMBReportInfo::SetData(const QMBCHqDataBuffer* name, std::uint16_t nMarket, std::int16_t nPageItem,
                            std::int16_t nPageType, std::int16_t nCurType) {
    if (!m_strName) m_strName = std::make_unique<QMBCHqDataBuffer>();
    m_strName->Copy(name);
    // The cast keeps the bits: market 0x8000 is stored as -32768, which is why IsValid does not
    // test this field.
    m_nReportType = static_cast<std::int16_t>(nMarket);
    m_nPageItem = nPageItem;
    m_nPageType = nPageType;
    m_nCurReportType = nCurType;
}

void QMBReportInfo::CopyData(const QMBReportInfo* other) {
    if (!other) return;
    if (!m_strName) m_strName = std::make_unique<QMBCHqDataBuffer>();
    m_strName->Copy(other->m_strName.get());
    m_nReportType = other->m_nReportType;
    m_nPageItem = other->m_nPageItem;
    m_nPageType = other->m_nPageType;
    m_nCurReportType = other->m_nCurReportType;
}

// The file name is left as it is, so a descriptor that is reused still carries the earlier one.
void QMBReportInfo::Empty() {
    if (m_strName) m_strName->Empty();
    m_nReportType = -1;
    m_nPageItem = -1;
    m_nPageType = -1;
    m_nCurReportType = -1;
}

bool QMBReportInfo::IsValid() const { return m_nPageItem >= 0 && m_nPageType >= 0 && m_nCurReportType >= 0; }
