// The home page's requests after a trade login, against the loopback test
// server over real sockets with timers on the virtual clock: each time the
// home tab is shown the left panel asks for the rights (Action 25000, on the
// information connection), rebuilds the rights map from them and then asks
// for the held stocks (Action 117, on the trade connection). Failed rights
// replies leave the map as it was.
#include "../login/LoginTestSupport.h"
#include "HomeTestSupport.h"
#include "comm/JYServiceLoginData.h"
#include "comm/QMBCCommDataManager.h"
#include "comm/QMBLoginData.h"
#include "comm/TradeCipher.h"
#include "comm/TradeRequestRecords.h"
#include "home/QMBUIHomePageLeftView.h"
#include "home/QMBUIHomePageViewController.h"
#include "news/QMBInfoPrivilegeData.h"
#include "news/QMBJumpToZXZhongXin.h"
#include "testserver/CustomerInfoScript.h"
#include "testserver/TestServer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using testserver::Channel;
using testsupport::processEventsAndClockUntil;
namespace account = testserver::account;

namespace {

class HomeLoopbackTest : public hometest::ServerLaunchTest {
protected:
    void SetUp() override {
        LaunchTest::SetUp();
        writeSettings(hometest::kHomeTabs);
        controls = testserver::installAccountScript(server);
        ASSERT_TRUE(server.listen(Channel::Trade, 0));
        ASSERT_TRUE(server.listen(Channel::Info, 0));
    }

    // The application launched and pointed at the loopback server.
    void launchApp() { launchAtServer(); }
    // The demo account's stock trade login through the launch screen's
    // exchange, with its further-accounts query; then the hand-over to the
    // first tab, the home page.
    void logInAndShowHome() {
        ASSERT_NO_FATAL_FAILURE(logInDemo());
        ASSERT_EQ(QMBServerListDeal::IsTradeLogin(JY_LOGIN_STOCK), 1);
        delegate->VQPL_ChangeToTabBarByIndex(0);
        loop->runPending();
        ASSERT_EQ(delegate->rootTabBarController->selectedIndex(), 0);
    }
    QMBUIHomePageLeftView* leftView() const {
        auto* home = dynamic_cast<QMBUIHomePageViewController*>(tabPage(0));
        return home ? home->leftView.get() : nullptr;
    }
    std::vector<int> actions(Channel channel) const {
        std::vector<int> out;
        for (const auto& request : server.tradeRequests())
            if (request.channel == channel) out.push_back(request.action);
        return out;
    }

    std::shared_ptr<testserver::AccountControls> controls;
};

}  // namespace

TEST_F(HomeLoopbackTest, AfterALoginTheHomePageAsksForRightsThenHeldStocks) {
    launchApp();
    EXPECT_FALSE(QMBJumpToZXZhongXin::IsCanReadZXBySite("80"));
    logInAndShowHome();
    QMBUIHomePageLeftView* left = leftView();
    ASSERT_NE(left, nullptr);
    ASSERT_TRUE(processEventsAndClockUntil([&] { return count(account::kPositionQuery) == 1 && !left->m_cWaitRecvData; }));

    // Beside the news windows' lists (Actions 79 and 80), which follow.
    std::vector<int> infoActions = actions(Channel::Info);
    std::erase_if(infoActions, [](int action) { return action == 79 || action == 80; });
    EXPECT_EQ(infoActions, std::vector<int>{testserver::customer::kCustomerInfo});
    // The login record holds every value of the reply the home pages read.
    EXPECT_EQ(RecordFieldText(loginData.token), account::kToken);
    EXPECT_EQ(RecordFieldText(loginData.osKey), account::kOsKey);
    EXPECT_EQ(RecordFieldText(loginData.hsString), account::kHsString);
    EXPECT_EQ(RecordFieldText(loginData.fxdj), account::gbk(account::kRiskLevel));
    EXPECT_EQ(RecordFieldText(loginData.holdTime), account::gbk(account::kHoldTime));
    EXPECT_EQ(RecordFieldText(loginData.userCode), account::kAccount);
    EXPECT_EQ(RecordFieldText(loginData.khBranch), account::kBranch);
    EXPECT_EQ(RecordFieldText(loginData.fundAccount), account::kFundAccount);
    EXPECT_EQ(RecordFieldText(loginData.errorNo), "0");
    EXPECT_EQ(RecordFieldText(loginData.accountKind), "Z");
    EXPECT_EQ(actions(Channel::Trade), (std::vector<int>{account::kTradeLogin, account::kMoreAccounts,
                                                         account::kPositionQuery}));
    // The rights request names the login's fund account and branch.
    for (const auto& request : server.tradeRequests()) {
        if (request.action != testserver::customer::kCustomerInfo) continue;
        EXPECT_EQ(request.field("Account"), account::kFundAccount);
        EXPECT_EQ(request.field("AccountType"), "ZJACCOUNT");
        EXPECT_EQ(request.field("CellIndex"), account::kBranch);
    }
    // The rights text of the reply's cell 8 is the map now.
    EXPECT_TRUE(QMBJumpToZXZhongXin::IsCanReadZXBySite("80"));
    EXPECT_FALSE(QMBJumpToZXZhongXin::IsCanReadZXBySite("81"));
    EXPECT_TRUE(QMBJumpToZXZhongXin::IsCanReadZXByID(1005));
    EXPECT_EQ(QMBJumpToZXZhongXin::GetPrivilegeBySite("31")->menuName, "首席证券内参");
    EXPECT_EQ(RecordFieldText(loginData.heldStocks), demoHeldStocks());
    EXPECT_EQ(left->requestZX(), 1);
    EXPECT_TRUE(alertMessages().empty());

    // Shown again, it asks again.
    delegate->ShowViewController(tab(1));
    loop->runPending();
    delegate->ShowViewController(tab(0));
    loop->runPending();
    ASSERT_TRUE(processEventsAndClockUntil([&] { return count(account::kPositionQuery) == 2 && !left->m_cWaitRecvData; }));
    EXPECT_EQ(count(testserver::customer::kCustomerInfo), 2);
}

// Refused twice on the first visit: the map and the labels stay as they
// were, the server's message is said once, and the held stocks are asked
// for all the same.
TEST_F(HomeLoopbackTest, FailedRightsRepliesLeaveTheMapAsItWasAndTheHeldStocksStillCome) {
    launchApp();
    // An earlier rights reply made "80" unreadable.
    ASSERT_TRUE(QMBJumpToZXZhongXin::ResetZXMap("80&投资晨报&1005&3"));
    QMBServerListDeal::SetTradeLogState(1, JY_LOGIN_STOCK);
    SetRecordField(loginData.fundAccount, account::kFundAccount);
    SetRecordField(loginData.branchCode, account::kBranch);
    SetRecordField(loginData.heldStocks, "600010,");
    // The information server's answers wait until the test lets them out.
    server.setConnectionSetup(Channel::Info, {false, true});
    controls->failNext(testserver::customer::kCustomerInfo, -9, "系统繁忙");

    delegate->VQPL_ChangeToTabBarByIndex(0);
    loop->runPending();
    QMBUIHomePageLeftView* left = leftView();
    ASSERT_NE(left, nullptr);
    ASSERT_TRUE(processEventsAndClockUntil([&] { return count(testserver::customer::kCustomerInfo) == 1; }));
    // The retry fails as well.
    controls->failNext(testserver::customer::kCustomerInfo, -9, "系统繁忙");
    const int connection = server.lastConnection(Channel::Info);
    ASSERT_GT(server.releaseOutput(connection), 0u);
    ASSERT_TRUE(processEventsAndClockUntil([&] { return count(testserver::customer::kCustomerInfo) == 2; }));
    EXPECT_EQ(left->loadTimes, 1);
    EXPECT_EQ(QMBJumpToZXZhongXin::GetPrivilegeBySite("80")->menuLevel, "3");

    ASSERT_GT(server.releaseOutput(connection), 0u);
    ASSERT_TRUE(processEventsAndClockUntil([&] { return count(account::kPositionQuery) == 1 && !left->m_cWaitRecvData; }));
    EXPECT_EQ(left->loadTimes, 0);
    EXPECT_EQ(QMBJumpToZXZhongXin::GetPrivilegeBySite("80")->menuLevel, "3");
    EXPECT_FALSE(QMBJumpToZXZhongXin::IsCanReadZXBySite("80"));
    EXPECT_EQ(g_dicZXMap->size(), 1u);
    EXPECT_EQ(count(testserver::customer::kCustomerInfo), 2);
    EXPECT_EQ(RecordFieldText(loginData.heldStocks), demoHeldStocks());
    EXPECT_EQ(left->usernameLabel->text(), "");
    EXPECT_EQ(alertMessages(), std::vector<std::string>{"系统繁忙"});
}

TEST_F(HomeLoopbackTest, LeavingTheHomePageStopsTheLeftPanelListeningOnlyWhileStockTradingIsLoggedIn) {
    struct Row {
        const char* name;
        std::int32_t loginType;
        bool stillListening;
    };
    const Row rows[] = {{"stock trading", JY_LOGIN_STOCK, false}, {"margin trading only", JY_LOGIN_MARGIN, true}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const int heldQueries = count(account::kPositionQuery);
        launchApp();
        QMBServerListDeal::SetTradeLogState(1, r.loginType);
        SetRecordField(loginData.fundAccount, account::kFundAccount);
        delegate->VQPL_ChangeToTabBarByIndex(0);
        loop->runPending();
        QMBUIHomePageLeftView* left = leftView();
        ASSERT_NE(left, nullptr);
        const bool stock = r.loginType == JY_LOGIN_STOCK;
        // Done when the controller may go on: after the held stocks, or the
        // rights alone without a stock trade login.
        ASSERT_TRUE(processEventsAndClockUntil([&] {
            return !left->m_cWaitRecvData && (stock ? count(account::kPositionQuery) > heldQueries
                                                    : QMBJumpToZXZhongXin::IsCanReadZXBySite("80"));
        }));
        ASSERT_TRUE(g_pExchangeCommZX->m_pObjList.contains(left));
        delegate->ShowViewController(tab(1));
        loop->runPending();
        EXPECT_EQ(g_pExchangeCommZX->m_pObjList.contains(left), r.stillListening);
        delegate.reset();
        ResetGlobalObjects();
    }
}
