// The demo account's price inquiries, money query and orders on the trade
// side: requests enciphered and framed by hand, replies unwrapped and taken
// apart by hand, the levels checked against the quote side's own record.
#include "HandWire.h"
#include "testserver/AccountScript.h"
#include "testserver/QuoteFeed.h"
#include "testserver/QuoteMarket.h"
#include "testserver/TestServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

using handwire::Client;
using handwire::DeskReply;
using handwire::DeskRows;
using handwire::kKey;
using handwire::tradeRequestFrame;
using testserver::Channel;
using testserver::QuoteFeed;
using testserver::QuoteMarket;
using testserver::Security;
using testserver::TestServer;
using testsupport::processEventsUntil;
namespace account = testserver::account;

namespace {

// A decimal text in thousandths.
std::int64_t deskThousandths(const std::string& text) { return std::llround(std::strtod(text.c_str(), nullptr) * 1000.0); }

// Digits after the decimal point; -1 without one.
int deskDecimals(const std::string& text) {
    // "7.30" has its dot at 1 and four characters, so 4 - 1 - 1 = 2 digits. A text without a dot
    // gives -1, which no expected precision equals.
    const std::size_t dot = text.find('.');
    return dot == std::string::npos ? -1 : static_cast<int>(text.size() - dot - 1);
}

// Splits at each bar and keeps empty parts, so n bars give n + 1 values: "a||b" gives "a", "" and
// "b", and an empty text gives one empty value. Callers can therefore check the count of values to
// see that no field is missing.
std::vector<std::string> deskSplit(const std::string& text) {
    std::vector<std::string> values;
    std::size_t at = 0;
    for (;;) {
        const std::size_t bar = text.find('|', at);
        // Without another bar the count reaches past the end of the text, and substr cuts it to
        // what is left. The last value is thus stored before the return below.
        values.push_back(text.substr(at, bar - at));
        if (bar == std::string::npos) return values;
        at = bar + 1;
    }
}

// A signed 32-bit little-endian value at a byte offset of a quote record. The offsets are worked
// out by the caller.
std::int32_t recordI32(const std::string& record, std::size_t at) { return handwire::readLe32(record, at); }

// Each test talks to its own server over a real client connection. The helpers below build request
// texts line by line and read the replies through the column keys the desk itself names, so a test
// sees the account as a client would. Only the controls reach into the server directly, to read
// its book or to arm a special answer.
class AccountTradeTest : public ::testing::Test {
public:
    // gtest skips the test body when an ASSERT in restart() fails at this point.
    void SetUp() override { restart(); }

    // A fresh account on a fresh server, serving quotes (the fixture's feed
    // when none).
    void restart(const QuoteFeed* quotes = nullptr) {
        // The old client goes first, while the server it is connected to still exists. The server
        // is then replaced, and the new client is made last because it needs the new server's
        // port.
        client.reset();
        server = std::make_unique<TestServer>(kKey);
        // The script gets the feed's address and follows the feed as it moves: a test that steps
        // the feed later sees the new levels in the next inquiry, without a restart.
        controls = testserver::installAccountScript(*server, quotes ? quotes : &feed);
        // Port 0 lets the system pick a free port, so tests can run side by side. The client asks
        // the server which port it got. Called from a test body, a failing ASSERT leaves only
        // restart(), not the test.
        ASSERT_TRUE(server->listen(Channel::Trade, 0));
        client = std::make_unique<Client>(server->port(Channel::Trade));
        ASSERT_TRUE(client->connected());
    }

    // The lines of a request (action first), the header after them.
    DeskReply ask(const std::string& lines) {
        // The header is appended directly, so lines must end with its own "\r\n" or its last value
        // would run into the Token line. Every request sends the first token, although replies
        // hand out new ones. Reqno is raised before use, so the first request carries 1.
        const std::string text = lines + "Token=" + account::kToken + "\r\nIphoneKey=" + std::to_string(kDeskKey) +
                                 "\r\nZLib=3\r\nReqno=" + std::to_string(++reqno) + "\r\n";
        // Returns the parsed reply without checking it. Callers test answered or errorNo()
        // themselves, which lets the same helper serve refused requests.
        return handwire::askTrade(*client, text);
    }

    // Buying is action 150 with Direction B, selling 151 with Direction S. An empty price still
    // sends the Price line; the desk then works out a buyer's maximum from the first ask.
    DeskReply inquire(bool buy, const std::string& code, const std::string& price = "") {
        return ask(std::string("Action=") + (buy ? "150" : "151") + "\r\nDirection=" + (buy ? "B" : "S") +
                   "\r\nStockCode=" + code + "\r\nPrice=" + price + "\r\nStartPos=0\r\nMaxCount=10\r\nNeedCheck=0\r\n");
    }

    // The buy flag picks the side and a non-empty direction replaces only the Direction text,
    // which is how a test sends an order with a bad direction. Price and volume are passed on as
    // text, so values that are no numbers reach the desk unchanged.
    DeskReply order(bool buy, const std::string& code, const std::string& holder, const std::string& price,
                    const std::string& volume, const std::string& direction = "") {
        // The account type follows the holder and not the code. An order for a Shanghai share with
        // the Shenzhen holder is thus consistent in itself and wrong only for the security.
        const std::string type = holder == account::kShanghaiHolder ? "SHACCOUNT" : "SZACCOUNT";
        std::string lines = "Action=110\r\nDirection=" + (direction.empty() ? std::string(buy ? "B" : "S") : direction) +
                            "\r\nStockCode=" + code + "\r\nWTAccountType=" + type + "\r\nWTAccount=" + holder + "\r\n";
        // A sell carries the WTAccountType line twice, so the desk has to accept a request with a
        // repeated key.
        if (!buy) lines += "WTAccountType=" + type + "\r\n";
        return ask(lines + "Price=" + price + "\r\nVolume=" + volume + "\r\nNeedCheck=0\r\n");
    }

    // The money query needs no page lines: its table is the title row and one record.
    DeskReply money() { return ask("Action=116\r\n"); }

    // A paged query as the query screens write it: the action, the screen's
    // own lines, the page.
    DeskReply query(int action, const std::string& lines = "", int startPos = 0, int maxCount = 10) {
        // The page size goes out twice, as MaxCount and as Volume. Start position 0 asks for the
        // first page with its title row; from 1 on it is the number of the first record wanted,
        // and the page comes without titles.
        const std::string rows = std::to_string(maxCount);
        return ask("Action=" + std::to_string(action) + "\r\n" + lines + "StartPos=" + std::to_string(startPos) +
                   "\r\nMaxCount=" + rows + "\r\nVolume=" + rows + "\r\n");
    }

    // A cancel as the order screens write it; records: the
    // "CommBatchEntrustInfo=" value, none when empty.
    DeskReply cancel(const std::string& contactId, const std::string& records) {
        // Each record in the batch value is written ",holder,contract;", and several are simply
        // joined. Without records the line is left out, and the order is named by CONTACTID alone.
        std::string lines = "Action=BATCHWITHDRAW\r\nCONTACTID=" + contactId + "\r\nStartPos=0\r\nMaxCount=1\r\n";
        if (!records.empty()) lines += "CommBatchEntrustInfo=" + records + "\r\n";
        return ask(lines);
    }

    // The row of today's orders (113) with this contract number; none when
    // it is not listed.
    std::vector<std::string> orderRow(const std::string& contract) {
        // Fifty rows hold the day's earlier orders and the few a test adds, so one page is the
        // whole list. With a smaller page an order could be missed and look as if it were gone.
        const DeskReply reply = query(account::kTodayOrderQuery, "", 0, 50);
        // The column comes from the reply, so the lookup also tests the key. If ContactIndex were
        // missing, atoi of an empty text would give 0, the security code's column, and no contract
        // would match.
        const auto at = static_cast<std::size_t>(std::atoi(reply["ContactIndex"].c_str()));
        // Row 0 holds the titles, so the search starts at 1. The size check keeps a short row from
        // being read past its end.
        for (std::size_t i = 1; i < reply.grid.size(); ++i)
            if (reply.grid[i].size() > at && reply.grid[i][at] == contract) return reply.grid[i];
        // An empty row lets the caller's size check or comparison fail, instead of reading cells
        // that do not exist.
        return {};
    }

    // The contract numbers the cancellable orders (152) list.
    std::vector<std::string> cancellableContracts() {
        // Read from the cancellable query itself and not filtered from today's orders, so a test
        // can check that the two lists agree after a cancel.
        const DeskReply reply = query(account::kCancellableQuery, "Direction=1\r\n", 0, 50);
        const auto at = static_cast<std::size_t>(std::atoi(reply["ContactIndex"].c_str()));
        std::vector<std::string> out;
        for (std::size_t i = 1; i < reply.grid.size(); ++i)
            out.push_back(reply.grid[i].size() > at ? reply.grid[i][at] : "<none>");
        return out;
    }

    // The available funds as the text the desk sent, so comparisons also cover the two decimals.
    // The column is the one UsableIndex names, in the first record below the titles.
    std::string usableFunds() {
        const DeskReply reply = money();
        const int column = std::atoi(reply["UsableIndex"].c_str());
        if (reply.grid.size() < 2 || column < 0 || static_cast<std::size_t>(column) >= reply.grid[1].size()) return "<none>";
        return reply.grid[1][static_cast<std::size_t>(column)];
    }

    std::string usableHolding(const std::string& code) {
        const DeskReply reply = ask("Action=117\r\nStartPos=0\r\nMaxCount=30\r\nVolume=30\r\n");
        const auto codeAt = static_cast<std::size_t>(std::atoi(reply["StockIndex"].c_str()));
        const auto usableAt = static_cast<std::size_t>(std::atoi(reply["KYIndex"].c_str()));
        // Both columns must exist in the row, so its size is compared with the larger of the two.
        for (std::size_t i = 1; i < reply.grid.size(); ++i)
            if (reply.grid[i].size() > std::max(codeAt, usableAt) && reply.grid[i][codeAt] == code)
                return reply.grid[i][usableAt];
        return "<none>";
    }

    // Code and name (GBK) of every record of the positions (117) or the
    // history trades (115), the name found by its title.
    std::vector<std::pair<std::string, std::string>> namedCodes(int action) {
        // No dates are sent, so dated tables answer with all their records. Fifty is more than the
        // longest table the tests ask for, which has 18.
        const DeskReply reply = ask("Action=" + std::to_string(action) + "\r\nStartPos=0\r\nMaxCount=50\r\n");
        std::vector<std::pair<std::string, std::string>> out;
        if (reply.grid.empty()) return out;
        const auto& titles = reply.grid.front();
        // The columns are found by title because not every table names its name column with a key.
        // A missing title gives an index equal to the number of titles, one past the last column.
        const auto codeAt = std::find(titles.begin(), titles.end(), account::gbk("证券代码")) - titles.begin();
        const auto nameAt = std::find(titles.begin(), titles.end(), account::gbk("证券名称")) - titles.begin();
        for (std::size_t i = 1; i < reply.grid.size(); ++i) {
            const auto& row = reply.grid[i];
            const auto at = [&](std::ptrdiff_t column) {
                return column < static_cast<std::ptrdiff_t>(row.size()) ? row[static_cast<std::size_t>(column)] : "<none>";
            };
            out.emplace_back(at(codeAt), at(nameAt));
        }
        // Repeated codes are kept, one pair for each record, so callers can check the count as
        // well as the names.
        return out;
    }

    // Sent as IphoneKey with every request and expected back in the reply. The value only has to
    // differ from the other key that a test makes the desk answer to.
    static constexpr int kDeskKey = 4242;
    // Lives through every restart() of a test, so steps taken on it add up. The server is given
    // its address; as it is declared before the server, it is destroyed after it.
    QuoteFeed feed{QuoteMarket::Small()};
    // Replaced as a whole by restart(), which is how funds, holdings and contract numbers return
    // to their starting values between table rows.
    std::unique_ptr<TestServer> server;
    // The test's way into the running script: its book of accepted orders and the one-time special
    // answers. It belongs to the current server, so it is fetched anew on each restart.
    std::shared_ptr<testserver::AccountControls> controls;
    // Declared after the server and so destroyed before it, the same order restart() keeps by
    // hand.
    std::unique_ptr<Client> client;
    // Counts on through restarts, so no two requests of one test share a number.
    int reqno = 0;
};

// Checks the parts of an inquiry reply that do not depend on the market's movement. The first
// holder row is the account of the code's own market and carries the maximum; the other account
// follows with 0.
TEST_F(AccountTradeTest, InquiryNamesTheCodeItsPrecisionAndEachShareholderAccountsMaximum) {
    struct Row {
        const char* name;
        bool buy;
        const char* code;
        const char* price;
        const char* title;  // UTF-8
        const char* decimals;
        const char* firstHolder;
        const char* firstType;
        const char* secondHolder;
        const char* secondType;
        const char* maximum;  // worked by hand from 98760.25 or the positions
    };
    // A buyer's maximum is the funds divided by the price, cut to whole hundreds: 98760.25 / 7.30
    // = 13528.8 gives 13500, and 98760.25 / 0.250 = 395041 gives 395000. A seller's is the
    // available holding, 0 for a code not held.
    const Row rows[] = {
        {"buy a Shanghai share at 7.30", true, "600000", "7.30", "示例银行", "2", "A123456789", "SHACCOUNT",
         "0123456789", "SZACCOUNT", "13500"},
        {"sell a Shanghai share: its holding", false, "600000", "", "示例银行", "2", "A123456789", "SHACCOUNT",
         "0123456789", "SZACCOUNT", "2000"},
        {"buy a fund at 2.600", true, "510050", "2.600", "中华基金", "3", "A123456789", "SHACCOUNT", "0123456789",
         "SZACCOUNT", "37900"},
        {"sell a fund: its holding", false, "510050", "", "中华基金", "3", "A123456789", "SHACCOUNT", "0123456789",
         "SZACCOUNT", "10000"},
        {"sell a Shenzhen share: the available part of its holding", false, "000001", "", "深圳银行", "2",
         "0123456789", "SZACCOUNT", "A123456789", "SHACCOUNT", "1000"},
        {"buy a Shenzhen share at 7.77", true, "000002", "7.77", "中国地产", "2", "0123456789", "SZACCOUNT",
         "A123456789", "SHACCOUNT", "12700"},
        {"sell a share not held", false, "600001", "", "中华科技", "2", "A123456789", "SHACCOUNT", "0123456789",
         "SZACCOUNT", "0"},
        {"buy a B share in thousandths at 0.250", true, "900901", "0.250", "中华B股", "3", "A123456789",
         "SHACCOUNT", "0123456789", "SZACCOUNT", "395000"},
    };
    for (const Row& r : rows) {
        // Puts the row's name into each failure message, since all rows share the same checks.
        SCOPED_TRACE(r.name);
        const DeskReply reply = inquire(r.buy, r.code, r.price);
        ASSERT_TRUE(reply.answered);
        EXPECT_EQ(reply["Action"], r.buy ? "150" : "151");
        EXPECT_EQ(reply["IphoneKey"], std::to_string(kDeskKey));
        EXPECT_EQ(reply.errorNo(), 0);
        EXPECT_EQ(reply["StockCode"], r.code);
        EXPECT_EQ(reply["Title"], account::gbk(r.title));
        EXPECT_EQ(reply["Volume"], r.decimals);
        const DeskRows holders = {{r.firstHolder, r.firstType, r.maximum}, {r.secondHolder, r.secondType, "0"}};
        // Must stop the row on failure: the comparison below steps past the title row, which an
        // empty table does not have.
        ASSERT_EQ(reply.grid.size(), 3u) << "a title row and two accounts";
        EXPECT_EQ(reply.grid[0].size(), 3u);
        // Compares both holder rows at once, so their order counts as well as their cells.
        EXPECT_EQ(DeskRows(reply.grid.begin() + 1, reply.grid.end()), holders);
    }
}

// Takes each code from the account's tables and asks the price inquiry for its name, so the two
// sources cannot drift apart. The counts are checked first, because an empty table would otherwise
// pass without a single comparison.
TEST_F(AccountTradeTest, AccountTablesNameEachCodeAsThePriceInquiryDoes) {
    struct Row {
        int action;
        std::size_t records;
    };
    // The orders and trades are those the script starts with: this test places none. The 18
    // deliveries and 18 fund flow records belong together, one flow record to each delivery.
    const Row rows[] = {{account::kPositionQuery, account::kPositionRecords},
                        {account::kHistoryTradeQuery, 14},
                        {account::kTodayOrderQuery, account::kEarlierOrders},
                        {account::kCancellableQuery, 4},
                        {account::kTodayTradeQuery, 3},
                        {account::kDeliveryQuery, 18},
                        {account::kAllotmentQuery, 5},
                        {account::kFundFlowQuery, 18}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.action);
        const auto records = namedCodes(r.action);
        ASSERT_EQ(records.size(), r.records);
        for (const auto& [code, name] : records) {
            SCOPED_TRACE(code);
            // Bank transfers appear in the deliveries and the fund flow with an empty code. They
            // cannot be asked for, so the check is that their name is empty too.
            if (code.empty()) {
                EXPECT_TRUE(name.empty()) << "money that is no trade names no security";
                continue;
            }
            // Only the name matters, so any price will do. An inquiry does not apply the price
            // limits: 1.00 is answered for 600000, whose orders are refused below 6.51.
            const DeskReply inquiry = inquire(true, code, "1.00");
            EXPECT_EQ(inquiry.errorNo(), 0) << "the quote side serves every code the account holds";
            EXPECT_EQ(name, inquiry["Title"]);
            EXPECT_FALSE(name.empty());
        }
    }
    // A trade table may repeat a code, but the positions must not: usableHolding() returns the
    // first row it finds and would miss a second one.
    std::set<std::string> held;
    for (const auto& [code, name] : namedCodes(account::kPositionQuery))
        EXPECT_TRUE(held.insert(code).second) << code << " is held twice";
}

TEST_F(AccountTradeTest, AccountTablesTakeTheirNamesFromTheMarketServed) {
    // 600000 and 000001 renamed, 600002 taken out of the market.
    QuoteMarket market = QuoteMarket::Small();
    // The market is changed before the feed is made from it, so the feed serves the new names from
    // the start.
    for (auto& block : market.blocks) {
        for (auto& stock : block.stocks) {
            if (stock.code == "600000") stock.gbkName = account::gbk("改名银行");
            if (stock.code == "000001") stock.gbkName = account::gbk("深南银行");
        }
        // remove_if only moves the kept stocks forward; erase then shortens the list. A block
        // without the code has an empty range to erase and stays as it is.
        block.stocks.erase(std::remove_if(block.stocks.begin(), block.stocks.end(),
                                          [](const auto& stock) { return stock.code == "600002"; }),
                           block.stocks.end());
    }
    const QuoteFeed renamed(market);
    // A new server is needed, because the one from SetUp was given the fixture's own feed.
    restart(&renamed);
    struct Row {
        int action;
        const char* code;
        const char* name;  // UTF-8
    };
    // Each table is covered by at least one renamed or unchanged code. The position 600002 has no
    // security in this feed, yet it must still show a name.
    const Row rows[] = {
        {account::kPositionQuery, "600000", "改名银行"},
        {account::kPositionQuery, "000001", "深南银行"},
        {account::kPositionQuery, "600048", "远山地产"},
        {account::kPositionQuery, "600002", "示例科技股份"},  // not served: the default market's name
        {account::kHistoryTradeQuery, "600000", "改名银行"},
        {account::kHistoryTradeQuery, "000001", "深南银行"},
        {account::kHistoryTradeQuery, "510050", "中华基金"},
        {account::kTodayOrderQuery, "600000", "改名银行"},
        {account::kTodayTradeQuery, "510050", "中华基金"},
        {account::kDeliveryQuery, "000001", "深南银行"},
        {account::kFundFlowQuery, "600000", "改名银行"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.action) + " " + r.code);
        std::vector<std::string> names;
        // A code can have several records in a trade table, and each of them must carry the served
        // name, so all are gathered.
        for (const auto& [code, name] : namedCodes(r.action))
            if (code == r.code) names.push_back(name);
        // Without this, a table that lost the code would pass, as the loop below would have
        // nothing to compare.
        ASSERT_FALSE(names.empty());
        for (const std::string& name : names) EXPECT_EQ(name, account::gbk(r.name));
    }
    EXPECT_EQ(inquire(true, "600000", "7.30")["Title"], account::gbk("改名银行"));
}

// Rebuilds the 24 values of BuySell from the feed's binary record and compares them one by one.
// Both sides must be read at the same step of the feed, so the feed moves only before the two
// inquiries of a row.
TEST_F(AccountTradeTest, InquiryLevelsAreTheQuoteSidesAtItsMinute) {
    struct Row {
        const char* code;
        int decimals;
        int minutesOn;  // the feed steps on this far before the inquiry
    };
    // There is no restart between rows, so the steps add up: the third row is asked after 37 steps
    // and the fourth after 37 + 120 = 157.
    const Row rows[] = {{"600000", 2, 0}, {"510050", 3, 0}, {"000002", 2, 37}, {"600002", 2, 120}};
    std::map<std::string, std::int32_t> prevCloses;
    // The record has no previous close among the fields read below, so it is taken from the market
    // the feed was made from. It does not change as the feed steps.
    for (const auto& block : QuoteMarket::Small().blocks)
        for (const auto& stock : block.stocks) prevCloses[stock.code] = stock.prevClose;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.code);
        for (int i = 0; i < r.minutesOn; ++i) feed.step();
        // The side affects the maximum and the order of the holders, but not the levels, so both
        // inquiries must match the same record.
        for (const bool buy : {true, false}) {
            const DeskReply reply = inquire(buy, r.code);
            const Security* s = nullptr;
            for (const Security& candidate : feed.securities())
                if (candidate.code == r.code) s = &candidate;
            ASSERT_NE(s, nullptr);
            // open, high, low, last, volume, amount, then five bids and five
            // asks as price and volume.
            const std::string record = feed.marketRecord(*s);
            // Six 4-byte fields come first, hence 24. A level takes 8 bytes, price then volume,
            // and five bids take 40. The second ask's volume (k = 1) is thus at 24 + 40 + 8 + 4 =
            // 76.
            const auto level = [&](bool bid, int k, bool volume) {
                return recordI32(record, 24 + (bid ? 0 : 40) + 8 * static_cast<std::size_t>(k) + (volume ? 4 : 0));
            };
            // BuySell has an order of its own: total volume, first bid, first ask, previous close,
            // high and low make values 0 to 7. The record's offsets 16, 4 and 8 are its volume,
            // high and low.
            std::vector<std::int64_t> expected = {recordI32(record, 16), level(true, 0, false), level(true, 0, true),
                                                  level(false, 0, false), level(false, 0, true), prevCloses.at(r.code),
                                                  recordI32(record, 4), recordI32(record, 8)};
            // Levels two to five follow, all bids before all asks: 2 sides × 4 levels × 2 values =
            // 16, which with the first 8 makes 24.
            for (const bool bid : {true, false})
                for (int k = 1; k < 5; ++k) {
                    expected.push_back(level(bid, k, false));
                    expected.push_back(level(bid, k, true));
                }
            const std::vector<std::string> values = deskSplit(reply["BuySell"]);
            ASSERT_EQ(values.size(), 24u);
            for (std::size_t i = 0; i < values.size(); ++i) {
                SCOPED_TRACE("value " + std::to_string(i));
                // Volumes stand at 0, 2 and 4 in the first part and at the odd places from 9 on.
                // Values 5 to 7 are prices whatever their parity, which is why the two ranges are
                // kept apart.
                const bool volume = i == 0 || (i < 5 && i % 2 == 0) || (i >= 8 && i % 2 == 1);
                if (volume) {
                    // Volumes are compared as text, so a decimal point or a leading zero would
                    // fail.
                    EXPECT_EQ(values[i], std::to_string(expected[i]));
                } else {
                    // The record keeps prices in thousandths, so "7.30" is compared as 7300. That
                    // ignores how many digits were written, so the line below checks them
                    // separately.
                    EXPECT_EQ(deskThousandths(values[i]), expected[i]);
                    EXPECT_EQ(deskDecimals(values[i]), r.decimals);
                }
            }
            // The Price field is the record's last price at offset 12, even though the request
            // left its own price empty.
            EXPECT_EQ(deskThousandths(reply["Price"]), recordI32(record, 12)) << "the latest price";
            EXPECT_EQ(deskDecimals(reply["Price"]), r.decimals);
        }
    }
}

// The expected maximum is worked out from the ask in the same reply, so the test holds whatever
// price the feed serves.
TEST_F(AccountTradeTest, BuyingMaximumWithoutAnAskedPriceFollowsTheFirstAsk) {
    const DeskReply reply = inquire(true, "600000");
    const std::vector<std::string> values = deskSplit(reply["BuySell"]);
    ASSERT_EQ(values.size(), 24u);
    const std::int64_t ask = deskThousandths(values[3]);
    // The ask is a divisor below. A text that is no number would read as 0 and stop the program
    // there, not just fail the test.
    ASSERT_GT(ask, 0);
    ASSERT_EQ(reply.grid.size(), 3u);
    ASSERT_EQ(reply.grid[1].size(), 3u);
    // Funds and ask are both in thousandths, and integer division cuts to whole lots of 100. With
    // an ask of 7.30: 98760250 / 730000 = 135, times 100 = 13500.
    EXPECT_EQ(std::stoll(reply.grid[1][2]), account::kUsableFunds / (ask * 100) * 100);
}

TEST_F(AccountTradeTest, UnknownOrUntradableCodeIsRefused) {
    struct Row {
        const char* name;
        bool buy;
        const char* code;
    };
    // Being in the feed is not enough to be traded: the Hong Kong code is served there and is
    // refused with the same error as a code nobody lists.
    const Row rows[] = {
        {"buying a code nobody lists", true, "123456"},
        {"selling a code nobody lists", false, "123456"},
        {"an index", true, "1A0001"},
        {"no code", false, ""},
        {"a Hong Kong code of the feed", true, "01001"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const DeskReply reply = inquire(r.buy, r.code);
        // The refusal must be a proper reply. Without this check a lost answer could be confused
        // with one that has no table.
        ASSERT_TRUE(reply.answered);
        EXPECT_EQ(reply.errorNo(), account::kUnknownCodeError);
        EXPECT_LT(reply.errorNo(), 0);
        EXPECT_EQ(reply["ErrorMessage"], account::gbk(account::kUnknownCodeMessage));
        // A refusal carries neither levels nor holder rows, so a client cannot take them for valid
        // prices.
        EXPECT_FALSE(reply.has("BuySell"));
        EXPECT_TRUE(reply.grid.empty());
    }
}

TEST_F(AccountTradeTest, MoneyQueryNamesTheAvailableFundsColumn) {
    const DeskReply reply = money();
    EXPECT_EQ(reply.errorNo(), 0);
    // Columns count from 0, so 2 is the third cell of the record, 98760.25. The last check reads
    // the same cell through the key, as the other tests do.
    EXPECT_EQ(reply["UsableIndex"], "2");
    EXPECT_EQ(reply.grid, account::moneyRows());
    EXPECT_EQ(usableFunds(), "98760.25");
}

// After each order the funds and the holding are read back through the queries, so a refusal must
// leave both as they were. An accepted buy lowers the funds at once; an accepted sell lowers the
// holding and adds nothing to the funds.
TEST_F(AccountTradeTest, EachOrderIsAcceptedOrRefusedWithItsReason) {
    struct Row {
        const char* name;
        bool buy;
        const char* code;
        const char* holder;
        const char* price;
        const char* volume;
        const char* direction;  // "" for the side's own
        int error;              // 0: accepted
        const char* message;    // UTF-8: the whole refusal, or the acknowledgement
        const char* fundsAfter;
        const char* holdingAfter;  // of the code
    };
    const char* sh = account::kShanghaiHolder;
    const char* sz = account::kShenzhenHolder;
    // Shared by prices outside the range and by a price that cannot be read: "7.3x" gets the range
    // message too.
    const char* limits600000 = "委托价格超出涨跌停范围(6.51-7.95)";
    // No fees are held back: 13100 × 7.50 = 98250.00 leaves 510.25, while 13200 × 7.50 = 99000.00
    // is more than 98760.25. Both limits themselves are allowed. Only buys must be in whole
    // hundreds, so selling 150 of 2000 leaves 1850. "1e3" is refused although a floating-point
    // reader would take it as 1000.
    const Row rows[] = {
        {"a buy that just fits the funds", true, "600000", sh, "7.50", "13100", "", 0, "委托已提交,合同编号:1001",
         "510.25", "2000"},
        {"a buy a hundred shares too many", true, "600000", sh, "7.50", "13200", "", account::kFundsTooLowError,
         account::kFundsTooLowMessage, "98760.25", "2000"},
        {"a buy at the upper limit", true, "600000", sh, "7.95", "100", "", 0, "委托已提交,合同编号:1001", "97965.25",
         "2000"},
        {"a buy above the upper limit", true, "600000", sh, "7.96", "100", "", account::kPriceLimitError, limits600000,
         "98760.25", "2000"},
        {"a sell at the lower limit", false, "600000", sh, "6.51", "100", "", 0, "委托已提交,合同编号:1001",
         "98760.25", "1900"},
        {"a sell below the lower limit", false, "600000", sh, "6.50", "100", "", account::kPriceLimitError,
         limits600000, "98760.25", "2000"},
        {"a price that is no number", true, "600000", sh, "7.3x", "100", "", account::kPriceLimitError, limits600000,
         "98760.25", "2000"},
        {"a sell of the whole holding", false, "600000", sh, "7.20", "2000", "", 0, "委托已提交,合同编号:1001",
         "98760.25", "0"},
        {"a sell beyond the holding", false, "600000", sh, "7.20", "2100", "", account::kHoldingTooLowError,
         account::kHoldingTooLowMessage, "98760.25", "2000"},
        {"a sell of an odd lot", false, "600000", sh, "7.20", "150", "", 0, "委托已提交,合同编号:1001", "98760.25",
         "1850"},
        {"a buy of an odd lot", true, "600000", sh, "7.20", "150", "", account::kBadOrderError,
         account::kOddLotBuyMessage, "98760.25", "2000"},
        {"a buy of no number", true, "600000", sh, "7.20", "1e3", "", account::kBadOrderError,
         account::kBadVolumeMessage, "98760.25", "2000"},
        {"a sell of nothing", false, "600000", sh, "7.20", "0", "", account::kBadOrderError, account::kBadVolumeMessage,
         "98760.25", "2000"},
        {"no direction", true, "600000", sh, "7.20", "100", "X", account::kBadOrderError,
         account::kBadDirectionMessage, "98760.25", "2000"},
        {"the Shenzhen account for a Shanghai share", true, "600000", sz, "7.20", "100", "", account::kWrongHolderError,
         account::kWrongHolderMessage, "98760.25", "2000"},
        {"an unknown code", true, "123456", sh, "7.20", "100", "", account::kUnknownCodeError,
         account::kUnknownCodeMessage, "98760.25", "2000"},
        {"a fund at its upper limit", true, "510050", sh, "2.750", "100", "", 0, "委托已提交,合同编号:1001",
         "98485.25", "10000"},
        {"a fund a thousandth above it", true, "510050", sh, "2.751", "100", "", account::kPriceLimitError,
         "委托价格超出涨跌停范围(2.250-2.750)", "98760.25", "10000"},
        {"a Shenzhen share sold from its available part only", false, "000001", sz, "10.50", "1100", "",
         account::kHoldingTooLowError, account::kHoldingTooLowMessage, "98760.25", "1000"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // Each row needs the full funds and holdings, and the accepted ones expect 1001, the first
        // contract number of a fresh account.
        restart();
        const DeskReply reply = order(r.buy, r.code, r.holder, r.price, r.volume, r.direction);
        ASSERT_TRUE(reply.answered);
        EXPECT_EQ(reply["Action"], "110");
        EXPECT_EQ(reply.errorNo(), r.error);
        // An accepted order also fills ErrorMessage, with the acknowledgement, so a non-empty
        // message does not mean a refusal. The sign is in errorNo().
        EXPECT_EQ(reply["ErrorMessage"], account::gbk(r.message));
        EXPECT_EQ(reply.has("ContactID"), r.error == 0);
        // The book's orders hold only those accepted since the start. The earlier orders that
        // today's query lists are not among them, so a refusal leaves the list empty.
        EXPECT_EQ(controls->book().orders.size(), r.error == 0 ? 1u : 0u);
        EXPECT_EQ(usableFunds(), r.fundsAfter);
        // The unknown code has no position to read, so 600000 is watched in its place to show that
        // nothing else was touched.
        const std::string code = std::string(r.code) == "123456" ? "600000" : r.code;
        EXPECT_EQ(usableHolding(code), r.holdingAfter);
    }
}

// Orders build on each other without a restart. Refused ones are mixed in to show that they take
// no contract number, no funds and no shares.
TEST_F(AccountTradeTest, AcceptedOrdersCountUpAndStayInTheBook) {
    EXPECT_EQ(order(true, "600000", account::kShanghaiHolder, "7.30", "1000").errorNo(), 0);
    EXPECT_EQ(order(true, "600000", account::kShanghaiHolder, "7.30", "100000").errorNo(), account::kFundsTooLowError);
    const DeskReply sold = order(false, "000001", account::kShenzhenHolder, "10.40", "600");
    EXPECT_EQ(sold.errorNo(), 0);
    EXPECT_EQ(sold["ContactID"], "1002") << "a refused order takes no number";
    EXPECT_EQ(order(false, "000001", account::kShenzhenHolder, "10.40", "500").errorNo(), account::kHoldingTooLowError)
        << "the first sell holds 600 of the 1000 available";
    // 600 are held by the first sell, so exactly 400 of the 1000 remain. The refused sell of 500
    // in between must not have reserved any.
    EXPECT_EQ(order(false, "000001", account::kShenzhenHolder, "10.40", "400")["ContactID"], "1003");

    const auto& orders = controls->book().orders;
    ASSERT_EQ(orders.size(), 3u);
    EXPECT_EQ(orders[0].contract, 1001);
    EXPECT_EQ(orders[0].code, "600000");
    EXPECT_EQ(orders[0].gbkName, account::gbk("示例银行"));
    EXPECT_TRUE(orders[0].buy);
    // The book keeps prices in thousandths, so 7.30 is 7300.
    EXPECT_EQ(orders[0].price, 7300);
    EXPECT_EQ(orders[0].volume, 1000);
    EXPECT_EQ(orders[0].holder, account::kShanghaiHolder);
    EXPECT_EQ(orders[0].holderType, "SHACCOUNT");
    EXPECT_FALSE(orders[1].buy);
    EXPECT_EQ(orders[2].volume, 400);
    // 1000 × 7.30 = 7300.00 is held for the buy: 98760.25 - 7300.00 = 91460.25. The two sells do
    // not raise it.
    EXPECT_EQ(usableFunds(), "91460.25");
    EXPECT_EQ(usableHolding("000001"), "0");
    // The inquiries see the account as the orders left it.
    const DeskReply buying = inquire(true, "600000", "7.30");
    ASSERT_EQ(buying.grid.size(), 3u);
    // 91460.25 / 7.30 = 12528.8, cut to whole hundreds. The refused buy must not lower it further.
    EXPECT_EQ(buying.grid[1][2], "12500");
    const DeskReply selling = inquire(false, "000001");
    ASSERT_EQ(selling.grid.size(), 3u);
    EXPECT_EQ(selling.grid[1][2], "0");
}

// For every action, one armed answer must come back as the error and have no effect on the
// account, and the same request sent again must succeed.
TEST_F(AccountTradeTest, FailNextSpoilsOneAnswerOfItsActionThenAnswersAsBefore) {
    struct Row {
        const char* name;
        int action;
        const char* actionText;
        std::function<DeskReply(AccountTradeTest&)> send;
        bool rows;  // a good answer carries a table
    };
    // Makes a sender for a paged query. It keeps the pointer to lines and does not copy the text,
    // so only string literals or other lasting texts may be passed.
    const auto dayQuery = [](int action, const char* lines = "") {
        return [action, lines](AccountTradeTest& t) { return t.query(action, lines); };
    };
    // The action number arms the failure and actionText is what the reply echoes. The two are
    // listed apart because a cancel is echoed as a word and not as a number.
    const Row rows[] = {
        {"buy inquiry", account::kBuyInquiry, "150", [](AccountTradeTest& t) { return t.inquire(true, "600000"); }, true},
        {"sell inquiry", account::kSellInquiry, "151", [](AccountTradeTest& t) { return t.inquire(false, "600000"); },
         true},
        {"order", account::kOrder, "110",
         [](AccountTradeTest& t) { return t.order(true, "600000", account::kShanghaiHolder, "7.30", "100"); }, false},
        {"money", account::kMoneyQuery, "116", [](AccountTradeTest& t) { return t.money(); }, true},
        {"today's orders", account::kTodayOrderQuery, "113", dayQuery(account::kTodayOrderQuery), true},
        {"today's trades", account::kTodayTradeQuery, "114", dayQuery(account::kTodayTradeQuery), true},
        {"deliveries", account::kDeliveryQuery, "121",
         dayQuery(account::kDeliveryQuery, "BeginDate=20261101\r\nEndDate=20261214\r\n"), true},
        {"shareholder accounts", account::kHolderQuery, "122", dayQuery(account::kHolderQuery), true},
        {"allotment numbers", account::kAllotmentQuery, "123",
         dayQuery(account::kAllotmentQuery, "BeginDate=20261101\r\nEndDate=20261214\r\n"), true},
        {"fund flow", account::kFundFlowQuery, "125",
         dayQuery(account::kFundFlowQuery, "BeginDate=20261101\r\nEndDate=20261214\r\n"), true},
        {"cancellable orders", account::kCancellableQuery, "152",
         dayQuery(account::kCancellableQuery, "Direction=1\r\n"), true},
        {"fund collection", account::kFundCollectionQuery, "197",
         dayQuery(account::kFundCollectionQuery, "ACCOUNTTYPE=ZJACCOUNT\r\naccount=\r\n"), true},
        // An open buy: a cancel that went through would give its funds back.
        {"cancel", account::kCancel, "BATCHWITHDRAW",
         [](AccountTradeTest& t) { return t.cancel("903", ",A123456789,903;"); }, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        restart();
        // Armed after the restart, since the controls belong to the new server, and before the
        // request it is meant for.
        controls->failNext(r.action, -207001, account::kSessionEndedMessage);
        const DeskReply failed = r.send(*this);
        ASSERT_TRUE(failed.answered);
        EXPECT_EQ(failed["Action"], r.actionText);
        EXPECT_EQ(failed["IphoneKey"], std::to_string(kDeskKey));
        EXPECT_EQ(failed.errorNo(), -207001);
        EXPECT_EQ(failed["ErrorMessage"], account::gbk(account::kSessionEndedMessage));
        // A spoiled answer has no table and no total, so a client cannot read it as an empty list.
        EXPECT_TRUE(failed.grid.empty());
        EXPECT_FALSE(failed.has("MaxCount"));
        EXPECT_TRUE(controls->book().orders.empty());
        // For the money row this is already the second money query, so it also shows that the
        // failure was used up by one answer. For the order and the cancel it shows that no funds
        // moved.
        EXPECT_EQ(usableFunds(), "98760.25");

        // Sends the same request again. The cancel can succeed only if the spoiled one left order
        // 903 open; otherwise it would be refused as already cancelled.
        const DeskReply next = r.send(*this);
        EXPECT_EQ(next["Action"], r.actionText);
        EXPECT_EQ(next.errorNo(), 0);
        EXPECT_EQ(next.grid.empty(), !r.rows);
    }
}

// The replies include an unknown code and a price above the limit, because a refusal must bring a
// new token as well.
TEST_F(AccountTradeTest, EveryInquiryAndOrderReplyCarriesANewToken) {
    const std::vector<std::function<DeskReply()>> sends = {
        [&] { return inquire(true, "600000"); },
        [&] { return inquire(false, "510050"); },
        [&] { return inquire(true, "123456"); },
        [&] { return order(true, "600000", account::kShanghaiHolder, "7.30", "100"); },
        [&] { return order(true, "600000", account::kShanghaiHolder, "9.00", "100"); },
        [&] { return inquire(true, "600000"); },
    };
    // Starts with the token the requests are sent with, so a reply that merely repeats it fails as
    // a duplicate.
    std::set<std::string> tokens = {account::kToken};
    for (std::size_t i = 0; i < sends.size(); ++i) {
        SCOPED_TRACE("reply " + std::to_string(i));
        // Each sender runs only now, in list order. The token is copied because the reply it comes
        // from is gone at the end of this line.
        const std::string token = sends[i]()["Token"];
        EXPECT_EQ(token.size(), std::string(account::kToken).size());
        // insert() reports false for a token already in the set, which covers all earlier replies
        // and not just the previous one.
        EXPECT_TRUE(tokens.insert(token).second) << token << " was handed out before";
    }
}

// The cells of a row given in UTF-8, as the replies carry them.
std::vector<std::string> deskInGbk(std::initializer_list<const char*> cells) {
    // The source texts are UTF-8 and the replies are GBK. Cells of digits and Latin letters are
    // the same in both, so whole rows can go through one conversion.
    std::vector<std::string> out;
    for (const char* cell : cells) out.push_back(account::gbk(cell));
    return out;
}

TEST_F(AccountTradeTest, DayQueriesFirstPageHasTheTitlesTheColumnKeysAndTheTotal) {
    struct Row {
        const char* name;
        int action;
        const char* lines;
        std::size_t columns;
        int total;
        // Each key the reply names a column by, with that column's title.
        std::vector<std::pair<const char*, const char*>> keys;
        std::vector<std::string> first;  // the first record
    };
    // The net amount includes the fees: the buy is 25720.00 + 6.43 + 0.26 = 25726.69, paid out and
    // so negative. The sale is 5730.00 - 5.00 - 2.87 = 5722.13; its commission by rate would be
    // only 1.43, so the minimum applies. A total of -1 marks the money table, whose total is not
    // checked.
    const Row rows[] = {
        {"today's orders", account::kTodayOrderQuery, "", 11, account::kEarlierOrders,
         {{"StockIndex", "证券代码"}, {"DrawIndex", "可撤标志"}, {"ContactIndex", "合同编号"}, {"AccountIndex", "股东代码"}},
         deskInGbk({"600072", "海阔船舶", "卖出", "12.80", "1000", "1000", "已成", "0", "09:31:05", "901", "A123456789"})},
        {"cancellable orders", account::kCancellableQuery, "Direction=1\r\n", 11, 4,
         {{"StockIndex", "证券代码"}, {"DrawIndex", "可撤标志"}, {"ContactIndex", "合同编号"}, {"AccountIndex", "股东代码"}},
         deskInGbk({"000001", "深圳银行", "卖出", "10.60", "500", "0", "已报", "1", "09:45:12", "902", "0123456789"})},
        {"today's trades", account::kTodayTradeQuery, "", 10, 3, {{"StockIndex", "证券代码"}},
         deskInGbk({"600072", "海阔船舶", "卖出", "12.80", "1000", "12800.00", "09:31:05", "80901", "901", "A123456789"})},
        {"shareholder accounts", account::kHolderQuery, "", 6, 2, {},
         deskInGbk({"SHACCOUNT", "A123456789", "张明", "上海A股", "10880001", "1"})},
        {"fund collection", account::kFundCollectionQuery, "ACCOUNTTYPE=ZJACCOUNT\r\naccount=\r\n", 7, 3, {},
         deskInGbk({"10880001", "人民币", "152340.50", "98760.25", "98760.25", "1", "星河银行"})},
        {"deliveries of November", account::kDeliveryQuery, "BeginDate=20261101\r\nEndDate=20261130\r\n", 13, 4,
         {{"StockIndex", "证券代码"}, {"BuyDirection", "买卖标志"}},
         deskInGbk({"20261116", "银行转存", "", "", "", "", "", "", "0.00", "0.00", "0.00", "300000.00", ""})},
        // 32.15 × 800; commission 0.025 % (6.43), transfer fee 0.001 % (0.2572).
        {"deliveries of a Shanghai buy", account::kDeliveryQuery, "BeginDate=20261208\r\nEndDate=20261208\r\n", 13, 1,
         {{"StockIndex", "证券代码"}, {"BuyDirection", "买卖标志"}},
         deskInGbk({"20261208", "证券买入", "600021", "东岳钢铁", "买入", "32.15", "800", "25720.00", "6.43", "0.00",
                    "0.26", "-25726.69", "A123456789"})},
        // 11.46 × 500; commission at least 5.00, stamp duty 0.05 % (2.865).
        {"deliveries of a Shenzhen sale", account::kDeliveryQuery, "BeginDate=20261205\r\nEndDate=20261207\r\n", 13, 1,
         {{"StockIndex", "证券代码"}, {"BuyDirection", "买卖标志"}},
         deskInGbk({"20261207", "证券卖出", "000001", "深圳银行", "卖出", "11.46", "500", "5730.00", "5.00", "2.87",
                    "0.00", "5722.13", "0123456789"})},
        {"allotment numbers of November", account::kAllotmentQuery, "BeginDate=20261101\r\nEndDate=20261130\r\n", 6, 2,
         {{"StockIndex", "证券代码"}}, deskInGbk({"20261118", "688001", "中华新材", "100234560", "2", "A123456789"})},
        {"money", account::kMoneyQuery, "", 5, -1, {}, deskInGbk({"人民币", "152340.50", "98760.25", "98760.25", "268415.75"})},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const DeskReply reply = query(r.action, r.lines);
        ASSERT_TRUE(reply.answered);
        EXPECT_EQ(reply["Action"], std::to_string(r.action));
        EXPECT_EQ(reply["IphoneKey"], std::to_string(kDeskKey));
        EXPECT_EQ(reply.errorNo(), 0);
        if (r.total >= 0) {
            EXPECT_EQ(reply["MaxCount"], std::to_string(r.total));
            // A page holds at most ten records, and the title row comes on top: seven orders make
            // a grid of 8.
            EXPECT_EQ(reply.grid.size(), 1 + std::min<std::size_t>(10, static_cast<std::size_t>(r.total)));
        }
        // The first record is read at the end, so the grid needs a title row and at least one
        // more.
        ASSERT_GE(reply.grid.size(), 2u);
        for (const auto& row : reply.grid) EXPECT_EQ(row.size(), r.columns);
        for (const auto& [key, title] : r.keys) {
            SCOPED_TRACE(key);
            // Must come before the conversion: a missing key would read as 0, which is a valid
            // column and the right one for some tables.
            ASSERT_TRUE(reply.has(key));
            const int column = std::atoi(reply[key].c_str());
            ASSERT_GE(column, 0);
            ASSERT_LT(static_cast<std::size_t>(column), r.columns);
            // The key is right only if the title at that place is the expected one, so a shifted
            // column is noticed even when the index is in range.
            EXPECT_EQ(reply.grid[0][static_cast<std::size_t>(column)], account::gbk(title));
        }
        EXPECT_EQ(reply.grid[1], r.first);
    }
}

// Compares one telling column of each page, the contract number, the holder or the date, so that a
// page off by one record shows up at once.
TEST_F(AccountTradeTest, DayQueriesPageByStartPosition) {
    struct Row {
        const char* name;
        int action;
        const char* lines;
        int maxCount;
        int startPos;
        std::size_t column;  // compared below
        bool titles;
        std::vector<std::string> cells;
        int total;
    };
    // Positions count from 1: start 4 with three rows gives 904 to 906. Start 0 and start 1 give
    // the same records, but only 0 brings titles. Past the end the page is empty and there is no
    // error. The total is that of the whole list on every page.
    const Row rows[] = {
        {"orders: the first page", account::kTodayOrderQuery, "", 3, 0, 9, true, {"901", "902", "903"}, 7},
        {"orders: from the 4th", account::kTodayOrderQuery, "", 3, 4, 9, false, {"904", "905", "906"}, 7},
        {"orders: the last", account::kTodayOrderQuery, "", 3, 7, 9, false, {"907"}, 7},
        {"orders: back to the 1st", account::kTodayOrderQuery, "", 3, 1, 9, false, {"901", "902", "903"}, 7},
        {"orders: past the end", account::kTodayOrderQuery, "", 3, 8, 9, false, {}, 7},
        {"cancellable: the first page", account::kCancellableQuery, "Direction=1\r\n", 2, 0, 9, true, {"902", "903"}, 4},
        {"cancellable: from the 3rd", account::kCancellableQuery, "Direction=1\r\n", 2, 3, 9, false, {"904", "906"}, 4},
        {"trades: from the 3rd", account::kTodayTradeQuery, "", 2, 3, 8, false, {"907"}, 3},
        {"shareholders: the 2nd", account::kHolderQuery, "", 1, 2, 1, false, {"0123456789"}, 2},
        {"deliveries: the second page", account::kDeliveryQuery, "", 10, 11, 0, false,
         {"20261209", "20261210", "20261210", "20261211", "20261211", "20261214", "20261214", "20261215"}, 18},
        {"allotments: the first page", account::kAllotmentQuery, "", 2, 0, 0, true, {"20261118", "20261126"}, 5},
        {"fund flow: the third page", account::kFundFlowQuery, "", 5, 11, 0, false,
         {"20261209", "20261210", "20261210", "20261211", "20261211"}, 18},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const DeskReply reply = query(r.action, r.lines, r.startPos, r.maxCount);
        EXPECT_EQ(reply.errorNo(), 0);
        EXPECT_EQ(reply["MaxCount"], std::to_string(r.total));
        std::vector<std::string> cells;
        // A page without titles is read from row 0. If a title row came along uninvited, its cell
        // would land among the values and the comparison would fail.
        std::size_t first = 0;
        if (r.titles) {
            ASSERT_FALSE(reply.grid.empty());
            // Of the rows with titles only the allotments begin with a date column; the order
            // tables begin with the security code.
            EXPECT_EQ(reply.grid[0][0], account::gbk(r.action == account::kAllotmentQuery ? "配号日期" : "证券代码"));
            first = 1;
        }
        for (std::size_t i = first; i < reply.grid.size(); ++i)
            cells.push_back(r.column < reply.grid[i].size() ? reply.grid[i][r.column] : "<none>");
        EXPECT_EQ(cells, r.cells);
    }
}

TEST_F(AccountTradeTest, DatedQueriesKeepToTheAskedDates) {
    struct Row {
        const char* name;
        int action;
        int begin;
        int end;
        std::vector<std::string> dates;
    };
    // Both ends are included: 20261201 to 20261204 gives all four days. Days without records are
    // skipped, and a day with two records appears twice. A range with its end before its start is
    // an empty answer and not an error.
    const Row rows[] = {
        {"deliveries of four days", account::kDeliveryQuery, 20261201, 20261204,
         {"20261201", "20261202", "20261203", "20261204"}},
        {"deliveries of a transfer and the next week", account::kDeliveryQuery, 20261130, 20261207,
         {"20261130", "20261201", "20261202", "20261203", "20261204", "20261207"}},
        {"allotments", account::kAllotmentQuery, 20261120, 20261210, {"20261126", "20261203", "20261209"}},
        {"allotments of a day without one", account::kAllotmentQuery, 20261127, 20261127, {}},
        {"fund flow of two days", account::kFundFlowQuery, 20261210, 20261211,
         {"20261210", "20261210", "20261211", "20261211"}},
        {"fund flow of October", account::kFundFlowQuery, 20261001, 20261031, {}},
        {"fund flow with the end before the start", account::kFundFlowQuery, 20261210, 20261201, {}},
        {"history trades", account::kHistoryTradeQuery, 20261214, 20261215, {"20261214", "20261214", "20261215"}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const DeskReply reply = query(r.action,
                                      "BeginDate=" + std::to_string(r.begin) + "\r\nEndDate=" + std::to_string(r.end) +
                                          "\r\n",
                                      0, 50);
        EXPECT_EQ(reply.errorNo(), 0);
        // The total counts the records within the dates, not the whole table.
        EXPECT_EQ(reply["MaxCount"], std::to_string(r.dates.size()));
        ASSERT_FALSE(reply.grid.empty()) << "the title row comes even without records";
        std::vector<std::string> dates;
        // The date is the first cell in each of these tables. Row 0 is the title row and is left
        // out.
        for (std::size_t i = 1; i < reply.grid.size(); ++i) dates.push_back(reply.grid[i][0]);
        EXPECT_EQ(dates, r.dates);
    }
}

// Walks the two tables side by side. They must have the same records in the same order, and each
// balance must be the one before it plus the record's amount.
TEST_F(AccountTradeTest, FundFlowRunsFromTheDeliveriesToTheMoneyTablesBalance) {
    const DeskReply deliveries = query(account::kDeliveryQuery, "", 0, 50);
    const DeskReply flow = query(account::kFundFlowQuery, "", 0, 50);
    // The title row and 18 records. Stopping on a wrong size keeps the indexing into the
    // deliveries below within bounds.
    ASSERT_EQ(flow.grid.size(), 19u);
    ASSERT_EQ(deliveries.grid.size(), flow.grid.size());
    ASSERT_EQ(flow.grid[0], deskInGbk({"发生日期", "业务名称", "证券代码", "证券名称", "发生金额", "资金余额", "币种"}));
    // The opening balance is not sent, so it is the first balance less the first amount. The first
    // pass of the loop then returns to the first balance by construction, and the real check of
    // the sums begins with the second record.
    std::int64_t balance = deskThousandths(flow.grid[1][5]) - deskThousandths(flow.grid[1][4]);
    for (std::size_t i = 1; i < flow.grid.size(); ++i) {
        SCOPED_TRACE(i);
        const auto& row = flow.grid[i];
        ASSERT_EQ(row.size(), 7u);
        EXPECT_EQ(row[0], deliveries.grid[i][0]);
        EXPECT_EQ(row[1], deliveries.grid[i][1]);
        EXPECT_EQ(row[4], deliveries.grid[i][11]) << "the delivery's amount";
        // Adding whole thousandths keeps the sum exact; adding the amounts as floating-point
        // numbers could drift from the printed balance.
        balance += deskThousandths(row[4]);
        EXPECT_EQ(deskThousandths(row[5]), balance);
        EXPECT_GT(balance, 0);
    }
    // Compared as text with the balance cell of the money table's only record, so the two screens
    // show the same figure.
    EXPECT_EQ(flow.grid.back()[5], account::moneyRows()[1][1]) << "ends at the money table's balance";
}

// 197 with the fund account type lists the fund accounts; without an
// account type (the fund-account transfer screen) it is the transfer flow.
TEST_F(AccountTradeTest, FundCollectionQueryAnswersEachFormItsOwnTable) {
    struct Row {
        const char* name;
        const char* lines;
        int error;
        std::size_t rows;          // title row included
        const char* firstTitle;    // UTF-8
    };
    // Each count includes the titles: 4 means three fund accounts. The shareholder type is refused
    // and has no grid at all, which differs from an empty table with its titles.
    const Row rows[] = {
        {"fund accounts", "ACCOUNTTYPE=ZJACCOUNT\r\naccount=\r\n", 0, 4, "资金账号"},
        {"no account type: the transfer flow", "", 0, 2, "发生日期"},
        {"a shareholder account type", "ACCOUNTTYPE=SHACCOUNT\r\naccount=\r\n", account::kAccountTypeError, 0, ""},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const DeskReply reply = query(account::kFundCollectionQuery, r.lines);
        EXPECT_EQ(reply.errorNo(), r.error);
        EXPECT_EQ(reply["ErrorMessage"], r.error == 0 ? "" : account::gbk(account::kAccountTypeMessage));
        ASSERT_EQ(reply.grid.size(), r.rows);
        // A refusal has no row 0, so the title is read only where rows are expected.
        if (r.rows > 0) {
            EXPECT_EQ(reply.grid[0][0], account::gbk(r.firstTitle));
        }
    }
}

TEST_F(AccountTradeTest, CancelledOrderLeavesTheCancellableListAndGivesBackWhatItHeld) {
    struct Row {
        const char* name;
        bool placeFirst;  // a buy of 600000, 100 at 7.30: contract 1001
        const char* contract;
        const char* records;
        const char* state;  // UTF-8
        const char* fundsAfter;
        const char* code;
        const char* holdingAfter;
        std::vector<std::string> cancellableAfter;
    };
    // Cancelling the buy 903 returns 3580.00: 98760.25 + 3580.00 = 102340.25. The sell 902 returns
    // its 500 shares to the 1000 available. An order filled in part returns only what is still
    // open and ends in a state of its own. Funds do not move when a sell is cancelled.
    const Row rows[] = {
        {"an open sell", false, "902", ",0123456789,902;", "已撤", "98760.25", "000001", "1500", {"903", "904", "906"}},
        {"an open buy gives back its funds", false, "903", ",A123456789,903;", "已撤", "102340.25", "600000", "2000",
         {"902", "904", "906"}},
        {"a partly filled sell gives back its open part", false, "904", ",A123456789,904;", "部撤", "98760.25", "600066",
         "900", {"902", "903", "906"}},
        {"named by its contract number alone", false, "906", "", "已撤", "98760.25", "002058", "600",
         {"902", "903", "904"}},
        {"an order accepted here", true, "1001", ",A123456789,1001;", "已撤", "98760.25", "600000", "2000",
         {"902", "903", "904", "906"}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        restart();
        if (r.placeFirst) {
            ASSERT_EQ(order(true, "600000", account::kShanghaiHolder, "7.30", "100")["ContactID"], "1001");
            // An order accepted here must appear in the day's list like the earlier ones,
            // unfilled, cancellable and with the script's fixed time.
            EXPECT_EQ(orderRow("1001"), deskInGbk({"600000", "示例银行", "买入", "7.30", "100", "0", "已报", "1",
                                                   "11:00:00", "1001", "A123456789"}));
            // 100 × 7.30 = 730.00 is held, so the row's final 98760.25 shows that the cancel gave
            // it back.
            EXPECT_EQ(usableFunds(), "98030.25");
        }
        // Taken before the cancel as the base for the expected row, so the test does not have to
        // spell out every cell.
        const std::vector<std::string> before = orderRow(r.contract);
        ASSERT_EQ(before.size(), 11u);
        EXPECT_EQ(before[7], "1");
        const std::vector<std::string> listed = cancellableContracts();
        // The flag in today's orders and the cancellable list must agree before the cancel too.
        EXPECT_NE(std::find(listed.begin(), listed.end(), r.contract), listed.end());

        const DeskReply reply = cancel(r.contract, r.records);
        ASSERT_TRUE(reply.answered);
        EXPECT_EQ(reply["Action"], "BATCHWITHDRAW");
        EXPECT_EQ(reply["IphoneKey"], std::to_string(kDeskKey));
        EXPECT_EQ(reply.errorNo(), 0);
        EXPECT_EQ(reply["ErrorMessage"], account::gbk(account::kCancelMessage));
        EXPECT_EQ(reply["ContactID"], r.contract);

        // Only the state (6) and the cancellable flag (7) may change. Price, volume, filled volume
        // and time must stay as they were.
        std::vector<std::string> after = before;
        after[6] = account::gbk(r.state);
        after[7] = "0";
        EXPECT_EQ(orderRow(r.contract), after) << "still listed among the day's orders, no longer cancellable";
        EXPECT_EQ(cancellableContracts(), r.cancellableAfter);
        // The total must shrink with the list, or a client would ask for a page that has no
        // records.
        EXPECT_EQ(query(account::kCancellableQuery, "Direction=1\r\n")["MaxCount"],
                  std::to_string(r.cancellableAfter.size()));
        EXPECT_EQ(usableFunds(), r.fundsAfter);
        EXPECT_EQ(usableHolding(r.code), r.holdingAfter);
    }
}

// A refusal names the contract it failed on and must leave the day's orders, the funds and the
// holding exactly as they were.
TEST_F(AccountTradeTest, CancelThatCannotBeDoneIsRefusedAndChangesNothing) {
    struct Row {
        const char* name;
        const char* earlier;  // a contract cancelled before, or ""
        const char* contactId;
        const char* records;
        int error;
        const char* message;  // UTF-8
    };
    // 903 named with the other holder gets the same error as an unknown contract. In the mixed
    // batch 902 alone could be cancelled, but it stays open because 901 is filled: a batch is done
    // as a whole or not at all. 905 is already cancelled in the starting book, while 902 is
    // cancelled first by the test where earlier says so.
    const Row rows[] = {
        {"a contract nobody knows", "", "999", ",A123456789,999;", account::kUnknownContractError, "该委托不存在:999"},
        {"an order of another account", "", "903", ",0123456789,903;", account::kUnknownContractError,
         "该委托不存在:903"},
        {"no contract at all", "", "", "", account::kUnknownContractError, "该委托不存在:"},
        {"a filled order", "", "901", ",A123456789,901;", account::kNotCancellableError,
         "该委托已全部成交,不可撤单:901"},
        {"an order cancelled earlier in the day", "", "905", ",0123456789,905;", account::kAlreadyCancelledError,
         "该委托已撤单,不能重复撤单:905"},
        {"an order cancelled twice", "902", "902", ",0123456789,902;", account::kAlreadyCancelledError,
         "该委托已撤单,不能重复撤单:902"},
        {"a batch with a filled order cancels none", "", "902", ",0123456789,902;,A123456789,901;",
         account::kNotCancellableError, "该委托已全部成交,不可撤单:901"},
        {"one order twice in a batch", "", "902", ",0123456789,902;,0123456789,902;", account::kAlreadyCancelledError,
         "该委托已撤单,不能重复撤单:902"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        restart();
        // This cancel comes before the snapshots below, so its own effect is part of the state
        // that must not change.
        if (*r.earlier) {
            ASSERT_EQ(cancel(r.earlier, "").errorNo(), 0);
        }
        const DeskReply ordersBefore = query(account::kTodayOrderQuery, "", 0, 50);
        const std::string funds = usableFunds();
        // 902 is a sell of 000001, so a batch that wrongly cancelled it would raise this holding
        // from 1000 to 1500.
        const std::string holding = usableHolding("000001");

        const DeskReply reply = cancel(r.contactId, r.records);
        ASSERT_TRUE(reply.answered);
        EXPECT_EQ(reply["Action"], "BATCHWITHDRAW");
        EXPECT_EQ(reply.errorNo(), r.error);
        EXPECT_LT(reply.errorNo(), 0);
        EXPECT_EQ(reply["ErrorMessage"], account::gbk(r.message));
        EXPECT_FALSE(reply.has("ContactID"));

        // The whole grid is compared, so a change in the state or flag of any order is found, not
        // only in the one named.
        EXPECT_EQ(query(account::kTodayOrderQuery, "", 0, 50).grid, ordersBefore.grid);
        EXPECT_EQ(usableFunds(), funds);
        EXPECT_EQ(usableHolding("000001"), holding);
    }
}

TEST_F(AccountTradeTest, AnswerToAnotherKeyTakesOneReplyOfTheDayQueriesAndTheCancel) {
    struct Row {
        const char* name;
        int action;
        std::function<DeskReply(AccountTradeTest&)> send;
    };
    // The table queries and the cancel are answered in different forms, and the changed key has to
    // work for both.
    const Row rows[] = {
        {"today's orders", account::kTodayOrderQuery, [](AccountTradeTest& t) { return t.query(113); }},
        {"deliveries", account::kDeliveryQuery, [](AccountTradeTest& t) { return t.query(121); }},
        {"cancel", account::kCancel, [](AccountTradeTest& t) { return t.cancel("902", ""); }},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        restart();
        // 777 only has to differ from kDeskKey. The change is used up by one reply, which the
        // second request shows.
        controls->answerNextToKey(r.action, 777);
        EXPECT_EQ(r.send(*this)["IphoneKey"], "777");
        // Only the key is compared, so it does not matter whether the repeated cancel of 902 is
        // accepted or refused.
        EXPECT_EQ(r.send(*this)["IphoneKey"], std::to_string(kDeskKey));
    }
}

}  // namespace
