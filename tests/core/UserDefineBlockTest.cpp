/*
 * Exercises the block files in the data folder's Block directory, which come in two forms: fixed
 * 48-byte binary records and comma-separated text lines. The helpers build records in memory and
 * lay out the expected file bytes separately, so a test can compare the two. The writers return a
 * number of bytes and the readers a number of records. Round-trip tests therefore save first and
 * read back into a second list. Further tests cover prefix searches, the built-in lists, refused
 * names and a folder that cannot be written.
 */
#include "core/QMBUserDefineBlock.h"

#include "FreshDocuments.h"
#include "core/QMBCDisStyleObj.h"
#include "core/QMBCMacFilePath.h"
#include "core/QMBStringFunctions.h"
#include "platform/ConsoleLog.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

using testsupport::readFile;
using testsupport::writeFile;

namespace {

const std::string kBlockGbkShangZheng = "\xC9\xCF\xD6\xA4\xD6\xB8\xCA\xFD";  // 上证指数
const std::string kGbkShenZheng = "\xC9\xEE\xD6\xA4\xB3\xC9\xD6\xB8";   // 深证成指

// Puts the low byte first by shifting, so the expected bytes do not depend on the machine's byte
// order.
std::string le16(std::uint16_t v) { return std::string{char(v & 0xFF), char(v >> 8)}; }
std::string le32(std::uint32_t v) {
    return std::string{char(v & 0xFF), char((v >> 8) & 0xFF), char((v >> 16) & 0xFF), char(v >> 24)};
}
// s must not be longer than n: the subtraction is unsigned and would wrap to a huge count.
std::string padded(const std::string& s, std::size_t n) { return s + std::string(n - s.size(), '\0'); }

// One 48-byte record file entry, laid out field by field.
std::string recordBytes(std::uint16_t market, const std::string& code, const std::string& gbkName,
                        const std::string& pinyin, std::int32_t prevClose, std::uint32_t fiveDay) {
    // The fields add up to 2 + 6 + 16 + 16 + 4 + 4 = 48 bytes. There are no separators, and a text
    // that fills its field has no closing NUL.
    return le16(market) + padded(code, 6) + padded(gbkName, 16) + padded(pinyin, 16) +
           le32(static_cast<std::uint32_t>(prevClose)) + le32(fiveDay);
}

// The record is zeroed first, so fields that are not set compare equal byte for byte. The code may
// have at most six characters, as it is copied without a length check.
std::unique_ptr<StockUserInfo> stock(std::uint16_t market, const char* code, std::int32_t prevClose = 0) {
    auto s = std::make_unique<StockUserInfo>();
    *s = StockUserInfo {};
    s->m_ciStockCode.m_cCodeType = market;
    std::memcpy(s->m_ciStockCode.m_cCode, code, std::strlen(code));
    s->m_lPrevClose = prevClose;
    return s;
}

std::unique_ptr<StockInitInfo> initRecord(std::uint16_t market, const char* code, const std::string& name,
                                          std::int32_t value) {
    auto r = std::make_unique<StockInitInfo>();
    *r = StockInitInfo {};
    r->m_ciStockCode.m_cCodeType = market;
    std::memcpy(r->m_ciStockCode.m_cCode, code, std::strlen(code));
    // Names are cut to the 16 bytes of the field; one that long is stored without a closing NUL.
    std::memcpy(r->m_cStockName, name.data(), std::min<std::size_t>(16, name.size()));
    r->m_lPrevClose = value;
    return r;
}

// A six-character code fills its field and leaves no room for a NUL, so it is read through
// QMBCodeText and not as a C string.
std::string code(const StockUserInfo& s) { return std::string(QMBCodeText(s.m_ciStockCode)); }
std::string code(const StockInitInfo& s) { return std::string(QMBCodeText(s.m_ciStockCode)); }

// Each test gets fresh folders, so block files written by one test are not seen by another.
class UserDefineBlockTest : public testing::Test {
protected:
    std::string block(const std::string& name) const { return home.data() + "Block/" + name + ".blk"; }
    // The test that looks for a message in the log calls this first, to switch debug output on in
    // the global style object.
    void debugLogOn() {
        g_pDefStyle = std::make_unique<QMBCDisStyleObj>();
        g_pDefStyle->m_nDebugInfo = 1;
    }
    std::string log() const { return readFile(home.data() + "Log/QMBlog.dat"); }

    FreshDocuments home;
    testsupport::ScopedVirtualRunLoop loop;
};

}  // namespace

// ---- record files ----

TEST_F(UserDefineBlockTest, RecordFileSkipsRecordsBelowTheLowestMarketType) {
    QMBCMacFilePath::GetAppDataPath();
    writeFile(block("UserStock"), recordBytes(0x0FFF, "000001", "", "", 1, 0) +
                                      recordBytes(0x1101, "600000", kBlockGbkShangZheng, "SZZS", 1234, 99));
    StockUserInfoList list;
    list.push_back(stock(0x1200, "000002"));  // emptied first
    // The record with market type 0x0FFF is dropped on reading, so one of the two records in the
    // file arrives.
    ASSERT_EQ(QMBUserDefineBlock::GetStockUserInfo("UserStock", &list), 1);
    EXPECT_EQ(code(*list[0]), "600000");
    EXPECT_EQ(std::string(list[0]->m_cStockName, 8), kBlockGbkShangZheng);
    EXPECT_EQ(std::string(list[0]->m_cStockPYJC), "SZZS");
    EXPECT_EQ(list[0]->m_lPrevClose, 1234);
    EXPECT_EQ(list[0]->m_l5DayVol, 99u);
    EXPECT_EQ(QMBUserDefineBlock::GetStockUserCount("UserStock"), 2) << "the count does not filter";
    // Without a list the reader still returns the number of records it would have delivered, after
    // filtering.
    EXPECT_EQ(QMBUserDefineBlock::GetStockUserInfo("UserStock", nullptr), 1);
}

TEST_F(UserDefineBlockTest, RecordFileOfAWrongLengthHoldsNoRecords) {
    QMBCMacFilePath::GetAppDataPath();
    // Two records and four stray bytes make 100 bytes, which is no multiple of 48. The whole file
    // is then rejected, including the two complete records at its start.
    writeFile(block("UserStock"), recordBytes(0x1101, "600000", "", "", 1, 0) + recordBytes(0x1101, "600001", "", "", 1, 0) +
                                      "abcd");
    StockUserInfoList list;
    EXPECT_EQ(QMBUserDefineBlock::GetStockUserInfo("UserStock", &list), 0);
    EXPECT_EQ(QMBUserDefineBlock::GetStockUserCount("UserStock"), 0);
    EXPECT_EQ(QMBUserDefineBlock::GetStockUserCount("Missing"), 0);
}

TEST_F(UserDefineBlockTest, RecordFileRoundTripKeepsGbkNamesAndOrder) {
    StockUserInfoList list;
    list.push_back(stock(0x1101, "600000", 1));
    std::memcpy(list.back()->m_cStockName, kBlockGbkShangZheng.data(), kBlockGbkShangZheng.size());
    list.push_back(stock(0x1200, "2A01", 2));
    std::memcpy(list.back()->m_cStockName, kGbkShenZheng.data(), kGbkShenZheng.size());
    list.push_back(stock(0x0100, "999999", 3));  // written unfiltered, skipped on reading
    // The result is in bytes: three records of 48 make 144.
    ASSERT_EQ(QMBUserDefineBlock::SaveStockUserInfo("UserStock1", &list), 144);
    EXPECT_EQ(readFile(block("UserStock1")).substr(0, 48),
              recordBytes(0x1101, "600000", kBlockGbkShangZheng, "", 1, 0));

    StockUserInfoList back;
    ASSERT_EQ(QMBUserDefineBlock::GetStockUserInfo("UserStock1", &back), 2);
    // The whole record is compared, unused bytes included, which works because stock() zeroes it
    // first.
    EXPECT_EQ(std::memcmp(back[0].get(), list[0].get(), 48), 0);
    EXPECT_EQ(std::memcmp(back[1].get(), list[1].get(), 48), 0);
    // The stored name stays in GBK; GetStockInfoName converts it for display.
    EXPECT_EQ(std::string(QMBBufferText(GetStockInfoName(*back[1]))), "深证成指");
}

TEST_F(UserDefineBlockTest, SavingAnEmptyListWritesAnEmptyFile) {
    StockUserInfoList empty;
    EXPECT_EQ(QMBUserDefineBlock::SaveStockUserInfo("Recent", &empty), 0);
    EXPECT_TRUE(std::filesystem::exists(block("Recent")));
    EXPECT_EQ(std::filesystem::file_size(block("Recent")), 0u);
    StockUserInfoList back;
    EXPECT_EQ(QMBUserDefineBlock::GetStockUserInfo("Recent", &back), 0);
    bool saved = false;
    // A result of 0 can mean an empty list or a failed write, so the optional flag tells the two
    // apart. It starts as false here, so only the call can have set it.
    EXPECT_EQ(QMBUserDefineBlock::SaveStockUserInfo("Recent", nullptr, &saved), 0);
    EXPECT_TRUE(saved) << "0 bytes, and the file holds them";
}

TEST_F(UserDefineBlockTest, FindingACodeGivesTheLastMatch) {
    StockUserInfoList list;
    // 600001 stands at index 1 and again at index 4, and the search has to answer 4.
    for (const char* c : {"600000", "600001", "600002", "600003", "600001"}) list.push_back(stock(0x1101, c, 1));
    const CodeInfo wanted = list[1]->m_ciStockCode;
    EXPECT_EQ(QMBUserDefineBlock::FindCodeInfoInStock(&wanted, &list), 4);
    EXPECT_EQ(QMBUserDefineBlock::GetCodeInfoInStock(&wanted, &list), list[4].get());
    CodeInfo otherMarket = wanted;
    // The code is still 600001, so a miss here shows that the market type has to match as well.
    otherMarket.m_cCodeType = 0x1201;
    EXPECT_EQ(QMBUserDefineBlock::FindCodeInfoInStock(&otherMarket, &list), -1);
    EXPECT_EQ(QMBUserDefineBlock::GetCodeInfoInStock(&otherMarket, &list), nullptr);
    EXPECT_EQ(QMBUserDefineBlock::FindCodeInfoInStock(nullptr, &list), -1);
    StockUserInfoList empty;
    EXPECT_EQ(QMBUserDefineBlock::FindCodeInfoInStock(&wanted, &empty), -1);

    // Five records of 48 bytes make 240. The searches in the file below then give the same index
    // as those in the list.
    ASSERT_EQ(QMBUserDefineBlock::SaveStockUserInfo("UserStock", &list), 240);
    EXPECT_EQ(QMBUserDefineBlock::FindCodeInfoInFile(&wanted, "UserStock"), 4);
    EXPECT_EQ(QMBUserDefineBlock::FindCodeInfoInFile(&wanted, "Missing"), -1);
}

// ---- text lists ----

TEST_F(UserDefineBlockTest, TextListLinesBecomeRecordsWithFourFieldsOrMore) {
    QMBCMacFilePath::GetAppDataPath();
    // A line holds market type, code, name and value, with the market in decimal: 4353 is 0x1101.
    // The second line has three fields and makes no record. In the third, the code is cut to six
    // characters and the name to 16, and the fifth field is ignored.
    writeFile(block("MyBlock"), "4353,600000," + kBlockGbkShangZheng + ",12\r\n"
                                "4608,000001,x\r\n"
                                "4609,0000012345,AVeryLongNameOfMoreThanSixteen,7,extra\n");
    StockUserInfoList list;
    list.push_back(stock(0x1101, "111111"));
    ASSERT_EQ(QMBUserDefineBlock::GetBlockStockUserInfo("MyBlock", &list), 2);
    EXPECT_EQ(list[0]->m_ciStockCode.m_cCodeType, 0x1101);
    EXPECT_EQ(code(*list[0]), "600000");
    EXPECT_EQ(std::string(list[0]->m_cStockName), kBlockGbkShangZheng);
    // The line ends in \r\n and is split at \n only, so the value field is "12\r"; the carriage
    // return must not disturb the number.
    EXPECT_EQ(list[0]->m_lPrevClose, 12);
    EXPECT_EQ(list[0]->m_cStockPYJC[0], '\0');
    EXPECT_EQ(list[0]->m_l5DayVol, 0u);
    EXPECT_EQ(list[1]->m_ciStockCode.m_cCodeType, 4609);
    EXPECT_EQ(code(*list[1]), "000001");
    // The name fills all 16 bytes and has no closing NUL, so the length has to be given.
    EXPECT_EQ(std::string(list[1]->m_cStockName, 16), "AVeryLongNameOfM");
    EXPECT_EQ(list[1]->m_lPrevClose, 7);

    // This counts lines, so the one with too few fields is included although it gives no record.
    EXPECT_EQ(QMBUserDefineBlock::GetBlockStockCount("MyBlock"), 3);
    std::vector<QMBCHqDataBuffer> lines;
    ASSERT_EQ(QMBUserDefineBlock::GetBlockStockInfoString("MyBlock", &lines), 3);
    EXPECT_EQ(std::string(QMBBufferText(lines[1])), "4608,000001,x\r");
    // Without a list this reader returns 0, unlike GetStockUserInfo, which still counts.
    EXPECT_EQ(QMBUserDefineBlock::GetBlockStockInfoString("MyBlock", nullptr), 0);
}

// Reading a user-defined block writes nothing to the console, whether or
// not its lines make records.
TEST_F(UserDefineBlockTest, ReadingABlockWritesNothingToTheConsole) {
    struct Case {
        const char* what;
        const char* content;  // nullptr: no file
        int records;
    } cases[] = {
        {"records", "4353,600000,a,12\n4608,000001,b,7\n", 2},
        {"only short lines", "4353,600000\n", 0},
        {"empty file", "", 0},
        {"no file", nullptr, 0},
    };
    QMBCMacFilePath::GetAppDataPath();
    std::vector<std::string> console;
    // The sink holds a reference to console, so it has to be taken out again before that vector
    // goes out of scope.
    platform::SetConsoleSink([&](std::string_view line) { console.emplace_back(line); });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        console.clear();
        // The cases share one file name. Removing the file first keeps the previous case's content
        // from reaching the case that wants no file.
        std::filesystem::remove(block("Console"));
        if (c.content) writeFile(block("Console"), c.content);
        StockUserInfoList list;
        EXPECT_EQ(QMBUserDefineBlock::GetBlockStockUserInfo("Console", &list), c.records);
        // The message is evaluated only if the check fails, and then there is at least one line
        // for front() to return.
        EXPECT_TRUE(console.empty()) << console.front();
    }
    platform::SetConsoleSink({});
}

TEST_F(UserDefineBlockTest, TextListPresentOnlyInTheBundleIsReadFromThere) {
    // Nothing is written to the data folder yet, so both the reader and the line count have to
    // find the bundle's copy.
    writeFile(home.bundle() + "WPIndex.blk", "20480,DJI,Dow,1\n20480,NDX,Nas,2\n");
    StockUserInfoList list;
    ASSERT_EQ(QMBUserDefineBlock::GetBlockStockUserInfo("WPIndex", &list), 2);
    EXPECT_EQ(code(*list[1]), "NDX");
    EXPECT_EQ(QMBUserDefineBlock::GetBlockStockCount("WPIndex"), 2);

    QMBCMacFilePath::GetAppDataPath();
    // Now both places have the file. The data folder holds one record and the bundle two, so the
    // result shows which was read.
    writeFile(block("WPIndex"), "20480,HSI,Hang,3\n");
    EXPECT_EQ(QMBUserDefineBlock::GetBlockStockUserInfo("WPIndex", &list), 1) << "the data folder comes first";
    EXPECT_EQ(QMBUserDefineBlock::GetBlockStockCount("Nowhere"), 0);
}

TEST_F(UserDefineBlockTest, SimpleListWritesOnlyRecordsWithAValueAndReadsThemBack) {
    StockInitInfoList list;
    list.push_back(initRecord(0x1101, "600000", "abc", 12));
    list.push_back(initRecord(0x1101, "600001", "zero", 0));
    list.push_back(initRecord(0x1200, "2A01", kGbkShenZheng, -5));  // not UTF-8: the name is left empty
    // The code comes first here and the market second, the reverse of the other text lists. Each
    // field, the last included, is followed by a comma, and each line ends in \r\n. The record
    // with value 0 is left out while -5 is kept, so the test is for zero and not for sign. The two
    // lines have 21 and 16 bytes, so the writer returns 37.
    const std::string expected = "600000,4353,abc,12,\r\n2A01,4608,,-5,\r\n";
    EXPECT_EQ(QMBUserDefineBlock::SaveBlockStockInfoSimple("Simple", &list), static_cast<int>(expected.size()));
    EXPECT_EQ(readFile(block("Simple")), expected);

    StockInitInfoList back;
    ASSERT_EQ(QMBUserDefineBlock::GetBlockStockInfoSimple("Simple", &back), 2);
    EXPECT_EQ(code(*back[0]), "600000");
    EXPECT_EQ(back[0]->m_ciStockCode.m_cCodeType, 0x1101);
    EXPECT_EQ(std::string(back[0]->m_cStockName), "abc");
    EXPECT_EQ(back[0]->m_lPrevClose, 12);
    EXPECT_EQ(back[1]->m_lPrevClose, -5);

    QMBCHqDataBuffer line;
    line.CopyStr("old");
    // The old text is replaced, not extended. The line has no \r\n yet, as the line end belongs to
    // the file and not to the record.
    StockInfoSimpleToString(list[0].get(), &line);
    EXPECT_EQ(std::string(QMBBufferText(line)), "600000,4353,abc,12,");

    StockUserInfoList users;
    users.push_back(stock(0x1101, "600000", 9));
    users.push_back(stock(0x1101, "600002", 0));
    const std::string usersText = "600000,4353,,9,\r\n";
    // Stock records go out in the same line format under the same rule, so the one with value 0 is
    // missing.
    EXPECT_EQ(QMBUserDefineBlock::SaveBlockStockInfo("Users", &users), static_cast<int>(usersText.size()));
    EXPECT_EQ(readFile(block("Users")), usersText);
}

// ---- searches and the built-in lists ----

TEST_F(UserDefineBlockTest, ShortcutSearchByCodePrefix) {
    StockInitInfoList shortcuts;
    ASSERT_EQ(QMBUserDefineBlock::WriteDefaultKeyboard(&shortcuts, 0), 11);
    struct Case {
        const char* text;
        int found;
    };
    // The text must be a prefix of the code. "801" is longer than the matching code "80" and finds
    // nothing, and the last text has seven characters, more than a code can hold. An empty text
    // matches nothing, not everything.
    const Case cases[] = {{"8", 10}, {"9", 1}, {"801", 0}, {"80", 1}, {"", 0}, {"8888888", 0}};
    for (const Case& c : cases) {
        std::vector<StockInitInfo*> found;
        found.push_back(nullptr);  // not emptied first
        EXPECT_EQ(QMBUserDefineBlock::SearchInitStock(c.text, &shortcuts, &found), c.found) << c.text;
        EXPECT_EQ(found.size(), static_cast<std::size_t>(c.found + 1)) << c.text;
    }
    // The results are plain pointers, here into shortcuts, so they are valid only while that list
    // keeps its records.
    std::vector<StockInitInfo*> nines;
    QMBUserDefineBlock::SearchInitStock("9", &shortcuts, &nines);
    ASSERT_EQ(nines.size(), 1u);
    EXPECT_EQ(code(*nines[0]), "90");
    EXPECT_EQ(nines[0]->m_ciStockCode.m_cCodeType, 0x120B);
    // Without a result list the search still returns the number of matches.
    EXPECT_EQ(QMBUserDefineBlock::SearchInitStock("8", &shortcuts, nullptr), 10);
}

TEST_F(UserDefineBlockTest, StockSearchEmptiesItsResultAndMatchesCodePrefixes) {
    StockUserInfoList list;
    for (const char* c : {"600000", "600100", "000001"}) list.push_back(stock(0x1101, c, 1));
    // The two null entries have to be gone afterwards: this search empties its result first, while
    // SearchInitStock adds to it.
    std::vector<StockUserInfo*> found {nullptr, nullptr};
    EXPECT_EQ(QMBUserDefineBlock::SearchStock("600", &list, &found), 2);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0], list[0].get());
    EXPECT_EQ(found[1], list[1].get());
    // Six characters agree with the first code, but the seventh has nothing to match, so a
    // comparison cut to the length of the code would give a wrong hit.
    EXPECT_EQ(QMBUserDefineBlock::SearchStock("6000000", &list, &found), 0);
    EXPECT_TRUE(found.empty());
}

TEST_F(UserDefineBlockTest, DefaultKeyboardLeavesAnEmptyKeyboardFile) {
    StockInitInfoList shortcuts;
    shortcuts.push_back(initRecord(0x1101, "600000", "x", 1));
    // The record put in beforehand has to disappear, since the count is eleven and not twelve.
    ASSERT_EQ(QMBUserDefineBlock::WriteDefaultKeyboard(&shortcuts, 0), 11);
    ASSERT_EQ(shortcuts.size(), 11u);
    EXPECT_EQ(code(*shortcuts[0]), "80");
    // The code is shorter than its field, and the rest has to be NUL bytes.
    EXPECT_EQ(std::string(shortcuts[0]->m_ciStockCode.m_cCode, 6), std::string("80\0\0\0\0", 6));
    EXPECT_EQ(shortcuts[0]->m_ciStockCode.m_cCodeType, 0x1301);
    // The letter A is written as \x41 because a plain A after \xEE would be read as a further hex
    // digit of that escape.
    EXPECT_EQ(std::string(shortcuts[0]->m_cStockName, 15), "\xBB\xA6\xC9\xEE\x41\xB9\xC9\xD7\xDB\xBA\xCF\xC5\xC5\xC3\xFB");
    // A value of 0 is what the simple text format leaves out when it writes a list.
    EXPECT_EQ(shortcuts[0]->m_lPrevClose, 0);
    EXPECT_TRUE(std::filesystem::exists(block("Keyboard")));
    EXPECT_EQ(std::filesystem::file_size(block("Keyboard")), 0u);
    EXPECT_EQ(QMBUserDefineBlock::WriteDefaultKeyboard(nullptr, 0), -1);

    EXPECT_EQ(QMBUserDefineBlock::GetKeyboardCount(0, nullptr), -1);
    // With 0 the list that is passed in is counted as it stands. With 1 it is emptied and read
    // again from the file, which has no content, so the built-in shortcuts are lost from it.
    EXPECT_EQ(QMBUserDefineBlock::GetKeyboardCount(0, &shortcuts), 11) << "kept without a reload";
    EXPECT_EQ(QMBUserDefineBlock::GetKeyboardCount(1, &shortcuts), 0) << "the file is empty";
    EXPECT_TRUE(shortcuts.empty());
}

TEST_F(UserDefineBlockTest, DefaultUserStocksReplaceTheList) {
    StockUserInfoList list;
    list.push_back(stock(0x1101, "600000", 1));
    list.push_back(stock(0x1101, "600001", 1));
    list.push_back(stock(0x1101, "600002", 1));
    ASSERT_EQ(QMBUserDefineBlock::GetDefaultUserStock(&list), 2);
    // The temporary string lives until the end of the full expression, so its data() is still
    // valid inside memcmp.
    EXPECT_EQ(std::memcmp(list[0].get(), recordBytes(0x1100, "1A0001", kBlockGbkShangZheng, "SZZS", 1, 0).data(), 48), 0);
    EXPECT_EQ(std::memcmp(list[1].get(), recordBytes(0x1200, "2A01", kGbkShenZheng, "SZCZ", 1, 0).data(), 48), 0);
    // The list already holds two records. The result is three and not five, so each call starts
    // from an empty list, and the second argument adds one more record.
    ASSERT_EQ(QMBUserDefineBlock::GetDefaultUserStock(&list, 1), 3);
    EXPECT_EQ(list[2]->m_ciStockCode.m_cCodeType, 0x1101);
    EXPECT_EQ(list[2]->m_lPrevClose, 1);
}

// ---- names and failures ----

TEST_F(UserDefineBlockTest, NamesThatAreNotPlainFileNamesAreRefusedAndLogged) {
    debugLogOn();
    QMBCMacFilePath::GetAppDataPath();
    // Joined to the Block folder without a check, "../outside" would lead to exactly this file. It
    // holds a valid record, so a read that got through would return 1 and a write would change its
    // bytes.
    writeFile(home.data() + "outside.blk", recordBytes(0x1101, "600000", "", "", 1, 0));
    const char* names[] = {"../outside", "sub/list", "..", ".", "a\\b"};
    for (const char* name : names) {
        StockUserInfoList list;
        // The list is filled so that a writer would have something to write and the reader
        // something to empty.
        list.push_back(stock(0x1101, "600000", 1));
        EXPECT_EQ(QMBUserDefineBlock::SaveStockUserInfo(name, &list), 0) << name;
        EXPECT_EQ(QMBUserDefineBlock::GetStockUserInfo(name, &list), 0) << name;
        EXPECT_TRUE(list.empty()) << name << ": the reader still empties its list";
        EXPECT_EQ(QMBUserDefineBlock::GetStockUserCount(name), 0) << name;
        StockInitInfoList simple;
        simple.push_back(initRecord(0x1101, "600000", "x", 1));
        EXPECT_EQ(QMBUserDefineBlock::SaveBlockStockInfoSimple(name, &simple), 0) << name;
        EXPECT_EQ(QMBUserDefineBlock::GetBlockStockInfoSimple(name, &simple), 0) << name;
        EXPECT_EQ(QMBUserDefineBlock::GetBlockStockCount(name), 0) << name;
    }
    EXPECT_EQ(readFile(home.data() + "outside.blk"), recordBytes(0x1101, "600000", "", "", 1, 0));
    // "sub/list" must be refused before any folder is created for it.
    EXPECT_FALSE(std::filesystem::exists(home.data() + "Block/sub"));
    EXPECT_NE(log().find("block file name refused"), std::string::npos);
    // A null or empty name gives 0 as well, here without a list to fill.
    EXPECT_EQ(QMBUserDefineBlock::GetStockUserInfo(nullptr, nullptr), 0);
    EXPECT_EQ(QMBUserDefineBlock::GetStockUserInfo("", nullptr), 0);
}

TEST_F(UserDefineBlockTest, WritersReportZeroWhenTheFolderCannotBeWritten) {
    QMBCMacFilePath::GetAppDataPath();
    std::filesystem::remove_all(home.data() + "Block");
    // A plain file takes the folder's name, so no path below it can be opened. This does not
    // depend on the permissions of the user running the tests.
    writeFile(home.data() + "Block", "not a folder");
    StockUserInfoList list;
    list.push_back(stock(0x1101, "600000", 1));
    StockInitInfoList simple;
    simple.push_back(initRecord(0x1101, "600000", "x", 1));
    struct Case {
        const char* what;
        int written;
    };
    // The writers run while this table is being built; the loop below only compares their results.
    const Case cases[] = {
        {"record file", QMBUserDefineBlock::SaveStockUserInfo("UserStock", &list)},
        {"simple list", QMBUserDefineBlock::SaveBlockStockInfoSimple("Keys", &simple)},
        {"simple list of stock records", QMBUserDefineBlock::SaveBlockStockInfo("Keys", &list)},
    };
    for (const Case& c : cases) EXPECT_EQ(c.written, 0) << c.what;
    // Starts as true, so a false afterwards can only come from the call.
    bool saved = true;
    const StockUserInfoList empty;
    EXPECT_EQ(QMBUserDefineBlock::SaveStockUserInfo("UserStock", &empty, &saved), 0);
    EXPECT_FALSE(saved) << "an empty list that could not be written is told apart from one that was";
    EXPECT_EQ(list.size(), 1u) << "the list is left as it was";
    // Comes after the check of the list's size, because this reader empties the list it is given.
    EXPECT_EQ(QMBUserDefineBlock::GetStockUserInfo("UserStock", &list), 0);
}
