/*
 * Takes the application from launch to its tab bar and keeps the page globals in step with what is
 * on screen. The tabs are built before the first page is shown, so a later hand-over only has to
 * select one, make the tab bar the window's root and run the did-select handling itself. The page
 * factory fills ayJYViewControl, which the login gating and the alert's answer search by pointer;
 * ayMoreViewControl decides which navigation controller did-select names as current. Delayed steps
 * go through after, which drops them once the delegate is gone.
 */
#include "shell/VantleAppDelegate.h"

#include "core/DeviceIdentifier.h"
#include "platform/ui/OrvMsgBox.h"
#include "core/QMBServerListDeal.h"
#include "market/QMBCDealInitStock.h"
#include "market/QuoteHost.h"
#include "platform/DeviceInfo.h"
#include "platform/RunLoop.h"
#include "platform/ui/UIApplication.h"
#include "shell/PageIds.h"
#include "shell/QMBIPadAppObj.h"
#include "shell/QMBPageInfoItem.h"
#include "shell/QMBUIBaseIPadViewController.h"
#include "shell/QMBUIBaseMessage.h"
#include "shell/QMBUIBaseNavController.h"
#include "shell/QMBUIBaseTabBarViewController.h"
#include "shell/QMBUITabBar.h"
#include "shell/ShellGlobals.h"
#include "shell/ShellHooks.h"
#include "shell/SystemFunctions.h"
#include "shell/VQDeviceInfo.h"
#include "shell/VQRmnTabBarProfile.h"

#include <algorithm>
#include <string_view>

namespace {

// Tabs from this position on sit behind the More list.
constexpr std::size_t kMoreFirstTab = 7;

constexpr const char* kBlankPageTitle = "空白页面";
// Compared with the selected tab's title and used to look the video tab up, so a tab profile has
// to carry exactly this page name for the pausing to work.
constexpr const char* kVideoTabTitle = "朔禾视频";
constexpr const char* kLogOutStockFirst = "请先退出交易，再登录";
constexpr const char* kLogOutFuturesFirst = "请先退出期货交易，再登录";
constexpr const char* kSpeedTestPrefix = "SpeedTestVC";

// Decides at build time which tabs enter ayJYViewControl. Which login is then asked for is settled
// at selection, from the type of the tab's root page.
bool isGatedPage(std::uint32_t nPageID) {
    switch (nPageID) {
    case pageid::kHome:
    case pageid::kStockTrade:
    case pageid::kStockTradeEx:
    case pageid::kFuturesTrade:
    case pageid::kHKTrade:
    case pageid::kMarginTrade:
    case pageid::kChat:
    case pageid::kWebHome:
    case pageid::kWebHomeEx: return true;
    default: return false;
    }
}

bool loggedInAs(std::int32_t nLoginType) {
    return QMBServerListDeal::IsTradeLogin(nLoginType) != 0;
}

// The root page of a tab controller that is one of the shell's navigation
// controllers (also while the More list holds its pages), else none.
platform::UIViewController* tabRootPage(const platform::UIViewController* pTab) {
    // The cast also gives none for a null tab, so callers may pass one. Before LoadTabBarResource
    // has set the global there is no root page to find either.
    if (!dynamic_cast<const QMBUIBaseNavController*>(pTab) || !g_tbTabBarController) return nullptr;
    return g_tbTabBarController->rootPageOfTab(pTab);
}

// The page type of a tab whose root page is an iPad page, or a page that
// stands for one.
std::optional<std::uint32_t> tabPageType(const platform::UIViewController* pTab) {
    platform::UIViewController* root = tabRootPage(pTab);
    // A page's own type wins; the hook is asked for other root pages only.
    if (auto* page = dynamic_cast<QMBUIBaseIPadViewController*>(root)) return page->m_nPageType;
    const auto& standsFor = GetShellHooks().pageTypeOfPage;
    if (root && standsFor) return standsFor(root);
    return std::nullopt;
}

bool equalsNoCase(std::string_view a, std::string_view b) {
    // The sizes are compared first because this form of std::equal reads as many characters from b
    // as a has. The casts keep bytes above 127 from reaching tolower as negative values, which is
    // undefined.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

}  // namespace

VantleAppDelegate::VantleAppDelegate()
    : window(platform::New<platform::UIWindow>(platform::UIScreen::mainScreen().bounds())),
      rootTabBarController(std::make_shared<QMBUIBaseTabBarViewController>()) {}

VantleAppDelegate::~VantleAppDelegate() {
    platform::notificationCenter().removeObserver(this);
    // The tab bar controller is shared and may outlive this object, so its pointer back is
    // cleared, unless another delegate has taken the place since.
    if (rootTabBarController && rootTabBarController->delegate() == this) rootTabBarController->setDelegate(nullptr);
}

bool VantleAppDelegate::didFinishLaunchingWithOptions() {
    const std::string version = platform::UIDevice::currentDevice().systemVersion();
    RecordSystemVersion(version.empty() ? std::nullopt : std::optional<std::string_view>(version));

    // The source of the identifier switches above 6: a g_IPhoneOSVer of 7 takes the installation
    // id, while 6 still takes the device identifier.
    SetSysUDID(g_IPhoneOSVer > 6 ? platform::DeviceInfo::installationId()
                                 : VQDeviceInfo::uniqueGlobalDeviceIdentifier());

    // The handler captures a bare this; the removeObserver in the destructor is what ends its use.
    platform::notificationCenter().addObserver(
        this, kAppDelegatePostMessage, [this](const platform::Notification& n) { onAppDelegatePostMessage(&n); });

    QMBIPadAppObj::InitGlobalData();

    g_pAppDelegate = this;
    g_navigationController.reset();
    shouldLoginedViewContrl.reset();
    vqplLoginNavController.reset();
    // Both lists are emptied before LoadTabBarResource because building the tabs only appends to
    // them; leftovers would keep old controllers among the gated and More tabs.
    ayJYViewControl.clear();
    ayMoreViewControl.clear();

    LoadTabBarResource();

    // Without server information the launch login screen is shown. The speed-test branch schedules
    // no InitStockMarket here; the notification that ends the test does so in
    // onAppDelegatePostMessage.
    if (g_pServerInfo && g_pServerInfo->GetLaunchTestState() == 1) {
        ShowFirstSpeedTestViewController();
    } else {
        ShowLaunchViewController();
        after(kStockMarketDelay, &VantleAppDelegate::InitStockMarket);
    }
    return true;
}

void VantleAppDelegate::onAppDelegatePostMessage(const platform::Notification* pNotification) {
    if (!pNotification) {
        ShowLaunchViewController();
        return;
    }
    if (!equalsNoCase(pNotification->name, kAppDelegatePostMessage)) return;
    // The pointer form of any_cast gives null instead of throwing when the object is empty or
    // holds another type, so such a notification is ignored. The prefix must stand at position 0:
    // "SpeedTestVC1" passes, "mySpeedTestVC" does not.
    const std::string* object = std::any_cast<std::string>(&pNotification->object);
    if (!object || object->rfind(kSpeedTestPrefix, 0) != 0) return;
    // Both delays count from the notification, so InitStockMarket runs about 0.8 s after the
    // launch login screen appears.
    after(kLaunchViewDelay, &VantleAppDelegate::ShowLaunchViewController);
    after(kStockMarketDelay, &VantleAppDelegate::InitStockMarket);
}

void VantleAppDelegate::LoadTabBarResource() {
    makeTabBarViewController();
    rootTabBarController->setCustomizableViewControllers({});
    rootTabBarController->setDelegate(this);
    g_tbTabBarController = rootTabBarController.get();
}

void VantleAppDelegate::makeTabBarViewController() {
    std::vector<std::shared_ptr<platform::UIViewController>> tabs;
    if (g_pRmnTabBarProfile && g_pRmnTabBarProfile->HaveTabBarItem()) {
        for (const auto& item : *g_pRmnTabBarProfile->m_ayTabBarItem) {
            auto tab = GetTabBarViewControllerEx(0, item.get(), 1);
            if (!tab) continue;
            // The size is tested before the tab is added: with 7 tabs present, the eighth goes to
            // both lists. Items that give no tab are not counted, so nine items with one skipped
            // leave a single tab behind More.
            if (tabs.size() >= kMoreFirstTab) ayMoreViewControl.push_back(tab);
            tabs.push_back(tab);
        }
    }
    rootTabBarController->setViewControllers(tabs);
}

std::shared_ptr<platform::UIViewController> VantleAppDelegate::GetTabBarViewControllerEx(int nUnused,
                                                                                         const QMBPageInfoItem* pItem,
                                                                                         int nMode) {
    (void)nUnused;
    if (!pItem || nMode != 1) return nullptr;
    const std::uint32_t id = pItem->m_nPageID;
    if (id == pageid::kNoTab) return nullptr;

    std::shared_ptr<platform::UIViewController> page;
    const auto& makers = GetShellHooks().makeTabPage;
    // A registered maker goes before the built-in empty iPad page, and one that returns none leads
    // to the blank tab below.
    if (auto maker = makers.find(id); maker != makers.end() && maker->second) {
        page = maker->second(*pItem);
    } else if (id == pageid::kEmptyIPad) {
        page = std::make_shared<QMBUIBaseIPadViewController>();
    }
    // This path returns before the gating test, so a blank tab is never put in ayJYViewControl,
    // whatever its page id.
    if (!page) {
        // A page this system does not make: a blank tab.
        auto blank = std::make_shared<platform::UIViewController>();
        blank->setTitle(kBlankPageTitle);
        auto nav = std::make_shared<QMBUIBaseNavController>(blank);
        nav->setTitle(kBlankPageTitle);
        nav->setTabBarItem(std::make_shared<QMBUITabBarItem>(kBlankPageTitle, nullptr));
        return nav;
    }
    page->setTitle(pItem->m_nsPageName);
    auto nav = std::make_shared<QMBUIBaseNavController>(page);
    // The navigation controller carries the name too, because it is the tab itself, and did-select
    // reads the title from the tab.
    nav->setTitle(pItem->m_nsPageName);
    nav->setTabBarItem(pItem->CreateTabBarItem());
    if (id == pageid::kHome || id == pageid::kVideo) nav->setNavigationBarHidden(true);
    // The list shares the very controller that is returned; IsNeedLoginJY and sharedTab depend on
    // that identity.
    if (isGatedPage(id)) ayJYViewControl.push_back(nav);
    return nav;
}

std::shared_ptr<QMBUIBaseNavController> VantleAppDelegate::showFirstPage(
    const std::shared_ptr<platform::UIViewController>& page) {
    // With no page, as when a hook is unset, the window still gets a root: an empty navigation
    // controller.
    auto nav = page ? std::make_shared<QMBUIBaseNavController>(page) : std::make_shared<QMBUIBaseNavController>();
    nav->setNavigationBarHidden(true);
    g_navigationController = nav.get();
    g_pCurrentShowVC = nav->topViewController();
    window->setRootViewController(nav);
    window->makeKeyAndVisible();
    return nav;
}

void VantleAppDelegate::ShowFirstSpeedTestViewController() {
    // The other first page's host is let go, so the delegate keeps just the one now going into the
    // window.
    vqplLoginNavController.reset();
    const auto& make = GetShellHooks().makeFirstSpeedTestViewController;
    LoginNavController = showFirstPage(make ? make() : nullptr);
}

void VantleAppDelegate::ShowLaunchViewController() {
    LoginNavController.reset();
    const auto& make = GetShellHooks().makeLaunchViewController;
    vqplLoginNavController = showFirstPage(make ? make(this) : nullptr);
}

void VantleAppDelegate::InitStockMarket() {
    if (!g_pDealInitStock) return;
    // A count other than 0 means the cached data can be dealt with at once, with no timer.
    if (QMBServerListDeal::GetCount() != 0) {
        g_pDealInitStock->dealCurrentFinanceData();
        return;
    }
    after(kInitDataRequestDelay, [] {
        // Tested again because ten seconds have passed since the first check and the global may
        // have been cleared meanwhile.
        if (g_pDealInitStock) g_pDealInitStock->doRequestInitData();
    });
}

// Does not check the index and does not run the did-select handling; callers pass a valid index
// and call tabBarControllerDidSelectViewController afterwards, or the page globals would go on
// naming the first page.
void VantleAppDelegate::showTabBar(int index) {
    rootTabBarController->setSelectedIndex(index);
    window->setRootViewController(rootTabBarController);
    window->makeKeyAndVisible();
}

void VantleAppDelegate::LoginSucc() {
    g_navigationController.reset();
    LoginNavController.reset();
    showTabBar(0);
    // With an empty tab list there may be no selected controller; the handler then records none as
    // the current page and stops.
    tabBarControllerDidSelectViewController(rootTabBarController.get(),
                                            rootTabBarController->selectedViewController());
}

void VantleAppDelegate::VQPL_ChangeToTabBarByIndex(int index) {
    if (!rootTabBarController) return;
    const auto& tabs = rootTabBarController->viewControllers();
    if (index < 0 || index >= static_cast<int>(tabs.size()) || !tabs[index]) return;
    const auto tab = tabs[index];
    // Asked before anything is reset, so after a refusal the first page stays in the window and
    // the globals still name it.
    if (!tabBarControllerShouldSelectViewController(rootTabBarController.get(), tab.get())) return;
    g_navigationController.reset();
    vqplLoginNavController.reset();
    showTabBar(index);
    tabBarControllerDidSelectViewController(rootTabBarController.get(), tab.get());
}

void VantleAppDelegate::VQPL_ChangeToTabBarByName(const std::string& title) {
    if (platform::UIViewController* tab = QMBUIBaseMessage::getRootViewControll(title)) ShowViewController(tab);
}

// Changes the selection inside the tab bar without making it the window's root; that is done in
// showTabBar.
void VantleAppDelegate::ShowViewController(platform::UIViewController* pController) {
    if (!pController) return;
    rootTabBarController->setSelectedViewController(pController);
    tabBarControllerDidSelectViewController(rootTabBarController.get(), pController);
}

bool VantleAppDelegate::tabBarControllerShouldSelectViewController(platform::UITabBarController* tabBarController,
                                                                   platform::UIViewController* controller) {
    (void)tabBarController;
    if (!controller || !IsNeedLoginJY(controller)) return true;
    // Returns false so that "logged in, or ask" reads as one expression: when the login is
    // missing, the login is requested and the selection refused in the same step.
    auto askFor = [controller](std::uint32_t nLoginType) {
        QMBUIBaseMessage::StockTradeLogin(controller, nLoginType);
        return false;
    };
    auto refuseWith = [this, controller](const char* text) {
        // Stored before the alert opens, since alertView works out from this tab which trading to
        // log out.
        shouldLoginedViewContrl = sharedTab(controller);
        OrvMsgBox5(std::string(text), this, std::nullopt, 1);
        return false;
    };

    if (auto type = tabPageType(controller)) {
        switch (*type) {
        case pageid::kMarginTrade: return loggedInAs(JY_LOGIN_MARGIN) || askFor(JY_LOGIN_MARGIN);
        case pageid::kHKTrade: return loggedInAs(JY_LOGIN_HK) || askFor(JY_LOGIN_HK);
        // Stock and futures logins exclude each other. With a stock login active the futures tab
        // is refused with an alert even before its own login is looked at; the default case does
        // the reverse for a futures login.
        case pageid::kFuturesTrade:
            if (loggedInAs(JY_LOGIN_STOCK)) return refuseWith(kLogOutStockFirst);
            return loggedInAs(JY_LOGIN_FUTURES) || askFor(JY_LOGIN_FUTURES);
        case pageid::kWebHome:
        case pageid::kWebHomeEx:
            // Either a stock or a margin login opens these pages; with neither, the stock login is
            // asked for.
            return loggedInAs(JY_LOGIN_STOCK) || loggedInAs(JY_LOGIN_MARGIN) || askFor(JY_LOGIN_STOCK);
        default:
            if (loggedInAs(JY_LOGIN_FUTURES)) return refuseWith(kLogOutFuturesFirst);
            return loggedInAs(JY_LOGIN_STOCK) || askFor(JY_LOGIN_STOCK);
        }
    }
    // Reached when the root page has no page type; a home page the hook recognises follows the
    // same rule as the web home pages.
    const platform::UIViewController* root = tabRootPage(controller);
    const auto& isHomePage = GetShellHooks().isHomePage;
    if (root && isHomePage && isHomePage(root))
        return loggedInAs(JY_LOGIN_STOCK) || loggedInAs(JY_LOGIN_MARGIN) || askFor(JY_LOGIN_STOCK);
    return true;
}

void VantleAppDelegate::alertView(platform::UIAlertView* alertView, int clickedButtonIndex) {
    (void)alertView;
    if (clickedButtonIndex != 0) return;
    // Gives none when no tab was kept, so the answer then has no effect.
    auto refused = tabPageType(shouldLoginedViewContrl.get());
    if (!refused) return;
    // Searches the gated tabs in the order they were built and may find none, in which case the
    // message carries a null tab.
    auto firstTabOfType = [this](std::initializer_list<std::uint32_t> types) -> platform::UIViewController* {
        for (const auto& tab : ayJYViewControl) {
            auto type = tabPageType(tab.get());
            if (type && std::find(types.begin(), types.end(), *type) != types.end()) return tab.get();
        }
        return nullptr;
    };
    // The message logs out the trading that blocked the tab, not the tab's own: a refused stock
    // tab sends the futures logout with the first futures tab, and a refused futures tab the stock
    // one.
    if (*refused == pageid::kStockTrade || *refused == pageid::kStockTradeEx) {
        QMBUIBaseMessage::OnMsg(MSG_FUTURES_LOGOUT, platform::MsgParam(firstTabOfType({pageid::kFuturesTrade})),
                                platform::MsgParam(0));
    } else if (*refused == pageid::kFuturesTrade) {
        QMBUIBaseMessage::OnMsg(MSG_TRADE_LOGOUT,
                                platform::MsgParam(firstTabOfType({pageid::kStockTrade, pageid::kStockTradeEx})),
                                platform::MsgParam(0));
    }
}

void VantleAppDelegate::tabBarControllerDidSelectViewController(platform::UITabBarController* tabBarController,
                                                                platform::UIViewController* controller) {
    // Set before the null test, so selecting nothing also clears the current page.
    g_pCurrentShowVC = controller;
    if (!controller) return;

    // Runs on every selection of a tab other than the video tab, whether or not the video tab was
    // the one being left.
    if (controller->title() != kVideoTabTitle) {
        platform::UIViewController* videoTab = QMBUIBaseMessage::getRootViewControll(kVideoTabTitle);
        platform::UIViewController* videoPage = rootTabBarController->rootPageOfTab(videoTab);
        const auto& pause = GetShellHooks().pauseVideoPage;
        if (videoPage && pause) pause(videoPage);
    }

    auto* nav = dynamic_cast<QMBUIBaseNavController*>(controller);
    // For any other kind of controller the current page stays the controller itself, and
    // g_navigationController and QMBg_pTopVC keep their values.
    if (!nav) return;
    platform::UITabBarController* tabs = tabBarController ? tabBarController : rootTabBarController.get();
    platform::UIViewController* rootPage = tabs->rootPageOfTab(nav);
    // A tab behind More is shown inside the More navigation controller, so that one becomes
    // current and QMBg_pTopVC names the page; a tab on the bar uses its own controller and clears
    // QMBg_pTopVC.
    if (IsMoreVC(controller)) {
        g_navigationController = tabs->moreNavigationController();
        g_pCurrentShowVC = rootPage;
        QMBg_pTopVC = rootPage;
    } else {
        g_navigationController = nav;
        g_pCurrentShowVC = rootPage;
        QMBg_pTopVC.reset();
    }
}

void VantleAppDelegate::tabBarControllerDidEndCustomizingViewControllers(
    platform::UITabBarController* tabBarController,
    const std::vector<std::shared_ptr<platform::UIViewController>>& controllers, bool changed) {
    if (!changed) return;
    // Rebuilt from the new order: of nine controllers, those at indexes 7 and 8 are behind More.
    // ayJYViewControl stays as it is, because gating follows the tab and not its position.
    ayMoreViewControl.clear();
    for (std::size_t i = kMoreFirstTab; i < controllers.size(); ++i) ayMoreViewControl.push_back(controllers[i]);
    // While a first page is still the window's root, the globals must go on naming it, so nothing
    // is reselected.
    if (!tabBarController || !window || window->rootViewController() != tabBarController) return;
    if (platform::UIViewController* selected = tabBarController->selectedViewController())
        tabBarControllerDidSelectViewController(tabBarController, selected);
}

bool VantleAppDelegate::IsNeedLoginJY(const platform::UIViewController* pController) const {
    if (!pController) return false;
    return std::any_of(ayJYViewControl.begin(), ayJYViewControl.end(),
                       [pController](const auto& tab) { return tab.get() == pController; });
}

bool VantleAppDelegate::IsMoreVC(const platform::UIViewController* pController) const {
    if (!pController) return false;
    return std::any_of(ayMoreViewControl.begin(), ayMoreViewControl.end(),
                       [pController](const auto& tab) { return tab.get() == pController; });
}

// Turns the bare pointer of a delegate call back into shared ownership through the list, so only
// gated tabs can be found.
std::shared_ptr<QMBUIBaseNavController> VantleAppDelegate::sharedTab(platform::UIViewController* pController) const {
    for (const auto& tab : ayJYViewControl)
        if (tab.get() == pController) return std::dynamic_pointer_cast<QMBUIBaseNavController>(tab);
    return nullptr;
}

void VantleAppDelegate::after(double seconds, void (VantleAppDelegate::*step)()) {
    after(seconds, [this, step] { (this->*step)(); });
}

void VantleAppDelegate::after(double seconds, std::function<void()> fn) {
    // The false makes the timer fire once. The weak reference is tested before fn runs, which is
    // why steps may capture a bare this.
    platform::runLoop().schedule(seconds, false, [self = platform::Weak<VantleAppDelegate>(this), fn = std::move(fn)] {
        if (self) fn();
    });
}
