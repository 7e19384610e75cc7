#pragma once
// An ini file held as lines: "[section]" headers, ";" comments and
// key=value entries. Section names and keys compare without regard to ASCII
// case; entries above the first header belong to no section. The file is
// read once, when first needed; every change rewrites the whole file with
// CR LF line ends, crash-safe. A manager never rereads the file, so users
// make a new manager for each access.
//
// Values, keys and section names that would break the line structure are
// refused by the writers: a CR, LF or NUL anywhere, "=" or "]" in a key or
// section name, or a key that begins with "[".
#include "core/QMBCHqDataBuffer.h"
#include "core/QMBCOrvFile.h"
#include "core/QMBCOrvMapPtrToPtr.h"
#include "platform/Plist.h"

#include <cstdint>
#include <vector>

class QMBCProfileManager {
public:
    QMBCProfileManager() = default;

    // Setup: every user sets the path and then reads the file.
    void SetFileName(const char* szFileName);
    // Loads the file when no lines are held yet. A missing or unreadable
    // file reads as an empty one.
    void ReadIniFile();

    // The value of the key in the first section of that name; the default
    // when the section or key is missing or the value is empty. A none
    // default gives an empty buffer.
    QMBCHqDataBuffer GetFileString(const char* szSection, const char* szItem,
                                   const char* szValue);
    QMBCHqDataBuffer GetFileString(const char* szSection, const char* szItem,
                                   const QMBCHqDataBuffer* Value);
    QMBCHqDataBuffer GetString(const char* szSection, const char* szItem, const char* szValue);
    QMBCHqDataBuffer GetString(const char* szSection, const char* szItem,
                               const QMBCHqDataBuffer* strValue);
    // The value's leading decimal integer (0 when it has no digits); the
    // default when the value is missing or empty.
    std::int32_t GetInt(const char* szSection, const char* szItem, std::int32_t nValue);
    long GetLong(const char* szSection, const char* szItem, long lValue);

    // For every entry of the first section of that name, in file order:
    // appends the value to ayRet and stores a copy under the upper-cased key
    // in ayMap (keys that are not UTF-8 are left out). The count of ayRet;
    // 0 when it is none or the file has no lines.
    int ReadEntryArray(const char* szSection, std::vector<QMBCHqDataBuffer>* ayRet,
                       QMBCOrvMapPtrToPtr<QMBCHqDataBuffer>* ayMap);
    // Every section of the lines already held (the file is not loaded): its
    // name appended to aySection (as text) and, in ayMap, the name mapped to
    // [name, [upper-cased keys], {upper-cased key: value}]. Texts that are
    // not UTF-8 count as empty; sections whose name is not UTF-8 are left
    // out. A later section of a name replaces the earlier one in ayMap. The
    // number of ayMap's entries; 0 when it is none or no lines are held.
    int ReadEntryAllArray(platform::PlistValue::Array* aySection,
                          platform::PlistValue::Dictionary* ayMap);

    // Change the lines in memory (loading the file first when no lines are
    // held). False, changing nothing, for a refused section, key or value.
    bool WriteFileString(const char* szSection, const char* szItem, const char* szValue);
    bool WriteFileString(const char* szSection, const char* szItem,
                         const QMBCHqDataBuffer* Value);
    // Rewrites the file from the lines, each trimmed and ended by CR LF.
    bool WriteIniFile();
    // WriteFileString and then WriteIniFile; true when both succeeded.
    bool SetString(const char* szSection, const char* szItem, const char* szValue);
    bool SetString(const char* szSection, const char* szItem, const QMBCHqDataBuffer* strValue);
    bool SetInt(const char* szSection, const char* szItem, std::int32_t nValue);
    bool SetLong(const char* szSection, const char* szItem, long lValue);
    // Deletes the entry lines of the first section of that name (its header
    // stays) and rewrites the file; 1 when written, 0 when the file has no
    // lines, -1 when it could not be written.
    int RemoveAllEntry(const char* szSection);

    QMBCHqDataBuffer m_strFileName;
    QMBCOrvFile m_fileHandle;  // not used
    bool m_bFileExist = false;  // not used
    std::vector<QMBCHqDataBuffer> m_ayFileContent;

private:
    // Index of the first header of that name, or -1.
    std::int32_t FindSection(const char* szSection) const;
    // Index of the section's next header or the end of the lines.
    std::int32_t SectionEnd(std::int32_t nHeader) const;
    // Index of the entry line with that key in the section, or -1.
    std::int32_t FindEntry(std::int32_t nHeader, const char* szItem) const;
    bool LookupValue(const char* szSection, const char* szItem, QMBCHqDataBuffer* value);
    bool WriteEntry(const char* szSection, const char* szItem, const char* value,
                    std::int32_t nLen);
};
