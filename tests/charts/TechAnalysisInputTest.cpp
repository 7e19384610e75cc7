// The K-line page's layout, zoom, period strip, cursor, touches, keys and
// range statistics, driven through the quote message window as the host
// view drives it; and a reference picture of the page.
#include "TechAnalysisTestSupport.h"
#include "core/QMBCHqDataBufferArray_Kpe.h"
#include "market/QMBCFenShiObj.h"

#include <gtest/gtest.h>

using charttest::ChartHome;
using charttest::RecordingCDC;
using klinetest::KLineWindow;
using klinetest::series;

namespace {

// Key message numbers and the Ctrl state for the OrvMSG the key tests build. The arrows, Escape
// and Home go in as kDown, the function keys as kUp, and kCtrl fills the third field.
constexpr std::uint32_t kDown = 256, kUp = 257, kCtrl = 17;

// The text size the layout examples use: cx 15, cy 17.
struct Font15 {
    // The size is a static shared by whatever is laid out or drawn, and the rectangles expected
    // below are derived from it, so a Font15 has to exist before SetSize or DrawButton runs.
    Font15() { QMBCDisStyleObj::m_szFont = QMBCOrvSize{15, 17}; }
};

// Stands in for the host view and records what the page asks of it: picker requests with their
// positions, layout requests and title updates. A test creates it before the KLineWindow so that
// it outlives the window holding its address.
class LayoutHost : public mkttest::PlainView, public QMBKLineHostView {
public:
    int DealLongPress(float x, float y) override {
        presses.emplace_back(static_cast<int>(x), static_cast<int>(y));
        return 1;
    }
    void setNeedsLayout() override { ++layouts; }
    void SetVCData() override { ++titles; }
    std::vector<std::pair<int, int>> presses;
    int layouts = 0;
    int titles = 0;
};

// A missing box or a missing text reads as "", so a test comparing it with a date fails with a
// message and does not crash on a null pointer.
std::string timeText(const QMBCTraceBox* box) {
    return box && box->m_lTime.data() ? box->m_lTime.data() : "";
}

}  // namespace

// The numbers form one chain from top to bottom. The period label takes 1 to 26 and the content
// starts at 27. The K-line pane ends at 295, where the indicator label begins, and that label
// fills the gap down to 320. The lower pane runs from 322 to 477, two units into the row of the
// bottom boxes, which starts at 475.
TEST(TechAnalysisLayoutTest, PlainLayoutOfSixHundredByFiveHundred) {
    ChartHome home;
    Font15 font;
    KLineWindow w;
    w.page->SetSize(QMBCOrvRectMake(0, 0, 600, 500));
    EXPECT_EQ(w.page->m_rcDrawZq, QMBCOrvRectMake(540, 1, 600, 26));
    EXPECT_EQ(w.page->m_rcDrawContent, QMBCOrvRectMake(0, 27, 600, 475));
    EXPECT_EQ(w.page->m_pKLineObj->GetDrawRect(), QMBCOrvRectMake(0, 27, 600, 295));
    EXPECT_EQ(w.page->m_rcDrawZb, QMBCOrvRectMake(540, 295, 600, 320));
    EXPECT_EQ(w.page->m_pTechAnaObj->GetDrawRect(), QMBCOrvRectMake(0, 322, 600, 477));
    EXPECT_EQ(w.page->m_rcDrawFs, QMBCOrvRectMake(0, 322, 600, 347));
    EXPECT_EQ(w.page->m_rcDrawLeft, QMBCOrvRectMake(0, 475, 60, 500));
    EXPECT_EQ(w.page->m_rcDrawRight, QMBCOrvRectMake(540, 475, 600, 500));
    EXPECT_TRUE(w.page->m_pTechAnaObj->IsShow());
}

// The K-line pane's and the indicator pane's legends share their rows with
// the period and indicator name labels at the right (plain layout): each
// legend ends before its label, also after the lower indicator changes
// before any bar came. The split layout keeps its labels below the panes.
TEST(TechAnalysisLayoutTest, TheLegendsEndBeforeTheLabelsThatShareTheirRows) {
    ChartHome home;
    Font15 font;
    struct Case {
        const char* what;
        std::int16_t mode;
        // The expected right edges of the two legends. The name labels start at 540 and the
        // legends stop 4 units earlier, at 536. In the split layout the K-line legend gets the
        // full 600, and 0 stands for no indicator pane at all.
        int klineRight, techRight;
    };
    // Split: the window has no indicator pane.
    const Case cases[] = {{"plain", 0, 540 - 4, 540 - 4}, {"split", 8, 600, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KLineWindow w(mkttest::stock(0x1101, "600000", 10000), c.mode);
        w.page->SetSize(QMBCOrvRectMake(0, 0, 600, 500));
        ASSERT_TRUE(w.page->m_pKLineObj);
        EXPECT_EQ(w.page->m_pKLineObj->m_rectValue.right, c.klineRight);
        ASSERT_EQ(w.page->m_pTechAnaObj != nullptr, c.techRight != 0);
        if (c.techRight) {
            EXPECT_EQ(w.page->m_pTechAnaObj->m_rectValue.right, c.techRight);
            // Changing the indicator must set the legend's right edge again although no bars have
            // arrived. The pane is read through the page afterwards, not through a pointer kept
            // from before the change.
            ASSERT_EQ(w.page->SetTechAnaObj(1677), 1);
            EXPECT_EQ(w.page->m_pTechAnaObj->m_rectValue.right, c.techRight) << "after another indicator";
        }
    }
}

// In a panel a third of the window wide (the rankings' and the index list's
// K-line), with prices of four digits and two decimals: the volume legend
// stops before the "指 标" label, leaving out what would run under it, and
// the cursor line (date, open, high, low, close) ends inside the panel in
// the largest font it fits, the window's own where there is room.
TEST(TechAnalysisLayoutTest, ANarrowPanelKeepsItsHeaderAndLegendsClearOfItsEdgeAndLabels) {
    ChartHome home;
    std::vector<StockCompDayDataEx> bars = series(120);
    for (StockCompDayDataEx& b : bars) {
        // The plain stock of the tests above has 10000 where this one has 3050000, which is 10000
        // * 305. Scaling the bars by the same factor keeps them in line with the stock and makes
        // the price texts wide enough to be a problem in the narrow panel.
        b.m_lOpenPrice *= 305, b.m_lMaxPrice *= 305, b.m_lMinPrice *= 305, b.m_lClosePrice *= 305;
        // Larger volumes make the volume legend longer, so that it has a reason to run towards the
        // label.
        b.m_lTotal *= 400;
    }
    struct Case {
        const char* what;
        int width;
        bool smallerHeader;
    };
    const Case cases[] = {{"a whole window", 800, false}, {"a third of the window", 341, true}};
    const QMBCHqDataBufferArray_Kpe* param = g_pDefStyle ? g_pDefStyle->m_pParam.get() : nullptr;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KLineWindow w(mkttest::stock(0x1100, "1A0001", 3050000), 0, QMBCOrvRectMake(0, 0, c.width, 275));
        w.request();
        w.answer(bars);
        const QMBCOrvRect k = w.page->m_pKLineObj->GetDrawRect();
        w.page->MouseDown(0, QMBCOrvPoint{w.page->m_pKLineObj->GetDataPos(w.page->m_pKLineObj->GetLastPoint() - 1), k.top + 20});
        // The tap must have switched the cursor on, since the header checks below read the cursor
        // line's texts.
        ASSERT_TRUE(w.page->m_bDrawCurLine);
        RecordingCDC dc;
        // The recording context starts with the font the style names, or with a null name and size
        // 0 if there is no style. The header heights can then be compared with that font.
        dc.m_pFont = QMBCOrvCDC::initWithFontName(param ? param->GetCommFontName() : nullptr,
                                                  param ? param->GetCommFontSize() : 0)
                         ->m_pFont;
        // Measured before Draw, so it is the size the drawing starts from and not one chosen while
        // drawing.
        const int windowFont = dc.GetFontSize().cy;
        w.window.Draw(&dc, w.window.GetRect(), nullptr);

        // The cursor line: in the box's row, from the date to the close.
        const QMBCOrvRect box = w.box()->GetRect();
        std::vector<RecordingCDC::Text> header;
        for (const RecordingCDC::Text& t : dc.texts)
            if (t.y >= box.top && t.y < box.bottom) header.push_back(t);
        // A date and four pairs of label and value make nine texts. Counted from 0, the date is 0,
        // the pairs start at 1, 3, 5 and 7, and the close's label is therefore text 7 with its
        // value at the end. The assertion also protects the index below.
        ASSERT_GE(header.size(), 9u) << dc.all();
        EXPECT_EQ(header[7].text, "收") << dc.all();
        const RecordingCDC::Text& close = header.back();
        EXPECT_LE(close.x + close.width, box.right) << "\"" << close.text << "\" ends inside the panel";
        for (const RecordingCDC::Text& t : header) {
            if (c.smallerHeader) {
                // Every text of the line is checked, so a header in which just the last price
                // shrinks fails too.
                EXPECT_LT(t.height, windowFont) << t.text;
            } else {
                EXPECT_EQ(t.height, windowFont) << t.text;
            }
        }

        // The legends: none runs into the label beside it.
        const QMBCOrvRect zb = w.page->m_rcDrawZb, zq = w.page->m_rcDrawZq;
        int volumeTexts = 0;
        for (const RecordingCDC::Text& t : dc.texts) {
            // The label itself lies in this row and begins at or after zb.left, so it is left out
            // by its text; otherwise it would break the bound meant for the legend.
            const bool techRow = t.y >= zb.top && t.y < zb.bottom && t.text != "指 标";
            // The cursor line can share rows with the period label, so texts that do not start
            // below the box are left out here. They have their own check against the box's right
            // edge above.
            const bool klineRow = t.y >= zq.top && t.y < zq.bottom && t.y > box.bottom && t.text != w.page->m_strPKLineName;
            if (techRow) {
                ++volumeTexts;
                EXPECT_LE(t.x + t.width, zb.left) << "\"" << t.text << "\" under the indicator label";
            }
            if (klineRow) {
                EXPECT_LE(t.x + t.width, zq.left) << "\"" << t.text << "\" under the period label";
            }
        }
        // Without this the loop would also pass when no legend was drawn at all.
        EXPECT_GE(volumeTexts, 2) << "the volume legend drawn\n" << dc.all();
    }
}

// The content is 475 high and a fifth of it is 95, so the lower pane starts at 475 - 95 = 380. The
// K-line pane ends at 379, leaving one unit between them. There is no label row at the top, so the
// content starts at 0.
TEST(TechAnalysisLayoutTest, HorizontalLayoutGivesTheLowerPaneAFifth) {
    ChartHome home;
    Font15 font;
    KLineWindow w(mkttest::stock(0x1101, "600000"), 10);
    ASSERT_TRUE(w.page->m_pPriodBtn);
    w.page->SetSize(QMBCOrvRectMake(0, 0, 600, 500));
    EXPECT_EQ(w.page->m_rcDrawContent, QMBCOrvRectMake(0, 0, 600, 475));
    EXPECT_EQ(w.page->m_pTechAnaObj->GetDrawRect(), QMBCOrvRectMake(0, 380, 600, 475));
    EXPECT_EQ(w.page->m_pKLineObj->GetDrawRect(), QMBCOrvRectMake(0, 0, 600, 379));
    EXPECT_EQ(w.page->m_pTechAnaObj->m_bIsDrawName, 0);
    EXPECT_EQ(w.page->m_pPriodBtn->m_nShow, 1) << "over the window's cursor box";
    EXPECT_EQ(w.page->m_pPriodBtn->m_nSelect, 1662);
}

TEST(TechAnalysisLayoutTest, DisplaySettingsHideTheLowerPane) {
    ChartHome home;
    Font15 font;
    struct Case {
        int wantTech, wantVolume;
        bool techShown;
        QMBCOrvRect kline;
    };
    // Wanting the volume alone hides the lower pane but still leaves the K-line pane at its usual
    // height, ending at 295. It grows to the content's bottom at 475 when neither is wanted.
    const Case cases[] = {{1, 0, true, QMBCOrvRectMake(0, 27, 600, 295)},
                          {0, 1, false, QMBCOrvRectMake(0, 27, 600, 295)},
                          {0, 0, false, QMBCOrvRectMake(0, 27, 600, 475)}};
    for (const Case& c : cases) {
        // The settings are made before the window is built, so both its construction and the
        // SetSize below work with them.
        g_pDefStyle->m_pParam->SetGifWantana(c.wantTech);
        g_pDefStyle->m_pParam->SetGifVolume(c.wantVolume);
        KLineWindow w;
        w.page->SetSize(QMBCOrvRectMake(0, 0, 600, 500));
        EXPECT_EQ(w.page->m_pTechAnaObj->IsShow() != 0, c.techShown) << c.wantTech << c.wantVolume;
        EXPECT_EQ(w.page->m_pKLineObj->GetDrawRect(), c.kline) << c.wantTech << c.wantVolume;
    }
}

TEST(TechAnalysisLayoutTest, ZoomTableStepsWithinTheWidths) {
    ChartHome home;
    struct Case {
        std::int16_t from;
        int step;
        std::int16_t to;
        int width;
        bool unchanged;
    };
    // The two ends behave differently. A step up from 6 returns 0 and redraws nothing, while a
    // step down from 1 stays at 1 but still applies that index's width of 3. Index 0 can be a
    // starting point, and a step up from it gives 1.
    const Case cases[] = {{6, 1, 6, 40, true}, {1, -1, 1, 3, false}, {4, 1, 5, 20, false},
                          {4, -1, 3, 7, false}, {0, 1, 1, 3, false}, {5, 1, 6, 40, false}};
    for (const Case& c : cases) {
        KLineWindow w;
        // The zoom index is a static shared by all K-line panes, so each case sets its own start
        // and does not inherit the result of the case before.
        QMBCDrawPKLine::m_nZoomIndex = c.from;
        w.page->SetSize(QMBCOrvRectMake(0, 0, 600, 500));
        // Taken after SetSize, so that redraws caused by the layout are not counted against the
        // zoom step.
        const int redraws = w.view.redraws;
        const int result = w.page->ZoomInOut(c.step);
        EXPECT_EQ(QMBCDrawPKLine::m_nZoomIndex, c.to) << c.from << " " << c.step;
        if (c.unchanged) {
            EXPECT_EQ(result, 0);
            EXPECT_EQ(w.view.redraws, redraws) << "nothing redrawn";
        } else {
            EXPECT_EQ(w.page->m_pKLineObj->GetHoriCellWidth(), c.width) << c.from << " " << c.step;
            EXPECT_EQ(w.page->m_pTechAnaObj->GetHoriCellWidth(), c.width);
        }
    }
}

TEST(TechAnalysisLayoutTest, TimeTextsFollowPeriodAndLayout) {
    ChartHome home;
    struct Case {
        int period;
        std::int16_t mode;
        std::uint32_t date;
        const char* text;
    };
    // Periods 5 and 7 show the number as it is. The others read it as month, day, hour and minute:
    // 12311455 becomes 12/31 14:55, mode 6 drops the month for period 1, and period 4 drops the
    // minutes. 1050930 has seven digits because its leading zero is lost, and it must still read
    // 01/05 09:30.
    const Case cases[] = {{5, 0, 20261214, "20261214"},     {7, 6, 20380301, "20380301"},
                          {1, 0, 12311455, "12/31 14:55"},  {1, 6, 12311455, "31 14:55"},
                          {4, 6, 12311455, "12/31 14"},     {0, 10, 1050930, "01/05 09:30"}};
    for (const Case& c : cases) {
        KLineWindow w(mkttest::stock(0x1101, "600000"), c.mode);
        w.page->OnF8(c.period);
        w.answer({klinetest::bar(c.date, 10, 12, 9, 11)});
        ASSERT_EQ(w.page->m_nValueNum, 1);
        const QMBCHqDataBuffer t = w.page->GetTime(0);
        EXPECT_STREQ(t.data() ? t.data() : "", c.text) << c.date;
        // With one bar, index 1 is just past the end and gives an empty text.
        EXPECT_TRUE(w.page->GetTime(1).IsEmpty());
    }
}

TEST(TechAnalysisStripTest, GeometryAndHits) {
    QMBTechPriodButton strip;
    EXPECT_EQ(strip.ButtonCount(), 10);
    // The space is set before the size, because SetSize works out the button width from it. The
    // first button starts at 100 + 2 = 102, and a width of 55 plus a space of 5 puts one button
    // every 60 units, so button 9 starts at 102 + 9 * 60 = 642.
    strip.SetSpace(5);
    strip.SetShow(1);
    strip.SetSize(QMBCOrvRectMake(100, 10, 700, 40), 2);
    EXPECT_EQ(strip.m_nWidth, 55);
    EXPECT_EQ(strip.m_rcFirst, QMBCOrvRectMake(102, 10, 157, 40));
    EXPECT_EQ(strip.ButtonRect(9), QMBCOrvRectMake(642, 10, 697, 40));
    strip.SetPriodIndex(1662);
    EXPECT_EQ(strip.GetClickID(650, 20), 1655) << "放大";
    EXPECT_EQ(strip.m_nSelect, 1662) << "the zoom buttons never stay selected";
    const QMBCOrvRect week = strip.ButtonRect(7);
    EXPECT_EQ(strip.GetClickID(week.left, week.bottom), 1663) << "edges included";
    EXPECT_EQ(strip.m_nSelect, 1663);
    // The first button ends at 157 and the second starts at 162, so 159 hits neither and must not
    // pick the nearest.
    EXPECT_EQ(strip.GetClickID(159, 20), -1) << "between two buttons";
    EXPECT_EQ(strip.GetPriodByIndex(10), -1);
    strip.SetSize(QMBCOrvRectMake(0, 0, 0, 30), 2);
    EXPECT_EQ(strip.m_nWidth, 55) << "a zero-width rectangle keeps the geometry";
    // InitOutFund leaves three buttons, with the day period in the middle, and clears the
    // selection made above.
    strip.InitOutFund();
    EXPECT_EQ(strip.ButtonCount(), 3);
    EXPECT_EQ(strip.GetPriodByIndex(1), 1662);
    EXPECT_EQ(strip.m_nSelect, -1);
    strip.SetShow(0);
    EXPECT_EQ(strip.GetClickID(110, 20), -1) << "hidden";
}

// Captions in the bold system font of the style's text size; the context
// keeps its own font for what is drawn after the strip.
TEST(TechAnalysisStripTest, CaptionsAreBoldAtTheStylesTextSize) {
    Font15 size;
    // Notes the font that is selected at the moment of each DrawText call, which cannot be seen
    // once DrawButton has returned, and then passes the call on to the real drawing.
    struct Fonts : QMBCOrvCDC {
        int DrawText(const char* s, const QMBCOrvRect& r, int f, std::uint32_t c) override {
            const platform::UIFont* font = m_pFont && m_pFont->m_hFont ? &*m_pFont->m_hFont : nullptr;
            drawn.push_back(std::string(s) + (font && font->isBold() ? " bold " : " plain ") +
                            std::to_string(font ? static_cast<int>(font->pointSize()) : 0));
            return QMBCOrvCDC::DrawText(s, r, f, c);
        }
        std::vector<std::string> drawn;
    } dc;
    // Arial 11 differs from the captions' font in size, so captions drawn in the context's own
    // font would show up. Comparing the pointer at the end proves that this very font was put
    // back.
    const auto own = QMBCMacFont::CreateFontString("Arial", 11);
    dc.SelectObjectFont(own);
    QMBTechPriodButton strip;
    strip.InitOutFund();
    strip.SetShow(1);
    strip.SetSize(QMBCOrvRectMake(0, 0, 300, 30), 2);
    strip.DrawButton(&dc);
    // The 15 is the cx that Font15 sets, not the cy of 17.
    EXPECT_EQ(dc.drawn, (std::vector<std::string>{"缩小 bold 15", "日线 bold 15", "放大 bold 15"}));
    EXPECT_EQ(dc.m_pFont, own);
}

TEST(TechAnalysisInputTest, TapsToggleTheCursorAndMovesFollowTheFinger) {
    ChartHome home;
    KLineWindow w;
    w.request();
    w.answer(series(200));
    const QMBCOrvRect k = w.page->m_pKLineObj->GetDrawRect();
    const int first = w.page->m_pKLineObj->GetFirstPoint();
    const int x = w.page->m_pKLineObj->GetDataPos(first + 10);
    EXPECT_EQ(w.page->MouseDown(0, QMBCOrvPoint{x, k.top + 20}), 0) << "a toggle reports 0";
    EXPECT_TRUE(w.page->m_bDrawCurLine);
    EXPECT_EQ(w.page->m_nCursorPos, first + 10);
    EXPECT_EQ(w.page->m_prevx, x);
    char date[16];
    // The box's text is the bar's date as eight digits, so the expected text is built from the
    // bar's own number.
    std::snprintf(date, sizeof date, "%08u", w.page->m_pData[static_cast<std::size_t>(first + 10)].m_lDate);
    EXPECT_EQ(timeText(w.box()), date);
    EXPECT_EQ(w.box()->m_pValues[3], w.page->m_pData[static_cast<std::size_t>(first + 10)].m_lClosePrice);
    // Value 6 is the close of the bar before the cursor's, which is why the tapped bar must not be
    // the first one of the data.
    EXPECT_EQ(w.box()->m_pValues[6], w.page->m_pData[static_cast<std::size_t>(first + 9)].m_lClosePrice);
    const int x2 = w.page->m_pKLineObj->GetDataPos(first + 20);
    // From here the input goes through the window, which has to pass moves and taps on to the page
    // with the same effect as the direct call above.
    EXPECT_EQ(w.window.OnMouseMove(0, QMBCOrvPoint{x2, k.top + 30}), 1);
    EXPECT_EQ(w.page->m_nCursorPos, first + 20);
    EXPECT_EQ(w.window.GetDrawCurLineFlag(), 1);
    w.window.OnLButtonDown(0, QMBCOrvPoint{x2, k.top + 30});
    EXPECT_FALSE(w.page->m_bDrawCurLine);
    EXPECT_EQ(w.window.OnMouseMove(0, QMBCOrvPoint{x, k.top}), 0) << "no cursor, no move";
}

TEST(TechAnalysisInputTest, TapInTheBottomRightBoxPagesOneScreenRight) {
    ChartHome home;
    KLineWindow w;
    w.request();
    w.answer(series(300));
    // The cursor is placed directly, without a tap, so the cursor line stays off and a wrong
    // toggle would be noticed. With 300 bars there is room for a whole screen to the right, so the
    // way back ends at exactly 10.
    w.page->m_nCursorPos = 10;
    const QMBCOrvRect r = w.page->m_rcDrawRight;
    w.window.OnLButtonDown(0, QMBCOrvPoint{r.left + 2, r.top - 5});  // the raised top counts
    EXPECT_EQ(w.page->m_nCursorPos, 10 + w.page->m_pKLineObj->GetHoriCellNum());
    EXPECT_FALSE(w.page->m_bDrawCurLine) << "the tap did not toggle the cursor";
    const QMBCOrvRect l = w.page->m_rcDrawLeft;
    w.window.OnLButtonDown(0, QMBCOrvPoint{l.left + 2, l.bottom - 2});
    EXPECT_EQ(w.page->m_nCursorPos, 10);
}

TEST(TechAnalysisInputTest, TapOnTheTimeShareLabelOpensTheHistoryOfPlainDayBarsOnly) {
    ChartHome home;
    mkttest::RecordingPage shown;
    mkttest::ScopedShownPage scope(&shown);
    // The same two taps are made on day bars (5) and week bars (6); the second tap may send the
    // history message in the first case alone.
    for (int period : {5, 6}) {
        shown.messages.clear();
        KLineWindow w;
        w.page->OnF8(period);
        w.answer(series(100));
        const QMBCOrvRect k = w.page->m_pKLineObj->GetDrawRect();
        const int x = w.page->m_pKLineObj->GetDataPos(w.page->m_pKLineObj->GetFirstPoint() + 5);
        w.window.OnLButtonDown(0, QMBCOrvPoint{x, k.top + 10});
        ASSERT_TRUE(w.page->m_bDrawCurLine);
        // Kept before the tap on the label, because the date sent must belong to the bar the
        // cursor was on, not to a bar under the label.
        const int cursor = w.page->m_nCursorPos;
        const QMBCOrvRect fs = w.page->m_rcDrawFs;
        w.window.OnLButtonDown(0, QMBCOrvPoint{fs.left + 30, fs.top + 3});
        std::vector<int> his;
        for (const auto& m : shown.messages)
            if (m.msg == MSG_HIS_TREND) his.push_back(static_cast<int>(m.lParam.number()));
        if (period == 5) {
            ASSERT_EQ(his.size(), 1u);
            EXPECT_EQ(his[0], static_cast<int>(w.page->m_pData[static_cast<std::size_t>(cursor)].m_lDate));
            // The label lies inside the lower pane, so a tap on it must not also count as a chart
            // tap, which would switch the cursor off.
            EXPECT_TRUE(w.page->m_bDrawCurLine);
        } else {
            EXPECT_TRUE(his.empty()) << "week bars";
        }
    }
}

TEST(TechAnalysisInputTest, TapOnANameLabelAsksTheHostForThePicker) {
    ChartHome home;
    LayoutHost host;
    KLineWindow w;
    w.window.SetView(&host);
    const QMBCOrvRect zb = w.page->m_rcDrawZb;
    w.window.OnLButtonDown(0, QMBCOrvPoint{zb.left + 3, zb.top + 3});
    const QMBCOrvRect zq = w.page->m_rcDrawZq;
    w.window.OnLButtonDown(0, QMBCOrvPoint{zq.left + 3, zq.top + 3});
    ASSERT_EQ(host.presses.size(), 2u);
    EXPECT_EQ(host.presses[0], std::make_pair(zb.left + 3, zb.top + 3));
    EXPECT_FALSE(w.page->m_bDrawCurLine);
    w.request();
    w.answer(series(10));
    EXPECT_EQ(host.layouts, 1) << "new bars lay the view out again";
}

TEST(TechAnalysisInputTest, KeyTable) {
    ChartHome home;
    struct Case {
        const char* what;
        int cursorBefore;
        bool boxShown;
        OrvMSG key;
        // A function and not a number, because the length of a screen is known only once the page
        // is laid out and can tell its cell count.
        std::function<int(const QMBCTechAnalysis&)> expected;  // cursor after
    };
    const int n = 300;
    // Right and Left are not mirror images: Right moves one bar by itself, Left needs Ctrl. If the
    // box is hidden, the first Right is spent on showing it. Ctrl+Right is clamped to the last
    // index, so from 297 of 300 bars it ends at 299.
    const Case cases[] = {
        {"Right at the newest bar stays", n - 1, true, {kDown, 39, 0}, [](auto&) { return n - 1; }},
        {"Right moves one bar", 100, true, {kDown, 39, 0}, [](auto&) { return 101; }},
        {"Right with the box hidden only shows it", 100, false, {kDown, 39, 0}, [](auto&) { return 100; }},
        {"Ctrl+Right moves a screen", 100, true, {kDown, 39, kCtrl},
         [](auto& p) { return 100 + p.m_pKLineObj->GetHoriCellNum(); }},
        {"Ctrl+Right stops at the newest bar", n - 3, true, {kDown, 39, kCtrl}, [](auto&) { return n - 1; }},
        {"Left without Ctrl does not move", 100, true, {kDown, 37, 0}, [](auto&) { return 100; }},
        {"Ctrl+Left moves a screen back", 200, true, {kDown, 37, kCtrl},
         [](auto& p) { return 200 - p.m_pKLineObj->GetHoriCellNum(); }},
        {"Escape does nothing", 100, true, {kDown, 27, 0}, [](auto&) { return 100; }},
        {"Home does nothing", 100, true, {kDown, 36, 0}, [](auto&) { return 100; }},
    };
    for (const Case& c : cases) {
        KLineWindow w;
        w.request();
        w.answer(series(n));
        w.page->m_bDrawCurLine = true;
        w.page->m_nCursorPos = c.cursorBefore;
        w.box()->Show(c.boxShown ? 1 : 0);
        w.window.GetFenShiObj()->OnKey(c.key);
        EXPECT_EQ(w.page->m_nCursorPos, c.expected(*w.page)) << c.what;
        // The box ends up shown after each key of the table, also after those that move nothing.
        EXPECT_EQ(w.box()->IsShow(), 1) << c.what;
        // The line position is compared with the cursor for Left and Right alone; the table
        // promises nothing about it for Escape and Home.
        if (c.key.wParam == 37 || c.key.wParam == 39) {
            EXPECT_EQ(w.page->m_nCurLine, w.page->m_nCursorPos) << c.what;
        }
    }
}

TEST(TechAnalysisInputTest, CtrlLeftAtTheFirstScreenAsksForAHundredMoreBars) {
    ChartHome home;
    KLineWindow w;
    w.request();
    w.answer(series(150));
    const std::size_t sent = w.sender.sent.size();
    // 20 bars are less than a screen, so the page-left step is cut off at 0, and reaching the
    // start is what triggers the request for older bars.
    w.page->m_nCursorPos = 20;
    w.window.OnMenuMsg(1650);  // the screens' page-left command
    EXPECT_EQ(w.page->m_nCursorPos, 0);
    ASSERT_GT(w.sender.sent.size(), sent) << "pushes cancelled, then the request";
    ASSERT_EQ(w.lastSent().size(), 44u);
    // The request asks for 100 bars at offset 28 and carries 150 at offset 24, the number of bars
    // the page already holds.
    EXPECT_EQ(mkttest::u16At(w.lastSent(), 28), 100);
    EXPECT_EQ(mkttest::i32At(w.lastSent(), 24), 150);
}

TEST(TechAnalysisInputTest, ArrowsUpAndDownZoomAndFunctionKeysSwitchPages) {
    ChartHome home;
    KLineWindow w;
    w.request();
    w.answer(series(100));
    // A start in the middle of the zoom table leaves room for the step up and the step back down.
    QMBCDrawPKLine::m_nZoomIndex = 3;
    w.window.GetFenShiObj()->OnKey(OrvMSG{kDown, 38, 0});
    EXPECT_EQ(QMBCDrawPKLine::m_nZoomIndex, 4);
    w.window.OnMenuMsg(1655);  // zoom-out command: Down
    EXPECT_EQ(QMBCDrawPKLine::m_nZoomIndex, 3);
    w.window.GetFenShiObj()->OnKey(OrvMSG{kUp, 117, 0});  // F6
    EXPECT_EQ(w.window.GetFenShiObj()->GetPageType(), 3);
    // The page type is set back to 2 before each further key, so that every key starts from the
    // K-line page.
    w.window.GetFenShiObj()->SetPageType(2, 1);
    w.window.GetFenShiObj()->OnKey(OrvMSG{kUp, 116, 0});  // F5
    EXPECT_EQ(w.window.GetFenShiObj()->GetPageType(), 1);
    EXPECT_EQ(mkttest::codeText(w.window.GetFenShiObj()->GetCurrentStock()), "600000");
    w.window.GetFenShiObj()->SetPageType(2, 1);
    w.window.GetFenShiObj()->OnKey(OrvMSG{kUp, 114, 0});  // F3
    EXPECT_EQ(w.window.GetFenShiObj()->GetPageType(), 1);
    // F5 and F3 both lead to page type 1. The stock tells them apart: F5 keeps 600000, F3 changes
    // to 1A0001.
    EXPECT_EQ(mkttest::codeText(w.window.GetFenShiObj()->GetCurrentStock()), "1A0001");
}

TEST(TechAnalysisInputTest, PeriodStripButtonsSwitchPeriodsAndZoom) {
    ChartHome home;
    KLineWindow w(mkttest::stock(0x1101, "600000"), 10);
    w.request();
    w.answer(series(100));
    QMBTechPriodButton* strip = w.page->m_pPriodBtn.get();
    ASSERT_TRUE(strip);
    ASSERT_EQ(strip->m_nShow, 1);
    const QMBCOrvRect week = strip->ButtonRect(7);
    const std::size_t sent = w.sender.sent.size();
    w.window.OnLButtonDown(0, QMBCOrvPoint{week.left + 3, week.top + 3});
    EXPECT_FALSE(w.page->m_bDrawCurLine) << "a strip tap is not a chart tap";
    EXPECT_EQ(w.page->m_nPKLineType, 6);
    EXPECT_EQ(strip->m_nSelect, 1663);
    ASSERT_GT(w.sender.sent.size(), sent);
    ASSERT_EQ(w.lastSent().size(), 44u);
    // The request numbers periods differently from the page: the week is 6 in m_nPKLineType and 7
    // at offset 20 of the message.
    EXPECT_EQ(mkttest::u16At(w.lastSent(), 20), 7) << "a week request";
    const std::int16_t zoom = QMBCDrawPKLine::m_nZoomIndex;
    const QMBCOrvRect in = strip->ButtonRect(9);
    w.window.OnLButtonDown(0, QMBCOrvPoint{in.left + 3, in.top + 3});
    EXPECT_EQ(QMBCDrawPKLine::m_nZoomIndex, zoom + 1);
    // Zooming leaves the week selected, since the strip's selection shows the period.
    EXPECT_EQ(strip->m_nSelect, 1663);
}

TEST(TechAnalysisInputTest, TwoFingerRangeShowsItsStatisticsOnceAndEndsWhenLifted) {
    ChartHome home;
    LayoutHost host;
    KLineWindow w(mkttest::stock(0x1101, "600000"), 10);
    w.window.SetView(&host);
    w.request();
    const auto bars = series(100);
    w.answer(bars);
    // The share count is the divisor of the turnover, so it is set before the range is measured.
    w.window.m_fCaiWuLiuTong = 2.0e6f;
    QMBCDrawPKLine* k = w.page->m_pKLineObj;
    const int first = k->GetFirstPoint() + 4, last = k->GetFirstPoint() + 12;
    const int y = k->GetDrawRect().top + 10;
    // The first finger is on the right bar and the second on the left one, so the page has to sort
    // the two ends itself.
    const QMBCOrvPoint p1{k->GetDataPos(last), y}, p2{k->GetDataPos(first), y};
    EXPECT_EQ(w.window.OnTwoPointMove(p1, p2), 1);
    EXPECT_EQ(w.page->m_nAreaCalc, 1);
    EXPECT_TRUE(w.page->m_bDrawCurLine);
    std::int32_t high = 0, low = INT32_MAX;
    double volume = 0;
    for (int i = first; i <= last; ++i) {
        high = std::max(high, bars[static_cast<std::size_t>(i)].m_lMaxPrice);
        low = std::min(low, bars[static_cast<std::size_t>(i)].m_lMinPrice);
        volume += bars[static_cast<std::size_t>(i)].m_lTotal;
    }
    // In order: the first bar's open, the highest high, the lowest low, the last bar's close, the
    // first open again, the turnover and 0. Both ends count, nine bars in all. The turnover is in
    // hundredths of a percent, rounded by the 0.5: a volume of 5000 would give 5000 * 10000 /
    // 2000000 = 25, or 0.25%.
    const std::array<std::int32_t, 7> expected = {bars[static_cast<std::size_t>(first)].m_lOpenPrice, high, low,
                                                  bars[static_cast<std::size_t>(last)].m_lClosePrice,
                                                  bars[static_cast<std::size_t>(first)].m_lOpenPrice,
                                                  static_cast<std::int32_t>(volume * 10000 / 2.0e6 + 0.5), 0};
    EXPECT_EQ(w.box()->m_pValues, expected);
    // The left line is in m_prevx and the right one in m_nSecondLine, whichever finger came first.
    EXPECT_EQ(w.page->m_prevx, k->GetDataPos(first));
    EXPECT_EQ(w.page->m_nSecondLine, k->GetDataPos(last));
    EXPECT_EQ(host.titles, 1);
    const auto title = w.page->GetPriodTime();
    ASSERT_TRUE(title);
    EXPECT_EQ(title->text, std::string(w.page->GetTime(first).data()) + "    " + w.page->GetTime(last).data());
    EXPECT_EQ(title->page, w.page);

    // The values are wiped by hand so that a new calculation would be visible. Swapping the
    // fingers gives the same range, so the zeros must stay.
    w.box()->m_pValues.fill(0);
    w.window.OnTwoPointMove(p2, p1);
    EXPECT_EQ(w.box()->m_pValues[1], 0) << "the same range is not computed again";

    // A new stock forgets the range.
    w.page->SetStock(&w.stock);
    // The bars and the finger positions are the same as before, so only the forgotten range can
    // explain values being filled in again.
    w.answer(bars);
    w.window.OnTwoPointMove(p1, p2);
    EXPECT_EQ(w.box()->m_pValues[1], high) << "computed afresh for the new bars";

    // A point of -1, -1 stands for a lifted finger. With one left the range ends and the single
    // cursor stays; with both lifted the cursor goes too and m_prevx returns to -1.
    w.window.OnTwoPointMove(QMBCOrvPoint{-1, -1}, p2);
    EXPECT_EQ(w.page->m_nAreaCalc, 0);
    EXPECT_TRUE(w.page->m_bDrawCurLine) << "one finger left falls back to the cursor";
    w.window.OnTwoPointMove(QMBCOrvPoint{-1, -1}, QMBCOrvPoint{-1, -1});
    EXPECT_FALSE(w.page->m_bDrawCurLine);
    EXPECT_EQ(w.page->m_prevx, -1);
}

TEST(TechAnalysisInputTest, RangeCacheBelongsToEachPage) {
    ChartHome home;
    KLineWindow a(mkttest::stock(0x1101, "600000"), 10), b(mkttest::stock(0x1101, "600000"), 10);
    for (KLineWindow* w : {&a, &b}) {
        w->request();
        w->answer(series(80));
    }
    QMBCDrawPKLine* k = a.page->m_pKLineObj;
    // Both windows hold the same stock and bars and get the same points, hence the same range. A
    // remembered range shared between pages would make the second window skip its calculation.
    const QMBCOrvPoint p1{k->GetDataPos(k->GetFirstPoint() + 2), 30}, p2{k->GetDataPos(k->GetFirstPoint() + 9), 30};
    a.window.OnTwoPointMove(p1, p2);
    b.window.OnTwoPointMove(p1, p2);
    EXPECT_NE(b.box()->m_pValues[1], 0) << "the other page's range does not stop this one";
}

TEST(TechAnalysisInputTest, RangeStatisticsRefuseIndexesOutsideTheBars) {
    ChartHome home;
    KLineWindow w(mkttest::stock(0x1101, "600000"), 10);
    w.request();
    const auto bars = series(20);
    w.answer(bars);
    struct Case {
        int first, last;
        bool computed;
    };
    // With 20 bars the valid indexes are 0 to 19. Reversed ends and a single bar are accepted,
    // while -1 and 20, each one step outside, are refused.
    const Case cases[] = {{0, 19, true}, {19, 0, true}, {-1, 5, false}, {3, 20, false}, {5, 5, true}};
    for (const Case& c : cases) {
        // Filled with 7 so that a refused range has to clear the high to 0; leaving the old values
        // in the box would fail the check below.
        w.box()->m_pValues.fill(7);
        w.page->AreaStatistics(w.page->m_pData.data(), c.first, c.last, 0);
        EXPECT_EQ(w.box()->m_pValues[1] != 0, c.computed) << c.first << ".." << c.last;
    }
    // A share count of 1 is treated as no figure at all: the turnover stays 0 and does not become
    // the volume times 10000.
    w.window.m_fCaiWuLiuTong = 1.0f;
    w.page->AreaStatistics(w.page->m_pData.data(), 0, 3, 0);
    EXPECT_EQ(w.box()->m_pValues[5], 0) << "no turnover without circulating shares";
}

TEST(TechAnalysisScreenshotTest, KLinePageWithVolumeAndMacdMatchesTheReferencePicture) {
    ChartHome home;
    KLineWindow w(mkttest::stock(0x1101, "600000"), 0, QMBCOrvRectMake(0, 0, 800, 600));
    w.request();
    w.answer(series(160));
    ASSERT_EQ(w.page->SetTechAnaObj(1677), 1);
    w.page->SetSize(QMBCOrvRect{});
    const QMBCOrvRect k = w.page->m_pKLineObj->GetDrawRect();
    w.window.OnLButtonDown(0, QMBCOrvPoint{w.page->m_pKLineObj->GetDataPos(w.page->m_pKLineObj->GetFirstPoint() + 40), k.top + 40});
    // The image has the size of the window's rectangle, 800 by 600, and starts opaque black so
    // that places the page leaves unpainted have a fixed colour.
    QImage image(800, 600, QImage::Format_ARGB32_Premultiplied);
    image.fill(0xFF000000);
    {
        // The inner block ends the graphics scope and then the context before the image is read,
        // so the painting is finished when the picture is converted.
        platform::CGContext ctx(image);
        platform::UIGraphicsContextScope scope(&ctx);
        w.window.DrawSelf();
    }
    // RGB32 has no alpha, so the comparison is about visible colours alone.
    const QImage picture = image.convertToFormat(QImage::Format_RGB32);
    if (const char* dump = std::getenv("QMB_DUMP_SCREENSHOTS"))
        picture.save(QString::fromStdString(std::string(dump) + "/kline_page.png"));
    bool written = false;
    const std::string failure = testsupport::compareWithReference(picture, "kline_page.png", &written);
    // If the reference was just written there was nothing independent to compare with, so the test
    // reports itself as skipped, not as passed. GTEST_SKIP also leaves the function, so the check
    // below is not reached.
    if (written) GTEST_SKIP() << "reference written";
    EXPECT_EQ(failure, "");
}
