#pragma once
// A set of callbacks (a struct of std::function slots) that a callback may
// outlive: it may destroy the object holding the set, or replace the set,
// and still run to its end with its own captures intact. The set lives in a
// block counted by its holder and by each call under way, so a call costs
// two plain counts instead of a copy of the callback. Main thread only: the
// count is not atomic.
//
//   HeldCallbacks<Callbacks> m_callbacks;
//   m_callbacks.call(&Callbacks::readable);
#include <utility>

namespace platform {

template <class Set>
class HeldCallbacks {
public:
    HeldCallbacks() : m_held(new Held{}) {}
    ~HeldCallbacks() { release(m_held); }
    HeldCallbacks(const HeldCallbacks&) = delete;
    HeldCallbacks& operator=(const HeldCallbacks&) = delete;

    // Replaces the set; calls under way keep the set they started with.
    void set(Set callbacks) {
        if (m_held->users == 1) {
            m_held->set = std::move(callbacks);
            return;
        }
        Held* fresh = new Held{std::move(callbacks)};
        release(m_held);
        m_held = fresh;
    }
    const Set& get() const { return m_held->set; }
    const Set* operator->() const { return &m_held->set; }

    // Calls one slot if it is set; false when it is empty.
    template <class Slot, class... Args>
    bool call(Slot Set::*slot, Args&&... args) const {
        Held* const held = m_held;
        const Slot& callback = held->set.*slot;
        if (!callback) return false;
        ++held->users;
        const Release keep{held};
        callback(std::forward<Args>(args)...);
        return true;
    }

private:
    struct Held {
        Set set;
        unsigned users = 1;
    };
    struct Release {
        Held* held;
        ~Release() { HeldCallbacks::release(held); }
    };
    static void release(Held* held) {
        if (--held->users == 0) delete held;
    }

    Held* m_held;
};

}  // namespace platform
