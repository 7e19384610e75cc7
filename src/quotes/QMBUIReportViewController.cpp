#include "quotes/QMBUIReportViewController.h"

void QMBUIReportViewController::SetMainReport(bool bMain, int nPage) {
    m_bMainReport = bMain;
    m_nPageType = static_cast<std::uint32_t>(nPage);
}

void QMBUIReportViewController::SetStock(const StockUserInfo* pStock, bool bSendPush) {
    (void)bSendPush;
    if (pStock) m_stock = *pStock;
}
