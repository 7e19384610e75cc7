#pragma once
// Whole-file reads and crash-safe writes: a file is written to a temporary
// file in the same folder and renamed over the target, so a reader sees the
// old file or the new one, never half of one.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The whole file; none when it is missing, unreadable, not a regular file or
// larger than maxBytes.
std::optional<std::string> readWholeFile(const std::string& path, std::size_t maxBytes);

// Replaces the file with `bytes`. The file is created owner-only (0600) from
// its first byte. False (and the old file untouched) on any failure.
bool writeFileAtomically(const std::string& path, std::string_view bytes);

enum class CreateResult { Created, AlreadyExists, Failed };
// Creates the file with `bytes` (owner-only) only when nothing is at `path`;
// of two processes racing, exactly one creates it.
CreateResult createFileExclusively(const std::string& path, std::string_view bytes);

}  // namespace platform
