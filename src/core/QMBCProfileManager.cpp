/*
 * Reads and edits settings kept as [section] headers with key=value lines below them. ReadIniFile
 * loads the file's lines into m_ayFileContent, and lookups and edits then work on that list, which
 * keeps file order along with comments and blank lines. A lookup runs from FindSection to
 * FindEntry, with SectionEnd as its limit, and ignores ASCII case. WriteFileString changes the
 * list alone, while the Set methods and RemoveAllEntry also write the whole list back through
 * WriteIniFile. The file name has to be set before the first load, since lines already loaded are
 * not read again.
 */
#include "core/QMBCProfileManager.h"

#include "core/QMBCMacFilePath.h"
#include "core/QMBStringFunctions.h"
#include "core/QMBTextValue.h"
#include "platform/TextCodec.h"

#include <cstring>
#include <memory>
#include <string>
#include <string_view>

namespace {

// The view borrows the buffer's bytes, so it must not be used after that line is replaced or the
// list changes. A buffer without content gives an empty view.
std::string_view lineText(const QMBCHqDataBuffer& line) {
    if (!line.IsValid()) return {};
    return std::string_view(line.data(), static_cast<std::size_t>(line.GetLength()));
}

// Blanks are spaces only; tabs count as text.
std::string_view trimLeft(std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    return s;
}

std::string_view trim(std::string_view s) {
    s = trimLeft(s);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
}

bool isHeader(std::string_view line) {
    line = trimLeft(line);
    return !line.empty() && line.front() == '[';
}

// The text between "[" and the first "]" (or the end of the line), trimmed.
std::string_view sectionName(std::string_view line) {
    line = trimLeft(line);
    // The caller must have checked isHeader first, since removing a character from an empty view
    // is undefined. For example, " [ Net ] x" yields "Net".
    line.remove_prefix(1);
    return trim(line.substr(0, line.find(']')));
}

// Lines starting with ';' are comments, and a header is no entry even if it contains '='. A line
// such as "=5" does count, with an empty key.
bool isEntry(std::string_view line) {
    line = trimLeft(line);
    return !line.empty() && line.front() != ';' && line.front() != '[' &&
           line.find('=') != std::string_view::npos;
}

// The first '=' divides the line, so "a = b=c" has the key "a" and the value "b=c". Both helpers
// expect a line that passed isEntry.
std::string_view entryKey(std::string_view line) { return trim(line.substr(0, line.find('='))); }

std::string_view entryValue(std::string_view line) { return trim(line.substr(line.find('=') + 1)); }

// Folds only A..Z, byte by byte; accented letters in UTF-8 must match exactly.
bool equalsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = char(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = char(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

QMBCHqDataBuffer makeLine(std::string_view text) {
    QMBCHqDataBuffer line;
    line.CopyData(text.data(), static_cast<std::int32_t>(text.size()));
    return line;
}

bool breaksLine(std::string_view s) { return s.find_first_of("\r\n") != std::string_view::npos; }

// A ']' in the name would cut it short when sectionName reads it back, and a line break would
// split the header into two lines.
bool acceptableSection(const char* s) {
    return s && !breaksLine(s) && std::strpbrk(s, "=]") == nullptr;
}

bool acceptableKey(const char* s) {
    if (!s || breaksLine(s) || std::strpbrk(s, "=]") != nullptr) return false;
    // A key whose first non-space character is '[' would turn the written entry into a header.
    std::string_view key = trimLeft(s);
    return key.empty() || key.front() != '[';
}

// The dictionary is a plain sequence of pairs, so uniqueness of keys is kept here by a linear
// search. A replaced value stays in its old place.
void setInDictionary(platform::PlistValue::Dictionary& dict, std::string key,
                     platform::PlistValue value) {
    for (auto& entry : dict) {
        if (entry.first == key) {
            entry.second = std::move(value);
            return;
        }
    }
    dict.emplace_back(std::move(key), std::move(value));
}

std::string utf8OrEmpty(std::string_view s) {
    return platform::isValidUtf8(s) ? std::string(s) : std::string();
}

}  // namespace

void QMBCProfileManager::SetFileName(const char* szFileName) {
    m_strFileName.Free();
    m_strFileName.CopyStr(szFileName);
}

void QMBCProfileManager::ReadIniFile() {
    // A non-empty list counts as loaded. After a missing or empty file the list stays empty, so
    // the next call tries the file again.
    if (!m_ayFileContent.empty()) return;
    std::unique_ptr<char[]> data;
    std::int32_t length = 0;
    if (!QMBCMacFilePath::OpenReadFileData(data, length, m_strFileName.data())) return;
    if (!data) return;
    // The content is a NUL-terminated text.
    std::string_view text(data.get(), ::strnlen(data.get(), std::size_t(length)));
    // One separator is chosen for the whole text. "\r\n" has to be tested before "\n", which would
    // match it too and leave a '\r' at the end of each line.
    std::string_view separator = "\r";
    if (text.find("\r\n") != std::string_view::npos) {
        separator = "\r\n";
    } else if (text.find('\n') != std::string_view::npos) {
        separator = "\n";
    }
    while (!text.empty()) {
        const std::size_t end = text.find(separator);
        // A last line without a separator is still kept, while a final separator adds no empty
        // line: "a\r\nb\r\n" gives two lines. Loading and saving therefore does not add blank
        // lines at the end.
        if (end == std::string_view::npos) {
            m_ayFileContent.push_back(makeLine(text));
            break;
        }
        m_ayFileContent.push_back(makeLine(text.substr(0, end)));
        text.remove_prefix(end + separator.size());
    }
}

// Returns the index of the header line, or -1. With duplicate sections the first one is used.
std::int32_t QMBCProfileManager::FindSection(const char* szSection) const {
    if (!szSection) return -1;
    for (std::size_t i = 0; i < m_ayFileContent.size(); ++i) {
        const std::string_view line = lineText(m_ayFileContent[i]);
        if (isHeader(line) && equalsNoCase(sectionName(line), szSection))
            return static_cast<std::int32_t>(i);
    }
    return -1;
}

// Gives the index just past the section's last line: the next header or the end of the list. That
// makes it both a loop limit and an insertion point.
std::int32_t QMBCProfileManager::SectionEnd(std::int32_t nHeader) const {
    std::size_t i = static_cast<std::size_t>(nHeader) + 1;
    while (i < m_ayFileContent.size() && !isHeader(lineText(m_ayFileContent[i]))) ++i;
    return static_cast<std::int32_t>(i);
}

std::int32_t QMBCProfileManager::FindEntry(std::int32_t nHeader, const char* szItem) const {
    // Accepts the -1 of FindSection, so callers can nest the two calls without a check between
    // them.
    if (nHeader < 0 || !szItem) return -1;
    const std::int32_t end = SectionEnd(nHeader);
    for (std::int32_t i = nHeader + 1; i < end; ++i) {
        const std::string_view line = lineText(m_ayFileContent[std::size_t(i)]);
        if (isEntry(line) && equalsNoCase(entryKey(line), szItem)) return i;
    }
    return -1;
}

bool QMBCProfileManager::LookupValue(const char* szSection, const char* szItem,
                                     QMBCHqDataBuffer* value) {
    ReadIniFile();
    const std::int32_t entry = FindEntry(FindSection(szSection), szItem);
    if (entry < 0) return false;
    const std::string_view text = entryValue(lineText(m_ayFileContent[std::size_t(entry)]));
    // An empty value counts as missing, so "Port=" makes GetInt return the caller's default.
    if (text.empty()) return false;
    // Copies the text because the view points into the stored line. On the false paths the output
    // buffer is left alone, and the callers then fill in their default.
    value->CopyData(text.data(), static_cast<std::int32_t>(text.size()));
    return true;
}

QMBCHqDataBuffer QMBCProfileManager::GetFileString(const char* szSection, const char* szItem,
                                                   const char* szValue) {
    QMBCHqDataBuffer value;
    if (!LookupValue(szSection, szItem, &value)) value.CopyStr(szValue);
    return value;
}

QMBCHqDataBuffer QMBCProfileManager::GetFileString(const char* szSection, const char* szItem,
                                                   const QMBCHqDataBuffer* Value) {
    QMBCHqDataBuffer value;
    if (!LookupValue(szSection, szItem, &value) && Value) value = *Value;
    return value;
}

QMBCHqDataBuffer QMBCProfileManager::GetString(const char* szSection, const char* szItem,
                                               const char* szValue) {
    return GetFileString(szSection, szItem, szValue);
}

QMBCHqDataBuffer QMBCProfileManager::GetString(const char* szSection, const char* szItem,
                                               const QMBCHqDataBuffer* strValue) {
    return GetFileString(szSection, szItem, strValue);
}

std::int32_t QMBCProfileManager::GetInt(const char* szSection, const char* szItem,
                                        std::int32_t nValue) {
    QMBCHqDataBuffer value;
    if (!LookupValue(szSection, szItem, &value)) return nValue;
    // The default covers only a missing or empty entry; other text gets whatever number the
    // conversion yields.
    return QMBTextIntValue(value.data());
}

long QMBCProfileManager::GetLong(const char* szSection, const char* szItem, long lValue) {
    QMBCHqDataBuffer value;
    if (!LookupValue(szSection, szItem, &value)) return lValue;
    return static_cast<long>(QMBTextLongValue(value.data()));
}

// Either output may be null. The vector receives the entries in file order, duplicates and empty
// values included, and is not cleared first. The map is keyed by the upper-cased name, so the last
// duplicate wins.
int QMBCProfileManager::ReadEntryArray(const char* szSection,
                                       std::vector<QMBCHqDataBuffer>* ayRet,
                                       QMBCOrvMapPtrToPtr<QMBCHqDataBuffer>* ayMap) {
    ReadIniFile();
    if (m_ayFileContent.empty()) return 0;
    const std::int32_t header = FindSection(szSection);
    if (header >= 0) {
        const std::int32_t end = SectionEnd(header);
        for (std::int32_t i = header + 1; i < end; ++i) {
            const std::string_view line = lineText(m_ayFileContent[std::size_t(i)]);
            if (!isEntry(line)) continue;
            const QMBCHqDataBuffer value = makeLine(entryValue(line));
            if (ayRet) ayRet->push_back(value);
            const std::string_view key = entryKey(line);
            // Entries whose key is not valid UTF-8 are left out of the map but still appear in the
            // vector.
            if (ayMap && platform::isValidUtf8(key))
                ayMap->SetAt(QMBMapKey(QMBUpperAscii(key)), std::make_shared<QMBCHqDataBuffer>(value));
        }
    }
    // The count is the vector's size, including elements it held before the call, and is 0 when
    // only a map was passed.
    return ayRet ? static_cast<int>(ayRet->size()) : 0;
}

// Works on the lines already in the list and does not load the file, so an earlier call must have
// done that. The outputs are cleared even when there is nothing to read.
int QMBCProfileManager::ReadEntryAllArray(platform::PlistValue::Array* aySection,
                                          platform::PlistValue::Dictionary* ayMap) {
    if (aySection) aySection->clear();
    if (ayMap) ayMap->clear();
    if (m_ayFileContent.empty()) return 0;

    struct Section {
        std::string name;
        platform::PlistValue::Array keys;
        platform::PlistValue::Dictionary values;
    };
    // Holds the section being collected. It is empty before the first header and after one with an
    // invalid name, and entries met then are skipped.
    std::optional<Section> current;
    auto finish = [&] {
        if (current && ayMap) {
            // Each section is stored under its name as an array of three: name, keys in file
            // order, and a dictionary of values. The name is copied rather than moved because it
            // is needed again as the dictionary key.
            platform::PlistValue::Array set{platform::PlistValue(current->name),
                                            platform::PlistValue(std::move(current->keys)),
                                            platform::PlistValue(std::move(current->values))};
            // A later section with exactly the same name replaces the earlier set, while aySection
            // lists both: two [Net] headers give two names but a result of 1.
            setInDictionary(*ayMap, current->name, platform::PlistValue(std::move(set)));
        }
        current.reset();
    };

    for (const QMBCHqDataBuffer& buffer : m_ayFileContent) {
        const std::string_view line = lineText(buffer);
        if (isHeader(line)) {
            // Closing the previous section before checking the new name keeps entries under an
            // invalid header from being added to that previous section.
            finish();
            const std::string_view name = sectionName(line);
            if (!platform::isValidUtf8(name)) continue;
            current = Section{std::string(name), {}, {}};
            if (aySection) aySection->emplace_back(std::string(name));
            continue;
        }
        if (!current || !isEntry(line)) continue;
        std::string key = QMBUpperAscii(utf8OrEmpty(entryKey(line)));
        // A repeated key is listed here each time, but the dictionary keeps only its last value.
        current->keys.emplace_back(key);
        setInDictionary(current->values, std::move(key),
                        platform::PlistValue(utf8OrEmpty(entryValue(line))));
    }
    // The last section has no header after it to close it.
    finish();
    return ayMap ? static_cast<int>(ayMap->size()) : 0;
}

// All checks come before the list is touched, so a refused entry changes nothing. nLen must not
// exceed the bytes readable at value; with a null value it is ignored and an empty value is
// written.
bool QMBCProfileManager::WriteEntry(const char* szSection, const char* szItem,
                                    const char* value, std::int32_t nLen) {
    if (!acceptableSection(szSection) || !acceptableKey(szItem)) return false;
    const std::string_view text(value ? value : "", value ? std::size_t(nLen) : 0);
    if (breaksLine(text)) return false;
    ReadIniFile();

    std::string entry = std::string(szItem) + "=";
    entry.append(text);
    const std::int32_t header = FindSection(szSection);
    if (header < 0) {
        m_ayFileContent.push_back(makeLine("[" + std::string(szSection) + "]"));
        m_ayFileContent.push_back(makeLine(entry));
        return true;
    }
    const std::int32_t existing = FindEntry(header, szItem);
    if (existing >= 0) {
        // Replaces the whole line, so the key takes the spelling of szItem and any spacing around
        // '=' is lost.
        m_ayFileContent[std::size_t(existing)] = makeLine(entry);
        return true;
    }
    // The new entry goes directly before the next header, after any blank lines that close the
    // section: with headers at 0 and 3 it is inserted at 3.
    m_ayFileContent.insert(m_ayFileContent.begin() + SectionEnd(header), makeLine(entry));
    return true;
}

bool QMBCProfileManager::WriteFileString(const char* szSection, const char* szItem,
                                         const char* szValue) {
    const std::int32_t length = szValue ? static_cast<std::int32_t>(std::strlen(szValue)) : 0;
    return WriteEntry(szSection, szItem, szValue, length);
}

bool QMBCProfileManager::WriteFileString(const char* szSection, const char* szItem,
                                         const QMBCHqDataBuffer* Value) {
    if (!Value || !Value->IsValid()) return WriteEntry(szSection, szItem, "", 0);
    // The text ends at its first zero byte; anything but zero bytes behind it
    // would be a NUL inside the value.
    const std::int32_t length = Value->GetLength();
    // "ab" followed by zero padding is accepted as "ab", but "ab", a zero and then "c" is refused.
    for (std::int32_t i = length; i < Value->GetLengthMem(); ++i)
        if (Value->data()[i] != '\0') return false;
    return WriteEntry(szSection, szItem, Value->data(), length);
}

bool QMBCProfileManager::WriteIniFile() {
    std::string text;
    for (QMBCHqDataBuffer& line : m_ayFileContent) {
        line.Trim();
        text.append(lineText(line));
        // Each line gets "\r\n" whatever separator the file used before, so saving converts the
        // file to that form.
        text.append("\r\n");
    }
    return QMBCMacFilePath::OpenWriteFileData(text.data(), static_cast<std::int32_t>(text.size()),
                                              m_strFileName.data());
}

bool QMBCProfileManager::SetString(const char* szSection, const char* szItem,
                                   const char* szValue) {
    // A refused entry leaves the file unwritten. If the write itself fails, the change still stays
    // in the list and goes out with the next successful save.
    return WriteFileString(szSection, szItem, szValue) && WriteIniFile();
}

bool QMBCProfileManager::SetString(const char* szSection, const char* szItem,
                                   const QMBCHqDataBuffer* strValue) {
    return WriteFileString(szSection, szItem, strValue) && WriteIniFile();
}

bool QMBCProfileManager::SetInt(const char* szSection, const char* szItem, std::int32_t nValue) {
    return SetString(szSection, szItem, std::to_string(nValue).c_str());
}

bool QMBCProfileManager::SetLong(const char* szSection, const char* szItem, long lValue) {
    return SetString(szSection, szItem, std::to_string(lValue).c_str());
}

// Returns 1 when the file was written, -1 when writing failed and 0 when there are no lines at
// all. An unknown section removes nothing, yet the file is still rewritten.
int QMBCProfileManager::RemoveAllEntry(const char* szSection) {
    ReadIniFile();
    if (m_ayFileContent.empty()) return 0;
    const std::int32_t header = FindSection(szSection);
    if (header >= 0) {
        // The header line stays, while comments and blank lines inside the section go along with
        // the entries.
        m_ayFileContent.erase(m_ayFileContent.begin() + header + 1,
                              m_ayFileContent.begin() + SectionEnd(header));
    }
    return WriteIniFile() ? 1 : -1;
}
