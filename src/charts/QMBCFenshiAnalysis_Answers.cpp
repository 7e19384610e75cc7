// The time-share chart's quote answers: minutes of the day (stocks and
// indexes), buy/sell values, futures open interest, finance fields and tick
// pages. The market's readers (market/TimeShareAnswers.h) check every count
// against the bytes received before a field of the chart changes.
#include "charts/QMBCFenshiAnalysis.h"
#include "charts/ChartValues.h"
#include "charts/QMBCDrawBase.h"
#include "charts/QMBCLiangBi.h"
#include "charts/QMBCPriceAVG.h"
#include "charts/QMBCVolume.h"
#include "core/QMBSort.h"
#include "core/QuoteHeader.h"
#include "market/QMBCMsgWnd.h"
#include "market/QMBFinanceData.h"
#include "market/QuoteHost.h"
#include "market/QuoteRecords.h"
#include "market/TimeShareAnswers.h"
#include "platform/NotificationCenter.h"

#include <algorithm>
#include <cstring>
#include <span>
#include <string>

namespace {

// The three codes for partial minute answers. kTrendOffsets goes through the same reader as
// HQ_TREND with a flag set, while kTrendPrices and kTrendVolumes each bring one half of the day
// and rely on the series the other half left in the chart.
constexpr std::uint16_t kTrendOffsets = 0x030A;
constexpr std::uint16_t kTrendPrices = 0x030B;
constexpr std::uint16_t kTrendVolumes = 0x030C;
// A flag carried in m_nDirction beside the paging direction: decodeTicks masks it off to read the
// direction and starts the offset from 0 when it is set.
constexpr int kRestartBit = 0x1000;
constexpr int kFinancePerShare = 11195;
constexpr int kFinanceFloat = 11157;
// Must differ from 0, because 0 is itself a message that dayMessage sends.
constexpr int kNoMessage = -1;


// Time, direction byte, prices, volume and open interest (not the second).
bool sameTick(const StockTick& a, const StockTick& b) {
    return a.m_nTime == b.m_nTime && a.m_nBuyOrSell == b.m_nBuyOrSell && a.m_lNewPrice == b.m_lNewPrice &&
           a.m_lCurrent == b.m_lCurrent && a.m_lBuyPrice == b.m_lBuyPrice && a.m_lSellPrice == b.m_lSellPrice &&
           a.m_nChiCangLiang == b.m_nChiCangLiang;
}

}  // namespace

// Reads the security of the window, not m_stockInfo, and falls back to 0x1000 when there is no
// window or it has no security, so callers always get a market to test.
std::uint16_t QMBCFenshiAnalysis::currentMarket() const {
    const StockUserInfo* stock = m_pMsgWnd ? m_pMsgWnd->GetCurrentStock() : nullptr;
    return stock ? stock->m_ciStockCode.m_cCodeType : 0x1000;
}

// The result is a truncated whole number. With 241 points, a five-day volume of 1000 and 500
// traded by index 59, it is 500 * 240 / (60 * 1000) = 2. The index counts from 0, hence the + 1,
// which also keeps the divisor from being zero at the first minute.
int QMBCFenshiAnalysis::VolumeRatio(double cumulative, int index) const {
    if (m_stockInfo.m_l5DayVol == 0) return 0;
    const int dayPoints = GetMarketDataLen(m_stockInfo.m_ciStockCode.m_cCodeType);
    return truncValue(cumulative * (dayPoints - 1) / ((index + 1.0) * m_stockInfo.m_l5DayVol));
}

// The caller owns c and passes it from minute to minute in ascending order. With ownVolume the
// record holds the minute's volume and c sums it up; otherwise the record holds the day's total
// and the minute is the difference from c.
std::int32_t QMBCFenshiAnalysis::minuteVolume(std::uint32_t volume, bool ownVolume, double& c) const {
    if (ownVolume) {
        c += volume;
        return clampValue(std::int64_t{volume});
    }
    // A zero total means nothing was sent for the minute, so c keeps the last known total. Totals
    // of 100, 0 and 250 give minutes of 100, 0 and 150; moving c to 0 would count the first 100
    // twice.
    if (volume == 0) return 0;
    // A cumulative volume that went back gives a negative minute, as sent.
    const std::int32_t minute = truncValue(static_cast<double>(volume) - c);
    c = volume;
    return minute;
}

// Writes one minute into the series. Minutes must come in ascending order from 0, with c and
// m_lTotalPrice zeroed and the previous close settled beforehand, since each step builds on the
// minute before it. The index must lie within the series' capacity, which CheckValidAndRenew sees
// to.
void QMBCFenshiAnalysis::applyMinute(int i, std::int32_t price, std::uint32_t volume, bool ownVolume, double& c,
                                     bool average, bool ratio) {
    const auto idx = static_cast<std::size_t>(i);
    const std::int32_t minute = minuteVolume(volume, ownVolume, c);
    // A minute with neither volume nor price repeats the price before it, or the previous close at
    // the first point, so the curve does not fall to zero. A zero price that comes with a volume
    // is kept.
    if (minute == 0 && price == 0) price = i == 0 ? m_stockInfo.m_lPrevClose : m_pPriceValues[idx - 1];
    m_pChengJiaoValues[idx] = minute;
    m_pPriceValues[idx] = price;
    m_lTotalPrice += static_cast<double>(price) * minute;
    m_lTotalVol = c;
    // Volume-weighted average, rounded by adding 0.5 before truncation. 10 units at 1000 and then
    // 30 at 1010 give 40300 / 40 = 1007.5, stored as 1008. Without volume so far the previous
    // close stands in, which also avoids dividing by zero.
    if (average) m_pAvePriceValues[idx] = c != 0 ? truncValue(m_lTotalPrice / c + 0.5) : m_stockInfo.m_lPrevClose;
    if (ratio) m_pLiangBiValues[idx] = VolumeRatio(c, i);
}

// Sorts an answer by its type, lets the matching decoder fill the series, then reports to the
// window and moves the cursor to the end. The cases that return instead of breaking skip both the
// message and the cursor.
void QMBCFenshiAnalysis::OnUpdateData(const char* pData, std::int32_t nLen) {
    if (!pData || nLen < 0) return;
    const auto length = static_cast<std::size_t>(nLen);
    const std::optional<TimeShareAnswerHead> head = ReadTimeShareHead(std::span<const char>(pData, length));
    if (!head) return;
    const std::uint16_t type = head->type;
    const std::int32_t key = head->key;
    const CodeInfo code = head->code;
    const bool push = type == HQ_AUTO_PUSH;
    // Late answers to an earlier request or for another security end here. Pushes are exempt, as
    // they are matched to the security item by item further on.
    if (!push && (key != GetKey() || QMBComCodeInfo(&code, &m_stockInfo.m_ciStockCode) != 0)) return;
    const bool pastDay = m_pMsgWnd && m_pMsgWnd->ShowHistoryTrend();

    int message = kNoMessage;
    switch (type) {
    case HQ_FUTURES_DATA:
        if (!decodeFutures(pData, length) || pastDay) return;
        break;
    case HQ_FINANCE:
        decodeFinance(pData, length);
        return;
    default:
        // While the window shows a past day, today's minutes, ticks and pushes are dropped,
        // because they would overwrite the same series that decodePastDay fills.
        if (pastDay) {
            if (type == HQ_HIS_TREND || type == HQ_HIS_TREND_INDEX) decodePastDay(pData, length, type);
            return;
        }
        switch (type) {
        case HQ_TREND:
        case kTrendOffsets:
            if (!decodeStockMinutes(pData, length, type == kTrendOffsets)) return answerDropped();
            message = dayMessage(type == kTrendOffsets);
            m_nCommState = 1;
            break;
        // The prices half leaves m_nCommState alone; decodeStockVolumes sets it once the volumes
        // are in, provided there is at least one minute.
        case kTrendPrices:
            if (!decodeStockPrices(pData, length)) return answerDropped();
            message = dayMessage(false);
            break;
        case kTrendVolumes:
            if (!decodeStockVolumes(pData, length)) return answerDropped();
            break;
        case HQ_TREND_EX:
            if (!decodeBuySell(pData, length)) return answerDropped();
            message = dayMessage(false);
            m_nCommState = 1;
            break;
        case HQ_INDEX_TREND_MAIN:
        case HQ_INDEX_TREND:
            if (!decodeIndexMinutes(pData, length, type == HQ_INDEX_TREND_MAIN)) return answerDropped();
            message = dayMessage(false);
            m_nCommState = 1;
            break;
        case HQ_INDEX_TREND_V3:
        case HQ_INDEX_TREND_V4:
        case HQ_INDEX_TREND_V5: {
            // The price pane's lower-pane mode decides how the records are read. Outside 3 to 5
            // the answer stays unread and no message goes out, but the cursor is still redrawn
            // below.
            const int mode = m_pPrice ? m_pPrice->GetSubType() : 0;
            if (mode < 3 || mode > 5) break;
            if (!decodeIndexModes(pData, length, mode)) return answerDropped();
            message = dayMessage(false);
            m_nCommState = 1;
            break;
        }
        case HQ_AUTO_PUSH:
            OnAutoPush(pData, length);
            return;
        case HQ_TICKS:
        case 0x0603:
            if (!decodeTicks(pData, length)) return;
            message = (m_nDirction & kRestartBit) ? 6 : kNoMessage;
            break;
        default:
            break;
        }
    }
    if (message != kNoMessage && m_pMsgWnd) m_pMsgWnd->OnBackMsg(MSG_CHART_DATA, message, 0);
    // One past the last minute's index, set after the decoders have held the cursor within the new
    // count while they fed the panes.
    m_nCursorPos = m_nValueNum;
    DrawCursorLine();
}

// Picks the message for a day's minutes from the window's m_ShowNowAndTrace: 7 for state 2, none
// for state 3, otherwise 0. With splitSilent, a window showing its split view gets none either.
int QMBCFenshiAnalysis::dayMessage(bool splitSilent) const {
    if (!m_pMsgWnd) return kNoMessage;
    if (splitSilent && m_pMsgWnd->ShowSplit()) return kNoMessage;
    if (m_pMsgWnd->m_ShowNowAndTrace == 2) return 7;
    if (m_pMsgWnd->m_ShowNowAndTrace == 3) return kNoMessage;
    return 0;
}

// Fills open interest only; m_nValueNum and the cursor stay with the minute answers.
bool QMBCFenshiAnalysis::decodeFutures(const char* pData, std::size_t length) {
    const auto values = ReadTimeShareOpenInterest(std::span<const char>(pData, length));
    if (!values) return false;
    const int n = static_cast<int>(values->size());
    // Cleared before the count is checked, so a count the series cannot hold leaves zeros and not
    // the values of an earlier answer.
    std::fill(m_pChiCangValues.begin(), m_pChiCangValues.end(), 0);
    if (!CheckValidAndRenew(n)) return false;
    for (int i = 0; i < n; ++i) {
        std::int32_t value = (*values)[static_cast<std::size_t>(i)];
        // A zero after the first minute repeats the value before it: 500, 0, 0, 520 becomes 500,
        // 500, 500, 520. A zero at the first minute stays.
        if (value == 0 && i > 0) value = m_pChiCangValues[static_cast<std::size_t>(i - 1)];
        m_pChiCangValues[static_cast<std::size_t>(i)] = value;
    }
    if (m_pVolume) m_pVolume->SetTotalValue(m_pChiCangValues.data(), m_pPriceValues.data(), 0, n);
    return true;
}

void QMBCFenshiAnalysis::decodeFinance(const char* pData, std::size_t length) {
    const auto finance = ReadTimeShareFinance(std::span<const char>(pData, length));
    if (!finance || !m_pMsgWnd) return;
    const std::uint32_t field = finance->field;
    // Without a value present the window keeps the figure it has.
    if (finance->present == 0) return;
    const float value = finance->value;
    // With the top bit set the value is taken directly as m_fCaiWuLiuTong; other fields are first
    // translated by GetDataID, and ids other than the two known here are ignored.
    if (field & 0x80000000u) {
        m_pMsgWnd->m_fCaiWuLiuTong = value;
        return;
    }
    const std::int32_t id = QMBFinanceData::GetDataID(static_cast<int>(field));
    if (id == kFinancePerShare) m_pMsgWnd->m_fCaiWuPerIncome = value;
    if (id == kFinanceFloat) m_pMsgWnd->m_fCaiWuLiuTong = value;
}

// Settles the previous close in rising priority: the chart's own value, the one sent if not zero,
// the head's first figure if there is still none, and for futures the window's previous settlement
// price over all of them. It must run before the minute loops, which use it for empty minutes and
// for averages without volume.
void QMBCFenshiAnalysis::takeDayPrevClose(const TimeShareDayHead& head, bool futuresRule) {
    if (head.prevClose != 0) m_stockInfo.m_lPrevClose = head.prevClose;
    if (m_stockInfo.m_lPrevClose == 0) m_stockInfo.m_lPrevClose = head.nowFirst;
    if (futuresRule && m_pMsgWnd) {
        m_stockInfo.m_lPrevClose = m_pMsgWnd->m_nowData.m_qhData.m_lPreJieSuanPrice;
    }
}

void QMBCFenshiAnalysis::takeDaySnapshot(const TimeShareDayHead& head) {
    // A head with too few bytes leaves the window's snapshot as it is, since the call below passes
    // a fixed size.
    if (!m_pMsgWnd || head.nowData.size() < kTimeShareNowDataBytes) return;
    m_pMsgWnd->SetStockOtherData(&head.other);
    m_pMsgWnd->SetShareRealTimeData(head.nowData.data(), static_cast<std::int32_t>(kTimeShareNowDataBytes), currentMarket());
}

// Decodes a full day of a stock: price, volume, average and volume ratio in one pass.
bool QMBCFenshiAnalysis::decodeStockMinutes(const char* pData, std::size_t length, bool offsets) {
    const auto day = ReadTimeShareStockDay(std::span<const char>(pData, length), offsets);
    if (!day) return false;
    const int n = static_cast<int>(day->minutes.size());
    std::fill(m_pBuyValues.begin(), m_pBuyValues.end(), 0);
    std::fill(m_pSellValues.begin(), m_pSellValues.end(), 0);
    // Must come before any write by index: it may grow the series and thereby move their storage.
    // When it refuses the count, the buy and sell series are already zero but the minutes held so
    // far remain.
    if (!CheckValidAndRenew(n)) return false;
    m_nValueNum = n;
    m_nCursorPos = std::min(m_nCursorPos, std::max(n - 1, 0));
    const std::uint16_t market = currentMarket();
    // The snapshot goes to the window first because the futures rule in the next call reads the
    // window's real-time record.
    takeDaySnapshot(day->head);
    takeDayPrevClose(day->head, MarketFamily(market) == 0x4000);
    m_lTotalPrice = 0;
    m_lTotalVol = 0;
    double c = 0;
    // In family 0x2000 each record carries the minute's own volume; in the others it carries the
    // day's running total.
    const bool ownVolume = MarketFamily(market) == 0x2000;
    for (int i = 0; i < n; ++i) {
        const TimeShareMinute& minute = day->minutes[static_cast<std::size_t>(i)];
        applyMinute(i, clampValue(minute.price), minute.volume, ownVolume, c, true, true);
    }
    SetData();
    return true;
}

// Takes the prices half of a day. Averages, volumes and ratios are left for decodeStockVolumes,
// which computes them from the prices stored here.
bool QMBCFenshiAnalysis::decodeStockPrices(const char* pData, std::size_t length) {
    const auto day = ReadTimeShareStockPrices(std::span<const char>(pData, length));
    if (!day) return false;
    const int n = static_cast<int>(day->prices.size());
    std::fill(m_pBuyValues.begin(), m_pBuyValues.end(), 0);
    std::fill(m_pSellValues.begin(), m_pSellValues.end(), 0);
    // The news counts restart here, as decodeStockVolumes only adds to them.
    std::fill(m_pRealInfoFlag.begin(), m_pRealInfoFlag.end(), 0);
    if (!CheckValidAndRenew(n)) return false;
    m_nValueNum = n;
    m_nCursorPos = std::min(m_nCursorPos, std::max(n - 1, 0));
    takeDaySnapshot(day->head);
    takeDayPrevClose(day->head, currentMarket() == 0x4000);
    m_lTotalPrice = 0;
    m_lTotalVol = 0;
    for (int i = 0; i < n; ++i) {
        const auto idx = static_cast<std::size_t>(i);
        std::int32_t price = day->prices[idx];
        // This answer has no volumes of its own, so the test looks at the volume series as an
        // earlier answer left it.
        if (price == 0 && m_pChengJiaoValues[idx] == 0)
            price = i == 0 ? m_stockInfo.m_lPrevClose : m_pPriceValues[idx - 1];
        m_pPriceValues[idx] = price;
    }
    SetData();
    return true;
}

// Turns hhmmss into minutes since midnight, then into a point from 0 to 240. 100530 is clock 605
// and gives 605 - 570 = 35; 130115 is clock 781 and gives 120 + 781 - 780 = 121. The result
// therefore fits the smallest series of 241 points.
int QMBCFenshiAnalysis::NewsMinute(std::int32_t hhmmss) {
    const int clock = hhmmss / 10000 * 60 + hhmmss / 100 % 100;
    if (hhmmss < 93001) return 0;
    if (hhmmss <= 113000) return clock - 570;
    if (hhmmss < 130001) return 120;
    if (hhmmss <= 150000) return 120 + clock - 780;
    return 240;
}

// Takes the volumes half of a day and derives average and ratio from it. The prices must already
// be in m_pPriceValues, because the weighted total multiplies them by each minute's volume.
bool QMBCFenshiAnalysis::decodeStockVolumes(const char* pData, std::size_t length) {
    const auto day = ReadTimeShareStockVolumes(std::span<const char>(pData, length));
    if (!day) return false;
    const int n = static_cast<int>(day->volumes.size());
    if (!CheckValidAndRenew(n)) return false;
    m_nValueNum = n;
    m_nCursorPos = std::min(m_nCursorPos, std::max(n - 1, 0));
    const std::uint16_t market = currentMarket();
    takeDayPrevClose(day->head, MarketFamily(market) == 0x4000);
    m_lTotalPrice = 0;
    m_lTotalVol = 0;
    double c = 0;
    const bool ownVolume = MarketFamily(market) == 0x2000;
    for (int i = 0; i < n; ++i) {
        const auto idx = static_cast<std::size_t>(i);
        const std::int32_t minute = minuteVolume(day->volumes[idx], ownVolume, c);
        m_pChengJiaoValues[idx] = minute;
        m_lTotalPrice += static_cast<double>(m_pPriceValues[idx]) * minute;
        m_lTotalVol = c;
        m_pAvePriceValues[idx] = c != 0 ? truncValue(m_lTotalPrice / c + 0.5) : m_stockInfo.m_lPrevClose;
        m_pLiangBiValues[idx] = VolumeRatio(c, i);
    }
    if (n > 0) setM_nCommState(1);
    if (MarketFamily(m_stockInfo.m_ciStockCode.m_cCodeType) == 0x1000) {
        for (const std::int32_t time : day->newsTimes) {
            const auto minute = static_cast<std::size_t>(NewsMinute(time));
            // Several news items in one minute add up, so the flag is a count.
            if (minute < m_pRealInfoFlag.size()) ++m_pRealInfoFlag[minute];
        }
    }
    SetData();
    return true;
}

// Fills the series from a past day's records and sends its own message, as OnUpdateData returns
// straight after it. An unreadable answer or a count that does not fit ends it silently, without
// asking again.
void QMBCFenshiAnalysis::decodePastDay(const char* pData, std::size_t length, std::uint16_t type) {
    const bool index = type == HQ_HIS_TREND_INDEX;
    const auto day = ReadTimeSharePastDay(std::span<const char>(pData, length));
    if (!day) return;
    const int n = static_cast<int>(day->minutes.size());
    std::fill(m_pBuyValues.begin(), m_pBuyValues.end(), 0);
    std::fill(m_pSellValues.begin(), m_pSellValues.end(), 0);
    if (!CheckValidAndRenew(n)) return;
    const std::int32_t dayClose = day->dayClose;
    const std::int32_t dayOpen = day->dayOpen;
    if (dayClose >= 1) m_stockInfo.m_lPrevClose = dayClose;
    if (m_stockInfo.m_lPrevClose == 0) m_stockInfo.m_lPrevClose = dayOpen;
    if (m_pMsgWnd) {
        if (index) m_pMsgWnd->SetIndexNowData(&day->index);
        m_pMsgWnd->SetShareRealTimeData(day->nowData.data(), static_cast<std::int32_t>(kTimeShareNowDataBytes),
                                        currentMarket());
    }
    m_nValueNum = n;
    m_lTotalPrice = 0;
    m_lTotalVol = 0;
    double c = 0;
    for (int i = 0; i < n; ++i) {
        const auto idx = static_cast<std::size_t>(i);
        const TimeSharePastMinute& record = day->minutes[idx];
        std::int32_t price = record.price;
        const std::int32_t minute = minuteVolume(record.volume, false, c);
        // Unlike applyMinute, an empty first minute takes the day's open, and dayClose only when
        // there is no open.
        if (minute == 0 && price == 0) price = i == 0 ? (dayOpen >= 1 ? dayOpen : dayClose) : m_pPriceValues[idx - 1];
        m_pChengJiaoValues[idx] = minute;
        m_pPriceValues[idx] = price;
        m_lTotalPrice += static_cast<double>(price) * minute;
        m_lTotalVol = c;
        // For an index the average comes as an offset in ten-thousandths of dayClose: 625 on 3200
        // gives 1.0625 * 3200 = 3400. Other securities get the volume-weighted average.
        if (index)
            m_pAvePriceValues[idx] = truncValue(
                static_cast<double>((1.0f + record.averageOffset / 10000.0f) * static_cast<float>(dayClose)));
        else
            m_pAvePriceValues[idx] = c != 0 ? truncValue(m_lTotalPrice / c + 0.5) : dayClose;
    }
    SetData();
    if (!m_pMsgWnd) return;
    m_pMsgWnd->OnBackMsg(MSG_CHART_DATA, 9, 0);
    m_nCursorPos = n;
    DrawCursorLine();
    // Posted last, with the active date as text, when the series, panes and cursor already show
    // that day.
    platform::notificationCenter().post("HQHisTrendPage", std::to_string(m_pMsgWnd->m_nHisActiveDate).c_str());
}

// Reads an index day for lower-pane modes 3 to 5. The window receives the index record before the
// count is checked, so it is updated even when the minutes are refused.
bool QMBCFenshiAnalysis::decodeIndexModes(const char* pData, std::size_t length, int mode) {
    const auto day = ReadTimeShareIndexModes(std::span<const char>(pData, length), mode);
    if (!day) return false;
    const int n = static_cast<int>(day->minutes.size());
    std::fill(m_pBuyValues.begin(), m_pBuyValues.end(), 0);
    std::fill(m_pSellValues.begin(), m_pSellValues.end(), 0);
    const HSIndexRealTime& index = day->index;
    if (m_pMsgWnd) m_pMsgWnd->SetIndexNowData(&index);
    if (!CheckValidAndRenew(n)) return false;
    m_stockInfo.m_lPrevClose =
        index.m_lPreClose != 0 ? static_cast<std::int32_t>(index.m_lPreClose) : index.m_lOpen;
    m_nValueNum = n;
    m_lTotalPrice = 0;
    double c = 0;
    for (int i = 0; i < n; ++i) {
        const auto idx = static_cast<std::size_t>(i);
        const TimeShareIndexMinute& record = day->minutes[idx];
        // Average and ratio are switched off, so m_pAvePriceValues keeps what it held; only price
        // and volume are written here, and the switch fills the series of the current mode.
        applyMinute(i, record.price, record.volume, false, c, false, false);
        switch (mode) {
        case 3: m_pADLValues[idx] = record.at8; break;
        case 4: m_pDuoKongValues[idx] = record.up - record.down; break;
        default:
            m_pBuyValues[idx] = record.at8;
            m_pSellValues[idx] = record.at12;
            break;
        }
    }
    // Set after the loop, because applyMinute overwrites m_lTotalVol with the running volume at
    // each minute.
    m_lTotalVol = index.m_lTotal;
    setIndexPanes();
    return true;
}

// Hands the panes raw pointers into the series, so it has to run again whenever their storage
// moves. Without all three panes nothing is fed or redrawn.
void QMBCFenshiAnalysis::setIndexPanes() {
    if (!m_pPrice || !m_pVolume || !m_pLiangBi) return;
    // Keeps the count within the allocated points, since the panes receive only a pointer and this
    // number.
    const int n = std::clamp(m_nValueNum, 0, m_nCurFenShiRang);
    const std::int32_t prevClose = m_stockInfo.m_lPrevClose;
    m_pPrice->SetUnitValue(m_pPriceValues.data(), m_pAvePriceValues.data(), 0, n, 0, 0, prevClose);
    m_pPrice->setM_lReference(prevClose);
    if (QMBCDrawBase* base = m_pPrice->GetObj())
        m_pPrice->setM_lMaxDiff(base->GetMaxDiff(m_pPriceValues.data(), 0, n, prevClose, 0));
    m_pVolume->SetUnitValue(m_pChengJiaoValues.data(), m_pPriceValues.data(), 0, n);
    switch (m_pPrice->GetSubType()) {
    case 3: m_pLiangBi->SetUnitValue(m_pADLValues.data(), m_pPriceValues.data(), 0, n); break;
    case 4: m_pLiangBi->SetUnitValue(m_pDuoKongValues.data(), m_pPriceValues.data(), 0, n); break;
    // Mode 5 passes the sell series where the other modes pass the prices.
    case 5: m_pLiangBi->SetUnitValue(m_pBuyValues.data(), m_pSellValues.data(), 0, n); break;
    default: break;
    }
    if (m_pMsgWnd) m_pMsgWnd->RefreshCtrl(QMBCOrvRect{});
}

// Overwrites buy and sell up to the new count and leaves prices and volumes alone, although
// m_nValueNum now follows this answer.
bool QMBCFenshiAnalysis::decodeBuySell(const char* pData, std::size_t length) {
    const auto values = ReadTimeShareBuySell(std::span<const char>(pData, length));
    if (!values) return false;
    const int n = static_cast<int>(values->size());
    if (!CheckValidAndRenew(n)) return false;
    m_nValueNum = n;
    for (int i = 0; i < n; ++i) {
        m_pBuyValues[static_cast<std::size_t>(i)] = (*values)[static_cast<std::size_t>(i)].buy;
        m_pSellValues[static_cast<std::size_t>(i)] = (*values)[static_cast<std::size_t>(i)].sell;
    }
    SetData();
    return true;
}

// Reads an index day. With composite set, each minute also carries an average offset and the up
// and down counts, whose difference goes into the ratio series; otherwise those two series are not
// touched.
bool QMBCFenshiAnalysis::decodeIndexMinutes(const char* pData, std::size_t length, bool composite) {
    const auto day = ReadTimeShareIndexDay(std::span<const char>(pData, length), composite);
    if (!day) return false;
    const int n = static_cast<int>(day->minutes.size());
    const HSIndexRealTime& index = day->index;
    if (m_pMsgWnd) m_pMsgWnd->SetIndexNowData(&index);
    if (!CheckValidAndRenew(n)) return false;
    m_nValueNum = n;
    m_nCursorPos = std::min(m_nCursorPos, std::max(n - 1, 0));
    m_stockInfo.m_lPrevClose =
        index.m_lPreClose != 0 ? static_cast<std::int32_t>(index.m_lPreClose) : index.m_lOpen;
    m_lTotalPrice = 0;
    double c = 0;
    std::int16_t lastOffset = 0;
    for (int i = 0; i < n; ++i) {
        const TimeShareIndexMinute& record = day->minutes[static_cast<std::size_t>(i)];
        applyMinute(i, record.price, record.volume, false, c, false, false);
        if (!composite) continue;
        std::int16_t offset = record.offset;
        // A zero offset repeats the last one: 12, 0, 0, -5 is used as 12, 12, 12, -5. A zero at
        // the first minute stays and puts the average on the previous close.
        if (offset == 0 && i > 0) offset = lastOffset;
        lastOffset = offset;
        m_pAvePriceValues[static_cast<std::size_t>(i)] = truncValue((1 + offset / 10000.0) * m_stockInfo.m_lPrevClose);
        m_pLiangBiValues[static_cast<std::size_t>(i)] = record.up - record.down;
    }
    m_lTotalVol = index.m_lTotal;
    SetData();
    return true;
}

// Takes a page of ticks: trims unusable ones from its front, merges the rest into the window's
// list and moves the paging offset by the number kept. StopProcess comes first, so it also runs
// for a page that cannot be read.
bool QMBCFenshiAnalysis::decodeTicks(const char* pData, std::size_t length) {
    if (m_pMsgWnd) m_pMsgWnd->StopProcess();
    std::optional<std::vector<StockTick>> page = ReadTimeShareTicks(std::span<const char>(pData, length));
    if (!page) return false;
    std::vector<StockTick>& ticks = *page;
    const int n = static_cast<int>(ticks.size());
    int first = 0, k = n;
    // Only a page of exactly the requested length is trimmed; a page of another length is kept
    // whole.
    if (n == m_uTraceCount) {
        const bool index = IsShSzIndexMarket(m_stockInfo.m_ciStockCode.m_cCodeType);
        const std::int16_t newest = ticks.back().m_nTime;
        int j = n - 1;
        // Walks back from the newest tick and stops at the first with an impossible time or
        // without any price; that tick and all before it are dropped. If the first 4 of 15 are
        // empty, j stops at 3, first is 4 and k is 11.
        for (; j >= 0; --j) {
            StockTick& t = ticks[static_cast<std::size_t>(j)];
            if (t.m_nTime < 0 || t.m_nTime > newest || t.m_nTime > 1440) break;
            if (index) {
                // Index ticks get their price as bid and ask before the test, so a tick that is
                // then rejected has been changed too.
                t.m_lBuyPrice = t.m_lSellPrice = t.m_lNewPrice;
                if (t.m_lNewPrice < 1) break;
            } else if (t.m_lBuyPrice < 1 && t.m_lSellPrice < 1 && t.m_lNewPrice < 1) {
                break;
            }
        }
        first = j + 1;
        k = n - first;
    }
    if (m_pMsgWnd && k > 0) {
        // Bounded by both the requested count and the size of the window's array, so the merge
        // cannot write past its end.
        const int capacity = std::clamp(m_uTraceCount, 0, static_cast<int>(std::size(m_pMsgWnd->m_ptraData)));
        MergerTraceData(m_pMsgWnd->m_ptraData, capacity, ticks.data() + first, k);
    }
    // The restart takes effect before the step below: with direction 1 and 15 ticks kept, the
    // offset becomes 15 whatever it was.
    if (m_nDirction & kRestartBit) m_nOffset = 0;
    switch (m_nDirction & ~kRestartBit) {
    // Direction 2 moves back and stops at 0: an offset of 11 less 15 ticks gives 0, where unsigned
    // arithmetic would wrap.
    case 2: m_nOffset = static_cast<std::uint16_t>(std::max(0, m_nOffset - k)); break;
    case 1: {
        const int next = m_nOffset + k;
        // Direction 1 moves on by the ticks kept, 11 + 15 = 26, and returns to 0 above 0xFFFE so
        // that the sum still fits 16 bits.
        m_nOffset = next > 0xFFFE ? 0 : static_cast<std::uint16_t>(next);
        break;
    }
    default: break;
    }
    if (m_pMsgWnd) m_pMsgWnd->RefreshCtrl(QMBCOrvRect{});
    return true;
}

// Copies from the start of the page to the start of the list. A page at least as long as the list
// fills it with its first nDstLen ticks; a shorter one overwrites only the front and leaves the
// rest. Source and destination must not overlap, and empty input changes nothing.
void QMBCFenshiAnalysis::MergerTraceData(StockTick* pDst, int nDstLen, const StockTick* pSrc, int nSrcLen) {
    if (!pDst || !pSrc || nDstLen < 1 || nSrcLen < 1) return;
    if (nSrcLen >= nDstLen) {
        std::copy(pSrc, pSrc + nDstLen, pDst);
        return;
    }
    const StockTick& head = pDst[0];
    int found = -1;
    // Searches from the page's end for a tick equal to the list's first or earlier than it; ticks
    // after that one are left out. A match at index 2 of 5 copies 3 ticks, and no match copies all
    // 5.
    for (int i = nSrcLen - 1; i >= 0; --i) {
        if (sameTick(pSrc[i], head) || pSrc[i].m_nTime < head.m_nTime) {
            found = i;
            break;
        }
    }
    const int count = found >= 0 ? found + 1 : nSrcLen;
    std::copy(pSrc, pSrc + count, pDst);
}
