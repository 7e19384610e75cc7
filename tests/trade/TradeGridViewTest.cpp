// The four-pane result grid of the trade queries: column widths from the
// texts, the profit-and-loss colouring, the shown rows, selection by real
// touches on the window, and the picture of a filled grid (saved to
// QMB_SCREENSHOT_DIR when set).
#include "../ui/UITestSupport.h"
#include "platform/graphics/UIFont.h"
#include "shell/ShellGlobals.h"
#include "trade/QMBUITradeGridView.h"

#include <QColor>
#include <QImage>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using Rows = std::vector<std::vector<std::string>>;

// Measures in bold 16 with a 3000 wide limit that keeps the test texts on one line, and rounds up
// because the column widths it is compared with are whole numbers. The expectations hold only
// while the grid sizes its columns with the same font and rounding.
int measure(const std::string& text) {
    return static_cast<int>(std::ceil(platform::UIFont::boldSystemFontOfSize(16).sizeWithText(text, 3000,
                                                                                                platform::UILineBreakMode::CharacterWrap)
                                          .width));
}

// Keeps the reported rows in order and counts the page turns, so a test can tell silence, one
// report and a repeated report apart. The using-declaration keeps any other OnSelectLine overloads
// of the base visible, which the override of one would hide.
class SelectionLog : public OnScrollViewSelectDelegate {
public:
    using OnScrollViewSelectDelegate::OnSelectLine;
    void OnSelectLine(platform::UIView*, int row) override { rows.push_back(row); }
    void OnTurnPageBack() override { ++back; }
    void OnTurnPageNext() override { ++next; }
    std::vector<int> rows;
    int back = 0, next = 0;
};

class TradeGridViewTest : public uitest::UIKitTest {
protected:
    void SetUp() override {
        UIKitTest::SetUp();
        // Set before the grid is built, so construction and each later fill run under the same
        // value.
        g_nQMBBlackTitle = 1;
        grid = platform::New<QMBUITradeGridView>(CGRectMake(10, 40, 900, 420));
        window->addSubview(grid);
        grid->delegate = &log;
    }
    void TearDown() override {
        // The grid holds the address of log, and log is declared after grid, so it would be
        // destroyed first. Dropping the grid here, while the log and the base's window still
        // exist, avoids a grid that outlives its delegate.
        grid->removeFromSuperview();
        grid.reset();
        UIKitTest::TearDown();
    }
    // The window point of a point in a pane.
    CGPoint in(const platform::UIView* pane, double x, double y) {
        // Taps and picture pixels are in window coordinates, while the tests think in pane
        // coordinates, where row r starts at y = r * 34.
        return pane->convertPointToView(CGPointMake(x, y), window.get());
    }
    // Loads the grid the way a refresh does. The first pane gets cell 0 of each row, and an empty
    // row gives an empty text so that both panes keep the same number of rows. The content size
    // comes last because it reads maxCalcWidth, which follows from the texts set before it.
    void fill(const std::vector<std::string>& titles, const Rows& rows) {
        std::vector<std::string> first;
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

TEST_F(TradeGridViewTest, InitialSizesAndPanes) {
    EXPECT_EQ(grid->m_nTopViewHeight, 34);
    EXPECT_EQ(grid->m_nLeftViewWidth, 90);
    EXPECT_EQ(grid->maxShowRows(), 10);
    // 11 slots of 84 make 924, before any text has been set.
    EXPECT_EQ(grid->maxCalcWidth, 924);
    EXPECT_TRUE(grid->bShowFlush) << "pages turn only through the screen's toolbar";
    EXPECT_TRUE(grid->nextPage2()->isHidden());
    ASSERT_TRUE(grid->m_pINTopLeftView() && grid->m_pINHeaderView() && grid->m_pINTitleView() && grid->m_pINGridView());
    // The two lower panes are tied to each other: the first-column pane holds the cell pane, and
    // the cell pane has the first-column pane as its delegate.
    EXPECT_EQ(grid->m_pINTitleView()->inScrollView, grid->m_pINGridView());
    EXPECT_EQ(grid->m_pINGridView()->delegate, grid->m_pINTitleView());
    EXPECT_EQ(grid->ayColWidth(), std::vector<int>(50, 84));
    // The pane is 10 shown rows of 34, not the 386 left in a 420 high grid under the 34 high title
    // strip.
    EXPECT_EQ(grid->m_pINGridView()->frame().size.height, 340);
}

TEST_F(TradeGridViewTest, ColumnWidthsFollowTheWidestText) {
    const std::string wide = "2026-12-14 09:35:12 上海A股 委托";
    // Without this, a font that drew the text narrower than 84 would make the widening cases fail
    // for a reason that has nothing to do with the grid.
    ASSERT_GT(measure(wide), 84);
    struct Case {
        const char* name;
        std::vector<std::string> titles;
        Rows rows;
        std::vector<int> widths;  // of the first columns
    };
    const std::vector<Case> cases = {
        {"short texts stay 84", {"代码", "名称"}, {{"600000", "浦发"}}, {84, 84}},
        {"a long cell widens its column", {"时间", "名称"}, {{wide, "浦发"}}, {measure(wide), 84}},
        {"a long title widens its column", {"代码", wide}, {{"1", "2"}}, {84, measure(wide)}},
        {"a later row keeps the larger", {"a", "b"}, {{"1", "2"}, {wide, "2"}}, {measure(wide), 84}},
    };
    // The cases share one grid, so they also check that widths are not carried over: the second
    // case widens column 0, and the third expects it back at 84.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fill(c.titles, c.rows);
        for (std::size_t i = 0; i < c.widths.size(); ++i) EXPECT_EQ(grid->ayColWidth()[i], c.widths[i]) << i;
        EXPECT_EQ(grid->calcWidthTimes, 0);
    }
    // A new refresh replaces the widths of the old one.
    fill({"a", "b"}, {{"1", "2"}});
    EXPECT_EQ(grid->ayColWidth()[0], 84);
}

TEST_F(TradeGridViewTest, ContentWidthCoversElevenSlotsAndAtMostFiftySizedColumns) {
    fill({"代码", "名称", "数量"}, {{"600000", "浦发银行", "100"}});
    // Three columns need only 3 * 84 = 252, but the content never gets narrower than eleven slots.
    EXPECT_EQ(grid->maxCalcWidth, 11 * 84);
    EXPECT_EQ(grid->m_pINGridView()->ColumnSlots(3), 11);

    const std::string wide = "很长很长很长的列标题文字";
    std::vector<std::string> titles, cells;
    // The wide title stands at 2 and at 55. Only the first can change the total, because sizing
    // stops after 50 columns: 49 * 84 = 4116 plus the one wide column.
    for (int i = 0; i < 60; ++i) {
        titles.push_back(i == 55 || i == 2 ? wide : "列" + std::to_string(i));
        cells.push_back(std::to_string(i));
    }
    fill(titles, {cells});
    EXPECT_EQ(grid->ayColWidth().size(), 50u);
    EXPECT_EQ(grid->ayColWidth()[2], measure(wide));
    EXPECT_EQ(grid->maxCalcWidth, 49 * 84 + measure(wide)) << "only the first 50 columns count";
    // Eleven is a lower bound for the slots and not a cap, and the limit of 50 sized columns does
    // not reduce them either.
    EXPECT_EQ(grid->m_pINGridView()->ColumnSlots(60), 60);
    EXPECT_EQ(QMBUITradeGridView::GetColWidth(nullptr, 3, 84), 0);
    // The answer is 0 although column 0 is itself 84 wide, so the second argument does not pick a
    // single column's own width.
    EXPECT_EQ(QMBUITradeGridView::GetColWidth(&grid->ayColWidth(), 0, 84), 0);
    EXPECT_EQ(QMBINGridView::GetMaxWidth(3), 252);
}

// With index 3, the minus sign in "-120.50" turns the checked cells green and "86.00" turns them
// red. Indexes 0, -1 and 9 name no usable cell, so the column decides: 0 and 2 grey, 1 red. The
// gain cases use columns 0 and 2 because column 1 is red either way.
TEST_F(TradeGridViewTest, RowsTakeTheColourOfTheirProfitOrLoss) {
    QMBINGridView* cells = grid->m_pINGridView();
    const std::vector<std::string> loss{"600000", "浦发", "100", "-120.50"};
    const std::vector<std::string> gain{"600000", "浦发", "100", "86.00"};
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
        grid->setYinKuiIndex(c.index);
        EXPECT_EQ(cells->CellColor(*c.row, c.col), c.colour);
    }
}

TEST_F(TradeGridViewTest, OnlyTheShownRowsAreLabelled) {
    Rows rows;
    for (int i = 0; i < 14; ++i) rows.push_back({"R" + std::to_string(i), "x"});
    fill({"a", "b"}, rows);
    QMBINTitleView* first = grid->m_pINTitleView();
    ASSERT_TRUE(first->RowLabel(9));
    EXPECT_EQ(first->RowLabel(9)->text(), "R9");
    EXPECT_FALSE(first->RowLabel(9)->isHidden());
    EXPECT_FALSE(first->RowLabel(10)) << "no label beyond the shown rows";
    // Raising the limit must label rows 10 and 11 from the texts already held, without another
    // fill.
    grid->setMaxShowRows(12);
    EXPECT_EQ(first->RowLabel(11)->text(), "R11");
    EXPECT_EQ(grid->m_pINGridView()->frame().size.height, 12 * 34);
    // Labels are kept when the rows shrink, so a leftover one has to be both hidden and emptied,
    // or "R1" would stay behind.
    fill({"a"}, {{"only"}});
    EXPECT_EQ(first->RowLabel(0)->text(), "only");
    EXPECT_TRUE(first->RowLabel(1)->isHidden());
    EXPECT_EQ(first->RowLabel(1)->text(), "");
}

TEST_F(TradeGridViewTest, TouchesSelectOneRowInBothPanes) {
    fill({"代码", "名称", "盈亏"}, {{"600000", "浦发", "10"}, {"000001", "平安", "-5"}, {"601318", "中国平安", "3"}});
    QMBINGridView* cells = grid->m_pINGridView();
    QMBINTitleView* first = grid->m_pINTitleView();
    struct Step {
        const char* name;
        const platform::UIView* pane;
        double y;
        std::vector<int> reported;  // rows told to the screen by this touch
        int selected;               // then, in both panes
    };
    // The steps build on each other, since each starts from the selection the last one left. A
    // touch at y = 78 falls in row 78 / 34 = 2, y = 34 lies on a border and belongs to no row, and
    // y = 112 would be row 3, which has no data.
    const Step steps[] = {
        {"cell row 2", cells, 2 * 34 + 10, {2}, 2},
        {"the same row again", cells, 2 * 34 + 20, {}, 2},
        {"first column row 1", first, 34 + 5, {1}, 1},
        {"exactly on the border of rows 0 and 1", cells, 34, {}, 1},
        {"below the last row", cells, 3 * 34 + 10, {}, 1},
        {"first column, no text there", first, 5 * 34 + 10, {}, 1},
        {"cell row 0", cells, 10, {0}, 0},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        // Cleared for each step, so that an empty list means this touch reported nothing.
        log.rows.clear();
        tap(in(s.pane, 40, s.y));
        EXPECT_EQ(log.rows, s.reported);
        EXPECT_EQ(first->SelectedRow(), s.selected);
        ASSERT_FALSE(cells->storeTaps.empty());
        EXPECT_EQ(cells->storeTaps.front(), s.selected);
        EXPECT_EQ(grid->m_nSelectRow, s.selected);
    }
    // The last step left row 0 selected, so row 2 is chosen first; otherwise the return to row 0
    // could not be seen.
    tap(in(cells, 40, 2 * 34 + 10));
    grid->ClearSubViewArray();
    EXPECT_EQ(first->SelectedRow(), 0);
    EXPECT_EQ(cells->storeTaps, std::vector<int>{0});
}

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
         {{"600000", "浦发银行", "2000", "540.00", "7.850", "8.120", "A123456789"},
          {"000001", "平安银行", "1500", "-525.00", "11.300", "10.950", "0123456789"},
          {"601318", "中国平安", "300", "744.00", "45.200", "47.680", "A123456789"}});
    grid->setYinKuiIndex(3);
    tap(in(grid->m_pINGridView(), 40, 34 + 10));
    // Pending work runs before the grab, so the picture shows the selection the tap just made.
    loop->runPending();
    const QImage picture = platform::grabScreen();
    testsupport::saveScreenshot(picture, "trade_grid.png");
    // The selected row's fill under the cells, the corner text's colour in
    // the corner and rules across the eleven column slots.
    const CGPoint selected = in(grid->m_pINGridView(), 3, 34 + 3);
    EXPECT_EQ(QColor(picture.pixel(static_cast<int>(selected.x), static_cast<int>(selected.y))).rgb(),
              QColor(0x55, 0x55, 0x55).rgb());
    // y = 136 is below the three data rows, which end at 102, so the rule must be drawn for empty
    // rows too.
    const CGPoint farRule = in(grid->m_pINGridView(), 700, 4 * 34);
    ASSERT_LT(farRule.x, 1024);
    EXPECT_EQ(QColor(picture.pixel(static_cast<int>(farRule.x), static_cast<int>(farRule.y))).rgb(),
                  QColor(0x2C, 0x2C, 0x2C).rgb());
}

}  // namespace
