// The K-line page's data: construction, the day-data request, the answers
// it takes, the merging of bars, and the changes of stock, period and kind.
#include "charts/QMBCTechAnalysis.h"

#include "charts/QMBCTechMasterObj.h"
#include "charts/QMBCTraceBox.h"
#include "core/QMBCDisStyleObj.h"
#include "core/QMBCHqDataBufferArray_Kpe.h"
#include "core/QuoteHeader.h"
#include "market/QMBCMsgWnd.h"
#include "market/QuoteAnswers.h"
#include "market/QuoteHost.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <optional>
#include <span>
#include <strings.h>

namespace {

// The 20 bytes of header fields are followed by the m_pAsk record, which therefore may take at
// most 24 bytes.
constexpr std::int32_t kRequestBytes = 44;
constexpr std::size_t kCountAt = 16;
constexpr std::size_t kBarsAt = 20;
constexpr std::uint8_t kFromDiskCache = 5;
// Borrowed from m_lNationalDebtRatio to remember which bars came from the disk cache.
// HandleDayData relies on it when two bars share a date.
constexpr std::uint16_t kCacheBit = 0x800;
constexpr std::uint32_t kCirculatingSharesField = 0x80000000u;
constexpr std::uint16_t kExRightsOption = 32;
constexpr std::uint16_t kCodeUnits = 3;
constexpr int kOverflowDays = 200;
constexpr std::int16_t kMinute = 0xC0, kFiveMinutes = 0x30, kDay = 0x10;
// Menu commands follow the order of kPeriods, so index 5 becomes 1662.
constexpr int kFirstPeriodMenu = 1657;
constexpr int kZoomStart = 4;
constexpr std::size_t kZJLCHead = 36;
constexpr const char* kLabelImage = "按钮背景_指标.png";

// A period is a base unit, code, and the number of those units in one bar. Fifteen minutes is thus
// three five-minute units.
struct Period {
    const char* name;
    std::int16_t code;
    std::int16_t perBar;
};
// The position in this table is the value of m_nPKLineType and the offset of the menu command, so
// entries cannot be reordered on their own. Index 5, the daily period, is also the fallback in
// OnF8.
constexpr Period kPeriods[] = {{"1分钟", kMinute, 1},       {"5分钟", kFiveMinutes, 1}, {"15分钟", kFiveMinutes, 3},
                               {"30分钟", kFiveMinutes, 6}, {"60分钟", kFiveMinutes, 12}, {"日 线", kDay, 1},
                               {"周 线", kDay, 7},          {"月 线", kDay, 30}};

// Null when the style or its parameters are absent, so callers test the result.
const QMBCHqDataBufferArray_Kpe* settings() { return g_pDefStyle ? g_pDefStyle->m_pParam.get() : nullptr; }

bool isIndexCode(const CodeInfo& code) {
    // The seventh byte stays zero and ends the text, as the six copied characters need not contain
    // a terminator.
    char text[7] = {};
    std::memcpy(text, code.m_cCode, 6);
    if (strcasecmp(text, "2A01") == 0 || strcasecmp(text, "1A0001") == 0) return true;
    return IsShSzIndexMarket(code.m_cCodeType);
}

bool fromCache(const StockCompDayDataEx& bar) {
    return (static_cast<std::uint32_t>(bar.m_lNationalDebtRatio) & kCacheBit) != 0;
}

void markCached(StockCompDayDataEx& bar) {
    bar.m_lNationalDebtRatio = static_cast<std::int32_t>(static_cast<std::uint32_t>(bar.m_lNationalDebtRatio) | kCacheBit);
}

}  // namespace

// The list of children owns the panes, while m_pKLineObj and m_pTechAnaObj only point into it.
// Both stay valid after the moves below because moving a unique_ptr does not move the object.
QMBCTechAnalysis::QMBCTechAnalysis(const QMBCOrvRect& rect, QMBCMsgWnd* pMsgWnd) : QMBCBase(rect, pMsgWnd, nullptr) {
    m_rcDrawContent = rect;
    auto kline = std::make_unique<QMBCDrawPKLine>(pMsgWnd);
    kline->SetTechType(21);
    kline->m_nForceInner = 1;
    m_pKLineObj = kline.get();
    const std::uint32_t cmd = pMsgWnd ? pMsgWnd->m_nCmd : 0;
    // The window's command selects the study when it lies in 1677..1692 or is 22; anything else
    // falls back to 22.
    m_nTechIndex = (cmd >= 1677 && cmd <= 1692) || cmd == 22 ? static_cast<int>(cmd) : 22;
    std::unique_ptr<QMBCDrawPKLine> tech;
    // A split window gets no second pane, so m_pTechAnaObj can be null and is tested wherever it
    // is used.
    if (!isSplit()) {
        tech = std::make_unique<QMBCDrawPKLine>(pMsgWnd);
        tech->SetTechType(m_nTechIndex);
        tech->m_nVertCellNum = tech->GetTechObj() ? tech->GetTechObj()->GetVertCellNum() : 2;
        tech->m_nForceInner = 1;
        m_pTechAnaObj = tech.get();
    }
    if (isHorizontal()) m_pPriodBtn = std::make_unique<QMBTechPriodButton>();
    AddObj(std::move(kline));
    if (tech) AddObj(std::move(tech));
    // The zoom index is static, so building this object resets it for every K-line pane.
    QMBCDrawPKLine::m_nZoomIndex = kZoomStart;
    SetMinWidth(120, 120);
    m_pImgDate = QMBCMacImage::CreateImageName(kLabelImage);
    m_pImgTech = QMBCMacImage::CreateImageName(kLabelImage);
}

QMBCTechAnalysis::~QMBCTechAnalysis() { QMBCTechAnalysis::Delete(); }

void QMBCTechAnalysis::Delete() {
    for (const auto& child : m_pObjList) child->Delete();
    m_pObjList.clear();
    // These pointed at children that clearing the list has just destroyed.
    m_pKLineObj = m_pVolumeObj = m_pTechAnaObj = nullptr;
    m_pData.clear();
    m_pData.shrink_to_fit();
    m_nValueNum = 0;
    m_pPriodBtn.reset();
    m_pImgDate.reset();
    m_pImgTech.reset();
    ReleaseZJLCData();
}

bool QMBCTechAnalysis::isSplit() const { return m_pMsgWnd && m_pMsgWnd->ShowSplit(); }
bool QMBCTechAnalysis::isHorizontal() const { return m_pMsgWnd && m_pMsgWnd->ShowHorizontal(); }

QMBCTraceBox* QMBCTechAnalysis::TraceBox() const {
    return m_pMsgWnd ? dynamic_cast<QMBCTraceBox*>(m_pMsgWnd->GetTraceBox()) : nullptr;
}

// ---- Periods ----

int QMBCTechAnalysis::GetPeriodType(int nIndex, std::int16_t& nPeriodNumber, std::int16_t& nPeriodType) {
    // On a bad index both outputs keep their old values, so the return value has to be checked.
    if (nIndex < 0 || nIndex > 7) return 0;
    nPeriodNumber = kPeriods[nIndex].perBar;
    nPeriodType = kPeriods[nIndex].code;
    return 1;
}

const char* QMBCTechAnalysis::PeriodName(int nIndex) {
    return nIndex >= 0 && nIndex <= 7 ? kPeriods[nIndex].name : "";
}

// Looks at the last request built, not at m_nPKLineType, so it tells what the incoming answers
// belong to.
bool QMBCTechAnalysis::ShowDayPeriodType() const { return m_pAsk.m_cPeriod == kDay && m_pAsk.m_nPeriodNum == 1; }

int QMBCTechAnalysis::GetZsIndexDiv() const {
    // Only indices in multi-day periods are scaled: a weekly index chart gives 100, a daily or
    // 60-minute one gives 1.
    if (m_pAsk.m_cPeriod != kDay || m_pAsk.m_nPeriodNum <= 1) return 1;
    return isIndexCode(m_stockInfo.m_ciStockCode) ? 100 : 1;
}

// ---- Requests ----

void QMBCTechAnalysis::RequestData(const StockUserInfo* pStock) {
    // Kind 2 is fed through SetZJLCData and never asks for day data.
    if (m_nKLineType == 2) return;
    m_pAsk.m_lBeginPosition = 0;
    if (!(m_pMsgWnd && m_pMsgWnd->IsCanDelayRequest())) RequestDayLineData(pStock);
}

void QMBCTechAnalysis::RequestDayLineData(const StockUserInfo* pStock) {
    // Stored before sending because OnUpdateData compares the code in each answer with
    // m_stockInfo.
    if (pStock) m_stockInfo = *pStock;
    std::int32_t length = 0;
    GetRequestData(&m_stockInfo, QMBPacketIndex(1), length, 1);
}

// Builds the 44-byte request from the selected period and the current position. With bSend set it
// sends the packet itself and returns null with a length of 0; otherwise the caller receives the
// packet and its length. Null therefore does not by itself mean failure.
std::unique_ptr<char[]> QMBCTechAnalysis::GetRequestData(const StockUserInfo* pStock, std::uint8_t nPacketIndex,
                                                         std::int32_t& lRetLen, int bSend) {
    lRetLen = 0;
    if (m_nKLineType == 2) return nullptr;
    std::int16_t perBar = 0, code = 0;
    if (!GetPeriodType(m_nPKLineType, perBar, code)) return nullptr;
    m_pAsk.m_nPeriodNum = perBar;
    m_pAsk.m_cPeriod = code;
    if (!isSplit() && bSend && m_pMsgWnd && m_pMsgWnd->IsCanSendPush()) m_pMsgWnd->SendEmptyAutoPush();
    // A count set by the caller serves one request only.
    int wanted = m_nWantBars;
    m_nWantBars = 0;
    // A position of zero or below, including the -1 left by a no-data answer, starts from the
    // beginning. Any count set by the caller is dropped, and the pane's own need is used.
    if (m_pAsk.m_lBeginPosition <= 0) {
        m_pAsk.m_lBeginPosition = 0;
        m_nLastTransDay = 0;
        wanted = 0;
    }
    // A continued request asks afresh for what the panes need (or what the
    // caller set), never for a multiple of the previous request's count.
    if (wanted <= 0) wanted = m_pKLineObj ? m_pKLineObj->GetNeedDataNumber() : 0;
    // Counted in base units: 300 monthly bars ask for 9000 days. For 1200 bars the 36000 exceeds
    // the 16-bit limit of 32767, so kOverflowDays is sent instead.
    const std::int64_t periods = static_cast<std::int64_t>(perBar) * wanted;
    m_pAsk.m_nDay = periods > std::numeric_limits<std::int16_t>::max() ? kOverflowDays
                                                                        : static_cast<std::uint16_t>(periods);
    const StockUserInfo& stock = pStock ? *pStock : m_stockInfo;
    m_pAsk.m_ciCode = stock.m_ciStockCode;
    if (m_pKLineObj)
        m_pKLineObj->SetDivide(QMBCMsgWnd::GetStockPriceUnit(stock.m_ciStockCode.m_cCodeType),
                               QMBCMsgWnd::GetStockPriceDecimal(&stock.m_ciStockCode, 0));

    auto packet = std::make_unique<char[]>(kRequestBytes);
    std::memset(packet.get(), 0, kRequestBytes);
    const std::uint16_t type = HQ_DAY_DATA;
    // OnUpdateData drops answers that do not carry this same key.
    const std::int32_t key = GetKey();
    const std::uint16_t option = settings() && settings()->GetKLineChuQuan() != 0 ? kExRightsOption : 0;
    std::memcpy(packet.get(), &type, 2);
    packet[2] = static_cast<char>(nPacketIndex);
    std::memcpy(packet.get() + 4, &key, 4);
    std::memcpy(packet.get() + 8, &stock.m_ciStockCode, sizeof(CodeInfo));
    std::memcpy(packet.get() + 16, &kCodeUnits, 2);
    std::memcpy(packet.get() + 18, &option, 2);
    std::memcpy(packet.get() + 20, &m_pAsk, sizeof m_pAsk);
    if (!bSend) {
        lRetLen = kRequestBytes;
        return packet;
    }
    // The progress display starts only if the packet was actually accepted for sending.
    if (m_pMsgWnd && m_pMsgWnd->SendData(packet.get(), kRequestBytes)) m_pMsgWnd->StarProcess();
    return nullptr;
}

// Batch form: the packet is collected for the caller instead of being sent. The pointer added to
// ayStock refers to this object's own record, so it follows later stock changes and must not
// outlive the object.
void QMBCTechAnalysis::GetRequestData(const StockUserInfo* pStock, std::uint8_t nPacketIndex,
                                      QuotePacketList* ayReqData, QuoteLengthList* ayReqLen,
                                      StockPointerList* ayStock) {
    if (m_nKLineType == 2) return;
    if (pStock) m_stockInfo = *pStock;
    std::int32_t length = 0;
    auto packet = GetRequestData(&m_stockInfo, nPacketIndex, length, 0);
    if (ayReqData && ayReqLen && packet) {
        ayReqData->push_back(std::move(packet));
        ayReqLen->push_back(static_cast<std::int16_t>(length));
    }
    if (ayStock) ayStock->push_back(&m_stockInfo);
}

// ---- Answers ----

void QMBCTechAnalysis::OnUpdateData(const char* pData, std::int32_t nLen) {
    if (!pData || nLen < 0) return;
    const std::span<const char> answer(pData, static_cast<std::size_t>(nLen));
    const std::optional<QuoteAnswerHead> head = ReadQuoteAnswerHead(answer);
    if (!head || head->key != GetKey()) return;
    // An answer may arrive after the user has moved to another stock; the key alone would not
    // reveal that.
    const bool ours = QMBSameCodeInfo(head->code, m_stockInfo.m_ciStockCode);
    switch (head->type) {
    case HQ_NO_DATA:
        // Marks that nothing further came. The next request sees a position below zero and begins
        // afresh.
        m_pAsk.m_lBeginPosition = -1;
        m_nLastTransDay = 0;
        return;
    case HQ_FINANCE: {
        if (!ours || !m_pMsgWnd) return;
        const std::optional<QuoteFinance> finance = ReadQuoteFinance(answer);
        // The value is taken only if the answer names the circulating-shares field and says that
        // it is present.
        if (!finance || (finance->field & kCirculatingSharesField) == 0 || finance->present == 0) return;
        m_pMsgWnd->m_fCaiWuLiuTong = finance->value;
        return;
    }
    case HQ_DAY_DATA:
        break;
    default:
        return;
    }
    if (!ours || answer.size() < kBarsAt) return;
    const bool disk = head->source == kFromDiskCache;
    // Cached bars are used for the plain daily period only; under any other period they would mix
    // with bars of a different length.
    if (disk && !ShowDayPeriodType()) return;
    // The count must match what arrived; a short answer changes nothing.
    const std::optional<QuoteRecordRun> bars =
        ReadQuoteRecords(answer, QuoteCountForm::UInt32, kCountAt, kBarsAt, sizeof(StockCompDayDataEx));
    if (!bars) return;
    const auto count = static_cast<std::uint32_t>(bars->count);
    HandleDayData(reinterpret_cast<const StockCompDayDataEx*>(bars->records.data()), static_cast<int>(count), disk);
    // Cached bars do not advance the position, so the network request still covers the same range.
    // Network bars do: 300 from position 0 lead to 300, and 200 more lead to 500.
    if (!disk) {
        // A copy first: the request record is packed, and a reference to its field would be misaligned.
        const std::int32_t begin = m_pAsk.m_lBeginPosition;
        m_pAsk.m_lBeginPosition = static_cast<std::int32_t>(std::min<std::int64_t>(
            static_cast<std::int64_t>(std::max(begin, 0)) + count, std::numeric_limits<std::int32_t>::max()));
    }
    if (!m_pMsgWnd) return;
    // The old figure is cleared before asking, so that a value from another stock is not shown
    // meanwhile. The reply comes back through the HQ_FINANCE case above.
    if (isHorizontal() && m_nKLineType == 1) {
        m_pMsgWnd->m_fCaiWuLiuTong = 0;
        m_pMsgWnd->RequestCaiWuLiuTong(&m_stockInfo.m_ciStockCode, GetKey());
    }
    if (auto* host = dynamic_cast<QMBKLineHostView*>(m_pMsgWnd->m_pView)) host->setNeedsLayout();
    m_pMsgWnd->OnBackMsg(MSG_CHART_DATA, platform::MsgParam(1), platform::MsgParam(0));
}

bool QMBCTechAnalysis::OrvIsNotDayData(const StockCompDayDataEx& bar) {
    // One missing price is enough to reject the whole bar.
    return bar.m_lDate == 0 || bar.m_lOpenPrice <= 0 || bar.m_lMaxPrice <= 0 || bar.m_lMinPrice <= 0 ||
           bar.m_lClosePrice <= 0;
}

// Merges new bars into the stored ones and leaves them sorted by date with one valid bar per date.
// The result is built aside and replaces m_pData only if some bar survives, so an answer full of
// invalid bars cannot empty the chart.
void QMBCTechAnalysis::HandleDayData(const StockCompDayDataEx* pData, int nSize, int bDisk) {
    if (!pData || nSize <= 0) return;
    const bool first = m_pData.empty();
    std::vector<StockCompDayDataEx> work;
    work.reserve(m_pData.size() + static_cast<std::size_t>(nSize));
    work = m_pData;
    for (int i = 0; i < nSize; ++i) {
        StockCompDayDataEx bar;
        // Copied bytewise because the records lie inside a received packet and may not be aligned
        // for the struct.
        std::memcpy(&bar, pData + i, sizeof bar);
        if (bDisk) markCached(bar);
        work.push_back(bar);
    }
    // Stable, so among bars of one date the later answer's comes last.
    std::stable_sort(work.begin(), work.end(),
                     [](const StockCompDayDataEx& a, const StockCompDayDataEx& b) { return a.m_lDate < b.m_lDate; });
    std::vector<StockCompDayDataEx> kept;
    kept.reserve(work.size());
    for (const StockCompDayDataEx& bar : work) {
        if (OrvIsNotDayData(bar)) continue;
        // The first bar of a date is kept until a network bar follows it. A cached bar arriving
        // after a network bar is thus ignored, while a network bar replaces either kind.
        if (kept.empty() || kept.back().m_lDate != bar.m_lDate) kept.push_back(bar);
        else if (!fromCache(bar)) kept.back() = bar;
    }
    if (!kept.empty()) {
        m_pData = std::move(kept);
        m_nValueNum = static_cast<int>(m_pData.size());
        // On the first load the cursor goes to the newest bar, unless it is negative, and the
        // count is left for GetLastTransDay to collect.
        if (first) {
            m_nLastTransDay = m_nValueNum;
            if (m_nCursorPos >= 0) m_nCursorPos = m_nValueNum - 1;
        }
        forgetArea();
    }
    // Has to follow the move above: replacing m_pData releases the former buffer, so the panes
    // need the new address before anything is drawn.
    feedPanes();
    DrawCursorLine();
    if (m_pMsgWnd) m_pMsgWnd->RefreshCtrl(m_DrawRect);
}

void QMBCTechAnalysis::feedPanes() {
    const int div = GetZsIndexDiv();
    for (QMBCDrawPKLine* pane : {m_pKLineObj, m_pTechAnaObj}) {
        if (!pane) continue;
        // Set before OnUpdate so that the study already has the divisor when the new bars reach
        // it.
        if (QMBCTechObj* tech = pane->GetTechObj()) tech->m_iDiv = div;
        pane->OnUpdate(m_pData.data(), 0, m_nValueNum);
    }
}

void QMBCTechAnalysis::OnUpdate() {
    // Kind 2 works on the ZJLC buffer instead of m_pData. The cursor lands on the last record, or
    // on -1 when there are none.
    if (m_nKLineType == 2) {
        m_nValueNum = m_nZJLCTech;
        if (m_pKLineObj) m_pKLineObj->UpdateZJLCEx(zjlcRecords(), m_nZJLCTech, 0, m_nZJLCTech);
        m_nCursorPos = m_nZJLCTech - 1;
        QMBCDrawPKLine::m_nZoomIndex = 1;
        ZoomInOut(-1);
        return;
    }
    feedPanes();
}

const ZJLC* QMBCTechAnalysis::zjlcRecords() const {
    // The records start after the 36-byte head; a buffer holding no more than the head yields
    // null. The pointer is valid only until the buffer is released or refilled.
    return m_lpZJLCTech.size() > kZJLCHead ? reinterpret_cast<const ZJLC*>(m_lpZJLCTech.data() + kZJLCHead) : nullptr;
}

void QMBCTechAnalysis::SetZJLCData(const char* pData, int nSize) {
    // The old buffer goes first, so pData must not point into it.
    ReleaseZJLCData();
    if (!pData || nSize < static_cast<int>(kZJLCHead)) return;
    m_lpZJLCTech.assign(pData, pData + nSize);
    // Integer division drops an incomplete record at the end, and a bare head gives zero records.
    m_nZJLCTech = (nSize - static_cast<int>(kZJLCHead)) / static_cast<int>(sizeof(ZJLC));
    OnUpdate();
}

void QMBCTechAnalysis::ReleaseZJLCData() {
    m_lpZJLCTech.clear();
    m_lpZJLCTech.shrink_to_fit();
    m_nZJLCTech = 0;
}

// Reading also clears the count, so a second call returns 0 until another first load.
int QMBCTechAnalysis::GetLastTransDay() {
    const int days = m_nLastTransDay;
    m_nLastTransDay = 0;
    return days;
}

std::unique_ptr<QMBCTechMasterObj> QMBCTechAnalysis::GetTechAnalysisObj(int nType) const {
    return std::make_unique<QMBCTechMasterObj>(m_pMsgWnd, nType);
}

// ---- Stock, period, kind ----

void QMBCTechAnalysis::SetCurrentStock(const StockUserInfo* pStock) {
    // Changes the record only; SetStock is the call that also clears the bars and the cursor.
    if (pStock) m_stockInfo = *pStock;
}

void QMBCTechAnalysis::ReleaseMem(int bFlag) {
    // Without bFlag the bars survive, but the cursor, the total volume and the window's trace data
    // are reset either way.
    if (bFlag && (!m_pData.empty() || !m_lpZJLCTech.empty())) {
        m_pData.clear();
        m_nValueNum = 0;
        ReleaseZJLCData();
        for (QMBCDrawPKLine* pane : {m_pKLineObj, m_pTechAnaObj}) {
            if (!pane) continue;
            pane->SetHoriPoints(0);
            // The panes were given addresses inside the buffers just emptied, so these must go
            // too.
            pane->m_pData = nullptr;
            pane->m_lpZJLCData = nullptr;
            pane->m_nZJLCSize = 0;
        }
    }
    m_nCursorPos = 0;
    m_lTotalVol = 0;
    forgetArea();
    if (!m_pMsgWnd) return;
    m_pMsgWnd->SetStockTraceData(nullptr, 0);
    m_pMsgWnd->SetStockOtherData(nullptr);
    m_pMsgWnd->SetShareRealTimeData(nullptr, 0, 0);
    m_pMsgWnd->SetIndexNowData(nullptr);
}

// Clears everything tied to the former stock and takes over the new one, but requests nothing; the
// caller does that afterwards, as OnF8 shows.
void QMBCTechAnalysis::SetStock(const StockUserInfo* pStock) {
    if (!pStock) return;
    const StockUserInfo stock = *pStock;  // the argument may be our own record
    // Any kind other than 1 and 2 returns to the ordinary chart, with the layout redone for the
    // present rectangle.
    if (m_nKLineType != 1 && m_nKLineType != 2) {
        SetKLineType(1);
        SetSize(QMBCOrvRect{});
    }
    if (QMBCTraceBox* box = TraceBox()) box->Show(0);
    // Repaints the narrow strip under the old cursor line. It has to happen before m_prevx is
    // zeroed, since that is the only record of where the line stood.
    if (m_prevx != 0 && m_pMsgWnd)
        m_pMsgWnd->RefreshCtrl(QMBCOrvRect{m_prevx - 1, m_DrawRect.top + 1, m_prevx + 1,
                                           m_DrawRect.bottom - QMBCDisStyleObj::m_szFont.cy});
    m_prevx = m_prevy = 0;
    m_bDrawCurLine = false;
    m_nAreaCalc = 0;
    m_nSecondLine = -1;
    ReleaseMem(1);
    // Kind 2 keeps no stock, so its record is blanked and neither the request position nor the
    // zoom is touched.
    if (m_nKLineType == 2) {
        m_stockInfo = StockUserInfo{};
        return;
    }
    // For the same code the existing record stays, along with its other fields.
    if (!QMBSameCodeInfo(stock.m_ciStockCode, m_stockInfo.m_ciStockCode)) m_stockInfo = stock;
    m_pAsk.m_lBeginPosition = 0;
    m_pAsk.m_nSize = 0;
    if (!(isHorizontal() && m_pPriodBtn && m_nKLineType == 1)) {
        int stepped = 1;
        if (m_nKLineType != 4 && m_nKLineType != 5) {
            // A zoom index of 2 or less is raised to 3 and stepped once. If that step reports 0,
            // the full repaint at the end is skipped.
            if (QMBCDrawPKLine::m_nZoomIndex <= 2) {
                QMBCDrawPKLine::m_nZoomIndex = 3;
                stepped = ZoomInOut(1);
            }
        } else {
            if (QMBCDrawPKLine::m_nZoomIndex != 1) QMBCDrawPKLine::m_nZoomIndex = 1;
            stepped = ZoomInOut(1);
        }
        if (stepped == 0) return;
    }
    if (m_pMsgWnd) m_pMsgWnd->RefreshCtrl(QMBCOrvRect{});
}

void QMBCTechAnalysis::OnF8(int nIndex) {
    if (m_nKLineType != 1) return;
    // The cast to 16 bits lets 65535 count as -1 too. That value means the next period, and index
    // 7 wraps round to 0.
    if (static_cast<std::int16_t>(nIndex) == -1) {
        nIndex = (m_nPKLineType + 1) % 8;
        m_pAsk.m_lBeginPosition = 0;
    }
    // An index outside 0..7 selects the daily period.
    m_nPKLineType = static_cast<std::uint16_t>(nIndex >= 0 && nIndex < 8 ? nIndex : 5);
    m_strPKLineName = PeriodName(m_nPKLineType);
    if (m_pPriodBtn) m_pPriodBtn->SetPriodIndex(kFirstPeriodMenu + m_nPKLineType);
    const StockUserInfo stock = m_stockInfo;
    // Emptying the old bars has to come before the request, otherwise bars of two periods would be
    // merged into one series. The position is also back at zero by then.
    SetStock(&stock);
    RequestDayLineData(nullptr);
}

void QMBCTechAnalysis::SetKLineType(int nKind) {
    // Ties each kind to its pane type, divisor and decimals. Kind 1 has no name because its label
    // is the period's, which this method leaves alone.
    struct Kind {
        int kind, pane, divide, decimals;
        const char* name;
    };
    static constexpr Kind kKinds[] = {{1, 21, 1000, 2, nullptr},
                                      {2, 23, 10000, 4, "沐 岩"},
                                      {4, 31, 10000, 4, "日线"},
                                      {5, 32, 10000, 4, "日线"}};
    const Kind* kind = nullptr;
    for (const Kind& k : kKinds)
        if (k.kind == nKind) kind = &k;
    // Recorded even for a kind that is not in the table; the panes then stay as they were.
    m_nKLineType = nKind;
    if (!kind || !m_pKLineObj) return;
    // The pane object is reused, so its former content is dropped before the new type, and the
    // settings that go with it, are applied.
    m_pKLineObj->Delete();
    m_pKLineObj->SetTechType(kind->pane);
    m_pKLineObj->m_nForceInner = 1;
    m_pKLineObj->SetDivide(kind->divide, kind->decimals);
    if (nKind == 1) {
        // Back in the ordinary chart the lower pane, if there is one, returns to study 22,
        // matching m_nTechIndex.
        if (m_pTechAnaObj) {
            m_pTechAnaObj->Delete();
            m_pTechAnaObj->SetTechType(22);
            m_pTechAnaObj->SetDivide(1, 0);
            m_pTechAnaObj->m_nForceInner = 1;
        }
        m_nTechIndex = 22;
    } else {
        // The other kinds are fixed to the daily period and the first zoom index, so a period
        // chosen earlier is lost.
        m_nPKLineType = 5;
        m_strPKLineName = kind->name;
        QMBCDrawPKLine::m_nZoomIndex = 1;
    }
    // Done last so that the button shows the period as it stands after the change above.
    if (m_pPriodBtn) m_pPriodBtn->SetPriodIndex(kFirstPeriodMenu + m_nPKLineType);
}
