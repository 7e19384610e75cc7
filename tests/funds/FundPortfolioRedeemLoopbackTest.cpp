// Over the loopback test server, with fingers on the workspace: the
// portfolio redemption page reached through the menu, the first portfolio
// (one fund) shown without a share query, the fractional portfolio tapped
// in the list, its available shares lowered to the fund side's figure, and
// the one-key redemption of every fund with shares, half a share too; the
// reload 0.2 s later shows what is left.
#include "comm/ConnectionCutTestSupport.h"
#include "core/QMBServerListDeal.h"
#include "funds/FundAccountTestSupport.h"
#include "funds/VQJJExtendZuHeListView.h"
#include "funds/VQJJExtendZuHePositionView.h"
#include "funds/VQJJExtendZuHeRedeemView.h"
#include "platform/ui/WindowAlertPresenter.h"
#include "shell/CMyTimerView.h"
#include "shell/QMBBarButtonItem.h"
#include "shell/QMBConfirmedRequests.h"
#include "testserver/FundPortfolioScript.h"

#include <algorithm>

namespace {

using fundaccounttest::FundWorkspaceLoopbackTest;

class FundPortfolioRedeemLoopbackTest : public FundWorkspaceLoopbackTest {
protected:
    void SetUp() override {
        FundWorkspaceLoopbackTest::SetUp();
        // The portfolio list comes on the information connection.
        ASSERT_TRUE(server.listen(testserver::Channel::Info, 0));
        QMBCCommDataManager::SetZXAddress("127.0.0.1", server.port(testserver::Channel::Info), true);
    }
    static int redeemListRow(const VQJJExtendZuHeListView& list, const std::string& code) {
        const auto& rows = *list.m_ayGridData();
        for (std::size_t i = 0; i < rows.size(); ++i)
            if (list.groupCodeIndex >= 0 && static_cast<std::size_t>(list.groupCodeIndex) < rows[i].size() &&
                rows[i][static_cast<std::size_t>(list.groupCodeIndex)] == code)
                return static_cast<int>(i);
        return -1;
    }
    // Fund code -> available shares as the positions pane holds them.
    static std::map<std::string, std::string> redeemShares(const VQJJExtendZuHePositionView& pane) {
        std::map<std::string, std::string> out;
        for (const auto& row : *pane.m_ayGridData())
            if (pane.JJDMIndex >= 0 && pane.KYIndex >= 0 &&
                static_cast<std::size_t>(std::max(pane.JJDMIndex, pane.KYIndex)) < row.size())
                out[row[static_cast<std::size_t>(pane.JJDMIndex)]] = row[static_cast<std::size_t>(pane.KYIndex)];
        return out;
    }
    // The open confirmation's message, or none.
    std::optional<std::string> redeemConfirmation() const {
        for (const auto* alert : comm.alerts.openAlerts())
            if (alert->content.buttons == std::vector<std::string>{"确定", "取消"}) return alert->content.message;
        return std::nullopt;
    }
};

TEST_F(FundPortfolioRedeemLoopbackTest, TheFractionalPortfolioIsRedeemedToTheLastHalfShare) {
    // The fund side has a quarter share less of 510051 free than the
    // portfolio shows.
    testserver::account::FundHolding* side = demo.controls->funds().holding("510051");
    ASSERT_NE(side, nullptr);
    side->usable = 1200250;

    auto* screen = openFundEntry<VQJJExtendZuHeRedeemView>("组合赎回");
    ASSERT_NE(screen, nullptr);
    VQJJExtendZuHePositionView& pane = *screen->positionView();
    VQJJExtendZuHeListView& list = *screen->listView();
    EXPECT_EQ(pane.frame().size.height, VQJJExtendZuHeRedeemView::kPositionHeight);
    EXPECT_EQ(list.frame().origin.y, VQJJExtendZuHeRedeemView::kPositionHeight);

    // The list's first row is chosen as it arrives: one fund, no share query.
    ASSERT_TRUE(testsupport::processEventsAndClockUntil(
        [&] { return !list.m_ayGridData()->empty() && !pane.m_ayGridData()->empty() && !pane.m_cWaitRecvData; }));
    ASSERT_GE(redeemListRow(list, testserver::portfolio::kSingleFund), 0);
    EXPECT_EQ(redeemShares(pane), (std::map<std::string, std::string>{{"510051", "500.00"}}));
    const testserver::TradeRequest* positions = lastOf(testserver::portfolio::kPortfolioPositions);
    ASSERT_NE(positions, nullptr);
    EXPECT_EQ(positions->field("fundpfcode"), testserver::portfolio::kSingleFund);

    const int row = redeemListRow(list, testserver::portfolio::kFractional);
    ASSERT_GE(row, 0);
    tapRow(list, row);
    ASSERT_TRUE(testsupport::processEventsAndClockUntil([&] {
        return countOf(testserver::portfolio::kPortfolioShares) == 1 && !pane.m_cWaitRecvData &&
               redeemShares(pane)["510051"] == "1200.25";
    }));
    EXPECT_EQ(lastOf(testserver::portfolio::kPortfolioPositions)->field("fundpfcode"),
              testserver::portfolio::kFractional);
    EXPECT_EQ(lastOf(testserver::portfolio::kPortfolioShares)->field("CommBatchEntrustInfo"), "510051;510052;");
    EXPECT_EQ(redeemShares(pane), (std::map<std::string, std::string>{{"510051", "1200.25"}, {"510052", "0.50"}}));
    testsupport::saveScreenshot(platform::grabScreen(), "fund_portfolio_redeem.png");

    touch(listButton(pane, "赎回"));
    const std::optional<std::string> confirmation = redeemConfirmation();
    ASSERT_TRUE(confirmation);
    EXPECT_EQ(*confirmation, std::string(VQJJExtendZuHePositionView::kConfirmHead) +
                                 "基金代码:510051\r\n可用份额:1200.25\r\n\r\n基金代码:510052\r\n可用份额:0.50\r\n\r\n");
    // "取消" sends nothing; the next confirmation is answered on its panel.
    ASSERT_TRUE(comm.alerts.pressLast(1));
    {
        platform::WindowAlertPresenter presenter(window.get());
        platform::setAlertPresenter(&presenter);
        touch(listButton(pane, "赎回"));
        finishAnimations();
        const platform::AlertId shown = presenter.topAlert();
        ASSERT_NE(shown, 0u);
        loop->runPending();
        testsupport::saveScreenshot(platform::grabScreen(), "fund_portfolio_redeem_confirm.png");
        platform::UIView* ok = presenter.panel(shown)->viewWithTag(100);
        ASSERT_TRUE(ok);
        comm.alerts.clear();
        touch(ok);
        platform::setAlertPresenter(&comm.alerts);
    }
    const int lists = countOf(testserver::portfolio::kPortfolioPositions);
    ASSERT_TRUE(testsupport::processEventsAndClockUntil([&] { return !alerts().empty(); }));
    EXPECT_EQ(countOf(testserver::portfolio::kPortfolioRedeem), 1);
    const testserver::TradeRequest* redeem = lastOf(testserver::portfolio::kPortfolioRedeem);
    ASSERT_NE(redeem, nullptr);
    EXPECT_EQ(redeem->field("CommBatchEntrustInfo"), "510051,1200.25;510052,0.50;");
    EXPECT_EQ(redeem->field("ExKeyID"), testserver::portfolio::portfolioByCode(testserver::portfolio::kFractional)->exKey);
    // Each fund's result row, both accepted.
    const std::string result = alerts().back();
    EXPECT_NE(result.find("基金代码:510051\r\n"), std::string::npos) << result;
    EXPECT_NE(result.find("基金代码:510052\r\n"), std::string::npos) << result;
    std::size_t accepted = 0;
    for (std::size_t at = result.find(testserver::portfolio::kItemAccepted); at != std::string::npos;
         at = result.find(testserver::portfolio::kItemAccepted, at + 1))
        ++accepted;
    EXPECT_EQ(accepted, 2U) << result;
    // Until the reload nothing is left to redeem.
    EXPECT_EQ(redeemShares(pane), (std::map<std::string, std::string>{{"510051", "0"}, {"510052", "0"}}));

    // The reload and its share query show what is left: nothing.
    ASSERT_TRUE(testsupport::processEventsAndClockUntil([&] {
        return countOf(testserver::portfolio::kPortfolioPositions) > lists &&
               countOf(testserver::portfolio::kPortfolioShares) == 2 && !pane.m_cWaitRecvData &&
               redeemShares(pane)["510051"] != "0";
    }));
    EXPECT_EQ(redeemShares(pane), (std::map<std::string, std::string>{{"510051", "0.00"}, {"510052", "0.00"}}));
    comm.alerts.clear();
    touch(listButton(pane, "赎回"));
    EXPECT_EQ(alerts(), std::vector<std::string>{VQJJExtendZuHePositionView::kNoShares});
    EXPECT_EQ(countOf(testserver::portfolio::kPortfolioRedeem), 1);
    EXPECT_TRUE(server.problems().empty());
}

// A confirmed redemption that the session refuses at the connected report
// is said, and never sent later; one whose trade login ends while it waits
// is dropped and said, and never sent either; one whose server is out of
// reach stays waiting when the trader gives up waiting on screen, without a
// word, and goes out once when the connection comes (within the connect's
// limit), ahead of the page ("刷新") that asked for it.
TEST_F(FundPortfolioRedeemLoopbackTest, ARedemptionWaitsForTheConnectionOrIsSaidWhenRefused) {
    auto* screen = openFundEntry<VQJJExtendZuHeRedeemView>("组合赎回");
    ASSERT_NE(screen, nullptr);
    VQJJExtendZuHePositionView& pane = *screen->positionView();
    ASSERT_TRUE(testsupport::processEventsAndClockUntil(
        [&] { return !pane.m_ayGridData()->empty() && !pane.m_cWaitRecvData; }));
    struct Case {
        mgrtest::ConnectionCut cut;
        bool logout;       // the trade login ends while it waits
        const char* told;  // what is said of it; none when it goes
    };
    // The redemption that goes out empties the shares: it comes last.
    const Case cases[] = {
        {mgrtest::refusedBySession(), false, VQJJExtendZuHePositionView::kNotSent},
        {mgrtest::outOfReach(server), true, QMBConfirmedRequests::kLoginChanged},
        {mgrtest::outOfReach(server), false, nullptr},
    };
    const auto said = [this](const char* text) {
        const auto messages = alerts();
        return std::find(messages.begin(), messages.end(), std::string(text)) != messages.end();
    };
    const auto indexFrom = [this](std::size_t from, int action) {
        const auto& requests = server.tradeRequests();
        for (std::size_t i = from; i < requests.size(); ++i)
            if (requests[i].action == action) return static_cast<int>(i);
        return -1;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.cut.name) + (c.logout ? ", then the login ends" : ""));
        comm.alerts.clear();
        touch(listButton(pane, "赎回"));
        ASSERT_TRUE(redeemConfirmation()) << testing::PrintToString(alerts());
        const int lists = countOf(testserver::portfolio::kPortfolioPositions);
        const std::size_t before = server.tradeRequests().size();
        ASSERT_NO_FATAL_FAILURE(c.cut.cut());
        ASSERT_TRUE(comm.alerts.pressLast(0));
        if (c.cut.refused) {
            ASSERT_TRUE(testsupport::processEventsAndClockUntil([&] { return said(c.told); }))
                << testing::PrintToString(alerts());
            EXPECT_EQ(pane.m_pTimerView, nullptr) << "no overlay waits for it";
            EXPECT_FALSE(pane.ConfirmedWaiting());
        } else if (c.logout) {
            ASSERT_TRUE(testsupport::settle());
            ASSERT_TRUE(pane.ConfirmedWaiting());
            QMBServerListDeal::SetTradeLogState(0, JY_LOGIN_STOCK);
            EXPECT_TRUE(said(c.told)) << testing::PrintToString(alerts());
            EXPECT_FALSE(pane.ConfirmedWaiting());
            QMBServerListDeal::SetTradeLogState(1, JY_LOGIN_STOCK);
        } else {
            // The overlay given up by its "取消"; the redemption stays waiting.
            ASSERT_TRUE(pane.m_pTimerView);
            touch(pane.m_pTimerView->viewWithTag(CMyTimerView::kCancelButtonTag));
            loop->advance(0.02);
            ASSERT_TRUE(testsupport::settle());
            EXPECT_FALSE(said(VQJJExtendZuHePositionView::kNotSent)) << testing::PrintToString(alerts());
            EXPECT_TRUE(pane.ConfirmedWaiting());
        }
        c.cut.mend();
        if (pane.m_pTimerView) {
            touch(pane.m_pTimerView->viewWithTag(CMyTimerView::kCancelButtonTag));
            loop->advance(0.02);
        }
        touch(listButton(pane, "刷新"));
        ASSERT_TRUE(testsupport::processEventsAndClockUntil([&] {
            return countOf(testserver::portfolio::kPortfolioPositions) > lists && !pane.m_cWaitRecvData &&
                   !pane.ConfirmedWaiting();
        }));
        EXPECT_EQ(countOf(testserver::portfolio::kPortfolioRedeem), c.told ? 0 : 1);
        if (!c.told) {
            EXPECT_LT(indexFrom(before, testserver::portfolio::kPortfolioRedeem),
                      indexFrom(before, testserver::portfolio::kPortfolioPositions))
                << "ahead of the page";
        }
        // Another page and its answer: nothing more goes with it.
        ASSERT_TRUE(testsupport::settle());
        const int pages = countOf(testserver::portfolio::kPortfolioPositions);
        touch(listButton(pane, "刷新"));
        ASSERT_TRUE(testsupport::processEventsAndClockUntil([&] {
            return countOf(testserver::portfolio::kPortfolioPositions) > pages && !pane.m_cWaitRecvData;
        }));
        EXPECT_EQ(countOf(testserver::portfolio::kPortfolioRedeem), c.told ? 0 : 1) << "once";
        if (!c.told) {
            EXPECT_FALSE(said(VQJJExtendZuHePositionView::kNotSent));
        }
    }
    EXPECT_TRUE(server.problems().empty());
}

}  // namespace
