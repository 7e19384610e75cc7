// End to end over loopback: the single-stock area of the main quote tab
// asks the test server for its stock and draws the answers in its main
// chart and its right column. With QMB_SCREENSHOT_DIR set, the area is saved
// for a look by eye.
#include "../charts/ChartTestSupport.h"
#include "../comm/QuoteLoopback.h"
#include "../ui/UITestSupport.h"
#include "charts/QMBCFenshiAnalysis.h"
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
    testsupport::saveScreenshot(platform::grabView(view.get()), "stock_display_view_kline.png");
}

}  // namespace
