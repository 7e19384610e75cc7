// What the trading workspace and the screens know of a page id: whether the
// factory makes it, whether it takes the whole height, the login its menu
// entry needs, and the two margin rules (the margin pages, and the margin
// messages, which add 3706 and 3707).
#include "core/QMBServerListDeal.h"
#include "trade/PlainQueries.h"
#include "trade/TradePages.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

// The expected answers for one id, where login 0 means that none is needed. The flags do not imply
// each other: 3841 takes the full height without being made by the factory, and 3706 counts as a
// margin message but not as a margin page.
struct PageCase {
    std::int64_t id;
    bool made;
    bool fullHeight;
    std::int32_t login;
    bool marginPage;
    bool marginMessage;
};

// Many ids sit on either side of a boundary, such as 3800 and 3801, 4199 and 4200, 4600 and 4601,
// or 4699 and 4700, so a range check that is off by one fails here. 3705 and 3708 do the same for
// the two extra margin messages, and -1 shows that a negative id matches nothing.
constexpr PageCase kPageCases[] = {
    {3705, false, false, 0, false, false},
    {3706, false, false, 0, false, true},
    {3707, false, false, 0, false, true},
    {3708, false, false, 0, false, false},
    {3800, false, false, 0, false, false},
    {3801, false, false, JY_LOGIN_STOCK, false, false},
    {3803, true, false, JY_LOGIN_STOCK, false, false},
    {3806, false, false, JY_LOGIN_STOCK, false, false},
    {3810, true, true, JY_LOGIN_STOCK, false, false},
    {3816, true, true, JY_LOGIN_STOCK, false, false},
    {3822, true, false, JY_LOGIN_STOCK, false, false},
    {3829, true, true, JY_LOGIN_STOCK, false, false},
    {3841, false, true, JY_LOGIN_STOCK, false, false},
    {3843, false, true, JY_LOGIN_STOCK, false, false},
    {3844, true, false, JY_LOGIN_STOCK, false, false},
    {4031, true, true, JY_LOGIN_STOCK, false, false},
    {4044, true, true, JY_LOGIN_STOCK, false, false},
    {4199, false, false, JY_LOGIN_STOCK, false, false},
    {4200, false, false, 0, false, false},
    {4201, false, false, JY_LOGIN_FUTURES, false, false},
    {4299, false, false, JY_LOGIN_FUTURES, false, false},
    {4600, false, false, 0, false, false},
    {4601, false, false, JY_LOGIN_MARGIN, true, true},
    {4602, true, false, JY_LOGIN_MARGIN, true, true},
    {4620, true, true, JY_LOGIN_MARGIN, true, true},
    {4638, true, false, JY_LOGIN_MARGIN, true, true},
    {4699, true, true, JY_LOGIN_MARGIN, true, true},
    {4700, false, false, 0, false, false},
    {-1, false, false, 0, false, false},
};

TEST(TradePagesTest, EachPageIdHasItsFactoryHeightLoginAndMarginRules) {
    for (const PageCase& c : kPageCases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(tradepage::IsTradePage(c.id), c.made);
        EXPECT_EQ(tradepage::IsFullHeightPage(c.id), c.fullHeight);
        EXPECT_EQ(tradepage::MenuTapLogin(c.id), c.login);
        EXPECT_EQ(tradepage::IsMarginPage(c.id), c.marginPage);
        EXPECT_EQ(tradepage::IsMarginMessage(c.id), c.marginMessage);
    }
}

// A screen's own gate also knows the Hong Kong pages and the second stock
// range, which the menu opens without a login.
TEST(TradePagesTest, TheScreenGateAsksForLoginsTheMenuDoesNot) {
    // Where the menu asks for a login, the gate asks for the same one. They differ only at 4301,
    // 4349, 4451 and 4599, where the menu answers 0; the neighbours 4300, 4350, 4450 and 4600 fix
    // the ends of those two ranges.
    struct Case {
        std::int64_t id;
        std::int32_t menu;
        std::int32_t gate;
    };
    const Case cases[] = {
        {3800, 0, 0},
        {3801, JY_LOGIN_STOCK, JY_LOGIN_STOCK},
        {4199, JY_LOGIN_STOCK, JY_LOGIN_STOCK},
        {4201, JY_LOGIN_FUTURES, JY_LOGIN_FUTURES},
        {4300, 0, 0},
        {4301, 0, JY_LOGIN_STOCK},
        {4349, 0, JY_LOGIN_STOCK},
        {4350, 0, 0},
        {4450, 0, 0},
        {4451, 0, JY_LOGIN_HK},
        {4599, 0, JY_LOGIN_HK},
        {4600, 0, 0},
        {4601, JY_LOGIN_MARGIN, JY_LOGIN_MARGIN},
        {4699, JY_LOGIN_MARGIN, JY_LOGIN_MARGIN},
        {4700, 0, 0},
        {tradepage::kCommPassword, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(tradepage::MenuTapLogin(c.id), c.menu);
        EXPECT_EQ(tradepage::ScreenGateLogin(c.id), c.gate);
    }
}

TEST(TradePagesTest, TheMenuPostsItsLoginsAndLogoutsAsTheyAre) {
    struct Case {
        std::int64_t id;
        bool command;
    };
    // The commands are single ids and not a range: 3802 is one but 3803 is a page, 4201 and 4205
    // are but 4202 is not, and 4650 is but 4649 is not.
    const Case cases[] = {{3801, true},  {3802, true},  {4201, true},  {4205, true}, {4468, true},
                          {4469, true},  {4650, true},  {4649, false}, {3803, false}, {3835, false},
                          {4202, false}, {4602, false}, {0, false}};
    for (const Case& c : cases) EXPECT_EQ(tradepage::IsLoginCommand(c.id), c.command) << c.id;
}

TEST(TradePagesTest, EveryPageTheFactoryMakesIsListedOnce) {
    // Starting j after i compares each pair once and never an entry with itself. A repeated id
    // would make a lookup by id ambiguous.
    for (std::size_t i = 0; i < std::size(tradepage::kTradePages); ++i)
        for (std::size_t j = i + 1; j < std::size(tradepage::kTradePages); ++j)
            EXPECT_NE(tradepage::kTradePages[i].id, tradepage::kTradePages[j].id) << i << " " << j;
    // Adding or removing a page means changing this count too. The count alone does not notice one
    // id being swapped for another.
    EXPECT_EQ(std::size(tradepage::kTradePages), 70u);
}

TEST(TradePagesTest, TheTransferKindsWithoutAPageAreNotMadeByTheFactory) {
    const std::int64_t kinds[] = {tradepage::kMarginBankBalance, tradepage::kMarginSharesOwed, 4230, 4231};
    for (std::int64_t kind : kinds) EXPECT_FALSE(tradepage::IsTradePage(kind)) << kind;
    // Both numbers lie between 4601 and 4699, where the first table has its margin pages, so
    // falling in that range does not make an id a page.
    EXPECT_EQ(tradepage::kMarginBankBalance, 4633u);
    EXPECT_EQ(tradepage::kMarginSharesOwed, 4618u);
}

TEST(TradePagesTest, OnlyKinds4230And4231GoAsAction172) {
    struct Case {
        std::int64_t kind;
        bool action172;
    };
    // The neighbours 4229 and 4232 close the pair on both sides, and -4230 shows that the sign
    // counts.
    const Case cases[] = {{4229, false}, {4230, true}, {4231, true}, {4232, false},
                          {tradepage::kBankToDealer, false}, {tradepage::kFundAccountBankToDealer, false},
                          {tradepage::kMarginBankToDealer, false}, {-4230, false}};
    for (const Case& c : cases) EXPECT_EQ(tradepage::IsAction172TransferKind(c.kind), c.action172) << c.kind;
}

TEST(TradePagesTest, EachPlainQueryRowIsAPageTheFactoryMakesAndHasOneRow) {
    for (std::size_t i = 0; i < std::size(kPlainQueries); ++i) {
        // This has to be a reference: the check below compares addresses, and a copy would never
        // match the table's own entry.
        const PlainQuery& row = kPlainQueries[i];
        EXPECT_TRUE(tradepage::IsTradePage(row.page)) << row.page;
        // Comparing addresses also catches duplicates. If two rows had the same page, the lookup
        // could return only one of them, and the check would fail for the other.
        EXPECT_EQ(FindPlainQuery(row.page), &row) << row.page;
    }
    // A page without a row gives a null pointer, so a caller must test the result before using it.
    EXPECT_EQ(FindPlainQuery(tradepage::kTodayOrderQuery), nullptr);
    // A null first argument is answered with false instead of being dereferenced.
    EXPECT_FALSE(SetPlainQuery(nullptr, tradepage::kPositionQuery));
}

}  // namespace
