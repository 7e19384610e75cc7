// The code tables of a 20,000-code market: loading them from INITInfo.dat,
// taking them from a server answer, and searching by code and by pinyin
// initials. Goals: a cache load within 2 ms, a search within 20 µs, the load
// and the first search together within 1 ms.
#include "MarketBenchData.h"
#include "core/QMBCMacFilePath.h"
#include "core/QMBCOrvFile.h"
#include "market/QMBCDealInitStock.h"
#include "market/QMBStockTypeEx.h"
#include "platform/VirtualRunLoop.h"
#include "testserver/QuoteMarket.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr int kCodes = 20000;

// A fresh Documents folder, a virtual clock and the trading-time table for
// the whole run.
struct Home {
    Home() {
        char pattern[] = "/tmp/qmbbench-XXXXXX";
        folder = mkdtemp(pattern);
        setenv("QMB_DOCUMENTS", (folder + "/Documents").c_str(), 1);
        setenv("QMB_BUNDLE", (folder + "/bundle").c_str(), 1);
        std::filesystem::create_directories(folder + "/Documents");
        std::filesystem::create_directories(folder + "/bundle");
        platform::setRunLoop(&loop);
        g_pStockTypeEx = std::make_unique<QMBStockTypeEx>();
    }
    ~Home() {
        g_pDealInitStock.reset();
        g_pStockTypeEx.reset();
        platform::setRunLoop(nullptr);
        std::filesystem::remove_all(folder);
    }

    void deliver(QMBCDealInitStock& loader) { generated.deliver(loader); }

    std::string folder;
    platform::VirtualRunLoop loop;
    marketbench::GeneratedMarket generated {kCodes};
    testserver::QuoteMarket& market = generated.market;
};

Home& home() {
    static Home h;
    return h;
}

// A loader holding the whole market, its cache file written.
QMBCDealInitStock& fullLoader() {
    if (!g_pDealInitStock || g_pDealInitStock->m_pObjList.size() != home().market.blocks.size()) {
        g_pDealInitStock = std::make_unique<QMBCDealInitStock>();
        home().deliver(*g_pDealInitStock);
    }
    return *g_pDealInitStock;
}

void BM_LoadCodeTablesFromCache(benchmark::State& state) {
    fullLoader();
    for (auto _ : state) {
        QMBCDealInitStock loader;
        loader.LoadInitData();
        if (loader.m_pObjList.size() != home().market.blocks.size()) state.SkipWithError("the cache did not load");
        benchmark::DoNotOptimize(loader.m_pObjList.data());
    }
}
BENCHMARK(BM_LoadCodeTablesFromCache)->Unit(benchmark::kMillisecond);

// Taking the answer includes writing INITInfo.dat.
void BM_TakeCodeTablesFromAnswer(benchmark::State& state) {
    for (auto _ : state) {
        QMBCDealInitStock loader;
        home().deliver(loader);
        if (loader.m_pObjList.size() != home().market.blocks.size()) state.SkipWithError("the answer was not taken");
    }
}
BENCHMARK(BM_TakeCodeTablesFromAnswer)->Unit(benchmark::kMillisecond);

void search(benchmark::State& state, const std::vector<const char*>& queries) {
    QMBCDealInitStock& loader = fullLoader();
    std::size_t i = 0;
    std::size_t hits = 0;
    for (auto _ : state) {
        QMBSearchDisplay display;
        QMBSearchRecords records;
        hits += static_cast<std::size_t>(loader.Search(display, records, queries[i++ % queries.size()], 0));
    }
    state.counters["hits/query"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}

// Common prefixes, rare ones and misses.
void BM_SearchByCodePrefix(benchmark::State& state) {
    search(state, {"600", "6000", "000", "0001", "390", "510", "9999", "60012", "1"});
}
BENCHMARK(BM_SearchByCodePrefix)->Unit(benchmark::kMicrosecond);

void BM_SearchByPinyinPrefix(benchmark::State& state) {
    search(state, {"ZG", "HX", "Q", "YYJ", "ZZZZ", "XN", "KJ", "WWW"});
}
BENCHMARK(BM_SearchByPinyinPrefix)->Unit(benchmark::kMicrosecond);

// One query at a time: a common code prefix, a common pinyin prefix, and
// misses (which a walk of the tables would pay for in full).
void BM_SearchOneQuery(benchmark::State& state, const char* query) { search(state, {query}); }
BENCHMARK_CAPTURE(BM_SearchOneQuery, code_hits, "600")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_SearchOneQuery, pinyin_hits, "ZG")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_SearchOneQuery, code_miss, "9999")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_SearchOneQuery, pinyin_miss, "ZZZZ")->Unit(benchmark::kMicrosecond);

// The tables loaded from INITInfo.dat and the first search on them, which
// pays for the indexes it needs. Goal: both within 1 ms.
void BM_LoadThenFirstSearch(benchmark::State& state, const char* query) {
    fullLoader();
    std::size_t hits = 0;
    for (auto _ : state) {
        QMBCDealInitStock loader;
        loader.LoadInitData();
        QMBSearchDisplay display;
        QMBSearchRecords records;
        hits += static_cast<std::size_t>(loader.Search(display, records, query, 0));
    }
    state.counters["hits/query"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}
BENCHMARK_CAPTURE(BM_LoadThenFirstSearch, code_600, "600")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LoadThenFirstSearch, pinyin_zg, "ZG")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LoadThenFirstSearch, code_miss_9999, "9999")->Unit(benchmark::kMillisecond);

}  // namespace
