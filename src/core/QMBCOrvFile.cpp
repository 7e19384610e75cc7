/*
 * Gives path-based file and folder helpers, and a file object that wraps one platform descriptor.
 * Opening may take two passes: a short-lived descriptor creates or empties the file, then a second
 * open with the requested access yields the one kept in m_hFile. Reading, writing and seeking
 * share the position the system keeps for that descriptor, so nothing here tracks it separately.
 * Failures come back as false, 0, -1 or a short count, not as exceptions.
 */
#include "core/QMBCOrvFile.h"

#include "platform/Paths.h"
#include "core/QMBCMacFilePath.h"

#include <cerrno>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Flag 0x3002 masks to 2 and carries both the create and keep bits: create when missing, leave the
// content, open write only. 0x11000 masks to 0, so it reads and writes, and without the keep bit
// the file is emptied.
constexpr std::uint32_t kAccessMask = 3;
constexpr std::uint32_t kAccessReadOnly = 1;
constexpr std::uint32_t kAccessWriteOnly = 2;
constexpr std::uint32_t kCreate = 0x1000;
constexpr std::uint32_t kKeepContent = 0x2000;
// Files are created owner-only, as the crash-safe rewrites create them.
constexpr mode_t kFileMode = 0600;
constexpr mode_t kFolderMode = 0777;  // the umask applies

// Folders kept for the process once computed.
struct DirectoryCache {
    std::optional<std::string> user;
    std::optional<std::string> app;
};

// The local static is built on first use, so the cache is ready even for a caller that runs during
// static initialisation.
DirectoryCache& directoryCache() {
    static DirectoryCache cache;
    return cache;
}

// Failures of a truncation show in the lengths the callers read next.
bool truncateTo(int fd, off_t length) { return ::ftruncate(fd, length) == 0; }

bool hasPath(const std::optional<std::string>& path) { return path && !path->empty(); }

std::string withSlash(std::string path) {
    if (path.empty() || path.back() != '/') path += '/';
    return path;
}

}  // namespace

// ---- QMBCOrvFileBase --------------------------------------------------------

QMBCOrvFileBase::QMBCOrvFileBase() = default;

QMBCOrvFileBase::~QMBCOrvFileBase() {
    if (m_hFile >= 0) ::close(m_hFile);
}

// stat follows links and accepts folders, so a folder counts as existing while a link to a missing
// target does not.
bool QMBCOrvFileBase::FileExistEx(const std::optional<std::string>& strPath) {
    if (!hasPath(strPath)) return false;
    struct stat st {};
    return ::stat(strPath->c_str(), &st) == 0;
}

bool QMBCOrvFileBase::FileExist(const char* szPath) {
    if (!szPath) return false;
    return FileExistEx(std::string(szPath));
}

bool QMBCOrvFileBase::CreateFileEx(const std::optional<std::string>& strPath) {
    if (!hasPath(strPath)) return false;
    int fd = ::open(strPath->c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, kFileMode);
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

bool QMBCOrvFileBase::CreateDirctory(const char* szPath) {
    if (!szPath || !*szPath) return false;
    // False also when the folder is already there, so a false result alone does not mean the
    // folder is absent.
    return ::mkdir(szPath, kFolderMode) == 0;
}

bool QMBCOrvFileBase::ChangeToDirctory(const char* szPath) {
    if (!szPath || !*szPath) return false;
    return ::chdir(szPath) == 0;
}

QMBCHqDataBuffer QMBCOrvFileBase::GetDocumentDirectory() {
    QMBCHqDataBuffer buffer;
    buffer.CopyStr(withSlash(platform::Paths::documents()).c_str());
    return buffer;
}

// The pointer refers to the cached string and stays good only until ResetDirectoryCache drops it.
// The cache is filled before the log call, so a call back into this method from there finds the
// folder ready.
const char* QMBCOrvFileBase::GetAppUserDirectory() {
    DirectoryCache& cache = directoryCache();
    if (!cache.user) {
        cache.user = withSlash(platform::Paths::documents());
        QMBCMacFilePath::WriteLog("APP User:" + *cache.user);
    }
    return cache.user->c_str();
}

const char* QMBCOrvFileBase::GetAppDirectory() {
    DirectoryCache& cache = directoryCache();
    if (!cache.app) cache.app = withSlash(platform::Paths::bundle());
    return cache.app->c_str();
}

void QMBCOrvFileBase::ResetDirectoryCache() { directoryCache() = DirectoryCache{}; }

// ---- QMBCOrvFile ------------------------------------------------------------

bool QMBCOrvFile::Open(const char* szFileName, std::uint32_t nOpenFlags, void* /*pError*/) {
    if (!szFileName) return false;
    if (nOpenFlags & kCreate) {
        // Opened write only whatever access was asked for, because truncation needs a writable
        // descriptor even when the file is then used read only.
        int fd = ::open(szFileName, O_WRONLY | O_CREAT | O_CLOEXEC, kFileMode);
        if (fd < 0) return false;
        if (!(nOpenFlags & kKeepContent) && !truncateTo(fd, 0)) {
            ::close(fd);
            return false;
        }
        ::close(fd);
    }
    int access = O_RDWR;
    if ((nOpenFlags & kAccessMask) == kAccessReadOnly) access = O_RDONLY;
    if ((nOpenFlags & kAccessMask) == kAccessWriteOnly) access = O_WRONLY;
    int fd = ::open(szFileName, access | O_CLOEXEC);
    if (fd < 0) return false;
    // A folder opens for reading but holds no bytes to read.
    struct stat st {};
    // The check sits before Close, so a folder is turned away while the object still holds its
    // earlier file.
    if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        ::close(fd);
        return false;
    }
    // The previous file is released only once the new one is usable: a failed Open leaves the old
    // descriptor and its position in place. A create flag may already have emptied the named file
    // by then.
    Close();
    m_hFile = fd;
    return true;
}

std::int32_t QMBCOrvFile::Read(void* lpBuf, std::int32_t nCount) {
    if (!lpBuf || nCount <= 0 || !IsValid()) return 0;
    auto* p = static_cast<char*>(lpBuf);
    std::int32_t done = 0;
    while (done < nCount) {
        ssize_t n = ::read(m_hFile, p + done, static_cast<std::size_t>(nCount - done));
        // A signal can interrupt the call before any byte moves; that is no failure, so the same
        // request is repeated.
        if (n < 0 && errno == EINTR) continue;
        // End of file and errors both stop the loop and keep what has arrived: asking 16 bytes of
        // a 10-byte file returns 10.
        if (n <= 0) break;
        done += static_cast<std::int32_t>(n);
    }
    return done;
}

// Loops because the system may accept fewer bytes than offered. On false, the bytes written before
// the failure stay in the file.
bool QMBCOrvFile::Write(const void* lpBuf, std::int32_t nCount) {
    if (!IsValid()) return false;
    if (!lpBuf || nCount <= 0) return truncateTo(m_hFile, 0);
    const auto* p = static_cast<const char*>(lpBuf);
    std::int32_t done = 0;
    while (done < nCount) {
        ssize_t n = ::write(m_hFile, p + done, static_cast<std::size_t>(nCount - done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::int32_t>(n);
    }
    return true;
}

// With nFrom 2 a positive lOff counts back from the end, the opposite sign to lseek: length 100
// and lOff 10 give 90.
std::int32_t QMBCOrvFile::Seek(std::int32_t lOff, std::int32_t nFrom) {
    if (!IsValid()) return 0;
    off_t target = lOff;
    if (nFrom == 1) {
        target = ::lseek(m_hFile, 0, SEEK_CUR) + lOff;
    } else if (nFrom == 2) {
        target = static_cast<off_t>(GetLength()) - lOff;
    }
    // A target before the start is not applied; the position stays and is returned as it is.
    if (target >= 0) ::lseek(m_hFile, target, SEEK_SET);
    return GetPosition();
}

void QMBCOrvFile::SeekToBegin() {
    if (IsValid()) ::lseek(m_hFile, 0, SEEK_SET);
}

std::int32_t QMBCOrvFile::SeekToEnd() {
    if (!IsValid()) return 0;
    ::lseek(m_hFile, 0, SEEK_END);
    return GetPosition();
}

std::int32_t QMBCOrvFile::GetPosition() {
    if (!IsValid()) return -1;
    off_t pos = ::lseek(m_hFile, 0, SEEK_CUR);
    // Positions above 2147483647 do not fit the result and are reported as -1 instead of wrapping.
    if (pos < 0 || pos > std::numeric_limits<std::int32_t>::max()) return -1;
    return static_cast<std::int32_t>(pos);
}

std::int32_t QMBCOrvFile::GetLength() {
    if (!IsValid()) return -1;
    struct stat st {};
    if (::fstat(m_hFile, &st) != 0 || st.st_size > std::numeric_limits<std::int32_t>::max())
        return -1;
    return static_cast<std::int32_t>(st.st_size);
}

void QMBCOrvFile::SetLength(std::int32_t dwNewLen) {
    // Growing the file fills the new part with zeros; the position does not move either way.
    if (IsValid() && dwNewLen >= 0) truncateTo(m_hFile, dwNewLen);
}

void QMBCOrvFile::Close() {
    if (m_hFile >= 0) ::close(m_hFile);
    // Marks the object closed, so a second Close or the destructor does not close a descriptor
    // number the system may have reused.
    m_hFile = -1;
}

void QMBCOrvFile::ChangeUpdateTime(std::int64_t /*tTime*/) {}

void* QMBCOrvFile::ssfsopen(const char* /*szFileName*/, std::int32_t /*shflag*/,
                            std::int32_t /*nEmpty*/) {
    return nullptr;
}
