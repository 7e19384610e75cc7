/*
 * Draws a text field with its own placeholder label and clear button, and builds on it a field
 * that filters input by textType. In the base class each change of text ends in textFieldChanged,
 * which shows or hides the label and the button, while each change of frame rebuilds style and
 * placeholder. In the number field a keystroke is checked first and then either left to the
 * platform by returning true, or written by the rule itself through setText and answered with
 * false. Lengths and ranges are counted in UTF-16 units, so text is converted before it is
 * measured or cut.
 */
#include "shell/QMBUIBaseTextField.h"

#include "core/QMBColorFunctions.h"
#include "platform/graphics/UIFont.h"
#include "platform/TextCodec.h"
#include "platform/graphics/UIImage.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr const char* kClearImage = "QMBBaseTextFieldClear.png";
constexpr const char* kClearLightImage = "QMBBaseTextFieldClearBG.png";
constexpr int kPlaceholderTag = -1;
constexpr double kPlaceholderInset = 10;

// Text as UTF-16 units, the way the fields count ranges and lengths.
std::u16string toUnits(const std::string& text) { return platform::utf8ToUtf16(text); }

std::string fromUnits(const std::u16string& units) { return platform::utf16ToUtf8(units); }

// Only ASCII letters change. The bytes of a multi-byte UTF-8 character lie outside both ranges and
// pass through untouched.
std::string changedCase(const std::string& text, bool upper) {
    std::string out = text;
    for (char& c : out) {
        if (upper && c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        if (!upper && c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Every byte passes the test; false for none or "".
template <typename Pred>
bool allBytes(const char* text, Pred pred) {
    // Empty text fails, so the character tests built on this cannot be used to accept a deletion;
    // the caller lets that through beforehand.
    if (!text || !*text) return false;
    for (const char* p = text; *p; ++p)
        if (!pred(*p)) return false;
    return true;
}

// The number the text starts with, as the platform reads a text's value.
double doubleValue(const std::string& text) { return std::strtod(text.c_str(), nullptr); }

}  // namespace

// ---------------------------------------------------------------- QMBUIBaseTextField

void QMBUIBaseTextField::initData() {
    UITextField::initData();
    // INT32_MAX stands for no practical limit. haveLeft and haveRight decide whether
    // SetTextFieldStyle makes the side buttons, so by default there is a clear button and no left
    // one.
    numOfLength = INT32_MAX;
    haveLeft = 0;
    haveRight = kButtonWidth;
    placeholderAlignment = 1;
    placeholderColor = kPlaceholderColor;
}

void QMBUIBaseTextField::initWithFrame(CGRect frame) {
    UITextField::initWithFrame(frame);
    // The platform's initialiser gives the field its frame through setFrame.
    SetTextFieldStyle();
    InitPlaceHolder(frame);
    // This target covers editing by the user; setText calls textFieldChanged itself for changes
    // made by code.
    addTarget(this, &QMBUIBaseTextField::textFieldChanged, platform::UIControlEventEditingChanged);
}

void QMBUIBaseTextField::setFrame(CGRect frame) {
    UITextField::setFrame(frame);
    // The side buttons and the label are sized from the field, so both are laid out again after
    // the platform has taken the new frame.
    SetTextFieldStyle();
    InitPlaceHolder(frame);
}

void QMBUIBaseTextField::setText(const std::string& text) {
    UITextField::setText(text);
    textFieldChanged(this);
}

void QMBUIBaseTextField::setPlaceholder(const std::string& placeholder) {
    if (!m_lblPlaceHolder) return;
    // The platform's own placeholder is blanked, or it would be drawn along with the label's text.
    UITextField::setPlaceholder("");
    m_lblPlaceHolder->setText(placeholder);
}

void QMBUIBaseTextField::setPlaceholderColor(std::uint32_t color) {
    placeholderColor = color;
    if (m_lblPlaceHolder) m_lblPlaceHolder->setTextColor(UIColorRandom::colorByCOLORREF(color));
}

void QMBUIBaseTextField::setPlaceholderAlignment(int alignment) {
    placeholderAlignment = alignment;
    if (m_lblPlaceHolder) m_lblPlaceHolder->setTextAlignment(static_cast<platform::UITextAlignment>(alignment));
}

void QMBUIBaseTextField::setHaveLeft(int left) {
    haveLeft = std::max(0, left);
    // Setting the same frame again is the way to run the layout with the new width.
    setFrame(frame());
}

void QMBUIBaseTextField::setHaveRight(int right) {
    // A negative width becomes 0, which IsHiddenRight takes as no button: setHaveRight(-5) stores
    // 0 and the layout hides the clear button. A positive width makes the button if there is none
    // yet.
    haveRight = std::max(0, right);
    setFrame(frame());
}

void QMBUIBaseTextField::SetLeftView(const std::shared_ptr<platform::UIImage>& image,
                                     const std::shared_ptr<platform::UIImage>& light) {
    // The pictures reach only a left view that already exists as a button, so setHaveLeft with a
    // positive width has to come first.
    if (auto* button = dynamic_cast<platform::UIButton*>(leftView())) {
        button->setImage(image, platform::UIControlStateNormal);
        button->setImage(light, platform::UIControlStateHighlighted);
    }
}

void QMBUIBaseTextField::SetRightView(const std::shared_ptr<platform::UIImage>& image,
                                      const std::shared_ptr<platform::UIImage>& light) {
    if (auto* button = dynamic_cast<platform::UIButton*>(rightView())) {
        button->setImage(image, platform::UIControlStateNormal);
        button->setImage(light, platform::UIControlStateHighlighted);
    }
}

void QMBUIBaseTextField::SetBackgroundState(bool on) {
    if (on) {
        setBorderStyle(platform::UITextBorderStyleRoundedRect);
        return;
    }
    setBorderStyle(platform::UITextBorderStyleNone);
    setBackground(nullptr);
    setBackgroundColor(platform::UIColor::clearColor());
}

// The clear button shows only if there is something to clear, the field can be edited and room is
// set aside for it.
bool QMBUIBaseTextField::IsHiddenRight() const { return text().empty() || !isEnabled() || haveRight <= 0; }

void QMBUIBaseTextField::textFieldChanged(platform::UITextField* sender) {
    if (sender != this) return;
    if (m_lblPlaceHolder) m_lblPlaceHolder->setHidden(!text().empty());
    if (platform::UIView* clear = rightView()) clear->setHidden(IsHiddenRight());
}

void QMBUIBaseTextField::SetTextFieldStyle() {
    setBorderStyle(platform::UITextBorderStyleNone);
    const double height = frame().size.height;
    if (!leftView() && haveLeft > 0) {
        setLeftView(platform::UIButton::buttonWithType(platform::UIButtonTypeCustom));
        setLeftViewMode(platform::UITextFieldViewModeAlways);
    }
    if (platform::UIView* left = leftView()) {
        left->setHidden(haveLeft < 1);
        haveLeft = kButtonWidth;
        left->setFrame(CGRectMake(0, 0, kButtonWidth, height));
    }
    // The button is made once; later calls just place it and decide whether it shows. While it is
    // being made, haveRight is set to the standard width whatever positive value was asked for.
    if (!rightView() && haveRight > 0) {
        haveRight = kButtonWidth;
        auto clear = platform::UIButton::buttonWithType(platform::UIButtonTypeCustom);
        clear->setImage(platform::UIImage::imageNamed(kClearImage), platform::UIControlStateNormal);
        clear->setImage(platform::UIImage::imageNamed(kClearLightImage), platform::UIControlStateHighlighted);
        clear->addTarget(this, &QMBUIBaseTextField::onClear, platform::UIControlEventTouchUpInside);
        clear->setContentVerticalAlignment(contentVerticalAlignment());
        setRightView(clear);
        setRightViewMode(platform::UITextFieldViewModeAlways);
    }
    if (platform::UIView* right = rightView()) {
        right->setHidden(IsHiddenRight());
        // The button sits flush with the right edge: in a field 200 wide with haveRight at 30 it
        // would start at x 170.
        right->setFrame(CGRectMake(frame().size.width - haveRight, 0, haveRight, height));
    }
    setFont(platform::UIFont::systemFontOfSize(kFontSize));
}

void QMBUIBaseTextField::InitPlaceHolder(CGRect frame) {
    if (!m_lblPlaceHolder) {
        m_lblPlaceHolder = platform::New<platform::UILabel>(
            CGRectMake(kPlaceholderInset, 0, frame.size.width - 2 * kPlaceholderInset, frame.size.height));
        m_lblPlaceHolder->setTag(kPlaceholderTag);
        m_lblPlaceHolder->setContentVerticalAlignment(contentVerticalAlignment());
        m_lblPlaceHolder->setBackgroundColor(platform::UIColor::clearColor());
        // Cut, a hint such as "股票代码" reads as another word.
        m_lblPlaceHolder->setAdjustsFontSizeToFitWidth(true);
        addSubview(m_lblPlaceHolder);
    }
    // A zero frame keeps the label's previous place, since the width formula would give -20 for
    // it.
    if (!(frame == CGRectZero)) {
        // With a border the text starts 10 points in, without one at the edge. The width takes off
        // both insets in either case, so a field 200 wide gets a label of 180.
        const double x = borderStyle() != platform::UITextBorderStyleNone ? kPlaceholderInset : 0;
        m_lblPlaceHolder->setFrame(CGRectMake(x, 0, frame.size.width - 2 * kPlaceholderInset, frame.size.height));
    }
    m_lblPlaceHolder->setTextAlignment(static_cast<platform::UITextAlignment>(placeholderAlignment));
    m_lblPlaceHolder->setTextColor(UIColorRandom::colorByCOLORREF(placeholderColor));
    m_lblPlaceHolder->setHidden(!text().empty());
}

void QMBUIBaseTextField::stateDidChange() {
    UITextField::stateDidChange();
    // The label and the clear button do not follow the field's vertical alignment by themselves,
    // so it is copied to them on each state change.
    if (m_lblPlaceHolder) m_lblPlaceHolder->setContentVerticalAlignment(contentVerticalAlignment());
    if (auto* clear = dynamic_cast<platform::UIButton*>(rightView()))
        clear->setContentVerticalAlignment(contentVerticalAlignment());
}

void QMBUIBaseTextField::onClear() {
    // setText is virtual, so a number field also records the cleared text in preString. The button
    // then hides itself through textFieldChanged, and the focus returns to the field for new
    // input.
    setText("");
    becomeFirstResponder();
}

// ---------------------------------------------------------------- QMBUINumTextField

void QMBUINumTextField::initData() {
    QMBUIBaseTextField::initData();
    textType = 0;
    // -1 lifts the limit on decimal places in decimalRule; 0 would forbid them.
    textDecimal = -1;
    preString.clear();
    value.reset();
}

void QMBUINumTextField::setText(const std::string& text) {
    // The old text has to be saved before the base class overwrites it.
    preString = this->text();
    QMBUIBaseTextField::setText(text);
}

void QMBUINumTextField::setNewValue(std::optional<double> number) {
    // The same number again changes nothing and is not announced. No number goes on even when
    // value is already empty, because the field can still show text that was entered without
    // setting value.
    if (number == value && number) return;
    value = number;
    if (!number) {
        setText("");
    } else {
        char buffer[64];
        // Fifteen significant digits hide the binary rounding of a double: 0.1 shows as 0.1
        // without a tail of stray digits. Very large numbers turn to exponent form, so 1e20 shows
        // as 1e+20.
        std::snprintf(buffer, sizeof buffer, "%.15g", *number);
        setText(buffer);
    }
    didChangeValue();
}

void QMBUINumTextField::setNewIntValue(int number) { setNewValue(static_cast<double>(number)); }

void QMBUINumTextField::setNewFloatValue(double number) { setNewValue(number); }

void QMBUINumTextField::setNewString(const std::string& text) {
    if (text == this->text()) return;
    setText(text);
    didChangeValue();
}

void QMBUINumTextField::setNewStringValue(const std::string& text) { setNewString(text); }

void QMBUINumTextField::clearShowData() {
    preString.clear();
    // The base version is called on purpose: this class's setText would put the old text back into
    // preString, which has just been cleared. didChangeValue is not called here.
    QMBUIBaseTextField::setText("");
    value.reset();
}

void QMBUINumTextField::SentDealResult(int nResult, double seconds) {
    (void)seconds;
    // Only a delegate that also implements QMBNumTextFieldOwner hears of the result; for others
    // the call has no effect.
    if (auto* owner = dynamic_cast<QMBNumTextFieldOwner*>(delegate())) owner->DealInputData(this, nResult);
}

bool QMBUINumTextField::IsDigtalChar(const char* text, bool) {
    return allBytes(text, [](char c) { return isDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); });
}

bool QMBUINumTextField::IsDigtalCharLow(const char* text, bool) {
    return allBytes(text, [](char c) { return isDigit(c) || (c >= 'a' && c <= 'z'); });
}

bool QMBUINumTextField::IsDigtalCharUpp(const char* text, bool) {
    return allBytes(text, [](char c) { return isDigit(c) || (c >= 'A' && c <= 'Z'); });
}

bool QMBUINumTextField::IsDigtal(const char* text, bool minusUsed) {
    // Passing true says the minus is already used up, so any '-' is refused. With false a single
    // one passes at any position, so "5-" is accepted as well as "-5". The lambda holds the flag
    // by reference to remember it from byte to byte.
    bool minus = minusUsed;
    return allBytes(text, [&minus](char c) {
        if (isDigit(c)) return true;
        if (c == '-' && !minus) return minus = true;
        return false;
    });
}

bool QMBUINumTextField::IsFloat(const char* text, bool minusUsed, bool pointUsed) {
    bool minus = minusUsed;
    bool point = pointUsed;
    // The minus and the point are counted separately, each allowed once unless the caller says it
    // is already used. Thus "1.5" passes with pointUsed false and fails with it true.
    return allBytes(text, [&](char c) {
        if (isDigit(c)) return true;
        if (c == '-' && !minus) return minus = true;
        if (c == '.' && !point) return point = true;
        return false;
    });
}

int QMBUINumTextField::GetDecimalIndex(const std::string* text) {
    if (!text) return -1;
    // The result is a byte index, which decimalRule sets against the byte size of the same string.
    const std::size_t at = text->find('.');
    return at == std::string::npos ? -1 : static_cast<int>(at);
}

std::string QMBUINumTextField::replacedWithin(platform::NSRange range, const std::string& replacement) const {
    std::u16string units = toUnits(text());
    // The range is clamped to the text, so a position or length beyond the end cannot make replace
    // throw.
    const std::size_t location = std::min<std::size_t>(std::max(0, range.location), units.size());
    const std::size_t length = std::min<std::size_t>(std::max(0, range.length), units.size() - location);
    std::u16string inserted = toUnits(replacement);
    const std::uint64_t kept = units.size() - length;
    const std::uint64_t limit = static_cast<std::uint32_t>(numOfLength);
    // The replacement is cut to the room left once the replaced part is gone. With "12345", a
    // limit of 6 and "678" added at the end, 5 units are kept, 1 fits, and the result is "123456".
    const std::uint64_t room = limit > kept ? limit - kept : 0;
    if (inserted.size() > room) inserted.resize(room);
    units.replace(location, length, inserted);
    return fromUnits(units);
}

void QMBUINumTextField::setTextAfter(platform::NSRange range, const std::string& replacement) {
    const std::string before = text();
    setText(replacedWithin(range, replacement));
    // The caret follows what went in.
    const int shown = static_cast<int>(toUnits(text()).size());
    // The end of the old range is shifted by the change in length. Replacing "bc" in "abcd"
    // (location 1, length 2) with "XYZ" gives 1 + 5 - 4 + 2 = 4, right behind "aXYZ".
    const int caret = std::clamp(range.location + shown - static_cast<int>(toUnits(before).size()) + range.length, 0,
                                 shown);
    setSelectedRange(platform::NSMakeRange(caret, 0));
}

bool QMBUINumTextField::lengthRule(platform::NSRange range, const std::string& replacement) {
    const std::uint64_t current = toUnits(text()).size();
    const std::uint64_t added = toUnits(replacement).size();
    // The platform makes the change only while the result stays below the limit. At a limit of 6,
    // a fifth unit returns true; the sixth is written here, so that the owner learns the field is
    // full as soon as it fills.
    if (current + added < static_cast<std::uint32_t>(numOfLength)) return true;
    // At or over the limit: the field takes what fits and says so.
    setTextAfter(range, replacement);
    SentDealResult(0, 0.1);
    return false;
}

bool QMBUINumTextField::integerRule(platform::NSRange range, const std::string& replacement) {
    const std::string typed = replacedWithin(range, replacement);
    // strtoll reports overflow only through errno, which keeps older values, so it is cleared
    // first.
    errno = 0;
    char* end = nullptr;
    const long long number = std::strtoll(typed.c_str(), &end, 10);
    // The whole text after the edit has to fit an int: 2147483647 is taken, 2147483648 is refused
    // and the field stays as it was.
    if (errno == ERANGE || number > INT_MAX || number < INT_MIN) return false;
    value = static_cast<double>(number);
    // Writing the number back drops leading zeros, so "007" becomes "7". The false below keeps the
    // platform from inserting the typed text a second time.
    setText(std::to_string(static_cast<int>(number)));
    return false;
}

bool QMBUINumTextField::decimalRule(platform::NSRange range, const std::string& replacement) {
    const std::string typed = replacedWithin(range, replacement);
    // A point just typed is kept as it is, because formatting "12." as a number would turn it back
    // into "12" and no decimals could ever follow.
    if (!typed.empty() && typed.back() == '.') {
        setText(typed);
        return false;
    }
    const int point = GetDecimalIndex(&typed);
    // For "12.34" the point is at 2 and the size is 5, which leaves 2 places. With textDecimal at
    // 2, "12.345" has 3 and is refused.
    const int places = point < 0 ? 0 : static_cast<int>(typed.size()) - point - 1;
    if (textDecimal >= 0 && places > textDecimal) return false;
    const double number = doubleValue(typed);
    char buffer[512];
    // The number is printed with as many places as were typed, up to kMaxDecimalPlaces, so "1.50"
    // keeps its zero while "007.5" becomes "7.5".
    std::snprintf(buffer, sizeof buffer, "%0.*lf", std::min(places, kMaxDecimalPlaces), number);
    setText(buffer);
    value = number;
    return false;
}

bool QMBUINumTextField::textFieldshouldChangeCharactersInRange(platform::NSRange range,
                                                                const std::string& replacement) {
    std::string typed = replacement;
    // The case is changed before the checks, so a lower-case letter typed into an upper-case field
    // is converted and not refused.
    if (textType == 6) typed = changedCase(typed, true);
    if (textType == 7) typed = changedCase(typed, false);

    const std::uint64_t current = toUnits(text()).size();
    // A full field refuses any input and tells the owner, but an empty replacement, which is a
    // deletion, goes on. The limit is compared as unsigned, so a negative one lies beyond any real
    // length.
    if (current >= static_cast<std::uint32_t>(numOfLength) && !typed.empty()) {
        SentDealResult(0, 0.1);
        return false;
    }
    if (typed.empty()) return true;

    switch (textType) {
    case 0: return lengthRule(range, typed);
    case 1: return IsDigtalChar(typed.c_str(), false) && lengthRule(range, typed);
    case 2: return IsDigtal(typed.c_str(), true) && lengthRule(range, typed);
    case 3: return IsDigtal(typed.c_str(), true) && integerRule(range, typed);
    case 4:
    case 5: {
        // A point already in the field counts as used, so a second one is refused wherever it is
        // typed.
        const std::string shown = text();
        return IsFloat(typed.c_str(), true, GetDecimalIndex(&shown) >= 0) && decimalRule(range, typed);
    }
    case 6:
    case 7: {
        const bool fits = textType == 6 ? IsDigtalCharUpp(typed.c_str(), false) : IsDigtalCharLow(typed.c_str(), false);
        if (!fits) return false;
        if (current + toUnits(typed).size() < static_cast<std::uint32_t>(numOfLength)) {
            // Converted, at the caret.
            setTextAfter(range, typed);
            return false;
        }
        return lengthRule(range, typed);
    }
    default: return numOfLength <= 0 || lengthRule(range, typed);
    }
}
