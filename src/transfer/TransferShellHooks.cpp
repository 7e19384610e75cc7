/*
 * Registers the transfer screens at once and leaves the rest to callbacks: one creates the stock
 * and margin models, one frees them on a reset, and two pass the trade logins' bank data on to
 * QMBCardBankTransform.
 */
#include "transfer/TransferShellHooks.h"

#include "shell/ShellHooks.h"
#include "shell/TradeLoginHooks.h"
#include "transfer/QMBCardBankTransform.h"
#include "transfer/QMBUIFundTransform.h"
#include "transfer/QMBUIStockBankCardTrans.h"

#include <memory>

void InstallTransferShellHooks() {
    RegisterFundTransformScreens();
    RegisterBankCardTransScreens();
    auto& hooks = GetShellHooks();
    hooks.createBankTransferModels = [] {
        g_pBDTranseInfo = std::make_unique<QMBCardBankTransform>();
        g_pRZRQBDTranseInfo = std::make_unique<QMBCardBankTransform>();
    };
    // The trade logins hand their replies to the model of their kind.
    TradeLoginHooks& login = GetTradeLoginHooks();
    login.SaveBankToDealerInfo = [](const QMBBankHandOver& dict) { QMBCardBankTransform::SaveBankToDealerInfo(&dict); };
    login.SaveMoreBankToDealerInfo = [](const QMBBankHandOver& dict) {
        QMBCardBankTransform::SaveMoreBankToDealerInfo(&dict);
    };
    // Appended rather than assigned, so resets that other modules have pushed stay in the list.
    hooks.resetGlobals.push_back([] {
        g_pBDTranseInfo.reset();
        g_pRZRQBDTranseInfo.reset();
    });
}
