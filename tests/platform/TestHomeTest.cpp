// The test main's promise: each test works in a fresh home of its own, and a
// test that changes the user's own folders is caught.
#include "platform/Paths.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>

namespace fs = std::filesystem;

// The data home has to exist and be empty at the start of the test body, and the documents folder
// has to lie inside it.
TEST(TestHomeTest, EachTestStartsInAnEmptyDataHomeApartFromTheUsersFolders) {
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    // Fatal, because the lines below build paths and strings from this pointer, which is undefined
    // for a null.
    ASSERT_NE(dataHome, nullptr);
    EXPECT_TRUE(fs::is_directory(dataHome));
    EXPECT_TRUE(fs::is_empty(dataHome)) << "nothing left by an earlier test";
    EXPECT_EQ(std::getenv("QMB_DOCUMENTS"), nullptr);
    const std::string documents = platform::Paths::documents();
    // rfind with start 0 can match only at position 0, so a result of 0 means that documents
    // begins with dataHome. The loop below uses the same test the other way round.
    EXPECT_EQ(documents.rfind(dataHome, 0), 0u) << documents;
    for (const std::string& real : testsupport::realUserFolders())
        EXPECT_NE(documents.rfind(real, 0), 0u) << "Documents lies in the user's folder " << real;
}

// Each case changes what the one before it left, so their order matters: the file is made, grows
// from one byte to two and is removed before the whole folder goes.
TEST(TestHomeTest, FolderFingerprintShowsEveryChange) {
    testsupport::TempDir dir;
    const std::string watched = dir.file("watched");
    struct Case {
        const char* name;
        std::function<void()> change;
    };
    const Case cases[] = {
        {"folder made", [&] { fs::create_directory(watched); }},
        {"file added", [&] { testsupport::writeFile(watched + "/a", "1"); }},
        {"file grown", [&] { testsupport::writeFile(watched + "/a", "12"); }},
        {"sub-folder added", [&] { fs::create_directories(watched + "/b/c"); }},
        {"file added deep", [&] { testsupport::writeFile(watched + "/b/c/d", ""); }},
        {"file removed", [&] { fs::remove(watched + "/a"); }},
        {"folder removed", [&] { fs::remove_all(watched); }},
    };
    // A missing folder gives the empty string, so the first case also requires an existing but
    // empty folder to give something else.
    EXPECT_EQ(testsupport::folderFingerprint(watched), "") << "a missing folder";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string before = testsupport::folderFingerprint(watched);
        c.change();
        EXPECT_NE(testsupport::folderFingerprint(watched), before);
    }
    fs::create_directories(watched + "/x");
    testsupport::writeFile(watched + "/x/y", "z");
    const std::string settled = testsupport::folderFingerprint(watched);
    // The read stands between two fingerprints that must match, so a fingerprint may not depend on
    // anything a read alters.
    testsupport::readFile(watched + "/x/y");
    EXPECT_EQ(testsupport::folderFingerprint(watched), settled) << "reading changes nothing";
}
