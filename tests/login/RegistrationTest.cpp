// The launch screen's service-account registration, driven with taps and
// keys against the in-process test server.
#include "LoginScreenTestSupport.h"
#include "login/QMBUIVQPLViewController.h"
#include "shell/QMBUIBaseNavController.h"

#include <gtest/gtest.h>

namespace account = testserver::account;

namespace {

// Puts the launch page in a navigation controller in the test window and waits until it is at
// rest. Starting the page already costs one trade request, so the request counts in the tests
// begin at 1, not 0.
class RegistrationTest : public logintest::LoginScreenTest {
protected:
    void SetUp() override {
        LoginScreenTest::SetUp();
        // An ASSERT that fails in the base SetUp only returns from that function, so this one has
        // to stop by itself before it builds a page without a working server.
        if (HasFatalFailure()) return;
        page = std::make_shared<QMBUIVQPLViewController>();
        nav = std::make_shared<QMBUIBaseNavController>(page);
        nav->setNavigationBarHidden(true);
        window->setRootViewController(nav);
        loop->advance(0.1);
        // The branch list comes from the server in real time, while the virtual clock stands
        // still. The tests begin only when its four rows have arrived.
        ASSERT_TRUE(waitFor([&] { return g_YYBListArray.size() == 4; }));
        loop->advance(2.6);
        finishAnimations();
    }
    void TearDown() override {
        // The alerts and the controllers go first, while the window still exists; the base class
        // then drops the window, resets the application and runs what is left in the loop.
        dismissAlerts();
        nav.reset();
        page.reset();
        LoginScreenTest::TearDown();
    }
    void dismissAlerts() {
        for (auto& alert : platform::UIAlertView::visibleAlerts()) alert->dismissWithClickedButtonIndex(0, false);
    }
    // Gives null when the step has no view with this tag or the view is no button; tap then
    // reports the failure.
    platform::UIButton* button(platform::UIView* step, int tag) {
        return dynamic_cast<platform::UIButton*>(step->viewWithTag(tag));
    }
    // Sends what the button sends and lets the reply be handled.
    void send(platform::UIView* step, int tag, std::size_t requestsAfter) {
        // requestsAfter is the total since the server started, including the launch request, so
        // the first send of a test expects 2. The clock has to be advanced first, since virtual
        // time moves only on demand.
        tap(button(step, tag));
        loop->advance(0.1);
        ASSERT_TRUE(testsupport::settle());
        ASSERT_GE(server.tradeRequests().size(), requestsAfter);
        // Opening the panel disables OK, and handling a reply enables it again although the panel
        // stays open.
        ASSERT_TRUE(page->m_OK->isEnabled());
    }
    // Sets the texts directly, which replaces what an earlier attempt left in the fields; typing
    // would need them to be empty first.
    void fillStep2(const char* name, const char* password, const char* again, const char* code) {
        page->regServerAccountTextField->setText(name);
        page->regServerSecretTextField->setText(password);
        page->regServerSecretAgainTextField->setText(again);
        page->regCheckNumTextField->setText(code);
    }

    std::shared_ptr<QMBUIVQPLViewController> page;
    std::shared_ptr<QMBUIBaseNavController> nav;
};

}  // namespace

// Walks through the whole registration. The first two steps wait for their reply before the next
// panel is shown, while the third closes the panel at once and reports the result later in an
// alert.
TEST_F(RegistrationTest, ThreeStepsRegisterAServiceAccountAndTheLastClosesThePanelBeforeItsAnswer) {
    tap(page->m_RegisterButton.get());
    ASSERT_TRUE(page->isShowRegView);
    EXPECT_FALSE(page->manageRegView->isHidden());
    EXPECT_FALSE(page->registerView->isHidden());
    EXPECT_FALSE(page->m_OK->isEnabled()) << "the form is locked under the panel";
    // Labels open no picker while the panel is open.
    page->LockInterface(true);
    // The form has just been enabled by hand, so if no picker opens, the open panel is the reason
    // and not the lock.
    tap(page->m_nsYybList.get());
    EXPECT_FALSE(page->shownPicker());
    saveShot("registration.png");

    type(page->telInputTextField.get(), "13800138000");
    // The second request in total: one from the launch and this one with the phone number.
    send(page->registerView.get(), QMBUIVQPLViewController::kRegSendPhone, 2);
    EXPECT_TRUE(page->registerView->isHidden());
    EXPECT_FALSE(page->registerView2->isHidden());
    // The number typed in step 1 is carried over into step 2, as the account name later is from
    // step 2 to step 3.
    EXPECT_EQ(page->regUserTelTextField->text(), "13800138000");
    EXPECT_EQ(alerts(), std::vector<std::string>{"手机号:13800138000已发送,请短信接收验证码!"});
    EXPECT_EQ(server.tradeRequests().back().field("MobileCode"), "13800138000");
    EXPECT_EQ(server.tradeRequests().back().field("YybCode"), "22656");
    dismissAlerts();

    type(page->regServerAccountTextField.get(), "newuser1");
    type(page->regServerSecretTextField.get(), "123456");
    type(page->regServerSecretAgainTextField.get(), "123456");
    type(page->regCheckNumTextField.get(), account::kRegisterSmsCode);
    send(page->registerView2.get(), QMBUIVQPLViewController::kRegNext, 3);
    EXPECT_TRUE(page->registerView2->isHidden());
    EXPECT_FALSE(page->registerView3->isHidden());
    EXPECT_EQ(page->regServerAccountTextField2->text(), "newuser1");

    // A name in Chinese comes through the input method, not as key codes.
    clickInto(page->regUserNameTextField.get());
    page->regUserNameTextField->insertText("李华");
    tap(button(page->registerView3.get(), QMBUIVQPLViewController::kRegFinish));
    // The clock has not moved since the tap, so the panel was closed by the tap itself and not by
    // a reply.
    EXPECT_FALSE(page->isShowRegView) << "closed before the answer";
    EXPECT_TRUE(page->manageRegView->isHidden());
    EXPECT_FALSE(page->regUserNameTextField->isEditing());
    loop->advance(0.1);
    // The messages recorded in the earlier steps are not cleared in this test, so only the newest
    // one is compared.
    ASSERT_TRUE(waitFor([&] { return alerts().back() == "恭喜! 你的信息已注册成功!"; }));
    EXPECT_TRUE(page->m_OK->isEnabled());
    const auto& last = server.tradeRequests().back();
    EXPECT_EQ(last.action, 25007);
    EXPECT_EQ(last.field("ACCOUNT"), "newuser1");
    EXPECT_EQ(last.field("EMAIL"), "") << "sent with the empty fields";

    // Reopening starts at step 1 with empty fields.
    tap(page->m_RegisterButton.get());
    // The panel was closed from step 3, so reopening has to reset both the visible step and the
    // texts.
    EXPECT_FALSE(page->registerView->isHidden());
    EXPECT_TRUE(page->registerView3->isHidden());
    EXPECT_EQ(page->telInputTextField->text(), "");
    EXPECT_EQ(page->regUserNameTextField->text(), "");
}

// Each input breaks a rule of its step and must produce that rule's message alone. "1380013800a"
// has the right length and "12345a" is entered twice, so only the digit rule can stop them. In the
// empty password case the repeated one is filled in, which shows that the check for empty comes
// before the comparison.
TEST_F(RegistrationTest, InputChecksOfTheStepsShowTheirMessageAndSendNothing) {
    struct Case {
        const char* name;
        int step;
        const char* phone;
        const char* account;
        const char* password;
        const char* again;
        const char* code;
        const char* message;
    };
    const Case cases[] = {
        {"empty phone", 1, "", "", "", "", "", "手机号码不能为空,请重新输入!"},
        {"ten digits", 1, "1380013800", "", "", "", "", "手机号码只能为11位,请重新输入!"},
        {"a letter", 1, "1380013800a", "", "", "", "", "手机号码只能为数字,请重新输入!"},
        {"no account name", 2, "", "", "123456", "123456", "1", "服务账户名不能为空,请重新输入!"},
        {"empty password", 2, "", "u1", "", "123456", "1", "服务密码不能为空,请重新输入!"},
        {"letter in password", 2, "", "u1", "12345a", "12345a", "1", "服务密码只能为数字,请重新输入!"},
        {"seven digits", 2, "", "u1", "1234567", "1234567", "1", "服务密码只能为6位,请重新输入!"},
        {"passwords differ", 2, "", "u1", "123456", "654321", "1", "两次输入密码不同,请重新输入!"},
        {"no check code", 2, "", "u1", "123456", "123456", "", "验证码不能为空,请重新输入!"},
        {"no customer name", 3, "", "", "", "", "", "客户姓名不能为空,请重新输入!"},
    };
    tap(page->m_RegisterButton.get());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Forgets the message of the case before, so the list compared below holds exactly one
        // entry.
        comm.alerts.clear();
        platform::UIView* step = nullptr;
        int tag = 0;
        if (c.step == 1) {
            page->telInputTextField->setText(c.phone);
            step = page->registerView.get();
            tag = QMBUIVQPLViewController::kRegSendPhone;
        } else if (c.step == 2) {
            fillStep2(c.account, c.password, c.again, c.code);
            step = page->registerView2.get();
            tag = QMBUIVQPLViewController::kRegNext;
        } else {
            page->regUserNameTextField->setText("");
            step = page->registerView3.get();
            tag = QMBUIVQPLViewController::kRegFinish;
        }
        // Shows exactly the step under test. Steps 2 and 3 are normally reached through a server
        // reply, but this test must not send anything.
        page->registerView->setHidden(step != page->registerView.get());
        page->registerView2->setHidden(step != page->registerView2.get());
        page->registerView3->setHidden(step != page->registerView3.get());
        // Uses tap and not send, because send expects a new request to reach the server.
        tap(button(step, tag));
        EXPECT_EQ(alerts(), std::vector<std::string>{c.message});
        EXPECT_TRUE(page->isShowRegView);
        dismissAlerts();
    }
    // Gives a request that was started by mistake time to go out. The one action expected, 201, is
    // the request made at launch.
    loop->advance(0.2);
    EXPECT_EQ(actionsReceived(), std::vector<int>{201});
}

// A refusal leaves step 2 open, so the user can correct the fields and send again from there. The
// refused request still counts: the two attempts are the third and fourth request in total.
TEST_F(RegistrationTest, ServerErrorsKeepThePanelAtTheStepThatWasSent) {
    tap(page->m_RegisterButton.get());
    page->telInputTextField->setText("13800138000");
    send(page->registerView.get(), QMBUIVQPLViewController::kRegSendPhone, 2);
    dismissAlerts();
    // Removes the message about the sent phone number, so that only the server's refusal is
    // compared.
    comm.alerts.clear();
    fillStep2(account::kTakenServiceAccount, "123456", "123456", account::kRegisterSmsCode);
    send(page->registerView2.get(), QMBUIVQPLViewController::kRegNext, 3);
    EXPECT_EQ(alerts(), std::vector<std::string>{account::kTakenServiceAccountMessage});
    EXPECT_FALSE(page->registerView2->isHidden());
    EXPECT_TRUE(page->isShowRegView);
    dismissAlerts();
    comm.alerts.clear();
    // Now the account name is new and the check code is wrong, so the second refusal has a
    // different cause from the first.
    fillStep2("newuser2", "123456", "123456", "000000");
    send(page->registerView2.get(), QMBUIVQPLViewController::kRegNext, 4);
    EXPECT_EQ(alerts(), std::vector<std::string>{account::kWrongSmsCodeMessage});
    EXPECT_FALSE(page->registerView2->isHidden());
}

// With the panel gone, a refusal in the last step cannot bring the user back to the fields. Both
// outcomes must leave the panel closed and OK enabled, and differ only in the alert.
TEST_F(RegistrationTest, TheLastStepsAnswerOnlyTellsHowItWentThePanelIsAlreadyClosed) {
    struct Case {
        const char* name;
        bool fails;
        const char* message;
    };
    const Case cases[] = {
        {"registered", false, "恭喜! 你的信息已注册成功!"},
        {"refused", true, "用户注册失败, 请重新注册!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Replaces the scripted answer for this action. The handler refers to the current case by
        // reference, so each pass installs its own and it must not be called after the table is
        // gone.
        server.setTradeHandler(account::kRegisterUserInfo, [&](const testserver::TradeRequest& request) {
            testserver::ReplyText reply = testserver::replyTo(request);
            if (c.fails)
                reply.field("ErrorNo", "-1").field("ErrorMessage", account::gbk("资料不全"));
            else
                reply.field("ErrorNo", "0");
            return std::vector<testserver::TradeReply>{{reply.text(), testserver::ReplyWrapping::CompressedEnciphered}};
        });
        comm.alerts.clear();
        tap(page->m_RegisterButton.get());
        // Goes straight to step 3 without sending the first two, so the account name that step 2
        // would have carried over is filled in by hand.
        page->registerView->setHidden(true);
        page->registerView3->setHidden(false);
        page->regServerAccountTextField2->setText("newuser3");
        type(page->regUserNameTextField.get(), "Li");
        // The server keeps the requests of all passes, so the count is taken just before the tap
        // to recognise the new one.
        const std::size_t before = server.tradeRequests().size();
        tap(button(page->registerView3.get(), QMBUIVQPLViewController::kRegFinish));
        EXPECT_FALSE(page->isShowRegView);
        EXPECT_TRUE(page->manageRegView->isHidden());
        loop->advance(0.1);
        // Waits for both, since the server has the request before the page has handled the reply
        // and shown the alert.
        ASSERT_TRUE(waitFor([&] { return server.tradeRequests().size() > before && !alerts().empty(); }));
        EXPECT_EQ(server.tradeRequests().back().action, 25007);
        // When refused, the alert has the page's own wording; the server's text 资料不全 is not shown.
        EXPECT_EQ(alerts(), std::vector<std::string>{c.message}) << "the message alone";
        EXPECT_FALSE(page->isShowRegView);
        EXPECT_TRUE(page->m_OK->isEnabled());
        dismissAlerts();
    }
}

// Tests moving through the panel without sending. Help opens and closes with the same button, and
// the back buttons lead from step 3 to 2 and from 2 to 1.
TEST_F(RegistrationTest, HelpTogglesAndTheBackButtonsStepBack) {
    tap(page->m_RegisterButton.get());
    platform::UIButton* help = button(page->registerView.get(), QMBUIVQPLViewController::kRegHelp);
    tap(help);
    EXPECT_FALSE(page->helpView->isHidden());
    tap(help);
    EXPECT_TRUE(page->helpView->isHidden());
    // Shows step 3 directly, so the way back can be tested without any reply from the server.
    page->registerView->setHidden(true);
    page->registerView3->setHidden(false);
    tap(button(page->registerView3.get(), QMBUIVQPLViewController::kRegBack3));
    EXPECT_FALSE(page->registerView2->isHidden());
    EXPECT_TRUE(page->registerView3->isHidden());
    tap(button(page->registerView2.get(), QMBUIVQPLViewController::kRegBack2));
    EXPECT_FALSE(page->registerView->isHidden());
    // Closing by hand has to undo the lock too: no reply is coming that would enable OK again.
    tap(button(page->registerView.get(), QMBUIVQPLViewController::kRegClose));
    EXPECT_FALSE(page->isShowRegView);
    EXPECT_TRUE(page->manageRegView->isHidden());
    EXPECT_TRUE(page->m_OK->isEnabled());
}
