// The animation service: new values at once, movement over the duration on
// the run loop, and tests finishing everything at once in completion order.
#include "UITestSupport.h"
#include "platform/ui/UIView.h"

#include <QWidget>

using platform::New;
using platform::UIAnimationService;
using platform::UIView;
using platform::widgetOf;
using uitest::Log;
using uitest::UIKitTest;

namespace {
// Drives view animations on a run loop whose clock the tests move by hand, and compares two
// readings of the same view: the property held by the UIView, and the geometry of the widget
// behind it, which shownX reads. The tests put views into the fixture's window, change them inside
// animation blocks, then step the clock, call finishAnimations, or do both. Completion handlers
// capture locals by reference, so they have to run before those locals go out of scope.
int shownX(const std::shared_ptr<UIView>& view) { return widgetOf(view.get())->geometry().x(); }
}  // namespace

TEST_F(UIKitTest, AnimatedPropertiesChangeAtOnceWhileTheViewMovesOverTheDuration) {
    auto view = New<UIView>(CGRectMake(0, 0, 50, 50));
    window->addSubview(view);
    int completions = 0;
    bool finishedFlag = false;
    UIView::animateWithDuration(
        1.0, [&] { view->setFrame(CGRectMake(100, 0, 50, 50)); },
        [&](bool finished) {
            ++completions;
            finishedFlag = finished;
        });
    EXPECT_EQ(view->frame().origin.x, 100) << "the property holds the new value at once";
    EXPECT_EQ(shownX(view), 0) << "what is shown starts at the old value";
    loop->advance(0.5);
    // Half the time has passed on a move from 0 to 100. The wide bounds leave the easing curve
    // open and still catch a view that has not moved or has already arrived.
    EXPECT_GT(shownX(view), 10);
    EXPECT_LT(shownX(view), 90);
    EXPECT_EQ(completions, 0);
    // 0.5 + 0.6 = 1.1, so the end at 1.0 falls inside this step.
    loop->advance(0.6);
    EXPECT_EQ(shownX(view), 100);
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(finishedFlag);
    loop->advance(1.0);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(UIAnimationService::shared().runningCount(), 0);
}

TEST_F(UIKitTest, FinishAllEndsEveryAnimationAtOnceInTheOrderTheyWouldHaveEnded) {
    auto a = New<UIView>(CGRectMake(0, 0, 10, 10));
    auto b = New<UIView>(CGRectMake(0, 0, 10, 10));
    auto c = New<UIView>(CGRectMake(0, 0, 10, 10));
    window->addSubview(a);
    window->addSubview(b);
    window->addSubview(c);
    Log log;
    UIView::animateWithDuration(0.5, [&] { a->setAlpha(0.5); }, [&](bool) { log.add("a ends at 0.5"); });
    // Delay 0.4 plus duration 0.2 ends at 0.6, so b comes after the third animation although it
    // was started second.
    UIView::animateWithDuration(0.2, 0.4, 0, [&] { b->setAlpha(0.2); }, [&](bool) {
        log.add("b ends at 0.6");
        // A completion that starts a further animation: it finishes too.
        UIView::animateWithDuration(2.0, [&] { c->setFrame(CGRectMake(300, 0, 10, 10)); },
                                    [&](bool) { log.add("c ends later"); });
    });
    // Ends at 0.5 like the first one. The tie goes by starting order, which puts it after a and
    // before b.
    UIView::animateWithDuration(0.5, [&] { c->setAlpha(0.8); }, [&](bool) { log.add("c fades by 0.5, started third"); });
    finishAnimations();
    EXPECT_EQ(log.take(), (std::vector<std::string>{"a ends at 0.5", "c fades by 0.5, started third", "b ends at 0.6",
                                                    "c ends later"}));
    EXPECT_EQ(shownX(c), 300);
    EXPECT_EQ(UIAnimationService::shared().runningCount(), 0);
}

TEST_F(UIKitTest, AChangeOutsideAnAnimationStopsTheMovementOfThatProperty) {
    auto view = New<UIView>(CGRectMake(0, 0, 50, 50));
    window->addSubview(view);
    UIView::animateWithDuration(1.0, [&] { view->setFrame(CGRectMake(200, 0, 50, 50)); });
    loop->advance(0.3);
    view->setFrame(CGRectMake(40, 0, 50, 50));
    EXPECT_EQ(shownX(view), 40);
    loop->advance(0.3);
    EXPECT_EQ(shownX(view), 40) << "the old animation no longer moves it";
    // Finishing everything must not make the stopped animation jump to its end value of 200.
    finishAnimations();
    EXPECT_EQ(shownX(view), 40);
}

TEST_F(UIKitTest, BeginAndCommitAnimationsReportTheirIdWhenTheyStop) {
    auto view = New<UIView>(CGRectMake(0, 0, 50, 50));
    window->addSubview(view);
    std::string stopped;
    UIView::beginAnimations("Curl");
    UIView::setAnimationDuration(0.3);
    UIView::setAnimationDidStop([&](const std::string& id, bool finished) { stopped = id + (finished ? " done" : ""); });
    view->setFrame(CGRectMake(48, 0, 50, 50));
    UIView::commitAnimations();
    EXPECT_EQ(stopped, "");
    loop->advance(0.31);
    EXPECT_EQ(stopped, "Curl done");
}

TEST_F(UIKitTest, WithAnimationsOffOrNothingToMoveTheCompletionStillComesOnALaterTurn) {
    auto view = New<UIView>(CGRectMake(0, 0, 50, 50));
    window->addSubview(view);
    int completions = 0;
    // The switch is static, shared by all views, so it goes back on straight after the one call it
    // is meant for.
    UIView::setAnimationsEnabled(false);
    UIView::animateWithDuration(1.0, [&] { view->setFrame(CGRectMake(70, 0, 50, 50)); }, [&](bool) { ++completions; });
    UIView::setAnimationsEnabled(true);
    EXPECT_EQ(shownX(view), 70) << "shown at once";
    EXPECT_EQ(completions, 0) << "never inside the caller";
    loop->advance(0.02);
    EXPECT_EQ(completions, 1);
    // With an empty block the duration of 1.0 does not count: the completion arrives within 0.02.
    UIView::animateWithDuration(1.0, [] {}, [&](bool) { ++completions; });
    loop->advance(0.02);
    EXPECT_EQ(completions, 2);
}
