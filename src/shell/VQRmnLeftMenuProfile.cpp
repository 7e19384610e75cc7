/*
 * Turns stored section data into menus and entry lists for a page. The constructor takes the data
 * from the user defaults, or from the bundled ini when those give no usable dictionary, and the
 * getters search it without changing it. A page type becomes a section name, the section yields
 * ordered keys with their texts, and a parsed text becomes one entry. One pair of getters builds a
 * QMBCMenuData tree by recursion; the other appends the raw entries to a list.
 */
#include "shell/VQRmnLeftMenuProfile.h"

#include "core/QMBCProfileManager.h"
#include "core/QMBStringFunctions.h"
#include "market/QMBCDealInitStock.h"
#include "platform/ConsoleLog.h"
#include "platform/Paths.h"
#include "platform/UserDefaults.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

using platform::PlistValue;

std::unique_ptr<VQRmnLeftMenuProfile> g_pLeftMenuProfile;

namespace {

constexpr const char* kDefaultsKey = "LeftMenuProfile";
constexpr const char* kProfileFile = "VQLeftMenuProfile.ini";
constexpr int kFieldCount = 5;

// Cuts at every bar and keeps empty fields, so n bars give n + 1 fields: "0|Quotes|33||" gives
// "0", "Quotes", "33", "" and "". Text without a bar comes back as one field.
std::vector<std::string> splitFields(const std::string& text) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (;;) {
        const std::size_t bar = text.find('|', start);
        if (bar == std::string::npos) {
            fields.push_back(text.substr(start));
            break;
        }
        fields.push_back(text.substr(start, bar - start));
        start = bar + 1;
    }
    return fields;
}

// Returns the address of the first match inside the dictionary itself, so the result holds only
// until that dictionary is changed or destroyed.
const PlistValue* lookup(const PlistValue::Dictionary& dictionary, const std::string& key) {
    for (const auto& [name, value] : dictionary)
        if (name == key) return &value;
    return nullptr;
}

}  // namespace

// ---------------------------------------------------------------- entry

bool VQRmnLeftMenuData::SetValueByString(const std::string* pText) {
    if (!pText || pText->empty()) return false;
    const std::vector<std::string> fields = splitFields(*pText);
    // A short text still counts as read, but the name and id of a fresh entry stay empty, so
    // IsValud() is false and both callers here drop the entry.
    if (static_cast<int>(fields.size()) < kFieldCount) return true;
    // An empty type field leaves menuType alone: -1 in a fresh entry, which BuildSection treats as
    // a plain command.
    if (!fields[0].empty()) menuType = static_cast<std::int32_t>(std::strtol(fields[0].c_str(), nullptr, 10));
    menuName = fields[1];
    menuID = fields[2];
    menuEx1 = fields[3];
    menuEx2 = fields[4];
    return true;
}

std::string VQRmnLeftMenuData::GetSumMenuSite() const { return IsHaveSubMenu() ? menuID : std::string(); }

// Keeps the low 16 bits of the id. "0x8100" is 33024, becomes -32512 here, and BuildSection's cast
// to uint16_t gives 33024 again.
std::int16_t VQRmnLeftMenuData::GetStockMarket() const { return static_cast<std::int16_t>(GetMenuID()); }

std::int32_t VQRmnLeftMenuData::GetMenuID() const {
    if (IsHaveSubMenu() || menuID.empty()) return -1;
    // sscanf starts after the prefix, so "0x1F" reads "1F" and gives 31.
    if (menuID.rfind("0x", 0) == 0) {
        unsigned int value = 0;
        if (std::sscanf(menuID.c_str() + 2, "%x", &value) != 1) return 0;
        return static_cast<std::int32_t>(value);
    }
    return static_cast<std::int32_t>(std::strtol(menuID.c_str(), nullptr, 10));
}

// ---------------------------------------------------------------- profile

VQRmnLeftMenuProfile::VQRmnLeftMenuProfile() { VQRmnLeftMenuProfile_(); }

VQRmnLeftMenuProfile::~VQRmnLeftMenuProfile() { _VQRmnLeftMenuProfile(); }

// Starts from empty members so that the emptiness test after the load tells whether the defaults
// supplied entries; without the clears, old content would pass for a fresh load and the ini would
// not be read.
void VQRmnLeftMenuProfile::VQRmnLeftMenuProfile_() {
    m_menuProfileDic.clear();
    m_menuSectionArray.clear();
    LoadAndSaveLeftMenuProfile(false);
    if (!m_menuProfileDic.empty()) return;
    m_profileManager = std::make_unique<QMBCProfileManager>();
    const std::string path = (std::filesystem::path(platform::Paths::bundle()) / kProfileFile).string();
    m_profileManager->SetFileName(path.c_str());
    m_profileManager->ReadIniFile();
    m_profileManager->ReadEntryAllArray(&m_menuSectionArray, &m_menuProfileDic);
    LoadAndSaveLeftMenuProfile(true);
}

void VQRmnLeftMenuProfile::_VQRmnLeftMenuProfile() {
    LoadAndSaveLeftMenuProfile(true);
    m_profileManager.reset();
    m_menuSectionArray.clear();
    m_menuProfileDic.clear();
}

bool VQRmnLeftMenuProfile::LoadAndSaveLeftMenuProfile(bool bSave) {
    if (bSave) return true;
    const auto stored = platform::userDefaults().arrayForKey(kDefaultsKey);
    if (!stored || stored->size() <= 1) return false;
    // A stored value of another shape is no profile.
    const PlistValue::Array* sections = (*stored)[0].asArray();
    const PlistValue::Dictionary* dictionary = (*stored)[1].asDictionary();
    // Both shapes are checked before either member is assigned, so a failed load changes nothing.
    if (!sections || !dictionary) return false;
    m_menuSectionArray = *sections;
    m_menuProfileDic = *dictionary;
    return true;
}

std::string VQRmnLeftMenuProfile::SectionName(std::uint32_t nPageType) {
    // Prefix, eight digits and terminator take 11 of the 16 bytes. Page type 26 gives
    // "0x0000001a"; section names must have this lower-case, zero-padded form, since lookup
    // compares them exactly.
    char name[16];
    std::snprintf(name, sizeof name, "0x%08x", nPageType);
    return name;
}

// The out pointers lead into m_menuProfileDic and own nothing, so they end when the profile is
// cleared or rebuilt. Either may be null when the result is false.
bool VQRmnLeftMenuProfile::SectionEntries(const std::string& section, const PlistValue::Array** keys,
                                          const PlistValue::Dictionary** values) const {
    const PlistValue* entry = lookup(m_menuProfileDic, section);
    const PlistValue::Array* form = entry ? entry->asArray() : nullptr;
    if (!form || form->size() != 3) return false;
    *keys = (*form)[1].asArray();
    *values = (*form)[2].asDictionary();
    return *keys && *values;
}

int VQRmnLeftMenuProfile::GetLeftMenuByType(std::uint32_t nPageType, QMBCMenuData* pMenu) {
    if (m_menuProfileDic.empty() || !pMenu) return 0;
    return GetLeftMenuBySection(SectionName(nPageType), pMenu);
}

int VQRmnLeftMenuProfile::GetLeftMenuBySection(const std::string& section, QMBCMenuData* pMenu) {
    if (m_menuProfileDic.empty() || section.empty() || !pMenu) return 0;
    const PlistValue::Array* keys = nullptr;
    const PlistValue::Dictionary* values = nullptr;
    if (!SectionEntries(section, &keys, &values)) return 0;
    std::vector<std::string> path;
    BuildSection(section, pMenu, path);
    return pMenu->GetCount();
}

// path holds the sections open from the root down to this one. The section is pushed once it
// proves readable and popped at the end, so two sibling entries may open the same section; a
// section still open counts as a loop.
void VQRmnLeftMenuProfile::BuildSection(const std::string& section, QMBCMenuData* pMenu,
                                        std::vector<std::string>& path) {
    const PlistValue::Array* keys = nullptr;
    const PlistValue::Dictionary* values = nullptr;
    if (!SectionEntries(section, &keys, &values)) return;
    path.push_back(section);
    // The key array sets the menu order. A key without a string value passes null to
    // SetValueByString, which refuses it.
    for (const PlistValue& key : *keys) {
        const std::string* keyText = key.asString();
        const PlistValue* value = keyText ? lookup(*values, *keyText) : nullptr;
        VQRmnLeftMenuData entry;
        if (!entry.SetValueByString(value ? value->asString() : nullptr) || !entry.IsValud()) continue;
        switch (entry.menuType) {
        case VQRmnLeftMenuData::kSubMenu: {
            const std::string sub = entry.GetSumMenuSite();
            // path already includes the current section, so with a limit of 8 the root is level 1
            // and a sub-menu entry found in level 8 is skipped. Without this test a section that
            // names itself would recurse without end.
            if (std::find(path.begin(), path.end(), sub) != path.end() ||
                static_cast<int>(path.size()) >= kMaxMenuDepth) {
                platform::ConsoleLog("left menu: section \"" + section + "\" entry \"" + entry.menuName +
                                     "\" opens \"" + sub + "\" again or too deep; skipped");
                break;
            }
            auto subMenu = std::make_shared<QMBCMenuData>();
            BuildSection(sub, subMenu.get(), path);
            // A sub-menu that ends up with no items gets no entry in the parent.
            if (subMenu->GetCount() > 0) pMenu->AppendMenu(QMBTMenuViewData::kPopMenu, subMenu, entry.menuName);
            break;
        }
        case VQRmnLeftMenuData::kMarketMenu:
            if (g_pDealInitStock) {
                if (auto market = g_pDealInitStock->LoadMenu(static_cast<std::uint16_t>(entry.GetStockMarket()), 1,
                                                             nullptr))
                    pMenu->AddMenu(market.get());
            }
            break;
        case VQRmnLeftMenuData::kSystemBlocks:
            if (g_pDealInitStock) {
                auto blocks = g_pDealInitStock->LaodSysBlockName(nullptr, false);
                if (blocks && blocks->GetCount() > 0)
                    pMenu->AppendMenu(QMBTMenuViewData::kPopMenu, blocks, entry.menuName);
            }
            break;
        case VQRmnLeftMenuData::kHidden:
        case VQRmnLeftMenuData::kSpecial:
            break;
        default:
            pMenu->AppendMenu(0, static_cast<std::uint32_t>(entry.GetMenuID()), entry.menuName);
            break;
        }
    }
    path.pop_back();
}

int VQRmnLeftMenuProfile::GetLeftMenuSPByType(std::uint32_t nPageType,
                                              std::vector<std::shared_ptr<VQRmnLeftMenuData>>* ayLeftMenu) {
    return GetLeftMenuSPBySection(SectionName(nPageType), ayLeftMenu);
}

// Appends without clearing, so the result also counts entries that were in the list before the
// call. An unknown section adds none.
int VQRmnLeftMenuProfile::GetLeftMenuSPBySection(const std::string& section,
                                                 std::vector<std::shared_ptr<VQRmnLeftMenuData>>* ayLeftMenu) {
    if (!ayLeftMenu) return 0;
    const PlistValue::Array* keys = nullptr;
    const PlistValue::Dictionary* values = nullptr;
    if (!section.empty() && SectionEntries(section, &keys, &values)) {
        for (const PlistValue& key : *keys) {
            const std::string* keyText = key.asString();
            const PlistValue* value = keyText ? lookup(*values, *keyText) : nullptr;
            auto entry = std::make_shared<VQRmnLeftMenuData>();
            if (entry->SetValueByString(value ? value->asString() : nullptr) && entry->IsValud())
                ayLeftMenu->push_back(entry);
        }
    }
    return static_cast<int>(ayLeftMenu->size());
}

VQRmnLeftMenuProfile* GetLeftMenuProfile(bool bReload) {
    // The old profile is destroyed before the new one is built, so pointers and references
    // obtained from it earlier are dead after a reload.
    if (bReload) g_pLeftMenuProfile.reset();
    if (!g_pLeftMenuProfile) g_pLeftMenuProfile = std::make_unique<VQRmnLeftMenuProfile>();
    return g_pLeftMenuProfile.get();
}
