// The hosting quote view of a quote list page: its window on the stock list
// page, the grid handed to the delegate (none when the list has no page),
// the stocks the delegate supplies, the loading overlay, the watchlist and
// recent-list changes, and the dispatcher's clearing of the recent list
// reaching the list page shown.
#include "../market/ReportTestSupport.h"
#include "../ui/UITestSupport.h"
#include "QuoteScreensTestSupport.h"
#include "core/QMBCSystermConfig.h"
#include "market/QMBCFenShiObj.h"
#include "platform/ui/UIAlertView.h"
#include "quotes/QMBUIMutilHQViews.h"
#include "quotes/QMBUIReportListView.h"
#include "quotes/QMBUIReportViewController.h"
#include "shell/QMBUIBaseMessage.h"

#include <gtest/gtest.h>

using reporttest::bytesOf;
using reporttest::compositeParts;
using reporttest::item;
using reporttest::le16;
using reporttest::pushAnswer;
using reporttest::realTimeAnswer;
using reporttest::stockItem;
using reporttest::stockRecord;
using reporttest::u16At;

namespace {

// What the delegate was handed: rows and the communication state of each
// grid, -1 for none.
struct Handed {
    int rows, state;
    bool operator==(const Handed&) const = default;
};

class Screen : public QMBUIReportListViewDelegate {
public:
    using QMBUIReportListViewDelegate::QMBUIBaseHQViewSetData;
    void QMBUIBaseHQViewSetData(QMBUIBaseHQView* view, const QMBReportGrid* params) override {
        EXPECT_TRUE(view);
        grids.push_back(params ? Handed{params->nRows, params->nCommState} : Handed{-1, -1});
        if (params) complete.push_back(params->bComplete);
    }
    int GetStockUserInfoList(StockUserInfoList* ayList) override {
        for (const StockUserInfo& s : supplied) ayList->push_back(std::make_unique<StockUserInfo>(s));
        return static_cast<int>(supplied.size());
    }
    void HandleReportData(const char*, std::int32_t nLen, int winIndex) override { blocks.emplace_back(nLen, winIndex); }
    std::vector<StockUserInfo> supplied;
    std::vector<Handed> grids;
    std::vector<bool> complete;
    std::vector<std::pair<int, int>> blocks;
};

struct Quote {
    const char* code;
    const char* name;
    std::int32_t prevClose, price;
};
const Quote kQuotes[] = {
    {"600010", "华信银行", 10250, 10660}, {"600021", "东岳钢铁", 4380, 4210}, {"600035", "青禾医药", 27910, 27910},
    {"600048", "远山地产", 8120, 8930},   {"600059", "云帆航空", 6650, 6390}, {"600066", "北辰电力", 5230, 5310},
};

std::unique_ptr<QMBReportInfo> listInfo(const char* title, std::uint16_t market, std::int16_t pageType,
                                        std::int16_t curType) {
    auto info = std::make_unique<QMBReportInfo>();
    const QMBCHqDataBuffer name(title);
    info->SetData(&name, market, 10057, pageType, curType);
    return info;
}

class ReportListViewTest : public uitest::UIKitTest {
protected:
    void SetUp() override {
        uitest::UIKitTest::SetUp();
        g_pDefStyle->m_nAutoPush = 1;
        platform::setAlertPresenter(&alerts);
        for (const Quote& q : kQuotes) screen.supplied.push_back(quotedata::named(0x1101, q.code, q.name, q.prevClose));
        view = platform::New<QMBUIReportListView>(CGRectMake(0, 0, 1024, 300));
        window->addSubview(view);
        view->NewDispObject(QMBCOrvRectMake(0, 0, 1024, 300), false, &sender);
        view->setDelegate(&screen);
        list = view->GetReport();
        ASSERT_TRUE(list);
    }
    void TearDown() override {
        view->removeFromSuperview();
        view.reset();
        platform::setAlertPresenter(nullptr);
        uitest::UIKitTest::TearDown();
    }
    // The list the delegate supplies, asked for through the view.
    void open() {
        const auto info = listInfo("自选", 0, 4, 100);
        view->setReportInfo(info.get());
        view->RequestData(nullptr);
        loop->advance(0.1);
    }
    void answer() {
        std::vector<std::string> items;
        for (const Quote& q : kQuotes)
            items.push_back(item(mkttest::code(0x1101, q.code), q.prevClose,
                                 bytesOf(stockRecord(q.price, q.prevClose, std::max(q.price, q.prevClose),
                                                     std::min(q.price, q.prevClose), 1234500))));
        const std::string a = realTimeAnswer(list->m_nPacketIndex, list->GetKey(), items);
        list->OnUpdateData(a.data(), static_cast<std::int32_t>(a.size()));
    }

    mkttest::ScopedStyle style;
    quotedata::ScopedLists lists;
    mkttest::RecordingSender sender;
    platform::RecordingAlertPresenter alerts;
    Screen screen;
    std::shared_ptr<QMBUIReportListView> view;
    QMBCReportBase* list = nullptr;
};

// The page goes out, the overlay shows until the answer, the answer's grid
// and then a push's reach the delegate; the view itself registers nothing.
TEST_F(ReportListViewTest, TheDelegatesListIsAskedForAndEachPageHandedOn) {
    open();
    EXPECT_EQ(list->m_nRowCount, 6);
    ASSERT_EQ(sender.sent.size(), 1u);
    const std::vector<std::string> parts = compositeParts(sender.sent[0]);
    ASSERT_EQ(parts.size(), 1u);
    EXPECT_EQ(u16At(parts[0], 16), 6);
    EXPECT_TRUE(view->m_pTimerView) << "loading";

    screen.grids.clear();
    answer();
    EXPECT_EQ(screen.grids, std::vector<Handed>{Handed({6, 1})});
    EXPECT_FALSE(view->m_pTimerView) << "the answer ends the loading";
    const std::string push = pushAnswer({stockItem(mkttest::code(0x1101, "600021"), 4380, 4500)});
    list->OnUpdateData(push.data(), static_cast<std::int32_t>(push.size()));
    EXPECT_EQ(screen.grids, (std::vector<Handed>{{6, 1}, {6, 2}}));
    EXPECT_EQ(sender.sent.size(), 1u) << "push registration is the page's";
}

// A list without stocks has no page: the delegate is handed none, and
// nothing is asked for.
TEST_F(ReportListViewTest, AListWithoutAPageHandsNone) {
    screen.supplied.clear();
    open();
    EXPECT_TRUE(sender.sent.empty());
    ASSERT_FALSE(screen.grids.empty());
    EXPECT_EQ(screen.grids.back(), Handed({-1, -1}));
}

TEST_F(ReportListViewTest, CombinedRankingGroupsAndItsShortGridGoToTheDelegate) {
    const auto info = listInfo("综合排名", 0x1101, 2, 5);
    view->setReportInfo(info.get());
    view->RequestData(nullptr);
    loop->advance(0.1);
    ASSERT_FALSE(sender.sent.empty());
    std::string a = mkttest::answerHead(HQ_COMBINED_RANKING, list->m_nPacketIndex, list->GetKey()) + le16(0x0101) +
                    le16(0) + le16(0) + le16(5);
    list->OnUpdateData(a.data(), static_cast<std::int32_t>(a.size()));
    EXPECT_EQ(screen.blocks, (std::vector<std::pair<int, int>>{{24, 0}, {24, 8}}));
    for (bool complete : screen.complete) EXPECT_FALSE(complete) << "the four entries of a combined ranking only";

    // A view without its window passes nothing on.
    auto bare = platform::New<QMBUIReportListView>(CGRectMake(0, 0, 800, 300));
    Screen other;
    bare->setDelegate(&other);
    bare->HandleReportData(a.data() + 16, 24, 0);
    EXPECT_TRUE(other.blocks.empty());
}

// Touches are the grid's: taps and swipes on the view reach neither the
// window nor the shown page.
TEST_F(ReportListViewTest, TouchesOnTheViewDoNothing) {
    mkttest::RecordingPage page;
    mkttest::ScopedShownPage shown(&page);
    open();
    answer();
    sender.sent.clear();
    page.messages.clear();
    drag(CGPointMake(600, 150), CGPointMake(300, 160));
    tap(CGPointMake(200, 100), 2);
    window->sendTouch(1, platform::UITouchPhaseBegan, CGPointMake(200, 100), 1);
    loop->advance(0.6);
    window->sendTouch(1, platform::UITouchPhaseEnded, CGPointMake(200, 100), 1);
    EXPECT_TRUE(page.messages.empty());
    EXPECT_TRUE(sender.sent.empty());
    EXPECT_TRUE(view->bHaveDealPress) << "a held press is taken and ignored";
}

// The descriptor given before the window is made is the window's first
// list; a second making changes nothing; an invalid descriptor is kept by
// the view but the model keeps its list.
TEST_F(ReportListViewTest, TheWindowStartsWithTheDescriptorAndIsMadeOnce) {
    auto fresh = platform::New<QMBUIReportListView>(CGRectMake(0, 0, 800, 300));
    EXPECT_EQ(fresh->m_riReportInfo(), nullptr) << "made from a frame: no descriptor";
    const auto ranking = listInfo("深证A股", 0x1201, 1, 0);
    fresh->setReportInfo(ranking.get());
    EXPECT_EQ(fresh->GetMsgWnd(), nullptr) << "only stored";
    fresh->NewDispObject(QMBCOrvRectMake(0, 0, 800, 300), false, &sender);
    QMBCMsgWnd* freshWindow = fresh->GetMsgWnd();
    ASSERT_TRUE(freshWindow);
    ASSERT_TRUE(fresh->GetReport());
    EXPECT_EQ(fresh->GetReport()->m_nReportType, 0x1201);
    EXPECT_EQ(freshWindow->m_sStartPage.m_riReportInfo.m_nReportType, 0x1201);
    fresh->NewDispObject(QMBCOrvRectMake(0, 0, 10, 10), true, &sender);
    loop->advance(0.1);
    EXPECT_EQ(fresh->GetMsgWnd(), freshWindow) << "one freshWindow";
    EXPECT_TRUE(sender.sent.empty()) << "a second making asks for nothing";

    const auto invalid = listInfo("深证A股", 0x1101, -1, 0);
    fresh->setReportInfo(invalid.get());
    EXPECT_EQ(fresh->GetReport()->m_nReportType, 0x1201) << "the model keeps its list";
    ASSERT_TRUE(fresh->m_riReportInfo());
    EXPECT_EQ(fresh->m_riReportInfo()->m_nPageType, -1);
    EXPECT_FALSE(fresh->IsUserStock());
    EXPECT_FALSE(fresh->IsRectBrowse());

    auto coded = platform::New<QMBUIReportListView>(CGRectMake(0, 0, 800, 300));
    coded->initWithCoder(CGRectMake(0, 0, 800, 300));
    EXPECT_TRUE(coded->m_riReportInfo()) << "made as from an interface file: a new descriptor";
}

// Clearing the recent list empties it whatever is shown; only a shown
// recent list is loaded and asked for again.
TEST_F(ReportListViewTest, ClearingTheRecentListReloadsOnlyARecentList) {
    struct Case {
        std::int16_t pageType, curType;
        bool reloads;
    } cases[] = {{3, 0, false}, {1, 0, false}, {4, 3, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pageType);
        QMBCMsgWnd::AddRecentBrowse(&screen.supplied[0], 0);
        ASSERT_GT(QMBCMsgWnd::GetRecentBrowseCount(0), 0);
        const auto info = listInfo("列表", 0x1101, c.pageType, c.curType);
        view->setReportInfo(info.get());
        EXPECT_EQ(view->IsRectBrowse(), c.reloads);
        const int rows = list->m_nRowCount;
        if (c.reloads) {
            ASSERT_GT(rows, 0) << "the recent stock is listed";
        }
        sender.sent.clear();
        view->ClearRecentList();
        loop->advance(0.1);
        EXPECT_EQ(QMBCMsgWnd::GetRecentBrowseCount(0), 0);
        if (c.reloads) {
            EXPECT_EQ(list->m_nRowCount, 0) << "the cleared list is loaded again";
        } else {
            EXPECT_EQ(list->m_nRowCount, rows) << "the shown list stays";
            EXPECT_TRUE(sender.sent.empty()) << "nothing asked for";
        }
    }
}

// Mode 0 asks first, as every quote view does; other modes change the
// stored watchlist at once and a shown watchlist is asked for again.
TEST_F(ReportListViewTest, WatchlistChangesThroughTheView) {
    const auto info = listInfo("我的自选", 0, 3, 0);
    view->setReportInfo(info.get());
    ASSERT_TRUE(view->IsUserStock());
    const StockUserInfo stock = screen.supplied[3];
    ASSERT_LT(QMBCMsgWnd::FindUserStock(0, &stock, 0), 0);
    sender.sent.clear();
    view->AddDelUserStock(0, &stock, 0, 1);
    ASSERT_TRUE(alerts.last());
    EXPECT_EQ(alerts.last()->content.message, "您确定添加自选股：远山地产吗？");
    EXPECT_LT(QMBCMsgWnd::FindUserStock(0, &stock, 0), 0) << "nothing before the answer";
    ASSERT_TRUE(alerts.pressLast(1));
    EXPECT_LT(QMBCMsgWnd::FindUserStock(0, &stock, 0), 0) << "cancelled";
    EXPECT_TRUE(sender.sent.empty());

    view->AddDelUserStock(-1, &stock, 0, 1);
    loop->advance(0.1);
    EXPECT_GE(QMBCMsgWnd::FindUserStock(0, &stock, 0), 0);
    EXPECT_FALSE(sender.sent.empty()) << "the watchlist is asked for again";
    view->AddDelUserStock(-2, &stock, 0, 1);
    EXPECT_LT(QMBCMsgWnd::FindUserStock(0, &stock, 0), 0);

    auto bare = platform::New<QMBUIReportListView>(CGRectMake(0, 0, 800, 300));
    bare->AddDelUserStock(-1, &stock, 0, 1);
    EXPECT_LT(QMBCMsgWnd::FindUserStock(0, &stock, 0), 0) << "nothing without a window";
}

// The dispatcher's clearing of the recent list reaches the recent-list
// page shown: its view is the top quote view, and the list is shown again.
class ReportListPageClearTest : public uitest::UIKitTest {
protected:
    void TearDown() override {
        shown.reset(*window);
        uitest::UIKitTest::TearDown();
    }
    quotedata::ScopedLists lists;
    quotetest::ShownNavigation shown;
};

TEST_F(ReportListPageClearTest, TheDispatchersClearingReloadsTheShownRecentList) {
    const StockUserInfo stock = quotedata::named(0x1101, "600010", "华信银行", 10250);
    QMBCMsgWnd::AddRecentBrowse(&stock, 0);
    auto page = std::make_shared<QMBUIReportViewController>();
    page->SetMainReport(false, 2);
    shown.show(*window, page);
    loop->advance(1);
    ASSERT_EQ(QMBUIBaseHQView::GetTopUIView(), page->host()) << "the page's view is the list's host";
    QMBCReportBase* report = page->host()->GetReport();
    ASSERT_TRUE(report);
    ASSERT_EQ(report->m_nRowCount, 1);
    ASSERT_EQ(page->GetMsgWnd(), page->host()->GetMsgWnd());

    QMBUIBaseMessage::OnMsg(MSG_CLEAR_RECENT, 0, 0);
    EXPECT_EQ(QMBCMsgWnd::GetRecentBrowseCount(0), 0);
    EXPECT_EQ(report->m_nRowCount, 0) << "the shown recent list is loaded again";
    loop->advance(0.1);
    EXPECT_TRUE(page->m_pStockList().empty()) << "and the grid emptied";
}

// The quote list page over its host: the watchlist's pages, the own-stock
// colour, a double tap and the chart area's titles. The page's window sends
// to a recording connection; the answers are made here.
class ReportListPageTest : public uitest::UIKitTest {
protected:
    struct Post {
        int msg;
        std::string code;
        long lParam;
        bool operator==(const Post&) const = default;
    };
    void SetUp() override {
        uitest::UIKitTest::SetUp();
        g_pSystermConfig = std::make_unique<QMBCSystermConfig>();
        g_pDefStyle->m_nAutoPush = 1;
        g_pDefStyle->m_nReportName = 0xE6E6E6;  // names other than own stocks' stay grey
        QMBUIBaseMessage::SetMessageObserver([this](int msg, const platform::MsgParam& w, const platform::MsgParam& l) {
            const StockUserInfo* stock = w.as<StockUserInfo>();
            posts.push_back({msg, stock ? mkttest::codeText(stock) : "", static_cast<long>(l.number())});
        });
        for (const StockUserInfo& s : reporttest::stocks(25)) QMBCMsgWnd::AddDelUserStock(-1, &s, 0, 1);
        page = std::make_shared<QMBUIReportViewController>();
        page->SetMainReport(true, 1);
        page->view()->setFrame(CGRectMake(0, 0, 1024, 700));
        window->addSubview(page->viewShared());
        ASSERT_TRUE(page->host()->GetMsgWnd()) << "the watchlist made the window";
        page->host()->GetMsgWnd()->SetCommDataManager(&sender);
        list = page->host()->GetReport();
        grid = page->m_pGridView();
        loop->advance(0.2);
        ASSERT_FALSE(sender.sent.empty()) << "the first page is asked for";
    }
    void TearDown() override {
        QMBUIBaseMessage::SetMessageObserver({});
        page->view()->removeFromSuperview();
        page.reset();
        g_pSystermConfig.reset();
        uitest::UIKitTest::TearDown();
    }
    // Answers the shown page: each of its stocks at the price.
    void answerShown(std::int32_t price) {
        std::vector<std::string> items;
        for (const auto& row : list->m_pData) items.push_back(stockItem(row->Stock.m_ciStockCode, 10000, price));
        const std::string a = realTimeAnswer(list->m_nPacketIndex, list->GetKey(), items);
        list->OnUpdateData(a.data(), static_cast<std::int32_t>(a.size()));
    }
    std::string shownCode(std::size_t row) const { return mkttest::codeText(&page->m_pStockList().at(row)); }
    // The grid's data cells as text.
    std::vector<std::string> shownCells() const {
        std::vector<std::string> out;
        for (const QMBHQGridRow& row : grid->m_ayGriddata)
            for (const QMBHQGridData& cell : row) out.push_back(cell.nsName);
        return out;
    }

    mkttest::ScopedStyle style;
    quotedata::ScopedLists lists;
    mkttest::RecordingSender sender;
    std::vector<Post> posts;
    std::shared_ptr<QMBUIReportViewController> page;
    QMBCReportBase* list = nullptr;
    QMBUIReportGridView* grid = nullptr;
};

TEST_F(ReportListPageTest, EachPageShowsItsOwnRowsWithWatchlistNamesInYellow) {
    answerShown(10500);
    ASSERT_EQ(page->m_pStockList().size(), 20u);
    EXPECT_EQ(shownCode(0), "600024") << "the latest added first";
    EXPECT_EQ(grid->startpos, 1);
    EXPECT_EQ(grid->nCurPage, 1);
    EXPECT_EQ(grid->nPageCount, 2);
    ASSERT_EQ(grid->m_ayNameData.size(), 20u);
    EXPECT_EQ(grid->m_ayNameData[0].clColor, 0xFFFF00u) << "a stock of the watchlist";

    // The shown rows and the chart area are registered for pushes 0.1 s
    // later; a push updates the rows and registers nothing new.
    sender.sent.clear();
    loop->advance(0.15);
    ASSERT_EQ(sender.sent.size(), 1u);
    EXPECT_EQ(u16At(sender.sent[0], 0), HQ_AUTO_PUSH);
    EXPECT_GE(u16At(sender.sent[0], 16), 20);
    const std::string push = pushAnswer({stockItem(page->m_pStockList()[0].m_ciStockCode, 10000, 10900)});
    list->OnUpdateData(push.data(), static_cast<std::int32_t>(push.size()));
    loop->advance(0.15);
    EXPECT_EQ(sender.sent.size(), 1u);

    page->OnTurnPageNext();
    loop->advance(0.2);
    answerShown(10600);
    ASSERT_EQ(page->m_pStockList().size(), 5u);
    EXPECT_EQ(shownCode(0), "600004") << "the second page's own stocks";
    EXPECT_EQ(shownCode(4), "600000");
    EXPECT_EQ(grid->startpos, 21);
    EXPECT_EQ(grid->nCurPage, 2);

    // A stock taken off the stored watchlist meanwhile loses the colour.
    const StockUserInfo gone = page->m_pStockList()[1];
    QMBCMsgWnd::AddDelUserStock(-2, &gone, 0, 1);
    answerShown(10700);
    ASSERT_EQ(grid->m_ayNameData.size(), 5u);
    EXPECT_NE(grid->m_ayNameData[1].clColor, 0xFFFF00u);
    EXPECT_EQ(grid->m_ayNameData[0].clColor, 0xFFFF00u);

    // A forced reload starts the list again from its first page, 0.2 s later.
    loop->advance(0.15);
    grid->m_pCenterView()->setContentOffset(CGPointMake(0, 100));
    sender.sent.clear();
    page->ForceReloadData();
    EXPECT_EQ(grid->m_pCenterView()->contentOffset().y, 0);
    ASSERT_TRUE(list->ActivePage());
    EXPECT_EQ(list->ActivePage()->m_nStart, 0);
    loop->advance(0.15);
    EXPECT_TRUE(sender.sent.empty());
    loop->advance(0.1);
    EXPECT_FALSE(sender.sent.empty());
}

// A double tap opens the row's time-share page (or the stock page when the
// setting asks for it) and holds the list until the wait is given up; a
// selection by program changes nothing.
TEST_F(ReportListPageTest, ADoubleTapOpensTheChartPageAndHoldsTheList) {
    answerShown(10500);
    posts.clear();
    page->OnSelectLine(grid, 2, 2);
    EXPECT_EQ(posts, std::vector<Post>{Post({3401, "600022", 1})});
    EXPECT_TRUE(page->m_bDoubleClick);
    const std::vector<std::string> held = shownCells();
    answerShown(11000);
    EXPECT_EQ(shownCells(), held) << "held while the chart page opens";
    page->OnDealCancel();
    answerShown(11000);
    EXPECT_NE(shownCells(), held);

    g_pSystermConfig->m_bReturnQueryStock = 2;
    posts.clear();
    page->OnSelectLine(grid, 1, 2);
    EXPECT_EQ(posts, std::vector<Post>{Post({3470, "600023", 2})});
    posts.clear();
    page->OnSelectLine(grid, 4, 0);
    EXPECT_TRUE(posts.empty());
    EXPECT_EQ(mkttest::codeText(page->GetStock()), "600023") << "a selection by program";
}

TEST_F(ReportListPageTest, AModalPageOverTheListIsTakenDown) {
    auto sheet = std::make_shared<platform::UIViewController>();
    page->presentModalViewController(sheet, false);
    finishAnimations();
    ASSERT_EQ(page->presentedViewController(), sheet.get());
    page->CloseViewController(sheet.get());
    finishAnimations();
    EXPECT_EQ(page->presentedViewController(), nullptr);
}

TEST_F(ReportListPageTest, TheChartAreasTitlesOpenTheirPages) {
    struct Case {
        int type, returnQueryStock;
        std::vector<Post> expected;
    } cases[] = {
        {1, 0, {{3402, "600024", 1}}}, {2, 0, {{3401, "600024", 1}}}, {3, 0, {{3418, "600024", 1}}},
        {8, 0, {{3401, "1A0001", 1}}}, {9, 0, {{3401, "2A01", 1}}},   {4, 0, {}},
        {6, 0, {}},                    {1, 2, {{3470, "600024", 1}}}, {9, 2, {{3470, "2A01", 9}}},
    };
    auto item = platform::New<QMBUIHQTitlebarItem>(CGRectMake(0, 0, 66, 35));
    page->OpenViewController(item.get());
    EXPECT_TRUE(posts.empty()) << "no stock chosen yet";
    answerShown(10500);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type * 10 + c.returnQueryStock);
        g_pSystermConfig->m_bReturnQueryStock = static_cast<std::int8_t>(c.returnQueryStock);
        item->setTag(4096 + c.type);
        posts.clear();
        page->OpenViewController(item.get());
        EXPECT_EQ(posts, c.expected);
    }
}

}  // namespace

// The page info of the quote lists, with and without the start option that
// shows the marquee.
TEST(ReportPageInfo, TheMarqueeOptionAddsTheStripToEveryQuoteList) {
    struct Row {
        bool main;
        int page;
        std::uint32_t plain;
    };
    const Row rows[] = {{true, 1, 6}, {false, 2, 6}, {false, 9, 7}};
    for (const bool option : {false, true}) {
        QMBUIBaseIPadViewController::SetMarqueeShown(option);
        for (const Row& row : rows) {
            SCOPED_TRACE(testing::Message() << "option " << option << " page " << row.page);
            QMBUIReportViewController page;
            page.SetMainReport(row.main, row.page);
            EXPECT_EQ(page.m_nPageInfo, option ? (row.plain | 0x8u) : row.plain);
        }
    }
    QMBUIBaseIPadViewController::SetMarqueeShown(false);
}
