/*
 * Picks one MAC address from the system's interface list. A first pass puts the up IPv4 entries
 * into slots in list order, a second adds link-layer text by interface name, and a last walk takes
 * the slot before the first empty one. The string forms turn a missing result into an empty
 * string.
 */
#include "core/QMBUIDeviceIPAddress.h"

#include <array>
#include <cstdint>
#include <cstdio>

namespace {

constexpr std::size_t kMaxInterfaces = 32;

struct InterfaceSlot {
    std::string name;
    std::string address;
    std::uint32_t addressNumber = 0;  // 0 marks an empty slot
    std::string linkLayer;
};

std::string linkLayerText(const std::array<std::uint8_t, 6>& a) {
    // Six pairs of hex digits, five colons and the terminating NUL make 18.
    char buf[18];
    std::snprintf(buf, sizeof buf, "%02X:%02X:%02X:%02X:%02X:%02X", a[0], a[1], a[2], a[3], a[4], a[5]);
    return buf;
}

}  // namespace

std::optional<std::string> QMBUIDeviceIPAddress::GetDeviceMACInfoEx(
    const std::vector<platform::NetworkInterface>& interfaces) {
    std::array<InterfaceSlot, kMaxInterfaces> slots{};
    std::size_t filled = 0;
    for (const auto& i : interfaces) {
        if (filled == kMaxInterfaces) break;
        if (i.family != platform::AddressFamily::IPv4 || !i.up) continue;
        InterfaceSlot& s = slots[filled++];
        s.name = i.name.substr(0, i.name.find(':'));  // "eth0:1" is an address of eth0
        s.address = i.ipv4Address;
        s.addressNumber = i.ipv4Number;
    }
    // A separate pass, so a link-layer entry may stand before or after its IPv4 entry in the list.
    for (const auto& i : interfaces) {
        if (i.family != platform::AddressFamily::LinkLayer) continue;
        for (std::size_t k = 0; k < filled; ++k) {
            // An entry fills one slot only: the first of its name that has no text yet.
            if (slots[k].name == i.name && slots[k].linkLayer.empty()) {
                slots[k].linkLayer = linkLayerText(i.linkLayerAddress);
                break;
            }
        }
    }
    // The walk stops at the first slot without an address, even when an
    // interface with address 0.0.0.0 leaves one before the end.
    for (std::size_t k = 0; k < kMaxInterfaces; ++k) {
        if (slots[k].addressNumber != 0) continue;
        // With two slots filled, the walk stops at k = 2 and answers from slot 1. At k = 0 there
        // is no slot before it.
        if (k == 0 || slots[k - 1].linkLayer.empty()) return std::nullopt;
        return slots[k - 1].linkLayer;
    }
    return std::nullopt;  // all slots filled
}

std::optional<std::string> QMBUIDeviceIPAddress::GetDeviceMACInfoEx() {
    auto interfaces = platform::DeviceInfo::networkInterfaces();
    if (!interfaces) return std::nullopt;
    return GetDeviceMACInfoEx(*interfaces);
}

std::string QMBUIDeviceIPAddress::GetDeviceMACInfo() { return GetDeviceMACInfoEx().value_or(std::string()); }

std::string QMBUIDeviceIPAddress::GetDeviceMACInfo(const std::vector<platform::NetworkInterface>& interfaces) {
    return GetDeviceMACInfoEx(interfaces).value_or(std::string());
}
