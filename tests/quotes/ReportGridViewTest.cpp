// The frozen-pane grid: cell comparison, swipe codes, change arrows, page
// layout, the row selection handshake between the panes, page swipes and
// the column limit; the quote list page's descriptors.
#include "../ui/UITestSupport.h"
#include "core/QMBCDisStyleObj.h"
#include "core/QMBCHqDataBuffer.h"
#include "core/QMBStringFunctions.h"
#include "market/QMBUserStockLists.h"
#include "platform/ui/QtViews.h"
#include "quotes/QMBUIReportGridView.h"
#include "quotes/QMBUIReportViewController.h"

#include <QImage>
#include <cstdlib>
#include <gtest/gtest.h>

namespace {

// Checks the report grid from its small pure functions up to the whole page that holds it. The
// helpers here build page content in the order the grid expects, with the name first, the data
// cells next and the code last; CreatePageData then splits it between a frozen pane for name and
// code and a scrolling pane for the rest. Both panes must agree on the chosen row, and what the
// page hears of it is collected by a recording delegate. The later tests leave the grid for the
// list descriptors, and then for the report page's request timers, which run on a virtual clock
// that the tests advance by hand.
QMBHQGridData cell(const char* text) {
    QMBHQGridData d;
    d.nsName = text;
    return d;
}

// A row has dataColumns + 2 cells, so rowsOf(2, 4) gives two rows of six. With n = 0 the page is
// empty.
std::vector<QMBHQGridRow> rowsOf(int n, int dataColumns = 3) {
    std::vector<QMBHQGridRow> rows;
    for (int i = 0; i < n; ++i) {
        QMBHQGridRow row{cell("名")};
        for (int j = 0; j < dataColumns; ++j) row.push_back(cell("1.00"));
        row.push_back(cell("600000"));
        rows.push_back(row);
    }
    return rows;
}

// Titles follow the same order as the cells of a row: the first and the last belong to the frozen
// corner, those between to the scrolling header.
std::vector<QMBColumnConfig> titlesOf(std::initializer_list<const char*> names) {
    std::vector<QMBColumnConfig> titles;
    for (const char* n : names) {
        QMBColumnConfig c;
        c.m_nsName = n;
        titles.push_back(c);
    }
    return titles;
}

// Page events share one list so that their order can be checked: swipe codes are stored as they
// come, while the calls for turning back and forward, which carry no code, are stored as -1 and
// -2.
struct Recorder : OnHQScrollViewSelectDelegate {
    void OnSelectLine(platform::UIView*, int row, int clicked) override { selections.emplace_back(row, clicked); }
    void OnPageChanged(platform::UIView*, int pageEvent) override { pages.push_back(pageEvent); }
    void OnTurnPageBack() override { pages.push_back(-1); }
    void OnTurnPageNext() override { pages.push_back(-2); }
    std::vector<std::pair<int, int>> selections;
    std::vector<int> pages;
};

}  // namespace

// Colour and change mark do not count, so a cell that differs only in them is the same data. Two
// nulls are equal, and a null never equals a cell.
TEST(QMBHQGridDataTest, ComparesByText) {
    QMBHQGridData a = cell("1.00"), b = cell("1.00"), c = cell("1.01");
    b.clColor = 0x123456;
    b.cChanged = 1;
    EXPECT_TRUE(QMBHQGridData::IsSameData(&a, &a));
    EXPECT_TRUE(QMBHQGridData::IsSameData(&a, &b));
    EXPECT_FALSE(QMBHQGridData::IsSameData(&a, &c));
    EXPECT_FALSE(QMBHQGridData::IsSameData(&a, nullptr));
    EXPECT_TRUE(QMBHQGridData::IsSameData(nullptr, nullptr));
}

// A movement must exceed 25 points to count. The longer axis decides, and on a tie the vertical
// one does: (30, 29) gives 39, (-30, -30) gives 40. y grows downwards, so a negative dy is an
// upward swipe, code 40.
TEST(GridPanesTest, SwipeClassification) {
    struct Case {
        double dx, dy;
        int code;
    } cases[] = {
        {-26, 0, 37}, {26, 0, 39}, {25, 0, 0}, {-25, 3, 0}, {0, -26, 40}, {0, 26, 38},
        {0, 25, 0},   {30, 29, 39}, {29, 30, 38}, {-30, -30, 40}, {0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dx << "," << c.dy);
        EXPECT_EQ(GetMouseMoveType(CGPointMake(100, 100), CGPointMake(100 + c.dx, 100 + c.dy)), c.code);
    }
}

// The text decides, not the number: "-0.00" has a minus sign and counts as a fall although its
// value is zero. A lone dash, the mark of a missing value, gets no arrow.
TEST(GridPanesTest, RiseAndFallArrows) {
    const std::pair<const char*, int> cases[] = {{"-1.20", -1}, {"0.00", 0}, {"-", 0}, {"", 0}, {"0.35", 1}, {"-0.00", -1}};
    for (const auto& [text, arrow] : cases) EXPECT_EQ(QMBUIHQINCenterView::ArrowOf(text), arrow) << text;
}

TEST(GridPanesTest, RowsOnBoundariesSelectNothing) {
    EXPECT_EQ(GridRowAt(10, 36, 3), 0);
    // With rows 36 high, y = 36 is the line between rows 0 and 1 and belongs to neither. Three
    // rows end at 108, so 110 is below them. A row height of zero answers -1 instead of dividing
    // by it.
    EXPECT_EQ(GridRowAt(36, 36, 3), -1);
    EXPECT_EQ(GridRowAt(37, 36, 3), 1);
    EXPECT_EQ(GridRowAt(110, 36, 3), -1) << "below the last row";
    EXPECT_EQ(GridRowAt(10, 0, 3), -1);
}

// The grid holds a plain pointer to the recorder, so TearDown takes the grid out of the window and
// releases it while the recorder still exists.
class ReportGridViewTest : public uitest::UIKitTest {
protected:
    void SetUp() override {
        UIKitTest::SetUp();
        grid = platform::New<QMBUIReportGridView>(CGRectMake(0, 0, 800, 400));
        window->addSubview(grid);
        grid->delegate = &page;
    }
    void TearDown() override {
        grid->removeFromSuperview();
        grid.reset();
        UIKitTest::TearDown();
    }
    Recorder page;
    std::shared_ptr<QMBUIReportGridView> grid;
};

TEST_F(ReportGridViewTest, LaysOutAtLeastTwentyRows) {
    struct Case {
        int rows;
        bool hideTop;
        int laidOut;
    } cases[] = {{7, false, 20}, {30, false, 30}, {7, true, 7}, {30, true, 30}, {0, false, 20}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rows);
        // Setting bShowTop to true takes the header away, as the margin of 0 after
        // SetShowTop(true) shows in the frame test. Without the header a short page is not filled
        // up to twenty rows.
        grid->bShowTop = c.hideTop;
        grid->CreatePageData(rowsOf(c.rows), titlesOf({"名称", "最新", "涨跌", "涨幅", "代码"}));
        EXPECT_EQ(grid->m_nMaxRowCount, c.laidOut);
        // Only the layout is padded; the data keeps its real count, so seven rows stay seven while
        // twenty are laid out.
        EXPECT_EQ(static_cast<int>(grid->m_ayGriddata.size()), c.rows);
        EXPECT_EQ(grid->m_pINCenterView()->rowCount, c.laidOut);
        EXPECT_EQ(grid->m_pINLeftView()->maxRowCount, c.laidOut);
        // The scrolling height follows the padded count: seven rows with the header give 20 * 36 =
        // 720 points.
        EXPECT_DOUBLE_EQ(grid->m_pCenterView()->contentSize().height, c.laidOut * 36.0);
    }
}

TEST_F(ReportGridViewTest, SplitsRowsAndTitles) {
    grid->CreatePageData(rowsOf(2, 4), titlesOf({"名称", "最新", "涨跌", "涨幅", "量", "代码"}));
    EXPECT_EQ(grid->m_pINLeftTopView()->nsName->m_nsName, "名称");
    EXPECT_EQ(grid->m_pINLeftTopView()->nsCode->m_nsName, "代码");
    // Six titles less the name and the code leave four for the scrolling header, so index 1 is the
    // third title given.
    ASSERT_EQ(grid->m_ayTitle.size(), 4u);
    EXPECT_EQ(grid->m_ayTitle[1].m_nsName, "涨跌");
    EXPECT_EQ(grid->m_nMaxColCount, 4);
    EXPECT_EQ(grid->m_ayNameData[0].nsName, "名");
    EXPECT_EQ(grid->m_ayCodeData[1].nsName, "600000");
    EXPECT_DOUBLE_EQ(grid->m_pCenterView()->contentSize().width, 4 * 85.0);

    // A row needs at least two cells, one for the name and one for the code, to be split between
    // the panes.
    grid->CreatePageData({{cell("only")}}, titlesOf({"名称", "代码"}));
    EXPECT_TRUE(grid->m_ayGriddata.empty()) << "a one-cell row is skipped";
    EXPECT_TRUE(grid->m_pINTopView()->ayHeaderString.empty()) << "two titles: corner only";
}

TEST_F(ReportGridViewTest, ColumnLimitAndCellWidth) {
    // Only two titles are given for sixteen data columns, so the column count used below comes
    // from the rows, not from the titles.
    grid->CreatePageData(rowsOf(5, 16), titlesOf({"名称", "代码"}));
    grid->setShowColNum(2);
    EXPECT_DOUBLE_EQ(grid->m_pCenterView()->contentSize().width, 170);
    EXPECT_EQ(grid->m_pINCenterView()->colCount, 2);
    // -1 lifts the limit and brings back every data column: 16 * 85 = 1360 points.
    grid->setShowColNum(-1);
    EXPECT_EQ(grid->showColNum, 16);
    EXPECT_DOUBLE_EQ(grid->m_pCenterView()->contentSize().width, 16 * 85.0);
    // Ten is the smallest cell width that can be set: both 5 and 0 leave the width at 10.
    grid->setM_nDefaultCellWidth(5);
    EXPECT_EQ(grid->m_nDefaultCellWidth, 10);
    grid->setM_nDefaultCellWidth(0);
    EXPECT_EQ(grid->m_nDefaultCellWidth, 10);
}

TEST_F(ReportGridViewTest, TheFrozenColumnCanBeJustTheNames) {
    grid->m_nLeftViewWidth = grid->m_nNameFieldWidth + grid->m_nCodeFieldWidth;
    // Setting the same frame again runs the layout, which takes over the width assigned directly
    // to the field.
    grid->setFrame(grid->frame());
    ASSERT_DOUBLE_EQ(grid->m_pINLeftView()->frame().size.width, 170);
    grid->SetNoStockCodeCol();
    // Of the 170 points the name keeps 90 and the 80 of the code column go.
    EXPECT_EQ(grid->GetLeftWidth(), 90);
    EXPECT_DOUBLE_EQ(grid->m_pINLeftView()->frame().size.width, 90);
    EXPECT_DOUBLE_EQ(grid->m_pLeftView()->frame().size.width, 90);
}

// Taps in either pane, as a table: each step's point, tap count and pane,
// and what the page hears.
TEST_F(ReportGridViewTest, SelectionHandshake) {
    grid->CreatePageData(rowsOf(5), titlesOf({"名称", "最新", "涨跌", "涨幅", "代码"}));
    auto* names = grid->m_pINLeftView();
    auto* cells = grid->m_pINCenterView();
    // The steps run in order on one grid, and each starts from the row the step before left
    // chosen. A pair in "heard" is the row and the click count the page is told.
    struct Step {
        bool dataPane;
        int row, taps;
        std::vector<std::pair<int, int>> heard;
    } steps[] = {
        {true, 2, 1, {{2, 1}}},   // another row: selected once, from the frozen column
        {true, 2, 1, {}},         // the same row again: nothing
        {true, 2, 2, {{2, 2}}},   // double tap on it: opened once
        {false, 3, 1, {{3, 1}}},  // frozen column, another row
        {false, 3, 1, {}},
        {false, 3, 2, {{3, 2}}},
        {false, 1, 2, {{1, 1}}},  // a double tap on another row only selects it
        {true, 4, 1, {{4, 1}}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message() << (s.dataPane ? "data " : "frozen ") << s.row << " x" << s.taps);
        // Cleared before each step, so a selection reported twice, once by each pane, would show
        // as two entries.
        page.selections.clear();
        // The middle of the row, for example y = 90 for row 2, well away from the boundary lines,
        // where no row is hit.
        const CGPoint p = CGPointMake(20, s.row * 36 + 18);
        if (s.dataPane) cells->HandleTouch(p, s.taps);
        else names->HandleTouch(p, s.taps, false);
        EXPECT_EQ(page.selections, s.heard);
        // Whichever pane was touched, the frozen pane, the grid and the data pane must end on the
        // same row, even in steps where the page hears nothing.
        EXPECT_EQ(names->curIndexRow, s.row);
        EXPECT_EQ(grid->selectTableIndex(), s.row);
        ASSERT_FALSE(cells->storeTaps.empty());
        EXPECT_EQ(cells->storeTaps.front(), s.row);
    }
}

// A fresh page has no row chosen in its panes: the first tap on row 0, in
// either pane, is a selection the page hears once.
TEST_F(ReportGridViewTest, TheFirstTapOnRowZeroIsReported) {
    for (const bool dataPane : {false, true}) {
        SCOPED_TRACE(dataPane ? "data pane" : "frozen column");
        // A new grid for each pane: the first pass leaves row 0 chosen, and a second tap on it
        // would be a repeat that is not reported.
        grid->removeFromSuperview();
        grid = platform::New<QMBUIReportGridView>(CGRectMake(0, 0, 800, 400));
        window->addSubview(grid);
        grid->delegate = &page;
        page.selections.clear();
        grid->CreatePageData(rowsOf(3), titlesOf({"名称", "最新", "代码"}));
        // The start value has to be -1. If the panes began at 0, the first tap on row 0 would look
        // like a tap on the row already chosen and be dropped.
        EXPECT_EQ(grid->m_pINLeftView()->curIndexRow, -1);
        EXPECT_EQ(grid->m_pINCenterView()->curIndexRow, -1);
        const CGPoint p = CGPointMake(20, 18);
        if (dataPane) grid->m_pINCenterView()->HandleTouch(p, 1);
        else grid->m_pINLeftView()->HandleTouch(p, 1, false);
        EXPECT_EQ(page.selections, (std::vector<std::pair<int, int>>{{0, 1}}));
    }
}

TEST_F(ReportGridViewTest, PanesTakeAChosenRowWhole) {
    grid->CreatePageData(rowsOf(5), titlesOf({"名称", "最新", "代码"}));
    auto* names = grid->m_pINLeftView();
    auto* cells = grid->m_pINCenterView();
    // Setting the row directly moves the current and the previous row together, so no trace of an
    // older selection stays behind.
    names->setCurIndexRow(3);
    EXPECT_EQ(names->curIndexRow, 3);
    EXPECT_EQ(names->preIndexRow, 3);
    EXPECT_EQ(names->nSelectRowPos, 3);
    EXPECT_EQ(names->selectRow, std::vector<int>{3});
    cells->setCurIndexRow(4);
    EXPECT_EQ(cells->curIndexRow, 4);
    EXPECT_EQ(cells->preIndexRow, 4);
    EXPECT_EQ(cells->storeTaps, std::vector<int>{4});

    cells->DoselectRow({});
    EXPECT_EQ(cells->storeTaps, std::vector<int>{4}) << "no rows given: nothing";
    // Of several rows the first is taken. Unlike setCurIndexRow, this keeps the row left behind,
    // 4, as preIndexRow.
    cells->DoselectRow({2, 0});
    EXPECT_EQ(cells->curIndexRow, 2);
    EXPECT_EQ(cells->preIndexRow, 4);
    EXPECT_EQ(cells->storeTaps, std::vector<int>{2});

    page.selections.clear();
    // Reports the count it is given, even for a row that was not chosen before. A double tap
    // through HandleTouch on another row is reported with a count of 1 instead.
    names->tapOnviewSelectRowIndex(1, 2);
    EXPECT_EQ(names->curIndexRow, 1);
    EXPECT_EQ(page.selections, (std::vector<std::pair<int, int>>{{1, 2}}));
}

TEST_F(ReportGridViewTest, PanesLayOutTwentyRowsForNone) {
    struct Case {
        // Zero and negative counts are replaced by twenty; a count of 1 or more is taken as it is.
        int asked, laidOut;
    } cases[] = {{0, 20}, {-3, 20}, {1, 1}, {30, 30}};
    auto* names = grid->m_pINLeftView();
    auto* cells = grid->m_pINCenterView();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.asked);
        names->ChangeMaxRowCount(c.asked);
        cells->ChangeMaxRowCount(c.asked);
        EXPECT_EQ(names->maxRowCount, c.laidOut);
        EXPECT_EQ(cells->rowCount, c.laidOut);
    }
    // Without the header a short page is not padded, but an empty one still gets its twenty rows,
    // since the panes replace a count of zero.
    grid->bShowTop = true;
    grid->CreatePageData({}, titlesOf({"名称", "最新", "代码"}));
    EXPECT_EQ(cells->rowCount, 20) << "a page without rows leaves 20 empty rows in the panes";
    EXPECT_EQ(names->maxRowCount, 20);
}

TEST_F(ReportGridViewTest, CellAndLabelFonts) {
    // The same rule the cells use: the style's report font size, or 16 when there is no style, but
    // not below 12.
    const int size = std::max(g_pDefStyle ? g_pDefStyle->m_nReportFontSize : 16, 12);
    QMBHQGridData plain = cell("1.00"), changed = cell("1.00");
    // A cell whose value has just changed is drawn in the normal weight at the same size, the
    // others in bold.
    changed.cChanged = 1;
    EXPECT_TRUE(QMBUIHQINCenterView::CellFont(plain).isBold());
    EXPECT_FALSE(QMBUIHQINCenterView::CellFont(changed).isBold());
    EXPECT_DOUBLE_EQ(QMBUIHQINCenterView::CellFont(plain).pointSize(), size);
    EXPECT_DOUBLE_EQ(QMBUIHQINCenterView::CellFont(changed).pointSize(), size);

    QMBColumnConfig title;
    title.m_nFontSize = 20;
    EXPECT_TRUE(QMBUIHQINTopView::TitleFont(title).isBold());
    EXPECT_DOUBLE_EQ(QMBUIHQINTopView::TitleFont(title).pointSize(), 20);

    grid->CreatePageData(rowsOf(3), titlesOf({"名称", "最新", "代码"}));
    // Drawing once is what lays out the first twenty labels. It has to come before the row counts
    // change, because labels made at the first drawing and labels added afterwards have different
    // fonts.
    platform::grabView(grid.get());
    auto* names = grid->m_pINLeftView();
    // Rows laid out at the first drawing, then rows added by a longer page,
    // then rows dropped and added again.
    names->ChangeMaxRowCount(30);
    // Shrinking to ten drops rows 10 to 29, so of the labels from the first drawing only rows 0 to
    // 9 are left.
    names->ChangeMaxRowCount(10);
    // Rows 10 to 24 are now added labels, with a bold name of 18 points and a code of 14. Rows 0
    // to 9 keep the fonts of the first drawing, which is why the table looks at both sides of the
    // border, rows 9 and 10.
    names->ChangeMaxRowCount(25);
    struct Case {
        int row;
        bool code, bold;
        double points;
    } cases[] = {{0, false, false, static_cast<double>(size)}, {0, true, false, 16}, {9, true, false, 16},
                 {10, false, true, 18},                      {10, true, false, 14}, {24, false, true, 18}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.row << (c.code ? " code" : " name"));
        const platform::UIFont font = names->LabelFont(c.row, c.code);
        EXPECT_EQ(font.isBold(), c.bold);
        EXPECT_DOUBLE_EQ(font.pointSize(), c.points);
    }
}

// A name wider than the name field is drawn smaller, whole, centred and on
// one line above the code, with room left at both sides: a name just too
// wide (a portfolio's six characters) as well as a much wider one.
TEST_F(ReportGridViewTest, ALongNameShrinksToTheNameField) {
    struct Case {
        const char* name;
        int maxHeight;  // of its ink, below the field's 16 points
    };
    // Nine and six characters at 16 points each make the widths of 144 and 96. The second barely
    // exceeds the field, so its ink only has to be less than 16 high, while the first must shrink
    // much further.
    const Case cases[] = {{"中华人民共和国万岁", 12}, {"稳健蓝筹组合", 16}};  // 144 and 96 points wide at 16
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<QMBHQGridRow> rows = rowsOf(2);
        rows[0].front().nsName = c.name;
        // The name is yellow and the code cyan, so the pixel scan can tell them apart by their red
        // and blue parts.
        rows[0].front().clColor = 0xFFFF00;
        rows[0].back().clColor = 0x00FFFF;
        grid->CreatePageData(rows, titlesOf({"名称", "最新", "涨跌", "涨幅", "代码"}));
        auto* names = grid->m_pINLeftView();
        const QImage picture = platform::grabView(names);
        testsupport::saveScreenshot(picture, "grid_long_name.png");
        const int width = names->nameWidth;
        ASSERT_LE(width, picture.width());
        // The limits start outside the range searched, so the first matching pixel replaces them
        // all. If none matches, last stays at -1 and the check after the loop stops the test.
        int first = width, last = -1, top = 36, bottom = -1;
        for (int x = 0; x < width; ++x)
            for (int y = 0; y < 36; ++y) {
                const QColor colour(picture.pixel(x, y));
                // The thresholds leave room for the softened edges of the letters, whose colour is
                // darker than the full yellow.
                if (colour.red() > 150 && colour.green() > 150 && colour.blue() < 100) {  // the name's yellow
                    first = std::min(first, x);
                    last = std::max(last, x);
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
            }
        ASSERT_GE(last, 0) << "the name is drawn";
        // Pixels 0 and 1 stay empty, and so do the last two of the field, since the ink may reach
        // width - 3 at most.
        EXPECT_GE(first, 2) << "room at the left";
        EXPECT_LE(last, width - 3) << "room at the right";
        // The upper two thirds of a 36 point row end at 24. A name wrapped onto a second line
        // would reach below that.
        EXPECT_LT(bottom, 2 * 36 / 3) << "one line, above the code";
        EXPECT_LT(bottom - top + 1, c.maxHeight) << "a smaller font than the field's 16 points";
    }
}

TEST_F(ReportGridViewTest, TheSelectionPictureGoesToTheDataPane) {
    auto image = platform::UIImage::imageNamed("Spacial选中背景.png");
    // Stops here if the picture did not load; otherwise the comparison below could succeed with
    // two nulls.
    ASSERT_TRUE(image);
    grid->SetSelectImage(image);
    EXPECT_EQ(grid->m_pINCenterView()->selectedImage, image);
}

TEST_F(ReportGridViewTest, SelectionByProgramAndOutOfRange) {
    grid->CreatePageData(rowsOf(3), titlesOf({"名称", "最新", "代码"}));
    grid->setSelectTableIndex(2);
    // A row chosen by program is reported with a click count of 0, which tells the page apart from
    // a tap, reported with 1 or 2.
    EXPECT_EQ(page.selections, (std::vector<std::pair<int, int>>{{2, 0}}));
    grid->setSelectTableIndex(2);
    // Row 7 is among the twenty rows laid out but has no data: the limit is the three rows of the
    // page.
    grid->setSelectTableIndex(7);
    EXPECT_EQ(page.selections.size(), 1u) << "same row and rows outside the page are ignored";
    grid->CleanContent();
    // Clearing leaves no row chosen and goes back to the twenty empty rows.
    EXPECT_EQ(grid->selectTableIndex(), -1);
    EXPECT_EQ(grid->m_nMaxRowCount, 20);
}

TEST_F(ReportGridViewTest, SwipesTurnScreensThenPages) {
    grid->CreatePageData(rowsOf(30), titlesOf({"名称", "最新", "代码"}));
    auto* centre = grid->m_pCenterView();
    // The largest scroll offset. Thirty rows make 30 * 36 = 1080 points, more than the grid's 400,
    // so there is something to scroll.
    const double last = centre->contentSize().height - centre->bounds().size.height;
    ASSERT_GT(last, 0);
    grid->OnPageChanged(nullptr, 38);
    EXPECT_EQ(page.pages, std::vector<int>{38}) << "down at the top: previous page";
    // Turning to the previous page lands at its end, so that reading goes on upwards without a
    // jump. This also puts the grid at the bottom, which the next swipe needs in order to turn the
    // page forward.
    EXPECT_DOUBLE_EQ(centre->contentOffset().y, last);
    grid->OnPageChanged(nullptr, 40);
    EXPECT_EQ(page.pages, (std::vector<int>{38, 40})) << "up at the bottom: next page";
    // The next page begins at its top, and from there the same swipe only scrolls, as the step
    // after this one shows.
    EXPECT_DOUBLE_EQ(centre->contentOffset().y, 0);
    grid->OnPageChanged(nullptr, 40);
    EXPECT_EQ(page.pages.size(), 2u) << "a screen down, no page";
    EXPECT_GT(centre->contentOffset().y, 0);
    // 41 is not one of the swipe codes and is ignored.
    grid->OnPageChanged(nullptr, 41);
    EXPECT_EQ(page.pages.size(), 2u);
    // These two pass straight on to the delegate, wherever the grid is scrolled to, and are
    // recorded as -2 and -1.
    grid->OnPageNext();
    grid->OnPageBack();
    EXPECT_EQ(page.pages, (std::vector<int>{38, 40, -2, -1}));
}

TEST_F(ReportGridViewTest, AFrozenColumnSwipeSelectsNothing) {
    grid->CreatePageData(rowsOf(5), titlesOf({"名称", "最新", "代码"}));
    // Thirty points sideways exceed the limit of 25, so the lift ends a swipe and must not be
    // taken for a tap on a row.
    drag(CGPointMake(40, 40), CGPointMake(40 + 30, 40), 3);
    EXPECT_TRUE(page.selections.empty());
}

// Keys 80 to 90 have a market and a name. Their neighbours 79 and 91 still give a descriptor,
// never a null pointer, with the common page fields filled in but market 0 and no name.
TEST(ReportDescriptorsTest, CombinedRankingKeys) {
    struct Case {
        int key;
        std::uint16_t market;
        const char* name;
    } cases[] = {
        {80, 0x1301, "沪深A股综和排名"}, {81, 0x1101, "上证A股综和排名"}, {82, 0x1102, "上证B股综和排名"},
        {83, 0x1201, "深证A股综和排名"}, {84, 0x1202, "深证B股综和排名"}, {85, 0x1103, "上证债券综排名"},
        {86, 0x1203, "深证债券综和排名"}, {87, 0x1104, "上证基金综和排名"}, {88, 0x1204, "深证基金综和排名"},
        {89, 0x1206, "中小板综合排名"},   {90, 0x120B, "创业板综合排名"},   {79, 0, ""},
        {91, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        auto info = QMBUIReportViewController::GetSpacialReportInfo(c.key);
        // Compared as unsigned 16 bits, so the result does not depend on whether the field is
        // signed.
        EXPECT_EQ(static_cast<std::uint16_t>(info->m_nReportType), c.market);
        EXPECT_EQ(info->m_nPageType, 2);
        EXPECT_EQ(info->m_nPageItem, 9);
        EXPECT_EQ(info->m_nCurReportType, 5);
        EXPECT_EQ(info->m_strName ? std::string(QMBBufferText(*info->m_strName)) : "", c.name);
    }
}

TEST(ReportDescriptorsTest, ListDescriptors) {
    // Each case owns its descriptor, so the array holds the only reference and releases it at the
    // end of the test.
    struct Case {
        std::unique_ptr<QMBReportInfo> info;
        const char* name;
        std::uint16_t market;
        std::int16_t type, cur;
    };
    Case cases[] = {
        {QMBUIReportViewController::GetUserStockReportInfo(), "我的自选", 0, 3, 0},
        {QMBUIReportViewController::GetRecentReportInfo(), "最近浏览", 0, 4, 3},
        {QMBUIReportViewController::GetDPIndexReportInfo(), "大盘指数", 0xB000, 4, 4},
        {QMBUIReportViewController::GetPaimingReportInfo("上证A股", 0x1101, 10057), "上证A股", 0x1101, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(QMBBufferText(*c.info->m_strName), c.name);
        // The cast matters for 0xB000: it is above 32767 and would read as a negative number in a
        // signed 16 bit field.
        EXPECT_EQ(static_cast<std::uint16_t>(c.info->m_nReportType), c.market);
        EXPECT_EQ(c.info->m_nPageItem, 10057);
        // The recently viewed and the index list share page type 4; only the current report type,
        // 3 or 4, tells them apart.
        EXPECT_EQ(c.info->m_nPageType, c.type);
        EXPECT_EQ(c.info->m_nCurReportType, c.cur);
    }
    EXPECT_TRUE(QMBUIReportViewController::GetRecentReportInfo()->IsRecent());
}

TEST(ReportDescriptorsTest, LayoutCodes) {
    struct Case {
        bool main;
        int page;
        std::uint32_t type, info;
    } cases[] = {{true, 2, 1, 6}, {true, 1, 1, 6}, {false, 2, 2, 6}, {false, 0x8000, 0x8000, 6}, {false, 4, 4, 7}};
    // The main report always takes type 1, whatever page number comes with it: (true, 2) gives 1.
    // Otherwise the page number becomes the type, and page 4 alone gets info 7 instead of 6.
    for (const Case& c : cases) {
        QMBUIReportViewController page;
        page.SetMainReport(c.main, c.page);
        EXPECT_EQ(page.m_nPageType, c.type);
        EXPECT_EQ(page.m_nPageInfo, c.info);
    }
}

// The page's two one-shot timers on the virtual clock: a burst of calls
// sends once, never sooner than 0.1 s after the last call.
class ReportPageTimersTest : public uitest::UIKitTest {};

TEST_F(ReportPageTimersTest, BurstsCoalesceIntoOneSend) {
    auto page = std::make_shared<QMBUIReportViewController>();
    // The index list: a list of its own whatever the code tables hold.
    page->SetMainReport(false, 0x8000);
    // Asking for the view loads the page, so the report kind has to be set before this line.
    page->view()->setFrame(CGRectMake(0, 0, 1024, 700));
    ASSERT_TRUE(page->host());
    ASSERT_TRUE(page->m_pGridView());
    ASSERT_TRUE(page->m_pHQView()) << "the chart area below the grid";
    loop->advance(1);
    // Later checks count from here, since only the first request, not the exact number made while
    // loading, is certain.
    const int requests = page->m_nRequests;
    EXPECT_GE(requests, 1) << "the first list is requested after loading";
    // Each call asks for 0.02 s but gets at least 0.1 s, and the next one comes after 0.05 s and
    // starts the wait anew. The burst lasts 0.25 s without a send.
    for (int i = 0; i < 5; ++i) {
        page->OpenAndCloseTimer(0, true, 0.02);
        loop->advance(0.05);
    }
    EXPECT_EQ(page->m_nRequests, requests) << "each call pushed the send back";
    // Together with the 0.05 s already passed since the last call this makes 0.11 s, just over the
    // minimum wait.
    loop->advance(0.06);
    EXPECT_EQ(page->m_nRequests, requests + 1);
    loop->advance(1);
    EXPECT_EQ(page->m_nRequests, requests + 1);

    page->OpenAndCloseTimer(0, true, 0.1);
    // The second argument opens or closes the timer; closing it in the same turn takes back the
    // send that was waiting.
    page->OpenAndCloseTimer(0, false, 0);
    loop->advance(1);
    EXPECT_EQ(page->m_nRequests, requests + 1) << "a closed timer sends nothing";

    page->ForceReloadData();
    loop->advance(0.15);
    EXPECT_EQ(page->m_nRequests, requests + 1) << "the forced reload waits 0.2 s";
    // 0.15 + 0.06 = 0.21 s, just past the reload's wait.
    loop->advance(0.06);
    EXPECT_EQ(page->m_nRequests, requests + 2);
}

// Reappearing asks again only after the page disappeared (or when the
// watchlist was edited elsewhere, which also clears the edit mark).
TEST_F(ReportPageTimersTest, ReappearingRequestsAfterADisappearanceOrAnEdit) {
    auto page = std::make_shared<QMBUIReportViewController>();
    page->SetMainReport(true, 1);
    page->view()->setFrame(CGRectMake(0, 0, 1024, 700));
    loop->advance(1);
    const int loaded = page->m_nRequests;
    page->viewDidAppear(false);
    loop->advance(1);
    EXPECT_EQ(page->m_nRequests, loaded) << "the first appearance follows the load's own request";

    // Disappearing only sets a mark. The next appearance uses it up and starts the timer, so one
    // disappearance leads to one request.
    page->viewDidDisappear(false);
    EXPECT_TRUE(page->m_bDelayRequestData);
    page->viewDidAppear(false);
    EXPECT_FALSE(page->m_bDelayRequestData);
    loop->advance(0.05);
    EXPECT_EQ(page->m_nRequests, loaded);
    // 0.11 s after the appearance, so the request has had its wait of 0.1 s.
    loop->advance(0.06);
    EXPECT_EQ(page->m_nRequests, loaded + 1);

    // The page has not disappeared since its last appearance, so this request is due to the edit
    // mark alone. The mark is global; clearing it also keeps the next page or test from asking
    // again.
    g_bIsUserStockChanged = 1;
    page->viewDidAppear(false);
    EXPECT_EQ(g_bIsUserStockChanged, 0);
    loop->advance(0.2);
    EXPECT_EQ(page->m_nRequests, loaded + 2);

    page->m_bDoubleClick = true;
    page->OnDealCancel();
    EXPECT_FALSE(page->m_bDoubleClick);
    // This descriptor can be null, so a caller has to check it; GetSpacialReportInfo, in contrast,
    // gives one even for keys it does not know.
    EXPECT_EQ(QMBUIReportViewController::GetUserBlockReportInfo(3), nullptr);
}

// The framed look: the nine pieces and the margins they give, and the
// header strip drawn across the whole width behind the titles.
TEST_F(ReportGridViewTest, FramePiecesAndTheHeaderStrip) {
    EXPECT_EQ(grid->userImgFrame, 1);
    for (const auto* piece : {&grid->imgLeftTop, &grid->imgLeftBottom, &grid->imgRightTop, &grid->imgRightBottom,
                              &grid->imgTop, &grid->imgBottom, &grid->imgLeft, &grid->imgRight, &grid->imgCenter})
        EXPECT_TRUE(*piece) << "every piece is in the bundle";
    EXPECT_GT(grid->frameSize.width, 0);
    // The top margin is the height of the header row, 36 points, the same as a data row.
    EXPECT_EQ(grid->topMargin, 36);
    grid->LoadAllImage(2);
    EXPECT_EQ(grid->frameStyle, 2);
    grid->LoadAllImage(-1);
    EXPECT_EQ(grid->frameStyle, 2) << "a negative style keeps the current one";

    grid->CreatePageData(rowsOf(3, 2), titlesOf({"名称", "最新", "涨幅", "代码"}));
    QImage picture = platform::grabView(grid.get());
    // Right of the last title the strip still covers the header row.
    const QColor strip(picture.pixel(780, 18));
    EXPECT_GT(strip.red() + strip.green() + strip.blue(), 30) << "the strip, not the black page";
    // Three rows below the header end at 36 + 3 * 36 = 144, so y = 200 shows a row without data.
    const QColor body(picture.pixel(780, 200));
    EXPECT_LT(body.red() + body.green() + body.blue(), 60) << "the dark background below";

    // Hiding the header gives its margin back to the rows.
    grid->SetShowTop(true);
    EXPECT_EQ(grid->topMargin, 0);
}
