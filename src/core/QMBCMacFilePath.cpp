/*
 * Turns file ids and flag bits into paths under the data folder or the bundle, and reads and
 * writes whole files, a debug log and property lists. A path is put together from the starting
 * folder, then the sub-folder, name and number, with the texts taken from two constant tables. A
 * process-wide cache keeps the data path and remembers that the folders were made, so asking for a
 * data path creates them first. The log methods find their file the same way and stop at once
 * while the debug switch is off. Property lists go straight into Documents, outside the numbered
 * table.
 */
#include "core/QMBCMacFilePath.h"

#include "core/QMBCDisStyleObj.h"
#include "core/QMBCOrvFile.h"
#include "platform/AtomicFile.h"
#include "platform/RunLoop.h"

#include <cmath>
#include <cstdio>
#include <ctime>
#include <string_view>
#include <sys/stat.h>

namespace {

constexpr std::uint32_t kOpenReadOnly = 0x10001;
constexpr std::uint32_t kOpenCreateTruncate = 0x11000;
constexpr std::uint32_t kOpenAppendWrite = 0x3002;
// 5,242,880 bytes. The size is tested before an entry is added, so the log can pass the limit by
// one entry.
constexpr std::int32_t kLogLimit = 0x500000;
// Files up to this size are compared with what they would be written with.
constexpr std::size_t kLargestComparedFile = 1u << 20;
// The start values are compared after a shift right by 28 bits: PATH_DATA, 0x10000000, becomes 1
// and PATH_BUNDLE, 0x80000000, becomes 8.
constexpr std::uint32_t kStartMask = 0xF0000000;
constexpr std::uint32_t kStartData = 0x1;
constexpr std::uint32_t kStartBundle = 0x8;

// Folder entries have no name, so the name may be used only after isFolderEntry has said no.
struct TableEntry {
    std::int32_t id;
    const char* name;
    const char* folder;  // under a starting folder; none for none
};

constexpr TableEntry kFileTable[] = {
    {FILE_USERSTOCK, "UserStock", "Block/"},
    {FILE_RECENT, "Recent", "Block/"},
    {FILE_SYSTERM_CFG, "Systerm.cfg", "Config/"},
    {FILE_SYSPARAM_CFG, "SysParam.cfg", "Config/"},
    {FILE_KEYBOARD, "Keyboard", "Setting/"},
    {FILE_MARKETINFO, "MarketInfo.dat", "Setting/"},
    {FILE_SYSTERM_SETTING, "QMBSystermSetting.ini", nullptr},
    {FILE_NINECELL, "QMBNineCell.ini", nullptr},
    {FILE_INITINFO, "INITInfo.dat", "Setting/"},
    {FILE_NETINITINFO, "NetINITInfo.dat", "Setting/"},
    {FILE_LOG, "QMBlog.dat", "Log/"},
    {110, "NetINITInfo.dat", "Setting/"},
};

constexpr TableEntry kFolderTable[] = {
    {DIR_CONFIG, nullptr, "Config/"},
    {DIR_SETTING, nullptr, "Setting/"},
    {DIR_BLOCK, nullptr, "Block/"},
    {DIR_LOG, nullptr, "Log/"},
};

const TableEntry* findEntry(std::int32_t id) {
    for (const TableEntry& e : kFileTable)
        if (e.id == id) return &e;
    for (const TableEntry& e : kFolderTable)
        if (e.id == id) return &e;
    return nullptr;
}

// Relies on the folder ids being consecutive, 2000 to 2003. A folder id added outside this range
// would be handled as a file, with its null name passed on.
bool isFolderEntry(std::int32_t id) { return id >= DIR_CONFIG && id <= DIR_LOG; }

struct PathCache {
    bool foldersCreated = false;
    std::optional<std::string> dataPath;
    bool profileReady = false;
};

PathCache& pathCache() {
    static PathCache cache;
    return cache;
}

bool debugLogOn() { return g_pDefStyle && g_pDefStyle->m_nDebugInfo != 0; }

// The platform's default text of a date: local date and time with the zone
// offset, from the run loop's clock so that tests can set it.
std::string dateText() {
    // Rounds down before the cast, which would otherwise round towards zero: -0.5 gives -1, not 0.
    const auto now = static_cast<std::time_t>(std::floor(platform::runLoop().wallClockSeconds()));
    std::tm tm {};
    localtime_r(&now, &tm);
    char text[64];
    // The text has 25 characters for a four-digit year, well within the 64 bytes.
    std::size_t n = std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S %z", &tm);
    return std::string(text, n);
}

std::string documentsPath() { return QMBCOrvFileBase::GetAppUserDirectory(); }

bool isFolder(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

void QMBCMacFilePath::CreateAllFilePath() {
    PathCache& cache = pathCache();
    if (cache.foldersCreated) return;
    // Set before the work is done, so a folder that could not be made is not tried again until the
    // cache is reset.
    cache.foldersCreated = true;
    const std::string data = documentsPath() + "QmbData";
    QMBCOrvFileBase::CreateDirctory(data.c_str());
    for (const char* sub : {"/Block", "/Setting", "/Log", "/Config"})
        QMBCOrvFileBase::CreateDirctory((data + sub).c_str());
}

const char* QMBCMacFilePath::GetAppDataPath() {
    PathCache& cache = pathCache();
    if (!cache.dataPath) {
        CreateAllFilePath();
        cache.dataPath = documentsPath() + "QmbData/";
    }
    // Points into the cache, so it stays valid until ResetPathCache.
    return cache.dataPath->c_str();
}

const char* QMBCMacFilePath::GetAppProfilePath() {
    PathCache& cache = pathCache();
    if (!cache.profileReady) {
        CreateAllFilePath();
        cache.profileReady = true;
    }
    return QMBCOrvFileBase::GetAppDirectory();
}

// For example, FILE_USERSTOCK with PATH_DATA | PATH_ADD_NUMBER | 3 gives the data folder followed
// by "Block/UserStock3"; with PATH_FOLDER_ONLY added it stops after "Block/".
QMBCHqDataBuffer QMBCMacFilePath::GetFileName(std::int32_t nFileID, std::uint32_t nFlag,
                                              std::int32_t /*nMode*/) {
    QMBCHqDataBuffer path;
    const std::uint32_t start = (nFlag & kStartMask) >> 28;
    if (start == kStartBundle) path.AddStr(QMBCOrvFileBase::GetAppDirectory());
    if (start == kStartData) path.AddStr(GetAppDataPath());

    const TableEntry* entry = findEntry(nFileID);
    // An unknown id gives the starting folder alone, or an empty path when there is none.
    if (!entry) return path;
    const bool folderOnly = (nFlag & PATH_FOLDER_ONLY) != 0;
    if (isFolderEntry(nFileID)) {
        path.AddStr(entry->folder);
    } else {
        // Without starting bits a file id gives its bare name: FILE_LOG with flag 0 is
        // "QMBlog.dat".
        if (start != 0 && entry->folder) path.AddStr(entry->folder);
        if (!folderOnly) path.AddStr(entry->name);
    }
    if (!folderOnly) {
        // Folder ids take a number too: DIR_BLOCK with PATH_ADD_NUMBER | 2 ends in "Block/2". A
        // number of 0 is written under PATH_ADD_NUMBER but left out when only
        // PATH_ADD_NONZERO_NUMBER is set.
        const std::int32_t number = static_cast<std::int32_t>(nFlag & 0xFF);
        if ((nFlag & PATH_ADD_NUMBER) || ((nFlag & PATH_ADD_NONZERO_NUMBER) && number != 0))
            path.AddLong(number);
    }
    return path;
}

bool QMBCMacFilePath::OpenReadFileData(std::unique_ptr<char[]>& pData, std::int32_t& nDataLen,
                                       const char* szFileName) {
    if (pData || !szFileName || !*szFileName) return false;
    nDataLen = 0;
    QMBCOrvFile file;
    if (!file.Open(szFileName, kOpenReadOnly)) return false;
    const std::int32_t length = file.GetLength();
    if (length > 0) {
        // The block is zeroed as a whole, so the text stays terminated even after a short read. If
        // memory runs out the result is still true, with no block and length 0, so callers must
        // test pData as well.
        std::unique_ptr<char[]> block(new (std::nothrow) char[std::size_t(length) + 1]());
        if (block) {
            // A file that shrank meanwhile hands out what was there.
            nDataLen = file.Read(block.get(), length);
            pData = std::move(block);
        }
    }
    file.Close();
    return true;
}

bool QMBCMacFilePath::OpenWriteFileData(const char* pData, std::int32_t nDataLen,
                                        const char* szFileName) {
    if (!szFileName || !*szFileName) return false;
    std::string_view bytes;
    if (pData && nDataLen > 0) bytes = std::string_view(pData, std::size_t(nDataLen));
    // A file that already holds these bytes is left alone: writing it again
    // waits for the disk twice, and every start saves some settings unchanged.
    if (bytes.size() <= kLargestComparedFile) {
        // A longer file is refused unread.
        const auto onDisk = platform::readWholeFile(szFileName, bytes.size());
        if (onDisk && *onDisk == bytes) return true;
    }
    return platform::writeFileAtomically(szFileName, bytes);
}

int QMBCMacFilePath::WriteLog(const std::string& strLog) {
    if (!debugLogOn()) return 0;
    const QMBCHqDataBuffer path = GetFileName(FILE_LOG, PATH_DATA, 0);
    QMBCOrvFile file;
    // An entry that could not be written is reported, not counted as kept.
    if (!file.Open(path.data(), kOpenAppendWrite)) return 0;
    const std::int32_t length = file.GetLength();
    // A negative length also takes the other branch and starts the log afresh.
    if (length >= 0 && length < kLogLimit) {
        file.SeekToEnd();
    } else {
        file.SetLength(0);
        file.SeekToBegin();
    }
    const std::string head = "<br>" + dateText() + ":";
    // Each later write runs only if the ones before it succeeded, so the result is 1 only for a
    // complete entry. An empty text still leaves its date and line end.
    bool written = file.Write(head.data(), std::int32_t(head.size()));
    if (!strLog.empty()) written = written && file.Write(strLog.data(), std::int32_t(strLog.size()));
    written = written && file.Write("\r\n", 2);
    file.Close();
    return written ? 1 : 0;
}

int QMBCMacFilePath::WriteLog(const char* pData, std::int32_t nDataLen) {
    if (!debugLogOn() || !pData || nDataLen <= 0) return 0;
    QMBCHqDataBuffer bytes;
    bytes.CopyData(pData, nDataLen);
    const std::optional<std::string> text = bytes.GetNsString();
    if (!text) return 0;
    return WriteLog(*text);
}

std::optional<QMBCHqDataBuffer> QMBCMacFilePath::ShowLog() {
    if (!debugLogOn()) return std::nullopt;
    const QMBCHqDataBuffer path = GetFileName(FILE_LOG, PATH_DATA, 0);
    QMBCOrvFile file;
    if (!file.Open(path.data(), kOpenReadOnly)) return std::nullopt;
    const std::int32_t length = file.GetLength();
    if (length <= 0) return std::nullopt;
    QMBCHqDataBuffer log;
    if (log.Alloc(length) == 0) return std::nullopt;
    const std::int32_t read = file.Read(log.data(), length);
    // If 60 of 100 bytes arrive, the buffer is cut to 60. A negative count is raised to 0, which
    // hands back an empty buffer rather than none.
    if (read < length) log.Shrink(std::max(read, 0));
    return log;
}

int QMBCMacFilePath::ClearLog() {
    if (!debugLogOn()) return 0;
    const QMBCHqDataBuffer path = GetFileName(FILE_LOG, PATH_DATA, 0);
    QMBCOrvFile file;
    if (!file.Open(path.data(), kOpenCreateTruncate)) return 0;
    file.SeekToBegin();
    file.SetLength(0);
    return 1;
}

bool QMBCMacFilePath::writeApplicationData(const platform::PlistValue& data,
                                           const std::string& fileName) {
    const std::string documents = QMBCOrvFileBase::GetDocumentDirectory().data();
    // Checked first so that a missing folder leaves a log entry; that entry too is dropped while
    // the debug switch is off.
    if (!isFolder(documents)) {
        WriteLog(std::string("Documents directory not found!:"));
        return false;
    }
    return platform::writePlist(documents + fileName, data);
}

std::optional<platform::PlistValue> QMBCMacFilePath::readApplicationData(
    const std::string& fileName) {
    const std::string documents = QMBCOrvFileBase::GetDocumentDirectory().data();
    const std::string path = documents + fileName;
    if (!QMBCOrvFileBase::FileExistEx(path)) {
        WriteLog(":" + documents);
        QMBCOrvFileBase::CreateFileEx(path);
        return std::nullopt;
    }
    std::optional<platform::PlistValue> value = platform::readPlist(path);
    // Callers can count on a dictionary here, which is what lets GetNSArrayByDict look up its key
    // directly.
    if (!value || !value->asDictionary()) return std::nullopt;
    return value;
}

std::optional<platform::PlistValue> QMBCMacFilePath::GetNSArrayByDict(const std::string& fileName,
                                                                      const std::string& key) {
    std::optional<platform::PlistValue> dict = readApplicationData(fileName);
    if (!dict) return std::nullopt;
    const platform::PlistValue* value = dict->find(key);
    if (!value) return std::nullopt;
    // Copied out because the pointer leads into the local dictionary, which ends with this call.
    // The value's type is not checked, so it need not be an array.
    return *value;
}

void QMBCMacFilePath::ResetPathCache() {
    // Pointers handed out earlier by GetAppDataPath are no longer valid after this. The directory
    // cache has to go as well, since the data path is rebuilt from the user directory it supplies.
    pathCache() = PathCache{};
    QMBCOrvFileBase::ResetDirectoryCache();
}
