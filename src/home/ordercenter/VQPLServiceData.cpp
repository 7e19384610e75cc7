/*
 * Builds the service menu from constant tables and flattens it for display. InitFirstArray and
 * InitSecondArray must run before loadLeftTableArray, which merges what they stored. The flat list
 * shares its entries with those arrays, so a change to an entry shows in both.
 */
#include "home/ordercenter/VQPLServiceData.h"

namespace {

struct TopItemRow {
    std::uint32_t id;
    const char* title;
    const char* icon;
    const char* iconHL;
};

// Both levels are built from this table. loadLeftTableArray compares n with a row's position and
// with its id's high byte, so the row at position k must have the id k * 0x100.
constexpr TopItemRow kTopItems[] = {
    {0x100, "服务介绍", "OC_IntroduceIcon.png", "OC_IntroduceIconHL.png"},
    {0x200, "汀盈定制", "OC_FortuneIcon.png", "OC_FortuneIconHL.png"},
    {0x300, "服务套餐定制", "OC_PackageIcon.png", "OC_PackageIconHL.png"},
    {0x400, "服务组合定制", "OC_SingleSeriesIcon.png", "OC_SingleSeriesIconHL.png"},
    {0x500, "单项服务定制", "OC_SingleIcon.png", "OC_SingleIconHL.png"},
    {0x600, "我定制的服务", "OC_OrderedIcon.png", "OC_OrderedIconHL.png"},
    {0x700, "我预约的服务", "OC_BookedIcon.png", "OC_BookedIconHL.png"},
    {0x800, "服务套餐搜索", "OC_SearchIcon.png", "OC_SearchIconHL.png"},
};

struct SubItemRow {
    std::uint32_t id;
    const char* title;
};

constexpr SubItemRow kTierItems[] = {
    {0x301, "汀舸服务定制"}, {0x302, "汀罗服务定制"}, {0x303, "汀萌服务定制"},
    {0x304, "汀策服务定制"}, {0x305, "岚舟俱乐部定制"},
};

constexpr SubItemRow kClassItems[] = {
    {0x501, "策略类"}, {0x502, "组合类"}, {0x503, "资讯类"}, {0x504, "工具类"}, {0x505, "短信类"}, {0x506, "服务类"},
};

// The icon names stay empty for sub-items, and bIsChild tells them from top items.
template <std::size_t N>
void addSubItems(VQPLServiceCategory& category, const SubItemRow (&rows)[N]) {
    for (const SubItemRow& row : rows) {
        auto info = std::make_shared<VQPLServiceInfo>();
        info->nCategoryIndex = row.id;
        info->strCategoryTitle = row.title;
        info->bIsChild = true;
        category.szSubCategories.push_back(std::move(info));
    }
}

}  // namespace

// Appends without clearing, so a second call would double the menu to sixteen entries.
int VQPLServiceData::InitFirstArray() {
    for (const TopItemRow& row : kTopItems) {
        auto info = std::make_shared<VQPLServiceInfo>();
        info->nCategoryIndex = row.id;
        info->strCategoryTitle = row.title;
        info->strIconName = row.icon;
        info->strHLIconName = row.iconHL;
        m_firstArray.push_back(std::move(info));
    }
    return static_cast<int>(m_firstArray.size());
}

int VQPLServiceData::InitSecondArray() {
    for (const TopItemRow& row : kTopItems) {
        auto category = std::make_shared<VQPLServiceCategory>();
        category->nParentIndex = row.id;
        // The other categories are stored too, with no sub-items.
        if (row.id == 0x300) addSubItems(*category, kTierItems);
        if (row.id == 0x500) addSubItems(*category, kClassItems);
        m_secondArray.push_back(std::move(category));
    }
    return static_cast<int>(m_secondArray.size());
}

// With both arrays filled once, n = 3 gives 8 top items and 5 tiers, so 13; n = 5 gives 14, and n
// = 0 or 9 gives 8.
int VQPLServiceData::loadLeftTableArray(int n) {
    m_leftTableArray.clear();
    const int topCount = static_cast<int>(m_firstArray.size());
    for (int i = 1; i <= topCount; ++i) {
        m_leftTableArray.push_back(m_firstArray[static_cast<std::size_t>(i - 1)]);
        if (n <= 0 || n > topCount || i != n) continue;
        for (const auto& category : m_secondArray) {
            // For the parent id 0x300 the shift gives 3, which matches n = 3.
            if (!category || static_cast<int>((category->nParentIndex >> 8) & 0xFF) != n) continue;
            for (const auto& sub : category->szSubCategories) m_leftTableArray.push_back(sub);
        }
    }
    return static_cast<int>(m_leftTableArray.size());
}
