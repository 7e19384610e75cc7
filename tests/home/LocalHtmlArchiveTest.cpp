// The web home page's local pages: the bundled archive copied, checked,
// deciphered and unpacked beside the data folder; damaged archives, wrong
// digests, hostile entries and a failed unpack; the scripts checked and
// deciphered into memory.
#include "core/QMBCOrvFile.h"
#include "core/VQCalcCommDigestHash.h"
#include "core/VQCommCrypto.h"
#include "core/VQZipArchive.h"
#include "home/VQUIWebHomeView.h"
#include "platform/AlertPresenter.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <zip.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// A hash that fails yields an empty string, so the result can go straight into the integrity
// table, which stores its digests as strings.
std::string sha1File(const std::string& path) { return VQCalcCommDigestHash::VQCalcFileCommHash(path, 1).value_or(""); }

// A buffer without data gives an empty string, because building a std::string from a null pointer
// is undefined. Text is read up to the first NUL.
std::string textOfBuffer(const QMBCHqDataBuffer& b) { return b.data() ? std::string(b.data()) : std::string(); }

// The link flag comes last and defaults to false, so {"a.txt", "x"} is a regular file and only
// {"js", "/etc", true} is a symbolic link. For a link, the content is the target path.
struct Entry {
    std::string name;
    std::string content;
    bool link = false;
};

// A zip written entry by entry, so that names and kinds are what the test says.
void writeZip(const std::string& path, const std::vector<Entry>& entries) {
    // APPEND_STATUS_CREATE starts a new archive over an existing file, so tests can write to the
    // same path again and again.
    zipFile zip = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
    ASSERT_NE(zip, nullptr);
    for (const Entry& e : entries) {
        zip_fileinfo info{};
        // The upper 16 bits of the external attributes carry the Unix mode: a regular file gives
        // 0x81A4 << 16, a link 0xA1FF << 16. Without the shift the entry's kind would be lost.
        info.external_fa = static_cast<uLong>((e.link ? (S_IFLNK | 0777) : (S_IFREG | 0644))) << 16;
        // The 3 << 8 is the "version made by" field with Unix as host system, which tells a reader
        // to take the attributes as a Unix mode. The name is stored as given, so "../" and
        // backslashes reach the archive unchanged.
        ASSERT_EQ(zipOpenNewFileInZip4_64(zip, e.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                          Z_DEFAULT_COMPRESSION, 0, -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY,
                                          nullptr, 0, 3 << 8, 0, 0),
                  ZIP_OK);
        zipWriteInFileInZip(zip, e.content.data(), static_cast<unsigned>(e.content.size()));
        zipCloseFileInZip(zip);
    }
    // Closing writes the central directory, without which the file cannot be opened as a zip.
    zipClose(zip, nullptr);
}

// Each test works on its own copy of the bundle and its own data folder under a temporary home.
// The environment variable, directory cache, digest override and alert presenter are process-wide,
// so whatever SetUp or a test changes there must be put back in TearDown.
class LocalHtmlArchiveTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::setAlertPresenter(&alerts);
        // A bundle of the test's own: the settings (for the cipher's
        // password) and the archive the build made.
        const char* built = std::getenv("QMB_BUNDLE");
        ASSERT_NE(built, nullptr);
        // Kept as a string because the pointer from getenv may no longer be valid once setenv
        // changes the same variable, and TearDown needs the old value.
        builtBundle = built;
        bundle = home.file("bundle");
        fs::create_directories(bundle);
        fs::copy_file(builtBundle + "/QMBSystermSetting.ini", bundle + "/QMBSystermSetting.ini");
        fs::copy_file(builtBundle + "/LocalHtml.zip.vqcrypt", bundle + "/LocalHtml.zip.vqcrypt");
        setenv("QMB_BUNDLE", bundle.c_str(), 1);
        // The cache is dropped after the variable changes, here and in TearDown, so that
        // directories looked up earlier do not outlast the switch.
        QMBCOrvFileBase::ResetDirectoryCache();
        // Both paths end in a slash, so the tests append file names directly.
        documents = home.file("Documents") + "/";
        pages = documents + "LocalHtml/";
    }
    void TearDown() override {
        // An empty optional removes the override, so a table set by one test does not reach the
        // next.
        VQUIWebHomeView::SetIntegrityForTesting(std::nullopt);
        setenv("QMB_BUNDLE", builtBundle.c_str(), 1);
        QMBCOrvFileBase::ResetDirectoryCache();
        platform::setAlertPresenter(nullptr);
    }
    // Puts an archive of the entries into the bundle, enciphered, and makes
    // the stored digests those of it.
    void bundleArchive(const std::vector<Entry>& entries) {
        const std::string zip = home.file("made.zip");
        writeZip(zip, entries);
        const std::string crypt = bundle + "/LocalHtml.zip.vqcrypt";
        ASSERT_TRUE(VQCommCrypto::FileCommCryptCreateWithPath(zip, crypt, kVQCryptEncrypt, nullptr, false));
        // Starting from the current table keeps its other digests; only the two archive digests
        // are replaced.
        VQUIWebHomeView::IntegrityTable table = VQUIWebHomeView::Integrity();
        // One digest covers the enciphered file and the other the plain zip. Both must fit, or the
        // check would stop at a digest and the entries would not be tried.
        table.archiveCrypt = sha1File(crypt);
        table.archive = sha1File(zip);
        VQUIWebHomeView::SetIntegrityForTesting(table);
    }

    testsupport::TempDir home{true};
    platform::RecordingAlertPresenter alerts;
    std::string builtBundle, bundle, documents, pages;
};

}  // namespace

TEST_F(LocalHtmlArchiveTest, PathsLieBesideTheDataFolder) {
    EXPECT_EQ(textOfBuffer(VQUIWebHomeView::GetLocalHomePageFile()), documents + "LocalHtml.zip");
    EXPECT_EQ(textOfBuffer(VQUIWebHomeView::GetLocalHomeHtmlPath()), pages);
    EXPECT_EQ(textOfBuffer(VQUIWebHomeView::GetLocalHomeHtmlName()), pages + "home.html");
    EXPECT_NE(textOfBuffer(VQUIWebHomeView::GetBundleHomePageFile()).find("LocalHtml.zip"), std::string::npos);
}

TEST_F(LocalHtmlArchiveTest, TheBundledArchiveUnpacksWithItsScriptsEnciphered) {
    // The first round starts without pages, the second finds the pages and the copied archive of
    // the first. Both must end in the same state.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        ASSERT_EQ(VQUIWebHomeView::checkLocalHomePage(), 1);
        EXPECT_TRUE(fs::is_regular_file(pages + "home.html"));
        EXPECT_TRUE(fs::is_regular_file(pages + "js/menu.js.vqcrypt"));
        EXPECT_FALSE(fs::exists(pages + "js/menu.js")) << "scripts stay enciphered on disk";
        EXPECT_TRUE(fs::exists(documents + "LocalHtml.zip.vqcrypt")) << "the copy stays";
        EXPECT_FALSE(fs::exists(documents + "LocalHtml.zip")) << "the deciphered archive goes";
        // The working folder must not remain after a success; the test of hostile entries asks the
        // same after a failure.
        EXPECT_FALSE(fs::exists(documents + "LocalHtml.unpacking"));
    }
    const std::vector<std::string> scripts = VQUIWebHomeView::GetDecryptJSFileDataList();
    // Fatal on purpose, since the next lines index into the list.
    ASSERT_EQ(scripts.size(), 4u);
    EXPECT_NE(scripts[0].find("function $("), std::string::npos) << "jquery.js first, in name order";
    EXPECT_NE(scripts[1].find("OpenMenuTitle"), std::string::npos);
    EXPECT_FALSE(fs::exists(pages + "js/menu.js")) << "deciphered into memory only";
}

// The two cases fail at different stages: an altered byte changes the enciphered file, while the
// second case leaves the file intact and changes only the expected digest of the deciphered zip.
TEST_F(LocalHtmlArchiveTest, DamagedOrMismatchedArchivesRemoveThePages) {
    struct Case {
        const char* name;
        bool alterByte;
        bool wrongSecond;
    };
    const Case cases[] = {{"one altered byte fails the first digest", true, false},
                          {"a wrong second digest", false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case first unpacks good pages, so that their removal can be seen.
        ASSERT_EQ(VQUIWebHomeView::checkLocalHomePage(), 1);
        ASSERT_TRUE(fs::exists(pages + "home.html"));
        const std::string crypt = bundle + "/LocalHtml.zip.vqcrypt";
        const std::string saved = testsupport::readFile(crypt);
        if (c.alterByte) {
            std::string altered = saved;
            // Flipping the lowest bit always changes the byte, for example 0x41 to 0x40, and
            // leaves the file size as it was.
            altered[altered.size() / 2] ^= 0x01;
            testsupport::writeFile(crypt, altered);
        }
        if (c.wrongSecond) {
            VQUIWebHomeView::IntegrityTable table = VQUIWebHomeView::Integrity();
            // Forty characters is the length of a SHA-1 digest in hex, so the mismatch lies in the
            // value and not in the length.
            table.archive = std::string(40, '0');
            VQUIWebHomeView::SetIntegrityForTesting(table);
        }
        EXPECT_EQ(VQUIWebHomeView::checkLocalHomePage(), 0);
        EXPECT_FALSE(fs::exists(documents + "LocalHtml.zip.vqcrypt")) << "the copy is deleted";
        EXPECT_FALSE(fs::exists(documents + "LocalHtml.zip"));
        EXPECT_FALSE(fs::exists(pages + "home.html")) << "the pages go";
        EXPECT_TRUE(alerts.alerts().empty()) << "quietly";
        // The archive and the digests are both restored, because the next case begins with a check
        // that must succeed.
        testsupport::writeFile(crypt, saved);
        VQUIWebHomeView::SetIntegrityForTesting(std::nullopt);
    }
}

TEST_F(LocalHtmlArchiveTest, AMissingBundleArchiveKeepsThePages) {
    ASSERT_EQ(VQUIWebHomeView::checkLocalHomePage(), 1);
    fs::remove(bundle + "/LocalHtml.zip.vqcrypt");
    // The result is 0 as for a damaged archive, but here the unpacked pages survive: only an
    // archive that is present and fails its digest removes them.
    EXPECT_EQ(VQUIWebHomeView::checkLocalHomePage(), 0);
    EXPECT_TRUE(fs::exists(pages + "home.html"));
}

TEST_F(LocalHtmlArchiveTest, HostileEntriesFailTheUnpackAndKeepTheOldPages) {
    ASSERT_EQ(VQUIWebHomeView::checkLocalHomePage(), 1);
    const std::string before = testsupport::readFile(pages + "home.html");
    struct Case {
        const char* name;
        std::vector<Entry> entries;
    };
    // The first case puts a good home.html before the bad entry. If entries were unpacked straight
    // into the page folder, the old page would already read "x" when the second entry fails.
    const Case cases[] = {
        {"parent step", {{"home.html", "x"}, {"../escaped.txt", "bad"}}},
        {"deep parent step", {{"js/../../escaped.txt", "bad"}}},
        {"absolute name", {{"/tmp/escaped.txt", "bad"}}},
        {"drive letter", {{"C:/escaped.txt", "bad"}}},
        {"backslash", {{"..\\escaped.txt", "bad"}}},
        {"link", {{"js", "/etc", true}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The stored digests are made to fit each archive, so a result of 0 comes from the unpack
        // and not from a digest.
        bundleArchive(c.entries);
        EXPECT_EQ(VQUIWebHomeView::checkLocalHomePage(), 0);
        EXPECT_EQ(testsupport::readFile(pages + "home.html"), before) << "the old pages stay";
        // A "../escaped.txt" taken from the page folder would land here; the next line looks one
        // level higher.
        EXPECT_FALSE(fs::exists(documents + "escaped.txt"));
        EXPECT_FALSE(fs::exists(home.file("escaped.txt")));
        EXPECT_FALSE(fs::exists(documents + "LocalHtml.unpacking"));
        EXPECT_FALSE(fs::exists(documents + "LocalHtml.zip"));
    }
}

TEST_F(LocalHtmlArchiveTest, EntryNamesTable) {
    // A trailing slash is allowed for a folder, but an empty name, an empty part as in "a//b", and
    // any "." or ".." part are refused, even "a/..", which would not leave the folder.
    const std::pair<const char*, bool> cases[] = {
        {"home.html", true}, {"js/menu.js.vqcrypt", true}, {"js/", true},  {"../a", false},
        {"a/../../b", false}, {"/a", false},                {"C:a", false}, {"a\\b", false},
        {"a//b", false},      {"", false},                  {"./a", false}, {"a/..", false},
    };
    for (const auto& [name, safe] : cases) EXPECT_EQ(VQUIWebHomeView::IsSafeEntryName(name), safe) << name;
}

TEST_F(LocalHtmlArchiveTest, OnlyKnownScriptsWithTheirDigestRun) {
    ASSERT_EQ(VQUIWebHomeView::checkLocalHomePage(), 1);
    const std::string js = pages + "js/";
    // An unknown script (the bundled menu script under another name), and a
    // folder named like a script.
    fs::copy_file(js + "menu.js.vqcrypt", js + "other.js.vqcrypt");
    fs::create_directories(js + "folder.js.vqcrypt");
    // The count stays at 4: neither the unknown name nor the folder adds a script, and the folder
    // does not make the call fail.
    EXPECT_EQ(VQUIWebHomeView::GetDecryptJSFileDataList().size(), 4u);
    // A known script with one byte changed is left out.
    std::string tab = testsupport::readFile(js + "tab.js.vqcrypt");
    tab[0] ^= 0x01;
    testsupport::writeFile(js + "tab.js.vqcrypt", tab);
    const std::vector<std::string> scripts = VQUIWebHomeView::GetDecryptJSFileDataList();
    EXPECT_EQ(scripts.size(), 3u);
    // The missing text shows that the altered script is the one left out, not another of the four.
    for (const std::string& script : scripts) EXPECT_EQ(script.find("ShowTab"), std::string::npos);
}

TEST_F(LocalHtmlArchiveTest, SizeLimitsFailTheUnpack) {
    const std::string zip = home.file("big.zip");
    std::vector<Entry> many;
    // The loop includes the limit itself, so it makes kMaxEntries + 1 entries: a limit of 3 would
    // give f0 to f3. The contents are empty, which leaves the number of entries as the reason for
    // the failure.
    for (std::size_t i = 0; i <= VQUIWebHomeView::kMaxEntries; ++i) many.push_back({"f" + std::to_string(i), ""});
    writeZip(zip, many);
    EXPECT_FALSE(VQUIWebHomeView::UnpackArchive(zip, home.file("out/")));
    EXPECT_FALSE(fs::exists(home.file("out")));
    // The archive has no entry for the folder "a/", so the unpack has to create the parent folder
    // itself.
    writeZip(zip, {{"a/b.txt", "fine"}});
    EXPECT_TRUE(VQUIWebHomeView::UnpackArchive(zip, home.file("out/")));
    EXPECT_EQ(testsupport::readFile(home.file("out/a/b.txt")), "fine");
}

TEST_F(LocalHtmlArchiveTest, WriteXMLStaysInThePageFolder) {
    // The page folder must exist before a file can be written into it.
    ASSERT_EQ(VQUIWebHomeView::checkLocalHomePage(), 1);
    QMBCHqDataBuffer text;
    text.CopyStr("<a/>");
    EXPECT_EQ(VQUIWebHomeView::WriteXML2File(text, "data.xml"), 1);
    EXPECT_EQ(testsupport::readFile(pages + "data.xml"), "<a/>");
    EXPECT_EQ(VQUIWebHomeView::WriteXML2File(text, "../data.xml"), 0);
    EXPECT_FALSE(fs::exists(documents + "data.xml"));
}
