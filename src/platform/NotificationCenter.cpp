/*
 * Delivers a posted notification to the matching registrations before post returns. Posting walks
 * a copy of the registration list, and removal both erases an entry and marks it, so callbacks may
 * change registrations or post again during a delivery.
 */
#include "platform/NotificationCenter.h"

#include <algorithm>

namespace platform {

void NotificationCenter::addObserver(const void* observer, std::string name, Callback callback,
                                     NotificationFilter filter) {
    // Calling an empty std::function would throw in the middle of a post.
    if (!callback) return;
    auto entry = std::make_shared<Entry>();
    entry->observer = observer;
    entry->name = std::move(name);
    entry->callback = std::move(callback);
    entry->filter = std::move(filter);
    m_entries.push_back(std::move(entry));
}

void NotificationCenter::removeIf(const std::function<bool(const Entry&)>& pred) {
    // remove_if keeps the remaining entries in order, and delivery order depends on that.
    auto it = std::remove_if(m_entries.begin(), m_entries.end(), [&](const std::shared_ptr<Entry>& e) {
        if (!pred(*e)) return false;
        // A post under way still holds the entry; the flag makes it skip it.
        e->removed = true;
        return true;
    });
    m_entries.erase(it, m_entries.end());
}

void NotificationCenter::removeObserver(const void* observer) {
    removeIf([&](const Entry& e) { return e.observer == observer; });
}

void NotificationCenter::removeObserver(const void* observer, std::string_view name) {
    // An empty name here matches just the registrations made with an empty name, not all of them.
    removeIf([&](const Entry& e) { return e.observer == observer && e.name == name; });
}

void NotificationCenter::post(const std::string& name, std::any object,
                              std::optional<NotificationUserInfo> userInfo) {
    const Notification note{name, std::move(object), std::move(userInfo)};
    // Observers may add or remove registrations from their callbacks.
    const std::vector<std::shared_ptr<Entry>> snapshot = m_entries;
    // The snapshot shares ownership, so a callback that removes its own registration does not
    // destroy itself while running.
    for (const auto& e : snapshot) {
        if (e->removed) continue;
        if (!e->name.empty() && e->name != name) continue;
        if (!e->filter.matches(note.object)) continue;
        e->callback(note);
    }
}

NotificationCenter& notificationCenter() {
    static NotificationCenter center;
    return center;
}

}  // namespace platform
