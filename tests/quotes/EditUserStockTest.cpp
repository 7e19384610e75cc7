// Editing the user's own stock list: moves (rows dragged by their grips),
// deletes, an add between them, duplicates, saving with "修改完成", the
// grid's editor overlay and the row cell's colours.
#include "../market/MarketTestSupport.h"
#include "../market/QuoteDataTestSupport.h"
#include "../ui/UITestSupport.h"
#include "QuoteScreensTestSupport.h"
#include "core/QMBUserDefineBlock.h"
#include "market/QMBCMsgWnd.h"
#include "market/QMBUserStockLists.h"
#include "quotes/QMBUIEditUserStock.h"
#include "quotes/QMBUIReportGridView.h"
#include "quotes/QuotesShellHooks.h"
#include "platform/ui/UIBarButtonItem.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UINavigationBar.h"
#include "shell/QMBUIBaseMessage.h"
#include "shell/QMBUIBaseNavController.h"
#include "shell/ShellGlobals.h"
#include "shell/ShellHooks.h"
#include "shell/SystemFunctions.h"
#include "support/ScopedShellHooks.h"

#include <QImage>

#include <functional>

#include <gtest/gtest.h>

using quotedata::fileCodes;
using quotedata::named;
using Codes = std::vector<std::string>;

namespace {

// Edits a four-stock watchlist at three levels: the edit list alone, the page's and overlay's
// table callbacks called directly, and real touches on the screen. Edits go to a copy, and the
// stored block changes when that copy is saved, so many tests compare `codes` of the copy with
// `fileCodes` of the stored text. SetUp writes the same four stocks before each test. `pushEditor`
// opens the page through the dispatcher and `closeEditor` undoes that, while `openPage` makes a
// bare page with no navigation around it.
class EditUserStockTest : public uitest::UIKitTest {
protected:
    void SetUp() override {
        UIKitTest::SetUp();
        // Version 8.0 decides, among other things, the colours of a selected row; a test that
        // needs another version resets this one first.
        RecordSystemVersion("8.0");
        writeList({bank, steel, pharma, tech});
        // The flag is a global, so it is cleared here; a 1 seen later then comes from the test's
        // own edit.
        g_bIsUserStockChanged = 0;
    }
    void TearDown() override {
        closeEditor();
        ResetSystemFunctions();
        UIKitTest::TearDown();
    }
    // The editing page as the program opens it: pushed by the dispatcher
    // over a page of a navigation controller.
    QMBUIEditUserStockViewController* pushEditor() {
        InstallQuotesShellHooks();
        shown.show(*window, std::make_shared<QMBUIBaseIPadViewController>());
        nav = shown.nav;
        QMBUIBaseMessage::OnMsg(MSG_EDIT_USER_STOCK, 0, 0);
        finishAnimations();
        // Null when some other page is on top, so callers assert the result before using it.
        return dynamic_cast<QMBUIEditUserStockViewController*>(nav->topViewController());
    }
    void closeEditor() {
        // Without an open editor there is nothing to undo. This lets TearDown call it in every
        // test, even after a test has closed the editor itself.
        if (!nav) return;
        // `nav` is a second owner of the controller and is dropped before `shown` clears the
        // window. The hooks go back last, once the pages that were opened through them are gone.
        nav.reset();
        shown.reset(*window);
        savedHooks.restore();
    }
    // A null target means window coordinates, which is what `tap` and the drags take.
    static CGRect onScreen(platform::UIView* v) { return v->convertRectToView(v->bounds(), nullptr); }
    static CGPoint centre(CGRect r) { return CGPointMake(CGRectGetMidX(r), CGRectGetMidY(r)); }
    // The middle of a row's grip on screen.
    static std::optional<CGPoint> gripOf(platform::UITableView* table, int row) {
        platform::UITableViewCell* cell = table->cellForRowAtIndexPath(platform::NSIndexPath{0, row});
        // Empty when the table has no cell for the row or the cell has no grip, so a test can
        // assert that the grip exists.
        if (!cell || !cell->reorderControl()) return std::nullopt;
        return centre(onScreen(cell->reorderControl()));
    }
    // Reads the label of the cell on the table, not the model, so a row that was moved in the list
    // but not on the screen is noticed.
    static std::string nameShownAt(platform::UITableView* table, int row) {
        auto* cell = dynamic_cast<QMBUIEditStockTableCell*>(table->cellForRowAtIndexPath(platform::NSIndexPath{0, row}));
        return cell ? cell->nameLabel()->text() : "(no cell)";
    }
    static platform::UIButton* headerButton(QMBUIEditUserStockViewController* page, const std::string& title) {
        // Looks through the direct subviews of the section header for a button with this normal
        // title. The result is null if the header or the button is absent.
        platform::UIView* header = page->m_tvMenu()->headerViewForSection(0);
        if (!header) return nullptr;
        for (const auto& sub : header->subviews())
            if (auto* b = dynamic_cast<platform::UIButton*>(sub.get());
                b && b->titleForState(platform::UIControlStateNormal) == title)
                return b;
        return nullptr;
    }
    void writeList(const std::vector<StockUserInfo>& stocks) {
        StockUserInfoList list;
        // The list owns its entries, so the fixture's constant stocks are copied into it and can
        // be written again by a later case.
        for (const StockUserInfo& s : stocks) list.push_back(std::make_unique<StockUserInfo>(s));
        ASSERT_GT(QMBUserDefineBlock::SaveStockUserInfo("UserStock", &list), 0);
        // Comes after the save, so that the list is fetched with the new block already in place.
        QMBCMsgWnd::GetUserStock(0, 1);
    }
    static Codes codes(const QMBUserStockEditList& list) {
        Codes out;
        for (int i = 0; i < list.size(); ++i) out.push_back(QMBUserStockEditList::CodeOf(list.at(i)));
        return out;
    }
    std::string stored() const { return home.block("UserStock.blk"); }
    std::shared_ptr<QMBUIEditUserStockViewController> openPage() {
        auto page = std::make_shared<QMBUIEditUserStockViewController>();
        // Loading the view creates the table and fills it from the stored list. No window or
        // navigation is needed to call the table callbacks.
        page->view();
        return page;
    }
    // Answers the add question without showing an alert: a stand-alone alert with the confirm tag
    // is passed to the page's callback. Button 0 accepts the pending stock and button 1 declines
    // it.
    void confirm(QMBUIEditUserStockViewController& page, int button) {
        auto alert = platform::UIAlertView::create("系统提示", "", &page, std::nullopt);
        // The tag is what marks the alert as the add question, so it has to be set before the
        // callback is called.
        alert->setTag(QMBUIEditUserStockViewController::kConfirmTag);
        page.alertView(alert.get(), button);
    }

    markettest::MarketHome home;
    quotedata::ScopedLists lists;
    // The first four stocks are the starting list, in this order. `ship` stays out of it and
    // serves as the stock to add.
    const StockUserInfo bank = named(0x1101, "600010", "华信银行");
    const StockUserInfo steel = named(0x1101, "600021", "东岳钢铁");
    const StockUserInfo pharma = named(0x1101, "600035", "青禾医药");
    const StockUserInfo tech = named(0x1201, "000012", "南枫电器");
    const StockUserInfo ship = named(0x1101, "600072", "海阔船舶");
    testsupport::ScopedShellHooks savedHooks;
    quotetest::ShownNavigation shown;
    std::shared_ptr<QMBUIBaseNavController> nav;
};

}  // namespace

TEST_F(EditUserStockTest, MovesAsATable) {
    struct Case {
        // `to` is the row's final index, counted after the row has been lifted out: moving 0 to 2
        // puts 600010 third. An index of 4 is already past the end of four rows and is refused, as
        // is -1. Moving a row onto itself succeeds and changes nothing.
        int from, to;
        Codes after;
        bool moved;
    } cases[] = {
        {0, 2, {"600021", "600035", "600010", "000012"}, true},  // first row below the third
        {3, 0, {"000012", "600010", "600021", "600035"}, true},
        {1, 1, {"600010", "600021", "600035", "000012"}, true},
        {0, 4, {"600010", "600021", "600035", "000012"}, false},
        {-1, 0, {"600010", "600021", "600035", "000012"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << "->" << c.to);
        // A new copy is loaded for each case. `Move` does not save, so the cases do not affect one
        // another.
        QMBUserStockEditList list;
        list.Load();
        EXPECT_EQ(list.Move(c.from, c.to), c.moved);
        EXPECT_EQ(codes(list), c.after);
    }
}

// A copy edited while the stored list changes elsewhere: saving stores
// the copy's edits into the list as it is then, and the other change stays.
TEST_F(EditUserStockTest, SavingKeepsWhatChangedElsewhereMeanwhile) {
    // `here` edits the loaded copy, `elsewhere` changes the stored list behind its back, and
    // `stored` is the merged order expected after saving.
    struct Case {
        const char* name;
        std::function<void(QMBUserStockEditList&)> here;
        std::function<void()> elsewhere;
        Codes stored;
    };
    // -1 adds the stock and, as the expected orders show, puts it at the front; -2 below removes
    // it. The stock is captured by value, so the returned function does not depend on the
    // reference passed in.
    const auto add = [](const StockUserInfo& s) { return [s] { QMBCMsgWnd::AddDelUserStock(-1, &s, 0, 1); }; };
    const auto remove = [](const StockUserInfo& s) { return [s] { QMBCMsgWnd::AddDelUserStock(-2, &s, 0, 1); }; };
    // The merge replays edits by stock, not by row number. In "moved after a row deleted there"
    // the copy becomes 600010, 600035, 000012, 600021; with 000012 removed elsewhere, 600021 still
    // ends up behind 600035. A stock added in both places appears once, and one deleted in both
    // places is no error.
    const Case cases[] = {
        {"deleted here, added there", [](QMBUserStockEditList& l) { l.Delete(1); }, add(ship),
         {"600072", "600010", "600035", "000012"}},
        {"moved here, deleted there", [](QMBUserStockEditList& l) { l.Move(0, 2); }, remove(tech),
         {"600021", "600035", "600010"}},
        {"added here, deleted there", [&](QMBUserStockEditList& l) { l.AddFirst(ship); }, remove(bank),
         {"600072", "600021", "600035", "000012"}},
        {"deleted here, moved there", [](QMBUserStockEditList& l) { l.Delete(2); },
         [&] { QMBCMsgWnd::MoveUserStockUpAndDown(&tech, 0, true); }, {"600010", "600021", "000012"}},
        {"moved here, another moved there", [](QMBUserStockEditList& l) { l.Move(3, 0); },
         [&] { QMBCMsgWnd::MoveUserStockUpAndDown(&steel, 0, false); }, {"000012", "600010", "600035", "600021"}},
        {"added in both places", [&](QMBUserStockEditList& l) { l.AddFirst(ship); }, add(ship),
         {"600072", "600010", "600021", "600035", "000012"}},
        {"deleted in both places", [](QMBUserStockEditList& l) { l.Delete(1); }, remove(steel),
         {"600010", "600035", "000012"}},
        {"moved after a row deleted there", [](QMBUserStockEditList& l) { l.Move(1, 3); }, remove(tech),
         {"600010", "600035", "600021"}},
        {"nothing here", [](QMBUserStockEditList&) {}, add(ship), {"600072", "600010", "600021", "600035", "000012"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The case before has changed the stored block, so the four stocks are written again.
        writeList({bank, steel, pharma, tech});
        QMBUserStockEditList list;
        // The copy must be loaded before the change elsewhere; loaded after it, the copy would
        // already contain that change and there would be nothing to merge.
        list.Load();
        c.here(list);
        c.elsewhere();
        list.Save();
        EXPECT_EQ(fileCodes(stored()), c.stored);
        EXPECT_EQ(codes(list), c.stored) << "the copy is what was stored";
    }
}

// The copy takes in a change made elsewhere and keeps its own edits.
TEST_F(EditUserStockTest, RefreshingTheCopyKeepsItsEdits) {
    QMBUserStockEditList list;
    list.Load();
    EXPECT_FALSE(list.Refresh()) << "nothing changed";
    // Deletes 600010 in the copy. The refresh below brings in 600072 at the front and must not
    // bring 600010 back, although the stored list still has it.
    list.Delete(0);
    QMBCMsgWnd::AddDelUserStock(-1, &ship, 0, 1);
    EXPECT_TRUE(list.Refresh());
    EXPECT_EQ(codes(list), (Codes{"600072", "600021", "600035", "000012"}));
    EXPECT_EQ(fileCodes(stored()), (Codes{"600072", "600010", "600021", "600035", "000012"})) << "nothing stored";
    // The stock added there is deleted here; one deleted there and then
    // added back there stays.
    list.Delete(0);
    // The stored list loses 600010, but the copy had dropped it already. The result of `Refresh`
    // tells whether the copy changed, not whether the stored list did, so it is false.
    QMBCMsgWnd::AddDelUserStock(-2, &bank, 0, 1);
    EXPECT_FALSE(list.Refresh()) << "the copy already lacked it";
    // The stock is now a new addition made elsewhere, so the earlier delete in the copy no longer
    // applies to it and it returns at the front.
    QMBCMsgWnd::AddDelUserStock(-1, &bank, 0, 1);
    EXPECT_TRUE(list.Refresh());
    list.Save();
    // Stored before saving: 600010, 600072, 600021, 600035, 000012. Taking out 600072, which the
    // copy deleted, leaves these four.
    EXPECT_EQ(fileCodes(stored()), (Codes{"600010", "600021", "600035", "000012"}));
}

TEST_F(EditUserStockTest, DeletingTwoRowsAndSavingStoresTheRestAndLeaves) {
    auto page = openPage();
    ASSERT_EQ(page->m_tvMenu()->numberOfRowsInSection(0), 4);
    page->commitEditingStyle(page->m_tvMenu(), platform::UITableViewCellEditingStyleDelete, platform::NSIndexPath{0, 1});
    // Row 2 counts in the list as it is after the first delete: 600010, 600035, 000012. So this
    // removes 000012, not 600035.
    page->commitEditingStyle(page->m_tvMenu(), platform::UITableViewCellEditingStyleDelete, platform::NSIndexPath{0, 2});
    EXPECT_EQ(g_bIsUserStockChanged, 1);
    EXPECT_EQ(page->m_tvMenu()->numberOfRowsInSection(0), 2);
    EXPECT_EQ(fileCodes(stored()), (Codes{"600010", "600021", "600035", "000012"})) << "nothing stored before saving";
    page->SaveUserStock();
    EXPECT_EQ(fileCodes(stored()), (Codes{"600010", "600035"}));
    EXPECT_EQ(home.alertMessages().back(), "保存自选股成功！");
}

TEST_F(EditUserStockTest, AnAddKeepsTheEditsMadeBeforeIt) {
    auto page = openPage();
    // The move gives 600021, 600035, 600010, 000012, and deleting row 3 then drops 000012. The
    // accepted stock goes in front of what is left.
    page->moveRowAtIndexPath(page->m_tvMenu(), platform::NSIndexPath{0, 0}, platform::NSIndexPath{0, 2});
    page->commitEditingStyle(page->m_tvMenu(), platform::UITableViewCellEditingStyleDelete, platform::NSIndexPath{0, 3});
    page->AddStock(&ship);
    // An add waits as pending until the question is answered; the list has not taken the stock
    // yet.
    ASSERT_TRUE(page->pending());
    confirm(*page, 0);
    EXPECT_EQ(codes(page->ayStockList), (Codes{"600072", "600021", "600035", "600010"}));
    EXPECT_EQ(page->m_tvMenu()->numberOfRowsInSection(0), 4);
    page->SaveUserStock();
    EXPECT_EQ(fileCodes(stored()), (Codes{"600072", "600021", "600035", "600010"}));
}

TEST_F(EditUserStockTest, DuplicatesAndCancelsAddNothing) {
    auto page = openPage();
    page->AddStock(&pharma);
    // A stock already on the page is refused with a message at once, so there is no question left
    // to answer.
    EXPECT_FALSE(page->pending());
    EXPECT_EQ(home.alertMessages().back(), "该股票已经添加到我的自选中。");
    page->AddStock(&ship);
    // Button 1 declines, and the list keeps its four rows.
    confirm(*page, 1);
    EXPECT_EQ(page->ayStockList.size(), 4);
    // A zeroed stock has no code and must not become pending.
    StockUserInfo empty{};
    page->AddStock(&empty);
    EXPECT_FALSE(page->pending());
    // No market type: the list cannot hold it.
    const std::size_t alerts = home.alertMessages().size();
    const StockUserInfo untyped = named(0, "600072", "海阔船舶");
    page->AddStock(&untyped);
    EXPECT_FALSE(page->pending());
    // The count is compared because a refusal message would also be wrong here: the stock is
    // dropped with no alert of either kind.
    EXPECT_EQ(home.alertMessages().size(), alerts) << "nothing asked";
    page->AddStock(nullptr);
    EXPECT_EQ(page->ayStockList.size(), 4);
    // A stock deleted on the page can be added back.
    page->commitEditingStyle(page->m_tvMenu(), platform::UITableViewCellEditingStyleDelete, platform::NSIndexPath{0, 2});
    // The duplicate check looks at the page's copy. The stored list still holds this stock, since
    // the delete was not saved, yet it may be added.
    page->AddStock(&pharma);
    ASSERT_TRUE(page->pending());
    confirm(*page, 0);
    // A stock added back goes to the front and not to its old row.
    EXPECT_EQ(QMBUserStockEditList::CodeOf(page->ayStockList.at(0)), "600035");
}

TEST_F(EditUserStockTest, TheGridOverlayLoadsAndStores) {
    auto grid = platform::New<QMBUIReportGridView>(CGRectMake(0, 0, 800, 400));
    window->addSubview(grid);
    // Entering edit mode shows the overlay and loads the stored list into it.
    grid->setEditStock(1);
    ASSERT_TRUE(grid->pEditView());
    EXPECT_FALSE(grid->pEditView()->isHidden());
    EXPECT_EQ(grid->editStock(), 1);
    EXPECT_EQ(grid->pEditView()->m_tvMenu()->numberOfRowsInSection(0), 4);
    grid->pEditView()->moveRowAtIndexPath(grid->pEditView()->m_tvMenu(), platform::NSIndexPath{0, 3},
                                          platform::NSIndexPath{0, 0});
    // Leaving edit mode is the save on the overlay: it hides the editor and writes the order, with
    // no button pressed.
    grid->setEditStock(0);
    EXPECT_TRUE(grid->pEditView()->isHidden());
    EXPECT_EQ(fileCodes(stored()), (Codes{"000012", "600010", "600021", "600035"}));
    grid->removeFromSuperview();
}

// The first row dragged by the mouse below the third ends as the third row,
// and "修改完成" stores that order.
TEST_F(EditUserStockTest, ARowDraggedOnThePageIsStoredInItsNewPlace) {
    QMBUIEditUserStockViewController* page = pushEditor();
    ASSERT_TRUE(page);
    platform::UITableView* table = page->m_tvMenu();
    const auto grip = gripOf(table, 0);
    ASSERT_TRUE(grip) << "every row of the list has its grip";
    for (int row = 1; row < 4; ++row) EXPECT_TRUE(gripOf(table, row));
    // Two rows of 40 points and 6 more, 86 in all, carry the row past the place of the third one.
    mouseDrag(*grip, CGPointMake(grip->x, grip->y + 2 * 40 + 6));
    EXPECT_EQ(g_bIsUserStockChanged, 1);
    // The drag has to change both the list and the cells, so the codes are checked here and the
    // shown names just below.
    EXPECT_EQ(codes(page->ayStockList), (Codes{"600021", "600035", "600010", "000012"}));
    EXPECT_EQ(nameShownAt(table, 2), "华信银行");
    EXPECT_EQ(nameShownAt(table, 0), "东岳钢铁");
    EXPECT_EQ(fileCodes(stored()), (Codes{"600010", "600021", "600035", "000012"})) << "nothing stored before saving";
    // The header button is tapped at its place on the screen, so this also covers its position and
    // its action, not just the saving.
    tap(centre(onScreen(headerButton(page, "修改完成"))));
    finishAnimations();
    EXPECT_EQ(fileCodes(stored()), (Codes{"600021", "600035", "600010", "000012"}));
    EXPECT_EQ(home.alertMessages().back(), "保存自选股成功！");
}

// On the grid's overlay the last row goes to the top; leaving edit mode stores it.
TEST_F(EditUserStockTest, ARowDraggedOnTheGridOverlayIsStoredWhenEditingEnds) {
    auto grid = platform::New<QMBUIReportGridView>(CGRectMake(0, 100, 800, 400));
    window->addSubview(grid);
    grid->setEditStock(1);
    platform::UITableView* table = grid->pEditView()->m_tvMenu();
    const auto grip = gripOf(table, 3);
    ASSERT_TRUE(grip);
    // The last argument keeps the finger down, so the table can be examined while the row is still
    // being dragged.
    drag(*grip, CGPointMake(grip->x, grip->y - 50), 5, 0.01, false);
    // During the drag the table reports the row the drag began on, even though the finger is
    // already 50 points higher.
    EXPECT_EQ(table->indexPathForDraggedRow(), (platform::NSIndexPath{0, 3}));
    testsupport::saveScreenshot(platform::grabScreen(), "edit_user_stock_overlay_drag.png");
    // Measured from the grip's starting point: three rows of 40 and 4 more, 124 points up, which
    // reaches the first row.
    const CGPoint top = CGPointMake(grip->x, grip->y - 3 * 40 - 4);
    // Continues the touch that the drag left down, then lifts it; the row is dropped where the
    // touch ends.
    window->sendTouch(1, platform::UITouchPhaseMoved, top);
    window->sendTouch(1, platform::UITouchPhaseEnded, top);
    EXPECT_EQ(nameShownAt(table, 0), "南枫电器");
    grid->setEditStock(0);
    EXPECT_EQ(fileCodes(stored()), (Codes{"000012", "600010", "600021", "600035"}));
    grid->removeFromSuperview();
}

TEST_F(EditUserStockTest, RowCellTextsAndColours) {
    auto page = openPage();
    // The cell is asked of the page as data source, so the row's content is checked without the
    // table laying anything out.
    auto cell = std::dynamic_pointer_cast<QMBUIEditStockTableCell>(
        page->cellForRowAtIndexPath(page->m_tvMenu(), platform::NSIndexPath{0, 0}));
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->nameLabel()->text(), "华信银行");
    EXPECT_EQ(cell->codeLabel()->text(), "600010");
    EXPECT_EQ(cell->nameLabel()->tag(), 998);
    EXPECT_EQ(cell->codeLabel()->tag(), 999);
    // Under version 8.0 from SetUp a selected row turns its name red and its code blue.
    cell->setSelected(true, false);
    EXPECT_EQ(cell->nameLabel()->textColor(), platform::UIColor::colorWithRed(1, 0, 0, 1));
    EXPECT_EQ(cell->codeLabel()->textColor(), platform::UIColor::colorWithRed(0, 0, 1, 1));
    // The first colour is for the name and the second for the code. They are the normal colours,
    // so the green name is checked after the row is deselected.
    cell->SetContentTextColor(0x00FF00, 0x0000FF);
    cell->setSelected(false, false);
    EXPECT_EQ(cell->nameLabel()->textColor(), platform::UIColor::colorWithRed(0, 1, 0, 1));
}

// The page's rows are as wide as the page; the grid overlay's are narrow.
TEST_F(EditUserStockTest, PageRowsKeepTheirWideLabelsAndTheOverlaysAreNarrow) {
    auto page = openPage();
    auto wide = std::dynamic_pointer_cast<QMBUIEditStockTableCell>(
        page->cellForRowAtIndexPath(page->m_tvMenu(), platform::NSIndexPath{0, 0}));
    ASSERT_TRUE(wide);
    EXPECT_EQ(wide->nameLabel()->frame(), CGRectMake(200, 8, 150, 24));
    EXPECT_EQ(wide->codeLabel()->frame(), CGRectMake(500, 8, 150, 24));
    EXPECT_EQ(wide->backgroundColor(), platform::UIColor::clearColor());
    EXPECT_EQ(wide->selectionStyle(), platform::UITableViewCellSelectionStyleBlue);

    auto view = platform::New<QMBUIEditStockView>(CGRectMake(0, 0, 600, 400));
    // Here the view stands alone without a grid, so the test loads the list itself; with a grid,
    // entering edit mode does it.
    view->LoadUserStock();
    auto narrow = std::dynamic_pointer_cast<QMBUIEditStockTableCell>(
        view->cellForRowAtIndexPath(view->m_tvMenu(), platform::NSIndexPath{0, 1}));
    ASSERT_TRUE(narrow);
    EXPECT_EQ(narrow->nameLabel()->text(), "东岳钢铁");
    // The code label begins where the name label ends, 40 + 90 = 130, and itself ends at 220. That
    // fits a list 240 points wide, where the page's labels, ending at 650, would not.
    EXPECT_EQ(narrow->nameLabel()->frame(), CGRectMake(40, 8, 90, 24));
    EXPECT_EQ(narrow->codeLabel()->frame(), CGRectMake(130, 8, 90, 24));
    EXPECT_EQ(narrow->selectionStyle(), platform::UITableViewCellSelectionStyleBlue);
    EXPECT_EQ(narrow->backgroundColor(), platform::UIColor::clearColor()) << "theme colours on the dark table";

    // Both tables: white scroll indicators, dark separators, editing with selection.
    for (platform::UITableView* table : {page->m_tvMenu(), view->m_tvMenu()}) {
        EXPECT_EQ(table->indicatorStyle(), platform::UIScrollViewIndicatorStyleWhite);
        EXPECT_EQ(table->separatorColor(), platform::UIColor::colorWithRed(38 / 255.0, 38 / 255.0, 38 / 255.0, 1));
        EXPECT_TRUE(table->isEditing());
        EXPECT_TRUE(table->allowsSelectionDuringEditing());
    }
}

// Over the quote tab's 240-point list the rows edit with the minus on the
// left and the grip on the right: each code stays whole between them.
TEST_F(EditUserStockTest, OverTheNarrowListEveryCodeShowsWhole) {
    auto grid = platform::New<QMBUIReportGridView>(CGRectMake(0, 100, 240, 400));
    window->addSubview(grid);
    grid->setEditStock(1);
    platform::UITableView* table = grid->pEditView()->m_tvMenu();
    ASSERT_TRUE(table->isEditing());
    for (int row = 0; row < 4; ++row) {
        SCOPED_TRACE(row);
        // Keeps hold of the cell while the plain `cell` pointer taken from it is in use.
        const auto onScreen = table->cellForRowAtIndexPath(platform::NSIndexPath{0, row});
        ASSERT_TRUE(onScreen);
        auto* cell = dynamic_cast<QMBUIEditStockTableCell*>(&*onScreen);
        ASSERT_NE(cell, nullptr);
        const auto& code = cell->codeLabel();
        ASSERT_EQ(code->text().size(), 6u);
        // The text as the label sets it, left-aligned from its origin.
        CGRect text = code->frame();
        // The label can be wider than its text, so the measured text width replaces the frame's
        // width; what must stay visible is the code, not the empty part of the label.
        text.size.width = code->font().sizeWithText(code->text()).width;
        // Climbs from the label's parent to the cell. At each level the text must lie inside that
        // view's bounds, since any of them could cut it off, and it is then converted to the next
        // level up.
        for (const platform::UIView* up = code->superview(); up; up = up->superview()) {
            EXPECT_TRUE(CGRectContainsRect(up->bounds(), text))
                << testsupport::rectText(text) << " cut by " << testsupport::rectText(up->bounds());
            // Stops before converting beyond the cell, so `text` ends in the cell's own
            // coordinates, the space in which the frames of its subviews are given below.
            if (up == cell) break;
            text = up->convertRectToView(text, up->superview());
        }
        for (const auto& part : cell->subviews()) {
            const CGRect f = part->frame();
            // Passes over the content view, which holds the code itself, hidden parts, and parts
            // that end short of the cell's right edge, such as the minus on the left. What remains
            // is what lies at the right edge, where the grip is.
            if (part.get() == cell->contentView() || part->isHidden() || f.origin.x + f.size.width < cell->bounds().size.width)
                continue;
            EXPECT_FALSE(CGRectIntersectsRect(f, text)) << "the grip lies over the code";
        }
    }
    grid->setEditStock(0);
    grid->removeFromSuperview();
}

// Red and blue mark a selected row from system 7 on; before, only the
// table's own selection shows and the texts keep their colours.
TEST_F(EditUserStockTest, SelectedRowColoursBySystemVersion) {
    // The two cases from 7.0 up expect the same red and blue with either title theme. For 6.1 the
    // theme does matter: yellow and light grey on the dark one, a brownish red and dark grey on
    // the other.
    struct Case {
        const char* version;
        int blackTitle;
        platform::UIColor name, code;
    } cases[] = {
        {"8.0", 1, platform::UIColor::colorWithRed(1, 0, 0, 1), platform::UIColor::colorWithRed(0, 0, 1, 1)},
        {"7.0", 0, platform::UIColor::colorWithRed(1, 0, 0, 1), platform::UIColor::colorWithRed(0, 0, 1, 1)},
        {"6.1", 1, platform::UIColor::colorWithRed(1, 1, 0, 1),
         platform::UIColor::colorWithRed(204 / 255.0, 204 / 255.0, 204 / 255.0, 1)},
        {"6.1", 0, platform::UIColor::colorWithRed(144 / 255.0, 47 / 255.0, 43 / 255.0, 1),
         platform::UIColor::colorWithRed(61 / 255.0, 61 / 255.0, 61 / 255.0, 1)},
    };
    // The theme is a global shared with other tests, so its value is kept and put back after the
    // loop.
    const int savedTitle = g_nQMBBlackTitle;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.version << " dark " << c.blackTitle);
        // SetUp has already recorded 8.0, so the record is cleared before the case sets its own
        // version.
        ResetSystemFunctions();
        RecordSystemVersion(c.version);
        g_nQMBBlackTitle = c.blackTitle;
        // A new cell for each case is created after the version and the theme are set, so it
        // carries no colours over from the case before.
        auto cell = platform::New<QMBUIEditStockTableCell>(CGRectMake(0, 0, 320, 40));
        cell->setSelected(true, false);
        EXPECT_EQ(cell->nameLabel()->textColor(), c.name);
        EXPECT_EQ(cell->codeLabel()->textColor(), c.code);
    }
    g_nQMBBlackTitle = savedTitle;
}

// The page as the program pushes it: its table below the title bar, the
// section header with its two buttons, and a "关闭" button in the bar.
TEST_F(EditUserStockTest, ThePushedPageShowsItsRowsBelowTheBar) {
    QMBUIEditUserStockViewController* page = pushEditor();
    ASSERT_TRUE(page);
    EXPECT_EQ(page->title(), "自选股编辑");
    platform::UITableView* table = page->m_tvMenu();
    ASSERT_TRUE(table);
    const CGRect onScreenRect = onScreen(table);
    const CGRect bar = onScreen(nav->navigationBar());
    EXPECT_FALSE(table->isHidden());
    ASSERT_TRUE(table->window()) << "the table is on screen";
    EXPECT_FALSE(table->superview()->isHidden());
    // Table and bar have different parents, so both are compared in window coordinates.
    EXPECT_DOUBLE_EQ(onScreenRect.origin.y, CGRectGetMaxY(bar)) << "the rows start below the title bar";
    EXPECT_DOUBLE_EQ(onScreenRect.size.width, 1024);
    EXPECT_EQ(table->visibleCells().size(), 4u);

    platform::UIView* header = table->headerViewForSection(0);
    ASSERT_TRUE(header);
    EXPECT_EQ(header->tag(), 257);
    EXPECT_DOUBLE_EQ(header->frame().size.height, 45);
    // The title label must be the header's first subview; the buttons are found by their titles,
    // so their order does not matter.
    auto* title = dynamic_cast<platform::UILabel*>(header->subviews().front().get());
    ASSERT_TRUE(title);
    EXPECT_EQ(title->text(), "自选股编辑");
    EXPECT_TRUE(title->font().isBold());
    EXPECT_DOUBLE_EQ(title->font().pointSize(), 20);
    platform::UIButton* done = headerButton(page, "修改完成");
    platform::UIButton* add = headerButton(page, "添加自选");
    ASSERT_TRUE(done && add);
    // The buttons are 133 wide with a gap of 20: 153 + 133 + 20 = 306. Their lower edge, 3 + 38 =
    // 41, stays inside the header's 45.
    EXPECT_EQ(done->frame(), CGRectMake(153, 3, 133, 38));
    EXPECT_EQ(add->frame(), CGRectMake(306, 3, 133, 38));
    EXPECT_EQ(done->titleColorForState(platform::UIControlStateNormal), platform::UIColor::blackColor());

    const auto& right = page->navigationItem()->rightBarButtonItem();
    ASSERT_TRUE(right && right->customView());
    EXPECT_EQ(right->customView()->tag(), 4);
    auto* close = dynamic_cast<platform::UIButton*>(right->customView().get());
    ASSERT_TRUE(close);
    EXPECT_EQ(close->currentTitle(), "关闭");
    // -1 removes the bar button and 0 puts it back, the same convention as on the chart pages.
    page->SetRightButtonItem(-1, "", nullptr, {});
    EXPECT_FALSE(page->navigationItem()->rightBarButtonItem());
    page->SetRightButtonItem(0, "", nullptr, {});
    EXPECT_TRUE(page->navigationItem()->rightBarButtonItem());

    testsupport::saveScreenshot(platform::grabScreen(), "edit_user_stock_page.png");
}

// The page names each row as the code tables do, whatever name the stored
// list carries (the built-in indexes' names among them); a code the tables
// lack keeps its stored name.
TEST_F(EditUserStockTest, RowsAreNamedAsTheCodeTablesNameThem) {
    // Builds one market block of a code table answer as bytes. A block may hold stocks of a type
    // other than its own: 600010 goes into the 0x1100 block below.
    const auto block = [](std::uint16_t type, std::vector<testserver::MarketStock> stocks) {
        testserver::MarketBlockData b;
        b.name = "测试";
        b.type = type;
        b.stocks = std::move(stocks);
        return b.bytes();
    };
    const auto stock = [](std::uint16_t type, const char* code, const char* name) {
        // The code tables carry names in GBK, so the name is converted before it goes into the
        // block.
        return testserver::MarketStock{type, code, testserver::gbk(name), "", 1000, 50};
    };
    // The tables are filled before the page is opened, since that is where its rows get their
    // names.
    markettest::deliver(home.loader(),
                        markettest::initAnswer({block(0x1100, {stock(0x1100, "1A0001", "沪市综合"), stock(0x1101, "600010", "华信银行")}),
                                                block(0x1200, {stock(0x1200, "2A01", "深市成指")})}));
    // The two indexes are stored under names that differ from the tables', so the rows show which
    // source was used. 000012 is in neither block and has to keep its stored name.
    writeList({named(0x1100, "1A0001", "上证指数"), named(0x1200, "2A01", "深证成指"), bank, tech});
    QMBUIEditUserStockViewController* page = pushEditor();
    ASSERT_TRUE(page && page->m_tvMenu());
    const struct {
        int row;
        const char* name;
    } rows[] = {{0, "沪市综合"}, {1, "深市成指"}, {2, "华信银行"}, {3, "南枫电器"}};
    for (const auto& r : rows) EXPECT_EQ(nameShownAt(page->m_tvMenu(), r.row), r.name) << "row " << r.row;
}

// Real taps: "关闭" leaves without storing; a delete then "修改完成" stores,
// says so and leaves.
TEST_F(EditUserStockTest, TheBarAndHeaderButtonsLeaveThePage) {
    // Closing comes first because it stores nothing: the second round again starts from four rows.
    // The other way round, it would begin with three.
    for (const bool saving : {false, true}) {
        SCOPED_TRACE(saving ? "修改完成" : "关闭");
        QMBUIEditUserStockViewController* page = pushEditor();
        ASSERT_TRUE(page);
        page->commitEditingStyle(page->m_tvMenu(), platform::UITableViewCellEditingStyleDelete,
                                 platform::NSIndexPath{0, 0});
        platform::UIView* button = saving ? static_cast<platform::UIView*>(headerButton(page, "修改完成"))
                                          : page->navigationItem()->rightBarButtonItem()->customView().get();
        ASSERT_TRUE(button);
        tap(centre(onScreen(button)));
        finishAnimations();
        // Runs what leaving the page has queued before the pages are counted. `page` is not used
        // after the tap, as the controller may have let go of it.
        loop->runPending();
        EXPECT_EQ(nav->viewControllers().size(), 1u) << "the page is left";
        EXPECT_EQ(fileCodes(stored()), saving ? (Codes{"600021", "600035", "000012"})
                                              : (Codes{"600010", "600021", "600035", "000012"}));
        if (saving) {
            EXPECT_EQ(home.alertMessages().back(), "保存自选股成功！");
        }
        // Clears the window and the hooks so that the next round can push a new editor.
        closeEditor();
    }
}

// "添加自选" tapped: the search page in add mode, in a popover pointing at
// the button where it shows; anything but a button opens nothing.
TEST_F(EditUserStockTest, AddingOpensTheSearchAtTheButton) {
    QMBUIEditUserStockViewController* page = pushEditor();
    ASSERT_TRUE(page);
    // The popover needs a button to point at, so a null sender opens nothing.
    page->OnAddStock(nullptr);
    EXPECT_FALSE(page->PopoverContent());
    platform::UIButton* add = headerButton(page, "添加自选");
    ASSERT_TRUE(add);
    // Measured before the tap, so the panel is compared with where the button stood when it was
    // pressed.
    const CGRect button = onScreen(add);
    tap(centre(button));
    finishAnimations();
    auto* search = dynamic_cast<QMBStockQueryPage*>(page->PopoverContent());
    ASSERT_TRUE(search) << "the search page in a popover";
    const CGRect panel = page->popoverVC()->popoverFrame();
    testsupport::saveScreenshot(platform::grabScreen(), "edit_user_stock_add.png");
    // One point of overlap is allowed for rounding, and a gap of up to 30 points is accepted.
    // Across, the panel must reach over the middle of the button on both sides.
    EXPECT_GE(panel.origin.y, CGRectGetMaxY(button) - 1) << "the panel lies below the button";
    EXPECT_LE(panel.origin.y, CGRectGetMaxY(button) + 30) << "and points at it";
    EXPECT_LT(panel.origin.x, CGRectGetMidX(button));
    EXPECT_GT(CGRectGetMaxX(panel), CGRectGetMidX(button));
}

