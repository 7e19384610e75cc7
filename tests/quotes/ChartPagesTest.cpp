// The full-page chart pages opened through the dispatcher, their titles and
// history-day answers, and the history time-share window's day changes.
#include "../market/MsgWndTestSupport.h"
#include "../ui/UITestSupport.h"
#include "QuoteScreensTestSupport.h"
#include "market/QMBCMsgWnd.h"
#include "market/QuoteHost.h"
#include "platform/NotificationCenter.h"
#include "quotes/QMBUIChartHostViews.h"
#include "quotes/QMBUIChartPages.h"
#include "quotes/QMBUIStockTechView.h"
#include "shell/QMBUIBaseMessage.h"
#include "shell/QMBUIBaseNavController.h"
#include "shell/ShellGlobals.h"
#include "shell/ShellHooks.h"
#include "shell/SystemFunctions.h"
#include "platform/ui/UITabBar.h"
#include "support/ScopedShellHooks.h"

#include <QImage>

#include <cstdlib>

#include <gtest/gtest.h>

namespace {

// Sends page messages through the dispatcher into a live navigation stack, then reads back what
// came up. The fixture puts a root page in the window and `send` delivers a message and lets the
// animations end, so the checks see a settled screen. Chart pages land on top of the navigation
// controller, while the history window comes up as a modal sheet on the root. The history tests
// also post day notifications straight to a page, which shows how it picks its curl and title
// without a server. A null name leaves the stock's name unset.
StockUserInfo pageNamed(std::uint16_t type, const char* six, const char* name) {
    StockUserInfo s = mkttest::stock(type, six);
    if (name) SetStockInfoName(std::string(name), &s);
    return s;
}

class ChartPagesTest : public uitest::UIKitTest {
protected:
    void SetUp() override {
        UIKitTest::SetUp();
        InstallChartPages();
        shown.show(*window, std::make_shared<QMBUIBaseIPadViewController>());
        nav = shown.nav;
        // A borrowed pointer into what `shown` holds, so it must not be used once TearDown has
        // reset `shown`.
        root = shown.root();
    }
    void TearDown() override {
        // `nav` shares ownership of the controller. Letting go of it before `shown` is reset keeps
        // this fixture from holding the pages alive while the window is emptied and the pending
        // work runs.
        nav.reset();
        shown.reset(*window);
        loop->runPending();
        saved.restore();
        UIKitTest::TearDown();
    }
    // `l` is the message's extra value; the history window takes its day from it, and the
    // full-page charts are opened with 0.
    void send(int msg, const StockUserInfo* stock, std::int64_t l = 0) {
        QMBUIBaseMessage::OnMsg(msg, stock, l);
        finishAnimations();
    }
    platform::UIViewController* top() const { return nav->topViewController(); }

    mkttest::ScopedStyle style;
    mkttest::ScopedMakers makers;
    testsupport::ScopedShellHooks saved;
    quotetest::ShownNavigation shown;
    std::shared_ptr<QMBUIBaseNavController> nav;
    QMBUIBaseIPadViewController* root = nullptr;
    StockUserInfo stockA = pageNamed(0x1101, "600010", "包钢股份");
    StockUserInfo stockB = pageNamed(0x1201, "000002", "万科Ａ");
    // With no name the title is built from an empty string, the two separating spaces and the
    // code, giving "  600999".
    StockUserInfo nameless = pageNamed(0x1101, "600999", nullptr);
};

TEST_F(ChartPagesTest, EachMessageOpensItsPageWithTheRightQuoteView) {
    // `isPage` tests the controller's class and `isView` the quote view's. `tech` is what the
    // chart window must say of itself.
    struct Case {
        int msg;
        bool (*isPage)(platform::UIViewController*);
        bool (*isView)(platform::UIView*);
        bool tech;
    };
    const Case cases[] = {
        {MSG_TREND_PAGE, [](platform::UIViewController* p) { return !!dynamic_cast<QMBUIStockFenShiViewController*>(p); },
         [](platform::UIView* v) { return !!dynamic_cast<QMBUIStockTrendViewEx*>(v); }, false},
        {MSG_PRICE_PAGE,
         [](platform::UIViewController* p) { return !!dynamic_cast<QMBUIStockNewPriceViewController*>(p); },
         [](platform::UIView* v) {
             auto* d = dynamic_cast<QMBUIStockDetailView*>(v);
             // For the price page the class alone is not enough; the window's display mode must be
             // 2 as well.
             return d && d->GetMsgWnd()->m_ShowNowAndTrace == 2;
         },
         false},
        {MSG_TECH_PAGE, [](platform::UIViewController* p) { return !!dynamic_cast<QMBUIStockTechViewController*>(p); },
         [](platform::UIView* v) { return !!dynamic_cast<QMBUIStockTechView*>(v); }, true},
    };
    // The pages are not closed between cases, so each new one is pushed over the last.
    for (const Case& c : cases) {
        send(c.msg, &stockA);
        ASSERT_TRUE(c.isPage(top())) << c.msg;
        auto* view = dynamic_cast<QMBUIBaseHQView*>(top()->view());
        ASSERT_TRUE(view && c.isView(view)) << c.msg;
        EXPECT_EQ(view->GetMsgWnd()->IsTechPage(), c.tech) << c.msg;
        EXPECT_EQ(top()->title(), "包钢股份  600010") << c.msg;
        // The chart keeps to the page's centre area, its window drawing there.
        auto* page = dynamic_cast<QMBUIStockChartPageBase*>(top());
        ASSERT_TRUE(page->m_pCenterView());
        const CGRect centre = page->m_pCenterView()->frame();
        const CGRect drawn = view->WindowRect();
        EXPECT_TRUE(CGRectContainsRect(centre, drawn)) << c.msg << ": " << testsupport::rectText(drawn);
        EXPECT_GT(drawn.size.width, 320) << c.msg;
        // The chart window keeps its area as four edges, so width and height are taken by
        // subtraction before it is compared with the drawn rectangle.
        const QMBCOrvRect w = view->GetMsgWnd()->m_rcWhole;
        EXPECT_EQ(testsupport::rectText(CGRectMake(w.left, w.top, w.right - w.left, w.bottom - w.top)),
                  testsupport::rectText(drawn))
            << c.msg;
    }
    // The root and three chart pages: 1 + 3 = 4.
    EXPECT_EQ(nav->viewControllers().size(), 4u);
}

TEST_F(ChartPagesTest, AReusedPageTakesTheNewStockAndTitle) {
    send(MSG_TECH_PAGE, &stockA);
    platform::UIViewController* first = top();
    send(MSG_TECH_PAGE, &stockB);
    // Comparing pointers shows that the same page object took the second stock, not that an equal
    // page was pushed over it.
    EXPECT_EQ(top(), first);
    EXPECT_EQ(top()->title(), "万科Ａ  000002");
    send(MSG_TECH_PAGE, &nameless);
    EXPECT_EQ(top()->title(), "  600999");
    auto* view = dynamic_cast<QMBUIBaseHQView*>(top()->view());
    EXPECT_EQ(mkttest::codeText(view->GetStock()), "600999");
}

TEST_F(ChartPagesTest, TheRightButtonClosesThePage) {
    send(MSG_TECH_PAGE, &stockA);
    auto* page = dynamic_cast<QMBUIStockChartPageBase*>(top());
    // Index 0 puts the button in the bar and -1 takes it out again.
    page->SetRightButtonItem(0, "", nullptr, {});
    ASSERT_TRUE(page->navigationItem()->rightBarButtonItem());
    page->SetRightButtonItem(-1, "", nullptr, {});
    EXPECT_FALSE(page->navigationItem()->rightBarButtonItem());
}

TEST_F(ChartPagesTest, TheKLinePageAnswersHistoryDaysOnlyWithAQuoteView) {
    // Nobody has asked this page for its view, so there is no quote view to put the question to
    // and both answers are -1.
    QMBUIStockTechViewController unloaded;
    EXPECT_EQ(unloaded.GetPreHisTrendDate(), -1);
    EXPECT_EQ(unloaded.GetNextHisTrendDate(), -1);
    send(MSG_TECH_PAGE, &stockA);
    auto* page = dynamic_cast<QMBUIStockTechViewController*>(top());
    auto* view = dynamic_cast<QMBUIBaseHQView*>(page->view());
    // Checked against the view's own answer and not a fixed date, because what matters is that the
    // page passes the question on.
    EXPECT_EQ(page->GetPreHisTrendDate(), view->GetPreActiveDate());
    EXPECT_EQ(page->GetNextHisTrendDate(), view->GetNextActiveDate());
}

// Adds nothing to the fixture; the second name groups the history window's tests.
class HistoryWindowTest : public ChartPagesTest {};

TEST_F(HistoryWindowTest, TheFirstDayIsTakenQuietlyLaterDaysCurlByDirection) {
    auto page = std::make_shared<QMBHistoryTrendViewController>();
    // A page made by hand has no toolbar; the one the dispatcher opens has the flag at 1.
    EXPECT_EQ(page->m_bHaveToolbar, 0);
    // Asking for the view loads it, which the title, the popover size and the quote view below
    // depend on.
    page->view();
    EXPECT_EQ(page->title(), "历史分时");
    EXPECT_EQ(page->contentSizeForViewInPopover().width, 450);
    EXPECT_EQ(page->contentSizeForViewInPopover().height, 400);
    auto* view = dynamic_cast<QMBUIHistoryTrendView*>(page->view());
    ASSERT_TRUE(view);
    view->SetStock(&stockA);

    struct Step {
        const char* posted;
        std::int32_t hisDate;
        QMBHistoryTrendViewController::Curl curl;
        const char* title;
    };
    using C = QMBHistoryTrendViewController;
    // The steps build on each other: a posted day is compared with the one left by the step
    // before. "0" and "-5" are refused and leave `hisDate` at 0, so 20261210 still counts as the
    // first day. 20261209 is smaller and curls down, then 20261210 is larger and curls up. The
    // last step repeats the day, and the earlier curl and title simply stay.
    const Step steps[] = {
        {"0", 0, C::kNoCurl, ""},
        {"-5", 0, C::kNoCurl, ""},
        {"20261210", 20261210, C::kNoCurl, ""},                       // first answer: no animation
        {"20261210", 20261210, C::kNoCurl, ""},                       // the same day again
        {"20261209", 20261209, C::kCurlDown, "20261209  包钢股份  600010"},  // earlier
        {"20261210", 20261210, C::kCurlUp, "20261210  包钢股份  600010"},    // later
        {"20261210", 20261210, C::kCurlUp, "20261210  包钢股份  600010"},
    };
    for (const Step& s : steps) {
        platform::notificationCenter().post("HQHisTrendPage", s.posted);
        finishAnimations();
        EXPECT_EQ(page->hisDate, s.hisDate) << s.posted;
        EXPECT_EQ(page->lastCurl(), s.curl) << s.posted;
        EXPECT_EQ(page->titleText(), s.title) << s.posted;
    }
    // After unloading, the page no longer follows the notification, so 20261201 does not replace
    // 20261210.
    page->viewDidUnload();
    platform::notificationCenter().post("HQHisTrendPage", "20261201");
    EXPECT_EQ(page->hisDate, 20261210);
}

TEST_F(HistoryWindowTest, TheDispatcherOpensTheWindowOnTheDayAndReusesIt) {
    send(MSG_HIS_TREND, &stockA, 20261210);
    auto* sheet = dynamic_cast<QMBUIBaseNavController*>(root->modalViewController());
    ASSERT_TRUE(sheet);
    auto* page = dynamic_cast<QMBHistoryTrendViewController*>(sheet->rootVC());
    ASSERT_TRUE(page);
    EXPECT_EQ(page->m_bHaveToolbar, 1);
    auto* view = dynamic_cast<QMBUIHistoryTrendView*>(page->view());
    ASSERT_TRUE(view);
    EXPECT_EQ(view->pageType(), 18);
    EXPECT_EQ(view->GetMsgWnd()->m_ShowNowAndTrace, 5);
    EXPECT_EQ(view->GetActiveDate(), 20261210);
    EXPECT_EQ(page->title(), "20261210  包钢股份  600010");

    // The open sheet is reused, so the `view` pointer taken above still shows the window's current
    // state.
    send(MSG_HIS_TREND, &stockA, 20261209);
    EXPECT_EQ(root->modalViewController(), sheet);
    EXPECT_EQ(view->GetActiveDate(), 20261209);

    page->OnCancel();
    // The sheet is dismissed with an animation; the root is asked about its modal page after that
    // has ended.
    finishAnimations();
    EXPECT_FALSE(root->modalViewController());
}

// The history sheet in the landscape window: the table's size (455 x 450),
// in the middle of the window, clear of where the tab bar lies; its chart
// window fills the quote view, which reaches 20 points above the centre area.
TEST_F(HistoryWindowTest, TheSheetLiesInTheMiddleOfTheWindowAndItsChartFillsIt) {
    RecordSystemVersion("8.0");
    send(MSG_HIS_TREND, &stockA, 20261210);
    auto* sheet = dynamic_cast<QMBUIBaseNavController*>(root->modalViewController());
    ASSERT_TRUE(sheet);
    auto* page = dynamic_cast<QMBHistoryTrendViewController*>(sheet->rootVC());
    ASSERT_TRUE(page);
    platform::UIView* container = sheet->view()->superview();
    ASSERT_TRUE(container);
    // A null target converts to window coordinates, the same space as the window's bounds.
    const CGRect frame = container->convertRectToView(container->bounds(), nullptr);
    const CGRect screen = window->bounds();
    // The exact middle would be 284.5 across; the half point is dropped. The lower edge is at 159
    // + 450 = 609.
    EXPECT_EQ(frame, CGRectMake(284, 159, 455, 450)) << "(1024 - 455) / 2, (768 - 450) / 2";
    EXPECT_LE(CGRectGetMaxY(frame), screen.size.height - platform::UITabBar::defaultHeight()) << "clear of the tab bar";

    auto* view = dynamic_cast<QMBUIBaseHQView*>(page->view());
    ASSERT_TRUE(view);
    // Lays the page out before its frames are measured.
    page->LoadLayoutMutilViews(0, 0);
    const CGRect centre = page->m_pCenterView()->frame();
    // Moving the top up by 20 and adding 20 to the height leaves the lower edge level with the
    // centre area's.
    EXPECT_EQ(view->frame(), CGRectMake(centre.origin.x, centre.origin.y - 20, centre.size.width, centre.size.height + 20));
    const QMBCOrvRect drawn = view->GetMsgWnd()->m_rcWhole;
    EXPECT_EQ(drawn.right - drawn.left, static_cast<int>(view->bounds().size.width));
    EXPECT_EQ(drawn.bottom - drawn.top, static_cast<int>(view->bounds().size.height)) << "no taller than the view it draws in";
    testsupport::saveScreenshot(platform::grabScreen(), "history_sheet.png");
    // Clears the version recorded at the start of this test.
    ResetSystemFunctions();
}

}  // namespace
