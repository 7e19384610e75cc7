/*
 * Turns finger drags, wheel turns and animated requests into moves of the bounds origin. ScrollPan
 * watches one touch and, once it has travelled far enough along a scrollable axis, drives the view
 * through beginDragging, dragTo and endDragging. endDragging either hides the indicators or starts
 * a repeating timer, whose decelerationStep carries out momentum, page snaps and animated moves
 * according to m_motion. All these moves end in the one-argument setContentOffset, which informs
 * the subclass hook and the delegate. Callbacks can start or stop motion themselves, so the state
 * is brought up to date before they are called.
 */
#include "platform/ui/UIScrollView.h"

#include "platform/ui/QtViews.h"
#include "platform/ui/UIControl.h"
#include "platform/ui/UIGestureRecognizer.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <deque>

namespace platform {
namespace {

// A finger must travel this far before the content follows it.
constexpr double kPanThreshold = 10.0;
// The content touch is held back this long with delaysContentTouches.
constexpr double kContentTouchDelay = 0.15;
// A drag that starts this much more along one axis locks to it.
constexpr double kLockRatio = 1.5;
// Past an edge the content moves at this share of the finger's speed.
constexpr double kRubberBand = 0.5;
// Below this speed (points per second) a released drag does not run on.
constexpr double kMinFlingSpeed = 50.0;
// Only the moves of the last stretch of a drag count for its speed.
constexpr double kVelocityWindow = 0.1;
// Both the timer period and the fixed time step of the momentum sums in decelerationStep.
constexpr double kScrollStepInterval = 1.0 / 60;
// Time constant of the spring back to the edge (seconds).
constexpr double kSpringTime = 0.08;
// Length in seconds of an animated offset change and of a page snap.
constexpr double kScrollAnimation = 0.3;
// A released drag comes to rest when it is closer to its allowed range than this (points) and also
// slower than kStopSpeed (points per second).
constexpr double kStopDistance = 0.5;
constexpr double kStopSpeed = 10.0;
constexpr double kFlashSeconds = 0.8;
constexpr double kIndicatorWidth = 3.0;
constexpr double kIndicatorInset = 2.0;
constexpr double kIndicatorMinLength = 20.0;

// An overlay that covers the visible part of the scroll view and draws the bars. It keeps no
// scroll state: each paint reads offset, sizes and style from the view, so a change shows after
// the next update(). Mouse events pass through it to the content below.
class IndicatorWidget : public QWidget {
public:
    IndicatorWidget(UIScrollView* view, QWidget* parent) : QWidget(parent), m_view(view) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QColor colour = m_view->indicatorStyle() == UIScrollViewIndicatorStyleWhite ? QColor(255, 255, 255, 170)
                                                                                         : QColor(0, 0, 0, 130);
        const CGRect b = m_view->bounds();
        const CGSize c = m_view->contentSize();
        auto bar = [&](double viewLen, double contentLen, double offset, bool vertical) {
            // Content that fits needs no bar, and returning here keeps the division by contentLen
            // - viewLen below away from zero.
            if (contentLen <= viewLen || viewLen <= 0) return;
            const double track = viewLen - 2 * kIndicatorInset;
            const double len = std::max(kIndicatorMinLength, track * viewLen / contentLen);
            // A view 480 long over 960 of content at offset 240 has a track of 476, a bar of 238
            // and a position of 2 + 238 * 0.5 = 121. The clamp keeps the bar on its track while
            // the content is pulled past an edge.
            const double pos = kIndicatorInset + (track - len) * std::clamp(offset / (contentLen - viewLen), 0.0, 1.0);
            QRectF r = vertical ? QRectF(width() - kIndicatorWidth - kIndicatorInset, pos, kIndicatorWidth, len)
                                : QRectF(pos, height() - kIndicatorWidth - kIndicatorInset, len, kIndicatorWidth);
            QPainterPath path;
            path.addRoundedRect(r, kIndicatorWidth / 2, kIndicatorWidth / 2);
            painter.fillPath(path, colour);
        };
        if (m_view->showsVerticalScrollIndicator()) bar(b.size.height, c.height, b.origin.y, true);
        if (m_view->showsHorizontalScrollIndicator()) bar(b.size.width, c.width, b.origin.x, false);
    }

private:
    UIScrollView* m_view;
};

}  // namespace

// The scroll view's pan: follows the finger once it has moved far enough
// along a direction the view can scroll, taking the touch from the content.
class ScrollPan : public UIGestureRecognizer {
public:
    explicit ScrollPan(UIScrollView* view) : m_view(view) { setDelayLimit(kContentTouchDelay); }

    void touchesBegan(const UITouchSet& touches, UIEvent* event) override {
        (void)event;
        // With more than one finger down nothing new is taken up, so the pan stays with the touch
        // it already follows.
        if (numberOfTouches() > 1 || !touches.anyObject()) return;
        m_touch = touches.anyObject();
        // Window coordinates, because the view's own coordinates shift with the content while it
        // is dragged.
        m_start = m_touch->locationInView(nullptr);
        m_startOffset = m_view->contentOffset();
        m_samples.clear();
        m_axisH = m_axisV = true;
        // A finger put down catches content that is still moving, whether or not a drag follows.
        m_view->stopDeceleration();
        m_view->m_tracking = true;
    }

    void touchesMoved(const UITouchSet& touches, UIEvent* event) override {
        (void)event;
        UITouch* touch = nullptr;
        for (UITouch* t : touches)
            if (t == m_touch) touch = t;
        if (!touch) return;
        const CGPoint p = touch->locationInView(nullptr);
        if (state() == UIGestureRecognizerStatePossible) {
            if (!m_view->isScrollEnabled()) {
                setState(UIGestureRecognizerStateFailed);
                return;
            }
            const double dx = p.x - m_start.x, dy = p.y - m_start.y;
            if (std::hypot(dx, dy) < kPanThreshold) return;
            const bool canH = m_view->canScrollHorizontally(), canV = m_view->canScrollVertically();
            m_axisH = canH;
            m_axisV = canV;
            // With dx 30 and dy 10, 30 exceeds 1.5 * 10 and the vertical axis is dropped. With dx
            // 12 and dy 10 neither test holds and the drag moves both ways.
            if (m_view->isDirectionalLockEnabled() && canH && canV) {
                if (std::fabs(dx) > kLockRatio * std::fabs(dy)) m_axisV = false;
                if (std::fabs(dy) > kLockRatio * std::fabs(dx)) m_axisH = false;
            }
            // A move along an axis the view cannot scroll belongs to the content.
            const bool alongH = std::fabs(dx) >= std::fabs(dy);
            if ((alongH && !m_axisH) || (!alongH && !m_axisV)) {
                setState(UIGestureRecognizerStateFailed);
                return;
            }
            UIView* content = touch->view();
            // Only a touch that began on a subview needs leave to be taken over; one on the scroll
            // view itself skips both questions.
            if (content && content != m_view && m_view->canCancelContentTouches() == false) {
                setState(UIGestureRecognizerStateFailed);
                return;
            }
            if (content && content != m_view && !m_view->touchesShouldCancelInContentView(content)) {
                setState(UIGestureRecognizerStateFailed);
                return;
            }
            // Distances count from here and not from m_start, so the content does not jump by the
            // threshold. A finger that went down at y 300 and is taken over at 288 moves nothing
            // yet; at 280 the offset has grown by 8.
            m_anchor = p;
            m_startOffset = m_view->contentOffset();
            setState(UIGestureRecognizerStateBegan);
            m_view->beginDragging();
        }
        if (state() != UIGestureRecognizerStateBegan && state() != UIGestureRecognizerStateChanged) return;
        CGPoint target = m_startOffset;
        if (m_axisH) target.x -= p.x - m_anchor.x;
        if (m_axisV) target.y -= p.y - m_anchor.y;
        m_view->dragTo(target);
        // The offset is sampled after dragTo, so the speed is that of the content, with the
        // slowing past an edge included.
        m_samples.push_back({touch->timestamp(), m_view->contentOffset()});
        // Old samples go, but two are kept so that a speed can still be worked out after a slow
        // stretch.
        while (m_samples.size() > 2 && touch->timestamp() - m_samples.front().first > kVelocityWindow)
            m_samples.pop_front();
        setState(UIGestureRecognizerStateChanged);
    }

    void touchesEnded(const UITouchSet& touches, UIEvent* event) override {
        (void)event;
        if (std::find(touches.begin(), touches.end(), m_touch) == touches.end()) return;
        m_view->m_tracking = false;
        if (state() == UIGestureRecognizerStateBegan || state() == UIGestureRecognizerStateChanged) {
            CGPoint velocity;
            // Offsets 100 and 130 taken 0.05 s apart give 600 points per second. One sample alone
            // gives no speed, and the velocity stays at zero.
            if (m_samples.size() >= 2) {
                const auto& a = m_samples.front();
                const auto& b = m_samples.back();
                const double dt = b.first - a.first;
                // The finger moves the other way from the offset.
                if (dt > 0) velocity = CGPointMake((b.second.x - a.second.x) / dt, (b.second.y - a.second.y) / dt);
                // A finger that rested before lifting leaves no fresh sample, so the earlier
                // movement must not fling the content.
                if (m_touch->timestamp() - b.first > kVelocityWindow) velocity = CGPointZero;
            }
            setState(UIGestureRecognizerStateEnded);
            m_view->endDragging(velocity);
        } else if (state() == UIGestureRecognizerStatePossible) {
            // The finger lifted before it became a drag, so the pan gives up its claim instead of
            // reporting an end.
            setState(UIGestureRecognizerStateFailed);
        }
        m_touch = nullptr;
    }

    void touchesCancelled(const UITouchSet& touches, UIEvent* event) override {
        (void)event;
        if (std::find(touches.begin(), touches.end(), m_touch) == touches.end()) return;
        m_view->m_tracking = false;
        if (state() == UIGestureRecognizerStateBegan || state() == UIGestureRecognizerStateChanged) {
            setState(UIGestureRecognizerStateCancelled);
            // Zero velocity rules out a fling, yet content past an edge still springs back and
            // paging still snaps.
            m_view->endDragging(CGPointZero);
        }
        m_touch = nullptr;
    }

    void reset() override {
        m_touch = nullptr;
        m_samples.clear();
    }

private:
    UIScrollView* m_view;
    UITouch* m_touch = nullptr;
    // m_start is where the finger went down and serves the threshold test; m_anchor is where the
    // drag took over, and m_startOffset the content offset belonging to it.
    CGPoint m_start, m_anchor, m_startOffset;
    // Touch time in seconds and the content offset at that time, oldest first.
    std::deque<std::pair<double, CGPoint>> m_samples;
    bool m_axisH = true, m_axisV = true;
};

UIScrollView::UIScrollView() = default;

UIScrollView::~UIScrollView() = default;

void UIScrollView::initWithFrame(CGRect frame) {
    m_pan = std::make_shared<ScrollPan>(this);
    // setDelaysContentTouches may be called before the pan exists; it then only stores the flag,
    // which is applied here.
    m_pan->setDelaysTouchesBegan(m_delaysContentTouches);
    addGestureRecognizer(m_pan);
    m_indicators = new IndicatorWidget(this, widget());
    m_indicators->hide();
    UIView::initWithFrame(frame);
    setClipsToBounds(true);
}

UIGestureRecognizer* UIScrollView::panGestureRecognizer() const { return m_pan.get(); }

void UIScrollView::setDelaysContentTouches(bool delays) {
    m_delaysContentTouches = delays;
    if (m_pan) m_pan->setDelaysTouchesBegan(delays);
}

void UIScrollView::setScrollEnabled(bool enabled) {
    m_scrollEnabled = enabled;
    if (!enabled) stopDeceleration();
}

// Restacked subviews could end up above the overlay and hide the bars.
void UIScrollView::widgetsRestacked() {
    if (m_indicators) m_indicators->raise();
}

// Takes the offset as given, without clamping, since rubber-banding and springing need positions
// past the edges. A non-finite offset is dropped without a callback. An unchanged offset skips the
// bounds update but still reaches the hook and the delegate.
void UIScrollView::setContentOffset(CGPoint offset) {
    if (!std::isfinite(offset.x) || !std::isfinite(offset.y)) return;
    const CGPoint old = contentOffset();
    if (offset != old) {
        setBounds(CGRect{offset, bounds().size});
        if (m_indicators) {
            m_indicators->setGeometry(widget()->rect());
            m_indicators->update();
        }
    }
    // Holds on to the view while the callbacks run, in case one of them lets go of its last owner.
    auto keep = retain(static_cast<UIView*>(this));
    contentOffsetDidChange();
    if (UIScrollViewDelegate* d = delegate()) d->scrollViewDidScroll(this);
}

// Ends the motion in progress first, or two motions would compete for the offset. For that reason
// dragTo and decelerationStep use the one-argument form: this one would stop their own timer. An
// animated move leaves m_decelerating false, so isDecelerating() does not report it.
void UIScrollView::setContentOffset(CGPoint offset, bool animated) {
    stopDeceleration();
    if (!animated) {
        setContentOffset(offset);
        return;
    }
    m_animationFrom = contentOffset();
    m_animationTo = offset;
    m_animationStart = runLoop().monotonicSeconds();
    m_motion = Motion::Animating;
    m_decelerationTimer.start(kScrollStepInterval, true, [this] { decelerationStep(); });
}

void UIScrollView::setContentSize(CGSize size) {
    m_contentSize = CGSizeMake(std::max(0.0, size.width), std::max(0.0, size.height));
    if (m_indicators) m_indicators->update();
}

void UIScrollView::setContentInset(UIEdgeInsets inset) { m_contentInset = inset; }

void UIScrollView::setZoomScale(double scale) {
    // The upper bound is raised to the minimum because clamp needs ordered limits: minimum 2 with
    // maximum 1 yields 2.
    m_zoomScale = std::clamp(scale, m_minimumZoom, std::max(m_minimumZoom, m_maximumZoom));
    if (UIScrollViewDelegate* d = delegate()) d->scrollViewDidZoom(this);
}

CGPoint UIScrollView::minimumContentOffset() const { return CGPointMake(-m_contentInset.left, -m_contentInset.top); }

CGPoint UIScrollView::maximumContentOffset() const {
    const CGPoint min = minimumContentOffset();
    const CGSize b = bounds().size;
    // Content 1000 high with a bottom inset of 20 in a view 480 high may rest as far as 540. For
    // content smaller than the view the sum can fall below the minimum; the outer max then leaves
    // a single resting offset and keeps the order that clamp relies on.
    return CGPointMake(std::max(min.x, m_contentSize.width + m_contentInset.right - b.width),
                       std::max(min.y, m_contentSize.height + m_contentInset.bottom - b.height));
}

CGPoint UIScrollView::clamped(CGPoint offset) const {
    const CGPoint min = minimumContentOffset(), max = maximumContentOffset();
    return CGPointMake(std::clamp(offset.x, min.x, max.x), std::clamp(offset.y, min.y, max.y));
}

bool UIScrollView::canScrollHorizontally() const {
    // Always-bounce lets content that fits be dragged as well; it has nowhere to go and springs
    // back on release.
    return m_alwaysBounceHorizontal ||
           m_contentSize.width + m_contentInset.left + m_contentInset.right > bounds().size.width;
}

bool UIScrollView::canScrollVertically() const {
    return m_alwaysBounceVertical ||
           m_contentSize.height + m_contentInset.top + m_contentInset.bottom > bounds().size.height;
}

CGPoint UIScrollView::rubberBanded(CGPoint offset) const {
    const CGPoint min = minimumContentOffset(), max = maximumContentOffset();
    auto band = [this](double v, double lo, double hi) {
        if (!m_bounces) return std::clamp(v, lo, hi);
        // With a range of 0 to 540, a finger asking for -40 gets -20 and one asking for 600 gets
        // 570.
        if (v < lo) return lo - (lo - v) * kRubberBand;
        if (v > hi) return hi + (v - hi) * kRubberBand;
        return v;
    };
    return CGPointMake(band(offset.x, min.x, max.x), band(offset.y, min.y, max.y));
}

// Moves by the least that helps, per axis. With y 100 to 500 visible, a rect from 480 to 560 gives
// 560 - 400 = 160. A rect starting before the visible part aligns its start, even if it also ends
// beyond it. If the clamped target is the current offset, no delegate call is made.
void UIScrollView::scrollRectToVisible(CGRect rect, bool animated) {
    const CGRect b = bounds();
    CGPoint target = b.origin;
    if (rect.origin.x < b.origin.x) target.x = rect.origin.x;
    else if (CGRectGetMaxX(rect) > CGRectGetMaxX(b)) target.x = CGRectGetMaxX(rect) - b.size.width;
    if (rect.origin.y < b.origin.y) target.y = rect.origin.y;
    else if (CGRectGetMaxY(rect) > CGRectGetMaxY(b)) target.y = CGRectGetMaxY(rect) - b.size.height;
    target = clamped(target);
    if (target != b.origin) setContentOffset(target, animated);
}

bool UIScrollView::touchesShouldBegin(const UITouchSet& touches, UIEvent* event, UIView* contentView) {
    (void)touches;
    (void)event;
    (void)contentView;
    return true;
}

bool UIScrollView::touchesShouldCancelInContentView(UIView* view) { return dynamic_cast<UIControl*>(view) == nullptr; }

bool UIScrollView::scrollWheel(CGPoint delta) {
    if (!m_scrollEnabled) return UIView::scrollWheel(delta);
    const bool h = canScrollHorizontally() && delta.x != 0;
    const bool v = canScrollVertically() && delta.y != 0;
    if (!h && !v) return UIView::scrollWheel(delta);
    stopDeceleration();
    const CGPoint offset = contentOffset();
    // The wheel is clamped, not rubber-banded, since no finger release follows that would spring
    // the content back.
    const CGPoint target = clamped(CGPointMake(offset.x + (h ? delta.x : 0), offset.y + (v ? delta.y : 0)));
    // At the end of the range nothing would move, so the base class gets the wheel, as it does for
    // an axis that cannot scroll.
    if (target == offset) return UIView::scrollWheel(delta);
    setContentOffset(target);
    flashScrollIndicators();
    return true;
}

void UIScrollView::beginDragging() {
    // Set before the callback so that isDragging() is already true there, and so that a flash
    // timer running out does not hide the bars mid-drag.
    m_dragging = true;
    showIndicators(true);
    auto keep = retain(static_cast<UIView*>(this));
    if (UIScrollViewDelegate* d = delegate()) d->scrollViewWillBeginDragging(this);
}

void UIScrollView::dragTo(CGPoint offset) { setContentOffset(rubberBanded(offset)); }

// Decides whether motion follows the release: content past an edge, a speed above kMinFlingSpeed,
// or paging with the offset between pages. The decision comes before scrollViewDidEndDragging
// because the delegate is told of it.
void UIScrollView::endDragging(CGPoint velocity) {
    auto keep = retain(static_cast<UIView*>(this));
    m_dragging = false;
    const CGPoint offset = contentOffset();
    const bool outside = clamped(offset) != offset;
    // Speed along an axis that cannot scroll must neither count as a fling nor move the content
    // later.
    if (!canScrollHorizontally()) velocity.x = 0;
    if (!canScrollVertically()) velocity.y = 0;
    const bool flung = std::hypot(velocity.x, velocity.y) > kMinFlingSpeed;
    const bool paging = m_paging && pageTarget(offset, velocity) != offset;
    const bool decelerate = outside || flung || paging;
    if (UIScrollViewDelegate* d = delegate()) d->scrollViewDidEndDragging(this, decelerate);
    if (decelerate)
        startDeceleration(flung ? velocity : CGPointZero);
    else
        showIndicators(false);
}

// A fling goes on to the next page in its direction, a slow release to the nearest one. With pages
// 320 wide and offset 400 the index is 1.25: speed 200 rounds up to 640, speed -200 down to 320,
// and speed 0 to 320. The result is clamped, so a last partial page rests at the maximum offset.
CGPoint UIScrollView::pageTarget(CGPoint from, CGPoint velocity) const {
    const CGSize page = bounds().size;
    auto snap = [](double offset, double size, double v) {
        if (size <= 0) return offset;
        double index = offset / size;
        index = v > kMinFlingSpeed ? std::ceil(index) : v < -kMinFlingSpeed ? std::floor(index) : std::round(index);
        return index * size;
    };
    return clamped(CGPointMake(snap(from.x, page.width, velocity.x), snap(from.y, page.height, velocity.y)));
}

void UIScrollView::startDeceleration(CGPoint velocity) {
    m_decelerating = true;
    m_velocity = velocity;
    m_motion = Motion::Decelerating;
    // Paging replaces momentum by a glide of fixed length; here the velocity only chooses the
    // page.
    if (m_paging) {
        m_motion = Motion::Paging;
        m_animationFrom = contentOffset();
        m_animationTo = pageTarget(m_animationFrom, velocity);
        m_animationStart = runLoop().monotonicSeconds();
    }
    auto keep = retain(static_cast<UIView*>(this));
    if (UIScrollViewDelegate* d = delegate()) d->scrollViewWillBeginDecelerating(this);
    // The delegate may have stopped this motion or begun an animated one inside the callback.
    // Either clears m_decelerating, and the timer must then be left as the callback set it.
    if (m_decelerating) m_decelerationTimer.start(kScrollStepInterval, true, [this] { decelerationStep(); });
}

// Stops deceleration, page snaps and animated moves alike without telling the delegate; the end
// callbacks come from decelerationStep. Bars are hidden only if a deceleration was under way, so a
// flash is not cut short.
void UIScrollView::stopDeceleration() {
    m_decelerationTimer.invalidate();
    const bool was = m_decelerating;
    m_decelerating = false;
    m_motion = Motion::None;
    if (was) showIndicators(false);
}

void UIScrollView::decelerationStep() {
    auto keep = retain(static_cast<UIView*>(this));
    const CGPoint offset = contentOffset();
    if (m_motion == Motion::Animating || m_motion == Motion::Paging) {
        const double t = std::clamp((runLoop().monotonicSeconds() - m_animationStart) / kScrollAnimation, 0.0, 1.0);
        // Starts fast and eases out: at half the time, 0.5 * 1.5 = 0.75 of the way is done. At t =
        // 1 it is exactly 1, so the move lands on its target.
        const double e = t * (2 - t);
        setContentOffset(CGPointMake(m_animationFrom.x + (m_animationTo.x - m_animationFrom.x) * e,
                                     m_animationFrom.y + (m_animationTo.y - m_animationFrom.y) * e));
        if (t < 1) return;
        // Kept aside because the motion is cleared before the delegate hears of the end; a new
        // motion started in that callback would otherwise be wiped out.
        const Motion finished = m_motion;
        m_decelerationTimer.invalidate();
        m_motion = Motion::None;
        if (finished == Motion::Animating) {
            if (UIScrollViewDelegate* d = delegate()) d->scrollViewDidEndScrollingAnimation(this);
        } else {
            m_decelerating = false;
            showIndicators(false);
            if (UIScrollViewDelegate* d = delegate()) d->scrollViewDidEndDecelerating(this);
        }
        return;
    }
    // Momentum inside the bounds; a spring towards the nearest edge outside them.
    const double ms = kScrollStepInterval * 1000;
    // The rate applies per millisecond. The normal 0.998 becomes about 0.967 for one step, so 600
    // points per second moves the content 10 points and drops to about 580.
    const double friction = std::pow(m_decelerationRate, ms);
    CGPoint next = CGPointMake(offset.x + m_velocity.x * kScrollStepInterval, offset.y + m_velocity.y * kScrollStepInterval);
    m_velocity = CGPointMake(m_velocity.x * friction, m_velocity.y * friction);
    const CGPoint edge = clamped(next);
    // Without bouncing the content stops dead at the edge. Each axis loses its speed separately,
    // so sliding along the other one goes on.
    if (!m_bounces) {
        if (edge.x != next.x) m_velocity.x = 0;
        if (edge.y != next.y) m_velocity.y = 0;
        next = edge;
    } else {
        // The share of the remaining distance covered in one step, about 0.19 here: content 40
        // points past an edge comes back to about 32.5.
        const double pull = 1 - std::exp(-kScrollStepInterval / kSpringTime);
        auto spring = [pull](double& v, double& pos, double target) {
            if (pos == target) return;
            v *= 0.5;  // running past the edge loses speed quickly
            pos += (target - pos) * pull;
        };
        spring(m_velocity.x, next.x, edge.x);
        spring(m_velocity.y, next.y, edge.y);
    }
    // Both tests are needed: slow content may still hang far past an edge, and fast content may
    // just be crossing it. Inside the range next equals edge, so only the speed counts.
    const bool settled = std::hypot(m_velocity.x, m_velocity.y) < kStopSpeed &&
                         std::hypot(next.x - edge.x, next.y - edge.y) < kStopDistance;
    // The spring only approaches the edge by shares, so the last bit is set exactly.
    if (settled) next = edge;
    setContentOffset(next);
    if (!settled) return;
    m_decelerationTimer.invalidate();
    m_decelerating = false;
    m_motion = Motion::None;
    showIndicators(false);
    if (UIScrollViewDelegate* d = delegate()) d->scrollViewDidEndDecelerating(this);
}

void UIScrollView::showIndicators(bool show) {
    // The overlay is made in initWithFrame; before that there is nothing to show.
    if (!m_indicators) return;
    m_indicatorsShown = show;
    // The view may have changed size since the overlay was last placed.
    m_indicators->setGeometry(widget()->rect());
    m_indicators->setVisible(show);
    m_indicators->raise();
    m_indicators->update();
}

void UIScrollView::flashScrollIndicators() {
    showIndicators(true);
    m_flashTimer.start(kFlashSeconds, false, [this] {
        // A drag or deceleration still running hides the bars at its own end.
        if (!m_dragging && !m_decelerating) showIndicators(false);
    });
}

}  // namespace platform
