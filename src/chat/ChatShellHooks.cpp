/*
 * Fills the shell's shared hook table with callbacks that build the chat page and manage the chat
 * globals. Both functions write the same tab page slot and the later call wins, so
 * InstallChatSplitTab has to run second to take effect.
 */
#include "chat/ChatShellHooks.h"

#include "chat/QMBIMLoginAndUserInfoData.h"
#include "chat/QMBIMUserInfo.h"
#include "chat/QMBUIIMSplitterViewController.h"
#include "chat/VQUIIMViewController.h"
#include "shell/PageIds.h"
#include "shell/QMBPageInfoItem.h"
#include "shell/ShellHooks.h"

void InstallChatShellHooks() {
    auto& hooks = GetShellHooks();
    hooks.makeTabPage[pageid::kChat] = [](const QMBPageInfoItem& item) {
        auto page = std::make_shared<VQUIIMViewController>();
        page->setM_nPageType(item.m_nPageID);
        return page;
    };
    hooks.chatTradeLoginOut = [](int nFlag) {
        // The handle is null after a reset, and a trade logout may still arrive then.
        if (g_pIMCommHandle) g_pIMCommHandle->OnTradeLoginOut(nFlag);
    };
    hooks.createChatContactList = [] { g_ayIMGroudData = std::make_unique<QMBIMUserInfoList>(); };
    // Appended, not assigned, so resets registered by others stay; installing twice would add it
    // twice.
    hooks.resetGlobals.push_back([] {
        g_pIMCommHandle.reset();
        g_ayIMGroudData.reset();
    });
}

void InstallChatSplitTab() {
    auto& hooks = GetShellHooks();
    hooks.makeTabPage[pageid::kChat] = [](const QMBPageInfoItem&) {
        return std::make_shared<QMBUIIMSplitterViewController>();
    };
    // Its tab wants the stock trade login, as the chat page's does.
    hooks.pageTypeOfPage = [](const platform::UIViewController* pPage) -> std::optional<std::uint32_t> {
        if (dynamic_cast<const QMBUIIMSplitterViewController*>(pPage)) return pageid::kChat;
        return std::nullopt;
    };
}
