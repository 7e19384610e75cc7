/*
 * Writes zip archives from files and folders and reads them back through minizip. Writing and
 * reading have separate handles, so one object can hold an archive open for each at once. On the
 * write side an archive is created, entries are added one after another, and closing completes it.
 * The read side opens an archive from disk or wholly from memory, then lists or inflates its
 * entries by moving minizip's single current-entry position. An archive in memory is served by
 * callbacks over a buffer that must outlive the read handle.
 */
#include "core/VQZipArchive.h"

#include <unzip.h>
#include <zip.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kCopyChunkSize = 64 * 1024;
// An entry the reader holds in memory; larger ones are refused, so a
// hostile archive cannot exhaust memory.
constexpr std::size_t kMaxEntryBytes = 256u * 1024 * 1024;
constexpr unsigned long kUtf8NamesFlag = 0x800;
constexpr unsigned long kMsDosDirectoryAttribute = 0x10;
// Made on Unix (zip 3.0): unzip then takes names as they are, with no DOS
// code page conversion, and restores the permission bits.
constexpr unsigned long kVersionMadeByUnix = 3 << 8 | 30;
// The largest value of a 32-bit size field is itself the Zip64 marker, so a file of exactly this
// size already needs Zip64.
constexpr std::uint64_t kZip64Threshold = 0xFFFFFFFFull;
constexpr unsigned kDosEpochYear = 1980;
constexpr const char* kSkippedName = ".DS_Store";

// Builds the entry's time stamp and attributes. minizip takes the month from 0 and the full year,
// so March 2024 goes in as month 2 and year 2024, while std::tm holds 124 for that year.
zip_fileinfo entryInfo(const struct stat& st, bool directory) {
    zip_fileinfo info{};
    std::tm local{};
    const std::time_t mtime = st.st_mtime;
    if (localtime_r(&mtime, &local) && static_cast<unsigned>(local.tm_year + 1900) >= kDosEpochYear) {
        info.tmz_date.tm_sec = static_cast<uInt>(local.tm_sec);
        info.tmz_date.tm_min = static_cast<uInt>(local.tm_min);
        info.tmz_date.tm_hour = static_cast<uInt>(local.tm_hour);
        info.tmz_date.tm_mday = static_cast<uInt>(local.tm_mday);
        info.tmz_date.tm_mon = static_cast<uInt>(local.tm_mon);
        info.tmz_date.tm_year = static_cast<uInt>(local.tm_year + 1900);
    } else {
        // Zip dates start in 1980, so an older or unconvertible time becomes 1 January 1980. The
        // day must be set because 0 is no valid day; the month is already 0, which is January.
        info.tmz_date.tm_mday = 1;
        info.tmz_date.tm_year = kDosEpochYear;
    }
    // The Unix mode goes in the high half and the DOS attributes in the low one. A file of mode
    // 0100644 gives 0x81A40000, a folder of mode 040755 gives 0x41ED0010.
    info.external_fa = static_cast<uLong>(st.st_mode & 0xFFFF) << 16;
    if (directory) info.external_fa |= kMsDosDirectoryAttribute;
    return info;
}

bool endsWith(const std::string& text, const std::string& tail) {
    // The length test comes first, since the subtraction would wrap for a text shorter than the
    // tail.
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// The name of a plain file in the archive: its path below the base folder,
// however either is spelt (with or without a trailing "/"); a file outside
// the base folder goes in under its own name. Never an absolute or "../"
// name, which extracting tools refuse or turn into a write outside the
// target folder.
std::string entryNameOf(const std::string& path, const std::string& base) {
    // Works on the text of the path alone: "." and ".." are folded without touching the disk, and
    // symbolic links are not resolved.
    const fs::path file = fs::path(path).lexically_normal();
    if (!base.empty()) {
        const fs::path relative = file.lexically_relative(fs::path(base).lexically_normal());
        // Empty means the two paths have no common root, "." that they are the same, and a leading
        // ".." that the file lies outside. With base "/a/b", "/a/b/c/x" gives "c/x", while "/a/x"
        // gives "../x" and so falls through to "x".
        if (!relative.empty() && relative != "." && *relative.begin() != "..") return relative.generic_string();
    }
    return file.filename().string();
}

}  // namespace

// Closing here still completes an archive left open, but the result is lost; a caller who must
// know whether it was written calls CloseZipFile first.
VQZipArchive::~VQZipArchive() {
    CloseZipFile();
    UnzipCloseFile();
}

// An archive still open for writing is finished first, so its handle is not leaked.
bool VQZipArchive::CreateZipFile(const std::string& zipPath) {
    CloseZipFile();
    m_zipFile = zipOpen64(zipPath.c_str(), APPEND_STATUS_CREATE);
    return m_zipFile != nullptr;
}

bool VQZipArchive::addFileToZip(const std::string& path, const std::string& newname) {
    if (!m_zipFile || newname.empty()) return false;
    // stat follows symbolic links, so a link is stored as the file or folder it points to, and a
    // dangling one is refused.
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return false;
    const bool directory = S_ISDIR(st.st_mode);
    // The source is opened before the entry is started, so an unreadable file leaves no entry
    // behind in the archive.
    std::FILE* in = nullptr;
    if (!directory) {
        in = std::fopen(path.c_str(), "rb");
        if (!in) return false;
    }
    const zip_fileinfo info = entryInfo(st, directory);
    // Zip64 has to be chosen before any data is written, so the choice rests on the size stat
    // reported.
    const int zip64 = !directory && static_cast<std::uint64_t>(st.st_size) >= kZip64Threshold ? 1 : 0;
    // Negative window bits make raw deflate data without a zlib header, as the zip format wants.
    if (zipOpenNewFileInZip4_64(m_zipFile, newname.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                                Z_DEFLATED, Z_DEFAULT_COMPRESSION, 0, -MAX_WBITS, DEF_MEM_LEVEL,
                                Z_DEFAULT_STRATEGY, nullptr, 0, kVersionMadeByUnix, kUtf8NamesFlag,
                                zip64) != ZIP_OK) {
        if (in) std::fclose(in);
        return false;
    }
    bool ok = true;
    if (in) {
        std::string chunk(kCopyChunkSize, '\0');
        for (;;) {
            const std::size_t n = std::fread(chunk.data(), 1, chunk.size(), in);
            if (n > 0 && zipWriteInFileInZip(m_zipFile, chunk.data(), static_cast<unsigned>(n)) != ZIP_OK) {
                ok = false;
                break;
            }
            // A short read is tested only after its bytes are written, so the last piece is kept.
            // A file of 150000 bytes goes through as 65536, 65536 and 18928; one of 131072 needs a
            // third read, which returns 0 and writes nothing.
            if (n < chunk.size()) {
                if (std::ferror(in)) ok = false;
                if (std::ferror(in) || std::feof(in)) break;
            }
        }
        std::fclose(in);
    }
    // Closing flushes the compressor and records the CRC and sizes, so it can fail even when every
    // chunk was accepted. It also runs after a failed copy.
    if (zipCloseFileInZip(m_zipFile) != ZIP_OK) ok = false;
    return ok;
}

// currentFolder matters only when path is a plain file; a folder's contents are named relative to
// the folder itself. Inside the walk an entry that cannot be added is passed over and the rest
// still go in.
bool VQZipArchive::addFolderToZip(const std::string& path, const std::string& currentFolder) {
    if (!m_zipFile) return false;
    std::error_code ec;
    const fs::path folder(path);
    if (!fs::exists(folder, ec)) return false;
    if (!fs::is_directory(folder, ec)) return addFileToZip(path, entryNameOf(path, currentFolder));

    fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec);
    for (; !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        // For folder "/data/docs" the file "/data/docs/img/a.png" becomes "img/a.png". The folder
        // itself gets no entry, but each subfolder does, so empty ones survive.
        const std::string relative = it->path().lexically_relative(folder).generic_string();
        if (endsWith(relative, kSkippedName)) continue;
        // A separate error code keeps a failed type query from ending the loop, which stops on ec.
        std::error_code typeError;
        if (it->is_directory(typeError))
            addFileToZip(it->path().string(), relative + "/");
        else
            addFileToZip(it->path().string(), relative);
    }
    return true;
}

bool VQZipArchive::CloseZipFile() {
    if (!m_zipFile) return false;
    const bool ok = zipClose(m_zipFile, nullptr) == ZIP_OK;
    // zipClose frees the handle even when it fails, so it must be dropped in either case.
    m_zipFile = nullptr;
    return ok;
}

bool VQZipArchive::UnzipOpenFile(const std::string& zipPath) {
    UnzipCloseFile();
    m_unzFile = unzOpen64(zipPath.c_str());
    return m_unzFile != nullptr;
}

namespace {

// minizip's file functions over an archive held in memory.
using MemoryArchive = VQZipMemoryArchive;

// The returned pointer becomes the stream argument of the other callbacks, which is why they cast
// it to the archive. Modes other than plain reading are refused.
voidpf ZCALLBACK memoryOpen(voidpf opaque, const void*, int mode) {
    if ((mode & ZLIB_FILEFUNC_MODE_READWRITEFILTER) != ZLIB_FILEFUNC_MODE_READ) return nullptr;
    static_cast<MemoryArchive*>(opaque)->at = 0;
    return opaque;
}

uLong ZCALLBACK memoryRead(voidpf, voidpf stream, void* buf, uLong size) {
    auto* archive = static_cast<MemoryArchive*>(stream);
    // The position never passes the size, so the subtraction cannot wrap. With size 100 and
    // position 90, a request for 32 bytes yields 10.
    const std::size_t n = std::min<std::size_t>(size, archive->size - archive->at);
    std::memcpy(buf, archive->bytes.get() + archive->at, n);
    archive->at += n;
    return static_cast<uLong>(n);
}

uLong ZCALLBACK memoryWrite(voidpf, voidpf, const void*, uLong) { return 0; }

ZPOS64_T ZCALLBACK memoryTell(voidpf, voidpf stream) { return static_cast<MemoryArchive*>(stream)->at; }

long ZCALLBACK memorySeek(voidpf, voidpf stream, ZPOS64_T offset, int origin) {
    auto* archive = static_cast<MemoryArchive*>(stream);
    std::uint64_t base = 0;
    switch (origin) {
    case ZLIB_FILEFUNC_SEEK_SET: base = 0; break;
    case ZLIB_FILEFUNC_SEEK_CUR: base = archive->at; break;
    case ZLIB_FILEFUNC_SEEK_END: base = archive->size; break;
    default: return -1;
    }
    // Checked by subtraction so that a huge offset cannot overflow the sum. With size 100 and
    // position 40, a relative seek of 60 lands on the end and 61 fails, leaving the position
    // unchanged.
    if (offset > archive->size - base) return -1;
    archive->at = static_cast<std::size_t>(base + offset);
    return 0;
}

// Nothing is released here: the buffer belongs to m_memory, which UnzipCloseFile frees.
int ZCALLBACK memoryClose(voidpf, voidpf) { return 0; }

int ZCALLBACK memoryError(voidpf, voidpf) { return 0; }

}  // namespace

bool VQZipArchive::UnzipOpenFileInMemory(const std::string& zipPath, std::size_t maxBytes) {
    UnzipCloseFile();
    std::FILE* file = std::fopen(zipPath.c_str(), "rb");
    if (!file) return false;
    auto memory = std::make_unique<VQZipMemoryArchive>();
    struct stat info {};
    // The size is taken from the open descriptor, so it belongs to the very file that is read
    // next. Empty files, non-regular files and those above maxBytes are refused before any
    // allocation.
    bool ok = ::fstat(::fileno(file), &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0 &&
              static_cast<std::uint64_t>(info.st_size) <= maxBytes;
    if (ok) {
        memory->size = static_cast<std::size_t>(info.st_size);
        // A failed allocation gives null and so a false result, not an exception. A file that
        // yields fewer bytes than its reported size is refused too.
        memory->bytes.reset(new (std::nothrow) char[memory->size]);
        ok = memory->bytes && std::fread(memory->bytes.get(), 1, memory->size, file) == memory->size;
    }
    std::fclose(file);
    if (!ok) return false;
    zlib_filefunc64_def functions{};
    functions.zopen64_file = memoryOpen;
    functions.zread_file = memoryRead;
    functions.zwrite_file = memoryWrite;
    functions.ztell64_file = memoryTell;
    functions.zseek64_file = memorySeek;
    functions.zclose_file = memoryClose;
    functions.zerror_file = memoryError;
    functions.opaque = memory.get();
    m_unzFile = unzOpen2_64(zipPath.c_str(), &functions);
    if (!m_unzFile) return false;
    // Moving the unique_ptr keeps the object at its address, so the raw pointer given to minizip
    // as opaque stays valid.
    m_memory = std::move(memory);
    return true;
}

std::optional<std::vector<std::string>> VQZipArchive::UnzipEntryNames() {
    if (!m_unzFile) return std::nullopt;
    std::vector<std::string> names;
    int status = unzGoToFirstFile(m_unzFile);
    while (status == UNZ_OK) {
        unz_file_info64 info{};
        if (unzGetCurrentFileInfo64(m_unzFile, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
            return std::nullopt;
        // The first call supplies only the name's length and the second fills the buffer, which is
        // exactly that long and needs no terminator.
        std::string name(info.size_filename, '\0');
        if (unzGetCurrentFileInfo64(m_unzFile, &info, name.data(), static_cast<uLong>(name.size()), nullptr,
                                    0, nullptr, 0) != UNZ_OK)
            return std::nullopt;
        names.push_back(std::move(name));
        status = unzGoToNextFile(m_unzFile);
    }
    // The loop also ends on a read error; only the end-of-list status proves the listing is
    // complete, so a partial list is never returned.
    if (status != UNZ_END_OF_LIST_OF_FILE) return std::nullopt;
    return names;
}

namespace {

// What the directory says of the current entry; none when it cannot be read.
std::optional<VQZipEntryInfo> currentEntryInfo(void* unz) {
    unz_file_info64 info{};
    if (unzGetCurrentFileInfo64(unz, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) return std::nullopt;
    VQZipEntryInfo entry;
    entry.name.assign(info.size_filename, '\0');
    if (unzGetCurrentFileInfo64(unz, &info, entry.name.data(), static_cast<uLong>(entry.name.size()), nullptr, 0,
                                nullptr, 0) != UNZ_OK)
        return std::nullopt;
    entry.uncompressedSize = info.uncompressed_size;
    entry.folder = !entry.name.empty() && entry.name.back() == '/';
    // Archives made on Unix keep the file mode in the high half.
    constexpr unsigned kUnixMadeBy = 3;
    // The high byte names the system that made the entry: archives written here carry 3 << 8 | 30,
    // or 798, and 798 >> 8 is 3.
    if ((info.version >> 8) == kUnixMadeBy) entry.link = S_ISLNK(static_cast<mode_t>(info.external_fa >> 16));
    return entry;
}

// The current entry inflated through the chunk; none when it is damaged
// (CRC) or larger than the reader accepts.
std::optional<std::string> readCurrentEntry(void* unz, std::string& chunk) {
    if (unzOpenCurrentFile(unz) != UNZ_OK) return std::nullopt;
    std::string content;
    bool ok = true;
    for (;;) {
        const int n = unzReadCurrentFile(unz, chunk.data(), static_cast<unsigned>(chunk.size()));
        // The limit counts bytes really inflated, not the size the directory declares, and is
        // tested before appending. A negative n is caught first, as its cast would be huge.
        if (n < 0 || content.size() + static_cast<std::size_t>(n) > kMaxEntryBytes) {
            ok = false;
            break;
        }
        if (n == 0) break;
        content.append(chunk.data(), static_cast<std::size_t>(n));
    }
    // Closing checks the CRC of an entry read to its end.
    if (unzCloseCurrentFile(unz) != UNZ_OK) ok = false;
    if (!ok) return std::nullopt;
    return content;
}

}  // namespace

std::optional<std::vector<VQZipEntryInfo>> VQZipArchive::UnzipEntryInfos() {
    if (!m_unzFile) return std::nullopt;
    std::vector<VQZipEntryInfo> entries;
    int status = unzGoToFirstFile(m_unzFile);
    while (status == UNZ_OK) {
        auto entry = currentEntryInfo(m_unzFile);
        if (!entry) return std::nullopt;
        entries.push_back(std::move(*entry));
        status = unzGoToNextFile(m_unzFile);
    }
    if (status != UNZ_END_OF_LIST_OF_FILE) return std::nullopt;
    return entries;
}

// Entries are visited in directory order, folders with empty content. False from visit stops the
// walk and looks the same to the caller as a damaged entry. The visitor must not call this
// object's other read methods, since they move or close the current entry.
bool VQZipArchive::UnzipReadAll(const std::function<bool(const VQZipEntryInfo&, const std::string&)>& visit) {
    if (!m_unzFile) return false;
    std::string chunk(kCopyChunkSize, '\0');
    int status = unzGoToFirstFile(m_unzFile);
    while (status == UNZ_OK) {
        const auto entry = currentEntryInfo(m_unzFile);
        if (!entry) return false;
        std::optional<std::string> content = std::string();
        if (!entry->folder) content = readCurrentEntry(m_unzFile, chunk);
        if (!content || !visit(*entry, *content)) return false;
        status = unzGoToNextFile(m_unzFile);
    }
    return status == UNZ_END_OF_LIST_OF_FILE;
}

std::optional<std::string> VQZipArchive::UnzipReadEntry(const std::string& name) {
    // The 1 makes the name match case-sensitive. Locating moves the current entry, as the listing
    // methods do.
    if (!m_unzFile || unzLocateFile(m_unzFile, name.c_str(), 1) != UNZ_OK) return std::nullopt;
    if (unzOpenCurrentFile(m_unzFile) != UNZ_OK) return std::nullopt;
    std::string content;
    std::string chunk(kCopyChunkSize, '\0');
    bool ok = true;
    for (;;) {
        const int n = unzReadCurrentFile(m_unzFile, chunk.data(), static_cast<unsigned>(chunk.size()));
        if (n < 0 || content.size() + static_cast<std::size_t>(n) > kMaxEntryBytes) {
            ok = false;
            break;
        }
        if (n == 0) break;
        content.append(chunk.data(), static_cast<std::size_t>(n));
    }
    // Closing checks the CRC of an entry read to its end.
    if (unzCloseCurrentFile(m_unzFile) != UNZ_OK) ok = false;
    if (!ok) return std::nullopt;
    return content;
}

bool VQZipArchive::UnzipCloseFile() {
    if (!m_unzFile) return false;
    const bool ok = unzClose(m_unzFile) == UNZ_OK;
    m_unzFile = nullptr;
    // The buffer goes only after unzClose, because the handle refers to it until then. For an
    // archive opened from disk there is nothing to free.
    m_memory.reset();
    return ok;
}
