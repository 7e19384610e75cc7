/*
 * Pins down the byte layout and the failure rules of ByteReader, ReadAt and ByteWriter on short
 * byte strings written out by hand. The reader moves a cursor through one buffer and keeps a
 * failure state that sticks, so a caller can read several fields in a row and ask ok() once at the
 * end. ReadAt takes an offset instead of a cursor and answers zero when the field does not fit.
 * The writer is tried both on a string that grows and on a caller's block of fixed size.
 */
#include "CommTestSupport.h"
#include "core/ByteReader.h"
#include "core/ByteWriter.h"
#include "market/QuoteRecords.h"

#include <gtest/gtest.h>

using commtest::bytes;

TEST(ByteReaderTest, ReadsLittleEndianValuesInOrder) {
    // FE FF is 0xFFFE, which is -2 as a signed 16-bit value, and 00 00 80 3F is the IEEE 754
    // pattern of 1.0f. The fields take 1 + 2 + 2 + 4 + 4 = 13 bytes, the whole string.
    const std::string data = bytes("01 34 12 FE FF 78 56 34 12 00 00 80 3F");
    ByteReader reader(data.data(), data.size());
    EXPECT_EQ(reader.readU8(), 0x01);
    EXPECT_EQ(reader.readU16(), 0x1234);
    EXPECT_EQ(reader.readI16(), -2);
    EXPECT_EQ(reader.readI32(), 0x12345678);
    EXPECT_EQ(reader.readF32(), 1.0f);
    EXPECT_TRUE(reader.ok());
    EXPECT_EQ(reader.remaining(), 0u);
}

TEST(ByteReaderTest, AReadPastTheEndFailsWithoutMovingAndStaysFailed) {
    const std::string data = bytes("01 02 03");
    ByteReader reader(data.data(), data.size());
    EXPECT_EQ(reader.readU16(), 0x0201);
    // One byte is left and four are asked for, so the answer is 0 and the offset stays at 2.
    EXPECT_EQ(reader.readI32(), 0);
    EXPECT_FALSE(reader.ok());
    EXPECT_EQ(reader.offset(), 2u);
    // The byte that is there is not handed out after a failure either.
    EXPECT_EQ(reader.readU8(), 0);
    EXPECT_TRUE(reader.readBytes(0).empty());
}

TEST(ByteReaderTest, ReadBytesAndSkipAreBoundsChecked) {
    const std::string data = "abcdef";
    struct Case {
        const char* name;
        std::size_t skip;
        std::size_t take;
        bool ok;
        std::string got;
    };
    // The huge length guards the bounds check itself: 1 + size_t(-1) wraps to 0, so a check that
    // adds offset and length would let it through.
    const Case cases[] = {
        {"all", 0, 6, true, "abcdef"},
        {"tail", 4, 2, true, "ef"},
        {"one too many", 4, 3, false, ""},
        {"skip past the end", 7, 0, false, ""},
        {"huge length", 1, std::size_t(-1), false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ByteReader reader(data.data(), data.size());
        reader.skip(c.skip);
        const std::span<const char> got = reader.readBytes(c.take);
        EXPECT_EQ(reader.ok(), c.ok);
        EXPECT_EQ(std::string(got.data(), got.size()), c.got);
    }
}

TEST(ByteReaderTest, ReadsARecordOnlyWhenItIsAllThere) {
    const std::string head = bytes("01 02 07 00 2A 00 00 00 00 11 36 30 30 30 30 30");
    DataHead record{};
    ByteReader whole(head.data(), head.size());
    ASSERT_TRUE(whole.readRecord(record));
    EXPECT_EQ(record.m_nType, HQ_REALTIME);
    EXPECT_EQ(record.m_nIndex, 7);
    EXPECT_EQ(record.m_lKey, 42);
    EXPECT_EQ(record.m_nPrivateKey.m_pCode.m_cCodeType, 0x1100);
    EXPECT_EQ(std::string(record.m_nPrivateKey.m_pCode.m_cCode, 6), "600000");

    DataHead untouched{};
    untouched.m_lKey = 5;
    // One byte short of the 16 the record needs. The preset key of 5 shows that a failed read
    // leaves the caller's record as it was.
    ByteReader cut(head.data(), head.size() - 1);
    EXPECT_FALSE(cut.readRecord(untouched));
    EXPECT_EQ(untouched.m_lKey, 5);
}

TEST(ByteReaderTest, ReadAtGivesZeroForAFieldThatIsNotAllThere) {
    const std::string data = bytes("01 02 03 04 05 06");
    const std::span<const char> answer(data.data(), data.size());
    struct Case {
        const char* name;
        std::size_t offset;
        std::int32_t value;
    };
    // A four-byte value in six bytes fits up to offset 2. For the last case offset + 4 wraps to 3,
    // which must not pass as being in range.
    const Case cases[] = {
        {"first word", 0, 0x04030201},
        {"last word", 2, 0x06050403},
        {"one byte short", 3, 0},
        {"at the end", 6, 0},
        {"far past the end", std::size_t(-1), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ReadAt<std::int32_t>(answer, c.offset), c.value);
    }
    EXPECT_EQ(ReadAt<std::int16_t>(answer, 4), 0x0605);
    const std::string head = bytes("01 02 07 00 2A 00 00 00 00 11 36 30 30 30 30 30");
    EXPECT_EQ(ReadAt<DataHead>(std::span<const char>(head.data(), head.size()), 0).m_lKey, 42);
    EXPECT_EQ(ReadAt<DataHead>(std::span<const char>(head.data(), head.size() - 1), 0).m_lKey, 0);
}

TEST(ByteWriterTest, WritesLittleEndianIntoAGrowingString) {
    ByteWriter writer;
    writer.writeU16(0x0122);
    writer.writeI32(-2);
    writer.writeZeros(2);
    writer.writeBytes("ab", 2);
    EXPECT_EQ(writer.take(), bytes("22 01 FE FF FF FF 00 00 61 62"));
}

TEST(ByteWriterTest, AWriteThatDoesNotFitTheBlockWritesNothing) {
    char block[6] = {9, 9, 9, 9, 9, 9};
    // The writer is told of five of the six bytes. After the four-byte value one is left, so the
    // two-byte write must not store even its first half; both trailing 9s prove it.
    ByteWriter writer(block, 5);
    writer.writeI32(0x01020304);
    writer.writeU16(0xFFFF);
    EXPECT_FALSE(writer.ok());
    EXPECT_EQ(writer.size(), 4u);
    EXPECT_EQ(std::string(block, 6), bytes("04 03 02 01 09 09"));
}
