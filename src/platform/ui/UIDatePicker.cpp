/*
 * Shows a date, a time or a duration on the wheels of an inner UIPickerView, acting as its data
 * source and delegate. The value held is m_date, in seconds since the epoch, or m_countDown;
 * Calendar keeps the fields and ranges the rows are worked out from. Setters store a value and go
 * through rebuild or showDate, which fill Calendar before the picker reloads. A turned wheel comes
 * back through didSelectRow, which composes a date, holds it to the limits and shows it again. Row
 * counts, titles and selections agree because they ask wheelAt what a column means.
 */
#include "platform/ui/UIDatePicker.h"

#include <QDateTime>
#include <QLocale>
#include <QTimeZone>

#include <algorithm>
#include <cmath>

namespace platform {
namespace {

constexpr CGSize kDefaultSize{320, 216};
constexpr int kFirstYear = 1900;
constexpr int kLastYear = 2100;
constexpr int kDaysAround = 365;  // the day wheel of date-and-time spans this much either side

}  // namespace

// Defined here, behind the header's unique_ptr, so that Qt's date types stay out of the header.
struct UIDatePicker::Calendar {
    QTimeZone zone = QTimeZone::systemTimeZone();
    QLocale locale = QLocale::system();
    bool chinese = false;
    int firstYear = kFirstYear;
    int lastYear = kLastYear;
    // The day at row 0 of the day wheel; invalid until showDate first runs in date-and-time mode.
    QDate dayBase;
    int dayCount = 0;
    // What the wheels show.
    int year = 1970, month = 1, day = 1, hour = 0, minute = 0;

    QDateTime at(NSTimeInterval seconds) const {
        // Floor rounds towards the past on both sides of 1970: -0.0005 s becomes -1 ms, where a
        // plain cast would give 0.
        return QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(std::floor(seconds * 1000)), zone);
    }
};

UIDatePicker::UIDatePicker() : m_calendar(std::make_unique<Calendar>()) {}

UIDatePicker::~UIDatePicker() {
    // The picker is shared and may outlive this object, so it must not keep pointers to it.
    if (m_picker) {
        m_picker->setDataSource(nullptr);
        m_picker->setDelegate(nullptr);
    }
}

void UIDatePicker::initWithFrame(CGRect frame) {
    // The origin is kept; just the size is replaced.
    if (CGRectIsEmpty(frame)) frame = CGRect{frame.origin, kDefaultSize};
    UIControl::initWithFrame(frame);
    m_picker = New<UIPickerView>(CGRectMake(0, 0, frame.size.width, frame.size.height));
    m_picker->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    addSubview(m_picker);
    // Starts at the present moment, whatever m_date held before.
    m_date = runLoop().wallClockSeconds();
    rebuild();
}

void UIDatePicker::setFrame(CGRect frame) { UIControl::setFrame(frame); }

void UIDatePicker::setDatePickerMode(UIDatePickerMode mode) {
    m_mode = mode;
    rebuild();
}

void UIDatePicker::setDate(NSTimeInterval date, bool animated) {
    // A NaN would pass both comparisons in clamped() and then reach an integer cast that has no
    // defined result for it.
    if (!std::isfinite(date)) return;
    m_date = clamped(date);
    showDate(animated);
}

void UIDatePicker::setMinimumDate(const std::optional<NSTimeInterval>& date) {
    m_minimum = date;
    // A new limit can move the date. No value change is sent for that; the event is kept for
    // wheels the user turns.
    m_date = clamped(m_date);
    rebuild();
}

void UIDatePicker::setMaximumDate(const std::optional<NSTimeInterval>& date) {
    m_maximum = date;
    m_date = clamped(m_date);
    rebuild();
}

void UIDatePicker::setLocale(const std::string& locale) {
    m_locale = locale;
    m_calendar->locale = locale.empty() ? QLocale::system() : QLocale(QString::fromStdString(locale));
    rebuild();
}

void UIDatePicker::setTimeZone(const std::string& timeZone) {
    m_timeZone = timeZone;
    const QTimeZone zone(QByteArray::fromStdString(timeZone));
    // m_date is a moment in time, so a new zone changes the hour on the wheels but not the date
    // held.
    m_calendar->zone = zone.isValid() ? zone : QTimeZone::systemTimeZone();
    rebuild();
}

void UIDatePicker::setMinuteInterval(int interval) {
    // The rows must fill the hour evenly: 15 gives 00, 15, 30 and 45, while 7 or 45 falls back to
    // 1.
    m_minuteInterval = interval >= 1 && interval <= 30 && 60 % interval == 0 ? interval : 1;
    rebuild();
}

void UIDatePicker::setCountDownDuration(NSTimeInterval seconds) {
    // The top is 23 h 59 min, 86340 s, because the hours wheel ends at 23.
    m_countDown = std::clamp(seconds, 0.0, 23 * 3600.0 + 59 * 60);
    showDate(false);
}

NSTimeInterval UIDatePicker::clamped(NSTimeInterval date) const {
    if (m_minimum && date < *m_minimum) date = *m_minimum;
    // Tested last, so the maximum wins if the two limits cross.
    if (m_maximum && date > *m_maximum) date = *m_maximum;
    return date;
}

// Hour and Minute are a time of day, Hours and Minutes a duration. The component indexes an array
// in date mode, so it must be 0 to 2 there.
UIDatePicker::Wheel UIDatePicker::wheelAt(int component) const {
    switch (m_mode) {
    case UIDatePickerModeDate: {
        static const Wheel chinese[] = {Wheel::Year, Wheel::Month, Wheel::Day};
        static const Wheel western[] = {Wheel::Month, Wheel::Day, Wheel::Year};
        return (m_calendar->chinese ? chinese : western)[component];
    }
    case UIDatePickerModeTime: return component == 0 ? Wheel::Hour : Wheel::Minute;
    case UIDatePickerModeCountDownTimer: return component == 0 ? Wheel::Hours : Wheel::Minutes;
    default: return component == 0 ? Wheel::Days : component == 1 ? Wheel::Hour : Wheel::Minute;
    }
}

void UIDatePicker::rebuild() {
    if (!m_picker) return;
    Calendar& cal = *m_calendar;
    cal.chinese = cal.locale.language() == QLocale::Chinese;
    cal.firstYear = m_minimum ? cal.at(*m_minimum).date().year() : kFirstYear;
    // Keeps at least one year row: a minimum in 2150 with no maximum gives 2150 to 2150, not a
    // range ending in 2100.
    cal.lastYear = std::max(cal.firstYear, m_maximum ? cal.at(*m_maximum).date().year() : kLastYear);
    // The language and the years are set by now, as the picker's callbacks read them.
    m_picker->setDataSource(this);
    m_picker->setDelegate(this);
    showDate(false);
}

void UIDatePicker::showDate(bool animated) {
    // Setters may run before initWithFrame; the value is stored and shown once the picker exists.
    if (!m_picker) return;
    Calendar& cal = *m_calendar;
    const QDateTime shown = cal.at(m_date);
    cal.year = shown.date().year();
    cal.month = shown.date().month();
    cal.day = shown.date().day();
    cal.hour = shown.time().hour();
    cal.minute = shown.time().minute();
    if (m_mode == UIDatePickerModeDateAndTime) {
        // Without limits the window is centred again when the shown day changes: 365 + 1 + 365 =
        // 731 rows, with the date at row 365. A minimum three days back makes it start there, with
        // the date at row 3.
        QDate first = shown.date().addDays(-kDaysAround), last = shown.date().addDays(kDaysAround);
        if (m_minimum) first = std::max(first, cal.at(*m_minimum).date());
        if (m_maximum) last = std::min(last, cal.at(*m_maximum).date());
        if (!cal.dayBase.isValid() || shown.date() < cal.dayBase || cal.dayBase.daysTo(shown.date()) >= cal.dayCount ||
            cal.dayBase != first) {
            cal.dayBase = first;
            cal.dayCount = static_cast<int>(first.daysTo(last)) + 1;
        }
    }
    // Reloaded before rows are selected, since the new month or window may have another number of
    // rows.
    m_picker->reloadAllComponents();
    for (int c = 0; c < m_picker->numberOfComponents(); ++c) {
        int row = 0;
        switch (wheelAt(c)) {
        case Wheel::Year: row = cal.year - cal.firstYear; break;
        case Wheel::Month: row = cal.month - 1; break;
        case Wheel::Day: row = cal.day - 1; break;
        case Wheel::Days: row = static_cast<int>(cal.dayBase.daysTo(shown.date())); break;
        case Wheel::Hour: row = cal.hour; break;
        // Rounds down: 10:47 in steps of 15 selects row 3, which reads 45. m_date keeps the 47
        // until a wheel is turned.
        case Wheel::Minute: row = cal.minute / m_minuteInterval; break;
        case Wheel::Hours: row = static_cast<int>(m_countDown) / 3600; break;
        // 5400 s leaves 1800 after the whole hour, which is 30 minutes, or row 2 in steps of 15.
        case Wheel::Minutes: row = static_cast<int>(m_countDown) % 3600 / 60 / m_minuteInterval; break;
        }
        m_picker->selectRow(row, c, animated);
    }
}

int UIDatePicker::numberOfComponentsInPickerView(UIPickerView*) {
    return m_mode == UIDatePickerModeDate || m_mode == UIDatePickerModeDateAndTime ? 3 : 2;
}

int UIDatePicker::numberOfRowsInComponent(UIPickerView*, int component) {
    const Calendar& cal = *m_calendar;
    switch (wheelAt(component)) {
    case Wheel::Year: return cal.lastYear - cal.firstYear + 1;
    case Wheel::Month: return 12;
    // Follows the month last shown: 28 rows for February 2023, 29 for February 2024.
    case Wheel::Day: return QDate(cal.year, cal.month, 1).daysInMonth();
    case Wheel::Days: return cal.dayCount;
    case Wheel::Hour:
    case Wheel::Hours: return 24;
    default: return 60 / m_minuteInterval;
    }
}

std::string UIDatePicker::titleForRow(UIPickerView*, int row, int component) {
    const Calendar& cal = *m_calendar;
    const bool zh = cal.chinese;
    QString title;
    switch (wheelAt(component)) {
    case Wheel::Year: title = zh ? QString("%1年").arg(cal.firstYear + row) : QString::number(cal.firstYear + row); break;
    case Wheel::Month:
        title = zh ? QString("%1月").arg(row + 1) : cal.locale.monthName(row + 1, QLocale::ShortFormat);
        break;
    case Wheel::Day: title = zh ? QString("%1日").arg(row + 1) : QString::number(row + 1); break;
    case Wheel::Days: {
        const QDate day = cal.dayBase.addDays(row);
        // Today in the picker's zone, which near midnight may be another day than the system's.
        const QDate today = cal.at(runLoop().wallClockSeconds()).date();
        if (day == today)
            title = zh ? QStringLiteral("今天") : QStringLiteral("Today");
        else
            title = zh ? QString("%1月%2日 %3").arg(day.month()).arg(day.day()).arg(QLocale(QLocale::Chinese).dayName(day.dayOfWeek(), QLocale::ShortFormat))
                       : cal.locale.toString(day, "ddd MMM d");
        break;
    }
    // Padded to two digits: row 7 reads 07.
    case Wheel::Hour: title = QString("%1").arg(row, 2, 10, QChar('0')); break;
    case Wheel::Minute: title = QString("%1").arg(row * m_minuteInterval, 2, 10, QChar('0')); break;
    case Wheel::Hours: title = zh ? QString("%1 小时").arg(row) : QString("%1 hours").arg(row); break;
    case Wheel::Minutes: title = zh ? QString("%1 分钟").arg(row * m_minuteInterval) : QString("%1 min").arg(row * m_minuteInterval); break;
    }
    return title.toStdString();
}

double UIDatePicker::widthForComponent(UIPickerView* picker, int component) {
    // The day titles hold a weekday, month and day, so they get half the width: 160 of the default
    // 320.
    if (m_mode == UIDatePickerModeDateAndTime && wheelAt(component) == Wheel::Days)
        return picker->bounds().size.width * 0.5;
    return 0;
}

// Reads the wheels together instead of using the row and component passed in, so the result
// depends on what they show now.
void UIDatePicker::didSelectRow(UIPickerView* picker, int, int) {
    auto keep = retain(static_cast<UIView*>(this));
    Calendar& cal = *m_calendar;
    if (m_mode == UIDatePickerModeCountDownTimer) {
        m_countDown = picker->selectedRowInComponent(0) * 3600.0 + picker->selectedRowInComponent(1) * m_minuteInterval * 60.0;
        sendActionsForControlEvents(UIControlEventValueChanged);
        return;
    }
    // Starting from the old date keeps what no wheel shows: time mode keeps the day, date mode
    // keeps the time down to the second.
    const QDateTime before = cal.at(m_date);
    int year = before.date().year(), month = before.date().month(), day = before.date().day();
    int hour = before.time().hour(), minute = before.time().minute();
    int second = before.time().second();
    // Stays invalid unless there is a day wheel; that tells the two ways of composing the date
    // apart below.
    QDate date;
    for (int c = 0; c < picker->numberOfComponents(); ++c) {
        const int row = picker->selectedRowInComponent(c);
        switch (wheelAt(c)) {
        case Wheel::Year: year = cal.firstYear + row; break;
        case Wheel::Month: month = row + 1; break;
        case Wheel::Day: day = row + 1; break;
        case Wheel::Days: date = cal.dayBase.addDays(row); break;
        case Wheel::Hour: hour = row; break;
        case Wheel::Minute:
            minute = row * m_minuteInterval;
            second = 0;
            break;
        default: break;
        }
    }
    // Turning January 31 to February 2023 gives the 28th, as QDate would be invalid for the 31st.
    if (!date.isValid()) date = QDate(year, month, std::min(day, QDate(year, month, 1).daysInMonth()));
    const QDateTime composed(date, QTime(hour, minute, second), cal.zone);
    const NSTimeInterval wanted = static_cast<double>(composed.toMSecsSinceEpoch()) / 1000.0;
    m_date = clamped(wanted);
    // A month of other length, or a date held to the limits: the wheels follow.
    showDate(m_date != wanted);
    // Sent last, so an action that reads date() gets the value already held to the limits.
    sendActionsForControlEvents(UIControlEventValueChanged);
}

}  // namespace platform
