/*
 * Checks how the items of a quote answer are measured, stepped over and read. The code type in an
 * item's CodeInfo chooses the record size; GetStructSize reports it, and GetNext adds the 32-byte
 * head to reach the next item. The real-time test reads one answer field by field through
 * ByteReader and ties those sizes to the real structs. The packet index is a global, so its test
 * sets it first.
 */
#include "CommTestSupport.h"
#include "core/ByteReader.h"
#include "market/QMBCCommRealUnPack.h"
#include "market/QuoteRecords.h"

#include <gtest/gtest.h>

#include <cstring>

using commtest::bytes;
using commtest::le32;

namespace {

// Copies at most six bytes and no terminator; a shorter code is followed by zeros from the cleared
// record.
CodeInfo quoteRecordsCode(std::uint16_t type, const char* text) {
    CodeInfo c{};
    c.m_cCodeType = type;
    std::memcpy(c.m_cCode, text, std::min<std::size_t>(std::strlen(text), 6));
    return c;
}

}  // namespace

TEST(QuoteRecordsTest, MarketTypeChoosesTheRecordSize) {
    struct Case {
        std::uint16_t type;
        int size;
    };
    const Case cases[] = {
        {0x1100, 80},  {0x1000, 112}, {0x110E, 80}, {0x1101, 112}, {0x1201, 112}, {0x2000, 108},
        {0x4101, 96},  {0x5000, 96},  {0x8100, 24}, {0x3000, 0},   {0x6000, 0},   {0x7101, 0},
        {0x9000, 0},   {0x0101, 0},   {0xF000, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        const CodeInfo info = quoteRecordsCode(c.type, "600000");
        EXPECT_EQ(QMBCCommRealUnPack::GetStructSize(&info, 0), c.size);
        // The extra bytes are added only where a record exists: 80 becomes 112, but type 0x3000
        // stays 0, so 0 keeps meaning that there is no record.
        EXPECT_EQ(QMBCCommRealUnPack::GetStructSize(&info, 32), c.size == 0 ? 0 : c.size + 32);
    }
    EXPECT_EQ(QMBCCommRealUnPack::GetStructSize(nullptr, 5), 0);
    EXPECT_EQ(QMBCCommRealUnPack::GetAddSize(), 32);
}

TEST(QuoteRecordsTest, GetNextStepsOverHeadAndRecordAndAddsToTheTotal) {
    const char items[400] = {};
    const CodeInfo index = quoteRecordsCode(0x1100, "000001");
    int size = -1;
    int total = 10;
    const char* next = QMBCCommRealUnPack::GetNext(items, &index, size, &total, 0);
    // 32 bytes of head and 80 of record make 112, and the running total goes from 10 to 122.
    EXPECT_EQ(next, items + 112);
    EXPECT_EQ(size, 80);
    EXPECT_EQ(total, 122);

    // A last argument of 20 replaces the size chosen by type, giving 32 + 20 = 52. The total may
    // be null.
    next = QMBCCommRealUnPack::GetNext(items, &index, size, nullptr, 20);
    EXPECT_EQ(next, items + 52);
    EXPECT_EQ(size, 20);
    EXPECT_EQ(QMBCCommRealUnPack::GetShareData(items), items + 32);
}

TEST(QuoteRecordsTest, GetNextCannotPassAnItemWithoutARecord) {
    const char items[64] = {};
    const CodeInfo other = quoteRecordsCode(0x3000, "X");
    int size = -1;
    int total = 7;
    // The same pointer comes back, so a loop over items has to stop here or it would never
    // advance. Not even the head is added to the total.
    EXPECT_EQ(QMBCCommRealUnPack::GetNext(items, &other, size, &total, 0), items);
    EXPECT_EQ(size, 0);
    EXPECT_EQ(total, 7);

    size = -1;
    EXPECT_EQ(QMBCCommRealUnPack::GetNext(items, nullptr, size, &total, 0), items);
    // Without a code the size is left untouched, while an unknown type sets it to 0.
    EXPECT_EQ(size, -1);
}

TEST(QuoteRecordsTest, PacketIndexWrapsAfter255Steps) {
    yyyPacketIndex = 0;
    EXPECT_EQ(QMBPacketIndex(0), 0);
    std::uint8_t last = 0;
    for (int i = 1; i <= 256; ++i) {
        last = QMBPacketIndex(1);
        if (i == 255) {
            EXPECT_EQ(last, 255);
        }
    }
    // The index is one byte: step 255 gives 255 and step 256 wraps to 0. An argument of 2 then
    // does not step.
    EXPECT_EQ(last, 0);
    EXPECT_EQ(QMBPacketIndex(2), 0);
}

TEST(QuoteRecordsTest, ARealTimeAnswerReadsThroughTheReader) {
    // An HQ_REALTIME answer with one index item: head, 4 bytes, then the item.
    const std::string head = bytes("01 02 03 00") + le32(77) + std::string(8, '\0') + std::string(4, '\0');
    // Type bytes 00 11 read as 0x1100, the 80-byte index record. The item is 8 bytes of code, 24
    // of other data and 80 of record, 112 in all.
    const std::string item = bytes("00 11") + "000001" + le32(930) + std::string(20, '\0') + le32(3000) +
                             le32(3100) + le32(2900) + le32(3050) + std::string(80 - 16, '\0');
    const std::string answer = head + item;
    ByteReader reader(answer.data(), answer.size());
    DataHead dataHead{};
    ASSERT_TRUE(reader.readRecord(dataHead));
    EXPECT_EQ(dataHead.m_lKey, 77);
    reader.skip(4);
    CodeInfo itemCode{};
    ASSERT_TRUE(reader.readRecord(itemCode));
    StockOtherData other{};
    ASSERT_TRUE(reader.readRecord(other));
    EXPECT_EQ(other.m_nTime, 930);
    const int size = QMBCCommRealUnPack::GetStructSize(&itemCode, 0);
    ASSERT_EQ(size, int(sizeof(HSIndexRealTime)));
    HSIndexRealTime now{};
    ASSERT_TRUE(reader.readRecord(now));
    EXPECT_EQ(now.m_lOpen, 3000);
    EXPECT_EQ(now.m_lNewPrice, 3050);
    EXPECT_EQ(reader.remaining(), 0u);
    // A stock record would not fit what arrived.
    HSStockRealTime tooLong{};
    // Offset 52 is 16 + 4 + 32, the start of the record, with 80 bytes left.
    ByteReader again(answer.data() + 52, answer.size() - 52);
    EXPECT_FALSE(again.readRecord(tooLong));
}

TEST(QuoteRecordsTest, HongKongLevelsReadTheirSidesCountsAndOrders) {
    HSHKStockRealTime hk{};
    // The levels are separate fields, so pointer lists let one loop fill them. Level 3 gets 3000
    // and 12 on the buy side, 6007 and 22 on the sell side; the 7 keeps sell counts from matching
    // buy counts.
    std::int32_t* buyCounts[] = {&hk.m_lBuyCount1, &hk.m_lBuyCount2, &hk.m_lBuyCount3, &hk.m_lBuyCount4, &hk.m_lBuyCount5};
    std::int32_t* sellCounts[] = {&hk.m_lSellCount1, &hk.m_lSellCount2, &hk.m_lSellCount3, &hk.m_lSellCount4,
                                  &hk.m_lSellCount5};
    std::uint16_t* buyOrders[] = {&hk.m_lBuyOrder1, &hk.m_lBuyOrder2, &hk.m_lBuyOrder3, &hk.m_lBuyOrder4, &hk.m_lBuyOrder5};
    std::uint16_t* sellOrders[] = {&hk.m_lSellOrder1, &hk.m_lSellOrder2, &hk.m_lSellOrder3, &hk.m_lSellOrder4,
                                   &hk.m_lSellOrder5};
    for (int k = 0; k < 5; ++k) {
        *buyCounts[k] = 1000 * (k + 1);
        *sellCounts[k] = 2000 * (k + 1) + 7;
        *buyOrders[k] = static_cast<std::uint16_t>(10 + k);
        *sellOrders[k] = static_cast<std::uint16_t>(20 + k);
    }
    for (int level = 1; level <= 5; ++level) {
        const HongKongBookLevel buy = HongKongLevelOf(hk, true, level), sell = HongKongLevelOf(hk, false, level);
        EXPECT_EQ(buy.count, 1000 * level) << level;
        EXPECT_EQ(buy.orders, 9 + level) << level;
        EXPECT_EQ(sell.count, 2000 * level + 7) << level;
        EXPECT_EQ(sell.orders, 19 + level) << level;
    }
    // Levels count from 1 to 5; outside that range the result is zero, not a neighbouring field.
    for (int level : {0, 6, -1}) {
        EXPECT_EQ(HongKongLevelOf(hk, true, level).count, 0) << level;
        EXPECT_EQ(HongKongLevelOf(hk, false, level).orders, 0) << level;
    }
}
