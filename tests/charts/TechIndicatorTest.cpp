// Indicators of the K-line panes: description storage, catalogue, stepping,
// the formulas on small bar series worked out by hand, value ranges,
// drawing guards and legends.
#include "ChartTestSupport.h"
#include "charts/QMBCDrawPKLine.h"
#include "charts/QMBCTechMasterObj.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>

#include <limits>

namespace {

// Mark stored for a bar that has no value. It is the largest 32-bit number, so it also serves as
// the minimum of a curve without values, and real results must stay at least one below it.
constexpr std::int32_t kIndicatorNV = 0x7FFFFFFF;
// Lower clamp of trimdouble, and the maximum reported by a curve without values.
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();

// Fields not set here stay zero because the record is value-initialised. All bars share one date,
// so only their position in the vector orders them.
StockCompDayDataEx ohlcBar(std::int32_t o, std::int32_t h, std::int32_t l, std::int32_t c, std::uint32_t v = 1000) {
    StockCompDayDataEx b{};
    b.m_lDate = 20260101;
    b.m_lOpenPrice = o;
    b.m_lMaxPrice = h;
    b.m_lMinPrice = l;
    b.m_lClosePrice = c;
    b.m_lTotal = v;
    return b;
}

// n flat bars: open and close 100, high 110, low 90.
std::vector<StockCompDayDataEx> flat(int n, std::uint32_t v = 1000) {
    return std::vector<StockCompDayDataEx>(static_cast<std::size_t>(n), ohlcBar(100, 110, 90, 100, v));
}

// An indicator of the type computed over all bars.
std::unique_ptr<QMBCTechMasterObj> computed(int type, const std::vector<StockCompDayDataEx>& bars, int div = 1) {
    // The divisor and the value count are set before CalculateValue, which fills the curves that
    // SetValueNumber sized. Several callers pass a temporary vector, so they read only stored
    // curves and parameters from the result, not the bars.
    auto tech = std::make_unique<QMBCTechMasterObj>(nullptr, type);
    tech->m_iDiv = div;
    tech->SetValueNumber(static_cast<int>(bars.size()));
    tech->SetStockCompDayDataEx(bars.data());
    tech->CalculateValue(bars.data(), 0, static_cast<int>(bars.size()));
    return tech;
}

// The parameter ohlcBar is a bar index and hides the helper function of that name in this body.
// The index is not checked against m_nValueNum.
std::int32_t at(const QMBCTechObj& t, int curve, int ohlcBar) { return t.CurveValues(curve)[ohlcBar]; }

// The first bar of a curve that has a value.
int firstValue(const QMBCTechObj& t, int curve) {
    // A stored zero counts as a value. A curve that was only sized and never calculated therefore
    // gives 0, not -1.
    for (int i = 0; i < t.m_nValueNum; ++i)
        if (at(t, curve, i) != kIndicatorNV) return i;
    return -1;
}

}  // namespace

// ---- Base ----

TEST(TechObjTest, SetValueNumberKeepsValuesAndZeroFillsGrowth) {
    QMBCTechMasterObj tech(nullptr, 1683);
    tech.SetValueNumber(100);
    // Values run from 1 to 100, so none of them can be confused with the zeros that growth adds.
    for (int i = 0; i < 100; ++i) tech.CurveValues(0)[i] = i + 1;
    tech.SetValueNumber(120);
    EXPECT_EQ(at(tech, 0, 99), 100);
    EXPECT_EQ(at(tech, 0, 100), 0);
    EXPECT_EQ(at(tech, 0, 119), 0);
    tech.SetValueNumber(100);
    EXPECT_EQ(tech.m_nValueNum, 100);
    EXPECT_EQ(at(tech, 0, 99), 100);
    // A count of zero leaves no buffer: CurveValues then returns null, so callers must check the
    // count before indexing.
    tech.SetValueNumber(0);
    EXPECT_EQ(tech.m_nValueNum, 0);
    EXPECT_EQ(tech.CurveValues(0), nullptr);
}

// A plain cast would turn 2.5 into 2 and is undefined for 1e12. The upper clamp, 2147483647, is
// the same number as the no-value mark.
TEST(TechObjTest, TrimDoubleRoundsHalfAwayFromZeroAndSaturates) {
    const struct {
        double in;
        int out;
    } cases[] = {{2.5, 3}, {-2.5, -3}, {0, 0}, {2.49, 2}, {-0.4, 0}, {1e12, 2147483647}, {-1e12, kMin}};
    for (const auto& c : cases) EXPECT_EQ(QMBCTechObj::trimdouble(c.in), c.out) << c.in;
}

// A result of 0 marks the names that are excluded. The whole name must match: "OutFund" is
// excluded, while its beginning "OutFu" is drawn like any other name.
TEST(TechObjTest, IsDrawNameIgnoresCaseOfTheOwnTitleNames) {
    const struct {
        const char* name;
        int draw;
    } cases[] = {{"KLINE", 0}, {"kline", 0}, {"zjlc", 0}, {"outfundhb", 0}, {"OutFund", 0},
                 {"MACD", 1},  {"VOL", 1},   {"W%R", 1},  {"OutFu", 1}};
    for (const auto& c : cases) {
        QMBCTechObj tech(nullptr);
        tech.Create(c.name, 0, 0, 0);
        EXPECT_EQ(tech.IsDrawName(), c.draw) << c.name;
        EXPECT_EQ(tech.IsDrawBoxEx(), 1);
    }
}

TEST(TechObjTest, CreateCutsLongNamesAndDestroyResets) {
    // 300 characters are longer than the name can hold; 255 remain.
    const std::string longName(300, 'A');
    QMBCTechObj tech(nullptr);
    tech.Create(longName.c_str(), 2, 3, 1);
    EXPECT_EQ(std::string(tech.GetName()).size(), 255u);
    EXPECT_EQ(tech.m_nCurves, 3);
    tech.m_iDiv = 100;
    tech.DestroyObj();
    EXPECT_EQ(tech.m_nCurves, 0);
    EXPECT_EQ(tech.m_nParams, 0);
    // The divisor returns to 1 rather than 0, so values are left unscaled after a reset.
    EXPECT_EQ(tech.m_iDiv, 1);
    EXPECT_EQ(tech.GetMaxParam(), 0);
}

// ---- Catalogue and dispatch ----

TEST(TechCatalogueTest, DescriptionsOfTheCatalogue) {
    // Constructing with a type number is enough to fill the description; no bars are needed.
    // Labels such as "5 " end in a space because the legend appends the value directly. The W%R
    // and CCI lines are in hundredths like their curves: 2000 stands for 20.00 and 10000 for
    // 100.00.
    const struct {
        int type;
        const char* name;
        std::vector<std::int32_t> params;
        std::vector<std::string> curves;
        std::vector<std::int32_t> lines;
        int rows;
        int axis;
    } cases[] = {
        {21, "KLINE", {5, 10, 30}, {"5 ", "10 ", "30 "}, {}, 2, 1},
        {22, "VOL", {5, 10, 20}, {"5 ", "10 ", "20 "}, {}, 2, 1},
        {23, "ZJLC", {1, 1}, {"份额", "累计"}, {}, 4, 1},
        {32, "OutFundHB", {1, 1}, {"万份", "七日"}, {}, 4, 1},
        {1677, "MACD", {12, 26, 9}, {"DIF", "DEA", "MACD"}, {0}, 2, 1},
        {1688, "W%R", {10, 0, 0}, {"10WR", " ", " "}, {2000, 5000, 8000}, 2, 0},
        {1690, "CCI", {14}, {"CCI"}, {10000, -10000}, 2, 1},
        {1693, "MIKE", {25}, {"MIKE", "", "", "", "", "", ""}, {}, 0, 2},
        {1695, "CR", {26, 10, 20, 40, 62}, {"CR", "A", "B", "C", "D"}, {}, 2, 1},
    };
    for (const auto& c : cases) {
        QMBCTechMasterObj tech(nullptr, c.type);
        EXPECT_STREQ(tech.GetName(), c.name);
        EXPECT_EQ(tech.m_pParamValue, c.params) << c.name;
        EXPECT_EQ(tech.m_strCurvesName, c.curves) << c.name;
        EXPECT_EQ(tech.m_plDefValue, c.lines) << c.name;
        EXPECT_EQ(tech.GetVertCellNum(), c.rows) << c.name;
        EXPECT_EQ(tech.GetAxisStyle(), c.axis) << c.name;
    }
}

TEST(TechCatalogueTest, OscillatorsStartWithTheirFullRange) {
    // These curves hold hundredths of a percent, so 0 to 10000 is 0.00 to 100.00. The range is
    // there before any bar has been calculated.
    for (int type : {1687, 1688, 1689}) {
        QMBCTechMasterObj tech(nullptr, type);
        EXPECT_EQ(tech.GetMinValue(), 0);
        EXPECT_EQ(tech.GetMaxValue(), 10000);
    }
}

TEST(TechCatalogueTest, UnknownTypeHasNoCurvesAndDoesNothing) {
    const auto bars = flat(40);
    // An unlisted type still accepts the whole sequence of sizing, calculating, drawing and
    // legend. With no curves each step has nothing to work on, even with a null pane.
    auto tech = computed(1234, bars);
    EXPECT_STREQ(tech->GetName(), "");
    EXPECT_EQ(tech->m_nCurves, 0);
    EXPECT_EQ(tech->GetMaxParam(), 0);
    charttest::RecordingCDC dc;
    tech->Draw(&dc, nullptr, 0, 40);
    tech->DrawExplainText(&dc, QMBCOrvRect{0, 0, 400, 20}, 3, 1, 0, nullptr);
    EXPECT_TRUE(dc.lines.empty());
}

TEST(TechCatalogueTest, GetMaxParamAddsTheTwoPeriodsOfMacdDmaAndEmv) {
    const struct {
        int type;
        int need;
    } cases[] = {{1677, 38}, {1679, 60}, {1685, 23}, {1695, 62}, {21, 30}, {1683, 0}, {1688, 10}};
    // MACD needs 12 + 26 = 38, leaving out its third period 9, and DMA needs 10 + 50 = 60. The
    // others report their largest period, such as 62 for CR, or 0 when they have none.
    for (const auto& c : cases) EXPECT_EQ(QMBCTechMasterObj(nullptr, c.type).GetMaxParam(), c.need) << c.type;
}

TEST(TechCatalogueTest, StepsThroughTheIndicatorPaneOrder) {
    EXPECT_EQ(QMBCTechMasterObj::NextType(22, 1), 1677);
    EXPECT_EQ(QMBCTechMasterObj::NextType(1677, 1), 1678);
    // The order is a ring of 22 followed by 1677 to 1692, so both ends wrap. Type 1694 lies
    // outside the ring, and stepping from it leads back to 22.
    EXPECT_EQ(QMBCTechMasterObj::NextType(1692, 1), 22);
    EXPECT_EQ(QMBCTechMasterObj::NextType(1677, -1), 22);
    EXPECT_EQ(QMBCTechMasterObj::NextType(22, -1), 1692);
    EXPECT_EQ(QMBCTechMasterObj::NextType(1694, 1), 22);
    int type = 22, steps = 0;
    do {
        // The step comes before the test because the walk starts on the type that ends it. One
        // round is the 16 types 1677 to 1692 plus 22, hence 17; the limit of 100 stops a ring that
        // never returns.
        type = QMBCTechMasterObj::NextType(type, 1);
        ++steps;
    } while (type != 22 && steps < 100);
    EXPECT_EQ(steps, 17);
}

// ---- Trend and price-band formulas ----

TEST(TechFormulaTest, KLineAveragesSumInSixtyFourBits) {
    std::vector<StockCompDayDataEx> bars;
    for (int t = 0; t < 12; ++t) bars.push_back(ohlcBar(10 * (t + 1), 10 * (t + 1), 10 * (t + 1), 10 * (t + 1)));
    auto tech = computed(21, bars);
    // An average over n bars has its first value at bar n - 1, so five bars give bar 4 and the
    // bars before it keep the mark.
    EXPECT_EQ(at(*tech, 0, 3), kIndicatorNV);
    EXPECT_EQ(at(*tech, 0, 4), 30);   // (10+20+30+40+50) / 5
    EXPECT_EQ(at(*tech, 1, 9), 55);   // 10..100 / 10
    EXPECT_EQ(firstValue(*tech, 2), -1);  // 30 bars never reached
    // Five closes of 2e9 overflow a 32-bit sum; the average is still 2e9.
    const auto huge = std::vector<StockCompDayDataEx>(5, ohlcBar(2000000000, 2000000000, 2000000000, 2000000000));
    EXPECT_EQ(at(*computed(21, huge), 0, 4), 2000000000);
}

TEST(TechFormulaTest, VolumeAveragesDivideAndSaturate) {
    std::vector<StockCompDayDataEx> bars;
    for (int t = 0; t < 6; ++t) bars.push_back(ohlcBar(100, 110, 90, 100, static_cast<std::uint32_t>(1000 * (t + 1))));
    // The divisor 100 turns volumes 1000 to 6000 into 10 to 60. Bar 5 then averages 20 to 60,
    // which is 40.
    auto tech = computed(22, bars, 100);
    EXPECT_EQ(at(*tech, 0, 4), 30);  // (10+20+30+40+50) / 5
    EXPECT_EQ(at(*tech, 0, 5), 40);
    // Volumes of 4e9 average above the signed range: stored just below the no-value mark.
    auto big = computed(22, flat(5, 4000000000u));
    // Clamping to the mark itself would make a very large volume look like a missing one.
    EXPECT_EQ(at(*big, 0, 4), kIndicatorNV - 1);
    // A divisor of 0 is taken as 1.
    EXPECT_EQ(at(*computed(22, flat(5, 500), 0), 0, 4), 500);
}

TEST(TechFormulaTest, MacdOfAConstantPriceIsZeroFromItsFirstBars) {
    // The 26-bar average is first complete at bar 25, which starts DIF. DEA needs nine DIF values,
    // bars 25 to 33, and MACD needs DEA, so both start at 33.
    auto tech = computed(1677, flat(40));
    EXPECT_EQ(firstValue(*tech, 0), 25);
    EXPECT_EQ(firstValue(*tech, 1), 33);
    EXPECT_EQ(firstValue(*tech, 2), 33);
    EXPECT_EQ(at(*tech, 0, 25), 0);
    EXPECT_EQ(at(*tech, 1, 39), 0);
    EXPECT_EQ(at(*tech, 2, 39), 0);
}

TEST(TechFormulaTest, MacdFollowsARisingPrice) {
    std::vector<StockCompDayDataEx> bars;
    for (int t = 0; t < 40; ++t) bars.push_back(ohlcBar(1000 + 10 * t, 1000 + 10 * t, 1000 + 10 * t, 1000 + 10 * t));
    auto tech = computed(1677, bars);
    // Seeds: the short average at bar 11 is 1055, the long one at bar 25 is 1125;
    // the short one runs on with 0.1538 from 1055 and P rising by 10 a bar.
    double es = 1055;
    // The loop starts one bar after the short seed and ends at the long seed, where DIF is first
    // defined. The average trails the price by about 55, so at bar 25 it is near 1195 and DIF is
    // about 70.
    for (int t = 12; t <= 25; ++t) es += (1000 + 10 * t - es) * 0.1538;
    EXPECT_EQ(at(*tech, 0, 25), QMBCTechObj::trimdouble(es - 1125));
    EXPECT_GT(at(*tech, 0, 39), 0);
}

TEST(TechFormulaTest, DmaStoresItsPeriodsInOrderAndStartsLate) {
    auto tech = std::make_unique<QMBCTechMasterObj>(nullptr, 1679);
    // The periods are given the wrong way round on purpose. CalculateValue itself writes them back
    // as short, then long, so the parameter vector can change during a calculation.
    tech->m_pParamValue = {50, 10};
    const auto bars = flat(70);
    tech->SetValueNumber(70);
    tech->CalculateValue(bars.data(), 0, 70);
    EXPECT_EQ(tech->m_pParamValue, (std::vector<std::int32_t>{10, 50}));
    // The 50-bar average is first complete at bar 49. The second curve averages ten of those
    // differences, so it starts nine bars later, at 58.
    EXPECT_EQ(firstValue(*tech, 0), 49);
    EXPECT_EQ(firstValue(*tech, 1), 58);
    EXPECT_EQ(at(*tech, 0, 60), 0);
}

TEST(TechFormulaTest, TrixOfAConstantCloseIsZero) {
    auto tech = computed(1680, flat(40));
    // Here the larger number comes first: 20 sets the start of the curve at bar 19, and 12 sets
    // its average, which starts eleven bars later at 30.
    EXPECT_EQ(tech->m_pParamValue, (std::vector<std::int32_t>{20, 12}));
    EXPECT_EQ(firstValue(*tech, 0), 19);
    EXPECT_EQ(firstValue(*tech, 1), 30);
    EXPECT_EQ(at(*tech, 0, 25), 0);
    EXPECT_EQ(at(*tech, 1, 35), 0);
}

TEST(TechFormulaTest, BollBandOfTwentyCloses) {
    std::vector<StockCompDayDataEx> bars;
    for (int t = 0; t < 20; ++t) bars.push_back(ohlcBar(100 + t, 100 + t, 100 + t, 100 + t));
    // Curve 0 is the middle, curve 1 the upper and curve 2 the lower band. Mean and width are both
    // cut to integers before they are combined: 109 + 11 = 120 and 109 - 11 = 98.
    auto tech = computed(1692, bars);
    // Mean 109.5 → 109; squares of -9..10 sum to 670; sqrt(33.5) * 2 = 11.57 → 11.
    EXPECT_EQ(at(*tech, 0, 18), kIndicatorNV);
    EXPECT_EQ(at(*tech, 0, 19), 109);
    EXPECT_EQ(at(*tech, 1, 19), 120);
    EXPECT_EQ(at(*tech, 2, 19), 98);
}

TEST(TechFormulaTest, BollBandSlidesOverHighPricesWithoutLosingTheSmallDeviation) {
    // Closes near the top of the price range with a spread of a few units: the band is a
    // few units wide in every window, however large the closes themselves are.
    struct Case {
        std::int32_t base;
    };
    const Case cases[] = {{100}, {2'000'000'000}};
    for (const Case& c : cases) {
        std::vector<StockCompDayDataEx> bars;
        for (int t = 0; t < 60; ++t) {
            // 7 and 11 share no factor, so the offsets run through all of 0 to 10 (0, 7, 3, 10,
            // ...) before repeating. Each window of 20 bars thus has a small spread that is never
            // zero.
            const std::int32_t close = c.base + (t * 7) % 11;
            bars.push_back(ohlcBar(close, close, close, close));
        }
        auto tech = computed(1692, bars);
        for (int a = 19; a < 60; ++a) {
            // Each window is summed afresh as a reference for the stored curves. Twenty closes of
            // 2e9 make 4e10, which needs 64 bits.
            std::int64_t sum = 0;
            for (int t = a - 19; t <= a; ++t) sum += bars[static_cast<std::size_t>(t)].m_lClosePrice;
            const std::int64_t mb = sum / 20;
            double squares = 0;
            for (int t = a - 19; t <= a; ++t) {
                // Subtracting the mean before squaring keeps the numbers small. The squares of
                // closes near 2e9 are about 4e18, where a double can no longer hold single units,
                // and the spread of a few units would be lost.
                const double d = static_cast<double>(bars[static_cast<std::size_t>(t)].m_lClosePrice - mb);
                squares += d * d;
            }
            const auto band = static_cast<std::int64_t>(std::sqrt(squares / 20) * 2);
            ASSERT_EQ(at(*tech, 0, a), mb) << c.base << " bar " << a;
            ASSERT_EQ(at(*tech, 1, a), std::min<std::int64_t>(mb + band, kIndicatorNV - 1)) << c.base << " bar " << a;
            ASSERT_EQ(at(*tech, 2, a), mb - band) << c.base << " bar " << a;
            // These bounds check the reference itself: a band of zero or one of 12 and more would
            // mean that the expected value had lost its precision.
            ASSERT_GT(band, 0);
            ASSERT_LT(band, 12);
        }
    }
}

TEST(TechFormulaTest, MikeUsesTheTwentyFiveBarsBeforeTheCurrentOne) {
    auto bars = flat(26);
    // If this bar were counted, its high of 1000 and low of 10 would move every level far from the
    // expected ones.
    bars[25] = ohlcBar(100, 1000, 10, 100);  // the current bar does not count
    auto tech = computed(1693, bars);
    // The levels lie around the middle price 100 in steps of 10, half the distance between high
    // 110 and low 90: three upward, three downward, then the middle itself.
    const std::int32_t expected[] = {110, 120, 130, 90, 80, 70, 100};
    for (int i = 0; i < 7; ++i) {
        // Bar 24 has only 24 bars before it and reads 0, not the no-value mark. Code that looks
        // for the mark would take it as a real level.
        EXPECT_EQ(at(*tech, i, 24), 0) << i;
        EXPECT_EQ(at(*tech, i, 25), expected[i]) << i;
    }
}

TEST(TechFormulaTest, SarStartsARunAtTheLowestLowAndSplitsByDirection) {
    std::vector<StockCompDayDataEx> bars;
    for (int t = 0; t < 7; ++t) bars.push_back(ohlcBar(100 + 10 * t, 110 + 10 * t, 90 + 10 * t, 100 + 10 * t));
    auto tech = computed(1694, bars);
    EXPECT_EQ(at(*tech, 0, 3), kIndicatorNV);
    // Bar 4: run starts at the lowest low of bars 0-3; bar 5: af 0.02 toward
    // 140; bar 6: the high moved to 150, af 0.04.
    EXPECT_EQ(at(*tech, 0, 4), 90);
    EXPECT_EQ(at(*tech, 0, 5), 91);
    EXPECT_EQ(at(*tech, 0, 6), 93);
    // Curve 1 holds the direction, 1 in this rise. Curve 2 repeats the SAR value while rising and
    // curve 3 then carries the no-value mark, so a bar shows in only one of the two.
    for (int t = 4; t < 7; ++t) {
        EXPECT_EQ(at(*tech, 1, t), 1);
        EXPECT_EQ(at(*tech, 2, t), at(*tech, 0, t));
        EXPECT_EQ(at(*tech, 3, t), kIndicatorNV);
    }
}

TEST(TechFormulaTest, CrAndItsShiftedAverages) {
    auto tech = computed(1695, flat(70));
    EXPECT_EQ(firstValue(*tech, 0), 26);
    EXPECT_EQ(at(*tech, 0, 26), 10000);  // ups of 10 against downs of 10
    // The 10-bar average of CR is complete at 26 + 9 = 35 and is shown five bars later. The 20-bar
    // one is complete at 45 and is shown nine bars later, at 54.
    EXPECT_EQ(firstValue(*tech, 1), 40);
    EXPECT_EQ(at(*tech, 1, 40), 10000);
    EXPECT_EQ(firstValue(*tech, 2), 26 + 19 + 9);
}

TEST(TechFormulaTest, ExpmaStepsInIntegers) {
    auto bars = flat(3);
    bars[1].m_lClosePrice = 200;
    auto tech = computed(1696, bars);
    EXPECT_EQ(at(*tech, 0, 0), 100);
    // The 200 being divided is twice the rise from 100 to 200, not the new close, and 13 is the
    // period 12 plus 1. The integer division drops the rest: 200 / 13 gives 15.
    EXPECT_EQ(at(*tech, 0, 1), 115);  // 100 + 200 / 13
    EXPECT_EQ(at(*tech, 1, 1), 103);  // 100 + 200 / 51
    // Thirty steps at one price must not drift away from it through truncation.
    EXPECT_EQ(at(*computed(1696, flat(30)), 1, 29), 100);
}

// ---- Oscillators ----

TEST(TechFormulaTest, DmiOfAConstantSeries) {
    const std::vector<StockCompDayDataEx> bars(40, ohlcBar(100, 100, 100, 100));
    // Without any movement the true range is zero, and the result is 0 instead of a division by
    // zero. The first two curves start at bar 7, and the next two each start seven bars after the
    // stage before.
    auto tech = computed(1678, bars);
    EXPECT_EQ(firstValue(*tech, 0), 7);
    EXPECT_EQ(at(*tech, 0, 10), 0);
    EXPECT_EQ(at(*tech, 1, 10), 0);
    EXPECT_EQ(firstValue(*tech, 2), 14);
    EXPECT_EQ(firstValue(*tech, 3), 21);
    EXPECT_EQ(at(*tech, 2, 30), 0);
}

TEST(TechFormulaTest, DmiOfAStrictRise) {
    std::vector<StockCompDayDataEx> bars;
    for (int t = 0; t < 30; ++t) bars.push_back(ohlcBar(100 + 10 * t, 105 + 10 * t, 95 + 10 * t, 100 + 10 * t));
    auto tech = computed(1678, bars);
    // Each bar: true range 15 (high - previous close), +DM 10, -DM 0.
    EXPECT_EQ(at(*tech, 0, 10), 6666);
    EXPECT_EQ(at(*tech, 1, 10), 0);
    EXPECT_EQ(at(*tech, 2, 14), 10000);
    EXPECT_EQ(at(*tech, 3, 21), 10000);
}

TEST(TechFormulaTest, BrarRatios) {
    std::vector<StockCompDayDataEx> bars;
    // The close of bar t - 1 is 110 + t, exactly the high of bar t. The rise above the previous
    // close is therefore zero in each pair of bars.
    for (int t = 0; t < 30; ++t) bars.push_back(ohlcBar(100, 110 + t, 95, 110 + t + 1));
    auto tech = computed(1681, bars);
    EXPECT_EQ(at(*tech, 0, 25), kIndicatorNV);
    EXPECT_EQ(at(*tech, 0, 26), 0);  // every high equals the previous close
    std::vector<StockCompDayDataEx> ar(30, ohlcBar(100, 110, 95, 100));
    EXPECT_EQ(at(*computed(1681, ar), 1, 26), 40000);  // 10 up against 5 down, times 20000
}

TEST(TechFormulaTest, VrWeighsRisingAgainstFallingVolume) {
    std::vector<StockCompDayDataEx> bars;
    for (int t = 0; t < 26; ++t) {
        // Odd bars close at 110 and even ones at 100, so each odd bar is a rise and each even bar
        // after the first a fall. Bars 1 to 24 hold twelve of each.
        const bool up = t % 2 == 1;
        bars.push_back(ohlcBar(100, 110, 90, up ? 110 : 100, up ? 300 : 100));
    }
    auto tech = computed(1682, bars);
    EXPECT_EQ(at(*tech, 0, 23), kIndicatorNV);
    EXPECT_EQ(at(*tech, 0, 24), 30000);  // 12 × 300 up against 12 × 100 down
    // With no rise or fall at all both sides weigh the same, which gives the ratio 1.00 and not a
    // division by zero.
    EXPECT_EQ(at(*computed(1682, flat(26)), 0, 25), 10000);  // only even closes
}

TEST(TechFormulaTest, ObvKeepsOneScaleForTheWholeSeries) {
    std::vector<StockCompDayDataEx> bars;
    for (int t = 0; t < 4; ++t) bars.push_back(ohlcBar(1000, 1000, 1000, 2000 + t, 1000));
    auto small = computed(1683, bars);
    EXPECT_EQ(at(*small, 0, 0), 0);
    EXPECT_EQ(at(*small, 0, 1), 2);  // 1000 × 2001 / 1e6
    EXPECT_EQ(at(*small, 0, 3), 6);
    bars.push_back(ohlcBar(1000, 1000, 1000, 3000, 3000000));  // 9e9: hundreds of millions for all bars
    // The unit depends on the whole series, so one large new bar also changes the earlier values:
    // bar 3 falls from 6 to 0 because about 6 million is less than one unit of 1e8. Appending bars
    // therefore calls for recalculating from the start.
    auto large = computed(1683, bars);
    EXPECT_EQ(at(*large, 0, 3), 0);
    EXPECT_EQ(at(*large, 0, 4), 90);
}

TEST(TechFormulaTest, AsiOfOneBarByHand) {
    // K is 115 - 105 = 10. X is (112 - 105) + (112 - 106) / 2 + (105 - 100) = 15. R is 115 - 90 =
    // 25 plus a quarter of 105 - 100, cut to 26.
    const std::vector<StockCompDayDataEx> bars = {ohlcBar(100, 110, 90, 105), ohlcBar(106, 115, 100, 112)};
    auto tech = computed(1684, bars);
    EXPECT_EQ(at(*tech, 0, 0), kIndicatorNV);
    EXPECT_EQ(at(*tech, 0, 1), 7);  // K 10, X 15, R 26: 7500 / 988
    // Prices near the 32-bit limit: the product needs more than 32 bits.
    const std::vector<StockCompDayDataEx> big = {ohlcBar(1000000000, 1100000000, 900000000, 1050000000),
                                                 ohlcBar(1060000000, 1150000000, 1000000000, 1120000000)};
    EXPECT_EQ(at(*computed(1684, big), 0, 1), static_cast<std::int32_t>(100000000LL * 150000000LL * 50 /
                                                                          (262500000LL * 38)));
}

TEST(TechFormulaTest, EmvSkipsFlatBarsAndZeroVolume) {
    // With high equal to low there is no range to divide by, and such a bar counts as 0. The
    // second curve averages nine values, so it starts eight bars after the first, at 22.
    auto tech = computed(1685, std::vector<StockCompDayDataEx>(30, ohlcBar(100, 100, 100, 100)));
    EXPECT_EQ(firstValue(*tech, 0), 14);
    EXPECT_EQ(at(*tech, 0, 14), 0);
    EXPECT_EQ(firstValue(*tech, 1), 22);
    EXPECT_EQ(at(*computed(1685, flat(30, 0)), 0, 20), 0);
}

TEST(TechFormulaTest, WvadByHand) {
    const std::vector<StockCompDayDataEx> bars(8, ohlcBar(100, 120, 100, 110, 1000));
    auto tech = computed(1686, bars);
    EXPECT_EQ(at(*tech, 0, 4), kIndicatorNV);
    EXPECT_EQ(at(*tech, 0, 5), 50000);  // 6 × 1000 × 10 / 20 × 100 / 6
    // The divisor scales the volume part only once: 50000 / 100 = 500.
    EXPECT_EQ(at(*computed(1686, bars, 100), 0, 5), 500);
}

TEST(TechFormulaTest, RsiOfRisingAlternatingAndConstantCloses) {
    std::vector<StockCompDayDataEx> rising, alternating;
    for (int t = 0; t < 20; ++t) {
        rising.push_back(ohlcBar(100 + t, 100 + t, 100 + t, 100 + t));
        alternating.push_back(ohlcBar(100, 110, 100, t % 2 ? 110 : 100));
    }
    auto up = computed(1687, rising);
    // Six changes of close need seven bars, so the first value is at bar 6, not 5; the 12-bar
    // curve starts at 12 in the same way.
    EXPECT_EQ(firstValue(*up, 0), 6);
    EXPECT_EQ(firstValue(*up, 1), 12);
    EXPECT_EQ(at(*up, 0, 6), 10000);
    EXPECT_EQ(at(*up, 0, 19), 10000);
    EXPECT_EQ(at(*up, 1, 19), 10000);
    // Bars 1 to 6 hold three rises and three falls of 10, which is 50.00. The unchanged series
    // below has neither and gives 0, not the middle.
    EXPECT_EQ(at(*computed(1687, alternating), 0, 6), 5000);
    EXPECT_EQ(at(*computed(1687, flat(20)), 0, 10), 0);
}

TEST(TechFormulaTest, WilliamsAtTheHighAndTheLow) {
    std::vector<StockCompDayDataEx> bars(12, ohlcBar(150, 200, 100, 150));
    // The curve measures how far the close lies below the highest high, as a share of the range
    // 100 to 200. A close at the high is thus 0 and one at the low 10000.
    bars[9].m_lClosePrice = 200;
    bars[10].m_lClosePrice = 100;
    auto tech = computed(1688, bars);
    EXPECT_EQ(at(*tech, 0, 8), kIndicatorNV);
    EXPECT_EQ(at(*tech, 0, 9), 0);
    EXPECT_EQ(at(*tech, 0, 10), 10000);
    EXPECT_EQ(at(*tech, 0, 11), 5000);
    // The second and third periods are 0 in the catalogue, which switches those curves off: they
    // hold no value at any bar.
    EXPECT_EQ(firstValue(*tech, 1), -1);
    EXPECT_EQ(firstValue(*tech, 2), -1);
}

TEST(TechFormulaTest, KdjStartsAtFiftyAndSmoothsInIntegers) {
    auto bars = flat(10);
    bars[9] = ohlcBar(100, 110, 90, 110);
    auto tech = computed(1689, bars);
    EXPECT_EQ(at(*tech, 0, 7), kIndicatorNV);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(at(*tech, i, 8), 5000);
    // The close is the highest high, so RSV is 10000. K = (2 × 5000 + 10000) / 3 = 6666, D = (2 ×
    // 5000 + 6666) / 3 = 5555 and J = 3 × 6666 - 2 × 5555 = 8888. D uses the new K, so the order
    // of the steps matters.
    EXPECT_EQ(at(*tech, 0, 9), 6666);
    EXPECT_EQ(at(*tech, 1, 9), 5555);
    EXPECT_EQ(at(*tech, 2, 9), 8888);
    auto even = computed(1689, std::vector<StockCompDayDataEx>(10, ohlcBar(100, 100, 100, 100)));
    EXPECT_EQ(at(*even, 0, 9), 3333);  // RSV 0 where the high equals the low
}

TEST(TechFormulaTest, CciOfFlatAndJumpingPrices) {
    EXPECT_EQ(at(*computed(1690, flat(20)), 0, 15), 0);
    auto bars = flat(14);
    bars[13] = ohlcBar(200, 200, 200, 200);
    auto tech = computed(1690, bars);
    EXPECT_EQ(at(*tech, 0, 12), kIndicatorNV);
    // MA = (13 × 100 + 200) / 14; MD from the truncated distances 7 and 92.
    const double ma = (13 * 100.0 + 200) / 14;
    const double md = (13 * 7.0 + 92) / 14;
    // The mean keeps its fraction, while each distance is cut to an integer first. The result is
    // about 47358, which is 473.58 in hundredths.
    EXPECT_EQ(at(*tech, 0, 13), static_cast<std::int32_t>((200 - ma) * 100000 / (md * 15)));
}

TEST(TechFormulaTest, RocAgainstTheCloseTwelveBarsBefore) {
    auto bars = flat(14);
    bars[12].m_lClosePrice = 110;
    bars[13].m_lClosePrice = 90;
    auto tech = computed(1691, bars);
    EXPECT_EQ(at(*tech, 0, 11), kIndicatorNV);
    // Bar 12 is compared with bar 0: from 100 to 110 is 10.00 percent, stored as 1000.
    EXPECT_EQ(at(*tech, 0, 12), 1000);
    EXPECT_EQ(at(*tech, 0, 13), -1000);
    // Bar 1 is the base for bar 13. A base of zero has no percentage, so the bar gets the no-value
    // mark.
    bars[1].m_lClosePrice = 0;
    EXPECT_EQ(at(*computed(1691, bars), 0, 13), kIndicatorNV);
}

TEST(TechFormulaTest, FundsAndMoneyFlowCopyTheirRecords) {
    std::vector<StockCompDayDataEx> bars(2, ohlcBar(1, 1, 1, 12345, 0x10000123));
    auto fund = computed(31, bars);
    EXPECT_EQ(at(*fund, 0, 1), 12345);
    // For type 32 the top bit is a sign flag and the rest is the amount: 0x10 is 16, giving -16.
    // Read as a plain integer it would be -2147483632.
    bars[0].m_lClosePrice = static_cast<std::int32_t>(0x80000010u);
    auto hb = computed(32, bars);
    EXPECT_EQ(at(*hb, 0, 0), -16);
    // The volume field has its own sign flag, at 0x10000000. The remaining 0x123 is 291, giving
    // -291.
    EXPECT_EQ(at(*hb, 1, 0), -291);
    EXPECT_EQ(at(*hb, 0, 1), 12345);
    const ZJLC records[] = {{1, 10, 20}, {2, -5, 15}};
    QMBCTechMasterObj flow(nullptr, 23);
    flow.SetValueNumber(2);
    // Type 23 reads ZJLC records, not day bars, so the array passed must fit the type. The second
    // and third number of each record become curves 0 and 1.
    flow.CalculateValue(records, 0, 2);
    EXPECT_EQ(at(flow, 0, 1), -5);
    EXPECT_EQ(at(flow, 1, 1), 15);
}

TEST(TechFormulaTest, OutOfRangeCallsAndBadParametersChangeNothing) {
    const auto bars = flat(40);
    const struct {
        const char* what;
        int first;
        int end;
        std::int32_t param;
    } cases[] = {{"first not below end", 5, 5, 12}, {"negative first", -1, 40, 12},
                 {"end past the values", 0, 41, 12}, {"parameter below 1", 0, 40, 0}};
    for (const auto& c : cases) {
        QMBCTechMasterObj tech(nullptr, 1691);
        tech.SetValueNumber(40);
        tech.m_pParamValue[0] = c.param;
        tech.CalculateValue(bars.data(), c.first, c.end);
        // A calculation that ran would put the no-value mark on the early bars, as bar 11 in the
        // ROC test shows. Finding a zero at bar 0 is what proves that the call was refused.
        EXPECT_EQ(firstValue(tech, 0), 0) << c.what;  // still the zeros SetValueNumber made
        EXPECT_EQ(at(tech, 0, 39), 0) << c.what;
    }
}

// ---- Ranges, drawing, legends ----

namespace {

// An indicator inside a real pane, for tests that need the pane's scale. The bars are declared
// before pk, so they are created first and destroyed last, and the data handed to OnUpdate
// outlives the pane.
struct Pane {
    explicit Pane(int type, std::vector<StockCompDayDataEx> b, QMBCOrvRect rect = QMBCOrvRect{0, 30, 400, 230})
        : bars(std::move(b)), pk(nullptr) {
        // The type comes first so that the indicator exists when OnUpdate delivers the bars.
        // OnUpdate must get the member's data, since the parameter b has already been moved from.
        pk.SetTechType(type);
        pk.SetDrawRect(rect);
        pk.OnUpdate(bars.data(), 0, static_cast<int>(bars.size()));
    }
    ~Pane() { pk.Delete(); }
    QMBCTechObj& tech() { return *pk.GetTechObj(); }
    std::vector<StockCompDayDataEx> bars;
    QMBCDrawPKLine pk;
};

}  // namespace

TEST(TechRangeTest, CurveWithoutValuesHasAnEmptyRangeAndDrawsNothing) {
    charttest::ChartHome home;
    Pane pane(1677, flat(10));  // MACD has no value before bar 25
    // An empty range is inverted, with the maximum below the minimum, so any real value would
    // replace both limits.
    EXPECT_EQ(pane.tech().GetMaxValue(), kMin);
    EXPECT_EQ(pane.tech().GetMinValue(), kIndicatorNV);
    charttest::RecordingCDC dc;
    pane.tech().Draw(&dc, &pane.pk, 0, 10);
    EXPECT_TRUE(dc.lines.empty()) << dc.all();
}

TEST(TechRangeTest, EqualMaximumAndMinimumSuppressDrawing) {
    charttest::ChartHome home;
    // With maximum equal to minimum the range has no height, and there is no scale on which to
    // place the curve.
    Pane pane(1683, flat(10));  // OBV of unchanged closes stays 0
    EXPECT_EQ(pane.tech().GetMaxValue(), 0);
    EXPECT_EQ(pane.tech().GetMinValue(), 0);
    charttest::RecordingCDC dc;
    pane.tech().Draw(&dc, &pane.pk, 0, 10);
    EXPECT_TRUE(dc.lines.empty()) << dc.all();
}

TEST(TechRangeTest, ScrollingNarrowsAPriceRangeAndAppendingWidensIt) {
    charttest::ChartHome home;
    auto bars = flat(200);
    bars[0] = ohlcBar(100, 500, 90, 100);  // a high far left of the visible bars
    Pane pane(21, bars);
    QMBCTechObj& tech = pane.tech();
    // The last argument 1 starts the range anew from bars 150 to 199, so the high of 500 at bar 0
    // drops out.
    tech.CalcMaxMinValue(&pane.pk, 150, 200, 1);
    EXPECT_EQ(tech.GetMaxValue(), 110);
    EXPECT_EQ(tech.GetMinValue(), 90);
    // With 0 the range found so far is kept and merged with that of the bars given, here bringing
    // in bar 0.
    tech.CalcMaxMinValue(&pane.pk, 0, 10, 0);
    EXPECT_EQ(tech.GetMaxValue(), 500);
    tech.CalcMaxMinValue(&pane.pk, 150, 200, 0);
    EXPECT_EQ(tech.GetMaxValue(), 500);  // without the flag the range only widens
}

TEST(TechRangeTest, OscillatorRangesPrintInHundredths) {
    charttest::ChartHome home;
    std::vector<StockCompDayDataEx> bars;
    for (int t = 0; t < 40; ++t) bars.push_back(ohlcBar(100, 110 + t % 3, 90, 100 + t % 5));
    Pane pane(1689, bars);
    // A price divisor of 1000 with three decimals is set first, so that the change to 100 and two
    // decimals can only come from the range calculation. Oscillator values are stored in
    // hundredths and must not be printed like prices.
    pane.pk.SetDivide(1000, 3);
    pane.tech().CalcMaxMinValue(&pane.pk, 0, 40, 1);
    EXPECT_EQ(pane.pk.m_nDivide, 100);
    EXPECT_EQ(pane.pk.m_nDecimal, 2);
    Pane macd(1677, bars);
    macd.pk.SetDivide(1000, 3);
    macd.tech().CalcMaxMinValue(&macd.pk, 0, 40, 1);
    EXPECT_EQ(macd.pk.m_nDivide, 1000);  // price-like curves keep the price divisor
}

TEST(TechLegendTest, BaseLegendSkipsMissingValuesAndStopsAtTheEdge) {
    charttest::ChartHome home;
    std::vector<StockCompDayDataEx> bars;
    for (int t = 0; t < 12; ++t) bars.push_back(ohlcBar(10 * (t + 1), 10 * (t + 1), 10 * (t + 1), 10 * (t + 1)));
    QMBCTechMasterObj tech(nullptr, 21);
    tech.SetValueNumber(12);
    tech.SetStockCompDayDataEx(bars.data());
    tech.CalculateValue(bars.data(), 0, 12);
    charttest::RecordingCDC dc;
    // The arguments after the rectangle are the bar, the divisor and the decimals: 75 divided by
    // 10 with one decimal prints as 7.5.
    tech.DrawExplainText(&dc, QMBCOrvRect{0, 0, 1000, 20}, 11, 10, 1, nullptr);
    const auto texts = dc.with("text");
    ASSERT_EQ(texts.size(), 2u) << dc.all();  // "30 " has no value at bar 11
    EXPECT_NE(texts[0].find("\"5 +10.0\""), std::string::npos) << texts[0];   // (80..120) / 5 = 100
    EXPECT_NE(texts[1].find("\"10 +7.5\""), std::string::npos) << texts[1];   // (30..120) / 10 = 75
    // The second text starts 2 pixels after the first one's width (drawn at x + 1).
    const int w = std::stoi(texts[1].substr(5)) - 3;
    charttest::RecordingCDC narrow;
    // With a right edge at w + 1 the first text fits, but the second would begin at w + 2, beyond
    // it.
    tech.DrawExplainText(&narrow, QMBCOrvRect{0, 0, w + 1, 20}, 11, 10, 1, nullptr);
    EXPECT_EQ(narrow.with("text").size(), 1u) << narrow.all();
    charttest::RecordingCDC outside;
    // Bar 12 is one past the last of 12 values, and the next call has a rectangle without width.
    // Both must leave the context untouched, background included.
    tech.DrawExplainText(&outside, QMBCOrvRect{0, 0, 1000, 20}, 12, 10, 1, nullptr);
    tech.DrawExplainText(&outside, QMBCOrvRect{0, 0, 0, 20}, 5, 10, 1, nullptr);
    EXPECT_TRUE(outside.lines.empty());
}

TEST(TechLegendTest, WilliamsLegendPrintsItsFraction) {
    charttest::ChartHome home;
    QMBCTechMasterObj tech(nullptr, 1688);
    tech.SetValueNumber(1);
    // The values are written straight into the curves, so the test covers only the printing: 4567
    // with divisor 100 and two decimals is 45.67. The two curves holding the mark must add no
    // text.
    tech.CurveValues(0)[0] = 4567;
    tech.CurveValues(1)[0] = kIndicatorNV;
    tech.CurveValues(2)[0] = kIndicatorNV;
    charttest::RecordingCDC dc;
    tech.DrawExplainText(&dc, QMBCOrvRect{0, 0, 600, 20}, 0, 100, 2, nullptr);
    const auto texts = dc.with("text");
    ASSERT_EQ(texts.size(), 1u) << dc.all();
    EXPECT_NE(texts[0].find("\"10WR+45.67\""), std::string::npos) << texts[0];
    // The background is filled once, two pixels inside the 600 by 20 rectangle on each side.
    EXPECT_EQ(dc.with("fill 2,2,598,18").size(), 1u) << dc.all();
}

TEST(TechLegendTest, MikeTableHasTwelveCellsAndEmptyValuesOffTheBars) {
    charttest::ChartHome home;
    Pane pane(1693, flat(30), QMBCOrvRect{0, 30, 710, 330});
    charttest::RecordingCDC dc;
    // Bar -1 stands for a position off the bars. The six heads stay, so the table keeps its shape,
    // and the six values are left out.
    pane.tech().DrawExplainText(&dc, QMBCOrvRect{0, 0, 700, 20}, -1, 1, 0, &pane.pk);
    const auto texts = dc.with("text");
    EXPECT_EQ(texts.size(), 6u) << dc.all();  // the heads only
    charttest::RecordingCDC withValues;
    // On a real bar six values join the six heads. The first level is 110 for flat bars, printed
    // with its sign.
    pane.tech().DrawExplainText(&withValues, QMBCOrvRect{0, 0, 700, 20}, 29, 1, 0, &pane.pk);
    EXPECT_EQ(withValues.with("text").size(), 12u) << withValues.all();
    EXPECT_NE(withValues.all().find("\"+110\""), std::string::npos) << withValues.all();
    charttest::RecordingCDC none;
    // Unlike the plain legends above, this table needs the pane and draws nothing without it.
    pane.tech().DrawExplainText(&none, QMBCOrvRect{0, 0, 700, 20}, 29, 1, 0, nullptr);
    EXPECT_TRUE(none.lines.empty());
}
