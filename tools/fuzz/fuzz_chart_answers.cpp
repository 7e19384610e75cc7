// Quote answers as the time-share chart takes them: day, past-day and index
// minutes, prices only, volumes with news times, buy/sell values, open
// interest, finance fields, tick pages and pushed items. The chart is the
// one a quote message window makes for its page object, laid out on the
// window, so that every answer also runs through the panes' scaling, and the
// window is drawn after it. Nothing may be read outside the answer. Input: byte 0 chooses the price
// pane's kind (low two bits), the display mode (bits 2-4: none, ticks, two
// tick lists, split, past day, panel, ticks only, none) and the lower-pane
// mode (bits 5-7, 0 to 5); the answer follows, its key and code written
// into its head so that the chart takes it. Pushes are taken as if an
// answer had come before.
#include "charts/ChartObjects.h"
#include "charts/QMBCFenshiAnalysis.h"
#include "charts/QMBCPriceAVG.h"
#include "core/QMBCDisStyleObj.h"
#include "market/QMBCFenShiObj.h"
#include "market/QMBCMsgWnd.h"
#include "market/QMBStockTypeEx.h"
#include "platform/graphics/CGContext.h"

#include <QGuiApplication>
#include <QImage>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

// Small, so that drawing costs little of each run.
constexpr int kWidth = 400;
constexpr int kHeight = 300;

// Kept for the life of the process, like the application it draws in.
struct Harness {
    Harness() {
        // The style's files go into a folder of this run.
        char pattern[] = "/tmp/qmbfuzz-XXXXXX";
        if (const char* dir = mkdtemp(pattern)) folder = dir;
        setenv("QMB_DOCUMENTS", (folder + "/Documents").c_str(), 1);
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(folder, ignored);
        });
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        app = std::make_unique<QGuiApplication>(argc, argv);
        g_pDefStyle = std::make_unique<QMBCDisStyleObj>();
        g_pDefStyle->InitStyle();
        g_pDefStyle->CalcFontSize();
        g_pStockTypeEx = std::make_unique<QMBStockTypeEx>();
        InstallChartObjectMakers();
        stock.m_ciStockCode.m_cCodeType = 0x1101;
        std::memcpy(stock.m_ciStockCode.m_cCode, "600000", 6);
        stock.m_lPrevClose = 7230;
        stock.m_l5DayVol = 1000;
        window.Create(QMBCOrvRectMake(0, 0, kWidth, kHeight), MENU_HQ_TREND, &stock, nullptr, 0, 1);
        chart = window.GetFenShiObj() ? dynamic_cast<QMBCFenshiAnalysis*>(window.GetFenShiObj()->GetFenshiObj()) : nullptr;
        if (!chart) std::abort();
    }
    static inline std::string folder;
    int argc = 1;
    char name[8] = "fuzz";
    char* argv[2] = {name, nullptr};
    std::unique_ptr<QGuiApplication> app;
    StockUserInfo stock{};
    QMBCMsgWnd window;
    QMBCFenshiAnalysis* chart = nullptr;
    QImage image{kWidth, kHeight, QImage::Format_ARGB32_Premultiplied};
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Harness& h = *new Harness;
    if (size < 1) return 0;
    std::vector<char> answer(data + 1, data + size);
    static const std::int16_t displays[] = {0, 1, 15, 6, 5, 2, 3, 0};
    QMBCFenshiAnalysis& chart = *h.chart;
    h.window.m_ShowNowAndTrace = displays[(data[0] >> 2) & 7];
    // The lower pane's mode through the chart, which lays the panes out again.
    chart.SetStock(&h.stock, (data[0] >> 5) % 6);
    if (chart.m_pPrice) chart.m_pPrice->SetStockType(data[0] & 3);
    chart.setM_nCommState(1);
    const std::int32_t key = chart.GetKey();
    if (answer.size() >= 8) std::memcpy(answer.data() + 4, &key, sizeof key);
    if (answer.size() >= 16) std::memcpy(answer.data() + 8, &h.stock.m_ciStockCode, 8);
    chart.OnUpdateData(answer.empty() ? nullptr : answer.data(), static_cast<std::int32_t>(answer.size()));
    platform::CGContext context(h.image);
    platform::UIGraphicsContextScope scope(&context);
    h.window.DrawSelf();
    return 0;
}
