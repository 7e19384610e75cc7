/*
 * Puts a multi-line native editor inside a view and lets a delegate decide on user edits. A key,
 * input method or drop event first changes the editor natively; the text from before is then put
 * back and the difference is offered to the delegate as a range and a replacement. Edits made
 * through insertText and deleteBackward join the same path at replace, while setText writes
 * straight to the editor and asks nobody. Gaining or losing first-responder status also goes
 * through the delegate and moves the native focus along with it.
 */
#include "platform/ui/UITextView.h"

#include "platform/ui/UIKeyboard.h"

#include "platform/ui/QtViews.h"
#include "platform/ui/TextEditing.h"

#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

namespace platform {

// The native editor: user edits are undone and handed to the view, which
// asks the delegate before applying them.
class TextViewEditor : public QPlainTextEdit {
public:
    TextViewEditor(UITextView* owner, QWidget* parent) : QPlainTextEdit(parent), m_owner(owner) {
        setFrameShape(QFrame::NoFrame);
        QPalette p = palette();
        p.setColor(QPalette::Base, Qt::transparent);
        setPalette(p);
        viewport()->setAutoFillBackground(false);
        setBackgroundVisible(false);
        // The standard menu's cut, paste and delete would change the text without passing through
        // guarded, so the delegate would never be asked.
        setContextMenuPolicy(Qt::NoContextMenu);
    }

    // The document keeps a CR LF as one line break, so a caret counted in
    // the given text moves back by one for each CR LF before it.
    void setTextQuietly(const QString& text, int cursor) {
        const bool blocked = blockSignals(true);
        setPlainText(text);
        // For "a\r\nb" with the caret at 3, one CR LF lies wholly before it, so the caret lands at
        // position 2 of the document, just before the b.
        const int inText = std::clamp(cursor, 0, static_cast<int>(text.size()));
        int crlf = 0;
        for (qsizetype at = text.indexOf(QStringLiteral("\r\n")); at >= 0 && at + 2 <= inText;
             at = text.indexOf(QStringLiteral("\r\n"), at + 2))
            ++crlf;
        QTextCursor c = textCursor();
        // characterCount includes the closing paragraph separator, so the last valid caret
        // position is one less; an empty document gives 0.
        c.setPosition(std::clamp(inText - crlf, 0, document()->characterCount() - 1));
        setTextCursor(c);
        blockSignals(blocked);
    }

protected:
    void keyPressEvent(QKeyEvent* event) override {
        guarded([&] { QPlainTextEdit::keyPressEvent(event); });
    }
    void inputMethodEvent(QInputMethodEvent* event) override {
        guarded([&] { QPlainTextEdit::inputMethodEvent(event); });
    }
    void dropEvent(QDropEvent* event) override {
        guarded([&] { QPlainTextEdit::dropEvent(event); });
    }
    // When the delegate refuses editing, the press is swallowed, so the caret doesn't move and no
    // selection starts. A read-only view skips the question and still lets text be selected.
    void mousePressEvent(QMouseEvent* event) override {
        if (m_owner->isEditable() && !m_owner->isFirstResponder() && !m_owner->becomeFirstResponder()) {
            event->accept();
            return;
        }
        QPlainTextEdit::mousePressEvent(event);
    }
    // Focus can also arrive without a click, for instance by the Tab key, so the same question is
    // asked here and a refusal gives the focus back.
    void focusInEvent(QFocusEvent* event) override {
        if (m_owner->isEditable() && !m_owner->isFirstResponder() && !m_owner->becomeFirstResponder()) {
            clearFocus();
            return;
        }
        QPlainTextEdit::focusInEvent(event);
    }

private:
    template <class F>
    void guarded(F&& handle) {
        // Text and selection are taken before the native handler runs, because nativeEdited needs
        // both to work out and undo the edit. Keys that leave the text alone, such as the arrows,
        // report nothing.
        const QString before = toPlainText();
        const QTextCursor c = textCursor();
        const int start = std::min(c.anchor(), c.position()), end = std::max(c.anchor(), c.position());
        handle();
        if (toPlainText() != before) m_owner->nativeEdited(before.toStdString(), NSRange{start, end - start});
    }
    UITextView* m_owner;
};

QPlainTextEdit* plainTextEditOf(UITextView* view) { return view ? view->m_editor : nullptr; }

UITextView::UITextView() = default;

// The editor is a child of the view's widget, so Qt deletes it together with that parent.
UITextView::~UITextView() = default;

void UITextView::initWithFrame(CGRect frame) {
    m_editor = new TextViewEditor(this, widget());
    m_editor->show();
    m_editor->lower();
    // Font and colour set before this point were only stored, as the setters skip a missing
    // editor; they are applied now.
    setFont(m_font);
    setTextColor(m_textColor);
    UIView::initWithFrame(frame);
    setBackgroundColor(UIColor::whiteColor());
}

// Line breaks come back as a single LF, so "a\r\nb" reads as "a\nb".
std::string UITextView::text() const { return m_editor ? m_editor->toPlainText().toStdString() : std::string(); }

void UITextView::setText(const std::string& text) {
    if (!m_editor) return;
    const QString q = graphics::toQString(text);
    m_editor->setTextQuietly(q, static_cast<int>(q.size()));
}

void UITextView::setFont(const UIFont& font) {
    m_font = font;
    if (m_editor) m_editor->setFont(font.impl().font);
}

void UITextView::setTextColor(const UIColor& color) {
    m_textColor = color;
    if (!m_editor) return;
    QPalette p = m_editor->palette();
    p.setColor(QPalette::Text, graphics::toQColor(color.cgColor()));
    m_editor->setPalette(p);
}

void UITextView::setTextAlignment(UITextAlignment alignment) {
    m_alignment = alignment;
    if (!m_editor) return;
    QTextOption option = m_editor->document()->defaultTextOption();
    option.setAlignment(alignment == UITextAlignment::Center ? Qt::AlignHCenter
                        : alignment == UITextAlignment::Right ? Qt::AlignRight
                                                              : Qt::AlignLeft);
    m_editor->document()->setDefaultTextOption(option);
}

void UITextView::setEditable(bool editable) {
    m_editable = editable;
    if (!editable && isFirstResponder()) resignFirstResponder();
    if (m_editor) m_editor->setReadOnly(!editable);
}

void UITextView::setKeyboardType(UIKeyboardType type) {
    m_keyboardType = type;
    if (m_editor) textedit::applyKeyboardHints(m_editor, type, false);
}

void UITextView::setBackgroundColor(const std::optional<UIColor>& color) { UIView::setBackgroundColor(color); }

void UITextView::setFrame(CGRect frame) {
    UIView::setFrame(frame);
    // The editor fills the view from its own origin; fractions of a pixel are cut off, so a width
    // of 100.7 becomes 100.
    if (m_editor) m_editor->setGeometry(0, 0, static_cast<int>(frame.size.width), static_cast<int>(frame.size.height));
}

NSRange UITextView::selectedRange() const {
    if (!m_editor) return {};
    const QTextCursor c = m_editor->textCursor();
    // A selection dragged backwards has its anchor after its position, so the two are put in order
    // first.
    const int start = std::min(c.anchor(), c.position()), end = std::max(c.anchor(), c.position());
    return NSRange{start, end - start};
}

void UITextView::setSelectedRange(NSRange range) {
    if (!m_editor) return;
    const int n = static_cast<int>(m_editor->toPlainText().size());
    QTextCursor c = m_editor->textCursor();
    c.setPosition(std::clamp(range.location, 0, n));
    // The first setPosition places the anchor and this one stretches the selection from it: {2, 3}
    // gives anchor 2 and caret 5.
    c.setPosition(std::clamp(range.location + range.length, 0, n), QTextCursor::KeepAnchor);
    m_editor->setTextCursor(c);
}

void UITextView::scrollRangeToVisible(NSRange range) {
    if (!m_editor) return;
    // Scrolling follows the caret, so the selection is replaced by a caret at the end of the
    // range: {10, 5} puts it at 15.
    setSelectedRange(NSRange{range.location + range.length, 0});
    m_editor->ensureCursorVisible();
}

void UITextView::insertText(const std::string& text) { replace(selectedRange(), text); }

void UITextView::deleteBackward() {
    NSRange range = selectedRange();
    if (range.length == 0) {
        if (range.location == 0) return;
        // A caret at 3 deletes {2, 1}; at 0 there is nothing to delete and the delegate isn't
        // asked.
        range = NSRange{range.location - 1, 1};
    }
    replace(range, "");
}

void UITextView::nativeEdited(const std::string& beforeText, NSRange beforeSelection) {
    const QString before = graphics::toQString(beforeText);
    // The difference must be taken before the old text is restored, since that overwrites the
    // edited text. Restoring text and selection lets the delegate see the view as it was before
    // the edit.
    const textedit::Edit edit = textedit::diff(before, beforeSelection.location,
                                               beforeSelection.location + beforeSelection.length, m_editor->toPlainText());
    m_editor->setTextQuietly(before, beforeSelection.location);
    setSelectedRange(beforeSelection);
    replace(NSRange{edit.location, edit.length}, edit.replacement.toStdString());
}

// Returns true only if the edit was applied. While the delegate is being asked, m_changing turns
// away nested edits, but setText still works.
bool UITextView::replace(NSRange range, const std::string& replacement) {
    if (!m_editor || m_changing || !m_editable) return false;
    auto keep = retain(static_cast<UIView*>(this));
    const QString before = m_editor->toPlainText();
    const int n = static_cast<int>(before.size());
    range.location = std::clamp(range.location, 0, n);
    // The range is cut to the text: with 5 units, {4, 9} becomes {4, 1}.
    range.length = std::clamp(range.length, 0, n - range.location);
    if (range.length == 0 && replacement.empty()) return false;
    if (UITextViewDelegate* d = delegate()) {
        m_changing = true;
        const bool allowed = d->shouldChangeTextInRange(this, range, replacement);
        m_changing = false;
        // If the delegate set the text itself, the range no longer fits it, so its text stands
        // even when it answered yes.
        if (!allowed || m_editor->toPlainText() != before) return false;
    }
    const QString insert = graphics::toQString(replacement);
    QString next = before;
    next.replace(range.location, range.length, insert);
    // Replacing {1, 3} of "hello" with "a" gives "hao" with the caret at 2, right after the
    // inserted text.
    m_editor->setTextQuietly(next, range.location + static_cast<int>(insert.size()));
    if (UITextViewDelegate* d = delegate()) d->textViewDidChange(this);
    return true;
}

bool UITextView::becomeFirstResponder() {
    if (isFirstResponder()) return true;
    if (!canBecomeFirstResponder()) return false;
    auto keep = retain(static_cast<UIView*>(this));
    if (UITextViewDelegate* d = delegate(); d && !d->textViewShouldBeginEditing(this)) return false;
    if (!UIResponder::becomeFirstResponder()) return false;
    // The responder status is taken before the focus, so that focusInEvent finds it in place and
    // doesn't ask the delegate a second time.
    if (m_editor && !m_editor->hasFocus()) m_editor->setFocus(Qt::OtherFocusReason);
    PostKeyboardWillShow();
    if (UITextViewDelegate* d = delegate()) d->textViewDidBeginEditing(this);
    return true;
}

bool UITextView::resignFirstResponder() {
    if (!isFirstResponder()) return true;
    auto keep = retain(static_cast<UIView*>(this));
    // A refusal leaves status, focus and keyboard untouched; a view that isn't first responder
    // returns true without asking.
    if (UITextViewDelegate* d = delegate(); d && !d->textViewShouldEndEditing(this)) return false;
    UIResponder::resignFirstResponder();
    if (m_editor && m_editor->hasFocus()) m_editor->clearFocus();
    PostKeyboardWillHide();
    if (UITextViewDelegate* d = delegate()) d->textViewDidEndEditing(this);
    return true;
}

}  // namespace platform
