// The fund shop: its menu model, the menu opened and closed by taps on its
// rows, the fund page on the firm's web site, the topics that change
// nothing, the rows of groups 2 and 4 that are not redrawn, and the back
// button handed to the delegate.
#include "core/FreshDocuments.h"
#include "core/QMBCSystermConfig.h"
#include "home/fundshop/FundSaleViewController.h"
#include "platform/Paths.h"
#include "platform/ui/QtViews.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UITableViewCell.h"
#include "shell/QMBUIBaseNavController.h"
#include "support/LoopbackHttpServer.h"
#include "../ui/UITestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

using platform::NSIndexPath;
using platform::UIColor;
using platform::UITableView;
using platform::UITableViewCell;
using platform::UITableViewScrollPositionMiddle;

namespace {

// Reduces the rows to their titles so that a whole menu can be compared in one check, order
// included.
std::vector<std::string> titles(const std::vector<std::shared_ptr<FundSaleInfo>>& rows) {
    std::vector<std::string> out;
    for (const auto& row : rows) out.push_back(row->strCategoryTitle);
    return out;
}

// The top nodes in menu order, which is the whole menu while no group is open. The node at
// position i belongs to group (i + 1) * 0x100, so position 7 is group 0x800.
const std::vector<std::string> kFundShopTitles = {"基金精品店", "基金代销状态", "基金业务流程", "基金新闻", "基金评论",
                                             "朔禾基金资讯", "基金投资者教育", "基金资料", "基金销售人员公示",
                                             "基金适应性管理"};

// Counts the calls instead of setting a flag, so a tap reported twice would show.
class CountingQuit : public FundSaleViewControllerDelegate {
public:
    void QuitFundSale() override { ++quits; }
    int quits = 0;
};

class FundShopTest : public uitest::UIKitTest {
protected:
    void SetUp() override {
        UIKitTest::SetUp();
        docs = std::make_unique<FreshDocuments>();
        // The shop's shipped pictures, into this test's bundle.
        for (const auto& entry : std::filesystem::directory_iterator(testsupport::fixturePath("../../bundle")))
            if (entry.path().filename().string().rfind("OC_", 0) == 0)
                std::filesystem::copy_file(entry.path(), platform::Paths::bundle() + "/" + entry.path().filename().string(),
                                           std::filesystem::copy_options::overwrite_existing);
        // The server has to listen before the addresses are built, since its port goes into the
        // settings file below.
        ASSERT_TRUE(web.listen());
        // Each answer succeeds and repeats the requested path, so the tests can judge the loads by
        // the requests alone.
        web.setHandler([](const testsupport::LoopbackHttpServer::Request& r) {
            testsupport::LoopbackHttpServer::Response answer;
            answer.fields = {{"Content-Type", "text/html; charset=utf-8"}};
            answer.body = "<html><body>" + r.target + "</body></html>";
            return answer;
        });
        site = "http://127.0.0.1:" + std::to_string(web.port());
        const std::string ini = docs->root() + "/firm.ini";
        testsupport::writeFile(ini, "[SystemSetting]\r\nFirmWebSite=" + site + "\r\nFundShopStartPage=" + site +
                                        "/start.html\r\n");
        const QMBCHqDataBuffer path(ini.c_str());
        // The flag belongs to the class and outlives the config object of an earlier test, so it
        // is cleared before this test's settings are read.
        QMBCSystermConfig::ResetLoadedFlag();
        g_pSystermConfig = std::make_unique<QMBCSystermConfig>();
        // The settings must be in place before the page is made, because the page opens the start
        // address from them without any tap.
        g_pSystermConfig->InitPath(&path);
        page = std::make_shared<FundSaleViewController>();
        page->delegate = &quit;
        nav = std::make_shared<QMBUIBaseNavController>(page);
        // With the bar hidden the page gets the whole window, which the layout test relies on.
        nav->setNavigationBarHidden(true);
        window->setRootViewController(nav);
        finishAnimations();
        loop->runPending();
    }
    void TearDown() override {
        // The window lets go of the controllers first, then the page goes, and only after it the
        // settings it read its addresses from.
        window->setRootViewController(nullptr);
        nav.reset();
        page.reset();
        g_pSystermConfig.reset();
        docs.reset();
        UIKitTest::TearDown();
    }
    UITableView* table() { return page->leftView->leftTableView.get(); }
    // A tap on the row with that title (the first one from the top).
    void tapRow(const std::string& title, int skip = 0) {
        const auto& rows = page->leftView->leftTableArray;
        for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
            // The skip count goes down only on rows whose title matches. With skip 1 the first
            // "基金精品店", the group, is passed over and its sub-node of the same name is tapped.
            if (rows[static_cast<std::size_t>(i)]->strCategoryTitle != title || skip-- > 0) continue;
            // An open group can make the menu longer than its visible part, so the row is brought
            // into view and laid out before its place is measured.
            table()->scrollToRowAtIndexPath(NSIndexPath::indexPathForRow(i, 0), UITableViewScrollPositionMiddle, false);
            table()->layoutIfNeeded();
            const CGRect r = table()->rectForRowAtIndexPath(NSIndexPath::indexPathForRow(i, 0));
            // Converting to no view gives window coordinates, which the tap needs. The method
            // returns straight away because the tap may have rebuilt the very array the loop is
            // walking.
            tap(table()->convertPointToView(CGPointMake(CGRectGetMidX(r), CGRectGetMidY(r)), nullptr));
            return;
        }
        FAIL() << "no row " << title;
    }
    // The pages the web pane asked for once at least that many came and the
    // loads they belong to have ended.
    std::vector<std::string> asked(std::size_t atLeast) {
        EXPECT_TRUE(testsupport::processEventsUntil([&] { return web.requests().size() >= atLeast; }, kWebSeconds));
        std::vector<std::string> out;
        // A browser engine may ask for the site icon on its own account, so that request is kept
        // out of the comparison.
        for (const auto& r : web.requests())
            if (r.target != "/favicon.ico") out.push_back(r.target);
        return out;
    }
    static constexpr double kWebSeconds = testsupport::kGuardSeconds;
    testsupport::LoopbackHttpServer web;
    std::string site;

    std::unique_ptr<FreshDocuments> docs;
    CountingQuit quit;
    std::shared_ptr<FundSaleViewController> page;
    std::shared_ptr<QMBUIBaseNavController> nav;
};

}  // namespace

TEST(FundSaleDataTest, RowsHoldTheTopNodesAndTheOpenGroupsSubNodes) {
    FundSaleData data;
    ASSERT_EQ(data.InitFundDataArray(), 10);
    struct Case {
        std::int64_t group;
        int rows;
        int firstSub;  // the row of the first sub-node, -1 for none
        std::string firstSubTitle;
    };
    // The part of the number above its low byte picks the group, so 0x80C opens the same group as
    // 0x800. That group sits in row 7; its twelve sub-nodes start at row 8 and make 10 + 12 = 22
    // rows. 0x300 has no sub-nodes and 0xB00 lies past the tenth group, so both leave the ten top
    // nodes.
    const Case cases[] = {
        {-1, 10, -1, ""},         {0x100, 12, 1, "基金精品店"}, {0x102, 12, 1, "基金精品店"},
        {0x800, 22, 8, "基金列表"}, {0x80C, 22, 8, "基金列表"},   {0xA00, 13, 10, "基金投资者权益须知"},
        {0x300, 10, -1, ""},      {0xB00, 10, -1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.group);
        // One data object serves all the cases, so each call has to build the rows afresh and drop
        // the group opened before.
        EXPECT_EQ(data.loadLeftTableArray(c.group), c.rows);
        ASSERT_EQ(static_cast<int>(data.leftTableArray.size()), c.rows);
        if (c.firstSub < 0) {
            EXPECT_EQ(titles(data.leftTableArray), kFundShopTitles);
            continue;
        }
        const auto& sub = *data.leftTableArray[static_cast<std::size_t>(c.firstSub)];
        EXPECT_EQ(sub.strCategoryTitle, c.firstSubTitle);
        EXPECT_EQ(sub.bIsSub, 1);
        EXPECT_EQ(sub.nParentIndex, static_cast<std::uint32_t>(c.group & ~0xFF));
    }
    const auto& facts = *data.fundDataArray[7];
    EXPECT_EQ(facts.subCategoryArray.size(), 12u);
    // The twelfth sub-node carries its group's number plus 12: 0x800 + 12 is 0x80C.
    EXPECT_EQ(facts.subCategoryArray.back()->nCategoryIndex, 0x80Cu);
    EXPECT_EQ(facts.subCategoryArray.back()->strCategoryTitle, "基金走势");
    EXPECT_EQ(data.fundDataArray[0]->strIconName, "OC_IntroduceIcon.png");
    EXPECT_EQ(data.fundDataArray[0]->strHLIconName, "OC_IntroduceIconHL.png");
}

// The page fills what it is given: over the whole screen, as the start
// option opens it, no band stays empty below the menu and the web pane.
TEST_F(FundShopTest, LayoutAndTheStartPage) {
    const CGRect screen = window->bounds();
    const CGRect area = page->view()->convertRectToView(page->view()->bounds(), nullptr);
    ASSERT_EQ(area, screen);
    // The menu and the web pane share what the 49 point top bar leaves. The pane starts at 202,
    // one point past the 201 wide menu, and its 822 points reach the right edge at 1024.
    const double below = screen.size.height - 49;
    EXPECT_EQ(page->topView->frame(), CGRectMake(0, 0, 1024, 49));
    EXPECT_EQ(page->leftView->frame(), CGRectMake(0, 49, 201, below));
    EXPECT_EQ(page->rightView->frame(), CGRectMake(202, 49, 822, below));
    EXPECT_EQ(page->backGroundImage->frame(), CGRectMake(0, 0, 1024, screen.size.height));
    const QImage shot = platform::grabScreen();
    testsupport::saveScreenshot(shot, "fund_shop.png");
    // The bottom row shows the menu's picture, as its empty part higher up does.
    const int bottom = static_cast<int>(screen.size.height) - 1;
    // Column 100 lies inside the menu. Equal colours at the bottom and 200 pixels higher show that
    // the menu's picture reaches the edge.
    EXPECT_EQ(shot.pixelColor(100, bottom).rgb(), shot.pixelColor(100, bottom - 200).rgb());
    EXPECT_EQ(page->topView->backButton->frame(), CGRectMake(949, 10, 65, 31));
    EXPECT_EQ(titles(page->leftView->leftTableArray), kFundShopTitles);
    EXPECT_EQ(asked(1), std::vector<std::string>{"/start.html"});
    EXPECT_EQ(page->leftView->m_selMainIndex, -1);
}

TEST_F(FundShopTest, GroupsOpenAndCloseByTaps) {
    tapRow("基金资料");
    EXPECT_EQ(page->leftView->leftTableArray.size(), 22u);
    EXPECT_EQ(page->leftView->leftTableArray[8]->strCategoryTitle, "基金列表");
    // The selection counts from 1, so row 7 is 8. The sub index stays at -1 until a sub-node is
    // tapped.
    EXPECT_EQ(page->leftView->m_selMainIndex, 8);
    EXPECT_EQ(page->leftView->m_selSubIndex, -1);
    tapRow("基金适应性管理");
    // The group tapped now has three sub-nodes. Thirteen rows are therefore possible only if the
    // twelve of the group opened before are gone.
    const auto rows = titles(page->leftView->leftTableArray);
    ASSERT_EQ(rows.size(), 13u);
    EXPECT_EQ(rows[10], "基金投资者权益须知");
    EXPECT_EQ(rows[12], "基金产品风险评价办法");
    for (const auto& title : rows) EXPECT_NE(title, "基金列表") << "the other group closed";
    EXPECT_EQ(asked(1), std::vector<std::string>{"/start.html"}) << "opening a group loads nothing";
}

TEST_F(FundShopTest, TheFundPageLoadsForItsTwoTopicsOnly) {
    const std::string fund = "/vqzq/jjzl/index.jsp";
    // Waits for the start page before the first tap, so that its request is sure to stand first in
    // the list.
    asked(1);
    tapRow("基金新闻");
    EXPECT_EQ(asked(1), std::vector<std::string>{"/start.html"});
    tapRow("基金业务流程");
    EXPECT_EQ(asked(2), (std::vector<std::string>{"/start.html", fund}));
    tapRow("基金精品店");
    tapRow("代销基金列表");
    EXPECT_EQ(page->leftView->m_selSubIndex, 2);
    EXPECT_EQ(asked(2).size(), 2u) << "opening the group and other sub-nodes load nothing";
    // The sub-node with its group's name is the second topic that leads to the fund page. The page
    // is requested again although its address is the one loaded last.
    tapRow("基金精品店", 1);
    EXPECT_EQ(page->leftView->m_selSubIndex, 1);
    EXPECT_EQ(asked(3), (std::vector<std::string>{"/start.html", fund, fund}));
}

TEST_F(FundShopTest, RowsOfGroupsTwoAndFourAreNotRedrawn) {
    struct Case {
        const char* title;
        int row;
        bool redrawn;
    };
    const Case cases[] = {
        {"基金代销状态", 1, false},
        {"基金新闻", 3, false},
        {"基金评论", 4, true},
    };
    // The text colour of a selected row that has been redrawn. A row left alone still has another
    // colour, so the comparison below works in both directions.
    const UIColor highlighted = UIColor::colorWithRed(21 / 255.0, 12 / 255.0, 5 / 255.0, 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        tapRow(c.title);
        // The selection moves to the tapped row in all three cases; only the redrawing differs.
        // The table is laid out next so that the cell read is up to date.
        EXPECT_EQ(page->leftView->m_selMainIndex, c.row + 1);
        table()->layoutIfNeeded();
        UITableViewCell* cell = table()->cellForRowAtIndexPath(NSIndexPath::indexPathForRow(c.row, 0));
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->textLabel()->textColor() == highlighted, c.redrawn);
    }
}

TEST_F(FundShopTest, TheBackButtonAsksTheDelegateToClose) {
    // The button's place is taken in window coordinates, so the tap goes through the normal touch
    // path and not straight to the handler.
    const CGRect r = page->topView->backButton->convertRectToView(page->topView->backButton->bounds(), nullptr);
    tap(CGPointMake(CGRectGetMidX(r), CGRectGetMidY(r)));
    EXPECT_EQ(quit.quits, 1);
}

TEST_F(FundShopTest, WithoutAWebSiteTheFundPageLoadsNothing) {
    // The settings go only after SetUp, when the page was already made with them, so the start
    // page is still requested. The row tapped below would otherwise load the fund page; with an
    // empty address no second request appears.
    g_pSystermConfig.reset();
    EXPECT_EQ(FundSaleViewController::FundPageAddress(), "");
    tapRow("基金业务流程");
    EXPECT_EQ(asked(1), std::vector<std::string>{"/start.html"});
}
