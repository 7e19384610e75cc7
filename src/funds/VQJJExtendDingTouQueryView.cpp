/*
 * Arranges the change form, the fund panel and the plan list on one page and joins them. The first
 * layout makes the three views; later ones only move them. A tapped plan goes from the list to the
 * form, its delegate, and the form writes fund data into the panel. Appearing, disappearing and
 * clearing are passed on to form and list.
 */
#include "funds/VQJJExtendDingTouQueryView.h"

#include "funds/FundPlanRows.h"

using namespace platform;

void VQJJExtendDingTouQueryView::setFrame(CGRect frame) {
    QMBUIBaseTradeView::setFrame(frame);
    LayoutView();
}

void VQJJExtendDingTouQueryView::LayoutView() {
    const CGSize size = bounds().size;
    // m_info stands for all three, which are made together: the panel before the form that points
    // to it, the form before the list.
    if (m_info) {
        m_info->setFrame(fundplan::infoFrame(size));
        m_form->setFrame(fundplan::formFrame());
        m_list->setFrame(fundplan::listFrame(size));
        return;
    }
    m_info = New<VQJJExtendDingTouCodeInfoView>(fundplan::infoFrame(size));
    addSubview(m_info);
    m_form = New<VQJJExtendDingTouTradeModifyView>(fundplan::formFrame());
    m_form->codeInfo = static_cast<DingTouInfoPanel*>(m_info.get());
    addSubview(m_form);
    m_list = New<VQJJExtendDingTouQueryApplyView>(fundplan::listFrame(size));
    m_list->setPageType(kListPageType);
    m_list->delegate = static_cast<OnSearchViewPostMsg*>(m_form.get());
    addSubview(m_list);
}

void VQJJExtendDingTouQueryView::viewDidAppear(bool animated) {
    QMBBaseTimerView::viewDidAppear(animated);
    if (m_form) m_form->viewDidAppear(animated);
    if (m_list) m_list->viewDidAppear(animated);
}

void VQJJExtendDingTouQueryView::viewDidDisappear(bool animated) {
    QMBBaseTimerView::viewDidDisappear(animated);
    if (m_form) m_form->viewDidDisappear(animated);
    if (m_list) m_list->viewDidDisappear(animated);
}

void VQJJExtendDingTouQueryView::ClearInterface() {
    QMBUIBaseTradeView::ClearInterface();
    if (m_form) m_form->ClearInterface();
    if (m_list) m_list->ClearInterface();
}

