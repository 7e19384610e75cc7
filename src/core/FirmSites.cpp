/*
 * Turns configuration text into checked site and host strings, and joins them with a path and
 * encoded values into full addresses. A value that fails its check becomes an empty string, and
 * the builders answer an empty site or host with an empty result, so callers test for emptiness
 * rather than an error code. The record's fields are public and can be set without Read, which is
 * why Build and the back office methods run the checks again. The hotline is free text and is
 * stored unchecked.
 */
#include "core/FirmSites.h"

#include "core/QMBCSystermConfig.h"
#include "core/QMBStringFunctions.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace {

constexpr int kMaxPort = 65535;

std::string lowerAscii(std::string_view text) {
    std::string out(text);
    // The cast to unsigned char is needed because tolower is undefined for negative values, which
    // bytes above 0x7F would be where char is signed.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Slash, "@", brackets and underscore are all refused, so a path, a user name or a bracketed IPv6
// address cannot pass as a host.
bool hostCharacter(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '.';
}

bool unreservedCharacter(unsigned char c) {
    return std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~';
}

bool isHexDigit(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }

// Characters a path may hold as they are (RFC 3986 path and query
// characters, the escape sign checked apart).
bool pathCharacter(char c) {
    const auto u = static_cast<unsigned char>(c);
    // Drops control bytes, space, DEL and everything above it; non-ASCII text must arrive
    // percent-encoded.
    if (u <= 0x20 || u >= 0x7F) return false;
    switch (c) {
        case '"': case '<': case '>': case '\\': case '^': case '`': case '{': case '|': case '}': case '#':
        case '@':
            return false;
        default:
            return true;
    }
}

std::string configText(QMBCSystermConfig* config, const char* key) {
    if (!config) return {};
    const QMBCHqDataBuffer value = config->GetSysCFGInfo(FirmSites::kSection, key, "");
    // Copied into a string of its own, since the buffer ends with this function.
    return std::string(QMBBufferText(value));
}

}  // namespace

FirmSites FirmSites::Read(QMBCSystermConfig* config) {
    FirmSites sites;
    sites.webSite = CheckedSite(configText(config, kWebSiteKey));
    sites.stockSearchSite = CheckedSite(configText(config, kStockSearchSiteKey));
    sites.investSchoolSite = CheckedSite(configText(config, kInvestSchoolSiteKey));
    sites.assetManageSite = CheckedSite(configText(config, kAssetManageSiteKey));
    sites.backOfficeHost = CheckedHost(configText(config, kBackOfficeHostKey));
    sites.hotline = configText(config, kHotlineKey);
    return sites;
}

FirmSites FirmSites::Current() { return Read(g_pSystermConfig.get()); }

std::string FirmSites::CheckedHost(std::string_view text) {
    // Without a colon substr(0, npos) takes the whole text as host. With several, the first one
    // splits, and the port's digit test then refuses the rest.
    const std::size_t colon = text.find(':');
    const std::string_view host = text.substr(0, colon);
    // The empty test has to come first: front() and back() are undefined on an empty view.
    if (host.empty() || host.front() == '.' || host.front() == '-' || host.back() == '.') return {};
    for (char c : host)
        if (!hostCharacter(c)) return {};
    if (host.find("..") != std::string_view::npos) return {};
    if (colon != std::string_view::npos) {
        const std::string_view port = text.substr(colon + 1);
        // At most five digits keeps the sum below at 99999 or less, so the int cannot overflow
        // before the range test.
        if (port.empty() || port.size() > 5) return {};
        int number = 0;
        for (char c : port) {
            if (!std::isdigit(static_cast<unsigned char>(c))) return {};
            number = number * 10 + (c - '0');
        }
        if (number < 1 || number > kMaxPort) return {};
    }
    return lowerAscii(text);
}

std::string FirmSites::CheckedSite(std::string_view text) {
    const std::string lower = lowerAscii(text);
    // A view into lower, which therefore has to outlive it.
    std::string_view rest(lower);
    std::string_view scheme;
    for (std::string_view candidate : {std::string_view("https://"), std::string_view("http://")})
        if (rest.substr(0, candidate.size()) == candidate) scheme = candidate;
    if (scheme.empty()) return {};
    rest.remove_prefix(scheme.size());
    if (CheckedHost(rest).empty()) return {};
    return lower;
}

const std::string& FirmSites::site(FirmSite which) const {
    switch (which) {
        case FirmSite::Web: return webSite;
        case FirmSite::StockSearch: return stockSearchSite;
        case FirmSite::InvestSchool: return investSchoolSite;
        case FirmSite::AssetManage: return assetManageSite;
    }
    // Reached only by a value outside the enumeration. The returned reference is valid only as
    // long as this record.
    return webSite;
}

std::string FirmSites::BackOfficeEndpoint() const {
    const std::string host = CheckedHost(backOfficeHost);
    if (host.empty()) return {};
    const bool hasPort = host.find(':') != std::string::npos;
    // A host of "example.com" gets ":4080" added, while "example.com:8080" keeps its own port.
    return "http://" + host + (hasPort ? "" : ":" + std::to_string(kBackOfficePort)) + kBackOfficePath;
}

int FirmSites::BackOfficePort() const {
    const std::string host = CheckedHost(backOfficeHost);
    if (host.empty()) return 0;
    const std::size_t colon = host.find(':');
    if (colon == std::string::npos) return kBackOfficePort;
    // CheckedHost let only 1 to 65535 through.
    return std::stoi(host.substr(colon + 1));
}

bool FirmAddress::CheckedPath(std::string_view path) {
    if (path.empty() || path.front() != '/') return false;
    // Applies to the fixed query as well, so a full address cannot be carried there unescaped.
    if (path.find("//") != std::string_view::npos) return false;
    for (std::size_t i = 0; i < path.size(); ++i) {
        const char c = path[i];
        if (c == '%') {
            // Both digits must lie inside the path: for "/a%2" the sign is at index 2, and 2 + 2
            // reaches the size of 4, so it is refused.
            if (i + 2 >= path.size() || !isHexDigit(path[i + 1]) || !isHexDigit(path[i + 2])) return false;
            const std::string escape = lowerAscii(path.substr(i + 1, 2));
            // Encoded "/", "\" and "." would pass the checks above and be
            // decoded by the server.
            if (escape == "2f" || escape == "5c" || escape == "2e") return false;
            // Steps over the two digits; the loop's own increment steps over the sign.
            i += 2;
            continue;
        }
        if (!pathCharacter(c)) return false;
    }
    // No ".." segment in the path part.
    const std::string_view pathPart = path.substr(0, path.find('?'));
    std::size_t start = 0;
    // Equality is let through so that the piece after a closing slash is looked at too. For
    // "/a/.." the pieces are "", "a" and "..", and the last one refuses the path. After the final
    // piece start is size + 1, which ends the loop.
    while (start <= pathPart.size()) {
        const std::size_t end = std::min(pathPart.find('/', start), pathPart.size());
        if (pathPart.substr(start, end - start) == "..") return false;
        start = end + 1;
    }
    return true;
}

std::string FirmAddress::PercentEncode(std::string_view value) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(value.size());
    for (char c : value) {
        const auto u = static_cast<unsigned char>(c);
        if (unreservedCharacter(u)) {
            out += c;
        } else {
            out += '%';
            // The high four bits give the first digit and the low four the second: a space (0x20)
            // becomes "%20". The unsigned copy keeps both indexes within 0 to 15.
            out += kHex[u >> 4];
            out += kHex[u & 0x0F];
        }
    }
    return out;
}

std::string FirmAddress::Build(const FirmSites& sites, FirmSite site, std::string_view path,
                               const std::vector<FirmQueryValue>& values) {
    const std::string base = FirmSites::CheckedSite(sites.site(site));
    if (base.empty() || !CheckedPath(path)) return {};
    // Compares addresses rather than the enumerator, so another site configured with the same
    // scheme, host and port as the web site also receives the token.
    const bool tokenAllowed = !sites.webSite.empty() && base == FirmSites::CheckedSite(sites.webSite);
    std::string query;
    for (const FirmQueryValue& v : values) {
        // Keys are checked before the token is skipped, so a bad key voids the whole address even
        // when its value would have been left out.
        if (v.key.empty()) return {};
        for (char c : v.key)
            if (!unreservedCharacter(static_cast<unsigned char>(c))) return {};
        if (v.isToken && !tokenAllowed) continue;
        if (!query.empty()) query += '&';
        query += v.key + "=" + PercentEncode(v.value);
    }
    std::string address = base + std::string(path);
    if (query.empty()) return address;
    const char last = path.back();
    // With k=v, "/a" becomes "/a?k=v", "/a?x=1" becomes "/a?x=1&k=v", and "/a?x=1&" takes the pair
    // directly. path.back() is defined because CheckedPath refused an empty path.
    if (last != '?' && last != '&') address += path.find('?') == std::string_view::npos ? '?' : '&';
    return address + query;
}

std::string FirmAddress::ForLog(std::string_view address) {
    return std::string(address.substr(0, address.find('?')));
}
