/*
 * Clears, checks and fills five fixed-size text blocks; the setters share copyInto, which leaves
 * each block zero-terminated.
 */
#include "core/QMBYybInfo.h"

#include <algorithm>

void QMBYybInfo::EmptyStr() {
    for (Block* b : {&m_accountName, &m_yybName, &m_accountIndex, &m_yybIndex, &m_yybCode}) b->fill('\0');
}

int QMBYybInfo::IsEmpty() const {
    for (const Block* b : {&m_accountName, &m_yybName, &m_accountIndex, &m_yybIndex, &m_yybCode})
        if ((*b)[0] == '\0') return 0;
    return 1;
}

void QMBYybInfo::copyInto(Block& block, std::string_view text) {
    // One byte stays free for the terminator: 70 bytes are cut to 63, or fewer when a character
    // straddles the cut.
    std::size_t n = std::min(text.size(), kBlockSize - 1);
    // Never keep half of a multi-byte character (branch names are Chinese).
    if (n < text.size())
        while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
    block.fill('\0');
    std::copy_n(text.data(), n, block.data());
}
