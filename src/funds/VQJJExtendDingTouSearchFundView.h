#pragma once
// The funds open for regular investment (query 616) under the plan form of
// the application page. A tapped fund goes to the form (the delegate) by
// its row; the form takes the row's data from getPageDataByIndex.
#include "funds/FundPlanRows.h"
#include "trade/QMBUIBaseSearchView.h"

#include <cstdint>

class VQJJExtendDingTouSearchFundView : public QMBUIBaseSearchView, public DingTouRowSource {
public:
    static constexpr const char* kAction = "616";

    void InitData() override;
    // The base's, then the simple query 616.
    void InitComm() override;
    // The base's; for a first page of the own query all nine column numbers
    // again from the reply (-1 for a key that is absent or empty).
    void OnDealSearchDataEx(const QMBCJyDataParse* pParse, QMBUIBaseSearchComm* pCom) override;
    // All nine columns lie within a row of nMax cells.
    bool checkIndexByMax(std::int32_t nMax) const;
    // "gsmc", "gsdm", "jjmc", "jjdm", "state", "price", "sffs", "fxjb",
    // "fxjbmc"; empty for a missing row or one the columns do not fit.
    fundplan::PageData getPageDataByIndex(int row) override;
    // The base's (the selected row), then the delegate gets the row.
    using QMBUIBaseSearchView::OnSelectLine;
    void OnSelectLine(platform::UIView* view, int row) override;

    std::int32_t JJGSDM = -1;
    std::int32_t JJGSMC = -1;
    std::int32_t JJMCIndex = -1;
    std::int32_t JJDMIndex = -1;
    std::int32_t JJState = -1;
    std::int32_t JJPrice = -1;
    std::int32_t JJSFFS = -1;
    std::int32_t JJFXJB = -1;
    std::int32_t JJFXJBName = -1;
};
