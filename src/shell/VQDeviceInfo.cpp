/*
 * Reads hardware figures from platform::DeviceInfo and shapes them into optionals, percentages and
 * texts. The forms without arguments fetch the platform's answer and pass it to the overload that
 * holds the rules, which is also where failures are logged. The identifier is built on top of
 * this: macaddress feeds uniqueGlobalDeviceIdentifier, which hashes through getStringHash. No
 * state is kept between calls.
 */
#include "shell/VQDeviceInfo.h"

#include "platform/Crypto.h"
#include "core/QMBCMacFilePath.h"

#include <cstdio>

namespace {

constexpr const char* kPreferredInterface = "en0";

bool isZeroAddress(const std::array<std::uint8_t, 6>& a) {
    for (std::uint8_t b : a)
        if (b != 0) return false;
    return true;
}

std::string addressText(const std::array<std::uint8_t, 6>& a) {
    // Six two-digit pairs and five colons make 17 characters, plus the terminating zero.
    char text[18];
    std::snprintf(text, sizeof text, "%02X:%02X:%02X:%02X:%02X:%02X", a[0], a[1], a[2], a[3], a[4], a[5]);
    return text;
}

}  // namespace

std::optional<std::uint64_t> VQDeviceInfo::getSysInfo(unsigned name) {
    switch (name) {
    case HW_NCPU:
        if (auto n = platform::DeviceInfo::processorCount()) return *n;
        return std::nullopt;
    case HW_PHYSMEM:
        if (auto m = platform::DeviceInfo::memory()) return m->totalBytes;
        return std::nullopt;
    default:
        return std::nullopt;
    }
}

std::optional<std::uint64_t> VQDeviceInfo::totalMemoryBytes() {
    return getSysInfo(HW_PHYSMEM);
}

std::optional<std::uint64_t> VQDeviceInfo::freeMemoryBytes() {
    return freeMemoryBytes(platform::DeviceInfo::memory());
}

std::optional<std::uint64_t> VQDeviceInfo::freeMemoryBytes(const std::optional<platform::SpaceInfo>& memory) {
    // A failed reading is logged and stays none, so a caller can tell it from a real 0 bytes free.
    if (!memory) {
        QMBCMacFilePath::WriteLog(std::string("Failed to fetch vm statistics"));
        return std::nullopt;
    }
    return memory->freeBytes;
}

std::optional<std::uint64_t> VQDeviceInfo::totalDiskSpaceBytes() {
    if (auto s = platform::DeviceInfo::storage()) return s->totalBytes;
    return std::nullopt;
}

std::optional<std::uint64_t> VQDeviceInfo::freeDiskSpaceBytes() {
    if (auto s = platform::DeviceInfo::storage()) return s->freeBytes;
    return std::nullopt;
}

std::vector<float> VQDeviceInfo::cpuUsage() {
    return cpuUsage(getSysInfo(HW_NCPU), platform::DeviceInfo::processorTicks());
}

std::vector<float> VQDeviceInfo::cpuUsage(std::optional<std::uint64_t> processorCount,
                                          const std::optional<std::map<unsigned, platform::ProcessorTicks>>& ticks) {
    if (!ticks) {
        QMBCMacFilePath::WriteLog(std::string("Error!"));
        return {};
    }
    // With the count unknown only processor 0 is reported, since the loop below stops at the first
    // number not under the count.
    const std::uint64_t count = processorCount.value_or(1);
    std::vector<float> usage;
    for (const auto& [cpu, t] : *ticks) {
        // The map is ordered by processor number, so everything after this entry is out of range
        // too. With a count of 2 and entries 0 to 3, the result holds 0 and 1.
        if (cpu >= count) break;
        // Sums of tick counts can pass 64 bits only in theory; long double
        // keeps the ratio right whatever their size.
        const long double busy = static_cast<long double>(t.user) + t.system + t.nice;
        const long double total = busy + t.idle;
        // User 30, system 10, nice 0 and idle 60 give 40 / 100, that is 40.0. The test on total
        // avoids dividing by zero for a processor without ticks.
        usage.push_back(total > 0 ? static_cast<float>(busy / total * 100.0L) : 0.0f);
    }
    return usage;
}

std::optional<std::string> VQDeviceInfo::macaddress() {
    return macaddress(platform::DeviceInfo::networkInterfaces());
}

std::optional<std::string> VQDeviceInfo::macaddress(
    const std::optional<std::vector<platform::NetworkInterface>>& interfaces) {
    if (!interfaces) {
        QMBCMacFilePath::WriteLog(std::string("Error: sysctl, take 1"));
        return std::nullopt;
    }
    const platform::NetworkInterface* found = nullptr;
    for (const auto& i : *interfaces) {
        // An interface can be listed once per address family; only a link-layer entry carries the
        // hardware address. The preferred name is taken even if its address is all zeros, as the
        // zero test applies to the fallback alone.
        if (i.family != platform::AddressFamily::LinkLayer || i.name != kPreferredInterface) continue;
        found = &i;
        break;
    }
    // Desktop systems name their interfaces otherwise: the first one with a
    // hardware address stands in.
    for (const auto& i : *interfaces) {
        // Keeps the preferred interface if there was one, and otherwise ends the search at the
        // first match, so the list's order decides.
        if (found) break;
        if (i.family == platform::AddressFamily::LinkLayer && i.name != "lo" && !isZeroAddress(i.linkLayerAddress))
            found = &i;
    }
    if (!found) {
        QMBCMacFilePath::WriteLog(std::string("Error: if_nametoindex error"));
        return std::nullopt;
    }
    return addressText(found->linkLayerAddress);
}

std::string VQDeviceInfo::getStringHash(std::string_view text) {
    namespace crypto = platform::crypto;
    return crypto::toHex(crypto::digest(crypto::DigestAlgorithm::SHA1, text));
}

std::string VQDeviceInfo::uniqueGlobalDeviceIdentifier() {
    return uniqueGlobalDeviceIdentifier(macaddress());
}

std::string VQDeviceInfo::uniqueGlobalDeviceIdentifier(const std::optional<std::string>& macAddress) {
    // The order and the separators are part of the hashed text: changing either changes every
    // identifier. Without an address the text simply starts with "|".
    return getStringHash(macAddress.value_or("") + "|" + platform::DeviceInfo::model() + "|" +
                         platform::DeviceInfo::systemName());
}
