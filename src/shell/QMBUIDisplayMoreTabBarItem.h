#pragma once
// The More list of the tab bar: a popover page that draws the tabs that did
// not fit into the bar, one under the other (or in a grid), with the bar's
// own item drawing, and passes a touched tab on to its delegate (the tab
// bar controller) as if it had been tapped in the bar.
#include "shell/QMBUIBaseView.h"
#include "shell/QMBUIBaseViewController.h"
#include "shell/QMBUITabBar.h"

#include <memory>
#include <vector>

class QMBUIMoreItemView : public QMBUIBaseView {
public:
    static constexpr double kCellWidth = 85;
    static constexpr double kCellHeight = 62;

    // Gives every item its cell (drawRect) for the view's size.
    void LayoutItems();
    void drawRect(CGRect rect) override;
    // The first item whose last drawn cell holds the point (edges included), or -1.
    int GetPointAtIndex(CGPoint point) const;
    void touchesBegan(const platform::UITouchSet& touches, platform::UIEvent* event) override;

    // Where each item's cell lies in a view of this size: a column, or the grid.
    static std::vector<CGRect> CellRects(CGSize size, int count, bool showLand);

    platform::Weak<UITabBarDelegateEx> delegate;
    QMBUITabBar::ItemList ayMoreItems;
    bool m_bShowLand = false;
};

class QMBUIDisplayMoreTabBarItem : public QMBUIBaseViewController, public UITabBarDelegateEx {
public:
    static constexpr double kWidth = 120;
    static constexpr double kRowHeight = 128;

    ~QMBUIDisplayMoreTabBarItem() override;
    void viewDidLoad() override;
    // Sizes the page for its items and puts the More view into it.
    void LoadLayout();
    // Passes the touched item on to the delegate.
    void tabBarItemClicked(platform::UITabBarItem* item) override;

    std::shared_ptr<QMBUIMoreItemView> moreView;
    QMBUITabBar::ItemList ayMoreItems;
    platform::Weak<UITabBarDelegateEx> delegate;
    bool m_bShowLand = false;
};
