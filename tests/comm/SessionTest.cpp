/*
 * Drives a QMBCSession through a fake TCP client and a virtual run loop, so that connects, writes,
 * reads and time move only when a test moves them. The session reports to a recording manager, and
 * the tests compare the frames handed to the fake with the records the manager collected. The
 * usual order is Connect, connected(), finishWrite() for the quote login, then clearing records
 * and writes so that indexes start at the test's own traffic. The fixture's client() is the newest
 * fake, so a test that opens another session works on that session's connection from then on.
 */
#include "CommTestSupport.h"
#include "ManagerProbe.h"
#include "ManagerTestSupport.h"
#include "comm/CommGlobals.h"
#include "comm/QMBCDataSocket.h"
#include "comm/QMBCSession.h"
#include "comm/TradeCipher.h"
#include "probes/MoneyRequestProbe.h"

#include <gtest/gtest.h>

using commtest::bytes;
using commtest::DebugLogOn;
using commtest::FakeTcpClient;
using commtest::le32;
using commtest::quoteFrame;
using commtest::Record;
using commtest::RecordingManager;
using commtest::ScopedFakeTcp;
using commtest::tradeFrame;

namespace {

// Passed to Connect as its transType. A session opened with it reports connecting and connected
// and enciphers what it sends; with 0 it behaves as a quote session, which sends a login frame and
// reports neither.
constexpr std::int32_t kSessionTrade = 0x2000;

// The 148-byte login payload: type 0x0122, key 774, 16 code units, option 0x8040.
const std::string kLoginPayload =
    bytes("22 01 00 00 06 03 00 00") + std::string(8, '\0') + bytes("10 00 40 80") + std::string(128, '\0');
// Four mark bytes, the payload length 4 in little-endian order, then four payload bytes: 8 + 4 =
// 12, the total that the heartbeat's complete record must carry.
const std::string kSessionHeartbeatFrame = bytes("32 30 30 33 04 00 00 00 05 09 00 00");

// The idle, answer and stall checks of a quote session whose idle clock has
// started, by what the peer does.
struct CheckCase {
    const char* name;
    bool peerReads;       // each chunk handed over is written before the next tick
    bool peerPushes;      // a pushed answer arrives before each tick
    bool requests;        // a request goes out at each tick (else heartbeats only)
    double endsAfter;     // seconds after the idle clock started
    // Upper bound on the same clock. Both bounds are inclusive, and the checks run 20 s apart, so
    // the range leaves room for a limit that falls between two ticks.
    double endsBy;
    bool reportedAsDrop;  // else the idle end, which reports nothing
    // Expects exactly one "quote stalled" among the connection reports; when false, that list has
    // to stay empty.
    bool reportedStalled;
};
// Traced on the 20 s ticks: a request sent at 20 s is only 20 s old at 40 s, so 60 s is the first
// check past the 30 s limit, inside 50 to 60. In the pushing row the chunk is exactly 60 s old at
// 80 s, which is not yet more than 60, so the tick at 100 s ends it. The last row may end at 1800
// s or one tick later.
const CheckCase kCheckCases[] = {
    // The first request goes at 20 s; the first check more than 30 s later ends it.
    {"peer reads but never answers", true, false, true, 50, 60, true, true},
    {"peer stops reading and sends nothing", false, false, true, 50, 60, true, true},
    // Pushes keep the answer check quiet; the chunk out since 20 s ends it more than 60 s later.
    {"peer stops reading but pushes", false, true, true, 80, 100, true, false},
    // Heartbeats wait for no answer of their own: only the idle end comes.
    {"peer reads heartbeats and answers nothing", true, false, false, 1800, 1820, false, false},
};

// A loop whose fine clock stands still: only its coarse clock (the virtual
// time) moves.
class StillFineClockLoop : public platform::VirtualRunLoop {
public:
    // A check that measured with this clock would see no time pass, the session would not end
    // within the ticks allowed, and the lower bound in runChecks would fail.
    double monotonicSeconds() const override { return 0; }
};

class SessionTest : public ::testing::Test {
protected:
    // The key belongs to the whole process, not to a session, so it is set for each test. The
    // enciphered bytes expected below hold for this key alone.
    SessionTest() {
        SetTradeCipherKey("12345678");
        g_bUseCMWap = false;
    }
    ~SessionTest() override { SetTradeCipherKey(""); }

    // A quote session whose login frame has gone out.
    void connectQuote() {
        // A failed ASSERT here leaves only this helper, not the calling test, which would then go
        // on with a session that is not set up.
        ASSERT_EQ(session.Connect("10.0.0.1", 8001, "", "", 0, 0), 1);
        client()->connected();
        // The login frame is 8 + 148 = 156 bytes and fits one chunk, so a single finishWrite
        // leaves the session free to send at once.
        client()->finishWrite();
        manager.records.clear();
        client()->writes.clear();
    }
    // A quote session of its own whose login has gone out and been answered,
    // and whose idle clock has started with a first heartbeat.
    FakeTcpClient* startIdleClock(QMBCSession& quote) {
        // No connected() is needed: a quote session queues its login and counts as connected as
        // soon as Connect returns.
        quote.Connect("10.0.0.1", 8001, "", "", 0, 0);
        FakeTcpClient* fake = client();
        fake->finishWrite();
        // The answer repeats the first eight bytes of the login payload. It is reported as a
        // received frame, which is why the idle test later finds one complete record.
        fake->read(quoteFrame(bytes("22 01 00 00 06 03 00 00") + std::string(8, '\0')));
        // A null pointer with length 0 asks for a heartbeat. Writing it out on the next line
        // leaves no chunk pending, so the stall check starts with nothing to measure.
        quote.Send(nullptr, 0);
        fake->finishWrite();
        return fake;
    }
    // A trade session whose connection is up.
    void connectTrade() {
        // A trade session sends nothing of its own when the connection comes up, so there is no
        // login to finish or to clear, only the connecting and connected records.
        ASSERT_EQ(session.Connect("10.0.0.2", 7778, "", "", kSessionTrade, 0), 1);
        client()->connected();
        manager.records.clear();
    }
    // The fake made last, which need not be the one of the fixture's session once a test has
    // connected a second one.
    FakeTcpClient* client() { return tcp.last; }
    int send(const std::string& payload) {
        return session.Send(payload.data(), static_cast<std::int32_t>(payload.size()));
    }
    // One finishWrite can put the next chunk or the next waiting frame on its way, so this repeats
    // until the session is idle. The guard ends a loop that makes no progress after 100 rounds. It
    // looks at the fixture's session but finishes writes on the newest fake, so the two must
    // belong together.
    void finishAllWrites() {
        for (int guard = 0; guard < 100 && session.m_bBusy; ++guard) client()->finishWrite();
    }

    // Ticks of 20 s (a heartbeat, and what the case sends) on `clock`, the
    // loop installed now, until the session ends or 200 ticks have passed.
    void runChecks(const CheckCase& c, platform::VirtualRunLoop& clock) {
        // Stalls are reported through this process-wide receiver and not through the manager, so
        // the outcome has to be checked in two places.
        mgrtest::RecordingReports reports;
        setConnectionReports(&reports);
        RecordingManager records;
        QMBCSession quote(&records);
        FakeTcpClient* fake = startIdleClock(quote);
        const double start = clock.coarseMonotonicSeconds();
        // Also the sign that the session still runs. If all 200 ticks pass, 4000 s, it stays
        // negative and fails the lower bound.
        double endedAt = -1;
        for (int tick = 0; tick < 200 && endedAt < 0; ++tick) {
            clock.advance(20);
            // The push is read before this tick's checks, so the answer check finds recent data
            // each time while the unwritten chunk keeps ageing.
            if (c.peerPushes) fake->read(quoteFrame(bytes("01 0A 00 00 00 00 00 00") + std::string(8, '\0')));
            // Finishing the previous heartbeat keeps the stall check out of this case, so that the
            // idle limit alone can end it.
            if (!c.requests) {
                while (quote.m_bBusy) fake->finishWrite();
            } else if (c.peerReads) {
                while (quote.m_bBusy) fake->finishWrite();
                const std::string request(2000, 'r');
                // The frame is 2008 bytes, so after this call its first 1024 are out and 984 still
                // wait. The session is therefore busy when the checks run, although the peer keeps
                // reading.
                quote.Send(request.data(), static_cast<std::int32_t>(request.size()));
            } else if (tick == 0) {
                // One request is enough here: nothing finishes its first chunk, so that chunk
                // stays out from 20 s on and its age is what the stall check measures.
                const std::string request(2000, 'r');
                quote.Send(request.data(), static_cast<std::int32_t>(request.size()));
            }
            if (c.requests) {
                ASSERT_TRUE(quote.m_bBusy) << "a chunk is out at every check";
            }
            const int closes = fake->closes;
            // The checks run inside the heartbeat call, even when a waiting frame keeps the
            // heartbeat itself from going out. A session that is due to end has ended when this
            // returns.
            quote.Send(nullptr, 0);
            if (!quote.IsConnect()) {
                endedAt = clock.coarseMonotonicSeconds() - start;
                EXPECT_GT(fake->closes, closes);
            }
        }
        EXPECT_GE(endedAt, c.endsAfter);
        EXPECT_LE(endedAt, c.endsBy);
        // Stage 1 is the record of a drop and stage 0 that of a requested close. The checks may
        // cause the first but not the second, and the idle end causes neither.
        EXPECT_EQ(records.of(COMM_EVENT_CLOSED, 1).size(), c.reportedAsDrop ? 1u : 0u);
        EXPECT_TRUE(records.of(COMM_EVENT_CLOSED, 0).empty());
        EXPECT_EQ(reports.reports, c.reportedStalled ? std::vector<std::string>{"quote stalled"}
                                                     : std::vector<std::string>{});
        setConnectionReports(nullptr);
    }

    // Members are destroyed in reverse order: first the session, then the manager it holds a
    // pointer to, then the fake connection and last the loop.
    testsupport::ScopedVirtualRunLoop loop;
    ScopedFakeTcp tcp;
    RecordingManager manager;
    QMBCSession session{&manager};
};

}  // namespace

// The login is queued before the connection is up, and its 148-byte payload is 8 + 8 + 4 + 128.
// Since the session already counts as connected, the later connected() must add neither a record
// nor a second login.
TEST_F(SessionTest, QuoteConnectQueuesTheLoginFrameAndCountsAsConnectedAtOnce) {
    EXPECT_EQ(session.Connect("10.0.0.1", 8001, "", "", 0, 0), 1);
    EXPECT_TRUE(session.IsConnect());
    EXPECT_FALSE(session.IsExchange());
    ASSERT_EQ(client()->connects, std::vector<std::string>{"10.0.0.1:8001"});
    ASSERT_EQ(client()->writes.size(), 1u);
    EXPECT_EQ(client()->writes[0], "2003" + le32(148) + kLoginPayload);
    EXPECT_TRUE(manager.records.empty()) << "the quote connection reports no connect";
    client()->connected();
    EXPECT_TRUE(manager.records.empty());
    EXPECT_EQ(client()->writes.size(), 1u) << "no second login";
}

// Begin and complete are both there without any finishWrite, so complete means that the last bytes
// were handed over, not that they were written. A frame of one chunk has no progress record
// between them.
TEST_F(SessionTest, HeartbeatIsATwelveByteFrame) {
    connectQuote();
    EXPECT_EQ(session.Send(nullptr, 0), 1);
    ASSERT_EQ(client()->writes.size(), 1u);
    EXPECT_EQ(client()->writes[0], kSessionHeartbeatFrame);
    ASSERT_EQ(manager.records.size(), 2u);
    EXPECT_EQ(manager.records[0].stage, COMM_STAGE_BEGIN);
    EXPECT_EQ(manager.records[1].stage, COMM_STAGE_COMPLETE);
    EXPECT_EQ(manager.records[1].total, 12);
}

// The 2008-byte frame needs two chunks, so it is still under way when the heartbeat is asked for.
// The bytes written must be that frame alone, with no heartbeat inside or after it.
TEST_F(SessionTest, HeartbeatIsSkippedWhileAFrameWaits) {
    connectQuote();
    send(std::string(2000, 'q'));
    session.Send(nullptr, 0);
    finishAllWrites();
    EXPECT_EQ(client()->written(), quoteFrame(std::string(2000, 'q')));
}

// The clock starts at 0. The check at 1000 s finds the session alive, and the one at 1801 s is
// past the limit. With an answer at 1000 s the silence is only 801 s by then, so the session
// stays. The end closes the socket but leaves no closed record, of stage 0 or of stage 1.
TEST_F(SessionTest, IdleQuoteSessionEndsSilentlyAfter1800Seconds) {
    struct Case {
        const char* name;
        bool answerMidway;
        bool ended;
    };
    const Case cases[] = {{"no answer", false, true}, {"heartbeat answer at 1000 s", true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingManager records;
        QMBCSession quote(&records);
        FakeTcpClient* fake = startIdleClock(quote);
        loop->advance(1000);
        if (c.answerMidway) fake->read(quoteFrame(bytes("05 09 00 00")));
        quote.Send(nullptr, 0);
        fake->finishWrite();
        loop->advance(801);
        // Only the growth of the count is compared, so closes from before the deciding check do
        // not matter.
        const std::size_t closesBefore = static_cast<std::size_t>(fake->closes);
        quote.Send(nullptr, 0);
        EXPECT_EQ(!quote.IsConnect(), c.ended);
        EXPECT_EQ(static_cast<std::size_t>(fake->closes) > closesBefore, c.ended);
        EXPECT_TRUE(records.of(COMM_EVENT_CLOSED, 1).empty());
        EXPECT_TRUE(records.of(COMM_EVENT_CLOSED, 0).empty());
        EXPECT_EQ(records.of(COMM_EVENT_RECEIVE, COMM_STAGE_COMPLETE).size(), 1u)
            << "the login's answer is reported, heartbeat answers are not";
    }
}

TEST_F(SessionTest, IdleStallAndAnswerChecksRunWhateverIsQueued) {
    for (const CheckCase& c : kCheckCases) {
        SCOPED_TRACE(c.name);
        runChecks(c, loop.loop());
    }
}

// The session stamps reads and keeps its checks on the run loop's coarse
// clock: with only that clock moving, every check still comes due on time.
TEST_F(SessionTest, IdleStallAndAnswerChecksKeepTheCoarseClock) {
    StillFineClockLoop coarseOnly;
    // Each runChecks call makes and destroys its own session while this loop is installed.
    platform::setRunLoop(&coarseOnly);
    for (const CheckCase& c : kCheckCases) {
        SCOPED_TRACE(c.name);
        runChecks(c, coarseOnly);
    }
    // Puts the fixture's loop back before the local one goes out of scope, so that the installed
    // pointer does not outlive its loop.
    platform::setRunLoop(&loop.loop());
}

TEST_F(SessionTest, TradeRequestIsEncipheredInTheFrameNotInTheCallersBuffer) {
    ASSERT_EQ(session.Connect("10.0.0.2", 7778, "", "", kSessionTrade, 0), 1);
    ASSERT_EQ(manager.records.size(), 1u);
    EXPECT_EQ(manager.records[0].kind, COMM_MSG_CONNECTING);
    EXPECT_EQ(manager.records[0].event, COMM_EVENT_CONNECTING);
    // Unlike a quote session, a trade session is not connected until the socket says so.
    EXPECT_FALSE(session.IsConnect());
    client()->connected();
    ASSERT_EQ(manager.records.size(), 2u);
    EXPECT_EQ(manager.records[1].kind, COMM_MSG_CONNECTED);
    EXPECT_EQ(manager.records[1].event, COMM_EVENT_CONNECTED);
    EXPECT_TRUE(session.IsConnect());

    // Two mark bytes, the length 8 in little-endian order, then the eight cipher bytes that the
    // first vector of the cipher's own test lists for the same key and text.
    const std::string expected = bytes("D3 07 08 00 00 00 F3 06 2C A1 2B 1A FD C4");
    std::string request = "Action=1";
    EXPECT_EQ(session.Send(request.data(), 8), 1);
    // Enciphering twice gives the plain text back, so a session that worked in the caller's buffer
    // would put readable text on the wire when the buffer is sent again.
    EXPECT_EQ(request, "Action=1");
    client()->finishWrite();
    EXPECT_EQ(session.Send(request.data(), 8), 1) << "resending the same buffer";
    ASSERT_EQ(client()->writes.size(), 2u);
    EXPECT_EQ(client()->writes[0], expected);
    EXPECT_EQ(client()->writes[1], expected);
}

// A trade or information session frames a text that names a money action
// on any line only with the money road's pass (the confirmed-request
// service's, through the dispatcher's money send); a look-up goes as ever.
TEST_F(SessionTest, ATradeSessionSendsAMoneyTextOnlyWithItsPass) {
    struct Case {
        const char* name;
        std::string text;
        bool pass;
        bool goes;
    };
    // The refused rows show that looking at the first line, or for one spelling of the name, is
    // not enough: one order is named on the second line and one transfer has its name in capitals.
    const Case cases[] = {
        {"a look-up", "Action=116\r\nIphoneKey=1\r\n", false, true},
        {"an order", "Action=110\r\nIphoneKey=1\r\n", false, false},
        {"an order named on a later line", "IphoneKey=1\r\nAction=110\r\n", false, false},
        {"a bank transfer in capitals", "ACTION=126\r\nIphoneKey=1\r\n", false, false},
        {"an order with its pass", "Action=110\r\nIphoneKey=1\r\n", true, true},
    };
    connectTrade();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        client()->writes.clear();
        const auto size = static_cast<std::int32_t>(c.text.size());
        // The pass is an extra argument of Send. The rows without it use the same two-argument
        // call as other requests, which must still let a look-up through.
        const int taken = c.pass ? session.Send(c.text.data(), size, QMBMoneyRequestProbe::Pass()) : send(c.text);
        EXPECT_EQ(taken, c.goes ? 1 : 0);
        finishAllWrites();
        EXPECT_EQ(client()->writes.size(), c.goes ? 1u : 0u);
    }
}

TEST_F(SessionTest, TradeRequestWithoutACipherKeyIsNotSent) {
    connectTrade();
    SetTradeCipherKey("");
    EXPECT_EQ(send("Action=1"), 0);
    EXPECT_TRUE(client()->writes.empty());
}

// The frame is 8 + 2492 = 2500 bytes, cut into 1024 + 1024 + 452. A chunk goes out only when the
// one before has been written, and the third finishWrite finds nothing left.
TEST_F(SessionTest, LongFrameGoesOutIn1024ByteChunksEachAfterThePreviousWrite) {
    connectQuote();
    const std::string payload(2492, 'p');
    ASSERT_EQ(send(payload), 1);
    ASSERT_EQ(client()->writes.size(), 1u);
    client()->finishWrite();
    ASSERT_EQ(client()->writes.size(), 2u);
    client()->finishWrite();
    ASSERT_EQ(client()->writes.size(), 3u);
    client()->finishWrite();
    EXPECT_EQ(client()->writes.size(), 3u);
    EXPECT_EQ(client()->writes[0].size(), 1024u);
    EXPECT_EQ(client()->writes[1].size(), 1024u);
    EXPECT_EQ(client()->writes[2].size(), 452u);
    EXPECT_EQ(client()->written(), quoteFrame(payload));

    struct Expected {
        std::int32_t stage;
        std::int32_t soFar;
    };
    // The begin record already carries the full 2500 as soFar, not 0. The first two chunks report
    // progress and the last reports complete in its place, so three chunks make four records.
    const Expected expected[] = {{COMM_STAGE_BEGIN, 2500}, {COMM_STAGE_PROGRESS, 1024}, {COMM_STAGE_PROGRESS, 2048},
                                 {COMM_STAGE_COMPLETE, 2500}};
    ASSERT_EQ(manager.records.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(manager.records[i].kind, COMM_MSG_DATA);
        EXPECT_EQ(manager.records[i].event, COMM_EVENT_SEND);
        EXPECT_EQ(manager.records[i].stage, expected[i].stage);
        EXPECT_EQ(manager.records[i].total, 2500);
        EXPECT_EQ(manager.records[i].soFar, expected[i].soFar);
    }
}

// The later frames arrive in the middle of the first one. They must follow its last chunk whole
// and in order, each with its own begin and complete record.
TEST_F(SessionTest, FramesHandedOverWhileOneIsWrittenWaitInOrderBehindIt) {
    connectQuote();
    const std::string a(2492, 'a');
    send(a);
    client()->finishWrite();  // the second chunk of a is out
    send("bb");
    send("ccc");
    EXPECT_EQ(client()->writes.size(), 2u) << "nothing goes out before a's chunk has been written";
    finishAllWrites();
    EXPECT_EQ(client()->written(), quoteFrame(a) + quoteFrame("bb") + quoteFrame("ccc"));
    EXPECT_TRUE(manager.of(COMM_EVENT_SEND, COMM_STAGE_ABORTED).empty());
    const std::vector<Record> complete = manager.of(COMM_EVENT_SEND, COMM_STAGE_COMPLETE);
    ASSERT_EQ(complete.size(), 3u);
    EXPECT_EQ(complete[0].total, 2500);
    EXPECT_EQ(complete[1].data, quoteFrame("bb"));
    EXPECT_EQ(complete[2].data, quoteFrame("ccc"));
    EXPECT_EQ(manager.of(COMM_EVENT_SEND, COMM_STAGE_BEGIN).size(), 3u);
}

// Before the connection is up one text can wait. The second takes its place and brings a closed
// record of stage 2, apart from 0 for a request and 1 for a drop. After connecting, "second" and
// "third" go out and "first" does not.
TEST_F(SessionTest, ASecondFrameForASessionThatIsNotConnectedReportsAClose) {
    ASSERT_EQ(session.Connect("10.0.0.2", 7778, "", "", kSessionTrade, 0), 1);
    manager.records.clear();
    send("first");
    EXPECT_TRUE(manager.records.empty());
    send("second");
    ASSERT_EQ(manager.records.size(), 1u);
    EXPECT_EQ(manager.records[0].kind, COMM_MSG_CLOSED);
    EXPECT_EQ(manager.records[0].event, COMM_EVENT_CLOSED);
    EXPECT_EQ(manager.records[0].stage, 2);
    EXPECT_TRUE(client()->writes.empty());

    client()->connected();
    send("third");
    finishAllWrites();
    std::string second = "second";
    std::string third = "third";
    // The two texts are enciphered separately because each frame starts afresh from the key.
    TradeCipher("12345678", second.data(), second.size());
    TradeCipher("12345678", third.data(), third.size());
    EXPECT_EQ(client()->written(), tradeFrame(second) + tradeFrame(third));
}

// A write that takes nothing counts as a lost connection: the frame is reported as failed first,
// then the session as closed with the stage of a drop.
TEST_F(SessionTest, AWriteThatTakesNothingFailsTheFrameAndEndsTheSession) {
    connectQuote();
    client()->refuseWrites = true;
    send("lost");
    ASSERT_EQ(manager.records.size(), 3u);
    EXPECT_EQ(manager.records[0].stage, COMM_STAGE_BEGIN);
    EXPECT_EQ(manager.records[1].event, COMM_EVENT_SEND);
    EXPECT_EQ(manager.records[1].stage, COMM_STAGE_FAILED);
    EXPECT_EQ(manager.records[2].kind, COMM_MSG_CLOSED);
    EXPECT_EQ(manager.records[2].stage, 1);
    EXPECT_FALSE(session.IsConnect());
}

TEST_F(SessionTest, ReceivedFramesAreReportedByStage) {
    connectQuote();
    const std::string first = quoteFrame("answer one");
    const std::string second = quoteFrame("answer two");
    // The first read ends 12 bytes into the second frame: 8 of header and 4 of payload, hence the
    // progress record with "answ". Totals of received frames count the payload alone, while those
    // of sent frames include the header.
    client()->read(first + second.substr(0, 12));
    client()->read(second.substr(12));

    struct Expected {
        std::int32_t stage;
        std::int32_t total;
        std::int32_t soFar;
        std::string data;
    };
    const Expected expected[] = {
        {COMM_STAGE_BEGIN, 10, 0, ""},
        {COMM_STAGE_COMPLETE, 10, 10, "answer one"},
        {COMM_STAGE_BEGIN, 10, 0, ""},
        {COMM_STAGE_PROGRESS, 10, 4, "answ"},
        {COMM_STAGE_COMPLETE, 10, 10, "answer two"},
    };
    ASSERT_EQ(manager.records.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(manager.records[i].kind, COMM_MSG_DATA);
        EXPECT_EQ(manager.records[i].event, COMM_EVENT_RECEIVE);
        EXPECT_EQ(manager.records[i].stage, expected[i].stage);
        EXPECT_EQ(manager.records[i].total, expected[i].total);
        EXPECT_EQ(manager.records[i].soFar, expected[i].soFar);
        EXPECT_EQ(manager.records[i].data, expected[i].data);
        EXPECT_TRUE(manager.records[i].hasSocket);
    }
}

TEST_F(SessionTest, ReadsGoStraightIntoTheFrameBeingAssembled) {
    connectQuote();
    std::string payload(5000, '\0');
    // Neighbouring bytes differ and the pattern repeats only after 251, so bytes stored at a
    // slightly wrong place change the payload.
    for (std::size_t i = 0; i < payload.size(); ++i) payload[i] = static_cast<char>(i * 7 % 251);
    const std::string stream = quoteFrame(payload);
    client()->read(stream.substr(0, 1000));
    // 1000 bytes less the 8 of the header.
    ASSERT_EQ(session.m_ReceivedData.index(), 992);
    // Taken after the first part has arrived. The next check needs the block to stay where it is,
    // so it must have room for the whole payload from the start.
    const char* const block = session.m_ReceivedData.data();

    const int readsBefore = client()->reads;
    client()->read(stream.substr(1000, 1460));
    EXPECT_EQ(client()->lastInto, block + 992) << "the bytes land after the payload so far, in the frame's block";
    EXPECT_EQ(client()->reads - readsBefore, 1) << "a read that leaves room has taken all there was";
    client()->read(stream.substr(2460));
    EXPECT_EQ(client()->unread(), 0u);
    EXPECT_EQ(manager.received(), std::vector<std::string>{payload});

    std::vector<std::int32_t> progress;
    for (const Record& r : manager.of(COMM_EVENT_RECEIVE, COMM_STAGE_PROGRESS)) progress.push_back(r.soFar);
    // 2460 bytes read less the header give 2452. The last read completes the frame and so reports
    // complete, not progress.
    EXPECT_EQ(progress, (std::vector<std::int32_t>{992, 2452})) << "one progress record per read";
}

// The session has to look at its own state again after each record. That the whole second frame
// stays unread also shows that it had not read past the end of the first.
TEST_F(SessionTest, AListenerThatEndsTheSessionDuringAReadStopsTheReading) {
    connectQuote();
    manager.onNotify = [&](const CommNotifyInfo& info) {
        if (info.m_nEvent == COMM_EVENT_RECEIVE && info.m_nStage == COMM_STAGE_COMPLETE) session.CloseEx();
    };
    client()->read(quoteFrame("one") + quoteFrame("two"));
    EXPECT_EQ(manager.received(), std::vector<std::string>{"one"});
    EXPECT_EQ(client()->unread(), quoteFrame("two").size()) << "the rest stays with the closed connection";
    EXPECT_FALSE(session.IsConnect());
}

TEST_F(SessionTest, AHeaderCutAcrossReadsIsStillRecognised) {
    const std::string stream = quoteFrame("payload");
    // The header has 8 bytes, so 1 to 7 are all the places where a cut can fall inside it. Until
    // it is whole the length is unknown, and not even a begin record may appear.
    for (std::size_t at = 1; at < 8; ++at) {
        SCOPED_TRACE(at);
        RecordingManager records;
        QMBCSession quote(&records);
        quote.Connect("10.0.0.1", 8001, "", "", 0, 0);
        client()->read(stream.substr(0, at));
        EXPECT_TRUE(records.records.empty());
        client()->read(stream.substr(at));
        EXPECT_EQ(records.received(), std::vector<std::string>{"payload"});
    }
}

TEST_F(SessionTest, TradeRepliesAreReportedAsTheyArrive) {
    connectTrade();
    const std::string reply = "Action=1\r\nErrorNo=0\r\n";
    // A stray zero byte comes first and must be skipped, and the cut after three bytes falls
    // between the frame's mark and its length. Replies are passed on as received, without
    // deciphering, and an empty one is still reported.
    const std::string stream = bytes("00") + tradeFrame(reply) + tradeFrame("");
    client()->read(stream.substr(0, 3));
    client()->read(stream.substr(3));
    EXPECT_EQ(manager.received(), (std::vector<std::string>{reply, ""}));
}

TEST_F(SessionTest, OversizeFrameIsRefusedLoggedAndTheConnectionClosed) {
    DebugLogOn log;
    connectQuote();
    // The header alone, announcing one byte more than 64 MiB (67108865), is enough for the
    // refusal. The good frame before it is delivered, the one after it is not.
    client()->read(quoteFrame("before") + "2003" + le32(64 * 1024 * 1024 + 1) + quoteFrame("after"));
    EXPECT_EQ(manager.received(), std::vector<std::string>{"before"});
    const std::vector<Record> closed = manager.of(COMM_EVENT_CLOSED, 1);
    ASSERT_EQ(closed.size(), 1u);
    EXPECT_EQ(closed[0].kind, COMM_MSG_CLOSED);
    EXPECT_FALSE(session.IsConnect());
    EXPECT_GE(client()->closes, 1);
    EXPECT_NE(log.log().find(std::to_string(64 * 1024 * 1024 + 1)), std::string::npos);
}

// Unlike CloseEx, Close lets the running read finish: "two" is still delivered and the closed
// record comes last, with stage 0. The flag keeps the second frame from asking again.
TEST_F(SessionTest, CloseAskedDuringANotificationWaitsForTheStepToEnd) {
    connectQuote();
    bool closedInside = false;
    manager.onNotify = [&](const CommNotifyInfo& info) {
        if (info.m_nEvent == COMM_EVENT_RECEIVE && info.m_nStage == COMM_STAGE_COMPLETE && !closedInside) {
            closedInside = true;
            session.Close();
            EXPECT_TRUE(session.IsConnect()) << "not yet";
        }
    };
    client()->read(quoteFrame("one") + quoteFrame("two"));
    EXPECT_EQ(manager.received(), (std::vector<std::string>{"one", "two"}));
    ASSERT_FALSE(manager.records.empty());
    EXPECT_EQ(manager.records.back().kind, COMM_MSG_CLOSED);
    EXPECT_EQ(manager.records.back().stage, 0);
    EXPECT_FALSE(session.IsConnect());
}

TEST_F(SessionTest, EndingsAreReportedByWhatEndedTheSession) {
    struct Case {
        const char* name;
        std::int32_t transType;
        bool connect;
        std::function<void(QMBCSession&, FakeTcpClient&)> end;
        std::int32_t kind;
        std::int32_t event;
        std::int32_t stage;
    };
    // Two things choose the record: whether the connection was up, which tells closed from connect
    // failed, and who ended it, with stage 0 for a request and 1 for the peer.
    const Case cases[] = {
        {"quote closed on request", 0, true, [](QMBCSession& s, FakeTcpClient&) { s.Close(); }, COMM_MSG_CLOSED,
         COMM_EVENT_CLOSED, 0},
        {"quote dropped by the peer", 0, true, [](QMBCSession&, FakeTcpClient& c) { c.dropped(); },
         COMM_MSG_CLOSED, COMM_EVENT_CLOSED, 1},
        {"trade refused", kSessionTrade, false, [](QMBCSession&, FakeTcpClient& c) { c.refused("refused"); },
         COMM_MSG_CONNECT_FAILED, COMM_EVENT_CONNECT_FAILED, 1},
        {"trade connect given up on request", kSessionTrade, false, [](QMBCSession& s, FakeTcpClient&) { s.Close(); },
         COMM_MSG_CONNECT_FAILED, COMM_EVENT_CONNECT_FAILED, 0},
        {"trade dropped", kSessionTrade, true, [](QMBCSession&, FakeTcpClient& c) { c.dropped("reset"); },
         COMM_MSG_CLOSED, COMM_EVENT_CLOSED, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingManager records;
        QMBCSession s(&records);
        s.Connect("10.0.0.3", 9000, "", "", c.transType, 0);
        if (c.connect) client()->connected();
        records.records.clear();
        c.end(s, *client());
        ASSERT_EQ(records.records.size(), 1u);
        EXPECT_EQ(records.records[0].kind, c.kind);
        EXPECT_EQ(records.records[0].event, c.event);
        EXPECT_EQ(records.records[0].stage, c.stage);
        EXPECT_EQ(s.m_nSessionStatus, 0);
        s.Close();
        EXPECT_EQ(records.records.size(), 1u) << "an ended session reports no second end";
    }
}

// Later closes, the end call and ten seconds of loop time must all stay silent, so no delayed
// record may be left behind either.
TEST_F(SessionTest, CloseExReportsNothingNowOrLater) {
    connectQuote();
    session.CloseEx();
    EXPECT_FALSE(session.IsConnect());
    session.Close();
    session.OnSessionEnd();
    loop->advance(10);
    EXPECT_TRUE(manager.records.empty());
}

TEST_F(SessionTest, CloseWritesTheDebugLogLineOfItsRole) {
    DebugLogOn log;
    connectQuote();
    session.Close();
    EXPECT_NE(log.log().find("行情手动断开连接"), std::string::npos);
}

TEST_F(SessionTest, ConnectingASessionThatHasASocketReportsConnectedAfterATenthOfASecond) {
    struct Case {
        const char* name;
        std::int32_t transType;
        bool up;  // the connection is up before the repeated connect
        std::int32_t statusAfter;
    };
    const Case cases[] = {
        {"live quote connection stays connected", 0, true, 2},
        {"live trade connection stays connected", kSessionTrade, true, 2},
        {"trade connection still starting", kSessionTrade, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingManager records;
        QMBCSession s(&records);
        ASSERT_EQ(s.Connect("10.0.0.2", 7778, "", "", c.transType, 0), 1);
        if (c.up) client()->connected();
        client()->finishWrite();
        records.records.clear();
        const std::int32_t statusBefore = s.m_nSessionStatus;

        // Connect answers 2 when the session already has a socket, against 1 for a started
        // connection and 0 for one that cannot start.
        EXPECT_EQ(s.Connect("10.0.0.2", 7778, "", "", c.transType, 0), 2);
        EXPECT_EQ(client()->connects.size(), 1u) << "the connection stays as it is";
        loop->advance(0.09);
        EXPECT_TRUE(records.records.empty());
        EXPECT_EQ(s.m_nSessionStatus, statusBefore);
        // Now 0.11 s have passed, just beyond the tenth of a second; at 0.09 s nothing could be
        // reported yet.
        loop->advance(0.02);
        ASSERT_EQ(records.records.size(), 1u);
        EXPECT_EQ(records.records[0].kind, COMM_MSG_CONNECTED);
        EXPECT_EQ(records.records[0].event, COMM_EVENT_CONNECTED);
        // The connected record does not change the status: a trade connection that is still
        // starting stays at 1.
        EXPECT_EQ(s.m_nSessionStatus, c.statusAfter);
        if (c.up) {
            client()->writes.clear();
            const std::string payload = "still usable";
            EXPECT_EQ(s.Send(payload.data(), static_cast<std::int32_t>(payload.size())), 1);
            EXPECT_EQ(client()->writes.size(), 1u);
        }
    }
}

// The second Connect leaves a connected record pending for 0.1 s. Each ending must cancel it,
// since the second of loop time that follows would otherwise bring it out.
TEST_F(SessionTest, AnEndedSessionReportsNothingMoreFromARepeatedConnect) {
    struct Case {
        const char* name;
        std::function<void(QMBCSession&, FakeTcpClient&)> end;
        std::vector<std::int32_t> events;  // what the ending itself reports
    };
    const Case cases[] = {
        {"closed quietly", [](QMBCSession& s, FakeTcpClient&) { s.CloseEx(); }, {}},
        {"closed on request", [](QMBCSession& s, FakeTcpClient&) { s.Close(); }, {COMM_EVENT_CLOSED}},
        {"dropped by the peer", [](QMBCSession&, FakeTcpClient& c) { c.dropped(); }, {COMM_EVENT_CLOSED}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingManager records;
        QMBCSession s(&records);
        ASSERT_EQ(s.Connect("10.0.0.2", 7778, "", "", kSessionTrade, 0), 1);
        client()->connected();
        ASSERT_EQ(s.Connect("10.0.0.2", 7778, "", "", kSessionTrade, 0), 2);
        records.records.clear();
        c.end(s, *client());
        loop->advance(1);
        std::vector<std::int32_t> events;
        for (const Record& r : records.records) events.push_back(r.event);
        EXPECT_EQ(events, c.events);
    }
}

TEST_F(SessionTest, ASocketThatCannotStartFailsTheConnect) {
    EXPECT_EQ(session.Connect("", 8001, "", "", 0, 0), 0);
    EXPECT_EQ(session.m_pSocket, nullptr);
    // Ports end at 65535, so this fails before any connection is tried, as the empty host above
    // does.
    EXPECT_EQ(session.Connect("10.0.0.1", 70000, "", "", 0, 0), 0);
    EXPECT_TRUE(manager.records.empty());
}

TEST_F(SessionTest, AListenerMayDestroyTheSessionDuringARecord) {
    auto owned = std::make_unique<QMBCSession>(&manager);
    owned->Connect("10.0.0.1", 8001, "", "", 0, 0);
    client()->finishWrite();
    manager.onNotify = [&](const CommNotifyInfo& info) {
        // The session is destroyed while its own read is still on the call stack, so after a
        // record it may not touch a member before making sure that it still exists.
        if (info.m_nStage == COMM_STAGE_COMPLETE) owned.reset();
    };
    client()->read(quoteFrame("one") + quoteFrame("two"));
    EXPECT_EQ(owned, nullptr);
    EXPECT_EQ(manager.received(), std::vector<std::string>{"one"});
}

namespace {

// A manager with a session, as the connection manager has.
class SessionManager : public RecordingManager {
public:
    // Constructed after the RecordingManager base and destroyed before it, so the pointer it is
    // given refers to a live base throughout.
    QMBCSession session{this};

protected:
    QMBCSession* GetCommSession() override { return &session; }
};

}  // namespace

TEST_F(SessionTest, ClientsSendThroughTheSessionOfTheirManager) {
    SessionManager quoteManager;
    quoteManager.session.Connect("10.0.0.1", 8001, "", "", 0, 0);
    client()->finishWrite();
    // This local hides the fixture's client(), which is why the fake is reached through this->
    // below.
    QMBCCommMsgBase client;
    client.SetCommDataManager(&quoteManager);
    EXPECT_EQ(ManagerProbe::SendData(client, "ask", 3), 1);
    EXPECT_EQ(this->client()->writes.back(), quoteFrame("ask"));
    client.RemoveCommDataManager();
}
