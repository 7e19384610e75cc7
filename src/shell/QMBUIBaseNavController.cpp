/*
 * Navigation controller that forces landscape, tints its bar from a global setting and detaches
 * pages from the data connections as they leave the stack. Each of the three pop overrides lets
 * the platform pop first, then passes the removed pages to one shared cleanup step before
 * returning them to the caller.
 */
#include "shell/QMBUIBaseNavController.h"

#include "comm/CCommMsg.h"
#include "comm/QMBCConnectionManager.h"
#include "comm/QMBCExchangeComm.h"
#include "core/QMBColorFunctions.h"
#include "platform/ui/UINavigationBar.h"
#include "shell/QMBUIBaseIPadViewController.h"
#include "shell/QMBUIBaseInformationViewController.h"
#include "shell/QMBUIBaseViewController.h"
#include "shell/ShellGlobals.h"
#include "shell/SystemFunctions.h"

namespace {

// Landscape left and right together: 8 + 16 = 24 in UIKit's orientation mask bits.
constexpr unsigned kLandscapeMask = 24;
constexpr std::uint32_t kRedBarTint = 0xD52609;

}  // namespace

QMBUIBaseNavController::QMBUIBaseNavController() { styleBar(); }

QMBUIBaseNavController::QMBUIBaseNavController(const std::shared_ptr<platform::UIViewController>& root)
    : platform::UINavigationController(root), m_rootVC(root.get()) {
    // Only iPad pages take this back pointer; for another root type, or a null root, the cast
    // gives null and the step is skipped.
    if (auto* page = dynamic_cast<QMBUIBaseIPadViewController*>(root.get())) page->SetNavController(this);
    styleBar();
}

QMBUIBaseNavController::~QMBUIBaseNavController() { m_rootVC.reset(); }

void QMBUIBaseNavController::styleBar() {
    platform::UINavigationBar* bar = navigationBar();
    bar->setBarStyle(platform::UIBarStyleBlackTranslucent);
    bar->setTintColor(g_nQMBBlackTitle == 1 ? platform::UIColor::blackColor()
                                            : UIColorRandom::colorByCOLORREF(kRedBarTint));
}

unsigned QMBUIBaseNavController::supportedInterfaceOrientations() { return kLandscapeMask; }

// The casts are independent, so a page that is both a listener and a base page gets both cleanups.
// The vector's shared pointers keep each page alive meanwhile.
void QMBUIBaseNavController::UnregisterPoppedPages(
    const std::vector<std::shared_ptr<platform::UIViewController>>& popped) {
    if (!IsOSOver5()) return;
    for (const auto& page : popped) {
        if (!page) continue;
        if (auto* listener = dynamic_cast<CCommMsg*>(page.get())) {
            if (g_pExchangeCommZX) g_pExchangeCommZX->Remove(listener);
            if (g_pExchangeComm) g_pExchangeComm->Remove(listener);
        }
        if (auto* base = dynamic_cast<QMBUIBaseViewController*>(page.get())) base->OnRemoveHQComm();
    }
}

std::shared_ptr<platform::UIViewController> QMBUIBaseNavController::popViewControllerAnimated(bool animated) {
    auto popped = platform::UINavigationController::popViewControllerAnimated(animated);
    // The result is null when nothing was popped, so there is no page to detach.
    if (popped) UnregisterPoppedPages({popped});
    return popped;
}

std::vector<std::shared_ptr<platform::UIViewController>> QMBUIBaseNavController::popToViewController(
    platform::UIViewController* controller, bool animated) {
    auto popped = platform::UINavigationController::popToViewController(controller, animated);
    UnregisterPoppedPages(popped);
    return popped;
}

std::vector<std::shared_ptr<platform::UIViewController>> QMBUIBaseNavController::popToRootViewControllerAnimated(
    bool animated) {
    auto popped = platform::UINavigationController::popToRootViewControllerAnimated(animated);
    UnregisterPoppedPages(popped);
    return popped;
}

// Walks the whole stack, so information pages covered by others get the new box too.
void QMBUIBaseNavController::RestViewControllerBox(CGRect rect) {
    for (const auto& page : viewControllers()) {
        if (auto* info = dynamic_cast<QMBUIBaseInformationViewController*>(page.get())) info->ResetViewBox(rect);
    }
}
