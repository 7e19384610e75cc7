/*
 * Registers the login screens, the account-kind names and the login reset in the shell's shared
 * hooks, which hold them as callbacks to be run later. Installing a screen or the name lookup
 * again replaces the earlier entry, whereas the reset is appended to a list.
 */
#include "login/LoginShellHooks.h"

#include "login/QMBUIVQPLViewController.h"
#include "comm/TradeRequestRecords.h"
#include "login/QMBVQPLManageAccount.h"
#include "login/QMBVQPLLoginViewController.h"
#include "shell/PageIds.h"
#include "shell/ShellHooks.h"

#include <optional>
#include <string>
#include <string_view>

void InstallLoginShellHooks() {
    auto& hooks = GetShellHooks();
    hooks.makeLaunchViewController = [](VantleAppDelegate* pDelegate) {
        return std::make_shared<QMBUIVQPLViewController>(pDelegate);
    };
    hooks.makePage[pagename::kTradeLogin] = [] { return std::make_shared<QMBVQPLLoginViewController>(); };
}

void InstallLoginAccountKinds() {
    GetShellHooks().accountKindName = [](std::string_view code) -> std::optional<std::string> {
        // The table is read at every call, so kinds loaded after installation are found too. An
        // empty code matches nothing, and a matching row with a blank name is passed over.
        for (const AccountTypeRow& kind : g_AccountTypeArray) {
            const std::string_view name = RecordFieldText(kind.m_name);
            if (!code.empty() && RecordFieldText(kind.m_code) == code && !name.empty()) return std::string(name);
        }
        return std::nullopt;
    };
}

void InstallLoginResets() {
    GetShellHooks().resetGlobals.push_back(ResetLoginLists);
}
