/*
 * Answers questions about the application, the screen and the device from what the desktop offers.
 * Windows come from UIWindow, the screen size from the shared screen widget, and battery facts
 * from the system's power supply directory unless a provider is set. Each of the three classes has
 * a single object made on first use. The status bar flag held by the application also shapes the
 * screen's application frame, and a new device orientation can turn the key window.
 */
#include "platform/ui/UIApplication.h"

#include "platform/DeviceInfo.h"
#include "platform/NotificationCenter.h"
#include "platform/ui/QtViews.h"
#include "platform/ui/UIWindow.h"

#include <QDir>
#include <QFile>
#include <QUrl>

#include <cstdlib>

namespace platform {
namespace {

// Gives an empty string for a URL that fails strict parsing or has no scheme, which both callers
// take as one that cannot be opened. "TEL:123" gives "tel".
std::string lowerScheme(const std::string& url) {
    const QUrl parsed(QString::fromStdString(url), QUrl::StrictMode);
    return parsed.isValid() ? parsed.scheme().toLower().toStdString() : std::string();
}

// A file that cannot be opened reads as empty. Trimming drops the newline that ends these system
// files, without which the comparisons with "Battery" or "Full" would fail.
std::string readTrimmed(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll().trimmed().toStdString();
}

}  // namespace

// ---------------------------------------------------------------- UIApplication

UIApplication& UIApplication::sharedApplication() {
    static UIApplication application;
    return application;
}

UIWindow* UIApplication::keyWindow() const { return UIWindow::keyWindow(); }

std::vector<UIWindow*> UIApplication::windows() const { return UIWindow::windows(); }

// Looks only at the form of the URL; the open handler is not asked.
bool UIApplication::canOpenURL(const std::string& url) const { return !lowerScheme(url).empty(); }

bool UIApplication::openURL(const std::string& url) {
    const std::string scheme = lowerScheme(url);
    if (scheme.empty()) return false;
    // Recorded before the handler is asked, so the list also holds URLs that it then refuses.
    m_opened.push_back(url);
    // Calls and messages stay with the record: the desktop has no phone.
    if (scheme == "tel" || scheme == "sms" || scheme == "telprompt") return true;
    // With no handler set, the URL counts as opened.
    return m_openHandler ? m_openHandler(url) : true;
}

void UIApplication::setStatusBarHidden(bool hidden) {
    // Set before the restacking and the frame calls, so anything that reads the flag during them
    // gets the new state.
    m_statusBarHidden = hidden;
    ScreenWidget::shared().restack();
    for (UIWindow* window : UIWindow::windows()) window->setFrame(window->frame());
}

CGRect UIApplication::statusBarFrame() const {
    if (m_statusBarHidden) return CGRectZero;
    return CGRectMake(0, 0, UIScreen::mainScreen().bounds().size.width, kStatusBarHeight);
}

// The interface's orientation is its root controller's: a window without
// one (a mask over the others) does not decide it, even as the key window.
UIInterfaceOrientation UIApplication::statusBarOrientation() const {
    UIWindow* key = keyWindow();
    if (key && key->rootViewController()) return key->interfaceOrientation();
    const std::vector<UIWindow*> all = UIWindow::windows();
    // Searched from the back of the list, so the last window with a root controller decides. Only
    // if there is none does the key window's own orientation count, and with no key window
    // landscape right is the answer.
    for (auto it = all.rbegin(); it != all.rend(); ++it)
        if ((*it)->rootViewController()) return (*it)->interfaceOrientation();
    if (key) return key->interfaceOrientation();
    return UIInterfaceOrientationLandscapeRight;
}

// atoi stops at the first character that is not a digit, so "10.3" gives 10; text without a
// leading number gives 0.
int UIApplication::systemMajorVersion() { return std::atoi(DeviceInfo::systemVersion().c_str()); }

void UIApplication::resetForTesting() {
    // Sets the fields directly, so unlike setStatusBarHidden() it neither restacks the screen nor
    // touches the windows.
    m_opened.clear();
    m_openHandler = nullptr;
    m_statusBarHidden = false;
    m_statusBarStyle = UIStatusBarStyleDefault;
    m_networkActivity = false;
    m_idleTimerDisabled = false;
    m_badge = 0;
}

// ---------------------------------------------------------------- UIScreen

UIScreen& UIScreen::mainScreen() {
    static UIScreen screen;
    return screen;
}

CGRect UIScreen::bounds() const {
    // Read afresh on each call, so the result follows the widget's present size.
    const ScreenWidget& screen = ScreenWidget::shared();
    return CGRectMake(0, 0, screen.width(), screen.height());
}

CGRect UIScreen::applicationFrame() const {
    const CGRect b = bounds();
    const double bar = UIApplication::sharedApplication().isStatusBarHidden() ? 0 : kStatusBarHeight;
    // The bar's height moves the top down and comes off the height: a bar of 20 on a screen 480
    // high would leave 460 starting at 20.
    return CGRectMake(0, bar, b.size.width, b.size.height - bar);
}

// ---------------------------------------------------------------- UIDevice

UIDevice& UIDevice::currentDevice() {
    static UIDevice device;
    return device;
}

// Nothing is cached: each getter that needs the facts gathers them again, so two calls in a row
// may see different readings.
DeviceFacts UIDevice::facts() const { return m_provider ? m_provider() : readMachineFacts(); }

std::string UIDevice::model() const { return facts().model; }
std::string UIDevice::name() const { return facts().name; }
std::string UIDevice::systemName() const { return DeviceInfo::systemName(); }
std::string UIDevice::systemVersion() const { return DeviceInfo::systemVersion(); }
std::string UIDevice::identifierForVendor() const { return DeviceInfo::installationId(); }

// While monitoring is off the facts are not even read, and -1 stands for an unknown level;
// otherwise readMachineFacts() gives 0 to 1.
double UIDevice::batteryLevel() const { return m_batteryMonitoring ? facts().batteryLevel : -1.0; }

UIDeviceBatteryState UIDevice::batteryState() const {
    return m_batteryMonitoring ? facts().batteryState : UIDeviceBatteryStateUnknown;
}

void UIDevice::setOrientation(UIDeviceOrientation orientation) {
    // Setting the same orientation again posts nothing and turns nothing.
    if (orientation == m_orientation) return;
    m_orientation = orientation;
    // Posted for every change, including to face up or face down, and before the key window is
    // asked to turn.
    notificationCenter().post(UIDeviceOrientationDidChangeNotification);
    // Face up and face down leave the interface as it is.
    if (orientation < UIDeviceOrientationPortrait || orientation > UIDeviceOrientationLandscapeRight) return;
    // The number is carried over unchanged, so the two enums have to line up from portrait to
    // landscape right.
    if (UIWindow* window = UIWindow::keyWindow())
        window->rotateToInterfaceOrientation(static_cast<UIInterfaceOrientation>(orientation));
}

DeviceFacts UIDevice::readMachineFacts() {
    DeviceFacts facts;
    const QDir supplies("/sys/class/power_supply");
    for (const QString& entry : supplies.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString base = supplies.filePath(entry);
        // Other supplies, such as a mains adapter, are passed over. Without a battery the facts
        // keep their defaults.
        if (readTrimmed(base + "/type") != "Battery") continue;
        const std::string capacity = readTrimmed(base + "/capacity");
        // The file holds a percentage: "87" becomes 0.87, and values beyond 0 to 100 are clamped.
        // A missing file leaves the default level.
        if (!capacity.empty()) facts.batteryLevel = std::clamp(std::atoi(capacity.c_str()), 0, 100) / 100.0;
        const std::string status = readTrimmed(base + "/status");
        // "Not charging" counts as unplugged, and any other text, or a missing file, as unknown.
        facts.batteryState = status == "Charging" ? UIDeviceBatteryStateCharging
                             : status == "Full"   ? UIDeviceBatteryStateFull
                             : status == "Discharging" || status == "Not charging" ? UIDeviceBatteryStateUnplugged
                                                                                  : UIDeviceBatteryStateUnknown;
        // The first battery found decides; further ones are not read.
        break;
    }
    return facts;
}

}  // namespace platform
