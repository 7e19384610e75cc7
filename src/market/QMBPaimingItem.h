#pragma once
// Which rankings a list may show for a market: the ranking menu of a market
// type, the column a ranking request names for a ranking item, the check of
// a requested item, and the market menu of the quote screens. Class
// operations only; no state.
//
// Ranking items are small numbers (a ranking menu id minus 1741: 1743 to
// 1747 become 2 to 6), 4104, or column ids themselves.
#include <cstdint>

class QMBCMenuData;

// Ranking menu ids.
inline constexpr std::uint32_t MENU_PAIMING_DESCEND = 3416;  // "逆序"
inline constexpr std::uint32_t MENU_PAIMING_ASCEND = 3474;   // "正序"
inline constexpr std::uint32_t MENU_PAIMING_FIRST = 1741;    // "涨幅"; 1742 to 1747 follow

class QMBPaimingItem {
public:
    // The item when the market allows it, else 10057 (change percent).
    static std::int32_t CalPaimingItem(std::int32_t nItem, std::uint16_t nMarket);
    // The column id a ranking request names for the item.
    static std::int32_t GetPaimingCol(std::int32_t nItem, std::uint16_t nMarket);
    // "逆序" and the rankings of the market appended; the menu's item count.
    static int GetPaimingMenu(QMBCMenuData* pMenu, std::uint16_t nMarketType);
    // "正序" and "逆序" appended; the item count.
    static int GetPaimingMenuComm(QMBCMenuData* pMenu);
    // The market menus of the code-table loader appended (or, for
    // application code 1, a copy of the Shanghai/Shenzhen menu); the item
    // count, 0 without a loader.
    static int GetMarketMenu(QMBCMenuData* pMenu, std::uint16_t nMarketType);
    static int PopMenu(QMBCMenuData* pMenu, std::uint16_t nMarketType);
};
