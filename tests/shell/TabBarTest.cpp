// The hand-over from the first pages to the tab bar, the trade-login gating
// of the tabs and the globals that name the page now shown.
#include "shell/ShellTestSupport.h"

#include "news/QMBUITempInformationViewController.h"
#include "news/QMBVQPLSPViewController.h"
#include "news/QMBVQPLZXCenterViewController.h"
#include "quotes/QMBUIReportStockViewController.h"
#include "quotes/QMBUIReportViewController.h"
#include "shell/QMBUIBaseIPadViewController.h"
#include "shell/QMBUIBaseNavController.h"
#include "trade/QMBUIBaseJYClientList.h"

#include <optional>
#include <typeinfo>

using shelltest::LaunchTest;
using shelltest::RecordingPage;
using shelltest::Tab;
using shelltest::kChat;
using shelltest::kFutures;
using shelltest::kHK;
using shelltest::kHome;
using shelltest::kMargin;
using shelltest::kQuote;
using shelltest::kTabCount;
using shelltest::kTrade;
using shelltest::kVideo;
using shelltest::kWeb;

namespace {

// The base fixture supplies the app delegate, the event log, the recorded messages and the alerts
// that the tests read. A test launches first, then drives the delegate or its tab bar, then
// compares the selected tab, the page globals and the log.
class TabBarTest : public LaunchTest {
protected:
    // The quote tab's page records its appearance; launches to the launch screen.
    void launchWithRecordingQuoteTab() {
        // The hook has to be in place before launch, because the tabs already exist when launch
        // returns. Key 1 replaces the page of the quote tab. The lambda captures the fixture, so
        // it may run only while the current test's fixture lives.
        GetShellHooks().makeTabPage[1] = [this](const QMBPageInfoItem&) {
            // The page is kept as well as returned, so a test can compare the globals with the
            // very object the tab shows. It writes to the same log as the first page, which makes
            // the order between the two visible.
            quotePage = std::make_shared<RecordingPage>("quote", log);
            return quotePage;
        };
        launch(0);
        // Drops what the launch itself logged, so that later expectations begin with the
        // hand-over.
        log.take();
    }
    std::shared_ptr<RecordingPage> quotePage;
};

}  // namespace

TEST_F(TabBarTest, TabsFollowTheProfileWithGatedAndMoreTabsMarked) {
    launch(0);
    const auto& tabs = delegate->rootTabBarController->viewControllers();
    ASSERT_EQ(tabs.size(), static_cast<std::size_t>(kTabCount)) << "the item of page 128 makes no tab";
    const char* titles[kTabCount] = {"岚舟人生", "行情", "交易", "期货", "融资融券", "在线客服", "网上营业厅", "朔禾视频", "港股"};
    for (int i = 0; i < kTabCount; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(tab(i)->title(), titles[i]);
        EXPECT_TRUE(dynamic_cast<QMBUIBaseNavController*>(tab(i)));
    }
    EXPECT_TRUE(dynamic_cast<QMBUIBaseJYClientList*>(tabPage(kFutures)));
    // The page type is the page id: 1024 is 0x400, just as the web page below carries 0x400006.
    EXPECT_EQ(dynamic_cast<QMBUIBaseIPadViewController*>(tabPage(kFutures))->m_nPageType, 1024u);
    EXPECT_EQ(dynamic_cast<QMBUIBaseIPadViewController*>(tabPage(kWeb))->m_nPageType, 0x400006u);
    EXPECT_TRUE(dynamic_cast<QMBVQPLSPViewController*>(tabPage(kVideo)));
    EXPECT_TRUE(dynamic_cast<QMBUIBaseNavController*>(tab(kHome))->isNavigationBarHidden());
    EXPECT_TRUE(dynamic_cast<QMBUIBaseNavController*>(tab(kVideo))->isNavigationBarHidden());
    EXPECT_FALSE(dynamic_cast<QMBUIBaseNavController*>(tab(kTrade))->isNavigationBarHidden());

    // In tab order, the quote tab (1) and the video tab (7) are the two that open without a login.
    // The array is indexed like the titles above, so a tab moved in the profile has to move in
    // both.
    const bool gated[kTabCount] = {true, false, true, true, true, true, true, false, true};
    for (int i = 0; i < kTabCount; ++i) {
        EXPECT_EQ(delegate->IsNeedLoginJY(tab(i)), gated[i]) << i;
        // The bar has room for seven tabs, indexes 0 to 6. With nine tabs the video tab (7) and
        // the Hong Kong tab (8) fall behind the More list.
        EXPECT_EQ(delegate->IsMoreVC(tab(i)), i >= 7) << i;
    }
    EXPECT_FALSE(delegate->IsNeedLoginJY(nullptr));
    EXPECT_FALSE(delegate->IsMoreVC(nullptr));
    // In UIKit an empty list means the user cannot rearrange the tabs, so the fixed indexes used
    // by the hand-over keep naming the same tabs.
    EXPECT_TRUE(delegate->rootTabBarController->customizableViewControllers().empty());
    EXPECT_EQ(delegate->rootTabBarController->delegate(), delegate.get());
}

// Runs the gating over pairs of tab and login bits. A tab is either selected, refused with a
// posted login request, or refused with an alert because the other kind of trading is still logged
// in.
TEST_F(TabBarTest, GatingBySelectingAskingForALoginOrRaisingAnAlert) {
    enum Result { Select, Ask, Alert };
    struct Case {
        Tab tab;
        // The value given to g_nJYLoginFlag. In the rows below bit 1 opens the trade tab, 4 the
        // futures tab, 8 the Hong Kong tab and 16 the margin tab; the bits can be combined.
        std::int32_t bits;
        Result result;
        int msg;             // the login asked for
        const char* alert;   // the alert raised
    };
    const char* stockFirst = "请先退出交易，再登录";
    const char* futuresFirst = "请先退出期货交易，再登录";
    // The conflict is decided before the tab's own login: futures with 1 | 4 raises the alert
    // although 4 alone would select it, and trade with 1 | 4 does the same although 1 alone would.
    // The web tab has no such conflict, so 4 merely asks for the stock login there. A nonzero flag
    // is not enough either: home with 0x10000 still asks.
    const Case cases[] = {
        {kMargin, 0, Ask, MSG_MARGIN_LOGIN, nullptr},
        {kMargin, 1, Ask, MSG_MARGIN_LOGIN, nullptr},
        {kMargin, 16, Select, 0, nullptr},
        {kHK, 0, Ask, MSG_HK_LOGIN, nullptr},
        {kHK, 8, Select, 0, nullptr},
        {kFutures, 0, Ask, MSG_FUTURES_LOGIN, nullptr},
        {kFutures, 4, Select, 0, nullptr},
        {kFutures, 1, Alert, 0, stockFirst},
        {kFutures, 1 | 4, Alert, 0, stockFirst},
        {kWeb, 0, Ask, MSG_TRADE_LOGIN, nullptr},
        {kWeb, 1, Select, 0, nullptr},
        {kWeb, 16, Select, 0, nullptr},
        {kWeb, 4, Ask, MSG_TRADE_LOGIN, nullptr},
        {kHome, 0, Ask, MSG_TRADE_LOGIN, nullptr},
        {kHome, 16, Select, 0, nullptr},
        {kHome, 0x10000, Ask, MSG_TRADE_LOGIN, nullptr},
        {kTrade, 0, Ask, MSG_TRADE_LOGIN, nullptr},
        {kTrade, 1, Select, 0, nullptr},
        {kTrade, 16, Ask, MSG_TRADE_LOGIN, nullptr},
        {kTrade, 4, Alert, 0, futuresFirst},
        {kTrade, 1 | 4, Alert, 0, futuresFirst},
        {kChat, 0, Ask, MSG_TRADE_LOGIN, nullptr},
        {kChat, 1, Select, 0, nullptr},
        {kChat, 4, Alert, 0, futuresFirst},
        {kQuote, 0, Select, 0, nullptr},
        {kVideo, 4, Select, 0, nullptr},
    };
    launch(0);
    for (const Case& c : cases) {
        SCOPED_TRACE("tab " + std::to_string(c.tab) + " bits " + std::to_string(c.bits));
        // One launch serves the whole table, so what a case leaves behind is cleared first.
        // Without the reset of shouldLoginedViewContrl, the tab kept by the futures alert would
        // still be there for the web row after it, which expects none.
        posted.clear();
        alerts.clear();
        delegate->shouldLoginedViewContrl.reset();
        g_nJYLoginFlag = c.bits;
        // The delegate is asked directly and the tab bar is not told to select, so the answer of
        // one case does not change the selected tab for the next.
        const bool selected = delegate->tabBarControllerShouldSelectViewController(
            delegate->rootTabBarController.get(), tab(c.tab));
        EXPECT_EQ(selected, c.result == Select);
        if (c.result == Ask) {
            // The assertion guards the indexing below. It leaves the whole test, so later cases
            // are not run once it fails.
            ASSERT_EQ(posted.size(), 1u);
            EXPECT_EQ(posted[0].msg, c.msg);
            // The request carries the refused tab, so whoever handles the login knows which tab
            // was wanted.
            EXPECT_EQ(posted[0].wParam.as<platform::UIViewController>(), tab(c.tab));
            EXPECT_EQ(posted[0].lParam.number(), 4);
        } else {
            EXPECT_TRUE(posted.empty());
        }
        if (c.result == Alert) {
            ASSERT_EQ(alerts.alerts().size(), 1u);
            const auto& shown = alerts.alerts()[0].content;
            EXPECT_EQ(shown.title, "系统提示");
            EXPECT_EQ(shown.message, c.alert);
            EXPECT_EQ(shown.buttons, (std::vector<std::string>{"确定", "取消"}));
            // An alert posts nothing yet. The refused tab is remembered in
            // shouldLoginedViewContrl, and what follows depends on the button pressed, which the
            // next test covers.
            EXPECT_EQ(delegate->shouldLoginedViewContrl.get(), tab(c.tab));
        } else {
            EXPECT_TRUE(alerts.alerts().empty());
            EXPECT_FALSE(delegate->shouldLoginedViewContrl);
        }
    }
}

// Continues from the alert: a refused tap raises it, and a press of its first button posts the
// logout of the trading that stands in the way.
TEST_F(TabBarTest, TheAlertsOKLogsTheOtherTradingOut) {
    launch(0);
    struct Case {
        const char* name;
        Tab tapped;
        std::int32_t bits;
        // Index into the alert's buttons: 0 is OK and 1 is cancel.
        int button;
        // Empty when the press must post nothing. That holds for cancel, but also for OK on the
        // chat tab, although its alert has the same text as the trade tab's.
        std::optional<int> msg;
        // The tab expected in the logout message, which is the tab of the running trade and not
        // the one tapped. It is compared only when msg is set.
        Tab loggedOut;
    };
    const Case cases[] = {
        {"futures tab while stock trading, OK", kFutures, 1, 0, MSG_TRADE_LOGOUT, kTrade},
        {"stock tab while futures trading, OK", kTrade, 4, 0, MSG_FUTURES_LOGOUT, kFutures},
        {"chat tab while futures trading, OK", kChat, 4, 0, std::nullopt, kFutures},
        {"futures tab while stock trading, cancel", kFutures, 1, 1, std::nullopt, kTrade},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        posted.clear();
        alerts.clear();
        g_nJYLoginFlag = c.bits;
        // Goes through the tab bar as a tap does, so the gating is consulted and raises the alert
        // that pressLast then answers. False means the tap was refused.
        EXPECT_FALSE(delegate->rootTabBarController->selectAsUser(tab(c.tapped)));
        ASSERT_TRUE(alerts.pressLast(c.button));
        if (!c.msg) {
            EXPECT_TRUE(posted.empty());
            continue;
        }
        // Asks for at least one message and not exactly one, since the stock logout is followed by
        // a second. Both are already recorded when pressLast returns.
        ASSERT_FALSE(posted.empty());
        EXPECT_EQ(posted[0].msg, *c.msg);
        EXPECT_EQ(posted[0].wParam.as<platform::UIViewController>(), tab(c.loggedOut));
        EXPECT_EQ(posted[0].lParam.number(), 0);
        // The dispatcher's stock logout tells the pages that the login changed.
        if (*c.msg == MSG_TRADE_LOGOUT) {
            ASSERT_EQ(posted.size(), 2u);
            EXPECT_EQ(posted[1].msg, MSG_TRADE_LOGIN_CHANGED);
            EXPECT_EQ(posted[1].wParam.number(), 2);
        } else {
            EXPECT_EQ(posted.size(), 1u);
        }
    }
}

TEST_F(TabBarTest, HandOverByIndexShowsTheTabAndNamesItsPage) {
    launchWithRecordingQuoteTab();
    // A reference of the test's own keeps the launch navigation controller alive past the
    // hand-over, so its release can be timed below.
    auto launchNav = delegate->vqplLoginNavController;
    delegate->VQPL_ChangeToTabBarByIndex(kQuote);
    EXPECT_EQ(delegate->window->rootViewController(), delegate->rootTabBarController.get());
    EXPECT_EQ(delegate->rootTabBarController->selectedIndex(), kQuote);
    EXPECT_FALSE(delegate->vqplLoginNavController);
    // Replacing the window's root is one transition: both pages get their "will" call before
    // either gets its "did" call.
    EXPECT_EQ(log.take(), (std::vector<std::string>{"launch will-disappear", "quote will-appear",
                                                    "launch did-disappear", "quote did-appear"}));
    EXPECT_EQ(g_navigationController.get(), tab(kQuote));
    EXPECT_EQ(g_pCurrentShowVC.get(), quotePage.get());
    // The quote tab sits on the bar itself, so there is no separate top page; a tab behind the
    // More list sets one.
    EXPECT_FALSE(QMBg_pTopVC);
    launchNav.reset();
    // The count of 1 is the test's own entry in firstPages. A higher count would mean that the
    // delegate or a global still owns the launch screen.
    EXPECT_TRUE(firstPages[0].use_count() == 1) << "the launch screen goes with its navigation controller";
}

TEST_F(TabBarTest, HandOverByIndexDoesNothingOutOfRangeOrWhenTheGatingRefuses) {
    launchWithRecordingQuoteTab();
    // -1 and 9 lie just outside the valid indexes 0 to 8. The home index is valid but gated, so it
    // fails for the other reason.
    for (int index : {-1, static_cast<int>(kTabCount), static_cast<int>(kHome)}) {
        SCOPED_TRACE(index);
        posted.clear();
        delegate->VQPL_ChangeToTabBarByIndex(index);
        // A refused hand-over must leave the first page fully in place: still the window's root,
        // still owned by the delegate and still named as the current page, with no appearance
        // calls.
        EXPECT_EQ(delegate->window->rootViewController(), delegate->vqplLoginNavController.get());
        EXPECT_TRUE(delegate->vqplLoginNavController);
        EXPECT_EQ(g_pCurrentShowVC.get(), firstPages[0].get());
        EXPECT_TRUE(log.take().empty());
        // The refused home tab asks for the stock login to show it afterwards.
        EXPECT_EQ(postedIds(), index == kHome ? std::vector<int>{MSG_TRADE_LOGIN} : std::vector<int>{});
    }
    // The same call succeeds once the stock login bit is set, so the earlier refusals have not
    // used up the hand-over.
    g_nJYLoginFlag = 1;
    delegate->VQPL_ChangeToTabBarByIndex(kHome);
    EXPECT_EQ(delegate->rootTabBarController->selectedIndex(), kHome);
    EXPECT_EQ(g_navigationController.get(), tab(kHome));
    EXPECT_EQ(g_pCurrentShowVC.get(), tabPage(kHome));
}

TEST_F(TabBarTest, HandOverByNameSelectsTheTabOfThatTitle) {
    launchWithRecordingQuoteTab();
    delegate->VQPL_ChangeToTabBarByIndex(kQuote);
    // Removes the entries of the hand-over by index, so the unknown title below can be shown to
    // cause no appearance call at all.
    log.take();
    delegate->VQPL_ChangeToTabBarByName("没有这个");
    EXPECT_EQ(delegate->rootTabBarController->selectedIndex(), kQuote);
    EXPECT_TRUE(log.take().empty());

    // The home button's title; selecting by name asks no gating.
    delegate->VQPL_ChangeToTabBarByName("岚舟人生");
    EXPECT_EQ(delegate->rootTabBarController->selectedIndex(), kHome);
    // The log names just the quote page because the home page is not a recording one.
    EXPECT_EQ(log.take(), (std::vector<std::string>{"quote will-disappear", "quote did-disappear"}));
    EXPECT_EQ(g_navigationController.get(), tab(kHome));
    EXPECT_EQ(g_pCurrentShowVC.get(), tabPage(kHome));
    // Shows that the gating was skipped: by index, the home tab without a login would have posted
    // MSG_TRADE_LOGIN.
    EXPECT_TRUE(posted.empty());

    delegate->VQPL_ChangeToTabBarByName("行情");
    EXPECT_EQ(log.take(), (std::vector<std::string>{"quote will-appear", "quote did-appear"}));
    EXPECT_EQ(g_pCurrentShowVC.get(), quotePage.get());
}

// Launch mode 1 starts with the speed test page, held in LoginNavController instead of
// vqplLoginNavController. LoginSucc releases that controller and shows tab 0.
TEST_F(TabBarTest, LoginSuccShowsTheFirstTab) {
    launch(1);
    ASSERT_TRUE(delegate->LoginNavController);
    delegate->LoginSucc();
    EXPECT_FALSE(delegate->LoginNavController);
    EXPECT_EQ(delegate->window->rootViewController(), delegate->rootTabBarController.get());
    EXPECT_EQ(delegate->rootTabBarController->selectedIndex(), 0);
    EXPECT_EQ(g_navigationController.get(), tab(kHome));
    EXPECT_EQ(g_pCurrentShowVC.get(), tabPage(kHome));
    // The log was not emptied after the launch, so it holds the whole life of the speed test page
    // from its first appearance.
    EXPECT_EQ(log.take(), (std::vector<std::string>{"speedtest will-appear", "speedtest did-appear",
                                                    "speedtest will-disappear", "speedtest did-disappear"}));
}

// For such a tab the visible navigation controller is the More one, so g_navigationController has
// to name that and not the tab's own. The page itself is named twice, as the current page and as
// the top page.
TEST_F(TabBarTest, ATabBehindTheMoreListIsShownThroughTheMoreNavigationController) {
    launchWithRecordingQuoteTab();
    delegate->VQPL_ChangeToTabBarByIndex(kVideo);
    platform::UINavigationController* more = delegate->rootTabBarController->moreNavigationController();
    EXPECT_EQ(g_navigationController.get(), more);
    EXPECT_EQ(g_pCurrentShowVC.get(), tabPage(kVideo));
    EXPECT_EQ(QMBg_pTopVC.get(), tabPage(kVideo));

    // Tapping a tab of the bar again: its own navigation controller, no top page.
    EXPECT_TRUE(delegate->rootTabBarController->selectAsUser(tab(kQuote)));
    EXPECT_EQ(g_navigationController.get(), tab(kQuote));
    EXPECT_EQ(g_pCurrentShowVC.get(), quotePage.get());
    EXPECT_FALSE(QMBg_pTopVC);
}

TEST_F(TabBarTest, LeavingTheVideoTabPausesTheFilm) {
    launchWithRecordingQuoteTab();
    // The real hook is copied before it is replaced, and the wrapper calls the copy. Calling
    // through GetShellHooks() inside the wrapper would call the wrapper again without end.
    auto realPause = GetShellHooks().pauseVideoPage;
    std::vector<std::pair<platform::UIViewController*, bool>> asked;
    GetShellHooks().pauseVideoPage = [&](platform::UIViewController* page) {
        const bool paused = realPause(page);
        asked.push_back({page, paused});
        return paused;
    };
    delegate->VQPL_ChangeToTabBarByIndex(kVideo);
    EXPECT_TRUE(asked.empty()) << "selecting the video tab itself pauses nothing";
    delegate->VQPL_ChangeToTabBarByIndex(kQuote);
    // Leaving asks exactly once, and with the page being left, not its navigation controller and
    // not the page that arrives.
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].first, tabPage(kVideo));
    EXPECT_TRUE(asked[0].second) << "the news subsystem recognised its video page";
    // The hook decides by itself whether a page is a video page and answers false for others, so a
    // caller may hand it whatever page is being left.
    EXPECT_FALSE(realPause(quotePage.get()));
}

// Starts from the video tab because there all three globals are set, so a value wrongly cleared or
// replaced would show.
TEST_F(TabBarTest, DidSelectOfAControllerThatIsNoNavigationControllerKeepsTheNavigationGlobals) {
    launchWithRecordingQuoteTab();
    delegate->VQPL_ChangeToTabBarByIndex(kVideo);
    auto plain = std::make_shared<platform::UIViewController>();
    // The callback is called directly, with a controller that is no tab, which a tap could not
    // produce.
    delegate->tabBarControllerDidSelectViewController(delegate->rootTabBarController.get(), plain.get());
    EXPECT_EQ(g_pCurrentShowVC.get(), plain.get());
    EXPECT_EQ(g_navigationController.get(), delegate->rootTabBarController->moreNavigationController());
    EXPECT_EQ(QMBg_pTopVC.get(), tabPage(kVideo));
    // With null the current page is cleared and does not keep naming the controller before it.
    delegate->tabBarControllerDidSelectViewController(delegate->rootTabBarController.get(), nullptr);
    EXPECT_FALSE(g_pCurrentShowVC);
}

TEST_F(TabBarTest, EachPageIdGetsItsPage) {
    // Item fields are the id, two images, the name and two reserve texts. The ids are hexadecimal,
    // so 8000 becomes 0x8000. The settings are written before the launch, which builds the tabs
    // from them.
    writeSettings(
        "\n[FirstPageOrder]\n"
        "PageIDList=A|B|C|D|E|F|G|H\n"
        "A=1|||自选|1|\n"
        "B=2|||行情|0|\n"
        "C=8000|||排名\n"
        "D=1000|||资讯|1|\n"
        "E=1000|||信息\n"
        "F=2000|||页面\n"
        "G=7|a.png||七\n"
        "H=40|||沪深\n");
    launch(0);
    const auto& tabs = delegate->rootTabBarController->viewControllers();
    ASSERT_EQ(tabs.size(), 8u);
    // Gives null when the tab's page is no report page, which the assertion in the loop checks
    // before the pointer is used.
    auto report = [this](int i) { return dynamic_cast<QMBUIReportViewController*>(tabPage(i)); };
    struct Case {
        int tab;
        const char* title;
        bool mainReport;
        std::uint32_t pageType;
    };
    // Ids 1 and 2 both give the main report with page type 1, while 8000 and 40 keep their own id
    // as the page type and are not main reports.
    const Case reports[] = {{0, "自选", true, 1}, {1, "行情", true, 1}, {2, "排名", false, 0x8000}, {7, "沪深", false, 0x40}};
    for (const Case& c : reports) {
        SCOPED_TRACE(c.title);
        ASSERT_TRUE(report(c.tab));
        EXPECT_EQ(tab(c.tab)->title(), c.title);
        EXPECT_EQ(report(c.tab)->m_bMainReport, c.mainReport);
        EXPECT_EQ(report(c.tab)->m_nPageType, c.pageType);
        EXPECT_FALSE(delegate->IsNeedLoginJY(tab(c.tab)));
    }
    EXPECT_TRUE(dynamic_cast<QMBUIReportStockViewController*>(tabPage(0))) << "reserve text 1: the stock chart";
    EXPECT_FALSE(dynamic_cast<QMBUIReportStockViewController*>(tabPage(1)));

    // Id 1000 gives two different pages: with reserve text 1 the centre page, without it the
    // information page on the next tab.
    auto* centre = dynamic_cast<QMBVQPLZXCenterViewController*>(tabPage(3));
    ASSERT_TRUE(centre);
    EXPECT_EQ(centre->appDelegate(), delegate.get());
    EXPECT_TRUE(dynamic_cast<QMBUITempInformationViewController*>(tabPage(4)));
    auto* empty = tabPage(5);
    EXPECT_TRUE(dynamic_cast<QMBUIBaseIPadViewController*>(empty));
    // The cast above would also accept a derived page, so typeid checks that it is exactly the
    // base class.
    EXPECT_EQ(typeid(*empty), typeid(QMBUIBaseIPadViewController)) << "an empty iPad page";
    // Id 7 has no page of its own, so the tab gets a fixed blank title and the profile's name and
    // image are not used.
    EXPECT_EQ(tab(6)->title(), "空白页面");
    EXPECT_EQ(tab(6)->tabBarItem()->title(), "空白页面") << "the blank tab's own item, not the profile's";
    EXPECT_EQ(tab(6)->tabBarItem()->tag(), 0);
}
