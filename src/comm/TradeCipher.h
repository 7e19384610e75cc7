#pragma once
// The cipher of trade and information requests and replies: RC4 in form, but
// the state starts with the values 1 to 256, which the servers rely on. Each
// call starts afresh from the key, so enciphering twice restores the bytes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// The cipher under key (eight characters; cell i of the key schedule takes
// key byte i mod 8 as a signed byte), in place.
void TradeCipher(std::string_view key, char* pData, std::size_t nLen);

// The key shared with the trade and information servers, a deployment
// setting installed at start-up; false (key unchanged) unless it has exactly
// eight characters. An empty key removes the installed one.
bool SetTradeCipherKey(std::string_view key);
// The installed key; empty until one is set.
const std::string& TradeCipherKey();

// Requests: the cipher under the installed key, in place. Callers pass their
// own copy of the bytes.
void RC4(char* pData, std::int32_t nLen);
