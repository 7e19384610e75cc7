#pragma once
// What the bank transfers give the shell: the two models made at start-up,
// the receivers of the trade logins' bank hand-over, and the workspace's
// screens of the bank transfers and of the transfers between fund accounts.
void InstallTransferShellHooks();
