/*
 * Builds the web page address of a stock from a configured base and decides whether a later
 * address stays on that base's host. Both jobs go through authorityOf, which yields the
 * lower-cased host and port or nothing, so an unusable base gives an empty address and refuses
 * every navigation. Index-like markets are turned away before any address is made.
 */
#include "quotes/QMBF10Address.h"

#include <cctype>
#include <cstdio>
#include <optional>

namespace {

bool asciiAlnum(unsigned char c) { return c < 0x80 && std::isalnum(c); }

std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// The authority (host and port) of an http(s) address; nothing for another
// scheme, an empty host, or credentials in the address.
std::optional<std::string> authorityOf(const std::string& url) {
    const std::size_t colon = url.find("://");
    if (colon == std::string::npos) return std::nullopt;
    const std::string scheme = lower(url.substr(0, colon));
    if (scheme != "http" && scheme != "https") return std::nullopt;
    const std::size_t start = colon + 3;
    const std::size_t end = url.find_first_of("/?#", start);
    std::string authority = lower(url.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (authority.empty() || authority.front() == ':' || authority.find('@') != std::string::npos) return std::nullopt;
    // Some address parsers read a backslash as a slash, so an authority holding one could name
    // another host there than here; blanks, control bytes and non-ASCII bytes are refused with it.
    for (unsigned char c : authority)
        if (c <= ' ' || c == '\\' || c >= 0x7F) return std::nullopt;
    return authority;
}

// Every byte outside the unreserved set of an address as %XX.
std::string percentEncoded(const std::string& text) {
    std::string out;
    for (unsigned char c : text) {
        if (asciiAlnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
            out += static_cast<char>(c);
        } else {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            out += hex;
        }
    }
    return out;
}

}  // namespace

std::uint8_t QMBIsIndexLikeMarket(std::uint16_t nMarketType) {
    // 0x1101 gives 0, while 0x1100, 0x110E and 0x2101 give 1; 0x1000 gives 0 because its exchange
    // nibble is clear.
    if ((nMarketType >> 12) != 0x1) return 1;
    const int exchange = (nMarketType >> 8) & 0xF;
    const int kind = nMarketType & 0xF;
    return exchange != 0 && (kind == 0 || kind == 0xE) ? 1 : 0;
}

std::string QMBF10Address(const std::string& base, const StockUserInfo* pStock) {
    if (!pStock || QMBIsIndexLikeMarket(pStock->m_ciStockCode.m_cCodeType)) return {};
    if (!authorityOf(base) || base.find_first_of("?#") != std::string::npos) return {};
    // Six bytes are taken without looking for a terminator; the zero byte of a shorter code fails
    // the check below.
    const std::string code(pStock->m_ciStockCode.m_cCode, 6);
    for (char c : code)
        if (!asciiAlnum(static_cast<unsigned char>(c))) return {};
    std::string root = base;
    while (!root.empty() && root.back() == '/') root.pop_back();
    const bool shanghai = ((pStock->m_ciStockCode.m_cCodeType >> 8) & 0xF) == 0x1;
    return root + "/home/stock/html/" + percentEncoded(code) + (shanghai ? ".SH.shtml" : ".SZ.shtml");
}

bool QMBF10NavigationAllowed(const std::string& base, const std::string& url) {
    const auto allowed = authorityOf(base);
    const auto target = authorityOf(url);
    // The port counts as text, so "host" and "host:80" do not match.
    return allowed && target && *allowed == *target;
}
