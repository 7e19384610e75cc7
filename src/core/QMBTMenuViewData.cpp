/*
 * Builds menu items that are either plain commands or pop-ups, and spreads expansion and nesting
 * levels through their sub-menus. Constructors, factories and caption variants end in two setters,
 * which write type, id, caption and sub-menu together so that they agree. Level and expanded state
 * live in the type word, so setting the type replaces them as well. The two SetMenuExpanded
 * overloads call each other to walk down the tree.
 */
#include "core/QMBTMenuViewData.h"

#include "core/QMBCMenuData.h"

#include <utility>

namespace {
// A std::string must not be built from a null pointer, so an absent caption becomes an empty one.
std::string captionOf(const char* szName) { return szName ? std::string(szName) : std::string(); }
}  // namespace

QMBTMenuViewData::QMBTMenuViewData(std::uint32_t nType, std::uint32_t nID, const std::string& nsName) {
    setType(nType, nID, nsName);
}

QMBTMenuViewData::QMBTMenuViewData(std::uint32_t nType, std::uint32_t nID, const char* szName) {
    setType(nType, nID, szName);
}

QMBTMenuViewData::QMBTMenuViewData(std::uint32_t nType, std::shared_ptr<QMBCMenuData> nID,
                                   const std::string& nsName) {
    setType(nType, std::move(nID), nsName);
}

QMBTMenuViewData::QMBTMenuViewData(std::uint32_t nType, std::shared_ptr<QMBCMenuData> nID, const char* szName) {
    setType(nType, std::move(nID), szName);
}

std::shared_ptr<QMBTMenuViewData> QMBTMenuViewData::initWithTypePopMenu(std::uint32_t nType,
                                                                        std::shared_ptr<QMBCMenuData> popMenu,
                                                                        const std::string& nsName) {
    auto item = std::make_shared<QMBTMenuViewData>();
    item->setTypePopMenu(nType, std::move(popMenu), nsName);
    return item;
}

std::shared_ptr<QMBTMenuViewData> QMBTMenuViewData::initWithTypePopMenu(std::uint32_t nType,
                                                                        std::shared_ptr<QMBCMenuData> popMenu,
                                                                        const char* szName) {
    return initWithTypePopMenu(nType, std::move(popMenu), captionOf(szName));
}

void QMBTMenuViewData::setType(std::uint32_t nType, std::uint32_t nID, const std::string& nsName) {
    // Only the pop-up bit is dropped: 0x110003 becomes 0x100003, still expanded and at level 3.
    m_nType = nType & ~kPopMenu;
    m_nID = nID;
    m_strName = nsName;
    // Releases this item's share of an earlier sub-menu, so an item reused as a plain command does
    // not keep it alive.
    subMenu.reset();
}

void QMBTMenuViewData::setType(std::uint32_t nType, std::uint32_t nID, const char* szName) {
    setType(nType, nID, captionOf(szName));
}

void QMBTMenuViewData::setType(std::uint32_t nType, std::shared_ptr<QMBCMenuData> nID, const std::string& nsName) {
    // The bit alone is not enough: with a null sub-menu the item becomes a plain one with id 0 and
    // the bit cleared.
    if ((nType & kPopMenu) && nID) {
        setTypePopMenu(nType, std::move(nID), nsName);
        return;
    }
    setType(nType, std::uint32_t{0}, nsName);
}

void QMBTMenuViewData::setType(std::uint32_t nType, std::shared_ptr<QMBCMenuData> nID, const char* szName) {
    setType(nType, std::move(nID), captionOf(szName));
}

// Unlike setType, this accepts a null popMenu and still makes a pop-up; IsPopMenu is then true
// while GetPopMenu gives nullptr.
void QMBTMenuViewData::setTypePopMenu(std::uint32_t nType, std::shared_ptr<QMBCMenuData> popMenu,
                                      const std::string& nsName) {
    m_nType = nType | kPopMenu;
    m_nID = 0;
    m_strName = nsName;
    subMenu = std::move(popMenu);
}

void QMBTMenuViewData::setTypePopMenu(std::uint32_t nType, std::shared_ptr<QMBCMenuData> popMenu,
                                      const char* szName) {
    setTypePopMenu(nType, std::move(popMenu), captionOf(szName));
}

bool QMBTMenuViewData::IsPopMenu() const { return (m_nType & kPopMenu) != 0; }

// The fields are public, so the bit, not the pointer, decides whether a sub-menu is reported.
std::shared_ptr<QMBCMenuData> QMBTMenuViewData::GetPopMenu() const { return IsPopMenu() ? subMenu : nullptr; }

bool QMBTMenuViewData::IsReturnAll() const { return !IsPopMenu() && m_nID == kReturnAll; }

bool QMBTMenuViewData::IsReturnBack() const { return !IsPopMenu() && m_nID == kReturnBack; }

bool QMBTMenuViewData::IsMenuExpanded() const { return (m_nType & kExpanded) != 0; }

std::uint8_t QMBTMenuViewData::GetMenuLevel() const { return static_cast<std::uint8_t>(m_nType & kLevelMask); }

// Replaces the low byte only: level 5 turns 0x100002 into 0x100005, keeping the expanded bit.
void QMBTMenuViewData::SetMenuLevel(std::uint8_t cLevel) { m_nType = (m_nType & ~kLevelMask) | cLevel; }

void QMBTMenuViewData::SetMenuExpanded(bool bExpanded, int nMode) {
    // Stays 0 when collapsing, whatever level this item has.
    std::uint8_t level = 0;
    if (bExpanded) {
        m_nType |= kExpanded;
        // An item at level 1 gives its sub-menu level 2. The level is one byte, so 255 wraps to 0.
        level = static_cast<std::uint8_t>(GetMenuLevel() + 1);
    } else {
        m_nType &= ~kExpanded;
    }
    // The item's own level is left as it is; only the sub-menu's items are changed. A pop-up
    // without a sub-menu is handled by the null test in the other overload.
    if (IsPopMenu()) SetMenuExpanded(subMenu.get(), bExpanded, nMode, level);
}

void QMBTMenuViewData::SetMenuExpanded(QMBCMenuData* pMenu, bool bExpanded, int nMode, std::uint8_t cLevel) {
    if (pMenu == nullptr) return;
    for (const auto& item : pMenu->m_ayMenuInfo) {
        if (!item) continue;
        // The level has to be set before the item is expanded, because that call derives the next
        // level from it: from a top item at 0, children get 1 and grandchildren 2.
        item->SetMenuLevel(cLevel);
        // Plain items take the expanded bit too, but the descent goes on only through pop-ups. It
        // has no other stop, so the menus must not contain themselves.
        if (nMode == 1) item->SetMenuExpanded(bExpanded, 1);
    }
}
