/*
 * Checks how the settings file is loaded into QMBCSystermConfig and what the load passes on:
 * current hosts, ports, the saved server list with its token, the flag in the request header and
 * the trade cipher key. A test builds a ConfigHome, writes the saved "Systerm" lines if it needs
 * them, and then calls loadSettings, where nullptr stands for no file. The load runs once per
 * process until its flag is reset, so each table case that loads settings starts from a new
 * ConfigHome.
 */
#include "config/ConfigHome.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

// Joins type, id and name of each entry so that one comparison covers all three; 0x1A00 shows up
// as "0/6656/港股通".
std::vector<std::string> unionMarketEntries(const QMBCSystermConfig& c) {
    std::vector<std::string> entries;
    for (const auto& item : c.m_ayUnionMarket)
        entries.push_back(std::to_string(item->m_nType) + "/" + std::to_string(item->m_nID) + "/" + item->m_strName);
    return entries;
}

std::string systermCfgWith(const std::string& lines) { return "[Systerm]\r\n" + lines; }

}  // namespace

TEST(SystermConfigTest, MissingSettingsFileLeavesEveryDefault) {
    ConfigHome home;
    QMBCSystermConfig& c = home.loadSettings(nullptr);

    struct TextCase {
        const char* name;
        std::string actual;
        std::string expected;
    };
    const TextCase texts[] = {
        {"SystemVer", textOf(c.m_strSystemVer), "V1.6.3"},
        {"YYBCode", textOf(c.m_sYYBCode), "16384"},
        {"DefURLSTR", textOf(c.m_strDefURLSTR), ""},
        {"DefZXURL", textOf(c.m_strDefZXURL), ""},
        {"RegistTips", textOf(c.m_strRegistTips), "你正在激活中！"},
        {"RegistHelp", textOf(c.m_strRegistHelp), "激活页面"},
        {"FundGSDM", textOf(c.m_strFundGSDM), "94&99&"},
        {"FundJJDM", textOf(c.m_strFundJJDM), "94&"},
        {"QHYYBCode", textOf(c.m_strQHYYBCode), "0"},
        {"GGYYBCode", textOf(c.m_strGGYYBCode), "0"},
        {"RZRQYYBCode", textOf(c.m_strRZRQYYBCode), "0"},
        {"From", textOf(c.m_sFrom), "qmb.vqpl.ipad"},
        {"HiddenMarket", textOf(c.m_strHiddenMarket), ""},
        {"CompanyName is the MainTitle", textOf(c.m_strCompanyName), textOf(c.m_strMainTitle)},
    };
    for (const TextCase& t : texts) {
        SCOPED_TRACE(t.name);
        EXPECT_EQ(t.actual, t.expected);
    }
    // The CompanyName row only compares two fields with each other and would also pass if both
    // were empty.
    EXPECT_FALSE(c.m_strMainTitle.IsEmpty());
    const std::string about = textOf(c.m_strAboutCopyright);
    const std::string aboutTail = "\r\n软件版本V1.6.3。\r\n版本号1.02.038。\r\n内部版本[20141016]001。";
    // Only the tail is fixed. The size check comes first because the subtraction below is
    // unsigned: with a shorter text it would wrap round and substr would throw.
    ASSERT_GT(about.size(), aboutTail.size());
    EXPECT_EQ(about.substr(about.size() - aboutTail.size()), aboutTail) << about;

    struct NumberCase {
        const char* name;
        long long actual;
        long long expected;
    };
    const NumberCase numbers[] = {
        {"InquireBeg", c.m_nInquireBeg, 1},        {"InquireEnd", c.m_nInquireEnd, 1},
        {"StockPHDays", c.m_cStockPHDays, 5},      {"WTPWModifyList", c.m_nWTPWModifyList, 1},
        {"JYServerPort", c.m_nJYServerPort, 7778}, {"HQServerPort", c.m_nHQServerPort, 8001},
        {"ZXServerPort", c.m_nZXServerPort, 7778}, {"OpenAutoRegist", c.m_bOpenAutoRegist, 0},
        {"ReportSplit", c.m_nOpenReportSplit, 1},  {"SearchToTrade", c.m_bSearchToTrade, 1},
        {"ReportShowBG", c.m_bReportShowBG, 0},    {"DonotNeedRegist", c.m_bDonotNeedRegist, 0},
        {"ApplyCode", c.m_nApplyCode, 0},          {"JiZhongJY", c.m_cJiZhongJY, 0},
        {"FundGSDMCount", c.m_nFundGSDMCount, 2},  {"FundJJDMCount", c.m_nFundJJDMCount, 2},
        {"NineCellBG", c.m_clNineCellBG, 0x091023}, {"LimitPasswordMax", c.m_cLimitPasswordMax, 6},
        {"LimitPasswordMin", c.m_cLimitPasswordMin, 6}, {"DownLoadUserStock", c.m_nDownLoadUserStock, 1},
        {"FundGetAccountInfo", c.m_nFundGetAccountInfo, 1}, {"OpenNetSearch", c.m_bOpenNetSearch, 0},
        {"OpenCommTest", c.m_bOpenCommTest, 0},
        {"g_nHQPort", g_nHQPort, 8001},            {"g_nJYPort", g_nJYPort, 7778},
        {"g_nZXPort (the trade port)", g_nZXPort, 7778},
    };
    for (const NumberCase& n : numbers) {
        SCOPED_TRACE(n.name);
        EXPECT_EQ(n.actual, n.expected);
    }

    EXPECT_EQ(c.m_ayInitMarket, (std::vector<std::string>{"4352", "4608"}));
    EXPECT_EQ(c.m_ayNetSearchMarket, (std::vector<std::string>{"4096"}));
    EXPECT_EQ(c.m_ayLocalSearchMarket, (std::vector<std::string>{"4352", "4608"}));
    EXPECT_TRUE(c.m_ayUnionMarket.empty());
    // ASSERT, because the next line indexes the array.
    ASSERT_EQ(c.m_pPhoneArray.size(), 1u);
    EXPECT_FALSE(c.m_pPhoneArray[0].IsEmpty());

    // No list anywhere: nothing saved and no current host.
    EXPECT_FALSE(QMBServerListDeal::GetAllIpList().has_value());
    // Without an address the three globals still own buffers, just empty ones.
    ASSERT_TRUE(g_curHQConnect && g_curJYConnect && g_curZXConnect);
    EXPECT_EQ(hostText(g_curHQConnect), "");
    EXPECT_EQ(hostText(g_curZXConnect), "");
    QMBCHqDataBuffer flag;
    // The built-in token is stored even though there was no list to save with it.
    QMBServerListDeal::GetForceSaveListFlag(&flag);
    EXPECT_EQ(textOf(flag), "ForceSave-20130608");
}

TEST(SystermConfigTest, PartialSettingsFileKeepsTheDefaultsOfWhatItLacks) {
    ConfigHome home;
    const QMBCSystermConfig& c = home.loadSettings(
        "; settings of a partial deployment\n"
        "[SystemSetting]\n"
        "SystemVer=\n"
        "YYBCode=\n"
        "CompanyName=示例证券\n"
        "InquireBeg=1\n"
        "InquireEnd=3\n"
        "StockPHDays=200\n"
        "HQServerPort=9001\n"
        "JYServerPort=9100\n"
        "DefURLSTR=10.0.0.1&10.0.0.2|10.0.1.1\n"
        "OpenAutoRegist=2\n"
        "AboutCopyright=关于\\r\\n版本[-systermver-]/[-server-]/[-innerver-]\n"
        "RegistHelp=帮助[-innerver-]\\r\\n下一行\n"
        "[MarketInfo]\n"
        "InitMarket=0x1100||zz|0x12345\n"
        "OpenNetSearch=1\n"
        "UnionMarket=0x1A00&港股通|0x1B00|&无类型|0x1C00&\n");

    EXPECT_EQ(textOf(c.m_strSystemVer), "V1.6.3") << "an empty version takes the default";
    EXPECT_EQ(textOf(c.m_sYYBCode), "") << "an empty text value stays empty";
    EXPECT_EQ(textOf(c.m_strCompanyName), "示例证券");
    EXPECT_NE(textOf(c.m_strMainTitle), "示例证券");
    EXPECT_EQ(c.m_nInquireBeg, 3) << "raised to InquireEnd";
    // 200 wraps to -56 in eight bits, and the default of 5 takes over.
    EXPECT_EQ(c.m_cStockPHDays, 5) << "200 is negative as a signed byte";
    EXPECT_EQ(c.m_nHQServerPort, 9001);
    EXPECT_EQ(c.m_nJYServerPort, 9100);
    EXPECT_EQ(c.m_nZXServerPort, 7778) << "the built-in trade port, not the configured one";
    // DefURLSTR is cut down to the first address of its list; the full text lives on as the saved
    // list, checked at the end. DefZXURL is not in the file and takes the same address.
    EXPECT_EQ(textOf(c.m_strDefURLSTR), "10.0.0.1");
    EXPECT_EQ(textOf(c.m_strDefZXURL), "10.0.0.1");
    EXPECT_EQ(c.m_bOpenAutoRegist, 2);
    EXPECT_EQ(QMBExchangeDealRequest::m_nOpenAutoRegist, 2) << "the request header follows the setting";
    // The file holds a backslash followed by a letter, not a line break; the load turns these
    // pairs into real line ends and puts the version texts in place of the bracketed marks. V1.6.3
    // is the default that replaced the empty SystemVer.
    EXPECT_EQ(textOf(c.m_strAboutCopyright), "关于\r\n版本V1.6.3/1.02.038/[20141016]001");
    EXPECT_EQ(textOf(c.m_strRegistHelp), "帮助[20141016]001\r\n下一行");
    EXPECT_EQ(textOf(c.m_strRegistTips), "你正在激活中！");
    EXPECT_EQ(textOf(c.m_strFundJJDM), "94&");
    // 0x1100 is 4352, zz reads as 0, and 0x12345 keeps its low 16 bits, 0x2345, which is 9029.
    EXPECT_EQ(c.m_ayInitMarket, (std::vector<std::string>{"4352", "0", "9029"}))
        << "empty pieces skipped, a malformed one 0, values cut to 16 bits";
    // Still the default: this list does not follow the InitMarket of the file.
    EXPECT_EQ(c.m_ayLocalSearchMarket, (std::vector<std::string>{"4352", "4608"}));
    EXPECT_EQ(c.m_bOpenNetSearch, 1);
    EXPECT_EQ(c.m_bOpenCommTest, 0) << "off unless the file opens it";
    // An entry needs an '&' and a name after it. 0x1B00 has no '&' and 0x1C00& has no name, so
    // both are dropped, while &无类型 stays with id 0.
    EXPECT_EQ(unionMarketEntries(c), (std::vector<std::string>{"0/6656/港股通", "0/0/无类型"}));

    EXPECT_EQ(g_nHQPort, 9001);
    EXPECT_EQ(g_nJYPort, 9100);
    EXPECT_EQ(g_nZXPort, 7778);
    EXPECT_EQ(hostText(g_curHQConnect), "10.0.0.1");
    EXPECT_EQ(hostText(g_curJYConnect), "10.0.0.1");
    EXPECT_EQ(hostText(g_curZXConnect), "10.0.0.1");
    EXPECT_EQ(QMBServerListDeal::GetAllIpList(), "10.0.0.1&10.0.0.2|10.0.1.1") << "saved on a first start";
}

// There are two fallbacks. A missing key gets the built-in 7778, which is not below one, so the
// configured 9100 is not used; a key given as 0 or -3 takes the trade port, 9100.
TEST(SystermConfigTest, InformationPortFallsBackToTheTradePortOnlyBelowOne) {
    struct Case {
        const char* name;
        const char* lines;
        std::int32_t expected;
    };
    const Case cases[] = {
        {"missing", "JYServerPort=9100\n", 7778},
        {"zero", "JYServerPort=9100\nZXServerPort=0\n", 9100},
        {"negative", "JYServerPort=9100\nZXServerPort=-3\n", 9100},
        {"set", "JYServerPort=9100\nZXServerPort=7900\n", 7900},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        ConfigHome home;
        const QMBCSystermConfig& c = home.loadSettings(std::string("[SystemSetting]\n") + k.lines);
        EXPECT_EQ(c.m_nZXServerPort, k.expected);
        EXPECT_EQ(g_nZXPort, k.expected);
    }
}

TEST(SystermConfigTest, AnyKeyReadsAsTextOrAsHexadecimalOrDecimalInteger) {
    ConfigHome home;
    QMBCSystermConfig& c = home.loadSettings(
        "[FirstPageOrder]\n"
        "Hex=0x10\n"
        "HexUpper=0XfF\n"
        "Octalish=010\n"
        "Negative=-12\n"
        "Empty=\n");
    struct Case {
        const char* key;
        std::string text;     // with the default "dflt"
        std::int32_t number;  // starting from 7
        std::int32_t withDefault;  // default integer 5
    };
    const Case cases[] = {
        {"Hex", "0x10", 16, 16},
        {"HexUpper", "0XfF", 255, 255},
        {"Octalish", "010", 10, 10},
        {"Negative", "-12", -12, -12},
        {"Empty", "", 7, 5},
        {"Missing", "dflt", 7, 5},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.key);
        // The section is asked for in lower case though the file writes FirstPageOrder, so section
        // names ignore case. As text, an empty key stays empty and only a missing one gives
        // "dflt".
        EXPECT_EQ(textOf(c.GetSysCFGInfo("firstpageorder", k.key, "dflt")), k.text);
        std::int32_t number = 7;
        // Without a default integer, an empty or missing key leaves the caller's 7 as it was. A
        // leading 0 does not mean octal: 010 gives 10, not 8.
        c.GetSysCFGInfo("FirstPageOrder", k.key, "", number);
        EXPECT_EQ(number, k.number);
        std::int32_t withDefault = 7;
        // With a default the same two keys overwrite the 7 with 5, so the caller's start value no
        // longer shows.
        c.GetSysCFGInfo("FirstPageOrder", k.key, "", withDefault, 5);
        EXPECT_EQ(withDefault, k.withDefault);
    }
}

// The saved list is kept when the token stored with it equals the shipped one, letter case aside.
// The shipped token is ForceSave from the settings, or the built-in one when that key is missing.
// Saved FS-1 against shipped FS-2 replaces s1&s2 with a1&a2 and stores FS-2.
TEST(SystermConfigTest, StartUpChoosesBetweenTheSavedAndTheShippedServerList) {
    struct Case {
        const char* name;
        std::optional<std::string> systermCfg;  // lines of section "Systerm"
        std::optional<std::string> ini;
        std::string firstAddress;
        std::optional<std::string> listAfter;
        std::string flagAfter;
    };
    const Case cases[] = {
        {"first start", std::nullopt, "[SystemSetting]\nDefURLSTR=a1&a2|b1\n", "a1", "a1&a2|b1",
         "ForceSave-20130608"},
        {"first start, own token", std::nullopt, "[SystemSetting]\nForceSave=FS-2\nDefURLSTR=a1\n", "a1",
         "a1", "FS-2"},
        {"same token (any case) keeps the saved list",
         "JYList=s1&s2\r\nForceSaveListFlag=forcesave-20130608\r\n", "[SystemSetting]\nDefURLSTR=a1\n", "s1",
         "s1&s2", "forcesave-20130608"},
        {"new token replaces the saved list", "JYList=s1&s2\r\nForceSaveListFlag=FS-1\r\n",
         "[SystemSetting]\nForceSave=FS-2\nDefURLSTR=a1&a2\n", "a1", "a1&a2", "FS-2"},
        {"saved list without a token is replaced", "JYList=s1&s2\r\n", "[SystemSetting]\nDefURLSTR=a1\n", "a1",
         "a1", "ForceSave-20130608"},
        {"two tiers of one address each", "JYList=s1|s2\r\nForceSaveListFlag=ForceSave-20130608\r\n",
         std::nullopt, "s1", "s1|s2", "ForceSave-20130608"},
        {"no settings file, saved list", "JYList=s1&s2\r\nForceSaveListFlag=ForceSave-20130608\r\n",
         std::nullopt, "s1", "s1&s2", "ForceSave-20130608"},
        {"no settings file, nothing saved", std::nullopt, std::nullopt, "", std::nullopt, "ForceSave-20130608"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        ConfigHome home;
        // The saved list and its token must be on disk before loadSettings, which compares them
        // with the settings.
        if (k.systermCfg) home.writeSystermCfg(systermCfgWith(*k.systermCfg));
        const QMBCSystermConfig& c = home.loadSettings(k.ini ? &*k.ini : nullptr);
        // This is the first address of the list that won: with a kept list, s1 takes the place of
        // the a1 in the settings.
        EXPECT_EQ(textOf(c.m_strDefURLSTR), k.firstAddress);
        EXPECT_EQ(hostText(g_curHQConnect), k.firstAddress);
        EXPECT_EQ(hostText(g_curJYConnect), k.firstAddress);
        EXPECT_EQ(hostText(g_curZXConnect), k.firstAddress);
        EXPECT_EQ(QMBServerListDeal::GetAllIpList(), k.listAfter);
        QMBCHqDataBuffer flag;
        QMBServerListDeal::GetForceSaveListFlag(&flag);
        // On a match the stored token stays as it was, lower case included.
        EXPECT_EQ(textOf(flag), k.flagAfter);
    }
}

// The prefix text is split at '&', and a code must begin with one of the pieces. For "94&199&" and
// 199001 the first piece fails and the second fits.
TEST(SystermConfigTest, FundCodesMustBeginWithOneOfTheAmpersandPrefixes) {
    struct Case {
        const char* prefixes;
        const char* code;
        int expected;
    };
    const Case cases[] = {
        {"94&", "940001", 1},
        {"94&", "950001", 0},
        {"94&99&", "990001", 1},
        {"94&99&", "490001", 0},
        {"94&199&", "199001", 1},  // a later, longer prefix
        {"94&199&", "990001", 0},  // "99" lies inside "199" but begins no prefix
        {"94&199&", "190001", 0},
        {"94&", "9", 0},           // shorter than the first prefix
        {"94&", "", 0},
        {"&95&", "123456", 1},     // an empty first prefix accepts every code
        {"", "123456", 1},         // so does an empty list
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string("prefixes \"") + k.prefixes + "\", code \"" + k.code + "\"");
        ConfigHome home;
        // Both settings get the same prefixes, so one expected column serves the fund and the
        // company checks.
        const QMBCSystermConfig& c = home.loadSettings(std::string("[SystemSetting]\nFundJJDM=") + k.prefixes +
                                                       "\nFundGSDM=" + k.prefixes + "\n");
        EXPECT_EQ(c.IsFundCode(k.code), k.expected);
        EXPECT_EQ(c.IsFundCodeEx(std::string(k.code)), k.expected);
        EXPECT_EQ(c.IsFundCompany(k.code), k.expected);
        EXPECT_EQ(c.IsFundCompanyEx(std::string(k.code)), k.expected);
    }
    ConfigHome home;
    const QMBCSystermConfig& c = home.loadSettings(nullptr);
    // A missing code answers 0, as null or as nullopt, even with the default prefixes loaded.
    EXPECT_EQ(c.IsFundCode(nullptr), 0);
    EXPECT_EQ(c.IsFundCodeEx(std::nullopt), 0);
    EXPECT_EQ(c.IsFundCompanyEx(std::nullopt), 0);
}

TEST(SystermConfigTest, SettingsLoadOncePerProcess) {
    ConfigHome home;
    QMBCSystermConfig& c = home.loadSettings("[SystemSetting]\nCompanyName=First\n");
    const std::string other = home.documents() + "other.ini";
    testsupport::writeFile(other, "[SystemSetting]\nCompanyName=Second\n");
    const QMBCHqDataBuffer otherPath(other.c_str());
    // Changes nothing, because the load inside loadSettings has already set the flag.
    c.InitPath(&otherPath);
    EXPECT_EQ(textOf(c.m_strCompanyName), "First");

    // The flag belongs to the class and not to an object; without the reset the new object below
    // would load nothing.
    QMBCSystermConfig::ResetLoadedFlag();
    QMBCSystermConfig fresh;
    const QMBCHqDataBuffer empty;
    fresh.InitPath(&empty);
    // Neither an empty nor a null path may set the flag, or the real path that follows would be
    // ignored.
    fresh.InitPath(nullptr);
    // Not even the V1.6.3 default is filled in, so the defaults come with the load and not with
    // the constructor.
    EXPECT_TRUE(fresh.m_strSystemVer.IsEmpty()) << "no path loads nothing";
    fresh.InitPath(&otherPath);
    EXPECT_EQ(textOf(fresh.m_strCompanyName), "Second");
}

TEST(SystermConfigTest, TradeCipherKeyIsInstalledOnlyWhenItHasEightCharacters) {
    struct Case {
        const char* name;
        const char* lines;
        std::string installed;
    };
    const Case cases[] = {
        {"eight digits", "TradeCipherKey=12345678\n", "12345678"},
        {"too short", "TradeCipherKey=1234\n", ""},
        {"missing", "", ""},
    };
    // The case that installs a key runs first, so the later ones also show that it does not carry
    // over to the next load.
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        ConfigHome home;
        home.loadSettings(std::string("[SystemSetting]\n") + k.lines);
        EXPECT_EQ(TradeCipherKey(), k.installed);
    }
}

TEST(SystermConfigTest, ShippedSettingsPointAtTheLoopbackTestServer) {
    const std::string shipped = testsupport::readFile(testsupport::fixturePath("../../bundle/QMBSystermSetting.ini"));
    // With an empty text the search for '\r' below would pass without having looked at anything.
    ASSERT_FALSE(shipped.empty());
    EXPECT_EQ(shipped.find('\r'), std::string::npos) << "one kind of line end throughout";

    ConfigHome home;
    QMBCSystermConfig& c = home.loadSettings(shipped);
    EXPECT_EQ(textOf(c.m_strDefURLSTR), "127.0.0.1");
    EXPECT_EQ(textOf(c.m_strDefZXURL), "127.0.0.1");
    EXPECT_EQ(c.m_nHQServerPort, 8001);
    EXPECT_EQ(c.m_nJYServerPort, 7778);
    EXPECT_EQ(c.m_nZXServerPort, 7778);
    // Checks the length only; the load does not install a key that is too short.
    EXPECT_EQ(TradeCipherKey().size(), 8u) << "the key shared with the test server";
    EXPECT_EQ(textOf(c.GetSysCFGInfo("FileCrypto", "KeySalt", "")), "5f61f65a1f7c908c8769c271faeffec7");
    // Shanghai, Shenzhen, Hong Kong (0x2100) and futures (0x4100, 0x4200): the
    // markets of the test server's quote feed.
    EXPECT_EQ(c.m_ayInitMarket, (std::vector<std::string>{"4352", "4608", "8448", "16640", "16896"}));
}
