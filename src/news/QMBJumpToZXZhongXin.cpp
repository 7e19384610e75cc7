// The jump from a home-page menu entry into the news-centre tab.
#include "core/QMBCMacFilePath.h"
#include "news/QMBJumpToZXZhongXin.h"

#include "platform/ui/OrvMsgBox.h"
#include "news/QMBJumpToZXMenuSite.h"
#include "news/QMBVQPLZXCenterViewController.h"
#include "shell/QMBUIBaseNavController.h"
#include "shell/QMBUIBaseTabBarViewController.h"
#include "shell/ShellGlobals.h"
#include "shell/VantleAppDelegate.h"

bool QMBJumpToZXZhongXin::getMenuSite(const std::string& firstSite, const std::string& secondSite, std::int32_t) {
    // Asks the rights map alone, without the fixed table, so each jump is refused until rights
    // have arrived.
    if (!IsCanReadZXBySite(secondSite)) {
        OrvMsgBox(kNoRightMessage);
        // A refused jump leaves "0" as its second-level site.
        centerMenuSite.assign(1, '0');
        return false;
    }
    // Stored only after the check; a refusal leaves leftMenuSite at its former value.
    centerMenuSite = secondSite;
    leftMenuSite = firstSite;
    return true;
}

bool QMBJumpToZXZhongXin::getZiXunVC() {
    VantleAppDelegate* app = g_pAppDelegate.get();
    if (!app || !app->rootTabBarController) {
        QMBCMacFilePath::WriteLog(kNoRootTabBarLine);
        return false;
    }
    const auto& tabs = app->rootTabBarController->viewControllers();
    for (std::size_t i = 0; i < tabs.size(); ++i) {
        // Both members are set before the title is compared, so after a failed search they hold
        // the last tab tried. Use them only when the result is true.
        nIndex = static_cast<std::int32_t>(i);
        pNewControl = tabs[i].get();
        if (tabs[i] && tabs[i]->title() == kNewsTabTitle) return true;
    }
    return false;
}

bool QMBJumpToZXZhongXin::jumpToZiXunZhongXin(const std::string& firstSite, const std::string& secondSite,
                                              std::int32_t nOther) {
    if (!getMenuSite(firstSite, secondSite, nOther)) return true;
    if (!getZiXunVC()) {
        QMBCMacFilePath::WriteLog(kNoNewsTabLine);
        return false;
    }
    platform::UIViewController* tab = pNewControl.get();
    // The centre gets its flag and sites before the tab is selected, so they are in place when the
    // change is handled. A tab of another kind is still selected, without the sites.
    if (auto* nav = dynamic_cast<QMBUIBaseNavController*>(tab)) {
        if (auto* centre = dynamic_cast<QMBVQPLZXCenterViewController*>(nav->rootVC())) {
            centre->setShouYeFlag(1);
            centre->getShouYeSelectedSite(leftMenuSite, centerMenuSite, std::string());
        }
    }
    // getZiXunVC returns true only with the delegate and its tab bar controller present, so
    // neither is tested again.
    VantleAppDelegate* app = g_pAppDelegate.get();
    app->rootTabBarController->setSelectedIndex(nIndex);
    app->tabBarControllerDidSelectViewController(app->rootTabBarController.get(), tab);
    return true;
}

bool QMBJumpToZXZhongXin::JumpToZXByMenuSite(const QMBJumpToZXMenuSite* pSite) {
    if (!pSite) return false;
    // The jump's own result is dropped: true here means only that there was a row.
    jumpToZiXunZhongXin(pSite->parentSite, pSite->childSite, -1);
    return true;
}
