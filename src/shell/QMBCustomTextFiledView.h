#pragma once
// A stepper field: a number between a minus and a plus button, kept within
// [minValue, maxValue] and shown with validBit places. Typing takes digits
// and one point; the typed number is brought into range when editing ends.
#include "platform/ui/UIButton.h"
#include "platform/ui/UITextField.h"
#include "platform/ui/UIView.h"

#include <cfloat>
#include <memory>

class QMBCustomTextFiledView;

class QMBCustomTextFiledDelegate : public virtual platform::Trackable {
public:
    virtual ~QMBCustomTextFiledDelegate() = default;
    // The value was set and reported.
    virtual void QMBCustomTextFiledDidEndEditing(QMBCustomTextFiledView* view) { (void)view; }
};

class QMBCustomTextFiledView : public platform::UIView, public platform::UITextFieldDelegate {
public:
    // Nothing is typed at or beyond this position.
    static constexpr int kMaxTypedPosition = 20;

    void initWithFrame(CGRect frame) override;

    // A bound below 0 is ignored; the value is the current one within the
    // bounds, then shown and reported when it changed.
    void setMinValue(double min, double max, double current);
    // Shows the value; with report, tells the delegate.
    void setValue(bool report);
    void increaseValue();
    void decreaseValue();
    void setEnable(bool enable);
    void resignKeyBoard();

    // The field's delegate: the typing filter, the end of editing, return.
    void textFieldDidBeginEditing(platform::UITextField* textField) override;
    bool shouldChangeCharactersInRange(platform::UITextField* textField, platform::NSRange range,
                                       const std::string& replacement) override;
    void textFieldDidEndEditing(platform::UITextField* textField) override;
    bool textFieldShouldReturn(platform::UITextField* textField) override;

    double minValue = 1.0;
    double maxValue = FLT_MAX;
    double value = 1.0;
    double moveStep = 0;
    int validBit = 2;
    bool hasDecimal = false;
    std::shared_ptr<platform::UITextField> textField;
    std::shared_ptr<platform::UIButton> decreaseButton;
    std::shared_ptr<platform::UIButton> increaseButton;
    platform::Weak<QMBCustomTextFiledDelegate> delegate;
};
