/*
 * Fills the shell's and the login's hook tables with functions of the home pages, so those callers
 * reach the pages without naming their classes. Nothing is shown or created here; pages and
 * dialogs are made when a hook is called.
 */
#include "home/HomeShellHooks.h"

#include "home/QMBHomepageInfoContentDialog.h"
#include "home/QMBUIHomePageViewController.h"
#include "home/VQWebHomeViewController.h"
#include "news/QMBJumpToZXZhongXin.h"
#include "shell/PageIds.h"
#include "shell/QMBHomePageView.h"
#include "shell/QMBPageInfoItem.h"
#include "shell/ShellHooks.h"
#include "shell/TradeLoginHooks.h"

void InstallHomeShellHooks() {
    auto& hooks = GetShellHooks();
    // This hook is appended to a list, so a second installation would add it twice, while the
    // assigned hooks are merely replaced.
    hooks.resetGlobals.push_back(ResetHomePageGlobals);
    GetTradeLoginHooks().parseLoginData = QMBHomePageView::parseLoginData;
    // The rights map falls back on the home menu table, rebuilt each time.
    QMBJumpToZXZhongXin::SetFixedZXMapRebuild([] {
        // The rebuild must come before the pointer is read, so that the caller gets the table as
        // it stands afterwards.
        QMBUIHomePageViewController::ResetFixedZXMap();
        return static_cast<const QMBFixedZXMap*>(g_dicFixedZXMap.get());
    });
    hooks.makeTabPage[pageid::kHome] = [](const QMBPageInfoItem&) { return std::make_shared<QMBUIHomePageViewController>(); };
    for (std::uint32_t id : {pageid::kWebHome, pageid::kWebHomeEx}) {
        hooks.makeTabPage[id] = [](const QMBPageInfoItem& item) {
            auto page = std::make_shared<VQWebHomeViewController>();
            // One class serves both web home ids; the page type tells the instances apart.
            page->setM_nPageType(item.m_nPageID);
            return page;
        };
    }
    hooks.showInfoContentDialog = [](const std::string& articleID, const std::string& title) {
        auto dialog = platform::New<QMBHomepageInfoContentDialog>();
        QMBCHqDataBuffer id;
        id.CopyStr(articleID.c_str());
        dialog->SetMenuID(id, title);
        // The dialog keeps itself while it shows.
        dialog->show();
    };
    hooks.isHomePage = [](const platform::UIViewController* pPage) {
        // A null page or one of an unrelated class gives false; a derived class would count as the
        // home page.
        return dynamic_cast<const QMBUIHomePageViewController*>(pPage) != nullptr;
    };
}
