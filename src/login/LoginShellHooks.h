#pragma once
// What the login subsystem gives the shell: the launch login screen and the
// trade login dialog.
void InstallLoginShellHooks();
// Gives the shell's reset of the global objects the login subsystem's own
// (the branch and account-kind lists). Apart from the screens, so that a
// program or test that installs the screens again does not add it twice.
void InstallLoginResets();
// Gives the shell the names of the account kinds of the login's table.
void InstallLoginAccountKinds();
