#pragma once
// Cutting a received byte stream back into frames, apart from any connection
// so that it can be tested and fuzzed alone.
//
// Quote frames: the characters "2003", a signed 32-bit little-endian payload
// length, the payload. Trade and information frames: the bytes D3 07, a signed
// 32-bit little-endian payload length, the payload.
#include "core/QMBCDataBuffer.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>

enum class FrameFormat { Quote, Trade };

// The largest payload a frame (or an inflated answer) may state; anything
// longer is refused and the connection closed.
inline constexpr std::int32_t kMaxFrameBytes = 64 * 1024 * 1024;

std::size_t FrameHeaderSize(FrameFormat format);

// The first frame header in data, or why there is none.
struct FrameScan {
    enum class Status {
        NeedMore,  // no whole header; bytes from `offset` on may begin one: keep them
        Frame,     // a header at `offset`, payload of `length` bytes from `next`
        Invalid,   // a header at `offset` with a negative length: search on from `next`
        Oversize,  // a header at `offset` whose `length` is beyond the limit
    };
    Status status = Status::NeedMore;
    std::size_t offset = 0;
    std::size_t next = 0;
    std::int32_t length = 0;
};

// maxPayload is the largest length accepted (kMaxFrameBytes for the
// connections; smaller in the fuzzer, which would otherwise spend its time
// making large blocks).
FrameScan ScanFrameHeader(FrameFormat format, const char* data, std::size_t size,
                          std::int32_t maxPayload = kMaxFrameBytes);

// Reassembles frames across reads into a QMBCDataBuffer: the payload is
// copied once, from the read into the frame's block (index() = payload
// bytes so far, two zero bytes after them; size() = the block's size,
// never more). The stated payload length is frameLength(). A block of up
// to kKeptBlockBytes is kept from one frame to the next, so small frames
// land in memory that is already at hand; a larger one goes when its frame
// has been used. The start of a header cut by the end of a read is kept
// for the next read.
//
//   assembler.feed(bytes, n);
//   while ((event = assembler.next()) != FrameAssembler::Event::None) { ... }
class FrameAssembler {
public:
    enum class Event {
        None,       // the read is used up
        Begun,      // a header was read; the frame holds no payload yet
        Completed,  // the frame holds its whole payload (until the next call)
        Refused,    // a header stated an oversize length, or its block could not be made
    };

    FrameAssembler(FrameFormat format, QMBCDataBuffer& frame, std::int32_t maxPayload = kMaxFrameBytes);

    // The bytes of one read; they must stay valid until next() answers None.
    void feed(const char* data, std::size_t size);
    Event next();

    // Reading straight into the frame, so that each byte is copied once:
    //
    //   std::span<char> room = assembler.readSpace();
    //   std::size_t n = socket.read(room.data(), room.size());
    //   if (assembler.commit(n))
    //       while ((event = assembler.next()) != FrameAssembler::Event::None) { ... }
    //
    // Inside a frame the room is the block right after the payload so far,
    // never past the frame's end (the block grows as feed() would grow it);
    // between frames it is the rest of a header. Asked for once next() has
    // answered None; empty after a refusal, and when the block cannot grow
    // (next() then answers Refused). The frames and events are those feed()
    // gives for the same bytes.
    std::span<char> readSpace() {
        if (m_inFrame && !m_completed) {
            const std::size_t have = static_cast<std::size_t>(m_frame.index());
            const std::size_t room = std::min(static_cast<std::size_t>(m_frame.size()) - 2 - have,
                                              static_cast<std::size_t>(m_length) - have);
            if (room > 0) return {m_frame.data() + have, room};
        }
        return headerOrGrownSpace();
    }
    // n bytes (at most the room) have been written at readSpace(). False
    // when next() would only answer None: the bytes went into a frame that
    // is still open.
    bool commit(std::size_t n) {
        if (!m_inFrame || m_completed) return commitHeaderBytes(n);
        const std::size_t have = static_cast<std::size_t>(m_frame.index());
        const std::size_t after = have + std::min(n, static_cast<std::size_t>(m_length) - have);
        char* block = m_frame.data();
        block[after] = '\0';
        block[after + 1] = '\0';
        m_frame.setM_nIndex(static_cast<std::int32_t>(after));
        m_data = nullptr;
        m_size = m_pos = 0;
        m_taken = after - have;
        return after == static_cast<std::size_t>(m_length);
    }

    // A frame's payload is being received.
    bool inFrame() const { return m_inFrame; }
    // The payload length stated by the header of the frame being received
    // (or just completed).
    std::int32_t frameLength() const { return m_length; }
    // Payload bytes taken from the current read so far.
    std::size_t payloadTaken() const { return m_taken; }
    // The length stated by the refused header.
    std::int32_t refusedLength() const { return m_refusedLength; }
    // Bytes of a cut header waiting for the next read.
    std::size_t pendingHeaderBytes() const { return m_headBytes; }
    // Bytes of the block held for the frame in progress: it grows as payload
    // arrives (at most twice what has come, or kFirstBlockBytes), never on the
    // stated length alone.
    std::size_t heldBytes() const { return m_frame.data() ? static_cast<std::size_t>(m_frame.size()) : 0; }
    // Forgets the cut header, the frame in progress and a refusal.
    void reset();

    // The first block of a frame holds at most this much payload.
    static constexpr std::size_t kFirstBlockBytes = 64 * 1024;
    // A block up to this size stays for the next frame.
    static constexpr std::size_t kKeptBlockBytes = kFirstBlockBytes + 2;

private:
    // Room for `payload` bytes and the two zero bytes after them.
    bool reserve(std::size_t payload);
    // Gives up on the stream: a header stated `length`, or its block could not be made.
    Event refuse(std::int32_t length);
    std::span<char> headerOrGrownSpace();
    bool commitHeaderBytes(std::size_t n);
    // Keeps the start of a header cut by the end of the bytes at hand.
    void keepHeaderStart(const char* from, std::size_t n);

    static constexpr std::size_t kLongestHeader = 8;

    FrameFormat m_format;
    QMBCDataBuffer& m_frame;
    std::int32_t m_maxPayload;
    // The cut header, then (reading straight in) the header being read.
    char m_head[kLongestHeader] = {};
    std::size_t m_headBytes = 0;
    std::string m_joined;
    const char* m_data = nullptr;
    std::size_t m_size = 0;
    std::size_t m_pos = 0;
    std::size_t m_taken = 0;
    std::int32_t m_refusedLength = 0;
    std::int32_t m_length = 0;
    bool m_inFrame = false;
    bool m_completed = false;
    bool m_refused = false;
    // A refusal found by readSpace(), for next() to answer.
    bool m_refusalUnheard = false;
};
