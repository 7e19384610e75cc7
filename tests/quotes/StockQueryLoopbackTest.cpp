// The stock search page against the loopback test server: the code tables
// come over the quote connection, keys typed on the page search them, and
// a code the tables lack goes to the server's code search, whose answer
// lists rows or, with the network search setting, is picked at once.
#include "../comm/ManagerTestSupport.h"
#include "../ui/UITestSupport.h"
#include "comm/ManagerProbe.h"
#include "core/FreshDocuments.h"
#include "core/QMBCSystermConfig.h"
#include "core/QMBStringFunctions.h"
#include "core/QMBUserDefineBlock.h"
#include "market/QMBCDealInitStock.h"
#include "market/QMBStockTypeEx.h"
#include "quotes/QMBStockQueryViewController.h"
#include "shell/QMBUIBaseMessage.h"
#include "testserver/QuoteMarket.h"
#include "testserver/TestServer.h"

#include <gtest/gtest.h>

using testserver::Channel;
using testserver::QuoteMarket;
using testsupport::processEventsUntil;
using Codes = std::vector<std::string>;
using Page = QMBStockQueryViewController;

namespace {

// Key tags for doSelect, not the digits themselves: tag 2 types "8" and tag 0 types "600".
constexpr int k600 = 0, k6 = 7, k8 = 2, k000 = 8;

// Connects the quote manager to a local server and loads the code tables before each test. Stocks
// the page picks are collected through the message observer.
class StockQueryLoopbackTest : public uitest::UIKitTest {
protected:
    void SetUp() override {
        UIKitTest::SetUp();
        QuoteMarket market = QuoteMarket::Small();
        // A name longer than the record's 12 bytes: the server cuts it in a character.
        market.searchOnly.push_back({0x1101, "688002", testserver::gbk("A中华新材料科技"), "ZHXK", 1500, 80});
        // The extra stock has to be in the market before it is installed in the server.
        market.install(server);
        // Port 0 lets the system choose a free port; the chosen one is read back below for the
        // quote address.
        ASSERT_TRUE(server.listen(Channel::Quote, 0));
        QMBCCommDataManager::InitAllComm();
        QMBCCommDataManager::SetHQAddress("127.0.0.1", server.port(Channel::Quote), true);
        g_pStockTypeEx = std::make_unique<QMBStockTypeEx>();
        g_pDealInitStock = std::make_unique<QMBCDealInitStock>();
        g_pDealInitStock->SetCommDataManager(g_pComm.get());
        QMBCCommDataManager::InitComm(nullptr, 0);
        // The session may not exist yet on the first passes, so it is tested before being asked
        // for its state. The tables are requested only once it is connected.
        ASSERT_TRUE(processEventsUntil([] { return ManagerProbe::Session(g_pComm) && ManagerProbe::Session(g_pComm)->IsConnect(); }));
        g_pDealInitStock->ReQuestInitData(258);
        // Waits for the cleared request flag as well as the two entries, so that no test starts
        // while the tables are still being requested.
        ASSERT_TRUE(processEventsUntil([] { return g_pDealInitStock->m_pObjList.size() == 2 && !g_pDealInitStock->m_bRequestInit; }));
        QMBUserDefineBlock::WriteDefaultKeyboard(&g_ayKeyboard, 0);
        QMBUIBaseMessage::SetMessageObserver([this](int nMsg, const platform::MsgParam& w, const platform::MsgParam&) {
            // Messages that carry no stock are ignored. The record is copied, so a pick stays
            // readable after the message is over.
            if (const StockUserInfo* s = w.as<StockUserInfo>()) picks.push_back({nMsg, *s});
        });
    }
    void TearDown() override {
        // The observer writes into this fixture, so it is removed before anything else is taken
        // down.
        QMBUIBaseMessage::SetMessageObserver(nullptr);
        g_ayKeyboard.clear();
        g_pDealInitStock.reset();
        g_pStockTypeEx.reset();
        UIKitTest::TearDown();
    }
    std::shared_ptr<Page> openPage() {
        auto page = std::make_shared<Page>();
        // Asking for the view makes the page load it, which has to happen before keys are typed or
        // rows are read.
        page->view();
        return page;
    }
    static Codes rowCodes(const Page& page) {
        Codes out;
        for (const auto& row : page.queriedData) out.push_back(row[0]);
        return out;
    }
    // Counts the code searches that reached the server, which tells an answer from the tables
    // apart from one that was asked for.
    std::size_t searchFrames() const {
        std::size_t n = 0;
        for (const auto& f : server.quoteFrames())
            if (f.type() == HQ_NEXT_STOCK) ++n;
        return n;
    }

    struct Pick {
        int msg;
        StockUserInfo stock;
    };
    FreshDocuments home;
    testserver::TestServer server {mgrtest::kKey};
    // Declared after the server and therefore destroyed before it, so the connection side goes
    // while the server still exists.
    mgrtest::ScopedComm comm;
    std::vector<Pick> picks;
};

}  // namespace

TEST_F(StockQueryLoopbackTest, TypedCodesSearchTheTablesAndThenTheServer) {
    auto page = openPage();
    // "000" then "00" then "1" is a whole Shenzhen code of the tables: picked at once.
    page->doSelect(k000);
    EXPECT_EQ(rowCodes(*page), (Codes{"000001", "000002", "000012", "000025", "000031", "000047", "000058", "000088"}));
    page->doSelect(13);
    page->doSelect(9);
    ASSERT_EQ(picks.size(), 1u);
    EXPECT_EQ(picks[0].msg, MSG_SEARCH_STOCK);
    EXPECT_EQ(QMBCodeText(picks[0].stock.m_ciStockCode), "000001");
    EXPECT_EQ(searchFrames(), 0u) << "the tables answered";

    // "688" is in no table: the server is asked and lists what it has.
    page->doClearText();
    page->doSelect(k6);
    page->doSelect(k8);
    page->doSelect(k8);
    EXPECT_EQ(page->m_text->text(), "688");
    // The answer comes over the connection, so the rows appear only while events are being
    // processed.
    ASSERT_TRUE(processEventsUntil([&] { return page->queriedData.size() == 2; }));
    EXPECT_EQ(rowCodes(*page), (Codes{"688001", "688002"}));
    EXPECT_EQ(page->queriedData[0][1], "中华新材");
    // In GBK the full name takes 1 + 7 * 2 = 15 bytes. Twelve bytes would end in the first half of
    // the sixth Chinese character, so 1 + 5 * 2 = 11 bytes remain.
    EXPECT_EQ(page->queriedData[1][1], "A中华新材料") << "cut back to the last whole character";
    EXPECT_EQ(g_pDealInitStock->m_pNetStockList.size(), 2u) << "kept for the next local search";

    page->didSelectRowAtIndexPath(page->m_table.get(), platform::NSIndexPath {0, 1});
    ASSERT_EQ(picks.size(), 2u);
    EXPECT_EQ(QMBCodeText(picks[1].stock.m_ciStockCode), "688002");
    EXPECT_EQ(std::string(QMBBufferText(GetStockInfoName(picks[1].stock))), "A中华新材料");
    EXPECT_EQ(picks[1].stock.m_lPrevClose, 1500);

    // The next local search finds them in the kept records, without the server.
    const std::size_t asked = searchFrames();
    // A new page has no rows of its own left over, so what it lists must come from the shared
    // records.
    auto next = openPage();
    next->doSelect(k6);
    next->doSelect(k8);
    next->doSelect(k8);
    // No events are processed after the keys, so these rows must be there as soon as the last key
    // is handled.
    EXPECT_EQ(rowCodes(*next), (Codes{"688001", "688002"}));
    EXPECT_EQ(searchFrames(), asked);
}

TEST_F(StockQueryLoopbackTest, WithTheNetworkSettingOneAnswerIsPickedAtOnce) {
    g_pSystermConfig = std::make_unique<QMBCSystermConfig>();
    g_pSystermConfig->m_bOpenNetSearch = 1;
    auto page = openPage();
    // Zero selects add mode: the pick is then sent as MSG_ADD_USER_STOCK instead of
    // MSG_SEARCH_STOCK.
    page->setSearchOrAddSotck(0);
    // Two keys give two searches, first "600" and then "600000".
    for (int key : {k600, k000}) page->doSelect(key);
    EXPECT_EQ(page->m_text->text(), "600000");
    // Waits for both effects, since the rows and the pick come from different answers: "600" lists
    // eleven stocks, while "600000" matches one, which is picked and leaves the list as it was.
    ASSERT_TRUE(processEventsUntil([&] { return !picks.empty() && !page->queriedData.empty(); }));
    EXPECT_EQ(picks[0].msg, MSG_ADD_USER_STOCK);
    EXPECT_EQ(QMBCodeText(picks[0].stock.m_ciStockCode), "600000");
    EXPECT_EQ(page->m_text->text(), "") << "add mode empties the text for the next stock";
    EXPECT_EQ(rowCodes(*page), (Codes{"600000", "600001", "600002", "600010", "600021", "600035", "600048", "600059",
                                      "600066", "600072", "600083"}))
        << "the answer to \"600\" came first";
}
