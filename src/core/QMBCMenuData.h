#pragma once
// A menu as data: an ordered list of items, each a command or a pop-up that
// opens a sub-menu. Menu views show the tree by flattening its expanded
// parts (GetMenuExpandedCopy). Item id -1 returns to the top, -2 goes back.
//
// Menus are held by std::shared_ptr: a pop-up item shares its sub-menu, and
// flattened copies and Copy() share items with the source, so a caption
// change or an expansion through one shows in the other. A sub-menu's
// m_pParent does not own its parent; a menu that goes clears the back-link
// of the sub-menus it still lists.
#include "core/QMBTMenuViewData.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QMBCMenuData {
public:
    using ItemList = std::vector<std::shared_ptr<QMBTMenuViewData>>;

    QMBCMenuData() = default;
    ~QMBCMenuData();
    // Copies would share items yet not be known to the sub-menus; use Copy().
    QMBCMenuData(const QMBCMenuData&) = delete;
    QMBCMenuData& operator=(const QMBCMenuData&) = delete;

    // Appends an item built as QMBTMenuViewData::setType does. For a pop-up
    // item the sub-menu's parent becomes this menu, except that the std::string
    // form leaves it alone when the type has bit 0x20000.
    void AppendMenu(std::uint32_t nType, std::uint32_t nID, const std::string& nsName);
    void AppendMenu(std::uint32_t nType, std::uint32_t nID, const char* szName);
    void AppendMenu(std::uint32_t nType, std::shared_ptr<QMBCMenuData> nID, const std::string& nsName);
    void AppendMenu(std::uint32_t nType, std::shared_ptr<QMBCMenuData> nID, const char* szName);
    // Appends a pop-up item and always adopts the sub-menu.
    void AppendMenuSubMenu(std::uint32_t nType, std::shared_ptr<QMBCMenuData> subMenu, const std::string& nsName);
    void AppendMenuSubMenu(std::uint32_t nType, std::shared_ptr<QMBCMenuData> subMenu, const char* szName);
    // Appends a new item with the item's type, id and caption (a pop-up keeps
    // the same sub-menu, whose parent is left alone).
    void AppendSingelMenuData(const std::shared_ptr<QMBTMenuViewData>& item);
    // Appends the items themselves, shared.
    void AppendMenuData(const ItemList& ayMenuList);
    static void CopyMenuRepeat(QMBCMenuData* pMenu, const ItemList& ayMenuList);
    // Appends the other menu's items themselves, shared; none or this menu
    // itself is ignored.
    void AddMenu(const QMBCMenuData* pMenu);

    // Becomes a copy of the other menu: its type, parent and caption, and its
    // items, shared.
    void Copy(const QMBCMenuData& menu);

    // The item, or nullptr outside 0..count-1.
    std::shared_ptr<QMBTMenuViewData> GetDataAt(int nIndex) const;
    int GetCount() const;
    QMBCMenuData* GetParent() const;

    // Both drop this menu's hold on its items; nothing else is touched.
    void ClearData();
    void ClearMenu();
    static void ClearMenuList(QMBCMenuData* pMenu);

    // Renames the items with the id; " " when no caption is given. Mode bit 1:
    // only the first match at a level; bit 2: also inside pop-up items'
    // sub-menus. False for an empty menu, else whether a top-level item
    // matched.
    bool RenameMenu(std::uint32_t nID, const std::optional<std::string>& nsName, int nMode);
    static bool RenameMenuByID(const ItemList& ayMenu, std::uint32_t nID, const std::string& nsName, int nMode);

    // A new top-level menu (no parent, reference flag set) listing this menu's
    // items and, right after each expanded pop-up item, its sub-menu's items,
    // depth first. Items are shared, not copied.
    std::shared_ptr<QMBCMenuData> GetMenuExpandedCopy() const;

    void SetRef(std::uint8_t cRef);
    bool IsRef() const;

    std::uint32_t m_nType = 0;
    QMBCMenuData* m_pParent = nullptr;
    ItemList m_ayMenuInfo;
    std::string m_strName;
    std::uint8_t m_cRef = 0;

private:
    void AppendItem(std::shared_ptr<QMBTMenuViewData> item, bool adoptSubMenu);
    static void AppendExpanded(QMBCMenuData& target, const ItemList& items);
};
