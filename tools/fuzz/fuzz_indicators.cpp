// Every indicator computed and ranged over bars read from the input: 32 bytes
// a bar, any values at all (the formulas must neither overflow nor divide
// by zero, whatever the bars hold).
#include "charts/QMBCTechMasterObj.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::size_t n = std::min<std::size_t>(size / sizeof(StockCompDayDataEx), 400);
    if (n == 0) return 0;
    std::vector<StockCompDayDataEx> bars(n);
    std::memcpy(bars.data(), data, n * sizeof(StockCompDayDataEx));
    static const int kTypes[] = {21,   22,   23,   30,   31,   32,   1677, 1678, 1679, 1680, 1681, 1682, 1683,
                                 1684, 1685, 1686, 1687, 1688, 1689, 1690, 1691, 1692, 1693, 1694, 1695, 1696};
    for (int type : kTypes) {
        QMBCTechMasterObj tech(nullptr, type);
        tech.m_iDiv = static_cast<std::int32_t>(data[0]) - 1;  // 0 and -1 included
        tech.SetValueNumber(static_cast<int>(n));
        tech.SetStockCompDayDataEx(bars.data());
        tech.CalculateValue(bars.data(), 0, static_cast<int>(n));
        for (int c = 0; c < tech.m_nCurves; ++c)
            for (std::size_t i = 0; i < n; ++i) (void)tech.CurveValues(c)[i];
    }
    return 0;
}
