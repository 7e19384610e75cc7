// The iPad page base in a window: the valid show rectangle by system
// version, bars and orientation, the split into left panel, centre, right
// strip and marquee, the panel's slide, the left menu by page type, row
// selection by name, titles after a menu item, popovers and rotation.
#include "core/QMBTMenuViewData.h"
#include "core/QMBUIMessage.h"
#include "market/QuoteHost.h"
#include "platform/ui/UINavigationBar.h"
#include "platform/ui/UITabBarController.h"
#include "shell/QMBMyMenuView.h"
#include "shell/QMBUIBaseIPadViewController.h"
#include "shell/QMBUIBaseNavController.h"
#include "shell/ShellHooks.h"
#include "shell/ShellPages.h"
#include "shell/SystemFunctions.h"
#include "shell/VQRmnLeftMenuProfile.h"
#include "../ui/UITestSupport.h"
#include "support/ScopedShellHooks.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

using platform::New;
using platform::UIInterfaceOrientationLandscapeLeft;
using platform::UIInterfaceOrientationLandscapeRight;
using platform::UIInterfaceOrientationPortrait;
using platform::UIInterfaceOrientationPortraitUpsideDown;
using platform::UITabBarController;
using platform::UIView;
using platform::UIViewController;

namespace {

// A page that records the menu choices it hears.
class Page : public QMBUIBaseIPadViewController {
public:
    // Both values are set before the view exists, because the parts and the menu are made from
    // them when the page is shown. In the info value, bit 1 asks for the left panel, bit 4 for the
    // centre and bit 8 for the marquee, so 5 is panel plus centre.
    explicit Page(std::uint32_t info, std::uint32_t type = 0) {
        m_nPageInfo = info;
        m_nPageType = type;
    }
    // The base class handles the choice first and the record is made afterwards. The ID is printed
    // as unsigned, so one with the top bit set does not appear as a negative number.
    void OnMenu(int nMenuID, QMBTMenuViewData* pItem) override {
        QMBUIBaseIPadViewController::OnMenu(nMenuID, pItem);
        heard.push_back(std::to_string(static_cast<std::uint32_t>(nMenuID)) + " " +
                        (pItem ? pItem->m_strName : std::string("none")));
    }
    using QMBUIBaseIPadViewController::OnMenu;
    std::vector<std::string> heard;
};

// A page that is also a trade workspace, for the popover sizes that depend on the trade page being
// shown.
class WorkspacePage : public QMBUIBaseIPadViewController, public QMBTradeWorkspacePage {
public:
    void TradeLoginChange(int) override {}
    std::uint32_t TradePageType() const override { return 256; }
};

// A marquee that says what it was told.
class Marquee : public UIView, public QMBMarqueeStrip {
public:
    // All calls go into one list, so their order can be checked as well as their number.
    void viewDidAppear(bool) override { said.push_back("appear"); }
    void viewDidDisappear(bool) override { said.push_back("disappear"); }
    void StarScroll(int start, int force) override {
        said.push_back("scroll " + std::to_string(start) + " " + std::to_string(force));
    }
    std::vector<std::string> said;
};

class IPadPageTest : public uitest::UIKitTest {
protected:
    // The recorded version outlives a single test, so each one starts from 8.0 and changes it
    // before making its page.
    void SetUp() override {
        UIKitTest::SetUp();
        RecordSystemVersion("8.0");
    }
    void TearDown() override {
        // The controllers are let go first, while the window, the hooks and the globals are still
        // there. The globals are cleared next, since g_pCurrentShowVC may point at a page of this
        // test, and the base class ends last because it owns the window used here.
        window->setRootViewController(nullptr);
        savedHooks.restore();
        g_pScrollNews.reset();
        g_pCurrentShowVC = nullptr;
        g_nPageType = 0;
        RecordSystemVersion("8.0");
        UIKitTest::TearDown();
    }
    // The page as the root of a navigation controller, inside a tab bar controller.
    std::shared_ptr<QMBUIBaseNavController> showInTabs(const std::shared_ptr<UIViewController>& page) {
        // The tab bar and the navigation bar around the page are what the valid rectangle is
        // worked out from. The fixture keeps the tab bar controller, which holds the navigation
        // controller, so callers may ignore the result.
        auto nav = std::make_shared<QMBUIBaseNavController>(page);
        tabs = std::make_shared<UITabBarController>();
        tabs->setViewControllers({nav});
        window->setRootViewController(tabs);
        finishAnimations();
        return nav;
    }
    testsupport::ScopedShellHooks savedHooks;
    std::shared_ptr<UITabBarController> tabs;
};

}  // namespace

TEST_F(IPadPageTest, AFivePageInATabOnSystemSevenSplitsIntoPanelAndCentre) {
    RecordSystemVersion("7.0");
    auto page = std::make_shared<Page>(5);
    showInTabs(page);
    EXPECT_EQ(page->view()->frame().size.width, 1024);
    EXPECT_EQ(page->view()->frame().size.height, 706) << "642 + 20 + 44";
    // From system 7 on the view reaches under the bars, so the parts start at 20 + 44 = 64. The
    // panel takes 105 and the centre the remaining 1024 - 105 = 919.
    EXPECT_EQ(page->GetSplitViewRect(0), CGRectMake(0, 64, 105, 642));
    EXPECT_EQ(page->GetSplitViewRect(1), CGRectMake(105, 64, 919, 642));
    // Parts the page does not ask for still have a rectangle, but an empty one: the right strip
    // has width 0 at the right edge and the marquee height 0. An index beyond the four parts gives
    // the zero rectangle.
    EXPECT_EQ(page->GetSplitViewRect(2), CGRectMake(1024, 64, 0, 642));
    EXPECT_EQ(page->GetSplitViewRect(3), CGRectMake(0, 642, 1024, 0));
    EXPECT_EQ(page->GetSplitViewRect(4), CGRectZero);
    ASSERT_NE(page->m_pCenterView(), nullptr);
    EXPECT_EQ(page->m_pCenterView()->frame(), CGRectMake(105, 64, 919, 642));
    EXPECT_FALSE(page->m_pCenterView()->isHidden());
    ASSERT_NE(page->m_pLeftBaseView(), nullptr);
    EXPECT_FALSE(page->m_pLeftBaseView()->isHidden());
    EXPECT_EQ(page->m_pLeftBaseView()->frame().origin.y, 64);
    EXPECT_EQ(page->m_pLeftBaseView()->showInView(), page->m_pLeftView());
    EXPECT_EQ(page->view()->subviews().back().get(), page->m_pLeftBaseView()) << "the panel lies in front";
}

TEST_F(IPadPageTest, APortraitViewSplitsTheSameWay) {
    RecordSystemVersion("7.0");
    struct Case {
        std::uint32_t info;
        int part;
        CGRect rect;
    };
    // The centre is 768 - 105 = 663 wide, or the full 768 for info 4, which has no panel. With bit
    // 8, as in 0xD, the marquee takes 26 points and the other parts shrink to 898 - 26 = 872.
    const Case cases[] = {
        {5, 0, CGRectMake(0, 64, 105, 898)},     {5, 1, CGRectMake(105, 64, 663, 898)},
        {4, 1, CGRectMake(0, 64, 768, 898)},     {0xD, 0, CGRectMake(0, 64, 105, 872)},
        {0xD, 1, CGRectMake(105, 64, 663, 872)}, {0xD, 3, CGRectMake(0, 872, 768, 26)},
        {7, 2, CGRectMake(768, 64, 0, 898)},
    };
    for (const Case& c : cases) {
        auto page = std::make_shared<Page>(c.info);
        showInTabs(page);
        // The frame is set by hand while the page is shown as before: the split is worked out from
        // the view's present size, not from an orientation.
        page->view()->setFrame(CGRectMake(0, 0, 768, 898 + 20 + 44));
        EXPECT_EQ(page->GetSplitViewRect(c.part), c.rect) << "info " << c.info << " part " << c.part;
        // Lets go of this page's controllers before the next case puts its own in the window.
        window->setRootViewController(nullptr);
    }
}

TEST_F(IPadPageTest, TheValidShowRectangleFollowsOrientationBarsAndVersion) {
    struct Case {
        const char* version;
        int orientation;
        bool inTabs, barHidden, noTabRoom;
        double width, height;
    };
    // In landscape 768 - 20 - 44 = 704 remain below the bars, and 62 less, 642, when there is room
    // for a tab bar; in portrait the same sums give 960 and 898. Version 8.0 adds the 20 + 44 back
    // whether or not the navigation bar is hidden. Version 6.1 adds nothing, except the 44 of a
    // hidden bar. The unknown orientation 0 has no size of its own, so only the bars' 64 remain.
    const Case cases[] = {
        {"8.0", 3, true, false, false, 1024, 642 + 20 + 44},
        {"8.0", 4, true, true, false, 1024, 642 + 20 + 44},
        {"6.1", 3, true, false, false, 1024, 642},
        {"6.1", 3, true, true, false, 1024, 642 + 44},
        {"8.0", 3, false, false, false, 1024, 704 + 20 + 44},
        {"8.0", 3, true, false, true, 1024, 704 + 20 + 44},
        {"8.0", 1, true, false, false, 768, 898 + 20 + 44},
        {"6.1", 2, false, false, false, 768, 960},
        {"8.0", 0, true, false, false, 0, 20 + 44},
    };
    for (const Case& c : cases) {
        RecordSystemVersion(c.version);
        // 0x25 is 5 with the bit 0x20 added. With it the page leaves no room for the tab bar, even
        // inside a tab bar controller.
        auto page = std::make_shared<Page>(c.noTabRoom ? 0x25 : 5);
        auto nav = std::make_shared<QMBUIBaseNavController>(page);
        nav->setNavigationBarHidden(c.barHidden);
        if (c.inTabs) {
            tabs = std::make_shared<UITabBarController>();
            tabs->setViewControllers({nav});
            window->setRootViewController(tabs);
        } else {
            window->setRootViewController(nav);
        }
        finishAnimations();
        // The orientation is the one passed in, so portrait rows need no rotated window.
        const CGRect r = page->GetValidShowViewRect(c.orientation);
        EXPECT_EQ(r.size.width, c.width) << c.version << " " << c.orientation;
        EXPECT_EQ(r.size.height, c.height) << c.version << " " << c.orientation << (c.barHidden ? " no bar" : "");
        window->setRootViewController(nullptr);
    }
}

TEST_F(IPadPageTest, BeforeSystemSevenThePartsStartAtTheTop) {
    RecordSystemVersion("6.1");
    auto page = std::make_shared<Page>(5);
    showInTabs(page);
    // The height is taken from the view itself: on 6.1 the bars lie outside it, so the parts start
    // at 0 and use all of it.
    const double H = page->view()->frame().size.height;
    EXPECT_EQ(page->GetSplitViewRect(0), CGRectMake(0, 0, 105, H));
    EXPECT_EQ(page->GetSplitViewRect(1), CGRectMake(105, 0, 1024 - 105, H));
}

TEST_F(IPadPageTest, ThePanelSlidesOutLeavingFivePointsAndBack) {
    RecordSystemVersion("7.0");
    auto page = std::make_shared<Page>(5);
    showInTabs(page);
    // leftViewXPos is how far the panel has moved out to the left. At 100 the panel starts at -100
    // and 105 - 100 = 5 points of it stay in view, which is where the centre begins.
    page->leftViewXPos = 100;
    EXPECT_EQ(page->GetSplitViewRect(0).origin.x, -100);
    EXPECT_EQ(page->GetSplitViewRect(1).origin.x, 5);
    // Each call switches between the two positions: from 100 back to 0 here, and from 0 to 100
    // with the next one. The frames follow at once, so no waiting is needed before they are
    // checked.
    page->OnMenu(page->m_pLeftBaseView(), nullptr, 37);
    EXPECT_EQ(page->leftViewXPos, 0) << "the button again opens it";
    page->OnMenu(page->m_pLeftBaseView(), nullptr, 0);
    EXPECT_EQ(page->leftViewXPos, 100);
    EXPECT_EQ(page->m_pLeftBaseView()->frame().origin.x, -100);
    EXPECT_EQ(page->m_pCenterView()->frame().origin.x, 5);

    // A tap on the panel's toggle button slides it back.
    UIView* button = page->m_pLeftBaseView()->viewWithTag(QMBUIBaseLeftView::kButtonTag);
    ASSERT_NE(button, nullptr);
    // The point is converted to window coordinates at this moment, because the panel has moved and
    // the button's place on the screen with it.
    tap(button->convertPointToView(CGPointMake(5, 10), nullptr));
    EXPECT_EQ(page->leftViewXPos, 0);
}

TEST_F(IPadPageTest, FullScreenGivesThePanelTheWholeWidth) {
    RecordSystemVersion("7.0");
    auto page = std::make_shared<Page>(5);
    showInTabs(page);
    // A panel that is partly out must be brought back, or the full-width panel would start at -50.
    // The centre is then pushed to x 1024 and has no width left.
    page->leftViewXPos = 50;
    page->setLeftViewFullScreen(true);
    EXPECT_EQ(page->leftViewXPos, 0);
    EXPECT_EQ(page->leftViewWidth, 1024);
    EXPECT_EQ(page->GetSplitViewRect(0), CGRectMake(0, 64, 1024, 642));
    EXPECT_EQ(page->GetSplitViewRect(1), CGRectMake(1024, 64, 0, 642));
}

TEST_F(IPadPageTest, APageWithoutPartZeroStillMakesAHiddenPanel) {
    auto page = std::make_shared<Page>(4);
    showInTabs(page);
    // The table and its panel exist even when info 4 does not ask for them; only the hidden state
    // tells the difference, so a check for null does not say whether the page has a panel.
    ASSERT_NE(page->m_pLeftView(), nullptr);
    ASSERT_NE(page->m_pLeftBaseView(), nullptr);
    EXPECT_TRUE(page->m_pLeftBaseView()->isHidden());
    EXPECT_EQ(page->GetSplitViewRect(1).origin.x, 0);
    EXPECT_FALSE(page->HaveSplitPage(0));
    EXPECT_TRUE(page->HaveSplitPage(1));
    // An index that is no part at all is answered with false.
    EXPECT_FALSE(page->HaveSplitPage(7));
}

TEST_F(IPadPageTest, TheRightStripAndTheMarqueeComeFromTheirSubsystems) {
    RecordSystemVersion("7.0");
    auto marquee = std::make_shared<Marquee>();
    auto& hooks = GetShellHooks();
    // The lambda refers to the local marquee, so it may only be called while this test runs; the
    // fixture puts the former hooks back afterwards.
    hooks.makeScrollerNews = [&](CGRect rect) {
        marquee->setFrame(rect);
        return marquee;
    };
    hooks.makeRightChartView = [] { return New<UIView>(CGRectZero); };
    // 0xF asks for all four parts, so both factories are needed.
    auto page = std::make_shared<Page>(0xF);
    showInTabs(page);
    ASSERT_NE(page->m_pRightChart(), nullptr);
    // The marquee's 26 points come off the strip's height, 642 - 26 = 616. The width is still 0,
    // so the strip exists without taking space from the centre.
    EXPECT_EQ(page->m_pRightChart()->frame(), CGRectMake(1024, 64, 0, 642 - 26));
    EXPECT_EQ(page->m_pScrollerNews(), marquee.get());
    EXPECT_EQ(g_pScrollNews.get(), marquee.get());
    EXPECT_EQ(marquee->frame(), CGRectMake(0, 642 - 26, 1024, 26));
    // The marquee is already in the page and told to scroll, yet it stays hidden at this point.
    EXPECT_TRUE(marquee->isHidden());
    EXPECT_EQ(marquee->superview(), page->view());
    EXPECT_EQ(marquee->said, (std::vector<std::string>{"appear", "scroll 1 0"}));
    // The marquee is also held by the global g_pScrollNews and so can outlive the page. It
    // therefore has to leave the page's view and stop when the page goes.
    page->viewDidDisappear(false);
    EXPECT_EQ(marquee->superview(), nullptr);
    EXPECT_EQ(marquee->said.back(), "scroll 0 1");
}

TEST_F(IPadPageTest, TheLeftMenuComesFromTheProfileAndATapReachesThePage) {
    // The variable is read twice because a null pointer must not be turned into a string. Unset
    // and empty both stop the test here, before the profile is needed.
    const std::string bundle = std::getenv("QMB_BUNDLE") ? std::getenv("QMB_BUNDLE") : "";
    ASSERT_FALSE(bundle.empty());
    GetLeftMenuProfile(true);
    auto page = std::make_shared<Page>(5, 256);
    // Set before the page is shown, so the first layout already uses this width.
    page->setLeftViewWidth(220);
    showInTabs(page);
    ASSERT_NE(page->m_pLeftMenu(), nullptr);
    ASSERT_GT(page->m_pLeftMenu()->GetCount(), 0);
    EXPECT_EQ(page->m_pLeftMenu()->GetDataAt(0)->m_strName, "买入");
    // Selecting row 1 returns its item at once, but the page hears of the choice only later
    // through the loop, hence the 0.21 s before the list is checked.
    auto item = page->LoadTableViewCellData(1);
    ASSERT_TRUE(item);
    EXPECT_EQ(item->m_strName, "卖出");
    loop->advance(0.21);
    // The menu ID the page hears is the low 32 bits of its own address, so the expected text has
    // to be worked out at run time.
    const std::string hash = std::to_string(static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(page.get())));
    EXPECT_EQ(page->heard, std::vector<std::string>{hash + " 卖出"});
    // The profile is global and TearDown does not clear it, so this test drops it itself.
    g_pLeftMenuProfile.reset();
}

TEST_F(IPadPageTest, ARowNamedBeforeTheMenuIsFilledIsSelectedFirst) {
    auto page = std::make_shared<Page>(5);
    const std::string name = "资讯";
    // The menu is still empty, so there is no index to return, but the name is remembered for the
    // first selection.
    EXPECT_EQ(page->GetMenuIDIndexByName(&name), -1);
    EXPECT_EQ(page->m_nsFirstLoadMenu(), name);
    showInTabs(page);
    page->m_pLeftMenu()->AppendMenu(0, 1, "行情");
    page->m_pLeftMenu()->AppendMenu(0, 2, "资讯");
    // The table has to learn of the two new rows before one of them can be selected.
    page->m_pLeftView()->reloadData();
    // -1 names no row, so the remembered name decides and finds the second entry. It is used up by
    // this, which leaves later selections to the row number.
    auto item = page->LoadTableViewCellData(-1);
    ASSERT_TRUE(item);
    EXPECT_EQ(item->m_nID, 2u);
    EXPECT_FALSE(page->m_nsFirstLoadMenu().has_value());
    EXPECT_EQ(page->GetMenuIDIndexByName(&name), 1);
    const std::string missing = "无";
    EXPECT_EQ(page->GetMenuIDIndexByName(&missing), -1);
    EXPECT_EQ(page->GetMenuIDIndexByName(nullptr), -1);

    page->GetMenuIDIndexByName(&missing);
    // The menu has two rows, so row 9 does not exist either, and the choice falls back to the
    // first entry with ID 1.
    EXPECT_EQ(page->LoadTableViewCellData(9)->m_nID, 1u) << "no such name: row 0";
}

TEST_F(IPadPageTest, TheTitleFollowsTheMenuItemFromTheSavedTitle) {
    auto page = std::make_shared<Page>(5);
    page->setTitle("T");
    showInTabs(page);
    const std::string a = "A", b = "B";
    page->ResetTitleByName(&a);
    EXPECT_EQ(page->title(), "T--A");
    // The name is added to the title saved from before, not to the one now shown; otherwise this
    // would read T--A--B.
    page->ResetTitleByName(&b);
    EXPECT_EQ(page->title(), "T--B");
    // The entry that leads back is not a place of its own, so it leaves the title as it is.
    QMBTMenuViewData top(0, QMBTMenuViewData::kReturnAll, "返回");
    page->ResetTitleByMenu(&top);
    EXPECT_EQ(page->title(), "T--B");
    QMBTMenuViewData item(0, 7, "C");
    page->ResetTitleByMenu(&item);
    EXPECT_EQ(page->title(), "T--C");

    // Without a saved title there is nothing to add the name to, and the title stays empty instead
    // of becoming --A.
    auto untitled = std::make_shared<Page>(5);
    untitled->ResetTitleByName(&a);
    EXPECT_EQ(untitled->title(), "");
}

TEST_F(IPadPageTest, TradePopoversOfThreePagesTakeTheirFixedSize) {
    struct Case {
        std::int32_t tradePage;
        double width, height;
    };
    // The content asks for 400x300. Pages 3816 and 3814 replace that with 320x453, while 3815
    // comes out at the size asked for.
    for (const Case c : {Case{3816, 320, 453}, Case{3814, 320, 453}, Case{3815, 400, 300}}) {
        auto workspace = std::make_shared<WorkspacePage>();
        workspace->m_nPageInfo = 5;
        showInTabs(workspace);
        // The current page and its trade page number are globals, set by hand here because no
        // trade page is really opened.
        g_pCurrentShowVC = workspace.get();
        g_nPageType = c.tradePage;
        auto content = std::make_shared<UIViewController>();
        content->setContentSizeForViewInPopover(CGSizeMake(400, 300));
        workspace->PopViewController(content, CGRectMake(100, 100, 50, 30), 0);
        ASSERT_NE(workspace->popoverVC(), nullptr);
        EXPECT_TRUE(workspace->popoverVC()->isPopoverVisible());
        EXPECT_EQ(workspace->popoverVC()->popoverContentSize().width, c.width) << c.tradePage;
        EXPECT_EQ(workspace->popoverVC()->popoverContentSize().height, c.height) << c.tradePage;
        EXPECT_EQ(workspace->PopoverContent(), content.get());
        // Pushing no controller still closes the open popover, and the page drops it.
        workspace->PushViewController(nullptr, 0);
        EXPECT_EQ(workspace->popoverVC(), nullptr);
        window->setRootViewController(nullptr);
    }
}

TEST_F(IPadPageTest, OnePopoverAtATimeAndADismissedOneIsDropped) {
    auto page = std::make_shared<Page>(5);
    showInTabs(page);
    auto first = std::make_shared<UIViewController>();
    auto second = std::make_shared<UIViewController>();
    page->PopViewController(first, CGRectMake(10, 10, 10, 10), 0);
    // Holding the popover keeps it alive after the page has let go of it. It can then still be
    // asked whether it is visible, and its address cannot be reused by the second one.
    auto firstPopover = page->popoverVC()->shared_from_this();
    page->PopViewController(second, CGRectMake(10, 10, 10, 10), 0);
    EXPECT_NE(page->popoverVC(), firstPopover.get());
    EXPECT_FALSE(firstPopover->isPopoverVisible()) << "the first one went";
    EXPECT_EQ(page->PopoverContent(), second.get());
    page->PopViewController(nullptr, CGRectZero, 0);
    EXPECT_EQ(page->PopoverContent(), second.get()) << "no controller: nothing";
    auto secondPopover = page->popoverVC()->shared_from_this();
    secondPopover->dismissPopoverAnimated(false);
    // UIKit does not tell the delegate when code dismisses a popover, only when the user does, so
    // the test makes that call itself.
    page->popoverControllerDidDismissPopover(secondPopover.get());
    EXPECT_EQ(page->popoverVC(), nullptr);
}

TEST_F(IPadPageTest, OnlyLandscapeAndRotationLaysTheViewOutAgain) {
    auto page = std::make_shared<Page>(5);
    EXPECT_FALSE(page->shouldAutorotateToInterfaceOrientation(UIInterfaceOrientationPortrait));
    EXPECT_FALSE(page->shouldAutorotateToInterfaceOrientation(UIInterfaceOrientationPortraitUpsideDown));
    EXPECT_TRUE(page->shouldAutorotateToInterfaceOrientation(UIInterfaceOrientationLandscapeLeft));
    EXPECT_TRUE(page->shouldAutorotateToInterfaceOrientation(UIInterfaceOrientationLandscapeRight));
    // The mask has one bit per orientation: landscape is 3 and 4, so 8 + 16 = 24.
    EXPECT_EQ(page->supportedInterfaceOrientations(), 24u);
    showInTabs(page);
    // A wrong size on purpose, so that the values below can only come from the layout done during
    // the rotation: 1024 by 642 + 20 + 44 = 706.
    page->view()->setFrame(CGRectMake(0, 0, 500, 500));
    page->willAnimateRotationToInterfaceOrientation(UIInterfaceOrientationLandscapeLeft, 0.3);
    EXPECT_EQ(page->view()->frame().size.width, 1024);
    EXPECT_EQ(page->view()->frame().size.height, 706);
    EXPECT_EQ(page->m_cLoading, 0);
    EXPECT_EQ(page->m_pCenterView()->frame().size.width, 1024 - 105);
}

TEST_F(IPadPageTest, AViewOfAnotherWidthKeepsItsFrame) {
    auto page = std::make_shared<Page>(5);
    // 540 is neither of the screen's widths, 768 or 1024, as when a page is shown inside something
    // smaller. Appearing must then not stretch the view to the full screen.
    page->view()->setFrame(CGRectMake(0, 0, 540, 566));
    page->viewDidAppear(false);
    EXPECT_EQ(page->view()->frame(), CGRectMake(0, 0, 540, 566));
}
