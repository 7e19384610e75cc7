#pragma once
// What the trading core gives the shell: its tab pages and the page
// factory of its trade screens.
void InstallTradeShellHooks();
