#pragma once
// Zip archives on minizip: a writer that adds files and whole folder trees,
// and a reader that lists entries and reads them into memory. Entry names
// are UTF-8 and marked so in the archive.
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// What the directory says of one entry.
struct VQZipEntryInfo {
    std::string name;
    unsigned long long uncompressedSize = 0;
    bool folder = false;  // the name ends in "/"
    bool link = false;    // a symbolic link (Unix mode in the external attributes)
};

// An archive read whole, and where minizip reads in it.
struct VQZipMemoryArchive {
    std::unique_ptr<char[]> bytes;
    std::size_t size = 0;
    std::size_t at = 0;
};

class VQZipArchive {
public:
    VQZipArchive() = default;
    // Closes whatever archive is still open.
    ~VQZipArchive();
    VQZipArchive(const VQZipArchive&) = delete;
    VQZipArchive& operator=(const VQZipArchive&) = delete;

    // Writing. CreateZipFile starts a new archive file (replacing one that
    // is there); entries are added until CloseZipFile writes the directory.
    bool CreateZipFile(const std::string& zipPath);
    // Adds the file at `path` under `newname`, deflated. A folder is added as
    // an empty entry (its name should end in "/"). False when no archive is
    // open or the file cannot be read.
    bool addFileToZip(const std::string& path, const std::string& newname);
    // A plain file is added under its path relative to currentFolder (with
    // or without a trailing "/"), or under its own name when it lies outside
    // that folder: entry names are never absolute. A folder is walked
    // recursively: every entry
    // except ".DS_Store" files is added under its path relative to the
    // folder, sub-folders with a trailing "/"; failures of single entries do
    // not count. False for a path that does not exist or when no archive is
    // open.
    bool addFolderToZip(const std::string& path, const std::string& currentFolder);
    bool CloseZipFile();

    // Reading.
    bool UnzipOpenFile(const std::string& zipPath);
    // The same with the archive read whole into memory first (false for a
    // file larger than maxBytes): an archive of many small entries is then
    // read without a seek and a read of the file for each of them.
    bool UnzipOpenFileInMemory(const std::string& zipPath, std::size_t maxBytes);
    // Entry names in archive order; none when no archive is open for reading
    // or its directory is damaged.
    std::optional<std::vector<std::string>> UnzipEntryNames();
    // The same with sizes and kinds.
    std::optional<std::vector<VQZipEntryInfo>> UnzipEntryInfos();
    // Every entry in archive order with its inflated content (none for a
    // folder), read in one pass; stops at the first entry that is damaged
    // or too large, or when visit answers false. False then, and for an
    // archive that is not open.
    bool UnzipReadAll(const std::function<bool(const VQZipEntryInfo&, const std::string&)>& visit);
    // The inflated content of the named entry; none when it is missing,
    // damaged (CRC) or larger than the reader accepts.
    std::optional<std::string> UnzipReadEntry(const std::string& name);
    bool UnzipCloseFile();

private:
    void* m_zipFile = nullptr;  // minizip's zipFile
    void* m_unzFile = nullptr;  // minizip's unzFile
    // The bytes of an archive opened in memory.
    std::unique_ptr<VQZipMemoryArchive> m_memory;
};
