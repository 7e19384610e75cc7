#pragma once
// Named notifications delivered synchronously to observers, in the order
// they registered. Main thread only.
#include <any>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace platform {

using NotificationUserInfo = std::map<std::string, std::string>;

struct Notification {
    std::string name;
    std::any object;  // texts travel as std::string
    std::optional<NotificationUserInfo> userInfo;
};

// Which posted objects an observer wants. The default takes every object;
// equalTo(v) takes only objects of v's type that compare equal to v
// (pointers by identity, texts by content).
class NotificationFilter {
public:
    NotificationFilter() = default;

    template <class T>
    static NotificationFilter equalTo(T value) {
        NotificationFilter f;
        if constexpr (std::is_convertible_v<T, std::string_view>) {
            f.m_match = [text = std::string(std::string_view(value))](const std::any& a) {
                const std::string* s = std::any_cast<std::string>(&a);
                return s && *s == text;
            };
        } else {
            f.m_match = [v = std::move(value)](const std::any& a) {
                const T* p = std::any_cast<T>(&a);
                return p && *p == v;
            };
        }
        return f;
    }

    bool matches(const std::any& object) const { return !m_match || m_match(object); }

private:
    std::function<bool(const std::any&)> m_match;
};

class NotificationCenter {
public:
    using Callback = std::function<void(const Notification&)>;

    // An empty name observes every notification. One observer may register
    // several times; each registration is called.
    void addObserver(const void* observer, std::string name, Callback callback,
                     NotificationFilter filter = {});
    // Removes the observer's registrations (for one name, or all). A removed
    // registration is not called again, even by a post already under way.
    void removeObserver(const void* observer);
    void removeObserver(const void* observer, std::string_view name);

    // Calls every matching registration before it returns. Registrations
    // added while a post is under way get the next post, not this one.
    void post(const std::string& name, std::any object = {},
              std::optional<NotificationUserInfo> userInfo = std::nullopt);
    // A text object travels as std::string; a null one as no object.
    void post(const std::string& name, const char* text,
              std::optional<NotificationUserInfo> userInfo = std::nullopt) {
        post(name, text ? std::any(std::string(text)) : std::any(), std::move(userInfo));
    }

    std::size_t registrationCount() const { return m_entries.size(); }

private:
    struct Entry {
        const void* observer;
        std::string name;
        Callback callback;
        NotificationFilter filter;
        bool removed = false;
    };
    void removeIf(const std::function<bool(const Entry&)>& pred);

    std::vector<std::shared_ptr<Entry>> m_entries;
};

// The default centre of the process.
NotificationCenter& notificationCenter();

}  // namespace platform
