/*
 * Builds the addresses of the order center's pages from a configured site, a page path and the
 * user's values. A caller takes the base address, picks a path by menu id or package type, and
 * joins them with the query. Unknown ids and types give no path, and a missing site gives an empty
 * base, so both need checking before the join. Each path ends in "?" or "&", which lets the query
 * pairs be appended directly.
 */
#include "home/OrderCenterAddresses.h"

#include "core/QMBCSystermConfig.h"

namespace {

constexpr const char* kSettingsSectionName = "SystemSetting";
constexpr const char* kOrderingPath = "/do/main/pad";

struct MenuPathRow {
    int id;
    const char* path;
};

constexpr MenuPathRow kMenuPaths[] = {
    {0x200, "/tingyingproductpkg?"}, {0x301, "/tinggeproductpkg?"}, {0x302, "/tingluoproductpkg?"},
    {0x303, "/tingmengproductpkg?"}, {0x304, "/tingceproductpkg?"},  {0x305, "/vqclubproductpkg?"},
    {0x400, "/composeproductpkg?"},  {0x600, "/myproduct?"},         {0x700, "/mypreproduct?"},
};

// Ordered by package type: type '1' is the first entry and '6' the last, so reordering changes
// which page a type opens.
constexpr const char* kPackagePaths[] = {
    "/tinggeproductpkg?", "/tingluoproductpkg?", "/tingmengproductpkg?",
    "/tingceproductpkg?", "/vqclubproductpkg?",  "/composeproductpkg?",
};

// An absent value still sends its key, as in "orgid=&". The trailing "&" makes way for the next
// pair.
void appendValue(std::string& out, const char* key, const std::optional<std::string>& value) {
    out += key;
    out += '=';
    out += OrderCenterPercentEncode(value.value_or(std::string()));
    out += '&';
}

}  // namespace

std::string OrderCenterBaseAddress() {
    if (!g_pSystermConfig) return {};
    const QMBCHqDataBuffer value = g_pSystermConfig->GetSysCFGInfo(kSettingsSectionName, kFirmWebSiteKey, "");
    if (!value.IsValid() || value.IsEmpty()) return {};
    // Trailing slashes are removed because the ordering path brings its own: "host//" becomes
    // "host/do/main/pad".
    std::string site(value.data());
    while (!site.empty() && site.back() == '/') site.pop_back();
    return site + kOrderingPath;
}

std::optional<std::string> OrderCenterMenuPath(int nMenuId) {
    for (const MenuPathRow& row : kMenuPaths)
        if (row.id == nMenuId) return std::string(row.path);
    // The low byte is the class number: 0x503 gives "/otherproduct?class=3&".
    if (nMenuId >= 0x501 && nMenuId <= 0x506) return "/otherproduct?class=" + std::to_string(nMenuId & 0xFF) + "&";
    return std::nullopt;
}

std::optional<std::string> OrderCenterPackagePath(std::string_view pkgType) {
    // Exactly one character from '1' to '6' passes, which keeps the index below within 0 to 5: "3"
    // gives index 2.
    if (pkgType.size() != 1 || pkgType[0] < '1' || pkgType[0] > '6') return std::nullopt;
    return std::string(kPackagePaths[pkgType[0] - '1']);
}

std::string OrderCenterAddress(const std::string& base, const std::string& path,
                               const std::optional<std::string>& productId, const VQPLUserInfo& info) {
    std::string out = base + path;
    // The product id is left out when absent, whereas the user's values are sent even when empty.
    if (productId) appendValue(out, "productid", productId);
    appendValue(out, "custid", info.strCustId);
    appendValue(out, "orgid", info.strOrgId);
    appendValue(out, "token", info.strToken);
    appendValue(out, "operway", info.strOperway);
    appendValue(out, "acctype", info.strAcctype);
    // The last pair needs no separator before it, since the preceding one ended in "&".
    return out + "callid=ZZ";
}

std::string OrderCenterPercentEncode(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (const char c : text) {
        // Where char is signed, a byte such as 0xE4 would be negative and give a negative table
        // index; as unsigned it becomes "%E4". UTF-8 text is thus encoded byte by byte, and a
        // space becomes "%20", not "+".
        const auto b = static_cast<unsigned char>(c);
        const bool unreserved = (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') ||
                                b == '-' || b == '_' || b == '.' || b == '~';
        if (unreserved) {
            out += c;
        } else {
            out += '%';
            out += kHex[b >> 4];
            out += kHex[b & 0xF];
        }
    }
    return out;
}
