#pragma once
// A span of seconds, as produced by subtracting two QMBCOrvTime values.
// All arithmetic is unsigned 32-bit and wraps, as it did on the desktop.
#include <cstdint>

class QMBCOrvTimeSpan {
public:
    QMBCOrvTimeSpan() = default;
    explicit QMBCOrvTimeSpan(std::uint32_t seconds);
    QMBCOrvTimeSpan(std::int32_t lDays, int nHours, int nMins, int nSecs);

    std::uint32_t GetDays() const;
    std::uint32_t GetTotalHours() const;
    std::uint32_t GetTotalMinutes() const;
    std::uint32_t GetTotalSeconds() const;
    std::uint32_t GetTimeSpan() const;
    std::uint32_t GetHours() const;
    std::uint32_t GetMinutes() const;
    std::uint32_t GetSeconds() const;

    // New span of this plus / minus the other.
    QMBCOrvTimeSpan add(const QMBCOrvTimeSpan& other) const;
    QMBCOrvTimeSpan mul(const QMBCOrvTimeSpan& other) const;
    // This span plus / minus the other, stored.
    QMBCOrvTimeSpan& opadd(const QMBCOrvTimeSpan& other);
    QMBCOrvTimeSpan& opmul(const QMBCOrvTimeSpan& other);

    bool equa(const QMBCOrvTimeSpan& other) const;
    bool noequa(const QMBCOrvTimeSpan& other) const;
    bool small(const QMBCOrvTimeSpan& other) const;
    bool big(const QMBCOrvTimeSpan& other) const;
    bool smallequa(const QMBCOrvTimeSpan& other) const;
    bool bigequa(const QMBCOrvTimeSpan& other) const;

    std::uint32_t m_timeSpan = 0;
};
