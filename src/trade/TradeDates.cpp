#include "trade/TradeDates.h"

#include "platform/RunLoop.h"

#include <cstdio>

platform::NSTimeInterval TradeDates::Now() { return platform::runLoop().wallClockSeconds(); }

platform::NSTimeInterval TradeDates::DaysAgo(int n) { return Now() - n * kSecondsPerDay; }

platform::CivilTime TradeDates::ClockAt(platform::NSTimeInterval date) { return platform::civilTimeIn(date, kZone); }

std::int32_t TradeDates::DayNumber(platform::NSTimeInterval date) {
    const platform::CivilTime t = ClockAt(date);
    return t.year * 10000 + t.month * 100 + t.day;
}

std::string TradeDates::DayText(platform::NSTimeInterval date) {
    const platform::CivilTime t = ClockAt(date);
    char text[40];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", t.year % 10000, t.month, t.day);
    return text;
}

namespace {

// Days from 1970-01-01 to the proleptic Gregorian date.
std::int64_t tradeDaysFromCivil(int y, int m, int d) {
    y -= m <= 2 ? 1 : 0;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int yoe = static_cast<int>(y - era * 400);
    const int doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

}  // namespace

std::optional<platform::NSTimeInterval> TradeDates::DayStart(std::int32_t yyyymmdd) {
    const int y = yyyymmdd / 10000, m = yyyymmdd / 100 % 100, d = yyyymmdd % 100;
    if (y < 1 || m < 1 || m > 12 || d < 1 || d > 31) return std::nullopt;
    const double midnightUtc = static_cast<double>(tradeDaysFromCivil(y, m, d)) * kSecondsPerDay;
    // The zone's offset at that moment, read off its clock; once more in
    // case the offset changes in between.
    double guess = midnightUtc;
    for (int i = 0; i < 2; ++i) {
        const platform::CivilTime t = ClockAt(guess);
        const double shown = static_cast<double>(tradeDaysFromCivil(t.year, t.month, t.day)) * kSecondsPerDay +
                             t.hour * 3600 + t.minute * 60 + t.second;
        guess -= shown - midnightUtc;
    }
    // 31 February and the like: the day the number names does not exist.
    if (DayNumber(guess) != yyyymmdd) return std::nullopt;
    return guess;
}
