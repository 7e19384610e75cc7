#include "platform/ui/UIAlertView.h"

#include <algorithm>

namespace platform {
namespace {
// The platform keeps shown alerts alive until they go.
std::vector<std::shared_ptr<UIAlertView>>& shownAlerts() {
    static std::vector<std::shared_ptr<UIAlertView>> alerts;
    return alerts;
}

void forget(UIAlertView* alert) {
    auto& all = shownAlerts();
    auto it = std::find_if(all.begin(), all.end(), [alert](const auto& p) { return p.get() == alert; });
    if (it == all.end()) return;
    auto keep = *it;  // the alert may be in its last moments; release after erasing
    all.erase(it);
}
}  // namespace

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
    if (m_shown && m_presenter) m_presenter->dismiss(m_shown);
}

int UIAlertView::addButtonWithTitle(const std::string& title) {
    m_content.buttons.push_back(title);
    return static_cast<int>(m_content.buttons.size()) - 1;
}

std::string UIAlertView::buttonTitleAtIndex(int index) const {
    if (index < 0 || index >= numberOfButtons()) return {};
    return m_content.buttons[index];
}

UIAlertViewDelegate* UIAlertView::delegate() const { return m_delegate.get(); }

void UIAlertView::show() {
    if (m_shown) return;
    m_presenter = &alertPresenter();
    shownAlerts().push_back(shared_from_this());
    std::weak_ptr<UIAlertView> weak = weak_from_this();
    m_shown = m_presenter->show(m_content, [weak](int index) {
        if (auto self = weak.lock()) self->didPressButton(index);
    });
}

void UIAlertView::didPressButton(int buttonIndex) {
    auto self = shared_from_this();
    m_shown = 0;
    forget(this);
    if (UIAlertViewDelegate* d = delegate()) d->alertView(this, buttonIndex);
}

void UIAlertView::dismissWithClickedButtonIndex(int buttonIndex, bool animated) {
    (void)buttonIndex;
    (void)animated;
    if (!m_shown) return;
    auto self = shared_from_this();
    m_presenter->dismiss(m_shown);
    m_shown = 0;
    forget(this);
}

std::vector<std::shared_ptr<UIAlertView>> UIAlertView::visibleAlerts() { return shownAlerts(); }

}  // namespace platform
