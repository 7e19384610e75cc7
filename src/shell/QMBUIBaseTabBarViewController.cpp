/*
 * Splits the controller's tabs between a drawn bar and a More list, and turns taps on either into
 * tab selections or popovers. LayoutTabBarItem fills both lists from the platform's tabs; a tap
 * then arrives in tabBarItemClicked, which opens the More list, asks the delegate, and selects the
 * tab or pops it up. A single popover is held at a time in popoverVC, and the methods that replace
 * or close it go through closePopover. A rotation closes an open More list and brings it back
 * through a short timer, so that it is built from the new layout.
 */
#include "shell/QMBUIBaseTabBarViewController.h"

#include "platform/ui/OrvMsgBox.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/UIApplication.h"
#include "shell/QMBUIBaseMessage.h"
#include "shell/QMBUIDisplayMoreTabBarItem.h"
#include "shell/ShellGlobals.h"
#include "shell/ShellPages.h"
#include "shell/SystemFunctions.h"
#include "shell/VQRmnTabBarProfile.h"

#include <algorithm>

namespace {

constexpr const char* kMoreTitle = "更多";
constexpr const char* kMoreImage = "QMBTabBarMoreItem.png";
constexpr const char* kMoreSelectedImage = "QMBTabBarMoreItemBig.png";
constexpr const char* kMoreHighlight = "QMBTabBarSelectBG.png";
constexpr const char* kMoreIndexAlert = "更多按钮！！";
constexpr double kBaseTabBarViewControllerLandscapeWidth = 1024;

}  // namespace

// The heights with and without the bar differ by its 62 points: 960 - 898 in portrait and 704 -
// 642 in landscape. A change of kBarHeight has to be carried over here by hand.
CGRect GetValidShowViewRect(int orientation, bool withTabBar) {
    if (platform::UIInterfaceOrientationIsPortrait(orientation)) return CGRectMake(0, 0, 768, withTabBar ? 898 : 960);
    if (platform::UIInterfaceOrientationIsLandscape(orientation)) return CGRectMake(0, 0, 1024, withTabBar ? 642 : 704);
    return CGRectZero;
}

QMBUIBaseTabBarViewController::QMBUIBaseTabBarViewController() {
    // The bar of the main interface file: the drawn one.
    customTabBarView = platform::New<QMBUITabBar>(
        CGRectMake(0, 0, platform::UIScreen::mainScreen().bounds().size.width, kBarHeight));
    setTabBar(customTabBarView);
}

QMBUIBaseTabBarViewController::~QMBUIBaseTabBarViewController() {
    // The timer is stopped and the delegate link cut before the popover is dismissed, so that no
    // callback reaches a controller that is being destroyed.
    m_reopenTimer.invalidate();
    if (popoverVC) {
        popoverVC->setDelegate(nullptr);
        popoverVC->dismissPopoverAnimated(false);
    }
}

void QMBUIBaseTabBarViewController::viewDidLoad() {
    UITabBarController::viewDidLoad();
    ayMoreItems.clear();
    // -1 means no limit: the bar then shows all tabs and needs no More item.
    maxDisplay = g_pRmnTabBarProfile ? g_pRmnTabBarProfile->m_nMaxDisplay : -1;
    // LoadMoreItem has to run before LayoutTabBarItem, which puts moreItem into the visible list.
    LoadMoreItem();
    m_bMoreItemVC = false;
    customTabBarView->setFrame(GetCustomTabBarViewRect());
    view()->addSubview(customTabBarView);
    view()->bringSubviewToFront(customTabBarView.get());
    LayoutTabBarItem();
}

void QMBUIBaseTabBarViewController::viewDidAppear(bool animated) {
    UITabBarController::viewDidAppear(animated);
    if (IsOSOver7()) customTabBarView->setFrame(GetCustomTabBarViewRect());
}

void QMBUIBaseTabBarViewController::LoadMoreItem() {
    // The item is made once because IsClickedMoreItemByItem recognises it by its address.
    if (moreItem) return;
    moreItem = std::make_shared<QMBUITabBarItem>(kMoreTitle, platform::UIImage::imageNamed(kMoreImage));
    moreItem->selectedImage = platform::UIImage::imageNamed(kMoreSelectedImage);
    moreItem->hightImage = platform::UIImage::imageNamed(kMoreHighlight);
    moreItem->drawText = false;
}

bool QMBUIBaseTabBarViewController::isLandscape() const {
    // While a rotation is being prepared the target orientation in m_rotatingTo takes precedence
    // over the current one, so the layout is made for the side being turned to.
    return platform::UIInterfaceOrientationIsLandscape(m_rotatingTo.value_or(interfaceOrientation()));
}

void QMBUIBaseTabBarViewController::LayoutTabBarItem() {
    const auto& tabs = viewControllers();
    if (g_pRmnTabBarProfile && g_pRmnTabBarProfile->m_nAutoLayout != 0) {
        const int shown = isLandscape() ? kAutoLandscape : kAutoPortrait;
        // One place is given up for the More item. With 13 tabs in landscape the limit is 12, so
        // maxDisplay becomes 11 and the bar holds 11 tabs plus More; with 12 tabs they all fit and
        // it is -1.
        maxDisplay = static_cast<int>(tabs.size()) > shown ? shown - 1 : -1;
    }
    ayMoreItems.clear();
    QMBUITabBar::ItemList visible;
    for (int i = 0; i < static_cast<int>(tabs.size()); ++i) {
        const std::shared_ptr<platform::UITabBarItem> item = tabs[i]->tabBarItemShared();
        if (maxDisplay < 0 || i < maxDisplay) {
            visible.push_back(item);
            continue;
        }
        // The first tab over the limit brings in the More item at its own position, so More
        // appears once, and not at all when everything fits.
        if (ayMoreItems.empty()) {
            visible.push_back(moreItem);
            moreItemIndex = i;
        }
        ayMoreItems.push_back(item);
    }
    customTabBarView->SetItemList(visible);
}

CGRect QMBUIBaseTabBarViewController::GetCustomTabBarViewRect() const {
    // viewIfLoaded keeps a mere question about geometry from loading the view; without a view the
    // width is 0 and the portrait top applies. Either top plus the bar's height reaches the bottom
    // edge: 706 + 62 = 768 and 962 + 62 = 1024.
    const platform::UIView* own = viewIfLoaded();
    const double width = own ? own->frame().size.width : 0;
    return CGRectMake(0, width == kBaseTabBarViewControllerLandscapeWidth ? kBarTopLandscape : kBarTopPortrait, width, kBarHeight);
}

CGRect QMBUIBaseTabBarViewController::GetItemRect(platform::UITabBarItem* item) const {
    auto* drawn = dynamic_cast<QMBUITabBarItem*>(item);
    if (!drawn) return CGRectZero;
    const platform::UIView* own = viewIfLoaded();
    CGRect rect = drawn->drawRect;
    // Only the vertical origin is replaced, with the bar's top in the controller's view, because
    // the popover is anchored in that view.
    rect.origin.y = own && own->frame().size.width == kBaseTabBarViewControllerLandscapeWidth ? kBarTopLandscape : kBarTopPortrait;
    return rect;
}

bool QMBUIBaseTabBarViewController::IsClickedMoreItemByItem(platform::UITabBarItem* item) const {
    return maxDisplay >= 0 && item && item == moreItem.get();
}

bool QMBUIBaseTabBarViewController::IsClickedMoreItemByIndex(int index) const {
    return maxDisplay >= 0 && index == moreItemIndex;
}

bool QMBUIBaseTabBarViewController::IsPopoverVCItem(platform::UITabBarItem* item) const {
    auto* drawn = dynamic_cast<QMBUITabBarItem*>(item);
    return drawn && drawn->popoverVC;
}

void QMBUIBaseTabBarViewController::tabBarItemClicked(platform::UITabBarItem* item) {
    if (IsClickedMoreItemByItem(item)) {
        auto list = std::make_shared<QMBUIDisplayMoreTabBarItem>();
        list->ayMoreItems = ayMoreItems;
        // The list reports its choice to this controller, so a tab picked there takes the same
        // path as one tapped in the bar.
        list->delegate = this;
        PopViewController(list, GetItemRect(item), 0);
        return;
    }
    // An open popover goes before the tap is judged, so it is closed even when the tab is then
    // refused.
    closePopover(true);

    const auto& tabs = viewControllers();
    // The tab is found by its item and not by position, as items from the More list have no place
    // of their own in the bar. A null item matches no tab and ends in UndoSelect.
    auto found = std::find_if(tabs.begin(), tabs.end(),
                              [item](const auto& tab) { return item && tab->tabBarItem() == item; });
    if (found == tabs.end()) {
        customTabBarView->UndoSelect();
        return;
    }
    // The shared pointer keeps the tab alive through the delegate calls below, even if one of them
    // changes the tab list.
    const std::shared_ptr<platform::UIViewController> tab = *found;
    if (dynamic_cast<QMBReportListPage*>(g_pCurrentShowVC.get()))
        QMBUIBaseMessage::OnMsg(MSG_ROOT_VIEW, platform::MsgParam(0), platform::MsgParam(0));
    platform::UITabBarControllerDelegate* listener = delegate();
    if (listener && !listener->tabBarControllerShouldSelectViewController(this, tab.get())) {
        customTabBarView->UndoSelect();
        return;
    }
    if (IsPopoverVCItem(item)) {
        PopViewController(tab, GetItemRect(item), 0);
    } else {
        // The qualified call passes by this class's own override, so a tap does not lead to a
        // ChangeSelect on the bar.
        UITabBarController::setSelectedViewController(tab.get());
    }
    // The delegate is read again because the selection may have run code that replaced or cleared
    // it.
    if ((listener = delegate())) listener->tabBarControllerDidSelectViewController(this, tab.get());
}

void QMBUIBaseTabBarViewController::tabBarItemClickedIndex(int index) {
    if (IsClickedMoreItemByIndex(index)) {
        OrvMsgBox(kMoreIndexAlert);
        return;
    }
    const auto& tabs = viewControllers();
    // An index outside the tabs is treated like a refused tap, and the bar takes its selection
    // mark back.
    if (index < 0 || index >= static_cast<int>(tabs.size())) {
        customTabBarView->UndoSelect();
        return;
    }
    const std::shared_ptr<platform::UIViewController> tab = tabs[index];
    platform::UITabBarControllerDelegate* listener = delegate();
    if (listener && !listener->tabBarControllerShouldSelectViewController(this, tab.get())) {
        customTabBarView->UndoSelect();
        return;
    }
    UITabBarController::setSelectedViewController(tab.get());
    if ((listener = delegate())) listener->tabBarControllerDidSelectViewController(this, tab.get());
}

void QMBUIBaseTabBarViewController::tabBarItemExchangeObjectAtIndex(int a, int b) {
    // The swap is done on a copy of the list, which setViewControllers then installs as a whole.
    // Indices out of range return before anything has changed.
    auto tabs = viewControllers();
    const int count = static_cast<int>(tabs.size());
    if (a < 0 || b < 0 || a >= count || b >= count) return;
    std::swap(tabs[a], tabs[b]);
    if (moreItemIndex == a) {
        moreItemIndex = b;
    } else if (moreItemIndex == b) {
        moreItemIndex = a;
    }
    setViewControllers(tabs);
    // A tab may have crossed into or out of the platform's More list.
    if (platform::UITabBarControllerDelegate* listener = delegate())
        listener->tabBarControllerDidEndCustomizingViewControllers(this, viewControllers(), a != b);
}

void QMBUIBaseTabBarViewController::setSelectedIndex(int index) {
    UITabBarController::setSelectedIndex(index);
    customTabBarView->ChangeSelect(index);
}

void QMBUIBaseTabBarViewController::setSelectedViewController(platform::UIViewController* controller) {
    UITabBarController::setSelectedViewController(controller);
    const auto& tabs = viewControllers();
    auto found = std::find_if(tabs.begin(), tabs.end(), [controller](const auto& tab) { return tab.get() == controller; });
    // A controller that is not among the tabs leaves the bar's mark where it was.
    if (controller && found != tabs.end()) customTabBarView->ChangeSelect(static_cast<int>(found - tabs.begin()));
}

void QMBUIBaseTabBarViewController::PopViewController(const std::shared_ptr<platform::UIViewController>& controller,
                                                      CGRect rect, int type) {
    (void)type;
    if (!controller) return;
    closePopover(true);
    popoverVC = std::make_shared<platform::UIPopoverController>(controller);
    popoverVC->setDelegate(this);
    popoverVC->presentPopoverFromRect(rect, view(), platform::UIPopoverArrowDirectionDown, true);
}

void QMBUIBaseTabBarViewController::PushViewController(const std::shared_ptr<platform::UIViewController>& controller,
                                                       int type) {
    (void)controller;
    (void)type;
    closePopover(false);
}

void QMBUIBaseTabBarViewController::closePopover(bool animated) {
    if (!popoverVC) return;
    // popoverVC is emptied before the dismissal, so a callback during it finds no current popover,
    // and the local pointer keeps the object alive until the call is over.
    auto popover = std::move(popoverVC);
    popover->dismissPopoverAnimated(animated);
}

bool QMBUIBaseTabBarViewController::popoverControllerShouldDismissPopover(platform::UIPopoverController* popover) {
    (void)popover;
    return true;
}

void QMBUIBaseTabBarViewController::popoverControllerDidDismissPopover(platform::UIPopoverController* popover) {
    customTabBarView->UndoSelect();
    // The pointer is compared first, because a popover that closes late must not clear a newer one
    // that has taken its place.
    if (popoverVC.get() == popover) popoverVC.reset();
}

void QMBUIBaseTabBarViewController::willAnimateRotationToInterfaceOrientation(
    platform::UIInterfaceOrientation orientation, double duration) {
    UITabBarController::willAnimateRotationToInterfaceOrientation(orientation, duration);
    // The target orientation is set just for the layout call and cleared right after it, so later
    // questions go by the real orientation again.
    m_rotatingTo = orientation;
    if (g_pRmnTabBarProfile && g_pRmnTabBarProfile->m_nAutoLayout != 0) LayoutTabBarItem();
    m_rotatingTo.reset();
    customTabBarView->setFrame(GetCustomTabBarViewRect());
    // Only the More list is closed and reopened; a popover with other content stays open. Its
    // items and anchor belong to the old layout, so the list is built anew by the timer.
    if (popoverVC && dynamic_cast<QMBUIDisplayMoreTabBarItem*>(popoverVC->contentViewController())) {
        m_bMoreItemVC = true;
        closePopover(false);
        platform::Weak<QMBUIBaseTabBarViewController> self(this);
        m_reopenTimer.start(kReopenMoreSeconds, false, [self] {
            if (auto* tabs = self.get()) tabs->OnTimer();
        });
    }
}

void QMBUIBaseTabBarViewController::OnTimer() {
    m_bMoreItemVC = false;
    // The reopening is played as a tap on More. If the new layout has room for all tabs,
    // maxDisplay is -1, the tap does not count as More, no tab owns the item, and it ends in
    // UndoSelect without a popover.
    tabBarItemClicked(moreItem.get());
}
