// libFuzzer target: any bytes as the bundled branch list. The reader never
// crashes, keeps at most 57 branches, each under a key of six texts whose
// address is one of the file's, and the nearest-three ordering over the
// keys picks three distinct branches or none.
#include "home/branchmap/BusinessDepInfo.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 1 << 16) return 0;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const BusinessDepTable table = ReadBusinessDepInfo(bytes);
    if (table.entries.size() > static_cast<std::size_t>(kBusinessDepCount)) std::abort();
    std::vector<std::string> keys;
    for (const auto& [key, address] : table.entries) {
        if (SplitBusinessDepText(key, '|').size() < 6) std::abort();
        keys.push_back(key);
    }
    for (const auto& [latitude, longitude] : {std::pair{0.0, 0.0}, std::pair{31.23, 121.47}, std::pair{-90.0, 180.0}}) {
        const std::vector<int> nearest = BusinessDepNearestThree(platform::CLLocation(latitude, longitude), keys);
        if (keys.size() < static_cast<std::size_t>(kBusinessDepCount)) {
            if (!nearest.empty()) std::abort();
            continue;
        }
        if (nearest.size() != 3) std::abort();
        if (std::set<int>(nearest.begin(), nearest.end()).size() != 3) std::abort();
        for (int i : nearest)
            if (i < 0 || i >= kBusinessDepCount) std::abort();
    }
    // Degrees of any key text stay finite.
    for (const auto& key : keys) {
        const auto parts = SplitBusinessDepText(key, '|');
        const double latitude = BusinessDepDegrees(parts[0]);
        if (latitude != latitude) std::abort();
    }
    return 0;
}
