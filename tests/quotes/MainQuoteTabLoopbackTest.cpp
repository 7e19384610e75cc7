// End to end over loopback: the main quote tab shows the watchlist in its
// panel and the selected stock's charts on the right, follows real taps,
// keeps taking the list's pages after a double tap; the single-stock page
// opened with MSG_STOCK_PAGE draws the server's data.
// With QMB_SCREENSHOT_DIR set, the screens are saved for a look by eye.
#include "../charts/ChartTestSupport.h"
#include "../comm/QuoteLoopback.h"
#include "../ui/UITestSupport.h"
#include "core/QMBStringFunctions.h"
#include "core/QMBUserDefineBlock.h"
#include "QuoteScreensTestSupport.h"
#include "charts/QMBCFenshiAnalysis.h"
#include "charts/QMBCTraceBox.h"
#include "core/QuoteHeader.h"
#include "shell/CMyTimerView.h"
#include "market/QMBCFenShiObj.h"
#include "market/QMBCMsgWnd.h"
#include "market/QMBUserStockLists.h"
#include "platform/ui/QtViews.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UITableView.h"
#include "quotes/QMBUIEditUserStock.h"
#include "quotes/QMBUIReportStockViewController.h"
#include "quotes/QMBUIStockDisplayNewViewController.h"
#include "shell/QMBUIBaseMessage.h"
#include "shell/QMBUIBaseNavController.h"
#include "shell/ShellGlobals.h"
#include "shell/ShellHooks.h"
#include "shell/SystemFunctions.h"
#include "support/ScopedShellHooks.h"
#include "testserver/QuoteFeed.h"

#include <QImage>

#include <algorithm>
#include <map>

#include <gtest/gtest.h>

using testsupport::processEventsUntil;

namespace {

class MainQuoteTabLoopbackTest : public uitest::UIKitTest {
protected:
    void SetUp() override {
        UIKitTest::SetUp();
        ASSERT_TRUE(quotes.connect()) << "the login is answered";
        InstallStockDisplayPages();
        ResetUserStockLists();
    }
    void TearDown() override {
        nav.reset();
        tab.reset();
        shown.reset(*window);
        loop->runPending();
        ResetUserStockLists();
        saved.restore();
        UIKitTest::TearDown();
    }
    // The time-share chart of a quote view, once its minutes arrived.
    static bool hasMinutes(QMBUIBaseHQView* v) {
        QMBCFenShiObj* obj = v && v->GetMsgWnd() ? v->GetMsgWnd()->GetFenShiObj() : nullptr;
        auto* trend = obj ? dynamic_cast<QMBCFenshiAnalysis*>(obj->GetFenshiObj()) : nullptr;
        return trend && std::any_of(trend->m_pPriceValues.begin(), trend->m_pPriceValues.end(),
                                    [](std::int32_t p) { return p != 0 && p != 0x7FFFFFFF; });
    }
    void showTab() {
        tab = std::make_shared<QMBUIReportStockViewController>();
        tab->SetMainReport(true, 1);
        shown.show(*window, tab);
        nav = shown.nav;
    }
    // Runs the clock and the sockets until the condition holds.
    bool until(const std::function<bool()>& done) {
        return processEventsUntil([&] {
            testsupport::virtualClock().advance(0.05);
            return done();
        });
    }

    charttest::ChartHome home;
    mgrtest::QuoteLoopback quotes;
    testsupport::ScopedShellHooks saved;
    quotetest::ShownNavigation shown;
    std::shared_ptr<QMBUIReportStockViewController> tab;
    std::shared_ptr<QMBUIBaseNavController> nav;
};

}  // namespace

TEST_F(MainQuoteTabLoopbackTest, TheWatchlistAndTheSelectedStocksChartsShowAndFollowTaps) {
    showTab();
    QMBUIReportGridView* grid = tab->m_pGridView();
    QMBUIStockDisplayView* display = tab->m_pStockView();
    ASSERT_TRUE(grid && display);
    ASSERT_TRUE(until([&] { return tab->m_pStockList().size() >= 2; })) << "the watchlist's rows arrive";
    const std::vector<StockUserInfo> rows = tab->m_pStockList();
    ASSERT_TRUE(until([&] { return hasMinutes(display->hqViewMain()); })) << "the first stock's minutes arrive";
    EXPECT_TRUE(QMBSameCodeInfo(display->GetStock()->m_ciStockCode, rows[0].m_ciStockCode));
    EXPECT_TRUE(until([&] {
        return !grid->m_ayGriddata.empty() && grid->m_ayGriddata[0][0].nsName.find('.') != std::string::npos;
    })) << "the price is filled";
    ASSERT_TRUE(quotes.answered());
    display->setNeedsDisplay();
    testsupport::saveScreenshot(platform::grabScreen(), "main_quote_tab.png");

    // A real tap on the second row of the frozen column: the display follows.
    const CGRect left = grid->m_pINLeftView()->convertRectToView(grid->m_pINLeftView()->bounds(), nullptr);
    tap(CGPointMake(left.origin.x + 20, left.origin.y + 36 + 18));
    EXPECT_EQ(grid->selectTableIndex(), 1);
    EXPECT_TRUE(QMBSameCodeInfo(display->GetStock()->m_ciStockCode, rows[1].m_ciStockCode));

    // Back to the first row, full screen, then a double tap on the second
    // row: back to the split view with that stock, and no page opened over the tab.
    // Row 0 lies under this window's title bar: its selection as the grid reports a tap.
    grid->OnSelectLine(grid, 0, 1);
    EXPECT_TRUE(QMBSameCodeInfo(display->GetStock()->m_ciStockCode, rows[0].m_ciStockCode));
    tab->ChangeViewState(QMBUIReportStockViewController::kPanelFullScreen);
    EXPECT_TRUE(display->isHidden());
    const CGRect full = grid->m_pINLeftView()->convertRectToView(grid->m_pINLeftView()->bounds(), nullptr);
    const CGPoint second = CGPointMake(full.origin.x + 20, full.origin.y + 36 + 18);
    tap(second, 1);
    EXPECT_EQ(tab->m_nLeftViewState, QMBUIReportStockViewController::kPanelFullScreen) << "one tap only selects";
    tap(second, 2);
    finishAnimations();
    EXPECT_EQ(tab->m_nLeftViewState, QMBUIReportStockViewController::kPanelSplit);
    EXPECT_FALSE(display->isHidden());
    EXPECT_TRUE(QMBSameCodeInfo(display->GetStock()->m_ciStockCode, rows[1].m_ciStockCode));
    EXPECT_EQ(nav->viewControllers().size(), 1u) << "no chart page over the tab";
    EXPECT_FALSE(tab->m_bDoubleClick);
    // A double tap returns only from full screen; the display always follows.
    const struct {
        int from, row, to;
    } doubles[] = {{1, 0, 1}, {0, 1, 0}, {2, 0, 1}, {1, 1, 1}};
    for (const auto& d : doubles) {
        SCOPED_TRACE(testing::Message() << "state " << d.from << ", row " << d.row);
        tab->ChangeViewState(d.from);
        tab->OnSelectLine(grid, d.row, 2);
        EXPECT_EQ(tab->m_nLeftViewState, d.to);
        EXPECT_EQ(display->isHidden(), d.to == QMBUIReportStockViewController::kPanelFullScreen);
        EXPECT_TRUE(QMBSameCodeInfo(display->GetStock()->m_ciStockCode,
                                    rows[static_cast<std::size_t>(d.row)].m_ciStockCode));
    }
    EXPECT_EQ(nav->viewControllers().size(), 1u);

    // The list's next pages still reach the grid.
    grid->CleanContent();
    tab->SendRequest();
    EXPECT_TRUE(until([&] { return grid->m_ayGriddata.size() >= 2; })) << "the grid takes the list again";
}

// The highlighted row of the watchlist is the stock on display. The list
// sorts its rows by change on the client, so a push can move the stock to
// another row: the highlight goes with it. A stock shown from elsewhere (a
// search) that the rows do not hold leaves no row highlighted.
TEST_F(MainQuoteTabLoopbackTest, TheHighlightFollowsTheStockOnDisplayWhenAPushResortsTheRows) {
    StockUserInfoList watch;
    for (const char* code : {"600010", "600021", "600035", "600048", "600059", "600066", "600072", "600083"})
        watch.push_back(std::make_unique<StockUserInfo>(charttest::stockOf(*quotes.market.find(0x1101, code), 10'800)));
    ASSERT_GT(QMBUserDefineBlock::SaveStockUserInfo("UserStock", &watch), 0);
    QMBCMsgWnd::GetUserStock(0, 1);
    showTab();
    QMBUIReportGridView* grid = tab->m_pGridView();
    QMBUIStockDisplayView* display = tab->m_pStockView();
    ASSERT_TRUE(grid && display);
    ASSERT_TRUE(until([&] { return tab->m_pStockList().size() == watch.size(); })) << "the watchlist's rows arrive";
    const auto rowOf = [&](const StockUserInfo& stock) {
        const std::vector<StockUserInfo>& rows = tab->m_pStockList();
        for (std::size_t i = 0; i < rows.size(); ++i)
            if (QMBSameCodeInfo(rows[i].m_ciStockCode, stock.m_ciStockCode)) return static_cast<int>(i);
        return -1;
    };
    // The market's price of a row's stock shows in its price cell after the push.
    const auto pushed = [&] {
        const int minute = quotes.market.minute();
        return until([&] {
            for (std::size_t i = 0; i < grid->m_ayGriddata.size() && i < tab->m_pStockList().size(); ++i) {
                const testserver::Security* s =
                    quotes.market.find(0x1101, std::string(QMBCodeText(tab->m_pStockList()[i].m_ciStockCode)));
                if (!s || grid->m_ayGriddata[i].empty() ||
                    grid->m_ayGriddata[i][0].nsName != QMBFormatText("%.2f", quotes.market.priceAt(*s, minute) / 1000.0))
                    return false;
            }
            return true;
        });
    };

    // The page registers its rows and the shown stock for pushes 0.1 s after a
    // choice, after the chart's own registration of the shown stock alone.
    const auto registeredSince = [&](std::size_t frame, std::size_t codes) {
        return until([&] {
            const std::vector<testserver::QuoteFrame>& frames = quotes.server.quoteFrames();
            for (std::size_t k = frame; k < frames.size(); ++k)
                if (frames[k].type() == 0x0A01 && testserver::readU16(frames[k].payload, 16) >= codes) return true;
            return false;
        });
    };

    const struct {
        int tapped;  // the row tapped before the pushes
    } cases[] = {{1}, {3}, {6}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "row " << c.tapped);
        const CGRect left = grid->m_pINLeftView()->convertRectToView(grid->m_pINLeftView()->bounds(), nullptr);
        const std::size_t sent = quotes.server.quoteFrames().size();
        tap(CGPointMake(left.origin.x + 20, left.origin.y + 36 * c.tapped + 18));
        ASSERT_EQ(grid->selectTableIndex(), c.tapped);
        const StockUserInfo displayed = *display->GetStock();
        ASSERT_EQ(rowOf(displayed), c.tapped);
        ASSERT_TRUE(registeredSince(sent, watch.size()));
        // Pushes until the stock has moved to another row.
        for (int push = 0; push < 60 && rowOf(displayed) == c.tapped; ++push) {
            quotes.script.pushUpdates();
            ASSERT_TRUE(pushed()) << "push " << push;
        }
        ASSERT_NE(rowOf(displayed), c.tapped) << "the rows were re-sorted";
        EXPECT_TRUE(QMBSameCodeInfo(display->GetStock()->m_ciStockCode, displayed.m_ciStockCode)) << "the display keeps its stock";
        EXPECT_EQ(grid->selectTableIndex(), rowOf(displayed));
        EXPECT_EQ(grid->m_pINLeftView()->curIndexRow, rowOf(displayed)) << "the highlighted row";
    }

    // A stock the watchlist does not hold, shown from a search.
    const StockUserInfo searched = charttest::stockOf(*quotes.market.find(0x1201, "000031"), 10'800);
    const std::size_t sent = quotes.server.quoteFrames().size();
    tab->SetStock(&searched, true);
    ASSERT_TRUE(registeredSince(sent, watch.size() + 1));
    quotes.script.pushUpdates();
    ASSERT_TRUE(pushed());
    EXPECT_TRUE(QMBSameCodeInfo(display->GetStock()->m_ciStockCode, searched.m_ciStockCode));
    EXPECT_EQ(grid->selectTableIndex(), -1);
    EXPECT_EQ(grid->m_pINLeftView()->curIndexRow, -1) << "no row highlighted";
}

// Closing the editor after removing a stock shows the shorter watchlist,
// asked for 0.1 s later; closing it without a change asks nothing.
TEST_F(MainQuoteTabLoopbackTest, ClosingTheEditorAfterARemovalReloadsTheWatchlist) {
    showTab();
    QMBUIReportGridView* grid = tab->m_pGridView();
    ASSERT_TRUE(until([&] { return tab->m_pStockList().size() >= 2; }));
    const std::vector<StockUserInfo> rows = tab->m_pStockList();
    if (!tab->editButton()) tab->SetTitleView("行情", "", "");
    platform::UIButton* edit = tab->editButton();
    ASSERT_TRUE(edit);

    // Open and close without a change: no new request. Every answer is in
    // first, so that what one sets off is not counted below.
    ASSERT_TRUE(quotes.answered());
    int before = tab->m_nRequests;
    edit->sendActionsForControlEvents(platform::UIControlEventTouchUpInside);
    edit->sendActionsForControlEvents(platform::UIControlEventTouchUpInside);
    testsupport::virtualClock().advance(0.5);
    EXPECT_EQ(tab->m_nRequests, before) << "nothing changed, nothing asked";

    // Open, remove the first stock, close.
    edit->sendActionsForControlEvents(platform::UIControlEventTouchUpInside);
    ASSERT_TRUE(grid->pEditView());
    grid->pEditView()->commitEditingStyle(grid->pEditView()->m_tvMenu(), platform::UITableViewCellEditingStyleDelete,
                                          platform::NSIndexPath{0, 0});
    before = tab->m_nRequests;
    edit->sendActionsForControlEvents(platform::UIControlEventTouchUpInside);
    EXPECT_EQ(tab->bEditStock, 0);
    testsupport::virtualClock().advance(0.05);
    EXPECT_EQ(tab->m_nRequests, before) << "not at once";
    testsupport::virtualClock().advance(0.06);
    EXPECT_EQ(tab->m_nRequests, before + 1) << "0.1 s later";
    ASSERT_TRUE(until([&] { return tab->m_pStockList().size() == rows.size() - 1; })) << "the shorter list arrives";
    EXPECT_TRUE(QMBSameCodeInfo(tab->m_pStockList()[0].m_ciStockCode, rows[1].m_ciStockCode));
}

TEST_F(MainQuoteTabLoopbackTest, TheSingleStockPageDrawsTheServersData) {
    RecordSystemVersion("8.0");  // as the program starts: the page's areas below the bars
    showTab();
    const testserver::Security* security = quotes.market.find(0x1101, "600035");
    ASSERT_TRUE(security);
    const StockUserInfo stock = charttest::stockOf(*security, 10'800);
    QMBUIBaseMessage::OnMsg(MSG_STOCK_PAGE, &stock, 2);
    finishAnimations();
    auto* page = dynamic_cast<VQUIStockDisplayNewViewController*>(nav->topViewController());
    ASSERT_TRUE(page);
    ASSERT_TRUE(until([&] { return hasMinutes(page->hqViewMain()); })) << "the minutes arrive";
    ASSERT_TRUE(quotes.answered());
    page->view()->setNeedsDisplay();
    const QImage image = platform::grabScreen();
    testsupport::saveScreenshot(image, "single_stock_page.png");
    // The server's day so far is a fall: its price below yesterday's close is
    // drawn in the falling green, the name in yellow.
    ASSERT_LT(quotes.market.priceAt(*security, quotes.market.minute()), security->prevClose);
    const QColor green(0, 255, 0), red(255, 0, 0), yellow(255, 255, 0);
    const auto inWindow = [](platform::UIView* v) { return v->convertRectToView(v->bounds(), nullptr); };
    using testsupport::pixelsLike;
    const CGRect top = inWindow(page->hqViewNewPrice());
    EXPECT_GE(top.origin.y, CGRectGetMaxY(inWindow(nav->navigationBar()))) << "below the title bar";
    const CGRect name = CGRectMake(top.origin.x, top.origin.y, 150, top.size.height / 2);
    const CGRect price = CGRectMake(top.origin.x + 150, top.origin.y, 150, top.size.height / 2);
    EXPECT_GT(pixelsLike(image, name, yellow, 40), 150) << "the name at " << testsupport::rectText(name);
    EXPECT_GT(pixelsLike(image, price, green, 60), 150) << "the latest price at " << testsupport::rectText(price);
    EXPECT_EQ(pixelsLike(image, price, red, 60), 0);
    // The time-share: right of the scale and below its line of figures, the
    // day's white price line, its yellow average and the red and green volume bars.
    const CGRect chart = inWindow(page->hqViewMain());
    const CGRect plot = CGRectMake(chart.origin.x + 65, chart.origin.y + 25, chart.size.width - 70, chart.size.height - 50);
    EXPECT_GT(pixelsLike(image, plot, Qt::white, 100), 200) << "the price line in " << testsupport::rectText(plot);
    EXPECT_GT(pixelsLike(image, plot, yellow, 90), 150) << "the average line";
    EXPECT_GT(pixelsLike(image, plot, red, 40), 200) << "the rising minutes' volume";
    EXPECT_GT(pixelsLike(image, plot, green, 40), 200) << "the falling minutes' volume";
    // The five levels each side, their prices below the close: green.
    const CGRect levels = inWindow(page->hqViewMaiMai());
    EXPECT_GT(pixelsLike(image, levels, green, 60), 10 * 40) << "ten prices in " << testsupport::rectText(levels);
}

// A time-share answer that cannot be read (its count garbled) ends the wait
// of the view that asked: the chart asks once more, and when that answer is
// no better it stays empty without a wait shown. Its cursor box shows
// nothing of the stock shown before. Once answers come whole, choosing the
// stock again fills the chart.
TEST_F(MainQuoteTabLoopbackTest, AnUnreadableTimeShareAnswerEndsTheWaitAndLeavesNothingOfTheStockBefore) {
    StockUserInfoList watch;
    for (const char* code : {"600010", "600021"})
        watch.push_back(std::make_unique<StockUserInfo>(charttest::stockOf(*quotes.market.find(0x1101, code), 10'800)));
    ASSERT_GT(QMBUserDefineBlock::SaveStockUserInfo("UserStock", &watch), 0);
    QMBCMsgWnd::GetUserStock(0, 1);
    showTab();
    QMBUIReportGridView* grid = tab->m_pGridView();
    QMBUIStockDisplayView* display = tab->m_pStockView();
    ASSERT_TRUE(grid && display);
    ASSERT_TRUE(until([&] { return tab->m_pStockList().size() >= 2; })) << "the watchlist's rows arrive";
    QMBUIBaseHQView* main = display->hqViewMain();
    ASSERT_TRUE(until([&] { return hasMinutes(main); })) << "the first stock's minutes arrive";
    const StockUserInfo first = tab->m_pStockList()[0], second = tab->m_pStockList()[1];
    ASSERT_FALSE(QMBSameCodeInfo(first.m_ciStockCode, second.m_ciStockCode));
    auto* box = dynamic_cast<QMBCTraceBox*>(main->GetMsgWnd()->GetTraceBox());
    ASSERT_TRUE(box);
    ASSERT_GT(box->m_pValues[0], 0) << "the cursor box shows the first stock";
    const std::int32_t firstPrice = box->m_pValues[0];
    const std::vector<QMBUIBaseHQView*> views = {display->hqViewMain(), display->hqViewNewPrice(),
                                                 display->hqViewMaiMai(), display->hqViewReport()};
    const auto waiting = [&] {
        return std::any_of(views.begin(), views.end(), [](QMBUIBaseHQView* v) { return v && v->m_pTimerView; });
    };
    constexpr std::uint16_t minuteTypes[] = {HQ_TREND};
    for (std::uint16_t type : minuteTypes)
        quotes.script.setLastingFault(type, testserver::QuoteFeedScript::Fault::Garble);
    // The minute requests for the second stock since a frame, by requester.
    // The time-share charts of the stock's views (other objects ask for
    // its minutes too, the index strip among them).
    std::map<std::int32_t, QMBUIBaseHQView*> charts;
    for (QMBUIBaseHQView* v : views)
        if (QMBCFenShiObj* obj = v && v->GetMsgWnd() ? v->GetMsgWnd()->GetFenShiObj() : nullptr)
            if (auto* trend = dynamic_cast<QMBCFenshiAnalysis*>(obj->GetFenshiObj())) charts[trend->GetKey()] = v;
    ASSERT_FALSE(charts.empty());
    const auto minuteRequests = [&](std::size_t since) {
        std::map<std::int32_t, int> byKey;
        const std::string code(QMBCodeText(second.m_ciStockCode));
        const auto take = [&](const std::string& packet) {
            if (packet.size() < 16 || packet.compare(10, code.size(), code) != 0) return;
            if (std::find(std::begin(minuteTypes), std::end(minuteTypes), testserver::readU16(packet, 0)) ==
                std::end(minuteTypes))
                return;
            const std::int32_t key = testserver::readI32(packet, 4);
            if (charts.count(key)) ++byKey[key];
        };
        const std::vector<testserver::QuoteFrame>& frames = quotes.server.quoteFrames();
        for (std::size_t k = since; k < frames.size(); ++k) {
            const std::string& p = frames[k].payload;
            if (frames[k].type() != HQ_COMPOSITE) {
                take(p);
                continue;
            }
            const std::size_t n = testserver::readU16(p, 16);
            std::size_t at = 18 + 2 * n;
            for (std::size_t j = 0; j < n && at <= p.size(); ++j) {
                const std::size_t length = testserver::readU16(p, 18 + 2 * j);
                take(p.substr(at, length));
                at += length;
            }
        }
        return byKey;
    };

    const double start = testsupport::virtualClock().monotonicSeconds();
    const std::size_t sent = quotes.server.quoteFrames().size();
    const CGRect left = grid->m_pINLeftView()->convertRectToView(grid->m_pINLeftView()->bounds(), nullptr);
    tap(CGPointMake(left.origin.x + 20, left.origin.y + 36 + 18));
    ASSERT_TRUE(QMBSameCodeInfo(display->GetStock()->m_ciStockCode, second.m_ciStockCode));
    EXPECT_EQ(box->m_pValues[0], 0) << "the first stock's price went with it";
    EXPECT_TRUE(until([&] {
        const std::map<std::int32_t, int> asked = minuteRequests(sent);
        return !asked.empty() && std::all_of(asked.begin(), asked.end(), [](const auto& k) { return k.second >= 2; });
    })) << "every chart asks once more after an unreadable answer";
    EXPECT_TRUE(until([&] { return !waiting(); })) << "no wait shown after the second unreadable answer";
    EXPECT_LT(testsupport::virtualClock().monotonicSeconds() - start, CMyTimerView::kOutTimeSeconds) << "ended by the answers, not by the wait's own end";
    for (const auto& [key, count] : minuteRequests(sent)) EXPECT_EQ(count, 2) << "requester " << key << ": asked once more only";
    EXPECT_FALSE(hasMinutes(main));
    charttest::RecordingCDC drawn;
    box->Draw(&drawn);
    EXPECT_EQ(drawn.all().find(QMBFormatText("%.2f", firstPrice / 1000.0)), std::string::npos)
        << "nothing of the first stock:\n" << drawn.all();
    EXPECT_TRUE(std::all_of(box->m_pValues.begin(), box->m_pValues.end(), [](std::int32_t v) { return v == 0; }));

    // Whole answers again: choosing the stock again fills its chart.
    for (std::uint16_t type : minuteTypes) quotes.script.setFault(type, testserver::QuoteFeedScript::Fault::None);
    // Row 0 lies under this window's title bar: its selection as the grid reports a tap.
    grid->OnSelectLine(grid, 0, 1);
    tap(CGPointMake(left.origin.x + 20, left.origin.y + 36 + 18));
    ASSERT_TRUE(until([&] { return hasMinutes(main); })) << "the second stock's minutes arrive";
    EXPECT_TRUE(until([&] { return !waiting(); }));
    const testserver::Security* secondSecurity = quotes.market.find(second.m_ciStockCode.m_cCodeType, std::string(QMBCodeText(second.m_ciStockCode)));
    ASSERT_TRUE(secondSecurity);
    EXPECT_EQ(box->m_pValues[0], quotes.market.priceAt(*secondSecurity, quotes.market.minute()));
}
