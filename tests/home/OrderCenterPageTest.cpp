// The ordering centre without a server: the service menu and its
// highlights under real taps, the page of every menu id, the page
// addresses, the introduction pane's buttons, the back button and the
// layouts of both orientations and system versions.
#include "OrderCenterTestSupport.h"
#include "core/QMBColorFunctions.h"
#include "core/FirmSites.h"
#include "home/ordercenter/OrderCenterAddresses.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using ordercentertest::OrderCenterTest;
using ordercentertest::Pane;
using ordercentertest::kCustomerQuery;
using ordercentertest::kShippedBase;
using ordercentertest::testCustomer;
using platform::UIInterfaceOrientationLandscapeLeft;
using platform::UIInterfaceOrientationPortrait;

namespace ordercenterpagetest {

// Reduces a menu list to its titles in order, so that whole lists can be compared at once.
std::vector<std::string> titles(const VQPLServiceInfoArray& items) {
    std::vector<std::string> out;
    for (const auto& item : items) out.push_back(item->strCategoryTitle);
    return out;
}

// The top items in menu order. The item at index i has the menu id (i + 1) * 0x100, so index 4 is
// 0x500 and the search at index 7 is 0x800.
const std::vector<std::string> kTopTitles = {"服务介绍",     "汀盈定制",     "服务套餐定制", "服务组合定制",
                                             "单项服务定制", "我定制的服务", "我预约的服务", "服务套餐搜索"};

// Gives a frame as "x,y WxH". The position is relative to the view's parent, not to the screen.
std::string frameText(const platform::UIView* view) { return testsupport::rectText(view->frame()); }

bool sameColour(const platform::UIColor& a, const platform::UIColor& b) {
    return a == b;
}

}  // namespace ordercenterpagetest

using ordercenterpagetest::frameText;
using ordercenterpagetest::kTopTitles;
using ordercenterpagetest::sameColour;
using ordercenterpagetest::titles;

// Checks the menu data alone, without the app: which list comes out for a given top item number,
// counted from 1.
TEST(OrderCenterMenuTest, FlatteningExpandsOnlyTheAskedTopItem) {
    VQPLServiceData data;
    EXPECT_EQ(data.InitFirstArray(), 8);
    EXPECT_EQ(data.InitSecondArray(), 8);
    std::vector<std::string> withClasses = kTopTitles;
    // Index 5 is just behind the fifth top item, whose sub-items these are. The list grows from 8
    // to 14 titles.
    withClasses.insert(withClasses.begin() + 5, {"策略类", "组合类", "资讯类", "工具类", "短信类", "服务类"});
    std::vector<std::string> withTiers = kTopTitles;
    // The five tiers go behind the third top item, which gives 13 titles.
    withTiers.insert(withTiers.begin() + 3,
                     {"汀舸服务定制", "汀罗服务定制", "汀萌服务定制", "汀策服务定制", "岚舟俱乐部定制"});
    struct Case {
        int n;
        std::vector<std::string> titles;
    };
    // -1, 0 and 9 name no top item, and 2 and 8 have no sub-items, so all of them give the plain
    // list. Going from 5 to 3 to 8 shows that an earlier expansion does not stay in the list.
    const Case cases[] = {{-1, kTopTitles}, {0, kTopTitles}, {2, kTopTitles}, {9, kTopTitles},
                          {5, withClasses}, {3, withTiers},  {8, kTopTitles}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        EXPECT_EQ(data.loadLeftTableArray(c.n), static_cast<int>(c.titles.size()));
        EXPECT_EQ(titles(data.leftTableArray()), c.titles);
    }
    // Sub-items carry their ids and no icons.
    data.loadLeftTableArray(5);
    // The first sub-item of top item 5. Its id 0x501 holds the top item in the high byte and the
    // sub-item in the low byte.
    const VQPLServiceInfo& strategy = *data.leftTableArray()[5];
    EXPECT_EQ(strategy.nCategoryIndex, 0x501u);
    EXPECT_TRUE(strategy.bIsChild);
    EXPECT_TRUE(strategy.strIconName.empty());
    EXPECT_EQ(data.firstArray()[7]->strHLIconName, "OC_SearchIconHL.png");
}

// Taps through the menu and checks the selection numbers, the label colours and the right pane
// together.
TEST_F(OrderCenterTest, TheMenuHighlightsTheLastTappedItemAndItsTopItem) {
    open(0x100);
    VQPLOrderCenterLeftView* left = page()->leftView.get();
    ASSERT_EQ(leftRows(), 8u);
    // Lays the table out before asking for the cell. A row without a cell gives the clear colour,
    // which equals none of the colours below, so the check fails instead of using a null cell.
    auto labelColour = [&](int row) {
        left->leftTableView->layoutIfNeeded();
        platform::UITableViewCell* cell = left->leftTableView->cellForRowAtIndexPath(platform::NSIndexPath::indexPathForRow(row, 0));
        return cell ? cell->textLabel()->textColor() : platform::UIColor::clearColor();
    };
    const platform::UIColor topPlain = UIColorRandom::colorByVCRed(254, 255, 255);
    const platform::UIColor topLit = UIColorRandom::colorByVCRed(21, 12, 5);
    const platform::UIColor subPlain = UIColorRandom::colorByVCRed(95, 59, 35);
    const platform::UIColor subLit = UIColorRandom::colorByVCRed(189, 48, 18);
    // Before any tap nothing is lit.
    for (int row = 0; row < 8; ++row) EXPECT_TRUE(sameColour(labelColour(row), topPlain)) << row;

    tapLeftRow(0);
    // Counted from 1, while nFirstSelRow below counts rows from 0. The second index is -1 as long
    // as no sub-item is chosen.
    EXPECT_EQ(left->m_selFirstIndex, 1);
    EXPECT_EQ(left->m_selSecondIndex, -1);
    EXPECT_EQ(page()->nFirstSelRow, 0);
    EXPECT_TRUE(sameColour(labelColour(0), topLit));
    EXPECT_TRUE(sameColour(labelColour(4), topPlain));
    // The lit row shows its own background, not the table's selection.
    EXPECT_FALSE(left->leftTableView->indexPathForSelectedRow());

    // "单项服务定制" expands the menu and leaves the right area as it was.
    tapLeftRow(4);
    // 8 top items and the 6 sub-items of the fifth. The rows behind it move down, so row 5 is now
    // its first sub-item.
    ASSERT_EQ(leftRows(), 14u);
    EXPECT_EQ(shownPane(), Pane::Introduce);
    EXPECT_EQ(left->leftTableView->numberOfRowsInSection(0), 14);
    // "策略类": its top item 5 stays lit by the sub-item's id.
    tapLeftRow(5);
    // Row 5 holds id 0x501, which gives top item 5 and sub-item 1. The top item's own label is in
    // row 4.
    EXPECT_EQ(left->m_selFirstIndex, 5);
    EXPECT_EQ(left->m_selSecondIndex, 1);
    EXPECT_TRUE(sameColour(labelColour(4), topLit));
    EXPECT_TRUE(sameColour(labelColour(5), subLit));
    EXPECT_TRUE(sameColour(labelColour(6), subPlain));
    EXPECT_TRUE(sameColour(labelColour(0), topPlain));
    EXPECT_EQ(shownPane(), Pane::Package);
    EXPECT_EQ(shownURL(), std::string(kShippedBase) + "/otherproduct?class=1&" + kCustomerQuery);
    // A sub-item row carries its disabled arrow.
    platform::UITableViewCell* cell = left->leftTableView->cellForRowAtIndexPath(platform::NSIndexPath::indexPathForRow(5, 0));
    ASSERT_TRUE(cell && cell->accessoryView());
    // The arrow's tag is the base plus the row, here + 5.
    EXPECT_EQ(cell->accessoryView()->tag(), VQPLOrderCenterLeftView::kArrowTag + 5);

    // Shown again, the menu is collapsed.
    delegate->VQPL_ChangeToTabBarByIndex(0);
    embedder.QuitOrderCenter();
    loop->runPending();
    // Pushes the same page object again, so the collapsed menu comes from showing the page and not
    // from building a new one.
    nav->pushViewController(embedder.page, false);
    loop->runPending();
    EXPECT_EQ(leftRows(), 8u);
}

// Drives ShowView directly with good and bad menu ids and checks the pane, the menu length and the
// address for every one.
TEST_F(OrderCenterTest, EveryMenuIdShowsItsPane) {
    const std::string base = kShippedBase;
    struct Case {
        int id;
        Pane pane;
        std::size_t rows;
        std::string address;  // "" for none loaded
    };
    // The high byte is the top item and the low byte the sub-item. Only 0x300 and 0x500 expand the
    // menu. 0x306 and 0x507 lie one past the last sub-item, 0x201 and 0x401 name sub-items where
    // there are none, and 0x000, 0x900 and 0xFF00 have no top item. These all show the
    // introduction and load nothing.
    const Case cases[] = {
        {0x100, Pane::Introduce, 8, ""},
        {0x200, Pane::Package, 8, base + "/tingyingproductpkg?" + kCustomerQuery},
        {0x300, Pane::Introduce, 13, ""},
        {0x301, Pane::Package, 8, base + "/tinggeproductpkg?" + kCustomerQuery},
        {0x302, Pane::Package, 8, base + "/tingluoproductpkg?" + kCustomerQuery},
        {0x303, Pane::Package, 8, base + "/tingmengproductpkg?" + kCustomerQuery},
        {0x304, Pane::Package, 8, base + "/tingceproductpkg?" + kCustomerQuery},
        {0x305, Pane::Package, 8, base + "/vqclubproductpkg?" + kCustomerQuery},
        {0x306, Pane::Introduce, 8, ""},
        {0x400, Pane::Package, 8, base + "/composeproductpkg?" + kCustomerQuery},
        {0x500, Pane::Introduce, 14, ""},
        {0x501, Pane::Package, 8, base + "/otherproduct?class=1&" + kCustomerQuery},
        {0x504, Pane::Package, 8, base + "/otherproduct?class=4&" + kCustomerQuery},
        {0x506, Pane::Package, 8, base + "/otherproduct?class=6&" + kCustomerQuery},
        {0x507, Pane::Introduce, 8, ""},
        {0x600, Pane::Package, 8, base + "/myproduct?" + kCustomerQuery},
        {0x700, Pane::Package, 8, base + "/mypreproduct?" + kCustomerQuery},
        {0x800, Pane::Search, 8, ""},
        {0x201, Pane::Introduce, 8, ""},
        {0x401, Pane::Introduce, 8, ""},
        {0x000, Pane::Introduce, 8, ""},
        {0x900, Pane::Introduce, 8, ""},
        {0xFF00, Pane::Introduce, 8, ""},
    };
    open(0x100);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.id));
        // Starts every case from a freshly shown page. Otherwise the address of an earlier case
        // could still be there when none is expected.
        reopen(0x100);
        page()->ShowView(c.id);
        EXPECT_EQ(shownPane(), c.pane);
        EXPECT_EQ(leftRows(), c.rows);
        EXPECT_EQ(shownURL(), c.address);
    }
    // The search pane of 0x800 starts no search.
    EXPECT_EQ(page()->m_cBeSending, 0);
}

// Checks the addresses that order buttons lead to, and how odd values are written into an address.
TEST_F(OrderCenterTest, PackagePagesPutTheProductIdFirstAndEncodeTheCustomersValues) {
    open(0x100);
    const std::string base = kShippedBase;
    struct Case {
        const char* type;
        std::string address;
    };
    // Types 1 to 5 are the tiers and 6 is the combination page. The blank in "P 1" has to come out
    // as %20.
    const Case cases[] = {
        {"1", base + "/tinggeproductpkg?productid=P%201&" + kCustomerQuery},
        {"2", base + "/tingluoproductpkg?productid=P%201&" + kCustomerQuery},
        {"3", base + "/tingmengproductpkg?productid=P%201&" + kCustomerQuery},
        {"4", base + "/tingceproductpkg?productid=P%201&" + kCustomerQuery},
        {"5", base + "/vqclubproductpkg?productid=P%201&" + kCustomerQuery},
        {"6", base + "/composeproductpkg?productid=P%201&" + kCustomerQuery},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        // Goes back to the introduction, so that the pane check below proves that the jump itself
        // switched panes.
        page()->ShowView(0x100);
        page()->JumpToOrderPage(std::string("P 1"), std::string(c.type));
        EXPECT_EQ(shownPane(), Pane::Package);
        EXPECT_EQ(shownURL(), c.address);
    }
    // Another type switches to the web pane and keeps its page.
    page()->ShowView(0x100);
    page()->JumpToOrderPage(std::string("P9"), std::string("7"));
    EXPECT_EQ(shownPane(), Pane::Package);
    // No page belongs to type 7, so the address is still the one loaded for type 6, the last case
    // of the loop.
    EXPECT_EQ(shownURL(), cases[5].address);
    // An absent or empty id or type does nothing.
    page()->ShowView(0x100);
    page()->JumpToOrderPage(std::string(""), std::string("1"));
    page()->JumpToOrderPage(std::nullopt, std::string("1"));
    page()->JumpToOrderPage(std::string("P9"), std::nullopt);
    EXPECT_EQ(shownPane(), Pane::Introduce);

    // Values that would change the address are percent-encoded; absent ones are empty.
    VQPLUserInfo odd;
    odd.strOrgId = "80&01";
    // Each of the two Chinese characters becomes three encoded UTF-8 bytes, and the equals sign
    // becomes %3D. Left as it is, it would look like the end of a name.
    odd.strCustId = "客户=1";
    odd.strToken = "a+b/c?d#e";
    // Set but empty, while the value behind operway is never set. Both come out as a name with
    // nothing after the equals sign.
    odd.strAcctype = "";
    page()->SwitchPage(false, 0x600, odd);
    EXPECT_EQ(shownURL(), base + "/myproduct?custid=%E5%AE%A2%E6%88%B7%3D1&orgid=80%2601&token=a%2Bb%2Fc%3Fd%23e"
                                 "&operway=&acctype=&callid=ZZ");
}

// Tests the address functions alone, without the app or a page.
TEST(OrderCenterAddressTest, PathsAndTheFirmsWebSite) {
    // The path ends in "&" because it already has a query, while a path without one ends in "?".
    // So the next name can be joined on directly.
    EXPECT_EQ(OrderCenterMenuPath(0x505), "/do/main/pad/otherproduct?class=5&");
    EXPECT_FALSE(OrderCenterMenuPath(0x507));
    // A top item that only opens its sub-items has no page of its own.
    EXPECT_FALSE(OrderCenterMenuPath(0x300));
    EXPECT_FALSE(OrderCenterPackagePath("0"));
    // The whole type has to match: "12" is not read as type 1.
    EXPECT_FALSE(OrderCenterPackagePath("12"));
    EXPECT_EQ(OrderCenterPackagePath("6"), "/do/main/pad/composeproductpkg?");
    FirmSites sites;
    sites.webSite = "https://firm.example";
    // The product id goes in front of the customer's values, with its blank encoded.
    EXPECT_EQ(OrderCenterAddress(sites, "/do/main/pad/myproduct?", std::string("7 7"), testCustomer()),
              "https://firm.example/do/main/pad/myproduct?productid=7%207&" + std::string(kCustomerQuery));
    // Without the firm's web site nothing is built.
    EXPECT_EQ(OrderCenterAddress(FirmSites{}, "/do/main/pad/myproduct?", std::nullopt, testCustomer()), "");
}

// Sets a menu id on a page that is not yet on screen, then uses the buttons of the introduction
// pane.
TEST_F(OrderCenterTest, MenuIdsGivenBeforeTheCentreShowsAndItsDetailButtons) {
    launchApp();
    nav = g_navigationController.get();
    // 0x300 before the page shows expands the menu; shown, it is collapsed and the pane stays.
    auto centre = std::make_shared<VQPLOrderCenterViewController>();
    embedder.page = centre;
    // The menu and the panes have to exist before SwitchPage can work on them.
    centre->initAllControls();
    centre->SwitchPage(false, 0x300, testCustomer());
    // 8 top items and 5 tiers, expanded while the page is still off screen. The push below brings
    // this back to 8.
    EXPECT_EQ(leftRows(), 13u);
    nav->pushViewController(centre, false);
    loop->runPending();
    EXPECT_EQ(leftRows(), 8u);
    EXPECT_EQ(shownPane(), Pane::Introduce);

    // The detail buttons ask for the tiers' pages.
    ServiceIntroduceSubView* intro = right()->introduceSubview.get();
    // In the order of the buttons, so that index k gives the page of tier k + 1. The list must
    // have at least kTierCount entries.
    const char* paths[] = {"/tinggeproductpkg?", "/tingluoproductpkg?", "/tingmengproductpkg?", "/tingceproductpkg?",
                           "/vqclubproductpkg?"};
    for (int k = 0; k < ServiceIntroduceSubView::kTierCount; ++k) {
        SCOPED_TRACE(k);
        // The buttons sit on the introduction pane, which the tap before has replaced with the
        // package pane.
        centre->ShowView(0x100);
        tapView(intro->introDetailButton[static_cast<std::size_t>(k)].get());
        EXPECT_EQ(shownPane(), Pane::Package);
        EXPECT_EQ(shownURL(), std::string(kShippedBase) + paths[k] + kCustomerQuery);
    }
    // Without a delegate the buttons do nothing.
    centre->ShowView(0x100);
    // Left to the end, since the delegate is not set again and the buttons stay without effect
    // from here on.
    intro->setDelegate(nullptr);
    tapView(intro->introDetailButton[0].get());
    EXPECT_EQ(shownPane(), Pane::Introduce);
}

TEST_F(OrderCenterTest, TheBackButtonClosesTheCentre) {
    open(0x100);
    // The controller at the bottom of the stack. It stays there while the centre is closed, so the
    // plain pointer can be compared afterwards.
    platform::UIViewController* below = nav->viewControllers().front().get();
    tapView(page()->topView->backButton.get());
    EXPECT_EQ(nav->topViewController(), below);
    // The page object may still exist with its view loaded. What counts is that the view is in no
    // window.
    EXPECT_FALSE(page()->isViewLoaded() && page()->view()->window());
}

// Checks exact frames in landscape, portrait and landscape again, for a system version before 7
// and for 7.0, where everything on the page starts 20 points lower.
TEST_F(OrderCenterTest, LayoutsOfBothOrientationsAndSystemVersions) {
    struct Case {
        const char* version;
        double y0;
    };
    for (const Case& c : {Case{"6.1", 0}, Case{"7.0", 20}}) {
        SCOPED_TRACE(c.version);
        // After the launch, which records the device's own version.
        if (!delegate) launchApp();
        // Has to come before the page is shown below, because the layout depends on the recorded
        // version.
        RecordSystemVersion(c.version);
        // The second round finds the page already there and shows it again, so that it is laid out
        // for the new version.
        if (page()) reopen(0x100);
        else open(0x100);
        const int y = static_cast<int>(c.y0);
        const std::string top = std::to_string(y);
        // The areas under the top bar begin 49 points below it, the height of the bar: at 49 for
        // 6.1 and at 69 for 7.0.
        const std::string below = std::to_string(y + 49);
        EXPECT_EQ(frameText(page()->topView.get()), "0," + top + " 1024x49");
        EXPECT_EQ(frameText(page()->leftView.get()), "0," + below + " 201x637");
        // The right area starts at 202, one point past the 201 wide menu, and ends at 202 + 822 =
        // 1024, the full width.
        EXPECT_EQ(frameText(page()->rightView.get()), "202," + below + " 822x637");
        EXPECT_EQ(frameText(page()->backGroundImage.get()), "0," + top + " 1024x768");
        // Placed from the right edge: 949 + 65 = 1014, ten points short of 1024. In portrait 693 +
        // 65 = 758 leaves the same ten of 768.
        EXPECT_EQ(frameText(page()->topView->backButton.get()), "949,10 65x31");
        ServiceIntroduceSubView* intro = right()->introduceSubview.get();
        EXPECT_EQ(frameText(intro->introBackImage[4].get()), "20,516 782x114");
        EXPECT_FALSE(intro->introLineImage[4]->isHidden());
        EXPECT_EQ(frameText(right()->searchSubview->theSearchBar.get()), "465,22 342x22");
        // 13 points are left on every side: 13 + 796 + 13 = 822 across and 13 + 611 + 13 = 637
        // down.
        EXPECT_EQ(frameText(right()->packageSubview->packWebView.get()), "13,13 796x611");

        // Calls the rotation hook directly with no duration, so the new frames can be read
        // straight away.
        page()->willAnimateRotationToInterfaceOrientation(UIInterfaceOrientationPortrait, 0);
        EXPECT_EQ(frameText(page()->topView.get()), "0," + top + " 768x49");
        // The menu keeps its width and gains 256 points of height, 637 to 893, which is the
        // difference between 1024 and 768.
        EXPECT_EQ(frameText(page()->leftView.get()), "0," + below + " 201x893");
        EXPECT_EQ(frameText(page()->rightView.get()), "202," + below + " 566x893");
        EXPECT_EQ(frameText(page()->topView->backButton.get()), "693,10 65x31");
        EXPECT_EQ(frameText(intro->introBackImage[4].get()), "20,720 526x165");
        EXPECT_EQ(frameText(intro->introDetailButton[0].get()), "447,34 89x31");
        // The separating lines belong to the landscape layout alone. They go here and have to come
        // back after the next rotation.
        for (const auto& line : intro->introLineImage) EXPECT_TRUE(line->isHidden());
        EXPECT_EQ(frameText(intro->introDetailLabel[0].get()), "40,112 488x60");
        // The last label is 40 high where the first is 60, so the labels do not share one height.
        EXPECT_EQ(frameText(intro->introDetailLabel[4].get()), "40,812 488x40");
        EXPECT_EQ(frameText(right()->searchSubview->theSearchBar.get()), "273,22 280x22");
        EXPECT_EQ(frameText(right()->searchSubview->searchTableView.get()), "10,55 546x823");
        // A value of its own, 50 more than the 823 the table has on screen.
        EXPECT_EQ(right()->searchSubview->nTableHeight, 873);

        // Turning back has to restore the first layout, and it leaves the page in landscape for
        // the next round.
        page()->willAnimateRotationToInterfaceOrientation(UIInterfaceOrientationLandscapeLeft, 0);
        EXPECT_EQ(frameText(page()->rightView.get()), "202," + below + " 822x637");
        for (const auto& line : intro->introLineImage) EXPECT_FALSE(line->isHidden());
        EXPECT_EQ(frameText(intro->introDetailButton[0].get()), "58,88 92x36");
    }
}

namespace ordercenterpagetest {

// Stands in for the owner of the middle list and keeps the rows it is told about, in the order of
// the calls.
class RecordingMidDelegate : public OrderCenterMidViewDealEvent {
public:
    void DealMidSelectRow(VQPLOrderCenterMidView*, platform::NSIndexPath indexPath) override { rows.push_back(indexPath.row); }
    std::vector<int> rows;
};

}  // namespace ordercenterpagetest

TEST_F(OrderCenterTest, TheMiddleListsTableFillsItAndTellsTaps) {
    open(0x100);
    // Made without a frame, yet its table already exists. The table gets its size from setFrame
    // below.
    auto mid = platform::New<VQPLOrderCenterMidView>();
    ASSERT_TRUE(mid->midTableView);
    mid->setFrame(CGRectMake(300, 100, 300, 400));
    ASSERT_TRUE(mid->midTableView);
    // The table fills the view, so its origin is 0,0 although the view itself is placed at
    // 300,100.
    EXPECT_EQ(frameText(mid->midTableView.get()), "0,0 300x400");
    // The view has to be on the page for the tap below to reach it.
    page()->view()->addSubview(mid);
    ordercenterpagetest::RecordingMidDelegate told;
    mid->setDelegate(&told);
    VQPLServiceData data;
    // The top items are enough here, so the sub-items are not set up.
    data.InitFirstArray();
    mid->setMyArray(data.firstArray());
    mid->midTableView->layoutIfNeeded();
    EXPECT_EQ(mid->midTableView->numberOfRowsInSection(0), 8);
    // A null target view converts to window coordinates, which the tap needs. The row's own
    // rectangle is relative to the table.
    const CGRect row = mid->midTableView->convertRectToView(
        mid->midTableView->rectForRowAtIndexPath(platform::NSIndexPath::indexPathForRow(2, 0)), nullptr);
    // 100 points in and half way down, so the tap lands well inside the third row.
    tapAt(CGPointMake(row.origin.x + 100, row.origin.y + row.size.height / 2));
    // Exactly one entry: a single tap must be told once, with the row index counted from 0.
    EXPECT_EQ(told.rows, std::vector<int>{2});
    EXPECT_EQ(mid->m_selectRow, 2u);
    // Fetched after the tap, so that it shows the colours of the selected state.
    platform::UITableViewCell* cell = mid->midTableView->cellForRowAtIndexPath(platform::NSIndexPath::indexPathForRow(2, 0));
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->textLabel()->text(), "服务套餐定制");
    EXPECT_TRUE(sameColour(cell->textLabel()->textColor(), platform::UIColor::whiteColor()));
    // Taken off the page before the local delegate goes out of scope, so that no later tap on the
    // page can reach it.
    mid->removeFromSuperview();
}
