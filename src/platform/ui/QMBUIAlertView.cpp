#include "platform/ui/QMBUIAlertView.h"

std::shared_ptr<QMBUIAlertView> QMBUIAlertView::create(const std::string& title, const std::string& message,
                                                       platform::UIAlertViewDelegate* delegate,
                                                       const std::optional<std::string>& cancelButtonTitle) {
    std::shared_ptr<QMBUIAlertView> alert(new QMBUIAlertView());
    alert->init(title, message, delegate, cancelButtonTitle);
    return alert;
}

QMBUIAlertView::~QMBUIAlertView() = default;

void QMBUIAlertView::performDismiss() {
    m_dismissTimer.invalidate();
    dismissWithClickedButtonIndex(0, false);
}

void QMBUIAlertView::OpenAutoDismiss(int seconds) {
    auto self = std::static_pointer_cast<QMBUIAlertView>(shared_from_this());
    m_dismissTimer.start(seconds, false, [self] { self->performDismiss(); });
}

void QMBUIAlertView::show() {
    // A notice that closes itself and asks nothing (one button, nobody told
    // which was pressed) blocks nothing: the taps and keys meant for the page
    // while it shows reach the page. One that asks keeps them, as any alert.
    setPassesTouches(hasAutoDismiss() && numberOfButtons() <= 1 && !delegate());
    UIAlertView::show();
}

void QMBUIAlertView::SetBackgrounView(void* view) { (void)view; }
