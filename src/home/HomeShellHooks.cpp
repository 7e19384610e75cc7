#include "home/HomeShellHooks.h"

#include "home/QMBUIHomePageViewController.h"
#include "home/VQWebHomeViewController.h"
#include "shell/PageIds.h"
#include "shell/QMBPageInfoItem.h"
#include "shell/ShellHooks.h"

void InstallHomeShellHooks() {
    auto& hooks = GetShellHooks();
    hooks.makeTabPage[pageid::kHome] = [](const QMBPageInfoItem&) { return std::make_shared<QMBUIHomePageViewController>(); };
    for (std::uint32_t id : {pageid::kWebHome, pageid::kWebHomeEx}) {
        hooks.makeTabPage[id] = [](const QMBPageInfoItem& item) {
            auto page = std::make_shared<VQWebHomeViewController>();
            page->setM_nPageType(item.m_nPageID);
            return page;
        };
    }
    hooks.isHomePage = [](const platform::UIViewController* pPage) {
        return dynamic_cast<const QMBUIHomePageViewController*>(pPage) != nullptr;
    };
}
