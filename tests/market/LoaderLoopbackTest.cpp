// The code-table loader on the quote connection against the loopback test
// server and its market: real sockets, timers on the virtual clock.
#include "comm/ManagerProbe.h"
#include "comm/ManagerTestSupport.h"
#include "core/FreshDocuments.h"
#include "core/QMBCSystermConfig.h"
#include "core/QMBServerListDeal.h"
#include "core/QMBStringFunctions.h"
#include "market/QMBCDealInitStock.h"
#include "market/QMBStockTypeEx.h"
#include "testserver/QuoteFeed.h"
#include "testserver/QuoteMarket.h"
#include "testserver/TestServer.h"
#include "testserver/Wire.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

using testserver::Channel;
using testserver::QuoteMarket;
using testsupport::processEventsUntil;

namespace {

// Runs the code-table loader against a test server over real loopback sockets, from the first
// request to a restart on cached files, a time-out and a reconnect. The fixture opens the server,
// points the comm managers at its port and then builds the loader. A loader test installs a
// market, connects, sends requests and waits in processEventsUntil, because answers arrive through
// the event loop. Time-outs are reached by moving the virtual clock with loop->advance instead.
// Results are read from the loader's own fields, from the files under home and from the frames the
// server counted. The last test needs no server, just the date mark and the clock.
class LoaderPage : public QMBNetSearchPage {
public:
    std::int32_t NetSearchKey() const override { return m_key.value(); }
    void NetSearchResult(QMBCHqDataBuffer* pBuffer) override {
        // A record is listed when SearchStock returns 0 for it. The answer itself is counted even
        // if no record gets that far, so a test can wait for the reply and check its content
        // separately.
        for (const StockInitInfo* record : QMBCDealInitStock::NetSearchAnswerRecords(*pBuffer)) {
            if (g_pDealInitStock->SearchStock(record, true) == 0) listed.emplace_back(QMBCodeText(record->m_ciStockCode));
        }
        ++answers;
    }
    int answers = 0;
    std::vector<std::string> listed;

private:
    platform::RequesterKey m_key {this};
};

class FundPage : public QMBDownFileDelegate {
public:
    void DownLoadFileSucc() override { ++called; }
    int called = 0;
};

class LoaderLoopbackTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Port 0 lets the system pick a free port, so the address below can be set only after
        // listen has succeeded.
        ASSERT_TRUE(server.listen(Channel::Quote, 0));
        QMBCCommDataManager::InitAllComm();
        QMBCCommDataManager::SetHQAddress("127.0.0.1", server.port(Channel::Quote), true);
        g_pStockTypeEx = std::make_unique<QMBStockTypeEx>();
        // Comes last because it hands the loader g_pComm.get(), the raw pointer as it is at that
        // moment.
        startLoader();
    }
    void TearDown() override {
        // The loader holds a raw pointer to the connection manager, so it goes before the
        // fixture's members are destroyed.
        g_pDealInitStock.reset();
        g_pStockTypeEx.reset();
    }
    // A new process's loader over the files of this one.
    void startLoader() {
        // On a second call the assignment destroys the previous loader once the new one is
        // constructed, so nothing held in its memory carries over. Whatever LoadInitData finds
        // must come from the files in home.
        g_pDealInitStock = std::make_unique<QMBCDealInitStock>();
        g_pDealInitStock->SetCommDataManager(g_pComm.get());
        g_pDealInitStock->LoadInitData();
    }
    QMBCDealInitStock& loader() { return *g_pDealInitStock; }
    // Up as after the system login: the quote session counts as connected
    // once its login frame is on its way.
    void connectQuote() {
        QMBCCommDataManager::InitComm(nullptr, 0);
        // There may be no session at first, so the pointer is tested before IsConnect is asked.
        ASSERT_TRUE(processEventsUntil([] { return ManagerProbe::Session(g_pComm) && ManagerProbe::Session(g_pComm)->IsConnect(); }));
    }
    // Counts what reached the server, not what the loader believes it sent. A request that was
    // held back shows as an unchanged number.
    std::size_t framesOf(std::uint16_t type) const {
        std::size_t n = 0;
        for (const auto& f : server.quoteFrames())
            if (f.type() == type) ++n;
        return n;
    }
    std::size_t heldBlocks() { return loader().m_pObjList.size(); }

    // Members are destroyed in reverse order: comm first, then the server, then the loop, and the
    // home folder last. Keep this order when adding a member that uses one of them.
    FreshDocuments home;
    testsupport::ScopedVirtualRunLoop loop;
    testserver::TestServer server {mgrtest::kKey};
    mgrtest::ScopedComm comm;
};

}  // namespace

TEST_F(LoaderLoopbackTest, TablesServerFilesAndSearchComeFromTheServer) {
    const QuoteMarket market = QuoteMarket::Small();
    market.install(server);
    connectQuote();

    loader().ReQuestInitData(258);
    // Both conditions are needed: the blocks show that the tables arrived, the cleared flag that
    // the request is finished and a later one will not be held back.
    ASSERT_TRUE(processEventsUntil([&] { return heldBlocks() == 2 && !loader().m_bRequestInit; }));
    // The mark starts at 0 in a fresh home, so a 1 here was set by the arrival of the data.
    EXPECT_EQ(QMBServerListDeal::GetCount(), 1);
    EXPECT_TRUE(std::filesystem::exists(home.data() + "Setting/INITInfo.dat"));
    const auto messages = comm.alertMessages();
    EXPECT_NE(std::find(messages.begin(), messages.end(), "获取初始化数据成功!"), messages.end());

    // Searches run on what arrived.
    QMBSearchDisplay display;
    QMBSearchRecords records;
    // The query has letters and no digits, so the hit cannot come from matching the code. A
    // display row has the code in column 0 and the name in column 1.
    loader().Search(display, records, "zh", 0);
    ASSERT_FALSE(display.empty());
    EXPECT_EQ(display[0][0], "600001");
    EXPECT_EQ(display[0][1], "中华科技");

    // The block file, the fund-company file and current finance.
    FundPage fundPage;
    loader().setDownfileDelegate(&fundPage, &QMBDownFileDelegate::DownLoadFileSucc);
    loader().RequestSysBlockFile(nullptr);
    loader().RequestFundComClass(false);
    loader().RequestCurrentFinance(0);
    // Three independent requests are open and their answers may finish in any order, so each has
    // its own sign of completion: a cleared flag, a filled list and a file on disk.
    ASSERT_TRUE(processEventsUntil([&] {
        return !loader().m_bRequestBlockInit && !loader().m_pFxj.empty() &&
               std::filesystem::exists(home.data() + "Setting/Fund_Com_Class.ini");
    }));
    // The file's existence says nothing about whether the delegate has been told, so the clock
    // moves on a little before its calls are counted.
    loop->advance(0.05);
    EXPECT_EQ(fundPage.called, 1);
    EXPECT_EQ(loader().LaodSysBlockName(nullptr, false)->GetCount(), 3);
    float value = 0;
    const CodeInfo shares {0x1101, {'6', '0', '0', '0', '0', '0'}};
    EXPECT_TRUE(loader().GetCurrentFinance(&shares, 11151, value));
    EXPECT_FLOAT_EQ(value, 102.0f);

    // A network search: a code the tables lack goes to the cache and is listed.
    LoaderPage page;
    // The loader reports a search result to the page set here, and the key passed to NetSearchCode
    // is that same page's.
    loader().m_pUITableView = &page;
    loader().NetSearchCode("6880", page.NetSearchKey());
    ASSERT_TRUE(processEventsUntil([&] { return page.answers == 1; }));
    // The query is just the beginning of a code: 6880 brings back 688001.
    EXPECT_EQ(page.listed, std::vector<std::string>{"688001"});
    EXPECT_TRUE(std::filesystem::exists(home.data() + "Setting/NetINITInfo.dat"));

    // The next process starts from the caches and asks with current versions.
    startLoader();
    // No request has been made by this loader yet, so the two blocks come from the cache file. The
    // single network record below was likewise saved by the search above.
    EXPECT_EQ(heldBlocks(), 2u);
    EXPECT_EQ(loader().m_pNetStockList.size(), 1u);
    loader().ReQuestInitData(258);
    // This answer brings no blocks, so the block count cannot show its arrival. The cleared
    // request flag is the sign to wait for.
    ASSERT_TRUE(processEventsUntil([&] { return !loader().m_bRequestInit; }));
    // One frame from the first loader and one from this one: holding cached tables does not stop
    // the loader from asking.
    EXPECT_EQ(framesOf(0x0101), 2u);
    EXPECT_EQ(heldBlocks(), 2u) << "an answer without blocks keeps the tables";
}

// The test server's quote feed serves Hong Kong and futures beside Shanghai
// and Shenzhen; its code tables hold each of them, so their menus and names
// come from the tables of their own market.
TEST_F(LoaderLoopbackTest, EveryMarketOfTheQuoteFeedHasItsCodeTables) {
    const QuoteMarket market = QuoteMarket::Small();
    market.install(server);
    g_pSystermConfig = std::make_unique<QMBCSystermConfig>();
    // Market types are given as decimal text: 4352 is 0x1100, 4608 is 0x1200, 8448 is 0x2100,
    // 16640 is 0x4100 and 16896 is 0x4200. Five entries give the five blocks awaited below. They
    // must be set before the request is made.
    g_pSystermConfig->m_ayInitMarket = {"4352", "4608", "8448", "16640", "16896"};
    connectQuote();
    loader().ReQuestInitData(258);
    ASSERT_TRUE(processEventsUntil([&] { return !loader().m_bRequestInit && heldBlocks() == 5; }));
    struct Family {
        std::uint16_t family;
        std::vector<std::string> kinds;
    };
    const Family families[] = {{0x2000, {"主板"}}, {0x4000, {"大连合约", "上海合约"}}};
    for (const Family& f : families) {
        SCOPED_TRACE(f.family);
        const std::shared_ptr<QMBCMenuData> menu = loader().LoadMenu(f.family, 1, nullptr);
        ASSERT_TRUE(menu);
        std::vector<std::string> kinds;
        for (int i = 0; i < menu->GetCount(); ++i) kinds.push_back(menu->GetDataAt(i)->m_strName);
        EXPECT_EQ(kinds, f.kinds);
    }
    const testserver::QuoteFeed feed(market);
    int served = 0;
    for (const testserver::Security& s : feed.securities()) {
        // The top hex digit is the family. 18000 is 0x4650, which masks to 0x4000 and would pass
        // as a futures code, hence its own test below.
        const std::uint16_t family = s.type & 0xF000;
        // The model portfolios' pseudo-stocks (18000) are no market's codes.
        if ((family != 0x2000 && family != 0x4000) || s.type == 18000) continue;
        SCOPED_TRACE(s.code);
        ++served;
        EXPECT_TRUE(s.inCodeTables);
        // The braces zero the whole struct, so a code shorter than the field is followed by zero
        // bytes.
        CodeInfo code{};
        code.m_cCodeType = s.type;
        std::copy(s.code.begin(), s.code.end(), code.m_cCode);
        const StockInitInfo* record = loader().GetStockInitInfo(&code);
        ASSERT_NE(record, nullptr);
        // The name may fill its field without a closing zero, so reading stops at 12 bytes. The
        // comparison is made on GBK bytes, with no conversion.
        EXPECT_EQ(std::string(record->m_cStockName, strnlen(record->m_cStockName, 12)), s.gbkName);
    }
    // Guards the loop itself: if the filter skipped everything, the checks inside would pass
    // without having run.
    EXPECT_EQ(served, 8);
    // TearDown does not touch this global. Left in place, it would make the next test ask for
    // these markets too.
    g_pSystermConfig.reset();
}

TEST_F(LoaderLoopbackTest, GeneratedMarketOfTwentyThousandCodesArrivesCompressed) {
    QuoteMarket market = QuoteMarket::Generated(20000);
    market.compressAbove = 1024;
    market.install(server);
    std::vector<std::string> all;
    // Every block type becomes decimal text, the form m_ayInitMarket takes, so 0x1100 is added as
    // "4352".
    for (const auto& b : market.blocks) all.push_back(std::to_string(b.type));
    g_pSystermConfig = std::make_unique<QMBCSystermConfig>();
    g_pSystermConfig->m_ayInitMarket = all;
    connectQuote();

    loader().ReQuestInitData(258);
    ASSERT_TRUE(processEventsUntil([&] { return heldBlocks() == 6; }, 20.0));
    int total = 0;
    // The stock counts are added up over all held blocks, so codes lost from any one of them would
    // leave the sum short of 20000.
    for (const QMBCHqDataBuffer& held : loader().m_pObjList) total += QMBCDealInitStock::GetOneMarketData(&held)->stockCount;
    EXPECT_EQ(total, 20000);
    EXPECT_EQ(loader().m_pHKMarketMenu.size(), 1u);
    EXPECT_EQ(loader().m_pWHMarketMenu.size(), 1u);
    const CodeInfo futures {0x4501, {'I', 'F', '0', '0', '0', '7'}};
    ASSERT_NE(loader().GetStockInitInfo(&futures), nullptr);
    EXPECT_EQ(g_pStockTypeEx->Get(0x4501)->m_nTotalTime, 270);
    g_pSystermConfig.reset();
}

TEST_F(LoaderLoopbackTest, RequestThatIsNeverAnsweredStopsBlockingAfterTheTimeOut) {
    const QuoteMarket market = QuoteMarket::Small();
    market.install(server);
    int asked = 0;
    // The first request gets an empty list, meaning no frame goes back, and each later one gets
    // the real answer. The handler is set after install so that it is the one in force for this
    // type.
    server.setQuoteHandler(0x0101, [&](const testserver::QuoteFrame& frame) {
        return ++asked == 1 ? std::vector<std::string>{} : std::vector<std::string>{market.initAnswer(frame.payload)};
    });
    connectQuote();
    loader().ReQuestInitData(258);
    // The frame has to reach the server before the clock is moved, or the count of 1 below would
    // not yet hold.
    ASSERT_TRUE(processEventsUntil([&] { return asked == 1; }));
    loader().ReQuestInitData(258);
    loop->advance(QMBCDealInitStock::kRequestTimeoutSeconds / 2);
    loader().ReQuestInitData(258);
    EXPECT_EQ(framesOf(0x0101), 1u) << "outstanding: no second request";
    // Half the time-out has passed already, so this ends 0.5 s beyond the limit of the first
    // request. Had the refused request in the middle restarted the clock, the flag would still be
    // set here.
    loop->advance(QMBCDealInitStock::kRequestTimeoutSeconds / 2 + 0.5);
    EXPECT_FALSE(loader().m_bRequestInit);

    loader().ReQuestInitData(258);
    ASSERT_TRUE(processEventsUntil([&] { return heldBlocks() == 2 && !loader().m_bRequestInit; }));
    EXPECT_EQ(asked, 2);
}

TEST_F(LoaderLoopbackTest, CloseByTheServerReconnectsAndCloseOnRequestDoesNot) {
    QuoteMarket::Small().install(server);
    connectQuote();
    loader().ReQuestInitData(258);
    ASSERT_TRUE(processEventsUntil([&] { return heldBlocks() == 2; }));
    const int first = server.lastConnection(Channel::Quote);

    loader().RequestSysBlockFile(nullptr);
    // Stalling keeps the block answer from clearing the flag, so the request is still outstanding
    // when the connection drops. The server still counts the frame that came in.
    server.setStalled(first, true);
    ASSERT_TRUE(processEventsUntil([&] { return framesOf(0x0708) == 1; }));
    server.dropConnection(first);
    ASSERT_TRUE(processEventsUntil([&] { return server.connectionCount(Channel::Quote) == 2; }))
        << "the loader reconnects at once, without waiting for the heartbeat";
    EXPECT_FALSE(loader().m_bRequestBlockInit) << "the close cancelled the outstanding request";

    // Disconnect has to meet a connected session. Called during the reconnect, it would test
    // something else.
    ASSERT_TRUE(processEventsUntil([&] { return ManagerProbe::Session(g_pComm) && ManagerProbe::Session(g_pComm)->IsConnect(); }));
    g_pComm->Disconnect();
    // The close is reported as it happens: the session is put aside and none
    // takes its place (a reconnect starts the next one from that report).
    ASSERT_TRUE(processEventsUntil([&] { return !ManagerProbe::Session(g_pComm); })) << "no new session after a close on request";
    // The count includes connections already ended: the first and the reconnect make 2, and a
    // third would mean that the requested close was treated like a drop.
    EXPECT_EQ(server.connectionCount(Channel::Quote), 2);
}

TEST(RefreshMarkTest, TodaysMarkLapsesWhenTheDateChanges) {
    FreshDocuments home;
    testsupport::ScopedVirtualRunLoop loop;  // 2023-11-15 06:13:20 in Shanghai
    EXPECT_EQ(QMBServerListDeal::GetCount(), 0);
    QMBServerListDeal::SetCount(1);
    EXPECT_EQ(QMBServerListDeal::GetCount(), 1);
    loop->advance(17 * 3600);  // 23:13:20 the same day
    EXPECT_EQ(QMBServerListDeal::GetCount(), 1);
    // The mark is just 18 hours old at this point, so it lapses because the date changed and not
    // because of its age.
    loop->advance(3600);  // past midnight
    EXPECT_EQ(QMBServerListDeal::GetCount(), 0);
}
