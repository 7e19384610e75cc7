// The buy and sell pages: the holdings beside the order panel. The factory
// makes them with their side and page id; a holding picked in the grid by a
// real tap reaches the panel, which asks the test server for its price; the
// panel appears and clears with its screen; holdings reloaded while an
// order's confirmation is open leave the confirmed order as it was; the
// confirmation is let go with its screen.
#include "../ui/UITestSupport.h"
#include "comm/ManagerTestSupport.h"
#include "comm/QMBCCommDataManager.h"
#include "comm/QMBExchangeDealRequest.h"
#include "core/FreshDocuments.h"
#include "core/QMBServerListDeal.h"
#include "platform/TextCodec.h"
#include "shell/QMBUIBaseIPadViewController.h"
#include "testserver/AccountScript.h"
#include "testserver/TestServer.h"
#include "trade/QMBUIBaseJYClientList.h"
#include "trade/TradeTestSupport.h"
#include "trade/QMBUIStockBuySaleView.h"
#include "trade/TradeShellHooks.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

using testserver::Channel;
using testserver::TestServer;
using testsupport::processEventsUntil;

namespace {

// Holds one order screen at a time: make() gets it from the factory and puts it in the window, the
// tests drive it by taps on that window, and TearDown takes it out again. Members are built in
// declaration order, so docs exists before comm and outlives it.
class StockOrderScreenTest : public uitest::UIKitTest {
protected:
    void SetUp() override {
        UIKitTest::SetUp();
        tradetest::resetTradeState();
        InstallTradeShellHooks();
    }
    void TearDown() override {
        // The window holds the screen as a subview besides this pointer, so both have to let go.
        // The check is needed because a test may have reset the pointer itself, or never made a
        // screen.
        if (screen) screen->removeFromSuperview();
        screen.reset();
        // The writer state and g_nPageType outlive a test; left as they are, the next test would
        // start from this one's request numbers and page.
        QMBExchangeDealRequest::ResetWriterState(0);
        g_nPageType = 0;
        UIKitTest::TearDown();
    }
    // Replaces the pointer only. A caller that makes a second screen must first take the earlier
    // one out of the window, or both stay in it. The cast yields null for a page that is no buy or
    // sell screen, and the assertion reports that.
    void make(std::uint32_t pageID, CGRect frame) {
        screen = std::dynamic_pointer_cast<QMBUIBaseSearchViewBS>(QMBUIBaseJYClientList::GetBaseSearchView(pageID, frame));
        ASSERT_TRUE(screen);
        window->addSubview(screen);
    }
    void touch(const platform::UIView* view) { tradetest::touchCentre(*window, view); }
    // Buttons count from 0 at the left of the bar's item list; the touch goes to the centre of the
    // item's custom view. An index past the end throws from at().
    void touchItem(const platform::UIToolbar* bar, std::size_t index) {
        ASSERT_NE(bar, nullptr);
        touch(bar->items().at(index)->customView().get());
    }
    // The field's text replaced by keys typed where the finger put the caret.
    void clearAndType(QMBUINumTextField* field, const char* keys) {
        ASSERT_NE(field, nullptr);
        tradetest::replaceText(*window, field, keys);
    }

    FreshDocuments docs{FreshDocuments::Bundle::Shipped};
    mgrtest::ScopedComm comm;
    std::shared_ptr<QMBUIBaseSearchViewBS> screen;
};

TEST_F(StockOrderScreenTest, TheFactoryMakesEachPageWithItsSideAndAPanelAtTheLeft) {
    struct PageRow {
        // The side is 1 for buying and 0 for selling, the same number on the screen and on its
        // panel.
        std::uint32_t page;
        bool buy;
        int side;
    };
    const PageRow rows[] = {{3803, true, 1}, {3804, false, 0}};
    for (const PageRow& r : rows) {
        SCOPED_TRACE(r.page);
        // The frame is chosen so the parts add up: the panel's 439 and the grid's 460 make 899
        // across, and the grid's 656 and the toolbar's 44 make 700 down.
        make(r.page, CGRectMake(0, 0, 899, 700));
        EXPECT_EQ(dynamic_cast<QMBUIStockBuyView*>(screen.get()) != nullptr, r.buy);
        EXPECT_EQ(dynamic_cast<QMBUIStockSaleView*>(screen.get()) != nullptr, !r.buy);
        EXPECT_EQ(g_nPageType, static_cast<std::int32_t>(r.page));
        EXPECT_EQ(screen->m_nBS(), r.side);
        QMBUIBaseBuySaleView* panel = screen->m_pDateView();
        ASSERT_TRUE(panel);
        EXPECT_EQ(panel->m_nBS, r.side);
        EXPECT_EQ(panel->pageType(), static_cast<std::int32_t>(r.page)) << "the panel's choices follow the page";
        EXPECT_EQ(testsupport::rectText(panel->frame()), "0,0 439x335");
        EXPECT_FALSE(panel->isHidden());
        // The cast turns the panel into its OnSearchViewPostMsg base, whose address can differ
        // from the panel's own, so that like is compared with like.
        EXPECT_EQ(screen->delegate.get(), static_cast<OnSearchViewPostMsg*>(panel)) << "picked rows go to the panel";
        EXPECT_EQ(testsupport::rectText(screen->m_pGridView()->frame()), "439,0 460x656");
        EXPECT_EQ(testsupport::rectText(screen->m_pToolbar()->frame()), "439,656 460x44");

        // 1 - side flips the side: 1 becomes 0 and 0 becomes 1.
        screen->setM_nBS(1 - r.side);
        EXPECT_EQ(panel->m_nBS, 1 - r.side) << "a new side reaches the panel";
        // The flag is set directly and the layout then run by hand, since it is the layout's
        // result that is checked.
        screen->m_nExtendViewFlag = 0;
        screen->LayoutSearchView(false);
        EXPECT_TRUE(panel->isHidden()) << "no panel place, no panel";
        screen->removeFromSuperview();
    }
}

// Adds the demo account's server and a stock login to the fixture. The base TearDown drops the
// screen while the server is still there, as demo is destroyed only with the fixture.
class StockOrderScreenLoopbackTest : public StockOrderScreenTest {
protected:
    void SetUp() override {
        StockOrderScreenTest::SetUp();
        ASSERT_TRUE(demo.start());
        QMBServerListDeal::SetTradeLogState(1, JY_LOGIN_STOCK);
    }
    // Lists the requests in the order the server got them: "117" for the holdings, which name no
    // stock, and "151 " with the code for a price.
    std::vector<std::string> asked() const {
        std::vector<std::string> out;
        for (const auto& r : server.tradeRequests()) {
            const std::string code = r.field("StockCode");
            out.push_back(r.field("Action") + (code.empty() ? "" : " " + code));
        }
        return out;
    }

    tradetest::DemoAccountServer demo;
    // Both references are short names for members of demo and hold nothing themselves, so demo has
    // to stay declared above them.
    TestServer& server = demo.server;
    std::shared_ptr<testserver::AccountControls>& controls = demo.controls;
};

TEST_F(StockOrderScreenLoopbackTest, AHoldingTappedInTheGridIsPricedInThePanel) {
    namespace account = testserver::account;
    make(3804, CGRectMake(0, 0, 1024, 700));
    QMBUIBaseBuySaleView& panel = *screen->m_pDateView();
    screen->viewDidAppear(true);
    const account::Rows page = account::positionPage(0, 10);
    // One title row and three holdings are the least this test needs: page[3] is the third
    // holding, which the grid shows as row 2.
    ASSERT_GE(page.size(), 4u);
    const std::string third = page[3][0];  // the title row comes first
    QMBUITradeGridView& grid = *screen->m_pGridView();
    ASSERT_TRUE(testsupport::processEventsAndClockUntil([&] { return grid.m_pINTitleView()->ayTitleString.size() >= 3; }));
    EXPECT_EQ(grid.m_pINTitleView()->ayTitleString[2], third);

    // The page shows with row 0 picked: the panel prices that holding first.
    const std::string first = page[1][0];
    EXPECT_EQ(panel.tfCode()->text(), first);
    ASSERT_TRUE(testsupport::processEventsAndClockUntil([&] { return !panel.lblNameText()->text().empty(); }));
    // Kept because the label is already filled when the second price is asked; only a change of
    // name tells that the second reply has come.
    const std::string firstName = panel.lblNameText()->text();

    // Rows are taken as 34 high, so y = 2 * 34 + 10 = 78 falls in row 2, which spans 68 to 102.
    // The point is converted because the tap takes window coordinates.
    tap(screen->m_pGridView()->m_pINGridView()->convertPointToView(CGPointMake(40, 2 * 34 + 10), window.get()));
    EXPECT_EQ(screen->m_nSelectRow(), 2);
    EXPECT_EQ(panel.tfCode()->text(), third);
    ASSERT_TRUE(testsupport::processEventsAndClockUntil([&] { return panel.lblNameText()->text() != firstName; }))
        << testing::PrintToString(asked()) << testing::PrintToString(comm.alertMessages());
    // The whole list is compared, so a repeated or extra request fails as well as a missing one.
    EXPECT_EQ(asked(), (std::vector<std::string>{"117", "151 " + first, "151 " + third}))
        << "the sell page asks the sell price";
    EXPECT_FALSE(panel.lblNameText()->text().empty());
    EXPECT_FALSE(panel.btnBuyPrice(1)->currentTitle().empty()) << "the levels are filled";

    // The same row again: the panel holds that code already and asks nothing.
    tap(screen->m_pGridView()->m_pINGridView()->convertPointToView(CGPointMake(40, 2 * 34 + 10), window.get()));
    // No condition can be awaited for a request that must not come, so the clock is moved on
    // between two settles to give a delayed one its chance. The count stays at 3: the holdings and
    // two prices.
    ASSERT_TRUE(testsupport::settle());
    loop->advance(0.2);
    ASSERT_TRUE(testsupport::settle());
    EXPECT_EQ(server.tradeRequests().size(), 3u);

    screen->ClearInterface();
    EXPECT_EQ(panel.tfCode()->text(), "") << "clearing the screen clears its panel";
    EXPECT_EQ(panel.lblNameText()->text(), "");
    screen->viewDidDisappear(true);
    EXPECT_TRUE(server.problems().empty());
}

// A Shenzhen holding typed into the panel and its order confirmed; the
// holdings asked for just before land while the confirmation is open: row 0
// (a Shanghai holding) goes to the panel, which asks its price and chooses
// its account. "确定" still sends the order the confirmation named.
TEST_F(StockOrderScreenLoopbackTest, AHoldingsReloadWhileTheConfirmationIsOpenLeavesTheConfirmedOrder) {
    namespace account = testserver::account;
    make(3803, CGRectMake(0, 0, 1024, 700));
    QMBUIBaseBuySaleView& panel = *screen->m_pDateView();
    screen->viewDidAppear(true);
    const std::string first = account::positionPage(0, 10).at(1).at(0);
    // The code typed below must differ from the first holding's, because the panel going back to
    // that holding is the sign that the reload has landed.
    ASSERT_NE(first, "000001");
    ASSERT_TRUE(testsupport::processEventsAndClockUntil(
        [&] { return panel.tfCode()->text() == first && panel.tfAccout()->text() == account::kShanghaiHolder; }));

    clearAndType(panel.tfCode(), "000001");
    // Waits for the price reply as well as the account, so that the 10.90 typed next replaces a
    // price already filled in and is not overwritten by it.
    ASSERT_TRUE(testsupport::processEventsAndClockUntil(
        [&] { return panel.tfAccout()->text() == account::kShenzhenHolder && !panel.tfPrice()->text().empty(); }));
    clearAndType(panel.tfPrice(), "10.90");
    clearAndType(panel.tfCount(), "100");
    // Marks where the requests of this order begin; the search for the order below goes no further
    // back.
    const std::size_t before = server.tradeRequests().size();
    comm.alerts.clear();
    // The reload is asked for first and the confirmation opened straight after, with no wait
    // between, so that the reply lands while the confirmation is open.
    touchItem(screen->m_pToolbar(), 1);  // "刷新"
    touchItem(panel.m_pToolbar(), 0);    // "确定"
    ASSERT_EQ(comm.alerts.openAlerts().size(), 1u);
    ASSERT_EQ(comm.alerts.last()->content.tag, QMBUIBaseBuySaleView::kOrderAlertTag);
    EXPECT_EQ(panel.tfCode()->text(), "000001") << "the holdings have not landed yet";

    ASSERT_TRUE(testsupport::processEventsAndClockUntil([&] {
        return panel.tfCode()->text() == first && panel.tfAccout()->text() == account::kShanghaiHolder &&
               !panel.tfPrice()->text().empty();
    })) << testing::PrintToString(asked());
    // By now the panel's code, account and price all differ from the confirmed ones, so an order
    // built from the fields at this moment would show in the checks below.
    EXPECT_NE(panel.tfPrice()->text(), "10.90");
    ASSERT_TRUE(comm.alerts.pressLast(0));
    // Searches from the newest request down to index before: with 8 requests and before at 5 it
    // looks at 7, 6 and 5. The pointer leads into the server's list, which may grow, so the order
    // is looked up afresh at each use.
    const auto order = [&]() -> const testserver::TradeRequest* {
        const auto& requests = server.tradeRequests();
        for (std::size_t i = requests.size(); i-- > before;)
            if (requests[i].action == 110) return &requests[i];
        return nullptr;
    };
    // Waits for the panel to empty its code too, not just for the order to reach the server.
    ASSERT_TRUE(testsupport::processEventsAndClockUntil([&] { return order() && panel.tfCode()->text().empty(); }))
        << testing::PrintToString(asked());
    const testserver::TradeRequest& sent = *order();
    EXPECT_EQ(sent.field("Direction"), "B");
    EXPECT_EQ(sent.field("StockCode"), "000001");
    EXPECT_EQ(sent.field("WTAccountType"), account::kShenzhenHolderType);
    EXPECT_EQ(sent.field("WTAccount"), account::kShenzhenHolder);
    EXPECT_EQ(sent.field("Price"), "10.90");
    EXPECT_EQ(sent.field("Volume"), "100");
    screen->viewDidDisappear(true);
    EXPECT_TRUE(server.problems().empty());
}

// The panel's confirmation is let go with its screen: emptied for another
// login (the workspace empties the page), cleared, or out of sight. "确定"
// then sends nothing and says so.
TEST_F(StockOrderScreenLoopbackTest, TheScreenEmptiedClearedOrLeftLetsThePanelsConfirmationGo) {
    // One way of leaving the order: meanwhile runs after the confirmation has opened and before
    // its button is pressed.
    struct Row {
        const char* name;
        std::function<void(QMBUIBaseSearchViewBS&)> meanwhile;
    };
    const std::vector<Row> rows = {
        {"the page emptied for another login", [](QMBUIBaseSearchViewBS& s) { s.EmptyInterface(); }},
        {"the screen cleared", [](QMBUIBaseSearchViewBS& s) { s.ClearInterface(); }},
        {"the screen out of sight", [](QMBUIBaseSearchViewBS& s) { s.viewDidDisappear(true); }},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        make(3803, CGRectMake(0, 0, 1024, 700));
        QMBUIBaseBuySaleView& panel = *screen->m_pDateView();
        screen->viewDidAppear(true);
        // Account and price come from the first holding by themselves, so the count is the only
        // field left to type.
        ASSERT_TRUE(testsupport::processEventsAndClockUntil(
            [&] { return !panel.tfAccout()->text().empty() && !panel.tfPrice()->text().empty(); }));
        clearAndType(panel.tfCount(), "100");
        ASSERT_TRUE(testsupport::settle());
        comm.alerts.clear();
        touchItem(panel.m_pToolbar(), 0);
        ASSERT_EQ(comm.alerts.openAlerts().size(), 1u);
        ASSERT_EQ(comm.alerts.last()->content.tag, QMBUIBaseBuySaleView::kOrderAlertTag);
        r.meanwhile(*screen);
        // The alert is still there to be pressed after the screen let its order go; the press must
        // find it and yet send nothing.
        ASSERT_TRUE(comm.alerts.pressLast(0));
        ASSERT_TRUE(testsupport::settle());
        loop->advance(0.2);
        ASSERT_TRUE(testsupport::settle());
        const std::vector<std::string> shown = comm.alertMessages();
        ASSERT_FALSE(shown.empty());
        // The first message is the confirmation itself, so it is skipped; exactly one more, the
        // stale notice, must follow. The assertion above keeps begin() + 1 within the list.
        EXPECT_EQ(std::vector<std::string>(shown.begin() + 1, shown.end()),
                  std::vector<std::string>{QMBUIBaseTradeView::kOrderStale})
            << "after the confirmation";
        // The server's list is not emptied between rows, so each pass checks the earlier passes'
        // requests again.
        for (const auto& request : server.tradeRequests()) EXPECT_NE(request.action, 110) << "no order went";
        screen->viewDidDisappear(true);
        // Each row needs a fresh screen, so this one is dropped here; panel refers into it and
        // must not be used after this.
        screen->removeFromSuperview();
        screen.reset();
    }
    EXPECT_TRUE(server.problems().empty());
}

}  // namespace
