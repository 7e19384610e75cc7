// Walking the real-time items of an answer without reading past it.
#include "MsgWndTestSupport.h"
#include "market/RealTimeItems.h"

#include <gtest/gtest.h>

using mkttest::answerHead;
using mkttest::codeBytes;
using mkttest::le16;
using mkttest::le32;

namespace {

// An item: code, 24 bytes of other data (previous close at 16), the record.
std::string realItem(std::uint16_t type, const std::string& six, std::size_t recordBytes, std::int32_t first) {
    // The previous close is set to first - 5, so an item with 11 carries 6. A reader that pairs
    // the head of one item with the record of another then fails the check.
    std::string other(24, '\0');
    other.replace(16, 4, le32(first - 5));
    std::string record(recordBytes, '\0');
    // With recordBytes 0 the replace inserts into an empty string, so that item still has four
    // bytes after its head.
    record.replace(0, 4, le32(first));
    return codeBytes(type, six) + other + record;
}

// The count passes through the unsigned type bit for bit, so -3 goes out as 0xFFFD and is read
// back as a negative count.
std::string realTime(std::int16_t count, const std::string& items) {
    return answerHead(0x0201, 1, 1) + le16(static_cast<std::uint16_t>(count)) + le16(0) + items;
}

}  // namespace

TEST(RealTimeItemsTest, ItemsAreReadUntilTheCountOrTheFirstThatDoesNotFit) {
    const std::string three = realItem(0x1101, "600010", 112, 11) + realItem(0x1100, "1A0001", 80, 22) +
                              realItem(0x2101, "01001", 108, 33);
    struct Case {
        const char* what;
        std::string answer;
        std::vector<std::int32_t> firsts;  // the first field of each record read
        bool failed;
    };
    // An item is 8 bytes of code, 24 of other data and a record whose size depends on the market:
    // 8 + 24 + 112 = 144 for the first. The second needs 112 in total, so 60 bytes end inside its
    // record and 10 inside its head. An unknown market stops the walk, because without a size the
    // next item cannot be found.
    const Case cases[] = {
        {"three markets", realTime(3, three), {11, 22, 33}, false},
        {"count below the items", realTime(2, three), {11, 22}, false},
        {"count above the items", realTime(4, three), {11, 22, 33}, true},
        {"cut inside the second record", realTime(3, three.substr(0, 144 + 60)), {11}, true},
        {"cut inside the second head", realTime(3, three.substr(0, 144 + 10)), {11}, true},
        {"a market without a record", realTime(2, realItem(0x3000, "X", 0, 0) + three), {}, true},
        {"futures and foreign exchange", realTime(2, realItem(0x4201, "CU2612", 96, 44) + realItem(0x8100, "USDCNY", 24, 55)),
         {44, 55}, false},
        {"count 0", realTime(0, three), {}, false},
        {"negative count", realTime(-3, three), {}, false},
        {"head only", answerHead(0x0201, 1, 1), {}, true},
    };
    for (const Case& c : cases) {
        // An answer too short for its count is walked as if it held one item.
        const std::optional<std::int32_t> count = ReadQuoteRealTimeCount(std::span<const char>(c.answer));
        RealTimeItemReader reader(c.answer.data(), static_cast<std::int32_t>(c.answer.size()), kRealTimeFirstItem,
                                  count.value_or(1));
        std::vector<std::int32_t> firsts;
        RealTimeItem it{};
        // The loop ends in the same way after the last counted item and at one that does not fit;
        // failed() tells the two apart.
        while (reader.next(it)) {
            std::int32_t first = 0;
            // The record points into the answer's bytes, which need not be aligned for a 32-bit
            // read, so the value is copied out.
            std::memcpy(&first, it.record, 4);
            firsts.push_back(first);
            EXPECT_EQ(static_cast<std::int32_t>(it.other.m_lPreClose), first - 5) << c.what;
            EXPECT_GE(it.record, c.answer.data());
            EXPECT_LE(it.record + it.recordSize, c.answer.data() + c.answer.size()) << c.what;
        }
        EXPECT_EQ(firsts, c.firsts) << c.what;
        EXPECT_EQ(reader.failed(), c.failed) << c.what;
        // The item that failed is not counted.
        EXPECT_EQ(reader.itemsRead(), static_cast<std::int32_t>(c.firsts.size())) << c.what;
    }
}
