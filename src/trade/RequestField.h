#pragma once
// The one writer of a screen's text into a request record's field, for the
// trade, fund and transfer screens.
#include "comm/RequestValueCheck.h"
#include "platform/TextCodec.h"

#include <cstddef>
#include <optional>
#include <string_view>

namespace requestfield {

// The servers' GBK form of utf8 into field, cut after the last whole
// character that fits before the closing zero (see platform's
// writeGb18030Field). Returns the length of the whole text in GBK, above the
// room when it was cut; none, with the field untouched, when the text has no
// GBK form or holds a line break or a zero, either of which would end the
// request's line early.
template <std::size_t N>
std::optional<std::size_t> write(char (&field)[N], std::string_view utf8) {
    if (!QMBRequestValueIsSafe(utf8)) return std::nullopt;
    return platform::writeGb18030Field(field, utf8);
}

}  // namespace requestfield
