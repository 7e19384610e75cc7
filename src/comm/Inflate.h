#pragma once
// Inflating a zlib stream whose inflated size the peer states. The output
// grows in steps as the stream yields bytes, so a stated size costs nothing
// until the bytes are there; the stated size, at most kMaxFrameBytes, stays
// the limit.
#include <cstddef>
#include <cstdint>
#include <memory>

// The whole stream inflated into a new block of exactly `size` bytes and two
// zero bytes after them (a text is terminated); none when the stream is bad,
// ends before `size` bytes or yields more, or `size` is negative or beyond
// kMaxFrameBytes. peakBytes, when given, receives the most bytes the output
// held while inflating.
std::unique_ptr<char[]> InflateExactly(const char* stream, std::size_t streamSize, std::int32_t size,
                                       std::size_t* peakBytes = nullptr);
