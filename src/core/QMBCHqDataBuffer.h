#pragma once
// The universal byte and text buffer: requests are written into it, replies,
// files, settings values, codes and names are held in it. The bytes are GBK or
// UTF-8 as their producer wrote them; the buffer never converts on its own.
//
// Every block the buffer makes holds size() + 2 bytes or more and the two bytes
// beyond the length are zero, so a block filled to its length is still a
// NUL-terminated text. The block comes from malloc and belongs to the buffer,
// which alone changes it: others read and write the bytes through data(),
// up to size().
#include <cstdint>
#include <optional>
#include <string>

class QMBCHqDataBuffer {
public:
    // Lifetime and allocation.
    QMBCHqDataBuffer() = default;
    explicit QMBCHqDataBuffer(const char* text);  // an empty buffer, then CopyStr(text)
    ~QMBCHqDataBuffer();
    QMBCHqDataBuffer(const QMBCHqDataBuffer& other);  // deep copy; throws std::bad_alloc
    QMBCHqDataBuffer& operator=(const QMBCHqDataBuffer& other);
    QMBCHqDataBuffer(QMBCHqDataBuffer&& other) noexcept;
    QMBCHqDataBuffer& operator=(QMBCHqDataBuffer&& other) noexcept;

    // Free the block and zero the fields.
    void Free();
    void Empty();
    void ReleseData();
    // 2: same length already held, old bytes kept; 1: a fresh zeroed block
    // (m_nCount = nLen / nSize when nSize is positive and divides nLen);
    // 0: nLen <= 0 or no memory, the buffer is then empty.
    int AllocStruct(std::int32_t nLen, std::int32_t nSize);
    int Alloc(std::int32_t nLen);
    char* Alloc_KPe(std::int32_t nLen, std::int32_t nSize);  // the block, or none
    char* Alloc_IncludeSize_KPe(std::int32_t nLen, std::int32_t nSize);  // always none
    void SetCount(std::int32_t nCount);
    int SetStructCount(std::int32_t nSize);
    std::int32_t GetCount(std::int32_t nSize) const;
    // Room for at least max(nNeed, text length) bytes, keeping the bytes; grows
    // by doubling up to 1024 bytes and by 1024 above. None when out of memory.
    char* GetBuffer(std::int32_t nNeed);

    // State and access.
    bool IsValid() const;
    bool IsEmpty() const;
    char GetAt(std::int32_t nPos) const;
    std::int32_t GetLength() const;     // text length: bytes up to the first zero
    std::int32_t GetLengthMem() const;  // size(), 0 when not valid
    // The block (none when there is none) and its stated length; the block
    // always holds at least size() + 2 bytes.
    char* data() { return m_lpszBuffer; }
    const char* data() const { return m_lpszBuffer; }
    std::int32_t size() const { return m_cbBuffer; }
    std::int32_t count() const { return m_nCount; }
    void setM_nCount(std::int32_t n) { m_nCount = n; }
    // States a shorter length over the same block, for a block filled short
    // of what was asked: the bytes from nLen on become zero. Nothing for
    // nLen < 0 or nLen >= size().
    void Shrink(std::int32_t nLen);

    // Replacing the content.
    void CopyStr(const char* text);
    void CopyMem(const char* text);
    void CopynStr(const char* text, std::int32_t nLen);  // stops at a zero byte
    void CopyData(const void* data, std::int32_t nLen);  // keeps zero bytes
    int Copy(const QMBCHqDataBuffer* other);
    void Copy2UTF8(const char* text);  // stores the text only when it is UTF-8
    void AddStr2UTF8(const char* text);

    // Appending. size() grows by the piece's length.
    void cat(const char* lpsz, std::int32_t nLen, const char* lpsz1, std::int32_t nLen1);
    void catMem(const char* lpsz, std::int32_t nLen, const char* lpsz1, std::int32_t nLen1);
    void AddStr(const char* text, std::int32_t nLen);
    void AddStr(const char* text);
    void AddChar(char ch);
    void AddLong(std::int32_t nValue);
    // szFormat must hold exactly one integer conversion (d i u x X o, flags,
    // width, precision, optional l); anything else appends nothing, as does a
    // result of 128 characters or more.
    void AddLong(std::int32_t nValue, const char* szFormat);
    void AddRef(const QMBCHqDataBuffer* other);

    // Taking parts into a target; each returns the target's text.
    const char* Left(std::int32_t nLen, QMBCHqDataBuffer* target) const;
    const char* Right(std::int32_t nLen, QMBCHqDataBuffer* target) const;
    const char* Mid(std::int32_t nStart, QMBCHqDataBuffer* target, std::int32_t nLen) const;
    const char* LeftMem(std::int32_t nLen, QMBCHqDataBuffer* target) const;
    void CopyRightAndMove(std::int32_t nLen, std::int32_t nMoveLen);

    // Searching and comparing.
    std::int32_t Find(const char* text) const;
    std::int32_t ReverseFind(char ch) const;
    bool hasPrefix(const char* text) const;
    bool hasPrefixChar(char ch) const;
    bool hasSuffixChar(char ch) const;
    bool hasSuffix(const char* text) const;
    int Compare(const char* text) const;
    int CompareNoCase(const char* text) const;
    int CompareMem(const QMBCHqDataBuffer* other) const;
    int CompareMem(const char* data, std::int32_t nLen) const;
    static std::int32_t RmnSafeStringLen(const char* text);

    // Editing in place; nothing happens to a buffer that is not valid.
    void Trim();
    void TrimLeft();
    void TrimRight();
    void TrimEx();  // the Ex forms trim the byte 0x80 instead of the blank
    void TrimLeftEx();
    void TrimRightEx();
    QMBCHqDataBuffer& MakeUpper();
    QMBCHqDataBuffer& MakeLower();
    std::int32_t Replace(char chOld, char chNew);
    std::int32_t Replace(const char* szOld, const char* szNew);
    std::int32_t RemoveChar(char ch);

    // Conversion.
    std::optional<std::string> GetNsString() const;  // none unless valid UTF-8
    // szFormat takes red, green, blue (integer conversions) and then the first
    // nLen bytes of sz (%s, or %.*s with the length supplied); any other shape
    // leaves the buffer empty.
    const char* FormatWebItem(const char* szFormat, std::int32_t nColor, const char* sz,
                              std::int32_t nLen);

private:
    char* m_lpszBuffer = nullptr;
    std::int32_t m_cbBuffer = 0;
    std::int32_t m_nCount = 0;

    void install(char* block, std::int32_t nLen);
    void appendPiece(const char* piece, std::int32_t nLen);
    void trimByte(char byte, bool left, bool right);
    const char* text() const;
};
