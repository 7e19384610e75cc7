#include "quotes/QMBUIReportStockViewController.h"

void QMBUIReportStockViewController::SetStock(const StockUserInfo* pStock, bool bSendPush) {
    (void)bSendPush;
    if (pStock) m_stock = *pStock;
}
