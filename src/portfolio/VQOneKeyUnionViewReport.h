#pragma once
// The one-key screens' smaller quote list: a report grid whose stocks are
// the components of the portfolios the view holds (stockInfoList).
#include "core/StockRecords.h"
#include "portfolio/VQDealUnionStockInfo.h"
#include "quotes/QMBUIReportGridView.h"
#include "quotes/QMBUIReportListView.h"

#include <memory>

class VQOneKeyUnionViewReport : public QMBUIReportListView,
                                public QMBUIBaseHQViewDelegate,
                                public OnHQScrollViewSelectDelegate {
public:
    VQOneKeyUnionViewReport() = default;
    ~VQOneKeyUnionViewReport() override;

    void setFrame(CGRect frame) override;
    // The components of the portfolio at the index; 0 outside the list.
    int GetStockUserInfoListDetail(StockUserInfoList* ayList, int index);
    // Empties the list, then, while stockCount is positive, the components
    // of the held portfolios in order, at most stockCount; their number.
    int GetStockUserInfoList(StockUserInfoList* ayList) override;
    void OnSelectLine(platform::UIView* view, int row, int clicked) override {
        (void)view;
        (void)row;
        (void)clicked;
    }

    QMBUIReportGridView* m_pGridView() const { return m_grid.get(); }
    VQUnionStockList stockInfoList;
    int stockCount = 0;

private:
    std::shared_ptr<QMBUIReportGridView> m_grid;
};
