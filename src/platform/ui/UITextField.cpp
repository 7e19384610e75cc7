/*
 * Wraps a native Qt line editor in a control and sends user edits through one gate. FieldEditor
 * lets Qt handle an event, compares the text before and after, and hands a difference to
 * nativeEdited, which restores the old text and passes the edit to replace; insertText,
 * deleteBackward and paste end there too. replace asks the delegate, writes the text and announces
 * it. The text is held by the editor alone, so initWithFrame has to run before text can be set.
 * updateSubviews brings the clear button, side views, text area and font into line with the text,
 * the view modes and the editing flag.
 */
#include "platform/ui/UITextField.h"

#include "platform/ui/UIKeyboard.h"

#include "platform/NotificationCenter.h"
#include "platform/ui/QtViews.h"
#include "platform/ui/TextEditing.h"
#include "platform/ui/UIButton.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace platform {
namespace {

constexpr double kClearButtonSize = 19;
// What the line editor keeps of its width for its own margins and frame.
constexpr double kEditorTextMargins = 6;
// Where a fitting font stops shrinking when no minimum is set.
constexpr double kLeastFittedFontSize = 6;
constexpr double kClearButtonMargin = 5;
// Space kept at each side of the text by the rounded style; the line and bezel styles use
// kLineInset, and a field with no border keeps none.
constexpr double kRoundedInset = 7;
constexpr double kLineInset = 3;
constexpr double kUITextFieldRoundedRadius = 6;

QColor placeholderColour() { return QColor(0xb3, 0xb3, 0xb3); }

// The round grey button with a cross.
class ClearButton : public UIButton {
public:
    ClearButton() : UIButton(UIButtonTypeCustom) {}

protected:
    void paintWidget(QPainter& painter) override {
        painter.setRenderHint(QPainter::Antialiasing);
        // In the 19-point button d is 17, which leaves a margin of one point around the circle,
        // and the cross reaches 3.4 points from the centre in each direction.
        const double d = std::min(bounds().size.width, bounds().size.height) - 2;
        const QRectF circle((bounds().size.width - d) / 2, (bounds().size.height - d) / 2, d, d);
        painter.setPen(Qt::NoPen);
        painter.setBrush(isHighlighted() ? QColor(0x80, 0x80, 0x80) : QColor(0xb0, 0xb0, 0xb0));
        painter.drawEllipse(circle);
        painter.setPen(QPen(Qt::white, 1.8, Qt::SolidLine, Qt::RoundCap));
        const QPointF c = circle.center();
        const double r = d / 5;
        painter.drawLine(QPointF(c.x() - r, c.y() - r), QPointF(c.x() + r, c.y() + r));
        painter.drawLine(QPointF(c.x() - r, c.y() + r), QPointF(c.x() + r, c.y() - r));
    }
};

}  // namespace

// The native editor inside the field: every user edit it makes is undone
// and handed to the field, which asks the delegate before applying it.
class FieldEditor : public QLineEdit {
public:
    FieldEditor(UITextField* owner, QWidget* parent) : QLineEdit(parent), m_owner(owner) {
        setFrame(false);
        setAttribute(Qt::WA_MacShowFocusRect, false);
        QPalette p = palette();
        // The base is transparent so that the border and background the field paints underneath
        // stay visible.
        p.setColor(QPalette::Base, Qt::transparent);
        p.setColor(QPalette::PlaceholderText, placeholderColour());
        setPalette(p);
        setAutoFillBackground(false);
        setContextMenuPolicy(Qt::DefaultContextMenu);
        QObject::connect(this, &QLineEdit::returnPressed, this, [this] { m_owner->returnPressed(); });
    }

    // Writes text without the editor's signals. setText drops the selection and moves the cursor
    // to the end, so the cursor is placed afterwards, clamped to the new text. The earlier
    // blocking state is put back rather than switched off, which keeps an outer block in force.
    void setTextQuietly(const QString& text, int cursor) {
        const bool blocked = blockSignals(true);
        setText(text);
        setCursorPosition(std::clamp(cursor, 0, static_cast<int>(text.size())));
        blockSignals(blocked);
    }

protected:
    void keyPressEvent(QKeyEvent* event) override {
        guarded([&] { QLineEdit::keyPressEvent(event); });
    }
    // text() leaves out what is still being composed, so the delegate hears of input method text
    // only once it is committed.
    void inputMethodEvent(QInputMethodEvent* event) override {
        guarded([&] { QLineEdit::inputMethodEvent(event); });
    }
    void dropEvent(QDropEvent* event) override {
        guarded([&] { QLineEdit::dropEvent(event); });
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        guarded([&] { QLineEdit::mouseReleaseEvent(event); });  // the middle button pastes
    }
    void mousePressEvent(QMouseEvent* event) override {
        // The field has to become first responder before the editor sees the press. When it
        // refuses, the press is consumed, so no cursor moves and no selection starts.
        if (!m_owner->isFirstResponder() && !m_owner->becomeFirstResponder()) {
            event->accept();
            return;
        }
        QLineEdit::mousePressEvent(event);
    }
    void focusInEvent(QFocusEvent* event) override {
        // Focus can also arrive without a press, for instance by keyboard, and passes the same
        // gate. When becomeFirstResponder itself sets the focus, the field is already first
        // responder and this check lets the event through.
        if (!m_owner->isFirstResponder() && !m_owner->becomeFirstResponder()) {
            clearFocus();
            return;
        }
        QLineEdit::focusInEvent(event);
    }
    void contextMenuEvent(QContextMenuEvent* event) override {
        // Our own menu, so that its cut and paste go through the delegate too.
        auto* menu = new QMenu(this);
        // popup returns at once, so the menu has to outlive this call and delete itself when it
        // closes.
        menu->setAttribute(Qt::WA_DeleteOnClose);
        const bool selected = hasSelectedText();
        // Cut and copy need the normal echo mode, so this menu does not put secure text on the
        // clipboard; paste stays available.
        const bool editable = !isReadOnly() && echoMode() == QLineEdit::Normal;
        menu->addAction(QStringLiteral("剪切"), this, [this] {
            // The copy is made before the delegate is asked, so a refused cut still leaves the
            // text on the clipboard.
            copy();
            m_owner->insertText("");
        })->setEnabled(selected && editable);
        menu->addAction(QStringLiteral("拷贝"), this, [this] { copy(); })->setEnabled(selected && echoMode() == QLineEdit::Normal);
        menu->addAction(QStringLiteral("粘贴"), this, [this] {
            m_owner->paste(QGuiApplication::clipboard()->text().toStdString());
        })->setEnabled(!isReadOnly());
        menu->addAction(QStringLiteral("全选"), this, [this] { selectAll(); });
        menu->popup(event->globalPos());
    }

private:
    // Runs a native handler and reports the edit it made. Text and selection are captured first
    // because the handler may replace both. An event that leaves the text alone, such as an arrow
    // key, is not reported. Positions count UTF-16 units, as QString does.
    template <class F>
    void guarded(F&& handle) {
        const QString before = text();
        const int start = hasSelectedText() ? selectionStart() : cursorPosition();
        const int length = hasSelectedText() ? static_cast<int>(selectedText().size()) : 0;
        handle();
        if (text() != before) m_owner->nativeEdited(before.toStdString(), NSRange{start, length});
    }

    // A plain back pointer that does not keep the field alive; the editor is a Qt child of the
    // field's widget.
    UITextField* m_owner;
};

QLineEdit* lineEditOf(UITextField* field) { return field ? field->m_editor : nullptr; }

UITextField::UITextField() = default;

UITextField::~UITextField() = default;

// The editor and the clear button are both made before the base initialiser, which may set the
// frame and so lay the field out. updateSubviews and layoutSubviews check only the editor and then
// use the button, so neither may run between the two assignments.
void UITextField::initWithFrame(CGRect frame) {
    m_editor = new FieldEditor(this, widget());
    m_editor->setFont(m_font.impl().font);
    m_editor->show();
    m_editor->lower();
    auto clear = New<ClearButton>(CGRectMake(0, 0, kClearButtonSize, kClearButtonSize));
    clear->addTarget(this, &UITextField::clearTapped, UIControlEventTouchUpInside);
    clear->setHidden(true);
    m_clearButton = clear;
    addSubview(clear);
    UIControl::initWithFrame(frame);
    // Colour and alignment set while there was no editor were only stored, so they are applied
    // now.
    setTextColor(m_textColor);
    applyAlignment();
    updateSubviews();
}

std::string UITextField::text() const { return m_editor ? m_editor->text().toStdString() : std::string(); }

// A change made by the program: the delegate is not asked, and neither the changed event nor the
// notification goes out. Callers acting for the user, such as clearTapped, follow it with
// textDidChange.
void UITextField::setText(const std::string& text) {
    if (!m_editor) return;
    const QString q = graphics::toQString(text);
    m_editor->setTextQuietly(q, static_cast<int>(q.size()));
    fitFont();
    updateSubviews();
}

void UITextField::setPlaceholder(const std::string& placeholder) {
    m_placeholder = placeholder;
    if (m_editor) m_editor->setPlaceholderText(graphics::toQString(placeholder));
}

void UITextField::setFont(const UIFont& font) {
    m_font = font;
    fitFont();
}

void UITextField::setAdjustsFontSizeToFitWidth(bool adjusts) {
    m_adjustsFont = adjusts;
    fitFont();
}

void UITextField::setMinimumFontSize(double size) {
    m_minimumFontSize = size;
    fitFont();
}

// Starts from the full m_font each time, so the text grows back when it gets shorter or the field
// wider. With a 17-point font and a minimum of 14 it tries 17, 16, 15 and 14, and stays at 14 even
// if the text still overflows. From 14.5 the max gives 14, not 13.5.
void UITextField::fitFont() {
    if (!m_editor) return;
    UIFont shown = m_font;
    if (m_adjustsFont) {
        const std::string t = text();
        // Depends on the editor's current width, so after a resize the geometry has to be set
        // first. An editor with no room keeps the full size.
        const double room = m_editor->width() - kEditorTextMargins;
        const double least = std::max(m_minimumFontSize, kLeastFittedFontSize);
        while (room > 0 && shown.pointSize() > least && shown.sizeWithText(t).width > room)
            shown = shown.fontWithSize(std::max(least, shown.pointSize() - 1));
    }
    m_editor->setFont(shown.impl().font);
}

void UITextField::setTextColor(const UIColor& color) {
    m_textColor = color;
    if (!m_editor) return;
    QPalette p = m_editor->palette();
    p.setColor(QPalette::Text, graphics::toQColor(color.cgColor()));
    m_editor->setPalette(p);
}

void UITextField::setTextAlignment(UITextAlignment alignment) {
    m_alignment = alignment;
    applyAlignment();
}

// The vertical alignment belongs to the base control, so it is read again here; applyAlignment
// touches the editor only if the result differs.
void UITextField::stateDidChange() {
    UIControl::stateDidChange();
    applyAlignment();
}

void UITextField::applyAlignment() {
    if (!m_editor) return;
    const Qt::Alignment h = m_alignment == UITextAlignment::Center ? Qt::AlignHCenter
                            : m_alignment == UITextAlignment::Right ? Qt::AlignRight
                                                                    : Qt::AlignLeft;
    const Qt::Alignment v = contentVerticalAlignment() == UIControlContentVerticalAlignmentTop      ? Qt::AlignTop
                            : contentVerticalAlignment() == UIControlContentVerticalAlignmentBottom ? Qt::AlignBottom
                                                                                                   : Qt::AlignVCenter;
    if (m_editor->alignment() != (h | v)) m_editor->setAlignment(h | v);
}

void UITextField::setBorderStyle(UITextBorderStyle style) {
    // The style decides the text inset as well as the drawing, hence both a new layout and a
    // redraw.
    m_borderStyle = style;
    updateSubviews();
    setNeedsDisplay();
}

void UITextField::setBackground(const std::shared_ptr<UIImage>& image) {
    m_background = image;
    setNeedsDisplay();
}

void UITextField::setClearButtonMode(UITextFieldViewMode mode) {
    m_clearMode = mode;
    updateSubviews();
}

// The old view is detached before its reference is dropped. updateSubviews takes the new one out
// again if its mode does not show it now.
void UITextField::setLeftView(const std::shared_ptr<UIView>& view) {
    if (m_leftView) m_leftView->removeFromSuperview();
    m_leftView = view;
    if (view) addSubview(view);
    updateSubviews();
}

void UITextField::setLeftViewMode(UITextFieldViewMode mode) {
    m_leftMode = mode;
    updateSubviews();
}

void UITextField::setRightView(const std::shared_ptr<UIView>& view) {
    if (m_rightView) m_rightView->removeFromSuperview();
    m_rightView = view;
    if (view) addSubview(view);
    updateSubviews();
}

void UITextField::setRightViewMode(UITextFieldViewMode mode) {
    m_rightMode = mode;
    updateSubviews();
}

void UITextField::setSecureTextEntry(bool secure) {
    m_secure = secure;
    if (!m_editor) return;
    m_editor->setEchoMode(secure ? QLineEdit::Password : QLineEdit::Normal);
    // The hints depend on both the keyboard type and the secure flag, so each of the two setters
    // passes the other's stored value.
    textedit::applyKeyboardHints(m_editor, m_keyboardType, secure);
}

void UITextField::setKeyboardType(UIKeyboardType type) {
    m_keyboardType = type;
    if (m_editor) textedit::applyKeyboardHints(m_editor, type, m_secure);
}

void UITextField::setAutocapitalizationType(UITextAutocapitalizationType type) { m_autocapitalization = type; }

void UITextField::setEnabled(bool enabled) {
    UIControl::setEnabled(enabled);
    if (!m_editor) return;
    // Resigning comes before the editor is disabled, so that editing ends through the delegate and
    // its events and not just through lost native focus.
    if (!enabled && isFirstResponder()) resignFirstResponder();
    m_editor->setEnabled(enabled);
    updateSubviews();
}

NSRange UITextField::selectedRange() const {
    if (!m_editor) return {};
    if (m_editor->hasSelectedText())
        return NSRange{m_editor->selectionStart(), static_cast<int>(m_editor->selectedText().size())};
    return NSRange{m_editor->cursorPosition(), 0};
}

void UITextField::setSelectedRange(NSRange range) {
    if (!m_editor) return;
    const int n = static_cast<int>(m_editor->text().size());
    // Out-of-range values are clamped: in a text of 5 units, {3, 10} selects the 2 units from 3,
    // and {9, 1} puts the cursor at 5.
    const int start = std::clamp(range.location, 0, n);
    const int length = std::clamp(range.length, 0, n - start);
    if (length > 0)
        m_editor->setSelection(start, length);
    else
        m_editor->setCursorPosition(start);
}

void UITextField::insertText(const std::string& text) { replace(selectedRange(), text); }

// Removes the selection, or without one the character before the cursor. At the start of the text
// it returns without asking the delegate.
void UITextField::deleteBackward() {
    NSRange range = selectedRange();
    if (range.length == 0) {
        if (range.location == 0) return;
        const QString current = m_editor->text();
        // One character: a surrogate pair counts as one.
        const int back = range.location >= 2 && current[range.location - 1].isLowSurrogate() &&
                                 current[range.location - 2].isHighSurrogate()
                             ? 2
                             : 1;
        // With the cursor at 4 behind a surrogate pair in units 2 and 3, the range becomes {2, 2};
        // behind a plain letter it would be {3, 1}. Removing one unit of a pair would leave broken
        // text.
        range = NSRange{range.location - back, back};
    }
    replace(range, "");
}

// Line breaks are dropped, not turned into spaces, so two lines "ab" and "cd" arrive as "abcd".
// Text made only of line breaks is ignored, since replacing with nothing would delete the
// selection.
void UITextField::paste(const std::string& text) {
    std::string oneLine;
    for (char c : text)
        if (c != '\n' && c != '\r') oneLine += c;
    if (!oneLine.empty()) replace(selectedRange(), oneLine);
}

void UITextField::nativeEdited(const std::string& beforeText, NSRange beforeSelection) {
    const QString before = graphics::toQString(beforeText);
    const QString after = m_editor->text();
    // The old selection is passed because the two texts alone can leave the place open: "hello"
    // becomes "helo" whichever l was deleted.
    const textedit::Edit edit =
        textedit::diff(before, beforeSelection.location, beforeSelection.location + beforeSelection.length, after);
    // Undo what the editor did; the field applies the edit once the delegate agrees.
    m_editor->setTextQuietly(before, beforeSelection.location);
    // Restoring the text dropped the selection. It is put back before the delegate is asked, so
    // the delegate sees the state from before the edit, and a refusal leaves the user's selection
    // as it was.
    setSelectedRange(beforeSelection);
    replace(NSRange{edit.location, edit.length}, edit.replacement.toStdString());
}

// Applies one edit if the delegate agrees, and returns true only when this call wrote the text.
// m_changing turns away edits started from inside the delegate's answer; setText does not pass
// through here, so the delegate can still use it.
bool UITextField::replace(NSRange range, const std::string& replacement) {
    if (!m_editor || m_changing) return false;
    // Delegates, targets and observers run below and may let go of the field, so it is held until
    // the method returns.
    auto keep = retain(static_cast<UIView*>(this));
    const QString before = m_editor->text();
    const int n = static_cast<int>(before.size());
    range.location = std::clamp(range.location, 0, n);
    range.length = std::clamp(range.length, 0, n - range.location);
    // Nothing to remove and nothing to insert, for instance a deletion with an empty range, so the
    // delegate is not bothered.
    if (range.length == 0 && replacement.empty()) return false;
    if (UITextFieldDelegate* d = delegate()) {
        m_changing = true;
        const bool allowed = d->shouldChangeCharactersInRange(this, range, replacement);
        m_changing = false;
        // Even a yes is dropped if the delegate changed the text meanwhile, because the range was
        // measured in the old text. If it turned "1234" into "12 34" through setText, that text
        // stays and is announced here, as setText is silent.
        if (!allowed || m_editor->text() != before) {
            // Refused, or the delegate set the text itself.
            if (m_editor->text() != before) textDidChange();
            return false;
        }
    }
    const QString insert = graphics::toQString(replacement);
    QString next = before;
    next.replace(range.location, range.length, insert);
    // The cursor goes behind the inserted text: replacing {1, 2} of "abcd" with "xyz" gives
    // "axyzd" with the cursor at 4.
    m_editor->setTextQuietly(next, range.location + static_cast<int>(insert.size()));
    textDidChange();
    return true;
}

// Announces a text that is already in place. The clear button, layout and font are updated first,
// so targets and then observers find the field consistent.
void UITextField::textDidChange() {
    updateSubviews();
    sendActionsForControlEvents(UIControlEventEditingChanged);
    notificationCenter().post(UITextFieldTextDidChangeNotification, static_cast<UIView*>(this));
}

void UITextField::returnPressed() {
    auto keep = retain(static_cast<UIView*>(this));
    // Without a delegate the return key is accepted. Nothing here ends editing; a delegate that
    // wants that resigns the field itself.
    const bool ok = delegate() ? delegate()->textFieldShouldReturn(this) : true;
    if (ok) sendActionsForControlEvents(UIControlEventEditingDidEndOnExit);
}

// Clearing has its own delegate question and does not go through replace. The text is emptied
// before editing begins, so m_clearsOnBegin finds nothing to clear and announces no second change.
void UITextField::clearTapped() {
    if (UITextFieldDelegate* d = delegate(); d && !d->textFieldShouldClear(this)) return;
    setText("");
    textDidChange();
    if (!isFirstResponder()) becomeFirstResponder();
}

bool UITextField::canBecomeFirstResponder() const { return isEnabled(); }

void UITextField::touchesEnded(const UITouchSet& touches, UIEvent* event) {
    auto keep = retain(static_cast<UIView*>(this));
    UIControl::touchesEnded(touches, event);
    UITouch* touch = touches.anyObject();
    if (!touch || isFirstResponder() || !isEnabled()) return;
    // Serves touches on the parts the editor does not cover, such as the inset beside the text; a
    // touch that ends outside the field does not start editing.
    if (pointInside(touch->locationInView(this), event)) becomeFirstResponder();
}

bool UITextField::becomeFirstResponder() {
    if (isFirstResponder()) return true;
    if (!canBecomeFirstResponder()) return false;
    auto keep = retain(static_cast<UIView*>(this));
    // The delegate and the base class may both refuse, so they are asked before any state of the
    // field changes.
    if (UITextFieldDelegate* d = delegate(); d && !d->textFieldShouldBeginEditing(this)) return false;
    if (!UIResponder::becomeFirstResponder()) return false;
    // Set before updateSubviews runs, since the view modes and the choice of text area read it.
    m_editing = true;
    if (m_clearsOnBegin && !text().empty()) {
        setText("");
        textDidChange();
    }
    if (m_editor && !m_editor->hasFocus()) m_editor->setFocus(Qt::OtherFocusReason);
    updateSubviews();
    PostKeyboardWillShow();
    // The delegate is fetched again because targets and observers may have run since the first
    // question and replaced it.
    if (UITextFieldDelegate* d = delegate()) d->textFieldDidBeginEditing(this);
    sendActionsForControlEvents(UIControlEventEditingDidBegin);
    return true;
}

bool UITextField::resignFirstResponder() {
    if (!isFirstResponder()) return true;
    auto keep = retain(static_cast<UIView*>(this));
    // A refusal leaves the field first responder, with its native focus and editing flag
    // untouched.
    if (UITextFieldDelegate* d = delegate(); d && !d->textFieldShouldEndEditing(this)) return false;
    UIResponder::resignFirstResponder();
    // Cleared before updateSubviews, so that views shown only while editing disappear and those
    // hidden while editing come back.
    m_editing = false;
    if (m_editor && m_editor->hasFocus()) m_editor->clearFocus();
    updateSubviews();
    PostKeyboardWillHide();
    if (UITextFieldDelegate* d = delegate()) d->textFieldDidEndEditing(this);
    sendActionsForControlEvents(UIControlEventEditingDidEnd);
    return true;
}

// Goes by m_editing, not by the responder state, so a change of the flag takes effect on screen
// with the next updateSubviews. Unlisted modes show nothing.
bool UITextField::showsForMode(UITextFieldViewMode mode) const {
    switch (mode) {
    case UITextFieldViewModeAlways: return true;
    case UITextFieldViewModeWhileEditing: return m_editing;
    case UITextFieldViewModeUnlessEditing: return !m_editing;
    default: return false;
    }
}

CGRect UITextField::borderRectForBounds(CGRect bounds) const { return bounds; }

// The view keeps its own size and is centred vertically: 20 points high in a field of 31, it sits
// at round(5.5) = 6. Rounding keeps the origin on whole points.
CGRect UITextField::leftViewRectForBounds(CGRect bounds) const {
    if (!m_leftView) return CGRectZero;
    const CGSize s = m_leftView->frame().size;
    return CGRectMake(0, std::round((bounds.size.height - s.height) / 2), s.width, s.height);
}

CGRect UITextField::rightViewRectForBounds(CGRect bounds) const {
    if (!m_rightView) return CGRectZero;
    const CGSize s = m_rightView->frame().size;
    return CGRectMake(bounds.size.width - s.width, std::round((bounds.size.height - s.height) / 2), s.width, s.height);
}

CGRect UITextField::clearButtonRectForBounds(CGRect bounds) const {
    // In a field of 200 by 31 the button's origin is x = 200 - 19 - 5 = 176 and y = 6.
    return CGRectMake(bounds.size.width - kClearButtonSize - kClearButtonMargin,
                      std::round((bounds.size.height - kClearButtonSize) / 2), kClearButtonSize, kClearButtonSize);
}

// A shown right view wins over the clear button, as in updateSubviews. A rounded field 200 wide
// with the clear button showing has text from 7 to 174, a width of 167; a 30-wide left view moves
// the start to 30.
CGRect UITextField::textRectForBounds(CGRect bounds) const {
    const double inset = m_borderStyle == UITextBorderStyleRoundedRect ? kRoundedInset
                         : m_borderStyle == UITextBorderStyleNone      ? 0
                                                                       : kLineInset;
    double left = inset, right = bounds.size.width - inset;
    if (m_leftView && showsForMode(m_leftMode)) left = std::max(left, leftViewRectForBounds(bounds).size.width);
    if (m_rightView && showsForMode(m_rightMode)) {
        right = std::min(right, bounds.size.width - rightViewRectForBounds(bounds).size.width);
    } else if (m_clearButton && !m_clearButton->isHidden()) {
        right = std::min(right, clearButtonRectForBounds(bounds).origin.x - 2);
    }
    // In a field too narrow for its side views, right can fall below left; the width is then 0,
    // not negative.
    return CGRectMake(left, 0, std::max(0.0, right - left), bounds.size.height);
}

CGRect UITextField::editingRectForBounds(CGRect bounds) const { return textRectForBounds(bounds); }

void UITextField::updateSubviews() {
    if (!m_editor) return;
    const bool hasText = !m_editor->text().isEmpty();
    const bool rightShown = m_rightView && showsForMode(m_rightMode);
    // Decided before the layout at the end, because textRectForBounds reads the button's hidden
    // flag to see how much room the text has.
    m_clearButton->setHidden(rightShown || !hasText || !isEnabled() || !showsForMode(m_clearMode));
    // A side view its mode hides is taken out rather than hidden: its own
    // hidden flag stays its owner's.
    auto place = [this](const std::shared_ptr<UIView>& side, bool shown) {
        if (!side) return;
        if (shown && side->superview() != this) addSubview(side);
        if (!shown && side->superview() == this) side->removeFromSuperview();
    };
    place(m_leftView, showsForMode(m_leftMode));
    place(m_rightView, rightShown);
    layoutSubviews();
}

void UITextField::setFrame(CGRect frame) {
    UIControl::setFrame(frame);
    // The base class has to take the new frame first, as the layout reads bounds. Before the
    // editor exists this call does nothing.
    layoutSubviews();
}

void UITextField::layoutSubviews() {
    if (!m_editor) return;
    const CGRect b = CGRectMake(0, 0, bounds().size.width, bounds().size.height);
    m_clearButton->setFrame(clearButtonRectForBounds(b));
    if (m_leftView) m_leftView->setFrame(leftViewRectForBounds(b));
    if (m_rightView) m_rightView->setFrame(rightViewRectForBounds(b));
    m_editor->setGeometry(toQRect(m_editing ? editingRectForBounds(b) : textRectForBounds(b)));
    // Comes after setGeometry because the fitting measures the editor's new width.
    fitFont();
}

void UITextField::paintWidget(QPainter& painter) {
    UIControl::paintWidget(painter);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF r(0, 0, bounds().size.width, bounds().size.height);
    switch (m_borderStyle) {
    case UITextBorderStyleRoundedRect:
        painter.setPen(QPen(QColor(0xa8, 0xa8, 0xa8), 1));
        painter.setBrush(isEnabled() ? QColor(Qt::white) : QColor(0xf0, 0xf0, 0xf0));
        // The pen is one unit wide and centred on the path, so moving the path in by half a unit
        // keeps the whole line inside the field. This style returns without drawing m_background.
        painter.drawPath(roundedPath(r.adjusted(0.5, 0.5, -0.5, -0.5), kUITextFieldRoundedRadius));
        return;
    case UITextBorderStyleLine:
    case UITextBorderStyleBezel:
        if (m_background) drawImage(painter, *m_background, r);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(m_borderStyle == UITextBorderStyleLine ? QColor(0x40, 0x40, 0x40) : QColor(0x90, 0x90, 0x90), 1));
        painter.drawRect(r.adjusted(0.5, 0.5, -0.5, -0.5));
        if (m_borderStyle == UITextBorderStyleBezel) {
            painter.setPen(QPen(QColor(0x50, 0x50, 0x50), 1));
            // The frame's top edge covers the row from 0 to 1; this darker line fills the row from
            // 1 to 2 and makes the field look sunken.
            painter.drawLine(QPointF(0.5, 1.5), QPointF(r.width() - 0.5, 1.5));
        }
        return;
    default:
        if (m_background) drawImage(painter, *m_background, r);
        return;
    }
}

}  // namespace platform
