/*
 * Checks the readers that take heads, counts and records out of the raw bytes of a quote answer.
 * Numbers are laid at fixed offsets in a zero-filled buffer, a reader gets a span over it, and its
 * result is compared with the expected one. Many cases sit on a boundary, because a reader gives
 * an empty optional when the bytes end before a field it needs, and the record reader also when
 * the count does not fit. Record spans point into the buffer, so it must outlive them.
 */
#include "market/QuoteAnswers.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <string>

namespace {

// An answer of the size, zero-filled, with numbers put at their offsets.
class QuoteBytes {
public:
    explicit QuoteBytes(std::size_t size) : m_bytes(size, '\0') {}
    // The type of the value decides how many bytes are written, in the machine's byte order, so
    // callers name it explicitly. The offset plus that size must lie within the buffer.
    template <class T>
    QuoteBytes& put(std::size_t offset, T value) {
        // memcpy is used because an offset into the bytes need not be aligned for T.
        std::memcpy(m_bytes.data() + offset, &value, sizeof value);
        return *this;
    }
    // Borrows the bytes: the span is valid only while this object lives.
    std::span<const char> span() const { return {m_bytes.data(), m_bytes.size()}; }

private:
    std::string m_bytes;
};

}  // namespace

// A count at 16 and records of 32 bytes from 20, in each form a count takes.
TEST(QuoteAnswersTest, RecordsAreTakenOnlyWhenTheCountFitsTheBytes) {
    struct Case {
        const char* name;
        QuoteBytes answer;
        QuoteCountForm form;
        std::optional<std::int64_t> count;  // none: the reader gives nothing
    };
    // Two records need 20 + 2 * 32 = 84 bytes, so 84 and 90 pass and 83 fails. 0x04000000 * 32 is
    // exactly 2^31, and 2^32 - 1 records would wrap to -32 in 32-bit arithmetic, so the product
    // needs a wider type. In the last row, reading four bytes would give 0x7F000001 instead of 1.
    const Case cases[] = {
        {"head without the count's record place", QuoteBytes(19).put<std::uint16_t>(16, 0), QuoteCountForm::UInt32, std::nullopt},
        {"no records", QuoteBytes(20), QuoteCountForm::UInt32, 0},
        {"two records exactly", QuoteBytes(84).put<std::uint32_t>(16, 2), QuoteCountForm::UInt32, 2},
        {"two records and bytes after them", QuoteBytes(90).put<std::uint32_t>(16, 2), QuoteCountForm::UInt32, 2},
        {"the second record one byte short", QuoteBytes(83).put<std::uint32_t>(16, 2), QuoteCountForm::UInt32, std::nullopt},
        {"a count of 2^32 - 1", QuoteBytes(84).put<std::uint32_t>(16, 0xFFFFFFFFu), QuoteCountForm::UInt32, std::nullopt},
        {"a count whose bytes pass 2^31", QuoteBytes(84).put<std::uint32_t>(16, 0x04000000u), QuoteCountForm::UInt32,
         std::nullopt},
        {"a negative 32-bit count", QuoteBytes(84).put<std::int32_t>(16, -1), QuoteCountForm::Int32, std::nullopt},
        {"a negative 16-bit count", QuoteBytes(84).put<std::int16_t>(16, -2), QuoteCountForm::Int16, std::nullopt},
        // The high half of a 16-bit count's word belongs to something else.
        {"a 16-bit count beside other bytes", QuoteBytes(52).put<std::int16_t>(16, 1).put<std::int16_t>(18, 0x7F00),
         QuoteCountForm::Int16, 1},
    };
    for (const Case& c : cases) {
        const auto run = ReadQuoteRecords(c.answer.span(), c.form, 16, 20, 32);
        ASSERT_EQ(run.has_value(), c.count.has_value()) << c.name;
        if (!run) continue;
        EXPECT_EQ(run->count, *c.count) << c.name;
        // The same address proves that the records are a view and not a copy. With 90 bytes the
        // size is still 64, so the six bytes after the records are left out.
        EXPECT_EQ(run->records.data(), c.answer.span().data() + 20) << c.name;
        EXPECT_EQ(run->records.size(), static_cast<std::size_t>(*c.count) * 32) << c.name;
    }
}

TEST(QuoteAnswersTest, HeadCarriesThePacketIndexAndTheSource) {
    QuoteBytes answer(16);
    // The fields lie one after another: the type in two bytes, the packet index and the source in
    // one each, then a signed four-byte key, with the code starting at 8.
    answer.put<std::uint16_t>(0, 0x0402).put<std::uint8_t>(2, 7).put<std::uint8_t>(3, 5).put<std::int32_t>(4, -9);
    answer.put<std::uint16_t>(8, 0x1101);
    const auto head = ReadQuoteAnswerHead(answer.span());
    ASSERT_TRUE(head);
    EXPECT_EQ(head->type, 0x0402);
    EXPECT_EQ(head->packetIndex, 7);
    EXPECT_EQ(head->source, 5);
    EXPECT_EQ(head->key, -9);
    EXPECT_EQ(head->code.m_cCodeType, 0x1101);
}

// The push count is 32 bits: a count past 16 bits is read whole.
TEST(QuoteAnswersTest, PushCountNeedsTheFirstItemsPlace) {
    struct Case {
        const char* name;
        QuoteBytes answer;
        std::optional<std::int32_t> count;
    };
    // The count takes bytes 16 to 19, so 19 bytes cut it. 0x00010001 is 65537, which a 16-bit read
    // would turn into 1. A negative count is returned as it stands, so the caller has to deal with
    // it.
    const Case cases[] = {
        {"19 bytes", QuoteBytes(19).put<std::int16_t>(16, 1), std::nullopt},
        {"20 bytes, no items yet", QuoteBytes(20).put<std::int32_t>(16, 3), 3},
        {"a count past 16 bits", QuoteBytes(20).put<std::int32_t>(16, 0x00010001), 0x00010001},
        {"a negative count", QuoteBytes(20).put<std::int32_t>(16, -4), -4},
    };
    for (const Case& c : cases) EXPECT_EQ(ReadQuotePushCount(c.answer.span()), c.count) << c.name;
}

// The real-time count is 16 bits; the word after it is the list's total.
TEST(QuoteAnswersTest, RealTimeCountNeedsOnlyItsOwnTwoBytes) {
    struct Case {
        const char* name;
        QuoteBytes answer;
        std::optional<std::int32_t> count;
    };
    // Bytes 16 and 17 are enough. With 12 and 500 side by side, a 32-bit read would give 500 *
    // 65536 + 12 = 32768012.
    const Case cases[] = {
        {"17 bytes", QuoteBytes(17).put<std::int8_t>(16, 1), std::nullopt},
        {"18 bytes, the count alone", QuoteBytes(18).put<std::int16_t>(16, 3), 3},
        {"a total beside it", QuoteBytes(20).put<std::int16_t>(16, 12).put<std::uint16_t>(18, 500), 12},
        {"a negative count", QuoteBytes(20).put<std::int16_t>(16, -3), -3},
    };
    for (const Case& c : cases) EXPECT_EQ(ReadQuoteRealTimeCount(c.answer.span()), c.count) << c.name;
}

TEST(QuoteAnswersTest, ARankingPageGivesItsItemsAndTheRankingsRowsOrNothingWhenCut) {
    struct Case {
        const char* name;
        QuoteBytes answer;
        std::optional<std::int32_t> count;
        std::uint16_t total;
    };
    // Both numbers are needed: at 19 bytes the count is whole, but the total is not, so nothing is
    // returned. The total is unsigned, as 50000 would read as -15536 in a signed 16-bit number.
    const Case cases[] = {
        {"19 bytes: the total is cut", QuoteBytes(19).put<std::int16_t>(16, 4), std::nullopt, 0},
        {"a page of a long ranking", QuoteBytes(20).put<std::int16_t>(16, 12).put<std::uint16_t>(18, 50000), 12, 50000},
        {"a negative count", QuoteBytes(20).put<std::int16_t>(16, -2).put<std::uint16_t>(18, 9), -2, 9},
    };
    for (const Case& c : cases) {
        const std::optional<QuoteRankingCounts> counts = ReadQuoteRankingCounts(c.answer.span());
        ASSERT_EQ(counts.has_value(), c.count.has_value()) << c.name;
        if (!counts) continue;
        EXPECT_EQ(counts->count, *c.count) << c.name;
        EXPECT_EQ(counts->total, c.total) << c.name;
    }
}

TEST(QuoteAnswersTest, NoDataOrALengthBelowOneIsAnAnswerOfNoBytes) {
    const char bytes[20] = {};
    struct Case {
        const char* name;
        const char* data;
        std::int32_t length;
        std::size_t size;
    };
    // Null gives no bytes even with length 20. The length is signed, and -1 must be caught before
    // it becomes a size, where it would be huge.
    const Case cases[] = {
        {"no data", nullptr, 20, 0},
        {"a negative length", bytes, -1, 0},
        {"length 0", bytes, 0, 0},
        {"twenty bytes", bytes, 20, 20},
    };
    for (const Case& c : cases) {
        const std::span<const char> answer = QuoteAnswerBytes(c.data, c.length);
        EXPECT_EQ(answer.size(), c.size) << c.name;
        // The address is compared only when there are bytes; for an empty answer only the size is
        // promised.
        if (c.size > 0) {
            EXPECT_EQ(answer.data(), c.data) << c.name;
        }
    }
}
