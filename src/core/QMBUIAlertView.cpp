/*
 * Builds an alert under shared ownership and can close it after a delay through the platform run
 * loop. OpenAutoDismiss needs an alert held by a shared_ptr, which create provides.
 */
#include "core/QMBUIAlertView.h"

std::shared_ptr<QMBUIAlertView> QMBUIAlertView::create(const std::string& title, const std::string& message,
                                                       platform::UIAlertViewDelegate* delegate,
                                                       const std::optional<std::string>& cancelButtonTitle) {
    std::shared_ptr<QMBUIAlertView> alert(new QMBUIAlertView());
    alert->init(title, message, delegate, cancelButtonTitle);
    return alert;
}

QMBUIAlertView::~QMBUIAlertView() = default;

void QMBUIAlertView::performDismiss() {
    // Cleared first, so a later OpenAutoDismiss does not cancel a timer that has already fired.
    m_dismissTimer = 0;
    dismissWithClickedButtonIndex(0, false);
}

void QMBUIAlertView::OpenAutoDismiss(int seconds) {
    auto self = std::static_pointer_cast<QMBUIAlertView>(shared_from_this());
    if (m_dismissTimer) platform::runLoop().cancel(m_dismissTimer);
    // The callback's own shared_ptr keeps the alert alive until the timer fires.
    m_dismissTimer = platform::runLoop().schedule(seconds, false, [self] { self->performDismiss(); });
}

void QMBUIAlertView::show() { UIAlertView::show(); }

void QMBUIAlertView::SetBackgrounView(void* view) { (void)view; }
