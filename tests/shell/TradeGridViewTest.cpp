// The four-pane result grid of the trade queries: column widths from the
// texts, the profit-and-loss colouring, the shown rows, selection by real
// touches on the window, and the picture of a filled grid (saved to
// QMB_SCREENSHOT_DIR when set).
#include "../ui/UITestSupport.h"
#include "platform/TextCodec.h"
#include "platform/graphics/UIFont.h"
#include "shell/QMBUITradeGridView.h"
#include "shell/ShellGlobals.h"
#include "testserver/AccountScript.h"

#include <QColor>
#include <QImage>

#include <algorithm>
#include <cmath>
#include <functional>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using GridRows = std::vector<std::vector<std::string>>;

// Makes the widths independent of the installed fonts. It counts bytes, so a Chinese character of
// three UTF-8 bytes measures 30: "代码" comes to 60 and still fits the 84 of a column.
double tenPointsACharacter(const std::string& text) { return 10.0 * static_cast<double>(text.size()); }

// Pixels that differ from the undrawn ground (the picture's bottom-right
// corner, which no row reaches in these tests).
int inkPixels(const QImage& picture, const QRect& area) {
    // The corner has to be undrawn in the picture given, which is why the caller makes the pane
    // taller than its rows.
    const QRgb ground = picture.pixel(picture.width() - 1, picture.height() - 1);
    int n = 0;
    // QRect's bottom and right are the last pixels inside the area, hence the comparison with <=.
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (picture.pixel(x, y) != ground) ++n;
    return n;
}

// Stands in for the screen and records what the grid tells it. The using line keeps the base's
// other overloads of OnSelectLine visible, which the override would otherwise hide.
class SelectionLog : public OnScrollViewSelectDelegate {
public:
    using OnScrollViewSelectDelegate::OnSelectLine;
    void OnSelectLine(platform::UIView*, int row) override { rows.push_back(row); }
    void OnTurnPageBack() override { ++back; }
    void OnTurnPageNext() override { ++next; }
    std::vector<int> rows;
    int back = 0, next = 0;
};

// Puts a fresh grid on the window for each test, with the log as its delegate, so that touches
// take the same way as in a screen.
class TradeGridViewTest : public uitest::UIKitTest {
protected:
    // The base goes first, as it makes the window. The global title setting is given before the
    // grid is created, so the grid finds it in place.
    void SetUp() override {
        UIKitTest::SetUp();
        g_nQMBBlackTitle = 1;
        grid = platform::New<QMBUITradeGridView>(CGRectMake(10, 40, 900, 420));
        window->addSubview(grid);
        grid->delegate = &log;
    }
    // The log is declared after the grid and would be destroyed before it, so the grid is let go
    // here while its delegate still exists. The base comes last because it owns the window.
    void TearDown() override {
        grid->removeFromSuperview();
        grid.reset();
        UIKitTest::TearDown();
    }
    // The window point of a point in a pane.
    CGPoint in(const platform::UIView* pane, double x, double y) {
        // Touches and screen pictures use window coordinates while the tests reckon in rows and
        // columns of a pane, so every such point is converted here.
        return pane->convertPointToView(CGPointMake(x, y), window.get());
    }
    // Loads the grid the way a reply does. The cells go in before the titles because the width
    // calculation alternates between a cell pass and a title pass, and the content size comes last
    // because it uses the width that both have produced.
    void fill(const std::vector<std::string>& titles, const GridRows& rows) {
        std::vector<std::string> first;
        // The first column repeats the first cell of each row. An empty row gives an empty text,
        // so the labels stay level with the cells.
        for (const auto& row : rows) first.push_back(row.empty() ? "" : row[0]);
        grid->setTopLeftString("序号");
        grid->setAyTitleString(first);
        grid->setAyGridString(rows);
        grid->setAyHeaderString(titles);
        grid->SetCenterViewSize(CGSizeMake(grid->maxCalcWidth, grid->maxShowRows() * 34.0));
    }

    std::shared_ptr<QMBUITradeGridView> grid;
    SelectionLog log;
};

// The sizes hang together: eleven slots of 84 make 924, and ten shown rows of 34 make the pane 340
// high. Fifty widths are kept from the start, whatever a reply holds.
TEST_F(TradeGridViewTest, InitialSizesAndPanes) {
    EXPECT_EQ(grid->m_nTopViewHeight, 34);
    EXPECT_EQ(grid->m_nLeftViewWidth, 90);
    EXPECT_EQ(grid->maxShowRows(), 10);
    EXPECT_EQ(grid->maxCalcWidth, 924);
    EXPECT_TRUE(grid->bShowFlush) << "pages turn only through the screen's toolbar";
    EXPECT_TRUE(grid->nextPage2()->isHidden());
    ASSERT_TRUE(grid->m_pINTopLeftView() && grid->m_pINHeaderView() && grid->m_pINTitleView() && grid->m_pINGridView());
    // The two lower panes know each other, which is how a selection in one can reach the other.
    EXPECT_EQ(grid->m_pINTitleView()->inScrollView, grid->m_pINGridView());
    EXPECT_EQ(grid->m_pINGridView()->delegate, grid->m_pINTitleView());
    EXPECT_EQ(grid->ayColWidth(), std::vector<int>(50, 84));
    EXPECT_EQ(grid->m_pINGridView()->frame().size.height, 340);
}

// A column is as wide as its widest cell or title, but not under 84, and the total counts eleven
// slots. A 150 wide cell beside short ones gives 150 + 10 * 84 = 990. The cases share one grid, so
// the last one, 90 after a 150, shows that old widths are dropped.
TEST_F(TradeGridViewTest, ColumnWidthsFollowTheWidestText) {
    // Ten points a character: "x" * 15 measures 150.
    grid->setTextMeasurer(tenPointsACharacter);
    const std::string w150(15, 'x'), w120(12, 'x'), w90(9, 'x');
    struct Case {
        const char* name;
        std::vector<std::string> titles;
        GridRows rows;
        std::vector<int> widths;  // of the first columns
        int maxCalcWidth;
    };
    const std::vector<Case> cases = {
        {"short texts stay 84", {"代码", "名称"}, {{"600000", "示例"}}, {84, 84, 84}, 11 * 84},
        {"the longest text of 150 makes 150", {"时间", "名称"}, {{w150, "示例"}}, {150, 84}, 10 * 84 + 150},
        {"a long title widens its column", {"代码", w120}, {{"1", "2"}}, {84, 120}, 10 * 84 + 120},
        {"a later row keeps the larger", {"a", "b"}, {{w90, "2"}, {w150, "2"}, {w120, "2"}}, {150, 84}, 10 * 84 + 150},
        {"a narrower title keeps the cell's width", {w90, "b"}, {{w150, "2"}}, {150, 84}, 10 * 84 + 150},
        {"a new refresh replaces the widths of the old one", {"a", "b"}, {{w90, "2"}}, {90, 84}, 10 * 84 + 90},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fill(c.titles, c.rows);
        for (std::size_t i = 0; i < c.widths.size(); ++i) EXPECT_EQ(grid->ayColWidth()[i], c.widths[i]) << i;
        EXPECT_EQ(grid->maxCalcWidth, c.maxCalcWidth);
        // Back at 0 after both passes. If it were left in between, the next refresh would take its
        // cells for titles.
        EXPECT_EQ(grid->calcWidthTimes, 0) << "the cell pass and the title pass alternate";
    }
    // Sums the first widths, with 0 for a missing list or a count of 0. The last case left 90 in
    // the first column, so two columns make 174.
    EXPECT_EQ(QMBUITradeGridView::GetColWidth(nullptr, 3, 84), 0);
    EXPECT_EQ(QMBUITradeGridView::GetColWidth(&grid->ayColWidth(), 0, 84), 0);
    EXPECT_EQ(QMBUITradeGridView::GetColWidth(&grid->ayColWidth(), 2, 84), 90 + 84);
    // Every comparison with NaN is false, so such a measure could slip past a check against the
    // minimum; the column has to come out at 84.
    grid->setTextMeasurer([](const std::string&) { return std::nan(""); });
    fill({"a", "b"}, {{"1", "2"}});
    EXPECT_EQ(grid->ayColWidth()[0], 84) << "a measure that is not a number counts as nothing";
    grid->setTextMeasurer(tenPointsACharacter);
    fill({"a", "b"}, {{w90, "2"}});
    // Seventy columns are asked for but only fifty widths exist, so the sum stops at 90 + 49 * 84
    // = 4206.
    EXPECT_EQ(QMBUITradeGridView::GetColWidth(&grid->ayColWidth(), 70, 84), 90 + 49 * 84) << "at most the widths kept";
    EXPECT_EQ(QMBINGridView::GetMaxWidth(3), 252);
}

// Two extremes of the drawn width: a narrow reply is filled up to eleven slots, a wide one is
// drawn to its last column. The end is read from the picture, where the row rule must be present
// just before it and absent just after.
TEST_F(TradeGridViewTest, CellsAreDrawnOverElevenSlotsOrEveryColumnOfTheReply) {
    grid->setTextMeasurer(tenPointsACharacter);
    QMBINGridView* cells = grid->m_pINGridView();
    struct Case {
        const char* name;
        int columns;
        int drawnWidth;  // where the row rules end
    };
    // 60 columns: column i holds 9 + i % 5 characters, so the first 50 are
    // 90..130 wide; the last 10 are drawn 84 wide.
    int sized = 0;
    // Each run of five columns adds 90 + 100 + 110 + 120 + 130 = 550, so fifty make 5500. With ten
    // more of 84 the rules end at 6340.
    for (int i = 0; i < 50; ++i) sized += 10 * (9 + i % 5);
    const Case cases[] = {
        {"3 columns fill 11 slots of 84", 3, 11 * 84},
        {"60 columns: 50 sized, 10 of 84", 60, sized + 10 * 84},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> titles, row;
        for (int i = 0; i < c.columns; ++i) {
            titles.push_back("T" + std::to_string(i));
            row.push_back(c.columns > 11 ? std::string(static_cast<std::size_t>(9 + i % 5), '9') : "1");
        }
        fill(titles, {row});
        EXPECT_EQ(grid->maxCalcWidth, c.drawnWidth) << "the content reaches every drawn column";
        // Stops at 50 because no more widths are kept; the columns after that have no entry to
        // compare.
        for (int i = 0; i < std::min(c.columns, 50); ++i)
            ASSERT_EQ(grid->ayColWidth()[static_cast<std::size_t>(i)], c.columns > 11 ? 10 * (9 + i % 5) : 84) << i;
        // The pane is made 200 wider than the drawing, so that the point beyond the end still lies
        // in the picture.
        grid->SetCenterViewSize(CGSizeMake(c.drawnWidth + 200, 340));
        const QImage picture = platform::grabView(cells);
        const QRgb rule = QColor(0x2C, 0x2C, 0x2C).rgb();
        // The rule between rows 3 and 4 lies at 136. Only one row is filled, so this also shows
        // that rules are drawn below the data.
        EXPECT_EQ(picture.pixel(c.drawnWidth - 2, 4 * 34), rule);
        EXPECT_NE(picture.pixel(c.drawnWidth + 2, 4 * 34), rule);
    }
}

TEST_F(TradeGridViewTest, RowsBeyondTheShownCountAreNotDrawn) {
    GridRows rows;
    for (int i = 0; i < 12; ++i) rows.push_back({"600000", "8888.88", "示例银行"});
    fill({"代码", "价格", "名称"}, rows);
    // Room for fourteen rows: rows 10 and 11 would be visible if they were drawn, and the corner
    // used as ground stays empty.
    grid->SetCenterViewSize(CGSizeMake(924, 14 * 34));
    const QImage picture = platform::grabView(grid->m_pINGridView());
    // The areas start 2 below a rule and end before the next one, so that only text can count as
    // ink.
    EXPECT_GT(inkPixels(picture, QRect(0, 9 * 34 + 2, 300, 30)), 20) << "row 9 is drawn";
    EXPECT_EQ(inkPixels(picture, QRect(0, 10 * 34 + 2, 300, 2 * 34 - 4)), 0) << "rows 10 and 11 are not";
}

// The sign in the chosen cell colours the whole row: green with a minus, red without. An index of
// 0, a negative one or one outside the row chooses no cell, and the colour then goes by column,
// grey for the even and red for the odd ones.
TEST_F(TradeGridViewTest, RowsTakeTheColourOfTheirProfitOrLoss) {
    QMBINGridView* cells = grid->m_pINGridView();
    const std::vector<std::string> loss{"600000", "示例", "100", "-120.50"};
    const std::vector<std::string> gain{"600000", "示例", "100", "86.00"};
    struct Case {
        int index;
        const std::vector<std::string>* row;
        std::size_t col;
        std::uint32_t colour;
    };
    const Case cases[] = {
        {0, &loss, 0, 0xCCCCCC}, {0, &loss, 1, 0xFA4040}, {-1, &loss, 2, 0xCCCCCC},
        {3, &loss, 0, 0x00D000}, {3, &loss, 1, 0x00D000}, {3, &gain, 0, 0xFA4040},
        {3, &gain, 2, 0xFA4040}, {9, &gain, 0, 0xCCCCCC},  // outside the row: by column
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.index << " " << c.col);
        // The index is read when a colour is asked for, so changing it takes effect without
        // filling the grid again.
        grid->setYinKuiIndex(c.index);
        EXPECT_EQ(cells->CellColor(*c.row, c.col), c.colour);
    }
}

// Labels follow the number of shown rows, not the number of texts: fourteen texts give no label 10
// until twelve rows are allowed, and then the text already held appears without a new fill.
TEST_F(TradeGridViewTest, OnlyTheShownRowsAreLabelled) {
    GridRows rows;
    for (int i = 0; i < 14; ++i) rows.push_back({"R" + std::to_string(i), "x"});
    fill({"a", "b"}, rows);
    QMBINTitleView* first = grid->m_pINTitleView();
    ASSERT_TRUE(first->RowLabel(9));
    EXPECT_EQ(first->RowLabel(9)->text(), "R9");
    EXPECT_FALSE(first->RowLabel(9)->isHidden());
    EXPECT_FALSE(first->RowLabel(10)) << "no label beyond the shown rows";
    grid->setMaxShowRows(12);
    EXPECT_EQ(first->RowLabel(11)->text(), "R11");
    EXPECT_EQ(grid->m_pINGridView()->frame().size.height, 12 * 34);
    // A shorter reply keeps the surplus labels but hides and empties them, so nothing of the old
    // rows remains in the first column.
    fill({"a"}, {{"only"}});
    EXPECT_EQ(first->RowLabel(0)->text(), "only");
    EXPECT_TRUE(first->RowLabel(1)->isHidden());
    EXPECT_EQ(first->RowLabel(1)->text(), "");
}

// A long text of the first column shrinks inside it, clear of its edges:
// none of its yellow reaches the column's last points or the next column.
TEST_F(TradeGridViewTest, AFirstColumnTextKeepsInsideItsColumn) {
    window->setBackgroundColor(platform::UIColor::blackColor());
    fill({"帐号类别", "股东代码"}, {{"SZACCOUNT", "0123456789"}, {"SHACCOUNTSHACCOUNT", "A123456789"}, {"沪A", "1"}});
    // Lets the pending work run, so that the picture shows the finished layout.
    loop->runPending();
    const QImage picture = platform::grabScreen();
    testsupport::saveScreenshot(picture, "trade_grid_first_column.png");
    QMBINTitleView* first = grid->m_pINTitleView();
    // Red and green high with blue low: white and grey text fails on the blue, and the dark ground
    // on the red.
    auto yellow = [](QRgb p) { return qRed(p) > 150 && qGreen(p) > 120 && qBlue(p) < 90; };
    for (int row = 0; row < 3; ++row) {
        SCOPED_TRACE(row);
        const platform::UILabel* label = first->RowLabel(row);
        ASSERT_TRUE(label);
        EXPECT_GE(label->frame().origin.x, 2);
        EXPECT_LE(CGRectGetMaxX(label->frame()), QMBUITradeGridView::kFirstColWidth - 2);
        int inText = 0, nearEdge = 0;
        // Starts 4 under the top of the row and stops 4 before its end, which keeps the rules out
        // of the count.
        for (int y = row * 34 + 4; y < row * 34 + 30; ++y) {
            // Goes 4 points past the column, so a text running into the next pane is caught as
            // well.
            for (int x = 0; x < QMBUITradeGridView::kFirstColWidth + 4; ++x) {
                const CGPoint p = in(first, x, y);
                if (!yellow(picture.pixel(static_cast<int>(p.x), static_cast<int>(p.y)))) continue;
                ++inText;
                if (x >= QMBUITradeGridView::kFirstColWidth - 2) ++nearEdge;
            }
        }
        // Without this a label that draws nothing would pass the edge check.
        EXPECT_GT(inText, 0) << "the text is drawn";
        EXPECT_EQ(nearEdge, 0) << "the text reaches the column's edge";
    }
}

// The steps build on each other: the selected row is carried on, and a touch reports only when it
// changes it. A touch exactly on a border, such as y 34, belongs to neither row and changes
// nothing, while 35 already selects row 1.
TEST_F(TradeGridViewTest, TouchesSelectOneRowInBothPanes) {
    fill({"代码", "名称", "盈亏"}, {{"600000", "示例", "10"}, {"000001", "深圳", "-5"}, {"600010", "华信银行", "3"}});
    QMBINGridView* cells = grid->m_pINGridView();
    QMBINTitleView* first = grid->m_pINTitleView();
    struct Step {
        const char* name;
        const platform::UIView* pane;
        double y;
        std::vector<int> reported;  // rows told to the screen by this touch
        int selected;               // then, in both panes
    };
    // The steps change between the panes on purpose: a row chosen in one must show in the other,
    // and a repeat is silent whichever pane it follows. The three filled rows end at 102, so
    // touches below that find nothing to select.
    const Step steps[] = {
        {"cell row 2", cells, 2 * 34 + 10, {2}, 2},
        {"the same row again", cells, 2 * 34 + 20, {}, 2},
        {"first column row 1", first, 34 + 5, {1}, 1},
        {"exactly on the border of rows 0 and 1", cells, 34, {}, 1},
        {"cells, on the border of rows 1 and 2", cells, 68, {}, 1},
        {"first column, on the border of rows 0 and 1", first, 34, {}, 1},
        {"first column row 2", first, 2 * 34 + 33, {2}, 2},
        {"cells, on the border of rows 2 and 3", cells, 3 * 34, {}, 2},
        {"cell row 1", cells, 34 + 1, {1}, 1},
        {"below the last row", cells, 3 * 34 + 10, {}, 1},
        {"first column, no text there", first, 5 * 34 + 10, {}, 1},
        {"cell row 0", cells, 10, {0}, 0},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        // Emptied before each touch, so the list holds what this touch alone reported.
        log.rows.clear();
        tap(in(s.pane, 40, s.y));
        EXPECT_EQ(log.rows, s.reported);
        EXPECT_EQ(first->SelectedRow(), s.selected);
        // The front of an empty list must not be read, so the test ends here if nothing is
        // selected.
        ASSERT_FALSE(cells->storeTaps.empty());
        EXPECT_EQ(cells->storeTaps.front(), s.selected);
        EXPECT_EQ(grid->m_nSelectRow, s.selected);
    }
    // The last step left row 0 selected, so row 2 is chosen first; otherwise a reset to row 0
    // could not be told from no reset.
    tap(in(cells, 40, 2 * 34 + 10));
    grid->ClearSubViewArray();
    EXPECT_EQ(first->SelectedRow(), 0);
    EXPECT_EQ(cells->storeTaps, std::vector<int>{0});
}

// The grid does not turn pages itself but hands the request to its delegate, and it has to bear
// having none.
TEST_F(TradeGridViewTest, PageTurnsGoToTheScreen) {
    grid->OnPageBack();
    grid->OnPageNext();
    grid->OnPageNext();
    EXPECT_EQ(log.back, 1);
    EXPECT_EQ(log.next, 2);
    grid->delegate = nullptr;
    grid->OnPageNext();  // nobody to tell
    EXPECT_EQ(log.next, 2);
}

TEST_F(TradeGridViewTest, PictureOfAFilledGrid) {
    window->setBackgroundColor(platform::UIColor::blackColor());
    fill({"证券代码", "证券名称", "股份余额", "浮动盈亏", "成本价", "当前价", "股东代码"},
         {{"600000", "示例银行", "2000", "540.00", "7.850", "8.120", "A123456789"},
          {"000001", "深圳银行", "1500", "-525.00", "11.300", "10.950", "0123456789"},
          {"600010", "华信银行", "300", "744.00", "45.200", "47.680", "A123456789"}});
    grid->setYinKuiIndex(3);
    // Touches 10 points into row 1, which gives the picture a selected row.
    tap(in(grid->m_pINGridView(), 40, 34 + 10));
    loop->runPending();
    const QImage picture = platform::grabScreen();
    testsupport::saveScreenshot(picture, "trade_grid.png");
    // The selected row's fill under the cells, the corner text's colour in
    // the corner and rules across the eleven column slots.
    const CGPoint selected = in(grid->m_pINGridView(), 3, 34 + 3);
    EXPECT_EQ(QColor(picture.pixel(static_cast<int>(selected.x), static_cast<int>(selected.y))).rgb(),
              QColor(0x55, 0x55, 0x55).rgb());
    // Row 4 has no data, and x 700 lies within the eleven slots, which are at least 924 wide
    // together. The assertion below keeps the lookup inside the picture's width.
    const CGPoint farRule = in(grid->m_pINGridView(), 700, 4 * 34);
    ASSERT_LT(farRule.x, 1024);
    EXPECT_EQ(QColor(picture.pixel(static_cast<int>(farRule.x), static_cast<int>(farRule.y))).rgb(),
                  QColor(0x2C, 0x2C, 0x2C).rgb());
    bool written = false;
    // Compares just the grid's own frame, at (10, 40) and 900 by 420, and gets back a description
    // of the difference, empty for a match.
    const std::string failure =
        testsupport::compareWithReference(picture.copy(10, 40, 900, 420), "trade_grid.png", &written);
    // A reference written in this run has been compared with nothing, so the test counts as
    // skipped and not as passed.
    if (written) GTEST_SKIP() << "reference written";
    EXPECT_EQ(failure, "");
}

// Checks in the picture what CellColor promises: the colours have to arrive in the drawn text and
// not only in the answer.
TEST_F(TradeGridViewTest, DrawnRowsTakeTheColourOfTheirProfitOrLoss) {
    fill({"证券代码", "证券名称", "股份余额", "浮动盈亏"},
         {{"600000", "示例银行", "2000", "540.00"}, {"000001", "深圳银行", "1500", "-525.00"}});
    // Chosen to tell the three text colours apart: 0x00D000 is green only, 0xFA4040 red only, and
    // the grey 0xCCCCCC is neither, since its red and green are equally high.
    auto green = [](const QColor& c) { return c.green() > 150 && c.red() < 100; };
    auto red = [](const QColor& c) { return c.red() > 150 && c.green() < 100; };
    // Counts over the four filled columns of 84 within one row, leaving out the rules at its
    // edges.
    auto count = [](const QImage& picture, int row, const std::function<bool(const QColor&)>& match) {
        int n = 0;
        for (int y = row * 34 + 2; y < row * 34 + 32; ++y)
            for (int x = 0; x < 4 * 84; ++x)
                if (match(QColor(picture.pixel(x, y)))) ++n;
        return n;
    };
    struct Case {
        int index;
        int row;
        bool green, red;
    };
    const Case cases[] = {
        {3, 0, false, true},  // a positive amount: red
        {3, 1, true, false},  // a minus sign: green
        {0, 1, false, true},  // index 0 colours nothing: odd columns keep their red, no green
        {-1, 1, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "index " << c.index << " row " << c.row);
        grid->setYinKuiIndex(c.index);
        const QImage picture = platform::grabView(grid->m_pINGridView());
        // A few mixed pixels at the edges of letters may match by chance, so a colour counts as
        // present only above 20.
        EXPECT_EQ(count(picture, c.row, green) > 20, c.green);
        EXPECT_EQ(count(picture, c.row, red) > 20, c.red);
    }
}

// The demo account's first page of positions as the test server sends it
// (GBK, the title row first): every row shown, each coloured by the sign of
// its "盈亏" cell, and the picture saved to be looked at.
TEST_F(TradeGridViewTest, PictureOfTheDemoAccountsPositions) {
    // A cell that cannot be converted becomes "?" instead of being left out, so the cells after it
    // keep their columns.
    auto utf8 = [](const std::vector<std::string>& cells) {
        std::vector<std::string> out;
        for (const auto& cell : cells) out.push_back(platform::gb18030ToUtf8(cell).value_or("?"));
        return out;
    };
    const auto page = testserver::account::positionPage(0, 10);
    // The first entry is the title row, so at least two are needed for one position.
    ASSERT_GE(page.size(), 2u);
    const std::vector<std::string> titles = utf8(page.front());
    GridRows rows;
    for (std::size_t i = 1; i < page.size(); ++i) rows.push_back(utf8(page[i]));
    const auto profit = std::find(titles.begin(), titles.end(), "盈亏");
    // Has to hold before the index is formed, because the index is used to read a cell of every
    // row.
    ASSERT_NE(profit, titles.end());
    const int index = static_cast<int>(profit - titles.begin());
    window->setBackgroundColor(platform::UIColor::blackColor());
    fill(titles, rows);
    grid->setYinKuiIndex(index);
    loop->runPending();
    testsupport::saveScreenshot(platform::grabScreen(), "trade_grid_positions.png");

    // A picture of the cell pane alone, so the yellow texts of the first column take no part in
    // the count.
    const QImage cells = platform::grabView(grid->m_pINGridView());
    auto rowHas = [&](std::size_t row, const std::function<bool(const QColor&)>& match) {
        int n = 0;
        for (int y = static_cast<int>(row) * 34 + 2; y < static_cast<int>(row) * 34 + 32; ++y)
            for (int x = 0; x < cells.width(); ++x)
                if (match(QColor(cells.pixel(x, y)))) ++n;
        return n > 20;
    };
    auto green = [](const QColor& c) { return c.green() > 150 && c.red() < 100; };
    auto red = [](const QColor& c) { return c.red() > 150 && c.green() < 100; };
    // Ten is also the number of rows the grid shows. An eleventh would not be drawn, and the
    // checks below would find no colour in it.
    ASSERT_EQ(rows.size(), 10u);
    for (std::size_t r = 0; r < rows.size(); ++r) {
        SCOPED_TRACE(rows[r][0] + " " + rows[r][static_cast<std::size_t>(index)]);
        // Only the leading minus decides, as in the grid, so an amount of zero counts with the
        // gains and is expected in red.
        const bool loss = rows[r][static_cast<std::size_t>(index)].front() == '-';
        // A row must carry one of the two colours and be free of the other, which also catches a
        // cell coloured by its column.
        EXPECT_EQ(rowHas(r, green), loss);
        EXPECT_EQ(rowHas(r, red), !loss);
    }
}

}  // namespace
