// The quote disk cache is switched off: it answers 0, writes nothing and is
// made once with the quote connection.
#include "ManagerTestSupport.h"
#include "comm/QMBCHSDisk.h"
#include "core/QMBCMacFilePath.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// A missing folder counts as 0; without that test the recursive iterator would throw. Each regular
// file adds 1 and each directory adds 0.
std::size_t filesUnder(const std::string& folder) {
    std::size_t n = 0;
    if (!std::filesystem::exists(folder)) return 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) n += entry.is_regular_file();
    return n;
}

}  // namespace

TEST(HSDiskTest, HooksAreSwitchedOffAndTouchNoFile) {
    testsupport::TempDir home(true);
    // The count is taken before the cache exists and compared at the end, so the test holds even
    // if the home folder already contains files.
    const std::size_t before = filesUnder(home.path());
    QMBCHSDisk disk;
    disk.CHSDisk_(nullptr);
    EXPECT_EQ(disk.ISDisk(), 0);
    const char packet[28] = {};
    disk.startDriverThread(packet, sizeof packet, 1);
    disk.HandleHqData(packet, nullptr);
    // The two writers answer differently: WriteDayData gives 0, WriteData gives 1, though neither
    // adds a file.
    EXPECT_EQ(disk.WriteDayData(packet, packet, 1), 0);
    EXPECT_EQ(disk.WriteData(), 1);
    disk.stopDriverThread();
    EXPECT_EQ(disk.ISDisk(), 0);
    EXPECT_EQ(filesUnder(home.path()), before);
}

TEST(HSDiskTest, QuoteConnectionSetUpMakesTheCacheOnce) {
    testsupport::ScopedVirtualRunLoop loop;
    mgrtest::ScopedComm comm;
    g_pHSDisk.reset();
    QMBCCommDataManager::SetHQAddress("127.0.0.1", 1, true);
    QMBCCommDataManager::InitComm(nullptr, 0);
    ASSERT_TRUE(g_pHSDisk);
    EXPECT_EQ(g_pHSDisk->m_pComm, g_pComm.get());
    // The address is kept so that a second InitComm which replaced the object would show as a
    // different pointer.
    QMBCHSDisk* first = g_pHSDisk.get();
    QMBCCommDataManager::InitComm(nullptr, 0, true);
    EXPECT_EQ(g_pHSDisk.get(), first);
    EXPECT_GT(g_pHSDisk->m_nCurDate, 19700000);
    g_pHSDisk.reset();
}
