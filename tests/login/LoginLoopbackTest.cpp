// The login exchange against the loopback test server over real sockets:
// the requests go out when the trade connection is up, the server answers
// as its demo account, and the replies come back through the dispatcher.
// Timers stay on the virtual clock.
#include "LoginTestSupport.h"
#include "comm/JYServiceLoginData.h"
#include "comm/ManagerProbe.h"
#include "comm/ManagerTestSupport.h"
#include "comm/QMBCCommDataManager.h"
#include "comm/QMBCExchangeComm.h"
#include "comm/QMBExchangeDealRequest.h"
#include "core/FreshDocuments.h"
#include "core/QMBCDisStyleObj.h"
#include "core/QMBServerListDeal.h"
#include "core/QMBStringFunctions.h"
#include "support/TestSupport.h"
#include "testserver/AccountScript.h"
#include "testserver/TestServer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

using logintest::FakeForm;
using testserver::Channel;
using testserver::TestServer;
using testsupport::processEventsUntil;
namespace account = testserver::account;

namespace {

using LoginLoopbackScreen = QMBVQPLLoginExchange::Screen;

// Takes requests and replies over real sockets while the exchange's delays stay on the virtual
// clock, so a test has to drive both: loop->advance lets a delay run out, and processEventsUntil
// handles socket events until a condition holds. Neither replaces the other, and a step that needs
// a timer and then an answer calls them in that order.
class LoginLoopbackTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The debug log is on, so that the test sees what would reach it.
        std::filesystem::create_directories(docs.data() + "Config");
        testsupport::writeFile(docs.data() + "Config/SysParam.cfg", "[ColorSetting]\r\nDebugInfo=1\r\n");
        g_pDefStyle = std::make_unique<QMBCDisStyleObj>();
        g_pDefStyle->InitStyle();
        QMBServerListDeal::InitAllState(0);
        testserver::installAccountScript(server);
        // Port 0 lets the system pick a free port, which is read back below for the client's
        // address. The server must listen before that. A failed ASSERT here keeps the test body
        // from running.
        ASSERT_TRUE(server.listen(Channel::Trade, 0));
        JYServiceLoginData& r = *g_pJYLoginData;
        JYServiceLoginData::CopyField(r.m_version, "1.02.038");
        r.m_nMobileType = 3;
        QMBCCommDataManager::InitAllComm();
        QMBCCommDataManager::SetJYAddress("127.0.0.1", server.port(Channel::Trade), true);
        form.account = account::kAccount;
        form.password = account::kPassword;
        exchange.m_AccountIndex = "ZJACCOUNT";
        exchange.m_YybIndex = exchange.m_YybCode = account::kBranch;
    }
    // Takes the exchange off the list of listeners before it is destroyed. It is declared last
    // because it refers to form, and so it is also the first member to go.
    void TearDown() override { exchange.Unregister(); }

    // Lists what reached the server, in order of arrival, as opposed to what was merely queued in
    // the exchange.
    std::vector<int> actionsReceived() const {
        std::vector<int> out;
        for (const auto& request : server.tradeRequests()) out.push_back(request.action);
        return out;
    }
    // Logs in and waits for the login reply.
    void logIn() {
        // OnOK locks the form, and a login reply unlocks it whether it reports success or an
        // error, so an enabled form means that the answer has come; callers check which one. A
        // failed ASSERT leaves this helper but not the test that called it.
        ASSERT_TRUE(exchange.OnOK());
        ASSERT_TRUE(g_pExchangeComm) << "the request asked for the trade connection";
        exchange.Register();
        // A connection already up reports itself up again 0.1 s after the ask.
        loop->advance(0.1);
        ASSERT_TRUE(processEventsUntil([&] { return form.enabled; }));
    }
    // The further-accounts query goes 0.1 s after the login reply and out
    // on the live connection 0.1 s later; waits for its reply.
    void queryFurtherAccounts() {
        loop->advance(0.1);
        ASSERT_TRUE(exchange.IsWaitingForMoreAccounts());
        loop->advance(0.1);
        // The wait also ends when the query fails and the login is rolled back, so callers have to
        // check the outcome themselves.
        ASSERT_TRUE(processEventsUntil([&] { return !exchange.IsWaitingForMoreAccounts(); }));
    }

    testsupport::ScopedVirtualRunLoop loop;
    FreshDocuments docs;
    // Declared before comm and the exchange, so the server is still there while the client side is
    // taken down.
    TestServer server{mgrtest::kKey};
    mgrtest::ScopedComm comm;
    FakeForm form;
    QMBVQPLLoginExchange exchange{form, LoginLoopbackScreen::Launch};
};

}  // namespace

TEST_F(LoginLoopbackTest, TheDemoAccountLogsInQueriesItsAccountsAndHandsOver) {
    logIn();
    EXPECT_EQ(QMBServerListDeal::IsTradeLogin(JY_LOGIN_STOCK), 1);
    EXPECT_EQ(JYServiceLoginData::FieldText(g_pJYLoginData->m_token), account::kToken);
    EXPECT_EQ(g_nsReserveMsg, account::kReserveMessage);
    EXPECT_EQ(RecordFieldText(loginData.fundAccount), account::kFundAccount);

    queryFurtherAccounts();
    // The reply has arrived, but the success notice waits for 0.1 s on the virtual clock, which
    // real time spent on the socket does not move.
    EXPECT_EQ(form.succeeded, 0);
    loop->advance(0.1);
    EXPECT_EQ(form.succeeded, 1);
    EXPECT_EQ(actionsReceived(), (std::vector<int>{100, 340}));
    EXPECT_TRUE(comm.alertMessages().empty());
    EXPECT_EQ(QMBServerListDeal::IsTradeLogin(JY_LOGIN_STOCK), 1);
}

// The cases run on one exchange, so this also shows that a refused login leaves it ready for the
// next attempt: the code is typed again, the form is unlocked and no request is left queued.
TEST_F(LoginLoopbackTest, ErrorRepliesShowTheServersMessageAndLeaveNoLogin) {
    struct Case {
        const char* account;
        const char* password;
        const char* message;
    };
    const Case cases[] = {
        {account::kAccount, "135791", account::kBadLoginMessage},
        {"10880099", account::kPassword, account::kUnknownAccountMessage},
        {account::kLockedAccount, account::kPassword, account::kLockedAccountMessage},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.account);
        comm.alerts.clear();
        form.account = c.account;
        form.password = c.password;
        form.checkCode = form.shownCode;
        logIn();
        EXPECT_EQ(comm.alertMessages(), std::vector<std::string>{c.message});
        EXPECT_EQ(g_nJYLoginFlag, 0);
        EXPECT_EQ(JYServiceLoginData::FieldText(g_pJYLoginData->m_token), "");
        EXPECT_EQ(g_nsCurLoginAccount, "");
        // Long enough for the 0.1 s delays of the further-accounts query and of the success
        // notice, had either been started by mistake.
        loop->advance(1.0);
        EXPECT_EQ(form.succeeded, 0);
        EXPECT_FALSE(exchange.m_cBeSending);
    }
}

// The server accepts this account's login and then refuses its query for further accounts. The
// state is checked between the two steps, so that the zeros afterwards show a roll-back and not a
// login that did not happen.
TEST_F(LoginLoopbackTest, AFailedFurtherAccountsQueryLeavesNoHalfLogin) {
    form.account = account::kNoMoreAccountsAccount;
    logIn();
    ASSERT_EQ(QMBServerListDeal::IsTradeLogin(JY_LOGIN_STOCK), 1);
    queryFurtherAccounts();
    EXPECT_EQ(QMBServerListDeal::IsTradeLogin(JY_LOGIN_STOCK), 0);
    EXPECT_EQ(JYServiceLoginData::FieldText(g_pJYLoginData->m_token), "");
    EXPECT_EQ(g_nsCurLoginAccount, "");
    EXPECT_EQ(comm.alertMessages(), std::vector<std::string>{account::kMoreAccountsMessage});
    loop->advance(1.0);
    EXPECT_EQ(form.succeeded, 0);
    // The server's session of that login ends with the connection.
    ASSERT_TRUE(processEventsUntil([&] { return server.openConnections(Channel::Trade).empty(); }));
}

TEST_F(LoginLoopbackTest, AReplyForAnotherListenerLeavesItsPendingRequestAndForm) {
    FakeForm otherForm;
    QMBVQPLLoginExchange other(otherForm, LoginLoopbackScreen::Launch);
    logIn();
    loop->advance(0.1);
    ASSERT_TRUE(exchange.m_cBeSending);
    loop->advance(0.1);
    ASSERT_FALSE(exchange.m_cBeSending) << "the query went out";
    // The other screen has a request queued while the reply is on its way.
    other.Register();
    // The pending request is planted by hand, and after the 340 query has gone out, so the reply
    // that arrives next is the one to that query. It carries the key of exchange, and other must
    // keep its queued text and its locked form.
    other.m_cBeSending = true;
    other.m_strSending = QMBCHqDataBuffer("Action=201\r\n");
    otherForm.enabled = false;
    otherForm.progress = true;
    ASSERT_TRUE(processEventsUntil([&] { return !exchange.IsWaitingForMoreAccounts(); }));
    // Still 0 because the clock has not been advanced since the reply came.
    EXPECT_EQ(form.succeeded, 0);
    EXPECT_TRUE(other.m_cBeSending);
    EXPECT_EQ(QMBBufferText(other.m_strSending), "Action=201\r\n");
    EXPECT_FALSE(otherForm.enabled);
    EXPECT_TRUE(otherForm.progress);
    // A local exchange is destroyed at the end of the test body, before TearDown, so it has to be
    // taken off the list here.
    other.Unregister();
}

TEST_F(LoginLoopbackTest, BranchListAndMarginLoginFromTheServer) {
    exchange.Register();
    ASSERT_TRUE(exchange.OnLoadYYB());
    ASSERT_TRUE(processEventsUntil([&] { return form.enabled; }));
    // Three branches from the server and the blank first row.
    ASSERT_EQ(g_YYBListArray.size(), 4u);
    EXPECT_STREQ(YYBRowAt(g_YYBListArray, 3)->m_yybName, "融资融券");
    ASSERT_EQ(g_AccountTypeArray.size(), 6u);
    EXPECT_STREQ(AccountTypeRowAt(g_AccountTypeArray, 5)->m_name, "体验账号");

    QMBYYBList stored;
    EXPECT_EQ(QMBVQPLManageAccount::SaveAndLoadAllYYBListInfo(&stored, false), 1);
    EXPECT_EQ(stored.size(), 3u) << "the blank first choice is not stored as a branch";

    form.branch = "融资融券";
    // The launch screen picks margin by the branch name set on the form; these values are just the
    // codes the request carries.
    exchange.m_YybIndex = exchange.m_YybCode = "8801";
    logIn();
    EXPECT_EQ(QMBServerListDeal::IsTradeLogin(JY_LOGIN_MARGIN), 1);
    EXPECT_EQ(JYServiceLoginData::FieldText(g_pJYLoginData->m_xyToken), account::kMarginToken);
    queryFurtherAccounts();
    loop->advance(0.1);
    EXPECT_EQ(form.succeeded, 1);
    EXPECT_EQ(actionsReceived(), (std::vector<int>{201, 104, 340}));
}

// The turns go margin, stock, margin, stock, so both changes of kind occur, and a token or header
// left over from the login before would show in the next query. One fixed kind could not reveal
// that.
TEST_F(LoginLoopbackTest, EachLoginQueriesItsAccountsWithTheHeaderOfItsOwnKind) {
    // One screen logs in to margin and stock trading by turns.
    struct Case {
        const char* branch;
        const char* branchIndex;
        int loginAction;
        const char* token;  // what the further-accounts query carries
        bool deviceLines;   // the stock header's device lines; the margin header has none
    };
    const Case cases[] = {
        {"融资融券", "8801", 104, account::kMarginToken, false},
        {"上海营业部", account::kBranch, 100, account::kToken, true},
        {"融资融券", "8801", 104, account::kMarginToken, false},
        {"上海营业部", account::kBranch, 100, account::kToken, true},
    };
    int logins = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.branch) + " login " + std::to_string(logins + 1));
        form.branch = c.branch;
        exchange.m_YybIndex = exchange.m_YybCode = c.branchIndex;
        form.checkCode = form.shownCode;
        logIn();
        queryFurtherAccounts();
        loop->advance(0.1);
        // The form counts successes over the whole test, so each turn must add exactly one.
        ASSERT_EQ(form.succeeded, ++logins);
        const auto& requests = server.tradeRequests();
        ASSERT_GE(requests.size(), 2u);
        // Every turn adds a login and then a query, so the last two requests are those of this
        // turn.
        EXPECT_EQ(requests[requests.size() - 2].action, c.loginAction);
        const testserver::TradeRequest& query = requests.back();
        ASSERT_EQ(query.action, 340);
        EXPECT_EQ(query.field("Token"), c.token);
        EXPECT_EQ(query.hasField("mobilekind"), c.deviceLines);
    }
    EXPECT_TRUE(comm.alertMessages().empty());
}

TEST_F(LoginLoopbackTest, TheSmsPasswordAnswerIsShown) {
    exchange.Register();
    form.mode = kModeSms;
    ASSERT_TRUE(exchange.OnSmsButton());
    // The SMS request does not lock the form, so an enabled form would say nothing about the
    // reply; the test waits for the answer in the label instead.
    ASSERT_TRUE(processEventsUntil([&] { return form.shownCode == account::kAnswerNo; }));
    EXPECT_EQ(comm.alertMessages(), std::vector<std::string>{"动态口令已发送,请短信接收验证码!"});
}

TEST_F(LoginLoopbackTest, NoPasswordTokenOrCheckCodeReachesALogOrAFile) {
    // The typed code has to equal the shown one to pass the check. Both are set to a known value
    // that can be searched for afterwards.
    form.checkCode = form.shownCode = "5830";
    logIn();
    queryFurtherAccounts();
    loop->advance(0.1);
    ASSERT_EQ(form.succeeded, 1);
    const std::string log = testsupport::debugLogUnder(docs.documents());
    ASSERT_FALSE(log.empty()) << "the debug log is on";
    std::string everything;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(docs.documents()))
        if (entry.is_regular_file()) everything += testsupport::readFile(entry.path().string());
    // Shows that the search does find text the program stored. Without it the checks below would
    // also pass if the files had not been read at all.
    ASSERT_NE(everything.find(account::kAccount), std::string::npos) << "the remembered account is there";
    for (const char* secret : {account::kPassword, account::kToken, "5830"})
        EXPECT_EQ(everything.find(secret), std::string::npos) << secret;
}

TEST_F(LoginLoopbackTest, ARequestThatCannotReachTheServerEndsItsWaitWithAMessage) {
    // Nobody listens on this port.
    std::uint16_t closedPort = 0;
    {
        // Listening for a moment yields a port number that was free; the server is gone at the end
        // of the block, so connecting to that port fails.
        TestServer gone{mgrtest::kKey};
        ASSERT_TRUE(gone.listen(Channel::Trade, 0));
        closedPort = gone.port(Channel::Trade);
    }
    QMBCCommDataManager::SetJYAddress("127.0.0.1", closedPort, true);
    exchange.Register();
    ASSERT_TRUE(exchange.OnOK());
    EXPECT_FALSE(form.enabled);
    EXPECT_TRUE(form.progress);
    // Waits for the alert, not for a virtual timer: the failure comes from the socket. With it the
    // queued request is dropped and the form unlocked, since no reply can follow.
    ASSERT_TRUE(processEventsUntil([&] { return !comm.alertMessages().empty(); }));
    EXPECT_EQ(comm.alertMessages(), std::vector<std::string>{"无法连接交易服务器,请检查网络设置后重试!"});
    EXPECT_TRUE(form.enabled);
    EXPECT_FALSE(form.progress);
    EXPECT_FALSE(exchange.m_cBeSending);
    EXPECT_EQ(g_nJYLoginFlag, 0);
}

TEST_F(LoginLoopbackTest, ARequestQueuedWhenItsConnectionClosesGoesOnTheNextOne) {
    exchange.Register();
    ASSERT_TRUE(exchange.OnLoadYYB());
    loop->advance(0.1);
    ASSERT_TRUE(processEventsUntil([&] { return form.enabled; }));
    // The connection is up; the next request asks for it again and, before
    // the 0.1 s answer to that comes, the server drops the connection.
    ASSERT_TRUE(exchange.OnLoadYYB());
    server.dropConnection(server.lastConnection(Channel::Trade));
    // Waits until the client side has noticed the closed connection; before that the manager still
    // holds its session.
    ASSERT_TRUE(processEventsUntil([&] { return !ManagerProbe::Session(g_pExchangeCommManager); }));
    EXPECT_TRUE(comm.alertMessages().empty()) << "nothing was lost: it was not sent yet";
    // Runs what is due now without moving the time forward, after which the socket events can
    // bring up the new connection.
    loop->advance(0.0);
    ASSERT_TRUE(processEventsUntil([&] { return form.enabled; }));
    // Two entries show that the queued request arrived exactly once, and the connection count of 2
    // that it went over a new connection.
    EXPECT_EQ(actionsReceived(), (std::vector<int>{201, 201}));
    EXPECT_EQ(server.connectionCount(Channel::Trade), 2);
    EXPECT_TRUE(comm.alertMessages().empty());
}
