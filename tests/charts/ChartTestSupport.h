#pragma once
// Helpers of the chart tests: a drawing context that records the primitives
// a chart draws, a quote message window on the time-share page with a
// stock, and trading-time records of the shapes the markets use.
#include "../market/MsgWndTestSupport.h"
#include "charts/ChartObjects.h"
#include "core/QMBCOrvCDC.h"
#include "core/QMBDrawImageData.h"
#include "market/InitDataRecords.h"
#include "market/QMBCDealInitStock.h"
#include "market/QMBStockTypeEx.h"
#include "market/QuoteRecords.h"
#include "charts/QMBCFenshiAnalysis.h"
#include "market/QMBCFenShiObj.h"
#include "market/QMBCMsgWnd.h"
#include "platform/graphics/CGContext.h"
#include "testserver/QuoteFeed.h"
#include "testserver/QuoteMarket.h"

#include <QImage>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

inline bool operator==(const QMBCOrvRect& a, const QMBCOrvRect& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
inline std::ostream& operator<<(std::ostream& out, const QMBCOrvRect& r) {
    return out << "{" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << "}";
}

namespace charttest {

// Records every primitive as a line of text ("fill 1,2,3,4 #ff0000 a0.2");
// drawing goes on into the bound context, if any. Text is measured by the
// real font.
class RecordingCDC : public QMBCOrvCDC {
public:
    using QMBCOrvCDC::LineTo;
    using QMBCOrvCDC::MoveTo;
    using QMBCOrvCDC::Line;

    void SetDCAlpha(float fAlpha) override {
        alpha = fAlpha;
        QMBCOrvCDC::SetDCAlpha(fAlpha);
    }
    QMBCOrvPoint MoveTo(int x, int y, std::uint32_t c) override {
        add("move " + xy(x, y));
        return QMBCOrvCDC::MoveTo(x, y, c);
    }
    int LineTo(int x, int y, std::uint32_t c) override {
        add("lineto " + xy(x, y) + " " + hex(c));
        return QMBCOrvCDC::LineTo(x, y, c);
    }
    void Line(int x1, int y1, int x2, int y2, std::uint32_t c) override {
        add("line " + xy(x1, y1) + " " + xy(x2, y2) + " " + hex(c));
        QMBCOrvCDC::Line(x1, y1, x2, y2, c);
    }
    // A polyline is recorded as its segments.
    void Polyline(const QMBCOrvPoint* p, int n, std::uint32_t c) override {
        for (int i = 1; p && i < n; ++i) add("line " + xy(p[i - 1].x, p[i - 1].y) + " " + xy(p[i].x, p[i].y) + " " + hex(c));
        QMBCOrvCDC::Polyline(p, n, c);
    }
    void FillRect(const QMBCOrvRect& r, std::uint32_t c) override {
        add("fill " + rect(r) + " " + hex(c) + alphaText());
        QMBCOrvCDC::FillRect(r, c);
    }
    int Ellipse(const QMBCOrvRect& r, std::uint32_t c) override {
        add("ellipse " + rect(r) + " " + hex(c));
        return QMBCOrvCDC::Ellipse(r, c);
    }
    int FilledEllipse(const QMBCOrvRect& r, std::uint32_t c) override {
        add("filledellipse " + rect(r) + " " + hex(c));
        return QMBCOrvCDC::FilledEllipse(r, c);
    }
    int TextOut(int x, int y, const char* s, std::uint32_t c, int f) override {
        add("text " + xy(x, y) + " \"" + (s ? s : "") + "\" " + hex(c));
        const int width = QMBCOrvCDC::TextOut(x, y, s, c, f);
        texts.push_back({x, y, s ? s : "", width, GetFontSize().cy});
        return width;
    }
    // Texts in a named font are recorded as texts too.
    QMBCOrvSize TextChinese(int x, int y, const char* s, std::uint32_t c, float size, int f,
                            const char* font) override {
        add("text " + xy(x, y) + " \"" + (s ? s : "") + "\" " + hex(c));
        const QMBCOrvSize drawn = QMBCOrvCDC::TextChinese(x, y, s, c, size, f, font);
        texts.push_back({x, y, s ? s : "", drawn.cx, drawn.cy});
        return drawn;
    }
    int DrawText(const char* s, const QMBCOrvRect& r, int f, std::uint32_t c) override {
        add("drawtext " + rect(r) + " \"" + (s ? s : "") + "\" " + hex(c) + " f" + std::to_string(f));
        return QMBCOrvCDC::DrawText(s, r, f, c);
    }

    // The recorded lines that begin with the prefix.
    std::vector<std::string> with(const std::string& prefix) const {
        std::vector<std::string> out;
        for (const std::string& l : lines)
            if (l.rfind(prefix, 0) == 0) out.push_back(l);
        return out;
    }
    std::string all() const {
        std::string out;
        for (const std::string& l : lines) out += l + "\n";
        return out;
    }

    std::vector<std::string> lines;
    // Where each text of TextOut and TextChinese went, with its measured
    // width and its font's line height.
    struct Text {
        int x, y;
        std::string text;
        int width, height;
    };
    std::vector<Text> texts;
    float alpha = 1.0f;

    static std::string xy(int x, int y) { return std::to_string(x) + "," + std::to_string(y); }
    static std::string rect(const QMBCOrvRect& r) {
        return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
               std::to_string(r.bottom);
    }
    static std::string hex(std::uint32_t c) {
        char b[16];
        std::snprintf(b, sizeof b, "#%06x", c & 0xFFFFFF);
        return b;
    }

private:
    void add(std::string line) { lines.push_back(std::move(line)); }
    std::string alphaText() const {
        if (alpha == 1.0f) return "";
        char b[16];
        std::snprintf(b, sizeof b, " a%.1f", static_cast<double>(alpha));
        return b;
    }
};

// A kind record with the sessions (open, close in minutes from midnight).
inline std::unique_ptr<StockType> stockType(std::uint16_t type, std::int16_t totalMinutes,
                                            std::vector<std::pair<int, int>> sessions, std::int16_t decimals = 2) {
    auto t = std::make_unique<StockType>();
    std::memset(t.get(), 0, sizeof(StockType));
    t->m_nStockType = type;
    t->m_nPriceUnit = 1000;
    t->m_nTotalTime = totalMinutes;
    for (std::size_t i = 0; i < sessions.size() && i < 11; ++i)
        t->m_nNewTimes[i] = HSTypeTime{static_cast<std::int16_t>(sessions[i].first),
                                       static_cast<std::int16_t>(sessions[i].second)};
    (void)decimals;
    return t;
}

// The trading-time table of a new process, with extra kinds replacing the built-in ones.
class ScopedStockTypes {
public:
    ScopedStockTypes() { g_pStockTypeEx = std::make_unique<QMBStockTypeEx>(); }
    ~ScopedStockTypes() { g_pStockTypeEx.reset(); }
    void add(std::unique_ptr<StockType> t) { g_pStockTypeEx->AddAndReplace(std::move(t)); }
};

// A fresh home with a display style (ScopedStyle's entries), the chart
// makers installed, and the trading-time table and code tables of the
// markets given (the test server's small market by default): the kinds go
// into g_pStockTypeEx, the blocks into the code-table loader, whose dates
// and sessions the clock times come from.
class ChartHome {
public:
    explicit ChartHome(const std::string& style = "DebugInfo=0\r\n",
                       const std::vector<testserver::MarketBlockData>& blocks = testserver::QuoteMarket::Small().blocks)
        : m_style(style) {
        g_pStockTypeEx = std::make_unique<QMBStockTypeEx>();
        g_pDealInitStock = std::make_unique<QMBCDealInitStock>();
        InstallChartObjectMakers();
        for (const auto& block : blocks) add(block);
    }
    // The market's globals go with the home (the makers among them).
    ~ChartHome() { ResetMarketGlobals(); }
    ChartHome(const ChartHome&) = delete;
    ChartHome& operator=(const ChartHome&) = delete;

    void add(testserver::MarketBlockData block) {
        if (block.date == 0) block.date = 20261214;
        const std::string bytes = block.bytes();
        g_pDealInitStock->AddMarketData(bytes.data(), static_cast<int>(block.stocks.size()),
                                        static_cast<int>(bytes.size()));
        for (const auto& k : block.kinds) {
            std::vector<std::pair<int, int>> sessions;
            for (auto [open, close] : k.sessions) sessions.emplace_back(open, close);
            g_pStockTypeEx->AddAndReplace(stockType(k.type, k.totalMinutes, sessions));
        }
    }
    std::string log() const { return m_style.log(); }
    platform::VirtualRunLoop& loop() { return m_loop.loop(); }

private:
    mkttest::ScopedStyle m_style;
    testsupport::ScopedVirtualRunLoop m_loop;
};

// The kinds of a market block of one kind.
inline testserver::MarketBlockData block(const char* name, std::uint16_t type, testserver::MarketKind kind) {
    testserver::MarketBlockData b;
    b.name = name;
    b.type = type;
    b.kinds = {std::move(kind)};
    return b;
}

// Sets the machine's time zone for the scope.
class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const char* zone) {
        if (const char* old = std::getenv("TZ")) m_old = old;
        setenv("TZ", zone, 1);
        tzset();
    }
    ~ScopedTimeZone() {
        if (m_old.empty())
            unsetenv("TZ");
        else
            setenv("TZ", m_old.c_str(), 1);
        tzset();
    }

private:
    std::string m_old;
};

// A quote message window on the time-share page of a stock (800 × 600 by
// default), with a plain host view and its time-share chart.
struct ChartWindow {
    explicit ChartWindow(StockUserInfo s, QMBCOrvRect rect = QMBCOrvRectMake(0, 0, 800, 600), std::int16_t mode = 0,
                         std::uint32_t menu = MENU_HQ_TREND)
        : stock(s) {
        window.m_ShowNowAndTrace = mode;
        window.Create(rect, menu, &stock, nullptr, 0, 1);
        window.SetView(&view);
        chart = dynamic_cast<QMBCFenshiAnalysis*>(window.GetFenShiObj()->GetFenshiObj());
    }
    // n minutes of prices rising by a step from the previous close, volume 100 × (minute + 1).
    void fill(int n, std::int32_t step = 10) {
        for (int m = 0; m < n; ++m) {
            chart->m_pPriceValues[static_cast<std::size_t>(m)] = stock.m_lPrevClose + step * (m + 1);
            chart->m_pAvePriceValues[static_cast<std::size_t>(m)] = stock.m_lPrevClose + step * m / 2;
            chart->m_pChengJiaoValues[static_cast<std::size_t>(m)] = 100 * (m + 1);
        }
        chart->m_nValueNum = n;
        chart->SetData();
    }
    StockUserInfo stock;
    mkttest::PlainView view;
    QMBCMsgWnd window;
    QMBCFenshiAnalysis* chart = nullptr;
};

// The stock record of a security of the test server's market.
inline StockUserInfo stockOf(const testserver::Security& s, std::int32_t fiveDayVolume = 0) {
    StockUserInfo out{};
    out.m_ciStockCode.m_cCodeType = s.type;
    std::memcpy(out.m_ciStockCode.m_cCode, s.code.data(), std::min<std::size_t>(s.code.size(), 6));
    std::memcpy(out.m_cStockName, s.gbkName.data(), std::min<std::size_t>(s.gbkName.size(), 16));
    out.m_lPrevClose = s.prevClose;
    out.m_l5DayVol = static_cast<std::uint32_t>(fiveDayVolume);
    return out;
}

// The window's whole drawing (background, title, page, boxes) on black.
inline QImage renderWindow(QMBCMsgWnd& window, int width, int height) {
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(0xFF000000);
    platform::CGContext ctx(image);
    platform::UIGraphicsContextScope scope(&ctx);
    window.DrawSelf();
    return image.convertToFormat(QImage::Format_RGB32);
}

// A quote message window on the time-share page of a security of the test
// server's market, its chart filled with the market's minutes up to the
// feed's current minute (what the time-share answer carries), and the
// window's real-time record of the market.
class TimeSharePage {
public:
    TimeSharePage(testserver::QuoteFeed& feed, const testserver::Security& security, QMBCOrvRect rect,
                  int lowerMode = 0, std::int16_t displayMode = 0, std::int32_t fiveDayVolume = 0)
        : stock(stockOf(security, fiveDayVolume)) {
        window.m_ShowNowAndTrace = displayMode;
        window.Create(rect, MENU_HQ_TREND, &stock, nullptr, 0, 1);
        if (lowerMode != 0) window.GetFenShiObj()->OnMenuMsg(lowerMode == 1 ? 1642 : 1641, nullptr);
        chart = dynamic_cast<QMBCFenshiAnalysis*>(window.GetFenShiObj()->GetFenshiObj());
        fill(feed, security);
    }

    // The market's minutes 0..feed.minute() into the series; the snapshot record.
    void fill(testserver::QuoteFeed& feed, const testserver::Security& s) {
        if (!chart) return;
        const int n = feed.minute() + 1;
        double amount = 0;
        std::uint32_t before = 0;
        for (int m = 0; m < n; ++m) {
            const std::int32_t price = feed.priceAt(s, m);
            const std::uint32_t total = feed.volumeAt(s, m);
            const auto volume = static_cast<std::int32_t>(total - before);
            before = total;
            amount += static_cast<double>(price) * volume;
            chart->m_pPriceValues[static_cast<std::size_t>(m)] = price;
            chart->m_pChengJiaoValues[static_cast<std::size_t>(m)] = volume;
            chart->m_pAvePriceValues[static_cast<std::size_t>(m)] =
                total ? static_cast<std::int32_t>(amount / total + 0.5) : price;
            chart->m_pLiangBiValues[static_cast<std::size_t>(m)] =
                stock.m_l5DayVol ? static_cast<std::int32_t>(static_cast<double>(total) * 240 * 100 /
                                                             ((m + 1.0) * stock.m_l5DayVol))
                                 : 0;
            chart->m_pBuyValues[static_cast<std::size_t>(m)] = static_cast<std::int32_t>(total / 100 * 55 / 100);
            chart->m_pSellValues[static_cast<std::size_t>(m)] = static_cast<std::int32_t>(total / 100 * 45 / 100);
        }
        chart->m_nValueNum = n;
        chart->m_lTotalVol = before;
        chart->m_lTotalPrice = amount;
        const std::string record = feed.marketRecord(s);
        window.SetShareRealTimeData(record.data(), static_cast<std::int32_t>(record.size()), s.type);
        chart->SetData();
        chart->DrawCursorLine();
    }

    QImage render(int width, int height) { return renderWindow(window, width, height); }

    StockUserInfo stock;
    QMBCMsgWnd window;
    QMBCFenshiAnalysis* chart = nullptr;
};

// A day's time-share as its picture shows it, read from the volume bars
// (red or green columns standing on the lower pane's common baseline) and the
// white price line: the columns of the first and last bars, the column of the
// tallest bar, and whether the price line reaches the last bar's column.
struct DayPicture {
    int firstBar = -1, lastBar = -1, tallestBar = -1;
    bool lineReachesTheEnd = false;
    // Where the tallest bar stands in the day, 0 at the first bar, 1 at the last.
    double tallestShare() const {
        return lastBar > firstBar ? static_cast<double>(tallestBar - firstBar) / (lastBar - firstBar) : -1;
    }
};

inline DayPicture readDayPicture(const QImage& picture) {
    const auto bar = [&](int x, int y) {
        const QRgb p = picture.pixel(x, y);
        return (qRed(p) > 150 && qGreen(p) < 90 && qBlue(p) < 90) || (qGreen(p) > 150 && qRed(p) < 90 && qBlue(p) < 90);
    };
    // Each column's lowest bar-coloured pixel in the lower half; the bars
    // share the lowest row that most columns reach.
    std::vector<int> lowest(static_cast<std::size_t>(picture.width()), -1);
    std::vector<int> reached(static_cast<std::size_t>(picture.height()), 0);
    for (int x = 0; x < picture.width(); ++x)
        for (int y = picture.height() - 1; y >= picture.height() / 2; --y)
            if (bar(x, y)) {
                lowest[static_cast<std::size_t>(x)] = y;
                ++reached[static_cast<std::size_t>(y)];
                break;
            }
    const int baseline = static_cast<int>(std::max_element(reached.begin(), reached.end()) - reached.begin());
    DayPicture day;
    int highest = baseline + 1;
    for (int x = 0; x < picture.width(); ++x) {
        if (std::abs(lowest[static_cast<std::size_t>(x)] - baseline) > 1) continue;
        int y = lowest[static_cast<std::size_t>(x)];
        while (y > 0 && bar(x, y - 1)) --y;
        if (day.firstBar < 0) day.firstBar = x;
        day.lastBar = x;
        if (y < highest) {
            highest = y;
            day.tallestBar = x;
        }
    }
    for (int x = std::max(0, day.lastBar - 3); x <= day.lastBar && day.lastBar >= 0; ++x)
        for (int y = 0; y < highest; ++y) {
            const QRgb p = picture.pixel(x, y);
            if (qRed(p) > 150 && qGreen(p) > 150 && qBlue(p) > 150) day.lineReachesTheEnd = true;
        }
    return day;
}

}  // namespace charttest
