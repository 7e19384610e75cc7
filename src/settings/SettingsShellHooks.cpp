#include "settings/SettingsShellHooks.h"

#include "settings/QMBSystermSettingViewController.h"
#include "shell/ShellHooks.h"

void InstallSettingsShellHooks() {
    GetShellHooks().makePage["QMBSystermSettingViewController"] = [] {
        return std::make_shared<QMBSystermSettingViewController>();
    };
}
