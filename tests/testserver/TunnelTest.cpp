// The HTTP tunnel of the test server: POST bodies are received bytes, the
// response bodies what the server has to send.
#include "HandWire.h"
#include "testserver/TestServer.h"

#include <gtest/gtest.h>

using handwire::Client;
using handwire::kHeartbeatPayload;
using handwire::loginPayload;
using handwire::quoteFrame;
using testserver::Channel;
using testserver::ReplyWrapping;
using testserver::TestServer;
using testsupport::processEventsUntil;

namespace {

using Fields = testserver::Fields;

// The first tunnel test compares the recorded fields with this list, order included, so a change
// here changes both what is sent and what is expected. The length has to be the body's size in
// bytes.
Fields tunnelFields(std::uint16_t port, std::size_t length, bool quote) {
    const std::string address = "http://127.0.0.1:" + std::to_string(port);
    Fields fields = {
        {"Content-Length", std::to_string(length)},
        {"Content-Type", "application/octet-stream"},
        {"Accept", "application/octet-stream, */*"},
        {"X-Online-Host", address},
        {"User-Agent", "Nolia6230i/2.0 (03.25) Profile/MIDP-2.0 Configuration/CLDC-1.1"},
        {"Connection", "Keep-Alive"},
        {"Host", address},
    };
    // Sent on the quote side only; the trade test checks that the server saw no such field.
    if (quote) fields.emplace_back("logintype", "type=0x0020,Option=0x8000,ver=774");
    return fields;
}

// Adds no length of its own: the fields passed in must already carry one that fits the body.
// Leaving it out is how a request without a length would look. The body may hold NUL bytes, as its
// size travels with the view.
std::string post(const Fields& fields, std::string_view body) {
    std::string out = "POST / HTTP/1.1\r\n";
    for (const auto& [name, value] : fields) out += name + ": " + value + "\r\n";
    return out + "\r\n" + std::string(body);
}

struct Response {
    std::string status;  // the status line
    std::string head;
    std::string body;
};

// Reads one response with a Content-Length body off the client.
Response readResponse(Client& client) {
    // A response that does not arrive in full leaves the remaining members empty, so the caller's
    // comparison fails instead of this helper.
    Response r;
    if (!client.readUntilContains("\r\n\r\n")) return r;
    const std::size_t headEnd = client.received().find("\r\n\r\n");
    r.head = client.received().substr(0, headEnd);
    r.status = r.head.substr(0, r.head.find("\r\n"));
    const std::size_t at = r.head.find("Content-Length: ");
    // "Content-Length: " is 16 characters long, so the number starts at + 16, and stoul stops at
    // the line end. A head without the field counts as having no body.
    const std::size_t length = at == std::string::npos ? 0 : std::stoul(r.head.substr(at + 16));
    if (!client.readAtLeast(headEnd + 4 + length)) return r;
    // The body starts four bytes after headEnd, past the empty line. Taking the buffer lets the
    // next response on this connection be read from its start.
    r.body = client.take().substr(headEnd + 4, length);
    return r;
}

class TunnelTest : public ::testing::Test {
protected:
    // Both channels are opened on free ports, since the tests tunnel quote frames as well as trade
    // requests.
    void SetUp() override {
        ASSERT_TRUE(server.listen(Channel::Quote, 0));
        ASSERT_TRUE(server.listen(Channel::Trade, 0));
    }

    // Usable only after SetUp, because the port of the open quote channel goes into the address
    // fields.
    std::string quotePost(std::string_view body) {
        return post(tunnelFields(server.port(Channel::Quote), body.size(), true), body);
    }

    TestServer server{handwire::kKey};
};

// The answer expected to a login: the first 16 bytes of the login's own payload, in a frame of
// their own.
const std::string kLoginAnswer = quoteFrame(loginPayload().substr(0, 16));

TEST_F(TunnelTest, PostBodyIsReceivedAndTheAnswerComesBackInTheResponse) {
    Client client(server.port(Channel::Quote));
    ASSERT_TRUE(client.connected());
    const std::string body = quoteFrame(loginPayload());
    client.write(quotePost(body));

    const Response response = readResponse(client);
    EXPECT_EQ(response.status, "HTTP/1.1 200 OK");
    EXPECT_NE(response.head.find("Content-Type: application/octet-stream"), std::string::npos);
    EXPECT_EQ(response.body, kLoginAnswer);

    ASSERT_EQ(server.tunnelPosts().size(), 1u);
    const testserver::TunnelPost& recorded = server.tunnelPosts()[0];
    EXPECT_EQ(recorded.channel, Channel::Quote);
    EXPECT_EQ(recorded.request.method, "POST");
    EXPECT_EQ(recorded.request.fields,
              tunnelFields(server.port(Channel::Quote), body.size(), true));
    EXPECT_EQ(recorded.request.body, body);
    ASSERT_EQ(server.quoteFrames().size(), 1u);
    // The frame is filed under the tunnel's connection id, the same one the post was recorded
    // with, so a tunnel looks like an ordinary connection to the rest of the server.
    EXPECT_EQ(server.quoteFrames()[0].connection, recorded.connection);
    EXPECT_TRUE(server.isTunnel(recorded.connection));
    EXPECT_EQ(server.openConnections(Channel::Quote), std::vector<int>{recorded.connection});
}

TEST_F(TunnelTest, FrameSplitOverPostsOnSeveralConnectionsIsReassembled) {
    const std::string frame = quoteFrame(loginPayload());
    Client first(server.port(Channel::Quote));
    ASSERT_TRUE(first.connected());
    // The frame is cut into bytes 0 to 4, 5 to 104 and the rest. A post that completes no frame is
    // still answered, with an empty body.
    first.write(quotePost(frame.substr(0, 5)));
    EXPECT_EQ(readResponse(first).body, "");
    first.write(quotePost(frame.substr(5, 100)));
    EXPECT_EQ(readResponse(first).body, "");

    Client second(server.port(Channel::Quote));
    ASSERT_TRUE(second.connected());
    // The last part comes over a different socket while the first is still open. The half-read
    // frame belongs to the tunnel and not to the socket, so it is completed here, and the
    // heartbeat behind it is answered in the same response.
    second.write(quotePost(frame.substr(105) + quoteFrame(kHeartbeatPayload)));
    EXPECT_EQ(readResponse(second).body, kLoginAnswer + quoteFrame(kHeartbeatPayload));

    ASSERT_EQ(server.tunnelPosts().size(), 3u);
    EXPECT_EQ(server.tunnelPosts()[0].connection, server.tunnelPosts()[2].connection);
    EXPECT_EQ(server.connectionCount(Channel::Quote), 1);
    EXPECT_TRUE(server.problems().empty());
}

TEST_F(TunnelTest, AnswersSentMeanwhileWaitForTheNextPost) {
    Client client(server.port(Channel::Quote));
    ASSERT_TRUE(client.connected());
    client.write(quotePost(quoteFrame(loginPayload())));
    // The login's response is read off first, so that the next one read is the answer to the
    // heartbeat.
    readResponse(client);
    const int tunnel = server.tunnelPosts()[0].connection;

    server.sendQuoteAnswer(tunnel, "pushed");
    // Six bytes of payload and eight of framing. They stay with the server because HTTP lets it
    // speak only in answer to a request.
    EXPECT_EQ(server.pendingOutput(tunnel), 14u);
    client.write(quotePost(quoteFrame(kHeartbeatPayload)));
    // What was waiting goes out ahead of the answer to the new post, in one body.
    EXPECT_EQ(readResponse(client).body, quoteFrame("pushed") + quoteFrame(kHeartbeatPayload));
}

TEST_F(TunnelTest, TradeRequestThroughTheTunnelGetsItsReply) {
    server.setTradeHandler(100, [](const testserver::TradeRequest& request) {
        return std::vector<testserver::TradeReply>{
            {testserver::replyTo(request).text(), ReplyWrapping::CompressedEnciphered}};
    });
    Client client(server.port(Channel::Trade));
    ASSERT_TRUE(client.connected());
    const std::string body = handwire::tradeRequestFrame("Action=100\r\nIphoneKey=9\r\n");
    client.write(post(tunnelFields(server.port(Channel::Trade), body.size(), false), body));

    const Response response = readResponse(client);
    // Must be fatal: substr(6) below throws if the body is shorter than that.
    ASSERT_GE(response.body.size(), 6u);
    EXPECT_EQ(response.body.substr(0, 2), "\xD3\x07");
    // The length in the frame leaves out its own six-byte head, just as on a direct connection.
    EXPECT_EQ(handwire::readLe32(response.body, 2),
              static_cast<std::int32_t>(response.body.size() - 6));
    EXPECT_EQ(handwire::inflateReply(handwire::cipher(response.body.substr(6), handwire::kKey)),
              "Action=100\r\nIphoneKey=9\r\n");
    ASSERT_EQ(server.tradeRequests().size(), 1u);
    EXPECT_TRUE(server.isTunnel(server.tradeRequests()[0].connection));
    EXPECT_FALSE(server.tunnelPosts()[0].request.hasField("logintype"));
}

TEST_F(TunnelTest, DroppedTunnelStartsAfresh) {
    const std::string frame = quoteFrame(loginPayload());
    Client client(server.port(Channel::Quote));
    ASSERT_TRUE(client.connected());
    // Leaves 50 bytes of an unfinished frame in the tunnel, to show below that dropping it
    // discards them.
    client.write(quotePost(frame.substr(0, 50)));
    readResponse(client);
    const int tunnel = server.tunnelPosts()[0].connection;

    server.dropConnection(tunnel);
    EXPECT_TRUE(client.closedByPeer());
    EXPECT_FALSE(server.isOpen(tunnel));

    Client again(server.port(Channel::Quote));
    ASSERT_TRUE(again.connected());
    // Sends the whole frame from its start. Had the 50 old bytes been kept, it would be appended
    // to them and no login would be recognised.
    again.write(quotePost(frame));
    EXPECT_EQ(readResponse(again).body, kLoginAnswer);
    EXPECT_NE(server.tunnelPosts()[1].connection, tunnel);
}

TEST_F(TunnelTest, RequestsTheTunnelCannotServeAreRefused) {
    struct Case {
        const char* name;
        std::string bytes;
        const char* status;
    };
    // The first three fail on the request's head. The last is a proper POST, refused because its
    // body does not start a frame.
    const Case cases[] = {
        {"a GET", "GET / HTTP/1.1\r\nHost: x\r\n\r\n", "HTTP/1.1 405 Method Not Allowed"},
        {"no length", "POST / HTTP/1.1\r\nHost: x\r\n\r\n", "HTTP/1.1 411 Length Required"},
        {"a broken field", "POST / HTTP/1.1\r\nno colon\r\n\r\n", "HTTP/1.1 400 Bad Request"},
        {"garbage in the body", quotePost("garbage"), "HTTP/1.1 400 Bad Request"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Client client(server.port(Channel::Quote));
        ASSERT_TRUE(client.connected());
        client.write(c.bytes);
        // The status is read before the close is checked: the server first says why it refuses and
        // then hangs up, so each case needs a new client.
        EXPECT_EQ(readResponse(client).status, c.status);
        EXPECT_TRUE(client.closedByPeer());
    }
}

}  // namespace
