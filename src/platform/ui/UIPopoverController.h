#pragma once
// Popovers: a controller's view in a framed panel with an arrow pointing at
// a rectangle of some view, above the window's other content. A touch
// outside the panel asks the delegate whether to close; when it may, the
// popover closes and the delegate hears popoverControllerDidDismissPopover
// (a popover closed by code tells nobody). While shown the popover keeps
// itself alive.
#include "platform/CGGeometry.h"
#include "platform/ui/UIView.h"
#include "platform/ui/Weak.h"

#include <memory>
#include <vector>

namespace platform {

class UIPopoverController;
class UIViewController;
class UIBarButtonItem;
class PopoverHost;

enum UIPopoverArrowDirection : unsigned {
    UIPopoverArrowDirectionUp = 1u << 0,     // the arrow points up: the panel lies below the rectangle
    UIPopoverArrowDirectionDown = 1u << 1,   // the panel lies above
    UIPopoverArrowDirectionLeft = 1u << 2,   // the panel lies to the right
    UIPopoverArrowDirectionRight = 1u << 3,  // the panel lies to the left
    UIPopoverArrowDirectionAny = 0xFu,
    UIPopoverArrowDirectionUnknown = 0xFFFFFFFFu,
};

class UIPopoverControllerDelegate : public virtual Trackable {
public:
    virtual bool popoverControllerShouldDismissPopover(UIPopoverController* popover) {
        (void)popover;
        return true;
    }
    virtual void popoverControllerDidDismissPopover(UIPopoverController* popover) { (void)popover; }
};

class UIPopoverController : public virtual Trackable, public std::enable_shared_from_this<UIPopoverController> {
public:
    explicit UIPopoverController(const std::shared_ptr<UIViewController>& content);
    ~UIPopoverController() override;

    UIViewController* contentViewController() const { return m_content.get(); }
    void setContentViewController(const std::shared_ptr<UIViewController>& content, bool animated = false);
    // The content's size; by default the content controller's size for popovers.
    CGSize popoverContentSize() const;
    void setPopoverContentSize(CGSize size, bool animated = false);
    UIPopoverControllerDelegate* delegate() const { return m_delegate.get(); }
    void setDelegate(UIPopoverControllerDelegate* delegate) { m_delegate = delegate; }
    // Views that stay usable while the popover shows: touching them does not close it.
    void setPassthroughViews(const std::vector<UIView*>& views);
    UIPopoverArrowDirection popoverArrowDirection() const;
    bool isPopoverVisible() const;

    void presentPopoverFromRect(CGRect rect, UIView* inView, unsigned arrowDirections, bool animated);
    void presentPopoverFromBarButtonItem(UIBarButtonItem* item, unsigned arrowDirections, bool animated);
    void dismissPopoverAnimated(bool animated);

    // Where the panel lies, in window coordinates (the zero rectangle while hidden).
    CGRect popoverFrame() const;

private:
    friend class PopoverHost;
    void outsideTouched();

    std::shared_ptr<UIViewController> m_content;
    std::shared_ptr<PopoverHost> m_host;
    Weak<UIPopoverControllerDelegate> m_delegate;
    std::vector<Weak<UIView>> m_passthrough;
    CGSize m_contentSize;
    bool m_hasContentSize = false;
};

}  // namespace platform
