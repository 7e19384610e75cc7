#pragma once
// One entry of a market menu: a market type and the menu of its kinds.
#include "core/QMBCMenuData.h"

#include <cstdint>
#include <memory>
#include <vector>

class QMBStockMarketData {
public:
    // True when the menu exists and holds at least one item.
    bool IsValidMenu() const { return m_pMenu && m_pMenu->GetCount() > 0; }

    std::uint16_t m_nMarket = 0;
    std::shared_ptr<QMBCMenuData> m_pMenu = std::make_shared<QMBCMenuData>();
};

using QMBMarketMenuList = std::vector<std::unique_ptr<QMBStockMarketData>>;
