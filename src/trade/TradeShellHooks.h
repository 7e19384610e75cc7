#pragma once
// What the trading core gives the shell: its tab pages.
void InstallTradeShellHooks();
