// Portfolio subscription in the trading workspace against the loopback test
// server, driven by touches and keys: the list comes on the information
// connection, a tapped portfolio with a company the customer has no account
// with runs the chain with the automatic opening, and the subscription of
// the generated list takes its money from the account book. A confirmed
// batch or opening that the connection cannot take at once goes out once,
// ahead of the look-ups written meanwhile, or is said.
#include "comm/ConnectionCutTestSupport.h"
#include "core/QMBServerListDeal.h"
#include "funds/FundWorkspaceTestSupport.h"
#include "funds/VQJJExtendZuHeApplyView.h"
#include "shell/QMBConfirmedRequests.h"
#include "testserver/FundPortfolioScript.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace {

using testsupport::processEventsAndClockUntil;

class FundPortfolioApplyLoopbackTest : public fundtest::FundWorkspaceTest {
protected:
    void SetUp() override {
        FundWorkspaceTest::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(server.listen(testserver::Channel::Info, 0));
        QMBCCommDataManager::SetZXAddress("127.0.0.1", server.port(testserver::Channel::Info), true);
        showWorkspace();
    }

    // The open alert with that tag, or none.
    const platform::RecordingAlertPresenter::Shown* openAlert(int tag) const {
        for (const auto* alert : comm.alerts.openAlerts())
            if (alert->content.tag == tag) return alert;
        return nullptr;
    }
    bool said(const char* text) const {
        const std::vector<std::string> messages = comm.alertMessages();
        return std::find(messages.begin(), messages.end(), std::string(text)) != messages.end();
    }
    // Where the server took, from request `from` on, the first request of
    // the action (with the portfolio code when one is given); -1 for none.
    int requestIndex(std::size_t from, int action, const std::string& portfolio = "") const {
        const auto& requests = server.tradeRequests();
        for (std::size_t i = from; i < requests.size(); ++i)
            if (requests[i].action == action &&
                (portfolio.empty() || requests[i].field("PortfolioCode") == portfolio))
                return static_cast<int>(i);
        return -1;
    }
    int countFrom(std::size_t from, int action) const {
        int n = 0;
        for (std::size_t i = from; i < server.tradeRequests().size(); ++i)
            n += server.tradeRequests()[i].action == action ? 1 : 0;
        return n;
    }
    // A finger on the portfolio's row, or "刷新" when it is the form's
    // already; the chain then runs to its money or to the opening alert.
    void choose(VQJJExtendZuHeApplyView& apply, int row, const std::string& code) {
        VQJJExtendZuHeTradeView& form = *apply.tradeView();
        const int moneys = countOf(132);
        if (form.m_ntfCode()->text() == code)
            press(form.m_pToolBar(), "刷新");
        else
            tap(rowPoint(*apply.listView(), row));
        ASSERT_EQ(form.m_ntfCode()->text(), code);
        ASSERT_TRUE(processEventsAndClockUntil(
            [&] { return !form.m_cWaitRecvData && (countOf(132) > moneys || openAlert(620)); }));
    }
};

TEST_F(FundPortfolioApplyLoopbackTest, APortfolioIsSubscribedAfterItsMissingAccountIsOpened) {
    auto* apply = openFundEntry<VQJJExtendZuHeApplyView>("组合申购");
    ASSERT_NE(apply, nullptr);
    EXPECT_EQ(g_nPageType, 4044);
    VQJJExtendZuHeListView& list = *apply->listView();
    VQJJExtendZuHeTradeView& form = *apply->tradeView();
    ASSERT_TRUE(processEventsAndClockUntil([&] { return list.m_ayGridData()->size() == 3; })) << "the type-2 list";
    const testserver::TradeRequest* asked = lastOf(testserver::portfolio::kPortfolioList);
    ASSERT_NE(asked, nullptr);
    EXPECT_EQ(asked->field("p_type"), "2");

    // The second row: 40 % 510051, 60 % 160001 of a company without an account.
    tap(rowPoint(list, 1));
    EXPECT_EQ(form.m_ntfCode()->text(), testserver::portfolio::kNoAccountCompany);
    const auto* opening = alertAfter(0);
    ASSERT_NE(opening, nullptr);
    EXPECT_EQ(opening->content.tag, 620);
    EXPECT_NE(opening->content.message.find("示例基金"), std::string::npos) << opening->content.message;
    comm.alerts.pressLast(0);
    // 621, 624 and 132 follow; the money closes the chain.
    ASSERT_TRUE(processEventsAndClockUntil([&] { return !form.m_btfCanUse()->text().empty(); }));
    EXPECT_FALSE(form.m_nNeedOpenAccountGS) << "every account opened";
    ASSERT_EQ(form.m_ayCodeInfo.size(), 3u);
    EXPECT_EQ(form.m_ayCodeInfo[1][0], "510051");
    EXPECT_FALSE(form.m_ayCodeInfo[1][3].empty()) << "the fund's name";
    EXPECT_FALSE(form.m_ayCodeInfo[2][6].empty()) << "the company of 160001";
    EXPECT_EQ(form.m_ayCodeInfo[1][7], "PFZH0002A");

    type(form.m_ntfAmount(), "2000.01");
    press(form.m_pToolBar(), "清单");
    EXPECT_EQ(form.m_ayCodeInfo[1][2], "800.00");
    EXPECT_EQ(form.m_ayCodeInfo[2][2], "1200.01");
    testsupport::saveScreenshot(platform::grabScreen(), "fund_portfolio_apply.png");
    const std::size_t before = comm.alerts.alerts().size();
    press(form.m_pToolBar(), "申购");
    ASSERT_EQ(comm.alerts.alerts().size(), before + 1);
    EXPECT_EQ(comm.alerts.last()->content.tag, 622);
    comm.alerts.pressLast(0);
    const auto* result = alertAfter(before + 1);
    ASSERT_NE(result, nullptr);
    EXPECT_NE(result->content.message.find(testserver::portfolio::kItemAccepted), std::string::npos)
        << result->content.message;
    const testserver::TradeRequest* order = lastOf(testserver::portfolio::kPortfolioPurchase);
    ASSERT_NE(order, nullptr);
    EXPECT_EQ(order->field("CommBatchEntrustInfo"), "510051,800.00;160001,1200.01;");
    EXPECT_EQ(order->field("ExKeyID"), "PFZH0002A");
    EXPECT_EQ(form.m_nCreateApplyList, 0);
    EXPECT_EQ(form.m_ntfAmount()->text(), "");
    EXPECT_TRUE(server.problems().empty());
}

// A confirmed batch (on ZH0001) or opening (of ZH0002's company) that the
// connection cannot take at once: another portfolio tapped while it waits
// asks after it, and it goes out once, before that look-up, when the
// connection comes back; one the session refuses is said, and one whose
// trade login ends while it waits is dropped and said; neither goes later.
TEST_F(FundPortfolioApplyLoopbackTest, AConfirmedRequestGoesOnceAheadOfTheLookUpsOrIsSaid) {
    namespace portfolio = testserver::portfolio;
    struct Case {
        const char* name;
        bool opening;  // else the batch
        mgrtest::ConnectionCut cut;
        bool logout;       // the trade login ends while it waits
        const char* told;  // what is said of it; none when it goes
    };
    // The opening that goes opens the account: it comes last.
    const Case cases[] = {
        {"the batch refused by the session", false, mgrtest::refusedBySession(), false,
         VQJJExtendZuHeTradeView::kApplyNotSent},
        {"the batch out of reach", false, mgrtest::outOfReach(server), false, nullptr},
        {"the batch when the login ends", false, mgrtest::outOfReach(server), true,
         QMBConfirmedRequests::kLoginChanged},
        {"the opening refused by the session", true, mgrtest::refusedBySession(), false,
         VQJJExtendZuHeTradeView::kOpenNotSent},
        {"the opening when the login ends", true, mgrtest::outOfReach(server), true,
         QMBConfirmedRequests::kLoginChanged},
        {"the opening out of reach", true, mgrtest::outOfReach(server), false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* apply = openFundEntry<VQJJExtendZuHeApplyView>("组合申购");
        ASSERT_NE(apply, nullptr);
        VQJJExtendZuHeTradeView& form = *apply->tradeView();
        ASSERT_TRUE(processEventsAndClockUntil([&] { return apply->listView()->m_ayGridData()->size() == 3; }));
        // The confirmation, of ZH0001's batch or ZH0002's opening; the
        // look-up while it waits is of the other portfolio.
        const int home = c.opening ? 1 : 0;
        const std::string other = c.opening ? portfolio::kSingleFund : portfolio::kNoAccountCompany;
        ASSERT_NO_FATAL_FAILURE(
            choose(*apply, home, c.opening ? portfolio::kNoAccountCompany : portfolio::kSingleFund));
        if (!c.opening) {
            type(form.m_ntfAmount(), "1000");
            press(form.m_pToolBar(), "清单");
            press(form.m_pToolBar(), "申购");
        }
        const int tag = c.opening ? VQJJExtendZuHeTradeView::kOpenAccountAlert : VQJJExtendZuHeTradeView::kApplyAlert;
        const auto* confirmation = openAlert(tag);
        ASSERT_NE(confirmation, nullptr) << testing::PrintToString(comm.alertMessages());
        const int action = c.opening ? portfolio::kPortfolioOpenAccounts : portfolio::kPortfolioPurchase;
        const std::size_t before = server.tradeRequests().size();

        ASSERT_NO_FATAL_FAILURE(c.cut.cut());
        ASSERT_TRUE(comm.alerts.press(confirmation->id, 0));
        if (c.cut.refused) {
            EXPECT_TRUE(processEventsAndClockUntil([&] { return said(c.told); }))
                << testing::PrintToString(comm.alertMessages());
        } else {
            // Handed on 0.1 s after "确定", it waits for the connection.
            loop->advance(VQJJExtendZuHeTradeView::kStepDelay);
            ASSERT_TRUE(testsupport::settle());
            EXPECT_TRUE(form.ConfirmedWaiting());
        }
        if (c.logout) {
            QMBServerListDeal::SetTradeLogState(0, JY_LOGIN_STOCK);
            EXPECT_TRUE(said(c.told)) << testing::PrintToString(comm.alertMessages());
            EXPECT_FALSE(form.ConfirmedWaiting());
            QMBServerListDeal::SetTradeLogState(1, JY_LOGIN_STOCK);
        }
        c.cut.mend();

        // Another portfolio: its look-up asks for the connection.
        tap(rowPoint(*apply->listView(), 1 - home));
        ASSERT_EQ(form.m_ntfCode()->text(), other);
        ASSERT_TRUE(processEventsAndClockUntil([&] {
            return requestIndex(before, portfolio::kPortfolioComponents, other) >= 0 && !form.m_cWaitRecvData;
        })) << testing::PrintToString(comm.alertMessages());
        ASSERT_TRUE(testsupport::settle());
        EXPECT_EQ(countFrom(before, action), c.told ? 0 : 1) << "once, or not at all";
        if (!c.told) {
            EXPECT_LT(requestIndex(before, action), requestIndex(before, portfolio::kPortfolioComponents, other))
                << "ahead of the look-up";
            const testserver::TradeRequest* went = lastOf(action);
            ASSERT_NE(went, nullptr);
            tradetest::expectOwnKey(server, *went, form.GetRequesterKey());
            EXPECT_FALSE(said(VQJJExtendZuHeTradeView::kApplyNotSent));
            EXPECT_FALSE(said(VQJJExtendZuHeTradeView::kOpenNotSent));
        }
        EXPECT_FALSE(form.ConfirmedWaiting());

        // The next case on a page of its own.
        closeWorkspace();
        loop->runPending();
        comm.alerts.clear();
    }
    EXPECT_TRUE(server.problems().empty());
}

}  // namespace
