/*
 * Keeps an ordered list of shared menu items and fills, joins, renames and flattens such lists.
 * Newly built items pass through AppendItem, which decides whether a sub-menu's parent link is set
 * to this menu; CopyMenuRepeat and AppendExpanded push existing items and leave parent links
 * alone. Renaming and flattening go down into sub-menus by recursion, so a menu must not contain
 * itself.
 */
#include "core/QMBCMenuData.h"

#include <utility>

namespace {
constexpr int kRenameFirstOnly = 0x1;
constexpr int kRenameInSubMenus = 0x2;
const char* const kBlankCaption = " ";
}  // namespace

QMBCMenuData::~QMBCMenuData() {
    for (const auto& item : m_ayMenuInfo) {
        // The link is a raw pointer and would dangle once this menu is gone. Only a link that
        // still points here is cleared, so a sub-menu since adopted by another menu keeps its
        // newer parent.
        if (item && item->subMenu && item->subMenu->m_pParent == this) item->subMenu->m_pParent = nullptr;
    }
}

void QMBCMenuData::AppendItem(std::shared_ptr<QMBTMenuViewData> item, bool adoptSubMenu) {
    // Has to run before the move below, which leaves item null.
    if (adoptSubMenu && item->IsPopMenu() && item->subMenu) item->subMenu->m_pParent = this;
    m_ayMenuInfo.push_back(std::move(item));
}

void QMBCMenuData::AppendMenu(std::uint32_t nType, std::uint32_t nID, const std::string& nsName) {
    AppendItem(std::make_shared<QMBTMenuViewData>(nType, nID, nsName), false);
}

void QMBCMenuData::AppendMenu(std::uint32_t nType, std::uint32_t nID, const char* szName) {
    AppendItem(std::make_shared<QMBTMenuViewData>(nType, nID, szName), false);
}

void QMBCMenuData::AppendMenu(std::uint32_t nType, std::shared_ptr<QMBCMenuData> nID, const std::string& nsName) {
    AppendItem(std::make_shared<QMBTMenuViewData>(nType, std::move(nID), nsName),
               (nType & QMBTMenuViewData::kKeepParent) == 0);
}

void QMBCMenuData::AppendMenu(std::uint32_t nType, std::shared_ptr<QMBCMenuData> nID, const char* szName) {
    AppendItem(std::make_shared<QMBTMenuViewData>(nType, std::move(nID), szName), true);
}

void QMBCMenuData::AppendMenuSubMenu(std::uint32_t nType, std::shared_ptr<QMBCMenuData> subMenu,
                                     const std::string& nsName) {
    AppendItem(QMBTMenuViewData::initWithTypePopMenu(nType, std::move(subMenu), nsName), true);
}

void QMBCMenuData::AppendMenuSubMenu(std::uint32_t nType, std::shared_ptr<QMBCMenuData> subMenu,
                                     const char* szName) {
    AppendItem(QMBTMenuViewData::initWithTypePopMenu(nType, std::move(subMenu), szName), true);
}

void QMBCMenuData::AppendSingelMenuData(const std::shared_ptr<QMBTMenuViewData>& item) {
    if (!item) return;
    // Building a new item lets its caption change without touching the source item. A pop-up that
    // has no sub-menu takes the id branch.
    if (item->IsPopMenu() && item->subMenu) {
        AppendItem(std::make_shared<QMBTMenuViewData>(item->m_nType, item->subMenu, item->m_strName), false);
    } else {
        AppendItem(std::make_shared<QMBTMenuViewData>(item->m_nType, item->m_nID, item->m_strName), false);
    }
}

void QMBCMenuData::AppendMenuData(const ItemList& ayMenuList) { CopyMenuRepeat(this, ayMenuList); }

void QMBCMenuData::AddMenu(const QMBCMenuData* pMenu) {
    // Appending a menu to itself would push into the very vector being walked, and a reallocation
    // would invalidate the loop in CopyMenuRepeat.
    if (pMenu == nullptr || pMenu == this) return;
    CopyMenuRepeat(this, pMenu->m_ayMenuInfo);
}

void QMBCMenuData::CopyMenuRepeat(QMBCMenuData* pMenu, const ItemList& ayMenuList) {
    if (pMenu == nullptr) return;
    for (const auto& item : ayMenuList) {
        if (item) pMenu->m_ayMenuInfo.push_back(item);
    }
}

void QMBCMenuData::Copy(const QMBCMenuData& menu) {
    // Taken before clearing, so that copying a menu onto itself keeps it.
    ItemList items = menu.m_ayMenuInfo;
    std::uint32_t nType = menu.m_nType;
    QMBCMenuData* pParent = menu.m_pParent;
    std::string strName = menu.m_strName;
    // Dropping the items can destroy the source menu itself, when it is a sub-menu held only by
    // them, so nothing is read from it after this.
    ClearData();
    m_nType = nType;
    m_pParent = pParent;
    m_strName = std::move(strName);
    AppendMenuData(items);
}

std::shared_ptr<QMBTMenuViewData> QMBCMenuData::GetDataAt(int nIndex) const {
    // A negative index must be caught before the cast to size_t, which would turn -1 into a huge
    // position.
    if (nIndex < 0 || nIndex >= GetCount()) return nullptr;
    return m_ayMenuInfo[static_cast<std::size_t>(nIndex)];
}

int QMBCMenuData::GetCount() const { return static_cast<int>(m_ayMenuInfo.size()); }

QMBCMenuData* QMBCMenuData::GetParent() const { return m_pParent; }

void QMBCMenuData::ClearData() { m_ayMenuInfo.clear(); }

void QMBCMenuData::ClearMenu() { ClearMenuList(this); }

void QMBCMenuData::ClearMenuList(QMBCMenuData* pMenu) {
    if (pMenu) pMenu->m_ayMenuInfo.clear();
}

bool QMBCMenuData::RenameMenu(std::uint32_t nID, const std::optional<std::string>& nsName, int nMode) {
    if (m_ayMenuInfo.empty()) return false;
    // Only an absent caption becomes the blank one; an empty string is passed on as it is.
    return RenameMenuByID(m_ayMenuInfo, nID, nsName.value_or(kBlankCaption), nMode);
}

bool QMBCMenuData::RenameMenuByID(const ItemList& ayMenu, std::uint32_t nID, const std::string& nsName,
                                  int nMode) {
    bool renamed = false;
    for (const auto& item : ayMenu) {
        if (!item) continue;
        // A pop-up item's id word is its sub-menu, never a command id.
        if (!item->IsPopMenu() && item->m_nID == nID) {
            item->m_strName = nsName;
            renamed = true;
        }
        // With both mode bits set, this return comes before the descent: pop-ups listed after the
        // match are not entered, while those ahead of it have already been searched.
        if (renamed && (nMode & kRenameFirstOnly)) return true;
        if ((nMode & kRenameInSubMenus) && item->IsPopMenu() && item->subMenu) {
            // The nested result is dropped, so a match found only inside a sub-menu still reports
            // false. Each sub-menu also starts its own search for a first match.
            RenameMenuByID(item->subMenu->m_ayMenuInfo, nID, nsName, nMode);
        }
    }
    return renamed;
}

std::shared_ptr<QMBCMenuData> QMBCMenuData::GetMenuExpandedCopy() const {
    auto copy = std::make_shared<QMBCMenuData>();
    copy->m_nType = m_nType;
    copy->m_strName = m_strName;
    copy->SetRef(1);
    AppendExpanded(*copy, m_ayMenuInfo);
    return copy;
}

void QMBCMenuData::AppendExpanded(QMBCMenuData& target, const ItemList& items) {
    for (const auto& item : items) {
        if (!item) continue;
        target.m_ayMenuInfo.push_back(item);
        // For A, P and B, where P is expanded and holds X and Y, the target gets A, P, X, Y, B. If
        // P is collapsed it gets A, P, B, even when pop-ups inside P are expanded.
        if (item->IsPopMenu() && item->IsMenuExpanded() && item->subMenu) {
            AppendExpanded(target, item->subMenu->m_ayMenuInfo);
        }
    }
}

void QMBCMenuData::SetRef(std::uint8_t cRef) { m_cRef = cRef; }

bool QMBCMenuData::IsRef() const { return m_cRef != 0; }
