#pragma once
// The view controller: owns a view that it makes on first use (loadView,
// then viewDidLoad), and hears when that view appears and disappears and
// when the interface turns. Those callbacks come from our containers (the
// window's root, navigation and tab bar controllers, presented sheets and
// popovers), never from Qt's show and hide events, in the platform's order:
// for a change from A to B, A will-disappear, B will-appear, then A
// did-disappear, B did-appear (the did-calls after the animation, when animated).
//
// Controllers are shared objects: containers hold their children, and the
// links upwards (parent, presenting controller) are weak.
#include "platform/CGGeometry.h"
#include "platform/ui/UIKitTypes.h"
#include "platform/ui/UIResponder.h"
#include "platform/ui/Weak.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class UIView;
class UIWindow;
class UINavigationController;
class UINavigationItem;
class UITabBarController;
class UITabBarItem;
class PresentationContainer;

enum UIModalPresentationStyle : int {
    UIModalPresentationFullScreen = 0,
    UIModalPresentationPageSheet = 1,
    UIModalPresentationFormSheet = 2,
    UIModalPresentationCurrentContext = 3,
};

enum UIModalTransitionStyle : int {
    UIModalTransitionStyleCoverVertical = 0,
    UIModalTransitionStyleFlipHorizontal = 1,
    UIModalTransitionStyleCrossDissolve = 2,
    UIModalTransitionStylePartialCurl = 3,
};

class UIViewController : public UIResponder, public std::enable_shared_from_this<UIViewController> {
public:
    UIViewController();
    ~UIViewController() override;

    // The view, made on first use: loadView, then viewDidLoad.
    UIView* view();
    const std::shared_ptr<UIView>& viewShared();
    UIView* viewIfLoaded() const { return m_view.get(); }
    bool isViewLoaded() const { return m_view != nullptr; }
    void setView(const std::shared_ptr<UIView>& view);
    // The default makes a plain view the size of the screen.
    virtual void loadView();
    virtual void viewDidLoad() {}
    virtual void didReceiveMemoryWarning() {}

    // Appearance callbacks.
    virtual void viewWillAppear(bool animated) { (void)animated; }
    virtual void viewDidAppear(bool animated) { (void)animated; }
    virtual void viewWillDisappear(bool animated) { (void)animated; }
    virtual void viewDidDisappear(bool animated) { (void)animated; }
    // The view is on screen (did appear, and not yet told it will disappear).
    bool isVisible() const { return m_appearance == Appearance::Appeared; }

    // Rotation. The window asks the root controller (or the topmost
    // full-screen presented one) whether to turn; containers pass the
    // callbacks on to the controllers they show.
    virtual bool shouldAutorotateToInterfaceOrientation(UIInterfaceOrientation orientation);
    virtual bool shouldAutorotate() { return true; }
    virtual unsigned supportedInterfaceOrientations() { return UIInterfaceOrientationMaskAll; }
    virtual void willRotateToInterfaceOrientation(UIInterfaceOrientation orientation, double duration);
    virtual void willAnimateRotationToInterfaceOrientation(UIInterfaceOrientation orientation, double duration);
    virtual void didRotateFromInterfaceOrientation(UIInterfaceOrientation fromOrientation);
    UIInterfaceOrientation interfaceOrientation() const;

    // Title and bar items. Setting the title also titles the navigation
    // item and the tab bar item.
    const std::string& title() const { return m_title; }
    virtual void setTitle(const std::string& title);
    UINavigationItem* navigationItem();
    UITabBarItem* tabBarItem();
    // Kit: the same item, shared (for bars that keep their own item lists).
    std::shared_ptr<UITabBarItem> tabBarItemShared();
    void setTabBarItem(const std::shared_ptr<UITabBarItem>& item);
    bool hidesBottomBarWhenPushed() const { return m_hidesBottomBarWhenPushed; }
    void setHidesBottomBarWhenPushed(bool hides) { m_hidesBottomBarWhenPushed = hides; }
    // The size a popover gives this controller's view.
    CGSize contentSizeForViewInPopover() const { return m_popoverSize; }
    void setContentSizeForViewInPopover(CGSize size);
    CGSize preferredContentSize() const { return m_popoverSize; }
    void setPreferredContentSize(CGSize size) { setContentSizeForViewInPopover(size); }

    // Relationships.
    UIViewController* parentViewController() const { return m_parent.get(); }
    // The nearest navigation (tab bar) controller among the ancestors,
    // including the controller that presented this one's ancestors.
    UINavigationController* navigationController() const;
    UITabBarController* tabBarController() const;
    const std::vector<std::shared_ptr<UIViewController>>& childViewControllers() const { return m_children; }
    void addChildViewController(const std::shared_ptr<UIViewController>& child);
    void removeFromParentViewController();
    // Custom containers that show a child's view inside their own: the
    // child is added and its view put into superview (below `below` when
    // given, else on top); a child added while this controller is on screen
    // (or appearing) appears now (or with it). Later it follows this
    // controller's appearance like every child.
    void addChildViewController(const std::shared_ptr<UIViewController>& child, UIView* superview,
                                UIView* below = nullptr);
    // The reverse: a child on screen disappears, its view leaves its
    // superview, and the child is removed.
    void removeChildViewController(UIViewController* child);
    virtual void willMoveToParentViewController(UIViewController* parent) { (void)parent; }
    virtual void didMoveToParentViewController(UIViewController* parent) { (void)parent; }

    // Modal presentation. A form or page sheet lies over the dimmed window
    // in a container (the superview of the presented view) whose frame the
    // caller may change after presenting; the presenter stays visible and
    // hears nothing. A full-screen presentation covers the window and the
    // presenter disappears. A controller presents one controller at a time;
    // presenting on a presenter presents on the topmost presented controller.
    UIModalPresentationStyle modalPresentationStyle() const { return m_presentationStyle; }
    void setModalPresentationStyle(UIModalPresentationStyle style) { m_presentationStyle = style; }
    UIModalTransitionStyle modalTransitionStyle() const { return m_transitionStyle; }
    void setModalTransitionStyle(UIModalTransitionStyle style) { m_transitionStyle = style; }
    void presentViewController(const std::shared_ptr<UIViewController>& controller, bool animated,
                               std::function<void()> completion = {});
    void presentModalViewController(const std::shared_ptr<UIViewController>& controller, bool animated) {
        presentViewController(controller, animated);
    }
    // On the presenter: dismisses what it presented (and anything above).
    // On a presented controller: asks its presenter to dismiss it.
    void dismissViewControllerAnimated(bool animated, std::function<void()> completion = {});
    void dismissModalViewControllerAnimated(bool animated) { dismissViewControllerAnimated(animated); }
    UIViewController* presentedViewController() const { return m_presented.get(); }
    UIViewController* modalViewController() const { return m_presented.get(); }
    UIViewController* presentingViewController() const { return m_presenting.get(); }

    UIResponder* nextResponder() const override;

    // For containers (navigation, tab bar, popovers, presentations, the
    // window): drives the appearance callbacks, each at most once per change.
    void beginAppearanceTransition(bool appearing, bool animated);
    void endAppearanceTransition();
    // The child controllers whose views are shown with this controller's
    // view; they follow its appearance and rotation. The default is every child.
    virtual std::vector<UIViewController*> visibleChildren() const;
    // Passes a rotation stage to this controller and the children it shows.
    enum class RotationStage { Will, WillAnimate, Did };
    void forwardRotation(RotationStage stage, UIInterfaceOrientation orientation, double duration);
    // The window this controller's view is in, if any.
    UIWindow* viewWindow() const;

protected:
    // Kit containers put the view of the child they show in place here,
    // just before they start to appear.
    virtual void prepareForAppearance() {}
    // Containers set the parent link without the child-list bookkeeping.
    void setParentLink(UIViewController* parent) { m_parent = parent; }
    void adoptChild(const std::shared_ptr<UIViewController>& child);
    void releaseChild(UIViewController* child);

private:
    friend class PresentationContainer;
    friend class UINavigationController;
    friend class UITabBarController;
    enum class Appearance { Disappeared, Appearing, Appeared, Disappearing };
    void dismissPresented(bool animated, std::function<void()> completion);

    std::shared_ptr<UIView> m_view;
    std::string m_title;
    std::shared_ptr<UINavigationItem> m_navigationItem;
    std::shared_ptr<UITabBarItem> m_tabBarItem;
    Weak<UIViewController> m_parent;
    std::vector<std::shared_ptr<UIViewController>> m_children;
    std::shared_ptr<UIViewController> m_presented;
    Weak<UIViewController> m_presenting;
    std::shared_ptr<PresentationContainer> m_presentation;  // held by the presented controller
    UIModalPresentationStyle m_presentationStyle = UIModalPresentationFullScreen;
    UIModalTransitionStyle m_transitionStyle = UIModalTransitionStyleCoverVertical;
    CGSize m_popoverSize{320, 1100};
    Appearance m_appearance = Appearance::Disappeared;
    bool m_appearanceAnimated = false;
    bool m_hidesBottomBarWhenPushed = false;
    bool m_loadingView = false;
};

}  // namespace platform
