#pragma once
// The application delegate: the launch (system version, device identifier,
// global objects, the tab bar, the first page), the hand-over from the
// first pages to the tab bar, and, as the tab bar's delegate, the trade-login
// gating of tab selection and the globals that name the page now shown.
//
// Launch order: RecordSystemVersion, the device identifier, observing
// "AppDelegatePostMessage", QMBIPadAppObj::InitGlobalData, the delegate
// globals, LoadTabBarResource, then the first page: the speed test when the
// server list's launch-test state is 1, else the launch login screen and,
// 1 s later, InitStockMarket.
#include "platform/NotificationCenter.h"
#include "platform/ui/UIAlertView.h"
#include "platform/ui/UITabBarController.h"
#include "platform/ui/UIWindow.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QMBPageInfoItem;
class QMBUIBaseNavController;
class QMBUIBaseTabBarViewController;

// The notification of the speed test: its object, a text beginning with
// "SpeedTestVC", brings the launch login screen.
inline constexpr const char* kAppDelegatePostMessage = "AppDelegatePostMessage";

class VantleAppDelegate : public platform::UITabBarControllerDelegate, public platform::UIAlertViewDelegate {
public:
    // Seconds from a finished speed test to the launch login screen, and from
    // the launch login screen to the code tables.
    static constexpr double kLaunchViewDelay = 0.2;
    static constexpr double kStockMarketDelay = 1.0;
    // Seconds from InitStockMarket to the request of the code tables when
    // none were refreshed today.
    static constexpr double kInitDataRequestDelay = 10.0;

    // Makes the main window and the root tab bar controller.
    VantleAppDelegate();
    ~VantleAppDelegate() override;
    VantleAppDelegate(const VantleAppDelegate&) = delete;
    VantleAppDelegate& operator=(const VantleAppDelegate&) = delete;

    // application:didFinishLaunchingWithOptions: — the launch; true.
    bool didFinishLaunchingWithOptions();
    // The observer of "AppDelegatePostMessage": none shows the launch login
    // screen at once; an object beginning with "SpeedTestVC" shows it 0.2 s
    // later and starts the code tables 1 s later; anything else is ignored.
    void onAppDelegatePostMessage(const platform::Notification* pNotification);

    // Builds the tab list (makeTabBarViewController) without the More
    // list's editing, becomes the tab bar's delegate, sets g_tbTabBarController.
    void LoadTabBarResource();
    // The tabs of the tab profile, the eighth and later also in ayMoreViewControl.
    void makeTabBarViewController();
    // The page factory: the tab controller of a page item, in mode 1 only.
    std::shared_ptr<platform::UIViewController> GetTabBarViewControllerEx(int nUnused, const QMBPageInfoItem* pItem,
                                                                          int nMode);

    // The first page as the window's root.
    void ShowFirstSpeedTestViewController();
    void ShowLaunchViewController();
    // Cached current finance when the code tables were refreshed today,
    // else the code tables and current finance requested 10 s later.
    void InitStockMarket();

    // Hand-over to the tab bar: tab 0 after the system login; tab i after
    // the launch login screen (nothing when the index is out of range, the
    // tab has no controller or the gating refuses it); by title.
    void LoginSucc();
    void VQPL_ChangeToTabBarByIndex(int index);
    void VQPL_ChangeToTabBarByName(const std::string& title);
    // Selects the tab and runs the did-select handling.
    void ShowViewController(platform::UIViewController* pController);

    // Tab bar delegate: the trade-login gating, and the page globals.
    bool tabBarControllerShouldSelectViewController(platform::UITabBarController* tabBarController,
                                                    platform::UIViewController* controller) override;
    void tabBarControllerDidSelectViewController(platform::UITabBarController* tabBarController,
                                                 platform::UIViewController* controller) override;
    // Tabs swapped on the bar: the tabs behind the More list are those from
    // the eighth position on again, and the page globals follow the selected
    // tab to or from the More controller.
    void tabBarControllerDidEndCustomizingViewControllers(
        platform::UITabBarController* tabBarController,
        const std::vector<std::shared_ptr<platform::UIViewController>>& controllers, bool changed) override;
    // The answer to the gating's alerts: "确定" logs the other trading out.
    void alertView(platform::UIAlertView* alertView, int clickedButtonIndex) override;

    // Whether the controller is one of the gated tabs, respectively of the
    // tabs behind the More list (identity; false for none).
    bool IsNeedLoginJY(const platform::UIViewController* pController) const;
    bool IsMoreVC(const platform::UIViewController* pController) const;

    std::shared_ptr<platform::UIWindow> window;
    std::shared_ptr<QMBUIBaseTabBarViewController> rootTabBarController;
    // Hosts the first-launch speed test while it is the window's root.
    std::shared_ptr<QMBUIBaseNavController> LoginNavController;
    // Hosts the launch login screen while it is the window's root.
    std::shared_ptr<QMBUIBaseNavController> vqplLoginNavController;
    // The tab just refused because another kind of trade login is active.
    std::shared_ptr<QMBUIBaseNavController> shouldLoginedViewContrl;
    // Tabs that need a trade login; tabs behind the More list.
    std::vector<std::shared_ptr<platform::UIViewController>> ayJYViewControl;
    std::vector<std::shared_ptr<platform::UIViewController>> ayMoreViewControl;

private:
    // Puts a first page into the window inside a navigation controller
    // without a bar, and names it in the page globals.
    std::shared_ptr<QMBUIBaseNavController> showFirstPage(const std::shared_ptr<platform::UIViewController>& page);
    // Makes the tab bar the window's root with tab index selected.
    void showTabBar(int index);
    // The tab's controller kept in the list (ayJYViewControl), or none.
    std::shared_ptr<QMBUIBaseNavController> sharedTab(platform::UIViewController* pController) const;
    // One-shot timers that stop with the delegate.
    void after(double seconds, void (VantleAppDelegate::*step)());
    void after(double seconds, std::function<void()> fn);
};
