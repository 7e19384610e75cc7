// Inflating a stream whose size the peer states. Input: a 32-bit
// little-endian stated size (kept small so the fuzzer stays fast), then the
// stream. A block comes back exactly when zlib inflates the whole stream to
// exactly the stated size, and then it holds those bytes.
#include "comm/Inflate.h"

#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {
constexpr std::uint32_t kFuzzMaxSize = 1 << 18;  // a few growth steps
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 4) return 0;
    std::uint32_t stated = 0;
    for (int i = 0; i < 4; ++i) stated |= std::uint32_t(data[i]) << (8 * i);
    stated %= kFuzzMaxSize + 1;
    const char* stream = reinterpret_cast<const char*>(data + 4);
    const std::size_t streamSize = size - 4;

    std::size_t peak = 0;
    std::unique_ptr<char[]> block = InflateExactly(stream, streamSize, static_cast<std::int32_t>(stated), &peak);
    if (peak > std::size_t(stated) + 1) __builtin_trap();  // never beyond what was stated

    // What zlib makes of it with room for one byte more than stated.
    std::vector<Bytef> reference(stated + 1);
    uLongf produced = static_cast<uLongf>(reference.size());
    uLong used = static_cast<uLong>(streamSize);
    const int rc = uncompress2(reference.data(), &produced, reinterpret_cast<const Bytef*>(stream), &used);
    const bool whole = rc == Z_OK && produced == stated;
    if (whole != (block != nullptr)) __builtin_trap();
    if (block && (std::memcmp(block.get(), reference.data(), stated) != 0 || block[stated] != 0)) __builtin_trap();
    return 0;
}
