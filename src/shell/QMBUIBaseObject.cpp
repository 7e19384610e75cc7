/*
 * Keeps shared references in a vector made on first use, so an owner that has neither added nor
 * removed an object carries just a null pointer.
 */
#include "shell/QMBUIBaseObject.h"

#include <algorithm>

void QMBOwnedObjectList::AddObject(std::shared_ptr<void> pObject) {
    if (!pObject) return;
    if (!m_list) m_list = std::make_unique<std::vector<std::shared_ptr<void>>>();
    m_list->push_back(std::move(pObject));
}

void QMBOwnedObjectList::RemoveObject(const void* pObject) {
    if (!pObject) return;
    if (!m_list) m_list = std::make_unique<std::vector<std::shared_ptr<void>>>();
    std::erase_if(*m_list, [pObject](const std::shared_ptr<void>& held) { return held.get() == pObject; });
}

void QMBOwnedObjectList::ReleaseAll() {
    if (!m_list) return;
    // Take the list first: an object's destructor may reach back to its owner.
    auto list = std::move(m_list);
    // Resetting them one by one gives first-added-first release; the vector's own destructor
    // promises no order.
    for (auto& held : *list) held.reset();
}
