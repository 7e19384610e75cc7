// View controllers and their containers: appearance callbacks in the
// platform's order through the window's root, navigation, tabs (with the
// More list), form sheets and popovers; rotation callbacks.
#include "UITestSupport.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UIPopoverController.h"
#include "platform/ui/UITabBarController.h"
#include "platform/ui/UITableView.h"
#include "platform/ui/UIViewController.h"

#include <QImage>

#include <cstdlib>

using platform::New;
using platform::UIApplication;
using platform::UIBarButtonItem;
using platform::UIBarButtonItemStyleBordered;
using platform::UIButton;
using platform::UIColor;
using platform::UIDevice;
using platform::UIDeviceOrientationLandscapeLeft;
using platform::UIDeviceOrientationPortrait;
using platform::UIInterfaceOrientation;
using platform::UIInterfaceOrientationLandscapeLeft;
using platform::UIInterfaceOrientationLandscapeRight;
using platform::UIInterfaceOrientationMaskAll;
using platform::UIInterfaceOrientationMaskLandscape;
using platform::UIInterfaceOrientationPortrait;
using platform::UIInterfaceOrientationPortraitUpsideDown;
using platform::UIModalPresentationFormSheet;
using platform::UINavigationBar;
using platform::UINavigationController;
using platform::UIPopoverArrowDirectionAny;
using platform::UIPopoverArrowDirectionDown;
using platform::UIPopoverController;
using platform::UIPopoverControllerDelegate;
using platform::UIScreen;
using platform::UITabBar;
using platform::UITabBarController;
using platform::UITabBarControllerDelegate;
using platform::UIView;
using platform::UIViewController;
using platform::UIWindow;
using platform::grabScreen;
using platform::retain;
using uitest::Log;
using uitest::UIKitTest;

using Lines = std::vector<std::string>;

namespace {

// Records what view controllers are told and compares it with exact lists, so that a missing,
// extra or misplaced call fails. Page writes a line with its own name to a shared Log at each
// loading, appearance and rotation call, and the ControllerTest fixture makes pages that write to
// its log. Tests drive windows, containers and taps, then read the log with take(), which also
// empties it; a bare take() drops lines that do not matter. Animated changes log their will-calls
// at once, and their did-calls after finishAnimations.
class Page : public UIViewController {
public:
    Page(std::string name, Log* log) : m_name(std::move(name)), m_log(log) { setTitle(m_name); }
    void viewDidLoad() override { m_log->add(m_name + " load"); }
    void viewWillAppear(bool) override { m_log->add(m_name + " will appear"); }
    void viewDidAppear(bool) override { m_log->add(m_name + " did appear"); }
    void viewWillDisappear(bool) override { m_log->add(m_name + " will disappear"); }
    void viewDidDisappear(bool) override { m_log->add(m_name + " did disappear"); }
    void willRotateToInterfaceOrientation(UIInterfaceOrientation o, double) override {
        m_log->add(m_name + " will rotate to " + std::to_string(o));
    }
    void willAnimateRotationToInterfaceOrientation(UIInterfaceOrientation o, double) override {
        // Logs the window's width as it is during the call, which shows whether the window has
        // already taken its new size when the page is asked to animate.
        m_log->add(m_name + " will animate to " + std::to_string(o) + " at " +
                   std::to_string(static_cast<int>(view()->window()->bounds().size.width)));
    }
    void didRotateFromInterfaceOrientation(UIInterfaceOrientation o) override {
        m_log->add(m_name + " did rotate from " + std::to_string(o));
    }
    unsigned supportedInterfaceOrientations() override { return m_orientations; }
    // Public, so that a test can narrow the mask of a single page. The rotation test sets it to
    // landscape only.
    unsigned m_orientations = UIInterfaceOrientationMaskAll;

private:
    std::string m_name;
    // Borrowed, not owned: the log has to be there for as long as the page can still be called.
    Log* m_log;
};

class ControllerTest : public UIKitTest {
protected:
    std::shared_ptr<Page> page(const std::string& name) { return std::make_shared<Page>(name, &log); }
    Log log;
};

}  // namespace

TEST_F(ControllerTest, TheWindowsRootAppearsWhenShownAndSwapsInThePlatformsOrder) {
    // A window of its own, because this test needs one that has not been shown yet.
    auto other = New<UIWindow>(CGRectMake(0, 0, 1024, 768));
    auto a = page("A");
    other->setRootViewController(a);
    EXPECT_EQ(log.take(), Lines{"A load"}) << "nothing appears before the window is shown";
    other->makeKeyAndVisible();
    EXPECT_EQ(log.take(), (Lines{"A will appear", "A did appear"}));
    other->setRootViewController(page("B"));
    // The new page loads before anyone is told anything. Then both will-calls come, the old page
    // first, and after them both did-calls in the same order.
    EXPECT_EQ(log.take(), (Lines{"B load", "A will disappear", "B will appear", "A did disappear", "B did appear"}));
    // Makes the fixture's window the key window again before the local one goes away.
    window->makeKeyWindow();
}

TEST_F(ControllerTest, PushAndPopReportAppearanceAndAnswerThePoppedControllers) {
    auto a = page("A"), b = page("B"), c = page("C"), d = page("D");
    auto nav = std::make_shared<UINavigationController>(a);
    window->setRootViewController(nav);
    EXPECT_EQ(log.take(), (Lines{"A load", "A will appear", "A did appear"}));

    nav->pushViewController(b, false);
    EXPECT_EQ(log.take(), (Lines{"B load", "A will disappear", "B will appear", "A did disappear", "B did appear"}));
    EXPECT_EQ(b->navigationController(), nav.get());
    // The back button carries the title of the page underneath, not of the page on top.
    EXPECT_EQ(nav->navigationBar()->backButton()->currentTitle(), "A");

    nav->pushViewController(c, true);
    EXPECT_EQ(log.take(), (Lines{"C load", "B will disappear", "C will appear"})) << "the did-calls wait for the slide";
    finishAnimations();
    EXPECT_EQ(log.take(), (Lines{"B did disappear", "C did appear"}));
    nav->pushViewController(d, false);
    log.take();

    auto popped = nav->popViewControllerAnimated(false);
    EXPECT_EQ(popped, d);
    EXPECT_EQ(log.take(), (Lines{"D will disappear", "C will appear", "D did disappear", "C did appear"}));
    EXPECT_EQ(d->navigationController(), nullptr);

    nav->pushViewController(d, false);
    log.take();
    // The stack is A, B, C, D. Popping to B answers the removed pages from the bottom up, so C
    // comes before D. C was covered all along and therefore logs nothing.
    auto toB = nav->popToViewController(b.get(), false);
    EXPECT_EQ(toB, (std::vector<std::shared_ptr<UIViewController>>{c, d}));
    EXPECT_EQ(log.take(), (Lines{"D will disappear", "B will appear", "D did disappear", "B did appear"}))
        << "only the top page and the new top page hear of it";

    EXPECT_TRUE(nav->popToViewController(b.get(), false).empty()) << "already on top";
    // Only A and B are left, so going to the root removes B alone.
    auto toRoot = nav->popToRootViewControllerAnimated(false);
    EXPECT_EQ(toRoot, (std::vector<std::shared_ptr<UIViewController>>{b}));
    EXPECT_EQ(nav->viewControllers(), (std::vector<std::shared_ptr<UIViewController>>{a}));
    // With a single page on the stack, a pop answers null and changes nothing.
    EXPECT_EQ(nav->popViewControllerAnimated(false), nullptr) << "the root stays";
    log.take();

    // The back button pops.
    nav->pushViewController(b, false);
    log.take();
    UIButton* back = nav->navigationBar()->backButton();
    // Converting to a null view gives window coordinates, which tap expects.
    tap(back->convertPointToView(CGPointMake(20, 10), nullptr));
    // The back button's pop is animated, so the did-calls checked below need the slide to end
    // first.
    finishAnimations();
    EXPECT_EQ(nav->topViewController(), a.get());
    EXPECT_EQ(log.take(), (Lines{"B will disappear", "A will appear", "B did disappear", "A did appear"}));
}

// The status bar's 20 points stay in the layout, but the desktop screen draws
// no tablet status bar there (no clock, no device name): the page shows.
TEST_F(ControllerTest, TheStatusBarsPlaceShowsThePageNotAnImitation) {
    struct Case {
        const char* name;
        int r, g, b;
    };
    // Two colours, because a light strip could hide on the white page and would show on the red
    // one.
    const Case cases[] = {{"a red page", 204, 26, 26}, {"a white page", 255, 255, 255}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto a = page("A");
        auto nav = std::make_shared<UINavigationController>(a);
        // Without the bar nothing of the navigation controller covers the top strip, so the page
        // itself has to fill it.
        nav->setNavigationBarHidden(true);
        window->setRootViewController(nav);
        const UIColor colour = UIColor::colorWithRed(c.r / 255.0, c.g / 255.0, c.b / 255.0, 1);
        // Both views get the colour, so it does not matter which of them reaches under the status
        // bar.
        nav->view()->setBackgroundColor(colour);
        a->view()->setBackgroundColor(colour);
        EXPECT_EQ(UIApplication::sharedApplication().statusBarFrame(), CGRectMake(0, 0, 1024, 20));
        const QImage screen = grabScreen();
        int other = 0;
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < screen.width(); ++x) {
                const QRgb p = screen.pixel(x, y);
                // Each comparison adds 0 or 1, so the sum counts pixels. A difference of 1 per
                // channel is let through for rounding, as the colours pass through fractions such
                // as 204 / 255.
                other += std::abs(qRed(p) - c.r) > 1 || std::abs(qGreen(p) - c.g) > 1 || std::abs(qBlue(p) - c.b) > 1;
            }
        EXPECT_EQ(other, 0) << "pixels of the top strip not in the page's colour";
        window->setRootViewController(nullptr);
    }
}

TEST_F(ControllerTest, TheNavigationBarFollowsTheTopItemAndSitsUnderTheStatusBar) {
    auto a = page("A");
    auto nav = std::make_shared<UINavigationController>(a);
    window->setRootViewController(nav);
    UINavigationBar* bar = nav->navigationBar();
    EXPECT_EQ(bar->frame(), CGRectMake(0, 20, 1024, 44)) << "from version 7 the bar lies below the status bar";
    EXPECT_EQ(bar->titleLabel()->text(), "A");
    EXPECT_EQ(a->view()->frame(), CGRectMake(0, 0, 1024, 768)) << "and the page lies under the bar";
    auto right = std::make_shared<UIBarButtonItem>("编辑", UIBarButtonItemStyleBordered);
    int pressed = 0;
    right->setAction([&](UIBarButtonItem*) { ++pressed; });
    a->navigationItem()->setRightBarButtonItem(right);
    // The title changes after the page is already shown, and the bar has to pick it up without
    // another push or pop.
    a->setTitle("行情");
    EXPECT_EQ(bar->titleLabel()->text(), "行情");
    auto rightView = right->barView(true);
    // Fatal, because the position and the tap below mean something only when the item's view sits
    // in this bar.
    ASSERT_EQ(rightView->superview(), bar);
    EXPECT_GT(rightView->frame().origin.x, 900);
    tap(rightView->convertPointToView(CGPointMake(5, 5), nullptr));
    EXPECT_EQ(pressed, 1);
    nav->setNavigationBarHidden(true);
    EXPECT_TRUE(bar->isHidden());
}

TEST_F(ControllerTest, TabSwitchesReportAppearanceDownToTheShownPageOfANavigationTab) {
    auto a = page("A"), b = page("B");
    auto navB = std::make_shared<UINavigationController>(b);
    auto tabs = std::make_shared<UITabBarController>();
    // Setting the tabs loads none of the pages. Only A is loaded once the window shows the first
    // tab, and B waits until its tab is selected.
    tabs->setViewControllers({a, navB});
    window->setRootViewController(tabs);
    EXPECT_EQ(log.take(), (Lines{"A load", "A will appear", "A did appear"}));
    // The selected tab is a navigation controller, which passes the appearance calls on to its top
    // page. That is why B is logged here.
    tabs->setSelectedIndex(1);
    EXPECT_EQ(log.take(), (Lines{"B load", "A will disappear", "B will appear", "A did disappear", "B did appear"}));
    EXPECT_EQ(tabs->selectedViewController(), navB.get());
    EXPECT_EQ(b->tabBarController(), tabs.get());
    tabs->setSelectedIndex(1);
    EXPECT_TRUE(log.lines.empty()) << "selecting the selected tab changes nothing";
    // Pushing inside a tab that is not shown calls nothing until it shows.
    tabs->setSelectedIndex(0);
    log.take();
    navB->pushViewController(page("C"), false);
    EXPECT_EQ(log.take(), Lines{}) << "the page of a hidden tab is not loaded or told anything";
    tabs->setSelectedIndex(1);
    // C went on top of B while the tab was hidden, so C loads only now and B hears nothing.
    EXPECT_EQ(log.take(), (Lines{"C load", "A will disappear", "C will appear", "A did disappear", "C did appear"}));
}

namespace {

// Answers no for the one controller in refuse. Left null, it refuses nobody, since no real
// controller equals null. Both pointers are borrowed, and log must be set before the first call
// because it is used unchecked.
struct Gate : UITabBarControllerDelegate {
    UIViewController* refuse = nullptr;
    Log* log = nullptr;
    bool tabBarControllerShouldSelectViewController(UITabBarController*, UIViewController* c) override {
        // Logged before the answer, so a refused tap leaves a trace too.
        log->add(std::string("may select ") + c->title());
        return c != refuse;
    }
    void tabBarControllerDidSelectViewController(UITabBarController*, UIViewController* c) override {
        log->add(std::string("selected ") + c->title());
    }
};

}  // namespace

TEST_F(ControllerTest, ATapOnTheBarAsksTheDelegateAndARefusalKeepsTheSelection) {
    auto a = page("A"), b = page("B"), c = page("C");
    auto tabs = std::make_shared<UITabBarController>();
    tabs->setViewControllers({a, b, c});
    Gate gate;
    gate.log = &log;
    gate.refuse = b.get();
    tabs->setDelegate(&gate);
    window->setRootViewController(tabs);
    log.take();
    UITabBar* bar = tabs->tabBar();
    EXPECT_EQ(bar->frame().origin.y + bar->frame().size.height, 768);
    // Taps the middle of an item through the window, as a user would. Setting the index from code
    // would not test the question to the delegate.
    auto tapItem = [&](int i) {
        const CGRect r = bar->rectForItemAtIndex(i);
        tap(bar->convertPointToView(CGPointMake(CGRectGetMidX(r), CGRectGetMidY(r)), nullptr));
    };
    tapItem(1);
    // The question is the only line: B is not even loaded, and A is not told that it disappears.
    EXPECT_EQ(log.take(), Lines{"may select B"});
    EXPECT_EQ(tabs->selectedIndex(), 0);
    EXPECT_EQ(bar->selectedItem(), a->tabBarItem()) << "the bar shows the old tab again";
    tapItem(2);
    // The question comes before the new page is loaded, and the report of the selection after the
    // whole switch is done.
    EXPECT_EQ(log.take(), (Lines{"may select C", "C load", "A will disappear", "C will appear", "A did disappear",
                                 "C did appear", "selected C"}));
    EXPECT_EQ(a->view()->superview(), nullptr);
}

TEST_F(ControllerTest, TabsFromTheEighthOnShowThroughTheMoreNavigationController) {
    std::vector<std::shared_ptr<UIViewController>> tabs;
    for (int i = 0; i < 9; ++i) {
        auto root = page("T" + std::to_string(i));
        // Only the last tab is a navigation controller; the others are plain pages. Both branches
        // are cast to the same pointer type because the conditional expression needs one common
        // type.
        tabs.push_back(i == 8 ? std::static_pointer_cast<UIViewController>(std::make_shared<UINavigationController>(root))
                              : std::static_pointer_cast<UIViewController>(root));
    }
    tabs[8]->setTitle("T8");
    auto controller = std::make_shared<UITabBarController>();
    controller->setViewControllers(tabs);
    window->setRootViewController(controller);
    log.take();
    EXPECT_EQ(controller->tabBar()->items().size(), 8u) << "seven tabs and More";
    // Index 6 is the last tab with a place of its own on the bar, and index 7 is the first behind
    // More.
    EXPECT_FALSE(controller->isBehindMore(tabs[6].get()));
    EXPECT_TRUE(controller->isBehindMore(tabs[7].get()));

    // The index counts through the full list of nine tabs, not through the eight items on the bar.
    controller->setSelectedIndex(8);
    UINavigationController* more = controller->moreNavigationController();
    auto* nav8 = static_cast<UINavigationController*>(tabs[8].get());
    EXPECT_EQ(controller->selectedViewController(), tabs[8].get());
    EXPECT_EQ(more->viewControllers().size(), 2u) << "the More list, then the tab's page";
    EXPECT_EQ(more->topViewController()->title(), "T8");
    EXPECT_TRUE(nav8->viewControllers().empty()) << "the tab lent its page to the More controller";
    EXPECT_EQ(controller->rootPageOfTab(nav8), more->topViewController()) << "its root page, wherever it is";
    EXPECT_EQ(log.take(), (Lines{"T0 will disappear", "T8 load", "T8 will appear", "T0 did disappear", "T8 did appear"}));

    // Pushing in the More controller, then leaving: the tab gets its stack back.
    more->pushViewController(page("Detail"), false);
    // Leaving the tab returns its whole stack, T8 and the Detail page pushed meanwhile, so nav8
    // has two pages again and the More controller keeps only its list.
    controller->setSelectedIndex(1);
    EXPECT_EQ(nav8->viewControllers().size(), 2u);
    EXPECT_EQ(nav8->topViewController()->title(), "Detail");
    EXPECT_EQ(controller->rootPageOfTab(nav8)->title(), "T8");
    EXPECT_EQ(controller->rootPageOfTab(tabs[1].get()), nullptr) << "not a navigation controller";
    EXPECT_EQ(more->viewControllers().size(), 1u);

    // The More list's rows select the tabs behind it.
    controller->setSelectedViewController(more);
    controller->setSelectedIndex(7);
    // This tab is a plain page with no stack to lend, so the controller itself goes on top of the
    // More list.
    EXPECT_EQ(more->topViewController(), tabs[7].get());
}

TEST_F(ControllerTest, TabsPutInANewOrderKeepTheSelectedTabAlsoWhenItWasShownThroughMore) {
    std::vector<std::shared_ptr<UIViewController>> tabs;
    // Here all nine tabs are navigation controllers, so that a tab moved to the front has a stack
    // of its own to take its page back into.
    for (int i = 0; i < 9; ++i) tabs.push_back(std::make_shared<UINavigationController>(page("T" + std::to_string(i))));
    auto controller = std::make_shared<UITabBarController>();
    controller->setViewControllers(tabs);
    window->setRootViewController(controller);
    controller->setSelectedIndex(8);
    auto* nav8 = static_cast<UINavigationController*>(tabs[8].get());
    UINavigationController* more = controller->moreNavigationController();
    ASSERT_EQ(more->topViewController()->title(), "T8");

    // The eighth tab swaps places with the second: it is in front now.
    std::swap(tabs[1], tabs[8]);
    controller->setViewControllers(tabs);
    // The selection follows the controller, not the position: nav8 stays selected while its index
    // goes from 8 to 1.
    EXPECT_EQ(controller->selectedViewController(), nav8);
    EXPECT_EQ(controller->selectedIndex(), 1);
    EXPECT_FALSE(controller->isBehindMore(nav8));
    ASSERT_EQ(nav8->viewControllers().size(), 1u) << "the lent page came home";
    // Being back on the stack is not enough. The page's view must also hang under the tab
    // controller's view again, or the tab would come up without its page.
    EXPECT_TRUE(nav8->topViewController()->view()->isDescendantOfView(controller->view()));
    EXPECT_EQ(more->viewControllers().size(), 1u);

    // And back behind the More list: shown there again.
    std::swap(tabs[1], tabs[8]);
    controller->setViewControllers(tabs);
    // The way back works the same: nav8 is still the selected tab, and its page is lent to the
    // More controller once more.
    EXPECT_EQ(controller->selectedViewController(), nav8);
    EXPECT_EQ(more->topViewController()->title(), "T8");
}

TEST_F(ControllerTest, AFormSheetAppearsOverTheDimmedWindowAndItsContainerCanBeMoved) {
    auto a = page("A");
    window->setRootViewController(a);
    log.take();
    auto sheetRoot = page("Sheet");
    auto sheet = std::make_shared<UINavigationController>(sheetRoot);
    sheet->setModalPresentationStyle(UIModalPresentationFormSheet);
    bool done = false;
    // Without animation the completion runs before the call returns, so the flag can be checked on
    // the next line.
    a->presentViewController(sheet, false, [&] { done = true; });
    EXPECT_TRUE(done);
    EXPECT_EQ(log.take(), (Lines{"Sheet load", "Sheet will appear", "Sheet did appear"}))
        << "the presenter stays visible and hears nothing";
    EXPECT_EQ(a->presentedViewController(), sheet.get());
    EXPECT_EQ(sheet->presentingViewController(), a.get());
    // Holds a reference of its own, so that the container can still be asked for its superview
    // after the dismissal has taken it out.
    auto container = retain(sheet->view()->superview());
    ASSERT_NE(container, nullptr);
    // A sheet of 540 by 620 centred on the screen: (1024 - 540) / 2 = 242 and (768 - 620) / 2 =
    // 74.
    EXPECT_EQ(container->frame(), CGRectMake(242, 74, 540, 620));
    EXPECT_EQ(sheet->navigationBar()->frame().origin.y, 0) << "a sheet's bar is not under the status bar";
    container->setFrame(CGRectMake(100, 230, 370, 560));
    EXPECT_EQ(sheet->view()->frame(), CGRectMake(0, 0, 370, 560)) << "the sheet follows its container";
    // Touches outside the sheet do not reach the page under it.
    EXPECT_NE(window->hitTest(CGPointMake(10, 400), nullptr), a->view());

    // Called on the page inside the sheet, not on the presenter. The request has to find its way
    // up to the presented navigation controller and close that.
    sheetRoot->dismissViewControllerAnimated(true);
    EXPECT_EQ(log.take(), (Lines{"Sheet will disappear"}));
    finishAnimations();
    EXPECT_EQ(log.take(), (Lines{"Sheet did disappear"}));
    EXPECT_EQ(a->presentedViewController(), nullptr);
    EXPECT_EQ(container->superview(), nullptr);
    // The same point as before the dismissal. It reaches the page again, so the dimming is gone as
    // well.
    EXPECT_EQ(window->hitTest(CGPointMake(10, 400), nullptr), a->view());
}

TEST_F(ControllerTest, AFullScreenPresentationHidesThePresenter) {
    auto a = page("A");
    window->setRootViewController(a);
    log.take();
    auto cover = page("Cover");
    a->presentViewController(cover, true);
    // Unlike a form sheet, a full screen page covers its presenter, so A gets its disappearance
    // calls here.
    EXPECT_EQ(log.take(), (Lines{"Cover load", "A will disappear", "Cover will appear"}));
    finishAnimations();
    EXPECT_EQ(log.take(), (Lines{"A did disappear", "Cover did appear"}));
    // Called on the presenter this time, which closes what it presented. A then appears again
    // without being loaded a second time.
    a->dismissViewControllerAnimated(false);
    EXPECT_EQ(log.take(), (Lines{"Cover will disappear", "A will appear", "Cover did disappear", "A did appear"}));
}

namespace {

struct PopoverWatcher : UIPopoverControllerDelegate {
    Log* log = nullptr;
    // Read afresh at each question, so a test can change the answer between two taps.
    bool allow = true;
    bool popoverControllerShouldDismissPopover(UIPopoverController*) override {
        log->add("should dismiss");
        return allow;
    }
    void popoverControllerDidDismissPopover(UIPopoverController*) override { log->add("did dismiss"); }
};

}  // namespace

TEST_F(ControllerTest, APopoverClosesOnATouchOutsideWhenItsDelegateAgrees) {
    auto a = page("A");
    window->setRootViewController(a);
    log.take();
    auto content = page("Pop");
    // Set before presenting, because the popover takes the size of its content from it. The frame
    // check further down expects exactly 320 by 200.
    content->setContentSizeForViewInPopover(CGSizeMake(320, 200));
    auto popover = std::make_shared<UIPopoverController>(content);
    PopoverWatcher watcher;
    watcher.log = &log;
    popover->setDelegate(&watcher);
    popover->presentPopoverFromRect(CGRectMake(500, 600, 40, 40), a->view(), UIPopoverArrowDirectionDown, false);
    EXPECT_EQ(log.take(), (Lines{"Pop load", "Pop will appear", "Pop did appear"}));
    EXPECT_TRUE(popover->isPopoverVisible());
    EXPECT_EQ(popover->popoverArrowDirection(), UIPopoverArrowDirectionDown);
    const CGRect frame = popover->popoverFrame();
    // The arrow points down at a rectangle whose top edge is at 600, so the panel's lower edge may
    // reach 600 at most.
    EXPECT_LE(CGRectGetMaxY(frame), 600) << "the panel lies above the rectangle";
    EXPECT_EQ(content->view()->frame().size, CGSizeMake(320, 200));

    // A touch inside the content belongs to it.
    EXPECT_EQ(window->hitTest(content->view()->convertPointToView(CGPointMake(10, 10), nullptr), nullptr), content->view());

    watcher.allow = false;
    // A point near the left edge, away from both the panel and the rectangle it points at.
    tap(CGPointMake(10, 300));
    EXPECT_EQ(log.take(), Lines{"should dismiss"});
    EXPECT_TRUE(popover->isPopoverVisible());
    watcher.allow = true;
    tap(CGPointMake(10, 300));
    // The tap closes the popover with an animation. The delegate hears of it when the closing
    // starts, before the page's own did-call, which waits for finishAnimations.
    EXPECT_EQ(log.take(), (Lines{"should dismiss", "Pop will disappear", "did dismiss"}));
    finishAnimations();
    EXPECT_EQ(log.take(), Lines{"Pop did disappear"});
    EXPECT_FALSE(popover->isPopoverVisible());

    // Closed by code, the delegate hears nothing.
    popover->presentPopoverFromRect(CGRectMake(10, 100, 40, 40), a->view(), UIPopoverArrowDirectionAny, false);
    log.take();
    // Neither question nor report is logged here: the delegate is there for closing by touch.
    popover->dismissPopoverAnimated(false);
    EXPECT_EQ(log.take(), (Lines{"Pop will disappear", "Pop did disappear"}));
}

TEST_F(ControllerTest, AGoneDelegateIsNeverCalled) {
    auto a = page("A");
    window->setRootViewController(a);
    auto popover = std::make_shared<UIPopoverController>(page("Pop"));
    {
        // The watcher lives only in this inner block and is gone before the popover is presented.
        // The popover must notice that by itself, as nobody resets its delegate.
        PopoverWatcher watcher;
        watcher.log = &log;
        popover->setDelegate(&watcher);
    }
    popover->presentPopoverFromRect(CGRectMake(500, 300, 40, 40), a->view(), UIPopoverArrowDirectionAny, false);
    log.take();
    tap(CGPointMake(10, 10 + 30));
    // Neither of the delegate's lines appears, and with nobody to ask, the touch closes the
    // popover. The did-call is still to come, as the animation has not been finished.
    EXPECT_EQ(log.take(), (Lines{"Pop will disappear"}));
    EXPECT_FALSE(popover->isPopoverVisible());
}

TEST_F(ControllerTest, RotationIsOfferedToTheRootAndReportedToTheShownPages) {
    auto a = page("A"), b = page("B");
    auto nav = std::make_shared<UINavigationController>(a);
    // Pushed before the window gets its root, so B is the shown page from the start and A stays
    // covered.
    nav->pushViewController(b, false);
    window->setRootViewController(nav);
    log.take();
    EXPECT_TRUE(window->rotateToInterfaceOrientation(UIInterfaceOrientationPortrait));
    // Orientations are logged as numbers: 1 is portrait, 3 the landscape the window started in.
    // The width of 768 in the middle line shows that the window has its new size between the
    // will-call and the did-call.
    EXPECT_EQ(log.take(), (Lines{"B will rotate to 1", "B will animate to 1 at 768", "B did rotate from 3"}))
        << "only the shown page of the stack hears it";
    EXPECT_EQ(UIScreen::mainScreen().bounds(), CGRectMake(0, 0, 768, 1024));
    EXPECT_EQ(nav->view()->frame().size, CGSizeMake(768, 1024));
    EXPECT_EQ(b->interfaceOrientation(), UIInterfaceOrientationPortrait);

    // A root that allows only landscape refuses portrait.
    EXPECT_TRUE(window->rotateToInterfaceOrientation(UIInterfaceOrientationLandscapeLeft));
    log.take();
    auto landscapeOnly = page("L");
    landscapeOnly->m_orientations = UIInterfaceOrientationMaskLandscape;
    window->setRootViewController(landscapeOnly);
    log.take();
    // A refusal answers false and calls nothing on the page, not even the will-call.
    EXPECT_FALSE(window->rotateToInterfaceOrientation(UIInterfaceOrientationPortraitUpsideDown));
    EXPECT_TRUE(log.lines.empty());
    UIDevice::currentDevice().setOrientation(UIDeviceOrientationPortrait);
    EXPECT_EQ(window->interfaceOrientation(), UIInterfaceOrientationLandscapeLeft) << "the device turned, the page did not";
    UIDevice::currentDevice().setOrientation(UIDeviceOrientationLandscapeLeft);
    // Device and interface landscape are mirrored: with the device turned to the left, the
    // interface turns to the right to stay upright. The mask allows that, so this time the window
    // follows.
    EXPECT_EQ(window->interfaceOrientation(), UIInterfaceOrientationLandscapeRight);
    EXPECT_EQ(UIScreen::mainScreen().bounds().size, CGSizeMake(1024, 768));
}

TEST_F(ControllerTest, AControllerThatGoesWhilePresentingTakesItsSheetAlong) {
    auto presenter = std::make_shared<UINavigationController>(page("A"));
    window->setRootViewController(presenter);
    auto sheet = std::make_shared<UINavigationController>(page("Sheet"));
    sheet->setModalPresentationStyle(UIModalPresentationFormSheet);
    presenter->presentViewController(sheet, false);
    UIView* container = sheet->view()->superview();
    ASSERT_NE(container, nullptr);
    // Counted while the sheet is up, so the number includes its container and its dimming view.
    const auto before = window->subviews().size();
    std::weak_ptr<UIViewController> weakSheet = sheet;
    // Drops the test's own reference. From here on the weak pointer tells whether anything else
    // keeps the sheet alive.
    sheet.reset();
    window->setRootViewController(page("B"));
    // The window let go of the presenter when it got its new root, so this is the last reference,
    // and the presenter's end has to clean up the sheet.
    presenter.reset();
    EXPECT_TRUE(weakSheet.expired());
    // The old root's view was replaced by the new one, which leaves the count as it was. The
    // difference of 2 is therefore the sheet's own views.
    EXPECT_EQ(window->subviews().size(), before - 2) << "the sheet's container and dimming went with it";
}

// A container that shows a child page's view in its own: the child appears
// and disappears with it, and one added or removed while the container is
// on screen appears or disappears then.
TEST_F(ControllerTest, AChildShownInsideItsContainersViewFollowsTheContainersAppearance) {
    auto host = page("H"), a = page("A"), b = page("B"), c = page("C");
    auto nav = std::make_shared<UINavigationController>(host);
    host->addChildViewController(a, host->view());
    // Both views are loaded, the host's first, because the child's view has to be put into it. The
    // host has no window yet, so no appearance call follows.
    EXPECT_EQ(log.take(), (Lines{"H load", "A load"})) << "nothing appears off screen";
    EXPECT_EQ(a->parentViewController(), host.get());
    EXPECT_EQ(a->view()->superview(), host->view());

    window->setRootViewController(nav);
    // The host comes before its child in each phase, and all will-calls come before the first
    // did-call.
    EXPECT_EQ(log.take(), (Lines{"H will appear", "A will appear", "H did appear", "A did appear"}));

    // Added on screen: below the view named, and it appears at once.
    host->addChildViewController(b, host->view(), a->view());
    EXPECT_EQ(log.take(), (Lines{"B load", "B will appear", "B did appear"}));
    ASSERT_EQ(host->view()->subviews().size(), 2u);
    // Subviews are listed from the lowest to the topmost, so the first one lies beneath the
    // others.
    EXPECT_EQ(host->view()->subviews().front().get(), b->view()) << "below A";
    EXPECT_TRUE(b->isVisible());

    host->removeChildViewController(a.get());
    // Removing a child on screen takes it through both calls at once, with no animation to wait
    // for.
    EXPECT_EQ(log.take(), (Lines{"A will disappear", "A did disappear"}));
    EXPECT_EQ(a->parentViewController(), nullptr);
    EXPECT_EQ(a->view()->superview(), nullptr);
    // Removing a controller that is not a child does nothing, so a repeated removal does no harm.
    host->removeChildViewController(a.get());
    EXPECT_TRUE(log.take().empty()) << "no longer a child";

    // The container is covered: the child goes with it, and comes back with it.
    nav->pushViewController(c, true);
    EXPECT_EQ(log.take(), (Lines{"C load", "H will disappear", "B will disappear", "C will appear"}));
    finishAnimations();
    EXPECT_EQ(log.take(), (Lines{"H did disappear", "B did disappear", "C did appear"}));
    nav->popViewControllerAnimated(true);
    log.take();
    finishAnimations();
    EXPECT_EQ(log.take(), (Lines{"C did disappear", "H did appear", "B did appear"}));

    // A child added while the container is still appearing ends with it.
    nav->pushViewController(c, false);
    log.take();
    // The animated pop leaves the host between its will-call and its did-call, which is the state
    // the next step needs.
    nav->popViewControllerAnimated(true);
    EXPECT_EQ(log.take(), (Lines{"C will disappear", "H will appear", "B will appear"}));
    host->addChildViewController(a, host->view());
    // Only the will-call comes. The did-call waits for the host's own and comes after those of the
    // host and its earlier child B.
    EXPECT_EQ(log.take(), Lines{"A will appear"});
    finishAnimations();
    EXPECT_EQ(log.take(), (Lines{"C did disappear", "H did appear", "B did appear", "A did appear"}));
    window->setRootViewController(nullptr);
}
