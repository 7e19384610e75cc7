// The time-share chart between answers: pushed items of its security update
// the latest minute, fill gaps, start a new day, append ticks and keep the
// volume ratio on the answers' formula; a day of pushes on the virtual clock.
#include "ChartTestSupport.h"
#include "charts/QMBCPriceAVG.h"
#include "core/QuoteHeader.h"
#include "platform/RunLoop.h"

#include <gtest/gtest.h>

#include <functional>

#include <bit>

using charttest::ChartHome;
using Window = charttest::ChartWindow;

namespace {

// Writes the low byte first, whatever the machine's own order: 0x0001FFFF goes out as FF FF 01 00.
// A signed value cast to unsigned keeps its bits, so negative numbers can be written too.
void put32(std::string& out, std::uint32_t v) {
    for (int k = 0; k < 4; ++k) out.push_back(static_cast<char>(v >> (8 * k)));
}
void put16(std::string& out, std::uint16_t v) {
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>(v >> 8));
}
// A code takes 8 bytes: two for the type and six for the text. A shorter text is filled up with
// zero bytes and a longer one is cut.
void putCode(std::string& out, std::uint16_t type, const char* code) {
    put16(out, type);
    std::string six(code);
    six.resize(6, '\0');
    out += six;
}

// One pushed item, written apart from the decoder: code, the minute and
// second at the start of the 24 other-data bytes, then the market's record.
struct Item {
    std::uint16_t type = 0x1101;
    const char* code = "600000";
    // The index of the minute in the trading day, from 0 at the opening to 240 at the close, not a
    // time on the clock.
    int minute = 0;
    // Matters at the start of a day: a push exactly on the minute can open a new day, while one
    // with seconds cannot.
    int second = 0;
    // Its length has to fit the type, since the items follow one another without any length
    // between them.
    std::string record;
};

// Builds a whole push: a head of 20 bytes with the count at 16, then the items. Each has 8 bytes
// of code, 24 of other data and its record, so a share item takes 144 bytes. A count of 0 or more
// is written as given, even if it disagrees with the items, so that false counts can be tested.
std::string push(const std::vector<Item>& items, std::int32_t count = -1) {
    std::string out;
    put16(out, HQ_AUTO_PUSH);
    out.append(14, '\0');
    put32(out, static_cast<std::uint32_t>(count >= 0 ? count : static_cast<std::int32_t>(items.size())));
    for (const Item& item : items) {
        putCode(out, item.type, item.code);
        put16(out, static_cast<std::uint16_t>(item.minute));
        put16(out, static_cast<std::uint16_t>(item.second));
        out.append(20, '\0');
        out += item.record;
    }
    return out;
}

// The 112-byte share record: prices, total, average, five bids, five asks, lot.
std::string shareRecord(std::int32_t last, std::uint32_t total, std::int32_t bid = 0, std::int32_t ask = 0) {
    // The fields add up to 112 bytes: 16 of prices, 4 each of total and average, 40 for each side
    // of the book and 8 at the end. The last price is the fourth of the prices.
    std::string r;
    for (std::int32_t v : {7200, 7400, 7100, last}) put32(r, static_cast<std::uint32_t>(v));
    put32(r, total);
    // The average travels as the bits of a float in a four-byte field, not as a whole number.
    put32(r, std::bit_cast<std::uint32_t>(7250.0f));
    // Bid prices fall by 10 from level to level, and the ask prices below rise by 10. The two
    // sides' volumes add up to different sums, so a chart that mixed up the sides would be
    // noticed.
    for (int k = 0; k < 5; ++k) {
        put32(r, static_cast<std::uint32_t>(k == 0 ? bid : bid - 10 * k));
        put32(r, 10u * static_cast<std::uint32_t>(k + 1));  // bids 10..50: 150
    }
    for (int k = 0; k < 5; ++k) {
        put32(r, static_cast<std::uint32_t>(k == 0 ? ask : ask + 10 * k));
        put32(r, 20u * static_cast<std::uint32_t>(k + 1));  // asks 20..100: 300
    }
    put32(r, 100);
    put32(r, 0);
    return r;
}

// The 80-byte index record: total, buy and sell volume, lead, trends, previous close, ADL.
std::string indexRecord(std::int32_t last, std::uint32_t total, std::int16_t lead, std::int16_t rise,
                        std::int16_t fall, std::int32_t adl, std::uint32_t buy = 0, std::uint32_t sell = 0) {
    // The offsets that matter to the tests: total at 16, buy and sell volume at 32 and 36, lead at
    // 42, rising and falling counts at 44 and 46, previous close at 48 and ADL at 60.
    std::string r;
    for (std::int32_t v : {2990, 3020, 2980, last}) put32(r, static_cast<std::uint32_t>(v));
    put32(r, total);
    put32(r, 0);
    put16(r, 400);
    put16(r, 300);
    put32(r, 1000);
    put32(r, buy);
    put32(r, sell);
    put16(r, 0);
    // The cast keeps the bits of a negative number, so a lead below 0 could be passed as well.
    put16(r, static_cast<std::uint16_t>(lead));
    put16(r, static_cast<std::uint16_t>(rise));
    put16(r, static_cast<std::uint16_t>(fall));
    put32(r, 2980);
    r.append(8, '\0');
    put32(r, static_cast<std::uint32_t>(adl));
    r.append(12, '\0');
    put32(r, 100);
    return r;
}

// The 96-byte futures record: open interest at 20, previous settlement at 40.
std::string futuresRecord(std::int32_t last, std::uint32_t total, std::int32_t interest, std::int32_t settlement) {
    std::string r;
    for (std::int32_t v : {7200, 7400, 7100, last}) put32(r, static_cast<std::uint32_t>(v));
    put32(r, total);
    put32(r, static_cast<std::uint32_t>(interest));
    for (int k = 0; k < 4; ++k) put32(r, 0);
    put32(r, static_cast<std::uint32_t>(settlement));
    // 44 bytes are written by now, so 52 zero bytes follow. A field added above shortens the
    // padding and leaves the record at 96 bytes.
    r.append(96 - r.size(), '\0');
    return r;
}

// Hands the bytes straight to the chart with no connection between. The length is passed along
// because the data is full of zero bytes. Day answers go in the same way, as the type in the first
// two bytes tells them apart.
void feedPush(Window& w, const std::string& answer) {
    w.chart->OnUpdateData(answer.data(), static_cast<std::int32_t>(answer.size()));
}

// n minutes held as an answer leaves them, open to pushes.
void holdMinutes(Window& w, int n) {
    // The total has to agree with the minutes, because a push carries the day's running volume and
    // the chart takes the step from m_lTotalVol. With the state at 0 pushes would be refused, so
    // it is set to 1 last.
    w.fill(n);
    double total = 0;
    for (int m = 0; m < n; ++m) total += w.chart->m_pChengJiaoValues[static_cast<std::size_t>(m)];
    w.chart->m_lTotalVol = total;
    w.chart->m_lTotalPrice = total * w.stock.m_lPrevClose;
    w.chart->m_nCommState = 1;
}

// Takes the points from from up to but not including to, so range(s, 100, 103) is the three points
// 100, 101 and 102.
std::vector<std::int32_t> range(const QMBCFenshiAnalysis::Series& s, int from, int to) {
    return {s.begin() + from, s.begin() + to};
}

}  // namespace

TEST(FenshiPushTest, PushAfterAGapFillsTheMinutesBetweenFromTheLastPoint) {
    ChartHome home;
    Window w(mkttest::stock(0x1101, "600000", 7230));
    holdMinutes(w, 100);
    const double total = w.chart->m_lTotalVol;
    const std::int32_t last = w.chart->m_pPriceValues[99];
    // The points held are 0 to 99 and the push is for minute 103, so it has to open four points:
    // the gap 100 to 102 and its own.
    feedPush(w, push({{0x1101, "600000", 103, 5, shareRecord(7500, static_cast<std::uint32_t>(total) + 300)}}));
    EXPECT_EQ(w.chart->m_nValueNum, 104);
    // Price and average carry on flat through the gap, but the volume is 0 there: the 300 traded
    // since the last point belong to the pushed minute alone.
    EXPECT_EQ(range(w.chart->m_pPriceValues, 100, 103), std::vector<std::int32_t>(3, last));
    EXPECT_EQ(range(w.chart->m_pChengJiaoValues, 100, 103), std::vector<std::int32_t>(3, 0));
    EXPECT_EQ(range(w.chart->m_pAvePriceValues, 100, 103), std::vector<std::int32_t>(3, w.chart->m_pAvePriceValues[99]));
    EXPECT_EQ(w.chart->m_pPriceValues[103], 7500);
    EXPECT_EQ(w.chart->m_pChengJiaoValues[103], 300);
    EXPECT_EQ(w.chart->m_lTotalVol, total + 300);
    // 10 + 20 + 30 + 40 + 50, the volumes shareRecord() writes for the bids.
    EXPECT_EQ(w.chart->m_pBuyValues[103], 150) << "the five bid volumes";
    EXPECT_EQ(w.chart->m_pSellValues[103], 300) << "the five ask volumes";
    EXPECT_EQ(w.chart->m_nCommState, 2);
}

TEST(FenshiPushTest, PushForAnEarlierMinuteUpdatesTheLastPoint) {
    ChartHome home;
    Window w(mkttest::stock(0x1101, "600000", 7230));
    holdMinutes(w, 100);
    const std::int32_t volume = w.chart->m_pChengJiaoValues[99];
    // The last point is minute 99, so an item for 98 comes late. Its price and its volume step of
    // 40 go to the last point, and no point is added or rewritten further back.
    feedPush(w, push({{0x1101, "600000", 98, 30, shareRecord(7600, static_cast<std::uint32_t>(w.chart->m_lTotalVol) + 40)}}));
    EXPECT_EQ(w.chart->m_nValueNum, 100);
    EXPECT_EQ(w.chart->m_pPriceValues[99], 7600);
    EXPECT_EQ(w.chart->m_pChengJiaoValues[99], volume + 40);
}

TEST(FenshiPushTest, MorningPushOnACompleteDayStartsANewDay) {
    ChartHome home;
    Window w(mkttest::stock(0x1101, "600000", 7230));
    holdMinutes(w, 241);
    // Set so that the new day has something to clear besides the price and volume series.
    w.chart->m_pRealInfoFlag[30] = 1;
    // Three things together make this a new day: all 241 points are held, the minute lies before
    // the last one, and the seconds are 0. The two windows further down each lack one of them.
    feedPush(w, push({{0x1101, "600000", 5, 0, shareRecord(7300, 500)}}));
    // Minute 5 is the sixth point. Unlike a gap within a day, the five before it stay 0, since
    // there is no earlier point of this day to repeat.
    ASSERT_EQ(w.chart->m_nValueNum, 6);
    // The minutes before the first push are gaps: nothing was traded there yet.
    for (const QMBCFenshiAnalysis::Series* series :
         {&w.chart->m_pPriceValues, &w.chart->m_pChengJiaoValues, &w.chart->m_pAvePriceValues,
          &w.chart->m_pLiangBiValues, &w.chart->m_pBuyValues, &w.chart->m_pSellValues})
        EXPECT_EQ(range(*series, 0, 5), std::vector<std::int32_t>(5, 0));
    EXPECT_EQ(w.chart->m_pPriceValues[5], 7300);
    // The whole running volume of 500 counts for this minute. Measured against the old day's
    // total, the step would be wrong.
    EXPECT_EQ(w.chart->m_pChengJiaoValues[5], 500) << "the running volume starts again";
    EXPECT_EQ(w.chart->m_lTotalVol, 500.0);
    EXPECT_EQ(w.chart->m_pPriceValues[100], 0) << "the old day is cleared";
    EXPECT_EQ(w.chart->m_pRealInfoFlag[30], 0);

    Window late(mkttest::stock(0x1101, "600000", 7230));
    holdMinutes(late, 241);
    feedPush(late, push({{0x1101, "600000", 5, 12, shareRecord(7300, 500)}}));
    EXPECT_EQ(late.chart->m_nValueNum, 241) << "not on the minute: a late item of the same day";
    // Here the seconds are 0 but just 200 points are held, so the item counts as a late one and
    // the day is kept.
    Window partial(mkttest::stock(0x1101, "600000", 7230));
    holdMinutes(partial, 200);
    feedPush(partial, push({{0x1101, "600000", 5, 0, shareRecord(7300, 500)}}));
    EXPECT_EQ(partial.chart->m_nValueNum, 200) << "an incomplete day goes on";
}

TEST(FenshiPushTest, ASecurityGivenWithARequestKeepsTheDayUntilItIsFull) {
    ChartHome home;
    const StockUserInfo stock = mkttest::stock(0x1101, "600000", 7230);
    struct Case {
        const char* what;
        // The ways a chart can be given its security when nobody has called SetStock() on it. Each
        // row uses one of them on a new chart.
        std::function<void(QMBCFenshiAnalysis&)> give;
    };
    const Case cases[] = {
        {"SetCurrentStock", [&](QMBCFenshiAnalysis& c) { c.SetCurrentStock(&stock); }},
        {"RequestData", [&](QMBCFenshiAnalysis& c) { c.RequestData(&stock); }},
        {"minute request",
         [&](QMBCFenshiAnalysis& c) {
             std::int16_t len = 0;
             c.GetRequestData(&stock, 1, len);
         }},
        {"tick request", [&](QMBCFenshiAnalysis& c) { c.RequestTrace(&stock); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A chart as the page object makes it, before any SetStock.
        QMBCMsgWnd window;
        QMBCFenshiAnalysis chart(QMBCOrvRectMake(0, 0, 800, 600), &window);
        c.give(chart);
        // The day's length has to be known by now, as a full day is judged by it. With 241 points
        // to a day, the 100 set below are an unfinished one, and a push on the minute must not
        // clear them.
        EXPECT_EQ(chart.m_nUsedRang, 241);
        // The price rises by one a minute, so a kept point can be told by its value: point 50 is
        // 7280. The 100 volumes of 100 make up the total of 10000.
        for (int m = 0; m < 100; ++m) {
            chart.m_pPriceValues[static_cast<std::size_t>(m)] = 7230 + m;
            chart.m_pChengJiaoValues[static_cast<std::size_t>(m)] = 100;
        }
        chart.m_nValueNum = 100;
        chart.m_lTotalVol = 10000;
        chart.m_nCommState = 1;
        // A late item of minute 97 on the minute: the same day goes on.
        const std::string late = push({{0x1101, "600000", 97, 0, shareRecord(7600, 10040)}});
        chart.OnUpdateData(late.data(), static_cast<std::int32_t>(late.size()));
        // Minute 97 lies before the last point, so the push updates point 99 and the count stays.
        EXPECT_EQ(chart.m_nValueNum, 100);
        EXPECT_EQ(chart.m_pPriceValues[99], 7600);
        EXPECT_EQ(chart.m_pPriceValues[50], 7280) << "the morning is kept";
    }
}

TEST(FenshiPushTest, VolumeStepAddsToTheMinuteAndAppendsATick) {
    ChartHome home;
    // Display 1 shows the quote panel with ticks. The tick list is kept up for such a window.
    Window w(mkttest::stock(0x1101, "600000", 7230), QMBCOrvRectMake(0, 0, 800, 600), 1);
    ASSERT_TRUE(w.window.ShowTrace());
    holdMinutes(w, 10);
    w.chart->m_uTraceCount = 15;
    // The 15 slots are numbered 0 to 14 by their time, so that the shift by one place can be read
    // off afterwards.
    for (int k = 0; k < 15; ++k) w.window.m_ptraData[k].m_nTime = static_cast<std::int16_t>(k);
    w.chart->SetReqOffset(4);
    const auto total = static_cast<std::uint32_t>(w.chart->m_lTotalVol);
    const std::int32_t before = w.chart->m_pChengJiaoValues[9];
    feedPush(w, push({{0x1101, "600000", 9, 40, shareRecord(7310, total + 300, 7300, 7320)}}));
    EXPECT_EQ(w.chart->m_pChengJiaoValues[9], before + 300);
    const StockTick& t = w.window.m_ptraData[14];
    // The list was full, so the new tick takes the last slot and the others move down: slot 0 now
    // holds 1 and slot 13 holds 14.
    EXPECT_EQ(t.m_nTime, 9);
    EXPECT_EQ(t.m_lNewPrice, 7310);
    EXPECT_EQ(t.m_lCurrent, total + 300) << "the tick carries the day's volume";
    EXPECT_EQ(t.m_lBuyPrice, 7300);
    EXPECT_EQ(t.m_lSellPrice, 7320);
    EXPECT_EQ(w.window.m_ptraData[0].m_nTime, 1) << "the oldest tick dropped out";
    EXPECT_EQ(w.window.m_ptraData[13].m_nTime, 14);
    // The offset goes from 4 to 5 with the appended tick, in step with the list having moved by
    // one.
    EXPECT_EQ(w.chart->m_nOffset, 5);

    // The same total as before means that nothing was traded in between. The later second alone
    // does not make a tick.
    feedPush(w, push({{0x1101, "600000", 9, 50, shareRecord(7310, total + 300, 7300, 7320)}}));
    EXPECT_EQ(w.window.m_ptraData[13].m_nTime, 14) << "no volume step, no tick";
    EXPECT_EQ(w.chart->m_nOffset, 5);
}

TEST(FenshiPushTest, NewMinuteWithoutPriceOrVolumeRepeatsTheMinuteBefore) {
    ChartHome home;
    Window w(mkttest::stock(0x1101, "600000", 7230));
    holdMinutes(w, 10);
    // A price of 0 stands for no price and must not be drawn. The minute is opened all the same,
    // with the price of the one before and a volume step of 0.
    feedPush(w, push({{0x1101, "600000", 10, 0, shareRecord(0, static_cast<std::uint32_t>(w.chart->m_lTotalVol))}}));
    EXPECT_EQ(w.chart->m_nValueNum, 11);
    EXPECT_EQ(w.chart->m_pPriceValues[10], w.chart->m_pPriceValues[9]);
    EXPECT_EQ(w.chart->m_pChengJiaoValues[10], 0);
}

// A day answer shorter than the day held before (the next day, fetched
// afresh) leaves the earlier day's points past it: the minute a push opens
// there counts only its own volume, for every kind of security.
TEST(FenshiPushTest, MinuteOpenedPastAShorterAnswerCountsItsOwnVolume) {
    ChartHome home;
    struct KindRow {
        const char* code;
        std::uint16_t type;
        std::int16_t stockType;
        // Takes the running total so that each kind can write it into its own record layout.
        std::function<std::string(std::uint32_t total)> record;
    };
    const KindRow rows[] = {
        {"600000", 0x1101, 0, [](std::uint32_t total) { return shareRecord(7500, total); }},
        {"000016", 0x1100, 1, [](std::uint32_t total) { return indexRecord(3010, total, 0, 30, 20, 0); }},
        {"1A0001", 0x1100, 2, [](std::uint32_t total) { return indexRecord(3010, total, 35, 30, 20, 0); }},
    };
    for (const KindRow& r : rows) {
        SCOPED_TRACE(r.code);
        Window w(mkttest::stock(r.type, r.code, 3000));
        // The stock type is set by hand, as it decides how the chart reads the minutes: 0 for the
        // share, 1 and 2 for the two kinds of index here.
        w.chart->m_pPrice->SetStockType(r.stockType);
        holdMinutes(w, 100);
        // The second fill writes the points 0 to 4 and sets the count to 5, while the points 5 to
        // 99 of the first fill remain behind it. They are what a push must not add to.
        holdMinutes(w, 5);
        ASSERT_NE(w.chart->m_pChengJiaoValues[6], 0) << "the earlier day's point";
        const auto total = static_cast<std::uint32_t>(w.chart->m_lTotalVol);
        feedPush(w, push({{r.type, r.code, 5, 0, r.record(total + 70)}}));
        feedPush(w, push({{r.type, r.code, 7, 0, r.record(total + 90)}}));
        ASSERT_EQ(w.chart->m_nValueNum, 8);
        // Minute 5 gets 70, minute 6 is a gap with 0, and minute 7 gets the step from 70 to 90. If
        // the old points were added to, all three would be too high.
        EXPECT_EQ(range(w.chart->m_pChengJiaoValues, 5, 8), (std::vector<std::int32_t>{70, 0, 20}));
    }
}

TEST(FenshiPushTest, FuturesOpenInterestByContract) {
    ChartHome home;
    struct Case {
        std::uint16_t market;
        // Under 0x4101 the second push carries an interest of 0, which repeats the 5000 of the
        // point before. Under 0x4651 the series stays 0 although the first record carries 5000.
        std::vector<std::int32_t> interest;  // points 2 and 3 after two pushes
    };
    const Case cases[] = {{0x4101, {5000, 5000}}, {0x4651, {0, 0}}};
    for (const Case& c : cases) {
        Window w(mkttest::stock(c.market, "CU2612", 7230));
        holdMinutes(w, 2);
        const auto total = static_cast<std::uint32_t>(w.chart->m_lTotalVol);
        feedPush(w, push({{c.market, "CU2612", 2, 0, futuresRecord(7300, total + 10, 5000, 7100)}}));
        feedPush(w, push({{c.market, "CU2612", 3, 0, futuresRecord(7300, total + 20, 0, 7100)}}));
        EXPECT_EQ(range(w.chart->m_pChiCangValues, 2, 4), c.interest) << std::hex << c.market;
        // The window was made with 7230. The push replaces it by the settlement of its record.
        EXPECT_EQ(w.chart->m_stockInfo.m_lPrevClose, 7100) << "the previous settlement";
    }
}

TEST(FenshiPushTest, WalkEndsAtAnItemItCannotPass) {
    ChartHome home;
    struct Case {
        const char* what;
        std::string answer;
        int valueNum;
    };
    const std::string mine = shareRecord(7400, 999999);
    // One byte is missing at the end of the record. An item is taken whole or not at all, so the
    // minutes stay as they were.
    std::string cut = push({{0x1101, "600000", 20, 0, mine}});
    cut.pop_back();
    // The record's size follows from the market, so an unknown market hides where the next item
    // begins, and ours behind it is not reached. A count of 3 with one item takes that one and
    // ends with the data: minute 20 makes 21 points. 0x0001FFFF has the low half 0xFFFF, which is
    // -1 as a signed 16-bit number, so no item is read.
    const Case cases[] = {
        {"a market without a record size", push({{0x3000, "XXXXXX", 20, 0, ""}, {0x1101, "600000", 20, 0, mine}}), 10},
        {"an item cut short", cut, 10},
        {"a count beyond the items", push({{0x1101, "600000", 20, 0, mine}}, 3), 21},
        {"a count whose low half is negative", push({{0x1101, "600000", 20, 0, mine}}, 0x0001FFFF), 10},
        {"another security only", push({{0x1101, "600001", 20, 0, mine}}), 10},
        {"a minute beyond the day", push({{0x1101, "600000", 400, 0, mine}}), 10},
        {"no items", push({}, 0), 10},
    };
    for (const Case& c : cases) {
        // Each row gets a window of its own, because a push that is taken would change the
        // starting point of the next row.
        Window w(mkttest::stock(0x1101, "600000", 7230));
        holdMinutes(w, 10);
        feedPush(w, c.answer);
        EXPECT_EQ(w.chart->m_nValueNum, c.valueNum) << c.what;
    }
}

TEST(FenshiPushTest, PushesWaitForAnAnswerAndStopInThePastDay) {
    ChartHome home;
    Window w(mkttest::stock(0x1101, "600000", 7230));
    holdMinutes(w, 10);
    // Overrides the 1 that holdMinutes() leaves. State 0 means that an answer is still due, and a
    // push taken now would add to minutes about to be replaced.
    w.chart->m_nCommState = 0;
    feedPush(w, push({{0x1101, "600000", 12, 0, shareRecord(7400, 99999)}}));
    EXPECT_EQ(w.chart->m_nValueNum, 10) << "a request under way";
    EXPECT_EQ(w.chart->m_nCommState, 0);

    // The state is 1 here, which would let pushes in, so it is the display of a past day alone
    // that keeps this one out.
    Window past(mkttest::stock(0x1101, "600000", 7230), QMBCOrvRectMake(0, 0, 800, 600), 5);
    holdMinutes(past, 10);
    feedPush(past, push({{0x1101, "600000", 12, 0, shareRecord(7400, 99999)}}));
    EXPECT_EQ(past.chart->m_nValueNum, 10) << "a past day is shown";
    // A refused push does not touch the state either; it would be 2 if the push had been taken.
    EXPECT_EQ(past.chart->m_nCommState, 1);
}

TEST(FenshiPushTest, IndexPushesFeedTheLowerPaneModesSeries) {
    ChartHome home;
    struct Case {
        std::int16_t mode;
        std::vector<std::int32_t> QMBCFenshiAnalysis::*series;
        // gap is what a skipped minute has to show and latest what the pushed one has to show,
        // both in the row's series.
        std::int32_t gap, latest;
    };
    const Case cases[] = {
        {3, &QMBCFenshiAnalysis::m_pADLValues, 66, -12},
        {4, &QMBCFenshiAnalysis::m_pDuoKongValues, 66, 30 - 20},
        {5, &QMBCFenshiAnalysis::m_pBuyValues, 66, 50},
        {5, &QMBCFenshiAnalysis::m_pSellValues, 66, 40},
    };
    for (const Case& c : cases) {
        Window w(mkttest::stock(0x1100, "000016", 2980));
        w.chart->m_pPrice->SetStockType(1);
        w.chart->m_pPrice->setM_nLiangBi(c.mode);
        holdMinutes(w, 4);
        (*w.chart.*c.series)[3] = 66;
        const auto total = static_cast<std::uint32_t>(w.chart->m_lTotalVol);
        // Point 3 was just set to 66 and is the last one held. The push for minute 6 leaves 4 and
        // 5 as gaps that repeat it. The record's values all differ (trend 10, ADL -12, buy 50,
        // sell 40), so a value put in the wrong series shows.
        feedPush(w, push({{0x1100, "000016", 6, 0, indexRecord(3010, total + 70, 0, 30, 20, -12, 50, 40)}}));
        ASSERT_EQ(w.chart->m_nValueNum, 7) << c.mode;
        EXPECT_EQ((*w.chart.*c.series)[4], c.gap) << "gap points repeat the mode's series: " << c.mode;
        EXPECT_EQ((*w.chart.*c.series)[6], c.latest) << c.mode;
        EXPECT_EQ(w.chart->m_pChengJiaoValues[6], 70) << c.mode;
        EXPECT_EQ(w.chart->m_pPrice->m_lReference, 2980) << "the index panes were fed";
    }
}

TEST(FenshiPushTest, CompositeIndexPushesCarryTheLeadingLineAndTrend) {
    ChartHome home;
    Window w(mkttest::stock(0x1100, "1A0001", 3000));
    w.chart->m_pPrice->SetStockType(2);
    holdMinutes(w, 4);
    const auto total = static_cast<std::uint32_t>(w.chart->m_lTotalVol);
    // The lead is given in ten-thousandths of the previous close: 35 with a close of 3000 gives
    // 1.0035 * 3000 = 3010.5, kept as 3010. The close is the stock's 3000, not the 2980 in the
    // record.
    feedPush(w, push({{0x1100, "1A0001", 4, 0, indexRecord(3010, total + 70, 35, 30, 20, 0)}}));
    EXPECT_EQ(w.chart->m_pAvePriceValues[4], static_cast<std::int32_t>((1 + 35 / 10000.0) * 3000));
    // The trend, 30 rising less 20 falling, stands in the series that holds the volume ratio for a
    // share.
    EXPECT_EQ(w.chart->m_pLiangBiValues[4], 10);
    // A lead of 0 means that none is given. Taken as a number, it would make the line drop to the
    // previous close of 3000.
    feedPush(w, push({{0x1100, "1A0001", 6, 0, indexRecord(3020, total + 90, 0, 31, 20, 0)}}));
    EXPECT_EQ(w.chart->m_pAvePriceValues[5], w.chart->m_pAvePriceValues[4]) << "gap: the line repeats";
    EXPECT_EQ(w.chart->m_pAvePriceValues[6], w.chart->m_pAvePriceValues[4]) << "lead 0: the point before";
    EXPECT_EQ(w.chart->m_pLiangBiValues[5], 10);
    EXPECT_EQ(w.chart->m_pLiangBiValues[6], 11);
    // The step is measured from the push before: 90 less 70.
    EXPECT_EQ(w.chart->m_pChengJiaoValues[6], 20);
}

TEST(FenshiPushTest, RatioDoesNotJumpWhenPushesTakeOverFromAnswers) {
    ChartHome home;
    StockUserInfo s = mkttest::stock(0x1101, "600000", 7230);
    s.m_l5DayVol = 48000;
    // Three minutes by answer, the fourth by push; then the same four minutes by answer.
    auto answer = [](const Window& w, const std::vector<std::pair<std::int32_t, std::uint32_t>>& minutes) {
        std::string a;
        put16(a, HQ_TREND);
        a.append(2, '\0');
        put32(a, static_cast<std::uint32_t>(w.chart->GetKey()));
        putCode(a, 0x1101, "600000");
        put16(a, static_cast<std::uint16_t>(minutes.size()));
        a.append(18, '\0');
        put32(a, 7230);
        a.append(116, '\0');
        for (const auto& [p, v] : minutes) {
            put32(a, static_cast<std::uint32_t>(p));
            put32(a, v);
        }
        return a;
    };
    Window pushed(s);
    feedPush(pushed, answer(pushed, {{7300, 100}, {7310, 300}, {7320, 600}}));
    // The running volume goes from 600 to 1000, the same fourth minute that the other window gets
    // by answer below. Equal series therefore mean that both ways use one formula.
    feedPush(pushed, push({{0x1101, "600000", 3, 0, shareRecord(7330, 1000)}}));
    Window answered(s);
    feedPush(answered, answer(answered, {{7300, 100}, {7310, 300}, {7320, 600}, {7330, 1000}}));
    ASSERT_EQ(pushed.chart->m_nValueNum, 4);
    EXPECT_EQ(range(pushed.chart->m_pLiangBiValues, 0, 4), range(answered.chart->m_pLiangBiValues, 0, 4));
    EXPECT_EQ(range(pushed.chart->m_pAvePriceValues, 0, 4), range(answered.chart->m_pAvePriceValues, 0, 4));
    // Guards against both ratios being 0, which would make the comparison above empty.
    EXPECT_GT(pushed.chart->m_pLiangBiValues[3], 0);
}

TEST(FenshiPushTest, AddedTicksGoToTheEnd) {
    auto t = [](int time) {
        StockTick tick{};
        tick.m_nTime = static_cast<std::int16_t>(time);
        return tick;
    };
    StockTick list[4] = {t(1), t(2), t(3), t(4)};
    const StockTick two[2] = {t(5), t(6)};
    // Two ticks into a list of four push the two oldest out: 1 2 3 4 becomes 3 4 5 6.
    QMBCFenshiAnalysis::AddedTraceData(list, 4, two, 2);
    EXPECT_EQ((std::vector<int>{list[0].m_nTime, list[1].m_nTime, list[2].m_nTime, list[3].m_nTime}),
              (std::vector<int>{3, 4, 5, 6}));
    const StockTick many[5] = {t(10), t(11), t(12), t(13), t(14)};
    // Five ticks do not fit into four places. The first four, 10 to 13, fill the list and 14 is
    // left out.
    QMBCFenshiAnalysis::AddedTraceData(list, 4, many, 5);
    EXPECT_EQ(list[3].m_nTime, 13) << "the first capacity new ticks replace the list";
    // Neither a null source nor a count of 0 may change the list, which the check of its first
    // tick below confirms.
    QMBCFenshiAnalysis::AddedTraceData(list, 4, nullptr, 1);
    QMBCFenshiAnalysis::AddedTraceData(list, 4, two, 0);
    EXPECT_EQ(list[0].m_nTime, 10);
}

// A trading day pushed minute by minute on the virtual clock, with a gap of
// three unpushed minutes and the next day's opening push.
TEST(FenshiPushTest, ADayOfPushesOnTheVirtualClock) {
    ChartHome home;
    testserver::QuoteFeed feed;
    const testserver::Security& security = *feed.find(0x1101, "600035");
    charttest::TimeSharePage page(feed, security, QMBCOrvRectMake(0, 0, 800, 600));
    ASSERT_TRUE(page.chart);
    // The page already holds the minutes up to the feed's own. State 1 marks them as answered, and
    // pushes are refused without it.
    page.chart->m_nCommState = 1;
    const int first = feed.minute();
    std::vector<int> pushedMinutes;
    platform::Timer clock;
    // The feed is moved first and the push is built from it afterwards, so the item carries the
    // new minute. The jump past the gap takes one firing, as an ordinary step does.
    clock.start(60, true, [&] {
        if (feed.minute() == 150)
            feed.setMinute(154);  // 151 to 153 are never pushed
        else if (feed.minute() == testserver::QuoteFeed::kMinutes - 1)
            feed.newDay();
        else
            feed.step();
        pushedMinutes.push_back(feed.minute());
        const std::string answer = feed.pushAnswer({&security});
        page.chart->OnUpdateData(answer.data(), static_cast<std::int32_t>(answer.size()));
    });
    auto& loop = testsupport::virtualClock();
    // The number of firings up to the close. The jump from 150 to 154 covers four minutes in one
    // firing and so saves three. From minute 120 it is 240 - 120 - 3 = 117: 30 up to minute 150,
    // one for the jump and 86 more to 240. The feed has to start no later than minute 150.
    const int toClose = testserver::QuoteFeed::kMinutes - 1 - first - 3;
    // A single advance runs all these firings in turn. The chart is fed inside the callback, so
    // nothing has to be waited for afterwards.
    loop.advance(60.0 * toClose);
    ASSERT_EQ(feed.minute(), testserver::QuoteFeed::kMinutes - 1);
    ASSERT_EQ(page.chart->m_nValueNum, 241);
    EXPECT_EQ(page.chart->m_nCommState, 2);
    for (int m = 0; m <= 240; ++m) {
        const bool gap = m >= 151 && m <= 153;
        EXPECT_EQ(page.chart->m_pPriceValues[static_cast<std::size_t>(m)], feed.priceAt(security, gap ? 150 : m)) << m;
        // Gap minutes have no volume. Minute 154 is measured from 150, the last one pushed before
        // it, and so holds the volume of four minutes.
        const std::int32_t volume = gap ? 0
                                        : static_cast<std::int32_t>(feed.volumeAt(security, m) -
                                                                    (m > 0 ? feed.volumeAt(security, m == 154 ? 150 : m - 1) : 0));
        EXPECT_EQ(page.chart->m_pChengJiaoValues[static_cast<std::size_t>(m)], volume) << m;
    }
    EXPECT_EQ(page.chart->m_lTotalVol, static_cast<double>(feed.volumeAt(security, 240)));

    const QImage day = page.render(800, 600);
    testsupport::saveScreenshot(day, "fenshi_day_of_pushes.png");
    // The picture of the day: the price line runs to the close, and the
    // volume of the unpushed minutes stands as the tallest bar, at minute 154.
    const charttest::DayPicture drawn = charttest::readDayPicture(day);
    EXPECT_TRUE(drawn.lineReachesTheEnd);
    // 154 / 240 is about 0.642, and 0.01 of the width is 2.4 minutes. The gap makes this bar the
    // tallest, so its place shows where the missed volume was drawn.
    EXPECT_NEAR(drawn.tallestShare(), 154.0 / 240, 0.01) << "bars " << drawn.firstBar << ".." << drawn.lastBar
                                                         << ", tallest " << drawn.tallestBar;

    // One more firing finds the feed at its last minute and opens the next day. The push carries
    // minute 0 on the minute, and the chart holds a full day, so it starts again with one point.
    loop.advance(60);
    EXPECT_EQ(feed.day(), 1);
    ASSERT_EQ(page.chart->m_nValueNum, 1) << "the next day opens";
    EXPECT_EQ(page.chart->m_pPriceValues[0], feed.priceAt(security, 0));
    EXPECT_EQ(page.chart->m_pChengJiaoValues[0], static_cast<std::int32_t>(feed.volumeAt(security, 0)));
    EXPECT_EQ(page.chart->m_pPriceValues[1], 0) << "yesterday is gone";
}

// Hostile or extreme pushed values: every result saturates into the signed
// 32-bit range below the no-value mark instead of overflowing.
TEST(FenshiPushTest, ExtremeValuesSaturateInsteadOfOverflowing) {
    ChartHome home;
    // The no-value mark has a meaning of its own, so a saturated value has to stop one below it or
    // it would read as no value at all.
    constexpr std::int32_t kHighest = kNoValue - 1;
    struct Case {
        const char* what;
        std::function<std::int32_t()> value;
        std::int32_t expected;
    };
    const Case cases[] = {
        {"stock volume step beyond the range",
         [] {
             Window w(mkttest::stock(0x1101, "600000", 7230));
             holdMinutes(w, 10);
             // With the held total at 0 the step is the whole 4294967295 of the record, about
             // twice what a signed 32-bit number can hold. The index row below does the same by
             // its own path.
             w.chart->m_lTotalVol = 0;
             feedPush(w, push({{0x1101, "600000", 9, 30, shareRecord(7300, 0xFFFFFFFFu)}}));
             return w.chart->m_pChengJiaoValues[9];
         },
         kHighest},
        {"index volume step beyond the range",
         [] {
             Window w(mkttest::stock(0x1100, "000001", 2980));
             w.chart->m_pPrice->SetStockType(1);
             holdMinutes(w, 10);
             w.chart->m_lTotalVol = 0;
             feedPush(w, push({{0x1100, "000001", 9, 30, indexRecord(3000, 0xFFFFFFFFu, 0, 0, 0, 0)}}));
             return w.chart->m_pChengJiaoValues[9];
         },
         kHighest},
        {"leading-index line beyond the range",
         [] {
             // The close is chosen for the product: a lead of 30000 ten-thousandths makes the
             // factor 4, and 4 * 2000000000 is 8000000000, far beyond 32 bits.
             Window w(mkttest::stock(0x1100, "1A0001", 2000000000));
             w.chart->m_pPrice->SetStockType(2);
             holdMinutes(w, 10);
             feedPush(w, push({{0x1100, "1A0001", 9, 30, indexRecord(3000, 10, 30000, 0, 0, 0)}}));
             return w.chart->m_pAvePriceValues[9];
         },
         kHighest},
        {"futures open interest of a huge float",
         [] {
             Window w(mkttest::stock(0x4301, "CU2601", 7230));
             holdMinutes(w, 10);
             // 2147483647 is the top of the signed range, so it cannot lie below the no-value mark
             // and has to be brought down.
             feedPush(w, push({{0x4301, "CU2601", 9, 30, futuresRecord(7300, 10, 2147483647, 7230)}}));
             return w.chart->m_pChiCangValues[9];
         },
         kHighest},
    };
    // Each row makes its own window inside value(), so a saturated total from one row cannot reach
    // the next.
    for (const Case& c : cases) EXPECT_EQ(c.value(), c.expected) << c.what;
}
