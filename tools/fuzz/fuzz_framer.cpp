// Frame reassembly under arbitrary bytes and arbitrary read boundaries.
// Input: byte 0 chooses the frame format (bit 0: trade), byte 1 the read
// size, the rest is the received stream. The stream is assembled once whole
// and once in reads of that size; both must give the same frames, and every
// scan must stay inside the bytes it was given.
#include "comm/FrameScanner.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// Small enough to keep the fuzzer fast; the refusal path is the same.
constexpr std::int32_t kFuzzMaxPayload = 1 << 16;

struct Outcome {
    std::vector<std::string> frames;
    bool refused = false;

    bool operator==(const Outcome&) const = default;
};

Outcome assemble(FrameFormat format, const char* stream, std::size_t size, std::size_t step) {
    QMBCDataBuffer frame;
    FrameAssembler assembler(format, frame, kFuzzMaxPayload);
    Outcome out;
    for (std::size_t at = 0; at < size; at += step) {
        const std::size_t n = std::min(step, size - at);
        // Each read in its own block, so that a read past it is caught.
        const std::string read(stream + at, n);
        assembler.feed(read.data(), read.size());
        for (FrameAssembler::Event e; (e = assembler.next()) != FrameAssembler::Event::None;) {
            if (e == FrameAssembler::Event::Completed) {
                const std::int32_t length = assembler.frameLength();
                if (frame.index() != length || frame.size() < length + 2 || frame.data()[length] != 0)
                    __builtin_trap();
                out.frames.emplace_back(frame.data(), static_cast<std::size_t>(length));
            }
            if (e == FrameAssembler::Event::Refused) out.refused = true;
        }
    }
    return out;
}

void checkScan(FrameFormat format, const char* stream, std::size_t size) {
    const FrameScan scan = ScanFrameHeader(format, stream, size, kFuzzMaxPayload);
    if (scan.offset > size || scan.next > size) __builtin_trap();
    if (scan.status == FrameScan::Status::Frame &&
        (scan.length < 0 || scan.length > kFuzzMaxPayload || scan.next != scan.offset + FrameHeaderSize(format)))
        __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const FrameFormat format = (data[0] & 1) ? FrameFormat::Trade : FrameFormat::Quote;
    const std::size_t step = data[1] == 0 ? 1 : data[1];
    const std::string stream(reinterpret_cast<const char*>(data) + 2, size - 2);

    checkScan(format, stream.data(), stream.size());
    const Outcome whole = assemble(format, stream.data(), stream.size(), stream.size() + 1);
    const Outcome pieces = assemble(format, stream.data(), stream.size(), step);
    if (!(whole == pieces)) __builtin_trap();
    return 0;
}
