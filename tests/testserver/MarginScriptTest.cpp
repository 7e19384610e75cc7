// The demo customer's margin account over the trade side: requests written
// as the margin screens write them, under the margin login's token, replies
// taken apart by hand.
#include "AccountDesk.h"
#include "HandWire.h"
#include "testserver/AccountScript.h"
#include "testserver/MarginScript.h"
#include "testserver/MoneyScript.h"
#include "testserver/TestServer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

using handwire::DeskReply;
using testserver::TestServer;
namespace account = testserver::account;

namespace {

// Sent with each request made through ask(). The inquiry test checks that the reply brings it
// back.
constexpr int kMarginKey = 6161;

// The helpers build on each other: inquire() asks what may be traded, order() takes its price from
// there when none is given, and query() with cellOf() or marginFunds() reads the state afterwards.
// The account keeps what a request changed, so tables whose rows trade, pay or change a password
// call restart() before each row.
class MarginScriptTest : public handwire::AccountDeskTest {
public:
    // The margin token is the default. Tests pass the stock token or an empty one to see the
    // request refused or answered for the other account.
    DeskReply ask(const std::string& lines, const std::string& token = account::kMarginToken) {
        return askAs(lines, token, kMarginKey);
    }

    DeskReply inquire(int action, const std::string& credit, const std::string& code) {
        // The direction follows the action, except that credit types 8 and 9, collateral in and
        // out, have codes of their own whichever action is asked.
        std::string direction = action == account::kMarginBuyInquiry ? "B" : "S";
        if (credit == "8") direction = "0S";
        if (credit == "9") direction = "0t";
        return ask("Action=" + std::to_string(action) + "\r\nCREDITTYPE=" + credit + "\r\nDirection=" + direction +
                   "\r\nStockCode=" + code + "\r\nPrice=\r\nStartPos=0\r\nMaxCount=10\r\nNeedCheck=0\r\n");
    }

    // The quantity the first credit account may trade, as the inquiry says.
    std::string firstQuantity(int action, const std::string& credit, const std::string& code) {
        const DeskReply reply = inquire(action, credit, code);
        return reply.grid.size() > 1 && reply.grid[1].size() > 2 ? reply.grid[1][2] : "<none>";
    }

    DeskReply order(const std::string& credit, const std::string& code, const std::string& volume,
                    const std::string& price = "") {
        // Credit types 1, 3 and 5 are the buys, and all others are sent as "S". The same choice
        // picks the inquiry that quotes the price.
        const bool buy = credit == "1" || credit == "3" || credit == "5";
        std::string quoted = price;
        // An empty price costs an extra request: the matching inquiry is sent first and its quote
        // is used. Rows that test a bad credit type or an unknown code give a price themselves.
        if (quoted.empty()) quoted = inquire(buy ? 428 : 429, credit, code)["Price"];
        // Codes beginning with 6 or 5 belong to the Shanghai account, the others to the Shenzhen
        // one. Only the holder changes with the code, as the account type line below is the same
        // for both.
        const std::string holder = code[0] == '6' || code[0] == '5' ? account::kMarginShanghaiHolder
                                                                     : account::kMarginShenzhenHolder;
        return ask("Action=400\r\nCREDITTYPE=" + credit + "\r\nDirection=" + (buy ? "B" : "S") + "\r\nStockCode=" + code +
                   "\r\nWTAccountType=SHACCOUNT\r\nWTAccount=" + holder + "\r\nPrice=" + quoted + "\r\nVolume=" + volume +
                   "\r\nNeedCheck=0\r\n");
    }

    DeskReply query(int action, const std::string& extra = "") {
        // extra is placed in front of the paging lines, so it has to end with its own line break
        // or it would run into StartPos. The limit of 50 is well above the row counts expected
        // here, so a query gets its rows in one page.
        return ask("Action=" + std::to_string(action) + "\r\n" + extra + "StartPos=0\r\nMaxCount=50\r\nVolume=10\r\n");
    }

    // The cell of a column (named by the reply's index key) in the row whose other column holds value.
    static std::string cellOf(const DeskReply& reply, const std::string& matchKey, const std::string& value,
                              const std::string& cellKey) {
        // The reply names its columns by number, and the keys are looked up in each reply so that
        // the tests do not depend on a column order. A value that is not a number reads as column
        // 0.
        const auto match = static_cast<std::size_t>(std::atoi(reply[matchKey].c_str()));
        const auto cell = static_cast<std::size_t>(std::atoi(reply[cellKey].c_str()));
        for (std::size_t i = 1; i < reply.grid.size(); ++i)
            if (reply.grid[i].size() > std::max(match, cell) && reply.grid[i][match] == value) return reply.grid[i][cell];
        return "<none>";
    }

    // Columns are counted from 0. The repayment test reads 4 as the usable funds and 5 as the
    // debt.
    std::string marginFunds(std::size_t column) {
        const DeskReply reply = query(account::kMarginFunds);
        return reply.grid.size() > 1 && reply.grid[1].size() > column ? reply.grid[1][column] : "<none>";
    }

};

// The quantity depends on the credit type and not just on the code. For 600010 a short sell may
// use 1800 lendable shares, a buy to return is held to the 300 owed, and a stock return gets 0
// because the credit account holds none to give. A code that is known but not available gives "0"
// without an error, while a credit type that does not fit the inquiry is refused.
TEST_F(MarginScriptTest, InquiriesAnswerByCreditType) {
    const struct {
        const char* name;
        int action;
        const char* credit;
        const char* code;
        int error;
        bool titled;
        const char* quantity;  // of the code's credit account; "" when not checked
    } rows[] = {
        {"collateral sell: the credit holding", 429, "2", "600000", 0, true, "1000"},
        {"sell to repay: the credit holding", 429, "6", "000001", 0, true, "800"},
        {"short sell: the shares that can be borrowed", 429, "4", "600010", 0, true, "1800"},
        {"collateral in: the ordinary holding", 429, "8", "600000", 0, true, "2000"},
        {"collateral out: the credit holding", 429, "9", "510050", 0, true, "5000"},
        {"collateral out of a code not held", 429, "9", "600010", 0, true, "0"},
        {"buy to return: at most the shares owed", 428, "5", "600010", 0, true, "300"},
        {"stock return: owed shares the credit holding cannot give", 429, "0", "600010", 0, true, "0"},
        {"stock return: nothing owed", 429, "0", "600000", 0, true, "0"},
        {"financed buy of a code not financed", 428, "3", "600072", 0, true, "0"},
        {"an unknown code has no title", 429, "8", "999999", 0, false, ""},
        {"a sell credit type on the buy inquiry", 428, "2", "600000", account::kCreditTypeError, false, ""},
        {"no credit type", 429, "", "600000", account::kCreditTypeError, false, ""},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        const DeskReply reply = inquire(r.action, r.credit, r.code);
        ASSERT_TRUE(reply.answered);
        EXPECT_EQ(reply["Action"], std::to_string(r.action));
        EXPECT_EQ(reply["IphoneKey"], std::to_string(kMarginKey));
        EXPECT_EQ(reply.errorNo(), r.error);
        // A known code brings its title even when the quantity is 0. A missing title with error 0
        // is how an unknown code shows.
        EXPECT_EQ(reply.has("Title"), r.titled);
        if (r.error == 0) { EXPECT_EQ(reply["StockCode"], r.code); }
        // An empty quantity skips the grid checks, for rows that are refused or whose code is
        // unknown.
        if (*r.quantity) {
            // The three rows are the titles and two holder accounts. The account of the code's own
            // exchange must come first with the quantity, and the other one must follow with "0".
            ASSERT_EQ(reply.grid.size(), 3u);
            const bool shanghai = r.code[0] == '6' || r.code[0] == '5';
            EXPECT_EQ(reply.grid[1][0], shanghai ? account::kMarginShanghaiHolder : account::kMarginShenzhenHolder);
            EXPECT_EQ(reply.grid[1][2], r.quantity);
            EXPECT_EQ(reply.grid[2][2], "0");
        }
    }
    EXPECT_NE(firstQuantity(428, "1", "600000"), "0") << "the available funds buy some";
}

// An accepted order takes its shares at once, before any trade: selling 400 of 1000 leaves 600,
// and a short sell of 500 leaves 1300 of 1800 lendable. A refused order must leave the quantity as
// it was, so 1001 of 1000 still shows 1000 afterwards.
TEST_F(MarginScriptTest, OrdersAreCheckedThenHeldBack) {
    const struct {
        const char* name;
        const char* credit;
        const char* code;
        const char* volume;
        const char* price;  // "" the quote's
        int error;
        int inquiry;
        const char* quantityAfter;  // of the same inquiry after the order
    } rows[] = {
        {"collateral sell", "2", "600000", "400", "", 0, 429, "600"},
        {"collateral sell above the holding", "2", "600000", "1001", "", account::kHoldingTooLowError, 429, "1000"},
        {"short sell", "4", "600010", "500", "", 0, 429, "1300"},
        {"short sell above the lendable", "4", "600010", "1900", "", account::kLendLimitError, 429, "1800"},
        {"buy to return more than owed", "5", "600010", "400", "", account::kStockDebtError, 428, "300"},
        {"financed buy of a code not financed", "3", "600072", "100", "", account::kFinanceLimitError, 428, "0"},
        {"a credit type out of range", "7", "600000", "100", "8.00", account::kCreditTypeError, 0, ""},
        {"an odd lot bought", "1", "600000", "150", "", account::kBadOrderError, 428, ""},
        {"a price above the limit", "2", "600000", "100", "99.00", account::kPriceLimitError, 429, "1000"},
        {"an unknown code", "2", "999999", "100", "1.00", account::kUnknownCodeError, 0, ""},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        // Needed for each row, since both the remaining quantities and the number of the first
        // contract are expected to start afresh.
        restart();
        const DeskReply reply = order(r.credit, r.code, r.volume, r.price);
        ASSERT_TRUE(reply.answered);
        EXPECT_EQ(reply["Action"], "400");
        EXPECT_EQ(reply.errorNo(), r.error) << reply["ErrorMessage"];
        if (r.error == 0) { EXPECT_EQ(reply["ContactID"], std::to_string(account::kFirstMarginContract)); }
        // Inquiry 0 or an empty quantity means that nothing is compared afterwards, as with the
        // unknown code or the odd lot of 150.
        if (r.inquiry && *r.quantityAfter) { EXPECT_EQ(firstQuantity(r.inquiry, r.credit, r.code), r.quantityAfter); }
    }
}

TEST_F(MarginScriptTest, TodayOrdersListTheCancellableAndACancelGivesBack) {
    // The rest of the test rests on this one open order, so a refusal ends it here.
    ASSERT_EQ(order("2", "600000", "300").errorNo(), 0);
    const std::string contract = std::to_string(account::kFirstMarginContract);

    DeskReply all = query(account::kMarginTodayOrders);
    // Four orders are there from the start, as the query test counts them, and the new one makes
    // five.
    EXPECT_EQ(all["MaxCount"], "5");
    // The DrawIndex column tells whether an order can be cancelled: "1" for the open one, "0" for
    // one that is filled or already cancelled.
    EXPECT_EQ(cellOf(all, "ContactIndex", contract, "DrawIndex"), "1");
    EXPECT_EQ(cellOf(all, "ContactIndex", "801", "DrawIndex"), "0") << "filled";
    EXPECT_EQ(cellOf(all, "ContactIndex", contract, "AccountIndex"), account::kMarginShanghaiHolder);
    EXPECT_EQ(cellOf(all, "ContactIndex", contract, "StockCodeIndex"), "600000");
    // Direction=1 narrows the list to the orders that can be cancelled. The new order is one of
    // the three, and the count falls to two once it is cancelled.
    EXPECT_EQ(query(account::kMarginTodayOrders, "Direction=1\r\n")["MaxCount"], "3");
    EXPECT_EQ(firstQuantity(429, "2", "600000"), "700");

    // The order of these rows matters because there is no restart between them. The refused
    // attempts come first and must leave the order open, the fourth row cancels it, and the fifth
    // finds it already cancelled.
    const struct {
        const char* name;
        std::string contract;
        std::string holder;
        int error;
        const char* message;  // the start, UTF-8
    } rows[] = {
        {"a filled order", "801", account::kMarginShanghaiHolder, account::kNotCancellableError,
         account::kNotCancellableMessage},
        {"an unknown order", "999", account::kMarginShanghaiHolder, account::kUnknownContractError,
         account::kUnknownContractMessage},
        {"another account's", contract, account::kMarginShenzhenHolder, account::kUnknownContractError,
         account::kUnknownContractMessage},
        {"the open order", contract, account::kMarginShanghaiHolder, 0, account::kCancelMessage},
        {"the open order again", contract, account::kMarginShanghaiHolder, account::kAlreadyCancelledError,
         account::kAlreadyCancelledMessage},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        // The contract is sent twice, once alone and once in the batch form ",holder,contract;".
        // The row with another account's holder is answered as an unknown order, so the contract
        // number by itself is not enough.
        const DeskReply reply = ask("Action=401\r\nCONTACTID=" + r.contract + "\r\nStartPos=0\r\nMaxCount=1\r\n"
                                    "CommBatchEntrustInfo=," + r.holder + "," + r.contract + ";\r\n");
        ASSERT_TRUE(reply.answered);
        EXPECT_EQ(reply["Action"], "401");
        EXPECT_EQ(reply.errorNo(), r.error);
        // The expected text is converted to GBK because the reply is compared as raw bytes. Only
        // its start is compared, which lets a message go on with details.
        EXPECT_EQ(reply["ErrorMessage"].rfind(account::gbk(r.message), 0), 0u);
    }
    // 700 were left while the order for 300 was open, and the cancel brings the quantity back to
    // 1000.
    EXPECT_EQ(firstQuantity(429, "2", "600000"), "1000") << "the cancelled sell's shares are back";
    all = query(account::kMarginTodayOrders);
    EXPECT_EQ(cellOf(all, "ContactIndex", contract, "DrawIndex"), "0");
    EXPECT_EQ(query(account::kMarginTodayOrders, "Direction=1\r\n")["MaxCount"], "2");
}

// Starts from 45200.00 usable and 12000.00 owed, and a repayment lowers both by the same amount:
// 2000.50 leaves 43199.50 and 9999.50. The whole debt may be paid off, but one cent more is
// refused. "1e3" is not taken as 1000.
TEST_F(MarginScriptTest, RepaymentLowersTheDebtAndTheFunds) {
    const struct {
        const char* name;
        const char* accountNo;
        const char* amount;
        const char* currency;
        int error;
        const char* usableAfter;
        const char* debtAfter;
    } rows[] = {
        {"a repayment", account::kFundAccount, "2000.50", "0", 0, "43199.50", "9999.50"},
        {"the whole debt", account::kFundAccount, "12000", "0", 0, "33200.00", "0.00"},
        {"above the debt", account::kFundAccount, "12000.01", "0", account::kRepayTooMuchError, "45200.00", "12000.00"},
        {"a zero amount", account::kFundAccount, "0", "0", account::kBadAmountError, "45200.00", "12000.00"},
        {"not a number", account::kFundAccount, "1e3", "0", account::kBadAmountError, "45200.00", "12000.00"},
        {"another currency", account::kFundAccount, "100", "1", account::kCurrencyMismatchError, "45200.00",
         "12000.00"},
        {"another account", account::kSecondFundAccount, "100", "0", account::kMarginAccountError, "45200.00",
         "12000.00"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        // Each row counts from the full debt, so an earlier repayment must not carry over.
        restart();
        const DeskReply reply = ask(std::string("Action=421\r\nAccount=") + r.accountNo + "\r\nVOLUME=" + r.amount +
                                    "\r\nMoneyType=" + r.currency + "\r\n");
        ASSERT_TRUE(reply.answered);
        EXPECT_EQ(reply["Action"], "421");
        EXPECT_EQ(reply.errorNo(), r.error) << reply["ErrorMessage"];
        // Checked for refused rows as well: a repayment with an error may change neither the funds
        // nor the debt.
        EXPECT_EQ(marginFunds(4), r.usableAfter);
        EXPECT_EQ(marginFunds(5), r.debtAfter);
    }
}

// Direction 1 moves shares from the ordinary to the credit holding and 2 moves them back. Starting
// from 2000 and 1000, moving 500 in gives 1500 and 1500, and moving 1000 out gives 3000 and 0, so
// the sum stays at 3000. A refused transfer leaves both sides unchanged.
TEST_F(MarginScriptTest, CollateralMovesBetweenTheOrdinaryAndTheCreditHolding) {
    const struct {
        const char* name;
        const char* code;
        const char* holder;
        const char* direction;
        const char* volume;
        int error;
        const char* inAfter;   // 429 credit 8: the ordinary holding
        const char* outAfter;  // 429 credit 9: the credit holding
    } rows[] = {
        {"in", "600000", account::kMarginShanghaiHolder, "1", "500", 0, "1500", "1500"},
        {"out", "600000", account::kMarginShanghaiHolder, "2", "1000", 0, "3000", "0"},
        {"in above the ordinary holding", "600000", account::kMarginShanghaiHolder, "1", "2001",
         account::kHoldingTooLowError, "2000", "1000"},
        {"out above the credit holding", "600000", account::kMarginShanghaiHolder, "2", "1001",
         account::kHoldingTooLowError, "2000", "1000"},
        {"a zero quantity", "600000", account::kMarginShanghaiHolder, "1", "0", account::kBadOrderError, "2000", "1000"},
        {"a fraction", "600000", account::kMarginShanghaiHolder, "1", "100.5", account::kBadOrderError, "2000", "1000"},
        {"the other exchange's account", "600000", account::kMarginShenzhenHolder, "1", "100",
         account::kWrongHolderError, "2000", "1000"},
        {"no direction", "600000", account::kMarginShanghaiHolder, "", "100", account::kBadOrderError, "2000", "1000"},
        {"an unknown code", "999999", account::kMarginShanghaiHolder, "1", "100", account::kUnknownCodeError, "", ""},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        // The amounts after a transfer are counted from the starting holdings, so no row may see
        // the one before it.
        restart();
        const DeskReply reply = ask(std::string("Action=430\r\nAccount=") + account::kFundAccount + "\r\nStockCode=" +
                                    r.code + "\r\nWTACCOUNTTYPE=SHACCOUNT\r\nPWTACCOUNT=SHACCOUNT\r\nWTACCOUNT=" + r.holder +
                                    "\r\nPFUNDACCOUNT=" + account::kFundAccount + "\r\nDirection=" + r.direction +
                                    "\r\nVolume=" + r.volume + "\r\n");
        ASSERT_TRUE(reply.answered);
        EXPECT_EQ(reply["Action"], "430");
        EXPECT_EQ(reply.errorNo(), r.error) << reply["ErrorMessage"];
        // The unknown code has no holding to compare, so its two quantities are left empty and
        // skipped.
        if (*r.inAfter) {
            // Both sides are read back through the collateral inquiries, credit type 8 for the
            // ordinary holding and 9 for the credit holding, so a transfer that changed just one
            // side would be noticed.
            EXPECT_EQ(firstQuantity(429, "8", r.code), r.inAfter);
            EXPECT_EQ(firstQuantity(429, "9", r.code), r.outAfter);
        }
    }
}

TEST_F(MarginScriptTest, StockReturnRepaysOwedSharesFromTheCreditHolding) {
    // The credit account holds no 600010 at first: bring some in.
    ASSERT_EQ(ask(std::string("Action=430\r\nAccount=") + account::kFundAccount +
                  "\r\nStockCode=600010\r\nWTACCOUNT=" + account::kMarginShanghaiHolder + "\r\nDirection=1\r\nVolume=300\r\n")
                  .errorNo(),
              0);
    // The price stays empty, since shares are given back and nothing is bought or sold at a quote.
    auto stockReturn = [this](const std::string& volume) {
        return ask(std::string("Action=422\r\nDirection=S\r\nStockCode=600010\r\nWTAccountType=SHACCOUNT\r\nWTAccount=") +
                   account::kMarginShanghaiHolder + "\r\nPrice=\r\nVolume=" + volume + "\r\nNeedCheck=0\r\n");
    };
    // 301 is more than the 300 owed and also more than the 300 just brought in. The expected
    // answer is the debt error, so the debt has to be checked before the holding.
    EXPECT_EQ(stockReturn("301").errorNo(), account::kStockDebtError);
    const DeskReply done = stockReturn("200");
    EXPECT_EQ(done.errorNo(), 0);
    // The first contract number is still free here: neither the transfer nor the refused return
    // has used one up.
    EXPECT_EQ(done["ContactID"], std::to_string(account::kFirstMarginContract));
    // Returning 200 of 300 leaves 100 owed. The next check finds 100 left in the credit holding as
    // well, because the returned shares come out of it.
    EXPECT_EQ(cellOf(query(account::kMarginStockDebts), "StockIndex", "600010", "KYIndex"), "100");
    EXPECT_EQ(firstQuantity(429, "9", "600010"), "100");
    EXPECT_EQ(cellOf(query(account::kMarginTodayTrades), "StockIndex", "600010", "StockIndex"), "600010");
}

// Dated queries keep to the days from BeginDate to EndDate, and 0 for both means no limit: the
// fund flow has 4 entries in all and 3 of them in November. A range without entries is answered
// with count 0 and no error.
TEST_F(MarginScriptTest, QueriesNameTheirColumnsAndDatedOnesKeepToTheirDays) {
    const struct {
        const char* name;
        int action;
        std::string extra;
        const char* count;
        const char* key;  // an index key the reply names
    } rows[] = {
        {"credit assets", 402, "", "1", "UsableIndex"},
        {"credit holding", 403, "", "3", "KYIndex"},
        {"today's orders", 404, "", "4", "DrawIndex"},
        {"today's trades", 405, "", "1", "StockIndex"},
        {"financing debt", 407, "", "1", "StockIndex"},
        {"shares owed", 408, "", "1", "KYIndex"},
        {"codes for financing", 415, "", "6", "StockNameIndex"},
        {"codes to borrow", 416, "", "3", "KYIndex"},
        {"fund flow, every day", 411, "BeginDate=0\r\nEndDate=0\r\n", "4", "StockIndex"},
        {"fund flow of November", 411, "BeginDate=20261101\r\nEndDate=20261130\r\n", "3", "StockIndex"},
        {"history trades of December", 412, "BeginDate=20261201\r\nEndDate=20261231\r\n", "1", "StockIndex"},
        {"history orders", 433, "BeginDate=20261101\r\nEndDate=20261231\r\n", "4", "StockIndex"},
        {"closed contracts of October", 445, "BeginDate=20261001\r\nEndDate=20261031\r\n", "1", "StockIndex"},
        {"deliveries, none that year", 446, "BeginDate=20250101\r\nEndDate=20251231\r\n", "0", "StockIndex"},
        {"margin allotments", 123, "BeginDate=20261201\r\nEndDate=20261231\r\n", "1", "StockIndex"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        const DeskReply reply = query(r.action, r.extra);
        ASSERT_TRUE(reply.answered);
        EXPECT_EQ(reply["Action"], std::to_string(r.action));
        EXPECT_EQ(reply.errorNo(), 0) << reply["ErrorMessage"];
        EXPECT_EQ(reply["MaxCount"], r.count);
        EXPECT_TRUE(reply.has(r.key));
        // The title row is expected even when the count is "0", so an empty result still has a
        // grid of one row.
        ASSERT_FALSE(reply.grid.empty()) << "the title row";
        // The grid must hold exactly the announced rows and the title row, which also shows that
        // MaxCount in the reply is a row count and not the limit that was asked for.
        EXPECT_EQ(reply.grid.size(), 1u + static_cast<std::size_t>(std::atoi(r.count)));
    }
    // Action 123 is served to both logins, and the token decides whose allotments come back. The
    // last cell of the first row must therefore not be the margin account's Shenzhen holder.
    const DeskReply stock =
        ask("Action=123\r\nBeginDate=20261201\r\nEndDate=20261231\r\nStartPos=0\r\nMaxCount=50\r\n", account::kToken);
    EXPECT_EQ(stock.errorNo(), 0) << "the stock token gets the stock account's allotments";
    EXPECT_NE(stock.grid.size() > 1 ? stock.grid[1].back() : "", account::kMarginShenzhenHolder);
}

// PASSWORDTYPE 2 changes the trade password and 1 the fund password, while 0 is refused. The last
// two rows leave passwords aside: a margin action under the stock token or under no token is
// answered as an ended session.
TEST_F(MarginScriptTest, PasswordChangesAndTheMarginToken) {
    const struct {
        const char* name;
        std::string lines;
        std::string token;
        int error;
    } rows[] = {
        {"trade password", "Action=432\r\nPASSWORDTYPE=2\r\npassword=135790\r\nNewPassword=246802\r\n",
         account::kMarginToken, 0},
        {"fund password", std::string("Action=432\r\nPASSWORDTYPE=1\r\npassword=") + account::kFundPassword +
                              "\r\nNewPassword=111222\r\n",
         account::kMarginToken, 0},
        {"wrong old password", "Action=432\r\nPASSWORDTYPE=2\r\npassword=000000\r\nNewPassword=246802\r\n",
         account::kMarginToken, account::kOldPasswordError},
        {"new password not six digits", "Action=432\r\nPASSWORDTYPE=2\r\npassword=135790\r\nNewPassword=24680\r\n",
         account::kMarginToken, account::kNewPasswordError},
        {"unknown kind", "Action=432\r\nPASSWORDTYPE=0\r\npassword=135790\r\nNewPassword=246802\r\n",
         account::kMarginToken, account::kPasswordTypeError},
        {"communication password", std::string("Action=205\r\nCheckKEY=") + account::kComPassword + "\r\nComPassword=" +
                                       account::kComPassword + "\r\nNewPassword=135246\r\n",
         account::kMarginToken, 0},
        {"the stock token on a margin query", "Action=403\r\nStartPos=0\r\nMaxCount=10\r\n", account::kToken,
         account::kSessionEndedErrors[0]},
        {"no token on an order", "Action=400\r\nCREDITTYPE=1\r\n", "", account::kSessionEndedErrors[0]},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        // A changed password stays in force on the server, so a later row giving the old one would
        // be refused without a fresh start.
        restart();
        const DeskReply reply = ask(r.lines, r.token);
        ASSERT_TRUE(reply.answered);
        EXPECT_EQ(reply.errorNo(), r.error) << reply["ErrorMessage"];
    }
    // Undoes whatever the last row left, so that the change below starts from the original trade
    // password.
    restart();
    ASSERT_EQ(ask("Action=432\r\nPASSWORDTYPE=2\r\npassword=135790\r\nNewPassword=246802\r\n").errorNo(), 0);
    // Logs in with the password just set. Success shows that the change reached the login check
    // and was not merely acknowledged.
    EXPECT_EQ(ask("Action=104\r\naccount=10880001\r\naccounttype=ZJACCOUNT\r\nYybCode=8801\r\nMaxCount=10\r\n"
                  "password=246802\r\nComPassword=\r\n")
                  .errorNo(),
              0)
        << "the margin login wants the new password";
}

// The request carries no more than paging lines, yet the armed error must come back for each
// action. The fault therefore has to be answered before any field is checked.
TEST_F(MarginScriptTest, EveryActionFailsOnDemand) {
    const int actions[] = {400, 401, 402, 403, 404, 405, 407, 408, 411, 412, 415, 416,
                           421, 422, 428, 429, 430, 432, 433, 445, 446, 123, 406, 205};
    for (int action : actions) {
        SCOPED_TRACE(action);
        // A fresh start for each action keeps the effects of the previous one, and any fault left
        // armed there, out of the next.
        restart();
        controls->failNext(action, account::kSessionEndedErrors[1], account::kSessionEndedMessage);
        const DeskReply failed = ask("Action=" + std::to_string(action) + "\r\nStartPos=0\r\nMaxCount=10\r\n");
        ASSERT_TRUE(failed.answered);
        EXPECT_EQ(failed["Action"], std::to_string(action));
        EXPECT_EQ(failed.errorNo(), account::kSessionEndedErrors[1]);
        EXPECT_EQ(failed["ErrorMessage"], account::gbk(account::kSessionEndedMessage));
        // The second request may well be refused for its missing fields, so it is not expected to
        // succeed. It must just not bring the armed error again.
        EXPECT_NE(ask("Action=" + std::to_string(action) + "\r\nStartPos=0\r\nMaxCount=10\r\n").errorNo(),
                  account::kSessionEndedErrors[1])
            << "only the next one";
    }
}

}  // namespace
