/*
 * Gathers the registrations of the margin screens behind one call, so the shell need not know each
 * group.
 */
#include "margin/MarginShellHooks.h"

#include "margin/MarginQueryScreens.h"
#include "margin/QMBUIStockRZRQHZView.h"
#include "margin/QMBUIStockRZRQOrderViews.h"
#include "margin/QMBUIStockTradeRZRQChangePWView.h"

void InstallMarginShellHooks() {
    RegisterRZRQHZScreens();
    RegisterRZRQChangePWScreens();
    RegisterMarginQueryScreens();
    RegisterMarginOrderScreens();
}
