#pragma once
// Helpers of the kit's text fields and text views (Qt side): which range of
// the old text a native edit replaced, and the editors' shared set-up.
#include <QString>

class QWidget;

namespace platform::textedit {

struct Edit {
    int location = 0;
    int length = 0;
    QString replacement;
};

// The edit that turned `before` into `after`, where [selectionStart,
// selectionEnd) was selected (start == end: the caret) when it began: the
// selection replaced, text typed at the caret, or characters deleted before
// or after it; any other change is taken as the span between the longest
// common start and end.
Edit diff(const QString& before, int selectionStart, int selectionEnd, const QString& after);

// Hints for the platform input method from the keyboard kind (they never filter).
void applyKeyboardHints(QWidget* editor, int keyboardType, bool secure);

}  // namespace platform::textedit
