// The stock password change against the loopback test server, after a real
// trade login through its dialog: a changed trade password shows the
// server's one message, ends the login and opens the login dialog; the page
// under it sends nothing more until the user has logged in again.
#include "../login/LoginScreenTestSupport.h"
#include "comm/QMBExchangeDealRequest.h"
#include "core/QMBCSystermConfig.h"
#include "core/QMBServerListDeal.h"
#include "login/QMBVQPLLoginViewController.h"
#include "login/QMBVQPLManageAccount.h"
#include "shell/CMyTimerView.h"
#include "shell/PageIds.h"
#include "shell/QMBUIBaseMessage.h"
#include "shell/QMBUIBaseNavController.h"
#include "shell/ShellGlobals.h"
#include "shell/ShellHooks.h"
#include "support/ScopedShellHooks.h"
#include "testserver/MoneyScript.h"
#include "trade/QMBUIBaseJYClientList.h"
#include "trade/QMBUIStockTradeChangePWView.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

namespace pwDemo = testserver::account;

constexpr std::int32_t kPWSystemLogin = 0x10000;
constexpr char kPWNew[] = "246800";

class ChangePWLoopbackTest : public logintest::LoginScreenTest {
protected:
    void SetUp() override {
        LoginScreenTest::SetUp();
        if (HasFatalFailure()) return;
        QMBExchangeDealRequest::ResetWriterState(0);
        g_nPageType = 0;
        if (!g_pSystermConfig) g_pSystermConfig = std::make_unique<QMBCSystermConfig>();
        g_pSystermConfig->m_nWTPWModifyList = 1;
        // The login dialog alone: the rest of the login hooks would leave
        // their trade screens registered for the later tests of this program.
        GetShellHooks().makePage[pagename::kTradeLogin] = [] { return std::make_shared<QMBVQPLLoginViewController>(); };
        root = std::make_shared<platform::UIViewController>();
        rootNav = std::make_shared<QMBUIBaseNavController>(root);
        window->setRootViewController(rootNav);
        g_navigationController = rootNav.get();
        g_pCurrentShowVC = root.get();
        QMBServerListDeal::SetTradeLogState(1, kPWSystemLogin);
        QMBYYBList list;
        list.push_back(MakeYYBListRow({}, {}, {}));
        list.push_back(MakeYYBListRow("0101", "上海营业部", "0101"));
        ASSERT_EQ(QMBVQPLManageAccount::SaveAndLoadAllYYBListInfo(&list, true), 1);
    }
    void TearDown() override {
        for (auto& alert : platform::UIAlertView::visibleAlerts()) alert->dismissWithClickedButtonIndex(0, false);
        if (screen) {
            screen->viewDidDisappear(false);
            screen->removeFromSuperview();
            screen.reset();
        }
        window->setRootViewController(nullptr);
        rootNav.reset();
        root.reset();
        g_nPageType = 0;
        g_nsJyCurAccountPW.clear();
        savedHooks.restore();
        LoginScreenTest::TearDown();
    }

    // The login dialog the dispatcher has presented over the root page, if any.
    std::shared_ptr<QMBVQPLLoginViewController> shownDialog() const {
        auto* nav = dynamic_cast<QMBUIBaseNavController*>(root->presentedViewController());
        if (!nav || !nav->rootVC()) return nullptr;
        return std::dynamic_pointer_cast<QMBVQPLLoginViewController>(nav->rootVC()->weak_from_this().lock());
    }
    void stockLogin(const std::string& password) {
        QMBUIBaseMessage::OnMsg(MSG_TRADE_LOGIN, 0, 0);
        auto dialog = shownDialog();
        ASSERT_TRUE(dialog);
        finishAnimations();
        type(dialog->m_nsAccount.get(), pwDemo::kAccount);
        type(dialog->m_nsPassed.get(), password);
        type(dialog->m_nsChkPwd.get(), dialog->m_lbChkPwd->text());
        tap(dialog->m_OK.get());
        // The login, then its further-accounts query, each sent on a turn of the clock.
        ASSERT_TRUE(waitFor([&] {
            loop->advance(0.05);
            return QMBServerListDeal::IsTradeLogin(JY_LOGIN_STOCK) && !dialog->exchange().IsWaitingForMoreAccounts();
        })) << testing::PrintToString(actionsReceived());
        loop->advance(0.1);
        finishAnimations();
        ASSERT_FALSE(root->presentedViewController());
    }
    void closeDialog() {
        auto dialog = shownDialog();
        ASSERT_TRUE(dialog);
        const auto item = dialog->navigationItem()->rightBarButtonItem();
        ASSERT_TRUE(item);
        tap(item->customView().get());
        finishAnimations();
        ASSERT_FALSE(root->presentedViewController());
    }
    void openScreen() {
        screen = std::dynamic_pointer_cast<QMBUIStockTradeChangePWView>(QMBUIBaseJYClientList::GetBaseSearchView(
            QMBUIStockTradeChangePWView::kPageType, CGRectMake(140, 60, 600, 500)));
        ASSERT_TRUE(screen);
        window->addSubview(screen);
        screen->viewDidAppear(true);
    }
    // Clicks into the field, empties it and types the keys (a field under
    // the login dialog may take none).
    void retype(QMBUINumTextField* field, const std::string& keys) {
        QTest::mouseClick(platform::lineEditOf(field), Qt::LeftButton);
        QLineEdit* editor = platform::lineEditOf(field);
        for (int i = 0; i < 64 && !field->text().empty(); ++i) QTest::keyClick(editor, Qt::Key_Backspace);
        QTest::keyClicks(editor, QString::fromStdString(keys));
    }
    void fill(const std::string& oldPW, const std::string& newPW) {
        retype(screen->tfOldPW.get(), oldPW);
        retype(screen->tfNewPW.get(), newPW);
        retype(screen->tfAgain.get(), newPW);
    }
    std::size_t countOf(int action) const {
        std::size_t n = 0;
        for (const auto& r : server.tradeRequests()) n += r.action == action ? 1 : 0;
        return n;
    }

    testsupport::ScopedShellHooks savedHooks;
    std::shared_ptr<platform::UIViewController> root;
    std::shared_ptr<QMBUIBaseNavController> rootNav;
    std::shared_ptr<QMBUIStockTradeChangePWView> screen;
};

// One message, the server's, then the login; nothing more goes out from the
// page: neither a second change queued before the reply came nor a "确定"
// pressed afterwards, which goes through the gate and asks for the login.
TEST_F(ChangePWLoopbackTest, AChangedTradePasswordShowsOneMessageThenTheLoginAndSendsNothingMore) {
    struct SecondRow {
        const char* name;
        bool beforeTheReply;  // else after it, with the login dialog up
    };
    const SecondRow rows[] = {{"a second 确定 before the reply", true}, {"a second 确定 after the reply", false}};
    std::string password = pwDemo::kPassword;
    for (const SecondRow& r : rows) {
        SCOPED_TRACE(r.name);
        const std::string fresh = password == kPWNew ? pwDemo::kPassword : kPWNew;
        stockLogin(password);
        if (HasFatalFailure()) return;
        openScreen();
        fill(password, fresh);
        comm.alerts.clear();
        const std::size_t before = countOf(112);
        tap(screen->btnOk.get());
        loop->advance(0.1);
        if (r.beforeTheReply) {
            tap(screen->viewWithTag(CMyTimerView::kCancelButtonTag));
            tap(screen->btnOk.get());
        }
        ASSERT_TRUE(waitFor([&] { return !alerts().empty(); }));
        finishAnimations();
        EXPECT_EQ(alerts(), std::vector<std::string>{pwDemo::kPasswordChangedMessage});
        EXPECT_EQ(countOf(112), before + 1);
        EXPECT_EQ(QMBServerListDeal::IsTradeLogin(JY_LOGIN_STOCK), 0);
        EXPECT_TRUE(shownDialog()) << "the login opens";
        EXPECT_EQ(screen->tfOldPW->text(), "");
        password = fresh;

        comm.alerts.clear();
        if (!r.beforeTheReply) {
            // Under the dialog, then with the dialog closed.
            fill(password, "112233");
            tap(screen->btnOk.get());
            closeDialog();
            if (HasFatalFailure()) return;
            fill(password, "112233");
            tap(screen->btnOk.get());
            EXPECT_TRUE(shownDialog()) << "the gate opens the login again";
        }
        for (int i = 0; i < 3; ++i) {
            loop->advance(0.2);
            ASSERT_TRUE(testsupport::settle());
        }
        EXPECT_EQ(countOf(112), before + 1) << testing::PrintToString(actionsReceived());
        EXPECT_TRUE(alerts().empty()) << testing::PrintToString(alerts());
        if (shownDialog()) closeDialog();
        screen->viewDidDisappear(false);
        screen->removeFromSuperview();
        screen.reset();
    }
}

}  // namespace
