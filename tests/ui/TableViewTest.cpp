// Table views: sections, headers, row heights, reusable cells with tagged
// subviews, selection by tap and by code, scrolling to rows, and editing
// with delete and insert rows, and rows dragged to another place by their grip.
#include "UITestSupport.h"
#include "platform/ui/UITableView.h"
#include "platform/ui/UITableViewController.h"

#include <algorithm>
#include <cstdlib>
#include <functional>

using platform::NSIndexPath;
using platform::New;
using platform::UILabel;
using platform::UITableView;
using platform::UITableViewCell;
using platform::UITableViewCellAccessoryDetailDisclosureButton;
using platform::UITableViewCellEditingStyle;
using platform::UITableViewCellEditingStyleDelete;
using platform::UITableViewCellEditingStyleInsert;
using platform::UITableViewCellStyleDefault;
using platform::UITableViewCellStyleValue1;
using platform::UITableViewController;
using platform::UITableViewDataSource;
using platform::UITableViewDelegate;
using platform::UITableViewRowAnimationFade;
using platform::UITableViewRowAnimationNone;
using platform::UITableViewScrollPositionMiddle;
using platform::UITableViewScrollPositionNone;
using platform::UITableViewScrollPositionTop;
using platform::UITableViewStyleGrouped;
using platform::UITableViewStylePlain;
using platform::UITouchPhaseCancelled;
using platform::UITouchPhaseEnded;
using platform::UITouchPhaseMoved;
using platform::UIView;
using uitest::Log;
using uitest::UIKitTest;

using Lines = std::vector<std::string>;

namespace {

// Ties the label made in cellForRowAtIndexPath to the lookups there and in captionAt, which cast
// the view found to UILabel. No other view in the cell may carry this tag.
constexpr int kCaptionTag = 998;

// Two sections of plain rows, with captions in tagged labels, as the
// screens build them; editing deletes rows and inserts before the last.
class Source : public UITableViewDataSource, public UITableViewDelegate {
public:
    // What the table is told about sections, counts and captions comes from here. A test that
    // changes it directly must tell the table, by reloadData or by the matching delete or insert
    // call.
    std::vector<std::vector<std::string>> rows{{"上证指数", "深证成指", "创业板指"}, {}};
    // Must be set before the table is touched: the callbacks that log use it without a null check.
    // The fixture does so in SetUp.
    Log* log = nullptr;
    // Goes up only when no cell could be dequeued, so it tells new cells from reused ones.
    int cellsMade = 0;
    // When set, it is the answer to every willSelect question, whichever row was tapped.
    std::optional<NSIndexPath> redirect;
    bool useDelegateHeights = false;
    // Where a dragged row may go instead of the proposed place.
    std::function<NSIndexPath(NSIndexPath proposed)> retarget;

    Source() {
        // The number in each caption equals its first row index, so a caption such as "股票30" shows
        // which row a cell was filled for, and "股票1" can be recognised after it has moved.
        for (int i = 0; i < 40; ++i) rows[1].push_back("股票" + std::to_string(i));
    }
    int numberOfSectionsInTableView(UITableView*) override { return static_cast<int>(rows.size()); }
    int numberOfRowsInSection(UITableView*, int section) override { return static_cast<int>(rows[section].size()); }
    std::optional<std::string> titleForHeaderInSection(UITableView*, int section) override {
        return section == 0 ? std::optional<std::string>("指数") : std::optional<std::string>("个股");
    }
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView* table, NSIndexPath path) override {
        auto cell = table->dequeueReusableCellWithIdentifier("row");
        if (!cell) {
            ++cellsMade;
            cell = UITableViewCell::cellWithStyle(UITableViewCellStyleDefault, "row");
            auto caption = New<UILabel>(CGRectMake(20, 0, 160, 43));
            caption->setTag(kCaptionTag);
            cell->contentView()->addSubview(caption);
        }
        // Done for new and reused cells alike, as a reused cell still carries the caption of the
        // row it served before.
        static_cast<UILabel*>(cell->viewWithTag(kCaptionTag))->setText(rows[path.section][path.row]);
        return cell;
    }
    double heightForRowAtIndexPath(UITableView* table, NSIndexPath path) override {
        // Calls the base class by name to get its own height, so the default layout is tested
        // without repeating the number here.
        if (!useDelegateHeights) return UITableViewDelegate::heightForRowAtIndexPath(table, path);
        return path.section == 0 ? 60 : 30;
    }
    std::optional<NSIndexPath> willSelectRowAtIndexPath(UITableView*, NSIndexPath path) override {
        // Logged before the redirect is applied, so the line names the row that was tapped, while
        // the later "did select" line names the row really chosen.
        log->add("will select " + std::to_string(path.section) + "." + std::to_string(path.row));
        if (redirect) return *redirect;
        return path;
    }
    void didSelectRowAtIndexPath(UITableView*, NSIndexPath path) override {
        log->add("did select " + std::to_string(path.section) + "." + std::to_string(path.row));
    }
    void didDeselectRowAtIndexPath(UITableView*, NSIndexPath path) override {
        log->add("did deselect " + std::to_string(path.section) + "." + std::to_string(path.row));
    }
    void accessoryButtonTappedForRowWithIndexPath(UITableView*, NSIndexPath path) override {
        log->add("accessory " + std::to_string(path.row));
    }
    UITableViewCellEditingStyle editingStyleForRowAtIndexPath(UITableView*, NSIndexPath path) override {
        // The answer depends on the present length. With three rows, row 2 inserts; after one is
        // deleted, row 1 is the last and inserts instead.
        return path.row == static_cast<int>(rows[path.section].size()) - 1 ? UITableViewCellEditingStyleInsert
                                                                           : UITableViewCellEditingStyleDelete;
    }
    void commitEditingStyle(UITableView* table, UITableViewCellEditingStyle style, NSIndexPath path) override {
        log->add(std::string(style == UITableViewCellEditingStyleDelete ? "delete " : "insert ") +
                 std::to_string(path.section) + "." + std::to_string(path.row));
        // The rows change before the table is told, in both branches, so that the counts and
        // captions it asks for already match the change.
        auto& section = rows[path.section];
        if (style == UITableViewCellEditingStyleDelete) {
            section.erase(section.begin() + path.row);
            table->deleteRowsAtIndexPaths({path}, UITableViewRowAnimationFade);
        } else {
            // The new row goes in front of the tapped one, which therefore stays last and keeps
            // its insert control.
            section.insert(section.begin() + path.row, "新");
            table->insertRowsAtIndexPaths({path}, UITableViewRowAnimationFade);
        }
    }
    // Every row moves except the first of the second section.
    bool canMoveRowAtIndexPath(UITableView*, NSIndexPath path) override { return !(path.section == 1 && path.row == 0); }
    void moveRowAtIndexPath(UITableView*, NSIndexPath from, NSIndexPath to) override {
        log->add("move " + std::to_string(from.section) + "." + std::to_string(from.row) + " to " +
                 std::to_string(to.section) + "." + std::to_string(to.row));
        auto& section = rows[from.section];
        // A copy is needed because the erase destroys or overwrites the string. The target counts
        // places after the removal: moving 0 to 2 in A, B, C leaves B, C, then gives B, C, A.
        const std::string moved = section[from.row];
        section.erase(section.begin() + from.row);
        section.insert(section.begin() + to.row, moved);
    }
    NSIndexPath targetIndexPathForMoveFromRowAtIndexPath(UITableView*, NSIndexPath, NSIndexPath proposed) override {
        // An empty function accepts the proposed place, so only a test that sets retarget changes
        // where rows land.
        return retarget ? retarget(proposed) : proposed;
    }
};

class TableViewTest : public UIKitTest {
protected:
    void SetUp() override {
        UIKitTest::SetUp();
        // The log and both roles are set before reloadData, which is when the table starts to ask
        // the source for its rows.
        source.log = &log;
        table = New<UITableView>(CGRectMake(0, 100, 320, 440), UITableViewStylePlain);
        table->setDataSource(&source);
        table->setDelegate(&source);
        window->addSubview(table);
        table->reloadData();
    }
    void TearDown() override {
        // The table is released ahead of the base class's teardown; it was given plain pointers to
        // the source and should not be kept beyond the fixture.
        table.reset();
        UIKitTest::TearDown();
    }
    // Reads the label on the cell rather than the source, so it proves what is shown. A row
    // without a cell, such as one scrolled away, gives "(no cell)".
    std::string captionAt(NSIndexPath path) {
        UITableViewCell* cell = table->cellForRowAtIndexPath(path);
        return cell ? static_cast<UILabel*>(cell->viewWithTag(kCaptionTag))->text() : "(no cell)";
    }
    // Touches are sent in window coordinates, while rows are laid out in the table's content. Row
    // 0.0 has its middle at 44 in the content, which is 144 in the window while nothing is
    // scrolled. The x chooses what is hit: 15 for the editing control, 300 for the detail button.
    CGPoint windowPointOfRow(NSIndexPath path, double x = 100) {
        const CGRect r = table->rectForRowAtIndexPath(path);
        return table->convertPointToView(CGPointMake(x, CGRectGetMidY(r)), nullptr);
    }
    // The middle of a row's grip, on screen.
    CGPoint gripOf(NSIndexPath path) {
        UITableViewCell* cell = table->cellForRowAtIndexPath(path);
        UIView* grip = cell ? cell->reorderControl() : nullptr;
        // A point of -1, -1 stands for a row that has no cell or no grip. Callers must be in
        // editing mode and choose a visible row that may move.
        if (!grip) return CGPointMake(-1, -1);
        const CGRect r = grip->convertRectToView(grip->bounds(), nullptr);
        return CGPointMake(CGRectGetMidX(r), CGRectGetMidY(r));
    }
    static CGPoint below(CGPoint p, double dy) { return CGPointMake(p.x, p.y + dy); }
    // Goes through captionAt, so it is meant for a section whose rows are all on screen.
    Lines captions(int section) {
        Lines out;
        for (int r = 0; r < table->numberOfRowsInSection(section); ++r) out.push_back(captionAt({section, r}));
        return out;
    }
    // Declared before the table, so it is destroyed after it; the table holds its address as data
    // source and delegate.
    Source source;
    Log log;
    std::shared_ptr<UITableView> table;
};

}  // namespace

TEST_F(TableViewTest, SectionsAndRowsAreLaidOutUnderTheirHeaders) {
    EXPECT_EQ(table->numberOfSections(), 2);
    EXPECT_EQ(table->numberOfRowsInSection(1), 40);
    EXPECT_EQ(table->rectForHeaderInSection(0), CGRectMake(0, 0, 320, 22));
    EXPECT_EQ(table->rectForRowAtIndexPath({0, 0}), CGRectMake(0, 22, 320, 44));
    EXPECT_EQ(table->rectForHeaderInSection(1), CGRectMake(0, 22 + 3 * 44, 320, 22));
    EXPECT_EQ(table->rectForRowAtIndexPath({1, 0}).origin.y, 22 + 3 * 44 + 22);
    // Two headers of 22, three rows and forty rows of 44 add up to 1936. Later tests rely on this:
    // with 440 points visible, the offset can reach 1496.
    EXPECT_EQ(table->contentSize().height, 22 + 3 * 44 + 22 + 40 * 44);
    EXPECT_EQ(captionAt({0, 1}), "深证成指");
    EXPECT_NE(table->headerViewForSection(0), nullptr);
    // The point is at 71. Row 0.0 covers 22 to 66, so it falls 5 points into row 0.1.
    EXPECT_EQ(table->indexPathForRowAtPoint(CGPointMake(10, 22 + 44 + 5)), (NSIndexPath{0, 1}));
    source.useDelegateHeights = true;
    // The new heights are asked for by this reload. Row 0.2 then starts at 22 + 2 * 60 = 142.
    table->reloadData();
    EXPECT_EQ(table->rectForRowAtIndexPath({0, 2}), CGRectMake(0, 22 + 2 * 60, 320, 60));
    EXPECT_EQ(table->rectForRowAtIndexPath({1, 1}).size.height, 30);
}

TEST_F(TableViewTest, OnlyVisibleRowsHaveCellsAndScrolledAwayCellsAreReused) {
    const int shown = static_cast<int>(table->visibleCells().size());
    EXPECT_LE(shown, 11) << "440 points show about ten rows";
    EXPECT_EQ(source.cellsMade, shown);
    EXPECT_EQ(table->cellForRowAtIndexPath({1, 30}), nullptr);
    // Row 1.30 starts at 176 + 30 * 44 = 1496, exactly the greatest offset, so it is the last row
    // that can still reach the top.
    table->scrollToRowAtIndexPath({1, 30}, UITableViewScrollPositionTop, false);
    EXPECT_EQ(table->contentOffset().y, table->rectForRowAtIndexPath({1, 30}).origin.y);
    EXPECT_EQ(captionAt({1, 30}), "股票30");
    // The jump replaces all the rows on show, yet at most two more cells may be made for them.
    EXPECT_LE(source.cellsMade, shown + 2) << "the rows that scrolled away lend their cells";
    EXPECT_EQ(table->cellForRowAtIndexPath({0, 0}), nullptr);
    // The section's header stays at the top while its rows scroll under it.
    UIView* header = table->headerViewForSection(1);
    ASSERT_NE(header, nullptr);
    // In the content the header has to move along with the offset to look still, so its origin is
    // compared with the offset and not with zero.
    EXPECT_EQ(header->frame().origin.y, table->contentOffset().y);
}

TEST_F(TableViewTest, ATapSelectsTheRowAfterAskingAndTheOldRowIsDeselected) {
    tap(windowPointOfRow({0, 1}));
    EXPECT_EQ(log.take(), (Lines{"will select 0.1", "did select 0.1"}));
    EXPECT_EQ(table->indexPathForSelectedRow(), (NSIndexPath{0, 1}));
    EXPECT_TRUE(table->cellForRowAtIndexPath({0, 1})->isSelected());
    tap(windowPointOfRow({0, 2}));
    // The old row is let go between the question and the answer: the delegate is asked first, then
    // 0.1 is deselected, then 0.2 is reported as selected.
    EXPECT_EQ(log.take(), (Lines{"will select 0.2", "did deselect 0.1", "did select 0.2"}));
    EXPECT_FALSE(table->cellForRowAtIndexPath({0, 1})->isSelected());

    // The delegate may send a tap elsewhere. Tapping 0.0 is asked about as 0.0 but ends with 1.0
    // selected, and 0.2 is deselected as usual.
    source.redirect = NSIndexPath{1, 0};
    tap(windowPointOfRow({0, 0}));
    EXPECT_EQ(log.take(), (Lines{"will select 0.0", "did deselect 0.2", "did select 1.0"}));
    source.redirect.reset();
}

TEST_F(TableViewTest, ADragOverTheRowsScrollsInsteadOfSelecting) {
    drag(windowPointOfRow({1, 3}), CGPointMake(100, 200), 10, 0.05, false);
    loop->advance(0.3);
    // The drag helper was told to leave the finger down, so the lift is sent here, at the place
    // where the drag ended.
    window->sendTouch(1, UITouchPhaseEnded, CGPointMake(100, 200));
    EXPECT_TRUE(log.lines.empty());
    // Row 1.3 starts with its middle at 430 in the window and is pulled up to 200, a way of 230
    // points, so well over 100 must have been scrolled.
    EXPECT_GT(table->contentOffset().y, 100);
    EXPECT_FALSE(table->indexPathForSelectedRow().has_value());
}

TEST_F(TableViewTest, SelectingByCodeScrollsAndAsksNobody) {
    table->selectRowAtIndexPath(NSIndexPath{1, 20}, false, UITableViewScrollPositionMiddle);
    EXPECT_TRUE(log.lines.empty());
    const CGRect row = table->rectForRowAtIndexPath({1, 20});
    // The row's middle is put at half of the 440 visible points. Row 1.20 has its middle at 1078,
    // which gives an offset of 858.
    EXPECT_NEAR(table->contentOffset().y, CGRectGetMidY(row) - 220, 1e-9);
    EXPECT_TRUE(table->cellForRowAtIndexPath({1, 20})->isSelected());
    table->selectRowAtIndexPath(NSIndexPath{1, 39}, false, UITableViewScrollPositionTop);
    // Row 1.39 starts at 1892, but the offset stops at 1496, so the row is shown without being at
    // the top.
    EXPECT_EQ(table->contentOffset().y, table->maximumContentOffset().y) << "no further than the end";
    table->deselectRowAtIndexPath({1, 39}, false);
    EXPECT_FALSE(table->indexPathForSelectedRow().has_value());
}

TEST_F(TableViewTest, EditingDeletesAfterConfirmationAndInsertsAtOnce) {
    // Row 0.2 is selected beforehand so that the edits above it can show how the selection is
    // renumbered.
    table->selectRowAtIndexPath(NSIndexPath{0, 2}, false, UITableViewScrollPositionNone);
    table->setEditing(true);
    UITableViewCell* cell = table->cellForRowAtIndexPath({0, 0});
    ASSERT_TRUE(cell->isEditing());
    // The delete control first turns and shows the delete button.
    tap(windowPointOfRow({0, 0}, 15));
    EXPECT_TRUE(cell->showingDeleteConfirmation());
    EXPECT_TRUE(log.lines.empty());
    // With the delete button showing, x = 280 falls on it, and only this second tap reaches
    // commitEditingStyle.
    tap(windowPointOfRow({0, 0}, 320 - 40));
    EXPECT_EQ(log.take(), Lines{"delete 0.0"});
    EXPECT_EQ(table->numberOfRowsInSection(0), 2);
    EXPECT_EQ(captionAt({0, 0}), "深证成指");
    EXPECT_EQ(table->indexPathForSelectedRow(), (NSIndexPath{0, 1})) << "the selection moved up with its row";

    // The last row of a section inserts.
    tap(windowPointOfRow({0, 1}, 15));
    // The insert control needs no second tap: the first one already commits.
    EXPECT_EQ(log.take(), Lines{"insert 0.1"});
    EXPECT_EQ(table->numberOfRowsInSection(0), 3);
    EXPECT_EQ(captionAt({0, 1}), "新");
    // The new row took place 0.1, so the selected row went down from there to 0.2.
    EXPECT_EQ(table->indexPathForSelectedRow(), (NSIndexPath{0, 2}));

    // A row tapped while editing is not selected.
    tap(windowPointOfRow({0, 0}, 200));
    EXPECT_TRUE(log.lines.empty());
    table->setEditing(false);
    EXPECT_FALSE(table->cellForRowAtIndexPath({0, 0})->isEditing());
}

TEST_F(TableViewTest, TheGripShowsWhileEditingOnRowsThatMove) {
    EXPECT_EQ(table->cellForRowAtIndexPath({0, 0})->reorderControl(), nullptr) << "not editing";
    table->setEditing(true);
    UITableViewCell* movable = table->cellForRowAtIndexPath({0, 0});
    ASSERT_NE(movable->reorderControl(), nullptr);
    const CGRect grip = movable->reorderControl()->frame();
    EXPECT_EQ(CGRectGetMaxX(grip), 320);
    // The content view must end where the grip begins or before it, or a caption could run beneath
    // it.
    EXPECT_LE(CGRectGetMaxX(movable->contentView()->frame()), grip.origin.x) << "the content keeps clear of the grip";
    EXPECT_EQ(table->cellForRowAtIndexPath({1, 0})->reorderControl(), nullptr) << "the source keeps this row in place";
    // The delete button takes the grip's place while it shows.
    tap(windowPointOfRow({0, 0}, 15));
    EXPECT_EQ(movable->reorderControl(), nullptr);
    tap(windowPointOfRow({0, 0}, 15));
    // The second tap on the same control takes the delete button away again without deleting, and
    // the grip returns.
    EXPECT_NE(movable->reorderControl(), nullptr);
    table->setEditing(false);
    EXPECT_EQ(movable->reorderControl(), nullptr);
}

TEST_F(TableViewTest, ADraggedRowFollowsTheFingerTheOthersMakeRoomAndTheDropMovesIt) {
    table->selectRowAtIndexPath(NSIndexPath{0, 1}, false, UITableViewScrollPositionNone);
    table->setEditing(true);
    // The grip exists only while editing, so its place can be asked for only after setEditing.
    const CGPoint start = gripOf({0, 0});
    UITableViewCell* dragged = table->cellForRowAtIndexPath({0, 0});
    // Two rows down and a little more: the row covers the third row's middle.
    drag(start, below(start, 90), 9, 0.01, false);
    EXPECT_EQ(table->indexPathForDraggedRow(), (NSIndexPath{0, 0}));
    EXPECT_TRUE(dragged->isLifted());
    // The finger went 90 points, but two rows are 88. The row would be at 112 and is held at 110,
    // the last place in its section.
    EXPECT_EQ(dragged->frame().origin.y, 22 + 2 * 44) << "as low as its section reaches";
    EXPECT_EQ(table->cellForRowAtIndexPath({0, 1})->frame().origin.y, 22) << "the rows it passed moved up";
    EXPECT_EQ(table->cellForRowAtIndexPath({0, 2})->frame().origin.y, 22 + 44);
    // The row below the section stays at its laid out place, so room is made only among the rows
    // of the dragged row's own section.
    EXPECT_EQ(table->cellForRowAtIndexPath({1, 0})->frame().origin.y, table->rectForRowAtIndexPath({1, 0}).origin.y);
    EXPECT_EQ(table->contentOffset().y, 0) << "the grip's drag does not scroll";
    // Further down it stays in its section.
    window->sendTouch(1, UITouchPhaseMoved, below(start, 300));
    EXPECT_EQ(dragged->frame().origin.y, 22 + 2 * 44);
    EXPECT_TRUE(log.lines.empty()) << "nothing moves before the drop";
    window->sendTouch(1, UITouchPhaseEnded, below(start, 300));
    // The table reports one move for the whole drag, from the first place to the last, and not one
    // for each row passed.
    EXPECT_EQ(log.take(), Lines{"move 0.0 to 0.2"});
    EXPECT_FALSE(table->indexPathForDraggedRow().has_value());
    EXPECT_EQ(captions(0), (Lines{"深证成指", "创业板指", "上证指数"}));
    EXPECT_EQ(table->indexPathForSelectedRow(), (NSIndexPath{0, 0})) << "the selection went up with its row";
    EXPECT_FALSE(table->cellForRowAtIndexPath({0, 2})->isLifted());

    // Up again by the mouse, through the window's widgets.
    const CGPoint grip = gripOf({0, 2});
    // The earlier drag used touches sent straight to the window; this one includes its own release
    // and must lead to the same kind of move.
    mouseDrag(grip, below(grip, -90));
    EXPECT_EQ(log.take(), Lines{"move 0.2 to 0.0"});
    EXPECT_EQ(captions(0), (Lines{"上证指数", "深证成指", "创业板指"}));
    EXPECT_EQ(table->indexPathForSelectedRow(), (NSIndexPath{0, 1}));
}

TEST_F(TableViewTest, ADragEndedAnyOtherWayPutsTheRowBackOrWhereTheDelegateSays) {
    enum class End { Cancelled, EditingEnded, BroughtBack, Redirected };
    struct Case {
        const char* what;
        End end;
        Lines heard;
        Lines order;
    };
    const Lines unchanged{"上证指数", "深证成指", "创业板指"};
    const Case cases[] = {
        {"cancelled", End::Cancelled, {}, unchanged},
        {"editing ended", End::EditingEnded, {}, unchanged},
        {"brought back before the drop", End::BroughtBack, {}, unchanged},
        {"redirected by the delegate", End::Redirected, {"move 0.0 to 0.1"}, {"深证成指", "上证指数", "创业板指"}},
    };
    table->setEditing(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The redirected case really reorders the source, so each case starts by restoring the
        // rows and reloading.
        source.rows[0] = unchanged;
        table->reloadData();
        const CGPoint start = gripOf({0, 0});
        CGPoint at = below(start, 90);
        drag(start, at, 9, 0.01, false);
        ASSERT_TRUE(table->indexPathForDraggedRow().has_value());
        switch (c.end) {
        case End::Cancelled: window->sendTouch(1, UITouchPhaseCancelled, at); break;
        case End::EditingEnded:
            // Ending the editing mode gives up the drag at once. The lift that follows must not
            // commit a move, and editing is switched on again for the next case.
            table->setEditing(false);
            window->sendTouch(1, UITouchPhaseEnded, at);
            table->setEditing(true);
            break;
        case End::BroughtBack:
            at = start;
            // Moved back to its starting place, the row is dropped where it came from, and no move
            // is reported to the source.
            window->sendTouch(1, UITouchPhaseMoved, at);
            window->sendTouch(1, UITouchPhaseEnded, at);
            break;
        case End::Redirected:
            // The delegate turns the proposed place 0.2 into 0.1. It is set while the row is
            // already held, and one further point of movement is sent before the drop.
            source.retarget = [](NSIndexPath p) { return p.row == 2 ? NSIndexPath{0, 1} : p; };
            window->sendTouch(1, UITouchPhaseMoved, below(at, 1));
            window->sendTouch(1, UITouchPhaseEnded, below(at, 1));
            source.retarget = nullptr;
            break;
        }
        EXPECT_EQ(log.take(), c.heard);
        EXPECT_FALSE(table->indexPathForDraggedRow().has_value());
        EXPECT_EQ(captions(0), c.order);
        // After each ending the frames must equal the laid out places again, so no row is left
        // shifted aside.
        for (int r = 0; r < 3; ++r)
            EXPECT_EQ(table->cellForRowAtIndexPath({0, r})->frame().origin.y, table->rectForRowAtIndexPath({0, r}).origin.y);
        // A touch left active would carry over into the next case, which sends touch 1 again.
        EXPECT_EQ(window->activeTouchCount(), 0);
    }
}

TEST_F(TableViewTest, ARowHeldNearTheBottomEdgeScrollsTheTableAndDropsFarDown) {
    table->setEditing(true);
    const CGPoint start = gripOf({1, 1});
    // The table covers 100 to 540 in the window, so the finger is held at 535, 5 points above its
    // bottom edge.
    const CGPoint nearBottom = CGPointMake(start.x, 100 + 440 - 5);
    drag(start, nearBottom, 5, 0.01, false);
    const double before = table->contentOffset().y;
    // Only time passes here and no touch is sent, so the scrolling must be driven by the held row
    // itself.
    loop->advance(1.0);
    const double scrolled = table->contentOffset().y;
    EXPECT_GT(scrolled, before + 200) << "the table ran on under the held row";
    // The end must not be reached yet; otherwise the last check could pass just because there was
    // nothing left to scroll.
    EXPECT_LT(scrolled, table->maximumContentOffset().y);
    // The finger's place in the content decides where the row lands.
    const CGPoint finger = table->convertPointFromView(nearBottom, nullptr);
    // The optional is used without a test, which needs the finger to lie over a row and not over
    // empty space.
    const int fingerRow = table->indexPathForRowAtPoint(finger)->row;
    window->sendTouch(1, UITouchPhaseEnded, nearBottom);
    const Lines heard = log.take();
    ASSERT_EQ(heard.size(), 1u);
    // Takes the number after the last dot: "move 1.1 to 1.17" gives 17. The check on the first 13
    // characters then covers the source row and the target section.
    const int landed = std::atoi(heard[0].substr(heard[0].rfind('.') + 1).c_str());
    EXPECT_EQ(heard[0].substr(0, 13), "move 1.1 to 1");
    EXPECT_GE(landed, 10);
    // One row of difference is allowed, as the held row may cover parts of two places at the drop.
    EXPECT_LE(std::abs(landed - fingerRow), 1) << landed << " under the finger " << fingerRow;
    EXPECT_EQ(source.rows[1][static_cast<std::size_t>(landed)], "股票1");
    loop->advance(0.5);
    EXPECT_EQ(table->contentOffset().y, scrolled) << "scrolling stops with the drop";
}

TEST_F(TableViewTest, DeletingTheSelectedRowClearsTheSelection) {
    table->selectRowAtIndexPath(NSIndexPath{0, 0}, false, UITableViewScrollPositionNone);
    // This test edits the source itself, so the row is removed here first and the table is told
    // afterwards.
    source.rows[0].erase(source.rows[0].begin());
    table->deleteRowsAtIndexPaths({{0, 0}}, UITableViewRowAnimationNone);
    EXPECT_FALSE(table->indexPathForSelectedRow().has_value());
    // The row that moved up into 0.0 must not inherit the selected look, so the cells are checked
    // as well as the table's selection.
    for (UITableViewCell* cell : table->visibleCells()) EXPECT_FALSE(cell->isSelected());
}

TEST_F(TableViewTest, TheDetailButtonReportsItsRowAndAccessoriesTakeRoomFromTheContent) {
    UITableViewCell* cell = table->cellForRowAtIndexPath({0, 1});
    cell->setAccessoryType(UITableViewCellAccessoryDetailDisclosureButton);
    EXPECT_LT(cell->contentView()->frame().size.width, 320 - 20);
    // The button is hit at 300. The log then holds the accessory line alone, without a "will
    // select", as the tap is not passed on to the row.
    tap(windowPointOfRow({0, 1}, 320 - 20));
    EXPECT_EQ(log.take(), Lines{"accessory 1"});
    EXPECT_FALSE(table->indexPathForSelectedRow().has_value());
}

TEST_F(TableViewTest, AGroupedTableSeparatesItsSections) {
    // Placed at x = 400, clear of the fixture's table, which ends at 320. Both tables use the same
    // source but each has its own layout.
    auto grouped = New<UITableView>(CGRectMake(400, 100, 320, 440), UITableViewStyleGrouped);
    grouped->setDataSource(&source);
    grouped->setDelegate(&source);
    window->addSubview(grouped);
    grouped->reloadData();
    // The plain table gives the same titled section a header of 22.
    EXPECT_EQ(grouped->rectForHeaderInSection(0).size.height, 44) << "a titled header in a grouped table";
    EXPECT_GT(grouped->rectForRowAtIndexPath({1, 0}).origin.y, grouped->rectForRowAtIndexPath({0, 2}).origin.y + 44);
}

namespace {
// A controller that is itself the data source of its table. It answers just the row count and the
// cells, and leaves the rest to its base class.
class Accounts : public UITableViewController {
public:
    Accounts() : UITableViewController(UITableViewStyleGrouped) {}
    int numberOfRowsInSection(UITableView*, int) override { return 3; }
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView* table, NSIndexPath path) override {
        auto cell = table->dequeueReusableCellWithIdentifier("account");
        if (!cell) cell = UITableViewCell::cellWithStyle(UITableViewCellStyleValue1, "account");
        // Set outside the branch, so a reused cell gets the text of its new row.
        cell->textLabel()->setText("帐号" + std::to_string(path.row));
        return cell;
    }
};
}  // namespace

TEST_F(UIKitTest, ATableViewControllerServesItsOwnTableAndClearsTheSelectionWhenItReturns) {
    auto accounts = std::make_shared<Accounts>();
    window->setRootViewController(accounts);
    UITableView* table = accounts->tableView();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->style(), UITableViewStyleGrouped);
    EXPECT_EQ(table->numberOfRowsInSection(0), 3);
    table->selectRowAtIndexPath(NSIndexPath{0, 1}, false, UITableViewScrollPositionNone);
    accounts->beginAppearanceTransition(false, false);
    accounts->endAppearanceTransition();
    // Leaving and returning are played by hand, each as a begin and an end call. The selection
    // must already be gone after the begin of the return, before the end call completes it.
    accounts->beginAppearanceTransition(true, false);
    EXPECT_FALSE(table->indexPathForSelectedRow().has_value());
    accounts->endAppearanceTransition();
}
