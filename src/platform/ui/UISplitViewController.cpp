/*
 * Shows two child controllers side by side in clipped columns, and leaves the second alone on
 * screen when the view is not wider than it is tall. Frame changes, layout passes, appearance,
 * rotation and a new pair of controllers lead to layoutColumns, which compares the bounds with
 * m_masterHidden and makes the switch once per change. While hidden, the first controller belongs
 * to a popover that the bar button opens; on the way back it returns to its column. Nothing is
 * laid out before the view is loaded and two controllers are set.
 */
#include "platform/ui/UISplitViewController.h"

#include "platform/ui/UIApplication.h"
#include "platform/ui/UIBarButtonItem.h"
#include "platform/ui/UIPopoverController.h"
#include "platform/ui/UIView.h"
#include "platform/ui/UIWindow.h"

namespace platform {
namespace {

// The split controller's view: the columns follow its size.
class SplitColumnsView : public UIView {
public:
    // Weak, as the view may outlive the controller; layout is then skipped, as it is until
    // loadView fills this in.
    Weak<UISplitViewController> split;
    void setFrame(CGRect frame) override {
        UIView::setFrame(frame);
        if (auto* s = split.get()) s->layoutColumns();
    }
    void layoutSubviews() override {
        if (auto* s = split.get()) s->layoutColumns();
    }
};

}  // namespace

UISplitViewController::UISplitViewController() = default;

UISplitViewController::~UISplitViewController() {
    if (m_popover) m_popover->dismissPopoverAnimated(false);
}

void UISplitViewController::loadView() {
    auto view = New<SplitColumnsView>(UIScreen::mainScreen().applicationFrame());
    view->split = this;
    view->setBackgroundColor(UIColor::blackColor());
    m_masterColumn = New<UIView>(CGRectZero);
    m_detailColumn = New<UIView>(CGRectZero);
    // A child may size its own view; the columns keep it in its place.
    m_masterColumn->setClipsToBounds(true);
    m_detailColumn->setClipsToBounds(true);
    view->addSubview(m_masterColumn);
    view->addSubview(m_detailColumn);
    setView(view);
}

void UISplitViewController::setViewControllers(const std::vector<std::shared_ptr<UIViewController>>& controllers) {
    if (controllers.size() != 2 || !controllers[0] || !controllers[1]) return;
    // Keeps this object alive to the end of the call, should dismissing the popover or removing a
    // child drop the last outside reference.
    auto keep = weak_from_this().lock();
    if (m_popover) m_popover->dismissPopoverAnimated(false);
    m_popover.reset();
    for (const auto& old : m_controllers) removeChildViewController(old.get());
    m_controllers = controllers;
    // Starts as shown even in portrait, so that layoutColumns below runs the hiding step anew and
    // makes a button and popover for the new master.
    m_masterHidden = false;
    m_barButton.reset();
    view();
    addChildViewController(m_controllers[0], m_masterColumn.get());
    addChildViewController(m_controllers[1], m_detailColumn.get());
    layoutColumns();
}

void UISplitViewController::viewWillAppear(bool animated) {
    UIViewController::viewWillAppear(animated);
    layoutColumns();
}

void UISplitViewController::willAnimateRotationToInterfaceOrientation(UIInterfaceOrientation orientation,
                                                                      double duration) {
    UIViewController::willAnimateRotationToInterfaceOrientation(orientation, duration);
    layoutColumns();
}

void UISplitViewController::layoutColumns() {
    if (m_controllers.size() != 2 || !isViewLoaded()) return;
    UIViewController* master = m_controllers[0].get();
    UIViewController* detail = m_controllers[1].get();
    if (!m_masterColumn || !m_detailColumn) return;
    const CGRect bounds = view()->bounds();
    // A square counts as portrait: 768 x 768 hides the master, 1024 x 768 shows it.
    const bool hide = bounds.size.width <= bounds.size.height;
    if (hide && !m_masterHidden) {
        // Set before the removal and the delegate call, so that a layout they set off does not
        // hide the master a second time.
        m_masterHidden = true;
        removeChildViewController(master);
        m_barButton = std::make_shared<UIBarButtonItem>(std::string(kDefaultButtonTitle), UIBarButtonItemStyleBordered);
        // The button is shared and may outlive this controller, hence the weak capture.
        m_barButton->setAction([split = Weak<UISplitViewController>(this)](UIBarButtonItem*) {
            if (UISplitViewController* s = split.get()) s->showMasterInPopover();
        });
        m_popover = std::make_shared<UIPopoverController>(m_controllers[0]);
        if (UISplitViewControllerDelegate* d = delegate())
            d->splitViewControllerWillHideViewController(this, master, m_barButton.get(), m_popover.get());
    } else if (!hide && m_masterHidden) {
        m_masterHidden = false;
        if (m_popover) m_popover->dismissPopoverAnimated(false);
        // Moved out first, so barButtonItem() is already null when the delegate is called, while
        // the local keeps the item alive for that call.
        const std::shared_ptr<UIBarButtonItem> button = std::move(m_barButton);
        m_popover.reset();
        if (UISplitViewControllerDelegate* d = delegate())
            d->splitViewControllerWillShowViewController(this, master, button.get());
        addChildViewController(m_controllers[0], m_masterColumn.get());
    }
    if (m_masterHidden) {
        m_masterColumn->setHidden(true);
        m_detailColumn->setFrame(bounds);
    } else {
        // In a 1024 x 768 view the master takes x 0 to 320 and the detail starts at 321, 703
        // points wide.
        m_masterColumn->setHidden(false);
        m_masterColumn->setFrame(CGRectMake(0, 0, kMasterWidth, bounds.size.height));
        m_detailColumn->setFrame(CGRectMake(kMasterWidth + kGap, 0, bounds.size.width - kMasterWidth - kGap,
                                            bounds.size.height));
        master->view()->setFrame(m_masterColumn->bounds());
    }
    detail->view()->setFrame(m_detailColumn->bounds());
}

void UISplitViewController::showMasterInPopover() {
    if (!m_masterHidden || !m_popover || !m_barButton) return;
    if (m_popover->isPopoverVisible()) return;
    m_popover->presentPopoverFromBarButtonItem(m_barButton.get(), UIPopoverArrowDirectionAny, true);
}

}  // namespace platform
