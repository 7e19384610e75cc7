/*
 * Keeps one number, value, behind a text field and two step buttons. The buttons, setMinValue and
 * the end of typing each work out a new value and pass through setValue, which writes the text and
 * may tell the delegate. While the user types only the text changes; value catches up in
 * textFieldDidEndEditing. initWithFrame has to run before setEnable or resignKeyBoard, which use
 * the subviews without a null test.
 */
#include "shell/QMBCustomTextFiledView.h"

#include "platform/graphics/UIFont.h"
#include "platform/graphics/UIImage.h"
#include "shell/QMBUIKitAdditions.h"

#include <cstdlib>

using platform::NSRange;
using platform::New;
using platform::UIButton;
using platform::UIButtonTypeCustom;
using platform::UIColor;
using platform::UIControlEventTouchDown;
using platform::UIControlStateNormal;
using platform::UIFont;
using platform::UIImage;
using platform::UIKeyboardAppearanceDark;
using platform::UIKeyboardTypeNumbersAndPunctuation;
using platform::UIReturnKeyGo;
using platform::UITextAlignment;
using platform::UITextBorderStyleNone;
using platform::UITextField;

namespace {

std::shared_ptr<UIButton> stepButton(CGRect frame, const char* image) {
    auto button = UIButton::buttonWithType(UIButtonTypeCustom);
    button->setFrame(frame);
    button->setBackgroundImage(UIImage::imageNamed(image), UIControlStateNormal);
    return button;
}

}  // namespace

void QMBCustomTextFiledView::initWithFrame(CGRect frame) {
    UIView::initWithFrame(frame);
    QMBSetupBackgroudImage(this, UIImage::imageNamed("QMBcontrolBackgroud.png"));
    setBackgroundColor(UIColor::clearColor());
    validBit = 2;

    textField = New<UITextField>(CGRectMake(34, 0, 94, 28));
    textField->setTextColor(UIColor::blackColor());
    textField->setFont(UIFont::systemFontOfSize(18));
    textField->setTextAlignment(UITextAlignment::Center);
    textField->setBackgroundColor(UIColor::clearColor());
    textField->setBorderStyle(UITextBorderStyleNone);
    textField->setClearsOnBeginEditing(false);
    textField->setKeyboardType(UIKeyboardTypeNumbersAndPunctuation);
    textField->setKeyboardAppearance(UIKeyboardAppearanceDark);
    textField->setReturnKeyType(UIReturnKeyGo);
    textField->setDelegate(this);
    addSubview(textField);

    // The two buttons' rectangles (0, 0, 33, 28) and (129, 0, 33, 28) inset by 3 and 4.
    decreaseButton = stepButton(CGRectMake(3, 4, 27, 20), "QMBdown.png");
    decreaseButton->addTarget(this, &QMBCustomTextFiledView::decreaseValue, UIControlEventTouchDown);
    addSubview(decreaseButton);
    increaseButton = stepButton(CGRectMake(132, 4, 27, 20), "QMBup.png");
    increaseButton->addTarget(this, &QMBCustomTextFiledView::increaseValue, UIControlEventTouchDown);
    addSubview(increaseButton);

    // Comes last because it writes the first text, which needs textField and validBit. On a fresh
    // view value is already 1.0, so the text is shown but nothing is reported.
    setMinValue(1.0, FLT_MAX, 1.0);
}

void QMBCustomTextFiledView::setMinValue(double min, double max, double current) {
    // The bounds change before the value is fitted to them. Passing -1 for one bound keeps its
    // earlier setting, and with bounds 1 and 100 a current of 250 becomes 100.
    if (min >= 0) minValue = min;
    if (max >= 0) maxValue = max;
    const double before = value;
    if (current >= maxValue) {
        value = maxValue;
    } else if (current <= minValue) {
        value = minValue;
    } else {
        value = current;
    }
    setValue(value != before);
}

void QMBCustomTextFiledView::setValue(bool report) {
    // The text is written before the delegate is called, so a listener finds text and value
    // already updated.
    if (textField) textField->setText(QMBStringFromFloatValue(value, validBit));
    if (!report) return;
    if (QMBCustomTextFiledDelegate* listener = delegate.get()) listener->QMBCustomTextFiledDidEndEditing(this);
}

void QMBCustomTextFiledView::increaseValue() {
    // A step past the bound stops on it: 99.5 with a step of 1 and a maximum of 100 gives 100. The
    // press is reported even if value stays the same.
    value = std::min(value + moveStep, maxValue);
    setValue(true);
}

void QMBCustomTextFiledView::decreaseValue() {
    value = std::max(value - moveStep, minValue);
    setValue(true);
}

void QMBCustomTextFiledView::setEnable(bool enable) {
    decreaseButton->setEnabled(enable);
    increaseButton->setEnabled(enable);
    textField->setEnabled(enable);
}

void QMBCustomTextFiledView::resignKeyBoard() { textField->resignFirstResponder(); }

void QMBCustomTextFiledView::textFieldDidBeginEditing(UITextField*) { hasDecimal = false; }

bool QMBCustomTextFiledView::shouldChangeCharactersInRange(UITextField*, NSRange range, const std::string& replacement) {
    if (range.location >= kMaxTypedPosition) return false;
    // An empty replacement is a deletion. Without this test it would fall through to the final
    // refusal and backspace would do nothing.
    if (replacement.empty()) return true;
    const char first = replacement[0];
    if (first >= '0' && first <= '9') return true;
    if (first == '.' && !hasDecimal) {
        hasDecimal = true;
        return true;
    }
    return false;
}

// Corrects the text first, then reads value back from it, so an out-of-range entry ends as the
// bound in its displayed form. With bounds 1 and 100, "250" is replaced by the text of 100. Empty
// text reads as 0 and so becomes the minimum when that is above 0.
void QMBCustomTextFiledView::textFieldDidEndEditing(UITextField*) {
    const double typed = std::strtod(textField->text().c_str(), nullptr);
    if (typed > maxValue) {
        textField->setText(QMBStringFromFloatValue(maxValue, validBit));
    } else if (typed < minValue) {
        textField->setText(QMBStringFromFloatValue(minValue, validBit));
    }
    // value still holds the number from before editing, so retyping the same number only rewrites
    // the text and reports nothing.
    const double before = value;
    value = std::strtod(textField->text().c_str(), nullptr);
    setValue(value != before);
}

bool QMBCustomTextFiledView::textFieldShouldReturn(UITextField*) {
    // Giving up the keyboard ends editing, and that is what runs textFieldDidEndEditing and
    // commits the number.
    resignKeyBoard();
    return true;
}
