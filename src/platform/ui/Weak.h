#pragma once
// Weak references to objects that may go first: delegates, data sources,
// targets of control actions, the parent of a view controller. A Weak<T>
// answers nullptr once its object is destroyed, so a gone delegate is never
// called. Everything a Weak can point at derives (virtually) from Trackable;
// every delegate protocol of the kit does. Built on the one lifetime guard.
#include "platform/Lifetime.h"

#include <cstddef>

namespace platform {

class Trackable {
public:
    Trackable() = default;
    // A copy is a new object with a life of its own.
    Trackable(const Trackable&) {}
    Trackable& operator=(const Trackable&) { return *this; }
    virtual ~Trackable() = default;

    LifetimeWatch lifeToken() const { return m_lifetime.watch(); }

private:
    Lifetime m_lifetime;
};

template <class T>
class Weak {
public:
    Weak() = default;
    Weak(std::nullptr_t) {}  // NOLINT: a null Weak reads naturally
    Weak(T* object) : m_object(object) {  // NOLINT: pointers convert as they do for raw fields
        if (object) m_life = static_cast<const Trackable*>(object)->lifeToken();
    }
    template <class U>
    Weak(const Weak<U>& other) : Weak(static_cast<T*>(other.get())) {}  // NOLINT

    T* get() const { return m_life.alive() ? m_object : nullptr; }
    T* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }
    void reset() { *this = Weak(); }

    // Identity of the object, also once it is gone.
    const T* address() const { return m_object; }
    friend bool operator==(const Weak& a, const Weak& b) { return a.get() == b.get(); }
    friend bool operator==(const Weak& a, const T* b) { return a.get() == b; }

private:
    T* m_object = nullptr;
    LifetimeWatch m_life;
};

}  // namespace platform
