// The stock list grid: cell texts and colours per market family and column,
// the sign step, rows without a previous close, and the sort values the
// client sort uses; the ranking items, columns and menus of each market.
#include "ReportTestSupport.h"
#include "core/QMBCMenuData.h"
#include "core/QMBStringFunctions.h"
#include "market/QMBCDealInitStock.h"
#include "market/QMBPaimingItem.h"

#include <gtest/gtest.h>

using reporttest::ReportFixture;
using reporttest::bytesOf;
using reporttest::item;
using reporttest::kCode;
using reporttest::kDown;
using reporttest::kFixText;
using reporttest::kJinE;
using reporttest::kTotalHand;
using reporttest::kUp;
using reporttest::kWhite;
using reporttest::kXianShou;
using reporttest::realTimeAnswer;
using reporttest::stockItem;
using reporttest::stockRecord;

namespace {

// Fixture for the texts, colours and sort numbers of single cells. The tests pack a quote record
// into an answer item, let the list take it as a server answer, and read the finished grid, so
// they cover the whole way from record bytes to cell. Prices are passed as integers scaled by the
// market's price unit: for the shares here 10500 shows as 10.50. The second argument of the item
// helpers is the previous close, which many colours and changes are measured against.
class ReportCellsTest : public ReportFixture {
protected:
    // Shows one row holding the item in one column and answers its cell.
    std::pair<std::string, std::int32_t> cell(const std::string& oneItem, std::int16_t column) {
        // The supplied code is the same for every case; the market family under test comes from
        // the item in the answer, so a fund, index or futures item can be shown through the same
        // loaded list.
        host.supplied = {mkttest::stock(0x1101, "600000")};
        load(4, 0, 10057, 100);
        list->m_strHeadName.resize(1);
        // The head is cut to a single column, which puts the column asked for at row 0, column 0
        // of the grid.
        list->m_strHeadName[0].m_nColCode = column;
        // The packet index and key are read from the list after the load, so the answer carries
        // the values the list holds at that moment.
        deliver(realTimeAnswer(list->m_nPacketIndex, list->GetKey(), {oneItem}));
        const std::optional<QMBReportGrid> grid = list->GetGridData();
        // A missing grid comes back as a text no case expects, so the comparison fails with a
        // readable message instead of an empty optional being read.
        if (!grid) return {"no grid", 0};
        return {grid->pGrid->GetContentDataAt(0, 0), grid->pGrid->GetColorDataAt(0, 0)};
    }
    // One expected cell. Text and colour are both compared, because several rules differ in colour
    // alone; a cell that is left empty is expected as an empty text with colour -1.
    struct CellCase {
        std::string item;
        std::int16_t column;
        std::string text;
        std::int32_t colour;
    };
    // Each case runs through a load and an answer of its own. The column number is added to the
    // failure message, since all cases fail on the same two lines.
    void expectCells(const std::vector<CellCase>& cases) {
        for (const CellCase& c : cases) {
            const auto [text, colour] = cell(c.item, c.column);
            EXPECT_EQ(text, c.text) << c.column << " " << c.text;
            EXPECT_EQ(colour, c.colour) << c.column << " " << c.text;
        }
    }
};

// A share with figures chosen so that each derived column gives a different, easily checked
// number. m_fAvgPrice holds the traded amount, not a price: 1234567890 is shown as 12.35亿 in the
// amount column.
HSStockRealTime depth() {
    HSStockRealTime s = stockRecord(10500, 10100, 10800, 9900, 123456789);
    s.m_fAvgPrice = 1234567890.0f;
    s.m_lBuyPrice1 = 10490;
    // Two bid levels against one ask level: the bids total 4000 shares, or 40 hands, and the ask
    // 1000. The ratio is (4000 - 1000) / (4000 + 1000) = 60.00%, and the difference is 3000
    // shares, or 30 hands.
    s.m_lBuyCount1 = 3000;
    s.m_lBuyCount2 = 1000;
    s.m_lSellPrice1 = 10510;
    s.m_lSellCount1 = 1000;
    return s;
}

TEST_F(ReportCellsTest, StockCellsFollowTheirColumnRules) {
    const CodeInfo code = mkttest::code(0x1101, "600000");
    // The reference is 10000. A price of 9880 gives -120, shown as -0.12 and -1.20%, while an
    // unchanged price shows zeros in white. The range 10800 - 9900 over 10000 gives 9.00%. Volumes
    // are in shares and are shown in hands of 100: 123456789 becomes 123.46万, 500 becomes 5 and
    // 2500000 becomes 2.50万. The last case is a column number without a rule, which must give the
    // empty mark in white.
    expectCells({
        {stockItem(code, 10000, 10500), 10049, "10.50", kUp},
        {stockItem(code, 10000, 9880), 10049, "9.88", kDown},
        {stockItem(code, 10000, 9880), 10050, "-0.12", kDown},
        {stockItem(code, 10000, 9880), 10057, "-1.20%", kDown},
        {stockItem(code, 10000, 10000), 10050, "0.00", kWhite},
        {stockItem(code, 10000, 10000), 10057, "0.00%", kWhite},
        {stockItem(code, 10000, 0), 10057, "—", kWhite},
        {stockItem(code, 10000, 0), 10049, "—", kWhite},
        {item(code, 10000, bytesOf(depth())), 10051, "123.46万", kTotalHand},
        {item(code, 10000, bytesOf(depth())), 10067, "12.35亿", kJinE},
        {item(code, 10000, bytesOf(depth())), 10070, "9.00%", kUp},
        {item(code, 10000, bytesOf(depth())), 10055, "10.49", kUp},
        {item(code, 10000, bytesOf(depth())), 10103, "30", kXianShou},
        {item(code, 10000, bytesOf(depth())), 10062, "40", kFixText},
        {item(code, 10000, bytesOf(depth())), 10071, "60.00%", kUp},
        {item(code, 10000, bytesOf(depth())), 10072, "30", kUp},
        {item(code, 10000, bytesOf(depth())), 10059, "10.00", kWhite},
        {item(code, 10000, bytesOf(depth()), 500), 10052, "5", kXianShou},
        {item(code, 10000, bytesOf(depth()), 0, 0, 0), 10065, "—", kWhite},
        {item(code, 10000, bytesOf(depth()), 0, 0, 2500000), 10065, "2.50万", kDown},
        {item(code, 10000, bytesOf(depth())), 10122, "—", kTotalHand},
        {item(code, 10000, bytesOf(depth())), 12345, "—", kWhite},
    });
}

// A share that has not traded today (suspended, or before its first trade)
// has an amount of 0: the amount rule writes the integer, as the quote panel
// does, while the figures that need a trade show the empty mark.
TEST_F(ReportCellsTest, AnAmountOfNothingIsTheIntegerZero) {
    // Value initialisation leaves price and amount at zero, as in a record with no trade yet.
    HSHKStockRealTime hk{};
    HSIndexRealTime index{};
    index.m_nHand = 100;
    const CodeInfo share = mkttest::code(0x1201, "000058");
    const CodeInfo hongKong = mkttest::code(0x2101, "01001");
    const CodeInfo composite = mkttest::code(0x1100, "1A0001");
    // The previous closes are all nonzero, so the empty marks in the last three cases come from
    // the missing trade and not from a missing reference.
    expectCells({
        {item(share, 41200, bytesOf(stockRecord(0))), 10067, "0", kJinE},
        {item(hongKong, 58350, bytesOf(hk)), 10067, "0", kJinE},
        {item(composite, 3000000, bytesOf(index)), 10067, "0", kJinE},
        {item(share, 41200, bytesOf(stockRecord(0))), 10049, "—", kWhite},
        {item(share, 41200, bytesOf(stockRecord(0))), 10050, "—", kWhite},
        {item(share, 41200, bytesOf(stockRecord(0))), 10069, "—", kWhite},
    });
}

// The average price (amount over shares) is rounded to the nearest unit of
// the price, as the quote panel and the time-share chart round it.
TEST_F(ReportCellsTest, TheAveragePriceIsRoundedToTheNearestUnit) {
    const CodeInfo fund = mkttest::code(0x1104, "510050");  // prices to the thousandth
    // The traded volume is fixed at 100000 shares, so the amount alone decides the fraction:
    // 250060 / 100000 = 2.5006, which is 2500.6 thousandths and shows as 2.501. Cutting the
    // fraction off would show 2.500. These amounts are small enough for a float to hold exactly,
    // so the half in the last case is a true half.
    const auto traded = [](float amount) {
        HSStockRealTime s = stockRecord(2500, 2490, 2510, 2480, 100000);
        s.m_fAvgPrice = amount;
        return bytesOf(s);
    };
    expectCells({
        {item(fund, 2490, traded(250060.0f)), 10069, "2.501", kUp},  // 2500.6 thousandths
        {item(fund, 2490, traded(250040.0f)), 10069, "2.500", kUp},  // 2500.4
        {item(fund, 2490, traded(249050.0f)), 10069, "2.491", kUp},  // 2490.5: a half goes up
    });
}

TEST_F(ReportCellsTest, OrderRatioWithEqualSidesShowsTheEmptyMarkInWhite) {
    HSStockRealTime s = stockRecord(10500);
    // Equal sides give (700 - 700) / 1400 = 0. This column must then show the empty mark, not
    // 0.00%.
    s.m_lBuyCount1 = s.m_lSellCount1 = 700;
    const auto [text, colour] = cell(item(mkttest::code(0x1101, "600000"), 10000, bytesOf(s)), 10071);
    EXPECT_EQ(text, "—");
    EXPECT_EQ(colour, kWhite);
}

TEST_F(ReportCellsTest, OtherMarketsUseTheirOwnRecordsAndReferences) {
    // The index fields use other scales than a share's: the total of 250000000 shows as 250万 after
    // division by 100, while the amount of 3000000 shows as 3.00亿, a hundred times the stored
    // number.
    HSIndexRealTime index{};
    index.m_lNewPrice = 3150000;
    index.m_lTotal = 250000000;
    index.m_fAvgPrice = 3000000.0f;
    index.m_nHand = 100;
    // Settlement and previous close differ on purpose. Against the settlement the change is
    // 3900000 - 3800000, shown as 100; against the previous close of 3700000 it would be 200.
    HSQHRealTime futures{};
    futures.m_lNewPrice = 3900000;
    futures.m_lPreJieSuanPrice = 3800000;
    futures.m_lChiCangLiang = 1200;
    futures.m_nHand = 1;
    // Both prices lie below the previous close of 70000, so a comparison would colour both as
    // falling. Only the latest price follows that rule. Four decimals are shown here: 68000 is
    // 6.8000.
    HSWHRealTime forex{};
    forex.m_lNewPrice = 68000;
    forex.m_lMaxPrice = 69000;
    // The bid of 57900 lies above the previous close of 57000 but below the IEP of 58000, so its
    // colour tells which of the two was used as the reference.
    HSHKStockRealTime hk{};
    hk.m_lNewPrice = 58000;
    hk.m_lBuyPrice = 57900;
    hk.m_lSellPrice = 58100;
    hk.m_lIEP = 58000;
    expectCells({
        {item(mkttest::code(0x1100, "1A0001"), 3000000, bytesOf(index)), 10049, "3150.00", kUp},
        {item(mkttest::code(0x1100, "1A0001"), 3000000, bytesOf(index)), 10051, "250万", kTotalHand},
        {item(mkttest::code(0x1100, "1A0001"), 3000000, bytesOf(index)), 10067, "3.00亿", kJinE},
        // Futures change against the previous settlement, not the previous close.
        {item(mkttest::code(0x4101, "IF2612"), 3700000, bytesOf(futures)), 10050, "100", kUp},
        {item(mkttest::code(0x4101, "IF2612"), 3700000, bytesOf(futures)), 10172, "1200", kTotalHand},
        {item(mkttest::code(0x4101, "IF2612"), 3700000, bytesOf(futures)), 10059, "3800", kWhite},
        {item(mkttest::code(0x4101, "IF2612"), 3700000, bytesOf(futures)), 10186, "", -1},
        // Foreign exchange highs show in the rise colour whatever their value.
        {item(mkttest::code(0x8100, "USDCNY"), 70000, bytesOf(forex)), 10053, "6.9000", kUp},
        {item(mkttest::code(0x8100, "USDCNY"), 70000, bytesOf(forex)), 10049, "6.8000", kDown},
        // Hong Kong bids against the IEP.
        {item(mkttest::code(0x2101, "01001"), 57000, bytesOf(hk)), 10055, "57.900", kDown},
        {item(mkttest::code(0x2101, "01001"), 57000, bytesOf(hk)), 10056, "58.100", kUp},
    });
}

TEST_F(ReportCellsTest, RowOfAMarketWithoutFormatterShowsNoText) {
    // The returned cell is not needed; the call is made to leave a loaded row in the list, which
    // the next line then moves to another market.
    cell(stockItem(mkttest::code(0x1101, "600000"), 10000, 10500), 10049);
    // The code type is changed in the stored row, after the answer was accepted, so the lack of a
    // formatter is met only when the grid is built again. The cell must come out empty with colour
    // -1 and not keep the 10.50 from before.
    list->m_pData[0]->Stock.m_ciStockCode.m_cCodeType = 0x3101;
    const std::optional<QMBReportGrid> grid = list->GetGridData();
    ASSERT_TRUE(grid);
    EXPECT_EQ(std::string(grid->pGrid->GetContentDataAt(0, 0)), "");
    EXPECT_EQ(grid->pGrid->GetColorDataAt(0, 0), -1);
}

// Levels below the best bid or above the best ask are worked out from the best price: the second
// level is one tick away and the third is two. With a tick of 0.01 the third ask is 1510 + 2 * 10
// = 1530. A step cut down to 9 would give 1528, and a second bid of 1491 instead of 1490.
TEST_F(ReportCellsTest, HongKongDeeperLevelsAreWholeTicksFromTheBestPrices) {
    // 0.01 as a float times 1000 is a hair below 10: the step must still be 10.
    struct Case {
        std::int32_t buy, sell;
        std::int16_t column;
        std::int32_t expected;
    };
    const Case cases[] = {
        {57900, 58150, 10104, 57650},  // second bid, tick 0.25
        {1500, 1510, 10104, 1490},     // second bid, tick 0.01
        {1500, 1510, 10116, 1530},     // third ask, tick 0.01
        {3000, 3025, 10106, 2950},     // third bid, tick 0.025
    };
    const CodeInfo code = mkttest::code(0x2101, "01001");
    for (const Case& c : cases) {
        HSHKStockRealTime hk{};
        hk.m_lNewPrice = c.buy;
        hk.m_lBuyPrice = c.buy;
        hk.m_lSellPrice = c.sell;
        hk.m_lIEP = c.buy;
        QMBCHqDataBuffer expected;
        // The expected text is made with the program's own number formatting and decimals for this
        // code, so the test checks the level and does not fix how many decimals are written.
        QMBCMsgWnd::LongToString(c.expected, 0, 1000, QMBCMsgWnd::GetStockPriceDecimal(&code, 0), &expected);
        const auto [text, colour] = cell(item(code, c.buy, bytesOf(hk)), c.column);
        // The sign shows the side of the IEP; the level itself is what is checked here.
        const auto unsigned_ = [](std::string t) {
            // Removes one leading sign at most, and copes with an empty text, where front() must
            // not be called.
            return !t.empty() && (t.front() == '+' || t.front() == '-') ? t.substr(1) : t;
        };
        EXPECT_EQ(unsigned_(text), unsigned_(std::string(QMBBufferText(expected)))) << c.buy << " column " << c.column;
    }
}

// Guards the reference used for computed levels. With the 0.25 tick from the table above, the
// second bid is 57650: over the previous close of 57000 but under the IEP of 58000, so measuring
// it against the close would colour it as rising.
TEST_F(ReportCellsTest, HongKongDeeperBidBelowTheIepIsFalling) {
    HSHKStockRealTime hk{};
    hk.m_lNewPrice = 58000;
    hk.m_lBuyPrice = 57900;
    hk.m_lIEP = 58000;
    const auto [text, colour] = cell(item(mkttest::code(0x2101, "01001"), 57000, bytesOf(hk)), 10104);
    EXPECT_EQ(colour, kDown) << text;
}

TEST_F(ReportCellsTest, RowWithoutPreviousCloseKeepsItsDataCellsButGetsNameAndCode) {
    host.supplied = {mkttest::stock(0x1101, "600000")};
    load(4, 0, 10057, 100);
    list->m_strHeadName.resize(2);
    // The first column shows name and code, the second the latest price. Two columns are needed to
    // see that one is rewritten while the other keeps its content.
    list->m_strHeadName[0].m_nColCode = 10058;
    list->m_strHeadName[1].m_nColCode = 10049;
    deliver(realTimeAnswer(list->m_nPacketIndex, list->GetKey(), {stockItem(mkttest::code(0x1101, "600000"), 10000, 10500)}));
    ASSERT_TRUE(list->GetGridData());
    ASSERT_EQ(std::string(list->m_pGridData->GetContentDataAt(0, 1)), "10.50");
    // A new request without a new load, so the grid filled by the first answer is still there when
    // the second one arrives. The packet index is read again for that answer.
    list->RequestData(nullptr);
    // The previous close is 0 and the price 10900. Had the price cell been written, it would show
    // 10.90; the old 10.50 proves it was skipped.
    deliver(realTimeAnswer(list->m_nPacketIndex, list->GetKey(), {stockItem(mkttest::code(0x1101, "600001"), 0, 10900)}));
    ASSERT_TRUE(list->GetGridData());
    EXPECT_EQ(std::string(list->m_pGridData->GetContentDataAt(0, 0)), " 600001");
    EXPECT_EQ(list->m_pGridData->GetColorDataAt(0, 0), kCode);
    // The kept price belongs to the earlier code 600000, although the first column already shows
    // 600001.
    EXPECT_EQ(std::string(list->m_pGridData->GetContentDataAt(0, 1)), "10.50") << "the old price stays";
}

// The sort value must be in the unit the user reads: percent for the change, price units for the
// price, hands for the volume. The volume is divided as whole numbers, so 123456789 shares give
// 1234567 with the fraction dropped. The name column has no number and sorts as 0.
TEST_F(ReportCellsTest, SortValuesAreTheNumbersTheCellsShow) {
    const CodeInfo code = mkttest::code(0x1101, "600000");
    struct Case {
        std::string item;
        std::int16_t pageItem;
        double value;
    };
    const Case cases[] = {
        {stockItem(code, 10000, 9880), 10057, -1.2},
        {stockItem(code, 10000, 10500), 10049, 10.5},
        {item(code, 10000, bytesOf(depth())), 10051, 1234567},
        {item(code, 10000, bytesOf(depth())), 10070, 9.0},
        {stockItem(code, 10000, 10500), 10058, 0},
    };
    for (const Case& c : cases) {
        cell(c.item, 10049);
        // The value is chosen by the list's page item and not by the column shown, so the cell
        // call above serves only to fill the row.
        list->m_nPageItem = c.pageItem;
        EXPECT_NEAR(list->GetSortColData(*list->m_pData[0]), c.value, 1e-9) << c.pageItem;
    }
    // The overload on plain numbers divides by the unit: -500 / 100 = -5. A unit of 0 must be
    // caught before the division, or the result would be infinite and upset the sort.
    EXPECT_EQ(QMBCReportBase::GetSortColData(-500.0, 0, 100, 2), -5.0);
    EXPECT_EQ(QMBCReportBase::GetSortColData(500.0, 0, 0, 2), 0.0) << "no unit, no value";
}

// ---- Ranking items ----

struct ItemCase {
    std::int32_t item;
    std::uint16_t market;
    std::int32_t expected;
};

// Runs one table against either rule, as both take an item and a market. The item is printed in
// decimal and the market in hexadecimal, the way the tables write them.
void expectItems(std::int32_t (*rule)(std::int32_t, std::uint16_t), const std::vector<ItemCase>& cases) {
    for (const ItemCase& c : cases) EXPECT_EQ(rule(c.item, c.market), c.expected) << c.item << " " << std::hex << c.market;
}

// Turns a ranking item into the column that holds its figures. The same item can lead to different
// columns: 4 gives 10067 for 0x1101 but 10172 for 0x4601. Where a market has no column for it, the
// result is 10057, the change percent.
TEST(PaimingItemTest, RankingColumnsPerMarket) {
    expectItems(QMBPaimingItem::GetPaimingCol,
                {{4, 0x1101, 10067},     {4, 0x4601, 10172},     {4, 0x4651, 10057},    {6, 0x1103, 10057},
                 {6, 0x1101, 10122},     {5, 0x1101, 10071},     {7, 0x110A, 10057},    {7, 0x1101, 10083},
                 {10171, 0x1101, 10051}, {10171, 0x1100, 10051}, {4, 0x1100, 10067},    {10070, 0x8100, 10070},
                 {2, 0x1101, 10057},     {3, 0x1101, 10057},     {4104, 0x1101, 10057}, {10099, 0x8100, 10099},
                 {10171, 0x4101, 10171}, {10172, 0x1101, 10057}});
}

// This rule decides which item is requested, before any column is chosen. An accepted item keeps
// its own number: 5 stays 5 for 0x1101, and the column rule above then maps it to 10071. For
// 0x1100 it is replaced by 10057 at once.
TEST(PaimingItemTest, RequestedItemsFallBackToChangePercentWhereTheMarketHasNoSuchRanking) {
    expectItems(QMBPaimingItem::CalPaimingItem,
                {{1743, 0x1101, 10057},  {1743, 0x8100, 10057},  {10070, 0x5101, 10070}, {4, 0x5101, 10057},
                 {4, 0x4101, 4},         {10171, 0x1100, 10171}, {5, 0x1100, 10057},     {5, 0x1101, 5},
                 {6, 0x1103, 10057},     {6, 0x1101, 6},         {4104, 0x110A, 10057},  {4104, 0x1101, 4104},
                 {10060, 0x1101, 10060}, {10122, 0x1101, 10057}});
}

TEST(PaimingItemTest, RankingMenusOfferWhatEachMarketRanks) {
    struct Case {
        std::uint16_t market;
        std::vector<std::string> captions;
    };
    const Case cases[] = {
        {0x1101, {"逆序", "涨幅", "振幅", "成交量", "量比", "总值", "委比", "换手率"}},
        {0x1103, {"逆序", "涨幅", "振幅", "成交量", "量比", "总值", "委比"}},
        {0x8000, {"逆序", "涨幅", "振幅"}},
        {0x4651, {"逆序", "涨幅", "振幅"}},
        {0x4101, {"逆序", "涨幅", "振幅", "成交量", "总持仓"}},
        {0x1100, {"逆序", "涨幅", "振幅", "成交量", "总持仓"}},
    };
    for (const Case& c : cases) {
        // A fresh menu for each market, so that the count and captions come from one call. The
        // captions are compared as a list, which makes their order part of the check.
        QMBCMenuData menu;
        EXPECT_EQ(QMBPaimingItem::GetPaimingMenu(&menu, c.market), static_cast<int>(c.captions.size())) << std::hex << c.market;
        std::vector<std::string> captions;
        for (int i = 0; i < menu.GetCount(); ++i) captions.push_back(menu.GetDataAt(i)->m_strName);
        EXPECT_EQ(captions, c.captions) << std::hex << c.market;
    }
    QMBCMenuData common;
    EXPECT_EQ(QMBPaimingItem::GetPaimingMenuComm(&common), 2);
    EXPECT_EQ(common.GetDataAt(0)->m_nID, MENU_PAIMING_ASCEND);
    QMBCMenuData none;
    EXPECT_EQ(QMBPaimingItem::GetMarketMenu(&none, 0x1101), 0) << "no code-table loader";
}

}  // namespace
