// Code search on the tables and the network-search cache, the network
// search request and answer, and NetINITInfo.dat.
#include "MarketTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

using markettest::MarketBlockData;
using markettest::MarketHome;
using markettest::answerHead;
using markettest::code;
using markettest::deliver;
using markettest::heldTypes;
using markettest::initAnswer;
using markettest::le16;
using markettest::le32;
using testserver::MarketStock;
using testserver::QuoteMarket;
using testsupport::readFile;
using testsupport::writeFile;

namespace {

// The name is given as UTF-8 and stored as GBK, the encoding the tables hold. Code and initials
// are plain ASCII and go in unchanged.
MarketStock stock(std::uint16_t type, const char* code, const char* pinyin, const char* name = "股票") {
    return MarketStock {type, code, testserver::gbk(name), pinyin, 100, 10};
}

// The block's type is the run the loader files it under, such as 0x1100; the records inside carry
// their own types, such as 0x1101.
std::string blockOf(std::uint16_t type, std::vector<MarketStock> stocks) {
    MarketBlockData b;
    b.name = "测试";
    b.type = type;
    b.stocks = std::move(stocks);
    return b.bytes();
}

// The record bytes of a code, as the tables and the cache hold them.
StockInitInfo initInfo(const MarketStock& s) {
    // Builds a block of one record and cuts off the 36 bytes in front of it, so the record has the
    // same byte layout as one that came in an answer.
    const std::string bytes = blockOf(s.type, {s}).substr(36);
    StockInitInfo record;
    std::memcpy(&record, bytes.data(), sizeof record);
    return record;
}

// A page that keeps the bytes of each answer handed to it. They are copied, so a test can compare
// them after the buffer has gone.
class Page : public QMBNetSearchPage {
public:
    explicit Page(std::int32_t key) : m_key(key) {}
    std::int32_t NetSearchKey() const override { return m_key; }
    void NetSearchResult(QMBCHqDataBuffer* pBuffer) override {
        answers.emplace_back(pBuffer->data(), static_cast<std::size_t>(pBuffer->size()));
    }
    std::vector<std::string> answers;

private:
    std::int32_t m_key;
};

class CodeSearchTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The records overlap on purpose: 600001 matches AB by its initials, AB1234 by initials
        // and code alike, and ZG1234 matches ZG by its code alone. 000300 sits in the Shanghai
        // block, so a query of 000 has hits in both runs.
        deliver(h.loader(), initAnswer({blockOf(0x1100, {stock(0x1101, "600000", "ZGYH"), stock(0x1101, "600001", "ABCD"),
                                                         stock(0x1101, "600002", "ZGDC"), stock(0x1100, "ZG1234", "QQQQ"),
                                                         stock(0x1100, "000300", "HSSB"), stock(0x1101, "AB1234", "ABXX")}),
                                        blockOf(0x1200, {stock(0x1201, "000001", "ZGPA"), stock(0x1201, "000002", "XYZ")})}));
        ASSERT_EQ(heldTypes(h.loader()), (std::vector<std::uint16_t>{0x1100, 0x1200}));
    }
    // Searches into fresh arrays and gives the codes in the order found. Because the arrays start
    // empty, the returned count must equal their size, and row i of the display must belong to
    // record i.
    std::vector<std::string> codes(const char* query) {
        QMBSearchDisplay display;
        QMBSearchRecords records;
        const int n = h.loader().Search(display, records, query, 0);
        EXPECT_EQ(static_cast<std::size_t>(n), display.size());
        EXPECT_EQ(records.size(), display.size());
        std::vector<std::string> out;
        for (std::size_t i = 0; i < display.size(); ++i) {
            out.push_back(display[i][0]);
            EXPECT_EQ(display[i][0], QMBCodeText(records[i]->m_ciStockCode));
        }
        return out;
    }
    // Reaches the cache only for a code that the tables do not hold; a code they do hold is
    // updated in its table instead.
    void cache(const MarketStock& s) {
        const StockInitInfo record = initInfo(s);
        h.loader().SearchStock(&record, true);
    }

    MarketHome h;
};

using Codes = std::vector<std::string>;

}  // namespace

TEST_F(CodeSearchTest, SearchOrderByMarketAndKind) {
    // 688001 is in neither table, so it goes to the cache and is listed behind the table hits.
    cache(stock(0x1101, "688001", "ZGXC"));
    struct Case {
        const char* query;
        Codes found;
    };
    // For ZG, Shanghai gives its hits by initials, 600000 and 600002, then its hit by code,
    // ZG1234; Shenzhen follows with 000001 and the cache with 688001. Small letters find the same
    // as capitals.
    const Case cases[] = {
        {"600", {"600000", "600001", "600002"}},
        {"000", {"000001", "000002", "000300"}},  // Shenzhen first for 0 and 2
        {"ZG", {"600000", "600002", "ZG1234", "000001", "688001"}},
        {"zg", {"600000", "600002", "ZG1234", "000001", "688001"}},
        {"AB", {"600001", "AB1234"}},  // by initials and again by code: listed once
        {"ZG1", {"ZG1234"}},
        {"6880", {"688001"}},
        {"999", {}},
        {"", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(codes(c.query), c.found) << c.query;
    QMBSearchDisplay display;
    QMBSearchRecords records;
    EXPECT_EQ(h.loader().Search(display, records, nullptr, 0), 0);
    h.loader().Search(display, records, "ZG", 0);
    // Column 0 of a row is the code, column 1 the name, turned back from GBK into UTF-8.
    EXPECT_EQ(display[0][1], "股票");
}

TEST_F(CodeSearchTest, LocalTablesGiveElevenHitsAndTheCacheAddsItsOwnBelowThat) {
    std::vector<MarketStock> many;
    // Twenty codes, 610010 to 610029, are more than the limit for the query 6100; the ten from
    // 610200 to 610209 stay one short of it for 6102.
    for (int i = 0; i < 20; ++i) many.push_back(stock(0x1101, ("6100" + std::to_string(10 + i)).c_str(), "XXXX"));
    for (int i = 0; i < 10; ++i) many.push_back(stock(0x1101, ("61020" + std::to_string(i)).c_str(), "XXXX"));
    deliver(h.loader(), initAnswer({blockOf(0x1100, many)}));
    // 610099 would match 6100, but must not show up there, as the tables alone reach the limit.
    cache(stock(0x1101, "610099", "YYYY"));
    cache(stock(0x1101, "610250", "YYYY"));
    // Cached before the tables held it: a code among the table hits.
    h.loader().m_pNetStockList.push_back(std::make_unique<StockInitInfo>(initInfo(stock(0x1101, "610205", "YYYY"))));
    // This must come after the tables are in, like the other calls of cache. 610205 had to be
    // pushed by hand above, because SearchStock would have updated the table's record and cached
    // nothing.
    cache(stock(0x1101, "610251", "YYYY"));

    const Codes eleven = codes("6100");
    ASSERT_EQ(eleven.size(), 11u) << "the tables fill the hits: the cache adds none";
    EXPECT_EQ(eleven.front(), "610010");
    EXPECT_EQ(eleven.back(), "610020");

    // Ten table hits: every cache hit not already listed comes after them, past eleven.
    const Codes found = codes("6102");
    // Ten from the tables plus 610250 and 610251 make twelve. The cached 610205 is dropped as
    // already listed, and the limit of eleven does not cut the cache hits.
    ASSERT_EQ(found.size(), 12u) << testing::PrintToString(found);
    EXPECT_EQ(found[9], "610209");
    EXPECT_EQ((Codes{found[10], found[11]}), (Codes{"610250", "610251"}));
}

TEST_F(CodeSearchTest, CallersArraysThatAreAlreadyFullGetNoLocalHits) {
    // Rows the caller already has count towards the limit of eleven, so nothing is added here
    // although three codes start with 600.
    QMBSearchDisplay display(11, {"x", "y"});
    QMBSearchRecords records(11, nullptr);
    EXPECT_EQ(h.loader().Search(display, records, "600", 0), 0);
    // Ten rows leave one place. The return value counts the hits added by this call, not the rows
    // in the array. Both arrays are cut together so that they stay parallel.
    display.resize(10);
    records.resize(10);
    EXPECT_EQ(h.loader().Search(display, records, "600", 0), 1);
}

TEST_F(CodeSearchTest, NamesThatDecodeNeitherWayAreLeftOut) {
    MarketStock bad = stock(0x1101, "600100", "BADN");
    // 0x80 starts no GBK pair, and in UTF-8 it is only a continuation byte, so neither reading
    // succeeds.
    bad.gbkName = "\x80\x80";
    MarketStock utf8 = stock(0x1101, "600101", "UTFN");
    utf8.gbkName = "\xE2\x82\xAC";  // UTF-8, not GBK text: read as UTF-8
    deliver(h.loader(), initAnswer({blockOf(0x1100, {bad, utf8, stock(0x1101, "600102", "OKNM")})}));
    EXPECT_EQ(codes("6001"), (Codes{"600101", "600102"}));
    std::vector<StockInitInfo*> all;
    // Three records of this type were delivered. The one with the unreadable name is missing from
    // the list by type as well as from the search.
    EXPECT_EQ(h.loader().SearchStockByMarketType(0x1101, all), 2);
}

TEST_F(CodeSearchTest, ANameCutInACharacterKeepsItsWholeCharacters) {
    MarketStock cut = stock(0x1101, "600103", "CUTN");
    // In GBK the A takes one byte and each Chinese character two, so twelve bytes hold the A, five
    // whole characters (1 + 10 = 11) and the first byte of the sixth.
    cut.gbkName = testserver::gbk("A中华新材料科技").substr(0, 12);  // ends in half of 科
    deliver(h.loader(), initAnswer({blockOf(0x1100, {cut})}));
    QMBSearchDisplay display;
    QMBSearchRecords records;
    ASSERT_EQ(h.loader().Search(display, records, "600103", 0), 1);
    EXPECT_EQ(display[0][1], "A中华新材料");
}

TEST_F(CodeSearchTest, ConfiguredLocalMarketsChooseTheRuns) {
    // An answer replaces only the blocks it carries: the Shanghai and Shenzhen tables from SetUp
    // stay in place beside this one.
    deliver(h.loader(), initAnswer({blockOf(0x2000, {stock(0x2001, "00700", "TXKG"), stock(0x2001, "01810", "XMJT")})}));
    // The entries are decimal text: 8192 is 0x2000 and 4608 is 0x1200. Shenzhen is named second,
    // yet leads for a query that starts with 0.
    h.config().m_ayLocalSearchMarket = {"8192", "4608"};  // Hong Kong (a family), Shenzhen
    EXPECT_EQ(codes("0"), (Codes{"000001", "000002", "00700", "01810"})) << "Shenzhen first, Shanghai not searched";
    EXPECT_EQ(codes("01"), (Codes{"01810"}));
}

TEST_F(CodeSearchTest, ARunListedTwiceIsSearchedOnceAndShenzhenStillLeadsForZeroAndTwo) {
    struct Case {
        std::vector<std::string> markets;
        const char* query;
        Codes found;
    };
    // 4096 is 0x1000, the family of 0x1100 and 0x1200; 4352 is 0x1100 and 4608 is 0x1200. A run
    // reached both through its family and by its own name must not list its hits twice.
    const Case cases[] = {
        // The family brings Shanghai and Shenzhen; Shenzhen named after it still goes first.
        {{"4096", "4608"}, "000", {"000001", "000002", "000300"}},
        {{"4096", "4608"}, "600", {"600000", "600001", "600002"}},
        {{"4352", "4608", "4608"}, "000", {"000001", "000002", "000300"}},
        {{"4608", "4096"}, "000", {"000001", "000002", "000300"}},
        {{"4352", "4096"}, "000", {"000300", "000001", "000002"}},  // Shenzhen not named: in list order
        {{"4096", "4352"}, "ZG", {"600000", "600002", "ZG1234", "000001"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.markets) + " " + c.query);
        // The list is read at each search, so it can be changed between two queries without
        // loading the tables again.
        h.config().m_ayLocalSearchMarket = c.markets;
        EXPECT_EQ(codes(c.query), c.found);
    }
}

TEST_F(CodeSearchTest, StockRecordsOfHitsByMarket) {
    // Starts at a value no call gives, so the first check shows that count was written.
    int count = -1;
    auto exact = h.loader().GetStockUserInfoEx("600", 0x1101, count);
    ASSERT_TRUE(exact);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(QMBCodeText((*exact)[2].m_ciStockCode), "600002");
    // An empty result and no result differ: 600 has hits, only none of type 0x1102, so the pointer
    // is set and count is 0. When the search itself finds nothing, as for 999, the pointer is
    // null.
    auto none = h.loader().GetStockUserInfoEx("600", 0x1102, count);
    ASSERT_TRUE(none) << "hits, but none of that type";
    EXPECT_EQ(count, 0);
    EXPECT_FALSE(h.loader().GetStockUserInfoEx("999", 0x1101, count));
    // This call takes a family where the Ex form takes an exact type: 0x1000 covers 000001 and
    // 000002 of type 0x1201 and 000300 of type 0x1100.
    auto family = h.loader().GetStockUserInfo("000", 0x1000, count);
    ASSERT_TRUE(family);
    EXPECT_EQ(count, 3);
    std::vector<StockInitInfo*> aShares;
    EXPECT_EQ(h.loader().SearchStockByMarketType(0x1201, aShares), 2);
}

TEST_F(CodeSearchTest, NetworkSearchRequestCarriesSixTextBytesPerMarket) {
    // Seven characters go in and six are sent, so the last Z is lost from every text field and
    // from m_pszCode.
    h.loader().NetSearchCode("ZGYHXYZ", 4242);
    ASSERT_EQ(h.manager.ofType(0x0E01).size(), 1u);
    const std::string request = h.manager.ofType(0x0E01)[0];
    // The head is 20 bytes: type, zero, key, first market, six text bytes, number of markets,
    // zero. Then come eight bytes for each market, its type and the text again.
    const std::string expected = le16(0x0E01) + le16(0) + le32(4242) + le16(0x1100) + "ZGYHXY" + le16(2) + le16(0) +
                                 le16(0x1100) + "ZGYHXY" + le16(0x1200) + "ZGYHXY";
    EXPECT_EQ(request, expected);
    EXPECT_EQ(std::string(h.loader().m_pszCode, 6), "ZGYHXY");
    EXPECT_EQ(h.loader().m_nCmd, 4242);

    h.config().m_ayNetSearchMarket = {"8192"};
    h.loader().NetSearchCode("7", 5);
    const std::string second = h.manager.ofType(0x0E01)[1];
    // One market gives 20 + 8 = 28 bytes.
    EXPECT_EQ(second.size(), 28u);
    // A short text is filled up with zero bytes to six. The explicit length keeps those zeros in
    // the expected string.
    EXPECT_EQ(second.substr(20), le16(0x2000) + std::string("7\0\0\0\0\0", 6));
    // Without a text nothing is sent, so the count of requests stays at 2.
    h.loader().NetSearchCode(nullptr, 5);
    EXPECT_EQ(h.manager.ofType(0x0E01).size(), 2u);
}

TEST_F(CodeSearchTest, NetworkAnswerReachesOnlyThePageWhoseKeyItCarries) {
    Page page(777);
    const StockInitInfo found = initInfo(stock(0x1101, "688001", "ZGXC"));
    const std::string records(reinterpret_cast<const char*>(&found), sizeof found);
    // After the head come the record count, a zero word and the records.
    const std::string answer = answerHead(0x0E01, 777) + le16(1) + le16(0) + records;
    deliver(h.loader(), answer);
    EXPECT_TRUE(page.answers.empty()) << "no page set";
    h.loader().m_pUITableView = &page;
    // The key differs by one from the page's 777, so the answer is dropped although a page is set.
    deliver(h.loader(), answerHead(0x0E01, 778) + le16(1) + le16(0) + records);
    EXPECT_TRUE(page.answers.empty()) << "another page's answer";
    deliver(h.loader(), answer);
    ASSERT_EQ(page.answers.size(), 1u);
    // The page gets the whole answer with its head, not just the records.
    EXPECT_EQ(page.answers[0], answer);

    QMBCHqDataBuffer short_;
    // The count claims three, but after the first record only 31 of the next one's 32 bytes
    // follow. The number of records is therefore bounded by the bytes present as well as by the
    // count.
    const std::string claimsThree = answerHead(0x0E01, 777) + le16(3) + le16(0) + records + records.substr(0, 31);
    short_.CopyData(claimsThree.data(), static_cast<std::int32_t>(claimsThree.size()));
    const auto got = QMBCDealInitStock::NetSearchAnswerRecords(short_);
    ASSERT_EQ(got.size(), 1u) << "only the records that are there";
    EXPECT_EQ(QMBCodeText(got[0]->m_ciStockCode), "688001");
    QMBCHqDataBuffer negative;
    // 0xFFFF is -1 as a signed 16-bit count. It yields no records, even though one whole record
    // follows it.
    const std::string minus = answerHead(0x0E01, 777) + le16(0xFFFF) + le16(0) + records;
    negative.CopyData(minus.data(), static_cast<std::int32_t>(minus.size()));
    EXPECT_TRUE(QMBCDealInitStock::NetSearchAnswerRecords(negative).empty());
}

TEST_F(CodeSearchTest, PageThatGoesLeavesTheLoader) {
    {
        // The page ends while the loader still points to it. The pointer must clear itself, or the
        // next answer would go to an object that no longer exists.
        Page page(1);
        h.loader().m_pUITableView = &page;
    }
    EXPECT_EQ(h.loader().m_pUITableView.get(), nullptr);
}

TEST_F(CodeSearchTest, CodesFoundOverTheNetworkGoToTheirBlockOrTheCache) {
    // Code and type match a record in the Shenzhen table; only the initials and the name are new.
    MarketStock renamed = stock(0x1201, "000002", "XYZW", "新名字");
    const StockInitInfo update = initInfo(renamed);
    // 1 means that the code was already held and has been updated. The request to append then has
    // no effect, and the cache stays empty.
    EXPECT_EQ(h.loader().SearchStock(&update, true), 1);
    EXPECT_EQ(codes("XYZW"), (Codes{"000002"}));
    EXPECT_NE(readFile(h.setting("INITInfo.dat")).find(testserver::gbk("新名字")), std::string::npos)
        << "the code tables were saved";
    EXPECT_TRUE(h.loader().m_pNetStockList.empty());

    const StockInitInfo fresh = initInfo(stock(0x1101, "688001", "ZGXC"));
    EXPECT_EQ(h.loader().SearchStock(&fresh, false), 0);
    EXPECT_TRUE(h.loader().m_pNetStockList.empty()) << "not asked to append";
    // The append itself still answers 0, since the code was not held before the call; only the
    // second call answers 1.
    EXPECT_EQ(h.loader().SearchStock(&fresh, true), 0);
    EXPECT_EQ(h.loader().SearchStock(&fresh, true), 1) << "now cached: updated";
    ASSERT_EQ(h.loader().m_pNetStockList.size(), 1u);
    // The cache file is nothing but the 32-byte records one after another, with no head.
    EXPECT_EQ(readFile(h.setting("NetINITInfo.dat")), std::string(reinterpret_cast<const char*>(&fresh), 32));
}

TEST_F(CodeSearchTest, NetworkCacheFileRoundTripAndBadLengths) {
    cache(stock(0x1101, "688001", "ZGXC"));
    cache(stock(0x1101, "688002", "ZGXD"));
    // A new loader starts with an empty cache, so what it holds after the next call can only have
    // come from the file. The argument false loads.
    g_pDealInitStock = std::make_unique<QMBCDealInitStock>();
    h.loader().SaveAndLoadStockInfo_NET(false);
    ASSERT_EQ(h.loader().m_pNetStockList.size(), 2u);
    EXPECT_EQ(QMBCodeText(h.loader().m_pNetStockList[1]->m_ciStockCode), "688002");

    const std::string good = readFile(h.setting("NetINITInfo.dat"));
    // Two records make 64 bytes. 40 and 65 are not multiples of 32, and an empty file has no
    // record; such a file is ignored as a whole, without keeping the first good record of the 40.
    const std::string cases[] = {good.substr(0, 40), good + "x", ""};
    for (const std::string& file : cases) {
        writeFile(h.setting("NetINITInfo.dat"), file);
        // A fresh loader for each file, so records from an earlier load cannot hide or cause a
        // result.
        g_pDealInitStock = std::make_unique<QMBCDealInitStock>();
        h.loader().SaveAndLoadStockInfo_NET(false);
        EXPECT_TRUE(h.loader().m_pNetStockList.empty()) << file.size() << " bytes";
    }
    EXPECT_NE(h.log().find("NetINITInfo.dat ignored"), std::string::npos);
}

TEST(CodeSearchPrefixTest, PrefixTestOnInitialsOrCode) {
    StockInitInfo r {};
    // Sixteen bytes: twelve of name, here four two-byte characters and four zeros, then four of
    // initials. The escape before ZGYH ends by itself because Z is not a hex digit.
    std::memcpy(r.m_cStockName, "\xD6\xD0\xB9\xFA\xD2\xF8\xD0\xD0\x00\x00\x00\x00ZGYH", 16);
    r.m_ciStockCode = code(0x1101, "601988");
    struct Case {
        const char* key;
        bool mask;
        int result;
    };
    // With mask true the key is held against the initials, otherwise against the code; 0 is a
    // match and -1 none. G stands inside ZGYH but not at its start, and ZGYHX and 6019881 are
    // longer than their fields.
    const Case cases[] = {{"ZG", true, 0}, {"ZGYH", true, 0}, {"ZGYHX", true, -1}, {"G", true, -1},
                          {"601", false, 0}, {"601988", false, 0}, {"6019881", false, -1}, {"ZG", false, -1},
                          {"", true, 0}};
    for (const Case& c : cases) EXPECT_EQ(QMBCDealInitStock::IsFind(&r, c.key, c.mask), c.result) << c.key << c.mask;
    EXPECT_EQ(QMBCDealInitStock::IsFind(nullptr, "6", false), -1);
    // The empty key matches the filled initials above, but not those of a zeroed record.
    StockInitInfo empty {};
    EXPECT_EQ(QMBCDealInitStock::IsFind(&empty, "", true), -1) << "an empty field never matches";
}

TEST(CodeSearchIndexTest, IndexedSearchGivesWhatAWalkOfTheTablesGives) {
    MarketHome h;
    // The same arguments on every run, so a query that fails can be run again on the same tables.
    const QuoteMarket market = QuoteMarket::Generated(3000, 7);
    std::vector<std::string> blocks;
    for (const auto& b : market.blocks) blocks.push_back(b.bytes());
    deliver(h.loader(), initAnswer(blocks));

    // Fixed queries for the edges: single characters, whole codes, and texts longer than a field
    // can hold, such as 6000100 and KJYYX.
    std::vector<std::string> queries = {"6", "60", "600", "6000", "60001", "600010", "6000100", "0", "00", "2",
                                        "39", "Z", "ZG", "Q", "HX", "JJJ", "KJYY", "KJYYX", "9", "A"};
    for (std::size_t i = 0; i < 200; ++i) {
        // Takes stocks from the first two blocks in turn, seven places apart, and cuts their codes
        // to one to six characters and their initials to one to four. For i = 5 that is stock 35
        // of the second block, wrapped to its size, with six characters of code and two of
        // initials.
        const auto& s = market.blocks[i % 2].stocks[i * 7 % market.blocks[i % 2].stocks.size()];
        queries.push_back(s.code.substr(0, 1 + i % 6));
        queries.push_back(s.pinyin.substr(0, 1 + i % 4));
    }
    for (const std::string& query : queries) {
        // The walk: SearchGroup over the runs in the order the search takes them.
        QMBSearchDisplay walked;
        QMBSearchRecords walkedRecords;
        const bool letters = !(query[0] >= '0' && query[0] <= '9');
        // Shanghai before Shenzhen, swapped for a first character of 0 or 2: the same order the
        // search takes.
        std::vector<std::uint16_t> order = {0x1100, 0x1200};
        if (query[0] == '0' || query[0] == '2') std::swap(order[0], order[1]);
        for (std::uint16_t marketKind : order) {
            int size = 0;
            StockInitInfo* records = h.loader().GetStockArray(marketKind, size);
            // Initials go before codes within each run, and a query that starts with a digit skips
            // them. The same two arrays pass through all the runs, so a record already listed is
            // seen by the later ones.
            if (letters) QMBCDealInitStock::SearchGroup(records, size, walked, walkedRecords, query.c_str(), true);
            QMBCDealInitStock::SearchGroup(records, size, walked, walkedRecords, query.c_str(), false);
        }
        QMBSearchDisplay indexed;
        QMBSearchRecords indexedRecords;
        // Nothing has been cached in this home, so the search can give table hits only and the two
        // results are comparable.
        h.loader().Search(indexed, indexedRecords, query.c_str(), 0);
        EXPECT_EQ(indexed, walked) << query;
        // The records are compared as pointers: the search must point to the very records in the
        // tables, not to equal copies.
        EXPECT_EQ(indexedRecords, walkedRecords) << query;
    }
}

TEST(CodeSearchIndexTest, ChangedTablesAreSearchedAfresh) {
    MarketHome h;
    deliver(h.loader(), initAnswer({blockOf(0x1100, {stock(0x1101, "600000", "AAAA")}),
                                    blockOf(0x1200, {stock(0x1201, "000001", "BBBB")})}));
    QMBSearchDisplay display;
    QMBSearchRecords records;
    // This first search makes the loader index the initials starting with A, which the rename
    // below puts out of date.
    ASSERT_EQ(h.loader().Search(display, records, "AA", 0), 1);
    // The same record renamed through a network answer, then whole tables replaced.
    const StockInitInfo renamed = initInfo(stock(0x1101, "600000", "CCCC"));
    // The code is in a table, so the record is updated even without the wish to append.
    h.loader().SearchStock(&renamed, false);
    display.clear();
    records.clear();
    EXPECT_EQ(h.loader().Search(display, records, "AA", 0), 0);
    EXPECT_EQ(h.loader().Search(display, records, "CC", 0), 1);
    deliver(h.loader(), initAnswer({blockOf(0x1100, {stock(0x1101, "600009", "DDDD")})}));
    display.clear();
    records.clear();
    EXPECT_EQ(h.loader().Search(display, records, "DD", 0), 1);
    // 60000 would also have matched the 600000 of the old table. Only 600009 may be left.
    EXPECT_EQ(h.loader().Search(display, records, "60000", 0), 1);
    EXPECT_EQ(display.back()[0], "600009");
}

TEST(CodeSearchIndexTest, ASearchSortsOnlyTheRecordsStartingWithItsFirstCharacter) {
    // The codes stand out of order on purpose, 600001 before 600000, so a result in sorted order
    // can be told from one in table order.
    const std::vector<StockInitInfo> records = {initInfo(stock(0x1101, "600001", "ABCD")),
                                                initInfo(stock(0x1101, "600000", "AAAA")),
                                                initInfo(stock(0x1201, "000001", "BBBB")),
                                                initInfo(stock(0x1201, "300001", "ZZZZ"))};
    // The index gets a pointer and a count and sorts only when searched, so records must stay
    // alive and unchanged as long as the index is used.
    CodeSearchIndex index(records.data(), static_cast<int>(records.size()));
    EXPECT_EQ(index.indexedKeys(), 0u) << "nothing is sorted before a search";
    struct Case {
        const char* text;
        bool pinyin;
        std::vector<int> positions;
        std::size_t indexedKeys;  // after this search
    };
    // One index serves all the rows, so the counts add up and the order of the rows matters. The
    // query 60 sorts the two codes starting with 6, and the longer ones reuse them; A adds two
    // initials (4), 3 one code (5) and Z one set of initials (6). 9, and 6 among the initials,
    // match nothing and add nothing. Positions come in table order: 0 before 1, though 600000
    // sorts before 600001.
    const Case cases[] = {{"60", false, {0, 1}, 2},   {"6000", false, {0, 1}, 2}, {"600000", false, {1}, 2},
                          {"A", true, {0, 1}, 4},     {"AA", true, {1}, 4},       {"3", false, {3}, 5},
                          {"9", false, {}, 5},        {"Z", true, {3}, 6},        {"6", true, {}, 6}};
    for (const Case& c : cases) {
        std::vector<int> found;
        index.ForEachMatch(c.text, c.pinyin, [&found](int position) {
            found.push_back(position);
            // Returning true for each match keeps the walk going to the last one.
            return true;
        });
        EXPECT_EQ(found, c.positions) << c.text;
        EXPECT_EQ(index.indexedKeys(), c.indexedKeys) << c.text;
    }
}
