// The information tab of web pages: its pages from the settings section
// "WebInfoList", the left menu, the chosen page in the web view against the
// loopback test server's pages, the advertisement strip by the shape of the
// centre area, tapped links, back, forward and reload, and the start option
// that makes the news tab this page.
#include "../ui/UITestSupport.h"
#include "core/FreshDocuments.h"
#include "core/QMBCDisStyleObj.h"
#include "core/QMBCSystermConfig.h"
#include "core/QMBTMenuViewData.h"
#include "news/QMBUITempInformationViewController.h"
#include "platform/ui/QtViews.h"
#include "platform/ui/UIBarButtonItem.h"
#include "platform/ui/UINavigationBar.h"
#include "platform/ui/UIButton.h"
#include "shell/CMyTimerView.h"
#include "shell/PageIds.h"
#include "shell/QMBMyMenuView.h"
#include "shell/QMBPageInfoItem.h"
#include "shell/QMBUIBaseNavController.h"
#include "shell/QMBUINavgationbarView.h"
#include "shell/ShellHooks.h"
#include "shell/SystemFunctions.h"
#include "support/LoopbackHttpServer.h"
#include "support/ScopedShellHooks.h"
#include "testserver/TestServer.h"
#include "testserver/WebPages.h"

#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using platform::NSIndexPath;
using platform::NSURLRequest;
using platform::ScreenWidget;
using platform::UIButton;
using platform::UIControlStateNormal;
using platform::UIInterfaceOrientationPortrait;
using platform::UITableView;
using platform::UIView;
using platform::UIWebView;
using platform::UIWebViewNavigationType;
using platform::grabScreen;
using platform::widgetOf;
using testsupport::processEventsUntil;
using testsupport::rectText;

namespace {

constexpr double kWebSeconds = testsupport::kGuardSeconds;

// The page, with every navigation its web views ask about recorded as
// "<navigation type> <address>".
class RecordingInfoPage : public QMBUITempInformationViewController {
public:
    bool shouldStartLoadWithRequest(UIWebView* webView, const NSURLRequest& request,
                                    UIWebViewNavigationType navigationType) override {
        asked.push_back(std::to_string(navigationType) + " " + request.URL);
        return QMBUITempInformationViewController::shouldStartLoadWithRequest(webView, request, navigationType);
    }
    std::vector<std::string> asked;
};

class WebInfoTabTest : public uitest::UIKitTest {
protected:
    void SetUp() override {
        UIKitTest::SetUp();
        RecordSystemVersion("8.0");
        docs = std::make_unique<FreshDocuments>();
        g_pDefStyle = std::make_unique<QMBCDisStyleObj>();
        g_pDefStyle->InitStyle();
        testserver::installWebPages(server);
        ASSERT_TRUE(server.listen(testserver::Channel::Quote, 0));
    }
    void TearDown() override {
        window->setRootViewController(nullptr);
        nav.reset();
        page.reset();
        g_pSystermConfig.reset();
        QMBCSystermConfig::ResetLoadedFlag();
        docs.reset();
        ResetSystemFunctions();
        UIKitTest::TearDown();
    }

    // The system settings read from this section text.
    void settings(const std::string& section) {
        const std::string ini = docs->root() + "/settings.ini";
        testsupport::writeFile(ini, "[SystemSetting]\r\nMainTitle=QMB\r\n" + section);
        const QMBCHqDataBuffer path(ini.c_str());
        QMBCSystermConfig::ResetLoadedFlag();
        g_pSystermConfig = std::make_unique<QMBCSystermConfig>();
        g_pSystermConfig->InitPath(&path);
    }
    std::string address(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(server.port(testserver::Channel::Quote)) + path;
    }
    // Three pages of the test server, the advertisement allowed.
    std::string threePages(int supportAD = 1) const {
        return "[WebInfoList]\r\nInfoList=公司新闻|市场快讯|投资者教育\r\n公司新闻=" + address("/webinfo/company.html") +
               "\r\n市场快讯=" + address("/webinfo/market.html") + "\r\n投资者教育=" + address("/webinfo/school.html") +
               "\r\nSupportAD=" + std::to_string(supportAD) + "\r\nADURL=" + address(testserver::web::kAdPage) +
               "\r\nADPageSize=768,170\r\n";
    }
    // The page as its tab shows it: the root of a navigation controller on screen.
    void open() {
        page = std::make_shared<RecordingInfoPage>();
        page->setTitle("资讯");
        nav = std::make_shared<QMBUIBaseNavController>(page);
        window->setRootViewController(nav);
        finishAnimations();
        loop->runPending();
    }
    std::vector<int> menuIDs() const {
        std::vector<int> ids;
        for (int i = 0; page->m_pLeftMenu() && i < page->m_pLeftMenu()->GetCount(); ++i)
            ids.push_back(static_cast<int>(page->m_pLeftMenu()->GetDataAt(i)->m_nID));
        return ids;
    }
    // The menu reports the first row 0.2 s after the view loaded.
    void selectFirst() { loop->advance(QMBMyMenuView::kSendDelay + 0.01); }
    // A tap on the menu row of that id; the menu reports it 0.2 s later.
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
    // Waits until the content view shows the page of that path (its
    // document too, which comes after the address) and nothing loads.
    bool shows(const std::string& path) {
        const auto entry = std::find_if(testserver::web::pages().begin(), testserver::web::pages().end(),
                                         [&](const auto& p) { return p.path == path; });
        if (entry == testserver::web::pages().end()) return false;
        return processEventsUntil(
                   [&] {
                       return page->contentWebView && !page->contentWebView->isLoading() && !page->IsLoadingData() &&
                              page->contentWebView->request().URL == address(path);
                   },
                   kWebSeconds) &&
               processEventsUntil([&] { return script(page->contentWebView.get(), "document.title") == entry->title; },
                                  kWebSeconds);
    }
    std::string script(UIWebView* web, const std::string& text) {
        std::string answer;
        bool done = false;
        web->evaluateJavaScript(text, [&](const std::string& r) {
            answer = r;
            done = true;
        });
        EXPECT_TRUE(processEventsUntil([&] { return done; }, kWebSeconds)) << text;
        return answer;
    }
    // A real click on the link of that id in the content view (a script's
    // click may not open a new window), again until the page asks about a
    // navigation: the engine may drop input until its first frame is up.
    void clickLink(const std::string& id) {
        UIWebView* web = page->contentWebView.get();
        const std::string box = script(web, "var r = document.getElementById('" + id +
                                                "').getBoundingClientRect(); "
                                                "Math.round(r.left + 5) + ',' + Math.round(r.top + 5)");
        const auto comma = box.find(',');
        ASSERT_NE(comma, std::string::npos) << box;
        const QPoint at(std::stoi(box.substr(0, comma)), std::stoi(box.substr(comma + 1)));
        QWidget* surface = nullptr;
        for (QWidget* child : widgetOf(web)->findChildren<QWidget*>())
            if (child->inherits("QWebEngineView")) surface = child->focusProxy();
        ASSERT_NE(surface, nullptr);
        const std::size_t before = page->asked.size();
        for (int attempt = 0; attempt < 10 && page->asked.size() == before; ++attempt) {
            QTest::mouseClick(surface, Qt::LeftButton, Qt::NoModifier, at);
            processEventsUntil([&] { return page->asked.size() > before; }, kWebSeconds / 10);
        }
        ASSERT_GT(page->asked.size(), before) << id;
    }
    // How often the server was asked for the path.
    int served(const std::string& path) const {
        return static_cast<int>(std::count_if(server.webRequests().begin(), server.webRequests().end(),
                                              [&](const testserver::HttpRequest& r) { return r.target == path; }));
    }

    std::unique_ptr<FreshDocuments> docs;
    testserver::TestServer server{"27182818"};
    std::shared_ptr<RecordingInfoPage> page;
    std::shared_ptr<QMBUIBaseNavController> nav;
};

TEST_F(WebInfoTabTest, PagesComeFromTheWebInfoListSection) {
    struct Row {
        const char* what;
        std::string section;
        std::vector<std::string> names, urls;
        std::uint32_t layout;
        int supportAD;
        std::string adURL;
        CGSize adSize;
    };
    const std::uint32_t menuAndCentre = QMBUIBaseIPadViewController::kPartLeft | QMBUIBaseIPadViewController::kPartCenter;
    const std::uint32_t centreOnly = QMBUIBaseIPadViewController::kPartCenter;
    const Row rows[] = {
        {"no section", "", {}, {}, centreOnly, 0, "", {0, 0}},
        {"an empty list reads no advertisement either",
         "[WebInfoList]\r\nInfoList=\r\nA=http://a.example/\r\nSupportAD=1\r\nADURL=http://ad.example/\r\n",
         {},
         {},
         centreOnly,
         0,
         "",
         {0, 0}},
        {"a page without address is left out",
         "[WebInfoList]\r\nInfoList=公司新闻|空白|市场快讯\r\n公司新闻=http://a.example/1\r\n市场快讯=http://a.example/2\r\n",
         {"公司新闻", "市场快讯"},
         {"http://a.example/1", "http://a.example/2"},
         menuAndCentre,
         0,
         "",
         {0, 0}},
        {"an empty value is no address",
         "[WebInfoList]\r\nInfoList=A|B|C\r\nA=http://a.example/1\r\nB=\r\nC=http://a.example/3\r\nSupportAD=\r\n",
         {"A", "C"},
         {"http://a.example/1", "http://a.example/3"},
         menuAndCentre,
         0,
         "",
         {0, 0}},
        {"empty names in the middle and a trailing bar",
         "[WebInfoList]\r\nInfoList=A||B|\r\nA=http://a.example/1\r\nB=http://a.example/2\r\n"
         "SupportAD=1\r\nADURL=http://ad.example/x\r\nADPageSize=320,90\r\n",
         {"A", "B"},
         {"http://a.example/1", "http://a.example/2"},
         menuAndCentre,
         1,
         "http://ad.example/x",
         {320, 90}},
        {"one page needs no menu",
         "[WebInfoList]\r\nInfoList=A\r\nA=http://a.example/1\r\nSupportAD=2\r\nADPageSize=wide\r\n",
         {"A"},
         {"http://a.example/1"},
         centreOnly,
         2,
         "",
         {0, 0}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        settings(row.section);
        open();
        std::vector<std::string> names, urls;
        for (const auto& entry : page->ayWebData) {
            names.push_back(entry->name);
            urls.push_back(entry->URL);
        }
        EXPECT_EQ(names, row.names);
        EXPECT_EQ(urls, row.urls);
        EXPECT_EQ(page->ayDetailList, row.urls) << "the addresses in menu order";
        std::vector<int> ids;
        for (std::size_t i = 0; i < row.names.size(); ++i) ids.push_back(100 + static_cast<int>(i));
        EXPECT_EQ(menuIDs(), ids);
        for (int i = 0; i < static_cast<int>(row.names.size()); ++i)
            EXPECT_EQ(page->m_pLeftMenu()->GetDataAt(i)->m_strName, row.names[static_cast<std::size_t>(i)]);
        EXPECT_EQ(page->m_nPageInfo, row.layout);
        EXPECT_EQ(page->leftViewWidth, 155);
        EXPECT_EQ(page->m_pLeftBaseView()->isHidden(), row.layout == centreOnly);
        EXPECT_EQ(page->m_nSupportAD, row.supportAD);
        EXPECT_EQ(page->m_nsADURL, row.adURL);
        EXPECT_EQ(page->m_szADPageSize.width, row.adSize.width);
        EXPECT_EQ(page->m_szADPageSize.height, row.adSize.height);
        ASSERT_TRUE(page->contentWebView) << "the content view is made with the layout";
        EXPECT_EQ(rectText(page->contentWebView->frame()), rectText(page->m_pCenterView()->frame()));
        EXPECT_TRUE(page->contentWebView->scalesPageToFit());
        EXPECT_TRUE(static_cast<UIView*>(page->contentWebView.get())->isMultipleTouchEnabled());
        EXPECT_EQ(page->preMenuID, 0);
        window->setRootViewController(nullptr);
    }
    // No settings object at all: no pages.
    g_pSystermConfig.reset();
    open();
    EXPECT_TRUE(page->ayWebData.empty());
    EXPECT_EQ(page->m_nPageInfo, QMBUIBaseIPadViewController::kPartCenter);
}

TEST_F(WebInfoTabTest, TheChosenEntryLoadsItsPageOnceUntilAnotherIsChosen) {
    settings(threePages());
    open();
    EXPECT_EQ(menuIDs(), (std::vector<int>{100, 101, 102}));
    selectFirst();
    EXPECT_EQ(page->preMenuID, 100);
    ASSERT_TRUE(shows("/webinfo/company.html"));
    EXPECT_EQ(script(page->contentWebView.get(), "document.title"), "公司新闻");
    EXPECT_EQ(served("/webinfo/company.html"), 1);

    choose(100);
    EXPECT_EQ(page->preMenuID, 100);
    EXPECT_FALSE(page->contentWebView->isLoading()) << "the page shown is not loaded again";
    choose(101);
    EXPECT_EQ(page->preMenuID, 101);
    ASSERT_TRUE(shows("/webinfo/market.html"));
    EXPECT_EQ(script(page->contentWebView.get(), "document.title"), "市场快讯");
    choose(100);
    ASSERT_TRUE(shows("/webinfo/company.html"));
    EXPECT_EQ(served("/webinfo/company.html"), 2) << "chosen again after another: loaded afresh";
    EXPECT_EQ(served("/webinfo/market.html"), 1);

    // Items outside the pages' ids do nothing.
    QMBTMenuViewData outside(0, 103, "其他");
    page->OnMenu(0, &outside);
    QMBTMenuViewData back(0, QMBTMenuViewData::kReturnAll, "");
    page->OnMenu(0, &back);
    page->OnMenu(0, nullptr);
    EXPECT_EQ(page->preMenuID, 100);
    EXPECT_FALSE(page->contentWebView->isLoading());
}

TEST_F(WebInfoTabTest, OnePageIsLoadedWithoutAMenu) {
    settings("[WebInfoList]\r\nInfoList=市场快讯\r\n市场快讯=" + address("/webinfo/market.html") + "\r\n");
    open();
    EXPECT_EQ(page->m_nPageInfo, QMBUIBaseIPadViewController::kPartCenter);
    EXPECT_EQ(page->m_pCenterView()->frame().origin.x, 0) << "the centre takes the whole width";
    selectFirst();
    ASSERT_TRUE(shows("/webinfo/market.html"));
}

// The strip shows while the centre area is taller than wide and the settings
// allow it (the left panel's width makes the centre's shape here), and it
// loads the advertisement page again each time it is laid out shown.
TEST_F(WebInfoTabTest, TheAdvertisementStripShowsUnderATallCentreOnly) {
    struct Row {
        int supportAD;
        int leftWidth;
        bool strip;
    };
    const Row rows[] = {{1, 155, false}, {1, 700, true}, {0, 700, false}, {1, 155, false}, {1, 700, true}};
    settings(threePages(1));
    open();
    int adLoads = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE("support " + std::to_string(row.supportAD) + ", left " + std::to_string(row.leftWidth));
        page->m_nSupportAD = row.supportAD;
        page->setLeftViewWidth(row.leftWidth);
        const CGRect c = page->m_pCenterView()->frame();
        EXPECT_EQ(c.size.height > c.size.width, row.leftWidth == 700);
        CGRect content = c;
        if (row.strip) {
            content.size.height -= 170;
            ASSERT_TRUE(page->adWebView);
            EXPECT_FALSE(page->adWebView->isHidden());
            EXPECT_EQ(rectText(page->adWebView->frame()),
                      rectText(CGRectMake(c.origin.x, c.origin.y + c.size.height - 170, c.size.width, 170)));
            EXPECT_TRUE(page->adWebView->scalesPageToFit());
            EXPECT_TRUE(static_cast<UIView*>(page->adWebView.get())->isMultipleTouchEnabled());
            ++adLoads;
            EXPECT_TRUE(processEventsUntil([&] { return served(testserver::web::kAdPage) == adLoads; }, kWebSeconds))
                << "the advertisement page of the settings, loaded afresh";
        } else {
            EXPECT_TRUE(!page->adWebView || page->adWebView->isHidden());
        }
        EXPECT_EQ(rectText(page->contentWebView->frame()), rectText(content));
    }
    EXPECT_EQ(adLoads, 2);
}

TEST_F(WebInfoTabTest, ATappedLinkOpensInTheSameViewAndOnlyWebLinksOpen) {
    settings(threePages(0));
    open();
    selectFirst();
    ASSERT_TRUE(shows("/webinfo/company.html"));
    UIWebView* web = page->contentWebView.get();
    struct Row {
        const char* link;
        std::string opens;  // the path now shown
    };
    const Row rows[] = {
        {"next", "/webinfo/company-2.html"},
        {"back", "/webinfo/company.html"},
        {"window", "/webinfo/school.html"},  // a link for a new window
        {"company", "/webinfo/company.html"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.link);
        page->asked.clear();
        clickLink(row.link);
        ASSERT_TRUE(processEventsUntil([&] { return page->asked.size() >= 2; }, kWebSeconds));
        ASSERT_TRUE(shows(row.opens)) << web->request().URL;
        // Refused as a tapped link, then loaded by the view as a load of its own.
        ASSERT_EQ(page->asked.size(), 2u);
        EXPECT_EQ(page->asked[0], "0 " + address(row.opens));
        EXPECT_EQ(page->asked[1], "5 " + address(row.opens));
    }
    // A phone link opens nothing, not even a load.
    const int before = static_cast<int>(server.webRequests().size());
    page->asked.clear();
    clickLink("phone");
    clickLink("market");
    ASSERT_TRUE(shows("/webinfo/market.html"));
    EXPECT_EQ(page->asked.front(), "0 tel:4000000000");
    EXPECT_EQ(static_cast<int>(server.webRequests().size()), before + 1) << "only the market page was asked for";
}

TEST_F(WebInfoTabTest, BackForwardAndReloadWorkOnTheContentView) {
    settings(threePages(0));
    open();
    selectFirst();
    ASSERT_TRUE(shows("/webinfo/company.html"));
    clickLink("next");
    ASSERT_TRUE(shows("/webinfo/company-2.html"));

    // The title bar's "返回" steps back.
    const auto& item = page->navigationItem()->rightBarButtonItem();
    ASSERT_TRUE(item);
    auto* button = dynamic_cast<QMBUINavgationbarView*>(item->customView().get());
    ASSERT_TRUE(button);
    EXPECT_EQ(button->actionid(), 4);
    EXPECT_EQ(button->titleForState(UIControlStateNormal), "返回");
    const CGRect r = button->convertRectToView(button->bounds(), nullptr);
    tap(CGPointMake(CGRectGetMidX(r), CGRectGetMidY(r)));
    ASSERT_TRUE(shows("/webinfo/company.html"));

    page->OnGoForward();
    ASSERT_TRUE(shows("/webinfo/company-2.html"));
    page->OnGoForward();  // nothing further
    EXPECT_FALSE(page->contentWebView->isLoading());

    const int before = served("/webinfo/company-2.html");
    page->OnReload();
    ASSERT_TRUE(processEventsUntil([&] { return served("/webinfo/company-2.html") == before + 1; }, kWebSeconds));
    ASSERT_TRUE(shows("/webinfo/company-2.html"));

    // Kind -1 takes the button away.
    page->SetRightButtonItem(-1, "", nullptr, {});
    EXPECT_FALSE(page->navigationItem()->rightBarButtonItem());
}

TEST_F(WebInfoTabTest, APageThatCannotLoadEndsTheLoadingState) {
    // A port nothing listens on: the one of a server that went.
    std::uint16_t closedPort = 0;
    {
        testserver::TestServer gone("27182818");
        ASSERT_TRUE(gone.listen(testserver::Channel::Quote, 0));
        closedPort = gone.port(testserver::Channel::Quote);
    }
    const std::string dead = "http://127.0.0.1:" + std::to_string(closedPort) + "/webinfo/company.html";
    settings("[WebInfoList]\r\nInfoList=A|B\r\nA=" + dead + "\r\nB=" + address("/webinfo/market.html") + "\r\n");
    open();
    selectFirst();
    ASSERT_TRUE(processEventsUntil([&] { return page->IsLoadingData(); }, kWebSeconds)) << "the load began";
    ASSERT_TRUE(processEventsUntil([&] { return !page->IsLoadingData() && !page->contentWebView->isLoading(); },
                                   kWebSeconds))
        << "the failure ended the loading state";
    // The next page loads as usual.
    choose(101);
    ASSERT_TRUE(shows("/webinfo/market.html"));
}

// A page that does not answer keeps the loading overlay up until its
// "取消", which stops the load; the next entry loads as usual.
TEST_F(WebInfoTabTest, TheOverlaysCancelStopsAPageThatDoesNotAnswer) {
    testsupport::LoopbackHttpServer slow;
    ASSERT_TRUE(slow.listen());
    slow.setHandler([](const testsupport::LoopbackHttpServer::Request&) {
        testsupport::LoopbackHttpServer::Response held;
        held.action = testsupport::LoopbackHttpServer::Response::Action::Hold;
        return held;
    });
    settings("[WebInfoList]\r\nInfoList=A|B\r\nA=" + slow.url("/slow.html") + "\r\nB=" +
             address("/webinfo/market.html") + "\r\n");
    open();
    selectFirst();
    ASSERT_TRUE(processEventsUntil([&] { return slow.heldCount() == 1 && page->IsLoadingData(); }, kWebSeconds));
    EXPECT_TRUE(page->contentWebView->isLoading());
    UIButton* cancel = page->m_pTimerView->m_pBotton.get();
    ASSERT_TRUE(cancel);
    EXPECT_EQ(cancel->currentTitle(), "取消");
    const CGRect r = cancel->convertRectToView(cancel->bounds(), nullptr);
    tap(CGPointMake(CGRectGetMidX(r), CGRectGetMidY(r)));
    loop->advance(CMyTimerView::kCancelDelaySeconds + 0.01);
    EXPECT_FALSE(page->IsLoadingData());
    ASSERT_TRUE(processEventsUntil([&] { return !page->contentWebView->isLoading(); }, kWebSeconds))
        << "the load was stopped";
    choose(101);
    ASSERT_TRUE(shows("/webinfo/market.html"));
}

TEST_F(WebInfoTabTest, TheStartOptionMakesTheNewsTabThisPage) {
    testsupport::ScopedShellHooks saved;
    QMBPageInfoItem item;
    item.m_nPageID = pageid::kNews;
    item.m_pRev1.CopyStr("1");
    InstallWebInfoTab();
    const auto maker = GetShellHooks().makeTabPage.find(pageid::kNews);
    ASSERT_NE(maker, GetShellHooks().makeTabPage.end());
    EXPECT_TRUE(std::dynamic_pointer_cast<QMBUITempInformationViewController>(maker->second(item)))
        << "whatever the tab's reserve value asks";
}

// A picture of the tab standing up, to be looked at: the menu with its
// toggle button, the page right of the button and the advertisement strip
// under it. The shell's pages stay in landscape; the page is laid out for a
// window turned to portrait as a rotation would.
TEST_F(WebInfoTabTest, PictureOfTheTabStandingUpWithTheStrip) {
    // The fixture's home goes first, so that it hands the bundle variable back before this one keeps it.
    docs.reset();
    docs = std::make_unique<FreshDocuments>(FreshDocuments::Bundle::Shipped);  // the panel's pictures
    settings(threePages(1));
    open();
    selectFirst();
    ASSERT_TRUE(shows("/webinfo/company.html"));
    ScreenWidget::shared().setPortrait(true);
    window->setFrame(CGRectMake(0, 0, 768, 1024));
    page->willAnimateRotationToInterfaceOrientation(UIInterfaceOrientationPortrait, 0);
    const CGRect c = page->m_pCenterView()->frame();
    ASSERT_GT(c.size.height, c.size.width);
    ASSERT_TRUE(page->adWebView);
    ASSERT_FALSE(page->adWebView->isHidden());
    // The toggle button's band is left to the menu panel.
    const double band = CGRectGetMaxX(page->m_pLeftBaseView()->frame());
    EXPECT_GT(band, c.origin.x);
    EXPECT_EQ(page->contentWebView->frame().origin.x, band);
    EXPECT_EQ(page->adWebView->frame().origin.x, band);
    EXPECT_EQ(CGRectGetMaxX(page->contentWebView->frame()), CGRectGetMaxX(c));
    EXPECT_EQ(CGRectGetMaxY(page->adWebView->frame()), CGRectGetMaxY(c));
    EXPECT_EQ(CGRectGetMaxY(page->contentWebView->frame()), page->adWebView->frame().origin.y);
    ASSERT_TRUE(processEventsUntil(
        [&] { return !page->adWebView->isLoading() && script(page->adWebView.get(), "document.title") == "广告"; },
        kWebSeconds));
    ASSERT_TRUE(shows("/webinfo/company.html"));
    // Drawn once the engine has painted the strip: the banner's red in it.
    const CGRect ad = page->adWebView->convertRectToView(page->adWebView->bounds(), nullptr);
    QImage picture;
    const auto bannerInStrip = [&] {
        picture = grabScreen();
        int red = 0;
        for (int y = static_cast<int>(ad.origin.y); y < static_cast<int>(CGRectGetMaxY(ad)) && y < picture.height(); ++y)
            for (int x = static_cast<int>(ad.origin.x); x < static_cast<int>(CGRectGetMaxX(ad)) && x < picture.width(); ++x)
                red += picture.pixelColor(x, y).red() > 140 && picture.pixelColor(x, y).green() < 70;
        return red > ad.size.width * 50;
    };
    EXPECT_TRUE(processEventsUntil(bannerInStrip, kWebSeconds));
    testsupport::saveScreenshot(picture, "web_info_tab_portrait.png");
}

}  // namespace
