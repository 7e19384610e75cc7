/*
 * Reads whole files within a size limit and writes files by way of a temporary neighbour. The
 * one-shot writers fill it through writeTemporary, then rename it over the target or, for
 * exclusive creation, link it to the target name. AtomicFileWriter spreads the same steps over its
 * lifetime: the constructor opens, the caller writes to the stream, and commit puts the file in
 * place. When Synced, the data is synced before the name changes and the folder after it.
 */
#include "platform/AtomicFile.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

constexpr mode_t kOwnerOnly = 0600;

// write may take only part of the bytes: if 4 of 10 are taken, the next round starts at offset 4
// with 6 left. A call interrupted by a signal is repeated.
bool writeAll(int fd, std::string_view bytes) {
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

// Gives "." for "a.txt", "/" for "/a.txt" and "/x" for "/x/a.txt".
std::string folderOf(const std::string& path) {
    auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// Makes the rename itself durable; failure here loses nothing already written.
void syncFolder(const std::string& path) {
    int fd = ::open(folderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// A filled (and, when Synced, synced) temporary file beside `path`; empty on failure.
std::string writeTemporary(const std::string& path, std::string_view bytes, Durability durability) {
    // In the target's own folder, since rename and link do not work across file systems. mkostemp
    // replaces the six X in place, so temp then holds the real name.
    std::string temp = path + ".tmp-XXXXXX";
    // mkstemp creates the file 0600, so it is never readable by others.
    int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) return {};
    bool ok = ::fchmod(fd, kOwnerOnly) == 0 && writeAll(fd, bytes) &&
              (durability == Durability::ReplaceOnly || ::fsync(fd) == 0);
    // close can report a write error that came late, so its result counts too.
    if (::close(fd) != 0) ok = false;
    if (!ok) {
        ::unlink(temp.c_str());
        return {};
    }
    return temp;
}

}  // namespace

std::optional<std::string> readWholeFile(const std::string& path, std::size_t maxBytes) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) ||
        static_cast<std::uint64_t>(st.st_size) > maxBytes) {
        ::close(fd);
        return std::nullopt;
    }
    std::string out;
    char buf[16384];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0) break;
        // The size from fstat may be outdated by now. With a limit of 10 and 8 bytes held, a
        // further 3 make the whole read fail rather than return a cut file.
        if (out.size() + static_cast<std::size_t>(n) > maxBytes) {  // grew while reading
            ::close(fd);
            return std::nullopt;
        }
        out.append(buf, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return out;
}

bool writeFileAtomically(const std::string& path, std::string_view bytes, Durability durability) {
    std::string temp = writeTemporary(path, bytes, durability);
    if (temp.empty()) return false;
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        ::unlink(temp.c_str());
        return false;
    }
    // The new file is already in place here, so a failed folder sync does not change the result.
    if (durability == Durability::Synced) syncFolder(path);
    return true;
}

AtomicFileWriter::AtomicFileWriter(const std::string& path, Durability durability)
    : m_path(path), m_durability(durability) {
    std::string temp = path + ".tmp-XXXXXX";
    int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) return;
    m_stream = ::fdopen(fd, "wb");
    if (!m_stream) {
        ::close(fd);
        ::unlink(temp.c_str());
        return;
    }
    // Set only once the stream exists; the failure paths above clean up themselves and leave
    // discard nothing to do.
    m_temp = std::move(temp);
}

AtomicFileWriter::~AtomicFileWriter() { discard(); }

bool AtomicFileWriter::commit() {
    if (!m_stream) return false;
    bool ok = std::fflush(m_stream) == 0 &&
              (m_durability == Durability::ReplaceOnly || ::fsync(::fileno(m_stream)) == 0);
    // fclose releases the stream even when it fails, so the pointer is cleared right after and
    // discard cannot close it again.
    if (std::fclose(m_stream) != 0) ok = false;
    m_stream = nullptr;
    if (!ok || ::rename(m_temp.c_str(), m_path.c_str()) != 0) {
        discard();
        return false;
    }
    // The temporary name no longer exists after the rename; forgetting it keeps the destructor
    // from trying to unlink it.
    m_temp.clear();
    if (m_durability == Durability::Synced) syncFolder(m_path);
    return true;
}

void AtomicFileWriter::discard() {
    if (m_stream) {
        std::fclose(m_stream);
        m_stream = nullptr;
    }
    if (!m_temp.empty()) {
        ::unlink(m_temp.c_str());
        m_temp.clear();
    }
}

CreateResult createFileExclusively(const std::string& path, std::string_view bytes) {
    std::string temp = writeTemporary(path, bytes, Durability::Synced);
    if (temp.empty()) return CreateResult::Failed;
    // link() never replaces an existing file, unlike rename().
    int rc = ::link(temp.c_str(), path.c_str());
    // Saved before unlink, which may overwrite errno. After a successful link both names refer to
    // one file, so removing the temporary name leaves the target whole.
    int err = errno;
    ::unlink(temp.c_str());
    if (rc != 0) return err == EEXIST ? CreateResult::AlreadyExists : CreateResult::Failed;
    syncFolder(path);
    return CreateResult::Created;
}

}  // namespace platform
