// What the user sees of the connections' reports.
#include "comm/ManagerProbe.h"
#include "comm/ManagerTestSupport.h"
#include "shell/ConnectionAlerts.h"
#include "support/TestSupport.h"
#include "testserver/TestServer.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

// The connection globals reset, alerts recorded and the shell's receiver installed.
class ConnectionAlertsTest : public ::testing::Test {
protected:
    // The fixture's own receiver is handed over as a plain pointer. This body runs after the
    // members are built, so the pointer already leads to a finished object.
    ConnectionAlertsTest() { setConnectionReports(&shown); }
    // A destructor's body runs before the members go, so the global pointer is cleared while the
    // receiver still exists and no later report can reach a dead one.
    ~ConnectionAlertsTest() override { setConnectionReports(nullptr); }

    // Texts come out in the order the alerts were recorded, so comparing the whole vector also
    // catches an extra, repeated or missing alert.
    std::vector<std::string> messages() const {
        std::vector<std::string> out;
        for (const auto& alert : comm.alerts.alerts()) out.push_back(alert.content.message);
        return out;
    }
    // An unclaimed reply passed through a real dispatcher.
    void replyWithoutKey(const std::string& text) {
        // The dispatcher is a fresh local one, apart from the global connections, and the copied
        // text stays alive until the dispatch has returned.
        QMBCExchangeComm dispatcher;
        std::string payload = text;
        CommNotifyInfo info = mgrtest::completeRecord(payload);
        dispatcher.OnCommNotify(platform::MsgParam(0), &info);
    }

    // Members are built in this order and destroyed in reverse, so the virtual clock is there
    // before the connections and outlasts them.
    testsupport::ScopedVirtualRunLoop loop;
    mgrtest::ScopedComm comm;
    ConnectionAlerts shown;
};

}  // namespace

TEST_F(ConnectionAlertsTest, UnclaimedRepliesShowTheExitAlertOrTheServersOwnMessage) {
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::string> alerts;
    };
    // The three exit errors give one fixed text, with or without an ErrorMessage; the server's
    // "session gone" is not shown. Error -1 shows the server's words, and ErrorNo 0 without a
    // message shows nothing.
    const Case cases[] = {
        {"session ended", "Action=132\r\nErrorNo=-204009\r\nErrorMessage=session gone\r\n", {"错误需要退出交易！"}},
        {"other exit error", "ErrorNo=-207001\r\n", {"错误需要退出交易！"}},
        {"third exit error", "ErrorNo=-204007\r\nErrorMessage=x\r\n", {"错误需要退出交易！"}},
        {"own message", "Action=132\r\nErrorNo=-1\r\nErrorMessage=no such account\r\n", {"no such account"}},
        {"no message", "Action=132\r\nErrorNo=0\r\n", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Recorded alerts pile up over the fixture's life, so each case starts from an empty list.
        comm.alerts.clear();
        replyWithoutKey(c.text);
        EXPECT_EQ(messages(), c.alerts);
    }
}

TEST_F(ConnectionAlertsTest, AQuoteConnectionThatKeepsFailingShowsItsAlert) {
    QMBCCommDataManager::InitAllComm();
    // With the counter preset to 10, the single closed event below is enough to bring up the
    // alert.
    ManagerOf(g_pComm)->m_nReConnectTimer = 10;
    CommNotifyInfo closed;
    closed.m_nMsgType = COMM_MSG_CLOSED;
    closed.m_nEvent = COMM_EVENT_CLOSED;
    closed.m_nStage = 1;
    g_pComm->OnCommNotify(platform::MsgParam(0), &closed);
    // This has to be an ASSERT: the next lines dereference the last alert, which must exist.
    ASSERT_EQ(messages(), std::vector<std::string>{"连接失败，请检查网络设置是否正确！"});
    EXPECT_EQ(comm.alerts.last()->content.buttons, std::vector<std::string>{"确定"});
    EXPECT_EQ(comm.alerts.last()->content.title, "系统提示");
}

TEST_F(ConnectionAlertsTest, TheReconnectionNoticeGoesByItselfAfterFourSeconds) {
    QMBCCommDataManager::InitAllComm();
    // No quote host: the heartbeat's reconnection finds nothing to connect to.
    ManagerProbe::SessionSlot(g_pComm).reset();
    // The heartbeat is called directly, so the notice appears at virtual time 0 and the four
    // seconds count from there.
    ManagerOf(g_pComm)->OnSendHartPack();
    ASSERT_EQ(messages(), std::vector<std::string>{"正在重连服务器⋯⋯"});
    // The id is kept so that the later checks ask about this very notice and not whichever alert
    // is last by then.
    const platform::AlertId notice = comm.alerts.last()->id;
    EXPECT_EQ(comm.alerts.last()->content.alignment, 1);
    // The two steps straddle the limit: at 3.9 s the notice is still up, at 4.1 s it is gone.
    loop->advance(3.9);
    EXPECT_TRUE(comm.alerts.isShown(notice));
    loop->advance(0.2);
    EXPECT_FALSE(comm.alerts.isShown(notice));
}

TEST_F(ConnectionAlertsTest, AStalledQuoteServerIsANoticeThatGoesAfterFourSeconds) {
    testserver::TestServer server{mgrtest::kKey};
    ASSERT_TRUE(server.listen(testserver::Channel::Quote, 0));
    // The server takes the login and the request and sends nothing back.
    server.setConnectionSetup(testserver::Channel::Quote, {false, true});
    QMBCCommDataManager::InitAllComm();
    // The server was told to listen on port 0, which leaves the choice to the system, so the real
    // port is asked for here.
    QMBCCommDataManager::SetHQAddress("127.0.0.1", server.port(testserver::Channel::Quote), true);
    QMBCCommDataManager::InitComm(nullptr, 0);
    // The request is 2 bytes plus 26 zero bytes, 28 in all. Both parts are built with explicit
    // lengths because a zero byte would end a C string.
    const std::string request = std::string("\x01\x02", 2) + std::string(26, '\0');
    ManagerProbe::SendData(*g_pComm, request.data(), static_cast<std::int32_t>(request.size()));
    // The connection is made and both frames are there before the clock runs.
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return server.quoteFrames().size() >= 2; }));
    // Nothing may show at 39.9 s; the next step reaches 40.1 s, just past the beat that reports
    // the stall.
    loop->advance(39.9);
    EXPECT_TRUE(messages().empty());
    loop->advance(0.2);
    ASSERT_EQ(messages(), std::vector<std::string>{"行情服务器无响应，正在重新连接⋯⋯"});
    const platform::AlertId notice = comm.alerts.last()->id;
    EXPECT_EQ(comm.alerts.last()->content.alignment, 1);
    // Shown at the beat of 40 s.
    loop->advance(3.8);
    EXPECT_TRUE(comm.alerts.isShown(notice));
    loop->advance(0.2);
    EXPECT_FALSE(comm.alerts.isShown(notice));
}
