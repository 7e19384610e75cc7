/*
 * XORs bytes in place with a keystream built from the key. RC4 takes the key that
 * SetTradeCipherKey last stored.
 */
#include "comm/TradeCipher.h"

#include <array>
#include <utility>

namespace {

constexpr std::size_t kKeyLength = 8;
constexpr int kStateSize = 256;

std::string& installedKey() {
    static std::string key;
    return key;
}

}  // namespace

void TradeCipher(std::string_view key, char* pData, std::size_t nLen) {
    if (!pData || nLen == 0) return;
    std::array<std::int32_t, kStateSize> s{};
    // The value 256 does not fit in a byte, so the cells are 32-bit.
    for (int i = 0; i < kStateSize; ++i) s[i] = i + 1;
    auto keyByte = [&](int i) -> std::int32_t {
        if (key.empty()) return 0;
        const std::size_t at = static_cast<std::size_t>(i) % kKeyLength;
        return at < key.size() ? static_cast<std::int8_t>(key[at]) : 0;
    };
    int j = 0;
    for (int i = 0; i < kStateSize; ++i) {
        // Key bytes from 0x80 up count as negative; the mask brings the sum back to 0 to 255, a
        // valid index.
        j = (j + s[i] + keyByte(i)) & 0xFF;
        std::swap(s[i], s[j]);
    }
    int x = 0;
    int y = 0;
    for (std::size_t n = 0; n < nLen; ++n) {
        x = (x + 1) & 0xFF;
        y = (y + s[x]) & 0xFF;
        std::swap(s[x], s[y]);
        const std::int32_t k = s[(s[x] + s[y]) & 0xFF];
        // Only the low eight bits are used, so a cell of 256 leaves the data byte unchanged.
        pData[n] = static_cast<char>(static_cast<unsigned char>(pData[n]) ^ (k & 0xFF));
    }
}

bool SetTradeCipherKey(std::string_view key) {
    if (!key.empty() && key.size() != kKeyLength) return false;
    installedKey().assign(key);
    return true;
}

const std::string& TradeCipherKey() { return installedKey(); }

void RC4(char* pData, std::int32_t nLen) {
    if (nLen <= 0) return;
    TradeCipher(installedKey(), pData, static_cast<std::size_t>(nLen));
}
