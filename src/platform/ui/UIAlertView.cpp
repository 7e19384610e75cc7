#include "platform/ui/UIAlertView.h"

#include <utility>

namespace platform {

std::shared_ptr<UIAlertView> UIAlertView::create(const std::string& title, const std::string& message,
                                                 UIAlertViewDelegate* delegate,
                                                 const std::optional<std::string>& cancelButtonTitle) {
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
        m_content.buttons.push_back(*cancelButtonTitle);
        m_hasCancel = true;
    }
}

UIAlertView::~UIAlertView() {
    if (AlertPresenter* shownBy = presenter(); m_shown && shownBy) shownBy->dismiss(m_shown);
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
    m_ownViews.emplace_back(view, index);
    if (UIView* panel = m_panel.get()) panel->insertSubview(view.get(), index);
}

UIAlertViewDelegate* UIAlertView::delegate() const { return m_delegate.get(); }

void UIAlertView::setOwnedDelegate(std::shared_ptr<UIAlertViewDelegate> delegate) {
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
    std::weak_ptr<UIAlertView> weak = weak_from_this();
    m_content.layout = [weak](UIView& panel) {
        auto self = weak.lock();
        if (!self) return;
        self->m_panel = &panel;
        for (const auto& [view, index] : self->m_ownViews) panel.insertSubview(view.get(), index);
        self->layoutAnimated(false);
    };
    m_shown = m_presenter->show(m_content, [weak](int index) {
        if (auto self = weak.lock()) self->didPressButton(index);
    });
}

void UIAlertView::didPressButton(int buttonIndex) {
    auto self = shared_from_this();
    m_shown = 0;
    if (AlertPresenter* shownBy = presenter()) shownBy->releaseView(this);
    if (UIAlertViewDelegate* d = delegate()) d->alertView(this, buttonIndex);
}

void UIAlertView::dismissWithClickedButtonIndex(int buttonIndex, bool animated) {
    (void)buttonIndex;
    (void)animated;
    if (!m_shown) return;
    auto self = shared_from_this();
    const AlertId shown = std::exchange(m_shown, 0);
    if (AlertPresenter* shownBy = presenter()) {
        shownBy->dismiss(shown);
        shownBy->releaseView(this);
    }
}

std::vector<std::shared_ptr<UIAlertView>> UIAlertView::visibleAlerts() { return alertPresenter().keptViews(); }

}  // namespace platform
