// The fund purchase page of the trading workspace closed by a menu tap while
// one of its requests is out (its shares list, the panel's fund look-up, a
// confirmed purchase): the loopback server holds the answer until the next
// fund page waits for an answer of its own, then lets it land. The answer
// reaches no page: the closed page (gone, or kept alive) shows what it
// showed, and the page shown now (the redemption or the subscription, the
// same host with the same panel, or the fund shares query) neither takes it
// nor stops waiting; its own answer then lands as usual. A look-up's answer
// says nothing; the purchase, said as its page closed, has its answer said
// as its late outcome.
#include "funds/FundWorkspaceTestSupport.h"
#include "funds/QMBUIFundBaseOUTView.h"
#include "testserver/FundScript.h"
#include "trade/PageSwitchTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using testsupport::processEventsAndClockUntil;

// The page's state, with the company code each fund panel would order under.
std::vector<std::string> fundSwitchState(const platform::UIView& page) {
    std::vector<std::string> out = switchtest::pageState(page);
    std::vector<const platform::UIView*> views{&page};
    while (!views.empty()) {
        const platform::UIView* view = views.back();
        views.pop_back();
        if (const auto* panel = dynamic_cast<const QMBUIFundBaseOUTView*>(view))
            out.push_back("company " + panel->m_nsGSDM + " for " + panel->m_nsGSDMCode);
        for (const auto& sub : view->subviews()) views.push_back(sub.get());
    }
    return out;
}

using FundPageSwitchTest = switchtest::PageSwitchTest<fundtest::FundWorkspaceTest>;

// What is out when the purchase page closes.
enum class FundPageAsks { Shares, LookUp, Order };

TEST_F(FundPageSwitchTest, AnAnswerToTheClosedPurchasePageLandsOnNoPage) {
    namespace account = testserver::account;
    using FundPageSwitchRow = switchtest::SwitchRow<FundPageAsks>;
    const FundPageSwitchRow rows[] = {
        {"the shares list, to the redemption", FundPageAsks::Shares, {"基金赎回"}, account::kFundShareQuery, false},
        {"the shares list, kept, to the shares query", FundPageAsks::Shares, {"基金查询", "基金份额"},
         account::kFundShareQuery, true},
        {"a look-up, to the redemption", FundPageAsks::LookUp, {"基金赎回"}, account::kFundLookUp, false},
        {"a look-up, kept, to the subscription", FundPageAsks::LookUp, {"基金认购"}, account::kFundLookUp, true},
        {"a look-up, to the shares query", FundPageAsks::LookUp, {"基金查询", "基金份额"}, account::kFundShareQuery,
         false},
        {"a purchase, kept, to the redemption", FundPageAsks::Order, {"基金赎回"}, account::kFundLookUp, true},
        {"a purchase, to the subscription", FundPageAsks::Order, {"基金认购"}, account::kFundLookUp, false},
    };
    for (const FundPageSwitchRow& r : rows) {
        SCOPED_TRACE(r.name);
        switchtest::HeldAnswers held(server);
        const int outAction = r.out == FundPageAsks::Shares   ? account::kFundShareQuery
                              : r.out == FundPageAsks::LookUp ? account::kFundLookUp
                                                              : account::kFundPurchase;
        if (r.out != FundPageAsks::Order) held.hold(outAction);
        auto* purchase = openFundEntry<QMBUIFundOUTShenGouView>("基金申购");
        ASSERT_NE(purchase, nullptr);
        QMBUIFundBaseOUTView& panel = *purchase->m_pDateView();
        if (r.out == FundPageAsks::Order) {
            // The fund of row 0 looked up, its money known, 500 confirmed.
            // The look-up the panel makes half a second after it shows runs
            // first, so that the purchase goes out on its own.
            loop->advance(1.0);
            ASSERT_TRUE(processEventsAndClockUntil(
                [&] { return !panel.m_btfName()->text().empty() && !panel.m_btfCanUse()->text().empty(); }));
            type(panel.m_ntfCount(), "500");
            held.hold(outAction);
            press(panel.m_pToolBar(), "确定");
            ASSERT_NE(comm.alerts.last(), nullptr);
            ASSERT_EQ(comm.alerts.last()->content.tag, 4002);
            ASSERT_TRUE(comm.alerts.pressLast(0));
        }
        ASSERT_TRUE(processEventsAndClockUntil([&] { return !held.keys(outAction).empty(); }))
            << "the purchase page's request reached the server";
        // Whatever else the page asks meanwhile (a look-up again half a second after it showed).
        loop->advance(1.0);
        ASSERT_TRUE(testsupport::settle());
        const std::vector<std::string> outKeys = held.keys(outAction);
        switchtest::ClosedPageWords words;
        if (r.out == FundPageAsks::Order) {
            // The purchase went under a key of its own. Given up as its page
            // closes, it is said by its name; its late answer then is its
            // own word.
            ASSERT_EQ(outKeys.size(), 1u);
            const testserver::TradeRequest* order = lastOf(outAction);
            ASSERT_NE(order, nullptr);
            EXPECT_EQ(order->field("IphoneKey"), outKeys.front());
            tradetest::expectOwnKey(server, *order, panel.GetRequesterKey());
            EXPECT_NE(outKeys.front(), std::to_string(purchase->m_pComm()->GetRequesterKey()));
            const std::string name = "基金申购：代码 510051，金额 500";
            const std::string answer = std::string(account::kFundOrderAcceptedMessage) +
                                       std::to_string(demo.controls->funds().orders.back().contract);
            words = {{name + "\n" + QMBUIFundOrderPanel::kFundOrderUnknown},
                     {name + "\n此前结果未知，现收到应答：" + answer}};
        }
        ASSERT_NO_FATAL_FAILURE(closedPageAnswersLandOnNoPage(held, *purchase, outKeys, r, fundSwitchState, words));
    }
}

}  // namespace
