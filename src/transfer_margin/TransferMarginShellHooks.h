#pragma once
// What the bank transfers give the shell: the two models made at start-up,
// and the receivers of the trade logins' bank hand-over.
void InstallTransferMarginShellHooks();
