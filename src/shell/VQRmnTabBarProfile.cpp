/*
 * Reads the tab bar's items and drawing values from one section of the system settings.
 * LoadTabBarItem resets the object, stops if there is no tab list, then has readItems fill both
 * lists and reads the numbers and the image. HaveTabBarItem tells whether a load gave at least one
 * tab.
 */
#include "shell/VQRmnTabBarProfile.h"

#include "core/QMBCSystermConfig.h"
#include "core/QMBStringFunctions.h"

#include <string>

std::unique_ptr<VQRmnTabBarProfile> g_pRmnTabBarProfile;

namespace {

constexpr const char* kSection = "FirstPageOrder";

}  // namespace

VQRmnTabBarProfile::VQRmnTabBarProfile() {
    DefaultValue();
}

void VQRmnTabBarProfile::DefaultValue() {
    m_nDrawName = 0;
    m_nDrawNameColor = -1;
    m_nDrawNameColorSel = -1;
    m_nAutoLayout = 0;
    m_nMaxDisplay = -1;
    m_nHandleMove = m_nFixedIconWidth = m_nDrawIconStyle = m_nDrawSelectedStyle = m_nDrawMiddleLine = 0;
    m_nMarginHead = m_nMarginTail = m_nMarginHeadEx = m_nMarginTailEx = 0;
}

bool VQRmnTabBarProfile::HaveTabBarItem() const {
    return m_ayTabBarItem && !m_ayTabBarItem->empty();
}

// Works in two steps: the text under szListKey names further keys of the same section, and the
// text under such a key describes one item. It uses g_pSystermConfig unchecked, so it must run
// after the null test in LoadTabBarItem.
void VQRmnTabBarProfile::readItems(const char* szListKey, QMBPageInfoItemList& ayItems) {
    const QMBCHqDataBuffer list = g_pSystermConfig->GetSysCFGInfo(kSection, szListKey, "");
    std::vector<QMBCHqDataBuffer> names;
    QMBAnalyzeStr2(&list, "|", names, true);
    for (const QMBCHqDataBuffer& name : names) {
        const std::string key(QMBBufferText(name));
        if (key.empty()) continue;
        const QMBCHqDataBuffer value = g_pSystermConfig->GetSysCFGInfo(kSection, key.c_str(), "");
        if (value.IsEmpty()) continue;
        if (auto item = QMBPageInfoItem::CreateByString(value.data())) ayItems.push_back(item);
    }
}

void VQRmnTabBarProfile::LoadTabBarItem() {
    // Fresh lists on every load keep a reload from appending to the old tabs.
    m_ayTabBarItem.emplace();
    m_ayTabBarItemEx.emplace();
    m_imgHight.reset();
    DefaultValue();
    if (!g_pSystermConfig) return;
    // Returning here leaves the name colours at -1; past this point the colour keys are read with
    // "0" as their default.
    if (g_pSystermConfig->GetSysCFGInfo(kSection, "PageIDList", "").IsEmpty()) return;

    readItems("PageIDList", *m_ayTabBarItem);
    readItems("PageIDListReport", *m_ayTabBarItemEx);

    auto readInt = [](const char* key, const char* def, std::int32_t& value) {
        g_pSystermConfig->GetSysCFGInfo(kSection, key, def, value);
    };
    readInt("DrawName", "0", m_nDrawName);
    readInt("DrawNameColor", "0", m_nDrawNameColor);
    readInt("DrawNameColorSel", "0", m_nDrawNameColorSel);
    readInt("AutoLayout", "0", m_nAutoLayout);
    readInt("MaxDisplay", "-1", m_nMaxDisplay);
    const QMBCHqDataBuffer image = g_pSystermConfig->GetSysCFGInfo(kSection, "HightImage", "");
    if (!image.IsEmpty()) m_imgHight = platform::UIImage::imageNamed(std::string(QMBBufferText(image)));
    readInt("HandleMove", "0", m_nHandleMove);
    readInt("FixedIconWidth", "0", m_nFixedIconWidth);
    readInt("DrawIconStyle", "0", m_nDrawIconStyle);
    readInt("DrawSelectedStyle", "0", m_nDrawSelectedStyle);
    readInt("DrawMiddleLine", "0", m_nDrawMiddleLine);
    readInt("MarginHead", "0", m_nMarginHead);
    readInt("MarginTail", "0", m_nMarginTail);
    readInt("MarginHeadEx", "0", m_nMarginHeadEx);
    readInt("MarginTailEx", "0", m_nMarginTailEx);
}
