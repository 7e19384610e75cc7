// The time-share chart's answers: minute rules, index minutes, buy/sell,
// futures open interest, finance fields and tick pages, and every way an
// answer can be cut, short, garbled or not ours.
#include "ChartTestSupport.h"
#include "charts/QMBCPriceAVG.h"
#include "core/QuoteHeader.h"
#include "market/QuoteHost.h"

#include <gtest/gtest.h>

using charttest::ChartHome;
using Window = charttest::ChartWindow;

namespace {

// Answers written field by field, apart from the decoder.
struct Answer {
    std::string bytes;
    void u16(std::uint16_t v) { put(&v, 2); }
    void i16(std::int16_t v) { put(&v, 2); }
    void i32(std::int32_t v) { put(&v, 4); }
    void u32(std::uint32_t v) { put(&v, 4); }
    void f32(float v) { put(&v, 4); }
    void zeros(std::size_t n) { bytes.append(n, '\0'); }
    void put(const void* p, std::size_t n) { bytes.append(static_cast<const char*>(p), n); }
    void setI32(std::size_t at, std::int32_t v) { std::memcpy(bytes.data() + at, &v, 4); }
    void head(std::uint16_t type, std::int32_t key, const StockUserInfo& s) {
        u16(type);
        zeros(2);
        i32(key);
        put(&s.m_ciStockCode, 8);
    }
};

struct Minute {
    std::int32_t price;
    std::uint32_t volume;
};

// 0x0301: count, other data (previous close at 36), the 112-byte record (open at 44), minutes.
Answer trend(const Window& w, const std::vector<Minute>& minutes, std::int32_t prevClose, std::int32_t open = 0) {
    Answer a;
    a.head(HQ_TREND, w.chart->GetKey(), w.stock);
    a.i16(static_cast<std::int16_t>(minutes.size()));
    a.zeros(2);
    a.zeros(16);
    a.i32(prevClose);
    a.zeros(4);
    a.i32(open);
    a.zeros(108);
    for (const Minute& m : minutes) {
        a.i32(m.price);
        a.u32(m.volume);
    }
    return a;
}

struct IndexMinute {
    std::int32_t price;
    std::uint32_t volume;
    std::int16_t avgOffset, a, b;
};

// 0x0702/0x0703: 80-byte index record (open 16, total 32, previous close 64), count at 96, minutes at 100.
Answer indexTrend(const Window& w, std::uint16_t type, const std::vector<IndexMinute>& minutes, std::int32_t prevClose,
                  std::int32_t open, std::uint32_t total) {
    Answer a;
    a.head(type, w.chart->GetKey(), w.stock);
    a.i32(open);
    a.zeros(12);
    a.u32(total);
    a.zeros(28);
    a.i32(prevClose);
    a.zeros(28);
    a.i16(static_cast<std::int16_t>(minutes.size()));
    a.zeros(2);
    for (const IndexMinute& m : minutes) {
        a.i32(m.price);
        a.u32(m.volume);
        if (type == HQ_INDEX_TREND_MAIN) {
            a.i16(m.avgOffset);
            a.i16(m.a);
            a.i16(m.b);
            a.zeros(2);
        }
    }
    return a;
}

StockTick tick(std::int16_t time, std::int32_t price, std::uint32_t volume) {
    StockTick t{};
    t.m_nTime = time;
    t.m_lNewPrice = price;
    t.m_lCurrent = volume;
    t.m_lBuyPrice = price - 1;
    t.m_lSellPrice = price + 1;
    return t;
}

Answer ticks(const Window& w, const std::vector<StockTick>& list) {
    Answer a;
    a.head(HQ_TICKS, w.chart->GetKey(), w.stock);
    a.i32(static_cast<std::int32_t>(list.size()));
    for (const StockTick& t : list) a.put(&t, sizeof t);
    return a;
}

void feed(Window& w, const Answer& a) { w.chart->OnUpdateData(a.bytes.data(), static_cast<std::int32_t>(a.bytes.size())); }

std::vector<std::int32_t> first(const QMBCFenshiAnalysis::Series& s, int n) {
    return {s.begin(), s.begin() + n};
}

}  // namespace

TEST(FenshiAnswersTest, DayMinutesFollowTheMinuteRules) {
    ChartHome home;
    struct Case {
        const char* what;
        std::uint16_t market;
        std::vector<Minute> minutes;
        std::vector<std::int32_t> prices, volumes;
        double total;
    };
    const Case cases[] = {
        {"zero first minute starts at the previous close; later repeats", 0x1101,
         {{0, 0}, {7300, 100}, {0, 0}, {7310, 0}}, {7230, 7300, 7300, 7310}, {0, 100, 0, 0}, 100},
        {"cumulative volumes are differenced", 0x1101, {{7300, 100}, {7300, 0}, {7300, 250}},
         {7300, 7300, 7300}, {100, 0, 150}, 250},
        {"Hong Kong volumes are the minute's own", 0x2000, {{7300, 100}, {7300, 0}, {7300, 250}},
         {7300, 7300, 7300}, {100, 0, 250}, 350},
    };
    for (const Case& c : cases) {
        Window w(mkttest::stock(c.market, c.market == 0x2000 ? "00700" : "600000", 7230));
        feed(w, trend(w, c.minutes, 7230));
        const int n = static_cast<int>(c.minutes.size());
        ASSERT_EQ(w.chart->m_nValueNum, n) << c.what;
        EXPECT_EQ(first(w.chart->m_pPriceValues, n), c.prices) << c.what;
        EXPECT_EQ(first(w.chart->m_pChengJiaoValues, n), c.volumes) << c.what;
        EXPECT_EQ(w.chart->m_lTotalVol, c.total) << c.what;
        EXPECT_EQ(w.chart->m_nCommState, 1) << c.what;
        EXPECT_EQ(w.chart->m_nCursorPos, n - 1) << "the cursor comes back to the last point: " << c.what;
        EXPECT_EQ(first(w.chart->m_pLiangBiValues, n), std::vector<std::int32_t>(static_cast<std::size_t>(n), 0))
            << "no five-day volume: no ratio";
    }
}

TEST(FenshiAnswersTest, AveragesAndRatiosUseTheWholeDay) {
    ChartHome home;
    StockUserInfo s = mkttest::stock(0x1101, "600000", 0);
    s.m_l5DayVol = 1000;
    Window w(s);
    feed(w, trend(w, {{100, 10}, {200, 30}}, 0, 90));
    EXPECT_EQ(w.chart->m_stockInfo.m_lPrevClose, 90) << "no previous close: the open stands in";
    // sums: 100*10 + 200*20 = 5000 over 30
    EXPECT_EQ(first(w.chart->m_pAvePriceValues, 2), (std::vector<std::int32_t>{100, 167}));
    // ratio = c * 240 / ((i + 1) * 1000)
    EXPECT_EQ(first(w.chart->m_pLiangBiValues, 2), (std::vector<std::int32_t>{2, 3}));
    EXPECT_EQ(w.chart->VolumeRatio(30, 1), 3);
}

TEST(FenshiAnswersTest, CompositeIndexMinutes) {
    ChartHome home;
    Window w(mkttest::stock(0x1100, "1A0001", 0));
    w.chart->m_pPrice->SetStockType(2);
    feed(w, indexTrend(w, HQ_INDEX_TREND_MAIN, {{3000, 10, 35, 5, 2}, {3010, 30, 0, 1, 4}}, 0, 2990, 77));
    EXPECT_EQ(w.chart->m_stockInfo.m_lPrevClose, 2990) << "previous close 0: the open";
    EXPECT_EQ(first(w.chart->m_pAvePriceValues, 2),
              (std::vector<std::int32_t>{static_cast<std::int32_t>(1.0035 * 2990), static_cast<std::int32_t>(1.0035 * 2990)}))
        << "offset 0 repeats the offset before";
    EXPECT_EQ(first(w.chart->m_pLiangBiValues, 2), (std::vector<std::int32_t>{3, -3}));
    EXPECT_EQ(first(w.chart->m_pChengJiaoValues, 2), (std::vector<std::int32_t>{10, 20}));
    EXPECT_EQ(w.chart->m_lTotalVol, 77.0) << "the index record's total";
    Window plain(mkttest::stock(0x1100, "000016", 0));
    plain.chart->m_pPrice->SetStockType(1);
    feed(plain, indexTrend(plain, HQ_INDEX_TREND, {{3000, 10, 0, 0, 0}}, 2980, 2990, 10));
    EXPECT_EQ(plain.chart->m_stockInfo.m_lPrevClose, 2980);
    EXPECT_EQ(plain.chart->m_nValueNum, 1);
}

TEST(FenshiAnswersTest, BrokenOrForeignAnswersChangeNothing) {
    ChartHome home;
    struct Case {
        const char* what;
        std::function<Answer(const Window&)> make;
    };
    const auto good = [](const Window& w) { return trend(w, {{7300, 100}, {7310, 200}}, 7230); };
    const Case cases[] = {
        {"cut in the last minute", [&](const Window& w) { Answer a = good(w); a.bytes.resize(a.bytes.size() - 3); return a; }},
        {"cut in the record", [&](const Window& w) { Answer a = good(w); a.bytes.resize(100); return a; }},
        {"shorter than its head", [&](const Window& w) { Answer a = good(w); a.bytes.resize(12); return a; }},
        {"negative count", [&](const Window& w) { Answer a = good(w); a.bytes[16] = '\xFF'; a.bytes[17] = '\xFF'; return a; }},
        {"count beyond the bytes", [&](const Window& w) { Answer a = good(w); a.bytes[16] = 0x40; return a; }},
        {"more minutes than a day", [&](const Window& w) {
             std::vector<Minute> many(400, Minute{7300, 100});
             return trend(w, many, 7230);
         }},
        {"another requester", [&](const Window& w) { Answer a = good(w); a.setI32(4, w.chart->GetKey() + 1); return a; }},
        {"another security", [&](const Window& w) { Answer a = good(w); a.bytes[10] = '9'; return a; }},
        {"cut tick page", [&](const Window& w) { Answer a = ticks(w, {tick(5, 7300, 100), tick(6, 7300, 200)}); a.bytes.pop_back(); return a; }},
        {"index answer cut", [&](const Window& w) {
             Answer a = indexTrend(w, HQ_INDEX_TREND, {{3000, 10, 0, 0, 0}}, 2980, 2990, 10); a.bytes.resize(104); return a;
         }},
    };
    for (const Case& c : cases) {
        Window w(mkttest::stock(0x1101, "600000", 7230));
        w.fill(3);
        const auto prices = first(w.chart->m_pPriceValues, 3);
        const StockTick before = w.window.m_ptraData[0];
        feed(w, c.make(w));
        EXPECT_EQ(w.chart->m_nValueNum, 3) << c.what;
        EXPECT_EQ(first(w.chart->m_pPriceValues, 3), prices) << c.what;
        EXPECT_EQ(w.chart->m_nCommState, -1) << c.what;
        EXPECT_EQ(std::memcmp(&before, &w.window.m_ptraData[0], sizeof before), 0) << c.what;
    }
}

TEST(FenshiAnswersTest, BuySellAnswerFillsTheLowerSeries) {
    ChartHome home;
    Window w(mkttest::stock(0x1101, "600000", 7230));
    Answer a;
    a.head(HQ_TREND_EX, w.chart->GetKey(), w.stock);
    a.i16(2);
    a.zeros(2);
    a.i32(5);
    a.i32(-6);
    a.i32(7);
    a.i32(8);
    feed(w, a);
    EXPECT_EQ(w.chart->m_nValueNum, 2);
    EXPECT_EQ(first(w.chart->m_pBuyValues, 2), (std::vector<std::int32_t>{5, 7}));
    EXPECT_EQ(first(w.chart->m_pSellValues, 2), (std::vector<std::int32_t>{-6, 8}));
}

TEST(FenshiAnswersTest, FuturesOpenInterestRepeatsZeros) {
    ChartHome home;
    Window w(mkttest::stock(0x4301, "CU2601", 7230));
    Answer a;
    a.head(HQ_FUTURES_DATA, w.chart->GetKey(), w.stock);
    a.i16(3);
    a.zeros(2);
    a.i32(0);
    a.i32(500);
    a.i32(0);
    feed(w, a);
    EXPECT_EQ(first(w.chart->m_pChiCangValues, 3), (std::vector<std::int32_t>{0, 500, 500}));
}

TEST(FenshiAnswersTest, FinanceFieldsByKey) {
    ChartHome home;
    struct Case {
        std::uint32_t key;
        std::int32_t hasValue;
        float liuTong, perIncome;
    };
    const Case cases[] = {{34, 1, 0, 2.5f}, {8, 1, 2.5f, 0}, {0x80000005u, 1, 2.5f, 0}, {8, 0, 0, 0}, {1, 1, 0, 0}};
    for (const Case& c : cases) {
        Window w(mkttest::stock(0x1101, "600000", 7230));
        Answer a;
        a.head(HQ_FINANCE, w.chart->GetKey(), w.stock);
        a.u32(c.key);
        a.i32(c.hasValue);
        a.f32(2.5f);
        feed(w, a);
        EXPECT_EQ(w.window.m_fCaiWuLiuTong, c.liuTong) << c.key;
        EXPECT_EQ(w.window.m_fCaiWuPerIncome, c.perIncome) << c.key;
    }
}

TEST(FenshiAnswersTest, FullTickPageKeepsOnlyTheNewestRun) {
    ChartHome home;
    Window w(mkttest::stock(0x1101, "600000", 7230), QMBCOrvRectMake(0, 0, 800, 600), 1);
    std::vector<StockTick> page;
    for (int i = 0; i < 3; ++i) page.push_back(tick(static_cast<std::int16_t>(200 + i), 7300, 10));
    for (int i = 0; i < 12; ++i) page.push_back(tick(static_cast<std::int16_t>(100 + i), 7300 + i, 10 * i));
    w.chart->m_uTraceCount = 15;
    w.chart->m_nDirction = 1;
    w.chart->SetReqOffset(30);
    feed(w, ticks(w, page));
    EXPECT_EQ(w.chart->m_nOffset, 42);
    EXPECT_EQ(w.window.m_ptraData[0].m_nTime, 100);
    EXPECT_EQ(w.window.m_ptraData[11].m_nTime, 111);

    mkttest::RecordingPage shown;
    mkttest::ScopedShownPage scope(&shown);
    w.chart->m_nDirction = 0x1001;
    feed(w, ticks(w, {tick(300, 7300, 1), tick(301, 7300, 2)}));
    EXPECT_EQ(w.chart->m_nOffset, 2) << "restart, then the ticks merged";
    ASSERT_FALSE(shown.messages.empty());
    EXPECT_EQ(shown.messages.back().msg, MSG_CHART_DATA);
    EXPECT_EQ(shown.messages.back().wParam.number(), 6);
}

TEST(FenshiAnswersTest, MergeKeepsTheTicksAfterTheHeld) {
    StockTick dst[5] = {tick(10, 1, 1), tick(11, 1, 2), tick(12, 1, 3), tick(13, 1, 4), tick(14, 1, 5)};
    const StockTick src[3] = {tick(8, 2, 1), tick(9, 2, 2), tick(10, 1, 1)};
    QMBCFenshiAnalysis::MergerTraceData(dst, 5, src, 3);
    EXPECT_EQ(dst[0].m_nTime, 8);
    EXPECT_EQ(dst[2].m_nTime, 10);
    EXPECT_EQ(dst[3].m_nTime, 13) << "the rest keeps its ticks";
    const StockTick many[6] = {tick(1, 1, 1), tick(2, 1, 1), tick(3, 1, 1), tick(4, 1, 1), tick(5, 1, 1), tick(6, 1, 1)};
    QMBCFenshiAnalysis::MergerTraceData(dst, 5, many, 6);
    EXPECT_EQ(dst[4].m_nTime, 5);
    QMBCFenshiAnalysis::MergerTraceData(dst, 5, nullptr, 3);
    EXPECT_EQ(dst[0].m_nTime, 1);
}

TEST(FenshiAnswersTest, DayAnswerReportsToTheShownPageByDisplay) {
    ChartHome home;
    struct Case {
        std::int16_t display;
        int wParam;  // -1: none
    };
    for (const Case& c : {Case{0, 0}, Case{2, 7}, Case{3, -1}}) {
        mkttest::RecordingPage shown;
        mkttest::ScopedShownPage scope(&shown);
        Window w(mkttest::stock(0x1101, "600000", 7230), QMBCOrvRectMake(0, 0, 800, 600), c.display);
        ASSERT_NE(w.chart, nullptr) << "display " << c.display;
        feed(w, trend(w, {{7300, 100}}, 7230));
        int got = -1;
        for (const auto& m : shown.messages)
            if (m.msg == MSG_CHART_DATA) got = static_cast<int>(m.wParam.number());
        EXPECT_EQ(got, c.wParam) << "display " << c.display;
    }
}
