#pragma once
// The navigation controller: a stack of controllers of which the top one is
// shown, under a navigation bar showing the top controller's navigation
// item. Push, pop, pop to a controller and pop to the root are virtual, so a
// subclass can add to them; each pop answers the controllers it took off.
// From system version 7 on, the top controller's view fills the whole
// controller with the bar over it (20 points down when the controller's top
// lies under the status bar); before, the view starts below the bar.
#include "platform/ui/UINavigationBar.h"
#include "platform/ui/UIToolbar.h"
#include "platform/ui/UIViewController.h"

#include <functional>
#include <memory>
#include <vector>

namespace platform {

class UINavigationController;

class UINavigationControllerDelegate : public virtual Trackable {
public:
    virtual void navigationControllerWillShowViewController(UINavigationController* nav, UIViewController* controller,
                                                            bool animated) {
        (void)nav;
        (void)controller;
        (void)animated;
    }
    virtual void navigationControllerDidShowViewController(UINavigationController* nav, UIViewController* controller,
                                                           bool animated) {
        (void)nav;
        (void)controller;
        (void)animated;
    }
};

class UINavigationController : public UIViewController, public UINavigationBarDelegate {
public:
    UINavigationController();
    explicit UINavigationController(const std::shared_ptr<UIViewController>& root);
    ~UINavigationController() override;

    const std::vector<std::shared_ptr<UIViewController>>& viewControllers() const { return m_stack; }
    void setViewControllers(const std::vector<std::shared_ptr<UIViewController>>& controllers, bool animated = false);
    UIViewController* topViewController() const { return m_stack.empty() ? nullptr : m_stack.back().get(); }
    // The top controller, or what it (or this controller) presented.
    UIViewController* visibleViewController() const;

    virtual void pushViewController(const std::shared_ptr<UIViewController>& controller, bool animated);
    virtual std::shared_ptr<UIViewController> popViewControllerAnimated(bool animated);
    virtual std::vector<std::shared_ptr<UIViewController>> popToViewController(UIViewController* controller,
                                                                                bool animated);
    virtual std::vector<std::shared_ptr<UIViewController>> popToRootViewControllerAnimated(bool animated);

    UINavigationBar* navigationBar();
    bool isNavigationBarHidden() const { return m_barHidden; }
    void setNavigationBarHidden(bool hidden, bool animated = false);
    UIToolbar* toolbar();
    bool isToolbarHidden() const { return m_toolbarHidden; }
    void setToolbarHidden(bool hidden, bool animated = false);

    UINavigationControllerDelegate* delegate() const { return m_delegate.get(); }
    void setDelegate(UINavigationControllerDelegate* delegate) { m_delegate = delegate; }

    void loadView() override;
    std::vector<UIViewController*> visibleChildren() const override;
    bool navigationBarShouldPopItem(UINavigationBar* bar, UINavigationItem* item) override;
    void navigationBarDidPopItem(UINavigationBar* bar, UINavigationItem* item) override;

    // The area the top controller's view fills, in this controller's view.
    CGRect contentFrame() const;
    // Kit: lays the bar, toolbar and top view out again.
    void layoutNavigation();

protected:
    void prepareForAppearance() override;

private:
    void installTopView();
    friend class UITabBarController;
    enum class Direction { Push, Pop, Replace };
    void transition(const std::shared_ptr<UIViewController>& from, const std::shared_ptr<UIViewController>& to,
                    Direction direction, bool animated, std::vector<std::shared_ptr<UIViewController>> leaving);
    void finishRunningTransition();
    void syncBarItems();
    bool isOnScreen() const;

    std::vector<std::shared_ptr<UIViewController>> m_stack;
    std::shared_ptr<UINavigationBar> m_bar;
    std::shared_ptr<UIToolbar> m_toolbar;
    std::shared_ptr<UIView> m_content;
    Weak<UINavigationControllerDelegate> m_delegate;
    std::function<void()> m_finishTransition;
    bool m_barHidden = false;
    bool m_toolbarHidden = true;
};

}  // namespace platform
