#pragma once
// The trade page ids of the trading menus, each named once, and what the
// workspace knows of a page: whether its factory makes a screen for it and
// whether the screen takes the whole height (no mini chart). The ranges and
// the logins they need are the shell's (shell/ShellTradePages.h).
#include "shell/ShellTradePages.h"
#include "shell/QMBUIBaseMessage.h"

#include <cstdint>

namespace tradepage {

// Stock orders, password and bank transfers (the stock page's own in the
// shell's part).
inline constexpr std::uint32_t kStockBuy = MSG_SHOW_BUY;
inline constexpr std::uint32_t kStockSell = MSG_SHOW_SELL;
inline constexpr std::uint32_t kTransferHistory = 3810;
inline constexpr std::uint32_t kFundCollect = 3814;
inline constexpr std::uint32_t kFundInnerTransfer = 3815;
inline constexpr std::uint32_t kFundAccountBankToDealer = 3817;
inline constexpr std::uint32_t kFundAccountDealerToBank = 3818;
inline constexpr std::uint32_t kFundTransferHistory = 3819;
inline constexpr std::uint32_t kFundAccountBankBalance = 3820;
// Two transfer kinds that no screen sets and the factory does not make; their
// bank transfers still go as action 172.
inline constexpr std::uint32_t kAction172TransferKinds[] = {4230, 4231};

// Stock queries.
inline constexpr std::uint32_t kAllocationQuery = 3816;
inline constexpr std::uint32_t kMoneyQuery = 3821;
inline constexpr std::uint32_t kPositionQuery = 3822;
inline constexpr std::uint32_t kTodayOrderQuery = 3823;
inline constexpr std::uint32_t kTodayTradeQuery = 3824;
inline constexpr std::uint32_t kShareholderQuery = 3825;
inline constexpr std::uint32_t kHistoryTradeQuery = 3826;
inline constexpr std::uint32_t kAllotmentQuery = 3827;
inline constexpr std::uint32_t kMoneyFlowQuery = 3828;
inline constexpr std::uint32_t kDeliveryQuery = 3829;
// Pages of the menu that the factory does not make; they take the whole
// height, and tapping them again does not reload them.
inline constexpr std::uint32_t kQuietMenuPages[] = {3841, 3842, 3843};
inline constexpr std::uint32_t kReserveMessage = 3844;

// Funds.
inline constexpr std::uint32_t kFundSubscribe = 4001;
inline constexpr std::uint32_t kFundPurchase = 4002;
inline constexpr std::uint32_t kFundRedeem = 4003;
inline constexpr std::uint32_t kListedFundSubscribe = 4004;
inline constexpr std::uint32_t kListedFundPurchase = 4005;
inline constexpr std::uint32_t kListedFundRedeem = 4006;
inline constexpr std::uint32_t kFundTodayOrders = 4007;
inline constexpr std::uint32_t kFundWithdraw = 4008;
inline constexpr std::uint32_t kFundHistoryTrades = 4010;
inline constexpr std::uint32_t kFundShares = 4011;
inline constexpr std::uint32_t kFundAccounts = 4012;
inline constexpr std::uint32_t kFundOpenAccount = 4013;
inline constexpr std::uint32_t kFundAddAccount = 4014;
inline constexpr std::uint32_t kFundDividendType = 4015;
inline constexpr std::uint32_t kFundHistoryOrders = 4020;
inline constexpr std::uint32_t kPlanApply = 4031;
inline constexpr std::uint32_t kPlanQuery = 4033;
// Not made by the factory: the page types of the plan pages' parts, the
// list of funds open for plans (on kPlanApply) and the change form (on
// kPlanQuery).
inline constexpr std::uint32_t kPlanFundList = 4030;
inline constexpr std::uint32_t kPlanModify = 4032;
// Not made by the factory either: the page type of the list of
// portfolios on kPortfolioApply and kPortfolioRedeem.
inline constexpr std::uint32_t kPortfolioList = 4041;
inline constexpr std::uint32_t kPortfolioApply = 4044;
inline constexpr std::uint32_t kPortfolioRedeem = 4046;

// Margin.
inline constexpr std::uint32_t kMarginFinancedBuy = 4604;
inline constexpr std::uint32_t kMarginSellToRepay = 4605;
inline constexpr std::uint32_t kMarginBuyToReturn = 4606;
inline constexpr std::uint32_t kMarginShortSell = 4607;
inline constexpr std::uint32_t kMarginFundReturn = 4608;
inline constexpr std::uint32_t kMarginStockReturn = 4609;
inline constexpr std::uint32_t kMarginCollateralTransfer = 4610;
inline constexpr std::uint32_t kMarginCreditFunds = 4612;
inline constexpr std::uint32_t kMarginHoldings = 4613;
inline constexpr std::uint32_t kMarginTodayOrderQuery = 4614;
inline constexpr std::uint32_t kMarginTodayTradeQuery = 4615;
inline constexpr std::uint32_t kMarginRepayableFunds = 4616;
inline constexpr std::uint32_t kMarginFinancingDebt = 4617;
// Not made by the factory; the margin funds screen still answers it.
inline constexpr std::uint32_t kMarginSharesOwed = 4618;
inline constexpr std::uint32_t kMarginHistoryTrades = 4620;
inline constexpr std::uint32_t kMarginBankToDealer = 4630;
inline constexpr std::uint32_t kMarginDealerToBank = 4631;
inline constexpr std::uint32_t kMarginTransferHistory = 4632;
// A transfer kind only: no page makes the margin bank balance screen.
inline constexpr std::uint32_t kMarginBankBalance = 4633;
inline constexpr std::uint32_t kMarginPassword = 4635;
inline constexpr std::uint32_t kMarginHistoryOrders = 4636;
inline constexpr std::uint32_t kMarginHistoryDeliveries = 4637;
inline constexpr std::uint32_t kMarginFundFlow = 4638;
inline constexpr std::uint32_t kMarginClosedContracts = 4652;
inline constexpr std::uint32_t kMarginAllotments = 4699;

// Pages of the stock order panel that no menu carries: a host that gives
// one makes its orders go as kinds of their own. The first shows the
// available funds in the place of the price; a sell goes as action 350 on
// the second, 351 on the first; the third is a margin order with a price type.
inline constexpr std::uint32_t kOrderFundsPage = 3849;
inline constexpr std::uint32_t kOrderSell350Page = 3848;
inline constexpr std::uint32_t kMarginPriceTypePage = 4629;

// The pages the factory makes, and whether each takes the whole height.
struct TradePage {
    std::uint32_t id;
    bool fullHeight;
};

inline constexpr TradePage kTradePages[] = {
    {kStockBuy, false}, {kStockSell, false}, {kStockWithdraw, false},
    {kStockPassword, false}, {kBankToDealer, false}, {kDealerToBank, false},
    {kTransferHistory, true}, {kBankBalance, false}, {kFundCollect, false},
    {kFundInnerTransfer, false}, {kAllocationQuery, true}, {kFundAccountBankToDealer, false},
    {kFundAccountDealerToBank, false}, {kFundTransferHistory, true}, {kFundAccountBankBalance, false},
    {kMoneyQuery, true}, {kPositionQuery, false}, {kTodayOrderQuery, false},
    {kTodayTradeQuery, false}, {kShareholderQuery, true}, {kHistoryTradeQuery, true},
    {kAllotmentQuery, true}, {kMoneyFlowQuery, true}, {kDeliveryQuery, true},
    {kReserveMessage, false}, {kFundSubscribe, false}, {kFundPurchase, false},
    {kFundRedeem, false}, {kListedFundSubscribe, false}, {kListedFundPurchase, false},
    {kListedFundRedeem, false}, {kFundTodayOrders, false}, {kFundWithdraw, false},
    {kFundHistoryTrades, false}, {kFundShares, false}, {kFundAccounts, false},
    {kFundOpenAccount, false}, {kFundAddAccount, false}, {kFundDividendType, false},
    {kFundHistoryOrders, false}, {kPlanApply, true}, {kPlanQuery, true},
    {kPortfolioApply, true}, {kPortfolioRedeem, true}, {kMarginCollateralBuy, false},
    {kMarginCollateralSell, false}, {kMarginFinancedBuy, false}, {kMarginSellToRepay, false},
    {kMarginBuyToReturn, false}, {kMarginShortSell, false}, {kMarginFundReturn, false},
    {kMarginStockReturn, false}, {kMarginCollateralTransfer, false}, {kMarginWithdraw, false},
    {kMarginCreditFunds, false}, {kMarginHoldings, false}, {kMarginTodayOrderQuery, false},
    {kMarginTodayTradeQuery, false}, {kMarginRepayableFunds, false}, {kMarginFinancingDebt, false},
    {kMarginHistoryTrades, true}, {kMarginBankToDealer, false}, {kMarginDealerToBank, false},
    {kMarginTransferHistory, true}, {kMarginPassword, false}, {kMarginHistoryOrders, true},
    {kMarginHistoryDeliveries, true}, {kMarginFundFlow, false}, {kMarginClosedContracts, false},
    {kMarginAllotments, true},
};

// The screen of the page ids the factory does not know: the portfolio subscription.
inline constexpr std::uint32_t kUnknownPageScreen = kPortfolioApply;

// The trade pages whose pop-overs take the shell's fixed trade size.
inline constexpr std::int32_t kSmallPopoverPages[] = {kFundCollect, kAllocationQuery, kFundTransferHistory};

// A page the factory makes a screen for.
constexpr bool IsTradePage(std::int64_t nPageID) {
    for (const TradePage& page : kTradePages)
        if (page.id == nPageID) return true;
    return false;
}

// The work screen of the page takes the whole height; no mini chart under it.
constexpr bool IsFullHeightPage(std::int64_t nPageID) {
    for (const TradePage& page : kTradePages)
        if (page.id == nPageID) return page.fullHeight;
    for (std::uint32_t id : kQuietMenuPages)
        if (id == nPageID) return true;
    return false;
}

// Tapping the shown page again refreshes it without reloading.
constexpr bool RefreshesQuietly(std::int64_t nPageID) {
    for (std::uint32_t id : kQuietMenuPages)
        if (id == nPageID) return true;
    return false;
}

// The fund pages: their chart shows no Shanghai or Shenzhen security.
inline constexpr PageRange kChartFundPages[] = {{4000, kFundRedeem}, {kFundTodayOrders, kStockPages.last}};
constexpr bool IsFundPage(std::int64_t nPageID) {
    for (const PageRange& range : kChartFundPages)
        if (range.Holds(nPageID)) return true;
    return false;
}

// A bank transfer of this kind goes as action 172.
constexpr bool IsAction172TransferKind(std::int64_t nKind) {
    for (std::uint32_t id : kAction172TransferKinds)
        if (id == nKind) return true;
    return false;
}

// The margin messages of the transfer and query requests: the margin pages
// and the two margin ids outside their range.
inline constexpr std::int32_t kMarginMessageIds[] = {3706, 3707};
constexpr bool IsMarginMessage(std::int64_t nType) {
    if (IsMarginPage(nType)) return true;
    for (std::int32_t id : kMarginMessageIds)
        if (id == nType) return true;
    return false;
}

// The logins and logouts the menus post as they are.
constexpr bool IsLoginCommand(std::int64_t nID) {
    for (int msg : {MSG_TRADE_LOGIN, MSG_TRADE_LOGOUT, MSG_FUTURES_LOGIN, MSG_FUTURES_LOGOUT, MSG_HK_LOGIN,
                    MSG_HK_LOGOUT, MSG_MARGIN_LOGOUT})
        if (msg == nID) return true;
    return false;
}

}  // namespace tradepage
