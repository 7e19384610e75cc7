#pragma once
// Text conversion between the servers' GB 18030 bytes and local UTF-8.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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

// The characters of UTF-8 text, each with its bytes (a stray continuation
// byte goes with the character before it).
std::vector<std::string> utf8Characters(std::string_view text);
// UTF-8 and the UTF-16 units the text controls count in; invalid bytes
// become U+FFFD.
std::u16string utf8ToUtf16(std::string_view text);
std::string utf16ToUtf8(std::u16string_view units);

}  // namespace platform
