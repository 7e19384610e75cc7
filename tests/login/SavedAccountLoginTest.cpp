// The saved-account trade login and the add-account page, presented as the
// start option presents them, driven with taps; the login goes to the
// in-process test server, the saved-account, broker, branch, add and delete
// replies are made here and handed to the trade dispatcher.
#include "LoginScreenTestSupport.h"
#include "LoginTestSupport.h"
#include "comm/QMBCCommDataManager.h"
#include "comm/QMBCExchangeComm.h"
#include "core/QMBCSystermConfig.h"
#include "core/QMBServerListDeal.h"
#include "core/QMBStringFunctions.h"
#include "login/QMBAddAccountViewController.h"
#include "login/QMBLoginAccounts.h"
#include "login/QMBLoginViewController.h"
#include "platform/TextCodec.h"
#include "shell/QMBUIBaseMessage.h"
#include "shell/QMBUIBaseNavController.h"
#include "shell/ShellGlobals.h"
#include "shell/TradeLoginHooks.h"
#include "shell/VQUIDropPickerView.h"
#include "testserver/Wire.h"
#include "trade/TradeTestSupport.h"

#include <gtest/gtest.h>

namespace account = testserver::account;

namespace {

// Turns a UTF-8 literal into the GB18030 bytes the made replies carry. A literal that cannot be
// converted becomes an empty string instead of an error, so a failed conversion shows up as an
// empty field or alert text.
std::string gbkText(const char* utf8) { return platform::utf8ToGb18030(utf8).value_or(std::string()); }

// Each test starts with an empty session and a fresh configuration, and with a root page under a
// navigation controller in the window. open() presents the login on that root and keeps a shared
// pointer to it, offerAccounts() feeds it a list, and pick(), tap() and answerAlert() act as the
// user. What was sent is read through pending(), and what the user sees through alertTexts().
class SavedAccountLoginTest : public logintest::LoginScreenTest {
protected:
    void SetUp() override {
        LoginScreenTest::SetUp();
        // An ASSERT that fails in the base SetUp only leaves that function, so without this check
        // the lines below would go on with a half-built screen.
        if (HasFatalFailure()) return;
        // The session and the login lists are globals shared by all tests in the process, so
        // accounts from an earlier test would otherwise be listed here.
        g_LoginSession.Reset(QMBLoginSession::ResetScope::All);
        ResetLoginLists();
        // The global configuration is parked and replaced by a new one, so tests can change fields
        // such as the branch code freely. TearDown moves the parked one back, which also destroys
        // the test's own.
        savedConfig = std::move(g_pSystermConfig);
        g_pSystermConfig = std::make_unique<QMBCSystermConfig>();
        root = std::make_shared<platform::UIViewController>();
        rootNav = std::make_shared<QMBUIBaseNavController>(root);
        window->setRootViewController(rootNav);
        // Both globals receive bare pointers. The objects belong to rootNav and root in this
        // fixture, which therefore have to stay alive while any page uses them.
        g_navigationController = rootNav.get();
        g_pCurrentShowVC = root.get();
    }
    void TearDown() override {
        // Alerts a test left open would be seen by the next one. Index 1 is used because 0 is the
        // go-ahead in the questions these tests answer, and would start a deletion or a new login
        // during clean-up.
        for (auto& alert : platform::UIAlertView::visibleAlerts()) alert->dismissWithClickedButtonIndex(1, false);
        // The pages are let go first, then the window and the controllers beneath them, and the
        // session is cleared only after that, when this fixture no longer holds a page that reads
        // it.
        login.reset();
        add.reset();
        window.reset();
        rootNav.reset();
        root.reset();
        g_LoginSession.Reset(QMBLoginSession::ResetScope::All);
        g_pSystermConfig = std::move(savedConfig);
        LoginScreenTest::TearDown();
    }
    // Presents the login and waits until it has settled. A failed ASSERT here returns only from
    // this helper, so the calling test goes on with a null login.
    void open(std::int32_t loginType = JY_LOGIN_STOCK) {
        QMBLoginViewController::Present(loginType, nullptr);
        auto* nav = dynamic_cast<QMBUIBaseNavController*>(root->presentedViewController());
        ASSERT_TRUE(nav);
        // rootVC() gives a bare pointer; weak_from_this().lock() turns it into shared ownership
        // with the existing owner, where building a new shared_ptr from it would delete the page
        // twice. It is null if no shared_ptr owns the page, which the next ASSERT catches.
        login = std::dynamic_pointer_cast<QMBLoginViewController>(nav->rootVC()->weak_from_this().lock());
        ASSERT_TRUE(login);
        finishAnimations();
    }
    // The add page the login opens half a second after the broker list; the
    // login goes with it.
    void takeAddPage() {
        loop->advance(0.5);
        finishAnimations();
        auto* nav = dynamic_cast<QMBUIBaseNavController*>(root->presentedViewController());
        ASSERT_TRUE(nav);
        add = std::dynamic_pointer_cast<QMBAddAccountViewController>(nav->rootVC()->weak_from_this().lock());
        ASSERT_TRUE(add);
        // Dropping the fixture's reference matters: while it is held, the login page lives on
        // after it has been dismissed.
        login.reset();
    }
    // Made replies carry this key so that the dispatcher can match them to the exchange of the
    // page that is open.
    std::int32_t loginKey() { return login->exchange().GetRequesterKey(); }
    // The request text last written by the login page, empty as long as nothing has been written.
    std::string pending() { return tradetest::requestText(login->exchange().m_strSending); }
    // A saved-accounts reply for the page: rows of account, kind, branch, server text[, flag].
    void offerAccounts(const std::vector<std::vector<std::string>>& rows, const std::string& message = {}) {
        // The reply goes straight to the dispatcher without touching the network, so the page has
        // taken the list when this returns and actionsReceived() does not show a 207 for it.
        auto reply = logintest::replyFor("207", loginKey());
        reply.field("ErrorNo", "0");
        // The page shows this message even when ErrorNo is 0, so the field is left out unless a
        // test wants it; otherwise an extra alert would spoil later alertTexts() comparisons.
        if (!message.empty()) reply.field("ErrorMessage", gbkText(message.c_str()));
        reply.grid(rows);
        tradetest::offerTradeReply(reply.text());
    }
    // The account list opened by its button, the row turned to and OK tapped.
    void pick(platform::UIButton* listButton, const std::function<VQUIDropPickerView*()>& shown, int row) {
        tap(listButton);
        finishAnimations();
        // The picker is asked for only now because there is none before the tap; that is why the
        // caller passes a function and not a pointer.
        VQUIDropPickerView* picker = shown();
        ASSERT_TRUE(picker);
        // Turning the wheel alone chooses nothing; the tap on the toolbar button below makes the
        // row count.
        picker->pickerView()->selectRow(row, 0, false);
        tap(picker->toolBar()->buttonSelect());
        // Moves the clock just far enough for what follows the choice at once. The branch query
        // after a broker choice needs a further 0.2 s, which the tests advance themselves.
        loop->advance(0.1);
    }
    // The messages of all alerts still on screen. Tests compare the whole list, so an alert has to
    // be answered before the next step or it turns up again in the later comparison.
    std::vector<std::string> alertTexts() const {
        std::vector<std::string> out;
        for (const auto& a : platform::UIAlertView::visibleAlerts()) out.push_back(a->message());
        return out;
    }
    void answerAlert(int button) {
        // Presses a button of the newest alert. What the answer queued then runs, but the clock
        // does not reach delayed work: a renewed login still needs its half second after this.
        ASSERT_TRUE(comm.alerts.pressLast(button));
        loop->runPending();
    }

    std::shared_ptr<platform::UIViewController> root;
    std::shared_ptr<QMBUIBaseNavController> rootNav;
    // Holding the page here keeps its fields readable after it has left the screen; tests that
    // reopen the login replace this pointer with the new page.
    std::shared_ptr<QMBLoginViewController> login;
    std::shared_ptr<QMBAddAccountViewController> add;
    // Holds the process-wide configuration for the length of a test.
    std::unique_ptr<QMBCSystermConfig> savedConfig;
};

}  // namespace

// Masking keeps the length and depends on kind and length. Kind 0 changes nothing. Kind 1 stars
// the first two from three bytes on. Kind 2 keeps two at each end from five bytes on, so 12345
// gives 12*45. Kind 3 works in bands: with 5 or 6 bytes it keeps one in front and three behind
// (123456 gives 1**456), 7 and 8 stay whole, and from 9 on it keeps three and five (123456789
// gives 123*56789).
TEST(SavedAccountMasking, KindsZeroToThreeOverLengthsTwoToTwelve) {
    const std::string digits = "123456789012";
    // Row per kind: the masked text of the first n digits, n = 2 … 12.
    const std::vector<std::pair<int, std::vector<std::string>>> table = {
        {0, {"12", "123", "1234", "12345", "123456", "1234567", "12345678", "123456789", "1234567890", "12345678901",
             "123456789012"}},
        {1, {"12", "**3", "**34", "**345", "**3456", "**34567", "**345678", "**3456789", "**34567890", "**345678901",
             "**3456789012"}},
        {2, {"12", "123", "1234", "12*45", "12**56", "12***67", "12****78", "12*****89", "12******90", "12*******01",
             "12********12"}},
        {3, {"12", "123", "1234", "1*345", "1**456", "1234567", "12345678", "123*56789", "123**67890", "123***78901",
             "123****89012"}},
    };
    for (const auto& [kind, expected] : table) {
        for (std::size_t n = 2; n <= 12; ++n) {
            const std::string text = digits.substr(0, n);
            const QMBCHqDataBuffer masked = QMBLoginViewController::EncryptString(text.c_str(), kind, 0);
            // The columns start at two bytes, so length n is found at n - 2: for kind 2 and n = 5
            // that is index 3, "12*45".
            EXPECT_EQ(std::string(QMBBufferText(masked)), expected[n - 2]) << "kind " << kind << ", " << n << " bytes";
        }
    }
    // A null text is accepted and gives an empty result.
    EXPECT_EQ(std::string(QMBBufferText(QMBLoginViewController::EncryptString(nullptr, 2, 0))), "");
}

// Action follows the login type: 4 gives 101, 16 gives 104, the others here 100. Direction follows
// the password type: 1 writes "1", 16 writes "0", and 0 or 2 leave the line out. The last row
// tells the two apart, since login type 0 with password type 16 gives Action 100 together with
// Direction 0.
TEST(SavedAccountLoginRequest, LinesByLoginTypeAndPasswordType) {
    // The request writer is not tied to a page object, so its state is reset here to keep requests
    // of earlier tests from affecting the text.
    QMBExchangeDealRequest::ResetWriterState(0);
    struct Row {
        std::int32_t loginType, passType;
        const char* action;
        const char* direction;  // nullptr: no Direction line
    };
    const Row rows[] = {
        {1, 0, "100", nullptr}, {8, 0, "100", nullptr}, {4, 1, "101", "1"},
        {16, 16, "104", "0"},   {1, 2, "100", nullptr}, {0, 16, "100", "0"},
    };
    for (const Row& row : rows) {
        // Zero-filled, so the passwords that are not set below come out as the empty ComPassword
        // and DtPassword lines that the expected text contains.
        JYLoginData data{};
        data.m_nKey = 77;
        SetRecordField(data.m_accountType, "ZJACCOUNT");
        SetRecordField(data.m_account, "10880001");
        SetRecordField(data.m_cellIndex, "0101");
        SetRecordField(data.m_strPwd, "135790");
        data.m_nLoginType = row.loginType;
        data.m_nPassType = row.passType;
        QMBCHqDataBuffer text;
        ASSERT_GT(QMBExchangeDealRequest::JYLogin(&data, &text), 0);
        const std::string t = tradetest::requestText(text);
        const std::string head = std::string("Action=") + row.action + "\r\n" +
                                 (row.direction ? std::string("Direction=") + row.direction + "\r\n" : std::string()) +
                                 "account=10880001\r\naccounttype=ZJACCOUNT\r\nYybCode=0101\r\nMaxCount=10\r\n"
                                 "password=135790\r\nComPassword=\r\nDtPassword=\r\n";
        // The head is compared as one block, which fixes the order of the lines as well as their
        // values. What follows it is only checked by field, so lines may be added after it.
        EXPECT_EQ(t.substr(0, head.size()), head) << "login type " << row.loginType << ", password type " << row.passType;
        EXPECT_EQ(t.find("Token="), std::string::npos);
        // The key set in m_nKey returns as IphoneKey, so 77 in the record has to be 77 in the
        // text.
        EXPECT_EQ(tradetest::requestField(t, "IphoneKey"), "77");
    }
}

// The remembered account is stored in lower case while the server lists it in upper case; the
// match has to ignore case, and the field then shows the server's spelling.
TEST_F(SavedAccountLoginTest, TheSavedListSkipsShortRowsAndChoosesTheRememberedAccountIgnoringCase) {
    QMBCHqDataBuffer last("ab10880002");
    // The first argument 0 stores the account here. In SaveAddLoadJYAccountList it is the other
    // way round: 1 stores and 0 loads.
    QMBServerListDeal::SaveAndLoadLoginAccount(0, JY_LOGIN_STOCK, &last);
    open();
    EXPECT_TRUE(login->btnSelectAccount->isHidden());
    // The page does not ask for the list on opening but after this delay, so nothing is pending
    // until the clock has moved.
    loop->advance(QMBLoginViewController::kReflushSeconds);
    EXPECT_EQ(tradetest::requestField(pending(), "Action"), "207");
    EXPECT_EQ(pending().find("Token="), std::string::npos);
    // The first row has three cells and is dropped because the server text is missing. An empty
    // fourth cell is enough to keep a row, as the third row shows, and the fifth cell is optional.
    offerAccounts({{"10880009", "ZJACCOUNT", "0101"},
                   {"10880001", "ZJACCOUNT", "0101", "S"},
                   {"AB10880002", "ZJACCOUNT", "0102", "", "Y"}},
                  "共2个账号");
    EXPECT_EQ(alertTexts(), std::vector<std::string>{"共2个账号"}) << "the message is shown on success too";
    EXPECT_EQ(login->pickerData, (std::vector<std::string>{"10880001", "AB10880002"}));
    ASSERT_EQ(g_ZJAccountArray.size(), 2u);
    EXPECT_EQ(g_ZJAccountArray[1].m_flag, 'Y');
    EXPECT_EQ(std::string(RecordFieldText(g_ZJAccountArray[0].m_serverText)), "S");
    // The index counts kept rows, not reply rows: AB10880002 is the third row sent but number 1 in
    // the list, because the short row was skipped.
    EXPECT_EQ(g_AccountIndex, 1);
    EXPECT_EQ(login->tfAccount->text(), "AB10880002");
    EXPECT_FALSE(login->btnSelectAccount->isHidden());
    saveScreen("saved-accounts.png");
}

TEST_F(SavedAccountLoginTest, AnEmptyListSaysSoWhenOpened) {
    open();
    // This area opens the list like the button does. With no accounts the user gets a message and
    // no picker is created.
    tap(login->btnAccountArea.get());
    EXPECT_EQ(alertTexts(), std::vector<std::string>{"当前账号列表为空，请添加账号或者重新刷新。"});
    EXPECT_EQ(login->shownPicker(), nullptr);
}

// The server's message keeps its readable part around a byte that does not
// decode, U+FFFD in its place.
TEST_F(SavedAccountLoginTest, TheServersMessageKeepsWhatDecodesAroundAnOddByte) {
    open();
    auto reply = logintest::replyFor("207", loginKey());
    // 0xFF cannot start a GB18030 character, so the encoder would never produce it; the raw byte
    // is therefore put between two separately encoded halves.
    reply.field("ErrorNo", "0").field("ErrorMessage", gbkText("账号") + "\xFF" + gbkText("已更新"));
    reply.grid({{"10880001", "ZJACCOUNT", "0101", "S"}});
    tradetest::offerTradeReply(reply.text());
    EXPECT_EQ(alertTexts(), std::vector<std::string>{"账号\xEF\xBF\xBD已更新"});
}

// Covers how the text in the account field becomes a full record. A listed number is looked up, a
// starred one is resolved through the selected index, and an unlisted one gets default kind and
// branch if its owner is to be remembered. For "1088****" index 1 gives 10880003, while index 5
// lies outside the two entries and fails. "1088-0001" is refused, although it is also unlisted.
TEST_F(SavedAccountLoginTest, AccountResolution) {
    // The branch given to a typed account that is not in the list, which is why 20990001 comes out
    // with 0188.
    g_pSystermConfig->m_sYYBCode = QMBCHqDataBuffer("0188");
    open();
    offerAccounts({{"10880001", "ZJACCOUNT", "0101", "S"}, {"10880003", "SHACCOUNT", "0102", ""}});
    struct Row {
        const char* field;
        int selected;
        bool remember;
        bool found;
        const char* account;
        const char* kind;
        const char* branch;
        int listSize;  // after
        bool remembered;
    };
    const Row rows[] = {
        {"10880003", -1, true, true, "10880003", "SHACCOUNT", "0102", 2, false},
        {"1088****", 1, true, true, "10880003", "SHACCOUNT", "0102", 2, false},
        {"1088****", 5, true, false, "", "", "", 2, false},
        {"1088-0001", -1, true, false, "", "", "", 2, false},
        {"20990001", -1, false, true, "20990001", "ZJACCOUNT", "0188", 2, false},
        {"20990001", -1, true, true, "20990001", "ZJACCOUNT", "0188", 3, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.field) + (row.remember ? " remembering" : ""));
        // A remembered account lengthens the list, so every row is started from the two offered
        // ones again. The shortened copy is complete before Replace changes the session's list.
        if (g_ZJAccountArray.size() > 2)
            g_LoginSession.m_stockAccounts.Replace(QMBZJAccountList(g_ZJAccountArray.begin(), g_ZJAccountArray.begin() + 2));
        login->m_ayAccountList().clear();
        login->tfAccount->setText(row.field);
        login->m_nSelectIndex = row.selected;
        login->bSaveAccount = row.remember;
        // Zero-filled, so that a row without a result reads as three empty strings.
        ZJAccountInfo out{};
        EXPECT_EQ(login->GetAndSaveHandleInput(true, JY_LOGIN_STOCK, &out), row.found);
        EXPECT_EQ(RecordFieldText(out.m_account), row.account);
        EXPECT_EQ(RecordFieldText(out.m_accountType), row.kind);
        EXPECT_EQ(RecordFieldText(out.m_cellIndex), row.branch);
        EXPECT_EQ(g_ZJAccountArray.size(), static_cast<std::size_t>(row.listSize));
        EXPECT_EQ(login->m_ayAccountList().size(), row.remembered ? 1u : 0u);
        if (row.remembered) {
            // Reads the stored list back, to show that the account was saved and not only added to
            // the page's own list.
            std::vector<QMBCHqDataBuffer> stored;
            QMBServerListDeal::SaveAddLoadJYAccountList(0, &stored);
            ASSERT_EQ(stored.size(), 1u);
            EXPECT_EQ(QMBBufferText(stored[0]), "20990001");
            EXPECT_EQ(login->tfAccount->text(), "20990001") << "the new account is the one chosen";
        }
    }
}

// A stock login takes two exchanges: 100 logs in, then 340 asks for the further accounts. Only
// after the second answer does the page close.
TEST_F(SavedAccountLoginTest, AStockLoginAsksForTheFurtherAccountsAndCloses) {
    // One remembered account is the one logging in and the other is unknown to the server, so the
    // count at the end would show either being lost or doubled.
    std::vector<QMBCHqDataBuffer> remembered{QMBCHqDataBuffer("20990001"), QMBCHqDataBuffer(account::kAccount)};
    ASSERT_EQ(QMBServerListDeal::SaveAddLoadJYAccountList(1, &remembered), 2);
    open();
    offerAccounts({{account::kAccount, "ZJACCOUNT", "0101", "S"}});
    type(login->tfPasswd.get(), account::kPassword);
    tap(login->btLogin.get());
    const std::string sent = pending();
    EXPECT_EQ(tradetest::requestField(sent, "Action"), "100");
    EXPECT_EQ(tradetest::requestField(sent, "account"), account::kAccount);
    EXPECT_EQ(tradetest::requestField(sent, "YybCode"), "0101");
    // The first answer alone leaves the exchange waiting. The password is already kept at this
    // point, before the login is complete.
    ASSERT_TRUE(waitFor([&] { return login->exchange().IsWaitingForMoreAccounts(); }));
    EXPECT_EQ(g_nsJyCurAccountPW, account::kPassword);
    // The further query goes out after a short delay, so the clock must move before there is an
    // answer to wait for.
    loop->advance(0.2);
    ASSERT_TRUE(waitFor([&] { return !login->exchange().IsWaitingForMoreAccounts(); })) << testing::PrintToString(alertTexts()) << login->exchange().m_cBeSending << login->exchange().IsAwaitingReply();
    loop->advance(0.1);
    finishAnimations();
    EXPECT_EQ(QMBServerListDeal::IsTradeLogin(JY_LOGIN_STOCK), 1);
    EXPECT_EQ(actionsReceived(), (std::vector<int>{100, 340}));
    EXPECT_FALSE(root->presentedViewController()) << "the page closed itself";
    std::vector<QMBCHqDataBuffer> stored;
    QMBServerListDeal::SaveAddLoadJYAccountList(0, &stored);
    EXPECT_EQ(stored.size(), 2u) << "the login keeps every remembered account";
    // Setting the state to 0 logs the stock account out, and this has to clear the kept password
    // too.
    QMBServerListDeal::SetTradeLogState(0, JY_LOGIN_STOCK);
    EXPECT_EQ(g_nsJyCurAccountPW, "") << "the password goes with the stock login";
}

// The server accepts this account's login and then refuses the further query. The first success
// must not count: the state stays 0 and the password, kept in between, is removed again.
TEST_F(SavedAccountLoginTest, AFailedFurtherAccountsQueryKeepsNoPassword) {
    open();
    offerAccounts({{account::kNoMoreAccountsAccount, "ZJACCOUNT", "0101", "S"}});
    type(login->tfPasswd.get(), account::kPassword);
    tap(login->btLogin.get());
    ASSERT_TRUE(waitFor([&] { return login->exchange().IsWaitingForMoreAccounts(); }));
    EXPECT_EQ(g_nsJyCurAccountPW, account::kPassword);
    loop->advance(0.2);
    ASSERT_TRUE(waitFor([&] { return !login->exchange().IsWaitingForMoreAccounts(); }));
    EXPECT_EQ(alertTexts(), std::vector<std::string>{account::kMoreAccountsMessage});
    EXPECT_EQ(QMBServerListDeal::IsTradeLogin(JY_LOGIN_STOCK), 0);
    EXPECT_EQ(g_nsJyCurAccountPW, "") << "no password kept for a login that did not last";
}

// A margin login is complete with its single 104 answer. There is no waiting phase, and the
// account is kept in its own global instead of the stock one.
TEST_F(SavedAccountLoginTest, AMarginLoginClosesWithoutTheFurtherAccounts) {
    open(JY_LOGIN_MARGIN);
    offerAccounts({{account::kAccount, "ZJACCOUNT", "8801", "S"}});
    type(login->tfPasswd.get(), account::kPassword);
    tap(login->btLogin.get());
    EXPECT_EQ(tradetest::requestField(pending(), "Action"), "104");
    ASSERT_TRUE(waitFor([&] { return QMBServerListDeal::IsTradeLogin(JY_LOGIN_MARGIN) == 1; }));
    loop->advance(0.1);
    finishAnimations();
    EXPECT_FALSE(root->presentedViewController());
    EXPECT_EQ(actionsReceived(), std::vector<int>{104});
    EXPECT_EQ(g_nsRZRQAccount, account::kAccount);
}

TEST_F(SavedAccountLoginTest, AFuturesLoginTakesItsReplyAndCloses) {
    std::vector<std::string> handedOver;
    // The hook is global and the lambda refers to a local vector, so it has to be removed before
    // this test returns; a later call would write to a vector that is gone.
    GetTradeLoginHooks().SaveBankToDealerInfo = [&](const QMBBankHandOver& h) {
        handedOver.push_back(h.LoginType + " " + h.LoginAccount);
    };
    open(JY_LOGIN_FUTURES);
    offerAccounts({{"QH0001", "ZJACCOUNT", "9901", "S"}});
    type(login->tfPasswd.get(), "112233");
    tap(login->btLogin.get());
    EXPECT_EQ(tradetest::requestField(pending(), "Action"), "101");
    auto reply = logintest::replyFor("101", loginKey());
    reply.field("ErrorNo", "0").field("Token", "QHTOKEN1");
    tradetest::offerTradeReply(reply.text());
    GetTradeLoginHooks().SaveBankToDealerInfo = nullptr;
    EXPECT_EQ(QMBServerListDeal::IsTradeLogin(JY_LOGIN_FUTURES), 1);
    EXPECT_EQ(g_nsQHAccount, "QH0001");
    // The hand-over names the login type "Stock" even though this is a futures login.
    EXPECT_EQ(handedOver, std::vector<std::string>{"Stock QH0001"});
    EXPECT_TRUE(root->presentedViewController());
    loop->advance(0.1);
    finishAnimations();
    EXPECT_FALSE(root->presentedViewController()) << "closed 0.1 s after the reply";
}

TEST_F(SavedAccountLoginTest, LoggingInAgainAsksAndKeepsTheConnection) {
    open();
    offerAccounts({{account::kAccount, "ZJACCOUNT", "0101", "S"}});
    // The state is set by hand, as if a login had gone through; that is all the button looks at
    // before it asks.
    QMBServerListDeal::SetTradeLogState(1, JY_LOGIN_STOCK);
    type(login->tfPasswd.get(), account::kPassword);
    tap(login->btLogin.get());
    ASSERT_EQ(alertTexts(), std::vector<std::string>{"您已经登录交易，确定重新登录？"});
    EXPECT_TRUE(pending().empty());
    // Button 0 agrees. The old login ends at once, while the new request is written only half a
    // second later, so both moments are checked.
    answerAlert(0);
    EXPECT_EQ(QMBServerListDeal::IsTradeLogin(JY_LOGIN_STOCK), 0);
    EXPECT_TRUE(pending().empty()) << "not before half a second";
    loop->advance(0.5);
    EXPECT_EQ(tradetest::requestField(pending(), "Action"), "100");
}

TEST_F(SavedAccountLoginTest, AWrongPasswordIsRefusedAndThePageStays) {
    open();
    offerAccounts({{account::kAccount, "ZJACCOUNT", "0101", "S"}});
    // With no password typed, the page refuses by itself. Its alert is answered before the second
    // attempt, as otherwise the wait below would end on the old alert.
    tap(login->btLogin.get());
    EXPECT_EQ(alertTexts(), std::vector<std::string>{"密码不能为空,请重新输入!"});
    answerAlert(0);
    type(login->tfPasswd.get(), "999999");
    tap(login->btLogin.get());
    ASSERT_TRUE(waitFor([&] { return !alertTexts().empty(); }));
    EXPECT_EQ(alertTexts(), std::vector<std::string>{account::kBadLoginMessage});
    EXPECT_EQ(QMBServerListDeal::IsTradeLogin(JY_LOGIN_STOCK), 0);
    // The button has to be usable again after a refusal, or the user could not retry on the page
    // that stays open.
    EXPECT_TRUE(login->btLogin->isEnabled());
    EXPECT_TRUE(root->presentedViewController());
    EXPECT_EQ(g_nsJyCurAccountPW, "");
}

// The empty server text marks a record that is kept only on this device. Deleting it asks first
// and sends no 209, whereas a record with server text takes the other route.
TEST_F(SavedAccountLoginTest, DeletingALocalRecordAsksThenForgetsItHere) {
    open();
    offerAccounts({{"10880003", "ZJACCOUNT", "0101", ""}});
    // Adds the account to the page's remembered list and stores that list, so there is something
    // to forget.
    login->AddHandleAccount("10880003");
    login->SaveHandleAccountList();
    tap(login->btDelete.get());
    ASSERT_EQ(alertTexts(), std::vector<std::string>{" 确定删除账户10880003本地保存记录吗？\r\n"});
    answerAlert(0);
    EXPECT_TRUE(login->m_ayAccountList().empty());
    EXPECT_EQ(login->tfAccount->text(), "");
    loop->advance(QMBLoginViewController::kReflushSeconds);
    EXPECT_EQ(tradetest::requestField(pending(), "Action"), "207") << "no delete request: the list is asked for again";
}

TEST_F(SavedAccountLoginTest, DeletingAServerKeptRecordSendsTheDeleteRequest) {
    open();
    offerAccounts({{"10880001", "ZJACCOUNT", "0101", "S"}, {"10880003", "SHACCOUNT", "0102", "S"}});
    // Turns to the second entry, so the request must carry kind and branch of that record and not
    // of the first one in the list.
    pick(login->btnSelectAccount.get(), [&] { return login->shownPicker(); }, 1);
    EXPECT_EQ(login->tfAccount->text(), "10880003");
    tap(login->btDelete.get());
    EXPECT_TRUE(alertTexts().empty()) << "no question for a record the server keeps";
    const std::string sent = pending();
    EXPECT_EQ(tradetest::requestField(sent, "Action"), "209");
    EXPECT_EQ(tradetest::requestField(sent, "account"), "10880003");
    EXPECT_EQ(tradetest::requestField(sent, "accounttype"), "SHACCOUNT");
    EXPECT_EQ(tradetest::requestField(sent, "YybCode"), "0102");
    auto reply = logintest::replyFor("209", loginKey());
    reply.field("ErrorNo", "0").field("ErrorMessage", gbkText("删除成功"));
    tradetest::offerTradeReply(reply.text());
    EXPECT_EQ(alertTexts(), std::vector<std::string>{"删除成功"});
    EXPECT_EQ(login->tfAccount->text(), "");
    // After a deletion the list is not corrected on the spot but asked for again, with the same
    // delay as on opening.
    loop->advance(QMBLoginViewController::kReflushSeconds);
    EXPECT_EQ(tradetest::requestField(pending(), "Action"), "207");
}

TEST_F(SavedAccountLoginTest, AddingGoesThroughBrokersBranchesAndTheAddRequest) {
    ASSERT_TRUE(g_pServerInfo);
    open();
    tap(login->btAdd.get());
    EXPECT_EQ(tradetest::requestField(pending(), "Action"), "200");
    auto brokers = logintest::replyFor("200", loginKey());
    // The one-cell row has a code but no name and is skipped, so three rows sent give two brokers.
    brokers.field("ErrorNo", "0").grid({{"22528", gbkText("演示证券")}, {"7"}, {"22529", gbkText("样例证券")}});
    tradetest::offerTradeReply(brokers.text());
    ASSERT_EQ(g_ZQGSListArray.size(), 2u);
    // ASSERTs inside the helper only leave the helper; this wrapper stops the test itself, which
    // would otherwise use a null add page.
    ASSERT_NO_FATAL_FAILURE(takeAddPage());
    EXPECT_EQ(add->title(), "添加账户");
    EXPECT_EQ(add->m_nLoginType, MSG_TRADE_LOGIN);
    EXPECT_TRUE(add->tfComPwd->isHidden());
    pick(add->btnSelectZQGS.get(), [&] { return add->shownPicker(); }, 0);
    EXPECT_EQ(add->tfZQGS->text(), "演示证券");
    // Choosing a broker sends the branch query after a delay.
    loop->advance(0.2);
    const std::string branchAsk = tradetest::requestText(add->exchange().m_strSending);
    EXPECT_EQ(tradetest::requestField(branchAsk, "Action"), "201");
    // At this stage YybCode carries the code of the chosen broker. In the add request further
    // down, the same field holds the branch, 0101.
    EXPECT_EQ(tradetest::requestField(branchAsk, "YybCode"), "22528");
    auto branches = logintest::replyFor("201", add->exchange().GetRequesterKey());
    // ComPassword 1 makes the communication password field appear. The account types come as code
    // and label, each closed by a bar: the page shows the label 资金帐号, and the request sends
    // ZJACCOUNT.
    branches.field("ErrorNo", "0").field("ComPassword", "1").field("accounttype", gbkText("ZJACCOUNT|资金帐号|"));
    branches.grid({{"0101", gbkText("上海营业部")}});
    tradetest::offerTradeReply(branches.text());
    EXPECT_FALSE(add->tfComPwd->isHidden());
    EXPECT_EQ(add->pickerDataType, std::vector<std::string>{"资金帐号"});
    EXPECT_EQ(add->tfYYB->text(), "上海营业部") << "the only branch is chosen";
    EXPECT_EQ(add->tfType->text(), "资金帐号");
    saveScreen("add-account.png");

    type(add->tfAccount.get(), "10880007");
    type(add->tfPasswd.get(), "246810");
    type(add->tfComPwd.get(), "1357");
    tap(add->btAdd.get());
    const std::string sent = tradetest::requestText(add->exchange().m_strSending);
    const std::string head = "Action=208\r\naccount=10880007\r\naccounttype=ZJACCOUNT\r\nYybCode=0101\r\n"
                             "password=246810\r\nComPassword=1357\r\n";
    EXPECT_EQ(sent.substr(0, head.size()), head);
    auto added = logintest::replyFor("208", add->exchange().GetRequesterKey());
    added.field("ErrorNo", "0").field("ErrorMessage", gbkText("添加成功"));
    tradetest::offerTradeReply(added.text());
    EXPECT_EQ(alertTexts(), std::vector<std::string>{"添加成功"});
    EXPECT_TRUE(add->bAddedAccount);
    answerAlert(0);
    // The page closes 0.1 s after the answer, and the login comes back 0.2 s after that. The two
    // steps are advanced separately so that the moment with no page presented can be checked.
    loop->advance(0.1);
    finishAnimations();
    EXPECT_FALSE(root->presentedViewController());
    loop->advance(0.2);
    finishAnimations();
    auto* again = dynamic_cast<QMBUIBaseNavController*>(root->presentedViewController());
    ASSERT_TRUE(again) << "the saved-account login opens again";
    EXPECT_TRUE(dynamic_cast<QMBLoginViewController*>(again->rootVC()));
}

// Leaving the add page without adding (its back button) where no quote page
// asks for the trade login again brings the saved-account login back, and
// the login goes through from there; all over loopback, as a user meets it.
TEST_F(SavedAccountLoginTest, LeavingTheAddPageBringsTheLoginBack) {
    open();
    // Reads the session's list and not a page, so it works while no login is open.
    const auto listed = [] { return g_LoginSession.AccountsOfType(JY_LOGIN_STOCK).List().size(); };
    loop->advance(QMBLoginViewController::kReflushSeconds);
    ASSERT_TRUE(testsupport::processEventsAndClockUntil([&] { return listed() == 1; }));
    tap(login->btAdd.get());
    ASSERT_TRUE(testsupport::processEventsAndClockUntil([&] { return g_ZQGSListArray.size() == 2; }));
    ASSERT_NO_FATAL_FAILURE(takeAddPage());
    tap(add->btBack.get());
    finishAnimations();
    EXPECT_FALSE(root->presentedViewController()) << "the add page has closed";
    // Lets go of the closed page before the clock brings the login back.
    add.reset();
    loop->advance(0.2);
    finishAnimations();
    auto* again = dynamic_cast<QMBUIBaseNavController*>(root->presentedViewController());
    ASSERT_TRUE(again) << "the saved-account login opens again";
    login = std::dynamic_pointer_cast<QMBLoginViewController>(again->rootVC()->weak_from_this().lock());
    ASSERT_TRUE(login);
    loop->advance(QMBLoginViewController::kReflushSeconds);
    // The count alone could still be that of the first list, so the wait also requires that the
    // new page has no reply outstanding.
    ASSERT_TRUE(testsupport::processEventsAndClockUntil([&] { return listed() == 1 && !login->exchange().IsAwaitingReply(); }));
    type(login->tfPasswd.get(), account::kPassword);
    tap(login->btLogin.get());
    // On the connection already open the login goes out on a timer.
    ASSERT_TRUE(testsupport::processEventsAndClockUntil([&] { return login->exchange().IsWaitingForMoreAccounts(); }))
        << testing::PrintToString(actionsReceived()) << testing::PrintToString(alertTexts());
    // The second 207 belongs to the reopened page. There is no 201, because no broker was chosen
    // on the add page.
    EXPECT_EQ(actionsReceived(), (std::vector<int>{207, 200, 207, 100}));
    EXPECT_TRUE(alertTexts().empty());
}

// With m_cJiZhongJY set, the branch field is hidden and kind and branch are fixed, so only the
// account must be filled in. Without it, the first row fails although an account is typed, because
// no broker, branch or kind was chosen.
TEST_F(SavedAccountLoginTest, AddingRefusesMissingChoicesAndCentralisedTradingUsesFixedKindAndBranch) {
    struct Row {
        bool central;
        const char* account;
        const char* alert;  // nullptr: the request is written
    };
    const Row rows[] = {
        {false, "10880007", "没有相应的信息来添加账号！"},
        {true, "", "账号不能为空！"},
        {true, "10880007", nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.account);
        g_pSystermConfig->m_cJiZhongJY = row.central ? 1 : 0;
        // The page is built and pushed directly, without a login in front, so there is no broker
        // list to choose from.
        add = std::make_shared<QMBAddAccountViewController>();
        QMBUIBaseMessage::IPadPushViewController(root.get(), std::make_shared<QMBUIBaseNavController>(add), 1);
        finishAnimations();
        EXPECT_EQ(add->tfYYB->isHidden(), row.central);
        if (row.central) {
            EXPECT_EQ(add->lbAccount->text(), "客户号");
        }
        // An empty account means leaving the field untouched.
        if (*row.account) type(add->tfAccount.get(), row.account);
        tap(add->btAdd.get());
        if (row.alert) {
            EXPECT_EQ(alertTexts(), std::vector<std::string>{row.alert});
            // Clears the alert, so that the next row sees only its own.
            answerAlert(0);
        } else {
            const std::string sent = tradetest::requestText(add->exchange().m_strSending);
            EXPECT_EQ(tradetest::requestField(sent, "accounttype"), "ZJACCOUNT");
            // Kind and branch are not taken from any choice on the page: centralised trading
            // writes these constants.
            EXPECT_EQ(tradetest::requestField(sent, "YybCode"), "16384");
            EXPECT_EQ(tradetest::requestField(sent, "ComPassword"), "");
        }
        // Each row needs a new page, since the setting is switched before the page is built.
        QMBUIBaseMessage::IPadPopViewController(root.get(), 1);
        add.reset();
    }
    g_pSystermConfig->m_cJiZhongJY = 0;
}

// Over loopback: the test server keeps this device's saved accounts, so the
// list, a delete and an add are the server's own answers. A request queued on
// the open connection goes out on a timer: the waits move the clock on.
TEST_F(SavedAccountLoginTest, TheServersListLosesADeletedRecordOverLoopback) {
    open();
    const auto listed = [] { return g_LoginSession.AccountsOfType(JY_LOGIN_STOCK).List().size(); };
    loop->advance(QMBLoginViewController::kReflushSeconds);
    ASSERT_TRUE(testsupport::processEventsAndClockUntil([&] { return listed() == 1; }));
    EXPECT_EQ(login->tfAccount->text(), account::kAccount) << "the only saved account is chosen";
    tap(login->btDelete.get());
    ASSERT_TRUE(testsupport::processEventsAndClockUntil([&] { return !alertTexts().empty(); }));
    EXPECT_EQ(alertTexts(), std::vector<std::string>{account::kAccountDeletedMessage}) << "no question first";
    answerAlert(0);
    EXPECT_EQ(login->tfAccount->text(), "");
    loop->advance(QMBLoginViewController::kReflushSeconds);
    // The server counting three requests does not mean the third answer has arrived, so the wait
    // also asks the page's exchange before the list is examined.
    ASSERT_TRUE(testsupport::processEventsAndClockUntil([&] { return actionsReceived().size() == 3 && !login->exchange().IsAwaitingReply(); }));
    EXPECT_EQ(actionsReceived(), (std::vector<int>{207, 209, 207}));
    EXPECT_EQ(listed(), 0u) << "the server no longer lists it";

    // Deleting it again (a stale list on another page) is the server's refusal.
    ZJAccountInfo stale{};
    SetRecordField(stale.m_account, account::kAccount);
    SetRecordField(stale.m_accountType, "ZJACCOUNT");
    SetRecordField(stale.m_cellIndex, account::kBranch);
    // Any text here makes the record one that the server keeps, so the deletion goes out as a
    // request and not as a local question.
    SetRecordField(stale.m_serverText, "x");
    g_LoginSession.AccountsOfType(JY_LOGIN_STOCK).Append(stale);
    // The list was empty before Append, so the stale record has index 0; choosing it makes it the
    // one the delete button acts on.
    ASSERT_TRUE(g_LoginSession.AccountsOfType(JY_LOGIN_STOCK).Choose(0));
    tap(login->btDelete.get());
    ASSERT_TRUE(testsupport::processEventsAndClockUntil([&] { return !alertTexts().empty(); }));
    EXPECT_EQ(alertTexts(), std::vector<std::string>{account::kAccountNotSavedMessage});
}

TEST_F(SavedAccountLoginTest, AddingThroughTheServersBrokersAndBranchesOverLoopback) {
    open();
    loop->advance(QMBLoginViewController::kReflushSeconds);
    ASSERT_TRUE(testsupport::processEventsAndClockUntil([&] { return g_LoginSession.AccountsOfType(JY_LOGIN_STOCK).List().size() == 1; }));
    tap(login->btAdd.get());
    ASSERT_TRUE(testsupport::processEventsAndClockUntil([&] { return g_ZQGSListArray.size() == 2; }));
    ASSERT_NO_FATAL_FAILURE(takeAddPage());
    pick(add->btnSelectZQGS.get(), [&] { return add->shownPicker(); }, 0);
    EXPECT_EQ(add->tfZQGS->text(), "星河证券");
    loop->advance(0.2);
    // Waits for the branches to reach the page's own picker data, since the checks and choices
    // below depend on them.
    ASSERT_TRUE(testsupport::processEventsAndClockUntil([&] { return add->pickerDataYYB.size() == 3; }));
    EXPECT_TRUE(add->tfComPwd->isHidden()) << "this broker's branches want no communication password";
    EXPECT_EQ(add->pickerDataType.size(), 6u);
    // A single branch would be filled in by itself; with several, the user has to pick, and the
    // same goes for the kinds.
    EXPECT_EQ(add->tfYYB->text(), "") << "three branches: none chosen for the user";
    pick(add->btnSelectYYB.get(), [&] { return add->shownPicker(); }, 0);
    pick(add->btnSelectType.get(), [&] { return add->shownPicker(); }, 0);
    EXPECT_EQ(add->tfYYB->text(), "上海营业部");
    EXPECT_EQ(add->tfType->text(), "资金帐号");

    struct Row {
        const char* account;
        const char* password;
        const char* answer;
    };
    // The order matters: a wrong password and an account already saved are refused first and must
    // leave the page open, because the last row still needs it. Only that row adds an account.
    const Row rows[] = {
        {account::kNoMoreAccountsAccount, "999999", account::kBadLoginMessage},
        {account::kAccount, account::kPassword, account::kAccountSavedMessage},
        {account::kNoMoreAccountsAccount, account::kPassword, account::kAccountAddedMessage},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.answer);
        for (platform::UITextField* field : {add->tfAccount.get(), add->tfPasswd.get()}) {
            clickInto(field);
            // The fields keep the previous row's text and typing would add to it, so all of it is
            // selected and deleted first.
            QTest::keyClick(platform::lineEditOf(field), Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(platform::lineEditOf(field), Qt::Key_Delete);
        }
        type(add->tfAccount.get(), row.account);
        type(add->tfPasswd.get(), row.password);
        tap(add->btAdd.get());
        ASSERT_TRUE(testsupport::processEventsAndClockUntil([&] { return !alertTexts().empty(); }));
        EXPECT_EQ(alertTexts(), std::vector<std::string>{row.answer});
        answerAlert(0);
    }
    EXPECT_TRUE(add->bAddedAccount);
    // Only the last answer starts the closing: first the page goes, then the login is presented
    // again, as after any successful addition.
    loop->advance(0.1);
    finishAnimations();
    loop->advance(0.2);
    finishAnimations();
    auto* again = dynamic_cast<QMBUIBaseNavController*>(root->presentedViewController());
    ASSERT_TRUE(again) << "the saved-account login opens again";
    ASSERT_TRUE(dynamic_cast<QMBLoginViewController*>(again->rootVC()));
    login = std::dynamic_pointer_cast<QMBLoginViewController>(again->rootVC()->weak_from_this().lock());
    loop->advance(QMBLoginViewController::kReflushSeconds);
    // Two entries after three attempts: the account saved before was not listed twice, and the one
    // refused for its password is there only through the last attempt.
    ASSERT_TRUE(testsupport::processEventsAndClockUntil([&] { return g_LoginSession.AccountsOfType(JY_LOGIN_STOCK).List().size() == 2; }))
        << "the server lists the added account";
    // Three 208 requests, one for each row, show that the refusals came from the server and not
    // from checks on the page.
    EXPECT_EQ(actionsReceived(), (std::vector<int>{207, 200, 201, 208, 208, 208, 207}));
}
