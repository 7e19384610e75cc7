#pragma once
// The wall-clock reading of an instant in a named time zone, for screens
// whose days and hours are those of a place (the exchange's), whatever zone
// the device is set to.
#include <string>

namespace platform {

struct CivilTime {
    int year = 1970;
    int month = 1;  // 1..12
    int day = 1;    // 1..31
    int hour = 0;
    int minute = 0;
    int second = 0;
    int weekday = 4;  // 0 Sunday .. 6 Saturday
};

// The instant (seconds since 1970 UTC, fractions dropped towards the past)
// as read on a clock in the IANA zone; an unknown zone reads UTC.
CivilTime civilTimeIn(double secondsSince1970, const std::string& zone);

}  // namespace platform
