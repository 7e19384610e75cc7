#pragma once
// What the two regular investment plan pages share: a form at the top left,
// the fund information panel to its right and, below both, a list whose
// tapped rows go to the form. The page itself neither sends nor hears; it
// places its parts and passes appearing and logins on to them.
#include "funds/FundPlanRows.h"
#include "funds/VQJJExtendDingTouCodeInfoView.h"
#include "funds/VQJJExtendDingTouTradeView.h"
#include "shell/QMBUIBaseTradeView.h"

#include <cstdint>
#include <memory>

template <class Form, class List, std::int32_t ListPageType>
class DingTouPlanPage : public QMBUIBaseTradeView {
public:
    // The list's page type.
    static constexpr std::int32_t kListPageType = ListPageType;

    // The base's, then LayoutView.
    void setFrame(CGRect frame) override {
        QMBUIBaseTradeView::setFrame(frame);
        LayoutView();
    }
    // The three parts made on the first layout, moved on later ones.
    void LayoutView() {
        const CGSize size = bounds().size;
        if (m_info) {
            m_info->setFrame(fundplan::infoFrame(size));
            m_form->setFrame(fundplan::formFrame());
            m_list->setFrame(fundplan::listFrame(size));
            return;
        }
        m_info = platform::New<VQJJExtendDingTouCodeInfoView>(fundplan::infoFrame(size));
        addSubview(m_info);
        m_form = platform::New<Form>(fundplan::formFrame());
        m_form->codeInfo = static_cast<DingTouInfoPanel*>(m_info.get());
        addSubview(m_form);
        m_list = platform::New<List>(fundplan::listFrame(size));
        m_list->setPageType(kListPageType);
        m_list->delegate = static_cast<OnSearchViewPostMsg*>(m_form.get());
        addSubview(m_list);
    }
    // To the form, then to the list.
    void viewDidAppear(bool animated) override {
        QMBBaseTimerView::viewDidAppear(animated);
        if (m_form) m_form->viewDidAppear(animated);
        if (m_list) m_list->viewDidAppear(animated);
    }
    void viewDidDisappear(bool animated) override {
        QMBBaseTimerView::viewDidDisappear(animated);
        if (m_form) m_form->viewDidDisappear(animated);
        if (m_list) m_list->viewDidDisappear(animated);
    }
    // Another login: the form (with the panel) and the list forget what they show.
    void ClearInterface() override {
        QMBUIBaseTradeView::ClearInterface();
        if (m_form) m_form->ClearInterface();
        if (m_list) m_list->ClearInterface();
    }

    Form* tradeView() const { return m_form.get(); }
    VQJJExtendDingTouCodeInfoView* codeInfoView() const { return m_info.get(); }

protected:
    List* listView() const { return m_list.get(); }

private:
    std::shared_ptr<List> m_list;
    std::shared_ptr<Form> m_form;
    std::shared_ptr<VQJJExtendDingTouCodeInfoView> m_info;
};
