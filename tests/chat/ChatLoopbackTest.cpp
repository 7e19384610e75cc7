// The chat engine against the loopback test server over real sockets, with
// its timers on the virtual clock: the login, the first poll with the
// system messages and the new cursor file, a message and the advisor's
// answer on the next poll, and the expired session that logs in again.
#include "ChatTestSupport.h"
#include "comm/JYServiceLoginData.h"
#include "comm/TradeCipher.h"
#include "support/TestSupport.h"
#include "testserver/ChatScript.h"
#include "testserver/TestServer.h"

#include <gtest/gtest.h>

#include <string>

using testserver::Channel;
using testsupport::processEventsAndClockUntil;
using testsupport::processEventsUntil;
namespace chat = testserver::chat;

namespace {

class ChatLoopbackTest : public shelltest::LaunchTest {
protected:
    void SetUp() override {
        LaunchTest::SetUp();
        controls = testserver::installChatScript(server);
        ASSERT_TRUE(server.listen(Channel::Info, 0));
        launch(0);
        SetTradeCipherKey(mgrtest::kKey);
        JYServiceLoginData::CopyField(g_pJYLoginData->m_version, "1.02.038");
        QMBCCommDataManager::InitAllComm();
        QMBCCommDataManager::SetZXAddress("127.0.0.1", server.port(Channel::Info), true);
        if (!g_ayIMGroudData) g_ayIMGroudData = std::make_unique<QMBIMUserInfoList>();
        SetRecordField(loginData.fundAccount, chattest::kFund);
        engine = QMBIMLoginAndUserInfoData::CreateCommHandle();
    }
    void TearDown() override {
        QMBIMLoginAndUserInfoData::ReleaseCommHandle();
        LaunchTest::TearDown();
    }
    std::string cursorFile() const { return docs.data() + "Log/IMSystemMsgID.ini"; }

    testserver::TestServer server{mgrtest::kKey};
    std::shared_ptr<chat::ChatControls> controls;
    QMBIMLoginAndUserInfoData* engine = nullptr;
};

}  // namespace

TEST_F(ChatLoopbackTest, LoginPollMessageAnswerAndSystemMessages) {
    engine->BeginTimer(1, 1);
    ASSERT_TRUE(processEventsAndClockUntil([&] { return engine->m_bLogin && controls->sessions() == 1 &&
                                                        !engine->m_cWaitRecvData; }));
    EXPECT_EQ(controls->logins(), 1);
    ASSERT_EQ(g_ayIMGroudData->size(), 3u);
    EXPECT_EQ(chattest::bufferText((*g_ayIMGroudData)[0]->m_strUin), chat::kOwnUin);
    EXPECT_EQ(chattest::bufferText((*g_ayIMGroudData)[1]->m_strName), chat::kAdvisorName);

    // The first poll brought both system messages, their breaks as CR LF, and the cursor.
    ASSERT_TRUE(processEventsUntil([&] { return engine->m_ayShowMsg.size() == 2; }));
    EXPECT_EQ(engine->m_ayShowMsg[0], "今日开市时间9:30。\r\n请留意风险。|系统公告");
    ASSERT_TRUE(processEventsUntil([&] { return testsupport::readFile(cursorFile()) == "1002"; }));

    // A message to the advisor; the next poll brings the answer.
    QMBCHqDataBuffer msg;
    msg.CopyStr("hello\r\nthere");
    engine->SessionWQ(&msg);
    ASSERT_TRUE(processEventsAndClockUntil([&] { return controls->sent().size() == 1 && !engine->m_cWaitRecvData; }));
    EXPECT_EQ(controls->sent()[0].to, chat::kAdvisorUin);
    EXPECT_EQ(controls->sent()[0].text, "hello\x03there");

    controls->addSystemMessage("新消息", "第三条");
    loop->advance(QMBIMLoginAndUserInfoData::kPollSeconds);
    ASSERT_TRUE(processEventsUntil([&] { return !engine->m_QMBIMWakeupUser.empty() && engine->m_ayShowMsg.size() == 3; }));
    const auto& answer = *engine->m_QMBIMWakeupUser.back()->m_pData;
    EXPECT_EQ(answer.m_strUin, chat::kAdvisorUin);
    EXPECT_EQ(answer.m_strName, chat::kAdvisorName);
    EXPECT_EQ(answer.m_strDetail, std::string(chat::kAnswerPrefix) + "hello\r\nthere");
    EXPECT_EQ(engine->m_ayShowMsg[2], "第三条|新消息") << "only what is newer than the cursor";
    ASSERT_TRUE(processEventsUntil([&] { return testsupport::readFile(cursorFile()) == "1003"; }));

    // The session expired: logged out, and logged in again a second later.
    controls->failNext(chat::kSessionExpired, "会话过期");
    const int sessionsBefore = controls->sessions();
    loop->advance(QMBIMLoginAndUserInfoData::kPollSeconds);
    ASSERT_TRUE(processEventsUntil([&] { return controls->sessions() == sessionsBefore + 1 && !engine->m_bLogin; }));
    ASSERT_TRUE(processEventsAndClockUntil([&] { return controls->logins() == 2 && engine->m_bLogin; }));
}

TEST_F(ChatLoopbackTest, AnUnknownAccountIsNotLoggedIn) {
    SetRecordField(loginData.fundAccount, "99999999");
    engine->BeginTimer(1, 1);
    ASSERT_TRUE(processEventsAndClockUntil([&] { return controls->logins() == 1 && !engine->m_cWaitRecvData; }));
    loop->advance(5);
    EXPECT_FALSE(engine->m_bLogin);
    EXPECT_EQ(controls->logins(), 1) << "no retry until the next BeginTimer";
    EXPECT_TRUE(g_ayIMGroudData->empty());
}
