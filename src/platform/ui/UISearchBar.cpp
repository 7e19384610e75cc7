/*
 * Lays out a text field and a cancel button on a painted bar, and turns the field's callbacks into
 * calls on the bar's own delegate with the bar as sender. Both child views are made in
 * initWithFrame, so layout and the text accessors test for the field first. Size changes and the
 * cancel switch go straight to layoutSubviews, while style, tint and background changes just ask
 * for a repaint. With no delegate set, questions are answered yes and notices are dropped.
 */
#include "platform/ui/UISearchBar.h"

#include "platform/ui/QtViews.h"
#include "platform/ui/UIBarButtonItem.h"
#include "platform/ui/UIButton.h"

#include <QPainter>

namespace platform {
namespace {

constexpr double kSearchBarHeight = 44;
constexpr double kMargin = 7;
constexpr double kFieldHeight = 30;
constexpr double kCancelWidth = 60;

// The magnifier in front of the search text.
class Magnifier : public UIView {
public:
    // The icon takes no touches itself, as it is only decoration inside the field.
    Magnifier() { setUserInteractionEnabled(false); }

protected:
    void paintWidget(QPainter& painter) override {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(QColor(0x88, 0x88, 0x88), 2));
        painter.drawEllipse(QRectF(7, 8, 9, 9));
        painter.drawLine(QPointF(15, 16), QPointF(19, 20));
    }
};

}  // namespace

UISearchBar::UISearchBar() = default;

UISearchBar::~UISearchBar() {
    // The field is held by shared pointer and may outlive the bar, so its link back to the bar is
    // cut here to keep it from calling a destroyed delegate.
    if (m_field) m_field->setDelegate(nullptr);
}

void UISearchBar::initWithFrame(CGRect frame) {
    // Negative heights are replaced as well as zero; the frame is a by-value copy, so the caller's
    // is untouched.
    if (frame.size.height <= 0) frame.size.height = kSearchBarHeight;
    m_field = New<UITextField>();
    m_field->setBorderStyle(UITextBorderStyleRoundedRect);
    m_field->setFont(UIFont::systemFontOfSize(15));
    m_field->setClearButtonMode(UITextFieldViewModeWhileEditing);
    m_field->setReturnKeyType(UIReturnKeySearch);
    m_field->setLeftView(New<Magnifier>(CGRectMake(0, 0, 24, kFieldHeight)));
    m_field->setLeftViewMode(UITextFieldViewModeAlways);
    m_field->setDelegate(this);
    // Edited text arrives through this action, while the delegate link above carries the begin,
    // end, range and return callbacks.
    m_field->addTarget(this, &UISearchBar::fieldChanged, UIControlEventEditingChanged);
    addSubview(m_field);
    m_cancel = UIButton::buttonWithType(UIButtonTypeRoundedRect);
    m_cancel->setTitle("取消", UIControlStateNormal);
    m_cancel->addTarget(this, &UISearchBar::cancelTapped, UIControlEventTouchUpInside);
    m_cancel->setHidden(true);
    addSubview(m_cancel);
    // The base call comes last so that a layout started from it finds both children in place.
    UIView::initWithFrame(frame);
}

std::string UISearchBar::text() const { return m_field ? m_field->text() : std::string(); }

// Changes made by code are reported to the delegate too, with the string that was passed in.
// Before initWithFrame the call does nothing and reports nothing.
void UISearchBar::setText(const std::string& text) {
    if (!m_field) return;
    m_field->setText(text);
    if (UISearchBarDelegate* d = delegate()) d->textDidChange(this, text);
}

std::string UISearchBar::placeholder() const { return m_field ? m_field->placeholder() : std::string(); }

void UISearchBar::setPlaceholder(const std::string& placeholder) {
    if (m_field) m_field->setPlaceholder(placeholder);
}

void UISearchBar::setShowsCancelButton(bool shows, bool animated) {
    (void)animated;
    m_showsCancel = shows;
    // Layout runs at once, since it sets the button's hidden flag and also gives the field its new
    // width.
    layoutSubviews();
}

void UISearchBar::setBarStyle(UIBarStyle style) {
    m_barStyle = style;
    setNeedsDisplay();
}

void UISearchBar::setTintColor(const std::optional<UIColor>& tint) {
    m_tint = tint;
    setNeedsDisplay();
}

void UISearchBar::setDrawsBackground(bool draws) {
    m_drawsBackground = draws;
    setNeedsDisplay();
}

// This setter and the next two use the field directly, so initWithFrame must have run before them.
void UISearchBar::setKeyboardType(UIKeyboardType type) { m_field->setKeyboardType(type); }
void UISearchBar::setAutocorrectionType(UITextAutocorrectionType type) { m_field->setAutocorrectionType(type); }
void UISearchBar::setAutocapitalizationType(UITextAutocapitalizationType type) {
    m_field->setAutocapitalizationType(type);
}

bool UISearchBar::becomeFirstResponder() { return m_field && m_field->becomeFirstResponder(); }

// With no field there is no focus to give up, so this succeeds, whereas becomeFirstResponder fails
// in the same case.
bool UISearchBar::resignFirstResponder() { return !m_field || m_field->resignFirstResponder(); }

void UISearchBar::setFrame(CGRect frame) {
    UIView::setFrame(frame);
    layoutSubviews();
}

// Places the field, and the button when shown, centred vertically with equal margins. In a 320 by
// 44 bar y is 7; with the button, it starts at 253 and the field runs from 7 to 246, which leaves
// a gap of 7. Without it the field is 306 wide.
void UISearchBar::layoutSubviews() {
    if (!m_field) return;
    const double w = bounds().size.width, h = bounds().size.height;
    const double y = std::round((h - kFieldHeight) / 2);
    double right = w - kMargin;
    m_cancel->setHidden(!m_showsCancel);
    if (m_showsCancel) {
        m_cancel->setFrame(CGRectMake(w - kMargin - kCancelWidth, y, kCancelWidth, kFieldHeight));
        right -= kCancelWidth + kMargin;
    }
    // On a bar too narrow for the margins and button the width stops at zero instead of going
    // negative.
    m_field->setFrame(CGRectMake(kMargin, y, std::max(0.0, right - kMargin), kFieldHeight));
}

void UISearchBar::paintWidget(QPainter& painter) {
    UIView::paintWidget(painter);
    if (m_drawsBackground)
        paintBarBackground(painter, CGRectMake(0, 0, bounds().size.width, bounds().size.height), m_barStyle, m_tint, false);
}

bool UISearchBar::textFieldShouldBeginEditing(UITextField*) {
    UISearchBarDelegate* d = delegate();
    return !d || d->searchBarShouldBeginEditing(this);
}

void UISearchBar::textFieldDidBeginEditing(UITextField*) {
    if (UISearchBarDelegate* d = delegate()) d->searchBarTextDidBeginEditing(this);
}

bool UISearchBar::textFieldShouldEndEditing(UITextField*) {
    UISearchBarDelegate* d = delegate();
    return !d || d->searchBarShouldEndEditing(this);
}

void UISearchBar::textFieldDidEndEditing(UITextField*) {
    if (UISearchBarDelegate* d = delegate()) d->searchBarTextDidEndEditing(this);
}

// The delegate is asked before the edit is applied; the accepted result is reported later through
// fieldChanged.
bool UISearchBar::shouldChangeCharactersInRange(UITextField*, NSRange range, const std::string& replacement) {
    UISearchBarDelegate* d = delegate();
    return !d || d->shouldChangeTextInRange(this, range, replacement);
}

bool UISearchBar::textFieldShouldReturn(UITextField*) {
    if (UISearchBarDelegate* d = delegate()) d->searchBarSearchButtonClicked(this);
    // The search key is accepted whether or not a delegate heard it.
    return true;
}

void UISearchBar::fieldChanged() {
    // The text is read back from the field, which holds the result of the edit by now.
    if (UISearchBarDelegate* d = delegate()) d->textDidChange(this, m_field->text());
}

// Only passes the tap on: clearing the text or ending the editing is left to the delegate.
void UISearchBar::cancelTapped() {
    if (UISearchBarDelegate* d = delegate()) d->searchBarCancelButtonClicked(this);
}

}  // namespace platform
