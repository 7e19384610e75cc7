#pragma once
// The calendar days of the trade screens. A day is the exchange's day, read
// on a Beijing clock (Asia/Shanghai) whatever zone the device is set to, as
// the date picker reads its wheels: an instant at 07:00 Beijing time is that
// day, not the previous one of universal time. "Now" is the run loop's wall
// clock, so tests set it.
#include "platform/Calendar.h"
#include "platform/ui/UIKitTypes.h"

#include <cstdint>
#include <optional>
#include <string>

class TradeDates {
public:
    static constexpr const char* kZone = "Asia/Shanghai";
    static constexpr double kSecondsPerDay = 86400;

    static platform::NSTimeInterval Now();
    // Now less n whole days of 86,400 seconds.
    static platform::NSTimeInterval DaysAgo(int n);
    // The instant on a Beijing clock.
    static platform::CivilTime ClockAt(platform::NSTimeInterval date);
    // The Beijing day of the instant as yyyymmdd, and as "yyyy-mm-dd".
    static std::int32_t DayNumber(platform::NSTimeInterval date);
    static std::string DayText(platform::NSTimeInterval date);
    // The instant the Beijing day yyyymmdd begins (00:00:00 there); none for
    // a number that is no day.
    static std::optional<platform::NSTimeInterval> DayStart(std::int32_t yyyymmdd);
};
