#pragma once
// What the home pages give the shell: the home and web home tab pages,
// telling the home page apart for the login gating, and the release of the
// home menu table; and to the information rights map, its fallback table.
void InstallHomeShellHooks();
