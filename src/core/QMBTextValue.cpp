/*
 * Turns the leading integer of a text into a 64-bit or 32-bit number without reporting errors. The
 * 32-bit forms go through the 64-bit parser and then clamp, so "3000000000" gives 2147483647.
 */
#include "core/QMBTextValue.h"

#include <algorithm>
#include <limits>

namespace {

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

}  // namespace

std::int64_t QMBTextLongValue(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && isSpace(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    // Accumulated as a negative number so that the minimum is reachable.
    constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
    std::int64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        const int digit = text[i] - '0';
        // Tests before multiplying, since signed overflow is undefined. At -922337203685477580 a
        // digit 8 passes and reaches the minimum exactly, while a digit 9 stops here.
        if (value < (kMin + digit) / 10) {
            value = kMin;
            break;
        }
        value = value * 10 - digit;
    }
    if (negative) return value;
    // The minimum has no positive counterpart, so negating it would overflow.
    return value == kMin ? std::numeric_limits<std::int64_t>::max() : -value;
}

std::int32_t QMBTextIntValue(std::string_view text) {
    const std::int64_t v = QMBTextLongValue(text);
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(
        v, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

std::int32_t QMBTextIntValue(const char* text) {
    return text ? QMBTextIntValue(std::string_view(text)) : 0;
}
