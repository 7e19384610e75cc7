// The loader's data service for a host that embeds the client: quotes of
// the user stocks or of a block, one stock's detail and K-line bars, each
// answered as text through g_hostDelegate.
#include "market/QMBCDealInitStock.h"

#include "core/ByteReader.h"
#include "core/ByteWriter.h"
#include "core/QMBCDisStyleObj.h"
#include "core/QMBCMacFilePath.h"
#include "core/QMBCOrvTime.h"
#include "core/QMBStringFunctions.h"
#include "core/QMBUserDefineBlock.h"
#include "market/QMBCMsgWnd.h"
#include "market/QMBFinanceData.h"
#include "market/QMBHostDelegate.h"
#include "market/QMBUserStockLists.h"
#include "market/QuoteAnswers.h"
#include "market/RealTimeItems.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>
#include <optional>
#include <span>
#include <string>

namespace {

// A value worked out in 64 bits from the server's, saturated at the 32-bit
// range where it is shown.
std::int32_t saturated(std::int64_t value) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

// A price worked out from the server's floats: toward zero, saturated at the
// 32-bit range; not a number gives 0.
std::int32_t serverPrice(double value) {
    // This has to come before the clamp: comparisons with a NaN are false, so std::clamp would
    // pass it through, and converting a NaN to an integer is undefined.
    if (std::isnan(value)) return 0;
    return static_cast<std::int32_t>(std::clamp(value, static_cast<double>(std::numeric_limits<std::int32_t>::min()),
                                                static_cast<double>(std::numeric_limits<std::int32_t>::max())));
}

constexpr std::int32_t kListHeadBytes = 20;
constexpr std::int32_t kCodeBytes = 8;
constexpr std::int32_t kSpareSlot = 8;
constexpr std::int32_t kMaxListCodes = 0x7FFF;  // the code count is a signed 16-bit word
// The 20-byte head plus kTechUnits slots of 8 bytes: 20 + 3 * 8 = 44. The size and the unit count
// must change together.
constexpr std::int32_t kTechRequestBytes = 44;
constexpr std::int16_t kTechUnits = 3;
constexpr std::uint16_t kExRights = 32;
constexpr std::int16_t kDayPeriod = 16;
constexpr std::uint8_t kFromDiskCache = 5;
constexpr std::size_t kCountAt = kQuoteCountAt;
constexpr std::size_t kBarsAt = kQuoteItemsAt;
constexpr std::size_t kDetailWordsAt = kQuoteItemsAt;
constexpr std::size_t kDetailRecordAt = 44;
constexpr std::uint16_t kHostDetailAnswer = 0x030B;
constexpr std::int32_t kMaskNoPlus = 1;
constexpr std::int32_t kMaskChange = 497;
constexpr int kVolumeRatioMinutes = 240;
constexpr double kTenThousand = 10000.0;
constexpr double kHundredMillion = 100000000.0;

// The ten columns are positional, and DealUserStock writes its rows in this same order. A '#'
// separates columns and a '|' ends a row; data rows also have a '#' after their last column, which
// this header has not.
constexpr char kListHeader[] = "市场代码#股票代码#股票名称#最新价#涨跌#涨幅#昨收盘#开盘价#最高价#最低价|";
constexpr char kBlockCode[] = "20001";
constexpr char kUserStockCode[] = "20003";
constexpr char kDetailCode[] = "20005";
constexpr char kTechCode[] = "20008";

// Reads through the pointer without a test, so callers check for null first.
bool isShSzStock(const StockUserInfo* pStock) {
    const std::uint16_t type = pStock->m_ciStockCode.m_cCodeType;
    return (type & 0xF000) == 0x1000 && !QMBIsIndexMarket(type);
}

std::string codeText(const CodeInfo& code) { return std::string(QMBBufferText(GetCodeInfoCode(code))); }

std::string price(std::int32_t value, std::int32_t close, std::int32_t unit, std::int16_t decimals,
                  std::int32_t mask = 0) {
    QMBCHqDataBuffer buffer;
    QMBCMsgWnd::LongToString(value, close, unit, decimals, &buffer, mask);
    return std::string(QMBBufferText(buffer));
}

// A count with the 万 / 亿 scaling of the detail text.
std::string scaled(double value) {
    // The limits themselves belong to the smaller unit: 10000 prints as "10000", 12345 as "1.23万"
    // and 250000000 as "2.50亿".
    if (value > kHundredMillion) return QMBFormatText("%.2f亿", value / kHundredMillion);
    if (value > kTenThousand) return QMBFormatText("%.2f万", value / kTenThousand);
    return QMBFormatText("%.0f", value);
}

std::string volumeText(double value) {
    if (value <= kTenThousand) return QMBFormatText("%.0f", value);
    if (value <= kHundredMillion) return QMBFormatText("%.2f万", value / kTenThousand);
    return QMBFormatText("%.2f亿", value / kHundredMillion);
}

}  // namespace

// ---- Requests ----

bool QMBCDealInitStock::OnReqUserStockListInfo(int nMax) {
    // Copies at most nMax of the user's stocks into a list of its own and sends that. The copies
    // keep the names available for the answer even if g_ayUserStock changes meanwhile. An empty
    // list or an nMax of 0 or less returns false and sends nothing.
    QMBCMsgWnd::GetUserStock(0, 0);
    const int count = std::min(static_cast<int>(g_ayUserStock.size()), nMax);
    if (count <= 0) return false;
    StockUserInfoList stocks;
    for (int i = 0; i < count; ++i) stocks.push_back(std::make_unique<StockUserInfo>(*g_ayUserStock[i]));
    if (!sendHostList(std::move(stocks))) return false;
    m_bRequestUserStock = true;
    // 0 makes DealUserStock answer with kUserStockCode; OnReqUserDefineBlockInfo sets 1 to get
    // kBlockCode. Both kinds of list share one request path and one answer handler, and this value
    // is what tells them apart.
    m_bUserStockORdaPan = 0;
    return true;
}

bool QMBCDealInitStock::OnReqUserDefineBlockInfo(const char* szBlockName) {
    StockUserInfoList stocks;
    if (QMBUserDefineBlock::GetBlockStockUserInfo(szBlockName, &stocks) <= 0) {
        QMBCMacFilePath::WriteLog("OnReqUserDefineBlockInfo Files is empty");
        return false;
    }
    if (!sendHostList(std::move(stocks))) {
        QMBCMacFilePath::WriteLog("OnReqUserDefineBlockInfo no memory");
        return false;
    }
    m_bUserStockORdaPan = 1;
    return true;
}

// Takes ownership of the list, sends one quote request for all its codes and keeps the list for
// the answer. It returns false, with no member changed, when the list is empty, has more than
// 32767 codes or memory runs out.
bool QMBCDealInitStock::sendHostList(StockUserInfoList ayStocks) {
    const auto count = static_cast<std::int32_t>(ayStocks.size());
    if (count <= 0 || count > kMaxListCodes) return false;
    // Three stocks give 20 + 8 * 3 + 8 = 52 bytes. The last 8 stay zero from the allocation.
    const std::int32_t length = kListHeadBytes + kCodeBytes * count + kSpareSlot;
    std::unique_ptr<char[]> packet(new (std::nothrow) char[static_cast<std::size_t>(length)]());
    if (!packet) return false;
    // Remembered so that DealUserStock can recognise the answer to this request; an answer to an
    // earlier list carries another index and is passed over.
    m_nHostPacketIndex = QMBPacketIndex(1);
    ByteWriter writer(packet.get(), static_cast<std::size_t>(length));
    writer.writeU16(HQ_REALTIME);
    writer.writeU8(m_nHostPacketIndex);
    writer.writeU8(0);
    writer.writeI32(GetRequesterKey());
    writer.writeRecord(CodeInfo{});
    writer.writeI16(static_cast<std::int16_t>(count));
    writer.writeU16(0);
    for (const auto& stock : ayStocks) writer.writeRecord(stock->m_ciStockCode);
    // Moved after the codes have been written, because ayStocks is empty from here on.
    // DealUserStock finds the stock names in this list.
    m_ayHostStocks = std::move(ayStocks);
    m_bPreSendData = true;
    m_pStockBuffer.Free();
    // Keeps a copy of the whole request in the member buffer, since the packet itself is freed
    // when this method returns.
    m_pStockBuffer.CopyData(packet.get(), length);
    SendToManager(packet.get(), length);
    return true;
}

// Asks for the detail of one stock, which DealStockInformation later turns into text. The stock is
// copied into NowStockInfo, the single pending slot that OnReqStockTech uses as well, so a newer
// request of either kind replaces the older stock.
bool QMBCDealInitStock::OnReqUserStockInfo(const StockUserInfo* pStock) {
    if (!pStock) {
        QMBCMacFilePath::WriteLog("OnReqUserStockInfo stock is empty");
        return false;
    }
    if (!isShSzStock(pStock)) {
        QMBCMacFilePath::WriteLog("OnReqUserStockInfo Only support stock market A & B");
        return false;
    }
    std::int32_t length = 0;
    const std::unique_ptr<char[]> packet = QMBOneCodeRequest(HQ_TREND, QMBPacketIndex(1), GetRequesterKey(),
                                                             pStock->m_ciStockCode, 1, 0, pStock->m_ciStockCode, length);
    // Left before any state is set, so a request that could not be built does not leave a stock
    // pending.
    if (!packet) return false;
    m_bRequestUserStock = true;
    NowStockInfo = *pStock;
    SendToManager(packet.get(), length);
    return true;
}

bool QMBCDealInitStock::OnReqStockTech(const StockUserInfo* pStock, int nDayNum, std::int32_t lBeg) {
    if (!pStock) {
        QMBCMacFilePath::WriteLog("OnReqUserStockTech stock is empty");
        return false;
    }
    if (!isShSzStock(pStock)) {
        QMBCMacFilePath::WriteLog("OnReqUserStockTech Only support stock market A & B");
        return false;
    }
    // Each pointer is tested because the style object or its parameters may not exist; without
    // them the bars are requested without the ex-rights flag.
    const bool exRights = g_pDefStyle && g_pDefStyle->m_pParam && g_pDefStyle->m_pParam->GetKLineChuQuan() != 0;
    char packet[kTechRequestBytes] = {};
    ByteWriter writer(packet, sizeof packet);
    writer.writeU16(HQ_DAY_DATA);
    writer.writeU8(QMBPacketIndex(1));
    writer.writeU8(0);
    writer.writeI32(GetRequesterKey());
    writer.writeRecord(pStock->m_ciStockCode);
    writer.writeI16(kTechUnits);
    writer.writeU16(exRights ? kExRights : 0);
    // The stock code appears twice in the packet, once in the head and once in this record.
    writer.writeRecord(ReqDayData{1, 0, lBeg, static_cast<std::uint16_t>(nDayNum), kDayPeriod, pStock->m_ciStockCode});
    m_bRequestUserStock = true;
    NowStockInfo = *pStock;
    SendToManager(packet, kTechRequestBytes);
    return true;
}

// ---- Answers ----

void QMBCDealInitStock::routeHostAnswer(std::uint16_t nType, char* pData, CommNotifyInfo* pInfo) {
    // Either flag lets a quote list through, because a block request sets just the second one. The
    // two single-stock answers need m_bRequestUserStock, which is tested again below.
    if (!m_bRequestUserStock && !m_bUserStockORdaPan) return;
    if (nType == HQ_REALTIME) {
        m_bPreSendData = false;
        DealUserStock(pData, pInfo);
        return;
    }
    if (!m_bRequestUserStock) return;
    if (nType == HQ_DAY_DATA) {
        // Cleared in each of the three branches before the handler runs, so it is reset even if
        // the handler then rejects the answer.
        m_bPreSendData = false;
        DealStockTech(pData, pInfo);
    } else if (nType == kHostDetailAnswer) {
        m_bPreSendData = false;
        DealStockInformation(pData, pInfo);
    }
}

// Passes the host a parameter set keyed by szCode that also repeats the code beside the text.
// Without a host delegate the handler name and the text go to the log instead, so the answer is
// not lost without a trace.
void QMBCDealInitStock::callHost(const char* szHandler, const char* szCode, const std::string& text) {
    if (g_hostDelegate) {
        g_hostDelegate->callback(QMBHostSender::CodeTableLoader, QMBHostParams{{szCode, {"sessionid", szCode, text}}});
        return;
    }
    QMBCMacFilePath::WriteLog(std::string(szHandler) + " CallBack!协议无效！");
    QMBCMacFilePath::WriteLog(text);
}

void QMBCDealInitStock::DealUserStock(const char* pData, CommNotifyInfo* pInfo) {
    if (!pData || !pInfo) return;
    const std::int32_t nLen = pInfo->m_nTotal;
    const std::span<const char> answer = QuoteAnswerBytes(pData, nLen);
    const std::optional<QuoteAnswerHead> head = ReadQuoteAnswerHead(answer);
    // The index and key checks come before any state changes, so an answer meant for another
    // request leaves this one waiting.
    if (!head || head->packetIndex != m_nHostPacketIndex || head->key != GetRequesterKey()) return;
    m_bRequestUserStock = false;
    const std::optional<std::int32_t> count = ReadQuoteRealTimeCount(answer);
    if (!count || *count <= 0) return;

    std::string text = kListHeader;
    RealTimeItemReader items(pData, nLen, kRealTimeFirstItem, *count);
    RealTimeItem item{};
    while (items.next(item)) {
        const double unit = QMBCMsgWnd::GetStockPriceUnit(item.code.m_cCodeType);
        HSStockRealTime record{};  // every market's record starts with open, high, low, last
        // Record sizes differ by market. A shorter record leaves the remaining fields zero and a
        // longer one is cut, so the fixed structure is never overrun.
        std::memcpy(&record, item.record, std::min<std::size_t>(static_cast<std::size_t>(item.recordSize), sizeof record));
        const double last = record.m_lNewPrice;
        const double close = static_cast<std::int32_t>(item.other.m_lPreClose);
        // Without a last price or a previous close the change columns show 0; otherwise an
        // untraded stock would appear as -100% and a zero close would be divided by. With last
        // 1050, close 1000 and unit 100 the row has 10.5, 0.5 and 5 percent.
        const bool priced = last > 0 && close > 0;
        // The name comes from the list that was sent. A code not found there gets an empty name,
        // but its '#' is still written so that later columns keep their places.
        const StockUserInfo* named = QMBUserDefineBlock::GetCodeInfoInStock(&item.code, &m_ayHostStocks);
        text += QMBFormatText("%d#", item.code.m_cCodeType);
        text += codeText(item.code) + "#";
        text += (named ? std::string(QMBBufferText(GetStockInfoName(*named))) : std::string()) + "#";
        text += QMBFormatText("%f#%f#%f#", last / unit, priced ? (last - close) / unit : 0.0,
                       priced ? (last - close) * 100 / close : 0.0);
        text += QMBFormatText("%f#%f#%f#%f#", close / unit, record.m_lOpen / unit, record.m_lMaxPrice / unit,
                       record.m_lMinPrice / unit);
        text += "|";
    }
    // Damage in the middle of the answer is logged, and the rows read before it still go to the
    // host.
    if (items.failed())
        QMBCMacFilePath::WriteLog("host list answer cut after " + std::to_string(items.itemsRead()) + " items");
    callHost("DealUserStock", m_bUserStockORdaPan ? kBlockCode : kUserStockCode, text);
    m_bUserStockORdaPan = 0;
}

// Shared guard of the two single-stock handlers, which read NowStockInfo without a further test
// once this returns true.
bool QMBCDealInitStock::hostStockPending(const char* pData, const CommNotifyInfo* pInfo) const {
    if (!pData || !pInfo) return false;
    if (!NowStockInfo) QMBCMacFilePath::WriteLog("DealStockInformation Stock is NULL!!");
    return NowStockInfo.has_value();
}

void QMBCDealInitStock::DealStockTech(const char* pData, CommNotifyInfo* pInfo) {
    if (!hostStockPending(pData, pInfo)) return;
    const std::int32_t nLen = pInfo->m_nTotal;
    const std::optional<QuoteAnswerHead> head = ReadQuoteAnswerHead(QuoteAnswerBytes(pData, nLen));
    // The answer must carry our key, must not come from the disk cache and must be for the pending
    // stock. Otherwise the handler leaves without clearing the request, so the right answer can
    // still arrive.
    if (!head || head->key != GetRequesterKey() || head->source == kFromDiskCache ||
        !QMBSameCodeInfo(head->code, NowStockInfo->m_ciStockCode))
        return;
    const CodeInfo code = head->code;
    ByteReader reader(pData, nLen > 0 ? static_cast<std::size_t>(nLen) : 0);
    reader.seek(kCountAt);
    const std::uint32_t claimed = reader.readU32();
    // Whole bars that fit in the received bytes; the division drops a partial bar at the end.
    // Taking the smaller of this and the claimed count keeps the loop within the answer.
    const std::size_t present = reader.ok() && static_cast<std::size_t>(nLen) > kBarsAt
                                    ? (static_cast<std::size_t>(nLen) - kBarsAt) / sizeof(StockCompDayDataEx)
                                    : 0;
    const std::size_t count = std::min<std::size_t>(claimed, present);
    const std::int32_t unit = QMBCMsgWnd::GetStockPriceUnit(code.m_cCodeType);
    const std::int16_t decimals = QMBCMsgWnd::GetStockPriceDecimal(&code, NowStockInfo->m_lPrevClose);
    std::string text;
    reader.seek(kBarsAt);
    for (std::size_t i = 0; i < count; ++i) {
        StockCompDayDataEx bar{};
        if (!reader.readRecord(bar)) break;
        // Bars without a date or with a price of 0 or less are left out, so the text may hold
        // fewer rows than the answer has bars.
        if (OrvIsNotDayData(&bar)) continue;
        // The date is a decimal number: 20240315 splits into 2024, 03 and 15. A row is date, close
        // and total, written as "20240315#...#...|".
        text += QMBFormatText("%04u%02u%02u#", bar.m_lDate / 10000, bar.m_lDate / 100 % 100, bar.m_lDate % 100);
        text += price(bar.m_lClosePrice, 0, unit, decimals, kMaskNoPlus) + "#";
        text += QMBFormatText("%u|", bar.m_lTotal);
    }
    callHost("DealStockTech", kTechCode, text);
    m_bRequestUserStock = false;
    NowStockInfo.reset();
}

void QMBCDealInitStock::DealStockInformation(const char* pData, CommNotifyInfo* pInfo) {
    if (!hostStockPending(pData, pInfo)) return;
    const std::int32_t nLen = pInfo->m_nTotal;
    const std::optional<QuoteAnswerHead> head = ReadQuoteAnswerHead(QuoteAnswerBytes(pData, nLen));
    if (!head || head->key != GetRequesterKey()) return;
    ByteReader reader(pData, nLen > 0 ? static_cast<std::size_t>(nLen) : 0);
    reader.seek(kCountAt);
    const std::int16_t minutes = reader.readI16();
    reader.seek(kDetailWordsAt);
    const std::uint32_t minuteNo = reader.readU32();
    const std::uint32_t current = reader.readU32();
    const std::uint32_t outside = reader.readU32();
    const std::uint32_t inside = reader.readU32();
    const std::int32_t close = reader.readI32();
    reader.seek(kDetailRecordAt);
    HSStockRealTime record{};
    // An answer too short for the record is dropped without calling the host, and the request
    // stays pending.
    if (!reader.readRecord(record)) {
        QMBCMacFilePath::WriteLog("host detail answer of " + std::to_string(nLen) + " bytes dropped: too short");
        return;
    }

    StockUserInfo& stock = *NowStockInfo;
    const CodeInfo code = stock.m_ciStockCode;
    // Updates the pending copy, not the caller's stock. If the code is not in the table, the
    // volume given with the request is used.
    if (const StockInitInfo* known = GetStockInitInfo(&code)) stock.m_l5DayVol = static_cast<std::uint32_t>(known->m_l5DayVol);
    ShareRealTimeData share{};
    share.m_nowData = record;
    const std::int32_t unit = QMBCMsgWnd::GetStockPriceUnit(code.m_cCodeType);
    const std::int16_t decimals = QMBCMsgWnd::GetStockPriceDecimal(&code, close);
    const double lot = QMBCMsgWnd::GetStockHand3(&code, &share);
    const std::int32_t last = record.m_lNewPrice;

    std::string text = codeText(code) + "#" + std::string(QMBBufferText(GetStockInfoName(stock))) + "#";
    // Other stocks get just the code and the name. The fields below are positional, so one without
    // a value must still write its '#'.
    if (isShSzStock(&stock)) {
        const auto field = [&text](const std::string& value) { text += value + "#"; };
        field(price(last, close, unit, decimals));
        // The subtraction is done in 64 bits and then limited to 32. A last price below 1 counts
        // as not traded, and its change is shown as 0 instead of minus the whole close.
        field(price(last < 1 ? 0 : saturated(static_cast<std::int64_t>(last) - close), 0, unit, decimals, kMaskChange));
        // The close is passed as the price unit to get a percentage: last 1050 and close 1000 give
        // 5000 over 1000, printed with two decimals as 5.00 and followed by "%". The factor 100 is
        // applied in 64 bits because it can exceed the 32-bit range.
        field(last < 1 ? price(0, 0, close, 2, kMaskChange)
                       : price(saturated((static_cast<std::int64_t>(last) - close) * 100), 0, close, 2, kMaskChange) +
                             "%");
        // The count is one more than the position of the latest minute. With a count of 0 the
        // position is -1, for which GetPosTime returns an empty field.
        field(GetPosTime(minutes - 1, code.m_cCodeType));
        for (const std::int32_t value : {record.m_lOpen, close, record.m_lMaxPrice, record.m_lMinPrice})
            field(price(value, close, unit, decimals));

        const double lots = record.m_lTotal * 100.0 / lot;
        // m_fAvgPrice is divided by the quantity here, so it enters as a total and not as a price.
        // With m_fAvgPrice 525000, total 50000, lot 100 and unit 100, lots is 50000 and the
        // average 1050, in the same scaled units as the other prices.
        double average = record.m_lTotal == 0 || lots <= 0 ? 0 : record.m_fAvgPrice * unit / lots;
        // Types ending in 3 need another factor, chosen by the third hex digit from the right:
        // 0x1103 multiplies by 10, 0x1203 by 100.
        if ((code.m_cCodeType & 0x000F) == 3) average *= (code.m_cCodeType & 0x0F00) == 0x0100 ? 10 : 100;
        field(price(serverPrice(average), close, unit, decimals));
        // minuteNo starts at 0, so 1 is added to count the current minute and keep the divisor
        // above zero. With a five-day figure of 20000, lot 100 and minuteNo 59 this is 120000000;
        // a total of 750000 then gives 750000 * 240 / 120000000 = 1.50.
        const double fiveDay = static_cast<double>(stock.m_l5DayVol) * lot * (minuteNo + 1.0);
        field(QMBFormatText("%.2f", fiveDay > 0 ? record.m_lTotal * static_cast<double>(kVolumeRatioMinutes) / fiveDay : 0.0));
        field(QMBFormatText("%.0f", current / lot));
        field(volumeText(record.m_lTotal / lot));
        field("0");
        field(scaled(record.m_fAvgPrice));

        const std::uint32_t buys[] = {record.m_lBuyCount1, record.m_lBuyCount2, record.m_lBuyCount3,
                                      record.m_lBuyCount4, record.m_lBuyCount5};
        const std::uint32_t sells[] = {record.m_lSellCount1, record.m_lSellCount2, record.m_lSellCount3,
                                       record.m_lSellCount4, record.m_lSellCount5};
        // Summed as doubles because five 32-bit counts can exceed 32 bits, and because the
        // difference below may be negative.
        double buy = 0, sell = 0;
        for (int i = 0; i < 5; ++i) {
            buy += buys[i];
            sell += sells[i];
        }
        // Equal sums, including two empty sides, are answered with "0", which avoids dividing 0 by
        // 0. For 3000 against 1000 the quotient is 5000, which prints as 50.00%.
        field(buy == sell ? std::string("0") : QMBFormatText("%.2f%%", std::round((buy - sell) * 10000 / (buy + sell)) / 100));
        // trunc() drops the fraction before formatting, since "%.0f" alone would round: a
        // difference of -270 gives -2, not -3.
        field(QMBFormatText("%.0f", std::trunc((buy - sell) / 100)));
        field(volumeText(outside / lot));
        field(volumeText(inside / lot));

        const std::int32_t buyPrices[] = {record.m_lBuyPrice1, record.m_lBuyPrice2, record.m_lBuyPrice3,
                                          record.m_lBuyPrice4, record.m_lBuyPrice5};
        const std::int32_t sellPrices[] = {record.m_lSellPrice1, record.m_lSellPrice2, record.m_lSellPrice3,
                                           record.m_lSellPrice4, record.m_lSellPrice5};
        // Five pairs of price and count for the buy side come first, then five for the sell side
        // in the same form. The counts are divided as integers, so 250 shows as 2.
        for (int i = 0; i < 5; ++i) {
            field(price(buyPrices[i], close, unit, decimals));
            field(QMBFormatText("%u", buys[i] / 100));
        }
        for (int i = 0; i < 5; ++i) {
            field(price(sellPrices[i], close, unit, decimals));
            field(QMBFormatText("%u", sells[i] / 100));
        }
    }
    callHost("DealStockInformation", kDetailCode, text);
    m_bRequestUserStock = false;
    NowStockInfo.reset();
}

// Turns a minute position of a market into "HH:MM". A negative position, or one for which GetTimer
// gives 0, yields an empty string instead of a made-up time.
std::string QMBCDealInitStock::GetPosTime(int nPos, std::uint16_t nMarket) {
    if (nPos < 0) return {};
    const std::uint32_t seconds = QMBCMsgWnd::GetTimer(nMarket, nPos, false);
    if (seconds == 0) return {};
    QMBCOrvTime time(seconds);
    return QMBFormatText("%02d:%02d", time.GetHour(), time.GetMinute());
}

bool QMBCDealInitStock::OrvIsNotDayData(const StockCompDayDataEx* pDay) {
    // A null bar counts as no data, and a single missing price is enough to reject the bar.
    return !pDay || pDay->m_lDate == 0 || pDay->m_lOpenPrice <= 0 || pDay->m_lMaxPrice <= 0 ||
           pDay->m_lMinPrice <= 0 || pDay->m_lClosePrice <= 0;
}
