#pragma once
// The tab profile: the tabs of the root tab bar, in order, and the drawing
// values of the drawn tab bar, read from the section "FirstPageOrder" of the
// system settings file. One instance, g_pRmnTabBarProfile, loaded at start-up.
#include "shell/QMBPageInfoItem.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

using QMBPageInfoItemList = std::vector<std::shared_ptr<QMBPageInfoItem>>;

class VQRmnTabBarProfile {
public:
    VQRmnTabBarProfile();

    // (Re)loads the profile from g_pSystermConfig: the item keys named by
    // "PageIDList" (and "PageIDListReport") separated by "|", each a page
    // item string; names and values that give no item are skipped. Without
    // the settings or a PageIDList the lists stay empty and every drawing
    // value keeps its DefaultValue.
    void LoadTabBarItem();
    // Name colours -1, MaxDisplay -1, every other drawing value 0.
    void DefaultValue();
    // The tab list exists and is not empty.
    bool HaveTabBarItem() const;

    // The tabs, in order; none before the first load.
    std::optional<QMBPageInfoItemList> m_ayTabBarItem;
    // Read and kept; nothing uses it.
    std::optional<QMBPageInfoItemList> m_ayTabBarItemEx;
    std::shared_ptr<platform::UIImage> m_imgHight;
    std::int32_t m_nDrawName = 0;
    std::int32_t m_nDrawNameColor = 0;
    std::int32_t m_nDrawNameColorSel = 0;
    std::int32_t m_nAutoLayout = 0;
    std::int32_t m_nMaxDisplay = -1;
    std::int32_t m_nHandleMove = 0;
    std::int32_t m_nFixedIconWidth = 0;
    std::int32_t m_nDrawIconStyle = 0;
    std::int32_t m_nDrawSelectedStyle = 0;
    std::int32_t m_nDrawMiddleLine = 0;
    std::int32_t m_nMarginHead = 0;
    std::int32_t m_nMarginTail = 0;
    std::int32_t m_nMarginHeadEx = 0;
    std::int32_t m_nMarginTailEx = 0;

private:
    static void readItems(const char* szListKey, QMBPageInfoItemList& ayItems);
};

extern std::unique_ptr<VQRmnTabBarProfile> g_pRmnTabBarProfile;
