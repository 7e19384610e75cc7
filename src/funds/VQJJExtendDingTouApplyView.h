#pragma once
// Page 4031 of the trading workspace: applying for a regular investment
// plan. The apply form at the top left, the fund information panel to its
// right and, below both, the funds open for regular investment (616). A
// tapped fund fills the form and the panel; the form's "申请" applies.
#include "funds/DingTouPlanPage.h"
#include "funds/VQJJExtendDingTouSearchFundView.h"
#include "funds/VQJJExtendDingTouTradeView.h"
#include "trade/TradePages.h"

#include <cstdint>

class VQJJExtendDingTouApplyView
    : public DingTouPlanPage<VQJJExtendDingTouTradeApplyView, VQJJExtendDingTouSearchFundView,
                             tradepage::kPlanFundList> {
public:
    static constexpr std::uint32_t kPageType = tradepage::kPlanApply;

    VQJJExtendDingTouSearchFundView* searchFundView() const { return listView(); }
};

// Gives the trading workspace's page factory the plan pages 4031 and 4033.
void RegisterFundPlanScreens();
