#pragma once
// A one-column drop-down list for the login forms: a panel under a form
// label with the rows on a wheel and an OK bar. The choice reaches the owner
// 0.1 s after OK; while the wheel turns, each row it rests on is reported as
// "selecting". A touch outside the panel closes it without a choice.
#include "platform/RunLoop.h"
#include "platform/ui/UIPickerView.h"
#include "platform/ui/UIView.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {
class UIButton;
}

class LoginDropPicker : public platform::UIView,
                        public platform::UIPickerViewDataSource,
                        public platform::UIPickerViewDelegate {
public:
    using Report = std::function<void(int nId, int nSel, const std::string& text)>;

    // Rows, list id and preselected row (-1: none, the wheel starts at the top).
    void SetCombox(int nId, std::vector<std::string> rows, int nDefault);
    // Shows the panel with this frame inside host (a backdrop over the whole
    // host catches touches outside it).
    void showInView(platform::UIView* host, CGRect frame);
    void close();
    // OK: the wheel's row goes to onChosen 0.1 s later.
    void OnOK();

    Report onChosen;
    Report onSelecting;

    int listId() const { return m_id; }
    const std::vector<std::string>& rows() const { return m_rows; }
    platform::UIPickerView* picker() const { return m_picker.get(); }
    platform::UIButton* okButton() const { return m_ok.get(); }
    bool isShown() const { return superview() != nullptr; }

    int numberOfComponentsInPickerView(platform::UIPickerView*) override { return 1; }
    int numberOfRowsInComponent(platform::UIPickerView*, int) override { return static_cast<int>(m_rows.size()); }
    std::string titleForRow(platform::UIPickerView*, int row, int) override;
    void didSelectRow(platform::UIPickerView*, int row, int) override;

private:
    int m_id = 0;
    std::vector<std::string> m_rows;
    std::shared_ptr<platform::UIPickerView> m_picker;
    std::shared_ptr<platform::UIButton> m_ok;
    std::shared_ptr<platform::UIView> m_backdrop;
    platform::Timer m_deliver;
};
