// The whole client as a user meets it, against the in-process test server
// on loopback: the application delegate launches with the shipped settings
// and tab profile (only the server ports and the trade key are this test's),
// the launch login screen, the tab bar and the login pages the tabs ask
// for, all driven by mouse clicks and keys through Qt. Timers stay on the
// virtual clock.
#include "LoginScreenTestSupport.h"
#include "comm/CCommMsg.h"
#include "comm/CommGlobals.h"
#include "comm/QMBCExchangeComm.h"
#include "comm/QMBCJyDataParse.h"
#include "core/QMBStringFunctions.h"
#include "login/LoginShellHooks.h"
#include "login/QMBSystermLoginViewControl.h"
#include "login/QMBUIVQPLViewController.h"
#include "login/QMBVQPLLoginViewController.h"
#include "login/SystemLoginShellHooks.h"
#include "platform/MemoryCredentialStore.h"
#include "platform/ui/WindowAlertPresenter.h"
#include "shell/QMBUIBaseNavController.h"
#include "shell/QMBUIBaseTabBarViewController.h"
#include "shell/QMBUITabBar.h"
#include "shell/ShellGlobals.h"
#include "shell/VantleAppDelegate.h"
#include "support/ScopedShellHooks.h"
#include "testserver/ChatScript.h"
#include "testserver/InfoScript.h"
#include "testserver/MarginScript.h"
#include "testserver/QuoteFeed.h"
#include "testserver/QuoteMarket.h"
#include "testserver/ServiceScript.h"

#include <QTest>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace account = testserver::account;
namespace service = testserver::service;

namespace {

// The shipped settings with one key of [SystemSetting] given another value.
std::string withSetting(const std::string& text, const std::string& key, const std::string& value) {
    const std::string line = "\n" + key + "=";
    const std::size_t at = text.find(line);
    if (at == std::string::npos) return text;
    const std::size_t end = text.find('\n', at + 1);
    return text.substr(0, at) + line + value + text.substr(end);
}

// Every trade reply the client's trade dispatcher hands out: its action and
// error number.
class TradeReplySpy : public CCommMsg {
public:
    struct Seen {
        std::string action;
        std::int32_t errorNo = 0;
    };
    std::uint32_t OnCommNotify(platform::MsgParam wParam, CommNotifyInfo*) override {
        const QMBCJyDataParse* reply = wParam.as<QMBCJyDataParse>();
        if (!reply) return 0;
        const auto action = reply->GetByName("Action");
        seen.push_back({action ? std::string(QMBBufferText(*action)) : std::string(), reply->GetErrorNo()});
        return 0;
    }
    std::vector<Seen> seen;
};

class TradeTabsLoopbackTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::UIAnimationService::shared().reset();
        platform::setCredentialStore(&store);
        testserver::installAccountScript(server, &feed);
        testserver::installInfoScript(server);
        testserver::installChatScript(server);
        testserver::installServiceScript(server, std::make_shared<testserver::ServiceSettings>());
        market.install(server);
        ASSERT_TRUE(server.listen(testserver::Channel::Quote, 0));
        ASSERT_TRUE(server.listen(testserver::Channel::Trade, 0));

        // The shipped bundle, with the settings pointed at this server.
        const std::filesystem::path shipped = testsupport::fixturePath("../../bundle");
        for (const auto& entry : std::filesystem::directory_iterator(shipped))
            if (entry.path().filename() != kSettingsFile)
                std::filesystem::create_symlink(entry.path(), docs.bundle() + entry.path().filename().string());
        std::string settings = testsupport::readFile((shipped / kSettingsFile).string());
        const std::string trade = std::to_string(server.port(testserver::Channel::Trade));
        settings = withSetting(settings, "JYServerPort", trade);
        settings = withSetting(settings, "ZXServerPort", trade);
        settings = withSetting(settings, "HQServerPort", std::to_string(server.port(testserver::Channel::Quote)));
        settings = withSetting(settings, "TradeCipherKey", mgrtest::kKey);
        testsupport::writeFile(docs.bundle() + kSettingsFile, settings);
        // Not a first start: no speed test before the launch screen.
        std::filesystem::create_directories(docs.data() + "Config");
        testsupport::writeFile(docs.data() + "Config/Systerm.cfg", "[Systerm]\r\nLaunchTestState=0\r\n");

        InstallLoginShellHooks();
        InstallSystemLoginShellHooks();
        delegate = std::make_unique<VantleAppDelegate>();
        delegate->didFinishLaunchingWithOptions();
        ASSERT_TRUE(g_pExchangeComm);
        g_pExchangeComm->Add(&spy);
        launch = std::dynamic_pointer_cast<QMBUIVQPLViewController>(
            delegate->vqplLoginNavController->topViewController()->weak_from_this().lock());
        ASSERT_TRUE(launch);
        // The logo slides in, then the form comes; the branch list the
        // screen asked for at set-up comes back.
        runFor(3.0);
        ASSERT_TRUE(testsupport::processEventsUntil([] { return g_YYBListArray.size() == 4; }));
        ASSERT_FALSE(launch->m_imgBackground3->isHidden());
    }
    void TearDown() override {
        if (windowAlerts) {
            for (auto& alert : platform::UIAlertView::visibleAlerts()) alert->dismissWithClickedButtonIndex(0, false);
            platform::setAlertPresenter(&comm.alerts);
            windowAlerts.reset();
        }
        if (g_pExchangeComm) g_pExchangeComm->Remove(&spy);
        launch.reset();
        delegate.reset();
        for (auto& alert : platform::UIAlertView::visibleAlerts()) alert->dismissWithClickedButtonIndex(0, false);
        savedHooks.restore();
        platform::UIAnimationService::shared().reset();
        platform::UIApplication::sharedApplication().resetForTesting();
        platform::setCredentialStore(nullptr);
        loop->runPending();
    }

    // Lets the clock run in small steps; each step's traffic and
    // animations come to rest before the next.
    void runFor(double seconds) {
        constexpr double kStep = 0.05;
        for (double t = 0; t < seconds; t += kStep) {
            loop->advance(kStep);
            ASSERT_TRUE(testsupport::settle());
            platform::UIAnimationService::shared().finishAll();
        }
    }

    // A mouse click at a point of the window, through Qt.
    void clickAt(CGPoint p) {
        QTest::mouseClick(delegate->window->widget(), Qt::LeftButton, {},
                          QPoint(static_cast<int>(p.x), static_cast<int>(p.y)));
    }
    void click(const platform::UIView* view) {
        ASSERT_TRUE(view);
        const CGRect f = view->convertRectToView(view->bounds(), nullptr);
        clickAt(CGPointMake(f.origin.x + f.size.width / 2, f.origin.y + f.size.height / 2));
    }
    // Clicks into the field and types the text.
    void type(platform::UITextField* field, const std::string& text) {
        ASSERT_TRUE(field);
        QTest::mouseClick(platform::lineEditOf(field), Qt::LeftButton);
        QTest::keyClicks(platform::lineEditOf(field), QString::fromStdString(text));
    }

    QMBUIBaseTabBarViewController* tabs() const { return delegate->rootTabBarController.get(); }
    bool tabBarShown() const { return delegate->window->rootViewController() == tabs(); }
    std::string selectedTab() const {
        platform::UIViewController* tab = tabs()->selectedViewController();
        return tab ? tab->title() : std::string();
    }
    // A click on the drawn tab bar item with that title.
    void clickTab(const std::string& title) {
        QMBUITabBar* bar = tabs()->customTabBar();
        for (const auto& item : bar->itemList()) {
            auto* drawn = dynamic_cast<QMBUITabBarItem*>(item.get());
            if (!drawn || drawn->title() != title) continue;
            const CGRect r = drawn->drawRect;
            const CGRect b = bar->frame();
            clickAt(CGPointMake(b.origin.x + r.origin.x + r.size.width / 2, b.origin.y + b.size.height / 2));
            return;
        }
        FAIL() << "no tab " << title << " in the bar";
    }
    // The root page of what is presented over the shown page, if it is a T.
    template <class T>
    T* presented() const {
        platform::UIViewController* shown = g_pCurrentShowVC.get();
        auto* nav = shown ? dynamic_cast<QMBUIBaseNavController*>(shown->presentedViewController()) : nullptr;
        return nav ? dynamic_cast<T*>(nav->rootVC()) : nullptr;
    }
    bool anythingPresented() const {
        platform::UIViewController* shown = g_pCurrentShowVC.get();
        return shown && shown->presentedViewController();
    }

    // The launch screen's login with the demo account at the Shanghai branch.
    void logInAtLaunch() {
        click(launch->m_nsYybList.get());
        VQUIDropPickerView* picker = launch->shownPicker();
        ASSERT_TRUE(picker);
        picker->pickerView()->selectRow(1, 0, false);
        click(picker->toolBar()->buttonSelect());
        runFor(0.2);
        ASSERT_EQ(launch->m_nsYybList->text(), "上海营业部");
        typeDemo(*launch);
        click(launch->m_OK.get());
        runFor(1.0);
        ASSERT_TRUE(tabBarShown());
    }
    void typeDemo(QMBVQPLLoginPage& page) {
        type(page.m_nsAccount.get(), account::kAccount);
        type(page.m_nsPassed.get(), account::kPassword);
        type(page.m_nsChkPwd.get(), page.m_lbChkPwd->text());
    }
    // The requests the server received on the trade connection (the one
    // the stock login came on) from index `from` on.
    std::vector<testserver::TradeRequest> tradeRequestsFrom(std::size_t from) const {
        int connection = 0;
        for (const auto& r : server.tradeRequests())
            if (r.action == 100) connection = r.connection;
        std::vector<testserver::TradeRequest> out;
        const auto& all = server.tradeRequests();
        for (std::size_t i = from; i < all.size(); ++i)
            if (all[i].connection == connection) out.push_back(all[i]);
        return out;
    }
    std::vector<std::string> alerts() const { return comm.alertMessages(); }
    // The newest alert on screen has that message.
    bool noticeShown(const std::string& message) const {
        const auto shown = platform::UIAlertView::visibleAlerts();
        return !shown.empty() && shown.back()->message() == message;
    }

    static constexpr char kSettingsFile[] = "QMBSystermSetting.ini";

    testsupport::ScopedVirtualRunLoop loop;
    FreshDocuments docs;
    platform::MemoryCredentialStore store;
    mgrtest::ScopedComm comm;
    testserver::QuoteMarket market = testserver::QuoteMarket::Small();
    testserver::QuoteFeed feed{market};
    testserver::TestServer server{mgrtest::kKey};
    testsupport::ScopedShellHooks savedHooks;
    TradeReplySpy spy;
    std::unique_ptr<VantleAppDelegate> delegate;
    std::shared_ptr<QMBUIVQPLViewController> launch;
    // Alerts drawn in the window, for the tests that click past them.
    std::unique_ptr<platform::WindowAlertPresenter> windowAlerts;
};

}  // namespace

TEST_F(TradeTabsLoopbackTest, AMarginLoginAfterTheLaunchLoginKeepsTheStockLoginAndBothAreUsed) {
    logInAtLaunch();
    ASSERT_EQ(QMBServerListDeal::IsTradeLogin(JY_LOGIN_STOCK), 1);

    // The margin tab asks for the system login first (the shipped settings
    // want it), then for the margin login, and shows itself after them.
    clickTab("融资融券");
    runFor(0.2);
    QMBSystermLoginViewControl* systemLogin = presented<QMBSystermLoginViewControl>();
    ASSERT_TRUE(systemLogin) << "the system login comes first";
    type(systemLogin->m_tfAccount.get(), service::kPhone);
    type(systemLogin->m_tfPasswd.get(), service::kPassword);
    click(systemLogin->m_btnLogin.get());
    runFor(0.5);
    ASSERT_EQ(QMBServerListDeal::IsTradeLogin(JY_LOGIN_SYSTEM), 1);
    QMBVQPLLoginViewController* marginLogin = presented<QMBVQPLLoginViewController>();
    ASSERT_TRUE(marginLogin);
    ASSERT_EQ(marginLogin->m_nLoginType, JY_LOGIN_MARGIN);
    ASSERT_EQ(marginLogin->m_nsYybList->text(), "融资融券");
    typeDemo(*marginLogin);
    click(marginLogin->m_OK.get());
    runFor(1.0);
    ASSERT_EQ(QMBServerListDeal::IsTradeLogin(JY_LOGIN_MARGIN), 1);
    ASSERT_EQ(selectedTab(), "融资融券");

    EXPECT_EQ(QMBServerListDeal::IsTradeLogin(JY_LOGIN_STOCK), 1) << "the stock login made at launch is gone";

    // Each tab that wants a trade login opens at once; its page's trade
    // requests carry the token of their own login and are answered.
    struct Case {
        const char* tab;
        const char* token;  // that the page's trade requests carry; none: the page may send none
    };
    const Case cases[] = {
        {"交易", account::kToken},
        {"在线客服", nullptr},
        {"融资融券", account::kMarginToken},
        {"交易", account::kToken},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tab);
        comm.alerts.clear();
        spy.seen.clear();
        const std::size_t before = server.tradeRequests().size();
        clickTab(c.tab);
        runFor(1.0);
        EXPECT_FALSE(anythingPresented()) << "a login page opened";
        EXPECT_EQ(selectedTab(), c.tab);
        EXPECT_EQ(alerts(), std::vector<std::string>{});
        const auto sent = tradeRequestsFrom(before);
        if (c.token) {
            EXPECT_FALSE(sent.empty()) << "the page asked the trade server nothing";
        }
        for (const testserver::TradeRequest& request : sent) {
            SCOPED_TRACE("action " + std::to_string(request.action));
            if (c.token) {
                EXPECT_EQ(request.field("Token").substr(0, 8), std::string(c.token).substr(0, 8));
            }
            const bool answered =
                std::any_of(spy.seen.begin(), spy.seen.end(), [&](const TradeReplySpy::Seen& s) {
                    return s.action == std::to_string(request.action) && s.errorNo >= 0;
                });
            EXPECT_TRUE(answered) << "no answer without error";
        }
    }
    EXPECT_EQ(QMBServerListDeal::IsTradeLogin(JY_LOGIN_STOCK | JY_LOGIN_MARGIN), 1);
}

TEST_F(TradeTabsLoopbackTest, OneClickOnTheTradeTabAfterQuotesOnlyOpensTheLoginWhileANoticeClosesItself) {
    // Alerts as the program shows them: panels in the window.
    windowAlerts = std::make_unique<platform::WindowAlertPresenter>(delegate->window.get());
    platform::setAlertPresenter(windowAlerts.get());
    click(launch->m_OnlyHQ.get());
    runFor(0.5);
    ASSERT_TRUE(tabBarShown());
    ASSERT_EQ(selectedTab(), "行情");
    // The day's first code tables come ten seconds after start-up: the box
    // that waits for them goes, a notice that closes itself after two
    // seconds stays.
    for (int i = 0; i < 300 && !noticeShown("获取初始化数据成功!"); ++i) runFor(0.05);
    runFor(0.5);
    ASSERT_EQ(platform::UIAlertView::visibleAlerts().size(), 1u);
    ASSERT_TRUE(noticeShown("获取初始化数据成功!"));

    clickTab("交易");
    runFor(0.2);
    EXPECT_TRUE(presented<QMBSystermLoginViewControl>()) << "the click went nowhere";
    EXPECT_TRUE(noticeShown("获取初始化数据成功!"));
    runFor(2.0);
    EXPECT_TRUE(platform::UIAlertView::visibleAlerts().empty());
    EXPECT_TRUE(presented<QMBSystermLoginViewControl>());
}

// The day's first code tables come while the user fills in the launch
// login, and "获取初始化数据成功!" shows over the form for two seconds: every
// click and key of the login, as the window system delivers them, reaches
// the form, the 营业部 box under the notice's panel included, and the login
// goes before the notice does.
TEST_F(TradeTabsLoopbackTest, TheLaunchLoginGoesThroughWhileTheDaysFirstNoticeShows) {
    windowAlerts = std::make_unique<platform::WindowAlertPresenter>(delegate->window.get());
    platform::setAlertPresenter(windowAlerts.get());
    QWidget* screen = &platform::ScreenWidget::shared();
    ASSERT_TRUE(screen->windowHandle());
    auto clickOnScreen = [&](CGPoint p) {
        const QPoint at = platform::widgetOf(delegate->window.get())->mapTo(screen, QPoint(qRound(p.x), qRound(p.y)));
        QTest::mouseClick(screen->windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
        loop->runPending();
    };
    auto centreOf = [](const platform::UIView* view) {
        const CGRect r = view->convertRectToView(view->bounds(), nullptr);
        return CGPointMake(CGRectGetMidX(r), CGRectGetMidY(r));
    };
    auto typeOnScreen = [&](const std::string& text) {
        for (const char c : text) {
            const QString key(QChar::fromLatin1(c));
            const Qt::Key code = c >= '0' && c <= '9' ? static_cast<Qt::Key>(Qt::Key_0 + (c - '0'))
                                                      : static_cast<Qt::Key>(Qt::Key_A + (std::tolower(c) - 'a'));
            QTest::sendKeyEvent(QTest::Press, screen->windowHandle(), code, key, Qt::NoModifier);
            QTest::sendKeyEvent(QTest::Release, screen->windowHandle(), code, key, Qt::NoModifier);
        }
    };
    for (int i = 0; i < 300 && !noticeShown("获取初始化数据成功!"); ++i) runFor(0.05);
    ASSERT_TRUE(noticeShown("获取初始化数据成功!"));
    const platform::UIView* panel = windowAlerts->panel(windowAlerts->topAlert());
    ASSERT_NE(panel, nullptr);
    testsupport::saveScreenshot(platform::grabScreen(), "launch_login_under_the_notice.png");

    // The branch box: at a point under the notice's panel.
    const CGRect box = launch->m_nsYybList->convertRectToView(launch->m_nsYybList->bounds(), nullptr);
    const CGRect under = CGRectIntersection(box, panel->frame());
    ASSERT_FALSE(CGRectIsEmpty(under)) << testsupport::rectText(box) << " " << testsupport::rectText(panel->frame());
    clickOnScreen(CGPointMake(CGRectGetMidX(under), CGRectGetMidY(under)));
    VQUIDropPickerView* picker = launch->shownPicker();
    ASSERT_TRUE(picker) << "the click on the branch box was lost";
    picker->pickerView()->selectRow(1, 0, false);
    clickOnScreen(centreOf(picker->toolBar()->buttonSelect()));
    runFor(0.2);
    ASSERT_EQ(launch->m_nsYybList->text(), "上海营业部");
    const std::pair<platform::UITextField*, std::string> fields[] = {
        {launch->m_nsAccount.get(), account::kAccount},
        {launch->m_nsPassed.get(), account::kPassword},
        {launch->m_nsChkPwd.get(), launch->m_lbChkPwd->text()},
    };
    for (const auto& [field, text] : fields) {
        clickOnScreen(centreOf(field));
        ASSERT_TRUE(field->isFirstResponder()) << "the click on the field was lost";
        typeOnScreen(text);
        EXPECT_EQ(field->text(), text);
    }
    ASSERT_TRUE(noticeShown("获取初始化数据成功!")) << "the login was filled in while the notice showed";
    clickOnScreen(centreOf(launch->m_OK.get()));
    runFor(1.0);
    EXPECT_TRUE(tabBarShown()) << "the click on 登录 was lost";
    EXPECT_EQ(QMBServerListDeal::IsTradeLogin(JY_LOGIN_STOCK), 1);
}
