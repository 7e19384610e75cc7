// The service centre: its menu rows, what each row shows in the content
// area, the embedded pages appearing and disappearing with the centre (the
// settings page saving when replaced or left, the speed test run through
// the centre against loopback servers), the version page with the
// bundled about text, and the web site row (our message where the site
// cannot be reached; back onto the page under, under its own title).
#include "comm/ManagerTestSupport.h"
#include "testserver/QuoteMarket.h"
#include "comm/QuoteLoopback.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/WindowAlertPresenter.h"
#include "market/QMBCDealInitStock.h"
#include "comm/QMBCCommDataManager.h"
#include "comm/QMBCExchangeComm.h"
#include "core/FreshDocuments.h"
#include "core/QMBCDisStyleObj.h"
#include "core/QMBCHqDataBufferArray_Kpe.h"
#include "core/QMBCSystermConfig.h"
#include "core/QMBServerListDeal.h"
#include "core/QMBStringFunctions.h"
#include "platform/ui/QtViews.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIWebView.h"
#include "login/VQUISpeedTestView.h"
#include "login/VQUISpeedTestViewController.h"
#include "settings/QMBSystermSettingViewController.h"
#include "settings/QMBUIServiceCenterViewController.h"
#include "settings/SettingsShellHooks.h"
#include "shell/CMyTimerView.h"
#include "shell/QMBMyMenuView.h"
#include "shell/QMBUIBaseLeftView.h"
#include "shell/QMBPageInfoItem.h"
#include "shell/QMBUIBaseNavController.h"
#include "shell/ShellHooks.h"
#include "shell/SystemFunctions.h"
#include "testserver/ServiceScript.h"
#include "testserver/TestServer.h"
#include "testserver/WebPages.h"
#include "../ui/UITestSupport.h"
#include "support/QtMessageCapture.h"
#include "SettingsPageFixture.h"

#include <QImage>
#include <QTcpServer>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <span>
#include <string>

using platform::NSIndexPath;
using platform::UIAlertView;
using platform::UILabel;
using platform::UITableView;
using platform::UIView;
using platform::UIWebView;
using platform::WebEngineFacts;
using platform::WindowAlertPresenter;
using platform::grabScreen;
using platform::setAlertPresenter;
using testsupport::processEventsUntil;

namespace {

class ServiceCentreTest : public SettingsPageTest {
protected:
    void SetUp() override {
        SettingsPageTest::SetUp();
        RecordSystemVersion("8.0");
    }
    void TearDown() override {
        window->setRootViewController(nullptr);
        nav.reset();
        page.reset();
        ResetSystemFunctions();
        SettingsPageTest::TearDown();
    }
    // The centre as its tab shows it: in a navigation controller on screen.
    void open() {
        page = std::make_shared<QMBUIServiceCenterViewController>();
        page->setTitle("服务中心");
        nav = std::make_shared<QMBUIBaseNavController>(page);
        window->setRootViewController(nav);
        finishAnimations();
        loop->runPending();
    }
    // A tap on the row of the left menu; the menu reports it 0.2 s later.
    void choose(int id) {
        QMBMyMenuView* menu = page->m_pLeftView();
        ASSERT_TRUE(menu);
        const auto& shown = menu->m_pMenuShow();
        for (int i = 0; shown && i < shown->GetCount(); ++i) {
            if (static_cast<int>(shown->GetDataAt(i)->m_nID) != id) continue;
            UITableView* table = menu->m_tvMenu();
            table->layoutIfNeeded();
            const CGRect r = table->rectForRowAtIndexPath(NSIndexPath::indexPathForRow(i, 0));
            tap(table->convertPointToView(CGPointMake(CGRectGetMidX(r), CGRectGetMidY(r)), nullptr));
            loop->advance(QMBMyMenuView::kSendDelay + 0.01);
            return;
        }
        FAIL() << "no row " << id;
    }
    // The answer of a script run in the centre's web view.
    std::string pageScript(const std::string& script) {
        std::string answer;
        bool done = false;
        page->contentWebView->evaluateJavaScript(script, [&](const std::string& result) {
            answer = result;
            done = true;
        });
        EXPECT_TRUE(processEventsUntil([&] { return done; }, kWebSeconds)) << script;
        return answer;
    }
    // The web engine loads the first row's version page in its own time; the
    // page's loading overlay takes every touch on the centre, the menu's
    // included, until that load ends.
    void openAndWaitForTheVersionPage() {
        open();
        ASSERT_TRUE(page->contentWebView);
        ASSERT_TRUE(processEventsUntil(
            [&] { return pageScript("document.querySelector('meta[name=viewport]') ? 'shown' : ''") == "shown"; },
            kWebSeconds));
        ASSERT_TRUE(processEventsUntil([&] { return !page->contentWebView->isLoading() && !page->IsLoadingData(); },
                                       kWebSeconds));
    }
    static constexpr double kWebSeconds = testsupport::kGuardSeconds;
    std::shared_ptr<QMBUIServiceCenterViewController> page;
    std::shared_ptr<QMBUIBaseNavController> nav;
};

TEST_F(ServiceCentreTest, MenuRowsFollowTheServerChangeSetting) {
    const struct {
        int allow;
        std::vector<int> ids;
    } cases[] = {
        {0, {3436, 3471, 3430, 3461, 3478, 3446}},
        {1, {3436, 3471, 3430, 3431, 3461, 3478, 3446}},
    };
    for (const auto& c : cases) {
        g_pSystermConfig->m_bOpenChangeServerAdd = static_cast<std::int8_t>(c.allow);
        open();
        std::vector<int> ids;
        for (int i = 0; i < page->m_pLeftMenu()->GetCount(); ++i)
            ids.push_back(static_cast<int>(page->m_pLeftMenu()->GetDataAt(i)->m_nID));
        EXPECT_EQ(ids, c.ids) << c.allow;
        // The first row opened: the version page in the web view.
        EXPECT_EQ(page->preMenuID, 3436);
        ASSERT_TRUE(page->contentWebView);
        EXPECT_FALSE(page->contentWebView->isHidden());
        EXPECT_TRUE(page->pBackBtn->isHidden());
    }
}

TEST_F(ServiceCentreTest, CommunicationPasswordRowShowsThePasswordScreenAndTakesItAwayAgain) {
    QMBCCommDataManager::InitAllComm();
    ASSERT_NE(g_pExchangeComm, nullptr);
    openAndWaitForTheVersionPage();
    choose(QMBUIServiceCenterViewController::kComPassword);
    const std::shared_ptr<QMBUIBaseView> screen = page->showTradeScreen;
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->pageType(), 3446);
    EXPECT_EQ(screen->frame().size.width, 320);
    EXPECT_EQ(screen->frame().size.height, 416);
    EXPECT_EQ(screen->superview(), page->view());
    EXPECT_TRUE(page->contentWebView->isHidden());
    auto* listener = dynamic_cast<CCommMsg*>(screen.get());
    ASSERT_NE(listener, nullptr);
    EXPECT_TRUE(g_pExchangeComm->m_pObjList.contains(listener)) << "hears the trade replies while shown";
    const QImage picture = platform::grabScreen();
    testsupport::saveScreenshot(picture, "service_centre_com_password.png");

    choose(QMBUIServiceCenterViewController::kVersion);
    EXPECT_FALSE(page->showTradeScreen);
    EXPECT_EQ(screen->superview(), nullptr);
    EXPECT_FALSE(g_pExchangeComm->m_pObjList.contains(listener));
}

TEST_F(ServiceCentreTest, TheVersionPageHoldsTheBundledAboutTextAsWritten) {
    struct Case {
        const char* about;
        const char* body;
    };
    const Case cases[] = {
        {"<b>QMB</b>\r\n软件版本V1.6.3。", "<b>QMB</b>\r\n软件版本V1.6.3。"},
        {"版本号1.02.038 &amp; [20141016]001", "版本号1.02.038 &amp; [20141016]001"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(QMBUIServiceCenterViewController::VersionPageHtml(c.about),
                  std::string("<html><head><meta name=viewport content=width=320 /></head><body>") + c.body +
                      "</body></html>")
            << c.about;

    // The first row shows it in the web view: its markup is markup there,
    // and the engine takes its viewport without a warning on the terminal.
    testsupport::ScopedQtMessages terminal;
    g_pSystermConfig->m_strAboutCopyright = QMBCHqDataBuffer("<b>QMB</b> 软件版本V1.6.3");
    open();
    ASSERT_TRUE(page->contentWebView);
    ASSERT_TRUE(processEventsUntil([&] {
        return pageScript("document.body && document.body.innerText.length > 0 ? 'shown' : ''") == "shown";
    }));
    EXPECT_EQ(pageScript("document.body.getElementsByTagName('b').length + '|' + document.body.innerText"),
              "1|QMB 软件版本V1.6.3");
    EXPECT_EQ(terminal.mentioning("js: "), "");
    page->view()->removeFromSuperview();
}

TEST_F(ServiceCentreTest, SettingsRowEmbedsThePageAndReplacingItSaves) {
    open();
    choose(3430);
    EXPECT_EQ(page->preMenuID, 3430);
    auto* settings = dynamic_cast<QMBSystermSettingViewController*>(page->showViewController.get());
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(settings->title(), "行情设置");
    EXPECT_TRUE(page->contentWebView->isHidden());
    EXPECT_TRUE(settings->view()->isDescendantOfView(page->view()));
    // The same row again does nothing.
    choose(3430);
    EXPECT_EQ(page->showViewController.get(), settings);

    // A colour changed, then another row: the colour is saved and applied.
    settings->OnColorChange(nullptr, 8 + 4 + 3, 0x0000FF);  // "上涨"
    EXPECT_EQ(*std::get<std::int32_t*>(settings->RowByName("上涨")->m_nType), 0x0000FF);
    choose(3436);
    EXPECT_EQ(page->showViewController, nullptr);
    EXPECT_FALSE(page->contentWebView->isHidden());
    EXPECT_EQ(std::string(g_pDefStyle->m_pParam->GetValue("UPCOLOR")), "0,0,255");
    EXPECT_EQ(g_pDefStyle->m_UpColor, 0x0000FF);
}

TEST_F(ServiceCentreTest, RefreshWithoutLoaderSpeedTestAndBackButton) {
    open();
    choose(3461);  // no code-table loader
    EXPECT_EQ(page->preMenuID, -1);
    choose(3461);  // may be repeated
    EXPECT_EQ(page->preMenuID, -1);
    choose(3478);
    EXPECT_EQ(page->preMenuID, 3478);
    EXPECT_NE(dynamic_cast<VQUISpeedTestViewController*>(page->showViewController.get()), nullptr);
    EXPECT_EQ(page->showViewController->title(), "站点测速");
    choose(3471);
    EXPECT_FALSE(page->pBackBtn->isHidden());
    choose(3436);
    EXPECT_TRUE(page->pBackBtn->isHidden());
}

// The web site's "返回" is the centre's right title-bar button: at the
// right end of the bar, clear of the firm's logo and of the title.
TEST_F(ServiceCentreTest, TheWebSiteBackButtonIsTheRightTitleBarButton) {
    docs.reset();
    docs = std::make_unique<FreshDocuments>(FreshDocuments::Bundle::Shipped);  // the bar's pictures
    open();
    choose(QMBUIServiceCenterViewController::kWebSite);
    ASSERT_FALSE(page->pBackBtn->isHidden());
    const auto& right = page->navigationItem()->rightBarButtonItem();
    ASSERT_TRUE(right);
    EXPECT_EQ(right->customView(), page->pBackBtn);
    EXPECT_EQ(page->pBackBtn->tag(), 4);
    loop->runPending();
    testsupport::saveScreenshot(grabScreen(), "service_centre_web_site_back_button.png");
    auto inWindow = [](const UIView* v) { return v->convertRectToView(v->bounds(), nullptr); };
    const CGRect back = inWindow(page->pBackBtn.get());
    const CGRect bar = inWindow(nav->navigationBar());
    const UIView* logo = page->m_pTitleView->viewWithTag(QMBUIBaseTitleVC::kTitleLogoButtonTag);
    ASSERT_NE(logo, nullptr);
    EXPECT_FALSE(CGRectIntersectsRect(back, inWindow(logo))) << testsupport::rectText(back);
    const auto* title = dynamic_cast<const UILabel*>(page->m_pTitleView->viewWithTag(QMBUIBaseTitleVC::kTitleLabelTag));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text(), "服务中心--朔禾网站");
    EXPECT_FALSE(CGRectIntersectsRect(back, title->convertRectToView(title->textRectForBounds(title->bounds(), 1), nullptr)))
        << testsupport::rectText(back);
    EXPECT_TRUE(CGRectContainsRect(bar, back)) << testsupport::rectText(back) << " in " << testsupport::rectText(bar);
    EXPECT_GT(CGRectGetMinX(back), CGRectGetMidX(bar)) << "at the right end";
}

// The menu panel's toggle button lies in a band right of the menu, over the
// centre: an embedded page starts right of it, with the menu shown and hidden.
TEST_F(ServiceCentreTest, TheMenuToggleCoversNoPartOfTheEmbeddedPage) {
    docs.reset();
    docs = std::make_unique<FreshDocuments>(FreshDocuments::Bundle::Shipped);  // the panel's pictures
    g_pDefStyle = std::make_unique<QMBCDisStyleObj>();
    g_pDefStyle->InitStyle();
    open();
    choose(3430);
    ASSERT_TRUE(page->showInView);
    QMBUIBaseLeftView* left = page->m_pLeftBaseView();
    ASSERT_TRUE(left && left->HasHideControl());
    UIView* toggle = left->viewWithTag(QMBUIBaseLeftView::kButtonTag);
    ASSERT_TRUE(toggle);
    for (const char* state : {"menu shown", "menu hidden"}) {
        SCOPED_TRACE(state);
        ASSERT_FALSE(toggle->isHidden());
        const CGRect button = toggle->convertRectToView(toggle->bounds(), nullptr);
        const CGRect shown = page->showInView->convertRectToView(page->showInView->bounds(), nullptr);
        EXPECT_FALSE(CGRectIntersectsRect(button, shown))
            << "button x " << button.origin.x << "+" << button.size.width << ", page x " << shown.origin.x;
        EXPECT_GT(shown.size.width, 0);
        testsupport::saveScreenshot(grabScreen(), std::string("service_centre_settings_").append(state[5] == 's' ? "shown" : "hidden").append(".png").c_str());
        tap(CGPointMake(CGRectGetMidX(button), CGRectGetMidY(button)));
        finishAnimations();
        loop->runPending();
    }
}

TEST_F(ServiceCentreTest, LeavingTheCentreSavesTheEmbeddedSettings) {
    open();
    choose(3430);
    auto* settings = dynamic_cast<QMBSystermSettingViewController*>(page->showViewController.get());
    ASSERT_NE(settings, nullptr);
    EXPECT_TRUE(settings->isVisible()) << "the embedded page appeared with the centre";
    settings->m_nFontSize = 20;
    window->setRootViewController(nullptr);
    EXPECT_FALSE(settings->isVisible());
    EXPECT_EQ(std::string(g_pDefStyle->m_pParam->GetValue("FONTSIZE")), "20");
}

// Where the web engine cannot start (root with its sandbox on), the centre's
// web pages say why and the other rows work.
TEST_F(ServiceCentreTest, WithoutAWebEngineThePageSaysWhyAndTheOtherRowsWork) {
    WebEngineFacts root;
    root.root = true;
    UIWebView::setEngineFactsForTesting(root);
    struct Restore {
        ~Restore() { UIWebView::setEngineFactsForTesting(std::nullopt); }
    } restore;
    open();
    ASSERT_TRUE(page->contentWebView);
    EXPECT_FALSE(page->contentWebView->isHidden());
    EXPECT_NE(page->contentWebView->unavailableMessage().find("root"), std::string::npos);
    loop->runPending();
    EXPECT_FALSE(page->IsLoadingData()) << "the version page's load ended";
    const QImage picture = grabScreen();
    testsupport::saveScreenshot(picture, "service_centre_without_web_engine.png");
    // The reason written in the middle of the web view's place, nothing else there.
    const CGRect place = page->contentWebView->convertRectToView(page->contentWebView->bounds(), nullptr);
    const QColor ground = testsupport::colourAt(picture, CGPointMake(place.origin.x + 4, place.origin.y + 4));
    const CGRect reason = testsupport::boundsUnlike(picture, CGRectInset(place, 2, 2), ground, 64);
    EXPECT_GT(reason.size.width, place.size.width / 2) << testsupport::rectText(reason);
    EXPECT_LT(reason.size.height, 60) << "two lines: " << testsupport::rectText(reason);
    EXPECT_NEAR(CGRectGetMidY(reason), CGRectGetMidY(place), 20) << testsupport::rectText(reason);
    EXPECT_NEAR(CGRectGetMidX(reason), CGRectGetMidX(place), 20) << testsupport::rectText(reason);

    choose(3430);
    EXPECT_NE(dynamic_cast<QMBSystermSettingViewController*>(page->showViewController.get()), nullptr);
    choose(3471);
    loop->runPending();
    EXPECT_FALSE(page->contentWebView->isHidden());
    EXPECT_FALSE(page->IsLoadingData()) << "the web site's load ended";
}

// "朔禾网站" over the version page: the site's page when its server answers,
// our short message, not the engine's error page, when it cannot be reached;
// the back button then shows the version page again under its own title.
TEST_F(ServiceCentreTest, TheWebSiteRowShowsTheSiteOrSaysItCannotAndBackRestoresThePageUnder) {
    testserver::TestServer site(mgrtest::kKey);
    testserver::installWebPages(site);
    ASSERT_TRUE(site.listen(testserver::Channel::Info, 0));
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
    const quint16 closedPort = closed.serverPort();
    closed.close();
    struct Case {
        const char* name;
        std::uint16_t port;
        const char* notice;
    };
    const Case cases[] = {
        {"served", site.port(testserver::Channel::Info), ""},
        {"refused", closedPort, platform::kLoadFailedMessage},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_pSystermConfig->m_strMobileWebSite =
            QMBCHqDataBuffer(("http://127.0.0.1:" + std::to_string(c.port) + "/site/index.html").c_str());
        ASSERT_NO_FATAL_FAILURE(openAndWaitForTheVersionPage());
        EXPECT_EQ(page->title(), "服务中心--版本信息");
        choose(QMBUIServiceCenterViewController::kWebSite);
        UIWebView* web = page->contentWebView.get();
        ASSERT_TRUE(processEventsUntil(
            [&] {
                return !web->isLoading() && !page->IsLoadingData() &&
                       web->request().URL.find("/site/index.html") != std::string::npos;
            },
            kWebSeconds));
        EXPECT_EQ(page->title(), "服务中心--朔禾网站");
        EXPECT_EQ(web->loadFailedMessage(), c.notice);
        if (*c.notice == 0) {
            EXPECT_EQ(pageScript("document.title"), "朔禾网站");
        }
        const QImage picture = grabScreen();
        testsupport::saveScreenshot(picture, std::string("service_centre_web_site_") + c.name + ".png");
        if (*c.notice != 0) {
            // Our words in the middle of the page's place, on our light sheet.
            const CGRect place = web->convertRectToView(web->bounds(), nullptr);
            const QColor ground = testsupport::colourAt(picture, CGPointMake(place.origin.x + 4, place.origin.y + 4));
            EXPECT_EQ(ground.name().toStdString(), "#ededed");
            const CGRect words = testsupport::boundsUnlike(picture, CGRectInset(place, 2, 2), ground, 64);
            EXPECT_LT(words.size.height, 40) << "one line: " << testsupport::rectText(words);
            EXPECT_NEAR(CGRectGetMidY(words), CGRectGetMidY(place), 20) << testsupport::rectText(words);
        }

        ASSERT_FALSE(page->pBackBtn->isHidden());
        UIView* back = page->pBackBtn.get();
        tap(back->convertPointToView(CGPointMake(CGRectGetMidX(back->bounds()), CGRectGetMidY(back->bounds())), nullptr));
        ASSERT_TRUE(processEventsUntil(
            [&] { return !web->isLoading() && pageScript("document.querySelector('meta[name=viewport]') ? 'v' : ''") == "v"; },
            kWebSeconds));
        EXPECT_EQ(page->title(), "服务中心--版本信息");
        EXPECT_EQ(web->loadFailedMessage(), "");
        EXPECT_TRUE(page->pBackBtn->isHidden());
        EXPECT_EQ(page->m_pLeftView()->m_nSelectIndex, 0);
        EXPECT_EQ(page->preMenuID, QMBUIServiceCenterViewController::kVersion);
        testsupport::saveScreenshot(grabScreen(), std::string("service_centre_web_site_") + c.name + "_back.png");
        window->setRootViewController(nullptr);
        nav.reset();
        page.reset();
    }
}

TEST_F(ServiceCentreTest, TheTabFactoryMakesTheCentre) {
    const auto& makers = GetShellHooks().makeTabPage;
    const auto maker = makers.find(0x4000);
    ASSERT_NE(maker, makers.end());
    EXPECT_NE(dynamic_cast<QMBUIServiceCenterViewController*>(maker->second(QMBPageInfoItem()).get()), nullptr);
}

// "刷新代码表" against the loopback quote server, with the alerts drawn in
// the window as the program shows them: the progress box while the tables
// are asked for, then what came of it, on every tap.
struct RefreshCase {
    const char* what;
    bool answered;
    const char* result;
};

class ServiceCentreRefreshTest : public ServiceCentreTest {
protected:
    void SetUp() override {
        ServiceCentreTest::SetUp();
        presenter = std::make_unique<WindowAlertPresenter>(window.get());
        setAlertPresenter(presenter.get());
        testserver::QuoteMarket::Small().install(quotes.server);
        ASSERT_TRUE(quotes.connect());
        g_pDealInitStock = std::make_unique<QMBCDealInitStock>();
        g_pDealInitStock->SetCommDataManager(g_pComm.get());
        g_pDealInitStock->LoadInitData();
    }
    void TearDown() override {
        g_pDealInitStock.reset();
        for (auto& alert : UIAlertView::visibleAlerts()) alert->dismissWithClickedButtonIndex(0, false);
        setAlertPresenter(&quotes.comm.alerts);
        presenter.reset();
        ServiceCentreTest::TearDown();
    }
    // The message of the alert on screen, "" with none.
    std::string shownMessage() const {
        UIView* panel = presenter->panel(presenter->topAlert());
        if (!panel || panel->isHidden()) return "";
        std::string text;
        for (const auto& sub : panel->subviews())
            if (auto* label = dynamic_cast<UILabel*>(sub.get())) text = label->text();  // the message is below the title
        return text;
    }

    // Taps "刷新代码表" once per case: the box, then the case's result,
    // which closes itself.
    void refresh(std::span<const RefreshCase> cases);

    mgrtest::QuoteLoopback quotes;
    std::unique_ptr<WindowAlertPresenter> presenter;
};

TEST_F(ServiceCentreRefreshTest, EveryTapShowsTheRequestAndWhatCameOfIt) {
    ASSERT_NO_FATAL_FAILURE(openAndWaitForTheVersionPage());
    const RefreshCase cases[] = {
        {"new tables", true, "获取初始化数据成功!"},
        {"tables already current", true, "获取初始化数据成功!"},
    };
    refresh(cases);
}

TEST_F(ServiceCentreRefreshTest, ALostRequestSaysSoWhenTheBoxCloses) {
    ASSERT_NO_FATAL_FAILURE(openAndWaitForTheVersionPage());
    const RefreshCase cases[] = {{"the connection drops", false, "获取初始化数据失败!"}};
    refresh(cases);
}

void ServiceCentreRefreshTest::refresh(std::span<const RefreshCase> cases) {
    for (const RefreshCase& c : cases) {
        SCOPED_TRACE(c.what);
        const int connection = quotes.server.lastConnection(testserver::Channel::Quote);
        auto asked = [&] {
            std::size_t n = 0;
            for (const auto& f : quotes.server.quoteFrames()) n += f.type() == 0x0101;
            return n;
        };
        const std::size_t before = asked();
        if (!c.answered) quotes.server.setStalled(connection, true);
        choose(QMBUIServiceCenterViewController::kRefreshCodes);
        EXPECT_EQ(shownMessage(), "正在请求数据...");
        ASSERT_TRUE(processEventsUntil([&] { return asked() > before; }));
        if (!c.answered) quotes.server.dropConnection(connection);
        ASSERT_TRUE(processEventsUntil([] { return !g_pDealInitStock->m_bRequestInit; }));
        loop->advance(0.5);  // the box's check
        EXPECT_EQ(shownMessage(), c.result);
        testsupport::saveScreenshot(grabScreen(), (std::string("service_centre_refresh_") + (c.answered ? "ok" : "failed") + ".png").c_str());
        loop->advance(2.1);
        EXPECT_EQ(shownMessage(), "") << "the result closes itself";
        if (!c.answered) continue;
        EXPECT_EQ(g_pDealInitStock->m_pObjList.size(), 2u);
    }
}

// The speed test run from the centre's "站点测速" row, against three servers
// on one port of three loopback addresses.
class ServiceCentreSpeedTest : public ServiceCentreTest {
protected:
    static constexpr const char* kHosts[3] = {"127.0.0.1", "127.0.0.2", "127.0.0.3"};
    static constexpr const char* kBefore = "127.0.0.3";

    void SetUp() override {
        ServiceCentreTest::SetUp();
        QMBServerListDeal::InitAllState(0);
        ASSERT_TRUE(g_pServerInfo->SetAutoUsedIPState(1));
        g_pServerInfo->m_nAutoUsedIP = 1;
        for (int i = 0; i < 3; ++i) {
            settings[i] = std::make_shared<testserver::ServiceSettings>();
            testserver::installServiceScript(servers[i], settings[i]);
        }
        ASSERT_TRUE(servers[0].listen(testserver::Channel::Trade, 0, nullptr, kHosts[0]));
        port = servers[0].port(testserver::Channel::Trade);
        for (int i = 1; i < 3; ++i) ASSERT_TRUE(servers[i].listen(testserver::Channel::Trade, port, nullptr, kHosts[i]));
        QMBCCommDataManager::InitAllComm();
        // The hosts in use before the test; the test itself tries the listed ones.
        QMBCCommDataManager::SetJYAddress(kBefore, port, true);
        QMBCCommDataManager::SetHQAddress(kBefore, 0, true);
        QMBCCommDataManager::SetZXAddress(kBefore, 0, true);
    }
    void TearDown() override {
        window->setRootViewController(nullptr);
        ServiceCentreTest::TearDown();
    }
    void storeList(const std::string& text) {
        const QMBCHqDataBuffer list(text.c_str());
        ASSERT_TRUE(QMBServerListDeal::SaveConnectList(0, &list));
    }
    int testsOf(int server) const {
        int n = 0;
        for (const auto& r : servers[server].tradeRequests()) n += r.action == 213;
        return n;
    }
    static std::string host(const std::unique_ptr<QMBCHqDataBuffer>& h) { return h ? std::string(QMBBufferText(*h)) : ""; }
    std::string storedList() const { return QMBServerListDeal::GetAllIpList().value_or(""); }

    mgrtest::ScopedComm comm;
    testserver::TestServer servers[3]{testserver::TestServer{mgrtest::kKey}, testserver::TestServer{mgrtest::kKey},
                                      testserver::TestServer{mgrtest::kKey}};
    std::shared_ptr<testserver::ServiceSettings> settings[3];
    std::uint16_t port = 0;
};

// The start button of the embedded test: every listed server is asked
// (Action 213), the rows get their delays, and the fastest server that
// answered becomes the host of the three connections. A server that did not
// answer is never made current: with none answering, the hosts stay.
TEST_F(ServiceCentreSpeedTest, TheEmbeddedTestAsksEveryServerAndAppliesOnlyOneThatAnswered) {
    enum Reply { kAnswers, kSilent, kRefuses };
    struct Case {
        const char* name;
        Reply first, second;
        // The rows' addresses and states after the sort; "" where the delay
        // decides between two answering servers.
        std::vector<std::string> addresses, states;
        const char* applied;  // the host of all three connections afterwards; "" for row 1's
    };
    const Case cases[] = {
        {"both answer", kAnswers, kAnswers, {"", ""}, {"测试完成", "测试完成"}, ""},
        {"the first listed refuses", kRefuses, kAnswers, {kHosts[1], kHosts[0]}, {"测试完成", "测试失败"}, kHosts[1]},
        {"the first listed is silent", kSilent, kAnswers, {kHosts[1], kHosts[0]}, {"测试完成", "连接超时！！"},
         kHosts[1]},
        {"none answers", kSilent, kSilent, {kHosts[0], kHosts[1]}, {"连接超时！！", "连接超时！！"}, kBefore},
        {"both refuse", kRefuses, kRefuses, {"", ""}, {"测试失败", "测试失败"}, kBefore},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        storeList(std::string(kHosts[0]) + "&" + kHosts[1] + "&");
        QMBCCommDataManager::SetJYAddress(kBefore, port, true);
        QMBCCommDataManager::SetHQAddress(kBefore, 0, true);
        QMBCCommDataManager::SetZXAddress(kBefore, 0, true);
        const Reply replies[2] = {c.first, c.second};
        const long loads[2] = {80, 30};
        for (int i = 0; i < 2; ++i) {
            servers[i].setConnectionSetup(testserver::Channel::Trade, {.stalled = replies[i] == kSilent});
            settings[i]->failTest = replies[i] == kRefuses;
            settings[i]->volume = loads[i];
        }
        const int asked[2] = {testsOf(0), testsOf(1)};

        open();
        choose(QMBUIServiceCenterViewController::kSpeedTest);
        // Held here, to be seen leaving when another row replaces it.
        const auto speed = std::dynamic_pointer_cast<VQUISpeedTestViewController>(page->showViewController);
        ASSERT_TRUE(speed);
        EXPECT_TRUE(speed->isVisible()) << "the embedded page appeared with the centre";
        VQUISpeedTestView* view = speed->testView();
        ASSERT_TRUE(view);
        ASSERT_EQ(view->getServerList(), (std::optional<std::vector<std::string>>{{kHosts[0], kHosts[1]}}));
        const CGRect start = view->begTestBtn->convertRectToView(view->begTestBtn->bounds(), nullptr);
        tap(CGPointMake(CGRectGetMidX(start), CGRectGetMidY(start)));
        ASSERT_EQ(view->testState, VQUISpeedTestView::kRunning);
        // Each row is sent 0.4 s after it begins, once the trade connection
        // is up; the next row begins 0.4 s after a reply, or when the row
        // times out 5 s after it began.
        for (int row = 0; row < 2; ++row) {
            SCOPED_TRACE(testing::Message() << "row " << row + 1);
            loop->advance(VQUISpeedTestView::kTestSpace);
            ASSERT_TRUE(processEventsUntil([&] {
                if (testsOf(row) > asked[row]) return true;
                loop->advance(0.01);
                return false;
            })) << "the server is asked";
            if (replies[row] == kSilent) {
                loop->advance(VQUISpeedTestView::kTestTimeout - VQUISpeedTestView::kTestSpace);
                continue;
            }
            const std::string address = kHosts[row];
            ASSERT_TRUE(processEventsUntil([&] {
                for (std::size_t r = 1; r <= 2; ++r)
                    if (*view->getTestGridDataByRow(r, 1) == address)
                        return *view->getTestGridDataByRow(r, 3) == "测试完成" ||
                               *view->getTestGridDataByRow(r, 3) == "测试失败";
                return false;
            })) << "the reply is scored";
            loop->advance(VQUISpeedTestView::kTestSpace);
        }
        ASSERT_EQ(view->testState, VQUISpeedTestView::kReady) << "the run ended";
        EXPECT_EQ(view->viewWithTag(CMyTimerView::kOverlayTag), nullptr) << "the loading bar ended with the run";

        EXPECT_EQ(testsOf(0), asked[0] + 1) << "the first server was asked once";
        EXPECT_EQ(testsOf(1), asked[1] + 1) << "the second server was asked once";
        for (std::size_t row = 1; row <= 2; ++row) {
            SCOPED_TRACE(testing::Message() << "row " << row);
            const std::string address = *view->getTestGridDataByRow(row, 1);
            if (!c.addresses[row - 1].empty()) {
                EXPECT_EQ(address, c.addresses[row - 1]);
            }
            EXPECT_EQ(*view->getTestGridDataByRow(row, 3), c.states[row - 1]);
            // A scored delay: the load of an answer plus the time it took.
            const std::string delay = *view->getTestGridDataByRow(row, 2);
            const int server = address == kHosts[0] ? 0 : 1;
            if (replies[server] == kAnswers) {
                EXPECT_GE(std::atol(delay.c_str()), loads[server]) << delay;
            }
            if (replies[server] == kRefuses) {
                EXPECT_LE(std::atol(delay.c_str()), -100) << delay;
            }
            if (replies[server] == kSilent) {
                EXPECT_EQ(delay, "");
            }
        }
        if (c.first == kAnswers && c.second == kAnswers) {
            EXPECT_LE(std::atol(view->getTestGridDataByRow(1, 2)->c_str()), std::atol(view->getTestGridDataByRow(2, 2)->c_str()))
                << "the fastest first";
            testsupport::saveScreenshot(platform::grabScreen(), "service_centre_speed_test.png");
        }
        const std::string applied = *c.applied ? c.applied : *view->getTestGridDataByRow(1, 1);
        EXPECT_FALSE(page->IsLoadingData()) << "no overlay of the hidden version page covers the centre";
        EXPECT_EQ(host(g_curJYConnect), applied);
        EXPECT_EQ(host(g_curHQConnect), applied);
        EXPECT_EQ(host(g_curZXConnect), applied);

        // Another row takes the test page away: its view leaves the trade replies.
        choose(QMBUIServiceCenterViewController::kVersion);
        EXPECT_FALSE(speed->isVisible());
        EXPECT_FALSE(g_pExchangeComm && g_pExchangeComm->m_pObjList.contains(view));
        window->setRootViewController(nullptr);
    }
}

}  // namespace
