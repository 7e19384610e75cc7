#pragma once
// The process-wide objects of the shell that name the application and the
// page now shown. The tab bar's did-select handling of the application
// delegate keeps the page globals up to date; the dispatcher and every page
// base work on them. All are weak: a controller that goes reads as none.
//
// g_pCurrentShowVC, the controller now shown, lives with the quote layer
// (market/QuoteHost.h, included here), which hands the quote objects'
// messages to it.
#include "core/QMBCHqDataBuffer.h"
#include "market/QuoteHost.h"
#include "platform/ui/Weak.h"

#include <vector>

namespace platform {
class UINavigationController;
class UIViewController;
}  // namespace platform
class QMBUIBaseTabBarViewController;
class VantleAppDelegate;

// The application delegate; set at launch.
extern platform::Weak<VantleAppDelegate> g_pAppDelegate;
// The root tab bar controller; set when the tab bar is built.
extern platform::Weak<QMBUIBaseTabBarViewController> g_tbTabBarController;
// The navigation controller of the page now shown; none while no page is
// shown (the dispatcher then drops every message).
extern platform::Weak<platform::UINavigationController> g_navigationController;
// For a tab shown through the More list, the tab's own root page, to which
// the root-view message pops; none for every other tab.
extern platform::Weak<platform::UIViewController> QMBg_pTopVC;
// The dark title and table styles: 1 in this system.
extern int g_nQMBBlackTitle;
// Whether the dark styles are on.
inline bool IsDarkStyle() { return g_nQMBBlackTitle == 1; }
// Made empty at start-up.
extern std::vector<QMBCHqDataBuffer> g_ayServerList;

// The shell's part of ResetGlobalObjects: its globals, and those of the
// subsystems above it through their installed resets.
void ResetShellGlobals();
