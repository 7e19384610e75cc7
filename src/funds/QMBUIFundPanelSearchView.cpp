#include "funds/QMBUIFundPanelSearchView.h"

#include "funds/FundPanelSupport.h"

void QMBUIFundPanelSearchView::InitData() {
    QMBUIBaseSearchView::InitData();
    m_nExtendViewFlag = kPanelLeft;
    m_nGridViewYPos = 0;
    m_nGridViewXPos = static_cast<std::int32_t>(fundpanel::kPanelWidth);
}

void QMBUIFundPanelSearchView::LayoutSearchView(bool bRedraw) {
    const double x = (m_nExtendViewFlag & 0xF0) == kPanelLeft ? 0 : bounds().size.width - fundpanel::kPanelWidth;
    const double y = (m_nExtendViewFlag & 0xF) == kPanelBelow ? m_nGridViewYPos : 0;
    const CGRect frame = CGRectMake(x, y, fundpanel::kPanelWidth, fundpanel::kPanelHeight);
    if (m_panel) {
        m_panel->setFrame(frame);
    } else {
        m_panel = MakePanel(frame);
        if (m_panel) {
            m_panel->setPageType(pageType());
            delegate = RowPanel();
            if (m_nExtendViewFlag != 0) addSubview(m_panel);
        }
    }
    QMBUIBaseSearchView::LayoutSearchView(bRedraw);
}

void QMBUIFundPanelSearchView::viewDidAppear(bool animated) {
    QMBUIBaseSearchView::viewDidAppear(animated);
    if (m_panel) m_panel->viewDidAppear(animated);
}

void QMBUIFundPanelSearchView::viewDidDisappear(bool animated) {
    if (m_panel) m_panel->viewDidDisappear(animated);
    QMBUIBaseSearchView::viewDidDisappear(animated);
}

void QMBUIFundPanelSearchView::ClearInterface() {
    QMBUIBaseSearchView::ClearInterface();
    ClearPanel();
}

void QMBUIFundPanelSearchView::setPageType(std::int32_t nPageType) {
    QMBUIBaseSearchView::setPageType(nPageType);
    if (m_panel) m_panel->setPageType(nPageType);
}

OnSearchViewPostMsg* QMBUIFundPanelSearchView::RowPanel() { return dynamic_cast<OnSearchViewPostMsg*>(m_panel.get()); }
