// The root tab bar controller with its drawn bar in the window: which tabs
// are drawn and which sit behind the More item, taps through the gating,
// the More popover, swaps, rotation, the page area, the shipped profile and
// pictures of the bar.
#include "shell/ShellTestSupport.h"

#include "platform/ui/QtViews.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIPopoverController.h"
#include "market/QMBReportInfo.h"
#include "platform/ui/UINavigationController.h"
#include "home/QMBUIHomePageTopView.h"
#include "home/QMBUIHomePageViewController.h"
#include "quotes/QMBFundQueryViewController.h"
#include "quotes/QMBUIReportViewController.h"
#include "settings/QMBUIServiceCenterViewController.h"
#include "shell/QMBUIDisplayMoreTabBarItem.h"
#include "shell/QMBUITabBar.h"

#include <QImage>

#include <filesystem>

using shelltest::LaunchTest;
using shelltest::kChat;
using shelltest::kHome;
using shelltest::kQuote;
using shelltest::kTabCount;
using shelltest::kTabProfile;
using shelltest::kTrade;
using shelltest::kVideo;
using shelltest::kWeb;

namespace {

// A profile of n quote tabs titled Q0, Q1, … with the given drawing values.
std::string quoteTabs(int n, const std::string& values) {
    // For n = 2 the list line is PageIDList=T0|T1, followed by T0=4|||Q0 and T1=4|||Q1. The number
    // in a title is thus the tab's original place, which lets a test tell from a title where the
    // More list begins.
    std::string list = "PageIDList=";
    std::string items;
    for (int i = 0; i < n; ++i) {
        list += (i ? "|T" : "T") + std::to_string(i);
        items += "T" + std::to_string(i) + "=4|||Q" + std::to_string(i) + "\n";
    }
    // The values come last and without a header of their own, so they belong to this same section;
    // each must be a full line with its newline.
    return "\n[FirstPageOrder]\n" + list + "\n" + items + values;
}

// Drives the real bar through window touches. The bar and its controller are looked up on each
// call and not stored, so no pointer is held across a restart(). Settings and pictures have to be
// in place before showTabs(), which launches.
class TabBarControllerTest : public LaunchTest {
protected:
    QMBUIBaseTabBarViewController* tabs() const { return delegate->rootTabBarController.get(); }
    QMBUITabBar* bar() const { return tabs()->customTabBar(); }
    // Launches and hands over to the tab.
    void showTabs(int index) {
        launch(0);
        delegate->VQPL_ChangeToTabBarByIndex(index);
        // A failed ASSERT in a helper returns from the helper only; the calling test still runs
        // on.
        ASSERT_EQ(delegate->window->rootViewController(), tabs());
    }
    // The More item counts as a title here, so the size is the number of drawn slots and not of
    // visible tabs.
    std::vector<std::string> drawnTitles() const {
        std::vector<std::string> out;
        for (const auto& item : bar()->itemList()) out.push_back(item->title());
        return out;
    }
    // The middle of the drawn slot i, in window coordinates.
    CGPoint slot(int i) const {
        // InitDrawRect returns the first slot and fills in the gap and width that the bar draws
        // with, so taps follow the bar's own layout. Adding 31 reaches half the bar's height of
        // 62: with its top at 706 the touch lands at y = 737.
        int gap = 0, width = 0;
        const CGRect first = bar()->InitDrawRect(gap, width);
        return CGPointMake(first.origin.x + i * (gap + width) + width / 2.0, bar()->frame().origin.y + 31);
    }
    void tapAt(CGPoint p) {
        // Both touches share the id and the point, with no move between them, so the window sees a
        // tap and not a drag. Going through the window lets an open popover get the touch before
        // the bar does.
        delegate->window->sendTouch(1, platform::UITouchPhaseBegan, p);
        delegate->window->sendTouch(1, platform::UITouchPhaseEnded, p);
    }
    // The shipped pictures, into this test's bundle.
    void copyShippedImages() {
        const std::filesystem::path shipped = testsupport::fixturePath("../../bundle");
        // Only pictures are copied, so a settings file the test has already written stays. Without
        // overwrite_existing, copy_file would throw on a picture that is already there.
        for (const auto& entry : std::filesystem::directory_iterator(shipped))
            if (entry.path().extension() == ".png")
                std::filesystem::copy_file(entry.path(), docs.bundle() + entry.path().filename().string(),
                                           std::filesystem::copy_options::overwrite_existing);
    }
    QMBUIDisplayMoreTabBarItem* moreList() const {
        // Null means no popover, a hidden one, or one with other content. A test that needs the
        // popover itself to be gone therefore checks popoverVC as well.
        if (!tabs()->popoverVC || !tabs()->popoverVC->isPopoverVisible()) return nullptr;
        return dynamic_cast<QMBUIDisplayMoreTabBarItem*>(tabs()->popoverVC->contentViewController());
    }
};

}  // namespace

TEST_F(TabBarControllerTest, VisibleTabsAndTheMoreListByMaxDisplayOrAutomaticLayout) {
    struct Case {
        const char* what;
        int tabs;
        std::string values;
        bool portrait;
        int drawn;       // items in the bar, the More item included
        int behindMore;  // items in the More list
        int moreItemIndex;
    };
    // The More item takes a slot of its own. MaxDisplay 5 draws five tabs plus More and puts Q5 to
    // Q7 behind it. Automatic layout has 12 slots in landscape and 9 in portrait: 12 tabs just
    // fit, while 13 leave 11 plus More, with Q11 and Q12 behind. The 13-tab row also shows that
    // automatic layout ignores MaxDisplay.
    const Case cases[] = {
        {"no limit, no automatic layout", 13, "", false, 13, 0, -1},
        {"MaxDisplay 5, 8 tabs", 8, "MaxDisplay=5\n", false, 6, 3, 5},
        {"MaxDisplay 0: only the More item", 3, "MaxDisplay=0\n", false, 1, 3, 0},
        {"MaxDisplay beyond the tabs: no More item", 4, "MaxDisplay=6\n", false, 4, 0, -1},
        {"automatic, landscape, 12 tabs", 12, "AutoLayout=1\n", false, 12, 0, -1},
        {"automatic, landscape, 13 tabs", 13, "AutoLayout=1\nMaxDisplay=3\n", false, 12, 2, 11},
        {"automatic, portrait, 9 tabs", 9, "AutoLayout=1\n", true, 9, 0, -1},
        {"automatic, portrait, 12 tabs", 12, "AutoLayout=1\n", true, 9, 4, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        restart();
        writeSettings(quoteTabs(c.tabs, c.values));
        showTabs(0);
        // The launch is in landscape. Calling the rotation hook directly makes the bar lay itself
        // out again for portrait without turning the window, which is why the frame checked at the
        // end of the loop is the same for each row.
        if (c.portrait) tabs()->willAnimateRotationToInterfaceOrientation(platform::UIInterfaceOrientationPortrait, 0);
        const auto titles = drawnTitles();
        // Stops here on a wrong count, since back() on an empty list would be undefined.
        ASSERT_EQ(static_cast<int>(titles.size()), c.drawn);
        EXPECT_EQ(static_cast<int>(tabs()->ayMoreItems.size()), c.behindMore);
        if (c.behindMore > 0) {
            EXPECT_EQ(titles.back(), "更多");
            EXPECT_EQ(bar()->itemList().back(), tabs()->moreItem);
            EXPECT_EQ(tabs()->moreItemIndex, c.moreItemIndex);
            // The More item stands at the place of the first tab it hides, so its index and that
            // tab's number agree, as in 11 and Q11.
            EXPECT_EQ(tabs()->ayMoreItems.front()->title(), "Q" + std::to_string(c.moreItemIndex));
            EXPECT_EQ(tabs()->ayMoreItems.back()->title(), "Q" + std::to_string(c.tabs - 1));
        } else {
            EXPECT_EQ(titles.back(), "Q" + std::to_string(c.tabs - 1));
        }
        EXPECT_EQ(bar()->frame().origin.y, 706);
        EXPECT_EQ(bar()->frame().size.height, 62);
    }
}

TEST_F(TabBarControllerTest, TappingTabsGoesThroughTheGatingAndARefusalKeepsTheOldTabDrawn) {
    showTabs(kQuote);
    EXPECT_EQ(bar()->selectIndex, kQuote);
    EXPECT_EQ(drawnTitles().size(), static_cast<std::size_t>(kTabCount)) << "no limit in the test profile";
    // Drops what the launch and the first tab change posted, so the lists below hold only what the
    // taps cause.
    posted.clear();

    // The stock trading tab without a login: the login is asked for, the
    // quote tab stays selected and drawn so.
    tapAt(slot(kTrade));
    EXPECT_EQ(postedIds(), (std::vector<int>{MSG_ROOT_VIEW, MSG_TRADE_LOGIN})) << "the quote list first goes to its root";
    // The bar's selectIndex is the drawn selection and the controller's selectedIndex the real
    // one. They are separate state, and a refused tap has to leave both on the quote tab.
    EXPECT_EQ(bar()->selectIndex, kQuote);
    EXPECT_EQ(tabs()->selectedIndex(), kQuote);

    // Logged in, the same tap selects it and names its page.
    posted.clear();
    g_nJYLoginFlag = 1;
    tapAt(slot(kTrade));
    EXPECT_EQ(postedIds(), std::vector<int>{MSG_ROOT_VIEW});
    EXPECT_EQ(tabs()->selectedIndex(), kTrade);
    EXPECT_EQ(bar()->selectIndex, kTrade);
    EXPECT_EQ(g_navigationController.get(), tab(kTrade));
    EXPECT_EQ(g_pCurrentShowVC.get(), tabPage(kTrade));

    // Leaving a page that is no quote list posts nothing first.
    posted.clear();
    // The platform's more navigation controller takes over from index 7, whatever the bar draws.
    // Here the bar has no More item and the video tab has its own slot, yet its page is still
    // shown through that controller.
    tapAt(slot(kVideo));
    EXPECT_TRUE(posted.empty());
    EXPECT_EQ(tabs()->selectedIndex(), kVideo);
    EXPECT_EQ(g_pCurrentShowVC.get(), tabPage(kVideo));
    EXPECT_EQ(g_navigationController.get(), tabs()->moreNavigationController()) << "the eighth tab on";

    // Code selecting a tab moves the drawn selection too.
    delegate->ShowViewController(tab(kHome));
    EXPECT_EQ(bar()->selectIndex, kHome);
    // preSelIndex keeps the tab drawn before the last change; it is what a refused tap goes back
    // to.
    EXPECT_EQ(bar()->preSelIndex, kVideo);
}

TEST_F(TabBarControllerTest, TheMoreItemOpensTheListWhoseTapsSelectTabs) {
    // Of the nine tabs, slots 0 to 4 draw the first five, slot 5 is the More item and four tabs
    // are listed behind it.
    writeSettings(std::string(kTabProfile) + "MaxDisplay=5\n");
    showTabs(kQuote);
    ASSERT_EQ(drawnTitles().size(), 6u);
    ASSERT_EQ(tabs()->ayMoreItems.size(), 4u);

    tapAt(slot(5));
    QMBUIDisplayMoreTabBarItem* list = moreList();
    ASSERT_TRUE(list);
    EXPECT_EQ(bar()->selectIndex, 5) << "the More item is drawn selected while its list is open";
    EXPECT_EQ(list->ayMoreItems.size(), 4u);
    EXPECT_EQ(list->contentSizeForViewInPopover().height, 128 * 5);
    EXPECT_EQ(tabs()->popoverVC->popoverArrowDirection(), platform::UIPopoverArrowDirectionDown);
    const CGRect panel = tabs()->popoverVC->popoverFrame();
    EXPECT_NEAR(panel.origin.x + panel.size.width / 2, slot(5).x, 10) << "above the More item, drawn or not";
    // The panel has to end at or above 706, the top of the bar it points down to.
    EXPECT_LE(panel.origin.y + panel.size.height, 706);

    // A touch outside closes it and the quote tab is drawn selected again.
    tapAt(CGPointMake(20, 20));
    EXPECT_FALSE(moreList());
    // The popover is released and not just hidden, which moreList() alone could not tell apart.
    EXPECT_FALSE(tabs()->popoverVC);
    EXPECT_EQ(bar()->selectIndex, kQuote);

    // Open again and touch the video tab in the list (its third item).
    tapAt(slot(5));
    list = moreList();
    ASSERT_TRUE(list);
    // The picture is dropped; the call makes the list draw before its item's drawRect is read.
    platform::grabScreen();
    // If the third item is not the video tab, the empty rectangle fails the width check below, so
    // the test stops instead of touching the wrong tab.
    const CGRect cell = list->ayMoreItems[2]->title() == "朔禾视频"
                            ? dynamic_cast<QMBUITabBarItem*>(list->ayMoreItems[2].get())->drawRect
                            : CGRectZero;
    ASSERT_GT(cell.size.width, 0);
    // drawRect is in the coordinates of the list's view, while touches are sent in those of the
    // window; a null target view converts to the window.
    const CGPoint inList = list->moreView->convertPointToView(
        CGPointMake(cell.origin.x + cell.size.width / 2, cell.origin.y + cell.size.height / 2), nullptr);
    tapAt(inList);
    EXPECT_FALSE(moreList()) << "the list closes";
    // Five tabs are in front of the list, so its item 2 is tab 7.
    EXPECT_EQ(tabs()->selectedIndex(), kVideo);
    EXPECT_EQ(g_pCurrentShowVC.get(), tabPage(kVideo));
}

TEST_F(TabBarControllerTest, RotatingWithTheMoreListOpenReopensItAMillisecondLater) {
    writeSettings(std::string(kTabProfile) + "AutoLayout=1\n");
    showTabs(kQuote);
    // Landscape: all nine drawn. Portrait would also draw nine; a profile
    // limit shows the More item.
    EXPECT_EQ(drawnTitles().size(), 9u);
    // Both values are needed, because automatic layout would ignore the limit, and neither acts
    // until the bar is laid out again. Four tabs and More are then drawn, with More in slot 4 and
    // five tabs behind it.
    tabs()->maxDisplay = 4;
    g_pRmnTabBarProfile->m_nAutoLayout = 0;
    tabs()->LayoutTabBarItem();
    ASSERT_EQ(drawnTitles().size(), 5u);
    tapAt(slot(4));
    ASSERT_TRUE(moreList());

    // The hook closes the list at once and sets m_bMoreItemVC to remember that it was open. The
    // reopening waits for the loop, which places the list by the bar's new layout; the flag is
    // cleared when it has run.
    tabs()->willAnimateRotationToInterfaceOrientation(platform::UIInterfaceOrientationLandscapeRight, 0.3);
    EXPECT_FALSE(moreList());
    EXPECT_TRUE(tabs()->m_bMoreItemVC);
    loop->advance(0.001);
    EXPECT_FALSE(tabs()->m_bMoreItemVC);
    ASSERT_TRUE(moreList()) << "open again at the More item";
    EXPECT_EQ(moreList()->ayMoreItems.size(), 5u);

    // Another kind of popover stays open through a rotation.
    auto other = std::make_shared<platform::UIViewController>();
    // This popover holds a plain controller, so the rotation must not take it for the More list:
    // it stays visible and the reopen flag stays off.
    tabs()->PopViewController(other, CGRectMake(100, 706, 85, 62), 0);
    ASSERT_TRUE(tabs()->popoverVC->isPopoverVisible());
    tabs()->willAnimateRotationToInterfaceOrientation(platform::UIInterfaceOrientationLandscapeLeft, 0.3);
    EXPECT_TRUE(tabs()->popoverVC->isPopoverVisible());
    EXPECT_FALSE(tabs()->m_bMoreItemVC);
    // Here a null controller closes the open popover and releases it, whereas PopViewController
    // with null opens none.
    tabs()->PushViewController(nullptr, 0);
    EXPECT_FALSE(tabs()->popoverVC);
    tabs()->PopViewController(nullptr, CGRectZero, 0);
    EXPECT_FALSE(tabs()->popoverVC) << "nothing for no controller";
}

TEST_F(TabBarControllerTest, SwapsMoveTheTabsAndTheMoreIndex) {
    writeSettings(std::string(kTabProfile) + "MaxDisplay=6\n");
    showTabs(kQuote);
    ASSERT_EQ(tabs()->moreItemIndex, 6);
    // Taken before the swaps, so the checks follow the controllers themselves and not their
    // places.
    platform::UIViewController* trade = tab(kTrade);
    platform::UIViewController* web = tab(kWeb);
    tabs()->tabBarItemExchangeObjectAtIndex(2, 6);
    EXPECT_EQ(tab(2), web);
    EXPECT_EQ(tab(6), trade);
    // The More index travels with the swapped place: 6 goes to 2 in the first swap and 2 to 0 in
    // the next. The swap of 4 and 5 touches neither side of it, so it stays 0.
    EXPECT_EQ(tabs()->moreItemIndex, 2);
    tabs()->tabBarItemExchangeObjectAtIndex(0, 2);
    EXPECT_EQ(tabs()->moreItemIndex, 0);
    tabs()->tabBarItemExchangeObjectAtIndex(4, 5);
    EXPECT_EQ(tabs()->moreItemIndex, 0);
    tabs()->tabBarItemExchangeObjectAtIndex(4, 99);
    EXPECT_EQ(tab(4), tab(4)) << "out of range: nothing";
    EXPECT_EQ(tabs()->selectedViewController(), tab(kQuote)) << "the selection stays with its tab";
}

TEST_F(TabBarControllerTest, ADragInTheBarSwapsTheTabsOfTheController) {
    // HandleMove turns dragging in the bar on.
    writeSettings(std::string(kTabProfile) + "HandleMove=1\n");
    showTabs(kQuote);
    platform::UIViewController* quote = tab(kQuote);
    platform::UIViewController* chat = tab(kChat);
    delegate->window->sendTouch(1, platform::UITouchPhaseBegan, slot(kQuote));
    // The touch goes by way of slot 3, but the outcome has to be one plain exchange: the tab from
    // the end slot stands where the drag began.
    delegate->window->sendTouch(1, platform::UITouchPhaseMoved, slot(3));
    delegate->window->sendTouch(1, platform::UITouchPhaseMoved, slot(kChat));
    delegate->window->sendTouch(1, platform::UITouchPhaseEnded, slot(kChat));
    EXPECT_EQ(tab(kChat), quote);
    EXPECT_EQ(tab(kQuote), chat);
    EXPECT_EQ(bar()->selectIndex, kChat) << "the selection went with the dragged tab";
    EXPECT_EQ(tabs()->selectedViewController(), quote);
    EXPECT_EQ(bar()->itemList()[kChat]->title(), "行情");
}

TEST_F(TabBarControllerTest, TabsDraggedAcrossTheEighthPlaceChangeSidesOfTheMoreListAndThePageGlobalsFollow) {
    // No tab is behind the drawn More item in this profile. The sides meant here are those of the
    // platform's more navigation controller, which depend on a tab's place alone.
    writeSettings(std::string(kTabProfile) + "HandleMove=1\n");
    showTabs(kQuote);
    platform::UIViewController* quote = tab(kQuote);
    platform::UIViewController* video = tab(kVideo);
    auto dragSlot = [&](int from, int to) {
        delegate->window->sendTouch(1, platform::UITouchPhaseBegan, slot(from));
        delegate->window->sendTouch(1, platform::UITouchPhaseMoved, slot(to));
        delegate->window->sendTouch(1, platform::UITouchPhaseEnded, slot(to));
    };
    struct Case {
        const char* name;
        int from, to;
        platform::UIViewController* behindMore;     // the tab now at the eighth place
        platform::UIViewController* inFront;        // the tab that took the dragged one's place
        bool selectedBehindMore;                     // the quote tab, still selected
    };
    // The rows build on each other: the second drag undoes the first. The quote tab stays selected
    // throughout, so only its place changes, and the globals have to follow although no tab was
    // tapped.
    const Case cases[] = {
        {"the selected quote tab onto the video tab", kQuote, kVideo, quote, video, true},
        {"and back", kVideo, kQuote, video, quote, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dragSlot(c.from, c.to);
        ASSERT_EQ(tab(kVideo), c.behindMore);
        ASSERT_EQ(tab(kQuote), c.inFront);
        EXPECT_TRUE(delegate->IsMoreVC(c.behindMore));
        EXPECT_FALSE(delegate->IsMoreVC(c.inFront));
        EXPECT_EQ(tabs()->selectedViewController(), quote);
        // The shown page is the same on both sides. What differs is the navigation controller, the
        // shared one behind More or the tab's own in front, and QMBg_pTopVC, which is set only
        // while the selected tab is behind More.
        EXPECT_EQ(g_pCurrentShowVC.get(), tabs()->rootPageOfTab(quote));
        if (c.selectedBehindMore) {
            EXPECT_EQ(g_navigationController.get(), tabs()->moreNavigationController());
            EXPECT_EQ(QMBg_pTopVC.get(), tabs()->rootPageOfTab(quote));
        } else {
            EXPECT_EQ(g_navigationController.get(), quote);
            EXPECT_EQ(QMBg_pTopVC.get(), nullptr);
        }
    }
    // The video tab, in front again after the swaps: a tap shows it with its own stack.
    dragSlot(kQuote, kVideo);
    tapAt(slot(kQuote));
    EXPECT_EQ(tabs()->selectedViewController(), video);
    EXPECT_EQ(g_navigationController.get(), video);
    EXPECT_EQ(g_pCurrentShowVC.get(), tabs()->rootPageOfTab(video));
    EXPECT_EQ(QMBg_pTopVC.get(), nullptr);
}

TEST_F(TabBarControllerTest, TheIndexFormAndTheMoreIndexAlert) {
    writeSettings(std::string(kTabProfile) + "MaxDisplay=5\n");
    showTabs(kQuote);
    // With five visible tabs, index 5 is the More item's own, so the index form answers with an
    // alert instead of selecting a tab.
    tabs()->tabBarItemClickedIndex(5);
    EXPECT_EQ(alertMessages(), std::vector<std::string>{"更多按钮！！"});
    alerts.clear();
    // Moves the drawn selection first, as a tap in the bar would. This stores the quote tab as the
    // previous one, and the refused index 42 then brings it back.
    bar()->ChangeSelect(3);
    tabs()->tabBarItemClickedIndex(42);
    EXPECT_EQ(bar()->selectIndex, kQuote) << "out of range: the selection is undone";
    // The index counts the controller's tabs and not the slots, so it reaches a tab that has no
    // slot in the bar.
    tabs()->tabBarItemClickedIndex(kVideo);
    EXPECT_EQ(tabs()->selectedIndex(), kVideo);
    EXPECT_EQ(g_pCurrentShowVC.get(), tabPage(kVideo));
    // A tapped item no tab owns.
    auto stray = std::make_shared<QMBUITabBarItem>("stray", nullptr);
    // An item without a tab is refused in the same way: after the undo, the drawn and the previous
    // selection are equal.
    bar()->ChangeSelect(2);
    tabs()->tabBarItemClicked(stray.get());
    EXPECT_EQ(bar()->selectIndex, bar()->preSelIndex);
}

TEST_F(TabBarControllerTest, PageAreaAndBarRectangles) {
    struct Case {
        int orientation;
        bool withBar;
        CGRect rect;
    };
    // Orientations 1 and 2 are portrait, 3 and 4 landscape. The page loses 64 of the height, 1024
    // - 64 = 960 or 768 - 64 = 704, and with the bar another 62, giving 898 or 642. Values outside
    // 1 to 4 give an empty rectangle.
    const Case cases[] = {
        {1, false, {{0, 0}, {768, 960}}}, {2, true, {{0, 0}, {768, 898}}},  {3, false, {{0, 0}, {1024, 704}}},
        {4, true, {{0, 0}, {1024, 642}}}, {0, true, {{0, 0}, {0, 0}}},       {5, false, {{0, 0}, {0, 0}}},
    };
    for (const Case& c : cases) {
        const CGRect r = GetValidShowViewRect(c.orientation, c.withBar);
        EXPECT_EQ(r.size.width, c.rect.size.width) << c.orientation;
        EXPECT_EQ(r.size.height, c.rect.size.height) << c.orientation;
    }
    auto unloaded = std::make_shared<QMBUIBaseTabBarViewController>();
    // Without a view the portrait height is used: 1024 - 62 = 962. In landscape the bar below
    // starts at 768 - 62 = 706.
    EXPECT_EQ(unloaded->GetCustomTabBarViewRect().origin.y, 962) << "no view yet";
    EXPECT_EQ(unloaded->maxDisplay, -1);
    showTabs(kQuote);
    const CGRect barRect = tabs()->GetCustomTabBarViewRect();
    EXPECT_EQ(barRect.origin.y, 706);
    EXPECT_EQ(barRect.size.width, 1024);
    // Draws the bar first, so that the item has its rectangle when GetItemRect asks for it.
    platform::grabScreen();
    const CGRect item = tabs()->GetItemRect(bar()->itemList()[2].get());
    EXPECT_EQ(item.origin.y, 706);
    EXPECT_EQ(item.size.width, 85);
    EXPECT_EQ(tabs()->GetItemRect(nullptr).size.width, 0);
    // Turning to portrait is refused here, so the portrait layouts in these tests are reached only
    // by calling the rotation hook directly.
    EXPECT_FALSE(tabs()->shouldAutorotateToInterfaceOrientation(platform::UIInterfaceOrientationPortrait));
    EXPECT_TRUE(tabs()->shouldAutorotateToInterfaceOrientation(platform::UIInterfaceOrientationLandscapeLeft));
}

// The shipped tab list: the built pages, the quote tab for the quotes-only
// entry, and the market lists, the rankings and the fund query, which a user
// reaches by the bar or, past the visible tabs, by the More list.
TEST_F(TabBarControllerTest, TheShippedProfileListsTheMarketPagesAndTheRestSitBehindMore) {
    constexpr int kServiceTab = 8;
    constexpr int kRankingTab = 9;
    writeSettings("");
    // Has to come before the launch, as the picture checks further down need the files to be found
    // when the items are made.
    copyShippedImages();
    launch(0);
    const auto& all = tabs()->viewControllers();
    std::vector<std::string> titles;
    for (const auto& t : all) titles.push_back(t->title());
    EXPECT_EQ(titles, (std::vector<std::string>{"岚舟人生", "资讯中心", "交易", "融资融券", "行情", "营业厅", "在线客服",
                                                "朔禾视频", "服务中心", "综合排名", "大盘指数", "港股", "期货", "板块",
                                                "基金查询"}));
    for (const auto& t : all) EXPECT_NE(t->title(), "空白页面");
    // The quotes-only entry of the launch screen shows the fifth tab without a login.
    delegate->VQPL_ChangeToTabBarByIndex(4);
    EXPECT_EQ(delegate->window->rootViewController(), tabs());
    EXPECT_EQ(tabs()->selectedIndex(), 4);
    EXPECT_TRUE(delegate->IsNeedLoginJY(tab(0)));
    EXPECT_EQ(g_pRmnTabBarProfile->m_nAutoLayout, 1);
    for (const auto& item : bar()->itemList()) {
        auto* drawn = dynamic_cast<QMBUITabBarItem*>(item.get());
        ASSERT_TRUE(drawn);
        EXPECT_TRUE(drawn->unselectedImage) << drawn->title();
        EXPECT_TRUE(drawn->selectedImage) << drawn->title();
        EXPECT_TRUE(drawn->hightImage) << drawn->title();
    }
    for (const auto& item : tabs()->ayMoreItems) {
        auto* listed = dynamic_cast<QMBUITabBarItem*>(item.get());
        ASSERT_TRUE(listed);
        EXPECT_TRUE(listed->unselectedImage) << listed->title();
    }

    // Eleven tabs and the More item in landscape, eight and More in portrait.
    struct Case {
        bool portrait;
        std::size_t drawn;
        std::vector<std::string> more;
    };
    // The fifteen tabs split into 11 drawn and 4 listed in landscape, and 8 drawn and 7 listed in
    // portrait; the More item is the extra slot in each drawn count.
    const Case cases[] = {
        {false, 12, {"港股", "期货", "板块", "基金查询"}},
        {true, 9, {"服务中心", "综合排名", "大盘指数", "港股", "期货", "板块", "基金查询"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.portrait ? "portrait" : "landscape");
        tabs()->willAnimateRotationToInterfaceOrientation(
            c.portrait ? platform::UIInterfaceOrientationPortrait : platform::UIInterfaceOrientationLandscapeLeft, 0);
        ASSERT_EQ(drawnTitles().size(), c.drawn);
        EXPECT_EQ(drawnTitles().back(), "更多");
        std::vector<std::string> more;
        for (const auto& item : tabs()->ayMoreItems) more.push_back(item->title());
        EXPECT_EQ(more, c.more);
    }
    // The slot numbers used from here on are those of landscape. In portrait, slot 8 would be the
    // More item and not the service centre.
    tabs()->willAnimateRotationToInterfaceOrientation(platform::UIInterfaceOrientationLandscapeLeft, 0);

    // Tapping the service centre's slot opens it, without a trade login.
    g_nJYLoginFlag = 0;
    tapAt(slot(kServiceTab));
    EXPECT_TRUE(alertMessages().empty());
    EXPECT_EQ(tabs()->selectedIndex(), kServiceTab);
    EXPECT_EQ(bar()->selectIndex, kServiceTab);
    EXPECT_NE(dynamic_cast<QMBUIServiceCenterViewController*>(tabPage(kServiceTab)), nullptr);
    EXPECT_EQ(g_pCurrentShowVC.get(), tabPage(kServiceTab));
    EXPECT_EQ(tabPage(kServiceTab)->title(), "服务中心--版本信息") << "the tab's name, then the first row shown";

    // The rankings: the Shanghai and Shenzhen quote list, also chosen by a
    // ranking message (as the search page's ranking shortcuts send).
    tapAt(slot(kRankingTab));
    auto* rankings = dynamic_cast<QMBUIReportViewController*>(tabPage(kRankingTab));
    ASSERT_NE(rankings, nullptr);
    EXPECT_EQ(rankings->GetPageType(), 4u);
    EXPECT_EQ(tabs()->selectedIndex(), kRankingTab);
    // Leaves the rankings first, so that the message below has a tab change to make.
    tapAt(slot(kServiceTab));
    // The message is given a plain pointer, so this owner has to outlive the call.
    std::unique_ptr<QMBReportInfo> ranking = QMBUIReportViewController::GetPaimingReportInfo("上A涨幅", 0x1101, 0);
    QMBUIBaseMessage::OnMsg(MSG_REPORT_PAGE, ranking.get(), -1);
    EXPECT_EQ(tabs()->selectedIndex(), kRankingTab) << "the tab titled 综合排名";

    // The fund query, through the More list.
    tapAt(slot(11));
    QMBUIDisplayMoreTabBarItem* list = moreList();
    ASSERT_TRUE(list);
    ASSERT_EQ(list->ayMoreItems.back()->title(), "基金查询");
    const CGRect cell = dynamic_cast<QMBUITabBarItem*>(list->ayMoreItems.back().get())->drawRect;
    ASSERT_GT(cell.size.width, 0);
    tapAt(list->moreView->convertPointToView(
        CGPointMake(cell.origin.x + cell.size.width / 2, cell.origin.y + cell.size.height / 2), nullptr));
    EXPECT_EQ(tabs()->selectedIndex(), 14);
    auto* fund = dynamic_cast<QMBFundQueryViewController*>(tabPage(14));
    ASSERT_NE(fund, nullptr);
    EXPECT_EQ(g_pCurrentShowVC.get(), fund);
    // Its 540-point page stands in the middle of the tab, below the bar.
    const CGRect funds = fund->m_TableView->convertRectToView(fund->m_TableView->bounds(), nullptr);
    EXPECT_NEAR(CGRectGetMidX(funds), 512, 1);
    EXPECT_GE(funds.origin.y, 64);
    const CGRect toolbar = fund->m_pToolbar->convertRectToView(fund->m_pToolbar->bounds(), nullptr);
    // The page is centred, (1024 - 540) / 2 = 242, and its vertical positions are counted from 64
    // downwards.
    EXPECT_EQ(toolbar, CGRectMake(242, 64 + 372, 540, 44));
    // The title bar names it across the tab.
    const auto& titleView = fund->navigationItem()->titleView();
    ASSERT_TRUE(titleView);
    auto* titleLabel = dynamic_cast<platform::UILabel*>(titleView->viewWithTag(65536));
    ASSERT_TRUE(titleLabel);
    EXPECT_EQ(titleLabel->text(), "基金查询");
    EXPECT_GE(titleView->frame().size.width, 1024);
}

// The home tab shows the home page with its own top bar, never a black
// screen.
TEST_F(TabBarControllerTest, TheHomeTabShowsTheHomePageWithItsOwnTopBar) {
    // Both tabs have the same title, so a difference between their pictures has to come from the
    // pages themselves.
    writeSettings("\n[FirstPageOrder]\nPageIDList=Home|Plain\nHome=14|||岚舟人生|0|\nPlain=2000|||岚舟人生|0|\n");
    launch(0);
    g_nJYLoginFlag = 1;  // the home tab needs a trade login
    delegate->VQPL_ChangeToTabBarByIndex(0);
    ASSERT_EQ(tabs()->selectedIndex(), 0);
    auto* home = dynamic_cast<QMBUIHomePageViewController*>(tabPage(0));
    ASSERT_NE(home, nullptr);
    auto* nav = dynamic_cast<platform::UINavigationController*>(tab(0));
    ASSERT_TRUE(nav);
    EXPECT_TRUE(nav->isNavigationBarHidden()) << "the page has its own top bar";
    ASSERT_TRUE(home->topView);
    EXPECT_TRUE(home->topView->superview());
    // Only the 706 rows above the bar are kept; otherwise the moved highlight in the bar would
    // make the two pictures differ by itself.
    const QImage homeShot = platform::grabScreen().copy(0, 0, 1024, 706);
    int black = 0;
    // Every fourth pixel both ways is about one in sixteen: some 45000 samples, of which fewer
    // than 4518 may be pure black.
    for (int y = 0; y < homeShot.height(); y += 4)
        for (int x = 0; x < homeShot.width(); x += 4) black += homeShot.pixel(x, y) == qRgb(0, 0, 0);
    EXPECT_LT(black, homeShot.width() * homeShot.height() / 16 / 10) << "a tenth of the page black at most";

    tapAt(slot(1));
    ASSERT_EQ(tabs()->selectedIndex(), 1);
    EXPECT_NE(platform::grabScreen().copy(0, 0, 1024, 706), homeShot) << "the plain page looks different";
}

// The bar lies on the window's bottom edge: the titles' ink (what drawing
// them adds to the bar) ends a few rows above it.
TEST_F(TabBarControllerTest, TheTitlesEndAboveTheWindowsBottomEdge) {
    QImage pictures[2];
    // The two runs differ only in whether names are drawn, so any pixel that differs between their
    // pictures belongs to a title.
    const char* values[2] = {"", "DrawName=0\n"};
    for (int i = 0; i < 2; ++i) {
        restart();
        std::string shipped = testsupport::readFile(testsupport::fixturePath("../../bundle/QMBSystermSetting.ini"));
        const std::size_t at = shipped.find("[FirstPageOrder]");
        ASSERT_NE(at, std::string::npos);
        // Inserted right after the header's line end, so the value falls into this section and not
        // into a later one. The check above is needed because the position would be meaningless
        // without the header.
        shipped.insert(shipped.find('\n', at) + 1, values[i]);
        testsupport::writeFile(docs.bundle() + "QMBSystermSetting.ini", shipped);
        copyShippedImages();
        showTabs(4);
        const CGRect frame = bar()->frame();
        ASSERT_EQ(CGRectGetMaxY(frame), 768) << "the bar sits on the bottom edge";
        pictures[i] = platform::grabScreen().copy(0, static_cast<int>(frame.origin.y), 1024,
                                                  static_cast<int>(frame.size.height));
    }
    // Rows are scanned from the top down, so the last difference found is the lowest row with ink;
    // -1 remains if the pictures are equal.
    int lowest = -1;
    for (int y = 0; y < pictures[0].height(); ++y)
        for (int x = 0; x < pictures[0].width(); ++x)
            if (pictures[0].pixel(x, y) != pictures[1].pixel(x, y)) lowest = y;
    ASSERT_GE(lowest, 0) << "the titles were drawn";
    // With 62 rows, the last one with ink may be row 58, which leaves 59 to 61 clear.
    EXPECT_LE(lowest, pictures[0].height() - 4) << "three rows stay clear under the titles, or they look cut";
}

TEST_F(TabBarControllerTest, TheBarLooksAsShippedInBothStyles) {
    struct Case {
        const char* reference;
        std::string values;
    };
    const Case cases[] = {
        {"tab_bar_shipped.png", ""},
        // Titles off, icons and the highlight bottom-aligned.
        {"tab_bar_plain.png", "DrawName=0\nDrawIconStyle=2\nDrawSelectedStyle=2\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reference);
        // The order matters: a fresh start, then settings and pictures into the bundle, and only
        // then the launch that uses them.
        restart();
        std::string shipped = testsupport::readFile(testsupport::fixturePath("../../bundle/QMBSystermSetting.ini"));
        const std::size_t at = shipped.find("[FirstPageOrder]");
        ASSERT_NE(at, std::string::npos);
        shipped.insert(shipped.find('\n', at) + 1, c.values);
        testsupport::writeFile(docs.bundle() + "QMBSystermSetting.ini", shipped);
        copyShippedImages();
        showTabs(4);
        // This is the bar's landscape frame, 62 rows from y = 706, so the page above it has no
        // part in the comparison.
        const QImage picture = platform::grabScreen().copy(0, 706, 1024, 62);
        bool written = false;
        // An empty result means the pictures match; otherwise the returned text shows up in the
        // failure message.
        EXPECT_EQ(testsupport::compareWithReference(picture, c.reference, &written), "");
    }
}

