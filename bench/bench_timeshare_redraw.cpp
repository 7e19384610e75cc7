// A whole time-share page redrawn into a 1024 × 768 image: the window's
// cursor data box, the price pane with its axis, price and average curves,
// the volume pane and the volume-ratio pane of a Shanghai stock with a full
// day of 241 minutes from the test server's market. The goal is at most
// 1 ms a redraw on one core. Apart from it, the push of one new minute: the
// chart takes the pushed item, opens the minute and feeds its panes, alone
// and with the redraw of the page that the push asks for.
#include "ChartBenchHome.h"
#include "charts/QMBCFenshiAnalysis.h"
#include "core/QMBCDisStyleObj.h"
#include "core/QMBCMacFilePath.h"
#include "core/QMBCOrvCDC.h"
#include "charts/QMBCLiangBi.h"
#include "charts/QMBCPriceAVG.h"
#include "charts/QMBCVolume.h"
#include "market/QMBCDealInitStock.h"
#include "market/QMBCFenShiObj.h"
#include "market/QMBCMsgWnd.h"
#include "market/QMBStockTypeEx.h"
#include "platform/QtRunLoop.h"
#include "platform/graphics/CGContext.h"
#include "testserver/QuoteFeed.h"
#include "testserver/QuoteMarket.h"

#include <QGuiApplication>
#include <QImage>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

namespace {

constexpr int kWidth = 1024;
constexpr int kHeight = 768;
constexpr std::uint32_t kVolumeRatioMenu = 1642;

// The market's code tables and trading times, loaded once.
void loadMarket() {
    for (testserver::MarketBlockData block : testserver::QuoteMarket::Small().blocks) {
        if (block.date == 0) block.date = 20261214;
        const std::string bytes = block.bytes();
        g_pDealInitStock->AddMarketData(bytes.data(), static_cast<int>(block.stocks.size()),
                                        static_cast<int>(bytes.size()));
        for (const auto& kind : block.kinds) {
            auto type = std::make_unique<StockType>();
            std::memset(type.get(), 0, sizeof(StockType));
            type->m_nStockType = kind.type;
            type->m_nPriceUnit = 1000;
            type->m_nTotalTime = kind.totalMinutes;
            for (std::size_t i = 0; i < kind.sessions.size() && i < 11; ++i)
                type->m_nNewTimes[i] = HSTypeTime{static_cast<std::int16_t>(kind.sessions[i].first),
                                                  static_cast<std::int16_t>(kind.sessions[i].second)};
            g_pStockTypeEx->AddAndReplace(std::move(type));
        }
    }
}

// A time-share page of the market's first Shanghai stock, its series filled
// with the day's first `minutes` minutes (the whole day by default).
class Page {
public:
    explicit Page(int minutes = 241) : m_feed(testserver::QuoteMarket::Small()) {
        while (m_feed.minute() < minutes - 1) m_feed.step();
        const testserver::Security* s = m_feed.find(0x1101, "600000");
        if (!s) return;
        m_stock.m_ciStockCode.m_cCodeType = s->type;
        std::memcpy(m_stock.m_ciStockCode.m_cCode, s->code.data(), std::min<std::size_t>(s->code.size(), 6));
        m_stock.m_lPrevClose = s->prevClose;
        m_stock.m_l5DayVol = 1200000;
        m_window.Create(QMBCOrvRectMake(0, 0, kWidth, kHeight), MENU_HQ_TREND, &m_stock, nullptr, 0, 1);
        m_window.GetFenShiObj()->OnMenuMsg(kVolumeRatioMenu, nullptr);
        chart = dynamic_cast<QMBCFenshiAnalysis*>(m_window.GetFenShiObj()->GetFenshiObj());
        if (!chart) return;
        double amount = 0;
        std::uint32_t before = 0;
        for (int m = 0; m < minutes; ++m) {
            const auto i = static_cast<std::size_t>(m);
            const std::int32_t price = m_feed.priceAt(*s, m);
            const std::uint32_t total = m_feed.volumeAt(*s, m);
            const auto volume = static_cast<std::int32_t>(total - before);
            before = total;
            amount += static_cast<double>(price) * volume;
            chart->m_pPriceValues[i] = price;
            chart->m_pChengJiaoValues[i] = volume;
            chart->m_pAvePriceValues[i] = total ? static_cast<std::int32_t>(amount / total + 0.5) : price;
            chart->m_pLiangBiValues[i] =
                static_cast<std::int32_t>(static_cast<double>(total) * 240 * 100 / ((m + 1.0) * m_stock.m_l5DayVol));
        }
        chart->m_nValueNum = minutes;
        chart->m_lTotalVol = before;
        chart->m_lTotalPrice = amount;
        const std::string record = m_feed.marketRecord(*s);
        m_window.SetShareRealTimeData(record.data(), static_cast<std::int32_t>(record.size()), s->type);
        chart->SetData();
        chart->DrawCursorLine();
        // As after the day's answer: pushes are taken from now on.
        chart->setM_nCommState(1);
        m_security = s;
        m_held = Held{minutes, static_cast<double>(before), amount};
    }

    // The push of the feed's next minute for this stock.
    std::string nextMinutePush() {
        m_feed.step();
        return m_security ? m_feed.pushAnswer({m_security}) : std::string();
    }

    // Back to the minutes held before a push, so that the next push opens
    // its minute again.
    void forgetPushedMinute() {
        const auto i = static_cast<std::size_t>(m_held.minutes);
        for (auto* series : {&chart->m_pPriceValues, &chart->m_pChengJiaoValues, &chart->m_pAvePriceValues,
                             &chart->m_pLiangBiValues, &chart->m_pBuyValues, &chart->m_pSellValues})
            if (i < series->size()) (*series)[i] = 0;
        chart->m_nValueNum = m_held.minutes;
        chart->m_lTotalVol = m_held.volume;
        chart->m_lTotalPrice = m_held.amount;
        chart->setM_nCommState(1);
    }

    void draw(QImage& image) {
        image.fill(0xFF000000);
        platform::CGContext ctx(image);
        platform::UIGraphicsContextScope scope(&ctx);
        m_window.DrawSelf();
    }

    // One piece of the page alone, to see where the time goes.
    template <class Piece>
    void drawPiece(QImage& image, Piece piece) {
        platform::CGContext ctx(image);
        QMBCOrvCDC dc;
        dc.InitDC(&ctx);
        piece(&dc);
    }

    QMBCFenshiAnalysis* chart = nullptr;

private:
    struct Held {
        int minutes = 0;
        double volume = 0;
        double amount = 0;
    };
    testserver::QuoteFeed m_feed;
    const testserver::Security* m_security = nullptr;
    Held m_held;
    StockUserInfo m_stock{};
    QMBCMsgWnd m_window;
};

void startOnce() {
    if (!ChartBenchHome::Start()) return;
    g_pStockTypeEx = std::make_unique<QMBStockTypeEx>();
    g_pDealInitStock = std::make_unique<QMBCDealInitStock>();
    loadMarket();
}

// 0 the whole page as its host view draws it; the pieces alone, to see
// where the time goes: 1 the background, 2 the price pane, 3 the volume
// pane, 4 the volume-ratio pane.
void BM_TimeSharePageRedraw1024x768(benchmark::State& state) {
    startOnce();
    Page page;
    if (!page.chart) {
        state.SkipWithError("no time-share chart");
        return;
    }
    QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    const auto piece = state.range(0);
    for (auto _ : state) {
        if (piece == 0) {
            page.draw(image);
        } else {
            page.drawPiece(image, [&](QMBCOrvCDC* dc) {
                if (piece == 1) dc->FillRect(QMBCOrvRectMake(0, 0, kWidth, kHeight), 0);
                if (piece == 2) page.chart->m_pPrice->Draw(dc);
                if (piece == 3) page.chart->m_pVolume->Draw(dc);
                if (piece == 4) page.chart->m_pLiangBi->Draw(dc);
            });
        }
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_TimeSharePageRedraw1024x768)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

// One pushed item opens minute 240 of a page holding 240 minutes: the chart
// takes it and feeds its panes; with argument 1 the page is then redrawn.
// Between rounds (not timed) the page goes back to its 240 minutes.
void BM_TimeSharePushOneMinute(benchmark::State& state) {
    startOnce();
    Page page(240);
    const std::string push = page.nextMinutePush();
    if (!page.chart || push.empty()) {
        state.SkipWithError("no time-share chart");
        return;
    }
    QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    const bool redraw = state.range(0) != 0;
    for (auto _ : state) {
        state.PauseTiming();
        page.forgetPushedMinute();
        state.ResumeTiming();
        page.chart->OnUpdateData(push.data(), static_cast<std::int32_t>(push.size()));
        if (redraw) page.draw(image);
        benchmark::DoNotOptimize(image.constBits());
    }
    if (page.chart->m_nValueNum != 241) state.SkipWithError("the push did not open its minute");
}
BENCHMARK(BM_TimeSharePushOneMinute)->ArgName("redraw")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
