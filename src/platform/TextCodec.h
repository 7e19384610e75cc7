#pragma once
// Text conversion between the servers' GB 18030 bytes and local UTF-8.
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// GB 18030 (a superset of GBK) to UTF-8; none when the bytes do not decode.
std::optional<std::string> gb18030ToUtf8(std::string_view bytes);
// UTF-8 to GB 18030; none for invalid UTF-8 or a character GB 18030 lacks.
std::optional<std::string> utf8ToGb18030(std::string_view text);
// Whether the bytes are well-formed UTF-8 (no overlongs, no surrogates).
bool isValidUtf8(std::string_view bytes);
bool isAscii(std::string_view bytes);
// Bytes read as ISO 8859-1, the 8-bit fallback that never fails.
std::string latin1ToUtf8(std::string_view bytes);

}  // namespace platform
