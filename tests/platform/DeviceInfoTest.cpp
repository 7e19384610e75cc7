/*
 * Checks the facts reported about the device in two ways. Live queries are held against a second
 * view of the same machine, such as sysfs, stat or QStorageInfo, while the parsers for meminfo and
 * processor statistics get fixed texts, so their edge cases do not depend on the host. It needs a
 * Linux system with /sys/class/net and a loopback interface that is up. Tests of stored data
 * create a TempDir first and expect the identifier file beneath it.
 */
#include "support/TestSupport.h"
#include "platform/DeviceInfo.h"
#include "platform/Paths.h"

#include <QStorageInfo>
#include <QString>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <array>
#include <map>
#include <regex>
#include <set>
#include <sys/stat.h>

namespace DeviceInfo = platform::DeviceInfo;
using platform::AddressFamily;

namespace {

// A random (version 4) UUID in capitals: the third group starts with 4 and the fourth with 8, 9, A
// or B. regex_match wants the whole text to fit, so a trailing newline fails.
const std::regex kUuid("[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}");

}  // namespace

TEST(DeviceInfoTest, SystemVersionComesFromTheSettingWithADefault) {
    struct Case {
        const char* setting;  // nullptr: unset
        const char* expected;
    };
    // A setting that is present but empty counts as unset and gives the default.
    const Case cases[] = {{nullptr, "8.0"}, {"", "8.0"}, {"6.1", "6.1"}, {"7.0.4", "7.0.4"}};
    const char* old = std::getenv("QMB_SYSTEM_VERSION");
    // Copied because setenv may invalidate the text getenv pointed to. Afterwards old serves only
    // to tell whether the variable was set.
    const std::string saved = old ? old : "";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setting ? c.setting : "unset");
        if (c.setting)
            ::setenv("QMB_SYSTEM_VERSION", c.setting, 1);
        else
            ::unsetenv("QMB_SYSTEM_VERSION");
        // The variable changes between calls within one process, so the version has to be read
        // afresh each time and not remembered.
        EXPECT_EQ(DeviceInfo::systemVersion(), c.expected);
    }
    if (old)
        ::setenv("QMB_SYSTEM_VERSION", saved.c_str(), 1);
    else
        ::unsetenv("QMB_SYSTEM_VERSION");
    EXPECT_EQ(DeviceInfo::model(), "iPad");
    EXPECT_EQ(DeviceInfo::systemName(), "iPhone OS");
}

TEST(DeviceInfoTest, InstallationIdIsMadeOnceAndKeptInAnOwnerOnlyFile) {
    testsupport::TempDir home(true);
    const std::string id = DeviceInfo::installationId();
    EXPECT_TRUE(std::regex_match(id, kUuid)) << id;
    EXPECT_EQ(DeviceInfo::installationId(), id);

    const std::string file = home.path() + "/Library/InstallationId";
    // The file holds the 36 characters and nothing else, not even a newline.
    EXPECT_EQ(testsupport::readFile(file), id);
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    // The mask drops the file type bits that st_mode also carries, leaving the permissions.
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // Another process finds the identifier in the file.
    const std::string other = "0A1B2C3D-4E5F-4A6B-8C7D-8E9FA0B1C2D3";
    // The file changes beneath a running process, so an identifier remembered from the first call
    // would fail the next check.
    testsupport::writeFile(file, other);
    EXPECT_EQ(DeviceInfo::installationId(), other);
}

TEST(DeviceInfoTest, ADamagedIdentifierFileIsReplacedAndEachHomeHasItsOwn) {
    testsupport::TempDir home(true);
    const std::string file = home.path() + "/Library/InstallationId";
    std::filesystem::create_directories(home.path() + "/Library");
    // The last entry is a valid identifier plus a newline: it must be replaced too, not trimmed.
    // The 5000 characters stand for a file far longer than an identifier.
    for (const std::string& damaged : {std::string("not an id"), std::string(5000, 'A'),
                                      std::string("0A1B2C3D-4E5F-4A6B-8C7D-8E9FA0B1C2D3\n")}) {
        SCOPED_TRACE(damaged.substr(0, 12));
        testsupport::writeFile(file, damaged);
        const std::string id = DeviceInfo::installationId();
        EXPECT_TRUE(std::regex_match(id, kUuid)) << id;
        // The new identifier must also reach the file, or the next call would find the damaged
        // text again and make up another one.
        EXPECT_EQ(testsupport::readFile(file), id);
    }
    const std::string first = DeviceInfo::installationId();
    // The first home still exists at this point, so the new identifier has to come from switching
    // homes and not from a lost file.
    testsupport::TempDir otherHome(true);
    EXPECT_NE(DeviceInfo::installationId(), first);
}

TEST(DeviceInfoTest, InterfaceListAgreesWithTheKernelsOwnView) {
    auto list = DeviceInfo::networkInterfaces();
    ASSERT_TRUE(list.has_value());

    // Link-layer entries: one per interface in /sys/class/net, with its address.
    std::set<std::string> linkNames;
    for (const auto& i : *list) {
        if (i.family != AddressFamily::LinkLayer) continue;
        // Recorded before the length check below, so an interface with another kind of address
        // still counts in the comparison of names.
        linkNames.insert(i.name);
        std::string text = testsupport::readFile("/sys/class/net/" + i.name + "/address");
        // Twelve digits, five colons and the newline make 18 characters. The buffer below is also
        // 18 long, with the terminating NUL in place of the newline.
        if (text.size() != 18) continue;  // not a 6-byte hardware address
        char mine[18];
        std::snprintf(mine, sizeof mine, "%02x:%02x:%02x:%02x:%02x:%02x", i.linkLayerAddress[0],
                      i.linkLayerAddress[1], i.linkLayerAddress[2], i.linkLayerAddress[3],
                      i.linkLayerAddress[4], i.linkLayerAddress[5]);
        EXPECT_EQ(std::string(mine) + "\n", text) << i.name;
    }
    std::set<std::string> sysNames;
    for (const auto& e : std::filesystem::directory_iterator("/sys/class/net")) sysNames.insert(e.path().filename());
    EXPECT_EQ(linkNames, sysNames);

    // The loopback interface is up with 127.0.0.1.
    bool loopback = false;
    for (const auto& i : *list) {
        if (i.family == AddressFamily::IPv4 && i.ipv4Address == "127.0.0.1") {
            loopback = true;
            // The first octet is the highest byte of the number: 127 is 0x7F, followed by 0, 0 and
            // 1.
            EXPECT_EQ(i.ipv4Number, 0x7F000001u);
            EXPECT_TRUE(i.up);
        }
    }
    EXPECT_TRUE(loopback);
}

TEST(DeviceInfoTest, MeminfoTextGivesTotalAndAvailableBytes) {
    struct Case {
        const char* name;
        const char* text;
        std::optional<std::pair<std::uint64_t, std::uint64_t>> expected;
    };
    // MemAvailable wins over MemFree when both are there, so the first case expects 5000000 and
    // not 100000; without it MemFree is used. A kB here is 1024 bytes, so 4 kB give 4096.
    const Case cases[] = {
        {"current kernel", "MemTotal:        8000000 kB\nMemFree:          100000 kB\nMemAvailable:    5000000 kB\n",
         std::pair<std::uint64_t, std::uint64_t>{8000000ull * 1024, 5000000ull * 1024}},
        {"no MemAvailable", "MemTotal: 2048 kB\nMemFree: 1024 kB\n",
         std::pair<std::uint64_t, std::uint64_t>{2048ull * 1024, 1024ull * 1024}},
        {"prefix is not the field", "MemTotalX: 1 kB\nMemTotal: 4 kB\nMemFree: 2 kB\n",
         std::pair<std::uint64_t, std::uint64_t>{4096, 2048}},
        {"no MemTotal", "MemFree: 1024 kB\n", std::nullopt},
        {"not a number", "MemTotal: lots kB\nMemFree: 1 kB\n", std::nullopt},
        {"empty", "", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto info = DeviceInfo::parseMeminfo(c.text);
        // Both sides must agree on having a value, which is what makes reading c.expected inside
        // the branch below valid.
        ASSERT_EQ(info.has_value(), c.expected.has_value());
        if (info) {
            EXPECT_EQ(info->totalBytes, c.expected->first);
            EXPECT_EQ(info->freeBytes, c.expected->second);
        }
    }
    auto real = DeviceInfo::memory();
    ASSERT_TRUE(real.has_value());
    EXPECT_GT(real->totalBytes, 0u);
    EXPECT_LE(real->freeBytes, real->totalBytes);
}

TEST(DeviceInfoTest, StorageIsThatOfTheDocumentsFileSystem) {
    testsupport::TempDir home(true);
    auto info = DeviceInfo::storage();
    ASSERT_TRUE(info.has_value());
    QStorageInfo qt(QString::fromStdString(platform::Paths::documents()));
    EXPECT_EQ(info->totalBytes, static_cast<std::uint64_t>(qt.bytesTotal()));
    // Free space moves as other programs write; allow for that.
    const double diff = static_cast<double>(info->freeBytes) - static_cast<double>(qt.bytesAvailable());
    EXPECT_LT(std::abs(diff), 64.0 * 1024 * 1024);
}

TEST(DeviceInfoTest, ProcStatTextGivesTheTicksOfEachProcessor) {
    struct Case {
        const char* name;
        const char* text;
        // The key is the processor number; the array holds user, nice, system and idle ticks in
        // that order.
        std::map<unsigned, std::array<std::uint64_t, 4>> expected;  // empty: none
    };
    // Columns after the fourth are ignored: "cpu0 10 1 5 60 1" keeps 10, 1, 5 and 60. The line
    // "cpu" without a number is the sum and not a processor.
    const Case cases[] = {
        {"two processors and the sum line",
         "cpu  30 2 20 100 5 0 0 0 0 0\ncpu0 10 1 5 60 1 0 0 0 0 0\ncpu1 20 1 15 40 4 0 0 0 0 0\nintr 99\n",
         {{0, {10, 1, 5, 60}}, {1, {20, 1, 15, 40}}}},
        {"numbers beyond 32 bits", "cpu3 5000000000 0 1 2\n", {{3, {5000000000ull, 0, 1, 2}}}},
        {"an offline processor leaves a gap", "cpu0 1 2 3 4\ncpu2 5 6 7 8\n", {{0, {1, 2, 3, 4}}, {2, {5, 6, 7, 8}}}},
        {"a line with too few fields is left out", "cpu0 1 2 3\ncpu1 1 2 3 4\n", {{1, {1, 2, 3, 4}}}},
        {"a negative or garbled field is left out", "cpu0 1 -2 3 4\ncpu1 1 2x 3 4\ncpux 1 2 3 4\n", {}},
        {"only the sum line", "cpu 1 2 3 4\n", {}},
        {"empty", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto ticks = DeviceInfo::parseProcStat(c.text);
        // When no line is usable the parser must return no value, not an empty map.
        if (c.expected.empty()) {
            EXPECT_FALSE(ticks.has_value());
            continue;
        }
        ASSERT_TRUE(ticks.has_value());
        // Equal sizes, together with the lookup of each expected number below, prove that no other
        // processor slipped in.
        ASSERT_EQ(ticks->size(), c.expected.size());
        for (const auto& [cpu, want] : c.expected) {
            ASSERT_TRUE(ticks->count(cpu)) << cpu;
            const auto& t = ticks->at(cpu);
            EXPECT_EQ((std::array<std::uint64_t, 4>{t.user, t.nice, t.system, t.idle}), want) << cpu;
        }
    }
}

TEST(DeviceInfoTest, ThisMachineReportsItsProcessors) {
    auto count = DeviceInfo::processorCount();
    ASSERT_TRUE(count.has_value());
    EXPECT_GE(*count, 1u);
    auto ticks = DeviceInfo::processorTicks();
    ASSERT_TRUE(ticks.has_value());
    EXPECT_FALSE(ticks->empty());
    // An offline processor may have no line of its own, so there can be fewer entries than
    // processors.
    EXPECT_LE(ticks->size(), *count);
    // Numbers start at 0 and may have gaps, so the count has to lie above the highest one: with
    // cpu0 and cpu2 it is at least 3.
    for (const auto& [cpu, t] : *ticks) EXPECT_LT(cpu, *count);
}
