#pragma once
// What the order, fund, transfer and margin forms share: their colours under
// either style, their row captions, number and picked-text fields with the
// filter of what is typed, and the toolbar at their foot.
#include "core/QMBColorFunctions.h"
#include "platform/graphics/UIFont.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UITextField.h"
#include "platform/ui/UIToolbar.h"
#include "shell/QMBUIBaseTextField.h"
#include "shell/ShellGlobals.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>

namespace tradeform {

inline constexpr std::uint32_t kPlaceholderColor = 0x646464;
inline constexpr double kPickedFieldFont = 18;
inline constexpr double kRowLabelFont = 17;
inline constexpr double kToolbarHeight = 44;

// Captions and field texts: light on the dark style, dark otherwise.
inline platform::UIColor labelColour() {
    return UIColorRandom::colorByCOLORREF(g_nQMBBlackTitle == 1 ? 0xCCCCCC : 0x3D3D3D);
}

// The values a form shows in its boxes: white on the dark style, black otherwise.
inline platform::UIColor valueColour() {
    return g_nQMBBlackTitle == 1 ? platform::UIColor::whiteColor() : platform::UIColor::blackColor();
}

inline platform::UIColor backgroundColour() {
    return UIColorRandom::colorByCOLORREF(g_nQMBBlackTitle == 1 ? 0x1D1D1D : 0xF5F5F5);
}

// The caption of a form's row: left-aligned on no background, in the caption colour.
inline std::shared_ptr<platform::UILabel> rowLabel(CGRect frame, const std::string& text) {
    auto label = platform::New<platform::UILabel>(frame);
    label->setText(text);
    label->setFont(platform::UIFont::systemFontOfSize(kRowLabelFont));
    label->setTextAlignment(platform::UITextAlignment::Left);
    label->setBackgroundColor(platform::UIColor::clearColor());
    label->setTextColor(labelColour());
    return label;
}

// A number field: length characters of textType, the numbers-and-punctuation
// keyboard, dark, "Done", the grey placeholder, in the caption colour.
inline std::shared_ptr<QMBUINumTextField> numberField(CGRect frame, int length, int textType,
                                                      platform::UITextFieldDelegate* delegate) {
    auto field = platform::New<QMBUINumTextField>(frame);
    field->numOfLength = length;
    field->textType = textType;
    field->setPlaceholderColor(kPlaceholderColor);
    field->setReturnKeyType(platform::UIReturnKeyDone);
    field->setKeyboardType(platform::UIKeyboardTypeNumbersAndPunctuation);
    field->setKeyboardAppearance(platform::UIKeyboardAppearanceDark);
    field->setTextColor(labelColour());
    field->setDelegate(delegate);
    return field;
}

// Typed characters pass a number field's own filter; other fields take anything.
inline bool acceptTyped(platform::UITextField* textField, platform::NSRange range, const std::string& replacement) {
    if (auto* field = dynamic_cast<QMBUINumTextField*>(textField))
        return field->textFieldshouldChangeCharactersInRange(range, replacement);
    return true;
}

// A field filled by a pick rather than typing: bare, clear, no clear button
// and no arrow of its own.
inline std::shared_ptr<QMBUIBaseTextField> pickedField(CGRect frame, const char* placeholder,
                                                       platform::UITextFieldDelegate* delegate) {
    auto field = platform::New<QMBUIBaseTextField>(frame);
    field->setPlaceholder(placeholder);
    field->setFont(platform::UIFont::systemFontOfSize(kPickedFieldFont));
    field->setBorderStyle(platform::UITextBorderStyleNone);
    field->setClearButtonMode(platform::UITextFieldViewModeNever);
    field->setHaveRight(0);
    field->setBackgroundColor(platform::UIColor::clearColor());
    field->setTextColor(labelColour());
    field->setDelegate(delegate);
    return field;
}

// A form's black toolbar across its foot, at most maxWidth wide, with the
// items makeItems gives; an existing one is only moved.
template <class MakeItems>
void placeToolbar(platform::UIView* form, std::shared_ptr<platform::UIToolbar>& toolbar, double maxWidth,
                  MakeItems makeItems) {
    const CGRect b = form->bounds();
    const CGRect rect = CGRectMake(0, b.size.height - kToolbarHeight, std::min(b.size.width, maxWidth), kToolbarHeight);
    if (toolbar) {
        toolbar->setFrame(rect);
        return;
    }
    toolbar = platform::New<platform::UIToolbar>(rect);
    toolbar->setBarStyle(platform::UIBarStyleBlack);
    toolbar->setItems(makeItems());
    form->addSubview(toolbar);
}

}  // namespace tradeform
