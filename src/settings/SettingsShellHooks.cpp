/*
 * Registers makers for the settings pages in the shared shell hooks; each call of a maker gives a
 * new page. It has to run before a page is asked for.
 */
#include "settings/SettingsShellHooks.h"

#include "settings/QMBSystermSettingViewController.h"
#include "settings/QMBUIServiceCenterViewController.h"
#include "settings/QMBUITestMobileStockCommViewController.h"
#include "shell/PageIds.h"
#include "shell/ShellHooks.h"

void InstallSettingsShellHooks() {
    GetShellHooks().makePage[pagename::kSystermSetting] = [] {
        return std::make_shared<QMBSystermSettingViewController>();
    };
    GetShellHooks().makeTabPage[pageid::kServiceCentre] = [](const QMBPageInfoItem&) {
        return std::make_shared<QMBUIServiceCenterViewController>();
    };
    // The test page is registered twice: by name for embedding in the service centre, and by id
    // below as a tab page.
    GetShellHooks().makePage[pagename::kCommTest] = [] {
        return std::make_shared<QMBUITestMobileStockCommViewController>();
    };
    GetShellHooks().makeTabPage[pageid::kCommTest] = [](const QMBPageInfoItem&) {
        return std::make_shared<QMBUITestMobileStockCommViewController>();
    };
}
