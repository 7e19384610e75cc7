/*
 * Ties the two plan pages to their page numbers, so that the trading workspace's factory can make
 * either one by number.
 */
#include "funds/VQJJExtendDingTouApplyView.h"

#include "funds/VQJJExtendDingTouQueryView.h"
#include "shell/ShellGlobals.h"
#include "trade/QMBUIBaseJYClientList.h"

using platform::New;

void RegisterFundPlanScreens() {
    QMBUIBaseJYClientList::RegisterPageScreen<VQJJExtendDingTouApplyView>(VQJJExtendDingTouApplyView::kPageType);
    QMBUIBaseJYClientList::RegisterPageScreen<VQJJExtendDingTouQueryView>(VQJJExtendDingTouQueryView::kPageType);
}
