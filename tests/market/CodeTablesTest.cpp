// The code tables without a network: the initial-data request, taking
// answers, the INITInfo.dat cache, lookups and the kinds given to the
// trading-time table.
#include "MarketTestSupport.h"

#include "core/QMBServerListDeal.h"
#include "market/MarketCacheFile.h"

#include <gtest/gtest.h>

#include <filesystem>

using markettest::MarketBlockData;
using markettest::MarketHome;
using markettest::QuoteMarket;
using markettest::answerHead;
using markettest::code;
using markettest::deliver;
using markettest::heldTypes;
using markettest::initAnswer;
using markettest::initInfoFile;
using markettest::le16;
using markettest::le32;
using markettest::text;
using testsupport::readFile;
using testsupport::writeFile;

namespace {

// Each test gets its own fixture, so blocks taken by one test never reach the next. blocks[0] is
// the Shanghai block (0x1100) and blocks[1] the Shenzhen block (0x1200). Tests compare against
// their serialized bytes, so a change to the small sample market also changes sizes, codes and
// versions expected further down.
class CodeTablesTest : public ::testing::Test {
protected:
    std::string shanghai() const { return market.blocks[0].bytes(); }
    std::string shenzhen() const { return market.blocks[1].bytes(); }
    // A block of one market type with the given codes.
    static std::string blockOf(std::uint16_t type, std::uint32_t version, std::vector<testserver::MarketStock> stocks) {
        MarketBlockData b;
        b.name = "测试";
        b.type = type;
        b.version = version;
        b.stocks = std::move(stocks);
        return b.bytes();
    }
    static testserver::MarketStock stock(std::uint16_t type, const char* code) {
        return testserver::MarketStock {type, code, testserver::gbk("股票"), "GP", 100, 10};
    }
    void takeAnswer(const std::string& answer) { deliver(h.loader(), answer); }

    MarketHome h;
    QuoteMarket market = QuoteMarket::Small();
};

}  // namespace

TEST_F(CodeTablesTest, RequestWithoutConfiguredMarketsAsksForShanghaiThenShenzhen) {
    std::int32_t length = 0;
    std::unique_ptr<char[]> packet = h.loader().OrvGetInitData(length, false, 0);
    ASSERT_TRUE(packet);
    // The expected packet is a 16-byte head, 8 bytes of counts, one 8-byte entry per market (type,
    // zero, version) and 12 zero bytes: 24 + 2 * 8 + 12 = 52. The first count is the number of
    // markets plus two, so 4 here. Both versions are 0 because no block is held yet.
    const std::string expected = le16(0x0101) + std::string(6, '\0') + std::string(8, '\0') + le16(4) + le16(0) +
                                 le16(2) + le16(0) + le16(0x1100) + le16(0) + le32(0) + le16(0x1200) + le16(0) +
                                 le32(0) + std::string(12, '\0');
    ASSERT_EQ(length, 52);
    EXPECT_EQ(std::string(packet.get(), 52), expected);
}

TEST_F(CodeTablesTest, RequestCarriesTheVersionOfTheHeldBlockOfEachConfiguredMarket) {
    // Markets are configured as decimal text and requested in the configured order, not the held
    // order: Shenzhen leads the packet although its block was taken second. No 0x2000 block is
    // held, so that entry goes out with version 0.
    h.config().m_ayInitMarket = {"4608", "4352", "8192"};  // 0x1200, 0x1100, 0x2000
    takeAnswer(initAnswer({shanghai(), shenzhen()}));
    std::int32_t length = 0;
    std::unique_ptr<char[]> packet = h.loader().OrvGetInitData(length, false, 0);
    // Three markets give 24 + 3 * 8 + 12 = 60 bytes, with the entries at offsets 24, 32 and 40.
    ASSERT_EQ(length, 60);
    const std::string bytes(packet.get(), 60);
    EXPECT_EQ(testserver::readU16(bytes, 16), 5) << "code count n + 2";
    EXPECT_EQ(testserver::readU16(bytes, 20), 3);
    EXPECT_EQ(bytes.substr(24, 8), le16(0x1200) + le16(0) + le32(20240602));
    EXPECT_EQ(bytes.substr(32, 8), le16(0x1100) + le16(0) + le32(20240601));
    EXPECT_EQ(bytes.substr(40, 8), le16(0x2000) + le16(0) + le32(0));
    EXPECT_EQ(bytes.substr(48), std::string(12, '\0'));
}

TEST_F(CodeTablesTest, RequestIsSentOnceWhileOutstandingAndShowsTheProgressBox) {
    h.loader().ReQuestInitData(258);
    // The first request is still unanswered, so this call must neither send another packet nor
    // open another box.
    h.loader().ReQuestInitData(258);
    EXPECT_EQ(h.manager.ofType(0x0101).size(), 1u);
    EXPECT_TRUE(h.loader().m_bRequestInit);
    ASSERT_EQ(h.alerts.openAlerts().size(), 1u);
    EXPECT_EQ(h.alerts.openAlerts()[0]->content.message, "正在请求数据...");
    EXPECT_EQ(h.alerts.openAlerts()[0]->content.buttons, std::vector<std::string>{"取消"});
    EXPECT_EQ(h.alerts.openAlerts()[0]->content.title, "");
    EXPECT_TRUE(h.alerts.openAlerts()[0]->content.activityIndicator) << "a spinner turns in the box";
}

TEST_F(CodeTablesTest, AnswersMergeOrReplaceTheHeldBlocks) {
    const std::string shanghaiV2 = blockOf(0x1100, 2, {stock(0x1101, "600009")});
    const std::string hongKong = blockOf(0x2000, 1, {stock(0x2001, "00005")});
    struct Case {
        const char* what;
        // Whether m_bRequestInit is set when the answer arrives. It decides between merging into
        // the held blocks and also dropping those that were not asked for.
        bool asked;
        std::vector<std::string> answer;
        std::vector<std::uint16_t> held;
    };
    const Case cases[] = {
        {"unasked answer with Shanghai only: merged", false, {shanghaiV2}, {0x1100, 0x1200, 0x2000}},
        {"asked answer with Shanghai only: Shenzhen was asked and is current, so it stays", true, {shanghaiV2},
         {0x1100, 0x1200}},
        {"asked answer with another market: the unasked held block goes", true, {shanghaiV2, hongKong},
         {0x1100, 0x1200, 0x2000}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every round starts again from the same three held blocks, because the previous round has
        // changed the list.
        h.loader().m_pObjList.clear();
        takeAnswer(initAnswer({shanghai(), shenzhen(), hongKong}));
        ASSERT_EQ(heldTypes(h.loader()), (std::vector<std::uint16_t>{0x1100, 0x1200, 0x2000}));
        if (c.asked) {
            // Index 2 is the 0x2000 block. It is taken out and a 0x5100 block is put at the end,
            // so the list is 0x1100, 0x1200, 0x5100. No markets are configured, so only the first
            // two count as asked for, and 0x5100 must be gone after either asked answer. In the
            // last case 0x2000 is back because the answer itself brings it.
            h.loader().m_pObjList.erase(h.loader().m_pObjList.begin() + 2);  // Hong Kong held but not asked
            h.loader().m_pObjList.push_back(QMBCHqDataBuffer());
            // 36 bytes are enough for a block without kinds or codes: the 32-byte head and the 4
            // bytes after it.
            h.loader().m_pObjList.back().CopyData(blockOf(0x5100, 1, {}).data(), 36);
        }
        h.loader().m_bRequestInit = c.asked;
        takeAnswer(initAnswer(c.answer));
        EXPECT_EQ(heldTypes(h.loader()), c.held);
        int size = 0;
        ASSERT_NE(h.loader().GetStockArray(0x1100, size), nullptr);
        // The Shanghai block from the setup answer holds several codes and its second version only
        // 600009, so a size of 1 can only come from the new block.
        EXPECT_EQ(size, 1) << "the Shanghai block was replaced";
    }
}

TEST_F(CodeTablesTest, AnswerWithoutBlocksChangesAndSavesNothing) {
    takeAnswer(initAnswer({}, 0));
    EXPECT_TRUE(h.loader().m_pObjList.empty());
    EXPECT_FALSE(std::filesystem::exists(h.setting("INITInfo.dat")));
    // An answer without blocks still marks the refresh as done, although no cache file is written.
    // An answer whose only block is cut, as in the next test, must leave the mark at 0.
    EXPECT_EQ(QMBServerListDeal::GetCount(), 1) << "the tables are as new as the server has them";
}

TEST_F(CodeTablesTest, TruncatedAnswerKeepsTheWholeBlocksBeforeTheCut) {
    std::string answer = initAnswer({shanghai(), shenzhen()});
    // The five missing bytes belong to Shenzhen, the last block. Shanghai lies wholly before the
    // cut and is still taken.
    answer.resize(answer.size() - 5);
    h.loader().m_bRequestInit = true;
    takeAnswer(answer);
    EXPECT_EQ(heldTypes(h.loader()), std::vector<std::uint16_t>{0x1100});
    EXPECT_NE(h.log().find("does not fit"), std::string::npos);

    // Nothing whole at all: nothing taken, not marked refreshed, no success notice.
    h.loader().m_pObjList.clear();
    // The first half of the test may have set the mark and shown notices, so both are reset.
    // Otherwise the checks below would see leftovers.
    QMBServerListDeal::SetCount(0);
    h.alerts.clear();
    h.loader().m_bRequestInit = true;
    // 40 bytes hold the 32-byte head and only 8 bytes of the first 80-byte kind, so there is no
    // whole block to take.
    takeAnswer(initAnswer({shanghai().substr(0, 40)}));
    EXPECT_TRUE(h.loader().m_pObjList.empty());
    EXPECT_EQ(QMBServerListDeal::GetCount(), 0);
    for (const auto& shown : h.alerts.alerts()) EXPECT_NE(shown.content.message, "获取初始化数据成功!");
}

TEST_F(CodeTablesTest, BlocksWithNegativeOrInconsistentCountsAreRefused) {
    std::string negativeKinds = shanghai();
    // The kind count is a signed 16-bit number at offset 22, so FF FF reads as -1. It must be
    // refused before it is used to compute where the codes start.
    negativeKinds[22] = '\xFF';
    negativeKinds[23] = '\xFF';
    std::string tooManyCodes = shanghai();
    const int codes = static_cast<int>(market.blocks[0].stocks.size());
    // The code count follows the 32-byte head and the five kinds of 80 bytes, at 32 + 400 = 432.
    // Raising its low byte by one makes the block claim a code that its bytes do not contain.
    const std::size_t codeCountAt = 32 + 80 * 5;
    tooManyCodes[codeCountAt] = static_cast<char>(tooManyCodes[codeCountAt] + 1);
    struct Case {
        const char* what;
        std::string block;
    };
    const Case cases[] = {{"negative kind count", negativeKinds}, {"one code more than the bytes", tooManyCodes},
                          {"only a head", shanghai().substr(0, 20)}};
    for (const Case& c : cases) {
        h.loader().m_pObjList.clear();
        takeAnswer(initAnswer({c.block}));
        EXPECT_TRUE(h.loader().m_pObjList.empty()) << c.what;
        // The same block is also given to AddMarketData directly, so the refusal is shown to lie
        // in that check too and not only in the reading of the answer around it.
        EXPECT_FALSE(h.loader().AddMarketData(c.block.data(), codes, static_cast<int>(c.block.size()))) << c.what;
    }
    const std::string good = shanghai();
    EXPECT_TRUE(h.loader().AddMarketData(good.data(), codes, static_cast<int>(good.size())));
    // The caller's code count has to match the block's own. The bytes are the ones accepted just
    // above, and one code fewer in the argument is enough for a refusal.
    EXPECT_FALSE(h.loader().AddMarketData(good.data(), codes - 1, static_cast<int>(good.size()))) << "count disagrees";
}

TEST_F(CodeTablesTest, SuccessNoticeAndRefreshMarkFollowAnAskedAnswer) {
    h.loader().ReQuestInitData(258);
    // The mark must still be 0 after the request alone, so that the 1 below is known to come from
    // the answer.
    ASSERT_EQ(QMBServerListDeal::GetCount(), 0);
    takeAnswer(initAnswer({shanghai(), shenzhen()}));
    EXPECT_FALSE(h.loader().m_bRequestInit);
    EXPECT_EQ(QMBServerListDeal::GetCount(), 1);
    const auto messages = h.alertMessages();
    EXPECT_NE(std::find(messages.begin(), messages.end(), "获取初始化数据成功!"), messages.end());
    // The notice goes by itself after two seconds; the progress box at its next tick.
    h.loop->advance(2.1);
    EXPECT_TRUE(h.alerts.openAlerts().empty());
}

TEST_F(CodeTablesTest, CacheFileRoundTrip) {
    takeAnswer(initAnswer({shanghai(), shenzhen()}));
    // The file is a run of entries, each a 4-byte length followed by the block exactly as the
    // server sent it.
    EXPECT_EQ(readFile(h.setting("INITInfo.dat")), initInfoFile({shanghai(), shenzhen()}));

    // A new loader holds no blocks, so whatever it shows after LoadInitData was read from the
    // file. It needs the manager as well, since loading may send a request for markets the file
    // does not have.
    g_pDealInitStock = std::make_unique<QMBCDealInitStock>();
    g_pDealInitStock->SetCommDataManager(&h.manager);
    h.loader().LoadInitData();
    EXPECT_EQ(heldTypes(h.loader()), (std::vector<std::uint16_t>{0x1100, 0x1200}));
    EXPECT_EQ(h.manager.ofType(0x0101).size(), 0u) << "both markets are there: nothing to ask";
    EXPECT_EQ(h.loader().m_pHQMarketMenu.size(), 3u) << "union, Shanghai and Shenzhen menus";
    // 4352 is 0x1100 in decimal, the Shanghai block.
    EXPECT_NE(h.log().find("Open InitFile FindMarketInfo4352"), std::string::npos);
}

TEST_F(CodeTablesTest, LoadingStopsAtAnEmptyOrDamagedEntryAndKeepsTheBlocksBeforeIt) {
    const std::string good = initInfoFile({shanghai(), shenzhen()});
    std::string badCounts = good;
    // 4 skips the entry's length and 22 is the low byte of the kind count. With six kinds instead
    // of five the codes would start 80 bytes later, so the counts no longer agree with the entry's
    // length.
    badCounts[4 + 22] = 6;  // Shanghai claims six kinds
    std::string secondBadCounts = good;
    // The second entry starts after the first length and the Shanghai block; its own length takes
    // another 4 bytes before the kind count at 22.
    secondBadCounts[4 + shanghai().size() + 4 + 22] = 6;  // Shenzhen does
    using Types = std::vector<std::uint16_t>;
    struct Case {
        const char* what;
        std::string file;
        Types kept;
        // A length of 0 is a regular end and does not count as damage, even when it comes first
        // and nothing is kept. Bytes that fit no entry do count, even when both blocks were read
        // whole.
        bool damaged;  // logged, and today's refresh is asked for again
    };
    const Case cases[] = {
        {"an entry of length 0 ends the file", initInfoFile({shanghai()}) + le32(0) + initInfoFile({shenzhen()}),
         Types{0x1100}, false},
        {"length 0 first", le32(0) + good, Types{}, false},
        {"cut inside the second block", good.substr(0, good.size() - 10), Types{0x1100}, true},
        {"bytes left over", good + "xy", Types{0x1100, 0x1200}, true},
        {"a length past the end", le32(1u << 30) + shanghai(), Types{}, true},
        {"counts that disagree with the first entry", badCounts, Types{}, true},
        {"counts that disagree with the second entry", secondBadCounts, Types{0x1100}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The mark starts at 1, so a fall to 0 shows that damage asked for a new refresh.
        QMBServerListDeal::SetCount(1);
        writeFile(h.setting("INITInfo.dat"), c.file);
        g_pDealInitStock = std::make_unique<QMBCDealInitStock>();
        g_pDealInitStock->SetCommDataManager(&h.manager);
        h.manager.sent.clear();
        // The log runs on through all the rounds. Searching from its present end keeps a message
        // of an earlier case from being taken for this one's.
        const std::size_t logged = h.log().size();
        h.loader().LoadInitData();
        EXPECT_EQ(heldTypes(h.loader()), c.kept);
        EXPECT_EQ(QMBServerListDeal::GetCount(), c.damaged ? 0 : 1) << "start-up refreshes after damage";
        EXPECT_EQ(h.log().find("INITInfo.dat cut short", logged) != std::string::npos, c.damaged);
        // The request at once depends on what is held, not on damage: with bytes left over both
        // blocks are there and nothing is sent, yet the mark is reset for the start-up refresh.
        const bool bothHeld = c.kept.size() == 2;
        EXPECT_EQ(h.manager.ofType(0x0101).size(), bothHeld ? 0u : 1u) << "missing markets are asked for at once";
    }
}

TEST_F(CodeTablesTest, MissingCacheFallsBackToTheBundleCopy) {
    // No file has been written to the settings place yet, so the loader has to turn to the bundle.
    writeFile(h.home.bundle() + "INITInfo.dat", initInfoFile({shanghai(), shenzhen()}));
    h.loader().LoadInitData();
    EXPECT_EQ(heldTypes(h.loader()), (std::vector<std::uint16_t>{0x1100, 0x1200}));
    EXPECT_NE(h.log().find("Documents INITInfo.dat not Exist"), std::string::npos);

    std::filesystem::remove(h.home.bundle() + "INITInfo.dat");
    // The old loader still holds the bundle's blocks. A new one is needed for the empty list below
    // to mean that nothing could be read.
    g_pDealInitStock = std::make_unique<QMBCDealInitStock>();
    h.loader().LoadInitData();
    EXPECT_TRUE(h.loader().m_pObjList.empty());
    EXPECT_NE(h.log().find("Open InitFile Error"), std::string::npos);
    // A file that exists but is empty takes another path than one that does not exist, and logs a
    // message of its own.
    writeFile(h.setting("INITInfo.dat"), "");
    h.loader().LoadInitData();
    EXPECT_NE(h.log().find("Open InitFile FileSize <= 0"), std::string::npos);
}

TEST_F(CodeTablesTest, CacheParserTakesWholeEntriesUpToTheFirstEmptyOrDamagedOne) {
    struct Case {
        const char* what;
        std::string bytes;
        std::size_t offset;
        MarketCacheRead read;
        std::size_t entries;
    };
    // A description entry carries a 16-byte answer head before its block. The offset argument
    // tells the parser where in the entry the block begins, so the same checks serve both kinds of
    // file.
    const std::string described = answerHead(0x0709) + shanghai();
    const Case cases[] = {
        {"two blocks", initInfoFile({shanghai(), shenzhen()}), 0, MarketCacheRead::Ok, 2},
        {"nothing", "", 0, MarketCacheRead::Empty, 0},
        {"not a block", le32(3) + "abc", 0, MarketCacheRead::Cut, 0},
        {"a block, then length 0 and more", initInfoFile({shanghai()}) + le32(0) + "junk", 0, MarketCacheRead::Ok, 1},
        {"a block, then two bytes", initInfoFile({shanghai()}) + "xy", 0, MarketCacheRead::Cut, 1},
        {"a description after its head", initInfoFile({described}), 16, MarketCacheRead::Ok, 1},
        {"a block without the head", initInfoFile({shanghai()}), 16, MarketCacheRead::Cut, 0},
        {"only a head", initInfoFile({answerHead(0x0709)}), 16, MarketCacheRead::Cut, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<QMBCHqDataBuffer> entries;
        EXPECT_EQ(ParseMarketCache(c.bytes, entries, c.offset), c.read);
        // Whole entries read before the damage are handed over even when the result is Cut: a
        // block followed by two bytes gives Cut with one entry. Empty is returned for no bytes at
        // all.
        EXPECT_EQ(entries.size(), c.entries);
    }
}

TEST_F(CodeTablesTest, LookupsByExactTypeAndWithoutTheKind) {
    // The first block carries a full type with a kind, 0x1101, so that the lookups give different
    // results. FindMarketInfo compares the whole type and finds only 0x1101. GetBourseInfo drops
    // the kind from the held type but not from the one asked for, so 0x1100 matches and 0x1101
    // does not.
    takeAnswer(initAnswer({blockOf(0x1101, 3, {stock(0x1101, "600000")}), shenzhen()}));
    EXPECT_EQ(h.loader().FindMarketInfo(0x1100), -1);
    EXPECT_EQ(h.loader().FindMarketInfo(0x1101), 0);
    ASSERT_TRUE(h.loader().GetBourseInfo(0x1100).has_value());
    EXPECT_EQ(h.loader().GetBourseInfo(0x1100)->version, 3u);
    EXPECT_FALSE(h.loader().GetBourseInfo(0x1101).has_value());
    std::vector<StockInitInfo*> runs;
    std::vector<int> sizes;
    // 0x1000 covers both held blocks, 0x1101 and 0x1200. The runs come back in held order: one
    // code, then all of Shenzhen's.
    EXPECT_EQ(h.loader().GetStockArray(0x1000, runs, sizes), 2);
    EXPECT_EQ(sizes, (std::vector<int>{1, static_cast<int>(market.blocks[1].stocks.size())}));
    EXPECT_EQ(h.loader().GetStockArray(0x2000, runs, sizes), 0);
}

TEST_F(CodeTablesTest, NextAndPreviousStockWrapWithinTheBlock) {
    takeAnswer(initAnswer({shanghai(), shenzhen(), blockOf(0x2000, 1, {stock(0x2001, "00005")})}));
    // 510050 is the last code of the Shanghai block and 1A0001 the first. Other blocks follow in
    // the list, so a step that ignored the block's end would land on a Shenzhen code.
    const CodeInfo last = code(0x1104, "510050");
    const CodeInfo first = code(0x1100, "1A0001");
    auto next = h.loader().GetNextStock(&last);
    ASSERT_TRUE(next);
    EXPECT_EQ(QMBCodeText(next->m_ciStockCode), "1A0001");
    auto prev = h.loader().GetPrevStock(&first);
    ASSERT_TRUE(prev);
    EXPECT_EQ(QMBCodeText(prev->m_ciStockCode), "510050");
    auto middle = h.loader().GetNextStock(&first);
    ASSERT_TRUE(middle);
    EXPECT_EQ(QMBCodeText(middle->m_ciStockCode), "600000");
    const CodeInfo lone = code(0x2001, "00005");
    // Wrapping in a block of one code would return the same stock, so no neighbour is reported.
    EXPECT_FALSE(h.loader().GetNextStock(&lone)) << "a block of one code";
    EXPECT_FALSE(h.loader().GetPrevStock(&lone));
    const CodeInfo absent = code(0x1101, "699999");
    EXPECT_FALSE(h.loader().GetNextStock(&absent));
    EXPECT_FALSE(h.loader().GetStockUserInfo(&absent));
}

TEST_F(CodeTablesTest, StockRecordOfAFullNameLeavesThePinyinOut) {
    takeAnswer(initAnswer({shanghai(), shenzhen()}));
    const CodeInfo full = code(0x1101, "600002");
    const StockInitInfo* record = h.loader().GetStockInitInfo(&full);
    ASSERT_NE(record, nullptr);
    // Six Chinese characters fill the first 12 bytes of the name field in GBK, and the initials
    // follow without a terminator. Anyone reading the name from the table record has to stop at 12
    // bytes.
    EXPECT_EQ(std::string(record->m_cStockName + 12, 4), "SLKJ") << "the table holds the initials";
    std::unique_ptr<StockUserInfo> stock = h.loader().GetStockUserInfo(&full);
    ASSERT_TRUE(stock);
    EXPECT_EQ(text(GetStockInfoName(*stock)), "示例科技股份");
    // The copy has zeros where the initials were, so the name reads as the six characters alone.
    EXPECT_EQ(std::string(stock->m_cStockName + 12, 4), std::string(4, '\0'));
    EXPECT_EQ(stock->m_lPrevClose, 45120);
    EXPECT_EQ(stock->m_l5DayVol, 8000u);
}

TEST_F(CodeTablesTest, NamedKindsWithCodesReplaceTheTradingTimes) {
    MarketBlockData b = market.blocks[0];
    // Two sessions of 135 minutes each, 690 - 555 and 915 - 780, give the total of 270 set below.
    b.kinds[1].sessions = {{555, 690}, {780, 915}};
    b.kinds[1].totalMinutes = 270;
    b.kinds[4].name = "";  // a kind without a name is not taken
    takeAnswer(initAnswer({b.bytes(), shenzhen()}));
    ASSERT_NE(g_pStockTypeEx->Get(0x1101), nullptr);
    EXPECT_EQ(g_pStockTypeEx->Get(0x1101)->m_nStockType, 0x1101);
    EXPECT_EQ(g_pStockTypeEx->Get(0x1101)->m_nTotalTime, 270);
    EXPECT_EQ(g_pStockTypeEx->Get(0x1101)->m_union.m_nPriceDecimal.m_nCloseTime, 2);
    // Get falls back to the 0x1100 record when a kind has none of its own, so the result is not
    // null. Only the type stored in the record tells which of the two was found.
    EXPECT_EQ(g_pStockTypeEx->Get(0x1104)->m_nStockType, 0x1100) << "unnamed: the market's own record serves";
    EXPECT_EQ(g_pStockTypeEx->Get(0x1103)->m_nStockType, 0x1100) << "a kind without codes is not taken";
    EXPECT_EQ(g_pStockTypeEx->Get(0x1201)->m_nStockType, 0x1201);
}

TEST_F(CodeTablesTest, OneMarketRequestAndMarketDescriptions) {
    std::int32_t length = 0;
    auto one = QMBCDealInitStock::GetQuestOneInitData(0x1200, length);
    // 16 bytes of head, two zero numbers, the market type and 6 zero bytes: 16 + 2 + 2 + 2 + 6 =
    // 28.
    ASSERT_EQ(length, 28);
    EXPECT_EQ(std::string(one.get(), 28), le16(0x070A) + std::string(14, '\0') + le16(0) + le16(0) + le16(0x1200) +
                                              std::string(6, '\0'));

    auto all = h.loader().GetQuestMarketInfo(0, true, length);
    ASSERT_EQ(length, 36);
    // The count is again the number of market entries plus two. No market is listed here, so it is
    // 2 and the length is 24 + 0 + 12 = 36.
    EXPECT_EQ(testserver::readU16(std::string(all.get(), 36), 16), 2);
    const std::string description = answerHead(0x0709, 77) + shanghai();
    deliver(h.loader(), description);
    ASSERT_EQ(h.loader().m_pMarketInfoList.size(), 1u);
    // The stored description carries its total length, head included, at offset 4 of the head.
    EXPECT_EQ(testserver::readI32(std::string(h.loader().m_pMarketInfoList[0].data(), 8), 4),
              static_cast<std::int32_t>(description.size()));
    auto family = h.loader().GetQuestMarketInfo(0x1000, false, length);
    // Two markets are listed: 24 + 2 * 8 + 12 = 52. Shanghai's version comes from the description
    // taken just above, since no block was taken into the code tables in this test.
    ASSERT_EQ(length, 52);
    const std::string request(family.get(), 52);
    EXPECT_EQ(testserver::readU16(request, 20), 2);
    EXPECT_EQ(request.substr(24, 8), le16(0x1100) + le16(0) + le32(20240601));
    // MarketInfo.dat holds one entry, the description with its 4-byte length in front.
    EXPECT_EQ(readFile(h.setting("MarketInfo.dat")).size(), description.size() + 4);
}
