#pragma once
// The e-statement month dialog: two wheels (year, month) offering the
// current month and the three before it, by the device's local date, and
// the buttons 确定 and 取消. The wheels offer only those four (year, month)
// pairs: the month wheel lists the months of the year chosen. OK closes the
// dialog and opens the statement viewer for the chosen month ("YYYYMM").
#include "home/QMBHomepageDialog.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIPickerView.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

class QMBHomepageInfoContentDialog;

class QMBHomePageDZDPromptDlg : public QMBHomepageDialog,
                                public platform::UIPickerViewDataSource,
                                public platform::UIPickerViewDelegate {
public:
    static constexpr double kPopWidth = 320;
    static constexpr double kPopHeight = 300;
    static constexpr const char* kPrompt = "请选择显示的电子账单月份";

    // The base (content through loadContentView), then the lists of the
    // current local month.
    void initWithFrame(CGRect frame) override;
    void loadContentView() override;
    void initShowView();
    // Year and month texts ("2027", "3" or "03"): the four months up to that
    // one, the oldest chosen.
    void setSpecifyTime(const std::string& year, const std::string& month);
    // The chosen year and month, "YYYYMM".
    std::string getTime() const;
    void onOK();
    void onCancel();

    int numberOfComponentsInPickerView(platform::UIPickerView* pickerView) override;
    int numberOfRowsInComponent(platform::UIPickerView* pickerView, int component) override;
    std::string titleForRow(platform::UIPickerView* pickerView, int row, int component) override;
    void didSelectRow(platform::UIPickerView* pickerView, int row, int component) override;

    // The local year and month of the run loop's wall clock.
    static std::pair<int, int> CurrentYearMonth();

    std::shared_ptr<platform::UIView> popView;
    std::shared_ptr<platform::UILabel> lab;
    std::shared_ptr<platform::UIPickerView> picker;
    std::shared_ptr<platform::UIButton> m_OK, m_Cancel;
    std::string m_Year, m_Month;
    std::vector<std::string> aryYear, aryMonth;
    std::shared_ptr<QMBHomepageInfoContentDialog> tmpDlg;

private:
    // The months listed for the year, oldest first.
    std::vector<std::string> monthsOf(const std::string& year) const;
    // The four (year, month) pairs, oldest first.
    std::vector<std::pair<std::string, std::string>> m_pairs;
};
