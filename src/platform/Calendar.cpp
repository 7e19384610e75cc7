/*
 * Breaks an instant into calendar and clock fields with Qt's time zone data, so daylight saving
 * applies as of that instant.
 */
#include "platform/Calendar.h"

#include <QDateTime>
#include <QTimeZone>

#include <cmath>

namespace platform {

CivilTime civilTimeIn(double secondsSince1970, const std::string& zone) {
    QTimeZone tz(QByteArray::fromStdString(zone));
    if (!tz.isValid()) tz = QTimeZone::utc();
    // A bare cast would round towards zero: -0.5 must become -1, read in UTC as 23:59:59 on 31
    // December 1969.
    const auto seconds = static_cast<qint64>(std::floor(secondsSince1970));
    const QDateTime at = QDateTime::fromSecsSinceEpoch(seconds, tz);
    const QDate date = at.date();
    const QTime time = at.time();
    CivilTime out;
    out.year = date.year();
    out.month = date.month();
    out.day = date.day();
    out.hour = time.hour();
    out.minute = time.minute();
    out.second = time.second();
    out.weekday = date.dayOfWeek() % 7;  // Qt counts Monday 1 .. Sunday 7
    return out;
}

}  // namespace platform
