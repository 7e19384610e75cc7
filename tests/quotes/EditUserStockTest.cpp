// Editing the user's own stock list: moves, deletes, an add between them,
// duplicates, saving with "修改完成", the grid's editor overlay and the row
// cell's colours.
#include "../market/MarketTestSupport.h"
#include "../market/QuoteDataTestSupport.h"
#include "../ui/UITestSupport.h"
#include "core/QMBUserDefineBlock.h"
#include "market/QMBCMsgWnd.h"
#include "market/QMBUserStockLists.h"
#include "quotes/QMBUIEditUserStock.h"
#include "quotes/QMBUIReportGridView.h"

#include <gtest/gtest.h>

using quotedata::fileCodes;
using quotedata::named;
using Codes = std::vector<std::string>;

namespace {

class EditUserStockTest : public uitest::UIKitTest {
protected:
    void SetUp() override {
        UIKitTest::SetUp();
        writeList({bank, steel, pharma, tech});
        g_bIsUserStockChanged = 0;
    }
    void writeList(const std::vector<StockUserInfo>& stocks) {
        StockUserInfoList list;
        for (const StockUserInfo& s : stocks) list.push_back(std::make_unique<StockUserInfo>(s));
        ASSERT_GT(QMBUserDefineBlock::SaveStockUserInfo("UserStock", &list), 0);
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
        page->view();
        return page;
    }
    void confirm(QMBUIEditUserStockViewController& page, int button) {
        auto alert = platform::UIAlertView::create("系统提示", "", &page, std::nullopt);
        alert->setTag(QMBUIEditUserStockViewController::kConfirmTag);
        page.alertView(alert.get(), button);
    }

    markettest::MarketHome home;
    quotedata::ScopedLists lists;
    const StockUserInfo bank = named(0x1101, "600010", "华信银行");
    const StockUserInfo steel = named(0x1101, "600021", "东岳钢铁");
    const StockUserInfo pharma = named(0x1101, "600035", "青禾医药");
    const StockUserInfo tech = named(0x1201, "000012", "南枫电器");
    const StockUserInfo ship = named(0x1101, "600072", "海阔船舶");
};

}  // namespace

TEST_F(EditUserStockTest, MovesAsATable) {
    struct Case {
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
        QMBUserStockEditList list;
        list.Load();
        EXPECT_EQ(list.Move(c.from, c.to), c.moved);
        EXPECT_EQ(codes(list), c.after);
    }
}

TEST_F(EditUserStockTest, DeletingTwoRowsAndSavingStoresTheRestAndLeaves) {
    auto page = openPage();
    ASSERT_EQ(page->m_tvMenu()->numberOfRowsInSection(0), 4);
    page->commitEditingStyle(page->m_tvMenu(), platform::UITableViewCellEditingStyleDelete, platform::NSIndexPath{0, 1});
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
    page->moveRowAtIndexPath(page->m_tvMenu(), platform::NSIndexPath{0, 0}, platform::NSIndexPath{0, 2});
    page->commitEditingStyle(page->m_tvMenu(), platform::UITableViewCellEditingStyleDelete, platform::NSIndexPath{0, 3});
    page->AddStock(&ship);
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
    EXPECT_FALSE(page->pending());
    EXPECT_EQ(home.alertMessages().back(), "该股票已经添加到我的自选中。");
    page->AddStock(&ship);
    confirm(*page, 1);
    EXPECT_EQ(page->ayStockList.size(), 4);
    StockUserInfo empty{};
    page->AddStock(&empty);
    EXPECT_FALSE(page->pending());
    page->AddStock(nullptr);
    EXPECT_EQ(page->ayStockList.size(), 4);
    // A stock deleted on the page can be added back.
    page->commitEditingStyle(page->m_tvMenu(), platform::UITableViewCellEditingStyleDelete, platform::NSIndexPath{0, 2});
    page->AddStock(&pharma);
    ASSERT_TRUE(page->pending());
    confirm(*page, 0);
    EXPECT_EQ(QMBUserStockEditList::CodeOf(page->ayStockList.at(0)), "600035");
}

TEST_F(EditUserStockTest, TheGridOverlayLoadsAndStores) {
    auto grid = platform::New<QMBUIReportGridView>(CGRectMake(0, 0, 800, 400));
    window->addSubview(grid);
    grid->setEditStock(1);
    ASSERT_TRUE(grid->pEditView());
    EXPECT_FALSE(grid->pEditView()->isHidden());
    EXPECT_EQ(grid->editStock(), 1);
    EXPECT_EQ(grid->pEditView()->m_tvMenu()->numberOfRowsInSection(0), 4);
    grid->pEditView()->moveRowAtIndexPath(grid->pEditView()->m_tvMenu(), platform::NSIndexPath{0, 3},
                                          platform::NSIndexPath{0, 0});
    grid->setEditStock(0);
    EXPECT_TRUE(grid->pEditView()->isHidden());
    EXPECT_EQ(fileCodes(stored()), (Codes{"000012", "600010", "600021", "600035"}));
    grid->removeFromSuperview();
}

TEST_F(EditUserStockTest, RowCellTextsAndColours) {
    auto page = openPage();
    auto cell = std::dynamic_pointer_cast<QMBUIEditStockTableCell>(
        page->cellForRowAtIndexPath(page->m_tvMenu(), platform::NSIndexPath{0, 0}));
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->nameLabel()->text(), "华信银行");
    EXPECT_EQ(cell->codeLabel()->text(), "600010");
    EXPECT_DOUBLE_EQ(cell->codeLabel()->frame().origin.x, 130);
    cell->setSelected(true, false);
    EXPECT_EQ(cell->nameLabel()->textColor(), platform::UIColor::colorWithRed(1, 0, 0, 1));
    EXPECT_EQ(cell->codeLabel()->textColor(), platform::UIColor::colorWithRed(0, 0, 1, 1));
    cell->SetContentTextColor(0x00FF00, 0x0000FF);
    cell->setSelected(false, false);
    EXPECT_EQ(cell->nameLabel()->textColor(), platform::UIColor::colorWithRed(0, 1, 0, 1));
}
