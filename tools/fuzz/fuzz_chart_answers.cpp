// Quote answers as the time-share chart takes them: day, past-day and index
// minutes, prices only, volumes with news times, buy/sell values, open
// interest, finance fields, tick pages and pushed items. Nothing may be read
// outside the answer. Input: byte 0 chooses the price pane's kind (low two
// bits), the display mode (bits 2-4: none, ticks, two tick lists, split,
// past day, panel, ticks only, none) and the lower-pane mode (bits 5-7, 0 to
// 5); the answer follows, its key and code written into its head so that
// the chart takes it. Pushes are taken as if an answer had come before.
#include "charts/QMBCFenshiAnalysis.h"
#include "charts/QMBCPriceAVG.h"
#include "market/QMBCMsgWnd.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

struct Harness {
    Harness() {
        stock.m_ciStockCode.m_cCodeType = 0x1101;
        std::memcpy(stock.m_ciStockCode.m_cCode, "600000", 6);
        stock.m_lPrevClose = 7230;
        stock.m_l5DayVol = 1000;
        chart.SetCurrentStock(&stock);
    }
    StockUserInfo stock{};
    QMBCMsgWnd window;
    QMBCFenshiAnalysis chart{QMBCOrvRectMake(0, 0, 800, 600), &window};
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Harness h;
    if (size < 1) return 0;
    std::vector<char> answer(data + 1, data + size);
    static const std::int16_t displays[] = {0, 1, 15, 6, 5, 2, 3, 0};
    h.window.m_ShowNowAndTrace = displays[(data[0] >> 2) & 7];
    if (h.chart.m_pPrice) {
        h.chart.m_pPrice->SetStockType(data[0] & 3);
        h.chart.m_pPrice->setM_nLiangBi(static_cast<std::int16_t>((data[0] >> 5) % 6));
    }
    h.chart.setM_nCommState(1);
    const std::int32_t key = h.chart.GetKey();
    if (answer.size() >= 8) std::memcpy(answer.data() + 4, &key, sizeof key);
    if (answer.size() >= 16) std::memcpy(answer.data() + 8, &h.stock.m_ciStockCode, 8);
    h.chart.OnUpdateData(answer.empty() ? nullptr : answer.data(), static_cast<std::int32_t>(answer.size()));
    return 0;
}
