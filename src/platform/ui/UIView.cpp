/*
 * Gives a view its Qt widget and keeps that widget's place, stacking, visibility, opacity and mask
 * in step with the view's own state. The view tree in m_subviews leads: attachSubview and
 * detachSubview change it first and reparent the widgets after. Frame and alpha changes pass by
 * the shared animation service before they are stored. A size change also resizes the subviews and
 * queues a layout pass on the run loop. Hit testing and coordinate conversion work from frames,
 * bounds origins and translations, not from the widgets.
 */
#include "platform/ui/UIView.h"

#include "platform/RunLoop.h"
#include "platform/graphics/CGContext.h"
#include "platform/ui/QtViews.h"
#include "platform/ui/UIAnimationService.h"
#include "platform/ui/UIGestureRecognizer.h"
#include "platform/ui/UIViewController.h"
#include "platform/ui/UIWindow.h"

#include <QGraphicsOpacityEffect>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace platform {
namespace {

// A view more transparent than this is not hit by touches.
constexpr double kMinHitAlpha = 0.01;

// NaN and infinities become 0 before they reach stored geometry: a frame of (NaN, 10, inf, 20)
// turns into (0, 10, 0, 20).
double finite(double v) { return std::isfinite(v) ? v : 0.0; }

CGRect sanitized(CGRect r) {
    return CGRectMake(finite(r.origin.x), finite(r.origin.y), finite(r.size.width), finite(r.size.height));
}

// Views live in shared pointers; one made any other way cannot be held by a superview.
std::shared_ptr<UIView> owned(UIView* view) {
    // Null is passed on, and attachSubview ignores it, so only an existing view without a shared
    // owner throws.
    if (!view) return nullptr;
    auto strong = retain(view);
    if (!strong) throw std::logic_error("a view must be made with New<T>() before it is added to a superview");
    return strong;
}

// Views waiting for layout, held weakly so that one destroyed before the pass is simply skipped.
std::vector<Weak<UIView>>& layoutQueue() {
    static std::vector<Weak<UIView>> queue;
    return queue;
}

// Draws the border over the content and the subviews, as the layer does.
class BorderWidget : public QWidget {
public:
    explicit BorderWidget(UIView* view, QWidget* parent) : QWidget(parent), m_view(view) {
        // This widget covers the whole view, so without this it would take the mouse events meant
        // for the widgets below it.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        const CALayer& layer = m_view->layer();
        if (layer.borderWidth() <= 0) return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing, layer.cornerRadius() > 0);
        QPen pen(graphics::toQColor(layer.borderColor().cgColor()), layer.borderWidth());
        // Qt's default bevel join would cut off the corners of a square border.
        pen.setJoinStyle(Qt::MiterJoin);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        // A pen is centred on its path, so the path moves in by half the border to keep the stroke
        // inside the view. With a border of 4 and a radius of 10, the path has radius 8 and the
        // outer edge of the stroke comes back to 10.
        const double half = layer.borderWidth() / 2;
        const QRectF r = QRectF(rect()).adjusted(half, half, -half, -half);
        if (layer.cornerRadius() > 0)
            painter.drawPath(roundedPath(r, std::max(0.0, layer.cornerRadius() - half)));
        else
            painter.drawRect(r);
    }

private:
    UIView* m_view;
};

}  // namespace

// ---------------------------------------------------------------- CALayer

void CALayer::setCornerRadius(double radius) {
    m_cornerRadius = std::max(0.0, finite(radius));
    // The radius shapes the clip mask, the border's path and the background fill, so all three are
    // refreshed.
    m_view->updateMask();
    m_view->updateBorder();
    m_view->setNeedsDisplay();
}

void CALayer::setBorderWidth(double width) {
    m_borderWidth = std::max(0.0, finite(width));
    m_view->updateBorder();
}

void CALayer::setBorderColor(const UIColor& color) {
    m_borderColor = color;
    m_view->updateBorder();
}

bool CALayer::masksToBounds() const { return m_view->clipsToBounds(); }

void CALayer::setMasksToBounds(bool masks) { m_view->setClipsToBounds(masks); }

// ---------------------------------------------------------------- UIView

UIView::UIView() : m_widget(new ViewWidget(this)) {}

UIView::~UIView() {
    // Subviews held elsewhere outlive this view: take their widgets out of
    // this one before Qt deletes its children.
    for (auto& sub : m_subviews) {
        sub->m_superview = nullptr;
        if (sub->m_widget) {
            sub->m_widget->hide();
            sub->m_widget->setParent(nullptr);
        }
    }
    m_subviews.clear();
    // Recognizers are shared and may outlive the view, so their back pointers are cleared.
    for (auto& recognizer : m_recognizers) recognizer->m_view = nullptr;
    if (m_widget) {
        m_widget->forgetView();
        // The border widget is a child of this one, so Qt deletes it along with it.
        delete m_widget;
    }
}

void UIView::initWithFrame(CGRect frame) { setFrame(frame); }

// ---- geometry

void UIView::setFrame(CGRect frame) {
    frame = sanitized(frame);
    const CGRect old = m_frame;
    auto& animations = UIAnimationService::shared();
    // The service is told before the equality test, so assigning an unchanged frame still reaches
    // recordFrame or cancelFrame. Inside an animation block m_frame takes the final value at once
    // as well; the steps in between are shown through applyPresentation.
    if (animations.isRecording())
        animations.recordFrame(this, old, frame);
    else
        animations.cancelFrame(this);
    if (frame == old) return;
    m_frame = frame;
    placeWidget();
    // A mere move leaves the subviews and the mask valid, so only a new size goes further. m_frame
    // must already hold the new size here, since resizeSubviews compares it with the old one.
    if (frame.size != old.size) {
        resizeSubviews(old.size);
        updateMask();
        updatePaintsOpaque();
        setNeedsLayout();
    }
}

void UIView::setBounds(CGRect bounds) {
    bounds = sanitized(bounds);
    // A new bounds origin scrolls the content: the subviews' widgets shift while their frames stay
    // the same.
    if (bounds.origin != m_boundsOrigin) {
        m_boundsOrigin = bounds.origin;
        placeSubviewWidgets();
        if (m_widget) m_widget->update();
    }
    if (bounds.size != m_frame.size) {
        // The size changes around the centre. A frame of (10, 10, 100, 50) given a bounds size of
        // 60 by 30 keeps its centre (60, 35) and becomes (30, 20, 60, 30).
        const CGPoint c = center();
        setFrame(CGRectMake(c.x - bounds.size.width / 2, c.y - bounds.size.height / 2, bounds.size.width,
                            bounds.size.height));
    }
}

CGPoint UIView::center() const { return CGPointMake(CGRectGetMidX(m_frame), CGRectGetMidY(m_frame)); }

void UIView::setCenter(CGPoint center) {
    setFrame(CGRectMake(center.x - m_frame.size.width / 2, center.y - m_frame.size.height / 2, m_frame.size.width,
                        m_frame.size.height));
}

void UIView::setTransform(const CGAffineTransform& transform) {
    // Widget placement, hit testing and the conversions here read only tx and ty, so a scale or
    // rotation has no effect on them.
    m_transform = transform;
    placeWidget();
}

CGSize UIView::sizeThatFits(CGSize size) const {
    (void)size;
    return m_frame.size;
}

void UIView::sizeToFit() {
    const CGSize fit = sizeThatFits(m_frame.size);
    setFrame(CGRectMake(m_frame.origin.x, m_frame.origin.y, fit.width, fit.height));
}

// Springs and struts: the flexible parts of each axis share the change in
// proportion to their current sizes (evenly when they are all 0).
void UIView::resizeSubviews(CGSize oldSize) {
    if (!m_autoresizesSubviews) return;
    const double dw = m_frame.size.width - oldSize.width;
    const double dh = m_frame.size.height - oldSize.height;
    // Example for one axis: the superview grows from 100 to 140 and a subview has lead 20, size 60
    // and trail 20, with size and trail flexible. They share 40 in the ratio 60 to 20, so size
    // gains 30 and becomes 90, and trail becomes 30. Trail is not written back, since it follows
    // from the other two.
    auto distribute = [](double delta, double total, bool flexLead, bool flexSize, bool flexTrail, double& lead,
                         double& size) {
        const double trail = total - lead - size;
        const int count = (flexLead ? 1 : 0) + (flexSize ? 1 : 0) + (flexTrail ? 1 : 0);
        if (count == 0 || delta == 0) return;
        const double sum = (flexLead ? lead : 0) + (flexSize ? size : 0) + (flexTrail ? trail : 0);
        auto share = [&](double part) { return sum > 0 ? delta * part / sum : delta / count; };
        // Both shares are worked out from the old values before either value is changed.
        const double dLead = flexLead ? share(lead) : 0;
        const double dSize = flexSize ? share(size) : 0;
        lead += dLead;
        size += dSize;
    };
    // setFrame is virtual and may run code that adds or removes subviews; the copy keeps the loop
    // valid and the views alive.
    for (const auto& sub : std::vector<std::shared_ptr<UIView>>(m_subviews)) {
        const unsigned mask = sub->m_autoresizingMask;
        if (mask == UIViewAutoresizingNone) continue;
        CGRect f = sub->m_frame;
        distribute(dw, oldSize.width, mask & UIViewAutoresizingFlexibleLeftMargin,
                   mask & UIViewAutoresizingFlexibleWidth, mask & UIViewAutoresizingFlexibleRightMargin, f.origin.x,
                   f.size.width);
        distribute(dh, oldSize.height, mask & UIViewAutoresizingFlexibleTopMargin,
                   mask & UIViewAutoresizingFlexibleHeight, mask & UIViewAutoresizingFlexibleBottomMargin, f.origin.y,
                   f.size.height);
        sub->setFrame(f);
    }
}

void UIView::setNeedsLayout() {
    if (m_needsLayout) return;
    m_needsLayout = true;
    auto& queue = layoutQueue();
    // Only the view that finds the queue empty posts a pass; later ones join it. The flag above
    // keeps a view from being queued again before its layout has run.
    const bool schedule = queue.empty();
    queue.emplace_back(this);
    if (schedule) runLoop().post([] { layoutPendingViews(); });
}

void UIView::layoutPendingViews() {
    auto pending = std::move(layoutQueue());
    // A moved-from vector has no guaranteed content, so it is cleared explicitly. The queue must
    // be empty before any layout runs, so that views marked during this pass post a new one.
    layoutQueue().clear();
    for (auto& weak : pending)
        if (UIView* view = weak.get()) view->layoutIfNeeded();
}

void UIView::layoutIfNeeded() {
    if (m_needsLayout) {
        // Cleared before the call, so that a setNeedsLayout made inside layoutSubviews queues
        // another pass instead of being lost.
        m_needsLayout = false;
        layoutSubviews();
    }
    for (const auto& sub : std::vector<std::shared_ptr<UIView>>(m_subviews)) sub->layoutIfNeeded();
}

// ---- hierarchy

int UIView::indexOfSubview(const UIView* view) const {
    for (std::size_t i = 0; i < m_subviews.size(); ++i)
        if (m_subviews[i].get() == view) return static_cast<int>(i);
    return -1;
}

void UIView::addSubview(const std::shared_ptr<UIView>& view) {
    attachSubview(view, static_cast<int>(m_subviews.size()));
}

void UIView::addSubview(UIView* view) { attachSubview(owned(view), static_cast<int>(m_subviews.size())); }

void UIView::insertSubview(UIView* view, int index) { attachSubview(owned(view), index); }

void UIView::insertSubviewBelow(UIView* view, UIView* sibling) {
    // Index 0 is the back and the last index the front. The view takes the sibling's index and
    // pushes it one up; with an unknown sibling it goes to the front.
    const int at = indexOfSubview(sibling);
    attachSubview(owned(view), at < 0 ? static_cast<int>(m_subviews.size()) : at);
}

void UIView::insertSubviewAbove(UIView* view, UIView* sibling) {
    const int at = indexOfSubview(sibling);
    attachSubview(owned(view), at < 0 ? static_cast<int>(m_subviews.size()) : at + 1);
}

void UIView::bringSubviewToFront(UIView* view) {
    const int at = indexOfSubview(view);
    if (at < 0) return;
    // The tree may hold the last reference to the view, so this copy keeps it alive between erase
    // and reinsertion.
    auto keep = m_subviews[at];
    m_subviews.erase(m_subviews.begin() + at);
    m_subviews.push_back(keep);
    restackWidgets();
}

void UIView::sendSubviewToBack(UIView* view) {
    const int at = indexOfSubview(view);
    if (at < 0) return;
    auto keep = m_subviews[at];
    m_subviews.erase(m_subviews.begin() + at);
    m_subviews.insert(m_subviews.begin(), keep);
    restackWidgets();
}

void UIView::exchangeSubviewAtIndex(int index1, int index2) {
    const int n = static_cast<int>(m_subviews.size());
    if (index1 < 0 || index2 < 0 || index1 >= n || index2 >= n || index1 == index2) return;
    std::swap(m_subviews[index1], m_subviews[index2]);
    restackWidgets();
}

void UIView::attachSubview(std::shared_ptr<UIView> view, int index) {
    // Adding a view to itself or to one of its own descendants would make a cycle, and the loops
    // that climb m_superview would never end.
    if (!view || view.get() == this || isDescendantOfView(view.get())) return;
    index = std::clamp(index, 0, static_cast<int>(m_subviews.size()));
    if (view->m_superview == this) {
        // Only the order changes.
        const int at = indexOfSubview(view.get());
        m_subviews.erase(m_subviews.begin() + at);
        // The index was meant for the list before the erase. In [A, B, C], moving A to index 2
        // leaves [B, C], so the index drops to 1 and gives [B, A, C].
        if (index > at) --index;
        m_subviews.insert(m_subviews.begin() + std::min(index, static_cast<int>(m_subviews.size())), view);
        restackWidgets();
        return;
    }
    // Both windows are read before the tree changes, because window() finds its answer by climbing
    // it. A move within one window sends no window notices.
    UIWindow* oldWindow = view->window();
    UIWindow* newWindow = window();
    view->willMoveToSuperview(this);
    if (oldWindow != newWindow) view->notifyWindowChange(oldWindow, newWindow);
    if (UIView* old = view->m_superview) old->detachSubview(view.get(), true);
    // Clamped again, because the hooks called above may have changed the number of subviews.
    m_subviews.insert(m_subviews.begin() + std::min(index, static_cast<int>(m_subviews.size())), view);
    view->m_superview = this;
    view->m_widget->setParent(m_widget);
    view->placeWidget();
    // Qt hides a widget when it gets a new parent, so it has to be shown again here.
    view->updateWidgetVisibility();
    restackWidgets();
    view->didMoveToSuperview();
    if (oldWindow != newWindow) {
        // The notices go to a view before its subviews, over a copy of the list since
        // didMoveToWindow may change it.
        std::function<void(UIView*)> moved = [&](UIView* v) {
            v->didMoveToWindow();
            for (const auto& s : std::vector<std::shared_ptr<UIView>>(v->m_subviews)) moved(s.get());
        };
        moved(view.get());
    }
    didAddSubview(view.get());
}

void UIView::notifyWindowChange(UIWindow* oldWindow, UIWindow* newWindow) {
    (void)oldWindow;
    willMoveToWindow(newWindow);
    for (const auto& s : std::vector<std::shared_ptr<UIView>>(m_subviews)) s->notifyWindowChange(oldWindow, newWindow);
}

void UIView::detachSubview(UIView* view, bool notify) {
    const int at = indexOfSubview(view);
    if (at < 0) return;
    // Sent while the view is still in the list. The move notices to the view itself are left to
    // the callers.
    if (notify) willRemoveSubview(view);
    auto keep = m_subviews[at];
    m_subviews.erase(m_subviews.begin() + at);
    view->m_superview = nullptr;
    if (view->m_widget) {
        // A Qt widget without a parent counts as a window of its own, so it is hidden before it is
        // let go.
        view->m_widget->hide();
        view->m_widget->setParent(nullptr);
    }
}

void UIView::removeFromSuperview() {
    UIView* super = m_superview;
    if (!super) return;
    // The superview may hold the only reference, and the view is still used after detachSubview
    // has dropped that one.
    auto keep = retain(this);
    UIWindow* oldWindow = window();
    // Focus inside the leaving subtree is given up first, while the responder chain up to the
    // window is still whole.
    if (UIResponder* responder = UIResponder::currentFirstResponder()) {
        if (auto* view = dynamic_cast<UIView*>(responder); view && (view == this || view->isDescendantOfView(this)))
            responder->resignFirstResponder();
    }
    willMoveToSuperview(nullptr);
    if (oldWindow) notifyWindowChange(oldWindow, nullptr);
    super->detachSubview(this, true);
    didMoveToSuperview();
    if (oldWindow) {
        std::function<void(UIView*)> moved = [&](UIView* v) {
            v->didMoveToWindow();
            for (const auto& s : std::vector<std::shared_ptr<UIView>>(v->m_subviews)) moved(s.get());
        };
        moved(this);
    }
}

bool UIView::isDescendantOfView(const UIView* view) const {
    for (const UIView* v = this; v; v = v->m_superview)
        if (v == view) return true;
    return false;
}

UIWindow* UIView::window() const {
    const UIView* top = this;
    while (top->m_superview) top = top->m_superview;
    // The cast gives null when the topmost view is not a window, which is how a detached tree is
    // told apart.
    return const_cast<UIWindow*>(dynamic_cast<const UIWindow*>(top));
}

UIView* UIView::viewWithTag(int tag) {
    // Searches depth first, the view itself before its subviews; with duplicate tags the first
    // match in back to front order wins.
    if (m_tag == tag) return this;
    for (const auto& sub : m_subviews)
        if (UIView* found = sub->viewWithTag(tag)) return found;
    return nullptr;
}

// ---- appearance

void UIView::setHidden(bool hidden) {
    if (hidden == m_hidden) return;
    m_hidden = hidden;
    if (hidden) {
        if (UIResponder* responder = UIResponder::currentFirstResponder()) {
            // The view itself counts as its own descendant, so this covers focus on the hidden
            // view as well as below it.
            if (auto* view = dynamic_cast<UIView*>(responder); view && view->isDescendantOfView(this))
                responder->resignFirstResponder();
        }
    }
    updateWidgetVisibility();
}

void UIView::setAlpha(double alpha) {
    // NaN would pass through clamp, so it is replaced first. Infinity therefore gives 0, not 1.
    alpha = std::clamp(finite(alpha), 0.0, 1.0);
    auto& animations = UIAnimationService::shared();
    if (animations.isRecording())
        animations.recordAlpha(this, m_alpha, alpha);
    else
        animations.cancelAlpha(this);
    if (alpha == m_alpha) return;
    m_alpha = alpha;
    updateOpacity();
    updateWidgetVisibility();
}

void UIView::setBackgroundColor(const std::optional<UIColor>& color) {
    m_backgroundColor = color;
    if (m_widget) m_widget->update();
}

void UIView::setClipsToBounds(bool clips) {
    m_clipsToBounds = clips;
    updateMask();
}

void UIView::setContentMode(UIViewContentMode mode) {
    m_contentMode = mode;
    setNeedsDisplay();
}

void UIView::drawRect(CGRect rect) {
    (void)rect;
    // Tells paintContent that no override drew anything. An override that calls this version is
    // taken as drawing nothing, and its drawRect is not run again until the next setNeedsDisplay.
    m_drawRectIsBase = true;
}

void UIView::setNeedsDisplay() {
    // Lets paintContent try drawRect again after it had found nothing to draw.
    m_drawsContent = true;
    if (!m_widget) return;
    updatePaintsOpaque();
    m_widget->update();
}

void UIView::setNeedsDisplayInRect(CGRect rect) {
    m_drawsContent = true;
    if (!m_widget) return;
    updatePaintsOpaque();
    // The rectangle is in bounds coordinates, while the widget starts at 0. With a bounds origin
    // of y 100, a rectangle at y 120 is updated at 20.
    m_widget->update(toQRect(CGRectOffset(rect, -m_boundsOrigin.x, -m_boundsOrigin.y)));
}

void UIView::updatePaintsOpaque() {
    // With this attribute Qt does not erase the widget before painting, so it may be set only
    // while the view covers all its pixels. That is why it is worked out anew after size and
    // content changes.
    if (m_widget) m_widget->setAttribute(Qt::WA_OpaquePaintEvent, paintsOpaque());
}

void UIView::paintWidget(QPainter& painter) {
    if (!m_backgroundColor) return;
    const QRectF area(m_widget->rect());
    QBrush brush;
    if (const auto& pattern = m_backgroundColor->patternImage()) {
        brush = QBrush(pattern->impl().image);
        // The tiles move with the bounds origin, so a pattern scrolls together with the content.
        brush.setTransform(QTransform::fromTranslate(-m_boundsOrigin.x, -m_boundsOrigin.y));
    } else {
        if (m_backgroundColor->cgColor().alpha <= 0) return;
        brush = QBrush(graphics::toQColor(m_backgroundColor->cgColor()));
    }
    if (m_layer.cornerRadius() > 0) {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillPath(roundedPath(area, m_layer.cornerRadius()), brush);
    } else {
        painter.fillRect(area, brush);
    }
}

void UIView::paintContent(CGRect dirty) {
    if (!m_drawsContent) return;
    CGContext context(*m_widget);
    UIGraphicsContextScope scope(&context);
    m_drawRectIsBase = false;
    drawRect(dirty);
    if (m_drawRectIsBase) m_drawsContent = false;
}

// ---- widget upkeep

void UIView::placeWidget() {
    if (!m_widget) return;
    // The superview's bounds origin is its scroll position. A frame at y 120 inside a superview
    // scrolled to y 100 puts the widget at y 20.
    const CGPoint origin = m_superview ? m_superview->m_boundsOrigin : CGPointZero;
    const CGRect r = CGRectOffset(m_frame, m_transform.tx - origin.x, m_transform.ty - origin.y);
    m_widget->setGeometry(toQRect(r));
    if (m_borderWidget) m_borderWidget->setGeometry(m_widget->rect());
}

void UIView::placeSubviewWidgets() {
    for (const auto& sub : m_subviews) sub->placeWidget();
}

void UIView::applyPresentation(CGRect frame, double alpha) {
    // Shows the given frame and alpha on the widget alone; m_frame and m_alpha stay as they are,
    // and the subviews are not resized.
    if (!m_widget) return;
    const CGPoint origin = m_superview ? m_superview->m_boundsOrigin : CGPointZero;
    m_widget->setGeometry(toQRect(CGRectOffset(frame, m_transform.tx - origin.x, m_transform.ty - origin.y)));
    if (m_borderWidget) m_borderWidget->setGeometry(m_widget->rect());
    const bool attached = m_superview != nullptr || dynamic_cast<UIWindow*>(this) != nullptr;
    if (alpha >= 1.0) {
        // Qt deletes the effect it replaces, so dropping it needs no cleanup of its own.
        m_widget->setGraphicsEffect(nullptr);
    } else {
        auto* effect = dynamic_cast<QGraphicsOpacityEffect*>(m_widget->graphicsEffect());
        if (!effect) {
            effect = new QGraphicsOpacityEffect(m_widget);
            m_widget->setGraphicsEffect(effect);
        }
        effect->setOpacity(alpha);
    }
    m_widget->setVisible(attached && !m_hidden && alpha > 0);
}

void UIView::updateWidgetVisibility() {
    if (!m_widget) return;
    // A view with neither a superview nor a window of its own stays hidden; its parentless widget
    // would otherwise open as a separate window.
    const bool attached = m_superview != nullptr || dynamic_cast<UIWindow*>(this) != nullptr;
    m_widget->setVisible(attached && !m_hidden && m_alpha > 0);
}

void UIView::updateOpacity() {
    if (!m_widget) return;
    if (m_alpha >= 1.0) {
        m_widget->setGraphicsEffect(nullptr);
        return;
    }
    auto* effect = dynamic_cast<QGraphicsOpacityEffect*>(m_widget->graphicsEffect());
    if (!effect) {
        effect = new QGraphicsOpacityEffect(m_widget);
        m_widget->setGraphicsEffect(effect);
    }
    effect->setOpacity(m_alpha);
}

void UIView::updateMask() {
    if (!m_widget) return;
    // Qt already cuts child widgets at their parent's rectangle, so a mask is needed only to clip
    // to rounded corners.
    if (m_clipsToBounds && m_layer.cornerRadius() > 0 && m_frame.size.width > 0 && m_frame.size.height > 0) {
        const QPainterPath path = roundedPath(QRectF(0, 0, m_frame.size.width, m_frame.size.height),
                                              m_layer.cornerRadius());
        m_widget->setMask(QRegion(path.toFillPolygon().toPolygon()));
    } else {
        m_widget->clearMask();
    }
}

void UIView::updateBorder() {
    if (!m_widget) return;
    if (m_layer.borderWidth() > 0) {
        // Created when a border is first needed and deleted once the width is back to 0, so views
        // without a border carry no extra widget.
        if (!m_borderWidget) m_borderWidget = new BorderWidget(this, m_widget);
        m_borderWidget->setGeometry(m_widget->rect());
        m_borderWidget->show();
        m_borderWidget->raise();
        m_borderWidget->update();
    } else if (m_borderWidget) {
        delete m_borderWidget;
        m_borderWidget = nullptr;
    }
    m_widget->update();
}

void UIView::restackWidgets() {
    // Raising from back to front leaves the last subview on top. The border goes last of all,
    // because it must lie over every subview.
    for (const auto& sub : m_subviews)
        if (sub->m_widget) sub->m_widget->raise();
    widgetsRestacked();
    if (m_borderWidget) m_borderWidget->raise();
}

// ---- touches

UIView* UIView::hitTest(CGPoint point, UIEvent* event) {
    // The point must lie inside this view before its subviews are asked, so a part of a subview
    // that sticks out gets no touches.
    if (!m_userInteractionEnabled || m_hidden || m_alpha < kMinHitAlpha || !pointInside(point, event)) return nullptr;
    // Goes from front to back, so the topmost of overlapping subviews wins.
    for (auto it = m_subviews.rbegin(); it != m_subviews.rend(); ++it) {
        UIView* sub = it->get();
        // A point at y 60 over a subview whose frame starts at y 20 and whose bounds origin is y
        // 100 becomes y 140 in the subview.
        const CGPoint local = CGPointMake(point.x - sub->m_frame.origin.x - sub->m_transform.tx + sub->m_boundsOrigin.x,
                                          point.y - sub->m_frame.origin.y - sub->m_transform.ty + sub->m_boundsOrigin.y);
        if (UIView* hit = sub->hitTest(local, event)) return hit;
    }
    return this;
}

bool UIView::pointInside(CGPoint point, UIEvent* event) const {
    (void)event;
    return CGRectContainsPoint(bounds(), point);
}

void UIView::setViewController(UIViewController* controller) { m_viewController = controller; }

UIResponder* UIView::nextResponder() const {
    // A controller stands in the responder chain between its own view and that view's superview;
    // other views go straight to the superview.
    if (UIViewController* controller = m_viewController.get(); controller && controller->viewIfLoaded() == this)
        return controller;
    return m_superview;
}

// Climbs until an override handles the scroll, and returns false if it gets past the top view.
bool UIView::scrollWheel(CGPoint delta) { return m_superview ? m_superview->scrollWheel(delta) : false; }

void UIView::addGestureRecognizer(const std::shared_ptr<UIGestureRecognizer>& recognizer) {
    if (!recognizer) return;
    // A recognizer belongs to one view at a time, so it leaves the former one first. Adding it
    // twice to the same view changes nothing.
    if (recognizer->m_view && recognizer->m_view != this) recognizer->m_view->removeGestureRecognizer(recognizer.get());
    if (std::find(m_recognizers.begin(), m_recognizers.end(), recognizer) != m_recognizers.end()) return;
    recognizer->m_view = this;
    m_recognizers.push_back(recognizer);
}

void UIView::removeGestureRecognizer(UIGestureRecognizer* recognizer) {
    auto it = std::find_if(m_recognizers.begin(), m_recognizers.end(),
                           [recognizer](const auto& r) { return r.get() == recognizer; });
    if (it == m_recognizers.end()) return;
    (*it)->m_view = nullptr;
    m_recognizers.erase(it);
}

// ---- coordinates

namespace {

// A point in the view's coordinates to the coordinates of its top view
// (the window, or the root of a detached tree).
CGPoint toTop(const UIView* v, CGPoint p) {
    for (; v; v = v->superview()) {
        const CGPoint bo = v->bounds().origin;
        // The top view's own frame and transform are left out, because the result is relative to
        // that view. A point (5, 5) in a view at (10, 20), inside a top view with bounds origin
        // (0, 100), gives (15, -75).
        if (!v->superview()) return CGPointMake(p.x - bo.x, p.y - bo.y);
        p = CGPointMake(p.x - bo.x + v->frame().origin.x + v->transform().tx,
                        p.y - bo.y + v->frame().origin.y + v->transform().ty);
    }
    return p;
}

CGPoint fromTop(const UIView* v, CGPoint p) {
    if (!v) return p;
    const CGPoint bo = v->bounds().origin;
    if (!v->superview()) return CGPointMake(p.x + bo.x, p.y + bo.y);
    // Undoes toTop in reverse order: the ancestors' offsets are taken off first, then this view's
    // own.
    p = fromTop(v->superview(), p);
    return CGPointMake(p.x - v->frame().origin.x - v->transform().tx + bo.x,
                       p.y - v->frame().origin.y - v->transform().ty + bo.y);
}

}  // namespace

CGPoint UIView::convertPointToView(CGPoint point, const UIView* view) const {
    // The route goes up to the top view and down again, so both views must be in the same tree for
    // the result to make sense. A null view stands for the top view's coordinates.
    const CGPoint top = toTop(this, point);
    return view ? fromTop(view, top) : top;
}

CGPoint UIView::convertPointFromView(CGPoint point, const UIView* view) const {
    const CGPoint top = view ? toTop(view, point) : point;
    return fromTop(this, top);
}

CGRect UIView::convertRectToView(CGRect rect, const UIView* view) const {
    const CGPoint o = convertPointToView(rect.origin, view);
    // Only translations are involved, so the size carries over unchanged.
    return CGRect{o, rect.size};
}

CGRect UIView::convertRectFromView(CGRect rect, const UIView* view) const {
    const CGPoint o = convertPointFromView(rect.origin, view);
    return CGRect{o, rect.size};
}

// ---- animations

void UIView::animateWithDuration(double duration, const std::function<void()>& animations) {
    animateWithDuration(duration, 0, 0, animations, nullptr);
}

void UIView::animateWithDuration(double duration, const std::function<void()>& animations,
                                 std::function<void(bool)> completion) {
    animateWithDuration(duration, 0, 0, animations, std::move(completion));
}

void UIView::animateWithDuration(double duration, double delay, unsigned options,
                                 const std::function<void()>& animations, std::function<void(bool)> completion) {
    auto& service = UIAnimationService::shared();
    // The curve sits in bits 16 and 17 of the options: 0x20000 gives 2, and options of 0 give
    // curve value 0.
    service.beginBlock(duration, delay, static_cast<UIViewAnimationCurve>((options >> 16) & 3), {});
    service.setCompletion(std::move(completion));
    // Frame and alpha setters called in here find the service recording and hand it their old and
    // new values. The completion must be set before this block is committed.
    if (animations) animations();
    service.commitBlock();
}

void UIView::beginAnimations(const std::string& animationId) {
    // Opens a block that stays open after the return. The duration, delay, curve and stop handler
    // are set on it before commitAnimations closes it; without a call to setAnimationDuration it
    // keeps 0.2.
    UIAnimationService::shared().beginBlock(0.2, 0, UIViewAnimationCurveEaseInOut, animationId);
}

void UIView::setAnimationDuration(double duration) { UIAnimationService::shared().setDuration(duration); }
void UIView::setAnimationDelay(double delay) { UIAnimationService::shared().setDelay(delay); }
void UIView::setAnimationCurve(UIViewAnimationCurve curve) { UIAnimationService::shared().setCurve(curve); }
void UIView::setAnimationDidStop(std::function<void(const std::string&, bool)> didStop) {
    UIAnimationService::shared().setDidStop(std::move(didStop));
}
void UIView::commitAnimations() { UIAnimationService::shared().commitBlock(); }
void UIView::setAnimationsEnabled(bool enabled) { UIAnimationService::shared().setEnabled(enabled); }
bool UIView::areAnimationsEnabled() { return UIAnimationService::shared().isEnabled(); }

}  // namespace platform
