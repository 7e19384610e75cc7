#pragma once
// What the news subsystem gives the shell: the video page as a tab page, and
// pausing its film when another tab is selected.
void InstallNewsShellHooks();
