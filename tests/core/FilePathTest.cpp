/*
 * Checks file handling against the real file system: an open/read/write file object, a table that
 * turns ids and flags into paths, whole-file reads and writes, a debug log, and property lists in
 * Documents. Each test builds its own temporary folder or fresh Documents folder where it needs
 * one, makes calls, and then compares return values with the bytes and names found on disk. Folder
 * paths are cached between calls, so the path tests depend on the fresh Documents set up before
 * the first call. The log tests also share a global style object that holds the debug switch and a
 * virtual clock that fixes the time stamps.
 */
#include "FreshDocuments.h"

#include "core/QMBCOrvFile.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <filesystem>
#include <unistd.h>

using testsupport::readFile;
using testsupport::writeFile;

namespace {

bool exists(const std::string& path) { return std::filesystem::exists(path); }

// Copies by length, not up to a terminator, so zero bytes inside the buffer survive the
// comparison. An invalid buffer and a valid empty one both become "", so a check against "" cannot
// tell them apart.
std::string text(const QMBCHqDataBuffer& buffer) {
    return buffer.IsValid() ? std::string(buffer.data(), std::size_t(buffer.GetLength()))
                            : std::string();
}

// Sorted because directory_iterator gives entries in an unspecified order. Comparing the whole
// listing also reveals extra files a call left behind.
std::vector<std::string> folderEntries(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

// ---- the file object ----------------------------------------------------------

TEST(OrvFileTest, OpenFlagsCreateTruncateKeepAndLimitAccess) {
    // The last two fields are dereferenced only when opens is true, so a row that opens must set
    // both, and a row that fails can leave them empty.
    struct Case {
        const char* name;
        std::optional<std::string> before;  // none: no file
        std::uint32_t flags;
        bool opens;
        std::optional<std::string> afterOpen;
        std::optional<std::string> afterWritingX;  // X written at the start
    };
    // The rows show the low two bits choosing the access: 0 and 3 read and write, 1 only reads.
    // The higher bits decide about creation: 0x11000 creates or empties, 0x3002 creates but keeps,
    // and 0x10000 alone needs an existing file.
    const Case cases[] = {
        {"read-only open of a missing file", std::nullopt, 0x10001, false, std::nullopt, {}},
        {"read-write open of a missing file", std::nullopt, 0x10000, false, std::nullopt, {}},
        {"create-truncate makes an empty file", std::nullopt, 0x11000, true, "", "X"},
        {"create-keep makes an empty file", std::nullopt, 0x3002, true, "", "X"},
        {"create-truncate empties a file", "abc", 0x11000, true, "", "X"},
        {"create-keep keeps the content", "abc", 0x3002, true, "abc", "Xbc"},
        {"read-only cannot write", "abc", 0x10001, true, "abc", "abc"},
        {"read-write writes in place", "abc", 0x10000, true, "abc", "Xbc"},
        {"access bits 3 read and write", "abc", 0x10003, true, "abc", "Xbc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::TempDir dir;
        const std::string path = dir.file("f.dat");
        if (c.before) writeFile(path, *c.before);
        QMBCOrvFile file;
        ASSERT_EQ(file.Open(path.c_str(), c.flags, nullptr), c.opens);
        EXPECT_EQ(file.IsValid(), c.opens);
        if (!c.opens) {
            // A failed open must not leave a new file behind. The loop has to move on here because
            // the expected contents below are empty for such a row.
            EXPECT_FALSE(exists(path));
            continue;
        }
        EXPECT_EQ(readFile(path), *c.afterOpen);
        // The position is 0 after opening, so the byte overwrites the first one and the rest
        // stays: "abc" becomes "Xbc". The read-only row makes the same call and must end with
        // "abc" untouched.
        file.Write("X", 1);
        file.Close();
        EXPECT_EQ(readFile(path), *c.afterWritingX);
    }
}

TEST(OrvFileTest, WriteOnlyFileReadsNothing) {
    testsupport::TempDir dir;
    const std::string path = dir.file("f.dat");
    writeFile(path, "abc");
    QMBCOrvFile file;
    ASSERT_TRUE(file.Open(path.c_str(), 0x3002));
    char buf[4] = {};
    // The low bits of 0x3002 are 2, which allows writing only. The refused read is reported as 0
    // bytes, not as a negative error.
    EXPECT_EQ(file.Read(buf, 3), 0);
}

TEST(OrvFileTest, OpenFailsForNoPathAndForAFolder) {
    testsupport::TempDir dir;
    QMBCOrvFile file;
    EXPECT_FALSE(file.Open(nullptr, 0x10001));
    // On POSIX systems a plain open() of a folder for reading succeeds, so this refusal cannot
    // come from that call failing.
    EXPECT_FALSE(file.Open(dir.path().c_str(), 0x10001));
    EXPECT_FALSE(file.IsValid());
}

TEST(OrvFileTest, WriteOfNothingTruncatesTheFile) {
    testsupport::TempDir dir;
    const std::string path = dir.file("f.dat");
    writeFile(path, "some content");
    QMBCOrvFile file;
    ASSERT_TRUE(file.Open(path.c_str(), 0x10000));
    // A length of 0 is not a no-op: the 12 bytes are cut to none. The position is still 0 here, so
    // the test does not show whether the cut is made at the position or always at the start.
    file.Write("x", 0);
    EXPECT_EQ(file.GetLength(), 0);
    file.Close();
    EXPECT_EQ(readFile(path), "");
}

TEST(OrvFileTest, SeekMovesFromStartCurrentAndEnd) {
    testsupport::TempDir dir;
    const std::string path = dir.file("f.dat");
    writeFile(path, std::string(100, 'a'));
    QMBCOrvFile file;
    ASSERT_TRUE(file.Open(path.c_str(), 0x10001));
    // An origin of 0 counts from the start, 1 from the current position and 2 backwards from the
    // end, so offset 10 from the end of 100 bytes gives 90. From there +5 gives 95 and -20 gives
    // 75. The unknown origin 5 is treated like 0, giving 33.
    struct Case {
        std::int32_t offset;
        std::int32_t from;
        std::int32_t position;
    };
    // Applied in order: each starts where the previous left the file.
    const Case cases[] = {
        {10, 2, 90}, {5, 1, 95}, {-20, 1, 75}, {7, 0, 7}, {33, 5, 33}, {0, 2, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "Seek(" << c.offset << ", " << c.from << ")");
        EXPECT_EQ(file.Seek(c.offset, c.from), c.position);
        EXPECT_EQ(file.GetPosition(), c.position);
    }
    // Parks the position away from both ends, so that a GetLength that measured by seeking without
    // going back would show up in the next check.
    file.Seek(42, 0);
    EXPECT_EQ(file.GetLength(), 100);
    EXPECT_EQ(file.GetPosition(), 42);
    EXPECT_EQ(file.SeekToEnd(), 100);
    file.SeekToBegin();
    EXPECT_EQ(file.GetPosition(), 0);
}

TEST(OrvFileTest, ReadStopsAtTheEndAndSetLengthCutsOrExtends) {
    testsupport::TempDir dir;
    const std::string path = dir.file("f.dat");
    writeFile(path, "hello");
    QMBCOrvFile file;
    ASSERT_TRUE(file.Open(path.c_str(), 0x10000));
    // Zero-filled so that the five bytes read, which bring no terminator of their own, can be
    // compared as a C string.
    char buf[16] = {};
    EXPECT_EQ(file.Read(buf, 16), 5);
    EXPECT_EQ(std::string(buf), "hello");
    EXPECT_EQ(file.Read(nullptr, 4), 0);
    file.SetLength(2);
    EXPECT_EQ(file.GetLength(), 2);
    // Growing again from 2 to 8 must fill with zeros; the "llo" cut off before does not come back.
    // The expected string needs its explicit length of 8, or it would end at the first zero byte.
    file.SetLength(8);
    file.Close();
    EXPECT_EQ(readFile(path), std::string("he\0\0\0\0\0\0", 8));
}

TEST(OrvFileTest, ClosedFileAnswersNeutrally) {
    // Never opened, so each call takes its no-file path. Transfers and seeks answer 0, while
    // handle, position and length answer -1, which keeps "no file" distinct from an empty file of
    // length 0.
    QMBCOrvFile file;
    char buf[4] = {};
    EXPECT_FALSE(file.IsValid());
    EXPECT_EQ(file.getFileHandle(), -1);
    EXPECT_EQ(file.Read(buf, 4), 0);
    EXPECT_EQ(file.Seek(3, 0), 0);
    EXPECT_EQ(file.SeekToEnd(), 0);
    EXPECT_EQ(file.GetPosition(), -1);
    EXPECT_EQ(file.GetLength(), -1);
    file.Write("x", 1);  // nothing happens
    EXPECT_EQ(file.ssfsopen("x", 0, 0), nullptr);
    EXPECT_STREQ(file.GetCurFileName(), "");
}

TEST(OrvFileTest, DestroyingAnOpenFileReleasesItsDescriptor) {
    testsupport::TempDir dir;
    const std::string path = dir.file("f.dat");
    // Kept outside the block so the number outlives the file object, whose destructor runs at the
    // closing brace without a Close call.
    int fd = -1;
    {
        QMBCOrvFile file;
        ASSERT_TRUE(file.Open(path.c_str(), 0x11000));
        fd = file.getFileHandle();
        ASSERT_GE(fd, 0);
    }
    // fcntl fails with -1 on a number that is no longer open. Nothing may open a descriptor
    // between the block and this check, since POSIX reuses the lowest free number.
    EXPECT_EQ(::fcntl(fd, F_GETFD), -1);
}

TEST(OrvFileTest, FileUtilities) {
    testsupport::TempDir dir;
    const std::string path = dir.file("made.txt");
    EXPECT_FALSE(QMBCOrvFileBase::FileExist(nullptr));
    EXPECT_FALSE(QMBCOrvFileBase::FileExistEx(std::nullopt));
    EXPECT_FALSE(QMBCOrvFileBase::FileExistEx(path));
    ASSERT_TRUE(QMBCOrvFileBase::CreateFileEx(path));
    EXPECT_TRUE(QMBCOrvFileBase::FileExist(path.c_str()));
    EXPECT_EQ(readFile(path), "");
    EXPECT_TRUE(QMBCOrvFileBase::CreateDirctory(dir.file("one").c_str()));
    // Only one level is made per call: "two" does not exist, so "two/three" fails instead of
    // creating both.
    EXPECT_FALSE(QMBCOrvFileBase::CreateDirctory(dir.file("two/three").c_str()));
    EXPECT_FALSE(QMBCOrvFileBase::CreateFileEx(std::nullopt));
}

// ---- folders and the file table -------------------------------------------------

TEST(MacFilePathTest, DataFolderAndItsSubFoldersAreCreatedOnFirstUse) {
    FreshDocuments home;
    // Has to come before the loop, because asking for the path is what makes the sub-folders.
    EXPECT_EQ(std::string(QMBCMacFilePath::GetAppDataPath()), home.data());
    for (const char* sub : {"Block", "Setting", "Log", "Config"}) {
        SCOPED_TRACE(sub);
        EXPECT_TRUE(std::filesystem::is_directory(home.data() + sub));
    }
    EXPECT_EQ(std::string(QMBCMacFilePath::GetAppProfilePath()), home.bundle());
    EXPECT_EQ(std::string(QMBCOrvFileBase::GetAppUserDirectory()), home.documents());
    EXPECT_EQ(text(QMBCOrvFileBase::GetDocumentDirectory()), home.documents());
}

TEST(MacFilePathTest, FolderPathsAreKeptUntilTheCacheIsReset) {
    FreshDocuments first;
    const std::string firstData = QMBCMacFilePath::GetAppDataPath();
    testsupport::TempDir other(true);  // points Documents elsewhere
    EXPECT_EQ(std::string(QMBCMacFilePath::GetAppDataPath()), firstData);
    // Code that moves Documents while running must make this call, or later path requests keep
    // answering with the old folder.
    QMBCMacFilePath::ResetPathCache();
    EXPECT_EQ(std::string(QMBCMacFilePath::GetAppDataPath()), other.path() + "/Documents/QmbData/");
}

TEST(MacFilePathTest, FileTableBuildsPathsFromIdsAndFlags) {
    FreshDocuments home;
    const std::string data = home.data();
    const std::string bundle = home.bundle();
    // The low bits of flags carry a number that can be appended to the name, which is why some
    // rows combine a plain integer with the PATH_ constants.
    struct Case {
        std::int32_t id;
        std::uint32_t flags;
        std::string path;
    };
    // With no folder flag the sub-folder is dropped too: id 102 gives "SysParam.cfg", but
    // "Config/SysParam.cfg" under the bundle. Id 2003 with PATH_ADD_NUMBER and 4 gives "Log/" plus
    // "4". PATH_ADD_NONZERO_NUMBER skips a 0 unless PATH_ADD_NUMBER is set as well, and without
    // either flag a number such as 7 is ignored. PATH_FOLDER_ONLY drops name and number alike. Id
    // 111, which has no entry, yields just the base folder, without the number.
    const Case cases[] = {
        {101, PATH_DATA, data + "Config/Systerm.cfg"},
        {0, PATH_DATA | PATH_FOLDER_ONLY, data + "Block/"},
        {0, PATH_ADD_NONZERO_NUMBER | 0, "UserStock"},
        {0, PATH_ADD_NONZERO_NUMBER | 2, "UserStock2"},
        {100, 0, "Recent"},
        {-1, PATH_DATA | PATH_FOLDER_ONLY, data},
        {102, 0, "SysParam.cfg"},
        {102, PATH_BUNDLE, bundle + "Config/SysParam.cfg"},
        {109, PATH_DATA, data + "Log/QMBlog.dat"},
        {2001, PATH_DATA | PATH_FOLDER_ONLY, data + "Setting/"},
        {0, PATH_DATA | PATH_ADD_NUMBER | 0, data + "Block/UserStock0"},
        {105, PATH_BUNDLE, bundle + "QMBSystermSetting.ini"},
        {106, PATH_DATA, data + "QMBNineCell.ini"},
        {103, PATH_DATA, data + "Setting/Keyboard"},
        {104, PATH_DATA, data + "Setting/MarketInfo.dat"},
        {107, PATH_DATA, data + "Setting/INITInfo.dat"},
        {108, PATH_DATA, data + "Setting/NetINITInfo.dat"},
        {110, PATH_DATA, data + "Setting/NetINITInfo.dat"},
        {2000, 0, "Config/"},
        {2002, PATH_BUNDLE, bundle + "Block/"},
        {2003, PATH_DATA | PATH_ADD_NUMBER | 4, data + "Log/4"},
        // Another starting nibble: no folder, but the sub-folder still counts.
        {101, 0x20000000, "Config/Systerm.cfg"},
        {100, PATH_ADD_NUMBER | PATH_FOLDER_ONLY | 3, ""},
        {100, PATH_ADD_NONZERO_NUMBER | PATH_ADD_NUMBER | 0, "Recent0"},
        {100, PATH_ADD_NUMBER | 255, "Recent255"},
        {111, PATH_DATA | PATH_ADD_NUMBER | 1, data},
        {0, 7, "UserStock"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "id " << c.id << " flags 0x" << std::hex << c.flags);
        EXPECT_EQ(text(QMBCMacFilePath::GetFileName(c.id, c.flags, 0)), c.path);
    }
}

// ---- whole files ---------------------------------------------------------------

TEST(MacFilePathTest, ReadWholeFileHandsOutATerminatedBlock) {
    testsupport::TempDir dir;
    const std::string path = dir.file("five.txt");
    writeFile(path, "hello");
    std::unique_ptr<char[]> block;
    // Starts at a value no file can have, so a match with 5 proves the call stored the length.
    std::int32_t length = -7;
    ASSERT_TRUE(QMBCMacFilePath::OpenReadFileData(block, length, path.c_str()));
    ASSERT_TRUE(block);
    EXPECT_EQ(length, 5);
    // Compares six bytes to include the terminator: the block is one byte longer than the reported
    // length of 5.
    EXPECT_EQ(std::string(block.get(), 6), std::string("hello\0", 6));
}

TEST(MacFilePathTest, ReadWholeFileRefusesASetBlockAndMissingFiles) {
    testsupport::TempDir dir;
    const std::string path = dir.file("five.txt");
    writeFile(path, "hello");
    // A block that already holds memory makes the call refuse before it changes anything, so the
    // caller's data and length stay as they were. Reusing a block for a second read therefore
    // takes a reset first.
    std::unique_ptr<char[]> block(new char[1]{'z'});
    std::int32_t length = 99;
    EXPECT_FALSE(QMBCMacFilePath::OpenReadFileData(block, length, path.c_str()));
    EXPECT_EQ(block[0], 'z');
    EXPECT_EQ(length, 99);

    // Without this reset the calls below would fail because of the set block, and the bad paths
    // would go untested.
    block.reset();
    EXPECT_FALSE(QMBCMacFilePath::OpenReadFileData(block, length, nullptr));
    EXPECT_FALSE(QMBCMacFilePath::OpenReadFileData(block, length, ""));
    EXPECT_FALSE(QMBCMacFilePath::OpenReadFileData(block, length, dir.file("none").c_str()));
    EXPECT_FALSE(block);
}

TEST(MacFilePathTest, ReadOfAnEmptyFileGivesNoBlock) {
    testsupport::TempDir dir;
    const std::string path = dir.file("empty.txt");
    writeFile(path, "");
    std::unique_ptr<char[]> block;
    std::int32_t length = 5;
    // An empty file counts as a success even though no block is handed out, so a caller has to
    // check the block or the length before using the data, not just the result.
    EXPECT_TRUE(QMBCMacFilePath::OpenReadFileData(block, length, path.c_str()));
    EXPECT_FALSE(block);
    EXPECT_EQ(length, 0);
}

TEST(MacFilePathTest, WholeFileWriteReplacesTheFileThroughARename) {
    testsupport::TempDir dir;
    const std::string path = dir.file("settings.ini");
    writeFile(path, "old content");
    // A reader that has the old file open keeps seeing it whole.
    const int reader = ::open(path.c_str(), O_RDONLY);
    ASSERT_GE(reader, 0);

    ASSERT_TRUE(QMBCMacFilePath::OpenWriteFileData("new", 3, path.c_str()));
    EXPECT_EQ(readFile(path), "new");
    char buf[32] = {};
    // The rename puts a new file behind the name while this descriptor stays on the old one, hence
    // all 11 old bytes. Rewriting in place would have shown the reader "new" or a partly written
    // file.
    EXPECT_EQ(::read(reader, buf, sizeof buf), 11);
    EXPECT_EQ(std::string(buf), "old content");
    ::close(reader);
    // The helper file that was renamed must not remain beside the target.
    EXPECT_EQ(folderEntries(dir.path()), std::vector<std::string>{"settings.ini"});

    // Null data is accepted together with length 0 and empties the file.
    ASSERT_TRUE(QMBCMacFilePath::OpenWriteFileData(nullptr, 0, path.c_str()));
    EXPECT_EQ(readFile(path), "");
}

// A write of the bytes the file already holds touches nothing (no new file
// behind the name, no wait for the disk); any other bytes replace it.
TEST(MacFilePathTest, WholeFileWriteOfTheSameBytesLeavesTheFileAlone) {
    // sameFile tells whether the inode behind the name must survive the write.
    struct Case {
        const char* before;  // nullptr: no file
        std::string written;
        bool sameFile;
    };
    // The third row begins with all the old bytes and adds two more, so comparing only the old
    // length would wrongly find it equal. The fifth row shows that empty over empty also counts as
    // unchanged.
    const Case cases[] = {
        {"[Sys]\r\nServer=1\r\n", "[Sys]\r\nServer=1\r\n", true},
        {"[Sys]\r\nServer=1\r\n", "[Sys]\r\nServer=2\r\n", false},
        {"[Sys]\r\nServer=1\r\n", "[Sys]\r\nServer=1\r\n\r\n", false},
        {"[Sys]\r\nServer=1\r\n", "", false},
        {"", "", true},
        {nullptr, "new", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.written);
        testsupport::TempDir dir;
        const std::string path = dir.file("settings.ini");
        if (c.before) writeFile(path, c.before);
        struct stat old {};
        // Fails for the row without a file and leaves old zeroed, so the inode check below must
        // look at this result first.
        const bool existed = ::stat(path.c_str(), &old) == 0;
        ASSERT_TRUE(QMBCMacFilePath::OpenWriteFileData(c.written.data(), static_cast<std::int32_t>(c.written.size()),
                                                      path.c_str()));
        EXPECT_EQ(readFile(path), c.written);
        struct stat now {};
        ASSERT_EQ(::stat(path.c_str(), &now), 0);
        // The old file still exists while its replacement is being written, so the two cannot
        // share an inode number; an equal number means the file was never replaced.
        EXPECT_EQ(existed && now.st_ino == old.st_ino, c.sameFile);
    }
}

TEST(MacFilePathTest, WholeFileWriteFailsWithoutPathOrFolder) {
    testsupport::TempDir dir;
    EXPECT_FALSE(QMBCMacFilePath::OpenWriteFileData("x", 1, nullptr));
    EXPECT_FALSE(QMBCMacFilePath::OpenWriteFileData("x", 1, ""));
    // The missing parent folder is not created on the way.
    EXPECT_FALSE(QMBCMacFilePath::OpenWriteFileData("x", 1, dir.file("no/such.ini").c_str()));
}

// ---- the debug log ---------------------------------------------------------------

class DebugLogTest : public testing::Test {
protected:
    // Log calls answer 0 while there is no style object or its m_nDebugInfo is 0, so a test that
    // expects output calls this first.
    void SwitchOn(std::int32_t on) {
        g_pDefStyle = std::make_unique<QMBCDisStyleObj>();
        g_pDefStyle->m_nDebugInfo = on;
    }
    // The same path that the file table gives for id 109 in the data folder.
    std::string LogPath() const { return home.data() + "Log/QMBlog.dat"; }

    FreshDocuments home;
    testsupport::ScopedVirtualRunLoop loop;  // 2023-11-14 22:13:20 UTC
};

TEST_F(DebugLogTest, NothingIsWrittenWithoutAStyleOrWithTheSwitchOff) {
    EXPECT_EQ(QMBCMacFilePath::WriteLog(std::string("no style")), 0);
    EXPECT_EQ(QMBCMacFilePath::ClearLog(), 0);
    SwitchOn(0);
    EXPECT_EQ(QMBCMacFilePath::WriteLog(std::string("switched off")), 0);
    EXPECT_EQ(QMBCMacFilePath::WriteLog("bytes", 5), 0);
    EXPECT_FALSE(QMBCMacFilePath::ShowLog());
    EXPECT_FALSE(exists(LogPath()));
}

TEST_F(DebugLogTest, EntriesCarryTheDateAndEndInCrLf) {
    SwitchOn(1);
    EXPECT_EQ(QMBCMacFilePath::WriteLog(std::string("first")), 1);
    loop->advance(61);
    EXPECT_EQ(QMBCMacFilePath::WriteLog(std::string("行情连接成功")), 1);
    EXPECT_EQ(QMBCMacFilePath::WriteLog("third", 5), 1);
    // The stamps are in UTC+8: 22:13:20 UTC becomes 06:13:20 on the next day, and 61 seconds later
    // it is 06:14:21. The clock does not move between the second and third entries, so they share
    // a stamp.
    EXPECT_EQ(readFile(LogPath()),
              "<br>2023-11-15 06:13:20 +0800:first\r\n"
              "<br>2023-11-15 06:14:21 +0800:行情连接成功\r\n"
              "<br>2023-11-15 06:14:21 +0800:third\r\n");
}

TEST_F(DebugLogTest, BytesThatAreNotUtf8OrEmptyWriteNothing) {
    SwitchOn(1);
    // 0xD0 starts a two-byte UTF-8 sequence and needs a byte from 0x80 to 0xBF after it; the
    // second 0xD0 is not one, so the whole entry is dropped.
    EXPECT_EQ(QMBCMacFilePath::WriteLog("\xD0\xD0\xC7\xE9", 4), 0);  // GBK
    EXPECT_EQ(QMBCMacFilePath::WriteLog("x", 0), 0);
    EXPECT_EQ(QMBCMacFilePath::WriteLog(nullptr, 3), 0);
    EXPECT_FALSE(exists(LogPath()));
}

TEST_F(DebugLogTest, LogStartsAgainOnceItReachesTheLimit) {
    SwitchOn(1);
    // 36 bytes long. The clock is never advanced in this test, so every case writes this same
    // entry.
    const std::string entry = "<br>2023-11-15 06:13:20 +0800:next\r\n";
    struct Case {
        const char* name;
        off_t size;
        off_t expectedSize;
    };
    // The size is tested before the entry is added, so a log of 5242879 bytes still grows, to
    // 5242915, and passes the limit of 5242880. Only the next write would start it again.
    const Case cases[] = {
        {"one byte below the limit appends", 0x4FFFFF, 0x4FFFFF + off_t(entry.size())},
        {"at the limit starts again", 0x500000, off_t(entry.size())},
        {"above the limit starts again", 0x600000, off_t(entry.size())},
    };
    // Called for its side effect: the Log folder must exist before the file can be written into
    // it.
    QMBCMacFilePath::GetAppDataPath();
    // truncate() works only on an existing file, so one is made here; each case then sets its own
    // size.
    writeFile(LogPath(), "");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A sparse file of the size, made at once.
        ASSERT_EQ(::truncate(LogPath().c_str(), c.size), 0);
        EXPECT_EQ(QMBCMacFilePath::WriteLog(std::string("next")), 1);
        EXPECT_EQ(std::filesystem::file_size(LogPath()), std::uintmax_t(c.expectedSize));
        // The appended log is mostly zero bytes and about 5 MB long, so its size is enough; only a
        // restarted log is compared in full.
        if (c.expectedSize == off_t(entry.size())) {
            EXPECT_EQ(readFile(LogPath()), entry);
        }
    }
}

TEST_F(DebugLogTest, ShowAndClear) {
    SwitchOn(1);
    EXPECT_FALSE(QMBCMacFilePath::ShowLog());  // no file yet
    EXPECT_EQ(QMBCMacFilePath::ClearLog(), 1);  // creates it empty
    EXPECT_TRUE(exists(LogPath()));
    EXPECT_FALSE(QMBCMacFilePath::ShowLog());  // empty
    QMBCMacFilePath::WriteLog(std::string("one"));
    QMBCMacFilePath::WriteLog(std::string("two"));
    // None stands for a missing file, an empty file and a switched-off log alike, so the result
    // must be checked before it is used.
    std::optional<QMBCHqDataBuffer> shown = QMBCMacFilePath::ShowLog();
    ASSERT_TRUE(shown);
    EXPECT_EQ(text(*shown), readFile(LogPath()));
    EXPECT_EQ(shown->GetLengthMem(), std::int32_t(readFile(LogPath()).size()));
    EXPECT_EQ(QMBCMacFilePath::ClearLog(), 1);
    EXPECT_EQ(readFile(LogPath()), "");
}

// ---- property lists in Documents ---------------------------------------------------

TEST(MacFilePathTest, PropertyListsRoundTripInDocuments) {
    FreshDocuments home;
    platform::PlistValue dict = platform::PlistValue::dictionary();
    dict.set("accounts", platform::PlistValue::Array{"a", "b"});
    dict.set("count", 2);
    // The name is relative to Documents, not to the data folder below it.
    ASSERT_TRUE(QMBCMacFilePath::writeApplicationData(dict, "ipDkData.plist"));
    EXPECT_TRUE(exists(home.documents() + "ipDkData.plist"));

    std::optional<platform::PlistValue> read = QMBCMacFilePath::readApplicationData("ipDkData.plist");
    ASSERT_TRUE(read);
    // Checked before the dereference below, since a missing key would leave nothing to compare.
    ASSERT_TRUE(read->find("count"));
    EXPECT_EQ(*read->find("count"), platform::PlistValue(2));
    std::optional<platform::PlistValue> accounts =
        QMBCMacFilePath::GetNSArrayByDict("ipDkData.plist", "accounts");
    ASSERT_TRUE(accounts);
    EXPECT_EQ(*accounts, platform::PlistValue(platform::PlistValue::Array{"a", "b"}));
    EXPECT_FALSE(QMBCMacFilePath::GetNSArrayByDict("ipDkData.plist", "missing"));
    // The exact listing rules out a leftover helper file, and also a data folder created as a side
    // effect of the property list calls.
    EXPECT_EQ(folderEntries(home.documents()), std::vector<std::string>{"ipDkData.plist"});
}

TEST(MacFilePathTest, ReadingAMissingPropertyListCreatesAnEmptyFile) {
    FreshDocuments home;
    EXPECT_FALSE(QMBCMacFilePath::readApplicationData("new.plist"));
    EXPECT_TRUE(exists(home.documents() + "new.plist"));
    EXPECT_EQ(readFile(home.documents() + "new.plist"), "");
    // The second read finds the empty file made by the first and still gives none, because zero
    // bytes are not a property list. Callers thus see the same answer for a missing and an empty
    // file.
    EXPECT_FALSE(QMBCMacFilePath::readApplicationData("new.plist"));
}

TEST(MacFilePathTest, APropertyListThatIsNotADictionaryReadsAsNone) {
    FreshDocuments home;
    // The write succeeds with an array at the top level, so the refusal below comes from the
    // reader, which accepts only a dictionary there.
    ASSERT_TRUE(QMBCMacFilePath::writeApplicationData(platform::PlistValue::Array{"x"}, "a.plist"));
    EXPECT_FALSE(QMBCMacFilePath::readApplicationData("a.plist"));
}
