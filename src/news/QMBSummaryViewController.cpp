#include "news/QMBSummaryViewController.h"

#include "shell/QMBUIBaseMessage.h"
#include "shell/QMBUINavgationbarView.h"
#include "shell/SystemFunctions.h"

namespace {

constexpr double kTextWidth = 540;
constexpr double kTextHeight = 600;
constexpr double kBarHeight = 44;
constexpr double kTextFont = 18;

}  // namespace

void QMBSummaryViewController::viewDidLoad() {
    QMBUIBaseIPadViewController::viewDidLoad();
    setTitle(kTitle);
    SetFirstTitleView(kTitle);
    QMBCloseButtonItem(this, 0, [this] { OnReturnBack(); });
}

void QMBSummaryViewController::setText(const std::string& text) {
    if (!textView) {
        textView = platform::New<platform::UITextView>(
            CGRectMake(0, IsOSOver7() ? kBarHeight : 0, kTextWidth, kTextHeight));
        view()->addSubview(textView);
    }
    textView->setText(text);
    textView->setFont(platform::UIFont::systemFontOfSize(kTextFont));
    textView->setDelegate(this);
}

bool QMBSummaryViewController::textViewShouldBeginEditing(platform::UITextView*) { return false; }

void QMBSummaryViewController::OnReturnBack() { QMBUIBaseMessage::IPadPopViewController(nullptr, 1); }
