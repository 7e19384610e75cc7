#pragma once
// What the news subsystem gives the shell: the video page as a tab page, the
// information title list of the quote panels (a page of the page factory), the
// bottom marquee strip of the pages that have one, and
// pausing its film when another tab is selected.
void InstallNewsShellHooks();
