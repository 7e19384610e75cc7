#pragma once
// What the chat gives the shell: its tab page and the contact list made at
// start-up.
void InstallChatShellHooks();
// A start option: the chat tab shows the split page (the contact list and
// talk controllers), which no page of the shell makes.
void InstallChatSplitTab();
