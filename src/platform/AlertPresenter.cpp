/*
 * Holds the pointer to the presenter in use, the list of alert views a presenter keeps alive, and
 * a presenter that only records. In the recording one, show stores a record and a handler under
 * the same id; press or dismiss closes the record and drops the handler, while the record stays
 * listed until clear.
 */
#include "platform/AlertPresenter.h"

#include <algorithm>

namespace platform {
namespace {
// Not owned: whoever installs a presenter must reset this before destroying it. Null selects the
// recording fallback.
AlertPresenter* g_presenter = nullptr;
}

AlertPresenter& alertPresenter() {
    if (g_presenter) return *g_presenter;
    static RecordingAlertPresenter fallback;
    return fallback;
}

void setAlertPresenter(AlertPresenter* presenter) { g_presenter = presenter; }

AlertPresenter::~AlertPresenter() {
    // Ended first, so a view destroyed below that checks its watch learns that the presenter is
    // going.
    m_lifetime.end();
    // A view may be in its last moments; it goes after the list no longer holds it.
    std::vector<std::shared_ptr<UIAlertView>> views = std::move(m_views);
    m_views.clear();
}

void AlertPresenter::keepView(std::shared_ptr<UIAlertView> view) {
    if (view) m_views.push_back(std::move(view));
}

void AlertPresenter::releaseView(const UIAlertView* view) {
    auto it = std::find_if(m_views.begin(), m_views.end(), [view](const auto& p) { return p.get() == view; });
    if (it == m_views.end()) return;
    // Holds the view until the function returns, so its destructor cannot run in the middle of the
    // erase.
    std::shared_ptr<UIAlertView> keep = std::move(*it);
    m_views.erase(it);
}

AlertId RecordingAlertPresenter::show(const AlertContent& content, ButtonHandler onButton) {
    AlertId id = m_nextId++;
    m_alerts.push_back(Shown{id, content, true});
    m_handlers.emplace_back(id, std::move(onButton));
    return id;
}

void RecordingAlertPresenter::dismiss(AlertId id) {
    for (auto& a : m_alerts)
        if (a.id == id) a.open = false;
    std::erase_if(m_handlers, [id](const auto& h) { return h.first == id; });
}

bool RecordingAlertPresenter::isShown(AlertId id) const {
    return std::any_of(m_alerts.begin(), m_alerts.end(), [id](const Shown& a) { return a.id == id && a.open; });
}

std::vector<const RecordingAlertPresenter::Shown*> RecordingAlertPresenter::openAlerts() const {
    std::vector<const Shown*> open;
    for (const auto& a : m_alerts)
        if (a.open) open.push_back(&a);
    return open;
}

bool RecordingAlertPresenter::press(AlertId id, int buttonIndex) {
    auto alert = std::find_if(m_alerts.begin(), m_alerts.end(), [id](const Shown& a) { return a.id == id; });
    if (alert == m_alerts.end() || !alert->open) return false;
    if (buttonIndex < 0 || buttonIndex >= static_cast<int>(alert->content.buttons.size())) return false;
    // The alert is closed and its handler moved out before the call, because the handler may show
    // or clear alerts and so invalidate both iterators.
    alert->open = false;
    ButtonHandler handler;
    auto h = std::find_if(m_handlers.begin(), m_handlers.end(), [id](const auto& p) { return p.first == id; });
    if (h != m_handlers.end()) {
        handler = std::move(h->second);
        m_handlers.erase(h);
    }
    if (handler) handler(buttonIndex);
    return true;
}

bool RecordingAlertPresenter::pressLast(int buttonIndex) {
    // Only the newest open alert is tried; a bad index there gives false and older alerts stay
    // untouched.
    for (auto it = m_alerts.rbegin(); it != m_alerts.rend(); ++it)
        if (it->open) return press(it->id, buttonIndex);
    return false;
}

// m_nextId is not reset, so an id from before the clear cannot match a later alert.
void RecordingAlertPresenter::clear() {
    m_alerts.clear();
    m_handlers.clear();
}

}  // namespace platform
