#pragma once
// The main quote tab with the chart of the selected stock beside the list
// (page ids 1 and 2 when the tab profile asks for it).
//
// So far the page as the tab factory makes it, remembering the stock it was
// told to select (QMBUIReportViewController::SetStock); the list, the chart
// and the delayed push request come with the quote screens.
#include "quotes/QMBUIReportViewController.h"

class QMBUIReportStockViewController : public QMBUIReportViewController {
public:
    QMBUIReportStockViewController() = default;
};
