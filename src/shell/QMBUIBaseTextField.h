#pragma once
// The text fields of the forms. QMBUIBaseTextField carries its own
// placeholder label, a clear button on its right, an optional left button
// and a maximum length. QMBUINumTextField filters typed and pasted text by
// a text type, keeps the typed number, and tells its owner when the input
// reached the maximum length.
//
// Text types of QMBUINumTextField: 0 anything, 1 digits and letters,
// 2 digits, 3 an integer, 4 and 5 a decimal with at most textDecimal
// places, 6 digits and upper-case letters, 7 digits and lower-case letters
// (6 and 7 convert what is typed). The owner calls
// textFieldshouldChangeCharactersInRange from its own text-field delegate
// and returns the answer.
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UITextField.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

// What the owner of a numeric field hears: 0 the input reached its maximum
// length, 1 the return key (the screens send that one themselves).
class QMBNumTextFieldOwner : public virtual platform::Trackable {
public:
    virtual ~QMBNumTextFieldOwner() = default;
    virtual void DealInputData(platform::UITextField* field, int nType) = 0;
};

class QMBUIBaseTextField : public platform::UITextField {
public:
    static constexpr int kButtonWidth = 20;
    static constexpr double kFontSize = 18;
    static constexpr std::uint32_t kPlaceholderColor = 0xAAAAAA;

    // The field values, before the view builds.
    void initData() override;
    // The platform field, then the style and the change handling.
    void initWithFrame(CGRect frame) override;
    // New frame: the style again and the placeholder label placed.
    void setFrame(CGRect frame) override;
    // The text, then the change handling (placeholder and clear button).
    void setText(const std::string& text) override;
    // Shown by the own label; no effect before the field has a frame.
    void setPlaceholder(const std::string& placeholder) override;
    void setPlaceholderColor(std::uint32_t color);
    void setPlaceholderAlignment(int alignment);
    // A negative value stores 0; the current frame is given again.
    void setHaveLeft(int haveLeft);
    void setHaveRight(int haveRight);
    // Normal and highlighted pictures of the left or right button.
    void SetLeftView(const std::shared_ptr<platform::UIImage>& image, const std::shared_ptr<platform::UIImage>& light);
    void SetRightView(const std::shared_ptr<platform::UIImage>& image, const std::shared_ptr<platform::UIImage>& light);
    // On: the rounded border; off: no border, background or colour.
    void SetBackgroundState(bool on);
    // Empty text, a disabled field or no clear button.
    bool IsHiddenRight() const;
    // Placeholder label and clear button follow the text (only for itself).
    void textFieldChanged(platform::UITextField* sender);

    void SetTextFieldStyle();
    void InitPlaceHolder(CGRect frame);

    std::int32_t numOfLength = INT32_MAX;
    std::int32_t haveLeft = 0;
    std::int32_t haveRight = kButtonWidth;
    std::int32_t placeholderAlignment = 1;
    std::uint32_t placeholderColor = kPlaceholderColor;
    std::shared_ptr<platform::UILabel> m_lblPlaceHolder;

protected:
    // The placeholder and the clear button follow the text to its vertical
    // alignment.
    void stateDidChange() override;

private:
    void onClear();
};

class QMBUINumTextField : public QMBUIBaseTextField {
public:
    // Most places a decimal is written with.
    static constexpr int kMaxDecimalPlaces = 12;

    void initData() override;

    // The input filter: whether the platform may make the change itself.
    bool textFieldshouldChangeCharactersInRange(platform::NSRange range, const std::string& replacement);
    // Keeps the text it replaces in preString.
    void setText(const std::string& text) override;
    void setNewValue(std::optional<double> number);
    void setNewIntValue(int number);
    void setNewFloatValue(double number);
    void setNewString(const std::string& text);
    void setNewStringValue(const std::string& text);
    void clearShowData();
    // Tells the owner (the text-field delegate, when it is one) the result.
    void SentDealResult(int nResult, double seconds);
    // A hook after setNewValue and setNewString.
    virtual void didChangeValue() {}

    // Checks of typed text; all false for none or "".
    static bool IsDigtalChar(const char* text, bool flag);
    static bool IsDigtalCharLow(const char* text, bool flag);
    static bool IsDigtalCharUpp(const char* text, bool flag);
    // Digits, plus one "-" anywhere unless a minus is used already.
    static bool IsDigtal(const char* text, bool minusUsed);
    // Digits, one "-" unless used, one "." unless used.
    static bool IsFloat(const char* text, bool minusUsed, bool pointUsed);
    // The byte index of the first "." or -1.
    static int GetDecimalIndex(const std::string* text);

    std::int32_t textType = 0;
    std::int32_t textDecimal = -1;
    std::string preString;
    std::optional<double> value;

private:
    bool lengthRule(platform::NSRange range, const std::string& replacement);
    bool integerRule(platform::NSRange range, const std::string& replacement);
    bool decimalRule(platform::NSRange range, const std::string& replacement);
    // The text with the range replaced by as much of the replacement as the
    // maximum length leaves room for.
    std::string replacedWithin(platform::NSRange range, const std::string& replacement) const;
    // Sets that text with the caret after the part that went in.
    void setTextAfter(platform::NSRange range, const std::string& replacement);
};
