#pragma once
// The data folder under Documents, the numbered file table, whole-file reads
// and writes, the debug log and property-list files in Documents.
//
// Folder paths end in "/" and are computed once per process.
#include "core/QMBCHqDataBuffer.h"
#include "platform/Plist.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

// File ids of GetFileName (name; sub-folder under a starting folder).
constexpr std::int32_t FILE_USERSTOCK = 0;           // "UserStock", "Block/"
constexpr std::int32_t FILE_RECENT = 100;            // "Recent", "Block/"
constexpr std::int32_t FILE_SYSTERM_CFG = 101;       // "Systerm.cfg", "Config/"
constexpr std::int32_t FILE_SYSPARAM_CFG = 102;      // "SysParam.cfg", "Config/"
constexpr std::int32_t FILE_KEYBOARD = 103;          // "Keyboard", "Setting/"
constexpr std::int32_t FILE_MARKETINFO = 104;        // "MarketInfo.dat", "Setting/"
constexpr std::int32_t FILE_SYSTERM_SETTING = 105;   // "QMBSystermSetting.ini", none
constexpr std::int32_t FILE_NINECELL = 106;          // "QMBNineCell.ini", none
constexpr std::int32_t FILE_INITINFO = 107;          // "INITInfo.dat", "Setting/"
constexpr std::int32_t FILE_NETINITINFO = 108;       // "NetINITInfo.dat", "Setting/" (110 too)
constexpr std::int32_t FILE_LOG = 109;               // "QMBlog.dat", "Log/"
// Folders, added whatever the starting folder.
constexpr std::int32_t DIR_CONFIG = 2000;   // "Config/"
constexpr std::int32_t DIR_SETTING = 2001;  // "Setting/"
constexpr std::int32_t DIR_BLOCK = 2002;    // "Block/"
constexpr std::int32_t DIR_LOG = 2003;      // "Log/"

// Path flags of GetFileName. The top four bits choose the starting folder
// (1 data, 8 bundle; any other non-zero value none, but the sub-folder is
// still added); bits 0 to 7 are the number appended.
constexpr std::uint32_t PATH_DATA = 0x10000000;
constexpr std::uint32_t PATH_BUNDLE = 0x80000000;
constexpr std::uint32_t PATH_FOLDER_ONLY = 0x08000000;         // no name, no number
constexpr std::uint32_t PATH_ADD_NUMBER = 0x02000000;          // the low byte in decimal
constexpr std::uint32_t PATH_ADD_NONZERO_NUMBER = 0x01000000;  // the same unless it is 0

class QMBCMacFilePath {
public:
    // Creates Documents/QmbData/ and its "Block", "Setting", "Log" and
    // "Config" folders, ignoring failures; once per process.
    static void CreateAllFilePath();
    // Documents/QmbData/, its folders created on the first call.
    static const char* GetAppDataPath();
    // The bundle folder (the first call also creates the data folders).
    static const char* GetAppProfilePath();
    // The path of a file id under the path flags; nMode is not read.
    static QMBCHqDataBuffer GetFileName(std::int32_t nFileID, std::uint32_t nFlag,
                                        std::int32_t nMode);

    // Reads the whole file into a new block of length + 1 bytes ending in a
    // zero byte. False, changing nothing, when pData is already set or the
    // path is none or empty; false when the file cannot be opened. An empty
    // file gives true, no block and length 0.
    static bool OpenReadFileData(std::unique_ptr<char[]>& pData, std::int32_t& nDataLen,
                                 const char* szFileName);
    // Replaces the file with the bytes (none or a length of 0 or less leaves
    // it empty). The new content goes to a temporary file in the same folder
    // that is renamed over the old one, so a failed write leaves the old file
    // whole. False for a none or empty path or when the write fails.
    static bool OpenWriteFileData(const char* pData, std::int32_t nDataLen,
                                  const char* szFileName);

    // Debug log (Documents/QmbData/Log/QMBlog.dat). Every operation does
    // nothing and answers 0 or none while g_pDefStyle is missing or its
    // m_nDebugInfo is 0. Callers never pass passwords, tokens, keys or
    // request texts.
    //
    // Appends "<br>", the date and time, ":", the text and CR LF; a log of
    // 0x500000 bytes or more starts again from empty. 1 once the entry is in
    // the file; 0 when the switch is off or the file could not be opened or
    // written.
    static int WriteLog(const std::string& strLog);
    // The bytes as UTF-8 text; 0, writing nothing, for a length of 0 or less
    // or bytes that are not UTF-8.
    static int WriteLog(const char* pData, std::int32_t nDataLen);
    // The whole log; none when it cannot be opened or is empty.
    static std::optional<QMBCHqDataBuffer> ShowLog();
    // Empties the log (creating it when missing); 1 on success.
    static int ClearLog();

    // Property lists in the Documents folder, written crash-safe.
    static bool writeApplicationData(const platform::PlistValue& data,
                                     const std::string& fileName);
    // The dictionary of the file. A missing file is created empty; an empty,
    // unreadable or non-dictionary file gives none.
    static std::optional<platform::PlistValue> readApplicationData(const std::string& fileName);
    // The value under the key in readApplicationData's dictionary.
    static std::optional<platform::PlistValue> GetNSArrayByDict(const std::string& fileName,
                                                                const std::string& key);

    // Test support: forgets the kept folder paths and the folders-created
    // flag, so that a test with a fresh Documents folder starts as a new
    // process would.
    static void ResetPathCache();
};
