#pragma once
// Page 4031 of the trading workspace: applying for a regular investment
// plan. The apply form at the top left, the fund information panel to its
// right and, below both, the funds open for regular investment (616). A
// tapped fund fills the form and the panel; the form's "申请" applies.
#include "funds/VQJJExtendDingTouCodeInfoView.h"
#include "funds/VQJJExtendDingTouSearchFundView.h"
#include "funds/VQJJExtendDingTouTradeView.h"
#include "trade/QMBUIBaseTradeView.h"

#include <cstdint>
#include <memory>

class VQJJExtendDingTouApplyView : public QMBUIBaseTradeView {
public:
    static constexpr std::uint32_t kPageType = 4031;
    // The fund list's page type.
    static constexpr std::int32_t kListPageType = 4030;

    // The base's, then LayoutView.
    void setFrame(CGRect frame) override;
    // The three parts made on the first layout, moved on later ones.
    void LayoutView();
    // To the form, then to the list; the page itself neither sends nor hears.
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    // Another login: the form (with the panel) and the list forget what they show.
    void ClearInterface() override;

    VQJJExtendDingTouSearchFundView* searchFundView() const { return m_list.get(); }
    VQJJExtendDingTouTradeApplyView* tradeView() const { return m_form.get(); }
    VQJJExtendDingTouCodeInfoView* codeInfoView() const { return m_info.get(); }

private:
    std::shared_ptr<VQJJExtendDingTouSearchFundView> m_list;
    std::shared_ptr<VQJJExtendDingTouTradeApplyView> m_form;
    std::shared_ptr<VQJJExtendDingTouCodeInfoView> m_info;
};

// Gives the trading workspace's page factory the plan pages 4031 and 4033.
void RegisterFundPlanScreens();
