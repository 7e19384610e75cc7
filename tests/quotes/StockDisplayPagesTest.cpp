// The single-stock page opened by the dispatcher on MSG_STOCK_PAGE: opened
// and reused, its layout by orientation and bid and ask rule, the chart
// switch buttons, the information panel's switch kept in the display
// settings; and the plain stock page.
#include "../market/MsgWndTestSupport.h"
#include "../ui/UITestSupport.h"
#include "QuoteScreensTestSupport.h"
#include "core/QMBCDisStyleObj.h"
#include "core/QMBColorFunctions.h"
#include "core/QMBServerListDeal.h"
#include "core/StockRecords.h"
#include "market/QMBCMsgWnd.h"
#include "news/QMBUIWebInfoView.h"
#include "platform/ui/UIBarButtonItem.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UINavigationBar.h"
#include "platform/ui/UITableView.h"
#include "platform/ui/UIWebView.h"
#include "quotes/QMBUIStockDisplayNewViewController.h"
#include "quotes/QMBUIStockDisplayViewController.h"
#include "quotes/VQUIStockInfoExtendView.h"
#include "shell/QMBUIBaseHQView.h"
#include "shell/QMBUIBaseMessage.h"
#include "shell/QMBUIBaseNavController.h"
#include "shell/QMBUIBasePopEmpytViewController.h"
#include "shell/QMBUINavgationbarView.h"
#include "shell/ShellGlobals.h"
#include "shell/ShellHooks.h"
#include "support/LoopbackHttpServer.h"
#include "support/ScopedShellHooks.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using DisplayPage = VQUIStockDisplayNewViewController;

// Makes a stock record for one market type and six-character code. The name is optional: with a
// null name the record keeps whatever mkttest::stock gave it, so a test that doesn't look at
// titles can leave it out.
StockUserInfo displayNamed(std::uint16_t type, const char* six, const char* name) {
    StockUserInfo s = mkttest::stock(type, six);
    if (name) SetStockInfoName(std::string(name), &s);
    return s;
}

// The code as text, so that a failed check prints it. Tests also compare it with "" to see that a
// panel has been given no stock.
std::string codeOf(const StockUserInfo* s) { return mkttest::codeText(s); }

// A window's drawing rectangle as origin and size.
CGRect drawRect(QMBUIBaseHQView* view) {
    // The window keeps four edges, while the tests think in sizes, hence right minus left and
    // bottom minus top: edges 0, 0, 220, 422 become a 220 by 422 rectangle. The view must already
    // have its message window, as the pointer is used unchecked.
    const QMBCOrvRect r = view->GetMsgWnd()->m_rcWhole;
    return CGRectMake(r.left, r.top, r.right - r.left, r.bottom - r.top);
}

// Fixture that shows a navigation controller over a plain root page and opens the stock page
// through the message dispatcher, as the program does. With the root below it, an open stock page
// makes the stack 2 deep, and a closed one leaves 1.
class StockDisplayPagesTest : public uitest::UIKitTest {
protected:
    void SetUp() override {
        UIKitTest::SetUp();
        InstallStockDisplayPages();
        // The layout table's own frames: a page without the web lists.
        GetShellHooks().makeWebInfoList = nullptr;
        // Comes after the hooks are set, so that whatever the shell makes from here on uses them.
        // The root is an ordinary page, not a stock page, so the first message has nothing on top
        // to reuse.
        shown.show(*window, std::make_shared<QMBUIBaseIPadViewController>());
        nav = shown.nav;
    }
    void TearDown() override {
        // The order matters. The fixture's own reference goes first, so that it doesn't keep the
        // controller alive past shown.reset(). Work still queued then runs while the test's hooks
        // are in place, and the hooks are put back before the base fixture takes down the rest.
        nav.reset();
        shown.reset(*window);
        loop->runPending();
        saved.restore();
        UIKitTest::TearDown();
    }
    // Sends the message, lets the push finish and returns the page on top, or null when that is
    // some other page, which is why tests assert the result. The pointer doesn't own the page: it
    // is good as long as the navigation stack, or someone else, holds the page.
    DisplayPage* open(const StockUserInfo& stock, std::int64_t kLine) {
        QMBUIBaseMessage::OnMsg(MSG_STOCK_PAGE, &stock, kLine);
        finishAnimations();
        return dynamic_cast<DisplayPage*>(nav->topViewController());
    }
    // The content area the page lays out in.
    CGRect content(DisplayPage* page) const { return page->m_pCenterView()->frame(); }

    mkttest::ScopedStyle style;
    mkttest::ScopedMakers makers;
    testsupport::ScopedShellHooks saved;
    quotetest::ShownNavigation shown;
    std::shared_ptr<QMBUIBaseNavController> nav;
    // Two stocks and an index, picked for the two sides of the bid and ask rule: types 0x1101 and
    // 0x1201 have the panel, 0x1100 has not. Opening one after the other on the same page makes it
    // change its layout.
    StockUserInfo shanghai = displayNamed(0x1101, "600010", "包钢股份");
    StockUserInfo shenzhen = displayNamed(0x1201, "000002", "万科Ａ");
    StockUserInfo index = displayNamed(0x1100, "1A0001", "上证指数");
};

}  // namespace

// Neither byte of the type decides alone. 0x1101 and 0x1100 share the high byte and differ in the
// answer, and so do 0x1000 and 0x1100, which share the low byte. A simpler test on one byte would
// fail some of these rows.
TEST(StockDisplayRuleTest, BidAndAskPanelByMarketType) {
    struct Case {
        std::uint16_t type;
        bool maiMai;
    };
    const Case cases[] = {
        {0x1101, true},  {0x1201, true},  {0x1104, true},   {0x1000, true},  {0x2101, true},  {0x3101, true},
        {0x1100, false}, {0x120E, false}, {0x1300, false},  {0x4101, false}, {0x4600, false}, {0x5000, false},
        {0x5203, false}, {0x8100, false}, {0x110E, false},
    };
    // A failure prints the type in hex, as it is written in the table.
    for (const Case& c : cases)
        EXPECT_EQ(QMBUIStockDisplayNewViewController::HasMaiMai(c.type), c.maiMai) << std::hex << c.type;
}

// Value 1 opens the K-line (page type 10); 2 and 0 both open the time-share (page type 11), so 0
// is the default case. The button of the chart on show carries the 选中 image and the other one its
// ordinary image.
TEST_F(StockDisplayPagesTest, MessageOpensThePageWithTheChartItAsksFor) {
    struct Case {
        std::int64_t l;
        int chart;
        const char* kLineImage;
        const char* fenshiImage;
    };
    const Case cases[] = {
        {1, 10, "行情大图按钮_K线选中.png", "行情大图按钮_分时.png"},
        {2, 11, "行情大图按钮_K线.png", "行情大图按钮_分时选中.png"},
        {0, 11, "行情大图按钮_K线.png", "行情大图按钮_分时选中.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.l);
        // Back to the root, so that each case gets a page built from nothing. With the page still
        // on top the message would reuse it, and the chart of the case before would be kept.
        nav->popToRootViewControllerAnimated(false);
        loop->runPending();
        // Just the two images this case expects are registered, and before the page opens, since
        // the buttons take their images while it is being built. Clearing first keeps the images
        // of the previous case from answering for these. 73 by 25 is the size of the buttons in
        // the layout.
        platform::UIImage::clearFakeImages();
        for (const char* n : {c.kLineImage, c.fenshiImage}) platform::UIImage::setFakeImage(n, CGSizeMake(73, 25));
        DisplayPage* page = open(shanghai, c.l);
        ASSERT_TRUE(page);
        EXPECT_EQ(nav->viewControllers().size(), 2u);
        ASSERT_TRUE(page->hqViewMain());
        EXPECT_EQ(page->hqViewMain()->pageType(), c.chart);
        EXPECT_EQ(page->btnSwitchKLine()->backgroundImageForState(platform::UIControlStateNormal),
                  platform::UIImage::imageNamed(c.kLineImage));
        EXPECT_EQ(page->btnSwitchFenshi()->backgroundImageForState(platform::UIControlStateNormal),
                  platform::UIImage::imageNamed(c.fenshiImage));
        // The record has to reach the page itself, the main chart and the right column; a panel
        // left out would show no stock or an old one.
        EXPECT_EQ(codeOf(page->GetStock()), "600010");
        EXPECT_EQ(codeOf(page->hqViewMain()->GetStock()), "600010");
        EXPECT_EQ(codeOf(page->hqViewRight()->GetStock()), "600010");
    }
}

TEST_F(StockDisplayPagesTest, ASecondMessageReusesThePageOnTop) {
    DisplayPage* first = open(shanghai, 2);
    ASSERT_TRUE(first);
    QMBUIBaseHQView* chart = first->hqViewMain();
    DisplayPage* again = open(shenzhen, 1);
    EXPECT_EQ(again, first);
    EXPECT_EQ(nav->viewControllers().size(), 2u) << "no second page";
    // The second message asks for the K-line where the first asked for the time-share. The page
    // notes the new value, but the chart object is not replaced; that is done by the chart
    // buttons, see TheChartButtonsSwitchTheMainChart.
    EXPECT_EQ(first->showKLine, 1);
    EXPECT_EQ(first->hqViewMain(), chart) << "the chart stays; only its stock changes";
    EXPECT_EQ(codeOf(first->GetStock()), "000002");
    // The bid and ask panel belongs in the list because the new stock, type 0x1201, has one.
    for (QMBUIBaseHQView* panel : {first->hqViewMain(), first->hqViewNewPrice(), first->hqViewMaiMai(),
                                   first->hqViewReport(), first->hqViewRight()})
        EXPECT_EQ(codeOf(panel->GetStock()), "000002");
    // Name and code are joined by two dashes here; the plain stock page puts two spaces between
    // them.
    EXPECT_EQ(first->title(), "万科Ａ––000002");
    // No record: nothing happens.
    QMBUIBaseMessage::OnMsg(MSG_STOCK_PAGE, platform::MsgParam{}, 1);
    EXPECT_EQ(nav->viewControllers().size(), 2u);
    EXPECT_EQ(codeOf(first->GetStock()), "000002");
}

TEST_F(StockDisplayPagesTest, TheTitleAndTheCloseButton) {
    DisplayPage* page = open(shanghai, 0);
    ASSERT_TRUE(page);
    EXPECT_EQ(page->title(), "包钢股份––600010");
    // The button is the custom view of the right bar item, so the touch is sent to that view and
    // not to the item.
    auto item = page->navigationItem()->rightBarButtonItem();
    ASSERT_TRUE(item);
    auto* button = dynamic_cast<QMBUINavgationbarView*>(item->customView().get());
    ASSERT_TRUE(button) << "the title bar's close button";
    EXPECT_EQ(button->actionid(), 4);
    button->sendActionsForControlEvents(platform::UIControlEventTouchUpInside);
    finishAnimations();
    loop->runPending();
    EXPECT_EQ(nav->viewControllers().size(), 1u) << "关闭 closes the page";
}

// The layout table, in landscape, for a stock with and without bid and ask:
// L = cw - 220, T = ch - 200, G = ch.
TEST_F(StockDisplayPagesTest, LandscapeLayoutFollowsTheBidAndAskRule) {
    // An index has no bid and ask panel, so the right column is split in two, 3/5 for the report
    // and 2/5 for the panel under it.
    DisplayPage* page = open(index, 0);
    ASSERT_TRUE(page);
    const CGRect c = content(page);
    // With a content area of 1024 by 704, L is 804, T is 504 and G is 704. G is an int on purpose:
    // the column heights are whole-number divisions, 704 * 3 / 5 = 422 and 704 * 2 / 5 = 281, so a
    // pixel can be left over at the bottom. Dividing doubles here would give other frames than the
    // page's.
    const double L = std::floor(c.size.width - 220), T = std::floor(c.size.height - 200);
    const int G = static_cast<int>(c.size.height);
    const double cx = c.origin.x, cy = c.origin.y;
    EXPECT_EQ(page->bShowMaiMai, 0);
    EXPECT_EQ(page->hqViewNewPrice()->frame(), CGRectMake(cx, cy, L, 100));
    EXPECT_EQ(page->btnSwitchFenshi()->frame(), CGRectMake(cx, cy + 100, 73, 25));
    EXPECT_EQ(page->btnSwitchKLine()->frame(), CGRectMake(cx + 73, cy + 100, 73, 25));
    // The two chart buttons end at 146 and this one begins at 183, which leaves a gap of 37
    // pixels.
    EXPECT_EQ(page->btnSwitchShowInfo()->frame(), CGRectMake(cx + 183, cy + 100, 110, 25));
    // 125 is the 100 pixels of the price strip plus the 25 of the button row. With T at 504 the
    // chart is 379 high and ends where the information panel begins.
    EXPECT_EQ(page->hqViewMain()->frame(), CGRectMake(cx, cy + 125, L, T - 125));
    EXPECT_TRUE(page->hqViewMaiMai()->isHidden());
    EXPECT_EQ(page->hqViewReport()->frame(), CGRectMake(cx + L, cy, 220, G * 3 / 5));
    EXPECT_EQ(page->hqViewRight()->frame(), CGRectMake(cx + L, cy + G * 3 / 5, 220, G * 2 / 5));
    EXPECT_EQ(page->infoViewLeftEx()->frame(), CGRectMake(cx, cy + T, L, 200)) << "landscape: the chart's width";
    // The drawing rectangle is in the view's own coordinates, so it starts at 0, 0 wherever the
    // frame lies. It has to be resized along with the frame, or the chart would draw at its old
    // size.
    EXPECT_EQ(drawRect(page->hqViewReport()), CGRectMake(0, 0, 220, G * 3 / 5));
    EXPECT_EQ(drawRect(page->hqViewMain()), CGRectMake(0, 0, static_cast<int>(L), static_cast<int>(T - 125)));

    // A stock on the same page: three equal thirds, the bid and ask panel shown.
    QMBUIBaseMessage::OnMsg(MSG_STOCK_PAGE, &shanghai, 0);
    ASSERT_EQ(nav->topViewController(), page);
    // The frames are read right after the message, with no animation finished in between, so the
    // new layout has to stand when OnMsg returns.
    EXPECT_EQ(page->bShowMaiMai, 1);
    EXPECT_FALSE(page->hqViewMaiMai()->isHidden());
    // With G at 704 each third is 234 high and the three end at 702. The offsets are sums of
    // rounded thirds, 234 and 468, so the panels touch without a gap and the remainder stays at
    // the bottom.
    EXPECT_EQ(page->hqViewMaiMai()->frame(), CGRectMake(cx + L, cy, 220, G / 3));
    EXPECT_EQ(page->hqViewReport()->frame(), CGRectMake(cx + L, cy + G / 3, 220, G / 3));
    EXPECT_EQ(page->hqViewRight()->frame(), CGRectMake(cx + L, cy + 2 * (G / 3), 220, G / 3));
    EXPECT_EQ(codeOf(page->hqViewMaiMai()->GetStock()), "600010");
}

TEST_F(StockDisplayPagesTest, PortraitInformationPanelSpansTheWholeWidth) {
    // The shell's pages stay in landscape; a window turned by a plain root
    // shows how the page lays itself out standing up.
    window->setRootViewController(std::make_shared<platform::UIViewController>());
    // The window is turned before the page is made and added, so the page finds itself upright at
    // its first layout.
    ASSERT_TRUE(window->rotateToInterfaceOrientation(platform::UIInterfaceOrientationPortrait));
    auto page = std::make_shared<DisplayPage>();
    page->view()->setFrame(CGRectMake(0, 0, 768, 960));
    window->addSubview(page->viewShared());
    // This page didn't come through the dispatcher, so the test gives it its stock and calls the
    // layout by hand.
    page->SetStock(&shenzhen);
    page->LoadLayoutMutilViews(0, 0);
    // Guards the numbers below: in landscape the panel would be as wide as the chart and the
    // column as high as the content.
    ASSERT_TRUE(platform::UIInterfaceOrientationIsPortrait(page->interfaceOrientation()));
    const CGRect c = content(page.get());
    const double L = std::floor(c.size.width - 220);
    // An int, because the column is divided in whole numbers again. If the content were 960 high,
    // T would be 760, a third 253, and the column would end at 759, one pixel above the panel.
    const int T = static_cast<int>(std::floor(c.size.height - 200));
    EXPECT_EQ(page->infoViewLeftEx()->frame(), CGRectMake(c.origin.x, c.origin.y + T, c.size.width, 200));
    EXPECT_EQ(page->hqViewMaiMai()->frame(), CGRectMake(c.origin.x + L, c.origin.y, 220, T / 3))
        << "the right column stands on the panel: G = T";
    EXPECT_EQ(page->hqViewRight()->frame().origin.y + page->hqViewRight()->frame().size.height,
              c.origin.y + 3 * (T / 3));
    // The window outlives the test body, while the page is a local; taking the view out leaves
    // nothing of the page in the window.
    page->view()->removeFromSuperview();
}

TEST_F(StockDisplayPagesTest, TheChartButtonsSwitchTheMainChart) {
    DisplayPage* page = open(shanghai, 0);
    ASSERT_TRUE(page);
    // Read before the tap, as the switch puts a new chart object in the place of the old one. The
    // new one must take over the frame, the parent view and the stock.
    const CGRect frame = page->hqViewMain()->frame();
    platform::UIButton* kLine = page->btnSwitchKLine();
    platform::UIButton* fenshi = page->btnSwitchFenshi();
    kLine->sendActionsForControlEvents(platform::UIControlEventTouchUpInside);
    QMBUIBaseHQView* chart = page->hqViewMain();
    EXPECT_EQ(chart->pageType(), 10);
    EXPECT_EQ(chart->frame(), frame);
    EXPECT_EQ(chart->superview(), page->view());
    EXPECT_EQ(codeOf(chart->GetStock()), "600010");
    EXPECT_EQ(kLine->currentTitle(), "K线") << "the edition page keeps its titles";
    // The other quote panels are of the same base class, so the page type picks out the charts: 10
    // or 11. A count of 2 would mean the replaced chart still lay under the new one.
    int charts = 0;
    for (const auto& v : page->view()->subviews())
        if (auto* hq = dynamic_cast<QMBUIBaseHQView*>(v.get()); hq && (hq->pageType() == 10 || hq->pageType() == 11))
            ++charts;
    EXPECT_EQ(charts, 1) << "the old chart left the page";
    kLine->sendActionsForControlEvents(platform::UIControlEventTouchUpInside);
    EXPECT_EQ(page->hqViewMain(), chart) << "the same kind again changes nothing";
    fenshi->sendActionsForControlEvents(platform::UIControlEventTouchUpInside);
    EXPECT_EQ(page->hqViewMain()->pageType(), 11);
}

TEST_F(StockDisplayPagesTest, TheInformationSwitchIsRememberedForTheNextPage) {
    DisplayPage* page = open(shanghai, 0);
    ASSERT_TRUE(page);
    // The page is measured once. The numbers serve for the second page too, which opens in the
    // same window.
    const CGRect c = content(page);
    const double L = std::floor(c.size.width - 220), T = std::floor(c.size.height - 200);
    EXPECT_EQ(page->showInfoView, 1) << "an empty settings store shows the panel";
    EXPECT_EQ(page->btnSwitchShowInfo()->currentTitle(), "隐藏资讯");
    EXPECT_EQ(page->btnSwitchShowInfo()->currentTitleColor(), UIColorRandom::colorByCOLORREF(0x191919));

    page->btnSwitchShowInfo()->sendActionsForControlEvents(platform::UIControlEventTouchUpInside);
    finishAnimations();
    EXPECT_EQ(page->showInfoView, 0);
    EXPECT_EQ(page->btnSwitchShowInfo()->currentTitle(), "显示资讯");
    // The chart had T - 125 and gains 200, which makes T + 75: with T at 504 it grows from 379 to
    // 579.
    EXPECT_EQ(page->hqViewMain()->frame().size.height, T + 75) << "the chart takes the panel's 200 pixels";
    EXPECT_EQ(drawRect(page->hqViewMain()), CGRectMake(0, 0, static_cast<int>(L), static_cast<int>(T + 75)));
    // The panel is not marked hidden but moved down by its own height, so that it begins where the
    // content area ends.
    EXPECT_EQ(page->infoViewLeftEx()->frame().origin.y, c.origin.y + T + 200);
    // The choice goes to the display settings at the tap, not when the page closes; the next page
    // reads it from there.
    EXPECT_EQ(g_pDefStyle->m_pParam->GetShowInfoView(), 0);

    // Leave the page and open another stock: the panel stays hidden.
    const std::shared_ptr<platform::UIViewController> left = nav->viewControllers().back();
    nav->popToRootViewControllerAnimated(false);
    loop->runPending();
    DisplayPage* next = open(shenzhen, 0);
    ASSERT_TRUE(next);
    // The first page is still held by left, so its memory can't be handed to the second one.
    // Without that, two different pages could have the same address and this check would fail by
    // chance.
    ASSERT_NE(next, page);
    EXPECT_EQ(next->showInfoView, 0);
    EXPECT_EQ(next->btnSwitchShowInfo()->currentTitle(), "显示资讯");
    EXPECT_EQ(next->hqViewMain()->frame().size.height, T + 75);

    // Shown again after a layout in between: the panel is 200 pixels high, not more.
    next->LoadLayoutMutilViews(0, 0);
    next->btnSwitchShowInfo()->sendActionsForControlEvents(platform::UIControlEventTouchUpInside);
    finishAnimations();
    // The layout made while the panel was hidden must not change its height: showing it moves it
    // back up by 200, and the chart returns from T + 75 to T - 125.
    EXPECT_EQ(next->infoViewLeftEx()->frame(), CGRectMake(c.origin.x, c.origin.y + T, L, 200));
    EXPECT_EQ(next->hqViewMain()->frame().size.height, T - 125);
    EXPECT_EQ(g_pDefStyle->m_pParam->GetShowInfoView(), 1);
}

TEST_F(StockDisplayPagesTest, TheInformationPanelFollowsTheStocksKind) {
    // Logged in first, since without a login the panel is given no stock and the codes below would
    // be empty.
    QMBServerListDeal::SetTradeLogState(1, 0x10000);
    DisplayPage* page = open(shanghai, 0);
    ASSERT_TRUE(page);
    VQUIStockInfoExtendView* info = page->infoViewLeftEx();
    ASSERT_TRUE(info);
    EXPECT_EQ(info->showMaiMai(), 1);
    EXPECT_EQ(codeOf(info->GetStock()), "600010");
    // The page on top is reused, so info still points to the panel in use. It has to switch from
    // the stock's tabs to the market's without being built again.
    open(index, 0);
    EXPECT_EQ(info->showMaiMai(), 0) << "an index gets the market tabs";
    EXPECT_EQ(codeOf(info->GetStock()), "1A0001");
    // Their titles at once, not at the next layout.
    ASSERT_TRUE(info->button(0));
    EXPECT_EQ(info->button(0)->currentTitle(), "财经精选");
    EXPECT_TRUE(info->button(3)->isHidden());
    // The login state is static and outlives the fixture, so it is put back for the tests that
    // start without a login.
    QMBServerListDeal::SetTradeLogState(0, 0x70000);
}

TEST_F(StockDisplayPagesTest, TheInformationPanelWaitsForTheSystemLogin) {
    std::vector<std::shared_ptr<quotetest::LoginPage>> logins;
    GetShellHooks().makePage["QMBSystermLoginViewControl"] = [&logins] {
        auto p = std::make_shared<quotetest::LoginPage>();
        logins.push_back(p);
        return p;
    };
    DisplayPage* page = open(shanghai, 0);
    ASSERT_TRUE(page);
    VQUIStockInfoExtendView* info = page->infoViewLeftEx();
    ASSERT_TRUE(info);
    EXPECT_EQ(codeOf(info->GetStock()), "") << "no login: the panel has no stock to ask about";
    // It says so over the list, and a tap on that asks for the login.
    platform::UIButton* hint = info->loginHint();
    ASSERT_TRUE(hint);
    EXPECT_FALSE(hint->isHidden());
    EXPECT_EQ(hint->currentTitle(), VQUIStockInfoExtendView::kLoginHint);
    // The list is the panel without the tab strip at its left. Both rectangles are converted to
    // window coordinates, as the hint and the list area may be measured in different parent views.
    const CGRect list = info->convertRectToView(CGRectMake(VQUIStockInfoExtendView::kStripWidth, 0,
                                                           info->bounds().size.width - VQUIStockInfoExtendView::kStripWidth,
                                                           VQUIStockInfoExtendView::kHeight),
                                                nullptr);
    const CGRect over = hint->convertRectToView(hint->bounds(), nullptr);
    EXPECT_EQ(over, list) << "over the whole list";
    // A real tap in the middle, not an action sent to the button, so the hint must also be on top
    // and reachable there.
    tap(CGPointMake(over.origin.x + over.size.width / 2, over.origin.y + over.size.height / 2));
    loop->advance(0.3);
    ASSERT_EQ(logins.size(), 1u);
    // The field is unsigned, so -1 is compared as 0xFFFFFFFF.
    EXPECT_EQ(logins[0]->msg->m_nMsgType, static_cast<std::uint32_t>(-1));
    // Appearing again without a login changes nothing. After the login the same call hands the
    // stock over and hides the hint, so the page must keep its stock while the panel goes without.
    page->viewDidAppear(false);
    EXPECT_EQ(codeOf(info->GetStock()), "");
    EXPECT_FALSE(hint->isHidden());
    QMBServerListDeal::SetTradeLogState(1, 0x10000);
    page->viewDidAppear(false);
    EXPECT_EQ(codeOf(info->GetStock()), "600010") << "shown again after the login";
    EXPECT_TRUE(hint->isHidden());
    QMBServerListDeal::SetTradeLogState(0, 0x70000);
}

TEST_F(StockDisplayPagesTest, HistoryDaysComeFromTheMainChart) {
    // A page that was never laid out has no main chart to ask, and both directions answer -1
    // instead of a date.
    auto page = std::make_shared<DisplayPage>();
    EXPECT_EQ(page->GetPreHisTrendDate(), -1) << "no chart yet";
    EXPECT_EQ(page->GetNextHisTrendDate(), -1);
}

TEST_F(StockDisplayPagesTest, ThePlainPagePlacesItsFourViewsByHeight) {
    struct Case {
        double height;
        bool infoShown;
        double row;
    };
    // On the tall page the charts end at 611, where the two information views begin. On the low
    // page those are hidden and the charts reach down to 655.
    const Case cases[] = {{1004, true, 611}, {748, false, 655}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.height);
        auto page = std::make_shared<QMBUIStockDisplayViewController>();
        page->view()->setFrame(CGRectMake(0, 0, 1024, c.height));
        page->LoadLayoutMutilViews(0, 0);
        const double cw = page->m_pCenterView()->frame().size.width;
        EXPECT_EQ(page->infoViewLeft()->isHidden(), !c.infoShown);
        EXPECT_EQ(page->infoViewRight()->isHidden(), !c.infoShown);
        // The frames are the same in both cases: hidden views are still placed, side by side, 384
        // + 384 = 768 wide.
        EXPECT_EQ(page->infoViewLeft()->frame(), CGRectMake(0, 611, 384, 300));
        EXPECT_EQ(page->infoViewRight()->frame(), CGRectMake(384, 611, 384, 300));
        // The right view has a fixed width of 256 and the left one takes the rest, so just the
        // left one depends on the content width.
        EXPECT_EQ(page->hqViewLeft()->frame(), CGRectMake(0, 0, cw - 256, c.row));
        EXPECT_EQ(page->hqViewRight()->frame(), CGRectMake(cw - 256, 0, 256, c.row));
        page->SetStock(&shenzhen);
        EXPECT_EQ(page->title(), "万科Ａ  000002");
        page->viewDidUnload();
        // Unloading drops the page's hold on its views, so the accessor answers null afterwards.
        EXPECT_FALSE(page->hqViewLeft());
    }
}

// ---- The web information lists of the page's layout ----

namespace {

// The page with the program's web lists, on a loopback web server.
class StockDisplayWebListsTest : public StockDisplayPagesTest {
protected:
    void SetUp() override {
        // The base fixture clears the maker of the web lists, so it has to be set again after that
        // call. The base TearDown puts the hooks back.
        StockDisplayPagesTest::SetUp();
        GetShellHooks().makeWebInfoList = [](CGRect frame) -> std::shared_ptr<platform::UIView> {
            return platform::New<QMBUIWebInfoView>(frame);
        };
        ASSERT_TRUE(web.listen());
        // The title answer is a row of records parted by |, each with an id, a date and a title.
        // The text request ends in the id of the item: the second record, 32, has a text, and
        // anything else gets a 404.
        web.setHandler([](const testsupport::LoopbackHttpServer::Request& request) {
            testsupport::LoopbackHttpServer::Response r;
            if (request.target == "/titles.php?catid=14") {
                r.body = "{$31^!@2026-12-15&#业绩预告$}|{$32^!@2026-12-14&#股东大会$}";
            } else if (request.target == "/infos.php?itemid=32") {
                r.body = "{$大会\r\n<b>决议</b>$}";
            } else {
                r.status = 404;
                r.reason = "Not Found";
            }
            return r;
        });
    }
    void TearDown() override {
        // One test points this global at a page of the navigation stack. It holds a bare pointer,
        // so it is cleared before the pages are freed.
        g_pCurrentShowVC = nullptr;
        StockDisplayPagesTest::TearDown();
    }
    static QMBUIWebInfoView* listView(QMBWebInfoList* list) { return dynamic_cast<QMBUIWebInfoView*>(list); }
    // Points both lists at the loopback server and asks for the stock again.
    void serve(DisplayPage* page) {
        // The addresses are set before SetStock, which starts the requests. These leave after
        // kLoadDelay on the test's clock; the answers come over real sockets, hence first the
        // advance and then the wait until both lists hold the two records.
        for (QMBWebInfoList* list : {page->infoViewLeft(), page->infoViewRight()}) {
            listView(list)->webURLString = web.url("/titles.php?catid=14");
            listView(list)->webTextURLString = web.url("/infos.php?itemid=");
        }
        page->SetStock(&shanghai);
        loop->advance(QMBUIWebInfoView::kLoadDelay);
        ASSERT_TRUE(testsupport::processEventsUntil([&] {
            return listView(page->infoViewLeft())->ayWebInfoData().size() == 2 &&
                   listView(page->infoViewRight())->ayWebInfoData().size() == 2;
        }));
    }

    testsupport::LoopbackHttpServer web;
};

}  // namespace

TEST_F(StockDisplayWebListsTest, TheTwoListsShareTheInformationRow) {
    DisplayPage* page = open(shanghai, 0);
    ASSERT_TRUE(page);
    QMBWebInfoList* left = page->infoViewLeft();
    QMBWebInfoList* right = page->infoViewRight();
    ASSERT_TRUE(left && right);
    // The two lists differ in their titles, and the title is passed on to the sheet opened from a
    // list.
    EXPECT_EQ(left->webTitle(), "个股资讯");
    EXPECT_EQ(right->webTitle(), "市场资讯");
    EXPECT_EQ(listView(left)->delegate(), page);
    EXPECT_EQ(listView(left)->superview(), page->view());
    const CGRect c = content(page);
    const double L = std::floor(c.size.width - 220), T = std::floor(c.size.height - 200);
    const double w = DisplayPage::kWebListWidth;
    // Three views share the width L: the panel gives up 2 * w and the lists stand to its right, w
    // each, so the last one ends at the edge of the chart.
    EXPECT_EQ(page->infoViewLeftEx()->frame(), CGRectMake(c.origin.x, c.origin.y + T, L - 2 * w, 200));
    EXPECT_EQ(listView(left)->frame(), CGRectMake(c.origin.x + L - 2 * w, c.origin.y + T, w, 200));
    EXPECT_EQ(listView(right)->frame(), CGRectMake(c.origin.x + L - w, c.origin.y + T, w, 200));

    // Hidden with the information panel, and back.
    page->btnSwitchShowInfo()->sendActionsForControlEvents(platform::UIControlEventTouchUpInside);
    finishAnimations();
    // The lists move down by the same 200 pixels as the panel; a list left behind would cover the
    // bottom of the enlarged chart.
    EXPECT_EQ(listView(left)->frame().origin.y, c.origin.y + T + 200);
    EXPECT_EQ(listView(right)->frame().origin.y, c.origin.y + T + 200);
    page->btnSwitchShowInfo()->sendActionsForControlEvents(platform::UIControlEventTouchUpInside);
    finishAnimations();
    EXPECT_EQ(listView(right)->frame(), CGRectMake(c.origin.x + L - w, c.origin.y + T, w, 200));
}

TEST_F(StockDisplayWebListsTest, EachStockFillsBothLists) {
    DisplayPage* page = open(shanghai, 0);
    ASSERT_TRUE(page);
    serve(page);
    EXPECT_EQ(codeOf(listView(page->infoViewLeft())->GetStock()), "600010");
    // Counted after both lists are filled, so the two requests of the first stock are in it and
    // anything further belongs to the second stock.
    const std::size_t asked = web.requests().size();
    EXPECT_GE(asked, 2u);
    // The page is reused, so its lists keep the loopback addresses set by serve() and their new
    // requests arrive at this server, one from each list.
    open(shenzhen, 0);
    EXPECT_EQ(codeOf(listView(page->infoViewRight())->GetStock()), "000002");
    loop->advance(QMBUIWebInfoView::kLoadDelay);
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return web.requests().size() == asked + 2; }))
        << "a new stock asks both lists again";
}

TEST_F(StockDisplayWebListsTest, ATappedItemOpensItsPageUnderTheListsTitle) {
    DisplayPage* page = open(shanghai, 0);
    ASSERT_TRUE(page);
    serve(page);
    QMBUIWebInfoView* right = listView(page->infoViewRight());
    platform::UITableView* table = right->tvWebInfoView();
    // Row 1 is the second record, id 32, the one the server has a text for. The cell's rectangle
    // is in the table's coordinates and the tap takes a point in the window.
    const CGRect row = table->convertRectToView(
        table->rectForRowAtIndexPath(platform::NSIndexPath::indexPathForRow(1, 0)), window.get());
    tap(CGPointMake(row.origin.x + row.size.width / 2, row.origin.y + row.size.height / 2));
    EXPECT_EQ(right->m_nSelectIndex, 1) << "the row took the tap";
    // The sheet comes up when the item's text has arrived, not at the tap, so the test waits for
    // it.
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return page->presentedViewController() != nullptr; }));
    finishAnimations();

    auto* sheet = dynamic_cast<QMBUIBaseNavController*>(page->presentedViewController());
    ASSERT_TRUE(sheet) << "a navigation controller as a form sheet";
    auto* pop = dynamic_cast<QMBUIBasePopEmpytViewController*>(sheet->topViewController());
    ASSERT_TRUE(pop);
    EXPECT_EQ(pop->title(), "市场资讯");
    EXPECT_EQ(pop->m_nPageID, 0u);
    EXPECT_EQ(pop->showType, 1);
    EXPECT_TRUE(pop->showWebView);
    ASSERT_TRUE(pop->showHTMLData);
    // The heading is the title from the list's record, the body is the answer to the text request.
    // The server sends 大会, a line break and a bold 决议: the break, two characters, becomes one
    // <BR>, and the angle brackets become &lt; and &gt;, so the tags show as text.
    EXPECT_NE(pop->showHTMLData->find("股东大会</font></h1>"), std::string::npos);
    EXPECT_NE(pop->showHTMLData->find("大会<BR>&lt;b&gt;决议&lt;/b&gt;"), std::string::npos)
        << "the text is escaped, its line break a <BR>";
    ASSERT_TRUE(pop->webViewShow());
    EXPECT_FALSE(pop->webViewShow()->isJavaScriptEnabled()) << "the page's scripts do not run";

    // Its close button takes the sheet down, whatever page the shell thinks is shown.
    g_pCurrentShowVC = nav->viewControllers().front().get();
    auto item = pop->navigationItem()->rightBarButtonItem();
    ASSERT_TRUE(item);
    auto* close = dynamic_cast<QMBUINavgationbarView*>(item->customView().get());
    ASSERT_TRUE(close);
    // Tapped by position again, so the button must be reachable in the sheet. The global names the
    // root page at this point, and the sheet has to go all the same.
    const CGRect at = close->convertRectToView(close->bounds(), window.get());
    tap(CGPointMake(at.origin.x + at.size.width / 2, at.origin.y + at.size.height / 2));
    finishAnimations();
    loop->runPending();
    EXPECT_EQ(page->presentedViewController(), nullptr);
}

TEST_F(StockDisplayWebListsTest, AnotherListsItemIsIgnored) {
    DisplayPage* page = open(shanghai, 0);
    ASSERT_TRUE(page);
    // A list of the right class that is not one of the page's two. The page goes by which object
    // calls, so neither this one nor a null sender opens a sheet.
    auto stranger = platform::New<QMBUIWebInfoView>(CGRectMake(0, 0, 200, 200));
    page->QMBUIWebInfoViewShowContent(stranger.get(), "<html></html>");
    page->QMBUIWebInfoViewShowContent(nullptr, "<html></html>");
    EXPECT_EQ(page->presentedViewController(), nullptr);
}

TEST_F(StockDisplayWebListsTest, WithoutAMakerThePageHasNoLists) {
    GetShellHooks().makeWebInfoList = nullptr;
    // The maker is taken away before the page opens, since the lists are made along with the page.
    // With no lists in the row the panel has the whole width L.
    DisplayPage* page = open(shanghai, 0);
    ASSERT_TRUE(page);
    EXPECT_EQ(page->infoViewLeft(), nullptr);
    EXPECT_EQ(page->infoViewRight(), nullptr);
    const CGRect c = content(page);
    EXPECT_EQ(page->infoViewLeftEx()->frame().size.width, std::floor(c.size.width - 220));
}
