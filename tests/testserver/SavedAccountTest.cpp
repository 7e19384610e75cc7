// The demo customer's brokers, branches and saved accounts, the bank tables of
// the logins and of the further fund accounts, on the trade side: requests
// enciphered and framed by hand with the device lines of the common header,
// replies taken apart by hand.
#include "HandWire.h"
#include "testserver/AccountScript.h"
#include "testserver/TestServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

using handwire::Client;
using handwire::DeskReply;
using handwire::DeskRows;
using handwire::kKey;
using testserver::Channel;
using testserver::TestServer;
namespace account = testserver::account;

namespace {

// Sent as IphoneKey with every request and expected back in the reply, so a reply meant for
// another requester can be told apart.
constexpr int kSavedKey = 4711;

// Each test gets a new server with the account script installed and one client connected to its
// trade channel. The helpers below differ only in the action lines they build; all of them end in
// ask(), which adds the common header and returns the reply taken apart. Saved accounts and logins
// live in the server, so within one test the order of requests matters.
class SavedAccountTest : public ::testing::Test {
public:
    // The script is installed before the server listens, so no request can arrive without it. A
    // failed ASSERT here keeps the test body from running with a null client.
    void SetUp() override {
        server = std::make_unique<TestServer>(kKey);
        controls = testserver::installAccountScript(*server);
        ASSERT_TRUE(server->listen(Channel::Trade, 0));
        client = std::make_unique<Client>(server->port(Channel::Trade));
        ASSERT_TRUE(client->connected());
    }

    // The request lines, then the common header of a device: its identifier
    // as "IMEI" (left out when empty), or only as "mobilecode".
    DeskReply ask(const std::string& lines, const std::string& imei = "IPAD-A", const std::string& mobilecode = "") {
        // The header follows lines directly, so lines must end with its own line break. mobilecode
        // repeats the identifier unless one is given: ask(lines, "IPAD-A") sends IPAD-A in both
        // places, while an empty imei with a mobilecode sends the mobilecode line alone. reqno
        // goes up before use, so the first request of a test is number 1.
        std::string text = lines + "mobilecode=" + (mobilecode.empty() ? imei : mobilecode) +
                           "\r\nCheckKEY=\r\nMobileType=3\r\nIphoneKey=" + std::to_string(kSavedKey) +
                           "\r\nZLib=3\r\nReqno=" + std::to_string(++reqno) + "\r\nfrom=ipad\r\n";
        if (!imei.empty()) text += "IMEI=" + imei + "\r\nphonekind=iPad\r\nphonever=6.0\r\nmobilekind=ipad\r\n";
        return handwire::askTrade(*client, text);
    }

    // Action 207 names no account; the device lines alone decide whose list comes back.
    DeskReply list(const std::string& imei, const std::string& mobilecode = "") {
        return ask("Action=207\r\n", imei, mobilecode);
    }
    // The three lines that together identify a saved account. It is static and returns plain text,
    // so tests can also build whole requests from it without sending them.
    static std::string accountLines(const std::string& account, const std::string& kind, const std::string& branch) {
        return "account=" + account + "\r\naccounttype=" + kind + "\r\nYybCode=" + branch + "\r\n";
    }
    // Action 208. Both passwords are sent even when empty, so a missing password reaches the
    // server as an empty value, not as an absent line.
    DeskReply add(const std::string& imei, const std::string& account, const std::string& kind,
                  const std::string& branch, const std::string& password, const std::string& comPassword,
                  const std::string& mobilecode = "") {
        return ask("Action=208\r\n" + accountLines(account, kind, branch) + "password=" + password +
                       "\r\nComPassword=" + comPassword + "\r\n",
                   imei, mobilecode);
    }
    // Action 209 sends no password; account, kind and branch must match what was saved.
    DeskReply remove(const std::string& imei, const std::string& account, const std::string& kind,
                     const std::string& branch) {
        return ask("Action=209\r\n" + accountLines(account, kind, branch), imei);
    }
    // The action number chooses between stock and margin login; branch and kind stay fixed. No
    // device is passed on, so the request goes out under the default IPAD-A.
    DeskReply login(int action, const std::string& account, const std::string& password) {
        return ask("Action=" + std::to_string(action) + "\r\n" + accountLines(account, "ZJACCOUNT", account::kBranch) +
                   "MaxCount=10\r\npassword=" + password + "\r\nComPassword=\r\nDtPassword=\r\n");
    }
    // The token line does not stand in for a login: sent on a connection without one, this request
    // is refused.
    DeskReply moreAccounts() {
        return ask("Action=340\r\nStartPos=0\r\nMaxCount=0\r\nVolume=0\r\nToken=" + std::string(account::kToken) +
                   "\r\n");
    }

    // Account, kind and branch of each listed account.
    static std::vector<std::string> listed(const DeskReply& reply) {
        // A row with fewer than three cells becomes "<short>", so a malformed reply fails the
        // comparison with readable text instead of reading past the end of the row.
        std::vector<std::string> out;
        for (const auto& row : reply.grid)
            out.push_back(row.size() < 3 ? "<short>" : row[0] + "/" + row[1] + "/" + row[2]);
        return out;
    }

    // Members are destroyed in reverse order, so the client goes before the server it is connected
    // to.
    std::unique_ptr<TestServer> server;
    std::shared_ptr<testserver::AccountControls> controls;
    std::unique_ptr<Client> client;
    int reqno = 0;
};

// A column number of a reply, or its default when the reply names none.
std::size_t savedColumn(const DeskReply& reply, const char* key, int fallback) {
    const std::string text = reply[key];
    // An absent key gives an empty text and so the fallback. Anything else goes through atoi: "3"
    // gives 3, and text that is no number gives 0. A negative number turns into a huge index,
    // which the callers' comparisons with the row size catch.
    return static_cast<std::size_t>(text.empty() ? fallback : std::atoi(text.c_str()));
}

}  // namespace

// One server runs through the whole table, so each step builds on those before it. Moving or
// removing a step changes what the later lists must show.
TEST_F(SavedAccountTest, EachDeviceKeepsItsOwnListOfSavedAccounts) {
    const std::string demo = std::string(account::kAccount) + "/ZJACCOUNT/" + account::kBranch;
    const std::string second = std::string(account::kNoMoreAccountsAccount) + "/ZJACCOUNT/0102";
    const std::string central = std::string(account::kAccount) + "/ZJACCOUNT/" + account::kCentralBranch;
    // Steps in turn; each list step shows what its device holds after the ones before.
    struct Step {
        // after is compared for list steps only; for adds and deletes it stays empty, and the list
        // step that follows shows their effect.
        const char* what;
        char kind;  // 'l' list, 'a' add, 'd' delete
        std::string imei;
        std::string mobilecode;
        std::string account, type, branch;
        int errorNo;
        std::string message;  // UTF-8; none for a list
        std::vector<std::string> after;
    };
    // An entry is identified by account, kind and branch together: the same account number at
    // another branch is a second entry, and a delete with a differing kind or branch finds
    // nothing. A new device starts with the demo account even if its first request is an add,
    // hence {demo, central}. The demo account is not put back once deleted, so B's list stays
    // empty.
    const Step steps[] = {
        {"a new device starts with the demo account", 'l', "IPAD-A", "", "", "", "", 0, "", {demo}},
        {"A adds a second account", 'a', "IPAD-A", "", account::kNoMoreAccountsAccount, "ZJACCOUNT", "0102", 0,
         account::kAccountAddedMessage, {}},
        {"A lists both in the order added", 'l', "IPAD-A", "", "", "", "", 0, "", {demo, second}},
        {"B still holds the demo account only", 'l', "IPAD-B", "", "", "", "", 0, "", {demo}},
        {"A cannot add the second account twice", 'a', "IPAD-A", "", account::kNoMoreAccountsAccount, "ZJACCOUNT",
         "0102", account::kAccountSavedError, account::kAccountSavedMessage, {}},
        {"B deletes the demo account", 'd', "IPAD-B", "", account::kAccount, "ZJACCOUNT", account::kBranch, 0,
         account::kAccountDeletedMessage, {}},
        {"B holds none", 'l', "IPAD-B", "", "", "", "", 0, "", {}},
        {"B cannot delete it again", 'd', "IPAD-B", "", account::kAccount, "ZJACCOUNT", account::kBranch,
         account::kAccountNotSavedError, account::kAccountNotSavedMessage, {}},
        {"A's delete must name the kind it was saved with", 'd', "IPAD-A", "", account::kAccount, "SHACCOUNT",
         account::kBranch, account::kAccountNotSavedError, account::kAccountNotSavedMessage, {}},
        {"A's delete must name the branch it was saved with", 'd', "IPAD-A", "", account::kAccount, "ZJACCOUNT",
         "0102", account::kAccountNotSavedError, account::kAccountNotSavedMessage, {}},
        {"A keeps both", 'l', "IPAD-A", "", "", "", "", 0, "", {demo, second}},
        {"without IMEI the phone line names the device", 'a', "", "13800138000", account::kAccount, "ZJACCOUNT",
         account::kCentralBranch, 0, account::kAccountAddedMessage, {}},
        {"that device holds it", 'l', "", "13800138000", "", "", "", 0, "", {demo, central}},
        {"A deletes its demo account", 'd', "IPAD-A", "", account::kAccount, "ZJACCOUNT", account::kBranch, 0,
         account::kAccountDeletedMessage, {}},
        {"A keeps the second", 'l', "IPAD-A", "", "", "", "", 0, "", {second}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        DeskReply reply;
        // Adds send the trade password and an empty communication password, which the branches
        // used in this table accept.
        if (s.kind == 'l')
            reply = list(s.imei, s.mobilecode);
        else if (s.kind == 'a')
            reply = add(s.imei, s.account, s.type, s.branch, account::kPassword, "", s.mobilecode);
        else
            reply = remove(s.imei, s.account, s.type, s.branch);
        ASSERT_TRUE(reply.answered);
        // The reply repeats the action and the key of its request, whether the request succeeded
        // or not.
        EXPECT_EQ(reply["Action"], s.kind == 'l' ? "207" : s.kind == 'a' ? "208" : "209");
        EXPECT_EQ(reply["IphoneKey"], std::to_string(kSavedKey));
        EXPECT_EQ(reply.errorNo(), s.errorNo);
        if (s.kind == 'l') {
            EXPECT_EQ(listed(reply), s.after);
            EXPECT_FALSE(reply.has("ErrorMessage")) << "the login screen shows a list's message every time";
        } else {
            // Messages travel in GBK while the table holds UTF-8, so the expected text is
            // converted before comparing.
            EXPECT_EQ(reply["ErrorMessage"], account::gbk(s.message.c_str()));
            EXPECT_TRUE(reply.grid.empty());
        }
    }
}

TEST_F(SavedAccountTest, SavedRowsCarryTheServersTextAndAFlag) {
    // Branch 0201 wants the communication password as well. If this add failed, the list below
    // would hold one row, so the test stops here.
    ASSERT_EQ(add("IPAD-C", account::kAccount, "ZJACCOUNT", "0201", account::kPassword, account::kComPassword).errorNo(),
              0);
    const DeskReply reply = list("IPAD-C");
    // Account, kind, branch, the branch's name (a non-empty text: the server keeps it) and the flag.
    const DeskRows expected = {{account::kAccount, "ZJACCOUNT", account::kBranch, account::gbk("上海营业部"), "0"},
                               {account::kAccount, "ZJACCOUNT", "0201", account::gbk("杭州营业部"), "0"}};
    // The whole grid is compared, so this list has no title row, unlike the bank tables of the
    // logins. The demo account comes first and the added one after it.
    EXPECT_EQ(reply.grid, expected);
}

// Each case makes one add on a device of its own, then lists that device to see whether the
// account was really saved.
TEST_F(SavedAccountTest, AddingChecksTheBranchTheAccountAndItsPasswords) {
    struct Case {
        const char* what;
        std::string account, type, branch, password, comPassword;
        int errorNo;
        const char* message;  // UTF-8
    };
    // The branch code followed by the account number, the longer form under which the same account
    // can also be named.
    const std::string fundForm = std::string(account::kBranch) + account::kNoMoreAccountsAccount;
    // Accepted cases come first, then one refusal for each check. The communication password
    // matters only at branches that want it: 999999 passes at 0102, but 802469 is refused at 0201.
    // At the central branch even an empty trade password is accepted. The locked account is
    // refused although its password is right.
    const Case cases[] = {
        {"a branch without communication password", account::kNoMoreAccountsAccount, "SHACCOUNT", "0101",
         account::kPassword, "", 0, account::kAccountAddedMessage},
        {"its communication password is not read", account::kNoMoreAccountsAccount, "ZJACCOUNT", "0102",
         account::kPassword, "999999", 0, account::kAccountAddedMessage},
        {"the twelve-digit fund account", fundForm, "ZJACCOUNT", "0102", account::kPassword, "", 0,
         account::kAccountAddedMessage},
        {"a branch that wants the communication password gets it", account::kAccount, "ZJACCOUNT", "0202",
         account::kPassword, account::kComPassword, 0, account::kAccountAddedMessage},
        {"centralised trading sends no password", account::kNoMoreAccountsAccount, "ZJACCOUNT",
         account::kCentralBranch, "", "", 0, account::kAccountAddedMessage},
        {"a wrong trade password", account::kNoMoreAccountsAccount, "ZJACCOUNT", "0101", "135791", "",
         account::kBadLoginError, account::kBadLoginMessage},
        {"no trade password", account::kNoMoreAccountsAccount, "ZJACCOUNT", "0101", "", "", account::kBadLoginError,
         account::kBadLoginMessage},
        {"an unknown branch", account::kNoMoreAccountsAccount, "ZJACCOUNT", "0999", account::kPassword, "",
         account::kUnknownBranchError, account::kUnknownBranchMessage},
        {"no branch", account::kNoMoreAccountsAccount, "ZJACCOUNT", "", account::kPassword, "",
         account::kUnknownBranchError, account::kUnknownBranchMessage},
        {"a broker's code is no branch", account::kNoMoreAccountsAccount, "ZJACCOUNT", account::kBroker,
         account::kPassword, "", account::kUnknownBranchError, account::kUnknownBranchMessage},
        {"the communication password missing", account::kAccount, "ZJACCOUNT", "0201", account::kPassword, "",
         account::kBadComPasswordError, account::kBadComPasswordMessage},
        {"the communication password wrong", account::kAccount, "ZJACCOUNT", "0201", account::kPassword, "802469",
         account::kBadComPasswordError, account::kBadComPasswordMessage},
        {"an unknown account", "10889999", "ZJACCOUNT", "0101", account::kPassword, "",
         account::kUnknownAccountError, account::kUnknownAccountMessage},
        {"the locked account", account::kLockedAccount, "ZJACCOUNT", "0101", account::kPassword, "",
         account::kLockedAccountError, account::kLockedAccountMessage},
    };
    int device = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new device holds just the demo account, so no case sees what an earlier one saved, and
        // repeating an account is not mistaken for adding it twice.
        const std::string imei = "IPAD-ADD-" + std::to_string(++device);
        const DeskReply reply = add(imei, c.account, c.type, c.branch, c.password, c.comPassword);
        ASSERT_TRUE(reply.answered);
        EXPECT_EQ(reply.errorNo(), c.errorNo);
        EXPECT_EQ(reply["ErrorMessage"], account::gbk(c.message));
        const std::vector<std::string> after = listed(list(imei));
        // The row is built from the fields exactly as sent, so the twelve-digit form must be
        // listed as twelve digits and not shortened to the account number.
        const std::string row = c.account + "/" + c.type + "/" + c.branch;
        EXPECT_EQ(std::count(after.begin(), after.end(), row), c.errorNo == 0 ? 1 : 0)
            << "an account is saved as sent, and only when accepted";
        // The demo account is always there: 2 means demo plus the new one, 1 means a refused add
        // left the list alone. No accepted case repeats the demo row, so the two counts do not
        // overlap.
        EXPECT_EQ(after.size(), c.errorNo == 0 ? 2u : 1u);
    }
}

TEST_F(SavedAccountTest, EveryBrokerListedHasBranchesAndItsOwnKindsAndPasswordRule) {
    const DeskReply brokers = ask("Action=200\r\n");
    ASSERT_EQ(brokers.errorNo(), 0);
    std::vector<std::string> codes;
    for (const auto& row : brokers.grid) {
        // This also guards the read of row[1] below: row[0] is the code that action 201 takes,
        // row[1] must be a name.
        ASSERT_GE(row.size(), 2u) << "the client skips shorter rows";
        EXPECT_FALSE(row[1].empty());
        codes.push_back(row[0]);
    }
    // Comparing vectors fixes the order as well as the set of brokers.
    EXPECT_EQ(codes, (std::vector<std::string>{account::kBroker, account::kComBroker}));

    // withLine separates a YybCode line with an empty value from no line at all; both must lead to
    // the same broker. The two text pointers are null in the refused cases, which leave the loop
    // before these are read.
    struct Case {
        const char* what;
        std::string yybCode;  // what 201 names; none: the line is left out
        bool withLine;
        int errorNo;
        const char* comPassword;
        const char* accountTypes;  // UTF-8
        std::vector<const char*> branchNames;  // UTF-8
    };
    const Case cases[] = {
        {"the login dialog's broker", account::kBroker, true, 0, "0", account::kAccountTypes,
         {"上海营业部", "深圳营业部", "融资融券"}},
        {"an empty broker is the login dialog's", "", true, 0, "0", account::kAccountTypes,
         {"上海营业部", "深圳营业部", "融资融券"}},
        {"no broker line is the login dialog's", "", false, 0, "0", account::kAccountTypes,
         {"上海营业部", "深圳营业部", "融资融券"}},
        {"the broker whose branches want the communication password", account::kComBroker, true, 0, "1",
         account::kComAccountTypes, {"杭州营业部", "南京营业部"}},
        {"an unknown broker", "99999", true, account::kUnknownBrokerError, nullptr, nullptr, {}},
        {"a branch code is no broker", account::kBranch, true, account::kUnknownBrokerError, nullptr, nullptr, {}},
    };
    // Counts on across the cases. The first three list the same branches, and adding to the same
    // device again would be refused as already saved; a new device for each branch avoids that.
    int device = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const DeskReply reply = ask("Action=201\r\n" + (c.withLine ? "YybCode=" + c.yybCode + "\r\n" : std::string()));
        ASSERT_TRUE(reply.answered);
        EXPECT_EQ(reply.errorNo(), c.errorNo);
        // A refusal must carry its message and no rows. The continue is needed because comPassword
        // and accountTypes are null here.
        if (c.errorNo != 0) {
            EXPECT_EQ(reply["ErrorMessage"], account::gbk(account::kUnknownBrokerMessage));
            EXPECT_TRUE(reply.grid.empty());
            continue;
        }
        // "1" says that the broker's branches want the communication password. The adds below
        // follow this flag, so a reply whose flag did not fit its branches would fail there.
        EXPECT_EQ(reply["ComPassword"], c.comPassword);
        EXPECT_EQ(reply["accounttype"], account::gbk(c.accountTypes));
        std::vector<std::string> names;
        for (const auto& row : reply.grid) {
            ASSERT_GE(row.size(), 2u);
            names.push_back(row[1]);
            // Every branch listed can be added to.
            EXPECT_EQ(add("IPAD-BR-" + std::to_string(++device), account::kNoMoreAccountsAccount, "ZJACCOUNT", row[0],
                          account::kPassword,
                          c.comPassword[0] == '1' ? account::kComPassword : "")
                          .errorNo(),
                      0)
                << row[0];
        }
        // Names are converted to GBK and compared in order, so a missing, extra or moved branch
        // fails.
        std::vector<std::string> expected;
        for (const char* n : c.branchNames) expected.push_back(account::gbk(n));
        EXPECT_EQ(names, expected);
    }
}

TEST_F(SavedAccountTest, LoginRepliesCarryTheBankTableOfTheirKind) {
    // Bank code, bank name, currency code, currency name, password flag.
    using Bank = std::vector<std::string>;
    // An empty banks list belongs to the refused logins, which are checked for their message and
    // never reach the bank comparison.
    struct Case {
        const char* what;
        int action;
        const char* password;
        int errorNo;
        std::vector<Bank> banks;  // UTF-8
    };
    // The two kinds of login give different tables for the same account: stock has two banks,
    // margin only the first, and with flag 3 instead of 35. The margin refusal uses an empty
    // password, the stock one a wrong password.
    const Case cases[] = {
        {"stock", account::kTradeLogin, account::kPassword, 0,
         {{"1001", "星河银行", "0", "人民币", "35"}, {"1002", "明湖银行", "0", "人民币", "4"}}},
        {"margin", account::kMarginLogin, account::kPassword, 0, {{"1001", "星河银行", "0", "人民币", "3"}}},
        {"stock, wrong password", account::kTradeLogin, "135791", account::kBadLoginError, {}},
        {"margin, wrong password", account::kMarginLogin, "", account::kBadLoginError, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const DeskReply reply = login(c.action, account::kAccount, c.password);
        ASSERT_TRUE(reply.answered);
        EXPECT_EQ(reply.errorNo(), c.errorNo);
        if (c.errorNo != 0) {
            EXPECT_EQ(reply["ErrorMessage"], account::gbk(account::kBadLoginMessage));
            EXPECT_TRUE(reply.grid.empty());
            // A refused login must not hand out a token.
            EXPECT_FALSE(reply.has("Token"));
            continue;
        }
        EXPECT_EQ(reply["FundAccount"], account::kFundAccount);
        // The reply may say where each column stands; the defaults 0 to 4 apply to those it does
        // not name. Reading through these indexes puts the cells in the order of Bank, whatever
        // order the grid has.
        const std::size_t columns[] = {savedColumn(reply, "BankCodeIndex", 0), savedColumn(reply, "BankNameIndex", 1),
                                       savedColumn(reply, "MoneyTypeIndex", 2), savedColumn(reply, "MoneyNameIndex", 3),
                                       savedColumn(reply, "Passwordidentifyindex", 4)};
        ASSERT_GE(reply.grid.size(), 2u) << "titles and at least one bank";
        std::vector<Bank> banks;
        // Row 0 holds the titles, so the banks start at 1.
        for (std::size_t r = 1; r < reply.grid.size(); ++r) {
            Bank bank;
            for (const std::size_t at : columns) bank.push_back(at < reply.grid[r].size() ? reply.grid[r][at] : "<none>");
            banks.push_back(bank);
        }
        std::vector<Bank> expected;
        for (const Bank& b : c.banks) {
            Bank coded;
            for (const std::string& cell : b) coded.push_back(account::gbk(cell.c_str()));
            expected.push_back(coded);
        }
        EXPECT_EQ(banks, expected);
    }
}

TEST_F(SavedAccountTest, FurtherAccountsListTwoBanksInTwoCurrenciesOneAskingEveryTime) {
    struct Case {
        const char* what;
        const char* account;  // logged in first; none: not logged in
        int errorNo;
        const char* message;  // UTF-8
    };
    // The order matters: all cases share one connection, and the case without a login can only be
    // tested before the first one. The last case logs in again with the demo account, whose answer
    // then replaces the refusal given to the account before it.
    const Case cases[] = {
        {"not logged in", nullptr, account::kNotLoggedInError, account::kNotLoggedInMessage},
        {"the account without further accounts", account::kNoMoreAccountsAccount, account::kMoreAccountsError,
         account::kMoreAccountsMessage},
        {"the demo account", account::kAccount, 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.account) {
            // Without a successful login the check below would see the wrong error, so the test
            // stops here.
            ASSERT_EQ(login(account::kTradeLogin, c.account, account::kPassword).errorNo(), 0);
        }
        const DeskReply reply = moreAccounts();
        ASSERT_TRUE(reply.answered);
        EXPECT_EQ(reply.errorNo(), c.errorNo);
        if (c.errorNo != 0) {
            EXPECT_EQ(reply["ErrorMessage"], account::gbk(c.message));
            continue;
        }
        // Title names differ from those in the login reply, for example passwordidentifyindex with
        // a small p, and so do the defaults: the flag stands at 8 here and at 4 there.
        const std::size_t fund = savedColumn(reply, "fundaccountIndex", 0);
        const std::size_t moneyNo = savedColumn(reply, "CurrencyCodeIndex", 2);
        const std::size_t money = savedColumn(reply, "CurrencyIndex", 3);
        const std::size_t bankNo = savedColumn(reply, "bankIndex", 6);
        const std::size_t bank = savedColumn(reply, "banknameIndex", 7);
        const std::size_t flag = savedColumn(reply, "passwordidentifyindex", 8);
        // One comparison with the largest index covers all six reads. With the defaults the
        // largest is 8, so a row needs at least 9 cells.
        const std::size_t widest = std::max({fund, moneyNo, money, bankNo, bank, flag});
        ASSERT_GE(reply.grid.size(), 2u);
        std::vector<std::string> rows;
        // Sets drop repeats: the three rows name one bank twice, once for each currency, and still
        // give two banks.
        std::set<std::string> banks, currencies, askingEveryTime;
        for (std::size_t r = 1; r < reply.grid.size(); ++r) {
            const auto& row = reply.grid[r];
            ASSERT_GT(row.size(), widest) << "the model skips shorter rows";
            rows.push_back(row[fund] + "|" + row[bankNo] + "|" + row[bank] + "|" + row[moneyNo] + "|" + row[money] +
                           "|" + row[flag]);
            banks.insert(row[bank]);
            currencies.insert(row[money]);
            // The flag is a run of digits, and a '4' anywhere in it marks the bank that asks every
            // time. "35" has none, so only the second bank is collected.
            if (row[flag].find('4') != std::string::npos) askingEveryTime.insert(row[bank]);
        }
        // Row 1 exists and is wide enough: both were asserted above.
        EXPECT_FALSE(reply.grid[1][fund].empty()) << "the first row tells the model it has its banks";
        EXPECT_EQ(banks.size(), 2u);
        EXPECT_EQ(currencies, (std::set<std::string>{account::gbk("人民币"), account::gbk("美元")}));
        EXPECT_EQ(askingEveryTime, std::set<std::string>{account::gbk("明湖银行")});
        // ASCII digits and bars are the same bytes in GBK, so a whole joined row can be converted
        // at once.
        EXPECT_EQ(rows, (std::vector<std::string>{account::gbk("10880001|1001|星河银行|0|人民币|35"),
                                                  account::gbk("10880011|1002|明湖银行|0|人民币|4"),
                                                  account::gbk("10880012|1002|明湖银行|1|美元|4")}));
    }
}

// For each action the same request is sent twice, with a failure ordered for the first. The second
// must succeed, which shows both that the failure is used up and that it left nothing behind.
TEST_F(SavedAccountTest, FailNextSpoilsOneAnswerOfEachActionThenAnswersAsBefore) {
    // lines holds the request without device lines, which ask() adds. The action appears there as
    // text and again as a number for failNext(), so the two must agree. loginFirst marks the
    // request that needs a login.
    struct Case {
        int action;
        std::string lines;
        bool loginFirst;
    };
    // This account at this branch is not on a new device's list. Had the failed add saved it, the
    // repeat would be refused as already saved.
    const std::string add208 = "Action=208\r\n" + accountLines(account::kNoMoreAccountsAccount, "ZJACCOUNT", "0102") +
                               "password=" + account::kPassword + "\r\nComPassword=\r\n";
    // The demo account is what a new device holds. Had the failed delete removed it, the repeat
    // would find nothing to delete.
    const std::string del209 = "Action=209\r\n" + accountLines(account::kAccount, "ZJACCOUNT", account::kBranch);
    const std::string login100 = "Action=100\r\n" + accountLines(account::kAccount, "ZJACCOUNT", account::kBranch) +
                                 "password=" + account::kPassword + "\r\n";
    const std::string login104 = "Action=104\r\n" + accountLines(account::kAccount, "ZJACCOUNT", account::kBranch) +
                                 "password=" + account::kPassword + "\r\n";
    // The request for further accounts carries no token line and still succeeds the second time,
    // so the login made before it is enough.
    const Case cases[] = {
        {account::kTradeLogin, login100, false},
        {account::kMarginLogin, login104, false},
        {account::kBrokerList, "Action=200\r\n", false},
        {account::kBranchList, "Action=201\r\nYybCode=" + std::string(account::kComBroker) + "\r\n", false},
        {account::kSavedAccounts, "Action=207\r\n", false},
        {account::kAddAccount, add208, false},
        {account::kDeleteAccount, del209, false},
        {account::kMoreAccounts, "Action=340\r\nStartPos=0\r\nMaxCount=0\r\nVolume=0\r\n", true},
        {account::kSmsPassword, "Action=395\r\n", false},
    };
    int device = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        // A new device for each case, so the check that it holds the demo account only is not
        // upset by the add or delete of another case.
        const std::string imei = "IPAD-FAIL-" + std::to_string(++device);
        if (c.loginFirst) {
            // The login comes before failNext(), so the ordered failure can only meet the request
            // under test.
            ASSERT_EQ(login(account::kTradeLogin, account::kAccount, account::kPassword).errorNo(), 0);
        }
        // The number and text are the test's own choice; both must come back unchanged, with the
        // text in GBK.
        controls->failNext(c.action, -9, "系统繁忙");
        const DeskReply failed = ask(c.lines, imei);
        ASSERT_TRUE(failed.answered);
        EXPECT_EQ(failed["Action"], std::to_string(c.action));
        EXPECT_EQ(failed.errorNo(), -9);
        EXPECT_EQ(failed["ErrorMessage"], account::gbk("系统繁忙"));
        EXPECT_TRUE(failed.grid.empty());
        // A failed add or delete changed nothing: the device still holds the demo account only.
        EXPECT_EQ(listed(list(imei)), std::vector<std::string>{std::string(account::kAccount) + "/ZJACCOUNT/" +
                                                               account::kBranch});
        // Sent exactly as before, apart from the request number. In the case of action 207 the
        // list just above has already had a normal answer, so this is the second one.
        const DeskReply again = ask(c.lines, imei);
        ASSERT_TRUE(again.answered);
        EXPECT_EQ(again.errorNo(), 0) << again["ErrorMessage"];
    }
    // A reply sent to another requester: once.
    controls->answerNextToKey(account::kSavedAccounts, 99);
    // Only the key differs in the misdirected reply. The next list must carry the requester's own
    // key again, so the order counts for one answer.
    EXPECT_EQ(list("IPAD-KEY")["IphoneKey"], "99");
    EXPECT_EQ(list("IPAD-KEY")["IphoneKey"], std::to_string(kSavedKey));
}
