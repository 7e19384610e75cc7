#pragma once
// A date-time held as unsigned 32-bit seconds since 1970-01-01 00:00 UTC.
// Arithmetic wraps and comparisons are unsigned, as they were on the desktop.
// "Now" comes from the run loop's wall clock, so tests can set it.
#include "core/QMBCOrvTimeSpan.h"

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>

class QMBCOrvTime {
public:
    QMBCOrvTime() = default;
    explicit QMBCOrvTime(std::uint32_t seconds);
    // Local time through mktime. A year outside 1970..2038 becomes the current
    // year, a month outside 1..12 January, a day outside 1..31 the 1st; hour,
    // minute and second are left for mktime to normalise. nDST is tm_isdst.
    QMBCOrvTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec, int nDST);
    // Local time from the two 16-bit words of a DOS file time stamp.
    QMBCOrvTime(std::uint16_t wDosDate, std::uint16_t wDosTime, int nDST);

    // Now, in whole seconds.
    static QMBCOrvTime GetCurrentTime();

    // Sets this time; returns a copy of the new value.
    QMBCOrvTime set(std::uint32_t seconds);
    std::uint32_t GetTime() const;

    // New time of this plus / minus the span.
    QMBCOrvTime add(const QMBCOrvTimeSpan& span) const;
    QMBCOrvTime mul(const QMBCOrvTimeSpan& span) const;
    // This time plus / minus the span, stored; returns a copy of the result.
    QMBCOrvTime opadd(const QMBCOrvTimeSpan& span);
    QMBCOrvTime opmul(const QMBCOrvTimeSpan& span);
    // This time minus the other.
    QMBCOrvTimeSpan spanmul(const QMBCOrvTime& other) const;

    bool equa(const QMBCOrvTime& other) const;
    bool noequa(const QMBCOrvTime& other) const;
    bool small(const QMBCOrvTime& other) const;
    bool big(const QMBCOrvTime& other) const;
    bool smallequa(const QMBCOrvTime& other) const;
    bool bigequa(const QMBCOrvTime& other) const;

    // The time broken down in UTC (the name is historical). With a record the
    // result is copied into it and it is returned; without one a record shared
    // by all callers is returned. nullptr when the conversion fails.
    std::tm* GetLocalTm(std::tm* ptm) const;

    // Formats the time in the local time zone with a date pattern (default
    // "yMdHms") and returns the leading integer of the text. Numeric fields
    // only: y M L d D H h k K m s S e c; a repeated letter pads to that many
    // digits ("yy" is the two-digit year); 'quoted' text and every other
    // character are copied. Unpadded, so "yMd" on 2013-01-05 gives 201315.
    // A time of 0 first becomes now, and stays so.
    std::int64_t GetTimeFormat(const std::optional<std::string>& pattern = std::nullopt);

    int GetYear();
    int GetMonth();
    int GetDay();
    int GetHour();
    int GetMinute();
    int GetSecond();
    // 0 Sunday .. 6 Saturday.
    int GetDayOfWeek();

    std::uint32_t m_time = 0;
};
