#include "login/LoginShellHooks.h"

#include "login/QMBUIVQPLViewController.h"
#include "login/QMBVQPLManageAccount.h"
#include "login/QMBVQPLLoginViewController.h"
#include "shell/PageIds.h"
#include "shell/ShellHooks.h"

void InstallLoginShellHooks() {
    auto& hooks = GetShellHooks();
    hooks.makeLaunchViewController = [](VantleAppDelegate* pDelegate) {
        return std::make_shared<QMBUIVQPLViewController>(pDelegate);
    };
    hooks.makePage[pagename::kTradeLogin] = [] { return std::make_shared<QMBVQPLLoginViewController>(); };
}

void InstallLoginResets() {
    GetShellHooks().resetGlobals.push_back(ResetLoginLists);
}
