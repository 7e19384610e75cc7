/*
 * Registers factories for the login pages in the shell's hook table. Each factory captures nothing
 * and makes a new page on every call, so two openings never share one page object. The shell can
 * reach these pages through the hooks only after this function has run.
 */
#include "login/SystemLoginShellHooks.h"

#include "login/QMBServerSettingViewController.h"
#include "login/QMBSystermLoginViewControl.h"
#include "login/QMBTradeRegistViewControl.h"
#include "login/VQUISpeedTestViewController.h"
#include "shell/PageIds.h"
#include "shell/QMBPageInfoItem.h"
#include "shell/ShellHooks.h"

void InstallSystemLoginShellHooks() {
    auto& hooks = GetShellHooks();
    hooks.makeFirstSpeedTestViewController = [] {
        auto page = std::make_shared<VQUISpeedTestViewController>();
        // Only this hook sets the flag; the tab page below is made without it.
        page->setFirstLaunch(true);
        return ShellPage(page);
    };
    hooks.makeTabPage[pageid::kSpeedTest] = [](const QMBPageInfoItem&) {
        return ShellPage(std::make_shared<VQUISpeedTestViewController>());
    };
    hooks.makePage[pagename::kSystermLogin] = [] {
        return ShellPage(std::make_shared<QMBSystermLoginViewControl>());
    };
    for (const char* name : {pagename::kTradeRegist, pagename::kTradeRegistHandle})
        hooks.makePage[name] = [] { return ShellPage(std::make_shared<QMBTradeRegistViewControl>()); };
    hooks.makePage[pagename::kServerSetting] = [] {
        return ShellPage(std::make_shared<QMBServerSettingViewController>());
    };
}
