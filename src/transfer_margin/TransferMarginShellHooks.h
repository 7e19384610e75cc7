#pragma once
// What the bank transfers give the shell: the two models made at start-up,
// the receivers of the trade logins' bank hand-over, and the transfer
// screens of the trading workspace.
void InstallTransferMarginShellHooks();
