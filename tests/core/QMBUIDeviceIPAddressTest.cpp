/*
 * Checks how a device's hardware address is chosen from a list of network interfaces. The address
 * belongs to the last IPv4 interface that the walk reaches, and it is looked up by name among the
 * link-layer entries. GetDeviceMACInfoEx gives no value when nothing is found, and
 * GetDeviceMACInfo turns that into empty text. Small helpers build the lists by hand, so only the
 * last test depends on the machine it runs on.
 */
#include "core/QMBUIDeviceIPAddress.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <regex>

using platform::AddressFamily;
using platform::NetworkInterface;

namespace {

NetworkInterface ipv4(const std::string& name, const std::string& address, bool up = true) {
    NetworkInterface i;
    i.name = name;
    i.family = AddressFamily::IPv4;
    i.up = up;
    i.ipv4Address = address;
    // Starts at zero, so text that inet_pton can't parse leaves the number 0.
    in_addr a{};
    ::inet_pton(AF_INET, address.c_str(), &a);
    i.ipv4Number = ntohl(a.s_addr);
    return i;
}

NetworkInterface link(const std::string& name, std::array<std::uint8_t, 6> bytes, bool up = true) {
    NetworkInterface i;
    i.name = name;
    i.family = AddressFamily::LinkLayer;
    i.up = up;
    i.linkLayerAddress = bytes;
    return i;
}

// Family and address are left at their defaults; the entry must not count as an IPv4 interface.
NetworkInterface ipv6(const std::string& name) {
    NetworkInterface i;
    i.name = name;
    i.up = true;
    return i;
}

// The loopback address is all zeros, so "00:00:00:00:00:00" in the table means that lo was chosen,
// not that nothing was found.
const std::array<std::uint8_t, 6> kLo{};
const std::array<std::uint8_t, 6> kEth0{0x0a, 0x1b, 0xc2, 0xd3, 0xe4, 0xf5};
const std::array<std::uint8_t, 6> kWlan0{0x02, 0xfc, 0x00, 0x00, 0x00, 0x01};

std::vector<NetworkInterface> manyInterfaces(int count) {
    std::vector<NetworkInterface> list;
    for (int n = 0; n < count; ++n) {
        const std::string name = "veth" + std::to_string(n);
        list.push_back(link(name, {0, 0, 0, 0, 0, static_cast<std::uint8_t>(n)}));
        list.push_back(ipv4(name, "10.0.0." + std::to_string(n + 1)));
    }
    return list;
}

}  // namespace

// List order alone decides: with lo after eth0, the zeros of lo win. If the last IPv4 interface
// has no link-layer entry, there is no answer at all rather than that of an earlier interface. The
// slots are limited too: 31 interfaces still give an address, but 32 or more give none.
TEST(QMBUIDeviceIPAddressTest, TheAddressIsThatOfTheLastIPv4InterfaceListed) {
    struct Case {
        const char* name;
        std::vector<NetworkInterface> list;
        std::optional<std::string> expected;
    };
    const Case cases[] = {
        {"lo then eth0, link entries first (Linux order)",
         {link("lo", kLo), link("eth0", kEth0), ipv4("lo", "127.0.0.1"), ipv4("eth0", "192.168.1.20"),
          ipv6("lo"), ipv6("eth0")},
         "0A:1B:C2:D3:E4:F5"},
        {"each link entry before its addresses",
         {link("lo", kLo), ipv4("lo", "127.0.0.1"), link("eth0", kEth0), ipv4("eth0", "192.168.1.20")},
         "0A:1B:C2:D3:E4:F5"},
        {"link entries after the addresses",
         {ipv4("lo", "127.0.0.1"), ipv4("eth0", "192.168.1.20"), link("eth0", kEth0), link("lo", kLo)},
         "0A:1B:C2:D3:E4:F5"},
        {"order decides, not the kind of interface",
         {link("lo", kLo), link("eth0", kEth0), ipv4("eth0", "192.168.1.20"), ipv4("lo", "127.0.0.1")},
         "00:00:00:00:00:00"},
        {"loopback only", {link("lo", kLo), ipv4("lo", "127.0.0.1")}, "00:00:00:00:00:00"},
        {"an interface that is down is skipped",
         {link("lo", kLo), link("eth0", kEth0), link("wlan0", kWlan0), ipv4("lo", "127.0.0.1"),
          ipv4("eth0", "192.168.1.20"), ipv4("wlan0", "10.1.1.1", false)},
         "0A:1B:C2:D3:E4:F5"},
        {"the last interface has no link-layer entry",
         {link("lo", kLo), link("eth0", kEth0), ipv4("lo", "127.0.0.1"), ipv4("eth0", "192.168.1.20"),
          ipv4("tun0", "10.8.0.2")},
         std::nullopt},
        {"an alias takes a slot under its interface's name but no link-layer text",
         {link("lo", kLo), link("eth0", kEth0), ipv4("lo", "127.0.0.1"), ipv4("eth0", "192.168.1.20"),
          ipv4("eth0:1", "192.168.1.21")},
         std::nullopt},
        {"an interface at 0.0.0.0 ends the walk early",
         {link("lo", kLo), link("eth0", kEth0), link("wlan0", kWlan0), ipv4("lo", "127.0.0.1"),
          ipv4("eth0", "0.0.0.0"), ipv4("wlan0", "10.1.1.1")},
         "00:00:00:00:00:00"},
        {"no IPv4 interface", {link("lo", kLo), link("eth0", kEth0), ipv6("eth0")}, std::nullopt},
        {"empty list", {}, std::nullopt},
        {"31 interfaces", manyInterfaces(31), "00:00:00:00:00:1E"},
        {"32 interfaces fill every slot", manyInterfaces(32), std::nullopt},
        {"33 interfaces", manyInterfaces(33), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(QMBUIDeviceIPAddress::GetDeviceMACInfoEx(c.list), c.expected);
        EXPECT_EQ(QMBUIDeviceIPAddress::GetDeviceMACInfo(c.list), c.expected.value_or(""));
    }
}

// The real interfaces are unknown, so having no address is accepted and only the form of one is
// checked.
TEST(QMBUIDeviceIPAddressTest, OnThisMachineAnyAnswerIsSixUpperCaseHexPairs) {
    const auto mac = QMBUIDeviceIPAddress::GetDeviceMACInfoEx();
    if (mac) {
        EXPECT_TRUE(std::regex_match(*mac, std::regex("([0-9A-F]{2}:){5}[0-9A-F]{2}"))) << *mac;
    }
    EXPECT_EQ(QMBUIDeviceIPAddress::GetDeviceMACInfo(), mac.value_or(""));
}
