#pragma once
// One menu item: a command id, or a pop-up that opens a sub-menu.
//
// Type word: bits 0-7 nesting level, 0x10000 pop-up, 0x20000 "do not adopt
// the sub-menu" (see QMBCMenuData::AppendMenu), 0x100000 expanded; other bits
// are kept as given.
//
// Where an id may be given, a sub-menu may be given instead (the overloads
// taking a std::shared_ptr<QMBCMenuData>). A pop-up item holds its sub-menu in
// subMenu and has no command id: its m_nID is 0 and the operations that look
// at ids (IsReturnAll, IsReturnBack, renaming by id) pass over it.
//
// Captions come as std::string (the nsName forms) or as a NUL-terminated
// UTF-8 const char* (the szName forms, nullptr for empty). A string literal
// picks the const char* form.
#include <cstdint>
#include <memory>
#include <string>

class QMBCMenuData;

class QMBTMenuViewData {
public:
    static constexpr std::uint32_t kLevelMask = 0xFF;
    static constexpr std::uint32_t kPopMenu = 0x10000;
    static constexpr std::uint32_t kKeepParent = 0x20000;
    static constexpr std::uint32_t kExpanded = 0x100000;
    static constexpr std::uint32_t kReturnAll = 0xFFFFFFFF;
    static constexpr std::uint32_t kReturnBack = 0xFFFFFFFE;

    // Type 0, id -1 (return to top), empty caption.
    QMBTMenuViewData() = default;
    QMBTMenuViewData(std::uint32_t nType, std::uint32_t nID, const std::string& nsName);
    QMBTMenuViewData(std::uint32_t nType, std::uint32_t nID, const char* szName);
    QMBTMenuViewData(std::uint32_t nType, std::shared_ptr<QMBCMenuData> nID, const std::string& nsName);
    QMBTMenuViewData(std::uint32_t nType, std::shared_ptr<QMBCMenuData> nID, const char* szName);
    // A pop-up item whatever the type says.
    static std::shared_ptr<QMBTMenuViewData> initWithTypePopMenu(std::uint32_t nType,
                                                                 std::shared_ptr<QMBCMenuData> popMenu,
                                                                 const std::string& nsName);
    static std::shared_ptr<QMBTMenuViewData> initWithTypePopMenu(std::uint32_t nType,
                                                                 std::shared_ptr<QMBCMenuData> popMenu,
                                                                 const char* szName);

    // With a number: a plain item (bit 0x10000 cleared). With a sub-menu and
    // bit 0x10000: a pop-up item, as setTypePopMenu. With a sub-menu but
    // without the bit: a plain item with id 0.
    void setType(std::uint32_t nType, std::uint32_t nID, const std::string& nsName);
    void setType(std::uint32_t nType, std::uint32_t nID, const char* szName);
    void setType(std::uint32_t nType, std::shared_ptr<QMBCMenuData> nID, const std::string& nsName);
    void setType(std::uint32_t nType, std::shared_ptr<QMBCMenuData> nID, const char* szName);
    // A pop-up item (bit 0x10000 set) opening popMenu.
    void setTypePopMenu(std::uint32_t nType, std::shared_ptr<QMBCMenuData> popMenu, const std::string& nsName);
    void setTypePopMenu(std::uint32_t nType, std::shared_ptr<QMBCMenuData> popMenu, const char* szName);

    bool IsPopMenu() const;
    // The sub-menu of a pop-up item, else nullptr.
    std::shared_ptr<QMBCMenuData> GetPopMenu() const;
    bool IsReturnAll() const;
    bool IsReturnBack() const;
    bool IsMenuExpanded() const;
    std::uint8_t GetMenuLevel() const;
    void SetMenuLevel(std::uint8_t cLevel);

    // Marks the item expanded (its sub-menu one level deeper than the item)
    // or collapsed (sub-menu back to level 0). Mode 1 carries the change down
    // the whole subtree; other modes only set the sub-menu's levels.
    void SetMenuExpanded(bool bExpanded, int nMode);
    // Gives every item of pMenu the level, and with mode 1 expands or
    // collapses each of them the same way.
    static void SetMenuExpanded(QMBCMenuData* pMenu, bool bExpanded, int nMode, std::uint8_t cLevel);

    std::uint32_t m_nType = 0;
    std::uint32_t m_nID = kReturnAll;
    std::string m_strName;
    std::shared_ptr<QMBCMenuData> subMenu;
};
