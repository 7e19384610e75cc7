#pragma once
// Query screens with the order panel at their left: the panel, 439 × 335,
// takes the rows picked in the grid, so touching a holding fills an order
// for it. The stock buy (3803) and sell (3804) pages list the holdings.
#include "trade/QMBUIBaseBuySaleView.h"
#include "trade/QMBUIBaseSearchView.h"
#include "trade/TradePages.h"

#include <cstdint>
#include <memory>

class QMBUIBaseSearchViewBS : public QMBUIBaseSearchView {
public:
    static constexpr int kPanelWidth = 439;
    static constexpr int kPanelHeight = 335;

    void InitData() override;
    // 1 buy, 0 sell; the panel follows.
    void setM_nBS(std::int32_t nBS);
    std::int32_t m_nBS() const { return m_bs; }
    // The panel is made on the first layout and listens to the grid.
    void LayoutSearchView(bool bRedraw) override;
    // The panel appears, disappears and clears with the screen.
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    void ClearInterface() override;

    QMBUIBaseBuySaleView* m_pDateView() const { return m_panel.get(); }

private:
    std::int32_t m_bs = 0;
    std::shared_ptr<QMBUIBaseBuySaleView> m_panel;
};

// The holdings, as the positions query lists them, beside a buy panel.
class QMBUIStockBuyView : public QMBUIBaseSearchViewBS {
public:
    static constexpr std::uint32_t kPageType = tradepage::kStockBuy;
    void InitData() override;
    void InitComm() override;
};

// The holdings beside a sell panel.
class QMBUIStockSaleView : public QMBUIBaseSearchViewBS {
public:
    static constexpr std::uint32_t kPageType = tradepage::kStockSell;
    void InitData() override;
    void InitComm() override;
};

// Gives the trading workspace's page factory the buy and sell pages; the
// panel gets the page id the screen was made for.
void RegisterStockOrderScreens();
