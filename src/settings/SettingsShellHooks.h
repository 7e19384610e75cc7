#pragma once
// Makes the display settings page known to the page factory.
void InstallSettingsShellHooks();
