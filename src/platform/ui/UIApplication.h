#pragma once
// The application object, the screen and the device, as far as the screens
// use them: the key window and the status bar, an open-URL service that
// records what it is asked to open (and never dials a "tel:" address), the
// screen's size in the current orientation, and the device facts (model,
// system version, orientation, battery) behind a hook tests can replace.
#include "platform/CGGeometry.h"
#include "platform/ui/UIKitTypes.h"

#include <functional>
#include <string>
#include <vector>

namespace platform {

class UIWindow;

// Notification names posted through the notification centre.
inline constexpr const char* UIDeviceOrientationDidChangeNotification = "UIDeviceOrientationDidChangeNotification";
inline constexpr const char* UIApplicationDidChangeStatusBarOrientationNotification =
    "UIApplicationDidChangeStatusBarOrientationNotification";
inline constexpr const char* UIDeviceBatteryLevelDidChangeNotification = "UIDeviceBatteryLevelDidChangeNotification";

class UIApplication {
public:
    static UIApplication& sharedApplication();

    UIWindow* keyWindow() const;
    std::vector<UIWindow*> windows() const;

    // Records the address and hands it to the installed handler (the
    // program opens web and mail addresses on the desktop); "tel:" and
    // "sms:" addresses are recorded only. False for an empty or malformed
    // address, or when the handler declines.
    bool openURL(const std::string& url);
    bool canOpenURL(const std::string& url) const;
    void setOpenURLHandler(std::function<bool(const std::string&)> handler) { m_openHandler = std::move(handler); }
    const std::vector<std::string>& openedURLs() const { return m_opened; }
    void clearOpenedURLs() { m_opened.clear(); }

    // The status bar: 20 points at the top of the screen. From system
    // version 7 on the root view lies under it; before, below it.
    bool isStatusBarHidden() const { return m_statusBarHidden; }
    void setStatusBarHidden(bool hidden);
    CGRect statusBarFrame() const;
    UIStatusBarStyle statusBarStyle() const { return m_statusBarStyle; }
    void setStatusBarStyle(UIStatusBarStyle style) { m_statusBarStyle = style; }
    // The key window's orientation, or, while the key window has no root
    // controller (a mask over the others), the frontmost rooted window's.
    UIInterfaceOrientation statusBarOrientation() const;
    // How long the interface takes to turn a quarter (the window's turn).
    static constexpr double kOrientationAnimationSeconds = 0.4;
    double statusBarOrientationAnimationDuration() const { return kOrientationAnimationSeconds; }
    bool isNetworkActivityIndicatorVisible() const { return m_networkActivity; }
    void setNetworkActivityIndicatorVisible(bool visible) { m_networkActivity = visible; }
    bool isIdleTimerDisabled() const { return m_idleTimerDisabled; }
    void setIdleTimerDisabled(bool disabled) { m_idleTimerDisabled = disabled; }
    int applicationIconBadgeNumber() const { return m_badge; }
    void setApplicationIconBadgeNumber(int number) { m_badge = number; }

    // The emulated system's major version (from DeviceInfo): layouts that
    // the platform changed in version 7 follow it.
    static int systemMajorVersion();
    // Tests: forgets the recorded addresses, the handler and the status bar settings.
    void resetForTesting();

private:
    UIApplication() = default;
    std::vector<std::string> m_opened;
    std::function<bool(const std::string&)> m_openHandler;
    UIStatusBarStyle m_statusBarStyle = UIStatusBarStyleDefault;
    int m_badge = 0;
    bool m_statusBarHidden = false;
    bool m_networkActivity = false;
    bool m_idleTimerDisabled = false;
};

inline constexpr double kStatusBarHeight = 20;

class UIScreen {
public:
    static UIScreen& mainScreen();
    // 1024 x 768 points in landscape, 768 x 1024 in portrait.
    CGRect bounds() const;
    // The bounds less the status bar.
    CGRect applicationFrame() const;
    double scale() const { return 1.0; }
};

enum UIDeviceBatteryState : int {
    UIDeviceBatteryStateUnknown = 0,
    UIDeviceBatteryStateUnplugged = 1,
    UIDeviceBatteryStateCharging = 2,
    UIDeviceBatteryStateFull = 3,
};

enum UIUserInterfaceIdiom : int { UIUserInterfaceIdiomPhone = 0, UIUserInterfaceIdiomPad = 1 };

// What the device reports of itself; the default reads the machine.
struct DeviceFacts {
    std::string model = "iPad";
    std::string name = "iPad";
    double batteryLevel = -1.0;  // 0.0-1.0, -1 when unknown
    UIDeviceBatteryState batteryState = UIDeviceBatteryStateUnknown;
};

class UIDevice {
public:
    static UIDevice& currentDevice();

    std::string model() const;
    std::string localizedModel() const { return model(); }
    std::string name() const;
    std::string systemName() const;
    std::string systemVersion() const;
    std::string identifierForVendor() const;
    UIUserInterfaceIdiom userInterfaceIdiom() const { return UIUserInterfaceIdiomPad; }

    // Battery facts are read only while monitoring is on (-1 and unknown otherwise).
    bool isBatteryMonitoringEnabled() const { return m_batteryMonitoring; }
    void setBatteryMonitoringEnabled(bool enabled) { m_batteryMonitoring = enabled; }
    double batteryLevel() const;
    UIDeviceBatteryState batteryState() const;

    // The device's physical orientation; landscape on the desktop. Setting
    // it (tests) posts the change and turns the key window's interface when
    // its controllers allow the orientation.
    UIDeviceOrientation orientation() const { return m_orientation; }
    void setOrientation(UIDeviceOrientation orientation);
    void beginGeneratingDeviceOrientationNotifications() {}
    void endGeneratingDeviceOrientationNotifications() {}

    // Replaces how the facts are read (nullptr restores the machine's).
    void setFactsProvider(std::function<DeviceFacts()> provider) { m_provider = std::move(provider); }
    // The machine's battery, from /sys/class/power_supply.
    static DeviceFacts readMachineFacts();

private:
    UIDevice() = default;
    DeviceFacts facts() const;
    std::function<DeviceFacts()> m_provider;
    UIDeviceOrientation m_orientation = UIDeviceOrientationLandscapeLeft;
    bool m_batteryMonitoring = false;
};

}  // namespace platform
