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
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

using handwire::Client;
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

using DeskRows = std::vector<std::vector<std::string>>;

// A reply text taken apart: key=value lines and the rows of "<GRID0>".
struct DeskReply {
    std::vector<std::pair<std::string, std::string>> fields;
    DeskRows grid;
    bool answered = false;

    bool has(const std::string& key) const {
        for (const auto& [k, v] : fields)
            if (k == key) return true;
        return false;
    }
    std::string operator[](const std::string& key) const {
        for (const auto& [k, v] : fields)
            if (k == key) return v;
        return {};
    }
    int errorNo() const { return std::atoi((*this)["ErrorNo"].c_str()); }
};

DeskReply deskParse(const std::string& text) {
    DeskReply reply;
    reply.answered = true;
    std::size_t at = 0;
    while (at < text.size()) {
        if (text.compare(at, 7, "<GRID0>") == 0) {
            const std::size_t end = text.find("</GRID0>", at);
            std::string body = text.substr(at + 7, end - at - 7);
            for (std::size_t row = 0; row < body.size();) {
                const std::size_t eol = body.find("\r\n", row);
                const std::string line = body.substr(row, eol - row);
                std::vector<std::string> cells;
                for (std::size_t c = 0; c < line.size();) {
                    const std::size_t bar = line.find('|', c);
                    cells.push_back(line.substr(c, bar - c));
                    c = bar + 1;
                }
                reply.grid.push_back(std::move(cells));
                row = eol + 2;
            }
            at = text.find("\r\n", end) + 2;
            continue;
        }
        const std::size_t eol = text.find("\r\n", at);
        const std::string line = text.substr(at, eol - at);
        const std::size_t eq = line.find('=');
        reply.fields.emplace_back(line.substr(0, eq), eq == std::string::npos ? "" : line.substr(eq + 1));
        at = eol == std::string::npos ? text.size() : eol + 2;
    }
    return reply;
}

// A decimal text in thousandths.
std::int64_t deskThousandths(const std::string& text) { return std::llround(std::strtod(text.c_str(), nullptr) * 1000.0); }

// Digits after the decimal point; -1 without one.
int deskDecimals(const std::string& text) {
    const std::size_t dot = text.find('.');
    return dot == std::string::npos ? -1 : static_cast<int>(text.size() - dot - 1);
}

std::vector<std::string> deskSplit(const std::string& text) {
    std::vector<std::string> values;
    std::size_t at = 0;
    for (;;) {
        const std::size_t bar = text.find('|', at);
        values.push_back(text.substr(at, bar - at));
        if (bar == std::string::npos) return values;
        at = bar + 1;
    }
}

std::int32_t recordI32(const std::string& record, std::size_t at) { return handwire::readLe32(record, at); }

class AccountTradeTest : public ::testing::Test {
public:
    void SetUp() override { restart(); }

    // A fresh account on a fresh server, serving quotes (the fixture's feed
    // when none).
    void restart(const QuoteFeed* quotes = nullptr) {
        client.reset();
        server = std::make_unique<TestServer>(kKey);
        controls = testserver::installAccountScript(*server, quotes ? quotes : &feed);
        ASSERT_TRUE(server->listen(Channel::Trade, 0));
        client = std::make_unique<Client>(server->port(Channel::Trade));
        ASSERT_TRUE(client->connected());
    }

    // The lines of a request (action first), the header after them.
    DeskReply ask(const std::string& lines) {
        const std::string text = lines + "Token=" + account::kToken + "\r\nIphoneKey=" + std::to_string(kDeskKey) +
                                 "\r\nZLib=3\r\nReqno=" + std::to_string(++reqno) + "\r\n";
        client->write(tradeRequestFrame(text));
        if (!client->readAtLeast(6)) return {};
        const auto length = static_cast<std::size_t>(handwire::readLe32(client->received(), 2));
        if (!client->readAtLeast(6 + length)) return {};
        const std::string payload = client->take().substr(6);
        return deskParse(handwire::inflateReply(handwire::cipher(payload, kKey)));
    }

    DeskReply inquire(bool buy, const std::string& code, const std::string& price = "") {
        return ask(std::string("Action=") + (buy ? "150" : "151") + "\r\nDirection=" + (buy ? "B" : "S") +
                   "\r\nStockCode=" + code + "\r\nPrice=" + price + "\r\nStartPos=0\r\nMaxCount=10\r\nNeedCheck=0\r\n");
    }

    DeskReply order(bool buy, const std::string& code, const std::string& holder, const std::string& price,
                    const std::string& volume, const std::string& direction = "") {
        const std::string type = holder == account::kShanghaiHolder ? "SHACCOUNT" : "SZACCOUNT";
        std::string lines = "Action=110\r\nDirection=" + (direction.empty() ? std::string(buy ? "B" : "S") : direction) +
                            "\r\nStockCode=" + code + "\r\nWTAccountType=" + type + "\r\nWTAccount=" + holder + "\r\n";
        if (!buy) lines += "WTAccountType=" + type + "\r\n";
        return ask(lines + "Price=" + price + "\r\nVolume=" + volume + "\r\nNeedCheck=0\r\n");
    }

    DeskReply money() { return ask("Action=116\r\n"); }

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
        for (std::size_t i = 1; i < reply.grid.size(); ++i)
            if (reply.grid[i].size() > std::max(codeAt, usableAt) && reply.grid[i][codeAt] == code)
                return reply.grid[i][usableAt];
        return "<none>";
    }

    // Code and name (GBK) of every record of the positions (117) or the
    // history trades (115), the name found by its title.
    std::vector<std::pair<std::string, std::string>> namedCodes(int action) {
        const DeskReply reply = ask("Action=" + std::to_string(action) + "\r\nStartPos=0\r\nMaxCount=50\r\n");
        std::vector<std::pair<std::string, std::string>> out;
        if (reply.grid.empty()) return out;
        const auto& titles = reply.grid.front();
        const auto codeAt = std::find(titles.begin(), titles.end(), account::gbk("证券代码")) - titles.begin();
        const auto nameAt = std::find(titles.begin(), titles.end(), account::gbk("证券名称")) - titles.begin();
        for (std::size_t i = 1; i < reply.grid.size(); ++i) {
            const auto& row = reply.grid[i];
            const auto at = [&](std::ptrdiff_t column) {
                return column < static_cast<std::ptrdiff_t>(row.size()) ? row[static_cast<std::size_t>(column)] : "<none>";
            };
            out.emplace_back(at(codeAt), at(nameAt));
        }
        return out;
    }

    static constexpr int kDeskKey = 4242;
    QuoteFeed feed{QuoteMarket::Small()};
    std::unique_ptr<TestServer> server;
    std::shared_ptr<testserver::AccountControls> controls;
    std::unique_ptr<Client> client;
    int reqno = 0;
};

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
        ASSERT_EQ(reply.grid.size(), 3u) << "a title row and two accounts";
        EXPECT_EQ(reply.grid[0].size(), 3u);
        EXPECT_EQ(DeskRows(reply.grid.begin() + 1, reply.grid.end()), holders);
    }
}

TEST_F(AccountTradeTest, AccountTablesNameEachCodeAsThePriceInquiryDoes) {
    struct Row {
        int action;
        std::size_t records;
    };
    const Row rows[] = {{account::kPositionQuery, account::kPositionRecords}, {account::kHistoryTradeQuery, 14}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.action);
        const auto records = namedCodes(r.action);
        ASSERT_EQ(records.size(), r.records);
        for (const auto& [code, name] : records) {
            SCOPED_TRACE(code);
            const DeskReply inquiry = inquire(true, code, "1.00");
            EXPECT_EQ(inquiry.errorNo(), 0) << "the quote side serves every code the account holds";
            EXPECT_EQ(name, inquiry["Title"]);
            EXPECT_FALSE(name.empty());
        }
    }
    std::set<std::string> held;
    for (const auto& [code, name] : namedCodes(account::kPositionQuery))
        EXPECT_TRUE(held.insert(code).second) << code << " is held twice";
}

TEST_F(AccountTradeTest, AccountTablesTakeTheirNamesFromTheMarketServed) {
    // 600000 and 000001 renamed, 600002 taken out of the market.
    QuoteMarket market = QuoteMarket::Small();
    for (auto& block : market.blocks) {
        for (auto& stock : block.stocks) {
            if (stock.code == "600000") stock.gbkName = account::gbk("改名银行");
            if (stock.code == "000001") stock.gbkName = account::gbk("深南银行");
        }
        block.stocks.erase(std::remove_if(block.stocks.begin(), block.stocks.end(),
                                          [](const auto& stock) { return stock.code == "600002"; }),
                           block.stocks.end());
    }
    const QuoteFeed renamed(market);
    restart(&renamed);
    struct Row {
        int action;
        const char* code;
        const char* name;  // UTF-8
    };
    const Row rows[] = {
        {account::kPositionQuery, "600000", "改名银行"},
        {account::kPositionQuery, "000001", "深南银行"},
        {account::kPositionQuery, "600048", "远山地产"},
        {account::kPositionQuery, "600002", "示例科技股份"},  // not served: the default market's name
        {account::kHistoryTradeQuery, "600000", "改名银行"},
        {account::kHistoryTradeQuery, "000001", "深南银行"},
        {account::kHistoryTradeQuery, "510050", "中华基金"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.action) + " " + r.code);
        std::vector<std::string> names;
        for (const auto& [code, name] : namedCodes(r.action))
            if (code == r.code) names.push_back(name);
        ASSERT_FALSE(names.empty());
        for (const std::string& name : names) EXPECT_EQ(name, account::gbk(r.name));
    }
    EXPECT_EQ(inquire(true, "600000", "7.30")["Title"], account::gbk("改名银行"));
}

TEST_F(AccountTradeTest, InquiryLevelsAreTheQuoteSidesAtItsMinute) {
    struct Row {
        const char* code;
        int decimals;
        int minutesOn;  // the feed steps on this far before the inquiry
    };
    const Row rows[] = {{"600000", 2, 0}, {"510050", 3, 0}, {"000002", 2, 37}, {"600002", 2, 120}};
    std::map<std::string, std::int32_t> prevCloses;
    for (const auto& block : QuoteMarket::Small().blocks)
        for (const auto& stock : block.stocks) prevCloses[stock.code] = stock.prevClose;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.code);
        for (int i = 0; i < r.minutesOn; ++i) feed.step();
        for (const bool buy : {true, false}) {
            const DeskReply reply = inquire(buy, r.code);
            const Security* s = nullptr;
            for (const Security& candidate : feed.securities())
                if (candidate.code == r.code) s = &candidate;
            ASSERT_NE(s, nullptr);
            // open, high, low, last, volume, amount, then five bids and five
            // asks as price and volume.
            const std::string record = feed.marketRecord(*s);
            const auto level = [&](bool bid, int k, bool volume) {
                return recordI32(record, 24 + (bid ? 0 : 40) + 8 * static_cast<std::size_t>(k) + (volume ? 4 : 0));
            };
            std::vector<std::int64_t> expected = {recordI32(record, 16), level(true, 0, false), level(true, 0, true),
                                                  level(false, 0, false), level(false, 0, true), prevCloses.at(r.code),
                                                  recordI32(record, 4), recordI32(record, 8)};
            for (const bool bid : {true, false})
                for (int k = 1; k < 5; ++k) {
                    expected.push_back(level(bid, k, false));
                    expected.push_back(level(bid, k, true));
                }
            const std::vector<std::string> values = deskSplit(reply["BuySell"]);
            ASSERT_EQ(values.size(), 24u);
            for (std::size_t i = 0; i < values.size(); ++i) {
                SCOPED_TRACE("value " + std::to_string(i));
                const bool volume = i == 0 || (i < 5 && i % 2 == 0) || (i >= 8 && i % 2 == 1);
                if (volume) {
                    EXPECT_EQ(values[i], std::to_string(expected[i]));
                } else {
                    EXPECT_EQ(deskThousandths(values[i]), expected[i]);
                    EXPECT_EQ(deskDecimals(values[i]), r.decimals);
                }
            }
            EXPECT_EQ(deskThousandths(reply["Price"]), recordI32(record, 12)) << "the latest price";
            EXPECT_EQ(deskDecimals(reply["Price"]), r.decimals);
        }
    }
}

TEST_F(AccountTradeTest, BuyingMaximumWithoutAnAskedPriceFollowsTheFirstAsk) {
    const DeskReply reply = inquire(true, "600000");
    const std::vector<std::string> values = deskSplit(reply["BuySell"]);
    ASSERT_EQ(values.size(), 24u);
    const std::int64_t ask = deskThousandths(values[3]);
    ASSERT_GT(ask, 0);
    ASSERT_EQ(reply.grid.size(), 3u);
    ASSERT_EQ(reply.grid[1].size(), 3u);
    EXPECT_EQ(std::stoll(reply.grid[1][2]), account::kUsableFunds / (ask * 100) * 100);
}

TEST_F(AccountTradeTest, UnknownOrUntradableCodeIsRefused) {
    struct Row {
        const char* name;
        bool buy;
        const char* code;
    };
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
        ASSERT_TRUE(reply.answered);
        EXPECT_EQ(reply.errorNo(), account::kUnknownCodeError);
        EXPECT_LT(reply.errorNo(), 0);
        EXPECT_EQ(reply["ErrorMessage"], account::gbk(account::kUnknownCodeMessage));
        EXPECT_FALSE(reply.has("BuySell"));
        EXPECT_TRUE(reply.grid.empty());
    }
}

TEST_F(AccountTradeTest, MoneyQueryNamesTheAvailableFundsColumn) {
    const DeskReply reply = money();
    EXPECT_EQ(reply.errorNo(), 0);
    EXPECT_EQ(reply["UsableIndex"], "2");
    EXPECT_EQ(reply.grid, account::moneyRows());
    EXPECT_EQ(usableFunds(), "98760.25");
}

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
    const char* limits600000 = "委托价格超出涨跌停范围(6.51-7.95)";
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
        restart();
        const DeskReply reply = order(r.buy, r.code, r.holder, r.price, r.volume, r.direction);
        ASSERT_TRUE(reply.answered);
        EXPECT_EQ(reply["Action"], "110");
        EXPECT_EQ(reply.errorNo(), r.error);
        EXPECT_EQ(reply["ErrorMessage"], account::gbk(r.message));
        EXPECT_EQ(reply.has("ContactID"), r.error == 0);
        EXPECT_EQ(controls->book().orders.size(), r.error == 0 ? 1u : 0u);
        EXPECT_EQ(usableFunds(), r.fundsAfter);
        const std::string code = std::string(r.code) == "123456" ? "600000" : r.code;
        EXPECT_EQ(usableHolding(code), r.holdingAfter);
    }
}

TEST_F(AccountTradeTest, AcceptedOrdersCountUpAndStayInTheBook) {
    EXPECT_EQ(order(true, "600000", account::kShanghaiHolder, "7.30", "1000").errorNo(), 0);
    EXPECT_EQ(order(true, "600000", account::kShanghaiHolder, "7.30", "100000").errorNo(), account::kFundsTooLowError);
    const DeskReply sold = order(false, "000001", account::kShenzhenHolder, "10.40", "600");
    EXPECT_EQ(sold.errorNo(), 0);
    EXPECT_EQ(sold["ContactID"], "1002") << "a refused order takes no number";
    EXPECT_EQ(order(false, "000001", account::kShenzhenHolder, "10.40", "500").errorNo(), account::kHoldingTooLowError)
        << "the first sell holds 600 of the 1000 available";
    EXPECT_EQ(order(false, "000001", account::kShenzhenHolder, "10.40", "400")["ContactID"], "1003");

    const auto& orders = controls->book().orders;
    ASSERT_EQ(orders.size(), 3u);
    EXPECT_EQ(orders[0].contract, 1001);
    EXPECT_EQ(orders[0].code, "600000");
    EXPECT_EQ(orders[0].gbkName, account::gbk("示例银行"));
    EXPECT_TRUE(orders[0].buy);
    EXPECT_EQ(orders[0].price, 7300);
    EXPECT_EQ(orders[0].volume, 1000);
    EXPECT_EQ(orders[0].holder, account::kShanghaiHolder);
    EXPECT_EQ(orders[0].holderType, "SHACCOUNT");
    EXPECT_FALSE(orders[1].buy);
    EXPECT_EQ(orders[2].volume, 400);
    EXPECT_EQ(usableFunds(), "91460.25");
    EXPECT_EQ(usableHolding("000001"), "0");
    // The inquiries see the account as the orders left it.
    const DeskReply buying = inquire(true, "600000", "7.30");
    ASSERT_EQ(buying.grid.size(), 3u);
    EXPECT_EQ(buying.grid[1][2], "12500");
    const DeskReply selling = inquire(false, "000001");
    ASSERT_EQ(selling.grid.size(), 3u);
    EXPECT_EQ(selling.grid[1][2], "0");
}

TEST_F(AccountTradeTest, FailNextSpoilsOneAnswerOfItsActionThenAnswersAsBefore) {
    struct Row {
        const char* name;
        int action;
        std::function<DeskReply(AccountTradeTest&)> send;
    };
    const Row rows[] = {
        {"buy inquiry", account::kBuyInquiry, [](AccountTradeTest& t) { return t.inquire(true, "600000"); }},
        {"sell inquiry", account::kSellInquiry, [](AccountTradeTest& t) { return t.inquire(false, "600000"); }},
        {"order", account::kOrder,
         [](AccountTradeTest& t) { return t.order(true, "600000", account::kShanghaiHolder, "7.30", "100"); }},
        {"money", account::kMoneyQuery, [](AccountTradeTest& t) { return t.money(); }},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        restart();
        controls->failNext(r.action, -207001, account::kSessionEndedMessage);
        const DeskReply failed = r.send(*this);
        ASSERT_TRUE(failed.answered);
        EXPECT_EQ(failed["Action"], std::to_string(r.action));
        EXPECT_EQ(failed["IphoneKey"], std::to_string(kDeskKey));
        EXPECT_EQ(failed.errorNo(), -207001);
        EXPECT_EQ(failed["ErrorMessage"], account::gbk(account::kSessionEndedMessage));
        EXPECT_TRUE(failed.grid.empty());
        EXPECT_TRUE(controls->book().orders.empty());
        EXPECT_EQ(usableFunds(), "98760.25");

        const DeskReply next = r.send(*this);
        EXPECT_EQ(next.errorNo(), 0);
        EXPECT_FALSE(next.grid.empty() && r.action != account::kOrder);
    }
}

TEST_F(AccountTradeTest, EveryInquiryAndOrderReplyCarriesANewToken) {
    const std::vector<std::function<DeskReply()>> sends = {
        [&] { return inquire(true, "600000"); },
        [&] { return inquire(false, "510050"); },
        [&] { return inquire(true, "123456"); },
        [&] { return order(true, "600000", account::kShanghaiHolder, "7.30", "100"); },
        [&] { return order(true, "600000", account::kShanghaiHolder, "9.00", "100"); },
        [&] { return inquire(true, "600000"); },
    };
    std::set<std::string> tokens = {account::kToken};
    for (std::size_t i = 0; i < sends.size(); ++i) {
        SCOPED_TRACE("reply " + std::to_string(i));
        const std::string token = sends[i]()["Token"];
        EXPECT_EQ(token.size(), std::string(account::kToken).size());
        EXPECT_TRUE(tokens.insert(token).second) << token << " was handed out before";
    }
}

}  // namespace
