#pragma once
// Helpers of the quote panel and bottom strip tests: trading-time tables of
// every market family, a quote message window in a display mode with the
// panel it makes, and snapshot records written field by field.
#include "ChartTestSupport.h"
#include "charts/QMBCNowAndTrace.h"
#include "charts/QMBCTraceBottomBox.h"

#include <cstring>
#include <string>
#include <vector>

namespace paneltest {

// Colours the tests tell apart.
inline constexpr const char* kColours =
    "DebugInfo=0\r\nUPCOLOR=255,0,0\r\nDOWNCOLOR=0,255,0\r\nWHITE=250,250,250\r\nBACKCOLOR=0,0,0\r\n"
    "FIXTEXTCOLOR=192,192,192\r\nXIANSHOU=255,255,0\r\nGRIDCOLOR=96,96,96\r\nTITLECOLOR=255,200,0\r\n";
inline constexpr const char* kUp = "#ff0000";
inline constexpr const char* kDown = "#00ff00";
inline constexpr const char* kWhite = "#fafafa";
inline constexpr const char* kPureWhite = "#ffffff";

inline testserver::MarketKind kind(const char* name, std::uint16_t type, std::int16_t minutes,
                                   std::vector<std::pair<std::int16_t, std::int16_t>> sessions) {
    testserver::MarketKind k;
    k.name = name;
    k.type = type;
    k.totalMinutes = minutes;
    k.sessions = std::move(sessions);
    return k;
}

// The test server's Shanghai and Shenzhen blocks, and one block each of
// Hong Kong (330 minutes), futures (270), the 0x465x kind, international
// markets (600) and foreign exchange (the whole day).
inline std::vector<testserver::MarketBlockData> allMarkets() {
    std::vector<testserver::MarketBlockData> blocks = testserver::QuoteMarket::Small().blocks;
    blocks.push_back(charttest::block("香港证券", 0x2100, kind("主板", 0x2101, 330, {{570, 720}, {780, 960}})));
    blocks.push_back(charttest::block("期货", 0x4100, kind("商品期货", 0x4101, 270, {{555, 690}, {780, 915}})));
    blocks.push_back(charttest::block("联合", 0x4650, kind("联合", 0x4651, 240, {{570, 690}, {780, 900}})));
    blocks.push_back(charttest::block("国际市场", 0x5100, kind("国际指数", 0x5110, 600, {{930, 1440}, {0, 90}})));
    blocks.push_back(charttest::block("外汇", 0x8100, kind("外汇", 0x8101, 1440, {{480, 1440}, {0, 480}})));
    return blocks;
}

// A window on the time-share page in the display mode (14 asks the report
// form), its panel and, in the modes that have one, its bottom strip.
struct PanelWindow {
    PanelWindow(StockUserInfo s, std::int16_t mode, QMBCOrvRect rect = QMBCOrvRectMake(0, 0, 400, 600))
        : stock(s) {
        window.m_ShowNowAndTrace = mode;
        window.Create(rect, MENU_HQ_TREND, &stock, nullptr, 0, 1);
        window.SetView(&view);
        panel = dynamic_cast<QMBCNowAndTrace*>(window.m_pNowAndTrace.get());
        strip = dynamic_cast<QMBCTraceBottomBox*>(window.m_pTraceBottom.get());
        chart = dynamic_cast<QMBCFenshiAnalysis*>(window.GetFenShiObj()->GetFenshiObj());
    }
    // The market record as the window keeps it.
    template <class Record>
    void setRecord(const Record& record) {
        window.SetShareRealTimeData(reinterpret_cast<const char*>(&record), sizeof record,
                                    stock.m_ciStockCode.m_cCodeType);
    }
    void setOther(std::uint16_t minutes, std::uint32_t current, std::uint32_t outside, std::uint32_t inside) {
        StockOtherData other{};
        other.m_nTime = minutes;
        other.m_lCurrent = current;
        other.m_lOutside = outside;
        other.m_lInside = inside;
        window.SetStockOtherData(&other);
    }
    // Ticks as the window keeps them after a tick answer.
    void setTicks(const std::vector<StockTick>& ticks) {
        std::string answer(20, '\0');
        const auto count = static_cast<std::int32_t>(ticks.size());
        std::memcpy(answer.data() + 16, &count, 4);
        answer.append(reinterpret_cast<const char*>(ticks.data()), ticks.size() * sizeof(StockTick));
        window.SetStockTraceData(answer.data(), static_cast<std::int32_t>(answer.size()));
    }
    // The panel's drawing into a recording context.
    void record(charttest::RecordingCDC& dc) {
        if (panel) panel->Draw(&dc);
    }
    // The window's drawing into an image through a recording context, so
    // that what was recorded can be found in the picture.
    QImage recordAndRender(charttest::RecordingCDC& dc, int width, int height) {
        QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
        image.fill(0xFF000000);
        {
            platform::CGContext ctx(image);
            platform::UIGraphicsContextScope scope(&ctx);
            window.Draw(&dc, window.m_rect, nullptr);
        }
        return image.convertToFormat(QImage::Format_RGB32);
    }
    QImage render(int width, int height) { return charttest::renderWindow(window, width, height); }

    StockUserInfo stock;
    mkttest::PlainView view;
    QMBCMsgWnd window;
    QMBCNowAndTrace* panel = nullptr;
    QMBCTraceBottomBox* strip = nullptr;
    QMBCFenshiAnalysis* chart = nullptr;
};

// ---- Snapshot fixtures: a day of plausible figures of each market ----

// A Shanghai A share (previous close 7.230): last 7.350, five asks from
// 7.360 up and five bids from 7.340 down by 0.010.
inline HSStockRealTime stockRecord() {
    HSStockRealTime r{};
    r.m_lOpen = 7250;
    r.m_lMaxPrice = 7400;
    r.m_lMinPrice = 7180;
    r.m_lNewPrice = 7350;
    r.m_lTotal = 12345600;
    r.m_fAvgPrice = 90000000.0f;
    std::int32_t* bid[5] = {&r.m_lBuyPrice1, &r.m_lBuyPrice2, &r.m_lBuyPrice3, &r.m_lBuyPrice4, &r.m_lBuyPrice5};
    std::uint32_t* bidCount[5] = {&r.m_lBuyCount1, &r.m_lBuyCount2, &r.m_lBuyCount3, &r.m_lBuyCount4, &r.m_lBuyCount5};
    std::int32_t* ask[5] = {&r.m_lSellPrice1, &r.m_lSellPrice2, &r.m_lSellPrice3, &r.m_lSellPrice4, &r.m_lSellPrice5};
    std::uint32_t* askCount[5] = {&r.m_lSellCount1, &r.m_lSellCount2, &r.m_lSellCount3, &r.m_lSellCount4,
                                  &r.m_lSellCount5};
    for (int k = 0; k < 5; ++k) {
        *bid[k] = 7340 - 10 * k;
        *bidCount[k] = 100u * static_cast<std::uint32_t>(10 + 7 * k);
        *ask[k] = 7360 + 10 * k;
        *askCount[k] = 100u * static_cast<std::uint32_t>(5 + 3 * k);
    }
    r.m_nHand = 100;
    return r;
}

// The Shanghai composite index (previous close 3050.120).
inline HSIndexRealTime indexRecord() {
    HSIndexRealTime r{};
    r.m_lOpen = 3051000;
    r.m_lMaxPrice = 3080000;
    r.m_lMinPrice = 3040000;
    r.m_lNewPrice = 3070000;
    r.m_lTotal = 200000000;
    r.m_fAvgPrice = 250000000.0f;
    r.m_nRiseCount = 600;
    r.m_nFallCount = 400;
    r.m_nTotalStock1 = 1200;
    r.m_lBuyCount = 5000000;
    r.m_lSellCount = 4000000;
    r.m_nHand = 100;
    return r;
}

// A futures contract (previous settlement 3865.200), also the record of
// the 0x465x kinds and the international markets.
inline HSQHRealTime futuresRecord(std::int32_t prevClose) {
    HSQHRealTime r{};
    r.m_lOpen = prevClose + 1000;
    r.m_lMaxPrice = prevClose + 24000;
    r.m_lMinPrice = prevClose - 12000;
    r.m_lNewPrice = prevClose + 18600;
    r.m_lTotal = 86420;
    r.m_lChiCangLiang = 123456;
    r.m_lBuyPrice1 = r.m_lNewPrice - 200;
    r.m_lBuyCount1 = 12;
    r.m_lSellPrice1 = r.m_lNewPrice + 200;
    r.m_lSellCount1 = 9;
    r.m_lPreJieSuanPrice = prevClose;
    r.m_lJieSuanPrice = prevClose + 15000;
    r.m_lUPPER_LIM = prevClose + prevClose / 10;
    r.m_lLOWER_LIM = prevClose - prevClose / 10;
    r.m_nHand = 1;
    r.m_lPreClose = prevClose;
    return r;
}

// A Hong Kong share (previous close 58.350), bid 58.300 and ask 58.400,
// 1000 shares to a lot in the word after the IEV.
inline HSHKStockRealTime hongKongRecord() {
    HSHKStockRealTime r{};
    r.m_lOpen = 58400;
    r.m_lMaxPrice = 59000;
    r.m_lMinPrice = 58000;
    r.m_lNewPrice = 58350 + 250;
    r.m_lTotal = 3456000;
    r.m_fAvgPrice = 201000000.0f;
    r.m_lBuyPrice = 58550;
    r.m_lSellPrice = 58600;
    std::int32_t* buy[5] = {&r.m_lBuyCount1, &r.m_lBuyCount2, &r.m_lBuyCount3, &r.m_lBuyCount4, &r.m_lBuyCount5};
    std::int32_t* sell[5] = {&r.m_lSellCount1, &r.m_lSellCount2, &r.m_lSellCount3, &r.m_lSellCount4,
                             &r.m_lSellCount5};
    std::uint16_t* buyOrders[5] = {&r.m_lBuyOrder1, &r.m_lBuyOrder2, &r.m_lBuyOrder3, &r.m_lBuyOrder4, &r.m_lBuyOrder5};
    std::uint16_t* sellOrders[5] = {&r.m_lSellOrder1, &r.m_lSellOrder2, &r.m_lSellOrder3, &r.m_lSellOrder4,
                                    &r.m_lSellOrder5};
    for (int k = 0; k < 5; ++k) {
        *buy[k] = 1000 * (20 + 5 * k);
        *sell[k] = 1000 * (15 + 4 * k);
        *buyOrders[k] = static_cast<std::uint16_t>(3 + k);
        *sellOrders[k] = static_cast<std::uint16_t>(2 + k);
    }
    r.m_lMatchType = 1000;
    return r;
}

// A foreign-exchange rate (previous close 6.8500 in ten-thousandths).
inline HSWHRealTime foreignRecord() {
    HSWHRealTime r{};
    r.m_lOpen = 68520;
    r.m_lMaxPrice = 68800;
    r.m_lMinPrice = 68300;
    r.m_lNewPrice = 68710;
    r.m_lBuyPrice = 68700;
    r.m_lSellPrice = 68720;
    return r;
}

// Three ticks a minute from minute `first`, priced around the previous
// close, each with a bid and ask one step either side; cumulative volume
// grows by 100 shares × (tick + 1).
inline std::vector<StockTick> ticks(std::int32_t prevClose, int count, int first = 60, std::int32_t step = 10) {
    std::vector<StockTick> out;
    std::uint32_t cumulative = 0;
    for (int t = 0; t < count; ++t) {
        StockTick tick{};
        tick.m_nTime = static_cast<std::int16_t>(first + t / 3);
        tick.m_lNewPrice = prevClose + step * ((t % 5) - 2);
        cumulative += 100u * static_cast<std::uint32_t>(t + 1);
        tick.m_lCurrent = cumulative;
        tick.m_lBuyPrice = tick.m_lNewPrice - step;
        tick.m_lSellPrice = tick.m_lNewPrice + step;
        out.push_back(tick);
    }
    return out;
}

// The quoted texts of recorded lines, in order.
inline std::vector<std::string> texts(const charttest::RecordingCDC& dc) {
    std::vector<std::string> out;
    for (const std::string& l : dc.with("text ")) {
        const auto a = l.find('"'), b = l.rfind('"');
        if (a != std::string::npos && b > a) out.push_back(l.substr(a + 1, b - a - 1));
    }
    return out;
}

// The first recorded text line that shows exactly this text, or "".
inline std::string lineOf(const charttest::RecordingCDC& dc, const std::string& shown) {
    for (const std::string& l : dc.with("text "))
        if (l.find("\"" + shown + "\"") != std::string::npos) return l;
    return {};
}

// x and y of a recorded text line.
inline QMBCOrvPoint pointOf(const std::string& line) {
    QMBCOrvPoint p{-1, -1};
    std::sscanf(line.c_str(), "text %d,%d", &p.x, &p.y);
    return p;
}

}  // namespace paneltest
