/*
 * Keeps both sides of a registration in step: add and remove change this list and the listener's
 * m_lists together, while forget touches only this side.
 */
#include "comm/ListenerList.h"

#include "comm/CCommMsg.h"

#include <algorithm>

ListenerList::~ListenerList() {
    // Ended first, so a forEach pass still running stops before it reads the list again.
    m_lifetime.end();
    for (CCommMsg* listener : m_listeners) std::erase(listener->m_lists, this);
}

bool ListenerList::add(CCommMsg* listener) {
    if (!listener || contains(listener)) return false;
    m_listeners.push_back(listener);
    listener->m_lists.push_back(this);
    return true;
}

void ListenerList::remove(CCommMsg* listener) {
    if (!listener || !contains(listener)) return;
    std::erase(m_listeners, listener);
    std::erase(listener->m_lists, this);
}

bool ListenerList::contains(const CCommMsg* listener) const {
    return std::find(m_listeners.begin(), m_listeners.end(), listener) != m_listeners.end();
}

void ListenerList::forget(CCommMsg* listener) { std::erase(m_listeners, listener); }
