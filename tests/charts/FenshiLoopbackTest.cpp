// End to end over loopback: time-share pages of the test server's market send
// their composite requests, take the answers of every kind (day minutes in
// each of their forms, index minutes by lower-pane mode, past days, futures
// open interest, finance fields, ticks) and then a trading day of pushes
// driven on the virtual clock, with a gap and the next day's opening.
#include "ChartTestSupport.h"
#include "PanelTestSupport.h"
#include "charts/QMBCPriceAVG.h"
#include "charts/QMBCTraceBox.h"
#include "comm/QuoteLoopback.h"
#include "core/QMBStringFunctions.h"
#include "core/QuoteHeader.h"
#include "platform/NotificationCenter.h"
#include "platform/RunLoop.h"
#include "testserver/QuoteFeed.h"
#include "testserver/TestServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <any>
#include <cmath>

using testserver::Channel;
using testserver::QuoteFeed;
using testserver::QuoteFeedScript;
using testsupport::processEventsUntil;

namespace {

// A quote message window on the time-share page of a security, on the
// connection manager, with its chart.
struct Page {
    // Order matters here: the connection manager and the display mode are set before Create(), and
    // the chart exists to be looked up after it. The display values used below are 0 for the chart
    // alone, 1 and 2 for the panel beside it, and 5 for a past day.
    Page(const testserver::Security& security, std::int16_t display, std::int16_t lowerMode, std::int32_t fiveDay)
        : stock(charttest::stockOf(security, fiveDay)) {
        window.SetCommDataManager(g_pComm.get());
        window.m_ShowNowAndTrace = display;
        window.Create(QMBCOrvRectMake(0, 0, 1024, 700), MENU_HQ_TREND, &stock, nullptr, 0, 1);
        window.SetView(&view);
        // The cast gives null when the window's object is not a time-share chart, so the tests
        // assert on chart before using it.
        chart = dynamic_cast<QMBCFenshiAnalysis*>(window.GetFenShiObj()->GetFenshiObj());
        // Mode 0 leaves the chart's lower pane as Create() made it. Another mode is set before
        // SetSize() and before a request goes out, so that the answer is taken in that mode.
        if (chart && lowerMode != 0) {
            chart->m_pPrice->setM_nLiangBi(lowerMode);
            chart->SetSize();
        }
    }
    QImage render() { return charttest::renderWindow(window, 1024, 700); }
    QMBCBase* panel() { return window.m_pNowAndTrace.get(); }
    // The window is given the addresses of the stock and the view. Members are destroyed in
    // reverse order, so both have to stay declared above the window to outlive it.
    StockUserInfo stock;
    mkttest::PlainView view;
    QMBCMsgWnd window;
    QMBCFenshiAnalysis* chart = nullptr;
};

class FenshiLoopbackTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp() keeps the test body from running, so no test goes on without
        // a login.
        ASSERT_TRUE(quotes.connect()) << "the login is answered";
    }

    // The pair of type and code has to be listed in the test market, because the returned
    // reference is taken straight from the pointer found.
    const testserver::Security& security(std::uint16_t type, const char* code) const {
        const testserver::Security* s = quotes.market.find(type, code);
        EXPECT_TRUE(s) << code;
        return *s;
    }
    // The page's request goes out; true once its composite answer has been
    // handled (the finance fields that lead it have arrived).
    bool request(Page& page) {
        // Cleared first, so that a second request on the same page waits for its own answer and is
        // not satisfied by the field the first one left. This relies on the security having a
        // field that is not 0.
        page.window.m_fCaiWuPerIncome = 0;
        page.window.RequestData(&page.stock);
        testsupport::virtualClock().advance(0.06);
        return processEventsUntil([&] { return page.window.m_fCaiWuPerIncome != 0; });
    }
    // Builds the expected prices of minutes 0 to to - 1. The day counts from the market's first
    // day: 0 is that day and -3 is three days before it.
    std::vector<std::int32_t> prices(const testserver::Security& s, int day, int to) const {
        std::vector<std::int32_t> out;
        for (int m = 0; m < to; ++m) out.push_back(quotes.market.priceOn(s, day, m));
        return out;
    }
    // Copies the leading n points, since a series has room for the whole day and the points past
    // m_nValueNum are not part of the answer. n must not exceed the series' size.
    static std::vector<std::int32_t> first(const QMBCFenshiAnalysis::Series& s, int n) { return {s.begin(), s.begin() + n}; }

    charttest::ChartHome home;
    mgrtest::QuoteLoopback quotes;
};

}  // namespace

TEST_F(FenshiLoopbackTest, StockPagesTakeTheirAnswersThenADayOfPushes) {
    const testserver::Security& s = security(0x1101, "600035");
    // The chart alone, and the chart beside the quote panel with tick rows;
    // five days' volume in lots, so that the ratio comes in hundredths.
    Page chart(s, 0, 1, 10'800);
    Page ticks(s, 1, 0, 10'800);
    ASSERT_TRUE(chart.chart && ticks.chart);
    // Minutes count from 0, so a market standing at minute 150 has 151 points.
    const int n = quotes.market.minute() + 1;
    for (Page* page : {&chart, &ticks}) {
        ASSERT_TRUE(request(*page));
        ASSERT_EQ(page->chart->m_nValueNum, n);
        // The state is 1 once an answer has been taken and 2 once a push has been taken, so this
        // also shows that no push has come in yet.
        EXPECT_EQ(page->chart->m_nCommState, 1);
        EXPECT_EQ(first(page->chart->m_pPriceValues, n), prices(s, 0, n));
        // volumeAt() is the running volume of the day, so its value at the last minute is already
        // the total and needs no summing.
        EXPECT_EQ(page->chart->m_lTotalVol, static_cast<double>(quotes.market.volumeAt(s, n - 1)));
        EXPECT_EQ(page->window.m_fCaiWuPerIncome, quotes.market.financeField(s, 34));
        EXPECT_EQ(page->window.m_fCaiWuLiuTong, quotes.market.financeField(s, 8));
    }
    // The page holds 15 tick rows with the newest last, so row 14 is the one to compare. A tick's
    // time is its minute index.
    EXPECT_EQ(ticks.window.m_ptraData[14].m_nTime, n - 1) << "the newest page of ticks";
    EXPECT_EQ(ticks.window.m_ptraData[14].m_lCurrent, quotes.market.volumeAt(s, n - 1));
    // Two pages asked for the same security on one connection, yet the code is listed once.
    ASSERT_EQ(quotes.market.pushCodes(quotes.connection).size(), 1u) << "the composite registered the security for pushes";

    // The day goes on by pushes, one a minute on the virtual clock: minutes
    // 151 to 153 are never pushed, and after the close the next day opens.
    platform::Timer clock;
    // Each firing moves the market and then pushes. pushUpdates() steps the market by one minute
    // itself, while pushCurrent() sends it as it stands, which suits the two branches that have
    // already moved it. The jump from 150 to 154 makes the gap, and the last minute leads into the
    // next day.
    clock.start(60, true, [&] {
        if (quotes.market.minute() == 150) {
            quotes.market.setMinute(154);
            quotes.script.pushCurrent();
        } else if (quotes.market.minute() == QuoteFeed::kMinutes - 1) {
            quotes.market.newDay();
            quotes.script.pushCurrent();
        } else {
            quotes.script.pushUpdates();
        }
    });
    // One round is one firing of the timer. The loop ends with the market at minute 240, before
    // the firing that would open the next day.
    while (quotes.market.minute() < QuoteFeed::kMinutes - 1) {
        testsupport::virtualClock().advance(60);
        // Read after the clock has moved, because the timer's callback has changed the minute by
        // then. Across the gap the expected count goes from 151 straight to 155.
        const int expected = quotes.market.minute() + 1;
        ASSERT_TRUE(processEventsUntil([&] {
            // Both pages are waited for, since they take the same push one after the other and the
            // checks below read both.
            return chart.chart->m_nValueNum == expected && ticks.chart->m_nValueNum == expected;
        })) << quotes.market.minute();
    }
    for (Page* page : {&chart, &ticks}) {
        EXPECT_EQ(page->chart->m_nCommState, 2);
        for (int m = 0; m < QuoteFeed::kMinutes; ++m) {
            // The minutes 151 to 153 have no price of their own, so the chart repeats the last one
            // it was given, that of minute 150.
            const bool gap = m >= 151 && m <= 153;
            EXPECT_EQ(page->chart->m_pPriceValues[static_cast<std::size_t>(m)], quotes.market.priceAt(s, gap ? 150 : m)) << m;
        }
        EXPECT_EQ(page->chart->m_pChengJiaoValues[154],
                  static_cast<std::int32_t>(quotes.market.volumeAt(s, 154) - quotes.market.volumeAt(s, 150)))
            << "the volume of the unpushed minutes lands on the first pushed one";
        EXPECT_EQ(page->chart->m_lTotalVol, static_cast<double>(quotes.market.volumeAt(s, 240)));
        // The ratio held for the last minute has to be what the chart's own formula gives for the
        // whole day's volume at that minute.
        EXPECT_EQ(page->chart->m_pLiangBiValues[240], page->chart->VolumeRatio(quotes.market.volumeAt(s, 240), 240));
        // Without this the comparison above could hold with 0 on both sides.
        EXPECT_GT(page->chart->m_pLiangBiValues[240], 0);
    }
    // Pushed ticks are appended at the end of the list, so the newest stands at the count less
    // one.
    const StockTick& newest = ticks.window.m_ptraData[ticks.chart->m_uTraceCount - 1];
    EXPECT_EQ(newest.m_nTime, 240);
    EXPECT_EQ(newest.m_lCurrent, quotes.market.volumeAt(s, 240)) << "pushed ticks carry the day's volume";
    EXPECT_EQ(newest.m_lNewPrice, quotes.market.priceAt(s, 240));
    EXPECT_EQ(chart.window.m_ptraData[14].m_nTime, 0) << "no ticks where none are shown";

    // Drawn before the clock moves on, because the next day's opening push clears the points of
    // this one.
    const QImage day = chart.render();
    testsupport::saveScreenshot(day, "fenshi_loopback_day.png");
    const charttest::DayPicture drawn = charttest::readDayPicture(day);
    EXPECT_TRUE(drawn.lineReachesTheEnd) << "the price line runs to the close";
    // 154 / 240 is about 0.642 of the width. The tolerance of 0.01 is 2.4 minutes, which leaves
    // room for pixel rounding but not for a bar at minute 150.
    EXPECT_NEAR(drawn.tallestShare(), 154.0 / 240, 0.01) << "the unpushed minutes' volume stands at minute 154; bars "
                                                         << drawn.firstBar << ".." << drawn.lastBar << ", tallest "
                                                         << drawn.tallestBar;

    // The timer fires once more with the market at its last minute, so the callback takes the
    // newDay() branch and the push carries minute 0.
    testsupport::virtualClock().advance(60);
    ASSERT_TRUE(processEventsUntil([&] { return chart.chart->m_nValueNum == 1; })) << "the next day opens";
    EXPECT_EQ(quotes.market.day(), 1);
    EXPECT_EQ(chart.chart->m_pPriceValues[0], quotes.market.priceAt(s, 0));
    // The total starts again from the opening minute's volume and is not added to yesterday's.
    EXPECT_EQ(chart.chart->m_lTotalVol, static_cast<double>(quotes.market.volumeAt(s, 0)));
}

// The lower-pane mode decides which series the index minutes fill. Each row names the code, the
// mode, the series to look at and the market's value for a minute of it, so one loop can check
// them all.
TEST_F(FenshiLoopbackTest, IndexPagesTakeTheirMinutesAndPushesByLowerPaneMode) {
    struct Case {
        const char* code;
        std::int16_t mode;
        // A pointer to a member of the chart, applied to the row's own page in the loop with .* to
        // reach the series.
        std::vector<std::int32_t> QMBCFenshiAnalysis::*series;
        std::function<std::int32_t(const QuoteFeed&, const testserver::Security&, int)> expected;
    };
    // The trend is the difference of two counts: 30 rising and 20 falling give 10. Two rows share
    // it, though they look for it in different series.
    const auto trend = [](const QuoteFeed&, const testserver::Security&, int m) {
        return QuoteFeed::riseTrend(m) - QuoteFeed::fallTrend(m);
    };
    const Case cases[] = {
        {"1A0001", 0, &QMBCFenshiAnalysis::m_pLiangBiValues, trend},
        {"1A0002", 3, &QMBCFenshiAnalysis::m_pADLValues,
         [](const QuoteFeed&, const testserver::Security&, int m) { return QuoteFeed::indexAdl(m); }},
        {"1A0002", 4, &QMBCFenshiAnalysis::m_pDuoKongValues, trend},
        {"1A0002", 5, &QMBCFenshiAnalysis::m_pBuyValues,
         [](const QuoteFeed& f, const testserver::Security& s, int m) {
             // The buy volume is worked out from the running volume of the day, not from the
             // volume of the single minute.
             return static_cast<std::int32_t>(QuoteFeed::buyVolume(f.volumeAt(s, m)));
         }},
        {"1A0002", 0, &QMBCFenshiAnalysis::m_pChengJiaoValues,
         [](const QuoteFeed& f, const testserver::Security& s, int m) {
             // The volume of one minute is the step between two running totals. Minute 0 has
             // nothing before it, so its volume is the total itself.
             return static_cast<std::int32_t>(f.volumeAt(s, m) - (m > 0 ? f.volumeAt(s, m - 1) : 0));
         }},
    };
    for (const Case& c : cases) {
        const testserver::Security& s = security(0x1100, c.code);
        Page page(s, 0, c.mode, 0);
        ASSERT_TRUE(page.chart) << c.code;
        ASSERT_TRUE(request(page)) << c.code << " mode " << c.mode;
        const int n = quotes.market.minute() + 1;
        ASSERT_EQ(page.chart->m_nValueNum, n) << c.code << " mode " << c.mode;
        EXPECT_EQ(page.chart->m_nCommState, 1);
        EXPECT_EQ(first(page.chart->m_pPriceValues, n), prices(s, 0, n)) << c.code << " mode " << c.mode;
        // The prices are compared over all minutes above. For the mode's own series the first, the
        // middle and the last minute stand for the rest.
        for (int m : {0, n / 2, n - 1})
            EXPECT_EQ((*page.chart.*c.series)[static_cast<std::size_t>(m)], c.expected(quotes.market, s, m))
                << c.code << " mode " << c.mode << " minute " << m;

        // Two minutes on by push: the skipped minute repeats, the pushed one is the market's.
        quotes.market.step();
        // pushUpdates() steps the market again before it sends, so together with the step above
        // the pushed minute is two past the answer's last one.
        quotes.script.pushUpdates();
        const int pushed = quotes.market.minute();
        ASSERT_TRUE(processEventsUntil([&] { return page.chart->m_nValueNum == pushed + 1; })) << c.code;
        EXPECT_EQ(page.chart->m_pPriceValues[static_cast<std::size_t>(pushed)], quotes.market.priceAt(s, pushed));
        // The skipped minute repeats the price of the minute before it, which is the last one of
        // the answer.
        EXPECT_EQ(page.chart->m_pPriceValues[static_cast<std::size_t>(pushed - 1)], quotes.market.priceAt(s, pushed - 2));
        // The volume row (1A0002 in mode 0) is left out: its pushed point holds the volume of two
        // minutes, the skipped one included, while expected() gives the volume of one.
        if (c.mode != 0 || std::string(c.code) == "1A0001") {
            EXPECT_EQ((*page.chart.*c.series)[static_cast<std::size_t>(pushed)], c.expected(quotes.market, s, pushed))
                << c.code << " mode " << c.mode << ": the push continues the answer's curve";
        }
        // The next row takes its count and its expected values from the market's minute, so the
        // market goes back to where the first row found it.
        quotes.market.setMinute(QuoteFeed::kStartMinute);
    }
}

TEST_F(FenshiLoopbackTest, PastDayPageTakesThatDayAndAnnouncesIt) {
    struct Case {
        std::uint16_t type;
        const char* code;
        std::uint16_t request;
    };
    for (const Case& c : {Case{0x1101, "600035", HQ_HIS_TREND}, Case{0x1100, "1A0002", HQ_HIS_TREND_INDEX}}) {
        const testserver::Security& s = security(c.type, c.code);
        Page page(s, 5, 0, 0);
        ASSERT_TRUE(page.chart);
        // The date has to be set before the request goes out, as it selects the day that is asked
        // for.
        page.window.SetHisActiveDate(20261211);
        std::vector<std::string> notices;
        // The observer is in place before the request, so that the notice cannot be missed. The
        // address of notices serves as the key for removing it.
        platform::notificationCenter().addObserver(&notices, "HQHisTrendPage", [&](const platform::Notification& n) {
            notices.push_back(std::any_cast<std::string>(n.object));
        });
        page.window.RequestData(&page.stock);
        testsupport::virtualClock().advance(0.06);
        // The notice marks the arrival here, in place of the finance field that request() waits
        // for.
        const bool arrived = processEventsUntil([&] { return !notices.empty(); });
        // Removed before the assertion that may leave the test, since the callback writes to a
        // vector that is gone after this round.
        platform::notificationCenter().removeObserver(&notices);
        ASSERT_TRUE(arrived) << c.code;
        // Exactly one notice is expected, with the date as text.
        EXPECT_EQ(notices, std::vector<std::string>{"20261211"});
        EXPECT_EQ(mkttest::u16At(quotes.server.quoteFrames().back().payload, 0), HQ_COMPOSITE);
        // A past day is complete, so all its minutes arrive however far the market's own day has
        // come.
        ASSERT_EQ(page.chart->m_nValueNum, QuoteFeed::kMinutes) << c.code;
        EXPECT_EQ(first(page.chart->m_pPriceValues, QuoteFeed::kMinutes), prices(s, -3, QuoteFeed::kMinutes))
            << "three days before the market's day: " << c.code;

        quotes.script.pushUpdates();
        // Nothing should change here, so there is no condition to wait for. settle() lets the push
        // be handled first; otherwise the checks below would hold merely because it had not
        // arrived.
        ASSERT_TRUE(testsupport::settle());
        EXPECT_NE(page.chart->m_nCommState, 2) << "pushes stay away from a past day";
        EXPECT_EQ(page.chart->m_nValueNum, QuoteFeed::kMinutes);
    }
}

TEST_F(FenshiLoopbackTest, FuturesPageTakesOpenInterestByAnswerAndPush) {
    const testserver::Security& s = security(0x4101, "IF2612");
    Page page(s, 0, 0, 0);
    ASSERT_TRUE(page.chart);
    ASSERT_TRUE(request(page));
    const int n = quotes.market.minute() + 1;
    ASSERT_EQ(page.chart->m_nValueNum, n);
    // The first and the last minute show that the open interest is read at the right place in the
    // records from end to end.
    for (int m : {0, n - 1})
        EXPECT_EQ(page.chart->m_pChiCangValues[static_cast<std::size_t>(m)], static_cast<std::int32_t>(QuoteFeed::openInterest(m)));
    EXPECT_EQ(page.chart->m_stockInfo.m_lPrevClose, s.prevClose) << "the previous settlement";
    quotes.script.pushUpdates();
    // The answer gave the points 0 to n - 1. The push steps the market to minute n, which makes n
    // + 1 points.
    ASSERT_TRUE(processEventsUntil([&] { return page.chart->m_nValueNum == n + 1; }));
    EXPECT_EQ(page.chart->m_pChiCangValues[static_cast<std::size_t>(n)], static_cast<std::int32_t>(QuoteFeed::openInterest(n)));
}

TEST_F(FenshiLoopbackTest, EveryFormOfTheDayAnswerFillsTheSameChart) {
    const testserver::Security& s = security(0x1101, "600035");
    struct Case {
        std::uint16_t answer;
        // Tells which figures are checked for the form: 0x030C is not checked for prices, nor
        // 0x030B for the day's volume.
        bool prices, volumes;
    };
    for (const Case& c : {Case{0x030A, true, true}, Case{0x030C, false, true}, Case{0x030B, true, false}}) {
        Page page(s, 1, 0, 0);
        ASSERT_TRUE(page.chart);
        // The forms are chosen before the request, since the server builds its answer when it is
        // asked.
        quotes.market.trendAnswerType = c.answer;
        quotes.market.ticksAnswerType = 0x0603;
        ASSERT_TRUE(request(page)) << std::hex << c.answer;
        const int n = quotes.market.minute() + 1;
        // request() returns on the finance fields that lead the composite, so the minutes get a
        // wait of their own.
        ASSERT_TRUE(processEventsUntil([&] { return page.chart->m_nValueNum == n; })) << std::hex << c.answer;
        if (c.prices) {
            EXPECT_EQ(first(page.chart->m_pPriceValues, n), prices(s, 0, n)) << std::hex << c.answer;
        }
        if (c.volumes) {
            EXPECT_EQ(page.chart->m_lTotalVol, static_cast<double>(quotes.market.volumeAt(s, n - 1))) << std::hex << c.answer;
        }
        // Flags stand at the minute of the trading day, counted from 09:30: 10:01 is 31 and 11:02
        // is 92. News from before the opening goes to minute 0, and news of the lunch break to
        // minute 120, the end of the morning.
        if (c.answer == 0x030C) {
            EXPECT_EQ(page.chart->m_pRealInfoFlag[0], 1) << "news of 09:00";
            EXPECT_EQ(page.chart->m_pRealInfoFlag[31], 1) << "news of 10:01";
            EXPECT_EQ(page.chart->m_pRealInfoFlag[92], 1) << "news of 11:02";
            EXPECT_EQ(page.chart->m_pRealInfoFlag[120], 1) << "news of the lunch break";
        }
        EXPECT_EQ(page.window.m_ptraData[14].m_nTime, n - 1) << "ticks answered as 0x0603";
    }
}

// Before a security's first trade of the day its minutes hold the previous
// close only so that a line can be drawn: the cursor box over the chart
// shows no figure for them, as the quote panel shows none without a last
// price, and the panel's amount of nothing traded is 0. A suspended share
// (000058) has no trade all day.
TEST_F(FenshiLoopbackTest, NoFigureStandsForASecurityThatHasNotTraded) {
    // Takes the text drawn right after the label, so it depends on the box drawing each label
    // directly before its value. A missing label gives "(none)", which equals neither a dash nor a
    // figure.
    const auto valueAfter = [](const std::vector<std::string>& texts, const std::string& label) {
        const auto at = std::find(texts.begin(), texts.end(), label);
        return at != texts.end() && at + 1 != texts.end() ? *(at + 1) : std::string("(none)");
    };
    // Prices are held in thousandths and this market shows two decimals: 7230 reads "7.23".
    const auto hundredths = [](std::int32_t thousandths) { return QMBFormatText("%.2f", thousandths / 1000.0); };
    struct Case {
        const char* code;
        bool traded;
    };
    for (const Case& c : {Case{"000058", false}, Case{"000031", true}}) {
        SCOPED_TRACE(c.code);
        const testserver::Security& s = security(0x1201, c.code);
        Page chart(s, 0, 0, 10'800);  // the cursor box over the chart
        Page panel(s, 2, 0, 10'800);  // the quote panel beside the chart
        ASSERT_TRUE(chart.chart && chart.window.GetTraceBox() && panel.window.m_pNowAndTrace);
        ASSERT_TRUE(request(chart));
        ASSERT_TRUE(request(panel));
        const int n = quotes.market.minute() + 1;
        // The suspended share has as many points as the traded one, so the count of points cannot
        // tell whether anything was traded.
        ASSERT_EQ(chart.chart->m_nValueNum, n);
        EXPECT_EQ(chart.chart->m_pPriceValues[static_cast<std::size_t>(n - 1)], c.traded ? quotes.market.priceAt(s, n - 1) : s.prevClose)
            << "the line stands at the previous close until the first trade";

        charttest::RecordingCDC box;
        chart.window.GetTraceBox()->Draw(&box);
        const std::vector<std::string> shown = paneltest::texts(box);
        const std::int32_t last = quotes.market.priceAt(s, n - 1);
        // The figures the box has to show for a traded share. With a previous close of 7230 and a
        // last price of 7200 they are "7.20", "-0.03" and "-0.41%". The change has a blank in
        // place of the minus sign, while the percentage has nothing there.
        const struct {
            const char* label;
            std::string traded;
        } items[] = {
            {"价", hundredths(last)},
            {"涨", (last < s.prevClose ? "-" : " ") + hundredths(std::abs(last - s.prevClose))},  // a blank for a rise
            {"幅", QMBFormatText("%s%.2f%%", last < s.prevClose ? "-" : "",
                                 std::abs(last - s.prevClose) * 100.0 / s.prevClose)},
        };
        // The untraded share has to show the dash for price, change and percentage alike, not a
        // change of 0.00 from the previous close.
        for (const auto& item : items)
            EXPECT_EQ(valueAfter(shown, item.label), c.traded ? item.traded : "\u2014") << item.label << "\n" << box.all();
        if (c.traded)
            EXPECT_NE(valueAfter(shown, "均"), "\u2014") << box.all();
        else
            EXPECT_EQ(valueAfter(shown, "均"), "\u2014") << box.all();

        charttest::RecordingCDC figures;
        panel.panel()->Draw(&figures);
        // The amount has no label to search by here, so it is found by the colour its text is
        // drawn in.
        const std::string amountColour = charttest::RecordingCDC::hex(static_cast<std::uint32_t>(g_pDefStyle->m_clJinE));
        // Starts as false, so a panel that draws no text in that colour fails. If several texts
        // have it, the last one decides.
        bool amount = false;
        for (const std::string& line : figures.with("text "))
            if (line.find(amountColour) != std::string::npos)
                amount = c.traded ? line.find("\"0\"") == std::string::npos && line.find("\u2014") == std::string::npos
                                  : line.find("\"0\"") != std::string::npos;
        EXPECT_TRUE(amount) << "the amount: " << (c.traded ? "a figure" : "0") << "\n" << figures.all();
    }
}

// The average price is one figure in two places: the cursor box over the
// chart (from the minutes) and the quote panel (amount over volume). Both
// round it to the nearest unit of the price, so a Hong Kong share, shown to
// the thousandth, reads the same in both.
TEST_F(FenshiLoopbackTest, TheAveragePriceReadsTheSameOverTheChartAndOnThePanel) {
    const auto valueAfter = [](const std::vector<std::string>& texts, const std::string& label) {
        const auto at = std::find(texts.begin(), texts.end(), label);
        return at != texts.end() && at + 1 != texts.end() ? *(at + 1) : std::string("(none)");
    };
    // The panel draws its captions first: a value is the nearest text right of its caption on its line.
    const auto besideCaption = [](const charttest::RecordingCDC& dc, const std::string& caption) {
        // The caption's own position is the starting point. A caption is matched to its value by
        // place, as the order of drawing does not pair them.
        const QMBCOrvPoint at = paneltest::pointOf(paneltest::lineOf(dc, caption));
        std::string nearest = "(none)";
        int best = 1 << 30;
        for (const std::string& line : dc.with("text ")) {
            const QMBCOrvPoint p = paneltest::pointOf(line);
            const auto a = line.find('"'), b = line.rfind('"');
            // Same line, to the right, and closer than the best so far. The last condition passes
            // over empty texts, whose two quotes stand side by side.
            if (p.y == at.y && p.x > at.x && p.x - at.x < best && b > a + 1) {
                best = p.x - at.x;
                nearest = line.substr(a + 1, b - a - 1);
            }
        }
        return nearest;
    };
    int minutesOff = 0;
    for (const char* code : {"01001", "01002", "01003", "01004"}) {
        const testserver::Security& s = security(0x2101, code);
        for (int minute : {QuoteFeed::kStartMinute, 100, 157, 200}) {
            SCOPED_TRACE(testing::Message() << code << " minute " << minute);
            // Set before the pages ask, so that both answers run up to this minute and the two
            // averages cover the same trades.
            quotes.market.setMinute(minute);
            Page chart(s, 0, 0, 10'800);
            Page panel(s, 2, 0, 10'800);
            ASSERT_TRUE(chart.chart && chart.window.GetTraceBox() && panel.window.m_pNowAndTrace);
            ASSERT_TRUE(request(chart));
            ASSERT_TRUE(request(panel));
            ASSERT_EQ(chart.chart->m_nValueNum, minute + 1);
            // Thousandths of the price, so that a half is plain to see.
            const double exact = [&] {
                // Each minute's price is weighted by that minute's own volume. With 100 at 7230
                // and 300 at 7250 the average is 2898000 / 400 = 7245. The steps add up to the
                // running volume at the last minute, which is therefore the divisor.
                double amount = 0;
                for (int m = 0; m <= minute; ++m)
                    amount += static_cast<double>(quotes.market.priceAt(s, m)) *
                              (quotes.market.volumeAt(s, m) - (m > 0 ? quotes.market.volumeAt(s, m - 1) : 0));
                return amount / quotes.market.volumeAt(s, minute);
            }();
            charttest::RecordingCDC box, figures;
            chart.window.GetTraceBox()->Draw(&box);
            panel.panel()->Draw(&figures);
            const std::string overChart = valueAfter(paneltest::texts(box), "均");
            const std::string onPanel = besideCaption(figures, "均价 ");
            // Adding 0.5 before floor() rounds to the nearest thousandth: 7250.6 becomes 7251 and
            // reads "7.251", where cutting off would give "7.250".
            EXPECT_EQ(overChart, QMBFormatText("%.3f", std::floor(exact + 0.5) / 1000.0)) << box.all();
            EXPECT_EQ(onPanel, overChart) << figures.all();
            // Counts the cases in which rounding and cutting off give different figures.
            minutesOff += std::floor(exact + 0.5) != std::floor(exact);
        }
    }
    // If no average had a fraction of a half or more, a chart that cut the fraction off would pass
    // as well.
    EXPECT_GT(minutesOff, 0) << "some averages round up, so that the rule shows";
    quotes.market.setMinute(QuoteFeed::kStartMinute);
}

TEST_F(FenshiLoopbackTest, CutOrGarbledAnswersInsideTheCompositeAreDroppedAndAskedForAgain) {
    const testserver::Security& s = security(0x1101, "600035");
    struct Case {
        const char* what;
        std::uint16_t type;
        QuoteFeedScript::Fault fault;
        std::size_t bytes;
    };
    const Case cases[] = {
        {"minutes cut inside the records", HQ_TREND, QuoteFeedScript::Fault::Cut, 400},
        {"minutes cut inside the record", HQ_TREND, QuoteFeedScript::Fault::Cut, 100},
        {"minutes with a garbled count", HQ_TREND, QuoteFeedScript::Fault::Garble, 0},
        {"ticks with a garbled count", HQ_TICKS, QuoteFeedScript::Fault::Garble, 0},
    };
    // Counts the composite requests the server has received so far. The test compares counts from
    // before and after, since earlier rows have left theirs in the list.
    const auto composites = [&] {
        const auto& frames = quotes.server.quoteFrames();
        return std::count_if(frames.begin(), frames.end(), [](const auto& f) { return f.type() == HQ_COMPOSITE; });
    };
    for (const Case& c : cases) {
        Page page(s, 1, 0, 0);
        ASSERT_TRUE(page.chart);
        // The fault strikes one answer of the given type. It has to be set before the request
        // whose answer it is meant for.
        quotes.script.setFault(c.type, c.fault, c.bytes);
        const auto asked = composites();
        ASSERT_TRUE(request(page)) << c.what;
        const int n = quotes.market.minute() + 1;
        // Two composites for one request() mean that the chart sent the second by itself.
        // Unreadable ticks are treated differently: they leave the tick rows empty until the page
        // asks again.
        if (c.type == HQ_TREND) {
            // The chart asks once more for minutes it cannot read.
            EXPECT_EQ(composites() - asked, 2) << c.what;
            EXPECT_EQ(page.chart->m_nValueNum, n) << c.what << ": the second answer is whole";
            EXPECT_EQ(page.chart->m_nCommState, 1) << c.what;
        } else {
            // Row 14 still has time 0, so nothing of the garbled ticks has reached the list.
            EXPECT_EQ(page.window.m_ptraData[14].m_nTime, 0) << c.what;
            EXPECT_EQ(page.chart->m_nValueNum, n) << c.what << ": the rest of the composite is taken";
        }
        // With the fault used up, an ordinary request fills minutes and ticks whichever part was
        // spoilt before.
        ASSERT_TRUE(request(page)) << c.what;
        EXPECT_EQ(page.chart->m_nValueNum, n) << c.what;
        EXPECT_EQ(page.chart->m_nCommState, 1) << c.what;
        EXPECT_EQ(page.window.m_ptraData[14].m_nTime, n - 1) << c.what;
    }
    // A bad part inside a composite costs neither the connection nor a reconnect: after all the
    // rows it is still the first one, and open.
    EXPECT_EQ(quotes.server.connectionCount(Channel::Quote), 1);
    EXPECT_TRUE(quotes.server.isOpen(quotes.connection));
}
