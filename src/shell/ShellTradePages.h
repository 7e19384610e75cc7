#pragma once
// The trading pages the shell itself opens or sizes: the stock page's order,
// cancel, password and transfer screens, and the margin range. The trade
// layer names the others beside them (trade/TradePages.h).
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

// The margin pages: the range of the margin menu.
constexpr bool IsMarginPage(std::int64_t nPageID) { return nPageID >= 4601 && nPageID <= 4699; }

}  // namespace tradepage
