/*
 * Runs a payload through the cipher in two passes, a key schedule and then the keystream XOR, on a
 * table local to the call, so calls share no state.
 */
#include "TradeCipher.h"

#include <array>
#include <cstdint>
#include <utility>

namespace testserver {
namespace {

// A signed key byte can make the sum negative: -127 % 256 stays -127, and adding 256 gives index
// 129.
int mod256(int value) {
    return ((value % 256) + 256) % 256;
}

}  // namespace

std::string tradeCiphered(std::string_view bytes, std::string_view key) {
    std::string out(bytes);
    if (key.size() != kTradeKeyLength) return out;

    std::array<int, 256> state{};
    for (int i = 0; i < 256; ++i) state[i] = i + 1;
    int j = 0;
    for (int i = 0; i < 256; ++i) {
        const int keyCell = static_cast<std::int8_t>(key[i % kTradeKeyLength]);
        j = mod256(j + state[i] + keyCell);
        std::swap(state[i], state[j]);
    }

    int i = 0;
    j = 0;
    for (char& byte : out) {
        i = (i + 1) % 256;
        j = mod256(j + state[i]);
        std::swap(state[i], state[j]);
        const int cell = state[mod256(state[i] + state[j])];
        // A cell of 256 masks to 0.
        byte = static_cast<char>(static_cast<unsigned char>(byte) ^ (cell & 0xFF));
    }
    return out;
}

}  // namespace testserver
