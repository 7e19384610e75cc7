/*
 * Shows text rows or a date on wheels inside the drop-down panel and passes the user's choice to a
 * delegate. The setters store the list id and data and, if the wheel exists, bring it up to date;
 * a text wheel then pulls its rows back through the data source methods. A press of OK copies the
 * wheel's state into members and calls scheduleOK, and the later OnOK reads only those members.
 * After reporting, OnOK hands over to the base class, whether or not a delegate took the choice.
 */
#include "shell/VQUIDropPickerView.h"

#include "platform/RunLoop.h"
#include "shell/SystemFunctions.h"

using platform::NSTimeInterval;
using platform::New;
using platform::UIButton;
using platform::UIColor;
using platform::UIDatePicker;
using platform::UIDatePickerMode;
using platform::UIDatePickerModeDate;
using platform::UIPickerView;
using platform::UIView;
using platform::runLoop;

namespace {

// Opaque light grey: 225 of 255 is about 0.88 white.
UIColor wheelBackground() { return UIColor::colorWithWhite(225.0 / 255.0, 1); }

}  // namespace

// ---------------------------------------------------------------- one column

void VQUIDropPickerView::initDroplist() {
    VQUIBaseDroplistView::initDroplist();
    m_data.clear();
    // Dropping the wheel makes the next loadContectView build and connect a new one.
    m_picker.reset();
    m_selectIndex = -1;
    m_selectText.clear();
}

// The wheel is made once; a later call ignores rect and returns the same one.
std::shared_ptr<UIView> VQUIDropPickerView::loadContectView(CGRect rect) {
    if (!m_picker) {
        m_picker = New<UIPickerView>(rect);
        if (IsOSOver7()) {
            m_picker->setOpaque(true);
            m_picker->setBackgroundColor(wheelBackground());
        }
        // The wheel asks this object for counts and titles, so the rows live in m_data and not in
        // the wheel.
        m_picker->setDelegate(this);
        m_picker->setDataSource(this);
        m_picker->setShowsSelectionIndicator(true);
    }
    return m_picker;
}

// An index outside the rows gives an empty text: with three rows, both -1 and 3 do.
std::string VQUIDropPickerView::rowText(const std::vector<std::string>& rows, int row) {
    return row >= 0 && row < static_cast<int>(rows.size()) ? rows[row] : std::string();
}

void VQUIDropPickerView::SetCombox(std::uint32_t nListID, const std::vector<std::string>& ayData, int nDefault) {
    setDroplistID(nListID);
    m_selectIndex = nDefault;
    // The rows must be stored before the reload below, because the wheel reads them back from
    // m_data.
    m_data = ayData;
    if (!m_picker) return;
    m_picker->reloadAllComponents();
    // With three rows, defaults 0 to 2 turn the wheel without animation; -1 or 3 skips the
    // selection.
    if (nDefault >= 0 && nDefault < static_cast<int>(m_data.size())) m_picker->selectRow(nDefault, 0, false);
}

int VQUIDropPickerView::numberOfComponentsInPickerView(UIPickerView*) { return 1; }

int VQUIDropPickerView::numberOfRowsInComponent(UIPickerView*, int) { return static_cast<int>(m_data.size()); }

std::string VQUIDropPickerView::titleForRow(UIPickerView*, int row, int) { return rowText(m_data, row); }

void VQUIDropPickerView::didSelectRow(UIPickerView*, int row, int) {
    m_selectIndex = row;
    m_selectText = rowText(m_data, row);
    if (row < 0) return;
    // The cast gives null for a missing delegate and for one without this interface, which makes
    // the notice optional. It must be dynamic, since Trackable is a virtual base and static_cast
    // cannot go down from one.
    if (auto* target = dynamic_cast<VQDroplistSelecting*>(delegate()))
        target->OnComboxSelecting(droplistID(), row, m_selectText);
}

// Reads the row from the wheel itself, so OK also works when the user never turned it and
// didSelectRow never ran. With no wheel the index becomes -1 and OnOK reports nothing.
void VQUIDropPickerView::onButtonSelect(UIButton*) {
    if (m_picker) {
        m_selectIndex = m_picker->selectedRowInComponent(0);
        m_selectText = m_selectIndex < 0 ? std::string() : rowText(m_data, m_selectIndex);
    } else {
        m_selectIndex = -1;
        m_selectText.clear();
    }
    // The choice travels through the members, not as arguments, so they must be set before this
    // call.
    scheduleOK();
}

void VQUIDropPickerView::OnOK() {
    // The delegate may release the list during its call. This reference keeps the object alive
    // until the base OnOK has finished, and it requires the list to be owned by a shared_ptr.
    auto keep = shared_from_this();
    if (m_selectIndex >= 0)
        if (auto* target = dynamic_cast<VQDroplistSelect*>(delegate()))
            target->OnComboxSel(droplistID(), m_selectIndex, m_selectText);
    VQUIBaseDroplistView::OnOK();
}

// ---------------------------------------------------------------- two columns

void VQUIDropPickerViewEx::initDroplist() {
    VQUIDropPickerView::initDroplist();
    // The second column starts at 0 but the inherited first index at -1, so a freshly initialised
    // list still has nothing to report.
    m_selectExIndex = 0;
    m_selectExText.clear();
    m_dataEx.clear();
}

// Does nothing on purpose of the two-column form: a call made through a VQUIDropPickerView pointer
// leaves the id, rows and selection unchanged.
void VQUIDropPickerViewEx::SetCombox(std::uint32_t, const std::vector<std::string>&, int) {}

// Each default is checked against its own column. With 3 and 5 rows, defaults 2 and 4 turn both
// wheels, while 3 and 4 turn only the second.
void VQUIDropPickerViewEx::SetCombox(std::uint32_t nListID, const std::vector<std::string>& ayData, int nDefault,
                                     const std::vector<std::string>& ayDateEx, int nDefaultEx) {
    setDroplistID(nListID);
    m_data = ayData;
    m_selectIndex = nDefault;
    m_dataEx = ayDateEx;
    m_selectExIndex = nDefaultEx;
    if (!m_picker) return;
    m_picker->reloadAllComponents();
    if (nDefault >= 0 && nDefault < static_cast<int>(m_data.size())) m_picker->selectRow(nDefault, 0, false);
    if (nDefaultEx >= 0 && nDefaultEx < static_cast<int>(m_dataEx.size())) m_picker->selectRow(nDefaultEx, 1, false);
}

int VQUIDropPickerViewEx::numberOfComponentsInPickerView(UIPickerView*) { return 2; }

int VQUIDropPickerViewEx::numberOfRowsInComponent(UIPickerView*, int component) {
    if (component == 0) return static_cast<int>(m_data.size());
    if (component == 1) return static_cast<int>(m_dataEx.size());
    return 0;
}

std::string VQUIDropPickerViewEx::titleForRow(UIPickerView*, int row, int component) {
    if (component == 0) return rowText(m_data, row);
    if (component == 1) return rowText(m_dataEx, row);
    return {};
}

// Any component other than 0 counts as the second column. Unlike the one-column list, a turn here
// sends no notice to the delegate.
void VQUIDropPickerViewEx::didSelectRow(UIPickerView*, int row, int component) {
    if (component == 0) {
        m_selectIndex = row;
        m_selectText = rowText(m_data, row);
    } else {
        m_selectExIndex = row;
        m_selectExText = rowText(m_dataEx, row);
    }
}

// Reads both columns together, so the pair reported is the one on the wheels when OK was pressed.
void VQUIDropPickerViewEx::onButtonSelect(UIButton*) {
    if (m_picker) {
        m_selectIndex = m_picker->selectedRowInComponent(0);
        m_selectText = m_selectIndex < 0 ? std::string() : rowText(m_data, m_selectIndex);
        m_selectExIndex = m_picker->selectedRowInComponent(1);
        m_selectExText = m_selectExIndex < 0 ? std::string() : rowText(m_dataEx, m_selectExIndex);
    } else {
        m_selectIndex = -1;
        m_selectText.clear();
        m_selectExIndex = -1;
        m_selectExText.clear();
    }
    scheduleOK();
}

void VQUIDropPickerViewEx::OnOK() {
    auto keep = shared_from_this();
    // Both columns need a row: indexes 2 and -1 report nothing at all. The cast looks for the
    // two-column interface, so a delegate with only VQDroplistSelect is not called.
    if (m_selectIndex >= 0 && m_selectExIndex >= 0)
        if (auto* target = dynamic_cast<VQDropPickerExSelect*>(delegate()))
            target->OnComboxSel(droplistID(), m_selectIndex, m_selectText, m_selectExIndex, m_selectExText);
    VQUIBaseDroplistView::OnOK();
}

// ---------------------------------------------------------------- date

void VQUIDropDateView::initDroplist() {
    VQUIBaseDroplistView::initDroplist();
    m_datePicker.reset();
    m_date.reset();
}

std::shared_ptr<UIView> VQUIDropDateView::loadContectView(CGRect rect) {
    if (!m_datePicker) {
        m_datePicker = New<UIDatePicker>(rect);
        if (IsOSOver7()) {
            m_datePicker->setOpaque(true);
            m_datePicker->setBackgroundColor(wheelBackground());
        }
        m_datePicker->setDatePickerMode(UIDatePickerModeDate);
        m_datePicker->setLocale("zh_Hans_CN");
        // The zone is fixed, so the wheel shows Shanghai dates whatever zone the device is set to.
        m_datePicker->setTimeZone("Asia/Shanghai");
        m_datePicker->setDate(runLoop().wallClockSeconds());
        // Zero is the start of 1970 in UTC, which is 08:00 on 1 January in Shanghai.
        m_datePicker->setMinimumDate(0.0);
        // Matters only after SetDateTimeType has chosen a mode that shows minutes.
        m_datePicker->setMinuteInterval(5);
    }
    return m_datePicker;
}

// The mode is not remembered: call this after loadContectView, which starts a new wheel in date
// mode.
void VQUIDropDateView::SetDateTimeType(UIDatePickerMode mode) {
    if (m_datePicker) m_datePicker->setDatePickerMode(mode);
}

void VQUIDropDateView::SetDatePicker(std::uint32_t nListID, NSTimeInterval date) {
    setDroplistID(nListID);
    // Kept here as well, so that OK has a date to report even without a wheel.
    m_date = date;
    if (m_datePicker) m_datePicker->setDate(date, true);
}

void VQUIDropDateView::onButtonSelect(UIButton*) {
    // Without a wheel the date from SetDatePicker stays, whereas the text lists clear their
    // choice.
    if (m_datePicker) m_date = m_datePicker->date();
    scheduleOK();
}

void VQUIDropDateView::OnOK() {
    auto keep = shared_from_this();
    if (auto* target = dynamic_cast<VQDropDateSelect*>(delegate()))
        target->OnDateSelect(droplistID(), m_date.value_or(0));
    VQUIBaseDroplistView::OnOK();
}
