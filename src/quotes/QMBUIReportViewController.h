#pragma once
// The quote list page: a tab of stock lists and rankings of one kind (page
// ids 1, 2, 4, 8, 16, 32, 64, 0x8000 and 0x40000), or the main quote tab.
//
// So far the page with the kind of list it shows, as the tab factory sets
// it; the grid, the market menu and the requests come with the quote screens.
#include "core/StockRecords.h"
#include "shell/QMBUIBaseIPadViewController.h"
#include "shell/ShellPages.h"

#include <optional>

class QMBUIReportViewController : public QMBUIBaseIPadViewController, public QMBReportListPage {
public:
    QMBUIReportViewController() = default;

    using QMBUIBaseIPadViewController::SetStock;
    // Selects the stock (none ignored); bSendPush asks for its pushes later.
    void SetStock(const StockUserInfo* pStock, bool bSendPush) override;

    // Whether the page is the main quote tab, and the page id of its kind
    // of list.
    void SetMainReport(bool bMain, int nPage);

    bool m_bMainReport = false;
    // The stock the list was told to select.
    std::optional<StockUserInfo> m_stock;
};
