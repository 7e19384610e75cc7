/*
 * Unregisters a listener, emptying its own record before each list is told to forget it.
 */
#include "comm/CCommMsg.h"

#include "comm/ListenerList.h"

CCommMsg::~CCommMsg() { LeaveLists(); }

void CCommMsg::LeaveLists() {
    const std::vector<ListenerList*> lists = std::move(m_lists);
    m_lists.clear();
    for (ListenerList* list : lists) list->forget(this);
}
