#pragma once
// The left menu profile: what the left menu of each page holds.
//
// Read once, from the user defaults key "LeftMenuProfile" when it holds
// [section names, {section: [name, [keys], {key: value}]}], else from the
// bundle's "VQLeftMenuProfile.ini". One section per menu; a page's section
// is named by its page id as "0x%08x". Every key=value line is one entry
// "type|name|id|ex1|ex2": type 1 a sub-menu (id names its section), 2 the
// market menu of a family (id), 3 hidden, 4 the system blocks, 5 special
// (never shown), anything else a plain command item (id decimal or "0x" hex).
//
// A sub-menu that names its own section or one of its ancestors, or nests
// deeper than kMaxMenuDepth, is logged to the console and skipped.
#include "core/QMBCMenuData.h"
#include "platform/Plist.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class QMBCProfileManager;

class VQRmnLeftMenuData {
public:
    static constexpr int kSubMenu = 1;
    static constexpr int kMarketMenu = 2;
    static constexpr int kHidden = 3;
    static constexpr int kSystemBlocks = 4;
    static constexpr int kSpecial = 5;

    bool IsHaveSubMenu() const { return menuType == kSubMenu; }
    bool IsSPMenu() const { return menuType == kSpecial; }
    // False for no text or an empty one. With fewer than five "|" fields:
    // true, nothing set. Else the type (when its field is not empty), name,
    // id, ex1 and ex2 from the first five fields.
    bool SetValueByString(const std::string* pText);
    // The id for a sub-menu entry (its section), else "".
    std::string GetSumMenuSite() const;
    std::int16_t GetStockMarket() const;
    // -1 for a sub-menu or no id; "0x…" hexadecimal, else decimal (0 when not a number).
    std::int32_t GetMenuID() const;
    // Both the id and the name hold text.
    bool IsValud() const { return !menuID.empty() && !menuName.empty(); }

    std::int32_t menuType = -1;
    std::string menuName;
    std::string menuID;
    std::string menuEx1;
    std::string menuEx2;
};

class VQRmnLeftMenuProfile {
public:
    static constexpr int kMaxMenuDepth = 8;

    VQRmnLeftMenuProfile();
    ~VQRmnLeftMenuProfile();
    VQRmnLeftMenuProfile(const VQRmnLeftMenuProfile&) = delete;
    VQRmnLeftMenuProfile& operator=(const VQRmnLeftMenuProfile&) = delete;

    void VQRmnLeftMenuProfile_();
    void _VQRmnLeftMenuProfile();
    // No: loads from the user defaults. Yes: stores nothing.
    bool LoadAndSaveLeftMenuProfile(bool bSave);

    // Fills the menu from the page's section; its item count (0 for an
    // empty profile or no menu). The caller clears the menu first.
    int GetLeftMenuByType(std::uint32_t nPageType, QMBCMenuData* pMenu);
    int GetLeftMenuBySection(const std::string& section, QMBCMenuData* pMenu);
    // Every valid entry of the section, whatever its type; the list's count.
    int GetLeftMenuSPByType(std::uint32_t nPageType, std::vector<std::shared_ptr<VQRmnLeftMenuData>>* ayLeftMenu);
    int GetLeftMenuSPBySection(const std::string& section,
                               std::vector<std::shared_ptr<VQRmnLeftMenuData>>* ayLeftMenu);

    static std::string SectionName(std::uint32_t nPageType);

    const platform::PlistValue::Dictionary& menuProfileDic() const { return m_menuProfileDic; }
    const platform::PlistValue::Array& menuSectionArray() const { return m_menuSectionArray; }
    QMBCProfileManager* profileManager() const { return m_profileManager.get(); }

private:
    // The section's [keys] and {key: value}, when it has that form.
    bool SectionEntries(const std::string& section, const platform::PlistValue::Array** keys,
                        const platform::PlistValue::Dictionary** values) const;
    void BuildSection(const std::string& section, QMBCMenuData* pMenu, std::vector<std::string>& path);

    platform::PlistValue::Dictionary m_menuProfileDic;
    platform::PlistValue::Array m_menuSectionArray;
    std::unique_ptr<QMBCProfileManager> m_profileManager;
};

extern std::unique_ptr<VQRmnLeftMenuProfile> g_pLeftMenuProfile;
// The shared profile, made on first use; bReload makes a new one.
VQRmnLeftMenuProfile* GetLeftMenuProfile(bool bReload = false);
