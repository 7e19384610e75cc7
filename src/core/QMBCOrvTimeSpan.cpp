/*
 * Holds a span as one unsigned count of seconds. The total getters divide that count by a unit and
 * round down, and the part getters subtract the larger units from those totals. Arithmetic and
 * comparisons use the same count, so a negative result turns into a very large span.
 */
#include "core/QMBCOrvTimeSpan.h"

namespace {
// Unsigned factors make the products in the constructor wrap instead of overflowing a signed type:
// -1 day is stored as 4294880896.
constexpr std::uint32_t kSecondsPerDay = 86400;
constexpr std::uint32_t kSecondsPerHour = 3600;
constexpr std::uint32_t kSecondsPerMinute = 60;
}  // namespace

QMBCOrvTimeSpan::QMBCOrvTimeSpan(std::uint32_t seconds) : m_timeSpan(seconds) {}

// Negative parts wrap like every other span operation.
QMBCOrvTimeSpan::QMBCOrvTimeSpan(std::int32_t lDays, int nHours, int nMins, int nSecs)
    : m_timeSpan(static_cast<std::uint32_t>(lDays) * kSecondsPerDay +
                 static_cast<std::uint32_t>(nHours) * kSecondsPerHour +
                 static_cast<std::uint32_t>(nMins) * kSecondsPerMinute +
                 static_cast<std::uint32_t>(nSecs)) {}

std::uint32_t QMBCOrvTimeSpan::GetDays() const { return m_timeSpan / kSecondsPerDay; }
std::uint32_t QMBCOrvTimeSpan::GetTotalHours() const { return m_timeSpan / kSecondsPerHour; }
std::uint32_t QMBCOrvTimeSpan::GetTotalMinutes() const { return m_timeSpan / kSecondsPerMinute; }
std::uint32_t QMBCOrvTimeSpan::GetTotalSeconds() const { return m_timeSpan; }
std::uint32_t QMBCOrvTimeSpan::GetTimeSpan() const { return m_timeSpan; }
// The parts left over after whole larger units. For 93784 seconds the totals are 1 day, 26 hours
// and 1563 minutes, so the parts are 2 hours (26 - 24), 3 minutes (1563 - 1560) and 4 seconds
// (93784 - 93780).
std::uint32_t QMBCOrvTimeSpan::GetHours() const { return GetTotalHours() - GetDays() * 24; }
std::uint32_t QMBCOrvTimeSpan::GetMinutes() const { return GetTotalMinutes() - GetTotalHours() * 60; }
std::uint32_t QMBCOrvTimeSpan::GetSeconds() const { return GetTotalSeconds() - GetTotalMinutes() * 60; }

QMBCOrvTimeSpan QMBCOrvTimeSpan::add(const QMBCOrvTimeSpan& other) const {
    return QMBCOrvTimeSpan(m_timeSpan + other.m_timeSpan);
}

QMBCOrvTimeSpan QMBCOrvTimeSpan::mul(const QMBCOrvTimeSpan& other) const {
    // 10 minus 20 gives 4294967286 seconds, which GetDays reports as 49710.
    return QMBCOrvTimeSpan(m_timeSpan - other.m_timeSpan);
}

QMBCOrvTimeSpan& QMBCOrvTimeSpan::opadd(const QMBCOrvTimeSpan& other) {
    m_timeSpan += other.m_timeSpan;
    // Returns this span itself, so chained calls keep changing the same object.
    return *this;
}

QMBCOrvTimeSpan& QMBCOrvTimeSpan::opmul(const QMBCOrvTimeSpan& other) {
    m_timeSpan -= other.m_timeSpan;
    return *this;
}

bool QMBCOrvTimeSpan::equa(const QMBCOrvTimeSpan& other) const { return m_timeSpan == other.m_timeSpan; }
bool QMBCOrvTimeSpan::noequa(const QMBCOrvTimeSpan& other) const { return m_timeSpan != other.m_timeSpan; }
bool QMBCOrvTimeSpan::small(const QMBCOrvTimeSpan& other) const { return m_timeSpan < other.m_timeSpan; }
bool QMBCOrvTimeSpan::big(const QMBCOrvTimeSpan& other) const { return m_timeSpan > other.m_timeSpan; }
bool QMBCOrvTimeSpan::smallequa(const QMBCOrvTimeSpan& other) const { return m_timeSpan <= other.m_timeSpan; }
bool QMBCOrvTimeSpan::bigequa(const QMBCOrvTimeSpan& other) const { return m_timeSpan >= other.m_timeSpan; }
