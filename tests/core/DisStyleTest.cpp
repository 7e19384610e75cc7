/*
 * Tests how a display style is filled from the [ColorSetting] section of a settings file. The
 * fixture writes that section into a documents folder of its own, builds a QMBCDisStyleObj over it
 * and lets InitStyle and CalcFontSize copy the entries into plain integer fields. A table of
 * member pointers lets the same loops check the colour fields for defaults, for mix-ups between
 * keys and for agreement with the shipped settings. Later tests change the store behind the style,
 * where a new value reaches the fields only through another InitStyle. The font size is a static
 * of the class and the log switch is read through a global style, so those two tests look at state
 * outside the object they build.
 */
#include "FreshDocuments.h"

#include "core/QMBCDisStyleObj.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

using testsupport::readFile;
using testsupport::writeFile;

namespace {

// GoogleTest builds a new fixture object for each TEST_F, so every test starts with its own
// FreshDocuments. Within one test the folder is shared, and each StyleWith call replaces the
// settings file of the call before.
class DisStyleTest : public testing::Test {
protected:
    // A style over a settings file with these lines in [ColorSetting].
    std::unique_ptr<QMBCDisStyleObj> StyleWith(const std::string& entries) {
        // The result is dropped; the call is made for its effect and has to come before the file
        // is written below it.
        QMBCMacFilePath::GetAppDataPath();
        writeFile(home.data() + "Config/SysParam.cfg", "[ColorSetting]\r\n" + entries);
        auto style = std::make_unique<QMBCDisStyleObj>();
        // The order matters: the fields are filled from the store first, and the font size is
        // worked out afterwards from the CommFontSize entry.
        style->InitStyle();
        style->CalcFontSize();
        return style;
    }

    // Has to be alive while a style reads or writes its settings, so it belongs to the fixture and
    // not to StyleWith.
    FreshDocuments home;
};

// Ties a settings key to the field it fills, so that one loop can check the whole table. Colours
// are packed with red in the high byte: the text "1,2,3" becomes 0x010203.
struct ColourField {
    const char* name;
    // A pointer to member holds no object; it is applied to a style with (*style).*c.field.
    std::int32_t QMBCDisStyleObj::*field;
    std::int32_t defaultColour;
};

// The colour fields with the defaults of the display style.
const ColourField kColourFields[] = {
    {"COORDINATECOLOR", &QMBCDisStyleObj::m_CoordinateColor, 0xFF0000},
    {"TECHTEXT", &QMBCDisStyleObj::m_TechText, 0xFFFF00},
    {"FIXTEXTCOLOR", &QMBCDisStyleObj::m_FixTextColor, 0xF4F4F4},
    {"UPCOLOR", &QMBCDisStyleObj::m_UpColor, 0xFF0000},
    {"DOWNCOLOR", &QMBCDisStyleObj::m_DownColor, 0x00FF00},
    {"TITLECOLOR", &QMBCDisStyleObj::m_TitleColor, 0xFFFF00},
    {"COMPANYCOLOR", &QMBCDisStyleObj::m_CompanyColor, 0xFFC000},
    {"GRIDCOLOR", &QMBCDisStyleObj::m_GridColor, 0x800000},
    {"BACKCOLOR", &QMBCDisStyleObj::m_BackColor, 0x000000},
    {"INSIDEBACK", &QMBCDisStyleObj::m_InSideBack, 0x000000},
    {"INSIDEGRID", &QMBCDisStyleObj::m_InSideGrid, 0x800000},
    {"SOLIDPKLINE", &QMBCDisStyleObj::m_solidPKline, 0x00FFFF},
    {"PARAMBACK", &QMBCDisStyleObj::m_ParamBack, 0x000000},
    {"PARAMBARBACK", &QMBCDisStyleObj::m_ParamBarBack, 0x000000},
    {"PARAMVALUE", &QMBCDisStyleObj::m_ParamValue, 0x000000},
    {"LIANBIAXIS", &QMBCDisStyleObj::m_LianBiAxis, 0xC0C0C0},
    {"LIANBI", &QMBCDisStyleObj::m_LianBi, 0xFF00FF},
    {"WHITE", &QMBCDisStyleObj::m_clWhite, 0xFFFFFF},
    {"BUY", &QMBCDisStyleObj::m_clBuy, 0xFFFFFF},
    {"SELL", &QMBCDisStyleObj::m_clSell, 0xFFFF00},
    {"FENSHIPRICE", &QMBCDisStyleObj::m_clFenshiPrice, 0xFFFFFF},
    {"AVGPRICE", &QMBCDisStyleObj::m_clAvgPrice, 0xFFFF00},
    {"FENSHIBOTTOMHOR", &QMBCDisStyleObj::m_clFenshiBottomHor, 0xFFFFFF},
    {"FENSHIMID", &QMBCDisStyleObj::m_clFenshiMid, 0xFFFFFF},
    {"VOLUMEAXIS", &QMBCDisStyleObj::m_clVolumeAxis, 0xFFFF00},
    {"MACDHOR", &QMBCDisStyleObj::m_clMacdHor, 0xF4E9DE},
    {"AVG1", &QMBCDisStyleObj::m_clAvg1, 0xFFFFFF},
    {"AVG2", &QMBCDisStyleObj::m_clAvg2, 0xFFFF00},
    {"AVG3", &QMBCDisStyleObj::m_clAvg3, 0xFF00FF},
    {"AVG4", &QMBCDisStyleObj::m_clAvg4, 0x00FF80},
    {"AVG5", &QMBCDisStyleObj::m_clAvg5, 0x0080FF},
    {"JINE", &QMBCDisStyleObj::m_clJinE, 0xFF0000},
    {"XIANSHOU", &QMBCDisStyleObj::m_clXianShou, 0xFFFF00},
    {"TotalHand", &QMBCDisStyleObj::m_clTotalHand, 0x00FFFF},
};

}  // namespace

// The file exists but has nothing after the section header, so each value here has to come from
// the defaults and not from an entry.
TEST_F(DisStyleTest, AnEmptySectionGivesTheDefaults) {
    auto style = StyleWith("");
    for (const ColourField& c : kColourFields) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ((*style).*c.field, c.defaultColour);
    }
    // These fields are outside kColourFields, including the report colours, so they are checked
    // one by one.
    EXPECT_EQ(style->m_nDrawVerScale, 1);
    EXPECT_EQ(style->m_nReportFontSize, 16);
    EXPECT_EQ(style->m_nReportRealBack, 0x400064);
    EXPECT_EQ(style->m_nReportPreFrame, 40);
    EXPECT_EQ(style->m_nReportSelType, 2);
    EXPECT_EQ(style->m_nReportSelected, 0x00A0D2);
    EXPECT_EQ(style->m_nReportCode, 0xF4F4F4);
    EXPECT_EQ(style->m_nReportName, 0xFFFF00);
    EXPECT_EQ(style->m_nReportRaise, 0xBE0000);
    EXPECT_EQ(style->m_nReportDown, 0x00B400);
    EXPECT_EQ(style->m_nDebugInfo, 1);
    EXPECT_EQ(style->m_nAutoPush, 1);
}

// Writes one key at a time and looks at the whole table after each. A key wired to the wrong field
// fails twice: its own field keeps the default, and another one changes. The probe colour 0x010203
// is not a default of any row, so reading it back proves that the entry was used.
TEST_F(DisStyleTest, EveryColourFieldReadsItsOwnSetting) {
    for (const ColourField& c : kColourFields) {
        SCOPED_TRACE(c.name);
        auto style = StyleWith(std::string(c.name) + "=1,2,3\r\n");
        EXPECT_EQ((*style).*c.field, 0x010203);
        for (const ColourField& other : kColourFields) {
            // With no entry of its own, PARAMBARBACK takes the value of BACKCOLOR. Setting
            // BACKCOLOR to 1,2,3 therefore moves both fields, and the second must not be held to
            // its black default.
            const bool followsBack = std::string(c.name) == "BACKCOLOR" &&
                                     std::string(other.name) == "PARAMBARBACK";
            if (other.field == c.field || followsBack) continue;
            EXPECT_EQ((*style).*other.field, other.defaultColour) << other.name;
        }
    }
}

// Covers the rules between an entry and its field: fallback, limits, letter case and rejected
// values.
TEST_F(DisStyleTest, SettingsFillTheStyle) {
    struct Case {
        const char* entries;
        std::int32_t QMBCDisStyleObj::*field;
        std::int32_t value;
    };
    // PARAMBARBACK has two fallbacks: a valid own value wins, while a missing one or one out of
    // range such as 999 gives the BACKCOLOR value 0x101010, not black. A colour with a part
    // outside 0 to 255 is dropped as a whole, and a missing part counts as 0. ReportPreFrame is
    // raised to at least 24 and also to the font size: 20 becomes 24, and 25 with a font size of
    // 30 becomes 30.
    const Case cases[] = {
        {"BACKCOLOR=16,16,16\r\n", &QMBCDisStyleObj::m_BackColor, 0x101010},
        {"BACKCOLOR=16,16,16\r\n", &QMBCDisStyleObj::m_ParamBarBack, 0x101010},
        {"BACKCOLOR=16,16,16\r\nPARAMBARBACK=1,1,1\r\n", &QMBCDisStyleObj::m_ParamBarBack,
         0x010101},
        {"BACKCOLOR=16,16,16\r\nPARAMBARBACK=999,1,1\r\n", &QMBCDisStyleObj::m_ParamBarBack,
         0x101010},
        {"UPCOLOR=255,0\r\n", &QMBCDisStyleObj::m_UpColor, 0xFF0000},
        {"upcolor=0,0,255\r\n", &QMBCDisStyleObj::m_UpColor, 0x0000FF},
        {"UPCOLOR=300,0,0\r\n", &QMBCDisStyleObj::m_UpColor, 0xFF0000},
        {"DOWNCOLOR=0,-5,0\r\n", &QMBCDisStyleObj::m_DownColor, 0x00FF00},
        {"ReportFontSize=30\r\nReportPreFrame=25\r\n", &QMBCDisStyleObj::m_nReportPreFrame, 30},
        {"ReportPreFrame=20\r\n", &QMBCDisStyleObj::m_nReportPreFrame, 24},
        {"ReportPreFrame=50\r\n", &QMBCDisStyleObj::m_nReportPreFrame, 50},
        {"ReportFontSize=4\r\n", &QMBCDisStyleObj::m_nReportFontSize, 8},
        {"ReportSelType=-1\r\n", &QMBCDisStyleObj::m_nReportSelType, 1},
        {"REPORTRAISE=1,2,3\r\n", &QMBCDisStyleObj::m_nReportRaise, 0x010203},
        {"REPORTDOWN=1,2,3\r\n", &QMBCDisStyleObj::m_nReportDown, 0x010203},
        {"REPORTCODE=1,2,3\r\n", &QMBCDisStyleObj::m_nReportCode, 0x010203},
        {"REPORTNAME=1,2,3\r\n", &QMBCDisStyleObj::m_nReportName, 0x010203},
        {"ReportSelected=1,2,3\r\n", &QMBCDisStyleObj::m_nReportSelected, 0x010203},
        {"ReportRealBack=1,2,3\r\n", &QMBCDisStyleObj::m_nReportRealBack, 0x010203},
        {"DrawVerScale=0\r\n", &QMBCDisStyleObj::m_nDrawVerScale, 0},
        {"DebugInfo=0\r\n", &QMBCDisStyleObj::m_nDebugInfo, 0},
        {"AutoPush=0\r\n", &QMBCDisStyleObj::m_nAutoPush, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entries);
        // The temporary style lives until the end of the full expression, so its field can still
        // be read here.
        EXPECT_EQ((*StyleWith(c.entries)).*c.field, c.value);
    }
}

// A missing CommFontSize and a stored 0 both give width 15. In these rows the height is the width
// plus 2, as in 12 and 14.
TEST_F(DisStyleTest, FontSizeComesFromTheCommonFontSetting) {
    struct Case {
        const char* entries;
        std::int32_t cx;
        std::int32_t cy;
    };
    const Case cases[] = {
        {"", 15, 17}, {"CommFontSize=0\r\n", 15, 17}, {"CommFontSize=12\r\n", 12, 14},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entries);
        // The returned style is destroyed at once; m_szFont is static and keeps the size that
        // CalcFontSize left there.
        StyleWith(c.entries);
        EXPECT_EQ(QMBCDisStyleObj::m_szFont.cx, c.cx);
        EXPECT_EQ(QMBCDisStyleObj::m_szFont.cy, c.cy);
    }
}

// The fields are copies of the store. A setter on m_pParam changes the store alone, and the style
// goes on showing the old colour until InitStyle copies again.
TEST_F(DisStyleTest, FieldsFollowTheStoreOnlyAfterInitStyle) {
    auto style = StyleWith("");
    ASSERT_TRUE(style->m_pParam->SetGifUpColor({1, 2, 3}));
    EXPECT_EQ(style->m_UpColor, 0xFF0000);
    style->InitStyle();
    EXPECT_EQ(style->m_UpColor, 0x010203);
}

// WriteLog returns 1 when it wrote and 0 when the switch is off. The style has to sit in
// g_pDefStyle, because WriteLog is not handed one.
TEST_F(DisStyleTest, TurningTheDebugSwitchOffStopsTheLogAtOnce) {
    g_pDefStyle = StyleWith("");
    const std::string log = home.data() + "Log/QMBlog.dat";
    EXPECT_EQ(QMBCMacFilePath::WriteLog(std::string("before")), 1);
    const std::string written = readFile(log);
    ASSERT_NE(written.find("before"), std::string::npos);
    g_pDefStyle->m_pParam->SetDebugInfo(0);
    // Without this call the style would keep its old m_nDebugInfo, as SetDebugInfo reaches only
    // the store.
    g_pDefStyle->InitStyle();
    EXPECT_EQ(QMBCMacFilePath::WriteLog(std::string("after")), 0);
    // Comparing the whole file shows that nothing at all was added, not just that the word "after"
    // is absent.
    EXPECT_EQ(readFile(log), written);
}

// The entry is written with blanks around it and comes back without them, so the file is built
// from the parsed entries and not copied.
TEST_F(DisStyleTest, WriteToFileRewritesTheSettingsFile) {
    auto style = StyleWith("  UPCOLOR=1,2,3  \r\n");
    ASSERT_TRUE(style->WriteToFile());
    EXPECT_EQ(readFile(home.data() + "Config/SysParam.cfg"), "[ColorSetting]\r\nUPCOLOR=1,2,3\r\n");
}

// Compares two styles, one read from the shipped file and one built with no settings at all.
// Whoever changes a built-in default or a shipped entry has to change the other as well.
TEST(DisStyleShippedTest, TheShippedSettingsGiveTheBuiltInLook) {
    FreshDocuments home(FreshDocuments::Bundle::Shipped);
    QMBCDisStyleObj shipped;
    shipped.InitStyle();
    EXPECT_EQ(readFile(home.data() + "Config/SysParam.cfg"), readFile(home.bundle() + "SysParam.cfg"));
    // Guards the comparison below: if the shipped file had not been parsed, both styles would hold
    // defaults and agree for the wrong reason.
    EXPECT_GT(shipped.m_pParam->m_map.GetCount(), 60u);

    // Three steps take the settings away: the bundle variable is pointed at an empty folder, the
    // user's copy is removed, and the cached paths are dropped. All must be done before builtIn is
    // made; a count of 0 confirms that it found no file.
    testsupport::TempDir emptyBundle;
    setenv("QMB_BUNDLE", emptyBundle.path().c_str(), 1);
    std::filesystem::remove(home.data() + "Config/SysParam.cfg");
    QMBCMacFilePath::ResetPathCache();
    QMBCDisStyleObj builtIn;
    builtIn.InitStyle();
    EXPECT_EQ(builtIn.m_pParam->m_map.GetCount(), 0u);
    for (const ColourField& c : kColourFields) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(shipped.*c.field, builtIn.*c.field);
    }
    EXPECT_EQ(shipped.m_nReportFontSize, builtIn.m_nReportFontSize);
    EXPECT_EQ(shipped.m_nReportPreFrame, builtIn.m_nReportPreFrame);
    EXPECT_EQ(shipped.m_nReportSelType, builtIn.m_nReportSelType);
    EXPECT_EQ(shipped.m_nReportRealBack, builtIn.m_nReportRealBack);
    EXPECT_EQ(shipped.m_nReportSelected, builtIn.m_nReportSelected);
    EXPECT_EQ(shipped.m_nReportCode, builtIn.m_nReportCode);
    EXPECT_EQ(shipped.m_nReportName, builtIn.m_nReportName);
    EXPECT_EQ(shipped.m_nReportRaise, builtIn.m_nReportRaise);
    EXPECT_EQ(shipped.m_nReportDown, builtIn.m_nReportDown);
    EXPECT_EQ(shipped.m_nDebugInfo, builtIn.m_nDebugInfo);
    EXPECT_EQ(shipped.m_nAutoPush, builtIn.m_nAutoPush);
    EXPECT_EQ(shipped.m_nDrawVerScale, builtIn.m_nDrawVerScale);
}

// OrvRGB keeps the low 8 bits of each part, so 0x1FF gives FF and 0x100 gives 00. The other two
// helpers do not cut: one part outside 0 to 255 rejects the whole triple and the default is
// returned, as with 256,0,0, which gives 0x000001.
TEST(DisStyleColourTest, PackingHelpers) {
    EXPECT_EQ(QMBCDisStyleObj::OrvRGB(0x1FF, 0x100, 0x7F), 0xFF007F);
    EXPECT_EQ(QMBCDisStyleObj::OrvIntToRGB({1, 2, 3}, 9, 9, 9), 0x010203);
    EXPECT_EQ(QMBCDisStyleObj::OrvIntToRGB({-1, -1, -1}, 9, 8, 7), 0x090807);
    EXPECT_EQ(QMBCDisStyleObj::OrvIntToRGB({256, 0, 0}, 0, 0, 1), 0x000001);
    EXPECT_EQ(QMBCDisStyleObj::OrvIntToRGBInt({1, 2, 3}, 0x777777), 0x010203);
    EXPECT_EQ(QMBCDisStyleObj::OrvIntToRGBInt({1, 2, 300}, 0x777777), 0x777777);
}
