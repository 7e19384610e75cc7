// The time-share chart's answers: minute rules, index minutes, buy/sell,
// futures open interest, finance fields and tick pages, and every way an
// answer can be cut, short, garbled or not ours.
#include "ChartTestSupport.h"
#include "charts/QMBCLiangBi.h"
#include "charts/QMBCPriceAVG.h"
#include "charts/QMBCTraceBox.h"
#include "core/QuoteHeader.h"
#include "market/QuoteHost.h"

#include "platform/NotificationCenter.h"

#include <gtest/gtest.h>

#include <any>
#include <functional>
#include <limits>
#include <set>

using charttest::ChartHome;
using Window = charttest::ChartWindow;

namespace {

// Answers written field by field, apart from the decoder.
struct Answer {
    // Multi-byte values go in as they lie in memory, so the builders match the wire only on a
    // little-endian host; patching byte 0 or 16 as a low byte relies on the same order.
    std::string bytes;
    void u16(std::uint16_t v) { put(&v, 2); }
    void i16(std::int16_t v) { put(&v, 2); }
    void i32(std::int32_t v) { put(&v, 4); }
    void u32(std::uint32_t v) { put(&v, 4); }
    void f32(float v) { put(&v, 4); }
    void zeros(std::size_t n) { bytes.append(n, '\0'); }
    void put(const void* p, std::size_t n) { bytes.append(static_cast<const char*>(p), n); }
    // Overwrites four bytes in place and never grows the string, so at + 4 must not exceed the
    // bytes already written.
    void setI32(std::size_t at, std::int32_t v) { std::memcpy(bytes.data() + at, &v, 4); }
    // The head takes 16 bytes: type at 0, key at 4, security at 8. Bodies therefore start at 16,
    // and tests that patch offsets 4, 10 or 16 change the key, the security or the first body
    // field.
    void head(std::uint16_t type, std::int32_t key, const StockUserInfo& s) {
        u16(type);
        zeros(2);
        i32(key);
        put(&s.m_ciStockCode, 8);
    }
};

// The volume is unsigned on the wire, which lets a test send values no signed series slot can
// hold. Whether it is a running total or the minute's own amount depends on the market of the
// window being fed.
struct Minute {
    std::int32_t price;
    std::uint32_t volume;
};

// 0x0301: count, other data (previous close at 36), the 112-byte record (open at 44), minutes.
Answer trend(const Window& w, const std::vector<Minute>& minutes, std::int32_t prevClose, std::int32_t open = 0) {
    // With no minutes the answer is exactly 156 bytes, and each minute adds 8. The other 0x03xx
    // builders append their own tails to that empty form, so a change in its length moves all
    // their offsets.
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

// The last three fields are sent only for HQ_INDEX_TREND_MAIN, making its minutes 16 bytes instead
// of 8. For other types their values are ignored.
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
    // Zeroed first, so the fields not set here go out as zero. Buy and sell lie one below and one
    // above the price.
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
    // Ticks are copied as whole structs from offset 20, after a 32-bit count at 16, so the layout
    // of StockTick in memory is also the layout sent.
    for (const StockTick& t : list) a.put(&t, sizeof t);
    return a;
}

// 0x030B: the 0x0301 layout to 155, 8 bytes, then n prices from 164.
Answer pricesOnly(const Window& w, const std::vector<std::int32_t>& prices, std::int32_t prevClose) {
    // Starts from an empty 156-byte day answer and patches only the low bytes of type and count.
    // The high count byte stays 0, so this builder can announce at most 255 prices.
    Answer a = trend(w, {}, prevClose);
    a.bytes[0] = 0x0B;
    a.bytes[16] = static_cast<char>(prices.size());
    a.zeros(8);
    for (std::int32_t p : prices) a.i32(p);
    return a;
}

// 0x030C: the 0x0301 layout to 155, 4 bytes, u32 news count at 160, n volumes, then the news times.
Answer volumesAndNews(const Window& w, const std::vector<std::uint32_t>& volumes, const std::vector<std::int32_t>& news,
                      std::int32_t prevClose) {
    // The news times have no fixed offset: they follow the volumes at 164 + 4n. Two volumes and
    // one time give 164 + 8 + 4 = 176 bytes.
    Answer a = trend(w, {}, prevClose);
    a.bytes[0] = 0x0C;
    a.bytes[16] = static_cast<char>(volumes.size());
    a.zeros(4);
    a.u32(static_cast<std::uint32_t>(news.size()));
    for (std::uint32_t v : volumes) a.u32(v);
    for (std::int32_t t : news) a.i32(t);
    return a;
}

struct PastMinute {
    std::int32_t price;
    std::uint32_t volume;
    float avgOffset;
};

// 0x0304/0x0309: that day's close at 20, its 112-byte record at 24 (open first), i16 count at 136, 20-byte minutes from 140.
Answer pastDay(const Window& w, std::uint16_t type, const std::vector<PastMinute>& minutes, std::int32_t dayClose,
               std::int32_t dayOpen) {
    // The count comes after the day's record here, at 136 and not at 16. One minute makes the
    // answer 160 bytes long.
    Answer a;
    a.head(type, w.chart->GetKey(), w.stock);
    a.zeros(4);
    a.i32(dayClose);
    a.i32(dayOpen);
    a.zeros(108);
    a.i16(static_cast<std::int16_t>(minutes.size()));
    a.zeros(2);
    for (const PastMinute& m : minutes) {
        a.i32(m.price);
        a.u32(m.volume);
        a.f32(m.avgOffset);
        a.zeros(8);
    }
    return a;
}

struct ModeMinute {
    std::int32_t price;
    std::uint32_t volume;
    std::int32_t first, second;  // mode 3: ADL, second unused; mode 4: the two counts; mode 5: buy, sell
};

// 0x0704-0x0706: the index record, count at 96, minutes from 100 laid out by lower-pane mode.
Answer indexModes(const Window& w, std::uint16_t type, int mode, const std::vector<ModeMinute>& minutes,
                  std::int32_t prevClose, std::uint32_t total) {
    // The previous close also serves as the open, so the two cannot be told apart in answers built
    // here. Patching the low type byte is enough because these types share their high byte.
    Answer a = indexTrend(w, HQ_INDEX_TREND, {}, prevClose, prevClose, total);
    a.bytes[0] = static_cast<char>(type & 0xFF);
    a.bytes[96] = static_cast<char>(minutes.size());
    for (const ModeMinute& m : minutes) {
        a.i32(m.price);
        a.u32(m.volume);
        // The minute's size depends on the mode: 12 bytes for mode 3 and 16 for the others. In
        // mode 4 the two counts are 16-bit values at 10 and 12 within the minute, with padding on
        // both sides.
        if (mode == 3) {
            a.i32(m.first);
        } else if (mode == 4) {
            a.zeros(2);
            a.i16(static_cast<std::int16_t>(m.first));
            a.i16(static_cast<std::int16_t>(m.second));
            a.zeros(2);
        } else {
            a.i32(m.first);
            a.i32(m.second);
        }
    }
    return a;
}

// The buffer belongs to the answer and is only lent for the call. Its real length goes along,
// which is what the cut answers rely on to be noticed.
void feed(Window& w, const Answer& a) { w.chart->OnUpdateData(a.bytes.data(), static_cast<std::int32_t>(a.bytes.size())); }

// Copies the values, so a result taken before feed() still holds the old ones afterwards. The
// series must have at least n slots.
std::vector<std::int32_t> first(const QMBCFenshiAnalysis::Series& s, int n) {
    return {s.begin(), s.begin() + n};
}

}  // namespace

// In the first case the empty opening minute takes 7230, the empty third repeats 7300, and 7310 is
// taken although its volume is 0. A zero running total means no trades in that minute, so it
// counts as 0 and not as 0 - 100.
TEST(FenshiAnswersTest, DayMinutesFollowTheMinuteRules) {
    ChartHome home;
    struct Case {
        const char* what;
        std::uint16_t market;
        std::vector<Minute> minutes;
        std::vector<std::int32_t> prices, volumes;
        double total;
    };
    // The same volumes 100, 0, 250 run under both readings. As running totals the last minute is
    // 250 - 100 = 150 and the day 250; as the minute's own amounts it stays 250 and the day is
    // 350.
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

// Both the stock and the answer carry a previous close of 0, so the open of 90 has to be used.
TEST(FenshiAnswersTest, AveragesAndRatiosUseTheWholeDay) {
    ChartHome home;
    StockUserInfo s = mkttest::stock(0x1101, "600000", 0);
    // Without a five-day volume the ratios stay 0, as the minute-rule test expects, so it is set
    // before the window is built.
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
    // The stock type is set on the price pane before the answer is fed, here and for the plain
    // index below.
    w.chart->m_pPrice->SetStockType(2);
    feed(w, indexTrend(w, HQ_INDEX_TREND_MAIN, {{3000, 10, 35, 5, 2}, {3010, 30, 0, 1, 4}}, 0, 2990, 77));
    EXPECT_EQ(w.chart->m_stockInfo.m_lPrevClose, 2990) << "previous close 0: the open";
    // The offset counts ten-thousandths of the previous close: 35 gives 1.0035 * 2990 = 3000.465,
    // cut to 3000. The second minute's 0 means no new offset, otherwise its average would drop to
    // 2990.
    EXPECT_EQ(first(w.chart->m_pAvePriceValues, 2),
              (std::vector<std::int32_t>{static_cast<std::int32_t>(1.0035 * 2990), static_cast<std::int32_t>(1.0035 * 2990)}))
        << "offset 0 repeats the offset before";
    // The ratio series holds a - b for this answer: 5 - 2 = 3 and 1 - 4 = -3.
    EXPECT_EQ(first(w.chart->m_pLiangBiValues, 2), (std::vector<std::int32_t>{3, -3}));
    EXPECT_EQ(first(w.chart->m_pChengJiaoValues, 2), (std::vector<std::int32_t>{10, 20}));
    // The record says 77 while the minutes only reach 30, so the two sources cannot be confused.
    EXPECT_EQ(w.chart->m_lTotalVol, 77.0) << "the index record's total";
    Window plain(mkttest::stock(0x1100, "000016", 0));
    plain.chart->m_pPrice->SetStockType(1);
    feed(plain, indexTrend(plain, HQ_INDEX_TREND, {{3000, 10, 0, 0, 0}}, 2980, 2990, 10));
    // A previous close that is present wins over the open, 2980 and not 2990.
    EXPECT_EQ(plain.chart->m_stockInfo.m_lPrevClose, 2980);
    EXPECT_EQ(plain.chart->m_nValueNum, 1);
}

// Each case spoils one thing in an otherwise valid answer, so a failure points at a single check.
// A rejected answer must leave count, prices and ticks as they were, which means checking its
// length before writing to any series.
TEST(FenshiAnswersTest, BrokenOrForeignAnswersChangeNoValue) {
    ChartHome home;
    struct Case {
        const char* what;
        std::function<Answer(const Window&)> make;
    };
    // Two minutes, 172 bytes in all. The broken count 0x40 announces 64 minutes in them, and
    // 0xFFFF reads as -1.
    const auto good = [](const Window& w) { return trend(w, {{7300, 100}, {7310, 200}}, 7230); };
    const Case cases[] = {
        {"cut in the last minute", [&](const Window& w) { Answer a = good(w); a.bytes.resize(a.bytes.size() - 3); return a; }},
        {"cut in the record", [&](const Window& w) { Answer a = good(w); a.bytes.resize(100); return a; }},
        {"shorter than its head", [&](const Window& w) { Answer a = good(w); a.bytes.resize(12); return a; }},
        {"negative count", [&](const Window& w) { Answer a = good(w); a.bytes[16] = '\xFF'; a.bytes[17] = '\xFF'; return a; }},
        {"count beyond the bytes", [&](const Window& w) { Answer a = good(w); a.bytes[16] = 0x40; return a; }},
        {"more minutes than a day", [&](const Window& w) {
             // All 400 minutes are really sent, so the length fits the count and only the limit on
             // minutes per day can turn the answer away.
             std::vector<Minute> many(400, Minute{7300, 100});
             return trend(w, many, 7230);
         }},
        {"another requester", [&](const Window& w) { Answer a = good(w); a.setI32(4, w.chart->GetKey() + 1); return a; }},
        {"another security", [&](const Window& w) { Answer a = good(w); a.bytes[10] = '9'; return a; }},
        {"cut tick page", [&](const Window& w) { Answer a = ticks(w, {tick(5, 7300, 100), tick(6, 7300, 200)}); a.bytes.pop_back(); return a; }},
        {"index answer cut", [&](const Window& w) {
             // 104 bytes end after the price of the only minute, before its volume.
             Answer a = indexTrend(w, HQ_INDEX_TREND, {{3000, 10, 0, 0, 0}}, 2980, 2990, 10); a.bytes.resize(104); return a;
         }},
        {"prices-only answer cut in its last price", [&](const Window& w) {
             Answer a = pricesOnly(w, {7300, 7310}, 7230); a.bytes.pop_back(); return a;
         }},
        {"prices-only answer shorter than its prices' start", [&](const Window& w) {
             // The count is 0 here, so no price is missing; the answer is still refused because
             // 160 bytes do not reach offset 164.
             Answer a = pricesOnly(w, {}, 7230); a.bytes.resize(160); return a;
         }},
        {"volumes answer whose news count runs past its end", [&](const Window& w) {
             // Two news times would need 164 + 8 + 8 = 180 bytes, and only 176 are there. The
             // volumes alone would fit, yet nothing of the answer may be used.
             Answer a = volumesAndNews(w, {100, 200}, {100000}, 7230); a.setI32(160, 2); return a;
         }},
        {"volumes answer with a news count near 2^32", [&](const Window& w) {
             // The count becomes 4294967295. Times 4 in 32 bits it wraps to -4, and 164 + 8 - 4 =
             // 168 would seem to fit into 176 bytes, so the length has to be worked out in a wider
             // type.
             Answer a = volumesAndNews(w, {100, 200}, {100000}, 7230); a.setI32(160, -1); return a;
         }},
        {"volumes answer with a negative minute count", [&](const Window& w) {
             // The count reads as -2. Multiplied by 4 it would shrink the needed length instead of
             // raising it, so the sign needs its own check.
             Answer a = volumesAndNews(w, {100, 200}, {}, 7230); a.bytes[16] = '\xFE'; a.bytes[17] = '\xFF'; return a;
         }},
        {"index mode answer outside its modes", [&](const Window& w) {
             // The window is a share on its default lower pane. The mode test feeds the same type
             // to an index with a mode set, and there it is taken.
             return indexModes(w, HQ_INDEX_TREND_V3, 3, {{3000, 10, 5, 0}}, 2980, 10);
         }},
        {"past-day answer outside the past-day display", [&](const Window& w) {
             return pastDay(w, HQ_HIS_TREND, {{7300, 100, 0}}, 7200, 7210);
         }},
    };
    // The answers that are not this chart's minutes, or none it cannot read:
    // the chart does not ask again for them.
    const std::set<std::string> notUnreadableMinutes = {
        "shorter than its head",         "another requester", "another security", "cut tick page",
        "index mode answer outside its modes", "past-day answer outside the past-day display"};
    // The case labels are also the keys into notUnreadableMinutes. Rewording a label in one place
    // only changes the expected state from -1 to 0.
    for (const Case& c : cases) {
        Window w(mkttest::stock(0x1101, "600000", 7230));
        // Gives the chart three minutes to lose; on an empty chart a wrongly accepted answer would
        // be harder to tell from a rejected one.
        w.fill(3);
        const auto prices = first(w.chart->m_pPriceValues, 3);
        const StockTick before = w.window.m_ptraData[0];
        feed(w, c.make(w));
        EXPECT_EQ(w.chart->m_nValueNum, 3) << c.what;
        EXPECT_EQ(first(w.chart->m_pPriceValues, 3), prices) << c.what;
        // Asking again sends a request: state 0, no pushes taken until its answer.
        EXPECT_EQ(w.chart->m_nCommState, notUnreadableMinutes.count(c.what) ? -1 : 0) << c.what;
        EXPECT_EQ(std::memcmp(&before, &w.window.m_ptraData[0], sizeof before), 0) << c.what;
    }
}

// Pairs of signed 32-bit values start at 20, buy before sell. The sell of -6 must keep its sign,
// and the minute count comes from this answer alone, since no prices were fed before.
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

// A zero means no new figure, so the third minute repeats 500. The first has nothing before it to
// repeat and stays 0.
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
    // Key 34 sets one field, 8 and 0x80000005 set the other, and key 1 sets neither. With the
    // value flag at 0 the 2.5 that still follows in the answer must be ignored.
    const Case cases[] = {{34, 1, 0, 2.5f}, {8, 1, 2.5f, 0}, {0x80000005u, 1, 2.5f, 0}, {8, 0, 0, 0}, {1, 1, 0, 0}};
    for (const Case& c : cases) {
        Window w(mkttest::stock(0x1101, "600000", 7230));
        Answer a;
        a.head(HQ_FINANCE, w.chart->GetKey(), w.stock);
        a.u32(c.key);
        a.i32(c.hasValue);
        a.f32(2.5f);
        feed(w, a);
        // The results land in the window and not in the chart. Both fields are checked each time,
        // so a key that fills the wrong one is caught.
        EXPECT_EQ(w.window.m_fCaiWuLiuTong, c.liuTong) << c.key;
        EXPECT_EQ(w.window.m_fCaiWuPerIncome, c.perIncome) << c.key;
    }
}

// Times run 200 to 202 and then fall back to 100, which marks the start of a new run. Only the 12
// ticks from there on are kept, and the offset moves by those 12, not by the page's 15.
TEST(FenshiAnswersTest, FullTickPageKeepsOnlyTheNewestRun) {
    ChartHome home;
    Window w(mkttest::stock(0x1101, "600000", 7230), QMBCOrvRectMake(0, 0, 800, 600), 1);
    std::vector<StockTick> page;
    for (int i = 0; i < 3; ++i) page.push_back(tick(static_cast<std::int16_t>(200 + i), 7300, 10));
    for (int i = 0; i < 12; ++i) page.push_back(tick(static_cast<std::int16_t>(100 + i), 7300 + i, 10 * i));
    // 15 equals the 3 + 12 ticks of the page, which makes it a full one. Count, direction and
    // offset must be in place before the answer arrives.
    w.chart->m_uTraceCount = 15;
    w.chart->m_nDirction = 1;
    w.chart->SetReqOffset(30);
    feed(w, ticks(w, page));
    EXPECT_EQ(w.chart->m_nOffset, 42);
    EXPECT_EQ(w.window.m_ptraData[0].m_nTime, 100);
    EXPECT_EQ(w.window.m_ptraData[11].m_nTime, 111);

    mkttest::RecordingPage shown;
    mkttest::ScopedShownPage scope(&shown);
    // Under this direction value the old offset of 42 is dropped first, so the two new ticks give
    // 2 and not 44.
    w.chart->m_nDirction = 0x1001;
    feed(w, ticks(w, {tick(300, 7300, 1), tick(301, 7300, 2)}));
    EXPECT_EQ(w.chart->m_nOffset, 2) << "restart, then the ticks merged";
    ASSERT_FALSE(shown.messages.empty());
    EXPECT_EQ(shown.messages.back().msg, MSG_CHART_DATA);
    EXPECT_EQ(shown.messages.back().wParam.number(), 6);
}

// The source overwrites the front of the list in place and nothing is shifted: slot 0 becomes 8,
// slot 2 becomes 10, and slot 3 still holds 13.
TEST(FenshiAnswersTest, MergeKeepsTheTicksAfterTheHeld) {
    StockTick dst[5] = {tick(10, 1, 1), tick(11, 1, 2), tick(12, 1, 3), tick(13, 1, 4), tick(14, 1, 5)};
    const StockTick src[3] = {tick(8, 2, 1), tick(9, 2, 2), tick(10, 1, 1)};
    QMBCFenshiAnalysis::MergerTraceData(dst, 5, src, 3);
    EXPECT_EQ(dst[0].m_nTime, 8);
    EXPECT_EQ(dst[2].m_nTime, 10);
    EXPECT_EQ(dst[3].m_nTime, 13) << "the rest keeps its ticks";
    const StockTick many[6] = {tick(1, 1, 1), tick(2, 1, 1), tick(3, 1, 1), tick(4, 1, 1), tick(5, 1, 1), tick(6, 1, 1)};
    // Six ticks meet five slots. The last slot gets the fifth tick, and the sixth must not be
    // written past the end of the array.
    QMBCFenshiAnalysis::MergerTraceData(dst, 5, many, 6);
    EXPECT_EQ(dst[4].m_nTime, 5);
    // A null source leaves the list alone even with a count of 3, so slot 0 keeps the 1 from the
    // merge before.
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
        // Built after the page and its scope, so the window is destroyed first and anything it
        // still sends finds the page alive.
        Window w(mkttest::stock(0x1101, "600000", 7230), QMBCOrvRectMake(0, 0, 800, 600), c.display);
        ASSERT_NE(w.chart, nullptr) << "display " << c.display;
        feed(w, trend(w, {{7300, 100}}, 7230));
        // Keeps the last chart message, and stays at -1 when there was none, which is what display
        // 3 expects.
        int got = -1;
        for (const auto& m : shown.messages)
            if (m.msg == MSG_CHART_DATA) got = static_cast<int>(m.wParam.number());
        EXPECT_EQ(got, c.wParam) << "display " << c.display;
    }
}

TEST(FenshiAnswersTest, PricesOnlyAnswerKeepsVolumesAndCarriesZeroPrices) {
    ChartHome home;
    mkttest::RecordingPage shown;
    mkttest::ScopedShownPage scope(&shown);
    Window w(mkttest::stock(0x1101, "600000", 7230));
    w.fill(3);
    // Together with the 0 in the answer's second price this makes minute 1 empty in both respects,
    // so it has to take 7250 from minute 0.
    w.chart->m_pChengJiaoValues[1] = 0;  // a minute without trades
    // This mark and the news mark below are set only to see them cleared; without them the later
    // checks for 0 would pass even if nothing was reset.
    w.chart->m_pBuyValues[0] = 9;
    w.chart->m_pRealInfoFlag[2] = 1;
    // Copied after the volume was changed and before feeding, since the answer writes into the
    // same series.
    const auto volumes = first(w.chart->m_pChengJiaoValues, 3);
    const auto averages = first(w.chart->m_pAvePriceValues, 3);
    feed(w, pricesOnly(w, {7250, 0, 7310, 7320}, 0));
    // The answer has one minute more than the chart held, so the count grows from 3 to 4.
    ASSERT_EQ(w.chart->m_nValueNum, 4);
    EXPECT_EQ(first(w.chart->m_pPriceValues, 4), (std::vector<std::int32_t>{7250, 7250, 7310, 7320}))
        << "a minute without volume or price repeats the minute before";
    EXPECT_EQ(first(w.chart->m_pChengJiaoValues, 3), volumes);
    EXPECT_EQ(first(w.chart->m_pAvePriceValues, 3), averages);
    EXPECT_EQ(w.chart->m_pBuyValues[0], 0);
    EXPECT_EQ(w.chart->m_pRealInfoFlag[2], 0) << "news counts start again";
    EXPECT_EQ(w.chart->m_nCommState, -1) << "prices alone do not open the chart to pushes";
    ASSERT_FALSE(shown.messages.empty());
    EXPECT_EQ(shown.messages.back().wParam.number(), 0);

    Window zeroFirst(mkttest::stock(0x1101, "600000", 7230));
    feed(zeroFirst, pricesOnly(zeroFirst, {0, 7300}, 7230));
    EXPECT_EQ(first(zeroFirst.chart->m_pPriceValues, 2), (std::vector<std::int32_t>{7230, 7300}))
        << "an empty first minute starts at the previous close";
}

// Times are hhmmss and minutes count trading time from 9:30: 101530 is 45, and 140000 is 120 for
// the morning plus 60. Seconds are dropped, the midday break stays at 120, and times outside the
// day, even -5 or 235959, are held to 0 and 240.
TEST(FenshiAnswersTest, NewsTimesCountForTheirMinutes) {
    const std::pair<std::int32_t, int> cases[] = {
        {101530, 45}, {140000, 180}, {120000, 120}, {80000, 0},  {153000, 240}, {93000, 0},   {93001, 0},
        {93100, 1},   {113000, 120}, {113001, 120}, {130000, 120}, {130001, 120}, {130100, 121}, {150000, 240},
        {-5, 0},      {235959, 240},
    };
    for (const auto& [time, minute] : cases) EXPECT_EQ(QMBCFenshiAnalysis::NewsMinute(time), minute) << time;
}

// This answer has no prices, so averages are worked out from those already held. The window must
// therefore be filled before it is fed.
TEST(FenshiAnswersTest, VolumesAnswerUsesHeldPricesAndMarksNews) {
    ChartHome home;
    StockUserInfo s = mkttest::stock(0x1101, "600000", 7230);
    s.m_l5DayVol = 1000;
    Window w(s);
    w.fill(3);
    const auto prices = first(w.chart->m_pPriceValues, 3);
    feed(w, volumesAndNews(w, {100, 0, 250}, {101530, 101559, 140000, 80000}, 7230));
    ASSERT_EQ(w.chart->m_nValueNum, 3);
    EXPECT_EQ(first(w.chart->m_pChengJiaoValues, 3), (std::vector<std::int32_t>{100, 0, 150}));
    EXPECT_EQ(first(w.chart->m_pPriceValues, 3), prices) << "prices are not in this answer";
    // The weights are the differenced volumes 100, 0 and 150, not the running totals in the
    // answer. The 0.5 added below rounds to the nearest whole.
    const double sum = 100.0 * prices[0] + 150.0 * prices[2];
    EXPECT_EQ(w.chart->m_pAvePriceValues[2], static_cast<std::int32_t>(sum / 250 + 0.5));
    // The ratio takes the running total 250 at minute index 2: 250 * 240 / (3 * 1000) = 20.
    EXPECT_EQ(w.chart->m_pLiangBiValues[2], w.chart->VolumeRatio(250, 2));
    // 101530 and 101559 fall in the same minute and add up to 2. The minute lies far past the
    // three held ones, so news is not limited to the minutes that have data.
    EXPECT_EQ(w.chart->m_pRealInfoFlag[45], 2);
    EXPECT_EQ(w.chart->m_pRealInfoFlag[180], 1);
    // News from 08:00, before the opening, counts for minute 0.
    EXPECT_EQ(w.chart->m_pRealInfoFlag[0], 1);
    EXPECT_EQ(w.chart->m_nCommState, 1);

    Window hk(mkttest::stock(0x2000, "00700", 7230));
    feed(hk, volumesAndNews(hk, {100, 0, 250}, {101530}, 7230));
    EXPECT_EQ(first(hk.chart->m_pChengJiaoValues, 3), (std::vector<std::int32_t>{100, 0, 250}))
        << "Hong Kong volumes are the minute's own";
    EXPECT_EQ(hk.chart->m_pRealInfoFlag[45], 0) << "news outside Shanghai and Shenzhen is not counted";
}

// The stock starts with a previous close of 0, so the 7200 found later can only come from the
// answer. The empty first minute draws on two sources: its price is the day's open, 7210, and a
// share's average is the day's close, 7200.
TEST(FenshiAnswersTest, PastDayMinutesAndTheirNotice) {
    ChartHome home;
    struct Case {
        const char* what;
        std::uint16_t market;
        const char* code;
        std::uint16_t type;
        std::vector<std::int32_t> averages;
    };
    // minutes: empty first, then 7300 × 100, then 7400 × 100 (cumulative 200)
    const Case cases[] = {
        {"share: averages from the day's sums, that day's close before any trade", 0x1101, "600000", HQ_HIS_TREND,
         {7200, 7300, 7350}},
        {"index: averages as offsets from that day's close", 0x1100, "000001", HQ_HIS_TREND_INDEX,
         {static_cast<std::int32_t>((1.0f + 10.0f / 10000.0f) * 7200.0f),
          static_cast<std::int32_t>((1.0f + 20.0f / 10000.0f) * 7200.0f),
          static_cast<std::int32_t>((1.0f + 30.0f / 10000.0f) * 7200.0f)}},
    };
    for (const Case& c : cases) {
        mkttest::RecordingPage shown;
        mkttest::ScopedShownPage scope(&shown);
        std::vector<std::string> notices;
        // The observer writes into a local vector and is registered under that vector's address,
        // so it must be removed before the vector goes out of scope.
        platform::notificationCenter().addObserver(&notices, "HQHisTrendPage", [&](const platform::Notification& n) {
            // The cast throws if the notice carries anything other than a std::string.
            notices.push_back(std::any_cast<std::string>(n.object));
        });
        Window w(mkttest::stock(c.market, c.code, 0), QMBCOrvRectMake(0, 0, 800, 600), 5);
        w.window.SetHisActiveDate(20261211);
        // A mark that must survive, because this answer leaves the ratio series alone.
        w.chart->m_pLiangBiValues[1] = 77;
        feed(w, pastDay(w, c.type, {{0, 0, 10}, {7300, 100, 20}, {7400, 200, 30}}, 7200, 7210));
        // Removed before the first ASSERT, which returns at once on failure and would leave the
        // observer pointing at a dead vector.
        platform::notificationCenter().removeObserver(&notices);
        ASSERT_EQ(w.chart->m_nValueNum, 3) << c.what;
        EXPECT_EQ(w.chart->m_stockInfo.m_lPrevClose, 7200) << c.what;
        EXPECT_EQ(first(w.chart->m_pPriceValues, 3), (std::vector<std::int32_t>{7210, 7300, 7400}))
            << "an empty first minute takes that day's open: " << c.what;
        EXPECT_EQ(first(w.chart->m_pChengJiaoValues, 3), (std::vector<std::int32_t>{0, 100, 100})) << c.what;
        // The share's last average is (7300 * 100 + 7400 * 100) / 200 = 7350. The index offsets
        // 10, 20 and 30 give 7207, 7214 and 7221, the last cut down from 7221.6; they apply even
        // to the minute without trades.
        EXPECT_EQ(first(w.chart->m_pAvePriceValues, 3), c.averages) << c.what;
        EXPECT_EQ(w.chart->m_pLiangBiValues[1], 77) << "ratios keep their values: " << c.what;
        EXPECT_EQ(w.chart->m_nCursorPos, 2) << c.what;
        EXPECT_EQ(notices, std::vector<std::string>{"20261211"}) << c.what;
        ASSERT_FALSE(shown.messages.empty()) << c.what;
        EXPECT_EQ(shown.messages.back().msg, MSG_CHART_DATA);
        EXPECT_EQ(shown.messages.back().wParam.number(), 9) << c.what;
        // Unlike a day answer, which sets 1, a past day does not open the chart to pushes.
        EXPECT_EQ(w.chart->m_nCommState, -1) << c.what;

        // The same display drops the day's own answers.
        feed(w, trend(w, {{7500, 100}}, 7230));
        EXPECT_EQ(w.chart->m_nValueNum, 3) << c.what;
    }
}

// The four breaks cut the last byte, end the answer right after its count, make the count -1, and
// make it 4096. The previous close must still be 7230 and not 7100, so the day's record may not be
// stored until the count has passed.
TEST(FenshiAnswersTest, PastDayAnswerCutOrTooLongIsDroppedWithoutNotice) {
    ChartHome home;
    std::vector<std::function<void(std::string&)>> breaks = {
        [](std::string& b) { b.resize(b.size() - 1); },
        [](std::string& b) { b.resize(138); },
        [](std::string& b) { b[136] = '\xFF'; b[137] = '\xFF'; },
        [](std::string& b) { b[136] = 0x00; b[137] = 0x10; },
    };
    for (std::size_t k = 0; k < breaks.size(); ++k) {
        int notices = 0;
        platform::notificationCenter().addObserver(&notices, "HQHisTrendPage", [&](const platform::Notification&) { ++notices; });
        Window w(mkttest::stock(0x1101, "600000", 7230), QMBCOrvRectMake(0, 0, 800, 600), 5);
        w.fill(2);
        Answer a = pastDay(w, HQ_HIS_TREND, {{7300, 100, 0}, {7310, 200, 0}}, 7100, 7110);
        breaks[k](a.bytes);
        feed(w, a);
        // The counter is a local of this loop step, so its observer has to go before the step
        // ends.
        platform::notificationCenter().removeObserver(&notices);
        EXPECT_EQ(w.chart->m_nValueNum, 2) << k;
        EXPECT_EQ(w.chart->m_stockInfo.m_lPrevClose, 7230) << k;
        EXPECT_EQ(notices, 0) << k;
    }
}

TEST(FenshiAnswersTest, IndexModeAnswersFillTheModesSeries) {
    ChartHome home;
    struct Case {
        std::int16_t mode;
        std::uint16_t type;
        // A pointer to member lets one loop check a different series in each case.
        std::vector<std::int32_t> QMBCFenshiAnalysis::*series;
        std::vector<std::int32_t> expected;
    };
    const Case cases[] = {
        {3, HQ_INDEX_TREND_V3, &QMBCFenshiAnalysis::m_pADLValues, {5, -7}},
        {4, HQ_INDEX_TREND_V4, &QMBCFenshiAnalysis::m_pDuoKongValues, {5 - 3, 1 - 8}},
        {5, HQ_INDEX_TREND_V5, &QMBCFenshiAnalysis::m_pBuyValues, {5, 1}},
        {5, HQ_INDEX_TREND_V3, &QMBCFenshiAnalysis::m_pSellValues, {3, 8}},  // the mode decides, not the type
    };
    for (const Case& c : cases) {
        mkttest::RecordingPage shown;
        mkttest::ScopedShownPage scope(&shown);
        Window w(mkttest::stock(0x1100, "000016", 0));
        w.chart->m_pPrice->SetStockType(1);
        // The lower-pane mode decides how the minutes are laid out, so it is set before the answer
        // is fed.
        w.chart->m_pPrice->setM_nLiangBi(c.mode);
        // Mode 3 gets a negative value to prove the sign is kept. It sends only the first value of
        // each minute, so the 3 and 8 below never reach the wire in that mode.
        const std::int32_t second = c.mode == 3 ? -7 : 1;
        feed(w, indexModes(w, c.type, c.mode, {{3000, 10, 5, 3}, {3010, 30, second, 8}}, 2980, 99));
        ASSERT_EQ(w.chart->m_nValueNum, 2) << c.mode;
        EXPECT_EQ((*w.chart.*c.series).at(0), c.expected[0]) << c.mode;
        EXPECT_EQ((*w.chart.*c.series).at(1), c.expected[1]) << c.mode;
        EXPECT_EQ(first(w.chart->m_pChengJiaoValues, 2), (std::vector<std::int32_t>{10, 20})) << c.mode;
        EXPECT_EQ(w.chart->m_stockInfo.m_lPrevClose, 2980);
        EXPECT_EQ(w.chart->m_lTotalVol, 99.0) << "the index record's total";
        EXPECT_EQ(w.chart->m_nCommState, 1);
        EXPECT_EQ(w.chart->m_pPrice->m_lReference, 2980) << "the price pane is fed with the previous close";
        ASSERT_FALSE(shown.messages.empty());
        EXPECT_EQ(shown.messages.back().wParam.number(), 0);
    }
}

// Hostile or extreme answer values: every result saturates into the signed
// 32-bit range below the no-value mark instead of overflowing.
TEST(FenshiAnswersTest, ExtremeValuesSaturateInsteadOfOverflowing) {
    ChartHome home;
    // kNoValue is reserved for empty slots, so a clamped result stops one below it; otherwise an
    // extreme value would read as no value at all.
    constexpr std::int32_t kHighest = kNoValue - 1;
    constexpr std::int32_t kLowest = std::numeric_limits<std::int32_t>::min();
    struct Case {
        const char* what;
        std::function<std::int32_t()> value;
        std::int32_t expected;
    };
    const Case cases[] = {
        {"cumulative volume beyond the range",
         [] {
             // 0xFFFFFFF0 is 4294967280, about twice the signed maximum of 2147483647. A plain
             // cast would turn it into -16.
             Window w(mkttest::stock(0x1101, "600000", 7230));
             feed(w, trend(w, {{7300, 0xFFFFFFF0u}}, 7230));
             return w.chart->m_pChengJiaoValues[0];
         },
         kHighest},
        {"cumulative volume falling back by more than the range",
         [] {
             Window w(mkttest::stock(0x1101, "600000", 7230));
             // 16 - 4294967280 is far below the lowest signed value. Subtracting in 32 bits would
             // wrap to a harmless-looking 32.
             feed(w, trend(w, {{7300, 0xFFFFFFF0u}, {7300, 0x10u}}, 7230));
             return w.chart->m_pChengJiaoValues[1];
         },
         kLowest},
        {"price offset beyond the range",
         [] {
             Window w(mkttest::stock(0x1101, "600000", 7230));
             Answer a = trend(w, {}, 7230);
             // This type sends a base price at 156 and then, from 164, 8-byte minutes with a
             // 16-bit offset and a volume. 2147483637 + 65535 passes the signed maximum; read as
             // signed, the offset would be -1 and nothing would saturate.
             const std::uint16_t offsets = 0x030A;
             const std::int16_t one = 1;
             std::memcpy(a.bytes.data(), &offsets, 2);
             std::memcpy(a.bytes.data() + 16, &one, 2);
             a.i32(std::numeric_limits<std::int32_t>::max() - 10);  // the base price
             a.zeros(4);
             a.u16(0xFFFF);
             a.zeros(2);
             a.u32(10);
             feed(w, a);
             // Returns 0 when the answer was not taken, so a rejected answer cannot pass for a
             // clamped price.
             return w.chart->m_nValueNum == 1 ? w.chart->m_pPriceValues[0] : 0;
         },
         kHighest},
        {"own volume of a Hong Kong minute beyond the range",
         [] {
             Window w(mkttest::stock(0x2000, "00700", 7230));
             feed(w, trend(w, {{7300, 0xFFFFFFFFu}}, 7230));
             return w.chart->m_pChengJiaoValues[0];
         },
         kHighest},
        {"volume ratio beyond the range",
         [] {
             StockUserInfo s = mkttest::stock(0x1101, "600000", 7230);
             // A five-day volume of 1 makes the divisor for minute 0 just 1, so the ratio is the
             // running volume times 240.
             s.m_l5DayVol = 1;
             Window w(s);
             feed(w, trend(w, {{7300, 0xFFFFFFF0u}}, 7230));
             return w.chart->m_pLiangBiValues[0];
         },
         kHighest},
        {"average of the highest price",
         [] {
             Window w(mkttest::stock(0x1101, "600000", 7230));
             // The average of a single price is that price, here the largest signed value, which
             // must still come down to kHighest.
             feed(w, trend(w, {{std::numeric_limits<std::int32_t>::max(), 3}}, 7230));
             return w.chart->m_pAvePriceValues[0];
         },
         kHighest},
        {"leading-index line beyond the range",
         [] {
             Window w(mkttest::stock(0x1100, "1A0001", 0));
             w.chart->m_pPrice->SetStockType(2);
             // An offset of 30000 ten-thousandths multiplies the previous close by 4: 2000000000
             // becomes 8000000000.
             feed(w, indexTrend(w, HQ_INDEX_TREND_MAIN, {{3000, 10, 30000, 0, 0}}, 2000000000, 2990, 10));
             return w.chart->m_pAvePriceValues[0];
         },
         kHighest},
        {"past-day index average of a huge float",
         [] {
             Window w(mkttest::stock(0x1100, "000001", 7230), QMBCOrvRectMake(0, 0, 800, 600), 5);
             // The average comes to about 3e29. Converting a float outside the integer's range is
             // undefined in C++, so the clamp has to come before the cast.
             feed(w, pastDay(w, HQ_HIS_TREND_INDEX, {{3000, 10, 1e30f}}, 3000, 3000));
             return w.chart->m_pAvePriceValues[0];
         },
         kHighest},
        {"cursor box: change from a far previous close",
         [] {
             Window w(mkttest::stock(0x1101, "600000", 7230));
             // The change is 2100000000 + 2000000000 = 4100000000.
             feed(w, trend(w, {{2100000000, 10}}, -2000000000));
             auto* box = dynamic_cast<QMBCTraceBox*>(w.window.GetTraceBox());
             // A box of another type gives 0, so the case fails instead of reading through a null
             // pointer.
             return box ? box->m_pValues[1] : 0;
         },
         kHighest},
        {"lower pane: buy less sell beyond the range",
         [] {
             Window w(mkttest::stock(0x1101, "600000", 7230));
             // Display 2 and then the size are set before feeding, since the case reads the lower
             // pane's own values and not the chart's series.
             w.chart->SetStock(&w.stock, 2);
             w.chart->SetSize(QMBCOrvRectMake(0, 0, 800, 600));
             Answer a;
             a.head(HQ_TREND_EX, w.chart->GetKey(), w.stock);
             a.i16(1);
             a.zeros(2);
             // Buy less sell is 4000000000. Each side fits in 32 bits and only the difference does
             // not.
             a.i32(2000000000);
             a.i32(-2000000000);
             feed(w, a);
             return w.chart->m_pLiangBi->m_pValues.at(0);
         },
         kHighest},
        {"lower pane: the zero line of a difference down to the lowest stays in the pane",
         [] {
             Window w(mkttest::stock(0x1101, "600000", 7230));
             w.chart->SetStock(&w.stock, 2);
             w.chart->SetSize(QMBCOrvRectMake(0, 0, 800, 600));
             Answer a;
             a.head(HQ_TREND_EX, w.chart->GetKey(), w.stock);
             a.i16(1);
             a.zeros(2);
             a.i32(-2000000000);
             a.i32(2000000000);
             feed(w, a);
             const QMBCLiangBi& pane = *w.chart->m_pLiangBi;
             const QMBCOrvRect rect = pane.m_DrawBase->GetDrawRect();
             const int zero = pane.ZeroLine();
             // Folds both conditions into 1 or 0 to fit the table. Clamping the minimum is not
             // enough: the zero line worked out from it must also land between the pane's top and
             // bottom.
             return std::int32_t{pane.m_lMin == kLowest && zero >= rect.top && zero <= rect.bottom};
         },
         1},
        {"price pane: day's range beyond the range",
         [] {
             Window w(mkttest::stock(0x1101, "600000", 7230));
             const std::int32_t prices[] = {7300}, averages[] = {7300};
             // Calls the pane directly, without an answer, with one minute and limits that lie
             // 4000000000 apart.
             w.chart->m_pPrice->SetUnitValue(prices, averages, 0, 1, 2000000000, -2000000000, -2000000000);
             return w.chart->m_pPrice->m_lMaxDiff;
         },
         kHighest},
    };
    // Each case builds and destroys its own window while it runs, so no state passes from one to
    // the next.
    for (const Case& c : cases) EXPECT_EQ(c.value(), c.expected) << c.what;
}
