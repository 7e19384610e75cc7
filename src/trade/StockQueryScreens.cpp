#include "trade/StockQueryScreens.h"

#include "trade/QMBUIBaseJYClientList.h"

void QMBUISearchStockView::InitComm() {
    QMBUIBaseSearchView::InitComm();
    m_pComm()->SetSearchSimple(kAction);
}

void QMBUISearchLSCJView::InitComm() {
    QMBUIBaseSearchViewEx::InitComm();
    m_pComm()->SetSearchExtand(kAction, 0, 0);
}

void RegisterStockQueryScreens() {
    QMBUIBaseJYClientList::RegisterTradeScreen(QMBUISearchStockView::kPageType, [](CGRect frame) {
        return platform::New<QMBUISearchStockView>(frame);
    });
    QMBUIBaseJYClientList::RegisterTradeScreen(QMBUISearchLSCJView::kPageType, [](CGRect frame) {
        return platform::New<QMBUISearchLSCJView>(frame);
    });
}
