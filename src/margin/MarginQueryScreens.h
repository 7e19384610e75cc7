#pragma once
// The margin account's query screens: credit funds, holdings, today's orders
// (with the cancel) and trades, the debts, and the dated histories. Each
// picks its margin query by the page it is built for; the two order screens
// cancel through the margin cancel (Action 401 with the margin header).
#include "trade/QMBUIBaseSearchComm.h"
#include "trade/QMBUIBaseSearchView.h"
#include "trade/StockQueryScreens.h"
#include "trade/TradePages.h"

#include <cstdint>
#include <optional>
#include <string>

// Credit funds (4612: 402), repayable funds (4616: 406) and financing debt
// (4617: 407); also 4618 (408), 4638 (411) and 4652 (445) as plain margin
// queries, 3814 (194) and 3816 (197) as plain stock queries, any other page
// 116.
class QMBUISearchRZRQFundView : public QMBUIBaseSearchView {
public:
    void InitComm() override;
    // The action and whether it is a margin query, by page.
    static const char* ActionOfPage(std::int32_t nPageType, bool* pMargin);
};

// The dated funds screens: the fund flow (4638: 411) and the closed
// contracts (4652: 445); another page sends nothing.
class QMBUISearchRZRQFundViewEX : public QMBUIBaseSearchViewEx {
public:
    void InitComm() override;
};

// The credit holding (4613: 403).
class QMBUISearchRZRQStockView : public QMBUIBaseSearchView {
public:
    static constexpr std::uint32_t kPageType = tradepage::kMarginHoldings;
    void InitComm() override;
};

// Today's trades (4615: 405).
class QMBUISearchRZRQDRCJView : public QMBUIBaseSearchView {
public:
    static constexpr std::uint32_t kPageType = tradepage::kMarginTodayTradeQuery;
    void InitComm() override;
};

// The dated histories: trades (4620: 412), orders (4636: 433), deliveries
// (4637: 446), allotments (4699: 123); a page outside the margin range asks
// the stock history trades (115); another margin page sends nothing.
class QMBUISearchRZRQLSCJView : public QMBUIBaseSearchViewEx {
public:
    void InitComm() override;
    // The action by page, none for nothing; pMargin: a margin query.
    static const char* ActionOfPage(std::int32_t nPageType, bool* pMargin);
};

// Today's margin orders: the column numbers come under the margin reply's
// keys ("StockCodeIndex" for the code), an absent or empty one reads -1.
class QMBUISearchRZRQDRWTComm : public QMBUISearchDRWTComm {
public:
    void DealOtherSearchData(const QMBCJyDataParse* pParse) override;

    std::optional<std::string> m_sStockCode;
};

// Today's margin orders (4614: 404) with "撤单"; the cancel is the margin
// one on pages 4611 and 4614.
class QMBUISearchRZRQDRWTView : public QMBUISearchDRWTView {
public:
    static constexpr std::uint32_t kPageType = tradepage::kMarginTodayOrderQuery;
    static constexpr const char* kAction = "404";
    static constexpr int kTagRefresh = 82;
    static constexpr int kTagBack = 83;
    static constexpr int kTagNext = 84;
    static constexpr int kTagOperator = 85;
    void InitComm() override;

protected:
    int ToolbarTag(int nIndex) const override { return kTagRefresh + nIndex; }
};

// The cancellable margin orders (4611: 404 with "Direction=1"); a "否" row
// cannot be cancelled.
class QMBUISearchRZRQWithdrawView : public QMBUISearchRZRQDRWTView {
public:
    static constexpr std::uint32_t kPageType = tradepage::kMarginWithdraw;
};

// Gives the trading workspace's page factory the makers of these screens.
void RegisterMarginQueryScreens();
