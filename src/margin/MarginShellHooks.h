#pragma once
// What margin trading gives the shell: the workspace's screens of the margin
// queries, orders, repayments, collateral transfer and password change.
void InstallMarginShellHooks();
