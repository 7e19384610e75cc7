#pragma once
// A plain byte block with a cursor: the frame being sent or received by a
// session. Blocks are exactly the asked size, with no terminator room. The
// buffer alone makes, grows and frees its block; size() is always the
// block's size.
#include <cstdint>

class QMBCDataBuffer {
public:
    QMBCDataBuffer() = default;
    ~QMBCDataBuffer();
    QMBCDataBuffer(const QMBCDataBuffer& other);  // deep copy; throws std::bad_alloc
    QMBCDataBuffer& operator=(const QMBCDataBuffer& other);
    QMBCDataBuffer(QMBCDataBuffer&& other) noexcept;
    QMBCDataBuffer& operator=(QMBCDataBuffer&& other) noexcept;

    // Drops the old block, then makes nLen zero bytes with the cursor at 0;
    // 1, or 0 for nLen <= 0 or no memory (the old block is gone either way).
    int Alloc(std::int32_t nLen);
    void Free();  // only when a block is held: frees it and zeroes all fields
    // Makes the block at least nLen bytes long, keeping its bytes (those
    // beyond the old block are not set) and the cursor; size() becomes
    // the block's new size. 1, or 0 with the buffer as it was when memory
    // is short or nLen <= 0. A block already that long stays as it is.
    int Grow(std::int32_t nLen);
    // An absent or empty text leaves the old content as it was.
    void CopyStr(const char* text);
    void CopynStr(const char* data, std::int32_t nLen);

    // The block (none when there is none), its size and the cursor.
    char* data() { return m_pszBuffer; }
    const char* data() const { return m_pszBuffer; }
    std::int32_t size() const { return m_cbBuffer; }
    std::int32_t index() const { return m_nIndex; }
    void setM_nIndex(std::int32_t n) { m_nIndex = n; }

private:
    char* m_pszBuffer = nullptr;
    std::int32_t m_cbBuffer = 0;
    std::int32_t m_nIndex = 0;  // bytes already filled (receiving) or written out (sending)
};
