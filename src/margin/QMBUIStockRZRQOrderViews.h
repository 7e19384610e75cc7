#pragma once
// The margin account's order pages: the stock order panel at the left and a
// margin query in the grid at the right. The panel takes the page id the
// screen was made for, which picks the credit type of its orders (or the
// stock return of 4609); the grid's query follows g_nPageType, which the
// page factory sets before the screen is built:
//   buy   4602 → 403, 4606 → 408, any other page → 415
//   sell  4603, 4607 → 403, any other page → 415
//   stock return (4609) → 408
#include "trade/QMBUIStockBuySaleView.h"

#include <cstdint>

class QMBUIStockRZRQBuyView : public QMBUIBaseSearchViewBS {
public:
    void InitData() override;
    void InitComm() override;
    // The grid's action for a page id.
    static const char* GridAction(std::int32_t nPageType);
};

class QMBUIStockRZRQSaleView : public QMBUIBaseSearchViewBS {
public:
    void InitData() override;
    void InitComm() override;
    static const char* GridAction(std::int32_t nPageType);
};

class QMBUIStockRZRQStockReturnView : public QMBUIBaseSearchViewBS {
public:
    void InitData() override;
    void InitComm() override;
};

// Gives the trading workspace's page factory the margin order pages
// (4602 to 4607, 4609) and the direct repayment (4608).
void RegisterMarginOrderScreens();
