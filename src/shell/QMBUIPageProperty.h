#pragma once
// The market menu of a quote list page: the left menu profile's menu of the
// page's report type.
#include <cstdint>

class QMBCMenuData;

class QMBUIPageProperty {
public:
    // Nothing for no menu; else the menu is emptied and filled with the left
    // menu profile's menu of the report type.
    static void GetReportMarket(std::uint32_t nReportType, QMBCMenuData* pMenu);
};
