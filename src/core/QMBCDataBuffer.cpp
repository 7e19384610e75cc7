/*
 * Owns one heap block together with its byte count and an index. Every block comes from malloc,
 * calloc or realloc, so it must be released with free and never with delete. Replacing or dropping
 * the block sets the index back to 0, whereas Grow keeps it and copies or moves carry it along.
 * Running out of memory throws when copying, but Alloc and Grow report it by returning 0.
 */
#include "core/QMBCDataBuffer.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

QMBCDataBuffer::~QMBCDataBuffer() {
    std::free(m_pszBuffer);
}

QMBCDataBuffer::QMBCDataBuffer(const QMBCDataBuffer& other) : m_nIndex(other.m_nIndex) {
    // A source without bytes gives an empty buffer, and its index is not taken over.
    if (!other.m_pszBuffer || other.m_cbBuffer <= 0) {
        m_nIndex = 0;
        return;
    }
    m_pszBuffer = static_cast<char*>(std::malloc(static_cast<std::size_t>(other.m_cbBuffer)));
    if (!m_pszBuffer) throw std::bad_alloc();
    std::memcpy(m_pszBuffer, other.m_pszBuffer, static_cast<std::size_t>(other.m_cbBuffer));
    m_cbBuffer = other.m_cbBuffer;
}

QMBCDataBuffer& QMBCDataBuffer::operator=(const QMBCDataBuffer& other) {
    if (this != &other) {
        // The copy is made first, so a bad_alloc leaves this buffer as it was.
        QMBCDataBuffer copy(other);
        *this = std::move(copy);
    }
    return *this;
}

QMBCDataBuffer::QMBCDataBuffer(QMBCDataBuffer&& other) noexcept
    : m_pszBuffer(std::exchange(other.m_pszBuffer, nullptr)),
      m_cbBuffer(std::exchange(other.m_cbBuffer, 0)),
      m_nIndex(std::exchange(other.m_nIndex, 0)) {}

QMBCDataBuffer& QMBCDataBuffer::operator=(QMBCDataBuffer&& other) noexcept {
    if (this != &other) {
        std::free(m_pszBuffer);
        m_pszBuffer = std::exchange(other.m_pszBuffer, nullptr);
        m_cbBuffer = std::exchange(other.m_cbBuffer, 0);
        m_nIndex = std::exchange(other.m_nIndex, 0);
    }
    return *this;
}

int QMBCDataBuffer::Alloc(std::int32_t nLen) {
    std::free(m_pszBuffer);
    m_pszBuffer = nullptr;
    m_cbBuffer = 0;
    m_nIndex = 0;
    if (nLen <= 0) return 0;
    // calloc hands the block out zero-filled.
    m_pszBuffer = static_cast<char*>(std::calloc(static_cast<std::size_t>(nLen), 1));
    if (!m_pszBuffer) return 0;
    m_cbBuffer = nLen;
    return 1;
}

void QMBCDataBuffer::Free() {
    if (!m_pszBuffer) return;
    std::free(m_pszBuffer);
    m_pszBuffer = nullptr;
    m_cbBuffer = 0;
    m_nIndex = 0;
}

int QMBCDataBuffer::Grow(std::int32_t nLen) {
    if (nLen <= 0) return 0;
    // Never shrinks: a smaller request succeeds and leaves the size unchanged.
    if (m_pszBuffer && nLen <= m_cbBuffer) return 1;
    // realloc keeps the old bytes but does not set the added ones, so write them before reading.
    // On failure the old block is still valid and stays owned here.
    char* block = static_cast<char*>(std::realloc(m_pszBuffer, static_cast<std::size_t>(nLen)));
    if (!block) return 0;
    m_pszBuffer = block;
    m_cbBuffer = nLen;
    return 1;
}

void QMBCDataBuffer::CopyStr(const char* text) {
    if (!text || !*text) return;
    const std::size_t len = std::strlen(text);
    if (len > static_cast<std::size_t>(INT32_MAX)) return;
    // The terminating NUL is not counted or copied: "abc" gives a block of 3 bytes. Null or empty
    // text returns earlier and keeps the old contents.
    CopynStr(text, static_cast<std::int32_t>(len));
}

void QMBCDataBuffer::CopynStr(const char* data, std::int32_t nLen) {
    if (!data || nLen <= 0) return;
    // Built aside first so that a source inside the old block stays readable.
    char* block = static_cast<char*>(std::malloc(static_cast<std::size_t>(nLen)));
    if (!block) {
        // A failed copy leaves the buffer empty instead of keeping the old contents.
        Alloc(0);
        return;
    }
    std::memcpy(block, data, static_cast<std::size_t>(nLen));
    std::free(m_pszBuffer);
    m_pszBuffer = block;
    m_cbBuffer = nLen;
    m_nIndex = 0;
}
