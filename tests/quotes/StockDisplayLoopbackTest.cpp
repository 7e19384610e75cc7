// End to end over loopback: the single-stock area of the main quote tab
// asks the test server for its stock and draws the answers in its main
// chart and its right column. With QMB_SCREENSHOT_DIR set, the area is saved
// for a look by eye.
#include "../charts/ChartTestSupport.h"
#include "../comm/QuoteLoopback.h"
#include "../ui/UITestSupport.h"
#include "charts/QMBCFenshiAnalysis.h"
#include "comm/ManagerProbe.h"
#include "market/QMBCFenShiObj.h"
#include "market/QMBCMsgWnd.h"
#include "platform/ui/QtViews.h"
#include "platform/ui/UILabel.h"
#include "quotes/QMBUIStockDisplayView.h"
#include "testserver/QuoteFeed.h"
#include "testserver/TestServer.h"

#include <QImage>

#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>

using testserver::Channel;
using testserver::QuoteFeedScript;
using testsupport::processEventsUntil;

namespace {

class StockDisplayLoopbackTest : public uitest::UIKitTest {
protected:
    void SetUp() override {
        UIKitTest::SetUp();
        ASSERT_TRUE(quotes.connect()) << "the login is answered";
    }
    void TearDown() override {
        view.reset();
        UIKitTest::TearDown();
    }
    static QMBCFenshiAnalysis* trendOf(QMBUIBaseHQView* v) {
        QMBCFenShiObj* page = v && v->GetMsgWnd() ? v->GetMsgWnd()->GetFenShiObj() : nullptr;
        return page ? dynamic_cast<QMBCFenshiAnalysis*>(page->GetFenshiObj()) : nullptr;
    }
    static bool hasPrices(QMBUIBaseHQView* v) {
        QMBCFenshiAnalysis* trend = trendOf(v);
        return trend && std::any_of(trend->m_pPriceValues.begin(), trend->m_pPriceValues.end(),
                                    [](std::int32_t p) { return p != 0 && p != 0x7FFFFFFF; });
    }
    // The area shown with a stock of the market, which it asks for.
    void show(const char* code) {
        const testserver::Security* security = quotes.market.find(0x1101, code);
        ASSERT_TRUE(security);
        const StockUserInfo stock = charttest::stockOf(*security, 10'800);
        view = platform::New<QMBUIStockDisplayView>(CGRectMake(0, 0, 1000, 860));
        window->addSubview(view);
        view->setFrame(CGRectMake(0, 0, 1000, 860));
        view->viewDidAppear(false);
        view->SetStock(&stock);
        view->RequestData(&stock);
    }
    // The main chart's loading overlay is up, and what it says.
    bool mainWaits() const { return view && view->hqViewMain() && view->hqViewMain()->m_pTimerView; }
    std::string mainText() const {
        const auto& overlay = view->hqViewMain()->m_pTimerView;
        return overlay && overlay->m_pLabel ? overlay->m_pLabel->text() : std::string();
    }
    // The clock on to a time, a heartbeat at a time, with the sockets heard in between.
    static void advanceTo(double time) {
        while (testsupport::virtualClock().monotonicSeconds() < time) {
            testsupport::virtualClock().advance(std::min(5.0, time - testsupport::virtualClock().monotonicSeconds()));
            testsupport::settle();
        }
    }

    charttest::ChartHome home;
    mgrtest::QuoteLoopback quotes;
    std::shared_ptr<QMBUIStockDisplayView> view;
};

TEST_F(StockDisplayLoopbackTest, TheAreaDrawsTheServersTimeShareAndQuotePanels) {
    const testserver::Security* security = quotes.market.find(0x1101, "600035");
    ASSERT_TRUE(security);
    const StockUserInfo stock = charttest::stockOf(*security, 10'800);
    view = platform::New<QMBUIStockDisplayView>(CGRectMake(0, 0, 1000, 860));
    window->addSubview(view);
    view->setFrame(CGRectMake(0, 0, 1000, 860));
    view->viewDidAppear(false);
    const QImage empty = platform::grabView(view.get());
    view->SetStock(&stock);
    view->RequestData(&stock);
    testsupport::virtualClock().advance(0.06);
    ASSERT_TRUE(processEventsUntil([&] { return hasPrices(view->hqViewMain()); })) << "the minutes arrive";
    ASSERT_TRUE(quotes.answered());
    view->setNeedsDisplay();
    const QImage drawn = platform::grabView(view.get());
    EXPECT_NE(empty, drawn) << "the charts are on the screen";
    EXPECT_EQ(drawn.width(), 1000);
    EXPECT_NE(view->pLblStockName()->text().find("600035"), std::string::npos);
    testsupport::saveScreenshot(drawn, "stock_display_view.png");

    // The K-line takes the chart's place and draws too.
    view->pBtnTrendTechSwitch()->sendActionsForControlEvents(platform::UIControlEventTouchUpInside);
    EXPECT_EQ(view->hqViewMain()->pageType(), 10);
    testsupport::virtualClock().advance(0.06);
    ASSERT_TRUE(quotes.answered());
    const QImage kline = platform::grabView(view.get());
    testsupport::saveScreenshot(kline, "stock_display_view_kline.png");
    QMBUIBaseHQView* main = view->hqViewMain();
    const CGRect chart = main->convertRectToView(main->bounds(), view.get());
    EXPECT_GT(testsupport::pixelsLike(kline, chart, QColor(0, 255, 255), 40), 1000) << "the cyan falling days";
    EXPECT_LT(testsupport::pixelsLike(drawn, chart, QColor(0, 255, 255), 40), 100) << "the time-share had no such days";
}

// The answer to the area's first request comes behind an oversize frame
// header: the client drops the connection, and what the area had asked is
// asked again on a new one and drawn.
TEST_F(StockDisplayLoopbackTest, DataLostWithADroppedConnectionIsAskedForAgainAndDrawn) {
    struct Case {
        const char* name;
        QuoteFeedScript::Fault fault;
    };
    const Case cases[] = {
        {"an oversize frame", QuoteFeedScript::Fault::Oversize},
        {"the connection dropped", QuoteFeedScript::Fault::Drop},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int before = quotes.server.connectionCount(Channel::Quote);
        quotes.script.setFault(HQ_COMPOSITE, c.fault);
        show("600035");
        testsupport::virtualClock().advance(0.06);
        ASSERT_TRUE(mainWaits()) << "the chart waits for its data";
        // The connection goes; the charts ask again (their requests leave
        // 0.05 s later, as they do), with no time-out to wait for.
        ASSERT_TRUE(processEventsUntil([&] { return !ManagerProbe::Session(g_pComm); })) << "the client ends the connection";
        testsupport::virtualClock().advance(0.06);
        ASSERT_TRUE(processEventsUntil([&] { return hasPrices(view->hqViewMain()); })) << "the minutes arrive";
        EXPECT_EQ(quotes.server.connectionCount(Channel::Quote), before + 1);
        EXPECT_FALSE(mainWaits());
        EXPECT_FALSE(view->GetMsgWnd() && view->GetMsgWnd()->IsWaitingForData());
        ASSERT_TRUE(testsupport::settle());
        view->viewDidDisappear(false);
        view->removeFromSuperview();
        view.reset();
    }
}

// The quote server stops answering. The stall is found by the heartbeat
// within 40 s, the connection is made again, and the chart says what it
// waits for; when the stall outlasts the second connection too, the chart
// says the data could not be had, and keeps saying it.
TEST_F(StockDisplayLoopbackTest, AStalledServerIsReportedAndTheChartSaysSo) {
    struct Case {
        const char* name;
        double stallEndsAt;  // seconds after the request; 0: never
    };
    const Case cases[] = {{"a 60 s stall", 60}, {"a stall that does not end", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        quotes.comm.recorded.reports.clear();
        const int before = quotes.server.connectionCount(Channel::Quote);
        // From now on every connection of the server holds what it sends.
        quotes.server.setConnectionSetup(Channel::Quote, {false, true});
        quotes.server.holdOutput(quotes.server.lastConnection(Channel::Quote), true);
        show("600035");
        const double asked = testsupport::virtualClock().monotonicSeconds();
        testsupport::virtualClock().advance(0.06);
        ASSERT_TRUE(mainWaits());
        EXPECT_EQ(mainText(), "正在加载中,请稍等....");
        advanceTo(asked + 25);
        EXPECT_TRUE(quotes.comm.reports().empty());
        advanceTo(asked + 45);
        EXPECT_EQ(quotes.comm.reports(), std::vector<std::string>{"quote stalled"});
        ASSERT_TRUE(mainWaits());
        EXPECT_EQ(mainText(), QMBCMsgWnd::kAskingAgainText);
        EXPECT_EQ(quotes.server.connectionCount(Channel::Quote), before + 1) << "asked again on a new connection";

        if (c.stallEndsAt > 0) {
            advanceTo(asked + c.stallEndsAt);
            quotes.server.setConnectionSetup(Channel::Quote, {});
            quotes.server.holdOutput(quotes.server.lastConnection(Channel::Quote), false);
            ASSERT_TRUE(processEventsUntil([&] { return hasPrices(view->hqViewMain()); })) << "the minutes arrive";
            EXPECT_FALSE(mainWaits());
        } else {
            advanceTo(asked + 90);
            EXPECT_EQ(quotes.comm.reports(), (std::vector<std::string>{"quote stalled", "quote stalled"}));
            ASSERT_TRUE(mainWaits());
            EXPECT_EQ(mainText(), QMBCMsgWnd::kNoDataText);
            advanceTo(asked + 200);
            ASSERT_TRUE(mainWaits()) << "the message stays";
            EXPECT_EQ(mainText(), QMBCMsgWnd::kNoDataText);
            EXPECT_FALSE(hasPrices(view->hqViewMain()));
            testsupport::saveScreenshot(platform::grabView(view.get()), "stock_display_view_no_data.png");
        }
        view->viewDidDisappear(false);
        view->removeFromSuperview();
        view.reset();
    }
}

}  // namespace
