#pragma once
// Device facts for the device information view and the device identifier:
// the hardware entries, memory, storage, processor use, the network
// hardware address and the identifier made from them.
//
// Every figure is 64-bit, and a figure that cannot be read is none, never
// 0 or a wrapped number. Each operation has a form over the platform's
// answer (none: the platform could not answer), so its rules can be checked
// apart from the machine it runs on.
#include "platform/DeviceInfo.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The hardware entries getSysInfo knows.
inline constexpr unsigned HW_NCPU = 3;     // number of processors
inline constexpr unsigned HW_PHYSMEM = 5;  // physical memory in bytes

class VQDeviceInfo {
public:
    VQDeviceInfo() = delete;

    // The value of the hardware entry; none for an unknown entry or when it
    // cannot be read.
    static std::optional<std::uint64_t> getSysInfo(unsigned name);
    static std::optional<std::uint64_t> totalMemoryBytes();
    // Memory available to programs; none with the debug-log line "Failed to
    // fetch vm statistics" when it cannot be read.
    static std::optional<std::uint64_t> freeMemoryBytes();
    static std::optional<std::uint64_t> freeMemoryBytes(const std::optional<platform::SpaceInfo>& memory);
    // Size and free space of the file system of the data folder.
    static std::optional<std::uint64_t> totalDiskSpaceBytes();
    static std::optional<std::uint64_t> freeDiskSpaceBytes();

    // The use of each processor in percent, (user + system + nice) / (user +
    // system + nice + idle) × 100, for processors 0 to n−1 where n is the
    // processor count (1 when unknown); a processor the load figures leave
    // out is left out, one that has run no tick counts 0. Empty, with the
    // debug-log line "Error!", without load figures.
    static std::vector<float> cpuUsage();
    static std::vector<float> cpuUsage(std::optional<std::uint64_t> processorCount,
                                       const std::optional<std::map<unsigned, platform::ProcessorTicks>>& ticks);

    // The hardware address of the network interface "en0", or of the
    // first other interface with a hardware address where the system has no
    // "en0" (loopback aside), as "%02X:%02X:%02X:%02X:%02X:%02X"; none with
    // a debug-log line when there is none.
    static std::optional<std::string> macaddress();
    static std::optional<std::string> macaddress(const std::optional<std::vector<platform::NetworkInterface>>& interfaces);

    // Lower-case hexadecimal SHA-1 of the UTF-8 bytes: 40 characters.
    static std::string getStringHash(std::string_view text);
    // getStringHash of the hardware address (empty when there is none), the
    // model and the system name joined by "|".
    static std::string uniqueGlobalDeviceIdentifier();
    static std::string uniqueGlobalDeviceIdentifier(const std::optional<std::string>& macAddress);
};
