#pragma once
// The paged list of fund portfolios, the lower pane of the portfolio
// subscription and redemption pages. Unlike the other trade queries it asks
// on the information connection (Action 25024, "p_type=" after the header
// for a known portfolio type) and registers with the information dispatcher.
//
// The grid never shows the component list column, and rewrites the type,
// risk-level and update-frequency cells into words; the rows kept stay as
// the server sent them, so a tapped row gives the portfolio as sent
// (GetZuHeInfoByIndex). A tap, and the selection of row 0 after each build,
// go to the delegate as OnSearchViewSel(list, row).
#include "funds/VQZuHeInfo.h"
#include "trade/QMBUIBaseSearchComm.h"
#include "trade/QMBUIBaseSearchView.h"

#include <cstdint>
#include <memory>

class VQJJExtendZuHeListComm : public QMBUIBaseSearchComm {
public:
    static constexpr const char* kAction = "25024";

    ~VQJJExtendZuHeListComm() override;

    // The information dispatcher instead of the trade dispatcher.
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    // Tells the face delegate, marks the text pending, asks for the
    // information connection.
    void OnSendDataState() override;
    // Sends a pending text on the information connection; clears the mark.
    std::uint32_t OnRequestData(platform::MsgParam wParam, CommNotifyInfo* lParam) override;
    // One page request; "p_type=" follows the header for a type of 1 to 3.
    void SearchInfo(std::int32_t nType) override;

    std::uint32_t searchZuHeType() const { return m_searchZuHeType; }
    void setSearchZuHeType(std::uint32_t type) { m_searchZuHeType = type; }

private:
    std::uint32_t m_searchZuHeType = 0;
};

class VQJJExtendZuHeListView : public QMBUIBaseSearchView {
public:
    // The titles that mark the update-frequency and risk-level columns.
    static constexpr const char* kFrequencyTitle = "组合更新频率";
    static constexpr const char* kRiskTitle = "组合风险级别";

    // The base's; the screen's own sending state asks for the information
    // connection too, never the trade connection.
    void InitData() override;
    // A ZuHe list query with the screen's type, delegates and arrays.
    void InitComm() override;
    void setSearchZuHeType(std::uint32_t type);
    // Stores the type (and gives it to the query); loads the first page when
    // bRequest is set.
    void setSearchZuHeType(std::uint32_t type, bool bRequest);
    std::uint32_t searchZuHeType() const { return m_searchZuHeType; }

    // First page: the base's, then the ten column numbers; the component
    // column is never drawn.
    void OnDealSearchDataEx(const QMBCJyDataParse* pParse, QMBUIBaseSearchComm* pCom) override;
    void setAllIndex(const QMBCJyDataParse* pParse);
    void initAllIndex();
    void GetArrayDataFromReceivedData() override;
    // All ten column numbers known and each below nCount.
    bool checkIndexByMax(std::int32_t nCount) const;
    // The portfolio of a data row, or none (no rows, not the selected row
    // when bCheck, outside the rows, a column missing from the row).
    std::shared_ptr<VQZuHeInfo> GetZuHeInfoByIndex(std::int32_t nRow, bool bCheck) const;
    // Selects the row, then tells the delegate OnSearchViewSel(this, row).
    void OnSelectLine(platform::UIView* view, int row) override;
    using QMBUIBaseSearchView::OnSelectLine;

    std::int32_t productIndex = -1;
    std::int32_t groupNameIndex = -1;
    std::int32_t groupCodeIndex = -1;
    std::int32_t groupTypeIndex = -1;
    std::int32_t initDateIndex = -1;
    std::int32_t updateDateIndex = -1;
    std::int32_t riskWarningIndex = -1;
    std::int32_t amountIndex = -1;
    std::int32_t groupStockIndex = -1;
    std::int32_t latestIndex = -1;

private:
    std::uint32_t m_searchZuHeType = 0;
};
