#pragma once
// What the chat gives the shell: its tab page and the contact list made at
// start-up.
void InstallChatShellHooks();
