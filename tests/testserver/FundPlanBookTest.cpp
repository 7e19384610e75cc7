// Regular investment plans on the trade side: the funds open for plans, the
// customer's plans, and applying for, changing and deleting a plan, with
// requests framed by hand as the plan form writes them.
#include "AccountDesk.h"
#include "HandWire.h"
#include "testserver/AccountScript.h"
#include "testserver/FundPlanScript.h"
#include "testserver/FundScript.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

using handwire::DeskReply;
namespace account = testserver::account;

namespace {

// Builds on the account desk fixture, which supplies askAs(), restart() and controls. The helpers
// here frame plan requests and read plan rows back by column name, so tests can compare what was
// sent with what the customer's list then shows.
class FundPlanBookTest : public handwire::AccountDeskTest {
public:
    static constexpr int kPlanKey = 5531;

    // Sends under the script's constant token whether or not a login came first. Whose plans are
    // meant depends on the login made on the connection, as the tests below show.
    DeskReply ask(const std::string& lines) { return askAs(lines, account::kToken, kPlanKey); }

    DeskReply list(int action) {
        return ask("Action=" + std::to_string(action) + "\r\nStartPos=0\r\nMaxCount=200\r\n");
    }

    // The connection logged in as the account.
    void logInAs(const char* accountNo) {
        const DeskReply reply = ask("Action=100\r\naccount=" + std::string(accountNo) + "\r\npassword=" +
                                    account::kPassword + "\r\n");
        // A failed ASSERT returns from this helper only, and the macro needs a function returning
        // void. The reply's text is added to the failure so that a refused login explains itself.
        ASSERT_EQ(reply.errorNo(), 0) << reply["ErrorMessage"];
    }

    // Column key of every row of a list, in order.
    static std::vector<std::string> column(const DeskReply& reply, const char* key) {
        // The position comes from the reply's header field of that name, as the column order
        // differs between the fund list and the plan list.
        const auto c = static_cast<std::size_t>(std::atoi(reply[key].c_str()));
        std::vector<std::string> out;
        // A row too short for the column still adds an entry, so entry i of any column belongs to
        // data row i. plan() depends on this when it reads several columns side by side.
        for (std::size_t i = 1; i < reply.grid.size(); ++i) out.push_back(c < reply.grid[i].size() ? reply.grid[i][c] : "<none>");
        return out;
    }

    // The plan row whose number is sno, as key → cell; empty when none.
    std::map<std::string, std::string> plan(const std::string& sno) {
        // One reply serves for all the cells, so they describe the plan at a single moment.
        const DeskReply reply = list(account::kPlanQuery);
        // Spelled as the header spells them, in mixed case. A field missing here is missing from
        // the map, and at() on it would throw; add new columns here first.
        const char* keys[] = {"jjgsdm", "FundCodeIndex", "OrderDateIndex", "SendSnIndex", "SnoIndex", "kgrqindex",
                              "kgzqindex", "begindateindex", "enddateindex", "tzjeindex"};
        const std::vector<std::string> snos = column(reply, "SnoIndex");
        for (std::size_t i = 0; i < snos.size(); ++i) {
            // The first row with the number is taken; i then picks the same row out of each of the
            // other columns.
            if (snos[i] != sno) continue;
            std::map<std::string, std::string> out;
            for (const char* k : keys) out[k] = column(reply, k)[i];
            return out;
        }
        return {};
    }

    // The part that applying and changing have in common, without the action or the fields that
    // name an existing plan. Values are text so that a test can send what no number or date type
    // would hold, such as 1e3 or 20261131. In mode, "3" stands for weekly and "0" for monthly, and
    // day is counted within that period.
    static std::string applyLines(const std::string& code, const std::string& company, const std::string& day,
                                  const std::string& begin, const std::string& end, const std::string& volume,
                                  const std::string& mode) {
        return "JJDJGSDM=" + company + "\r\nFUNDCODE=" + code + "\r\nSENDDAY=" + day + "\r\nBEGINDATE=" + begin +
               "\r\nENDDATE=" + end + "\r\nVOLUME=" + volume + "\r\nACTIONMODE=" + mode + "\r\nTitle=\r\n";
    }

    // The three fields that together name a plan: serial number, order date and plan number. The
    // refusal test shows that a request with one of them wrong finds no plan.
    static std::string monthlyPlan() {
        return "SENDSN=" + std::string(account::kPlanSendSnMonthly) + "\r\nENTRUSTDATE=" +
               std::to_string(account::kPlanOrderDate) + "\r\nSNO=" + account::kPlanSnoMonthly + "\r\n";
    }
};

TEST_F(FundPlanBookTest, ListsNameTheirColumnsAndCarryTheRows) {
    struct Row {
        const char* name;
        int action;
        const char* login;  // none: not logged in
        std::vector<std::pair<const char*, const char*>> keys;
        const char* codeKey;
        std::vector<std::string> codes;
    };
    // The plan list answers with the demo customer's plans before any login, and with the same two
    // after logging in as that customer. Another customer gets an empty list and no error. The
    // fund list leaves out 510050, 510052 and 510053, the funds whose plan applications are
    // refused further down.
    const Row rows[] = {
        {"funds open for plans", account::kPlanFundQuery, nullptr,
         {{"JJGSDM", "0"}, {"JJGSMC", "1"}, {"JJDMIndex", "2"}, {"JJMCIndex", "3"}, {"JJStateIndex", "4"},
          {"PriceIndex", "5"}, {"JJSFFSIndex", "6"}, {"JJFXJBIndex", "7"}, {"FXJBNameIndex", "8"}},
         "JJDMIndex", {"510051", "160001", "160002"}},
        {"the demo customer's plans", account::kPlanQuery, nullptr,
         {{"jjgsdm", "0"}, {"FundCodeIndex", "1"}, {"OrderDateIndex", "3"}, {"SendSnIndex", "4"}, {"SnoIndex", "5"},
          {"kgrqindex", "6"}, {"kgzqindex", "7"}, {"begindateindex", "8"}, {"enddateindex", "9"},
          {"tzytindex", "10"}, {"tzjeindex", "11"}},
         "SnoIndex", {account::kPlanSnoMonthly, account::kPlanSnoWeekly}},
        {"the demo customer's plans once logged in", account::kPlanQuery, account::kAccount, {{"SnoIndex", "5"}},
         "SnoIndex", {account::kPlanSnoMonthly, account::kPlanSnoWeekly}},
        {"another customer's plans", account::kPlanQuery, account::kNoMoreAccountsAccount, {{"SnoIndex", "5"}},
         "SnoIndex", {}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // Keeps the login of one row from reaching the next.
        restart();
        if (r.login) logInAs(r.login);
        const DeskReply reply = list(r.action);
        ASSERT_TRUE(reply.answered);
        EXPECT_EQ(reply.errorNo(), 0);
        EXPECT_EQ(reply["IphoneKey"], std::to_string(kPlanKey));
        for (const auto& [key, value] : r.keys) EXPECT_EQ(reply[key], value) << key;
        // Compares the whole column in order, so a missing, extra or moved row fails as well.
        EXPECT_EQ(column(reply, r.codeKey), r.codes);
        EXPECT_EQ(reply["MaxCount"], std::to_string(r.codes.size()));
    }
    // The last row left the connection logged in as a customer without plans, for whom plan()
    // would return an empty map and at() would throw.
    restart();
    const DeskReply funds = list(account::kPlanFundQuery);
    EXPECT_EQ(column(funds, "FXJBNameIndex")[0], account::gbk("中低风险"));
    EXPECT_EQ(column(funds, "PriceIndex")[0], "1.0860");
    // A monthly plan shows period 0 and a day of the month, here 15, in kgrqindex.
    const auto monthly = plan(account::kPlanSnoMonthly);
    EXPECT_EQ(monthly.at("kgzqindex"), "0");
    EXPECT_EQ(monthly.at("kgrqindex"), "15");
    EXPECT_EQ(monthly.at("tzjeindex"), "500.00");
    EXPECT_EQ(monthly.at("SendSnIndex"), account::kPlanSendSnMonthly);
}

// The look-up names the columns the plan form reads.
TEST_F(FundPlanBookTest, LookUpNamesCompanyChargeAndRisk) {
    const DeskReply reply = ask("Action=145\r\nFUNDCODE=160002\r\nJJDJGSDM=\r\n");
    ASSERT_EQ(reply.errorNo(), 0);
    const std::pair<const char*, const char*> cells[] = {
        {"JJGSMC", "示例基金"}, {"JJSFFSIndex", "不收费"}, {"JJFXJBIndex", "1"}, {"FXJBNameIndex", "低风险"},
        {"JJMCIndex", "示例货币A"}, {"PriceIndex", "1.0000"}, {"JJStateIndex", "正常"}};
    // Comparing with a list of one entry checks the text and also that the look-up returned
    // exactly one fund.
    for (const auto& [key, text] : cells) EXPECT_EQ(column(reply, key), std::vector<std::string>{account::gbk(text)}) << key;
}

// Takes one plan through its whole life, using the numbers the server hands out at each step for
// the next one.
TEST_F(FundPlanBookTest, ApplyChangeAndDeleteShowInTheCustomersPlans) {
    // Weekly on day 4, for 300. The cells checked below are these values as the list shows them:
    // period 3, day 4 and 300.00 with two decimals.
    const DeskReply applied = ask("Action=551\r\n" + applyLines("510051", "50", "4", "20261216", "20271216", "300", "3"));
    ASSERT_EQ(applied.errorNo(), 0) << applied["ErrorMessage"];
    const std::string sno = applied["SNO"];
    const std::string sendSn = applied["SENDSN"];
    EXPECT_EQ(applied["ErrorMessage"], account::gbk((std::string(account::kPlanAppliedMessage) + sno).c_str()));
    auto row = plan(sno);
    // Stops here if the plan is not listed, because at() on an empty map would throw and hide the
    // reason.
    ASSERT_FALSE(row.empty());
    EXPECT_EQ(row.at("SendSnIndex"), sendSn);
    EXPECT_EQ(row.at("OrderDateIndex"), std::to_string(account::kFundToday));
    EXPECT_EQ(row.at("kgzqindex"), "3");
    EXPECT_EQ(row.at("kgrqindex"), "4");
    EXPECT_EQ(row.at("begindateindex"), "20261216");
    EXPECT_EQ(row.at("tzjeindex"), "300.00");

    // Built from the serial number given at the application and kept unchanged after the plan is
    // modified, so that it can serve as the outdated name below.
    const std::string named = "SENDSN=" + sendSn + "\r\nENTRUSTDATE=" + std::to_string(account::kFundToday) +
                              "\r\nSNO=" + sno + "\r\n";
    // Changes period, day, both dates and amount at once: weekly on day 4 becomes monthly on day
    // 20, and 450.5 is listed as 450.50.
    const DeskReply changed =
        ask("Action=615\r\n" + named + applyLines("510051", "50", "20", "20270101", "20280101", "450.5", "0"));
    ASSERT_EQ(changed.errorNo(), 0) << changed["ErrorMessage"];
    EXPECT_EQ(changed["ErrorMessage"], account::gbk(account::kPlanModifiedMessage));
    row = plan(sno);
    ASSERT_FALSE(row.empty());
    // A change keeps the plan number but gives the plan a new serial number, the one in the reply.
    // Anyone holding the old serial must read the plan again before changing or deleting it.
    EXPECT_NE(row.at("SendSnIndex"), sendSn);
    EXPECT_EQ(row.at("SendSnIndex"), changed["SENDSN"]);
    EXPECT_EQ(row.at("kgzqindex"), "0");
    EXPECT_EQ(row.at("kgrqindex"), "20");
    EXPECT_EQ(row.at("enddateindex"), "20280101");
    EXPECT_EQ(row.at("tzjeindex"), "450.50");

    // The old serial number no longer names it.
    EXPECT_EQ(ask("Action=552\r\nJJDJGSDM=50\r\nFUNDCODE=510051\r\n" + named).errorNo(), account::kUnknownPlanError);
    // Names the plan from the row read after the change, which has the current serial number.
    const DeskReply deleted = ask("Action=552\r\nJJDJGSDM=50\r\nFUNDCODE=510051\r\nSENDSN=" + row.at("SendSnIndex") +
                                  "\r\nENTRUSTDATE=" + row.at("OrderDateIndex") + "\r\nSNO=" + sno + "\r\n");
    ASSERT_EQ(deleted.errorNo(), 0) << deleted["ErrorMessage"];
    EXPECT_EQ(deleted["ErrorMessage"], account::gbk(account::kPlanDeletedMessage));
    // The plan is gone, and the two that were there from the start remain in their order.
    EXPECT_TRUE(plan(sno).empty());
    EXPECT_EQ(column(list(account::kPlanQuery), "SnoIndex"),
              (std::vector<std::string>{account::kPlanSnoMonthly, account::kPlanSnoWeekly}));
}

// Another customer's plans are its own: what it applies for the demo account
// does not see, and the demo account's plans it cannot delete.
TEST_F(FundPlanBookTest, EachCustomerHasItsOwnPlans) {
    logInAs(account::kNoMoreAccountsAccount);
    const DeskReply applied = ask("Action=551\r\n" + applyLines("510051", "50", "2", "20261216", "20271216", "100", "3"));
    ASSERT_EQ(applied.errorNo(), 0) << applied["ErrorMessage"];
    // The list holds just the plan applied for, so the demo customer's two are not mixed in.
    EXPECT_EQ(column(list(account::kPlanQuery), "SnoIndex"), std::vector<std::string>{applied["SNO"]});
    // The plan does exist, but for the demo customer; here it gets the same error as a plan that
    // does not exist.
    EXPECT_EQ(ask("Action=552\r\nJJDJGSDM=50\r\nFUNDCODE=510051\r\n" + monthlyPlan()).errorNo(),
              account::kUnknownPlanError);
    // A second login on the same connection switches the customer, with no restart in between, so
    // the plan applied for above is still on the server while this list is read.
    logInAs(account::kAccount);
    EXPECT_EQ(column(list(account::kPlanQuery), "SnoIndex"),
              (std::vector<std::string>{account::kPlanSnoMonthly, account::kPlanSnoWeekly}));
}

// Each row breaks one rule in an otherwise valid request, so the error names the rule that was
// broken. The full plan list is compared before and after.
TEST_F(FundPlanBookTest, RefusalsSayWhyAndChangeNothing) {
    struct Row {
        const char* name;
        std::string request;
        int error;
        std::string message;
    };
    // The text ends in the fund's own minimum, 100.00 for 510051, which is the fund all three
    // amount rows use.
    const std::string least = std::string(account::kPlanAmountMessage) + "100.00";
    const auto apply = [](const std::string& code, const std::string& company, const std::string& day,
                          const std::string& begin, const std::string& end, const std::string& volume,
                          const std::string& mode) {
        return "Action=551\r\n" + applyLines(code, company, day, begin, end, volume, mode);
    };
    // Has to be followed by applyLines(), since a change sends the complete set of plan values and
    // not just the altered ones.
    const std::string change = "Action=615\r\n" + monthlyPlan();
    // Lacks the fields that name the plan; each row adds its own, with one of them wrong.
    const std::string remove = "Action=552\r\nJJDJGSDM=50\r\nFUNDCODE=510051\r\n";
    // The values lie just past their limits. Day 6 is too high for a weekly plan and 29 for a
    // monthly one, while 0 is too low. November has 30 days, so 20261131 is no date. An end on the
    // start day is refused like one before it. 99.99 is one cent short, and 1e3, which a
    // floating-point parser would read as 1000, is not accepted as an amount. For deleting, the
    // company counts too: the right plan under company 16 is unknown.
    const Row rows[] = {
        {"unknown fund", apply("519999", "50", "1", "20261216", "20271216", "300", "3"), account::kUnknownFundError,
         account::kUnknownFundMessage},
        {"wrong company", apply("510051", "16", "1", "20261216", "20271216", "300", "3"), account::kFundCompanyError,
         account::kFundCompanyMessage},
        {"no fund account with the company", apply("160001", "16", "1", "20261216", "20271216", "300", "3"),
         account::kNoFundAccountError, account::kNoFundAccountMessage},
        {"fund closed to purchases", apply("510052", "50", "1", "20261216", "20271216", "300", "3"),
         account::kPlanFundClosedError, account::kPlanFundClosedMessage},
        {"fund in its offering", apply("510053", "50", "1", "20261216", "20271216", "300", "3"),
         account::kPlanFundClosedError, account::kPlanFundClosedMessage},
        {"listed fund", apply("510050", "50", "1", "20261216", "20271216", "300", "3"), account::kPlanFundClosedError,
         account::kPlanFundClosedMessage},
        {"unknown period", apply("510051", "50", "1", "20261216", "20271216", "300", "1"), account::kPlanPeriodError,
         account::kPlanPeriodMessage},
        {"weekly day 6", apply("510051", "50", "6", "20261216", "20271216", "300", "3"), account::kPlanPeriodError,
         account::kPlanPeriodMessage},
        {"monthly day 29", apply("510051", "50", "29", "20261216", "20271216", "300", "0"), account::kPlanPeriodError,
         account::kPlanPeriodMessage},
        {"day 0", apply("510051", "50", "0", "20261216", "20271216", "300", "0"), account::kPlanPeriodError,
         account::kPlanPeriodMessage},
        {"start on the end day", apply("510051", "50", "1", "20261216", "20261216", "300", "3"),
         account::kPlanDateError, account::kPlanDateMessage},
        {"end before start", apply("510051", "50", "1", "20261216", "20261215", "300", "3"), account::kPlanDateError,
         account::kPlanDateMessage},
        {"no such day", apply("510051", "50", "1", "20261131", "20271216", "300", "3"), account::kPlanDateError,
         account::kPlanDateMessage},
        {"amount below the least", apply("510051", "50", "1", "20261216", "20271216", "99.99", "3"),
         account::kPlanAmountError, least},
        {"amount no number", apply("510051", "50", "1", "20261216", "20271216", "1e3", "3"), account::kPlanAmountError,
         least},
        {"change of an unknown plan",
         "Action=615\r\nSENDSN=1\r\nENTRUSTDATE=20261120\r\nSNO=DT9999\r\n" +
             applyLines("510051", "50", "1", "20261216", "20271216", "300", "3"),
         account::kUnknownPlanError, account::kUnknownPlanMessage},
        {"change with another serial number",
         "Action=615\r\nSENDSN=880102\r\nENTRUSTDATE=20261120\r\nSNO=DT0001\r\n" +
             applyLines("510051", "50", "1", "20261216", "20271216", "300", "3"),
         account::kUnknownPlanError, account::kUnknownPlanMessage},
        {"change below the least", change + applyLines("510051", "50", "1", "20261216", "20271216", "50", "3"),
         account::kPlanAmountError, least},
        {"delete of an unknown plan", remove + "SENDSN=880101\r\nENTRUSTDATE=20261120\r\nSNO=DT0404\r\n",
         account::kUnknownPlanError, account::kUnknownPlanMessage},
        {"delete with another order date", remove + "SENDSN=880101\r\nENTRUSTDATE=20261121\r\nSNO=DT0001\r\n",
         account::kUnknownPlanError, account::kUnknownPlanMessage},
        {"delete under another company", "Action=552\r\nJJDJGSDM=16\r\nFUNDCODE=510051\r\n" + monthlyPlan(),
         account::kUnknownPlanError, account::kUnknownPlanMessage},
    };
    // All rows share one server, as none of them may change anything; a row that did would fail
    // its own comparison rather than a later one.
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const auto before = list(account::kPlanQuery).grid;
        const DeskReply reply = ask(r.request);
        ASSERT_TRUE(reply.answered);
        EXPECT_EQ(reply.errorNo(), r.error);
        EXPECT_EQ(reply["ErrorMessage"], account::gbk(r.message.c_str()));
        // Compares the whole grid, titles and cells, so a plan altered in place is caught as well
        // as one added or removed.
        EXPECT_EQ(list(account::kPlanQuery).grid, before);
    }
}

// Each action gives way to the mishap a test asks for, once, and changes nothing.
TEST_F(FundPlanBookTest, FailNextTakesOneRequestOfEachAction) {
    struct Row {
        int action;
        std::string lines;
        bool rows;
    };
    // This local name hides the member function list(), which is why the calls below are written
    // this->list().
    const std::string list = "StartPos=0\r\nMaxCount=200\r\n";
    // Every request here is valid, so its second sending has to succeed. The change and the
    // deletion both name the monthly plan that is there from the start.
    const Row rows[] = {
        {account::kPlanFundQuery, list, true},
        {account::kPlanQuery, list, true},
        {account::kPlanApply, applyLines("510051", "50", "1", "20261216", "20271216", "300", "3"), false},
        {account::kPlanModify, monthlyPlan() + applyLines("510051", "50", "9", "20261216", "20271216", "300", "0"),
         false},
        {account::kPlanDelete, "JJDJGSDM=50\r\nFUNDCODE=510051\r\n" + monthlyPlan(), false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.action);
        restart();
        // Read before the mishap is set: for the plan query this reading is the same action and
        // would use it up.
        const auto before = this->list(account::kPlanQuery).grid;
        const std::string request = "Action=" + std::to_string(r.action) + "\r\n" + r.lines;
        controls->failNext(r.action, -207001, account::kSessionEndedMessage);
        const DeskReply failed = ask(request);
        ASSERT_TRUE(failed.answered);
        EXPECT_EQ(failed["Action"], std::to_string(r.action));
        EXPECT_EQ(failed.errorNo(), -207001);
        EXPECT_EQ(failed["ErrorMessage"], account::gbk(account::kSessionEndedMessage));
        EXPECT_TRUE(failed.grid.empty());
        // Reading the list again also works for the plan query itself, since the failed request
        // has already taken the one mishap.
        EXPECT_EQ(this->list(account::kPlanQuery).grid, before);

        // The same text once more. The change and the deletion succeed only if the failed attempt
        // left the plan and its serial number as they were.
        const DeskReply next = ask(request);
        EXPECT_EQ(next.errorNo(), 0) << next["ErrorMessage"];
        EXPECT_EQ(next.grid.empty(), !r.rows);
    }
}

}  // namespace
