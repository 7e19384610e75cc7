// The demo account's funds on the trade side: look-ups, lists, orders over
// the counter and on the exchange, cancels, dividend mode and account
// opening, with requests framed by hand as the fund screens write them.
#include "HandWire.h"
#include "testserver/AccountScript.h"
#include "testserver/FundScript.h"
#include "testserver/TestServer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using handwire::Client;
using handwire::DeskReply;
using handwire::kKey;
using testserver::Channel;
using testserver::TestServer;
namespace account = testserver::account;

namespace {

// Fixture whose tests talk to the server as a client does, over one connection, and then check the
// effect twice where it matters: through the lists the server sends back, and through controls,
// which reaches the books directly. Expected balances start from the scripted account's state,
// 98760.25 in usable money and 8000.00 usable shares of 510051, so a change to the script's
// opening figures moves many of the numbers below.
class FundBookTest : public ::testing::Test {
public:
    // Also called from inside test bodies to put a table row on fresh books. Everything that
    // depends on the server is replaced here: the server, the controls and the client. Only reqno
    // runs on.
    void SetUp() override {
        // The old connection is dropped before the server it belongs to is replaced. On the first
        // call both pointers are null and this does nothing.
        client.reset();
        server = std::make_unique<TestServer>(kKey);
        // The returned controls belong to this server's script, so they must be taken again
        // whenever the server is replaced; the old pointer would still reach the previous books.
        controls = testserver::installAccountScript(*server);
        // Port 0 leaves the choice to the system, so runs side by side do not collide. The real
        // number is known only after listening, which is why the client is made afterwards from
        // port().
        ASSERT_TRUE(server->listen(Channel::Trade, 0));
        client = std::make_unique<Client>(server->port(Channel::Trade));
        ASSERT_TRUE(client->connected());
    }

    // Appends the fields common to these requests to the caller's lines. Nothing is put between
    // the two, so lines must end in \r\n, or its last field would run into Token. No login comes
    // first in these tests: the script's constant token is sent as it stands.
    DeskReply ask(const std::string& lines) {
        // The counter is raised before use, so the first request goes out as Reqno=1 and the next
        // as 2, across calls of SetUp too.
        const std::string text = lines + "Token=" + account::kToken + "\r\nIphoneKey=" + std::to_string(kFundKey) +
                                 "\r\nZLib=3\r\nReqno=" + std::to_string(++reqno) + "\r\n";
        return handwire::askTrade(*client, text);
    }

    // Puts the extra fields, such as a date range, between the action and the paging. The defaults
    // ask for up to 200 records from the first, far above the five that the longest list checked
    // here holds, so one request brings the whole list.
    DeskReply list(int action, const std::string& lines = "", int startPos = 0, int maxCount = 200) {
        return ask("Action=" + std::to_string(action) + "\r\n" + lines + "StartPos=" + std::to_string(startPos) +
                   "\r\nMaxCount=" + std::to_string(maxCount) + "\r\n");
    }

    // The cell of a list's row whose column keyColumn holds key; "<none>"
    // when no row does.
    std::string cell(const DeskReply& reply, const char* keyColumn, const std::string& key, const char* column) {
        // Columns are found through the reply's own header, where a field such as JJKYIndex=3
        // gives a zero-based position. Text that is no number makes atoi return 0, the first
        // column, so the header fields themselves are checked separately in the list test.
        const auto k = static_cast<std::size_t>(std::atoi(reply[keyColumn].c_str()));
        const auto c = static_cast<std::size_t>(std::atoi(reply[column].c_str()));
        // Row 0 holds the titles, so the search starts at 1. A row too short for either column is
        // passed over rather than read out of bounds, and the first match wins.
        for (std::size_t i = 1; i < reply.grid.size(); ++i)
            if (reply.grid[i].size() > std::max(k, c) && reply.grid[i][k] == key) return reply.grid[i][c];
        return "<none>";
    }

    // Reads the last row of the money list, which has one record for this account. The size test
    // keeps the title row from being taken for a balance when no record came.
    std::string usableMoney() {
        const DeskReply reply = list(account::kFundMoneyQuery);
        const auto c = static_cast<std::size_t>(std::atoi(reply["UsableIndex"].c_str()));
        return reply.grid.size() > 1 && reply.grid.back().size() > c ? reply.grid.back()[c] : "<none>";
    }

    // Fetches the share list anew at each call, so the value is what the server holds now. For
    // 510051 on fresh books that is "8000.00".
    std::string usableShares(const std::string& code) {
        return cell(list(account::kFundShareQuery), "FundCodeIndex", code, "JJKYIndex");
    }

    std::string orderCell(int action, const std::string& contract, const char* column) {
        return cell(list(action), "ContactIndex", contract, column);
    }

    // Sent as IphoneKey with each request made through ask(). Replies are expected to carry it
    // back, which the list and mishap tests check.
    static constexpr int kFundKey = 5151;
    // Members are destroyed in reverse order of declaration, so the client goes before the
    // controls and the server, the same order SetUp keeps. Keep client declared after server.
    std::unique_ptr<TestServer> server;
    std::shared_ptr<testserver::AccountControls> controls;
    std::unique_ptr<Client> client;
    int reqno = 0;
};

// Texts are written in UTF-8 in this source while the replies carry GBK bytes, so an expected text
// must be converted before it is compared.
std::string gbkOf(const char* utf8) { return account::gbk(utf8); }

// Pins the header's index fields against the rows, since the look-ups in the other tests rely on
// them to find their cells.
TEST_F(FundBookTest, ListsNameTheirColumnsAndCarryTheBooksRows) {
    // keys holds the header fields to check with their expected positions, and records counts the
    // data rows without the title row.
    struct Row {
        const char* name;
        int action;
        std::string lines;
        std::vector<std::pair<const char*, const char*>> keys;
        const char* firstTitle;
        std::size_t records;
    };
    // Wide enough to take in all five orders and five trades expected below; the row for 1 to 7
    // December shows that the range really narrows the result, to one order.
    const std::string dates = "BeginDate=20261101\r\nEndDate=20261215\r\n";
    // Two names may point at one column: in the share list JJDMIndex and FundCodeIndex are both 0.
    // The same name may also move between lists, as StockIndex does: 1 for shares, 3 for history
    // orders, 2 for history trades. An index must therefore come from the reply at hand. The day's
    // list has one order and the cancellable list none, because that order is already cancelled.
    const Row rows[] = {
        {"money", account::kFundMoneyQuery, "", {{"UsableIndex", "2"}}, "币种", 1},
        {"shares", account::kFundShareQuery, "",
         {{"JJDMIndex", "0"}, {"FundCodeIndex", "0"}, {"StockIndex", "1"}, {"JJMCIndex", "1"},
          {"StockNumIndex", "2"}, {"JJKYIndex", "3"}, {"CurrentSet", "6"}, {"JJGSDM", "7"}, {"DrawIndex", "9"}},
         "基金代码", 2},
        {"today's orders", account::kFundTodayOrderQuery, "",
         {{"DateIndex", "0"}, {"ContactIndex", "2"}, {"JJDMIndex", "3"}, {"JJMCIndex", "4"}, {"AmountIndex", "6"},
          {"FEAmountIndex", "7"}, {"DrawIndex", "9"}, {"JJAccountIndex", "10"}, {"JJGSDMIndex", "11"}, {"IsJERG", "12"}},
         "委托日期", 1},
        {"cancellable orders", account::kFundCancellableQuery, "", {{"ContactIndex", "2"}, {"DrawIndex", "9"}},
         "委托日期", 0},
        {"history orders", account::kFundHistoryOrderQuery, dates, {{"ContactIndex", "2"}, {"StockIndex", "3"}},
         "委托日期", 5},
        {"history orders of a week", account::kFundHistoryOrderQuery, "BeginDate=20261201\r\nEndDate=20261207\r\n",
         {{"ContactIndex", "2"}}, "委托日期", 1},
        {"history trades", account::kFundHistoryTradeQuery, dates, {{"StockIndex", "2"}, {"JJDMIndex", "2"}},
         "确认日期", 5},
        {"fund accounts", account::kFundAccountQuery, "", {{"JJGSDM", "1"}, {"JJGSMC", "2"}}, "基金账号", 1},
        {"companies", account::kFundCompanyQuery, "", {{"JJGSDM", "0"}, {"JJGSMC", "1"}}, "基金公司代码", 2},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const DeskReply reply = list(r.action, r.lines);
        ASSERT_TRUE(reply.answered);
        EXPECT_EQ(reply.errorNo(), 0);
        EXPECT_EQ(reply["IphoneKey"], std::to_string(kFundKey));
        for (const auto& [key, value] : r.keys) EXPECT_EQ(reply[key], value) << key;
        // Must stop the test on failure, since front() on an empty grid is undefined.
        ASSERT_FALSE(reply.grid.empty());
        EXPECT_EQ(reply.grid.front().front(), gbkOf(r.firstTitle));
        // The titles come even when there are no records: the cancellable list, with 0 records,
        // still has a grid of one row.
        EXPECT_EQ(reply.grid.size(), r.records + 1);
        // In a reply MaxCount is the number of records sent, not the limit of 200 that was asked
        // for. The money list is left out of this check.
        if (r.action != account::kFundMoneyQuery) {
            EXPECT_EQ(reply["MaxCount"], std::to_string(r.records));
        }
    }
}

// The request leaves the company open and the reply supplies it, so a caller can learn the company
// code from the fund code alone. Order requests are stricter: there the company has to match.
TEST_F(FundBookTest, LookUpAnswersEachFundWithItsCompanyStateAndNetValue) {
    struct Row {
        const char* code;
        const char* name;
        const char* company;
        const char* state;
        const char* netValue;
        const char* dividend;
    };
    // Covers the three states the order tests build on: 正常 takes purchases, 暂停申购 refuses them, and
    // 认购期 takes subscriptions instead.
    const Row rows[] = {
        {"510051", "中华稳健债券", "50", "正常", "1.0860", "现金"},
        {"510052", "中华平衡混合", "50", "暂停申购", "1.3520", "份额"},
        {"510053", "中华现金货币", "50", "认购期", "1.0000", ""},
        {"160001", "示例精选股票", "16", "正常", "1.5630", ""},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.code);
        const DeskReply reply = ask(std::string("Action=145\r\nFUNDCODE=") + r.code + "\r\nJJDJGSDM=\r\n");
        ASSERT_EQ(reply.errorNo(), 0);
        ASSERT_EQ(reply.grid.size(), 2U);
        const auto& row = reply.grid[1];
        // Maps a header field to the fund's cell. The checked at() throws on an index beyond the
        // row, which fails the test instead of reading past the end. It refers to reply and row,
        // both alive for the whole pass of the loop.
        const auto at = [&](const char* key) { return row.at(static_cast<std::size_t>(std::atoi(reply[key].c_str()))); };
        EXPECT_EQ(at("JJDMIndex"), r.code);
        EXPECT_EQ(at("JJMCIndex"), gbkOf(r.name));
        EXPECT_EQ(at("JJGSDM"), r.company);
        EXPECT_EQ(at("JJStateIndex"), gbkOf(r.state));
        EXPECT_EQ(at("PriceIndex"), r.netValue);
        EXPECT_EQ(at("CurrentSet"), gbkOf(r.dividend));
    }
    // A refusal carries no table at all, not even titles, unlike a list that merely has no
    // records.
    const DeskReply unknown = ask("Action=145\r\nFUNDCODE=999999\r\nJJDJGSDM=\r\n");
    EXPECT_EQ(unknown.errorNo(), account::kUnknownFundError);
    EXPECT_EQ(unknown["ErrorMessage"], gbkOf(account::kUnknownFundMessage));
    EXPECT_TRUE(unknown.grid.empty());
}

// Runs each request against fresh books and then checks the reply, the money, the shares and the
// recorded orders, so that a refusal which still moved something would show.
TEST_F(FundBookTest, EachOrderIsAcceptedOrRefusedWithItsReason) {
    struct Row {
        const char* name;
        std::string lines;
        int error;             // 0: accepted
        std::string message;   // UTF-8; the accepted ones: the contract's
        const char* money;     // usable money afterwards
        const char* shares;    // 510051's usable shares afterwards
    };
    // A purchase takes its money at once: 98760.25 - 1000.50 = 97759.75. A redemption lowers the
    // shares, 8000 - 1500 = 6500, but adds no money yet. VOLUME of a listed purchase counts as
    // money, so 2000 leaves 96760.25. The refusals sit close to their limits: 98760.26 is one cent
    // too much, 8000.01 a hundredth of a share, 999.99 one cent below the minimum. 10100 is a
    // multiple of 100, as the refused 150 is not, so it fails on the holding of 10000.
    const Row rows[] = {
        {"subscribe in the offering", "Action=144\r\nFUNDCODE=510053\r\nJJDJGSDM=50\r\nMONEY=5000\r\n", 0,
         "基金委托已提交,合同编号:2001", "93760.25", "8000.00"},
        {"purchase", "Action=139\r\nFUNDCODE=510051\r\nJJDJGSDM=50\r\nMONEY=1000.50\r\n", 0,
         "基金委托已提交,合同编号:2001", "97759.75", "8000.00"},
        {"redeem with 顺延", "Action=140\r\nFUNDCODE=510051\r\nJJDJGSDM=50\r\nPrice=1500\r\nContinue=1\r\n", 0,
         "基金委托已提交,合同编号:2001", "98760.25", "6500.00"},
        {"redeem every share", "Action=140\r\nFUNDCODE=510051\r\nJJDJGSDM=50\r\nPrice=8000\r\nContinue=0\r\n",
         0, "基金委托已提交,合同编号:2001", "98760.25", "0.00"},
        {"listed purchase", "Action=147\r\nFUNDCODE=510050\r\nWTAccountType=SHACCOUNT\r\nWTAccount=A123456789\r\nVOLUME=2000\r\n",
         0, "基金委托已提交,合同编号:2001", "96760.25", "8000.00"},
        {"listed redeem", "Action=148\r\nFUNDCODE=510050\r\nWTAccountType=SHACCOUNT\r\nWTAccount=A123456789\r\nVOLUME=1000\r\n",
         0, "基金委托已提交,合同编号:2001", "98760.25", "8000.00"},
        {"unknown fund", "Action=139\r\nFUNDCODE=999999\r\nJJDJGSDM=50\r\nMONEY=1000\r\n", account::kUnknownFundError,
         account::kUnknownFundMessage, "98760.25", "8000.00"},
        {"listed fund over the counter", "Action=139\r\nFUNDCODE=510050\r\nJJDJGSDM=50\r\nMONEY=1000\r\n",
         account::kUnknownFundError, account::kUnknownFundMessage, "98760.25", "8000.00"},
        {"wrong company", "Action=139\r\nFUNDCODE=510051\r\nJJDJGSDM=16\r\nMONEY=1000\r\n", account::kFundCompanyError,
         account::kFundCompanyMessage, "98760.25", "8000.00"},
        {"empty company", "Action=139\r\nFUNDCODE=510051\r\nJJDJGSDM=\r\nMONEY=1000\r\n", account::kFundCompanyError,
         account::kFundCompanyMessage, "98760.25", "8000.00"},
        {"no account with the company", "Action=139\r\nFUNDCODE=160001\r\nJJDJGSDM=16\r\nMONEY=1000\r\n",
         account::kNoFundAccountError, account::kNoFundAccountMessage, "98760.25", "8000.00"},
        {"subscribe out of the offering", "Action=144\r\nFUNDCODE=510051\r\nJJDJGSDM=50\r\nMONEY=5000\r\n",
         account::kFundClosedError, account::kNotOfferedMessage, "98760.25", "8000.00"},
        {"purchase while closed", "Action=139\r\nFUNDCODE=510052\r\nJJDJGSDM=50\r\nMONEY=5000\r\n",
         account::kFundClosedError, account::kPurchaseClosedMessage, "98760.25", "8000.00"},
        {"purchase in the offering", "Action=139\r\nFUNDCODE=510053\r\nJJDJGSDM=50\r\nMONEY=5000\r\n",
         account::kFundClosedError, account::kPurchaseClosedMessage, "98760.25", "8000.00"},
        {"redeem in the offering", "Action=140\r\nFUNDCODE=510053\r\nJJDJGSDM=50\r\nPrice=100\r\nContinue=0\r\n",
         account::kFundClosedError, account::kRedeemClosedMessage, "98760.25", "8000.00"},
        {"subscribe too little", "Action=144\r\nFUNDCODE=510053\r\nJJDJGSDM=50\r\nMONEY=999.99\r\n",
         account::kFundAmountTooLowError, "低于最低金额1000.00", "98760.25", "8000.00"},
        {"purchase too little", "Action=139\r\nFUNDCODE=510051\r\nJJDJGSDM=50\r\nMONEY=99\r\n",
         account::kFundAmountTooLowError, "低于最低金额100.00", "98760.25", "8000.00"},
        {"purchase without money", "Action=139\r\nFUNDCODE=510051\r\nJJDJGSDM=50\r\nMONEY=\r\n",
         account::kFundAmountTooLowError, "低于最低金额100.00", "98760.25", "8000.00"},
        {"purchase beyond the money", "Action=139\r\nFUNDCODE=510051\r\nJJDJGSDM=50\r\nMONEY=98760.26\r\n",
         account::kFundsTooLowError, account::kFundsTooLowMessage, "98760.25", "8000.00"},
        {"redeem beyond the shares", "Action=140\r\nFUNDCODE=510051\r\nJJDJGSDM=50\r\nPrice=8000.01\r\nContinue=0\r\n",
         account::kFundSharesTooLowError, account::kSharesTooLowMessage, "98760.25", "8000.00"},
        {"redeem too few", "Action=140\r\nFUNDCODE=510051\r\nJJDJGSDM=50\r\nPrice=99\r\nContinue=0\r\n",
         account::kFundAmountTooLowError, "低于最低赎回份额100.00", "98760.25", "8000.00"},
        {"redeem what is not held", "Action=140\r\nFUNDCODE=160002\r\nJJDJGSDM=16\r\nPrice=100\r\nContinue=0\r\n",
         account::kNoFundAccountError, account::kNoFundAccountMessage, "98760.25", "8000.00"},
        {"listed subscribe of a traded fund",
         "Action=146\r\nFUNDCODE=510050\r\nWTAccountType=SHACCOUNT\r\nWTAccount=A123456789\r\nPRICE=2.500\r\nVOLUME=5000\r\n",
         account::kFundClosedError, account::kNotOfferedMessage, "98760.25", "8000.00"},
        {"listed order of an unlisted fund",
         "Action=147\r\nFUNDCODE=510051\r\nWTAccountType=SHACCOUNT\r\nWTAccount=A123456789\r\nVOLUME=2000\r\n",
         account::kUnknownFundError, account::kUnknownFundMessage, "98760.25", "8000.00"},
        {"listed order on the other exchange's account",
         "Action=147\r\nFUNDCODE=510050\r\nWTAccountType=SZACCOUNT\r\nWTAccount=0123456789\r\nVOLUME=2000\r\n",
         account::kWrongHolderError, account::kWrongHolderMessage, "98760.25", "8000.00"},
        {"listed purchase too little",
         "Action=147\r\nFUNDCODE=510050\r\nWTAccountType=SHACCOUNT\r\nWTAccount=A123456789\r\nVOLUME=50\r\n",
         account::kFundAmountTooLowError, "低于最低金额100.00", "98760.25", "8000.00"},
        {"listed redeem of an odd lot",
         "Action=148\r\nFUNDCODE=510050\r\nWTAccountType=SHACCOUNT\r\nWTAccount=A123456789\r\nVOLUME=150\r\n",
         account::kBadOrderError, account::kBadVolumeFundMessage, "98760.25", "8000.00"},
        {"listed redeem beyond the holding",
         "Action=148\r\nFUNDCODE=510050\r\nWTAccountType=SHACCOUNT\r\nWTAccount=A123456789\r\nVOLUME=10100\r\n",
         account::kFundSharesTooLowError, account::kSharesTooLowMessage, "98760.25", "8000.00"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // Without fresh books the second accepted order would start from the first one's balance
        // and would not get contract 2001. The framework has already run SetUp once, so the first
        // row simply replaces an unused server.
        SetUp();
        const DeskReply reply = ask(r.lines);
        ASSERT_TRUE(reply.answered);
        EXPECT_EQ(reply.errorNo(), r.error);
        // ErrorMessage is filled for accepted orders too, with the contract number in it; success
        // is told by error number 0, not by an empty message.
        EXPECT_EQ(reply["ErrorMessage"], gbkOf(r.message.c_str()));
        EXPECT_EQ(usableMoney(), r.money);
        // Checked for orders in other funds as well: neither a listed redemption of 510050 nor a
        // subscription to 510053 may touch 510051's shares.
        EXPECT_EQ(usableShares("510051"), r.shares);
        // Only an accepted order shows, as cancellable, among the day's.
        EXPECT_EQ(orderCell(account::kFundCancellableQuery, "2001", "DrawIndex"), r.error == 0 ? "1" : "<none>");
        // The book opens with one order, so an accepted request makes two and a refused one leaves
        // one. Looking at the book itself also catches a refused order stored in a state that the
        // cancellable list would not show.
        EXPECT_EQ(controls->funds().orders.size(), r.error == 0 ? 2U : 1U);
    }
}

// 510050 is held as an exchange position and is not in the fund share list, so its quantity has to
// be followed through the position list.
TEST_F(FundBookTest, ListedRedemptionTakesThePositionsAvailableQuantity) {
    // Asks for the positions again on each call, so the three checks see the quantity before the
    // order, after it and after the cancel: 10000, 7000, 10000.
    const auto usable = [this] {
        const DeskReply reply = ask("Action=117\r\nStartPos=0\r\nMaxCount=100\r\nVolume=100\r\n");
        return cell(reply, "StockIndex", "510050", "KYIndex");
    };
    EXPECT_EQ(usable(), "10000");
    const DeskReply order =
        ask("Action=148\r\nFUNDCODE=510050\r\nWTAccountType=SHACCOUNT\r\nWTAccount=A123456789\r\nVOLUME=3000\r\n");
    ASSERT_EQ(order.errorNo(), 0);
    EXPECT_EQ(usable(), "7000");
    // The order itself named no company, yet its cancel must give the fund's, 50, along with the
    // contract and the order date.
    const DeskReply cancel = ask("Action=141\r\nContactID=2001\r\nENTRUSTDATE=20261215\r\nJJDJGSDM=50\r\n");
    EXPECT_EQ(cancel.errorNo(), 0);
    EXPECT_EQ(usable(), "10000");
}

// Follows one purchase from order to cancel on a single server, with refused cancels in between
// that must leave it untouched.
TEST_F(FundBookTest, OrderListsTheDaysOrderAndItsCancelGivesBackWhatItTook) {
    const DeskReply order = ask("Action=139\r\nFUNDCODE=510051\r\nJJDJGSDM=50\r\nMONEY=2000\r\n");
    ASSERT_EQ(order.errorNo(), 0);
    EXPECT_EQ(order["ContactID"], "2001");
    // 98760.25 - 2000 = 96760.25; the same figure is expected again after each refused cancel.
    EXPECT_EQ(usableMoney(), "96760.25");
    const DeskReply today = list(account::kFundTodayOrderQuery);
    EXPECT_EQ(cell(today, "ContactIndex", "2001", "DateIndex"), "20261215");
    EXPECT_EQ(cell(today, "ContactIndex", "2001", "AmountIndex"), "2000.00");
    EXPECT_EQ(cell(today, "ContactIndex", "2001", "JJGSDMIndex"), "50");
    EXPECT_EQ(cell(today, "ContactIndex", "2001", "JJAccountIndex"), account::kFundAccountZH);
    // The flag tells the two kinds of order apart: "1" for this purchase by money, "0" for the
    // redemption in the next test.
    EXPECT_EQ(cell(today, "ContactIndex", "2001", "IsJERG"), "1");
    EXPECT_EQ(cell(today, "ContactIndex", "1951", "DrawIndex"), "0");  // the morning's, cancelled

    struct Row {
        const char* name;
        std::string lines;
        int error;
        const char* message;
    };
    // The first three rows each spoil one field of the cancel that succeeds further down. A wrong
    // date and a wrong company share one error and one text, so the reply does not say which of
    // them failed.
    const Row refusals[] = {
        {"unknown contract", "ContactID=2999\r\nENTRUSTDATE=20261215\r\nJJDJGSDM=50\r\n", account::kUnknownContractError,
         "该委托不存在:2999"},
        {"another date", "ContactID=2001\r\nENTRUSTDATE=20261214\r\nJJDJGSDM=50\r\n", account::kFundCancelError,
         "委托日期或基金公司不符:2001"},
        {"another company", "ContactID=2001\r\nENTRUSTDATE=20261215\r\nJJDJGSDM=16\r\n", account::kFundCancelError,
         "委托日期或基金公司不符:2001"},
        {"cancelled already", "ContactID=1951\r\nENTRUSTDATE=20261215\r\nJJDJGSDM=50\r\n",
         account::kAlreadyCancelledError, "该委托已撤单,不能重复撤单:1951"},
    };
    // No fresh server here on purpose: order 2001 has to survive all four refusals for the cancel
    // after the loop to succeed.
    for (const Row& r : refusals) {
        SCOPED_TRACE(r.name);
        const DeskReply reply = ask("Action=141\r\n" + r.lines);
        EXPECT_EQ(reply.errorNo(), r.error);
        EXPECT_EQ(reply["ErrorMessage"], gbkOf(r.message));
        EXPECT_EQ(usableMoney(), "96760.25");
        EXPECT_EQ(orderCell(account::kFundCancellableQuery, "2001", "DrawIndex"), "1");
    }

    // The right contract, date and company together. The full 2000 comes back, from 96760.25 to
    // 98760.25.
    const DeskReply cancel = ask("Action=141\r\nContactID=2001\r\nENTRUSTDATE=20261215\r\nJJDJGSDM=50\r\n");
    EXPECT_EQ(cancel.errorNo(), 0);
    EXPECT_EQ(cancel["ErrorMessage"], gbkOf(account::kFundCancelledMessage));
    EXPECT_EQ(usableMoney(), "98760.25");
    // A cancelled order leaves the cancellable list but stays among the day's orders with
    // DrawIndex 0.
    EXPECT_EQ(orderCell(account::kFundCancellableQuery, "2001", "DrawIndex"), "<none>");
    EXPECT_EQ(orderCell(account::kFundTodayOrderQuery, "2001", "DrawIndex"), "0");
    // Repeating the same request is refused, so the money cannot be given back twice.
    EXPECT_EQ(ask("Action=141\r\nContactID=2001\r\nENTRUSTDATE=20261215\r\nJJDJGSDM=50\r\n").errorNo(),
              account::kAlreadyCancelledError);
}

// Uses 510052, which is closed to purchases but can still be redeemed: 3000 - 1000 = 2000 usable
// shares, and 3000 again after the cancel.
TEST_F(FundBookTest, CancelledRedemptionGivesTheSharesBack) {
    ASSERT_EQ(ask("Action=140\r\nFUNDCODE=510052\r\nJJDJGSDM=50\r\nPrice=1000\r\nContinue=0\r\n").errorNo(), 0);
    EXPECT_EQ(usableShares("510052"), "2000.00");
    // A redemption's size is read from the share column, FEAmountIndex, where the purchase test
    // read AmountIndex.
    EXPECT_EQ(orderCell(account::kFundTodayOrderQuery, "2001", "FEAmountIndex"), "1000.00");
    EXPECT_EQ(orderCell(account::kFundTodayOrderQuery, "2001", "IsJERG"), "0");
    ASSERT_EQ(ask("Action=141\r\nContactID=2001\r\nENTRUSTDATE=20261215\r\nJJDJGSDM=50\r\n").errorNo(), 0);
    EXPECT_EQ(usableShares("510052"), "3000.00");
}

// Each reply is checked together with the setting the share list then shows for 510052, whichever
// fund the request named.
TEST_F(FundBookTest, DividendModeChangesTheHoldingsCurrentSetting) {
    struct Row {
        const char* name;
        std::string lines;
        int error;
        const char* message;
        const char* setting;  // 510052's afterwards
    };
    // The order of the first two rows matters. 510052 starts on 份额, so changing to cash comes
    // first, and changing back then has something to undo. Most refusals ask for mode 1, which
    // would show as 现金 if it were wrongly applied to 510052. An unknown mode and a fund not held
    // share an error number and differ in the text.
    const Row rows[] = {
        {"to cash", "JJDJGSDM=50\r\nFUNDCODE=510052\r\nFHTYPE=1\r\n", 0, account::kDividendChangedMessage, "现金"},
        {"to shares", "JJDJGSDM=50\r\nFUNDCODE=510052\r\nFHTYPE=0\r\n", 0, account::kDividendChangedMessage, "份额"},
        {"unknown mode", "JJDJGSDM=50\r\nFUNDCODE=510052\r\nFHTYPE=2\r\n", account::kFundDividendError,
         account::kBadDividendMessage, "份额"},
        {"wrong company", "JJDJGSDM=16\r\nFUNDCODE=510052\r\nFHTYPE=1\r\n", account::kFundCompanyError,
         account::kFundCompanyMessage, "份额"},
        {"not held", "JJDJGSDM=50\r\nFUNDCODE=510053\r\nFHTYPE=1\r\n", account::kFundDividendError,
         account::kNotHeldMessage, "份额"},
        {"no account with the company", "JJDJGSDM=16\r\nFUNDCODE=160001\r\nFHTYPE=1\r\n", account::kNoFundAccountError,
         account::kNoFundAccountMessage, "份额"},
        {"unknown fund", "JJDJGSDM=50\r\nFUNDCODE=999999\r\nFHTYPE=1\r\n", account::kUnknownFundError,
         account::kUnknownFundMessage, "份额"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // The two accepted changes run one after the other on the same server; a refusal gets
        // fresh books, where the setting is 份额.
        if (r.error != 0) SetUp();
        const DeskReply reply = ask("Action=142\r\n" + r.lines);
        EXPECT_EQ(reply.errorNo(), r.error);
        EXPECT_EQ(reply["ErrorMessage"], gbkOf(r.message));
        EXPECT_EQ(cell(list(account::kFundShareQuery), "JJDMIndex", "510052", "CurrentSet"), gbkOf(r.setting));
    }
}

// First the requests that must open nothing, then the two ways to open an account, each proved by
// a purchase that was refused before it.
TEST_F(FundBookTest, OpeningAnAccountLetsTheCompanysFundsBeBought) {
    struct Row {
        const char* name;
        std::string lines;
        int error;
        std::string message;
    };
    const Row refusals[] = {
        {"unknown company", "JJDJGSDM=77\r\nACTION_IN=0\r\nJJTADM=\r\n", account::kFundCompanyError,
         account::kFundCompanyMessage},
        {"account there already", "JJDJGSDM=50\r\nACTION_IN=0\r\nJJTADM=\r\n", account::kFundAccountExistsError,
         account::kFundAccountExistsMessage},
        {"adding without its number", "JJDJGSDM=16\r\nACTION_IN=1\r\nJJTADM=\r\n", account::kNoFundAccountError,
         account::kNoTaAccountMessage},
    };
    // The refusals share one server, since none may change it: the account list stays at its
    // titles plus one account, hence 2.
    for (const Row& r : refusals) {
        SCOPED_TRACE(r.name);
        const DeskReply reply = ask("Action=153\r\n" + r.lines);
        EXPECT_EQ(reply.errorNo(), r.error);
        EXPECT_EQ(reply["ErrorMessage"], gbkOf(r.message.c_str()));
        EXPECT_EQ(list(account::kFundAccountQuery).grid.size(), 2U);
    }

    struct Opening {
        const char* name;
        const char* lines;
        const char* account;
    };
    // With ACTION_IN=0 the server issues the number itself; with ACTION_IN=1 it takes over the one
    // given in JJTADM, which is why an empty one was refused above.
    const Opening openings[] = {
        {"new account", "JJDJGSDM=16\r\nACTION_IN=0\r\nJJTADM=\r\n", "1610880001"},
        {"existing account", "JJDJGSDM=16\r\nACTION_IN=1\r\nJJTADM=TA0042\r\n", "TA0042"},
    };
    for (const Opening& o : openings) {
        SCOPED_TRACE(o.name);
        // Both openings are for company 16, so the second needs books where that account does not
        // exist yet.
        SetUp();
        // Shows the starting point: the very purchase that succeeds at the end is refused while
        // there is no account with company 16.
        EXPECT_EQ(ask("Action=139\r\nFUNDCODE=160001\r\nJJDJGSDM=16\r\nMONEY=1000\r\n").errorNo(),
                  account::kNoFundAccountError);
        EXPECT_EQ(cell(list(account::kFundCompanyQuery), "JJGSDM", "16", "JJGSMC"), gbkOf("示例基金"));
        const DeskReply reply = ask(std::string("Action=153\r\n") + o.lines);
        EXPECT_EQ(reply.errorNo(), 0);
        // The number is plain ASCII, the same bytes in GBK, so it can be appended after the
        // conversion.
        EXPECT_EQ(reply["ErrorMessage"], gbkOf(account::kFundAccountOpenedMessage) + o.account);
        const DeskReply accounts = list(account::kFundAccountQuery);
        // Titles, the account that was there and the new one, which is expected last. The size
        // must hold before grid[2] is read.
        ASSERT_EQ(accounts.grid.size(), 3U);
        EXPECT_EQ(accounts.grid[2][0], o.account);
        EXPECT_EQ(accounts.grid[2][1], "16");
        EXPECT_EQ(list(account::kFundCompanyQuery).grid[2][2], gbkOf("已开户"));
        const DeskReply order = ask("Action=139\r\nFUNDCODE=160001\r\nJJDJGSDM=16\r\nMONEY=1000\r\n");
        EXPECT_EQ(order.errorNo(), 0);
        // Takes the contract from the reply and checks that the order was booked under the account
        // just opened, not under the one with company 50.
        EXPECT_EQ(orderCell(account::kFundTodayOrderQuery, order["ContactID"], "JJAccountIndex"), o.account);
    }
}

// For each action, one request is made to fail and the same request is then sent again. The second
// answer proves both that the mishap was used up and that the failed request left nothing behind.
TEST_F(FundBookTest, FailNextSpoilsOneAnswerOfEachFundActionThenAnswersAsBefore) {
    struct Row {
        int action;
        std::string lines;
        bool rows;  // a good answer carries a table
    };
    const std::string listed = "FUNDCODE=510050\r\nWTAccountType=SHACCOUNT\r\nWTAccount=A123456789\r\n";
    // Lines are given in full because these requests do not go through list(). The cancel names
    // 2001, the first contract given out on fresh books.
    const Row rows[] = {
        {132, "StartPos=0\r\nMaxCount=200\r\n", true},
        {134, "StartPos=0\r\nMaxCount=200\r\n", true},
        {135, "BeginDate=20261101\r\nEndDate=20261215\r\nStartPos=0\r\nMaxCount=20\r\n", true},
        {136, "BeginDate=20261101\r\nEndDate=20261215\r\nStartPos=0\r\nMaxCount=20\r\n", true},
        {137, "StartPos=0\r\nMaxCount=200\r\n", true},
        {139, "FUNDCODE=510051\r\nJJDJGSDM=50\r\nMONEY=1000\r\n", false},
        {140, "FUNDCODE=510051\r\nJJDJGSDM=50\r\nPrice=100\r\nContinue=0\r\n", false},
        {141, "ContactID=2001\r\nENTRUSTDATE=20261215\r\nJJDJGSDM=50\r\n", false},
        {142, "JJDJGSDM=50\r\nFUNDCODE=510051\r\nFHTYPE=0\r\n", false},
        {144, "FUNDCODE=510053\r\nJJDJGSDM=50\r\nMONEY=1000\r\n", false},
        {145, "FUNDCODE=510051\r\nJJDJGSDM=\r\n", true},
        {146, "FUNDCODE=510050\r\n", false},  // answered by its refusal
        {147, listed + "VOLUME=1000\r\n", false},
        {148, listed + "VOLUME=1000\r\n", false},
        {149, "StartPos=0\r\nMaxCount=200\r\n", true},
        {153, "JJDJGSDM=16\r\nACTION_IN=0\r\nJJTADM=\r\n", false},
        {154, "StartPos=0\r\nMaxCount=200\r\n", true},
        {157, "StartPos=0\r\nMaxCount=200\r\n", true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.action);
        // Fresh books keep the contract number at 2001 and stop one row's order or new account
        // from affecting the next.
        SetUp();
        // The cancel needs an order to cancel.
        if (r.action == account::kFundCancel) {
            ASSERT_EQ(ask("Action=139\r\nFUNDCODE=510051\r\nJJDJGSDM=50\r\nMONEY=1000\r\n").errorNo(), 0);
        }
        // These readings are taken before the mishap is set, because usableMoney() is itself a
        // request and could use it up when the row's action is the money query.
        const std::string money = usableMoney();
        const std::size_t orders = controls->funds().orders.size();
        const std::size_t accounts = controls->funds().accounts.size();
        const std::string request = "Action=" + std::to_string(r.action) + "\r\n" + r.lines;
        controls->failNext(r.action, -207001, account::kSessionEndedMessage);
        const DeskReply failed = ask(request);
        ASSERT_TRUE(failed.answered);
        EXPECT_EQ(failed["Action"], std::to_string(r.action));
        EXPECT_EQ(failed["IphoneKey"], std::to_string(kFundKey));
        EXPECT_EQ(failed.errorNo(), -207001);
        EXPECT_EQ(failed["ErrorMessage"], gbkOf(account::kSessionEndedMessage));
        EXPECT_TRUE(failed.grid.empty());
        // The money is asked for again after the failure, and the two counts come straight from
        // the books, so a request that was carried out but answered with an error would be
        // noticed.
        EXPECT_EQ(usableMoney(), money);
        EXPECT_EQ(controls->funds().orders.size(), orders);
        EXPECT_EQ(controls->funds().accounts.size(), accounts);

        // For some actions this is the stronger check: the cancel can succeed now only if the
        // failed one left the order standing, and the account opening only if the failed one
        // opened nothing.
        const DeskReply next = ask(request);
        EXPECT_EQ(next["Action"], std::to_string(r.action));
        // The listed subscription is refused on its own merits, as 510050 is not in an offering,
        // so it alone must end in an error here.
        EXPECT_EQ(next.errorNo() == 0, r.action != account::kListedFundSubscribe);
        EXPECT_EQ(next.grid.empty(), !r.rows);
    }
}

// The reply is still handed back although its key is not the one sent, so a test can see the
// foreign key 77; the next reply carries the request's key again.
TEST_F(FundBookTest, AnswerToAnotherKeyTakesOneReply) {
    controls->answerNextToKey(account::kFundShareQuery, 77);
    EXPECT_EQ(list(account::kFundShareQuery)["IphoneKey"], "77");
    EXPECT_EQ(list(account::kFundShareQuery)["IphoneKey"], std::to_string(kFundKey));
}

}  // namespace
