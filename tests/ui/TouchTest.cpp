// Touches: records injected into the window reach the view they began on,
// with phases, locations, previous locations and tap counts, so that a
// screen can tell taps, double taps, long presses, swipes and pinches apart.
// The mouse reaches views the same way.
#include "UITestSupport.h"
#include "platform/RunLoop.h"
#include "platform/ui/UIGestureRecognizer.h"
#include "platform/ui/UIView.h"

#include <QTest>

#include <cmath>

using platform::New;
using platform::Timer;
using platform::UIEvent;
using platform::UIGestureRecognizer;
using platform::UITapGestureRecognizer;
using platform::UITouch;
using platform::UITouchPhaseBegan;
using platform::UITouchPhaseCancelled;
using platform::UITouchPhaseEnded;
using platform::UITouchPhaseMoved;
using platform::UITouchSet;
using platform::UIView;
using platform::widgetOf;
using uitest::Log;
using uitest::UIKitTest;

namespace {

// A chart-like view that turns touches into gestures the way the quote
// views do: a tap when the finger lifts without moving, a double tap from
// the tap count, a long press after 0.5 s, a swipe past 25 points, and a
// pinch when two fingers part or close by more than 25 points.
class GestureView : public UIView {
public:
    // Borrowed, not owned; it must be set before the first touch arrives, as the handlers write
    // through it.
    Log* log = nullptr;

    void touchesBegan(const UITouchSet& touches, UIEvent* event) override {
        // A second finger turns the touch into a pinch: the distance now becomes the reference for
        // touchesMoved, and the pending long press is dropped so that it can't fire while both
        // fingers are down.
        if (event->allTouches().count() == 2) {
            m_pinchDistance = distance(event);
            m_longPress.invalidate();
            return;
        }
        UITouch* touch = touches.anyObject();
        m_start = touch->locationInView(this);
        m_moved = false;
        m_pressed = false;
        // The second press of a double tap has count 2 and starts no timer, so holding it logs no
        // long press.
        if (touch->tapCount() == 1)
            m_longPress.start(0.5, false, [this] {
                // Tells touchesEnded that this touch has been reported, so the lift adds no tap.
                m_pressed = true;
                log->add("long press");
            });
    }
    void touchesMoved(const UITouchSet& touches, UIEvent* event) override {
        // A move of any length ends the wait for a long press.
        m_longPress.invalidate();
        if (event->allTouches().count() == 2) {
            const double d = distance(event);
            // The reference changes only when a zoom is logged, so slow steps add up: parting by
            // 10 points three times logs one zoom in, at the third step (30 > 25).
            if (d - m_pinchDistance > 25) {
                log->add("zoom in");
                m_pinchDistance = d;
            } else if (m_pinchDistance - d > 25) {
                log->add("zoom out");
                m_pinchDistance = d;
            }
            return;
        }
        UITouch* touch = touches.anyObject();
        const CGPoint now = touch->locationInView(this), before = touch->previousLocationInView(this);
        // Sums the step lengths over the view's whole life; touchesBegan doesn't reset it.
        m_path += std::hypot(now.x - before.x, now.y - before.y);
        m_moved = true;
    }
    void touchesEnded(const UITouchSet& touches, UIEvent* event) override {
        m_longPress.invalidate();
        if (event->allTouches().count() == 2) return;
        UITouch* touch = touches.anyObject();
        // The order of these checks matters: a long press silences the lift, and a tap count of 2
        // wins over movement, so a second tap that slides is still a double tap.
        if (m_pressed) return;
        if (touch->tapCount() == 2) {
            log->add("double tap");
            return;
        }
        const CGPoint end = touch->locationInView(this);
        // The casts drop the fraction, so a move of 25.9 points counts as 25 and is no swipe; 26
        // is.
        const int dx = static_cast<int>(end.x - m_start.x), dy = static_cast<int>(end.y - m_start.y);
        // m_moved is set by a move event of any length, so a touch that slid 3 points ends as a
        // drag without direction, not as a tap.
        if (!m_moved) {
            log->add("tap " + std::to_string(static_cast<int>(m_start.x)) + "," + std::to_string(static_cast<int>(m_start.y)));
        } else if (std::abs(dy) < std::abs(dx) && std::abs(dx) > 25) {
            log->add(dx > 0 ? "swipe 39" : "swipe 37");
        } else if (std::abs(dy) >= std::abs(dx) && std::abs(dy) > 25) {
            log->add(dy > 0 ? "swipe 38" : "swipe 40");
        } else {
            log->add("drag without direction");
        }
    }
    void touchesCancelled(const UITouchSet&, UIEvent*) override {
        // A cancelled touch gets no touchesEnded, so the timer has to stop here or a long press
        // could still fire afterwards.
        m_longPress.invalidate();
        log->add("cancelled");
    }
    double path() const { return m_path; }

private:
    // Needs two touches in the event, which the callers check first. The null view asks for window
    // coordinates, so both points share one frame.
    static double distance(UIEvent* event) {
        const auto& all = event->allTouches();
        const CGPoint a = all[0]->locationInView(nullptr), b = all[1]->locationInView(nullptr);
        return std::hypot(a.x - b.x, a.y - b.y);
    }
    // In this view's coordinates; a second finger leaves it as it was.
    CGPoint m_start;
    Timer m_longPress;
    // Finger distance at the start of the pinch or at the last zoom logged.
    double m_pinchDistance = 0;
    double m_path = 0;
    bool m_moved = false;
    bool m_pressed = false;
};

// Puts one GestureView at (100, 100) in the base fixture's window, so a window point less 100 on
// both axes is the point the log shows. Tests send touches and then read the log with take(),
// which also empties it for the next check.
class TouchTest : public UIKitTest {
protected:
    void SetUp() override {
        // The base makes the window that the view is added to, so it has to run first.
        UIKitTest::SetUp();
        view = New<GestureView>(CGRectMake(100, 100, 400, 300));
        view->log = &log;
        view->setMultipleTouchEnabled(true);
        window->addSubview(view);
    }
    void TearDown() override {
        // The view points at log, which is declared after it and so would be destroyed before it;
        // the fixture's reference is dropped here, while log still exists.
        view.reset();
        UIKitTest::TearDown();
    }
    std::shared_ptr<GestureView> view;
    Log log;
};

}  // namespace

TEST_F(TouchTest, ATapIsDeliveredWhenTheFingerLiftsAtTheStartInViewCoordinates) {
    tap(CGPointMake(150, 160));
    EXPECT_EQ(log.take(), std::vector<std::string>{"tap 50,60"});
    EXPECT_EQ(window->activeTouchCount(), 0);
}

TEST_F(TouchTest, TheSecondTapOfADoubleTapCarriesTapCountTwo) {
    tap(CGPointMake(200, 200), 1);
    loop->advance(0.1);
    // The tap count is passed in by the test, not worked out from the 0.1 s gap. The first tap is
    // logged at once, without waiting to see whether a second follows.
    tap(CGPointMake(200, 200), 2);
    EXPECT_EQ(log.take(), (std::vector<std::string>{"tap 100,100", "double tap"}));
}

TEST_F(TouchTest, ALongPressFiresOnTheVirtualClockAndTheLiftThenDeliversNothing) {
    window->sendTouch(1, UITouchPhaseBegan, CGPointMake(200, 200));
    // The two steps bracket the 0.5 s limit: 0.49 s falls short of it, 0.51 s is past it.
    loop->advance(0.49);
    EXPECT_TRUE(log.lines.empty()) << "not yet";
    loop->advance(0.02);
    EXPECT_EQ(log.take(), std::vector<std::string>{"long press"});
    window->sendTouch(1, UITouchPhaseEnded, CGPointMake(200, 200));
    EXPECT_TRUE(log.lines.empty());
}

TEST_F(TouchTest, SwipesAreToldApartByDirectionAndDistance) {
    struct Case {
        CGPoint to;  // from (300, 250)
        const char* expected;
    };
    const Case cases[] = {
        {CGPointMake(326, 250), "swipe 39"},
        {CGPointMake(274, 250), "swipe 37"},
        {CGPointMake(300, 290), "swipe 38"},
        {CGPointMake(300, 210), "swipe 40"},
        {CGPointMake(325, 250), "drag without direction"},  // 25 points is not enough
        {CGPointMake(340, 290), "swipe 38"},                // a diagonal counts as vertical
    };
    for (const Case& c : cases) {
        drag(CGPointMake(300, 250), c.to, 5);
        EXPECT_EQ(log.take(), std::vector<std::string>{c.expected}) << c.to.x << "," << c.to.y;
    }
}

TEST_F(TouchTest, PreviousLocationsFollowEachMove) {
    // Four steps of 25 points. Were the previous location stuck at the start, the sum would be 25
    // + 50 + 75 + 100 = 250.
    drag(CGPointMake(300, 250), CGPointMake(400, 250), 4);
    EXPECT_DOUBLE_EQ(view->path(), 100.0) << "the moves add up to the drag";
    log.take();
}

TEST_F(TouchTest, TwoFingersThatPartZoomInAndThatCloseZoomOut) {
    window->sendTouches({{1, UITouchPhaseBegan, CGPointMake(250, 250)}, {2, UITouchPhaseBegan, CGPointMake(350, 250)}});
    window->sendTouches({{1, UITouchPhaseMoved, CGPointMake(240, 250)}, {2, UITouchPhaseMoved, CGPointMake(360, 250)}});
    EXPECT_TRUE(log.lines.empty()) << "20 points apart is not yet a pinch";
    // The fingers are now 131 apart, 31 more than the 100 they began with. The unlogged 120 did
    // not become the reference; from there the gain would be only 11.
    window->sendTouches({{1, UITouchPhaseMoved, CGPointMake(235, 250)}, {2, UITouchPhaseMoved, CGPointMake(366, 250)}});
    EXPECT_EQ(log.take(), std::vector<std::string>{"zoom in"});
    // The zoom in made 131 the reference, so closing to 80 is 51 less.
    window->sendTouches({{1, UITouchPhaseMoved, CGPointMake(260, 250)}, {2, UITouchPhaseMoved, CGPointMake(340, 250)}});
    EXPECT_EQ(log.take(), std::vector<std::string>{"zoom out"});
    window->sendTouches({{1, UITouchPhaseEnded, CGPointMake(260, 250)}, {2, UITouchPhaseEnded, CGPointMake(340, 250)}});
    EXPECT_EQ(window->activeTouchCount(), 0);
}

TEST_F(TouchTest, AViewWithoutMultipleTouchHearsOnlyTheFirstFinger) {
    view->setMultipleTouchEnabled(false);
    window->sendTouch(1, UITouchPhaseBegan, CGPointMake(200, 200));
    window->sendTouch(2, UITouchPhaseBegan, CGPointMake(300, 200));
    window->sendTouch(2, UITouchPhaseEnded, CGPointMake(300, 200));
    window->sendTouch(1, UITouchPhaseEnded, CGPointMake(200, 200));
    EXPECT_EQ(log.take(), std::vector<std::string>{"tap 100,100"});
}

TEST_F(TouchTest, ATouchStaysWithTheViewItBeganOnWhenItLeavesIt) {
    auto other = New<GestureView>(CGRectMake(600, 100, 100, 100));
    Log otherLog;
    other->log = &otherLog;
    window->addSubview(other);
    // The view ends at x = 500 and the finger lifts at 650, inside the other view (600 to 700),
    // yet the first view logs the whole 200 points.
    drag(CGPointMake(450, 150), CGPointMake(650, 150), 4);
    EXPECT_EQ(log.take(), std::vector<std::string>{"swipe 39"});
    EXPECT_TRUE(otherLog.lines.empty());
}

TEST_F(TouchTest, ATouchOnARemovedViewEndsWithoutACrash) {
    window->sendTouch(1, UITouchPhaseBegan, CGPointMake(200, 200));
    // The window's and the fixture's references both go in mid-touch, so the phases that follow
    // must not rely on the view. TearDown resets the pointer again, which does nothing when it is
    // empty.
    view->removeFromSuperview();
    view.reset();
    window->sendTouch(1, UITouchPhaseMoved, CGPointMake(210, 200));
    window->sendTouch(1, UITouchPhaseEnded, CGPointMake(210, 200));
    EXPECT_EQ(window->activeTouchCount(), 0);
}

TEST_F(TouchTest, TouchesTheViewDoesNotTakeGoUpTheResponderChain) {
    struct Parent : UIView {
        Log* log = nullptr;
        void touchesBegan(const UITouchSet& touches, UIEvent*) override {
            log->add("parent began with " + std::to_string(touches.count()));
        }
    };
    auto parent = New<Parent>(CGRectMake(600, 400, 200, 200));
    parent->log = &log;
    auto label = New<UIView>(CGRectMake(10, 10, 50, 50));  // a plain view passes touches on
    parent->addSubview(label);
    window->addSubview(parent);
    // This point is (20, 20) in the parent and (10, 10) in the label, so the touch lands on the
    // label first.
    window->sendTouch(1, UITouchPhaseBegan, CGPointMake(620, 420));
    EXPECT_EQ(log.take(), std::vector<std::string>{"parent began with 1"});
    // Ends the touch, so that none is left active when the fixture is torn down.
    window->sendTouch(1, UITouchPhaseCancelled, CGPointMake(620, 420));
}

TEST_F(TouchTest, TheMouseIsOneFingerAndQuickClicksRaiseTheTapCount) {
    // Mouse points go to the view's own widget and are already in view coordinates; no 100 is
    // taken off.
    QWidget* target = widgetOf(view.get());
    QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier, QPoint(40, 50));
    EXPECT_EQ(log.take(), std::vector<std::string>{"tap 40,50"});
    QTest::mouseDClick(target, Qt::LeftButton, Qt::NoModifier, QPoint(40, 50));
    // The double tap is logged from touchesEnded, so the button has to come up before the log is
    // read.
    QTest::mouseRelease(target, Qt::LeftButton, Qt::NoModifier, QPoint(40, 50));
    EXPECT_EQ(log.take(), std::vector<std::string>{"double tap"});
    QTest::mousePress(target, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    QTest::mouseMove(target, QPoint(60, 12));
    // Moves 50 across and 2 down. The last argument waits 1000 ms before the release; the move has
    // already stopped the long press timer.
    QTest::mouseRelease(target, Qt::LeftButton, Qt::NoModifier, QPoint(60, 12), 1000);
    EXPECT_EQ(log.take(), std::vector<std::string>{"swipe 39"});
}

TEST_F(TouchTest, AGestureRecognizerTakesTheTouchesItRecognizesFromTheView) {
    int taps = 0;
    auto recognizer = std::make_shared<UITapGestureRecognizer>([&](UIGestureRecognizer*) { ++taps; });
    recognizer->setNumberOfTapsRequired(1);
    view->addGestureRecognizer(recognizer);
    window->sendTouch(1, UITouchPhaseBegan, CGPointMake(200, 200));
    window->sendTouch(1, UITouchPhaseEnded, CGPointMake(200, 200));
    EXPECT_EQ(taps, 1);
    EXPECT_EQ(log.take(), std::vector<std::string>{"cancelled"}) << "the view saw the touch begin, then lose it";
    // Now both hear the lift: the recognizer counts its second tap and the view gets touchesEnded
    // instead of touchesCancelled.
    recognizer->setCancelsTouchesInView(false);
    tap(CGPointMake(200, 200));
    EXPECT_EQ(taps, 2);
    EXPECT_EQ(log.take(), std::vector<std::string>{"tap 100,100"});
}
