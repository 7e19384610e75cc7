#pragma once
// Text conversion between the servers' GB 18030 bytes and local UTF-8.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// GB 18030 (a superset of GBK) to UTF-8; none when the bytes do not decode.
std::optional<std::string> gb18030ToUtf8(std::string_view bytes);
// The same for text shown to a user: never fails. Each sequence that does
// not decode becomes one U+FFFD and the rest is kept. A sequence is, from
// its first byte:
//   00-7F                 one byte, itself;
//   80 or FF              one byte, bad;
//   lead 81-FE with a trail 40-7E or 80-FE: two bytes, bad only when the
//                         code has no character;
//   lead, 30-39, 81-FE, 30-39: four bytes, bad when the code has no
//                         character;
//   any other lead        one byte, bad: a lead at the end, before a byte
//                         that is no trail (81 7F), or before a digit that
//                         does not start a whole four-byte code; decoding
//                         goes on at the next byte, so a character right
//                         after a stray lead byte is kept where it can be.
std::string gb18030ToUtf8Lenient(std::string_view bytes);
// UTF-8 to GB 18030; none for invalid UTF-8 or a character GB 18030 lacks.
// The inverse of gb18030ToUtf8: decoded text encodes back to its bytes.
std::optional<std::string> utf8ToGb18030(std::string_view text);
// The length of the longest start of GB 18030 bytes that is at most max
// bytes long and ends between two characters: a byte below 0x80 stands
// alone, a lead byte 0x81-0xFE takes one trail byte, or three more when the
// second is a digit.
std::size_t gb18030Boundary(std::string_view bytes, std::size_t max);
// The one writer of text into a fixed field in the servers' encoding: the
// GB 18030 form of utf8 into field[0, size), at most room bytes of it (room
// below size keeps a closing zero), cut after the last whole character that
// fits, never inside one; the rest of the field zeroed. Returns the length
// of the whole text in GB 18030, above room when it was cut; none, with the
// field untouched, when utf8 is not UTF-8.
std::optional<std::size_t> writeGb18030Field(char* field, std::size_t size, std::size_t room, std::string_view utf8);
// A request record's field: its last byte stays zero.
template <std::size_t N>
std::optional<std::size_t> writeGb18030Field(char (&field)[N], std::string_view utf8) {
    static_assert(N > 0);
    return writeGb18030Field(field, N, N - 1, utf8);
}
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
