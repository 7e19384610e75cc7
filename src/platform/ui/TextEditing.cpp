/*
 * Works out which range of a text a native edit changed, and sets an editor's input method hints.
 * diff first tries the readings the old selection allows, and compares the two texts from both
 * ends when none fits. Positions count QString's UTF-16 units.
 */
#include "platform/ui/TextEditing.h"

#include "platform/ui/UIKitTypes.h"

#include <QWidget>

#include <algorithm>

namespace platform::textedit {

Edit diff(const QString& before, int selectionStart, int selectionEnd, const QString& after) {
    const int n = static_cast<int>(before.size()), m = static_cast<int>(after.size());
    const int s = std::clamp(std::min(selectionStart, selectionEnd), 0, n);
    const int e = std::clamp(std::max(selectionStart, selectionEnd), 0, n);
    const QString head = before.left(s), tail = before.mid(e);
    if (e > s) {
        // The length test keeps head and tail from overlapping: "aXa" with X selected, turned into
        // "a", fails it.
        if (m >= head.size() + tail.size() && after.startsWith(head) && after.endsWith(tail))
            return Edit{s, e - s, after.mid(head.size(), m - head.size() - tail.size())};
    } else {
        // The caret settles repeats: "aa" becoming "aaa" with the caret at 1 gives location 1,
        // where the comparison below would give 2.
        if (m >= n && after.startsWith(head) && after.endsWith(tail)) return Edit{s, 0, after.mid(s, m - n)};
        const int k = n - m;
        if (k > 0) {
            // If both deletions fit, as for "aaa" to "aa" with the caret at 2, backspace wins:
            // location 1, length 1.
            if (s >= k && after == before.left(s - k) + tail) return Edit{s - k, k, QString()};
            if (after == head + before.mid(s + k)) return Edit{s, k, QString()};
        }
    }
    int prefix = 0;
    while (prefix < n && prefix < m && before[prefix] == after[prefix]) ++prefix;
    // The suffix stops where the prefix ended, so no character counts twice. "abcd" to "aXd" has
    // one common character at each end and gives location 1, length 2, replacement "X".
    int suffix = 0;
    while (suffix < n - prefix && suffix < m - prefix && before[n - 1 - suffix] == after[m - 1 - suffix]) ++suffix;
    return Edit{prefix, n - prefix - suffix, after.mid(prefix, m - prefix - suffix)};
}

void applyKeyboardHints(QWidget* editor, int keyboardType, bool secure) {
    Qt::InputMethodHints hints = Qt::ImhNone;
    switch (keyboardType) {
    case UIKeyboardTypeNumberPad: hints = Qt::ImhDigitsOnly; break;
    case UIKeyboardTypeDecimalPad: hints = Qt::ImhFormattedNumbersOnly; break;
    case UIKeyboardTypePhonePad: hints = Qt::ImhDialableCharactersOnly; break;
    case UIKeyboardTypeNumbersAndPunctuation: hints = Qt::ImhPreferNumbers; break;
    case UIKeyboardTypeEmailAddress: hints = Qt::ImhEmailCharactersOnly; break;
    case UIKeyboardTypeURL: hints = Qt::ImhUrlCharactersOnly; break;
    case UIKeyboardTypeASCIICapable: hints = Qt::ImhLatinOnly; break;
    default: break;
    }
    if (secure) hints |= Qt::ImhHiddenText | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText;
    editor->setInputMethodHints(hints);
}

}  // namespace platform::textedit
