#pragma once
// Chart values worked out in wider arithmetic: sums, differences and
// products of answer values run in 64 bits (or wider, or in double
// precision), and every result goes into its series saturated into the
// signed 32-bit range below the no-value mark, so that hostile or extreme
// answers neither overflow nor turn into gaps. A floating-point result is
// range-checked before it becomes an integer.
#include "charts/QMBCDrawBase.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

inline std::int32_t clampValue(std::int64_t v) {
    return static_cast<std::int32_t>(
        std::clamp<std::int64_t>(v, std::numeric_limits<std::int32_t>::min(), kNoValue - 1));
}
inline std::int32_t clampValue(__int128 v) {
    if (v > static_cast<__int128>(kNoValue - 1)) return kNoValue - 1;
    if (v < static_cast<__int128>(std::numeric_limits<std::int32_t>::min()))
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(v);
}
// Toward zero, saturated; not a number gives 0.
inline std::int32_t truncValue(double x) {
    if (std::isnan(x)) return 0;
    if (x >= static_cast<double>(kNoValue - 1)) return kNoValue - 1;
    if (x <= -2147483648.0) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(x);
}
// The same for a single-precision value, without widening it: no float lies
// between 2^31 - 128 and 2^31, so the limits fall where they do for double.
inline std::int32_t truncValue(float x) {
    if (std::isnan(x)) return 0;
    if (x >= 2147483648.0f) return kNoValue - 1;
    if (x <= -2147483648.0f) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(x);
}
inline std::int32_t roundValue(double x) { return truncValue(x > 0 ? x + 0.5 : x - 0.5); }
