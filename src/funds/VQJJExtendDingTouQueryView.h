#pragma once
// Page 4033 of the trading workspace: the customer's regular investment
// plans. The change form at the top left, the fund information panel to its
// right and, below both, the plans (553). A tapped plan fills the form,
// which looks the fund up for the panel; the form's "修改" and "删除" change
// or delete it, and the list's own "删除" deletes the selected plan.
#include "funds/DingTouPlanPage.h"
#include "funds/VQJJExtendDingTouQueryApplyView.h"
#include "funds/VQJJExtendDingTouTradeView.h"
#include "trade/TradePages.h"

#include <cstdint>

class VQJJExtendDingTouQueryView
    : public DingTouPlanPage<VQJJExtendDingTouTradeModifyView, VQJJExtendDingTouQueryApplyView, tradepage::kPlanQuery> {
public:
    static constexpr std::uint32_t kPageType = tradepage::kPlanQuery;

    VQJJExtendDingTouQueryApplyView* queryApplyView() const { return listView(); }
};
