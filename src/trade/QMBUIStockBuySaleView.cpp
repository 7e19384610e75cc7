/*
 * Places an order panel beside a query grid and keeps the two in step. InitData reserves the
 * panel's space and sets the direction, the first layout creates the panel, and later calls for
 * appearing, disappearing and clearing are passed on to it once it exists. The buy and sell
 * screens differ in direction and page id, but query the same holdings action.
 */
#include "trade/QMBUIStockBuySaleView.h"

#include "trade/QMBUIBaseJYClientList.h"

namespace {

constexpr const char* kHoldingsAction = "117";

template <class Screen>
std::shared_ptr<QMBUIBaseTradeView> makeOrderScreen(CGRect frame) {
    auto screen = platform::New<Screen>(frame);
    // m_pDateView() is null until the screen's first layout, so the page id is passed on only if
    // the panel is already there.
    if (QMBUIBaseBuySaleView* panel = screen->m_pDateView())
        panel->setPageType(static_cast<std::int32_t>(Screen::kPageType));
    return screen;
}

}  // namespace

void QMBUIBaseSearchViewBS::InitData() {
    QMBUIBaseSearchView::InitData();
    m_nExtendViewFlag = kPanelLeft;
    m_nGridViewXPos = kPanelWidth;
    m_nGridViewYPos = 0;
}

// The value is kept in m_bs as well, so a direction set before the panel exists is not lost:
// LayoutSearchView hands it over.
void QMBUIBaseSearchViewBS::setM_nBS(std::int32_t nBS) {
    m_bs = nBS;
    if (m_panel) m_panel->setM_nBS(nBS);
}

void QMBUIBaseSearchViewBS::LayoutSearchView(bool bRedraw) {
    QMBUIBaseSearchView::LayoutSearchView(bRedraw);
    // Only the first layout creates the panel and makes it the grid's delegate; later ones just
    // refresh its direction and visibility.
    if (!m_panel) {
        m_panel = platform::New<QMBUIBaseBuySaleView>(CGRectMake(0, 0, kPanelWidth, kPanelHeight));
        delegate = static_cast<OnSearchViewPostMsg*>(m_panel.get());
        addSubview(m_panel);
    }
    m_panel->setM_nBS(m_bs);
    // An extend flag of 0 hides the panel but keeps it, with its contents, for a later layout.
    m_panel->setHidden(m_nExtendViewFlag == 0);
}

void QMBUIBaseSearchViewBS::viewDidAppear(bool animated) {
    QMBUIBaseSearchView::viewDidAppear(animated);
    if (m_panel) m_panel->viewDidAppear(animated);
}

void QMBUIBaseSearchViewBS::viewDidDisappear(bool animated) {
    QMBUIBaseSearchView::viewDidDisappear(animated);
    if (m_panel) m_panel->viewDidDisappear(animated);
}

void QMBUIBaseSearchViewBS::ClearInterface() {
    QMBUIBaseSearchView::ClearInterface();
    if (m_panel) m_panel->OnClear();
}

void QMBUIStockBuyView::InitData() {
    QMBUIBaseSearchViewBS::InitData();
    setM_nBS(1);
}

void QMBUIStockBuyView::InitComm() {
    QMBUIBaseSearchViewBS::InitComm();
    if (m_pComm()) m_pComm()->SetSearchSimple(kHoldingsAction);
}

void QMBUIStockSaleView::InitData() {
    QMBUIBaseSearchViewBS::InitData();
    setM_nBS(0);
}

void QMBUIStockSaleView::InitComm() {
    QMBUIBaseSearchViewBS::InitComm();
    if (m_pComm()) m_pComm()->SetSearchSimple(kHoldingsAction);
}

void RegisterStockOrderScreens() {
    QMBUIBaseJYClientList::RegisterTradeScreen(QMBUIStockBuyView::kPageType, makeOrderScreen<QMBUIStockBuyView>);
    QMBUIBaseJYClientList::RegisterTradeScreen(QMBUIStockSaleView::kPageType, makeOrderScreen<QMBUIStockSaleView>);
}
