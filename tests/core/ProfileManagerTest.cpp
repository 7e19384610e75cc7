/*
 * Checks a manager for INI settings files. A test writes raw bytes into a temporary directory,
 * loads them through open(), and then looks values up or changes them. Lookups answer from the
 * lines held in memory, while a successful change writes the whole file back with CRLF line ends,
 * so tests of changes compare the bytes on disk. The settings in kSample serve the lookup tests,
 * and the other tests write small files of their own.
 */
#include "core/QMBCProfileManager.h"
#include "core/QMBTextValue.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

using testsupport::readFile;
using testsupport::writeFile;

namespace {

// An invalid buffer and an empty one both come out as empty text, so the checks below can't tell
// them apart. The length comes from the buffer, which means a zero byte inside would show up in a
// comparison.
std::string profileManagerText(const QMBCHqDataBuffer& buffer) {
    return buffer.IsValid() ? std::string(buffer.data(), std::size_t(buffer.GetLength()))
                            : std::string();
}

// Reads the loaded lines straight from the manager, which shows how the file was split without
// going through a lookup.
std::vector<std::string> lines(const QMBCProfileManager& manager) {
    std::vector<std::string> out;
    for (const QMBCHqDataBuffer& line : manager.m_ayFileContent) out.push_back(profileManagerText(line));
    return out;
}

// A manager on the file, loaded as every user does.
std::unique_ptr<QMBCProfileManager> open(const std::string& path) {
    auto manager = std::make_unique<QMBCProfileManager>();
    // The name has to be set first, because ReadIniFile takes no path.
    manager->SetFileName(path.c_str());
    manager->ReadIniFile();
    return manager;
}

// The line end follows the last line too, and an empty list gives an empty file.
std::string joined(const std::vector<std::string>& ls, const std::string& end) {
    std::string out;
    for (const std::string& l : ls) out += l + end;
    return out;
}

// A settings file a user could have: entries above the first header, blanks
// around keys and values, comments, a value with "=", an empty value.
const std::vector<std::string> kSample = {
    "top=0",
    "[A]",
    "k=1",
    "[B]",
    "k=2",
    " key = some value ",
    "empty=",
    "a=b=c",
    ";comment=1",
    "noequals",
    "num=12abc",
    "alpha=abc",
    "tab=\tx",
    "  [ C ]  ",
    "k=3",
};

}  // namespace

// The rows fix the parsing rules. Only the first "=" splits a line, so "a=b=c" has key a and value
// "b=c". Spaces around keys and values are dropped, but a tab stays in the value. An empty value
// counts as missing and gives the default, as do comments and lines without "=". An entry above
// the first header belongs to no section, so "top" isn't found in A.
TEST(ProfileManagerTest, LookupsFindValuesBySectionAndKeyWithoutRegardToCase) {
    struct Case {
        const char* section;
        const char* key;
        const char* expected;  // with default "dflt"
    };
    const Case cases[] = {
        {"B", "K", "2"},
        {"b", "k", "2"},
        {"A", "k", "1"},
        {"c", "K", "3"},  // header with blanks inside the brackets
        {"D", "k", "dflt"},
        {"B", "key", "some value"},
        {"B", "empty", "dflt"},
        {"B", "a", "b=c"},
        {"B", ";comment", "dflt"},
        {"B", "noequals", "dflt"},
        {"A", "top", "dflt"},
        {"B", "tab", "\tx"},
        {"B", "kk", "dflt"},
    };
    testsupport::TempDir dir;
    // The same table has to hold for each of the three line ends.
    for (const char* end : {"\r\n", "\n", "\r"}) {
        writeFile(dir.file("s.ini"), joined(kSample, end));
        auto ini = open(dir.file("s.ini"));
        for (const Case& c : cases) {
            // For "\r" the second character is the terminating zero, which tells CR from CRLF in
            // the message.
            SCOPED_TRACE(testing::Message() << "[" << c.section << "] " << c.key << " line end "
                                            << (end[0] == '\r' ? (end[1] ? "CRLF" : "CR") : "LF"));
            EXPECT_EQ(profileManagerText(ini->GetFileString(c.section, c.key, "dflt")), c.expected);
            // GetString takes its default as a buffer and GetFileString as text; both must give
            // the same answer.
            QMBCHqDataBuffer fallback("dflt");
            EXPECT_EQ(profileManagerText(ini->GetString(c.section, c.key, &fallback)), c.expected);
        }
    }
}

// The default stands in only for a missing or empty value. Text without a leading number, such as
// "abc", gives 0 and not the default 7, and "12abc" gives 12. The default 5000000000 shows that
// GetLong doesn't cut it to 32 bits.
TEST(ProfileManagerTest, IntegerLookupsTakeTheLeadingNumber) {
    testsupport::TempDir dir;
    writeFile(dir.file("s.ini"), joined(kSample, "\r\n"));
    auto ini = open(dir.file("s.ini"));
    EXPECT_EQ(ini->GetInt("B", "num", 7), 12);
    EXPECT_EQ(ini->GetInt("B", "alpha", 7), 0);
    EXPECT_EQ(ini->GetInt("B", "empty", 7), 7);
    EXPECT_EQ(ini->GetInt("B", "missing", -4), -4);
    EXPECT_EQ(ini->GetLong("B", "k", 9), 2);
    EXPECT_EQ(ini->GetLong("B", "missing", 5000000000L), 5000000000L);
    EXPECT_EQ(profileManagerText(ini->GetFileString("B", "missing", static_cast<const char*>(nullptr))), "");
}

// Leading spaces and tabs are skipped, one sign is accepted, and digits are read until something
// else follows. So "0x1F" stops after the 0, and "- 5" has no digit behind its sign. Values out of
// range stop at the nearest 32-bit limit instead of wrapping.
TEST(ProfileManagerTest, TextIntValueReadsLikeThePlatform) {
    struct Case {
        const char* text;
        std::int32_t value;
    };
    const Case cases[] = {
        {"12abc", 12}, {"abc", 0}, {"", 0}, {"  -42", -42}, {"+7", 7}, {"\t 3", 3},
        {"2147483647", 2147483647}, {"2147483648", 2147483647}, {"-99999999999999999999", INT32_MIN},
        {"- 5", 0}, {"0x1F", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(QMBTextIntValue(c.text), c.value);
    }
    EXPECT_EQ(QMBTextIntValue(static_cast<const char*>(nullptr)), 0);
}

// One kind of line end is used for the whole file. If CRLF occurs, a lone LF stays inside its
// line, so "x=1\ny=2" remains one line. A line end at the very end of the file starts no further
// line, but empty lines in between are kept so that a later write can put them back.
TEST(ProfileManagerTest, LineSplittingKeepsEmptyLinesButNotAnEmptyTail) {
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<std::string> lines;
    };
    // The row with the zero byte passes its length, 13, because a string built from the bare
    // literal would stop at that byte.
    const Case cases[] = {
        {"CRLF", "[A]\r\n\r\nk=1\r\n", {"[A]", "", "k=1"}},
        {"LF without a last end", "[A]\n\nk=1", {"[A]", "", "k=1"}},
        {"CR", "[A]\r\rk=1\r", {"[A]", "", "k=1"}},
        {"CRLF wins over a lone LF", "[A]\r\nx=1\ny=2\r\n", {"[A]", "x=1\ny=2"}},
        {"content after a zero byte is lost", std::string("[A]\nk=1\n\0z=2\n", 13), {"[A]", "k=1"}},
        {"empty file", "", {}},
    };
    testsupport::TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(dir.file("s.ini"), c.bytes);
        EXPECT_EQ(lines(*open(dir.file("s.ini"))), c.lines);
    }
}

// A change rewrites the file in a normal form: each line loses its outer blanks and ends in CRLF,
// while blanks around "=" in an untouched line stay. The changed line is built anew with the
// caller's spelling, so "Port=7778" turns into "port=7779", but the header keeps its own spelling.
TEST(ProfileManagerTest, ChangesKeepUnrelatedLinesCommentsAndOrderAndEndInCrLf) {
    testsupport::TempDir dir;
    const std::string path = dir.file("s.ini");
    writeFile(path,
              "; server list\n"
              "[Server]\n"
              "  Host = 127.0.0.1  \n"
              "; the trade port\n"
              "Port=7778\n"
              "\n"
              "[Other]\n"
              "x=1\n");
    ASSERT_TRUE(open(path)->SetString("server", "port", "7779"));
    EXPECT_EQ(readFile(path),
              "; server list\r\n"
              "[Server]\r\n"
              "Host = 127.0.0.1\r\n"
              "; the trade port\r\n"
              "port=7779\r\n"
              "\r\n"
              "[Other]\r\n"
              "x=1\r\n");
    EXPECT_EQ(profileManagerText(open(path)->GetFileString("SERVER", "PORT", "")), "7779");
    EXPECT_EQ(std::filesystem::directory_iterator(dir.path())->path().filename(), "s.ini");
}

// A new key goes to the very end of its section, after blank lines and comments and just before
// the next header or the end of the file. A repeated section name doesn't matter: the first one
// gets the entry, even if the key exists only in the second. An empty value is allowed and is
// written as "k=".
TEST(ProfileManagerTest, NewAndChangedEntriesLandInTheirSection) {
    struct Case {
        const char* name;
        std::vector<std::string> before;
        const char* section;
        const char* key;
        const char* value;
        std::vector<std::string> after;
    };
    const Case cases[] = {
        {"a new key goes before the next header",
         {"[A]", "x=1", "", "[B]"}, "A", "y", "2",
         {"[A]", "x=1", "", "y=2", "[B]"}},
        {"a new key of the last section goes to the end",
         {"[A]", "x=1", "[B]", "z=0", ";end"}, "b", "y", "2",
         {"[A]", "x=1", "[B]", "z=0", ";end", "y=2"}},
        {"a missing section is appended with its entry",
         {"[A]", "x=1"}, "New", "k", "v",
         {"[A]", "x=1", "[New]", "k=v"}},
        {"an existing key is replaced with the caller's spelling",
         {"[A]", "x=1", "[B]", "x=2"}, "A", "X", "5",
         {"[A]", "X=5", "[B]", "x=2"}},
        {"only the first section of a name changes",
         {"[A]", "x=1", "[A]", "y=2"}, "a", "y", "3",
         {"[A]", "x=1", "y=3", "[A]", "y=2"}},
        {"an empty file gets the section and entry",
         {}, "S", "k", "", {"[S]", "k="}},
    };
    testsupport::TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.file("s.ini");
        writeFile(path, joined(c.before, "\r\n"));
        auto ini = open(path);
        ASSERT_TRUE(ini->SetString(c.section, c.key, c.value));
        EXPECT_EQ(readFile(path), joined(c.after, "\r\n"));
    }
}

// Entries are stored as plain lines, so a line break in a value would add lines of its own:
// "1\n[Evil]" would come back as a value and a new header. A "=" in the key would move the split,
// since "k=x=1" reads as key k with value "x=1". The leading blank in " [Evil" doesn't help, as
// outer blanks are dropped when a line is read.
TEST(ProfileManagerTest, ValuesThatWouldBreakTheLineStructureAreRefused) {
    struct Case {
        const char* name;
        const char* section;
        const char* key;
        const char* value;
    };
    const Case cases[] = {
        {"LF in the value", "A", "k", "1\n[Evil]"},
        {"CR in the value", "A", "k", "1\rx=2"},
        {"CR LF in the value", "A", "k", "1\r\nPassword=x"},
        {"LF in the key", "A", "k\nx", "1"},
        {"= in the key", "A", "k=x", "1"},
        {"] in the key", "A", "k]", "1"},
        {"a key that opens a section", "A", " [Evil", "1"},
        {"LF in the section", "A\n[B", "k", "1"},
        {"] in the section", "A]x", "k", "1"},
        {"= in the section", "A=1", "k", "1"},
        {"no section", nullptr, "k", "1"},
        {"no key", "A", nullptr, "1"},
    };
    testsupport::TempDir dir;
    const std::string path = dir.file("s.ini");
    const std::string before = "[A]\r\nk=0\r\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(path, before);
        auto ini = open(path);
        EXPECT_FALSE(ini->SetString(c.section, c.key, c.value));
        EXPECT_FALSE(ini->WriteFileString(c.section, c.key, c.value));
        // The lines in memory are checked as well as the file, because a refused entry left there
        // could reach the disk with the next accepted change.
        EXPECT_EQ(lines(*ini), (std::vector<std::string>{"[A]", "k=0"}));
        EXPECT_EQ(readFile(path), before);
    }
}

// Loading stops at a zero byte, so one written into the file would cut off what follows it. A
// value with text behind the zero is therefore refused, while zeros at the end are simply dropped
// and "ab" is stored.
TEST(ProfileManagerTest, ABufferValueHoldingAZeroByteIsRefused) {
    testsupport::TempDir dir;
    const std::string path = dir.file("s.ini");
    writeFile(path, "[A]\r\nk=0\r\n");
    auto ini = open(path);
    QMBCHqDataBuffer withNul;
    withNul.CopyData("ab\0[X]", 6);
    EXPECT_FALSE(ini->SetString("A", "k", &withNul));
    QMBCHqDataBuffer padded;
    padded.CopyData("ab\0\0", 4);  // zero padding behind the text is fine
    EXPECT_TRUE(ini->SetString("A", "k", &padded));
    EXPECT_EQ(readFile(path), "[A]\r\nk=ab\r\n");
}

// The file doesn't exist at first; the first call creates file and section, and the second adds to
// that section. The long value is beyond 32 bits and must not be shortened.
TEST(ProfileManagerTest, NumbersAreWrittenInDecimal) {
    testsupport::TempDir dir;
    const std::string path = dir.file("s.ini");
    auto ini = open(path);
    ASSERT_TRUE(ini->SetInt("N", "i", -12));
    ASSERT_TRUE(ini->SetLong("N", "l", 5000000000L));
    EXPECT_EQ(readFile(path), "[N]\r\ni=-12\r\nl=5000000000\r\n");
}

// SetString has to load the file itself when nobody has done so. Otherwise the write-back would
// hold only the new entry and the existing sections would be lost.
TEST(ProfileManagerTest, AChangeWithoutAnEarlierLoadKeepsTheFile) {
    testsupport::TempDir dir;
    const std::string path = dir.file("s.ini");
    writeFile(path, "[A]\r\nx=1\r\n[B]\r\ny=2\r\n");
    QMBCProfileManager ini;
    ini.SetFileName(path.c_str());  // no ReadIniFile
    ASSERT_TRUE(ini.SetString("B", "z", "3"));
    EXPECT_EQ(readFile(path), "[A]\r\nx=1\r\n[B]\r\ny=2\r\nz=3\r\n");
}

// Reading or clearing entries must not create the file, which is checked before the first
// SetString does.
TEST(ProfileManagerTest, AMissingFileReadsAsEmptyAndTheFirstChangeCreatesIt) {
    testsupport::TempDir dir;
    const std::string path = dir.file("new.ini");
    auto ini = open(path);
    EXPECT_EQ(profileManagerText(ini->GetFileString("A", "k", "d")), "d");
    EXPECT_EQ(ini->GetInt("A", "k", 3), 3);
    std::vector<QMBCHqDataBuffer> values;
    EXPECT_EQ(ini->ReadEntryArray("A", &values, nullptr), 0);
    EXPECT_EQ(ini->RemoveAllEntry("A"), 0);
    EXPECT_FALSE(std::filesystem::exists(path));
    ASSERT_TRUE(ini->SetString("A", "k", "v"));
    EXPECT_EQ(readFile(path), "[A]\r\nk=v\r\n");
}

// The result says whether the file was rewritten, not how many entries went: removing two gives 1.
// An unknown section in an existing file also gives 1, while a missing file gives 0.
TEST(ProfileManagerTest, RemoveAllEntryKeepsTheHeaderAndOtherSections) {
    testsupport::TempDir dir;
    const std::string path = dir.file("s.ini");
    writeFile(path, "[A]\na=1\nb=2\n[B]\nc=3\n");
    EXPECT_EQ(open(path)->RemoveAllEntry("a"), 1);
    EXPECT_EQ(readFile(path), "[A]\r\n[B]\r\nc=3\r\n");
    // No such section: the file is still rewritten in its normal form.
    writeFile(path, "  [A]  \nx=1\n");
    EXPECT_EQ(open(path)->RemoveAllEntry("Z"), 1);
    EXPECT_EQ(readFile(path), "[A]\r\nx=1\r\n");
}

// Here an empty value is listed, although a lookup would answer with the default. The result
// counts the values listed, 4, while the map holds only 3 because the key with non-ASCII bytes is
// left out. Map keys are upper-cased and must be asked for that way, so "alpha" finds nothing.
TEST(ProfileManagerTest, ReadEntryArrayListsValuesAndMapsUpperCasedKeys) {
    testsupport::TempDir dir;
    const std::string path = dir.file("s.ini");
    writeFile(path, "[S]\nalpha=1\n;c=9\nBeta = two \nempty=\n\xD6\xD0=gbk key\n[T]\nx=1\n");
    auto ini = open(path);
    std::vector<QMBCHqDataBuffer> values;
    QMBCOrvMapPtrToPtr<QMBCHqDataBuffer> map;
    EXPECT_EQ(ini->ReadEntryArray("s", &values, &map), 4);
    std::vector<std::string> got;
    for (const auto& v : values) got.push_back(profileManagerText(v));
    EXPECT_EQ(got, (std::vector<std::string>{"1", "two", "", "gbk key"}));
    EXPECT_EQ(map.GetCount(), 3u);  // the GBK key is left out
    ASSERT_TRUE(map.GetValueAt("ALPHA"));
    EXPECT_EQ(profileManagerText(*map.GetValueAt("ALPHA")), "1");
    ASSERT_TRUE(map.GetValueAt("BETA"));
    EXPECT_EQ(profileManagerText(*map.GetValueAt("BETA")), "two");
    EXPECT_TRUE(map.GetValueAt("EMPTY"));
    EXPECT_FALSE(map.GetValueAt("alpha"));

    QMBCOrvMapPtrToPtr<QMBCHqDataBuffer> onlyMap;
    // Without an array nothing is counted, so the result is 0 even though the map is filled.
    EXPECT_EQ(ini->ReadEntryArray("S", nullptr, &onlyMap), 0);
    EXPECT_EQ(onlyMap.GetCount(), 3u);
}

// Both outputs are emptied first, so the stale entries vanish. The section list names each header,
// repeats included, while the sets hold one entry per name, and the result 2 agrees with the sets.
// Each set is an array of the name, the upper-cased keys and a dictionary from those keys to their
// values. The entry above the first header appears in neither output.
TEST(ProfileManagerTest, ReadEntryAllArrayListsEverySection) {
    testsupport::TempDir dir;
    const std::string path = dir.file("s.ini");
    writeFile(path, "x=0\n[One]\nb=2\na=1\n;c=3\n[two]\nk=\n[One]\nz=9\n");
    auto ini = open(path);
    platform::PlistValue::Array sections{"stale"};
    platform::PlistValue::Dictionary sets{{"stale", 1}};
    EXPECT_EQ(ini->ReadEntryAllArray(&sections, &sets), 2);
    EXPECT_EQ(sections, (platform::PlistValue::Array{"One", "two", "One"}));
    ASSERT_EQ(sets.size(), 2u);
    EXPECT_EQ(sets[0].first, "One");
    // The later [One] replaced the earlier one.
    platform::PlistValue::Dictionary oneValues{{"Z", "9"}};
    EXPECT_EQ(sets[0].second,
              platform::PlistValue(platform::PlistValue::Array{
                  "One", platform::PlistValue::Array{"Z"}, oneValues}));
    platform::PlistValue::Dictionary twoValues{{"K", ""}};
    EXPECT_EQ(sets[1].second,
              platform::PlistValue(platform::PlistValue::Array{
                  "two", platform::PlistValue::Array{"K"}, twoValues}));

    // Unlike SetString this call doesn't load the file, so it finds nothing, but it still clears
    // what the previous call left in the outputs.
    QMBCProfileManager notLoaded;
    notLoaded.SetFileName(path.c_str());
    EXPECT_EQ(notLoaded.ReadEntryAllArray(&sections, &sets), 0);
    EXPECT_TRUE(sections.empty());
    EXPECT_TRUE(sets.empty());
}

// A manager answers from the lines it loaded. To see a change made through another manager, the
// file has to be loaded again.
TEST(ProfileManagerTest, AManagerDoesNotSeeLaterChangesByAnother) {
    testsupport::TempDir dir;
    const std::string path = dir.file("s.ini");
    writeFile(path, "[A]\nk=1\n");
    auto first = open(path);
    ASSERT_TRUE(open(path)->SetString("A", "k", "2"));
    EXPECT_EQ(profileManagerText(first->GetFileString("A", "k", "")), "1");
    EXPECT_EQ(profileManagerText(open(path)->GetFileString("A", "k", "")), "2");
}
