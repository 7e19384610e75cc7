#pragma once
// Alerts as panels of the UI kit in a window (the main window): a dimmed
// cover, which takes the touches unless the alert passes them on, then a
// panel with the title, the message and the buttons (two side by side, more
// stacked). Alerts stack: only the newest one shows, and the one below it
// comes back when it goes. A notice that passes touches on over an alert
// that does not leaves that alert's cover in place: the page under an open
// question takes no touch whatever notice shows over it. Nothing waits for
// an answer.
#include "platform/AlertPresenter.h"
#include "platform/ui/Weak.h"

#include <map>
#include <memory>

namespace platform {

class UIWindow;
class UIView;

class WindowAlertPresenter : public AlertPresenter {
public:
    // window: where the alerts show; nullptr uses the key window of the moment.
    explicit WindowAlertPresenter(UIWindow* window = nullptr);
    ~WindowAlertPresenter() override;

    AlertId show(const AlertContent& content, ButtonHandler onButton) override;
    void dismiss(AlertId id) override;
    bool isShown(AlertId id) const override;

    // The panel of an open alert (tagged with the alert's tag; its buttons
    // are tagged 100 + their index), else nullptr.
    UIView* panel(AlertId id) const;
    // The newest open alert, or 0.
    AlertId topAlert() const;

private:
    struct Open {
        std::shared_ptr<UIView> cover;
        std::shared_ptr<UIView> panel;
        ButtonHandler onButton;
        bool passesTouches = false;
    };
    void close(AlertId id, int buttonIndex);
    void showOnlyNewest();

    Weak<UIWindow> m_window;
    bool m_fixedWindow;
    std::map<AlertId, Open> m_open;
    AlertId m_nextId = 1;
};

}  // namespace platform
