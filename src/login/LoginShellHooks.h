#pragma once
// What the login subsystem gives the shell: the launch login screen and the
// trade login dialog, and its screens of the trading workspace.
void InstallLoginShellHooks();
