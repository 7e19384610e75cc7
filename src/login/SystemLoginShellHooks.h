#pragma once
// Gives the shell the speed test (first launch and tab page 0x200001), the
// system login and phone registration pages and the server settings page.
void InstallSystemLoginShellHooks();
