/*
 * Builds answers byte by byte at fixed offsets and checks what the time-share readers make of
 * them. A table feeds the readers answers that are mostly one byte short, or whose counts the
 * bytes cannot back, and expects no value. The later tests put known numbers at their offsets and
 * compare them with the fields read, so the offsets here spell out the layout the readers must
 * keep. Some results point into the answer instead of copying it, so the buffer has to outlive
 * what was read from it.
 */
#include "market/TimeShareAnswers.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <span>
#include <string>

namespace {

// An answer of the size, zero-filled, with numbers put at their offsets.
class AnswerBytes {
public:
    // Zero-filling leaves any count a test does not put at 0, so a case depends on the numbers it
    // names.
    explicit AnswerBytes(std::size_t size) : m_bytes(size, '\0') {}
    template <class T>
    AnswerBytes& put(std::size_t offset, T value) {
        // Copying bytes asks no alignment of the offset and keeps the machine's own byte order.
        // The range is not checked: offset plus the size of T must stay within the size given to
        // the constructor.
        std::memcpy(m_bytes.data() + offset, &value, sizeof value);
        return *this;
    }
    // The view points into m_bytes and is valid only while this object lives.
    std::span<const char> span() const { return {m_bytes.data(), m_bytes.size()}; }

private:
    std::string m_bytes;
};

// Every reader gives nothing when the answer is shorter than its fixed part
// or its counts reach past the bytes received.
TEST(TimeShareAnswersTest, ShortAnswersAndCountsPastTheBytesGiveNothing) {
    using Reader = std::function<bool(std::span<const char>)>;
    // The answer is held by value, so the spans taken in the loop point at bytes that live as long
    // as the table.
    struct Case {
        const char* name;
        AnswerBytes answer;
        Reader read;
    };
    // The readers return different types; reducing each to whether it gave a value lets one table
    // hold them all. The flag or mode that changes the record size is fixed here, which is why
    // some readers appear twice.
    const Reader head = [](auto a) { return ReadTimeShareHead(a).has_value(); };
    const Reader openInterest = [](auto a) { return ReadTimeShareOpenInterest(a).has_value(); };
    const Reader finance = [](auto a) { return ReadTimeShareFinance(a).has_value(); };
    const Reader day = [](auto a) { return ReadTimeShareStockDay(a, false).has_value(); };
    const Reader dayOffsets = [](auto a) { return ReadTimeShareStockDay(a, true).has_value(); };
    const Reader prices = [](auto a) { return ReadTimeShareStockPrices(a).has_value(); };
    const Reader volumes = [](auto a) { return ReadTimeShareStockVolumes(a).has_value(); };
    const Reader pastDay = [](auto a) { return ReadTimeSharePastDay(a).has_value(); };
    const Reader indexDay = [](auto a) { return ReadTimeShareIndexDay(a, false).has_value(); };
    const Reader indexComposite = [](auto a) { return ReadTimeShareIndexDay(a, true).has_value(); };
    const Reader mode3 = [](auto a) { return ReadTimeShareIndexModes(a, 3).has_value(); };
    const Reader mode5 = [](auto a) { return ReadTimeShareIndexModes(a, 5).has_value(); };
    const Reader buySell = [](auto a) { return ReadTimeShareBuySell(a).has_value(); };
    const Reader ticks = [](auto a) { return ReadTimeShareTicks(a).has_value(); };
    // A length cut short is the fixed part plus count times record size, less one: one stock
    // minute needs 156 + 8 = 164 bytes, so 163 must fail. The huge news count tests the
    // arithmetic: 0xFFFFFFFF times 4 wraps to -4 in 32 bits, and 164 + 4 - 4 = 164 would seem to
    // fit in 168 bytes. Zero ticks give nothing although the 20 bytes are whole.
    const Case cases[] = {
        {"head of 15 bytes", AnswerBytes(15), head},
        {"open interest: 19 bytes", AnswerBytes(19), openInterest},
        {"open interest: negative count", AnswerBytes(20).put<std::int16_t>(16, -1), openInterest},
        {"open interest: 2 values, 7 bytes", AnswerBytes(27).put<std::int16_t>(16, 2), openInterest},
        {"finance: 27 bytes", AnswerBytes(27), finance},
        {"day: 155 bytes", AnswerBytes(155), day},
        {"day: a minute cut short", AnswerBytes(163).put<std::int16_t>(16, 1), day},
        {"day, offset form: a minute cut short", AnswerBytes(171).put<std::int16_t>(16, 1), dayOffsets},
        {"prices: 163 bytes", AnswerBytes(163), prices},
        {"prices: a price cut short", AnswerBytes(167).put<std::int16_t>(16, 1), prices},
        {"volumes: negative count", AnswerBytes(164).put<std::int16_t>(16, -1), volumes},
        {"volumes: the news times past the end",
         AnswerBytes(171).put<std::int16_t>(16, 1).put<std::uint32_t>(160, 1), volumes},
        {"volumes: a huge news count",
         AnswerBytes(168).put<std::int16_t>(16, 1).put<std::uint32_t>(160, 0xFFFFFFFFu), volumes},
        {"past day: 139 bytes", AnswerBytes(139), pastDay},
        {"past day: a minute cut short", AnswerBytes(159).put<std::int16_t>(136, 1), pastDay},
        {"index day: 99 bytes", AnswerBytes(99), indexDay},
        {"index day: a minute cut short", AnswerBytes(107).put<std::int16_t>(96, 1), indexDay},
        {"composite index day: a minute cut short", AnswerBytes(115).put<std::int16_t>(96, 1), indexComposite},
        {"mode 3: a minute cut short", AnswerBytes(111).put<std::int16_t>(96, 1), mode3},
        {"mode 5: a minute cut short", AnswerBytes(115).put<std::int16_t>(96, 1), mode5},
        {"buy/sell: a pair cut short", AnswerBytes(27).put<std::int16_t>(16, 1), buySell},
        {"ticks: none", AnswerBytes(20), ticks},
        {"ticks: a tick cut short", AnswerBytes(43).put<std::int32_t>(16, 1), ticks},
    };
    for (const Case& c : cases) EXPECT_FALSE(c.read(c.answer.span())) << c.name;
}

TEST(TimeShareAnswersTest, HeadAndFinanceFields) {
    // The same 28 bytes serve two readers: the head takes the first 16 and accepts more after
    // them, and finance reads its three 4-byte fields at 16, 20 and 24.
    AnswerBytes answer(28);
    answer.put<std::uint16_t>(0, 0x0301).put<std::int32_t>(4, 77).put<std::uint16_t>(8, 0x1101);
    // The six characters fill bytes 10 to 15 with no terminator before the field at 16, so the
    // check below gives an explicit length.
    std::memcpy(const_cast<char*>(answer.span().data()) + 10, "600000", 6);
    answer.put<std::uint32_t>(16, 0x80000001u).put<std::int32_t>(20, 1).put<float>(24, 2.5f);
    const auto head = ReadTimeShareHead(answer.span());
    ASSERT_TRUE(head);
    EXPECT_EQ(head->type, 0x0301);
    EXPECT_EQ(head->key, 77);
    EXPECT_EQ(head->code.m_cCodeType, 0x1101);
    EXPECT_EQ(std::string(head->code.m_cCode, 6), "600000");
    const auto finance = ReadTimeShareFinance(answer.span());
    ASSERT_TRUE(finance);
    EXPECT_EQ(finance->field, 0x80000001u);
    EXPECT_EQ(finance->present, 1);
    EXPECT_EQ(finance->value, 2.5f);
}

TEST(TimeShareAnswersTest, StockDayInBothFormsWithItsHead) {
    AnswerBytes plain(156 + 16);
    plain.put<std::int16_t>(16, 2).put<std::uint32_t>(20, 931).put<std::int32_t>(36, 1000).put<std::int32_t>(44, 990);
    // Minutes of 8 bytes, price then volume, start at 156, so the second one has its price at 164
    // and its volume at 168.
    plain.put<std::int32_t>(156, 1010).put<std::uint32_t>(160, 300).put<std::int32_t>(164, 1020).put<std::uint32_t>(168, 500);
    const auto day = ReadTimeShareStockDay(plain.span(), false);
    ASSERT_TRUE(day);
    EXPECT_EQ(day->head.other.m_nTime, 931);
    EXPECT_EQ(day->head.prevClose, 1000);
    EXPECT_EQ(day->head.nowFirst, 990);
    // The data is a view of the answer from offset 44, the same bytes nowFirst is read from.
    EXPECT_EQ(day->head.nowData.data(), plain.span().data() + 44);
    EXPECT_EQ(day->head.nowData.size(), kTimeShareNowDataBytes);
    ASSERT_EQ(day->minutes.size(), 2u);
    EXPECT_EQ(day->minutes[1].price, 1020);
    EXPECT_EQ(day->minutes[1].volume, 500u);

    // The offset form: a base, then 16-bit offsets; the sum may pass 32 bits.
    const std::int32_t base = std::numeric_limits<std::int32_t>::max() - 10;
    AnswerBytes offsets(164 + 8);
    // The base at 156 moves the first minute to 164; inside it the offset is at 0 and the volume
    // at 4.
    offsets.put<std::int16_t>(16, 1).put<std::int32_t>(156, base).put<std::uint16_t>(164, 0xFFFF).put<std::uint32_t>(168, 7);
    const auto wide = ReadTimeShareStockDay(offsets.span(), true);
    ASSERT_TRUE(wide);
    ASSERT_EQ(wide->minutes.size(), 1u);
    // 2147483637 + 65535 = 2147549172 is above the 32-bit maximum, so the sum needs 64 bits. The
    // offset is unsigned: read as signed, 0xFFFF would lower the base by 1.
    EXPECT_EQ(wide->minutes[0].price, std::int64_t{base} + 0xFFFF);
    EXPECT_EQ(wide->minutes[0].volume, 7u);
}

TEST(TimeShareAnswersTest, VolumesThenTheNewsTimes) {
    AnswerBytes answer(164 + 4 * 3);
    answer.put<std::int16_t>(16, 2).put<std::uint32_t>(160, 1);
    // The news times follow the last volume, at 164 + 4 * 2 = 172, so their place depends on the
    // volume count at 16.
    answer.put<std::uint32_t>(164, 10).put<std::uint32_t>(168, 25).put<std::int32_t>(172, 100500);
    const auto day = ReadTimeShareStockVolumes(answer.span());
    ASSERT_TRUE(day);
    EXPECT_EQ(day->volumes, (std::vector<std::uint32_t>{10, 25}));
    EXPECT_EQ(day->newsTimes, (std::vector<std::int32_t>{100500}));
}

TEST(TimeShareAnswersTest, IndexRecordsByForm) {
    AnswerBytes composite(100 + 16);
    composite.put<std::int16_t>(96, 1).put<std::int32_t>(100, 3000).put<std::uint32_t>(104, 9);
    // The composite form adds three signed 16-bit numbers after price and volume, which makes its
    // record 16 bytes instead of 8.
    composite.put<std::int16_t>(108, -25).put<std::int16_t>(110, 40).put<std::int16_t>(112, 15);
    const auto day = ReadTimeShareIndexDay(composite.span(), true);
    ASSERT_TRUE(day);
    ASSERT_EQ(day->minutes.size(), 1u);
    EXPECT_EQ(day->minutes[0].price, 3000);
    EXPECT_EQ(day->minutes[0].offset, -25);
    EXPECT_EQ(day->minutes[0].up - day->minutes[0].down, 25);

    AnswerBytes mode5(100 + 16);
    mode5.put<std::int16_t>(96, 1).put<std::int32_t>(108, 11).put<std::int32_t>(112, 22);
    const auto buySell = ReadTimeShareIndexModes(mode5.span(), 5);
    ASSERT_TRUE(buySell);
    EXPECT_EQ(buySell->minutes[0].at8, 11);
    EXPECT_EQ(buySell->minutes[0].at12, 22);

    // Mode 3 records are 12 bytes: the last one ends the answer.
    AnswerBytes mode3(100 + 24);
    // The second record starts at 100 + 12 = 112, so its value at 8 is at 120; a 16-byte step
    // would read elsewhere.
    mode3.put<std::int16_t>(96, 2).put<std::int32_t>(108, -4).put<std::int32_t>(120, 6);
    const auto adl = ReadTimeShareIndexModes(mode3.span(), 3);
    ASSERT_TRUE(adl);
    ASSERT_EQ(adl->minutes.size(), 2u);
    EXPECT_EQ(adl->minutes[0].at8, -4);
    EXPECT_EQ(adl->minutes[1].at8, 6);
}

TEST(TimeShareAnswersTest, PastDayBuySellAndTicks) {
    AnswerBytes past(140 + 20);
    past.put<std::int32_t>(20, 1500).put<std::int32_t>(24, 1490).put<std::int16_t>(136, 1);
    past.put<std::int32_t>(140, 1510).put<std::uint32_t>(144, 80).put<float>(148, 12.5f);
    const auto day = ReadTimeSharePastDay(past.span());
    ASSERT_TRUE(day);
    EXPECT_EQ(day->dayClose, 1500);
    EXPECT_EQ(day->dayOpen, 1490);
    // The view starts at the day's open, offset 24, and leaves out the close at 20.
    EXPECT_EQ(day->nowData.data(), past.span().data() + 24);
    ASSERT_EQ(day->minutes.size(), 1u);
    EXPECT_EQ(day->minutes[0].price, 1510);
    EXPECT_EQ(day->minutes[0].averageOffset, 12.5f);

    AnswerBytes pairs(20 + 8);
    pairs.put<std::int16_t>(16, 1).put<std::int32_t>(20, 5).put<std::int32_t>(24, 6);
    const auto values = ReadTimeShareBuySell(pairs.span());
    ASSERT_TRUE(values);
    ASSERT_EQ(values->size(), 1u);
    EXPECT_EQ((*values)[0].buy, 5);
    EXPECT_EQ((*values)[0].sell, 6);

    AnswerBytes page(20 + 48);
    // Here the count is 32 bits wide, and ticks of 24 bytes start at 20, which puts the second one
    // at 44.
    page.put<std::int32_t>(16, 2).put<std::int16_t>(20, 570).put<std::int16_t>(44, 571);
    const auto ticks = ReadTimeShareTicks(page.span());
    ASSERT_TRUE(ticks);
    ASSERT_EQ(ticks->size(), 2u);
    EXPECT_EQ((*ticks)[1].m_nTime, 571);
}

}  // namespace
