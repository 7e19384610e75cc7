/*
 * Finds frame headers in a byte stream and rebuilds whole payloads from reads that may cut them
 * anywhere. ScanFrameHeader keeps no state: it looks for one marker, checks the length behind it
 * and says where to go on. FrameAssembler carries the state from read to read. Bytes enter through
 * feed(), or through readSpace() and commit(), and next() turns them into events, switching
 * between header search and payload copying until it answers None. The index of the shared
 * QMBCDataBuffer is the progress counter, so nothing else may change it while a frame is open.
 */
#include "comm/FrameScanner.h"

#include "comm/CommGlobals.h"
#include "core/ByteReader.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

constexpr std::size_t kQuoteHeaderBytes = 8;
constexpr std::size_t kTradeHeaderBytes = 6;
// sizeof counts the terminating zero of PACKET_FLAG, which is no part of the marker.
constexpr std::size_t kMarkerBytes = sizeof(PACKET_FLAG) - 1;
// Where the search goes on after a header with a negative length.
constexpr std::size_t kQuoteResumeAfterBadLength = 5;
// Both resume distances pass the marker and one byte of the length, so the search goes on inside
// the bad length instead of dropping all of it: a bad trade header at offset 10 resumes at 13.
constexpr std::size_t kTradeResumeAfterBadLength = 3;
constexpr unsigned char kJyHeaderLow = g_nJyHeader & 0xFF;
constexpr unsigned char kJyHeaderHigh = g_nJyHeader >> 8;

FrameScan needMore(std::size_t keepFrom) {
    FrameScan scan;
    scan.status = FrameScan::Status::NeedMore;
    scan.offset = keepFrom;
    scan.next = keepFrom;
    return scan;
}

// The caller must have checked that the whole header lies in data. Lengths of zero and of exactly
// maxPayload are accepted.
FrameScan header(const char* data, std::size_t size, std::size_t at, std::size_t lengthAt,
                 std::size_t headerBytes, std::size_t resume, std::int32_t maxPayload) {
    ByteReader reader(data, size);
    reader.seek(lengthAt);
    FrameScan scan;
    scan.offset = at;
    scan.length = reader.readI32();
    if (scan.length < 0) {
        scan.status = FrameScan::Status::Invalid;
        scan.next = at + resume;
    } else if (scan.length > maxPayload) {
        scan.status = FrameScan::Status::Oversize;
        scan.next = at;
    } else {
        scan.status = FrameScan::Status::Frame;
        scan.next = at + headerBytes;
    }
    return scan;
}

FrameScan scanQuote(const char* data, std::size_t size, std::int32_t maxPayload) {
    std::size_t i = 0;
    while (i < size) {
        const void* hit = std::memchr(data + i, PACKET_FLAG[0], size - i);
        if (!hit) break;
        i = static_cast<std::size_t>(static_cast<const char*>(hit) - data);
        const std::size_t avail = size - i;
        // Near the end only the bytes at hand are compared, so a cut marker counts as a match: in
        // "xx20" the hit is at 2, "20" agrees with the start of "2003", and those two bytes are
        // kept.
        if (std::memcmp(data + i, PACKET_FLAG, std::min(avail, kMarkerBytes)) != 0) {
            // Only one byte is skipped, because the real marker may start right behind a stray
            // first character, as in "22003".
            ++i;
            continue;
        }
        if (avail < kQuoteHeaderBytes) return needMore(i);
        return header(data, size, i, i + kMarkerBytes, kQuoteHeaderBytes, kQuoteResumeAfterBadLength, maxPayload);
    }
    return needMore(size);
}

FrameScan scanTrade(const char* data, std::size_t size, std::int32_t maxPayload) {
    std::size_t i = 0;
    while (i < size) {
        const void* hit = std::memchr(data + i, kJyHeaderLow, size - i);
        if (!hit) break;
        i = static_cast<std::size_t>(static_cast<const char*>(hit) - data);
        const std::size_t avail = size - i;
        // A lone low byte at the end may be half of a cut marker, and data[i + 1] would lie past
        // the end.
        if (avail < 2) return needMore(i);
        if (static_cast<unsigned char>(data[i + 1]) != kJyHeaderHigh) {
            ++i;
            continue;
        }
        if (avail < kTradeHeaderBytes) return needMore(i);
        return header(data, size, i, i + 2, kTradeHeaderBytes, kTradeResumeAfterBadLength, maxPayload);
    }
    return needMore(size);
}

}  // namespace

std::size_t FrameHeaderSize(FrameFormat format) {
    return format == FrameFormat::Quote ? kQuoteHeaderBytes : kTradeHeaderBytes;
}

FrameScan ScanFrameHeader(FrameFormat format, const char* data, std::size_t size, std::int32_t maxPayload) {
    if (!data) return needMore(0);
    return format == FrameFormat::Quote ? scanQuote(data, size, maxPayload) : scanTrade(data, size, maxPayload);
}

FrameAssembler::FrameAssembler(FrameFormat format, QMBCDataBuffer& frame, std::int32_t maxPayload)
    : m_format(format), m_frame(frame), m_maxPayload(maxPayload) {}

void FrameAssembler::feed(const char* data, std::size_t size) {
    m_taken = 0;
    m_pos = 0;
    if (!data) size = 0;
    if (m_headBytes == 0) {
        m_data = data;
        m_size = size;
        return;
    }
    // The kept header bytes go in front of the new read, so the scan sees one unbroken run.
    // Without them nothing is copied and m_data points into the caller's memory.
    m_joined.assign(m_head, m_headBytes);
    m_joined.append(data, size);
    m_headBytes = 0;
    m_data = m_joined.data();
    m_size = m_joined.size();
}

std::span<char> FrameAssembler::headerOrGrownSpace() {
    if (m_refused || m_completed || m_pos < m_size) return {};
    if (!m_inFrame) {
        const std::size_t header = FrameHeaderSize(m_format);
        return {m_head + m_headBytes, header - m_headBytes};
    }
    // The block is full: it grows as it would for bytes fed to it.
    const std::size_t have = static_cast<std::size_t>(m_frame.index());
    // A block of 65538 bytes is full at 65536 payload bytes; with a stated length of 200000,
    // asking for one more byte doubles it to 131076, which leaves room for 65538. The call back to
    // readSpace() relies on the open frame still being short of its length, as it is once next()
    // has answered None.
    if (!reserve(have + 1)) {
        refuse(m_length);
        m_refusalUnheard = true;
        return {};
    }
    return readSpace();
}

bool FrameAssembler::commitHeaderBytes(std::size_t n) {
    if (m_refused || m_completed || m_pos < m_size) return false;
    // Header bytes are scanned as a read of their own.
    m_data = m_head;
    m_size = m_headBytes + std::min(n, FrameHeaderSize(m_format) - m_headBytes);
    // If the header is still not whole, next() stores these bytes again through keepHeaderStart().
    m_headBytes = 0;
    m_pos = 0;
    m_taken = 0;
    return true;
}

void FrameAssembler::keepHeaderStart(const char* from, std::size_t n) {
    // The bytes may already lie in m_head.
    m_headBytes = std::min(n, kLongestHeader);
    std::memmove(m_head, from, m_headBytes);
}

FrameAssembler::Event FrameAssembler::next() {
    if (m_completed) {
        m_completed = false;
        if (static_cast<std::size_t>(m_frame.size()) > kKeptBlockBytes) m_frame.Free();
        else m_frame.setM_nIndex(0);
    }
    if (m_refused) {
        if (!m_refusalUnheard) return Event::None;
        m_refusalUnheard = false;
        return Event::Refused;
    }
    for (;;) {
        if (m_inFrame) {
            const std::size_t have = static_cast<std::size_t>(m_frame.index());
            // Bytes past the end of this frame stay unread for the next header. A frame of length
            // zero takes nothing and completes at once.
            const std::size_t take = std::min(static_cast<std::size_t>(m_length) - have, m_size - m_pos);
            if (take > 0) {
                if (!reserve(have + take)) return refuse(m_length);
                char* block = m_frame.data();
                std::memcpy(block + have, m_data + m_pos, take);
                block[have + take] = '\0';
                block[have + take + 1] = '\0';
                m_pos += take;
                m_taken += take;
                m_frame.setM_nIndex(static_cast<std::int32_t>(have + take));
            }
            if (m_frame.index() < m_length) return Event::None;
            m_inFrame = false;
            m_completed = true;
            return Event::Completed;
        }
        if (m_pos >= m_size) return Event::None;

        const FrameScan scan = ScanFrameHeader(m_format, m_data + m_pos, m_size - m_pos, m_maxPayload);
        switch (scan.status) {
        case FrameScan::Status::NeedMore:
            // Scan offsets count from m_pos. Whatever lies before the offset cannot begin a header
            // and is dropped.
            keepHeaderStart(m_data + m_pos + scan.offset, m_size - m_pos - scan.offset);
            m_pos = m_size;
            return Event::None;
        case FrameScan::Status::Invalid:
            m_pos += scan.next;
            continue;
        case FrameScan::Status::Oversize:
            return refuse(scan.length);
        case FrameScan::Status::Frame:
            m_pos += scan.next;
            // Must be set before reserve(), which uses it to cap the block.
            m_length = scan.length;
            // Two zero bytes after the payload keep a text payload terminated.
            if (!reserve(std::min(static_cast<std::size_t>(scan.length), kFirstBlockBytes))) return refuse(scan.length);
            m_frame.setM_nIndex(0);
            m_frame.data()[0] = '\0';
            m_frame.data()[1] = '\0';
            m_inFrame = true;
            return Event::Begun;
        }
    }
}

// A refusal lasts until reset(): the rest of the read counts as used, and once the refusal has
// been reported next() answers only None.
FrameAssembler::Event FrameAssembler::refuse(std::int32_t length) {
    m_refused = true;
    m_refusedLength = length;
    m_inFrame = false;
    m_frame.Free();
    m_pos = m_size;
    return Event::Refused;
}

// The block grows at least twofold, never past the stated frame.
bool FrameAssembler::reserve(std::size_t payload) {
    const std::size_t need = payload + 2;
    const std::size_t block = m_frame.data() ? static_cast<std::size_t>(m_frame.size()) : 0;
    if (need <= block) return true;
    // The payload asked for must not exceed m_length, or the cap would cut the block below the
    // need. With a block of 65538, a payload of 70000 and a length of 100000, the need is 70002
    // and doubling gives 131076, so the block becomes 100002.
    const std::size_t whole = static_cast<std::size_t>(m_length) + 2;
    const std::size_t grown = std::min(std::max(need, 2 * block), whole);
    return m_frame.Grow(static_cast<std::int32_t>(grown)) != 0;
}

void FrameAssembler::reset() {
    m_frame.Free();
    m_headBytes = 0;
    m_joined.clear();
    // The old pointer may lead into m_joined or into a read that is already gone.
    m_data = nullptr;
    m_size = m_pos = m_taken = 0;
    m_refusedLength = 0;
    m_length = 0;
    m_inFrame = false;
    m_completed = false;
    m_refused = false;
    m_refusalUnheard = false;
}
