#include "funds/VQJJExtendDingTouApplyView.h"

#include "funds/FundPlanRows.h"
#include "funds/VQJJExtendDingTouQueryView.h"
#include "shell/ShellGlobals.h"
#include "trade/QMBUIBaseJYClientList.h"

using namespace platform;

void VQJJExtendDingTouApplyView::setFrame(CGRect frame) {
    QMBUIBaseTradeView::setFrame(frame);
    LayoutView();
}

void VQJJExtendDingTouApplyView::LayoutView() {
    const CGSize size = bounds().size;
    if (m_info) {
        m_info->setFrame(fundplan::infoFrame(size));
        m_form->setFrame(fundplan::formFrame());
        m_list->setFrame(fundplan::listFrame(size));
        return;
    }
    m_info = New<VQJJExtendDingTouCodeInfoView>(fundplan::infoFrame(size));
    addSubview(m_info);
    m_form = New<VQJJExtendDingTouTradeApplyView>(fundplan::formFrame());
    m_form->codeInfo = static_cast<DingTouInfoPanel*>(m_info.get());
    addSubview(m_form);
    m_list = New<VQJJExtendDingTouSearchFundView>(fundplan::listFrame(size));
    m_list->setPageType(kListPageType);
    m_list->delegate = static_cast<OnSearchViewPostMsg*>(m_form.get());
    addSubview(m_list);
}

void VQJJExtendDingTouApplyView::viewDidAppear(bool animated) {
    QMBBaseTimerView::viewDidAppear(animated);
    if (m_form) m_form->viewDidAppear(animated);
    if (m_list) m_list->viewDidAppear(animated);
}

void VQJJExtendDingTouApplyView::viewDidDisappear(bool animated) {
    QMBBaseTimerView::viewDidDisappear(animated);
    if (m_form) m_form->viewDidDisappear(animated);
    if (m_list) m_list->viewDidDisappear(animated);
}

void VQJJExtendDingTouApplyView::ClearInterface() {
    QMBUIBaseTradeView::ClearInterface();
    if (m_form) m_form->ClearInterface();
    if (m_list) m_list->ClearInterface();
}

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
