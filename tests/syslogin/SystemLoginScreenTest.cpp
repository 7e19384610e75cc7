// The system login as a presented sheet, touched for real: the automatic
// login's progress bar and its 45 s time-out on the virtual clock, the
// layout on rotation, the phone-activation panel against the loopback test
// server, the firm's web site (scripts off, other hosts refused) from a
// loopback web server, and the pictures of both orientations and the panel.
#include "../ui/UITestSupport.h"
#include "comm/CommGlobals.h"
#include "comm/JYServiceLoginData.h"
#include "comm/ManagerTestSupport.h"
#include "comm/QMBCCommDataManager.h"
#include "config/ConfigHome.h"
#include "core/QMBServerListDeal.h"
#include "login/QMBSystermLoginViewControl.h"
#include "login/QMBTradeRegistViewControl.h"
#include "login/QMBUISystermLoginExView.h"
#include "platform/Paths.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/UIBarButtonItem.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UINavigationBar.h"
#include "platform/ui/UIProgressView.h"
#include "platform/ui/UIToolbar.h"
#include "shell/QMBUIBaseMessage.h"
#include "shell/QMBUIBaseNavController.h"
#include "shell/QMBUIBaseTitleVC.h"
#include "shell/ShellGlobals.h"
#include "support/LoopbackHttpServer.h"
#include "testserver/AccountScript.h"
#include "testserver/ServiceScript.h"
#include "testserver/TestServer.h"

#include <QImage>
#include <QTest>
#include <QWidget>

#include <cmath>
#include <filesystem>
#include <cstdlib>

using platform::CGAffineTransformIsIdentity;
using platform::CGAffineTransformMakeScale;
using platform::NSError;
using platform::NSRange;
using platform::NSURLRequest;
using platform::New;
using platform::UIButton;
using platform::UIControlStateNormal;
using platform::UIInterfaceOrientation;
using platform::UIInterfaceOrientationLandscapeLeft;
using platform::UIInterfaceOrientationLandscapeRight;
using platform::UIInterfaceOrientationPortrait;
using platform::UIInterfaceOrientationPortraitUpsideDown;
using platform::UILabel;
using platform::UIToolbar;
using platform::UIView;
using platform::UIViewController;
using platform::UIWebView;
using platform::UIWebViewDelegate;
using platform::UIWebViewNavigationType;
using platform::grabScreen;
using testserver::Channel;
using testsupport::processEventsUntil;

namespace service = testserver::service;

namespace {

using SystemLoginScreenTexts = std::vector<std::string>;
constexpr double kWebSeconds = testsupport::kGuardSeconds;

// Hands the web view's questions on to the page and keeps each address with
// the page's answer.
using Ask = std::pair<std::string, bool>;
// Neither the page nor the web view is owned here. The recorder must not outlive the page, and the
// web view's delegate must be set back before the recorder goes. The three load callbacks are
// passed on unchanged because the page would otherwise miss the start and end of a load.
struct AskRecorder : UIWebViewDelegate {
    explicit AskRecorder(UIWebViewDelegate* inner) : page(inner) {}
    bool shouldStartLoadWithRequest(UIWebView* view, const NSURLRequest& request,
                                    UIWebViewNavigationType type) override {
        const bool yes = page->shouldStartLoadWithRequest(view, request, type);
        asked.emplace_back(request.URL, yes);
        return yes;
    }
    void webViewDidStartLoad(UIWebView* view) override { page->webViewDidStartLoad(view); }
    void webViewDidFinishLoad(UIWebView* view) override { page->webViewDidFinishLoad(view); }
    void didFailLoadWithError(UIWebView* view, const NSError& error) override { page->didFailLoadWithError(view, error); }
    UIWebViewDelegate* page;
    std::vector<Ask> asked;
};

// Takes the array by reference so that it matches a fixed-size field and not a bare char pointer;
// the result is a copy that stays valid when the login data changes.
template <std::size_t N>
std::string field(const char (&f)[N]) {
    return std::string(JYServiceLoginData::FieldText(f));
}

// The first button below the view whose title is the text.
UIButton* findButton(UIView* root, const std::string& title) {
    // Depth first, with the root itself tested before its children, so the first match in subview
    // order wins. Hidden buttons are found too: a tap on one would go to whatever lies at that
    // point, so pass a root under which the title is unique and visible.
    if (!root) return nullptr;
    if (auto* button = dynamic_cast<UIButton*>(root); button && button->titleForState(UIControlStateNormal) == title)
        return button;
    for (const auto& child : root->subviews())
        if (UIButton* found = findButton(child.get(), title)) return found;
    return nullptr;
}

SystemLoginScreenTexts itemTitles(const UIToolbar& bar) {
    SystemLoginScreenTexts out;
    // Drops the flexible and fixed spaces, so the tests compare the buttons in their order without
    // depending on how the bar is spaced.
    for (const auto& item : bar.items())
        if (!item->isSpace()) out.push_back(item->title());
    return out;
}

class SystemLoginScreenTest : public uitest::UIKitTest {
protected:
    // Both servers listen before settings() runs, because the settings hold the web server's
    // address and settings() may need the trade port. The trade address is set once more after
    // InitAllComm, since settings() skips that step while g_pExchangeCommManager is still null.
    void SetUp() override {
        UIKitTest::SetUp();
        testserver::installAccountScript(server);
        testserver::installServiceScript(server, std::make_shared<testserver::ServiceSettings>());
        ASSERT_TRUE(server.listen(Channel::Trade, 0));
        ASSERT_TRUE(web.listen());
        settings(web.url("/"));
        QMBServerListDeal::InitAllState(0);
        JYServiceLoginData::CopyField(g_pJYLoginData->m_version, "1.02.038");
        QMBCCommDataManager::InitAllComm();
        QMBCCommDataManager::SetJYAddress("127.0.0.1", server.port(Channel::Trade), true);
        root = std::make_shared<UIViewController>();
        window->setRootViewController(root);
        // The shipped pictures of these pages, into this test's bundle.
        for (const char* name : {"QMBAutoLogin.png", "QMBSendRegisterF.png", "QMBSendRegisterB.png",
                                 "QMBNowRegisterF.png", "QMBNowRegisterB.png", "QMBNotReceivedB.png"})
            std::filesystem::copy_file(testsupport::fixturePath(std::string("../../bundle/") + name),
                                       platform::Paths::bundle() + "/" + name,
                                       std::filesystem::copy_options::overwrite_existing);
    }
    // A sheet left open by a test is dismissed first and its animation run out, then the page and
    // the root are released, and the window of the base class goes last. Closing in another order
    // would leave the sheet presented by a root that is gone.
    void TearDown() override {
        if (root->presentedViewController()) root->dismissViewControllerAnimated(false);
        finishAnimations();
        page.reset();
        root.reset();
        UIKitTest::TearDown();
    }
    void settings(const std::string& site) {
        home.loadSettings("[SystemSetting]\r\nOpenAutoRegist=0\r\nRegistTips=请输入手机号码激活\r\nMobileWebSite=" + site +
                          "\r\n");
        // Loading settings is followed by setting the trade address again, so a test may change
        // the site in mid-run and still reach the loopback server.
        if (g_pExchangeCommManager) QMBCCommDataManager::SetJYAddress("127.0.0.1", server.port(Channel::Trade), true);
    }
    // Presents the page in its sheet, as the dispatcher does.
    void present(int mode, float timeSpace = 0) {
        // The mode and the delay are set before the push, so the page has them when its view is
        // built. Mode 0 is the form and mode 1 the automatic login, which waits timeSpace seconds
        // before it sends. The animation is finished so that later taps meet the views at their
        // final places.
        page = std::make_shared<QMBSystermLoginViewControl>();
        page->setTitle("登录");
        page->setM_nLoginType(mode);
        page->setM_fTimeSpace(timeSpace);
        QMBUIBaseMessage::IPadPushViewController(root.get(), std::make_shared<QMBUIBaseNavController>(page), 1);
        finishAnimations();
    }
    bool sheetShown() const { return root->presentedViewController() != nullptr; }
    // Touches the middle of the view in window coordinates instead of calling its action, so a
    // view that is covered, hidden or outside the sheet fails the test as it would fail the user.
    void tapView(const UIView* view) {
        ASSERT_TRUE(view);
        const CGRect r = view->convertRectToView(view->bounds(), window.get());
        tap(CGPointMake(r.origin.x + r.size.width / 2, r.origin.y + r.size.height / 2));
    }
    void tapButton(UIView* under, const std::string& title) {
        UIButton* button = findButton(under, title);
        ASSERT_TRUE(button) << title;
        tapView(button);
    }
    int requests(int action) const {
        int n = 0;
        for (const auto& r : server.tradeRequests()) n += r.action == action;
        return n;
    }
    // Returns the newest request with this action, found by searching from the end, as a reference
    // into the server's own list. ASSERT needs a void function, so a time-out is noted with EXPECT
    // and the static empty request is returned; the caller's field checks then fail instead of
    // reading a missing entry.
    const testserver::TradeRequest& waitFor(int action, int count) {
        EXPECT_TRUE(processEventsUntil([&] { return requests(action) >= count; })) << action;
        static const testserver::TradeRequest none;
        for (auto it = server.tradeRequests().rbegin(); it != server.tradeRequests().rend(); ++it)
            if (it->action == action) return *it;
        return none;
    }

    // The page and the root are declared last and so destroyed first, before the comm objects and
    // the servers they talk to, even when a failed SetUp cuts the test short.
    ConfigHome home;
    testserver::TestServer server{mgrtest::kKey};
    testsupport::LoopbackHttpServer web;
    mgrtest::ScopedComm comm;
    std::shared_ptr<UIViewController> root;
    std::shared_ptr<QMBSystermLoginViewControl> page;
};

}  // namespace

// The whole host must match, without regard to case: a different first label or a longer name that
// merely begins with the site's host is refused. The port counts as well, 8081 against 8080, while
// a move from http to https is allowed. A site that is empty, has no scheme or is not a web
// address allows nothing, not even itself.
TEST(FirmSiteTest, OnlyWebAddressesOfTheSitesOwnHostAreShown) {
    struct Case {
        const char* site;
        const char* url;
        bool allowed;
    };
    const Case cases[] = {
        {"https://m.firm.example/", "https://m.firm.example/", true},
        {"https://m.firm.example/", "https://M.Firm.Example/news?id=3", true},
        {"http://m.firm.example/", "https://m.firm.example/", true},  // the site's own move to https
        {"http://127.0.0.1:8080/", "http://127.0.0.1:8080/next", true},
        {"http://127.0.0.1:8080/", "http://127.0.0.1:8081/", false},
        {"https://m.firm.example/", "https://www.firm.example/", false},
        {"https://m.firm.example/", "https://m.firm.example.evil.test/", false},
        {"https://m.firm.example/", "file:///etc/passwd", false},
        {"https://m.firm.example/", "javascript:alert(1)", false},
        {"https://m.firm.example/", "qmbclient://bridge/message", false},
        {"https://m.firm.example/", "jsocprotocol://jsochasmessage/", false},
        {"https://m.firm.example/", "tel:95555", false},
        {"https://m.firm.example/", "about:blank", false},
        {"", "https://m.firm.example/", false},
        {"file:///var/www/", "file:///var/www/index.html", false},
        {"m.firm.example", "https://m.firm.example/", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.site) + " -> " + c.url);
        EXPECT_EQ(QMBFirmSiteAllows(c.site, c.url), c.allowed);
    }
}

TEST_F(SystemLoginScreenTest, TheAutomaticLoginTimesOutAfter45SecondsAndTheUserMayGiveUp) {
    // Nobody answers: the trade server is gone.
    QMBCCommDataManager::SetJYAddress("127.0.0.1", 1, true);
    JYServiceLoginData::CopyField(g_pJYLoginData->m_mobilecode, service::kPhone);
    g_nQMBBlackTitle = 1;  // as the program runs (the home puts it back)
    present(1, 0.2f);
    ASSERT_TRUE(page->m_pLoginView);
    QMBUISystermLoginView* progress = page->m_pLoginView.get();
    ASSERT_TRUE(progress->m_progbar);
    EXPECT_TRUE(progress->m_imgLogin) << "the dark style's picture";
    EXPECT_EQ(progress->alpha(), 1);
    // The bar fills by 5/200 a tick and starts again when full.
    struct Step {
        double seconds;  // from the start of the page
        double progress;
    };
    // A tick comes each 0.3 s and adds 0.025. At 11.7 s that is 39 ticks or 0.975; the 40th fills
    // the bar, which shows 0 at 12.0 s. At 44.7 s there have been 149 ticks, three full rounds of
    // 40 and 29 more, hence 0.725.
    const Step steps[] = {{0.3, 0.025}, {3.0, 0.25}, {11.7, 0.975}, {12.0, 0.0}, {12.3, 0.025}, {44.7, 0.725}};
    double now = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.seconds);
        // The extra 0.01 s carries the clock just past the tick, so rounding in the sums of
        // seconds cannot leave it on the near side.
        loop->advance(s.seconds - now + 0.01);
        now = s.seconds + 0.01;
        EXPECT_NEAR(progress->m_progbar->progress(), s.progress, 1e-6);
    }
    EXPECT_TRUE(comm.alerts.alerts().empty()) << "no time-out before 45 s";
    testsupport::saveScreenshot(grabScreen(), "system_login_automatic.png");
    loop->advance(45.0 - now + 0.01);
    ASSERT_EQ(comm.alertMessages(), SystemLoginScreenTexts{kSysLoginTimedOut});
    const auto& shown = comm.alerts.alerts().back();
    EXPECT_EQ(shown.content.buttons, (SystemLoginScreenTexts{"是", "否"}));
    // Ten more ticks pass while the question stands open, and they must not raise a second one.
    loop->advance(3.0);
    EXPECT_EQ(comm.alerts.alerts().size(), 1u) << "asked once";

    ASSERT_TRUE(comm.alerts.pressLast(1));  // 否
    EXPECT_TRUE(sheetShown()) << "closes 0.1 s later";
    loop->advance(0.1);
    finishAnimations();
    EXPECT_FALSE(sheetShown());
    // The refusal is kept under its own flag, 0x20000, apart from the system login's, so the
    // program can tell a user who gave up from one who has not been asked.
    EXPECT_EQ(QMBServerListDeal::IsTradeLogin(0x20000), 1) << "declined";
    EXPECT_EQ(QMBServerListDeal::IsTradeLogin(JY_LOGIN_SYSTEM), 0);
}

// Follows the retry in steps of the virtual clock: the answer leaves the count one past the limit,
// 0.1 s later it is back at 0, and another 0.1 s later the login goes out. The stored phone and
// password are what this login uses, as no form is filled in.
TEST_F(SystemLoginScreenTest, AnsweringYesAfterTheTimeOutLogsInAgainAndRestartsTheCount) {
    JYServiceLoginData::CopyField(g_pJYLoginData->m_mobilecode, service::kPhone);
    JYServiceLoginData::CopyField(g_pJYLoginData->m_checkKey, service::kPassword);
    // A delay longer than the time-out: nothing was sent when the user is asked.
    present(1, 100.0f);
    loop->advance(45.01);
    ASSERT_EQ(comm.alertMessages(), SystemLoginScreenTexts{kSysLoginTimedOut});
    EXPECT_EQ(requests(223), 0);
    ASSERT_TRUE(comm.alerts.pressLast(0));  // 是
    // One above the limit, so the ticks that come before the restart do not meet the limit again
    // and ask a second time.
    EXPECT_EQ(page->m_pLoginView->m_nTimerOut, QMBUISystermLoginView::kTimeOutTicks + 1);
    loop->advance(0.1);
    EXPECT_EQ(page->m_pLoginView->m_nTimerOut, 0) << "the count starts again";
    loop->advance(0.1);
    waitFor(223, 1);
    // The time-out's question is still in the list as the first alert, so the reply's message is
    // the second.
    ASSERT_TRUE(processEventsUntil([&] { return comm.alerts.alerts().size() == 2; })) << "the reply's message";
    EXPECT_EQ(comm.alertMessages().back(), service::kLoginMessage);
    loop->advance(0.1);
    finishAnimations();
    EXPECT_EQ(QMBServerListDeal::IsTradeLogin(JY_LOGIN_SYSTEM), 1);
    EXPECT_EQ(QMBServerListDeal::IsTradeLogin(0x20000), 0);
    EXPECT_FALSE(sheetShown());
}

// Runs the progress view alone, with no page to log in again. The user gets a notice with one
// button instead of a question, and pressing it sets the same flag as declining does. The window
// of 44.9 to 45.1 s allows for a tick that lands at 45 s.
TEST(SystemLoginProgressTest, WithoutSomeoneToRetryTheTimeOutOnlyTellsTheUser) {
    testsupport::ScopedVirtualRunLoop loop;
    ConfigHome home;
    mgrtest::ScopedComm comm;
    QMBServerListDeal::InitAllState(0);
    auto progress = New<QMBUISystermLoginView>(CGRectMake(0, 0, 320, 416));
    progress->StarTimer();
    loop->advance(44.9);
    EXPECT_TRUE(comm.alerts.alerts().empty());
    loop->advance(0.2);
    ASSERT_EQ(comm.alertMessages(), SystemLoginScreenTexts{kSysLoginAutoFailed});
    EXPECT_EQ(comm.alerts.alerts().back().content.buttons, SystemLoginScreenTexts{"确定"});
    ASSERT_TRUE(comm.alerts.pressLast(0));
    EXPECT_EQ(QMBServerListDeal::IsTradeLogin(0x20000), 1);
    // The timer was started by hand, so it is stopped by hand before the view goes.
    progress->StopTimer();
}

TEST_F(SystemLoginScreenTest, RotationResetsThePageAndCentresTheLinkStrip) {
    present(0);
    ASSERT_TRUE(page->m_pTestView);
    UIView* view = page->view();
    const CGRect sheetPage = view->frame();
    EXPECT_LT(sheetPage.size.width, 600) << "the page lies in its sheet";
    struct Case {
        UIInterfaceOrientation orientation;
        bool turns;
    };
    // Each orientation differs from the one before it, so each step really turns the window and
    // runs the page's layout.
    const Case cases[] = {{UIInterfaceOrientationLandscapeLeft, true},
                          {UIInterfaceOrientationPortrait, true},
                          {UIInterfaceOrientationPortraitUpsideDown, true},
                          {UIInterfaceOrientationLandscapeRight, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.orientation));
        const CGRect strip = page->m_pTestView->frame();
        // Puts the strip out of place and, on the next line, shrinks the page to half. Without
        // this the checks below would pass even if rotation did nothing.
        page->m_pTestView->setFrame(CGRectMake(3, strip.origin.y, strip.size.width, strip.size.height));
        view->setTransform(CGAffineTransformMakeScale(0.5, 0.5));
        ASSERT_EQ(window->rotateToInterfaceOrientation(c.orientation), c.turns);
        finishAnimations();
        EXPECT_TRUE(CGAffineTransformIsIdentity(view->transform()));
        EXPECT_EQ(view->frame().size.width, sheetPage.size.width) << "the sheet's page is not made a full page";
        EXPECT_EQ(view->frame().size.height, sheetPage.size.height);
        const CGRect now = page->m_pTestView->frame();
        // Centred on whole points: in a page 540 wide, a strip of 301 leaves 239, and half of
        // that, 119.5, becomes 119. The height and the size of the strip must stay as they were.
        EXPECT_EQ(now.origin.x, std::floor((view->bounds().size.width - strip.size.width) / 2));
        EXPECT_EQ(now.origin.y, strip.origin.y);
        EXPECT_EQ(now.size.width, strip.size.width);
    }
}

TEST_F(SystemLoginScreenTest, TheSheetInBothOrientations) {
    JYServiceLoginData::CopyField(g_pJYLoginData->m_mobilecode, service::kPhone);
    present(0);
    ASSERT_TRUE(page->m_toolbar);
    EXPECT_EQ(itemTitles(*page->m_toolbar), (SystemLoginScreenTexts{"登录", "注册", "取消"}));
    // The form, the link strip and the toolbar all lie inside the page.
    const CGRect pageRect = page->view()->bounds();
    const std::vector<const UIView*> parts{page->m_btnLogin.get(), page->m_pTestView.get(), page->m_toolbar.get()};
    for (const UIView* part : parts) {
        // The parts may sit at different depths, so their bounds are converted to the page's
        // coordinates before they are compared with its edges.
        const CGRect r = part->convertRectToView(part->bounds(), page->view());
        EXPECT_GE(r.origin.y, 0);
        EXPECT_LE(r.origin.y + r.size.height, pageRect.size.height);
        EXPECT_GE(r.origin.x, 0);
        EXPECT_LE(r.origin.x + r.size.width, pageRect.size.width);
    }
    const CGRect login = page->m_btnLogin->convertRectToView(page->m_btnLogin->bounds(), page->view());
    EXPECT_LE(login.origin.y + login.size.height, page->m_pTestView->frame().origin.y) << "the strip is below the form";
    testsupport::saveScreenshot(grabScreen(), "system_login_sheet_landscape.png");
    ASSERT_TRUE(window->rotateToInterfaceOrientation(UIInterfaceOrientationPortrait));
    finishAnimations();
    // The page's rectangle was taken before the turn and still holds, because the sheet keeps its
    // size in both orientations.
    EXPECT_EQ(page->m_pTestView->frame().origin.x, std::floor((pageRect.size.width - page->m_pTestView->frame().size.width) / 2));
    testsupport::saveScreenshot(grabScreen(), "system_login_sheet_portrait.png");
}

TEST_F(SystemLoginScreenTest, TheToolbarLogsInRegistersAndClosesAndIsLockedWhileARequestRuns) {
    present(0);
    page->m_tfAccount->setText(service::kPhone);
    page->m_tfPasswd->setText(service::kPassword);
    tapButton(page->m_toolbar.get(), "注册");
    EXPECT_TRUE(page->IsLoadingData());
    const auto& items = page->m_toolbar->items();
    for (const auto& item : items) {
        // Cancel has to stay usable while the request runs, so that a server which does not answer
        // cannot hold the user in the sheet. The title bar's close item is locked together with
        // the other two buttons.
        if (!item->isSpace()) {
            EXPECT_EQ(item->isEnabled(), item->title() == "取消") << item->title();
        }
    }
    EXPECT_FALSE(page->m_closeItem->isEnabled());
    // The request leaves 0.1 s after the tap. Without this step the virtual clock would stand
    // still and the wait below would run into its guard time.
    loop->advance(0.1);
    waitFor(211, 1);
    ASSERT_TRUE(processEventsUntil([&] { return !page->IsLoadingData(); }));
    for (const auto& item : items) EXPECT_TRUE(item->isEnabled()) << item->title();
    EXPECT_EQ(comm.alertMessages(), SystemLoginScreenTexts{service::kRegisteredMessage});

    tapButton(page->m_toolbar.get(), "登录");
    loop->advance(0.1);
    waitFor(204, 1);
    ASSERT_TRUE(processEventsUntil([&] { return QMBServerListDeal::IsTradeLogin(JY_LOGIN_SYSTEM) == 1; }));
    loop->advance(0.1);
    finishAnimations();
    EXPECT_FALSE(sheetShown());

    // The login above closed the sheet, so cancelling needs a newly presented page; present()
    // replaces the old one.
    present(0);
    tapButton(page->m_toolbar.get(), "取消");
    finishAnimations();
    EXPECT_FALSE(sheetShown()) << "取消 closes the sheet";
}

TEST_F(SystemLoginScreenTest, ThePhoneActivationPanelAsksForACodeAndActivates) {
    JYServiceLoginData::CopyField(g_pJYLoginData->m_mobilecode, service::kPhone);
    present(0);
    tapButton(page->m_pTestView.get(), "手机激活");
    ASSERT_TRUE(page->m_pRegistView);
    QMBUISystermLoginExView* panel = page->m_pRegistView.get();
    EXPECT_EQ(page->m_nLoginType, 2);
    EXPECT_FALSE(panel->isHidden());
    EXPECT_TRUE(page->m_tfAccount->isHidden());
    EXPECT_TRUE(page->m_pTestView->isHidden());
    EXPECT_EQ(itemTitles(*page->m_toolbar), (SystemLoginScreenTexts{"获取激活码", "激活", "返回"}));
    EXPECT_EQ(panel->m_lblTitle->text(), "澄岭证券手机炒股登录");
    EXPECT_EQ(panel->m_tfPhone->text(), service::kPhone) << "the remembered phone";
    EXPECT_EQ(panel->m_tfPhone->placeholder(), "11位手机号码");
    EXPECT_EQ(panel->m_tfCode->placeholder(), "6位激活码");
    EXPECT_EQ(panel->m_lblTips->text(), "请输入手机号码激活");
    testsupport::saveScreenshot(grabScreen(), "system_login_activation.png");

    // The checks before anything is sent, as the user meets them.
    struct Case {
        const char* phone;
        const char* code;
        const char* button;
        SystemLoginScreenTexts alerts;
    };
    // The phone is checked before the code: with a code but no phone the complaint is about the
    // phone. A phone of ten digits is too short, eleven pass, and a missing code matters only to
    // the activation button.
    const Case cases[] = {
        {"", "", "获取激活码", {kActivationEmptyPhone}},
        {"1380013800", "", "获取激活码", {kActivationShortPhone}},
        {"", "135246", "激活", {kActivationEmptyPhone}},
        {"1380013800", "135246", "激活", {kActivationShortPhone}},
        {"13800138000", "", "激活", {kActivationNoCode}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.button) + " " + c.phone + "/" + c.code);
        comm.alerts.clear();
        panel->m_tfPhone->setText(c.phone);
        panel->m_tfCode->setText(c.code);
        tapButton(page->m_toolbar.get(), c.button);
        // Twice the 0.1 s after which a request would go out, so the empty request list below
        // shows that nothing was sent, not merely that nothing was sent yet.
        loop->advance(0.2);
        EXPECT_EQ(comm.alertMessages(), c.alerts);
        EXPECT_TRUE(server.tradeRequests().empty());
    }

    comm.alerts.clear();
    panel->m_tfPhone->setText(service::kPhone);
    tapButton(page->m_toolbar.get(), "获取激活码");
    loop->advance(0.1);
    const auto& ask = waitFor(224, 1);
    EXPECT_EQ(ask.field("mobilecode"), service::kPhone);
    ASSERT_TRUE(processEventsUntil([&] { return !comm.alerts.alerts().empty(); }));
    EXPECT_EQ(comm.alertMessages(), SystemLoginScreenTexts{service::kCodeSentMessage});

    comm.alerts.clear();
    // The code goes in by hand, as the reply to the first request only says that it was sent. The
    // phone is left from the step before and must travel with the code.
    panel->m_tfCode->setText(service::kActiveCode);
    tapButton(page->m_toolbar.get(), "激活");
    loop->advance(0.1);
    const auto& activate = waitFor(223, 1);
    EXPECT_EQ(activate.field("ActiveCode"), service::kActiveCode);
    EXPECT_EQ(activate.field("mobilecode"), service::kPhone);
    ASSERT_TRUE(processEventsUntil([&] { return !comm.alerts.alerts().empty(); }));
    loop->advance(0.1);
    finishAnimations();
    EXPECT_EQ(QMBServerListDeal::IsTradeLogin(JY_LOGIN_SYSTEM), 1);
    EXPECT_EQ(field(g_pJYLoginData->m_activeCode), "") << "the code lives only until the login";
    // The reply's key replaces whatever was in the login data. Together with the cleared code it
    // means that a later login relies on the issued key.
    EXPECT_EQ(field(g_pJYLoginData->m_checkKey), service::kCheckKey) << "the issued key";
    EXPECT_FALSE(sheetShown());
}

TEST_F(SystemLoginScreenTest, ThePanelGoesBackToTheFormAndItsFieldsTakeDigitsOnly) {
    present(0);
    tapButton(page->m_pTestView.get(), "手机激活");
    QMBUISystermLoginExView* panel = page->m_pRegistView.get();
    ASSERT_TRUE(panel);
    panel->m_tfCode->setText("12345");
    EXPECT_FALSE(panel->shouldChangeCharactersInRange(panel->m_tfCode.get(), NSRange{5, 0}, "a"));
    // The answer is false although the digit is accepted: the panel writes the full text itself,
    // so letting the field insert it too would give a seventh character. The range {5, 0} is an
    // insertion after the fifth digit.
    EXPECT_FALSE(panel->shouldChangeCharactersInRange(panel->m_tfCode.get(), NSRange{5, 0}, "6"));
    EXPECT_EQ(panel->m_tfCode->text(), "123456") << "the sixth digit goes in and the keyboard closes";
    EXPECT_FALSE(panel->shouldChangeCharactersInRange(panel->m_tfCode.get(), NSRange{6, 0}, "7"));
    // A digit in the phone field, far from its limit, is left to the field to insert, unlike the
    // code's last digit.
    EXPECT_TRUE(panel->shouldChangeCharactersInRange(panel->m_tfPhone.get(), NSRange{0, 0}, "1"));

    tapButton(page->m_toolbar.get(), "返回");
    EXPECT_EQ(page->m_nLoginType, 0);
    EXPECT_TRUE(panel->isHidden());
    EXPECT_FALSE(page->m_tfAccount->isHidden());
    EXPECT_FALSE(page->m_pTestView->isHidden());
    EXPECT_EQ(itemTitles(*page->m_toolbar), (SystemLoginScreenTexts{"登录", "注册", "取消"}));
}

TEST_F(SystemLoginScreenTest, TheFirmsSiteShowsWithoutScriptsAndStaysOnItsHost) {
    // Another site, on another port of the same machine.
    testsupport::LoopbackHttpServer other;
    ASSERT_TRUE(other.listen());
    web.setHandler([&](const testsupport::LoopbackHttpServer::Request& r) {
        testsupport::LoopbackHttpServer::Response a;
        a.fields = {{"Content-Type", "text/html; charset=utf-8"}};
        // A script that ran would fetch "/script-ran": the lists of fetched pages below would show it.
        const std::string block = "style='display:block;position:absolute;left:0;width:300px;height:60px;";
        a.body = "<html><head><title>firm " + r.target +
                 "</title><script>new Image().src = '/script-ran';</script></head><body>"
                 "<a id='other' href='" + other.url("/") + "' " + block + "top:0'>other</a>"
                 "<a id='file' href='file:///etc/hostname' " + block + "top:80px'>file</a>"
                 "<a id='same' href='" + web.url("/next") + "' " + block + "top:160px'>next</a></body></html>";
        return a;
    });
    auto targets = [&] {
        SystemLoginScreenTexts out;
        // The engine may ask for the site's icon on its own, so that request is left out;
        // otherwise the exact lists of fetched pages would depend on its timing.
        for (const auto& r : web.requests())
            if (r.target != "/favicon.ico") out.push_back(r.target);
        return out;
    };
    present(0);
    tapButton(page->m_pTestView.get(), "公司网站");
    ASSERT_TRUE(page->webView);
    EXPECT_FALSE(page->webView->isJavaScriptEnabled());
    EXPECT_EQ(page->navigationItem()->leftBarButtonItem(), page->pBtn);
    ASSERT_TRUE(processEventsUntil([&] { return targets().size() == 1 && !page->webView->isLoading(); }, kWebSeconds));
    ASSERT_TRUE(processEventsUntil([&] { return !page->IsLoadingData(); }, kWebSeconds)) << "the overlay goes when loaded";
    // (Offscreen grabs do not show the page's pixels: no picture of it.)

    QWidget* surface = nullptr;
    // The web engine takes its input through the view's focus proxy, a child widget. Mouse events
    // sent to the web view itself would not reach the page, so the clicks go to the proxy.
    for (QWidget* child : widgetOf(page->webView.get())->findChildren<QWidget*>())
        if (child->inherits("QWebEngineView")) surface = child->focusProxy();
    ASSERT_NE(surface, nullptr);
    auto click = [&](int y) { QTest::mouseClick(surface, Qt::LeftButton, Qt::NoModifier, QPoint(20, y)); };
    // Takes the number of loads as well as the address, because the second visit to "/next" has
    // the same address as the first and could not be told from it otherwise.
    auto shown = [&](std::size_t loads) {
        return targets().size() == loads && !page->webView->isLoading() &&
               page->webView->request().URL == web.url("/next");
    };
    // A page of the site opens: once it does, clicks reach the page (the
    // first may come before the page takes input, so it is repeated until
    // the engine starts the navigation it asks for).
    for (int i = 0; i < 10 && targets().size() < 2 && !page->webView->isLoading(); ++i) {
        // Repeating stops as soon as a load has begun; one more click after that could open
        // "/next" twice and upset the exact list of pages below.
        click(190);
        processEventsUntil([&] { return targets().size() >= 2 || page->webView->isLoading(); }, 2.0);
    }
    ASSERT_TRUE(processEventsUntil([&] { return shown(2); }, kWebSeconds));
    EXPECT_EQ(targets(), (SystemLoginScreenTexts{"/", "/next"}));
    // Another host and a local file are refused: nothing is fetched, the page
    // stays. The page's answers are recorded on their way to the web view.
    AskRecorder asks(page.get());
    page->webView->setDelegate(&asks);
    // The new page may not take input at once either: the click is repeated.
    for (int i = 0; i < 10 && asks.asked.empty(); ++i) {
        click(30);
        processEventsUntil([&] { return !asks.asked.empty(); }, 1.0);
    }
    ASSERT_TRUE(processEventsUntil([&] { return !asks.asked.empty(); }, kWebSeconds)) << "the other host is asked about";
    // The first question must be the other site's address with a refusal. The recorder was put in
    // after "/next" had loaded, so earlier questions are not in its list.
    EXPECT_EQ(asks.asked.front(), (Ask{other.url("/"), false}));
    EXPECT_EQ(page->webView->request().URL, web.url("/next"));
    click(110);
    // The page still answers clicks, and the next page it loads is the only
    // load after the refusals: they fetched nothing and were not lost clicks.
    click(190);
    ASSERT_TRUE(processEventsUntil([&] { return shown(3); }, kWebSeconds));
    EXPECT_EQ(targets(), (SystemLoginScreenTexts{"/", "/next", "/next"}));
    ASSERT_FALSE(asks.asked.empty());
    EXPECT_EQ(asks.asked.back(), (Ask{web.url("/next"), true}));
    // The clicks may be repeated, so the number of refusals is not fixed. What must hold is that
    // whatever was asked before the last entry got a no.
    for (std::size_t i = 0; i + 1 < asks.asked.size(); ++i)
        EXPECT_FALSE(asks.asked[i].second) << asks.asked[i].first << " is refused";
    EXPECT_TRUE(other.requests().empty());
    // The recorder is local to this test while the web view belongs to the page, so the page is
    // made the delegate again before the recorder is destroyed.
    page->webView->setDelegate(page.get());

    page->pBtn->trigger();
    EXPECT_FALSE(page->webView);
    EXPECT_FALSE(page->navigationItem()->leftBarButtonItem());
    EXPECT_TRUE(sheetShown());
}

// The firm's site in the sheet: below the title bar, whose title names the
// site and whose "返回" lies clear of everything else in the bar; the
// login's form and toolbar stay out of sight under it. "返回" gives the
// login back under its own title.
TEST_F(SystemLoginScreenTest, TheFirmsSiteSitsBelowTheBarUnderItsOwnTitleAndBackGivesTheLoginBack) {
    present(0);
    UIView* bar = page->navigationController()->navigationBar();
    const auto& titleView = page->navigationItem()->titleView();
    ASSERT_TRUE(titleView);
    auto* titleLabel = dynamic_cast<UILabel*>(titleView->viewWithTag(QMBUIBaseTitleVC::kTitleLabelTag));
    ASSERT_TRUE(titleLabel);
    ASSERT_EQ(titleLabel->text(), "登录");
    // The bar and the page belong to different branches of the view tree, so their rectangles are
    // compared in window coordinates.
    auto inWindow = [&](const UIView* v) { return v->convertRectToView(v->bounds(), window.get()); };
    // Climbs to the top, since a view with its own hidden flag off is still out of sight when a
    // view above it is hidden or fully transparent.
    auto shown = [](const UIView* v) {
        for (; v; v = v->superview())
            if (v->isHidden() || v->alpha() <= 0) return false;
        return true;
    };

    tapButton(page->m_pTestView.get(), "公司网站");
    ASSERT_TRUE(page->webView);
    EXPECT_EQ(titleLabel->text(), QMBSystermLoginViewControl::kFirmSiteTitle);
    const CGRect barRect = inWindow(bar);
    const CGRect site = inWindow(page->webView.get());
    const CGRect sheet = inWindow(page->view());
    EXPECT_GE(site.origin.y, barRect.origin.y + barRect.size.height) << "the site's top is not under the bar";
    EXPECT_EQ(site.origin.y + site.size.height, sheet.origin.y + sheet.size.height);
    EXPECT_EQ(site.size.width, sheet.size.width);
    EXPECT_FALSE(shown(page->m_toolbar.get()));
    EXPECT_FALSE(shown(page->m_pTestView.get()));
    UIButton* back = findButton(bar, "返回");
    ASSERT_TRUE(back);
    ASSERT_TRUE(shown(back));
    const CGRect backRect = inWindow(back);
    for (const auto& part : titleView->subviews()) {
        // The background is meant to lie behind the button and parts out of sight cover nothing,
        // so both are left out. Any other part of the title view that meets the button's rectangle
        // fails the test and is named by its tag.
        if (part->tag() == QMBUIBaseTitleVC::kTitleBackgroundTag || !shown(part.get())) continue;
        EXPECT_FALSE(CGRectIntersectsRect(backRect, inWindow(part.get())))
            << "a part of the title bar (tag " << part->tag() << ") lies over 返回";
    }
    testsupport::saveScreenshot(grabScreen(), "system_login_firm_site.png");

    // A real touch, unlike the trigger() of the test before, so it also shows that the button can
    // be reached in the bar.
    tapView(back);
    EXPECT_FALSE(page->webView);
    EXPECT_FALSE(page->navigationItem()->leftBarButtonItem());
    EXPECT_EQ(titleLabel->text(), "登录");
    EXPECT_TRUE(shown(titleView->viewWithTag(QMBUIBaseTitleVC::kTitleLogoButtonTag)));
    EXPECT_TRUE(shown(page->m_toolbar.get()));
    EXPECT_TRUE(shown(page->m_pTestView.get()));
    EXPECT_TRUE(sheetShown());
}

// The address is judged when the button is tapped, not when the page is presented: the page opens
// normally, then a single alert appears and neither a web view nor a back button is made. The last
// address names a host but no scheme, which is not enough.
TEST_F(SystemLoginScreenTest, AnInvalidSiteAddressOpensNothing) {
    const char* sites[] = {"", "file:///etc/", "qmbclient://home", "m.firm.example"};
    for (const char* site : sites) {
        SCOPED_TRACE(site);
        // The settings are changed before the page is made, and the sheet is dismissed at the end
        // of each round, so that each address meets a new page.
        settings(site);
        present(0);
        comm.alerts.clear();
        tapButton(page->m_pTestView.get(), "公司网站");
        EXPECT_EQ(comm.alertMessages(), SystemLoginScreenTexts{kSysLoginBadSite});
        EXPECT_FALSE(page->webView);
        EXPECT_FALSE(page->navigationItem()->leftBarButtonItem());
        root->dismissViewControllerAnimated(false);
        finishAnimations();
    }
}

TEST_F(SystemLoginScreenTest, TheRegistrationButtonsShowTheirPictures) {
    settings(web.url("/"));
    // Loads a second set of settings with another OpenAutoRegist value over the one from
    // settings(), which has it fixed at 0. The trade address is then set again, as settings() does
    // after its own load.
    home.loadSettings("[SystemSetting]\r\nOpenAutoRegist=2\r\n");
    QMBCCommDataManager::SetJYAddress("127.0.0.1", server.port(Channel::Trade), true);
    auto regist = std::make_shared<QMBTradeRegistViewControl>();
    regist->setM_nLoginType(2);
    // The fixture's member also holds the derived page, so TearDown releases it in the usual
    // order.
    page = regist;
    QMBUIBaseMessage::IPadPushViewController(root.get(), std::make_shared<QMBUIBaseNavController>(regist), 1);
    finishAnimations();
    struct Case {
        UIButton* button;
        CGSize size;
    };
    const Case cases[] = {{regist->m_btnGetRegistMsg.get(), CGSizeMake(104, 44)},
                          {regist->m_btnRegist.get(), CGSizeMake(160, 40)},
                          {regist->m_DoWhy.get(), CGSizeMake(180, 24)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button->currentTitle());
        const auto picture = c.button->backgroundImageForState(UIControlStateNormal);
        EXPECT_TRUE(picture) << "a picture from the bundle";
        // EXPECT notes a missing picture without leaving the test, so the loop must step over it
        // before the size is read; the remaining buttons are still checked.
        if (!picture) continue;
        EXPECT_EQ(picture->size().width, c.size.width);
        EXPECT_EQ(picture->size().height, c.size.height);
    }
    UILabel* title = regist->m_btnRegist->titleLabel();
    // The width the text asks for with 1000 points to spare is its full width on one line. A
    // narrower label would cut the title short.
    EXPECT_GE(title->frame().size.width, title->sizeThatFits(CGSizeMake(1000, 100)).width) << "the whole title shows";
    // Everything the user may touch lies inside the sheet's page.
    for (const UIView* part : std::vector<const UIView*>{regist->m_btnRegist.get(), regist->m_DoWhy.get()}) {
        const CGRect r = part->convertRectToView(part->bounds(), regist->view());
        EXPECT_LE(r.origin.y + r.size.height, regist->view()->bounds().size.height);
    }
    testsupport::saveScreenshot(grabScreen(), "phone_registration.png");
}
