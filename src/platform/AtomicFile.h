#pragma once
// Whole-file reads and crash-safe writes: a file is written to a temporary
// file in the same folder and renamed over the target, so a reader sees the
// old file or the new one, never half of one.
#include <cstddef>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The whole file; none when it is missing, unreadable, not a regular file or
// larger than maxBytes.
std::optional<std::string> readWholeFile(const std::string& path, std::size_t maxBytes);

// Whether a write outlives a crash of the machine (the file and the rename
// synced to disk), or only replaces the file whole: for a working file made
// again from its source whenever it is needed, where waiting for the disk
// buys nothing.
enum class Durability { Synced, ReplaceOnly };

// Replaces the file with `bytes`. The file is created owner-only (0600) from
// its first byte. False (and the old file untouched) on any failure.
bool writeFileAtomically(const std::string& path, std::string_view bytes,
                         Durability durability = Durability::Synced);

// A file written in pieces and put in place whole: the bytes go to an
// owner-only temporary file beside the target, which commit() renames over
// it. Until a commit succeeds the target stays as it was; a writer that goes
// without a successful commit removes its temporary file.
class AtomicFileWriter {
public:
    explicit AtomicFileWriter(const std::string& path, Durability durability = Durability::Synced);
    ~AtomicFileWriter();
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    // The temporary file to write to; null when it could not be made (a
    // missing or unwritable folder) or after commit().
    std::FILE* stream() const { return m_stream; }
    // Flushes, syncs (when Synced) and closes the temporary file and renames
    // it over the target; false, the target untouched, when any step fails.
    bool commit();

private:
    void discard();

    std::string m_path;
    std::string m_temp;
    std::FILE* m_stream = nullptr;
    Durability m_durability;
};

enum class CreateResult { Created, AlreadyExists, Failed };
// Creates the file with `bytes` (owner-only) only when nothing is at `path`;
// of two processes racing, exactly one creates it.
CreateResult createFileExclusively(const std::string& path, std::string_view bytes);

}  // namespace platform
