/*
 * Checks the scanner that finds frame headers in a byte stream and the assembler that builds whole
 * frames from reads of differing sizes. ScanFrameHeader is tested on its own with a table. Most
 * assembler tests send a list of reads through two paths, feed in assembleFed and readSpace with
 * commit in assembleReadingIn, and expect the same Outcome from both. After bytes go in, next is
 * called until it gives None, and take records what the events leave in the shared buffer. The
 * remaining tests drive an assembler by hand, mainly to bound the memory it holds.
 */
#include "CommTestSupport.h"
#include "comm/FrameScanner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <span>
#include <vector>

using commtest::bytes;
using commtest::le32;
using commtest::quoteFrame;
using commtest::tradeFrame;
using Status = FrameScan::Status;
using Event = FrameAssembler::Event;

namespace {

// Turns a status into text so that a mismatch in the header table prints a word and not the raw
// enum value. The question mark is for a value the switch does not list.
const char* name(Status s) {
    switch (s) {
    case Status::NeedMore: return "NeedMore";
    case Status::Frame: return "Frame";
    case Status::Invalid: return "Invalid";
    case Status::Oversize: return "Oversize";
    }
    return "?";
}

// What an assembler made of a stream fed in the given pieces.
struct Outcome {
    // Copies of the payloads in order of completion; the buffer they come from is used again for
    // the next frame.
    std::vector<std::string> frames;
    // Includes a frame that was started but not finished, so it can be larger than frames.size().
    int begun = 0;
    bool refused = false;
    std::int32_t refusedLength = 0;
    bool inFrame = false;
    // Reads the assembler offered room for (reading straight in).
    int roomsOffered = 0;

    // Leaves roomsOffered out: feeding asks for no room, so the count stays 0 on that path while
    // the other path counts up.
    bool sameFramesAs(const Outcome& o) const {
        return frames == o.frames && begun == o.begun && refused == o.refused &&
               refusedLength == o.refusedLength && inFrame == o.inFrame;
    }
};

// Checks the frame an event leaves and counts the event.
void take(Outcome& out, const QMBCDataBuffer& frame, const FrameAssembler& assembler, Event e) {
    if (e == Event::Begun) ++out.begun;
    if (e == Event::Completed) {
        // On completion the write position stands at the frame's length and two zero bytes follow
        // the payload. For a payload of 5 that means index 5, a size of at least 7 and zeros at 5
        // and 6.
        const std::int32_t length = assembler.frameLength();
        EXPECT_EQ(frame.index(), length);
        EXPECT_GE(frame.size(), length + 2) << "no size beyond the block";
        // The length is passed because a payload may contain zero bytes; a string built from the
        // pointer alone would end at the first one.
        out.frames.emplace_back(frame.data(), static_cast<std::size_t>(length));
        EXPECT_EQ(frame.data()[length], 0);
        EXPECT_EQ(frame.data()[length + 1], 0);
    }
    if (e == Event::Refused) {
        out.refused = true;
        out.refusedLength = assembler.refusedLength();
    }
}

// Drains the events after each read, so one read can yield several frames before the next goes in.
// The assembler writes into frame, so frame is declared first and destroyed last.
Outcome assembleFed(FrameFormat format, const std::vector<std::string>& reads) {
    QMBCDataBuffer frame;
    FrameAssembler assembler(format, frame);
    Outcome out;
    for (const std::string& read : reads) {
        assembler.feed(read.data(), read.size());
        for (Event e; (e = assembler.next()) != Event::None;) take(out, frame, assembler, e);
    }
    out.inFrame = assembler.inFrame();
    return out;
}

// Each read taken as the session takes a socket's bytes: into the room the
// assembler offers, until a read leaves room.
Outcome assembleReadingIn(FrameFormat format, const std::vector<std::string>& reads) {
    QMBCDataBuffer frame;
    FrameAssembler assembler(format, frame);
    Outcome out;
    for (const std::string& read : reads) {
        std::size_t at = 0;
        // Each pass takes what the room holds. For a 13-byte read of "2003", the length 5 and
        // "hello", the first room is 8 bytes and takes the header, the payload room takes the 5
        // bytes, and the next room, again one header long, gets 0 bytes and ends the loop.
        for (;;) {
            const std::span<char> room = assembler.readSpace();
            if (!room.empty()) ++out.roomsOffered;
            if (assembler.inFrame() && !room.empty()) {
                EXPECT_EQ(room.data(), frame.data() + frame.index()) << "the room is the frame's own block";
                // A larger room would let bytes of the next header land in this payload. With a
                // length of 1000 and 400 received, the room may be at most 600.
                EXPECT_LE(room.size(), static_cast<std::size_t>(assembler.frameLength() - frame.index()))
                    << "never past the frame's end";
                // The 2 keeps space for the closing zero bytes even when the room is filled
                // completely.
                EXPECT_LE(frame.index() + static_cast<std::int32_t>(room.size()) + 2, frame.size());
            }
            const std::size_t n = std::min(room.size(), read.size() - at);
            // Starts as true so that a pass without a commit claims nothing and skips the check on
            // the event count below.
            bool eventsMayFollow = true;
            if (n > 0) {
                std::memcpy(room.data(), read.data() + at, n);
                at += n;
                eventsMayFollow = assembler.commit(n);
            }
            int events = 0;
            // With room on offer and nothing to write, next is not called. An empty room still
            // gets the call, so an event waiting at that point is not lost.
            if (n > 0 || room.empty())
                for (Event e; (e = assembler.next()) != Event::None; ++events) take(out, frame, assembler, e);
            if (!eventsMayFollow) {
                EXPECT_EQ(events, 0) << "commit said the frame stays open";
            }
            // An empty room ends this read and drops what is left of it; without that test n and
            // the room would both stay 0 and the loop would not end. A room only partly filled
            // means the read is used up, while one filled exactly goes round again because more
            // bytes may remain.
            if (room.empty() || n < room.size()) break;
        }
    }
    out.inFrame = assembler.inFrame();
    return out;
}

// Both ways of taking reads give the same frames and events.
Outcome assemble(FrameFormat format, const std::vector<std::string>& reads) {
    // The fed outcome is returned and judged by the caller, and the other is tied to it here. The
    // frames are compared a second time because sameFramesAs gives a bare true or false, while
    // EXPECT_EQ prints the payloads that differ.
    const Outcome fed = assembleFed(format, reads);
    const Outcome readIn = assembleReadingIn(format, reads);
    EXPECT_TRUE(readIn.sameFramesAs(fed)) << "reading straight in differs from feeding";
    EXPECT_EQ(readIn.frames, fed.frames);
    return fed;
}

// A cut at 0 gives an empty first piece and a cut at stream.size() an empty second one. A position
// beyond the size makes substr throw.
std::vector<std::string> cutAt(const std::string& stream, std::size_t at) {
    return {stream.substr(0, at), stream.substr(at)};
}

}  // namespace

// A found header has next just past its marker and length: in "xx22003" plus four length bytes the
// marker starts at 3, so next is 3 + 4 + 4 = 11. A trade header has two marker bytes, so after one
// stray D3 the sum is 1 + 2 + 4 = 7. With NeedMore both numbers point at the cut header, or at the
// end if nothing there could begin one.
TEST(FrameScannerTest, FindsHeadersAndSaysWhatToKeep) {
    struct Case {
        const char* name;
        FrameFormat format;
        std::string bytes;
        Status status;
        std::size_t offset;
        std::size_t next;
        std::int32_t length;
    };
    // A negative length is Invalid and next lies one byte past the marker, at 5 for quotes and 3
    // for trades, so the scan resumes inside the length field. A length above kMaxFrameBytes is
    // Oversize and next stays at 0, while kMaxFrameBytes itself still passes. Length bytes come
    // low byte first, so 00 00 00 7F is 0x7F000000.
    const Case cases[] = {
        {"quote header", FrameFormat::Quote, "2003" + le32(5) + "hello", Status::Frame, 0, 8, 5},
        {"quote after garbage", FrameFormat::Quote, "xx22003" + le32(0), Status::Frame, 3, 11, 0},
        {"20 then another character", FrameFormat::Quote, "20x2003" + le32(1), Status::Frame, 3, 11, 1},
        {"marker cut", FrameFormat::Quote, "abc200", Status::NeedMore, 3, 3, 0},
        {"length cut", FrameFormat::Quote, "2003" + bytes("05 00"), Status::NeedMore, 0, 0, 0},
        {"lone 2 at the end", FrameFormat::Quote, "zz2", Status::NeedMore, 2, 2, 0},
        {"nothing", FrameFormat::Quote, "abcdef", Status::NeedMore, 6, 6, 0},
        {"negative quote length", FrameFormat::Quote, "2003" + le32(-1), Status::Invalid, 0, 5, -1},
        {"oversize quote", FrameFormat::Quote, "2003" + le32(kMaxFrameBytes + 1), Status::Oversize, 0, 0,
         kMaxFrameBytes + 1},
        {"largest allowed", FrameFormat::Quote, "2003" + le32(kMaxFrameBytes), Status::Frame, 0, 8, kMaxFrameBytes},
        {"trade header", FrameFormat::Trade, bytes("D3 07 08 00 00 00") + "12345678", Status::Frame, 0, 6, 8},
        {"trade after garbage", FrameFormat::Trade, bytes("D3 D3 07 00 00 00 00"), Status::Frame, 1, 7, 0},
        {"D3 then another byte", FrameFormat::Trade, bytes("D3 08 D3"), Status::NeedMore, 2, 2, 0},
        {"trade length cut", FrameFormat::Trade, bytes("D3 07 01 00"), Status::NeedMore, 0, 0, 0},
        {"negative trade length", FrameFormat::Trade, bytes("D3 07 FE FF FF FF"), Status::Invalid, 0, 3, -2},
        {"oversize trade", FrameFormat::Trade, bytes("D3 07 00 00 00 7F"), Status::Oversize, 0, 0, 0x7F000000},
        {"quote marker in a trade stream", FrameFormat::Trade, "2003" + le32(1), Status::NeedMore, 8, 8, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const FrameScan scan = ScanFrameHeader(c.format, c.bytes.data(), c.bytes.size());
        EXPECT_STREQ(name(scan.status), name(c.status));
        EXPECT_EQ(scan.offset, c.offset);
        EXPECT_EQ(scan.next, c.next);
        // An incomplete header has no length to report, so the 0 in those rows is not compared.
        if (c.status != Status::NeedMore) {
            EXPECT_EQ(scan.length, c.length);
        }
    }
}

// The answer payload contains both markers, "2003" and D3 07. The test therefore also shows that
// payload bytes are counted off by length and not searched for headers.
TEST(FrameScannerTest, AFrameCutAtAnyByteOfHeaderOrPayloadIsReassembled) {
    struct Case {
        const char* name;
        FrameFormat format;
        std::string stream;
        std::vector<std::string> frames;
    };
    const std::string answer = bytes("01 02 07 00 2A 00 00 00") + "2003\xD3\x07 payload";
    const Case cases[] = {
        {"quote", FrameFormat::Quote, "ab" + quoteFrame(answer) + quoteFrame("xyz"), {answer, "xyz"}},
        {"trade", FrameFormat::Trade, bytes("00 D3") + tradeFrame(answer) + tradeFrame("r"), {answer, "r"}},
    };
    for (const Case& c : cases) {
        for (std::size_t at = 0; at <= c.stream.size(); ++at) {
            SCOPED_TRACE(std::string(c.name) + " cut at " + std::to_string(at));
            const Outcome out = assemble(c.format, cutAt(c.stream, at));
            EXPECT_EQ(out.frames, c.frames);
            EXPECT_FALSE(out.inFrame);
        }
    }
}

// The end of "garbage2" meets the next marker as "22003", so the first 2 must be given up and the
// second kept. The empty frame counts as begun too, which makes 3.
TEST(FrameScannerTest, ByteByByteReadsStillYieldEveryFrame) {
    const std::string stream = quoteFrame("first") + "garbage2" + quoteFrame("") + quoteFrame("third frame");
    std::vector<std::string> reads;
    for (char c : stream) reads.emplace_back(1, c);
    const Outcome out = assemble(FrameFormat::Quote, reads);
    EXPECT_EQ(out.frames, (std::vector<std::string>{"first", "", "third frame"}));
    EXPECT_EQ(out.begun, 3);
}

TEST(FrameScannerTest, OneReadMayHoldSeveralFramesAndTheStartOfTheNext) {
    const std::string stream = quoteFrame("one") + quoteFrame("two") + quoteFrame("three");
    // Without its last 2 bytes the third frame has just "thr" of its payload: it has begun but is
    // not reported as a frame.
    const Outcome partial = assemble(FrameFormat::Quote, {stream.substr(0, stream.size() - 2)});
    EXPECT_EQ(partial.frames, (std::vector<std::string>{"one", "two"}));
    EXPECT_TRUE(partial.inFrame);
    const Outcome whole = assemble(FrameFormat::Quote, {stream});
    EXPECT_EQ(whole.frames, (std::vector<std::string>{"one", "two", "three"}));
}

TEST(FrameScannerTest, GarbageAndBadLengthsAreSkippedUntilTheNextHeader) {
    struct Case {
        const char* name;
        FrameFormat format;
        std::string stream;
        std::vector<std::string> frames;
    };
    // The hex bytes stand in a literal of their own because a hex escape takes in all hex digits
    // after it, and "\x02" joined to "2002" would be one escape. The "20" right before a real
    // marker is a partial match that must be dropped.
    const Case cases[] = {
        {"quote garbage", FrameFormat::Quote, "\x01\x02" "2002" "20" + quoteFrame("ok"), {"ok"}},
        {"negative quote length", FrameFormat::Quote, "2003" + le32(-5) + quoteFrame("ok"), {"ok"}},
        {"trade garbage", FrameFormat::Trade, bytes("07 D3 00 D3") + tradeFrame("ok"), {"ok"}},
        {"negative trade length", FrameFormat::Trade, bytes("D3 07 FF FF FF FF") + tradeFrame("ok"), {"ok"}},
        {"nothing but garbage", FrameFormat::Quote, std::string(100, 'x'), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(assemble(c.format, {c.stream}).frames, c.frames);
    }
}

// Frames completed before the refusal stay, and frame b behind it must not appear. In the trade
// case the length bytes FF FF and FF 7F come in separate reads and join to 0x7FFFFFFF.
TEST(FrameScannerTest, OversizeFramesAreRefusedAndNothingAfterThemIsRead) {
    struct Case {
        const char* name;
        FrameFormat format;
        std::vector<std::string> reads;
        std::vector<std::string> frames;
        std::int32_t length;
    };
    const Case cases[] = {
        {"quote", FrameFormat::Quote, {quoteFrame("a") + "2003" + le32(kMaxFrameBytes + 1) + quoteFrame("b")},
         {"a"}, kMaxFrameBytes + 1},
        {"trade, header split", FrameFormat::Trade, {bytes("D3 07 FF FF"), bytes("FF 7F") + tradeFrame("b")}, {},
         0x7FFFFFFF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome out = assemble(c.format, c.reads);
        EXPECT_EQ(out.frames, c.frames);
        EXPECT_TRUE(out.refused);
        EXPECT_EQ(out.refusedLength, c.length);
    }
}

TEST(FrameScannerTest, TheBlockGrowsWithTheBytesThatArriveNotWithTheStatedLength) {
    struct Case {
        const char* name;
        FrameFormat format;
        std::string header;
    };
    // Must lie within kMaxFrameBytes, as the header is expected to begin a frame, and well above
    // the bytes sent below, so that the frame stays open.
    constexpr std::int32_t kStated = 60 * 1024 * 1024;
    const Case cases[] = {
        {"quote", FrameFormat::Quote, "2003" + le32(kStated)},
        {"trade", FrameFormat::Trade, bytes("D3 07") + le32(kStated)},
    };
    constexpr std::size_t kRead = 256 * 1024;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QMBCDataBuffer frame;
        FrameAssembler assembler(c.format, frame);
        std::string read = c.header + std::string(100, 'a');
        assembler.feed(read.data(), read.size());
        ASSERT_EQ(assembler.next(), Event::Begun);
        EXPECT_EQ(assembler.frameLength(), kStated) << "the stated length is still the frame's length";
        EXPECT_EQ(static_cast<std::size_t>(frame.size()), assembler.heldBytes()) << "the buffer states its block";
        EXPECT_EQ(assembler.next(), Event::None);
        EXPECT_EQ(frame.index(), 100);
        EXPECT_LE(assembler.heldBytes(), 128u * 1024) << "a header alone is not taken at its word";

        // The block keeps pace with what arrives, at most twice over.
        std::size_t received = 100;
        std::string chunk(kRead, 'b');
        // The eight chunks bring the total to 100 + 8 * 262144 = 2097252 bytes. After the first,
        // 262244 bytes have come and the block may hold at most 2 * 262244 + 2 = 524490, the 2
        // being the closing zeros.
        for (int i = 0; i < 8; ++i) {
            assembler.feed(chunk.data(), chunk.size());
            ASSERT_EQ(assembler.next(), Event::None);
            received += kRead;
            ASSERT_EQ(static_cast<std::size_t>(frame.index()), received);
            EXPECT_LE(assembler.heldBytes(), 2 * received + 2);
            EXPECT_EQ(static_cast<std::size_t>(frame.size()), assembler.heldBytes());
            EXPECT_EQ(frame.data()[received], 0) << "what has come is a terminated text";
        }
        EXPECT_EQ(std::string(frame.data(), 100), std::string(100, 'a'));
        EXPECT_EQ(frame.data()[received - 1], 'b');
    }
    // A frame that does come whole is whole and terminated.
    const std::string payload(3 * 1024 * 1024 + 7, 'p');
    const Outcome out = assemble(FrameFormat::Quote, {quoteFrame(payload).substr(0, 1000), quoteFrame(payload).substr(1000)});
    // Stops the test if the frame is missing, since frames[0] would then be out of range.
    ASSERT_EQ(out.frames.size(), 1u);
    EXPECT_TRUE(out.frames[0] == payload);
}

// A frame's payload is copied once into a block that stays for the next
// frame while it is small; a block grown for a large frame goes once the
// frame has been used. The buffer never states more than its block.
TEST(FrameScannerTest, ASmallFramesBlockServesTheNextFrameALargeOneIsLetGo) {
    struct Case {
        const char* name;
        std::size_t first;   // payload of the first frame
        std::size_t second;  // payload of the frame after it
        std::size_t held;    // bytes held once the second frame has begun
    };
    constexpr std::size_t kLarge = 3 * FrameAssembler::kFirstBlockBytes;
    // The held size is a payload plus 2 closing zeros. 1000 then 10 keeps the block of 1002, and
    // 10 then 1000 outgrows 12 and needs 1002. A first payload of kFirstBlockBytes still leaves
    // its block in place, while one three times as large is let go, and the second frame gets 4 +
    // 2 = 6.
    const Case cases[] = {
        {"small, then smaller", 1000, 10, 1002},
        {"small, then larger", 10, 1000, 1002},
        {"largest kept, then small", FrameAssembler::kFirstBlockBytes, 4, FrameAssembler::kKeptBlockBytes},
        {"large, then small", kLarge, 4, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QMBCDataBuffer frame;
        FrameAssembler assembler(FrameFormat::Quote, frame);
        const std::string first = quoteFrame(std::string(c.first, 'a'));
        const std::string second = quoteFrame(std::string(c.second, 'b'));
        // The first frame in reads of 1,460 bytes.
        for (std::size_t at = 0; at < first.size(); at += 1460) {
            assembler.feed(first.data() + at, std::min<std::size_t>(1460, first.size() - at));
            for (Event e; (e = assembler.next()) != Event::None;) {
                EXPECT_LE(static_cast<std::size_t>(frame.size()), assembler.heldBytes());
                if (e == Event::Completed) {
                    // Compared on the event itself, because a large block may be gone after the
                    // next call.
                    EXPECT_EQ(std::string(frame.data(), c.first), std::string(c.first, 'a'));
                }
            }
        }
        assembler.feed(second.data(), second.size());
        ASSERT_EQ(assembler.next(), Event::Begun);
        EXPECT_EQ(assembler.heldBytes(), c.held);
        EXPECT_EQ(static_cast<std::size_t>(frame.size()), assembler.heldBytes());
        ASSERT_EQ(assembler.next(), Event::Completed);
        EXPECT_EQ(std::string(frame.data(), c.second), std::string(c.second, 'b'));
        EXPECT_EQ(frame.data()[c.second], 0);
        EXPECT_EQ(frame.data()[c.second + 1], 0);
        EXPECT_EQ(assembler.next(), Event::None);
    }
}

TEST(FrameScannerTest, ResetForgetsACutHeaderAndARefusal) {
    QMBCDataBuffer frame;
    FrameAssembler assembler(FrameFormat::Quote, frame);
    const std::string cut = "20";
    assembler.feed(cut.data(), cut.size());
    EXPECT_EQ(assembler.next(), Event::None);
    EXPECT_EQ(assembler.pendingHeaderBytes(), 2u);
    assembler.reset();
    EXPECT_EQ(assembler.pendingHeaderBytes(), 0u);
    // These bytes would complete the marker begun by "20" and give an empty frame if the cut part
    // were still held.
    const std::string rest = "03" + le32(0);
    assembler.feed(rest.data(), rest.size());
    EXPECT_EQ(assembler.next(), Event::None) << "the cut marker was forgotten";
}

// Reads go straight into the frame; at any read size and with garbage, cut
// headers, bad lengths and refusals the frames are those of fed reads.
TEST(FrameScannerTest, ReadingStraightIntoTheFrameGivesTheFramesOfFedReads) {
    std::string big(70000, '\0');
    // The letters repeat every 23 bytes and no read size below is a multiple of 23, so a lost or
    // repeated read changes the text.
    for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>('a' + i % 23);
    const std::string mid = big.substr(0, 5000);
    struct Case {
        const char* name;
        FrameFormat format;
        std::string stream;
        std::vector<std::string> frames;
        bool refused;
    };
    const std::string oversize = "2003" + le32(kMaxFrameBytes + 1) + std::string(3000, 'z');
    const Case cases[] = {
        {"quote", FrameFormat::Quote, quoteFrame(mid) + quoteFrame("ab") + quoteFrame(big) + quoteFrame(""),
         {mid, "ab", big, ""}, false},
        {"quote with garbage and a bad length", FrameFormat::Quote,
         "x2" + quoteFrame("x") + "2003" + le32(-3) + "20" + quoteFrame(mid), {"x", mid}, false},
        {"trade", FrameFormat::Trade, bytes("D3 00") + tradeFrame(mid) + tradeFrame("") + tradeFrame("r"),
         {mid, "", "r"}, false},
        {"after a refusal", FrameFormat::Quote, quoteFrame("ok") + oversize + quoteFrame("never"), {"ok"}, true},
    };
    for (const Case& c : cases) {
        // A read of 7 cuts a quote header one byte short and 8 fits it exactly. 65536 is less than
        // the 70000-byte payload, and 200000 takes each stream whole.
        for (const std::size_t size : {1u, 3u, 7u, 8u, 100u, 1460u, 65536u, 200000u}) {
            SCOPED_TRACE(std::string(c.name) + " in reads of " + std::to_string(size));
            std::vector<std::string> reads;
            for (std::size_t at = 0; at < c.stream.size(); at += size) reads.push_back(c.stream.substr(at, size));
            reads.emplace_back();  // an empty read changes nothing
            const Outcome fed = assembleFed(c.format, reads);
            const Outcome readIn = assembleReadingIn(c.format, reads);
            EXPECT_EQ(fed.frames, c.frames);
            EXPECT_EQ(readIn.frames, c.frames);
            EXPECT_TRUE(readIn.sameFramesAs(fed));
            EXPECT_EQ(readIn.refused, c.refused);
            EXPECT_GT(readIn.roomsOffered, 0);
        }
    }
}

// Reading straight in, the block grows as fed reads grow it: with what
// arrives, at most twice over, never on a header's word.
TEST(FrameScannerTest, ReadingStraightInTheBlockGrowsWithTheBytesThatArrive) {
    constexpr std::int32_t kStated = 60 * 1024 * 1024;
    QMBCDataBuffer frame;
    FrameAssembler assembler(FrameFormat::Quote, frame);
    const std::string header = "2003" + le32(kStated);
    std::span<char> room = assembler.readSpace();
    ASSERT_EQ(room.size(), 8u) << "between frames the room is one header";
    std::memcpy(room.data(), header.data(), 8);
    assembler.commit(8);
    ASSERT_EQ(assembler.next(), Event::Begun);
    ASSERT_EQ(assembler.next(), Event::None);
    EXPECT_LE(assembler.heldBytes(), FrameAssembler::kKeptBlockBytes) << "a header alone is not taken at its word";

    std::size_t received = 0;
    // At most 2000 * 1460 = 2920000 bytes arrive, far fewer than the 62914560 stated, so the frame
    // cannot complete in this loop.
    for (int i = 0; i < 2000; ++i) {
        room = assembler.readSpace();
        ASSERT_FALSE(room.empty());
        const std::size_t n = std::min<std::size_t>(room.size(), 1460);
        std::memset(room.data(), 'b', n);
        assembler.commit(n);
        ASSERT_EQ(assembler.next(), Event::None);
        received += n;
        ASSERT_EQ(static_cast<std::size_t>(frame.index()), received);
        // The kept size is the floor of the bound: after 1460 bytes doubling alone would allow
        // 2922, while the block may already be as large as kKeptBlockBytes.
        EXPECT_LE(assembler.heldBytes(), std::max(2 * received + 2, FrameAssembler::kKeptBlockBytes));
        EXPECT_EQ(static_cast<std::size_t>(frame.size()), assembler.heldBytes());
        ASSERT_EQ(frame.data()[received], 0) << "what has come is a terminated text";
    }
    EXPECT_GT(received, 2 * FrameAssembler::kFirstBlockBytes) << "the block did grow";
}
