#pragma once
// Page 4033 of the trading workspace: the customer's regular investment
// plans. The change form at the top left, the fund information panel to its
// right and, below both, the plans (553). A tapped plan fills the form,
// which looks the fund up for the panel; the form's "修改" and "删除" change
// or delete it, and the list's own "删除" deletes the selected plan.
#include "funds/VQJJExtendDingTouCodeInfoView.h"
#include "funds/VQJJExtendDingTouQueryApplyView.h"
#include "funds/VQJJExtendDingTouTradeView.h"
#include "trade/QMBUIBaseTradeView.h"

#include <cstdint>
#include <memory>

class VQJJExtendDingTouQueryView : public QMBUIBaseTradeView {
public:
    static constexpr std::uint32_t kPageType = 4033;
    // The plan list's page type.
    static constexpr std::int32_t kListPageType = 4033;

    // The base's, then LayoutView.
    void setFrame(CGRect frame) override;
    // The three parts made on the first layout, moved on later ones.
    void LayoutView();
    // To the form, then to the list; the page itself neither sends nor hears.
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    // Another login: the form (with the panel) and the list forget what they show.
    void ClearInterface() override;

    VQJJExtendDingTouQueryApplyView* queryApplyView() const { return m_list.get(); }
    VQJJExtendDingTouTradeModifyView* tradeView() const { return m_form.get(); }
    VQJJExtendDingTouCodeInfoView* codeInfoView() const { return m_info.get(); }

private:
    std::shared_ptr<VQJJExtendDingTouQueryApplyView> m_list;
    std::shared_ptr<VQJJExtendDingTouTradeModifyView> m_form;
    std::shared_ptr<VQJJExtendDingTouCodeInfoView> m_info;
};

// Gives the trading workspace's page factory the plan pages 4033 and 4033.
void RegisterFundPlanScreens();
