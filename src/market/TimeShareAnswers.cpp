/*
 * Turns raw time-share answers into plain value structs, one reader per answer layout. The day
 * readers go through the same steps: reject an answer shorter than the fixed part, read the 16-bit
 * minute count, check that the counted records fit, and only then size the vectors and copy field
 * by field. The open interest, buy/sell and tick readers leave the count and bounds work to
 * ReadQuoteRecords. No state is kept between calls, but the nowData spans point into the answer,
 * so its bytes must outlive the result.
 */
#include "market/TimeShareAnswers.h"

#include "core/ByteReader.h"

#include <cstring>

namespace {

// Offsets are in bytes from the start of the answer. Some fields touch: the 112 real-time bytes at
// 44 end at 156, where the minutes begin, and those of a past day at 24 end at 136, where its
// count is.
constexpr std::size_t kTsCountAt = kQuoteCountAt;
constexpr std::size_t kTsValuesAt = kQuoteItemsAt;
constexpr std::size_t kTsStockOtherAt = 20;
constexpr std::size_t kTsPrevCloseAt = 36;
constexpr std::size_t kTsNowDataAt = 44;
constexpr std::size_t kTsMinutesAt = 156;
constexpr std::size_t kTsIndexRecordAt = 16;
constexpr std::size_t kTsIndexCountAt = 96;
constexpr std::size_t kTsIndexMinutesAt = 100;
constexpr std::size_t kTsTickBytes = 24;
constexpr std::size_t kTsNewsCountAt = 160;
constexpr std::size_t kTsPricesAt = 164;
constexpr std::size_t kTsPastCloseAt = 20;
constexpr std::size_t kTsPastRecordAt = 24;
constexpr std::size_t kTsPastCountAt = 136;
constexpr std::size_t kTsPastMinutesAt = 140;
constexpr std::size_t kTsPastRecordBytes = 20;

// Whether n records of the size starting at the offset lie inside the answer.
bool timeShareFits(std::size_t length, std::size_t offset, std::int64_t n, std::size_t size) {
    // A negative count must go before the cast to unsigned, which would make it huge. The sum is
    // done in 64 bits so that a large count cannot wrap: 2 records of 8 bytes at offset 164 need
    // 180 bytes.
    if (n < 0) return false;
    const std::uint64_t end = static_cast<std::uint64_t>(offset) + static_cast<std::uint64_t>(n) * size;
    return end <= length;
}

// Shared by the three stock day readers. They have already required at least 156 bytes, so the
// size test below holds for them and nowData is filled. nowFirst repeats the first four bytes of
// that same block.
TimeShareDayHead readDayHead(std::span<const char> answer) {
    TimeShareDayHead head;
    head.other = ReadAt<StockOtherData>(answer, kTsStockOtherAt);
    head.prevClose = ReadAt<std::int32_t>(answer, kTsPrevCloseAt);
    head.nowFirst = ReadAt<std::int32_t>(answer, kTsNowDataAt);
    if (answer.size() >= kTsNowDataAt + kTimeShareNowDataBytes)
        head.nowData = answer.subspan(kTsNowDataAt, kTimeShareNowDataBytes);
    return head;
}

}  // namespace

std::optional<std::vector<std::int32_t>> ReadTimeShareOpenInterest(std::span<const char> answer) {
    const auto run = ReadQuoteRecords(answer, QuoteCountForm::Int16, kTsCountAt, kTsValuesAt, 4);
    if (!run) return std::nullopt;
    std::vector<std::int32_t> values(static_cast<std::size_t>(run->count));
    // The offset is relative to the record run, not to the answer.
    for (std::size_t i = 0; i < values.size(); ++i) values[i] = ReadAt<std::int32_t>(run->records, 4 * i);
    return values;
}

std::optional<TimeShareStockDay> ReadTimeShareStockDay(std::span<const char> answer, bool offsets) {
    if (answer.size() < kTsMinutesAt) return std::nullopt;
    const int n = ReadAt<std::int16_t>(answer, kTsCountAt);
    // In the offset form the base price sits at 156 and the records start 8 bytes later, at 164.
    // The fit check starts from this offset, so an answer that ends before 164 is refused even
    // with a count of zero, and the base read below stays in range.
    const std::size_t first = offsets ? kTsMinutesAt + 8 : kTsMinutesAt;
    if (!timeShareFits(answer.size(), first, n, 8)) return std::nullopt;
    TimeShareStockDay day;
    day.head = readDayHead(answer);
    const std::int32_t base = offsets ? ReadAt<std::int32_t>(answer, kTsMinutesAt) : 0;
    day.minutes.resize(static_cast<std::size_t>(n));
    for (std::size_t i = 0; i < day.minutes.size(); ++i) {
        const std::size_t record = first + 8 * i;
        // With a base of 1000 and a stored offset of 25 the price is 1025. The offset is unsigned,
        // so a price is never below the base, and widening the base first keeps the sum from
        // overflowing.
        day.minutes[i].price = offsets ? std::int64_t{base} + ReadAt<std::uint16_t>(answer, record)
                                       : std::int64_t{ReadAt<std::int32_t>(answer, record)};
        day.minutes[i].volume = ReadAt<std::uint32_t>(answer, record + 4);
    }
    return day;
}

std::optional<TimeShareStockPrices> ReadTimeShareStockPrices(std::span<const char> answer) {
    if (answer.size() < kTsPricesAt) return std::nullopt;
    const int n = ReadAt<std::int16_t>(answer, kTsCountAt);
    // A count of zero passes and gives a day with its head and an empty price list; the same holds
    // for the other day readers.
    if (!timeShareFits(answer.size(), kTsPricesAt, n, 4)) return std::nullopt;
    TimeShareStockPrices day;
    day.head = readDayHead(answer);
    day.prices.resize(static_cast<std::size_t>(n));
    for (std::size_t i = 0; i < day.prices.size(); ++i) day.prices[i] = ReadAt<std::int32_t>(answer, kTsPricesAt + 4 * i);
    return day;
}

std::optional<TimeShareStockVolumes> ReadTimeShareStockVolumes(std::span<const char> answer) {
    if (answer.size() < kTsPricesAt) return std::nullopt;
    const int n = ReadAt<std::int16_t>(answer, kTsCountAt);
    const std::int64_t news = ReadAt<std::uint32_t>(answer, kTsNewsCountAt);
    // Both lists are checked as one run of 4-byte values: 240 volumes and 3 news times need 164 +
    // 4 * 243 = 1136 bytes. The sign of n is tested separately because the news count could hide
    // it: -1 and 5 add up to a plausible 4, and the resize below would then get a huge size.
    if (n < 0 || !timeShareFits(answer.size(), kTsPricesAt, static_cast<std::int64_t>(n) + news, 4)) return std::nullopt;
    TimeShareStockVolumes day;
    day.head = readDayHead(answer);
    day.volumes.resize(static_cast<std::size_t>(n));
    for (std::size_t i = 0; i < day.volumes.size(); ++i)
        day.volumes[i] = ReadAt<std::uint32_t>(answer, kTsPricesAt + 4 * i);
    // The news times follow the last volume directly, so their place depends on n.
    const std::size_t times = kTsPricesAt + 4 * static_cast<std::size_t>(n);
    day.newsTimes.resize(static_cast<std::size_t>(news));
    for (std::size_t k = 0; k < day.newsTimes.size(); ++k) day.newsTimes[k] = ReadAt<std::int32_t>(answer, times + 4 * k);
    return day;
}

std::optional<TimeSharePastDay> ReadTimeSharePastDay(std::span<const char> answer) {
    if (answer.size() < kTsPastMinutesAt) return std::nullopt;
    const int n = ReadAt<std::int16_t>(answer, kTsPastCountAt);
    if (!timeShareFits(answer.size(), kTsPastMinutesAt, n, kTsPastRecordBytes)) return std::nullopt;
    TimeSharePastDay day;
    day.dayClose = ReadAt<std::int32_t>(answer, kTsPastCloseAt);
    // The open, the index record and nowData are all read from offset 24: they are three views of
    // the same bytes, and the caller uses the one that suits the security.
    day.dayOpen = ReadAt<std::int32_t>(answer, kTsPastRecordAt);
    day.index = ReadAt<HSIndexRealTime>(answer, kTsPastRecordAt);
    // The length check at the top guarantees 140 bytes, and this block ends at 136, so the subspan
    // stays inside the answer.
    day.nowData = answer.subspan(kTsPastRecordAt, kTimeShareNowDataBytes);
    day.minutes.resize(static_cast<std::size_t>(n));
    for (std::size_t i = 0; i < day.minutes.size(); ++i) {
        const std::size_t record = kTsPastMinutesAt + kTsPastRecordBytes * i;
        day.minutes[i].price = ReadAt<std::int32_t>(answer, record);
        day.minutes[i].volume = ReadAt<std::uint32_t>(answer, record + 4);
        // Only the first 12 bytes of each 20-byte record are used.
        day.minutes[i].averageOffset = ReadAt<float>(answer, record + 8);
    }
    return day;
}

std::optional<TimeShareIndexDay> ReadTimeShareIndexDay(std::span<const char> answer, bool composite) {
    if (answer.size() < kTsIndexMinutesAt) return std::nullopt;
    const int n = ReadAt<std::int16_t>(answer, kTsIndexCountAt);
    // The flag must match the answer's real layout, since it sets the stride for both the fit
    // check and the reads.
    const std::size_t size = composite ? 16 : 8;
    if (!timeShareFits(answer.size(), kTsIndexMinutesAt, n, size)) return std::nullopt;
    TimeShareIndexDay day;
    day.index = ReadAt<HSIndexRealTime>(answer, kTsIndexRecordAt);
    day.minutes.resize(static_cast<std::size_t>(n));
    for (std::size_t i = 0; i < day.minutes.size(); ++i) {
        const std::size_t record = kTsIndexMinutesAt + size * i;
        TimeShareIndexMinute& minute = day.minutes[i];
        minute.price = ReadAt<std::int32_t>(answer, record);
        minute.volume = ReadAt<std::uint32_t>(answer, record + 4);
        // Short records end after the volume; offset, up and down keep their zeros.
        if (!composite) continue;
        minute.offset = ReadAt<std::int16_t>(answer, record + 8);
        minute.up = ReadAt<std::int16_t>(answer, record + 10);
        minute.down = ReadAt<std::int16_t>(answer, record + 12);
    }
    return day;
}

std::optional<TimeShareIndexDay> ReadTimeShareIndexModes(std::span<const char> answer, int mode) {
    if (answer.size() < kTsIndexMinutesAt) return std::nullopt;
    const int n = ReadAt<std::int16_t>(answer, kTsIndexCountAt);
    // Any mode other than 3 is read with the 16-byte stride.
    const std::size_t size = mode == 3 ? 12 : 16;
    if (!timeShareFits(answer.size(), kTsIndexMinutesAt, n, size)) return std::nullopt;
    TimeShareIndexDay day;
    day.index = ReadAt<HSIndexRealTime>(answer, kTsIndexRecordAt);
    day.minutes.resize(static_cast<std::size_t>(n));
    for (std::size_t i = 0; i < day.minutes.size(); ++i) {
        const std::size_t record = kTsIndexMinutesAt + size * i;
        TimeShareIndexMinute& minute = day.minutes[i];
        minute.price = ReadAt<std::int32_t>(answer, record);
        minute.volume = ReadAt<std::uint32_t>(answer, record + 4);
        minute.at8 = ReadAt<std::int32_t>(answer, record + 8);
        if (mode == 3) continue;
        // These reads overlap: up lies in the last two bytes of at8, and down in the first two of
        // at12. Both readings are stored, and the caller must pick the fields that belong to its
        // mode.
        minute.up = ReadAt<std::int16_t>(answer, record + 10);
        minute.down = ReadAt<std::int16_t>(answer, record + 12);
        minute.at12 = ReadAt<std::int32_t>(answer, record + 12);
    }
    return day;
}

std::optional<std::vector<TimeShareBuySell>> ReadTimeShareBuySell(std::span<const char> answer) {
    const auto run = ReadQuoteRecords(answer, QuoteCountForm::Int16, kTsCountAt, kTsValuesAt, 8);
    if (!run) return std::nullopt;
    std::vector<TimeShareBuySell> values(static_cast<std::size_t>(run->count));
    for (std::size_t i = 0; i < values.size(); ++i) {
        values[i].buy = ReadAt<std::int32_t>(run->records, 8 * i);
        values[i].sell = ReadAt<std::int32_t>(run->records, 8 * i + 4);
    }
    return values;
}

std::optional<std::vector<StockTick>> ReadTimeShareTicks(std::span<const char> answer) {
    const auto run = ReadQuoteRecords(answer, QuoteCountForm::Int32, kTsCountAt, kTsValuesAt, kTsTickBytes);
    // The count is 32 bits wide here, and an empty page is refused just like a malformed one, so a
    // result holds at least one tick.
    if (!run || run->count < 1) return std::nullopt;
    std::vector<StockTick> ticks(static_cast<std::size_t>(run->count));
    // The records are copied as raw bytes, so StockTick must keep the 24-byte layout of the
    // answer.
    std::memcpy(ticks.data(), run->records.data(), ticks.size() * kTsTickBytes);
    return ticks;
}
