#pragma once
// The ordering centre's page addresses on the firm's web site (FirmSites):
// "/do/main/pad", a path per menu id or package type, then the customer's
// values in the fixed order custid, orgid, token, operway, acctype and
// "callid=ZZ" (a package page puts productid first). The shared builder
// percent-encodes every value; an absent one is an empty one.
#include "home/ordercenter/VQPLUserInfo.h"

#include <optional>
#include <string>
#include <string_view>

struct FirmSites;

// The page path of a menu id with its fixed query start
// ("/do/main/pad/myproduct?", "/do/main/pad/otherproduct?class=3&"); none
// for an id that shows no page.
std::optional<std::string> OrderCenterMenuPath(int nMenuId);
// The ordering page path of a package type "1" to "6"; none for another.
std::optional<std::string> OrderCenterPackagePath(std::string_view pkgType);
// The address of the path on the firm's web site with [productid and] the
// customer's values; "" without the site.
std::string OrderCenterAddress(const FirmSites& sites, const std::string& path,
                               const std::optional<std::string>& productId, const VQPLUserInfo& info);
