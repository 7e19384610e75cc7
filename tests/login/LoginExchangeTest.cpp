// The login exchange on its own: input checks, the login record and request
// texts, and every reply with its side effects, the replies made from texts
// as the trade server sends them and offered as the dispatcher offers them.
// Time is the virtual clock.
#include "LoginTestSupport.h"
#include "comm/JYServiceLoginData.h"
#include "comm/ManagerTestSupport.h"
#include "comm/QMBLoginData.h"
#include "core/FreshDocuments.h"
#include "core/QMBServerListDeal.h"
#include "core/QMBStringFunctions.h"
#include "shell/QMBHomePageView.h"
#include "shell/TradeLoginHooks.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

using logintest::FakeForm;
using logintest::gbk;
using logintest::Reply;
using logintest::replyFor;

namespace {

using Screen = QMBVQPLLoginExchange::Screen;

// Drives the exchange without a connection. A test fills the fake form, calls an action such as
// OnOK, reads the request queued in m_strSending and then offers a hand-made reply that carries
// the exchange's requester key. The results are read from the form, the global login state, the
// collected alerts and the stored configuration. Delayed steps wait until the test advances the
// virtual clock.
class LoginExchangeTest : public ::testing::Test {
protected:
    // The hooks are copied in the initializer list, before the body replaces parseLoginData, so
    // the destructor puts back what was installed before the test. The body runs after the members
    // are built, so the clock, the documents folder and the comm scope are already in place when
    // InitAllState is called.
    LoginExchangeTest() : savedHooks(GetTradeLoginHooks()) {
        QMBServerListDeal::InitAllState(0);
        GetTradeLoginHooks().parseLoginData = QMBHomePageView::parseLoginData;
    }
    // The hooks the program's layers installed serve the suites after this one.
    ~LoginExchangeTest() override { GetTradeLoginHooks() = savedHooks; }

    // Gives an empty text while the file does not exist yet, so a check on its content fails as a
    // plain mismatch. The expected lines are written without gbk(), unlike the texts of the
    // replies, and include the line ends.
    std::string cfg() const {
        const std::string path = docs.data() + "Config/Systerm.cfg";
        return std::filesystem::exists(path) ? testsupport::readFile(path) : std::string();
    }
    std::vector<std::string> alertMessages() const { return comm.alertMessages(); }
    std::string requestText(const QMBVQPLLoginExchange& e) const { return std::string(QMBBufferText(e.m_strSending)); }

    const TradeLoginHooks savedHooks;
    // Members are destroyed in reverse order, so the clock outlives comm and the form. An exchange
    // made inside a test body is a local variable and goes before all of them, while the form it
    // was given still exists.
    testsupport::ScopedVirtualRunLoop loop;
    FreshDocuments docs;
    mgrtest::ScopedComm comm;
    FakeForm form;
};

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// A successful login reply. It counts for an exchange when key is that exchange's requester key;
// passing the key plus 1 makes a reply meant for someone else. The action has to match the login
// made: 100 for stock, 104 for margin.
testserver::ReplyText loginReply(const char* action, std::int32_t key) {
    testserver::ReplyText reply = replyFor(action, key);
    // Token ends up in the token field of the login's own type, and YLXX becomes g_nsReserveMsg.
    // The Chinese texts are GBK, as the code under test decodes them before they are shown.
    reply.field("ErrorNo", "0")
        .field("Token", "NEWTOKEN")
        .field("UserName", gbk("张明"))
        .field("FundAccount", "10880001")
        .field("LastNetAddr", "10.0.0.8")
        .field("LastLoginTime", "2026-12-13 15:02:11")
        .field("YLXX", gbk("欢迎使用"));
    return reply;
}

// The same envelope with ErrorNo -110 in place of 0, which turns the reply into a failure. The
// message is given as a source literal and converted here, so a test can compare the alert with
// that same literal.
testserver::ReplyText errorReply(const char* action, std::int32_t key, const char* message) {
    testserver::ReplyText reply = replyFor(action, key);
    reply.field("ErrorNo", "-110").field("ErrorMessage", gbk(message));
    return reply;
}

}  // namespace

// warningMsg returns true when the action must stop. A case spoils one thing in an otherwise
// complete form, so the message that appears tells which check stopped it.
TEST_F(LoginExchangeTest, InputChecksStopAtTheFirstFailureWithItsMessage) {
    struct Case {
        const char* name;
        std::function<void(FakeForm&)> setup;
        bool smsButton;
        const char* message;  // "" when the action goes on
        // The branch index that warningMsg sets as a side effect of the account kind: 22656 for
        // the service kind and 22655 for the trial kind. The service case expects it although the
        // missing account then stops the action, so the index is set before that check.
        const char* yybIndex;
    };
    // The form's mode decides what the last field means. In SMS mode a missing entry is reported
    // as a dynamic password and a typed 999999 passes, since there is nothing local to compare it
    // with; in simple mode 1111 is compared with the code on the form and refused. The SMS button
    // skips this field, as the user is still asking for the code.
    const Case cases[] = {
        {"complete form", [](FakeForm&) {}, false, "", ""},
        {"no account kind", [](FakeForm& f) { f.kind.clear(); }, false, "选择帐号类型不能为空,请重新选择!", ""},
        {"service kind without account", [](FakeForm& f) { f.kind = "服务账号", f.account.clear(); }, false,
         "账号不能为空,请重新输入!", "22656"},
        {"trial kind sets its branch index", [](FakeForm& f) { f.kind = "体验账号"; }, false, "", "22655"},
        {"no password", [](FakeForm& f) { f.password.clear(); }, false, "密码不能为空,请重新输入!", ""},
        {"SMS button skips the code", [](FakeForm& f) { f.checkCode.clear(); }, true, "", ""},
        {"SMS button still needs the password", [](FakeForm& f) { f.password.clear(); }, true,
         "密码不能为空,请重新输入!", ""},
        {"no check code", [](FakeForm& f) { f.checkCode.clear(); }, false, "验证码不能为空,请重新输入!", ""},
        {"no dynamic password", [](FakeForm& f) { f.mode = kModeSms, f.checkCode.clear(); }, false,
         "动态口令不能为空,请重新输入!", ""},
        {"wrong check code", [](FakeForm& f) { f.checkCode = "1111"; }, false, "验证码错误，请重新输入!", ""},
        {"SMS mode does not compare", [](FakeForm& f) { f.mode = kModeSms, f.checkCode = "999999"; }, false, "",
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeForm f;
        c.setup(f);
        QMBVQPLLoginExchange exchange(f, Screen::Launch);
        // The cases share the fixture's comm, so the alerts of the case before have to go, or the
        // count of one below would include them.
        comm.alerts.clear();
        const bool stopped = exchange.warningMsg(c.smsButton);
        EXPECT_EQ(stopped, *c.message != '\0');
        EXPECT_EQ(exchange.m_YybIndex, c.yybIndex);
        if (!stopped) {
            EXPECT_TRUE(comm.alerts.alerts().empty());
            continue;
        }
        // An ASSERT, because the next line indexes the first alert and must not run on an empty
        // list.
        ASSERT_EQ(comm.alerts.alerts().size(), 1u);
        const platform::AlertContent& shown = comm.alerts.alerts()[0].content;
        EXPECT_EQ(shown.title, "提示");
        EXPECT_EQ(shown.message, c.message);
        EXPECT_EQ(shown.buttons, std::vector<std::string>{"好"});
    }
}

// A refused code is used up: the field is emptied and a new code is drawn once, so the user has to
// type again. As nothing was queued, no reply would come to unlock the form, and it must therefore
// stay enabled.
TEST_F(LoginExchangeTest, AWrongCheckCodeEmptiesTheFieldShowsANewCodeAndSendsNothing) {
    form.checkCode = "1111";
    QMBVQPLLoginExchange exchange(form, Screen::Launch);
    EXPECT_FALSE(exchange.OnOK());
    EXPECT_EQ(form.renewed, 1);
    EXPECT_TRUE(form.checkCode.empty());
    EXPECT_NE(form.shownCode, "4821");
    EXPECT_FALSE(exchange.m_cBeSending);
    EXPECT_TRUE(exchange.m_strSending.IsEmpty());
    EXPECT_TRUE(form.enabled);
}

// The launch screen takes the login type from the branch name: 融资融券 gives type 16 and Action=104,
// 上海营业部 gives type 1 and Action=100. The dialog takes the type from its constructor argument and
// disregards the branch, so type 1 with the margin branch is still Action=100. The mode sets the
// other pair: simple gives pass type 16 and Direction=0, SMS gives 1 and Direction=1.
TEST_F(LoginExchangeTest, OkFillsTheLoginRecordAndQueuesTheLoginOfTheScreensType) {
    struct Case {
        const char* name;
        Screen screen;
        std::int32_t dialogType;
        const char* branch;
        const char* mode;
        const char* action;
        std::int32_t loginType;
        std::int32_t passType;
        const char* direction;
    };
    const Case cases[] = {
        {"launch, stock, simple", Screen::Launch, 1, "上海营业部", kModeSimple, "Action=100", 1, 16, "Direction=0"},
        {"launch, margin branch", Screen::Launch, 1, "融资融券", kModeSimple, "Action=104", 16, 16, "Direction=0"},
        {"launch, SMS mode", Screen::Launch, 1, "上海营业部", kModeSms, "Action=100", 1, 1, "Direction=1"},
        {"dialog of type 16", Screen::Dialog, 16, "上海营业部", kModeSimple, "Action=104", 16, 16, "Direction=0"},
        {"dialog of type 1", Screen::Dialog, 1, "融资融券", kModeSimple, "Action=100", 1, 16, "Direction=0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeForm f;
        f.branch = c.branch;
        f.mode = c.mode;
        // In simple mode the typed code must equal the one shown, or OnOK would stop; in SMS mode
        // another value will do. The std::string makes this a comparison of texts and not of two
        // pointers.
        f.checkCode = c.mode == std::string(kModeSms) ? "778899" : f.shownCode;
        QMBVQPLLoginExchange exchange(f, c.screen, c.dialogType);
        // The input check fills in a branch index for the service and trial kinds but not for this
        // form's kind, so the test sets the account type and the index itself.
        exchange.m_AccountIndex = "ZJACCOUNT";
        exchange.m_YybIndex = "0101";
        ASSERT_TRUE(exchange.OnOK());
        const JYLoginData& d = exchange.m_logData;
        // The record carries the requester key, by which the reply is later matched to this
        // exchange.
        EXPECT_EQ(d.m_nKey, exchange.GetRequesterKey());
        EXPECT_EQ(RecordFieldText(d.m_accountType), "ZJACCOUNT");
        EXPECT_EQ(RecordFieldText(d.m_account), "10880001");
        EXPECT_EQ(RecordFieldText(d.m_cellIndex), "0101");
        EXPECT_EQ(RecordFieldText(d.m_strPwd), "135790");
        EXPECT_EQ(RecordFieldText(d.m_strCommPwd), f.checkCode);
        EXPECT_EQ(RecordFieldText(d.m_strDtPwd), "");
        EXPECT_EQ(d.m_nLoginType, c.loginType);
        EXPECT_EQ(d.m_nPassType, c.passType);
        const std::string text = requestText(exchange);
        // The line ends belong to the check: they fix Action as the first line and Direction as
        // the second, and keep Action=100 from matching a longer number.
        EXPECT_TRUE(text.starts_with(std::string(c.action) + "\r\n" + c.direction + "\r\n")) << text.substr(0, 30);
        EXPECT_TRUE(has(text, "ComPassword=" + f.checkCode + "\r\n"));
        // The value comes from m_YybIndex, the one branch field this test sets; m_YybCode is left
        // alone.
        EXPECT_TRUE(has(text, "YybCode=0101\r\n"));
        EXPECT_TRUE(exchange.m_cBeSending);
        EXPECT_FALSE(f.enabled);
        EXPECT_TRUE(f.progress);
    }
}

// A request is a text of lines ended by a carriage return and a line feed, so this password would
// add an Action line of its own. OnOK refuses it before anything is queued and leaves the form
// unlocked.
TEST_F(LoginExchangeTest, InputThatNoRequestLineCanCarryIsRefusedWithAMessage) {
    form.password = "1357\r\nAction=1";
    QMBVQPLLoginExchange exchange(form, Screen::Launch);
    EXPECT_FALSE(exchange.OnOK());
    EXPECT_FALSE(exchange.m_cBeSending);
    EXPECT_TRUE(exchange.m_strSending.IsEmpty());
    EXPECT_TRUE(form.enabled) << "nothing waits, so the form stays usable";
    EXPECT_EQ(alertMessages(), std::vector<std::string>{"输入内容含有不能发送的字符,请重新输入!"});
}

// The two requests differ in their hold on the form. The SMS request carries branch code 22656 and
// leaves the form usable; the branch list request carries 22528 and locks the form with the
// progress overlay, unless it is called with false.
TEST_F(LoginExchangeTest, SmsAndBranchListRequestsCarryTheirFixedCodes) {
    form.phone = "13800138000";
    QMBVQPLLoginExchange exchange(form, Screen::Launch);
    exchange.m_AccountIndex = "ZJACCOUNT";
    ASSERT_TRUE(exchange.OnSmsButton());
    std::string text = requestText(exchange);
    EXPECT_TRUE(text.starts_with("Action=395\r\nAccount=10880001\r\nYybCode=22656\r\nMobileCode=13800138000\r\n"
                                 "PASSWORD=135790\r\nACCOUNTTYPE=ZJACCOUNT\r\n"))
        << text.substr(0, 60);
    EXPECT_TRUE(form.enabled) << "no lock for the SMS request";
    EXPECT_FALSE(form.progress);

    // m_strSending holds one request, so this call replaces the SMS request text that was read
    // above.
    ASSERT_TRUE(exchange.OnLoadYYB());
    text = requestText(exchange);
    EXPECT_TRUE(text.starts_with("Action=201\r\nYybCode=22528\r\n")) << text.substr(0, 30);
    EXPECT_FALSE(form.enabled);
    EXPECT_TRUE(form.progress);

    // A second form is needed because the first one is locked by now and could not show that the
    // quiet request leaves it alone.
    FakeForm quiet;
    QMBVQPLLoginExchange setUp(quiet, Screen::Launch);
    ASSERT_TRUE(setUp.OnLoadYYB(false));
    EXPECT_TRUE(quiet.enabled) << "the set-up request leaves the form alone";
}

// Both replies carry the requester key plus 1. If either were handled here, the login would be
// recorded or the error shown, and the form would unlock while its own request is still waiting
// for an answer.
TEST_F(LoginExchangeTest, AReplyForAnotherListenerChangesNothingHere) {
    QMBVQPLLoginExchange exchange(form, Screen::Launch);
    ASSERT_TRUE(exchange.OnOK());
    const std::string pending = requestText(exchange);
    for (auto reply : {loginReply("100", exchange.GetRequesterKey() + 1),
                       errorReply("100", exchange.GetRequesterKey() + 1, "账号或密码错误")}) {
        Reply(reply).offerTo(exchange);
        EXPECT_TRUE(exchange.m_cBeSending);
        EXPECT_EQ(requestText(exchange), pending);
        EXPECT_FALSE(form.enabled);
        EXPECT_TRUE(form.progress);
    }
    EXPECT_EQ(g_nJYLoginFlag, 0);
    EXPECT_TRUE(alertMessages().empty());
}

// A login has two steps. The reply to 100 sets the login state, stores the remembered account and
// hands over once; 0.1 s later a 340 query for further accounts is queued. Its reply hands over
// again, and the form hears of success another 0.1 s after that.
TEST_F(LoginExchangeTest, AStockLoginLeavesItsStateThenQueriesFurtherAccountsAndHandsOver) {
    std::vector<QMBBankHandOver> handed;
    std::vector<std::string> handedActions;
    // One function serves both hooks, so the list of actions also shows the order of the two
    // hand-overs. The action text is copied during the call, so the check at the end does not need
    // the parsed reply to outlive it.
    auto keep = [&](const QMBBankHandOver& h) {
        handed.push_back(h);
        handedActions.emplace_back(h.JYDataParse->GetAction());
    };
    GetTradeLoginHooks().SaveBankToDealerInfo = keep;
    GetTradeLoginHooks().SaveMoreBankToDealerInfo = keep;

    QMBVQPLLoginExchange exchange(form, Screen::Launch);
    exchange.m_AccountIndex = "ZJACCOUNT";
    exchange.m_YybIndex = "0101";
    exchange.m_YybCode = "0101";
    ASSERT_TRUE(exchange.OnOK());
    Reply(loginReply("100", exchange.GetRequesterKey())).offerTo(exchange);

    EXPECT_TRUE(form.enabled);
    EXPECT_FALSE(form.progress);
    EXPECT_EQ(QMBServerListDeal::IsTradeLogin(JY_LOGIN_STOCK), 1);
    EXPECT_EQ(JYServiceLoginData::FieldText(g_pJYLoginData->m_token), "NEWTOKEN");
    // False for a real account; a trial login sets it to true and then makes no further-accounts
    // query.
    EXPECT_FALSE(g_bIsLoginNotTrade);
    EXPECT_EQ(g_nsCurLoginAccount, "10880001");
    EXPECT_EQ(g_nsJyCurAccount, "10880001");
    EXPECT_EQ(g_nsLastNetAddr, "10.0.0.8");
    EXPECT_EQ(g_nsLastLoginTime, "2026-12-13 15:02:11");
    EXPECT_EQ(g_nsReserveMsg, "欢迎使用");
    EXPECT_EQ(RecordFieldText(loginData.loginAccount), "10880001");
    EXPECT_EQ(RecordFieldText(loginData.accountType), "ZJACCOUNT");
    EXPECT_EQ(RecordFieldText(loginData.branchCode), "0101");
    EXPECT_EQ(RecordFieldText(loginData.accountKind), "Z");
    // The user name stays in GBK in this record, while the global texts checked above are already
    // decoded.
    EXPECT_EQ(RecordFieldText(loginData.userName), gbk("张明"));
    EXPECT_EQ(RecordFieldText(loginData.token), "NEWTOKEN");
    EXPECT_TRUE(has(cfg(), "JYAccountList=10880001&\r\n")) << cfg();
    // The cells are the account kind, the branch name, the account type and the two branch values,
    // both 0101 here, with a bar after every cell.
    EXPECT_TRUE(has(cfg(), "YybInfo=资金帐号|上海营业部|ZJACCOUNT|0101|0101|\r\n")) << cfg();
    ASSERT_EQ(handed.size(), 1u);
    EXPECT_EQ(handed[0].LoginAccount, "10880001");
    EXPECT_EQ(handed[0].LoginPassword, "135790");
    EXPECT_EQ(handed[0].LoginType, "Stock");
    EXPECT_EQ(handed[0].BankList, "");

    // The login reply has cleared the flag and the query is not queued yet. After 0.05 s there is
    // still nothing, and at 0.10 s the query stands in the buffer.
    EXPECT_FALSE(exchange.m_cBeSending);
    loop->advance(0.05);
    EXPECT_FALSE(exchange.m_cBeSending) << "the query waits 0.1 s";
    loop->advance(0.05);
    EXPECT_TRUE(exchange.m_cBeSending);
    EXPECT_TRUE(requestText(exchange).starts_with("Action=340\r\n")) << requestText(exchange).substr(0, 20);
    // 0 is the kind of the stock header; a margin login expects 2 at this point.
    EXPECT_EQ(exchange.m_QuestInfo.m_nKind, 0);

    testserver::ReplyText more = replyFor("340", exchange.GetRequesterKey());
    more.field("ErrorNo", "0");
    Reply(more).offerTo(exchange);
    EXPECT_EQ(handedActions, (std::vector<std::string>{"100", "340"}));
    // Success is delayed by 0.1 s as well: not reported at 0.05 s, reported once at 0.10 s.
    loop->advance(0.05);
    EXPECT_EQ(form.succeeded, 0);
    loop->advance(0.05);
    EXPECT_EQ(form.succeeded, 1);
}

// The reply has the same fields as for stock and differs in its action, 104. What changes is where
// the values go: the token to m_xyToken, the account to the g_nsRZRQAccount and
// g_nsCurLoginRZRQAccount globals, and the remembered data to the RZRQ lines. The stock fields
// must stay untouched, since both logins can exist side by side.
TEST_F(LoginExchangeTest, TheMarginBranchMakesAMarginLoginWithItsOwnTokenAccountsAndHeader) {
    std::vector<std::string> types;
    GetTradeLoginHooks().SaveBankToDealerInfo = [&](const QMBBankHandOver& h) { types.push_back(h.LoginType); };
    form.branch = "融资融券";
    QMBVQPLLoginExchange exchange(form, Screen::Launch);
    exchange.m_AccountIndex = "ZJACCOUNT";
    exchange.m_YybIndex = "8801";
    exchange.m_YybCode = "8801";
    ASSERT_TRUE(exchange.OnOK());
    Reply(loginReply("104", exchange.GetRequesterKey())).offerTo(exchange);
    EXPECT_EQ(QMBServerListDeal::IsTradeLogin(JY_LOGIN_MARGIN), 1);
    EXPECT_EQ(QMBServerListDeal::IsTradeLogin(JY_LOGIN_STOCK), 0);
    EXPECT_EQ(JYServiceLoginData::FieldText(g_pJYLoginData->m_xyToken), "NEWTOKEN");
    EXPECT_EQ(JYServiceLoginData::FieldText(g_pJYLoginData->m_token), "");
    EXPECT_EQ(g_nsRZRQAccount, "10880001");
    EXPECT_EQ(g_nsCurLoginRZRQAccount, "10880001");
    EXPECT_EQ(g_nsCurLoginAccount, "");
    EXPECT_TRUE(has(cfg(), "RZRQAccountList=10880001&\r\n")) << cfg();
    EXPECT_TRUE(has(cfg(), "RZRQYYBInfo=")) << cfg();
    EXPECT_EQ(types, std::vector<std::string>{"RZRQ"});
    loop->advance(0.1);
    EXPECT_EQ(exchange.m_QuestInfo.m_nKind, 2) << "the query carries the margin header";
    EXPECT_TRUE(requestText(exchange).starts_with("Action=340\r\n"));
}

// The first login, with the switch on, stores the lines that the second one has to clear. The keys
// stay in the file and lose their values, so the test looks for the bare key with its line end.
TEST_F(LoginExchangeTest, TheRememberSwitchOffDeletesTheRememberedAccountAndBranch) {
    QMBVQPLLoginExchange exchange(form, Screen::Launch);
    exchange.m_AccountIndex = "ZJACCOUNT";
    exchange.m_YybIndex = exchange.m_YybCode = "0101";
    ASSERT_TRUE(exchange.OnOK());
    Reply(loginReply("100", exchange.GetRequesterKey())).offerTo(exchange);
    ASSERT_TRUE(has(cfg(), "JYAccountList=10880001&\r\n"));
    form.remember = false;
    // The second OnOK checks the code again, so the field must match whatever code the form shows
    // now.
    form.checkCode = form.shownCode;
    ASSERT_TRUE(exchange.OnOK());
    Reply(loginReply("100", exchange.GetRequesterKey())).offerTo(exchange);
    EXPECT_TRUE(has(cfg(), "JYAccountList=\r\n")) << cfg();
    EXPECT_TRUE(has(cfg(), "YybInfo=\r\n")) << cfg();
}

// One exchange logs in twice with different account kinds. The flag must be set again from the
// kind of the second login, or the true left by the trial login would suppress its query for
// further accounts.
TEST_F(LoginExchangeTest, EachLoginDecidesWhetherItTradesAndATrialThenARealLoginQueriesAccounts) {
    form.kind = "体验账号";
    QMBVQPLLoginExchange exchange(form, Screen::Launch);
    ASSERT_TRUE(exchange.OnOK());
    EXPECT_EQ(exchange.m_YybIndex, "22655");
    Reply(loginReply("100", exchange.GetRequesterKey())).offerTo(exchange);
    EXPECT_TRUE(g_bIsLoginNotTrade);
    loop->advance(0.1);
    EXPECT_EQ(form.succeeded, 1) << "no further-accounts query for a trial account";
    EXPECT_FALSE(exchange.m_cBeSending);

    form.kind = "资金帐号";
    form.checkCode = form.shownCode;
    exchange.m_AccountIndex = "ZJACCOUNT";
    ASSERT_TRUE(exchange.OnOK());
    Reply(loginReply("100", exchange.GetRequesterKey())).offerTo(exchange);
    EXPECT_FALSE(g_bIsLoginNotTrade) << "set from this login's kind";
    loop->advance(0.1);
    // The 1 is still that of the trial login. The second login has queued its 340 query and is not
    // complete before the reply to it.
    EXPECT_EQ(form.succeeded, 1);
    EXPECT_TRUE(requestText(exchange).starts_with("Action=340\r\n"));
}

// The old values are planted first so that restoring can be told from clearing: after the failed
// query the token, the address and the user code must read as they did before the login, not
// merely be emptied.
TEST_F(LoginExchangeTest, AFailedFurtherAccountsQueryRollsTheLoginBack) {
    JYServiceLoginData::CopyField(g_pJYLoginData->m_token, "OLDTOKEN");
    g_nsLastNetAddr = "old address";
    SetRecordField(loginData.userCode, "OLDUSER");
    QMBVQPLLoginExchange exchange(form, Screen::Launch);
    ASSERT_TRUE(exchange.OnOK());
    Reply(loginReply("100", exchange.GetRequesterKey())).offerTo(exchange);
    ASSERT_EQ(QMBServerListDeal::IsTradeLogin(JY_LOGIN_STOCK), 1);
    loop->advance(0.1);
    ASSERT_TRUE(exchange.IsWaitingForMoreAccounts());

    Reply(errorReply("340", exchange.GetRequesterKey(), "查询资金账号失败")).offerTo(exchange);
    EXPECT_EQ(QMBServerListDeal::IsTradeLogin(JY_LOGIN_STOCK), 0);
    EXPECT_EQ(JYServiceLoginData::FieldText(g_pJYLoginData->m_token), "OLDTOKEN");
    EXPECT_EQ(g_nsCurLoginAccount, "");
    EXPECT_EQ(g_nsJyCurAccount, "");
    EXPECT_EQ(g_nsLastNetAddr, "old address");
    EXPECT_EQ(RecordFieldText(loginData.userCode), "OLDUSER");
    EXPECT_EQ(RecordFieldText(loginData.loginAccount), "");
    EXPECT_EQ(alertMessages(), std::vector<std::string>{"查询资金账号失败"});
    EXPECT_TRUE(form.enabled);
    // One second is well past the 0.1 s after which a success would be reported.
    loop->advance(1.0);
    EXPECT_EQ(form.succeeded, 0);

    // A late success for the rolled-back login completes nothing.
    testserver::ReplyText more = replyFor("340", exchange.GetRequesterKey());
    // This reply carries the exchange's own key, so it is the ended wait, and not the key check,
    // that keeps it from completing the login.
    more.field("ErrorNo", "0");
    Reply(more).offerTo(exchange);
    loop->advance(1.0);
    EXPECT_EQ(form.succeeded, 0);
}

// Stock and margin have separate login states and tokens. The roll-back may undo what this margin
// login changed and nothing else, so the stock state stays at 1 and the earlier margin token comes
// back.
TEST_F(LoginExchangeTest, CancellingTheWaitForFurtherAccountsRollsBackButKeepsAnEarlierLogin) {
    // A stock login exists; the dialog makes a margin login whose wait is cancelled.
    QMBServerListDeal::SetTradeLogState(1, JY_LOGIN_STOCK);
    JYServiceLoginData::CopyField(g_pJYLoginData->m_xyToken, "OLDXY");
    QMBVQPLLoginExchange exchange(form, Screen::Dialog, JY_LOGIN_MARGIN);
    ASSERT_TRUE(exchange.OnOK());
    Reply(loginReply("104", exchange.GetRequesterKey())).offerTo(exchange);
    ASSERT_EQ(QMBServerListDeal::IsTradeLogin(JY_LOGIN_MARGIN), 1);
    loop->advance(0.1);
    ASSERT_TRUE(exchange.m_cBeSending);
    EXPECT_TRUE(form.progress) << "the dialog shows its overlay for every request";

    exchange.OnDealCancel();
    EXPECT_EQ(QMBServerListDeal::IsTradeLogin(JY_LOGIN_MARGIN), 0);
    EXPECT_EQ(QMBServerListDeal::IsTradeLogin(JY_LOGIN_STOCK), 1);
    EXPECT_EQ(JYServiceLoginData::FieldText(g_pJYLoginData->m_xyToken), "OLDXY");
    EXPECT_EQ(g_nsRZRQAccount, "");
    EXPECT_TRUE(form.enabled);
    EXPECT_FALSE(form.progress);
    // Runs what is still due after the cancel while the exchange and the form exist.
    loop->runPending();
}

TEST_F(LoginExchangeTest, NoAnswerToTheFurtherAccountsQueryWithin50SecondsRollsBack) {
    QMBVQPLLoginExchange exchange(form, Screen::Launch);
    ASSERT_TRUE(exchange.OnOK());
    Reply(loginReply("100", exchange.GetRequesterKey())).offerTo(exchange);
    loop->advance(0.1);
    ASSERT_TRUE(exchange.IsWaitingForMoreAccounts());
    // The limit counts from the moment the query was queued. 49.9 s later the wait still holds,
    // and the next 0.1 s reaches exactly 50 s, which already ends it with a message and a
    // roll-back.
    loop->advance(49.9);
    EXPECT_TRUE(exchange.IsWaitingForMoreAccounts());
    EXPECT_EQ(QMBServerListDeal::IsTradeLogin(JY_LOGIN_STOCK), 1);
    loop->advance(0.1);
    EXPECT_FALSE(exchange.IsWaitingForMoreAccounts());
    EXPECT_EQ(QMBServerListDeal::IsTradeLogin(JY_LOGIN_STOCK), 0);
    EXPECT_EQ(JYServiceLoginData::FieldText(g_pJYLoginData->m_token), "");
    EXPECT_EQ(alertMessages(), std::vector<std::string>{"查询资金账号超时,请重新登录!"});
    EXPECT_TRUE(form.enabled);
    EXPECT_EQ(form.succeeded, 0);
}

// The message depends on the screen and on the action. For 25007 the launch screen shows a fixed
// text instead of the server's, while the dialog shows the server's own. For 25006 the launch
// screen shows its fixed text first and the server's after it, so two alerts are expected in that
// order.
TEST_F(LoginExchangeTest, ServerErrorsShowTheScreensMessages) {
    struct Case {
        Screen screen;
        const char* action;
        std::vector<std::string> messages;
    };
    const Case cases[] = {
        {Screen::Launch, "100", {"账号或密码错误"}},
        {Screen::Launch, "25006", {"获取验证码失败, 请点击重试!", "账号或密码错误"}},
        {Screen::Launch, "25004", {"账号或密码错误"}},
        {Screen::Launch, "25007", {"用户注册失败, 请重新注册!"}},
        {Screen::Dialog, "25007", {"账号或密码错误"}},
        {Screen::Dialog, "201", {"账号或密码错误"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        FakeForm f;
        QMBVQPLLoginExchange exchange(f, c.screen);
        // No request was made in this test, so the lock is set by hand; the error reply has to
        // release it.
        f.enabled = false;
        comm.alerts.clear();
        Reply(errorReply(c.action, exchange.GetRequesterKey(), "账号或密码错误")).offerTo(exchange);
        EXPECT_EQ(alertMessages(), c.messages);
        EXPECT_TRUE(f.enabled);
        EXPECT_EQ(g_nJYLoginFlag, 0);
    }
}

// A server text the user reads keeps its readable part around a byte that
// does not decode (U+FFFD in its place); the reserved message, which the user
// may edit and send back, is kept only when it decodes whole.
TEST_F(LoginExchangeTest, ShownServerTextsKeepWhatDecodesAroundAnOddByte) {
    const std::string fffd = "\xEF\xBF\xBD";
    struct Case {
        Screen screen;
        const char* action;
        std::vector<std::string> messages;
    };
    const Case cases[] = {
        {Screen::Launch, "100", {"账号" + fffd + "错误"}},
        {Screen::Dialog, "201", {"账号" + fffd + "错误"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        FakeForm f;
        QMBVQPLLoginExchange exchange(f, c.screen);
        comm.alerts.clear();
        testserver::ReplyText reply = replyFor(c.action, exchange.GetRequesterKey());
        // 0xFF is not part of a GBK character, so the decoder has to replace that one byte and go
        // on with the text after it.
        reply.field("ErrorNo", "-110").field("ErrorMessage", gbk("账号") + "\xFF" + gbk("错误"));
        Reply(reply).offerTo(exchange);
        EXPECT_EQ(alertMessages(), c.messages);
    }

    QMBVQPLLoginExchange exchange(form, Screen::Launch);
    exchange.m_AccountIndex = "ZJACCOUNT";
    exchange.m_YybIndex = "0101";
    exchange.m_YybCode = "0101";
    ASSERT_TRUE(exchange.OnOK());
    testserver::ReplyText reply = replyFor("100", exchange.GetRequesterKey());
    // The address ends in 0x81, the first half of a two-byte character whose second half is
    // absent, and shows one U+FFFD. In the login time 0xFF stands in a literal of its own, because
    // the digits after it would otherwise be read as part of the escape. The reserved message has
    // the same odd byte and is dropped whole.
    reply.field("ErrorNo", "0")
        .field("Token", "NEWTOKEN")
        .field("UserName", gbk("张明"))
        .field("FundAccount", "10880001")
        .field("LastNetAddr", "10.0.0.8\x81")
        .field("LastLoginTime", gbk("昨日") + "\xFF" + "15:02")
        .field("YLXX", gbk("欢迎") + "\xFF");
    Reply(reply).offerTo(exchange);
    EXPECT_EQ(g_nsLastNetAddr, "10.0.0.8" + fffd);
    EXPECT_EQ(g_nsLastLoginTime, "昨日" + fffd + "15:02");
    EXPECT_EQ(g_nsReserveMsg, "");
}

// The list gets a blank first row and the rows that can be used. 101 is complete and 102 merely
// lacks its code, so both stay. 103 has a semicolon in its name, which would break the stored line
// where it separates rows, and 104 has no name, so both go. That makes 1 + 2 = 3 rows. The account
// types are pairs of code and name, so LONE, left without a name, is dropped.
TEST_F(LoginExchangeTest, BranchListReplyReplacesAndStoresBothListsLeavingMalformedRowsOut) {
    QMBVQPLLoginExchange exchange(form, Screen::Launch);
    testserver::ReplyText reply = replyFor("201", exchange.GetRequesterKey());
    reply.field("ErrorNo", "0")
        .field("accounttype", gbk("ZJACCOUNT|资金帐号|KHBH|客户号|LONE"))
        .grid({{"101", gbk("上海营业部"), "0101"},
               {"102", gbk("深圳营业部")},
               {"103", gbk("坏;营业部"), "0103"},
               {"104"}});
    Reply(reply).offerTo(exchange);

    ASSERT_EQ(g_YYBListArray.size(), 3u);
    const YYBListRow* blank = YYBRowAt(g_YYBListArray, 0);
    // The first characters joined by OR give 0 when all three are 0, that is, when the three texts
    // are empty.
    EXPECT_EQ(blank->m_yybIndex[0] | blank->m_yybName[0] | blank->m_yybCode[0], 0);
    EXPECT_STREQ(YYBRowAt(g_YYBListArray, 1)->m_yybName, "上海营业部");
    EXPECT_STREQ(YYBRowAt(g_YYBListArray, 1)->m_yybCode, "0101");
    EXPECT_STREQ(YYBRowAt(g_YYBListArray, 2)->m_yybIndex, "102");
    EXPECT_STREQ(YYBRowAt(g_YYBListArray, 2)->m_yybCode, "");
    ASSERT_EQ(g_AccountTypeArray.size(), 2u);
    EXPECT_STREQ(AccountTypeRowAt(g_AccountTypeArray, 1)->m_name, "客户号");
    EXPECT_TRUE(has(cfg(), "YYBListInfo=|||;101|上海营业部|0101|;102|深圳营业部||;\r\n")) << cfg();
    EXPECT_TRUE(has(cfg(), "AccountType=ZJACCOUNT|资金帐号|KHBH|客户号|\r\n")) << cfg();

    // The second reply succeeds but has no table. It must not wipe the list in memory or the
    // stored copy, so the file is compared as a whole.
    const std::string stored = cfg();
    testserver::ReplyText empty = replyFor("201", exchange.GetRequesterKey());
    empty.field("ErrorNo", "0");
    Reply(empty).offerTo(exchange);
    EXPECT_EQ(g_YYBListArray.size(), 3u) << "an empty table changes nothing";
    EXPECT_EQ(cfg(), stored);
}

// The reply has two branches, so the shared list holds three rows with the blank one. The dialog
// filters its own copy down to 融资融券 and selects that row, which sets the form's branch and
// m_YybIndex. Filtering the shared list itself would take the stock branches from the other
// screens.
TEST_F(LoginExchangeTest, TheMarginDialogFiltersACopyAndShowsTheMarginBranch) {
    QMBVQPLLoginExchange exchange(form, Screen::Dialog, JY_LOGIN_MARGIN);
    testserver::ReplyText reply = replyFor("201", exchange.GetRequesterKey());
    reply.field("ErrorNo", "0").grid({{"101", gbk("上海营业部"), "0101"}, {"8801", gbk("融资融券"), "8801"}});
    Reply(reply).offerTo(exchange);
    EXPECT_EQ(g_YYBListArray.size(), 3u) << "the shared list keeps every branch";
    ASSERT_EQ(exchange.DialogYYBList().size(), 1u);
    EXPECT_EQ(form.branch, "融资融券");
    EXPECT_EQ(exchange.m_YybIndex, "8801");
    EXPECT_EQ(QMBVQPLLoginExchange::FilteredYYBList(JY_LOGIN_STOCK).size(), 2u) << "blank row and the stock branch";
}

// The AnswerNo of a 395 reply goes to the label that otherwise shows the check code. A reply
// without one leaves the 17 of the first reply standing. The reply to 25004 is passed on to the
// form by its action.
TEST_F(LoginExchangeTest, SmsPasswordReplyClosesTheRegistrationPanelAndShowsTheAnswer) {
    QMBVQPLLoginExchange exchange(form, Screen::Launch);
    testserver::ReplyText reply = replyFor("395", exchange.GetRequesterKey());
    reply.field("ErrorNo", "0").field("AnswerNo", "17");
    Reply(reply).offerTo(exchange);
    EXPECT_EQ(form.panelClosed, 1);
    EXPECT_EQ(form.shownCode, "17");
    EXPECT_EQ(alertMessages(), std::vector<std::string>{"动态口令已发送,请短信接收验证码!"});

    testserver::ReplyText bare = replyFor("395", exchange.GetRequesterKey());
    bare.field("ErrorNo", "0");
    Reply(bare).offerTo(exchange);
    EXPECT_EQ(form.shownCode, "17") << "without an answer the label keeps its text";

    testserver::ReplyText registration = replyFor("25004", exchange.GetRequesterKey());
    registration.field("ErrorNo", "0");
    Reply(registration).offerTo(exchange);
    EXPECT_EQ(form.registrationReplies, std::vector<std::string>{"25004"});
}

// With keep 1 the rows whose name equals the filter are removed; with 0 they are the ones that
// stay, so the blank row goes too. The result is the number of rows left.
TEST_F(LoginExchangeTest, CheckYYBListTable) {
    struct Case {
        const char* name;
        const char* filter;
        int keep;
        std::vector<std::string> left;  // names
    };
    const Case cases[] = {
        {"keep drops the margin row", "融资融券", 1, {"", "上海", "深圳", "MARGIN"}},
        {"drop keeps only the margin row", "融资融券", 0, {"融资融券"}},
        {"letter case ignored", "margin", 0, {"MARGIN"}},
        {"empty name leaves the list", "", 0, {"", "上海", "融资融券", "深圳", "MARGIN"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Built anew for every case, because CheckYYBList edits the list it is given.
        QMBYYBList list{MakeYYBListRow("", "", ""), MakeYYBListRow("1", "上海", "1"),
                                MakeYYBListRow("2", "融资融券", "2"), MakeYYBListRow("3", "深圳", "3"),
                                MakeYYBListRow("4", "MARGIN", "4")};
        const int left = QMBVQPLLoginExchange::CheckYYBList(&list, c.filter, c.keep);
        std::vector<std::string> names;
        for (std::size_t i = 0; i < list.size(); ++i) names.emplace_back(YYBRowAt(list, i)->m_yybName);
        EXPECT_EQ(left, static_cast<int>(list.size()));
        EXPECT_EQ(names, c.left);
    }
    // A null list counts as having no rows.
    EXPECT_EQ(QMBVQPLLoginExchange::CheckYYBList(nullptr, "x", 1), 0);
}

// A ZJACCOUNT number is completed to 12 digits with the branch code in front and zeros between:
// 0101 and 12345 have 9 digits together, so three zeros make 010100012345. An empty code leaves
// the front to zeros. 0101 with 123456789 would need 13, so the text stays as typed and tooLong is
// set. A number of 12 digits, an empty one and another kind come back unchanged; the kind is
// compared with its letter case.
TEST_F(LoginExchangeTest, FundAccountCompletionTable) {
    struct Case {
        const char* kind;
        const char* code;
        const char* typed;
        const char* text;
        bool tooLong;
    };
    const Case cases[] = {
        {"ZJACCOUNT", "0101", "12345", "010100012345", false},
        {"SHACCOUNT", "0101", "12345", "12345", false},
        {"zjaccount", "0101", "12345", "12345", false},
        {"ZJACCOUNT", "0101", "123456789012", "123456789012", false},
        {"ZJACCOUNT", "0101", "", "", false},
        {"ZJACCOUNT", "", "12345", "000000012345", false},
        {"ZJACCOUNT", "0101", "12345678", "010112345678", false},
        {"ZJACCOUNT", "01012345", "12345", "12345", true},
        {"ZJACCOUNT", "0101", "123456789", "123456789", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " " + c.code + " " + c.typed);
        const QMBFundAccountCompletion r = QMBVQPLLoginExchange::CompleteFundAccount(c.kind, c.code, c.typed);
        EXPECT_EQ(r.text, c.text);
        EXPECT_EQ(r.tooLong, c.tooLong);
    }
}
