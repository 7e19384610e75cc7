// Views: the tree, frames and widgets, z-order, hit testing, resizing,
// creation in two steps and drawing through the core drawing context.
#include "UITestSupport.h"
#include "core/QMBCOrvCDC.h"
#include "platform/graphics/CGContext.h"
#include "platform/ui/UIView.h"

#include <QImage>
#include <QWidget>

#include <stdexcept>

using platform::New;
using platform::UIColor;
using platform::UIGraphicsGetCurrentContext;
using platform::UIView;
using platform::UIViewAutoresizingFlexibleBottomMargin;
using platform::UIViewAutoresizingFlexibleHeight;
using platform::UIViewAutoresizingFlexibleLeftMargin;
using platform::UIViewAutoresizingFlexibleRightMargin;
using platform::UIViewAutoresizingFlexibleWidth;
using platform::UIViewAutoresizingNone;
using platform::grabView;
using platform::widgetOf;
using uitest::UIKitTest;

namespace {

// The default frame serves the tests that look only at the tree. The caller holds a shared
// pointer, so a view stays alive whether or not it is ever added to a superview.
std::shared_ptr<UIView> tagged(int tag, CGRect frame = CGRectMake(0, 0, 10, 10)) {
    auto v = New<UIView>(frame);
    v->setTag(tag);
    return v;
}

// The mask drops the alpha byte, so results compare with plain 0xRRGGBB values. The view is
// grabbed anew on each call, so a call made after a change sees that change.
QRgb pixelAt(const UIView* view, int x, int y) { return grabView(view).pixel(x, y) & 0xFFFFFF; }

}  // namespace

TEST_F(UIKitTest, ViewWithTagLooksAtItselfFirstThenDepthFirstBackToFront) {
    // root(7) -> a(1) -> a1(5) -> a11(9)
    //         -> b(5)
    //         -> c(9)
    auto root = tagged(7);
    // Tags 5 and 9 are each given twice, once deep in the back subview and once to a direct child
    // of the root. A search level by level, or one from front to back, would return b and c and
    // fail.
    auto a = tagged(1), a1 = tagged(5), a11 = tagged(9), b = tagged(5), c = tagged(9);
    root->addSubview(a);
    a->addSubview(a1);
    a1->addSubview(a11);
    root->addSubview(b);
    root->addSubview(c);
    struct Case {
        int tag;
        UIView* expected;
    };
    const Case cases[] = {
        {7, root.get()},  // itself
        {1, a.get()},
        {5, a1.get()},    // inside the first subview before its later sibling
        {9, a11.get()},   // deep in the back subview before a front sibling
        {42, nullptr},
    };
    // Compares pointers, not tags, because a wrong view with the right tag is just what a wrong
    // search order would give.
    for (const Case& row : cases) EXPECT_EQ(root->viewWithTag(row.tag), row.expected) << "tag " << row.tag;
    // Searching from a subview stays inside it.
    EXPECT_EQ(b->viewWithTag(9), nullptr);
}

TEST_F(UIKitTest, FramesInPointsPlaceTheWidgetsAndTheBoundsOriginShiftsTheSubviews) {
    auto parent = New<UIView>(CGRectMake(100, 50, 400, 300));
    // The fractions tell rounding from truncation: 20.4 becomes 20 and 10.6 becomes 11 in the
    // widget's whole-pixel geometry, while the view's own frame keeps them.
    auto child = New<UIView>(CGRectMake(20.4, 10.6, 50, 40));
    parent->addSubview(child);
    window->addSubview(parent);
    EXPECT_EQ(widgetOf(parent.get())->geometry(), QRect(100, 50, 400, 300));
    EXPECT_EQ(widgetOf(child.get())->geometry(), QRect(20, 11, 50, 40));
    EXPECT_TRUE(widgetOf(child.get())->isVisible());

    parent->setBounds(CGRectMake(0, 30, 400, 300));  // content moved up by 30
    // The widget's place is the frame less the bounds origin, rounded after the subtraction: 10.6
    // - 30 = -19.4, which gives -19.
    EXPECT_EQ(widgetOf(child.get())->geometry().topLeft(), QPoint(20, -19));
    EXPECT_EQ(child->frame().origin.y, 10.6) << "the frame stays in the superview's coordinates";
    // A null target means the window's coordinates: the parent's 50 plus the child's 10.6 less the
    // bounds origin of 30 gives 30.6.
    EXPECT_EQ(child->convertPointToView(CGPointZero, nullptr).y, 50 + 10.6 - 30);

    child->setHidden(true);
    EXPECT_FALSE(widgetOf(child.get())->isVisible());
    // Shown again first, so that the next check depends on the alpha alone.
    child->setHidden(false);
    child->setAlpha(0);
    EXPECT_FALSE(widgetOf(child.get())->isVisible());
}

TEST_F(UIKitTest, ZOrderOperationsDecideWhatIsHitAndWhatIsDrawnOnTop) {
    auto host = New<UIView>(CGRectMake(0, 0, 100, 100));
    window->addSubview(host);
    // All three views cover the whole host, so whichever is at the front decides both the hit and
    // the pixel at (50, 50).
    auto red = New<UIView>(CGRectMake(0, 0, 100, 100));
    auto green = New<UIView>(CGRectMake(0, 0, 100, 100));
    auto blue = New<UIView>(CGRectMake(0, 0, 100, 100));
    red->setBackgroundColor(UIColor::redColor());
    green->setBackgroundColor(UIColor::greenColor());
    blue->setBackgroundColor(UIColor::blueColor());
    host->addSubview(red);
    host->addSubview(green);
    host->insertSubviewBelow(blue.get(), green.get());  // red, blue, green
    struct Step {
        std::function<void()> change;
        UIView* front;
        QRgb drawn;
    };
    // Each step starts from the order the one before left, so rows cannot be moved or dropped
    // alone. Back to front the orders are: red blue green; red green blue; blue red green; blue
    // green red; red green blue; red blue green. The first row changes nothing and checks the
    // starting order. The last inserts a view that is already a subview, at index 3, one past the
    // last of the three.
    const Step steps[] = {
        {[] {}, green.get(), 0x00FF00},
        {[&] { host->bringSubviewToFront(blue.get()); }, blue.get(), 0x0000FF},
        {[&] { host->sendSubviewToBack(blue.get()); }, green.get(), 0x00FF00},
        {[&] { host->insertSubviewAbove(red.get(), green.get()); }, red.get(), 0xFF0000},
        {[&] { host->exchangeSubviewAtIndex(0, 2); }, blue.get(), 0x0000FF},
        {[&] { host->insertSubview(green.get(), 3); }, green.get(), 0x00FF00},
    };
    int i = 0;
    for (const Step& step : steps) {
        step.change();
        // The same front view must show in three places: the list of subviews, the hit test and
        // the drawn pixel. A change that reordered the list but not the widgets would pass the
        // first check and fail the last.
        EXPECT_EQ(host->subviews().back().get(), step.front) << "step " << i;
        EXPECT_EQ(window->hitTest(CGPointMake(50, 50), nullptr), step.front) << "step " << i;
        EXPECT_EQ(pixelAt(host.get(), 50, 50), step.drawn) << "step " << i;
        ++i;
    }
    // Inserting green again moved it. A second entry would make this four.
    EXPECT_EQ(host->subviews().size(), 3u);
}

TEST_F(UIKitTest, HiddenTransparentAndNonInteractiveViewsAreNotHit) {
    struct Case {
        const char* name;
        std::function<void(UIView*)> change;
        bool hit;
    };
    const Case cases[] = {
        {"plain", [](UIView*) {}, true},
        {"hidden", [](UIView* v) { v->setHidden(true); }, false},
        {"alpha below 0.01", [](UIView* v) { v->setAlpha(0.005); }, false},
        {"alpha 0.5", [](UIView* v) { v->setAlpha(0.5); }, true},
        {"no interaction", [](UIView* v) { v->setUserInteractionEnabled(false); }, false},
    };
    for (const Case& c : cases) {
        auto back = New<UIView>(CGRectMake(0, 0, 200, 200));
        // The point (65, 65) in the window is (15, 15) in front and (5, 5) in inner, so all three
        // views lie under it and inner wins when nothing is changed.
        auto front = New<UIView>(CGRectMake(50, 50, 100, 100));
        auto inner = New<UIView>(CGRectMake(10, 10, 20, 20));
        front->addSubview(inner);
        back->addSubview(front);
        window->addSubview(back);
        // The change is made to front, not to inner. When the hit then falls to back, it shows
        // that a view left out of the hit test takes its whole subtree with it.
        c.change(front.get());
        UIView* expected = c.hit ? inner.get() : back.get();
        EXPECT_EQ(window->hitTest(CGPointMake(65, 65), nullptr), expected) << c.name;
        // Takes this round's views out of the window so that they do not pile up under the next
        // case.
        back->removeFromSuperview();
    }
}

TEST_F(UIKitTest, AutoresizingMasksShareTheSuperviewsGrowthAmongTheFlexibleParts) {
    struct Case {
        unsigned mask;
        CGRect expected;  // child starts at (10, 20, 100, 50) in a 200 x 100 parent that becomes 300 x 200
    };
    // Across, the child splits its parent into 10 left, 100 width and 90 right; down, into 20 top,
    // 50 height and 30 bottom. The parent grows by 100 each way, and the flexible parts share that
    // in proportion to their old sizes. Height with bottom margin shares 50 to 30, so the height
    // becomes 50 + 62.5 = 112.5. Left with right margin shares 10 to 90, so x becomes 20.
    const Case cases[] = {
        {UIViewAutoresizingNone, CGRectMake(10, 20, 100, 50)},
        {UIViewAutoresizingFlexibleWidth, CGRectMake(10, 20, 200, 50)},
        {UIViewAutoresizingFlexibleLeftMargin, CGRectMake(110, 20, 100, 50)},
        {UIViewAutoresizingFlexibleHeight | UIViewAutoresizingFlexibleBottomMargin, CGRectMake(10, 20, 100 + 0, 50 + 100 * 50.0 / 80)},
        {UIViewAutoresizingFlexibleLeftMargin | UIViewAutoresizingFlexibleRightMargin, CGRectMake(10 + 100 * 10.0 / 100, 20, 100, 50)},
        {UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight, CGRectMake(10, 20, 200, 150)},
    };
    for (const Case& c : cases) {
        auto parent = New<UIView>(CGRectMake(0, 0, 200, 100));
        auto child = New<UIView>(CGRectMake(10, 20, 100, 50));
        child->setAutoresizingMask(c.mask);
        // The child must be in the tree with its mask set before the parent's frame changes, as
        // that change is what resizes it.
        parent->addSubview(child);
        parent->setFrame(CGRectMake(0, 0, 300, 200));
        const CGRect f = child->frame();
        // The shares come from divisions in floating point, so the results are compared within a
        // tolerance.
        EXPECT_NEAR(f.origin.x, c.expected.origin.x, 1e-9) << "mask " << c.mask;
        EXPECT_NEAR(f.origin.y, c.expected.origin.y, 1e-9) << "mask " << c.mask;
        EXPECT_NEAR(f.size.width, c.expected.size.width, 1e-9) << "mask " << c.mask;
        EXPECT_NEAR(f.size.height, c.expected.size.height, 1e-9) << "mask " << c.mask;
    }
}

namespace {

// Records what the creation steps saw.
class TwoStepView : public UIView {
public:
    int counter = 0;            // set by initData
    // Starts at -1 because 0 is the value the test expects; a step that never ran cannot pass for
    // one that saw an empty view.
    double widthSeenByInitData = -1;
    int subviewsSeenByInitData = -1;
    std::vector<std::string> steps;

    // Notes how much of the view exists at this moment, then sets the counter that initWithFrame
    // builds the child from.
    void initData() override {
        widthSeenByInitData = frame().size.width;
        subviewsSeenByInitData = static_cast<int>(subviews().size());
        counter = 3;
        steps.push_back("initData");
    }
    // Records its step only after the base call has returned, so a setFrame made by the base comes
    // before it in the list. The child takes its tag and width from counter: 3 gives tag 3 and
    // width 30, while a counter not yet set would give 0 for both.
    void initWithFrame(CGRect frame) override {
        UIView::initWithFrame(frame);
        steps.push_back("initWithFrame");
        auto child = New<UIView>(CGRectMake(0, 0, counter * 10, 5));
        child->setTag(counter);
        addSubview(child);
    }
    void setFrame(CGRect frame) override {
        steps.push_back("setFrame");
        UIView::setFrame(frame);
    }
};

}  // namespace

TEST_F(UIKitTest, TwoStepCreationRunsInitDataOnTheWholeObjectBeforeTheViewIsBuilt) {
    auto view = New<TwoStepView>(CGRectMake(0, 0, 80, 40));
    // A width of 0, not 80, shows that initData ran before the frame was applied.
    EXPECT_EQ(view->widthSeenByInitData, 0);
    EXPECT_EQ(view->subviewsSeenByInitData, 0);
    EXPECT_EQ(view->steps, (std::vector<std::string>{"initData", "setFrame", "initWithFrame"}));
    // Must stop the test when the child is missing, since the next line dereferences the result.
    ASSERT_NE(view->viewWithTag(3), nullptr) << "the children were built with what initData set";
    EXPECT_EQ(view->viewWithTag(3)->frame().size.width, 30);
}

namespace {

// Draws through the core drawing context, in whatever colour it is given.
class CoreDrawnView : public UIView {
public:
    // Read as 0xRRGGBB, as the pixel checks in the test confirm.
    std::uint32_t colour = 0xFF0000;
    int draws = 0;
    // The drawing context is made afresh for each call, because the graphics context it wraps is
    // current only while the view draws. The rectangle passed in is not used; the fill covers the
    // full 60 by 30 the test gives the view.
    void drawRect(CGRect) override {
        ++draws;
        QMBCOrvCDC dc;
        dc.InitDC(UIGraphicsGetCurrentContext());
        dc.FillRect(QMBCOrvRectMake(0, 0, 60, 30), colour);
    }
};

}  // namespace

TEST_F(UIKitTest, SetNeedsDisplayRepaintsThroughTheCoreDrawingContext) {
    auto view = New<CoreDrawnView>(CGRectMake(10, 10, 60, 30));
    window->addSubview(view);
    EXPECT_EQ(pixelAt(view.get(), 30, 15), 0xFF0000u);
    // At least one, not exactly one: how often the window and the grab make the view draw is not
    // fixed.
    EXPECT_GE(view->draws, 1);
    // Setting the field tells the view nothing, so the repaint has to be asked for.
    view->colour = 0x0000FF;
    view->setNeedsDisplay();
    EXPECT_EQ(pixelAt(view.get(), 30, 15), 0x0000FFu);
    EXPECT_EQ(UIGraphicsGetCurrentContext(), nullptr) << "the context is only current while drawing";
}

TEST_F(UIKitTest, RoundedCornersBordersAndPatternBackgroundsAreDrawn) {
    QImage tile(4, 4, QImage::Format_ARGB32_Premultiplied);
    tile.fill(QColor(Qt::yellow));
    // Makes the tile's top row blue and leaves the other three yellow. Repeated down the view,
    // rows 0, 4, 8 and so on are blue, so row 4 is expected blue and row 5 yellow.
    for (int x = 0; x < 4; ++x) tile.setPixel(x, 0, qRgb(0, 0, 255));
    auto view = New<UIView>(CGRectMake(0, 0, 40, 40));
    view->setBackgroundColor(UIColor::colorWithPatternImage(platform::graphics::makeImage(tile)));
    view->layer().setBorderWidth(2);
    view->layer().setBorderColor(UIColor::redColor());
    window->addSubview(view);
    const QImage shown = grabView(view.get());
    // Row 1 lies within the 2 point border, while rows 4 and 5 below are clear of it.
    EXPECT_EQ(shown.pixel(20, 1) & 0xFFFFFF, 0xFF0000u) << "the border lies over the content";
    EXPECT_EQ(shown.pixel(20, 4) & 0xFFFFFF, 0x0000FFu) << "the pattern repeats every 4 points";
    EXPECT_EQ(shown.pixel(20, 5) & 0xFFFFFF, 0xFFFF00u);
    view->layer().setBorderWidth(0);
    view->layer().setCornerRadius(10);
    view->setClipsToBounds(true);
    EXPECT_NE(grabView(view.get()).pixel(0, 0) & 0xFFFFFF, 0xFFFF00u) << "the rounded corner is cut away";
}

TEST_F(UIKitTest, ASubviewHeldElsewhereOutlivesItsSuperview) {
    auto child = New<UIView>(CGRectMake(0, 0, 5, 5));
    {
        auto parent = New<UIView>(CGRectMake(0, 0, 50, 50));
        parent->addSubview(child);
        EXPECT_EQ(child->superview(), parent.get());
    }
    // The parent went with the block, so the child's link back to it must have been cleared or it
    // would point at a dead view.
    EXPECT_EQ(child->superview(), nullptr);
    auto other = New<UIView>(CGRectMake(0, 0, 50, 50));
    other->addSubview(child);
    window->addSubview(other);
    // Qt deletes child widgets along with their parent. That the child's widget can still be shown
    // means it had left the dead parent's widget in time.
    EXPECT_TRUE(widgetOf(child.get())->isVisible());
    child->removeFromSuperview();
    EXPECT_FALSE(widgetOf(child.get())->isVisible());
    EXPECT_TRUE(other->subviews().empty());
}

TEST_F(UIKitTest, AddingAViewThatWasNotMadeByNewIsRefusedLoudly) {
    auto parent = New<UIView>(CGRectMake(0, 0, 50, 50));
    // On the stack, with no shared pointer owning it, whereas a superview keeps its subviews
    // through shared pointers.
    UIView loose;
    EXPECT_THROW(parent->addSubview(&loose), std::logic_error);
    // The refusal comes before the list is touched, so the parent is as it was.
    EXPECT_TRUE(parent->subviews().empty());
    // Unlike the loose view, this is ignored without an exception.
    parent->addSubview(parent.get());  // a view cannot contain itself
    EXPECT_TRUE(parent->subviews().empty());
}

TEST_F(UIKitTest, LayoutSubviewsRunsOnceOnTheNextTurnAfterASizeChange) {
    struct Counting : UIView {
        int layouts = 0;
        void layoutSubviews() override { ++layouts; }
    };
    auto view = New<Counting>(CGRectMake(0, 0, 10, 10));
    // Runs the layout that creation may have left pending, then the count is set back to 0, so
    // that only the changes below are counted.
    loop->runPending();
    view->layouts = 0;
    view->setFrame(CGRectMake(0, 0, 20, 10));
    view->setFrame(CGRectMake(0, 0, 30, 10));
    view->setFrame(CGRectMake(5, 0, 30, 10));  // a move alone needs no layout
    EXPECT_EQ(view->layouts, 0);
    loop->runPending();
    // Two size changes in one turn are merged into a single layout.
    EXPECT_EQ(view->layouts, 1);
    view->setNeedsLayout();
    // Lays out at once, without waiting for a turn of the loop.
    view->layoutIfNeeded();
    EXPECT_EQ(view->layouts, 2);
}

TEST_F(UIKitTest, PointsConvertBetweenViewsOfOneWindow) {
    auto a = New<UIView>(CGRectMake(100, 100, 300, 300));
    auto b = New<UIView>(CGRectMake(20, 30, 100, 100));
    auto c = New<UIView>(CGRectMake(500, 10, 100, 100));
    a->addSubview(b);
    window->addSubview(a);
    window->addSubview(c);
    const CGPoint p = b->convertPointToView(CGPointMake(5, 5), c.get());
    // By way of the window: b starts at (120, 130), so its (5, 5) is (125, 135) there, and less
    // c's origin (500, 10) that is (-375, 125). A point outside the target's bounds is still
    // converted, not clamped.
    EXPECT_EQ(p, CGPointMake(100 + 20 + 5 - 500, 100 + 30 + 5 - 10));
    EXPECT_EQ(c->convertPointToView(p, b.get()), CGPointMake(5, 5));
    EXPECT_EQ(b->convertRectToView(CGRectMake(1, 2, 3, 4), nullptr), CGRectMake(121, 132, 3, 4));
}
