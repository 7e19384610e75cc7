#pragma once
// The system's alert: the platform alert view with a self-dismiss timer.
#include "platform/RunLoop.h"
#include "platform/ui/UIAlertView.h"

#include <memory>

class QMBUIAlertView : public platform::UIAlertView {
public:
    static std::shared_ptr<QMBUIAlertView> create(const std::string& title, const std::string& message,
                                                  platform::UIAlertViewDelegate* delegate,
                                                  const std::optional<std::string>& cancelButtonTitle);
    ~QMBUIAlertView() override;

    // Takes the alert down as if button 0 were pressed, without animation.
    void performDismiss();
    // Dismisses the alert after the given seconds; the timer keeps it alive.
    // Armed before show on an alert that asks nothing, it makes the alert a
    // notice that blocks nothing (see show).
    void OpenAutoDismiss(int seconds);
    void show() override;
    static void SetBackgrounView(void* view);

    bool hasAutoDismiss() const { return m_dismissTimer.isValid(); }

private:
    QMBUIAlertView() = default;
    platform::Timer m_dismissTimer;
};
