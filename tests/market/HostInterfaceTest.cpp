// The code-table loader's host data interface: the list, block, detail and
// K-line requests, the texts their answers become for the host (or the
// debug log without one), the answers it refuses, and the round trip
// against the test server.
#include "MarketTestSupport.h"
#include "QuoteDataTestSupport.h"
#include "comm/ManagerProbe.h"
#include "comm/ManagerTestSupport.h"
#include "core/QMBUserDefineBlock.h"
#include "market/QMBCMsgWnd.h"
#include "testserver/QuoteFeed.h"
#include "testserver/TestServer.h"

#include <gtest/gtest.h>

#include <bit>
#include <sstream>

using markettest::deliver;
using markettest::le16;
using markettest::le32;
using quotedata::named;
using testserver::readU16;

namespace {

// Type of the answer that carries a stock's detail. The request itself goes out as HQ_TREND, and
// an answer of type HQ_TREND is not accepted as the detail.
constexpr std::uint16_t kDetailAnswer = 0x030B;
// First row of the list text, closed by '|' like the stock rows. An answer whose items cannot be
// read still yields this row alone.
constexpr char kListHeader[] = "市场代码#股票代码#股票名称#最新价#涨跌#涨幅#昨收盘#开盘价#最高价#最低价|";

// Raw first eight bytes of the code structure, market included. The same bytes serve as a request
// item, as the start of a list item and as the private key, so a comparison of them covers market
// and code at once.
std::string stockCodeBytes(const StockUserInfo& s) { return std::string(reinterpret_cast<const char*>(&s.m_ciStockCode), 8); }
// Sends the float's bit pattern through le32, so the bytes come out in little-endian order without
// a numeric conversion.
std::string f32(float v) { return le32(std::bit_cast<std::uint32_t>(v)); }

// Builds the 16-byte message head: type at 0, index at 2, op at 3, requester key at 4, private key
// at 8. List answers are matched by index and requester key, K-line answers by requester key,
// private key and op.
std::string head(std::uint16_t type, std::uint8_t index, std::int32_t key, const std::string& privateKey,
                 std::uint8_t op = 0) {
    std::string out = le16(type) + std::string(1, static_cast<char>(index)) + std::string(1, static_cast<char>(op)) +
                      le32(static_cast<std::uint32_t>(key)) + privateKey;
    // Pads a short private key with zeros and cuts a long one, so the body starts at offset 16
    // whatever was passed.
    out.resize(16, '\0');
    return out;
}

// A stock's real-time record: open, high, low, last, volume, amount, five
// bid levels (price, count), five ask levels, lot, 0.
std::string hostStockRecord(std::int32_t open, std::int32_t high, std::int32_t low, std::int32_t last,
                        std::uint32_t volume, float amount) {
    // The record is 112 bytes: 24 for the prices, volume and amount, 40 for the bids, 40 for the
    // asks, 8 for the tail. With last 10250 the bids run 10240 down to 10200 with counts 100 to
    // 500, the asks 10260 up to 10300 with counts 200 to 1000.
    std::string r = le32(open) + le32(high) + le32(low) + le32(last) + le32(volume) + f32(amount);
    for (int k = 1; k <= 5; ++k) r += le32(last - 10 * k) + le32(100 * k);
    for (int k = 1; k <= 5; ++k) r += le32(last + 10 * k) + le32(200 * k);
    return r + le32(100) + le32(0);
}

// One item is 144 bytes: the 8-byte code, six 32-bit values of which the fifth is the previous
// close, then the 112-byte record. The cut cases below depend on this size.
std::string listItem(const StockUserInfo& s, std::int32_t prevClose, const std::string& record) {
    return stockCodeBytes(s) + le32(0) + le32(0) + le32(0) + le32(0) + le32(prevClose) + le32(0) + record;
}

std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> out;
    std::string part;
    // getline yields no empty piece after a final separator, so "a|b|" gives two parts, while
    // empty parts in the middle are kept. The row and bar counts in the tests rely on that.
    std::istringstream in(text);
    while (std::getline(in, part, separator)) out.push_back(part);
    return out;
}

// Feeds hand-made answers to the loader without a network. The loader is bound to a recording
// manager whose sent list holds the request bytes, and the texts for the host land in the
// recording host.
class HostInterfaceTest : public ::testing::Test {
protected:
    HostInterfaceTest() {
        // The ex-rights setting lives in a global style object and one test turns it on, so it is
        // put back to 0 before each test.
        g_pDefStyle->m_pParam->SetKLineChuQuan(0);
        ManagerProbe::SetBoundManager(home.loader(), &home.manager);
    }
    void writeUserStocks(const std::vector<StockUserInfo>& stocks) {
        StockUserInfoList list;
        for (const StockUserInfo& s : stocks) list.push_back(std::make_unique<StockUserInfo>(s));
        // A failed ASSERT leaves this helper alone and the calling test runs on. The helper has to
        // return void for the macro to compile.
        ASSERT_GT(QMBUserDefineBlock::SaveStockUserInfo("UserStock", &list), 0);
    }
    // The Shanghai market with its sessions and, for the bank, a five-day volume.
    void loadShanghai() {
        testserver::MarketBlockData block;
        block.name = "上海证券";
        block.type = 0x1100;
        block.date = 20261214;
        // The sessions are minutes of the day: 570 to 690 is 09:30 to 11:30 and 780 to 900 is
        // 13:00 to 15:00, together the 240 trading minutes. The block defines kind 0x1101 and
        // nothing for 0x1201, which the minute test uses as its unknown market.
        block.kinds = {testserver::MarketKind{"A股", 0x1101, 1000, 240, {{570, 690}, {780, 900}}, 0}};
        // The last value, 500, is the five-day volume that enters the volume ratio of the detail
        // text.
        block.stocks = {{0x1101, "600010", testserver::gbk("华信银行"), "HXYH", 10100, 500}};
        const std::string bytes = block.bytes();
        ASSERT_TRUE(home.loader().AddMarketData(bytes.data(), 1, static_cast<int>(bytes.size())));
    }
    QMBCDealInitStock& loader() { return home.loader(); }
    std::int32_t key() { return loader().GetRequesterKey(); }
    const std::string& lastSent() const { return home.manager.sent.back(); }
    // The one text the host got, with its code.
    std::string hostText(const char* code) const {
        // A mismatch comes back as a readable text instead of a failed assertion, so the caller's
        // EXPECT_EQ shows what went wrong. The cut-answer test also expects "(not one call)" as
        // proof that the host got nothing.
        if (!host || host->calls.size() != 1) return "(not one call)";
        const QMBHostParams& params = host->calls[0].params;
        const auto it = params.find(code);
        // A callback holds three strings: the literal "sessionid", the code once more, and the
        // text.
        if (it == params.end() || it->second.size() != 3 || it->second[0] != "sessionid" || it->second[1] != code)
            return "(not a callback of code " + std::string(code) + ")";
        return it->second[2];
    }

    markettest::MarketHome home;
    quotedata::ScopedLists lists;
    testsupport::ScopedDebugLog debugLog;
    // Optional so that a test can destroy the recorder and see what the loader does with no host.
    std::optional<quotedata::RecordingHost> host{std::in_place};
    // Prices are in thousandths: 10100 is 10.10. Market 0x1101 appears in the list text as decimal
    // 4353 and 0x1201 as 4609.
    const StockUserInfo bank = named(0x1101, "600010", "华信银行", 10100);
    const StockUserInfo tech = named(0x1201, "000012", "南枫电器", 33470);
};

}  // namespace

TEST_F(HostInterfaceTest, UserStockRequestAsksForTheFirstNStocksAndIsResentOnConnect) {
    std::vector<StockUserInfo> eight;
    for (int i = 0; i < 8; ++i) eight.push_back(named(0x1101, ("60001" + std::to_string(i)).c_str(), "股票"));
    writeUserStocks(eight);
    ASSERT_TRUE(loader().OnReqUserStockListInfo(5));
    const std::string request = lastSent();
    // The 28 fixed bytes are the 16-byte head, 4 bytes with the count at offset 16, and 8 zero
    // bytes after the codes.
    ASSERT_EQ(request.size(), 68u) << "28 + 8 bytes for each of five codes";
    EXPECT_EQ(readU16(request, 0), HQ_REALTIME);
    EXPECT_EQ(static_cast<std::uint8_t>(request[2]), QMBPacketIndex(0));
    EXPECT_EQ(testserver::readI32(request, 4), key());
    EXPECT_EQ(readU16(request, 16), 5);
    EXPECT_EQ(request.substr(20, 8), stockCodeBytes(eight[0]));
    // The fifth code starts at 20 + 4 × 8 = 52 and the zero tail at 60, so the sixth to eighth
    // saved stocks are not in the request.
    EXPECT_EQ(request.substr(52, 8), stockCodeBytes(eight[4]));
    EXPECT_EQ(request.substr(60), std::string(8, '\0'));
    EXPECT_TRUE(loader().m_bRequestUserStock);
    // The request is marked for sending again because it was made before the connected event. That
    // event clears the mark, which is why a second one sends nothing.
    EXPECT_TRUE(loader().m_bPreSendData);
    EXPECT_EQ(loader().m_bUserStockORdaPan, 0);

    markettest::event(loader(), COMM_EVENT_CONNECTED);
    EXPECT_EQ(lastSent(), request) << "sent again when the connection comes up";
    EXPECT_FALSE(loader().m_bPreSendData);
    const std::size_t sent = home.manager.sent.size();
    markettest::event(loader(), COMM_EVENT_CONNECTED);
    EXPECT_EQ(home.manager.sent.size(), sent) << "once";

    // A count of zero is refused.
    EXPECT_FALSE(loader().OnReqUserStockListInfo(0));
}

TEST_F(HostInterfaceTest, ListAnswerBecomesTheUserStockText) {
    writeUserStocks({bank, tech});
    ASSERT_TRUE(loader().OnReqUserStockListInfo(10));
    // The index has to be read from the request before the counter moves on. The loader must match
    // the answer against the index it sent, not against the current one.
    const auto index = static_cast<std::uint8_t>(lastSent()[2]);
    QMBPacketIndex(1);  // another request went out meanwhile
    deliver(loader(), head(HQ_REALTIME, index, key(), std::string(8, '\0')) + le16(2) + le16(0) +
                          listItem(bank, 10100, hostStockRecord(10150, 10300, 10050, 10250, 1, 1)) +
                          listItem(tech, 33470, hostStockRecord(0, 0, 0, 0, 0, 0)));
    // The change is 10250 - 10100 = 150, written 0.150000, and 150 / 10100 gives 1.485149 percent.
    // The second stock has a last price of 0, so its change and percentage are written as 0 and
    // not as a fall of 33.47, while its previous close still appears.
    EXPECT_EQ(hostText("20003"), std::string(kListHeader) +
                                     "4353#600010#华信银行#10.250000#0.150000#1.485149#10.100000#10.150000#10.300000#"
                                     "10.050000#|"
                                     "4609#000012#南枫电器#0.000000#0.000000#0.000000#33.470000#0.000000#0.000000#"
                                     "0.000000#|");
    EXPECT_EQ(host->calls[0].sender, QMBHostSender::CodeTableLoader);
    EXPECT_FALSE(loader().m_bRequestUserStock);
    EXPECT_FALSE(loader().m_bPreSendData);
}

TEST_F(HostInterfaceTest, ListAnswersOfOtherRequestsAreIgnored) {
    const std::string answer = le16(1) + le16(0) + listItem(bank, 10100, hostStockRecord(1, 1, 1, 1, 1, 1));
    deliver(loader(), head(HQ_REALTIME, QMBPacketIndex(0), key(), std::string(8, '\0')) + answer);
    EXPECT_TRUE(host->calls.empty()) << "no host request outstanding";

    writeUserStocks({bank});
    ASSERT_TRUE(loader().OnReqUserStockListInfo(10));
    const auto index = static_cast<std::uint8_t>(lastSent()[2]);
    // Each of these two answers differs from the expected one in a single value, first the index
    // and then the requester key, so each check is tried on its own.
    deliver(loader(), head(HQ_REALTIME, static_cast<std::uint8_t>(index + 1), key(), std::string(8, '\0')) + answer);
    deliver(loader(), head(HQ_REALTIME, index, key() + 1, std::string(8, '\0')) + answer);
    EXPECT_TRUE(host->calls.empty());
    EXPECT_TRUE(loader().m_bRequestUserStock) << "still waiting for its own answer";

    // An answer with a count of 0 still ends the wait: the flag is cleared although the host gets
    // nothing.
    deliver(loader(), head(HQ_REALTIME, index, key(), std::string(8, '\0')) + le16(0) + le16(0));
    EXPECT_TRUE(host->calls.empty()) << "an empty answer gives no text";
    EXPECT_FALSE(loader().m_bRequestUserStock);
}

// A list answer is taken once its 16-bit count is there; items it cannot
// hold leave the list's header alone.
TEST_F(HostInterfaceTest, ListAnswerCutAfterItsCountGivesTheHeaderAloneAndOneCutInsideItNothing) {
    struct Case {
        const char* name;
        std::size_t bytes;
        bool header;
    };
    // The whole answer is 164 bytes: head 16, count 2, total 2, one item 144. The 60-byte case
    // therefore holds 40 bytes of the item, too few to give a row.
    const Case cases[] = {
        {"the head alone", 16, false},
        {"cut inside the count", 17, false},
        {"the count without the total", 18, true},
        {"the count and the total", 20, true},
        {"cut inside the item", 60, true},
    };
    writeUserStocks({bank});
    for (const Case& c : cases) {
        // hostText wants exactly one call, so the calls of the previous case must go first.
        host->calls.clear();
        ASSERT_TRUE(loader().OnReqUserStockListInfo(10)) << c.name;
        const auto index = static_cast<std::uint8_t>(lastSent()[2]);
        const std::string answer = head(HQ_REALTIME, index, key(), std::string(8, '\0')) + le16(1) + le16(0) +
                                   listItem(bank, 10100, hostStockRecord(10150, 10300, 10050, 10250, 1, 1));
        deliver(loader(), answer.substr(0, c.bytes));
        EXPECT_EQ(hostText("20003"), c.header ? std::string(kListHeader) : "(not one call)") << c.name;
        // Even an answer too short to hold its count ends the wait, so the flag is down in all
        // five cases.
        EXPECT_FALSE(loader().m_bRequestUserStock) << c.name;
    }
    EXPECT_TRUE(debugLog.has("host list answer cut after 0 items"));
}

TEST_F(HostInterfaceTest, BlockAnswerNamesItsStocksFromTheBlockAskedFor) {
    testsupport::writeFile(home.block("MyBlock.blk"), "4353,600010," + testserver::gbk("我的银行") + ",0\n");
    // A second block holds the same code under another name, so the text shows which block the
    // loader took the name from.
    testsupport::writeFile(home.block("WPIndex.blk"), "4353,600010," + testserver::gbk("别的名字") + ",0\n");
    ASSERT_TRUE(loader().OnReqUserDefineBlockInfo("MyBlock"));
    // While this is 1 the list answer is delivered under code 20001 instead of 20003. It returns
    // to 0 once the answer is handled, so the next user stock answer is not sent out as a block.
    EXPECT_EQ(loader().m_bUserStockORdaPan, 1);
    EXPECT_FALSE(loader().m_bRequestUserStock);
    EXPECT_EQ(lastSent().size(), 36u);
    deliver(loader(), head(HQ_REALTIME, static_cast<std::uint8_t>(lastSent()[2]), key(), std::string(8, '\0')) +
                          le16(1) + le16(0) + listItem(bank, 10100, hostStockRecord(1, 1, 1, 10100, 1, 1)));
    const std::vector<std::string> rows = split(hostText("20001"), '|');
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(split(rows[1], '#')[2], "我的银行");
    EXPECT_EQ(loader().m_bUserStockORdaPan, 0);

    EXPECT_FALSE(loader().OnReqUserDefineBlockInfo("NoSuchBlock"));
    EXPECT_TRUE(debugLog.has("OnReqUserDefineBlockInfo Files is empty"));
    // A name that climbs out of the block directory is refused as well.
    EXPECT_FALSE(loader().OnReqUserDefineBlockInfo("../Setting/INITInfo"));
}

TEST_F(HostInterfaceTest, DetailAndKLineRequestsServeShanghaiShenzhenStocksOnly) {
    struct Case {
        const char* what;
        std::optional<StockUserInfo> stock;
        const char* detailLine;
        const char* techLine;
    };
    const Case cases[] = {
        {"no stock", std::nullopt, "OnReqUserStockInfo stock is empty", "OnReqUserStockTech stock is empty"},
        {"an index", named(0x1100, "1A0001", "指数"), "OnReqUserStockInfo Only support stock market A & B",
         "OnReqUserStockTech Only support stock market A & B"},
        {"Hong Kong", named(0x2101, "01001", "港股"), "OnReqUserStockInfo Only support stock market A & B",
         "OnReqUserStockTech Only support stock market A & B"},
    };
    for (const Case& c : cases) {
        // Cleared for each case, as the index and Hong Kong cases expect the same two lines and an
        // earlier case could otherwise satisfy a later one.
        debugLog.clear();
        const StockUserInfo* stock = c.stock ? &*c.stock : nullptr;
        EXPECT_FALSE(loader().OnReqUserStockInfo(stock)) << c.what;
        EXPECT_FALSE(loader().OnReqStockTech(stock, 10, 0)) << c.what;
        EXPECT_TRUE(debugLog.has(c.detailLine)) << c.what;
        EXPECT_TRUE(debugLog.has(c.techLine)) << c.what;
    }
    // Refused requests must not reach the manager at all.
    EXPECT_TRUE(home.manager.sent.empty());

    ASSERT_TRUE(loader().OnReqUserStockInfo(&tech));
    const std::string detail = lastSent();
    ASSERT_EQ(detail.size(), 28u);
    EXPECT_EQ(readU16(detail, 0), HQ_TREND);
    EXPECT_EQ(testserver::readI32(detail, 4), key());
    // The stock code travels twice: in the head as private key, and at offset 20 as the single
    // item asked for.
    EXPECT_EQ(detail.substr(8, 8), stockCodeBytes(tech));
    EXPECT_EQ(readU16(detail, 16), 1);
    EXPECT_EQ(detail.substr(20, 8), stockCodeBytes(tech));

    g_pDefStyle->m_pParam->SetKLineChuQuan(1);
    ASSERT_TRUE(loader().OnReqStockTech(&tech, 30, 77));
    const std::string tech44 = lastSent();
    ASSERT_EQ(tech44.size(), 44u);
    EXPECT_EQ(readU16(tech44, 0), HQ_DAY_DATA);
    EXPECT_EQ(tech44.substr(8, 8), stockCodeBytes(tech));
    EXPECT_EQ(readU16(tech44, 16), 3);
    // This value follows the ex-rights setting: 32 when it is 1, and 0 when it is 0, as the K-line
    // answer test checks.
    EXPECT_EQ(readU16(tech44, 18), 32) << "ex-rights bars asked for";
    EXPECT_EQ(readU16(tech44, 20), 1);
    // The third argument, 77, goes to offset 24 as 32 bits, and the second, the number of bars, to
    // offset 28 as 16 bits.
    EXPECT_EQ(testserver::readI32(tech44, 24), 77);
    EXPECT_EQ(readU16(tech44, 28), 30);
    EXPECT_EQ(readU16(tech44, 30), 16);
    EXPECT_EQ(tech44.substr(32, 8), stockCodeBytes(tech));
    EXPECT_EQ(tech44.substr(40), std::string(4, '\0'));
}

TEST_F(HostInterfaceTest, DetailAnswerBecomesTheStockText) {
    loadShanghai();
    auto hostsRecord = std::make_unique<StockUserInfo>(bank);
    ASSERT_TRUE(loader().OnReqUserStockInfo(hostsRecord.get()));
    hostsRecord.reset();  // the host let its record go; the loader keeps its own copy

    std::string record = hostStockRecord(10150, 10300, 10050, 10250, 100000, 1025000.0f);
    // The body after the head is minute 119, current volume 500, outside volume 3000, inside
    // volume 2000, previous close 10100 and a zero, then the stock record. The whole answer is 156
    // bytes.
    const std::string answer = head(kDetailAnswer, 1, key(), stockCodeBytes(bank)) + le16(121) + le16(0) + le32(119) +
                               le32(500) + le32(3000) + le32(2000) + le32(10100) + le32(0) + record;
    deliver(loader(), answer);
    const std::vector<std::string> fields = split(hostText("20005"), '#');
    // Prices carry '+' above the previous close, '-' below it and a space when equal. Minute 119
    // reads 11:30 because the time is taken one position further on. The average is 1025000 × 1000
    // / 100000 = 10250, and the ratio 100000 × 240 / (500 × 100 × 120) = 4.00. Bids total 1500 and
    // asks 3000, which gives -1500 / 4500 = -33.33% and, at 100 to a lot, -15.
    const std::vector<std::string> expected = {
        "600010", "华信银行", "+10.25", " 0.15", " 1.49%", "11:30", "+10.15", " 10.10", "+10.30", "-10.05",
        "+10.25",  // average: amount × unit ÷ (volume × 100 ÷ lot)
        "4.00",    // volume ratio: volume × 240 ÷ (five-day volume × lot × (minute + 1))
        "5", "1000", "0", "102.50万", "-33.33%", "-15", "30", "20",
        "+10.24", "1", "+10.23", "2", "+10.22", "3", "+10.21", "4", "+10.20", "5",
        "+10.26", "2", "+10.27", "4", "+10.28", "6", "+10.29", "8", "+10.30", "10"};
    EXPECT_EQ(fields, expected);
    EXPECT_FALSE(loader().m_bRequestUserStock);
    EXPECT_FALSE(loader().NowStockInfo) << "no longer awaited";
}

TEST_F(HostInterfaceTest, DetailAnswersThatCannotBeTakenAreDropped) {
    // Null data and a null record must be survived, even before anything was requested.
    loader().DealStockInformation(nullptr, nullptr);
    std::string stray = head(kDetailAnswer, 1, key(), stockCodeBytes(bank)) + std::string(200, '\0');
    CommNotifyInfo record = CommReceivedRecord(stray.data(), static_cast<std::int32_t>(stray.size()));
    // No detail request is outstanding here, so the loader has no stock to attach the answer to
    // and logs that instead.
    loader().DealStockInformation(stray.data(), &record);
    EXPECT_TRUE(debugLog.has("DealStockInformation Stock is NULL!!"));

    ASSERT_TRUE(loader().OnReqUserStockInfo(&bank));
    // This answer is 16 + 2 + 62 = 80 bytes, short of the 156 a full one takes. The size is what
    // the log line below reports.
    deliver(loader(), head(kDetailAnswer, 1, key(), stockCodeBytes(bank)) + le16(121) + std::string(62, '\0'));
    deliver(loader(), head(kDetailAnswer, 1, key() + 1, stockCodeBytes(bank)) + std::string(200, '\0'));
    EXPECT_TRUE(host->calls.empty()) << "cut short, or for someone else";
    // Dropped answers leave the request pending, unlike a cut list answer, which ends the wait.
    EXPECT_TRUE(loader().m_bRequestUserStock);
    EXPECT_NE(home.log().find("host detail answer of 80 bytes dropped"), std::string::npos);

    // Long enough, with the right key and code, so the type alone decides that it is ignored.
    deliver(loader(), head(HQ_TREND, 1, key(), stockCodeBytes(bank)) + std::string(200, '\0'));
    EXPECT_TRUE(host->calls.empty()) << "the full time-share answer is not the detail";
}

TEST_F(HostInterfaceTest, KLineAnswerListsTheUsableBars) {
    ASSERT_TRUE(loader().OnReqStockTech(&bank, 4, 0));
    EXPECT_EQ(readU16(lastSent(), 18), 0) << "plain bars";
    // Builds a 32-byte bar in the order date, open, high, low, close, a filler 999, volume, 0.
    // High and low are derived from close and open.
    auto bar = [](std::uint32_t date, std::int32_t open, std::int32_t close, std::uint32_t volume) {
        return le32(date) + le32(open) + le32(close + 100) + le32(open - 100) + le32(close) + le32(999) +
               le32(volume) + le32(0);
    };
    // The second bar has a close of 0 and the third a date of 0, so two of the four can be listed.
    const std::string bars = bar(20261210, 10100, 10250, 123400) + bar(20261211, 10250, 0, 500) +
                             bar(0, 10250, 10300, 600) + bar(20261214, 10250, 10300, 2000);
    const std::string privateKey = stockCodeBytes(bank);
    // Each of the three answers is wrong in one respect: private key, op value, requester key.
    // They must also leave the request pending, or the good answer further down would not be
    // taken.
    deliver(loader(), head(HQ_DAY_DATA, 1, key(), stockCodeBytes(tech)) + le32(4) + bars);
    deliver(loader(), head(HQ_DAY_DATA, 1, key(), privateKey, 5) + le32(4) + bars);
    deliver(loader(), head(HQ_DAY_DATA, 1, key() + 1, privateKey) + le32(4) + bars);
    EXPECT_TRUE(host->calls.empty()) << "another code, the disk cache, another requester";

    // The count claims nine bars, but four whole ones and a 20-byte piece follow. The loader has
    // to limit itself to the bytes received, since trusting the count would read beyond the
    // buffer.
    deliver(loader(), head(HQ_DAY_DATA, 1, key(), privateKey) + le32(9) + bars + bars.substr(0, 20));
    EXPECT_EQ(hostText("20008"), "20261210# 10.25#123400|20261214# 10.30#2000|")
        << "a zero close or date is left out; nothing is read past the answer";
    EXPECT_FALSE(loader().m_bRequestUserStock);
}

TEST_F(HostInterfaceTest, WithoutAHostTheTextsGoToTheDebugLog) {
    // Destroys the recorder before the request, so the K-line text takes the debug log path.
    host.reset();
    ASSERT_TRUE(loader().OnReqStockTech(&bank, 1, 0));
    deliver(loader(), head(HQ_DAY_DATA, 1, key(), stockCodeBytes(bank)) + le32(1) + le32(20261214) + le32(10100) +
                          le32(10300) + le32(10000) + le32(10250) + le32(1) + le32(77) + le32(0));
    EXPECT_TRUE(debugLog.has("DealStockTech CallBack!协议无效！"));
    EXPECT_TRUE(debugLog.has("20261214# 10.25#77|"));
}

TEST_F(HostInterfaceTest, MinutePositionsAndBarChecks) {
    loadShanghai();
    struct Case {
        int position;
        std::uint16_t market;
        const char* expected;
    };
    // Positions count trading minutes and skip the midday break: 121 is one past the 120 of the
    // morning, so 780 + 1 = 781, or 13:01. Position 240 is the close at 900, or 15:00. A position
    // outside the range or a market that was not loaded gives an empty text.
    const Case cases[] = {{0, 0x1101, "09:30"}, {121, 0x1101, "13:01"}, {240, 0x1101, "15:00"},
                          {-1, 0x1101, ""},     {300, 0x1101, ""},      {0, 0x1201, ""}};
    for (const Case& c : cases) EXPECT_EQ(QMBCDealInitStock::GetPosTime(c.position, c.market), c.expected) << c.position;

    struct BarCase {
        StockCompDayDataEx bar;
        bool refused;
    };
    // The first bar is usable although its last three values are 0. The others each spoil one of
    // the first five values, date or price, and are refused; the third shows that a negative price
    // counts as unusable too.
    const BarCase bars[] = {
        {{20261214, 1, 1, 1, 1, 0, 0, 0}, false}, {{0, 1, 1, 1, 1, 0, 0, 0}, true},
        {{20261214, 0, 1, 1, 1, 0, 0, 0}, true},  {{20261214, 1, -1, 1, 1, 0, 0, 0}, true},
        {{20261214, 1, 1, 0, 1, 0, 0, 0}, true},  {{20261214, 1, 1, 1, 0, 0, 0, 0}, true},
    };
    for (const BarCase& c : bars) EXPECT_EQ(QMBCDealInitStock::OrvIsNotDayData(&c.bar), c.refused);
    EXPECT_TRUE(QMBCDealInitStock::OrvIsNotDayData(nullptr));
}

// ---- Against the test server ----

namespace {

// Runs the global loader over a real local connection to the test server, so requests and answers
// pass through the communication manager instead of being handed over directly.
class HostLoopbackTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Port 0 lets the system pick a free port. The server must listen first, as the address
        // given to the manager below needs the port it got.
        ASSERT_TRUE(server.listen(testserver::Channel::Quote, 0));
        QMBCCommDataManager::InitAllComm();
        QMBCCommDataManager::SetHQAddress("127.0.0.1", server.port(testserver::Channel::Quote), true);
        // The loader is attached before InitComm opens the connection. The wait that follows pumps
        // events until the session is connected, so the tests can send at once.
        g_pDealInitStock->SetCommDataManager(g_pComm.get());
        QMBCCommDataManager::InitComm(nullptr, 0);
        ASSERT_TRUE(testsupport::processEventsUntil(
            [] { return ManagerProbe::Session(g_pComm) && ManagerProbe::Session(g_pComm)->IsConnect(); }));
    }
    // Detaches the global loader while the manager still exists; the fixture's members are
    // destroyed after this.
    void TearDown() override { g_pDealInitStock->RemoveCommDataManager(); }
    bool answered() {
        // True as soon as some call is recorded, so the calls must be cleared before the next
        // request or an old answer would end the wait.
        return testsupport::processEventsUntil([&] { return !host.calls.empty(); });
    }
    std::string text(const char* code) const { return host.calls.back().params.at(code).at(2); }

    // Members are destroyed in reverse order. The script holds references to the server and the
    // market and so has to stay below both.
    mgrtest::ScopedComm comm;
    markettest::MarketHome home;
    quotedata::ScopedLists lists;
    quotedata::RecordingHost host;
    testserver::TestServer server{mgrtest::kKey};
    testserver::QuoteFeed market;
    testserver::QuoteFeedScript script{server, market};
};

}  // namespace

TEST_F(HostLoopbackTest, HostGetsQuotesDetailAndBarsFromTheServer) {
    const testserver::Security& s = *market.find(0x1101, "600035");
    const StockUserInfo stock = named(0x1101, "600035", "青禾医药", s.prevClose);
    StockUserInfoList list;
    list.push_back(std::make_unique<StockUserInfo>(stock));
    QMBUserDefineBlock::SaveStockUserInfo("UserStock", &list);

    ASSERT_TRUE(g_pDealInitStock->OnReqUserStockListInfo(5));
    ASSERT_TRUE(answered());
    // Part 0 is the header row and part 1 the first stock.
    const std::vector<std::string> row = split(split(text("20003"), '|').at(1), '#');
    ASSERT_GE(row.size(), 4u);
    EXPECT_EQ(row[1], "600035");
    EXPECT_EQ(row[2], "青禾医药");
    EXPECT_DOUBLE_EQ(std::stod(row[3]), market.priceAt(s, market.minute()) / 1000.0);

    // Makes the server answer the HQ_TREND request with the detail type, since the loader does not
    // take a plain HQ_TREND answer as the detail.
    market.trendAnswerType = kDetailAnswer;
    host.calls.clear();
    ASSERT_TRUE(g_pDealInitStock->OnReqUserStockInfo(&stock));
    ASSERT_TRUE(answered());
    const std::vector<std::string> detail = split(text("20005"), '#');
    ASSERT_GE(detail.size(), 6u);
    EXPECT_EQ(detail[0], "600035");
    QMBCHqDataBuffer last;
    // The expected price text comes from the shared formatter, with the previous close as
    // reference for the sign and two decimals at 1000 units.
    QMBCMsgWnd::LongToString(market.priceAt(s, market.minute()), s.prevClose, 1000, 2, &last, 0);
    EXPECT_EQ(detail[2], markettest::text(last));

    host.calls.clear();
    ASSERT_TRUE(g_pDealInitStock->OnReqStockTech(&stock, 5, 0));
    ASSERT_TRUE(answered());
    const std::vector<std::string> bars = split(text("20008"), '|');
    ASSERT_EQ(bars.size(), 5u);
    // Nine characters are the eight-digit date and its '#'.
    EXPECT_EQ(bars.back().substr(0, 9), "20261214#") << "up to the market's day";
}

TEST_F(HostInterfaceTest, DetailTextWritesVolumesAndAmountsInWanAndYi) {
    loadShanghai();
    struct Case {
        const char* what;
        std::uint32_t volume;   // shares; 100 to a lot
        float amount;
        std::uint32_t outside;  // shares
        const char* volumeText;
        const char* amountText;
        const char* outsideText;
    };
    // Volumes are divided by 100 before the limit is applied: 1000000 shares are 10000 lots and
    // stay plain, 1000100 are 10001 and become 1.00万. Both limits are exclusive, so an amount of
    // exactly 100000000 is still 10000.00万. The volume 4000000000 does not fit a signed 32-bit
    // value and must be handled as unsigned.
    const Case cases[] = {
        {"small", 500, 5000.0f, 300, "5", "5000", "3"},
        {"ten thousand lots and yuan stay plain", 1000000, 10000.0f, 1000000, "10000", "10000", "10000"},
        {"just above ten thousand", 1000100, 10001.0f, 2500000, "1.00万", "1.00万", "2.50万"},
        {"a hundred million yuan is still in wan", 150000000, 100000000.0f, 0, "150.00万", "10000.00万", "0"},
        {"above a hundred million yuan", 4000000000u, 1.5e9f, 4000000000u, "4000.00万", "15.00亿", "4000.00万"},
    };
    for (const Case& c : cases) {
        host->calls.clear();
        ASSERT_TRUE(loader().OnReqUserStockInfo(&bank)) << c.what;
        const std::string answer = head(kDetailAnswer, 1, key(), stockCodeBytes(bank)) + le16(121) + le16(0) + le32(119) +
                                   le32(500) + le32(c.outside) + le32(2000) + le32(10100) + le32(0) +
                                   hostStockRecord(10150, 10300, 10050, 10250, c.volume, c.amount);
        deliver(loader(), answer);
        const std::vector<std::string> fields = split(hostText("20005"), '#');
        // Guards the indexes used below, up to 18: a shorter text would be read out of range.
        ASSERT_GT(fields.size(), 19u) << c.what;
        EXPECT_EQ(fields[13], c.volumeText) << c.what << ": volume";
        EXPECT_EQ(fields[15], c.amountText) << c.what << ": amount";
        EXPECT_EQ(fields[18], c.outsideText) << c.what << ": outside volume";
    }
}
