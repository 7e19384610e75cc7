// The launch login screen driven as a user drives it: taps on the labels,
// the pickers and the buttons, keys typed into the fields, against the
// in-process test server over loopback; the hand-over to the tab bar of the
// application delegate.
#include "LoginScreenTestSupport.h"
#include "comm/JYServiceLoginData.h"
#include "home/fundshop/FundSaleViewController.h"
#include "login/LoginShellHooks.h"
#include "login/QMBLoginAccounts.h"
#include "login/QMBLoginViewController.h"
#include "login/QMBUIVQPLViewController.h"
#include "platform/ui/UIKeyboard.h"
#include "shell/CMyTimerView.h"
#include "shell/QMBUIBaseNavController.h"
#include "shell/QMBUIBaseTabBarViewController.h"
#include "shell/ShellGlobals.h"
#include "shell/ShellHooks.h"
#include "shell/VantleAppDelegate.h"
#include "support/ScopedShellHooks.h"

#include <gtest/gtest.h>

namespace account = testserver::account;

namespace {

// Has to be greater than QMBUIVQPLViewController::kQuotesOnlyTab, because the quotes-only test
// expects that tab to become the selected one.
constexpr int kTabs = 6;

// The fund shop's back button as the start option answers it: back to the
// page below.
class PopOnQuit : public FundSaleViewControllerDelegate {
public:
    // The navigation controller is not owned, so it has to outlive this object.
    explicit PopOnQuit(platform::UINavigationController* navigation) : nav(navigation) {}
    void QuitFundSale() override { nav->popViewControllerAnimated(false); }
    platform::UINavigationController* nav;
};

// Runs the launch login inside a real application delegate, whose window and tab bar the tests
// look at. A test normally calls show(), then answerBranchList(), then fillDemoLogin() and
// logIn(); the ones that need to look in between, or to push a page first, do the steps of show()
// themselves.
class LaunchScreenTest : public logintest::LoginScreenTest {
protected:
    void SetUp() override {
        LoginScreenTest::SetUp();
        // A fatal assertion in the base set-up only leaves that function, so the failure has to be
        // asked for here before anything is built on it.
        if (HasFatalFailure()) return;
        InstallLoginShellHooks();
        delegate = std::make_unique<VantleAppDelegate>();
        g_pAppDelegate = delegate.get();
        std::vector<std::shared_ptr<platform::UIViewController>> tabs;
        for (int i = 0; i < kTabs; ++i) {
            // Each tab is a navigation controller around an empty page; the tests only ask which
            // tab is selected.
            auto tab = std::make_shared<QMBUIBaseNavController>(std::make_shared<platform::UIViewController>());
            tab->setTitle("tab" + std::to_string(i));
            tabs.push_back(tab);
        }
        delegate->rootTabBarController->setViewControllers(tabs);
        delegate->rootTabBarController->setDelegate(delegate.get());
        window->setHidden(true);
        // From here on the fixture's window is the delegate's, the one whose root changes from the
        // login to the tab bar.
        window = delegate->window;
    }
    void TearDown() override {
        // The page and the window go before the delegate they came from, and the hooks are put
        // back before the base class tears down.
        page.reset();
        window.reset();
        delegate.reset();
        savedHooks.restore();
        LoginScreenTest::TearDown();
    }
    // The application delegate shows the screen as the window's first page;
    // the form comes in.
    void show() {
        delegate->ShowLaunchViewController();
        // topViewController() gives a plain pointer; going through weak_from_this() turns it into
        // shared ownership, so the page stays valid for the test after the delegate lets it go. A
        // page of another type gives null and fails the assertion below.
        page = std::dynamic_pointer_cast<QMBUIVQPLViewController>(
            delegate->vqplLoginNavController->topViewController()->weak_from_this().lock());
        ASSERT_TRUE(page);
        // The opening has two stages: after 1.0 s the logo slides, and 1.6 s later the form
        // appears. Each stage's animations are finished before the clock moves on.
        loop->advance(1.0);
        finishAnimations();
        loop->advance(1.6);
        finishAnimations();
    }
    // Lets the branch-list request queued at set-up go out and come back.
    void answerBranchList() {
        // The clock step lets the queued request go out; the reply comes over a real socket, so it
        // is waited for rather than clocked.
        loop->advance(0.1);
        // The four rows include the blank one at place 0, which is why the first branch is row 1
        // in choose().
        ASSERT_TRUE(waitFor([&] { return g_YYBListArray.size() == 4; }));
    }
    // Opens the label's picker, turns it to the row and taps OK.
    void choose(platform::UILabel* label, int row) {
        tap(label);
        VQUIDropPickerView* picker = page->shownPicker();
        ASSERT_TRUE(picker) << label->text();
        // Turning the wheel alone chooses nothing; the row counts once the toolbar's button is
        // tapped.
        picker->pickerView()->selectRow(row, 0, false);
        tap(picker->toolBar()->buttonSelect());
        loop->advance(0.1);
        finishAnimations();
    }
    // Fills the form as the demo account at the Shanghai branch.
    void fillDemoLogin() {
        // The branch comes before the account, because leaving the account field puts the code of
        // the chosen branch in front of the number.
        choose(page->m_nsYybList.get(), 1);
        ASSERT_EQ(page->m_nsYybList->text(), "上海营业部");
        typeDemoLogin(*page);
    }
    void logIn() { tapOKAndLogIn(*page); }
    bool tabBarShown(int index) const {
        // Both are needed: the tab bar controller exists from SetUp on, so its selected index says
        // nothing until it is also the window's root.
        return delegate->window->rootViewController() == delegate->rootTabBarController.get() &&
               delegate->rootTabBarController->selectedIndex() == index;
    }

    // Built with the fixture, before SetUp installs the login hooks, and restored in TearDown.
    testsupport::ScopedShellHooks savedHooks;
    std::unique_ptr<VantleAppDelegate> delegate;
    std::shared_ptr<QMBUIVQPLViewController> page;
};

}  // namespace

TEST_F(LaunchScreenTest, TheFormComesInAfterTheLogoSlid) {
    // show() would run both stages of the opening at once; here the state between them is looked
    // at.
    delegate->ShowLaunchViewController();
    page = std::dynamic_pointer_cast<QMBUIVQPLViewController>(
        delegate->vqplLoginNavController->topViewController()->weak_from_this().lock());
    ASSERT_TRUE(page);
    EXPECT_TRUE(page->m_imgBackground3->isHidden());
    EXPECT_EQ(page->imgBackground2->frame().origin.y, -40);
    loop->advance(1.0);
    finishAnimations();
    EXPECT_EQ(page->imgBackground2->frame().origin.y, 25);
    // The logo has arrived at 25, but the form must wait for the second stage.
    EXPECT_TRUE(page->m_imgBackground3->isHidden());
    loop->advance(1.6);
    EXPECT_FALSE(page->m_imgBackground3->isHidden());
    const CGRect panel = page->m_imgBackground3->frame();
    // The panel's resting place is its own height plus 68; the keyboard test measures its movement
    // from the same value.
    EXPECT_EQ(panel.origin.y, panel.size.height + 68);
    EXPECT_EQ(page->m_nsAccountList->text(), "资金帐号");
    EXPECT_EQ(page->m_nsYybList->text(), "选择营业部");
    EXPECT_EQ(page->m_lbChkPwd->text().size(), 4u);
    EXPECT_TRUE(page->m_OnlyHQ->isEnabled()) << "the first branch-list request does not lock the form";
    answerBranchList();
    saveShot("launch.png");
}

TEST_F(LaunchScreenTest, TheCheckCodeFieldShowsEitherPlaceholderWhole) {
    show();
    answerBranchList();
    ASSERT_EQ(page->m_nsChkPwd->placeholder(), "输入右侧验证码");
    EXPECT_LE(logintest::placeholderOverflow(*page->m_nsChkPwd), 0);
    saveShot("launch_check_code.png");
    // Row 1 is the login by dynamic password, which changes the placeholder in the same field, so
    // the fit is measured a second time.
    choose(page->m_LoginTpList.get(), 1);
    ASSERT_EQ(page->m_nsChkPwd->placeholder(), "输入短信验证码");
    EXPECT_LE(logintest::placeholderOverflow(*page->m_nsChkPwd), 0);
    EXPECT_LE(CGRectGetMaxX(page->m_nsChkPwd->frame()), page->m_lbChkPwd->frame().origin.x)
        << "the field ends before the check code";
}

TEST_F(LaunchScreenTest, TheDemoAccountLogsInWithClicksAndKeysAndTheTabBarTakesOver) {
    show();
    answerBranchList();
    fillDemoLogin();
    // Leaving the account field completed the fund account.
    EXPECT_EQ(page->m_nsAccount->text(), std::string("0101") + account::kAccount);
    logIn();
    // The login is complete, yet the page still stands: the hand-over is put off and happens only
    // when the clock moves and the pending work is run.
    EXPECT_FALSE(tabBarShown(0));
    loop->advance(0.1);
    loop->runPending();
    EXPECT_TRUE(tabBarShown(0));
    // 201 asks for the branch list, 100 is the login and 340 asks for the further accounts. The
    // order matters as much as the set: a repeated or early request fails here too.
    EXPECT_EQ(actionsReceived(), (std::vector<int>{201, 100, 340}));
    EXPECT_EQ(QMBServerListDeal::IsTradeLogin(JY_LOGIN_STOCK), 1);
    EXPECT_TRUE(alerts().empty());
    // The delegate has released the login's navigation controller; the page itself lives on only
    // through the fixture's pointer.
    EXPECT_FALSE(delegate->vqplLoginNavController);
}

TEST_F(LaunchScreenTest, QuotesOnlyHandsOverToTheFifthTabWithoutARequest) {
    show();
    // Nothing has been typed and the branch list was not waited for, so this way out must not
    // depend on either.
    tap(page->m_OnlyHQ.get());
    loop->advance(0.1);
    loop->runPending();
    EXPECT_TRUE(tabBarShown(QMBUIVQPLViewController::kQuotesOnlyTab));
    EXPECT_EQ(QMBServerListDeal::IsTradeLogin(JY_LOGIN_STOCK), 0);
}

TEST_F(LaunchScreenTest, InputChecksStopTheLoginWithTheirAlert) {
    // Each row breaks one input and leaves those checked before it in order, so exactly one alert
    // is expected. The code is null where the code on show is to be typed.
    struct Case {
        const char* name;
        const char* account;
        const char* password;
        bool typeShownCode;
        const char* code;
        const char* alert;
    };
    const Case cases[] = {
        {"no account", "", "135790", true, nullptr, "账号不能为空,请重新输入!"},
        {"no password", "10880001", "", true, nullptr, "密码不能为空,请重新输入!"},
        {"no check code", "10880001", "135790", false, "", "验证码不能为空,请重新输入!"},
        {"wrong check code", "10880001", "135790", false, "0000", "验证码错误，请重新输入!"},
    };
    show();
    answerBranchList();
    choose(page->m_nsAccountList.get(), 3);  // 客户号: no completion
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Emptied for each row, so the comparison below sees the alerts of this row alone.
        comm.alerts.clear();
        page->m_nsAccount->setText(c.account);
        page->m_nsPassed->setText(c.password);
        // The shown code is read afresh for each row, and the null in c.code is never turned into
        // a string, since it occurs only where typeShownCode is set.
        std::string code = c.typeShownCode ? page->m_lbChkPwd->text() : std::string(c.code);
        // The shown code may happen to be "0000", the very text meant to be wrong; "x" then takes
        // its place so that the row still fails the check.
        if (code == page->m_lbChkPwd->text() && !c.typeShownCode) code = "x";
        page->m_nsChkPwd->setText(code);
        const std::string shownBefore = page->m_lbChkPwd->text();
        tap(page->m_OK.get());
        EXPECT_EQ(alerts(), std::vector<std::string>{c.alert});
        EXPECT_TRUE(page->m_OK->isEnabled()) << "nothing sent, the form stays open";
        if (std::string(c.name) == "wrong check code") {
            // Only a wrong code draws a new one and empties the field; an empty code, account or
            // password stops the login before that.
            EXPECT_NE(page->m_lbChkPwd->text(), shownBefore);
            EXPECT_EQ(page->m_nsChkPwd->text(), "");
        }
        for (auto& alert : platform::UIAlertView::visibleAlerts()) alert->dismissWithClickedButtonIndex(0, false);
    }
    // Gives a request queued by mistake the time to go out, so that finding only the branch-list
    // request means something.
    loop->advance(0.2);
    EXPECT_EQ(actionsReceived(), std::vector<int>{201});
}

TEST_F(LaunchScreenTest, FundAccountCompletionAndTheTwelveCharacterLimit) {
    show();
    answerBranchList();
    choose(page->m_nsYybList.get(), 1);  // code 0101
    // Eight characters: the code in front, no zeros needed.
    type(page->m_nsAccount.get(), "12345");
    clickInto(page->m_nsPassed.get());
    // The number is filled up to eight places and the code of four goes in front: "12345" becomes
    // "00012345", and with "0101" that makes twelve characters.
    EXPECT_EQ(page->m_nsAccount->text(), "010100012345");
    // Nine: the code and the account exceed twelve; nothing is cut, the user is told.
    page->m_nsAccount->setText("");
    type(page->m_nsAccount.get(), "123456789");
    clickInto(page->m_nsPassed.get());
    // Four and nine make thirteen, one over the limit, so the field keeps what was typed and no
    // code is added.
    EXPECT_EQ(page->m_nsAccount->text(), "123456789");
    EXPECT_EQ(alerts(), std::vector<std::string>{kFundAccountTooLongMessage});
    for (auto& alert : platform::UIAlertView::visibleAlerts()) alert->dismissWithClickedButtonIndex(0, false);
    // Another kind: no completion; a thirteenth character goes within 0.5 s.
    choose(page->m_nsAccountList.get(), 1);  // 上海A股
    page->m_nsAccount->setText("");
    type(page->m_nsAccount.get(), "1234567890123");
    // The limit is applied on a timer and not at each key, so the thirteenth character may stand
    // in the field until the clock has moved.
    loop->advance(0.5);
    EXPECT_EQ(page->m_nsAccount->text(), "123456789012");
    clickInto(page->m_nsPassed.get());
    // Leaving the field puts no branch code in front for this kind of account, though a branch is
    // still chosen.
    EXPECT_EQ(page->m_nsAccount->text(), "123456789012");
}

TEST_F(LaunchScreenTest, TheProtectPasswordSwitchShowsThePlainTwinWithTheSamePassword) {
    show();
    type(page->m_nsPassed.get(), "1357");
    // The switch starts on, so this tap turns the protection off and swaps the two fields.
    tap(page->m_PassedSwitch.get());
    EXPECT_FALSE(page->m_PassedSwitch->isOn());
    EXPECT_TRUE(page->m_nsPassed->isHidden());
    EXPECT_FALSE(page->replacePasswordTextField->isHidden());
    EXPECT_EQ(page->replacePasswordTextField->text(), "1357");
    // The keys are added to the text taken over: "1357" and "90" make "135790".
    type(page->replacePasswordTextField.get(), "90");
    // Read before the clock moves, while the hidden field has not yet caught up with the visible
    // one; the 0.1 s below brings the two together.
    EXPECT_EQ(page->PasswordText(), "135790") << "the shown field's text is sent, timer or not";
    loop->advance(0.1);
    EXPECT_EQ(page->m_nsPassed->text(), "135790");
}

TEST_F(LaunchScreenTest, SmsModeAsksForTheDynamicPasswordAndShowsTheAnswer) {
    show();
    answerBranchList();
    choose(page->m_LoginTpList.get(), 1);
    EXPECT_EQ(page->m_LoginTpList->text(), "口令登录");
    EXPECT_TRUE(page->m_lbChkPwd->isHidden());
    EXPECT_TRUE(page->m_lbChkPwdTips->isHidden());
    // The button is tested as a pointer first, because the checks below go through it.
    ASSERT_TRUE(page->btnMsgNO);
    EXPECT_FALSE(page->btnMsgNO->isHidden());
    EXPECT_EQ(page->m_nsChkPwd->placeholder(), "输入短信验证码");
    choose(page->m_nsAccountList.get(), 3);  // 客户号
    // The request for a dynamic password is made for this account and password, so both are filled
    // in before the button is tapped.
    type(page->m_nsAccount.get(), account::kAccount);
    type(page->m_nsPassed.get(), account::kPassword);
    tap(page->btnMsgNO.get());
    loop->advance(0.1);
    // The answer number goes into the label that holds the drawn check code in the simple mode.
    // That is why going back has to draw a new code of four characters.
    ASSERT_TRUE(waitFor([&] { return page->m_lbChkPwd->text() == account::kAnswerNo; }));
    EXPECT_EQ(alerts(), std::vector<std::string>{"动态口令已发送,请短信接收验证码!"});
    // Back to the simple mode: a new code is drawn.
    choose(page->m_LoginTpList.get(), 0);
    EXPECT_FALSE(page->m_lbChkPwd->isHidden());
    EXPECT_TRUE(page->btnMsgNO->isHidden());
    EXPECT_EQ(page->m_lbChkPwd->text().size(), 4u);
}

TEST_F(LaunchScreenTest, TheRememberedAccountAndBranchAreShownNextTime) {
    show();
    answerBranchList();
    fillDemoLogin();
    logIn();
    loop->advance(0.1);
    loop->runPending();
    ASSERT_TRUE(tabBarShown(0));
    // Drops the test's hold on the old page, so that what the next one shows comes from what was
    // remembered and not from its fields.
    page.reset();

    auto next = std::make_shared<QMBUIVQPLViewController>(delegate.get());
    // Asking for the view is what builds the page and fills in the remembered values; it is never
    // put into a window here.
    next->view();
    EXPECT_EQ(next->m_nsAccount->text(), std::string("0101") + account::kAccount);
    EXPECT_EQ(next->m_nsYybList->text(), "上海营业部");
    EXPECT_EQ(next->m_nsAccountList->text(), "资金帐号");
    // The exchange gets the branch code back as well as the label its text, so the remembered
    // branch counts for the next login and is not just shown.
    EXPECT_EQ(next->exchange().m_YybCode, "0101");
}

TEST_F(LaunchScreenTest, CancelEmptiesTheFieldsAndAsksForTheBranchListAgain) {
    show();
    answerBranchList();
    type(page->m_nsAccount.get(), "1088");
    type(page->m_nsPassed.get(), "1");
    tap(page->m_Cancel.get());
    EXPECT_EQ(page->m_nsAccount->text(), "");
    EXPECT_EQ(page->m_nsPassed->text(), "");
    // Unlike the first request at set-up, this one locks the form; the lock ends with the reply,
    // which the wait below relies on.
    EXPECT_FALSE(page->m_OK->isEnabled()) << "locked while the list is asked for";
    loop->advance(0.1);
    ASSERT_TRUE(waitFor([&] { return page->m_OK->isEnabled(); }));
    EXPECT_EQ(actionsReceived(), (std::vector<int>{201, 201}));
}

TEST_F(LaunchScreenTest, RotationReplaysTheOpeningAndMovesTheRegistrationPanel) {
    show();
    // The registration panel is opened first, so that the rotation has a panel to move.
    tap(page->m_RegisterButton.get());
    ASSERT_TRUE(page->isShowRegView);
    // The screen is shared by the whole process, so the orientation is set back at the end of the
    // test.
    platform::ScreenWidget::shared().setPortrait(true);
    // Nothing rotates by itself here: the window and the view get the portrait size by hand, and
    // then the page is told, with a duration of 0.
    window->setFrame(CGRectMake(0, 0, 768, 1024));
    page->view()->setFrame(CGRectMake(0, 0, 768, 1024));
    page->willAnimateRotationToInterfaceOrientation(platform::UIInterfaceOrientationPortrait, 0);
    EXPECT_EQ(page->manageRegView->frame().origin.y, QMBUIVQPLViewController::kRegPanelPortraitY);
    EXPECT_TRUE(page->m_imgBackground3->isHidden());
    EXPECT_EQ(page->imgBackground->frame().size.width, 768);
    // On a replay the logo starts moving within 0.1 s, not after the 1.0 s of the first opening;
    // the 1.6 s up to the form are the same.
    loop->advance(0.1);
    finishAnimations();
    EXPECT_EQ(page->imgBackground2->frame().origin.y, 25);
    loop->advance(1.6);
    EXPECT_FALSE(page->m_imgBackground3->isHidden());
    platform::ScreenWidget::shared().setPortrait(false);
}

// The server's reply to the further-accounts query is spoiled: the trade
// connection goes with it, and the form says so at once instead of waiting.
TEST_F(LaunchScreenTest, ALostAccountsReplyEndsTheLoginAtOnceWithAMessage) {
    // Three ways to lose the same reply, all of which have to end in the same message and the same
    // open form.
    struct Case {
        const char* name;
        testserver::AnswerFault fault;
    };
    const Case cases[] = {
        {"a garbled reply", testserver::AnswerFault::Garble},
        {"an oversize frame", testserver::AnswerFault::Oversize},
        {"the connection dropped", testserver::AnswerFault::Drop},
    };
    show();
    answerBranchList();
    fillDemoLogin();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        comm.alerts.clear();
        // Set again for every row, as a fault spoils one answer only: the login after the loop
        // goes through without anything being switched off.
        server.setTradeFault(340, c.fault);
        // Copies the code on show at this moment, so it does not matter whether the failed try
        // before drew a new one.
        page->m_nsChkPwd->setText(page->m_lbChkPwd->text());
        tap(page->m_OK.get());
        loop->advance(0.1);
        // Waits until the login itself was accepted and the form is at the further accounts, so
        // that the fault hits reply 340 and not the login's.
        ASSERT_TRUE(waitFor([&] { return page->exchange().IsWaitingForMoreAccounts(); }));
        loop->advance(0.2);
        // No clock moves: the end of the wait does not hang on a time-out.
        ASSERT_TRUE(waitFor([&] { return !alerts().empty(); }));
        EXPECT_EQ(alerts(), std::vector<std::string>{"与交易服务器的连接已断开,登录未完成,请重新登录!"});
        EXPECT_FALSE(page->exchange().IsWaitingForMoreAccounts());
        // The login request had already succeeded, so its state has to be taken back when the
        // second reply is lost.
        EXPECT_EQ(QMBServerListDeal::IsTradeLogin(JY_LOGIN_STOCK), 0) << "no half login";
        EXPECT_TRUE(page->m_OK->isEnabled());
        EXPECT_FALSE(page->IsLoadingData());
        for (auto& alert : platform::UIAlertView::visibleAlerts()) alert->dismissWithClickedButtonIndex(0, false);
        // A full second and the pending work are let through, to catch a hand-over that was
        // already queued when the connection went.
        loop->advance(1.0);
        loop->runPending();
        EXPECT_FALSE(tabBarShown(0));
    }
    // The next try, on a new connection, goes through.
    page->m_nsChkPwd->setText(page->m_lbChkPwd->text());
    logIn();
    loop->advance(0.1);
    loop->runPending();
    EXPECT_TRUE(tabBarShown(0));
}

// The login's own reply is an oversize frame: the connection is dropped and
// the overlay gives way to a message at once.
TEST_F(LaunchScreenTest, AnOversizeLoginReplyEndsTheWaitAtOnceWithAMessage) {
    show();
    answerBranchList();
    fillDemoLogin();
    // The fault is on request 100, so the form is still waiting for the login itself and never
    // gets to the further accounts.
    server.setTradeFault(100, testserver::AnswerFault::Oversize);
    tap(page->m_OK.get());
    // The overlay stands as soon as the button is tapped, before the clock has let the request
    // out.
    EXPECT_TRUE(page->IsLoadingData());
    loop->advance(0.1);
    ASSERT_TRUE(waitFor([&] { return !alerts().empty(); }));
    EXPECT_EQ(alerts(), std::vector<std::string>{"与交易服务器的连接已断开,登录未完成,请重新登录!"});
    EXPECT_FALSE(page->IsLoadingData());
    EXPECT_TRUE(page->m_OK->isEnabled());
    EXPECT_EQ(QMBServerListDeal::IsTradeLogin(JY_LOGIN_STOCK), 0);
}

// The branch list asked for at set-up is lost with its connection: the user
// is told, and tapping the branch label asks again and opens the picker.
TEST_F(LaunchScreenTest, ALostBranchListIsAskedForAgainByTheBranchLabel) {
    // Set before show(), because the page asks for the list while it is being set up.
    server.setTradeFault(201, testserver::AnswerFault::Oversize);
    show();
    loop->advance(0.1);
    ASSERT_TRUE(waitFor([&] { return !alerts().empty(); }));
    EXPECT_EQ(alerts(), std::vector<std::string>{"与交易服务器的连接已断开,未能取得营业部列表,请点击营业部重试!"});
    for (auto& alert : platform::UIAlertView::visibleAlerts()) alert->dismissWithClickedButtonIndex(0, false);
    EXPECT_TRUE(g_YYBListArray.empty());

    tap(page->m_nsYybList.get());
    EXPECT_FALSE(page->shownPicker()) << "nothing to pick yet";
    EXPECT_TRUE(page->IsLoadingData()) << "the list is on its way";
    loop->advance(0.1);
    // The label is not tapped again: the picker opens by itself when the list arrives.
    ASSERT_TRUE(waitFor([&] { return page->shownPicker() != nullptr; }));
    EXPECT_FALSE(page->IsLoadingData());
    EXPECT_EQ(g_YYBListArray.size(), 4u);
    EXPECT_EQ(actionsReceived(), (std::vector<int>{201, 201}));
    // Still the one alert from the first loss; dismissing it does not take it off the recorded
    // list, so the second request added none.
    EXPECT_EQ(alerts().size(), 1u);
}

// A page pushed over the launch login at once (the fund shop of the start
// option) and left with its back button: the branch list queued at set-up
// and the login after it both go out.
TEST_F(LaunchScreenTest, RequestsGoOutAfterThePageAboveWasLeft) {
    // show() would move the clock and send the request; the shop has to be on top before that.
    delegate->ShowLaunchViewController();
    auto* nav = delegate->vqplLoginNavController.get();
    // Taken before the push, since afterwards the top page is the shop.
    page = std::dynamic_pointer_cast<QMBUIVQPLViewController>(nav->topViewController()->weak_from_this().lock());
    ASSERT_TRUE(page);
    auto shop = std::make_shared<FundSaleViewController>();
    // Lives on the test's stack and is used by the shop's back button, so it must still exist when
    // that button is tapped.
    PopOnQuit quit(nav);
    shop->delegate = &quit;
    nav->pushViewController(shop, false);
    // The same step that sends the request in answerBranchList(), here with the login covered.
    loop->advance(0.1);
    testsupport::settle();
    EXPECT_TRUE(actionsReceived().empty()) << "nobody sends while the shop is shown";
    tap(shop->topView->backButton.get());
    ASSERT_EQ(nav->topViewController(), page.get());
    // The opening is gone through only now, in the two stages of show(), once the page is on top
    // again.
    loop->advance(1.0);
    finishAnimations();
    loop->advance(1.6);
    finishAnimations();
    answerBranchList();
    fillDemoLogin();
    logIn();
    loop->advance(0.1);
    loop->runPending();
    EXPECT_TRUE(tabBarShown(0));
    EXPECT_EQ(actionsReceived(), (std::vector<int>{201, 100, 340}));
    EXPECT_TRUE(alerts().empty());
}

// A login the server never answers ends with the reason, not with the
// overlay giving up by itself.
TEST_F(LaunchScreenTest, AnUnansweredLoginEndsWithAMessage) {
    show();
    answerBranchList();
    fillDemoLogin();
    server.setTradeFault(100, testserver::AnswerFault::Stall);
    tap(page->m_OK.get());
    loop->advance(0.1);
    // The wait for the reply has to have begun before the clock is moved, otherwise the time
    // measured below would start too late.
    ASSERT_TRUE(waitFor([&] { return page->exchange().IsAwaitingReply(); }));
    EXPECT_TRUE(page->IsLoadingData());
    EXPECT_FALSE(page->m_OK->isEnabled());
    // Stops 0.2 s short of the time-out and then goes the rest, so the message is pinned to its
    // moment from both sides.
    loop->advance(CMyTimerView::kOutTimeSeconds - 0.2);
    testsupport::settle();
    EXPECT_TRUE(alerts().empty()) << "not before its time";
    loop->advance(0.2);
    ASSERT_TRUE(waitFor([&] { return !alerts().empty(); }));
    EXPECT_EQ(alerts(), std::vector<std::string>{"交易服务器未应答,登录未完成,请重新登录!"});
    EXPECT_FALSE(page->IsLoadingData());
    EXPECT_TRUE(page->m_OK->isEnabled());
    EXPECT_EQ(QMBServerListDeal::IsTradeLogin(JY_LOGIN_STOCK), 0);
    for (auto& alert : platform::UIAlertView::visibleAlerts()) alert->dismissWithClickedButtonIndex(0, false);
    // A further second, in which a second timer or the overlay's own end could bring another
    // message.
    loop->advance(1.0);
    testsupport::settle();
    EXPECT_EQ(alerts().size(), 1u) << "told once";
}

// Clicking into the form makes room for a keyboard only where one takes
// room; without, the form stays put and the next click lands where it was
// aimed.
TEST_F(LaunchScreenTest, TheFormMovesForAKeyboardThatTakesRoomOnly) {
    struct Case {
        const char* name;
        double keyboard;
        bool moves;
    };
    const Case cases[] = {
        {"a desktop keyboard", 0, false},
        {"an on-screen keyboard", 300, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set before the page is built and the field clicked, so the form meets this height from
        // the start.
        platform::SetKeyboardHeight(c.keyboard);
        show();
        const CGRect panel = page->m_imgBackground3->frame();
        ASSERT_EQ(panel.origin.y, panel.size.height + 68);
        // Converted to window coordinates, because the field moves with its panel and its own
        // frame would stay the same.
        const CGRect password = page->m_nsPassed->convertRectToView(page->m_nsPassed->bounds(), nullptr);
        clickInto(page->m_nsAccount.get());
        finishAnimations();
        EXPECT_EQ(page->m_imgBackground3->frame().origin.y,
                  c.moves ? panel.size.height - 280 : panel.size.height + 68);
        EXPECT_EQ(page->imgBackground2->isHidden(), c.moves) << "the logo gives way to the form";
        const CGRect after = page->m_nsPassed->convertRectToView(page->m_nsPassed->bounds(), nullptr);
        // Holds in both directions: equal places are required where the form should stay, and
        // different ones where it should move.
        EXPECT_EQ(after.origin.y == password.origin.y, !c.moves);
        // The second field is clicked where it stands now, which shows that the form is still
        // usable after the first click.
        clickInto(page->m_nsPassed.get());
        finishAnimations();
        EXPECT_TRUE(page->m_nsPassed->isEditing());
        page->m_nsPassed->resignFirstResponder();
        // The page and the delegate's controller are both let go, so that show() builds a new
        // login for the next row.
        page.reset();
        delegate->vqplLoginNavController.reset();
    }
    // The height is set outside the fixture and would otherwise carry over to later tests.
    platform::SetKeyboardHeight(std::nullopt);
}

// The saved-account login of the start option, over the launch login: a
// login there hands over to the tab bar as the launch login's own does.
TEST_F(LaunchScreenTest, TheSavedAccountLoginOverItHandsOverToTheTabBar) {
    // The saved accounts are held in a global session, so they are emptied before and after; the
    // list must hold exactly the one the server sends.
    g_LoginSession.Reset(QMBLoginSession::ResetScope::All);
    show();
    answerBranchList();
    auto login = QMBLoginViewController::Present(JY_LOGIN_STOCK, nullptr, delegate->vqplLoginNavController.get());
    finishAnimations();
    loop->advance(QMBLoginViewController::kReflushSeconds);
    // The list alone is not enough: the login must also have no reply outstanding before the
    // password is typed and its button tapped.
    ASSERT_TRUE(testsupport::processEventsAndClockUntil(
        [&] { return g_LoginSession.AccountsOfType(JY_LOGIN_STOCK).List().size() == 1 && !login->exchange().IsAwaitingReply(); }));
    type(login->tfPasswd.get(), account::kPassword);
    tap(login->btLogin.get());
    // The test gives up its own hold, so the hand-over runs with the page owned only by the
    // application.
    login.reset();
    ASSERT_TRUE(testsupport::processEventsAndClockUntil([&] { return tabBarShown(0); }));
    EXPECT_EQ(QMBServerListDeal::IsTradeLogin(JY_LOGIN_STOCK), 1);
    // 207 is the one request added to the launch login's usual three; it fetches the saved
    // accounts when this page opens.
    EXPECT_EQ(actionsReceived(), (std::vector<int>{201, 207, 100, 340}));
    EXPECT_TRUE(alerts().empty());
    EXPECT_FALSE(delegate->vqplLoginNavController);
    g_LoginSession.Reset(QMBLoginSession::ResetScope::All);
}
