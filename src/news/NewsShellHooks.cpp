/*
 * Connects the news pages and views to the shell by filling its hook table. Most hooks are lambdas
 * that build their object only when the shell calls them, so installing creates none of those
 * views. The makers are assigned and replace an earlier entry, while the reset functions are
 * appended; a second call would therefore register the resets twice.
 */
#include "news/NewsShellHooks.h"

#include "core/QMBStringFunctions.h"
#include "news/QMBUIScrollerNews.h"
#include "news/QMBUIStockInfoView.h"
#include "news/QMBJumpToZXZhongXin.h"
#include "news/QMBUIInformationViewController.h"
#include "news/QMBStockEvaluationViewController.h"
#include "news/QMBUITempInformationViewController.h"
#include "news/QMBUIWebInfoView.h"
#include "news/QMBVQPLSPViewController.h"
#include "news/QMBVQPLZXCenterViewController.h"
#include "shell/PageIds.h"
#include "shell/QMBPageInfoItem.h"
#include "shell/ShellGlobals.h"
#include "shell/ShellHooks.h"

void InstallNewsShellHooks() {
    auto& hooks = GetShellHooks();
    hooks.resetGlobals.push_back(ResetZXMapGlobals);
    InstallStockEvaluationPage();
    hooks.makeTabPage[pageid::kVideo] = [](const QMBPageInfoItem&) { return std::make_shared<QMBVQPLSPViewController>(); };
    // The tab profile's reserve text "1" asks for the edition's news centre.
    hooks.makeTabPage[pageid::kNews] = [](const QMBPageInfoItem& item) -> ShellPage {
        // Any other reserve text, including an empty one, gives the general information page. The
        // two branches return different pointer types, which is why the lambda names its return
        // type.
        if (QMBBufferText(item.m_pRev1) != "1") return std::make_shared<QMBUITempInformationViewController>();
        auto page = std::make_shared<QMBVQPLZXCenterViewController>();
        page->setAppDelegate(g_pAppDelegate.get());
        return page;
    };
    hooks.makeScrollerNews = [](CGRect rect) -> std::shared_ptr<platform::UIView> {
        return platform::New<QMBUIScrollerNews>(rect);
    };
    hooks.resetGlobals.push_back(QMBUIScrollerNews::ResetShared);
    InstallInformationListPage();
    hooks.makeWebInfoList = [](CGRect frame) -> std::shared_ptr<platform::UIView> {
        return platform::New<QMBUIWebInfoView>(frame);
    };
    hooks.makeStockInfoList = [](CGRect frame) -> std::shared_ptr<platform::UIView> {
        return platform::New<QMBUIStockInfoView>(frame);
    };
    hooks.pauseVideoPage = [](platform::UIViewController* pPage) {
        // False means the page is not the video page; true is returned even when it has no right
        // view to pause.
        auto* video = dynamic_cast<QMBVQPLSPViewController*>(pPage);
        if (!video) return false;
        if (video->rightView()) video->rightView()->moviePause();
        return true;
    };
}
