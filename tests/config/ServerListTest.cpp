/*
 * Checks how a server list text is split into two tiers, handed out in a cycle, saved with a
 * remembered address, merged, and overridden by a fixed choice kept in a plist. The static
 * operations work on shared state: g_pServerInfo, the three current hosts and the three ports. A
 * test that uses files therefore builds a ConfigHome first, writes what start-up is to read, and
 * only then starts the list. Several tests read the files again to see what reached the disk.
 */
#include "config/ConfigHome.h"
#include "platform/Plist.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using ServerListTexts = std::vector<std::string>;

ServerListTexts serverTexts(const std::vector<QMBCHqDataBuffer>& buffers) {
    ServerListTexts out;
    for (const QMBCHqDataBuffer& b : buffers) out.push_back(textOf(b));
    return out;
}

// Takes one step of the cycle and checks that the address handed out is also kept as the current
// one. An empty list answers 0 and would fail here, so fill the list first.
std::string nextAddress(QMBServerListDeal& list) {
    QMBCHqDataBuffer out;
    EXPECT_EQ(list.GetNextAddress(&out), 1);
    EXPECT_EQ(textOf(out), textOf(list.m_strCurrent));
    return textOf(out);
}

platform::PlistValue textArray(const ServerListTexts& values) {
    platform::PlistValue::Array array;
    for (const std::string& v : values) array.emplace_back(v);
    return array;
}

// An "ipDkData.plist" as the server settings page leaves it.
void writeFixedChoice(const ConfigHome& home, const ServerListTexts& ip, const ServerListTexts& dk, const ServerListTexts& select,
                      const ServerListTexts& open) {
    platform::PlistValue dict = platform::PlistValue::dictionary();
    dict.set("IPData", textArray(ip));
    dict.set("DKData", textArray(dk));
    dict.set("IndexSelect", textArray(select));
    dict.set("OpenSelect", textArray(open));
    // ASSERT needs a function returning void, and a failure leaves only this helper; the calling
    // test goes on.
    ASSERT_TRUE(platform::writePlist(home.documents() + "ipDkData.plist", dict));
}

// Reads the file again at each call, so it shows what is on disk and not what the list holds in
// memory. A missing file, a missing key and a value that is no array all give an empty list;
// elements that are not strings are dropped.
ServerListTexts fileArray(const ConfigHome& home, const char* key) {
    const auto dict = platform::readPlist(home.documents() + "ipDkData.plist");
    ServerListTexts out;
    if (!dict) return out;
    const platform::PlistValue* value = dict->find(key);
    if (!value || !value->asArray()) return out;
    for (const auto& element : *value->asArray())
        if (element.asString()) out.push_back(*element.asString());
    return out;
}

}  // namespace

// '|' parts the tiers and '&' the addresses within one. A trailing '&' adds no address, but an
// empty piece between two counts: "a&&b" gives three.
TEST(ServerListTest, ListTextFillsTwoTiers) {
    struct Case {
        const char* text;
        ServerListTexts first;
        ServerListTexts second;
    };
    const Case cases[] = {
        {"a&b", {"a", "b"}, {}},
        {"a&b&", {"a", "b"}, {}},
        {"a&&b", {"a", "", "b"}, {}},
        {"a&b|c", {"a", "b"}, {"c"}},
        {"a|b|c", {"a"}, {"b"}},  // a third tier is ignored
        {"|b", {}, {"b"}},
        {"", {}, {}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.text);
        QMBServerListDeal list;
        const QMBCHqDataBuffer text(k.text);
        list.DealServerList(&text);
        EXPECT_EQ(serverTexts(list.m_ayFirstServerList), k.first);
        EXPECT_EQ(serverTexts(list.m_aySecondServerList), k.second);
        EXPECT_EQ(list.GetListCount(), int(k.first.size() + k.second.size()));
        EXPECT_EQ(list.HaveAddress(), k.first.empty() && k.second.empty() ? 0 : 1);
    }
}

TEST(ServerListTest, CyclicPickHandsOutFirstTierThenSecondThenStartsAgain) {
    QMBServerListDeal list;
    QMBCHqDataBuffer out("stale");
    EXPECT_EQ(list.GetNextAddress(&out), 0) << "nothing to hand out";

    const QMBCHqDataBuffer text("a1&a2|b1");
    list.DealServerList(&text);
    ServerListTexts picks;
    // Five picks from three addresses: the fourth wraps round to a1 and the fifth gives a2, so the
    // next one due is b1.
    for (int i = 0; i < 5; ++i) picks.push_back(nextAddress(list));
    EXPECT_EQ(picks, (ServerListTexts{"a1", "a2", "b1", "a1", "a2"}));

    // Without a reset the next pick would be b1, so a1 shows that filling the list also sets the
    // position back.
    list.DealServerList(&text);
    EXPECT_EQ(nextAddress(list), "a1") << "a rebuilt list starts a new cycle";
    // The caller may pass null: the cycle still moves on by one, as m_strCurrent shows.
    EXPECT_EQ(list.GetNextAddress(nullptr), 1);
    EXPECT_EQ(textOf(list.m_strCurrent), "a2");
}

TEST(ServerListTest, ConnectServerMakesTheNextAddressEveryConnectionsHost) {
    ConfigHome home;
    // Has to be on disk before InitAllState, so that the shared list starts out with these three
    // addresses.
    home.writeSystermCfg("[Systerm]\r\nJYList=h1&h2|h3\r\n");
    QMBServerListDeal::InitAllState(0);

    ServerListTexts picks;
    for (int i = 0; i < 4; ++i) {
        QMBCHqDataBuffer server;
        QMBServerListDeal::GetConnectServer(JY_LOGIN_ALL, &server);
        picks.push_back(textOf(server));
        EXPECT_EQ(hostText(g_curJYConnect), textOf(server));
        EXPECT_EQ(hostText(g_curHQConnect), textOf(server));
        EXPECT_EQ(hostText(g_curZXConnect), textOf(server)) << "the information host too";
        QMBCHqDataBuffer remembered;
        // Comes after the host checks, because reading the remembered address itself sets current
        // hosts and could hide one that GetConnectServer missed.
        QMBServerListDeal::GetDefaultConnect(JY_LOGIN_ALL, &remembered);
        EXPECT_EQ(textOf(remembered), textOf(server));
    }
    EXPECT_EQ(picks, (ServerListTexts{"h1", "h2", "h3", "h1"}));
    // The ZX host changed in memory only: 0x1001F & 0x1000 is 0, so the DefaultZX key was not
    // written.
    EXPECT_EQ(home.readSystermCfg().find("DefaultZX"), std::string::npos) << "mask 0x1001F has no 0x1000";
}

TEST(ServerListTest, ConnectServerWithoutAnyAddressChangesNothing) {
    ConfigHome home;
    QMBServerListDeal::InitAllState(0);
    g_curJYConnect = std::make_unique<QMBCHqDataBuffer>("kept");
    QMBCHqDataBuffer server("stale");
    QMBServerListDeal::GetConnectServer(JY_LOGIN_ALL, &server);
    // The caller's buffer is emptied rather than left at its old text, so an empty result tells
    // that there was no address.
    EXPECT_TRUE(server.IsEmpty());
    EXPECT_EQ(hostText(g_curJYConnect), "kept");
    EXPECT_EQ(home.readSystermCfg().find("DefaultJY"), std::string::npos);
}

// Saving a list stores the text as given, rebuilds the tiers from it and looks for the remembered
// address in it. h2 is in "h1&h2|h3" and stays; "h1&h3" lacks it, so the remembered address
// becomes empty.
TEST(ServerListTest, SavingAListKeepsTheRememberedAddressOnlyWhenTheListHoldsIt) {
    struct Case {
        const char* name;
        const char* list;
        std::string defaultAfter;
        int addresses;
    };
    const Case cases[] = {
        {"still listed", "h1&h2|h3", "h2", 3},
        {"gone", "h1&h3", "", 2},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        ConfigHome home;
        QMBServerListDeal::InitAllState(0);
        const QMBCHqDataBuffer remembered("h2");
        QMBServerListDeal::SaveDefaultConnect(JY_LOGIN_STOCK, &remembered);
        const QMBCHqDataBuffer list(k.list);
        QMBServerListDeal::SaveConnectList(0, &list);
        QMBCHqDataBuffer after;
        QMBServerListDeal::GetDefaultConnect(JY_LOGIN_STOCK, &after);
        EXPECT_EQ(textOf(after), k.defaultAfter);
        EXPECT_EQ(QMBServerListDeal::GetAllIpList(), k.list);
        EXPECT_EQ(g_pServerInfo->GetListCount(), k.addresses) << "the tiers follow the saved list";
    }
}

// Reading a remembered address is more than a getter: it also makes the address the current host
// of the connections it belongs to. DefaultZX serves the ZX host alone, DefaultJY both the JY and
// the HQ host.
TEST(ServerListTest, RememberedAddressesBecomeTheCurrentHostsOfTheirConnections) {
    ConfigHome home;
    home.writeSystermCfg("[Systerm]\r\nDefaultJY=10.0.0.1\r\nDefaultZX=10.0.0.9\r\n");
    QMBCHqDataBuffer out;
    QMBServerListDeal::GetDefaultConnect(JY_CONNECT_ZX, &out);
    EXPECT_EQ(textOf(out), "10.0.0.9");
    EXPECT_EQ(hostText(g_curZXConnect), "10.0.0.9");
    EXPECT_EQ(hostText(g_curJYConnect), "");
    QMBServerListDeal::GetDefaultConnect(JY_LOGIN_STOCK, &out);
    EXPECT_EQ(textOf(out), "10.0.0.1");
    EXPECT_EQ(hostText(g_curJYConnect), "10.0.0.1");
    EXPECT_EQ(hostText(g_curHQConnect), "10.0.0.1");
}

// The first list keeps its order, and entries of the second that it lacks are appended. The lookup
// goes against the first list as given, not against the growing result: 7779 stands twice in the
// second list and is added twice.
TEST(ServerListTest, MergingAddsOnlyWhatTheFirstListLacks) {
    using Opt = std::optional<ServerListTexts>;
    struct Case {
        const char* name;
        Opt first;
        Opt second;
        Opt expected;
    };
    const Case cases[] = {
        {"second missing", ServerListTexts{"a"}, std::nullopt, ServerListTexts{"a"}},
        {"second empty", ServerListTexts{"a"}, ServerListTexts{}, ServerListTexts{"a"}},
        {"first missing", std::nullopt, ServerListTexts{"b"}, ServerListTexts{"b"}},
        {"both missing or empty", std::nullopt, ServerListTexts{}, std::nullopt},
        {"first empty", ServerListTexts{}, ServerListTexts{"b"}, ServerListTexts{"b"}},
        {"merge", ServerListTexts{"7778", "8001"}, ServerListTexts{"8001", "7778", "7779", "7779"},
         ServerListTexts{"7778", "8001", "7779", "7779"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // A missing list and an empty one compare as different, so the "both missing or empty"
        // case pins the answer to nullopt rather than an empty list.
        EXPECT_EQ(QMBServerListDeal::MargenArray(k.first, k.second), k.expected);
    }
    const std::vector<QMBCHqDataBuffer> tier{QMBCHqDataBuffer("a"), QMBCHqDataBuffer("c")};
    EXPECT_EQ(QMBServerListDeal::MargenArray(Opt(ServerListTexts{"a", "b"}), &tier), (Opt(ServerListTexts{"a", "b", "c"})));
    EXPECT_EQ(QMBServerListDeal::MargenArray(std::nullopt, &tier), (Opt(ServerListTexts{"a", "c"})));
    EXPECT_EQ(QMBServerListDeal::MargenArray(Opt(ServerListTexts{"a"}), nullptr), (Opt(ServerListTexts{"a"})));
    EXPECT_EQ(QMBServerListDeal::FindStringByArray(ServerListTexts{"a", "b"}, "b"), 1);
    EXPECT_EQ(QMBServerListDeal::FindStringByArray(std::nullopt, "b"), -1);
}

TEST(ServerListTest, DefaultFixedChoiceFileListsTheConfiguredServers) {
    struct Case {
        const char* name;
        const char* settings;
        ServerListTexts ip;
        ServerListTexts dk;
        ServerListTexts select;
    };
    const Case cases[] = {
        {"separate information server and port",
         "[SystemSetting]\nDefURLSTR=10.0.0.1\nDefZXURL=10.0.0.9\nZXServerPort=7779\n",
         {"10.0.0.1", "10.0.0.9"}, {"7778", "8001", "7779"}, {"0", "0", "0", "1", "1", "2"}},
        {"one server, information port equal to the trade port",
         "[SystemSetting]\nDefURLSTR=10.0.0.1\nDefZXURL=10.0.0.1\n",
         {"10.0.0.1"}, {"7778", "8001"}, {"0", "0", "0", "1", "0", "0"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        ConfigHome home;
        home.loadSettings(k.settings);
        QMBServerListDeal::initListServerConnect();
        EXPECT_EQ(fileArray(home, "IPData"), k.ip);
        EXPECT_EQ(fileArray(home, "DKData"), k.dk);
        EXPECT_EQ(fileArray(home, "IndexSelect"), k.select);
        EXPECT_EQ(fileArray(home, "OpenSelect"), (ServerListTexts{"0"}));
    }
}

// An index counts through the file's own entries and then the configured ones: address 2 is t1 and
// port 3 is 8001. With four addresses and five ports, address 4 and port 5 are the first ones out
// of range.
TEST(ServerListTest, FixedChoiceSetsHostsAndPortsWhenSwitchedOn) {
    struct Case {
        const char* name;
        ServerListTexts select;
        ServerListTexts open;
        std::string jyHost, hqHost, zxHost;
        std::int32_t jyPort, hqPort, zxPort;
    };
    // Addresses: IPData x1 x2, then the tiers t1 t2; ports: DKData 9001 9002,
    // then the configured 7778 8001 7778.
    const Case cases[] = {
        {"four indexes: the information ones count as 0", {"1", "0", "1", "0"}, {"1"},
         "x2", "x1", "x1", 9002, 9001, 9001},
        {"six indexes", {"2", "3", "1", "3", "1", "2"}, {"1"}, "t1", "t2", "x2", 9002, 8001, 7778},
        {"indexes outside their lists count as 0", {"4", "-1", "5", "99", "1", "0"}, {"1"},
         "x1", "x1", "x2", 9001, 9001, 9001},
        {"switched off", {"1", "1", "1", "1", "1", "1"}, {"0"}, "t1", "t1", "t1", 7778, 8001, 7778},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        ConfigHome home;
        // The token equals the built-in one, so loadSettings keeps t1|t2 and DefURLSTR does not
        // replace it.
        home.writeSystermCfg("[Systerm]\r\nJYList=t1|t2\r\nForceSaveListFlag=ForceSave-20130608\r\n");
        home.loadSettings("[SystemSetting]\nDefURLSTR=ignored\n");
        QMBServerListDeal::InitAllState(0);
        QMBCHqDataBuffer server;
        // Makes t1 the current host first; that is what must remain when the choice is switched
        // off.
        QMBServerListDeal::GetConnectServer(JY_LOGIN_ALL, &server);
        // Written after start-up and just before initGlobalVarable, so that no default file takes
        // its place.
        writeFixedChoice(home, {"x1", "x2"}, {"9001", "9002"}, k.select, k.open);

        QMBServerListDeal::initGlobalVarable();
        EXPECT_EQ(g_nOpenSelect, k.open[0] == "1" ? 1 : 0);
        EXPECT_EQ(hostText(g_curJYConnect), k.jyHost);
        EXPECT_EQ(hostText(g_curHQConnect), k.hqHost);
        EXPECT_EQ(hostText(g_curZXConnect), k.zxHost);
        EXPECT_EQ(g_nJYPort, k.jyPort);
        EXPECT_EQ(g_nHQPort, k.hqPort);
        EXPECT_EQ(g_nZXPort, k.zxPort);
    }
}

TEST(ServerListTest, MissingFixedChoiceFileIsReplacedByTheDefault) {
    ConfigHome home;
    home.loadSettings("[SystemSetting]\nDefURLSTR=10.0.0.1\n");
    QMBServerListDeal::InitAllState(0);
    QMBServerListDeal::initGlobalVarable();
    EXPECT_EQ(g_nOpenSelect, 0);
    EXPECT_EQ(g_nFixHQPortIndex, 1);
    EXPECT_EQ(fileArray(home, "IPData"), (ServerListTexts{"10.0.0.1"}));

    // A damaged file reads as missing too.
    testsupport::writeFile(home.documents() + "ipDkData.plist", "not a plist");
    ASSERT_EQ(g_pServerInfo->GetAddrPListData(true), 1);
    EXPECT_EQ(g_pServerInfo->GetAddrListByPlist(), (std::optional<ServerListTexts>(ServerListTexts{"10.0.0.1"})));
    // Configured ports are added only where the file lacks them. This file already holds 7778 and
    // 8001, whereas the one with 9001 and 9002 in the test above gets all three configured ports
    // appended.
    EXPECT_EQ(g_pServerInfo->GetPortListByPlist(), (std::optional<ServerListTexts>(ServerListTexts{"7778", "8001"})))
        << "the configured ports are there already";
}

TEST(ServerListTest, FixedChoiceChangesReachTheFileAtOnce) {
    ConfigHome home;
    home.loadSettings("[SystemSetting]\nDefURLSTR=10.0.0.1\n");
    QMBServerListDeal::InitAllState(0);
    QMBServerListDeal& list = *g_pServerInfo;
    // nullopt leaves that key alone, here DKData, while a given list replaces the key's whole
    // value.
    ASSERT_EQ(list.SetAddrPortListByPlist(ServerListTexts{"10.0.0.5"}, std::nullopt), 1);
    ASSERT_EQ(list.SetSelectListByPlist(std::nullopt, ServerListTexts{"1"}), 1);
    EXPECT_EQ(fileArray(home, "IPData"), (ServerListTexts{"10.0.0.5"}));
    EXPECT_EQ(fileArray(home, "OpenSelect"), (ServerListTexts{"1"}));
    EXPECT_EQ(fileArray(home, "DKData"), (ServerListTexts{"7778", "8001"})) << "untouched keys stay";
    EXPECT_EQ(list.SetAddrPortListByPlist(std::nullopt, std::nullopt), 0) << "nothing to change";
    EXPECT_EQ(list.InitDefaultAddr(true), (std::optional<ServerListTexts>(ServerListTexts{"10.0.0.1"})));
}

TEST(ServerListTest, LaunchStatesDefaultToOneAndAreCachedFromTheFirstRead) {
    struct Case {
        const char* name;
        const char* lines;
        std::int32_t expected;
    };
    const Case cases[] = {
        {"absent", "", 1},
        {"empty", "LaunchTestState=\r\nAutoUsedIPState=\r\n", 1},
        {"off", "LaunchTestState=0\r\nAutoUsedIPState=0\r\n", 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        ConfigHome home;
        home.writeSystermCfg(std::string("[Systerm]\r\n") + k.lines);
        QMBServerListDeal::InitAllState(0);
        // Looks at the field before a getter has run, so the value cannot come from a later read.
        EXPECT_EQ(g_pServerInfo->m_nLaunchTest, k.expected) << "read at start-up";
        EXPECT_EQ(g_pServerInfo->GetAutoUsedIPState(), k.expected);

        // The setter writes the property file and leaves the cached state alone, so the getter
        // still gives the start-up value.
        g_pServerInfo->SetLaunchTestState(7);
        EXPECT_EQ(g_pServerInfo->GetLaunchTestState(), k.expected) << "the cache follows the property only";
        EXPECT_NE(home.readSystermCfg().find("LaunchTestState=7"), std::string::npos);
        // Puts the cached value back into the file: in the "off" case 7 becomes 0 again.
        g_pServerInfo->SetLaunchTestState(-1);
        EXPECT_NE(home.readSystermCfg().find("LaunchTestState=" + std::to_string(k.expected)),
                  std::string::npos)
            << "a negative value writes the cached state";
    }
}
