#pragma once
// A small file object over a platform file descriptor, and the file and
// folder utilities every file of the client goes through.
//
// Open flags (a 32-bit word; other bits are ignored): flags & 3 is 1 for read
// only, 2 for write only, 0 or 3 for read and write; 0x1000 creates the file
// when missing and, without 0x2000, truncates it to length 0. The values in
// use are 0x10001 (read only, must exist), 0x10000 (read and write, must
// exist), 0x11000 (create or truncate, read and write) and 0x3002 (create
// when missing, keep content, write only).
#include "core/QMBCHqDataBuffer.h"

#include <cstdint>
#include <optional>
#include <string>

class QMBCOrvFileBase {
public:
    QMBCOrvFileBase();
    virtual ~QMBCOrvFileBase();
    QMBCOrvFileBase(const QMBCOrvFileBase&) = delete;
    QMBCOrvFileBase& operator=(const QMBCOrvFileBase&) = delete;

    // File utilities. A none or empty path gives false.
    static bool FileExistEx(const std::optional<std::string>& strPath);
    static bool FileExist(const char* szPath);
    // An empty file at the path (an existing file is emptied).
    static bool CreateFileEx(const std::optional<std::string>& strPath);
    // One folder level; the parent must exist.
    static bool CreateDirctory(const char* szPath);
    // Makes the path the process's current folder.
    static bool ChangeToDirctory(const char* szPath);

    // The Documents folder with a trailing "/".
    static QMBCHqDataBuffer GetDocumentDirectory();
    // The same, computed on the first call and kept for the process.
    static const char* GetAppUserDirectory();
    // The bundle folder with a trailing "/", computed on the first call and kept.
    static const char* GetAppDirectory();
    // Test support: forgets the kept folders, so that the next call computes
    // them again from the environment.
    static void ResetDirectoryCache();

    // Never filled; kept for callers that read it.
    const char* GetCurFileName() const { return m_szFileName; }

    // The open descriptor, -1 before the first open and after Close.
    int m_hFile = -1;
    char m_szFileName[260] = {};
};

class QMBCOrvFile : public QMBCOrvFileBase {
public:
    QMBCOrvFile() = default;

    // True when a descriptor was obtained. pError is not written.
    bool Open(const char* szFileName, std::uint32_t nOpenFlags, void* pError = nullptr);
    bool IsValid() const { return m_hFile >= 0; }
    // The descriptor while open, else -1.
    int getFileHandle() const { return m_hFile; }

    // Up to nCount bytes at the position; the number read. 0 for a none
    // block, a count of 0 or less or a closed file.
    std::int32_t Read(void* lpBuf, std::int32_t nCount);
    // nCount bytes at the position. A none block or a count of 0 or less
    // truncates the file to length 0. Nothing happens on a closed file.
    // True when every byte was written (or the file truncated).
    bool Write(const void* lpBuf, std::int32_t nCount);
    // nFrom 1: from the position; 2: the length minus lOff; otherwise lOff
    // itself. The new position; 0 on a closed file.
    std::int32_t Seek(std::int32_t lOff, std::int32_t nFrom);
    void SeekToBegin();
    std::int32_t SeekToEnd();      // the length; 0 on a closed file
    std::int32_t GetPosition();    // -1 on a closed file
    std::int32_t GetLength();      // position unchanged; -1 on a closed file
    void SetLength(std::int32_t dwNewLen);
    void Close();

    void ChangeUpdateTime(std::int64_t tTime);  // does nothing
    void* ssfsopen(const char* szFileName, std::int32_t shflag, std::int32_t nEmpty);  // none
};
