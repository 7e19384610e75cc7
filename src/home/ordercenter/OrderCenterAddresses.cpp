/*
 * Turns a menu id or a package type into a page path by table lookup, then joins a path and the
 * customer's values into a full address. Both lookups answer nullopt for a key outside their
 * table, so a caller has to test the result before passing the path on. Each path already ends in
 * "?" or "&", which lets the first query pair follow it directly; a new row must keep that ending.
 * Nothing here holds state between calls.
 */
#include "home/ordercenter/OrderCenterAddresses.h"

#include "core/FirmSites.h"

#include <vector>

namespace {

// Every page lies under "/do/main/pad".
struct MenuPathRow {
    int id;
    const char* path;
};

constexpr MenuPathRow kMenuPaths[] = {
    {0x200, "/do/main/pad/tingyingproductpkg?"}, {0x301, "/do/main/pad/tinggeproductpkg?"},
    {0x302, "/do/main/pad/tingluoproductpkg?"},  {0x303, "/do/main/pad/tingmengproductpkg?"},
    {0x304, "/do/main/pad/tingceproductpkg?"},   {0x305, "/do/main/pad/vqclubproductpkg?"},
    {0x400, "/do/main/pad/composeproductpkg?"},  {0x501, "/do/main/pad/otherproduct?class=1&"},
    {0x502, "/do/main/pad/otherproduct?class=2&"}, {0x503, "/do/main/pad/otherproduct?class=3&"},
    {0x504, "/do/main/pad/otherproduct?class=4&"}, {0x505, "/do/main/pad/otherproduct?class=5&"},
    {0x506, "/do/main/pad/otherproduct?class=6&"}, {0x600, "/do/main/pad/myproduct?"},
    {0x700, "/do/main/pad/mypreproduct?"},
};

// Package types "1" to "6".
constexpr const char* kPackagePaths[] = {
    "/do/main/pad/tinggeproductpkg?", "/do/main/pad/tingluoproductpkg?", "/do/main/pad/tingmengproductpkg?",
    "/do/main/pad/tingceproductpkg?", "/do/main/pad/vqclubproductpkg?",  "/do/main/pad/composeproductpkg?",
};

}  // namespace

std::optional<std::string> OrderCenterMenuPath(int nMenuId) {
    for (const MenuPathRow& row : kMenuPaths)
        if (row.id == nMenuId) return std::string(row.path);
    return std::nullopt;
}

std::optional<std::string> OrderCenterPackagePath(std::string_view pkgType) {
    if (pkgType.size() != 1 || pkgType[0] < '1' || pkgType[0] > '6') return std::nullopt;
    // The order of kPackagePaths is the mapping, and the check above keeps the index within 0 to
    // 5. Type "3" gives '3' - '1' = 2, the tingmeng page.
    return std::string(kPackagePaths[pkgType[0] - '1']);
}

std::string OrderCenterAddress(const FirmSites& sites, const std::string& path,
                               const std::optional<std::string>& productId, const VQPLUserInfo& info) {
    std::vector<FirmQueryValue> values;
    // An absent product id adds no pair at all, unlike the customer's fields below, which still go
    // out with an empty value.
    if (productId) values.push_back({"productid", *productId, false});
    values.push_back({"custid", info.strCustId.value_or(""), false});
    values.push_back({"orgid", info.strOrgId.value_or(""), false});
    values.push_back({"token", info.strToken.value_or(""), true});
    values.push_back({"operway", info.strOperway.value_or(""), false});
    values.push_back({"acctype", info.strAcctype.value_or(""), false});
    values.push_back({"callid", "ZZ", false});
    return FirmAddress::Build(sites, FirmSite::Web, path, values);
}
