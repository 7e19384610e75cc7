// The three panes of the time-share chart and the cursor data box: the
// price axis and its curves, the volume bars and labels, the lower pane's
// modes with their title row and zero line, and the items the box shows on
// each page and market.
#include "ChartTestSupport.h"
#include "charts/QMBCLiangBi.h"
#include "charts/QMBCPriceAVG.h"
#include "charts/QMBCTraceBox.h"
#include "charts/QMBCVolume.h"

#include <gtest/gtest.h>

#include <algorithm>

using charttest::ChartHome;
using charttest::ChartWindow;
using charttest::RecordingCDC;

namespace {

// Each colour here has its own RGB value, so a test can tell which setting painted a recorded line
// by its hex form: AVGPRICE=1,2,3 is recorded as #010203, WHITE=250,250,250 as #fafafa,
// BUY=10,11,12 as #0a0b0c. The tests below spell these hex strings out, so a value changed here
// must be changed there too, and two settings must not share a value.
constexpr const char* kColours =
    "DebugInfo=0\r\nDrawVerScale=0\r\nCLOCK=0\r\nRATE=1\r\nUPCOLOR=255,0,0\r\nDOWNCOLOR=0,255,0\r\n"
    "WHITE=250,250,250\r\nBACKCOLOR=0,0,0\r\nAVGPRICE=1,2,3\r\nLIANBI=4,5,6\r\nLIANBIAXIS=7,8,9\r\n"
    "BUY=10,11,12\r\nSELL=13,14,15\r\nVOLUMEAXIS=16,17,18\r\nFIXTEXTCOLOR=19,20,21\r\nXIANSHOU=22,23,24\r\n"
    "GRIDCOLOR=25,26,27\r\nTITLECOLOR=28,29,30\r\n";

// The lines of a recording that carry the colour.
std::vector<std::string> inColour(const RecordingCDC& dc, const std::string& prefix, const std::string& hex) {
    // The colour is searched for anywhere in the line and the order of recording is kept, so tests
    // may rely on front() and back() for drawing order.
    std::vector<std::string> out;
    for (const std::string& l : dc.with(prefix))
        if (l.find(hex) != std::string::npos) out.push_back(l);
    return out;
}

// The quoted texts of the recorded lines.
std::vector<std::string> texts(const std::vector<std::string>& lines) {
    // Takes everything between the first and the last quote of a line. A line without a pair of
    // quotes is dropped, so the result can be shorter than the input and indexes need not match.
    std::vector<std::string> out;
    for (const std::string& l : lines) {
        const auto a = l.find('"'), b = l.rfind('"');
        if (a != std::string::npos && b > a) out.push_back(l.substr(a + 1, b - a - 1));
    }
    return out;
}

// The chart of an 800 × 600 page laid out with a lower pane in the mode.
QMBCLiangBi& lowerPane(ChartWindow& w, int mode) {
    // The mode goes in through SetStock before SetSize lays the page out. The returned pane
    // belongs to the chart of the given window, so that window must outlive the reference.
    w.chart->SetStock(&w.stock, mode);
    w.chart->SetSize(QMBCOrvRectMake(0, 0, 800, 600));
    return *w.chart->m_pLiangBi;
}

}  // namespace

// ---- Price and average pane ----

TEST(PriceAVGTest, AFlatDayStillGetsOneCentPerRow) {
    // Prices are integers in thousandths, so 7230 is 7.23 and one cent is 10 units. With every
    // point on the previous close the distance is 0, and the range falls back to the number of
    // rows: 22 rows give 11 on each side, so m_lMaxDiff is 110 and a row is worth 220 / 22 = 10.
    ChartHome home(kColours);
    ChartWindow w(mkttest::stock(0x1101, "600000", 7230));
    QMBCPriceAVG& price = *w.chart->m_pPrice;
    price.SetSize(QMBCOrvRectMake(62, 20, 700, 420));
    const int rows = price.GetObj()->m_nVertCellNum;
    ASSERT_EQ(rows, 22) << "399 pixels of 18-pixel rows, made even";
    const std::int32_t flat[] = {7230, 7230, 7230, 7230};
    price.SetUnitValue(flat, flat, 0, 4, 0, 0, 7230);
    EXPECT_EQ(price.m_lMaxDiff, 10 * (rows / 2)) << "one cent (10 units) a row each side";
    EXPECT_DOUBLE_EQ(price.GetObj()->m_fUnitValue, 2.0 * price.m_lMaxDiff / rows);
}

// The axis is symmetric around the previous close, so its range is one number: the largest
// distance from 7230. The test shows which inputs count towards it, depending on whether a day's
// high and low are known.
TEST(PriceAVGTest, TheAxisSpansTheDaysRangeOrThePricesAlone) {
    ChartHome home(kColours);
    ChartWindow w(mkttest::stock(0x1101, "600000", 7230));
    QMBCPriceAVG& price = *w.chart->m_pPrice;
    price.SetSize(QMBCOrvRectMake(62, 20, 700, 420));
    // The distances from 7230 are 400 and 300 for the prices, and 170, 270 and 70 for the
    // averages. A zero means a minute without a value; counted as a price it would give a distance
    // of 7230 and flatten the curves.
    const std::int32_t prices[] = {0, 7630, 0, 6930};
    const std::int32_t averages[] = {0, 7400, 7500, 7300};
    struct Case {
        std::int32_t high, low, maxDiff;
        const char* why;
    };
    // Once a high and low are given they stand in for the single prices: in the second row the
    // price distance of 400 no longer counts, the high and low give only 70 and 130, and the
    // average's 270 wins. In the third row the high gives 7900 - 7230 = 670.
    const Case cases[] = {
        {0, 0, 400, "no high and low yet: the prices alone, zeros skipped"},
        {7300, 7100, 270, "the average's distance is the largest"},
        {7900, 7100, 670, "the day's high is the largest"},
        {7250, 7240, 270, "a narrow day still covers the averages"},
    };
    for (const Case& c : cases) {
        price.SetUnitValue(prices, averages, 0, 4, c.high, c.low, 7230);
        EXPECT_EQ(price.m_lMaxDiff, c.maxDiff) << c.why;
    }
    // A count of zero clears the range left by the last case and drops the pointer to the prices
    // as well.
    price.SetUnitValue(prices, averages, 0, 0, 0, 0, 7230);
    EXPECT_EQ(price.m_lMaxDiff, 0) << "no points: no range";
    EXPECT_EQ(price.m_pPriceValues, nullptr);
}

// The average line is recognised by its colour alone, since the price line is recorded with the
// same "line " prefix.
TEST(PriceAVGTest, AverageLineByMarketFamily) {
    ChartHome home(kColours);
    struct Case {
        std::uint16_t type;
        bool averaged;
    };
    const Case cases[] = {{0x1101, true}, {0x2001, true},  {0x4501, true},
                          {0x4651, false}, {0x5101, false}, {0x8101, false}};
    for (const Case& c : cases) {
        ChartWindow w(mkttest::stock(c.type, "000001", 7230));
        w.chart->SetSize(QMBCOrvRectMake(0, 0, 800, 600));
        w.fill(30);
        RecordingCDC dc;
        w.chart->m_pPrice->Draw(&dc);
        EXPECT_EQ(!inColour(dc, "line ", "#010203").empty(), c.averaged) << std::hex << c.type;
        // Guards the back() on the next line, which needs at least one element. The last recorded
        // line is the one painted over the others, so its white colour proves the drawing order.
        ASSERT_FALSE(dc.with("line ").empty());
        EXPECT_NE(dc.with("line ").back().find("#fafafa"), std::string::npos) << "the price line lies on top";
    }
}

// For this index setting the pane draws one vertical bar per point from the previous close line,
// upwards in the up colour for a positive value and downwards in the down colour for a negative
// one.
TEST(PriceAVGTest, IndexTrendBarsStandOnThePreviousCloseLine) {
    ChartHome home(kColours);
    ChartWindow w(mkttest::stock(0x1100, "1A0001", 300000));
    w.chart->SetSize(QMBCOrvRectMake(0, 0, 800, 600));
    w.chart->m_pPrice->SetStockType(2);
    // Only points 1 and 2 get a value. Point 0 is left alone and must give no bar, which is why
    // exactly one red and one green line are expected.
    w.chart->m_pLiangBiValues[1] = 50;
    w.chart->m_pLiangBiValues[2] = -50;
    w.fill(3, 100);
    // The price pane points at the chart's own array instead of holding a copy, so the values set
    // above are the ones that Draw reads.
    ASSERT_EQ(w.chart->m_pPrice->m_pTrendValues, w.chart->m_pLiangBiValues.data());
    RecordingCDC dc;
    w.chart->m_pPrice->Draw(&dc);
    const int ref = w.chart->m_pPrice->m_nRefPos;
    const auto up = inColour(dc, "line ", "#ff0000");
    const auto down = inColour(dc, "line ", "#00ff00");
    ASSERT_EQ(up.size(), 1u) << dc.all();
    ASSERT_EQ(down.size(), 1u) << dc.all();
    const QMBCOrvRect base = w.chart->m_pPrice->GetObj()->GetDrawRect();
    // A value of 100 would fill half the pane's height, so 50 fills a quarter. The 0.5 rounds to
    // the nearest pixel, and the recorded line ends one pixel beyond this length, hence the extra
    // -1 in the expected text.
    const int length = static_cast<int>(50.0f * static_cast<float>(base.bottom - base.top) / 200.0f + 0.5f);
    const int x1 = w.chart->m_pPrice->GetObj()->GetMinutePos(1), x2 = w.chart->m_pPrice->GetObj()->GetMinutePos(2);
    EXPECT_EQ(up[0], "line " + RecordingCDC::xy(x1, ref) + " " + RecordingCDC::xy(x1, ref - length - 1) + " #ff0000");
    // Finding the text at position 0 with rfind is a prefix test: only the column and the start on
    // the reference line are fixed for the falling bar, not its end.
    EXPECT_EQ(down[0].rfind("line " + RecordingCDC::xy(x2, ref) + " ", 0), 0u) << down[0];
    EXPECT_FALSE(inColour(dc, "line ", "#010203").empty()) << "the second index line";
}

TEST(PriceAVGTest, RightLabelsReadZeroAtTheMiddleBeforeData) {
    ChartHome home(kColours);
    ChartWindow w(mkttest::stock(0x1101, "600000", 7230));
    QMBCPriceAVG& price = *w.chart->m_pPrice;
    price.SetSize(QMBCOrvRectMake(62, 20, 700, 420));
    RecordingCDC dc;
    price.Draw(&dc);
    // The pane ends at x = 700 and the percent labels start two pixels to its right, so the prefix
    // "text 702," picks them out from the other texts.
    const auto rates = texts(dc.with("text 702,"));
    EXPECT_EQ(rates, (std::vector<std::string>{"0.00%"})) << "only the middle line before data:\n" << dc.all();
    w.fill(30);
    price.SetUnitValue(w.chart->m_pPriceValues.data(), w.chart->m_pAvePriceValues.data(), 0, 30, 0, 0, 7230);
    // The recording only grows, so it is emptied before the second drawing; otherwise the label
    // from before the data would be counted too.
    dc.lines.clear();
    price.Draw(&dc);
    const auto all = texts(dc.with("text 702,"));
    ASSERT_EQ(all.size(), 5u) << dc.all();
    EXPECT_EQ(all[2], "0.00%");
    // The top and bottom labels can be equal only because the percentages carry no sign; the side
    // of the middle line tells a rise from a fall.
    EXPECT_EQ(all[0], all[4]) << "symmetric around the previous close";
}

// With an odd number of rows the previous close would fall between two grid lines. Draw therefore
// lowers the count itself, changing the stored field, and works out the row's value from the new
// count.
TEST(PriceAVGTest, AnOddRowCountIsDrawnAsTheNextLowerEvenOne) {
    ChartHome home(kColours);
    ChartWindow w(mkttest::stock(0x1101, "600000", 7230));
    QMBCPriceAVG& price = *w.chart->m_pPrice;
    price.SetSize(QMBCOrvRectMake(62, 20, 700, 420));
    // The fields are set directly, without SetUnitValue, so that nothing but Draw can correct the
    // row count. The range of 2 × 210 over 6 rows gives 70 a row; over the 7 rows set here it
    // would have been 60.
    price.m_lMaxDiff = 210;
    price.m_lReference = 7230;
    price.GetObj()->m_nVertCellNum = 7;
    RecordingCDC dc;
    price.Draw(&dc);
    EXPECT_EQ(price.GetObj()->m_nVertCellNum, 6);
    EXPECT_DOUBLE_EQ(price.GetObj()->m_fUnitValue, 70.0);
    EXPECT_EQ(price.GetObj()->m_lMaxValue, 7230 + 210);
    EXPECT_EQ(price.GetObj()->m_lMinValue, 7230 - 210);
}

// ---- Volume pane ----

TEST(VolumeTest, ARecordedDrawingOfASmallPane) {
    // The whole recording is compared, so the order counts as well: grid lines from top to bottom,
    // then the label, then the bars. The outer lines at 101 and 141 are painted twice, with a0.2
    // and a0.1, the middle one at 121 only once.
    ChartHome home(kColours);
    ChartWindow w(mkttest::stock(0x1101, "600000", 7230));
    QMBCVolume& volume = *w.chart->m_pVolume;
    volume.SetSize(QMBCOrvRectMake(10, 100, 110, 141));
    // The largest volume takes the full 40 pixels, so 10000 is 20 pixels high (120 to 140) and
    // 5000 is 10 (130 to 140). The full bar would start at 100 but is held at 101, under the top
    // line. The first two bars fall into the same pixel column, so the later one covers the
    // earlier.
    const std::int32_t volumes[] = {10000, 20000, 5000};
    // A bar is green only when its price is below the one before it. The third price equals the
    // second and its bar is red, as is the first, which has no price before it.
    const std::int32_t prices[] = {100, 99, 99};
    volume.SetUnitValue(volumes, prices, 0, 3);
    RecordingCDC dc;
    volume.Draw(&dc);
    // 41 pixels: two rows; lines at 101, 121 and 141 across 10..109; a
    // label of one row's volume in lots (20000 / 2 / 100) at line 1; then
    // the bars: 241 points over 100 pixels, the second bar clamped under the top.
    const std::vector<std::string> expected = {
        "fill 10,100,109,101 #000000 a0.2", "fill 10,101,109,102 #fafafa a0.2", "fill 10,101,109,103 #000000 a0.2",
        "fill 10,100,109,101 #000000 a0.1", "fill 10,101,109,102 #fafafa a0.1", "fill 10,101,109,103 #000000 a0.1",
        "fill 10,120,109,121 #000000 a0.1", "fill 10,121,109,122 #fafafa a0.1", "fill 10,121,109,123 #000000 a0.1",
        "fill 10,140,109,141 #000000 a0.2", "fill 10,141,109,142 #fafafa a0.2", "fill 10,141,109,143 #000000 a0.2",
        "fill 10,140,109,141 #000000 a0.1", "fill 10,141,109,142 #fafafa a0.1", "fill 10,141,109,143 #000000 a0.1",
        "text 10,121 \"100\" #101112",
        "fill 11,120,12,140 #ff0000",
        "fill 11,101,12,140 #00ff00",
        "fill 12,130,13,140 #ff0000",
    };
    EXPECT_EQ(dc.lines, expected) << dc.all();
}

TEST(VolumeTest, LabelsStandOnTheFirstMiddleAndLastButOneLines) {
    ChartHome home(kColours);
    struct Case {
        std::uint16_t type;
        const char* code;
        std::vector<std::string> labels;
    };
    const Case cases[] = {
        {0x1101, "600000", {"50", "30", "10"}},        // shares in lots of 100
        {0x1100, "1A0001", {"5000", "3000", "1000"}},  // an index counts as it is
        {0x1103, "010001", {"5000", "3000", "1000"}},  // so does a bond
    };
    for (const Case& c : cases) {
        ChartWindow w(mkttest::stock(c.type, c.code, 7230));
        QMBCVolume& volume = *w.chart->m_pVolume;
        volume.SetSize(QMBCOrvRectMake(62, 400, 800, 520));  // 120 pixels: 6 rows
        const std::int32_t volumes[] = {6000, 10, 3000};
        const std::int32_t prices[] = {7230, 7230, 7230};
        volume.SetUnitValue(volumes, prices, 0, 3);
        RecordingCDC dc;
        volume.Draw(&dc);
        const auto labels = dc.with("text ");
        EXPECT_EQ(texts(labels), c.labels) << c.code;
        // The count must hold before the three labels are indexed below.
        ASSERT_EQ(labels.size(), 3u);
        EXPECT_EQ(labels[0].rfind("text 62,420 ", 0), 0u) << labels[0];
        EXPECT_EQ(labels[1].rfind("text 62,460 ", 0), 0u) << labels[1];
        EXPECT_EQ(labels[2].rfind("text 62,500 ", 0), 0u) << labels[2];
    }
}

// A largest volume of 0 gives no scale to divide by, so bars and labels must be left out
// altogether. Grid lines are recorded as fills too, which is why only the red and green ones are
// looked for.
TEST(VolumeTest, AnAllZeroDayDrawsNeitherBarsNorLabels) {
    ChartHome home(kColours);
    ChartWindow w(mkttest::stock(0x1101, "600000", 7230));
    QMBCVolume& volume = *w.chart->m_pVolume;
    volume.SetSize(QMBCOrvRectMake(62, 400, 800, 520));
    const std::int32_t zeros[] = {0, 0, 0};
    volume.SetUnitValue(zeros, zeros, 0, 3);
    EXPECT_EQ(volume.m_lMaxValue, 0);
    RecordingCDC dc;
    volume.Draw(&dc);
    EXPECT_TRUE(dc.with("text ").empty()) << dc.all();
    EXPECT_TRUE(inColour(dc, "fill ", "#ff0000").empty());
    EXPECT_TRUE(inColour(dc, "fill ", "#00ff00").empty());
}

// The third argument is the first changed point and the fourth the number of points. Only a start
// of 0 searches for the maximum afresh; a later start can raise it but does not bring it down.
TEST(VolumeTest, LaterUpdatesNeverLowerTheMaximumAWholeOneDoes) {
    ChartHome home(kColours);
    ChartWindow w(mkttest::stock(0x1101, "600000", 7230));
    QMBCVolume& volume = *w.chart->m_pVolume;
    volume.SetSize(QMBCOrvRectMake(62, 400, 800, 520));
    std::int32_t volumes[] = {500, 100, 200};
    const std::int32_t prices[] = {7230, 7230, 7230};
    volume.SetUnitValue(volumes, prices, 0, 3);
    EXPECT_EQ(volume.m_lMaxValue, 500);
    // The old maximum disappears from the data here. The update from point 2 sees only 200 and
    // keeps 500, while the whole update finds the largest of 50, 100 and 200.
    volumes[0] = 50;
    volume.SetUnitValue(volumes, prices, 2, 3);
    EXPECT_EQ(volume.m_lMaxValue, 500) << "an update from a later start keeps the maximum";
    volume.SetUnitValue(volumes, prices, 0, 3);
    EXPECT_EQ(volume.m_lMaxValue, 200);
    volume.SetUnitValue(volumes, prices, 0, 0);
    EXPECT_EQ(volume.m_pValues, nullptr);
    EXPECT_EQ(volume.m_nValueNum, 0);
}

TEST(VolumeTest, SplitDisplayDrawsBarsWithoutGridOrLabels) {
    ChartHome home(kColours);
    ChartWindow w(mkttest::stock(0x1101, "600000", 7230), QMBCOrvRectMake(0, 0, 800, 600), 6);
    QMBCVolume& volume = *w.chart->m_pVolume;
    volume.SetSize(QMBCOrvRectMake(62, 400, 800, 520));
    const std::int32_t volumes[] = {6000, 3000};
    const std::int32_t prices[] = {7230, 7220};
    volume.SetUnitValue(volumes, prices, 0, 2);
    RecordingCDC dc;
    volume.Draw(&dc);
    EXPECT_TRUE(dc.with("text ").empty());
    // Two volumes give exactly two recorded lines of any kind, so the count also proves that no
    // grid line was drawn.
    EXPECT_EQ(dc.lines.size(), 2u) << dc.all();
}

// The two sessions last 150 and 180 minutes, together 330. The points include both the opening and
// the closing minute, so a full day has 331 of them, more than the 241 of the mainland day used in
// the other tests.
TEST(VolumeTest, BarsOfALongerDaySpanTheWholePaneWithALowerPane) {
    ChartHome home(kColours);
    home.add(charttest::block("香港", 0x2000, {"主板", 0x2001, 1000, 330, {{570, 720}, {780, 960}}, 3}));
    ChartWindow w(mkttest::stock(0x2001, "00005", 50000));
    w.chart->SetStock(&w.stock, 1);
    w.chart->SetSize(QMBCOrvRectMake(0, 0, 800, 600));
    w.fill(331);
    RecordingCDC dc;
    w.chart->m_pVolume->Draw(&dc);
    const auto bars = inColour(dc, "fill ", "#ff0000");
    ASSERT_EQ(bars.size(), 331u) << "one bar a minute of the 330-minute day";
    const QMBCOrvRect pane = w.chart->m_pVolume->m_DrawRect;
    // Checks that the widths were worked out from this market's own day: bars spaced for another
    // day length would stop short of the right edge or run past it.
    EXPECT_EQ(bars.back().rfind("fill " + std::to_string(pane.right - 1) + ",", 0), 0u)
        << "the closing minute at the right edge: " << bars.back();
}

// ---- Lower pane ----

TEST(LiangBiTest, VolumeRatioShowsItsValueAndTitle) {
    // Ratios are stored in hundredths, so 123 at the chosen point 1 reads +1.23, and 80 reads 0.80
    // on the axis. In this mode the second array holds the prices.
    ChartHome home(kColours);
    ChartWindow w(mkttest::stock(0x1101, "600000", 7230));
    QMBCLiangBi& lower = lowerPane(w, 1);
    const std::int32_t ratio[] = {80, 123, 150};
    const std::int32_t prices[] = {7230, 7240, 7250};
    lower.SetUnitValue(ratio, prices, 0, 3);
    lower.SetCurrentPoint(1);
    RecordingCDC dc;
    lower.Draw(&dc);
    EXPECT_EQ(texts(inColour(dc, "drawtext ", "#040506")), (std::vector<std::string>{"+1.23"}));
    EXPECT_EQ(texts(inColour(dc, "drawtext ", "#070809")), (std::vector<std::string>{"量比"}));
    // Three points are joined by two line segments.
    EXPECT_EQ(inColour(dc, "line ", "#040506").size(), 2u) << "the ratio curve";
    const auto axis = texts(inColour(dc, "text ", "#070809"));
    ASSERT_FALSE(axis.empty());
    // The distance from the dot to the end of the label is 3: the dot itself and two digits.
    for (const std::string& label : axis) EXPECT_EQ(label.size() - label.find('.'), 3u) << "two decimals: " << label;
    EXPECT_EQ(axis.front(), "0.80") << "the axis starts at the smallest ratio";
}

// In this mode the two arrays are buy and sell, and the bars show buy minus sell: 400 - 100 = 300
// for the first point and 0 - 100 = -100 for the second.
TEST(LiangBiTest, DifferenceBarsAroundTheirZeroLine) {
    ChartHome home(kColours);
    ChartWindow w(mkttest::stock(0x1101, "600000", 7230));
    w.chart->SetStock(&w.stock, 2);
    QMBCLiangBi& lower = *w.chart->m_pLiangBi;
    const int row = QMBCDisStyleObj::m_szFont.cy;
    // The title row takes one font height from the top of the pane. Adding that height here leaves
    // 200 pixels for drawing whatever the font, so the fractions below come out as whole pixels.
    lower.SetSize(QMBCOrvRectMake(62, 300, 800, 500 + row));  // a 200-pixel drawing rectangle under the title
    const int bottom = 500 + row;
    const std::int32_t buy[] = {400, 0};
    const std::int32_t sell[] = {100, 100};
    lower.SetUnitValue(buy, sell, 0, 2);
    EXPECT_EQ(lower.m_lMax, 300);
    EXPECT_EQ(lower.m_lMin, -100);
    // The bars use the middle half of the height, from 0.25 to 0.75. Zero lies 100 / 400 of the
    // way up that half: 0.25 + 0.5 × 0.25 = 0.375, or 75 of 200 pixels above the bottom.
    EXPECT_EQ(lower.ZeroLine(), bottom - 75) << "0.375 of the height";
    RecordingCDC dc;
    lower.Draw(&dc);
    const auto up = inColour(dc, "line ", "#ff0000");
    const auto down = inColour(dc, "line ", "#00ff00");
    ASSERT_EQ(up.size(), 1u) << dc.all();
    ASSERT_EQ(down.size(), 1u) << dc.all();
    EXPECT_NE(up[0].find("," + std::to_string(bottom - 75) + " "), std::string::npos) << up[0];
    // The largest difference reaches 150 pixels above the bottom; the recorded end of the line
    // lies one pixel further, at 151.
    EXPECT_NE(up[0].find("," + std::to_string(bottom - 151) + " #"), std::string::npos) << "up to 0.75: " << up[0];
    EXPECT_NE(down[0].find("," + std::to_string(bottom - 50) + " #"), std::string::npos) << "down to 0.25: " << down[0];
    EXPECT_FALSE(inColour(dc, "line ", "#0a0b0c").empty()) << "the buy curve";
    EXPECT_FALSE(inColour(dc, "line ", "#0d0e0f").empty()) << "the sell curve";
    lower.SetCurrentPoint(0);
    dc.lines.clear();
    lower.Draw(&dc);
    // The title pairs each letter with its value at the current point, in hundredths: buy 400,
    // sell 100 and their difference 300. The mode's name is recorded last.
    EXPECT_EQ(texts(dc.with("drawtext ")),
              (std::vector<std::string>{"B", "+4.00", "S", "+1.00", "D", "+3.00", "买卖"}));
}

// The difference is 0 at each point, so there is no range to scale bars by. The buy and sell
// curves are left out as well, although their own values run from 100 to 300.
TEST(LiangBiTest, EqualBuyAndSellDrawGridAndAxisOnly) {
    ChartHome home(kColours);
    ChartWindow w(mkttest::stock(0x1101, "600000", 7230));
    QMBCLiangBi& lower = lowerPane(w, 2);
    const std::int32_t same[] = {100, 200, 300};
    lower.SetUnitValue(same, same, 0, 3);
    RecordingCDC dc;
    lower.Draw(&dc);
    EXPECT_TRUE(dc.with("line ").empty()) << dc.all();
    EXPECT_FALSE(dc.with("text ").empty()) << "the value axis";
}

TEST(LiangBiTest, ModesOutsideOneToFiveLeaveGridAndAxisOnly) {
    ChartHome home(kColours);
    for (std::int16_t mode : {0, 6}) {
        ChartWindow w(mkttest::stock(0x1101, "600000", 7230));
        QMBCLiangBi& lower = lowerPane(w, 1);
        // The page is laid out in mode 1 first so that the lower pane gets its place, and only
        // then is the mode changed. It is set on the price pane, and the lower pane's drawing
        // follows it.
        w.chart->m_pPrice->SetLiangBi(mode);
        const std::int32_t values[] = {100, 200, 300};
        lower.SetUnitValue(values, values, 0, 3);
        // The values are still taken in under such a mode; only curves, bars and title are left
        // out of the drawing.
        EXPECT_EQ(lower.m_nValueNum, 3);
        RecordingCDC dc;
        lower.Draw(&dc);
        EXPECT_TRUE(dc.with("line ").empty()) << "mode " << mode;
        EXPECT_TRUE(dc.with("drawtext ").empty()) << "mode " << mode;
    }
}

TEST(LiangBiTest, TheTitleRowShowsOnlyPointsThatWereGiven) {
    ChartHome home(kColours);
    ChartWindow w(mkttest::stock(0x1101, "600000", 7230));
    QMBCLiangBi& lower = lowerPane(w, 1);
    const std::int32_t ratio[] = {80, 123, 150};
    lower.SetUnitValue(ratio, ratio, 0, 3);
    // Point 200 lies inside the trading day but beyond the three values given, as when the cursor
    // stands on a minute still to come. The title must stay empty instead of showing a value that
    // was not set.
    lower.SetCurrentPoint(200);
    RecordingCDC dc;
    lower.Draw(&dc);
    EXPECT_TRUE(dc.with("drawtext ").empty()) << dc.all();
    lower.SetUnitValue(ratio, ratio, 0, 0);
    EXPECT_EQ(lower.m_nCurPoint, 0) << "a new series starts the title at point 0";
}

// The pane keeps its values in a container of its own, which has to grow with the series. A day of
// 361 points is longer than the usual 241, and the last value, 100 + 360 = 460, must be stored and
// must count towards the maximum.
TEST(LiangBiTest, TheValuesGrowWithTheSeriesOfALongerDay) {
    ChartHome home(kColours);
    ChartWindow w(mkttest::stock(0x1101, "600000", 7230));
    w.chart->SetStock(&w.stock, 1);
    QMBCLiangBi& lower = *w.chart->m_pLiangBi;
    std::vector<std::int32_t> ratio(361), prices(361, 7230);
    for (int i = 0; i < 361; ++i) ratio[static_cast<std::size_t>(i)] = 100 + i;
    lower.SetUnitValue(ratio.data(), prices.data(), 0, 361);
    ASSERT_GE(lower.m_pValues.size(), 361u);
    EXPECT_EQ(lower.m_pValues[360], 460);
    EXPECT_EQ(lower.m_lMaxValue, 460);
}

// ---- Cursor data box ----

TEST(TraceBoxTest, ItemsByPageAndMarket) {
    ChartHome home(kColours);
    struct Case {
        std::uint16_t type;
        const char* code;
        int stockType;
        std::uint32_t menu;
        std::vector<std::string> labels;
    };
    const Case cases[] = {
        {0x1101, "600000", 0, MENU_HQ_TREND, {"价", "涨", "幅", "均", "手"}},
        {0x1100, "1A0001", 1, MENU_HQ_TREND, {"指", "涨", "幅", "手"}},
        {0x1100, "1A0001", 2, MENU_HQ_TREND, {"指", "涨", "幅", "手"}},
        {0x8101, "USDCNY", 0, MENU_HQ_TREND, {"价", "涨", "幅", "均"}},  // no lots for foreign exchange
        {0x1101, "600000", 0, MENU_HQ_TECH, {"开", "高", "低", "收"}},
    };
    for (const Case& c : cases) {
        ChartWindow w(mkttest::stock(c.type, c.code, 7230), QMBCOrvRectMake(0, 0, 800, 600), 0, c.menu);
        // The stock type is set only where the window has a time-share chart; the table also holds
        // a case for the K-line page.
        if (w.chart) w.chart->m_pPrice->SetStockType(c.stockType);
        auto* box = dynamic_cast<QMBCTraceBox*>(w.window.GetTraceBox());
        ASSERT_NE(box, nullptr);
        box->SetSize(QMBCOrvRectMake(0, 0, 800, 20));
        box->Show(1);  // the K-line page hides it until it draws
        box->m_lTime.CopyStr("10:10");
        // The same slots are read differently by page and stock type: for an index the fourth one,
        // 7250, is shown as the volume, while on the K-line page the first four appear under open,
        // high, low and close.
        box->m_pValues = {7300, 70, 0, 7250, 123, 0, 0};
        RecordingCDC dc;
        box->Draw(&dc);
        EXPECT_EQ(texts(inColour(dc, "text ", "#131415")), c.labels) << c.code << " menu " << c.menu;
        EXPECT_EQ(texts(dc.with("text ")).front(), "10:10");
        if (c.stockType != 0) {
            EXPECT_EQ(texts(inColour(dc, "text ", "#161718")), (std::vector<std::string>{"7250"}))
                << "an index shows its volume as a plain number";
        }
    }
}

// The percentage is the change over the previous close: 89 / 7230 is 1.23%, and the price less the
// change gives 7230 in both of the first two cases.
TEST(TraceBoxTest, ChangeInPercentTakesTheColourOfItsSign) {
    ChartHome home(kColours);
    ChartWindow w(mkttest::stock(0x1101, "600000", 7230));
    auto* box = dynamic_cast<QMBCTraceBox*>(w.window.GetTraceBox());
    ASSERT_NE(box, nullptr);
    box->SetSize(QMBCOrvRectMake(0, 0, 800, 20));
    struct Case {
        std::int32_t price, change;
        std::string text, colour;
    };
    const Case cases[] = {
        {7319, 89, "1.23%", "#ff0000"},
        {7141, -89, "-1.23%", "#00ff00"},
        {0, 0, "\u2014", ""},  // no price (no trade yet): no change either
    };
    for (const Case& c : cases) {
        box->m_pValues = {c.price, c.change, 0, 7230, 10, 0, 0};
        RecordingCDC dc;
        box->Draw(&dc);
        const auto all = dc.with("text ");
        // The quotes belong to the search, so only a text that is exactly this one character
        // matches and not a longer label containing it. The value is recorded right after its
        // label, which is why label + 1 is read below.
        const auto label = std::find_if(all.begin(), all.end(), [](const std::string& l) {
            return l.find("\"幅\"") != std::string::npos;
        });
        ASSERT_NE(label, all.end()) << dc.all();
        ASSERT_NE(label + 1, all.end());
        EXPECT_EQ(texts({*(label + 1)}), (std::vector<std::string>{c.text})) << dc.all();
        // The dash for a missing price has no colour listed, so only its text is checked.
        if (!c.colour.empty()) {
            EXPECT_NE((label + 1)->find(c.colour), std::string::npos) << *(label + 1);
        }
    }
}

TEST(TraceBoxTest, RangeStatisticsAgainstTheFirstOpen) {
    ChartHome home(kColours);
    // The K-line page fills these; the box draws them on any chart page of a stock.
    ChartWindow w(mkttest::stock(0x1101, "600000", 7230));
    auto* box = dynamic_cast<QMBCTraceBox*>(w.window.GetTraceBox());
    ASSERT_NE(box, nullptr);
    box->SetSize(QMBCOrvRectMake(0, 0, 800, 20));
    // Mode 1 switches the box from the data of one point to the statistics of a range, with a
    // different set of labels.
    box->m_nMode = 1;
    // The first open is 1000, followed by the high, the low and the last close. The change is
    // (1100 - 1000) / 1000 = 10%, the swing (1200 - 900) / 1000 = 30%, and the turnover of 123 is
    // in hundredths of a percent.
    box->m_pValues = {1000, 1200, 900, 1100, 1000, 123, 0};
    RecordingCDC dc;
    box->Draw(&dc);
    EXPECT_EQ(texts(inColour(dc, "text ", "#131415")),
              (std::vector<std::string>{"最高", "最低", "涨幅", "振幅", "换手"}));
    const auto values = texts(dc.with("text "));
    EXPECT_NE(std::find(values.begin(), values.end(), "10.00%"), values.end()) << dc.all();
    EXPECT_NE(std::find(values.begin(), values.end(), "30.00%"), values.end()) << dc.all();
    EXPECT_NE(std::find(values.begin(), values.end(), "1.23%"), values.end()) << "turnover: " << dc.all();
    // Only the low of 900 lies below the first open of 1000, so it must be the single text in the
    // down colour.
    EXPECT_EQ(texts(inColour(dc, "text ", "#00ff00")), (std::vector<std::string>{"0.90"})) << "below the first open";
    // With a first open of 0 neither percentage has a divisor, so both show a plain 0. The count
    // below matches whole texts and expects exactly two, so the turnover of 0 must not be written
    // as a bare 0.
    box->m_pValues = {0, 1200, 900, 1100, 1, 0, 0};
    dc.lines.clear();
    box->Draw(&dc);
    const auto without = texts(dc.with("text "));
    EXPECT_EQ(std::count(without.begin(), without.end(), std::string("0")), 2)
        << "without a first open both percentages read 0:\n" << dc.all();
}
