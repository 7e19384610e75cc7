#pragma once
// What the portfolio pages add to the shell: the reset of the one-key
// views' process-wide lists, and two developer start options, since no page
// of the shell opens these pages: "--portfolio" makes the 资讯中心 tab the
// portfolio quote page, "--onekey-base" a page holding the one-key base view.
void InstallPortfolioShellHooks();
void InstallPortfolioTab();
void InstallOneKeyBaseTab();
