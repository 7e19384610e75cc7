/*
 * Tests the settings store behind the display style: where its file comes from, what its getters
 * return and what its setters write. A Store reads Config/SysParam.cfg when it is built, after a
 * first start has copied the bundle's file there if one exists. Getters then apply defaults,
 * limits and mappings to the stored text, while setters put the raw value in memory and rewrite
 * the file at once. Most checks therefore compare the whole file byte by byte or build a second
 * Store to show that a value survived on disk. The last test covers the RGB triple helpers that
 * the colour getters build on.
 */
#include "FreshDocuments.h"

#include "core/QMBCHqDataBufferArray_Kpe.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

using testsupport::readFile;
using testsupport::writeFile;

namespace {

using Store = QMBCHqDataBufferArray_Kpe;

// Each test gets its own documents folder and bundle folder through home. A Store is not part of
// the fixture, because the files have to be in place before one is built.
class DisplaySettingsTest : public testing::Test {
protected:
    std::string SettingsPath() const { return home.data() + "Config/SysParam.cfg"; }
    // The user's settings file with these lines in [ColorSetting].
    void WriteSettings(const std::string& entries) {
        // Called for its effect alone, ahead of the write into the Config folder.
        QMBCMacFilePath::GetAppDataPath();
        writeFile(SettingsPath(), "[ColorSetting]\r\n" + entries);
    }

    // Supplies data(), the user's side, and bundle(), the side that a first start copies from.
    FreshDocuments home;
};

}  // namespace

// The copy is exact: the comment line and the bare line feeds of the bundle file are still there.
// Only a later setter would rewrite the file with CRLF endings.
TEST_F(DisplaySettingsTest, FirstStartCopiesTheBundleFileAndUsesIt) {
    const std::string shipped = "; shipped\n[ColorSetting]\nReportFontSize=20\nZBKIND=MACD\n";
    writeFile(home.bundle() + "SysParam.cfg", shipped);
    // Building the store does the copying and the reading, so the bundle file has to be written
    // before this line.
    Store store;
    EXPECT_EQ(readFile(SettingsPath()), shipped);
    EXPECT_EQ(store.GetReportFontSize(), 20);
    EXPECT_STREQ(store.GetGifZbkind(), "MACD");
}

// The bundle file is looked for at the top of the bundle only. One placed in a Config subfolder is
// ignored: the font size stays at 16 and no user file appears.
TEST_F(DisplaySettingsTest, TheBundleFileInAConfigFolderIsNotTheOneCopied) {
    std::filesystem::create_directories(home.bundle() + "Config");
    writeFile(home.bundle() + "Config/SysParam.cfg", "[ColorSetting]\nReportFontSize=20\n");
    Store store;
    EXPECT_EQ(store.GetReportFontSize(), 16);
    EXPECT_FALSE(std::filesystem::exists(SettingsPath()));
}

// The bundle file serves a first start only. Once the user has a file, its 30 wins over the 20 in
// the bundle.
TEST_F(DisplaySettingsTest, AnExistingUserFileIsNotReplacedByTheBundleFile) {
    writeFile(home.bundle() + "SysParam.cfg", "[ColorSetting]\nReportFontSize=20\n");
    WriteSettings("ReportFontSize=30\r\n");
    Store store;
    EXPECT_EQ(store.GetReportFontSize(), 30);
}

// With no file on either side, a store still answers every getter, and building and reading it
// leaves no file behind.
TEST_F(DisplaySettingsTest, WithoutAnyFileEveryGetterGivesItsDefaultAndNothingIsWritten) {
    Store store;
    // The getters share one signature, so a const member function pointer lets one loop call them
    // all.
    struct Case {
        const char* name;
        std::int32_t (Store::*getter)() const;
        std::int32_t value;
    };
    // The name is used only to label a failure. The values are what the getters return after
    // mapping and limits, so a change of default has to be made here as well as in the store.
    const Case cases[] = {
        {"SRV", &Store::GetSrvValue, 0},
        {"MARKET", &Store::GetMarketValue, 0},
        {"REPORTMARKET", &Store::GetReportMarket, 0},
        {"REPORTBEGIN", &Store::GetReportBegin, 0},
        {"REPORTTOTAL", &Store::GetReportTotal, 0},
        {"XMLOUT", &Store::GetXMLOut, 0},
        {"TEXTOUT", &Store::GetTextOut, 0},
        {"CFGNUM", &Store::GetTextCfgNum, 0},
        {"REFRESHMODE", &Store::GetRefreshMode, 0},
        {"REFRESHTIME", &Store::GetRefreshtime, 10000},
        {"REPORTSORT", &Store::GetReportSort, 0},
        {"REPORTFIELD", &Store::GetReportField, 0},
        {"ASCENDING", &Store::GetReportAscending, 0},
        {"REPORTPOSITON", &Store::GetReportPositon, 1},
        {"REPORTSPLIT", &Store::GetReportSplit, 1},
        {"SpacialNumber", &Store::GetSpacialNumber, 9},
        {"SpacialMinute", &Store::GetSpacialMinute, 5},
        {"ReportFontSize", &Store::GetReportFontSize, 16},
        {"ReportPreFrame", &Store::GetReportPreFrame, 40},
        {"ReportSelType", &Store::GetReportSelType, 2},
        {"Keyboard", &Store::GetGifKeyboard, 1},
        {"W", &Store::GetGifWidth, 400},
        {"H", &Store::GetGifHeight, 230},
        {"PRICE", &Store::GetGifLeftPrice, 1},
        {"RATE", &Store::GetGifRightRate, 0},
        {"CLOCK", &Store::GetGifClock, 1},
        {"STYLE", &Store::GetGifStyle, 0},
        {"ISZS", &Store::GetGifIszs, 0},
        {"WANTHEAD", &Store::GetGifWanthead, 0},
        {"NOTWANTCODE", &Store::GetGifNotWantCode, 0},
        {"LINETYPE", &Store::GetGifLinetype, 0},
        {"WANTANA", &Store::GetGifWantana, 1},
        {"VOLUME", &Store::GetGifVolume, 1},
        {"RIGHTPRICE", &Store::GetGifRightPrice, 0},
        {"DAY", &Store::GetGifDAY, 240},
        {"WID", &Store::GetGifWid, 0},
        {"WITHNOW", &Store::GetGifWithnow, 0},
        {"FONTSIZE", &Store::GetGifFontSize, 16},
        {"CommFontSize", &Store::GetCommFontSize, 15},
        {"JPEP", &Store::GetGifJpep, 0},
        {"ChuQuan", &Store::GetKLineChuQuan, 0},
        {"DebugInfo", &Store::GetDebugInfo, 1},
        {"AutoPush", &Store::GetAutoPush, 1},
        {"DrawVerScale", &Store::GetDrawVerScale, 1},
        {"ShowInfoView", &Store::GetShowInfoView, 1},
        {"REPORTCODE", &Store::GetReportCode, 0xF4F4F4},
        {"REPORTNAME", &Store::GetReportName, 0xFFFF00},
        {"REPORTEQUAL", &Store::GetReportEqual, 0xFFFFFF},
        {"REPORTRAISE", &Store::GetReportRaise, 0xBE0000},
        {"REPORTDOWN", &Store::GetReportDown, 0x00B400},
        {"REPORTVOLUM", &Store::GetReportVolum, 0xF4F4F4},
        {"REPORTMONEY", &Store::GetReportMoney, 0xFF0000},
        {"ReportRealBack", &Store::GetReportRealBack, 0x400064},
        {"ReportSelected", &Store::GetReportSelected, 0x00A0D2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ((store.*c.getter)(), c.value);
    }
    // Not every text getter has a default: block name, stock code and stock name give a null
    // pointer when unset, so callers must check, while the indicator and font names give real
    // text.
    EXPECT_EQ(store.GetReportBlockName(), nullptr);
    EXPECT_EQ(store.GetGifStkCode(), nullptr);
    EXPECT_EQ(store.GetGifStkName(), nullptr);
    EXPECT_STREQ(store.GetGifZbkind(), "VOL");
    EXPECT_STREQ(store.GetGifFontName(), "Arial");
    EXPECT_STREQ(store.GetCommFontName(), "Arial");
    // A colour triple with no entry is -1,-1,-1, which is not a valid colour and so cannot be
    // confused with black. The extra parentheses keep the commas inside the braces from splitting
    // the macro's arguments.
    EXPECT_EQ(store.GetGifUpColor(), (RGBData{-1, -1, -1}));
    // Handing out a default does not store it: the key is still missing afterwards.
    EXPECT_EQ(store.GetValue("UPCOLOR"), nullptr);
    EXPECT_FALSE(std::filesystem::exists(SettingsPath()));
}

// The file keeps what was written; limits and mappings are applied on reading. Each row is one
// file and one getter.
TEST_F(DisplaySettingsTest, StoredValuesAreLimitedAndMappedByTheGetters) {
    struct Case {
        const char* entry;
        std::int32_t (Store::*getter)() const;
        std::int32_t value;
    };
    // The width is W plus WID: 300 and 20 give 320, a sum of 0 gives the default 400, and a
    // negative sum such as -10 and 5 gives 1. LINETYPE goes through a mapping in which 1 and the
    // unknown 9 both give 0. FONTSIZE replaces only 0, so -2 passes through, whereas H=-1 falls
    // back to 230. For report colours, black is a valid entry, but one part out of range brings
    // back the default, and a lone 255 is read as red.
    const Case cases[] = {
        {"ReportFontSize=6", &Store::GetReportFontSize, 8},
        {"ReportFontSize=22", &Store::GetReportFontSize, 22},
        {"ReportPreFrame=10", &Store::GetReportPreFrame, 24},
        {"ReportSelType=-3", &Store::GetReportSelType, 1},
        {"ReportSelType=0", &Store::GetReportSelType, 0},
        {"FONTSIZE=0", &Store::GetGifFontSize, 16},
        {"FONTSIZE=-2", &Store::GetGifFontSize, -2},
        {"CommFontSize=0", &Store::GetCommFontSize, 15},
        {"DAY=0", &Store::GetGifDAY, 240},
        {"DAY=120", &Store::GetGifDAY, 120},
        {"H=-1", &Store::GetGifHeight, 230},
        {"REFRESHTIME=0", &Store::GetRefreshtime, 10000},
        {"REFRESHTIME=3000", &Store::GetRefreshtime, 3000},
        {"LINETYPE=1", &Store::GetGifLinetype, 0},
        {"LINETYPE=2", &Store::GetGifLinetype, 5},
        {"LINETYPE=3", &Store::GetGifLinetype, 6},
        {"LINETYPE=4", &Store::GetGifLinetype, 1},
        {"LINETYPE=5", &Store::GetGifLinetype, 2},
        {"LINETYPE=6", &Store::GetGifLinetype, 3},
        {"LINETYPE=7", &Store::GetGifLinetype, 4},
        {"LINETYPE=9", &Store::GetGifLinetype, 0},
        {"MARKET=3", &Store::GetMarketValue, 48},
        {"W=0\r\nWID=0", &Store::GetGifWidth, 400},
        {"W=0\r\nWID=30", &Store::GetGifWidth, 30},
        {"W=300\r\nWID=20", &Store::GetGifWidth, 320},
        {"W=-10\r\nWID=5", &Store::GetGifWidth, 1},
        {"w=300", &Store::GetGifWidth, 300},
        {"debuginfo=0", &Store::GetDebugInfo, 0},
        {"AutoPush=", &Store::GetAutoPush, 1},
        {"SpacialNumber=12x", &Store::GetSpacialNumber, 12},
        {"showinfoview=0", &Store::GetShowInfoView, 0},
        {"REPORTRAISE=300,0,0", &Store::GetReportRaise, 0xBE0000},
        {"REPORTRAISE=0,0,0", &Store::GetReportRaise, 0},
        {"REPORTRAISE=-1,0,0", &Store::GetReportRaise, 0xBE0000},
        {"reportdown=1,2,3", &Store::GetReportDown, 0x010203},
        {"ReportSelected=255", &Store::GetReportSelected, 0xFF0000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        WriteSettings(std::string(c.entry) + "\r\n");
        // A store reads its file when built, so each row needs a new one after the file has
        // changed.
        Store store;
        EXPECT_EQ((store.*c.getter)(), c.value);
    }
}

// The three getters treat bad values differently. The triples come back exactly as parsed, even
// 300 or -1, and judging them is left to the caller. The packed word is given only for a valid
// triple and is -1 otherwise, which no packed colour can be, since those run from 0 to 0xFFFFFF.
TEST_F(DisplaySettingsTest, ColourTextsParseIntoTriples) {
    struct Case {
        const char* stored;
        RGBData rgb;
        std::int32_t word;
    };
    // Missing or non-numeric parts count as 0, a fourth part is ignored and blanks around a number
    // do no harm. An empty part keeps its place, so "1,,3" is 1,0,3 and not 1,3,0.
    const Case cases[] = {
        {"200,10,10", {200, 10, 10}, 0xC80A0A},
        {"255,0", {255, 0, 0}, 0xFF0000},
        {"abc", {0, 0, 0}, 0},
        {"1,,3", {1, 0, 3}, 0x010003},
        {"1,2,3,4", {1, 2, 3}, 0x010203},
        {" 7 , 8 , 9", {7, 8, 9}, 0x070809},
        {"300,0,0", {300, 0, 0}, -1},
        {"-1,0,0", {-1, 0, 0}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        // The key is stored in lower case and looked up in two other spellings, which shows that
        // letter case does not matter.
        WriteSettings(std::string("upcolor=") + c.stored + "\r\n");
        Store store;
        EXPECT_EQ(store.GetGifUpColor(), c.rgb);
        EXPECT_EQ(store.GetGifRGB("UpColor"), c.rgb);
        EXPECT_EQ(store.GetGifRGBByWord("UPCOLOR"), c.word);
    }
}

// Follows each numeric setter through four stages: its return value, the exact text in the file,
// the getter of the same store, and the getter of a store built afterwards.
TEST_F(DisplaySettingsTest, SettersWriteTheNamedKeysAndANewStoreReadsThem) {
    struct Case {
        const char* key;
        bool (Store::*setter)(std::int32_t);
        std::int32_t (Store::*getter)() const;
        std::int32_t value;
    };
    // Each value differs from the getter's default, so a setter that did nothing would be noticed.
    // Most rows use 7; the font size and frame use 27, because 7 would be raised to their minimums
    // of 8 and 24, and switches that default to 1 use 0.
    const Case cases[] = {
        {"REPORTBEGIN", &Store::SetReportBegin, &Store::GetReportBegin, 7},
        {"REPORTTOTAL", &Store::SetReportTotal, &Store::GetReportTotal, 7},
        {"REFRESHMODE", &Store::SetRefreshMode, &Store::GetRefreshMode, 7},
        {"REFRESHTIME", &Store::SetRefreshtime, &Store::GetRefreshtime, 7},
        {"REPORTSORT", &Store::SetReportSort, &Store::GetReportSort, 7},
        {"REPORTFIELD", &Store::SetReportField, &Store::GetReportField, 7},
        {"ASCENDING", &Store::SetReportAscending, &Store::GetReportAscending, 7},
        {"REPORTPOSITON", &Store::SetReportPositon, &Store::GetReportPositon, 7},
        {"REPORTSPLIT", &Store::SetReportSplit, &Store::GetReportSplit, 7},
        {"SpacialNumber", &Store::SetSpacialNumber, &Store::GetSpacialNumber, 7},
        {"SpacialMinute", &Store::SetSpacialMinute, &Store::GetSpacialMinute, 7},
        {"ReportFontSize", &Store::SetReportFontSize, &Store::GetReportFontSize, 27},
        {"ReportPreFrame", &Store::SetReportPreFrame, &Store::GetReportPreFrame, 27},
        {"ReportSelType", &Store::SetReportSelType, &Store::GetReportSelType, 7},
        {"Keyboard", &Store::SetGifKeyboard, &Store::GetGifKeyboard, 0},
        {"W", &Store::SetGifWidth, &Store::GetGifWidth, 7},
        {"H", &Store::SetGifHeight, &Store::GetGifHeight, 7},
        {"PRICE", &Store::SetGifLeftPrice, &Store::GetGifLeftPrice, 7},
        {"RATE", &Store::SetGifRightRate, &Store::GetGifRightRate, 7},
        {"CLOCK", &Store::SetGifClock, &Store::GetGifClock, 7},
        {"STYLE", &Store::SetGifStyle, &Store::GetGifStyle, 7},
        {"ISZS", &Store::SetGifIszs, &Store::GetGifIszs, 7},
        {"WANTHEAD", &Store::SetGifWanthead, &Store::GetGifWanthead, 7},
        {"NOTWANTCODE", &Store::SetGifNotWantCode, &Store::GetGifNotWantCode, 7},
        {"LINETYPE", &Store::SetGifLinetype, &Store::GetGifLinetype, 3},
        {"WANTANA", &Store::SetGifWantana, &Store::GetGifWantana, 7},
        {"VOLUME", &Store::SetGifVolume, &Store::GetGifVolume, 7},
        {"RIGHTPRICE", &Store::SetGifRightPrice, &Store::GetGifRightPrice, 7},
        {"DAY", &Store::SetGifDAY, &Store::GetGifDAY, 7},
        {"WID", &Store::SetGifWid, &Store::GetGifWid, 7},
        {"WITHNOW", &Store::SetGifWithnow, &Store::GetGifWithnow, 7},
        {"FONTSIZE", &Store::SetGifFontSize, &Store::GetGifFontSize, 7},
        {"CommFontSize", &Store::SetCommFontSize, &Store::GetCommFontSize, 7},
        {"JPEP", &Store::SetGifJpep, &Store::GetGifJpep, 7},
        {"ChuQuan", &Store::SetKLineChuQuan, &Store::GetKLineChuQuan, 7},
        {"DebugInfo", &Store::SetDebugInfo, &Store::GetDebugInfo, 0},
        {"AutoPush", &Store::SetAutoPush, &Store::GetAutoPush, 0},
        {"DrawVerScale", &Store::SetDrawVerScale, &Store::GetDrawVerScale, 0},
        {"ShowInfoView", &Store::SetShowInfoView, &Store::GetShowInfoView, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // Starts each row without a file, so that the one written holds a single entry and can be
        // compared as a whole.
        std::filesystem::remove(SettingsPath());
        Store store;
        ASSERT_TRUE((store.*c.setter)(c.value));
        const std::string stored = std::string(c.key) + "=" + std::to_string(c.value);
        const std::string written = readFile(SettingsPath());
        EXPECT_EQ(written, "[ColorSetting]\r\n" + stored + "\r\n");
        // LINETYPE is stored as given and mapped on reading: the file says 3 and the getter says
        // 6. Writing back a value obtained from the getter would therefore change the setting.
        const std::int32_t expected = std::string(c.key) == "LINETYPE" ? 6 : c.value;
        EXPECT_EQ((store.*c.getter)(), expected);
        // The first store could answer from memory; this one can only know the value from the
        // file.
        Store reread;
        EXPECT_EQ((reread.*c.getter)(), expected);
    }
}

// Covers setters whose stored text is not simply the number passed in. Packed colours are written
// as three decimals, so 0x123456 becomes 18,52,86.
TEST_F(DisplaySettingsTest, TextAndColourSettersStoreTheirText) {
    struct Case {
        const char* name;
        // The setters take integers, texts or triples, so a callable hides the difference where
        // one member pointer type could not.
        std::function<bool(Store&)> set;
        const char* line;
    };
    // Colour setters do not check ranges: 300,-1,0 is stored as it is, and validity is decided on
    // reading. The packed form has no such case, since it keeps the low 24 bits and drops the top
    // byte AB. The expected lines also fix the spelling of each key, as TotalHand and PARAMBARBACK
    // follow different styles.
    const Case cases[] = {
        {"market", [](Store& s) { return s.SetReportMarket(5); }, "MARKET=5"},
        {"block name", [](Store& s) { return s.SetReportBlockName("自选股"); }, "BLOCKNAME=自选股"},
        {"stock code", [](Store& s) { return s.SetGifStkCode("600000"); }, "STKCODE=600000"},
        {"stock name", [](Store& s) { return s.SetGifStkName("示例银行"); }, "STKNAME=示例银行"},
        {"indicator", [](Store& s) { return s.SetGifZbkind("KDJ"); }, "ZBKIND=KDJ"},
        {"chart font", [](Store& s) { return s.SetGifFontName("Courier"); }, "FONTNAME=Courier"},
        {"common font", [](Store& s) { return s.SetCommFontName("Sans"); }, "CommFontName=Sans"},
        {"report code", [](Store& s) { return s.SetReportCode(0x123456); }, "REPORTCODE=18,52,86"},
        {"report name", [](Store& s) { return s.SetReportName(0xFF0001); }, "REPORTNAME=255,0,1"},
        {"report equal", [](Store& s) { return s.SetReportEqual(1); }, "REPORTEQUAL=0,0,1"},
        {"report raise", [](Store& s) { return s.SetReportRaise(2); }, "REPORTRAISE=0,0,2"},
        {"report down", [](Store& s) { return s.SetReportDown(3); }, "REPORTDOWN=0,0,3"},
        {"report volume", [](Store& s) { return s.SetReportVolum(4); }, "REPORTVOLUM=0,0,4"},
        {"report money", [](Store& s) { return s.SetReportMoney(5); }, "REPORTMONEY=0,0,5"},
        {"real back", [](Store& s) { return s.SetReportRealBack(6); }, "ReportRealBack=0,0,6"},
        {"selected", [](Store& s) { return s.SetReportSelected(7); }, "ReportSelected=0,0,7"},
        {"word ignores the top byte",
         [](Store& s) { return s.SetGifRGBByWord("X", std::int32_t(0xAB010203)); }, "X=1,2,3"},
        {"up colour", [](Store& s) { return s.SetGifUpColor({1, 2, 3}); }, "UPCOLOR=1,2,3"},
        {"total hand", [](Store& s) { return s.SetGifTotalHand({300, -1, 0}); },
         "TotalHand=300,-1,0"},
        {"param bar back", [](Store& s) { return s.SetGifParamBarBack({9, 9, 9}); },
         "PARAMBARBACK=9,9,9"},
        {"average 5", [](Store& s) { return s.SetGifclAvg5({0, 128, 255}); }, "AVG5=0,128,255"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(SettingsPath());
        Store store;
        ASSERT_TRUE(c.set(store));
        EXPECT_EQ(readFile(SettingsPath()), std::string("[ColorSetting]\r\n") + c.line + "\r\n");
    }
    // Finishes with round trips through the getters: a packed colour within one store, and a
    // non-ASCII text through a second one.
    std::filesystem::remove(SettingsPath());
    Store store;
    store.SetReportCode(0x123456);
    EXPECT_EQ(store.GetReportCode(), 0x123456);
    store.SetGifStkName("示例银行");
    // The text belongs to the temporary store, which lives until the end of this statement; the
    // pointer must not be kept beyond it.
    EXPECT_STREQ(Store().GetGifStkName(), "示例银行");
}

// A change touches only its own line. Comments, other sections and the order of entries stay as
// they were, while every line ending becomes CRLF.
TEST_F(DisplaySettingsTest, ChangesKeepTheRestOfTheFile) {
    QMBCMacFilePath::GetAppDataPath();
    writeFile(SettingsPath(),
              "; user settings\n[Other]\nx=1\n[ColorSetting]\n; colours\nUPCOLOR=1,2,3\n"
              "Keyboard=1\n[Last]\ny=2\n");
    Store store;
    ASSERT_TRUE(store.SetGifKeyboard(0));
    // ShowInfoView is not in the file yet, so it is added at the end of [ColorSetting], ahead of
    // [Last]. Placed at the end of the file, it would belong to the wrong section.
    ASSERT_TRUE(store.SetValue("ShowInfoView", 1));
    EXPECT_EQ(readFile(SettingsPath()),
              "; user settings\r\n[Other]\r\nx=1\r\n[ColorSetting]\r\n; colours\r\n"
              "UPCOLOR=1,2,3\r\nKeyboard=0\r\nShowInfoView=1\r\n[Last]\r\ny=2\r\n");
    EXPECT_EQ(store.GetNumValueDefault("showinfoview", 0), 1);
    EXPECT_EQ(Store().GetGifKeyboard(), 0);
}

// An entry is one line split at an equals sign. A value with line breaks would turn into further
// lines and a section header, and a key holding "=" would be read back as a different key. Both
// calls return false and leave memory and file alone.
TEST_F(DisplaySettingsTest, ARefusedValueChangesNeitherFileNorMemory) {
    WriteSettings("STKNAME=old\r\n");
    Store store;
    EXPECT_FALSE(store.SetGifStkName("new\r\n[Injected]\r\nx=1"));
    EXPECT_FALSE(store.SetValue("KEY=X", "1"));
    EXPECT_STREQ(store.GetGifStkName(), "old");
    EXPECT_EQ(store.GetValue("KEY=X"), nullptr);
    EXPECT_EQ(readFile(SettingsPath()), "[ColorSetting]\r\nSTKNAME=old\r\n");
}

// Reset means the built-in defaults, not the bundle's values: the font size goes to 16, not to the
// bundle's 20. Other sections are left in place.
TEST_F(DisplaySettingsTest, ResetToDefaultEmptiesTheSectionButKeepsItsHeader) {
    QMBCMacFilePath::GetAppDataPath();
    writeFile(SettingsPath(), "[ColorSetting]\nReportFontSize=30\nUPCOLOR=1,2,3\n[Other]\nx=1\n");
    writeFile(home.bundle() + "SysParam.cfg", "[ColorSetting]\nReportFontSize=20\n");
    Store store;
    EXPECT_EQ(store.GetReportFontSize(), 30);
    store.ResetToDefault();
    EXPECT_EQ(store.GetReportFontSize(), 16);
    EXPECT_EQ(store.GetGifUpColor(), (RGBData{-1, -1, -1}));
    EXPECT_EQ(readFile(SettingsPath()), "[ColorSetting]\r\n[Other]\r\nx=1\r\n");
    // The file still exists after the reset, so a new store does not treat this as a first start
    // and does not copy the bundle file.
    EXPECT_EQ(Store().GetReportFontSize(), 16);
}

// An empty value counts as missing: GetValue gives a null pointer and the numeric lookup uses the
// caller's default. Text that is not a number reads as 0. A null key, or one whose bytes are not
// valid UTF-8, is simply not found.
TEST_F(DisplaySettingsTest, GenericLookupsHandleMissingAndOddKeys) {
    WriteSettings("Name=value\r\nEmpty=\r\n");
    Store store;
    EXPECT_STREQ(store.GetValue("NAME"), "value");
    EXPECT_STREQ(store.GetValue("name"), "value");
    EXPECT_EQ(store.GetValue(nullptr), nullptr);
    EXPECT_EQ(store.GetValue("EMPTY"), nullptr);
    EXPECT_EQ(store.GetValue("\xD6\xD0"), nullptr);
    EXPECT_EQ(store.GetNumValueDefault("EMPTY", 4), 4);
    EXPECT_EQ(store.GetNumValue("NAME"), 0);
    EXPECT_TRUE(store.WriteToFile());
    // Writing keeps the spelling of the keys and also the entry with the empty value, although
    // lookups treat that one as absent.
    EXPECT_EQ(readFile(SettingsPath()), "[ColorSetting]\r\nName=value\r\nEmpty=\r\n");
}

// A triple is valid when each part lies between 0 and 255; a null pointer counts as not valid.
// Unpacking ignores the top byte, so 0x12ABCDEF gives AB, CD, EF.
TEST(RGBDataTest, ValidityAndUnpacking) {
    struct Case {
        RGBData rgb;
        bool valid;
    };
    const Case cases[] = {
        {{0, 0, 0}, true}, {{255, 255, 255}, true}, {{256, 0, 0}, false},
        {{0, -1, 0}, false}, {{0, 0, 300}, false}, {{-1, -1, -1}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rgb.red << "," << c.rgb.green << "," << c.rgb.blue);
        EXPECT_EQ(IsValidRGBData(&c.rgb), c.valid);
    }
    EXPECT_FALSE(IsValidRGBData(nullptr));
    EXPECT_EQ(MakeRGBDataByInt(0x12ABCDEF), (RGBData{0xAB, 0xCD, 0xEF}));
    // The word -1, which GetGifRGBByWord returns for an unusable colour, unpacks to plain white.
    // The check for -1 must come before the unpacking, as it cannot be made afterwards.
    EXPECT_EQ(MakeRGBDataByInt(-1), (RGBData{255, 255, 255}));
}
