/*
 * Keeps a moment as a bare second count and leaves the calendar work to the C library. Calendar
 * parts and DOS words both pass through one mktime call. The calendar getters go the other way:
 * GetTimeFormat breaks the count down with localTm, formatPattern turns that into text, and
 * QMBTextLongValue reads a number back from it. Formatting can also change the object, because a
 * zero time is replaced by the current one, so later comparisons see the new value. GetLocalTm
 * stands apart: it uses UTC and leaves a zero time alone.
 */
#include "core/QMBCOrvTime.h"

#include "core/QMBTextValue.h"

#include "platform/RunLoop.h"

#include <cmath>
#include <limits>

namespace {

constexpr int kFirstYear = 1970;
constexpr int kLastYear = 2038;
constexpr int kDosYearBase = 1980;
constexpr const char* kDefaultPattern = "yMdHms";

std::uint32_t nowSeconds() {
    double wall = std::floor(platform::runLoop().wallClockSeconds());
    // The step through a signed 64-bit integer makes a clock before 1970 wrap (-1 becomes
    // 4294967295); converting a negative double straight to an unsigned type is undefined.
    return static_cast<std::uint32_t>(static_cast<std::int64_t>(wall));
}

std::tm localTm(std::uint32_t seconds) {
    std::time_t t = static_cast<std::time_t>(seconds);
    std::tm tm{};
    localtime_r(&t, &tm);
    return tm;
}

void appendNumber(std::string& out, std::int64_t value, std::size_t width) {
    std::string digits = std::to_string(value);
    // The width is a minimum: 5 at width 2 gives "05", while 2013 at width 1 keeps all four
    // digits.
    if (digits.size() < width) out.append(width - digits.size(), '0');
    out += digits;
}

// The numeric subset of the Unicode date pattern letters, Gregorian calendar.
bool appendField(std::string& out, char letter, std::size_t count, const std::tm& tm) {
    const int year = tm.tm_year + 1900;
    switch (letter) {
    case 'y':
        // Exactly two letters shorten the year, so 2005 gives "05" for "yy" but "2005" for "y" and
        // "yyy".
        if (count == 2) appendNumber(out, year % 100, 2);
        else appendNumber(out, year, count);
        return true;
    case 'M':
    case 'L': appendNumber(out, tm.tm_mon + 1, count); return true;
    case 'd': appendNumber(out, tm.tm_mday, count); return true;
    case 'D': appendNumber(out, tm.tm_yday + 1, count); return true;
    case 'H': appendNumber(out, tm.tm_hour, count); return true;
    // A 12-hour clock running 1..12: hours 0 and 12 both print 12, and 13 prints 1.
    case 'h': appendNumber(out, tm.tm_hour % 12 == 0 ? 12 : tm.tm_hour % 12, count); return true;
    case 'k': appendNumber(out, tm.tm_hour == 0 ? 24 : tm.tm_hour, count); return true;
    case 'K': appendNumber(out, tm.tm_hour % 12, count); return true;
    case 'm': appendNumber(out, tm.tm_min, count); return true;
    case 's': appendNumber(out, tm.tm_sec, count); return true;
    case 'S': out.append(count, '0'); return true;  // whole seconds only
    case 'e':
    case 'c': appendNumber(out, tm.tm_wday + 1, count); return true;  // 1 is Sunday
    // False tells formatPattern to copy the letters unchanged.
    default: return false;
    }
}

// Takes a run of one repeated character as one field, so "yMd" is three fields and "MM" is one.
// For example, "H'h'm" at 09:05 gives "9h5".
std::string formatPattern(const std::string& pattern, const std::tm& tm) {
    std::string out;
    std::size_t i = 0;
    while (i < pattern.size()) {
        char c = pattern[i];
        if (c == '\'') {
            // A doubled quote stands for one quote character, both here and inside quoted text.
            if (i + 1 < pattern.size() && pattern[i + 1] == '\'') {
                out += '\'';
                i += 2;
                continue;
            }
            std::size_t j = i + 1;
            while (j < pattern.size()) {
                if (pattern[j] == '\'') {
                    if (j + 1 < pattern.size() && pattern[j + 1] == '\'') {
                        out += '\'';
                        j += 2;
                        continue;
                    }
                    break;
                }
                out += pattern[j++];
            }
            // Skips the closing quote. If there was none, j is the pattern's size, so i ends up
            // past it and the outer loop stops.
            i = j + 1;
            continue;
        }
        std::size_t run = 1;
        while (i + run < pattern.size() && pattern[i + run] == c) ++run;
        if (!appendField(out, c, run, tm)) out.append(run, c);
        i += run;
    }
    return out;
}

}  // namespace

QMBCOrvTime::QMBCOrvTime(std::uint32_t seconds) : m_time(seconds) {}

QMBCOrvTime::QMBCOrvTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec, int nDST) {
    if (nYear < kFirstYear || nYear > kLastYear) nYear = localTm(nowSeconds()).tm_year + 1900;
    if (nMonth < 1 || nMonth > 12) nMonth = 1;
    if (nDay < 1 || nDay > 31) nDay = 1;
    std::tm tm{};
    tm.tm_year = nYear - 1900;
    tm.tm_mon = nMonth - 1;
    tm.tm_mday = nDay;
    tm.tm_hour = nHour;
    tm.tm_min = nMin;
    tm.tm_sec = nSec;
    tm.tm_isdst = nDST;
    // mktime reads the fields as local time and carries excess over, so 31 April becomes 1 May.
    // Its failure value -1 is stored as 4294967295.
    m_time = static_cast<std::uint32_t>(std::mktime(&tm));
}

// The date word holds 7 bits of years since 1980, 4 of month and 5 of day; the time word holds
// hours, minutes and two-second units. So 0x4225 and 0x4A85 give 2013-01-05 09:20:10. An all-zero
// date becomes 1 January 1980, since month and day 0 are replaced by 1.
QMBCOrvTime::QMBCOrvTime(std::uint16_t wDosDate, std::uint16_t wDosTime, int nDST)
    : QMBCOrvTime(kDosYearBase + (wDosDate >> 9), (wDosDate >> 5) & 0x0F, wDosDate & 0x1F,
                  wDosTime >> 11, (wDosTime >> 5) & 0x3F, (wDosTime & 0x1F) * 2, nDST) {}

QMBCOrvTime QMBCOrvTime::GetCurrentTime() { return QMBCOrvTime(nowSeconds()); }

QMBCOrvTime QMBCOrvTime::set(std::uint32_t seconds) {
    m_time = seconds;
    return *this;
}

std::uint32_t QMBCOrvTime::GetTime() const { return m_time; }

QMBCOrvTime QMBCOrvTime::add(const QMBCOrvTimeSpan& span) const {
    return QMBCOrvTime(m_time + span.m_timeSpan);
}

QMBCOrvTime QMBCOrvTime::mul(const QMBCOrvTimeSpan& span) const {
    return QMBCOrvTime(m_time - span.m_timeSpan);
}

QMBCOrvTime QMBCOrvTime::opadd(const QMBCOrvTimeSpan& span) {
    m_time += span.m_timeSpan;
    return *this;
}

QMBCOrvTime QMBCOrvTime::opmul(const QMBCOrvTimeSpan& span) {
    m_time -= span.m_timeSpan;
    return *this;
}

QMBCOrvTimeSpan QMBCOrvTime::spanmul(const QMBCOrvTime& other) const {
    // When the other time is later the span wraps: 100 minus 160 gives 4294967236.
    return QMBCOrvTimeSpan(m_time - other.m_time);
}

bool QMBCOrvTime::equa(const QMBCOrvTime& other) const { return m_time == other.m_time; }
bool QMBCOrvTime::noequa(const QMBCOrvTime& other) const { return m_time != other.m_time; }
bool QMBCOrvTime::small(const QMBCOrvTime& other) const { return m_time < other.m_time; }
bool QMBCOrvTime::big(const QMBCOrvTime& other) const { return m_time > other.m_time; }
bool QMBCOrvTime::smallequa(const QMBCOrvTime& other) const { return m_time <= other.m_time; }
bool QMBCOrvTime::bigequa(const QMBCOrvTime& other) const { return m_time >= other.m_time; }

std::tm* QMBCOrvTime::GetLocalTm(std::tm* ptm) const {
    // Each call without a record overwrites this one, so a caller must copy the result to keep it.
    static std::tm s_shared{};
    std::time_t t = static_cast<std::time_t>(m_time);
    std::tm broken{};
    // Converting into a local record first leaves the caller's and the shared one untouched on
    // failure.
    if (gmtime_r(&t, &broken) == nullptr) return nullptr;
    std::tm* target = ptm ? ptm : &s_shared;
    *target = broken;
    return target;
}

std::int64_t QMBCOrvTime::GetTimeFormat(const std::optional<std::string>& pattern) {
    if (m_time == 0) m_time = nowSeconds();
    // Long patterns need the 64-bit result: 2013-12-25 23:59:59 gives 20131225235959 by default.
    return QMBTextLongValue(formatPattern(pattern.value_or(kDefaultPattern), localTm(m_time)));
}

int QMBCOrvTime::GetYear() { return static_cast<int>(GetTimeFormat("y")); }
int QMBCOrvTime::GetMonth() { return static_cast<int>(GetTimeFormat("M")); }
int QMBCOrvTime::GetDay() { return static_cast<int>(GetTimeFormat("d")); }
int QMBCOrvTime::GetHour() { return static_cast<int>(GetTimeFormat("H")); }
int QMBCOrvTime::GetMinute() { return static_cast<int>(GetTimeFormat("m")); }
int QMBCOrvTime::GetSecond() { return static_cast<int>(GetTimeFormat("s")); }
// Letter e counts Sunday as 1, hence the shift to a zero base.
int QMBCOrvTime::GetDayOfWeek() { return static_cast<int>(GetTimeFormat("e")) - 1; }
