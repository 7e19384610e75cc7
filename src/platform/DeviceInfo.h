#pragma once
// What the client knows about the device it runs on: the emulated mobile
// system it presents to the servers, the installation identifier, network
// interfaces, memory and storage.
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class AddressFamily { IPv4, LinkLayer, Other };

// One entry of the operating system's interface list; an interface appears
// once per address (its link-layer entry, each IPv4 address, ...).
struct NetworkInterface {
    std::string name;
    AddressFamily family = AddressFamily::Other;
    bool up = false;
    std::string ipv4Address;       // dotted text; IPv4 entries only
    std::uint32_t ipv4Number = 0;  // host order: 127.0.0.1 is 0x7F000001
    std::array<std::uint8_t, 6> linkLayerAddress{};  // link-layer entries; zeros past the hardware length
};

struct SpaceInfo {
    std::uint64_t totalBytes = 0;
    std::uint64_t freeBytes = 0;
};

// Time one processor has spent in each state since the system started, in
// clock ticks.
struct ProcessorTicks {
    std::uint64_t user = 0;
    std::uint64_t nice = 0;
    std::uint64_t system = 0;
    std::uint64_t idle = 0;
};

namespace DeviceInfo {

// $QMB_SYSTEM_VERSION, else "8.0".
std::string systemVersion();
std::string model();       // "iPad"
std::string systemName();  // "iPhone OS"

// A random identifier in UUID form ("E621E1F8-C36C-495A-93FC-0C247A3E6E5F"),
// made once and kept in an owner-only file in the Library folder. When that
// file cannot be written the process keeps one identifier for its lifetime.
std::string installationId();

// The interface list in the order the system gives it; none when it cannot be read.
std::optional<std::vector<NetworkInterface>> networkInterfaces();

// Memory from /proc/meminfo (free is what is available to programs).
std::optional<SpaceInfo> memory();
// The same from a text in the form of /proc/meminfo.
std::optional<SpaceInfo> parseMeminfo(std::string_view text);
// The file system that holds the Documents folder.
std::optional<SpaceInfo> storage();

// The number of processors the system has; none when it cannot tell.
std::optional<unsigned> processorCount();
// The ticks of each processor by its number, from /proc/stat; none when
// the file cannot be read or lists no processor.
std::optional<std::map<unsigned, ProcessorTicks>> processorTicks();
// The same from a text in the form of /proc/stat. A processor line whose
// fields are not numbers is left out.
std::optional<std::map<unsigned, ProcessorTicks>> parseProcStat(std::string_view text);

}  // namespace DeviceInfo
}  // namespace platform
