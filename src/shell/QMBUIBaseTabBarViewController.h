#pragma once
// The root tab bar controller of the application. It keeps the platform's
// tab selection but shows its tabs in its own drawn bar (QMBUITabBar, 62
// points high at the bottom): at most maxDisplay of them, the rest behind a
// More item whose list opens in a popover. Taps on the bar go through the
// delegate's trade-login gating before a tab is selected; a refused tap
// leaves the previous tab drawn as selected. Only the two landscape
// orientations are allowed.
#include "platform/RunLoop.h"
#include "platform/ui/UIPopoverController.h"
#include "platform/ui/UITabBarController.h"
#include "shell/QMBUITabBar.h"

#include <memory>
#include <optional>
#include <vector>

// The page area below the status and navigation bars for an orientation
// (1, 2 portrait; 3, 4 landscape), with or without the tab bar; the zero
// rectangle for any other value.
CGRect GetValidShowViewRect(int orientation, bool withTabBar);

class QMBUIBaseTabBarViewController : public platform::UITabBarController,
                                      public UITabBarDelegateEx,
                                      public platform::UIPopoverControllerDelegate {
public:
    static constexpr double kBarHeight = 62;
    // The bar's top in a landscape (1024 wide) and a portrait view.
    static constexpr double kBarTopLandscape = 706;
    static constexpr double kBarTopPortrait = 962;
    // Visible tabs with automatic layout, landscape and portrait.
    static constexpr int kAutoLandscape = 12;
    static constexpr int kAutoPortrait = 9;
    // Seconds until the More list reopens after a rotation.
    static constexpr double kReopenMoreSeconds = 0.001;

    QMBUIBaseTabBarViewController();
    ~QMBUIBaseTabBarViewController() override;

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void willAnimateRotationToInterfaceOrientation(platform::UIInterfaceOrientation orientation,
                                                   double duration) override;
    bool shouldAutorotateToInterfaceOrientation(platform::UIInterfaceOrientation orientation) override {
        return orientation == platform::UIInterfaceOrientationLandscapeLeft ||
               orientation == platform::UIInterfaceOrientationLandscapeRight;
    }
    unsigned supportedInterfaceOrientations() override { return platform::UIInterfaceOrientationMaskLandscape; }

    // The visible items, with the More item in the place of the first tab
    // that does not fit; the rest go to ayMoreItems.
    void LayoutTabBarItem();
    // Makes the More item once.
    void LoadMoreItem();
    CGRect GetCustomTabBarViewRect() const;
    // Where the bar last drew the item, in the controller's view; zero for
    // anything but a drawn item.
    CGRect GetItemRect(platform::UITabBarItem* item) const;
    bool IsClickedMoreItemByItem(platform::UITabBarItem* item) const;
    bool IsClickedMoreItemByIndex(int index) const;
    bool IsPopoverVCItem(platform::UITabBarItem* item) const;

    // From the bar, from the More list and from pages that switch tabs.
    void tabBarItemClicked(platform::UITabBarItem* item) override;
    void tabBarItemClickedIndex(int index) override;
    // After a drag in the bar: the two tabs change places.
    void tabBarItemExchangeObjectAtIndex(int a, int b) override;

    // Platform selection, then the bar follows.
    void setSelectedIndex(int index) override;
    void setSelectedViewController(platform::UIViewController* controller) override;

    // Shows the controller in a popover above the rectangle (closing any
    // other); nothing for none.
    void PopViewController(const std::shared_ptr<platform::UIViewController>& controller, CGRect rect, int type);
    // Closes the open popover without animation.
    void PushViewController(const std::shared_ptr<platform::UIViewController>& controller, int type);
    bool popoverControllerShouldDismissPopover(platform::UIPopoverController* popover) override;
    void popoverControllerDidDismissPopover(platform::UIPopoverController* popover) override;

    QMBUITabBar* customTabBar() const { return customTabBarView.get(); }

    int maxDisplay = -1;
    int moreItemIndex = -1;
    std::shared_ptr<QMBUITabBarItem> moreItem;
    QMBUITabBar::ItemList ayMoreItems;
    std::shared_ptr<platform::UIPopoverController> popoverVC;
    bool m_bMoreItemVC = false;
    std::shared_ptr<QMBUITabBar> customTabBarView;

private:
    void OnTimer();
    void closePopover(bool animated);
    bool isLandscape() const;

    platform::Timer m_reopenTimer;
    // The orientation a rotation under way turns to.
    std::optional<platform::UIInterfaceOrientation> m_rotatingTo;
};
