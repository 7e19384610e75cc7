#pragma once
// The stream cipher of trade and information frames: RC4 with a state that
// holds 1 to 256 instead of 0 to 255, restarted from the key for every
// payload. Enciphering and deciphering are the same operation.
#include <string>
#include <string_view>

namespace testserver {

// The length a key must have.
inline constexpr std::size_t kTradeKeyLength = 8;

// A copy of bytes run through the cipher under key (kTradeKeyLength
// characters; key cell i is key[i mod 8] taken as a signed byte); the bytes
// unchanged under a key of another length.
std::string tradeCiphered(std::string_view bytes, std::string_view key);

}  // namespace testserver
