/*
 * Puts an alert on screen through the installed presenter and carries the pressed button back to
 * the delegate. Showing hands over the content with two callbacks, one that fills the panel and
 * one for the answer; both hold the alert weakly, while the presenter keeps it alive. The id in
 * m_shown marks the alert as open: a press or a dismissal clears it, gives the keyboard back and
 * ends the presenter's hold. One event filter on the whole application, shared by the open alerts,
 * withholds keys from views outside their panels.
 */
#include "platform/ui/UIAlertView.h"

#include "platform/ui/QtViews.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

#include <algorithm>
#include <utility>

namespace platform {

namespace {

// The keyboard of the open alerts that take it: while one is open, a key
// goes only to a view of such an alert's panel, so nothing is typed under
// an open question.
class AlertKeyboard : public QObject {
public:
    static AlertKeyboard& instance() {
        // Never deleted, so an alert destroyed late in program shutdown can still call release().
        static AlertKeyboard* keyboard = new AlertKeyboard;
        return *keyboard;
    }
    void hold(const UIAlertView* alert) {
        // An alert is listed once however often it asks, so a single release() takes it out.
        if (std::find(m_alerts.begin(), m_alerts.end(), alert) != m_alerts.end()) return;
        m_alerts.push_back(alert);
        if (m_alerts.size() == 1 && qApp) qApp->installEventFilter(this);
    }
    void release(const UIAlertView* alert) {
        // Does nothing for an alert that is not listed, so a press, a dismissal and the destructor
        // may each release in turn.
        std::erase(m_alerts, alert);
        if (m_alerts.empty() && qApp) qApp->removeEventFilter(this);
    }

protected:
    bool eventFilter(QObject* receiver, QEvent* event) override {
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::InputMethod:
            break;
        default:
            return false;
        }
        bool taken = false;
        const auto* widget = qobject_cast<const QWidget*>(receiver);
        for (const UIAlertView* alert : m_alerts) {
            // A listed alert that does not take the keyboard now is passed over; if none does,
            // taken stays false and the key goes on as usual.
            if (!alert->TakesKeyboard()) continue;
            taken = true;
            const UIView* panel = alert->alertPanel();
            const QWidget* own = panel ? panel->widget() : nullptr;
            // Returning false lets the event through, and one matching panel is enough, whichever
            // alert it belongs to.
            if (own && widget && (own == widget || own->isAncestorOf(widget))) return false;
        }
        return taken;
    }

private:
    std::vector<const UIAlertView*> m_alerts;
};

}  // namespace

std::shared_ptr<UIAlertView> UIAlertView::create(const std::string& title, const std::string& message,
                                                 UIAlertViewDelegate* delegate,
                                                 const std::optional<std::string>& cancelButtonTitle) {
    // The constructor is protected, so std::make_shared could not reach it.
    std::shared_ptr<UIAlertView> alert(new UIAlertView());
    alert->init(title, message, delegate, cancelButtonTitle);
    return alert;
}

void UIAlertView::init(const std::string& title, const std::string& message, UIAlertViewDelegate* delegate,
                       const std::optional<std::string>& cancelButtonTitle) {
    m_content.title = title;
    m_content.message = message;
    m_delegate = delegate;
    if (cancelButtonTitle) {
        // Goes in before any added button, so it has index 0, as cancelButtonIndex() reports.
        m_content.buttons.push_back(*cancelButtonTitle);
        m_hasCancel = true;
    }
}

UIAlertView::~UIAlertView() {
    // The filter keeps plain pointers, so the alert must leave its list before the memory goes.
    holdKeyboard(false);
    if (AlertPresenter* shownBy = presenter(); m_shown && shownBy) shownBy->dismiss(m_shown);
}

bool UIAlertView::TakesKeyboard() const {
    // Only a drawn alert covers the page; one that is only recorded covers nothing.
    const AlertPresenter* shownBy = presenter();
    return m_shown != 0 && shownBy && shownBy->isShown(m_shown) && !m_content.passesTouches && m_panel.get();
}

void UIAlertView::holdKeyboard(bool hold) {
    if (hold)
        AlertKeyboard::instance().hold(this);
    else
        AlertKeyboard::instance().release(this);
}

int UIAlertView::addButtonWithTitle(const std::string& title) {
    m_content.buttons.push_back(title);
    return static_cast<int>(m_content.buttons.size()) - 1;
}

std::string UIAlertView::buttonTitleAtIndex(int index) const {
    if (index < 0 || index >= numberOfButtons()) return {};
    return m_content.buttons[index];
}

void UIAlertView::insertSubview(const std::shared_ptr<UIView>& view, int index) {
    if (!view) return;
    // Kept in the list even when a panel is up, because the layout callback in show() puts the
    // listed views into the panel it is given.
    m_ownViews.emplace_back(view, index);
    if (UIView* panel = m_panel.get()) panel->insertSubview(view.get(), index);
}

UIAlertViewDelegate* UIAlertView::delegate() const { return m_delegate.get(); }

void UIAlertView::setOwnedDelegate(std::shared_ptr<UIAlertViewDelegate> delegate) {
    // Taken before the move, which leaves the argument empty.
    m_delegate = delegate.get();
    m_ownedDelegate = std::move(delegate);
}

bool UIAlertView::isVisible() const { return m_shown != 0 && presenter(); }

AlertPresenter* UIAlertView::presenter() const { return m_presenterLife.alive() ? m_presenter : nullptr; }

void UIAlertView::show() {
    if (isVisible()) return;
    m_presenter = &alertPresenter();
    m_presenterLife = m_presenter->lifetime();
    // The presenter keeps the alert while it is on screen.
    m_presenter->keepView(shared_from_this());
    // The layout callback is stored in m_content, which the alert owns; a strong pointer there
    // would keep the alert alive for good.
    std::weak_ptr<UIAlertView> weak = weak_from_this();
    m_content.layout = [weak](UIView& panel) {
        auto self = weak.lock();
        if (!self) return;
        self->m_panel = &panel;
        // The alert's own views go in before layoutAnimated() runs, so an override finds them in
        // the panel when it places them.
        for (const auto& [view, index] : self->m_ownViews) panel.insertSubview(view.get(), index);
        self->layoutAnimated(false);
    };
    m_shown = m_presenter->show(m_content, [weak](int index) {
        if (auto self = weak.lock()) self->didPressButton(index);
    });
    if (m_shown && !m_content.passesTouches) holdKeyboard(true);
}

void UIAlertView::didPressButton(int buttonIndex) {
    // releaseView() may drop the last other reference, and the members are still needed for the
    // delegate call after it.
    auto self = shared_from_this();
    // Cleared before the delegate hears of the press, so it sees the alert as closed and may call
    // show() on it again.
    m_shown = 0;
    holdKeyboard(false);
    if (AlertPresenter* shownBy = presenter()) shownBy->releaseView(this);
    if (UIAlertViewDelegate* d = delegate()) d->alertView(this, buttonIndex);
}

void UIAlertView::dismissWithClickedButtonIndex(int buttonIndex, bool animated) {
    (void)buttonIndex;
    (void)animated;
    if (!m_shown) return;
    auto self = shared_from_this();
    // The id is taken out first, so a second dismissal arriving during this one returns at the
    // check above.
    const AlertId shown = std::exchange(m_shown, 0);
    holdKeyboard(false);
    if (AlertPresenter* shownBy = presenter()) {
        shownBy->dismiss(shown);
        shownBy->releaseView(this);
    }
}

std::vector<std::shared_ptr<UIAlertView>> UIAlertView::visibleAlerts() { return alertPresenter().keptViews(); }

}  // namespace platform
