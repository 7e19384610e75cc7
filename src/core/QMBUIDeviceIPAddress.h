#pragma once
// The device's MAC address as text, sent with every request.
#include "platform/DeviceInfo.h"

#include <optional>
#include <string>
#include <vector>

class QMBUIDeviceIPAddress {
public:
    QMBUIDeviceIPAddress() = delete;

    // The link-layer address ("02:FC:00:00:00:01") of the last up IPv4
    // interface in the system's list; none when there is no such interface,
    // it has no link-layer entry, or the list cannot be read.
    static std::optional<std::string> GetDeviceMACInfoEx();
    // The same over a given interface list.
    static std::optional<std::string> GetDeviceMACInfoEx(const std::vector<platform::NetworkInterface>& interfaces);

    // The same as text; empty for none.
    static std::string GetDeviceMACInfo();
    static std::string GetDeviceMACInfo(const std::vector<platform::NetworkInterface>& interfaces);
};
