#include "comm/CCommMsg.h"

#include "comm/ListenerList.h"

CCommMsg::~CCommMsg() {
    const std::vector<ListenerList*> lists = std::move(m_lists);
    for (ListenerList* list : lists) list->forget(this);
}
