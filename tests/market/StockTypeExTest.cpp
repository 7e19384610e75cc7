/*
 * Checks the table of market types with its trading sessions, the price steps and the mapping
 * between finance columns and positions. Most tests run a list of cases through one lookup, with
 * values picked at the edges where the result changes. The table tests depend on order, since each
 * record added alters what later lookups find. No files or packets are involved, and each test
 * builds the objects it needs.
 */
#include "market/QMBCDealInitStock.h"
#include "market/QMBFinanceData.h"
#include "market/QMBStockTypeEx.h"

#include "core/QMBStringFunctions.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Only the type and the total minutes are set. The other fields keep the values of an empty
// StockType, so such a record has no sessions to offer.
std::unique_ptr<StockType> record(std::uint16_t type, std::int16_t totalMinutes = 240) {
    auto r = std::make_unique<StockType>();
    *r = StockType {};
    r->m_nStockType = type;
    r->m_nTotalTime = totalMinutes;
    return r;
}

std::string mark(const StockType* type, int minute) {
    QMBCHqDataBuffer text;
    // Fills the buffer first, so an empty result proves that GetTimeMark clears the old text even
    // when the type is null or the minute is out of range.
    text.CopyStr("stale");
    QMBStockTypeEx::GetTimeMark(type, minute, &text);
    return std::string(QMBBufferText(text));
}

}  // namespace

TEST(StockTypeExTest, BuiltInTableHoldsSixteenRecordsAndASecondRunAddsNothing) {
    QMBStockTypeEx table;
    // The constructor has already filled the table, so the call below is the second run.
    EXPECT_EQ(table.size(), 16u);
    table.InitMarketInfo();
    EXPECT_EQ(table.size(), 16u);
    const StockType* shsz = table.Get(0x1000);
    ASSERT_NE(shsz, nullptr);
    // Times are minutes since midnight: 570 is 09:30, 900 is 15:00 and 780 is 13:00.
    EXPECT_EQ(shsz->m_nNewTimes[0].m_nOpenTime, 570);
    EXPECT_EQ(shsz->m_nNewTimes[1].m_nCloseTime, 900);
    EXPECT_EQ(shsz->m_nTotalTime, 240);
    EXPECT_EQ(shsz->m_union.m_nAfterOpenTime, 780) << "both views of the sessions agree";
    EXPECT_EQ(shsz->m_stTypeName.m_szName[0], '\0');
    // Looks in the map itself, because Get would answer through its fallback even if the exact
    // record were absent.
    EXPECT_EQ(table.m_map.count(0x5000), 1u) << "the family record goes in after the specific ones";
    EXPECT_EQ(table.m_map.count(0x5110), 1u);
}

TEST(StockTypeExTest, LookupFallsBackToTheTypeWithoutItsKindThenToTheFamily) {
    QMBStockTypeEx table;
    struct Case {
        std::uint16_t asked;
        std::optional<std::uint16_t> found;
    };
    // The second step clears the lowest hex digit and the third keeps only the highest. So 0x5111
    // stops at 0x5110, while 0x5A01 finds no 0x5A00 and ends at 0x5000.
    const Case builtIn[] = {
        {0x1101, 0x1000}, {0x2000, std::nullopt}, {0x4501, 0x4500}, {0x4301, 0x4000}, {0x5111, 0x5110},
        {0x5A01, 0x5000}, {0x8101, 0x8000}, {0x9000, std::nullopt},
    };
    for (const Case& c : builtIn) {
        const StockType* found = table.Get(c.asked);
        ASSERT_EQ(found != nullptr, c.found.has_value()) << std::hex << c.asked;
        if (found) {
            EXPECT_EQ(found->m_nStockType, *c.found) << std::hex << c.asked;
        }
    }

    table.Add(record(0x1101));
    EXPECT_EQ(table.Get(0x1101)->m_nStockType, 0x1000) << "Add refuses a type the fallback already serves";
    // Replacing goes by the exact type, so 0x1101 gets its own record while 0x1102 is still served
    // by the family.
    table.AddAndReplace(record(0x1101));
    EXPECT_EQ(table.Get(0x1101)->m_nStockType, 0x1101);
    EXPECT_EQ(table.Get(0x1102)->m_nStockType, 0x1000);
    table.AddAndReplace(record(0x1100));
    EXPECT_EQ(table.Get(0x1102)->m_nStockType, 0x1100);
    auto replacement = record(0x1101, 99);
    table.AddAndReplace(std::move(replacement));
    EXPECT_EQ(table.Get(0x1101)->m_nTotalTime, 99);
    // Starts at 5 to show that the count is reset when the record has no times to return.
    int count = 5;
    EXPECT_EQ(table.GetTypeTime(0x1101, count), nullptr);
    EXPECT_EQ(count, 0);
}

TEST(StockTypeExTest, TimeMarksOfMinuteIndexes) {
    QMBStockTypeEx table;
    struct Case {
        std::uint16_t market;
        int minute;
        const char* text;
    };
    // Index 120 is 570 + 120 = 690, or 11:30. Index 121 is counted from the afternoon opening, 780
    // + 1, so 13:00 itself has no mark. Type 0x5110 starts at 930, and 930 + 510 = 1440 wraps to
    // 00:00.
    const Case cases[] = {
        {0x1000, 0, "09:30"}, {0x1000, 120, "11:30"}, {0x1000, 121, "13:01"}, {0x1000, 240, "15:00"},
        {0x1000, 241, ""},    {0x1000, -1, ""},       {0x5110, 510, "00:00"}, {0x5110, 511, "00:01"},
        {0x5110, 600, "01:30"}, {0x5110, 0, "15:30"},
    };
    for (const Case& c : cases) EXPECT_EQ(mark(table.Get(c.market), c.minute), c.text) << c.market << " " << c.minute;
    EXPECT_EQ(mark(nullptr, 0), "");
}

TEST(StockTypeExTest, PriceTicks) {
    struct Case {
        float price;
        std::uint16_t market;
        float tick;
    };
    // The upper bound of a price band belongs to the band: 0.25 still has step 0.001 and 0.26 has
    // 0.005. Above 9995 the step drops back to 0.001. The last two cases are other market types,
    // which get 0.05 whatever the price.
    const Case cases[] = {
        {0.25f, 0x2001, 0.001f}, {0.26f, 0x2001, 0.005f}, {0.5f, 0x2001, 0.005f}, {1.9f, 0x2001, 0.01f},
        {5.0f, 0x2001, 0.025f},  {29.0f, 0x2001, 0.05f},  {50.0f, 0x2001, 0.1f},  {99.0f, 0x2001, 0.25f},
        {150.0f, 0x2001, 0.5f},  {999.0f, 0x2001, 1.0f},  {9995.0f, 0x2001, 2.5f}, {9995.5f, 0x2001, 0.001f},
        {0.1f, 0x2003, 0.05f},   {20000.0f, 0x1103, 0.05f},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(QMBCDealInitStock::GetBSPriceDifference(c.price, c.market), c.tick) << c.price;
}

TEST(FinanceDataTest, ColumnIdsAndPositions) {
    struct Case {
        std::int32_t column;
        int position;
    };
    // Two runs of columns join without a gap in the positions: up to 11159 the position is the
    // column less 11149, and from 11172 it is the column less 11161. The columns between them have
    // none.
    const Case cases[] = {{11151, 2}, {11159, 10}, {11160, -1}, {11171, -1}, {11172, 11}, {11199, 38}, {10057, -1}};
    for (const Case& c : cases) {
        EXPECT_EQ(QMBFinanceData::GetDataIndex(c.column), c.position) << c.column;
        if (c.position >= 0) {
            EXPECT_EQ(QMBFinanceData::GetDataID(c.position), c.column) << c.column;
        }
    }
    EXPECT_EQ(QMBFinanceData::GetDataID(1), -1);
    EXPECT_EQ(QMBFinanceData::GetDataID(39), -1);

    QMBFinanceData data;
    EXPECT_TRUE(data.IsEmpty());
    data.SetDataByPos(3.5f, QMBFinanceData::GetDataIndex(11157));
    data.SetDataByPos(1.25f, QMBFinanceData::GetDataIndex(11155));
    EXPECT_FLOAT_EQ(data.GetDataByID(11157), 3.5f);
    EXPECT_FLOAT_EQ(data.GetDataByID(11160), QMBFinanceData::kNoValue);
    EXPECT_FLOAT_EQ(data.GetDataByPos(8), 3.5f) << "read back at the position it was stored at";
    EXPECT_FLOAT_EQ(data.GetDataByPos(6), 1.25f);
    data.SetDataByPos(9.0f, 38);
    EXPECT_FLOAT_EQ(data.GetDataByPos(38), 9.0f);
    EXPECT_FLOAT_EQ(data.GetDataByPos(-1), QMBFinanceData::kNoValue);
    EXPECT_FLOAT_EQ(data.GetDataByPos(39), QMBFinanceData::kNoValue);
    const CodeInfo aShare {0x1101, {'6', '0', '0', '0', '0', '0'}};
    const CodeInfo bShare {0x1102, {'9', '0', '0', '9', '0', '1'}};
    const CodeInfo index {0x1100, {'1', 'A', '0', '0', '0', '1'}};
    // The capital is the stored value times 100, from column 11157 for the A share (3.5 gives 350)
    // and from 11155 for the B share (1.25 gives 125). An index gives 0, while a null code gives
    // kNoValue.
    EXPECT_FLOAT_EQ(data.CAPITAL(&aShare), 350.0f);
    EXPECT_FLOAT_EQ(data.CAPITAL(&bShare), 125.0f);
    EXPECT_FLOAT_EQ(data.CAPITAL(&index), 0.0f);
    EXPECT_FLOAT_EQ(data.CAPITAL(nullptr), QMBFinanceData::kNoValue);
}
