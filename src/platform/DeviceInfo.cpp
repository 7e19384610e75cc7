/*
 * Answers questions about the device from the environment, fixed strings, system calls and /proc,
 * and keeps an installation identifier on disk. memory() and processorTicks() each load a capped
 * text and hand it to a parser that can also be called by itself; both parsers walk the text line
 * by line through nextLine. System figures are read afresh on each call, and only the fallback
 * identifier stays in memory. A figure that cannot be had comes back as an empty optional, whereas
 * installationId() falls back to an identifier held for the process.
 */
#include "platform/DeviceInfo.h"

#include "platform/AtomicFile.h"
#include "platform/Crypto.h"
#include "platform/Paths.h"

#include <algorithm>
#include <arpa/inet.h>
#include <charconv>
#include <cstdlib>
#include <ifaddrs.h>
#include <linux/if_packet.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace platform::DeviceInfo {
namespace {

constexpr const char* kDefaultSystemVersion = "8.0";
constexpr const char* kInstallationIdFile = "/InstallationId";
constexpr std::size_t kUuidLength = 36;
constexpr std::size_t kMaxIdFileBytes = 4096;
constexpr std::size_t kMaxMeminfoBytes = 1u << 16;
constexpr std::size_t kMaxProcStatBytes = 1u << 20;

// The match is strict: lower-case digits are refused, and so is a trailing line end, which makes
// the text 37 characters long. The version and variant digits are not checked.
bool isUuidText(std::string_view s) {
    if (s.size() != kUuidLength) return false;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        if (dash ? c != '-' : !((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))) return false;
    }
    return true;
}

// Empty when no random bytes can be had, which installationId() tests for. Otherwise 16 bytes give
// 32 digits, and four dashes bring the text to kUuidLength.
std::string newUuid() {
    auto bytes = crypto::randomBytes(16);
    if (!bytes) return {};
    (*bytes)[6] = static_cast<char>(((*bytes)[6] & 0x0F) | 0x40);  // version 4 (random)
    (*bytes)[8] = static_cast<char>(((*bytes)[8] & 0x3F) | 0x80);  // RFC 4122 variant
    // The digits must be upper case, or isUuidText would refuse the stored text on the next read
    // and the identifier would change.
    const std::string hex = crypto::toHex(*bytes, true);
    return hex.substr(0, 8) + "-" + hex.substr(8, 4) + "-" + hex.substr(12, 4) + "-" +
           hex.substr(16, 4) + "-" + hex.substr(20);
}

// The line of the text that starts at pos, without its line end; pos moves
// to the start of the next line.
std::string_view nextLine(std::string_view text, std::size_t& pos) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    // After a last line without a line end, pos lies one past the size: for "ab" it becomes 3.
    // Callers must test pos < text.size() before each call, since substr throws on such a start.
    pos = end + 1;
    return line;
}

// The kB value of one /proc/meminfo field.
std::optional<std::uint64_t> meminfoField(std::string_view text, std::string_view field) {
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::string_view line = nextLine(text, pos);
        // The size test comes first so that the index of the colon stays inside the line. The
        // colon keeps a field from matching a longer name that begins the same way.
        if (line.size() <= field.size() || line.substr(0, field.size()) != field ||
            line[field.size()] != ':')
            continue;
        line.remove_prefix(field.size() + 1);
        while (!line.empty() && line.front() == ' ') line.remove_prefix(1);
        std::uint64_t kb = 0;
        auto r = std::from_chars(line.data(), line.data() + line.size(), kb);
        // Reading stops at the blank before the unit, which is not checked. The bound keeps the
        // product within 64 bits. The result is in bytes: "MemTotal: 2048 kB" gives 2097152.
        if (r.ec != std::errc() || kb > UINT64_MAX / 1024) return std::nullopt;
        return kb * 1024;
    }
    return std::nullopt;
}

// The next blank-separated word of the line; empty at its end.
std::string_view nextWord(std::string_view& line) {
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    std::size_t n = 0;
    while (n < line.size() && line[n] != ' ' && line[n] != '\t') ++n;
    std::string_view word = line.substr(0, n);
    line.remove_prefix(n);
    return word;
}

// The whole word must be a number that fits: "12" gives 12, while "12a", "-1" and an empty word
// give none.
std::optional<std::uint64_t> wordNumber(std::string_view word) {
    std::uint64_t value = 0;
    auto r = std::from_chars(word.data(), word.data() + word.size(), value);
    if (word.empty() || r.ec != std::errc() || r.ptr != word.data() + word.size()) return std::nullopt;
    return value;
}

}  // namespace

std::string systemVersion() {
    const char* v = std::getenv("QMB_SYSTEM_VERSION");
    return v && *v ? std::string(v) : std::string(kDefaultSystemVersion);
}

std::string model() { return "iPad"; }

std::string systemName() { return "iPhone OS"; }

namespace {

// One id for the process when none can be stored; made only then, as making
// it starts the random generator.
const std::string& processFallbackId() {
    static const std::string id = newUuid();
    return id;
}

}  // namespace

std::string installationId() {
    const std::string path = Paths::library() + kInstallationIdFile;
    if (auto text = readWholeFile(path, kMaxIdFileBytes); text && isUuidText(*text)) return *text;
    const std::string fresh = newUuid();
    // The fallback is returned instead of the unsaved text, because each call makes a new one and
    // repeated calls would otherwise disagree.
    if (fresh.empty()) return processFallbackId();
    struct stat st {};
    // lstat does not follow links, so even a dangling link counts as present and goes on to the
    // replacement below. With nothing there, exclusive creation settles a race: if two processes
    // both find no file, one creates it and the other reads that identifier, so they agree.
    if (::lstat(path.c_str(), &st) != 0) {
        switch (createFileExclusively(path, fresh)) {
        case CreateResult::Created: return fresh;
        case CreateResult::AlreadyExists:  // another process made it first
            if (auto text = readWholeFile(path, kMaxIdFileBytes); text && isUuidText(*text)) return *text;
            break;
        case CreateResult::Failed: return processFallbackId();
        }
    }
    // A damaged file is replaced.
    return writeFileAtomically(path, fresh) ? fresh : processFallbackId();
}

std::optional<std::vector<NetworkInterface>> networkInterfaces() {
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0) return std::nullopt;
    std::vector<NetworkInterface> out;
    for (const ifaddrs* a = list; a; a = a->ifa_next) {
        NetworkInterface n;
        // Copied, as the system's list is freed before the function returns. Entries with no
        // address or of another family, such as IPv6, are still listed, with family Other.
        n.name = a->ifa_name ? a->ifa_name : "";
        n.up = (a->ifa_flags & IFF_UP) != 0;
        if (a->ifa_addr && a->ifa_addr->sa_family == AF_INET) {
            const auto* in = reinterpret_cast<const sockaddr_in*>(a->ifa_addr);
            n.family = AddressFamily::IPv4;
            n.ipv4Number = ntohl(in->sin_addr.s_addr);
            char text[INET_ADDRSTRLEN] = {};
            if (::inet_ntop(AF_INET, &in->sin_addr, text, sizeof text)) n.ipv4Address = text;
        } else if (a->ifa_addr && a->ifa_addr->sa_family == AF_PACKET) {
            const auto* ll = reinterpret_cast<const sockaddr_ll*>(a->ifa_addr);
            n.family = AddressFamily::LinkLayer;
            // Bounded by the six bytes of the array: a longer hardware address keeps its first
            // six, a shorter one leaves zeros behind it.
            const std::size_t len = std::min<std::size_t>(ll->sll_halen, n.linkLayerAddress.size());
            for (std::size_t i = 0; i < len; ++i) n.linkLayerAddress[i] = ll->sll_addr[i];
        }
        out.push_back(std::move(n));
    }
    ::freeifaddrs(list);
    return out;
}

std::optional<SpaceInfo> parseMeminfo(std::string_view text) {
    auto total = meminfoField(text, "MemTotal");
    auto available = meminfoField(text, "MemAvailable");
    if (!available) available = meminfoField(text, "MemFree");  // kernels before 3.14
    if (!total || !available) return std::nullopt;
    return SpaceInfo{*total, *available};
}

std::optional<SpaceInfo> memory() {
    // /proc files report size 0, so they are read as a stream.
    auto text = readWholeFile("/proc/meminfo", kMaxMeminfoBytes);
    if (!text) return std::nullopt;
    return parseMeminfo(*text);
}

std::optional<SpaceInfo> storage() {
    struct statvfs st {};
    if (::statvfs(Paths::documents().c_str(), &st) != 0) return std::nullopt;
    // Block counts are in units of f_frsize, so 1000 blocks of 4096 make 4096000 bytes. Widening
    // comes before the product so that it is computed in 64 bits. f_bavail leaves out blocks
    // reserved for privileged users.
    return SpaceInfo{static_cast<std::uint64_t>(st.f_blocks) * st.f_frsize,
                     static_cast<std::uint64_t>(st.f_bavail) * st.f_frsize};
}

std::optional<unsigned> processorCount() {
    // Counts configured processors, including those offline, so it can exceed the number of
    // entries from processorTicks(). An error gives -1, which must be caught before the cast to
    // unsigned.
    const long n = ::sysconf(_SC_NPROCESSORS_CONF);
    if (n < 1) return std::nullopt;
    return static_cast<unsigned>(n);
}

std::optional<std::map<unsigned, ProcessorTicks>> parseProcStat(std::string_view text) {
    std::map<unsigned, ProcessorTicks> out;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::string_view line = nextLine(text, pos);
        // "cpuN user nice system idle ..."; the line "cpu ..." sums them all.
        std::string_view name = nextWord(line);
        if (name.size() <= 3 || name.substr(0, 3) != "cpu") continue;
        auto number = wordNumber(name.substr(3));
        // A larger number would be cut by the cast below: 4294967296 would pass for processor 0.
        if (!number || *number > UINT32_MAX) continue;
        std::optional<std::uint64_t> fields[4];
        // Each nextWord call consumes a column, so the order here must match the file's. "cpu1 10
        // 0 5 85 3" gives processor 1 the ticks 10, 0, 5 and 85, and the rest is ignored. A short
        // line yields empty words and is skipped.
        for (auto& f : fields) f = wordNumber(nextWord(line));
        if (!fields[0] || !fields[1] || !fields[2] || !fields[3]) continue;
        out[static_cast<unsigned>(*number)] = ProcessorTicks{*fields[0], *fields[1], *fields[2], *fields[3]};
    }
    if (out.empty()) return std::nullopt;
    return out;
}

std::optional<std::map<unsigned, ProcessorTicks>> processorTicks() {
    auto text = readWholeFile("/proc/stat", kMaxProcStatBytes);
    if (!text) return std::nullopt;
    return parseProcStat(*text);
}

}  // namespace platform::DeviceInfo
