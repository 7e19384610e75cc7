#pragma once
// A device for the login screens: fresh Documents, the trade connection
// pointed at the in-process test server, a visible 1024 x 768 window, the
// recording alert presenter and a virtual clock; helpers that tap, type and
// wait as a user would.
#include "comm/JYServiceLoginData.h"
#include "comm/ManagerTestSupport.h"
#include "comm/QMBCCommDataManager.h"
#include "core/FreshDocuments.h"
#include "core/QMBCDisStyleObj.h"
#include "core/QMBServerListDeal.h"
#include "login/QMBVQPLLoginPage.h"
#include "platform/ui/QtViews.h"
#include "platform/ui/TextEditing.h"
#include "platform/ui/UIAlertView.h"
#include "platform/ui/UIAnimationService.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UITextField.h"
#include "platform/ui/UIWindow.h"
#include "support/TestSupport.h"
#include "testserver/AccountScript.h"
#include "testserver/TestServer.h"

#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace logintest {

class LoginScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::UIAnimationService::shared().reset();
        g_pDefStyle = std::make_unique<QMBCDisStyleObj>();
        g_pDefStyle->InitStyle();
        QMBServerListDeal::InitAllState(0);
        testserver::installAccountScript(server);
        ASSERT_TRUE(server.listen(testserver::Channel::Trade, 0));
        JYServiceLoginData& r = *g_pJYLoginData;
        JYServiceLoginData::CopyField(r.m_version, "1.02.038");
        r.m_nMobileType = 3;
        QMBCCommDataManager::InitAllComm();
        QMBCCommDataManager::SetJYAddress("127.0.0.1", server.port(testserver::Channel::Trade), true);
        window = platform::New<platform::UIWindow>(CGRectMake(0, 0, 1024, 768));
        window->makeKeyAndVisible();
    }
    void TearDown() override {
        window.reset();
        platform::UIAnimationService::shared().reset();
        platform::UIApplication::sharedApplication().resetForTesting();
        loop->runPending();
    }

    // One finger, down and up on the view's centre.
    void tap(const platform::UIView* view) {
        ASSERT_TRUE(view);
        const CGRect f = view->convertRectToView(view->bounds(), nullptr);
        tapAt(CGPointMake(f.origin.x + f.size.width / 2, f.origin.y + f.size.height / 2));
    }
    // A click into a text field (it takes the keyboard).
    void clickInto(platform::UITextField* field) { QTest::mouseClick(platform::lineEditOf(field), Qt::LeftButton); }
    void tapAt(CGPoint p) {
        window->sendTouch(1, platform::UITouchPhaseBegan, p, 1);
        window->sendTouch(1, platform::UITouchPhaseEnded, p, 1);
    }
    // Clicks into the field, which takes the keyboard, and types the text.
    void type(platform::UITextField* field, const std::string& text) {
        ASSERT_TRUE(field);
        QTest::mouseClick(platform::lineEditOf(field), Qt::LeftButton);
        ASSERT_TRUE(field->isEditing());
        QTest::keyClicks(platform::lineEditOf(field), QString::fromStdString(text));
    }
    void finishAnimations() { platform::UIAnimationService::shared().finishAll(); }
    // Waits (real time, the clock stands) until the condition holds.
    bool waitFor(const std::function<bool()>& cond) { return testsupport::processEventsUntil(cond); }
    // Types the demo account, its password and the check code shown.
    void typeDemoLogin(QMBVQPLLoginPage& page) {
        type(page.m_nsAccount.get(), testserver::account::kAccount);
        type(page.m_nsPassed.get(), testserver::account::kPassword);
        type(page.m_nsChkPwd.get(), page.m_lbChkPwd->text());
    }
    // Taps OK and lets the login and its further-accounts query run to
    // their replies.
    void tapOKAndLogIn(QMBVQPLLoginPage& page) {
        tap(page.m_OK.get());
        loop->advance(0.1);
        ASSERT_TRUE(waitFor([&] { return page.exchange().IsWaitingForMoreAccounts(); }));
        loop->advance(0.2);
        ASSERT_TRUE(waitFor([&] { return !page.exchange().IsWaitingForMoreAccounts(); }));
    }
    // The trade actions the server received, in order.
    std::vector<int> actionsReceived() const {
        std::vector<int> out;
        for (const auto& request : server.tradeRequests()) out.push_back(request.action);
        return out;
    }
    std::vector<std::string> alerts() const { return comm.alertMessages(); }
    // Saves the window as it is now under the temporary folder, for a look.
    void saveShot(const std::string& name) { save(platform::grabView(window.get()), name); }
    // The whole screen, presentations included.
    void saveScreen(const std::string& name) { save(platform::grabScreen(), name); }
    void save(const QImage& shot, const std::string& name) {
        const auto dir = std::filesystem::temp_directory_path() / "qmb-login-shots";
        std::filesystem::create_directories(dir);
        shot.save(QString::fromStdString((dir / name).string()));
    }

    testsupport::ScopedVirtualRunLoop loop;
    FreshDocuments docs{FreshDocuments::Bundle::Shipped};
    testserver::TestServer server{mgrtest::kKey};
    mgrtest::ScopedComm comm;
    std::shared_ptr<platform::UIWindow> window;
};

// By how many pixels the field's placeholder is wider than the room its
// editor gives text (0 or less: it is shown whole, not cut with "…").
inline int placeholderOverflow(const platform::UITextField& field) {
    QWidget* widget = platform::widgetOf(&field);
    auto* editor = widget ? widget->findChild<QLineEdit*>() : nullptr;
    if (!editor) return 1 << 20;
    constexpr int kEditorMargins = 2 * 2;  // QLineEdit's own inset on either side
    const QMargins margins = editor->textMargins();
    const int room = editor->contentsRect().width() - margins.left() - margins.right() - kEditorMargins;
    return editor->fontMetrics().horizontalAdvance(editor->placeholderText()) - room;
}

}  // namespace logintest
