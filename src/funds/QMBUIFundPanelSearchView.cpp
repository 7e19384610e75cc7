/*
 * Keeps a panel beside the grid of a fund screen and passes on to it the screen's layout,
 * appearance, page type and clearing. The derived screen makes the panel at the first layout, so
 * the other methods allow for its absence. The geometry functions at the end also serve screens
 * that are not derived from this class.
 */
#include "funds/QMBUIFundPanelSearchView.h"

#include "funds/FundPanelSupport.h"

void QMBUIFundPanelSearchView::InitData() {
    QMBUIBaseSearchView::InitData();
    fundpanel::placePanelLeft(*this);
}

void QMBUIFundPanelSearchView::LayoutSearchView(bool bRedraw) {
    const CGRect frame = fundpanel::panelFrame(*this);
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

// The cast gives null when there is no panel or when it does not take rows, and the screen's
// delegate is then null too.
OnSearchViewPostMsg* QMBUIFundPanelSearchView::RowPanel() { return dynamic_cast<OnSearchViewPostMsg*>(m_panel.get()); }

void fundpanel::placePanelLeft(QMBUIBaseSearchView& screen) {
    screen.m_nExtendViewFlag = QMBUIBaseSearchView::kPanelLeft;
    screen.m_nGridViewYPos = 0;
    screen.m_nGridViewXPos = static_cast<std::int32_t>(kPanelWidth);
}

CGRect fundpanel::panelFrame(const QMBUIBaseSearchView& screen) {
    const std::int32_t flag = screen.m_nExtendViewFlag;
    // The high four bits of the flag choose the side and the low four the height. On the right, a
    // panel 320 wide on a screen 1024 wide starts at 704.
    const double x = (flag & 0xF0) == QMBUIBaseSearchView::kPanelLeft ? 0 : screen.bounds().size.width - kPanelWidth;
    const double y = (flag & 0xF) == QMBUIBaseSearchView::kPanelBelow ? screen.m_nGridViewYPos : 0;
    return CGRectMake(x, y, kPanelWidth, kPanelHeight);
}
