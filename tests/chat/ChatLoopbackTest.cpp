// The chat engine against the loopback test server over real sockets, with
// its timers on the virtual clock: the login, the first poll with the
// system messages and the new cursor file, a message and the advisor's
// answer on the next poll, and the expired session that logs in again.
// Then the talk area typed into while the information connection is cut:
// what was typed waits in order and reaches the server once when the
// connection is back, its replies' system messages are taken once, and a
// trade login change drops it. A message typed while a peer accepts the
// connection and drops it at once goes again after the reconnect, once, and
// is kept until its answer comes.
#include "ChatUiTestSupport.h"
#include "chat/VQUIIMFriendTalkingView.h"
#include "comm/ConnectionCutTestSupport.h"
#include "comm/JYServiceLoginData.h"
#include "comm/ManagerProbe.h"
#include "comm/TradeCipher.h"
#include "platform/NotificationCenter.h"
#include "shell/QMBUIBaseMessage.h"
#include "support/TestSupport.h"
#include "testserver/ChatScript.h"
#include "testserver/TestServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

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

// The talk area of a logged-in engine, a tab open to the advisor. The
// information connection is cut the way a lost network cuts it: its address
// leads nowhere and the server's side is closed.
class ChatOfflineLoopbackTest : public ChatLoopbackTest {
protected:
    void SetUp() override {
        ChatLoopbackTest::SetUp();
        window = platform::New<platform::UIWindow>(CGRectMake(0, 0, 1024, 768));
        window->makeKeyAndVisible();
        beforeLogIn();
        engine->BeginTimer(1, 1);
        ASSERT_TRUE(processEventsAndClockUntil(
            [&] { return engine->m_bLogin && controls->sessions() == 1 && !engine->m_cWaitRecvData; }));
        area = platform::New<VQUIIMFriendTalkingView>(CGRectMake(0, 0, 703, 600));
        window->addSubview(area);
        area->viewDidAppear(true);
        area->OnAddTalkView(chat::kAdvisorName, chat::kAdvisorUin);
        ASSERT_NE(area->curTalkView, nullptr);
    }
    virtual void beforeLogIn() {}
    void TearDown() override {
        if (area) area->removeFromSuperview();
        area.reset();
        window.reset();
        ChatLoopbackTest::TearDown();
    }
    static std::int32_t infoSessionStatus() {
        const QMBCSession* session = ManagerProbe::Session(g_pExchangeCommManagerZX);
        return session ? session->m_nSessionStatus : 0;
    }
    void cut() {
        const std::uint16_t unheard = mgrtest::unheardPort();
        ASSERT_NE(unheard, 0) << "a port nobody listens on";
        QMBCCommDataManager::SetZXAddress("127.0.0.1", unheard, true);
        server.dropConnection(server.lastConnection(Channel::Info));
        ASSERT_TRUE(processEventsUntil([] { return infoSessionStatus() == 0; }));
    }
    void mend() { QMBCCommDataManager::SetZXAddress("127.0.0.1", server.port(Channel::Info), true); }
    // What any screen's request on the information connection does.
    static void askForTheConnection() { QMBCCommDataManager::InitExchangeCommZX(nullptr, 0, false); }
    // Keys into the entry, then the send button.
    void send(const std::string& text) {
        chattest::typeInto(area->m_pTextView.get(), text);
        chattest::tapIn(*window, chattest::centreInWindow(area->m_pButtonOK.get()));
    }
    const std::string& transcript() const { return area->curTalkView->talkView->strContent; }
    // The chat requests the server had from the index on: "login", "poll",
    // or a message's "<GRID0>" block.
    std::vector<std::string> requestsFrom(std::size_t first) const {
        std::vector<std::string> seen;
        const auto& all = server.tradeRequests();
        for (std::size_t i = first; i < all.size(); ++i) {
            if (all[i].action == chat::kLogin)
                seen.push_back("login");
            else if (all[i].action == chat::kSession)
                seen.push_back(all[i].hasField("BankIndent") ? all[i].grid : "poll");
        }
        return seen;
    }
    std::vector<std::string> sentTexts() const {
        std::vector<std::string> texts;
        for (const chat::SentMessage& m : controls->sent()) texts.push_back(m.text);
        return texts;
    }

    std::shared_ptr<platform::UIWindow> window;
    std::shared_ptr<VQUIIMFriendTalkingView> area;
};

// How the device starts: without a cursor file (the cursor is "0"), or
// with the file of an earlier run.
struct CursorStart {
    const char* name;
    std::optional<std::string> file;
    std::size_t taken;  // system messages the first poll brings of the server's two (1001, 1002)
};

void PrintTo(const CursorStart& start, std::ostream* os) { *os << start.name; }

class ChatCursorLoopbackTest : public ChatOfflineLoopbackTest, public ::testing::WithParamInterface<CursorStart> {
protected:
    void beforeLogIn() override {
        if (!GetParam().file) return;
        std::filesystem::create_directories(docs.data() + "Log");
        testsupport::writeFile(cursorFile(), *GetParam().file);
    }
    void TearDown() override {
        platform::notificationCenter().removeObserver(this);
        ChatOfflineLoopbackTest::TearDown();
    }
    // The counts "IMRecvNewMsg" reports from now on.
    void observeCounts() {
        platform::notificationCenter().addObserver(
            this, QMBIMLoginAndUserInfoData::kRecvNewMsg, [this](const platform::Notification& n) {
                counts.push_back(n.userInfo ? n.userInfo->at(QMBIMLoginAndUserInfoData::kMsgCountKey) : "");
            });
    }
    std::vector<std::string> counts;
};

// How the information connection fails while a message is typed: a peer
// that accepts it and closes it at once (a gateway whose server is down), a
// port nobody listens on, or not at all.
struct TypedMeanwhile {
    enum class Cut { AcceptedThenDropped, Refused, None };
    const char* name;
    Cut cut;
};

void PrintTo(const TypedMeanwhile& row, std::ostream* os) { *os << row.name; }

class ChatTypedMeanwhileLoopbackTest : public ChatOfflineLoopbackTest,
                                       public ::testing::WithParamInterface<TypedMeanwhile> {};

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

// A message typed while the connection is down, then a poll while it
// waits: once the connection is back the message reaches the server once,
// with the poll, and its answer comes back into the tab.
TEST_F(ChatOfflineLoopbackTest, AMessageTypedOfflineGoesOnceWithThePollAfterTheReconnect) {
    ASSERT_NO_FATAL_FAILURE(cut());
    const int sessionsBefore = controls->sessions();
    const std::size_t before = server.tradeRequests().size();
    send("typed offline");
    EXPECT_NE(transcript().find("\ntyped offline\n"), std::string::npos) << "echoed at once";
    EXPECT_EQ(area->m_pTextView->text(), "");
    ASSERT_TRUE(testsupport::settle());
    loop->advance(QMBIMLoginAndUserInfoData::kPollSeconds);
    ASSERT_TRUE(testsupport::settle());
    EXPECT_EQ(controls->sessions(), sessionsBefore) << "nothing reached the server while cut";

    mend();
    // The next poll asks for the connection again.
    loop->advance(QMBIMLoginAndUserInfoData::kPollSeconds);
    ASSERT_TRUE(processEventsAndClockUntil([&] { return controls->sessions() > sessionsBefore; }));
    EXPECT_EQ(sentTexts(), std::vector<std::string>{"typed offline"});
    ASSERT_FALSE(controls->sent().empty());
    EXPECT_EQ(controls->sent()[0].to, chat::kAdvisorUin);
    EXPECT_EQ(requestsFrom(before), (std::vector<std::string>{"<GRID0>typed offline</GRID0>", "poll"}))
        << "the message, then one poll for the polls that waited";
    ASSERT_TRUE(processEventsUntil([&] { return transcript().find(chat::kAnswerPrefix) != std::string::npos; }));
    EXPECT_NE(transcript().find(std::string(chat::kAnswerPrefix) + "typed offline"), std::string::npos);

    loop->advance(QMBIMLoginAndUserInfoData::kPollSeconds);
    ASSERT_TRUE(processEventsAndClockUntil([&] { return controls->sessions() == sessionsBefore + 3; }));
    EXPECT_EQ(controls->sent().size(), 1u) << "not sent again";
}

// Two messages typed offline with polls between them: each arrives once,
// in the order typed, and the polls that waited go as one, where the first
// of them stood.
TEST_F(ChatOfflineLoopbackTest, TwoMessagesTypedOfflineArriveOnceInTheirOrder) {
    ASSERT_NO_FATAL_FAILURE(cut());
    const std::size_t before = server.tradeRequests().size();
    send("first");
    ASSERT_TRUE(testsupport::settle());
    loop->advance(QMBIMLoginAndUserInfoData::kPollSeconds);
    ASSERT_TRUE(testsupport::settle());
    send("second");
    ASSERT_TRUE(testsupport::settle());
    loop->advance(QMBIMLoginAndUserInfoData::kPollSeconds);
    ASSERT_TRUE(testsupport::settle());
    EXPECT_LT(transcript().find("\nfirst\n"), transcript().find("\nsecond\n"));
    EXPECT_EQ(server.tradeRequests().size(), before);

    mend();
    askForTheConnection();
    ASSERT_TRUE(processEventsAndClockUntil([&] { return controls->sent().size() >= 2; }))
        << "sent: " << controls->sent().size();
    EXPECT_EQ(requestsFrom(before), (std::vector<std::string>{"<GRID0>first</GRID0>", "poll", "<GRID0>second</GRID0>"}));
    EXPECT_EQ(sentTexts(), (std::vector<std::string>{"first", "second"}));
    loop->advance(QMBIMLoginAndUserInfoData::kPollSeconds);
    ASSERT_TRUE(testsupport::settle());
    EXPECT_EQ(controls->sent().size(), 2u) << "each once";
}

// A message whose request cannot be written (its partner's uin would add a
// line) is refused with a word and stays in the entry; the message that
// waited before it is untouched and goes when the connection is back.
TEST_F(ChatOfflineLoopbackTest, AMessageThatCannotBeWrittenLeavesTheWaitingOneAndSaysWhy) {
    ASSERT_NO_FATAL_FAILURE(cut());
    send("kept");
    ASSERT_TRUE(testsupport::settle());
    area->OnAddTalkView("Bad", "900109\r\nAction=1");
    ASSERT_EQ(area->curTalkView->talkName, "Bad");
    send("refused");
    EXPECT_EQ(alertMessages(), std::vector<std::string>{QMBIMTalkArea::kNotWritable});
    EXPECT_EQ(area->m_pTextView->text(), "refused") << "the text stays";
    EXPECT_EQ(transcript(), "") << "not echoed";

    mend();
    askForTheConnection();
    ASSERT_TRUE(processEventsAndClockUntil([&] { return !controls->sent().empty(); }));
    EXPECT_EQ(sentTexts(), std::vector<std::string>{"kept"});
    EXPECT_EQ(controls->sent()[0].to, chat::kAdvisorUin);
}

// Past the named number of unsent messages the next is refused, said, and
// kept in the entry; the waiting ones all go in order once the connection
// is back, and then the kept text can be sent.
TEST_F(ChatOfflineLoopbackTest, PastTheLimitOfUnsentMessagesTheTextStaysAndTheUserIsTold) {
    ASSERT_NO_FATAL_FAILURE(cut());
    const std::size_t most = QMBIMLoginAndUserInfoData::kMaxUnsentMessages;
    std::vector<std::string> typed;
    for (std::size_t i = 0; i < most; ++i) {
        typed.push_back("m" + std::to_string(i));
        send(typed.back());
        ASSERT_EQ(area->m_pTextView->text(), "") << typed.back();
    }
    EXPECT_TRUE(alertMessages().empty());
    send("one more");
    EXPECT_EQ(alertMessages(), std::vector<std::string>{QMBIMTalkArea::TooManyUnsentText()});
    EXPECT_EQ(area->m_pTextView->text(), "one more") << "the text stays";
    EXPECT_EQ(transcript().find("one more"), std::string::npos) << "not echoed";
    ASSERT_TRUE(testsupport::settle());

    mend();
    askForTheConnection();
    ASSERT_TRUE(processEventsAndClockUntil([&] { return controls->sent().size() >= most; }))
        << "sent: " << controls->sent().size() << ", waiting: " << engine->m_ayPendingSend.size();
    EXPECT_EQ(sentTexts(), typed);

    // The connection is back: the kept text goes.
    chattest::tapIn(*window, chattest::centreInWindow(area->m_pButtonOK.get()));
    EXPECT_EQ(area->m_pTextView->text(), "");
    ASSERT_TRUE(processEventsAndClockUntil([&] { return controls->sent().size() == most + 1; }));
    EXPECT_EQ(controls->sent().back().text, "one more");
}

// The session refusing what the connected report hands it (no cipher key)
// loses nothing: the message waits for the next report.
TEST_F(ChatOfflineLoopbackTest, AMessageTheSessionRefusesWaitsForTheNextConnection) {
    SetTradeCipherKey("");
    send("not yet");
    // The live connection reports itself connected again 0.1 s after it is asked for.
    loop->advance(1.0);
    ASSERT_TRUE(testsupport::settle());
    EXPECT_TRUE(controls->sent().empty());

    SetTradeCipherKey(mgrtest::kKey);
    askForTheConnection();
    ASSERT_TRUE(processEventsAndClockUntil([&] { return !controls->sent().empty(); }));
    EXPECT_EQ(sentTexts(), std::vector<std::string>{"not yet"});
}

// A message typed offline and a poll go out together at the reconnect, both
// with the cursor of before; the server answers each with the system
// message that came meanwhile and the same new cursor. It waits once and is
// announced once; a later poll with a newer one adds that.
TEST_P(ChatCursorLoopbackTest, SystemMessagesOfRequestsThatWentTogetherAreTakenOnce) {
    const std::size_t taken = GetParam().taken;
    EXPECT_EQ(engine->m_ayShowMsg.size(), taken) << "the first poll";
    EXPECT_EQ(testsupport::readFile(cursorFile()), "1002");
    observeCounts();

    ASSERT_NO_FATAL_FAILURE(cut());
    const std::size_t before = server.tradeRequests().size();
    controls->addSystemMessage("盘后通知", "今日提前休市。");
    send("typed offline");
    ASSERT_TRUE(testsupport::settle());
    loop->advance(QMBIMLoginAndUserInfoData::kPollSeconds);
    ASSERT_TRUE(testsupport::settle());

    mend();
    askForTheConnection();
    // The poll's reply, the second, brings the advisor's answer.
    ASSERT_TRUE(processEventsAndClockUntil(
        [&] { return transcript().find(chat::kAnswerPrefix) != std::string::npos; }));
    ASSERT_EQ(requestsFrom(before), (std::vector<std::string>{"<GRID0>typed offline</GRID0>", "poll"}));
    for (std::size_t i = before; i < server.tradeRequests().size(); ++i)
        EXPECT_EQ(server.tradeRequests()[i].field("Price"), "1002") << "went together";
    ASSERT_EQ(engine->m_ayShowMsg.size(), taken + 1) << "once";
    EXPECT_EQ(engine->m_ayShowMsg.back(), "今日提前休市。|盘后通知");
    EXPECT_EQ(counts, std::vector<std::string>{std::to_string(taken + 1)});
    EXPECT_EQ(testsupport::readFile(cursorFile()), "1003");

    controls->addSystemMessage("收盘提示", "请核对当日成交。");
    loop->advance(QMBIMLoginAndUserInfoData::kPollSeconds);
    ASSERT_TRUE(processEventsUntil([&] { return engine->m_ayShowMsg.size() == taken + 2; }));
    EXPECT_EQ(engine->m_ayShowMsg.back(), "请核对当日成交。|收盘提示");
    EXPECT_EQ(counts, (std::vector<std::string>{std::to_string(taken + 1), std::to_string(taken + 2)}));
    ASSERT_TRUE(processEventsUntil([&] { return testsupport::readFile(cursorFile()) == "1004"; }));
}

INSTANTIATE_TEST_SUITE_P(
    Devices, ChatCursorLoopbackTest,
    ::testing::Values(CursorStart{"fresh", std::nullopt, 2}, CursorStart{"restartBehind", std::string("1001"), 1},
                      CursorStart{"restartCurrent", std::string("1002"), 0}),
    [](const ::testing::TestParamInfo<CursorStart>& cursor) { return std::string(cursor.param.name); });

// The trade login changes while a typed message waits: what waits was
// written for the account that went, so it is dropped and the user is told
// once; after the reconnect nothing of it reaches the server, and the next
// login polls without it.
TEST_F(ChatOfflineLoopbackTest, ATradeLoginChangeDropsTheWaitingMessageAndSaysSo) {
    ASSERT_NO_FATAL_FAILURE(cut());
    const std::size_t before = server.tradeRequests().size();
    send("typed offline");
    ASSERT_TRUE(testsupport::settle());
    loop->advance(QMBIMLoginAndUserInfoData::kPollSeconds);
    ASSERT_TRUE(testsupport::settle());
    ASSERT_EQ(engine->UnsentMessageCount(), 1u);
    // The quote start-up's own boxes may come meanwhile.
    const std::string notice = QMBIMLoginAndUserInfoData::UnsentDroppedText(1);
    auto timesSaid = [&] {
        const std::vector<std::string> said = alertMessages();
        return std::count(said.begin(), said.end(), notice);
    };
    EXPECT_EQ(timesSaid(), 0);

    // As the dispatcher hears it when the trade account logs out.
    QMBUIBaseMessage::OnMsg(MSG_TRADE_LOGIN_CHANGED, platform::MsgParam(2), platform::MsgParam(0));
    EXPECT_FALSE(engine->m_bLogin);
    EXPECT_EQ(timesSaid(), 1);

    mend();
    askForTheConnection();
    ASSERT_TRUE(processEventsUntil([] { return infoSessionStatus() != 0; }));
    ASSERT_TRUE(testsupport::settle());
    // The next login: its first poll is the next chat request the server sees.
    engine->BeginTimer(1, 1);
    ASSERT_TRUE(processEventsAndClockUntil([&] { return engine->m_bLogin && !engine->m_cWaitRecvData; }));
    ASSERT_TRUE(processEventsAndClockUntil([&] { return requestsFrom(before).size() >= 2; }));
    EXPECT_EQ(requestsFrom(before), (std::vector<std::string>{"login", "poll"}));
    EXPECT_TRUE(controls->sent().empty());
    EXPECT_EQ(timesSaid(), 1) << "told once";
}

// A message typed while the information connection fails reaches the
// server once after the reconnect, and is kept until its answer comes: when
// the connection it went on was accepted and then dropped, it goes again;
// a repeated connected report of the connection that has it sends nothing
// again.
TEST_P(ChatTypedMeanwhileLoopbackTest, AMessageArrivesOnceAndIsKeptUntilItsAnswer) {
    using Cut = TypedMeanwhile::Cut;
    const Cut how = GetParam().cut;
    mgrtest::RecordingListener ends;
    g_pExchangeCommZX->Add(&ends);
    const auto endsOf = [&ends](std::int32_t event) { return ends.of(event).size(); };
    if (how == Cut::AcceptedThenDropped) {
        server.setConnectionSetup(Channel::Info, {.dropOnAccept = true});
        server.dropConnection(server.lastConnection(Channel::Info));
        ASSERT_TRUE(processEventsUntil([] { return infoSessionStatus() == 0; }));
    } else if (how == Cut::Refused) {
        ASSERT_NO_FATAL_FAILURE(cut());
    } else {
        server.holdOutput(server.lastConnection(Channel::Info), true);
    }
    const std::size_t closedBefore = endsOf(COMM_EVENT_CLOSED);
    const std::size_t failedBefore = endsOf(COMM_EVENT_CONNECT_FAILED);
    const int connectionsBefore = server.connectionCount(Channel::Info);
    const std::size_t before = server.tradeRequests().size();
    send("typed meanwhile");

    if (how != Cut::None) {
        ASSERT_TRUE(processEventsUntil([&] {
            return endsOf(COMM_EVENT_CLOSED) > closedBefore || endsOf(COMM_EVENT_CONNECT_FAILED) > failedBefore;
        }));
        ASSERT_TRUE(testsupport::settle());
        if (how == Cut::AcceptedThenDropped) {
            EXPECT_EQ(server.connectionCount(Channel::Info), connectionsBefore + 1) << "accepted";
            ASSERT_EQ(endsOf(COMM_EVENT_CLOSED), closedBefore + 1) << "connected, then closed";
            EXPECT_EQ(endsOf(COMM_EVENT_CONNECT_FAILED), failedBefore);
        } else {
            EXPECT_EQ(server.connectionCount(Channel::Info), connectionsBefore);
            EXPECT_GT(endsOf(COMM_EVENT_CONNECT_FAILED), failedBefore);
        }
        EXPECT_EQ(server.tradeRequests().size(), before) << "nothing reached the server";
        EXPECT_EQ(engine->UnsentMessageCount(), 1u) << "it waits again";
        EXPECT_EQ(engine->UnansweredMessageCount(), 0u);

        // Mended; the answers of the next connection wait to be let out.
        server.setConnectionSetup(Channel::Info, {.holdOutput = true});
        if (how == Cut::Refused) mend();
        // The next poll asks for the connection again.
        loop->advance(QMBIMLoginAndUserInfoData::kPollSeconds);
    }
    ASSERT_TRUE(processEventsAndClockUntil([&] { return !controls->sent().empty(); }));
    EXPECT_EQ(sentTexts(), std::vector<std::string>{"typed meanwhile"});
    EXPECT_EQ(engine->UnansweredMessageCount(), 1u) << "kept until its answer";
    EXPECT_EQ(engine->UnsentMessageCount(), 0u);

    // The connection that has it is reported up again: nothing goes again.
    askForTheConnection();
    loop->advance(1.0);
    ASSERT_TRUE(testsupport::settle());
    EXPECT_EQ(controls->sent().size(), 1u);
    EXPECT_EQ(engine->UnansweredMessageCount(), 1u);

    server.holdOutput(server.lastConnection(Channel::Info), false);
    ASSERT_TRUE(processEventsUntil([&] { return engine->UnansweredMessageCount() == 0; }));
    EXPECT_EQ(engine->UnsentMessageCount(), 0u);

    // A poll brings the advisor's answer; the message went once.
    server.setConnectionSetup(Channel::Info, {});
    const int sessions = controls->sessions();
    loop->advance(QMBIMLoginAndUserInfoData::kPollSeconds);
    ASSERT_TRUE(processEventsAndClockUntil([&] { return controls->sessions() > sessions; }));
    ASSERT_TRUE(processEventsUntil(
        [&] { return transcript().find(std::string(chat::kAnswerPrefix) + "typed meanwhile") != std::string::npos; }));
    EXPECT_EQ(sentTexts(), std::vector<std::string>{"typed meanwhile"}) << "once";
    EXPECT_EQ(transcript().find("\ntyped meanwhile\n"), transcript().rfind("\ntyped meanwhile\n"))
        << "echoed once";
}

INSTANTIATE_TEST_SUITE_P(
    Cuts, ChatTypedMeanwhileLoopbackTest,
    ::testing::Values(TypedMeanwhile{"acceptedThenDropped", TypedMeanwhile::Cut::AcceptedThenDropped},
                      TypedMeanwhile{"refusedPort", TypedMeanwhile::Cut::Refused},
                      TypedMeanwhile{"answered", TypedMeanwhile::Cut::None}),
    [](const ::testing::TestParamInfo<TypedMeanwhile>& row) { return std::string(row.param.name); });
