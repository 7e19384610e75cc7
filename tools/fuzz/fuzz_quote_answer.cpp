// Quote answers as the quote message window receives them from its
// connection: routing by type and key (composite, compressed, next-stock and
// ignored types included), a chart that walks the real-time items of its own
// answers and of pushes, and the window's tick list filled from the same
// bytes. Nothing may be read outside the answer. Input: byte 0 chooses
// whether the chart's key is written into the answer's head, the rest is the
// answer.
#include "comm/CommNotifyInfo.h"
#include "market/ChartObjectMakers.h"
#include "market/QMBCFenShiObj.h"
#include "market/QMBCMsgWnd.h"
#include "market/RealTimeItems.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace {

class WalkingChart : public QMBCBase {
public:
    WalkingChart(const QMBCOrvRect& rect, QMBCMsgWnd* w) : QMBCBase(rect, w, nullptr) { setM_nCommState(1); }
    void OnUpdateData(const char* data, std::int32_t len) override {
        const std::optional<std::int32_t> count = RealTimeItemCount(data, len);
        if (!count) return;
        RealTimeItemReader reader(data, len, kRealTimeFirstItem, *count);
        RealTimeItem item{};
        while (reader.next(item)) {
            if (item.record < data || item.record + item.recordSize > data + len) __builtin_trap();
            std::int32_t price = 0;
            std::memcpy(&price, item.record + 12, sizeof price);
            sum += price;
        }
        if (m_pMsgWnd) m_pMsgWnd->SetStockTraceData(data, len);
    }
    std::int64_t sum = 0;
};

struct Harness {
    Harness() {
        SetChartObjectMaker(ChartObjectKind::FenshiAnalysis, [this](const QMBCOrvRect& rect, QMBCMsgWnd* w) {
            auto object = std::make_unique<WalkingChart>(rect, w);
            chart = object.get();
            return object;
        });
        window.m_pPrice = std::make_unique<QMBCFenShiObj>(QMBCOrvRectMake(0, 0, 800, 600), &window, 1, 0);
    }
    WalkingChart* chart = nullptr;
    QMBCMsgWnd window;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Harness harness;
    if (size < 1) return 0;
    // Each answer in a block of its own size, so that a read past it is caught.
    std::vector<char> answer(data + 1, data + size);
    if ((data[0] & 1) && answer.size() >= 8) {
        const std::int32_t key = harness.chart->GetKey();
        std::memcpy(answer.data() + 4, &key, sizeof key);
    }
    CommNotifyInfo info =
        CommReceivedRecord(answer.empty() ? nullptr : answer.data(), static_cast<std::int32_t>(answer.size()));
    harness.window.OnCommNotify(platform::MsgParam(0), &info);
    harness.window.SetStockTraceData(answer.empty() ? nullptr : answer.data(), info.m_nTotal);
    return 0;
}
