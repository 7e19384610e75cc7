/*
 * Shows a text in a read-only text view under a titled bar with a close button. The text view does
 * not exist until setText is first called; further calls reuse it and replace its text.
 */
#include "news/QMBSummaryViewController.h"

#include "shell/QMBUIBaseMessage.h"
#include "shell/QMBUINavgationbarView.h"
#include "shell/SystemFunctions.h"

namespace {

constexpr double kSummaryWidth = 540;
constexpr double kSummaryHeight = 600;
constexpr double kSummaryBarHeight = 44;
constexpr double kSummaryFont = 18;

}  // namespace

void QMBSummaryViewController::viewDidLoad() {
    QMBUIBaseIPadViewController::viewDidLoad();
    setTitle(kTitle);
    SetFirstTitleView(kTitle);
    QMBCloseButtonItem(this, 0, [this] { OnReturnBack(); });
}

void QMBSummaryViewController::setText(const std::string& text) {
    if (!textView) {
        // From OS 7 on the view starts 44 points down, below the bar; otherwise it starts at 0.
        textView = platform::New<platform::UITextView>(
            CGRectMake(0, IsOSOver7() ? kSummaryBarHeight : 0, kSummaryWidth, kSummaryHeight));
        view()->addSubview(textView);
    }
    textView->setText(text);
    textView->setFont(platform::UIFont::systemFontOfSize(kSummaryFont));
    textView->setDelegate(this);
}

// Refusing here keeps the keyboard away, which works because setText makes this object the text
// view's delegate.
bool QMBSummaryViewController::textViewShouldBeginEditing(platform::UITextView*) { return false; }

void QMBSummaryViewController::OnReturnBack() { QMBUIBaseMessage::IPadPopViewController(nullptr, 1); }
