// Every indicator of the K-line panes computed over 10,000 day bars (the
// goal: all of them together within 2 ms).
#include "charts/QMBCDrawPKLine.h"
#include "charts/QMBCTechMasterObj.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

// Deterministic test data: with no random source, two runs time the same series. Each bar opens at
// the previous close, and fields not set here, the date among them, stay zero. For t = 0 the open
// is 10000, the close 10000 + 40 = 10040, the high 10070, the low 9970 and the volume 100000.
std::vector<StockCompDayDataEx> bars(int n) {
    std::vector<StockCompDayDataEx> out;
    std::int32_t close = 10000;
    for (int t = 0; t < n; ++t) {
        StockCompDayDataEx b{};
        b.m_lOpenPrice = close;
        // The two waves move the close by at most 190 a bar, and the floor of 100 keeps it
        // positive.
        close = std::max(100, close + static_cast<std::int32_t>(std::lround(150 * std::sin(t / 7.0) + 40 * std::cos(t / 3.1))));
        b.m_lClosePrice = close;
        b.m_lMaxPrice = std::max(b.m_lOpenPrice, close) + 30 + t % 50;
        // Open and close are at least 100 and the margin is at most 69, so the low stays at 31 or
        // more.
        b.m_lMinPrice = std::max(1, std::min(b.m_lOpenPrice, close) - 30 - t % 40);
        b.m_lTotal = static_cast<std::uint32_t>(100000 + (t * 7919) % 90000);
        out.push_back(b);
    }
    return out;
}

const int kTypes[] = {21, 22, 1677, 1678, 1679, 1680, 1681, 1682, 1683, 1684, 1685, 1686,
                      1687, 1688, 1689, 1690, 1691, 1692, 1693, 1694, 1695, 1696};

void BM_AllIndicators10000Bars(benchmark::State& state) {
    const auto data = bars(10000);
    std::vector<std::unique_ptr<QMBCTechMasterObj>> techs;
    for (int type : kTypes) {
        // Made and sized before the timed loop, so that only the calculation is measured.
        techs.push_back(std::make_unique<QMBCTechMasterObj>(nullptr, type));
        techs.back()->SetValueNumber(10000);
    }
    for (auto _ : state) {
        // One iteration recomputes all 22 types from bar 0, so the reported time is their sum, the
        // figure to hold against the goal.
        for (auto& tech : techs) tech->CalculateValue(data.data(), 0, 10000);
        benchmark::DoNotOptimize(techs.front()->CurveValues(0));
    }
}
BENCHMARK(BM_AllIndicators10000Bars)->Unit(benchmark::kMillisecond);

void BM_OneIndicator10000Bars(benchmark::State& state) {
    const auto data = bars(10000);
    QMBCTechMasterObj tech(nullptr, static_cast<int>(state.range(0)));
    tech.SetValueNumber(10000);
    for (auto _ : state) {
        tech.CalculateValue(data.data(), 0, 10000);
        benchmark::DoNotOptimize(tech.CurveValues(0));
    }
}
// DenseRange includes both ends, so with 21 and 22 added these are the same types as kTypes.
BENCHMARK(BM_OneIndicator10000Bars)->DenseRange(1677, 1696)->Arg(21)->Arg(22)->Unit(benchmark::kMicrosecond);

// The lower pane of the K-line page taking a newly chosen indicator over
// 2,000 bars: computing every bar and the range of the visible ones.
void BM_LowerPaneTakesIndicator2000Bars(benchmark::State& state) {
    const auto data = bars(2000);
    QMBCDrawPKLine pane(nullptr);
    pane.SetTechType(22);
    pane.SetDrawRect(QMBCOrvRect{0, 0, 1024, 160});
    pane.OnUpdate(data.data(), 0, 2000);
    // The pane starts on 22, so beginning with the argument and alternating makes every iteration
    // a real change of indicator; the time is a mean over both types and includes making the
    // object.
    const int types[] = {static_cast<int>(state.range(0)), 22};
    int next = 0;
    for (auto _ : state) {
        pane.SetTechAnaObj(std::make_unique<QMBCTechMasterObj>(nullptr, types[next]), 1000, 2);
        next ^= 1;
        benchmark::DoNotOptimize(pane.m_lMaxValue);
    }
}
BENCHMARK(BM_LowerPaneTakesIndicator2000Bars)->Arg(1677)->Arg(1689)->Arg(1692)->Unit(benchmark::kMicrosecond);

// Scrolling the K-line pane one bar: the indicator's range over the visible bars.
void BM_PaneScrollOneBar2000Bars(benchmark::State& state) {
    const auto data = bars(2000);
    QMBCDrawPKLine pane(nullptr);
    pane.SetTechType(21);
    pane.SetDrawRect(QMBCOrvRect{0, 0, 1024, 500});
    pane.OnUpdate(data.data(), 0, 2000);
    int first = 0;
    for (auto _ : state) {
        pane.ScrollTo(first);
        // Wraps from 1499 to 0, so one step in 1,500 is a long jump back, and at least 501 bars
        // always remain from the first one on.
        first = (first + 1) % 1500;
        benchmark::DoNotOptimize(pane.m_lMaxValue);
    }
}
BENCHMARK(BM_PaneScrollOneBar2000Bars)->Unit(benchmark::kMicrosecond);

}  // namespace
