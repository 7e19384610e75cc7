/*
 * Shows a controller's view in a host panel over a window, and wraps showing, swapping and
 * dismissing in the content's appearance calls. Each presentation makes a new PopoverHost, and
 * whether the popover is visible is read from that host. A touch outside goes through
 * outsideTouched, which asks the delegate and then uses the same dismissal as code does. The
 * object must be owned by a shared_ptr before it is presented, since presenting takes a shared
 * reference to itself.
 */
#include "platform/ui/UIPopoverController.h"

#include "platform/ui/PopoverHost.h"
#include "platform/ui/UIBarButtonItem.h"
#include "platform/ui/UIViewController.h"
#include "platform/ui/UIWindow.h"

#include <algorithm>

namespace platform {

UIPopoverController::UIPopoverController(const std::shared_ptr<UIViewController>& content) : m_content(content) {}

UIPopoverController::~UIPopoverController() {
    if (m_host && m_host->isShown()) m_host->hide(false, nullptr);
}

void UIPopoverController::setContentViewController(const std::shared_ptr<UIViewController>& content, bool animated) {
    (void)animated;
    if (!content || content == m_content) return;
    if (!isPopoverVisible()) {
        m_content = content;
        return;
    }
    // The panel stays; the content inside it changes.
    auto old = m_content;
    // The parent view and the frame must be read before the old view is removed; the new view
    // takes over both.
    UIView* holder = old->isViewLoaded() ? old->view()->superview() : nullptr;
    old->beginAppearanceTransition(false, false);
    content->beginAppearanceTransition(true, false);
    m_content = content;
    if (holder) {
        const CGRect frame = old->view()->frame();
        old->view()->removeFromSuperview();
        content->view()->setFrame(frame);
        holder->addSubview(content->view());
    }
    old->endAppearanceTransition();
    content->endAppearanceTransition();
    // A size set through setPopoverContentSize outlasts the swap; otherwise the panel takes the
    // new content's size.
    if (!m_hasContentSize) m_host->resize(popoverContentSize());
}

CGSize UIPopoverController::popoverContentSize() const {
    if (m_hasContentSize) return m_contentSize;
    return m_content ? m_content->contentSizeForViewInPopover() : CGSizeZero;
}

void UIPopoverController::setPopoverContentSize(CGSize size, bool animated) {
    (void)animated;
    m_contentSize = size;
    m_hasContentSize = true;
    if (m_host && m_host->isShown()) m_host->resize(size);
}

void UIPopoverController::setPassthroughViews(const std::vector<UIView*>& views) {
    m_passthrough.clear();
    for (UIView* v : views) m_passthrough.emplace_back(v);
    // The host has its own copy of the list, so a popover already presented must be given the new
    // one.
    if (m_host) m_host->passthrough = m_passthrough;
}

UIPopoverArrowDirection UIPopoverController::popoverArrowDirection() const {
    return isPopoverVisible() ? m_host->direction() : UIPopoverArrowDirectionUnknown;
}

bool UIPopoverController::isPopoverVisible() const { return m_host && m_host->isShown(); }

CGRect UIPopoverController::popoverFrame() const { return isPopoverVisible() ? m_host->panelFrame() : CGRectZero; }

void UIPopoverController::presentPopoverFromRect(CGRect rect, UIView* inView, unsigned arrowDirections, bool animated) {
    if (!m_content || !inView) return;
    UIWindow* window = inView->window();
    if (!window) return;
    // The old host has to be dismissed before m_host is replaced below.
    if (isPopoverVisible()) dismissPopoverAnimated(false);
    auto self = shared_from_this();
    m_host = std::make_shared<PopoverHost>(window);
    m_host->passthrough = m_passthrough;
    // While shown the popover keeps itself alive through its cover's handler.
    m_host->onOutsideTouch = [self] { self->outsideTouched(); };
    const CGRect anchor = inView->convertRectToView(rect, nullptr);
    auto content = m_content;
    UIView* view = content->view();
    view->setAutoresizingMask(UIViewAutoresizingNone);
    content->beginAppearanceTransition(true, animated);
    // The completion holds the content itself, so the call that ends the appearance reaches the
    // controller that began it, even if m_content has changed by then.
    m_host->show(content->viewShared(), popoverContentSize(), anchor,
                 arrowDirections == UIPopoverArrowDirectionUnknown ? UIPopoverArrowDirectionAny : arrowDirections,
                 animated, [content] { content->endAppearanceTransition(); });
}

void UIPopoverController::presentPopoverFromBarButtonItem(UIBarButtonItem* item, unsigned arrowDirections,
                                                          bool animated) {
    if (!item) return;
    auto view = item->barView(true);
    if (!view || !view->window()) return;
    presentPopoverFromRect(view->bounds(), view.get(), arrowDirections, animated);
}

void UIPopoverController::dismissPopoverAnimated(bool animated) {
    if (!isPopoverVisible()) return;
    auto host = m_host;
    auto content = m_content;
    // Drops the reference by which the popover keeps itself alive. From here on only the local
    // host and content are used, not the members.
    host->onOutsideTouch = nullptr;
    content->beginAppearanceTransition(false, animated);
    host->hide(animated, [content, host] {
        if (content->isViewLoaded() && content->view()->superview()) content->view()->removeFromSuperview();
        content->endAppearanceTransition();
    });
}

// The local reference keeps the popover alive after the dismissal has cleared the handler, so the
// delegate can still be called with it. Without a delegate the popover just closes.
void UIPopoverController::outsideTouched() {
    auto self = shared_from_this();
    if (UIPopoverControllerDelegate* d = delegate(); d && !d->popoverControllerShouldDismissPopover(this)) return;
    dismissPopoverAnimated(true);
    // Called once dismissPopoverAnimated returns, not from the completion given to hide.
    if (UIPopoverControllerDelegate* d = delegate()) d->popoverControllerDidDismissPopover(this);
}

}  // namespace platform
