#pragma once
// The scroll view: shows part of a larger content; the content offset is
// the bounds origin, so subviews lie in content coordinates. A finger drags
// the content (past the edges at half speed when it bounces), a flick lets it
// run on and slow down, and content pulled past an edge springs back; the
// mouse wheel scrolls too. The delegate hears, in order: will begin
// dragging, did scroll (at every step), did end dragging (will decelerate?),
// will begin decelerating, did end decelerating. Deceleration runs on the
// run loop, so tests move it with the virtual clock.
//
// A touch on a subview reaches that subview unless the finger moves far
// enough to scroll first; then the subview hears touchesCancelled (controls
// keep their touch: see touchesShouldCancelInContentView). With
// delaysContentTouches the subview hears touchesBegan only after 0.15 s or
// when the finger lifts.
#include "platform/RunLoop.h"
#include "platform/ui/UIKitTypes.h"
#include "platform/ui/UIView.h"

#include <memory>

namespace platform {

class UIScrollView;
class UIGestureRecognizer;

class UIScrollViewDelegate : public virtual Trackable {
public:
    virtual void scrollViewDidScroll(UIScrollView* scrollView) { (void)scrollView; }
    virtual void scrollViewWillBeginDragging(UIScrollView* scrollView) { (void)scrollView; }
    virtual void scrollViewDidEndDragging(UIScrollView* scrollView, bool willDecelerate) {
        (void)scrollView;
        (void)willDecelerate;
    }
    virtual void scrollViewWillBeginDecelerating(UIScrollView* scrollView) { (void)scrollView; }
    virtual void scrollViewDidEndDecelerating(UIScrollView* scrollView) { (void)scrollView; }
    virtual void scrollViewDidEndScrollingAnimation(UIScrollView* scrollView) { (void)scrollView; }
    virtual void scrollViewDidZoom(UIScrollView* scrollView) { (void)scrollView; }
    virtual UIView* viewForZoomingInScrollView(UIScrollView* scrollView) {
        (void)scrollView;
        return nullptr;
    }
    virtual bool scrollViewShouldScrollToTop(UIScrollView* scrollView) {
        (void)scrollView;
        return true;
    }
};

enum UIScrollViewIndicatorStyle : int {
    UIScrollViewIndicatorStyleDefault = 0,
    UIScrollViewIndicatorStyleBlack = 1,
    UIScrollViewIndicatorStyleWhite = 2,
};

inline constexpr double UIScrollViewDecelerationRateNormal = 0.998;
inline constexpr double UIScrollViewDecelerationRateFast = 0.99;

class UIScrollView : public UIView {
public:
    UIScrollView();
    ~UIScrollView() override;
    void initWithFrame(CGRect frame) override;

    CGPoint contentOffset() const { return bounds().origin; }
    // Moves the content without animation and tells the delegate it scrolled.
    virtual void setContentOffset(CGPoint offset);
    // Animated: moves over 0.3 s, then scrollViewDidEndScrollingAnimation.
    void setContentOffset(CGPoint offset, bool animated);
    CGSize contentSize() const { return m_contentSize; }
    virtual void setContentSize(CGSize size);
    UIEdgeInsets contentInset() const { return m_contentInset; }
    void setContentInset(UIEdgeInsets inset);
    void scrollRectToVisible(CGRect rect, bool animated);
    // The offsets the content may rest at, per axis.
    CGPoint minimumContentOffset() const;
    CGPoint maximumContentOffset() const;

    bool isScrollEnabled() const { return m_scrollEnabled; }
    void setScrollEnabled(bool enabled);
    bool bounces() const { return m_bounces; }
    void setBounces(bool bounces) { m_bounces = bounces; }
    bool alwaysBounceVertical() const { return m_alwaysBounceVertical; }
    void setAlwaysBounceVertical(bool bounce) { m_alwaysBounceVertical = bounce; }
    bool alwaysBounceHorizontal() const { return m_alwaysBounceHorizontal; }
    void setAlwaysBounceHorizontal(bool bounce) { m_alwaysBounceHorizontal = bounce; }
    // A drag that starts mostly along one axis stays on it.
    bool isDirectionalLockEnabled() const { return m_directionalLock; }
    void setDirectionalLockEnabled(bool locked) { m_directionalLock = locked; }
    bool isPagingEnabled() const { return m_paging; }
    void setPagingEnabled(bool paging) { m_paging = paging; }
    bool showsHorizontalScrollIndicator() const { return m_showsHorizontal; }
    void setShowsHorizontalScrollIndicator(bool shows) { m_showsHorizontal = shows; }
    bool showsVerticalScrollIndicator() const { return m_showsVertical; }
    void setShowsVerticalScrollIndicator(bool shows) { m_showsVertical = shows; }
    UIScrollViewIndicatorStyle indicatorStyle() const { return m_indicatorStyle; }
    void setIndicatorStyle(UIScrollViewIndicatorStyle style) { m_indicatorStyle = style; }
    bool delaysContentTouches() const { return m_delaysContentTouches; }
    void setDelaysContentTouches(bool delays);
    bool canCancelContentTouches() const { return m_canCancelContentTouches; }
    void setCanCancelContentTouches(bool cancels) { m_canCancelContentTouches = cancels; }
    double decelerationRate() const { return m_decelerationRate; }
    void setDecelerationRate(double rate) { m_decelerationRate = rate; }
    bool scrollsToTop() const { return m_scrollsToTop; }
    void setScrollsToTop(bool scrolls) { m_scrollsToTop = scrolls; }
    double zoomScale() const { return m_zoomScale; }
    void setZoomScale(double scale);
    double minimumZoomScale() const { return m_minimumZoom; }
    void setMinimumZoomScale(double scale) { m_minimumZoom = scale; }
    double maximumZoomScale() const { return m_maximumZoom; }
    void setMaximumZoomScale(double scale) { m_maximumZoom = scale; }

    bool isTracking() const { return m_tracking; }
    bool isDragging() const { return m_dragging; }
    bool isDecelerating() const { return m_decelerating; }
    // Shows the scroll indicators for a moment.
    void flashScrollIndicators();

    UIScrollViewDelegate* delegate() const { return m_delegate.get(); }
    void setDelegate(UIScrollViewDelegate* delegate) { m_delegate = delegate; }

    // Whether a drag that starts on the content view may take its touch.
    virtual bool touchesShouldBegin(const UITouchSet& touches, UIEvent* event, UIView* contentView);
    virtual bool touchesShouldCancelInContentView(UIView* view);
    UIGestureRecognizer* panGestureRecognizer() const;

protected:
    bool scrollWheel(CGPoint delta) override;
    void widgetsRestacked() override;
    // Hooks for subclasses (the table view lays out its rows here).
    virtual void contentOffsetDidChange() {}

private:
    friend class ScrollPan;
    void beginDragging();
    void dragTo(CGPoint offset);
    void endDragging(CGPoint velocity);
    void startDeceleration(CGPoint velocity);
    void stopDeceleration();
    void decelerationStep();
    void showIndicators(bool show);
    bool canScrollHorizontally() const;
    bool canScrollVertically() const;
    CGPoint rubberBanded(CGPoint offset) const;
    CGPoint clamped(CGPoint offset) const;
    CGPoint pageTarget(CGPoint from, CGPoint velocity) const;

    Weak<UIScrollViewDelegate> m_delegate;
    std::shared_ptr<UIGestureRecognizer> m_pan;
    QWidget* m_indicators = nullptr;
    CGSize m_contentSize;
    UIEdgeInsets m_contentInset;
    CGPoint m_velocity;
    CGPoint m_animationFrom, m_animationTo;
    double m_animationStart = 0;
    Timer m_decelerationTimer;
    Timer m_flashTimer;
    double m_decelerationRate = UIScrollViewDecelerationRateNormal;
    double m_zoomScale = 1, m_minimumZoom = 1, m_maximumZoom = 1;
    UIScrollViewIndicatorStyle m_indicatorStyle = UIScrollViewIndicatorStyleDefault;
    enum class Motion { None, Decelerating, Animating, Paging } m_motion = Motion::None;
    bool m_scrollEnabled = true;
    bool m_bounces = true;
    bool m_alwaysBounceVertical = false;
    bool m_alwaysBounceHorizontal = false;
    bool m_directionalLock = false;
    bool m_paging = false;
    bool m_showsHorizontal = true;
    bool m_showsVertical = true;
    bool m_delaysContentTouches = true;
    bool m_canCancelContentTouches = true;
    bool m_scrollsToTop = true;
    bool m_tracking = false;
    bool m_dragging = false;
    bool m_decelerating = false;
    bool m_indicatorsShown = false;
};

}  // namespace platform
