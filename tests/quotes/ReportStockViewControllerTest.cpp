// The main quote tab: the sliding panel's three states and how swipes, its
// button and a tap on the display's chart move between them, the edit
// button and the watchlist editor, the reload after a change, and the
// company-data web page.
#include "../market/MarketTestSupport.h"
#include "../market/MsgWndTestSupport.h"
#include "../market/QuoteDataTestSupport.h"
#include "../ui/UITestSupport.h"
#include "QuoteScreensTestSupport.h"
#include "core/QMBCSystermConfig.h"
#include "core/QMBServerListDeal.h"
#include "core/QMBUserDefineBlock.h"
#include "market/QMBCMsgWnd.h"
#include "market/QMBUserStockLists.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIWebView.h"
#include "quotes/QMBUIEditUserStock.h"
#include "quotes/QMBUIReportStockViewController.h"
#include "quotes/QMBUIRightChartView.h"
#include "quotes/QuotesShellHooks.h"
#include "shell/QMBUIBaseNavController.h"
#include "shell/ShellGlobals.h"
#include "shell/ShellHooks.h"
#include "shell/SystemFunctions.h"
#include "support/ScopedShellHooks.h"

#include <QImage>

#include <gtest/gtest.h>

#include <cmath>

namespace {

using ReportPage = QMBUIReportStockViewController;

// Shows the tab in a navigation controller on the test window and drives it through its own
// methods, through control actions and through taps at screen positions. A test starts with the
// watchlist page in the split state; one that needs other shell hooks or another stored list sets
// them first and then calls showNew, because the page picks them up while it is made and shown.
// Delayed work runs when the virtual clock is advanced, so the tests check just before and just
// after a delay. The changed flag and the hooks are global, and TearDown puts them back.
class ReportStockViewControllerTest : public uitest::UIKitTest {
protected:
    void SetUp() override {
        UIKitTest::SetUp();
        g_bIsUserStockChanged = 0;
        showNew();
    }
    // A new tab in place of the shown one.
    void showNew() {
        // The old page leaves the window before the new one is made, so the two are not shown
        // together.
        shown.reset(*window);
        page = std::make_shared<ReportPage>();
        // The kind of list is set before the page is shown, so its view loads with it.
        page->SetMainReport(true, 1);
        shown.show(*window, page);
        nav = shown.nav;
    }
    void TearDown() override {
        // The fixture's own references go first, then the shown navigation. Work still queued runs
        // next, while the test's hooks are in place, and the flag is cleared after it in case that
        // work raised it.
        nav.reset();
        page.reset();
        shown.reset(*window);
        loop->runPending();
        g_bIsUserStockChanged = 0;
        saved.restore();
        UIKitTest::TearDown();
    }
    // The run loop of the page's timers (the market home's).
    // Stores user-stock list 0.
    static void writeList(const std::vector<StockUserInfo>& stocks) {
        StockUserInfoList list;
        for (const StockUserInfo& s : stocks) list.push_back(std::make_unique<StockUserInfo>(s));
        // A failed save leaves this helper at once and skips the fetch below, but the calling test
        // goes on.
        ASSERT_GT(QMBUserDefineBlock::SaveStockUserInfo("UserStock", &list), 0);
        QMBCMsgWnd::GetUserStock(0, 1);
    }
    // Read from the block file and not from the list in memory, so a test sees what was really
    // saved.
    std::vector<std::string> stored() const { return quotedata::fileCodes(home.block("UserStock.blk")); }
    // A row whose cell is missing or of another class becomes "?", so the list keeps its length
    // and the comparison shows which row is wrong.
    static std::vector<std::string> rowCodes(platform::UITableView* table) {
        std::vector<std::string> out;
        for (int row = 0; row < table->numberOfRowsInSection(0); ++row) {
            auto* cell = dynamic_cast<QMBUIEditStockTableCell*>(table->cellForRowAtIndexPath({0, row}));
            out.push_back(cell ? cell->codeLabel()->text() : "?");
        }
        return out;
    }
    static CGPoint centreOnScreen(platform::UIView* v) {
        // A null target view converts to window coordinates, which is what tap expects.
        const CGRect r = v->convertRectToView(v->bounds(), nullptr);
        return CGPointMake(CGRectGetMidX(r), CGRectGetMidY(r));
    }
    // A row deleted as the user does it: its delete control, then the delete button.
    void deleteRow(platform::UITableView* table, int row) {
        platform::UITableViewCell* cell = table->cellForRowAtIndexPath({0, row});
        ASSERT_TRUE(cell) << "row " << row << " is not shown";
        const CGRect r = cell->convertRectToView(cell->bounds(), nullptr);
        // The first tap, 15 points in from the left, hits the delete control; the second, 40
        // points in from the right, hits the button this brings out. Both use the rectangle
        // measured beforehand.
        tap(CGPointMake(r.origin.x + 15, CGRectGetMidY(r)));
        tap(CGPointMake(CGRectGetMaxX(r) - 40, CGRectGetMidY(r)));
    }
    // The number of views in the title view with the tag.
    int tagged(int tag) const {
        int n = 0;
        // Counts direct subviews, because viewWithTag stops at the first match and would hide a
        // second button with the same tag.
        for (const auto& v : page->navigationItem()->titleView()->subviews()) n += v->tag() == tag;
        return n;
    }

    markettest::MarketHome home;
    quotedata::ScopedLists lists;
    testsupport::ScopedShellHooks saved;
    quotetest::ShownNavigation shown;
    std::shared_ptr<ReportPage> page;
    std::shared_ptr<QMBUIBaseNavController> nav;
};

}  // namespace

TEST_F(ReportStockViewControllerTest, TheFirstAppearanceBuildsTheSplitView) {
    ASSERT_TRUE(page->m_pReportBGView());
    ASSERT_TRUE(page->m_pStockView());
    EXPECT_EQ(page->m_nLeftViewState, ReportPage::kPanelSplit);
    EXPECT_EQ(page->m_nPageInfo, 6u);
    EXPECT_FALSE(page->m_pHQView()) << "no chart area below the grid";
    EXPECT_EQ(page->bViewDidLoad, 1);
    EXPECT_EQ(page->m_pReportBGView()->showInView(), page->m_pGridView()) << "the grid lives in the panel";
    EXPECT_EQ(page->m_pGridView()->showColNum, 2);
    // The frozen part is as wide as the name field alone, which leaves the rest of the narrow
    // panel to the two data columns.
    EXPECT_EQ(page->m_pGridView()->GetLeftWidth(), page->m_pGridView()->m_nNameFieldWidth);
    const CGRect centre = page->m_pCenterView()->bounds();
    EXPECT_EQ(page->m_pReportBGView()->frame().origin.x, 0);
    // The panel takes the first 255 points and the display the rest: a centre area 1024 wide
    // leaves it 1024 - 255 = 769.
    EXPECT_EQ(page->m_pStockView()->frame(), CGRectMake(255, 0, centre.size.width - 255, centre.size.height));
    EXPECT_EQ(page->m_pStockView()->superview(), page->m_pCenterView());
}

// The base lays a page out while it loads, before the list's grid exists:
// the panel and the display still come with the loading, so that the
// appearance tells the display and its bottom panel follows 0.2 s later.
TEST_F(ReportStockViewControllerTest, TheDisplayExistsAfterLoadingAndItsBottomPanelFollowsTheAppearance) {
    shown.reset(*window);
    page = std::make_shared<ReportPage>();
    page->SetMainReport(true, 1);
    // Asking for the view loads it while the page is in no window, so loading is seen apart from
    // appearing.
    ASSERT_TRUE(page->view());
    ASSERT_TRUE(page->m_pStockView()) << "made by the loading";
    ASSERT_TRUE(page->m_pReportBGView());
    EXPECT_EQ(page->m_pStockView()->viewDidLoad(), 0) << "not shown yet";
    shown.show(*window, page);
    nav = shown.nav;
    QMBUIStockDisplayView* display = page->m_pStockView();
    EXPECT_EQ(display->viewDidLoad(), 1) << "the appearance's layout tells the display";
    // 0.1 and then 0.15 more make 0.25 s, one check on each side of the 0.2 s delay.
    testsupport::virtualClock().advance(0.1);
    EXPECT_FALSE(display->loginHint() || display->pInfoView()) << "not before 0.2 s";
    testsupport::virtualClock().advance(0.15);
    // Either view will do, since which of them comes depends on the login.
    EXPECT_TRUE(display->loginHint() || display->pInfoView()) << "the bottom panel or its login offer";
}

// A list that is loading shows its overlay over the centre area, and every
// layout of the page moves the overlay with it.
TEST_F(ReportStockViewControllerTest, TheLoadingOverlayFollowsTheCentreAreaOnEveryLayout) {
    // Puts the list into its loading state. The test feeds no answer, so the overlay stays up
    // through the cases.
    page->host()->OnSendDataState();
    ASSERT_TRUE(page->host()->m_pTimerView) << "loading";
    const struct {
        double width, height;
        int state;
    } cases[] = {{900, 700, ReportPage::kPanelSplit}, {1024, 768, ReportPage::kPanelFullScreen}, {800, 600, ReportPage::kPanelHidden}};
    // Size and state both change from case to case, so an overlay left where it was would not
    // match. Its width is the page's, while its top and height are the centre area's.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << ", state " << c.state);
        page->view()->setFrame(CGRectMake(0, 0, c.width, c.height));
        page->ChangeViewState(c.state);
        const CGRect centre = page->m_pCenterView()->frame();
        EXPECT_EQ(page->host()->m_pTimerView->frame(),
                  CGRectMake(0, centre.origin.y, c.width, centre.size.height));
    }
}

// From a state, a panel code, the state reached and where that puts the panel and the display.
TEST_F(ReportStockViewControllerTest, ThePanelsStateMachine) {
    struct Case {
        int from, code, to;
    };
    // Code 37 moves one state down, 2 to 1 to 0, and stays at 0. Code 39 moves one up, 0 to 1 to
    // 2, and from 2 goes round to 0. The other codes listed act as a toggle: split goes to full
    // screen, and both hidden and full screen go to split.
    const Case cases[] = {
        {1, 37, 0}, {1, 39, 2}, {2, 39, 0}, {2, 37, 1}, {0, 39, 1}, {0, 37, 0},
        {2, 0, 1},  {1, 0, 2},  {0, 0, 1},  {1, 40, 2}, {0, 38, 1}, {2, 40, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " --" << c.code << "--> " << c.to);
        // The starting state is set afresh each time, so no case depends on where the one before
        // it ended.
        page->ChangeViewState(c.from);
        page->OnMenu(page->m_pReportBGView(), nullptr, c.code);
        EXPECT_EQ(page->m_nLeftViewState, c.to);
        // Read after the move, so that the widths expected below belong to the new layout.
        const CGRect centre = page->m_pCenterView()->frame();
        QMBUIBaseLeftView* panel = page->m_pReportBGView();
        QMBUIStockDisplayView* display = page->m_pStockView();
        switch (c.to) {
        case 0:
            // The panel is 255 wide: moved to -250 it leaves 255 - 250 = 5 points on screen, and
            // the display starts right there at 5.
            EXPECT_EQ(panel->frame().origin.x, -250) << "only the last 5 points show";
            EXPECT_EQ(display->frame().origin.x, 5);
            EXPECT_FALSE(display->isHidden());
            EXPECT_FALSE(panel->showButtonInner());
            EXPECT_EQ(page->leftViewFullScreen, 0);
            break;
        case 1:
            EXPECT_EQ(panel->frame().origin.x, 0);
            EXPECT_EQ(display->frame().origin.x, 255);
            EXPECT_EQ(display->frame().size.width, centre.size.width - 255);
            EXPECT_FALSE(display->isHidden());
            EXPECT_EQ(page->m_pGridView()->showColNum, 2);
            EXPECT_EQ(page->leftViewFullScreen, 0);
            break;
        case 2:
            EXPECT_TRUE(display->isHidden());
            EXPECT_TRUE(panel->showButtonInner());
            EXPECT_EQ(page->m_pGridView()->showColNum, 16);
            EXPECT_EQ(page->leftViewFullScreen, 1);
            EXPECT_EQ(centre.origin.x, 0) << "the panel's area keeps the page's width";
            EXPECT_EQ(centre.size.width, page->view()->bounds().size.width);
            EXPECT_EQ(panel->frame().origin.x, 0);
            // The panel may be wider than the centre area, so its own width does not prove that
            // the columns can be reached; the grid is measured for that below.
            EXPECT_GE(panel->frame().size.width, centre.size.width);
            {
                QMBUIReportGridView* grid = page->m_pGridView();
                // Taken in the page's coordinates. On a page 1024 wide the grid's right edge has
                // to lie between 1019 and 1024.
                const CGRect gridRect = grid->convertRectToView(grid->bounds(), page->view());
                EXPECT_LE(CGRectGetMaxX(gridRect), page->view()->bounds().size.width)
                    << "the grid's last column can be scrolled into view";
                EXPECT_GE(CGRectGetMaxX(gridRect), page->view()->bounds().size.width - 5) << "and it fills the width";
            }
            break;
        }
    }
}

TEST_F(ReportStockViewControllerTest, ATapOnTheChartTogglesSplitAndHidden) {
    // Pairs of the starting state and the state after the tap. Full screen goes to split, not to
    // hidden.
    const int cases[][2] = {{1, 0}, {0, 1}, {2, 1}};
    for (const auto& c : cases) {
        page->ChangeViewState(c[0]);
        page->OnDoubleClickedMainView();
        EXPECT_EQ(page->m_nLeftViewState, c[1]) << "from " << c[0];
    }
    // The display asks its owner.
    page->ChangeViewState(1);
    // The same toggle reached from the display: the click on its main quote view is passed to the
    // page, which goes from split to hidden.
    page->m_pStockView()->QMBUIBaseHQViewClick(page->m_pStockView()->hqViewMain(), true);
    EXPECT_EQ(page->m_nLeftViewState, 0);
}

TEST_F(ReportStockViewControllerTest, TheTitleHasOneEditButtonThatOpensAndClosesTheEditor) {
    // Two different titles, so that a button or label left over from the first call would show up
    // in the counts below.
    page->SetTitleView("行情", "", "");
    page->SetTitleView("我的自选", "", "");
    EXPECT_EQ(tagged(ReportPage::kEditButtonTag), 1) << "setting the title twice leaves one edit button";
    EXPECT_EQ(tagged(ReportPage::kTitleLabelTag), 1);
    auto* label = dynamic_cast<platform::UILabel*>(
        page->navigationItem()->titleView()->viewWithTag(ReportPage::kTitleLabelTag));
    ASSERT_TRUE(label);
    EXPECT_EQ(label->text(), "我的自选");
    EXPECT_EQ(label->frame().origin.x, page->m_lLeftbtnWidth + 80);
    platform::UIButton* edit = page->editButton();
    ASSERT_TRUE(edit);
    EXPECT_EQ(edit->currentTitle(), "编辑");

    // Starts from full screen, so that opening the editor has to bring the split view back by
    // itself.
    page->ChangeViewState(2);
    edit->sendActionsForControlEvents(platform::UIControlEventTouchUpInside);
    EXPECT_EQ(page->bEditStock, 1);
    EXPECT_EQ(edit->currentTitle(), "完成");
    EXPECT_EQ(page->m_nLeftViewState, 1) << "editing happens in the split view";
    EXPECT_EQ(page->m_pGridView()->editStock(), 1);
    // Code 39 would take the split view to full screen if the editor were closed.
    page->OnMenu(page->m_pReportBGView(), nullptr, 39);
    EXPECT_EQ(page->m_nLeftViewState, 1) << "swipes wait while the editor is open";

    edit->sendActionsForControlEvents(platform::UIControlEventTouchUpInside);
    EXPECT_EQ(page->bEditStock, 0);
    EXPECT_EQ(edit->currentTitle(), "编辑");
    EXPECT_EQ(page->m_pGridView()->editStock(), 0);
    // With no sender the call changes nothing, so the editor stays shut.
    page->OnEditUserStock(nullptr);
    EXPECT_EQ(page->bEditStock, 0) << "only a button opens the editor";
}

TEST_F(ReportStockViewControllerTest, AChangedWatchlistIsShownAgainATenthOfASecondLater) {
    struct Case {
        std::uint32_t pageType;
        int changed;
        int requests;
    };
    // A reload needs both the watchlist page, type 1, and a raised flag; either one alone asks for
    // nothing.
    const Case cases[] = {{1, 1, 1}, {1, 0, 0}, {2, 1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "page " << c.pageType << " changed " << c.changed);
        // Lets timers left from the showing or from the case before run out, so their requests are
        // not counted in this one.
        testsupport::virtualClock().advance(1);
        page->m_nPageType = c.pageType;
        g_bIsUserStockChanged = c.changed;
        const int before = page->m_nRequests;
        page->OnStockChangeForce();
        // 0.05 and then 0.06 more make 0.11 s, just past the tenth of a second.
        testsupport::virtualClock().advance(0.05);
        EXPECT_EQ(page->m_nRequests, before);
        testsupport::virtualClock().advance(0.06);
        EXPECT_EQ(page->m_nRequests, before + c.requests);
        // The watchlist page takes the flag down. On page type 2 it stays at 1, so the change is
        // still marked as unshown.
        EXPECT_EQ(g_bIsUserStockChanged, c.pageType == 1 ? 0 : c.changed);
    }
}

TEST_F(ReportStockViewControllerTest, TheCompanyDataPageOpensFullScreenWithoutScriptsAndStaysOnItsHost) {
    const std::string ini = home.home.data() + "f10.ini";
    testsupport::writeFile(ini, "[SystemSetting]\r\nF10WebSite=https://f10.example.com\r\n");
    const QMBCHqDataBuffer path(ini.c_str());
    // Cleared before InitPath so that the address comes from the file just written, and again at
    // the end so that this setting is not kept for the next test.
    QMBCSystermConfig::ResetLoadedFlag();
    home.config().InitPath(&path);

    page->OpenWebViewF10("", "华信银行  600010");
    // The stack still holds the tab alone.
    EXPECT_EQ(nav->viewControllers().size(), 1u) << "an empty address opens nothing";

    const std::string url = "https://f10.example.com/home/stock/html/600010.SH.shtml";
    page->OpenWebViewF10(url, "华信银行  600010");
    finishAnimations();
    auto* web = dynamic_cast<QMBF10WebViewController*>(nav->topViewController());
    ASSERT_TRUE(web);
    EXPECT_EQ(web->m_nFullScreen, 1);
    EXPECT_EQ(web->title(), "华信银行  600010");
    EXPECT_EQ(web->m_nPageID, 0u);
    EXPECT_EQ(web->showType, 1);
    EXPECT_EQ(web->showURLData, url);
    ASSERT_TRUE(web->webViewShow());
    EXPECT_FALSE(web->webViewShow()->isJavaScriptEnabled());

    struct Case {
        const char* url;
        bool allowed;
    };
    // Another path on the configured host may load. The third address starts with that host's name
    // but names a longer, different host, so the whole host has to match and not its beginning.
    const Case cases[] = {
        {"https://f10.example.com/home/stock/html/600011.SH.shtml", true},
        {"https://elsewhere.example.com/", false},
        {"http://f10.example.com.evil.example/", false},
        {"file:///etc/passwd", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(web->shouldStartLoadWithRequest(nullptr, platform::NSURLRequest{c.url},
                                                  platform::UIWebViewNavigationTypeOther),
                  c.allowed)
            << c.url;
    QMBCSystermConfig::ResetLoadedFlag();
}

TEST_F(ReportStockViewControllerTest, HistoryDaysWithoutAChartAreNone) {
    // Never shown, so it has no display to ask; -1 stands for no day.
    auto fresh = std::make_shared<ReportPage>();
    EXPECT_EQ(fresh->GetPreHisTrendDate(), -1);
    EXPECT_EQ(fresh->GetNextHisTrendDate(), -1);
}

// The display's title bar makes no history button: the null rectangle. A
// history button's frame is taken past the panel while the panel is on screen.
TEST_F(ReportStockViewControllerTest, TheHistoryButtonsFrameLiesPastThePanel) {
    const CGRect none = page->GetHisTrendFrame();
    // The null rectangle has an infinite origin and no size. A zero rectangle would not do, since
    // it is a real position at the corner.
    EXPECT_TRUE(std::isinf(none.origin.x) && std::isinf(none.origin.y));
    EXPECT_EQ(none.size, CGSizeZero);
    auto button = platform::UIButton::buttonWithType(platform::UIButtonTypeCustom);
    button->setFrame(CGRectMake(100, 0, 60, 30));
    // The display does not keep the button alive: the local variable owns it, and once that is
    // reset below the frame is the null rectangle again.
    page->m_pStockView()->pBtnHisTrend = button.get();
    struct Case {
        int state;
        const char* what;
    } cases[] = {{1, "split: past the panel"}, {0, "panel pushed out: as it is"}, {2, "full screen: past the panel"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        page->ChangeViewState(c.state);
        const CGRect panel = page->m_pReportBGView()->frame();
        // The panel counts as on screen when its left edge is at 0 or beyond. Split gives 100 +
        // 255 = 355 for the button; hidden has the panel at -250, so 100 stays 100.
        const double shift = panel.origin.x >= 0 ? panel.size.width : 0;
        EXPECT_EQ(page->GetHisTrendFrame(), CGRectMake(100 + shift, 0, 60, 30));
        // Fixed numbers beside the computed shift, so that a wrong panel width cannot cancel out
        // on both sides of the comparison.
        if (c.state == 1) {
            EXPECT_EQ(shift, 255);
        } else if (c.state == 0) {
            EXPECT_EQ(shift, 0);
        }
    }
    button.reset();
    EXPECT_TRUE(std::isinf(page->GetHisTrendFrame().origin.x)) << "a button that went is none";
}

TEST_F(ReportStockViewControllerTest, TheTitleCarriesTheQuoteStripWhoseSearchOpensTheQueryPage) {
    shown.reset(*window);
    std::shared_ptr<QMBUIBaseIPadViewController> query;
    // Set before showNew, because the strip is made along with the page and a later change would
    // not reach it.
    GetShellHooks().makeRightChartView = [] { return platform::New<QMBUIRightChartView>(CGRectZero); };
    GetShellHooks().makePage["QMBStockQueryViewController"] = [&] {
        // Keeps the page it makes in the local variable, so the test can tell that the search
        // asked for it and that the popover holds that same page.
        return query = std::make_shared<QMBUIBaseIPadViewController>();
    };
    showNew();
    ASSERT_TRUE(page->strip()) << "the list page is a quote page with the order and search strip";
    EXPECT_EQ(page->m_pNavTitleView()->superview(), page->navigationItem()->titleView().get());
    page->ChartSearchStock(page->m_pNavTitleView());
    ASSERT_TRUE(query);
    EXPECT_EQ(page->PopoverContent(), query.get());
}

// The buy order from the remembered button waits for the stock trade login,
// then opens its sheet; the search text is cleared through the title strip.
TEST_F(ReportStockViewControllerTest, TheRememberedButtonsBuyOrderAndTheStripsSearchText) {
    // The hook is cleared first, so a call without a strip does not inherit one from an earlier
    // call. A new page is then shown, since the strip is made with it.
    const auto showWithStrip = [&](bool strip) {
        GetShellHooks().makeRightChartView = nullptr;
        if (strip) GetShellHooks().makeRightChartView = [] { return platform::New<QMBUIRightChartView>(CGRectZero); };
        showNew();
    };
    showWithStrip(false);
    EXPECT_FALSE(page->m_pNavTitleView());
    EXPECT_EQ(page->didClearText(), 0) << "no strip, nothing answers";

    showWithStrip(true);
    ASSERT_TRUE(page->m_pNavTitleView());
    // The result tells that a strip was there to answer, not that any text was removed.
    EXPECT_EQ(page->didClearText(), 1) << "the strip has no search text to clear";

    const StockUserInfo stock = mkttest::stock(0x1101, "600010");
    page->SetStock(&stock, false);
    const auto button = platform::New<platform::UIView>(CGRectMake(0, 0, 46, 18));
    page->setM_nNowSender(button.get());
    // Logged out, the first call leaves the order in nFlag and presents nothing. The second call,
    // made once the login state is 1, opens the sheet.
    QMBServerListDeal::SetTradeLogState(0, JY_LOGIN_STOCK);
    page->doShowTopView();
    EXPECT_EQ(page->nFlag, ReportPage::kBuy) << "the buy order waits for the login";
    EXPECT_EQ(page->m_nNowSender(), button.get());
    EXPECT_FALSE(page->presentedViewController());

    QMBServerListDeal::SetTradeLogState(1, JY_LOGIN_STOCK);
    page->doShowTopView();
    auto* sheetNav = dynamic_cast<QMBUIBaseNavController*>(page->presentedViewController());
    ASSERT_TRUE(sheetNav);
    // The sheet is the root of a navigation controller of its own, so it is reached through that
    // and not presented directly.
    auto* sheet = dynamic_cast<QMBUIBasePopEmpytViewController*>(sheetNav->rootVC());
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->m_nPageID, 3803u);
    // Exactly six characters are taken, so the comparison does not depend on a terminator after
    // the code.
    EXPECT_EQ(std::string(sheet->GetStock()->m_ciStockCode.m_cCode, 6), "600010");
    page->dismissViewControllerAnimated(false);
    finishAnimations();
    // The login state is kept outside the page and would otherwise carry over into the next test.
    QMBServerListDeal::SetTradeLogState(0, JY_LOGIN_STOCK);
}

// The watchlist can change in three places at once: the editor over the
// grid, the display's "+" and the editing page the title strip opens. Each
// change stays: "完成" stores the editor's own edits into the list as it is
// then, and the editor shows the other changes as they are made.
TEST_F(ReportStockViewControllerTest, EditsMadeElsewhereWhileTheEditorIsOpenAreKept) {
    const StockUserInfo bank = quotedata::named(0x1101, "600010", "华信银行");
    const StockUserInfo steel = quotedata::named(0x1101, "600021", "东岳钢铁");
    const StockUserInfo pharma = quotedata::named(0x1101, "600035", "青禾医药");
    const StockUserInfo tech = quotedata::named(0x1201, "000012", "南枫电器");
    const StockUserInfo ship = quotedata::named(0x1101, "600072", "海阔船舶");
    // Stored before the new page is made, so the tab opens with these four stocks.
    writeList({bank, steel, pharma, tech});
    shown.reset(*window);
    // The page's areas below the bars, as the kit lays its bars out.
    RecordSystemVersion("8.0");
    InstallQuotesShellHooks();
    // Set after the quote hooks are installed, so this maker stands whatever they put in its
    // place.
    GetShellHooks().makeRightChartView = [] { return platform::New<QMBUIRightChartView>(CGRectZero); };
    showNew();
    page->SetTitleView("我的自选", "", "");
    ASSERT_TRUE(page->editButton());

    tap(centreOnScreen(page->editButton()));
    ASSERT_EQ(page->bEditStock, 1);
    QMBUIEditStockView* editor = page->m_pGridView()->pEditView();
    ASSERT_TRUE(editor);
    platform::UITableView* rows = editor->m_tvMenu();
    // Takes 600021 out of the editor's rows. Nothing is stored yet: the file still lists it after
    // the next step.
    deleteRow(rows, 1);
    ASSERT_EQ(rowCodes(rows), (std::vector<std::string>{"600010", "600035", "000012"}));

    // The display's "+", for a stock the list lacks.
    page->SetStock(&ship, false);
    platform::UIButton* add = page->m_pStockView()->pAddDelStock();
    ASSERT_FALSE(add->isHidden());
    tap(centreOnScreen(add));
    // Button 0 confirms the question; the stock is added once it is pressed.
    ASSERT_TRUE(home.alerts.pressLast(0));
    // The new stock goes to the front, and 600021 is still stored because the editor has not been
    // finished.
    EXPECT_EQ(stored(), (std::vector<std::string>{"600072", "600010", "600021", "600035", "000012"}));
    EXPECT_EQ(rowCodes(rows), (std::vector<std::string>{"600072", "600010", "600035", "000012"}))
        << "the editor shows the added stock and keeps its deletion";
    testsupport::saveScreenshot(platform::grabScreen(), "main_quote_tab_editor.png");

    // The strip's editing page, over the tab: a deletion there, stored.
    auto* strip = dynamic_cast<QMBUIRightChartView*>(page->m_pNavTitleView());
    ASSERT_TRUE(strip && strip->buttons() && !strip->buttons()->empty());
    platform::UIButton* stripEdit = strip->buttons()->front()->button.get();
    ASSERT_EQ(stripEdit->currentTitle(), "编辑");
    tap(centreOnScreen(stripEdit));
    finishAnimations();
    auto* editPage = dynamic_cast<QMBUIEditUserStockViewController*>(nav->topViewController());
    ASSERT_TRUE(editPage);
    // The page lists what is stored, so 600021 is there although the editor no longer shows it.
    // That puts 600035 at row 3, the one deleted next.
    EXPECT_EQ(rowCodes(editPage->m_tvMenu()), (std::vector<std::string>{"600072", "600010", "600021", "600035", "000012"}));
    deleteRow(editPage->m_tvMenu(), 3);
    platform::UIView* header = editPage->m_tvMenu()->headerViewForSection(0);
    ASSERT_TRUE(header);
    platform::UIButton* done = nullptr;
    // The finishing button sits in the section's header and is found by its title.
    for (const auto& sub : header->subviews())
        if (auto* b = dynamic_cast<platform::UIButton*>(sub.get()); b && b->currentTitle() == "修改完成") done = b;
    ASSERT_TRUE(done);
    tap(centreOnScreen(done));
    finishAnimations();
    // Runs what closing the page has queued before the tab and its editor are looked at.
    loop->runPending();
    ASSERT_EQ(nav->topViewController(), page.get());
    EXPECT_EQ(stored(), (std::vector<std::string>{"600072", "600010", "600021", "000012"}));
    // 600021 is missing through the editor's own deletion and 600035 through the page's, so both
    // show together here.
    EXPECT_EQ(rowCodes(rows), (std::vector<std::string>{"600072", "600010", "000012"}))
        << "back on the tab, the editor shows the page's deletion";

    // "完成": the editor's deletion joins the other two changes, and the
    // list is shown again 0.1 s later.
    const int requests = page->m_nRequests;
    tap(centreOnScreen(page->editButton()));
    EXPECT_EQ(page->bEditStock, 0);
    // The stored list loses 600021 and keeps both other changes: 600072 stays in and 600035 stays
    // out. Writing back the four stocks the editor opened with, less its deletion, would have
    // undone them.
    EXPECT_EQ(stored(), (std::vector<std::string>{"600072", "600010", "000012"}));
    testsupport::virtualClock().advance(0.11);
    // Exactly one more request, although the list was changed from three places.
    EXPECT_EQ(page->m_nRequests, requests + 1);
    ResetSystemFunctions();
}
