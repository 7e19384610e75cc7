#pragma once
// The split view controller: a master controller in a 320-point column on the
// left and a detail controller beside it, one point apart. In portrait the
// master column is hidden: the delegate is given a bar button item that
// shows the master in a popover, and takes it back when the master shows
// again (landscape). Orientation follows the window: wider than tall is
// landscape.
#include "platform/ui/UIViewController.h"
#include "platform/ui/Weak.h"

#include <memory>
#include <vector>

namespace platform {

class UIBarButtonItem;
class UIPopoverController;
class UISplitViewController;

class UISplitViewControllerDelegate : public virtual Trackable {
public:
    // splitViewController:willHideViewController:withBarButtonItem:forPopoverController:
    virtual void splitViewControllerWillHideViewController(UISplitViewController* svc, UIViewController* master,
                                                           UIBarButtonItem* barButtonItem,
                                                           UIPopoverController* popover) {
        (void)svc, (void)master, (void)barButtonItem, (void)popover;
    }
    // splitViewController:willShowViewController:invalidatingBarButtonItem:
    virtual void splitViewControllerWillShowViewController(UISplitViewController* svc, UIViewController* master,
                                                           UIBarButtonItem* barButtonItem) {
        (void)svc, (void)master, (void)barButtonItem;
    }
};

class UISplitViewController : public UIViewController {
public:
    static constexpr double kMasterWidth = 320;
    static constexpr double kGap = 1;
    static constexpr const char* kDefaultButtonTitle = "主列表";

    UISplitViewController();
    ~UISplitViewController() override;

    // Master then detail; anything but two controllers is ignored.
    const std::vector<std::shared_ptr<UIViewController>>& viewControllers() const { return m_controllers; }
    void setViewControllers(const std::vector<std::shared_ptr<UIViewController>>& controllers);
    UISplitViewControllerDelegate* delegate() const { return m_delegate.get(); }
    void setDelegate(UISplitViewControllerDelegate* delegate) { m_delegate = delegate; }

    // The master column is hidden (portrait).
    bool isMasterHidden() const { return m_masterHidden; }
    // The bar button item given to the delegate while the master is hidden.
    UIBarButtonItem* barButtonItem() const { return m_barButton.get(); }
    UIPopoverController* masterPopover() const { return m_popover.get(); }
    // The columns the two controllers' views lie in.
    UIView* masterColumn() const { return m_masterColumn.get(); }
    UIView* detailColumn() const { return m_detailColumn.get(); }

    void loadView() override;
    void viewWillAppear(bool animated) override;
    void willAnimateRotationToInterfaceOrientation(UIInterfaceOrientation orientation, double duration) override;
    // Places the two columns for the window's orientation of the moment.
    void layoutColumns();

private:
    void showMasterInPopover();

    std::vector<std::shared_ptr<UIViewController>> m_controllers;
    Weak<UISplitViewControllerDelegate> m_delegate;
    std::shared_ptr<UIBarButtonItem> m_barButton;
    std::shared_ptr<UIPopoverController> m_popover;
    std::shared_ptr<UIView> m_masterColumn;
    std::shared_ptr<UIView> m_detailColumn;
    bool m_masterHidden = false;
};

}  // namespace platform
