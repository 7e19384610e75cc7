// The page object of a quote view: page selection, the debounced request,
// routing to the current page's object, placement and menu commands.
#include "MsgWndTestSupport.h"
#include "market/QMBCFenShiObj.h"
#include "market/QMBUserStockLists.h"

#include <gtest/gtest.h>

using mkttest::codeText;
using mkttest::RecordingObject;
using mkttest::ScopedMakers;
using mkttest::ScopedStyle;
using mkttest::stock;
using Kind = ChartObjectKind;

namespace {

// Left, top, right and bottom. Each window in these tests is created with this rectangle, so its
// lower edge is 600.
constexpr QMBCOrvRect kViewRect{0, 0, 768, 600};

// Members are destroyed in reverse order of declaration, so the window goes first, while the
// makers, the style and the run loop still exist. Keep the window last when adding a member.
class PageObjectTest : public ::testing::Test {
protected:
    // A window on a page of the menu id, in the display mode.
    QMBCFenShiObj* open(std::uint32_t menu, std::int16_t mode = 0, const StockUserInfo* s = nullptr) {
        // Assigning here destroys the window of an earlier call, so a page pointer from one pass
        // of a loop must not be used after the next open(). The mode is set before Create, so that
        // the window is already in it while Create runs.
        window = std::make_unique<QMBCMsgWnd>();
        window->m_ShowNowAndTrace = mode;
        window->Create(kViewRect, menu, s, nullptr, 0, 1);
        return window->GetFenShiObj();
    }

    testsupport::ScopedVirtualRunLoop loop;
    ScopedStyle style;
    ScopedMakers makers;
    std::unique_ptr<QMBCMsgWnd> window;
};

}  // namespace

// The calls fall at 0, 20 and 40 ms. At 89 ms nothing has gone out, although 50 ms have passed
// since the first two calls, so each call has to restart the wait. At 91 ms the single request
// goes out, with the stock of the third call.
TEST_F(PageObjectTest, ThreeQuickRequestsSendOneForTheLastStockAfterFiftyMilliseconds) {
    QMBCFenShiObj* page = open(MENU_HQ_TREND);
    RecordingObject* fenShi = makers.last(Kind::FenshiAnalysis);
    ASSERT_TRUE(fenShi);
    const StockUserInfo a = stock(0x1101, "600010"), b = stock(0x1101, "600021"), c = stock(0x1101, "600035");
    page->RequestData(&a);
    loop->advance(0.02);
    page->RequestData(&b);
    loop->advance(0.02);
    page->RequestData(&c);
    loop->advance(0.049);
    // rfind with position 0 matches only at the start of the entry, so a recorded "GetRequestData"
    // is not counted as a request.
    auto requests = [&] {
        int n = 0;
        for (const std::string& call : fenShi->calls) n += call.rfind("RequestData", 0) == 0;
        return n;
    };
    EXPECT_EQ(requests(), 0) << "nothing before 50 ms after the last call";
    loop->advance(0.002);
    EXPECT_EQ(requests(), 1);
    EXPECT_TRUE(fenShi->called("RequestData 600035"));
    EXPECT_EQ(page->iTimer, 1);
    // A further second without a second request shows that the timer fires once and does not
    // repeat.
    loop->advance(1.0);
    EXPECT_EQ(requests(), 1);
}

TEST_F(PageObjectTest, DebouncedRequestGoesToWhicheverPageIsCurrentWhenItFires) {
    struct Case {
        std::uint32_t menu;
        Kind kind;
        bool withStock;
        const char* expected;  // the request, or "" for none
    };
    // The same call ends differently by page. The time-share page sends nothing without a stock,
    // the scroll page sends its request without one, and the stock list asks with "none" even when
    // a stock was given.
    const Case cases[] = {
        {MENU_HQ_TREND, Kind::FenshiAnalysis, true, "RequestData 600010"},
        {MENU_HQ_TREND, Kind::FenshiAnalysis, false, ""},
        {MENU_HQ_TECH, Kind::TechAnalysis, true, "RequestData 600010"},
        {MENU_HQ_REPORT, Kind::ReportBase, true, "RequestData none"},
        {MENU_HQ_SCROLL, Kind::ScrolReport, false, "RequestData none"},
    };
    for (const Case& c : cases) {
        // These makers start empty in each pass, so last() finds the object made for this case and
        // not one from the case before.
        ScopedMakers fresh;
        QMBCFenShiObj* page = open(c.menu);
        const StockUserInfo s = stock(0x1101, "600010");
        page->RequestData(c.withStock ? &s : nullptr);
        loop->advance(0.06);
        RecordingObject* object = fresh.last(c.kind);
        ASSERT_TRUE(object) << c.menu;
        // Stays empty when no request was recorded, which is what a case expecting "" compares
        // with. With several requests the last one would be kept.
        std::string request;
        for (const std::string& call : object->calls)
            if (call.rfind("RequestData", 0) == 0) request = call;
        EXPECT_EQ(request, c.expected) << c.menu;
    }
}

// Type 0 is turned into 1. Going from 1 to 2 and back has to give the same time-share pointer, and
// the makers' counts of one prove that the return did not build a second object.
TEST_F(PageObjectTest, PageTypeZeroIsTheTimeShareAndObjectsAreKeptAcrossSwitches) {
    QMBCFenShiObj* page = open(MENU_HQ_TREND);
    page->SetPageType(0, 0);
    EXPECT_EQ(page->GetPageType(), 1);
    QMBCBase* fenShi = page->GetFenshiObj();
    ASSERT_TRUE(fenShi);
    page->SetPageType(2, 1);
    EXPECT_TRUE(page->IsTechPage());
    page->SetPageType(1, 1);
    EXPECT_EQ(page->GetFenshiObj(), fenShi);
    EXPECT_EQ(makers.count(Kind::FenshiAnalysis), 1);
    EXPECT_EQ(makers.count(Kind::TechAnalysis), 1);

    // Type 4 is kept as the page type although no object stands behind it, so the stock set next
    // has nowhere to go and asking for it gives null.
    page->SetPageType(4, 1);
    EXPECT_EQ(page->GetPageType(), 4);
    const StockUserInfo s = stock(0x1101, "600010");
    page->SetStock(&s);
    EXPECT_EQ(page->GetCurrentStock(), nullptr) << "a page without an object drops what it gets";
}

TEST_F(PageObjectTest, MessagesReachOnlyTheObjectsOfThePagesThatTakeThem) {
    struct Case {
        std::uint32_t menu;
        Kind kind;
        const char* setStock;  // the call SetStock(stock, 3) makes, "" when none
        bool draws;
        bool key;
        bool doubleTap;
        bool twoPoint;
    };
    // Only the time-share page passes on the 3 given to SetStock; the K-line, 2679 and finance
    // pages hand over the stock alone. Keys and two-point moves belong to the K-line page, double
    // taps to the stock list.
    const Case cases[] = {
        {MENU_HQ_TREND, Kind::FenshiAnalysis, "SetStock 600010 3", true, false, false, false},
        {MENU_HQ_TECH, Kind::TechAnalysis, "SetStock 600010", true, true, false, true},
        {MENU_HQ_REPORT, Kind::ReportBase, "", true, false, true, false},
        {2679, Kind::RealInfoF10, "SetStock 600010", false, false, false, false},
        {MENU_HQ_FINANCE, Kind::FinanceShow, "SetStock 600010", true, false, false, false},
        {MENU_HQ_SCROLL, Kind::ScrolReport, "", true, false, false, false},
    };
    for (const Case& c : cases) {
        ScopedMakers fresh;
        QMBCFenShiObj* page = open(c.menu);
        page->OnMenuMsg(c.menu, nullptr);
        RecordingObject* object = fresh.last(c.kind);
        ASSERT_TRUE(object) << c.menu;
        // Opening the window and the menu command may already have left entries, so they are
        // dropped; what is found below comes from the messages sent below.
        object->calls.clear();
        const StockUserInfo s = stock(0x1101, "600010");
        page->SetStock(&s, 3);
        page->Draw(nullptr);
        // The recorder writes the message in decimal: 0x100 appears as 256 in "OnKey 256/38/17".
        page->OnKey(OrvMSG{0x100, 38, 17});
        const int tap = page->OnDblClk(0, {});
        const int move = page->OnTwoPointMove({}, {});
        EXPECT_EQ(object->called(c.setStock), *c.setStock != '\0') << c.menu;
        EXPECT_EQ(object->called("Draw"), c.draws) << c.menu;
        EXPECT_EQ(object->called("OnKey 256/38/17"), c.key) << c.menu;
        // 7 here and 5 on the next line are the answers that come back through the page when its
        // object takes the message. A page that does not forward it answers 0.
        EXPECT_EQ(tap, c.doubleTap ? 7 : 0) << c.menu;
        EXPECT_EQ(move, c.twoPoint ? 5 : 0) << c.menu;
        EXPECT_EQ(page->MouseDown(0, {}), 0) << c.menu << ": the page object answers 0";
        EXPECT_EQ(page->MouseUp(0, {}), 1);
        EXPECT_EQ(page->OnCursor(0, {}), 0);
    }
}

TEST_F(PageObjectTest, ChartPagesGiveWayToAWindowShowingOnlyItsPanel) {
    const std::int16_t panelModes[] = {1, 2, 3, 9, 15};
    for (std::int16_t mode : panelModes) {
        ScopedMakers fresh;
        QMBCFenShiObj* page = open(MENU_HQ_TREND, mode);
        // Cleared so that a Draw recorded while the window opened cannot be taken for one made by
        // the call below.
        fresh.last(Kind::FenshiAnalysis)->calls.clear();
        page->Draw(nullptr);
        EXPECT_FALSE(fresh.last(Kind::FenshiAnalysis)->called("Draw")) << mode;
        // The mode stays as it was and only the page changes, which shows that the mode holds back
        // the chart page's drawing and not drawing as a whole.
        page->SetPageType(3, 1);
        page->Draw(nullptr);
        EXPECT_TRUE(fresh.last(Kind::ReportBase)->called("Draw")) << mode << ": the stock list still draws";
    }
}

TEST_F(PageObjectTest, TimeSharePageEndsAtTheTopOfTheBottomStrip) {
    QMBCFenShiObj* page = open(MENU_HQ_TREND, 5);
    RecordingObject* strip = makers.last(Kind::TraceBottomBox);
    ASSERT_TRUE(strip);
    // The strip's rectangle must be in place before SetSize, which reads it to place the
    // time-share object: with the strip's top at 600 the object's bottom becomes 600, while its
    // top stays at the window's.
    strip->m_DrawRect = QMBCOrvRectMake(0, 600, 768, 700);
    page->SetSize();
    const QMBCOrvRect placed = makers.last(Kind::FenshiAnalysis)->GetRect();
    EXPECT_EQ(placed.bottom, 600);
    EXPECT_EQ(placed.top, window->GetRect().top);
    EXPECT_EQ(page->GetRect().bottom, window->GetRect().bottom) << "the page keeps the window's content rectangle";
}

TEST_F(PageObjectTest, TimeShareCommandOnAnIndexCodeOpensItsIndexView) {
    struct Case {
        std::uint16_t type;
        const char* code;
        int stockType;
        int liangBi;  // -1 unchanged
    };
    // The code and its type together decide the result. "2A01" and "2a01" both give stock type 2,
    // so letter case does not matter, and they leave liangBi alone, while "1A0001" also gives 2
    // but sets liangBi to 0. The ordinary stock 600010 gives 0 and leaves liangBi unchanged.
    const Case cases[] = {
        {0x1200, "2A01", 2, -1},   {0x1200, "2a01", 2, -1},  {0x1100, "1A0001", 2, 0},
        {0x1200, "399001", 1, 0},  {0x1100, "000016", 1, 0}, {0x110E, "000300", 1, 0},
        {0x1101, "600010", 0, -1},
    };
    for (const Case& c : cases) {
        ScopedMakers fresh;
        // Starting on the K-line page makes the later IsFenShiPage check prove that the command
        // itself switched the page.
        QMBCFenShiObj* page = open(MENU_HQ_TECH);
        const StockUserInfo s = stock(c.type, c.code);
        page->OnMenuMsg(MENU_HQ_TREND, &s);
        ASSERT_TRUE(page->IsFenShiPage()) << c.code;
        RecordingObject* fenShi = fresh.last(Kind::FenshiAnalysis);
        EXPECT_EQ(fenShi->price->stockType, c.stockType) << c.code;
        EXPECT_EQ(fenShi->price->liangBi, c.liangBi) << c.code;
        EXPECT_EQ(codeText(fenShi->GetCurrentStock()), c.code) << c.code << ": the stock is passed on";
    }
}

TEST_F(PageObjectTest, MenuCommandsSwitchPagesModesPeriodsAndIndicators) {
    struct Case {
        std::uint32_t command;
        int page;
        Kind kind;
        const char* call;  // on the object of the page
    };
    // Commands 1657 and 1664 reach OnF8 as 0 and 7, their distance from 1657, whereas 1690 and 22
    // are handed to SetTechAnaObj unchanged. On the time-share page 1640, 1641, 1707 and 1718
    // arrive as the second number of SetStock: 0, 2, 3 and 5.
    const Case cases[] = {
        {1641, 1, Kind::FenshiAnalysis, "SetStock 600010 2"},
        {1640, 1, Kind::FenshiAnalysis, "SetStock 600010 0"},
        {1642, 1, Kind::FenshiAnalysis, "SetData"},
        {1657, 2, Kind::TechAnalysis, "OnF8 0"},
        {1664, 2, Kind::TechAnalysis, "OnF8 7"},
        {1690, 2, Kind::TechAnalysis, "SetTechAnaObj 1690"},
        {22, 2, Kind::TechAnalysis, "SetTechAnaObj 22"},
        {1707, 1, Kind::FenshiAnalysis, "SetStock 600010 3"},
        {1718, 1, Kind::FenshiAnalysis, "SetStock 600010 5"},
        {2677, 3, Kind::ReportBase, ""},
        {2674, 7, Kind::FinanceShow, "SetStock 600010"},
    };
    for (const Case& c : cases) {
        ScopedMakers fresh;
        QMBCFenShiObj* page = open(MENU_HQ_TREND);
        const StockUserInfo s = stock(0x1101, "600010");
        page->SetCurrentStock(&s);
        page->OnMenuMsg(c.command, &s);
        EXPECT_EQ(page->GetPageType(), c.page) << c.command;
        RecordingObject* object = fresh.last(c.kind);
        ASSERT_TRUE(object) << c.command;
        // An empty call means that only the page type and the existence of its object are checked.
        if (*c.call) {
            EXPECT_TRUE(object->called(c.call)) << c.command;
        }
    }
}

TEST_F(PageObjectTest, LowerPaneCommandsSetThePriceModeAndIndicatorsRedraw) {
    mkttest::RecordingView view;
    QMBCFenShiObj* page = open(MENU_HQ_TREND);
    // The view is attached after opening, so redraws made by opening do not count. The two lower
    // pane commands then leave the count at 0, and the indicator raises it to 1.
    window->SetView(&view);
    RecordingObject* fenShi = makers.last(Kind::FenshiAnalysis);
    page->OnMenuMsg(1641, nullptr);
    EXPECT_EQ(fenShi->price->liangBi, 2);
    page->OnMenuMsg(1642, nullptr);
    EXPECT_EQ(fenShi->price->liangBi, 1);
    EXPECT_EQ(view.redraws, 0);
    page->OnMenuMsg(1680, nullptr);
    EXPECT_EQ(view.redraws, 1) << "an indicator redraws the whole window";
    EXPECT_TRUE(page->IsTechPage());
}

TEST_F(PageObjectTest, ListCommandsReachOnlyTheStockListPage) {
    QMBCFenShiObj* page = open(MENU_HQ_REPORT);
    RecordingObject* report = makers.last(Kind::ReportBase);
    page->OnMenuMsg(1738, nullptr);
    EXPECT_TRUE(report->called("OnMenuMsg 1738"));
    // The stock list's object is kept after the switch, so it could still receive a command. Its
    // record is emptied first, and staying empty shows that routing follows the current page.
    page->SetPageType(2, 1);
    report->calls.clear();
    page->OnMenuMsg(1739, nullptr);
    EXPECT_TRUE(report->calls.empty());
    EXPECT_TRUE(page->IsTechPage()) << "1739 on the K-line page does nothing";
}

TEST_F(PageObjectTest, CombinedRequestsAndStockListsComeFromTheCurrentPage) {
    QMBCFenShiObj* page = open(MENU_HQ_TREND);
    const StockUserInfo s = stock(0x1101, "600010");
    page->SetCurrentStock(&s);
    QuotePacketList packets;
    QuoteLengthList lengths;
    // The null first argument is the stock; the page fills in the one set above.
    page->GetRequestData(nullptr, 5, &packets, &lengths, nullptr);
    EXPECT_TRUE(makers.last(Kind::FenshiAnalysis)->called("GetRequestData 600010")) << "the current stock stands in";
    EXPECT_EQ(packets.size(), 1u);

    CodeList codes;
    page->GetStockList(&codes);
    ASSERT_EQ(codes.size(), 1u);
    EXPECT_EQ(std::string(codes[0].m_cCode, 6), "600010");

    page->SetPageType(3, 1);
    // Emptied so that the size of one below counts the second answer alone. The time-share page
    // lists its current stock, whereas the list page asks its object, whose recorder answers
    // 600999.
    codes.clear();
    page->GetStockList(&codes);
    EXPECT_TRUE(makers.last(Kind::ReportBase)->called("GetStockList"));
    ASSERT_EQ(codes.size(), 1u);
    EXPECT_EQ(std::string(codes[0].m_cCode, 6), "600999");
}

TEST_F(PageObjectTest, DeleteSendsDeleteToEveryChildAndForgetsThem) {
    QMBCFenShiObj* page = open(MENU_HQ_TREND);
    // Opening made the time-share object and this adds the K-line object, hence two children and
    // two deletes.
    page->SetPageType(2, 0);
    ASSERT_EQ(page->GetObjCount(), 2);
    page->Delete();
    EXPECT_EQ(*makers.deletes, 2);
    EXPECT_EQ(page->GetObjCount(), 0);
    EXPECT_EQ(page->GetFenshiObj(), nullptr);
    EXPECT_EQ(page->GetTechObj(), nullptr);
    page->Delete();
    EXPECT_EQ(*makers.deletes, 2) << "a second Delete finds nothing left";
}

TEST_F(PageObjectTest, SecondConstructorMakesEveryPageAtOnceOnTheTimeShare) {
    open(MENU_HQ_TREND);
    const int before = static_cast<int>(makers.made.size());
    // Objects made by open() are left out through the difference. The six are the time-share,
    // K-line, stock list, real info, finance and scroll objects. As a local, this page is
    // destroyed before the window it was given.
    QMBCFenShiObj all(kViewRect, window.get());
    EXPECT_EQ(static_cast<int>(makers.made.size()) - before, 6);
    EXPECT_TRUE(all.IsFenShiPage());
    EXPECT_TRUE(all.m_pReport && all.m_pRealInfo && all.m_pFinaceObj && all.m_pScrolReport && all.GetTechObj());
}

TEST_F(PageObjectTest, EachRequestedStockBecomesTheNewestRecentlyBrowsed) {
    testsupport::TempDir home(true);
    // The lists are shared by the whole process, so they are emptied before and after, to keep the
    // stocks of other tests out of the count and these out of later tests.
    ResetUserStockLists();
    QMBCFenShiObj* page = open(MENU_HQ_TREND);
    const StockUserInfo a = stock(0x1101, "600010"), b = stock(0x1201, "000012"), unpriced = stock(0x1101, "600035", 0);
    // The run loop is never advanced here, so recording happens in the call itself and does not
    // wait for the debounced request. The newest comes first: after a and then b the list reads
    // 000012, 600010.
    page->RequestData(&a);
    page->RequestData(&b);
    page->RequestData(&unpriced);
    ASSERT_EQ(g_ayRecentBrowse.size(), 2u) << "a stock without a previous close is not recorded";
    EXPECT_EQ(codeText(g_ayRecentBrowse[0].get()), "000012");
    EXPECT_EQ(codeText(g_ayRecentBrowse[1].get()), "600010");
    ResetUserStockLists();
}
