// The quote message window: creation from a menu id, display modes, the
// boxes and their layout, the quote snapshot and forwarding.
#include "MsgWndTestSupport.h"
#include "core/QMBCOrvCDC.h"
#include "market/QMBCFenShiObj.h"

#include <gtest/gtest.h>

#include <sstream>

using mkttest::le32;
using mkttest::RecordingObject;
using mkttest::ScopedMakers;
using mkttest::ScopedStyle;
using mkttest::stock;
using Kind = ChartObjectKind;

namespace {

// Rectangles are compared as text, so that a failing layout case prints all four edges at once.
std::string text(const QMBCOrvRect& r) {
    std::ostringstream out;
    out << "(" << r.left << "," << r.top << "," << r.right << "," << r.bottom << ")";
    return out.str();
}

// A missing object gives "none", which lets a layout table state in the same column that a box
// must not exist.
std::string text(const QMBCBase* object) { return object ? text(object->GetRect()) : "none"; }

class MsgWndTest : public ::testing::Test {
protected:
    // Opens a window in the given display mode. The mode is set before Create because Create reads
    // it to decide which boxes to make, and may change it. The new window is constructed before
    // the last one is destroyed, and the returned reference is good until the next call.
    QMBCMsgWnd& open(const QMBCOrvRect& rect, std::uint32_t menu, std::int16_t mode,
                     const StockUserInfo* s = nullptr) {
        window = std::make_unique<QMBCMsgWnd>();
        window->m_ShowNowAndTrace = mode;
        window->Create(rect, menu, s, nullptr, 0, 1);
        return *window;
    }

    // The window is declared last and so destroyed first, while the run loop and the makers still
    // exist.
    testsupport::ScopedVirtualRunLoop loop;
    ScopedMakers makers;
    std::unique_ptr<QMBCMsgWnd> window;
};

}  // namespace

// Several ids are neighbours on two sides of a change: 1656 gives 1 and 1657 gives 2, 1664 gives 2
// and 1665 gives 1, 1696 gives 2 and 1697 gives 1. Ids without a meaning here, such as 0 and 9999,
// fall back to page type 1.
TEST(MsgWndPageTypeTest, MenuIdsGiveTheirPageTypes) {
    const std::pair<std::uint32_t, int> cases[] = {
        {2674, 7}, {2675, 1}, {2676, 2}, {2677, 3}, {2673, 8}, {22, 2},   {1657, 2}, {1664, 2}, {1677, 2},
        {1690, 2}, {1696, 2}, {1640, 1}, {1642, 1}, {1700, 1}, {1705, 1}, {1720, 1}, {1643, 1}, {1656, 1},
        {1665, 1}, {1697, 1}, {2678, 1}, {0, 1},    {9999, 1},
    };
    for (auto [menu, page] : cases) EXPECT_EQ(QMBCMsgWnd::PageTypeOfMenu(menu), page) << menu;
}

// The window is never created in this test: the predicates answer from m_ShowNowAndTrace alone.
// Their sets are not derived from each other. Mode 13, for example, satisfies ShowNow but not
// ShowNowOrTrace, so one predicate can't be rewritten as a combination of the others.
TEST(MsgWndModeTest, DisplayModePredicatesFollowTheModeTable) {
    // Modes where each predicate holds.
    struct Predicate {
        const char* name;
        bool (QMBCMsgWnd::*test)() const;
        std::vector<int> modes;
    };
    const Predicate predicates[] = {
        {"ShowNow", &QMBCMsgWnd::ShowNow, {1, 2, 3, 9, 13}},
        {"ShowTrace", &QMBCMsgWnd::ShowTrace, {1, 3, 15}},
        {"ShowNowOrTrace", &QMBCMsgWnd::ShowNowOrTrace, {1, 2, 3, 9, 15}},
        {"ShowHistoryTrend", &QMBCMsgWnd::ShowHistoryTrend, {5}},
        {"ShowTrend", &QMBCMsgWnd::ShowTrend, {5}},
        {"ShowSplit", &QMBCMsgWnd::ShowSplit, {6, 7, 8, 9}},
        {"ShowHorizontal", &QMBCMsgWnd::ShowHorizontal, {10}},
        {"ShowOutFund", &QMBCMsgWnd::ShowOutFund, {11}},
    };
    QMBCMsgWnd window;
    for (const Predicate& p : predicates) {
        // The range goes one past 15, the highest mode in the table, so that an unlisted mode
        // above it is checked too.
        for (int mode = 0; mode <= 16; ++mode) {
            window.m_ShowNowAndTrace = static_cast<std::int16_t>(mode);
            const bool expected = std::find(p.modes.begin(), p.modes.end(), mode) != p.modes.end();
            // The inner parentheses are needed because a call binds more tightly than the member
            // pointer operator.
            EXPECT_EQ((window.*p.test)(), expected) << p.name << " in mode " << mode;
        }
    }
}

// Which boxes exist follows from the mode, the page and the settings together. Mode 5 makes the
// cursor box and the strip on the time-share page but just the cursor box on the K-line page, and
// WANTHEAD=1 takes away the cursor box that mode 0 would have.
TEST_F(MsgWndTest, CreateMakesTheBoxesTheModeAndPageAskFor) {
    struct Case {
        std::int16_t mode;
        std::uint32_t menu;
        const char* settings;
        bool box, strip, panel;
        int reportVariant;  // the panel's flag, -1 without a panel
        // Create rewrites one of these modes: 14 becomes 2, and its panel gets flag 1, where the
        // panels of modes 3 and 15 get 0. Code that reads the mode after Create therefore does not
        // see 14.
        std::int16_t modeAfter;
    };
    const Case cases[] = {
        {0, MENU_HQ_TREND, "", true, false, false, -1, 0},
        {0, MENU_HQ_TREND, "WANTHEAD=1\r\n", false, false, false, -1, 0},
        {3, MENU_HQ_TREND, "", false, false, true, 0, 3},
        {5, MENU_HQ_TREND, "", true, true, false, -1, 5},
        {8, MENU_HQ_TREND, "", false, true, false, -1, 8},
        {14, MENU_HQ_TREND, "", false, false, true, 1, 2},
        {15, MENU_HQ_TREND, "", true, false, true, 0, 15},
        {1, MENU_HQ_TECH, "", false, false, false, -1, 1},
        {5, MENU_HQ_TECH, "", true, false, false, -1, 5},
        {2, MENU_HQ_REPORT, "", false, false, false, -1, 2},
    };
    for (const Case& c : cases) {
        // The settings have to be in force before the window is opened, because Create consults
        // them.
        ScopedStyle style(std::string("DebugInfo=0\r\n") + c.settings);
        ScopedMakers fresh;
        QMBCMsgWnd& w = open(QMBCOrvRectMake(0, 0, 768, 600), c.menu, c.mode);
        const std::string what = "mode " + std::to_string(c.mode) + " menu " + std::to_string(c.menu) + " " + c.settings;
        EXPECT_EQ(w.GetTraceBox() != nullptr, c.box) << what;
        EXPECT_EQ(w.GetTraceBottom() != nullptr, c.strip) << what;
        EXPECT_EQ(w.m_pNowAndTrace != nullptr, c.panel) << what;
        if (c.panel) {
            // A recording object starts with the flag at -1, so an expected 0 also proves that the
            // window really set it. The panel is looked up in the inner makers, which were
            // registered last and made it.
            EXPECT_EQ(fresh.last(Kind::NowAndTrace)->reportVariant, c.reportVariant) << what;
        }
        EXPECT_EQ(w.m_ShowNowAndTrace, c.modeAfter) << what;
        ASSERT_TRUE(w.GetFenShiObj()) << what;
        EXPECT_EQ(w.GetFenShiObj()->GetPageType(), QMBCMsgWnd::PageTypeOfMenu(c.menu)) << what;
    }
}

// The K-line menu does not stay as the command. It is replaced by the id of the indicator saved
// under ZBKIND: 22 when nothing is saved, 1677 for MACD, 0 for a name that is not known. Even with
// 0 the window is on the K-line page.
TEST_F(MsgWndTest, TechMenuOpensTheKLineWithTheSavedIndicator) {
    const std::pair<const char*, std::uint32_t> cases[] = {
        {"DebugInfo=0\r\n", 22}, {"DebugInfo=0\r\nZBKIND=MACD\r\n", 1677}, {"DebugInfo=0\r\nZBKIND=NOSUCH\r\n", 0}};
    for (auto [settings, command] : cases) {
        ScopedStyle style(settings);
        window = std::make_unique<QMBCMsgWnd>();
        window->Create(QMBCOrvRectMake(0, 0, 400, 300), MENU_HQ_TECH, nullptr, nullptr, 0, 1, 1);
        EXPECT_EQ(window->m_nCmd, command) << settings;
        EXPECT_TRUE(window->IsTechPage()) << settings;
    }
    ScopedStyle style;
    window = std::make_unique<QMBCMsgWnd>();
    window->Create(QMBCOrvRectMake(0, 0, 400, 300), 1690, nullptr, nullptr, 0, 1);
    EXPECT_EQ(window->m_nCmd, 1690u) << "any other menu is kept";
}

// The cursor box takes its height from the top of the whole rectangle, and m_rect is what remains
// below it. The strip is cut from the page object and not from m_rect: in mode 5 the content
// reaches down to 460, but the page stops at 375, where the 85-high strip begins. The panel shares
// its rectangle with the page object.
TEST_F(MsgWndTest, LayoutPlacesTheBoxesForEachModeAndWidth) {
    ScopedStyle style;  // the chart text is 15 wide and 17 high
    struct Case {
        QMBCOrvRect whole;
        std::int16_t mode;
        std::uint32_t menu;
        const char* content;  // m_rect
        const char* box;
        const char* strip;
        const char* panel;
        const char* page;  // the current page's object
    };
    // In mode 10 the cursor box is 25 high instead of 17. In mode 8 the strip fills the whole
    // rectangle and the page object is left with no height. The case starting at (10,20) shows
    // that the edges are offset from the window's corner and not from zero: 20 + 17 = 37.
    const Case cases[] = {
        {{0, 0, 1024, 768}, 0, MENU_HQ_TREND, "(0,17,1024,768)", "(0,0,1024,17)", "none", "none", "(0,17,1024,768)"},
        {{0, 0, 1024, 768}, 10, MENU_HQ_TECH, "(0,25,1024,768)", "(0,0,1024,25)", "none", "none", "(0,25,1024,768)"},
        {{0, 0, 320, 460}, 5, MENU_HQ_TREND, "(0,17,320,460)", "(0,0,320,17)", "(0,375,320,460)", "none",
         "(0,17,320,375)"},
        {{0, 0, 320, 460}, 8, MENU_HQ_TREND, "(0,0,320,460)", "none", "(0,0,320,460)", "none", "(0,0,320,0)"},
        {{0, 0, 768, 600}, 3, MENU_HQ_TREND, "(0,0,768,600)", "none", "none", "(0,0,768,600)", "(0,0,768,600)"},
        {{10, 20, 330, 480}, 0, MENU_HQ_REPORT, "(10,37,330,480)", "(10,20,330,37)", "none", "none",
         "(10,37,330,480)"},
        {{0, 0, 401, 300}, 15, MENU_HQ_TREND, "(0,17,401,300)", "(0,0,401,17)", "none", "(0,17,401,300)",
         "(0,17,401,300)"},
    };
    for (const Case& c : cases) {
        ScopedMakers fresh;
        open(c.whole, c.menu, c.mode);
        const std::string what = text(c.whole) + " mode " + std::to_string(c.mode);
        EXPECT_EQ(text(window->GetRect()), c.content) << what;
        EXPECT_EQ(text(window->GetTraceBox()), c.box) << what;
        EXPECT_EQ(text(window->GetTraceBottom()), c.strip) << what;
        EXPECT_EQ(text(window->m_pNowAndTrace.get()), c.panel) << what;
        const QMBCFenShiObj* page = window->GetFenShiObj();
        // The page object keeps a separate pointer for each sort of page, so the one to measure
        // has to be picked by the current page.
        const QMBCBase* object = page->IsReportPage() ? page->m_pReport : page->IsTechPage() ? page->m_pTechSelObj
                                                                                             : page->m_pFenSelObj;
        EXPECT_EQ(text(object), c.page) << what;
    }
}

// m_rcWhole is the outer rectangle and GetRect the content after the cursor box is taken off.
// Every new layout must start from the outer one: if it started from the content, the repeated
// calls here would move the top from 17 to 34.
TEST_F(MsgWndTest, EmptyRectangleLaysOutAgainInTheLastWholeOne) {
    ScopedStyle style;
    QMBCMsgWnd& w = open(QMBCOrvRectMake(0, 0, 500, 400), MENU_HQ_TREND, 0);
    w.SetRect(QMBCOrvRectMake(0, 0, 300, 200));
    w.SetRect(QMBCOrvRect{});
    EXPECT_EQ(text(w.m_rcWhole), "(0,0,300,200)");
    EXPECT_EQ(text(w.GetRect()), "(0,17,300,200)");
    w.UpdateRect(QMBCOrvRectMake(0, 0, 300, 200), false);
    EXPECT_EQ(text(w.GetRect()), "(0,17,300,200)");
}

TEST_F(MsgWndTest, TitleLineTakesTheNameAndCodeAndPushesTheContentDown) {
    struct Case {
        const char* settings;
        const char* title;
    };
    const Case cases[] = {{"WANTHEAD=1\r\n", "华信银行600010"}, {"WANTHEAD=1\r\nNOTWANTCODE=1\r\n", "华信银行"}};
    for (const Case& c : cases) {
        ScopedStyle style(std::string("DebugInfo=0\r\n") + c.settings);
        // The stock is zeroed by its helper, so the name is terminated although only its 8 GBK
        // bytes are copied in. The title is expected in UTF-8, so the window has to convert it.
        StockUserInfo s = stock(0x1101, "600010");
        const std::string gbk = "\xBB\xAA\xD0\xC5\xD2\xF8\xD0\xD0";
        std::memcpy(s.m_cStockName, gbk.data(), gbk.size());
        QMBCMsgWnd& w = open(QMBCOrvRectMake(0, 0, 600, 400), MENU_HQ_TREND, 0, &s);
        ASSERT_TRUE(w.m_Titlebuffer.data()) << c.settings;
        EXPECT_EQ(std::string(w.m_Titlebuffer.data()), c.title) << c.settings;
        // The expected height is measured with the window's own font at size 15 instead of being
        // written as a number. It must be above zero, or the comparison of the top edge would
        // prove nothing.
        const int height = w.m_orvCDC->GetChineseTextExtent(c.title, w.m_ChartFont.data(), 15).cy;
        ASSERT_GT(height, 0);
        EXPECT_EQ(w.GetRect().top, height) << c.settings << ": no cursor box under a title line";
        EXPECT_EQ(w.m_pStock.m_lPrevClose, s.m_lPrevClose);
    }
}

TEST_F(MsgWndTest, TickAnswersCopyAtMostAHundredTicksAndNeverPastTheAnswer) {
    // Builds an answer with the tick count at offset 16 and 24-byte ticks from offset 20. Tick i
    // carries the time i + 1 in its first two bytes and 1000 + i at offset 4, so a time found in
    // the window tells which tick it came from.
    auto tickAnswer = [](std::int32_t count, int ticks) {
        std::string a = mkttest::answerHead(0x060C, 1, 1) + le32(count);
        for (int i = 0; i < ticks; ++i) {
            std::string tick(24, '\0');
            tick.replace(0, 2, mkttest::le16(static_cast<std::uint16_t>(i + 1)));
            tick.replace(4, 4, le32(1000 + i));
            a += tick;
        }
        return a;
    };
    struct Case {
        const char* what;
        std::int32_t count;
        int ticks;
        int firstTime;  // m_nTime of tick 0 afterwards
        int lastTime;   // m_nTime of tick 99 afterwards
    };
    // With 150 ticks the last slot gets time 100, which is tick 99, and the rest are left out. A
    // count of 5 needs 120 bytes, but three ticks supply 72, so nothing is copied, not even the
    // three that are there. 0x7FFFFFFF times 24 does not fit in 32 bits and must not pass the
    // length check by wrapping round.
    const Case cases[] = {
        {"150 ticks", 150, 150, 1, 100},
        {"3 ticks", 3, 3, 1, 7},  // the rest of the earlier answer stays
        {"count 0", 0, 0, 7, 7},
        {"negative count", -4, 2, 7, 7},
        {"count past the answer", 5, 3, 7, 7},
        {"huge count", 0x7FFFFFFF, 4, 7, 7},
    };
    for (const Case& c : cases) {
        QMBCMsgWnd w;
        // Time 7 marks a slot as untouched. It is neither the 1 expected in the first slot nor the
        // 100 expected in the last.
        for (StockTick& t : w.m_ptraData) t.m_nTime = 7;
        const std::string answer = tickAnswer(c.count, c.ticks);
        w.SetStockTraceData(answer.data(), static_cast<std::int32_t>(answer.size()));
        EXPECT_EQ(w.m_ptraData[0].m_nTime, c.firstTime) << c.what;
        EXPECT_EQ(w.m_ptraData[99].m_nTime, c.lastTime) << c.what;
    }
    QMBCMsgWnd w;
    w.m_ptraData[50].m_lNewPrice = 5;
    // A null answer and a short one are treated differently: null clears the ticks, while 17
    // bytes, which end inside the count, leave them as they were.
    w.SetStockTraceData(nullptr, 0);
    EXPECT_EQ(w.m_ptraData[50].m_lNewPrice, 0) << "no answer zeroes the list";
    const std::string shortAnswer = mkttest::answerHead(0x060C, 1, 1) + "\x01";
    w.m_ptraData[0].m_nTime = 3;
    w.SetStockTraceData(shortAnswer.data(), static_cast<std::int32_t>(shortAnswer.size()));
    EXPECT_EQ(w.m_ptraData[0].m_nTime, 3);
}

TEST_F(MsgWndTest, SnapshotTakesTheRecordSizeOfItsMarket) {
    std::string record(112, '\0');
    // The bytes run from 1 to 112. None of them is zero, so a zero found in the snapshot means
    // cleared and not copied.
    for (int i = 0; i < 112; ++i) record[i] = static_cast<char>(i + 1);
    const std::pair<std::uint16_t, int> cases[] = {{0x1101, 112}, {0x1100, 80}, {0x1000, 112}, {0x110E, 80},
                                                   {0x2101, 108}, {0x4201, 96}, {0x5101, 96},   {0x8100, 24},
                                                   {0x3000, 0}};
    // The snapshot is filled with 0xEE first, so each byte must have been written, either from the
    // record or with zero. For 0x8100 the size is 24: byte 23 holds 24, and from byte 24 on
    // everything is zero. Market 0x3000 copies nothing but still clears.
    for (auto [market, size] : cases) {
        QMBCMsgWnd w;
        std::memset(&w.m_nowData, 0xEE, sizeof w.m_nowData);
        w.SetShareRealTimeData(record.data(), 112, market);
        const auto* bytes = reinterpret_cast<const unsigned char*>(&w.m_nowData);
        for (int i = 0; i < 112; ++i) ASSERT_EQ(bytes[i], i < size ? i + 1 : 0) << std::hex << market << " byte " << i;
    }
    QMBCMsgWnd w;
    w.SetShareRealTimeData(record.data(), 112, 0x1101);
    // This market needs 112 bytes. With 100 the earlier full snapshot is not kept either: clearing
    // comes before the length check.
    w.SetShareRealTimeData(record.data(), 100, 0x1101);
    EXPECT_EQ(w.m_nowData.m_nowData.m_lOpen, 0) << "a short record leaves the snapshot cleared";

    StockOtherData other{};
    other.m_lCurrent = 77;
    w.SetStockOtherData(&other);
    EXPECT_EQ(w.m_othData.m_lCurrent, 77u);
    // A null pointer is the way to clear these two blocks as well.
    w.SetStockOtherData(nullptr);
    EXPECT_EQ(w.m_othData.m_lCurrent, 0u);
    HSIndexRealTime index{};
    index.m_nRiseCount = 12;
    w.SetIndexNowData(&index);
    EXPECT_EQ(w.m_ABprice.m_indData.m_nRiseCount, 12);
    w.SetIndexNowData(nullptr);
    EXPECT_EQ(w.m_ABprice.m_indData.m_nRiseCount, 0);
}

// The window is opened on the time-share page for every case, so a switch to K-line can only come
// from SetStock and is not carried over from the case before. Other futures, such as 0x4650, stay
// on the time-share page.
TEST_F(MsgWndTest, FuturesOfTheK_LineOnlyKindSwitchTheWindowToKLine) {
    ScopedStyle style;
    const std::pair<std::uint16_t, bool> cases[] = {{0x4600, true}, {0x4608, true}, {0x4650, false}, {0x1101, false}};
    for (auto [market, kline] : cases) {
        QMBCMsgWnd& w = open(QMBCOrvRectMake(0, 0, 400, 300), MENU_HQ_TREND, 0);
        const StockUserInfo s = stock(market, "XX0612");
        w.SetStock(&s);
        EXPECT_EQ(w.IsTechPage(), kline) << std::hex << market;
        EXPECT_EQ(w.IsFenShiPage(), !kline) << std::hex << market;
    }
}

// The lookup answers 0 for anything it does not know, including a null or empty name, so 0 can't
// serve as the id of an indicator. Names are matched exactly: "MACD" gives 1677 and "macd" gives
// 0.
TEST_F(MsgWndTest, IndicatorNamesAreKnownOnceTheMapIsFilled) {
    QMBCMsgWnd w;
    EXPECT_EQ(w.GetTechCmd("MACD"), 0u) << "an empty map knows nothing";
    w.InitPenList();
    const std::pair<const char*, std::uint32_t> cases[] = {
        {"VOL", 22}, {"MACD", 1677}, {"EXPMA", 1696}, {"BOLL", 1692}, {"1分钟线", 1657}, {"月线", 1664},
        {"上证Ａ股走势", 1705}, {"沪深300", 1721}, {"深证买卖力道", 1718}, {"macd", 0}, {"", 0}};
    for (auto [name, id] : cases) EXPECT_EQ(w.GetTechCmd(name), id) << name;
    EXPECT_EQ(w.GetTechCmd(nullptr), 0u);
}

// The window hands out a pointer into the caller's array and not a copy, so the array must stay
// alive while the result is in use. Valid positions run from 0 to the count less one: with 2
// stocks position 1 works, while 2 and -1 give null.
TEST_F(MsgWndTest, PositionStockComesFromTheOutsideListWithinItsCount) {
    QMBCMsgWnd w;
    const StockUserInfo list[] = {stock(0x1101, "600010"), stock(0x1101, "600021")};
    EXPECT_EQ(w.GetPositionStock(), nullptr);
    w.m_psiInfo = list;
    w.m_nTotalStock = 2;
    w.m_nActivePos = 1;
    EXPECT_EQ(w.GetPositionStock(), &list[1]);
    w.m_nActivePos = 2;
    EXPECT_EQ(w.GetPositionStock(), nullptr);
    w.m_nActivePos = -1;
    EXPECT_EQ(w.GetPositionStock(), nullptr);
}

// A window before Create has no page object. The getters must then give their neutral answers,
// such as null or -1 for a stock not found, and SetStock and RequestData have to return without
// touching anything.
TEST_F(MsgWndTest, WithoutAPageObjectForwardingAnswersNothing) {
    QMBCMsgWnd w;
    EXPECT_FALSE(w.IsTechPage());
    EXPECT_FALSE(w.IsStockType(0));
    EXPECT_EQ(w.GetCurrentStock(), nullptr);
    EXPECT_EQ(w.GetDrawCurLineFlag(), 0);
    EXPECT_EQ(w.GetFinanceData(), nullptr);
    EXPECT_EQ(w.GetNextStock(nullptr), nullptr);
    const StockUserInfo s = stock(0x1101, "600010");
    w.SetStock(&s);
    w.RequestData(&s);
    EXPECT_EQ(w.FindStockUserInfo("600010", 0x1101, 0), -1);
    EXPECT_EQ(w.GetTempletData(0, ""), 1);
    EXPECT_EQ(w.IsCanDelayRequest(), 0);
}

TEST_F(MsgWndTest, WindowTearsDownItsPageObjectAndBoxesWithDelete) {
    ScopedStyle style;
    open(QMBCOrvRectMake(0, 0, 400, 300), MENU_HQ_TREND, 5);
    ASSERT_EQ(makers.made.size(), 3u);  // time-share, cursor box, bottom strip
    window.reset();
    // The counter is shared with the recording objects and can be read after they are gone. The
    // pointers in made must not be followed any more at this point. The price pane inside the
    // time-share object is not counted, as it does not come from a maker.
    EXPECT_EQ(*makers.deletes, 3);
}

// A second Create reuses the page object and the panel instead of replacing them, so pointers
// taken from the first one stay good. Only the page type and the rectangle change.
TEST_F(MsgWndTest, RecreatingKeepsTheObjectsItAlreadyHas) {
    ScopedStyle style;
    QMBCMsgWnd& w = open(QMBCOrvRectMake(0, 0, 400, 300), MENU_HQ_TREND, 3);
    QMBCFenShiObj* page = w.GetFenShiObj();
    QMBCBase* panel = w.m_pNowAndTrace.get();
    w.Create(QMBCOrvRectMake(0, 0, 500, 300), MENU_HQ_TECH, nullptr, nullptr, 0, 1);
    EXPECT_EQ(w.GetFenShiObj(), page);
    EXPECT_EQ(w.m_pNowAndTrace.get(), panel);
    EXPECT_TRUE(w.IsTechPage()) << "the menu switches the page";
    EXPECT_EQ(w.m_rcWhole.right, 500);
}
