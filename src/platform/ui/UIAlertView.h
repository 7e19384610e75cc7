#pragma once
// The alert view of the UI kit: title, message, buttons by index, a tag and a
// delegate told which button was pressed. Shown through the alert presenter.
// An open alert that takes the touches and is drawn as a panel takes the
// keyboard too: while one is open, a key (press, release, shortcut, input
// method) reaches only a view inside the panel of such an alert, never a
// field or key handler under it, also while a newer alert hides that panel.
// A notice that passes touches on takes no key, nor does an alert that its
// presenter only records.
#include "platform/AlertPresenter.h"
#include "platform/ui/UIView.h"
#include "platform/ui/Weak.h"

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace platform {

class UIAlertView;

// Alerts hold their delegate weakly, so a delegate that goes first is not called.
class UIAlertViewDelegate : public virtual Trackable {
public:
    // alertView:clickedButtonAtIndex:
    virtual void alertView(UIAlertView* alertView, int clickedButtonIndex) {
        (void)alertView;
        (void)clickedButtonIndex;
    }
};

class UIAlertView : public std::enable_shared_from_this<UIAlertView> {
public:
    // Alerts are shared objects: the shown alert is held until it is dismissed.
    static std::shared_ptr<UIAlertView> create(const std::string& title, const std::string& message,
                                               UIAlertViewDelegate* delegate,
                                               const std::optional<std::string>& cancelButtonTitle);
    virtual ~UIAlertView();

    int addButtonWithTitle(const std::string& title);  // returns its index
    int numberOfButtons() const { return static_cast<int>(m_content.buttons.size()); }
    std::string buttonTitleAtIndex(int index) const;
    int cancelButtonIndex() const { return m_hasCancel ? 0 : -1; }

    int tag() const { return m_content.tag; }
    void setTag(int tag) { m_content.tag = tag; }
    const std::string& title() const { return m_content.title; }
    const std::string& message() const { return m_content.message; }
    // Alignment of every label after the title: 0 left, 1 centre, 2 right.
    void setBodyAlignment(int alignment) { m_content.alignment = alignment; }
    int bodyAlignment() const { return m_content.alignment; }
    UIAlertViewDelegate* delegate() const;
    // The alert keeps the delegate for as long as the alert itself lives: an
    // answer that must come even when whoever opened the alert has gone.
    void setOwnedDelegate(std::shared_ptr<UIAlertViewDelegate> delegate);
    // A large spinner turning in the alert, below the message (set before show).
    void setShowsActivityIndicator(bool shows) { m_content.activityIndicator = shows; }
    bool showsActivityIndicator() const { return m_content.activityIndicator; }
    // A notice that blocks nothing: touches and keys reach the page below
    // (set before show).
    void setPassesTouches(bool passes) { m_content.passesTouches = passes; }
    bool passesTouches() const { return m_content.passesTouches; }

    virtual void show();
    // Takes the alert down; the delegate hears nothing of it.
    void dismissWithClickedButtonIndex(int buttonIndex, bool animated);
    // Shown, by a presenter that is still there.
    bool isVisible() const;

    // Alerts the installed presenter has on screen, oldest first.
    static std::vector<std::shared_ptr<UIAlertView>> visibleAlerts();

    // The alert's panel while a presenter that draws it shows it, else nullptr.
    UIView* alertPanel() const { return m_panel.get(); }
    // Open and taking the keyboard: shown, drawn as a panel by its presenter
    // still, and not passing touches on.
    bool TakesKeyboard() const;

protected:
    // A view of the alert's own, put into the panel at that index among its
    // subviews when the alert is shown (before the title, message and
    // buttons for 0).
    void insertSubview(const std::shared_ptr<UIView>& view, int index);
    // Runs when a drawing presenter has laid the panel out (the platform's
    // own layout); an alert with views of its own places them here.
    virtual void layoutAnimated(bool animated) { (void)animated; }

    UIAlertView() = default;
    void init(const std::string& title, const std::string& message, UIAlertViewDelegate* delegate,
              const std::optional<std::string>& cancelButtonTitle);
    virtual void didPressButton(int buttonIndex);

private:
    AlertContent m_content;
    bool m_hasCancel = false;
    Weak<UIAlertViewDelegate> m_delegate;
    std::shared_ptr<UIAlertViewDelegate> m_ownedDelegate;
    // The presenter that showed the alert, while it is there.
    AlertPresenter* presenter() const;
    // Takes the keyboard (while shown) or gives it back.
    void holdKeyboard(bool hold);

    std::vector<std::pair<std::shared_ptr<UIView>, int>> m_ownViews;
    Weak<UIView> m_panel;
    AlertId m_shown = 0;
    AlertPresenter* m_presenter = nullptr;
    LifetimeWatch m_presenterLife;
};

}  // namespace platform
