// The collateral transfer against the loopback server's demo margin account:
// the margin login dialog filled and confirmed with taps and keys, then the
// collateral screen of the workspace typed into and confirmed; the inquiry,
// the transfer and the inquiry after it go over the live connection. A
// picture of the screen is saved to QMB_SCREENSHOT_DIR when set; the margin
// password change rides the same login.
#include "../login/LoginScreenTestSupport.h"
#include "login/LoginShellHooks.h"
#include "login/QMBVQPLLoginViewController.h"
#include "login/QMBVQPLManageAccount.h"
#include "platform/ui/UIBarButtonItem.h"
#include "platform/ui/UIToolbar.h"
#include "shell/QMBUIBaseMessage.h"
#include "shell/QMBUIBaseNavController.h"
#include "shell/ShellGlobals.h"
#include "support/BoxedText.h"
#include "support/ScopedShellHooks.h"
#include "testserver/MarginScript.h"
#include "trade/QMBUIBaseJYClientList.h"
#include "margin/QMBUIStockRZRQHZView.h"
#include "margin/QMBUIStockTradeRZRQChangePWView.h"
#include "margin/MarginShellHooks.h"
#include "transfer/TransferShellHooks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace account = testserver::account;

namespace {

// Runs a real margin login before each test's own steps, because the screens opened afterwards
// send their requests over that session. The test keeps the shared pointers itself, so dialog and
// screen can still be examined after the interface has let go of them.
class MarginCollateralLoopbackTest : public logintest::LoginScreenTest {
protected:
    void SetUp() override {
        LoginScreenTest::SetUp();
        // A fatal assertion in the base only leaves the base's own SetUp, so it has to be checked
        // here before anything is built on it.
        if (HasFatalFailure()) return;
        InstallLoginShellHooks();
        InstallTransferShellHooks();
        InstallMarginShellHooks();
        g_nQMBBlackTitle = 1;  // the program's style
        root = std::make_shared<platform::UIViewController>();
        rootNav = std::make_shared<QMBUIBaseNavController>(root);
        window->setRootViewController(rootNav);
        g_navigationController = rootNav.get();
        // marginLogin() looks for the dialog as the controller presented by `root`, so `root` has
        // to be the page on show before a login message is dispatched.
        g_pCurrentShowVC = root.get();
        // The system login that trade logins stand on.
        QMBServerListDeal::SetTradeLogState(1, 0x10000);
        // An empty row comes first, then one ordinary branch and the margin branch. The last one
        // carries the name that marginLogin() waits for in the dialog's branch box.
        QMBYYBList list;
        list.push_back(MakeYYBListRow({}, {}, {}));
        list.push_back(MakeYYBListRow("0101", "上海营业部", "0101"));
        list.push_back(MakeYYBListRow("8801", "融资融券", "8801"));
        ASSERT_EQ(QMBVQPLManageAccount::SaveAndLoadAllYYBListInfo(&list, true), 1);
    }
    // The order matters: alerts are dismissed and the screen is taken out of its superview while
    // the window is still there, then the controllers go. The base class tears down last, after
    // everything held here has been released.
    void TearDown() override {
        for (auto& alert : platform::UIAlertView::visibleAlerts()) alert->dismissWithClickedButtonIndex(0, false);
        if (screen) screen->removeFromSuperview();
        screen.reset();
        dialog.reset();
        window.reset();
        rootNav.reset();
        root.reset();
        g_nPageType = 0;
        savedHooks.restore();
        LoginScreenTest::TearDown();
    }
    // The margin login dialog as the dispatcher opens it, filled with the
    // demo account and confirmed.
    void marginLogin() {
        QMBUIBaseMessage::OnMsg(MSG_MARGIN_LOGIN, 0, 0);
        auto* nav = dynamic_cast<QMBUIBaseNavController*>(root->presentedViewController());
        ASSERT_TRUE(nav);
        // rootVC() gives a plain pointer. Locking its weak reference makes the test a co-owner, so
        // the dialog outlives its own dismissal at the end of this method.
        dialog = std::dynamic_pointer_cast<QMBVQPLLoginViewController>(nav->rootVC()->weak_from_this().lock());
        ASSERT_TRUE(dialog);
        finishAnimations();
        loop->advance(0.1);
        // Typing starts only when the box shows the margin branch; until then the form is not
        // ready for this login.
        ASSERT_TRUE(waitFor([&] { return dialog->m_nsYybList->text() == "融资融券"; }));
        typeDemoLogin(*dialog);
        tapOKAndLogIn(*dialog);
        if (HasFatalFailure()) return;
        loop->advance(0.1);
        finishAnimations();
        ASSERT_EQ(QMBServerListDeal::IsTradeLogin(JY_LOGIN_MARGIN), 1);
        // The dialog has to be gone again, or it would still lie over the page the test opens
        // next.
        ASSERT_FALSE(root->presentedViewController());
    }
    // Shows one page at a time: the previous one leaves the window first. The result is null when
    // the page number does not build a `Screen`, so callers must assert on it. viewDidAppear is
    // called by hand, and only after the view is in the window.
    template <typename Screen>
    std::shared_ptr<Screen> open(std::uint32_t page) {
        if (screen) screen->removeFromSuperview();
        screen = QMBUIBaseJYClientList::GetBaseSearchView(page, CGRectMake(0, 0, 600, 335));
        auto typed = std::dynamic_pointer_cast<Screen>(screen);
        if (!typed) return nullptr;
        window->addSubview(screen);
        screen->viewDidAppear(true);
        return typed;
    }
    // Clears and fills the field with real clicks and keys, so the form's editing handlers run as
    // they would for a user. The code inquiry in the first test depends on that.
    void replace(platform::UITextField* field, const std::string& text) {
        QTest::mouseClick(platform::lineEditOf(field), Qt::LeftButton);
        QLineEdit* editor = platform::lineEditOf(field);
        while (!field->text().empty()) QTest::keyClick(editor, Qt::Key_Backspace);
        QTest::keyClicks(editor, QString::fromStdString(text));
    }
    // Taps the view inside the item, so the item must have a custom view. Both tests use index 0,
    // which submits the form.
    void toolbarItem(platform::UIToolbar* bar, std::size_t index) { tap(bar->items().at(index)->customView().get()); }
    std::vector<const testserver::TradeRequest*> requestsOf(int action) const {
        std::vector<const testserver::TradeRequest*> out;
        // The results point at the server's own entries and are not copies, so fetch them again
        // after more traffic instead of keeping them.
        for (const auto& request : server.tradeRequests())
            if (request.action == action) out.push_back(&request);
        return out;
    }
    // The first request of that action after the first `after` of them.
    bool waitForRequests(int action, std::size_t count) {
        // `count` covers the whole log and not just new arrivals: the inquiry that follows the
        // transfer is awaited with 2, as the first one is still counted. Each poll also moves the
        // virtual clock by 0.1 seconds, so requests sent from timers can go out.
        return waitFor([&] {
            loop->advance(0.1);
            return requestsOf(action).size() >= count;
        });
    }

    testsupport::ScopedShellHooks savedHooks;
    std::shared_ptr<platform::UIViewController> root;
    std::shared_ptr<QMBUIBaseNavController> rootNav;
    std::shared_ptr<QMBVQPLLoginViewController> dialog;
    std::shared_ptr<QMBUIBaseTradeView> screen;
};

}  // namespace

TEST_F(MarginCollateralLoopbackTest, ALoggedInMarginAccountMovesSharesIntoItsCreditAccount) {
    marginLogin();
    if (HasFatalFailure()) return;
    ASSERT_FALSE(g_nsRZRQAccount.empty()) << "the margin login names its account";
    auto hz = open<QMBUIStockRZRQHZView>(QMBUIStockRZRQHZView::kPageType);
    ASSERT_TRUE(hz);

    // No button is pressed here: entering the code is enough to make the screen send its inquiry.
    replace(hz->T_StockCode.get(), "600000");
    ASSERT_TRUE(waitForRequests(account::kMarginSellInquiry, 1));
    // A logged request only proves that the server was asked. The account list fills when the
    // answer has been taken in, and the checks below need that.
    ASSERT_TRUE(waitFor([&] { return !hz->m_ayXYAccount.empty(); }));
    const testserver::TradeRequest& inquiry = *requestsOf(account::kMarginSellInquiry).front();
    EXPECT_EQ(inquiry.field("CREDITTYPE"), "8");
    EXPECT_EQ(inquiry.field("Direction"), "0S");
    EXPECT_EQ(hz->T_CreditAccount->text(), account::kMarginShanghaiHolder) << "the code's exchange first";
    // atoll gives 0 for an empty label, so the check for at least 100 also shows that the quantity
    // came in, and that there is enough for the transfer below.
    const long long before = std::atoll(hz->L_lblCanUseMoney->text().c_str());
    EXPECT_GE(before, 100);
    EXPECT_FALSE(hz->L_lblStockName->text().empty());

    // Typed with a decimal part on purpose: the request must carry "100", which tells the parsed
    // number from the raw text.
    replace(hz->T_UsedAmount.get(), "100.0");
    testsupport::saveScreenshot(platform::grabView(hz.get()), "margin_collateral_4610.png");
    {
        // Every text in the middle of its box, the values come in too.
        hz->T_UsedAmount->resignFirstResponder();  // no caret blinks in the picture
        loop->runPending();
        const std::vector<testsupport::BoxedText> texts =
            testsupport::boxedTexts(platform::grabView(window.get()), hz.get());
        std::vector<std::string> names;
        for (const testsupport::BoxedText& t : texts) {
            names.push_back(t.name);
            // A text may sit up to 3 off centre: 9 above and 6 below passes, 10 above and 6 below
            // fails.
            EXPECT_GE(t.below, 4) << t.name << ": " << testsupport::rectText(t.ink) << " in " << testsupport::rectText(t.inner);
            EXPECT_LE(std::abs(t.above - t.below), 3) << t.name << ": " << t.above << " above, " << t.below << " below";
        }
        // Comparing the whole list in order catches a box that stayed empty, which the loop above
        // would pass over in silence.
        EXPECT_EQ(names, (std::vector<std::string>{"划入信用账户", account::kMarginShanghaiHolder, "600000",
                                                   hz->L_lblStockName->text(), hz->L_lblCanUseMoney->text(), "100.0"}));
    }
    toolbarItem(hz->m_pToolBar.get(), 0);
    ASSERT_TRUE(waitForRequests(account::kCollateralTransfer, 1));
    const testserver::TradeRequest& sent = *requestsOf(account::kCollateralTransfer).front();
    EXPECT_EQ(sent.field("Volume"), "100") << "the checked number, not the text";
    EXPECT_EQ(sent.field("Direction"), "1");
    EXPECT_EQ(sent.field("WTACCOUNT"), account::kMarginShanghaiHolder);
    EXPECT_EQ(sent.field("Account"), g_nsRZRQAccount);
    EXPECT_EQ(sent.field("PFUNDACCOUNT"), g_nsRZRQAccount);
    // The transfer is in the server's log before its answer reaches the client, so the alert needs
    // a wait of its own.
    ASSERT_TRUE(waitFor([&] {
        loop->advance(0.1);
        return !alerts().empty();
    }));
    // rfind from position 0 tests for a prefix; the alert may go on after the expected message.
    EXPECT_EQ(alerts().front().rfind(account::kCollateralMovedMessage, 0), 0u) << alerts().front();
    // The inquiry after the answer: the ordinary holding left to move is 100 less.
    ASSERT_TRUE(waitForRequests(account::kMarginSellInquiry, 2));
    // The second inquiry has only been received at this point, and the label still has to change.
    // With 500 before, the wait ends at 400.
    ASSERT_TRUE(waitFor([&] {
        loop->advance(0.1);
        return std::atoll(hz->L_lblCanUseMoney->text().c_str()) == before - 100;
    }));
}

TEST_F(MarginCollateralLoopbackTest, TheMarginPasswordChangesOverTheMarginLogin) {
    marginLogin();
    if (HasFatalFailure()) return;
    auto pw = open<QMBUIStockTradeRZRQChangePWView>(QMBUIStockTradeRZRQChangePWView::kRZRQPageType);
    ASSERT_TRUE(pw);
    replace(pw->tfOldPW.get(), account::kPassword);
    // The new password goes into both boxes alike, and differs from the old one.
    replace(pw->tfNewPW.get(), "246800");
    replace(pw->tfAgain.get(), "246800");
    testsupport::saveScreenshot(platform::grabView(pw.get()), "margin_password_4635.png");
    toolbarItem(pw->m_pToolBar.get(), 0);
    ASSERT_TRUE(waitForRequests(account::kMarginPasswordChange, 1));
    const testserver::TradeRequest& sent = *requestsOf(account::kMarginPasswordChange).front();
    EXPECT_EQ(sent.field("PASSWORDTYPE"), "2");
    EXPECT_EQ(sent.field("NewPassword"), "246800");
    // Stock and margin logins have separate tokens; this one ties the change to the margin
    // session.
    EXPECT_EQ(sent.field("Token"), account::kMarginToken);
    // The form clears itself some time after the request is logged, so the test polls for the
    // first box before it looks at the second.
    ASSERT_TRUE(waitFor([&] {
        loop->advance(0.1);
        return pw->tfOldPW->text().empty();
    }));
    EXPECT_EQ(pw->tfNewPW->text(), "");
    EXPECT_EQ(QMBServerListDeal::IsTradeLogin(JY_LOGIN_MARGIN), 1) << "a margin password change ends no session";
}
