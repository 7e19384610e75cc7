// A keystroke on the stock search page over the 20,000-code market, from
// the key to the rows on the page: the text changes, the shortcut list and
// the code tables are searched, the rows copied and the table reloaded.
// Goal: at most 1 ms per keystroke, the result table painted.
#include "ChartBenchHome.h"
#include "MarketBenchData.h"
#include "core/QMBUserDefineBlock.h"
#include "market/QMBCDealInitStock.h"
#include "market/QMBStockTypeEx.h"
#include "platform/ui/QtViews.h"
#include "quotes/QMBStockQueryViewController.h"

#include <benchmark/benchmark.h>

#include <QImage>

#include <cstdlib>
#include <memory>
#include <string>

namespace {

constexpr int kCodes = 20000;
constexpr int kKey600 = 0, kKey6 = 7, kKey4 = 5, kKey9 = 3;

// The search page on the loaded market, its view built and sized.
// Kept for the life of the process, like the application it draws in.
std::shared_ptr<QMBStockQueryViewController> searchPage() {
    static auto* kept = new std::shared_ptr<QMBStockQueryViewController>();
    std::shared_ptr<QMBStockQueryViewController>& page = *kept;
    if (page) return page;
    ChartBenchHome::Start();
    g_pStockTypeEx = std::make_unique<QMBStockTypeEx>();
    g_pDealInitStock = std::make_unique<QMBCDealInitStock>();
    marketbench::GeneratedMarket(kCodes).deliver(*g_pDealInitStock);
    QMBUserDefineBlock::WriteDefaultKeyboard(&g_ayKeyboard, 0);
    page = std::make_shared<QMBStockQueryViewController>();
    page->view()->setFrame(CGRectMake(0, 0, 320, 546));
    return page;
}

// One key typed on the text given; the rows it leaves are counted.
void BM_KeyToRows(benchmark::State& state, const char* before, int key) {
    auto page = searchPage();
    if (g_pDealInitStock->m_pObjList.empty()) {
        state.SkipWithError("the market did not load");
        return;
    }
    std::size_t rows = 0;
    for (auto _ : state) {
        page->m_text->setText(before);
        page->doSelect(key);
        rows += page->queriedData.size();
        benchmark::DoNotOptimize(page->m_table->numberOfRowsInSection(0));
    }
    state.counters["rows"] = static_cast<double>(rows) / static_cast<double>(state.iterations());
}
// The first key of a code: many hits, eleven rows kept.
BENCHMARK_CAPTURE(BM_KeyToRows, first_key_600, "", kKey600)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_KeyToRows, first_key_6, "", kKey6)->Unit(benchmark::kMicrosecond);
// A further key narrowing the code.
BENCHMARK_CAPTURE(BM_KeyToRows, narrowing_4, "600", kKey4)->Unit(benchmark::kMicrosecond);
// No hit: the network search is asked for (no connection here).
BENCHMARK_CAPTURE(BM_KeyToRows, miss, "99999", kKey9)->Unit(benchmark::kMicrosecond);
// The delete key: one character off, the search again and the labels reloaded.
BENCHMARK_CAPTURE(BM_KeyToRows, delete_key, "6000", QMBStockQueryViewController::kKeyDelete)->Unit(benchmark::kMicrosecond);

// One key typed as above, then the result table painted as the screen
// shows it: the keystroke as the user sees it. Goal: at most 1 ms.
void BM_KeyToPaintedRows(benchmark::State& state, const char* before, int key) {
    auto page = searchPage();
    if (g_pDealInitStock->m_pObjList.empty()) {
        state.SkipWithError("the market did not load");
        return;
    }
    std::size_t rows = 0;
    for (auto _ : state) {
        page->m_text->setText(before);
        page->doSelect(key);
        rows += page->queriedData.size();
        QImage image = platform::grabView(page->m_table.get());
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["rows"] = static_cast<double>(rows) / static_cast<double>(state.iterations());
}
BENCHMARK_CAPTURE(BM_KeyToPaintedRows, first_key_600, "", kKey600)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_KeyToPaintedRows, narrowing_4, "600", kKey4)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_KeyToPaintedRows, miss, "99999", kKey9)->Unit(benchmark::kMicrosecond);

// The search the letter keyboard runs after its delay.
void BM_LetterSearchToRows(benchmark::State& state, const char* text) {
    auto page = searchPage();
    std::size_t rows = 0;
    for (auto _ : state) {
        page->doQueryWithString(text);
        rows += page->queriedData.size();
    }
    state.counters["rows"] = static_cast<double>(rows) / static_cast<double>(state.iterations());
}
BENCHMARK_CAPTURE(BM_LetterSearchToRows, initials_zg, "zg")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_LetterSearchToRows, initials_miss, "zzzz")->Unit(benchmark::kMicrosecond);

}  // namespace
