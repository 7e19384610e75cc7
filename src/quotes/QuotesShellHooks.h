#pragma once
// What the quote screens give the shell: the quote list tab pages.
void InstallQuotesShellHooks();
