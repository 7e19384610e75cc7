// The stock list engine end to end over loopback: a ranking page asked of
// the test server's market, registered for pushes, re-sorted as the market
// moves; a combined ranking's groups; a ranking of the 20,000-code market
// paged far from its start.
#include "MsgWndTestSupport.h"
#include "ReportTestSupport.h"
#include "comm/ManagerTestSupport.h"
#include "market/QMBCFenShiObj.h"
#include "testserver/QuoteFeed.h"
#include "testserver/QuoteMarket.h"
#include "testserver/TestServer.h"

#include <gtest/gtest.h>

using testsupport::processEventsUntil;

namespace {

// Runs the real client and a test server in one process, joined by a loopback connection. The
// market object is the reference: it feeds the server's answers and pushes, and the tests work out
// the expected order from it, not from the figures the list received. Nothing arrives until events
// are processed, so each step that needs the server waits for a visible state first.
class ReportLoopbackTest : public ::testing::Test {
protected:
    // Takes the feed as a parameter so that a derived fixture can bring a different market and
    // keep the rest of the setup.
    explicit ReportLoopbackTest(testserver::QuoteFeed feed = testserver::QuoteFeed()) : market(std::move(feed)) {}

    void SetUp() override {
        g_pDefStyle->m_nAutoPush = 1;
        g_pSystermConfig = std::make_unique<QMBCSystermConfig>();
        g_pSystermConfig->m_bReportShowBG = 1;
        // Port 0 lets the system pick a free port; the actual number is asked from the server two
        // lines further down.
        ASSERT_TRUE(server.listen(testserver::Channel::Quote, 0));
        QMBCCommDataManager::InitAllComm();
        QMBCCommDataManager::SetHQAddress("127.0.0.1", server.port(testserver::Channel::Quote), true);
        // The listener is added before the connection is opened, so it cannot miss the first
        // message that the wait below depends on.
        g_pComm->Add(&wire);
        QMBCCommDataManager::InitComm(nullptr, 0);
        ASSERT_TRUE(processEventsUntil([&] { return !wire.received().empty(); }));
        // Read only after something has been received, when the connection is known to exist. The
        // tests use it to ask the server which codes this client has registered for pushes.
        connection = server.lastConnection(testserver::Channel::Quote);
        window = std::make_unique<QMBCMsgWnd>();
        window->SetCommDataManager(g_pComm.get());
        window->Create(QMBCOrvRectMake(0, 0, 1000, 700), MENU_HQ_REPORT, nullptr, nullptr, 0, 1);
        window->SetView(&host);
        // A borrowed pointer into the window's own object; it must not be used after the window is
        // reset.
        list = dynamic_cast<QMBCReportBase*>(window->GetFenShiObj()->m_pReport);
        ASSERT_TRUE(list);
    }
    void TearDown() override {
        // The window goes first, while the communication manager and configuration it was set up
        // with still exist.
        window.reset();
        g_pComm->Remove(&wire);
        g_pSystermConfig.reset();
    }
    void load(std::int16_t pageType, std::uint16_t reportType, std::int16_t pageItem, std::int16_t curType) {
        QMBReportInfo info;
        const QMBCHqDataBuffer name("排名");
        info.SetData(&name, reportType, pageItem, pageType, curType);
        list->LoadReportInfo(&info, 0);
        // Asks for the largest values first, which descendingByChange relies on.
        list->SetAscending(0);
    }
    // The change of a row's stock as the market has it now, in 1/1000.
    double change(const QMBUserNewReportData& row) const {
        const testserver::Security* s =
            market.find(row.Stock.m_ciStockCode.m_cCodeType, std::string(QMBCodeText(row.Stock.m_ciStockCode)));
        // For example, a rise from 10000 to 10500 gives 50. A stock the market does not know gets
        // a hugely negative value, so it fails the order check if it stands ahead of a known one.
        return s ? (market.priceAt(*s, market.minute()) - s->prevClose) * 1000.0 / s->prevClose : -1e9;
    }
    // Checks the active page against the market at its current minute. m_nEnd is the last row
    // itself, so a page from 0 to 19 makes 19 comparisons. Rows are counted from the start of the
    // page, equal changes are allowed, and no active page counts as a failure.
    bool descendingByChange() const {
        const PAGEINFO* page = list->ActivePage();
        if (!page) return false;
        for (int i = 1; i <= page->m_nEnd - page->m_nStart; ++i)
            if (change(*list->m_pData[i - 1]) < change(*list->m_pData[i]) - 1e-9) return false;
        return true;
    }

    testsupport::ScopedVirtualRunLoop loop;
    mkttest::ScopedStyle style;
    quotedata::ScopedLists lists;
    // The script is built from the server and the market, so both must be declared ahead of it.
    testserver::TestServer server{mgrtest::kKey};
    testserver::QuoteFeed market;
    testserver::QuoteFeedScript script{server, market};
    mgrtest::ScopedComm comm;
    mgrtest::RecordingListener wire;
    reporttest::ListHost host;
    std::unique_ptr<QMBCMsgWnd> window;
    QMBCReportBase* list = nullptr;
    int connection = 0;
};

TEST_F(ReportLoopbackTest, RankingPageFillsFromTheServerAndFollowsItsPushes) {
    int shanghai = 0;
    // Counts the stocks of this type that are in the code tables; each true condition adds one.
    for (const testserver::Security& s : market.securities()) shanghai += s.type == 0x1101 && s.inCodeTables;
    load(1, 0x1101, 10057, 0);
    list->RequestData(nullptr);
    ASSERT_TRUE(processEventsUntil([&] { return list->m_nCommState == 1; }));
    EXPECT_EQ(list->m_nRowCount, shanghai);
    // All rows fit on one page, which is why the loops below may read m_pData up to the full
    // count.
    EXPECT_EQ(list->m_nPageNumT, 1);
    EXPECT_TRUE(descendingByChange()) << "the server's order";
    EXPECT_GE(host.loads, 1);
    ASSERT_TRUE(list->GetGridData()) << "the screen takes the grid";

    CodeList codes;
    window->GetStockList(&codes);
    ASSERT_EQ(static_cast<int>(codes.size()), shanghai);
    window->SendAuotPushData(&codes);
    // Waits until the server has registered every code; a push sent earlier could miss some of
    // them.
    ASSERT_TRUE(processEventsUntil([&] { return static_cast<int>(market.pushCodes(connection).size()) == shanghai; }));
    // The codes are copied as text, because the push rewrites and reorders the rows they come
    // from.
    const std::vector<std::string> before = [&] {
        std::vector<std::string> out;
        for (int i = 0; i < shanghai; ++i) out.emplace_back(QMBCodeText(list->m_pData[i]->Stock.m_ciStockCode));
        return out;
    }();
    // The market moves on forty times before a single push, so the list has to cope with a large
    // change of order in one go.
    for (int step = 0; step < 40; ++step) market.step();
    ASSERT_EQ(script.pushUpdates(), 1);
    // State 1 followed the answer to the request; 2 shows that the push has been taken in.
    ASSERT_TRUE(processEventsUntil([&] { return list->m_nCommState == 2; }));
    EXPECT_TRUE(descendingByChange()) << "re-sorted on the client after the push";
    std::vector<std::string> after;
    for (int i = 0; i < shanghai; ++i) after.emplace_back(QMBCodeText(list->m_pData[i]->Stock.m_ciStockCode));
    EXPECT_NE(after, before) << "forty minutes on, the order moved";
    EXPECT_TRUE(list->IsDisplayTimerRunning());
    const std::optional<QMBReportGrid> grid = list->GetGridData();
    ASSERT_TRUE(grid);
    int changed = 0;
    for (int i = 0; i < grid->nRows; ++i)
        for (int j = 0; j < grid->nColumns; ++j) changed += grid->pGrid->IsChangeAt(i, j);
    EXPECT_GT(changed, 0);
    const int redraws = host.redraws;
    // The loop's clock is virtual, so the three seconds pass without real waiting. Exactly one
    // more redraw is expected.
    loop->advance(3.0);
    EXPECT_EQ(host.redraws, redraws + 1) << "the highlight refresh";
}

TEST_F(ReportLoopbackTest, CombinedRankingGroupsReachTheView) {
    load(2, 0x1201, 3, 5);
    list->RequestData(nullptr);
    // The groups arrive as separate blocks, so the test waits for all nine before reading them.
    ASSERT_TRUE(processEventsUntil([&] { return host.blocks.size() == 9; }));
    for (int i = 0; i < 9; ++i) {
        const std::string& block = host.blocks[static_cast<std::size_t>(i)].first;
        // Each block is a head of 24 bytes and three entries of 16, 72 bytes in all. The sort type
        // stands at offset 16 of the head, and offset 24 is the start of the first entry, so the
        // market is checked on that entry only.
        ASSERT_EQ(block.size(), 24u + 3 * 16);
        EXPECT_EQ(mkttest::u16At(block, 16), g_aySortType[i]);
        EXPECT_EQ(mkttest::u16At(block, 24), 0x1201) << "entries of the asked market";
    }
    EXPECT_TRUE(market.pushCodes(connection).empty()) << "pushes cancelled";
}

// The same setup on a generated market of 20000 codes, large enough for the ranking to need many
// pages.
class GeneratedMarketReportTest : public ReportLoopbackTest {
protected:
    GeneratedMarketReportTest() : ReportLoopbackTest(testserver::QuoteFeed(testserver::QuoteMarket::Generated(20000))) {}
};

TEST_F(GeneratedMarketReportTest, RankingOfTwentyThousandCodesPagesFarFromItsStart) {
    int shanghai = 0;
    for (const testserver::Security& s : market.securities()) shanghai += s.type == 0x1101 && s.inCodeTables;
    // Page 10 covers rows 200 to 219, so more than 400 rows leave it well inside the ranking.
    ASSERT_GT(shanghai, 400);
    load(1, 0x1101, 10057, 0);
    list->RequestData(nullptr);
    ASSERT_TRUE(processEventsUntil([&] { return list->m_nCommState == 1; }));
    ASSERT_EQ(list->m_nRowCount, shanghai);
    // Pages hold 20 rows and the division rounds up: 401 rows need 21 pages.
    EXPECT_EQ(list->m_nPageNumT, (shanghai + 19) / 20);
    // Taken now, because loading another page replaces the rows in m_pData.
    const double lastOfFirstPage = change(*list->m_pData[19]);
    list->SetReportPage(10);
    // Pages count from 0, so page 10 starts at row 200. The state was already 1 after the first
    // page, so the start row is awaited as well.
    ASSERT_TRUE(processEventsUntil([&] { return list->m_nCommState == 1 && list->m_nCurSelT == 200; }));
    EXPECT_EQ(list->m_nActivePage, 10);
    EXPECT_TRUE(descendingByChange());
    // Ties the two pages together: the page could be in order within itself and still be the wrong
    // part of the ranking. Equal changes are allowed.
    EXPECT_LE(change(*list->m_pData[0]), lastOfFirstPage);
    EXPECT_EQ(list->m_pData[0]->Stock.m_ciStockCode.m_cCodeType, 0x1101);
}

}  // namespace
