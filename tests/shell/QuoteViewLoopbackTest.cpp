// End to end over loopback: a quote view shown in a window hosts a real
// quote message window on the quote connection to the test server, shows a
// stock's time-share day, takes a push and repaints; once hidden it hears
// no more pushes.
#include "../charts/ChartTestSupport.h"
#include "../comm/QuoteLoopback.h"
#include "../ui/UITestSupport.h"
#include "charts/QMBCFenshiAnalysis.h"
#include "market/QMBCFenShiObj.h"
#include "market/QMBCMsgWnd.h"
#include "shell/QMBUIBaseHQView.h"
#include "testserver/QuoteFeed.h"
#include "testserver/TestServer.h"

#include <QImage>

#include <gtest/gtest.h>

using testserver::Channel;
using testserver::QuoteFeed;
using testserver::QuoteFeedScript;
using testsupport::processEventsUntil;

namespace {

// A time-share view as the chart screens make one: the frame, then its window.
class LiveQuoteView : public QMBUIBaseHQView {
public:
    void NewDispObject(CGRect rect, int bRefresh) override {
        QMBUIBaseHQView::NewDispObject(rect, bRefresh);
        CreateMsgWnd(GetContentRect(), bRefresh, 0, MENU_HQ_TREND);
    }
    void setNeedsDisplay() override {
        ++repaints;
        QMBUIBaseHQView::setNeedsDisplay();
    }
    QMBCFenshiAnalysis* chart() const {
        QMBCFenShiObj* page = m_pMsgDraw ? m_pMsgDraw->GetFenShiObj() : nullptr;
        return page ? dynamic_cast<QMBCFenshiAnalysis*>(page->GetFenshiObj()) : nullptr;
    }
    int repaints = 0;
};

class QuoteViewLoopbackTest : public uitest::UIKitTest {
protected:
    void SetUp() override {
        UIKitTest::SetUp();
        ASSERT_TRUE(quotes.connect()) << "the login is answered";
    }
    void TearDown() override {
        view.reset();
        UIKitTest::TearDown();
    }
    // The chart home's clock, which is the one installed.
    QImage shot() const { return platform::grabScreen().copy(0, 64, 1024, 642); }

    charttest::ChartHome home;
    mgrtest::QuoteLoopback quotes;
    std::shared_ptr<LiveQuoteView> view;
};

TEST_F(QuoteViewLoopbackTest, AShownQuoteViewTakesItsStocksDayAndRepaintsOnAPush) {
    const testserver::Security* security = quotes.market.find(0x1101, "600035");
    ASSERT_TRUE(security);
    const StockUserInfo stock = charttest::stockOf(*security, 10'800);

    view = platform::New<LiveQuoteView>(CGRectMake(0, 64, 1024, 642));
    view->setPageType(2);
    view->SetStock(&stock);
    view->NewDispObject(view->bounds(), 0);
    ASSERT_TRUE(view->GetMsgWnd());
    ASSERT_TRUE(view->chart());
    window->addSubview(view);
    view->viewDidAppear(false);
    EXPECT_TRUE(ManagerOf(g_pComm)->m_pObjList.contains(view->GetMsgWnd()));

    view->RequestData(&stock);
    testsupport::virtualClock().advance(0.06);
    const int n = quotes.market.minute() + 1;
    ASSERT_TRUE(processEventsUntil([&] { return view->chart()->m_nValueNum == n; })) << "the day's minutes arrive";
    EXPECT_EQ(view->chart()->m_pPriceValues[static_cast<std::size_t>(n - 1)], quotes.market.priceAt(*security, n - 1));
    ASSERT_EQ(quotes.market.pushCodes(quotes.connection).size(), 1u) << "the stock is registered for pushes";
    const QImage before = shot();

    // One minute on by push: the view repaints with the new minute.
    const int repaints = view->repaints;
    quotes.market.step();
    quotes.script.pushUpdates();
    const int pushed = quotes.market.minute();
    ASSERT_TRUE(processEventsUntil([&] { return view->chart()->m_nValueNum == pushed + 1; })) << "the push arrives";
    EXPECT_EQ(view->chart()->m_pPriceValues[static_cast<std::size_t>(pushed)], quotes.market.priceAt(*security, pushed));
    EXPECT_GT(view->repaints, repaints) << "the window asked its view to repaint";
    const QImage after = shot();
    EXPECT_NE(before, after) << "the new minute is on the screen";
    testsupport::saveScreenshot(after, "quote_view_loopback.png");

    // Hidden: the window is off the connection and hears no more pushes.
    view->viewDidDisappear(false);
    EXPECT_FALSE(ManagerOf(g_pComm)->m_pObjList.contains(view->GetMsgWnd()));
    quotes.market.step();
    quotes.script.pushUpdates();
    const std::size_t heard = quotes.wire.received().size();
    ASSERT_TRUE(testsupport::settle());
    EXPECT_EQ(view->chart()->m_nValueNum, pushed + 1);
    EXPECT_GT(quotes.wire.received().size(), heard) << "the push did arrive on the connection";
}

}  // namespace
