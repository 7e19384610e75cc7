#pragma once
// The tab bar controller: a row of tabs, one controller shown at a time
// above the bar. The bar can be replaced by a custom-drawn one (setTabBar,
// before or after the view loads); the content then ends where that bar
// begins. Tabs at index 7 and beyond are reached through the platform's More
// navigation controller: its root lists them, and selecting one shows it
// inside the More controller (a tab that is a navigation controller lends it
// its stack while it is shown there).
//
// A tap on the bar asks the delegate whether the tab may be selected and
// tells it afterwards; selecting by code asks nobody.
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UITabBar.h"
#include "platform/ui/UIViewController.h"

#include <memory>
#include <vector>

namespace platform {

class UITabBarController;

class UITabBarControllerDelegate : public virtual Trackable {
public:
    virtual bool tabBarControllerShouldSelectViewController(UITabBarController* tabBarController,
                                                            UIViewController* controller) {
        (void)tabBarController;
        (void)controller;
        return true;
    }
    virtual void tabBarControllerDidSelectViewController(UITabBarController* tabBarController,
                                                         UIViewController* controller) {
        (void)tabBarController;
        (void)controller;
    }
    // The tabs were put in a new order (changed: the order differs).
    virtual void tabBarControllerDidEndCustomizingViewControllers(
        UITabBarController* tabBarController, const std::vector<std::shared_ptr<UIViewController>>& controllers,
        bool changed) {
        (void)tabBarController;
        (void)controllers;
        (void)changed;
    }
};

class UITabBarController : public UIViewController, public UITabBarDelegate {
public:
    // Tabs from this index on sit behind the More list.
    static constexpr int kMoreIndex = 7;

    UITabBarController();
    ~UITabBarController() override;

    const std::vector<std::shared_ptr<UIViewController>>& viewControllers() const { return m_tabs; }
    void setViewControllers(const std::vector<std::shared_ptr<UIViewController>>& controllers, bool animated = false);
    // The selected tab's controller (also while it is shown through the More list).
    UIViewController* selectedViewController() const { return m_selected.get(); }
    virtual void setSelectedViewController(UIViewController* controller);
    // NSNotFound while the More list itself is shown or nothing is selected.
    int selectedIndex() const;
    virtual void setSelectedIndex(int index);
    const std::vector<std::shared_ptr<UIViewController>>& customizableViewControllers() const { return m_customizable; }
    void setCustomizableViewControllers(const std::vector<std::shared_ptr<UIViewController>>& controllers) {
        m_customizable = controllers;
    }

    UITabBar* tabBar();
    // Replaces the bar; the controller stays its delegate unless the new bar
    // already has one.
    void setTabBar(const std::shared_ptr<UITabBar>& bar);
    UINavigationController* moreNavigationController();
    // Whether the tab is shown through the More list.
    bool isBehindMore(const UIViewController* controller) const;
    // The first page of a tab that is a navigation controller, also while
    // the More controller holds its stack; none for another kind of tab or
    // an empty stack.
    UIViewController* rootPageOfTab(const UIViewController* tab) const;

    UITabBarControllerDelegate* delegate() const { return m_delegate.get(); }
    void setDelegate(UITabBarControllerDelegate* delegate) { m_delegate = delegate; }

    void loadView() override;
    std::vector<UIViewController*> visibleChildren() const override;
    void tabBarDidSelectItem(UITabBar* tabBar, UITabBarItem* item) override;

    // The area of the shown controller: above the bar.
    CGRect contentFrame() const;
    // Kit: lays the content and the bar out again; the items changed.
    void layoutTabs();
    void tabItemsChanged();
    // Selects as a tap does: asks the delegate, then tells it.
    bool selectAsUser(UIViewController* controller);

private:
    UIViewController* displayed() const;
    void show(UIViewController* controller);
    void returnBorrowed();
    void updateBarItems();

    std::vector<std::shared_ptr<UIViewController>> m_tabs;
    std::vector<std::shared_ptr<UIViewController>> m_customizable;
    std::shared_ptr<UITabBar> m_tabBar;
    std::shared_ptr<UITabBarItem> m_moreItem;
    std::shared_ptr<UINavigationController> m_moreNav;
    std::shared_ptr<UIViewController> m_moreList;
    std::shared_ptr<UIView> m_content;
    Weak<UIViewController> m_selected;
    Weak<UINavigationController> m_lender;  // the tab whose stack the More controller holds
    std::shared_ptr<UIViewController> m_lentRoot;
    std::shared_ptr<UINavigationControllerDelegate> m_moreWatcher;
    Weak<UITabBarControllerDelegate> m_delegate;
    bool m_showingMoreList = false;
};

}  // namespace platform
