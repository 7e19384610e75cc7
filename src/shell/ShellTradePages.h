#pragma once
// The trading pages the shell itself opens or sizes: the stock page's order,
// cancel, password and transfer screens, the margin range and the service
// centre's password change; and the ranges of the trade page ids with the
// trade login each needs. The trade layer names the others beside them
// (trade/TradePages.h).
#include "core/QMBServerListDeal.h"

#include <cstddef>
#include <cstdint>

namespace tradepage {

inline constexpr std::uint32_t kStockWithdraw = 3805;
inline constexpr std::uint32_t kStockPassword = 3807;
inline constexpr std::uint32_t kBankToDealer = 3808;
inline constexpr std::uint32_t kDealerToBank = 3809;
inline constexpr std::uint32_t kBankBalance = 3811;
inline constexpr std::uint32_t kMarginCollateralBuy = 4602;
inline constexpr std::uint32_t kMarginCollateralSell = 4603;
inline constexpr std::uint32_t kMarginWithdraw = 4611;
// The communication password change: the service centre opens it, no menu.
inline constexpr std::uint32_t kCommPassword = 3446;

// Page ids from first to last, both included.
struct PageRange {
    std::int64_t first;
    std::int64_t last;
    constexpr bool Holds(std::int64_t nPageID) const { return nPageID >= first && nPageID <= last; }
};

// The ranges of the trade pages, by the login they belong to; the stock
// login has two.
inline constexpr PageRange kStockPages{3801, 4199};
inline constexpr PageRange kMoreStockPages{4301, 4349};
inline constexpr PageRange kFuturesPages{4201, 4299};
inline constexpr PageRange kHKPages{4451, 4599};
inline constexpr PageRange kMarginPages{4601, 4699};

// The margin pages: the range of the margin menu.
constexpr bool IsMarginPage(std::int64_t nPageID) { return kMarginPages.Holds(nPageID); }

// A range and the trade login (JY_LOGIN_…) its pages need.
struct PageLogin {
    PageRange pages;
    std::int32_t login;
};

// What a screen's trade-login gate asks for, by the screen's page type:
// every range.
inline constexpr PageLogin kScreenGateLogins[] = {
    {kStockPages, JY_LOGIN_STOCK}, {kMoreStockPages, JY_LOGIN_STOCK}, {kFuturesPages, JY_LOGIN_FUTURES},
    {kHKPages, JY_LOGIN_HK},       {kMarginPages, JY_LOGIN_MARGIN},
};

// What a tap on the trading menu needs before the workspace opens the page:
// the stock, futures and margin menus only; other ids open without a login.
inline constexpr PageLogin kMenuTapLogins[] = {
    {kStockPages, JY_LOGIN_STOCK}, {kFuturesPages, JY_LOGIN_FUTURES}, {kMarginPages, JY_LOGIN_MARGIN}};

template <std::size_t N>
constexpr std::int32_t LoginInTable(const PageLogin (&table)[N], std::int64_t nPageID) {
    for (const PageLogin& row : table)
        if (row.pages.Holds(nPageID)) return row.login;
    return 0;
}

// The login the trade-login gate of a screen of this page type asks for; 0:
// the gate refuses without a word.
constexpr std::int32_t ScreenGateLogin(std::int64_t nPageType) { return LoginInTable(kScreenGateLogins, nPageType); }

// The login a menu tap on this id needs first; 0 for none.
constexpr std::int32_t MenuTapLogin(std::int64_t nMenuID) { return LoginInTable(kMenuTapLogins, nMenuID); }

}  // namespace tradepage
