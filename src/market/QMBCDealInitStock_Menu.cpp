// Market menus: per market family, one entry per market block listing its
// kinds, and the union entry of combined lists first.
#include "market/QMBCDealInitStock.h"

#include "core/QMBCSystermConfig.h"
#include "core/QMBStringFunctions.h"
#include "core/QMBTextConvert.h"
#include "platform/TextCodec.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

// AddMarketMenuData tests for this value to keep the union entry first, and familyMenu also uses
// it as an ordinary market type to choose the list.
constexpr std::uint16_t kUnionMarket = 0x1140;

struct UnionItem {
    std::uint32_t id;
    const char* name;
};
constexpr UnionItem kUnionItems[] = {
    {0x1301, "沪深A股"}, {0x1302, "沪深B股"}, {0x1304, "沪深基金"}, {0x1300, "沪深指数"}, {0x1303, "沪深债券"},
};

struct OutFundItem {
    std::uint32_t id;
    const char* name;
};
// The last id is negative and wraps on the cast: -3462 becomes 0xFFFFF27A. Code that compares ids
// has to use the same unsigned 32-bit form.
constexpr OutFundItem kOutFundItems[] = {
    {0x4601, "股票型基金"},
    {0x4602, "债券型基金"},
    {0x4603, "混合型基金"},
    {0x4604, "货币型基金"},
    {static_cast<std::uint32_t>(-3462), "开放式基金查询"},
};

// Index of a family array in m_pMarketMenu, or -1.
int familyIndex(std::uint16_t nMarketType) {
    // The index must match the order of the lists in m_pMarketMenu. For example, 0x5100 masked to
    // its family 0x5000 gives index 3.
    switch (nMarketType & kMarketFamilyMask) {
    case 0x1000: return 0;
    case 0x2000: return 1;
    case 0x4000: return 2;
    case 0x5000: return 3;
    case 0x8000: return 4;
    // familyMenu turns -1 into a null list, so an entry of such a family is dropped by
    // AddMarketMenuData and LoadMenu returns null for it.
    default: return -1;
    }
}

// GBK text of a fixed field; the bytes themselves when they are UTF-8.
std::string decodeField(const char* bytes, std::size_t size) {
    // The name may fill the whole field without a terminating zero, so the length is bounded by
    // the field size.
    const std::string_view field(bytes, strnlen(bytes, size));
    QMBCHqDataBuffer text;
    if (ChangeGBKToUTF8(field.data(), static_cast<int>(field.size()), &text)) return std::string(QMBBufferText(text));
    // Bytes that decode neither way give an empty string, so a menu never shows raw undecodable
    // text.
    return platform::isValidUtf8(field) ? std::string(field) : std::string();
}

bool hiddenKind(std::uint16_t type) {
    // This tests set bits, not equality, and spares the low nibble F: 0x5271 is hidden, while
    // 0x527F passes both this test and the next.
    if ((type & 0x5270) == 0x5270 && (type & 0xF) != 0xF) return true;
    if ((type & 0x5F00) == 0x5F00) return true;
    if (!g_pSystermConfig || g_pSystermConfig->m_strHiddenMarket.IsEmpty()) return false;
    char hex[8];
    // The setting is searched as text: type 0x1101 is looked for as 1101, without a prefix.
    // Letters are written in lower case, so the setting has to use lower case too. Sixteen bits
    // need at most four digits and the terminator.
    std::snprintf(hex, sizeof hex, "%x", type);
    return QMBBufferText(g_pSystermConfig->m_strHiddenMarket).find(hex) != std::string_view::npos;
}

}  // namespace

void QMBCDealInitStock::InitMarketMenu(bool bClear) {
    // Without both the Shanghai and the Shenzhen block, the data is requested and the present
    // menus stay as they are. The caller gets no menu from this call.
    if (!IsHaveShSz()) {
        ReQuestInitData(258);
        return;
    }
    // Without clearing, a block's new entry replaces the one of the same market type, because
    // AddMarketMenuData looks for an equal type.
    if (bClear) RemoveAllMarketMenu();
    for (const QMBCHqDataBuffer& held : m_pObjList) {
        const std::optional<MarketBlockView> block = GetOneMarketData(&held);
        if (!block) continue;
        auto entry = std::make_unique<QMBStockMarketData>();
        entry->m_nMarket = block->marketType;
        GetCommBourseInfoMenu(*block, entry->m_pMenu.get());
        AddMarketMenuData(std::move(entry), 0);
    }
    auto unionEntry = std::make_unique<QMBStockMarketData>();
    unionEntry->m_nMarket = kUnionMarket;
    GetUnionMenu(kUnionMarket, unionEntry->m_pMenu.get());
    AddMarketMenuData(std::move(unionEntry), 0);
}

// Returns the number of kinds added. Zero can mean a null menu, a block without data, or a block
// in which no kind qualified; in the last case the menu still has its name.
int QMBCDealInitStock::GetCommBourseInfoMenu(const MarketBlockView& block, QMBCMenuData* pMenu) {
    if (!pMenu || !block.data) return 0;
    pMenu->m_strName = decodeField(block.head()->m_stGroupName.m_szName, sizeof(StockTypeName));
    int added = 0;
    for (int i = 0; i < block.typeCount; ++i) {
        const StockType& kind = block.types[i];
        // Kinds without a name or without stocks would give blank or empty rows, so they are left
        // out along with the hidden ones.
        if (kind.m_stTypeName.m_szName[0] == '\0' || kind.m_nTotal <= 0 || hiddenKind(kind.m_nStockType)) continue;
        pMenu->AppendMenu(0, kind.m_nStockType, decodeField(kind.m_stTypeName.m_szName, sizeof(StockTypeName)));
        ++added;
    }
    return added;
}

int QMBCDealInitStock::GetUnionMenu(std::uint16_t, QMBCMenuData* pMenu) {
    if (!pMenu) return 0;
    pMenu->m_strName = "组合板块";
    const auto* configured = g_pSystermConfig ? &g_pSystermConfig->m_ayUnionMarket : nullptr;
    // A configured list replaces the built-in items entirely; the two are never mixed.
    if (configured && !configured->empty()) {
        for (const auto& item : *configured)
            if (item) pMenu->AppendMenu(item->m_nType, item->m_nID, item->m_strName);
        return static_cast<int>(configured->size());
    }
    for (const UnionItem& item : kUnionItems) pMenu->AppendMenu(0, item.id, item.name);
    return static_cast<int>(std::size(kUnionItems));
}

// Takes ownership of the entry, which is destroyed if its type belongs to no known family. Mode 1
// appends without regard to order; otherwise the list is kept ascending by market type after the
// union entry.
void QMBCDealInitStock::AddMarketMenuData(std::unique_ptr<QMBStockMarketData> pData, int nMode) {
    if (!pData) return;
    QMBMarketMenuList* list = familyMenu(pData->m_nMarket);
    if (!list) return;
    if (list->empty() || nMode == 1) {
        list->push_back(std::move(pData));
        return;
    }
    if (pData->m_nMarket == kUnionMarket) {
        list->insert(list->begin(), std::move(pData));
        return;
    }
    for (auto it = list->begin(); it != list->end(); ++it) {
        // The union entry stays first whatever its type.
        if ((*it)->m_nMarket == kUnionMarket) continue;
        // Ascending order means that no equal type can follow a greater one, so the search ends
        // here. With 0x2100 and 0x2300 listed, 0x2200 goes between them, and a second 0x2200
        // replaces the first.
        if ((*it)->m_nMarket > pData->m_nMarket) {
            list->insert(it, std::move(pData));
            return;
        }
        if ((*it)->m_nMarket == pData->m_nMarket) {
            *it = std::move(pData);
            return;
        }
    }
    list->push_back(std::move(pData));
}

// Only the contents go. The list objects stay, because other methods dereference these pointers
// without a null check.
void QMBCDealInitStock::RemoveAllMarketMenu() {
    for (QMBMarketMenuList* list : m_pMarketMenu) list->clear();
}

// Joins the items of the family's valid entries, in list order, into a new menu. For an unknown
// family or an empty list it returns null and leaves nsName untouched.
std::shared_ptr<QMBCMenuData> QMBCDealInitStock::LoadMenu(std::uint16_t nMarket, int, QMBCHqDataBuffer* nsName) const {
    const QMBMarketMenuList* list = familyMenu(nMarket);
    if (!list || list->empty()) return nullptr;
    auto menu = std::make_shared<QMBCMenuData>();
    const std::string family = GetMainMarketName(nMarket);
    menu->m_strName = family;
    for (const auto& entry : *list) {
        if (!entry->IsValidMenu()) continue;
        for (const auto& item : entry->m_pMenu->m_ayMenuInfo) menu->AppendSingelMenuData(item);
    }
    if (nsName) nsName->CopyStr(family.c_str());
    return menu;
}

std::string QMBCDealInitStock::GetMainMarketName(std::uint16_t nMarketType) {
    switch (nMarketType & kMarketFamilyMask) {
    case 0x1000: return "沪深股市";
    case 0x2000: return "香港股市";
    case 0x4000: return "国内期货";
    case 0x5000: return "国际市场";
    case 0x8000: return "外汇市场";
    default: return std::string();
    }
}

// Both arguments are ignored: one filled list of whatever family is enough.
bool QMBCDealInitStock::IsHaveValidMenu(std::uint16_t, int) const {
    return std::any_of(m_pMarketMenu.begin(), m_pMarketMenu.end(), [](const QMBMarketMenuList* list) { return !list->empty(); });
}

bool QMBCDealInitStock::IsHaveShSz() const {
    // The code tables hold the markets under types with a kind nibble (0x1101
    // and the like) or without one; either way the block serves the market.
    return GetBourseInfo(kMarketShanghai).has_value() && GetBourseInfo(kMarketShenzhen).has_value();
}

// Built from the fixed table alone, so it needs no market blocks and can be called before they
// arrive.
std::shared_ptr<QMBCMenuData> QMBCDealInitStock::LoadOutFundMenu() {
    auto menu = std::make_shared<QMBCMenuData>();
    menu->m_strName = "场外基金";
    for (const OutFundItem& item : kOutFundItems) menu->AppendMenu(0, item.id, item.name);
    return menu;
}

QMBMarketMenuList* QMBCDealInitStock::familyMenu(std::uint16_t nMarketType) {
    const int index = familyIndex(nMarketType);
    return index < 0 ? nullptr : m_pMarketMenu[static_cast<std::size_t>(index)];
}

const QMBMarketMenuList* QMBCDealInitStock::familyMenu(std::uint16_t nMarketType) const {
    const int index = familyIndex(nMarketType);
    return index < 0 ? nullptr : m_pMarketMenu[static_cast<std::size_t>(index)];
}
