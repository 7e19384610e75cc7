#pragma once
// The bar above a dated query: a begin and an end date, each in a field
// with a drop-down date picker, and an OK button that asks the screen to
// load again. The dates are kept as instants and as yyyymmdd numbers of
// their Beijing day (TradeDates), which the screen copies into its query.
// Picking a date sends nothing; the screen's OK or first page does.
//
// goOk is the range rule of the queries: the end not before the begin, and
// at most 30 days apart during trading hours (09:30 to 15:00 Beijing time on
// a weekday), 360 otherwise. The bar's own OK does not run it.
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UITextField.h"
#include "platform/ui/Weak.h"
#include "shell/QMBUIBaseView.h"
#include "shell/VQUIDropPickerView.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

// The screen under the bar: OK asks it to load.
class QMBUIBaseDateViewDelegate : public virtual platform::Trackable {
public:
    virtual void LoadPage() = 0;
};

class QMBUIBaseDateView : public QMBUIBaseView, public VQDropDateSelect {
public:
    static constexpr int kLineImageTag = 1;
    static constexpr int kBegDate = 1;
    static constexpr int kEndDate = 2;
    static constexpr double kPanelWidth = 1024;

    void initWithFrame(CGRect frame) override;
    void setFrame(CGRect frame) override;
    // The delegate's LoadPage, when it has one.
    void doOK();
    void goBegDate();
    void goEndDate();
    // A date picker below the field of the kind (1 begin, 2 end), preset to
    // its date; other kinds do nothing.
    void ShowDateView(int nKind, const std::string& nsTitle);
    void OnDateSelect(std::uint32_t nListID, platform::NSTimeInterval date) override;
    // The date's Beijing day into the field ("yyyy-mm-dd") and the number.
    void SetBegDateText(platform::NSTimeInterval date);
    void SetEndDateText(platform::NSTimeInterval date);
    // Characters 0-3, 5-6 and 8-9 of a 10-character text read as an integer;
    // 0 for a missing text or any other length.
    static std::int32_t GetDateStringToInt(const std::optional<std::string>& text);
    // Both dates yesterday; or yesterday and today.
    void setOneDay();
    void setTwoDay();
    // The range rule; shows why and answers false when it fails.
    bool goOk();

    platform::UIView* m_pLeftView() const { return m_leftView.get(); }
    platform::UIButton* btnBegDate() const { return m_btnBegDate.get(); }
    platform::UIButton* btnEndDate() const { return m_btnEndDate.get(); }
    platform::UITextField* tfBegInput() const { return m_tfBegInput.get(); }
    platform::UITextField* tfEndInput() const { return m_tfEndInput.get(); }
    platform::UIButton* btnOK() const { return m_btnOK.get(); }
    // The invisible buttons over the fields, which open their pickers.
    platform::UIButton* btnBegInput() const { return m_btnBegInput.get(); }
    platform::UIButton* btnEndInput() const { return m_btnEndInput.get(); }

    std::int32_t vcType = 0;
    std::int32_t nBegDateNum = 0;
    std::int32_t nEndDateNum = 0;
    platform::NSTimeInterval dtBegDate = 0;
    platform::NSTimeInterval dtEndDate = 0;
    platform::Weak<platform::Trackable> m_pDelegate;

private:
    void makePanel();
    std::shared_ptr<platform::UITextField> makeField(CGRect frame);
    std::shared_ptr<platform::UIButton> makeButton(CGRect frame, const char* image, void (QMBUIBaseDateView::*action)());

    std::shared_ptr<platform::UIView> m_leftView;
    std::shared_ptr<platform::UIView> m_pRightView;  // never filled
    std::shared_ptr<platform::UIButton> m_btnBegDate, m_btnEndDate;
    std::shared_ptr<platform::UITextField> m_tfBegInput, m_tfEndInput;
    std::shared_ptr<platform::UIButton> m_btnBegInput, m_btnEndInput;
    std::shared_ptr<platform::UIButton> m_btnOK;
    std::shared_ptr<platform::UILabel> explianOne, explianTwo, explianThree;  // never filled
};
