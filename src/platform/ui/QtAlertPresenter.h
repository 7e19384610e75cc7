#pragma once
// Alerts as non-modal panels inside a host widget (the main window).
#include "platform/AlertPresenter.h"

#include <QPointer>
#include <map>

class QWidget;
class QFrame;

namespace platform {

class QtAlertPresenter : public AlertPresenter {
public:
    // host: the widget the alerts cover; without one each alert is its own window.
    explicit QtAlertPresenter(QWidget* host = nullptr);
    ~QtAlertPresenter() override;

    AlertId show(const AlertContent& content, ButtonHandler onButton) override;
    void dismiss(AlertId id) override;
    bool isShown(AlertId id) const override;

    // The panel of an open alert (for tests and screenshots), else nullptr.
    QWidget* panel(AlertId id) const;

private:
    void close(AlertId id, int buttonIndex);

    QPointer<QWidget> m_host;
    struct Open {
        QPointer<QFrame> panel;
        ButtonHandler onButton;
    };
    std::map<AlertId, Open> m_open;
    AlertId m_nextId = 1;
};

}  // namespace platform
