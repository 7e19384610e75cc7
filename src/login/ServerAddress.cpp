/*
 * Decides by spelling alone whether text is acceptable as a server host, port or list entry; no
 * name is looked up. Each local helper tests one form of host, and IsValidServerHost takes
 * whatever any of them accepts. IsValidServerEntry adds the optional port, and CheckedServerList
 * applies it to a whole list, where one bad entry refuses everything.
 */
#include "login/ServerAddress.h"

#include <cctype>

namespace {

// False for empty text, because the callers go on to std::stoi, which throws when it finds no
// digits.
bool isDigits(std::string_view s) {
    if (s.empty()) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

bool isIPv4(std::string_view s) {
    int parts = 0;
    while (true) {
        const std::size_t dot = s.find('.');
        const std::string_view part = s.substr(0, dot);
        // The length is tested before std::stoi runs, so at most three digits are converted.
        // Leading zeros pass: "001" counts as 1.
        if (!isDigits(part) || part.size() > 3 || std::stoi(std::string(part)) > 255) return false;
        ++parts;
        if (dot == std::string_view::npos) break;
        s.remove_prefix(dot + 1);
    }
    return parts == 4;
}

bool isIPv6(std::string_view s) {
    if (s.size() < 4 || s.front() != '[' || s.back() != ']') return false;
    s = s.substr(1, s.size() - 2);
    int colons = 0;
    for (char c : s) {
        if (c == ':') ++colons;
        else if (!std::isxdigit(static_cast<unsigned char>(c)) && c != '.') return false;
    }
    return colons >= 2 && colons <= 7;
}

bool isHostName(std::string_view s) {
    if (s.empty() || s.size() > 253) return false;
    bool allDigitsAndDots = true;
    while (true) {
        const std::size_t dot = s.find('.');
        const std::string_view label = s.substr(0, dot);
        if (label.empty() || label.size() > 63 || label.front() == '-' || label.back() == '-') return false;
        for (char c : label) {
            if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-') return false;
            if (!std::isdigit(static_cast<unsigned char>(c))) allDigitsAndDots = false;
        }
        if (dot == std::string_view::npos) break;
        s.remove_prefix(dot + 1);
    }
    // Numbers alone that are no IPv4 address ("1.2.3", "999.1.1.1") are refused.
    return !allDigitsAndDots;
}

}  // namespace

bool IsValidServerHost(std::string_view host) {
    return isIPv4(host) || isIPv6(host) || isHostName(host);
}

bool IsValidServerPort(std::string_view port) {
    if (!isDigits(port) || port.size() > 5) return false;
    const int value = std::stoi(std::string(port));
    return value >= 1 && value <= 65535;
}

bool IsValidServerEntry(std::string_view entry) {
    if (IsValidServerHost(entry)) return true;
    const std::size_t colon = entry.rfind(':');
    if (colon == std::string_view::npos) return false;
    const std::string_view host = entry.substr(0, colon);
    // The split is at the last colon: "[::1]:80" gives "[::1]" and "80", while "a:b:80" leaves
    // "a:b", which still holds a colon and is refused.
    if (host.find(':') != std::string_view::npos && !isIPv6(host)) return false;
    return IsValidServerHost(host) && IsValidServerPort(entry.substr(colon + 1));
}

std::optional<std::vector<std::string>> CheckedServerList(std::string_view text) {
    std::vector<std::string> out;
    std::size_t start = 0;
    // Once end is text.size(), the next start lies one past it and ends the loop. Empty text gives
    // an empty list, not nullopt.
    while (start <= text.size()) {
        std::size_t end = text.find_first_of("&|", start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view entry = text.substr(start, end - start);
        if (!entry.empty()) {
            if (!IsValidServerEntry(entry)) return std::nullopt;
            out.emplace_back(entry);
        }
        start = end + 1;
    }
    return out;
}
