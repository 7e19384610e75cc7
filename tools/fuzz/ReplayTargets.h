#pragma once
// The fuzz targets the replay program holds: each target's source is
// compiled with its LLVMFuzzerTestOneInput renamed, and the build writes
// the table of names (the source's name without "fuzz_").
#include <cstddef>
#include <cstdint>

struct ReplayTarget {
    const char* name;
    int (*run)(const std::uint8_t* data, std::size_t size);
};

extern const ReplayTarget kReplayTargets[];
extern const std::size_t kReplayTargetCount;
