/*
 * Copies, clears and tests one contact record, and defines the process-wide contact list pointer,
 * null until something creates the list.
 */
#include "chat/QMBIMUserInfo.h"

#include "core/QMBStringFunctions.h"
#include "core/QMBTextValue.h"

std::unique_ptr<QMBIMUserInfoList> g_ayIMGroudData;

void QMBIMUserInfo::Copy(const QMBIMUserInfo* pOther) {
    if (!pOther) {
        Empty();
        return;
    }
    m_strUin = pOther->m_strUin;
    m_strJob = pOther->m_strJob;
    m_strName = pOther->m_strName;
    m_strSeq = pOther->m_strSeq;
}

void QMBIMUserInfo::Empty() {
    m_strUin.Empty();
    m_strJob.Empty();
    m_strName.Empty();
    m_strSeq.Empty();
}

bool QMBIMUserInfo::IsOutline() const {
    const std::string_view uin = QMBBufferText(m_strUin);
    if (uin.empty()) return false;
    // The uin "0" gives true, and so does "abc"; "1001" gives false.
    return QMBTextLongValue(uin) <= 0;
}
