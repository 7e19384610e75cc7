#pragma once
// What the home pages give the shell: the home and web home tab pages,
// telling the home page apart for the login gating, the release of the home
// menu table and the information dialog of an article; and to the
// information rights map, its fallback table.
void InstallHomeShellHooks();
