#include "funds/VQJJExtendDingTouApplyView.h"

#include "funds/VQJJExtendDingTouQueryView.h"
#include "shell/ShellGlobals.h"
#include "trade/QMBUIBaseJYClientList.h"

using platform::New;

void RegisterFundPlanScreens() {
    QMBUIBaseJYClientList::RegisterTradeScreen(VQJJExtendDingTouApplyView::kPageType, [](CGRect frame) {
        g_nPageType = static_cast<std::int32_t>(VQJJExtendDingTouApplyView::kPageType);
        return New<VQJJExtendDingTouApplyView>(frame);
    });
    QMBUIBaseJYClientList::RegisterTradeScreen(VQJJExtendDingTouQueryView::kPageType, [](CGRect frame) {
        g_nPageType = static_cast<std::int32_t>(VQJJExtendDingTouQueryView::kPageType);
        return New<VQJJExtendDingTouQueryView>(frame);
    });
}
