// The system login and the phone registration against the loopback test
// server: each mode's request texts and replies, the hand-overs on the
// virtual clock, the field filters and the network choice.
#include "comm/CommGlobals.h"
#include "comm/JYServiceLoginData.h"
#include "comm/ManagerTestSupport.h"
#include "config/ConfigHome.h"
#include "core/QMBLoginSession.h"
#include "core/QMBServerListDeal.h"
#include "core/QMBUIMessage.h"
#include "login/QMBSystermLoginViewControl.h"
#include "login/QMBTradeRegistViewControl.h"
#include "shell/QMBUIBaseMessage.h"
#include "shell/ShellHooks.h"
#include "support/ScopedShellHooks.h"
#include "support/TestSupport.h"
#include "testserver/AccountScript.h"
#include "testserver/ServiceScript.h"
#include "testserver/TestServer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using testserver::Channel;
using testserver::TestServer;
using testsupport::processEventsUntil;
namespace service = testserver::service;

namespace {

using SystemLoginTexts = std::vector<std::string>;

// Taking the field by reference to an array lets the compiler deduce its size, so fixed-size char
// fields of different lengths all fit. The copy into a std::string makes EXPECT_EQ compare text,
// not addresses.
template <std::size_t N>
std::string loginField(const char (&f)[N]) {
    return std::string(JYServiceLoginData::FieldText(f));
}

// Each test gets a fresh server, settings and connection. A test stores login data, opens a page
// in a mode, triggers or awaits its request, and then checks both the request the server recorded
// and the state the reply left behind. Time moves only through the virtual loop, so delays are
// stepped exactly.
class SystemLoginTest : public ::testing::Test {
protected:
    void SetUp() override {
        testserver::installAccountScript(server);
        testserver::installServiceScript(server, std::make_shared<testserver::ServiceSettings>());
        // Port 0 lets the system pick a free port, which is why the address further down is asked
        // of the server and can only be set once it listens.
        ASSERT_TRUE(server.listen(Channel::Trade, 0));
        settings(0);
        QMBServerListDeal::InitAllState(0);
        JYServiceLoginData::CopyField(g_pJYLoginData->m_version, "1.02.038");
        QMBCCommDataManager::InitAllComm();
        QMBCCommDataManager::SetJYAddress("127.0.0.1", server.port(Channel::Trade), true);
        // Both page names feed one counter and return an empty ShellPage, so a test sees that a
        // registration was opened without building one. The lambdas hold the fixture's pointer and
        // must not outlive it, hence the restore in TearDown.
        GetShellHooks().makePage["QMBTradeRegist"] = [this] { ++registPages; return ShellPage(); };
        GetShellHooks().makePage["QMBTradeRegistHandle"] = [this] { ++registPages; return ShellPage(); };
    }
    void TearDown() override {
        // The page goes first, while the hooks, the connection and the server it may still use are
        // in place.
        page.reset();
        saved.restore();
    }
    // Writes a settings text with the given OpenAutoRegist value and loads it. SetUp calls this
    // before InitAllComm, so the manager may not exist yet; a test that calls it later needs the
    // server's address put back.
    void settings(int openAutoRegist) {
        home.loadSettings("[SystemSetting]\r\nOpenAutoRegist=" + std::to_string(openAutoRegist) +
                          "\r\nRegistTips=请输入手机号码激活\r\n");
        // Loading the settings sets the configured hosts: the test server again.
        if (g_pExchangeCommManager)
            QMBCCommDataManager::SetJYAddress("127.0.0.1", server.port(Channel::Trade), true);
    }
    // Builds a page of type T, which must derive from the system login page, and shows it. Mode
    // and delay are set before view() and viewDidAppear(), so they are in force when these run.
    // The tests use mode 0 for phone login, 1 for automatic login and 2 for activation.
    template <class T = QMBSystermLoginViewControl>
    std::shared_ptr<T> open(int mode, float timeSpace = 0) {
        auto made = std::make_shared<T>();
        made->setM_nLoginType(mode);
        made->setM_fTimeSpace(timeSpace);
        // The fixture shares ownership, so the page lives on after the caller's pointer goes, and
        // exchange() can ask it whether it is still loading.
        page = made;
        made->view();
        made->viewDidAppear(false);
        return made;
    }
    // Waits for the request of the action and for its reply to be handled.
    const testserver::TradeRequest& exchange(int action) {
        loop->advance(0.1);  // a live connection reports itself up again after 0.1 s
        // This counts the requests of the whole test, so when an action is sent a second time the
        // condition already holds.
        EXPECT_TRUE(processEventsUntil([&] { return count(action) > 0; }));
        // The real wait for a repeated action is here: it needs an alert, so a test that goes
        // through several exchanges clears the alerts before the next one. Otherwise an old alert
        // could end the wait early.
        EXPECT_TRUE(processEventsUntil([&] { return !page->IsLoadingData() && !comm.alerts.alerts().empty(); }));
        // Being static, this empty request can be returned by reference when nothing matched; the
        // caller's field checks then fail in the ordinary way.
        static const testserver::TradeRequest none;
        // Searching from the back finds the latest request of the action. The result refers into
        // the server's own list.
        for (auto it = server.tradeRequests().rbegin(); it != server.tradeRequests().rend(); ++it)
            if (it->action == action) return *it;
        return none;
    }
    int count(int action) const {
        int n = 0;
        for (const auto& r : server.tradeRequests()) n += r.action == action;
        return n;
    }
    // Counts how often a key occurs in the request, which shows a field sent twice where reading
    // its value alone would not.
    static int lines(const testserver::TradeRequest& r, const char* key) {
        int n = 0;
        for (const auto& [name, value] : r.fields) n += name == key;
        return n;
    }

    // Members are destroyed in reverse order, so the loop, declared first, outlasts everything
    // else here, and the server outlasts the connection set up after it.
    testsupport::ScopedVirtualRunLoop loop;
    ConfigHome home;
    TestServer server{mgrtest::kKey};
    mgrtest::ScopedComm comm;
    testsupport::ScopedShellHooks saved;
    int registPages = 0;
    std::shared_ptr<QMBSystermLoginViewControl> page;
};

TEST_F(SystemLoginTest, PhoneLoginSendsAction204AndSetsTheLoginBit) {
    JYServiceLoginData::CopyField(g_pJYLoginData->m_mobilecode, service::kPhone);
    // The stored key differs from the password typed later, so the CheckKEY check shows which of
    // the two was sent.
    JYServiceLoginData::CopyField(g_pJYLoginData->m_checkKey, "stored-secret");
    auto login = open(0);
    EXPECT_EQ(login->m_tfAccount->text(), service::kPhone);
    EXPECT_EQ(login->m_tfPasswd->text(), "") << "the stored key is never shown";
    EXPECT_TRUE(login->m_tfPasswd->isSecureTextEntry());
    login->m_tfPasswd->setText(service::kPassword);
    login->OnLoginNormal();
    const auto& request = exchange(204);
    EXPECT_EQ(request.field("mobilecode"), service::kPhone);
    EXPECT_EQ(request.field("CheckKEY"), service::kPassword);
    EXPECT_FALSE(request.hasField("ActiveCode"));
    EXPECT_EQ(comm.alertMessages(), SystemLoginTexts{service::kLoginMessage});
    EXPECT_EQ(QMBServerListDeal::IsTradeLogin(JY_LOGIN_SYSTEM), 1);
    loop->advance(0.01);
    EXPECT_EQ(home.store().readNow("SysAccountPW").secret, std::string(service::kPassword));
    // The password belongs in the store only; its text must not turn up anywhere in the
    // configuration.
    EXPECT_EQ(home.readSystermCfg().find(service::kPassword), std::string::npos);
}

TEST_F(SystemLoginTest, PhoneLoginFailuresShowTheMessageAndOpenNoRegistration) {
    auto login = open(0);
    // With no account entered the refusal comes at once, so the alert is checked without an
    // exchange, and the sending flag must be clear for the next attempt.
    login->OnLoginNormal();
    EXPECT_EQ(comm.alertMessages(), SystemLoginTexts{kSysLoginEmptyAccount});
    EXPECT_FALSE(login->m_cBeSending);

    comm.alerts.clear();
    login->m_tfAccount->setText(service::kPhone);
    login->m_tfPasswd->setText("000000");
    login->OnLoginNormal();
    exchange(204);
    EXPECT_EQ(comm.alertMessages(), SystemLoginTexts{service::kLoginErrorMessage});
    EXPECT_EQ(QMBServerListDeal::IsTradeLogin(JY_LOGIN_SYSTEM), 0);
    // A refused automatic login opens the registration within 0.4 s, so a full second is ample to
    // show that a phone login does not.
    loop->advance(1.0);
    EXPECT_EQ(registPages, 0);
}

TEST_F(SystemLoginTest, RegistrationRequestCarriesPhoneAndKeyOnce) {
    // Phone and key are stored with values other than those typed below. Sending both the stored
    // and the typed ones would give two lines per key, and sending the stored phone would fail the
    // value check.
    JYServiceLoginData::CopyField(g_pJYLoginData->m_mobilecode, "13900000001");
    JYServiceLoginData::CopyField(g_pJYLoginData->m_checkKey, "old-key");
    auto login = open(0);
    login->m_tfAccount->setText(service::kPhone);
    login->m_tfPasswd->setText(service::kPassword);
    login->OnRegistNormal();
    const auto& request = exchange(211);
    EXPECT_EQ(lines(request, "mobilecode"), 1);
    EXPECT_EQ(lines(request, "CheckKEY"), 1);
    EXPECT_EQ(request.field("mobilecode"), service::kPhone);
    EXPECT_EQ(comm.alertMessages(), SystemLoginTexts{service::kRegisteredMessage});
}

TEST_F(SystemLoginTest, AutomaticLoginGoesAfterTheDelayAndTakesTheIssuedKey) {
    JYServiceLoginData::CopyField(g_pJYLoginData->m_mobilecode, service::kPhone);
    JYServiceLoginData::CopyField(g_pJYLoginData->m_checkKey, service::kPassword);
    auto login = open(1, 2.0f);
    ASSERT_TRUE(login->m_pLoginView);
    EXPECT_TRUE(login->m_tfAccount->isHidden());
    // The delay is 2.0 s: at 1.9 s there must not even be a connection, and the next 0.1 s
    // completes it.
    loop->advance(1.9);
    EXPECT_EQ(server.connectionCount(Channel::Trade), 0);
    loop->advance(0.1);
    ASSERT_TRUE(processEventsUntil([&] { return server.connectionCount(Channel::Trade) > 0; }));
    const auto& request = exchange(223);
    EXPECT_EQ(request.field("CheckKEY"), service::kPassword);
    EXPECT_FALSE(request.hasField("ActiveCode"));
    // The server's reply brings a key of its own, which replaces the password that was stored as
    // the check key.
    EXPECT_EQ(loginField(g_pJYLoginData->m_checkKey), service::kCheckKey);
    loop->advance(0.1);
    EXPECT_EQ(QMBServerListDeal::IsTradeLogin(JY_LOGIN_SYSTEM), 1);
}

TEST_F(SystemLoginTest, AFailedAutomaticLoginOpensTheRegistration) {
    JYServiceLoginData::CopyField(g_pJYLoginData->m_mobilecode, service::kPhone);
    JYServiceLoginData::CopyField(g_pJYLoginData->m_checkKey, "expired");
    auto login = open(1, 0.5f);
    loop->advance(0.5);
    exchange(223);
    EXPECT_EQ(comm.alertMessages(), SystemLoginTexts{service::kAutoLoginErrorMessage});
    EXPECT_EQ(QMBServerListDeal::IsTradeLogin(JY_LOGIN_SYSTEM), 0);
    // Two steps let work that the first one queues run in the second. The count must be exactly
    // one, so a registration opened twice fails as well.
    loop->advance(0.2);
    loop->advance(0.2);
    EXPECT_EQ(registPages, 1);
}

TEST_F(SystemLoginTest, ABarredPhoneClosesThePage) {
    JYServiceLoginData::CopyField(g_pJYLoginData->m_mobilecode, service::kBarredPhone);
    auto login = open(1, 0.0f);
    // With a delay of zero the login is due at once; advancing by nothing runs it without moving
    // the clock.
    loop->advance(0.0);
    exchange(223);
    EXPECT_EQ(comm.alertMessages(), SystemLoginTexts{service::kBarredMessage});
    loop->advance(1.0);
    EXPECT_EQ(registPages, 0) << "closed, not handed to the registration";
}

TEST_F(SystemLoginTest, RepliesForOtherKeysAreIgnored) {
    auto login = open(0);
    QMBCJyDataParse parse;
    // The record reports success for a key one above the page's own, so the login bit would be set
    // if the page did not compare keys. It is parsed and handed to the page directly, with no
    // request sent.
    const std::string text = "Action=204\r\nIphoneKey=" + std::to_string(login->GetRequesterKey() + 1) +
                             "\r\nErrorNo=0\r\n";
    CommNotifyInfo info = CommReceivedRecord(const_cast<char*>(text.data()), static_cast<std::int32_t>(text.size()));
    parse.NewExecute(&info);
    EXPECT_EQ(login->OnCommNotify(platform::MsgParam(&parse), &info), 0u);
    EXPECT_EQ(QMBServerListDeal::IsTradeLogin(JY_LOGIN_SYSTEM), 0);
}

// The server's message with bytes that do not decode shows the rest with
// U+FFFD in their place: a refused login and a registration's result.
TEST_F(SystemLoginTest, MessagesKeepTheirReadableTextAroundUndecodableBytes) {
    using testserver::account::gbk;
    // The three UTF-8 bytes of U+FFFD.
    const std::string fffd = "\xEF\xBF\xBD";
    struct SysMessageCase {
        const char* name;
        const char* action;
        const char* error;
        std::string message;  // GBK
        std::string shown;
    };
    // In GBK neither FF nor a lead byte followed by a blank forms a character. In the second case
    // only the 81 is replaced and the blank after it survives; in the third the stray byte ends
    // the message.
    const SysMessageCase cases[] = {
        {"a refused login, a lone FF", "204", "-1", gbk("密码") + "\xFF" + gbk("错误"), "密码" + fffd + "错误"},
        {"a refused login, a lead byte before a blank", "204", "-1", gbk("密码") + "\x81\x20" + gbk("错误"),
         "密码" + fffd + " 错误"},
        {"a registration's result", "211", "0", gbk("已发送") + "\x80", "已发送" + fffd},
    };
    for (const SysMessageCase& c : cases) {
        SCOPED_TRACE(c.name);
        comm.alerts.clear();
        // Every case needs its own page, because the record must carry that page's requester key
        // to be accepted.
        auto login = open(0);
        const std::string text = "Action=" + std::string(c.action) + "\r\nIphoneKey=" +
                                 std::to_string(login->GetRequesterKey()) + "\r\nErrorNo=" + c.error +
                                 "\r\nErrorMessage=" + c.message + "\r\n";
        // The record goes in at the connection, not at the page, so parsing and delivery are
        // covered too.
        mgrtest::offerRecord(*g_pExchangeComm, text);
        EXPECT_EQ(comm.alertMessages(), SystemLoginTexts{c.shown});
        // This holds for the registration as well: its ErrorNo of 0 reports success, yet
        // registering is not logging in.
        EXPECT_EQ(QMBServerListDeal::IsTradeLogin(JY_LOGIN_SYSTEM), 0);
        login->viewDidDisappear(false);
    }
}

TEST_F(SystemLoginTest, ClosingHandsTheQueuedMessageOnOnlyAfterALogin) {
    auto login = open(0);
    login->setMsgID(3801, platform::MsgParam(), platform::MsgParam());
    login->setMsgID(4201, platform::MsgParam(), platform::MsgParam());
    ASSERT_TRUE(login->m_pMsg);
    EXPECT_EQ(login->m_pMsg->m_nMsgType, 3801u) << "the first message stays";
    login->OnOK();
    EXPECT_TRUE(login->m_pMsg) << "no login: nothing is replayed";
    // Sets the login bit directly, so that only this bit differs between the two OnOK calls.
    QMBServerListDeal::SetTradeLogState(1, JY_LOGIN_SYSTEM);
    login->OnOK();
    EXPECT_FALSE(login->m_pMsg) << "handed to the dispatcher";
}

TEST_F(SystemLoginTest, NoWayInEndsTheTradeLoginsOfTheRun) {
    // Logged in to stock and margin trading (at launch, then through a tab)
    // and to the service before: a service login, made or refused, changes
    // only the service's own bit.
    enum class Way { Phone, Automatic, Activation };
    struct Case {
        const char* name;
        Way way;
        const char* secret;  // the password or activation code
        int action;
        bool succeeds;
    };
    const Case cases[] = {
        {"phone and password", Way::Phone, service::kPassword, 204, true},
        {"a wrong password", Way::Phone, "000000", 204, false},
        {"automatic", Way::Automatic, service::kPassword, 223, true},
        {"activation", Way::Activation, service::kActiveCode, 223, true},
    };
    constexpr std::int32_t kTrade = JY_LOGIN_STOCK | JY_LOGIN_MARGIN;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous case's page is dropped before the flags are set up again, so it cannot act
        // on the new state.
        page.reset();
        comm.alerts.clear();
        // Clears every bit first, then sets stock, margin and service. The service bit starts out
        // set, so a refused login has to remove it, not merely leave it unset.
        QMBServerListDeal::SetGGTradeLogState(0, JY_LOGIN_ALL);
        QMBServerListDeal::SetGGTradeLogState(1, kTrade | JY_LOGIN_SYSTEM);
        g_nsJyCurAccountPW = "135790";
        JYServiceLoginData::CopyField(g_pJYLoginData->m_mobilecode, service::kPhone);
        JYServiceLoginData::CopyField(g_pJYLoginData->m_checkKey, c.secret);
        switch (c.way) {
        case Way::Phone: {
            settings(0);
            auto login = open(0);
            login->m_tfPasswd->setText(c.secret);
            login->OnLoginNormal();
            break;
        }
        // Nothing is pressed here: the zero delay runs out when exchange() first advances the
        // clock.
        case Way::Automatic: open(1, 0.0f); break;
        case Way::Activation: {
            // The value 2 makes the page show its code field, and it must be loaded before the
            // page opens.
            settings(2);
            auto regist = open<QMBTradeRegistViewControl>(2);
            regist->m_tfAccount->setText(service::kPhone);
            regist->m_tfPasswd->setText(c.secret);
            regist->OnRegistLogin();
            break;
        }
        }
        exchange(c.action);
        loop->advance(0.1);
        // After the wrong password only the stock and margin bits remain; after the other three
        // ways the service bit stands beside them.
        EXPECT_EQ(g_nJYLoginFlag, kTrade | (c.succeeds ? JY_LOGIN_SYSTEM : 0));
        EXPECT_EQ(g_nsJyCurAccountPW, "135790") << "the stock login's password goes only with that login";
    }
}

TEST_F(SystemLoginTest, NetworkChoiceSetsTheGatewayAndStoresTheLoginState) {
    auto login = open(0);
    struct Case {
        int row;
        bool gatewayBefore;
        bool gateway;
        int stored;
    };
    // Row 1 turns the gateway off and row 0 turns it on. Row 5 keeps whatever was set. The stored
    // state is the reverse of the resulting flag: on gives 0, off gives 1.
    const Case cases[] = {{1, true, false, 1}, {0, false, true, 0}, {5, true, true, 0}, {5, false, false, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        g_bUseCMWap = c.gatewayBefore;
        login->OnComboxSel(0, c.row, "");
        EXPECT_EQ(g_bUseCMWap, c.gateway);
        EXPECT_EQ(QMBServerListDeal::GetLoginState(), c.stored);
    }
    // The flag is a global that outlives the fixture, so it is left off for the tests that follow.
    g_bUseCMWap = false;
}

// The filter is a plain function of text, range, replacement and limit, so this test needs no
// fixture.
TEST(RegistFieldTest, DigitsOnlyUpToTheLimit) {
    struct Case {
        const char* name;
        std::string current;
        platform::NSRange range;
        std::string replacement;
        std::size_t limit;
        bool accept, close;
        std::optional<std::string> applied;
    };
    // A range is a start and a length: {2, 1} with no replacement deletes the 3 of 123, and {3, 0}
    // inserts at the end. An edit that reaches the limit is not accepted; the finished text comes
    // back in applied and the keyboard closes. Ten digits plus one make eleven, the limit. A field
    // already full closes the keyboard with nothing to apply, while a letter or blank is refused
    // with the keyboard left open.
    const Case cases[] = {
        {"deletion", "123", {2, 1}, "", 11, true, false, std::nullopt},
        {"a digit below the limit", "123", {3, 0}, "4", 11, true, false, std::nullopt},
        {"a letter", "123", {3, 0}, "a", 11, false, false, std::nullopt},
        {"a full field", "12345678901", {11, 0}, "2", 11, false, true, std::nullopt},
        {"the last digit", "1234567890", {10, 0}, "1", 11, false, true, std::string("12345678901")},
        {"a paste past the limit", "123456789", {9, 0}, "0000", 11, false, true, std::string("1234567890000")},
        {"a code of six", "12345", {5, 0}, "6", 6, false, true, std::string("123456")},
        {"a paste with a blank", "1", {1, 0}, "2 3", 6, false, false, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto edit = QMBRegistFilterEdit(c.current, c.range, c.replacement, c.limit);
        EXPECT_EQ(edit.accept, c.accept);
        EXPECT_EQ(edit.closeKeyboard, c.close);
        EXPECT_EQ(edit.applied, c.applied);
    }
}

TEST_F(SystemLoginTest, SmsActivationAsksForACodeThenActivates) {
    settings(2);
    auto regist = open<QMBTradeRegistViewControl>(2);
    EXPECT_FALSE(regist->m_tfPasswd->isHidden());
    EXPECT_EQ(regist->m_tfPasswd->text(), "");
    regist->m_tfAccount->setText("1380013800");  // ten digits are enough to ask
    regist->OnGetRegistMsg();
    const auto& ask = exchange(224);
    EXPECT_EQ(ask.field("mobilecode"), "1380013800");
    EXPECT_EQ(comm.alertMessages(), SystemLoginTexts{service::kCodeSentMessage});
    EXPECT_FALSE(regist->m_btnGetRegistMsg->isEnabled());
    // The button stays disabled after asking, so codes cannot be requested in quick succession;
    // five more seconds enable it again.
    loop->advance(5.0);
    EXPECT_TRUE(regist->m_btnGetRegistMsg->isEnabled());
    EXPECT_EQ(QMBServerListDeal::IsTradeLogin(JY_LOGIN_SYSTEM), 0) << "the code alone logs nobody in";

    comm.alerts.clear();
    // The ten digits that sufficed for asking are too few for activating. The phone is checked
    // before the code, so with both wanting only the phone's message appears.
    regist->OnRegistLogin();
    EXPECT_EQ(comm.alertMessages(), SystemLoginTexts{kRegistShortPhone});
    comm.alerts.clear();
    regist->m_tfAccount->setText(service::kPhone);
    regist->OnRegistLogin();
    EXPECT_EQ(comm.alertMessages(), SystemLoginTexts{kRegistNoCode});
    comm.alerts.clear();
    regist->m_tfPasswd->setText(service::kActiveCode);
    regist->OnRegistLogin();
    // Activation shares action 223 with the automatic login; the ActiveCode field, which that
    // login must not send, tells them apart.
    const auto& activate = exchange(223);
    EXPECT_EQ(activate.field("ActiveCode"), service::kActiveCode);
    EXPECT_EQ(activate.field("mobilecode"), service::kPhone);
    loop->advance(0.1);
    EXPECT_EQ(QMBServerListDeal::IsTradeLogin(JY_LOGIN_SYSTEM), 1);
    EXPECT_EQ(loginField(g_pJYLoginData->m_activeCode), "");
    EXPECT_EQ(loginField(g_pJYLoginData->m_checkKey), service::kCheckKey);
}

TEST_F(SystemLoginTest, ActivationWithoutACodeSendsNoStoredSecret) {
    settings(1);
    // Planted so that a stored key slipping into the ActiveCode field would be noticed.
    JYServiceLoginData::CopyField(g_pJYLoginData->m_checkKey, "stored-secret");
    auto regist = open<QMBTradeRegistViewControl>(2);
    EXPECT_TRUE(regist->m_tfPasswd->isHidden());
    EXPECT_TRUE(regist->m_btnGetRegistMsg->isHidden());
    EXPECT_EQ(regist->m_lblRegistInfo->text(), "请输入手机号码激活");
    regist->m_tfAccount->setText(service::kPhone);
    regist->OnRegistLogin();
    const auto& activate = exchange(223);
    // Presence and value are checked separately, since the field must be sent even though the page
    // offers no place to enter a code.
    EXPECT_TRUE(activate.hasField("ActiveCode"));
    EXPECT_EQ(activate.field("ActiveCode"), "");
    EXPECT_EQ(comm.alertMessages(), SystemLoginTexts{service::kActivationErrorMessage});
    EXPECT_EQ(QMBServerListDeal::IsTradeLogin(JY_LOGIN_SYSTEM), 0);
    // A refused activation leaves the button disabled for a pause, which the five seconds below
    // outlast.
    EXPECT_FALSE(regist->m_btnRegist->isEnabled());
    loop->advance(5.0);
    EXPECT_TRUE(regist->m_btnRegist->isEnabled()) << "usable again after the pause";
}

}  // namespace
