#include "settings/SettingsShellHooks.h"

#include "settings/QMBSystermSettingViewController.h"
#include "settings/QMBUIServiceCenterViewController.h"
#include "settings/QMBUITestMobileStockCommViewController.h"
#include "shell/ShellHooks.h"

void InstallSettingsShellHooks() {
    GetShellHooks().makePage["QMBSystermSettingViewController"] = [] {
        return std::make_shared<QMBSystermSettingViewController>();
    };
    GetShellHooks().makeTabPage[0x4000] = [](const QMBPageInfoItem&) {
        return std::make_shared<QMBUIServiceCenterViewController>();
    };
    GetShellHooks().makePage["QMBUITestMobileStockCommViewController"] = [] {
        return std::make_shared<QMBUITestMobileStockCommViewController>();
    };
    GetShellHooks().makeTabPage[QMBUITestMobileStockCommViewController::kPageId] = [](const QMBPageInfoItem&) {
        return std::make_shared<QMBUITestMobileStockCommViewController>();
    };
}
