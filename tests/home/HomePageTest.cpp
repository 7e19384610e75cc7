// The home page controller: its slides in both orientations, the drop-down
// menus opened by real taps on the top bar, the dispatch of every menu kind
// (with the held-stock/own-stock column given by the tapped entry), the
// branch map that says nothing once closed, and the centre panel's layout
// and search address.
#include "../shell/ShellTestSupport.h"
#include "comm/QMBLoginData.h"
#include "comm/TradeRequestRecords.h"
#include "core/QMBCSystermConfig.h"
#include "home/QMBHomepageNoPrivilegeDialog.h"
#include "home/QMBHomePageDZDPromptDlg.h"
#include "home/QMBHomepageDialog.h"
#include "home/QMBHomepageTopMenuView.h"
#include "home/QMBUIHomePageCenterView.h"
#include "home/QMBUIHomePageLeftView.h"
#include "home/QMBUIHomePageTopView.h"
#include "home/QMBUIHomePageViewController.h"
#include "news/QMBInfoPrivilegeData.h"
#include "news/QMBJumpToZXMenuSite.h"
#include "news/QMBJumpToZXZhongXin.h"
#include "home/ordercenter/ServiceIntroduceSubView.h"
#include "home/ordercenter/ServicePackageSubView.h"
#include "home/ordercenter/VQPLOrderCenterRightView.h"
#include "home/ordercenter/VQPLOrderCenterTopView.h"
#include "home/ordercenter/VQPLUserInfo.h"
#include "home/branchmap/ZjyybSubView.h"
#include "platform/Paths.h"
#include "platform/ScriptedLocation.h"
#include "platform/ui/QtViews.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UIAnimationService.h"
#include "platform/ui/UIWindow.h"
#include "shell/ShellGlobals.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr const char* kSiteLines =
    "FirmWebSite=https://www.firm.example\r\nStockSearchSite=https://so.firm.example\r\n"
    "InvestSchoolSite=https://xy.firm.example\r\nAssetManageSite=https://zg.firm.example\r\n";

// Builds the page inside a real navigation controller and window, so that tests can press buttons
// by sending touches rather than by calling handlers. The fixture owns all three objects, while
// g_navigationController is a bare pointer into nav and has to be cleared before nav goes. A test
// calls show() before it touches page, and may call it again for the other orientation.
class HomePageTest : public shelltest::LaunchTest {
protected:
    // The base SetUp runs first because the ini file is written under its docs folder. The loaded
    // flag belongs to the class and not to one object, so it is reset before a new configuration
    // is made and given the path.
    void SetUp() override {
        LaunchTest::SetUp();
        const std::string ini = docs.root() + "/home-sites.ini";
        testsupport::writeFile(ini, std::string("[SystemSetting]\r\n") + kSiteLines);
        const QMBCHqDataBuffer path(ini.c_str());
        QMBCSystermConfig::ResetLoadedFlag();
        g_pSystermConfig = std::make_unique<QMBCSystermConfig>();
        g_pSystermConfig->InitPath(&path);
    }
    // Takes things down from the outside in: first the global pointer, which would otherwise
    // dangle, then the window's hold on the controller, then the controller, page and window. The
    // window is tested for null because a test may end without having called show().
    void TearDown() override {
        g_navigationController = nullptr;
        if (window) window->setRootViewController(nullptr);
        nav.reset();
        page.reset();
        window.reset();
        LaunchTest::TearDown();
    }
    // The page on the shown navigation controller in a window of the page's
    // size for the orientation.
    void show(bool landscape) {
        // Repeats the order of TearDown, so that a second show() in one test lets go of the former
        // page, its open menu and its slides before the new page is built.
        g_navigationController = nullptr;
        if (window) window->setRootViewController(nullptr);
        nav.reset();
        page.reset();
        window = platform::New<platform::UIWindow>(landscape ? CGRectMake(0, 0, 1024, 755) : CGRectMake(0, 0, 768, 1011));
        window->makeKeyAndVisible();
        page = std::make_shared<QMBUIHomePageViewController>();
        nav = std::make_shared<platform::UINavigationController>(page);
        window->setRootViewController(nav);
        g_navigationController = nav.get();
        // Animations are finished and queued work is run before the alerts are cleared, so an
        // alert raised while the page comes up is not counted against the test.
        platform::UIAnimationService::shared().finishAll();
        loop->runPending();
        alerts.clear();
    }
    // A point of the topmost window: the home dialogs' mask while one shows.
    void tapAt(CGPoint p) {
        // The point is in window coordinates. While a home dialog is up its mask window gets the
        // touch and the page beneath gets none, which is how the same helper can press dialog
        // buttons and page buttons.
        platform::UIWindow* mask = QMBHomepageDialog::maskWindow();
        platform::UIWindow* target = mask ? mask : window.get();
        target->sendTouch(1, platform::UITouchPhaseBegan, p, 1);
        target->sendTouch(1, platform::UITouchPhaseEnded, p, 1);
        // Slides and dialogs are brought to their end state here, so callers can compare frames
        // right after a tap without running the clock.
        platform::UIAnimationService::shared().finishAll();
    }
    void tap(const platform::UIView* view) {
        // A failed ASSERT leaves only this helper, not the test that called it. An entry() that
        // found nothing therefore arrives here as null, is reported, and the test goes on with its
        // next line.
        ASSERT_TRUE(view);
        ASSERT_TRUE(view->superview()) << "the view is on the page";
        // Converting to a null view gives window coordinates, and the touch goes to the middle of
        // the view: bounds that land at (10, 20) with size 40 x 30 are tapped at (30, 35). A view
        // covering that point would take the touch, as it would for a user.
        const CGRect f = view->convertRectToView(view->bounds(), nullptr);
        tapAt(CGPointMake(f.origin.x + f.size.width / 2, f.origin.y + f.size.height / 2));
    }
    // The first- or second-level entry of the open drop-down with that title.
    QMBHomepageTopMenuItem* entry(const std::string& title, bool second = false) const {
        // Titles are compared exactly, a trailing blank included, and the first match wins. The
        // pointer returned is owned by the menu's arrays, so it is looked up anew for each tap and
        // not kept across one.
        if (!page->topMenu) return nullptr;
        for (const auto& item : second ? page->topMenu->secondMenuArr : page->topMenu->firstMenuArr)
            if (item->currentTitle() == title) return item.get();
        return nullptr;
    }
    // The menu object can outlive its time on screen, so having a superview is what counts as
    // shown.
    bool menuShown() const { return page->topMenu && page->topMenu->superview(); }

    std::shared_ptr<platform::UIWindow> window;
    std::shared_ptr<platform::UINavigationController> nav;
    std::shared_ptr<QMBUIHomePageViewController> page;
};

}  // namespace

// In portrait the left panel lies below the centre: the centre ends at 120 + 619 = 739, where the
// panel begins. The test hides bottom then top and shows top then bottom, so it also passes
// through the state with both hidden, and ends at the starting frames.
TEST_F(HomePageTest, SlidesInPortrait) {
    show(false);
    testsupport::saveScreenshot(platform::grabScreen(), "home_portrait.png");
    EXPECT_EQ(testsupport::rectText(page->centerView->frame()), testsupport::rectText(CGRectMake(0, 120, 768, 619)));
    EXPECT_TRUE(page->hiddenLeftBtn->isHidden());
    ASSERT_FALSE(page->hiddenBottomBtn->isHidden());

    tap(page->hiddenBottomBtn.get());
    EXPECT_EQ(page->isBottomHidden, 1);
    EXPECT_EQ(page->centerView->frame().size.height, 619 + 202);
    EXPECT_EQ(page->leftView->frame().origin.y, 739 + 202);
    // The button rides 20 points above the centre's lower edge, which is now at 120 + 821 - 120 +
    // 0 = 821 counted as height, hence 801.
    EXPECT_EQ(page->hiddenBottomBtn->frame().origin.y, 821 - 20);

    tap(page->hiddenTopBtn.get());
    EXPECT_EQ(page->isTopHidden, 1);
    EXPECT_EQ(page->centerView->frame().origin.y, 0);
    // With the top hidden as well, the bottom slide counts for 221 and not 202, so the height is
    // 619 + 120 + 221 = 960. Showing the top again keeps the 221: 120 + 840 is again 960, and the
    // lower edge stays put.
    EXPECT_EQ(page->centerView->frame().size.height, 619 + 120 + 221);
    EXPECT_EQ(page->topView->frame().origin.y, -120);

    tap(page->hiddenTopBtn.get());
    EXPECT_EQ(page->isTopHidden, 0);
    EXPECT_EQ(page->centerView->frame().origin.y, 120);
    EXPECT_EQ(page->centerView->frame().size.height, 619 + 221);

    tap(page->hiddenBottomBtn.get());
    EXPECT_EQ(page->isBottomHidden, 0);
    EXPECT_EQ(page->centerView->frame().size.height, 619);
    EXPECT_EQ(page->leftView->frame().origin.y, 739);
}

// In landscape the left panel is a column 199 wide and the centre fills the rest: 199 + 825 = 1024
// and 100 + 655 = 755. Hiding the column gives its 199 points to the centre and shifts the top
// button by the same amount, from 295 to 494.
TEST_F(HomePageTest, SlidesInLandscape) {
    show(true);
    testsupport::saveScreenshot(platform::grabScreen(), "home_landscape.png");
    EXPECT_EQ(testsupport::rectText(page->centerView->frame()), testsupport::rectText(CGRectMake(199, 100, 825, 655)));
    EXPECT_TRUE(page->hiddenBottomBtn->isHidden());
    EXPECT_EQ(page->hiddenTopBtn->frame().origin.x, 295);

    tap(page->hiddenLeftBtn.get());
    EXPECT_EQ(page->isLeftHidden, 1);
    EXPECT_EQ(page->centerView->frame().origin.x, 0);
    EXPECT_EQ(page->centerView->frame().size.width, 1024);
    EXPECT_EQ(page->leftView->frame().origin.x, -199);
    EXPECT_EQ(page->hiddenTopBtn->frame().origin.x, 494);
    // The wide form of the centre.
    EXPECT_EQ(testsupport::rectText(page->centerView->windowLeftTop->frame()),
              testsupport::rectText(CGRectMake(8, 8, 669, 308)));
    // Follows from the left-top window with a gap of 8 on both axes: 8 + 669 + 8 = 685 and 8 + 308
    // + 8 = 324.
    EXPECT_EQ(page->centerView->windowRightBottom->frame().origin.x, 685);
    EXPECT_EQ(page->centerView->windowRightBottom->frame().origin.y, 324);

    tap(page->hiddenTopBtn.get());
    EXPECT_EQ(page->centerView->frame().origin.y, 0);
    EXPECT_EQ(page->centerView->frame().size.height, 755);
    EXPECT_EQ(page->leftView->frame().size.height, 755) << "in landscape the left column grows too";
    // The top bar is brought back before the column, so the checks that follow compare with the
    // layout the page started in.
    tap(page->hiddenTopBtn.get());

    tap(page->hiddenLeftBtn.get());
    EXPECT_EQ(page->isLeftHidden, 0);
    EXPECT_EQ(page->centerView->frame().origin.x, 199);
    EXPECT_EQ(page->hiddenTopBtn->frame().origin.x, 295);
    EXPECT_EQ(page->centerView->windowLeftTop->frame().size.width, 470) << "the panel lays itself out again";
}

TEST_F(HomePageTest, TheTopBarOpensAndClosesTheDropDowns) {
    show(false);
    tap(page->topView->zxzxBtn.get());
    ASSERT_TRUE(menuShown());
    // Tapping a first-level entry that has children keeps the menu open and fills the second
    // level, which is what the count of six reads.
    tap(entry("高层内参"));
    testsupport::saveScreenshot(platform::grabScreen(), "home_portrait_menu.png");
    EXPECT_EQ(page->topMenu->secondMenuArr.size(), 6u);
    EXPECT_EQ(page->topMenu->frame().origin.x, 190);
    EXPECT_EQ(page->topMenu->middleView->frame().size.height, 285) << "ten first-level entries";
    EXPECT_EQ(page->topMenu->firstMenuArr.size(), 10u);

    // This tap lands on a different top button than the one that opened the menu. With a menu open
    // it only closes, so changing to another menu takes two taps; the single tap further down
    // closes this menu for the same reason before the next button is tried.
    tap(page->topView->tzgjBtn.get());
    EXPECT_FALSE(menuShown()) << "the second tap only closes";
    tap(page->topView->tzgjBtn.get());
    ASSERT_TRUE(menuShown());
    EXPECT_EQ(page->topMenu->firstMenuArr.front()->currentTitle(), "电子账单");
    tap(page->topView->tzgjBtn.get());

    tap(page->topView->tzxtBtn.get());
    ASSERT_TRUE(menuShown());
    EXPECT_EQ(page->topMenu->middleView->frame().size.height, 99) << "one entry";
    // A touch on the centre panel outside its buttons closes it.
    tapAt(CGPointMake(740, 600));
    EXPECT_FALSE(menuShown());

    show(true);
    tap(page->topView->dzzzBtn.get());
    ASSERT_TRUE(menuShown());
    EXPECT_EQ(page->topMenu->frame().origin.x, 730);
    EXPECT_EQ(page->topMenu->frame().origin.y, 53);
    // Both functions are static and are asked directly, without opening a menu. The 560 given by
    // the first is the value handed to the second.
    EXPECT_EQ(QMBUIHomePageTopView::MenuPoint("资产管理", false).x, 560);
    EXPECT_TRUE(QMBHomepageTopMenuView::isLeftSide(560));
}

// The entry 公司公告 stands under both the held-stock and the own-stock column, so its title alone
// cannot tell which site to open. The test taps the same title under each column and checks that
// the first-level entry tapped before it decides.
TEST_F(HomePageTest, HeldAndOwnStockNewsFollowTheTappedColumn) {
    show(true);
    ResetZXMapGlobals();
    // Rows are parted by "/" and fields by "&": site, title, product, and a last field that is 2
    // where the column opens and 1 where the no-rights dialog comes up instead. Both rows carry 2,
    // so neither tap is stopped by a dialog.
    ASSERT_TRUE(QMBJumpToZXZhongXin::ResetZXMap("chicang10001&公司公告&1001&2/zixuan10001&公司公告&1003&2"));
    tap(page->topView->zxzxBtn.get());
    tap(entry("自选股资讯"));
    ASSERT_TRUE(entry("公司公告", true));
    EXPECT_EQ(page->topMenu->secondMenuArr.size(), 4u);
    tap(entry("公司公告", true));
    EXPECT_FALSE(menuShown()) << "the dispatch closes the menu";
    EXPECT_EQ(page->zxJumper->centerMenuSite, "zixuan10001");
    // The left menu gets the parent of the centre's site, here the same text without its last
    // digit: zixuan10001 gives zixuan1000.
    EXPECT_EQ(page->zxJumper->leftMenuSite, "zixuan1000");

    tap(page->topView->zxzxBtn.get());
    tap(entry("持仓股资讯"));
    tap(entry("公司公告", true));
    EXPECT_EQ(page->zxJumper->centerMenuSite, "chicang10001");
    EXPECT_EQ(page->zxJumper->leftMenuSite, "chicang1000");
    // The shared table is never rewritten.
    EXPECT_EQ(QMBUIHomePageViewController::GetFixedZXMapObj("公司公告")->childSite, "chicang10001");
    // The trailing blank is part of the key: with it the lookup finds the own-stock row, without
    // it the held-stock row. Trimming titles would merge the two.
    EXPECT_EQ(QMBUIHomePageViewController::GetFixedZXMapObj("公司公告 ")->childSite, "zixuan10001");

    struct Case {
        const char* title;
        const char* column;
        const char* child;
    };
    // The own-stock column turns a stock title's site into its zixuan form. An empty or unrelated
    // column leaves the chicang site as it is, and a title that is not stock news, such as 财讯精选
    // with site 10, is left alone even under the own-stock column.
    const Case cases[] = {
        {"新闻信息", "自选股资讯", "zixuan10002"}, {"公司研究", "自选股资讯", "zixuan10004"},
        {"行业研究", "持仓股资讯", "chicang10005"}, {"公司公告", "", "chicang10001"},
        {"公司公告", "交易备忘", "chicang10001"},  {"财讯精选", "自选股资讯", "10"},
    };
    for (const Case& c : cases) {
        const auto row = QMBUIHomePageViewController::ChicangAndZiXuan(
            c.title, c.column, QMBUIHomePageViewController::GetFixedZXMapObj(c.title));
        ASSERT_TRUE(row) << c.title;
        EXPECT_EQ(row->childSite, c.child) << c.title << " under " << c.column;
    }
}

TEST_F(HomePageTest, EveryKindIsDispatched) {
    show(true);
    // The login record is global, so it is zeroed before the fields are set; otherwise values from
    // another test could end up in the addresses. The key holds "+" and "/" on purpose, since both
    // must be encoded: k+y/1 becomes k%2By%2F1.
    std::memset(&loginData, 0, sizeof(loginData));
    SetRecordField(loginData.accountKind, "Z");
    SetRecordField(loginData.userCode, "10880001");
    SetRecordField(loginData.khBranch, "8001");
    SetRecordField(loginData.osKey, "k+y/1");
    ResetZXMapGlobals();
    // Only site 80 is granted here. That is why 收盘综述 (site 81) and 公司公告 with its trailing blank
    // are expected to end in the no-rights dialog.
    ASSERT_TRUE(QMBJumpToZXZhongXin::ResetZXMap("80&投资晨报&1005&2"));

    struct Case {
        const char* title;
        const char* shown;        // what the centre's web view got, "" for nothing
        const char* placeholder;  // what the placeholders were asked, "" for nothing
        int alerts;               // shown alerts (the placeholders show one each)
        int centreMenu;           // the ordering centre's menu id when it opens, else 0
        bool map;                 // whether the branch map shows
    };
    // The centre's menu ids are written in decimal here and in hex further down: 256 is 0x100, 769
    // is 0x301 and 1286 is 0x506.
    const Case cases[] = {
        {"投资晨报", "", "", 0, 0, false},
        {"收盘综述", "", "no-rights:81", 0, 0, false},
        {"个股全搜索", "https://so.firm.example/StockInfo/SOSite/index.html", "", 0, 0, false},
        {"岚舟投资学苑", "https://xy.firm.example/customize/nwc_755_newvlms_default/login/login.aspx", "", 0, 0, false},
        {"设置账单参数",
         "https://www.firm.example/do/main/mysetting?rType=jsp&callid=ZZ&acctype=Z&custid=10880001&operway=d"
         "&orgid=8001&token=k%2By%2F1",
         "", 0, 0, false},
        {"查看电子账单", "", "", 0, 0, false},  // the month dialog (StatementDialogTest)
        {"服务介绍", "", "", 0, 256, false},
        {"汀舸服务定制", "", "", 0, 769, false},
        {"服务组合定制", "", "", 0, 1024, false},
        {"服务类", "", "", 0, 1286, false},
        {"我定制的服务", "", "", 0, 1536, false},
        {"我预约的服务", "", "", 0, 1792, false},
        {"最近营业部", "", "", 0, 0, true},
        {"不存在的菜单", "", "", 1, 0, false},
        {"公司公告 ", "", "no-rights:zixuan10001", 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        // All rows share one page, so the traces a former row could leave are wiped first.
        // Dropping the dialog makes a null privilegeDlg mean that this row did not ask for rights.
        page->centerView->shownText.clear();
        page->zjyybView->setHidden(true);
        alerts.clear();
        page->privilegeDlg.reset();
        page->DealMenu(c.title);
        EXPECT_EQ(page->centerView->shownText, c.shown);
        // The no-rights dialog, shown for the row's site, counts as asked.
        std::string asked;
        if (page->privilegeDlg) {
            EXPECT_TRUE(page->privilegeDlg->visible());
            ASSERT_TRUE(page->privilegeDlg->pData);
            asked = "no-rights:" + page->privilegeDlg->pData->menuSite;
            page->privilegeDlg->dismissAnimated(false);
        }
        EXPECT_EQ(asked, c.placeholder);
        EXPECT_EQ(alertMessages().size(), static_cast<std::size_t>(c.alerts));
        EXPECT_EQ(!page->zjyybView->isHidden(), c.map);
        if (c.centreMenu) {
            // The one centre is pushed for the customer of the login record.
            ASSERT_EQ(nav->topViewController(), page->ordercenterVC.get());
            const VQPLUserInfo& customer = page->ordercenterVC->m_UserInfo;
            EXPECT_EQ(customer.strCustId, "10880001");
            EXPECT_EQ(customer.strOrgId, "8001");
            EXPECT_EQ(customer.strAcctype, "Z");
            EXPECT_EQ(customer.strProducts, "");
            // The menu id's page is what the centre shows.
            const VQPLOrderCenterRightView& right = *page->ordercenterVC->rightView;
            // The address is compared only for a menu id that has one; an id without a page
            // address skips this check.
            if (const auto address = page->ordercenterVC->MenuPageAddress(c.centreMenu)) {
                EXPECT_EQ(right.packageSubview->m_strShownURL, *address);
            }
            if (c.centreMenu == 0x100) {
                EXPECT_FALSE(right.introduceSubview->isHidden());
            }
            // Its back button returns to the home page.
            page->ordercenterVC->topView->backButton->sendActionsForControlEvents(platform::UIControlEventTouchUpInside);
            EXPECT_EQ(nav->topViewController(), page.get());
        } else {
            EXPECT_EQ(nav->topViewController(), page.get());
        }
        for (auto& alert : platform::UIAlertView::visibleAlerts()) alert->dismissWithClickedButtonIndex(0, false);
        // Walks a copy of the stack, because dismissing a dialog takes it off the stack being
        // walked. Dialogs such as the month dialog would otherwise stay up into the next row.
        for (QMBHomepageDialog* shown : std::vector<QMBHomepageDialog*>(QMBHomepageDialog::dialogStack()))
            shown->dismissAnimated(false);
    }
    alerts.clear();
    page->DealMenu("不存在的菜单");
    EXPECT_EQ(alertMessages(), std::vector<std::string>{QMBUIHomePageViewController::kInvalidItem});
    // An empty account kind still sends the key.
    SetRecordField(loginData.accountKind, "");
    EXPECT_NE(QMBUIHomePageViewController::WebPathAddress("/do/main/mycurrency?").find("&acctype=&custid="),
              std::string::npos);
    // A kind outside the table's.
    g_dicFixedZXMap->Set("奇怪", QMBJumpToZXMenuSite::GetJumpMenuSite(9, "x", "y"));
    alerts.clear();
    page->DealMenu("奇怪");
    // A title missing from the table gives the fixed invalid-item message, while a title that is
    // found but carries an unhandled kind gives this one, with the title at its end.
    EXPECT_EQ(alertMessages(), std::vector<std::string>{"未知功能ID定义，请确认此项功能：奇怪"});
    // The no-rights dialog's order button opens the package search for the product.
    auto record = QMBInfoPrivilegeData::GetPrivilegeData("D0", "汀盈1号", "", "3122");
    page->GotoOrderCenter(record);
    ASSERT_EQ(nav->topViewController(), page->ordercenterVC.get());
    // Opened from a menu the centre had empty products; opened from a record it takes the record's
    // product and the search type 1.
    EXPECT_EQ(page->ordercenterVC->m_UserInfo.strProducts, "3122");
    EXPECT_EQ(page->ordercenterVC->m_UserInfo.strSearchType, "1");
    page->QuitOrderCenter();
    EXPECT_EQ(nav->topViewController(), page.get());
    // Without a record nothing opens.
    page->GotoOrderCenter(nullptr);
    EXPECT_EQ(nav->topViewController(), page.get());
}

TEST_F(HomePageTest, AColumnWithoutRightsOpensTheNoRightsDialogWhoseOrderButtonOpensTheCentre) {
    show(true);
    std::memset(&loginData, 0, sizeof(loginData));
    SetRecordField(loginData.userCode, "10880001");
    ResetZXMapGlobals();
    ASSERT_TRUE(QMBJumpToZXZhongXin::ResetZXMap("80&投资晨报&1005&2/11&热点聚焦&1028&1"));
    // The name is set on the left panel only, so finding it in the dialog shows that the dialog
    // takes it from there.
    page->leftView->usernameLabel->setText("王先生");
    tap(page->topView->zxzxBtn.get());
    tap(entry("热点聚焦"));
    QMBHomepageNoPrivilegeDialog* dialog = page->privilegeDlg.get();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(QMBHomepageDialog::dialogStack(), std::vector<QMBHomepageDialog*>{dialog});
    EXPECT_EQ(dialog->username->text(), "王先生");
    ASSERT_TRUE(dialog->pData);
    EXPECT_EQ(dialog->pData->menuSite, "11");
    EXPECT_EQ(dialog->function->currentTitle(), "定制中心");
    EXPECT_EQ(nav->topViewController(), page.get()) << "nothing opens behind it";
    // The mask window receives this tap. One press both closes the dialog and pushes the centre,
    // and the product 1028 asked for there is the third field of the 热点聚焦 row.
    tap(dialog->function.get());
    EXPECT_TRUE(QMBHomepageDialog::dialogStack().empty());
    ASSERT_EQ(nav->topViewController(), page->ordercenterVC.get());
    EXPECT_EQ(page->ordercenterVC->m_UserInfo.strProducts, "1028");
    EXPECT_EQ(page->ordercenterVC->m_UserInfo.strCustId, "10880001");
    page->QuitOrderCenter();
}

// The map starts right under the top bar and reaches the window's lower edge, over the left panel
// too: 100 + 655 = 755 in landscape, 120 + 891 = 1011 in portrait.
TEST_F(HomePageTest, TheBranchMapCoversThePageBelowTheTopBarAndCloses) {
    for (const bool landscape : {true, false}) {
        SCOPED_TRACE(landscape);
        show(landscape);
        const std::string cached = platform::Paths::documents() + "/BusinessDepInfo1.xml";
        // Written anew in each pass because closing the map deletes it.
        testsupport::writeFile(cached, "<infos/>");
        page->DealMenu("最近营业部");
        ASSERT_FALSE(page->zjyybView->isHidden());
        EXPECT_EQ(testsupport::rectText(page->zjyybView->frame()),
                  testsupport::rectText(landscape ? CGRectMake(0, 100, 1024, 655) : CGRectMake(0, 120, 768, 891)));
        // The last subview is drawn on top, so this shows that no other part of the page covers
        // the map.
        EXPECT_EQ(page->view()->subviews().back().get(), page->zjyybView.get());
        // Its close button hides it and drops a cached branch list.
        tap(page->zjyybView->closeWebViewBtn.get());
        EXPECT_TRUE(page->zjyybView->isHidden());
        EXPECT_FALSE(std::filesystem::exists(cached));
        // A page shown in the centre hides it too.
        page->DealMenu("最近营业部");
        page->showWebViewInCenterWith("https://www.firm.example/");
        EXPECT_TRUE(page->zjyybView->isHidden());
    }
}

// On a machine whose position never comes, a branch map closed before the
// first-answer bound stays silent, late fix or not; opened again it tells
// the failure at the bound as the first time.
TEST_F(HomePageTest, AClosedBranchMapSaysNothingAndReopenedTellsTheFailureAgain) {
    constexpr double kBound = platform::CLLocationManager::kFirstAnswerSeconds;
    constexpr platform::CLLocationCoordinate2D kBranchListCentre{31.2304, 121.4737};
    enum class Close { CloseButton, CentrePage };
    struct Case {
        const char* name;
        Close close;
    };
    const Case cases[] = {{"its close button", Close::CloseButton}, {"a page shown in the centre", Close::CentrePage}};
    // The shipped branch list, so that a fix heard would fill the cards.
    testsupport::writeFile(docs.bundle() + "BusinessDepInfo.xml",
                           testsupport::readFile(testsupport::fixturePath("../../bundle/BusinessDepInfo.xml")));
    show(true);
    // A precondition for the silent checks: with no branches loaded, the cards would stay blank
    // whatever the map did with a fix. The list is therefore put into the bundle before show().
    ASSERT_EQ(page->zjyybView->xmlKey.size(), 57u);
    platform::ScriptedLocation silent;
    const auto open = [&] {
        tap(page->topView->tzgjBtn.get());
        tap(entry("其它工具"));
        tap(entry("最近营业部", true));
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        alerts.clear();
        open();
        ASSERT_FALSE(page->zjyybView->isHidden());
        loop->advance(2);
        if (c.close == Close::CloseButton) {
            tap(page->zjyybView->closeWebViewBtn.get());
        } else {
            page->showWebViewInCenterWith("https://www.firm.example/");
        }
        ASSERT_TRUE(page->zjyybView->isHidden());
        // The clock now stands at 2 seconds plus the whole bound after opening, so a wait that had
        // survived the closing would have raised its alert by now.
        loop->advance(kBound);
        EXPECT_EQ(alertMessages(), std::vector<std::string>{}) << "15 s after opening";
        // The position is sent only after the map has closed. Were the map still listening, the
        // first card and the temporary keys would be filled.
        silent.fix(kBranchListCentre.latitude, kBranchListCentre.longitude);
        EXPECT_EQ(page->zjyybView->infoView->card(1)->businessSimpleNameLabel->text(), "") << "a late fix is not heard";
        EXPECT_TRUE(page->zjyybView->myTempKeys.empty());

        open();
        ASSERT_FALSE(page->zjyybView->isHidden());
        // Stopping a tenth of a second short and then adding it pins the alert to the bound,
        // counted from the reopening and not from the first opening.
        loop->advance(kBound - 0.1);
        EXPECT_EQ(alertMessages(), std::vector<std::string>{});
        loop->advance(0.1);
        EXPECT_EQ(alertMessages(), std::vector<std::string>{ZjyybSubView::kUnknownMessage});
        for (auto& alert : platform::UIAlertView::visibleAlerts()) alert->dismissWithClickedButtonIndex(0, false);
        // Leaves the map closed, so the second way of closing starts from the same state on the
        // same page.
        tap(page->zjyybView->closeWebViewBtn.get());
    }
}

TEST_F(HomePageTest, TheCentrePanelLaysOutAndSearchesEncoded) {
    show(false);
    EXPECT_EQ(page->centerView->windowLeftTop->frame().size.width, 414);
    // The right window starts 16 points beyond the left one's width: 414 + 16 = 430 here, and 470
    // + 16 = 486 in landscape.
    EXPECT_EQ(page->centerView->windowRightTop->frame().origin.x, 430);
    show(true);
    EXPECT_EQ(page->centerView->windowLeftTop->frame().size.width, 470);
    EXPECT_EQ(page->centerView->windowRightTop->frame().origin.x, 486);
    EXPECT_EQ(page->centerView->windowRightTop->frame().origin.y, 102);

    QMBUIHomePageCenterView& centre = *page->centerView;
    // Typed unencoded, this text would end the keyword at "&" and add a parameter x. Encoded as
    // 60%26x%3D1 it stays one keyword.
    centre.searchField->setText("60&x=1");
    centre.textFieldShouldReturn(centre.searchField.get());
    EXPECT_EQ(centre.shownText, "https://so.firm.example/StockInfo/pekt/stock/s?keywords=60%26x%3D1");
    EXPECT_FALSE(centre.webViewer->isHidden());
    tap(centre.closeWebViewBtn.get());
    EXPECT_TRUE(centre.webViewer->isHidden());
    // An empty field is still searched: the page opens with an empty keyword instead of the
    // request being dropped.
    centre.searchField->setText("");
    centre.textFieldShouldReturn(centre.searchField.get());
    EXPECT_EQ(centre.shownText, "https://so.firm.example/StockInfo/pekt/stock/s?keywords=");
    tap(centre.closeWebViewBtn.get());
    tap(centre.moreSearchBtn.get());
    EXPECT_EQ(centre.shownText, "https://so.firm.example/StockInfo/SOSite/index.html");
    // The same call takes markup as well as an address, and shownText keeps it unchanged.
    centre.showWebView("<p>x</p>");
    EXPECT_EQ(centre.shownText, "<p>x</p>");
}

TEST_F(HomePageTest, TheStatementEntryOpensTheMonthDialog) {
    show(true);
    tap(page->topView->tzgjBtn.get());
    tap(entry("电子账单"));
    tap(entry("查看电子账单", true));
    EXPECT_FALSE(menuShown());
    const auto& stack = QMBHomepageDialog::dialogStack();
    ASSERT_EQ(stack.size(), 1u);
    // The stack holds base-class pointers, so the cast checks which dialog is on top; another kind
    // would give null.
    auto* dialog = dynamic_cast<QMBHomePageDZDPromptDlg*>(stack.back());
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->visible());
    EXPECT_EQ(dialog->aryMonth.empty(), false);
    testsupport::saveScreenshot(platform::grabScreen(), "home_statement_month.png");
    // Cancelling must leave nothing behind, neither a dialog on the stack nor an alert. The dialog
    // pointer is not used after this tap.
    tap(dialog->m_Cancel.get());
    EXPECT_TRUE(QMBHomepageDialog::dialogStack().empty());
    EXPECT_TRUE(alertMessages().empty());
}
