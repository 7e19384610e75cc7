// Scroll views: dragging, pulling past the edges, running on and springing
// back on the virtual clock, the delegate's order of events, directional
// lock, and who gets a touch that starts on the content.
#include "UITestSupport.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIScrollView.h"

#include <QTest>

#include <cmath>

using platform::New;
using platform::UIButton;
using platform::UIButtonTypeRoundedRect;
using platform::UIControl;
using platform::UIControlEventTouchUpInside;
using platform::UIEvent;
using platform::UIScrollView;
using platform::UIScrollViewDelegate;
using platform::UITouchPhaseBegan;
using platform::UITouchPhaseEnded;
using platform::UITouchSet;
using platform::UIView;
using platform::widgetOf;
using uitest::Log;
using uitest::UIKitTest;

using Lines = std::vector<std::string>;

namespace {

// Writes the delegate's events into a log shared with the content view, so that their order
// relative to the content's touches can be checked. The log pointer must be set before the first
// event, as it is used without a check.
struct Recorder : UIScrollViewDelegate {
    Log* log = nullptr;
    std::vector<CGPoint> offsets;  // at each didScroll
    // Lies beyond the offsets these tests reach, so a callback that did not come fails the
    // comparison instead of passing as zero.
    CGPoint atWillDecelerate{999, 999};
    void scrollViewDidScroll(UIScrollView* s) override {
        // Successive scrolls become one line, since their number depends on the steps of the drag
        // or the clock. Each offset is still kept in the list.
        if (log->lines.empty() || log->lines.back() != "scroll") log->add("scroll");
        offsets.push_back(s->contentOffset());
    }
    void scrollViewWillBeginDragging(UIScrollView*) override { log->add("will begin dragging"); }
    void scrollViewDidEndDragging(UIScrollView*, bool decelerate) override {
        log->add(decelerate ? "did end dragging, decelerates" : "did end dragging");
    }
    void scrollViewWillBeginDecelerating(UIScrollView* s) override {
        atWillDecelerate = s->contentOffset();
        log->add("will begin decelerating");
    }
    void scrollViewDidEndDecelerating(UIScrollView*) override { log->add("did end decelerating"); }
    void scrollViewDidEndScrollingAnimation(UIScrollView*) override { log->add("did end scrolling animation"); }
};

// Records the touches its content view gets.
struct ContentView : UIView {
    // The same log as the recorder's. The overrides do not call the base class, so a touch is
    // noted here and goes no further through them.
    Log* log = nullptr;
    void touchesBegan(const UITouchSet&, UIEvent*) override { log->add("content began"); }
    void touchesMoved(const UITouchSet&, UIEvent*) override { log->add("content moved"); }
    void touchesEnded(const UITouchSet&, UIEvent*) override { log->add("content ended"); }
    void touchesCancelled(const UITouchSet&, UIEvent*) override { log->add("content cancelled"); }
};

class ScrollViewTest : public UIKitTest {
protected:
    void SetUp() override {
        UIKitTest::SetUp();
        // The view shows 300 of 1200 points, so the offset runs from 0 to 900 vertically and has
        // no room horizontally. With the corner at (100, 100), window point (300, 350) is content
        // point (200, 250) while the offset is zero.
        scroll = New<UIScrollView>(CGRectMake(100, 100, 400, 300));
        scroll->setContentSize(CGSizeMake(400, 1200));
        // Before setDelegate, because the recorder writes to the log on any event it hears.
        recorder.log = &log;
        scroll->setDelegate(&recorder);
        content = New<ContentView>(CGRectMake(0, 0, 400, 1200));
        content->log = &log;
        scroll->addSubview(content);
        window->addSubview(scroll);
    }
    void TearDown() override {
        // The test's own references go first, so that they do not keep the views alive while the
        // base fixture takes its part down. The recorder is a member and is still there.
        scroll.reset();
        content.reset();
        UIKitTest::TearDown();
    }
    std::shared_ptr<UIScrollView> scroll;
    std::shared_ptr<ContentView> content;
    Recorder recorder;
    Log log;
};

}  // namespace

TEST_F(ScrollViewTest, ASlowDragMovesTheContentWithTheFingerAndStopsWithIt) {
    // 100 points up over a second, then held still before lifting.
    drag(CGPointMake(300, 350), CGPointMake(300, 250), 20, 0.05, false);
    // The last argument of drag left the finger down. Holding it still lets its speed die away, so
    // the lift that follows starts no deceleration.
    loop->advance(0.3);
    window->sendTouch(1, UITouchPhaseEnded, CGPointMake(300, 250));
    EXPECT_EQ(log.take(), (Lines{"will begin dragging", "scroll", "did end dragging"}))
        << "the content never heard the touch, and nothing runs on";
    // The first 10 points tell a drag from a tap; from there the content follows the finger.
    EXPECT_NEAR(scroll->contentOffset().y, 90, 1e-9);
    // The content's frame starts at 0, so an offset of 90 places its widget at 0 - 90.
    EXPECT_EQ(widgetOf(content.get())->geometry().y(), -90) << "the content shows moved up";
    EXPECT_FALSE(scroll->isDragging());
    EXPECT_FALSE(scroll->isDecelerating());
}

// The first 10 of the 120 points are spent on telling a drag from a tap. The other 110 pull at
// half speed: 110 / 2 = 55.
TEST_F(ScrollViewTest, PullingPastTheTopGoesAtHalfSpeedAndSpringsBackAfterRelease) {
    drag(CGPointMake(300, 150), CGPointMake(300, 270), 12, 0.05, false);
    EXPECT_NEAR(scroll->contentOffset().y, -55, 1e-9) << "120 points of finger pull the content 55 points past the edge";
    // After this hold the finger has no speed left, so the deceleration reported on release is the
    // spring back alone.
    loop->advance(0.5);
    window->sendTouch(1, UITouchPhaseEnded, CGPointMake(300, 270));
    EXPECT_EQ(log.take(), (Lines{"will begin dragging", "scroll", "did end dragging, decelerates",
                                 "will begin decelerating"}));
    EXPECT_NEAR(recorder.atWillDecelerate.y, -55, 1e-9) << "the pull is still there when the finger lifts";
    loop->advance(2.0);
    EXPECT_EQ(log.take(), (Lines{"scroll", "did end decelerating"}));
    EXPECT_EQ(scroll->contentOffset(), CGPointZero);
    for (const CGPoint& p : recorder.offsets) EXPECT_LE(p.y, 0.0) << "springing back never overshoots";
}

TEST_F(ScrollViewTest, AFlickRunsOnAndComesToRestInsideTheContent) {
    // 200 points in 5 steps of 0.02 seconds is 2000 points a second, and the finger lifts without
    // a pause, so the speed is carried into the release.
    drag(CGPointMake(300, 380), CGPointMake(300, 180), 5, 0.02);
    const double atRelease = scroll->contentOffset().y;
    EXPECT_EQ(log.take(), (Lines{"will begin dragging", "scroll", "did end dragging, decelerates",
                                 "will begin decelerating"}));
    // Far longer than the run needs; the end of the deceleration in the log shows that it came to
    // rest by itself.
    loop->advance(10);
    EXPECT_EQ(log.take(), (Lines{"scroll", "did end decelerating"}));
    EXPECT_GT(scroll->contentOffset().y, atRelease + 50) << "it ran on";
    EXPECT_LE(scroll->contentOffset().y, 900) << "and stopped within the content (1200 - 300)";
}

TEST_F(ScrollViewTest, WithoutBouncingTheContentStopsAtItsEdges) {
    scroll->setBounces(false);
    // With bouncing the 150 points would pull the content (150 - 10) / 2 = 70 points past the top.
    // Without it the offset has to stay exactly at the edge.
    drag(CGPointMake(300, 150), CGPointMake(300, 300), 10, 0.05);
    EXPECT_EQ(scroll->contentOffset().y, 0);
}

TEST_F(ScrollViewTest, ADirectionalLockKeepsADragOnItsFirstAxis) {
    // Makes room on both axes, so that the vertical offset staying at 0 is the lock's doing and
    // not a lack of content.
    scroll->setContentSize(CGSizeMake(1200, 1200));
    scroll->setDirectionalLockEnabled(true);
    // 100 points to the left against 20 up: the horizontal axis wins and the smaller movement is
    // dropped for the whole drag.
    drag(CGPointMake(300, 300), CGPointMake(200, 280), 10, 0.05);
    EXPECT_EQ(scroll->contentOffset().y, 0);
    EXPECT_GT(scroll->contentOffset().x, 50);
    // Finishes whatever the release set running, so that nothing is still moving when the fixture
    // is taken down.
    finishAnimations();
}

// The scroll view holds a touch back for a short time. If the finger lifts within it, the content
// gets began and ended together, so a quick tap is not lost.
TEST_F(ScrollViewTest, ATapOnTheContentReachesItWhenTheFingerLifts) {
    window->sendTouch(1, UITouchPhaseBegan, CGPointMake(300, 300));
    EXPECT_TRUE(log.lines.empty()) << "held back while it might become a drag";
    window->sendTouch(1, UITouchPhaseEnded, CGPointMake(300, 300));
    EXPECT_EQ(log.take(), (Lines{"content began", "content ended"}));
    // Held long enough, the content hears the touch before it lifts.
    window->sendTouch(1, UITouchPhaseBegan, CGPointMake(300, 300));
    // Longer than the touch is held back, so began is passed on by the clock and not by the lift.
    loop->advance(0.2);
    EXPECT_EQ(log.take(), Lines{"content began"});
    window->sendTouch(1, UITouchPhaseEnded, CGPointMake(300, 300));
    EXPECT_EQ(log.take(), Lines{"content ended"});
}

TEST_F(ScrollViewTest, ADragTakesTheTouchFromTheContentUnlessItIsAControl) {
    // The content now hears the touch at once. When the movement becomes a drag the touch is taken
    // away again, so cancelled has to come before the delegate hears that dragging begins.
    scroll->setDelaysContentTouches(false);
    drag(CGPointMake(300, 350), CGPointMake(300, 250), 10, 0.05);
    const Lines lines = log.take();
    // The lines below index the list, so the test must stop here if it is shorter.
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0], "content began");
    EXPECT_EQ(lines[1], "content cancelled");
    EXPECT_EQ(lines[2], "will begin dragging");
    loop->advance(3);
    log.take();

    auto button = UIButton::buttonWithType(UIButtonTypeRoundedRect);
    button->setFrame(CGRectMake(50, 150, 200, 100));
    int ups = 0;
    button->addAction([&](UIControl*, UIEvent*) { ++ups; }, UIControlEventTouchUpInside);
    content->addSubview(button);
    // The drag above moved the content. Back at zero, the button covers 150 to 350 across and 250
    // to 350 down in the window, so the next drag starts and ends inside it, which makes it a
    // touch up inside.
    scroll->setContentOffset(CGPointZero);
    log.take();
    // 20 points are twice what a drag needs to begin, so the offset stays at 0 because of the
    // button and not because the move was too short.
    drag(CGPointMake(200, 300), CGPointMake(200, 280), 10, 0.05);
    EXPECT_EQ(scroll->contentOffset().y, 0) << "a drag on a button does not scroll";
    EXPECT_EQ(ups, 1);
    // A view that may not scroll leaves every move to its content.
    scroll->setScrollEnabled(false);
    log.take();
    // The drag has two steps, hence two moves. It starts on the button's bottom edge, 150 + 100 in
    // the content, which does not belong to its rectangle, so the content view hears the touch.
    drag(CGPointMake(300, 350), CGPointMake(300, 250), 2, 0.05);
    EXPECT_EQ(log.take(), (Lines{"content began", "content moved", "content moved", "content ended"}));
}

TEST_F(ScrollViewTest, TheWheelScrollsWithinTheContent) {
    // A delta of -120 is one notch of the wheel towards the user and scrolls 40 points.
    QWheelEvent down(QPointF(50, 50), QPointF(150, 150), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                     Qt::NoScrollPhase, false);
    // Sent to the content's widget, as when the pointer is over the content; the event has to find
    // its way to the scroll view from there.
    QApplication::sendEvent(widgetOf(content.get()), &down);
    EXPECT_EQ(scroll->contentOffset().y, 40);
    EXPECT_EQ(log.take(), Lines{"scroll"});
    scroll->setContentOffset(CGPointMake(0, 890));
    // 890 + 40 would be 930, which is held to the last offset, 1200 - 300 = 900.
    QApplication::sendEvent(widgetOf(content.get()), &down);
    EXPECT_EQ(scroll->contentOffset().y, 900) << "no further than the content's end";
}

TEST_F(ScrollViewTest, AnAnimatedOffsetMovesOnTheClockAndReportsItsEnd) {
    scroll->setContentOffset(CGPointMake(0, 300), true);
    // An animated call changes nothing by itself; the offset starts to move when the clock does.
    EXPECT_EQ(scroll->contentOffset().y, 0);
    loop->advance(0.5);
    EXPECT_EQ(scroll->contentOffset().y, 300);
    EXPECT_EQ(log.take(), (Lines{"scroll", "did end scrolling animation"}));
}

namespace {
// Never shows a negative horizontal offset, as the grid's panes require.
struct NonNegativeX : UIScrollView {
    // An offset of (-70, 5) becomes (0, 5), while one of (30, 5) passes unchanged. This takes
    // effect while dragging because the base class sets its offsets through this virtual method.
    void setContentOffset(CGPoint offset) override { UIScrollView::setContentOffset(CGPointMake(std::max(0.0, offset.x), offset.y)); }
};
}  // namespace

TEST_F(UIKitTest, ASubclassThatAdjustsTheOffsetIsHonouredWhileDragging) {
    auto scroll = New<NonNegativeX>(CGRectMake(0, 0, 300, 300));
    scroll->setContentSize(CGSizeMake(900, 300));
    window->addSubview(scroll);
    // The finger moves 150 points to the right, which would pull a plain scroll view to -70. The
    // finger stays down, so the check below sees the offset during the drag.
    drag(CGPointMake(100, 100), CGPointMake(250, 100), 10, 0.05, false);
    EXPECT_EQ(scroll->contentOffset().x, 0);
    window->sendTouch(1, UITouchPhaseEnded, CGPointMake(250, 100));
    // Lets anything the release started run out while the view still exists.
    loop->advance(2);
}
