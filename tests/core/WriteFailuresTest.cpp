// Every write that fails reaches its caller: the debug log, ini files and
// the display settings store, against folders that cannot take a file (a
// plain file where the folder should be; tests run as any user, so
// permissions alone cannot be relied on to refuse).
#include "FreshDocuments.h"

#include "core/QMBCDisStyleObj.h"
#include "core/QMBCHqDataBufferArray_Kpe.h"
#include "core/QMBCMacFilePath.h"
#include "core/QMBCProfileManager.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace fs = std::filesystem;
using testsupport::readFile;
using testsupport::writeFile;

namespace {

// Puts a plain file where the folder is (or would be).
void blockFolder(const std::string& folder) {
    // The folder has to go first, since a file cannot be written over a directory. Removing a path
    // that does not exist is no error, so this works in both situations.
    fs::remove_all(folder);
    writeFile(folder, "a file where a folder should be");
}

}  // namespace

TEST(WriteFailuresTest, DebugLogAnswersZeroWhenTheEntryCannotBeWritten) {
    FreshDocuments home;
    g_pDefStyle = std::make_unique<QMBCDisStyleObj>();
    g_pDefStyle->m_nDebugInfo = 1;
    QMBCMacFilePath::GetAppDataPath();
    struct Case {
        const char* name;
        std::function<void()> spoil;
        int expected;
    };
    // The order matters, as each case starts from what the one before left: the second leaves a
    // plain file named Log, which the third has to remove before it can create folders there.
    const Case cases[] = {
        {"log folder in place", [] {}, 1},
        {"a file where the log folder should be", [&] { blockFolder(home.data() + "Log"); }, 0},
        {"a folder where the log file should be",
         [&] {
             fs::remove_all(home.data() + "Log");
             // A directory with the name of the log file cannot be opened for writing, although
             // the folder around it is in order.
             fs::create_directories(home.data() + "Log/QMBlog.dat");
         },
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.spoil();
        // Both overloads, the string and the buffer with a length, must give the same answer.
        EXPECT_EQ(QMBCMacFilePath::WriteLog(std::string("entry")), c.expected);
        EXPECT_EQ(QMBCMacFilePath::WriteLog("bytes", 5), c.expected);
    }
}

TEST(WriteFailuresTest, IniWritesReportAFileThatCouldNotBeWritten) {
    testsupport::TempDir dir;
    const std::string path = dir.file("folder/settings.ini");
    fs::create_directories(dir.file("folder"));
    writeFile(path, "[A]\r\nk=1\r\n");
    // Reads the file into a new manager while it is still in place. Each case needs this before
    // the folder is blocked, so that only the write can fail.
    auto open = [&] {
        auto ini = std::make_unique<QMBCProfileManager>();
        ini->SetFileName(path.c_str());
        ini->ReadIniFile();
        return ini;
    };
    struct Case {
        const char* name;
        std::function<bool(QMBCProfileManager&)> write;
    };
    // The setters and WriteIniFile answer with a bool, but RemoveAllEntry gives a number, of which
    // only 1 counts as success here.
    const Case cases[] = {
        {"SetString", [](QMBCProfileManager& ini) { return ini.SetString("A", "k", "2"); }},
        {"SetInt", [](QMBCProfileManager& ini) { return ini.SetInt("A", "k", 2); }},
        {"SetLong", [](QMBCProfileManager& ini) { return ini.SetLong("A", "k", 2L); }},
        {"WriteIniFile", [](QMBCProfileManager& ini) { return ini.WriteIniFile(); }},
        {"RemoveAllEntry", [](QMBCProfileManager& ini) { return ini.RemoveAllEntry("A") == 1; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto ini = open();
        // Moving the folder aside keeps the original file, so its bytes can be compared once the
        // folder is back.
        fs::rename(dir.file("folder"), dir.file("kept"));
        writeFile(dir.file("folder"), "a file where the folder should be");
        EXPECT_FALSE(c.write(*ini));
        // The plain file must go first: a directory cannot be renamed onto a file.
        fs::remove(dir.file("folder"));
        fs::rename(dir.file("kept"), dir.file("folder"));
        EXPECT_EQ(readFile(path), "[A]\r\nk=1\r\n") << "the file as it was";
        // The same write on a newly read manager succeeds, which ties the failure above to the
        // blocked folder. The line after it restores the content for the next case.
        EXPECT_TRUE(c.write(*open()));
        writeFile(path, "[A]\r\nk=1\r\n");
    }
    // The lines are in memory before the folder disappears, so the -1 below stands for the failed
    // write and not for an empty file.
    auto ini = open();
    fs::remove_all(dir.file("folder"));
    writeFile(dir.file("folder"), "a file where the folder should be");
    EXPECT_EQ(ini->RemoveAllEntry("A"), -1) << "apart from a file without lines (0)";
}

TEST(WriteFailuresTest, DisplaySettingsResetReportsAFileThatCouldNotBeWritten) {
    FreshDocuments home;
    QMBCMacFilePath::GetAppDataPath();
    writeFile(home.data() + "Config/SysParam.cfg", "[ColorSetting]\r\nReportFontSize=30\r\n");
    // Constructed while the settings file can still be read; the folder is blocked only
    // afterwards, so what the two calls report is the writing.
    QMBCHqDataBufferArray_Kpe store;
    blockFolder(home.data() + "Config");
    EXPECT_FALSE(store.ResetToDefault());
    EXPECT_FALSE(store.SetReportFontSize(20));
}
