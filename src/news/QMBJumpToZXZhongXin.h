#pragma once
// The information rights map and the jump into the news-centre tab.
//
// The rights map g_dicZXMap (site → QMBInfoPrivilegeData) is the image of the
// last non-empty rights text of a customer-information reply (Action 25000):
// records split by "/", fields by "&" (site, name, rights id, level),
// records of fewer than four fields skipped, nothing trimmed; a later record
// of the same site replaces an earlier one. An empty text leaves the map as
// it was. Before the first rights text there is no map and every question
// answers no. The class operations (the infomap category) answer the
// questions of the information screens; the fallback to the home page's
// fixed menu table goes through the rebuild the home page installs.
//
// A jump object is made for one jump: it checks the right to read the
// second-level site (refusing with an alert), finds the tab titled
// "资讯中心", leaves the news centre there in its opened-from-the-home-page
// state with the two sites, and selects that tab through the shell's
// tab-change handling.
#include "platform/ui/Weak.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {
class UIViewController;
}
class QMBFixedZXMap;
class QMBInfoPrivilegeData;
class QMBJumpToZXMenuSite;

using QMBZXMap = std::map<std::string, std::shared_ptr<QMBInfoPrivilegeData>>;

// The rights map; none before the first non-empty rights text.
extern std::unique_ptr<QMBZXMap> g_dicZXMap;
// Releases the rights map (the global tear-down).
void ResetZXMapGlobals();

class QMBJumpToZXZhongXin {
public:
    static constexpr const char* kNewsTabTitle = "资讯中心";
    static constexpr const char* kNoRightMessage = "你的用户权限不能浏览此栏目,不能跳转!";
    static constexpr const char* kNoRootTabBarLine = "rootTabBarController为空,不能获取vc";
    static constexpr const char* kNoNewsTabLine = "获取资讯中心句柄失败!";

    // ---- rights map (class operations) ----
    // Rebuilds the map from the rights text; false, the map untouched, for
    // an empty text. True when the map then holds a record.
    static bool ResetZXMap(std::string_view text);
    // The map holds a valid record for the site (false without a map, for
    // an empty map or site). No fallback to the fixed table.
    static bool IsCanReadZXBySite(const std::string& site);
    // A valid record's rights id, read as an integer, equals the id (false
    // for 0 and below).
    static bool IsCanReadZXByID(std::int32_t nID);
    // The map's record for the site; else a record made from the first
    // fixed-table row with that child site (the row's title as name, empty
    // level, so never valid); none for an empty site or when neither has one.
    static std::shared_ptr<QMBInfoPrivilegeData> GetPrivilegeBySite(const std::string& site);
    // The parent site of the first fixed-table row with that child site.
    static std::optional<std::string> GetFatherPrivilegeDataByChildSite(const std::string& site);
    // The direct children of the site in the map (keys one character longer
    // that begin with it), as sites or as names; none without a map, for an
    // empty map or site.
    static std::optional<std::vector<std::string>> GetZXSubSiteArrayBySite(const std::string& site);
    static std::optional<std::vector<std::string>> GetZXSubArrayBySite(const std::string& site);

    // How the fallback gets the fixed menu table: rebuilt, then handed over
    // (the home page installs it; none: no fallback).
    using FixedZXMapRebuild = std::function<const QMBFixedZXMap*()>;
    static void SetFixedZXMapRebuild(FixedZXMapRebuild rebuild);

    // ---- the jump ----
    // Refuses a second-level site the rights do not allow: the alert
    // kNoRightMessage, centerMenuSite "0", false. Otherwise keeps both sites.
    bool getMenuSite(const std::string& firstSite, const std::string& secondSite, std::int32_t nOther);
    // Finds the tab titled kNewsTabTitle on the root tab bar (nIndex,
    // pNewControl); false without one, with a debug-log line when there is no
    // root tab bar.
    bool getZiXunVC();
    // The whole jump; true also when the rights refused it (the alert said
    // so), false when no news tab was found.
    bool jumpToZiXunZhongXin(const std::string& firstSite, const std::string& secondSite, std::int32_t nOther);
    // The jump to the row's parent and child site; false for no row.
    bool JumpToZXByMenuSite(const QMBJumpToZXMenuSite* pSite);

    std::string leftMenuSite;
    std::string centerMenuSite;
    std::string center2MenuSite;
    platform::Weak<platform::UIViewController> pNewControl;
    std::int32_t nIndex = 0;
};
