#pragma once
// A one-line text field. Every change a user makes (typing at the caret,
// replacing a selection, deleting, pasting, dropping, input methods, undo)
// first goes to the delegate as a range of the current text and its
// replacement (shouldChangeCharactersInRange, in UTF-16 units as the
// platform counts); a refused change leaves the text as it was, and a
// delegate may set the text itself and refuse, as the numeric fields do.
// Changing the text by code asks nobody. Editing begins and ends with the
// first-responder status, each asked of the delegate; the return key asks
// textFieldShouldReturn. The keyboard kinds are hints only: a desktop
// keyboard types whatever it types, and the delegate filters.
#include "platform/graphics/UIFont.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/UIControl.h"

#include <memory>
#include <optional>
#include <string>

class QLineEdit;

namespace platform {

class UITextField;
class UIButton;
class FieldEditor;

enum UITextBorderStyle : int {
    UITextBorderStyleNone = 0,
    UITextBorderStyleLine = 1,
    UITextBorderStyleBezel = 2,
    UITextBorderStyleRoundedRect = 3,
};

enum UITextFieldViewMode : int {
    UITextFieldViewModeNever = 0,
    UITextFieldViewModeWhileEditing = 1,
    UITextFieldViewModeUnlessEditing = 2,
    UITextFieldViewModeAlways = 3,
};

inline constexpr const char* UITextFieldTextDidChangeNotification = "UITextFieldTextDidChangeNotification";

class UITextFieldDelegate : public virtual Trackable {
public:
    virtual bool textFieldShouldBeginEditing(UITextField* textField) {
        (void)textField;
        return true;
    }
    virtual void textFieldDidBeginEditing(UITextField* textField) { (void)textField; }
    virtual bool textFieldShouldEndEditing(UITextField* textField) {
        (void)textField;
        return true;
    }
    virtual void textFieldDidEndEditing(UITextField* textField) { (void)textField; }
    // textField:shouldChangeCharactersInRange:replacementString:
    virtual bool shouldChangeCharactersInRange(UITextField* textField, NSRange range, const std::string& replacement) {
        (void)textField;
        (void)range;
        (void)replacement;
        return true;
    }
    virtual bool textFieldShouldClear(UITextField* textField) {
        (void)textField;
        return true;
    }
    virtual bool textFieldShouldReturn(UITextField* textField) {
        (void)textField;
        return true;
    }
};

class UITextField : public UIControl {
public:
    UITextField();
    ~UITextField() override;
    void initWithFrame(CGRect frame) override;

    std::string text() const;
    // Sets the text without asking the delegate; the caret goes to the end.
    virtual void setText(const std::string& text);
    const std::string& placeholder() const { return m_placeholder; }
    virtual void setPlaceholder(const std::string& placeholder);
    const UIFont& font() const { return m_font; }
    void setFont(const UIFont& font);
    const UIColor& textColor() const { return m_textColor; }
    void setTextColor(const UIColor& color);
    UITextAlignment textAlignment() const { return m_alignment; }
    void setTextAlignment(UITextAlignment alignment);
    UITextBorderStyle borderStyle() const { return m_borderStyle; }
    void setBorderStyle(UITextBorderStyle style);
    const std::shared_ptr<UIImage>& background() const { return m_background; }
    void setBackground(const std::shared_ptr<UIImage>& image);
    UITextFieldViewMode clearButtonMode() const { return m_clearMode; }
    void setClearButtonMode(UITextFieldViewMode mode);
    UIView* leftView() const { return m_leftView.get(); }
    void setLeftView(const std::shared_ptr<UIView>& view);
    UITextFieldViewMode leftViewMode() const { return m_leftMode; }
    void setLeftViewMode(UITextFieldViewMode mode);
    UIView* rightView() const { return m_rightView.get(); }
    void setRightView(const std::shared_ptr<UIView>& view);
    UITextFieldViewMode rightViewMode() const { return m_rightMode; }
    void setRightViewMode(UITextFieldViewMode mode);
    bool clearsOnBeginEditing() const { return m_clearsOnBegin; }
    void setClearsOnBeginEditing(bool clears) { m_clearsOnBegin = clears; }
    bool isSecureTextEntry() const { return m_secure; }
    void setSecureTextEntry(bool secure);
    UIKeyboardType keyboardType() const { return m_keyboardType; }
    void setKeyboardType(UIKeyboardType type);
    UIReturnKeyType returnKeyType() const { return m_returnKey; }
    void setReturnKeyType(UIReturnKeyType type) { m_returnKey = type; }
    UIKeyboardAppearance keyboardAppearance() const { return m_keyboardAppearance; }
    void setKeyboardAppearance(UIKeyboardAppearance appearance) { m_keyboardAppearance = appearance; }
    UITextAutocapitalizationType autocapitalizationType() const { return m_autocapitalization; }
    void setAutocapitalizationType(UITextAutocapitalizationType type);
    UITextAutocorrectionType autocorrectionType() const { return m_autocorrection; }
    void setAutocorrectionType(UITextAutocorrectionType type) { m_autocorrection = type; }
    // With adjusting on, a text wider than the field is shown in a smaller
    // size of the font, down to the minimum, so that it shows whole.
    bool adjustsFontSizeToFitWidth() const { return m_adjustsFont; }
    void setAdjustsFontSizeToFitWidth(bool adjusts);
    double minimumFontSize() const { return m_minimumFontSize; }
    void setMinimumFontSize(double size);
    UITextFieldDelegate* delegate() const { return m_delegate.get(); }
    void setDelegate(UITextFieldDelegate* delegate) { m_delegate = delegate; }

    bool isEditing() const { return m_editing; }
    // The selection (an empty range is the caret), in UTF-16 units.
    NSRange selectedRange() const;
    void setSelectedRange(NSRange range);
    // What a keyboard does, through the delegate like any other edit:
    // typing replaces the selection, deleting removes it or the character
    // before the caret, pasting inserts text with its line breaks removed.
    void insertText(const std::string& text);
    void deleteBackward();
    void paste(const std::string& text);

    bool canBecomeFirstResponder() const override;
    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;
    void setEnabled(bool enabled) override;

    virtual CGRect borderRectForBounds(CGRect bounds) const;
    virtual CGRect textRectForBounds(CGRect bounds) const;
    virtual CGRect editingRectForBounds(CGRect bounds) const;
    virtual CGRect clearButtonRectForBounds(CGRect bounds) const;
    virtual CGRect leftViewRectForBounds(CGRect bounds) const;
    virtual CGRect rightViewRectForBounds(CGRect bounds) const;
    void setFrame(CGRect frame) override;
    void layoutSubviews() override;
    // A tap that reaches the field itself (through a label or another view
    // that takes no touches) begins editing, as a tap on its editor does.
    void touchesEnded(const UITouchSet& touches, UIEvent* event) override;

protected:
    void paintWidget(QPainter& painter) override;
    // The text keeps to the control's content alignments: its own
    // horizontally, contentVerticalAlignment vertically (centred by default).
    void stateDidChange() override;
    // The user finished a native edit that turned `before` into the editor's
    // current text: the edit goes to the delegate as a range and replacement.
    friend class FieldEditor;
    friend QLineEdit* lineEditOf(UITextField* field);
    void nativeEdited(const std::string& beforeText, NSRange beforeSelection);
    void returnPressed();

private:
    bool replace(NSRange range, const std::string& replacement);
    void textDidChange();
    void updateSubviews();
    // The editor's font: the field's, or a smaller size of it that fits.
    void fitFont();
    bool showsForMode(UITextFieldViewMode mode) const;
    void applyAlignment();
    void clearTapped();

    FieldEditor* m_editor = nullptr;
    std::shared_ptr<UIButton> m_clearButton;
    std::shared_ptr<UIView> m_leftView;
    std::shared_ptr<UIView> m_rightView;
    std::shared_ptr<UIImage> m_background;
    Weak<UITextFieldDelegate> m_delegate;
    std::string m_placeholder;
    UIFont m_font = UIFont::systemFontOfSize(17);
    UIColor m_textColor = UIColor::blackColor();
    UITextAlignment m_alignment = UITextAlignment::Left;
    UITextBorderStyle m_borderStyle = UITextBorderStyleNone;
    UITextFieldViewMode m_clearMode = UITextFieldViewModeNever;
    UITextFieldViewMode m_leftMode = UITextFieldViewModeNever;
    UITextFieldViewMode m_rightMode = UITextFieldViewModeNever;
    UIKeyboardType m_keyboardType = UIKeyboardTypeDefault;
    UIReturnKeyType m_returnKey = UIReturnKeyDefault;
    UIKeyboardAppearance m_keyboardAppearance = UIKeyboardAppearanceDefault;
    UITextAutocapitalizationType m_autocapitalization = UITextAutocapitalizationTypeSentences;
    UITextAutocorrectionType m_autocorrection = UITextAutocorrectionTypeDefault;
    double m_minimumFontSize = 0;
    bool m_editing = false;
    bool m_secure = false;
    bool m_clearsOnBegin = false;
    bool m_adjustsFont = false;
    bool m_changing = false;
};

}  // namespace platform
