// A whole K-line page redrawn into a 1024 × 768 image as its host view draws
// it: the window's cursor data box, the K-line pane (candles and moving
// averages, value labels, time marks) and the lower indicator pane, with
// 2,000 day bars held and the cursor line on. Argument: the lower pane's
// indicator (22 volume, 1677 MACD, 1689 KDJ). The goal is at most 2 ms a
// redraw on one core, whichever the lower pane. With QMB_DUMP_SCREENSHOTS
// naming a folder, the last redraw is saved there as
// kline_page_<indicator>.png, to compare builds pixel for pixel.
#include "ChartBenchHome.h"
#include "charts/QMBCTechAnalysis.h"
#include "market/QMBCFenShiObj.h"
#include "market/QMBCMsgWnd.h"
#include "platform/graphics/CGContext.h"

#include <QImage>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 1024;
constexpr int kHeight = 768;
constexpr int kBars = 2000;

std::string answerOf(std::int32_t key, const CodeInfo& code) {
    std::string out(20, '\0');
    const std::uint16_t type = 0x040A;
    const std::uint32_t count = kBars;
    std::memcpy(out.data(), &type, 2);
    std::memcpy(out.data() + 4, &key, 4);
    std::memcpy(out.data() + 8, &code, 8);
    std::memcpy(out.data() + 16, &count, 4);
    std::int32_t close = 10000;
    for (int t = 0; t < kBars; ++t) {
        StockCompDayDataEx b{};
        b.m_lDate = static_cast<std::uint32_t>(19900101 + (t / 28) * 100 % 1200 + t % 28 + (t / 336) * 10000);
        b.m_lOpenPrice = close;
        close = std::max(200, close + static_cast<std::int32_t>(std::lround(150 * std::sin(t / 7.0) + 40 * std::cos(t / 3.1))));
        b.m_lClosePrice = close;
        b.m_lMaxPrice = std::max(b.m_lOpenPrice, close) + 30 + t % 50;
        b.m_lMinPrice = std::max(1, std::min(b.m_lOpenPrice, close) - 30 - t % 40);
        b.m_lTotal = static_cast<std::uint32_t>(100000 + (t * 7919) % 90000);
        out.append(reinterpret_cast<const char*>(&b), sizeof b);
    }
    return out;
}

void BM_KLinePageRedraw1024x768(benchmark::State& state) {
    ChartBenchHome::Start();
    StockUserInfo stock{};
    stock.m_ciStockCode.m_cCodeType = 0x1101;
    std::memcpy(stock.m_ciStockCode.m_cCode, "600000", 6);
    stock.m_lPrevClose = 10000;
    QMBCMsgWnd window;
    window.Create(QMBCOrvRectMake(0, 0, kWidth, kHeight), MENU_HQ_TECH, &stock, nullptr, 0, 1);
    auto* page = dynamic_cast<QMBCTechAnalysis*>(window.GetFenShiObj()->GetTechObj());
    if (!page) {
        state.SkipWithError("no K-line page");
        return;
    }
    page->SetTechAnaObj(static_cast<int>(state.range(0)));
    const std::string answer = answerOf(page->GetKey(), stock.m_ciStockCode);
    page->OnUpdateData(answer.data(), static_cast<std::int32_t>(answer.size()));
    if (page->m_nValueNum != kBars) {
        state.SkipWithError("bars not taken");
        return;
    }
    const QMBCOrvRect k = page->m_pKLineObj->GetDrawRect();
    page->MouseDown(0, QMBCOrvPoint{(k.left + k.right) / 2, k.top + 40});
    QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        image.fill(0xFF000000);
        platform::CGContext ctx(image);
        platform::UIGraphicsContextScope scope(&ctx);
        window.DrawSelf();
        benchmark::DoNotOptimize(image.constBits());
    }
    if (const char* dump = std::getenv("QMB_DUMP_SCREENSHOTS"))
        image.save(QString::fromStdString(std::string(dump) + "/kline_page_" + std::to_string(state.range(0)) + ".png"));
}
BENCHMARK(BM_KLinePageRedraw1024x768)->ArgName("indicator")->Arg(22)->Arg(1677)->Arg(1689)->Unit(benchmark::kMillisecond);

}  // namespace
