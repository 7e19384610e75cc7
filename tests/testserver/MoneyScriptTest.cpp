// The demo customer's money over the trade side: transfers between bank and
// fund accounts, between fund accounts, the margin account's transfers, the
// histories and the password changes, requests written as the bank-transfer
// model and the screens write them, replies taken apart by hand.
#include "AccountDesk.h"
#include "HandWire.h"
#include "testserver/AccountScript.h"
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

// Sent with the requests of this fixture and expected back as IphoneKey, unless a test orders an
// answer to another key.
constexpr int kMoneyKey = 5151;

// The helpers build the request lines and send them through ask(), so token and key are the same
// throughout. fundCells() and bankMessage() read the book back by further requests, which lets a
// test check the effect of a transfer and not just its reply.
class MoneyScriptTest : public handwire::AccountDeskTest {
public:
    DeskReply ask(const std::string& lines) {
        return askAs(lines, account::kToken, kMoneyKey);
    }

    // The default is the password the book starts with. After a test has changed the trade
    // password it must pass the new one, or the login is refused.
    DeskReply login(const std::string& password = account::kPassword) {
        return ask("Action=100\r\naccount=" + std::string(account::kAccount) +
                   "\r\naccounttype=ZJACCOUNT\r\nYybCode=0101\r\nMaxCount=10\r\npassword=" + password +
                   "\r\nComPassword=\r\nDtPassword=\r\n");
    }

    // A bank transfer as the model writes it.
    DeskReply transfer(int action, bool in, const std::string& bank, const std::string& currency,
                       const std::string& amount, const std::string& password, const std::string& fundAccount = "") {
        // PASSWORD keeps the initial trade password even when a test has changed it; the transfer
        // at the end of the password sequence still goes through, so the result does not hang on
        // this line.
        std::string lines = "ACTION=" + std::to_string(action) +
                            "\r\nDirection=B\r\nACCOUNTTYPE=ZJACCOUNT\r\nACCOUNT=10880001\r\nENCRYPT=1\r\nPASSWORD=" +
                            account::kPassword + "\r\n";
        // Money coming in carries the bank password under two names. Money going out has only
        // FETCHPASSWORD, which holds the fund password for a bank that asks for one and is empty
        // otherwise.
        if (in)
            lines += "BANKDIRECTION=0\r\nBANKPASSWORD=" + password + "\r\nFETCHPASSWORD=" + password + "\r\n";
        else
            lines += "BANKDIRECTION=1\r\nFETCHPASSWORD=" + password + "\r\n";
        lines += "BANKVOLUME=" + amount + "\r\nBANKINDENT=" + bank + "\r\nMONEYTYPE=" + currency + "\r\n";
        // The line is left out altogether when no fund account is given, and the transfer then
        // works on the main account, 10880001.
        if (!fundAccount.empty()) lines += "FUNDACCOUNT=" + fundAccount + "\r\n";
        return ask(lines);
    }

    // An empty currency asks for each currency the bank holds, and an empty password shows whether
    // the bank wants one.
    DeskReply balance(int action, const std::string& bank, const std::string& currency, const std::string& password) {
        return ask("ACTION=" + std::to_string(action) + "\r\nDirection=B\r\nENCRYPT=1\r\nPASSWORD=\r\nBANKPASSWORD=" +
                   password + "\r\nBANKINDENT=" + bank + "\r\nMONEYTYPE=" + currency + "\r\nFUNDACCOUNT=\r\n");
    }

    // Dates are written as year, month and day in one number, such as 20261215, and both ends
    // count. Zero for both means no bounds. The bank is fixed to 1001 and a page to ten rows.
    DeskReply history(int action, int begin, int end) {
        return ask("ACTION=" + std::to_string(action) +
                   "\r\nDirection=B\r\nACCOUNTTYPE=ZJACCOUNT\r\nACCOUNT=10880001\r\nENCRYPT=1\r\nPASSWORD=\r\n"
                   "BANKPASSWORD=\r\nBANKBEGINDATE=" +
                   std::to_string(begin) + "\r\nBANKENDDATE=" + std::to_string(end) +
                   "\r\nBANKINDENT=1001\r\nMONEYTYPE=\r\nStartPos=0\r\nMaxCount=10\r\nVolume=10\r\n");
    }

    DeskReply allFunds() { return ask("Action=194\r\nStartPos=0\r\nMaxCount=100\r\nVolume=100\r\n"); }

    // Balance and available funds of a fund account in the 194 list, by its columns.
    std::string fundCells(const std::string& fundAccount) {
        // The reply's header fields give column numbers, so the account and the available funds
        // are found through them, while the balance is read from the fixed column 4.
        const DeskReply reply = allFunds();
        const auto at = static_cast<std::size_t>(std::atoi(reply["fundaccountIndex"].c_str()));
        const auto usable = static_cast<std::size_t>(std::atoi(reply["AvailableIndex"].c_str()));
        // Row 0 holds the column titles, so the search starts at 1. A match gives, for example,
        // "152340.50/98760.25".
        for (std::size_t i = 1; i < reply.grid.size(); ++i)
            if (reply.grid[i].size() > usable && reply.grid[i][at] == fundAccount)
                return reply.grid[i][4] + "/" + reply.grid[i][usable];
        // No fund account can equal this text, so a missing row fails the caller's comparison with
        // something readable.
        return "<none>";
    }

    // The balance arrives as the text of ErrorMessage, even on success. With no currency named,
    // bank 1002 lists yuan and dollars in one message, so a transfer that touched the wrong
    // currency would show.
    std::string bankMessage(const std::string& bank) {
        return balance(account::kBankBalance, bank, "", account::kBankPassword)["ErrorMessage"];
    }

};

TEST_F(MoneyScriptTest, AllFundAccountsNameTheirColumns) {
    const DeskReply reply = allFunds();
    ASSERT_EQ(reply.errorNo(), 0);
    EXPECT_EQ(reply["Action"], "194");
    EXPECT_EQ(reply["IphoneKey"], std::to_string(kMoneyKey));
    EXPECT_EQ(reply["MaxCount"], "3");
    // Three accounts and the title row make four lines, while MaxCount above counts the accounts
    // alone.
    ASSERT_EQ(reply.grid.size(), 4u);
    // Row 2 is the second fund account. Its cells are looked up through the header, where
    // AccountCode, AccountType and MoneyType hold column numbers and not values.
    const std::vector<std::string> row = reply.grid[2];
    EXPECT_EQ(row[std::atoi(reply["AccountCode"].c_str())], account::kSecondFundAccount);
    EXPECT_EQ(row[std::atoi(reply["AccountType"].c_str())], "0");
    EXPECT_EQ(row[std::atoi(reply["MoneyType"].c_str())], "0");
    EXPECT_EQ(row[std::atoi(reply["UsableIndex"].c_str())], "2350.00");
    EXPECT_EQ(reply.grid[1][std::atoi(reply["AvailableIndex"].c_str())], "98760.25");
    // Currency 1 is the dollar and 0 the yuan, here as in the MONEYTYPE line of the requests. This
    // column is read by its fixed number.
    EXPECT_EQ(reply.grid[3][2], "1") << "the dollar account";
}

TEST_F(MoneyScriptTest, BankTransfersMoveMoneyOrSayWhyNot) {
    // One transfer and the state it must leave. Refused transfers list the untouched starting
    // amounts, so each row also proves that an error moves no money.
    struct Row {
        const char* name;
        int action;
        bool in;
        const char* bank;
        const char* currency;
        const char* amount;
        const char* password;
        const char* fundAccount;
        int error;
        const char* message;  // UTF-8; the start of it
        // Balance and available funds move together by the amount: 1000.00 in turns
        // 152340.50/98760.25 into 153340.50/99760.25, and the bank goes from 50000.00 to 49000.00.
        const char* fundAfter;  // balance/available of fundAccount (or 10880001)
        const char* bankAfter;
    };
    // Limits are tried one cent over: 50000.01 against a bank balance of 50000.00, and 98760.26
    // against 98760.25 available, which is refused although the balance is 152340.50. An amount of
    // 0.001 is below the smallest unit, and "1e3" is refused because exponents are not accepted.
    // Bank 1001 pays out without a fund password, while 1002 checks it.
    const Row rows[] = {
        {"星河 in with its bank password", 126, true, "1001", "0", "1000.000000", account::kBankPassword, "", 0,
         account::kToSecuritiesMessage, "153340.50/99760.25", "星河银行人民币余额:49000.00"},
        {"星河 in, fund account named", 345, true, "1001", "0", "0.010000", account::kBankPassword, "10880001", 0,
         account::kToSecuritiesMessage, "152340.51/98760.26", "星河银行人民币余额:49999.99"},
        {"星河 in, wrong bank password", 126, true, "1001", "0", "1000.000000", "000000", "", account::kBankPasswordError,
         account::kBankPasswordMessage, "152340.50/98760.25", "星河银行人民币余额:50000.00"},
        {"星河 in above the bank balance", 126, true, "1001", "0", "50000.010000", account::kBankPassword, "",
         account::kBankBalanceError, account::kBankBalanceMessage, "152340.50/98760.25", "星河银行人民币余额:50000.00"},
        {"星河 out asks no fund password", 126, false, "1001", "0", "500.000000", "", "", 0, account::kToBankMessage,
         "151840.50/98260.25", "星河银行人民币余额:50500.00"},
        {"星河 out above the available funds", 126, false, "1001", "0", "98760.260000", "", "",
         account::kTransferFundsError, account::kTransferFundsMessage, "152340.50/98760.25",
         "星河银行人民币余额:50000.00"},
        {"明湖 out with the fund password", 345, false, "1002", "0", "350.000000", account::kFundPassword, "10880011", 0,
         account::kToBankMessage, "2000.00/2000.00", "明湖银行人民币余额:20350.00,明湖银行美元余额:3000.00"},
        {"明湖 out, wrong fund password", 345, false, "1002", "0", "350.000000", account::kPassword, "10880011",
         account::kFundPasswordError, account::kFundPasswordMessage, "2350.00/2350.00",
         "明湖银行人民币余额:20000.00,明湖银行美元余额:3000.00"},
        {"明湖 dollars in", 345, true, "1002", "1", "100.000000", account::kBankPassword, "10880012", 0,
         account::kToSecuritiesMessage, "1300.00/1300.00", "明湖银行人民币余额:20000.00,明湖银行美元余额:2900.00"},
        {"a fund account of another bank", 345, true, "1001", "0", "1.000000", account::kBankPassword, "10880011",
         account::kUnknownFundAccountError, account::kUnknownFundAccountMessage, "2350.00/2350.00",
         "星河银行人民币余额:50000.00"},
        {"星河 has no dollars", 126, true, "1001", "1", "1.000000", account::kBankPassword, "",
         account::kUnknownBankError, account::kUnknownBankMessage, "152340.50/98760.25", "星河银行人民币余额:50000.00"},
        {"no amount", 126, true, "1001", "0", "", account::kBankPassword, "", account::kBadAmountError,
         account::kBadAmountMessage, "152340.50/98760.25", "星河银行人民币余额:50000.00"},
        {"a zero amount", 126, true, "1001", "0", "0.000000", account::kBankPassword, "", account::kBadAmountError,
         account::kBadAmountMessage, "152340.50/98760.25", "星河银行人民币余额:50000.00"},
        {"below a cent", 126, true, "1001", "0", "0.001000", account::kBankPassword, "", account::kBadAmountError,
         account::kBadAmountMessage, "152340.50/98760.25", "星河银行人民币余额:50000.00"},
        {"not a number", 126, true, "1001", "0", "1e3", account::kBankPassword, "", account::kBadAmountError,
         account::kBadAmountMessage, "152340.50/98760.25", "星河银行人民币余额:50000.00"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // Each row counts from the starting amounts, so the book has to be set back first;
        // otherwise the sums of earlier rows would add up.
        restart();
        const DeskReply reply = transfer(r.action, r.in, r.bank, r.currency, r.amount, r.password, r.fundAccount);
        ASSERT_TRUE(reply.answered);
        EXPECT_EQ(reply["Action"], std::to_string(r.action));
        EXPECT_EQ(reply["IphoneKey"], std::to_string(kMoneyKey));
        EXPECT_EQ(reply.errorNo(), r.error);
        // rfind with position 0 can match only at the very start, so this is a test for a prefix:
        // the reply may go on after the expected text. The table is UTF-8 and the reply GBK, hence
        // the conversion.
        EXPECT_EQ(reply["ErrorMessage"].rfind(account::gbk(r.message), 0), 0u) << reply["ErrorMessage"];
        // An empty fundAccount means the main account was used, so that is the one to look at.
        EXPECT_EQ(fundCells(*r.fundAccount ? r.fundAccount : account::kFundAccount), r.fundAfter);
        // The bank side is read by a request of its own, so both ends of the transfer are checked.
        EXPECT_EQ(bankMessage(r.bank), account::gbk(r.bankAfter));
    }
}

TEST_F(MoneyScriptTest, BankBalanceWantsThePasswordTheFlagAsksFor) {
    // Balance queries leave the book as it is, so these rows run on one server without a restart.
    // On success the message is the balance itself.
    struct Row {
        const char* name;
        int action;
        const char* bank;
        const char* currency;
        const char* password;
        int error;
        const char* message;
    };
    // The same bank 1001 wants its password under action 128 but not under 427, the margin
    // account's query. Bank 1002 exists for 128 and 346 and is unknown to 427, even with the right
    // password.
    const Row rows[] = {
        {"星河 with the bank password", 128, "1001", "0", account::kBankPassword, 0, "星河银行人民币余额:50000.00"},
        {"星河 without it", 128, "1001", "0", "", account::kBankPasswordError, account::kBankPasswordMessage},
        {"明湖 dollars", 346, "1002", "1", account::kBankPassword, 0, "明湖银行美元余额:3000.00"},
        {"明湖, every currency", 128, "1002", "", account::kBankPassword, 0,
         "明湖银行人民币余额:20000.00,明湖银行美元余额:3000.00"},
        {"an unknown bank", 128, "1999", "0", account::kBankPassword, account::kUnknownBankError,
         account::kUnknownBankMessage},
        {"margin 星河 asks no password for the balance", 427, "1001", "0", "", 0, "星河银行人民币余额:50000.00"},
        {"margin has no 明湖", 427, "1002", "0", account::kBankPassword, account::kUnknownBankError,
         account::kUnknownBankMessage},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const DeskReply reply = balance(r.action, r.bank, r.currency, r.password);
        EXPECT_EQ(reply["Action"], std::to_string(r.action));
        EXPECT_EQ(reply.errorNo(), r.error);
        EXPECT_EQ(reply["ErrorMessage"], account::gbk(r.message));
    }
}

TEST_F(MoneyScriptTest, TransferShowsInTheDaysHistoryOfItsAccountOnly) {
    // The date has to be set before the transfers, because they are entered in the history under
    // the book's current day.
    controls->book().today = 20261215;
    ASSERT_EQ(transfer(126, true, "1001", "0", "2500.000000", account::kBankPassword).errorNo(), 0);
    // The same bank, but the margin account: this entry may appear under action 426 only, and the
    // one above under 127 and 341 only.
    ASSERT_EQ(transfer(425, true, "1001", "0", "300.000000", account::kBankPassword).errorNo(), 0);
    struct Row {
        const char* name;
        int action;
        int begin;
        int end;
        std::vector<std::string> amounts;
    };
    // The November entries are not made by this test; they are in the book beforehand. Without
    // bounds they come first and the new transfer last, so the order is oldest first. A day
    // without transfers gives no error, just the title row.
    const Row rows[] = {
        {"the day", 127, 20261215, 20261215, {"2500.00"}},
        {"the day with fund accounts", 341, 20261215, 20261215, {"2500.00"}},
        {"the day of the margin account", 426, 20261215, 20261215, {"300.00"}},
        {"the day before", 127, 20261214, 20261214, {}},
        {"November", 127, 20261101, 20261130, {"300000.00", "8000.00"}},
        {"no bounds", 341, 0, 0, {"300000.00", "8000.00", "2500.00"}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const DeskReply reply = history(r.action, r.begin, r.end);
        ASSERT_EQ(reply.errorNo(), 0);
        EXPECT_EQ(reply["Action"], std::to_string(r.action));
        EXPECT_EQ(reply["MaxCount"], std::to_string(r.amounts.size()));
        // This stops the test when rows are missing, since the loop below indexes the grid without
        // checking its size.
        ASSERT_EQ(reply.grid.size(), 1 + r.amounts.size());
        for (std::size_t i = 0; i < r.amounts.size(); ++i) EXPECT_EQ(reply.grid[i + 1][5], r.amounts[i]);
    }
    // The amounts are checked above; here the other cells of the new entry are checked: its day,
    // the kind of transfer and the fund account it went to.
    const DeskReply day = history(127, 20261215, 20261215);
    ASSERT_EQ(day.grid.size(), 2u);
    EXPECT_EQ(day.grid[1][0], "20261215");
    EXPECT_EQ(day.grid[1][2], account::gbk("银行转证券"));
    EXPECT_EQ(day.grid[1][6], account::kFundAccount);
}

TEST_F(MoneyScriptTest, MoneyMovesBetweenFundAccounts) {
    // The amounts after each request are written as balance/available, for the main account and
    // for 10880011. Checking both sides shows that what leaves one arrives in the other, and that
    // a refusal changes neither.
    struct Row {
        const char* name;
        const char* lines;
        int error;
        const char* message;
        const char* mainAfter;
        const char* secondAfter;
    };
    // For 12.5 from the second account, 2350.00 falls to 2337.50 and 152340.50 rises to 152353.00.
    // Action 343 names no amount and takes all there is: 2350.00 moves, the main account ends at
    // 154690.50/101110.25 and the message states the sum. It needs a main account of the same
    // currency other than the source, so collecting from the main account or from the dollar
    // account is refused.
    const Row rows[] = {
        {"196 as typed", "Action=196\r\nOUTFUNDACCOUNT=10880011\r\nINFUNDACCOUNT=10880001\r\nBANKVOLUME=12.5\r\n"
                         "MONEYTYPE=0\r\nCASHCHECK=0\r\n",
         0, account::kFundExchangedMessage, "152353.00/98772.75", "2337.50/2337.50"},
        {"344 with six decimals", "ACTION=344\r\nBANKDIRECTION=1\r\nFETCHPASSWORD=\r\nBANKVOLUME=1000.000000\r\n"
                                  "MONEYTYPE=0\r\nOUTFUNDACCOUNT=10880001\r\nINFUNDACCOUNT=10880011\r\n",
         0, account::kFundExchangedMessage, "151340.50/97760.25", "3350.00/3350.00"},
        {"the same account", "Action=196\r\nOUTFUNDACCOUNT=10880011\r\nINFUNDACCOUNT=10880011\r\nBANKVOLUME=1\r\n"
                             "MONEYTYPE=0\r\nCASHCHECK=0\r\n",
         account::kSameFundAccountError, account::kSameFundAccountMessage, "152340.50/98760.25", "2350.00/2350.00"},
        {"another currency", "Action=196\r\nOUTFUNDACCOUNT=10880011\r\nINFUNDACCOUNT=10880012\r\nBANKVOLUME=1\r\n"
                             "MONEYTYPE=1\r\nCASHCHECK=0\r\n",
         account::kCurrencyMismatchError, account::kCurrencyMismatchMessage, "152340.50/98760.25", "2350.00/2350.00"},
        {"above the available funds", "Action=196\r\nOUTFUNDACCOUNT=10880011\r\nINFUNDACCOUNT=10880001\r\n"
                                      "BANKVOLUME=2350.01\r\nMONEYTYPE=0\r\nCASHCHECK=0\r\n",
         account::kTransferFundsError, account::kTransferFundsMessage, "152340.50/98760.25", "2350.00/2350.00"},
        {"an unknown account", "Action=196\r\nOUTFUNDACCOUNT=10889999\r\nINFUNDACCOUNT=10880001\r\nBANKVOLUME=1\r\n"
                               "MONEYTYPE=0\r\nCASHCHECK=0\r\n",
         account::kUnknownFundAccountError, account::kUnknownFundAccountMessage, "152340.50/98760.25",
         "2350.00/2350.00"},
        {"a negative amount", "Action=196\r\nOUTFUNDACCOUNT=10880011\r\nINFUNDACCOUNT=10880001\r\nBANKVOLUME=-5\r\n"
                              "MONEYTYPE=0\r\nCASHCHECK=0\r\n",
         account::kBadAmountError, account::kBadAmountMessage, "152340.50/98760.25", "2350.00/2350.00"},
        {"collect a further account", "Action=343\r\nOUTFUNDACCOUNT=10880011\r\nMONEYTYPE=0\r\nCASHCHECK=0\r\n", 0,
         "资金归集成功,归集金额:2350.00", "154690.50/101110.25", "0.00/0.00"},
        {"collect the main account", "Action=343\r\nOUTFUNDACCOUNT=10880001\r\nMONEYTYPE=0\r\nCASHCHECK=0\r\n",
         account::kNoMainAccountError, account::kNoMainAccountMessage, "152340.50/98760.25", "2350.00/2350.00"},
        {"collect dollars", "Action=343\r\nOUTFUNDACCOUNT=10880012\r\nMONEYTYPE=1\r\nCASHCHECK=0\r\n",
         account::kNoMainAccountError, account::kNoMainAccountMessage, "152340.50/98760.25", "2350.00/2350.00"},
        {"collect an unknown account", "Action=343\r\nOUTFUNDACCOUNT=\r\nMONEYTYPE=0\r\nCASHCHECK=0\r\n",
         account::kUnknownFundAccountError, account::kUnknownFundAccountMessage, "152340.50/98760.25",
         "2350.00/2350.00"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // The expected amounts all start from 152340.50/98760.25 and 2350.00/2350.00, so no row
        // may see the transfers of the one before.
        restart();
        const DeskReply reply = ask(r.lines);
        EXPECT_EQ(reply.errorNo(), r.error);
        EXPECT_EQ(reply["ErrorMessage"], account::gbk(r.message));
        EXPECT_EQ(fundCells(account::kFundAccount), r.mainAfter);
        EXPECT_EQ(fundCells(account::kSecondFundAccount), r.secondAfter);
    }
    // From here to the end of the test the book is not set back again: the second collection, the
    // queries and the flow list all build on what the first collection did.
    restart();
    ASSERT_EQ(ask("Action=343\r\nOUTFUNDACCOUNT=10880011\r\nMONEYTYPE=0\r\nCASHCHECK=0\r\n").errorNo(), 0);
    // The first collection left 0.00 in the account, so the same request now has nothing to move
    // and gets an error of its own.
    const DeskReply again = ask("Action=343\r\nOUTFUNDACCOUNT=10880011\r\nMONEYTYPE=0\r\nCASHCHECK=0\r\n");
    EXPECT_EQ(again.errorNo(), account::kNothingToCollectError);
    EXPECT_EQ(again["ErrorMessage"], account::gbk(account::kNothingToCollectMessage));
    // The money query and 197 follow the same book.
    const DeskReply money = ask("Action=116\r\n");
    // The refused second collection must not have changed the sums: these are still 152340.50 +
    // 2350.00 and 98760.25 + 2350.00.
    ASSERT_GE(money.grid.size(), 2u);
    EXPECT_EQ(money.grid[1][1], "154690.50");
    EXPECT_EQ(money.grid[1][2], "101110.25");
    // With an account type, 197 lists the fund accounts: the title row and three accounts, the
    // second now at 0.00.
    const DeskReply flow = ask("Action=197\r\nACCOUNTTYPE=ZJACCOUNT\r\naccount=\r\nStartPos=0\r\nMaxCount=10\r\n");
    ASSERT_EQ(flow.grid.size(), 4u);
    EXPECT_EQ(flow.grid[2][0], account::kSecondFundAccount);
    EXPECT_EQ(flow.grid[2][3], "0.00");

    // Without an account type 197 is the flow of the transfers between fund
    // accounts: the earlier one, the collection, then a transfer.
    ASSERT_EQ(ask("Action=196\r\nOUTFUNDACCOUNT=10880001\r\nINFUNDACCOUNT=10880011\r\nBANKVOLUME=100\r\n"
                  "MONEYTYPE=0\r\nCASHCHECK=0\r\n")
                  .errorNo(),
              0);
    const DeskReply transfers = ask("Action=197\r\nStartPos=0\r\nMaxCount=10\r\nVolume=10\r\n");
    EXPECT_EQ(transfers.errorNo(), 0);
    // Three entries although three requests were sent since the restart and one more was there
    // before: the refused collection leaves no trace in the flow.
    EXPECT_EQ(transfers["MaxCount"], "3");
    ASSERT_EQ(transfers.grid.size(), 4u);
    EXPECT_EQ(transfers.grid[0][3], account::gbk("转出账号"));
    struct Flow {
        const char* kind;
        const char* out;
        const char* in;
        const char* amount;
    };
    // Oldest first. The 1000.00 is in the book from the start and was not sent after the restart;
    // the other two are the collection and the 196 just made.
    const Flow expected[] = {{"资金内转", "10880001", "10880011", "1000.00"},
                             {"资金归集", "10880011", "10880001", "2350.00"},
                             {"资金内转", "10880001", "10880011", "100.00"}};
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(i);
        // The title row takes index 0, so entry i stands in row i + 1.
        const std::vector<std::string>& row = transfers.grid[i + 1];
        ASSERT_GE(row.size(), 8u);
        EXPECT_EQ(row[2], account::gbk(expected[i].kind));
        EXPECT_EQ(row[3], expected[i].out);
        EXPECT_EQ(row[4], expected[i].in);
        EXPECT_EQ(row[5], account::gbk("人民币"));
        EXPECT_EQ(row[6], expected[i].amount);
    }
}

TEST_F(MoneyScriptTest, MarginTransferMovesTheMaximumTransferable) {
    auto maximum = [&] {
        const DeskReply reply = ask("Action=406\r\nStartPos=0\r\nMaxCount=10\r\nVolume=10\r\n");
        const auto at = static_cast<std::size_t>(std::atoi(reply["ZJKYIndex"].c_str()));
        return reply.grid.size() > 1 && reply.grid[1].size() > at ? reply.grid[1][at] : std::string("<none>");
    };
    EXPECT_EQ(maximum(), "45200.00");
    struct Row {
        const char* name;
        bool in;
        const char* bank;
        const char* amount;
        const char* password;
        int error;
        const char* maximumAfter;
    };
    // These rows share one book, so their order counts: 45200.00 plus 1000.00 is 46200.00, less
    // 200.00 is 46000.00, and 46000.01 is then one cent too much. A new row must carry on from the
    // maximum of the one above it.
    const Row rows[] = {
        {"in", true, "1001", "1000.000000", account::kBankPassword, 0, "46200.00"},
        {"in, wrong bank password", true, "1001", "1000.000000", "123456", account::kBankPasswordError, "46200.00"},
        {"out asks no fund password", false, "1001", "200.000000", "", 0, "46000.00"},
        {"out above the maximum", false, "1001", "46000.010000", "", account::kTransferFundsError, "46000.00"},
        {"a bank the margin account lacks", true, "1002", "1.000000", account::kBankPassword,
         account::kUnknownBankError, "46000.00"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const DeskReply reply = transfer(425, r.in, r.bank, "0", r.amount, r.password);
        EXPECT_EQ(reply["Action"], "425");
        EXPECT_EQ(reply.errorNo(), r.error);
        EXPECT_EQ(maximum(), r.maximumAfter);
    }
    // Action 425 touches the margin account alone, so the main fund account must still show its
    // starting amounts.
    EXPECT_EQ(fundCells(account::kFundAccount), "152340.50/98760.25") << "the stock account keeps its money";
    // The margin transfers use the same money at bank 1001 as the stock account does: 50000.00
    // less 1000.00 in, plus 200.00 out, leaves 49200.00.
    EXPECT_EQ(bankMessage("1001"), account::gbk("星河银行人民币余额:49200.00"));
}

TEST_F(MoneyScriptTest, PasswordChangesCheckTheOldAndTakeTheNew) {
    // loggedIn says whether the row logs in before its request. The service and communication
    // passwords change without a login, while the trade password is refused without one.
    struct Row {
        const char* name;
        bool loggedIn;
        const char* lines;
        int error;
        const char* message;
    };
    // A new password must be six digits: five digits and a letter in the last place are both
    // refused. PASSWORDTYPE 2 is the trade password and 1 the fund password; 173 changes the fund
    // password just as 112 does. Action 186 has no type line, and 205 sends the old password
    // twice.
    const Row rows[] = {
        {"trade, not logged in", false, "Action=112\r\nCheckKEY=\r\nPASSWORDTYPE=2\r\npassword=135790\r\nNewPassword=246800\r\n",
         account::kNotLoggedInError, account::kNotLoggedInMessage},
        {"trade, wrong old", true, "Action=112\r\nCheckKEY=\r\nPASSWORDTYPE=2\r\npassword=135791\r\nNewPassword=246800\r\n",
         account::kOldPasswordError, account::kOldPasswordMessage},
        {"trade, five digits", true, "Action=112\r\nCheckKEY=\r\nPASSWORDTYPE=2\r\npassword=135790\r\nNewPassword=24680\r\n",
         account::kNewPasswordError, account::kNewPasswordMessage},
        {"trade, letters", true, "Action=112\r\nCheckKEY=\r\nPASSWORDTYPE=2\r\npassword=135790\r\nNewPassword=24680a\r\n",
         account::kNewPasswordError, account::kNewPasswordMessage},
        {"an unknown kind", true, "Action=112\r\nCheckKEY=\r\nPASSWORDTYPE=3\r\npassword=135790\r\nNewPassword=246800\r\n",
         account::kPasswordTypeError, account::kPasswordTypeMessage},
        {"trade", true, "Action=112\r\nCheckKEY=\r\nPASSWORDTYPE=2\r\npassword=135790\r\nNewPassword=246800\r\n", 0,
         account::kPasswordChangedMessage},
        {"fund", true, "Action=112\r\nCheckKEY=\r\nPASSWORDTYPE=1\r\npassword=975310\r\nNewPassword=246800\r\n", 0,
         account::kPasswordChangedMessage},
        {"fund, 173", true, "Action=173\r\nCheckKEY=\r\nPASSWORDTYPE=1\r\npassword=975310\r\nNewPassword=246800\r\n", 0,
         account::kPasswordChangedMessage},
        {"service", false, "Action=186\r\npassword=369258\r\nNewPassword=246800\r\n", 0,
         account::kPasswordChangedMessage},
        {"service, wrong old", false, "Action=186\r\npassword=135790\r\nNewPassword=246800\r\n",
         account::kOldPasswordError, account::kOldPasswordMessage},
        {"communication", false, "Action=205\r\nCheckKEY=802468\r\nComPassword=802468\r\nNewPassword=246800\r\n", 0,
         account::kPasswordChangedMessage},
        {"communication, wrong old", false,
         "Action=205\r\nCheckKEY=802460\r\nComPassword=802460\r\nNewPassword=246800\r\n", account::kOldPasswordError,
         account::kOldPasswordMessage},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // A successful row changes a password and a login stays in force, so without a restart
        // later rows would send an old password that is no longer right, or count as logged in
        // when they should not.
        restart();
        if (r.loggedIn) {
            ASSERT_EQ(login().errorNo(), 0);
        }
        const DeskReply reply = ask(r.lines);
        EXPECT_EQ(reply.errorNo(), r.error);
        EXPECT_EQ(reply["ErrorMessage"], account::gbk(r.message));
    }
}

// One book serves the whole sequence: each change is followed by a request with the old password,
// which must fail, and one with the new, which must pass.
TEST_F(MoneyScriptTest, ChangedPasswordsAreTheOnesWantedNext) {
    ASSERT_EQ(login().errorNo(), 0);
    ASSERT_EQ(ask("Action=112\r\nCheckKEY=\r\nPASSWORDTYPE=2\r\npassword=135790\r\nNewPassword=246800\r\n").errorNo(), 0);
    EXPECT_EQ(login().errorNo(), account::kBadLoginError) << "the old trade password";
    // The new password is tried after the old one was refused, which shows that the change
    // replaced it and did not merely add a second.
    EXPECT_EQ(login("246800").errorNo(), 0);

    ASSERT_EQ(ask("Action=112\r\nCheckKEY=\r\nPASSWORDTYPE=1\r\npassword=975310\r\nNewPassword=111222\r\n").errorNo(), 0);
    // Bank 1002 is used because it checks the fund password on the way out; 1001 asks for none and
    // would accept the transfer either way.
    EXPECT_EQ(transfer(345, false, "1002", "0", "1.000000", account::kFundPassword, "10880011").errorNo(),
              account::kFundPasswordError);
    EXPECT_EQ(transfer(345, false, "1002", "0", "1.000000", "111222", "10880011").errorNo(), 0);

    ASSERT_EQ(ask("Action=205\r\nCheckKEY=802468\r\nComPassword=802468\r\nNewPassword=333444\r\n").errorNo(), 0);
    // The text stops right after "ComPassword=", so the two requests below differ in nothing but
    // that password. The trade password in it is already the new one from the first change.
    const std::string add = "Action=208\r\naccount=10880001\r\naccounttype=ZJACCOUNT\r\nYybCode=0201\r\n"
                            "password=246800\r\nComPassword=";
    EXPECT_EQ(ask(add + "802468\r\nIMEI=PAD-9\r\n").errorNo(), account::kBadComPasswordError);
    EXPECT_EQ(ask(add + "333444\r\nIMEI=PAD-9\r\n").errorNo(), 0);
}

TEST_F(MoneyScriptTest, EveryMoneyActionFailsOnDemand) {
    // Each request is complete enough to succeed by itself, since it is sent a second time and
    // must then be answered without an error.
    struct Row {
        int action;
        const char* lines;
    };
    // The rows share one book, so the order counts: 196 takes 1.00 from the second account before
    // 343 empties it, and 344 then pays 1.00 back in from the main account. Each password change
    // starts from the initial password, so a second row changing the same one would fail.
    const Row rows[] = {
        {194, "Action=194\r\nStartPos=0\r\nMaxCount=10\r\n"},
        {196, "Action=196\r\nOUTFUNDACCOUNT=10880011\r\nINFUNDACCOUNT=10880001\r\nBANKVOLUME=1\r\nMONEYTYPE=0\r\n"},
        {343, "Action=343\r\nOUTFUNDACCOUNT=10880011\r\nMONEYTYPE=0\r\nCASHCHECK=0\r\n"},
        {344, "ACTION=344\r\nBANKVOLUME=1.000000\r\nMONEYTYPE=0\r\nOUTFUNDACCOUNT=10880001\r\nINFUNDACCOUNT=10880011\r\n"},
        {126, "ACTION=126\r\nBANKDIRECTION=0\r\nBANKPASSWORD=112233\r\nBANKVOLUME=1.000000\r\nBANKINDENT=1001\r\nMONEYTYPE=0\r\n"},
        {345, "ACTION=345\r\nBANKDIRECTION=0\r\nBANKPASSWORD=112233\r\nBANKVOLUME=1.000000\r\nBANKINDENT=1001\r\nMONEYTYPE=0\r\n"},
        {425, "ACTION=425\r\nBANKDIRECTION=0\r\nBANKPASSWORD=112233\r\nBANKVOLUME=1.000000\r\nBANKINDENT=1001\r\nMONEYTYPE=0\r\n"},
        {128, "ACTION=128\r\nBANKPASSWORD=112233\r\nBANKINDENT=1001\r\nMONEYTYPE=0\r\n"},
        {346, "ACTION=346\r\nBANKPASSWORD=112233\r\nBANKINDENT=1001\r\nMONEYTYPE=0\r\n"},
        {427, "ACTION=427\r\nBANKINDENT=1001\r\nMONEYTYPE=0\r\n"},
        {127, "ACTION=127\r\nBANKBEGINDATE=0\r\nBANKENDDATE=0\r\nStartPos=0\r\nMaxCount=10\r\n"},
        {341, "ACTION=341\r\nBANKBEGINDATE=0\r\nBANKENDDATE=0\r\nStartPos=0\r\nMaxCount=10\r\n"},
        {426, "ACTION=426\r\nBANKBEGINDATE=0\r\nBANKENDDATE=0\r\nStartPos=0\r\nMaxCount=10\r\n"},
        {406, "Action=406\r\nStartPos=0\r\nMaxCount=10\r\n"},
        {112, "Action=112\r\nPASSWORDTYPE=2\r\npassword=135790\r\nNewPassword=246800\r\n"},
        {173, "Action=173\r\nPASSWORDTYPE=1\r\npassword=975310\r\nNewPassword=246800\r\n"},
        {186, "Action=186\r\npassword=369258\r\nNewPassword=246800\r\n"},
        {205, "Action=205\r\nCheckKEY=802468\r\nComPassword=802468\r\nNewPassword=246800\r\n"},
    };
    // Changing the trade password by 112 needs a login, and nothing below resets the server, so a
    // single login is enough.
    ASSERT_EQ(login().errorNo(), 0);
    for (const Row& r : rows) {
        SCOPED_TRACE(r.action);
        // The ordered failure holds for one request and stands in for the action itself. Had 112
        // still changed the password, or 343 still emptied the account, the repeat of the same
        // request below would be refused.
        controls->failNext(r.action, -207001, "交易会话已失效");
        const DeskReply failed = ask(r.lines);
        EXPECT_EQ(failed["Action"], std::to_string(r.action));
        EXPECT_EQ(failed.errorNo(), -207001);
        EXPECT_EQ(failed["ErrorMessage"], account::gbk("交易会话已失效"));
        // This too applies to the next answer only. The request is carried out as usual, but the
        // reply names key 99 in place of the key that was sent.
        controls->answerNextToKey(r.action, 99);
        const DeskReply other = ask(r.lines);
        EXPECT_EQ(other["IphoneKey"], "99");
        EXPECT_EQ(other.errorNo(), 0) << "then answered as before";
    }
}

}  // namespace
