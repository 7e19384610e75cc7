// The K-line page's other kinds (money flow, fund net value, money-market
// fund), the pane's bar under a touch, stock paging keys and range titles.
#include "TechAnalysisTestSupport.h"

#include <gtest/gtest.h>

using charttest::ChartHome;
using charttest::RecordingCDC;
using klinetest::KLineWindow;
using klinetest::bar;
using klinetest::series;

// The block is a 36-byte head followed by 12-byte records of three 32-bit numbers, so 36 + 3 * 12
// = 72 bytes give three values and the cursor lands on the last of them, index 2. The first number
// of a record is its time label, which is why GetTime(1) reads 1000.
TEST(TechAnalysisKindsTest, MoneyFlowTakesItsBlockAndAsksNothing) {
    ChartHome home;
    KLineWindow w;
    w.page->SetKLineType(2);
    EXPECT_EQ(w.page->m_strPKLineName, "沐 岩");
    EXPECT_STREQ(w.page->m_pKLineObj->GetTechName(), "ZJLC");
    // Compared before and after the call, so requests sent while the window was being set up do
    // not count.
    const std::size_t sent = w.sender.sent.size();
    w.page->RequestData(&w.stock);
    EXPECT_EQ(w.sender.sent.size(), sent);
    std::string block(36, 'x');
    for (std::int32_t label : {930, 1000, 1030}) block += mkttest::le32(label) + mkttest::le32(label * 2) + mkttest::le32(-label);
    w.page->SetZJLCData(block.data(), static_cast<int>(block.size()));
    EXPECT_EQ(w.page->m_nZJLCTech, 3);
    EXPECT_EQ(w.page->m_nValueNum, 3);
    EXPECT_EQ(w.page->m_nCursorPos, 2);
    EXPECT_EQ(QMBCDrawPKLine::m_nZoomIndex, 0) << "money flow may use the narrowest cells";
    EXPECT_STREQ(w.page->GetTime(1).data(), "1000");
    // 30 bytes end inside the head; the three values held from the first call have to go as well.
    w.page->SetZJLCData(block.data(), 30);
    EXPECT_EQ(w.page->m_nZJLCTech, 0) << "a block shorter than its head is dropped";
}

TEST(TechAnalysisKindsTest, FundKindsLayOutTheInformationBoxUnderThePane) {
    ChartHome home;
    // The font size is shared static state, fixed before the windows are laid out so that the
    // rectangles below do not hang on what an earlier test left.
    QMBCDisStyleObj::m_szFont = QMBCOrvSize{15, 17};
    for (int kind : {4, 5}) {
        KLineWindow w;
        w.page->SetKLineType(kind);
        w.page->SetSize(QMBCOrvRectMake(0, 0, 600, 500));
        EXPECT_EQ(w.page->m_rcDrawContent, QMBCOrvRectMake(0, 27, 600, 425)) << kind;
        EXPECT_EQ(w.page->m_pKLineObj->GetDrawRect(), QMBCOrvRectMake(0, 27, 600, 425)) << kind;
        EXPECT_FALSE(w.page->m_pTechAnaObj->IsShow());
        // The box starts where the pane ends, at 425, and takes 50 pixels. It has its place even
        // though the object is not shown.
        EXPECT_EQ(w.page->m_pTechAnaObj->GetDrawRect(), QMBCOrvRectMake(0, 425, 600, 475)) << kind;
        EXPECT_EQ(w.page->m_nPKLineType, 5);
        EXPECT_EQ(QMBCDrawPKLine::m_nZoomIndex, 1);
    }
}

TEST(TechAnalysisKindsTest, FundBoxShowsChangesAsMagnitudesInTheirSignsColour) {
    ChartHome home;
    KLineWindow w;
    w.page->SetKLineType(4);
    w.page->SetSize(QMBCOrvRectMake(0, 0, 600, 500));
    auto last = bar(20261214, 12000, 12400, 11900, 12345);
    // Bit 28 carries the minus sign and the low bits the size in ten-thousandths of a percent, so
    // 300 reads 0.03 %.
    last.m_lTotal = 0x10000000u | 300;  // weekly change: -0.03 %
    last.m_lMoney = 1500;               // monthly change: +0.15 %
    // The closes 12000 and 12345 make the last value, 1.2345 with four decimals, a rise, hence the
    // up colour.
    w.page->HandleDayData(std::vector{bar(20261213, 12000, 12400, 11900, 12000), last}.data(), 2);
    RecordingCDC dc;
    w.page->DrawOutFundInfo(QMBCOrvRectMake(0, 425, 600, 475), &dc);
    const std::string all = dc.all();
    const std::string up = RecordingCDC::hex(static_cast<std::uint32_t>(g_pDefStyle->m_UpColor));
    const std::string down = RecordingCDC::hex(static_cast<std::uint32_t>(g_pDefStyle->m_DownColor));
    EXPECT_NE(all.find("\"最新净值\""), std::string::npos) << all;
    EXPECT_NE(all.find("\"1.2345\" " + up), std::string::npos) << "risen since the bar before\n" << all;
    EXPECT_NE(all.find("\"0.03%\" " + down), std::string::npos) << "no minus sign, down colour\n" << all;
    EXPECT_NE(all.find("\"0.15%\" " + up), std::string::npos) << all;
    RecordingCDC other;
    w.page->SetKLineType(1);
    w.page->DrawOutFundInfo(QMBCOrvRectMake(0, 425, 600, 475), &other);
    EXPECT_TRUE(other.lines.empty()) << "K-line pages have no fund box";
}

TEST(TechAnalysisKindsTest, PaneFindsTheBarUnderATouch) {
    ChartHome home;
    QMBCDrawPKLine pane(nullptr);
    pane.SetTechType(21);
    pane.SetDrawRect(QMBCOrvRectMake(0, 0, 102, 100));
    pane.SetHoriCellWidth(10);  // ten cells, bodies of 7: centres 5, 15, ... 95
    const auto bars = series(30);
    pane.OnUpdate(bars.data(), 0, 30);
    ASSERT_EQ(pane.GetFirstPoint(), 20);
    struct Case {
        int x, bar;
    };
    // Touches left or right of the pane go to the first or last visible bar. Inside, the change
    // comes right after a body: bar 20 is centred on 5 and its 7 pixels cover 2 to 8, so 8 is
    // still bar 20 and 9 is already bar 21.
    const Case cases[] = {{-5, 20}, {200, 29}, {0, 20}, {5, 20}, {8, 20}, {9, 21}, {15, 21}, {18, 21},
                          {19, 22}, {95, 29}, {101, 29}};
    for (const Case& c : cases) EXPECT_EQ(pane.GetHoriPos(QMBCOrvPoint{c.x, 50}), c.bar) << "x " << c.x;
    QMBCDrawPKLine empty(nullptr);
    EXPECT_EQ(empty.GetHoriPos(QMBCOrvPoint{5, 5}), -1);
    pane.Delete();
}

TEST(TechAnalysisKindsTest, PageKeysTakeTheWindowsListStock) {
    ChartHome home;
    KLineWindow w;
    w.request();
    w.answer(series(30));
    w.page->OnKey(OrvMSG{257, 34, 17});
    EXPECT_EQ(w.page->m_nValueNum, 30) << "no list position: nothing changes";
    StockUserInfo list[2] = {mkttest::stock(0x1101, "600000"), mkttest::stock(0x1101, "600036")};
    w.window.m_psiInfo = list;
    w.window.m_nTotalStock = 2;
    w.window.m_nActivePos = 1;
    w.page->OnKey(OrvMSG{257, 34, 17});
    EXPECT_EQ(mkttest::codeText(&w.page->m_stockInfo), "600036");
    EXPECT_EQ(w.page->m_nValueNum, 0) << "the held bars go with the old stock";
    // The array is declared after the window and so is destroyed before it; clearing the pointer
    // keeps the window from holding a dead list.
    w.window.m_psiInfo = nullptr;
}

TEST(TechAnalysisKindsTest, RangeTitleOfOneBarSaysUnchanged) {
    ChartHome home;
    KLineWindow plain;
    EXPECT_FALSE(plain.page->GetPriodTime()) << "only in the horizontal layout";
    KLineWindow w(mkttest::stock(0x1101, "600000"), 10);
    w.request();
    w.answer(series(40, 20260301));
    EXPECT_EQ(w.page->GetPriodTime()->text, " ");
    QMBCDrawPKLine* k = w.page->m_pKLineObj;
    const int x = k->GetDataPos(k->GetFirstPoint() + 3);
    // Two touches one pixel apart fall on the same bar, so the range starts and ends there and the
    // title carries a single time.
    w.window.OnTwoPointMove(QMBCOrvPoint{x, 40}, QMBCOrvPoint{x + 1, 60});
    const auto title = w.page->GetPriodTime();
    ASSERT_TRUE(title);
    EXPECT_EQ(title->text, std::string(w.page->GetTime(k->GetFirstPoint() + 3).data()) + "    未更改");
}
