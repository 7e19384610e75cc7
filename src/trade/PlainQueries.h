#pragma once
// The plain query screens: each asks one action for its page, at once or
// dated (both dates 0 at set-up; the date bar puts its dates in before the
// first page), under the common or the margin header. One row per page.
#include "trade/QMBUIBaseSearchComm.h"
#include "trade/TradePages.h"

#include <cstdint>

struct PlainQuery {
    std::uint32_t page;
    const char* action;
    bool dated;
    bool margin;
};

inline constexpr PlainQuery kPlainQueries[] = {
    {tradepage::kPositionQuery, "117", false, false},
    {tradepage::kTodayTradeQuery, "114", false, false},
    {tradepage::kShareholderQuery, "122", false, false},
    {tradepage::kHistoryTradeQuery, "115", true, false},
    {tradepage::kAllotmentQuery, "123", true, false},
    {tradepage::kMoneyFlowQuery, "125", true, false},
    {tradepage::kDeliveryQuery, "121", true, false},
    {tradepage::kFundHistoryTrades, "136", true, false},
    {tradepage::kFundAccounts, "149", false, false},
    {tradepage::kFundHistoryOrders, "135", true, false},
    {tradepage::kMarginHoldings, "403", false, true},
    {tradepage::kMarginTodayTradeQuery, "405", false, true},
};

// The row of the page, or none.
const PlainQuery* FindPlainQuery(std::int64_t nPage);
// Gives the query the action and form of the page's row; false, and the
// query unchanged, for a page without a row or without a query.
bool SetPlainQuery(QMBUIBaseSearchComm* query, std::int64_t nPage);
