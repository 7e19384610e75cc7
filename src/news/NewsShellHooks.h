#pragma once
// What the news subsystem gives the shell: the video page as a tab page, the
// bottom marquee strip of the pages that have one, the intraday list of the
// single-stock page, and pausing its film when another tab is selected.
void InstallNewsShellHooks();
