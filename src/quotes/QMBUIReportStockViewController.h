#pragma once
// The main quote tab with the chart of the selected stock beside the list
// (page ids 1 and 2 when the tab profile asks for it).
//
// So far the page as the tab factory makes it, remembering the stock it was
// told to select; the list, the chart and the delayed push request come with
// the quote screens.
#include "core/StockRecords.h"
#include "quotes/QMBUIReportViewController.h"

#include <optional>

class QMBUIReportStockViewController : public QMBUIReportViewController {
public:
    QMBUIReportStockViewController() = default;

    // Selects the stock (none ignored); bSendPush asks for its pushes later.
    void SetStock(const StockUserInfo* pStock, bool bSendPush);

    std::optional<StockUserInfo> m_stock;
};
