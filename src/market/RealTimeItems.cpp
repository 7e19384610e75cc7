/*
 * Walks the variable-length items of an answer in sequence; each item's code must be read first,
 * since it decides how many bytes its record takes.
 */
#include "market/RealTimeItems.h"

#include "market/QMBCCommRealUnPack.h"

RealTimeItemReader::RealTimeItemReader(const char* pData, std::int32_t nLen, std::size_t first, std::int32_t count)
    : m_reader(pData, nLen > 0 ? static_cast<std::size_t>(nLen) : 0), m_count(count) {
    // An unreachable start is a failure only when items were promised.
    if (!m_reader.seek(first)) m_failed = count > 0;
}

bool RealTimeItemReader::next(RealTimeItem& item) {
    if (m_failed || m_read >= m_count) return false;
    if (!m_reader.readRecord(item.code) || !m_reader.readRecord(item.other)) {
        m_failed = true;
        return false;
    }
    item.recordSize = QMBCCommRealUnPack::GetStructSize(&item.code, 0);
    const std::span<const char> record =
        item.recordSize > 0 ? m_reader.readBytes(static_cast<std::size_t>(item.recordSize)) : std::span<const char>{};
    // Covers both a market without a record size and a record cut short.
    if (record.empty()) {
        m_failed = true;
        return false;
    }
    item.record = record.data();
    ++m_read;
    return true;
}
