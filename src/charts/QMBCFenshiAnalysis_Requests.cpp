// The time-share chart's own quote requests: minutes of the day or of a past
// day, a page of ticks, futures extras and two finance fields, sent as one
// composite packet or appended to the window's combined request.
#include "charts/QMBCFenshiAnalysis.h"
#include "charts/QMBCPriceAVG.h"
#include "comm/CommGlobals.h"
#include "core/ByteWriter.h"
#include "core/QuoteHeader.h"
#include "market/QMBCMsgWnd.h"
#include "market/QuoteRecords.h"

#include <cctype>
#include <cstring>
#include <string_view>

namespace {

// The 20-byte head plus one 8-byte code.
constexpr std::int16_t kDayRequest = 28;
// Eight bytes more than the short form for the request's own arguments. Callers write four of them
// and the rest stay 0.
constexpr std::int16_t kLongRequest = 36;
constexpr int kPastDayMode = 5;
constexpr int kTwoListTickMode = 15;
// Both tick counts must stay within the 100 that appendTick accepts as capacity, since they become
// m_uTraceCount.
constexpr int kTwoListTicks = 42;
constexpr int kOneListTicks = 15;
// The restart bit 0x1000 together with 4. TraceOffset strips the bit, finds no case for 4 and
// returns offset 0.
constexpr int kNewestRestart = 0x1004;
constexpr int kRequestRestartBit = 0x1000;
constexpr int kRequestFinanceFloat = 11157;
constexpr int kRequestFinancePerShare = 11195;
constexpr std::uint16_t kRequestNoExtrasFutures = 0x4650;


// "1A0001" and "2A01", any case, up to the first NUL.
bool isCompositeCode(const CodeInfo& code) {
    // The code may fill its array without a closing NUL, so the length is bounded by the array
    // size.
    const std::string_view own(code.m_cCode, strnlen(code.m_cCode, sizeof code.m_cCode));
    for (std::string_view composite : {std::string_view("1A0001"), std::string_view("2A01")}) {
        // Only whole codes match; a longer code that merely starts with one of these is passed
        // over.
        if (own.size() != composite.size()) continue;
        bool same = true;
        // Only the security's own letters are raised, so the codes in the list must be written in
        // capitals. The unsigned char cast is needed because toupper is undefined for negative
        // values other than EOF.
        for (std::size_t i = 0; i < own.size() && same; ++i)
            same = std::toupper(static_cast<unsigned char>(own[i])) == composite[i];
        if (same) return true;
    }
    return false;
}

// The 20-byte head and the code of the security asked for.
std::unique_ptr<char[]> buildRequest(std::uint16_t type, std::uint8_t index, std::int32_t key,
                                     const CodeInfo& privateKey, const CodeInfo& code, std::int16_t length,
                                     ByteWriter& writer) {
    auto packet = std::make_unique<char[]>(static_cast<std::size_t>(length));
    std::memset(packet.get(), 0, static_cast<std::size_t>(length));
    // The writer is handed back placed just after the code, so a long request can append its
    // arguments. It writes into the packet's memory and must not be used once the packet is gone.
    writer = ByteWriter(packet.get(), static_cast<std::size_t>(length));
    writer.writeU16(type);
    writer.writeU8(index);
    writer.writeU8(0);
    writer.writeI32(key);
    // The head's code and the code asked for are separate arguments because RequestHisTrend may
    // ask for another security while the head keeps the chart's own.
    writer.writeRecord(privateKey);
    // Counts the 8-byte units after the head: (28 - 20) / 8 = 1 for the short form and (36 - 20) /
    // 8 = 2 for the long one.
    writer.writeI16(static_cast<std::int16_t>((length - 20) / 8));
    writer.writeU16(0);
    writer.writeRecord(code);
    return packet;
}

// Takes over the packet and keeps the two lists the same length, so that entry n of one belongs to
// entry n of the other. An empty packet or a length of 0 or less adds to neither, which lets
// callers pass on a failed build unchecked.
void addPacket(QuotePacketList* ayReqData, QuoteLengthList* ayReqLen, std::unique_ptr<char[]> packet,
               std::int32_t length) {
    if (!ayReqData || !ayReqLen || !packet || length <= 0) return;
    ayReqData->push_back(std::move(packet));
    ayReqLen->push_back(length);
}

}  // namespace

// Type 2 is left alone here; a composite code gets it only later, in GetRequestData.
void QMBCFenshiAnalysis::ReqSetStockType(const CodeInfo* pCode) {
    if (!m_pPrice || !pCode) return;
    if (IsZhiShu(pCode) || isCompositeCode(*pCode)) {
        if (!m_pPrice->IsStockType(2)) m_pPrice->SetStockType(1);
    } else {
        m_pPrice->SetStockType(0);
    }
}

// Builds the minute request for the held security, after taking over pStock if one is given. On a
// null result lRetLen is not written, so callers set it to 0 beforehand.
std::unique_ptr<char[]> QMBCFenshiAnalysis::GetRequestData(const StockUserInfo* pStock, std::uint8_t nPacketIndex,
                                                           std::int16_t& lRetLen) {
    if (!m_pPrice) return nullptr;
    if (pStock) takeStock(*pStock);
    if (!HoldsStock()) return nullptr;
    std::uint16_t type = 0;
    if (isCompositeCode(m_stockInfo.m_ciStockCode)) {
        // This also steers later pushes: OnAutoPush reads the type and sends type 2 to
        // RealTimeShSzStock.
        m_pPrice->SetStockType(2);
        type = HQ_INDEX_TREND_MAIN;
    } else if (m_pPrice->IsStockType(0)) {
        // Sub type 2 asks for the extended minutes here; the list-building overload then adds a
        // plain HQ_TREND request beside it.
        type = m_pPrice->IsSubType(2) ? HQ_TREND_EX : HQ_TREND;
    } else if (m_pPrice->IsStockType(1)) {
        switch (m_pPrice->GetSubType()) {
        case 3: type = HQ_INDEX_TREND_V3; break;
        case 4: type = HQ_INDEX_TREND_V4; break;
        case 5: type = HQ_INDEX_TREND_V5; break;
        default: type = HQ_INDEX_TREND; break;
        }
    } else if (m_pPrice->IsStockType(2)) {
        type = HQ_INDEX_TREND_MAIN;
    } else {
        return nullptr;
    }
    ByteWriter writer;
    auto packet = buildRequest(type, nPacketIndex, GetKey(), m_stockInfo.m_ciStockCode, m_stockInfo.m_ciStockCode,
                               kDayRequest, writer);
    lRetLen = kDayRequest;
    return packet;
}

// Sets nothing despite its name; it only picks the request type for the market.
std::uint16_t QMBCFenshiAnalysis::SetIndexHisTrend(std::uint16_t nMarket) {
    return IsShSzIndexMarket(nMarket) ? HQ_HIS_TREND_INDEX : HQ_HIS_TREND;
}

std::unique_ptr<char[]> QMBCFenshiAnalysis::RequestHisTrend(const StockUserInfo* pStock, std::uint8_t nPacketIndex,
                                                            std::int16_t& lRetLen) {
    // A security passed in is used for this request alone and does not replace the chart's own.
    const StockUserInfo& stock = pStock ? *pStock : m_stockInfo;
    ByteWriter writer;
    auto packet = buildRequest(SetIndexHisTrend(stock.m_ciStockCode.m_cCodeType), nPacketIndex, GetKey(),
                               m_stockInfo.m_ciStockCode, stock.m_ciStockCode, kLongRequest, writer);
    // The date takes four of the eight argument bytes; without a window it goes out as 0.
    writer.writeI32(m_pMsgWnd ? m_pMsgWnd->m_nHisActiveDate : 0);
    lRetLen = kLongRequest;
    return packet;
}

std::unique_ptr<char[]> QMBCFenshiAnalysis::GetFuturesData(const StockUserInfo* pStock, std::uint8_t nPackIndex,
                                                           std::int16_t& lRetrun) {
    if (!pStock) {
        // The negative length goes with the null packet, and addPacket drops either.
        lRetrun = -1;
        return nullptr;
    }
    ByteWriter writer;
    auto packet = buildRequest(HQ_FUTURES_DATA, nPackIndex, GetKey(), pStock->m_ciStockCode, pStock->m_ciStockCode,
                               kDayRequest, writer);
    lRetrun = kDayRequest;
    return packet;
}

// Finds where the wanted page of ticks starts, given the offset held and the page size. Directions
// without a case, 4 among them, start at 0.
std::uint16_t QMBCFenshiAnalysis::TraceOffset(std::uint16_t nHeld, int nCount, int nDirection) {
    switch (nDirection & ~kRequestRestartBit) {
    case 1: {
        const int next = nHeld + nCount;
        // 0xFFFF is kept for direction 8, so a sum above 0xFFFE wraps to 0: 65530 + 15 = 65545
        // gives 0.
        return next > 0xFFFE ? 0 : static_cast<std::uint16_t>(next);
    }
    // Stops at 0 instead of wrapping below it: 60 less 15 gives 45, while 10 less 15 gives 0.
    case 2: return nHeld > nCount ? static_cast<std::uint16_t>(nHeld - nCount) : 0;
    case 8: return 0xFFFF;
    case 16: return nHeld;
    default: return 0;
    }
}

std::unique_ptr<char[]> QMBCFenshiAnalysis::RequestTrace(const StockUserInfo* pStock, int nDirection, int nCount,
                                                         std::uint8_t bSend, std::uint8_t nPacketIndex,
                                                         std::int16_t& lRetLen) {
    if (pStock) {
        const int family = MarketFamily(pStock->m_ciStockCode.m_cCodeType);
        // Refused before takeStock, so the chart keeps its security. With a null pStock the family
        // is not checked.
        if (family != 0x1000 && family != 0x2000 && family != 0x4000) return nullptr;
        takeStock(*pStock);
    }
    if (!HoldsStock()) return nullptr;
    // Stored with the restart bit still in it; only TraceOffset masks the bit off.
    m_nDirction = nDirection;
    ByteWriter writer;
    auto packet = buildRequest(HQ_TICKS, nPacketIndex, GetKey(), m_stockInfo.m_ciStockCode,
                               m_stockInfo.m_ciStockCode, kLongRequest, writer);
    writer.writeI16(static_cast<std::int16_t>(nCount));
    writer.writeU16(TraceOffset(m_nOffset, nCount, nDirection));
    lRetLen = kLongRequest;
    // With bSend 0 the caller owns the packet and sends it. Otherwise it is sent here and freed on
    // return, so a null result then does not mean failure.
    if (!bSend) return packet;
    if (m_pMsgWnd && m_pMsgWnd->SendData(packet.get(), lRetLen) == 1) m_pMsgWnd->StarProcess();
    return nullptr;
}

void QMBCFenshiAnalysis::RequestTrace(const StockUserInfo* pStock, int nDirection, int nCount) {
    const std::uint8_t index = QMBPacketIndex(1);
    if (pStock) ReqSetStockType(&pStock->m_ciStockCode);
    std::int16_t length = 0;
    RequestTrace(pStock, nDirection, nCount, 1, index, length);
}

// The first argument is ignored: requests are for the security already held. A past day gets its
// minutes alone, while the current day may also get plain minutes and a page of ticks.
void QMBCFenshiAnalysis::GetRequestData(const StockUserInfo*, std::uint8_t nPacketIndex, QuotePacketList* ayReqData,
                                        QuoteLengthList* ayReqLen, StockPointerList* ayStock) {
    if (!m_pPrice || !HoldsStock()) return;
    bool built = false;
    if (m_pMsgWnd && m_pMsgWnd->m_ShowNowAndTrace == kPastDayMode) {
        std::int16_t length = 0;
        auto packet = RequestHisTrend(&m_stockInfo, nPacketIndex, length);
        // Has to be read before the move, which leaves packet empty.
        built = packet && length > 0;
        addPacket(ayReqData, ayReqLen, std::move(packet), length);
    } else {
        std::int16_t length = 0;
        auto packet = GetRequestData(nullptr, nPacketIndex, length);
        if (!packet || length <= 0) return;
        built = true;
        // Evaluated after the build above, because that call can change the stock type to 2.
        const bool alsoPrices = m_pPrice->IsStockType(0) && m_pPrice->IsSubType(2);
        addPacket(ayReqData, ayReqLen, std::move(packet), length);
        if (alsoPrices) {
            ByteWriter writer;
            addPacket(ayReqData, ayReqLen,
                      buildRequest(HQ_TREND, nPacketIndex, GetKey(), m_stockInfo.m_ciStockCode,
                                   m_stockInfo.m_ciStockCode, kDayRequest, writer),
                      kDayRequest);
        }
        if (m_pMsgWnd && m_pMsgWnd->ShowTrace()) {
            // The same number is the page size asked for, the window's count and the list length
            // appendTick later shifts within, so the three must change together.
            m_uTraceCount = m_pMsgWnd->m_ShowNowAndTrace == kTwoListTickMode ? kTwoListTicks : kOneListTicks;
            m_pMsgWnd->m_nCurTraceDataCount = m_uTraceCount;
            std::int16_t tickLength = 0;
            // bSend is 0, so the packet comes back to be added to the list instead of being sent
            // alone.
            auto ticks = RequestTrace(nullptr, kNewestRestart, m_uTraceCount, 0, nPacketIndex, tickLength);
            addPacket(ayReqData, ayReqLen, std::move(ticks), tickLength);
        }
    }
    // Hands out a pointer to the chart's own member, not a copy, so it must not outlive the chart.
    if (ayStock && built) ayStock->push_back(&m_stockInfo);
}

// Gathers every packet under one packet index and sends them as one composite. m_nCommState stays
// -1 if no composite comes about, becomes 0 when one is ready to send, and OnAutoPush later sets
// it to 2.
void QMBCFenshiAnalysis::RequestData(const StockUserInfo* pStock) {
    m_nCommState = -1;
    m_nDroppedAnswers = 0;
    if (pStock) takeStock(*pStock);
    // Without a security there is nothing to ask for or to register.
    if (!HoldsStock()) return;
    ReqSetStockType(&m_stockInfo.m_ciStockCode);
    const std::uint8_t index = QMBPacketIndex(1);
    QuotePacketList packets;
    QuoteLengthList lengths;
    StockPointerList stocks;
    const bool split = m_pMsgWnd && m_pMsgWnd->ShowSplit();
    // Finance fields and futures extras are left out when g_bUseCMWap is set or the window is
    // split; the minutes are asked for either way.
    if (!g_bUseCMWap && !split) {
        if (m_pMsgWnd) {
            // Zeroed before the request, so figures of the security shown before do not stand
            // beside the new one.
            m_pMsgWnd->m_fCaiWuLiuTong = 0;
            m_pMsgWnd->m_fCaiWuPerIncome = 0;
        }
        for (int field : {kRequestFinanceFloat, kRequestFinancePerShare}) {
            std::int16_t length = 0;
            auto packet = QMBCMsgWnd::GetFinanceData(&m_stockInfo.m_ciStockCode, field, GetKey(), index, length);
            addPacket(&packets, &lengths, std::move(packet), length);
        }
        const std::uint16_t market = m_stockInfo.m_ciStockCode.m_cCodeType;
        if (MarketFamily(market) == 0x4000 && (market & 0xFFF0) != kRequestNoExtrasFutures) {
            std::int16_t length = 0;
            auto packet = GetFuturesData(&m_stockInfo, index, length);
            addPacket(&packets, &lengths, std::move(packet), length);
        }
    }
    GetRequestData(nullptr, index, &packets, &lengths, &stocks);
    // Without a window there is no one to send through: the packets are freed on return and the
    // state stays -1.
    if (!m_pMsgWnd) return;
    // Push registration travels in the same composite and covers only the securities whose minute
    // request was built.
    if (m_pMsgWnd->IsCanSendPush() && !split) {
        std::vector<const CodeInfo*> codes;
        for (const StockUserInfo* stock : stocks) codes.push_back(&stock->m_ciStockCode);
        std::uint16_t length = 0;
        auto packet = m_pMsgWnd->GetEveryReqData(codes, index, length, 1);
        addPacket(&packets, &lengths, std::move(packet), length);
    }
    std::int32_t length = 0;
    auto composite = m_pMsgWnd->GetUnionPack(packets, lengths, length);
    if (!composite || length <= 0) return;
    // Set before sending, so the state is 0 whatever SendData returns; only a result of 1 starts
    // the wait.
    m_nCommState = 0;
    if (m_pMsgWnd->SendData(composite.get(), length) == 1) m_pMsgWnd->StarProcess();
}

// Ends the wait for an answer that could not be used and repeats the request once.
void QMBCFenshiAnalysis::answerDropped() {
    if (m_pMsgWnd) m_pMsgWnd->StopProcess();
    // One more try: a second unreadable answer leaves the chart empty and
    // waiting for the next request, without a wait shown.
    if (m_nDroppedAnswers > 0) return;
    RequestData(nullptr);
    // Must come after RequestData, which resets the counter to 0; in the other order each bad
    // answer would trigger another request. The first drop finds 0, asks again and leaves 1, and
    // the second finds 1 and stops. Any later RequestData allows one retry again.
    m_nDroppedAnswers = 1;
}
