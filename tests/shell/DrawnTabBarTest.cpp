// The drawn tab bar: its layout and hit zones, taps, drags and swaps, the
// bounce on the virtual clock, the item drawing values and the More list.
#include "platform/graphics/QtGraphics.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/QtViews.h"
#include "shell/QMBUIDisplayMoreTabBarItem.h"
#include "shell/QMBUITabBar.h"
#include "shell/VQRmnTabBarProfile.h"
#include "support/TestSupport.h"
#include "../ui/UITestSupport.h"

#include <QImage>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Records what the bar tells its delegate.
class DrawnTabBarListener : public UITabBarDelegateEx {
public:
    // Notes the item's title, not its index, so that a test still sees which tab was meant after a
    // swap has moved it.
    void tabBarItemClicked(platform::UITabBarItem* item) override { lines.push_back("tap " + item->title()); }
    // The tab's new slot comes first and the slot it was dragged from second, as the drag table
    // below shows.
    void tabBarItemExchangeObjectAtIndex(int a, int b) override {
        lines.push_back("swap " + std::to_string(a) + " " + std::to_string(b));
    }
    // Hands over the lines and empties the list, so a check sees just what happened since the one
    // before. The clear is needed because a moved-from vector may hold anything.
    std::vector<std::string> take() {
        auto out = std::move(lines);
        lines.clear();
        return out;
    }
    std::vector<std::string> lines;
};

class DrawnTabBarTest : public uitest::UIKitTest {
protected:
    void SetUp() override {
        UIKitTest::SetUp();
        // The bar and its items read this global, so a new one per test keeps changed margins,
        // widths or modes from reaching the next test.
        g_pRmnTabBarProfile = std::make_unique<VQRmnTabBarProfile>();
    }
    void TearDown() override {
        // The bar goes before the profile it reads, and both go before the kit is taken down.
        bar.reset();
        g_pRmnTabBarProfile.reset();
        UIKitTest::TearDown();
    }
    // A bar across the bottom of the window with n items titled T0, T1, …
    void makeBar(int n, double width = 1024) {
        // Its bottom edge lies at 706 + 62 = 768. The left edge is at 0, so an x in the window is
        // the same x in the bar.
        bar = platform::New<QMBUITabBar>(CGRectMake(0, 706, width, 62));
        QMBUITabBar::ItemList items;
        for (int i = 0; i < n; ++i)
            items.push_back(std::make_shared<QMBUITabBarItem>("T" + std::to_string(i), nullptr));
        // Items take their colours and text flag from the profile when they are built, so a test
        // that changes those must do it before this function runs.
        bar->SetItemList(items);
        bar->setDelegate(&delegate);
        // The window now holds the bar too. A test that calls this in a loop has to remove the old
        // bar from the window itself.
        window->addSubview(bar);
    }
    std::vector<std::string> titles() const {
        std::vector<std::string> out;
        for (const auto& item : bar->itemList()) out.push_back(item->title());
        return out;
    }
    // A point of the bar in window coordinates.
    static CGPoint at(double x) { return CGPointMake(x, 706 + 31); }
    // Goes through the window, so the bar is found by the kit's own hit test. The finger id stays
    // 1, which makes began, moved and ended one gesture.
    void touch(platform::UITouchPhase phase, double x) { window->sendTouch(1, phase, at(x)); }

    // The delegate: a tab bar controller stand-in that is also the kit's delegate.
    class Delegate : public platform::UITabBarDelegate, public DrawnTabBarListener {};
    Delegate delegate;
    std::shared_ptr<QMBUITabBar> bar;
};

}  // namespace

// The gap is what is left after margins and items, shared among one more gap than there are items,
// with the fraction dropped. With margins of 10: (1024 - 20 - 8 * 85) / 9 = 36, and the first item
// sits at 10 + 36 = 46. A negative result becomes 0, as in the 500-wide bar.
TEST_F(DrawnTabBarTest, ItemsSitInEqualGapsBetweenTheMargins) {
    struct Case {
        const char* what;
        int items, fixed, head, tail;
        double width;
        int gap, itemWidth;
        double firstX;
    };
    const Case cases[] = {
        {"eight default items", 8, 0, 0, 0, 1024, 38, 85, 38},
        {"margins", 8, 0, 10, 10, 1024, 36, 85, 46},
        {"fixed width 100", 5, 100, 0, 0, 1024, 87, 100, 87},
        {"fixed width below 10 counts as none", 5, 9, 0, 0, 1024, 99, 85, 99},
        {"too narrow: no gap, first at the head", 8, 0, 12, 0, 500, 0, 85, 12},
        {"no items", 0, 0, 0, 0, 1024, 1024, 85, 1024},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Set before the bar is built, so that the layout asked for below works from this row's
        // numbers.
        g_pRmnTabBarProfile->m_nFixedIconWidth = c.fixed;
        g_pRmnTabBarProfile->m_nMarginHead = c.head;
        g_pRmnTabBarProfile->m_nMarginTail = c.tail;
        makeBar(c.items, c.width);
        // Started at -1, a value no row expects, so an output left unwritten would show.
        int gap = -1, width = -1;
        const CGRect first = bar->InitDrawRect(gap, width);
        EXPECT_EQ(gap, c.gap);
        EXPECT_EQ(width, c.itemWidth);
        EXPECT_EQ(first.origin.x, c.firstX);
        EXPECT_EQ(first.size.height, 62);
        bar->removeFromSuperview();
    }
}

// Zone ends are exclusive: item 0 ends at 123, its zone at 123 + 19 = 142, and 142 itself belongs
// to item 1. The left margin counts for the first item, but beyond 1003, the end of the last zone,
// there is no item.
TEST_F(DrawnTabBarTest, HitZonesReachHalfAGapBeyondEachItem) {
    // Eight items of 85 with gaps of 38: item i spans 38 + 123 i … + 85, its
    // zone ends 19 points later.
    makeBar(8);
    struct Case {
        double x;
        int index;
    };
    const Case cases[] = {{0, 0},   {37, 0},  {123, 0},  {141.9, 0},  {142, 1},   {264, 1},
                          {265, 2}, {879, 6}, {880, 7},  {1002.9, 7}, {1003, -1}, {1023, -1}};
    // The point is in the bar's own coordinates.
    for (const Case& c : cases) EXPECT_EQ(bar->GetPointAtIndex(CGPointMake(c.x, 10)), c.index) << c.x;
    bar->SetItemList({});
    EXPECT_EQ(bar->GetPointAtIndex(CGPointMake(10, 10)), -1) << "an empty list";
}

TEST_F(DrawnTabBarTest, ATapSelectsReportsAndBouncesOnlyANewTab) {
    makeBar(4);  // gap 136: items at 136, 357, 578, 799; zones end at 289, 510, 731, 952
    touch(platform::UITouchPhaseBegan, 400);
    touch(platform::UITouchPhaseEnded, 400);
    EXPECT_EQ(delegate.take(), std::vector<std::string>{"tap T1"});
    EXPECT_EQ(bar->selectIndex, 1);
    EXPECT_EQ(bar->preSelIndex, 0);
    // Names the tab that bounces; the offset of the bounce is kept apart from it in moveOffset.
    EXPECT_EQ(bar->moveClick, 1);

    // The selected tab again: nothing reported, no bounce, but the previous
    // selection becomes the current one.
    loop->advance(5);
    touch(platform::UITouchPhaseBegan, 400);
    touch(platform::UITouchPhaseEnded, 400);
    EXPECT_TRUE(delegate.take().empty());
    EXPECT_EQ(bar->preSelIndex, 1);
    // One tick's time: a bounce begun by the second tap would stand at 1. The five seconds before
    // it outlast the first bounce, which takes 51 * 0.05 = 2.55 s.
    loop->advance(0.05);
    EXPECT_EQ(bar->moveOffset, 0);

    // Outside every zone: nothing at all.
    touch(platform::UITouchPhaseBegan, 1020);
    touch(platform::UITouchPhaseEnded, 1020);
    EXPECT_TRUE(delegate.take().empty());
    EXPECT_EQ(bar->selectIndex, 1);
}

TEST_F(DrawnTabBarTest, TheBounceStepsEveryFiftiethOfASecondAndRestsAfter51Ticks) {
    makeBar(4);
    touch(platform::UITouchPhaseBegan, 640);
    touch(platform::UITouchPhaseEnded, 640);
    EXPECT_EQ(bar->moveOffset, 0);
    // Puts the clock 1 ms before the first tick. The steps of 0.05 s that follow then fall well
    // between two ticks (0.099 s, 0.149 s and so on), so rounding cannot move a tick to the wrong
    // side of a check.
    loop->advance(0.049);
    EXPECT_EQ(bar->moveOffset, 0);
    for (int tick = 1; tick <= 50; ++tick) {
        loop->advance(0.05);
        ASSERT_EQ(bar->moveOffset, tick);
    }
    loop->advance(0.05);
    EXPECT_EQ(bar->moveOffset, 0) << "the 51st tick ends the bounce";
    // Shows that the timer has stopped, not merely that the offset was reset for a new round.
    loop->advance(1);
    EXPECT_EQ(bar->moveOffset, 0);

    // A new tap during a bounce starts over on the new tab.
    touch(platform::UITouchPhaseBegan, 160);
    touch(platform::UITouchPhaseEnded, 160);
    loop->advance(0.05 * 10);
    EXPECT_EQ(bar->moveOffset, 10);
    touch(platform::UITouchPhaseBegan, 400);
    touch(platform::UITouchPhaseEnded, 400);
    // The old bounce stood at 10. The offset has to start again from 0, or the new tab would jump
    // in halfway through the movement.
    EXPECT_EQ(bar->moveOffset, 0);
    EXPECT_EQ(bar->moveClick, 1);
    loop->advance(0.05);
    EXPECT_EQ(bar->moveOffset, 1);
    EXPECT_EQ(QMBUITabBar::kMovePointArray[6], -6) << "the icon's highest point";
}

// A touch may turn into a drag in this mode, so nothing is reported while the finger is down.
// Unlike in the plain mode, lifting on the tab already selected reports it again.
TEST_F(DrawnTabBarTest, InDragModeTapsAreReportedOnLiftWithoutBounce) {
    g_pRmnTabBarProfile->m_nHandleMove = 1;
    makeBar(4);
    touch(platform::UITouchPhaseBegan, 400);
    EXPECT_TRUE(delegate.take().empty()) << "the decision waits for the lift";
    // Set by the touch going down, before any movement; bMoveing is the flag that needs a move.
    EXPECT_TRUE(bar->bDragged);
    touch(platform::UITouchPhaseEnded, 400);
    EXPECT_EQ(delegate.take(), std::vector<std::string>{"tap T1"});
    EXPECT_FALSE(bar->bDragged);
    touch(platform::UITouchPhaseBegan, 400);
    touch(platform::UITouchPhaseEnded, 400);
    EXPECT_EQ(delegate.take(), std::vector<std::string>{"tap T1"}) << "the selected tab is reported too";
    // Four ticks' time, enough for a bounce to show if one had started.
    loop->advance(0.2);
    EXPECT_EQ(bar->moveOffset, 0);
}

// The selection belongs to the tab and not to the slot: dragging slot 0 (x 160) onto slot 2 (x
// 640) turns a selection of 0 into 2 and one of 2 into 0, and leaves 3 as it is. Past the last
// zone a drop counts for the last slot, although a tap there does nothing.
TEST_F(DrawnTabBarTest, DraggingATabOntoAnotherSwapsThemAndTheSelectionFollows) {
    // Four items at 136, 357, 578, 799 (85 wide); zones end at 289, 510, 731, 952.
    struct Case {
        const char* what;
        int selectedBefore;
        double from, to;
        std::vector<std::string> heard;
        std::vector<std::string> order;
        int selected;
    };
    const Case cases[] = {
        {"the selected tab onto another", 0, 160, 640, {"swap 2 0"}, {"T2", "T1", "T0", "T3"}, 2},
        {"an unselected tab onto the selected one", 2, 160, 640, {"swap 2 0"}, {"T2", "T1", "T0", "T3"}, 0},
        {"an unselected tab onto a third", 3, 160, 640, {"swap 2 0"}, {"T2", "T1", "T0", "T3"}, 3},
        {"beyond the last zone: the last slot", 0, 400, 1020, {"swap 3 1"}, {"T0", "T3", "T2", "T1"}, 0},
        {"left of the first: the first slot", 1, 640, 2, {"swap 0 2"}, {"T2", "T1", "T0", "T3"}, 1},
        {"dropped on itself: a tap", 0, 400, 420, {"tap T1"}, {"T0", "T1", "T2", "T3"}, 1},
    };
    g_pRmnTabBarProfile->m_nHandleMove = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        makeBar(4);
        // Written directly, so that choosing the starting tab leaves no line with the delegate.
        bar->selectIndex = c.selectedBefore;
        touch(platform::UITouchPhaseBegan, c.from);
        // A first move halfway, so that the moving flag can be checked before the target is
        // reached.
        touch(platform::UITouchPhaseMoved, (c.from + c.to) / 2);
        EXPECT_TRUE(bar->bMoveing);
        touch(platform::UITouchPhaseMoved, c.to);
        touch(platform::UITouchPhaseEnded, c.to);
        EXPECT_EQ(delegate.take(), c.heard);
        EXPECT_EQ(titles(), c.order);
        EXPECT_EQ(bar->selectIndex, c.selected);
        EXPECT_FALSE(bar->bDragged || bar->bMoveing);
        bar->removeFromSuperview();
    }
}

TEST_F(DrawnTabBarTest, ChangeAndUndoSelectKeepThePreviousSelection) {
    makeBar(4);
    bar->ChangeSelect(2);
    EXPECT_EQ(bar->selectIndex, 2);
    EXPECT_EQ(bar->preSelIndex, 0);
    // Without this guard the previous selection would become 2 as well, and UndoSelect would have
    // nothing to go back to.
    bar->ChangeSelect(2);
    EXPECT_EQ(bar->preSelIndex, 0) << "the same index changes nothing";
    bar->UndoSelect();
    EXPECT_EQ(bar->selectIndex, 0);
    EXPECT_EQ(bar->GetDisplayCount(), 4);
    // A limit below the number of items caps the count; the item list itself is not changed.
    bar->maxDisplay = 2;
    EXPECT_EQ(bar->GetDisplayCount(), 2);
}

TEST_F(DrawnTabBarTest, ItemsTakeTheirLookFromTheProfile) {
    struct Case {
        std::int32_t drawName, colour, colourSel;
        bool drawText;
        QColor unselected, selected;
    };
    // Colours are read as 0xRRGGBB, so 1 is the faintest blue, while 0 and -1 both give white. The
    // text flag does not follow from a non-zero value: 0x100 leaves the title off and 0x101 turns
    // it on.
    const Case cases[] = {
        {1, 0x00FF00, 0x0000FF, true, QColor(0, 255, 0), QColor(0, 0, 255)},
        {0x100, 0, -1, false, Qt::white, Qt::white},
        {0x101, 1, 0x123456, true, QColor(0, 0, 1), QColor(0x12, 0x34, 0x56)},
    };
    for (const Case& c : cases) {
        g_pRmnTabBarProfile->m_nDrawName = c.drawName;
        g_pRmnTabBarProfile->m_nDrawNameColor = c.colour;
        g_pRmnTabBarProfile->m_nDrawNameColorSel = c.colourSel;
        QMBUITabBarItem item("行情", nullptr);
        EXPECT_EQ(item.drawText, c.drawText) << c.drawName;
        // Compares the packed red, green and blue only, so two QColor values that store the same
        // colour differently still agree.
        auto rgb = [](const platform::UIColor& colour) { return platform::graphics::toQColor(colour.cgColor()).rgb(); };
        EXPECT_EQ(rgb(item.unselectedColor), c.unselected.rgb()) << c.colour;
        EXPECT_EQ(rgb(item.selectedColor), c.selected.rgb()) << c.colourSel;
        EXPECT_EQ(item.selectFont, 12);
        EXPECT_FALSE(item.popoverVC);
    }
    QMBUITabBarItem item("T", nullptr);
    EXPECT_EQ(item.GetWidth(), 85);
    item.defaultWidth = 10;
    EXPECT_EQ(item.GetWidth(), 10);
    // The profile's fixed width wins over the item's own 200. Ten is the smallest value that
    // counts, as the layout table shows 9 being ignored.
    g_pRmnTabBarProfile->m_nFixedIconWidth = 10;
    item.defaultWidth = 200;
    EXPECT_EQ(item.GetWidth(), 10);
}

TEST_F(DrawnTabBarTest, TitlesShowTheirFirstFourCharactersOnly) {
    // Two bars, one titled with four characters and one with the same four
    // and a fifth: they draw the same pixels.
    g_pRmnTabBarProfile->m_nDrawName = 1;
    // Draws the title in a bar of its own at the window's top left corner and cuts that part out
    // of the screen. The bar is removed again, so pictures taken one after another differ by their
    // titles alone.
    auto drawn = [this](const std::string& title) {
        auto one = platform::New<QMBUITabBar>(CGRectMake(0, 0, 200, 62));
        one->SetItemList({std::make_shared<QMBUITabBarItem>(title, nullptr)});
        one->setBackgroundColor(platform::UIColor::blackColor());
        window->addSubview(one);
        const QImage picture = platform::grabScreen().copy(0, 0, 200, 62);
        one->removeFromSuperview();
        return picture;
    };
    const QImage four = drawn("网上营业");
    EXPECT_EQ(four, drawn("网上营业厅"));
    // Without this the equality above could hold merely because no title was drawn, or because it
    // was cut even shorter.
    EXPECT_NE(four, drawn("网上营"));
    // White text on black somewhere in the title strip at the bottom.
    bool white = false;
    for (int y = 50; y < 62; ++y)
        for (int x = 0; x < 200; ++x) white = white || four.pixelColor(x, y).lightness() > 200;
    EXPECT_TRUE(white);
}

// Cells share the free space as equal gaps with fractions dropped. For two in 120 x 384: x = (120
// - 85) / 2 = 17, gap = (384 - 2 * 62) / 3 = 86, second y = 86 + 62 + 86 = 234. A grid 200 wide
// fits two columns with gaps of (200 - 170) / 3 = 10. At least one column is kept, so a width of
// 50 gives x = -17.
TEST_F(DrawnTabBarTest, MoreListCellsInAColumnOrAGrid) {
    struct Case {
        const char* what;
        CGSize size;
        int count;
        bool grid;
        std::vector<CGRect> cells;
    };
    const Case cases[] = {
        {"two in the popover's column", {120, 384}, 2, false, {{{17, 86}, {85, 62}}, {{17, 234}, {85, 62}}}},
        {"one", {120, 256}, 1, false, {{{17, 97}, {85, 62}}}},
        {"grid of three in 200 x 200", {200, 200}, 3, true,
         {{{10, 25}, {85, 62}}, {{105, 25}, {85, 62}}, {{10, 112}, {85, 62}}}},
        {"grid narrower than a cell: one column", {50, 200}, 2, true, {{{-17, 25}, {85, 62}}, {{-17, 112}, {85, 62}}}},
        {"none", {120, 128}, 0, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto cells = QMBUIMoreItemView::CellRects(c.size, c.count, c.grid);
        // Asserted, because the loop below indexes the expected cells by the size of the result.
        ASSERT_EQ(cells.size(), c.cells.size());
        for (std::size_t i = 0; i < cells.size(); ++i) {
            EXPECT_EQ(cells[i].origin.x, c.cells[i].origin.x) << i;
            EXPECT_EQ(cells[i].origin.y, c.cells[i].origin.y) << i;
            EXPECT_EQ(cells[i].size.width, 85);
            EXPECT_EQ(cells[i].size.height, 62);
        }
    }
}

TEST_F(DrawnTabBarTest, TheMoreListReportsTheTouchedItemToItsDelegate) {
    DrawnTabBarListener heard;
    auto more = std::make_shared<QMBUIDisplayMoreTabBarItem>();
    // The items are set before view() is first called, so they are there when the list inside it
    // is made.
    more->ayMoreItems = {std::make_shared<QMBUITabBarItem>("视频", nullptr),
                         std::make_shared<QMBUITabBarItem>("客服", nullptr)};
    more->delegate = &heard;
    more->view()->setFrame(CGRectMake(100, 100, 120, 384));
    window->addSubview(more->view());
    ASSERT_TRUE(more->moreView);
    // Matches 128 points for each item plus another 128: two items give 384, and the empty list
    // further down gives 128.
    EXPECT_EQ(more->contentSizeForViewInPopover().height, 384);
    EXPECT_EQ(more->moreView->frame().size.height, 384);
    platform::grabScreen();  // the cells are placed when drawn
    struct Case {
        CGPoint p;
        std::vector<std::string> heard;
    };
    // The cells at (17, 86) and (17, 234) move by the view's origin of (100, 100) to (117, 186)
    // and (117, 334). The second point is the far corner of the first cell, and the last one lies
    // outside both.
    const Case cases[] = {
        {{117 + 1, 186 + 1}, {"tap 视频"}},
        {{117 + 85, 186 + 62}, {"tap 视频"}},  // edges included
        {{117 + 40, 334 + 30}, {"tap 客服"}},
        {{110, 150}, {}},
    };
    for (const Case& c : cases) {
        tap(c.p);
        EXPECT_EQ(heard.take(), c.heard) << c.p.x << "," << c.p.y;
    }

    auto empty = std::make_shared<QMBUIDisplayMoreTabBarItem>();
    empty->view();
    EXPECT_EQ(empty->contentSizeForViewInPopover().width, 120);
    EXPECT_EQ(empty->contentSizeForViewInPopover().height, 128);
}
