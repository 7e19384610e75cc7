#pragma once
// What the home pages give the shell: the home and web home tab pages, and
// telling the home page apart for the login gating.
void InstallHomeShellHooks();
