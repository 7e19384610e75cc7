#pragma once
// The fund lists (plans, funds open for plans, portfolios) on their own
// under a trade login: who they tell of tapped rows, their replies' grids,
// and the header the request writer puts after a request.
#include "trade/OnSearchViewPostMsg.h"
#include "trade/SearchScreenTestSupport.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace fundtest {

// Who a list tells of its rows: the rows by number, and the list that told last.
class TappedRows : public OnSearchViewPostMsg {
public:
    using OnSearchViewPostMsg::OnSearchViewSel;
    void OnSearchViewSel(platform::UIView* sender, int selectIndex) override {
        rows.push_back(selectIndex);
        lastSender = sender;
    }
    std::vector<int> rows;
    platform::UIView* lastSender = nullptr;
};

class FundListTest : public searchtest::SearchViewTest {
protected:
    // A reply's grid: the title row, then the rows.
    static searchtest::ScreenRows titled(const std::vector<std::string>& titles, const searchtest::ScreenRows& rows) {
        searchtest::ScreenRows table{titles};
        table.insert(table.end(), rows.begin(), rows.end());
        return table;
    }
    // The header the request writer puts after a request of key.
    static std::string headerOf(std::int32_t key) {
        QMBExchangeDealRequest::ResetWriterState(0);
        QMBCHqDataBuffer header;
        QMBExchangeDealRequest::AddHeader(key, &header);
        QMBExchangeDealRequest::ResetWriterState(0);
        return std::string(header.data(), static_cast<std::size_t>(header.GetLength()));
    }
    // A simple-form list's "刷新" asks for action from its first row.
    void expectFirstPageAsked(QMBUIBaseSearchView& list, const std::string& action) {
        QMBUIBaseSearchComm& query = *list.m_pComm();
        EXPECT_EQ(query.m_nSearchT, QMBUIBaseSearchComm::kFormSimple);
        tap(centreOf(toolbarButton(list, "刷新")));
        const std::string text = tradetest::requestText(query);
        EXPECT_EQ(tradetest::requestField(text, "Action"), action);
        EXPECT_EQ(tradetest::requestField(text, "StartPos"), "0");
        EXPECT_EQ(tradetest::requestField(text, "IphoneKey"), std::to_string(query.GetRequesterKey()));
    }

    TappedRows rowPicks;
};

}  // namespace fundtest
