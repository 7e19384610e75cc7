// End to end over loopback: the main quote tab shows the watchlist in its
// panel and the selected stock's charts on the right, follows real taps,
// keeps taking the list's pages after a double tap; the single-stock page
// opened with MSG_STOCK_PAGE draws the server's data.
// With QMB_SCREENSHOT_DIR set, the screens are saved for a look by eye.
#include "../charts/ChartTestSupport.h"
#include "../comm/QuoteLoopback.h"
#include "../ui/UITestSupport.h"
#include "QuoteScreensTestSupport.h"
#include "charts/QMBCFenshiAnalysis.h"
#include "market/QMBCFenShiObj.h"
#include "market/QMBCMsgWnd.h"
#include "market/QMBUserStockLists.h"
#include "platform/ui/QtViews.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UITableView.h"
#include "quotes/QMBUIEditUserStock.h"
#include "quotes/QMBUIReportStockViewController.h"
#include "quotes/QMBUIStockDisplayNewViewController.h"
#include "shell/QMBUIBaseMessage.h"
#include "shell/QMBUIBaseNavController.h"
#include "shell/ShellGlobals.h"
#include "shell/ShellHooks.h"
#include "support/ScopedShellHooks.h"
#include "testserver/QuoteFeed.h"

#include <QImage>

#include <algorithm>

#include <gtest/gtest.h>

using testsupport::processEventsUntil;

namespace {

class MainQuoteTabLoopbackTest : public uitest::UIKitTest {
protected:
    void SetUp() override {
        UIKitTest::SetUp();
        ASSERT_TRUE(quotes.connect()) << "the login is answered";
        InstallStockDisplayPages();
        ResetUserStockLists();
    }
    void TearDown() override {
        nav.reset();
        tab.reset();
        shown.reset(*window);
        loop->runPending();
        ResetUserStockLists();
        saved.restore();
        UIKitTest::TearDown();
    }
    // The time-share chart of a quote view, once its minutes arrived.
    static bool hasMinutes(QMBUIBaseHQView* v) {
        QMBCFenShiObj* obj = v && v->GetMsgWnd() ? v->GetMsgWnd()->GetFenShiObj() : nullptr;
        auto* trend = obj ? dynamic_cast<QMBCFenshiAnalysis*>(obj->GetFenshiObj()) : nullptr;
        return trend && std::any_of(trend->m_pPriceValues.begin(), trend->m_pPriceValues.end(),
                                    [](std::int32_t p) { return p != 0 && p != 0x7FFFFFFF; });
    }
    void showTab() {
        tab = std::make_shared<QMBUIReportStockViewController>();
        tab->SetMainReport(true, 1);
        shown.show(*window, tab);
        nav = shown.nav;
    }
    // Runs the clock and the sockets until the condition holds.
    bool until(const std::function<bool()>& done) {
        return processEventsUntil([&] {
            testsupport::virtualClock().advance(0.05);
            return done();
        });
    }

    charttest::ChartHome home;
    mgrtest::QuoteLoopback quotes;
    testsupport::ScopedShellHooks saved;
    quotetest::ShownNavigation shown;
    std::shared_ptr<QMBUIReportStockViewController> tab;
    std::shared_ptr<QMBUIBaseNavController> nav;
};

}  // namespace

TEST_F(MainQuoteTabLoopbackTest, TheWatchlistAndTheSelectedStocksChartsShowAndFollowTaps) {
    showTab();
    QMBUIReportGridView* grid = tab->m_pGridView();
    QMBUIStockDisplayView* display = tab->m_pStockView();
    ASSERT_TRUE(grid && display);
    ASSERT_TRUE(until([&] { return tab->m_pStockList().size() >= 2; })) << "the watchlist's rows arrive";
    const std::vector<StockUserInfo> rows = tab->m_pStockList();
    ASSERT_TRUE(until([&] { return hasMinutes(display->hqViewMain()); })) << "the first stock's minutes arrive";
    EXPECT_TRUE(QMBSameCodeInfo(display->GetStock()->m_ciStockCode, rows[0].m_ciStockCode));
    EXPECT_TRUE(until([&] {
        return !grid->m_ayGriddata.empty() && grid->m_ayGriddata[0][0].nsName.find('.') != std::string::npos;
    })) << "the price is filled";
    ASSERT_TRUE(quotes.answered());
    display->setNeedsDisplay();
    testsupport::saveScreenshot(platform::grabScreen(), "main_quote_tab.png");

    // A real tap on the second row of the frozen column: the display follows.
    const CGRect left = grid->m_pINLeftView()->convertRectToView(grid->m_pINLeftView()->bounds(), nullptr);
    tap(CGPointMake(left.origin.x + 20, left.origin.y + 36 + 18));
    EXPECT_EQ(grid->selectTableIndex(), 1);
    EXPECT_TRUE(QMBSameCodeInfo(display->GetStock()->m_ciStockCode, rows[1].m_ciStockCode));

    // Back to the first row, full screen, then a double tap on the second
    // row: back to the split view with that stock, and no page opened over the tab.
    // Row 0 lies under this window's title bar: its selection as the grid reports a tap.
    tab->OnSelectLine(grid, 0, 1);
    EXPECT_TRUE(QMBSameCodeInfo(display->GetStock()->m_ciStockCode, rows[0].m_ciStockCode));
    tab->ChangeViewState(QMBUIReportStockViewController::kPanelFullScreen);
    EXPECT_TRUE(display->isHidden());
    const CGRect full = grid->m_pINLeftView()->convertRectToView(grid->m_pINLeftView()->bounds(), nullptr);
    const CGPoint second = CGPointMake(full.origin.x + 20, full.origin.y + 36 + 18);
    tap(second, 1);
    EXPECT_EQ(tab->m_nLeftViewState, QMBUIReportStockViewController::kPanelFullScreen) << "one tap only selects";
    tap(second, 2);
    finishAnimations();
    EXPECT_EQ(tab->m_nLeftViewState, QMBUIReportStockViewController::kPanelSplit);
    EXPECT_FALSE(display->isHidden());
    EXPECT_TRUE(QMBSameCodeInfo(display->GetStock()->m_ciStockCode, rows[1].m_ciStockCode));
    EXPECT_EQ(nav->viewControllers().size(), 1u) << "no chart page over the tab";
    EXPECT_FALSE(tab->m_bDoubleClick);
    // A double tap returns only from full screen; the display always follows.
    const struct {
        int from, row, to;
    } doubles[] = {{1, 0, 1}, {0, 1, 0}, {2, 0, 1}, {1, 1, 1}};
    for (const auto& d : doubles) {
        SCOPED_TRACE(testing::Message() << "state " << d.from << ", row " << d.row);
        tab->ChangeViewState(d.from);
        tab->OnSelectLine(grid, d.row, 2);
        EXPECT_EQ(tab->m_nLeftViewState, d.to);
        EXPECT_EQ(display->isHidden(), d.to == QMBUIReportStockViewController::kPanelFullScreen);
        EXPECT_TRUE(QMBSameCodeInfo(display->GetStock()->m_ciStockCode,
                                    rows[static_cast<std::size_t>(d.row)].m_ciStockCode));
    }
    EXPECT_EQ(nav->viewControllers().size(), 1u);

    // The list's next pages still reach the grid.
    grid->CleanContent();
    tab->SendRequest();
    EXPECT_TRUE(until([&] { return grid->m_ayGriddata.size() >= 2; })) << "the grid takes the list again";
}

// Closing the editor after removing a stock shows the shorter watchlist,
// asked for 0.1 s later; closing it without a change asks nothing.
TEST_F(MainQuoteTabLoopbackTest, ClosingTheEditorAfterARemovalReloadsTheWatchlist) {
    showTab();
    QMBUIReportGridView* grid = tab->m_pGridView();
    ASSERT_TRUE(until([&] { return tab->m_pStockList().size() >= 2; }));
    const std::vector<StockUserInfo> rows = tab->m_pStockList();
    if (!tab->editButton()) tab->SetTitleView("行情", "", "");
    platform::UIButton* edit = tab->editButton();
    ASSERT_TRUE(edit);

    // Open and close without a change: no new request. Every answer is in
    // first, so that what one sets off is not counted below.
    ASSERT_TRUE(quotes.answered());
    int before = tab->m_nRequests;
    edit->sendActionsForControlEvents(platform::UIControlEventTouchUpInside);
    edit->sendActionsForControlEvents(platform::UIControlEventTouchUpInside);
    testsupport::virtualClock().advance(0.5);
    EXPECT_EQ(tab->m_nRequests, before) << "nothing changed, nothing asked";

    // Open, remove the first stock, close.
    edit->sendActionsForControlEvents(platform::UIControlEventTouchUpInside);
    ASSERT_TRUE(grid->pEditView());
    grid->pEditView()->commitEditingStyle(grid->pEditView()->m_tvMenu(), platform::UITableViewCellEditingStyleDelete,
                                          platform::NSIndexPath{0, 0});
    before = tab->m_nRequests;
    edit->sendActionsForControlEvents(platform::UIControlEventTouchUpInside);
    EXPECT_EQ(tab->bEditStock, 0);
    testsupport::virtualClock().advance(0.05);
    EXPECT_EQ(tab->m_nRequests, before) << "not at once";
    testsupport::virtualClock().advance(0.06);
    EXPECT_EQ(tab->m_nRequests, before + 1) << "0.1 s later";
    ASSERT_TRUE(until([&] { return tab->m_pStockList().size() == rows.size() - 1; })) << "the shorter list arrives";
    EXPECT_TRUE(QMBSameCodeInfo(tab->m_pStockList()[0].m_ciStockCode, rows[1].m_ciStockCode));
}

TEST_F(MainQuoteTabLoopbackTest, TheSingleStockPageDrawsTheServersData) {
    showTab();
    const testserver::Security* security = quotes.market.find(0x1101, "600035");
    ASSERT_TRUE(security);
    const StockUserInfo stock = charttest::stockOf(*security, 10'800);
    QMBUIBaseMessage::OnMsg(MSG_STOCK_PAGE, &stock, 2);
    finishAnimations();
    auto* page = dynamic_cast<VQUIStockDisplayNewViewController*>(nav->topViewController());
    ASSERT_TRUE(page);
    ASSERT_TRUE(until([&] { return hasMinutes(page->hqViewMain()); })) << "the minutes arrive";
    ASSERT_TRUE(quotes.answered());
    page->view()->setNeedsDisplay();
    const QImage image = platform::grabScreen();
    EXPECT_FALSE(image.isNull());
    testsupport::saveScreenshot(image, "single_stock_page.png");
}
