#pragma once
// Gives the shell the speed test (first launch and tab page 0x200001), the
// system login and phone registration pages the dispatcher opens by name, and
// the server settings page (by name, for the service centre).
void InstallSystemLoginShellHooks();
