/*
 * Makes the rows of the fixed menu table and keeps them in a vector searched from the front. Set
 * keeps each title unique, so Get can stop at the first match, and a walk over the rows meets them
 * in the order they were first added.
 */
#include "news/QMBJumpToZXMenuSite.h"

#include "news/QMBInfoPrivilegeData.h"

std::shared_ptr<QMBJumpToZXMenuSite> QMBJumpToZXMenuSite::GetJumpMenuSite(std::int32_t type, const std::string& parent,
                                                                          const std::string& child) {
    return GetJumpMenuSite(type, parent, child, std::string());
}

std::shared_ptr<QMBJumpToZXMenuSite> QMBJumpToZXMenuSite::GetJumpMenuSite(std::int32_t type, const std::string& parent,
                                                                          const std::string& child,
                                                                          const std::string& vqid) {
    auto row = std::make_shared<QMBJumpToZXMenuSite>();
    row->menuType = type;
    row->parentSite = parent;
    row->childSite = child;
    row->vqID = vqid;
    return row;
}

std::shared_ptr<QMBInfoPrivilegeData> QMBJumpToZXMenuSite::GetPrivilegeData(const QMBJumpToZXMenuSite* pSite) {
    if (!pSite) return nullptr;
    return QMBInfoPrivilegeData::GetPrivilegeData(pSite->childSite, std::string(), std::string(), pSite->vqID);
}

void QMBFixedZXMap::Set(const std::string& title, std::shared_ptr<QMBJumpToZXMenuSite> row) {
    for (Row& r : m_rows) {
        if (r.first != title) continue;
        // A replaced row keeps its place: setting A, B and then A again leaves the order A, B with
        // the new A.
        r.second = std::move(row);
        return;
    }
    m_rows.emplace_back(title, std::move(row));
}

// Set takes a null row too, so a null result does not prove that the title is missing.
std::shared_ptr<QMBJumpToZXMenuSite> QMBFixedZXMap::Get(const std::string& title) const {
    for (const Row& r : m_rows)
        if (r.first == title) return r.second;
    return nullptr;
}
