#pragma once
// What the portfolio pages add to the shell: the reset of the one-key
// views' process-wide lists, and two developer start options, since no page
// of the shell opens these pages: "--portfolio" makes the 资讯中心 tab the
// portfolio quote page, "--onekey-base" a page holding the one-key base view.
void InstallPortfolioShellHooks();
void InstallPortfolioTab();
void InstallOneKeyBaseTab();

#include <cstdint>
#include <memory>

class QMBUIBaseIPadViewController;
// The page id of the one-key trade page, in the stock-trading range, which
// the trade-login gate of its views wants.
inline constexpr std::int32_t kOneKeyTradePageId = 4150;
// "--onekey" makes the 资讯中心 tab the one-key trade page: the one-key buy,
// sell and portfolio information views.
void InstallOneKeyTradeTab();
std::shared_ptr<QMBUIBaseIPadViewController> MakeOneKeyTradePage();
