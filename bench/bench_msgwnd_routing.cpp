// Routing and decoding of a 1,000-item real-time answer: the quote message
// window takes the answer from the connection, checks its head and requester,
// hands it to its page object, whose time-share chart walks every item
// through the bounds-checked reader. Reported as items per second on one
// core; the goal is at least 5 million.
#include "comm/CommNotifyInfo.h"
#include "core/ByteWriter.h"
#include "market/ChartObjectMakers.h"
#include "market/QMBCFenShiObj.h"
#include "market/QMBCMsgWnd.h"
#include "market/RealTimeItems.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

namespace {

constexpr int kItems = 1000;

// Takes its own real-time answers and sums the last prices of their items.
class DecodingChart : public QMBCBase {
public:
    DecodingChart(const QMBCOrvRect& rect, QMBCMsgWnd* w) : QMBCBase(rect, w, nullptr) {}
    void OnUpdateData(const char* data, std::int32_t len) override {
        ByteReader head(data, static_cast<std::size_t>(len));
        const std::uint16_t type = head.readU16();
        head.skip(2);
        if (type != HQ_REALTIME || head.readI32() != GetKey()) return;
        const std::optional<std::int32_t> count = RealTimeItemCount(data, len);
        if (!count) return;
        RealTimeItemReader reader(data, len, kRealTimeFirstItem, *count);
        RealTimeItem item{};
        while (reader.next(item)) {
            std::int32_t price = 0;
            std::memcpy(&price, item.record + 12, sizeof price);
            sum += price;
            ++items;
        }
    }
    std::int64_t sum = 0;
    std::int64_t items = 0;
};

// Shanghai and Shenzhen stocks with every tenth an index, every
// twenty-fifth a Hong Kong code, as a mixed list holds them.
std::string answerFor(std::int32_t key) {
    ByteWriter out;
    out.writeU16(HQ_REALTIME);
    out.writeU8(1);
    out.writeU8(0);
    out.writeI32(key);
    out.writeZeros(8);
    out.writeI16(kItems);
    out.writeU16(0);
    for (int i = 0; i < kItems; ++i) {
        const std::uint16_t type = i % 25 == 0 ? 0x2101 : i % 10 == 0 ? 0x1100 : (i % 2 ? 0x1101 : 0x1201);
        out.writeU16(type);
        const std::string code = std::to_string(600000 + i);
        out.writeBytes(code.data(), 6);
        out.writeZeros(24);
        const int size = type == 0x2101 ? 108 : type == 0x1100 ? 80 : 112;
        out.writeI32(10000 + i);
        out.writeI32(10100 + i);
        out.writeI32(9900 + i);
        out.writeI32(10050 + i);
        out.writeZeros(static_cast<std::size_t>(size - 16));
    }
    return out.take();
}

void BM_RouteAndDecodeRealTimeAnswer(benchmark::State& state) {
    DecodingChart* chart = nullptr;
    SetChartObjectMaker(ChartObjectKind::FenshiAnalysis, [&chart](const QMBCOrvRect& rect, QMBCMsgWnd* w) {
        auto object = std::make_unique<DecodingChart>(rect, w);
        chart = object.get();
        return object;
    });
    {
        QMBCMsgWnd window;
        window.m_pPrice = std::make_unique<QMBCFenShiObj>(QMBCOrvRectMake(0, 0, 800, 600), &window, 1, 0);
        std::string answer = answerFor(chart->GetKey());
        for (auto _ : state) {
            CommNotifyInfo info = CommReceivedRecord(answer.data(), static_cast<std::int32_t>(answer.size()));
            window.OnCommNotify(platform::MsgParam(0), &info);
        }
        if (chart->items != static_cast<std::int64_t>(state.iterations()) * kItems)
            state.SkipWithError("not every item was decoded");
        benchmark::DoNotOptimize(chart->sum);
        state.SetItemsProcessed(state.iterations() * kItems);
    }
    ResetChartObjectMakers();
}
BENCHMARK(BM_RouteAndDecodeRealTimeAnswer);

}  // namespace
