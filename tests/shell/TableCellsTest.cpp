// The ready-made cells, the table that reports double taps and cell
// buttons, and the image view that tiles its image.
#include "../ui/UITestSupport.h"
#include "core/QMBColorFunctions.h"
#include "news/QMBImforItem.h"
#include "news/QMBtablecellview.h"
#include "platform/graphics/UIFont.h"
#include "shell/QMBTableCells.h"
#include "shell/ShellGlobals.h"

#include <QImage>

#include <gtest/gtest.h>

#include <cmath>

namespace {

using platform::NSIndexPath;

// Expected colours pass through the same kind of conversion from a colour number, so the tests do
// not depend on its byte order.
platform::CGColor colourOf(std::uint32_t c) { return UIColorRandom::colorByCOLORREF(c).cgColor(); }

// texts(3) gives t0, t1 and t2, so a column's text tells which entry it came from.
std::vector<std::string> texts(int n) {
    std::vector<std::string> out;
    for (int i = 0; i < n; ++i) out.push_back("t" + std::to_string(i));
    return out;
}

class TableCellsTest : public uitest::UIKitTest {};

TEST_F(TableCellsTest, AQuoteRowTakesThirteenTextsAndTheirColours) {
    auto cell = platform::New<QMBStockListTableCell>(CGRectMake(0, 0, 1000, 44));
    EXPECT_EQ(cell->column(0)->frame().origin.x, 0);
    EXPECT_EQ(cell->column(1)->frame().origin.x, 75);
    // Columns are 75 points apart, so column 12 starts at 12 * 75 = 900.
    EXPECT_EQ(cell->column(12)->frame().origin.x, 900);
    EXPECT_EQ(cell->column(12)->frame().origin.y, 8);
    EXPECT_EQ(cell->column(0)->textColor().cgColor(), colourOf(0xFFFF00));
    EXPECT_EQ(cell->column(5)->textColor().cgColor(), colourOf(0xCCCCCC));

    // The last two arguments are the row and the number of rows. Two of the fifteen texts have no
    // column and are dropped.
    cell->SetCellText(texts(15), std::nullopt, 0, 5);
    for (int k = 0; k < 13; ++k) EXPECT_EQ(cell->column(k)->text(), "t" + std::to_string(k));
    // An index past the last column gives null instead of reading out of range.
    EXPECT_EQ(cell->column(13), nullptr) << "no fourteenth column";

    // Colours may be fewer than texts: two are given for three, and the third column keeps the
    // colour it had. Columns without a text are emptied, because a reused cell would otherwise
    // show parts of its former row.
    cell->SetCellText(texts(3), std::vector<std::uint32_t>{0xFF0000, 0x00FF00}, 1, 5);
    EXPECT_EQ(cell->column(0)->textColor().cgColor(), colourOf(0xFF0000));
    EXPECT_EQ(cell->column(1)->textColor().cgColor(), colourOf(0x00FF00));
    EXPECT_EQ(cell->column(2)->textColor().cgColor(), colourOf(0xCCCCCC)) << "the third keeps its colour";
    EXPECT_EQ(cell->column(3)->text(), "") << "the columns of the row before are emptied";

    cell->SetCellText(std::nullopt, std::nullopt, 1, 5);
    for (int k = 0; k < 13; ++k) EXPECT_EQ(cell->column(k)->text(), "");
}

TEST_F(TableCellsTest, TheRowAfterTheLastOffersTheNextTenAndAReusedCellForgetsTheOffer) {
    auto cell = platform::New<QMBStockListTableCell>(CGRectMake(0, 0, 1000, 44));
    cell->SetCellText(texts(2), std::nullopt, 0, 5);
    // Row 5 of 5 is one past the last data row, whose index is 4. The texts passed are ignored
    // there and the offer goes into a label of its own.
    cell->SetCellText(texts(4), std::nullopt, 5, 5);
    EXPECT_EQ(cell->moreLabel()->text(), "请求下面10条信息");
    EXPECT_EQ(cell->column(0)->text(), "t0") << "the columns are left as they were";
    cell->SetCellText(texts(4), std::nullopt, 6, 5);
    // Had row 6 been treated as data, column 3 would now read t3.
    EXPECT_EQ(cell->column(3)->text(), "") << "a row beyond changes nothing";
    // Reused for a data row: no offer left over.
    cell->SetCellText(texts(4), std::nullopt, 2, 5);
    EXPECT_EQ(cell->moreLabel()->text(), "");
    EXPECT_EQ(cell->column(3)->text(), "t3");
}

TEST_F(TableCellsTest, TheSearchGridCellAndTheSettingsCell) {
    // Set before the cell is made, since the title colour is chosen from this global during
    // construction. The light cell below is built after the change for the same reason.
    g_nQMBBlackTitle = 1;
    auto grid = platform::New<QMBSearchGridTableCell>(CGRectMake(0, 0, 320, 40));
    // The two labels have no accessors and are found by their tags, 998 for the first and 999 for
    // the second.
    auto* first = dynamic_cast<platform::UILabel*>(grid->viewWithTag(998));
    auto* second = dynamic_cast<platform::UILabel*>(grid->viewWithTag(999));
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->textColor().cgColor(), colourOf(0xFFFF00));
    EXPECT_EQ(second->textColor().cgColor(), colourOf(0xCCCCCC));
    EXPECT_EQ(second->frame().origin.x, 180);
    grid->SetContentText("600010", "包钢股份");
    grid->SetContentTextColor(0x112233, 0x445566);
    EXPECT_EQ(first->text(), "600010");
    EXPECT_EQ(second->text(), "包钢股份");
    EXPECT_EQ(second->textColor().cgColor(), colourOf(0x445566));
    g_nQMBBlackTitle = 0;
    auto light = platform::New<QMBSearchGridTableCell>(CGRectMake(0, 0, 320, 40));
    EXPECT_EQ(dynamic_cast<platform::UILabel*>(light->viewWithTag(998))->textColor().cgColor(), colourOf(0x902F2B));
    // The flag is global and outlives this test, so it is set back to 1.
    g_nQMBBlackTitle = 1;

    auto settings = platform::New<QMBMyTableViewCellEx>(CGRectMake(0, 0, 320, 44));
    // Both controls start with an empty frame, so the positions checked below come from the cell.
    auto firstControl = platform::New<platform::UIView>(CGRectZero);
    auto secondControl = platform::New<platform::UIView>(CGRectZero);
    // The last argument is the top offset and applies to the caption and the control alike.
    settings->SetContentText("字体", firstControl, 5);
    EXPECT_EQ(settings->caption()->text(), "字体");
    EXPECT_EQ(settings->caption()->frame().origin.y, 5);
    EXPECT_EQ(settings->caption()->frame().origin.x, 20);
    EXPECT_EQ(firstControl->frame().origin.x, 176);
    EXPECT_EQ(firstControl->frame().origin.y, 5);
    settings->SetContentText("颜色", secondControl, 0);
    EXPECT_EQ(firstControl->superview(), nullptr) << "the control placed before goes";
    EXPECT_NE(secondControl->superview(), nullptr);
    EXPECT_NE(settings->caption()->superview(), nullptr);
    settings->SetContentText("颜色", nullptr, 0);
    EXPECT_NE(secondControl->superview(), nullptr) << "no new control: the old one stays";
}

// The count follows the width of the content, measured in bold 18 point and rounded down, plus 7.
// Empty content has a fixed place at 17, and wide content is held at 280 + 7 = 287 so the count
// stays inside the 320 point row.
TEST_F(TableCellsTest, TheInformationRowPlacesTheCountAfterTheContent) {
    auto cell = platform::New<QMBtablecellview>(CGRectMake(0, 0, 320, 62));
    EXPECT_EQ(QMBtablecellview::GetCellHeightForItem(nullptr), 62);
    // The cell looks the marker up by its tag and shows, hides and places it, so it has to be a
    // subview before the item is set.
    auto marker = platform::New<platform::UIView>(CGRectZero);
    marker->setTag(996);
    cell->addSubview(marker);
    auto* count = dynamic_cast<platform::UILabel*>(cell->viewWithTag(998));
    ASSERT_TRUE(count);
    const platform::UIFont bold = platform::UIFont::boldSystemFontOfSize(18);
    struct Case {
        std::string content;
        std::int32_t isIndex;
        double x;
    };
    const std::string shortText = "研报";
    const Case cases[] = {
        {"", 0, 17},
        {shortText, -1, std::floor(bold.sizeWithText(shortText).width) + 7},
        {std::string(60, 'W'), 2, 287},
    };
    // Text widths depend on the fonts installed. These assertions make sure that the short text
    // stays below the 280 limit and the long one reaches it, as the expected positions assume.
    ASSERT_LT(bold.sizeWithText(shortText).width, 280);
    ASSERT_GE(bold.sizeWithText(std::string(60, 'W')).width, 280);
    for (const Case& c : cases) {
        auto item = std::make_shared<QMBImforItem>();
        item->m_newscontent = c.content;
        item->m_newsSubCount = "(3)";
        item->m_nIsIndex = c.isIndex;
        cell->setCommunityItem(item);
        EXPECT_EQ(count->frame().origin.x, c.x) << c.content;
        EXPECT_EQ(count->frame().size.height, 57);
        EXPECT_EQ(count->text(), "(3)");
        // A negative index hides the marker; 0 already shows it. Its position is checked only
        // while it is visible.
        EXPECT_EQ(marker->isHidden(), c.isIndex < 0);
        if (c.isIndex >= 0) {
            EXPECT_EQ(marker->frame().origin.x, 280);
        }
    }
    cell->setSelected(true);
    EXPECT_EQ(count->textColor().cgColor(), colourOf(0xFFFFFF));
    // The click is passed along the responder chain, and false reports that nobody there took it.
    EXPECT_FALSE(cell->OnClickDetalButton()) << "no responder answers outside an information page";
}

// ---- The touch table ----

class Rows : public platform::UITableViewDataSource, public QMBTouchTableViewDelegate {
public:
    // Two sections of three rows, so the same row number occurs in both and a comparison of row
    // numbers alone would be found out.
    int numberOfSectionsInTableView(platform::UITableView*) override { return 2; }
    int numberOfRowsInSection(platform::UITableView*, int) override { return 3; }
    std::shared_ptr<platform::UITableViewCell> cellForRowAtIndexPath(platform::UITableView*, NSIndexPath) override {
        return platform::New<QMBStockListTableCell>(CGRectMake(0, 0, 320, 44));
    }
    // With rows of 44 points and no headers, y = 20 falls in row 0 and y = 64 = 44 + 20 in row 1.
    double heightForRowAtIndexPath(platform::UITableView*, NSIndexPath) override { return 44; }
    double heightForHeaderInSection(platform::UITableView*, int) override { return 0; }
    void didDoubleTapRowAtIndexPath(platform::UITableView*, NSIndexPath p) override { doubles.push_back(p); }
    void clickButtonForRowWithIndexPath(platform::UITableView*, NSIndexPath p) override { buttons.push_back(p); }
    void didSelectRowAtIndexPath(platform::UITableView*, NSIndexPath p) override { selects.push_back(p); }
    std::vector<NSIndexPath> doubles, buttons, selects;
};

TEST_F(TableCellsTest, ADoubleTapCountsOnlyOnTheRowOfTheFirstTap) {
    Rows rows;
    auto table = platform::New<QMBTouchTableView>(CGRectMake(0, 0, 320, 400));
    table->setDataSource(&rows);
    table->setDelegate(&rows);
    window->addSubview(table);
    table->reloadData();
    const CGPoint row0 = CGPointMake(100, 20), row1 = CGPointMake(100, 64);
    // Taken from the table after reloadData, so the test does not assume how the sections are
    // spaced.
    const CGPoint otherSection = CGPointMake(100, table->rectForRowAtIndexPath(NSIndexPath{1, 0}).origin.y + 20);

    tap(row0);
    EXPECT_TRUE(rows.doubles.empty());
    ASSERT_TRUE(table->indexPathOfLastSelectedRow());
    EXPECT_EQ(*table->indexPathOfLastSelectedRow(), (NSIndexPath{0, 0}));
    // The second argument is the tap count. The double tap counts because the single tap before it
    // left row 0 as the last selected row.
    tap(row0, 2);
    EXPECT_EQ(rows.doubles, std::vector<NSIndexPath>{(NSIndexPath{0, 0})});
    tap(row1, 2);
    EXPECT_EQ(rows.doubles.size(), 1u) << "a second tap on another row";
    tap(otherSection, 2);
    EXPECT_EQ(rows.doubles.size(), 1u) << "the same row number in another section";
    // The refused double tap still moves the remembered row, which the next double tap is compared
    // with.
    EXPECT_EQ(*table->indexPathOfLastSelectedRow(), (NSIndexPath{1, 0}));

    // A cell's button reaches the delegate with the cell's row.
    auto* cell = dynamic_cast<QMBStockListTableCell*>(table->cellForRowAtIndexPath(NSIndexPath{0, 2}));
    ASSERT_TRUE(cell);
    // The cell knows neither its row nor the delegate from the data source; the table works out
    // the index path and passes it on.
    cell->doClick();
    EXPECT_EQ(rows.buttons, std::vector<NSIndexPath>{(NSIndexPath{0, 2})});
    // The taps above have already selected rows, so their entries are removed first.
    rows.selects.clear();
    table->didSelectRowAtIndexPath(NSIndexPath{1, 1});
    EXPECT_EQ(rows.selects, std::vector<NSIndexPath>{(NSIndexPath{1, 1})});
    // This changes the table's own selection, whereas the call above is checked for reaching the
    // delegate.
    table->immediatelySelectRowAtIndexPath(NSIndexPath{1, 2});
    EXPECT_EQ(table->indexPathForSelectedRow(), (NSIndexPath{1, 2}));
}

// ---- The image view ----

TEST_F(TableCellsTest, StyleOneTilesTheImageDownwards) {
    struct Case {
        double view, image;
        int tiles;
    };
    // A 25 point view needs tiles at 0, 10 and 20, so the last one is cut short. A remainder of
    // half a point adds no further tile, and an image of height 0 gives no tiles instead of a
    // division by zero.
    for (const Case& c : {Case{25, 10, 3}, Case{20, 10, 2}, Case{5, 10, 1}, Case{20.5, 10, 2}, Case{20, 0, 0}})
        EXPECT_EQ(QMBUIBaseImageView::TileCount(c.view, c.image), c.tiles) << c.view << "/" << c.image;

    // The fake picture is a grey plate with a darker rim: tiles show a rim every 10 points.
    platform::UIImage::setFakeImage("tile.png", CGSizeMake(10, 10));
    auto tiled = platform::New<QMBUIBaseImageView>(CGRectMake(100, 100, 10, 25));
    tiled->image = platform::UIImage::imageNamed("tile.png");
    // The second view keeps the default style and has the same size and image, so the pictures
    // differ by the style alone.
    tiled->drawStyle = 1;
    auto stretched = platform::New<QMBUIBaseImageView>(CGRectMake(120, 100, 10, 25));
    stretched->image = platform::UIImage::imageNamed("tile.png");
    window->addSubview(tiled);
    window->addSubview(stretched);
    const QImage picture = platform::grabScreen();
    const QColor rim(0x50, 0x50, 0x50);
    // The views start at y = 100, so 110 is the top rim of the second tile. x = 105 is the middle
    // of the view, away from the side rims.
    EXPECT_EQ(picture.pixelColor(105, 110), rim);
    EXPECT_EQ(picture.pixelColor(105, 120), rim) << "the third tile starts at 20";
    // The third tile covers 120 to 130 while the view ends at 125, so 124 must still show the
    // plate and not the black behind it.
    EXPECT_NE(picture.pixelColor(105, 124), QColor(0, 0, 0)) << "and overhangs the view's end";
    EXPECT_NE(picture.pixelColor(125, 110), rim) << "stretched: one plate";
    EXPECT_NE(picture.pixelColor(125, 120), rim);
    // Stretched over the full height, the plate has its top rim at the view's top edge and none at
    // 110 or 120.
    EXPECT_EQ(picture.pixelColor(125, 100), rim);
}

}  // namespace
