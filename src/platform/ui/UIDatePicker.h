#pragma once
// The date picker: wheels for a date (year, month, day), a time (hour and
// minute in steps of the minute interval), both, or a count-down duration,
// labelled for its locale and read in its time zone. A date the user turns
// to outside the minimum and maximum goes back to the nearest allowed one.
// Turning a wheel sends the value change.
#include "platform/ui/UIControl.h"
#include "platform/ui/UIPickerView.h"

#include <memory>
#include <optional>
#include <string>

namespace platform {

enum UIDatePickerMode : int {
    UIDatePickerModeTime = 0,
    UIDatePickerModeDate = 1,
    UIDatePickerModeDateAndTime = 2,
    UIDatePickerModeCountDownTimer = 3,
};

class UIDatePicker : public UIControl, private UIPickerViewDataSource, private UIPickerViewDelegate {
public:
    UIDatePicker();
    ~UIDatePicker() override;
    // A zero frame takes the platform's size, 320 x 216.
    void initWithFrame(CGRect frame) override;

    UIDatePickerMode datePickerMode() const { return m_mode; }
    void setDatePickerMode(UIDatePickerMode mode);
    NSTimeInterval date() const { return m_date; }
    // The wheels show the date; a date outside the limits is held to them.
    void setDate(NSTimeInterval date, bool animated = false);
    const std::optional<NSTimeInterval>& minimumDate() const { return m_minimum; }
    void setMinimumDate(const std::optional<NSTimeInterval>& date);
    const std::optional<NSTimeInterval>& maximumDate() const { return m_maximum; }
    void setMaximumDate(const std::optional<NSTimeInterval>& date);
    // "zh_Hans_CN" and the like; empty: the system's.
    const std::string& locale() const { return m_locale; }
    void setLocale(const std::string& locale);
    // An IANA name such as "Asia/Shanghai"; empty or unknown: the system's.
    const std::string& timeZone() const { return m_timeZone; }
    void setTimeZone(const std::string& timeZone);
    // Minutes between rows of the minute wheel: 1 to 30 and a divisor of 60, else 1.
    int minuteInterval() const { return m_minuteInterval; }
    void setMinuteInterval(int interval);
    NSTimeInterval countDownDuration() const { return m_countDown; }
    void setCountDownDuration(NSTimeInterval seconds);

    // The wheels, for tests and for screens that style them.
    UIPickerView* pickerView() const { return m_picker.get(); }

    void setFrame(CGRect frame) override;

private:
    int numberOfComponentsInPickerView(UIPickerView*) override;
    int numberOfRowsInComponent(UIPickerView*, int component) override;
    std::string titleForRow(UIPickerView*, int row, int component) override;
    void didSelectRow(UIPickerView*, int row, int component) override;
    double widthForComponent(UIPickerView*, int component) override;

    enum class Wheel { Year, Month, Day, Days, Hour, Minute, Hours, Minutes };
    Wheel wheelAt(int component) const;
    void rebuild();
    void showDate(bool animated);
    NSTimeInterval clamped(NSTimeInterval date) const;

    std::shared_ptr<UIPickerView> m_picker;
    struct Calendar;
    std::unique_ptr<Calendar> m_calendar;
    UIDatePickerMode m_mode = UIDatePickerModeDateAndTime;
    NSTimeInterval m_date = 0;
    NSTimeInterval m_countDown = 0;
    std::optional<NSTimeInterval> m_minimum;
    std::optional<NSTimeInterval> m_maximum;
    std::string m_locale;
    std::string m_timeZone;
    int m_minuteInterval = 1;
};

}  // namespace platform
