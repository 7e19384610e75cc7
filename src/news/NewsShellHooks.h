#pragma once
// What the news subsystem gives the shell: the video page as a tab page, the
// information title list of the quote panels (a page of the page factory), the
// stock evaluation page, the bottom marquee strip of the pages that have one,
// the intraday list and the web lists of the single-stock page, and pausing its film when another tab is selected.
void InstallNewsShellHooks();
