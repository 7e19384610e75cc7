#pragma once
// What the fund trading screens give the shell: their pages in the trading
// workspace's page factory.
void InstallFundsShellHooks();
