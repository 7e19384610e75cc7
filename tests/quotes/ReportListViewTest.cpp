// The hosting view of a quote list page: its window on the stock list page,
// the grid handed to the delegate, the stocks the delegate supplies, push
// registration of the shown page, swipes and double taps, and the plain
// grid it draws, compared with a reference picture.
#include "../market/ReportTestSupport.h"
#include "../ui/UITestSupport.h"
#include "market/QMBCFenShiObj.h"
#include "quotes/QMBUIReportListView.h"

#include <QImage>
#include <gtest/gtest.h>

using namespace reporttest;

namespace {

// Volume spread of the fixture rows: the 32-bit product, wrapped, as the
// reference picture was drawn with.
int spread(int prevClose) {
    return static_cast<std::int32_t>(100000u * static_cast<std::uint32_t>(prevClose)) % 7;
}

class Screen : public QMBUIReportListViewDelegate {
public:
    bool reportListViewLoadData(QMBUIReportListView*, const QMBReportGrid& grid) override {
        grids.push_back(grid.nRows);
        return drawsItself;
    }
    int GetStockUserInfoList(StockUserInfoList* ayList) override {
        for (const StockUserInfo& s : supplied) ayList->push_back(std::make_unique<StockUserInfo>(s));
        return static_cast<int>(supplied.size());
    }
    void HandleReportData(const char*, std::int32_t nLen, int winIndex) override { blocks.emplace_back(nLen, winIndex); }
    std::vector<StockUserInfo> supplied;
    std::vector<int> grids;
    std::vector<std::pair<int, int>> blocks;
    bool drawsItself = false;
};

// Named stocks with their prices: rising, falling, flat, no trade yet.
struct Quote {
    const char* code;
    const char* name;
    std::int32_t prevClose, price;
};
const Quote kQuotes[] = {
    {"600010", "华信银行", 10250, 10660}, {"600021", "东岳钢铁", 4380, 4210},   {"600035", "青禾医药", 27910, 27910},
    {"600048", "远山地产", 8120, 8930},   {"600059", "云帆航空", 6650, 6390},   {"600066", "北辰电力", 5230, 5310},
    {"600072", "海阔船舶", 12740, 0},     {"600083", "金穗农业", 15360, 15100},
};

class ReportListViewTest : public uitest::UIKitTest {
protected:
    void SetUp() override {
        uitest::UIKitTest::SetUp();
        g_pDefStyle->m_UpColor = 0xFF3232;
        g_pDefStyle->m_DownColor = 0x00E600;
        g_pDefStyle->m_clWhite = 0xE6E6E6;
        g_pDefStyle->m_nReportName = 0xFFFF00;
        g_pDefStyle->m_nReportCode = 0xC0C0C0;
        g_pDefStyle->m_clTotalHand = 0xFFFF00;
        g_pDefStyle->m_clJinE = 0x00FFFF;
        g_pDefStyle->m_BackColor = 0x101010;
        g_pDefStyle->m_nAutoPush = 1;
        g_pSystermConfig = std::make_unique<QMBCSystermConfig>();
        g_pSystermConfig->m_bReportShowBG = 1;
        for (const Quote& q : kQuotes) screen.supplied.push_back(quotedata::named(0x1101, q.code, q.name, q.prevClose));
        view = platform::New<QMBUIReportListView>(CGRectMake(0, 0, 1024, 300));
        window->addSubview(view);
        view->CreateMsgWnd(&sender);
        view->setDelegate(&screen);
        list = view->GetReport();
        ASSERT_TRUE(list);
    }
    void TearDown() override {
        view->removeFromSuperview();
        view.reset();
        g_pSystermConfig.reset();
        uitest::UIKitTest::TearDown();
    }
    void open() {
        QMBReportInfo info;
        const QMBCHqDataBuffer name("自选");
        info.SetData(&name, 0, 10057, 4, 100);
        view->InitReport(&info, true);
    }
    void answer() {
        std::vector<std::string> items;
        for (const Quote& q : kQuotes) {
            HSStockRealTime s = q.price ? stockRecord(q.price, q.prevClose, std::max(q.price, q.prevClose),
                                                      std::min(q.price, q.prevClose), 1234500 + spread(q.prevClose))
                                        : stockRecord(0);
            s.m_fAvgPrice = static_cast<float>(q.price) * 1000.0f;
            items.push_back(item(mkttest::code(0x1101, q.code), q.prevClose, bytesOf(s)));
        }
        const std::string a = realTimeAnswer(list->m_nPacketIndex, list->GetKey(), items);
        list->OnUpdateData(a.data(), static_cast<std::int32_t>(a.size()));
    }

    mkttest::ScopedStyle style;
    quotedata::ScopedLists lists;
    mkttest::RecordingSender sender;
    Screen screen;
    std::shared_ptr<QMBUIReportListView> view;
    QMBCReportBase* list = nullptr;
};

TEST_F(ReportListViewTest, ViewListComesFromTheDelegateAndItsPageIsAskedFor) {
    open();
    EXPECT_EQ(list->m_nRowCount, 8);
    ASSERT_EQ(sender.sent.size(), 1u);
    const std::vector<std::string> parts = compositeParts(sender.sent[0]);
    ASSERT_EQ(parts.size(), 1u);
    EXPECT_EQ(u16At(parts[0], 16), 8);
    EXPECT_TRUE(view->IsLoading());
}

TEST_F(ReportListViewTest, AnswerHandsTheGridToTheDelegateAndRegistersThePageForPushes) {
    open();
    sender.sent.clear();
    screen.grids.clear();
    answer();
    EXPECT_EQ(screen.grids, std::vector<int>{8});
    ASSERT_EQ(view->PushedCodes().size(), 8u);
    ASSERT_EQ(sender.sent.size(), 1u);
    EXPECT_EQ(u16At(sender.sent[0], 0), HQ_AUTO_PUSH);
    EXPECT_EQ(u16At(sender.sent[0], 16), 8);
    // A push changes no codes: no new registration.
    const std::string push = pushAnswer({stockItem(mkttest::code(0x1101, "600021"), 4380, 4500)});
    list->OnUpdateData(push.data(), static_cast<std::int32_t>(push.size()));
    EXPECT_EQ(sender.sent.size(), 1u);
    EXPECT_EQ(screen.grids.size(), 2u);
}

TEST_F(ReportListViewTest, SwipesAndDoubleTapsReachTheShownPage) {
    mkttest::RecordingPage page;
    mkttest::ScopedShownPage shown(&page);
    open();
    answer();
    page.messages.clear();
    drag(CGPointMake(600, 150), CGPointMake(300, 160));
    tap(CGPointMake(200, QMBUIReportListView::kHeaderHeight + 2 * QMBUIReportListView::kRowHeight + 5), 2);
    ASSERT_EQ(page.messages.size(), 2u);
    EXPECT_EQ(page.messages[0].msg, MSG_SCROLL_LEFT);
    EXPECT_EQ(page.messages[1].msg, MSG_TREND_PAGE);
    EXPECT_EQ(mkttest::codeText(page.messages[1].wParam.as<const StockUserInfo>()), "600035") << "the tapped row";
}

TEST_F(ReportListViewTest, CombinedRankingGroupsGoToTheDelegate) {
    QMBReportInfo info;
    const QMBCHqDataBuffer name("综合排名");
    info.SetData(&name, 0x1101, 0, 2, 5);
    view->InitReport(&info, true);
    std::string a = mkttest::answerHead(HQ_COMBINED_RANKING, list->m_nPacketIndex, list->GetKey()) + le16(0x0101) +
                    le16(0) + le16(0) + le16(5);
    list->OnUpdateData(a.data(), static_cast<std::int32_t>(a.size()));
    EXPECT_EQ(screen.blocks, (std::vector<std::pair<int, int>>{{24, 0}, {24, 8}}));
}

// The descriptor given before the window is made is the window's first
// list; a second making changes nothing; an invalid descriptor is kept by
// the view but the model keeps its list.
TEST_F(ReportListViewTest, TheWindowStartsWithTheDescriptorAndIsMadeOnce) {
    auto fresh = platform::New<QMBUIReportListView>(CGRectMake(0, 0, 800, 300));
    QMBReportInfo ranking;
    const QMBCHqDataBuffer name("深证A股");
    ranking.SetData(&name, 0x1201, 10057, 1, 0);
    fresh->setReportInfo(&ranking);
    EXPECT_EQ(fresh->GetMsgWnd(), nullptr) << "only stored";
    fresh->CreateMsgWnd(&sender);
    QMBCMsgWnd* window = fresh->GetMsgWnd();
    ASSERT_TRUE(window);
    ASSERT_TRUE(fresh->GetReport());
    EXPECT_EQ(fresh->GetReport()->m_nReportType, 0x1201);
    EXPECT_EQ(window->m_sStartPage.m_riReportInfo.m_nReportType, 0x1201);
    fresh->NewDispObject(QMBCOrvRectMake(0, 0, 10, 10), true);
    fresh->CreateMsgWnd(&sender);
    EXPECT_EQ(fresh->GetMsgWnd(), window) << "one window";
    EXPECT_TRUE(sender.sent.empty()) << "a second making asks for nothing";

    QMBReportInfo invalid;
    invalid.SetData(&name, 0x1101, 10057, -1, 0);
    fresh->setReportInfo(&invalid);
    EXPECT_EQ(fresh->GetReport()->m_nReportType, 0x1201) << "the model keeps its list";
    ASSERT_TRUE(fresh->m_riReportInfo());
    EXPECT_EQ(fresh->m_riReportInfo()->m_nPageType, -1);
    EXPECT_FALSE(fresh->IsUserStock());
    EXPECT_FALSE(fresh->IsRectBrowse());
}

// Clearing the recent list empties it whatever is shown; only a shown
// recent list is loaded and asked for again.
TEST_F(ReportListViewTest, ClearingTheRecentListReloadsOnlyARecentList) {
    struct Case {
        std::int16_t pageType, curType;
        bool reloads;
    } cases[] = {{3, 0, false}, {4, 3, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pageType);
        QMBCMsgWnd::AddRecentBrowse(&screen.supplied[0], 0);
        ASSERT_GT(QMBCMsgWnd::GetRecentBrowseCount(0), 0);
        QMBReportInfo info;
        const QMBCHqDataBuffer name("列表");
        info.SetData(&name, 0x1101, 10057, c.pageType, c.curType);
        view->InitReport(&info, false);
        EXPECT_EQ(view->IsRectBrowse(), c.reloads);
        const int rows = list->m_nRowCount;
        if (c.reloads) {
            ASSERT_GT(rows, 0) << "the recent stock is listed";
        }
        view->ClearRecentList();
        EXPECT_EQ(QMBCMsgWnd::GetRecentBrowseCount(0), 0);
        if (c.reloads) EXPECT_EQ(list->m_nRowCount, 0) << "the cleared list is loaded again";
        else EXPECT_EQ(list->m_nRowCount, rows) << "the shown list stays";
    }
}

// A direct add reaches the stored watchlist and a shown watchlist is asked
// for again; mode 0 (ask first) changes nothing here.
TEST_F(ReportListViewTest, WatchlistChangesThroughTheHost) {
    QMBReportInfo info;
    const QMBCHqDataBuffer name("我的自选");
    info.SetData(&name, 0, 10057, 3, 0);
    view->InitReport(&info, false);
    ASSERT_TRUE(view->IsUserStock());
    const StockUserInfo stock = screen.supplied[3];
    ASSERT_LT(QMBCMsgWnd::FindUserStock(0, &stock, 0), 0);
    sender.sent.clear();
    view->AddDelUserStock(0, &stock, 0, 1);
    EXPECT_LT(QMBCMsgWnd::FindUserStock(0, &stock, 0), 0);
    EXPECT_TRUE(sender.sent.empty());
    view->AddDelUserStock(-1, &stock, 0, 1);
    EXPECT_GE(QMBCMsgWnd::FindUserStock(0, &stock, 0), 0);
    EXPECT_FALSE(sender.sent.empty()) << "the watchlist is asked for again";
    view->AddDelUserStock(-2, &stock, 0, 1);
    EXPECT_LT(QMBCMsgWnd::FindUserStock(0, &stock, 0), 0);
}

TEST_F(ReportListViewTest, PlainGridLooksRight) {
    open();
    answer();
    // One pushed change, highlighted until the refresh three seconds later.
    const std::string push = pushAnswer({stockItem(mkttest::code(0x1101, "600059"), 6650, 7000)});
    list->OnUpdateData(push.data(), static_cast<std::int32_t>(push.size()));
    const QImage picture = platform::grabView(view.get());
    ASSERT_EQ(picture.size(), QSize(1024, 300));
    bool written = false;
    const std::string failure = testsupport::compareWithReference(picture, "quotes_report_list.png", &written);
    if (written) GTEST_SKIP() << "reference written";
    EXPECT_EQ(failure, "");

    // Rising rows in the rise colour, falling in the fall colour, the header strip.
    const auto count = [&](QRect area, QRgb colour) {
        int n = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x) n += (picture.pixel(x, y) & 0xFFFFFF) == colour;
        return n;
    };
    const int rowTop = QMBUIReportListView::kHeaderHeight;
    const int h = QMBUIReportListView::kRowHeight;
    EXPECT_GT(count(QRect(190, rowTop, 300, h), 0xFF3232), 20) << "600010 rises";
    EXPECT_GT(count(QRect(190, rowTop + h, 300, h), 0x00E600), 20) << "600021 falls";
    EXPECT_GT(count(QRect(0, 0, 1024, rowTop - 1), 0x202838), 1000) << "header strip";
}

}  // namespace
