// Table views: sections, headers, row heights, reusable cells with tagged
// subviews, selection by tap and by code, scrolling to rows, and editing
// with delete and insert rows.
#include "UITestSupport.h"
#include "platform/ui/UITableView.h"
#include "platform/ui/UITableViewController.h"

#include <algorithm>

using namespace platform;
using uitest::Log;
using uitest::UIKitTest;
using Lines = std::vector<std::string>;

namespace {

constexpr int kCaptionTag = 998;

// Two sections of plain rows, with captions in tagged labels, as the
// screens build them; editing deletes rows and inserts before the last.
class Source : public UITableViewDataSource, public UITableViewDelegate {
public:
    std::vector<std::vector<std::string>> rows{{"上证指数", "深证成指", "创业板指"}, {}};
    Log* log = nullptr;
    int cellsMade = 0;
    std::optional<NSIndexPath> redirect;
    bool useDelegateHeights = false;

    Source() {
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
        static_cast<UILabel*>(cell->viewWithTag(kCaptionTag))->setText(rows[path.section][path.row]);
        return cell;
    }
    double heightForRowAtIndexPath(UITableView* table, NSIndexPath path) override {
        if (!useDelegateHeights) return UITableViewDelegate::heightForRowAtIndexPath(table, path);
        return path.section == 0 ? 60 : 30;
    }
    std::optional<NSIndexPath> willSelectRowAtIndexPath(UITableView*, NSIndexPath path) override {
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
        return path.row == static_cast<int>(rows[path.section].size()) - 1 ? UITableViewCellEditingStyleInsert
                                                                           : UITableViewCellEditingStyleDelete;
    }
    void commitEditingStyle(UITableView* table, UITableViewCellEditingStyle style, NSIndexPath path) override {
        log->add(std::string(style == UITableViewCellEditingStyleDelete ? "delete " : "insert ") +
                 std::to_string(path.section) + "." + std::to_string(path.row));
        auto& section = rows[path.section];
        if (style == UITableViewCellEditingStyleDelete) {
            section.erase(section.begin() + path.row);
            table->deleteRowsAtIndexPaths({path}, UITableViewRowAnimationFade);
        } else {
            section.insert(section.begin() + path.row, "新");
            table->insertRowsAtIndexPaths({path}, UITableViewRowAnimationFade);
        }
    }
};

class TableViewTest : public UIKitTest {
protected:
    void SetUp() override {
        UIKitTest::SetUp();
        source.log = &log;
        table = New<UITableView>(CGRectMake(0, 100, 320, 440), UITableViewStylePlain);
        table->setDataSource(&source);
        table->setDelegate(&source);
        window->addSubview(table);
        table->reloadData();
    }
    void TearDown() override {
        table.reset();
        UIKitTest::TearDown();
    }
    std::string captionAt(NSIndexPath path) {
        UITableViewCell* cell = table->cellForRowAtIndexPath(path);
        return cell ? static_cast<UILabel*>(cell->viewWithTag(kCaptionTag))->text() : "(no cell)";
    }
    CGPoint windowPointOfRow(NSIndexPath path, double x = 100) {
        const CGRect r = table->rectForRowAtIndexPath(path);
        return table->convertPointToView(CGPointMake(x, CGRectGetMidY(r)), nullptr);
    }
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
    EXPECT_EQ(table->contentSize().height, 22 + 3 * 44 + 22 + 40 * 44);
    EXPECT_EQ(captionAt({0, 1}), "深证成指");
    EXPECT_NE(table->headerViewForSection(0), nullptr);
    EXPECT_EQ(table->indexPathForRowAtPoint(CGPointMake(10, 22 + 44 + 5)), (NSIndexPath{0, 1}));
    source.useDelegateHeights = true;
    table->reloadData();
    EXPECT_EQ(table->rectForRowAtIndexPath({0, 2}), CGRectMake(0, 22 + 2 * 60, 320, 60));
    EXPECT_EQ(table->rectForRowAtIndexPath({1, 1}).size.height, 30);
}

TEST_F(TableViewTest, OnlyVisibleRowsHaveCellsAndScrolledAwayCellsAreReused) {
    const int shown = static_cast<int>(table->visibleCells().size());
    EXPECT_LE(shown, 11) << "440 points show about ten rows";
    EXPECT_EQ(source.cellsMade, shown);
    EXPECT_EQ(table->cellForRowAtIndexPath({1, 30}), nullptr);
    table->scrollToRowAtIndexPath({1, 30}, UITableViewScrollPositionTop, false);
    EXPECT_EQ(table->contentOffset().y, table->rectForRowAtIndexPath({1, 30}).origin.y);
    EXPECT_EQ(captionAt({1, 30}), "股票30");
    EXPECT_LE(source.cellsMade, shown + 2) << "the rows that scrolled away lend their cells";
    EXPECT_EQ(table->cellForRowAtIndexPath({0, 0}), nullptr);
    // The section's header stays at the top while its rows scroll under it.
    UIView* header = table->headerViewForSection(1);
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->frame().origin.y, table->contentOffset().y);
}

TEST_F(TableViewTest, ATapSelectsTheRowAfterAskingAndTheOldRowIsDeselected) {
    tap(windowPointOfRow({0, 1}));
    EXPECT_EQ(log.take(), (Lines{"will select 0.1", "did select 0.1"}));
    EXPECT_EQ(table->indexPathForSelectedRow(), (NSIndexPath{0, 1}));
    EXPECT_TRUE(table->cellForRowAtIndexPath({0, 1})->isSelected());
    tap(windowPointOfRow({0, 2}));
    EXPECT_EQ(log.take(), (Lines{"will select 0.2", "did deselect 0.1", "did select 0.2"}));
    EXPECT_FALSE(table->cellForRowAtIndexPath({0, 1})->isSelected());

    source.redirect = NSIndexPath{1, 0};
    tap(windowPointOfRow({0, 0}));
    EXPECT_EQ(log.take(), (Lines{"will select 0.0", "did deselect 0.2", "did select 1.0"}));
    source.redirect.reset();
}

TEST_F(TableViewTest, ADragOverTheRowsScrollsInsteadOfSelecting) {
    drag(windowPointOfRow({1, 3}), CGPointMake(100, 200), 10, 0.05, false);
    loop->advance(0.3);
    window->sendTouch(1, UITouchPhaseEnded, CGPointMake(100, 200));
    EXPECT_TRUE(log.lines.empty());
    EXPECT_GT(table->contentOffset().y, 100);
    EXPECT_FALSE(table->indexPathForSelectedRow().has_value());
}

TEST_F(TableViewTest, SelectingByCodeScrollsAndAsksNobody) {
    table->selectRowAtIndexPath(NSIndexPath{1, 20}, false, UITableViewScrollPositionMiddle);
    EXPECT_TRUE(log.lines.empty());
    const CGRect row = table->rectForRowAtIndexPath({1, 20});
    EXPECT_NEAR(table->contentOffset().y, CGRectGetMidY(row) - 220, 1e-9);
    EXPECT_TRUE(table->cellForRowAtIndexPath({1, 20})->isSelected());
    table->selectRowAtIndexPath(NSIndexPath{1, 39}, false, UITableViewScrollPositionTop);
    EXPECT_EQ(table->contentOffset().y, table->maximumContentOffset().y) << "no further than the end";
    table->deselectRowAtIndexPath({1, 39}, false);
    EXPECT_FALSE(table->indexPathForSelectedRow().has_value());
}

TEST_F(TableViewTest, EditingDeletesAfterConfirmationAndInsertsAtOnce) {
    table->selectRowAtIndexPath(NSIndexPath{0, 2}, false, UITableViewScrollPositionNone);
    table->setEditing(true);
    UITableViewCell* cell = table->cellForRowAtIndexPath({0, 0});
    ASSERT_TRUE(cell->isEditing());
    // The delete control first turns and shows the delete button.
    tap(windowPointOfRow({0, 0}, 15));
    EXPECT_TRUE(cell->showingDeleteConfirmation());
    EXPECT_TRUE(log.lines.empty());
    tap(windowPointOfRow({0, 0}, 320 - 40));
    EXPECT_EQ(log.take(), Lines{"delete 0.0"});
    EXPECT_EQ(table->numberOfRowsInSection(0), 2);
    EXPECT_EQ(captionAt({0, 0}), "深证成指");
    EXPECT_EQ(table->indexPathForSelectedRow(), (NSIndexPath{0, 1})) << "the selection moved up with its row";

    // The last row of a section inserts.
    tap(windowPointOfRow({0, 1}, 15));
    EXPECT_EQ(log.take(), Lines{"insert 0.1"});
    EXPECT_EQ(table->numberOfRowsInSection(0), 3);
    EXPECT_EQ(captionAt({0, 1}), "新");
    EXPECT_EQ(table->indexPathForSelectedRow(), (NSIndexPath{0, 2}));

    // A row tapped while editing is not selected.
    tap(windowPointOfRow({0, 0}, 200));
    EXPECT_TRUE(log.lines.empty());
    table->setEditing(false);
    EXPECT_FALSE(table->cellForRowAtIndexPath({0, 0})->isEditing());
}

TEST_F(TableViewTest, DeletingTheSelectedRowClearsTheSelection) {
    table->selectRowAtIndexPath(NSIndexPath{0, 0}, false, UITableViewScrollPositionNone);
    source.rows[0].erase(source.rows[0].begin());
    table->deleteRowsAtIndexPaths({{0, 0}}, UITableViewRowAnimationNone);
    EXPECT_FALSE(table->indexPathForSelectedRow().has_value());
    for (UITableViewCell* cell : table->visibleCells()) EXPECT_FALSE(cell->isSelected());
}

TEST_F(TableViewTest, TheDetailButtonReportsItsRowAndAccessoriesTakeRoomFromTheContent) {
    UITableViewCell* cell = table->cellForRowAtIndexPath({0, 1});
    cell->setAccessoryType(UITableViewCellAccessoryDetailDisclosureButton);
    EXPECT_LT(cell->contentView()->frame().size.width, 320 - 20);
    tap(windowPointOfRow({0, 1}, 320 - 20));
    EXPECT_EQ(log.take(), Lines{"accessory 1"});
    EXPECT_FALSE(table->indexPathForSelectedRow().has_value());
}

TEST_F(TableViewTest, AGroupedTableSeparatesItsSections) {
    auto grouped = New<UITableView>(CGRectMake(400, 100, 320, 440), UITableViewStyleGrouped);
    grouped->setDataSource(&source);
    grouped->setDelegate(&source);
    window->addSubview(grouped);
    grouped->reloadData();
    EXPECT_EQ(grouped->rectForHeaderInSection(0).size.height, 44) << "a titled header in a grouped table";
    EXPECT_GT(grouped->rectForRowAtIndexPath({1, 0}).origin.y, grouped->rectForRowAtIndexPath({0, 2}).origin.y + 44);
}

namespace {
class Accounts : public UITableViewController {
public:
    Accounts() : UITableViewController(UITableViewStyleGrouped) {}
    int numberOfRowsInSection(UITableView*, int) override { return 3; }
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView* table, NSIndexPath path) override {
        auto cell = table->dequeueReusableCellWithIdentifier("account");
        if (!cell) cell = UITableViewCell::cellWithStyle(UITableViewCellStyleValue1, "account");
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
    accounts->beginAppearanceTransition(true, false);
    EXPECT_FALSE(table->indexPathForSelectedRow().has_value());
    accounts->endAppearanceTransition();
}
