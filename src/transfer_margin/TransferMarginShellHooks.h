#pragma once
// What the bank transfers give the shell: the two models made at start-up.
void InstallTransferMarginShellHooks();
