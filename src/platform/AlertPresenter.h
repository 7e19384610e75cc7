#pragma once
// Shows alerts: non-modal, never waits. The Qt presenter draws them inside the
// main window; tests install the recording presenter and "press" buttons.
#include "platform/Lifetime.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

using AlertId = std::uint64_t;
class UIAlertView;
class UIView;

struct AlertContent {
    std::string title;
    std::string message;
    std::vector<std::string> buttons;  // index 0 is the cancel button
    int tag = 0;
    int alignment = 1;  // every label after the title: 0 left, 1 centre, 2 right
    // A large spinner turns in the alert while it shows (a box that waits for something).
    bool activityIndicator = false;
    // A notice that asks nothing and goes by itself: it blocks nothing, a
    // touch anywhere reaches the page below, as it would without the notice.
    bool passesTouches = false;
    // Run by a presenter that draws the alert as a view (the alert's panel),
    // once it has laid the title, message and buttons out and before the
    // panel shows: an alert with views of its own adds and places them here.
    // A presenter that draws nothing does not run it.
    std::function<void(UIView& panel)> layout;
};

class AlertPresenter {
public:
    using ButtonHandler = std::function<void(int buttonIndex)>;
    // Releases the alert views it still keeps; they call nothing back.
    virtual ~AlertPresenter();

    // Shows the alert at once. onButton runs once, with the index of the
    // button the user pressed; the alert is gone by then.
    virtual AlertId show(const AlertContent& content, ButtonHandler onButton) = 0;
    // Takes the alert down without reporting a button.
    virtual void dismiss(AlertId id) = 0;
    virtual bool isShown(AlertId id) const = 0;

    // The alert views shown here are kept by the presenter while they are on
    // screen, and go with it. The views belong to the kit, a layer above: the
    // pointers carry their own deleters, so this layer never needs their type.
    void keepView(std::shared_ptr<UIAlertView> view);
    void releaseView(const UIAlertView* view);
    // Oldest first.
    const std::vector<std::shared_ptr<UIAlertView>>& keptViews() const { return m_views; }
    // Views ask this before they call their presenter.
    LifetimeWatch lifetime() const { return m_lifetime.watch(); }

private:
    Lifetime m_lifetime;
    std::vector<std::shared_ptr<UIAlertView>> m_views;
};

// The installed presenter; a recording one until the program installs its own.
AlertPresenter& alertPresenter();
void setAlertPresenter(AlertPresenter* presenter);

// Keeps every alert it is shown; a test presses buttons on it.
class RecordingAlertPresenter : public AlertPresenter {
public:
    struct Shown {
        AlertId id;
        AlertContent content;
        bool open;
    };

    AlertId show(const AlertContent& content, ButtonHandler onButton) override;
    void dismiss(AlertId id) override;
    bool isShown(AlertId id) const override;

    const std::vector<Shown>& alerts() const { return m_alerts; }
    // The alerts still open, oldest first.
    std::vector<const Shown*> openAlerts() const;
    const Shown* last() const { return m_alerts.empty() ? nullptr : &m_alerts.back(); }
    // Presses a button of an open alert; false when it is not open or the index is out of range.
    bool press(AlertId id, int buttonIndex);
    // Presses a button of the most recent open alert.
    bool pressLast(int buttonIndex);
    void clear();

private:
    std::vector<Shown> m_alerts;
    std::vector<std::pair<AlertId, ButtonHandler>> m_handlers;
    AlertId m_nextId = 1;
};

}  // namespace platform
