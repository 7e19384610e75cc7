// The quote panel of every market in its "now" and "report" forms, the
// tick displays, the bid and ask ladders and the bottom quote strip, drawn
// into images and compared with reference pictures.
// QMB_UPDATE_SCREENSHOTS=1 writes the references afresh (look at each
// before committing it); QMB_DUMP_SCREENSHOTS=<folder> saves this run's.
#include "PanelTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

using paneltest::PanelWindow;

namespace {

// One picture: the name is both the reference file and the failure label, and width and height
// serve for the window and for the image. The fill function puts the market's figures into a
// window that already exists.
struct Scene {
    const char* name;
    StockUserInfo stock;
    std::int16_t mode;
    int width, height;
    std::function<void(PanelWindow&)> fill;
};

StockUserInfo named(std::uint16_t type, const char* code, const char* gbkName, std::int32_t prevClose,
                    std::uint32_t fiveDay) {
    StockUserInfo s = mkttest::stock(type, code, prevClose);
    // Copies 16 bytes at most and adds no terminator. GBK takes two bytes a character here, so a
    // four-character name fills 8.
    std::memcpy(s.m_cStockName, gbkName, std::min<std::size_t>(std::strlen(gbkName), 16));
    s.m_l5DayVol = fiveDay;
    return s;
}

// The fifteen ticks run three to a minute from minute 60 to 64, in steps of 0.010 around the
// previous close.
void stockDay(PanelWindow& w) {
    w.setRecord(paneltest::stockRecord());
    w.setOther(120, 500, 6000000, 5000000);
    w.window.m_fCaiWuLiuTong = 100000;
    w.window.m_fCaiWuPerIncome = 0.5f;
    w.setTicks(paneltest::ticks(w.stock.m_lPrevClose, 15));
}

// Index figures enter through SetIndexNowData, not through setRecord. The tick step is 1000, a
// whole point, to suit a level near 3050.
void indexDay(PanelWindow& w) {
    const HSIndexRealTime index = paneltest::indexRecord();
    w.window.SetIndexNowData(&index);
    w.setOther(120, 0, 0, 0);
    w.setTicks(paneltest::ticks(w.stock.m_lPrevClose, 15, 60, 1000));
}

// The record is built from the window's own previous close, so the futures, 0x4651 and 0x5110
// scenes can share this function.
void futuresDay(PanelWindow& w) {
    w.setRecord(paneltest::futuresRecord(w.stock.m_lPrevClose));
    w.setOther(100, 7, 40000, 46000);
    w.setTicks(paneltest::ticks(w.stock.m_lPrevClose, 15, 60, 200));
}

void hongKongDay(PanelWindow& w) {
    w.setRecord(paneltest::hongKongRecord());
    w.setOther(150, 2000, 0, 0);
    w.setTicks(paneltest::ticks(w.stock.m_lPrevClose, 15, 60, 50));
}

// This market gets no ticks; its scene shows the record alone.
void foreignDay(PanelWindow& w) {
    w.setRecord(paneltest::foreignRecord());
    w.setOther(600, 0, 0, 0);
}

const char kBankName[] = "\xCA\xBE\xC0\xFD\xD2\xF8\xD0\xD0";     // 示例银行 in GBK
const char kIndexName[] = "\xC9\xCF\xD6\xA4\xD6\xB8\xCA\xFD";    // 上证指数
const char kHongKongName[] = "\xB8\xDB\xB5\xBA\xB5\xE7\xD1\xB6";  // 港岛电讯

// Scenes of one market share a stock and its figures, so their pictures differ by mode and size
// alone. The index report appears twice in mode 14, at 500 × 300 and at 200 × 500, because the
// width decides its layout.
std::vector<Scene> scenes() {
    const StockUserInfo bank = named(0x1101, "600000", kBankName, 7230, 90000);
    const StockUserInfo index = named(0x1100, "1A0001", kIndexName, 3050120, 0);
    const StockUserInfo hongKong = named(0x2101, "01001", kHongKongName, 58350, 6000);
    return {
        {"panel_stock_now.png", bank, 2, 400, 600, stockDay},
        {"panel_stock_report.png", bank, 14, 400, 300, stockDay},
        {"panel_stock_ticks.png", bank, 1, 400, 700, stockDay},
        {"panel_stock_tick_list.png", bank, 3, 400, 400, stockDay},
        {"panel_index_now.png", index, 2, 600, 400, indexDay},
        {"panel_index_report.png", index, 14, 500, 300, indexDay},
        {"panel_index_report_column.png", index, 14, 200, 500, indexDay},
        {"panel_futures_now.png", mkttest::stock(0x4101, "IF2612", 3865200), 2, 500, 400, futuresDay},
        {"panel_union_now.png", mkttest::stock(0x4651, "UN0001", 3865200), 2, 500, 300, futuresDay},
        {"panel_international_report.png", mkttest::stock(0x5110, "IX0001", 3865200), 14, 500, 400, futuresDay},
        {"panel_foreign_now.png", mkttest::stock(0x8101, "FX0001", 68500), 2, 500, 400, foreignDay},
        {"panel_hongkong_now.png", hongKong, 2, 480, 600, hongKongDay},
        {"panel_hongkong_report.png", hongKong, 14, 480, 400, hongKongDay},
        {"panel_stock_ladder.png", bank, 9, 400, 400, stockDay},
        {"panel_hongkong_ladder.png", hongKong, 9, 400, 400, hongKongDay},
        {"strip_stock.png", bank, 5, 800, 500, stockDay},
    };
}

}  // namespace

TEST(QuotePanelScreenshotTest, EveryLayoutMatchesItsReferencePicture) {
    charttest::ChartHome home(paneltest::kColours, paneltest::allMarkets());
    charttest::ScopedTimeZone zone("UTC");
    for (const Scene& scene : scenes()) {
        PanelWindow w(scene.stock, scene.mode, QMBCOrvRectMake(0, 0, scene.width, scene.height));
        // The chart pointer comes from a dynamic_cast and may be null. Otherwise 120 minutes are
        // written straight into its arrays: prices 0 to 160 above the previous close, repeating
        // every 17 minutes, an average fixed at 40 above it, and volumes from 1000 to 1370.
        if (w.chart) {
            for (int m = 0; m < 120; ++m) {
                w.chart->m_pPriceValues[static_cast<std::size_t>(m)] = scene.stock.m_lPrevClose + (m % 17) * 10;
                w.chart->m_pAvePriceValues[static_cast<std::size_t>(m)] = scene.stock.m_lPrevClose + 40;
                w.chart->m_pChengJiaoValues[static_cast<std::size_t>(m)] = 1000 + 37 * (m % 11);
            }
            // The count and SetData follow the loop, when all 120 values are in place.
            w.chart->m_nValueNum = 120;
            w.chart->SetData();
        }
        scene.fill(w);
        const QImage image = w.render(scene.width, scene.height);
        if (const char* dump = std::getenv("QMB_DUMP_SCREENSHOTS"))
            image.save(QString::fromStdString(std::string(dump) + "/" + scene.name));
        bool written = false;
        const std::string failure = testsupport::compareWithReference(image, scene.name, &written);
        // EXPECT, not ASSERT, so that one differing picture does not keep the remaining scenes
        // from being compared.
        EXPECT_EQ(failure, "") << scene.name;
    }
}
