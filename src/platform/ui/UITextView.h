/*
 * Declares an editable text view and the delegate that steers it. The delegate's asking hooks
 * return true by default, so editing goes ahead unless an override refuses; its other hooks only
 * report. Font, colour, alignment and keyboard type are kept as fields of the view, whereas text
 * and selection have no field of their own here.
 */
#pragma once
// A text view: several lines of text that scroll inside the view, editable
// or not. As in the text field, every user edit reaches the delegate first
// as a range and its replacement (shouldChangeTextInRange).
#include "platform/graphics/UIFont.h"
#include "platform/ui/UIView.h"

#include <string>

// Only pointers to this class are named below, so a forward declaration is enough and includers
// need no Qt text header.
class QPlainTextEdit;

namespace platform {

class UITextView;
class TextViewEditor;

// Inherited virtually, so an object that implements several such delegate interfaces still has a
// single Trackable base. Each hook has a body, so a delegate overrides just the ones it needs.
class UITextViewDelegate : public virtual Trackable {
public:
    virtual bool textViewShouldBeginEditing(UITextView* textView) {
        (void)textView;
        return true;
    }
    virtual void textViewDidBeginEditing(UITextView* textView) { (void)textView; }
    virtual bool textViewShouldEndEditing(UITextView* textView) {
        (void)textView;
        return true;
    }
    virtual void textViewDidEndEditing(UITextView* textView) { (void)textView; }
    // textView:shouldChangeTextInRange:replacementText:
    virtual bool shouldChangeTextInRange(UITextView* textView, NSRange range, const std::string& replacement) {
        (void)textView;
        (void)range;
        (void)replacement;
        return true;
    }
    virtual void textViewDidChange(UITextView* textView) { (void)textView; }
};

class UITextView : public UIView {
public:
    UITextView();
    ~UITextView() override;
    void initWithFrame(CGRect frame) override;

    std::string text() const;
    void setText(const std::string& text);
    const UIFont& font() const { return m_font; }
    void setFont(const UIFont& font);
    const UIColor& textColor() const { return m_textColor; }
    void setTextColor(const UIColor& color);
    UITextAlignment textAlignment() const { return m_alignment; }
    void setTextAlignment(UITextAlignment alignment);
    bool isEditable() const { return m_editable; }
    void setEditable(bool editable);
    UIKeyboardType keyboardType() const { return m_keyboardType; }
    void setKeyboardType(UIKeyboardType type);
    // The delegate is held weakly and the view does not keep it alive, so test the result for null
    // before use.
    UITextViewDelegate* delegate() const { return m_delegate.get(); }
    void setDelegate(UITextViewDelegate* delegate) { m_delegate = delegate; }
    NSRange selectedRange() const;
    void setSelectedRange(NSRange range);
    void scrollRangeToVisible(NSRange range);
    // Typing and deleting as a keyboard does, through the delegate.
    void insertText(const std::string& text);
    void deleteBackward();

    // Focus follows editability: a view that is not editable refuses to become first responder.
    bool canBecomeFirstResponder() const override { return m_editable; }
    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;
    void setFrame(CGRect frame) override;
    void setBackgroundColor(const std::optional<UIColor>& color) override;

private:
    // Friendship gives the editor access to nativeEdited and plainTextEditOf access to m_editor
    // without making either public.
    friend class TextViewEditor;
    friend QPlainTextEdit* plainTextEditOf(UITextView* view);
    void nativeEdited(const std::string& beforeText, NSRange beforeSelection);
    bool replace(NSRange range, const std::string& replacement);

    TextViewEditor* m_editor = nullptr;
    Weak<UITextViewDelegate> m_delegate;
    UIFont m_font = UIFont::systemFontOfSize(17);
    UIColor m_textColor = UIColor::blackColor();
    UITextAlignment m_alignment = UITextAlignment::Left;
    UIKeyboardType m_keyboardType = UIKeyboardTypeDefault;
    bool m_editable = true;
    bool m_changing = false;
};

}  // namespace platform
