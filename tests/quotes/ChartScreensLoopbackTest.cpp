// End to end over loopback: the full-page K-line page opened by the
// dispatcher and the multi-panel view draw the test server's data, and
// the quote list page shows the watchlist, takes a real tap and pages its
// history window through the days of its chart area's K-line.
// With QMB_SCREENSHOT_DIR set, the screens are saved for a look by eye.
#include "../charts/ChartTestSupport.h"
#include "../comm/QuoteLoopback.h"
#include "../ui/UITestSupport.h"
#include "QuoteScreensTestSupport.h"
#include "charts/QMBCFenshiAnalysis.h"
#include "charts/QMBCTechAnalysis.h"
#include "core/QMBStringFunctions.h"
#include "market/QMBCFenShiObj.h"
#include "market/QMBCMsgWnd.h"
#include "platform/ui/QtViews.h"
#include "quotes/QMBUIChartPages.h"
#include "market/QMBUserStockLists.h"
#include "quotes/QMBUIMutilHQViews.h"
#include "quotes/QMBUIReportViewController.h"
#include "quotes/QMBUIStockTechView.h"
#include "shell/QMBUIBaseMessage.h"
#include "shell/QMBUIBaseNavController.h"
#include "shell/ShellGlobals.h"
#include "shell/ShellHooks.h"
#include "shell/SystemFunctions.h"
#include "support/ScopedShellHooks.h"
#include "testserver/QuoteFeed.h"
#include "testserver/TestServer.h"

#include <QImage>

#include <gtest/gtest.h>

using testserver::Channel;
using testsupport::processEventsUntil;

namespace {

class ChartScreensLoopbackTest : public uitest::UIKitTest {
protected:
    void SetUp() override {
        UIKitTest::SetUp();
        ASSERT_TRUE(quotes.connect()) << "the login is answered";
        InstallChartPages();
    }
    void TearDown() override {
        shown.reset(*window);
        multi.reset();
        saved.restore();
        UIKitTest::TearDown();
    }
    // The rows of a list page's grid filled with the selection's blue in the
    // picture of the page, of the first `rows` rows 36 points apart.
    static std::vector<int> blueRows(const QImage& picture, QMBUIReportViewController& page, int rows) {
        QMBUIReportGridView* grid = page.m_pGridView();
        const CGRect names = grid->m_pINLeftView()->convertRectToView(grid->m_pINLeftView()->bounds(), page.view());
        std::vector<int> out;
        for (int r = 0; r < rows; ++r) {
            const CGRect band = CGRectMake(names.origin.x, names.origin.y + 36 * r + 6, names.size.width, 24);
            if (testsupport::pixelsLike(picture, band, kSelectedRow, 8) > band.size.width * band.size.height / 2)
                out.push_back(r);
        }
        return out;
    }
    // What the name column writes on a row, as against the grid's black.
    static int namePixels(const QImage& picture, QMBUIReportViewController& page, int row) {
        QMBUIReportGridView* grid = page.m_pGridView();
        const CGRect names = grid->m_pINLeftView()->convertRectToView(grid->m_pINLeftView()->bounds(), page.view());
        const CGRect band = CGRectMake(names.origin.x, names.origin.y + 36 * row + 2, names.size.width, 32);
        return testsupport::pixelsUnlike(picture, band, kGridBack, 48) - testsupport::pixelsLike(picture, band, kSelectedRow, 8);
    }
    static constexpr QColor kSelectedRow{0x00, 0xA0, 0xD2};
    static constexpr QColor kGridBack{0x06, 0x08, 0x0E};
    static QMBCTechAnalysis* klineOf(QMBUIBaseHQView* v) {
        QMBCFenShiObj* page = v && v->GetMsgWnd() ? v->GetMsgWnd()->GetFenShiObj() : nullptr;
        return page ? dynamic_cast<QMBCTechAnalysis*>(page->GetTechObj()) : nullptr;
    }

    charttest::ChartHome home;
    mgrtest::QuoteLoopback quotes;
    testsupport::ScopedShellHooks saved;
    quotetest::ShownNavigation shown;
    std::shared_ptr<QMBUIMutilHQViews> multi;
};

TEST_F(ChartScreensLoopbackTest, TheKLinePageDrawsTheServersBars) {
    RecordSystemVersion("8.0");  // as the program starts: the page's areas below the bars
    const testserver::Security* security = quotes.market.find(0x1101, "600035");
    ASSERT_TRUE(security);
    const StockUserInfo stock = charttest::stockOf(*security, 10'800);
    shown.show(*window, std::make_shared<QMBUIBaseIPadViewController>());

    QMBUIBaseMessage::OnMsg(MSG_TECH_PAGE, &stock, 0);
    finishAnimations();
    auto* page = dynamic_cast<QMBUIStockTechViewController*>(shown.nav->topViewController());
    ASSERT_TRUE(page);
    auto* view = dynamic_cast<QMBUIStockTechView*>(page->view());
    ASSERT_TRUE(view);
    const QImage empty = platform::grabScreen();
    testsupport::virtualClock().advance(0.06);
    ASSERT_TRUE(processEventsUntil([&] { return klineOf(view) && !klineOf(view)->m_pData.empty(); }))
        << "the bars arrive";
    view->setNeedsDisplay();
    const QImage drawn = platform::grabScreen();
    EXPECT_NE(empty, drawn) << "the bars are on the screen";
    testsupport::saveScreenshot(drawn, "kline_page.png");
    // The chart keeps below the title bar however the navigation lays the
    // page out: the day's red figures right under the bar, none above it,
    // and the red and cyan bars of the days in the chart.
    platform::UIView* titleBar = shown.nav->navigationBar();
    const CGRect bar = titleBar->convertRectToView(titleBar->bounds(), nullptr);
    const double below = CGRectGetMaxY(bar);
    const CGRect chart = view->convertRectToView(view->WindowRect(), nullptr);
    EXPECT_GE(chart.origin.y, below) << testsupport::rectText(chart);
    const QColor red(255, 0, 0), cyan(0, 255, 255);
    using testsupport::pixelsLike;
    EXPECT_GT(pixelsLike(drawn, CGRectMake(0, below, 400, 20), red, 60), 50) << "the day's figures";
    EXPECT_EQ(pixelsLike(drawn, CGRectMake(0, 0, 1024, bar.origin.y), red, 60), 0) << "nothing of the chart above the bar";
    EXPECT_GT(pixelsLike(drawn, chart, cyan, 40), 2000) << "the falling days";
    EXPECT_GT(pixelsLike(drawn, chart, red, 60), 1000) << "the rising days";
}

TEST_F(ChartScreensLoopbackTest, TheMultiPanelViewDrawsItsThreePanels) {
    const testserver::Security* security = quotes.market.find(0x1101, "600035");
    ASSERT_TRUE(security);
    const StockUserInfo stock = charttest::stockOf(*security, 10'800);
    multi = platform::New<QMBUIMutilHQViews>(CGRectMake(0, 100, 1024, 340));
    window->addSubview(multi);
    multi->setFrame(CGRectMake(0, 100, 1024, 340));
    multi->viewDidAppear(false);
    const QImage empty = platform::grabScreen();
    multi->SetStock(&stock, true);
    testsupport::virtualClock().advance(0.06);
    ASSERT_TRUE(processEventsUntil([&] { return klineOf(multi->panel(0)) && !klineOf(multi->panel(0))->m_pData.empty(); }))
        << "the K-line panel's bars arrive";
    ASSERT_TRUE(quotes.answered());
    const QImage drawn = platform::grabScreen();
    EXPECT_NE(empty, drawn);
    testsupport::saveScreenshot(drawn, "multi_panel_view.png");
    // Each panel draws the stock's data: the K-line's cyan falling days, the
    // time-share's green falling minutes, the price panel's green prices
    // below the close.
    struct Panel {
        int index;
        const char* what;
        QColor colour;
        int tolerance, atLeast;
    };
    const Panel panels[] = {{0, "K-line", QColor(0, 255, 255), 40, 300},
                            {1, "time-share", QColor(0, 255, 0), 60, 300},
                            {2, "prices", QColor(0, 255, 0), 60, 300}};
    for (const Panel& p : panels) {
        QMBUIBaseHQView* panel = multi->panel(p.index);
        ASSERT_TRUE(panel) << p.what;
        const CGRect area = panel->convertRectToView(panel->bounds(), nullptr);
        EXPECT_GT(testsupport::pixelsLike(drawn, area, p.colour, p.tolerance), p.atLeast)
            << p.what << " at " << testsupport::rectText(area);
    }
}

}  // namespace

// The quote list page asks for the watchlist, shows it in its grid, and a
// real tap in the frozen column makes the tapped row's stock the page's.
TEST_F(ChartScreensLoopbackTest, TheQuoteListPageShowsTheWatchlistAndATapChoosesItsStock) {
    ResetUserStockLists();
    auto page = std::make_shared<QMBUIReportViewController>();
    page->SetMainReport(true, 1);
    page->view()->setFrame(CGRectMake(0, 0, 1024, 700));
    window->addSubview(page->viewShared());
    page->viewDidAppear(false);
    testsupport::virtualClock().advance(0.2);
    QMBUIReportGridView* grid = page->m_pGridView();
    ASSERT_TRUE(processEventsUntil([&] { return grid->m_ayGriddata.size() >= 2; })) << "the watchlist's rows arrive";
    ASSERT_EQ(page->m_pStockList().size(), grid->m_ayGriddata.size());
    EXPECT_EQ(grid->m_nMaxRowCount, 20) << "two rows lay out a page of 20";
    EXPECT_NE(grid->m_ayCodeData[0].nsName.find(QMBCodeText(page->m_pStockList()[0].m_ciStockCode)), std::string::npos);
    EXPECT_TRUE(processEventsUntil([&] {
        testsupport::virtualClock().advance(0.05);
        return !grid->m_ayGriddata.empty() && grid->m_ayGriddata[0][0].nsName.find('.') != std::string::npos;
    })) << "the price is filled";
    ASSERT_TRUE(page->m_stock) << "the first row's stock is shown once";

    testsupport::virtualClock().advance(0.2);
    const int pushes = page->m_nPushes;
    EXPECT_GE(pushes, 1) << "the shown rows are registered for pushes";

    // A real tap on the second row of the frozen column.
    const CGRect left = grid->m_pINLeftView()->convertRectToView(grid->m_pINLeftView()->bounds(), nullptr);
    tap(CGPointMake(left.origin.x + 20, left.origin.y + 36 + 18));
    EXPECT_EQ(grid->selectTableIndex(), 1);
    ASSERT_TRUE(page->m_stock);
    EXPECT_TRUE(QMBSameCodeInfo(page->m_stock->m_ciStockCode, page->m_pStockList()[1].m_ciStockCode));
    EXPECT_EQ(grid->m_pINLeftView()->selectRow, std::vector<int>{1});
    EXPECT_EQ(grid->m_pINCenterView()->storeTaps, std::vector<int>{1});

    // The picture: both rows named, the tapped one in the selection's blue,
    // nothing under them.
    const QImage image = platform::grabView(page->view());
    testsupport::saveScreenshot(image, "quote_list_page.png");
    EXPECT_EQ(blueRows(image, *page, 4), std::vector<int>{1});
    EXPECT_GT(namePixels(image, *page, 0), 100);
    EXPECT_GT(namePixels(image, *page, 1), 100);
    EXPECT_EQ(namePixels(image, *page, 2), 0);
    page->view()->removeFromSuperview();
    ResetUserStockLists();
}

// An index dropped in the list page's chart area joins the shown rows'
// push registration at once, not with the next list.
TEST_F(ChartScreensLoopbackTest, AnIndexDroppedInTheListPagesChartAreaIsRegisteredForPushesAtOnce) {
    ResetUserStockLists();
    // The recently viewed list: two shares (the watchlist starts with the indexes).
    for (const char* code : {"600035", "600010"}) {
        const testserver::Security* security = quotes.market.find(0x1101, code);
        ASSERT_TRUE(security) << code;
        const StockUserInfo stock = charttest::stockOf(*security, 10'800);
        QMBCMsgWnd::AddRecentBrowse(&stock, 0);
    }
    auto page = std::make_shared<QMBUIReportViewController>();
    page->SetMainReport(false, 2);
    page->view()->setFrame(CGRectMake(0, 0, 1024, 700));
    window->addSubview(page->viewShared());
    page->viewDidAppear(false);
    testsupport::virtualClock().advance(0.2);
    ASSERT_TRUE(processEventsUntil([&] { return page->m_pGridView()->m_ayGriddata.size() >= 2; }));
    testsupport::virtualClock().advance(0.2);
    auto registered = [&](const std::string& code) {
        for (const testserver::Security* s : quotes.market.pushCodes(quotes.connection))
            if (s->code == code) return true;
        return false;
    };
    ASSERT_TRUE(processEventsUntil([&] { return !quotes.market.pushCodes(quotes.connection).empty(); }))
        << "the shown rows are registered";
    ASSERT_FALSE(registered("1A0001"));

    QMBUIMutilHQViews* area = page->m_pHQView();
    ASSERT_TRUE(area);
    QMBUIHQTitlebarItem* shanghai = nullptr;
    for (const auto& item : area->ayButtonList())
        if (item->title == "上指" && item->canMove == 2) shanghai = item.get();
    ASSERT_TRUE(shanghai);
    auto centre = [&](CGRect r) {
        const CGRect w = area->convertRectToView(r, nullptr);
        return CGPointMake(w.origin.x + w.size.width / 2, w.origin.y + w.size.height / 2);
    };
    const int pushes = page->m_nPushes;
    drag(centre(shanghai->drawRect_), centre(area->panel(1)->frame()), 5, 0.01);
    finishAnimations();
    ASSERT_EQ(area->panel(1)->pageType(), 8) << "the Shanghai index took the panel";
    testsupport::virtualClock().advance(0.1);
    EXPECT_GT(page->m_nPushes, pushes);
    EXPECT_TRUE(processEventsUntil([&] { return registered("1A0001"); })) << "the index is registered with the rows";
    EXPECT_TRUE(registered(std::string(QMBCodeText(page->m_pStockList()[0].m_ciStockCode))));
    page->view()->removeFromSuperview();
    ResetUserStockLists();
}

// A combined ranking on the quote list page: the server's groups fill the
// grid, numbered from 1, and a real tap chooses a stock of the groups.
TEST_F(ChartScreensLoopbackTest, TheQuoteListPageShowsACombinedRankingsGroups) {
    // The code tables hold the server's Shanghai A shares, as after a day's download.
    testserver::MarketBlockData shanghai = testserver::QuoteMarket::Small().blocks[0];
    for (const testserver::Security& s : quotes.market.securities())
        if (s.type == 0x1101) shanghai.stocks.push_back({s.type, s.code, s.gbkName, s.pinyin, s.prevClose, 1000});
    home.add(shanghai);
    auto page = std::make_shared<QMBUIReportViewController>();
    page->SetMainReport(false, 0x8000);
    page->view()->setFrame(CGRectMake(0, 0, 1024, 700));
    window->addSubview(page->viewShared());
    page->viewDidAppear(false);
    const auto combined = QMBUIReportViewController::GetSpacialReportInfo(81);
    page->RequestDataWithHotKey(static_cast<std::uint16_t>(combined->m_nReportType), combined->m_nPageItem,
                                std::string(QMBBufferText(*combined->m_strName)), combined->m_nPageType,
                                combined->m_nCurReportType);
    QMBUIReportGridView* grid = page->m_pGridView();
    ASSERT_TRUE(processEventsUntil([&] {
        testsupport::virtualClock().advance(0.05);
        return grid->m_ayGriddata.size() >= 6 && grid->m_ayGriddata.back()[0].nsName == "今日总金额排名";
    })) << "the groups arrive, the amount group last";
    EXPECT_EQ(grid->m_ayGriddata.front()[0].nsName, "今日涨幅排名");
    EXPECT_EQ(grid->startpos, 1);
    ASSERT_EQ(page->m_pStockList().size(), grid->m_ayGriddata.size());
    for (std::size_t i = 0; i < grid->m_ayGriddata.size(); ++i) {
        EXPECT_NE(grid->m_ayCodeData[i].nsName.find(QMBCodeText(page->m_pStockList()[i].m_ciStockCode)), std::string::npos);
        EXPECT_NE(grid->m_ayGriddata[i][1].nsName.find('.'), std::string::npos) << "a price in row " << i;
    }

    const CGRect left = grid->m_pINLeftView()->convertRectToView(grid->m_pINLeftView()->bounds(), nullptr);
    tap(CGPointMake(left.origin.x + 20, left.origin.y + 2 * 36 + 18));
    EXPECT_EQ(grid->selectTableIndex(), 2);
    ASSERT_TRUE(page->m_stock);
    EXPECT_TRUE(QMBSameCodeInfo(page->m_stock->m_ciStockCode, page->m_pStockList()[2].m_ciStockCode));

    // The picture: every row of the groups named, the tapped one in the selection's blue.
    const QImage image = platform::grabView(page->view());
    testsupport::saveScreenshot(image, "quote_list_combined_ranking.png");
    EXPECT_EQ(blueRows(image, *page, 6), std::vector<int>{2});
    for (int row = 0; row < 6; ++row) EXPECT_GT(namePixels(image, *page, row), 100) << "row " << row;
    page->view()->removeFromSuperview();
}

// The list page's chart area opens the history time-share of a day bar; a
// swipe to the right on the history window shows the bar before it, a swipe
// to the left the bar after again: the page hands the window the K-line view
// that opened it.
TEST_F(ChartScreensLoopbackTest, TheListPagesHistoryWindowPagesThroughTheKLinesDays) {
    ResetUserStockLists();
    const testserver::Security* security = quotes.market.find(0x1101, "600035");
    ASSERT_TRUE(security);
    StockUserInfoList watchlist;
    watchlist.push_back(std::make_unique<StockUserInfo>(charttest::stockOf(*security, 10'800)));
    QMBCMsgWnd::SetUserStock(0, &watchlist);
    QMBCMsgWnd::GetUserStock(0, 1);
    auto page = std::make_shared<QMBUIReportViewController>();
    page->SetMainReport(true, 1);
    shown.show(*window, page);
    ASSERT_TRUE(page->m_pHQView());
    QMBUIBaseHQView* klineView = page->m_pHQView()->panel(0);
    ASSERT_TRUE(processEventsUntil([&] {
        testsupport::virtualClock().advance(0.05);
        return klineOf(klineView) && klineOf(klineView)->m_pData.size() > 10;
    })) << "the chart area's K-line gets its bars";
    QMBCTechAnalysis* kline = klineOf(klineView);
    ASSERT_TRUE(quotes.answered());

    // A tap on the bars shows the cursor; a tap on the time-share label opens the day.
    const QMBCOrvRect bars = kline->m_pKLineObj->GetDrawRect();
    auto onScreen = [&](int x, int y) { return klineView->convertPointToView(CGPointMake(x, y), nullptr); };
    tap(onScreen((bars.left + bars.right) / 2, (bars.top + bars.bottom) / 2));
    ASSERT_TRUE(kline->m_bDrawCurLine);
    const int cursor = kline->m_nCursorPos;
    ASSERT_GT(cursor, 1);
    ASSERT_FALSE(QMBIsRectEmpty(&kline->m_rcDrawFs));
    testsupport::virtualClock().advance(0.6);
    tap(onScreen((kline->m_rcDrawFs.left + kline->m_rcDrawFs.right) / 2, (kline->m_rcDrawFs.top + kline->m_rcDrawFs.bottom) / 2));
    finishAnimations();
    EXPECT_EQ(page->popHisView.get(), klineView);
    auto* sheet = dynamic_cast<QMBUIBaseNavController*>(page->modalViewController());
    ASSERT_TRUE(sheet) << "the history window is shown";
    auto* history = dynamic_cast<QMBHistoryTrendViewController*>(sheet->rootVC());
    ASSERT_TRUE(history);
    const auto dayOf = [&](int bar) { return static_cast<std::int32_t>(kline->m_pData[static_cast<std::size_t>(bar)].m_lDate); };
    ASSERT_TRUE(processEventsUntil([&] {
        testsupport::virtualClock().advance(0.05);
        return history->hisDate == dayOf(cursor);
    })) << "the day of the bar arrives";

    auto swipe = [&](double dx) {
        const CGRect r = history->view()->convertRectToView(history->view()->bounds(), nullptr);
        const CGPoint from = CGPointMake(CGRectGetMidX(r) - dx / 2, CGRectGetMidY(r));
        drag(from, CGPointMake(from.x + dx, from.y), 2, 0.02);
    };
    swipe(120);
    EXPECT_TRUE(processEventsUntil([&] {
        testsupport::virtualClock().advance(0.05);
        return history->hisDate == dayOf(cursor - 1);
    })) << "the bar before";
    finishAnimations();
    testsupport::saveScreenshot(platform::grabScreen(), "list_page_history_window.png");
    swipe(-120);
    EXPECT_TRUE(processEventsUntil([&] {
        testsupport::virtualClock().advance(0.05);
        return history->hisDate == dayOf(cursor);
    })) << "and back";

    history->OnCancel();
    finishAnimations();
    EXPECT_FALSE(page->popHisView.get()) << "a closed window lets go of the view";
    EXPECT_EQ(page->GetPreHisTrendDate(), -1);
    ResetUserStockLists();
}
