#pragma once
// The plan form's tests: a stand-in for the plan pages' lists (the funds
// open for plans, 616, page type 4030; the customer's plans, 553, page type
// 4033) that reads its columns from each first page and hands a tapped row
// to the form, and an information panel that records what the form tells it.
#include "comm/QMBCJyDataParse.h"
#include "funds/FundPanelSupport.h"
#include "funds/VQJJExtendDingTouTradeView.h"
#include "trade/QMBUIBaseSearchView.h"
#include "comm/ReplyCells.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace plantest {

class PlanFormTestList : public QMBUIBaseSearchView, public DingTouRowSource {
public:
    // The page type picks the query and the keys.
    void InitComm() override {
        QMBUIBaseSearchView::InitComm();
        m_pComm()->SetSearchSimple(IsPlanList() ? "553" : "616");
    }
    void OnDealSearchDataEx(const QMBCJyDataParse* pParse, QMBUIBaseSearchComm* pCom) override {
        QMBUIBaseSearchView::OnDealSearchDataEx(pParse, pCom);
        if (!pParse || pCom != m_pComm()) return;
        columns.clear();
        for (const auto& [replyKey, dataKey] : Keys())
            columns.emplace_back(dataKey, replycells::column(*pParse, replyKey.c_str()));
    }
    DingTouPageData getPageDataByIndex(int row) override {
        const auto& rows = *m_ayGridData();
        if (row < 0 || static_cast<std::size_t>(row) >= rows.size()) return {};
        const auto& cells = rows[static_cast<std::size_t>(row)];
        DingTouPageData out;
        for (const auto& [key, column] : columns) {
            if (column < 0 || static_cast<std::size_t>(column) >= cells.size()) return {};
            out[key] = cells[static_cast<std::size_t>(column)];
        }
        return out;
    }
    using QMBUIBaseSearchView::OnSelectLine;
    void OnSelectLine(platform::UIView* view, int row) override {
        QMBUIBaseSearchView::OnSelectLine(view, row);
        if (OnSearchViewPostMsg* target = delegate.get()) target->OnSearchViewSel(this, row);
    }

    bool IsPlanList() const { return pageType() == VQJJExtendDingTouTradeView::kPlanListPage; }
    std::vector<std::pair<std::string, std::string>> Keys() const {
        if (IsPlanList())
            return {{"jjgsdm", "gsdm"},      {"FundCodeIndex", "jjdm"}, {"OrderDateIndex", "order"},
                    {"SendSnIndex", "sendsn"}, {"SnoIndex", "sno"},      {"enddateindex", "enddate"},
                    {"begindateindex", "begdate"}, {"kgrqindex", "kkrq"}, {"kgzqindex", "kkzq"},
                    {"tzjeindex", "tzje"}};
        return {{"JJGSMC", "gsmc"},  {"JJGSDM", "gsdm"},     {"JJMCIndex", "jjmc"},
                {"JJDMIndex", "jjdm"}, {"JJStateIndex", "state"}, {"PriceIndex", "price"},
                {"JJSFFSIndex", "sffs"}, {"JJFXJBIndex", "fxjb"}, {"FXJBNameIndex", "fxjbmc"}};
    }

    std::vector<std::pair<std::string, std::int32_t>> columns;
};

class PlanFormTestInfo : public platform::UIView, public DingTouInfoPanel {
public:
    void OnPageDataByDic(const DingTouPageData& dic) override { shown.push_back(dic); }
    void ClearInterface() override { ++cleared; }
    std::string GetFormatInfoString() const override { return " 基金名称:" + name + "\r\n"; }

    std::vector<DingTouPageData> shown;
    int cleared = 0;
    std::string name = "中华稳健债券";
};

}  // namespace plantest
