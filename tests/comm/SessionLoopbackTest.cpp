// Sessions against a peer on real loopback sockets; timers stay virtual.
#include "CommTestSupport.h"
#include "comm/ConnectionCutTestSupport.h"
#include "comm/QMBCDataSocket.h"
#include "comm/CommGlobals.h"
#include "comm/QMBCSession.h"
#include "comm/TradeCipher.h"

#include <gtest/gtest.h>

using commtest::bytes;
using commtest::LoopbackPeer;
using commtest::le32;
using commtest::quoteFrame;
using commtest::Record;
using commtest::RecordingManager;
using commtest::tradeFrame;
using testsupport::processEventsUntil;

namespace {

// Passed as Connect's transType it gives a trade session, which these tests see enciphering its
// requests; 0 gives a quote session, which sends a login frame as soon as it is connected.
constexpr std::int32_t kTrade = 0x2000;
// A quote frame is a four-byte marker, a little-endian length and the payload. Here the payload is
// 8 + 8 + 4 + 128 = 148 bytes, so the whole frame is 156; a change to any part must keep the 148
// in step.
const std::string kLoginFrame = "2003" + le32(148) + bytes("22 01 00 00 06 03 00 00") + std::string(8, '\0') +
                                bytes("10 00 40 80") + std::string(128, '\0');

// Gives each test a fresh peer, recording manager and session on a virtual clock. Socket traffic
// is real and needs the event loop to run, while time moves only through loop->advance.
class SessionLoopbackTest : public ::testing::Test {
protected:
    // The cipher key and the tunnel flag are process-wide. The key must be set before a trade
    // request is sent, as the expected enciphered bytes depend on it. Clearing the flag here also
    // covers a tunnel test that an ASSERT ended before its own reset.
    SessionLoopbackTest() {
        SetTradeCipherKey("12345678");
        g_bUseCMWap = false;
    }
    ~SessionLoopbackTest() override { SetTradeCipherKey(""); }

    // Counts records of every kind, connection events included. Callers assert the result because
    // they index into the records next.
    bool waitForRecords(std::size_t n) {
        return processEventsUntil([&] { return manager.records.size() >= n; });
    }
    // Counts only the payloads handed up, so send and connection events do not end the wait early.
    bool waitForReceived(std::size_t n) {
        return processEventsUntil([&] { return manager.received().size() >= n; });
    }

    // Members are destroyed in reverse order: the session goes first, while the manager it points
    // to, the peer and the run loop still exist.
    testsupport::ScopedVirtualRunLoop loop;
    LoopbackPeer peer;
    RecordingManager manager;
    QMBCSession session{&manager};
};

}  // namespace

TEST_F(SessionLoopbackTest, QuoteSessionLogsInAndExchangesFrames) {
    ASSERT_EQ(session.Connect("127.0.0.1", peer.port(), "", "", 0, 0), 1);
    ASSERT_TRUE(peer.waitForClient());
    ASSERT_TRUE(peer.waitForBytes(kLoginFrame.size()));
    EXPECT_EQ(peer.received, kLoginFrame);

    // Two frames in one write.
    const std::string loginAnswer = bytes("22 01 00 00 06 03 00 00") + std::string(8, '\0');
    // Both frames may come in with a single read, so the session has to find the second by the
    // first one's length and hand them up separately, in order.
    peer.send(quoteFrame(loginAnswer) + quoteFrame("second"));
    ASSERT_TRUE(waitForReceived(2));
    EXPECT_EQ(manager.received(), (std::vector<std::string>{loginAnswer, "second"}));

    // The heartbeat, then its answer, which nobody hears of.
    peer.received.clear();
    session.Send(nullptr, 0);
    // Sending nothing produces the heartbeat: 4 bytes of marker, 4 of length and 4 of payload make
    // 12.
    ASSERT_TRUE(peer.waitForBytes(12));
    EXPECT_EQ(peer.received, bytes("32 30 30 33 04 00 00 00 05 09 00 00"));
    peer.send(quoteFrame(bytes("05 09 00 00")));
    const std::optional<double> before = session.m_tmRequest;
    // The clock has to move before the answer is handled; otherwise the new stamp could equal the
    // old one and the wait below would see no change.
    loop->advance(5);
    ASSERT_TRUE(processEventsUntil([&] { return session.m_tmRequest != before; }));
    EXPECT_EQ(manager.received().size(), 2u);
    EXPECT_EQ(session.m_tmCheckCommBegin, session.m_tmRequest);
}

// The frame is 4 + 4 + 17 = 25 bytes. Cuts at 2, 6 and 12 fall in each of its parts, the last one
// after four payload bytes. One session serves all three cases, so state left over from one frame
// would spoil the next.
TEST_F(SessionLoopbackTest, HeaderAndPayloadCutAcrossReadsArriveWhole) {
    session.Connect("127.0.0.1", peer.port(), "", "", 0, 0);
    ASSERT_TRUE(peer.waitForBytes(kLoginFrame.size()));
    const std::string frame = quoteFrame("a frame cut twice");
    struct Cut {
        const char* name;
        std::size_t at;
    };
    const Cut cuts[] = {{"in the marker", 2}, {"in the length", 6}, {"in the payload", 12}};
    for (const Cut& c : cuts) {
        SCOPED_TRACE(c.name);
        // The wait below takes any record as a sign of progress, so those of the login or the
        // previous case must go first.
        manager.records.clear();
        peer.send(frame.substr(0, c.at));
        // The first piece has been read when its bytes are kept or a frame began.
        ASSERT_TRUE(processEventsUntil([&] { return session.m_nPacketFlagReceived > 0 || !manager.records.empty(); }));
        EXPECT_TRUE(manager.received().empty());
        peer.send(frame.substr(c.at));
        ASSERT_TRUE(waitForReceived(1));
        EXPECT_EQ(manager.received(), std::vector<std::string>{"a frame cut twice"});
    }
}

TEST_F(SessionLoopbackTest, LongFrameArrivesWholeAfterThreeChunks) {
    session.Connect("127.0.0.1", peer.port(), "", "", 0, 0);
    ASSERT_TRUE(peer.waitForBytes(kLoginFrame.size()));
    peer.received.clear();
    manager.records.clear();
    // 2492 bytes of payload and 8 of header make 2500, sent as 1024 + 1024 + 452. Progress is
    // reported at 1024 and 2048; the last chunk is reported as complete instead.
    std::string payload(2492, '\0');
    for (std::size_t i = 0; i < payload.size(); ++i) payload[i] = static_cast<char>(i * 7);
    session.Send(payload.data(), static_cast<std::int32_t>(payload.size()));
    ASSERT_TRUE(peer.waitForBytes(2500));
    ASSERT_TRUE(processEventsUntil([&] { return !manager.of(COMM_EVENT_SEND, COMM_STAGE_COMPLETE).empty(); }));
    EXPECT_EQ(peer.received, quoteFrame(payload));
    std::vector<std::int32_t> progress;
    for (const Record& r : manager.of(COMM_EVENT_SEND, COMM_STAGE_PROGRESS)) progress.push_back(r.soFar);
    EXPECT_EQ(progress, (std::vector<std::int32_t>{1024, 2048}));
}

TEST_F(SessionLoopbackTest, TradeSessionConnectsSendsEncipheredAndHearsTheClose) {
    ASSERT_EQ(session.Connect("127.0.0.1", peer.port(), "", "", kTrade, 0), 1);
    ASSERT_TRUE(waitForRecords(2));
    EXPECT_EQ(manager.records[0].kind, COMM_MSG_CONNECTING);
    EXPECT_EQ(manager.records[1].kind, COMM_MSG_CONNECTED);
    ASSERT_TRUE(peer.waitForClient());

    std::string request = "Action=1";
    session.Send(request.data(), 8);
    // A trade frame has a shorter header: 2 bytes of marker and 4 of length, here 8, then the 8
    // enciphered bytes of the request, 14 in all.
    ASSERT_TRUE(peer.waitForBytes(14));
    EXPECT_EQ(peer.received, bytes("D3 07 08 00 00 00 F3 06 2C A1 2B 1A FD C4"));

    const std::string reply = "Action=1\r\nErrorNo=0\r\n";
    peer.send(tradeFrame(reply));
    ASSERT_TRUE(waitForReceived(1));
    EXPECT_EQ(manager.received()[0], reply);

    peer.closeClient();
    ASSERT_TRUE(processEventsUntil([&] { return !manager.of(COMM_EVENT_CLOSED, 1).empty(); }));
    EXPECT_FALSE(session.IsConnect());
}

TEST_F(SessionLoopbackTest, ARefusedConnectionIsReportedByTheSessionsStatus) {
    std::int32_t closedPort = 0;
    {
        // The peer's scope ends before any connect, which leaves a port number that was just valid
        // but has no listener.
        LoopbackPeer gone;
        closedPort = gone.port();
    }
    struct Case {
        const char* name;
        std::int32_t transType;
        std::int32_t kind;
        std::int32_t event;
        std::int32_t stage;
    };
    // The same refusal is reported differently: a quote session already counts as connected once
    // its login is queued, so its manager hears of a close, not of a failed connect.
    const Case cases[] = {
        {"trade never connected", kTrade, COMM_MSG_CONNECT_FAILED, COMM_EVENT_CONNECT_FAILED, 1},
        {"quote counts as connected", 0, COMM_MSG_CLOSED, COMM_EVENT_CLOSED, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingManager records;
        QMBCSession s(&records);
        // Connect still answers 1, since the refusal only arrives later, through the manager.
        ASSERT_EQ(s.Connect("127.0.0.1", closedPort, "", "", c.transType, 0), 1);
        // Connecting and send events can precede the outcome, so the wait runs until the latest
        // record is neither.
        ASSERT_TRUE(processEventsUntil([&] {
            return !records.records.empty() && records.records.back().event != COMM_EVENT_CONNECTING &&
                   records.records.back().event != COMM_EVENT_SEND;
        }));
        const Record& last = records.records.back();
        EXPECT_EQ(last.kind, c.kind);
        EXPECT_EQ(last.event, c.event);
        EXPECT_EQ(last.stage, c.stage);
    }
}

// A connect to a listener that takes no more connections hangs; the session
// gives it up at its limit and reports it as a connect that failed by the
// network, its socket closed, nothing said before. The quote session, which
// counts as connected once its login is queued, ends the same way; so does a
// trade session in tunnel mode, which counts as connected at once: one limit
// for both.
TEST_F(SessionLoopbackTest, AConnectThatHangsIsGivenUpAtItsLimit) {
    mgrtest::FullAcceptQueue full;
    ASSERT_NE(full.port(), 0);
    struct Case {
        const char* name;
        std::int32_t transType;
        bool tunnel;
    };
    const Case cases[] = {{"trade", kTrade, false}, {"quote", 0, false}, {"trade through the tunnel", kTrade, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_bUseCMWap = c.tunnel;
        RecordingManager records;
        QMBCSession hanging(&records);
        ASSERT_EQ(hanging.Connect("127.0.0.1", full.port(), "", "", c.transType, 0), 1);
        // These rounds let real socket events through without moving the virtual clock, so the
        // limit cannot run out here.
        for (int round = 0; round < 20; ++round) QCoreApplication::processEvents();
        // Stops half a second short of the limit; the later advance of 0.5 lands exactly on it,
        // which pins the limit from both sides.
        loop->advance(QMBCSession::kConnectLimitSeconds - 0.5);
        for (int round = 0; round < 20; ++round) QCoreApplication::processEvents();
        EXPECT_TRUE(records.of(COMM_EVENT_CONNECT_FAILED).empty()) << "the connect still hangs";
        EXPECT_EQ(records.of(COMM_EVENT_CONNECTED).size(), c.tunnel ? 1u : 0u);
        loop->advance(0.5);
        const std::vector<Record> failed = records.of(COMM_EVENT_CONNECT_FAILED);
        ASSERT_EQ(failed.size(), 1u);
        EXPECT_EQ(failed.front().kind, COMM_MSG_CONNECT_FAILED);
        EXPECT_EQ(failed.front().stage, 1) << "given up, not closed on request";
        EXPECT_EQ(hanging.m_nSessionStatus, 0);
        // Passes either when the socket object is gone or when it remains with its handle at 0.
        EXPECT_FALSE(hanging.m_pSocket && hanging.m_pSocket->m_hSocket != 0) << "its socket is closed";
        // A second full limit passes to show that the timer does not fire again and report twice.
        loop->advance(QMBCSession::kConnectLimitSeconds);
        EXPECT_EQ(records.of(COMM_EVENT_CONNECT_FAILED).size(), 1u) << "once";
    }
    g_bUseCMWap = false;
}
