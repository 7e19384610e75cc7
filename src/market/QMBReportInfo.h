#pragma once
// The descriptor of one quote list page, handed by the screens to the stock
// list engine and the message dispatcher.
#include "core/QMBCHqDataBuffer.h"

#include <cstdint>
#include <memory>

class QMBReportInfo {
public:
    // No name; the four numbers -1.
    QMBReportInfo() = default;
    // Copies go through CopyData, which leaves the file name alone.
    QMBReportInfo(const QMBReportInfo&) = delete;
    QMBReportInfo& operator=(const QMBReportInfo&) = delete;

    // The name buffer is made when missing and the name copied into it.
    void SetData(const QMBCHqDataBuffer* name, std::uint16_t nMarket, std::int16_t nPageItem, std::int16_t nPageType,
                 std::int16_t nCurType);
    // Name and the four numbers; the file name is not copied.
    void CopyData(const QMBReportInfo* other);
    // The name emptied (kept), the four numbers -1.
    void Empty();
    // Page item, page type and current report type all 0 or more; the report
    // type may be negative (market types from 0x8000 on).
    bool IsValid() const;
    bool IsReport() const { return m_nPageType == 0; }
    bool IsPaiming() const { return m_nPageType == 1; }
    bool IsSpacial() const { return m_nPageType == 2; }
    bool IsUserStock() const { return m_nPageType == 3; }
    bool IsUserBlock() const { return m_nPageType == 4; }
    bool IsRecent() const { return m_nPageType == 4 && m_nCurReportType == 3; }

    // The page name shown as title; made on first use.
    std::unique_ptr<QMBCHqDataBuffer> m_strName;
    // The market (or block kind 0x0400/0x0800) of the list; 0 for user lists.
    std::int16_t m_nReportType = -1;
    // The sort column of a ranking (10057 by default); the entries per group
    // of a combined ranking.
    std::int16_t m_nPageItem = -1;
    // 0 plain list, 1 ranking, 2 combined ranking, 3 user stock, 4 user block.
    std::int16_t m_nPageType = -1;
    // The kind of a user block (3 recent browse, 4 index block, 5 empty, 100
    // supplied by the view, else a block file); the minute span of a
    // combined ranking.
    std::int16_t m_nCurReportType = -1;
    // The block file of a user-block page; set by its users only.
    std::unique_ptr<QMBCHqDataBuffer> m_strFileName;
};
