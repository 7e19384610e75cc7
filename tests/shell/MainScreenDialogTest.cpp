// The full-screen dialog base: the mask window and the dialog stack, the
// bounce and its one-time presentation hook, dismissal with and without the
// fade, and rotation only to a new orientation.
#include "platform/NotificationCenter.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIViewController.h"
#include "shell/VQUIMainScreenView.h"
#include "../ui/UITestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using platform::CGAffineTransform;
using platform::CGAffineTransformIdentity;
using platform::New;
using platform::UIApplication;
using platform::UIDeviceOrientationDidChangeNotification;
using platform::UIInterfaceOrientationPortrait;
using platform::UIScreen;
using platform::UIViewController;
using platform::UIWindow;
using platform::notificationCenter;

namespace {

// The base calls the four hooks around showing and dismissing, and the list keeps their order, so
// a hook that runs twice or too early shows up in a comparison.
class Dialog : public VQUIMainScreenView {
public:
    void loadContentView() override { setContentView(New<UIView>(CGRectMake(0, 0, 200, 100))); }
    void willPresentDialog() override { heard.push_back("willPresent"); }
    void didPresentDialog() override { heard.push_back("didPresent"); }
    void willDismissDialog() override { heard.push_back("willDismiss"); }
    void didDismissDialog() override { heard.push_back("didDismiss"); }
    std::vector<std::string> heard;
};

class NoContent : public VQUIMainScreenView {};

class MainScreenDialogTest : public uitest::UIKitTest {
protected:
    // The mask window and the dialog stack are shared by all dialogs and outlive a test, so both
    // dialogs leave without the fade before the window goes. This also runs for dialogs never
    // shown or already dismissed, where it has nothing to do.
    void TearDown() override {
        for (auto& d : {first, second})
            if (d) d->dismissAnimated(false);
        first.reset();
        second.reset();
        UIKitTest::TearDown();
    }
    std::shared_ptr<Dialog> first = New<Dialog>(CGRectZero);
    std::shared_ptr<Dialog> second = New<Dialog>(CGRectZero);
};

// The first show() makes the mask window and pushes the dialog; the second must add neither a
// stack entry nor another willPresent. The dialog was made with an empty frame and takes its 200
// by 100 from the content view. didPresent waits for the end of the bounce, so only willPresent is
// heard at first.
TEST_F(MainScreenDialogTest, ShowPutsTheDialogCentredOnTheMaskAndBouncesOnce) {
    EXPECT_EQ(VQUIMainScreenView::maskWindow(), nullptr);
    first->show();
    first->show();  // nothing the second time
    ASSERT_NE(VQUIMainScreenView::maskWindow(), nullptr);
    EXPECT_EQ(first->superview(), VQUIMainScreenView::maskWindow());
    EXPECT_EQ(VQUIMainScreenView::dialogStack().size(), 1u);
    EXPECT_EQ(first->bounds().size, CGSizeMake(200, 100));
    const CGRect screen = UIScreen::mainScreen().bounds();
    EXPECT_EQ(first->center(), CGPointMake(screen.size.width / 2, screen.size.height / 2));
    EXPECT_EQ(first->heard, std::vector<std::string>{"willPresent"});
    loop->advance(0.6);
    finishAnimations();
    loop->runPending();
    EXPECT_TRUE(first->presented());
    EXPECT_EQ(first->heard, (std::vector<std::string>{"willPresent", "didPresent"}));
    EXPECT_TRUE(first->visible());
}

TEST_F(MainScreenDialogTest, SecondDialogHidesTheFirstUntilItGoes) {
    first->show();
    finishAnimations();
    second->show();
    finishAnimations();
    EXPECT_FALSE(first->visible());
    EXPECT_TRUE(second->visible());
    // Without the fade everything happens inside the call: both dismiss hooks have run and the
    // first dialog is visible again before any animation is finished.
    second->dismissAnimated(false);
    second->dismissAnimated(false);  // nothing the second time
    EXPECT_EQ(second->heard, (std::vector<std::string>{"willPresent", "didPresent", "willDismiss", "didDismiss"}));
    EXPECT_TRUE(first->visible());
    finishAnimations();
    // Bounced again, but presented only once.
    EXPECT_EQ(first->heard, (std::vector<std::string>{"willPresent", "didPresent"}));
    ASSERT_NE(VQUIMainScreenView::maskWindow(), nullptr);
    // With the fade the dialog keeps the mask window until the animation ends. Only then does the
    // stack empty, the mask go and the test's window become key again.
    first->dismissAnimated(true);
    EXPECT_NE(VQUIMainScreenView::maskWindow(), nullptr);  // fading
    finishAnimations();
    loop->runPending();
    EXPECT_EQ(VQUIMainScreenView::maskWindow(), nullptr);
    EXPECT_TRUE(VQUIMainScreenView::dialogStack().empty());
    EXPECT_EQ(first->heard.back(), "didDismiss");
    EXPECT_EQ(UIApplication::sharedApplication().keyWindow(), window.get());
}

// The notification alone must not start a turn. The dialog compares the orientation with the one
// it was laid out for, and its transform stays as it was.
TEST_F(MainScreenDialogTest, SameOrientationNotificationChangesNothing) {
    first->show();
    finishAnimations();
    const CGAffineTransform before = first->transform();
    notificationCenter().post(UIDeviceOrientationDidChangeNotification);
    finishAnimations();
    EXPECT_EQ(first->transform(), before);
}

// The content is asked for while the dialog is being made, so a subclass that does not override
// loadContentView fails in New and not later in show().
TEST_F(MainScreenDialogTest, TheBaseHasNoContentOfItsOwn) {
    EXPECT_THROW(New<NoContent>(CGRectZero), std::logic_error);
}

}  // namespace

namespace {

TEST_F(MainScreenDialogTest, TurningToANewOrientationFitsTheDialogAgain) {
    first->show();
    finishAnimations();
    // The starting transform is kept so the end can show that it was not the identity already;
    // otherwise the portrait check would pass without any turn.
    const CGAffineTransform landscape = first->transform();
    auto root = std::make_shared<UIViewController>();
    // While a dialog is up, the key window is its mask. It gets a root controller and is turned
    // first, and the status bar orientation is checked before the notification goes out, because
    // the dialog reads the new orientation when it hears it.
    UIWindow* mask = UIApplication::sharedApplication().keyWindow();
    mask->setRootViewController(root);
    mask->rotateToInterfaceOrientation(UIInterfaceOrientationPortrait);
    ASSERT_EQ(UIApplication::sharedApplication().statusBarOrientation(), 1);
    notificationCenter().post(UIDeviceOrientationDidChangeNotification);
    finishAnimations();
    EXPECT_EQ(first->transform(), CGAffineTransformIdentity);
    EXPECT_NE(landscape, CGAffineTransformIdentity);
}

}  // namespace
