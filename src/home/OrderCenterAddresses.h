#pragma once
// The ordering centre's page addresses on the firm's ordering base (the
// firm's web site address, a setting, followed by "/do/main/pad"): a path
// per menu id or package type, then the customer's values in the fixed
// order custid, orgid, token, operway, acctype and "callid=ZZ" (a package
// page puts productid first). Every value is percent-encoded; an absent
// one is an empty one.
#include "home/VQPLUserInfo.h"

#include <optional>
#include <string>
#include <string_view>

// The setting ("SystemSetting") with the firm's web site address.
inline constexpr const char* kFirmWebSiteKey = "FirmWebSite";

// The ordering base; empty without the setting.
std::string OrderCenterBaseAddress();
// The page path of a menu id with its fixed query start ("/myproduct?",
// "/otherproduct?class=3&"); none for an id that shows no page.
std::optional<std::string> OrderCenterMenuPath(int nMenuId);
// The ordering page path of a package type "1" to "6"; none for another.
std::optional<std::string> OrderCenterPackagePath(std::string_view pkgType);
// base + path + [productid=..&] + the customer's values.
std::string OrderCenterAddress(const std::string& base, const std::string& path,
                               const std::optional<std::string>& productId, const VQPLUserInfo& info);
// RFC 3986: every byte but the unreserved ones as %XX.
std::string OrderCenterPercentEncode(std::string_view text);
