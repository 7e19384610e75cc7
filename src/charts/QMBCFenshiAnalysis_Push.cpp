// The time-share chart between full requests: pushed real-time items of its
// security update the latest minute, open the minutes since (carrying the
// last values over a gap, each new minute's volume counted from 0), start a
// new day when the minute goes back to the morning, append a trade tick and
// refresh the window's snapshot. Items are walked through the bounds-checked
// reader: one that does not fit, or of a market without a record, ends the walk.
#include "charts/QMBCFenshiAnalysis.h"
#include "charts/ChartValues.h"
#include "charts/QMBCPriceAVG.h"
#include "core/QMBCMacFilePath.h"
#include "core/QMBSort.h"
#include "market/QMBCCommRealUnPack.h"
#include "market/QMBCMsgWnd.h"
#include "market/QuoteAnswers.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <optional>
#include <span>
#include <string>

namespace {

// Compared after masking a market with 0xFFF0, so it stands for the sixteen markets 0x4650 to
// 0x465F.
constexpr std::uint16_t kNoExtrasFutures = 0x4650;
// Ceiling for the tick list length in appendTick, whatever m_uTraceCount holds.
constexpr std::size_t kTickRoom = 100;

// The item's record as the market's struct; bytes the record lacks stay 0.
template <class T>
T recordAs(const RealTimeItem& item) {
    T out{};
    // Copying the smaller of the two sizes cuts a record longer than T, and memcpy needs no
    // particular alignment of item.record.
    std::memcpy(&out, item.record, std::min<std::size_t>(sizeof out, static_cast<std::size_t>(item.recordSize)));
    return out;
}

// GeneralData slots are integers, so a float travels in one as its bit pattern. It has to be read
// back with slotFloat; a plain integer cast would give an unrelated number.
std::int32_t floatBits(float v) { return std::bit_cast<std::int32_t>(v); }
float slotFloat(std::int32_t v) { return std::bit_cast<float>(v); }
std::int16_t low16(std::int32_t v) { return static_cast<std::int16_t>(v & 0xFFFF); }
// Undoes the packing of two signed halves in one slot: 0xFFFE0005 gives -2 here and 5 from low16.
std::int16_t high16(std::int32_t v) { return static_cast<std::int16_t>(static_cast<std::uint32_t>(v) >> 16); }
// The volumes of the five book levels together.
template <class... Counts>
std::int32_t levelSum(Counts... counts) {
    // The fold starts from a 64-bit zero, so five large 32-bit counts cannot overflow before
    // clampValue brings the sum back to 32 bits.
    return clampValue((std::int64_t{0} + ... + static_cast<std::int64_t>(counts)));
}

}  // namespace

// The stock type that the last request left in m_pPrice decides how the items are read. Without
// m_pPrice the type is -1 and no item is read, but the state still becomes 2 and the cursor line
// is still drawn.
void QMBCFenshiAnalysis::OnAutoPush(const char* pData, std::size_t nLen) {
    if (!pData || !IsCanRecvAutoPush()) return;
    const std::optional<std::int32_t> count = ReadQuotePushCount(std::span<const char>(pData, nLen));
    if (!count || *count < 1) return;
    m_nCommState = 2;
    switch (m_pPrice ? m_pPrice->GetStockType() : -1) {
    case 0: RealTimeGeneralStock(pData, nLen); break;
    case 1: RealTimeIndexStock(pData, nLen); break;
    case 2: RealTimeShSzStock(pData, nLen); break;
    default: break;
    }
    DrawCursorLine();
}

void QMBCFenshiAnalysis::RealTimeGeneralStock(const char* pData, std::size_t nLen) {
    if (walkPush(pData, nLen, PushKind::General)) SetData();
}

// Sub types 3 to 5 show series of their own, the ones pushItem fills for the same modes, so they
// are refreshed through setIndexPanes and the rest through SetData.
void QMBCFenshiAnalysis::RealTimeIndexStock(const char* pData, std::size_t nLen) {
    if (!walkPush(pData, nLen, PushKind::Index)) return;
    const int mode = m_pPrice ? m_pPrice->GetSubType() : 0;
    if (mode >= 3 && mode <= 5)
        setIndexPanes();
    else
        SetData();
}

void QMBCFenshiAnalysis::RealTimeShSzStock(const char* pData, std::size_t nLen) {
    if (walkPush(pData, nLen, PushKind::Composite)) SetData();
}

// Applies the items of this chart's security in packet order and skips the others. True means the
// caller should refresh, even if no item matched. False skips the refresh, but items applied
// before the failing one stay applied.
bool QMBCFenshiAnalysis::walkPush(const char* pData, std::size_t nLen, PushKind kind) {
    if (!pData) return false;
    const std::optional<std::int32_t> count = ReadQuotePushCount(std::span<const char>(pData, nLen));
    if (!count) return false;
    // The reader takes a 32-bit length, hence the cap, and a 16-bit item count, hence only the low
    // half of the count is passed.
    RealTimeItemReader items(pData, static_cast<std::int32_t>(std::min<std::size_t>(nLen, INT32_MAX)), kQuoteItemsAt,
                             static_cast<std::int16_t>(*count & 0xFFFF));
    RealTimeItem item{};
    while (items.next(item)) {
        if (QMBComCodeInfo(&item.code, &m_stockInfo.m_ciStockCode) != 0) continue;
        if (!pushItem(item, kind)) return false;
    }
    if (items.failed())
        QMBCMacFilePath::WriteLog("pushed answer of " + std::to_string(nLen) + " bytes ends after " +
                                  std::to_string(items.itemsRead()) + " items: the next does not fit or has no record");
    return true;
}

// Updates the window first, then the minute series, then the tick list. A false result ends the
// walk, and by then the window already has the item's snapshot.
bool QMBCFenshiAnalysis::pushItem(const RealTimeItem& item, PushKind kind) {
    const std::uint16_t market = item.code.m_cCodeType;
    if (m_pMsgWnd) {
        if (kind == PushKind::General) {
            m_pMsgWnd->SetShareRealTimeData(item.record, item.recordSize, market);
            m_pMsgWnd->SetStockOtherData(&item.other);
        } else {
            // The window gets a typed copy of the index record as well as the raw bytes. The copy
            // lives only until the end of this block.
            const auto index = recordAs<HSIndexRealTime>(item);
            m_pMsgWnd->SetStockOtherData(&item.other);
            m_pMsgWnd->SetIndexNowData(&index);
            m_pMsgWnd->SetShareRealTimeData(item.record, item.recordSize, market);
        }
    }
    const int m = item.other.m_sDetailTime.m_nTime;
    const int second = item.other.m_sDetailTime.m_nSecond;
    // All three conditions must hold: the day is full, the minute lies before the latest one, and
    // the second is 0. A late item that fails the test is not taken as a new day; it is merged
    // into the latest minute below.
    if (m_nValueNum >= m_nUsedRang && m < m_nValueNum - 1 && second == 0) {
        // A new day: the minutes before its first push stay empty.
        ChangeFenShiRang(1, 0);
        // With both totals back at 0, the first item's whole volume counts as the step of its
        // minute.
        m_lTotalPrice = 0;
        m_lTotalVol = 0;
        m_nValueNum = m + 1;
    }
    // Takes a count of minutes, not an index, hence m + 1. It has to pass before any series is
    // written at the new minute.
    if (!CheckValidAndRenew(m + 1)) return false;

    GeneralData general{};
    // Must run before fillGap and the price fallback, because for futures it also replaces
    // m_stockInfo.m_lPrevClose, which both of them read.
    GetRealTimeData(item, &general);
    const int mode = m_pPrice ? m_pPrice->GetSubType() : 0;
    if (m >= m_nValueNum) {
        // The minute opened starts empty, as the gap's do: a day answer
        // shorter than the day held before leaves that day's figures past it.
        for (int j = m_nValueNum; j <= m; ++j) fillGap(j, kind, mode);
        m_nValueNum = m + 1;
    }
    // The item goes to the newest minute, which is not m when the item is late.
    const int i = m_nValueNum - 1;
    const auto idx = static_cast<std::size_t>(i);
    const std::int32_t latest = general[3];
    // A latest price of 0 is stored only if this minute already has volume. Otherwise the previous
    // minute's price is carried on, or the previous close at minute 0.
    if (latest != 0 || m_pChengJiaoValues[idx] != 0)
        m_pPriceValues[idx] = latest;
    else
        m_pPriceValues[idx] = i == 0 ? m_stockInfo.m_lPrevClose : m_pPriceValues[idx - 1];
    const std::int32_t price = m_pPriceValues[idx];
    // The slot holds the unsigned total's bits, so a total of 3000000000 sits there as -1294967296
    // and this cast restores it.
    const auto total = static_cast<std::uint32_t>(general[4]);

    std::int32_t step = 0;
    if (kind == PushKind::General) {
        if (price != 0) {
            // Items carry the day's running total, so the trade since the last item is the
            // difference: 1500 after 1000 gives 500.
            step = truncValue(static_cast<double>(total) - m_lTotalVol);
            // The whole step is valued at the latest price, so the average is an approximation.
            // With 1000 held at 1000 and 500 more at 1030, the sum is 1515000 and the average
            // 1010.
            m_lTotalPrice += static_cast<double>(price) * step;
            m_lTotalVol = total;
            m_pChengJiaoValues[idx] = clampValue(std::int64_t{m_pChengJiaoValues[idx]} + step);
        }
        m_pAvePriceValues[idx] =
            m_lTotalVol == 0 ? m_stockInfo.m_lPrevClose : truncValue(m_lTotalPrice / m_lTotalVol + 0.5);
        m_pBuyValues[idx] = general[8];
        m_pSellValues[idx] = general[9];
        if (m_stockInfo.m_l5DayVol != 0) m_pLiangBiValues[idx] = VolumeRatio(m_lTotalVol, i);
        const std::uint16_t own = m_stockInfo.m_ciStockCode.m_cCodeType;
        if (MarketFamily(own) == 0x4000 && (own & 0xFFF0) != kNoExtrasFutures) {
            std::int32_t interest = truncValue(slotFloat(general[5]));
            // A zero figure is replaced by the previous minute's from minute 2 on; in minutes 0
            // and 1 it is stored as it is.
            if (interest == 0 && i >= 2) interest = m_pChiCangValues[idx - 1];
            m_pChiCangValues[idx] = interest;
        }
    } else {
        // A zero total clears this minute's volume but leaves m_lTotalVol, so the next step is
        // still measured from the last total known.
        if (total != 0) {
            step = truncValue(static_cast<double>(total) - m_lTotalVol);
            m_pChengJiaoValues[idx] = clampValue(std::int64_t{m_pChengJiaoValues[idx]} + step);
            m_lTotalVol = total;
        } else {
            m_pChengJiaoValues[idx] = 0;
        }
        // For an index record this is m_nRiseTrend less m_nFallTrend, for example 900 - 600 = 300.
        const std::int32_t trend = high16(general[7]) - low16(general[8]);
        if (kind == PushKind::Index) {
            switch (mode) {
            case 3: m_pADLValues[idx] = general[9]; break;
            case 4: m_pDuoKongValues[idx] = trend; break;
            case 5:
                m_pBuyValues[idx] = general[5];
                m_pSellValues[idx] = general[6];
                break;
            default: break;
            }
        } else {
            const std::int16_t lead = low16(general[7]);
            // The lead is in ten-thousandths of the previous close: 625 on 320000 gives 1.0625 *
            // 320000 = 340000. A zero lead repeats the previous minute, except at minute 0, where
            // it yields the previous close.
            m_pAvePriceValues[idx] = lead != 0 || i == 0 ? truncValue((1 + lead / 10000.0) * m_stockInfo.m_lPrevClose)
                                                         : m_pAvePriceValues[idx - 1];
            // For this kind the series holds the trend difference, not the VolumeRatio that the
            // General kind stores in it.
            m_pLiangBiValues[idx] = trend;
        }
    }

    // The General kind also records a tick for a negative step; the index kinds need a positive
    // one.
    const bool tick = kind == PushKind::General ? step != 0 : step > 0;
    if (tick && m_pMsgWnd && m_pMsgWnd->ShowTrace()) {
        if (kind == PushKind::General) {
            appendTick(m, price, general[6], general[7]);
            QMBCMacFilePath::WriteLog("new Trance " + std::to_string(static_cast<unsigned long>(step)));
        } else {
            // For an index, slots 6 and 7 hold a count and packed trends rather than quotes, so
            // the price fills all three fields.
            appendTick(m, price, price, price);
        }
    }
    return true;
}

void QMBCFenshiAnalysis::fillGap(int j, PushKind kind, int mode) {
    // Reads the slot just before j, so that minute must already be filled.
    const auto idx = static_cast<std::size_t>(j);
    // A day that opens with a gap has no point before its first: it starts at the previous close.
    const auto before = [&](const Series& s, std::int32_t first) { return j == 0 ? first : s[idx - 1]; };
    const std::int32_t prevClose = m_stockInfo.m_lPrevClose;
    m_pPriceValues[idx] = before(m_pPriceValues, prevClose);
    m_pChengJiaoValues[idx] = 0;
    switch (kind) {
    case PushKind::General:
        m_pAvePriceValues[idx] = before(m_pAvePriceValues, prevClose);
        m_pBuyValues[idx] = 0;
        m_pSellValues[idx] = 0;
        // The day's volume has not moved during the gap, but the ratio also depends on the minute,
        // so it is worked out anew instead of copied.
        m_pLiangBiValues[idx] = VolumeRatio(m_lTotalVol, j);
        break;
    case PushKind::Index:
        if (mode == 3) m_pADLValues[idx] = before(m_pADLValues, 0);
        if (mode == 4) m_pDuoKongValues[idx] = before(m_pDuoKongValues, 0);
        if (mode == 5) {
            m_pBuyValues[idx] = before(m_pBuyValues, 0);
            m_pSellValues[idx] = before(m_pSellValues, 0);
        }
        break;
    case PushKind::Composite:
        m_pAvePriceValues[idx] = before(m_pAvePriceValues, prevClose);
        m_pLiangBiValues[idx] = before(m_pLiangBiValues, 0);
        break;
    }
}

void QMBCFenshiAnalysis::appendTick(int minute, std::int32_t price, std::int32_t bid, std::int32_t ask) {
    if (!m_pMsgWnd) return;
    StockTick tick{};
    tick.m_nTime = static_cast<std::int16_t>(minute);
    tick.m_lNewPrice = price;
    // The day's volume as the tick's unsigned field holds it.
    tick.m_lCurrent = static_cast<std::uint32_t>(std::clamp(m_lTotalVol, 0.0, 4294967295.0));
    tick.m_lBuyPrice = bid;
    tick.m_lSellPrice = ask;
    // A capacity of 0 makes AddedTraceData return at once, so nothing is written until a request
    // has set m_uTraceCount.
    const int capacity = std::clamp(m_uTraceCount, 0, static_cast<int>(kTickRoom));
    AddedTraceData(m_pMsgWnd->m_ptraData, capacity, &tick, 1);
    // RequestTrace computes its page offset from m_nOffset, so a pushed tick has to move it by
    // one.
    ++m_nOffset;
}

// Returns the record's struct size for the market; with a null generalData it does nothing else.
// Slots 0 to 3 are open, high, low and latest price and slot 4 is the total, while the meaning of
// the later slots depends on the market. Slots a market does not set stay 0.
int QMBCFenshiAnalysis::GetRealTimeData(const RealTimeItem& item, GeneralData* generalData) {
    const std::uint16_t market = item.code.m_cCodeType;
    const int size = QMBCCommRealUnPack::GetStructSize(&item.code, 0);
    if (!generalData) return size;
    GeneralData& g = *generalData;
    g.fill(0);
    const auto head = [&](std::int32_t open, std::int32_t high, std::int32_t low, std::int32_t last) {
        g[0] = open;
        g[1] = high;
        g[2] = low;
        g[3] = last;
    };
    switch (MarketFamily(market)) {
    case 0x1000:
        if (IsShSzIndexMarket(market)) {
            const auto r = recordAs<HSIndexRealTime>(item);
            head(r.m_lOpen, r.m_lMaxPrice, r.m_lMinPrice, r.m_lNewPrice);
            g[4] = static_cast<std::int32_t>(r.m_lTotal);
            g[5] = static_cast<std::int32_t>(r.m_lBuyCount);
            g[6] = static_cast<std::int32_t>(r.m_lSellCount);
            // Two signed 16-bit values share the slot. The casts to unsigned stop a negative lead
            // from spreading into the upper half: lead -5 with rise 900 gives 0x0384FFFB.
            g[7] = static_cast<std::int32_t>(static_cast<std::uint16_t>(r.m_nLead) |
                                             static_cast<std::uint32_t>(static_cast<std::uint16_t>(r.m_nRiseTrend)) << 16);
            g[8] = static_cast<std::uint16_t>(r.m_nFallTrend);
            g[9] = r.m_lADL;
            g[10] = r.m_nHand;
        } else {
            const auto r = recordAs<HSStockRealTime>(item);
            head(r.m_lOpen, r.m_lMaxPrice, r.m_lMinPrice, r.m_lNewPrice);
            g[4] = static_cast<std::int32_t>(r.m_lTotal);
            g[5] = floatBits(r.m_fAvgPrice);
            g[6] = r.m_lBuyPrice1;
            g[7] = r.m_lSellPrice1;
            g[8] = levelSum(r.m_lBuyCount1, r.m_lBuyCount2, r.m_lBuyCount3, r.m_lBuyCount4, r.m_lBuyCount5);
            g[9] = levelSum(r.m_lSellCount1, r.m_lSellCount2, r.m_lSellCount3, r.m_lSellCount4, r.m_lSellCount5);
            g[10] = r.m_nHand;
        }
        break;
    case 0x2000: {
        const auto r = recordAs<HSHKStockRealTime>(item);
        head(r.m_lOpen, r.m_lMaxPrice, r.m_lMinPrice, r.m_lNewPrice);
        g[4] = static_cast<std::int32_t>(r.m_lTotal);
        g[5] = floatBits(r.m_fAvgPrice);
        g[6] = r.m_lBuyPrice;
        g[7] = r.m_lSellPrice;
        g[8] = levelSum(r.m_lBuyCount1, r.m_lBuyCount2, r.m_lBuyCount3, r.m_lBuyCount4, r.m_lBuyCount5);
        g[9] = levelSum(r.m_lSellCount1, r.m_lSellCount2, r.m_lSellCount3, r.m_lSellCount4, r.m_lSellCount5);
        break;
    }
    case 0x4000:
    case 0x5000: {
        const auto r = recordAs<HSQHRealTime>(item);
        head(r.m_lOpen, r.m_lMaxPrice, r.m_lMinPrice, r.m_lNewPrice);
        g[4] = static_cast<std::int32_t>(r.m_lTotal);
        g[5] = floatBits(static_cast<float>(r.m_lChiCangLiang));
        // Converted to float so that slot 5 has the form pushItem expects when it reads it through
        // slotFloat.
        g[6] = r.m_lBuyPrice1;
        g[7] = r.m_lSellPrice1;
        g[8] = r.m_lBuyCount1;
        g[9] = r.m_lSellCount1;
        g[10] = r.m_nHand;
        // A side effect on the chart itself: from here on this price is the base for carried
        // prices and for the average without volume.
        m_stockInfo.m_lPrevClose = r.m_lPreJieSuanPrice;
        break;
    }
    case 0x8000: {
        const auto r = recordAs<HSWHRealTime>(item);
        head(r.m_lOpen, r.m_lMaxPrice, r.m_lMinPrice, r.m_lNewPrice);
        // No total is set for this family, so slot 4 stays 0 and no volume step arises from it.
        g[6] = r.m_lBuyPrice;
        g[7] = r.m_lSellPrice;
        break;
    }
    default:
        break;
    }
    return size;
}

// Keeps the list oldest first at a fixed length. With 15 slots and one new tick, slots 1 to 14
// move to 0 to 13 and the tick goes into slot 14.
void QMBCFenshiAnalysis::AddedTraceData(StockTick* pDst, int nDstLen, const StockTick* pSrc, int nSrcLen) {
    if (!pDst || !pSrc || nDstLen < 1 || nSrcLen < 1) return;
    if (nSrcLen >= nDstLen) {
        std::copy(pSrc, pSrc + nDstLen, pDst);
        return;
    }
    // The ranges overlap, but the target starts before the source, which a forward std::copy
    // allows. It must run before the new ticks are written.
    std::copy(pDst + nSrcLen, pDst + nDstLen, pDst);
    std::copy(pSrc, pSrc + nSrcLen, pDst + (nDstLen - nSrcLen));
}
