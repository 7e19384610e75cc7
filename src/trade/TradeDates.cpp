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
