// The connection managers and reply dispatchers against the loopback test
// server on real sockets; heartbeat and reconnection timers on the virtual clock.
#include "ManagerProbe.h"
#include "ManagerTestSupport.h"
#include "market/QuoteRecords.h"
#include "testserver/TestServer.h"
#include "testserver/Wire.h"

#include <gtest/gtest.h>

using commtest::bytes;
using commtest::DebugLogOn;
using commtest::le32;
using commtest::Record;
using mgrtest::AutoConnectWatch;
using mgrtest::RecordingListener;
using mgrtest::Screen;
using mgrtest::ScopedComm;
using testserver::Channel;
using testserver::ReplyWrapping;
using testserver::TestServer;
using testserver::TradeReply;
using testserver::TradeRequest;
using testsupport::processEventsUntil;

namespace {

// 67108864 bytes. The oversize cases below state one byte more than this.
constexpr std::int32_t kLimit = 64 * 1024 * 1024;
// The text 2003, the payload length 4 with its low byte first, then the four payload bytes.
const std::string kHeartbeatFrame = bytes("32 30 30 33 04 00 00 00 05 09 00 00");
// An answer the server pushes unasked.
const std::string kPush = bytes("01 0A 00 00 00 00 00 00") + std::string(8, '\0') + "pushed";

// A quote request of its own type: the 16-byte head and four bytes of codes.
std::string quoteRequest(std::uint16_t type) {
    // The type goes in the first two bytes, low byte first, so 0x0201 becomes 01 02. The remaining
    // 18 bytes stay zero, including the four after the head where a push registration keeps its
    // count.
    std::string packet(20, '\0');
    packet[0] = static_cast<char>(type & 0xFF);
    packet[1] = static_cast<char>(type >> 8);
    return packet;
}

// Two kinds of time run side by side here. Socket traffic is real and is awaited with
// processEventsUntil, while timers move when a test calls loop->advance. A test therefore waits
// for the traffic first and then moves the clock, or a timer could fire before the bytes it
// depends on have arrived.
class ConnectionLoopbackTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Port 0 lets the system choose a free port, so listening has to succeed before the
        // addresses below can be given the number.
        ASSERT_TRUE(server.listen(Channel::Quote, 0));
        ASSERT_TRUE(server.listen(Channel::Trade, 0));
        ASSERT_TRUE(server.listen(Channel::Info, 0));
        QMBCCommDataManager::InitAllComm();
        QMBCCommDataManager::SetHQAddress("127.0.0.1", server.port(Channel::Quote), true);
        QMBCCommDataManager::SetJYAddress("127.0.0.1", server.port(Channel::Trade), true);
        QMBCCommDataManager::SetZXAddress("127.0.0.1", server.port(Channel::Info), true);
        g_pComm->Add(&quote);
        g_pExchangeCommManager->Add(&tradeWire);
        g_pExchangeCommManagerZX->Add(&infoWire);
    }

    // Quote payloads the server received on a connection, in order.
    std::vector<std::string> quotePayloads(int connection) const {
        std::vector<std::string> out;
        for (const testserver::QuoteFrame& f : server.quoteFrames())
            if (f.connection == connection) out.push_back(f.payload);
        return out;
    }
    std::size_t countType(int connection, std::uint16_t type) const {
        std::size_t n = 0;
        for (const testserver::QuoteFrame& f : server.quoteFrames())
            if (f.connection == connection && f.type() == type) ++n;
        return n;
    }
    // Heartbeat frames the quote manager reported as handed to its session.
    std::size_t heartbeatsQueued() const {
        // Counts over all quote connections of the test and compares the whole frame. This is the
        // handing over, not the arrival; countType with HQ_HEARTBEAT tells what the server has
        // received on one connection.
        std::size_t n = 0;
        for (const Record& r : quote.of(COMM_EVENT_SEND))
            if (r.stage == COMM_STAGE_BEGIN && r.data == kHeartbeatFrame) ++n;
        return n;
    }
    // Every frame handed to the quote session has been written.
    bool quoteSessionIdle() {
        // No session counts as idle too. Tests that step the clock in long strides wait for this
        // between beats, so that a beat still being written does not hold up the next one.
        return processEventsUntil([] {
            const QMBCSession* s = ManagerProbe::Session(g_pComm);
            return !s || (!s->m_bBusy && !s->m_SendData.data());
        });
    }

    // Connects the quote connection; the server's connection once the login
    // answer has come back.
    int connectQuote() {
        // Both counts are taken before the connect because the records pile up over the whole
        // test. The login answer marks the end of the wait, since a quote session reports no
        // connected record that could be waited for.
        const int before = server.connectionCount(Channel::Quote);
        const std::size_t answers = quote.received().size();
        QMBCCommDataManager::InitComm(nullptr, 0);
        EXPECT_TRUE(processEventsUntil([&] { return quote.received().size() > answers; }));
        EXPECT_EQ(server.connectionCount(Channel::Quote), before + 1);
        return server.lastConnection(Channel::Quote);
    }
    // Connected, then asked again: the repeated connect's answer starts the
    // heartbeat. A pushed answer then reaches the listeners.
    int startHeartbeat() {
        // Expects exactly one connected record in total, so a test can call this once, and not
        // after another repeated connect. It leaves the clock 0.1 s on and two answers received:
        // the login's and the push.
        const int connection = connectQuote();
        QMBCCommDataManager::InitComm(nullptr, 0);
        loop->advance(0.1);
        EXPECT_EQ(quote.of(COMM_EVENT_CONNECTED).size(), 1u);
        const std::size_t answers = quote.received().size();
        server.sendQuoteAnswer(connection, kPush);
        EXPECT_TRUE(processEventsUntil([&] { return quote.received().size() > answers; }));
        return connection;
    }
    // Heartbeat ticks until the heartbeat has made a new session.
    bool tickUntilReconnected() {
        for (int i = 0; i < 20 && !ManagerProbe::Session(g_pComm); ++i) loop->advance(21);
        return ManagerProbe::Session(g_pComm) != nullptr;
    }
    // The argument is the number of connections already made: with 1 this waits for a second
    // connection and for its login to reach the server. It does not wait for the login's answer.
    bool waitForLogin(int connectionsBefore) {
        return processEventsUntil([&] {
            return server.connectionCount(Channel::Quote) > connectionsBefore &&
                   countType(server.lastConnection(Channel::Quote), HQ_LOGIN) == 1;
        });
    }
    // Answers every request of the action with the reply text in the wrapping.
    void answerAction(int action, ReplyWrapping wrapping, const std::string& token) {
        // The handler outlives this call, so it captures the wrapping and the token by value. The
        // reply is built from the request, which is how the key of the asking screen gets back to
        // it.
        server.setTradeHandler(action, [=](const TradeRequest& request) {
            testserver::ReplyText reply = testserver::replyTo(request);
            reply.field("ErrorNo", "0").field("Token", token);
            reply.grid({{"StockCode", "StockName"}, {"600000", "PFYH"}});
            return std::vector<TradeReply>{{reply.text(), wrapping}};
        });
    }

    // Members are destroyed from the last to the first. The communication globals go before the
    // listeners registered with them and before the server, and the virtual clock, on which their
    // timers run, goes last.
    testsupport::ScopedVirtualRunLoop loop;
    TestServer server{mgrtest::kKey};
    RecordingListener quote;
    RecordingListener tradeWire;
    RecordingListener infoWire;
    ScopedComm comm;
};

}  // namespace

TEST_F(ConnectionLoopbackTest, QuoteConnectionLogsInAndBeatsEveryTwentySeconds) {
    const int connection = connectQuote();
    ASSERT_EQ(quotePayloads(connection).size(), 1u);
    EXPECT_EQ(quotePayloads(connection)[0].size(), 148u);
    EXPECT_EQ(countType(connection, HQ_LOGIN), 1u);
    // The server answers a login with the first 16 bytes of the login packet, its head.
    EXPECT_EQ(quote.received()[0], quotePayloads(connection)[0].substr(0, 16)) << "the login answer reaches listeners";
    EXPECT_TRUE(quote.of(COMM_EVENT_CONNECTED).empty()) << "the quote session reports no connected record";

    // Asked again while up: a connected record answers after 0.1 s, on the same connection.
    EXPECT_EQ(QMBCCommDataManager::InitComm(nullptr, 0), 0);
    // The two steps reach 0.09 s and 0.11 s, one on either side of the 0.1 s delay.
    loop->advance(0.09);
    EXPECT_TRUE(quote.of(COMM_EVENT_CONNECTED).empty());
    loop->advance(0.02);
    ASSERT_EQ(quote.of(COMM_EVENT_CONNECTED).size(), 1u);
    EXPECT_EQ(quote.of(COMM_EVENT_CONNECTED)[0].kind, COMM_MSG_CONNECTED);
    EXPECT_EQ(server.connectionCount(Channel::Quote), 1);
    server.sendQuoteAnswer(connection, kPush);
    ASSERT_TRUE(processEventsUntil([&] { return quote.received().size() == 2; }));

    for (std::size_t n = 1; n <= 3; ++n) {
        SCOPED_TRACE(n);
        // The looks fall half a second before and after each beat. The first round reaches 19.5 s
        // and 20.5 s, the second 39.5 s and 40.5 s, leaving aside the 0.11 s already passed.
        loop->advance(n == 1 ? 19.5 : 19.0);
        EXPECT_EQ(heartbeatsQueued(), n - 1);
        loop->advance(1.0);
        EXPECT_EQ(heartbeatsQueued(), n);
        // The beat has to reach the server and the session has to be idle before the clock moves
        // again, because the clock can jump 19 s while the real socket has had no time to write.
        ASSERT_TRUE(processEventsUntil([&] { return countType(connection, HQ_HEARTBEAT) == n; }));
        ASSERT_TRUE(quoteSessionIdle());
    }
    // The answers refresh the connection and reach nobody.
    ASSERT_TRUE(processEventsUntil([&] { return ManagerProbe::Session(g_pComm)->m_tmCheckCommBegin >= 60.0; }));
    // The two are the login answer and the push. Three heartbeat answers have come in by now and
    // would make it five if they were passed on.
    EXPECT_EQ(quote.received().size(), 2u);
    EXPECT_EQ(server.connectionCount(Channel::Quote), 1);
    EXPECT_TRUE(comm.alerts.alerts().empty());
}

TEST_F(ConnectionLoopbackTest, ARepeatedConnectLeavesTheLiveQuoteConnectionOpenAndUsable) {
    const int connection = connectQuote();
    QMBCCommDataManager::InitComm(nullptr, 0);
    loop->advance(0.1);
    ASSERT_EQ(quote.of(COMM_EVENT_CONNECTED).size(), 1u);
    EXPECT_TRUE(ManagerProbe::Session(g_pComm)->IsConnect());

    const std::string request = quoteRequest(0x0201);
    // 1 means that a live session took the packet; 0 would mean that it was left waiting for a
    // connection.
    EXPECT_EQ(ManagerProbe::SendData(*g_pComm, request.data(), 20), 1) << "handed to the live session";
    ASSERT_TRUE(processEventsUntil([&] { return quotePayloads(connection).size() == 2; }));
    EXPECT_EQ(quotePayloads(connection)[1], request);
    EXPECT_TRUE(server.isOpen(connection));
    EXPECT_EQ(server.connectionCount(Channel::Quote), 1);
    // A session that has been put aside would be found here, as the dropped one is in the test of
    // the lost connection.
    EXPECT_TRUE(ManagerProbe::Parked(g_pComm).empty());
}

TEST_F(ConnectionLoopbackTest, SilentServerIsLeftAfterTheIdleLimitAndTheHeartbeatReconnects) {
    const int connection = startHeartbeat();
    // The server stays connected but stops answering, so the socket itself gives no sign that
    // anything is wrong.
    server.setStalled(connection, true);
    // Looked at halfway between ticks (the heartbeat runs from the connection's start).
    loop->advance(9.9);
    // The looks fall at 30 s, 50 s and so on. Of these, 1810 s and 1830 s lie within the bounds
    // checked below, so the connection must last beyond 1800 s and be given up within about one
    // and a half ticks.
    double endedAt = -1;
    for (int i = 0; i < 100; ++i) {
        loop->advance(20);
        if (!ManagerProbe::Session(g_pComm)->IsConnect()) {
            endedAt = loop->monotonicSeconds();
            break;
        }
        // The beats are still written although nobody answers them, so what ends the connection is
        // the missing answers and not a send that got stuck.
        ASSERT_TRUE(quoteSessionIdle());
    }
    EXPECT_GT(endedAt, 1800.0);
    EXPECT_LE(endedAt, 1831.0);
    EXPECT_TRUE(quote.of(COMM_EVENT_CLOSED).empty()) << "the idle end reports nothing";
    ASSERT_TRUE(processEventsUntil([&] { return !server.isOpen(connection); }));
    EXPECT_TRUE(comm.alerts.alerts().empty());

    // The next tick finds it down, reports it and reconnects a second later.
    QMBCSession* ended = ManagerProbe::Session(g_pComm);
    // From halfway between ticks this goes 0.2 s past the next one. The further steps reach 0.9 s
    // and 1.1 s after that tick, on either side of the one second wait, so the old session is
    // still in place at the first and replaced at the second.
    loop->advance(10.2);
    EXPECT_EQ(comm.reports(), std::vector<std::string>{"quote reconnecting"});
    EXPECT_TRUE(comm.alerts.alerts().empty());
    EXPECT_EQ(ManagerProbe::Session(g_pComm), ended);
    loop->advance(0.7);
    EXPECT_EQ(ManagerProbe::Session(g_pComm), ended);
    loop->advance(0.2);
    EXPECT_NE(ManagerProbe::Session(g_pComm), ended);
    EXPECT_TRUE(waitForLogin(1));
}

TEST_F(ConnectionLoopbackTest, DroppedQuoteConnectionComesBackAndTheHeartbeatWaitsUntilItAnswers) {
    const int connection = startHeartbeat();
    server.dropConnection(connection);
    ASSERT_TRUE(processEventsUntil([&] { return quote.of(COMM_EVENT_CLOSED).size() == 1; }));
    EXPECT_EQ(quote.of(COMM_EVENT_CLOSED)[0].stage, 1) << "ended by the other side";
    EXPECT_FALSE(ManagerProbe::Session(g_pComm));
    // The closed session has left its place in the manager but is kept aside.
    EXPECT_EQ(ManagerProbe::Parked(g_pComm).size(), 1u);

    // The next connection holds its answers at first.
    server.setConnectionSetup(Channel::Quote, {false, true});
    loop->advance(20.5);  // the tick finds no session
    EXPECT_EQ(comm.reports(), std::vector<std::string>{"quote reconnecting"});
    EXPECT_TRUE(comm.alerts.alerts().empty());
    EXPECT_FALSE(ManagerProbe::Session(g_pComm));
    loop->advance(1.0);
    ASSERT_TRUE(ManagerProbe::Session(g_pComm));
    ASSERT_TRUE(waitForLogin(1));
    const int again = server.lastConnection(Channel::Quote);
    // The flag marks a reconnection that nothing has confirmed yet, and the heartbeat stays silent
    // while it is set. Without that, beats would go to a server that has not answered.
    EXPECT_TRUE(ManagerOf(g_pComm)->m_cAutoOpen);
    EXPECT_EQ(ManagerOf(g_pComm)->m_nReConnectTimer, 2) << "the close and the attempt";

    // Nothing confirms the reconnection: the ticks pass idle.
    const std::size_t before = heartbeatsQueued();
    // Five ticks pass. They neither beat nor report a further reconnection, although the server
    // has said nothing.
    loop->advance(5 * 20.0);
    EXPECT_EQ(heartbeatsQueued(), before);
    EXPECT_EQ(comm.reports(), std::vector<std::string>{"quote reconnecting"});

    // The login's answer confirms it as a connected record would: the next
    // tick beats, and only that beat clears the count of closes.
    server.holdOutput(again, false);
    // The third answer is the second login's, after the first login's and the push.
    ASSERT_TRUE(processEventsUntil([&] { return quote.received().size() == 3; }));
    EXPECT_FALSE(ManagerOf(g_pComm)->m_cAutoOpen);
    EXPECT_EQ(ManagerOf(g_pComm)->m_nReConnectTimer, 2);
    loop->advance(20.0);
    EXPECT_EQ(heartbeatsQueued(), before + 1);
    EXPECT_EQ(ManagerOf(g_pComm)->m_nReConnectTimer, 0);
    EXPECT_TRUE(processEventsUntil([&] { return countType(again, HQ_HEARTBEAT) == 1; }));
}

// Each new connection answers its login and is dropped at once; the loader
// asks for a new one after every close, as it does. The answered logins do not
// clear the count of closes: the eleventh close stops the run with the alert.
TEST_F(ConnectionLoopbackTest, ConnectionsThatCloseAfterTheirLoginAnswerStopAtTheLimitOfCloses) {
    const int before = server.connectionCount(Channel::Quote);
    int made = 0;
    // The bound of 20 keeps the loop finite should no report come. The clock is not advanced here,
    // so no heartbeat can go out and clear the count of closes.
    for (; made < 20 && comm.reports().empty(); ++made) {
        const int connection = connectQuote();
        server.dropConnection(connection);
        ASSERT_TRUE(processEventsUntil([&] { return !ManagerProbe::Session(g_pComm); }));
    }
    // Ten closes pass without a report and the eleventh brings it. The counter is raised after
    // that round as well, so it equals the number of connections made.
    EXPECT_EQ(made, 11);
    EXPECT_EQ(server.connectionCount(Channel::Quote), before + 11);
    EXPECT_EQ(comm.reports(), std::vector<std::string>{"quote failing"});
}

TEST_F(ConnectionLoopbackTest, ThePushRegistrationGoesAgainOnEveryNewQuoteConnection) {
    // A registration of one code, then a request.
    std::string registration = quoteRequest(HQ_AUTO_PUSH);
    // Byte 16 is the low byte of the count. With the 8-byte slot added below, the packet is 28
    // bytes long and registers one code.
    registration[16] = 1;
    registration += std::string(8, '\0');
    const std::string request = quoteRequest(0x0201);
    const int first = connectQuote();
    ASSERT_EQ(ManagerProbe::SendData(*g_pComm, registration.data(), static_cast<std::int32_t>(registration.size())), 1);
    ASSERT_TRUE(processEventsUntil([&] { return quotePayloads(first).size() == 2; }));

    struct Case {
        const char* name;
        bool forced;  // a new server chosen, rather than the connection lost
    };
    const Case cases[] = {{"the connection lost", false}, {"a forced reconnection", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int before = server.lastConnection(Channel::Quote);
        const int count = server.connectionCount(Channel::Quote);
        if (c.forced) {
            QMBCCommDataManager::InitComm(nullptr, 0, true);
        } else {
            server.dropConnection(before);
            ASSERT_TRUE(processEventsUntil([&] { return !ManagerProbe::Session(g_pComm); }));
            // The session is gone, so the request is kept and the result is 0. Asking is also what
            // starts the new connection, as this branch makes no call to InitComm.
            EXPECT_EQ(ManagerProbe::SendData(*g_pComm, request.data(), static_cast<std::int32_t>(request.size())), 0);
        }
        ASSERT_TRUE(processEventsUntil([&] { return server.connectionCount(Channel::Quote) > count; }));
        const int now = server.lastConnection(Channel::Quote);
        // The forced case carries the login and the registration. After a lost connection the
        // request that was waiting follows them, which makes three.
        const std::size_t expected = c.forced ? 2 : 3;
        ASSERT_TRUE(processEventsUntil([&] { return quotePayloads(now).size() == expected; }));
        EXPECT_EQ(quotePayloads(now)[0].size(), 148u) << "the login first";
        EXPECT_EQ(quotePayloads(now)[1], registration) << "then the registration";
        if (!c.forced) {
            EXPECT_EQ(quotePayloads(now)[2], request);
        }
    }

    // Cancelled, nothing is registered again.
    std::string cancel = quoteRequest(HQ_AUTO_PUSH) + std::string(8, '\0');
    // The cancelling packet has the same 28 bytes but a count of zero. It takes the place of the
    // remembered registration.
    ASSERT_EQ(ManagerProbe::SendData(*g_pComm, cancel.data(), static_cast<std::int32_t>(cancel.size())), 1);
    const int last = server.lastConnection(Channel::Quote);
    // The two packets of this type are the registration repeated on this connection and the
    // cancellation just sent.
    ASSERT_TRUE(processEventsUntil([&] { return countType(last, HQ_AUTO_PUSH) == 2; }));
    const int count = server.connectionCount(Channel::Quote);
    QMBCCommDataManager::InitComm(nullptr, 0, true);
    ASSERT_TRUE(processEventsUntil([&] { return server.connectionCount(Channel::Quote) > count; }));
    const int fresh = server.lastConnection(Channel::Quote);
    EXPECT_NE(fresh, last);
    EXPECT_EQ(ManagerProbe::SendData(*g_pComm, request.data(), static_cast<std::int32_t>(request.size())), 1);
    // A repeated registration would go out between the login and the request, as it did above.
    // With the request in second place, its absence is settled without waiting any longer.
    ASSERT_TRUE(processEventsUntil([&] { return quotePayloads(fresh).size() == 2; }));
    EXPECT_EQ(quotePayloads(fresh)[1], request);
    EXPECT_EQ(countType(fresh, HQ_AUTO_PUSH), 0u);
}

TEST_F(ConnectionLoopbackTest, QuoteRequestsWaitingForTheConnectionGoOutInOrder) {
    // No quote host yet: the requests can only wait.
    g_curHQConnect->Empty();
    const std::string a = quoteRequest(0x0201), b = quoteRequest(0x0202), c = quoteRequest(0x0203);
    // Both calls return 0: the packet is kept, not lost. Below, m_bSendPrev stands for packets
    // still waiting and is cleared together with the list once they have gone.
    EXPECT_EQ(ManagerProbe::SendData(*g_pComm, a.data(), 20), 0);
    EXPECT_EQ(ManagerProbe::SendData(*g_pComm, b.data(), 20), 0);
    EXPECT_EQ(ManagerOf(g_pComm)->m_strSendData.size(), 2u) << "the second does not replace the first";
    EXPECT_TRUE(ManagerOf(g_pComm)->m_bSendPrev);

    QMBCCommDataManager::SetHQAddress("127.0.0.1", server.port(Channel::Quote), true);
    const int connection = connectQuote();
    // A new quote session reports no connected record: they go out once its login is answered.
    ASSERT_TRUE(processEventsUntil([&] { return quotePayloads(connection).size() == 3; }));
    EXPECT_EQ(quotePayloads(connection)[1], a);
    EXPECT_EQ(quotePayloads(connection)[2], b);
    EXPECT_TRUE(ManagerOf(g_pComm)->m_strSendData.empty());
    EXPECT_FALSE(ManagerOf(g_pComm)->m_bSendPrev);

    // Asked for while down, a request waits; a newer one on the new
    // connection goes out behind it.
    server.dropConnection(connection);
    ASSERT_TRUE(processEventsUntil([&] { return !ManagerProbe::Session(g_pComm); }));
    // No InitComm follows here. The request made while the connection is down both waits and
    // brings the new connection about.
    EXPECT_EQ(ManagerProbe::SendData(*g_pComm, a.data(), 20), 0);
    ASSERT_TRUE(waitForLogin(1));
    // This is taken by the live session at once, perhaps before the waiting packet has been
    // written. The order checked below, login, a, c, shows that it does not overtake the older
    // one.
    EXPECT_EQ(ManagerProbe::SendData(*g_pComm, c.data(), 20), 1);
    const int again = server.lastConnection(Channel::Quote);
    ASSERT_TRUE(processEventsUntil([&] { return quotePayloads(again).size() == 3; }));
    EXPECT_EQ(quotePayloads(again)[0].size(), 148u);
    EXPECT_EQ(quotePayloads(again)[1], a);
    EXPECT_EQ(quotePayloads(again)[2], c);
}

TEST_F(ConnectionLoopbackTest, TradeReplyReachesExactlyTheScreenThatAskedInEveryWrapping) {
    Screen owner(g_pExchangeComm.get()), other(g_pExchangeComm.get());
    g_pExchangeComm->Add(&owner);
    g_pExchangeComm->Add(&other);
    struct Case {
        const char* name;
        ReplyWrapping wrapping;
        bool recognised;
    };
    const Case cases[] = {
        {"compressed and enciphered", ReplyWrapping::CompressedEnciphered, true},
        {"compressed", ReplyWrapping::Compressed, true},
        {"plain", ReplyWrapping::Plain, true},
        {"enciphered only", ReplyWrapping::Enciphered, false},
    };
    // The first ask makes a session and returns 1. The session then stays up through all four
    // wrappings, the unrecognised one included, so the later asks return 2.
    int expectedConnect = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string token = std::string("TK-") + c.name;
        answerAction(132, c.wrapping, token);
        // The screens and the listener are shared by the four cases, so the counts are compared
        // with their values before the ask.
        const std::size_t keptBefore = owner.kept.size();
        const int offeredBefore = other.offered;
        const std::size_t repliesBefore = tradeWire.received().size();
        owner.wantToSend();
        EXPECT_EQ(QMBCCommDataManager::InitExchangeComm(nullptr, 0, false), expectedConnect);
        expectedConnect = 2;  // later asks find the connection up
        loop->advance(0.15);
        ASSERT_TRUE(processEventsUntil([&] { return tradeWire.received().size() > repliesBefore; }));

        const TradeRequest& request = server.tradeRequests().back();
        // The request carries the key of the screen that asked and the reply repeats it. A screen
        // finds by this key whether an offered reply is its own.
        EXPECT_EQ(request.field("IphoneKey"), std::to_string(owner.key()));
        EXPECT_EQ(request.action, 132);
        if (!c.recognised) {
            // The frame did arrive, as the wait on the wire listener has shown. It is the
            // dispatcher that offers an unreadable reply to no screen.
            EXPECT_EQ(other.offered, offeredBefore);
            EXPECT_EQ(owner.kept.size(), keptBefore);
            continue;
        }
        EXPECT_EQ(other.offered, offeredBefore + 1) << "every screen is offered the reply";
        EXPECT_TRUE(other.kept.empty()) << "and only its owner keeps it";
        ASSERT_EQ(owner.kept.size(), keptBefore + 1);
        const Screen::Kept& kept = owner.kept.back();
        EXPECT_EQ(kept.action, "132");
        EXPECT_EQ(kept.errorNo, "0");
        EXPECT_EQ(kept.token, token);
        EXPECT_EQ(mgrtest::cells(kept.grid),
                  (std::vector<std::vector<std::string>>{{"StockCode", "StockName"}, {"600000", "PFYH"}}));
        // The token is also stored in the shared login data, where it replaces the one from the
        // case before.
        EXPECT_EQ(JYServiceLoginData::FieldText(g_pJYLoginData->m_token), token);
    }
    EXPECT_EQ(server.connectionCount(Channel::Trade), 1);
    // At least one question for each of the four asks; more are allowed.
    EXPECT_GE(owner.asked, 4);
    EXPECT_EQ(owner.asked, other.asked) << "every screen is asked when the connection is up";
    EXPECT_TRUE(comm.alerts.alerts().empty());
    EXPECT_TRUE(server.problems().empty());
}

TEST_F(ConnectionLoopbackTest, InformationRequestGoesOverItsOwnConnection) {
    Screen reader(g_pExchangeCommZX.get(), "81");
    g_pExchangeCommZX->Add(&reader);
    answerAction(81, ReplyWrapping::CompressedEnciphered, "TI");
    reader.wantToSend();
    // Information requests have their own manager and dispatcher. The reader is registered with
    // that dispatcher, and the trade side must not open a connection for it.
    EXPECT_EQ(QMBCCommDataManager::InitExchangeCommZX(nullptr, 0, false), 1);
    ASSERT_TRUE(processEventsUntil([&] { return reader.kept.size() == 1; }));
    EXPECT_EQ(server.connectionCount(Channel::Info), 1);
    EXPECT_EQ(server.connectionCount(Channel::Trade), 0);
    EXPECT_EQ(server.tradeRequests().back().channel, Channel::Info);
}

TEST_F(ConnectionLoopbackTest, TradeConnectionEndsAnnounceTheAutoConnectNotificationAndTheNextAskReconnects) {
    AutoConnectWatch watch;
    Screen owner(g_pExchangeComm.get());
    g_pExchangeComm->Add(&owner);

    // Nobody listens on this port.
    std::uint16_t closedPort = 0;
    {
        // This server lives long enough to be given a free port. Leaving the block closes it, so a
        // connect to that number is refused at once and does not hang.
        TestServer gone{mgrtest::kKey};
        ASSERT_TRUE(gone.listen(Channel::Trade, 0));
        closedPort = gone.port(Channel::Trade);
    }
    // A port other than 0 is used for this connect. The later asks pass 0 and reach the server set
    // up by the fixture.
    EXPECT_EQ(QMBCCommDataManager::InitExchangeComm(nullptr, closedPort, false), 1);
    ASSERT_TRUE(processEventsUntil([&] { return !tradeWire.of(COMM_EVENT_CONNECT_FAILED).empty(); }));
    EXPECT_FALSE(ManagerProbe::Session(g_pExchangeCommManager));
    // A connect that failed is not counted as a close.
    EXPECT_EQ(ManagerOf(g_pExchangeCommManager)->m_nReConnectTimer, 0);
    // The looks at 0.45 s and 0.55 s enclose a delay of half a second after a failed connect.
    // After a connection that had been up, the notification takes a full second, checked further
    // down at 0.95 s and 1.05 s.
    loop->advance(0.45);
    EXPECT_TRUE(watch.times.empty());
    loop->advance(0.1);
    EXPECT_EQ(watch.times.size(), 1u);

    // The next ask makes a new session, which asks every screen once up.
    owner.wantToSend();
    answerAction(132, ReplyWrapping::CompressedEnciphered, "T1");
    EXPECT_EQ(QMBCCommDataManager::InitExchangeComm(nullptr, 0, false), 1);
    ASSERT_TRUE(processEventsUntil([&] { return owner.kept.size() == 1; }));

    server.dropConnection(server.lastConnection(Channel::Trade));
    ASSERT_TRUE(processEventsUntil([&] { return !tradeWire.of(COMM_EVENT_CLOSED).empty(); }));
    EXPECT_EQ(tradeWire.of(COMM_EVENT_CLOSED)[0].stage, 1);
    const double closedAt = loop->monotonicSeconds();
    loop->advance(0.95);
    EXPECT_EQ(watch.times.size(), 1u);
    loop->advance(0.1);
    ASSERT_EQ(watch.times.size(), 2u);
    EXPECT_NEAR(watch.times[1] - closedAt, 1.0, 1e-9);
    EXPECT_TRUE(tradeWire.of(COMM_EVENT_CONNECTING).size() >= 2u);
    EXPECT_TRUE(comm.alerts.alerts().empty());
}

TEST_F(ConnectionLoopbackTest, TunnelCarriesQuoteLoginAndTradeRepliesAsPosts) {
    // The flag is read when a connection is made, so it has to be set before the first InitComm.
    g_bUseCMWap = true;
    QMBCCommDataManager::InitComm(nullptr, 0);
    ASSERT_TRUE(processEventsUntil([&] { return quote.received().size() == 1; }));
    int quoteTunnel = 0;
    // Looks among the open connections for the tunnel and does not rely on the number of the last
    // one. The value 0 stands for none found.
    for (int c : server.openConnections(Channel::Quote))
        if (server.isTunnel(c)) quoteTunnel = c;
    ASSERT_NE(quoteTunnel, 0);
    EXPECT_EQ(countType(quoteTunnel, HQ_LOGIN), 1u);
    EXPECT_EQ(quote.received()[0], quotePayloads(quoteTunnel)[0].substr(0, 16));

    Screen owner(g_pExchangeComm.get());
    g_pExchangeComm->Add(&owner);
    answerAction(132, ReplyWrapping::CompressedEnciphered, "TT");
    owner.wantToSend();
    EXPECT_EQ(QMBCCommDataManager::InitExchangeComm(nullptr, 0, false), 1);
    // No event has been processed between the ask and this check, so the question to the screens
    // came from within InitExchangeComm itself. A direct connection asks them once it is up.
    EXPECT_EQ(owner.asked, 1) << "a tunnelled connection counts as up at once";
    ASSERT_TRUE(processEventsUntil([&] { return owner.kept.size() == 1; }));
    EXPECT_EQ(owner.kept[0].token, "TT");
    bool tradePosted = false;
    // Checks that the trade traffic went out as a post on a tunnelled connection. The reply alone
    // would look the same over a direct one.
    for (const testserver::TunnelPost& post : server.tunnelPosts())
        if (post.channel == Channel::Trade && server.isTunnel(post.connection)) tradePosted = true;
    EXPECT_TRUE(tradePosted);
    ASSERT_FALSE(server.tradeRequests().empty());
    EXPECT_TRUE(server.isTunnel(server.tradeRequests().back().connection));
}

TEST_F(ConnectionLoopbackTest, QuoteAnswerThatDoesNotInflateToItsSizeIsDroppedAndTheConnectionStays) {
    DebugLogOn log;
    const int connection = startHeartbeat();
    const std::string answer = bytes("01 03 00 00 07 00 00 00") + std::string(40, 'q');
    const auto size = static_cast<std::int32_t>(answer.size());
    struct Case {
        const char* name;
        std::string payload;
    };
    // The answer is 48 bytes long: 8 of head and 40 of content. The stated sizes are therefore
    // 67108865, 49 and 47, and the last case states the right size but a compressed length of
    // 100000, far more than the payload holds.
    const Case cases[] = {
        {"beyond the limit", mgrtest::zipAnswer(answer, kLimit + 1)},
        {"stated longer than it inflates", mgrtest::zipAnswer(answer, size + 1)},
        {"stated shorter than it inflates", mgrtest::zipAnswer(answer, size - 1)},
        {"compressed length past the payload", mgrtest::zipAnswer(answer, size, 100000)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::size_t received = quote.received().size();
        server.sendQuoteAnswer(connection, c.payload);
        // The good answer behind it shows the bad one has been dealt with.
        server.sendQuoteAnswer(connection, kPush);
        ASSERT_TRUE(processEventsUntil([&] { return quote.received().size() > received; }));
        EXPECT_EQ(quote.received().size(), received + 1) << "only the good answer reaches the listeners";
        EXPECT_EQ(quote.received().back(), kPush);
    }
    // A bad quote answer costs that one answer. The frame around it was whole, so the next frame
    // is still found; a bad trade reply ends its connection, as the next test shows.
    EXPECT_TRUE(quote.of(COMM_EVENT_CLOSED).empty());
    EXPECT_TRUE(server.isOpen(connection));
    EXPECT_EQ(server.connectionCount(Channel::Quote), 1);
    EXPECT_TRUE(ManagerProbe::Session(g_pComm)->IsConnect());
    EXPECT_NE(log.log().find("refused"), std::string::npos);
}

TEST_F(ConnectionLoopbackTest, TradeReplyThatWouldInflateBeyondItsSizeEndsTheConnection) {
    DebugLogOn log;
    AutoConnectWatch watch;
    Screen owner(g_pExchangeComm.get());
    g_pExchangeComm->Add(&owner);
    answerAction(132, ReplyWrapping::Compressed, "T0");
    owner.wantToSend();
    QMBCCommDataManager::InitExchangeComm(nullptr, 0, false);
    ASSERT_TRUE(processEventsUntil([&] { return owner.kept.size() == 1; }));

    // The text names the key of the waiting screen. Had it been inflated and passed on, the screen
    // would have been offered it, so an unchanged count of offers shows that it was stopped
    // earlier.
    const std::string text = "Action=132\r\nIphoneKey=" + std::to_string(owner.key()) + "\r\nErrorNo=0\r\n";
    const auto size = static_cast<std::int32_t>(text.size());
    struct Case {
        const char* name;
        std::string payload;
    };
    // The true size is stated one too high and one too low, and the oversize claim is made both in
    // clear and enciphered, so that the check is also reached behind the cipher.
    const Case cases[] = {
        {"beyond the limit", mgrtest::zlibReply(text, kLimit + 1)},
        {"enciphered and beyond the limit", mgrtest::enciphered(mgrtest::zlibReply(text, kLimit + 1))},
        {"stated longer than it inflates", mgrtest::zlibReply(text, size + 1)},
        {"stated shorter than it inflates", mgrtest::zlibReply(text, size - 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Read afresh in each round, because the round before ended its connection and the ask at
        // its end made a new one.
        const int connection = server.lastConnection(Channel::Trade);
        const std::size_t closed = tradeWire.of(COMM_EVENT_CLOSED).size();
        const int offered = owner.offered;
        const std::size_t notices = watch.times.size();
        // Sent as a finished frame, past the server's own reply building, which would state the
        // right size.
        server.sendRaw(connection, testserver::tradeFrame(c.payload));
        ASSERT_TRUE(processEventsUntil([&] { return tradeWire.of(COMM_EVENT_CLOSED).size() > closed; }));
        // The session ends the connection itself, yet reports the same stage as for an end by the
        // other side, so the manager treats both alike.
        EXPECT_EQ(tradeWire.of(COMM_EVENT_CLOSED).back().stage, 1);
        EXPECT_EQ(owner.offered, offered) << "no screen sees the reply";
        ASSERT_TRUE(processEventsUntil([&] { return !server.isOpen(connection); }));
        // Goes past the one second after which the end of a trade connection is announced; one
        // notification more is expected for each case.
        loop->advance(1.05);
        EXPECT_EQ(watch.times.size(), notices + 1);

        // The next ask reconnects and the screen gets its answer.
        const std::size_t kept = owner.kept.size();
        owner.wantToSend();
        EXPECT_EQ(QMBCCommDataManager::InitExchangeComm(nullptr, 0, false), 1);
        ASSERT_TRUE(processEventsUntil([&] { return owner.kept.size() > kept; }));
    }
    EXPECT_TRUE(comm.alerts.alerts().empty());
    EXPECT_NE(log.log().find("refused"), std::string::npos);
    EXPECT_EQ(log.log().find("IphoneKey"), std::string::npos) << "no reply text in the log";
}
