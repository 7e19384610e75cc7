// The menu views in a window: rows of the table menu, expansion in place,
// the check mark, which delegate operation is told and when (virtual
// clock), the action sheet's levels, and the page's user-stock sheet.
#include "core/QMBTMenuViewData.h"
#include "core/QMBUIMessage.h"
#include "market/QMBCMsgWnd.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/QtViews.h"
#include "platform/ui/UIActionSheet.h"
#include "platform/ui/UIBarButtonItem.h"
#include "platform/ui/UILabel.h"
#include "shell/QMBBarButtonItem.h"
#include "shell/QMBMyMenuView.h"
#include "PageFakes.h"
#include "../ui/UITestSupport.h"

#include <QImage>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using platform::NSIndexPath;
using platform::New;
using platform::UIActionSheet;
using platform::UIImage;
using platform::UILabel;
using platform::UITableView;
using platform::UITableViewCell;
using platform::UITableViewCellAccessoryCheckmark;
using platform::UITableViewCellAccessoryNone;
using platform::UIView;
using platform::grabScreen;

namespace {

// Hears OnMenu:MenuViewData: only.
class ItemListener : public QMBMenuMessage {
public:
    // In this form the number is the one given to setDelegate, or the sheet's id for an action
    // sheet. It is not the id of the chosen item, which comes with pItem. pItem is null for a row
    // without an item.
    void OnMenu(int nMenuID, QMBTMenuViewData* pItem) override {
        heard.push_back(std::to_string(nMenuID) + " " + (pItem ? pItem->m_strName : std::string("none")));
    }
    std::vector<std::string> heard;
};

// Counts what it hears into a tally that outlives it.
class TallyListener : public QMBMenuMessage {
public:
    // The count lives outside the listener, so a test can destroy the listener and still read
    // whether it was called.
    explicit TallyListener(int& tally) : m_tally(tally) {}
    void OnMenu(int, QMBTMenuViewData*) override { ++m_tally; }

private:
    int& m_tally;
};

// Hears both forms.
class BothListener : public QMBMenuMessage, public QMBMenuIDMessage {
public:
    void OnMenu(int nMenuID, QMBTMenuViewData* pItem) override {
        heard.push_back("item " + std::to_string(nMenuID) + " " + (pItem ? pItem->m_strName : "none"));
    }
    // In this form the numbers swap roles: nMenuID is the id of the chosen item and nMenuType is
    // the number given to setDelegate.
    void OnMenu(UIView* pMenuView, int nMenuID, std::uint32_t nMenuType) override {
        heard.push_back("id " + std::to_string(nMenuID) + " " + std::to_string(nMenuType) +
                        (pMenuView ? " view" : " no view"));
    }
    std::vector<std::string> heard;
};

// Ids run from 100 and captions from "item0", so an expected text gives away the row it came from.
std::shared_ptr<QMBCMenuData> plainMenu(int count) {
    auto menu = std::make_shared<QMBCMenuData>();
    for (int i = 0; i < count; ++i) menu->AppendMenu(0, 100 + i, "item" + std::to_string(i));
    return menu;
}

// 行情 (a pop-up of 沪A and 深A), 资讯 (id 200), 返回 (id -1).
std::shared_ptr<QMBCMenuData> treeMenu() {
    // The sub-menu is filled first and then handed over as a shared pointer, so 行情 keeps it alive
    // after this function returns.
    auto sub = std::make_shared<QMBCMenuData>();
    sub->AppendMenu(0, 301, "沪A");
    sub->AppendMenu(0, 302, "深A");
    auto menu = std::make_shared<QMBCMenuData>();
    menu->AppendMenu(QMBTMenuViewData::kPopMenu, sub, std::string("行情"));
    menu->AppendMenu(0, 200, "资讯");
    menu->AppendMenu(0, QMBTMenuViewData::kReturnAll, "返回");
    return menu;
}

// The marker text keeps a cell without a label apart from an empty row, whose label exists and has
// an empty text.
std::string caption(UITableViewCell* cell) {
    auto* label = dynamic_cast<UILabel*>(cell->contentView()->viewWithTag(101));
    return label ? label->text() : std::string("<no caption>");
}

class MenuViewTest : public uitest::UIKitTest {
protected:
    void SetUp() override {
        UIKitTest::SetUp();
        menuView = New<QMBMyMenuView>(CGRectMake(0, 0, 220, 700));
        window->addSubview(menuView);
    }
    void TearDown() override {
        menuView.reset();
        UIKitTest::TearDown();
    }
    UITableView* table() { return menuView->m_tvMenu(); }
    // Asks the view for the cell directly and not the table, so rows below the visible part can be
    // checked without scrolling.
    std::shared_ptr<UITableViewCell> cellAt(int row) {
        return menuView->cellForRowAtIndexPath(table(), NSIndexPath::indexPathForRow(row, 0));
    }
    // A finger on the row's middle.
    void tapRow(int row) {
        // A menu set or expanded just before leaves the row positions out of date, so the table is
        // laid out before the row's rectangle is read. The middle is then turned into window
        // coordinates for the touch. The row has to lie inside the visible table.
        table()->layoutIfNeeded();
        const CGRect r = table()->rectForRowAtIndexPath(NSIndexPath::indexPathForRow(row, 0));
        const CGPoint inTable = CGPointMake(r.origin.x + r.size.width / 2, r.origin.y + r.size.height / 2);
        tap(table()->convertPointToView(inTable, nullptr));
    }
    std::shared_ptr<QMBMyMenuView> menuView;
};

}  // namespace

// The row count is the larger of 25 and the number of items, so a short menu still draws rows down
// the whole table: 25 * 43 = 1075 points against a height of 700. The rows past the last item have
// an empty caption.
TEST_F(MenuViewTest, ShowsAtLeastTwentyFiveRowsOfFortyThreePoints) {
    struct Case {
        int items, rows;
    };
    for (const Case c : {Case{0, 25}, Case{3, 25}, Case{24, 25}, Case{25, 25}, Case{30, 30}}) {
        menuView->SetMenu(plainMenu(c.items));
        EXPECT_EQ(menuView->numberOfRowsInSection(table(), 0), c.rows) << c.items << " items";
        EXPECT_EQ(table()->numberOfRowsInSection(0), c.rows);
    }
    menuView->SetMenu(plainMenu(3));
    EXPECT_EQ(menuView->heightForRowAtIndexPath(table(), NSIndexPath::indexPathForRow(0, 0)), 43);
    EXPECT_EQ(caption(cellAt(2).get()), "   item2");
    for (int row = 3; row < 25; ++row) EXPECT_EQ(caption(cellAt(row).get()), "") << "row " << row << " is empty";
}

TEST_F(MenuViewTest, TheTableFillsTheViewAndTheToolbarStaysHidden) {
    EXPECT_EQ(table()->frame().size.width, 220);
    EXPECT_EQ(table()->frame().size.height, 700);
    // The toolbar and its two items exist even while hidden, so code that reaches for them needs
    // no check on m_bHaveToolbar.
    ASSERT_NE(menuView->m_tbToolbar(), nullptr);
    EXPECT_TRUE(menuView->m_tbToolbar()->isHidden());
    const auto& items = menuView->m_tbToolbar()->items();
    ASSERT_EQ(items.size(), 2u);
    auto* exitItem = dynamic_cast<QMBBarButtonItem*>(items[0].get());
    ASSERT_NE(exitItem, nullptr);
    EXPECT_EQ(exitItem->GetTitleString(), "退出菜单");
    ASSERT_TRUE(items[0]->customView() && items[1]->customView());
    EXPECT_EQ(items[0]->customView()->tag(), 1);
    EXPECT_EQ(items[1]->customView()->tag(), 6);
    EXPECT_FALSE(items[1]->isEnabled()) << "上级菜单 is off at the top";
    EXPECT_EQ(items[1]->title(), "");

    // The toolbar flag and the margins are plain fields and take effect at the next setFrame. The
    // table then loses the margin on both sides, 220 - 10 = 210, and the toolbar's 44 as well, 700
    // - 20 - 44 = 636. The toolbar starts right under it, at 636 + 10 = 646.
    menuView->m_bHaveToolbar = 1;
    menuView->m_szMargen = CGSizeMake(5, 10);
    menuView->setFrame(CGRectMake(0, 0, 220, 700));
    EXPECT_FALSE(menuView->m_tbToolbar()->isHidden());
    EXPECT_EQ(table()->frame().origin.x, 5);
    EXPECT_EQ(table()->frame().origin.y, 10);
    EXPECT_EQ(table()->frame().size.width, 210);
    EXPECT_EQ(table()->frame().size.height, 700 - 20 - 44);
    EXPECT_EQ(menuView->m_tbToolbar()->frame().origin.y, 700 - 20 - 44 + 10);
}

// The list being shown is flat: opening 行情 puts its two items right behind it, so 3 rows become 5
// and 资讯 moves from row 1 to row 3. A row number is therefore valid only until the next expansion.
// Opening also turns on the 上级菜单 button.
TEST_F(MenuViewTest, ATapOnAPopUpItemExpandsItInPlaceAndASecondTapCollapsesIt) {
    menuView->SetMenu(treeMenu());
    tapRow(0);
    // 0.09 and then 0.02 step over the 0.1 s mark, so the test fails both when the sub-menu opens
    // at once and when it opens late.
    loop->advance(0.09);
    EXPECT_EQ(menuView->m_pMenuShow()->GetCount(), 3) << "the sub-menu opens 0.1 s after the tap";
    loop->advance(0.02);
    ASSERT_EQ(menuView->m_pMenuShow()->GetCount(), 5);
    EXPECT_EQ(caption(cellAt(1).get()), "        沪A") << "second-level rows are indented";
    EXPECT_EQ(caption(cellAt(3).get()), "   资讯");
    EXPECT_TRUE(menuView->m_tbToolbar()->items()[1]->isEnabled());
    EXPECT_EQ(menuView->m_tbToolbar()->items()[1]->title(), "上级菜单");

    tapRow(0);
    loop->advance(0.11);
    EXPECT_EQ(menuView->m_pMenuShow()->GetCount(), 3);
    EXPECT_EQ(caption(cellAt(1).get()), "   资讯");
}

// setFrame with the same frame is what applies the flag. Half a second is well past the 0.1 s
// after which the sub-menu would have opened in place.
TEST_F(MenuViewTest, WithTheToolbarShownNothingExpands) {
    menuView->m_bHaveToolbar = 1;
    menuView->setFrame(menuView->frame());
    menuView->SetMenu(treeMenu());
    tapRow(0);
    loop->advance(0.5);
    EXPECT_EQ(menuView->m_pMenuShow()->GetCount(), 3);
}

// The mark follows the id, and m_nSelectIndex follows the marked row. Pop-up items hold id 0, so a
// default of 0 matches 行情; the pop-up check has to come on top of the id comparison.
TEST_F(MenuViewTest, TheDefaultItemCarriesTheCheckMarkButPopUpItemsNever) {
    auto menu = treeMenu();
    menuView->SetMenu(menu);
    menuView->SetDefaultID(200);
    EXPECT_EQ(cellAt(1)->accessoryType(), UITableViewCellAccessoryCheckmark);
    EXPECT_EQ(menuView->m_nSelectIndex, 1);
    EXPECT_EQ(cellAt(2)->accessoryType(), UITableViewCellAccessoryNone);
    menuView->SetDefaultID(0);  // the id a pop-up item holds
    EXPECT_EQ(cellAt(0)->accessoryType(), UITableViewCellAccessoryNone);
}

// The 77 is the number passed to setDelegate, while 资讯 itself has id 200. The steps of 0.19 and
// 0.02 enclose the 0.2 s delay.
TEST_F(MenuViewTest, TheChoiceArrivesTwoTenthsOfASecondAfterTheTap) {
    ItemListener listener;
    menuView->SetMenu(treeMenu());
    menuView->setDelegate(&listener, 77);
    tapRow(1);
    loop->advance(0.19);
    EXPECT_TRUE(listener.heard.empty());
    loop->advance(0.02);
    EXPECT_EQ(listener.heard, std::vector<std::string>{"77 资讯"});
}

// The listener has both forms, and one tap gives one entry: the id form wins and the item form is
// not called as well. Here 200 is the item's id and 5 the number from setDelegate.
TEST_F(MenuViewTest, ADelegateAnsweringTheIdFormHearsOnlyThat) {
    BothListener listener;
    menuView->SetMenu(treeMenu());
    menuView->setDelegate(&listener, 5);
    tapRow(1);
    loop->advance(0.21);
    EXPECT_EQ(listener.heard, std::vector<std::string>{"id 200 5 view"});
}

// An id of -1 means going back to the top and is kept from the delegate. Rows 10 and 11 are filler
// below the three items, yet a tap there is reported: the item form gets a null item and the id
// form gets 0. A delegate must be ready for both.
TEST_F(MenuViewTest, ReturnToTopIsNotSentAndARowWithoutItemIsSentAsNone) {
    ItemListener items;
    BothListener both;
    menuView->SetMenu(treeMenu());
    menuView->setDelegate(&items, 9);
    tapRow(2);  // 返回, id -1
    loop->advance(0.3);
    EXPECT_TRUE(items.heard.empty());
    tapRow(10);
    loop->advance(0.3);
    EXPECT_EQ(items.heard, std::vector<std::string>{"9 none"});
    menuView->setDelegate(&both, 9);
    tapRow(11);
    loop->advance(0.3);
    EXPECT_EQ(both.heard, std::vector<std::string>{"id 0 9 view"});
}

// Choosing from code takes the same path as a finger, delay included. The steps add up to exactly
// 0.2 s, so the report must come at that moment and not after it.
TEST_F(MenuViewTest, SetSelectActsAsATap) {
    ItemListener listener;
    menuView->SetMenu(plainMenu(4));
    menuView->setDelegate(&listener, 3);
    menuView->SetSelect(2);
    EXPECT_EQ(table()->indexPathForSelectedRow(), NSIndexPath::indexPathForRow(2, 0));
    loop->advance(0.19);
    EXPECT_TRUE(listener.heard.empty());
    loop->advance(0.01);
    EXPECT_EQ(listener.heard, std::vector<std::string>{"3 item2"});
}

// Nothing tells the menu that the listener is going: it is destroyed between the choice and the
// delayed report, and the menu has to notice this by itself. The kept case shows that the same
// steps do report otherwise.
TEST_F(MenuViewTest, AGoneDelegateIsNotCalled) {
    struct Case {
        const char* name;
        bool gone;
        int heard;
    };
    const Case cases[] = {{"kept", false, 1}, {"gone before the tap's delay", true, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int tally = 0;
        auto listener = std::make_unique<TallyListener>(tally);
        menuView->SetMenu(plainMenu(2));
        menuView->setDelegate(listener.get(), 3);
        menuView->SetSelect(0);
        if (c.gone) listener.reset();
        loop->advance(0.3);
        EXPECT_EQ(tally, c.heard);
    }
}

TEST_F(MenuViewTest, ExitMenuRemovesTheView) {
    menuView->OnReturnAll();
    EXPECT_EQ(menuView->superview(), nullptr);
}

TEST_F(MenuViewTest, LooksAsAMenuOfTheDarkShell) {
    // Both glyph pictures are faked, so the comparison does not depend on image files.
    UIImage::setFakeImage("展开符号.png", CGSizeMake(12, 4));
    UIImage::setFakeImage("收缩符号.png", CGSizeMake(12, 12));
    auto menu = treeMenu();
    menu->AppendMenu(0, 201, "自选股");
    menuView->setFrame(CGRectMake(0, 20, 220, 680));  // below the status bar
    menuView->SetMenu(menu);
    menuView->SetDefaultID(201);
    // The choice opens the first item, and 0.11 s is enough for that but short of the 0.2 s
    // report. Four items and two sub-items give 6 rows, which end at 20 + 6 * 43 = 278, so the 300
    // points that are cut out hold all of them, the checked 自选股 row included.
    menuView->SetSelect(0);
    loop->advance(0.11);
    table()->layoutIfNeeded();
    const QImage picture = grabScreen().copy(0, 0, 240, 300);
    bool written = false;
    EXPECT_EQ(testsupport::compareWithReference(picture, "menu_view.png", &written), "");
}

// ---------------------------------------------------------------- action sheet

namespace {

class MenuSheetTest : public uitest::UIKitTest {
protected:
    // The sheet view needs a superview, since leaving it is how the tests see that the sheet has
    // finished. It starts with no base sheet; SetActionSheet brings that.
    void SetUp() override {
        UIKitTest::SetUp();
        host = New<UIView>(CGRectMake(0, 0, 1024, 768));
        window->addSubview(host);
        sheet = New<QMBMyMenuActionSheet>(CGRectMake(0, 0, 400, 400));
        host->addSubview(sheet);
        sheet->setDelegate(&listener);
    }
    void TearDown() override {
        sheet.reset();
        host.reset();
        UIKitTest::TearDown();
    }
    // Gives an empty list while there is no base sheet, so a comparison fails plainly instead of
    // crashing.
    std::vector<std::string> buttons() {
        std::vector<std::string> out;
        UIActionSheet* s = sheet->m_baseSheet();
        for (int i = 0; s && i < s->numberOfButtons(); ++i) out.push_back(s->buttonTitleAtIndex(i));
        return out;
    }
    ItemListener listener;
    std::shared_ptr<UIView> host;
    std::shared_ptr<QMBMyMenuActionSheet> sheet;
};

}  // namespace

// SetActionSheet only schedules the work, so m_baseSheet() is null until the loop has turned once.
// Cancel follows the items, which makes its index equal to their number: with items at 0 to 3 it
// is 4.
TEST_F(MenuSheetTest, TheFirstSheetIsBuiltOnTheNextTurnWithOneButtonPerItemAndCancel) {
    sheet->SetActionSheet(1, plainMenu(4));
    EXPECT_EQ(sheet->m_baseSheet(), nullptr);
    loop->runPending();
    ASSERT_NE(sheet->m_baseSheet(), nullptr);
    EXPECT_TRUE(sheet->m_baseSheet()->isVisible());
    EXPECT_EQ(buttons(), (std::vector<std::string>{"item0", "item1", "item2", "item3", "取消"}));
    EXPECT_EQ(sheet->m_nCancleID, 4);
    EXPECT_EQ(sheet->m_baseSheet()->cancelButtonIndex(), 4);
    EXPECT_EQ(sheet->m_baseSheet()->title(), "  ");
}

// Cancel removes the view after a delay of 0.1 s. The extra second at the end goes past the 0.2 s
// of a report, so a late call to the delegate would show up.
TEST_F(MenuSheetTest, CancelAtTheTopRemovesTheViewWithoutTellingTheDelegate) {
    sheet->SetActionSheet(1, plainMenu(4));
    loop->runPending();
    sheet->m_baseSheet()->pressButtonAtIndex(4);
    finishAnimations();
    EXPECT_EQ(sheet->superview(), host.get()) << "goes back 0.1 s later";
    loop->advance(0.11);
    EXPECT_EQ(sheet->superview(), nullptr);
    loop->advance(1);
    EXPECT_TRUE(listener.heard.empty());
}

// The order differs from cancel: the view leaves its parent inside the button press, and the
// report follows 0.2 s later. The test gives up its own pointer in between, so only the pending
// report keeps the view alive. Once that has run, the weak pointer expires, which shows that
// nothing else holds on to it.
TEST_F(MenuSheetTest, AChoiceRemovesTheViewAtOnceAndReachesTheDelegateLater) {
    sheet->SetActionSheet(7, treeMenu());
    loop->runPending();
    std::weak_ptr<QMBMyMenuActionSheet> weak = sheet;
    sheet->m_baseSheet()->pressButtonAtIndex(1);
    EXPECT_EQ(sheet->superview(), nullptr);
    sheet.reset();
    finishAnimations();
    EXPECT_FALSE(weak.expired()) << "the view lives until it has reported";
    loop->advance(0.19);
    EXPECT_TRUE(listener.heard.empty());
    loop->advance(0.02);
    EXPECT_EQ(listener.heard, std::vector<std::string>{"7 资讯"});
    EXPECT_TRUE(weak.expired());
}

// One view shows the levels one after another, each as a new base sheet, so m_baseSheet() has to
// be read again after each step. Cancel in the sub-level has index 2 and leads back to the first
// level, with the view still in its parent. Moving between levels tells the delegate nothing; the
// choice of 深A is the single report.
TEST_F(MenuSheetTest, APopUpItemOpensItsLevelAndCancelThereGoesBackUp) {
    sheet->SetActionSheet(1, treeMenu());
    loop->runPending();
    sheet->m_baseSheet()->pressButtonAtIndex(0);
    finishAnimations();
    loop->advance(0.11);
    EXPECT_EQ(buttons(), (std::vector<std::string>{"沪A", "深A", "取消"}));
    EXPECT_TRUE(sheet->m_baseSheet()->isVisible());
    sheet->m_baseSheet()->pressButtonAtIndex(2);
    finishAnimations();
    loop->advance(0.11);
    EXPECT_EQ(buttons(), (std::vector<std::string>{"行情", "资讯", "返回", "取消"}));
    EXPECT_EQ(sheet->superview(), host.get());

    sheet->m_baseSheet()->pressButtonAtIndex(0);
    finishAnimations();
    loop->advance(0.11);
    sheet->m_baseSheet()->pressButtonAtIndex(1);
    finishAnimations();
    loop->advance(0.21);
    EXPECT_EQ(listener.heard, std::vector<std::string>{"1 深A"});
}

TEST_F(MenuSheetTest, ATouchOutsideThePanelCountsAsCancel) {
    sheet->SetActionSheet(1, plainMenu(2));
    loop->runPending();
    // The opening animation is finished first, so the panel is at its final place when the touch
    // falls outside it.
    finishAnimations();
    tap(CGPointMake(1000, 740));
    finishAnimations();
    loop->advance(0.11);
    EXPECT_EQ(sheet->superview(), nullptr);
    EXPECT_TRUE(listener.heard.empty());
}

// ---------------------------------------------------------------- user-stock sheet

namespace {

// The page is the window's root controller, so its view is loaded and its sheet has a real view to
// open on.
class OptionalSheetTest : public uitest::UIKitTest {
protected:
    void SetUp() override {
        UIKitTest::SetUp();
        page = std::make_shared<Page>();
        window->setRootViewController(page);
        finishAnimations();
    }
    void TearDown() override {
        window->setRootViewController(nullptr);
        page.reset();
        UIKitTest::TearDown();
    }
    // A page that records the menu choices it hears, after the base.
    class Page : public pagefakes::FakePage {
    public:
        // The using-declaration that follows keeps the other OnMenu forms of the base visible; the
        // override below would otherwise hide them by name.
        Page() : FakePage("page", nullptr, false) {}
        using FakePage::OnMenu;
        // The base acts first, so the page's own handling of the choice is complete by the time it
        // is recorded.
        void OnMenu(int nMenuID, QMBTMenuViewData* pItem) override {
            FakePage::OnMenu(nMenuID, pItem);
            heard.push_back(std::to_string(nMenuID) + " " + (pItem ? pItem->m_strName : "none"));
        }
        std::vector<std::string> heard;
    };
    // Looks among the direct subviews of the page and gives null when no sheet is open. The
    // pointer is not an owning one, so a test must not use it once the sheet has left.
    QMBMyMenuActionSheet* shownSheet() {
        for (const auto& v : page->view()->subviews())
            if (auto* s = dynamic_cast<QMBMyMenuActionSheet*>(v.get())) return s;
        return nullptr;
    }
    std::shared_ptr<Page> page;
};

// The first entry carries a neutral caption. When the sheet opens, the page shows 加入自选 or 移出自选 in
// its place, depending on the current stock.
std::shared_ptr<QMBCMenuData> userStockMenu() {
    auto menu = std::make_shared<QMBCMenuData>();
    menu->AppendMenu(0, 3405, "自选");
    menu->AppendMenu(0, 3401, "分时");
    return menu;
}

}  // namespace

// No menu and a menu without items are treated alike: the open flag stays 0, so the page is not
// left blocked by a sheet that never came.
TEST_F(OptionalSheetTest, WithoutAMenuNothingOpens) {
    page->OnOptional();
    EXPECT_EQ(page->m_cOpenOptional, 0);
    EXPECT_EQ(shownSheet(), nullptr);
    page->m_pOptional = std::make_shared<QMBCMenuData>();
    page->OnOptional();
    EXPECT_EQ(page->m_cOpenOptional, 0);
    EXPECT_EQ(shownSheet(), nullptr);
}

TEST_F(OptionalSheetTest, TheSheetOffersToAddAStockThatIsNoUserStockAndReportsWithSheetIdOne) {
    const StockUserInfo stock = pagefakes::stockOf("600999");
    page->SetStock(&stock);
    page->m_pOptional = userStockMenu();
    page->OnOptional();
    // The open flag also keeps the page from changing over while the sheet is up. It returns to 0
    // with the choice, and the same step takes the sheet away.
    EXPECT_EQ(page->m_cOpenOptional, 1);
    EXPECT_TRUE(page->IsCannotTransform());
    QMBMyMenuActionSheet* sheet = shownSheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->frame().size.width, 400);
    EXPECT_EQ(sheet->frame().size.height, 400);
    EXPECT_EQ(page->view()->subviews().back().get(), sheet) << "in front of the page's view";
    EXPECT_EQ(sheet->m_nActionSheetID, 1u);
    loop->runPending();
    ASSERT_NE(sheet->m_baseSheet(), nullptr);
    EXPECT_EQ(sheet->m_baseSheet()->buttonTitleAtIndex(0), "加入自选");
    // Index 1 is 分时. The page hears the sheet's id 1 as the menu number, not the item's own 3401.
    sheet->m_baseSheet()->pressButtonAtIndex(1);
    finishAnimations();
    loop->advance(0.21);
    EXPECT_EQ(page->heard, std::vector<std::string>{"1 分时"});
    EXPECT_EQ(page->m_cOpenOptional, 0);
    EXPECT_EQ(shownSheet(), nullptr);
}

TEST_F(OptionalSheetTest, AUserStockIsOfferedForRemoval) {
    const StockUserInfo stock = pagefakes::stockOf("600000");
    // The stock has to be in the user list before the sheet opens, because the first caption is
    // chosen from that list. The stock is the one delivered to SetStock, so both calls need the
    // same code.
    ASSERT_TRUE(QMBCMsgWnd::AddUserStock(0, &stock, 0, 1));
    page->SetStock(&stock);
    page->m_pOptional = userStockMenu();
    page->OnOptional();
    loop->runPending();
    ASSERT_NE(shownSheet(), nullptr);
    ASSERT_NE(shownSheet()->m_baseSheet(), nullptr);
    EXPECT_EQ(shownSheet()->m_baseSheet()->buttonTitleAtIndex(0), "移出自选");
}

// The trading menus are 120 points wide: a long caption shrinks to show
// whole within the column, a short one keeps the style's size.
TEST_F(MenuViewTest, ALongCaptionShrinksToTheNarrowColumn) {
    // The narrow frame is set before the menu, so the cells are laid out for 120 points from the
    // start.
    menuView->setFrame(CGRectMake(0, 0, 120, 700));
    auto menu = std::make_shared<QMBCMenuData>();
    menu->AppendMenu(0, 4650, "退出融资融券");
    menu->AppendMenu(0, 4601, "买入");
    menuView->SetMenu(menu);
    struct Case {
        int row;
        const char* shown;
        bool shrunk;
    };
    // The three leading spaces are part of the caption and take up width too. 退出融资融券 does not fit
    // at size 18 and is drawn smaller; a single displayed line equal to the full text shows that
    // it was neither cut nor wrapped. 买入 fits and keeps 18, so the shrinking is decided row by
    // row.
    for (const Case c : {Case{0, "   退出融资融券", true}, Case{1, "   买入", false}}) {
        SCOPED_TRACE(c.shown);
        auto cell = cellAt(c.row);
        auto* label = dynamic_cast<UILabel*>(cell->contentView()->viewWithTag(101));
        ASSERT_NE(label, nullptr);
        EXPECT_LE(label->frame().origin.x + label->frame().size.width, 120) << "inside the column";
        EXPECT_EQ(label->displayedLines(), std::vector<std::string>{c.shown}) << "shown whole";
        if (c.shrunk) EXPECT_LT(label->fittedFontSize(), 18);
        else EXPECT_EQ(label->fittedFontSize(), 18);
    }
}
