// Sorting 100,000 ranking rows: 12 bytes each, a double key at offset 4.
#include "core/QMBSort.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <vector>

namespace {

constexpr int kRows = 100000;
constexpr int kRowBytes = 12;
constexpr int kKeyOffset = 4;

enum Order { kRandom, kSorted, kReversed, kFewDistinct };

std::vector<unsigned char> makeRows(int order) {
    std::vector<unsigned char> rows(static_cast<std::size_t>(kRows) * kRowBytes);
    // The fixed seed gives every sort function the same rows, so their times can be compared.
    std::mt19937 rng(42);
    for (int k = 0; k < kRows; ++k) {
        double key = 0;
        switch (order) {
        // The remainder runs from 0 to 2000000, so keys run from -10000.00 to 10000.00 in steps of
        // 0.01.
        case kRandom: key = static_cast<double>(rng() % 2000001) / 100.0 - 10000.0; break;
        case kSorted: key = k; break;
        case kReversed: key = kRows - k; break;
        // Only 21 keys, -10 to 10, so about 4,760 rows share each. The cast comes before the
        // subtraction because the unsigned remainder would wrap below zero.
        case kFewDistinct: key = static_cast<double>(rng() % 21) - 10.0; break;
        }
        std::memcpy(rows.data() + static_cast<std::size_t>(k) * kRowBytes, &k, 4);
        // Copied bytewise because row 0's key starts at byte 4, which is not aligned for a double.
        std::memcpy(rows.data() + static_cast<std::size_t>(k) * kRowBytes + kKeyOffset, &key, 8);
    }
    return rows;
}

template <void (*Sort)(QuickSortInfo*)>
void sortRows(benchmark::State& state) {
    const std::vector<unsigned char> original = makeRows(static_cast<int>(state.range(0)));
    std::vector<unsigned char> rows;
    for (auto _ : state) {
        state.PauseTiming();
        // The sort works in place, so each pass restores the unsorted rows while the clock is
        // stopped.
        rows = original;
        QuickSortInfo info;
        info.m_pData = rows.data();
        info.m_nDataLen = kRowBytes;
        info.m_nKeyOffset = kKeyOffset;
        info.m_nKeyLen = -8;
        info.m_nLow = 0;
        info.m_nHigh = kRows - 1;
        state.ResumeTiming();
        Sort(&info);
        benchmark::DoNotOptimize(rows.data());
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

const auto kOrders = {kRandom, kSorted, kReversed, kFewDistinct};

void orders(benchmark::internal::Benchmark* b) {
    // Each value comes back as state.range(0) in sortRows, which passes it to makeRows.
    for (int order : kOrders) b->Arg(order);
}

}  // namespace

BENCHMARK(sortRows<QMBQuickSortAscend>)->Apply(orders)->Unit(benchmark::kMillisecond);
BENCHMARK(sortRows<QMBQuickSortDescend>)->Apply(orders)->Unit(benchmark::kMillisecond);
BENCHMARK(sortRows<QMBQuickSortAscend2>)->Apply(orders)->Unit(benchmark::kMillisecond);
