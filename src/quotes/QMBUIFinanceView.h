#pragma once
// The finance panel: 37 figures of a listed company in a scrolling list of
// label and value rows, each value scaled to a readable unit. The panel's
// window keeps a finance object (menu id MENU_HQ_FINANCE) that requests the
// company's record; only listed shares of the Shanghai and Shenzhen family
// have one, so for an index or another market nothing is requested.
#include "quotes/QMBUIChartHostViews.h"

#include <memory>
#include <string>
#include <vector>

class QMBFinanceData;
namespace platform {
class UIScrollView;
}

class QMBUIFinanceINView : public QMBUIBaseView {
public:
    static constexpr int kRowCount = 37;
    static constexpr double kRowHeight = 20;
    static constexpr double kHeight = 738;

    void drawRect(CGRect rect) override;
    // The unit and divisor of a row's value: see the unit rule in the .cpp.
    static void AutoAdjustUnit(int nRow, double dbData, std::string* strUnit, double* pUnit);
    // The value text of a row: empty for a value nearer 0 than 0.0001 and
    // for a missing one (the no-value marker, or not a number).
    static std::string ValueText(int nRow, double dbData);
    static const std::vector<std::string>& Titles();

    QMBFinanceData* m_pFinance = nullptr;
    std::uint8_t haveFinance = 0;
    std::vector<std::string> m_ayTitle;
};

class QMBUIFinanceView : public QMBUIStockDetailView {
public:
    QMBUIFinanceView() { nMenuID = 2674; }
    void setFrame(CGRect frame) override;
    void SetStock(const StockUserInfo* pStock) override;
    void RequestData(const StockUserInfo* pStock) override;
    void setNeedsDisplay() override;

    platform::UIScrollView* m_pScrolView() const { return m_scroll.get(); }
    QMBUIFinanceINView* m_pINView() const { return m_inView.get(); }

private:
    void refreshInner();
    std::shared_ptr<platform::UIScrollView> m_scroll;
    std::shared_ptr<QMBUIFinanceINView> m_inView;
};
