#pragma once
// The platform's integer value of a text, as the settings files are read:
// leading white space skipped, an optional sign, then decimal digits up to the
// first other character; 0 when there are none. Results beyond the type's
// range are clamped to it.
#include <cstdint>
#include <string_view>

std::int32_t QMBTextIntValue(std::string_view text);
std::int64_t QMBTextLongValue(std::string_view text);
// The same for a NUL-terminated text; none reads as 0.
std::int32_t QMBTextIntValue(const char* text);
