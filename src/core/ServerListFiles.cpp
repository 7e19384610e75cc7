/*
 * Gives access to single settings of the system configuration file and edits its lines in memory.
 * The read and write helpers each build their own profile, load it through openConfig and make one
 * call on it, so no loaded copy is shared between calls. removeEntry and hasEntry work on the
 * lines a profile already holds and leave the file alone, so a removal reaches the file only if
 * the caller saves the profile.
 */
#include "core/ServerListFiles.h"

#include "core/QMBCMacFilePath.h"
#include "core/QMBCProfileManager.h"
#include "core/QMBCSystermConfig.h"
#include "core/QMBServerListDeal.h"
#include "core/QMBStringFunctions.h"

namespace serverlist {

namespace {

std::string_view trimBlanks(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    return text;
}

}  // namespace

QMBCHqDataBuffer bufferOf(std::string_view text) {
    QMBCHqDataBuffer buffer;
    buffer.CopyData(text.data(), static_cast<std::int32_t>(text.size()));
    return buffer;
}

void openConfig(QMBCProfileManager& profile) {
    const QMBCHqDataBuffer path = QMBCMacFilePath::GetFileName(FILE_SYSTERM_CFG, PATH_DATA, 0);
    profile.SetFileName(path.data());
    profile.ReadIniFile();
}

QMBCHqDataBuffer readKey(const char* key, const char* def) {
    QMBCProfileManager profile;
    openConfig(profile);
    return profile.GetFileString(szSysSection, key, def);
}

std::int32_t readInt(const char* key, std::int32_t def) {
    QMBCProfileManager profile;
    openConfig(profile);
    return profile.GetInt(szSysSection, key, def);
}

bool writeKey(const char* key, std::string_view value) {
    QMBCProfileManager profile;
    openConfig(profile);
    return profile.SetString(szSysSection, key, std::string(value).c_str());
}

bool writeInt(const char* key, std::int32_t value) {
    QMBCProfileManager profile;
    openConfig(profile);
    return profile.SetInt(szSysSection, key, value);
}

std::optional<std::string> readTextObject(const char* key) {
    const QMBCHqDataBuffer value = readKey(key);
    if (value.IsEmpty()) return std::nullopt;
    return value.GetNsString();
}

bool removeEntry(QMBCProfileManager& profile, const char* section, const char* key) {
    bool inSection = false;
    bool removed = false;
    auto& lines = profile.m_ayFileContent;
    for (auto it = lines.begin(); it != lines.end();) {
        const std::string_view line = trimBlanks(QMBBufferText(*it));
        if (!line.empty() && line.front() == '[') {
            const std::size_t close = line.find(']');
            // A header without its closing bracket still counts: "[Systerm" and "[ Systerm ]" both
            // name the section Systerm.
            const std::string_view name =
                close == std::string_view::npos ? line.substr(1) : line.substr(1, close - 1);
            // Each header sets the state anew, so a section that appears twice is searched both
            // times, and keys ahead of the first header never match.
            inSection = QMBEqualNoCaseAscii(trimBlanks(name), section);
        } else if (inSection && !line.empty() && line.front() != ';') {
            const std::size_t equals = line.find('=');
            if (equals != std::string_view::npos && QMBEqualNoCaseAscii(trimBlanks(line.substr(0, equals)), key)) {
                // erase returns the line after the removed one, so the step at the loop's end must
                // be skipped or that line would go unchecked.
                it = lines.erase(it);
                removed = true;
                continue;
            }
        }
        ++it;
    }
    return removed;
}

bool hasEntry(const QMBCProfileManager& profile, const char* section, const char* key) {
    QMBCProfileManager copy;
    // The search runs on a copy because removeEntry erases what it finds.
    copy.m_ayFileContent = profile.m_ayFileContent;
    return removeEntry(copy, section, key);
}

std::string configuredAddress() {
    return g_pSystermConfig ? std::string(QMBBufferText(g_pSystermConfig->m_strDefURLSTR)) : std::string();
}

}  // namespace serverlist
