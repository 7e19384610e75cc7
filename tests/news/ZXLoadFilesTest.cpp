// The news file cache in the data folder's "Log/" folder: names of stored
// copies, finding them again, the daily clean-up on the exchange's calendar
// and the folder's plain text files.
#include "core/FreshDocuments.h"
#include "news/QMBImforItem.h"
#include "news/QMBManagerZXLoadFiles.h"
#include "platform/AlertPresenter.h"
#include "platform/ConsoleLog.h"
#include "support/TestSupport.h"
#include "testserver/InfoScript.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Runs the news file cache on real files in a FreshDocuments data folder and checks names,
// lookups, clean-up and plain text files by what is left on disk. Time comes from two places that
// a test must set itself: the virtual run loop's wall clock gives today, and setWritten gives a
// file its age. The fixture collects alerts and console lines, so a failure can be checked by what
// the user or the log is told. The clean-up tests set the clock and lay out the folder first, then
// call removeFilesWhenOverTime, whose date file records the day of the run.
constexpr double kDay = 86400;

// Seconds since 1970 of a UTC clock reading.
double utcTime(int year, int month, int day, int hour, int minute) {
    std::tm t{};
    // The tm structure counts years from 1900 and months from 0, so March 2026 is stored as 126
    // and 2.
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    // timegm reads the fields as UTC, while mktime would apply the time zone of the machine the
    // test runs on.
    return static_cast<double>(timegm(&t));
}

void setWritten(const std::string& path, double secondsSince1970) {
    const auto system = std::chrono::system_clock::time_point(
        std::chrono::duration_cast<std::chrono::system_clock::duration>(std::chrono::duration<double>(secondsSince1970)));
    // File times have a clock of their own whose starting point may differ from 1970, so the
    // system time has to be converted.
    fs::last_write_time(path, std::chrono::file_clock::from_sys(system));
}

// Directory iteration has no fixed order; sorting makes the result comparable with a sorted list.
std::vector<std::string> namesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// A report as the server sends it: zero bytes and a compressed stream.
const std::string& reportBytes() {
    // Built on first use and kept, so the returned reference stays valid for the whole run.
    static const std::string bytes = testserver::info::fileContent(testserver::info::kReportFile);
    return bytes;
}

// Sets just the fields that the cache tests vary: the title, the file name and the type that picks
// a default extension.
std::shared_ptr<QMBImforItem> cacheItem(const char* title, const char* file, const char* type) {
    auto item = std::make_shared<QMBImforItem>();
    item->m_newscontent = title;
    item->m_nsFileName.CopyStr(file);
    item->m_nsFileType.CopyStr(type);
    item->m_nIsIndex = 0;
    return item;
}

class ZXLoadFilesTest : public ::testing::Test {
protected:
    ZXLoadFilesTest() {
        platform::setAlertPresenter(&alerts);
        // The sink holds a pointer to this fixture and is set for the whole process, so the
        // destructor must take it out again before the console list is gone.
        platform::SetConsoleSink([this](std::string_view line) { console.emplace_back(line); });
    }
    ~ZXLoadFilesTest() override {
        platform::SetConsoleSink({});
        platform::setAlertPresenter(nullptr);
    }

    testsupport::ScopedVirtualRunLoop loop;
    platform::RecordingAlertPresenter alerts;
    std::vector<std::string> console;
};

}  // namespace

TEST_F(ZXLoadFilesTest, TheCacheFolderIsTheDataFoldersLog) {
    FreshDocuments fresh;
    QMBCHqDataBuffer first = QMBManagerZXLoadFiles::GetTemporaryDirectory();
    ASSERT_TRUE(first.IsValid());
    EXPECT_EQ(std::string(first.data()), fresh.data() + "Log/");
    EXPECT_TRUE(fs::is_directory(fresh.data() + "Log"));
    // Changes the first buffer on purpose: if calls shared one, the next result would end in
    // "a.pdf".
    first.AddStr("[InfoTmp]a.pdf");
    EXPECT_EQ(std::string(QMBManagerZXLoadFiles::GetTemporaryDirectory().data()), fresh.data() + "Log/")
        << "every call gives a buffer of its own";
}

// The stored name is "[InfoTmp]" plus the file name with slashes turned into dashes, plus an
// extension if the name has none: "p" gives ".pdf", "V" gives ".mp4" and an empty type ".html". So
// "news/0506" becomes "[InfoTmp]news-0506.html". Storing and looking up must build the same name
// from the same item, or a copy would never be found again.
TEST_F(ZXLoadFilesTest, AStoredCopyIsFoundAgainUnderTheNameItWasStoredWith) {
    struct Row {
        const char* name;
        const char* title;
        const char* file;
        const char* type;
        // No format and an empty format differ: "report" of type "p" gets ".pdf" when none is
        // given, but "plain" of the same type stays bare when the caller passes "".
        const char* format;  // none: the item's own
        std::optional<std::string> stored;
        const char* extension;
    };
    const Row rows[] = {
        {"slashes and backslashes become dashes", "研报", "a/b\\c.pdf", "p", nullptr, "[InfoTmp]a-b-c.pdf", ".pdf"},
        {"a PDF without extension", "研报", "report", "p", nullptr, "[InfoTmp]report.pdf", ".pdf"},
        {"an article without extension", "文章", "news/0506", "", nullptr, "[InfoTmp]news-0506.html", ".html"},
        {"a video without extension", "视频", "clip", "V", nullptr, "[InfoTmp]clip.mp4", ".mp4"},
        {"a name with its own extension keeps it", "文章", "a.htm", "p", nullptr, "[InfoTmp]a.htm", ".htm"},
        {"a leading dot is no extension", "文章", ".hidden", "", nullptr, "[InfoTmp].hidden.html", ".html"},
        {"个股透视 goes under its title", "个股透视", "x/y.pdf", "p", nullptr, "个股透视.pdf", ".pdf"},
        {"个股透视 needs no file name", "个股透视", "", "", nullptr, "个股透视.html", ".html"},
        {"an extension the caller gives", "文章", "movie", "", ".mp4", "[InfoTmp]movie.mp4", ".mp4"},
        {"an empty extension adds none", "文章", "plain", "p", "", "[InfoTmp]plain", ""},
        {"no title", "", "a.pdf", "p", nullptr, std::nullopt, ""},
        {"no file name", "文章", "", "p", nullptr, std::nullopt, ""},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        FreshDocuments fresh;
        const std::string folder = fresh.data() + "Log/";
        const QMBImforItemArray items = {cacheItem(r.title, r.file, r.type)};
        QMBManagerZXLoadFiles store;
        const std::optional<std::string> path =
            r.format ? store.getLocalFileName(&items, 0, r.format) : store.getLocalFileName(&items, 0);
        // A second object does the lookup, so it has to work the path out from the item and cannot
        // reuse what the first one remembered.
        QMBManagerZXLoadFiles look;
        // Set to 1 so that the 0 seen after a failed lookup must have been written by the call.
        look.isExist = 1;
        auto lookUp = [&] { return r.format ? look.isExistLocalFile(&items, 0, r.format) : look.isExistLocalFile(&items, 0); };
        // Without a title or a file name there is no path, so both the naming and the lookup fail.
        // The title 个股透视 is the exception and needs no file name.
        if (!r.stored) {
            EXPECT_FALSE(path);
            EXPECT_FALSE(lookUp());
            EXPECT_EQ(look.isExist, 0);
            continue;
        }
        ASSERT_TRUE(path);
        EXPECT_EQ(*path, folder + *r.stored);
        EXPECT_EQ(store.tmpFileName, *path);
        EXPECT_EQ(store.tmpFileForamt, r.extension);
        // True for ".pdf" alone; ".html", ".htm", ".mp4" and an empty extension all give false.
        EXPECT_EQ(store.isPDFOrHTML(), std::string(r.extension) == ".pdf");

        EXPECT_FALSE(lookUp()) << "nothing stored yet";
        EXPECT_EQ(look.isExist, 0);
        // The lookup checks the disk each time: the same object that found nothing above finds the
        // file once it is written.
        testsupport::writeFile(*path, reportBytes());
        EXPECT_TRUE(lookUp());
        EXPECT_EQ(look.isExist, 1);
        EXPECT_EQ(look.tmpFileName, *path);
        EXPECT_EQ(look.tmpFileForamt, r.extension);
        EXPECT_EQ(look.isPDFOrHTML(), std::string(r.extension) == ".pdf");
    }
}

TEST_F(ZXLoadFilesTest, TheBytesToStoreAreEveryByteReceived) {
    // Makes sure the sample can show the fault this test is about: without a zero byte in it, a
    // copy that ends at the first zero would pass as well.
    ASSERT_NE(reportBytes().find('\0'), std::string::npos) << "a real report holds zero bytes";
    ASSERT_NE(reportBytes().find("/FlateDecode"), std::string::npos) << "and a compressed stream";
    QMBCHqDataBuffer report;
    // The length is passed along because the bytes hold zeros and cannot be measured as a C
    // string.
    report.CopyData(reportBytes().data(), static_cast<std::int32_t>(reportBytes().size()));
    const QMBCHqDataBuffer text("<html>page</html>");
    const QMBCHqDataBuffer empty;
    struct Row {
        const char* name;
        const QMBCHqDataBuffer* content;
        std::string bytes;
    };
    const Row rows[] = {
        {"a report with zero bytes", &report, reportBytes()},
        {"a page", &text, "<html>page</html>"},
        {"an empty buffer", &empty, ""},
        {"no buffer", nullptr, ""},
    };
    for (const Row& r : rows) {
        const std::string_view bytes = QMBManagerZXLoadFiles::ReceivedBytes(r.content);
        // Compared inside EXPECT_TRUE so that a mismatch prints the two sizes and not the binary
        // report.
        EXPECT_TRUE(std::string(bytes) == r.bytes) << r.name << ": " << bytes.size() << " of " << r.bytes.size();
    }
}

TEST_F(ZXLoadFilesTest, NoItemNoName) {
    FreshDocuments fresh;
    const QMBImforItemArray items = {cacheItem("研报", "a.pdf", "p"), nullptr};
    // The copy for item 0 is really there, so the lookups below fail because of their list or
    // index and not because a file is missing.
    testsupport::writeFile(std::string(QMBManagerZXLoadFiles::GetTemporaryDirectory().data()) + "[InfoTmp]a.pdf", reportBytes());
    struct Row {
        const char* name;
        const QMBImforItemArray* items;
        int index;
    };
    // The list has two entries: index 2 is the first one past the end, and index 1 is in range but
    // holds a null item.
    const Row rows[] = {{"no list", nullptr, 0}, {"a negative index", &items, -1}, {"past the end", &items, 2},
                        {"no item there", &items, 1}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        QMBManagerZXLoadFiles cache;
        cache.isExist = 1;
        EXPECT_FALSE(cache.getTitleName(r.items, r.index));
        EXPECT_FALSE(cache.getLocalFileName(r.items, r.index));
        EXPECT_FALSE(cache.isExistLocalFile(r.items, r.index));
        EXPECT_EQ(cache.isExist, 0);
    }
    QMBManagerZXLoadFiles cache;
    EXPECT_TRUE(cache.isExistLocalFile(&items, 0)) << "the same list finds the stored copy";
    EXPECT_FALSE(cache.getFilenameFormat(&items, 0, nullptr));
    EXPECT_FALSE(cache.getFilenameFormat(&items, 0, ""));
    // An extension given by the caller is returned without looking at the list, so a null list
    // does no harm here; a null or empty one gives no result.
    EXPECT_EQ(cache.getFilenameFormat(nullptr, 0, ".pdf"), ".pdf");
}

// Without a date file the run counts as the first and removes cache files of any age. With an
// earlier day in the date file, a cache file goes once it is seven calendar days old. Files
// without the "[InfoTmp]" prefix stay in both cases, except DeleteInfoDate.txt, which the first
// run removes and a later run leaves.
TEST_F(ZXLoadFilesTest, TheDailyCleanUpCountsTheExchangesDays) {
    struct File {
        const char* name;
        double written;
    };
    struct Case {
        const char* name;
        double now;
        std::optional<std::string> dateFile;  // none: no date file
        std::vector<File> files;
        std::vector<std::string> left;  // besides the date file
        std::string dateAfter;
    };
    const double march10 = utcTime(2026, 3, 10, 4, 0);  // 12:00 in Shanghai
    const double april1 = utcTime(2026, 4, 1, 2, 0);    // 10:00 in Shanghai
    // In the case that uses this, a file written at 23:30 on 22 February in Shanghai is only about
    // six days old in hours, yet seven dates back from 1 March, so it goes. One written an hour
    // later belongs to the 23rd, is six dates back and stays. Counted in UTC, both would be six
    // days old.
    const double shanghaiMarch1 = utcTime(2026, 2, 28, 17, 0);  // 01:00 of 1 March in Shanghai
    const Case cases[] = {
        {"the first run removes every cache file and the old date file",
         march10,
         std::nullopt,
         {{"[InfoTmp]new.pdf", march10}, {"[InfoTmp]old.html", march10 - 30 * kDay},
          {"DeleteInfoDate.txt", march10}, {"IMSystemMsgID.ini", march10 - 30 * kDay},
          {"QMBlog.dat", march10 - 30 * kDay}, {"notes.txt", march10 - 30 * kDay}},
         {"IMSystemMsgID.ini", "QMBlog.dat", "notes.txt"},
         "2026-03-10"},
        {"a later day: 6 days stay, 7 go, others stay",
         march10,
         "2026-03-09",
         {{"[InfoTmp]six.pdf", march10 - 6 * kDay}, {"[InfoTmp]seven.pdf", march10 - 7 * kDay},
          {"[InfoTmp]thirty.html", march10 - 30 * kDay}, {"DeleteInfoDate.txt", march10 - 30 * kDay},
          {"IMSystemMsgID.ini", march10 - 30 * kDay}, {"QMBlog.dat", march10 - 30 * kDay}},
         {"DeleteInfoDate.txt", "IMSystemMsgID.ini", "QMBlog.dat", "[InfoTmp]six.pdf"},
         "2026-03-10"},
        {"a month end: a file of the 30th is two days old on the 1st",
         april1,
         "2026-03-31",
         {{"[InfoTmp]march30.pdf", utcTime(2026, 3, 30, 2, 0)}, {"[InfoTmp]march25.pdf", utcTime(2026, 3, 25, 2, 0)}},
         {"[InfoTmp]march30.pdf"},
         "2026-04-01"},
        {"days end at midnight in Shanghai, not in UTC",
         shanghaiMarch1,
         "2026-02-28",
         {{"[InfoTmp]feb22.pdf", utcTime(2026, 2, 22, 15, 30)},    // 23:30 of the 22nd in Shanghai
          {"[InfoTmp]feb23.pdf", utcTime(2026, 2, 22, 16, 30)}},  // 00:30 of the 23rd in Shanghai
         {"[InfoTmp]feb23.pdf"},
         "2026-03-01"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FreshDocuments fresh;
        const std::string folder = std::string(QMBManagerZXLoadFiles::GetTemporaryDirectory().data());
        // Today is taken from this clock, so it has to be set before the clean-up runs.
        loop->setWallClock(c.now);
        for (const File& f : c.files) {
            testsupport::writeFile(folder + f.name, "x");
            // Writing stamps the file with the machine's real time, so the wanted age must be set
            // after the content.
            setWritten(folder + f.name, f.written);
        }
        if (c.dateFile) {
            // The day inside this file tells the clean-up whether it has already run today. It
            // carries the cache prefix itself.
            testsupport::writeFile(folder + "[InfoTmp]DelDete.dat", *c.dateFile);
            setWritten(folder + "[InfoTmp]DelDete.dat", c.now - kDay);
        }
        QMBManagerZXLoadFiles cache;
        cache.removeFilesWhenOverTime();
        std::vector<std::string> expected = c.left;
        // The date file is expected after every run, the first included, because the run ends with
        // today's day stored in it.
        expected.push_back("[InfoTmp]DelDete.dat");
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(namesIn(folder), expected);
        EXPECT_EQ(testsupport::readFile(folder + "[InfoTmp]DelDete.dat"), c.dateAfter);
        EXPECT_TRUE(alerts.alerts().empty());

        const std::string before = testsupport::folderFingerprint(folder);
        // A new object has no memory of the first run, so it can only know from the date file that
        // today is done.
        QMBManagerZXLoadFiles again;
        again.removeFilesWhenOverTime();
        EXPECT_EQ(testsupport::folderFingerprint(folder), before) << "a second clean-up the same day does nothing";
    }
}

TEST_F(ZXLoadFilesTest, AFileWhoseDateCannotBeReadGoesWhateverItsAge) {
    FreshDocuments fresh;
    const std::string folder = std::string(QMBManagerZXLoadFiles::GetTemporaryDirectory().data());
    loop->setWallClock(utcTime(2026, 3, 10, 4, 0));
    // Yesterday's date makes this a later run, where age decides. Without it the run would count
    // as the first and remove the link regardless of its date.
    testsupport::writeFile(folder + "[InfoTmp]DelDete.dat", "2026-03-09");
    // The link points to a file that does not exist. Reading a write time follows the link and
    // fails, although the folder still lists the link itself.
    fs::create_symlink(folder + "gone.pdf", folder + "[InfoTmp]link.pdf");
    QMBManagerZXLoadFiles cache;
    cache.removeFilesWhenOverTime();
    EXPECT_EQ(namesIn(folder), std::vector<std::string>{"[InfoTmp]DelDete.dat"});
    EXPECT_TRUE(alerts.alerts().empty());
}

TEST_F(ZXLoadFilesTest, FilesThatCannotBeRemovedAreNamedInOneAlert) {
    FreshDocuments fresh;
    const std::string folder = std::string(QMBManagerZXLoadFiles::GetTemporaryDirectory().data());
    loop->setWallClock(utcTime(2026, 3, 10, 4, 0));
    // A folder with something in it is not removed as a cache file.
    fs::create_directories(folder + "[InfoTmp]stuck");
    testsupport::writeFile(folder + "[InfoTmp]stuck/inner.txt", "x");
    // Two folders that cannot be removed, so the test can tell one alert with two names from two
    // alerts. There is no date file, so this is a first run and the fresh age of the entries does
    // not protect them.
    fs::create_directories(folder + "[InfoTmp]held");
    testsupport::writeFile(folder + "[InfoTmp]held/inner.txt", "x");
    testsupport::writeFile(folder + "[InfoTmp]a.pdf", "x");

    QMBManagerZXLoadFiles cache;
    cache.removeFilesWhenOverTime();
    ASSERT_EQ(alerts.alerts().size(), 1u);
    const platform::AlertContent& shown = alerts.alerts()[0].content;
    EXPECT_EQ(shown.title, "提示");
    EXPECT_EQ(shown.buttons, std::vector<std::string>{"好"});
    // The date file is there although two removals failed, so a failed removal does not keep the
    // day from being recorded.
    const std::vector<std::string> names = namesIn(folder);  // directory order differs between file systems
    EXPECT_EQ(names, (std::vector<std::string>{"[InfoTmp]DelDete.dat", "[InfoTmp]held", "[InfoTmp]stuck"}));
    const bool heldFirst = shown.message.find("held") < shown.message.find("stuck");
    EXPECT_EQ(shown.message, std::string("文件名:\n") + (heldFirst ? "[InfoTmp]held\n[InfoTmp]stuck\n"
                                                                   : "[InfoTmp]stuck\n[InfoTmp]held\n") +
                                 "以上文件系统删除失败,可能需要你手动删除!");
    EXPECT_TRUE(alerts.pressLast(0));

    QMBZXFileManager manager;
    // Zero days means every cache file regardless of age. The result lists what could not be
    // removed, here the same two folders, while a missing file manager gives no result at all.
    const auto failed = QMBManagerZXLoadFiles::deleteFilesByDays(0, &manager);
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->size(), 2u);
    EXPECT_FALSE(fs::exists(folder + "[InfoTmp]DelDete.dat")) << "removal of every cache file takes the date file too";
    EXPECT_FALSE(QMBManagerZXLoadFiles::deleteFilesByDays(0, nullptr));
}

TEST_F(ZXLoadFilesTest, PlainTextFilesOfTheFolder) {
    FreshDocuments fresh;
    const std::string folder = std::string(QMBManagerZXLoadFiles::GetTemporaryDirectory().data());
    QMBManagerZXLoadFiles cache;
    EXPECT_FALSE(cache.isExistLocalFile("IMSystemMsgID.ini"));
    EXPECT_TRUE(cache.saveFile("IMSystemMsgID.ini", "[IM]\r\nMsgID=42\r\n"));
    EXPECT_EQ(testsupport::readFile(folder + "IMSystemMsgID.ini"), "[IM]\r\nMsgID=42\r\n");
    EXPECT_TRUE(cache.isExistLocalFile("IMSystemMsgID.ini"));
    EXPECT_EQ(cache.getFileContents("IMSystemMsgID.ini"), "[IM]\r\nMsgID=42\r\n");
    EXPECT_TRUE(cache.saveFile("IMSystemMsgID.ini", "MsgID=43"));
    EXPECT_EQ(cache.getFileContents("IMSystemMsgID.ini"), "MsgID=43") << "the file is replaced";
    // The successful calls and the plain lookup of a missing file have logged nothing.
    EXPECT_TRUE(console.empty());

    testsupport::writeFile(folder + "empty.txt", "");
    // In UTF-8 the first byte announces a second one from 0x80 to 0xBF, and 0xC5 lies outside that
    // range, so the text is invalid.
    testsupport::writeFile(folder + "gbk.txt", "\xd5\xc5");
    struct Read {
        const char* name;
        const char* file;
    };
    const Read reads[] = {{"a missing file", "missing.txt"}, {"an empty file", "empty.txt"},
                          {"text that is not UTF-8", "gbk.txt"}, {"no name", nullptr},
                          {"a name that leaves the folder", "../Config/Systerm.cfg"}};
    for (const Read& r : reads) {
        SCOPED_TRACE(r.name);
        // Emptied for each row, so the count below is the one line this read must log.
        console.clear();
        EXPECT_FALSE(cache.getFileContents(r.file));
        EXPECT_EQ(console.size(), 1u);
    }
    // The cast gives the null the type of a name, so the overload that takes a name is called.
    EXPECT_FALSE(cache.isExistLocalFile(static_cast<const char*>(nullptr)));
    // This path leads back to a file that does exist in the folder, and is still refused: the name
    // itself is judged, not the place it ends up at.
    EXPECT_FALSE(cache.isExistLocalFile("../Log/IMSystemMsgID.ini"));

    struct Write {
        const char* name;
        const char* file;
        const char* content;
    };
    const Write writes[] = {{"no name", nullptr, "x"}, {"no content", "a.txt", ""},
                            {"a name that leaves the folder", "../a.txt", "x"}};
    // Each refused write returns false and logs exactly one line. Empty content counts as nothing
    // to save and does not create an empty file.
    for (const Write& w : writes) {
        SCOPED_TRACE(w.name);
        console.clear();
        EXPECT_FALSE(cache.saveFile(w.file, w.content));
        EXPECT_EQ(console.size(), 1u);
    }
    // The two checks cover both places a refused write could have landed: inside the folder for
    // the empty content, and one level up for "../a.txt".
    EXPECT_FALSE(fs::exists(folder + "a.txt"));
    EXPECT_FALSE(fs::exists(fresh.data() + "a.txt"));
}

TEST_F(ZXLoadFilesTest, AWriteThatFailsIsLogged) {
    FreshDocuments fresh;
    // A file where the folder should be: the folder cannot be made.
    fs::create_directories(fresh.data());
    // A plain file takes the folder's name, so no directory can be created there and any write
    // below that path fails.
    testsupport::writeFile(fresh.data() + "Log", "not a folder");
    QMBManagerZXLoadFiles cache;
    EXPECT_FALSE(cache.saveFile("IMSystemMsgID.ini", "MsgID=1"));
    ASSERT_EQ(console.size(), 1u);
    EXPECT_NE(console[0].find("IMSystemMsgID.ini"), std::string::npos);
    // The date file lies in the same folder, so saving the day fails too and reports it by its
    // result.
    EXPECT_FALSE(cache.saveTimeFile(utcTime(2026, 3, 10, 4, 0)));
}

TEST_F(ZXLoadFilesTest, TheDateFileHoldsTheExchangesDay) {
    FreshDocuments fresh;
    QMBManagerZXLoadFiles cache;
    const std::string dateFile = std::string(QMBManagerZXLoadFiles::GetTemporaryDirectory().data()) + "[InfoTmp]DelDete.dat";
    struct Row {
        double when;
        const char* day;
    };
    // Shanghai is eight hours ahead of UTC, so its day changes at 16:00 UTC: 15:59 is still 28
    // February there, and one minute later it is 1 March. The last row does the same across a
    // year's end.
    const Row rows[] = {{utcTime(2026, 2, 28, 15, 59), "2026-02-28"}, {utcTime(2026, 2, 28, 16, 0), "2026-03-01"},
                        {utcTime(2026, 12, 31, 16, 0), "2027-01-01"}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.day);
        EXPECT_TRUE(cache.saveTimeFile(r.when));
        EXPECT_EQ(testsupport::readFile(dateFile), r.day);
        // TodayText reads the clock while saveTimeFile is given its time, so the clock is set to
        // the same moment to compare the two.
        loop->setWallClock(r.when);
        EXPECT_EQ(QMBManagerZXLoadFiles::TodayText(), r.day);
        EXPECT_FALSE(QMBManagerZXLoadFiles::isOverTime(QMBManagerZXLoadFiles::TodayText(), r.day));
        // In the last row today is 2027-01-01, with the same month and day as the stored date, so
        // the year has to be compared as well.
        EXPECT_TRUE(QMBManagerZXLoadFiles::isOverTime(QMBManagerZXLoadFiles::TodayText(), "2026-01-01"));
    }
    // The count runs across the month's end, 30 March to 31 March to 1 April, where subtracting
    // the day numbers would give -29.
    EXPECT_EQ(QMBManagerZXLoadFiles::DaysBetween(utcTime(2026, 3, 30, 2, 0), utcTime(2026, 4, 1, 2, 0)), 2);
    EXPECT_EQ(QMBManagerZXLoadFiles::DaysBetween(utcTime(2024, 2, 28, 2, 0), utcTime(2024, 3, 1, 2, 0)), 2)
        << "a leap year's February";
}
