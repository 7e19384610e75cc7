/*
 * Holds named column sets and turns one of them into a list of visible columns. The constructor
 * fills the set map and section list from the user defaults or, if that leaves the map empty, from
 * the ini file. Lookups go through FindSet, which treats a set of the wrong shape as missing.
 */
#include "core/QMBSysColumn.h"

#include "core/QMBCMacFilePath.h"
#include "core/QMBTextValue.h"
#include "platform/UserDefaults.h"

namespace {

constexpr const char* kColumnFile = "QmbSysColParam.ini";
constexpr const char* kCacheKey = "qmbcolumn";
constexpr const char* kDefaultSet = "default";
constexpr std::size_t kSetParts = 3;

}  // namespace

QMBSysColumn::QMBSysColumn() {
    LoadAndSaveSysColumn(0);
    // The loader's result is 1 either way, so the map itself tells whether the cache was usable; a
    // cached but empty map also leads to the file.
    if (!m_nsSysCol.empty()) return;
    m_pProfile = std::make_unique<QMBCProfileManager>();
    const std::string path = std::string(QMBCMacFilePath::GetAppProfilePath()) + kColumnFile;
    m_pProfile->SetFileName(path.c_str());
    m_pProfile->ReadIniFile();
    m_pProfile->ReadEntryAllArray(&m_aySection, &m_nsSysCol);
}

int QMBSysColumn::LoadAndSaveSysColumn(int bFlag) {
    if (bFlag) return 1;
    const std::optional<platform::PlistValue::Array> cached =
        platform::userDefaults().arrayForKey(kCacheKey);
    if (!cached || cached->size() < 2) return 1;
    const platform::PlistValue::Array* sections = (*cached)[0].asArray();
    const platform::PlistValue::Dictionary* sets = (*cached)[1].asDictionary();
    // Both parts are checked before either member is assigned, so a malformed cache entry changes
    // nothing.
    if (!sections || !sets) return 1;
    m_nsSysCol = *sets;
    m_aySection = *sections;
    return 1;
}

// The name must match exactly, including case. The returned pointer refers into m_nsSysCol and is
// good only until that map changes.
const platform::PlistValue::Array* QMBSysColumn::FindSet(const std::string& nsKey) const {
    for (const auto& [name, set] : m_nsSysCol) {
        if (name != nsKey) continue;
        const platform::PlistValue::Array* parts = set.asArray();
        return parts && parts->size() == kSetParts ? parts : nullptr;
    }
    return nullptr;
}

int QMBSysColumn::isHaveKey(const std::string& nsKey) const {
    return FindSet(nsKey) != nullptr ? 1 : 0;
}

int QMBSysColumn::GetColAy(const std::string& nsKey, std::vector<QMBColumnConfig>* ay) const {
    if (m_nsSysCol.empty() || !ay) return 0;
    const platform::PlistValue::Array* set = FindSet(nsKey);
    // The fallback also applies when the named set exists but does not have its three parts.
    if (!set && nsKey != kDefaultSet) set = FindSet(kDefaultSet);
    if (set) {
        const platform::PlistValue::Array* keys = (*set)[1].asArray();
        const platform::PlistValue& values = (*set)[2];
        // The key list drives the loop and the map is only looked up, which keeps the columns in
        // list order.
        for (std::size_t i = 0; keys && i < keys->size(); ++i) {
            const std::string* key = (*keys)[i].asString();
            const platform::PlistValue* value = key ? values.find(*key) : nullptr;
            const std::string* text = value ? value->asString() : nullptr;
            // A key without a text value, or a text that SetNsValue refuses, skips that column
            // only.
            if (!text) continue;
            QMBColumnConfig column;
            if (!column.SetNsValue(*text)) continue;
            // The column's code comes from the entry's key, not its value, and must fit in 16
            // bits.
            column.m_nColCode = static_cast<std::int16_t>(QMBTextIntValue(*key));
            if (column.m_cShow) ay->push_back(std::move(column));
        }
    }
    return static_cast<int>(ay->size());
}
