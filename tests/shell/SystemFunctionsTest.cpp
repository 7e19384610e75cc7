// The system version tests, the keyboard type and the device facts.
#include "shell/SystemFunctions.h"
#include "shell/VQDeviceInfo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <regex>
#include <string>
#include <vector>

namespace {

// The recorders under test write process-wide globals, so the reset runs on both sides of a test:
// before, so no earlier test's version or keyboard type is seen, and after, so none is left for
// the next one.
class SystemFunctionsTest : public ::testing::Test {
protected:
    void SetUp() override { ResetSystemFunctions(); }
    void TearDown() override { ResetSystemFunctions(); }
};

// The address is what makes this entry count for the hardware address tests.
platform::NetworkInterface linkLayer(const char* name, std::array<std::uint8_t, 6> address) {
    platform::NetworkInterface i;
    i.name = name;
    i.family = platform::AddressFamily::LinkLayer;
    i.up = true;
    i.linkLayerAddress = address;
    return i;
}

// Carries no hardware address, so a test can list an interface name whose entry must be passed
// over.
platform::NetworkInterface ipv4(const char* name) {
    platform::NetworkInterface i;
    i.name = name;
    i.family = platform::AddressFamily::IPv4;
    i.up = true;
    i.ipv4Address = "10.0.0.2";
    return i;
}

}  // namespace

TEST_F(SystemFunctionsTest, SystemVersionTextGivesTheMajorVersionAndTheFlags) {
    struct Case {
        std::optional<std::string> text;
        int major;
        bool os4, os6, over5, over7, over8;
    };
    // The "over" columns include the version itself: 7.0 is already over 7. The major number is
    // taken without the small addition, so 5.996 sets the iPhone 6 flag (5.996 + 0.005 = 6.001)
    // and still gives 5.
    const Case cases[] = {
        {"6.9.9", 6, true, true, true, false, false},
        {"7.0", 7, true, true, true, true, false},
        {"8.1", 8, true, true, true, true, true},
        {"3.2", 3, false, false, false, false, false},
        {"5.1.1", 5, true, false, true, false, false},
        {"5.996", 5, true, true, true, false, false},  // the 0.005 carries 5.996 over 6.0
        {"not a version", 0, false, false, false, false, false},
        {std::nullopt, 0, false, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.value_or("no text"));
        // A missing text changes nothing, so without this reset the last row would be judged on
        // what the row before it had recorded.
        ResetSystemFunctions();
        RecordSystemVersion(c.text);
        EXPECT_EQ(g_IPhoneOSVer, c.major);
        EXPECT_EQ(g_bIsIPhone4OS, c.os4);
        EXPECT_EQ(g_bIsIPhone6OS, c.os6);
        EXPECT_EQ(IsOSOver5(), c.over5);
        EXPECT_EQ(IsOSOver7(), c.over7);
        EXPECT_EQ(IsOSOver8(), c.over8);
    }
}

TEST_F(SystemFunctionsTest, NoVersionTextLeavesTheEarlierValues) {
    RecordSystemVersion("7.1");
    RecordSystemVersion(std::nullopt);
    EXPECT_EQ(g_IPhoneOSVer, 7);
    EXPECT_TRUE(g_bIsIPhone6OS);
}

TEST_F(SystemFunctionsTest, KeyboardSettingChoosesTheKeyboardType) {
    EXPECT_EQ(g_keyType, 0) << "before any setting";
    struct Case {
        int setting;
        int type;
    };
    // Each row starts from the type the row before left.
    const Case cases[] = {{3, 0}, {1, 2}, {0, 1}, {-1, 1}, {2, 1}, {1, 2}, {3, 2}};
    // There must be no reset in this loop. Settings 3 and -1 keep the present type, which only
    // shows from different starting types: 3 leaves 0 in the first row and 2 in the last.
    for (const Case& c : cases) {
        SetKeyboardType(c.setting);
        EXPECT_EQ(g_keyType, c.type) << "setting " << c.setting;
    }
}

TEST(VQDeviceInfoTest, StringHashIsTheLowerCaseSha1OfTheUtf8Bytes) {
    struct Case {
        const char* text;
        const char* hash;
    };
    // The last text is two characters of three UTF-8 bytes each, so six bytes are hashed; any
    // other encoding would give a different digest.
    const Case cases[] = {
        {"", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
        {"abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
        {"岚舟", "c2750a7bd8462b28cb4c6d3911d109fd456f1087"},
    };
    for (const Case& c : cases) EXPECT_EQ(VQDeviceInfo::getStringHash(c.text), c.hash) << c.text;
}

TEST(VQDeviceInfoTest, DeviceIdentifierHashesAddressModelAndSystemName) {
    // The fixed digests pin the parts, their order and how they are joined. A change to any of
    // these would give a device a different identifier.
    EXPECT_EQ(VQDeviceInfo::uniqueGlobalDeviceIdentifier(std::string("02:42:AC:11:00:02")),
              "3c6ecd4f679631594c36825aa0fd7d462fe2c1a1");
    // Without an address the other two parts still make an identifier.
    EXPECT_EQ(VQDeviceInfo::uniqueGlobalDeviceIdentifier(std::nullopt), "f45e3f267a65a7151c29b2a337d108fc13f182ce");
    // Without an argument the result depends on the machine, so only the form can be checked: 20
    // SHA-1 bytes as 40 lower-case hex digits.
    EXPECT_TRUE(std::regex_match(VQDeviceInfo::uniqueGlobalDeviceIdentifier(), std::regex("[0-9a-f]{40}")));
}

TEST(VQDeviceInfoTest, HardwareAddressIsThatOfEn0ElseTheFirstOtherInterface) {
    using List = std::vector<platform::NetworkInterface>;
    struct Case {
        const char* name;
        std::optional<List> interfaces;
        std::optional<std::string> address;
    };
    // In the first row the IPv4 entry of en0 comes before its link-layer entry, so matching the
    // name alone is not enough. In the second, docker0 is skipped for its all-zero address, enp3s0
    // wins over the later wlan0, and a zero byte still prints as two digits.
    const Case cases[] = {
        {"en0 wins wherever it stands",
         List{linkLayer("eth0", {1, 2, 3, 4, 5, 6}), ipv4("en0"), linkLayer("en0", {0x0a, 0xb0, 0xc1, 0xd2, 0xe3, 0xf4})},
         "0A:B0:C1:D2:E3:F4"},
        {"no en0: the first interface with an address",
         List{linkLayer("lo", {0, 0, 0, 0, 0, 0}), linkLayer("docker0", {0, 0, 0, 0, 0, 0}),
              linkLayer("enp3s0", {0x52, 0x54, 0, 0x12, 0x34, 0x56}), linkLayer("wlan0", {9, 9, 9, 9, 9, 9})},
         "52:54:00:12:34:56"},
        {"only loopback", List{linkLayer("lo", {0, 0, 0, 0, 0, 0}), ipv4("lo")}, std::nullopt},
        {"no interfaces", List{}, std::nullopt},
        {"the list cannot be read", std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(VQDeviceInfo::macaddress(c.interfaces), c.address) << c.name;
}

TEST(VQDeviceInfoTest, FiguresBeyondThirtyTwoBitsStayWholeAndUnreadableOnesAreUnknown) {
    // 6 GiB is 6442450944, above the 32-bit limit of 4294967295; cut to 32 bits it would come back
    // as 2 GiB. The ull suffix keeps the shift itself from overflowing an int.
    const std::uint64_t sixGiB = 6ull << 30;
    EXPECT_EQ(VQDeviceInfo::freeMemoryBytes(platform::SpaceInfo{16ull << 30, sixGiB}), sixGiB);
    EXPECT_EQ(VQDeviceInfo::freeMemoryBytes(std::nullopt), std::nullopt);
    EXPECT_EQ(VQDeviceInfo::getSysInfo(12345), std::nullopt) << "an entry it does not know";

    // The machine's own figures.
    auto total = VQDeviceInfo::totalMemoryBytes();
    ASSERT_TRUE(total);
    EXPECT_GT(*total, 0u);
    EXPECT_EQ(VQDeviceInfo::getSysInfo(HW_PHYSMEM), total);
    auto free = VQDeviceInfo::freeMemoryBytes();
    ASSERT_TRUE(free);
    EXPECT_LE(*free, *total);
    auto cpus = VQDeviceInfo::getSysInfo(HW_NCPU);
    ASSERT_TRUE(cpus);
    EXPECT_GE(*cpus, 1u);
}

TEST(VQDeviceInfoTest, ProcessorUseIsTheBusyShareOfEachProcessorsTicks) {
    using Ticks = std::map<unsigned, platform::ProcessorTicks>;
    struct Case {
        const char* name;
        std::optional<std::uint64_t> count;
        std::optional<Ticks> ticks;
        std::vector<float> usage;
    };
    // Use is the first three counts over the sum of the four: 10 + 5 + 5 of 100 gives 20 percent.
    // A sum of zero gives 0 instead of a division by zero. With processors 0 and 2 present out of
    // 4, the result has two entries, so a position in it is not a processor number.
    const Case cases[] = {
        {"two processors", 2, Ticks{{0, {10, 5, 5, 80}}, {1, {30, 0, 20, 50}}}, {20.0f, 50.0f}},
        {"counts beyond 32 bits", 1, Ticks{{0, {6000000000ull, 0, 0, 2000000000ull}}}, {75.0f}},
        {"a processor that has run no tick", 1, Ticks{{0, {0, 0, 0, 0}}}, {0.0f}},
        {"unknown count: one processor", std::nullopt, Ticks{{0, {1, 0, 0, 3}}, {1, {3, 0, 0, 1}}}, {25.0f}},
        {"an offline processor is left out", 4, Ticks{{0, {1, 0, 0, 1}}, {2, {0, 0, 0, 1}}}, {50.0f, 0.0f}},
        {"no load figures", 2, std::nullopt, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<float> usage = VQDeviceInfo::cpuUsage(c.count, c.ticks);
        // Must stop the test on a mismatch, because the loop below indexes both vectors by the
        // same count.
        ASSERT_EQ(usage.size(), c.usage.size());
        for (std::size_t i = 0; i < usage.size(); ++i) EXPECT_NEAR(usage[i], c.usage[i], 1e-4) << i;
    }
    // The live figures change from run to run, so only their range is checked.
    for (float u : VQDeviceInfo::cpuUsage()) {
        EXPECT_GE(u, 0.0f);
        EXPECT_LE(u, 100.0f);
    }
}
