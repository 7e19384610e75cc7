// The stock list engine: construction, loading of the list kinds, the page
// table, paging and row navigation.
#include "market/QMBCReportBase.h"

#include "core/QMBCDisStyleObj.h"
#include "core/QMBCMacFilePath.h"
#include "core/QMBSort.h"
#include "core/QMBStringFunctions.h"
#include "core/QMBSysColumn.h"
#include "core/QMBUserDefineBlock.h"
#include "market/QMBCMsgWnd.h"
#include "market/QMBPaimingItem.h"
#include "market/QMBReportInfo.h"
#include "market/QMBUserStockLists.h"
#include "market/QuoteHost.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

constexpr std::uint16_t kDefaultReportType = 0x1101;
constexpr std::int16_t kDefaultPageItem = 10057;
// Both get the "default" header columns in ResetReportHeader; for kBlockRanking20, CutPageT also
// ignores a passed total and keeps the row count it has.
constexpr std::uint16_t kBlockRanking = 0x0400, kBlockRanking20 = 0x0800;
constexpr int kDisplayWidth = 1500;
// The real-time block of a row; its count is not used by the rows.
constexpr std::int32_t kExtraValues = 13;
constexpr std::uint32_t kMenuNextPage = 1738, kMenuPrevPage = 1739, kMenuInvertOrder = 1740;
// Bounds for the column a menu command may choose. The upper one is below 32767, so OnMenuMsg can
// narrow an accepted column to 16 bits without loss.
constexpr std::int32_t kFirstColumnId = 10000, kLastColumnId = 30117;
// Values of m_nCurReportType that choose the source of a user block in ChangeType and
// userListCount. Other values make m_strFileName name the block, so a new kind must be added to
// both methods.
constexpr int kKindRecent = 3, kKindIndexBlock = 4, kKindEmpty = 5, kKindViewList = 100;
constexpr char kIndexBlock[] = "DaPanIndex";

// SetCode indexes the table by position, so the order of the entries is part of the code
// numbering: codes 3, 63 and 83 all reach entry 2, 0x1201.
struct FixedList {
    std::uint16_t reportType;
    const char* name;
};
// Codes 1 to 6; code 0 is every stock.
constexpr FixedList kFixedLists[] = {{0x1101, "上证A股"}, {0x1102, "上证B股"}, {0x1201, "深证A股"},
                                     {0x1202, "深证B股"}, {0x1111, "上海债券"}, {0x1211, "深圳债券"}};

std::string bufferText(const QMBCHqDataBuffer& buffer) { return std::string(QMBBufferText(buffer)); }

// The target is emptied first, so a null or empty source leaves it empty. The source must not be
// the target itself, as its text would be gone before the copy.
void copyBuffer(QMBCHqDataBuffer& to, const QMBCHqDataBuffer* from) {
    to.Empty();
    if (from && !from->IsEmpty()) to.CopyStr(bufferText(*from).c_str());
}

// Appends deep copies and skips null records. The caller empties the target first; the copies keep
// the list independent of later reloads of the global arrays.
void copyList(StockUserInfoList& to, const StockUserInfoList& from) {
    for (const auto& record : from)
        if (record) to.push_back(std::make_unique<StockUserInfo>(*record));
}

}  // namespace

QMBCReportBase::QMBCReportBase(const QMBCOrvRect& rect, QMBCMsgWnd* pMsgWnd)
    : QMBCBase(rect, pMsgWnd, nullptr), m_pGridData(std::make_unique<QMBUserReportGridData>()) {
    m_rectDisp = rect;
    // A valid start page of the window decides the first list; without a window or a valid page
    // the fixed defaults apply. No rows are loaded here: that waits for ChangeType.
    const QMBReportInfo* start = pMsgWnd ? &pMsgWnd->m_sStartPage.m_riReportInfo : nullptr;
    if (start && start->IsValid()) {
        m_nReportType = static_cast<std::uint16_t>(start->m_nReportType);
        m_nPageItem = start->m_nPageItem;
        m_nCurReportType = start->m_nCurReportType;
        copyBuffer(m_strPageName, start->m_strName.get());
        copyBuffer(m_strFileName, start->m_strFileName.get());
    } else {
        m_nReportType = kDefaultReportType;
        m_strPageName.CopyStr("上证A股");
        m_nPageItem = kDefaultPageItem;
        m_nCurReportType = 0;
    }
    const QMBCHqDataBufferArray_Kpe* param = g_pDefStyle ? g_pDefStyle->m_pParam.get() : nullptr;
    m_bAscending = param && param->GetReportAscending() ? 1 : 0;
}

QMBCReportBase::~QMBCReportBase() { Delete(); }

// The row count and page numbers keep their values, but with the page table empty HasActivePage
// answers no, so navigation and selection find nothing afterwards.
void QMBCReportBase::Delete() {
    m_pData.clear();
    m_PageInfoT.clear();
    m_strHeadName.clear();
    m_strPageName.Empty();
    m_strFileName.Empty();
    if (m_pGridData) m_pGridData->Empty();
    QMBUserDefineBlock::FreeStockUserInfo(&m_ayBlockList);
    endTimer(true);
    EndDelayRequest();
}

int QMBCReportBase::MouseDown(std::uint32_t, QMBCOrvPoint) { return 1; }
int QMBCReportBase::MouseUp(std::uint32_t, QMBCOrvPoint) { return 1; }
int QMBCReportBase::MouseMove(std::uint32_t, QMBCOrvPoint) { return 0; }
int QMBCReportBase::OnDblClk(std::uint32_t, QMBCOrvPoint) { return 1; }
void QMBCReportBase::Draw(QMBCOrvCDC*) {}

// An empty rectangle keeps the previous position. The width is fixed in either case: a left edge
// of 20 gives a right edge of 1520, whatever the caller passed.
void QMBCReportBase::SetSize(const QMBCOrvRect& rect) {
    if (!QMBIsRectEmpty(&rect)) m_DrawRect = rect;
    m_DrawRect.right = m_DrawRect.left + kDisplayWidth;
    m_rectDisp = m_DrawRect;
}

// ---- Loading ----

void QMBCReportBase::LoadReportInfo(const QMBReportInfo* pInfo, int) {
    // An absent or empty name and a sort column of -1 mean "keep the present one", while the file
    // name is replaced even by an empty one. ChangeType comes last because it picks and loads the
    // list from the values set before it.
    if (!pInfo) return;
    m_nPageType = static_cast<std::uint8_t>(pInfo->m_nPageType & 0xFF);
    m_nReportType = static_cast<std::uint16_t>(pInfo->m_nReportType);
    if (pInfo->m_strName && !pInfo->m_strName->IsEmpty()) copyBuffer(m_strPageName, pInfo->m_strName.get());
    if (pInfo->m_nPageItem != -1) m_nPageItem = pInfo->m_nPageItem;
    copyBuffer(m_strFileName, pInfo->m_strFileName.get());
    SetReportType(pInfo->m_nCurReportType);
    ChangeType();
}

// Follows the same keep rules as LoadReportInfo but fixes the page type at 1, the type SetCode
// gives to codes 61 to 66, and leaves m_nCurReportType as it was.
void QMBCReportBase::Load(std::uint16_t nReportType, const QMBCHqDataBuffer* strName, std::int16_t nPageItem,
                          const QMBCHqDataBuffer* strFileName) {
    m_nPageType = 1;
    m_nReportType = nReportType;
    if (strName && !strName->IsEmpty()) copyBuffer(m_strPageName, strName);
    if (nPageItem != -1) m_nPageItem = nPageItem;
    copyBuffer(m_strFileName, strFileName);
    ChangeType();
}

void QMBCReportBase::SetCode(const char* szCode, int) {
    if (!szCode) return;
    const std::size_t length = std::strlen(szCode);
    // Checked by hand because atoi would also take signs, leading blanks and trailing text. After
    // this the code lies between 0 and 99, and "03" means the same as "3".
    if (length < 1 || length > 2 || !std::all_of(szCode, szCode + length, [](char c) { return c >= '0' && c <= '9'; }))
        return;
    const int code = std::atoi(szCode);
    std::string name;
    std::uint8_t pageType = 0;
    if (code == 0) {
        m_nReportType = 0;
        name = "全部股票";
    } else if (code >= 1 && code <= 6) {
        m_nReportType = kFixedLists[code - 1].reportType;
        name = kFixedLists[code - 1].name;
    } else if (code >= 61 && code <= 66) {
        // Code 63 gives entry 2, so report type 0x1201 and the name "深证A股排名"; the sort column also
        // goes back to the default.
        m_nReportType = kFixedLists[code - 61].reportType;
        name = std::string(kFixedLists[code - 61].name) + "排名";
        m_nPageItem = kDefaultPageItem;
        pageType = 1;
    } else if (code >= 81 && code <= 86) {
        m_nReportType = kFixedLists[code - 81].reportType;
        name = std::string(kFixedLists[code - 81].name) + "综合排名";
        pageType = 2;
    } else if (code == 88) {
        // The report type stays what it was, as this list is chosen by the page type alone.
        name = "自选股";
        pageType = 3;
    } else {
        // Codes in the gaps, such as 7 or 40, leave before a member has been changed, so the shown
        // list stays as it is.
        return;
    }
    m_strPageName.Empty();
    m_strPageName.CopyStr(("\"" + name + "\"").c_str());
    SetPageType(pageType);
    ChangeType();
}

// Makes a full page of rows however few stocks there are. Code that reads rows must therefore take
// the number in use from the page table, not from m_pData.size(). Pointers into the former rows
// become invalid here.
void QMBCReportBase::makeRows(std::int32_t nDataCount) {
    m_pData.clear();
    m_pData.reserve(kRowsPerPage);
    for (std::int32_t i = 0; i < kRowsPerPage; ++i) {
        auto row = std::make_unique<QMBUserNewReportData>();
        row->Data(nDataCount);
        m_pData.push_back(std::move(row));
    }
}

// Shows the part of m_ayBlockList that starts at nFirst, reusing the existing rows. With 20 rows
// per page and 45 records, nFirst 40 fills rows 0 to 4 and leaves the others untouched.
void QMBCReportBase::fillRowsFromBlockList(std::int32_t nFirst) {
    for (std::int32_t i = 0; i < kRowsPerPage && i < static_cast<std::int32_t>(m_pData.size()); ++i) {
        const std::int64_t at = static_cast<std::int64_t>(nFirst) + i;
        // Both limits are needed: CutPageT can take the row count from a fresh count of the
        // source, which may differ from the records copied into m_ayBlockList.
        if (at >= m_nRowCount || at >= static_cast<std::int64_t>(m_ayBlockList.size())) break;
        m_pData[i]->Data(m_nColCount + kExtraValues);
        m_pData[i]->SetStockInfo(*m_ayBlockList[static_cast<std::size_t>(at)]);
    }
}

// Limits a total before it becomes row numbers, which CutPageT stores in 16 bits. A negative total
// becomes 0, and a cut is logged with szWhat as its label.
std::int32_t QMBCReportBase::cappedTotal(std::int64_t nTotal, const char* szWhat) const {
    if (nTotal <= kMaxRows) return static_cast<std::int32_t>(std::max<std::int64_t>(nTotal, 0));
    QMBCMacFilePath::WriteLog(std::string(szWhat) + " of " + std::to_string(nTotal) + " rows cut to " +
                              std::to_string(kMaxRows));
    return kMaxRows;
}

// Reloads the list from its present type, kind and file name. The order matters: the header gives
// m_nColCount, which sizes the rows, and the rows must stand before InitData builds the page
// table. Callers that need server data call RequestData afterwards.
void QMBCReportBase::ChangeType() {
    if (!m_pMsgWnd) return;
    m_nCommState = -1;
    m_pMsgWnd->SetAutoPushData(1);
    m_pMsgWnd->RefreshCtrl(QMBCOrvRect{});
    // A combined ranking shows the server's groups, not rows.
    if (IsSpacial()) return;

    ResetReportHeader(0);
    m_PageInfoT.clear();
    m_nCurSelT = 0;
    // Zeroed so that CutPageT sees a changed page count and rebuilds the table cleared above. With
    // the old value left, a new list of the same length would take its early return and have no
    // pages.
    m_nPageNumT = 0;
    m_nActivePage = 0;
    m_pCurSelObj = this;

    if (IsUserStock() || IsUserBlock()) {
        m_pData.clear();
        // Must precede the loading below, because copyList appends.
        QMBUserDefineBlock::FreeStockUserInfo(&m_ayBlockList);
        std::int32_t count = 0;
        if (IsUserStock()) {
            // The call also makes g_ayUserStock hold list 0, so it has to come before the copy.
            count = QMBCMsgWnd::GetUserStock(0, 0);
            copyList(m_ayBlockList, g_ayUserStock);
        } else if (m_nCurReportType == kKindRecent) {
            count = QMBCMsgWnd::GetRecentBrowseCount(0);
            copyList(m_ayBlockList, g_ayRecentBrowse);
        } else if (m_nCurReportType == kKindIndexBlock) {
            count = QMBUserDefineBlock::GetBlockStockUserInfo(kIndexBlock, &m_ayBlockList);
        } else if (m_nCurReportType == kKindEmpty) {
            count = 0;
        } else if (m_nCurReportType == kKindViewList) {
            auto* host = m_pMsgWnd ? dynamic_cast<QMBReportListHost*>(m_pMsgWnd->m_pView) : nullptr;
            if (!host) {
                // No view can supply the list. InitData then makes blank rows and a row count of
                // 0, and userListCount answers -1 for the same reason, which keeps that 0.
                InitData();
                return;
            }
            count = host->GetStockUserInfoList(&m_ayBlockList);
        } else {
            count = QMBUserDefineBlock::GetBlockStockUserInfo(bufferText(m_strFileName).c_str(), &m_ayBlockList);
        }
        // The count must not promise records the list does not hold.
        count = std::min<std::int32_t>(count, static_cast<std::int32_t>(m_ayBlockList.size()));
        // With no records m_pData stays empty, which tells InitData to make blank rows and set the
        // count to 0.
        if (count > 0) {
            m_nRowCount = cappedTotal(count, "user list");
            makeRows(m_nColCount + kExtraValues);
            for (std::int32_t i = 0; i < kRowsPerPage; ++i)
                m_pData[i]->SetStockInfo(i < count ? *m_ayBlockList[static_cast<std::size_t>(i)] : StockUserInfo{});
        }
    } else if (IsReport()) {
        m_pData.clear();
        m_nRowCount = 0;
        makeRows(m_nColCount);
        // The window holds no market list: a plain list stays empty.
        const StockUserInfo* market = m_pMsgWnd->GetStockUserInfo("", m_nReportType, 1);
        if (market && m_pMsgWnd->GetStockTotal(m_nReportType & 0xFF) > 0) {
            std::int32_t taken = 0;
            const std::int32_t total = m_pMsgWnd->GetStockTotal(m_nReportType & 0xFF);
            // Entries whose market type has a zero low digit are skipped: 0x1101 is taken, while
            // 0x1100, the type of the Shanghai indexes, is not. At most one page is filled, and
            // the row count is the number taken.
            for (std::int32_t i = 0; i < total && taken < kRowsPerPage; ++i)
                if (market[i].m_ciStockCode.m_cCodeType & 0x000F) m_pData[taken++]->SetStockInfo(market[i]);
            m_nRowCount = taken;
        }
    } else if (IsPaiming()) {
        // A ranking begins as one page of blank rows, so that it has an active page before a total
        // is known. A later CutPageT with a real total extends the table.
        m_nRowCount = kRowsPerPage;
        makeRows(m_nColCount + kExtraValues);
    }
    InitData();
}

void QMBCReportBase::InitData() {
    if (IsSpacial()) return;
    if (m_pData.empty()) {
        makeRows(m_nColCount);
        m_nRowCount = 0;
    }
    CutPageT(0);
}

// The key is the report type in decimal. Type 0x1101 looks for "4353" and, if there is no such
// entry, falls back to its top digit, 0x1000, as "4096".
void QMBCReportBase::ResetReportHeader(int) {
    m_strHeadName.clear();
    QMBSysColumn columns;
    std::string key;
    if (m_nReportType == kBlockRanking || m_nReportType == kBlockRanking20) {
        key = "default";
    } else {
        key = std::to_string(m_nReportType);
        if (!columns.isHaveKey(key)) key = std::to_string(m_nReportType & 0xF000);
    }
    m_nColCount = columns.GetColAy(key, &m_strHeadName);
}

// Counts the present source again instead of using the loaded list. A result of -1 means there is
// nothing to count, and CutPageT then keeps its row count.
std::int32_t QMBCReportBase::userListCount() {
    if (IsUserStock()) return QMBCMsgWnd::GetUserStock(0, 0);
    switch (m_nCurReportType) {
    case kKindRecent: return QMBCMsgWnd::GetRecentBrowseCount(0);
    case kKindIndexBlock: return QMBUserDefineBlock::GetBlockStockCount(kIndexBlock);
    case kKindEmpty: return -1;
    case kKindViewList: {
        auto* host = m_pMsgWnd ? dynamic_cast<QMBReportListHost*>(m_pMsgWnd->m_pView) : nullptr;
        if (!host) return -1;
        // The view is asked again; its records replace the list's.
        QMBUserDefineBlock::FreeStockUserInfo(&m_ayBlockList);
        return host->GetStockUserInfoList(&m_ayBlockList);
    }
    default: return QMBUserDefineBlock::GetBlockStockCount(bufferText(m_strFileName).c_str());
    }
}

// Rounds up, so 45 rows at 20 per page give (45 + 19) / 20 = 3 pages. A total of 0 or less means
// m_nRowCount, and an invalid display rectangle gives no pages.
std::int32_t QMBCReportBase::CalPageCount(std::int32_t nTotal) const {
    if (QMBIsRectUnValid(&m_rectDisp)) return 0;
    std::int32_t n = nTotal <= 0 ? m_nRowCount : nTotal;
    if (n < 0) n = 0;
    return (n + kRowsPerPage - 1) / kRowsPerPage;
}

// Brings the row count and page table up to date. User lists ignore nTotal and count their own
// source; for other lists 0 means that no new total is known.
void QMBCReportBase::CutPageT(std::int32_t nTotal) {
    const std::int32_t oldTotal = m_nRowCount;
    const std::int32_t oldPages = m_nPageNumT;
    if (IsUserStock() || IsUserBlock()) {
        const std::int32_t count = userListCount();
        if (count >= 0) m_nRowCount = cappedTotal(count, "user list");
    } else if (nTotal > 0 && m_nReportType != kBlockRanking20) {
        m_nRowCount = cappedTotal(nTotal, "ranking");
    }
    m_nPageNumT = CalPageCount(0);
    if (m_pGridData && m_nColCount > 0) m_pGridData->SetSize(kRowsPerPage, m_nColCount);
    // Nothing changed, so the table, the active page and the selected row are left alone; a
    // repeated answer with the same total does not move the user.
    if (oldTotal == m_nRowCount && oldPages == m_nPageNumT) return;

    m_PageInfoT.clear();
    m_PageInfoT.reserve(static_cast<std::size_t>(m_nPageNumT));
    std::int32_t start = 0;
    for (std::int32_t page = 0; page < m_nPageNumT && start < m_nRowCount; ++page) {
        // Both ends are inclusive: 45 rows at 20 per page give 0 to 19, 20 to 39 and 40 to 44.
        const std::int32_t end = std::min(start + kRowsPerPage - 1, m_nRowCount - 1);
        m_PageInfoT.push_back({static_cast<std::int16_t>(start), static_cast<std::int16_t>(end)});
        start = end + 1;
    }
    // Taken from the table itself, so that the page number checks and the table cannot disagree.
    m_nPageNumT = static_cast<std::int32_t>(m_PageInfoT.size());
    CalCurrent();
}

// Makes the page holding the selected row active. If no page holds it, the active page stays
// unless it no longer exists: with row 42 on page 2 and the total down to 30, two pages remain and
// the selection returns to page 0, row 0.
void QMBCReportBase::CalCurrent() {
    for (std::size_t page = 0; page < m_PageInfoT.size(); ++page) {
        if (m_nCurSelT >= m_PageInfoT[page].m_nStart && m_nCurSelT <= m_PageInfoT[page].m_nEnd) {
            m_nActivePage = static_cast<std::int32_t>(page);
            break;
        }
    }
    if (m_nActivePage >= m_nPageNumT) {
        m_nActivePage = 0;
        m_nCurSelT = m_PageInfoT.empty() ? 0 : m_PageInfoT[0].m_nStart;
    }
}

bool QMBCReportBase::HasActivePage() const {
    return !m_PageInfoT.empty() && m_nActivePage >= 0 && m_nActivePage < m_nPageNumT &&
           m_nActivePage < static_cast<std::int32_t>(m_PageInfoT.size());
}

// Points into m_PageInfoT, so the result is valid only until the table is next cleared or rebuilt.
const PAGEINFO* QMBCReportBase::ActivePage() const {
    return HasActivePage() ? &m_PageInfoT[static_cast<std::size_t>(m_nActivePage)] : nullptr;
}

// ---- Pages and rows ----

void QMBCReportBase::PageUpAndDown(int bUp) {
    if (m_nPageNumT <= 0 || !HasActivePage()) return;
    const std::int32_t before = m_nActivePage;
    if (bUp) {
        if (m_nActivePage > 0) --m_nActivePage;
        else if (IsPaiming()) m_nActivePage = m_nPageNumT - 1;
        else return;
    } else {
        m_nActivePage = m_nActivePage + 1 >= m_nPageNumT ? 0 : m_nActivePage + 1;
    }
    m_nCurSelT = m_PageInfoT[static_cast<std::size_t>(m_nActivePage)].m_nStart;
    // The records of user lists are held here, so their rows can change at once, before
    // RequestData. With a single page the active page does not change and the rows are kept.
    if (m_nActivePage != before && (IsUserStock() || IsUserBlock())) fillRowsFromBlockList(m_nCurSelT);
    if (m_pMsgWnd) m_pMsgWnd->RefreshCtrl(QMBCOrvRect{});
    RequestData(nullptr);
}

void QMBCReportBase::SetReportPage(std::int32_t nPage) {
    if (m_PageInfoT.empty() || m_nPageNumT <= 0) return;
    // With 3 pages, 7 becomes 2 and -1 becomes 0. The check above keeps the upper bound from
    // falling below 0, which std::clamp requires.
    m_nActivePage = std::clamp(nPage, 0, std::min<std::int32_t>(m_nPageNumT, m_PageInfoT.size()) - 1);
    m_nCurSelT = m_PageInfoT[static_cast<std::size_t>(m_nActivePage)].m_nStart;
    if (m_pMsgWnd) m_pMsgWnd->RefreshCtrl(QMBCOrvRect{});
    RequestData(nullptr);
}

void QMBCReportBase::OnMenuMsg(std::uint32_t nID) {
    if (nID == kMenuNextPage) {
        PageUpAndDown(0);
        return;
    }
    if (nID == kMenuPrevPage) {
        PageUpAndDown(1);
        return;
    }
    if (nID == kMenuInvertOrder) {
        // The order applies to the whole list, so it is loaded again; ChangeType also puts the
        // selection back to the first row.
        m_bAscending = !m_bAscending;
        ChangeType();
        RequestData(nullptr);
        return;
    }
    if (!IsPaiming() && !IsUserStock()) return;
    // Other commands are tried as sort columns. A result outside the known range, or the column
    // already in use, changes nothing and sends no request.
    const std::int32_t column = QMBPaimingItem::CalPaimingItem(static_cast<std::int32_t>(nID), m_nReportType);
    if (column == m_nPageItem || column < kFirstColumnId || column > kLastColumnId) return;
    m_nPageItem = static_cast<std::int16_t>(column);
    if (!m_pMsgWnd) return;
    QMBReportInfo& start = m_pMsgWnd->m_sStartPage.m_riReportInfo;
    // The constructor reads its sort column from the start page, so storing it there lets a list
    // built later begin with the same one.
    if (start.IsValid()) start.m_nPageItem = m_nPageItem;
    ChangeType();
    RequestData(nullptr);
}

void QMBCReportBase::OnClickHeadCol(const QMBColumnConfig& column) {
    if (!column.m_bCanSort || (!IsPaiming() && !IsUserStock())) return;
    // A click on the present sort column reverses the order; a click on another column sorts by it
    // in the direction already set.
    if (column.m_nColCode == m_nPageItem) m_bAscending = !m_bAscending;
    m_nPageItem = column.m_nColCode;
    if (!m_pMsgWnd) return;
    QMBReportInfo& start = m_pMsgWnd->m_sStartPage.m_riReportInfo;
    if (start.IsValid()) start.m_nPageItem = m_nPageItem;
    ChangeType();
    RequestData(nullptr);
}

// Reads the list m_pCurSelObj points to, which need not be this one. The result points into a row
// of that list and is lost when its rows are made again.
const StockUserInfo* QMBCReportBase::GetCurCode() const {
    const QMBCReportBase* list = m_pCurSelObj;
    if (!list || list->m_pData.empty()) return nullptr;
    const PAGEINFO* page = list->ActivePage();
    // The selected row can lie outside the active page after a list has shrunk, since CalCurrent
    // may keep both; the subtraction below needs it inside.
    if (!page || list->m_nCurSelT < page->m_nStart || list->m_nCurSelT > page->m_nEnd) return nullptr;
    const std::size_t row = static_cast<std::size_t>(list->m_nCurSelT - page->m_nStart);
    return row < list->m_pData.size() ? &list->m_pData[row]->Stock : nullptr;
}

// Steps within the active page and wraps at its ends, never to another page. Adding rows keeps the
// remainder from going negative: with 5 rows, one step back from row 0 gives (0 - 1 + 5) % 5 = 4.
// A stock not on the page gives null.
const StockUserInfo* QMBCReportBase::neighbour(const StockUserInfo* pStock, int nStep) const {
    const PAGEINFO* page = ActivePage();
    if (!pStock || !page || m_pData.empty()) return nullptr;
    const int rows = std::min<int>(page->m_nEnd - page->m_nStart + 1, static_cast<int>(m_pData.size()));
    for (int i = 0; i < rows; ++i) {
        if (QMBComCodeInfo(&m_pData[i]->Stock.m_ciStockCode, &pStock->m_ciStockCode) != 0) continue;
        return &m_pData[static_cast<std::size_t>((i + nStep + rows) % rows)]->Stock;
    }
    return nullptr;
}

const StockUserInfo* QMBCReportBase::GetPreviousStock(const StockUserInfo* pStock) const { return neighbour(pStock, -1); }

const StockUserInfo* QMBCReportBase::GetNextStock(const StockUserInfo* pStock) const { return neighbour(pStock, 1); }

// Appends the codes of the active page's rows; what the caller's list already holds stays in
// front.
void QMBCReportBase::GetStockList(CodeList* ayStock) {
    const PAGEINFO* page = ActivePage();
    if (!ayStock || !page) return;
    const int rows = std::min<int>(page->m_nEnd - page->m_nStart + 1, static_cast<int>(m_pData.size()));
    for (int i = 0; i < rows; ++i) ayStock->push_back(m_pData[i]->Stock.m_ciStockCode);
}

// Changes the shown row only. The copy in m_ayBlockList keeps its former values, and those return
// when a user list is paged away and back.
void QMBCReportBase::Set(const StockUserInfo* pStock) {
    const PAGEINFO* page = ActivePage();
    if (!pStock || !page) return;
    const int rows = std::min<int>(page->m_nEnd - page->m_nStart + 1, static_cast<int>(m_pData.size()));
    for (int i = 0; i < rows; ++i) {
        if (QMBComCodeInfo(&m_pData[i]->Stock.m_ciStockCode, &pStock->m_ciStockCode) == 0) {
            m_pData[i]->SetStockInfo(*pStock);
            return;
        }
    }
}

void QMBCReportBase::OnClickOpenFenshi() {
    // Null when the list has no rows or the selection is off the active page; no message is sent
    // then.
    const StockUserInfo* current = GetCurCode();
    if (current && m_pMsgWnd) m_pMsgWnd->OnBackMsg(MSG_TREND_PAGE, platform::MsgParam(current), platform::MsgParam(0));
}
