// The news centre's three table columns under real touches through the
// window: which row a tap at a band edge selects, what reaches the page of
// a drag, the one-touch gate of the two right columns, and the article
// list's split of titles into title and date.
#include "../ui/UITestSupport.h"
#include "news/QMBUIVQPLInfoColumnViews.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIViewController.h"

#include <string>
#include <vector>

using platform::NSIndexPath;
using platform::New;
using platform::UIEvent;
using platform::UILabel;
using platform::UITableView;
using platform::UITableViewCell;
using platform::UITouchPhaseBegan;
using platform::UITouchPhaseEnded;
using platform::UITouchSet;
using platform::UIViewController;

namespace {

// Stands for the news centre page: logs drags and the rows chosen.
class ColumnsPageProbe : public QMBUIVQPLInfoDragHost,
                         public QMBUIVQPLInfoLeftViewDealEvent,
                         public QMBUIVQPLInfoCenterViewDealEvent,
                         public QMBUIVQPLInfoCenterView2DealEvent {
public:
    // The log is borrowed: the probe writes to it and never frees it, so it must outlive the
    // probe.
    explicit ColumnsPageProbe(uitest::Log* l) : log(l) {}
    void touchesBegan(const UITouchSet&, UIEvent*) override { log->add("began"); }
    void touchesMoved(const UITouchSet&, UIEvent*) override { log->add("moved"); }
    void touchesEnded(const UITouchSet&, UIEvent*) override { log->add("ended"); }
    void HandleEndMove() override { log->add("end move"); }
    void DealLeftSelectRow(QMBUIVQPLInfoLeftView*, int row) override { log->add("left " + std::to_string(row)); }
    void DealCenterViewSelectRow(QMBUIVQPLInfoCenterView*, int row) override {
        log->add("centre " + std::to_string(row));
    }
    void DealCenterView2SelectRow(QMBUIVQPLInfoCenterView2*, int row) override {
        log->add("list " + std::to_string(row));
    }

private:
    uitest::Log* log;
};

// Makes one item per title in the given order, so a title's index is the row a test expects; only
// m_newscontent is filled.
QMBImforItemArray columnItems(const std::vector<std::string>& titles) {
    QMBImforItemArray items;
    for (const std::string& title : titles) {
        auto item = std::make_shared<QMBImforItem>();
        item->m_newscontent = title;
        items.push_back(item);
    }
    return items;
}

// Puts the three tables side by side in one window, with edges at x 0, 230, 718 and 1024, so the x
// of a touch picks the column: 100 the first, 400 the second, 900 the list. One probe is both drag
// host and row delegate for all three, so their calls land in one log in the order they came.
class InfoColumnsTablesTest : public uitest::UIKitTest {
protected:
    void SetUp() override {
        UIKitTest::SetUp();
        root = std::make_shared<UIViewController>();
        window->setRootViewController(root);
        left = New<QMBUIVQPLInfoLeftView>(CGRectMake(0, 0, 230, 642));
        centre = New<QMBUIVQPLInfoCenterView>(CGRectMake(230, 0, 488, 642));
        list = New<QMBUIVQPLInfoCenterView2>(CGRectMake(718, 0, 306, 642));
        for (QMBUIVQPLInfoColumnTable* table :
             std::vector<QMBUIVQPLInfoColumnTable*>{left.get(), centre.get(), list.get()}) {
            table->setMainViewContrl(&page);
            root->view()->addSubview(table);
        }
        // Row choices travel through a delegate of each table's own type, separate from the drag
        // host set above, so both have to be set for a tap to log its touch and its row.
        left->leftViewDelegate = &page;
        centre->centerViewDelegate = &page;
        list->centerView2Delegate = &page;
    }
    void TearDown() override {
        left.reset();
        centre.reset();
        list.reset();
        window->setRootViewController(nullptr);
        root.reset();
        UIKitTest::TearDown();
    }

    // Declared ahead of the tables: members are destroyed in reverse order, so the log and the
    // page outlast the tables that point to the page.
    uitest::Log log;
    ColumnsPageProbe page{&log};
    std::shared_ptr<UIViewController> root;
    std::shared_ptr<QMBUIVQPLInfoLeftView> left;
    std::shared_ptr<QMBUIVQPLInfoCenterView> centre;
    std::shared_ptr<QMBUIVQPLInfoCenterView2> list;
};

using TableLines = std::vector<std::string>;

TEST_F(InfoColumnsTablesTest, ATapSelectsTheRowWhoseBandHoldsIt) {
    // Four titles give the first column bands down to 4 x 50 = 200 and the second down to 4 x 55 =
    // 220. So 50 is still row 0 and 50.5 is row 1, while 230 on the left and 221 in the centre lie
    // below the last row and select nothing.
    const QMBImforItemArray items = columnItems({"实时资讯", "交易备忘", "高层内参", "国际资讯"});
    left->setMyarray(&items, 0);
    centre->setMyarray(&items, 0);
    left->layoutIfNeeded();
    centre->layoutIfNeeded();
    struct Row {
        const char* column;
        double x;
        double y;
        TableLines page;
        int selected;
    };
    // Bands of 50 (first level) and 55 (second level); an edge belongs to the upper row.
    const std::vector<Row> rows = {
        {"left", 100, 10, {"began", "end move", "left 0"}, 0},
        {"left", 100, 50, {"began", "end move", "left 0"}, 0},
        {"left", 100, 50.5, {"began", "end move", "left 1"}, 1},
        {"left", 100, 199, {"began", "end move", "left 3"}, 3},
        {"left", 100, 200, {"began", "end move", "left 3"}, 3},
        {"left", 100, 230, {"began", "end move"}, -1},
        {"centre", 400, 55, {"began", "end move", "centre 0"}, 0},
        {"centre", 400, 56, {"began", "end move", "centre 1"}, 1},
        {"centre", 400, 220, {"began", "end move", "centre 3"}, 3},
        {"centre", 400, 221, {"began", "end move"}, -1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.column) + " at " + std::to_string(row.y));
        QMBUIVQPLInfoColumnTable* table = std::string(row.column) == "left"
                                              ? static_cast<QMBUIVQPLInfoColumnTable*>(left.get())
                                              : static_cast<QMBUIVQPLInfoColumnTable*>(centre.get());
        // The same tables serve case after case, so the earlier choice is wiped; the tap at 230
        // expects -1 right after a tap that chose row 3.
        table->m_preSelectRow = -1;
        tap(CGPointMake(row.x, row.y));
        // Taking the lines also empties the log, so a case compares only its own. The page hears
        // the touch end before it hears the row.
        EXPECT_EQ(log.take(), row.page);
        EXPECT_EQ(table->m_selectRow, row.selected);
        EXPECT_EQ(table->m_preSelectRow, row.selected < 0 ? -1 : row.selected);
        EXPECT_TRUE(table->isScrollEnabled()) << "scrolling comes back at the end of a touch";
    }
}

TEST_F(InfoColumnsTablesTest, BandsOfALongerEarlierListDoNotCountForAShorterOne) {
    const QMBImforItemArray many = columnItems({"a", "b", "c", "d", "e", "f"});
    const QMBImforItemArray few = columnItems({"a", "b"});
    centre->setMyarray(&many, 0);
    centre->layoutIfNeeded();
    // The point is in the table's own coordinates, so x is 10 although the column starts at 230.
    // Six bands of 55 reach down to 330, and 300 falls in the last one, from 275.
    EXPECT_EQ(centre->getSubViewIndex(CGPointMake(10, 300)), 5);
    centre->setMyarray(&few, 0);
    centre->layoutIfNeeded();
    EXPECT_EQ(centre->subviewCount, 2);
    // Two bands now end at 110, so 100 is in row 1 and 300, a row a moment ago, must give -1.
    EXPECT_EQ(centre->getSubViewIndex(CGPointMake(10, 100)), 1);
    EXPECT_EQ(centre->getSubViewIndex(CGPointMake(10, 300)), -1);
    tap(CGPointMake(400, 300));
    EXPECT_EQ(log.take(), (TableLines{"began", "end move"})) << "no row of the old list is chosen";
    EXPECT_EQ(centre->m_selectRow, -1);
}

TEST_F(InfoColumnsTablesTest, DragsReachThePageAndSelectNothing) {
    const QMBImforItemArray items = columnItems({"a", "b", "c"});
    for (QMBUIVQPLInfoColumnTable* table :
         std::vector<QMBUIVQPLInfoColumnTable*>{left.get(), centre.get(), list.get()}) {
        table->setMyarray(&items, 0);
        table->layoutIfNeeded();
    }
    struct Row {
        CGPoint from;
        CGPoint to;
    };
    // One drag starts in each column: mostly sideways, straight to the left, and more down than
    // across. All three must log the same lines, whatever their direction.
    const std::vector<Row> rows = {
        {CGPointMake(100, 30), CGPointMake(160, 40)},
        {CGPointMake(400, 30), CGPointMake(300, 30)},
        {CGPointMake(900, 30), CGPointMake(960, 120)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.from.x);
        // Three steps give three moved lines. A drag closes with "ended" where a tap closes with
        // "end move", and no row line follows.
        drag(row.from, row.to, 3);
        EXPECT_EQ(log.take(), (TableLines{"began", "moved", "moved", "moved", "ended"}));
    }
    EXPECT_EQ(left->m_preSelectRow, -1);
    EXPECT_EQ(centre->m_preSelectRow, -1);
    EXPECT_EQ(list->m_preSelectRow, -1);
}

TEST_F(InfoColumnsTablesTest, TheRightColumnsFollowOneTouchAtATime) {
    const QMBImforItemArray items = columnItems({"a", "b", "c"});
    centre->setMyarray(&items, 0);
    left->setMyarray(&items, 0);
    centre->layoutIfNeeded();
    left->layoutIfNeeded();
    // Finger 2 comes down and lifts wholly within finger 1's touch. In bands of 55, y 30 is row 0
    // and y 120 is row 2, so a second touch let through would show as extra lines.
    window->sendTouch(1, UITouchPhaseBegan, CGPointMake(400, 30));
    window->sendTouch(2, UITouchPhaseBegan, CGPointMake(400, 120));
    window->sendTouch(2, UITouchPhaseEnded, CGPointMake(400, 120));
    window->sendTouch(1, UITouchPhaseEnded, CGPointMake(400, 30));
    EXPECT_EQ(log.take(), (TableLines{"began", "end move", "centre 0"})) << "the second finger is not heard while the first is down";
    // The first column has no such gate.
    window->sendTouch(1, UITouchPhaseBegan, CGPointMake(100, 30));
    // In bands of 50, y 120 is row 2 as well. Finger 2 lifts first, so "left 2" comes before "left
    // 0", each after its own "end move".
    window->sendTouch(2, UITouchPhaseBegan, CGPointMake(100, 120));
    window->sendTouch(2, UITouchPhaseEnded, CGPointMake(100, 120));
    window->sendTouch(1, UITouchPhaseEnded, CGPointMake(100, 30));
    EXPECT_EQ(log.take(), (TableLines{"began", "began", "end move", "left 2", "end move", "left 0"}));
}

TEST_F(InfoColumnsTablesTest, ArticleTitlesSplitIntoTitleAndDatePerRow) {
    // The mark ")(" parts the fields: the second becomes the title behind two spaces, and the
    // first and third are joined with nothing between them, so 2026-12-15 and 10:30 read
    // 2026-12-1510:30. A fourth field, the x here, appears in neither label, and a text without
    // the mark goes whole to the cell's own label.
    const QMBImforItemArray items =
        columnItems({"2026-12-15)(Rates held)(10:30", "No date here", "2026-12-14)(Bond issue)(09:05)(x"});
    list->setMyarray(&items, 1);
    list->layoutIfNeeded();
    struct Row {
        int row;
        const char* title;
        const char* date;
        const char* own;
    };
    const std::vector<Row> rows = {
        {0, "  Rates held", "2026-12-1510:30", ""},
        {1, "", "", "No date here"},
        {2, "  Bond issue", "2026-12-1409:05", ""},
    };
    UITableView* table = list.get();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.row);
        UITableViewCell* cell = table->cellForRowAtIndexPath(NSIndexPath::indexPathForRow(row.row, 0));
        ASSERT_NE(cell, nullptr);
        // The labels are found by tag, and dynamic_cast gives null for a missing view or one of
        // another type, so both are checked before their text is read.
        auto* title = dynamic_cast<UILabel*>(cell->contentView()->viewWithTag(17));
        auto* date = dynamic_cast<UILabel*>(cell->contentView()->viewWithTag(16));
        ASSERT_TRUE(title && date);
        EXPECT_EQ(title->text(), row.title);
        EXPECT_EQ(date->text(), row.date);
        EXPECT_EQ(cell->textLabel()->text(), row.own);
    }
    // A tap in the third row's band reports row 2, counted from 0, even though the row before it
    // has no title or date to show.
    tap(CGPointMake(900, 141));
    EXPECT_EQ(log.take(), (TableLines{"began", "end move", "list 2"}));
}

}  // namespace
