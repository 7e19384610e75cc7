// The home dialogs' base as a state machine: the mask window and the stack
// through shows and dismissals in any order, the bounce on the virtual
// clock with its one-time hook, turning with the status bar (and not for
// face up or down), the centre on every system version, a caller letting
// the dialog go right after show, and a dialog without content.
#include "home/QMBHomepageDialog.h"
#include "platform/NotificationCenter.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIViewController.h"
#include "../ui/UITestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using platform::CGAffineTransform;
using platform::CGAffineTransformMakeScale;
using platform::New;
using platform::UIAnimationService;
using platform::UIApplication;
using platform::UIApplicationDidChangeStatusBarOrientationNotification;
using platform::UIDevice;
using platform::UIDeviceOrientation;
using platform::UIDeviceOrientationDidChangeNotification;
using platform::UIDeviceOrientationFaceDown;
using platform::UIDeviceOrientationFaceUp;
using platform::UIDeviceOrientationLandscapeLeft;
using platform::UIInterfaceOrientation;
using platform::UIScreen;
using platform::UIViewController;
using platform::UIWindow;
using platform::notificationCenter;

namespace {

// Notes its four hooks twice: in heard for this dialog alone, and as "name:hook" in a log shared
// by several dialogs, so that the order between dialogs can be compared too. The log is not owned
// and must outlive the dialog.
class StackDialog : public QMBHomepageDialog {
public:
    explicit StackDialog(std::string dialogName = "d", std::vector<std::string>* sharedLog = nullptr)
        : name(std::move(dialogName)), log(sharedLog) {}
    // The base takes its own size from this view, so the 300 by 200 here is the size the tests
    // expect of the dialog's bounds.
    void loadContentView() override { setContentView(New<UIView>(CGRectMake(0, 0, 300, 200))); }
    void willPresentDialog() override { note("willPresent"); }
    void didPresentDialog() override { note("didPresent"); }
    void willDismissDialog() override { note("willDismiss"); }
    void didDismissDialog() override { note("didDismiss"); }
    // Skips the shared log when none was given; heard is filled either way.
    void note(const std::string& what) {
        heard.push_back(what);
        if (log) log->push_back(name + ":" + what);
    }
    std::string name;
    std::vector<std::string>* log;
    std::vector<std::string> heard;
};

// Overrides nothing, so making one runs into the base's own loadContentView, which throws.
class NoContentDialog : public QMBHomepageDialog {};

// Rotation parts (a, b, c, d) of the transform for each status-bar orientation.
struct Turn {
    double a, b, c, d;
};
// Keyed by the status-bar orientation's number: 1 upright, 2 a half turn, 3 and 4 the two opposite
// quarter turns. Other numbers have no entry, and at() throws for them.
const std::map<int, Turn> kTurns = {
    {1, {1, 0, 0, 1}}, {2, {-1, 0, 0, -1}}, {3, {0, 1, -1, 0}}, {4, {0, -1, 1, 0}}};

::testing::AssertionResult turnedAndScaled(const CGAffineTransform& t, int orientation, double scale) {
    const Turn& turn = kTurns.at(orientation);
    // The turn and a uniform scale multiply into one matrix: orientation 3 at scale 1.1 gives (0,
    // 1.1, -1.1, 0). The translation is left out, as the position is checked through the centre.
    const double want[] = {turn.a * scale, turn.b * scale, turn.c * scale, turn.d * scale};
    const double got[] = {t.a, t.b, t.c, t.d};
    // The tolerance takes up rounding only. The bounce's scales 1.1, 0.9 and 1 lie at least 0.1
    // apart, so one stage cannot pass for another.
    for (int i = 0; i < 4; ++i)
        if (std::fabs(want[i] - got[i]) > 1e-9)
            return ::testing::AssertionFailure() << "orientation " << orientation << " scale " << scale << ": got ("
                                                 << t.a << ", " << t.b << ", " << t.c << ", " << t.d << ")";
    return ::testing::AssertionSuccess();
}

// Owns what outlives a single dialog: the shared hook log and the saved system version. A test may
// end with dialogs still shown or fading, because TearDown takes them down while the log still
// exists.
class HomepageDialogTest : public uitest::UIKitTest {
protected:
    void SetUp() override {
        UIKitTest::SetUp();
        // The value is copied into a string, since the pointer getenv returns need not stay good
        // after a later setenv.
        if (const char* version = std::getenv("QMB_SYSTEM_VERSION")) savedVersion = version;
    }
    void TearDown() override {
        // Walks a copy, because a dismissal takes its entry out of the stack while the loop runs.
        for (QMBHomepageDialog* shown : std::vector<QMBHomepageDialog*>(QMBHomepageDialog::dialogStack()))
            shown->dismissAnimated(false);
        // Runs out the fades and bounces a test left behind, so that their end hooks come while
        // the fixture's log is still there.
        finishAnimations();
        // The environment belongs to the whole process, so a version set by a test would reach the
        // tests after it. A variable that was not set before is removed again rather than set to
        // an empty text.
        if (savedVersion)
            ::setenv("QMB_SYSTEM_VERSION", savedVersion->c_str(), 1);
        else
            ::unsetenv("QMB_SYSTEM_VERSION");
        UIKitTest::TearDown();
    }
    // The zero frame is enough, as the size comes from the content view. Dialogs made here write
    // to one log, which tells them apart by name.
    std::shared_ptr<StackDialog> dialog(const std::string& name) { return New<StackDialog>(CGRectZero, name, &log); }
    // The application's window gets a page, so that it can turn.
    void rootedWindow() { window->setRootViewController(std::make_shared<UIViewController>()); }
    // Returned by value, so a stack taken before an operation is not changed by it.
    static std::vector<QMBHomepageDialog*> stack() { return QMBHomepageDialog::dialogStack(); }
    static int statusBar() { return UIApplication::sharedApplication().statusBarOrientation(); }

    std::vector<std::string> log;
    // Empty when the variable was not set, which differs from set to an empty text.
    std::optional<std::string> savedVersion;
};

TEST_F(HomepageDialogTest, ShowPutsTheDialogCentredOnANewMaskWindowOnce) {
    auto a = dialog("a");
    EXPECT_EQ(a->bounds().size, CGSizeMake(300, 200)) << "sized to its content";
    EXPECT_EQ(QMBHomepageDialog::maskWindow(), nullptr);
    a->show();
    UIWindow* mask = QMBHomepageDialog::maskWindow();
    ASSERT_NE(mask, nullptr);
    a->show();
    EXPECT_EQ(QMBHomepageDialog::maskWindow(), mask) << "the second show does nothing";
    // One entry after two calls of show: the second neither stacks the dialog again nor repeats
    // willPresent, as the heard list below confirms.
    EXPECT_EQ(stack(), std::vector<QMBHomepageDialog*>{a.get()});
    EXPECT_EQ(a->superview(), mask);
    EXPECT_TRUE(a->visible());
    EXPECT_TRUE(a->showing());
    EXPECT_EQ(UIApplication::sharedApplication().keyWindow(), mask);
    EXPECT_EQ(mask->frame(), UIScreen::mainScreen().bounds());
    ASSERT_FALSE(mask->subviews().empty());
    EXPECT_EQ(mask->subviews().front()->frame().origin, CGPointMake(0, 0)) << "the dimming picture";
    // Half of a landscape screen of 1024 by 768.
    EXPECT_EQ(a->center(), CGPointMake(512, 384));
    // The bounce has not run yet, so didPresent must still be out; it comes once the animations
    // have finished.
    EXPECT_EQ(a->heard, std::vector<std::string>{"willPresent"});
    EXPECT_DOUBLE_EQ(mask->alpha(), 1);
    finishAnimations();
    EXPECT_EQ(a->heard, (std::vector<std::string>{"willPresent", "didPresent"}));
}

// The kit ends an animation that moves no drawn property at its next frame,
// so the stages are seen frame by frame.
TEST_F(HomepageDialogTest, TheBounceRunsItsThreeStagesInOrderAndPresentsOnce) {
    auto a = dialog("a");
    a->show();
    // The expected matrix needs the turn as well as the scale, so the orientation is taken once
    // and used for the stages and the end.
    const int o = statusBar();
    const double scales[] = {1.1, 0.9, 1};
    std::vector<double> seen;
    bool presentedBeforeTheEnd = false;
    // At 0.005 seconds a frame, 200 frames are one second of virtual time. The limit makes a
    // bounce that does not end fail the test instead of hanging it.
    for (int frame = 0; frame < 200 && !a->presented(); ++frame) {
        // A transform between two stages matches none of the three scales and is passed over. A
        // stage that lasts several frames is noted once, because a scale equal to the last one
        // seen is not added again.
        for (double scale : scales)
            if (turnedAndScaled(a->transform(), o, scale) && (seen.empty() || seen.back() != scale)) {
                seen.push_back(scale);
                presentedBeforeTheEnd = presentedBeforeTheEnd || (a->presented() && scale != 1);
            }
        // The clock moves after the sampling, so the stage that show itself sets is seen at frame
        // 0.
        loop->advance(0.005);
    }
    EXPECT_EQ(seen, (std::vector<double>{1.1, 0.9, 1}));
    EXPECT_FALSE(presentedBeforeTheEnd);
    EXPECT_TRUE(a->presented());
    EXPECT_TRUE(turnedAndScaled(a->transform(), o, 1));
    EXPECT_EQ(a->heard, (std::vector<std::string>{"willPresent", "didPresent"}));
}

// Each step: an operation, then the stack (bottom first), the visible
// dialog and the mask window's presence.
TEST_F(HomepageDialogTest, TheStackFollowsShowsAndDismissalsInAnyOrder) {
    // The map keeps the three dialogs alive through all steps, so a dismissed one can be shown
    // again as the same object. That is why the second "show b" and "show c" expect willPresent
    // without didPresent: each dialog has already been presented once.
    std::map<std::string, std::shared_ptr<StackDialog>> d{{"a", dialog("a")}, {"b", dialog("b")}, {"c", dialog("c")}};
    struct Step {
        const char* op;  // "show x", "hide x" (dismiss, no fade)
        std::vector<std::string> stack;
        const char* visible;  // "" for none
        std::vector<std::string> heard;
    };
    const Step steps[] = {
        {"show a", {"a"}, "a", {"a:willPresent", "a:didPresent"}},
        {"show b", {"a", "b"}, "b", {"b:willPresent", "b:didPresent"}},
        {"show c", {"a", "b", "c"}, "c", {"c:willPresent", "c:didPresent"}},
        // Not the top: its own entry goes, c stays without a new bounce.
        {"hide b", {"a", "c"}, "c", {"b:willDismiss", "b:didDismiss"}},
        {"hide b", {"a", "c"}, "c", {}},
        // The top: a comes back (bounced, not presented again).
        {"hide c", {"a"}, "a", {"c:willDismiss", "c:didDismiss"}},
        {"show b", {"a", "b"}, "b", {"b:willPresent"}},
        {"hide b", {"a"}, "a", {"b:willDismiss", "b:didDismiss"}},
        {"hide a", {}, "", {"a:willDismiss", "a:didDismiss"}},
        {"show c", {"c"}, "c", {"c:willPresent"}},
        {"hide c", {}, "", {"c:willDismiss", "c:didDismiss"}},
    };
    for (const Step& s : steps) {
        const std::string op = s.op;
        // Both "show " and "hide " are five characters long, so the rest of the text is the
        // dialog's name: "hide b" gives "b".
        StackDialog* target = d.at(op.substr(5)).get();
        // Taken before the operation, to tell whether dismissing a dialog under c touches c.
        const CGAffineTransform before = d.at("c")->transform();
        if (op.rfind("show", 0) == 0)
            target->show();
        else
            target->dismissAnimated(false);
        // Holds for the two early "hide b" steps, which leave a and c. The later "hide b" leaves a
        // alone and is passed over.
        if (op == "hide b" && s.stack.size() == 2) {
            // Must be checked before the animations finish: a bounce wrongly started would end at
            // scale 1 again and look the same as none.
            EXPECT_EQ(d.at("c")->transform(), before) << op << ": the top stays as it was";
        }
        finishAnimations();
        std::vector<std::string> names;
        // The cast holds because this test shows nothing but StackDialogs.
        for (QMBHomepageDialog* entry : stack()) names.push_back(static_cast<StackDialog*>(entry)->name);
        EXPECT_EQ(names, s.stack) << op;
        std::string visible;
        // The names of all visible dialogs are joined, so two visible at once would give a text
        // such as "ac" and fail against the single expected letter.
        for (auto& [name, dlg] : d)
            if (dlg->visible()) visible += name;
        EXPECT_EQ(visible, s.visible) << op;
        // The mask window exists exactly while the stack has an entry, in both directions.
        EXPECT_EQ(QMBHomepageDialog::maskWindow() != nullptr, !s.stack.empty()) << op;
        EXPECT_EQ(log, s.heard) << op;
        // Cleared after each step, so a step's expected list names its own hooks and a late hook
        // of an earlier step would show up as an extra one.
        log.clear();
    }
    EXPECT_EQ(UIApplication::sharedApplication().keyWindow(), window.get()) << "the first window is key again";
}

TEST_F(HomepageDialogTest, TheDialogBelowBouncesAgainWhenTheTopGoes) {
    struct Case {
        const char* name;
        bool belowFading;  // a's fade began when b showed, as OK of a dialog that opens another
    };
    // The two cases part on whether the dialog below is still wanted: a shown one comes back when
    // the top goes, one already dismissed does not.
    const Case cases[] = {{"a shown", false}, {"a fading out", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto a = dialog("a");
        auto b = dialog("b");
        a->show();
        finishAnimations();
        // The fade starts before b shows, so a is still in the stack under b although it has been
        // dismissed.
        if (c.belowFading) a->dismissAnimated(true);
        b->show();
        // Short enough that a's fade is still running: the second case finds a in the stack after
        // this.
        loop->advance(0.1);
        EXPECT_TRUE(a->isHidden());
        b->dismissAnimated(false);
        if (!c.belowFading) {
            EXPECT_FALSE(a->isHidden());
            // Looked at before any time passes, since the finished bounce ends at scale 1, which
            // the transform also had before b was shown.
            EXPECT_TRUE(turnedAndScaled(a->transform(), statusBar(), 1.1)) << "the bounce starts again";
            finishAnimations();
            EXPECT_TRUE(turnedAndScaled(a->transform(), statusBar(), 1));
            // Coming back is not a new presentation, so neither hook is heard a second time.
            EXPECT_EQ(a->heard, (std::vector<std::string>{"willPresent", "didPresent"}));
            // Empties the stack for the next case; the fading case empties it through the end of
            // its own fade.
            a->dismissAnimated(false);
            continue;
        }
        EXPECT_TRUE(a->isHidden()) << "a dialog on its way out does not come back";
        EXPECT_EQ(stack(), std::vector<QMBHomepageDialog*>{a.get()});
        finishAnimations();
        EXPECT_TRUE(stack().empty());
        EXPECT_EQ(QMBHomepageDialog::maskWindow(), nullptr) << "its fade still ends the mask";
        EXPECT_EQ(a->heard, (std::vector<std::string>{"willPresent", "didPresent", "willDismiss", "didDismiss"}));
    }
}

TEST_F(HomepageDialogTest, AFadedDismissalEndsWhenTheFadeStopsAndTheDialogCanComeBack) {
    auto a = dialog("a");
    a->show();
    finishAnimations();
    a->dismissAnimated(true);
    EXPECT_FALSE(a->showing());
    // With a fade, dismissal has two parts: showing() turns false and willDismiss comes at once,
    // while the mask window and didDismiss wait for the fade to end.
    EXPECT_NE(QMBHomepageDialog::maskWindow(), nullptr) << "still fading";
    EXPECT_EQ(a->heard.back(), "willDismiss");
    // The clock is moved rather than the animations forced to their end, so the fade must stop by
    // itself within 0.35 seconds.
    loop->advance(0.35);
    EXPECT_EQ(QMBHomepageDialog::maskWindow(), nullptr);
    EXPECT_EQ(a->heard.back(), "didDismiss");
    a->show();
    finishAnimations();
    EXPECT_TRUE(a->visible());
    // The fade takes the alpha down, so show has to bring it back to 1 or the dialog would be
    // there but unseen.
    EXPECT_DOUBLE_EQ(a->alpha(), 1) << "shown again opaque";
    EXPECT_EQ(stack(), std::vector<QMBHomepageDialog*>{a.get()});
}

TEST_F(HomepageDialogTest, ShownAgainWhileFadingTheOldDismissalEndsFirst) {
    auto a = dialog("a");
    a->show();
    finishAnimations();
    a->dismissAnimated(true);
    a->show();
    // Show closes the old dismissal at once: didDismiss is heard before the new willPresent,
    // without the clock moving. The pairs of hooks therefore do not interleave.
    EXPECT_EQ(a->heard, (std::vector<std::string>{"willPresent", "didPresent", "willDismiss", "didDismiss",
                                                  "willPresent"}));
    finishAnimations();
    // A further second gives a late end of the old fade the time to strike, which would take the
    // dialog out of the stack again.
    loop->advance(1);
    EXPECT_TRUE(a->visible()) << "the old fade's end leaves it shown";
    EXPECT_EQ(stack(), std::vector<QMBHomepageDialog*>{a.get()});
    EXPECT_DOUBLE_EQ(a->alpha(), 1);
}

TEST_F(HomepageDialogTest, ACallerMayLetTheDialogGoRightAfterShow) {
    // A weak pointer watches the dialog's life without prolonging it.
    std::weak_ptr<StackDialog> held;
    {
        auto a = dialog("a");
        held = a;
        a->show();
    }
    finishAnimations();
    ASSERT_FALSE(held.expired()) << "alive while shown";
    EXPECT_TRUE(held.lock()->visible());
    // The locked pointer is a temporary that lasts to the end of the statement, so the dialog
    // stays alive during the call without being held afterwards.
    held.lock()->dismissAnimated(true);
    finishAnimations();
    // Pending callbacks run before the check, so that a reference held by one of them does not
    // count as the dialog staying alive.
    loop->runPending();
    EXPECT_TRUE(held.expired()) << "gone once dismissed";
    EXPECT_EQ(QMBHomepageDialog::maskWindow(), nullptr);
}

TEST_F(HomepageDialogTest, ADialogWithoutContentCannotBeMade) {
    try {
        New<NoContentDialog>(CGRectZero);
        // FAIL leaves the test here. An exception of another type would pass the catch below, and
        // the test framework would report it as a failure as well.
        FAIL() << "made without content";
    } catch (const std::logic_error& e) {
        EXPECT_NE(std::string(e.what()).find("loadContentView must be overridden"), std::string::npos) << e.what();
    }
}

TEST_F(HomepageDialogTest, TheDialogTurnsWithTheStatusBarToEachNewOrientation) {
    rootedWindow();
    auto a = dialog("a");
    a->show();
    finishAnimations();
    struct Case {
        int orientation;
        CGPoint centre;
    };
    // Neighbouring entries differ, so each further pass is a real turn. Upright orientations
    // centre at (384, 512), sideways ones at (512, 384), the two halves of the screen changing
    // places.
    const Case cases[] = {{1, {384, 512}}, {3, {512, 384}}, {2, {384, 512}}, {4, {512, 384}}, {1, {384, 512}}};
    for (const Case& c : cases) {
        ASSERT_TRUE(window->rotateToInterfaceOrientation(static_cast<UIInterfaceOrientation>(c.orientation)));
        ASSERT_EQ(statusBar(), c.orientation) << "the mask window does not decide the orientation";
        EXPECT_EQ(a->orientation(), c.orientation) << "fitted at once, inside the turn's animation";
        EXPECT_TRUE(turnedAndScaled(a->transform(), c.orientation, 1));
        EXPECT_EQ(a->center(), c.centre) << "orientation " << c.orientation;
        // The turn lives in the transform alone. The bounds stay 300 by 200 even where a quarter
        // turn makes the frame 200 by 300.
        EXPECT_EQ(a->bounds().size, CGSizeMake(300, 200));
        finishAnimations();
    }
}

TEST_F(HomepageDialogTest, FaceUpFaceDownAndTheSameOrientationLeaveTheDialogAlone) {
    rootedWindow();
    auto a = dialog("a");
    a->show();
    finishAnimations();
    const int before = a->orientation();
    // A scale no fit would give marks the dialog as untouched.
    const CGAffineTransform marked = CGAffineTransformMakeScale(0.5, 0.5);
    for (UIDeviceOrientation device : {UIDeviceOrientationFaceUp, UIDeviceOrientationFaceDown}) {
        // Marked anew for each device orientation, so that the second check does not depend on the
        // first.
        a->setTransform(marked);
        UIDevice::currentDevice().setOrientation(device);
        EXPECT_EQ(a->transform(), marked) << "device " << device;
        EXPECT_EQ(a->orientation(), before);
    }
    // Neither post comes with a changed orientation, so the dialog has to compare with the one it
    // was fitted to and leave the mark in place.
    notificationCenter().post(UIDeviceOrientationDidChangeNotification);
    notificationCenter().post(UIApplicationDidChangeStatusBarOrientationNotification);
    EXPECT_EQ(a->transform(), marked) << "the orientation it was fitted to";
    // A new fit to the same values would still start an animation, so the count is checked besides
    // the transform.
    EXPECT_EQ(UIAnimationService::shared().runningCount(), 0);
    // The device object is shared, so it is not left lying face down.
    UIDevice::currentDevice().setOrientation(UIDeviceOrientationLandscapeLeft);
}

// The dialog is centred on the screen whatever the system version: the
// mask window lies in the turned screen on every version.
TEST_F(HomepageDialogTest, TheCentreIsTheScreensOnEverySystemVersion) {
    rootedWindow();
    struct Case {
        const char* version;
        int orientation;
        CGPoint centre;
    };
    // Versions before and after 8.0 give the same centre for the same orientation: 3 gives (512,
    // 384) under both 7.1 and 8.0.
    const Case cases[] = {{"7.1", 3, {512, 384}}, {"7.1", 1, {384, 512}}, {"8.0", 3, {512, 384}},
                          {"8.0", 4, {512, 384}}, {"8.0", 1, {384, 512}}, {"9.3", 2, {384, 512}}};
    for (const Case& c : cases) {
        ::setenv("QMB_SYSTEM_VERSION", c.version, 1);
        // The version is set before the turn and before the dialog is made, so either one reading
        // it finds this case's value.
        ASSERT_TRUE(window->rotateToInterfaceOrientation(static_cast<UIInterfaceOrientation>(c.orientation)));
        auto a = dialog("a");
        a->show();
        finishAnimations();
        EXPECT_EQ(a->center(), c.centre) << c.version << " / " << c.orientation;
        const CGRect screen = UIScreen::mainScreen().bounds();
        // Checks the turned extent besides the centre: in orientation 1 the frame runs from 234 to
        // 534 across and from 412 to 612 down.
        EXPECT_TRUE(CGRectContainsRect(screen, a->frame())) << c.version << " / " << c.orientation;
        // Ends the mask window too, so the next case's dialog gets a new one under its own
        // version.
        a->dismissAnimated(false);
    }
}

}  // namespace
