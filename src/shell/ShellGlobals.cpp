/*
 * Defines the shell's weak page and application globals, and returns them, with related state held
 * in other shell modules, to start-up values in one call.
 */
#include "shell/ShellGlobals.h"

#include "market/QuoteHost.h"
#include "shell/QMBConfirmedRequests.h"
#include "shell/QMBIPadAppObj.h"
#include "shell/QMBUIBaseIPadViewController.h"
#include "shell/QMBUIBaseMessage.h"
#include "shell/QMBUIBaseTitleVC.h"
#include "shell/ShellHooks.h"
#include "shell/SystemFunctions.h"
#include "shell/VQRmnLeftMenuProfile.h"
#include "shell/VQRmnTabBarProfile.h"

platform::Weak<VantleAppDelegate> g_pAppDelegate;
platform::Weak<QMBUIBaseTabBarViewController> g_tbTabBarController;
platform::Weak<platform::UINavigationController> g_navigationController;
platform::Weak<platform::UIViewController> QMBg_pTopVC;
int g_nQMBBlackTitle = 0;
std::vector<QMBCHqDataBuffer> g_ayServerList;

void ResetShellGlobals() {
    // Runs first, while the globals below still name the application and its pages. The list
    // itself is kept, so a second reset calls every entry again; an empty std::function in it
    // would throw.
    for (const auto& reset : GetShellHooks().resetGlobals) reset();
    QMBConfirmedRequests::ResetLateAnswers();
    // Resetting a weak reference only forgets the controller; it does not destroy it.
    g_pAppDelegate.reset();
    g_tbTabBarController.reset();
    g_navigationController.reset();
    g_pCurrentShowVC.reset();
    QMBg_pTopVC.reset();
    g_nQMBBlackTitle = 0;
    g_nLeftButtonInfo = -1;
    g_ayServerList.clear();
    g_pRmnTabBarProfile.reset();
    g_pLeftMenuProfile.reset();
    g_pScrollNews.reset();
    g_nPageType = 0;
    QMBUIBaseMessage::SetMessageObserver({});
    QMBIPadAppObj::SetStepObserver({});
    ResetSystemFunctions();
}
