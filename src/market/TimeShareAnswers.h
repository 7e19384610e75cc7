#pragma once
// The time-share chart's quote answers read into plain values: minutes of the
// day (stocks and indexes), buy/sell values, futures open interest, finance
// fields, past days and tick pages. Each reader checks every count against
// the bytes received and gives nothing when they do not hold; what the chart
// makes of the values is the chart's.
#include "core/CodeInfo.h"
#include "market/QuoteAnswers.h"
#include "market/QuoteRecords.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

// The head and the finance answer are the general quote answers'; these are
// their time-share names.
using TimeShareAnswerHead = QuoteAnswerHead;
inline std::optional<TimeShareAnswerHead> ReadTimeShareHead(std::span<const char> answer) {
    return ReadQuoteAnswerHead(answer);
}

// Futures open interest (HQ_FUTURES_DATA): one value per minute.
std::optional<std::vector<std::int32_t>> ReadTimeShareOpenInterest(std::span<const char> answer);

using TimeShareFinance = QuoteFinance;
inline std::optional<TimeShareFinance> ReadTimeShareFinance(std::span<const char> answer) {
    return ReadQuoteFinance(answer);
}

// What every day answer of a stock carries before its minutes: the other
// data, the previous close, the first field of the real-time record and the
// real-time record's bytes (inside the answer).
struct TimeShareDayHead {
    StockOtherData other{};
    std::int32_t prevClose = 0;
    std::int32_t nowFirst = 0;
    std::span<const char> nowData;
};
inline constexpr std::size_t kTimeShareNowDataBytes = 112;

// A minute of a day answer. The price of the offset form is the base plus the
// offset, wider than 32 bits when the base is near the top.
struct TimeShareMinute {
    std::int64_t price = 0;
    std::uint32_t volume = 0;
};

// The stock's day (HQ_TREND, or its offset form 0x030A).
struct TimeShareStockDay {
    TimeShareDayHead head;
    std::vector<TimeShareMinute> minutes;
};
std::optional<TimeShareStockDay> ReadTimeShareStockDay(std::span<const char> answer, bool offsets);

// The stock's day prices alone (0x030B).
struct TimeShareStockPrices {
    TimeShareDayHead head;
    std::vector<std::int32_t> prices;
};
std::optional<TimeShareStockPrices> ReadTimeShareStockPrices(std::span<const char> answer);

// The stock's day volumes alone (0x030C), then the times (hhmmss) of the
// day's news items.
struct TimeShareStockVolumes {
    TimeShareDayHead head;
    std::vector<std::uint32_t> volumes;
    std::vector<std::int32_t> newsTimes;
};
std::optional<TimeShareStockVolumes> ReadTimeShareStockVolumes(std::span<const char> answer);

// A past day (HQ_HIS_TREND, HQ_HIS_TREND_INDEX): its close and open, the
// index record (for an index) and real-time bytes, and minutes with the
// average offset of an index (in 1/10000 of the close).
struct TimeSharePastMinute {
    std::int32_t price = 0;
    std::uint32_t volume = 0;
    float averageOffset = 0;
};
struct TimeSharePastDay {
    std::int32_t dayClose = 0;
    std::int32_t dayOpen = 0;
    HSIndexRealTime index{};
    std::span<const char> nowData;
    std::vector<TimeSharePastMinute> minutes;
};
std::optional<TimeSharePastDay> ReadTimeSharePastDay(std::span<const char> answer);

// An index's day (HQ_INDEX_TREND, HQ_INDEX_TREND_MAIN with the composite
// fields, HQ_INDEX_TREND_V3 to V5 by lower-pane mode).
struct TimeShareIndexMinute {
    std::int32_t price = 0;
    std::uint32_t volume = 0;
    std::int32_t at8 = 0;   // mode 3: ADL; mode 5: buy
    std::int32_t at12 = 0;  // mode 5: sell
    std::int16_t offset = 0;  // composite: average offset in 1/10000 of the close
    std::int16_t up = 0;      // composite and mode 4: rising count
    std::int16_t down = 0;    // composite and mode 4: falling count
};
struct TimeShareIndexDay {
    HSIndexRealTime index{};
    std::vector<TimeShareIndexMinute> minutes;
};
std::optional<TimeShareIndexDay> ReadTimeShareIndexDay(std::span<const char> answer, bool composite);
// mode 3 (12-byte records), 4 or 5 (16-byte records).
std::optional<TimeShareIndexDay> ReadTimeShareIndexModes(std::span<const char> answer, int mode);

// Buy and sell values per minute (HQ_TREND_EX).
struct TimeShareBuySell {
    std::int32_t buy = 0;
    std::int32_t sell = 0;
};
std::optional<std::vector<TimeShareBuySell>> ReadTimeShareBuySell(std::span<const char> answer);

// A page of ticks (HQ_TICKS, 0x0603): at least one.
std::optional<std::vector<StockTick>> ReadTimeShareTicks(std::span<const char> answer);
