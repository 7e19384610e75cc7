// The trade login dialog as the dispatcher opens it over the shown page,
// driven with taps and keys against the in-process test server.
#include "LoginScreenTestSupport.h"
#include "comm/QMBExchangeDealRequest.h"
#include "core/QMBServerListDeal.h"
#include "login/LoginShellHooks.h"
#include "login/QMBVQPLLoginViewController.h"
#include "shell/QMBUIBaseHQViewController.h"
#include "shell/QMBUIBaseMessage.h"
#include "shell/QMBUIBaseNavController.h"
#include "shell/QMBUINavgationbarView.h"
#include "shell/ShellGlobals.h"
#include "shell/ShellHooks.h"
#include "support/ScopedShellHooks.h"

#include <gtest/gtest.h>

namespace account = testserver::account;

namespace {

// SetUp passes this to SetTradeLogState, and the cases that reset login state clear just the stock
// and margin bits, so it stays set throughout a test.
constexpr std::int32_t kSystemLoginBit = 0x10000;

// Puts a plain page inside a navigation controller in the test window, points the shell globals at
// both, and records every message the observer sees. A test calls open() to post a login message
// and pick up the dialog that root then presents, drives it through the helpers, and moves time on
// with the loop. The checks read the login state, the actions the server received and whether root
// still presents something.
class LoginDialogTest : public logintest::LoginScreenTest {
protected:
    void SetUp() override {
        LoginScreenTest::SetUp();
        // A failed ASSERT in the base SetUp returns from that function alone, so without this
        // check the lines below would run on a half-built fixture.
        if (HasFatalFailure()) return;
        InstallLoginShellHooks();
        root = std::make_shared<platform::UIViewController>();
        rootNav = std::make_shared<QMBUIBaseNavController>(root);
        window->setRootViewController(rootNav);
        // Both globals take raw pointers; root and rootNav own the objects and have to keep them
        // alive while a test runs.
        g_navigationController = rootNav.get();
        g_pCurrentShowVC = root.get();
        QMBServerListDeal::SetTradeLogState(1, kSystemLoginBit);
        // The callback captures this, so TearDown has to remove it before the fixture is
        // destroyed.
        QMBUIBaseMessage::SetMessageObserver(
            [this](int msg, const platform::MsgParam& w, const platform::MsgParam&) {
                posted.push_back({msg, static_cast<int>(w.number())});
            });
        // A stored branch list: blank row, two branches and the margin row.
        QMBYYBList list;
        // Four rows go in and three are left in g_YYBListArray, the count the margin test starts
        // from.
        list.push_back(MakeYYBListRow({}, {}, {}));
        list.push_back(MakeYYBListRow("0101", "上海营业部", "0101"));
        list.push_back(MakeYYBListRow("0102", "深圳营业部", "0102"));
        list.push_back(MakeYYBListRow("8801", "融资融券", "8801"));
        ASSERT_EQ(QMBVQPLManageAccount::SaveAndLoadAllYYBListInfo(&list, true), 1);
    }
    void TearDown() override {
        // Removed first, so that nothing posted during the rest of the teardown is recorded in the
        // fixture.
        QMBUIBaseMessage::SetMessageObserver({});
        for (auto& alert : platform::UIAlertView::visibleAlerts()) alert->dismissWithClickedButtonIndex(0, false);
        // The fixture drops its dialog, window and controllers before the saved hooks are put back
        // and the base class tears down.
        dialog.reset();
        window.reset();
        rootNav.reset();
        root.reset();
        savedHooks.restore();
        LoginScreenTest::TearDown();
    }
    // The dispatcher's login message, then the dialog it presented.
    void open(int msg) {
        QMBUIBaseMessage::OnMsg(msg, 0, 0);
        auto* nav = dynamic_cast<QMBUIBaseNavController*>(root->presentedViewController());
        ASSERT_TRUE(nav);
        // Goes through weak_from_this to share the existing ownership of the controller; a root
        // controller of another class gives null and fails the ASSERT. From here the fixture holds
        // a strong reference, so a test that needs the dialog gone must reset it as well as close
        // it.
        dialog = std::dynamic_pointer_cast<QMBVQPLLoginViewController>(nav->rootVC()->weak_from_this().lock());
        ASSERT_TRUE(dialog);
        finishAnimations();
    }
    // The title bar's "关闭".
    void tapClose() {
        const auto item = dialog->navigationItem()->rightBarButtonItem();
        ASSERT_TRUE(item);
        auto* close = dynamic_cast<QMBUINavgationbarView*>(item->customView().get());
        ASSERT_TRUE(close);
        EXPECT_EQ(close->tag(), QMBVQPLLoginViewController::kCloseButtonTag);
        tap(close);
    }
    std::vector<int> postedIds() const {
        std::vector<int> ids;
        for (const auto& p : posted) ids.push_back(p.first);
        return ids;
    }
    // Opens the picker by tapping the branch field, copies its rows and takes the picker off the
    // screen again so it does not stay over the dialog. If no picker appears the result is empty,
    // which fails a comparison with the expected names.
    std::vector<std::string> branchRows() {
        tap(dialog->m_nsYybList.get());
        VQUIDropPickerView* picker = dialog->shownPicker();
        if (!picker) return {};
        auto rows = picker->pickerData();
        picker->removeFromSuperview();
        return rows;
    }
    void fillDemo() { typeDemoLogin(*dialog); }
    void logIn() {
        tapOKAndLogIn(*dialog);
        // A fatal failure inside tapOKAndLogIn ends just that helper, so it is tested for again
        // here.
        if (HasFatalFailure()) return;
        loop->advance(0.1);
        finishAnimations();
    }

    testsupport::ScopedShellHooks savedHooks;
    std::shared_ptr<platform::UIViewController> root;
    std::shared_ptr<QMBUIBaseNavController> rootNav;
    std::shared_ptr<QMBVQPLLoginViewController> dialog;
    // Message id and the number of its first parameter, in the order posted. open() itself adds
    // the first entry.
    std::vector<std::pair<int, int>> posted;
};

}  // namespace

TEST_F(LoginDialogTest, TheCheckCodeFieldShowsItsPlaceholderWhole) {
    open(MSG_TRADE_LOGIN);
    ASSERT_EQ(dialog->m_nsChkPwd->placeholder(), "输入右侧验证码");
    // Zero or less means the text fits the field's width.
    EXPECT_LE(logintest::placeholderOverflow(*dialog->m_nsChkPwd), 0);
}

TEST_F(LoginDialogTest, AStockDialogOffersEveryBranchButTheMarginRowAndLogsIn) {
    open(MSG_TRADE_LOGIN);
    EXPECT_EQ(dialog->title(), "交易登录");
    EXPECT_EQ(dialog->m_nLoginType, JY_LOGIN_STOCK);
    // The stored list comes back without its blank first row.
    EXPECT_EQ(branchRows(), (std::vector<std::string>{"上海营业部", "深圳营业部"}));
    EXPECT_EQ(actionsReceived(), std::vector<int>{}) << "the list was long enough";
    saveScreen("dialog.png");
    fillDemo();
    logIn();
    EXPECT_EQ(QMBServerListDeal::IsTradeLogin(JY_LOGIN_STOCK), 1);
    // The stock login is 100; 340 is the further-accounts query that follows its reply.
    EXPECT_EQ(actionsReceived(), (std::vector<int>{100, 340}));
    EXPECT_FALSE(root->presentedViewController()) << "the dialog closed itself";
    EXPECT_EQ(postedIds(), std::vector<int>{MSG_TRADE_LOGIN}) << "not opened from the trade page: nothing announced";
}

TEST_F(LoginDialogTest, AMarginDialogFiltersACopyAndTheDeviceListStaysWhole) {
    open(MSG_MARGIN_LOGIN);
    EXPECT_EQ(dialog->title(), "融资融券登录");
    // The dialog is down to its one margin row by now, while the shared list still has all three.
    EXPECT_EQ(g_YYBListArray.size(), 3u) << "the device-wide list is not filtered in place";
    // One row left: the list is asked for again; its answer names the margin branch.
    loop->advance(0.1);
    ASSERT_TRUE(waitFor([&] { return dialog->m_nsYybList->text() == "融资融券"; }));
    EXPECT_EQ(dialog->exchange().m_YybIndex, "8801");
    // The answer has replaced the stored three rows with four, and the picker still offers just
    // the margin one.
    EXPECT_EQ(g_YYBListArray.size(), 4u);
    EXPECT_EQ(branchRows(), std::vector<std::string>{"融资融券"});
    fillDemo();
    logIn();
    EXPECT_EQ(QMBServerListDeal::IsTradeLogin(JY_LOGIN_MARGIN), 1);
    EXPECT_EQ(actionsReceived(), (std::vector<int>{201, 104, 340}));
    EXPECT_FALSE(root->presentedViewController());
}

TEST_F(LoginDialogTest, ALoginOpenedFromItsTradePageIsAnnounced) {
    open(MSG_TRADE_LOGIN);
    // Has to come after open(), which creates the dialog, and before the login finishes, when the
    // announcement is decided.
    dialog->setSelfViewLogin(true);
    fillDemo();
    logIn();
    EXPECT_EQ(postedIds(), (std::vector<int>{MSG_TRADE_LOGIN, MSG_TRADE_LOGIN_CHANGED}));
    EXPECT_EQ(posted.back().second, 3);
}

TEST_F(LoginDialogTest, CloseDismissesWithoutALoginAndALateReplyFindsNoDialog) {
    open(MSG_TRADE_LOGIN);
    fillDemo();
    // The loop is not advanced between this tap and the close, so the reply is still outstanding
    // when the dialog goes away.
    tap(dialog->m_OK.get());
    tapClose();
    finishAnimations();
    EXPECT_FALSE(root->presentedViewController());
    // Gives up the fixture's own reference; otherwise the late reply would still find a living
    // dialog.
    dialog.reset();
    loop->advance(0.1);
    ASSERT_TRUE(testsupport::settle());
    loop->advance(1.0);
    ASSERT_TRUE(testsupport::settle());
    EXPECT_TRUE(alerts().empty());
    EXPECT_EQ(QMBServerListDeal::IsTradeLogin(JY_LOGIN_STOCK), 0);
}

TEST_F(LoginDialogTest, ClosedBetweenTheLoginReplyAndTheAccountsReplyItLeavesNoHalfLogin) {
    struct Case {
        const char* name;
        int msg;
        std::int32_t loginType;
        bool earlierStockLogin;  // kept whatever happens to this one
    };
    const Case cases[] = {
        {"stock dialog", MSG_TRADE_LOGIN, JY_LOGIN_STOCK, false},
        {"margin dialog beside a stock login", MSG_MARGIN_LOGIN, JY_LOGIN_MARGIN, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both cases run in one fixture, so login bits, tokens and account names are cleared each
        // time round to keep one case from leaking into the next.
        QMBServerListDeal::SetTradeLogState(0, JY_LOGIN_STOCK | JY_LOGIN_MARGIN);
        QMBExchangeDealRequest::SetCommToken(nullptr, true);
        QMBExchangeDealRequest::SetCommXYToken(nullptr, true);
        g_nsCurLoginAccount = g_nsCurLoginRZRQAccount = "";
        // Seeds a stock login with its own token and account, so the checks below can tell undoing
        // the margin login from wiping everything.
        if (c.earlierStockLogin) {
            QMBServerListDeal::SetTradeLogState(1, JY_LOGIN_STOCK);
            QMBExchangeDealRequest::SetCommToken("EARLIER", false);
            g_nsCurLoginAccount = "10880002";
        }
        open(c.msg);
        loop->advance(0.1);
        if (c.loginType == JY_LOGIN_MARGIN) {
            ASSERT_TRUE(waitFor([&] { return dialog->m_nsYybList->text() == "融资融券"; }));
        }
        fillDemo();
        tap(dialog->m_OK.get());
        loop->advance(0.1);
        // Stops in the gap under test: the login reply has already set the login bit, but the
        // dialog is still waiting to learn of further accounts.
        ASSERT_TRUE(waitFor([&] { return dialog->exchange().IsWaitingForMoreAccounts(); }));
        ASSERT_EQ(QMBServerListDeal::IsTradeLogin(c.loginType), 1) << "the login reply is in";

        tapClose();
        finishAnimations();
        ASSERT_FALSE(root->presentedViewController());
        // A weak pointer does not prolong the dialog's life, so once the fixture's reference is
        // reset, expired() shows that no pending wait still owns it.
        const std::weak_ptr<QMBVQPLLoginViewController> gone = dialog;
        dialog.reset();
        ASSERT_TRUE(gone.expired()) << "closing released the dialog";

        EXPECT_EQ(QMBServerListDeal::IsTradeLogin(c.loginType), 0);
        const bool margin = c.loginType == JY_LOGIN_MARGIN;
        EXPECT_EQ(JYServiceLoginData::FieldText(margin ? g_pJYLoginData->m_xyToken : g_pJYLoginData->m_token), "");
        EXPECT_EQ(margin ? g_nsCurLoginRZRQAccount : g_nsCurLoginAccount, "");
        EXPECT_EQ(QMBServerListDeal::IsTradeLogin(JY_LOGIN_STOCK), c.earlierStockLogin ? 1 : 0);
        if (c.earlierStockLogin) {
            EXPECT_EQ(JYServiceLoginData::FieldText(g_pJYLoginData->m_token), "EARLIER");
            EXPECT_EQ(g_nsCurLoginAccount, "10880002");
        }
        loop->advance(1.0);
        // A whole second later the last action is still the login itself, 104 for margin or 100
        // for stock, with no 340 after it.
        EXPECT_EQ(actionsReceived().back(), margin ? 104 : 100)
            << "the further-accounts query of a closed dialog is not sent";
        EXPECT_TRUE(alerts().empty());
    }
}

TEST_F(LoginDialogTest, WrongPasswordShowsTheServersMessageAndTheDialogStays) {
    open(MSG_TRADE_LOGIN);
    type(dialog->m_nsAccount.get(), account::kAccount);
    type(dialog->m_nsPassed.get(), "000000");
    // The check code is copied from the label, which leaves the password as the one wrong entry.
    type(dialog->m_nsChkPwd.get(), dialog->m_lbChkPwd->text());
    tap(dialog->m_OK.get());
    EXPECT_FALSE(dialog->m_OK->isEnabled());
    loop->advance(0.1);
    // The button is disabled while the login is under way, so its being enabled again marks the
    // reply as handled.
    ASSERT_TRUE(waitFor([&] { return dialog->m_OK->isEnabled(); }));
    EXPECT_EQ(alerts(), std::vector<std::string>{account::kBadLoginMessage});
    EXPECT_TRUE(root->presentedViewController());
    EXPECT_EQ(QMBServerListDeal::IsTradeLogin(JY_LOGIN_STOCK), 0);
}

TEST_F(LoginDialogTest, ABuyAChartPageStartedIsResumedAFifthOfASecondAfterTheLoginOrDroppedOnClose) {
    struct Case {
        const char* name;
        bool logIn;
        std::int32_t flagAfter;
    };
    const Case cases[] = {{"login", true, QMBUIBaseHQViewController::kNoOrder},
                          {"closed", false, QMBUIBaseHQViewController::kNoOrder}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The first case ends logged in, and the second must not start that way.
        QMBServerListDeal::SetTradeLogState(0, JY_LOGIN_STOCK);
        auto chart = std::make_shared<QMBUIBaseHQViewController>();
        auto chartNav = std::make_shared<QMBUIBaseNavController>(chart);
        window->setRootViewController(chartNav);
        // open() and the checks look for the dialog on root, so the fixture members have to follow
        // the new page.
        root = chart;
        rootNav = chartNav;
        g_navigationController = chartNav.get();
        g_pCurrentShowVC = chart.get();
        // Marks a buy as pending before the dialog opens. Both cases end at kNoOrder, one by
        // resuming the buy and the other by dropping it.
        chart->nFlag = QMBUIBaseHQViewController::kBuy;
        open(MSG_TRADE_LOGIN);
        if (c.logIn) {
            fillDemo();
            logIn();
            EXPECT_FALSE(chart->presentedViewController());
            // logIn() runs the loop 0.1 s past the login, short of the 0.2 s delay; the further
            // 0.3 s below takes it well beyond.
            EXPECT_EQ(chart->nFlag, QMBUIBaseHQViewController::kBuy) << "not yet";
            loop->advance(0.3);
        } else {
            tapClose();
            finishAnimations();
        }
        EXPECT_EQ(chart->nFlag, c.flagAfter);
        dialog.reset();
    }
}
