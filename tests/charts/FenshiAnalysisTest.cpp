// The time-share chart: pane layout, series storage and its growth, the
// security switch, taps and the cursor, news markers, and feeding the panes.
#include "ChartTestSupport.h"
#include "charts/QMBCLiangBi.h"
#include "charts/QMBCPriceAVG.h"
#include "charts/QMBCTraceBox.h"
#include "charts/QMBCVolume.h"

#include <gtest/gtest.h>

using charttest::ChartHome;

namespace {

using Window = charttest::ChartWindow;

// Takes the base pointer so that the price, volume and lower panes can all be compared through the
// same call.
QMBCOrvRect rectOf(const QMBCBase* b) { return b->m_DrawRect; }

}  // namespace

// Construction goes through the page object, so these are the values a chart has before any
// SetSize, SetStock or fill call made by a test. The volume and lower panes hang off the price
// pane, which is why most tests reach the chart's state through m_pPrice.
TEST(FenshiAnalysisTest, ThePageObjectMakesTheRealTimeShareChart) {
    // The home is declared before the window, so it is destroyed after it and the window never
    // outlives the settings it was built under.
    ChartHome home;
    Window w(mkttest::stock(0x1101, "600000", 7230));
    ASSERT_NE(w.chart, nullptr);
    EXPECT_EQ(w.window.GetFenShiObj()->GetFenshiPrice(), w.chart->m_pPrice);
    EXPECT_EQ(w.chart->GetObjCount(), 3);
    EXPECT_EQ(w.chart->m_pVolume->m_pParent, w.chart->m_pPrice);
    EXPECT_EQ(w.chart->m_pLiangBi->m_pParent, w.chart->m_pPrice);
    EXPECT_EQ(w.window.m_nCurTraceDataCount, 15);
    EXPECT_EQ(w.chart->GetMinWidth(), 120);
    EXPECT_EQ(w.chart->GetMinHeight(), 40);
    EXPECT_EQ(w.chart->m_nCurFenShiRang, 241);
    EXPECT_EQ(w.chart->m_pChiCangValues.size(), 241u);
    EXPECT_EQ(w.chart->GetSplPos(), 0) << "the page object sets split position 0";
    EXPECT_EQ(mkttest::codeText(w.window.GetCurrentStock()), "600000");
    EXPECT_NE(dynamic_cast<QMBCTraceBox*>(w.window.GetTraceBox()), nullptr);
}

TEST(FenshiAnalysisTest, PanesAreLaidOutByLowerPaneMode) {
    // 600 pixels high; font 15 (rows 17): the bottom margin is one text row.
    ChartHome home("DebugInfo=0\r\nDrawVerScale=1\r\nRATE=1\r\n");
    // Margins are measured in character cells, so the expected rectangles are built from the font
    // in use and not from fixed pixels. With a width of zero the side margins would vanish and the
    // comparison would prove little, hence the assertion.
    const int c = QMBCDisStyleObj::m_szFont.cx, row = QMBCDisStyleObj::m_szFont.cy;
    ASSERT_GT(c, 0);
    // One expected layout. The lower rectangle is compared only when lowerShown is set, so mode 0
    // leaves it empty.
    struct Case {
        int mode;
        QMBCOrvRect price, volume, lower;
        bool lowerShown;
    };
    // Of 600 pixels, modes 1 and 2 give 300 to the price and 100 to the volume. The last 200 hold
    // a title row, the lower pane and the bottom row. Mode 0 has no lower pane, so the price grows
    // to 400 and the volume takes the rest down to the bottom row.
    const Case cases[] = {
        {1, QMBCOrvRectMake(4 * c, 0, 800 - 4 * c, 300), QMBCOrvRectMake(4 * c, 300, 800 - 4 * c, 400),
         QMBCOrvRectMake(4 * c, 400 + row, 800 - 4 * c, 600 - row), true},
        {2, QMBCOrvRectMake(4 * c, 0, 800 - 4 * c, 300), QMBCOrvRectMake(4 * c, 300, 800 - 4 * c, 400),
         QMBCOrvRectMake(4 * c, 400 + row, 800 - 4 * c, 600 - row), true},
        {0, QMBCOrvRectMake(62, 0, 800 - 4 * c, 400), QMBCOrvRectMake(62, 400, 800 - 4 * c, 600 - row), {}, false},
    };
    for (const Case& k : cases) {
        // A new window for each mode keeps one layout from carrying over into the next case.
        Window w(mkttest::stock(0x1101, "600000", 7230));
        w.chart->SetStock(&w.stock, k.mode);
        w.chart->SetSize(QMBCOrvRectMake(0, 0, 800, 600));
        EXPECT_EQ(rectOf(w.chart->m_pPrice), k.price) << "mode " << k.mode;
        EXPECT_EQ(rectOf(w.chart->m_pVolume), k.volume) << "mode " << k.mode;
        EXPECT_EQ(w.chart->m_pLiangBi->IsShow() != 0, k.lowerShown) << "mode " << k.mode;
        if (k.lowerShown) {
            EXPECT_EQ(rectOf(w.chart->m_pLiangBi), k.lower) << "the lower pane's top leaves its title row";
            // The title row starts where the volume pane ends, at 400, and stops one pixel short
            // of the lower pane's top. It is inset by two pixels on the left.
            EXPECT_EQ(w.chart->m_pLiangBi->m_rectValue, QMBCOrvRectMake(4 * c + 2, 400, 800 - 4 * c, 400 + row - 1));
        }
    }
}

TEST(FenshiAnalysisTest, WithoutTheVolumeSettingThePricePaneTakesItsRoom) {
    ChartHome home("DebugInfo=0\r\nVOLUME=0\r\nCLOCK=0\r\nRATE=0\r\n");
    Window w(mkttest::stock(0x1101, "600000", 7230));
    w.chart->SetSize(QMBCOrvRectMake(0, 0, 800, 600));
    // With RATE=0 the pane also runs to the right edge at 800, where the layouts with RATE=1 keep
    // a margin of four characters. The left margin of 62 stays.
    EXPECT_EQ(rectOf(w.chart->m_pPrice), QMBCOrvRectMake(62, 0, 800, 595)) << "clock off: a 5-pixel bottom margin";
    EXPECT_FALSE(w.chart->m_pVolume->IsShow());
    EXPECT_FALSE(w.chart->m_pLiangBi->IsShow());
}

// The two rectangles are identical, so the panes lie on top of each other and no margin is kept
// for scales or the clock row.
TEST(FenshiAnalysisTest, SplitDisplayGivesBothPanesTheWholeChart) {
    ChartHome home("DebugInfo=0\r\nDrawVerScale=0\r\nRATE=0\r\n");
    Window w(mkttest::stock(0x1101, "600000", 7230), QMBCOrvRectMake(0, 0, 800, 600), 6);
    w.chart->SetSize(QMBCOrvRectMake(0, 0, 800, 600));
    EXPECT_EQ(rectOf(w.chart->m_pPrice), QMBCOrvRectMake(0, 0, 800, 600));
    EXPECT_EQ(rectOf(w.chart->m_pVolume), QMBCOrvRectMake(0, 0, 800, 600));
}

TEST(FenshiAnalysisTest, A330MinuteMarketGrowsTheSeriesTo361Points) {
    ChartHome home;
    // Session times are minutes since midnight: 570 to 720 is 9:30 to 12:00 (150 minutes) and 780
    // to 960 is 13:00 to 16:00 (180 minutes), together the 330 given. The block must be added
    // before SetStock, which looks up the day length.
    home.add(charttest::block("香港", 0x2000, {"主板", 0x2001, 1000, 330, {{570, 720}, {780, 960}}, 3}));
    Window w(mkttest::stock(0x1101, "600000", 7230));
    w.fill(200);
    StockUserInfo hk = mkttest::stock(0x2001, "00005", 50000);
    w.chart->SetStock(&hk, 0);
    // Used range and capacity differ. The day needs 330 + 1 = 331 points, while storage grows from
    // 241 in steps of 60: 301 is too small, so it stops at 361.
    EXPECT_EQ(w.chart->m_nUsedRang, 331);
    EXPECT_EQ(w.chart->m_nCurFenShiRang, 361);
    // The series share one index, the minute, so they have to grow together.
    for (auto* s : {&w.chart->m_pPriceValues, &w.chart->m_pLiangBiValues, &w.chart->m_pChiCangValues})
        EXPECT_EQ(s->size(), 361u);
    EXPECT_EQ(w.chart->m_nValueNum, 0) << "a new security starts without points";
    // The price pane holds a plain pointer into the chart's vector. Growing the vector may move
    // its memory, so the pointer has to be dropped until the pane is fed again.
    EXPECT_EQ(w.chart->m_pPrice->m_pPriceValues, nullptr) << "the panes let go of the old storage";
    // The whole day of the market fits, the lower pane included.
    w.chart->m_pPrice->SetLiangBi(1);
    // The values are written before the fill because the fill is what feeds the panes. Index 330
    // gets 100 + 330 = 430, which is checked at the end.
    for (int m = 0; m < 331; ++m) w.chart->m_pLiangBiValues[static_cast<std::size_t>(m)] = 100 + m;
    w.fill(331);
    EXPECT_EQ(w.chart->m_pLiangBi->m_nValueNum, 331);
    // Guards the read of index 330 on the next line, which would otherwise run past the end if the
    // pane had kept a shorter buffer.
    ASSERT_GE(w.chart->m_pLiangBi->m_pValues.size(), 331u);
    EXPECT_EQ(w.chart->m_pLiangBi->m_pValues[330], 430);
}

TEST(FenshiAnalysisTest, MarketDayLengths) {
    ChartHome home;
    home.add(charttest::block("香港", 0x2000, {"主板", 0x2001, 1000, 330, {{570, 720}, {780, 960}}, 3}));
    const std::pair<std::uint16_t, int> cases[] = {
        {0x1101, 241}, {0x2001, 331}, {0x4500, 271}, {0x5110, 601}, {0x8101, 1441}, {0x3000, 241}, {0x0000, 241},
    };
    // Each length is the trading minutes plus one, since both the opening and the closing minute
    // are points: 330 minutes give 331.
    for (auto [market, points] : cases) EXPECT_EQ(QMBCFenshiAnalysis::GetMarketDataLen(market), points) << std::hex << market;
    // The reset comes last because the loop needs the table. The same code, 0x2001, gives 331 with
    // it and falls back to 241 without it.
    g_pStockTypeEx.reset();
    EXPECT_EQ(QMBCFenshiAnalysis::GetMarketDataLen(0x2001), 241) << "no trading-time table";
}

// The first argument of ChangeFenShiRang picks the action and the second is a point count. The
// calls build on each other: each starts from the capacity the one before left, so reordering them
// changes the expected numbers.
TEST(FenshiAnalysisTest, SeriesStorageActions) {
    ChartHome home;
    Window w(mkttest::stock(0x1101, "600000", 7230));
    QMBCFenshiAnalysis& c = *w.chart;
    w.fill(100);
    EXPECT_EQ(c.ChangeFenShiRang(3, 50), 0) << "within the capacity: zeroes from the value on";
    EXPECT_NE(c.m_pPriceValues[49], 0);
    EXPECT_EQ(c.m_pPriceValues[50], 0);
    EXPECT_EQ(c.m_nCurFenShiRang, 241);
    // The call above zeroed everything from index 50, so the series is filled again to give index
    // 99 a value worth keeping.
    w.fill(100);
    // 241 + 60 = 301 is the first step that holds 300 points. When action 3 grows the storage it
    // answers the new capacity, and 0 when no growth was needed.
    EXPECT_EQ(c.ChangeFenShiRang(3, 300), 301) << "grows in steps of 60, keeping what it holds";
    // The fill raises the price by 10 a minute, starting one step above the previous close, so
    // index 99 holds the close plus 100 * 10.
    EXPECT_EQ(c.m_pPriceValues[99], w.stock.m_lPrevClose + 1000);
    EXPECT_EQ(c.m_pPriceValues[300], 0);
    EXPECT_EQ(c.m_pPrice->m_pPriceValues, c.m_pPriceValues.data()) << "the panes are fed from the new storage";
    EXPECT_EQ(c.ChangeFenShiRang(4, 400), 0);
    // From 301, one step gives 361, still under 400, and the second gives 421.
    EXPECT_EQ(c.m_nCurFenShiRang, 421);
    EXPECT_EQ(c.m_pPriceValues[99], 0) << "making room starts empty";
    EXPECT_EQ(c.ChangeFenShiRang(0, 10), 0);
    EXPECT_EQ(c.m_nCurFenShiRang, 241) << "never below one day";
    EXPECT_EQ(c.ChangeFenShiRang(2, 0), 0);
    EXPECT_EQ(c.m_nCurFenShiRang, 0);
    // After action 2 the vectors have no elements, so no series may be indexed until another
    // action has made room.
    EXPECT_TRUE(c.m_pPriceValues.empty());
    EXPECT_EQ(c.ChangeFenShiRang(4, 100), 0) << "from nothing: a new day";
    EXPECT_EQ(c.m_nCurFenShiRang, 241);
    // Set by hand to exceed the capacity of 241, a state that action 1 reports with -1.
    c.m_nValueNum = 300;
    EXPECT_EQ(c.ChangeFenShiRang(1, 0), -1) << "more points than room";
    EXPECT_EQ(c.ChangeFenShiRang(9, 0), -1);
}

TEST(FenshiAnalysisTest, AnswersLongerThanTheMarketsDayAreDropped) {
    ChartHome home;
    Window w(mkttest::stock(0x1101, "600000", 7230));
    EXPECT_TRUE(w.chart->IsValidFenshiRang(241));
    EXPECT_FALSE(w.chart->IsValidFenshiRang(242));
    // A negative count is not longer than the day, so it passes this check.
    EXPECT_TRUE(w.chart->IsValidFenshiRang(-1));
    EXPECT_EQ(w.chart->CheckValidAndRenew(241), 1);
    EXPECT_EQ(w.chart->CheckValidAndRenew(242), 0) << "a 240-minute market has no 242nd point";
    // The refused count of 242 has not grown the storage.
    EXPECT_EQ(w.chart->m_nCurFenShiRang, 241);
}

TEST(FenshiAnalysisTest, SwitchingSecuritiesAndModes) {
    ChartHome home;
    Window w(mkttest::stock(0x1101, "600000", 7230));
    w.fill(50);
    // The held security with another mode: laid out again, data kept.
    w.chart->SetStock(&w.stock, 1);
    EXPECT_EQ(w.chart->m_pPrice->GetSubType(), 1);
    EXPECT_TRUE(w.chart->m_pLiangBi->IsShow());
    EXPECT_EQ(w.chart->m_nValueNum, 50);
    // Another security in mode 2: its record is taken and the minutes of
    // the one before go (they never show under another name).
    StockUserInfo other = mkttest::stock(0x1201, "000001", 10450);
    w.chart->SetStock(&other, 2);
    EXPECT_EQ(w.chart->m_nValueNum, 0);
    // The chart keeps its own record of the security, so later feeding uses the new previous close
    // of 10450.
    EXPECT_EQ(w.chart->m_stockInfo.m_lPrevClose, 10450);
    // Gives the next switch some points to drop; without them a count of 0 afterwards would prove
    // nothing.
    w.fill(50);
    // Another security in mode 0: the data and the window's snapshot go.
    w.window.m_othData.m_lCurrent = 77;
    w.chart->m_pPrice->m_bShowRateLeft = 1;
    // Taken just before the switch, so the comparison below counts only redraws caused by it.
    const int redraws = w.view.redraws;
    StockUserInfo third = mkttest::stock(0x1101, "600001", 15100);
    w.chart->SetStock(&third, 0);
    EXPECT_EQ(w.chart->m_nValueNum, 0);
    EXPECT_EQ(w.chart->m_pPriceValues[0], 0);
    EXPECT_EQ(w.window.m_othData.m_lCurrent, 0u);
    EXPECT_GT(w.view.redraws, redraws);
    EXPECT_EQ(w.chart->m_pPrice->m_bShowRateLeft, 0) << "a new stock shows prices on the left";
    EXPECT_EQ(mkttest::codeText(w.chart->GetCurrentStock()), "600001");
    // A null security is ignored and the held one stays.
    w.chart->SetStock(nullptr, 0);
    EXPECT_EQ(mkttest::codeText(w.chart->GetCurrentStock()), "600001");
}

TEST(FenshiAnalysisTest, IndexCodesAndTheirModes) {
    ChartHome home;
    Window w(mkttest::stock(0x1101, "600000", 7230));
    struct Case {
        std::uint16_t type;
        const char* code;
        int index;
    };
    // The type alone does not decide: 0x1100 answers 1 for "1A0002" but 0 for "1a0001".
    const Case cases[] = {{0x1100, "1A0002", 1}, {0x120E, "399005", 1}, {0x1100, "1a0001", 0},
                          {0x1200, "2A01", 0},   {0x1101, "600000", 0}, {0x2000, "HSI", 0}};
    for (const Case& c : cases) {
        const CodeInfo code = mkttest::code(c.type, c.code);
        EXPECT_EQ(w.chart->IsZhiShu(&code), c.index) << c.code;
    }
    EXPECT_EQ(w.chart->IsZhiShu(nullptr), 0);
}

TEST(FenshiAnalysisTest, ATapTogglesTheCursorOnTheMinuteUnderIt) {
    ChartHome home("DebugInfo=0\r\nDrawVerScale=0\r\n");
    Window w(mkttest::stock(0x1101, "600000", 7230));
    w.fill(100);
    QMBCDrawBase* base = w.chart->m_pPrice->GetObj();
    // Just right of minute 40 (a position shared by two minutes is the earlier one's).
    const int x = base->GetMinutePos(40) + 1;
    // 100 pixels down keeps the tap clear of the news band at the top of the price pane, which
    // would take it first.
    const int y = w.chart->m_pPrice->m_DrawRect.top + 100;
    EXPECT_EQ(w.chart->MouseDown(0, QMBCOrvPoint{x, y}), 1);
    EXPECT_EQ(w.chart->GetDrawCurLineFlag(), 1);
    EXPECT_EQ(w.chart->m_nCursorPos, 40);
    // The stored x is the minute's own position, not the finger's, so the line snaps to the point.
    EXPECT_EQ(w.chart->m_prevx, x - 1);
    auto* box = dynamic_cast<QMBCTraceBox*>(w.window.GetTraceBox());
    ASSERT_NE(box, nullptr);
    // Minute 40 counted from the 9:30 opening.
    EXPECT_EQ(std::string(box->m_lTime.data()), "10:10");
    // Index 40 is the 41st step of 10, hence a change of 410. The percentage below is whole-number
    // division: 41000 / 7230 gives 5.
    EXPECT_EQ(box->m_pValues[0], 7230 + 410);
    EXPECT_EQ(box->m_pValues[1], 410);
    EXPECT_EQ(box->m_pValues[2], 410 * 100 / 7230);
    EXPECT_EQ(box->m_pValues[3], w.chart->m_pAvePriceValues[40]) << "a stock shows its average";
    EXPECT_EQ(box->m_pValues[4], 4100) << "no snapshot: one share a lot";
    w.window.m_nowData.m_nowData.m_lBuyPrice1 = 0;
    std::int32_t lot = 100;
    // Writes the lot size as 32 bits at byte 104 of the snapshot, so this test depends on that
    // structure's layout. The next move refreshes the box: 4100 shares / 100 = 41 lots.
    std::memcpy(reinterpret_cast<char*>(&w.window.m_nowData) + 104, &lot, sizeof lot);
    w.chart->MouseMove(0, QMBCOrvPoint{x, y});
    EXPECT_EQ(box->m_pValues[4], 41) << "volume in the snapshot's lots";
    // Moving the finger moves the cursor while it is on.
    EXPECT_EQ(w.chart->MouseMove(0, QMBCOrvPoint{base->GetMinutePos(60) + 1, y}), 1);
    EXPECT_EQ(w.chart->m_nCursorPos, 60);
    // The same tap again switches it off; the box shows the last minute.
    EXPECT_EQ(w.chart->MouseDown(0, QMBCOrvPoint{x, y}), 1);
    // The cursor stood on minute 60 while the tap was at minute 40, so a second tap switches it
    // off wherever it lands.
    EXPECT_EQ(w.chart->GetDrawCurLineFlag(), 0);
    EXPECT_EQ(box->m_pValues[0], 7230 + 1000);
    // With the cursor off a move is answered with 0, not taken.
    EXPECT_EQ(w.chart->MouseMove(0, QMBCOrvPoint{x, y}), 0);
    // Left of the first minute: minute 0. Right of the last point: the last point.
    w.chart->MouseDown(0, QMBCOrvPoint{w.chart->m_pPrice->m_DrawRect.left - 1 + 1, y});
    EXPECT_EQ(w.chart->m_nCursorPos, 0);
    // This tap only switches the cursor off, so that the next one switches it on again at its own
    // place.
    w.chart->MouseDown(0, QMBCOrvPoint{x, y});
    w.chart->MouseDown(0, QMBCOrvPoint{base->GetMinutePos(200), y});
    // Minute 200 has no data yet; with 100 points the cursor is held at index 99.
    EXPECT_EQ(w.chart->m_nCursorPos, 99);
}

TEST(FenshiAnalysisTest, CursorLineIsDrawnAtTheCursorMinute) {
    ChartHome home("DebugInfo=0\r\nWHITE=250,250,250\r\n");
    Window w(mkttest::stock(0x1101, "600000", 7230));
    w.fill(100);
    const int x = w.chart->m_pPrice->GetObj()->GetMinutePos(30);
    w.chart->MouseDown(0, QMBCOrvPoint{x + 1, 200});
    charttest::RecordingCDC dc;
    w.chart->Draw(&dc);
    const QMBCOrvRect chart = w.chart->m_DrawRect;
    // The line is a filled rectangle one pixel wide. It starts a pixel below the chart's top and
    // ends one text row above its bottom. Its colour is the WHITE setting, 250 being fa in hex.
    const std::string line = "fill " + std::to_string(x) + "," + std::to_string(chart.top + 1) + "," +
                             std::to_string(x + 1) + "," + std::to_string(chart.bottom - QMBCDisStyleObj::m_szFont.cy) +
                             " #fafafa";
    ASSERT_FALSE(dc.with(line).empty()) << dc.all();
    // Drawn last, the line cannot be painted over by the panes. Only the start of the entry is
    // compared.
    EXPECT_EQ(dc.lines.back().rfind(line, 0), 0u) << "the cursor line is drawn last";
}

TEST(FenshiAnalysisTest, TapsOutsideTheChartModesAndOnTheLeftAxis) {
    ChartHome home("DebugInfo=0\r\nDrawVerScale=1\r\n");
    {
        Window w(mkttest::stock(0x1101, "600000", 7230), QMBCOrvRectMake(0, 0, 800, 600), 2);
        w.fill(10);
        EXPECT_EQ(w.chart->MouseDown(0, QMBCOrvPoint{300, 100}), 1) << "quote panel mode: not taken";
        // MouseDown answers 1 here as it does for a tap that moves the cursor, so the flag, not
        // the return value, shows that nothing was switched on.
        EXPECT_EQ(w.chart->GetDrawCurLineFlag(), 0);
    }
    {
        Window w(mkttest::stock(0x1101, "600000", 7230));
        w.fill(10);
        const QMBCOrvRect price = w.chart->m_pPrice->m_DrawRect;
        // Five pixels left of the pane is inside the axis margin, so the tap toggles the scale and
        // leaves the cursor alone.
        EXPECT_EQ(w.chart->MouseDown(0, QMBCOrvPoint{price.left - 5, price.top + 50}), 1);
        EXPECT_EQ(w.chart->m_pPrice->m_bShowRateLeft, 1) << "the left axis turns to percentages";
        EXPECT_EQ(w.chart->GetDrawCurLineFlag(), 0);
        w.chart->MouseDown(0, QMBCOrvPoint{price.left - 5, price.top + 50});
        EXPECT_EQ(w.chart->m_pPrice->m_bShowRateLeft, 0);
    }
}

TEST(FenshiAnalysisTest, ATapOnTheNewsBandReportsTheNewsNearIt) {
    ChartHome home;
    mkttest::RecordingPage page;
    // Declared after the page, so it is destroyed first and does not outlive the page it points
    // to.
    mkttest::ScopedShownPage shown(&page);
    Window w(mkttest::stock(0x1101, "600000", 7230));
    w.fill(100);
    w.chart->m_pRealInfoFlag[20] = 2;
    w.chart->m_pRealInfoFlag[80] = 1;
    QMBCDrawBase* base = w.chart->m_pPrice->GetObj();
    const int top = w.chart->m_pPrice->m_DrawRect.top;
    // Minute 22 has no marker itself; the one at minute 20 is close enough, while the one at 80 is
    // not.
    EXPECT_EQ(w.chart->MouseDown(0, QMBCOrvPoint{base->GetMinutePos(22), top + 10}), 1);
    ASSERT_EQ(page.messages.size(), 1u);
    EXPECT_EQ(page.messages[0].msg, 3445);
    // The message carries a pointer to the chart's own record, not a copy, so what it points to
    // changes with the next SetStock.
    EXPECT_EQ(page.messages[0].wParam.as<StockUserInfo>(), &w.chart->m_stockInfo);
    EXPECT_EQ(page.messages[0].lParam.number(), 2);
    EXPECT_EQ(w.chart->GetDrawCurLineFlag(), 0) << "the news band takes the tap";
    // In the band without news: taken, nothing reported.
    EXPECT_EQ(w.chart->GetRealInfo(QMBCOrvPoint{base->GetMinutePos(150), top - 20}), 1);
    EXPECT_EQ(page.messages.size(), 1u);
    EXPECT_EQ(w.chart->GetRealInfo(QMBCOrvPoint{base->GetMinutePos(150), top + 30}), 0);
    StockUserInfo hk = mkttest::stock(0x2001, "00005", 50000);
    w.chart->SetStock(&hk, 0);
    EXPECT_EQ(w.chart->GetRealInfo(QMBCOrvPoint{base->GetMinutePos(20), top}), 0) << "only Shanghai/Shenzhen codes";
}

TEST(FenshiAnalysisTest, NewsMarkersAreDrawnOverTheirMinutes) {
    ChartHome home;
    Window w(mkttest::stock(0x1101, "600000", 7230));
    w.fill(100);
    w.chart->m_pRealInfoFlag[20] = 1;
    // Checked first, because without the image nothing would be drawn and the pixel count would
    // fail with no hint of the cause.
    ASSERT_TRUE(w.chart->m_pReakInfoBmp && w.chart->m_pReakInfoBmp->m_pBitmap) << "the marker image loads";
    QImage image(800, 600, QImage::Format_ARGB32_Premultiplied);
    image.fill(0xFF000000);
    platform::CGContext ctx(image);
    charttest::RecordingCDC dc;
    dc.InitDC(&ctx);
    // Called directly instead of through Draw, so only markers can change the black image.
    w.chart->DrawRealInfo(&dc);
    const int x = w.chart->m_pPrice->GetObj()->GetMinutePos(20);
    const int top = w.chart->m_pPrice->m_DrawRect.top;
    int marked = 0;
    // Counts changed pixels in a 17 by 17 square centred on the minute and starting at the pane's
    // top.
    for (int yy = top; yy < top + 17; ++yy)
        for (int xx = x - 8; xx < x + 9; ++xx) marked += image.pixel(xx, yy) != 0xFF000000 ? 1 : 0;
    EXPECT_GT(marked, 20);
    EXPECT_EQ(image.pixel(x + 40, top + 8), 0xFF000000u);
}

TEST(FenshiAnalysisTest, WithoutAPreviousCloseNothingIsFedAndTheBoxShowsNoChange) {
    ChartHome home;
    Window w(mkttest::stock(0x1101, "600000", 0));
    w.fill(10);
    EXPECT_EQ(w.chart->m_pPrice->m_pPriceValues, nullptr) << "SetData does nothing";
    w.chart->DrawCursorLine();
    auto* box = dynamic_cast<QMBCTraceBox*>(w.window.GetTraceBox());
    ASSERT_NE(box, nullptr);
    // The percentage divides by the previous close, so a close of zero needs its own answer, 0.
    EXPECT_EQ(box->m_pValues[2], 0);
}

TEST(FenshiAnalysisTest, IndexesAreFedByKind) {
    ChartHome home;
    {
        Window w(mkttest::stock(0x1100, "1A0002", 300000));
        // The kind is set before the fill, since it decides which values the panes receive.
        w.chart->m_pPrice->SetStockType(1);
        w.fill(20, 100);
        EXPECT_EQ(w.chart->m_pPrice->m_lReference, 300000);
        // Twenty steps of 100 put the last price 2000 above the reference.
        EXPECT_EQ(w.chart->m_pPrice->m_lMaxDiff, 2000) << "an index axis spans its own prices";
        EXPECT_EQ(w.chart->m_pVolume->m_nValueNum, 20);
        w.chart->m_pPrice->SetLiangBi(3);
        // Drops the pointers left by the fill, so a null pointer after SetData shows that SetData
        // did not set it.
        w.chart->m_pPrice->Clear();
        w.chart->SetData();
        EXPECT_EQ(w.chart->m_pPrice->m_pPriceValues, nullptr) << "ADL mode: the index answers feed the panes";
    }
    {
        Window w(mkttest::stock(0x1200, "2A01", 980000));
        w.chart->m_pPrice->SetStockType(2);
        w.window.m_ABprice.m_indData.m_lMaxPrice = 990000;
        w.window.m_ABprice.m_indData.m_lMinPrice = 975000;
        w.fill(20, 50);
        // The high is 10000 above the reference and the low 5000 below, and the larger distance
        // wins. The filled prices reach only 20 * 50 = 1000, so the 10000 must come from the
        // record.
        EXPECT_EQ(w.chart->m_pPrice->m_lMaxDiff, 10000) << "the index record's high and low";
        EXPECT_EQ(w.chart->m_pPrice->m_pTrendValues, w.chart->m_pLiangBiValues.data());
    }
}

TEST(FenshiAnalysisTest, DebugLinesOfAnEmptyChartGoToTheDebugLog) {
    ChartHome home("DebugInfo=1\r\n");
    Window w(mkttest::stock(0x1101, "600000", 7230));
    w.chart->SetSize(QMBCOrvRectMake(10, 10, 10, 10));
    // Emptied directly, so the test does not depend on what SetSize makes of a rectangle without
    // area.
    w.chart->m_DrawRect = QMBCOrvRect{};
    charttest::RecordingCDC dc;
    w.chart->Draw(&dc);
    EXPECT_TRUE(dc.lines.empty());
    // The log names the condition that stopped the drawing, while the device context stays
    // untouched.
    EXPECT_NE(home.log().find("m_DrawRect.QMBIsRectEmpty()"), std::string::npos);
}

TEST(FenshiAnalysisTest, LastPointClockTime) {
    ChartHome home;
    Window w(mkttest::stock(0x1101, "600000", 7230));
    w.fill(121);
    // 121 points end at index 120, two hours after 9:30. One more point skips the lunch break:
    // 11:30 and 13:00 share a point, so index 121 is 13:01.
    EXPECT_EQ(w.chart->GetNewTime(), "11:30");
    w.fill(122);
    EXPECT_EQ(w.chart->GetNewTime(), "13:01");
    EXPECT_EQ(w.chart->GetHand(), 1) << "no snapshot: one share a lot";
}
