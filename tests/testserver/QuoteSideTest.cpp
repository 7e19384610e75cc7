// The quote side of the test server, driven by a plain socket client.
#include "HandWire.h"
#include "testserver/TestServer.h"

#include <gtest/gtest.h>

using handwire::Client;
using handwire::kHeartbeatPayload;
using handwire::loginPayload;
using handwire::quoteFrame;
using testserver::Channel;
using testserver::TestServer;
using testsupport::processEventsUntil;

namespace {

// One server listens on the quote channel for the whole test. Tests open connections through
// connectClient(), write hand-built bytes and then check both ends: what the client received and
// what the server recorded. Both ends live in this process, so a test processes events until a
// condition holds instead of assuming that written bytes have already been read.
class QuoteSideTest : public ::testing::Test {
protected:
    // Port 0 lets the system choose a free port, which is why clients ask server.port() for the
    // number.
    void SetUp() override { ASSERT_TRUE(server.listen(Channel::Quote, 0)); }

    // A connected client and the server's number for its connection.
    std::pair<std::unique_ptr<Client>, int> connectClient() {
        auto client = std::make_unique<Client>(server.port(Channel::Quote));
        const int before = server.connectionCount(Channel::Quote);
        EXPECT_TRUE(client->connected());
        // A connected client does not mean the server has accepted yet. Waiting for the count to
        // pass its earlier value makes lastConnection() below name this connection and not an
        // older one.
        EXPECT_TRUE(
            processEventsUntil([&] { return server.connectionCount(Channel::Quote) > before; }));
        return {std::move(client), server.lastConnection(Channel::Quote)};
    }

    TestServer server{handwire::kKey};
};

// Marker "2003", the length 4 as four little-endian bytes, then four payload bytes: 4 + 4 + 4 =
// 12. The explicit size is needed because the text holds zero bytes, at which a plain C string
// would end.
const std::string kHeartbeatFrame{"2003\x04\x00\x00\x00\x05\x09\x00\x00", 12};

TEST_F(QuoteSideTest, LoginIsAnsweredWithTheHeadOfTheRequest) {
    auto [client, id] = connectClient();
    client->write(quoteFrame(loginPayload()));

    // The answer is an 8-byte header announcing 0x10 = 16 bytes, then the first 16 bytes of the
    // login payload: 24 in all.
    ASSERT_TRUE(client->readAtLeast(24));
    EXPECT_EQ(client->received(),
              std::string("2003\x10\x00\x00\x00", 8) + loginPayload().substr(0, 16));
    ASSERT_EQ(server.quoteFrames().size(), 1u);
    EXPECT_EQ(server.quoteFrames()[0].type(), 0x0122);
    EXPECT_EQ(server.quoteFrames()[0].connection, id);
    EXPECT_TRUE(server.problems().empty());
}

TEST_F(QuoteSideTest, HeartbeatIsAnsweredWithTheTwelveByteHeartbeatFrame) {
    auto [client, id] = connectClient();
    client->write(kHeartbeatFrame);

    ASSERT_TRUE(client->readAtLeast(12));
    EXPECT_EQ(client->received(), kHeartbeatFrame);
    EXPECT_EQ(server.receivedBytes(id), kHeartbeatFrame);
}

TEST_F(QuoteSideTest, FramesCutAtEveryByteAreReassembled) {
    auto [client, id] = connectClient();
    // The login frame is 8 + 148 bytes and the heartbeat 12, so the stream has 168 bytes and is
    // cut at 1 to 167. Cuts fall inside markers, lengths and payloads, and once, at 156, exactly
    // between the frames.
    const std::string stream = quoteFrame(loginPayload()) + kHeartbeatFrame;
    const std::string answers =
        std::string("2003\x10\x00\x00\x00", 8) + loginPayload().substr(0, 16) + kHeartbeatFrame;

    for (std::size_t cut = 1; cut < stream.size(); ++cut) {
        SCOPED_TRACE("cut after byte " + std::to_string(cut));
        // receivedBytes() keeps growing over the rounds, so each wait is measured from the size at
        // its start.
        const std::size_t before = server.receivedBytes(id).size();
        client->write(stream.substr(0, cut));
        // The first piece must have been read on its own before the rest goes.
        ASSERT_TRUE(
            processEventsUntil([&, id = id] { return server.receivedBytes(id).size() == before + cut; }));
        client->write(stream.substr(cut));
        ASSERT_TRUE(client->readAtLeast(answers.size()));
        // take() empties the client's buffer, so each round compares its own 36 bytes only.
        EXPECT_EQ(client->take(), answers);
    }
    // Two frames for each of the 167 cuts give 334; a frame lost or counted twice at some cut
    // would show here.
    EXPECT_EQ(server.quoteFrames().size(), 2 * (stream.size() - 1));
    EXPECT_TRUE(server.problems().empty());
}

TEST_F(QuoteSideTest, SeveralFramesInOneReadAreAllAnswered) {
    auto [client, id] = connectClient();
    client->write(kHeartbeatFrame + kHeartbeatFrame + kHeartbeatFrame);

    ASSERT_TRUE(client->readAtLeast(36));
    EXPECT_EQ(client->received(), kHeartbeatFrame + kHeartbeatFrame + kHeartbeatFrame);
    EXPECT_EQ(server.quoteFrames().size(), 3u);
}

TEST_F(QuoteSideTest, BrokenStreamsAreRefused) {
    // Each variant breaks one thing in a valid login: its length, the four bytes at offset 4, or
    // the byte at 100.
    std::string shortLogin = loginPayload();
    shortLogin.pop_back();
    std::string oldLogin = loginPayload();
    oldLogin.replace(4, 4, handwire::le32(773));
    std::string dirtyLogin = loginPayload();
    dirtyLogin[100] = 1;
    // problem is a piece of text sought in the server's first report; closes tells whether the
    // server must hang up or keep serving the connection.
    struct Case {
        const char* name;
        std::string bytes;
        const char* problem;
        bool closes;
    };
    // The length is read as signed, so four 0xFF bytes are reported as -1. The limit case
    // announces 67108865, one byte over 64 MiB, and sends no payload: the header alone must be
    // enough for the refusal.
    const Case cases[] = {
        {"bytes before a frame", "x" + kHeartbeatFrame, "bytes outside a frame", true},
        {"a marker with a wrong digit", std::string("2004\x04\x00\x00\x00", 8),
         "bytes outside a frame", true},
        {"a negative length", std::string("2003\xFF\xFF\xFF\xFF", 8), "announcing -1 bytes", true},
        {"a length beyond 64 MiB", "2003" + handwire::le32(64 * 1024 * 1024 + 1),
         "announcing 67108865", true},
        {"a short login", quoteFrame(shortLogin), "a login of 147 bytes", true},
        {"a login of another version", quoteFrame(oldLogin), "version 773", true},
        {"a login with a stray byte", quoteFrame(dirtyLogin), "non-zero byte at 100", true},
        {"a long heartbeat", quoteFrame(std::string("\x05\x09\x00\x00\x00", 5)),
         "a heartbeat of 5 bytes", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // problems() gathers reports, so a server for each case makes the wait below and
        // problems()[0] speak of this case alone.
        TestServer fresh(handwire::kKey);
        ASSERT_TRUE(fresh.listen(Channel::Quote, 0));
        Client client(fresh.port(Channel::Quote));
        ASSERT_TRUE(client.connected());
        client.write(c.bytes);
        ASSERT_TRUE(processEventsUntil([&] { return !fresh.problems().empty(); }));
        EXPECT_NE(fresh.problems()[0].find(c.problem), std::string::npos) << fresh.problems()[0];
        if (c.closes) {
            EXPECT_TRUE(client.closedByPeer());
            EXPECT_EQ(client.received(), "");
        } else {
            // Still served: the next heartbeat is answered.
            client.write(kHeartbeatFrame);
            ASSERT_TRUE(client.readAtLeast(12));
            // Exactly one frame comes back, so the long heartbeat itself got no answer.
            EXPECT_EQ(client.received(), kHeartbeatFrame);
        }
    }
}

TEST_F(QuoteSideTest, DroppedConnectionEndsAtTheClient) {
    auto [client, id] = connectClient();
    server.dropConnection(id);

    EXPECT_TRUE(client->closedByPeer());
    EXPECT_FALSE(server.isOpen(id));
    EXPECT_TRUE(server.openConnections(Channel::Quote).empty());
}

TEST_F(QuoteSideTest, StalledConnectionRecordsButDoesNotAnswer) {
    auto [client, id] = connectClient();
    server.setStalled(id, true);
    client->write(quoteFrame(loginPayload()) + kHeartbeatFrame);
    // Both frames must be recorded before the stall ends; a frame read after that would be
    // answered and spoil the comparison.
    ASSERT_TRUE(processEventsUntil([&] { return server.quoteFrames().size() == 2; }));

    server.setStalled(id, false);
    client->write(kHeartbeatFrame);
    ASSERT_TRUE(processEventsUntil([&] { return server.quoteFrames().size() == 3; }));
    // Anything the stalled frames had caused would stand before this mark.
    server.sendRaw(id, "MARK");
    ASSERT_TRUE(client->readUntilEndsWith("MARK"));
    EXPECT_EQ(client->received(), kHeartbeatFrame + "MARK");
}

TEST_F(QuoteSideTest, HeldOutputLeavesInThePiecesReleased) {
    // The setup comes before connectClient() so that the new connection holds its output from the
    // start: the 24-byte answer waits without a call to holdOutput().
    server.setConnectionSetup(Channel::Quote, {false, true});
    auto [client, id] = connectClient();
    client->write(quoteFrame(loginPayload()));
    // id is a structured binding, which a lambda cannot capture by reference before C++20; id = id
    // copies it instead.
    ASSERT_TRUE(processEventsUntil([&, id = id] { return server.pendingOutput(id) == 24; }));

    const std::string answer =
        std::string("2003\x10\x00\x00\x00", 8) + loginPayload().substr(0, 16);
    // release is what the test asks for, released what the server lets go. The pieces add up to 2,
    // 6, 16 and 24 bytes; the last asks for 100 when only 8 are left.
    struct Piece {
        std::size_t release;
        std::size_t released;
    };
    // Inside the marker, inside the length, inside the payload, the rest.
    const Piece pieces[] = {{2, 2}, {4, 4}, {10, 10}, {100, 8}};
    std::size_t total = 0;
    for (const Piece& piece : pieces) {
        SCOPED_TRACE("release of " + std::to_string(piece.release));
        EXPECT_EQ(server.releaseOutput(id, piece.release), piece.released);
        total += piece.released;
        ASSERT_TRUE(client->readAtLeast(total));
        // Nothing beyond the piece can have come: the rest is still held.
        EXPECT_EQ(client->received(), answer.substr(0, total));
        EXPECT_EQ(server.pendingOutput(id), answer.size() - total);
    }
}

TEST_F(QuoteSideTest, HeldFramesLeaveTogetherInOneWrite) {
    auto [client, id] = connectClient();
    server.holdOutput(id, true);
    client->write(kHeartbeatFrame + kHeartbeatFrame);
    ASSERT_TRUE(processEventsUntil([&, id = id] { return server.pendingOutput(id) == 24; }));

    // Without a count, everything held is released: two answers of 12 bytes.
    EXPECT_EQ(server.releaseOutput(id), 24u);
    ASSERT_TRUE(client->readAtLeast(24));
    EXPECT_EQ(client->received(), kHeartbeatFrame + kHeartbeatFrame);
}

TEST_F(QuoteSideTest, EndingTheHoldSendsWhatWaited) {
    auto [client, id] = connectClient();
    server.holdOutput(id, true);
    client->write(kHeartbeatFrame);
    ASSERT_TRUE(processEventsUntil([&, id = id] { return server.pendingOutput(id) == 12; }));

    // Ending the hold flushes by itself; no releaseOutput() call is needed.
    server.holdOutput(id, false);
    ASSERT_TRUE(client->readAtLeast(12));
    EXPECT_EQ(client->received(), kHeartbeatFrame);
    EXPECT_EQ(server.pendingOutput(id), 0u);
}

TEST_F(QuoteSideTest, GarbageStartsNoFrame) {
    auto [client, id] = connectClient();
    server.sendGarbage(id, 16);

    ASSERT_TRUE(client->readAtLeast(16));
    const std::string garbage = client->take();
    EXPECT_EQ(garbage.size(), 16u);
    // The marker "2003" begins with '2', so such a first byte could be taken for the start of a
    // frame. 0xD3 is ruled out as well.
    EXPECT_NE(garbage[0], '2');
    EXPECT_NE(garbage[0], '\xD3');
}

TEST_F(QuoteSideTest, ScriptedAnswersAreFramed) {
    const std::string head =
        std::string("\x01\x02\x00\x00\x2A\x00\x00\x00", 8) + std::string(8, '\0');
    // The key is the first two payload bytes read little-endian: 01 02 is 0x0201. Each string
    // returned is a payload that the server frames itself, so this handler answers one request
    // with two frames.
    server.setQuoteHandler(0x0201, [&](const testserver::QuoteFrame& frame) {
        return std::vector<std::string>{frame.payload.substr(0, 16) + "rows", "second"};
    });
    // A handler for the login type takes the place of the built-in 16-byte answer.
    server.setQuoteHandler(
        0x0122, [](const testserver::QuoteFrame&) { return std::vector<std::string>{"welcome"}; });
    auto [client, id] = connectClient();

    client->write(quoteFrame(loginPayload()));
    ASSERT_TRUE(client->readAtLeast(15));
    EXPECT_EQ(client->take(), quoteFrame("welcome"));

    client->write(quoteFrame(head + std::string("\x01\x00\x00\x00", 4)));
    // The request has 20 bytes and the handler echoes the first 16, which are head. The frames are
    // 8 + 20 and 8 + 6 bytes, 42 in all.
    const std::string expected = quoteFrame(head + "rows") + quoteFrame("second");
    ASSERT_TRUE(client->readAtLeast(expected.size()));
    EXPECT_EQ(client->take(), expected);

    // A push needs no request; it is framed like an answer, 8 + 6 = 14 bytes.
    server.sendQuoteAnswer(id, "pushed");
    ASSERT_TRUE(client->readAtLeast(14));
    EXPECT_EQ(client->take(), quoteFrame("pushed"));
}

}  // namespace
