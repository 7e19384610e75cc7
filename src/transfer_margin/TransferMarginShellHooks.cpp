/*
 * Gives the shell one callback that creates both bank-transfer models and another, added to
 * resetGlobals, that frees them; installing creates neither model.
 */
#include "transfer_margin/TransferMarginShellHooks.h"

#include "shell/ShellHooks.h"
#include "transfer_margin/QMBCardBankTransform.h"

void InstallTransferMarginShellHooks() {
    auto& hooks = GetShellHooks();
    hooks.createBankTransferModels = [] {
        g_pBDTranseInfo = std::make_unique<QMBCardBankTransform>();
        g_pRZRQBDTranseInfo = std::make_unique<QMBCardBankTransform>();
    };
    hooks.resetGlobals.push_back([] {
        g_pBDTranseInfo.reset();
        g_pRZRQBDTranseInfo.reset();
    });
}
