#pragma once
// Gives the shell the speed test (first launch and tab page 0x200001) and the
// server settings page (by name, for the service centre).
void InstallSystemLoginShellHooks();
