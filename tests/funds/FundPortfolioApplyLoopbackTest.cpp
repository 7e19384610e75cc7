// Portfolio subscription in the trading workspace against the loopback test
// server, driven by touches and keys: the list comes on the information
// connection, a tapped portfolio with a company the customer has no account
// with runs the chain with the automatic opening, and the subscription of
// the generated list takes its money from the account book.
#include "funds/FundWorkspaceTestSupport.h"
#include "funds/VQJJExtendZuHeApplyView.h"
#include "testserver/FundPortfolioScript.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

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

}  // namespace
