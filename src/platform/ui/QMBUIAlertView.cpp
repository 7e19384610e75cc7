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
    // A notice that closes itself asks nothing of the user: a tap meant for
    // the page (a tab, say) while it shows is not lost to it.
    setPassesTouches(hasAutoDismiss());
    UIAlertView::show();
}

void QMBUIAlertView::SetBackgrounView(void* view) { (void)view; }
