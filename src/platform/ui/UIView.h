#pragma once
// The view of the UI kit: a rectangle in points inside its superview, with
// subviews in back-to-front order, drawn by drawRect through the current
// graphics context. Each view stands on a Qt widget of its own, which the
// system's code never sees.
//
// Views are shared objects, like the platform's reference-counted ones: a
// superview holds its subviews, a field that owns a view holds a
// std::shared_ptr, and a view made with New<T>(frame) goes through the
// platform's two steps: initData() runs on the complete object first, then
// initWithFrame(frame) builds the view (subclasses call the base first and
// add their subviews after it).
//
// Departures from the platform, forced by Qt widgets: a view always clips
// its subviews to its bounds (clipsToBounds only decides whether rounded
// corners also clip), and a transform other than a translation is kept but
// not drawn.
#include "platform/CGGeometry.h"
#include "platform/graphics/CGColor.h"
#include "platform/ui/UIKitTypes.h"
#include "platform/ui/UIResponder.h"

#include <concepts>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QPainter;
class QWidget;

namespace platform {

class UIViewController;
class UIWindow;
class UIGestureRecognizer;
class ViewWidget;

// The few layer properties the screens set: rounded corners, a border drawn
// over the view's content and subviews, and clipping to the rounded shape.
class CALayer {
public:
    double cornerRadius() const { return m_cornerRadius; }
    void setCornerRadius(double radius);
    double borderWidth() const { return m_borderWidth; }
    void setBorderWidth(double width);
    const UIColor& borderColor() const { return m_borderColor; }
    void setBorderColor(const UIColor& color);
    bool masksToBounds() const;
    void setMasksToBounds(bool masks);

private:
    friend class UIView;
    explicit CALayer(UIView* view) : m_view(view) {}
    UIView* m_view;
    double m_cornerRadius = 0;
    double m_borderWidth = 0;
    UIColor m_borderColor = UIColor::blackColor();
};

enum UIViewAnimationCurve : int {
    UIViewAnimationCurveEaseInOut = 0,
    UIViewAnimationCurveEaseIn = 1,
    UIViewAnimationCurveEaseOut = 2,
    UIViewAnimationCurveLinear = 3,
};

enum UIViewAnimationOptions : unsigned {
    UIViewAnimationOptionNone = 0,
    UIViewAnimationOptionBeginFromCurrentState = 1u << 2,
    UIViewAnimationOptionCurveEaseInOut = 0u << 16,
    UIViewAnimationOptionCurveEaseIn = 1u << 16,
    UIViewAnimationOptionCurveEaseOut = 2u << 16,
    UIViewAnimationOptionCurveLinear = 3u << 16,
};

class UIView : public UIResponder, public std::enable_shared_from_this<UIView> {
public:
    // For std::make_shared; make views with New<T>(frame).
    UIView();
    ~UIView() override;

    // The two creation steps (see the top of this file).
    virtual void initData() {}
    virtual void initWithFrame(CGRect frame);

    // Geometry, in points. The frame is in the superview's coordinates, the
    // bounds in the view's own: a bounds origin moves what the view shows
    // (a scroll view's content offset is its bounds origin).
    CGRect frame() const { return m_frame; }
    virtual void setFrame(CGRect frame);
    CGRect bounds() const { return CGRect{m_boundsOrigin, m_frame.size}; }
    virtual void setBounds(CGRect bounds);
    CGPoint center() const;
    void setCenter(CGPoint center);
    const CGAffineTransform& transform() const { return m_transform; }
    void setTransform(const CGAffineTransform& transform);

    // Resizing: when this view's size changes, subviews follow their masks.
    UIViewAutoresizing autoresizingMask() const { return m_autoresizingMask; }
    void setAutoresizingMask(UIViewAutoresizing mask) { m_autoresizingMask = mask; }
    void setAutoresizingMask(unsigned mask) { m_autoresizingMask = static_cast<UIViewAutoresizing>(mask); }
    bool autoresizesSubviews() const { return m_autoresizesSubviews; }
    void setAutoresizesSubviews(bool resizes) { m_autoresizesSubviews = resizes; }
    virtual CGSize sizeThatFits(CGSize size) const;
    void sizeToFit();

    // Layout: layoutSubviews runs on the next turn of the run loop after
    // setNeedsLayout (a size change asks for it), or at once from layoutIfNeeded.
    virtual void layoutSubviews() {}
    void setNeedsLayout();
    void layoutIfNeeded();
    // The pass the next turn would run, now. The pass is asked of the run
    // loop installed when the first view asked; a program that installs
    // another loop (a test) runs this first, or views would wait for a turn
    // of the old loop that never comes.
    static void layoutPendingViews();

    // The hierarchy. Subviews are back to front; adding a view that has a
    // superview moves it.
    UIView* superview() const { return m_superview; }
    const std::vector<std::shared_ptr<UIView>>& subviews() const { return m_subviews; }
    void addSubview(const std::shared_ptr<UIView>& view);
    void addSubview(UIView* view);
    void insertSubview(UIView* view, int index);
    void insertSubviewBelow(UIView* view, UIView* sibling);
    void insertSubviewAbove(UIView* view, UIView* sibling);
    void bringSubviewToFront(UIView* view);
    void sendSubviewToBack(UIView* view);
    void exchangeSubviewAtIndex(int index1, int index2);
    void removeFromSuperview();
    bool isDescendantOfView(const UIView* view) const;
    // The window this view is shown in, if any.
    UIWindow* window() const;
    // This view when its tag matches, else the first match among the
    // subviews, depth first, back to front.
    UIView* viewWithTag(int tag);
    // Hooks around hierarchy changes.
    virtual void willMoveToSuperview(UIView* newSuperview) { (void)newSuperview; }
    virtual void didMoveToSuperview() {}
    virtual void willMoveToWindow(UIWindow* newWindow) { (void)newWindow; }
    virtual void didMoveToWindow() {}
    virtual void didAddSubview(UIView* subview) { (void)subview; }
    virtual void willRemoveSubview(UIView* subview) { (void)subview; }

    // Appearance.
    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }
    bool isHidden() const { return m_hidden; }
    virtual void setHidden(bool hidden);
    double alpha() const { return m_alpha; }
    void setAlpha(double alpha);
    bool isOpaque() const { return m_opaque; }
    void setOpaque(bool opaque) { m_opaque = opaque; }
    // No colour is drawn until one is set; a pattern colour tiles its image.
    const std::optional<UIColor>& backgroundColor() const { return m_backgroundColor; }
    virtual void setBackgroundColor(const std::optional<UIColor>& color);
    bool clipsToBounds() const { return m_clipsToBounds; }
    void setClipsToBounds(bool clips);
    CALayer& layer() { return m_layer; }
    const CALayer& layer() const { return m_layer; }
    UIViewContentMode contentMode() const { return m_contentMode; }
    void setContentMode(UIViewContentMode mode);

    // Drawing: drawRect runs with the view's graphics context current
    // (UIGraphicsGetCurrentContext), in the view's bounds coordinates, over
    // the background colour. The base draws nothing.
    virtual void drawRect(CGRect rect);
    void setNeedsDisplay();
    void setNeedsDisplayInRect(CGRect rect);

    // Touches: hidden views, views with alpha below 0.01 and views that take
    // no interaction are skipped by the hit test along with their subviews.
    bool isUserInteractionEnabled() const { return m_userInteractionEnabled; }
    void setUserInteractionEnabled(bool enabled) { m_userInteractionEnabled = enabled; }
    // Without it, a view is given only the first of several touches.
    bool isMultipleTouchEnabled() const { return m_multipleTouchEnabled; }
    void setMultipleTouchEnabled(bool enabled) { m_multipleTouchEnabled = enabled; }
    bool isExclusiveTouch() const { return m_exclusiveTouch; }
    void setExclusiveTouch(bool exclusive) { m_exclusiveTouch = exclusive; }
    // The deepest view under the point (in this view's coordinates), front first.
    virtual UIView* hitTest(CGPoint point, UIEvent* event);
    virtual bool pointInside(CGPoint point, UIEvent* event) const;
    UIResponder* nextResponder() const override;

    void addGestureRecognizer(const std::shared_ptr<UIGestureRecognizer>& recognizer);
    void removeGestureRecognizer(UIGestureRecognizer* recognizer);
    const std::vector<std::shared_ptr<UIGestureRecognizer>>& gestureRecognizers() const { return m_recognizers; }

    // Coordinate conversion; nullptr means the window.
    CGPoint convertPointToView(CGPoint point, const UIView* view) const;
    CGPoint convertPointFromView(CGPoint point, const UIView* view) const;
    CGRect convertRectToView(CGRect rect, const UIView* view) const;
    CGRect convertRectFromView(CGRect rect, const UIView* view) const;

    // Animations: changes of frame, bounds, center and alpha made inside the
    // block take effect at once in the view's properties and are shown moving
    // over the duration; completion(finished) runs when the animation ends.
    // The animation service (UIAnimationService) can finish every running
    // animation at once, in completion order.
    static void animateWithDuration(double duration, const std::function<void()>& animations);
    static void animateWithDuration(double duration, const std::function<void()>& animations,
                                    std::function<void(bool)> completion);
    static void animateWithDuration(double duration, double delay, unsigned options,
                                    const std::function<void()>& animations,
                                    std::function<void(bool)> completion);
    // The older begin/commit form: the changes between the two calls animate.
    static void beginAnimations(const std::string& animationId);
    static void setAnimationDuration(double duration);
    static void setAnimationDelay(double delay);
    static void setAnimationCurve(UIViewAnimationCurve curve);
    // Called with the animation's id and whether it finished when it stops.
    static void setAnimationDidStop(std::function<void(const std::string&, bool)> didStop);
    static void commitAnimations();
    static void setAnimationsEnabled(bool enabled);
    static bool areAnimationsEnabled();

    // The view controller whose view this is, if any.
    UIViewController* viewController() const { return m_viewController.get(); }
    void setViewController(UIViewController* controller);

    // The Qt widget under the view, for the kit's Qt side only.
    ViewWidget* widget() const { return m_widget; }

protected:
    // The mouse wheel or a touchpad scrolled over the view by the delta (in
    // points, positive towards the content's end). Scroll views and pickers
    // take it; the base passes it to the superview.
    virtual bool scrollWheel(CGPoint delta);
    // The kit's own painting, under drawRect's: the base fills the
    // background colour (or pattern); the kit's controls add their content.
    virtual void paintWidget(QPainter& painter);
    // The view paints every pixel of its widget fully opaque, so Qt paints
    // nothing that lies under it. Asked again at each setNeedsDisplay and
    // whenever the widget changes size.
    virtual bool paintsOpaque() const { return false; }
    // After the subview widgets were restacked: views with overlay widgets raise them here.
    virtual void widgetsRestacked() {}

private:
    friend class CALayer;
    friend class UIWindow;
    friend class ViewWidget;
    friend class UIAnimationService;
    void paintContent(CGRect dirty);
    void applyPresentation(CGRect frame, double alpha);
    void attachSubview(std::shared_ptr<UIView> view, int index);
    void detachSubview(UIView* view, bool notify);
    void restackWidgets();
    void placeWidget();
    void placeSubviewWidgets();
    void updateWidgetVisibility();
    void updateOpacity();
    void updateMask();
    void updateBorder();
    void updatePaintsOpaque();
    void resizeSubviews(CGSize oldSize);
    void notifyWindowChange(UIWindow* oldWindow, UIWindow* newWindow);
    void layoutPass();
    int indexOfSubview(const UIView* view) const;

    ViewWidget* m_widget;
    QWidget* m_borderWidget = nullptr;
    UIView* m_superview = nullptr;
    std::vector<std::shared_ptr<UIView>> m_subviews;
    Weak<UIViewController> m_viewController;
    std::vector<std::shared_ptr<UIGestureRecognizer>> m_recognizers;
    CALayer m_layer{this};
    CGRect m_frame;
    CGPoint m_boundsOrigin;
    CGAffineTransform m_transform;
    std::optional<UIColor> m_backgroundColor;
    UIViewAutoresizing m_autoresizingMask = UIViewAutoresizingNone;
    UIViewContentMode m_contentMode = UIViewContentModeScaleToFill;
    double m_alpha = 1.0;
    int m_tag = 0;
    bool m_hidden = false;
    bool m_opaque = true;
    bool m_clipsToBounds = false;
    bool m_autoresizesSubviews = true;
    bool m_userInteractionEnabled = true;
    bool m_multipleTouchEnabled = false;
    bool m_exclusiveTouch = false;
    bool m_needsLayout = false;
    bool m_drawsContent = true;   // false once drawRect turned out to be the base's
    bool m_drawRectIsBase = false;
};

// Makes a view in the platform's two steps: initData() on the complete
// object, then initWithFrame(frame). Further arguments go to the constructor.
template <class T, class... Args>
    requires std::derived_from<T, UIView>
std::shared_ptr<T> New(CGRect frame, Args&&... args) {
    auto view = std::make_shared<T>(std::forward<Args>(args)...);
    view->initData();
    view->initWithFrame(frame);
    return view;
}

template <class T>
    requires std::derived_from<T, UIView>
std::shared_ptr<T> New() {
    return New<T>(CGRectZero);
}

// Other kit objects (controllers, bar items, gesture recognizers) are plain
// shared objects; New<T>(args...) makes one with its constructor.
template <class T, class... Args>
    requires(!std::derived_from<T, UIView>)
std::shared_ptr<T> New(Args&&... args) {
    return std::make_shared<T>(std::forward<Args>(args)...);
}

// The shared pointer of a view made by New, or nullptr.
template <class T>
std::shared_ptr<T> retain(T* object) {
    if (!object) return nullptr;
    auto weak = object->weak_from_this();
    auto strong = weak.lock();
    return strong ? std::dynamic_pointer_cast<T>(strong) : nullptr;
}

}  // namespace platform
