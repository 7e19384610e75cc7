/*
 * Declares three lists that follow the same steps: initDroplist clears the state, loadContectView
 * makes the wheel, a setter supplies id and data, onButtonSelect copies the wheel into members and
 * OnOK reports them. The two-column list inherits the first column's members and adds a second
 * set, while the date list builds directly on the base. Each list reports through its own
 * interface, and a delegate that lacks the matching one gets no report.
 */
#pragma once
// The ready-made drop-down lists: a one-column picker of texts, a
// two-column picker and a date chooser. OK takes the rows (or the date)
// from the wheels again and reports them to the delegate, with the list id,
// 0.1 s later; then the list closes.
#include "platform/ui/UIDatePicker.h"
#include "platform/ui/UIPickerView.h"
#include "shell/VQUIBaseDroplistView.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// The choice of a two-column list.
class VQDropPickerExSelect : public virtual platform::Trackable {
public:
    // Called only when both row indexes are zero or more.
    virtual void OnComboxSel(std::uint32_t nListID, int nSel, const std::string& nsText, int nSelEx,
                             const std::string& nsTextEx) = 0;
};

// The date chosen (seconds since 1970).
class VQDropDateSelect : public virtual platform::Trackable {
public:
    virtual void OnDateSelect(std::uint32_t nListID, platform::NSTimeInterval date) = 0;
};

// The list acts as data source and delegate of its own wheel. Its rows and selection are protected
// so that the two-column list can use them for column 0.
class VQUIDropPickerView : public VQUIBaseDroplistView,
                           public platform::UIPickerViewDataSource,
                           public platform::UIPickerViewDelegate {
public:
    void initDroplist() override;
    std::shared_ptr<platform::UIView> loadContectView(CGRect rect) override;
    // The list id, the rows and the default row (-1 for none).
    virtual void SetCombox(std::uint32_t nListID, const std::vector<std::string>& ayData, int nDefault);

    // The wheel calls these four back. Counts and titles come straight from the stored rows, so
    // code that changes the rows must also reload the wheel.
    int numberOfComponentsInPickerView(platform::UIPickerView* pickerView) override;
    int numberOfRowsInComponent(platform::UIPickerView* pickerView, int component) override;
    std::string titleForRow(platform::UIPickerView* pickerView, int row, int component) override;
    void didSelectRow(platform::UIPickerView* pickerView, int row, int component) override;

    void onButtonSelect(platform::UIButton* sender) override;
    void OnOK() override;

    // Holds the default after SetCombox, then the last row turned to, and finally the row read
    // when OK is pressed.
    int selectIndex() const { return m_selectIndex; }
    const std::string& selectText() const { return m_selectText; }
    // Null until loadContectView has run; the list keeps ownership.
    platform::UIPickerView* pickerView() const { return m_picker.get(); }
    const std::vector<std::string>& pickerData() const { return m_data; }

protected:
    static std::string rowText(const std::vector<std::string>& rows, int row);

    // Negative means no choice, and OnOK then skips the delegate; 0 is a real row.
    int m_selectIndex = -1;
    std::string m_selectText;
    std::shared_ptr<platform::UIPickerView> m_picker;
    std::vector<std::string> m_data;
};

// Column 0 lives in the inherited members and column 1 in the Ex members. The two columns may
// differ in length.
class VQUIDropPickerViewEx : public VQUIDropPickerView {
public:
    void initDroplist() override;
    // Only the two-column form fills this list.
    void SetCombox(std::uint32_t nListID, const std::vector<std::string>& ayData, int nDefault) override;
    // An overload, not an override, so it can be reached only through this type.
    void SetCombox(std::uint32_t nListID, const std::vector<std::string>& ayData, int nDefault,
                   const std::vector<std::string>& ayDateEx, int nDefaultEx);

    int numberOfComponentsInPickerView(platform::UIPickerView* pickerView) override;
    int numberOfRowsInComponent(platform::UIPickerView* pickerView, int component) override;
    std::string titleForRow(platform::UIPickerView* pickerView, int row, int component) override;
    void didSelectRow(platform::UIPickerView* pickerView, int row, int component) override;

    void onButtonSelect(platform::UIButton* sender) override;
    void OnOK() override;

    int selectExIndex() const { return m_selectExIndex; }
    const std::string& selectExText() const { return m_selectExText; }
    const std::vector<std::string>& pickerExData() const { return m_dataEx; }

private:
    int m_selectExIndex = 0;
    std::string m_selectExText;
    std::vector<std::string> m_dataEx;
};

// Needs no data source, because the date picker makes its own rows; the only state is the wheel
// and one date.
class VQUIDropDateView : public VQUIBaseDroplistView {
public:
    void initDroplist() override;
    std::shared_ptr<platform::UIView> loadContectView(CGRect rect) override;
    void SetDateTimeType(platform::UIDatePickerMode mode);
    void SetDatePicker(std::uint32_t nListID, platform::NSTimeInterval date);
    void onButtonSelect(platform::UIButton* sender) override;
    void OnOK() override;

    // Accessors, in spite of the m_ prefix; the fields themselves are m_datePicker and m_date.
    platform::UIDatePicker* m_DatePicker() const { return m_datePicker.get(); }
    const std::optional<platform::NSTimeInterval>& m_dtDate() const { return m_date; }

private:
    std::shared_ptr<platform::UIDatePicker> m_datePicker;
    // Empty until a date is set or read from the wheel, which keeps "no date" apart from the valid
    // time 0.
    std::optional<platform::NSTimeInterval> m_date;
};
