// The saved accounts of one login type: the count is the list's, and the
// choice is a place in the list or none, whatever changed the list.
#include "core/QMBLoginSession.h"
#include "comm/TradeRequestRecords.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

namespace {

// Accounts "<prefix>1" to "<prefix><n>".
QMBZJAccountList accountSetList(int n, const char* prefix) {
    QMBZJAccountList list;
    for (int i = 1; i <= n; ++i) {
        // Value-initialised, so every field except m_account starts at zero.
        ZJAccountInfo info{};
        // Names count from 1 while places count from 0, so the account at place 2 of an "a" list
        // is "a3". The table below relies on that shift.
        SetRecordField(info.m_account, prefix + std::to_string(i));
        list.push_back(info);
    }
    return list;
}

// One row gives the state before, one change and the state expected after it. A choice of -1
// stands for none, before and after.
struct AccountSetCase {
    const char* what;
    int accounts;  // the list before: "a1" …
    int chosen;    // the choice before
    // Only the Choose changes pass on an answer of the set itself. Replace, Append and Clear are
    // wrapped to return true, so for those rows the answer column is a constant.
    std::function<bool(QMBZJAccountSet&)> change;
    bool answer;
    int count;
    int chosenAfter;
    const char* chosenAccount;  // nullptr: none
};

TEST(AccountSetTest, TheCountIsTheListsAndTheChoiceStaysInIt) {
    const auto choose = [](std::int32_t n) { return [n](QMBZJAccountSet& set) { return set.Choose(n); }; };
    const auto replace = [](int n) {
        return [n](QMBZJAccountSet& set) {
            set.Replace(accountSetList(n, "b"));
            return true;
        };
    };
    const auto append = [](QMBZJAccountSet& set) {
        // The one-account list is a temporary that lives to the end of this statement, long enough
        // for front() to be read.
        set.Append(accountSetList(1, "c").front());
        return true;
    };
    const auto clear = [](QMBZJAccountSet& set) {
        set.Clear();
        return true;
    };
    // The choice is kept as a place, not as an account: with place 1 chosen, replacing a1..a3 by
    // b1..b5 leaves 1 chosen, which is now "b2". With place 2 chosen and only b1 and b2 put in,
    // the place is gone and the choice falls to -1. A refused Choose also drops the choice made
    // before, as the rows for 3 and -1 show.
    const AccountSetCase cases[] = {
        {"choose the last", 3, -1, choose(2), true, 3, 2, "a3"},
        {"choose the first", 3, 2, choose(0), true, 3, 0, "a1"},
        {"choose past the end", 3, 1, choose(3), false, 3, -1, nullptr},
        {"choose below the first", 3, 1, choose(-1), false, 3, -1, nullptr},
        {"choose in an empty set", 0, -1, choose(0), false, 0, -1, nullptr},
        {"clear", 3, 2, clear, true, 0, -1, nullptr},
        {"clear an empty set", 0, -1, clear, true, 0, -1, nullptr},
        {"replace, longer: the choice stays", 3, 1, replace(5), true, 5, 1, "b2"},
        {"replace, the choice still in", 3, 2, replace(3), true, 3, 2, "b3"},
        {"replace, shorter: the choice goes", 3, 2, replace(2), true, 2, -1, nullptr},
        {"replace with nothing", 3, 0, replace(0), true, 0, -1, nullptr},
        {"replace with none chosen", 3, -1, replace(2), true, 2, -1, nullptr},
        {"append: the choice stays", 2, 1, append, true, 3, 1, "a2"},
        {"append to an empty set", 0, -1, append, true, 1, -1, nullptr},
    };
    for (const AccountSetCase& c : cases) {
        SCOPED_TRACE(c.what);
        QMBZJAccountSet set;
        set.Replace(accountSetList(c.accounts, "a"));
        // Choose(-1) is refused and leaves none chosen, so rows that start without a choice expect
        // false here.
        ASSERT_EQ(set.Choose(c.chosen), c.chosen >= 0);
        EXPECT_EQ(c.change(set), c.answer);
        EXPECT_EQ(set.Count(), c.count);
        EXPECT_EQ(set.List().size(), static_cast<std::size_t>(c.count));
        EXPECT_EQ(set.Chosen(), c.chosenAfter);
        const ZJAccountInfo* chosen = set.ChosenAccount();
        if (c.chosenAccount) {
            ASSERT_NE(chosen, nullptr);
            EXPECT_EQ(RecordFieldText(chosen->m_account), c.chosenAccount);
            // Compares addresses, not contents: the chosen account has to be the element inside
            // the list itself, not a copy of it.
            EXPECT_EQ(chosen, &set.List()[static_cast<std::size_t>(c.chosenAfter)]);
        } else {
            EXPECT_EQ(chosen, nullptr);
        }
    }
}

// A new run empties every set: no accounts, none chosen.
TEST(AccountSetTest, ANewRunLeavesNoAccountsAndNoChoice) {
    for (QMBZJAccountSet* set :
         {&g_LoginSession.m_stockAccounts, &g_LoginSession.m_futuresAccounts, &g_LoginSession.m_marginAccounts}) {
        set->Replace(accountSetList(2, "a"));
        // Place 1 is the last of two, so each set has both accounts and a choice to lose before
        // the reset.
        ASSERT_TRUE(set->Choose(1));
    }
    g_LoginSession.Reset(QMBLoginSession::ResetScope::All);
    for (const QMBZJAccountSet* set :
         {&g_LoginSession.m_stockAccounts, &g_LoginSession.m_futuresAccounts, &g_LoginSession.m_marginAccounts}) {
        EXPECT_EQ(set->Count(), 0);
        EXPECT_EQ(set->Chosen(), -1);
        EXPECT_EQ(set->ChosenAccount(), nullptr);
    }
    EXPECT_TRUE(g_ZJAccountArray.empty());
    EXPECT_EQ(g_AccountIndex, -1);
}

}  // namespace
