/*
 * Builds the margin order screens and gives each grid its query. Registration stores a factory per
 * page id; when run, it makes the screen and hands that id to the order panel. InitData sets the
 * trading side after the base setup, and InitComm sets the query on the comm object once the base
 * has run. The panel works from the captured id but the grid from g_nPageType, so the two must
 * name the same page.
 */
#include "margin/QMBUIStockRZRQOrderViews.h"

#include "shell/QMBUIBaseIPadViewController.h"
#include "trade/QMBUIBaseJYClientList.h"
#include "margin/QMBUIStockRZRQFundReturnView.h"
#include "trade/TradePages.h"

using platform::New;

namespace {

constexpr const char* kMarginPositions = "403";
constexpr const char* kMarginDebts = "408";
constexpr const char* kMarginShortables = "415";

template <class Screen>
void registerMarginOrderScreen(std::uint32_t nPage) {
    // The id is captured by value because the factory runs after this function has returned.
    QMBUIBaseJYClientList::RegisterPageScreen(nPage, [nPage](CGRect frame) -> std::shared_ptr<QMBUIBaseTradeView> {
        auto screen = New<Screen>(frame);
        if (QMBUIBaseBuySaleView* panel = screen->m_pDateView())
            panel->setPageType(static_cast<std::int32_t>(nPage));
        return screen;
    });
}

}  // namespace

// A financed buy is not tested by name: it reaches the last line and gets 415.
const char* QMBUIStockRZRQBuyView::GridAction(std::int32_t nPageType) {
    if (nPageType == tradepage::kMarginCollateralBuy) return kMarginPositions;
    if (nPageType == tradepage::kMarginBuyToReturn) return kMarginDebts;
    return kMarginShortables;
}

void QMBUIStockRZRQBuyView::InitData() {
    QMBUIBaseSearchViewBS::InitData();
    setM_nBS(1);
}

void QMBUIStockRZRQBuyView::InitComm() {
    QMBUIBaseSearchViewBS::InitComm();
    // Without a comm object the grid is left with no margin query.
    if (m_pComm()) m_pComm()->SetRZRQSearchSimple(GridAction(g_nPageType));
}

// Sell-to-repay takes the fallback, 415.
const char* QMBUIStockRZRQSaleView::GridAction(std::int32_t nPageType) {
    return nPageType == tradepage::kMarginCollateralSell || nPageType == tradepage::kMarginShortSell ? kMarginPositions
                                                                                                    : kMarginShortables;
}

void QMBUIStockRZRQSaleView::InitData() {
    QMBUIBaseSearchViewBS::InitData();
    setM_nBS(0);
}

void QMBUIStockRZRQSaleView::InitComm() {
    QMBUIBaseSearchViewBS::InitComm();
    if (m_pComm()) m_pComm()->SetRZRQSearchSimple(GridAction(g_nPageType));
}

void QMBUIStockRZRQStockReturnView::InitData() {
    QMBUIBaseSearchViewBS::InitData();
    // The same side as a sale, so only the page id given to the panel marks a stock return.
    setM_nBS(0);
}

void QMBUIStockRZRQStockReturnView::InitComm() {
    QMBUIBaseSearchViewBS::InitComm();
    if (m_pComm()) m_pComm()->SetRZRQSearchSimple(kMarginDebts);
}

void RegisterMarginOrderScreens() {
    for (std::uint32_t page : {tradepage::kMarginCollateralBuy, tradepage::kMarginFinancedBuy, tradepage::kMarginBuyToReturn}) registerMarginOrderScreen<QMBUIStockRZRQBuyView>(page);
    for (std::uint32_t page : {tradepage::kMarginCollateralSell, tradepage::kMarginSellToRepay, tradepage::kMarginShortSell}) registerMarginOrderScreen<QMBUIStockRZRQSaleView>(page);
    registerMarginOrderScreen<QMBUIStockRZRQStockReturnView>(tradepage::kMarginStockReturn);
    // This screen registers under its own page type and gets no panel page id from here.
    QMBUIBaseJYClientList::RegisterPageScreen<QMBUIStockRZRQFundReturnView>(QMBUIStockRZRQFundReturnView::kPageType);
}
