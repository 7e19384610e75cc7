/*
 * Implements an owned block of bytes that serves as text, as raw memory or as an array of equal
 * structs. m_cbBuffer is the block's size, while the text ends at the first NUL inside it, so the
 * two lengths can differ and each method picks the one it needs. Methods that replace the content
 * build a fresh block and hand it to install, appending goes through appendPiece, and GetBuffer
 * enlarges an existing block with realloc. Formatting calls split the caller's printf format into
 * single conversions before any of it reaches snprintf.
 */
#include "core/QMBCHqDataBuffer.h"

#include "platform/TextCodec.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <string_view>
#include <utility>
#include <vector>

namespace {

// Every block has two bytes past m_cbBuffer. They hold the NUL when the text fills the block, and
// in-place edits may write a terminator at index m_cbBuffer.
constexpr std::int32_t kSlackBytes = 2;
// Leaves room for the spare bytes within a 32-bit size: 2147483647 - 2 = 2147483645.
constexpr std::int64_t kMaxBlock = std::numeric_limits<std::int32_t>::max() - kSlackBytes;
constexpr std::int64_t kDoublingLimit = 1024;
constexpr std::int64_t kGrowthStep = 1024;
constexpr std::size_t kLongPieceLimit = 128;
constexpr std::int32_t kWebItemExtra = 64;

// calloc zeroes the content and the spare bytes, so a shorter text copied in is already
// terminated. GetBuffer passes blocks to realloc and the owner calls std::free, so they must stay
// on the C heap.
char* newBlock(std::int64_t nLen) {
    return static_cast<char*>(std::calloc(static_cast<std::size_t>(nLen) + kSlackBytes, 1));
}

std::size_t boundedLen(const char* p, std::int64_t n) {
    return ::strnlen(p, static_cast<std::size_t>(n));
}

char asciiLower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

char asciiUpper(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// One conversion of a caller's printf format, with the literal text before it.
struct Conversion {
    std::string format;  // literal text before it, then the conversion itself
    char type = 0;       // d i u x X o s
    bool isLong = false;
    // Set for "%.*s", where snprintf expects an int length ahead of the text.
    bool starPrecision = false;
};

// Splits a format into conversions; false for anything outside the small
// integer/text subset (%n, '*' widths, other length modifiers, a lone '%',
// flags that printf does not define for the conversion).
// The literal text after the last conversion is appended to that conversion.
bool parseFormat(const char* format, std::vector<Conversion>& out) {
    // The format "#%02X%02X%02X %s" yields the four formats "#%02X", "%02X", "%02X" and " %s". out
    // may already hold entries when the result is false, so callers use it only on success.
    std::string literal;
    const char* p = format;
    while (*p) {
        if (*p != '%') {
            literal += *p++;
            continue;
        }
        if (p[1] == '%') {
            // The pair stays doubled because this text is handed to snprintf again, which prints
            // it as one percent sign.
            literal += "%%";
            p += 2;
            continue;
        }
        Conversion conv;
        const char* start = p++;
        bool alternate = false;
        bool zeroPad = false;
        // strchr also matches the terminating NUL, so the end of the format has to be tested
        // first.
        while (*p && std::strchr("-+ #0", *p)) {
            alternate = alternate || *p == '#';
            zeroPad = zeroPad || *p == '0';
            ++p;
        }
        while (*p >= '0' && *p <= '9') ++p;
        if (*p == '.') {
            ++p;
            if (*p == '*') {
                conv.starPrecision = true;
                ++p;
            } else {
                while (*p >= '0' && *p <= '9') ++p;
            }
        }
        // One l is accepted; the second l of "ll" then fails the type test below, as do h and a
        // '*' width.
        if (*p == 'l') {
            conv.isLong = true;
            ++p;
        }
        if (*p == '\0' || !std::strchr("diuxXos", *p)) return false;
        conv.type = *p++;
        if (conv.type == 's' && conv.isLong) return false;
        // formatInteger passes a single value, so a star on an integer would make snprintf read an
        // argument that is not there.
        if (conv.type != 's' && conv.starPrecision) return false;
        // printf leaves these combinations undefined.
        if (alternate && !std::strchr("oxX", conv.type)) return false;
        if (zeroPad && conv.type == 's') return false;
        conv.format = literal + std::string(start, p);
        literal.clear();
        out.push_back(std::move(conv));
    }
    if (!literal.empty()) {
        if (out.empty()) return false;
        out.back().format += literal;
    }
    return true;
}

bool isIntegerConversion(const Conversion& c) {
    return c.type != 's';
}

// snprintf of one conversion into out (at most size bytes with the NUL);
// returns snprintf's count, which is size or more when the output was cut.
int formatInteger(const Conversion& c, std::int32_t value, char* out, std::size_t size) {
    // The casts make the argument type match the conversion, as varargs need. Unsigned conversions
    // go through 32 bits first, so -1 with %lx prints ffffffff even where long has 64 bits.
    const bool isSigned = c.type == 'd' || c.type == 'i';
    if (isSigned && c.isLong)
        return std::snprintf(out, size, c.format.c_str(), static_cast<long>(value));
    if (isSigned) return std::snprintf(out, size, c.format.c_str(), static_cast<int>(value));
    const auto bits = static_cast<std::uint32_t>(value);
    if (c.isLong)
        return std::snprintf(out, size, c.format.c_str(), static_cast<unsigned long>(bits));
    return std::snprintf(out, size, c.format.c_str(), static_cast<unsigned>(bits));
}

int formatText(const Conversion& c, const std::string& text, char* out, std::size_t size) {
    if (c.starPrecision)
        return std::snprintf(out, size, c.format.c_str(), static_cast<int>(text.size()),
                             text.c_str());
    return std::snprintf(out, size, c.format.c_str(), text.c_str());
}

}  // namespace

// ---- lifetime -------------------------------------------------------------

QMBCHqDataBuffer::QMBCHqDataBuffer(const char* text) {
    CopyStr(text);
}

QMBCHqDataBuffer::~QMBCHqDataBuffer() {
    std::free(m_lpszBuffer);
}

QMBCHqDataBuffer::QMBCHqDataBuffer(const QMBCHqDataBuffer& other) : m_nCount(other.m_nCount) {
    // The count is carried over even when there is no block to copy.
    if (!other.IsValid()) return;
    char* block = newBlock(other.m_cbBuffer);
    if (!block) throw std::bad_alloc();
    std::memcpy(block, other.m_lpszBuffer, static_cast<std::size_t>(other.m_cbBuffer));
    m_lpszBuffer = block;
    m_cbBuffer = other.m_cbBuffer;
}

QMBCHqDataBuffer& QMBCHqDataBuffer::operator=(const QMBCHqDataBuffer& other) {
    if (this != &other) {
        // The copy is made before the old block goes, so std::bad_alloc leaves this buffer
        // unchanged.
        QMBCHqDataBuffer copy(other);
        *this = std::move(copy);
    }
    return *this;
}

QMBCHqDataBuffer::QMBCHqDataBuffer(QMBCHqDataBuffer&& other) noexcept
    : m_lpszBuffer(std::exchange(other.m_lpszBuffer, nullptr)),
      m_cbBuffer(std::exchange(other.m_cbBuffer, 0)),
      m_nCount(std::exchange(other.m_nCount, 0)) {}

QMBCHqDataBuffer& QMBCHqDataBuffer::operator=(QMBCHqDataBuffer&& other) noexcept {
    if (this != &other) {
        std::free(m_lpszBuffer);
        m_lpszBuffer = std::exchange(other.m_lpszBuffer, nullptr);
        m_cbBuffer = std::exchange(other.m_cbBuffer, 0);
        m_nCount = std::exchange(other.m_nCount, 0);
    }
    return *this;
}

// Takes ownership of block and frees the old one, so the source must have been copied by now. The
// count goes back to 0, and callers that know it set it afterwards.
void QMBCHqDataBuffer::install(char* block, std::int32_t nLen) {
    std::free(m_lpszBuffer);
    m_lpszBuffer = block;
    m_cbBuffer = nLen;
    m_nCount = 0;
}

void QMBCHqDataBuffer::Free() {
    std::free(m_lpszBuffer);
    m_lpszBuffer = nullptr;
    m_cbBuffer = 0;
    m_nCount = 0;
}

void QMBCHqDataBuffer::Empty() {
    Free();
}

void QMBCHqDataBuffer::ReleseData() {
    Free();
}

// Returns 0 with the buffer freed on a bad size or no memory, 1 for a new zeroed block, and 2 when
// the block already has this size. In that last case the bytes and the count stay as they were. A
// new block of 24 bytes with nSize 8 gets count 3; with 25 bytes the count is 0.
int QMBCHqDataBuffer::AllocStruct(std::int32_t nLen, std::int32_t nSize) {
    if (nLen <= 0) {
        Free();
        return 0;
    }
    if (m_lpszBuffer && m_cbBuffer == nLen) return 2;
    char* block = nLen <= kMaxBlock ? newBlock(nLen) : nullptr;
    if (!block) {
        Free();
        return 0;
    }
    install(block, nLen);
    if (nSize > 0 && nLen % nSize == 0) m_nCount = nLen / nSize;
    return 1;
}

int QMBCHqDataBuffer::Alloc(std::int32_t nLen) {
    // -1 keeps AllocStruct from deriving a count, so a new block has count 0.
    return AllocStruct(nLen, -1);
}

char* QMBCHqDataBuffer::Alloc_KPe(std::int32_t nLen, std::int32_t nSize) {
    // A block kept at its size also counts as success, so the returned bytes may hold old content.
    return AllocStruct(nLen, nSize) ? m_lpszBuffer : nullptr;
}

char* QMBCHqDataBuffer::Alloc_IncludeSize_KPe(std::int32_t, std::int32_t) {
    return nullptr;
}

void QMBCHqDataBuffer::Shrink(std::int32_t nLen) {
    // Only shortens, and without giving memory back. Clearing the tail ends the text at the new
    // size at the latest. After Shrink(0) the block is still owned but IsValid is false. The count
    // is not adjusted.
    if (!m_lpszBuffer || nLen < 0 || nLen >= m_cbBuffer) return;
    std::memset(m_lpszBuffer + nLen, 0, static_cast<std::size_t>(m_cbBuffer - nLen));
    m_cbBuffer = nLen;
}

void QMBCHqDataBuffer::SetCount(std::int32_t nCount) {
    if (nCount > 0) m_nCount = nCount;
}

int QMBCHqDataBuffer::SetStructCount(std::int32_t nSize) {
    if (nSize <= 0 || m_cbBuffer % nSize != 0) return 0;
    m_nCount = m_cbBuffer / nSize;
    return 1;
}

std::int32_t QMBCHqDataBuffer::GetCount(std::int32_t nSize) const {
    if (nSize == 0) return 0;
    const std::int64_t cb = m_cbBuffer;
    if (cb % nSize != 0) return 0;
    return static_cast<std::int32_t>(cb / nSize);
}

char* QMBCHqDataBuffer::GetBuffer(std::int32_t nNeed) {
    // Never asks for less than the current text. When the size is too large or memory is short the
    // result is nullptr and the old block is still held; after a successful grow, earlier pointers
    // into the block are invalid.
    const std::int64_t want = std::max<std::int64_t>(nNeed, GetLength());
    if (m_lpszBuffer && m_cbBuffer >= want) return m_lpszBuffer;
    if (want <= 0) return m_lpszBuffer;
    const std::int64_t old = m_lpszBuffer ? std::max<std::int32_t>(m_cbBuffer, 0) : 0;
    // Small blocks double and larger ones gain 1024, unless more is asked for: 100 bytes with 120
    // needed become 200, 2000 with 2100 needed become 3024, and 100 with 500 needed become 500.
    std::int64_t cap = old <= kDoublingLimit ? old * 2 : old + kGrowthStep;
    cap = std::min(std::max(cap, want), kMaxBlock);
    if (cap < want) return nullptr;
    char* block = static_cast<char*>(
        std::realloc(m_lpszBuffer, static_cast<std::size_t>(cap) + kSlackBytes));
    if (!block) return nullptr;
    // realloc does not set the new bytes. Clearing starts at old and covers the spare bytes, so
    // the text stays terminated.
    std::memset(block + old, 0, static_cast<std::size_t>(cap - old) + kSlackBytes);
    m_lpszBuffer = block;
    m_cbBuffer = static_cast<std::int32_t>(cap);
    return block;
}

// ---- state ----------------------------------------------------------------

bool QMBCHqDataBuffer::IsValid() const {
    return m_cbBuffer > 0 && m_lpszBuffer;
}

bool QMBCHqDataBuffer::IsEmpty() const {
    return !IsValid() || m_lpszBuffer[0] == '\0';
}

char QMBCHqDataBuffer::GetAt(std::int32_t nPos) const {
    if (!IsValid() || nPos < 0 || nPos >= m_cbBuffer) return '\0';
    return m_lpszBuffer[nPos];
}

std::int32_t QMBCHqDataBuffer::GetLength() const {
    if (!IsValid()) return 0;
    // The text may fill the block, so the search is bounded by the block's size; raw bytes count
    // only up to the first zero.
    return static_cast<std::int32_t>(boundedLen(m_lpszBuffer, m_cbBuffer));
}

std::int32_t QMBCHqDataBuffer::GetLengthMem() const {
    return IsValid() ? m_cbBuffer : 0;
}

const char* QMBCHqDataBuffer::text() const {
    return IsEmpty() ? "" : m_lpszBuffer;
}

// ---- replacing ------------------------------------------------------------
// The new block is built before the old one goes, so a source inside this
// buffer's own block is safe.

void QMBCHqDataBuffer::CopyStr(const char* text) {
    if (!text) {
        Free();
        return;
    }
    // An empty text has length 0 and therefore frees the buffer rather than making an empty block.
    CopyData(text, RmnSafeStringLen(text));
}

void QMBCHqDataBuffer::CopyMem(const char* text) {
    CopyStr(text);
}

void QMBCHqDataBuffer::CopynStr(const char* text, std::int32_t nLen) {
    if (!text || nLen <= 0) {
        Free();
        return;
    }
    char* block = newBlock(nLen);
    if (!block) {
        Free();
        return;
    }
    // The copy stops at a NUL but the block keeps the asked size: "abc" with nLen 5 gives size 5
    // and a text of 3.
    std::memcpy(block, text, boundedLen(text, nLen));
    install(block, nLen);
}

void QMBCHqDataBuffer::CopyData(const void* data, std::int32_t nLen) {
    if (!data || nLen <= 0) {
        Free();
        return;
    }
    char* block = newBlock(nLen);
    if (!block) {
        Free();
        return;
    }
    std::memcpy(block, data, static_cast<std::size_t>(nLen));
    install(block, nLen);
}

int QMBCHqDataBuffer::Copy(const QMBCHqDataBuffer* other) {
    if (other == this) return IsValid() ? 1 : 0;
    if (!other || !other->IsValid()) {
        Free();
        return 0;
    }
    CopyData(other->m_lpszBuffer, other->m_cbBuffer);
    if (!IsValid()) return 0;
    // install cleared the count, so it is restored after the copy.
    m_nCount = other->m_nCount;
    return 1;
}

void QMBCHqDataBuffer::Copy2UTF8(const char* text) {
    if (!text) {
        Free();
        return;
    }
    const std::string_view bytes(text);
    // Nothing is converted: bytes that fail both checks leave the buffer empty.
    if (platform::isAscii(bytes) || platform::isValidUtf8(bytes))
        CopynStr(text, static_cast<std::int32_t>(bytes.size()));
    else
        Free();
}

void QMBCHqDataBuffer::AddStr2UTF8(const char* text) {
    Free();
    AddStr(text);
}

// ---- appending ------------------------------------------------------------

void QMBCHqDataBuffer::cat(const char* lpsz, std::int32_t nLen, const char* lpsz1,
                           std::int32_t nLen1) {
    // Joins two texts; a length of 0 or less means up to the NUL. The second text starts where the
    // first one ends, but the size is the sum of the lengths: "ab" with 4 and "cd" with 2 give the
    // text "abcd" in 6 bytes. Two null pointers change nothing, while a zero total or lack of
    // memory frees the buffer.
    if (!lpsz && !lpsz1) return;
    const std::int64_t n0 = !lpsz ? 0 : nLen > 0 ? nLen : std::int64_t(std::strlen(lpsz));
    const std::int64_t n1 = !lpsz1 ? 0 : nLen1 > 0 ? nLen1 : std::int64_t(std::strlen(lpsz1));
    const std::int64_t total = n0 + n1;
    char* block = total > 0 && total <= kMaxBlock ? newBlock(total) : nullptr;
    if (!block) {
        Free();
        return;
    }
    std::size_t used = 0;
    if (lpsz) {
        used = boundedLen(lpsz, n0);
        std::memcpy(block, lpsz, used);
    }
    if (lpsz1) std::memcpy(block + used, lpsz1, boundedLen(lpsz1, n1));
    install(block, static_cast<std::int32_t>(total));
}

void QMBCHqDataBuffer::catMem(const char* lpsz, std::int32_t nLen, const char* lpsz1,
                              std::int32_t nLen1) {
    // Unlike cat, zeros inside the first part stay and the second part starts at n0: "ab" and two
    // zero bytes with 4, then "cd" with 2, puts "cd" at offset 4.
    if (!lpsz && !lpsz1) return;
    const std::int64_t n0 = !lpsz ? 0 : nLen >= 1 ? nLen : std::int64_t(std::strlen(lpsz));
    const std::int64_t n1 = !lpsz1 ? 0 : nLen1 >= 1 ? nLen1 : std::int64_t(std::strlen(lpsz1));
    const std::int64_t total = n0 + n1;
    char* block = total > 0 && total <= kMaxBlock ? newBlock(total) : nullptr;
    if (!block) {
        Free();
        return;
    }
    if (lpsz) std::memcpy(block, lpsz, static_cast<std::size_t>(n0));
    if (lpsz1) std::memcpy(block + n0, lpsz1, static_cast<std::size_t>(n1));
    install(block, static_cast<std::int32_t>(total));
}

void QMBCHqDataBuffer::appendPiece(const char* piece, std::int32_t nLen) {
    if (nLen <= 0) return;
    // An empty text is replaced, so the block's old size is dropped. Otherwise the size grows by
    // nLen even if the block had room: 10 bytes holding "abc" become 12 bytes holding "abcde" when
    // "de" is added.
    if (IsEmpty()) {
        CopynStr(piece, nLen);
        return;
    }
    if (std::int64_t(m_cbBuffer) + nLen > kMaxBlock) return;
    // Out of memory keeps the current content rather than losing it.
    QMBCHqDataBuffer joined;
    // cat runs on a separate buffer because it frees its own content on failure. The move that
    // follows also sets the count to 0.
    joined.cat(m_lpszBuffer, m_cbBuffer, piece, nLen);
    if (!joined.IsValid()) return;
    *this = std::move(joined);
}

void QMBCHqDataBuffer::AddStr(const char* text, std::int32_t nLen) {
    if (!text || nLen <= 0) return;
    appendPiece(text, nLen);
}

void QMBCHqDataBuffer::AddStr(const char* text) {
    if (!text) return;
    appendPiece(text, RmnSafeStringLen(text));
}

void QMBCHqDataBuffer::AddChar(char ch) {
    if (ch == '\0') return;
    const char piece[2] = {ch, '\0'};
    appendPiece(piece, 1);
}

void QMBCHqDataBuffer::AddLong(std::int32_t nValue) {
    // The longest output, -2147483648, needs 11 characters and a NUL.
    char piece[16];
    std::snprintf(piece, sizeof piece, "%i", static_cast<int>(nValue));
    AddStr(piece);
}

void QMBCHqDataBuffer::AddLong(std::int32_t nValue, const char* szFormat) {
    if (!szFormat) return;
    std::vector<Conversion> convs;
    if (!parseFormat(szFormat, convs) || convs.size() != 1 || !isIntegerConversion(convs[0]))
        return;
    char piece[kLongPieceLimit];
    const int n = formatInteger(convs[0], nValue, piece, sizeof piece);
    // snprintf returns the full length, so 128 or more means cut output, which is dropped rather
    // than added in part.
    if (n > 0 && static_cast<std::size_t>(n) < sizeof piece) AddStr(piece);
}

void QMBCHqDataBuffer::AddRef(const QMBCHqDataBuffer* other) {
    if (!other || other == this || other->IsEmpty()) return;
    appendPiece(other->m_lpszBuffer, other->GetLength());
}

// ---- taking parts ---------------------------------------------------------

const char* QMBCHqDataBuffer::Left(std::int32_t nLen, QMBCHqDataBuffer* target) const {
    if (!IsValid() || !target || nLen >= m_cbBuffer) return "";
    target->CopynStr(m_lpszBuffer, nLen);
    return target->text();
}

const char* QMBCHqDataBuffer::Right(std::int32_t nLen, QMBCHqDataBuffer* target) const {
    if (!IsValid() || !target || nLen <= 0 || nLen > m_cbBuffer) return "";
    target->CopynStr(m_lpszBuffer + (m_cbBuffer - nLen), nLen);
    return target->text();
}

const char* QMBCHqDataBuffer::Mid(std::int32_t nStart, QMBCHqDataBuffer* target,
                                  std::int32_t nLen) const {
    if (nStart < 0) nStart = 0;
    if (!IsValid() || !target || nStart >= m_cbBuffer) return "";
    // Copies everything from nStart, then clears what exceeds nLen, so target keeps the larger
    // size: "abcdef" with nStart 2 and nLen 3 gives "cde" in 4 bytes. An nLen of 0 or less takes
    // the rest. taken is fixed before the copy, so target may be this buffer.
    const std::int32_t taken = m_cbBuffer - nStart;
    target->CopynStr(m_lpszBuffer + nStart, taken);
    if (nLen > 0 && nLen < taken && target->IsValid())
        std::memset(target->m_lpszBuffer + nLen, 0, static_cast<std::size_t>(taken - nLen));
    return target->text();
}

const char* QMBCHqDataBuffer::LeftMem(std::int32_t, QMBCHqDataBuffer*) const {
    return "";
}

void QMBCHqDataBuffer::CopyRightAndMove(std::int32_t nLen, std::int32_t nMoveLen) {
    // Drops the first nLen bytes of the text and keeps at most nMoveLen of the rest, or all of it
    // when nMoveLen is negative. "abcdef" with 2 and 3 becomes "cde". m_cbBuffer is unchanged and
    // bytes after the new NUL are not cleared.
    if (IsEmpty() || nLen < 0) return;
    const std::int32_t length = GetLength();
    if (nLen >= length || nMoveLen == 0) {
        m_lpszBuffer[0] = '\0';
        return;
    }
    const std::int32_t rest = length - nLen;
    const std::int32_t keep = nMoveLen < 0 ? rest : std::min(nMoveLen, rest);
    std::memmove(m_lpszBuffer, m_lpszBuffer + nLen, static_cast<std::size_t>(keep));
    m_lpszBuffer[keep] = '\0';
}

// ---- searching and comparing ----------------------------------------------

std::int32_t QMBCHqDataBuffer::Find(const char* text) const {
    if (!IsValid() || !text) return -1;
    const std::string_view hay(m_lpszBuffer, static_cast<std::size_t>(GetLength()));
    const auto pos = hay.find(text);
    return pos == std::string_view::npos ? -1 : static_cast<std::int32_t>(pos);
}

std::int32_t QMBCHqDataBuffer::ReverseFind(char ch) const {
    if (!IsValid() || ch == '\0') return -1;
    const std::string_view hay(m_lpszBuffer, static_cast<std::size_t>(GetLength()));
    const auto pos = hay.rfind(ch);
    return pos == std::string_view::npos ? -1 : static_cast<std::int32_t>(pos);
}

bool QMBCHqDataBuffer::hasPrefix(const char* text) const {
    // Find returns 0 for an empty text in a valid buffer, so that case is refused first.
    return text && *text && Find(text) == 0;
}

bool QMBCHqDataBuffer::hasPrefixChar(char ch) const {
    return ch != '\0' && !IsEmpty() && m_lpszBuffer[0] == ch;
}

bool QMBCHqDataBuffer::hasSuffixChar(char ch) const {
    return ch != '\0' && !IsEmpty() && m_lpszBuffer[GetLength() - 1] == ch;
}

bool QMBCHqDataBuffer::hasSuffix(const char* text) const {
    if (!text || !*text || IsEmpty()) return false;
    const std::string_view needle(text);
    if (std::int64_t(m_cbBuffer) < std::int64_t(needle.size())) return false;
    const std::string_view hay(m_lpszBuffer, static_cast<std::size_t>(GetLength()));
    const auto pos = hay.rfind(needle);
    return pos != std::string_view::npos &&
           std::int64_t(pos) == std::int64_t(m_cbBuffer) - std::int64_t(needle.size());
}

int QMBCHqDataBuffer::Compare(const char* text) const {
    if (!IsValid() || !text) return -1;
    const std::int32_t length = GetLength();
    // Different lengths give -1 whichever is larger, so the result tells equality, not order.
    if (std::strlen(text) != static_cast<std::size_t>(length)) return -1;
    return std::memcmp(m_lpszBuffer, text, static_cast<std::size_t>(length));
}

int QMBCHqDataBuffer::CompareNoCase(const char* text) const {
    if (!IsValid() || !text) return -1;
    const std::int32_t length = GetLength();
    if (std::strlen(text) != static_cast<std::size_t>(length)) return -1;
    for (std::int32_t i = 0; i < length; ++i) {
        const auto a = static_cast<unsigned char>(asciiLower(m_lpszBuffer[i]));
        const auto b = static_cast<unsigned char>(asciiLower(text[i]));
        if (a != b) return a < b ? -1 : 1;
    }
    return 0;
}

int QMBCHqDataBuffer::CompareMem(const QMBCHqDataBuffer* other) const {
    // Compares whole blocks, bytes after the NUL included: "abc" in 5 bytes and in 10 bytes differ
    // here but are equal to Compare.
    if (!other || !other->IsValid() || !IsValid() || other->m_cbBuffer != m_cbBuffer) return -1;
    return std::memcmp(m_lpszBuffer, other->m_lpszBuffer, static_cast<std::size_t>(m_cbBuffer));
}

int QMBCHqDataBuffer::CompareMem(const char* data, std::int32_t nLen) const {
    if (!data || nLen <= 0 || !IsValid() || nLen != m_cbBuffer) return -1;
    return std::memcmp(m_lpszBuffer, data, static_cast<std::size_t>(m_cbBuffer));
}

std::int32_t QMBCHqDataBuffer::RmnSafeStringLen(const char* text) {
    if (!text) return 0;
    return static_cast<std::int32_t>(std::min<std::size_t>(std::strlen(text), kMaxBlock));
}

// ---- editing in place -----------------------------------------------------

void QMBCHqDataBuffer::trimByte(char byte, bool left, bool right) {
    // Finds the kept range first, then shifts it to the front. "  ab " trimmed on both sides has
    // length 5, begin 2 and end 4, so two bytes move and three are cleared. The size of the block
    // does not change.
    if (!IsValid()) return;
    const std::int32_t length = GetLength();
    std::int32_t begin = 0;
    std::int32_t end = length;
    if (right)
        while (end > 0 && m_lpszBuffer[end - 1] == byte) --end;
    if (left)
        while (begin < end && m_lpszBuffer[begin] == byte) ++begin;
    if (begin == 0 && end == length) return;
    std::memmove(m_lpszBuffer, m_lpszBuffer + begin, static_cast<std::size_t>(end - begin));
    // The vacated tail is zeroed so no stale bytes linger below m_cbBuffer.
    std::memset(m_lpszBuffer + (end - begin), 0, static_cast<std::size_t>(length - (end - begin)));
}

void QMBCHqDataBuffer::Trim() {
    trimByte(' ', true, true);
}

void QMBCHqDataBuffer::TrimLeft() {
    trimByte(' ', true, false);
}

void QMBCHqDataBuffer::TrimRight() {
    trimByte(' ', false, true);
}

void QMBCHqDataBuffer::TrimEx() {
    trimByte('\x80', true, true);
}

void QMBCHqDataBuffer::TrimLeftEx() {
    trimByte('\x80', true, false);
}

void QMBCHqDataBuffer::TrimRightEx() {
    trimByte('\x80', false, true);
}

QMBCHqDataBuffer& QMBCHqDataBuffer::MakeUpper() {
    const std::int32_t length = GetLength();
    for (std::int32_t i = 0; i < length; ++i) m_lpszBuffer[i] = asciiUpper(m_lpszBuffer[i]);
    return *this;
}

QMBCHqDataBuffer& QMBCHqDataBuffer::MakeLower() {
    const std::int32_t length = GetLength();
    for (std::int32_t i = 0; i < length; ++i) m_lpszBuffer[i] = asciiLower(m_lpszBuffer[i]);
    return *this;
}

std::int32_t QMBCHqDataBuffer::Replace(char chOld, char chNew) {
    if (chOld == chNew) return 0;
    // The length is taken once, so a chNew of NUL does not stop the scan, though it ends the text
    // at the first hit.
    const std::int32_t length = GetLength();
    std::int32_t count = 0;
    for (std::int32_t i = 0; i < length; ++i) {
        if (m_lpszBuffer[i] == chOld) {
            m_lpszBuffer[i] = chNew;
            ++count;
        }
    }
    return count;
}

std::int32_t QMBCHqDataBuffer::Replace(const char* szOld, const char* szNew) {
    if (!IsValid() || !szOld || !*szOld) return 0;
    const std::int32_t length = GetLength();
    if (length == 0) return 0;
    const std::string_view current(m_lpszBuffer, static_cast<std::size_t>(length));
    const std::string_view pattern(szOld);
    const std::string_view replacement(szNew ? szNew : "");

    // Occurrences do not overlap, and search resumes after the inserted text,
    // so a replacement holding the pattern is not replaced again.
    std::string result;
    std::int32_t count = 0;
    std::size_t from = 0;
    for (auto pos = current.find(pattern); pos != std::string_view::npos;
         pos = current.find(pattern, from)) {
        result.append(current.substr(from, pos - from));
        result.append(replacement);
        from = pos + pattern.size();
        ++count;
    }
    if (count == 0) return 0;
    result.append(current.substr(from));
    if (std::int64_t(result.size()) > kMaxBlock) return 0;

    const auto newLength = static_cast<std::int32_t>(result.size());
    // current points into the block, which GetBuffer may move, so result has to be complete before
    // this call.
    if (!GetBuffer(std::max(newLength, length))) return 0;
    std::memcpy(m_lpszBuffer, result.data(), result.size());
    // Clears the rest of a longer old text plus a terminator. "a,b,c" without its commas goes from
    // 5 to 3, so 5 - 3 + 1 = 3 bytes are cleared from index 3; in a block of 5 the last of them is
    // a spare byte.
    std::memset(m_lpszBuffer + newLength, 0,
                static_cast<std::size_t>(std::max(length - newLength, 0)) + 1);
    return count;
}

std::int32_t QMBCHqDataBuffer::RemoveChar(char ch) {
    if (ch == '\0') return 0;
    const char pattern[2] = {ch, '\0'};
    return Replace(pattern, nullptr);
}

// ---- conversion -----------------------------------------------------------

std::optional<std::string> QMBCHqDataBuffer::GetNsString() const {
    if (!IsValid()) return std::nullopt;
    const std::string_view bytes(m_lpszBuffer, static_cast<std::size_t>(GetLength()));
    if (!platform::isValidUtf8(bytes)) return std::nullopt;
    return std::string(bytes);
}

const char* QMBCHqDataBuffer::FormatWebItem(const char* szFormat, std::int32_t nColor,
                                            const char* sz, std::int32_t nLen) {
    // Replaces the content with three integers and a text printed through the caller's format,
    // which must have exactly those four conversions in that order; otherwise the buffer is freed
    // and the result is "". The integers are the colour's parts from the top: 0xFF8040 gives 255,
    // 128 and 64.
    std::vector<Conversion> convs;
    if (!szFormat || !parseFormat(szFormat, convs) || convs.size() != 4 ||
        !isIntegerConversion(convs[0]) || !isIntegerConversion(convs[1]) ||
        !isIntegerConversion(convs[2]) || isIntegerConversion(convs[3])) {
        Free();
        return "";
    }
    const std::int32_t textLen = std::max(nLen, 0);
    const std::int64_t size = std::int64_t(std::strlen(szFormat)) + textLen + kWebItemExtra;
    if (size > kMaxBlock) {
        Free();
        return "";
    }
    // sz is copied before install frees the old block, so it may point into this buffer. At most
    // nLen bytes are taken, and none when nLen is 0 or less.
    const std::string piece = sz ? std::string(sz, boundedLen(sz, textLen)) : std::string();
    const std::int32_t parts[3] = {(nColor >> 16) & 0xFF, (nColor >> 8) & 0xFF, nColor & 0xFF};

    char* block = newBlock(size);
    if (!block) {
        Free();
        return "";
    }
    // Each conversion writes after the previous one, bounded by what is left.
    std::size_t used = 0;
    // Counts one spare byte for snprintf's NUL, so a full output is terminated at index size.
    const auto room = [&] { return static_cast<std::size_t>(size) - used + 1; };
    for (int i = 0; i < 4 && used < static_cast<std::size_t>(size); ++i) {
        const int n = i < 3 ? formatInteger(convs[i], parts[i], block + used, room())
                            : formatText(convs[i], piece, block + used, room());
        if (n < 0) break;
        // snprintf reports the uncut length, so the step is limited to what was really written.
        used += std::min<std::size_t>(static_cast<std::size_t>(n), room() - 1);
    }
    // Clears to the end of the spare bytes, so a conversion that failed leaves nothing after used.
    std::memset(block + used, 0, static_cast<std::size_t>(size) - used + kSlackBytes);
    install(block, static_cast<std::int32_t>(size));
    return text();
}
