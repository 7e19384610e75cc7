#pragma once
// Alerts as panels of the UI kit in a window (the main window): a dimmed
// cover that takes the touches, then a panel with the title, the message and
// the buttons (two side by side, more stacked). A notice that passes touches
// on (it asks nothing and goes by itself) blocks nothing: no cover, no
// buttons, and its panel takes no touch or mouse press, which reach the page
// under it as if it were not there. Alerts stack: only the newest one shows,
// and the one below it comes back when it goes. A notice over an alert that
// takes the touches leaves that alert's cover in place: the page under an
// open question takes no touch whatever notice shows over it. Nothing waits
// for an answer.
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
        std::shared_ptr<UIView> cover;  // none for a notice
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
