/*
 * Joins a public view to a private text field delegate: the field reports to the bar through
 * private overrides, and the bar passes the events on to its own delegate under search bar names.
 * Each delegate method has a default body, so a client overrides just what it needs. The child
 * views do not exist until initWithFrame has run, and their accessors return null until then.
 */
#pragma once
// A search bar: a rounded search field on a bar, with an optional cancel
// button. The delegate hears editing, every text change (first asked as a
// range and replacement, as in text fields), the search key and cancel.
#include "platform/ui/UIKitTypes.h"
#include "platform/ui/UITextField.h"
#include "platform/ui/UIView.h"

#include <memory>
#include <optional>
#include <string>

namespace platform {

class UISearchBar;
class UIButton;

// Trackable is a virtual base so that a class combining this with other interfaces that derive
// from it the same way has a single Trackable part.
class UISearchBarDelegate : public virtual Trackable {
public:
    // The bar returns this answer to its text field as the field's own, so false here refuses the
    // editing.
    virtual bool searchBarShouldBeginEditing(UISearchBar* searchBar) {
        (void)searchBar;
        return true;
    }
    virtual void searchBarTextDidBeginEditing(UISearchBar* searchBar) { (void)searchBar; }
    virtual bool searchBarShouldEndEditing(UISearchBar* searchBar) {
        (void)searchBar;
        return true;
    }
    virtual void searchBarTextDidEndEditing(UISearchBar* searchBar) { (void)searchBar; }
    // searchBar:textDidChange:
    virtual void textDidChange(UISearchBar* searchBar, const std::string& text) {
        (void)searchBar;
        (void)text;
    }
    // searchBar:shouldChangeTextInRange:replacementText:
    virtual bool shouldChangeTextInRange(UISearchBar* searchBar, NSRange range, const std::string& text) {
        (void)searchBar;
        (void)range;
        (void)text;
        // True lets the edit go ahead; an override can filter input by returning false for some
        // replacements.
        return true;
    }
    // Sent when the return key is pressed in the field, which initWithFrame labels as a search
    // key.
    virtual void searchBarSearchButtonClicked(UISearchBar* searchBar) { (void)searchBar; }
    virtual void searchBarCancelButtonClicked(UISearchBar* searchBar) { (void)searchBar; }
};

// The field delegate base is private: the bar can hand itself to its field, but outside code
// cannot use the bar as a text field delegate.
class UISearchBar : public UIView, private UITextFieldDelegate {
public:
    UISearchBar();
    ~UISearchBar() override;
    // A zero height takes the bar's own: 44 points.
    void initWithFrame(CGRect frame) override;

    std::string text() const;
    void setText(const std::string& text);
    std::string placeholder() const;
    void setPlaceholder(const std::string& placeholder);
    const std::string& prompt() const { return m_prompt; }
    void setPrompt(const std::string& prompt) { m_prompt = prompt; }
    bool showsCancelButton() const { return m_showsCancel; }
    // The animated flag has no effect; the new layout applies at once.
    void setShowsCancelButton(bool shows, bool animated = false);
    UIBarStyle barStyle() const { return m_barStyle; }
    void setBarStyle(UIBarStyle style);
    const std::optional<UIColor>& tintColor() const { return m_tint; }
    void setTintColor(const std::optional<UIColor>& tint);
    // Draw no bar behind the field (the field alone shows).
    void setDrawsBackground(bool draws);
    void setKeyboardType(UIKeyboardType type);
    void setAutocorrectionType(UITextAutocorrectionType type);
    void setAutocapitalizationType(UITextAutocapitalizationType type);
    UISearchBarDelegate* delegate() const { return m_delegate.get(); }
    void setDelegate(UISearchBarDelegate* delegate) { m_delegate = delegate; }

    // Both accessors give plain pointers that the bar keeps owning, so callers should not delete
    // them.
    UITextField* searchField() const { return m_field.get(); }
    UIButton* cancelButton() const { return m_cancel.get(); }

    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;
    void setFrame(CGRect frame) override;
    void layoutSubviews() override;

protected:
    void paintWidget(QPainter& painter) override;

private:
    bool textFieldShouldBeginEditing(UITextField*) override;
    void textFieldDidBeginEditing(UITextField*) override;
    bool textFieldShouldEndEditing(UITextField*) override;
    void textFieldDidEndEditing(UITextField*) override;
    bool shouldChangeCharactersInRange(UITextField*, NSRange range, const std::string& replacement) override;
    bool textFieldShouldReturn(UITextField*) override;
    void fieldChanged();
    void cancelTapped();

    std::shared_ptr<UITextField> m_field;
    std::shared_ptr<UIButton> m_cancel;
    // Held weakly, so the bar does not own its delegate; each use fetches the pointer and tests it
    // for null.
    Weak<UISearchBarDelegate> m_delegate;
    // Empty means no tint was chosen, and it is passed on to the background painter in that form.
    std::optional<UIColor> m_tint;
    std::string m_prompt;
    UIBarStyle m_barStyle = UIBarStyleDefault;
    // The button's hidden flag is derived from this on each layout, so hiding the button directly
    // lasts only until the next one.
    bool m_showsCancel = false;
    bool m_drawsBackground = true;
};

}  // namespace platform
