// Portfolio subscription in the trading workspace against the loopback test
// server, driven by touches and keys: the list comes on the information
// connection, a tapped portfolio with a company the customer has no account
// with runs the chain with the automatic opening, and the subscription of
// the generated list takes its money from the account book.
#include "comm/ManagerTestSupport.h"
#include "core/FreshDocuments.h"
#include "core/QMBServerListDeal.h"
#include "funds/FundUiTestSupport.h"
#include "funds/FundsShellHooks.h"
#include "funds/VQJJExtendZuHeApplyView.h"
#include "platform/ui/QtViews.h"
#include "shell/QMBUIBaseNavController.h"
#include "testserver/AccountScript.h"
#include "testserver/FundPortfolioScript.h"
#include "testserver/TestServer.h"
#include "trade/QMBUIBaseJYClientList.h"
#include "trade/TradeTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using testsupport::processEventsAndClockUntil;

class FundPortfolioApplyLoopbackTest : public fundtest::FundUiTest {
protected:
    void SetUp() override {
        FundUiTest::SetUp();
        tradetest::resetTradeState();
        InstallFundsShellHooks();
        ASSERT_TRUE(demo.start());
        ASSERT_TRUE(server.listen(testserver::Channel::Info, 0));
        QMBCCommDataManager::SetZXAddress("127.0.0.1", server.port(testserver::Channel::Info), true);
        QMBServerListDeal::SetTradeLogState(1, JY_LOGIN_STOCK);
        page = std::make_shared<QMBUIBaseJYClientList>();
        page->setM_nPageType(256);
        nav = std::make_shared<QMBUIBaseNavController>(page);
        nav->setNavigationBarHidden(true);
        window->setRootViewController(nav);
        finishAnimations();
        loop->advance(0.3);
    }
    void TearDown() override {
        window->setRootViewController(nullptr);
        page.reset();
        nav.reset();
        loop->runPending();
        QMBExchangeDealRequest::ResetWriterState(0);
        g_nPageType = 0;
        FundUiTest::TearDown();
    }
    bool openEntry(const std::string& name) {
        return tradetest::openMenuEntry(*page, name, [this](CGPoint p) {
            tap(p);
            loop->advance(0.3);
            finishAnimations();
        });
    }
    const testserver::TradeRequest* lastOf(int action) const {
        const testserver::TradeRequest* found = nullptr;
        for (const auto& r : server.tradeRequests())
            if (r.action == action) found = &r;
        return found;
    }
    // The alert newest after `before` alerts, once it is there.
    const platform::RecordingAlertPresenter::Shown* alertAfter(std::size_t before) {
        if (!processEventsAndClockUntil([&] { return comm.alerts.alerts().size() > before; })) return nullptr;
        return comm.alerts.last();
    }

    FreshDocuments docs{FreshDocuments::Bundle::Shipped};
    mgrtest::ScopedComm comm;
    tradetest::DemoAccountServer demo;
    testserver::TestServer& server = demo.server;
    std::shared_ptr<QMBUIBaseJYClientList> page;
    std::shared_ptr<QMBUIBaseNavController> nav;
};

TEST_F(FundPortfolioApplyLoopbackTest, APortfolioIsSubscribedAfterItsMissingAccountIsOpened) {
    ASSERT_TRUE(openEntry("基金交易"));
    ASSERT_TRUE(openEntry("组合申购"));
    auto* apply = dynamic_cast<VQJJExtendZuHeApplyView*>(page->m_pGridView());
    ASSERT_NE(apply, nullptr);
    EXPECT_EQ(g_nPageType, 4044);
    VQJJExtendZuHeListView& list = *apply->listView();
    VQJJExtendZuHeTradeView& form = *apply->tradeView();
    ASSERT_TRUE(processEventsAndClockUntil([&] { return list.m_ayGridData()->size() == 3; })) << "the type-2 list";
    const testserver::TradeRequest* asked = lastOf(testserver::portfolio::kPortfolioList);
    ASSERT_NE(asked, nullptr);
    EXPECT_EQ(asked->field("p_type"), "2");

    // The second row: 40 % 510051, 60 % 160001 of a company without an account.
    tap(list.m_pGridView()->m_pINGridView()->convertPointToView(
        CGPointMake(40, 1 * QMBUIBaseSearchView::kRowHeight + 10), nullptr));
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

}  // namespace
