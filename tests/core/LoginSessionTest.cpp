/*
 * Fills, resets and compares the global login session, and checks which account list each login
 * type gets. A table pairs the name of each session part with a function that fills it and one
 * that tells whether it is back at its first value. The reset test fills the whole table, runs one
 * reset or login-state change, and compares the parts that went back with an expected set of
 * names. These globals outlive a single test, so the fixture resets them on both sides of each
 * test and the reset loop also cleans up between its cases.
 */
#include "core/QMBLoginSession.h"
#include "core/QMBServerListDeal.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

using Scope = QMBLoginSession::ResetScope;

ZJAccountInfo oneSavedAccount() {
    ZJAccountInfo info{};
    // One character is enough to tell the row from a blank one; the braces above value-initialise
    // the rest.
    info.m_account[0] = '1';
    return info;
}

// One part of the session under the name its readers use: how a test
// fills it and whether it is at the value a new run has.
struct SessionPart {
    const char* name;
    // Must move the part off its first value, and may run when other parts of the same account set
    // are already filled.
    std::function<void()> fill;
    std::function<bool()> atFirstValue;
};

// Both lambdas refer to the string itself, so it must outlive the part; the globals passed in
// below do.
SessionPart textPart(const char* name, std::string& text) {
    return {name, [&text] { text = "880001"; }, [&text] { return text.empty(); }};
}

// Filling goes through the account set while the check reads the global list, so the part works
// only if both show the same rows.
SessionPart listPart(const char* name, const QMBZJAccountList& list, QMBZJAccountSet& accounts) {
    return {name, [&accounts] { accounts.Append(oneSavedAccount()); }, [&list] { return list.empty(); }};
}

// A choice needs an account to choose: the part adds one and chooses it.
SessionPart choicePart(const char* name, const std::int32_t& chosen, QMBZJAccountSet& accounts) {
    return {name,
            [&accounts] {
                // The list part of the same set may have added a row before. Taking Count() - 1
                // after the append gives a valid index either way: with one row it is 0, which
                // already differs from the unset value -1.
                accounts.Append(oneSavedAccount());
                accounts.Choose(accounts.Count() - 1);
            },
            [&chosen] { return chosen == -1; }};
}

// A session field without a row here is not covered by the reset test, not even by its "a new run"
// case, whose expected set is built from these names.
std::vector<SessionPart> sessionParts() {
    return {
        listPart("g_ZJAccountArray", g_ZJAccountArray, g_LoginSession.m_stockAccounts),
        choicePart("g_AccountIndex", g_AccountIndex, g_LoginSession.m_stockAccounts),
        listPart("g_QHZjAccountArray", g_QHZjAccountArray, g_LoginSession.m_futuresAccounts),
        choicePart("g_nQHAccountIndex", g_nQHAccountIndex, g_LoginSession.m_futuresAccounts),
        listPart("g_RZRQZjAccountArray", g_RZRQZjAccountArray, g_LoginSession.m_marginAccounts),
        choicePart("g_nRZRQAccountIndex", g_nRZRQAccountIndex, g_LoginSession.m_marginAccounts),
        {"g_ZQGSListArray", [] { g_LoginSession.m_brokers.Replace({ZQGSListRow{}}); }, [] { return g_ZQGSListArray.empty(); }},
        textPart("g_nsZJAccount", g_nsZJAccount),
        textPart("g_nsCurLoginAccount", g_nsCurLoginAccount),
        textPart("g_nsJyCurAccount", g_nsJyCurAccount),
        textPart("g_nsJyCurAccountPW", g_nsJyCurAccountPW),
        textPart("g_nsCurLoginRZRQAccount", g_nsCurLoginRZRQAccount),
        textPart("g_nsQHAccount", g_nsQHAccount),
        textPart("g_nsRZRQAccount", g_nsRZRQAccount),
        textPart("g_nsLastNetAddr", g_nsLastNetAddr),
        textPart("g_nsLastLoginTime", g_nsLastLoginTime),
        textPart("g_nsReserveMsg", g_nsReserveMsg),
        {"g_bIsLoginNotTrade", [] { g_bIsLoginNotTrade = true; }, [] { return !g_bIsLoginNotTrade; }},
    };
}

class LoginSessionTest : public ::testing::Test {
protected:
    void SetUp() override { g_LoginSession.Reset(Scope::All); }
    void TearDown() override { g_LoginSession.Reset(Scope::All); }
};

// What each reset, and each place that ends a login, empties; every other
// part keeps what it held.
TEST_F(LoginSessionTest, EachResetEmptiesItsPartsAndKeepsTheRest) {
    const std::set<std::string> everyPart = [] {
        std::set<std::string> names;
        for (const SessionPart& part : sessionParts()) names.insert(part.name);
        return names;
    }();
    struct Case {
        const char* what;
        std::function<void()> reset;
        // Names must match those in sessionParts() exactly; a part not named here is expected to
        // stay filled.
        std::set<std::string> emptied;
    };
    // Logging out of stock, or of every type at once, clears just the trading password, so
    // accounts, chosen indexes and the rest outlive a logout. Futures and margin logouts and a
    // successful login clear none of the parts.
    const Case cases[] = {
        {"a new run", [] { g_LoginSession.Reset(Scope::All); }, everyPart},
        {"a login announced", [] { g_LoginSession.Reset(Scope::LoginAnnounced); }, {"g_nsCurLoginAccount"}},
        {"a login starts", [] { g_LoginSession.Reset(Scope::LoginStarts); }, {"g_nsJyCurAccount", "g_nsJyCurAccountPW"}},
        {"the stock login ended", [] { g_LoginSession.Reset(Scope::StockLoginEnded); }, {"g_nsJyCurAccountPW"}},
        {"stock logout", [] { QMBServerListDeal::SetTradeLogState(0, JY_LOGIN_STOCK); }, {"g_nsJyCurAccountPW"}},
        {"every login out", [] { QMBServerListDeal::SetTradeLogState(0, JY_LOGIN_ALL); }, {"g_nsJyCurAccountPW"}},
        {"futures logout", [] { QMBServerListDeal::SetTradeLogState(0, JY_LOGIN_FUTURES); }, {}},
        {"margin logout", [] { QMBServerListDeal::SetTradeLogState(0, JY_LOGIN_MARGIN); }, {}},
        {"a login succeeds", [] { QMBServerListDeal::SetTradeLogState(1, JY_LOGIN_STOCK); }, {}},
    };
    for (const Case& c : cases) {
        const std::vector<SessionPart> parts = sessionParts();
        for (const SessionPart& part : parts) part.fill();
        // A part whose fill did nothing would later pass as emptied, so the test stops here before
        // the reset runs.
        for (const SessionPart& part : parts) ASSERT_FALSE(part.atFirstValue()) << c.what << ": " << part.name << " not filled";
        c.reset();
        // One comparison catches both mistakes. For "a login starts", two of the 18 parts must be
        // back at their first value and the other 16 must not.
        for (const SessionPart& part : parts)
            EXPECT_EQ(part.atFirstValue(), c.emptied.count(part.name) == 1)
                << c.what << ": " << part.name << (c.emptied.count(part.name) ? " kept" : " emptied");
        // Kept parts are still filled at this point; without a full reset the next case could pass
        // its filled check on leftovers.
        g_LoginSession.Reset(Scope::All);
        QMBServerListDeal::SetTradeLogState(0, JY_LOGIN_ALL);
    }
}

// The login types share three account lists; each list keeps its chosen
// index beside it.
TEST_F(LoginSessionTest, EachLoginTypeHasItsOwnAccountList) {
    struct Case {
        std::int32_t loginType;
        const QMBZJAccountList* list;
        const std::int32_t* chosen;
    };
    // Margin and futures get their own list when passed alone. Hong Kong, 0 and the stock and
    // margin bits together all give the stock list, so a margin bit in a combination does not
    // select the margin list.
    const Case cases[] = {
        {JY_LOGIN_STOCK, &g_ZJAccountArray, &g_AccountIndex},
        {JY_LOGIN_FUTURES, &g_QHZjAccountArray, &g_nQHAccountIndex},
        {JY_LOGIN_MARGIN, &g_RZRQZjAccountArray, &g_nRZRQAccountIndex},
        {JY_LOGIN_HK, &g_ZJAccountArray, &g_AccountIndex},
        {0, &g_ZJAccountArray, &g_AccountIndex},
        {JY_LOGIN_STOCK | JY_LOGIN_MARGIN, &g_ZJAccountArray, &g_AccountIndex},
    };
    for (const Case& c : cases) {
        QMBZJAccountSet& accounts = g_LoginSession.AccountsOfType(c.loginType);
        // Addresses are compared because after SetUp the lists are empty and the indexes are -1,
        // so equal contents would not tell one set from another.
        EXPECT_EQ(&accounts.List(), c.list) << "login type " << c.loginType;
        EXPECT_EQ(&accounts.Chosen(), c.chosen) << "login type " << c.loginType;
    }
}

}  // namespace
