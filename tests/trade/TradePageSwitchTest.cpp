// The buy page of the trading workspace closed by a menu tap while one of its
// requests is out (the holdings, the price inquiry, a confirmed order): the
// loopback server holds the answer until the next page waits for an answer
// of its own, then lets it land. The answer reaches no one: the closed page
// (gone, or kept alive) shows what it showed, no alert comes, and the page
// shown now (the sell page, the same class in the same layout, or the
// positions query) neither takes it nor stops waiting; its own answer then
// lands as usual.
#include "../ui/UITestSupport.h"
#include "comm/ManagerTestSupport.h"
#include "comm/QMBCCommDataManager.h"
#include "core/FreshDocuments.h"
#include "core/QMBServerListDeal.h"
#include "shell/QMBUIBaseNavController.h"
#include "testserver/AccountScript.h"
#include "trade/PageSwitchTestSupport.h"
#include "trade/QMBUIBaseJYClientList.h"
#include "trade/QMBUIStockBuySaleView.h"
#include "trade/TradeTestSupport.h"

#include <QLineEdit>
#include <QtTest/QTest>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

using testsupport::processEventsAndClockUntil;

class TradePageSwitchTest : public uitest::UIKitTest {
protected:
    void SetUp() override {
        UIKitTest::SetUp();
        tradetest::resetTradeState();
        ASSERT_TRUE(demo.start());
        QMBServerListDeal::SetTradeLogState(1, JY_LOGIN_STOCK);
        watch.listen(g_pExchangeComm.get());
    }
    void TearDown() override {
        closeWorkspace();
        loop->runPending();
        QMBExchangeDealRequest::ResetWriterState(0);
        g_nPageType = 0;
        UIKitTest::TearDown();
    }

    // The workspace of stock trading, showing its first entry (the buy page).
    void showWorkspace() {
        page = std::make_shared<QMBUIBaseJYClientList>();
        page->setM_nPageType(256);
        nav = std::make_shared<QMBUIBaseNavController>(page);
        nav->setNavigationBarHidden(true);
        window->setRootViewController(nav);
        finishAnimations();
        loop->advance(0.3);
    }
    void closeWorkspace() {
        if (!page) return;
        window->setRootViewController(nullptr);
        page.reset();
        nav.reset();
    }
    bool openEntry(const std::string& name) {
        return tradetest::openMenuEntry(*page, name, [this](CGPoint p) {
            tap(p);
            loop->advance(0.3);
            finishAnimations();
        });
    }
    void touch(const platform::UIView* view) {
        const CGRect b = view->bounds();
        tap(view->convertPointToView(CGPointMake(b.size.width / 2, b.size.height / 2), nullptr));
    }
    void clearAndType(QMBUINumTextField* field, const char* keys) {
        touch(field);
        QLineEdit* editor = platform::lineEditOf(field);
        while (!field->text().empty()) QTest::keyClick(editor, Qt::Key_Backspace);
        QTest::keyClicks(editor, keys);
    }

    FreshDocuments docs{FreshDocuments::Bundle::Shipped};
    mgrtest::ScopedComm comm;
    tradetest::DemoAccountServer demo;
    testserver::TestServer& server = demo.server;
    switchtest::ReplyWatch watch;
    std::shared_ptr<QMBUIBaseJYClientList> page;
    std::shared_ptr<QMBUIBaseNavController> nav;
};

// What is out when the buy page closes.
enum class BuyPageAsks { Holdings, Inquiry, Order };

TEST_F(TradePageSwitchTest, AnAnswerToTheClosedBuyPageLandsOnNoPage) {
    namespace account = testserver::account;
    struct PageSwitchRow {
        const char* name;
        BuyPageAsks out;
        std::vector<std::string> to;  // the menu entries to the next page
        int awaited;                  // what the next page waits for meanwhile
        bool closedKept;              // something still holds the closed page
    };
    const PageSwitchRow rows[] = {
        {"the holdings, to the sell page", BuyPageAsks::Holdings, {"卖出"}, account::kPositionQuery, false},
        {"the holdings, kept, to the positions", BuyPageAsks::Holdings, {"查询", "资金股份"}, account::kPositionQuery,
         true},
        {"a price inquiry, to the sell page", BuyPageAsks::Inquiry, {"卖出"}, account::kSellInquiry, false},
        {"a price inquiry, kept, to the sell page", BuyPageAsks::Inquiry, {"卖出"}, account::kSellInquiry, true},
        {"a price inquiry, to the positions", BuyPageAsks::Inquiry, {"查询", "资金股份"}, account::kPositionQuery,
         false},
        {"an order, kept, to the sell page", BuyPageAsks::Order, {"卖出"}, account::kSellInquiry, true},
        {"an order, to the sell page", BuyPageAsks::Order, {"卖出"}, account::kSellInquiry, false},
        {"an order, to the positions", BuyPageAsks::Order, {"查询", "资金股份"}, account::kPositionQuery, false},
    };
    for (const PageSwitchRow& r : rows) {
        SCOPED_TRACE(r.name);
        switchtest::HeldAnswers held(server);
        const int outAction = r.out == BuyPageAsks::Holdings  ? account::kPositionQuery
                              : r.out == BuyPageAsks::Inquiry ? account::kBuyInquiry
                                                              : account::kOrder;
        if (r.out != BuyPageAsks::Order) held.hold(outAction);
        showWorkspace();
        auto* buy = dynamic_cast<QMBUIStockBuyView*>(page->m_pGridView());
        ASSERT_NE(buy, nullptr) << "the workspace opens on the buy page";
        QMBUIBaseBuySaleView& panel = *buy->m_pDateView();
        const std::string outKey = std::to_string(r.out == BuyPageAsks::Holdings ? buy->m_pComm()->GetRequesterKey()
                                                                                 : panel.GetRequesterKey());
        if (r.out == BuyPageAsks::Order) {
            // The holding of row 0 priced, an order of 100 confirmed.
            ASSERT_TRUE(processEventsAndClockUntil(
                [&] { return !panel.tfAccout()->text().empty() && !panel.tfPrice()->text().empty(); }));
            clearAndType(panel.tfCount(), "100");
            held.hold(outAction);
            touch(panel.m_pToolbar()->items().at(0)->customView().get());  // "确定"
            ASSERT_NE(comm.alerts.last(), nullptr);
            ASSERT_EQ(comm.alerts.last()->content.tag, QMBUIBaseBuySaleView::kOrderAlertTag);
            ASSERT_TRUE(comm.alerts.pressLast(0));
        }
        const auto outHeld = [&] {
            const auto keys = held.keys(outAction);
            return std::find(keys.begin(), keys.end(), outKey) != keys.end();
        };
        ASSERT_TRUE(processEventsAndClockUntil(outHeld)) << "the buy page's request reached the server";

        // The next page, waiting for its own answer.
        held.hold(r.awaited);
        const std::size_t awaitedBefore = held.keys(r.awaited).size();
        std::shared_ptr<platform::UIView> kept;
        if (r.closedKept) kept = buy->shared_from_this();
        const std::weak_ptr<platform::UIView> closed = buy->weak_from_this();
        buy = nullptr;
        for (const std::string& entry : r.to) ASSERT_TRUE(openEntry(entry));
        QMBUIBaseTradeView* shown = page->m_pGridView();
        ASSERT_NE(shown, nullptr);
        ASSERT_NE(shown, static_cast<const platform::UIView*>(closed.lock().get()));
        EXPECT_EQ(closed.expired(), !r.closedKept) << "the workspace lets the closed page go";
        ASSERT_TRUE(processEventsAndClockUntil([&] { return held.keys(r.awaited).size() > awaitedBefore; }))
            << "the next page asks";
        loop->advance(1.0);
        ASSERT_TRUE(testsupport::settle());
        const std::vector<std::string> shownBefore = switchtest::pageState(*shown);
        const std::vector<std::string> closedBefore = kept ? switchtest::pageState(*kept) : std::vector<std::string>{};
        const std::size_t alertsBefore = comm.alerts.alerts().size();
        const std::size_t askedBefore = server.tradeRequests().size();

        // The closed page's answer lands.
        ASSERT_GE(held.release(outKey), 1u);
        ASSERT_TRUE(testsupport::processEventsUntil([&] { return watch.heardFor(outKey); }));
        ASSERT_TRUE(testsupport::settle());
        loop->advance(1.0);
        ASSERT_TRUE(testsupport::settle());
        EXPECT_EQ(comm.alertMessages().size(), alertsBefore) << testing::PrintToString(comm.alertMessages());
        EXPECT_EQ(server.tradeRequests().size(), askedBefore) << "nothing is asked because of it";
        ASSERT_EQ(page->m_pGridView(), shown);
        EXPECT_EQ(switchtest::changes(shownBefore, switchtest::pageState(*shown)), std::vector<std::string>{})
            << "the page shown now does not take it";
        if (kept) {
            EXPECT_EQ(switchtest::changes(closedBefore, switchtest::pageState(*kept)), std::vector<std::string>{})
                << "the closed page does not take it";
        }

        // The next page's own answer is taken.
        held.stopHolding();
        held.releaseAll();
        EXPECT_TRUE(processEventsAndClockUntil([&] { return switchtest::pageState(*shown) != shownBefore; }));
        EXPECT_TRUE(server.problems().empty());
        closeWorkspace();
        kept.reset();
        loop->runPending();
    }
}

}  // namespace
