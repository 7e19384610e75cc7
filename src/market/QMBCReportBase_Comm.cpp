// The stock list engine as a quote client: requests of the active page,
// answers, pushed rows, the client sort, the highlight refresh and the
// combined ranking's re-request.
#include "core/ByteReader.h"
#include "core/ByteWriter.h"
#include "core/QMBCDisStyleObj.h"
#include "core/QMBCMacFilePath.h"
#include "core/QMBCOrvTime.h"
#include "core/QMBCSystermConfig.h"
#include "core/QMBSort.h"
#include "core/QMBStringFunctions.h"
#include "core/QMBTextConvert.h"
#include "market/QMBCDealInitStock.h"
#include "market/QMBCMsgWnd.h"
#include "market/QMBCReportBase.h"
#include "market/QMBPaimingItem.h"
#include "market/QuoteAnswers.h"
#include "market/QuoteHost.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <optional>
#include <span>
#include <string>

namespace {

constexpr std::uint16_t kCommBlockRanking = 0x0400, kCommBlockRanking20 = 0x0800;
// The lengths follow from the entry counts the packets carry: a 20-byte head plus 8 bytes an
// entry. 20 + 3 × 8 = 44, 20 + 68 × 8 = 564, and the combined request with its count of 2 gives 20
// + 2 × 8 = 36. A changed length needs its count changed too.
constexpr std::int32_t kRankingBytes = 44, kBlockRankingBytes = 564, kCombinedBytes = 36;
constexpr std::int16_t kRankingEntries = 3, kBlockRankingEntries = 68;
constexpr std::int16_t kBlockRankingOption = 5;
// The block name takes bytes 40 to 71 of the 564-byte request. The fields written before it end at
// byte 34, so bytes 34 to 39 stay zero.
constexpr std::size_t kBlockNameAt = 40, kBlockNameBytes = 32;
// The nine SORT_ bits together: 1 + 2 + 4 + ... + 256 = 511 = 0x01FF.
constexpr std::uint16_t kAllGroups = 0x01FF;
constexpr std::size_t kGroupHead = 24, kGroupEntry = 16, kGroupMaskAt = 16;
// With this page item neither an answer nor a push re-sorts the page.
constexpr std::int16_t kCodeColumn = 10058;
constexpr double kHighlightSeconds = 3.0, kReRequestSeconds = 4.0;
// Local clock times (hour × 100 + minute) in which a combined ranking is asked again.
constexpr int kMorningFrom = 920, kMorningTo = 1140, kAfternoonFrom = 1290, kAfternoonTo = 1510;
// Sort value of a row without data. It lies far below ordinary values, so such rows gather at the
// end of a descending page and at the start of an ascending one.
constexpr double kNoValue = -2147483647.0;
constexpr double kZeroBand = 0.00001;
constexpr std::int32_t kRealTimeHead = kQuoteItemsAt;

// A sort entry of 12 bytes: the page row, then the value.
#pragma pack(push, 1)
struct SortEntry {
    // The row index as it was before the sort; SortPaimingRow uses it to move the rows once the
    // entries are in order.
    std::int32_t row;
    double value;
};
#pragma pack(pop)
// Without the packing a double aligned to 8 bytes would make the entry 16 bytes long.
static_assert(sizeof(SortEntry) == 12);

// The 8 bytes that start every request: type, packet index, operator 0, key.
void reportBaseCommWriteHead(ByteWriter& writer, std::uint16_t nType, std::uint8_t nPacketIndex, std::int32_t nKey) {
    writer.writeU16(nType);
    writer.writeU8(nPacketIndex);
    writer.writeU8(0);
    writer.writeI32(nKey);
}

// The trailing parentheses zero the buffer, and the builders rely on that for bytes they never
// write, such as the closing empty code. A failed allocation gives null instead of throwing, so
// each builder tests the result.
std::unique_ptr<char[]> zeroed(std::int32_t n) { return std::unique_ptr<char[]>(new (std::nothrow) char[static_cast<std::size_t>(n)]()); }

}  // namespace

// ---- Requests ----

void QMBCReportBase::RequestData(const StockUserInfo*) {
    if (!m_pMsgWnd) return;
    // The state runs from -1 here to 0 once a request is out, 1 when its answer comes and 2 after
    // a push. State 0 matters most: pushes and client sorts are refused while it lasts.
    m_nCommState = -1;
    m_pMsgWnd->SetAutoPushData(1);
    // When the window can delay the request, nothing is sent from here.
    if (!m_pMsgWnd->IsCanDelayRequest()) GetRequestData(nullptr, QMBPacketIndex(1), nullptr, nullptr, nullptr, true);
}

// Collects the packets into the caller's lists and sends nothing.
void QMBCReportBase::GetRequestData(const StockUserInfo* pStock, std::uint8_t nPacketIndex, QuotePacketList* ayReqData,
                                    QuoteLengthList* ayReqLen, StockPointerList* ayStock) {
    GetRequestData(pStock, nPacketIndex, ayReqData, ayReqLen, ayStock, false);
}

// Picks the request by page kind. Without bSend the packets are only appended to the caller's
// lists; with it they go out at once and the state becomes 0. The local lists stand in when the
// caller gives none, so the builders below have somewhere to put their packets.
void QMBCReportBase::GetRequestData(const StockUserInfo*, std::uint8_t nPacketIndex, QuotePacketList* ayReqData,
                                    QuoteLengthList* ayReqLen, StockPointerList*, bool bSend) {
    if (!m_pMsgWnd) return;
    QuotePacketList ownPackets;
    QuoteLengthList ownLengths;
    if (IsUserStock() || IsUserBlock()) {
        if (!ayReqData) ayReqData = &ownPackets;
        if (!ayReqLen) ayReqLen = &ownLengths;
        GetReportCommData(nPacketIndex, ayReqData, ayReqLen, nullptr, bSend);
        if (!bSend) return;
        std::int32_t length = 0;
        const std::unique_ptr<char[]> packet = m_pMsgWnd->GetUnionPack(*ayReqData, *ayReqLen, length);
        // No packet comes out when, for instance, the list has no active page. The hosting view is
        // then told to load what there is, since no answer will come to trigger it.
        if (!packet || length < 1) {
            loadHost();
            return;
        }
        if (m_pMsgWnd->SendData(packet.get(), length)) m_pMsgWnd->StarProcess();
        m_nCommState = 0;
        return;
    }
    if (IsPaiming()) {
        const PAGEINFO* page = ActivePage();
        if (!page || page->m_nEnd - page->m_nStart + 1 < 1) return;
        // A page item without a ranking column for this report type cannot be asked for.
        // BuildRankingRequest writes the column unchecked, so the test has to stay ahead of it.
        if (QMBPaimingItem::GetPaimingCol(m_nPageItem, m_nReportType) == -1) return;
        std::int32_t length = 0;
        std::unique_ptr<char[]> packet = BuildRankingRequest(nPacketIndex, length);
        if (!packet) return;
        // Stored only once the packet exists. A request that fails to build thus leaves the answer
        // to the previous one acceptable.
        m_nPacketIndex = nPacketIndex;
        if (!bSend) {
            if (ayReqData && ayReqLen) {
                ayReqData->push_back(std::move(packet));
                ayReqLen->push_back(static_cast<std::int16_t>(length));
            }
            return;
        }
        m_nCommState = 0;
        if (m_pMsgWnd->SendData(packet.get(), length)) m_pMsgWnd->StarProcess();
        return;
    }
    if (IsSpacial()) {
        if (!ayReqData) ayReqData = &ownPackets;
        if (!ayReqLen) ayReqLen = &ownLengths;
        GetSpacialCommData(nPacketIndex, ayReqData, ayReqLen);
        if (!bSend) return;
        // Rows of another list pushed meanwhile would only cost the connection.
        std::int16_t cancelLength = 0;
        std::unique_ptr<char[]> cancel = QMBCMsgWnd::GetEmptyAutoPush(nPacketIndex, cancelLength);
        if (cancel) {
            ayReqData->push_back(std::move(cancel));
            ayReqLen->push_back(cancelLength);
            // With the cancel packet queued, no list is recorded as owner of the pushes any more.
            g_pPushOwner = nullptr;
        }
        std::int32_t length = 0;
        // The ranking request and the cancel packet travel together in one send.
        const std::unique_ptr<char[]> packet = m_pMsgWnd->GetUnionPack(*ayReqData, *ayReqLen, length);
        if (!packet || length < 1) return;
        if (m_pMsgWnd->SendData(packet.get(), length)) m_pMsgWnd->StarProcess();
        m_nCommState = 0;
    }
}

// Serves both the real-time request and the push subscription, which differ only in type and key.
// The codes come from the rows in page order, and UpdataRow later relies on that order to match
// answer items to rows.
std::unique_ptr<char[]> QMBCReportBase::BuildRealTimeRequest(std::uint16_t nType, std::uint8_t nPacketIndex,
                                                             std::int32_t nKey, std::int32_t& nLen) {
    nLen = 0;
    const PAGEINFO* page = ActivePage();
    if (!page || m_pData.empty()) return nullptr;
    // Rows are held for the active page alone, so index 0 is the page's first row and not the
    // list's. A last page from 40 to 44 asks for 5 codes even though 20 row slots exist.
    const std::int32_t rows = std::min<std::int32_t>(page->m_nEnd - page->m_nStart + 1, m_pData.size());
    if (rows < 1) return nullptr;
    // The codes, then one empty code as every code request ends.
    const std::int32_t length = kRealTimeHead + 8 * (rows + 1);
    std::unique_ptr<char[]> packet = zeroed(length);
    if (!packet) return nullptr;
    ByteWriter writer(packet.get(), static_cast<std::size_t>(length));
    reportBaseCommWriteHead(writer, nType, nPacketIndex, nKey);
    writer.writeRecord(CodeInfo{});
    writer.writeI16(static_cast<std::int16_t>(rows));
    writer.writeU16(0);
    for (std::int32_t i = 0; i < rows; ++i) writer.writeRecord(m_pData[static_cast<std::size_t>(i)]->Stock.m_ciStockCode);
    nLen = length;
    return packet;
}

void QMBCReportBase::GetReportCommData(std::uint8_t nPacketIndex, QuotePacketList* ayReqData,
                                       QuoteLengthList* ayReqLen, StockPointerList* ayStock, bool) {
    if (!ayReqData || !ayReqLen) return;
    const PAGEINFO* page = ActivePage();
    if (!page) return;
    // The selection moves to the first row of the page being asked for.
    m_nCurSelT = page->m_nStart;
    std::int32_t length = 0;
    std::unique_ptr<char[]> packet = BuildRealTimeRequest(HQ_REALTIME, nPacketIndex, GetKey(), length);
    if (!packet) return;
    m_nPacketIndex = nPacketIndex;
    ayReqData->push_back(std::move(packet));
    ayReqLen->push_back(static_cast<std::int16_t>(length));
    if (!ayStock) return;
    const std::int32_t rows = std::min<std::int32_t>(page->m_nEnd - page->m_nStart + 1, m_pData.size());
    // The pointers lead to the Stock members of the rows themselves. They hold through
    // SortPaimingRow, which moves only the owning pointers, but not beyond the life of the rows.
    for (std::int32_t i = 0; i < rows; ++i) ayStock->push_back(&m_pData[static_cast<std::size_t>(i)]->Stock);
}

void QMBCReportBase::GetPaimingCommData(std::uint8_t nPacketIndex, QuotePacketList* ayReqData,
                                        QuoteLengthList* ayReqLen) {
    if (!ayReqData || !ayReqLen) return;
    std::int32_t length = 0;
    // The packet index is not stored and the key is 0, because OnUpdateData takes pushes before it
    // looks at either.
    std::unique_ptr<char[]> packet = BuildRealTimeRequest(HQ_AUTO_PUSH, nPacketIndex, 0, length);
    if (!packet) return;
    ayReqData->push_back(std::move(packet));
    ayReqLen->push_back(static_cast<std::int16_t>(length));
}

std::unique_ptr<char[]> QMBCReportBase::GetCurStockAutoPush(std::uint8_t nPacketIndex, std::int16_t& lReturn) {
    std::int32_t length = 0;
    std::unique_ptr<char[]> packet = BuildRealTimeRequest(HQ_AUTO_PUSH, nPacketIndex, 0, length);
    lReturn = packet ? static_cast<std::int16_t>(length) : -1;
    return packet;
}

// Asks for one page of a server-sorted ranking by its first row and row count. Two report types
// use the long form of the packet, but only one of them fills in the block name.
std::unique_ptr<char[]> QMBCReportBase::BuildRankingRequest(std::uint8_t nPacketIndex, std::int32_t& nLen) {
    nLen = 0;
    const PAGEINFO* page = ActivePage();
    if (!page) return nullptr;
    const bool block = m_nReportType == kCommBlockRanking || m_nReportType == kCommBlockRanking20;
    const std::int32_t length = block ? kBlockRankingBytes : kRankingBytes;
    std::unique_ptr<char[]> packet = zeroed(length);
    if (!packet) return nullptr;
    ByteWriter writer(packet.get(), static_cast<std::size_t>(length));
    reportBaseCommWriteHead(writer, HQ_RANKING, nPacketIndex, GetKey());
    writer.writeRecord(CodeInfo{});
    writer.writeI16(block ? kBlockRankingEntries : kRankingEntries);
    writer.writeU16(0);
    writer.writeU16(m_nReportType);
    writer.writeI16(page->m_nStart);
    writer.writeI16(static_cast<std::int16_t>(page->m_nEnd - page->m_nStart + 1));
    // The field is 1 for descending and 0 for ascending, the reverse of m_bAscending.
    writer.writeU8(m_bAscending ? 0 : 1);
    writer.writeU8(0);
    writer.writeI32(QMBPaimingItem::GetPaimingCol(m_nPageItem, m_nReportType));
    writer.writeI16(block ? kBlockRankingOption : 0);
    if (m_nReportType == kCommBlockRanking) {
        QMBCHqDataBuffer gbk;
        const std::string name(QMBBufferText(m_strPageName));
        std::string blockName;
        // If the conversion fails the name stays empty and only the suffix is sent.
        if (ChangeUTF8ToGBK(name.c_str(), static_cast<int>(name.size()), &gbk)) blockName = std::string(QMBBufferText(gbk));
        blockName += ".blk";
        // The suffix is added before the cut, so a name of up to 28 GBK bytes keeps it whole
        // within the 32. The copy carries no terminator; shorter names are followed by the zeros
        // of the buffer.
        blockName.resize(std::min(blockName.size(), kBlockNameBytes));
        std::memcpy(packet.get() + kBlockNameAt, blockName.data(), blockName.size());
    }
    nLen = length;
    return packet;
}

// Asks for all nine groups in one packet. It needs no active page, as a combined ranking builds
// none.
std::unique_ptr<char[]> QMBCReportBase::BuildCombinedRequest(std::uint8_t nPacketIndex, std::int32_t& nLen) {
    nLen = 0;
    std::unique_ptr<char[]> packet = zeroed(kCombinedBytes);
    if (!packet) return nullptr;
    ByteWriter writer(packet.get(), kCombinedBytes);
    reportBaseCommWriteHead(writer, HQ_COMBINED_RANKING, nPacketIndex, GetKey());
    writer.writeU16(m_nReportType);
    // These 6 bytes and the report type before them fill the 8 bytes that hold a code in the other
    // requests, which keeps the entry count at the same offset.
    writer.writeZeros(6);
    writer.writeI16(2);
    writer.writeU16(0);
    writer.writeU16(m_nReportType);
    writer.writeI16(m_nPageItem);
    writer.writeU16(kAllGroups);
    writer.writeI16(static_cast<std::int16_t>(m_nCurReportType));
    nLen = kCombinedBytes;
    return packet;
}

void QMBCReportBase::GetSpacialCommData(std::uint8_t nPacketIndex, QuotePacketList* ayReqData,
                                        QuoteLengthList* ayReqLen) {
    if (!ayReqData || !ayReqLen) return;
    std::int32_t length = 0;
    std::unique_ptr<char[]> packet = BuildCombinedRequest(nPacketIndex, length);
    if (!packet) return;
    m_nPacketIndex = nPacketIndex;
    ayReqData->push_back(std::move(packet));
    ayReqLen->push_back(length);
}

// ---- Answers ----

int QMBCReportBase::chartDataKind(bool bWithCombined) const {
    if (IsPaiming()) return 2;
    if (IsUserStock()) return 3;
    if (IsUserBlock()) return m_nCurReportType == 3 ? 5 : 4;
    if (IsSpacial() && bWithCombined) return 14;
    return 0;
}

void QMBCReportBase::postChartData(int nKind) {
    if (nKind != 0 && m_pMsgWnd) m_pMsgWnd->OnBackMsg(MSG_CHART_DATA, platform::MsgParam(nKind), platform::MsgParam(0));
}

void QMBCReportBase::loadHost() {
    // A view that does not implement the host interface is left alone.
    if (auto* host = m_pMsgWnd ? dynamic_cast<QMBReportListHost*>(m_pMsgWnd->m_pView) : nullptr) host->LoadData();
}

void QMBCReportBase::refresh() {
    if (m_pMsgWnd) m_pMsgWnd->RefreshCtrl(QMBCOrvRect{});
}

// Sorts incoming packets through a fixed series of gates: pushes first, then the packet index,
// then the key, then the type together with the page kind. Pushes must come first because their
// subscription index is never stored in m_nPacketIndex and would fail the next gate.
void QMBCReportBase::OnUpdateData(const char* pData, std::int32_t nLen) {
    // A combined ranking builds no pages; its answers need none.
    if (!pData || (m_PageInfoT.empty() && !IsSpacial())) return;
    const std::span<const char> answer = QuoteAnswerBytes(pData, nLen);
    const std::optional<QuoteAnswerHead> head = ReadQuoteAnswerHead(answer);
    if (!head) return;
    const std::uint16_t type = head->type;
    const std::uint8_t index = head->packetIndex;
    const std::int32_t key = head->key;

    if (type == HQ_AUTO_PUSH) {
        const std::optional<std::int32_t> count = ReadQuotePushCount(answer);
        // While a request is unanswered the rows are about to be replaced, so pushes are dropped
        // until the answer sets the state to 1.
        if (m_nCommState == 0 || !count || *count <= 0) return;
        m_nCommState = 2;
        // The forced start restarts a running timer, so the highlight ends 3 seconds after the
        // latest push and not after the first.
        if (g_pSystermConfig && g_pSystermConfig->m_bReportShowBG) startTimer(kHighlightSeconds, 0, true);
        UpdateAutoPaiming(pData, nLen);
        loadHost();
        return;
    }
    // A stale answer touches neither the rows nor the state; only the chart notice goes out.
    if (index != m_nPacketIndex) {
        postChartData(chartDataKind(false));
        return;
    }
    // There is no return here: a notice with the right key passes the type tests below without a
    // match and ends in the refresh.
    if (type == HQ_LIST_RELOAD) {
        postChartData(chartDataKind(true));
        loadHost();
    }
    if (key != GetKey()) return;
    if (type == HQ_REALTIME && (IsUserStock() || IsUserBlock())) {
        m_nCommState = 1;
        OnReportData(pData, nLen);
        postChartData(chartDataKind(false));
        loadHost();
    } else if (type == HQ_RANKING && IsPaiming()) {
        m_nCommState = 1;
        OnPaimingData(pData, nLen);
        postChartData(2);
        loadHost();
        // OnPaimingData refreshes the window itself after filling the rows, so the refresh at the
        // end is skipped.
        return;
    } else if (type == HQ_COMBINED_RANKING) {
        m_nCommState = 1;
        OnSpacialData(pData, nLen);
    }
    refresh();
}

void QMBCReportBase::OnReportData(const char* pData, std::int32_t nLen) {
    const std::optional<std::int32_t> count = ReadQuoteRealTimeCount(QuoteAnswerBytes(pData, nLen));
    if (!count || *count <= 0) return;
    RealTimeItemReader items(pData, nLen, kRealTimeFirstItem, *count);
    RealTimeItem item{};
    // The item's position in the answer is its row on the page. The loop ends at the announced
    // count or at the first item that does not fit, and the rows read up to then are kept.
    for (int i = 0; items.next(item); ++i) UpdataRow(item, i);
    if (items.failed())
        QMBCMacFilePath::WriteLog("real-time answer: only " + std::to_string(items.itemsRead()) + " of " +
                                  std::to_string(*count) + " rows fit its " + std::to_string(nLen) + " bytes");
    const PAGEINFO* page = ActivePage();
    // Lists of a user block keep their given order. SortPaimingRow takes an exclusive end, hence
    // the + 1 on the inclusive m_nEnd.
    if (page && (IsPaiming() || IsUserStock()) && m_nPageItem != kCodeColumn)
        SortPaimingRow(page->m_nStart, page->m_nEnd + 1);
    refresh();
}

// Fills one row from an answer item. nDataPos counts from the top of the page: on a page from 20
// to 39, position 5 is row 25 of the list but m_pData[5]. An item with code type 0 is empty and
// leaves the row as it was.
void QMBCReportBase::UpdataRow(const RealTimeItem& item, int nDataPos) {
    const PAGEINFO* page = ActivePage();
    if (!page || nDataPos < 0 || page->m_nStart + nDataPos > page->m_nEnd || item.code.m_cCodeType == 0) return;
    if (static_cast<std::size_t>(nDataPos) >= m_pData.size()) return;
    QMBUserNewReportData& row = *m_pData[static_cast<std::size_t>(nDataPos)];
    // A stock in the init table brings its full init info to the row; for others only the code is
    // set.
    const StockInitInfo* known = g_pDealInitStock ? g_pDealInitStock->GetStockInitInfo(&item.code) : nullptr;
    if (known) row.SetStockInitInfo(*known);
    else row.SetStockCode(item.code);
    row.SetPreClose(static_cast<std::int32_t>(item.other.m_lPreClose));
    if (m_pMsgWnd) m_pMsgWnd->SetStockOtherData(&item.other);
    row.SetStockOtherData(item.other);
    row.SetShareRealTimeData(item.record, item.recordSize);
}

// Fills the page from a ranking answer, in the order of the answer and without a client sort. The
// code of each row is replaced as well, because the server decides which stocks stand on the page.
void QMBCReportBase::OnPaimingData(const char* pData, std::int32_t nLen) {
    const std::optional<QuoteRankingCounts> counts = ReadQuoteRankingCounts(QuoteAnswerBytes(pData, nLen));
    if (!counts || counts->count <= 0) return;
    const std::int32_t count = counts->count;
    // The answer carries the length of the whole ranking. When it differs from the known one the
    // pages are cut anew; a total of 0 or less is ignored.
    if (counts->total != m_nRowCount && counts->total > 0) CutPageT(counts->total);
    // Has to be fetched after CutPageT, which rebuilds the page table this pointer leads into.
    const PAGEINFO* page = ActivePage();
    if (!page) return;
    m_nCurSelT = page->m_nStart;
    RealTimeItemReader items(pData, nLen, kRealTimeFirstItem, count);
    RealTimeItem item{};
    const int rows = std::min<int>(page->m_nEnd - page->m_nStart + 1, static_cast<int>(m_pData.size()));
    for (int i = 0; i < rows && items.next(item); ++i) {
        // The first empty code ends the filling; the rows below it keep what they held.
        if (item.code.m_cCodeType == 0) break;
        QMBUserNewReportData& row = *m_pData[static_cast<std::size_t>(i)];
        const StockInitInfo* known = g_pDealInitStock ? g_pDealInitStock->GetStockInitInfo(&item.code) : nullptr;
        if (known) row.SetStockInitInfo(*known);
        else row.SetStockCode(item.code);
        row.SetPreClose(static_cast<std::int32_t>(item.other.m_lPreClose));
        row.SetStockOtherData(item.other);
        row.SetShareRealTimeData(item.record, item.recordSize);
    }
    if (items.failed())
        QMBCMacFilePath::WriteLog("ranking answer: only " + std::to_string(items.itemsRead()) + " of " +
                                  std::to_string(count) + " rows fit its " + std::to_string(nLen) + " bytes");
    refresh();
}

void QMBCReportBase::UpdateAutoPaiming(const char* pData, std::int32_t nLen) {
    const std::optional<std::int32_t> count = ReadQuotePushCount(QuoteAnswerBytes(pData, nLen));
    const PAGEINFO* page = ActivePage();
    if (!count || *count <= 0 || !page || m_nCommState == 0) return;
    RealTimeItemReader items(pData, nLen, kRealTimeFirstItem, *count);
    // A push holds thousands of items for a page of a few rows: the rows'
    // codes are keyed once instead of compared with every item.
    std::vector<std::uint64_t> keys;
    // Keys are added in row order without gaps, so a key's index is also its row on the page. In a
    // list of 45 rows the page from 40 to 44 gives 5 keys, and the spare row slots stay out of the
    // search.
    if (page->m_nStart >= 0)
        for (int i = 0; static_cast<std::size_t>(i) < m_pData.size() && page->m_nStart + i < m_nRowCount &&
                        page->m_nStart + i <= page->m_nEnd;
             ++i)
            keys.push_back(QMBCodeInfoKey(m_pData[static_cast<std::size_t>(i)]->Stock.m_ciStockCode));
    RealTimeItem item{};
    bool updated = false;
    while (items.next(item)) {
        const auto found = std::find(keys.begin(), keys.end(), QMBCodeInfoKey(item.code));
        if (found == keys.end()) continue;
        // UpdataPaimingRow expects a whole-list row and subtracts the page start again. Key 2 on a
        // page starting at 40 is passed as 42. If a push holds several items for one code they are
        // applied in turn and the last one stands.
        UpdataPaimingRow(item, page->m_nStart + static_cast<int>(found - keys.begin()));
        updated = true;
    }
    if (!updated) return;
    // The sort waits until all items are applied: it moves the rows, after which the positions in
    // keys would no longer fit them.
    if ((IsPaiming() || IsUserStock()) && m_nPageItem != kCodeColumn) SortPaimingRow(page->m_nStart, page->m_nEnd + 1);
    refresh();
}

// Updates only the quote values. The code and init info stay, since the item was matched to the
// row by its code.
void QMBCReportBase::UpdataPaimingRow(const RealTimeItem& item, int nPos) {
    const PAGEINFO* page = ActivePage();
    if (nPos < 0 || nPos >= m_nRowCount || !page || item.code.m_cCodeType == 0) return;
    const int at = nPos - page->m_nStart;
    if (at < 0 || static_cast<std::size_t>(at) >= m_pData.size()) return;
    QMBUserNewReportData& row = *m_pData[static_cast<std::size_t>(at)];
    row.SetStockOtherData(item.other);
    row.SetPreClose(static_cast<std::int32_t>(item.other.m_lPreClose));
    row.SetShareRealTimeData(item.record, item.recordSize);
}

// Sorts the page by the page item column. The bounds are whole-list rows with an exclusive end and
// serve only to count: 40 and 60 give 20 rows, sorted from m_pData[0]. Small entries of index and
// value are sorted first, then the rows are moved once into that order.
void QMBCReportBase::SortPaimingRow(int nStar, int nEnd) {
    const int n = std::min<int>(nEnd - nStar, static_cast<int>(m_pData.size()));
    if (n <= 1 || m_nCommState == 0) return;
    std::vector<SortEntry> entries(static_cast<std::size_t>(n));
    bool allZero = true;
    for (int i = 0; i < n; ++i) {
        const QMBUserNewReportData& row = *m_pData[static_cast<std::size_t>(i)];
        std::int32_t firstWord = 0;
        // A record whose first 4 bytes are zero counts as no data, just like a missing one.
        if (row.pShare) std::memcpy(&firstWord, row.pShare.get(), sizeof firstWord);
        const double value = firstWord != 0 ? GetSortColData(row) : kNoValue;
        entries[static_cast<std::size_t>(i)] = {i, value};
        if (std::fabs(value) > kZeroBand) allZero = false;
    }
    // When each value is practically zero there is nothing to rank, and the rows keep their
    // present order.
    if (allZero) return;
    QuickSortInfo info;
    info.m_pData = entries.data();
    info.m_nDataLen = sizeof(SortEntry);
    info.m_nKeyOffset = offsetof(SortEntry, value);
    info.m_nKeyLen = -8;
    info.m_nLow = 0;
    // The upper bound is inclusive, so 20 entries run from 0 to 19.
    info.m_nHigh = n - 1;
    if (m_bAscending) QMBQuickSortAscend(&info);
    else QMBQuickSortDescend(&info);
    ReportRowList sorted;
    sorted.reserve(m_pData.size());
    // Each row index occurs in exactly one entry, so no row is moved twice. Row slots beyond the
    // page follow unsorted, which keeps the number of slots unchanged.
    for (const SortEntry& entry : entries) sorted.push_back(std::move(m_pData[static_cast<std::size_t>(entry.row)]));
    for (std::size_t i = static_cast<std::size_t>(n); i < m_pData.size(); ++i) sorted.push_back(std::move(m_pData[i]));
    m_pData = std::move(sorted);
}

// Scales a value by its unit and gives it the sign of its move against the close. With close 1000
// and unit 100, a value of 950 gives -9.5 and 1050 gives 10.5. A zero value or a unit below 1
// gives 0.
double QMBCReportBase::GetSortColData(double value, std::int32_t lClose, std::int32_t lUnit, std::int16_t) {
    if (value == 0 || lUnit < 1) return 0;
    const double magnitude = std::fabs(value / lUnit);
    return lClose > value ? -magnitude : magnitude;
}

// Returns a fixed colour for the page items listed here; -1 stands for the others and for a
// missing style.
std::int32_t QMBCReportBase::GetPaimingDataColor() const {
    if (!g_pDefStyle) return -1;
    switch (m_nPageItem) {
    case 10051: case 10122: return g_pDefStyle->m_clTotalHand;
    case 10067: case 10172: return g_pDefStyle->m_clJinE;
    default: return -1;
    }
}

// Cuts a combined answer into one block per group and hands each to the hosting view. A block is a
// copy of the 24-byte head, its mask reduced to the one group, followed by that group's entries of
// 16 bytes. The list's own rows are not touched.
void QMBCReportBase::OnSpacialData(const char* pData, std::int32_t nLen) {
    const std::span<const char> answer = QuoteAnswerBytes(pData, nLen);
    const std::optional<QuoteAnswerHead> head = ReadQuoteAnswerHead(answer);
    ByteReader reader(answer.data(), answer.size());
    reader.seek(kGroupMaskAt);
    const std::int16_t mask = reader.readI16();
    const std::int16_t perGroup = reader.readI16();
    if (!head || !reader.ok() || head->type != HQ_COMBINED_RANKING || mask <= 0) return;
    if (nLen < static_cast<std::int32_t>(kGroupHead) || perGroup < 0) {
        QMBCMacFilePath::WriteLog("combined ranking answer of " + std::to_string(nLen) + " bytes dropped: " +
                                  std::to_string(perGroup) + " entries per group");
        return;
    }
    auto* host = m_pMsgWnd ? dynamic_cast<QMBReportListHost*>(m_pMsgWnd->m_pView) : nullptr;
    const std::size_t groupBytes = kGroupEntry * static_cast<std::size_t>(perGroup);
    std::size_t at = kGroupHead;
    std::string block;
    for (int i = 0; i < 9; ++i) {
        const std::uint16_t bit = g_aySortType[i];
        // Groups missing from the mask take no room in the answer, so the read position stays put.
        // With mask 3 and 6 entries per group, SORT_RISE lies at byte 24 and SORT_FALL at 24 + 96
        // = 120, passed on with table positions 0 and 3.
        if (!(static_cast<std::uint16_t>(mask) & bit)) continue;
        if (at + groupBytes > static_cast<std::size_t>(nLen)) {
            QMBCMacFilePath::WriteLog("combined ranking answer of " + std::to_string(nLen) + " bytes: group " +
                                      std::to_string(bit) + " runs past its end");
            break;
        }
        block.assign(pData, kGroupHead);
        // The mask is stored low byte first: SORT_AMOUNT, 256, becomes the bytes 0 and 1.
        block[kGroupMaskAt] = static_cast<char>(bit & 0xFF);
        block[kGroupMaskAt + 1] = static_cast<char>(bit >> 8);
        block.append(pData + at, groupBytes);
        at += groupBytes;
        if (host) host->HandleReportData(block.data(), static_cast<std::int32_t>(block.size()), i);
    }
    // The amount group is the last in the table. An answer that carries it plans the next request
    // and posts the chart notice.
    if (static_cast<std::uint16_t>(mask) & SORT_AMOUNT) {
        StarDelayRequest();
        postChartData(14);
    }
}

// ---- Timers ----

void QMBCReportBase::startTimer(double seconds, int, bool bForce) {
    if (seconds <= 0) return;
    if (!theDisplayTimer.isValid() || bForce) {
        endTimer(true);
        theDisplayTimer.start(seconds, false, [this] { OnTimer(); });
    }
}

void QMBCReportBase::endTimer(bool) { theDisplayTimer.invalidate(); }

void QMBCReportBase::OnTimer() {
    // Stopped before the refresh, so IsDisplayTimerRunning already says false when the list is
    // drawn without the highlight.
    endTimer(true);
    refresh();
}

// Plans one re-request in 4 seconds. The old timer is stopped before the tests, so a list that is
// no longer a combined ranking, or a time outside the trading windows, leaves none running. The
// bounds are inclusive: 11:40 gives 1140 and still asks, 11:41 does not.
void QMBCReportBase::StarDelayRequest() {
    EndDelayRequest();
    if (!IsSpacial()) return;
    QMBCOrvTime now = QMBCOrvTime::GetCurrentTime();
    const int t = now.GetHour() * 100 + now.GetMinute();
    if ((t >= kMorningFrom && t <= kMorningTo) || (t >= kAfternoonFrom && t <= kAfternoonTo))
        theDelayRequest.start(kReRequestSeconds, false, [this] { OnDelayRequest(); });
}

void QMBCReportBase::EndDelayRequest() { theDelayRequest.invalidate(); }

// Closes the polling loop: the request sent here brings an answer, and OnSpacialData plans the
// next round from it. If no answer with the amount group arrives, the loop stops until data is
// requested again.
void QMBCReportBase::OnDelayRequest() {
    EndDelayRequest();
    RequestData(nullptr);
}
