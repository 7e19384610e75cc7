// The shared styles: dialog rows by their mode, the position table, field
// backgrounds, table and cell looks in both variants, section headers and
// menu rows.
#include "core/QMBColorFunctions.h"
#include "platform/graphics/QtGraphics.h"
#include "platform/graphics/UIImage.h"
#include "shell/QMBUIBaseStyle.h"
#include "shell/QMBUIBaseTextField.h"
#include "shell/ShellGlobals.h"
#include "../ui/UITestSupport.h"

#include <gtest/gtest.h>

namespace {

// The look under test is chosen by the process-wide g_nQMBBlackTitle, which the tests overwrite as
// they go. The fixture keeps the value it found and starts every test at 1, the dark variant, so a
// test that ends with 0 changes neither the next test here nor one of another suite.
class BaseStyleTest : public uitest::UIKitTest {
protected:
    void SetUp() override {
        UIKitTest::SetUp();
        saved = g_nQMBBlackTitle;
        g_nQMBBlackTitle = 1;
    }
    void TearDown() override {
        g_nQMBBlackTitle = saved;
        UIKitTest::TearDown();
    }
    // QColor::rgb() reports an opaque alpha in its top byte, 0xFF1D1D1D for the dark background.
    // The mask drops it, so the colours can be compared as plain 0xRRGGBB numbers.
    static unsigned rgb(const platform::UIColor& c) { return platform::graphics::toQColor(c.cgColor()).rgb() & 0xFFFFFF; }
    int saved = 1;
};

}  // namespace

TEST_F(BaseStyleTest, DialogRowsLayTheCaptionAndFieldOutByTheirMode) {
    // The mode is read digit by digit in hexadecimal. The lowest picks the row's position and so
    // its height, the next the field background (1 small, 2 large), and the third where that
    // background goes (0 or 1 in the row, 2 none, 4 inside the field).
    struct Case {
        const char* what;
        int top, mode;
        // All three frames are in the parent's coordinates, not the row's: the first row's caption
        // at y 105 is the top of 100 plus the position's offset of 5.
        CGRect row, caption, field;
        // The top for the row that follows, which is this top plus the row's height: 100 + 48 =
        // 148, or 10 + 64 = 74 for the double last row.
        int next;
        bool backgroundInRow;
    };
    // The small background lies at (100, 6) in a row that starts at x 8, and the field begins 12
    // further in: 8 + 100 + 12 = 120. Its y is 6 + 4 = 10, or just 6 when the third digit is 1. In
    // the double last row the caption moves up to 10 - 5 = 5, while the field stays 10 below the
    // top as in a middle row.
    const Case cases[] = {
        {"middle row, small background", 0, 0x11, {{8, 0}, {304, 43}}, {{26, 0}, {100, 43}}, {{120, 10}, {160, 30}}, 43,
         true},
        {"first row, large background", 100, 0x20, {{8, 100}, {304, 48}}, {{26, 105}, {100, 43}},
         {{40, 113}, {240, 30}}, 148, true},
        {"field at the background's top", 0, 0x111, {{8, 0}, {304, 43}}, {{26, 0}, {100, 43}}, {{120, 6}, {160, 30}},
         43, true},
        {"no field background", 0, 0x211, {{8, 0}, {304, 43}}, {{26, 0}, {100, 43}}, {{120, 10}, {160, 30}}, 43, false},
        {"last row of double height", 10, 0x13, {{8, 10}, {304, 64}}, {{26, 5}, {100, 43}}, {{120, 20}, {160, 30}}, 74,
         true},
        {"last row", 0, 0x12, {{8, 0}, {304, 53}}, {{26, 0}, {100, 43}}, {{120, 10}, {160, 30}}, 53, true},
    };
    // New views for each case, since the checks below count subviews and a shared parent would
    // gather the rows of all cases.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto parent = platform::New<platform::UIView>(CGRectMake(0, 0, 320, 400));
        auto caption = platform::New<platform::UILabel>(CGRectZero);
        auto field = platform::New<QMBUIBaseTextField>(CGRectZero);
        EXPECT_EQ(QMBUIBaseStyle::SetDialogTableCell(parent.get(), c.top, c.mode, caption.get(), field.get()), c.next);
        // Only the row is added to the parent. The caption and the field get their frames but are
        // not made subviews of the parent by the call.
        ASSERT_EQ(parent->subviews().size(), 1u);
        auto* row = dynamic_cast<platform::UIImageView*>(parent->subviews()[0].get());
        ASSERT_TRUE(row);
        EXPECT_EQ(row->frame(), c.row);
        EXPECT_EQ(caption->frame(), c.caption);
        EXPECT_EQ(field->frame(), c.field);
        // With the third digit at 2 the row stays empty, which also shows that neither caption nor
        // field is put inside it.
        EXPECT_EQ(row->subviews().size(), c.backgroundInRow ? 1u : 0u);
    }
}

TEST_F(BaseStyleTest, TheFieldBackgroundCanSitInsideTheField) {
    auto parent = platform::New<platform::UIView>(CGRectMake(0, 0, 320, 400));
    auto field = platform::New<QMBUIBaseTextField>(CGRectZero);
    // The third digit of 4 moves the background out of the row and into the field. The call also
    // takes a null caption here.
    QMBUIBaseStyle::SetDialogTableCell(parent.get(), 0, 0x411, nullptr, field.get());
    auto* row = parent->subviews()[0].get();
    EXPECT_TRUE(row->subviews().empty());
    ASSERT_FALSE(field->subviews().empty());
    auto* background = dynamic_cast<platform::UIImageView*>(field->subviews()[0].get());
    ASSERT_TRUE(background) << "behind the field's text";
    // The frame is in the field's own coordinates, so the 12 by which a field is set in from its
    // background comes back as -12. The full width of 180 is kept, with the part left of the field
    // at negative x.
    EXPECT_EQ(background->frame(), CGRectMake(-12, 0, 180, 30));
}

// The second digit of 3 lays out two views side by side at a common size, taken from the frames
// they arrive with. Width and height are each the larger of the two, with the fraction cut off:
// 70.6 and 90.8 give 90, 30 and 20 give 30.
TEST_F(BaseStyleTest, ButtonRowsTakeTheLargerSizeOfCaptionAndField) {
    auto parent = platform::New<platform::UIView>(CGRectMake(0, 0, 320, 400));
    auto first = platform::New<platform::UILabel>(CGRectMake(0, 0, 70.6, 30));
    auto second = platform::New<platform::UILabel>(CGRectMake(0, 0, 90.8, 20));
    EXPECT_EQ(QMBUIBaseStyle::SetDialogTableCell(parent.get(), 50, 0x31, first.get(), second.get()), 93);
    // 90 x 30; y = (43 - 30) / 2 = 6 in the row at (8, 50).
    EXPECT_EQ(first->frame(), CGRectMake(28, 56, 90, 30));
    // The second view is placed by its right edge, at 280 within the row: 280 - 90 = 190 here, and
    // 280 - 78 = 202 for the single one below.
    EXPECT_EQ(second->frame(), CGRectMake(8 + 190, 56, 90, 30));
    auto* row = parent->subviews()[0].get();
    EXPECT_EQ(row->subviews().size(), 2u);

    // Without a caption: 78 x 38, and a first row's offset of 5 puts it at 7.
    auto alone = platform::New<platform::UIView>(CGRectMake(0, 0, 320, 400));
    // The 10 x 10 it arrives with plays no part, as the size without a caption is 78 x 38. The
    // expected y of 10 is (48 - 38) / 2 = 5 in a first row 48 high, plus that row's offset of 5.
    auto onlyField = platform::New<platform::UILabel>(CGRectMake(0, 0, 10, 10));
    QMBUIBaseStyle::SetDialogTableCell(alone.get(), 0, 0x30, nullptr, onlyField.get());
    EXPECT_EQ(onlyField->frame(), CGRectMake(8 + 202, 10, 78, 38));
}

TEST_F(BaseStyleTest, PositionsAndFieldBackgrounds) {
    struct Case {
        int mode, height, offset;
        const char* dark;
        const char* light;
    };
    // Only the lowest digit counts for the position, so 0x21 reads as 1. Positions outside 0 to 3,
    // such as 7 and 15, fall back to the height 48 with no offset and an empty picture name.
    const Case cases[] = {
        {0, 48, 5, "QMBTableGroupCellHeader.png", "QMBTableGroupCellHeaderWhite.png"},
        {0x21, 43, 0, "QMBTableGroupCellCenter.png", "QMBTableGroupCellCenterWhite.png"},
        {2, 53, 0, "QMBTableGroupCellFooter.png", "QMBTableGroupCellFooterWhite.png"},
        {3, 64, -5, "QMBTableGroupCellFooterBig.png", "QMBTableGroupCellFooterBigWhite.png"},
        {7, 48, 0, "", ""},
        {15, 48, 0, "", ""},
    };
    for (const Case& c : cases) {
        // Set again in every round, because the round before ended in the light variant and the
        // dark name is checked first.
        g_nQMBBlackTitle = 1;
        EXPECT_EQ(QMBUIBaseStyle::QMBBaseCellHeight(c.mode), c.height) << c.mode;
        EXPECT_EQ(QMBUIBaseStyle::QMBBaseCellVCenter(c.mode), c.offset) << c.mode;
        EXPECT_EQ(QMBUIBaseStyle::QMBBaseCellBackImageName(c.mode), c.dark) << c.mode;
        g_nQMBBlackTitle = 0;
        EXPECT_EQ(QMBUIBaseStyle::QMBBaseCellBackImageName(c.mode), c.light) << c.mode;
    }
    // Pairs of a row number and the position expected for it. 0 is the first row, -1 the last, -2
    // the last of double height, and other numbers, such as 5, give the middle row.
    const int rows[][2] = {{0, 0}, {-1, 2}, {-2, 3}, {5, 1}, {1, 1}};
    for (const auto& r : rows) EXPECT_EQ(QMBUIBaseStyle::GetTabelCellSubViewMode(r[0]), r[1]) << r[0];

    // A background 35 high is centred in 43, (43 - 35) / 2 = 4, and a first row adds its offset of
    // 5 to reach 9. The small one gives (43 - 30) / 2 = 6 with the fraction cut.
    EXPECT_EQ(QMBUIBaseStyle::GetTabelCellSubViewBG(0x20)->frame(), CGRectMake(20, 9, 260, 35));
    EXPECT_EQ(QMBUIBaseStyle::GetTabelCellSubViewBG(0x21)->frame(), CGRectMake(20, 4, 260, 35));
    EXPECT_EQ(QMBUIBaseStyle::GetTabelCellSubViewBG(0x11)->frame(), CGRectMake(100, 6, 180, 30));
    // Without a background digit the view still comes back, with the small one's frame but no
    // picture, so a caller gets a view either way.
    auto plain = QMBUIBaseStyle::GetTabelCellSubViewBG(0x01);
    EXPECT_EQ(plain->frame(), CGRectMake(100, 6, 180, 30));
    EXPECT_FALSE(plain->image());
}

TEST_F(BaseStyleTest, TablesInTheDarkAndLightVariants) {
    struct Case {
        int flag, mode;
        unsigned background, separator;
        platform::UIScrollViewIndicatorStyle indicators;
    };
    // Mode -1 follows the global flag, while 0 asks for the dark look and 3 for the light one
    // whatever the flag says. The last two cases set the flag against the mode to prove that.
    const Case cases[] = {
        {1, -1, 0x1D1D1D, 0x262626, platform::UIScrollViewIndicatorStyleWhite},
        {0, -1, 0xF5F5F5, 0xFF0000, platform::UIScrollViewIndicatorStyleBlack},
        {0, 0, 0x1D1D1D, 0x262626, platform::UIScrollViewIndicatorStyleWhite},
        {1, 3, 0xF5F5F5, 0xFF0000, platform::UIScrollViewIndicatorStyleBlack},
    };
    for (const Case& c : cases) {
        g_nQMBBlackTitle = c.flag;
        auto table = platform::New<platform::UITableView>(CGRectMake(0, 0, 300, 300), platform::UITableViewStylePlain);
        QMBUIBaseStyle::SetTableViewStyleQuery(table.get(), c.mode);
        // Must hold before the next line, which dereferences the colour.
        ASSERT_TRUE(table->backgroundColor());
        EXPECT_EQ(rgb(*table->backgroundColor()), c.background) << c.flag << " " << c.mode;
        EXPECT_EQ(rgb(table->separatorColor()), c.separator);
        // The separator colour is set although the style draws no separators, so the two have to
        // be checked apart.
        EXPECT_EQ(table->separatorStyle(), platform::UITableViewCellSeparatorStyleNone);
        EXPECT_EQ(table->indicatorStyle(), c.indicators);
    }
    auto menu = platform::New<platform::UITableView>(CGRectMake(0, 0, 300, 300), platform::UITableViewStylePlain);
    QMBUIBaseStyle::SetTableViewStyleMenu(menu.get(), 5);
    EXPECT_EQ(rgb(menu->separatorColor()), 0x353535u);
    // A null table is accepted; the check is that the call returns.
    QMBUIBaseStyle::SetTableViewStyle(nullptr, 0);

    // The last case left the flag at 1, and the text colours expected below are the light
    // variant's.
    g_nQMBBlackTitle = 0;
    auto label = QMBUIBaseStyle::GetTabelCellSubLable(0);
    EXPECT_EQ(label->frame(), CGRectMake(18, 5, 100, 43));
    EXPECT_EQ(rgb(label->textColor()), 0x3D3D3Du);
    auto field = QMBUIBaseStyle::GetTabelCellSubTextField(1);
    EXPECT_EQ(field->frame(), CGRectMake(110, 10, 162, 24));
    EXPECT_EQ(rgb(field->textColor()), 0x676767u);
    EXPECT_EQ(field->font().pointSize(), 16);
    EXPECT_EQ(field->keyboardType(), platform::UIKeyboardTypeNumbersAndPunctuation);
}

TEST_F(BaseStyleTest, CellsAndSectionHeaders) {
    // The picture is registered under the exact name that the last row takes in the dark variant,
    // so the background view has an image to find. With another name or variant the lookup would
    // ask for a different file.
    platform::UIImage::setFakeImage("QMBTableGroupCellFooter.png", CGSizeMake(304, 53));
    auto cell = platform::UITableViewCell::cellWithStyle(platform::UITableViewCellStyleDefault, "c");
    QMBUIBaseStyle::SetTableCellStyle(cell.get(), -1);
    auto* background = dynamic_cast<platform::UIImageView*>(cell->backgroundView());
    ASSERT_TRUE(background);
    EXPECT_TRUE(background->image()) << "the last row's picture";
    EXPECT_EQ(cell->selectionStyle(), platform::UITableViewCellSelectionStyleNone);
    QMBUIBaseStyle::SetTableCellStyleReport(cell.get(), 0);
    ASSERT_TRUE(cell->selectedBackgroundView());
    EXPECT_EQ(cell->selectedBackgroundView()->frame(), CGRectMake(0, 0, 320, 36));

    auto parent = platform::New<platform::UIView>(CGRectMake(0, 0, 320, 200));
    // A view that is there first, so that the header has something to go behind. In an empty
    // parent, front and back would be the same place.
    parent->addSubview(platform::New<platform::UIView>(CGRectMake(0, 0, 10, 10)));
    int top = 0;
    // The call moves top past the header, from 0 to 0 + 45, ready for what is laid out below it.
    auto header = QMBUIBaseStyle::initQMBUIBaseCellSection(parent.get(), "账户信息", &top);
    EXPECT_EQ(top, 45);
    EXPECT_EQ(header->tag(), 257);
    // Subviews are kept back to front, so the first one is drawn under the others.
    EXPECT_EQ(parent->subviews().front(), header) << "behind everything";
    auto* title = dynamic_cast<platform::UILabel*>(header->subviews().at(0).get());
    ASSERT_TRUE(title);
    EXPECT_EQ(title->frame(), CGRectMake(20, 0, 200, 45));
    EXPECT_EQ(rgb(title->textColor()), 0xFFFF00u);
    g_nQMBBlackTitle = 0;
    // Neither a parent nor a top is required: the header is still built and returned, and the
    // caller's pointer keeps it alive.
    auto light = QMBUIBaseStyle::initQMBUIBaseCellSection(nullptr, "账户信息");
    EXPECT_EQ(rgb(dynamic_cast<platform::UILabel*>(light->subviews().at(0).get())->textColor()), 0x902F2Bu);
}

// The style calls build a cell's caption and indicator once and find them again by tag when the
// cell is reused. Some values differ between the two passes, so each cell here is styled more than
// once and the order of the calls matters.
TEST_F(BaseStyleTest, MenuRowsNewAndReused) {
    // Gives null when the cell has no caption yet or the tagged view is not a label.
    auto caption = [](platform::UITableViewCell* cell) {
        return dynamic_cast<platform::UILabel*>(cell->contentView()->viewWithTag(QMBUIBaseStyle::kCaptionTag));
    };
    auto cell = platform::UITableViewCell::cellWithStyle(platform::UITableViewCellStyleDefault, "m");
    // The frame has to be set before styling, as the indicator is centred in the cell's height:
    // (43 - 12) / 2 = 15.5.
    cell->setFrame(CGRectMake(0, 0, 320, 43));
    QMBUIBaseStyle::SetVQTableCellStyleMenu(cell.get(), "交易", 0x10000, false);
    ASSERT_TRUE(caption(cell.get()));
    EXPECT_EQ(caption(cell.get())->text(), "   交易");
    EXPECT_EQ(caption(cell.get())->frame(), CGRectMake(10, 0, 300, 43));
    auto* indicator = cell->contentView()->viewWithTag(QMBUIBaseStyle::kIndicatorTag);
    ASSERT_TRUE(indicator);
    EXPECT_EQ(indicator->frame(), CGRectMake(10, 15.5, 12, 12)) << "closed: a sub-menu not expanded";
    // The second call on the same cell is the reuse path. The caption is framed anew, one point in
    // from top and bottom (43 - 2 = 41), and takes the new text.
    QMBUIBaseStyle::SetVQTableCellStyleMenu(cell.get(), "查询", 0x10000, true);
    EXPECT_EQ(caption(cell.get())->frame(), CGRectMake(10, 1, 300, 41));
    EXPECT_EQ(caption(cell.get())->text(), "   查询");
    EXPECT_EQ(cell->contentView()->viewWithTag(QMBUIBaseStyle::kIndicatorTag), indicator) << "left alone on reuse";

    auto open = platform::UITableViewCell::cellWithStyle(platform::UITableViewCellStyleDefault, "m");
    open->setFrame(CGRectMake(0, 0, 320, 43));
    QMBUIBaseStyle::SetVQTableCellStyleMenu(open.get(), "买入", 0, false);
    // Without 0x10000 the indicator is a flat bar 4 high, centred at (43 - 4) / 2 = 19.5.
    EXPECT_EQ(open->contentView()->viewWithTag(QMBUIBaseStyle::kIndicatorTag)->frame(), CGRectMake(10, 19.5, 12, 4));

    auto second = platform::UITableViewCell::cellWithStyle(platform::UITableViewCellStyleDefault, "s");
    // Level 1 indents by eight spaces and level 0 by three. The font is 14 on a new cell and 16
    // once the cell is reused.
    QMBUIBaseStyle::SetVQTableCellStyleMenuEx(second.get(), "当日委托", 1);
    EXPECT_EQ(caption(second.get())->text(), "        当日委托");
    EXPECT_EQ(caption(second.get())->font().pointSize(), 14);
    QMBUIBaseStyle::SetVQTableCellStyleMenuEx(second.get(), "历史委托", 1);
    EXPECT_EQ(caption(second.get())->font().pointSize(), 16);
    QMBUIBaseStyle::SetVQTableCellStyleMenuEx(second.get(), "成交", 0);
    EXPECT_EQ(caption(second.get())->text(), "   成交");

    auto plain = platform::UITableViewCell::cellWithStyle(platform::UITableViewCellStyleDefault, "p");
    QMBUIBaseStyle::SetTableCellStyleMenuEx(plain.get(), "行情", 1);
    EXPECT_EQ(caption(plain.get())->text(), "行情") << "a new cell as the plain menu row";
    EXPECT_EQ(plain->selectionStyle(), platform::UITableViewCellSelectionStyleBlue);
    // Only now, on reuse, does the level show: six spaces for level 2, with the caption's frame
    // starting at x 0. The first call ignored its level of 1.
    QMBUIBaseStyle::SetTableCellStyleMenuEx(plain.get(), "资讯", 2);
    EXPECT_EQ(caption(plain.get())->text(), "      资讯");
    EXPECT_EQ(caption(plain.get())->frame(), CGRectMake(0, 0, 300, 43));
    // The plain style on the same cell must undo the frame that the level style left behind.
    QMBUIBaseStyle::SetTableCellStyleMenu(plain.get(), "自选");
    EXPECT_EQ(caption(plain.get())->frame(), CGRectMake(10, 1, 300, 41));
}
