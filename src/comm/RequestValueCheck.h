#pragma once
// The guard every request writer puts in front of the values it copies into a
// request. A request is a list of key=value lines, so a value that carries a
// line end could add lines of its own ("Action=", "Token="); a value that
// carries the separator of a list it goes into could add list items. Such a
// value is refused whole, never cut or escaped, so the server sees either the
// request the user meant or nothing.
#include <string_view>

// True when text can be written as one value: no CR, LF or NUL byte and none
// of the bytes of szDelimiters (the separators of the list the value goes
// into, e.g. ",;" for cancel items, "|" for grid-like values). A null text
// counts as empty.
inline bool QMBRequestValueIsSafe(std::string_view text, std::string_view szDelimiters = {}) {
    for (const char c : text) {
        if (c == '\r' || c == '\n' || c == '\0') return false;
        if (szDelimiters.find(c) != std::string_view::npos) return false;
    }
    return true;
}

inline bool QMBRequestValueIsSafe(const char* text, std::string_view szDelimiters = {}) {
    return text == nullptr || QMBRequestValueIsSafe(std::string_view(text), szDelimiters);
}
