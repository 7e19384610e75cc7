/*
 * Answers by market type which rankings are allowed, which column each one sorts by and which menu
 * entries offer them. The three ranking methods sort a market into the same groups in the same
 * order: few rankings first, then family 0x4000 and the indexes, then everything else. Change
 * percent, 10057, is the fallback wherever an item does not suit the market. GetMarketMenu stands
 * apart and fills its menu from the global g_pDealInitStock.
 */
#include "market/QMBPaimingItem.h"

#include "core/QMBCMenuData.h"
#include "core/QMBCSystermConfig.h"
#include "market/QMBCDealInitStock.h"

namespace {

constexpr std::int32_t kChangePercent = 10057, kTotalVolume = 10051, kVolumeRatio = 10060, kAmount = 10067;
constexpr std::int32_t kAmplitude = 10070, kOrderRatio = 10071, kColumn10083 = 10083, kTurnover = 10122;
constexpr std::int32_t kTotalVolume2 = 10171, kOpenInterest = 10172;
constexpr std::int32_t kFirstColumn = 10000, kLastPlainColumn = 10100;
constexpr std::int32_t kItemAmount = 4, kItemOrderRatio = 5, kItemTurnover = 6, kItem7 = 7, kItem4104 = 4104;

int kind(std::uint16_t m) { return m & 0x000F; }
// The one futures exchange whose type shifted right by four is 0x465.
bool is465(std::uint16_t m) { return (m >> 4) == 0x465; }
// Types 0x4650 to 0x465F also begin with the nibble 4, so the methods below ask this before they
// test for family 0x4000; the other order would give those types the longer set of rankings.
bool fewRankings(std::uint16_t m) { return is465(m) || MarketFamily(m) == 0x5000 || MarketFamily(m) == 0x8000; }
bool isIndex(std::uint16_t m) {
    return IsShSzIndexMarket(m);
}

struct MenuItem {
    std::uint32_t id;
    const char* caption;
};

}  // namespace

// Returns the item unchanged or 10057, without turning it into a column. Item 4 on family 0x4000
// stays 4, while item 5 there becomes 10057.
std::int32_t QMBPaimingItem::CalPaimingItem(std::int32_t nItem, std::uint16_t nMarket) {
    if (fewRankings(nMarket)) return nItem == kChangePercent || nItem == kAmplitude ? nItem : kChangePercent;
    if (MarketFamily(nMarket) == 0x4000 || isIndex(nMarket)) {
        const bool kept = nItem == kItemAmount || nItem == kChangePercent || nItem == kAmplitude || nItem == kTotalVolume2;
        return kept ? nItem : kChangePercent;
    }
    switch (nItem) {
    case kItemAmount:
    case kItemOrderRatio:
    case kChangePercent:
    case kVolumeRatio:
    case kAmplitude:
    case kTotalVolume2:
        return nItem;
    case kItemTurnover:
        // Kind 3 has no turnover ranking; GetPaimingMenu leaves out entry 1747, which is item 1747
        // - 1741 = 6, for the same kind, and the two rules have to agree.
        return kind(nMarket) == 3 ? kChangePercent : nItem;
    case kItem4104:
        return kind(nMarket) == 3 || kind(nMarket) == 0xA ? kChangePercent : nItem;
    default:
        return kChangePercent;
    }
}

std::int32_t QMBPaimingItem::GetPaimingCol(std::int32_t nItem, std::uint16_t nMarket) {
    // Ids 10000 to 10100 are already columns and pass before the market is looked at, so 10060
    // survives even where few rankings are offered. Id 10171 lies outside the range and is
    // translated below.
    if (nItem >= kFirstColumn && nItem <= kLastPlainColumn) return nItem;
    if (fewRankings(nMarket)) return nItem == kAmplitude ? kAmplitude : kChangePercent;
    if (MarketFamily(nMarket) == 0x4000) {
        // Item 4 depends on the market: 10172 for family 0x4000, but 10067 for indexes and for the
        // markets handled by the switch.
        if (nItem == kItemAmount) return kOpenInterest;
        return nItem == kAmplitude || nItem == kTotalVolume2 ? nItem : kChangePercent;
    }
    if (isIndex(nMarket)) {
        if (nItem == kItemAmount) return kAmount;
        return nItem == kTotalVolume2 ? kTotalVolume : kChangePercent;
    }
    switch (nItem) {
    case kItemAmount: return kAmount;
    case kItemOrderRatio: return kOrderRatio;
    case kItemTurnover: return kind(nMarket) == 3 ? kChangePercent : kTurnover;
    case kItem7: return kind(nMarket) == 3 || kind(nMarket) == 0xA ? kChangePercent : kColumn10083;
    // Here and for indexes 10171 is requested as 10051, while family 0x4000 keeps 10171.
    case kTotalVolume2: return kTotalVolume;
    default: return kChangePercent;
    }
}

// Appends without clearing, so the returned count includes entries the menu already had. An empty
// menu ends with 3 entries for few rankings, 5 for family 0x4000 or an index, 8 for other markets
// and 7 when their kind is 3.
int QMBPaimingItem::GetPaimingMenu(QMBCMenuData* pMenu, std::uint16_t nMarketType) {
    if (!pMenu) return 0;
    pMenu->AppendMenu(0, MENU_PAIMING_DESCEND, "逆序");
    static constexpr MenuItem kFew[] = {{1741, "涨幅"}, {1742, "振幅"}};
    static constexpr MenuItem kFutures[] = {{1741, "涨幅"}, {1742, "振幅"}, {1743, "成交量"}, {1745, "总持仓"}};
    static constexpr MenuItem kStocks[] = {{1741, "涨幅"}, {1742, "振幅"}, {1743, "成交量"}, {1744, "量比"},
                                           {1745, "总值"}, {1746, "委比"}, {1747, "换手率"}};
    const auto append = [pMenu](const auto& items, bool withTurnover) {
        for (const MenuItem& item : items)
            if (withTurnover || item.id != 1747) pMenu->AppendMenu(0, item.id, item.caption);
    };
    if (fewRankings(nMarketType))
        append(kFew, true);
    else if (MarketFamily(nMarketType) == 0x4000 || isIndex(nMarketType))
        append(kFutures, true);
    else
        append(kStocks, kind(nMarketType) != 3);
    return pMenu->GetCount();
}

int QMBPaimingItem::GetPaimingMenuComm(QMBCMenuData* pMenu) {
    if (!pMenu) return 0;
    pMenu->AppendMenu(0, MENU_PAIMING_ASCEND, "正序");
    pMenu->AppendMenu(0, MENU_PAIMING_DESCEND, "逆序");
    return pMenu->GetCount();
}

int QMBPaimingItem::GetMarketMenu(QMBCMenuData* pMenu, std::uint16_t) {
    if (!g_pDealInitStock || !pMenu) return 0;
    g_pDealInitStock->InitMarketMenu(true);
    QMBCHqDataBuffer name;
    if (g_pSystermConfig && g_pSystermConfig->m_nApplyCode == 1) {
        // When no menu is loaded pMenu stays as it was, and the count returned is the one it came
        // with.
        if (const std::shared_ptr<QMBCMenuData> menu = g_pDealInitStock->LoadMenu(0x1000, 1, &name)) pMenu->Copy(*menu);
        return pMenu->GetCount();
    }
    // The order of the pairs is the order of the submenus on screen.
    static constexpr std::pair<std::uint16_t, int> kFamilies[] = {
        {0x1000, 1}, {0x4000, 1}, {0x2000, 1}, {0x8000, 0}, {0x5000, 0}};
    for (const auto& [marketFamily, mode] : kFamilies) {
        // A fresh buffer for each family, so a caption cannot carry over from the one before.
        QMBCHqDataBuffer familyName;
        std::shared_ptr<QMBCMenuData> menu = g_pDealInitStock->LoadMenu(marketFamily, mode, &familyName);
        // A family without a menu is passed over, so fewer than five submenus may be added.
        if (!menu) continue;
        // A std::string must not be built from a null pointer, so a missing name becomes an empty
        // caption.
        pMenu->AppendMenu(0x10000, menu, std::string(familyName.data() ? familyName.data() : ""));
    }
    return pMenu->GetCount();
}

int QMBPaimingItem::PopMenu(QMBCMenuData*, std::uint16_t) { return 0; }
