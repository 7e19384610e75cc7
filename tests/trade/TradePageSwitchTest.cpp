// The buy page of the trading workspace closed by a menu tap while one of its
// requests is out (the holdings, the price inquiry, a confirmed order): the
// loopback server holds the answer until the next page waits for an answer
// of its own, then lets it land. The answer reaches no page: the closed page
// (gone, or kept alive) shows what it showed, and the page shown now (the
// sell page, the same class in the same layout, or the positions query)
// neither takes it nor stops waiting; its own answer then lands as usual. A
// look-up's answer says nothing; the order, said as its page closed, has its
// answer said as its late outcome.
#include "../ui/UITestSupport.h"
#include "comm/ManagerTestSupport.h"
#include "comm/QMBCCommDataManager.h"
#include "core/FreshDocuments.h"
#include "core/QMBServerListDeal.h"
#include "testserver/AccountScript.h"
#include "trade/PageSwitchTestSupport.h"
#include "trade/QMBUIStockBuySaleView.h"
#include "trade/TradeTestSupport.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

using testsupport::processEventsAndClockUntil;

// The stock workspace with the demo account logged in on the loopback server.
class TradeSwitchHost : public tradetest::WorkspaceHost<uitest::UIKitTest> {
protected:
    void SetUp() override {
        UIKitTest::SetUp();
        tradetest::resetTradeState();
        ASSERT_TRUE(demo.start());
        QMBServerListDeal::SetTradeLogState(1, JY_LOGIN_STOCK);
    }
    void TearDown() override {
        closeWorkspace();
        loop->runPending();
        QMBExchangeDealRequest::ResetWriterState(0);
        g_nPageType = 0;
        UIKitTest::TearDown();
    }

    FreshDocuments docs{FreshDocuments::Bundle::Shipped};
    mgrtest::ScopedComm comm;
    tradetest::DemoAccountServer demo;
    testserver::TestServer& server = demo.server;
};

using TradePageSwitchTest = switchtest::PageSwitchTest<TradeSwitchHost>;

// What is out when the buy page closes.
enum class BuyPageAsks { Holdings, Inquiry, Order };

TEST_F(TradePageSwitchTest, AnAnswerToTheClosedBuyPageLandsOnNoPage) {
    namespace account = testserver::account;
    using PageSwitchRow = switchtest::SwitchRow<BuyPageAsks>;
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
        std::string outKey = std::to_string(r.out == BuyPageAsks::Holdings ? buy->m_pComm()->GetRequesterKey()
                                                                           : panel.GetRequesterKey());
        switchtest::ClosedPageWords words;
        if (r.out == BuyPageAsks::Order) {
            // The holding of row 0 priced, an order of 100 confirmed.
            ASSERT_TRUE(processEventsAndClockUntil(
                [&] { return !panel.tfAccout()->text().empty() && !panel.tfPrice()->text().empty(); }));
            tradetest::replaceText(*window, panel.tfCount(), "100");
            held.hold(outAction);
            tradetest::touchCentre(*window, panel.m_pToolbar()->items().at(0)->customView().get());  // "确定"
            ASSERT_NE(comm.alerts.last(), nullptr);
            ASSERT_EQ(comm.alerts.last()->content.tag, QMBUIBaseBuySaleView::kOrderAlertTag);
            ASSERT_TRUE(comm.alerts.pressLast(0));
            // The order goes under a key of its own, which its answer carries.
            ASSERT_TRUE(processEventsAndClockUntil([&] { return !held.keys(outAction).empty(); }))
                << "the order reached the server";
            ASSERT_EQ(held.keys(outAction).size(), 1u);
            EXPECT_NE(held.keys(outAction).front(), outKey);
            EXPECT_NE(held.keys(outAction).front(), std::to_string(buy->m_pComm()->GetRequesterKey()));
            outKey = held.keys(outAction).front();
            // Given up as its page closes, it is said by its name; its late
            // answer then is its own word.
            const std::string name = "买入委托：代码 600000，价格 6.96，数量 100";
            const std::string answer = std::string(account::kOrderAcceptedMessage) +
                                       std::to_string(demo.controls->book().orders.back().contract);
            words = {{name + "\n" + kConfirmedUnknown}, {name + "\n此前结果未知，现收到应答：" + answer}};
        }
        const auto outHeld = [&] {
            const auto keys = held.keys(outAction);
            return std::find(keys.begin(), keys.end(), outKey) != keys.end();
        };
        ASSERT_TRUE(processEventsAndClockUntil(outHeld)) << "the buy page's request reached the server";
        ASSERT_NO_FATAL_FAILURE(closedPageAnswersLandOnNoPage(held, *buy, {outKey}, r, switchtest::pageState, words));
    }
}

}  // namespace
