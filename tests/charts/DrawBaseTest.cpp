// The axis and drawing helper of a chart pane: positions of points, columns
// and rows, value → y, the curves, bars and labels it draws, and the clock
// times of points.
#include "ChartTestSupport.h"
#include "charts/QMBCDrawBase.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using charttest::ChartHome;
using charttest::RecordingCDC;

namespace {

// Tests the geometry and drawing of a chart pane. SetDrawRect turns a rectangle and a point count
// into the positions of points, columns and rows, and the drawing and lookup calls then work from
// those positions. The helper here therefore sets the point count before the rectangle, and builds
// a pane with no window. Drawn output is compared as the text lines that RecordingCDC keeps. Tests
// that depend on display settings or market sessions create a ChartHome first, which sets up the
// globals and clears them when it goes.
std::unique_ptr<QMBCDrawBase> placed(QMBCOrvRect rect, int points = 241) {
    auto base = std::make_unique<QMBCDrawBase>(nullptr);
    base->m_nHoriPoints = points;
    base->SetDrawRect(rect);
    return base;
}

}  // namespace

TEST(DrawBaseTest, PointsAndColumnsOfA482PixelAxis) {
    auto base = placed(QMBCOrvRectMake(0, 0, 482, 100));
    // The step is the width less 2 over the points less 1: (482 - 2) / 240 = 2. The first point
    // then lies one pixel inside the left edge and the last one pixel inside the right edge.
    EXPECT_DOUBLE_EQ(base->m_dHorStep, 2.0);
    ASSERT_EQ(base->m_pPointPos.size(), 241u);
    EXPECT_EQ(base->m_pPointPos[0], 1);
    EXPECT_EQ(base->m_pPointPos[1], 3);
    EXPECT_EQ(base->m_pPointPos[240], 481);
    // A column spans 30 points, so 241 points make 8 columns with 9 edges. Inner edges lie on
    // points, such as point 30 at 1 + 60 = 61, while the outer two are the edges of the rectangle.
    EXPECT_EQ(base->m_nHoriCellNum, 8);
    EXPECT_EQ(base->m_pHoriScalePos, (std::vector<int>{0, 61, 121, 181, 241, 301, 361, 421, 482}));
}

TEST(DrawBaseTest, PointPositionsByWidthAndCount) {
    struct Case {
        int left, right, points;
        std::vector<std::pair<int, int>> expected;  // index, x
        int columns;
    };
    // Positions are rounded: with 21 points on 100 pixels the step is 98 / 20 = 4.9, so point 10
    // is at 1 + 49 = 50. With 331 points on 331 pixels, point 1 at 1.997 becomes 2.
    const Case cases[] = {
        {10, 492, 241, {{0, 11}, {120, 251}, {240, 491}}, 8},
        {0, 331, 331, {{0, 1}, {1, 2}, {330, 330}}, 11},  // step 329/330: the last point stays inside
        {0, 100, 21, {{0, 1}, {10, 50}, {20, 99}}, 0},
        {5, 6, 3, {{0, 5}, {1, 5}, {2, 5}}, 0},  // narrower than the points: all at right - 1
    };
    for (const Case& c : cases) {
        auto base = placed(QMBCOrvRectMake(c.left, 0, c.right, 50), c.points);
        for (auto [index, x] : c.expected)
            EXPECT_EQ(base->GetMinutePos(index), x) << c.right - c.left << " wide, point " << index;
        EXPECT_EQ(base->m_nHoriCellNum, c.columns);
        // This also holds with 0 columns, so the edge list may not be empty even then.
        EXPECT_EQ(base->m_pHoriScalePos.back(), c.right) << "the last column edge is the right edge";
        // The right edge is exclusive: a point on it would be drawn outside the pane.
        for (int x : base->m_pPointPos) EXPECT_LT(x, c.right);
    }
    // A single point leaves no gaps to divide the width by, and still has to land one pixel inside
    // the left edge.
    auto one = placed(QMBCOrvRectMake(0, 0, 100, 50), 1);
    EXPECT_EQ(one->GetMinutePos(0), 1);
    auto none = placed(QMBCOrvRectMake(0, 0, 0, 50));
    EXPECT_TRUE(none->m_pPointPos.empty()) << "an empty rectangle builds nothing";
}

TEST(DrawBaseTest, RowsFollowTheRowHeightOrAFixedCount) {
    struct Case {
        int height, rowHeight, fixedCount, style;
        int rows, expectedHeight;
    };
    // Without a fixed count the rows are the height divided by the row height, rounded down: 180 /
    // 18 = 10 and 10 / 18 = 0. Style 2 needs an even count. With a fixed count the row height is
    // the result instead: 100 / 4 = 25.
    const Case cases[] = {
        {180, 18, 0, 1, 10, 18},
        {198, 18, 0, 2, 10, 18},  // 11 rows made even; the height stays
        {198, 18, 0, 1, 11, 18},
        {100, 18, 4, 1, 4, 25},
        {100, 18, 5, 2, 4, 25},   // fixed 5 made even: the height follows the new count
        {10, 18, 0, 1, 0, 18},
    };
    for (const Case& c : cases) {
        QMBCDrawBase base(nullptr);
        base.m_nVertCellHeight = c.rowHeight;
        base.m_nAxisStyle = c.style;
        // The fixed count must be in place before SetDrawRect, which works out the rows.
        if (c.fixedCount) {
            base.m_bVertCellNumFixed = 1;
            base.m_nVertCellNum = c.fixedCount;
        }
        // The top is not 0, so that a mix-up of height and bottom would change the result.
        base.SetDrawRect(QMBCOrvRectMake(0, 20, 100, 20 + c.height));
        EXPECT_EQ(base.m_nVertCellNum, c.rows) << "height " << c.height;
        EXPECT_EQ(base.m_nVertCellHeight, c.expectedHeight) << "height " << c.height;
    }
    QMBCDrawBase base(nullptr);
    base.SetDrawRect(QMBCOrvRectMake(0, 20, 100, 200));
    // Row lines are listed from the bottom up, and 10 rows have 11 lines. The row height was not
    // set here, so these 18 pixel rows come from the default.
    EXPECT_EQ(base.m_pVertScalePos, (std::vector<int>{200, 182, 164, 146, 128, 110, 92, 74, 56, 38, 20}));
    base.m_nVertCellHeight = 30;
    // 100 / 30 gives 3 rows, which are spread over the full height rather than leaving 10 pixels
    // over: 100 - 33.3 rounds to 67 and 100 - 66.7 to 33.
    base.SetDrawRect(QMBCOrvRectMake(0, 0, 100, 100));  // 3 rows of 33.3
    EXPECT_EQ(base.m_pVertScalePos, (std::vector<int>{100, 67, 33, 0}));
}

TEST(DrawBaseTest, ValuesMapToRowsOfTheRectangle) {
    auto base = placed(QMBCOrvRectMake(0, 100, 200, 300));
    struct Case {
        std::int32_t value, max, min;
        int y;
    };
    // The result is the bottom less the value's share of the height. For 33 in 0..100 that is 300
    // - 66 = 234. For 150 it is 300 - 300 = 0, which lies above the rectangle's top at 100, so
    // callers that must stay inside have to clamp.
    const Case cases[] = {
        {0, 100, 0, 300},    {100, 100, 0, 100},   {50, 100, 0, 200},   {33, 100, 0, 234},
        {10100, 10200, 10000, 200}, {-50, 0, -100, 200}, {150, 100, 0, 0},  // above max: unclamped
        {kNoValue - 1, kNoValue, 0, 100},                                  // no overflow near the top
    };
    for (const Case& c : cases)
        EXPECT_EQ(base->ValueToY(c.value, c.max, c.min), c.y) << c.value << " in " << c.min << ".." << c.max;
}

TEST(DrawBaseTest, PolylineCarriesGapsAndStartsWithAFlatPiece) {
    auto base = placed(QMBCOrvRectMake(0, 0, 482, 101));
    RecordingCDC dc;
    // The points lie at x 1, 3, 5 up to 13. Zero counts as no value just like kNoValue: the two
    // leading zeros draw nothing, and a later gap holds the last level.
    const std::int32_t values[] = {0, 0, 100, kNoValue, 200, 0, 150};
    // The maximum comes before the minimum. The value 150 is half the range, 50.5 of 101 pixels,
    // which ends up at y 50. The value 100 would fall on 101 and is pulled in to 100.
    base->DrawCurveStyle1(&dc, 1, 0xFFFFFF, values, 200, 100, 7);
    EXPECT_EQ(dc.lines, (std::vector<std::string>{
                            "line 3,100 5,100 #ffffff",  // first value: flat from the previous point
                            "line 5,100 7,100 #ffffff",  // no value: the level carries on
                            "line 7,100 9,1 #ffffff",    // 200 at the top: top + line width
                            "line 9,1 11,1 #ffffff",
                            "line 11,1 13,50 #ffffff",
                        }))
        << dc.all();
}

TEST(DrawBaseTest, PolylineDrawsNothingWithoutARangeOrValues) {
    auto base = placed(QMBCOrvRectMake(0, 0, 482, 101));
    RecordingCDC dc;
    const std::int32_t flat[] = {100, 100, 100};
    // The next three calls each lack one thing: a range between maximum and minimum, the values,
    // and a count above 0.
    base->DrawCurveStyle1(&dc, 1, 0xFF, flat, 100, 100, 3);
    base->DrawCurveStyle1(&dc, 1, 0xFF, nullptr, 200, 100, 3);
    base->DrawCurveStyle1(&dc, 1, 0xFF, flat, 200, 100, 0);
    // With only gaps there is never a first value for the line to start from.
    const std::int32_t zeros[] = {0, 0, kNoValue, 0};
    base->DrawCurveStyle1(&dc, 1, 0xFF, zeros, 200, 100, 4);
    EXPECT_TRUE(dc.lines.empty()) << dc.all();
    // Without SetDrawRect there are no point positions to draw at.
    QMBCDrawBase unplaced(nullptr);
    unplaced.DrawCurveStyle1(&dc, 1, 0xFF, flat, 200, 100, 3);
    EXPECT_TRUE(dc.lines.empty());
}

TEST(DrawBaseTest, PolylineNeverReadsPastThePoints) {
    auto base = placed(QMBCOrvRectMake(0, 0, 100, 100), 3);
    RecordingCDC dc;
    const std::int32_t values[] = {10, 20, 30, 40, 50};
    // The count of 5 exceeds the 3 point positions, so the positions must limit the loop, or it
    // would index past their end.
    base->DrawCurveStyle1(&dc, 1, 0xFF, values, 50, 0, 5);
    EXPECT_EQ(dc.lines.size(), 2u) << "three points, two segments";
}

TEST(DrawBaseTest, PolylineValuesAtOrBelowTheMinimumSitOnTheBottomLine) {
    auto base = placed(QMBCOrvRectMake(0, 0, 482, 101));
    RecordingCDC dc;
    // 50 and 40 are below the minimum of 100 but are still values, not gaps, so they are drawn at
    // the bottom. The first value is at point 0, which has no previous point for a flat lead-in.
    const std::int32_t values[] = {50, 100, 40};
    base->DrawCurveStyle1(&dc, 1, 0xFF, values, 200, 100, 3);
    EXPECT_EQ(dc.lines, (std::vector<std::string>{"line 1,100 3,100 #0000ff", "line 3,100 5,100 #0000ff"}));
}

TEST(DrawBaseTest, ValuesFarOffANarrowRangeSitOnTheEdges) {
    auto base = placed(QMBCOrvRectMake(0, 0, 482, 101));
    RecordingCDC dc;
    const std::int32_t values[] = {2000000000, -2000000000, 2000000000};
    // The range is just 1, so these values land billions of pixels away. The curve must clamp them
    // to y 1 and 100 before drawing.
    base->DrawCurveStyle1(&dc, 1, 0xFF, values, 101, 100, 3);
    EXPECT_EQ(dc.lines, (std::vector<std::string>{"line 1,1 3,100 #0000ff", "line 3,100 5,1 #0000ff"}));
    // ValueToY does not clamp to the pane, but it limits the distance from the bottom to 2^30. The
    // unlimited distance, about 2000000000 × 101, would not fit an int.
    EXPECT_EQ(base->ValueToY(2000000000, 101, 100), 101 - (1 << 30));
    EXPECT_EQ(base->ValueToY(-2000000000, 101, 100), 101 + (1 << 30));
}

TEST(DrawBaseTest, VolumeBarsTakeTheColourOfThePriceMove) {
    // The bar colours come from the display style, so they are set here to known values.
    ChartHome home("DebugInfo=0\r\nUPCOLOR=255,0,0\r\nDOWNCOLOR=0,255,0\r\n");
    auto base = placed(QMBCOrvRectMake(0, 0, 482, 101));
    RecordingCDC dc;
    const std::int32_t volumes[] = {100, 50, 0, 100, 200, 100};
    const std::int32_t prices[] = {10, 9, 8, 8, 9, 8};
    // Index 2 has no volume, yet its price still counts: bar 3 is compared with the 8 there and is
    // unchanged. A volume of 100 is 50.5 pixels high, which puts it at y 50, and the bar starts
    // one line width higher, at 49.
    base->DrawVolumeBar(&dc, 1, volumes, prices, 200, 0, 6);
    EXPECT_EQ(dc.lines, (std::vector<std::string>{
                            "fill 1,49,2,100 #ff0000",  // the first bar rises
                            "fill 3,75,4,100 #00ff00",  // price fell
                            "fill 7,49,8,100 #ff0000",  // unchanged: back to rising (the 0 bar draws nothing)
                            "fill 9,0,10,100 #ff0000",  // at the top: top + line width
                            "fill 11,49,12,100 #00ff00",
                        }))
        << dc.all();
    dc.lines.clear();
    // An empty range and missing prices each draw nothing; without prices there is no move to
    // choose a colour by.
    base->DrawVolumeBar(&dc, 1, volumes, prices, 100, 100, 6);
    base->DrawVolumeBar(&dc, 1, volumes, nullptr, 200, 0, 6);
    EXPECT_TRUE(dc.lines.empty());
}

TEST(DrawBaseTest, ReferenceBarsGoUpAndDownFromTheReferenceLine) {
    auto base = placed(QMBCOrvRectMake(0, 0, 482, 200));
    RecordingCDC dc;
    // The 0 and the kNoValue leave no line at x 1 and x 7. The others are scaled by their sign, so
    // both directions and both limits are covered.
    const std::int32_t values[] = {0, 50, -50, kNoValue, 400, -400};
    // Half a pixel is added before truncating: 50.5 becomes 50 and -49.5 becomes -49. With one
    // more pixel in each direction the lines end at 100 - 50 - 1 = 49 and 100 + 49 + 1 = 150.
    base->DrawBarStyle2(&dc, 1, 0xFF0000, 0x00FF00, values, 200, 100, 6);
    EXPECT_EQ(dc.lines, (std::vector<std::string>{
                            "line 3,100 3,49 #ff0000",   // 50/200 of 200 px up, then one more
                            "line 5,100 5,150 #00ff00",  // -49.5 truncates toward zero
                            "line 9,100 9,0 #ff0000",    // clamped at top + 1
                            "line 11,100 11,200 #00ff00",  // clamped at bottom - 1
                        }))
        << dc.all();
}

TEST(DrawBaseTest, DotsAreDrawnForZerosButNotForMissingValues) {
    // The debug lines checked at the end are written only with this setting on.
    ChartHome home("DebugInfo=1\r\n");
    auto base = placed(QMBCOrvRectMake(0, 0, 482, 101));
    RecordingCDC dc;
    const std::int32_t values[] = {0, kNoValue, 100};
    base->DrawCurveStyle2(&dc, 4, 0xFF, values, 100, 0, 3);
    // A dot of size 4 reaches 2 pixels to each side of its point: value 0 at (1, 101) gives -1,99
    // to 3,103. Unlike the polyline, dots are not pulled inside the pane.
    EXPECT_EQ(dc.lines, (std::vector<std::string>{"ellipse -1,99,3,103 #0000ff", "ellipse 3,-2,7,2 #0000ff"}));
    // An empty range and missing values add no dots, so the count stays at 2.
    base->DrawCurveStyle2(&dc, 4, 0xFF, values, 100, 100, 3);
    base->DrawCurveStyle2(&dc, 4, 0xFF, nullptr, 100, 0, 3);
    EXPECT_EQ(dc.lines.size(), 2u);
    const std::string log = home.log();
    EXPECT_NE(log.find("sar2"), std::string::npos) << "debug lines go to the debug log";
    EXPECT_NE(log.find("sar3"), std::string::npos);
}

TEST(DrawBaseTest, DebugLinesStayOutOfTheLogWhileItIsOff) {
    ChartHome home("DebugInfo=0\r\n");
    auto base = placed(QMBCOrvRectMake(0, 0, 482, 101));
    RecordingCDC dc;
    base->DrawCurveStyle2(&dc, 4, 0xFF, nullptr, 100, 0, 3);
    EXPECT_EQ(home.log().find("sar3"), std::string::npos);
}

TEST(DrawBaseTest, PointUnderAnXCoordinate) {
    auto base = placed(QMBCOrvRectMake(0, 0, 482, 100));  // point i at 2i + 1
    // The result is the last point strictly left of x: x 11 is point 5 itself and gives 4, x 12
    // gives 5. Only the first point also answers for its own x. Left of it the result is -1, and
    // right of the last point it stays 240.
    const std::pair<int, int> cases[] = {{0, -1}, {1, 0}, {2, 0}, {3, 0}, {4, 1}, {11, 4}, {12, 5},
                                         {481, 239}, {482, 240}, {900, 240}};
    for (auto [x, index] : cases) EXPECT_EQ(base->GetHoriPos(QMBCOrvPoint{x, 50}), index) << "x " << x;
    QMBCDrawBase empty(nullptr);
    EXPECT_EQ(empty.GetHoriPos(QMBCOrvPoint{10, 10}), -1);
    auto one = placed(QMBCOrvRectMake(0, 0, 100, 100), 1);
    EXPECT_EQ(one->GetHoriPos(QMBCOrvPoint{90, 10}), 0);
    // An index outside the points gives -1, which is not a position inside this pane, so callers
    // have to check for it.
    EXPECT_EQ(base->GetMinutePos(-1), -1);
    EXPECT_EQ(base->GetMinutePos(241), -1);
    EXPECT_EQ(empty.GetMinutePos(0), -1);
}

TEST(DrawBaseTest, RangesSkipWhatTheyShould) {
    QMBCDrawBase base(nullptr);
    const std::int32_t values[] = {0, 1050, 980, kNoValue, 1010};
    // The largest distance from the reference 1000: 1050 is 50 away, 980 is 20 and 1010 is 10.
    EXPECT_EQ(base.GetMaxDiff(values, 0, 5, 1000, 0), 50) << "zeros and the mark are skipped";
    // The last argument is a lower limit for the result: 980 is only 20 away, so 30 comes back.
    EXPECT_EQ(base.GetMaxDiff(values, 2, 3, 1000, 30), 30);
    // The end index is exclusive, so 3 to 3 is empty and the starting 7 is returned. Read as a
    // count, it would reach 1010 and give 10.
    EXPECT_EQ(base.GetMaxDiff(values, 3, 3, 1000, 7), 7);
    // 0 and 2000 are the starting maximum and minimum. The last argument picks which one is
    // returned, 1 for the maximum and 0 for the minimum, while both are stored in the members.
    EXPECT_EQ(base.GetMaxMinValue(values, 0, 5, 0, 2000, 1), 1050);
    EXPECT_EQ(base.m_lMinValue, 0) << "zeros take part";
    EXPECT_EQ(base.GetMaxMinValue(values, 1, 5, 1000, 1000, 0), 980);
    EXPECT_EQ(base.m_lMaxValue, 1050);
    EXPECT_EQ(base.GetMaxMinValue(nullptr, 0, 5, 1, 1, 1), 0);
    EXPECT_EQ(base.m_lMaxValue, 1050) << "nothing stored without values";
    base.m_nVertCellNum = 4;
    EXPECT_EQ(base.RecalUnitMaxValue(100), 100);
    // The unit is the maximum spread over the rows: 100 / 4.
    EXPECT_DOUBLE_EQ(base.m_fUnitValue, 25.0);
    // With no rows there is nothing to divide by, so the earlier unit of 25 must stay.
    base.m_nVertCellNum = 0;
    base.RecalUnitMaxValue(7);
    EXPECT_DOUBLE_EQ(base.m_fUnitValue, 25.0);
}

TEST(DrawBaseTest, ValueLabelsSkipLinesTooCloseToTheLastLabel) {
    ChartHome home("DebugInfo=0\r\nDrawVerScale=0\r\n");
    RecordingCDC dc;
    const int h = dc.GetTextExtent("0").cy;
    ASSERT_GT(h, 0);
    // The gap is derived from the measured font height, so the test does not depend on which font
    // is installed.
    const int gap = 3 * (2 * h / 5);
    QMBCDrawBase base(nullptr);
    base.m_nVertCellHeight = (gap + 1) / 2;  // two rows make the gap, one does not
    base.SetDrawRect(QMBCOrvRectMake(50, 0, 300, base.m_nVertCellHeight * 8));
    ASSERT_EQ(base.m_nVertCellNum, 8);
    // Labels start at 100, grow by 50 a row and are divided by 100 with 2 decimals. Every second
    // of the 8 rows gets one, from 100 / 100 = 1.00 at the bottom to (100 + 8 × 50) / 100 = 5.00
    // at the top.
    base.DrawHAxisStyle1(&dc, 100, 50.0f, 100, 2, 0, 0x123456, 5, 1);
    const auto labels = dc.with("text ");
    ASSERT_EQ(labels.size(), 5u) << dc.all();
    const int bottom = base.m_rectDraw.bottom;
    EXPECT_EQ(labels[0], "text 50," + std::to_string(bottom - h) + " \"1.00\" #123456") << "bottom label above its line";
    EXPECT_NE(labels[1].find("\"2.00\""), std::string::npos);  // min + 2 rows
    EXPECT_EQ(labels[4], "text 50,0 \"5.00\" #123456") << "the top label hangs below the top line";
    dc.lines.clear();
    base.DrawHAxisStyle1(&dc, 100, 50.0f, 100, 2, 0, 0x123456, 1, 1);
    base.DrawHAxisStyle1(&dc, 100, 0.0f, 100, 2, 0, 0x123456, 5, 1);
    EXPECT_TRUE(dc.lines.empty()) << "mode 1 and a zero unit draw nothing";
    base.m_nForceInner = 1;
    base.DrawHAxisStyle1(&dc, 0, 10.0f, 0, 0, 0, 0x123456, 5, 1);
    EXPECT_EQ(dc.with("text ").size(), 2u) << "forced inside: bottom and top only";
}

TEST(DrawBaseTest, LabelsInsideTheGridStandOnABackdropOfTheBackground) {
    struct Case {
        const char* what;
        const char* settings;
        int forceInner;
        bool backdrop;
    };
    const Case cases[] = {
        {"forced inside", "DebugInfo=0\r\nBACKCOLOR=1,2,3\r\nDrawVerScale=1\r\n", 1, true},
        {"inside scale", "DebugInfo=0\r\nBACKCOLOR=1,2,3\r\nDrawVerScale=0\r\n", 0, true},
        {"outside scale", "DebugInfo=0\r\nBACKCOLOR=1,2,3\r\nDrawVerScale=1\r\n", 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ChartHome home(c.settings);
        RecordingCDC dc;
        QMBCDrawBase base(nullptr);
        base.m_nForceInner = c.forceInner;
        base.SetDrawRect(QMBCOrvRectMake(50, 0, 300, 90));
        base.DrawHAxisStyle1(&dc, 0, 100.0f, 100, 2, 0, 0x123456, 5, 1);
        ASSERT_FALSE(dc.texts.empty());
        for (const RecordingCDC::Text& label : dc.texts) {
            // The backdrop has to come directly before its text, since a fill drawn later would
            // cover the label. So the text's own line is looked up first, by position and wording.
            const auto at = std::find_if(dc.lines.begin(), dc.lines.end(), [&](const std::string& l) {
                return l.rfind("text " + RecordingCDC::xy(label.x, label.y) + " \"" + label.text + "\"", 0) == 0;
            });
            ASSERT_NE(at, dc.lines.end());
            const QMBCOrvSize size = dc.GetTextExtent(label.text.c_str());
            // The backdrop covers exactly the measured size of the label, in the BACKCOLOR 1,2,3
            // written as hex.
            const std::string backdrop = "fill " + RecordingCDC::xy(label.x, label.y) + "," +
                                         RecordingCDC::xy(label.x + size.cx, label.y + size.cy) + " #010203 a0.8";
            const bool behind = at != dc.lines.begin() && *(at - 1) == backdrop;
            EXPECT_EQ(behind, c.backdrop) << label.text << "\n" << dc.all();
        }
        // If the 0.8 were left set, whatever is drawn next on this context would be translucent
        // too.
        EXPECT_EQ(dc.alpha, 1.0f) << "the alpha comes back";
    }
}

TEST(DrawBaseTest, ValueLabelsStandOutsideTheGridWithTheOutsideScale) {
    ChartHome home("DebugInfo=0\r\nDrawVerScale=1\r\n");
    RecordingCDC dc;
    QMBCDrawBase base(nullptr);
    base.SetDrawRect(QMBCOrvRectMake(50, 0, 300, 90));
    base.DrawHAxisStyle1(&dc, 0, 100.0f, 100, 1, 0, 0x123456, 5, 1);
    const auto labels = dc.with("text ");
    ASSERT_FALSE(labels.empty());
    const int width = dc.GetTextExtent("0.0").cx;
    // The label ends at the grid's left edge, so it starts at 50 less its own width. Only x is
    // compared, as y depends on the font.
    EXPECT_EQ(labels[0].rfind("text " + std::to_string(50 - width) + ",", 0), 0u) << labels[0];
    base.m_nForceInner = 1;
    dc.lines.clear();
    base.DrawHAxisStyle1(&dc, 0, 100.0f, 100, 1, 0, 0x123456, 5, 1);
    EXPECT_EQ(dc.with("text ")[0].rfind("text 50,", 0), 0u) << "forced inside wins";
}

TEST(DrawBaseTest, TimeAxisLabelsTheColumnsItHasRoomFor) {
    ChartHome home("DebugInfo=0\r\nFENSHIBOTTOMHOR=10,20,30\r\n");
    RecordingCDC dc;
    // The width of a five-character clock mark, taken as five digits.
    const int m = 5 * dc.GetTextExtent("0").cx;
    QMBCDrawBase base(nullptr);
    base.m_nHoriPoints = 100;  // the axis sets it from the market
    base.SetDrawRect(QMBCOrvRectMake(0, 0, 800, 100));
    base.DrawHAxis(&dc, 0, 0, 800, 100, 8, 4, 0xFFFFFF);
    EXPECT_EQ(base.m_nHoriPoints, 241);
    EXPECT_EQ(base.m_pPointPos.size(), 241u);
    const auto labels = dc.with("text ");
    // Marks stand at every second column, which is 60 points apart. The first is aligned left, the
    // last right and the others are centred, so that none runs over the ends. Point 180 is 60
    // minutes into the afternoon session, hence 14:00.
    EXPECT_EQ(labels, (std::vector<std::string>{
                          "text 0,100 \"09:30\" #0a141e",
                          "text " + std::to_string(200 - m / 2) + ",100 \"10:30\" #0a141e",
                          "text " + std::to_string(400 - m / 2) + ",100 \"11:30\" #0a141e",
                          "text " + std::to_string(600 - m / 2) + ",100 \"14:00\" #0a141e",
                          "text " + std::to_string(800 - m) + ",100 \"15:00\" #0a141e",
                      }));
    // Each column line: three full-height fills, the first column once more at 0.2.
    const auto fills = dc.with("fill ");
    // Eight column lines of three fills make 24, and the first column's extra three make 27. The
    // extra ones are at 0 to 2, the normal ones of the first column at 3 to 5, and the next column
    // begins at 6.
    ASSERT_EQ(fills.size(), 27u);
    EXPECT_EQ(fills[0], "fill -1,0,0,100 #000000 a0.2");
    EXPECT_EQ(fills[4], "fill 0,0,1,100 #ffffff a0.1");
    EXPECT_EQ(fills[6], "fill 99,0,100,100 #000000 a0.1");

    dc.lines.clear();
    base.DrawHAxis(&dc, 0, 0, 800, 100, 4, 4, 0xFFFFFF);
    EXPECT_EQ(dc.with("text ").size(), 2u) << "four columns: marks at the first and third only";
}

TEST(DrawBaseTest, TimeAxisDropsMarksThatWouldOverlap) {
    ChartHome home;
    RecordingCDC dc;
    const int m = 5 * dc.GetTextExtent("0").cx;
    QMBCDrawBase base(nullptr);
    const int width = 8 * (m * 3 / 4);  // a column is narrower than a mark
    base.SetDrawRect(QMBCOrvRectMake(0, 0, width, 100));
    base.DrawHAxis(&dc, 0, 0, width, 100, 8, 4, 0xFFFFFF);
    const auto labels = dc.with("text ");
    ASSERT_FALSE(labels.empty());
    int lastEnd = -1000;
    for (const std::string& l : labels) {
        // The number after the five characters of "text " is x; stoi stops at the comma.
        const int x = std::stoi(l.substr(5));
        // Marks may touch but not overlap.
        EXPECT_GE(x, lastEnd) << "overlapping marks: " << dc.all();
        lastEnd = x + m;
    }
}

TEST(DrawBaseTest, TimeAxisIsOffWithTheClockSettingOrWithoutATradingTime) {
    // The context outlives both blocks, so the one check at the end covers the clock setting, the
    // zero column count and the empty trading-time table.
    RecordingCDC dc;
    {
        ChartHome home("DebugInfo=0\r\nCLOCK=0\r\n");
        QMBCDrawBase base(nullptr);
        base.SetDrawRect(QMBCOrvRectMake(0, 0, 800, 100));
        base.DrawHAxis(&dc, 0, 0, 800, 100, 8, 4, 0xFFFFFF);
        base.DrawHAxis(&dc, 0, 0, 800, 100, 0, 4, 0xFFFFFF);
    }
    {
        ChartHome home;
        // With the table emptied there are no sessions to take clock times or a point count from.
        g_pStockTypeEx->m_map.clear();
        QMBCDrawBase base(nullptr);
        base.SetDrawRect(QMBCOrvRectMake(0, 0, 800, 100));
        base.DrawHAxis(&dc, 0, 0, 800, 100, 8, 4, 0xFFFFFF);
    }
    EXPECT_TRUE(dc.lines.empty()) << dc.all();
}

TEST(DrawBaseTest, PointCountFollowsTheMarketOfTheWindowsStock) {
    ChartHome home;
    // The sessions are minutes from midnight: 570 to 720 is 150 minutes and 780 to 960 is 180,
    // together 330. One more point for the opening gives the 331 expected below.
    home.add(charttest::block("香港", 0x2000, {"主板", 0x2001, 1000, 330, {{570, 720}, {780, 960}}, 3}));
    struct Case {
        std::uint16_t type;
        int points;
    };
    // The stock type 0x0000 falls back to 241 points.
    const Case cases[] = {{0x1101, 241}, {0x2001, 331}, {0x0000, 241}};
    for (const Case& c : cases) {
        StockUserInfo stock = mkttest::stock(c.type, "000001");
        QMBCMsgWnd window;
        window.Create(QMBCOrvRectMake(0, 0, 600, 400), MENU_HQ_TREND, &stock, nullptr, 0, 1);
        window.SetCurrentStock(&stock);
        QMBCDrawBase base(&window);
        // A count that no market here uses, so a pass proves that the call replaced it.
        base.m_nHoriPoints = 7;
        base.SetDrawRect(QMBCOrvRectMake(0, 0, 400, 100));
        base.AutoSetRecalAxisScalePos();
        EXPECT_EQ(base.m_nHoriPoints, c.points) << std::hex << c.type;
        EXPECT_EQ(base.m_pPointPos.size(), static_cast<std::size_t>(c.points));
    }
}

TEST(DrawBaseTest, ClockTimesOfPointsAreTheMarketsWhateverTheMachineZone) {
    ChartHome home;
    StockUserInfo stock = mkttest::stock(0x1101, "600000");
    QMBCMsgWnd window;
    window.Create(QMBCOrvRectMake(0, 0, 600, 400), MENU_HQ_TREND, &stock, nullptr, 0, 1);
    window.SetCurrentStock(&stock);
    for (const char* zone : {"UTC", "Asia/Shanghai", "America/New_York", "Pacific/Auckland", "Europe/London"}) {
        charttest::ScopedTimeZone tz(zone);
        QMBCDrawBase base(&window);
        base.SetDrawRect(QMBCOrvRectMake(0, 0, 482, 100));
        // 11:30 and 13:00 share point 120, so point 121 is already 13:01. Indexes just outside the
        // 241 points give an empty text.
        const std::pair<int, const char*> cases[] = {{0, "09:30"}, {1, "09:31"}, {120, "11:30"},
                                                     {121, "13:01"}, {240, "15:00"}, {-1, ""}, {241, ""}};
        for (auto [index, text] : cases) EXPECT_EQ(base.GetPosTime(index), text) << zone << " point " << index;
    }
    QMBCDrawBase unplaced(&window);
    EXPECT_EQ(unplaced.GetPosTime(0), "") << "no positions";
    QMBCDrawBase lonely(nullptr);
    lonely.SetDrawRect(QMBCOrvRectMake(0, 0, 482, 100));
    EXPECT_EQ(lonely.GetPosTime(0), "") << "no window, no stock";
}

TEST(DrawBaseTest, SetSizeEmptiesBothRectangles) {
    auto base = placed(QMBCOrvRectMake(0, 0, 482, 100));
    // Neither rectangle keeps the size passed in, even though it is not empty.
    base->SetSize(QMBCOrvRectMake(5, 5, 50, 50));
    EXPECT_TRUE(QMBIsRectEmpty(&base->m_rectDraw));
    EXPECT_TRUE(QMBIsRectEmpty(&base->m_DrawRect));
    base->Delete();
    // Delete may be called again on a pane that is already emptied.
    base->Delete();
    EXPECT_TRUE(base->m_pPointPos.empty());
}
