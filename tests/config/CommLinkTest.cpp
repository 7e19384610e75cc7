// The configuration, the server lists and the login state only announce to
// the link the connections install; with another link (or none) installed,
// the connections' globals are not touched.
#include "ConfigHome.h"
#include "config/StoredPasswords.h"

#include "comm/CommLink.h"
#include "core/QMBCommLink.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Turns each announcement into one line of text in said, in the order of arrival, so a test
// compares the whole conversation at once: an extra, missing or reordered call fails it. The two
// questions, Port and SystemAccount, are answered with fixed values and leave no line.
class RecordingLink : public QMBCommLink {
public:
    // Differs from the starting ports 8001, 7778 and 7779, so a port that came from this link
    // cannot be taken for one of the connections' own.
    std::int32_t Port(QMBServer) const override { return 4321; }
    void ServerFromSettings(QMBServer server, const QMBCHqDataBuffer& host, std::int32_t port) override {
        said.push_back("settings " + name(server) + " " + textOf(host) + ":" + std::to_string(port));
    }
    void ServerChosen(QMBServer server, const QMBCHqDataBuffer& host) override {
        said.push_back("chosen " + name(server) + " " + textOf(host));
    }
    // The host may be null here, unlike in the two calls above; it is written as "-" because a
    // std::string must not be built from a null pointer.
    void ServerFixed(QMBServer server, const char* host, std::int32_t port, bool force) override {
        said.push_back("fixed " + name(server) + " " + (host ? host : "-") + ":" + std::to_string(port) +
                       (force ? " force" : ""));
    }
    void OpenAutoRegistRead(std::int32_t mode) override { said.push_back("auto-register " + std::to_string(mode)); }
    // Accepts the key without installing it anywhere, which is why TradeCipherKey() has to stay
    // empty in the settings test.
    bool TradeCipherKeyRead(std::string_view key) override {
        said.push_back("key " + std::string(key));
        return true;
    }
    void SessionRecordCleared(std::string_view version, std::int32_t type) override {
        said.push_back("record cleared " + std::string(version) + " " + std::to_string(type));
    }
    bool SetSystemAccount(std::string_view account, std::string_view password) override {
        said.push_back("account " + std::string(account) + " " + std::string(password));
        return true;
    }
    // On a save the first half ends up in Systerm.cfg and the second in the credential store.
    std::pair<std::string, std::string> SystemAccount() const override { return {"13800000000", "pw"}; }
    void StockTradeLoginEnded() override { said.push_back("stock login ended"); }

    std::vector<std::string> said;

private:
    static std::string name(QMBServer server) {
        return server == QMBServer::Quote ? "quote" : server == QMBServer::Trade ? "trade" : "info";
    }
};

// Installs a link of the test's own (or none) for the scope; the
// connections' link again afterwards.
class ScopedLink {
public:
    // Declare the link before the scope. Locals go in reverse order, so the connections' link is
    // back in place before the test's own link is destroyed.
    explicit ScopedLink(QMBCommLink* link) { SetCommLink(link); }
    // Does not remember what was installed before, so an inner scope would not bring back the link
    // of an outer one.
    ~ScopedLink() { InstallCommLink(); }
};

// The three ports differ from the starting values of the globals; otherwise a global that was
// wrongly written could not be told from one left alone.
const std::string kSettings =
    "[SystemSetting]\r\nDefURLSTR=10.0.0.1&10.0.0.2\r\nDefZXURL=10.0.0.9\r\nJYServerPort=7001\r\n"
    "HQServerPort=8101\r\nZXServerPort=7002\r\nTradeCipherKey=ABCDEFGH\r\nOpenAutoRegist=2\r\n";

}  // namespace

TEST(CommLinkTest, SettingsAreAnnouncedNotWrittenIntoTheConnections) {
    ConfigHome home;
    RecordingLink link;
    ScopedLink scope(&link);
    home.loadSettings(kSettings);
    EXPECT_EQ(link.said, (std::vector<std::string>{"settings quote 10.0.0.1:8101", "settings trade 10.0.0.1:7001",
                                                   "settings info 10.0.0.9:7002", "key ABCDEFGH",
                                                   "auto-register 2"}));
    // RecordingLink passes nothing on, so the globals keep their starting values: the port is 8001
    // although the file says 8101, and the mode is 0 although the file says 2.
    EXPECT_EQ(g_curHQConnect, nullptr);
    EXPECT_EQ(g_nHQPort, 8001);
    EXPECT_TRUE(TradeCipherKey().empty());
    EXPECT_EQ(QMBExchangeDealRequest::m_nOpenAutoRegist, 0);
}

TEST(CommLinkTest, ServerListsAndLoginStateAnnounceTheirChoices) {
    ConfigHome home;
    RecordingLink link;
    ScopedLink scope(&link);
    QMBServerListDeal::InitAllState(0);
    const QMBCHqDataBuffer list("10.0.0.5");
    QMBServerListDeal::SaveConnectList(0, &list);
    QMBCHqDataBuffer server;
    // One saved host and the mask for every login give three announcements, one for each server.
    QMBServerListDeal::GetConnectServer(JY_LOGIN_ALL, &server);
    // Clearing bit 4 announces nothing; only the stock bit on the next line does, and it does so
    // although no stock login was set before.
    QMBServerListDeal::SetTradeLogState(0, 4);
    QMBServerListDeal::SetTradeLogState(0, JY_LOGIN_STOCK);
    EXPECT_EQ(link.said, (std::vector<std::string>{"record cleared 1.02.038 3", "chosen trade 10.0.0.5",
                                                   "chosen quote 10.0.0.5", "chosen info 10.0.0.5",
                                                   "stock login ended"}));
    EXPECT_EQ(storedpw::saveAndLoadLogin(0), 1);
    EXPECT_NE(home.readSystermCfg().find("SysAccount=13800000000"), std::string::npos) << "the link's account";
    EXPECT_EQ(home.store().readNow(QMBServerListDeal::kSysLoginPasswordEntry).secret, "pw");
}

TEST(CommLinkTest, WithoutALinkTheCoreRunsAndAsksForNothing) {
    ConfigHome home;
    ScopedLink scope(nullptr);
    home.loadSettings(kSettings);
    QMBServerListDeal::InitAllState(0);
    QMBServerListDeal::SetTradeLogState(0, JY_LOGIN_STOCK);
    // With no link to ask, the ports come from fixed fallbacks, not from the 8101, 7001 and 7002
    // in the settings just loaded.
    EXPECT_EQ(QMBServerPort(QMBServer::Quote), 8001);
    EXPECT_EQ(QMBServerPort(QMBServer::Trade), 7778);
    EXPECT_EQ(QMBServerPort(QMBServer::Info), 7779);
    EXPECT_EQ(storedpw::saveAndLoadLogin(0), 0) << "no session record to save";
    EXPECT_EQ(storedpw::saveAndLoadLogin(1), 0) << "none to load into";
    EXPECT_EQ(home.readSystermCfg().find("SysAccount"), std::string::npos);
}

// No ScopedLink here, so the connections' own link decides. A line break would let the rest of a
// password, such as Action=1, stand as a line of its own in key=value text.
TEST(CommLinkTest, TheConnectionsLinkRefusesASystemAccountThatWouldAddLines) {
    ConfigHome home;
    home.writeSystermCfg("[Systerm]\r\nSysAccount=13800000000\r\n");
    struct Case {
        const char* name;
        std::string password;
        int loaded;
        std::string account;
        std::string checkKey;
    };
    const Case cases[] = {
        {"plain password", "secret", 1, "13800000000", "secret"},
        {"CR LF and a line", "secret\r\nAction=1", 0, "", ""},
        {"LF alone", "secret\nToken=x", 0, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set again for each row, so an empty code afterwards proves that the refusal cleared the
        // field. The check key needs no such seed: the first row leaves "secret" in it for the
        // second to clear.
        JYServiceLoginData::CopyField(g_pJYLoginData->m_mobilecode, "OLD");
        ASSERT_TRUE(home.store().storeNow(QMBServerListDeal::kSysLoginPasswordEntry, c.password));
        EXPECT_EQ(storedpw::saveAndLoadLogin(1), c.loaded);
        EXPECT_EQ(JYServiceLoginData::FieldText(g_pJYLoginData->m_mobilecode), c.account);
        EXPECT_EQ(JYServiceLoginData::FieldText(g_pJYLoginData->m_checkKey), c.checkKey);
    }
}
