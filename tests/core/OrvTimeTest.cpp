/*
 * Checks a time type that holds unsigned 32-bit seconds since 1970, and the span type used to
 * shift and compare such times. The time tests share a fixture that pins the zone to Shanghai and
 * puts a virtual run loop behind the clock, so results that depend on the zone or on now are fixed
 * numbers. Tables of cases feed a single loop, where SCOPED_TRACE names the failing row. The span
 * tests need neither zone nor clock and use plain TEST.
 */
#include "core/QMBCOrvTime.h"
#include "core/QMBCOrvTimeSpan.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

namespace {

// Expected values below are seconds since 1970 for wall times in Shanghai
// (UTC+8, no daylight saving in these years).
constexpr std::uint32_t k20130105_100307 = 1357351387;  // a Saturday
constexpr std::uint32_t k20131231_235959 = 1388505599;
constexpr std::uint32_t k20130106_070000 = 1357426800;  // Sunday; still the 5th in UTC
constexpr double k20200615_120000 = 1592193600.0;       // "now" for the year checks

// Pins the local zone whatever the environment says.
class OrvTimeTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The value is copied into a string before setenv runs, because the pointer from getenv
        // may not outlive a change of the environment.
        if (const char* tz = std::getenv("TZ")) m_oldTz = tz;
        setenv("TZ", "Asia/Shanghai", 1);
        // The C library takes up the new zone here; setting the variable alone need not affect
        // later conversions.
        tzset();
    }
    void TearDown() override {
        // A variable that was unset before is removed again, since an empty TZ is a different
        // state from none.
        if (m_oldTz) setenv("TZ", m_oldTz->c_str(), 1);
        else unsetenv("TZ");
        tzset();
    }
    // Built together with the fixture, so the clock already stands at noon on 15 June 2020 when
    // SetUp and the test body run.
    testsupport::ScopedVirtualRunLoop m_clock{k20200615_120000};

private:
    // Holds no value when TZ was unset before the test.
    std::optional<std::string> m_oldTz;
};

}  // namespace

// Bad fields are treated in two ways. A year, month or day outside its range is replaced: month 13
// of 2013 gives January 2013, not January 2014. Hours, minutes and seconds carry over instead, so
// hour 25 on the 5th is 01:00 on the 6th. The day is checked only against 31, not against the
// month, which is why February 31 passes and then rolls on to March 3.
TEST_F(OrvTimeTest, FieldsAreCheckedThenNormalisedAsLocalTime) {
    struct Case {
        const char* name;
        int year, month, day, hour, min, sec;
        std::uint32_t expected;
    };
    const Case cases[] = {
        {"plain local time", 2013, 1, 5, 10, 3, 7, k20130105_100307},
        {"year 2039 becomes the current year", 2039, 3, 4, 5, 6, 7, 1583269567},
        {"year 1969 becomes the current year", 1969, 1, 4, 5, 6, 7, 1578085567},
        {"month 13 becomes January", 2013, 13, 1, 10, 3, 7, 1357005787},
        {"month 0 becomes January", 2013, 0, 1, 10, 3, 7, 1357005787},
        {"day 0 becomes the 1st", 2013, 1, 0, 10, 3, 7, 1357005787},
        {"day 32 becomes the 1st", 2013, 1, 32, 10, 3, 7, 1357005787},
        {"hour 25 rolls into the next day", 2013, 1, 5, 25, 0, 0, 1357405200},
        {"minute 60 rolls into the next hour", 2013, 1, 5, 10, 60, 0, 1357354800},
        {"second -1 rolls back a minute", 2013, 1, 5, 10, 3, -1, 1357351379},
        {"February 31 rolls into March", 2013, 2, 31, 0, 0, 0, 1362240000},
        {"year 2038 past the signed limit still fits", 2038, 6, 1, 0, 0, 0, 2158934400u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QMBCOrvTime time(c.year, c.month, c.day, c.hour, c.min, c.sec, 0);
        EXPECT_EQ(time.GetTime(), c.expected);
    }
}

// The packed words go through the same checks as separate fields. Year bits 33 mean 1980 + 33 =
// 2013, and 127 means 2107, which is out of range and becomes 2020. Second 7 can only be stored as
// 3 steps of two, which reads back as 6, hence the expected values one below the full time.
TEST_F(OrvTimeTest, DosWordsGiveLocalTimeWithTwoSecondSteps) {
    struct Case {
        const char* name;
        std::uint16_t date, time;
        std::uint32_t expected;
    };
    // date: year-1980 in bits 9-15, month in 5-8, day in 0-4;
    // time: hour in 11-15, minute in 5-10, seconds/2 in 0-4.
    const Case cases[] = {
        {"odd second is lost", (33 << 9) | (1 << 5) | 5, (10 << 11) | (3 << 5) | 3, k20130105_100307 - 1},
        {"month 0 becomes January", (33 << 9) | (0 << 5) | 5, (10 << 11) | (3 << 5) | 3, k20130105_100307 - 1},
        {"year 2107 becomes the current year", (127 << 9) | (3 << 5) | 4, (5 << 11) | (6 << 5) | 3,
         1583269567 - 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QMBCOrvTime time(c.date, c.time, 0);
        EXPECT_EQ(time.GetTime(), c.expected);
    }
}

// The fraction is cut off when the time is read, not when the clock is set: .75 reads as ...000,
// and after 10.5 more seconds the clock stands at ...011.25 and reads as ...011. Rounding would
// already fail the first check.
TEST_F(OrvTimeTest, CurrentTimeComesFromTheRunLoopInWholeSeconds) {
    m_clock->setWallClock(1'700'000'000.75);
    EXPECT_EQ(QMBCOrvTime::GetCurrentTime().GetTime(), 1'700'000'000u);
    m_clock->advance(10.5);
    EXPECT_EQ(QMBCOrvTime::GetCurrentTime().GetTime(), 1'700'000'011u);
}

// Here mul subtracts a span and spanmul gives the receiver minus its argument as a span. Results
// below zero wrap modulo 2^32: 5 - 10 becomes 0xFFFFFFFB, and 0xFFFFFFFF + 10 becomes 9.
TEST_F(OrvTimeTest, ArithmeticIsUnsignedAndWraps) {
    QMBCOrvTime early(5);
    QMBCOrvTimeSpan ten(10);
    EXPECT_EQ(early.mul(ten).GetTime(), 0xFFFFFFFBu);
    EXPECT_EQ(early.GetTime(), 5u) << "mul must not change the receiver";
    EXPECT_EQ(QMBCOrvTime(0xFFFFFFFFu).add(ten).GetTime(), 9u);
    EXPECT_EQ(early.spanmul(QMBCOrvTime(6)).GetTimeSpan(), 0xFFFFFFFFu);
    EXPECT_EQ(QMBCOrvTime(100).spanmul(early).GetTimeSpan(), 95u);
}

// Unlike add and mul, these operations change the receiver, so both the receiver and the returned
// object are checked. The subtraction 150 - 200 wraps to 0xFFFFFFCE.
TEST_F(OrvTimeTest, AssigningOperationsStoreAndReturnTheResult) {
    QMBCOrvTime time(100);
    QMBCOrvTime sum = time.opadd(QMBCOrvTimeSpan(50));
    EXPECT_EQ(time.GetTime(), 150u);
    EXPECT_EQ(sum.GetTime(), 150u);
    QMBCOrvTime difference = time.opmul(QMBCOrvTimeSpan(200));
    EXPECT_EQ(time.GetTime(), 0xFFFFFFCEu);
    EXPECT_EQ(difference.GetTime(), 0xFFFFFFCEu);
    QMBCOrvTime copy = time.set(7);
    EXPECT_EQ(time.GetTime(), 7u);
    EXPECT_EQ(copy.GetTime(), 7u);
    copy.opadd(QMBCOrvTimeSpan(1));
    EXPECT_EQ(time.GetTime(), 7u) << "set returns an independent object";
}

// The last row tells unsigned from signed order: 0x80000000 would be negative as a signed 32-bit
// number and so smaller than 1. Each row checks all six comparisons, so that they cannot
// contradict each other.
TEST_F(OrvTimeTest, ComparisonsAreUnsigned) {
    struct Case {
        const char* name;
        std::uint32_t a, b;
        bool eq, ne, lt, gt, le, ge;
    };
    const Case cases[] = {
        {"equal", 42, 42, true, false, false, false, true, true},
        {"smaller", 41, 42, false, true, true, false, true, false},
        {"above the signed limit is bigger", 0x80000000u, 1, false, true, false, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QMBCOrvTime a(c.a), b(c.b);
        EXPECT_EQ(a.equa(b), c.eq);
        EXPECT_EQ(a.noequa(b), c.ne);
        EXPECT_EQ(a.small(b), c.lt);
        EXPECT_EQ(a.big(b), c.gt);
        EXPECT_EQ(a.smallequa(b), c.le);
        EXPECT_EQ(a.bigequa(b), c.ge);
    }
}

// Despite its name GetLocalTm breaks the time down in UTC. The chosen moment is 07:00 on Sunday
// the 6th in Shanghai but 23:00 on Saturday the 5th in UTC, so hour, day and weekday would all
// differ if the pinned zone were used.
TEST_F(OrvTimeTest, LocalTmBreaksDownInUtcIntoTheGivenOrTheSharedRecord) {
    QMBCOrvTime time(k20130106_070000);  // 2013-01-05 23:00:00 UTC
    std::tm mine{};
    std::tm* result = time.GetLocalTm(&mine);
    ASSERT_EQ(result, &mine);
    EXPECT_EQ(mine.tm_year, 113);
    EXPECT_EQ(mine.tm_mon, 0);
    EXPECT_EQ(mine.tm_mday, 5);
    EXPECT_EQ(mine.tm_hour, 23);
    EXPECT_EQ(mine.tm_wday, 6);

    // A null argument selects a record shared between calls. A caller that needs the fields after
    // another such call has to pass its own record.
    std::tm* shared = time.GetLocalTm(nullptr);
    ASSERT_NE(shared, nullptr);
    EXPECT_NE(shared, &mine);
    EXPECT_EQ(shared->tm_hour, 23);
    // Time 0 is taken literally here and gives 1970, whereas the field getters read it as now.
    std::tm* again = QMBCOrvTime(0).GetLocalTm(nullptr);
    EXPECT_EQ(again, shared);
    EXPECT_EQ(shared->tm_year, 70) << "the shared record is overwritten by the next call";
}

// The time is formatted in the local zone and the text is then read as a number up to the first
// character that doesn't fit. So "y-M-d" gives 2013, and "''y" gives 0 because the text starts
// with a quote. The default pattern doesn't pad: 5 January 10:03:07 yields 2013, 1, 5, 10, 3, 7
// run together. Its length therefore varies, and such numbers don't sort by time.
TEST_F(OrvTimeTest, FormatReturnsTheLeadingIntegerOfThePattern) {
    struct Case {
        const char* name;
        std::uint32_t time;
        std::optional<std::string> pattern;
        std::int64_t expected;
    };
    const Case cases[] = {
        {"default pattern is unpadded", k20130105_100307, std::nullopt, 2013151037},
        {"default pattern goes past 32 bits without clamping", k20131231_235959, std::nullopt,
         20131231235959},
        {"single letters do not pad", k20130105_100307, "yMd", 201315},
        {"repeated letters pad", k20130105_100307, "yyyyMMddHHmmss", 20130105100307},
        {"yy is the two-digit year", k20130105_100307, "yyMMdd", 130105},
        {"padding wider than the value", k20130105_100307, "Mddd", 1005},
        {"h is the 12-hour clock", k20130105_100307 + 12 * 3600, "h", 10},
        {"h at noon is 12", k20130105_100307 + 2 * 3600, "h", 12},
        {"e counts from Sunday as 1", k20130105_100307, "e", 7},
        {"a separator ends the number", k20130105_100307, "y-M-d", 2013},
        {"quoted text is literal", k20130105_100307, "'1'M", 11},
        {"two quotes are one quote", k20130105_100307, "''y", 0},
        {"text first gives 0", k20130105_100307, "'T'y", 0},
        {"a leading minus is a sign", k20130105_100307, "-y", -2013},
        {"local date, not UTC", k20130106_070000, "d", 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QMBCOrvTime time(c.time);
        EXPECT_EQ(time.GetTimeFormat(c.pattern), c.expected);
    }
}

TEST_F(OrvTimeTest, FormattingTimeZeroTakesAndKeepsNow) {
    m_clock->setWallClock(k20130105_100307 + 0.5);
    QMBCOrvTime time;
    // This getter has to come before GetTime: it is the call that replaces the stored 0 with now,
    // cut to whole seconds.
    EXPECT_EQ(time.GetYear(), 2013);
    EXPECT_EQ(time.GetTime(), k20130105_100307);
    m_clock->advance(3600);
    // An hour later a fresh reading would give 11.
    EXPECT_EQ(time.GetHour(), 10) << "now is taken once, not on every call";
}

// Weekdays count from Sunday as 0 here, so Saturday is 6, while the pattern letter e gives 7 for
// the same day.
TEST_F(OrvTimeTest, FieldGettersUseTheLocalZone) {
    struct Case {
        const char* name;
        std::uint32_t time;
        int year, month, day, hour, minute, second, dayOfWeek;
    };
    const Case cases[] = {
        {"Saturday morning", k20130105_100307, 2013, 1, 5, 10, 3, 7, 6},
        {"Sunday, Saturday in UTC", k20130106_070000, 2013, 1, 6, 7, 0, 0, 0},
        {"New Year's Eve, Tuesday", k20131231_235959, 2013, 12, 31, 23, 59, 59, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QMBCOrvTime time(c.time);
        EXPECT_EQ(time.GetYear(), c.year);
        EXPECT_EQ(time.GetMonth(), c.month);
        EXPECT_EQ(time.GetDay(), c.day);
        EXPECT_EQ(time.GetHour(), c.hour);
        EXPECT_EQ(time.GetMinute(), c.minute);
        EXPECT_EQ(time.GetSecond(), c.second);
        EXPECT_EQ(time.GetDayOfWeek(), c.dayOfWeek);
    }
}

// GetHours, GetMinutes and GetSeconds give what is left after the larger units, while the totals
// count the whole span: 1 day 2:03:04 has 2 hours but 26 total hours. In the last row 10 - 20
// wraps to 4294967286 seconds, which splits into 49710 days, 6 hours, 28 minutes and 6 seconds.
TEST(OrvTimeSpanTest, PartsAndTotalsOfDaysHoursMinutesSeconds) {
    struct Case {
        const char* name;
        QMBCOrvTimeSpan span;
        std::uint32_t days, hours, minutes, seconds, totalHours, totalMinutes, totalSeconds;
    };
    const Case cases[] = {
        {"1 day 2:03:04", QMBCOrvTimeSpan(1, 2, 3, 4), 1, 2, 3, 4, 26, 1563, 93784},
        {"plain seconds", QMBCOrvTimeSpan(3661u), 0, 1, 1, 1, 1, 61, 3661},
        {"empty", QMBCOrvTimeSpan(), 0, 0, 0, 0, 0, 0, 0},
        {"below zero wraps", QMBCOrvTimeSpan(10u).mul(QMBCOrvTimeSpan(20u)), 49710, 6, 28, 6, 1193046,
         71582788, 4294967286u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.span.GetDays(), c.days);
        EXPECT_EQ(c.span.GetHours(), c.hours);
        EXPECT_EQ(c.span.GetMinutes(), c.minutes);
        EXPECT_EQ(c.span.GetSeconds(), c.seconds);
        EXPECT_EQ(c.span.GetTotalHours(), c.totalHours);
        EXPECT_EQ(c.span.GetTotalMinutes(), c.totalMinutes);
        EXPECT_EQ(c.span.GetTotalSeconds(), c.totalSeconds);
        EXPECT_EQ(c.span.GetTimeSpan(), c.totalSeconds);
    }
}

// The returned reference is the span itself, so calls can be chained on one object. The values
// wrap as for times: 120 - 121 gives 0xFFFFFFFF, and adding 2 to that gives 1.
TEST(OrvTimeSpanTest, AssigningOperationsReturnTheSpanItself) {
    QMBCOrvTimeSpan span(100u);
    QMBCOrvTimeSpan& same = span.opadd(QMBCOrvTimeSpan(20u));
    EXPECT_EQ(&same, &span);
    EXPECT_EQ(span.GetTimeSpan(), 120u);
    span.opmul(QMBCOrvTimeSpan(121u));
    EXPECT_EQ(span.GetTimeSpan(), 0xFFFFFFFFu);
    QMBCOrvTimeSpan sum = span.add(QMBCOrvTimeSpan(2u));
    EXPECT_EQ(sum.GetTimeSpan(), 1u);
    EXPECT_EQ(span.GetTimeSpan(), 0xFFFFFFFFu) << "add must not change the receiver";
}

TEST(OrvTimeSpanTest, ComparisonsAreUnsigned) {
    // 0 - 1 wraps to the largest value, which must rank above 1 and not below it as -1 would.
    QMBCOrvTimeSpan wrapped = QMBCOrvTimeSpan(0u).mul(QMBCOrvTimeSpan(1u));
    QMBCOrvTimeSpan one(1u);
    EXPECT_TRUE(wrapped.big(one));
    EXPECT_TRUE(wrapped.bigequa(one));
    EXPECT_FALSE(wrapped.small(one));
    EXPECT_FALSE(wrapped.smallequa(one));
    EXPECT_TRUE(wrapped.noequa(one));
    EXPECT_FALSE(wrapped.equa(one));
    EXPECT_TRUE(one.equa(QMBCOrvTimeSpan(0, 0, 0, 1)));
    EXPECT_TRUE(one.smallequa(QMBCOrvTimeSpan(1u)));
}
