#pragma once
// The listeners of a connection manager or a reply dispatcher: each once, in
// order of registration. A registration is held on both sides: a listener
// that goes leaves every list it is in, and a list that goes lets its
// listeners forget it, so a destroyed listener is never called.
#include "platform/Lifetime.h"

#include <cstddef>
#include <vector>

class CCommMsg;

class ListenerList {
public:
    ListenerList() = default;
    ~ListenerList();
    ListenerList(const ListenerList&) = delete;
    ListenerList& operator=(const ListenerList&) = delete;

    // Appends the listener; false for none or one already registered.
    bool add(CCommMsg* listener);
    void remove(CCommMsg* listener);
    bool contains(const CCommMsg* listener) const;
    std::size_t size() const { return m_listeners.size(); }
    bool empty() const { return m_listeners.empty(); }
    const std::vector<CCommMsg*>& listeners() const { return m_listeners; }
    std::vector<CCommMsg*>::const_iterator begin() const { return m_listeners.begin(); }
    std::vector<CCommMsg*>::const_iterator end() const { return m_listeners.end(); }

    // Calls fn on every listener registered when the pass begins that is
    // still registered when its turn comes; listeners may come and go, and
    // the list itself may go, during the pass.
    template <class Fn>
    void forEach(Fn&& fn) const {
        const platform::LifetimeWatch watch = m_lifetime.watch();
        const std::vector<CCommMsg*> snapshot = m_listeners;
        for (CCommMsg* listener : snapshot) {
            if (!watch.alive()) return;
            if (contains(listener)) fn(*listener);
        }
    }

private:
    friend class CCommMsg;
    // A listener that goes.
    void forget(CCommMsg* listener);

    std::vector<CCommMsg*> m_listeners;
    platform::Lifetime m_lifetime;
};
