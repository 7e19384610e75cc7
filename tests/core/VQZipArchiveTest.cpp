/*
 * Checks VQZipArchive in both directions: archives are packed from files built in a temporary
 * directory, then read back through the same class and, in some tests, by the system's unzip
 * command. makePageFolder writes a folder tree to disk and returns the entries expected from it,
 * so names and contents are compared against one map. Writing runs create, add, close; reading
 * runs open, read, close, and an archive has to be finished by CloseZipFile or the destructor
 * before it is read. The remaining tests feed in missing, cut or damaged input and expect false or
 * an empty optional.
 */
#include "core/VQZipArchive.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

using testsupport::readFile;
using testsupport::TempDir;
using testsupport::writeFile;

namespace fs = std::filesystem;

namespace {

// The status is what pclose returns, a wait status and not a plain exit code: on Linux an exit
// code of 1 arrives as 256. Compare it with 0 only. It is -1 with no output when the pipe could
// not be opened.
struct CommandResult {
    int status;
    std::string output;
};

// The command reaches the shell unquoted, so a path with a space in it would be split into two
// arguments.
CommandResult runUnzip(const std::string& command) {
    // The UTF-8 locale lets unzip print the Chinese entry name as it is. Folding stderr into the
    // pipe puts warnings in the output too, which the search for "warning" further down depends
    // on.
    std::FILE* p = ::popen(("LC_ALL=C.UTF-8 " + command + " 2>&1").c_str(), "r");
    if (!p) return {-1, {}};
    std::string out;
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    // The loop above has read to the end of the output, so the child is not left blocked on a full
    // pipe while pclose waits for it.
    return {::pclose(p), out};
}

// A newline at the end adds no empty line: "a\nb\n" gives two strings, so the size can be compared
// with a number of entries.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

// A page folder as the home page packs it: files, a nested folder, an empty
// folder, a UTF-8 name and the Finder litter that must stay out.
std::map<std::string, std::optional<std::string>> makePageFolder(const std::string& root) {
    // 204800 bytes, many times the 4096 of the buffer above, so that one entry is more than a few
    // bytes of text.
    std::string big(200 * 1024, '\0');
    // The bytes come from the index alone, so each run packs the same content. Index 0 gives a
    // zero byte; index 1 gives 2654435761 >> 13 = 324027, whose low byte is 187. Zero bytes and
    // values above 127 would show up any handling of the content as a C string.
    for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>((i * 2654435761u) >> 13);
    // A name with nullopt is a folder and ends in a slash; an empty string is a file without
    // content. Keep the two apart, as the tests compare them as different values.
    const std::map<std::string, std::optional<std::string>> entries = {
        {"index.html", std::string("<html><body>page</body></html>\n")},
        {"js/", std::nullopt},
        {"js/app.js", std::string("var a = 1;\n")},
        {"js/lib/", std::nullopt},
        {"js/lib/big.bin", big},
        {"images/", std::nullopt},
        {"说明.txt", std::string("中文内容\n")},
        {"empty.txt", std::string()},
    };
    fs::create_directories(root);
    // The map is sorted, and "js/" sorts ahead of "js/app.js", so a folder is made before the
    // files inside it are written.
    for (const auto& [name, content] : entries) {
        if (!content)
            fs::create_directories(root + "/" + name);
        else
            writeFile(root + "/" + name, *content);
    }
    // Written at two levels but left out of the returned map, so packing either one breaks the
    // comparison of names.
    writeFile(root + "/.DS_Store", "finder");
    writeFile(root + "/js/.DS_Store", "finder");
    return entries;
}

std::set<std::string> namesOf(const std::map<std::string, std::optional<std::string>>& entries) {
    std::set<std::string> names;
    for (const auto& entry : entries) names.insert(entry.first);
    return names;
}

}  // namespace

// unzip serves as a reader independent of the class, so a mistake made alike in its writing and
// reading code would still be noticed.
TEST(VQZipArchiveTest, ZippedFolderListsTestsAndExtractsWithUnzip) {
    TempDir dir;
    const std::string root = dir.file("page");
    const auto entries = makePageFolder(root);
    const std::string zipPath = dir.file("page.zip");
    VQZipArchive zip;
    ASSERT_TRUE(zip.CreateZipFile(zipPath));
    // With the folder as its own base, names start below it: "index.html", not "page/index.html".
    EXPECT_TRUE(zip.addFolderToZip(root, root));
    ASSERT_TRUE(zip.CloseZipFile());

    const CommandResult names = runUnzip("unzip -Z1 " + zipPath);
    ASSERT_EQ(names.status, 0) << names.output;
    const auto listed = linesOf(names.output);
    // A set hides repeated names, so the size is compared as well: an entry packed twice would
    // give 9 lines against the 8 expected.
    EXPECT_EQ(std::set<std::string>(listed.begin(), listed.end()), namesOf(entries));
    EXPECT_EQ(listed.size(), entries.size());

    const CommandResult list = runUnzip("unzip -l " + zipPath);
    ASSERT_EQ(list.status, 0) << list.output;
    EXPECT_NE(list.output.find("js/lib/big.bin"), std::string::npos);
    EXPECT_NE(list.output.find("说明.txt"), std::string::npos);
    EXPECT_EQ(list.output.find(".DS_Store"), std::string::npos);

    // Listing reads only the directory of the archive; -t unpacks each entry and compares its
    // checksum.
    const CommandResult test = runUnzip("unzip -t " + zipPath);
    EXPECT_EQ(test.status, 0) << test.output;
    EXPECT_NE(test.output.find("No errors detected"), std::string::npos) << test.output;

    const std::string out = dir.file("extracted");
    const CommandResult extract = runUnzip("unzip -q " + zipPath + " -d " + out);
    ASSERT_EQ(extract.status, 0) << extract.output;
    for (const auto& [name, content] : entries) {
        SCOPED_TRACE(name);
        // "images/" holds no files, so it can appear here only because the folder has an entry of
        // its own.
        if (!content)
            EXPECT_TRUE(fs::is_directory(out + "/" + name));
        else
            EXPECT_EQ(readFile(out + "/" + name), *content);
    }
}

TEST(VQZipArchiveTest, ZippedFolderReadsBackThroughMinizip) {
    TempDir dir;
    const std::string root = dir.file("page");
    const auto entries = makePageFolder(root);
    const std::string zipPath = dir.file("page.zip");
    {
        VQZipArchive zip;
        ASSERT_TRUE(zip.CreateZipFile(zipPath));
        EXPECT_TRUE(zip.addFolderToZip(root, root));
        // Closed by the destructor.
    }
    // Both ways of opening must give the same results, so the checks are shared. The in-memory
    // limit of 1 << 20 is 1048576 bytes, well above the size of this archive.
    for (const bool inMemory : {false, true}) {
        SCOPED_TRACE(inMemory ? "opened in memory" : "opened as a file");
        VQZipArchive reader;
        ASSERT_TRUE(inMemory ? reader.UnzipOpenFileInMemory(zipPath, 1 << 20) : reader.UnzipOpenFile(zipPath));
        auto names = reader.UnzipEntryNames();
        ASSERT_TRUE(names.has_value());
        EXPECT_EQ(std::set<std::string>(names->begin(), names->end()), namesOf(entries));
        for (const auto& [name, content] : entries) {
            SCOPED_TRACE(name);
            // A folder entry reads as an empty string, just as empty.txt does. No value at all is
            // kept for failures, such as the missing name below.
            EXPECT_EQ(reader.UnzipReadEntry(name), content.value_or(std::string()));
        }
        EXPECT_FALSE(reader.UnzipReadEntry("missing.txt").has_value());
        std::map<std::string, std::optional<std::string>> all;
        // The folder flag is turned back into nullopt, so the collected map can be compared with
        // the expected one as a whole, with "images/" and "empty.txt" told apart.
        EXPECT_TRUE(reader.UnzipReadAll([&all](const VQZipEntryInfo& entry, const std::string& content) {
            all[entry.name] = entry.folder ? std::nullopt : std::optional<std::string>(content);
            return true;
        }));
        EXPECT_EQ(all, entries);
        EXPECT_TRUE(reader.UnzipCloseFile());
    }
}

TEST(VQZipArchiveTest, ArchiveThatCannotBeHeldInMemoryDoesNotOpen) {
    TempDir dir;
    writeFile(dir.file("f.txt"), std::string(3000, 'q'));
    const std::string zipPath = dir.file("a.zip");
    {
        VQZipArchive zip;
        ASSERT_TRUE(zip.CreateZipFile(zipPath));
        ASSERT_TRUE(zip.addFileToZip(dir.file("f.txt"), "f.txt"));
        ASSERT_TRUE(zip.CloseZipFile());
    }
    const std::string whole = readFile(zipPath);
    // Without its end record (22 bytes) the directory cannot be found.
    writeFile(dir.file("cut.zip"), whole.substr(0, whole.size() - 22));
    writeFile(dir.file("empty.zip"), "");
    fs::create_directories(dir.file("folder.zip"));
    struct Case {
        const char* name;
        std::string path;
        std::size_t maxBytes;
    };
    // The first case allows one byte less than the archive has; the check after the loop allows
    // exactly its size and must open. Together they fix the limit as inclusive.
    const Case cases[] = {
        {"larger than allowed", zipPath, whole.size() - 1},
        {"missing", dir.file("missing.zip"), 1 << 20},
        {"empty", dir.file("empty.zip"), 1 << 20},
        {"a folder", dir.file("folder.zip"), 1 << 20},
        {"cut before its end record", dir.file("cut.zip"), 1 << 20},
        {"not an archive", dir.file("f.txt"), 1 << 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VQZipArchive zip;
        EXPECT_FALSE(zip.UnzipOpenFileInMemory(c.path, c.maxBytes));
        // After a failed open the object must behave as if nothing is open, and not offer an empty
        // list of names.
        EXPECT_FALSE(zip.UnzipEntryNames().has_value());
    }
    VQZipArchive exact;
    ASSERT_TRUE(exact.UnzipOpenFileInMemory(zipPath, whole.size()));
    EXPECT_EQ(exact.UnzipReadEntry("f.txt"), std::string(3000, 'q'));
}

TEST(VQZipArchiveTest, FolderWithOneSubFolderAndFileGivesTwoEntries) {
    TempDir dir;
    const std::string root = dir.file("root");
    fs::create_directories(root + "/sub");
    writeFile(root + "/sub/file.txt", "x");
    const std::string zipPath = dir.file("a.zip");
    VQZipArchive zip;
    ASSERT_TRUE(zip.CreateZipFile(zipPath));
    EXPECT_TRUE(zip.addFolderToZip(root, root));
    ASSERT_TRUE(zip.CloseZipFile());
    // The same object turns from writing to reading, which works once CloseZipFile has ended the
    // writing.
    ASSERT_TRUE(zip.UnzipOpenFile(zipPath));
    // Compared as a vector, so the order counts: the folder comes before its file, and the root
    // itself gives no entry.
    EXPECT_EQ(zip.UnzipEntryNames(), (std::vector<std::string>{"sub/", "sub/file.txt"}));
}

TEST(VQZipArchiveTest, EntryNamesAreRelativeToTheBaseFolderHoweverItIsSpelt) {
    TempDir dir;
    const std::string root = dir.file("root");
    fs::create_directories(root + "/deep");
    writeFile(root + "/deep/file.txt", "content");
    writeFile(dir.file("outside.txt"), "elsewhere");
    struct Case {
        const char* name;
        std::string path;
        std::string base;
        std::vector<std::string> entries;
    };
    // The base is cut from the front of the path: root/deep/file.txt with base root gives
    // "deep/file.txt", with or without a slash at the end. When the file is not below the base, or
    // the base is empty, only the file name is left. The first five cases also show that
    // addFolderToZip accepts a single file.
    const Case cases[] = {
        {"file, base without slash", root + "/deep/file.txt", root, {"deep/file.txt"}},
        {"file, base with slash", root + "/deep/file.txt", root + "/", {"deep/file.txt"}},
        {"file in the base itself", root + "/deep/file.txt", root + "/deep", {"file.txt"}},
        {"file outside the base", dir.file("outside.txt"), root, {"outside.txt"}},
        {"file with no base", root + "/deep/file.txt", "", {"file.txt"}},
        {"folder without slash", root, root, {"deep/", "deep/file.txt"}},
        {"folder with slash", root + "/", root + "/", {"deep/", "deep/file.txt"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one path, so the exact lists also require CreateZipFile to start afresh
        // and not add to the archive of the case before.
        const std::string zipPath = dir.file("a.zip");
        VQZipArchive zip;
        ASSERT_TRUE(zip.CreateZipFile(zipPath));
        EXPECT_TRUE(zip.addFolderToZip(c.path, c.base));
        ASSERT_TRUE(zip.CloseZipFile());
        ASSERT_TRUE(zip.UnzipOpenFile(zipPath));
        EXPECT_EQ(zip.UnzipEntryNames(), c.entries);
        ASSERT_TRUE(zip.UnzipCloseFile());
        // unzip warns about (and strips) absolute names; here it has nothing to say.
        const CommandResult test = runUnzip("unzip -t " + zipPath);
        EXPECT_EQ(test.status, 0) << test.output;
        EXPECT_EQ(test.output.find("warning"), std::string::npos) << test.output;
        const std::string out = dir.file("out");
        // Files left from the case before would make unzip ask about overwriting, and could
        // satisfy the existence check below.
        fs::remove_all(out);
        const CommandResult extract = runUnzip("unzip -q " + zipPath + " -d " + out);
        EXPECT_EQ(extract.status, 0) << extract.output;
        // The last name in each list is a file, so its presence shows that the folders above it
        // were made too.
        EXPECT_TRUE(fs::exists(out + "/" + c.entries.back()));
    }
}

TEST(VQZipArchiveTest, MissingPathOrNoOpenArchiveGivesFalse) {
    TempDir dir;
    fs::create_directories(dir.file("folder"));
    writeFile(dir.file("folder/f"), "x");
    VQZipArchive zip;
    // Nothing has been created yet, so adding paths that do exist must still fail.
    EXPECT_FALSE(zip.addFolderToZip(dir.file("folder"), dir.file("folder")));
    EXPECT_FALSE(zip.addFileToZip(dir.file("folder/f"), "f"));
    ASSERT_TRUE(zip.CreateZipFile(dir.file("a.zip")));
    // A failed addition must leave the archive usable: the valid file added next still goes in.
    EXPECT_FALSE(zip.addFolderToZip(dir.file("missing"), dir.path()));
    EXPECT_FALSE(zip.addFileToZip(dir.file("missing"), "missing"));
    EXPECT_TRUE(zip.addFileToZip(dir.file("folder/f"), "f"));
    EXPECT_TRUE(zip.CloseZipFile());
    // The first close ended the archive, so a second one has nothing to close and answers false.
    EXPECT_FALSE(zip.CloseZipFile());
    // The failed additions left nothing behind.
    ASSERT_TRUE(zip.UnzipOpenFile(dir.file("a.zip")));
    EXPECT_EQ(zip.UnzipEntryNames(), std::vector<std::string>{"f"});
}

TEST(VQZipArchiveTest, DamagedEntryIsNotHandedOut) {
    TempDir dir;
    // A long run of one letter compresses well, so the entry's data is far shorter than the 5003
    // bytes of content.
    std::string content(5000, 'z');
    content.append("end");
    writeFile(dir.file("f.txt"), content);
    const std::string zipPath = dir.file("a.zip");
    VQZipArchive zip;
    ASSERT_TRUE(zip.CreateZipFile(zipPath));
    ASSERT_TRUE(zip.addFileToZip(dir.file("f.txt"), "f.txt"));
    ASSERT_TRUE(zip.CloseZipFile());
    // Flip a byte of the compressed data, just after the local header.
    std::string bytes = readFile(zipPath);
    // The fixed part of a local header is 30 bytes and the name takes 5, so 30 + 5 + 2 = 37 lies
    // two bytes into the data. This counts on a header without an extra field.
    const std::size_t data = 30 + std::string("f.txt").size() + 2;
    // XOR with a value other than zero is sure to change the byte, and the file keeps its length,
    // so the offsets in the directory still hold.
    bytes[data] = static_cast<char>(bytes[data] ^ 0x55);
    writeFile(zipPath, bytes);
    // Opening succeeds because the directory at the end is untouched; the damage shows only when
    // the entry is read.
    ASSERT_TRUE(zip.UnzipOpenFile(zipPath));
    EXPECT_FALSE(zip.UnzipReadEntry("f.txt").has_value());
    ASSERT_TRUE(zip.UnzipOpenFileInMemory(zipPath, 1 << 20));
    EXPECT_FALSE(zip.UnzipReadEntry("f.txt").has_value());
    // The callback accepts whatever it is given, so the false can come only from the reading
    // itself.
    EXPECT_FALSE(zip.UnzipReadAll([](const VQZipEntryInfo&, const std::string&) { return true; }));
    EXPECT_FALSE(zip.UnzipOpenFile(dir.file("f.txt")));
}
