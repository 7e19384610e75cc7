// Sessions through the HTTP tunnel against a loopback HTTP server.
#include "CommTestSupport.h"
#include "comm/CommGlobals.h"
#include "comm/FrameScanner.h"
#include "comm/QMBCDataSocket.h"
#include "comm/QMBCSession.h"
#include "comm/TradeCipher.h"
#include "platform/HttpClient.h"
#include "support/LoopbackHttpServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using commtest::bytes;
using commtest::DebugLogOn;
using commtest::le32;
using commtest::quoteFrame;
using commtest::RecordingManager;
using commtest::tradeFrame;
using testsupport::LoopbackHttpServer;
using testsupport::processEventsUntil;

namespace {

// Passed as the fifth argument of Connect to get a trade session, where 0 gives a quote session.
// The choice decides the frame format, the enciphering and whether the login header is sent.
constexpr std::int32_t kTunnelTrade = 0x2000;

// The process's HTTP client with a count of the POSTs it was asked for: a
// POST is issued inside the call that decides it, so the count shows at once
// what the tunnel sent, without waiting to see whether more arrives.
class CountingHttpClient : public platform::HttpClient {
public:
    // The member initialiser runs before the body, so m_real is bound to the client in use before
    // this object takes its place. Fetching it afterwards could yield this very object, and each
    // request would then forward to itself.
    CountingHttpClient() : m_real(platform::httpClient()) { platform::setHttpClient(this); }
    // Passing null uninstalls this object, so the platform is not left holding a pointer to it
    // once the test's scope ends.
    ~CountingHttpClient() override { platform::setHttpClient(nullptr); }

    void cancel(platform::HttpRequestId id) override { m_real.cancel(id); }

    // Raised before the request is forwarded, so a POST that later fails or never gets an answer
    // still counts. GETs and cancellations leave it alone.
    int posts = 0;

protected:
    platform::HttpRequestId startPost(const std::string& url, const platform::HttpHeaderFields& fields,
                                      std::string body, double timeoutSeconds, std::size_t maxBodyBytes,
                                      Completion completion) override {
        ++posts;
        // The public call takes the completion before the body limit, the reverse of startPost's
        // own order. The limit must be handed on, or the tunnel's answer limit would not reach the
        // real client.
        return m_real.post(url, fields, std::move(body), timeoutSeconds, std::move(completion), maxBodyBytes);
    }
    platform::HttpRequestId startGet(const std::string& url, double timeoutSeconds, std::size_t maxBodyBytes,
                                     Completion completion) override {
        return m_real.get(url, timeoutSeconds, std::move(completion), maxBodyBytes);
    }

private:
    platform::HttpClient& m_real;
};

class TunnelTest : public ::testing::Test {
protected:
    // The cipher key and the tunnel switch are process-wide and must be set before a test calls
    // Connect or Send. A constructor cannot use ASSERT_TRUE, which returns from the function, so a
    // failed listen is only recorded here.
    TunnelTest() {
        SetTradeCipherKey("12345678");
        g_bUseCMWap = true;
        EXPECT_TRUE(server.listen());
    }
    // The body runs before the members are destroyed, so both globals are already reset when the
    // fixture's session goes. Without the reset, later tests in the same process would inherit the
    // tunnel and the key.
    ~TunnelTest() override {
        g_bUseCMWap = false;
        SetTradeCipherKey("");
    }

    std::string address() const { return "http://127.0.0.1:" + std::to_string(server.port()); }
    bool waitForRequests(std::size_t n) {
        return processEventsUntil([&] { return server.requests().size() >= n; });
    }
    // The list is compared as a whole, so the order of the fields matters as well as their values.
    // There are seven common fields, and a quote request adds logintype as the eighth, which is
    // why callers compare the first 8 or the first 7.
    LoopbackHttpServer::HeaderFields expectedFields(std::size_t bodyLength, bool quote) const {
        LoopbackHttpServer::HeaderFields fields = {
            {"Content-Length", std::to_string(bodyLength)},
            {"Content-Type", "application/octet-stream"},
            {"Accept", "application/octet-stream, */*"},
            {"X-Online-Host", address()},
            {"User-Agent", "Nolia6230i/2.0 (03.25) Profile/MIDP-2.0 Configuration/CLDC-1.1"},
            {"Connection", "Keep-Alive"},
            {"Host", address()},
        };
        if (quote) fields.emplace_back("logintype", "type=0x0020,Option=0x8000,ver=774");
        return fields;
    }
    // Taking the smaller count keeps the end iterator inside the list. A request with too few
    // fields then gives a shorter list and a failed comparison instead of a read past the end.
    static LoopbackHttpServer::HeaderFields firstFields(const LoopbackHttpServer::Request& request, std::size_t n) {
        LoopbackHttpServer::HeaderFields fields(request.fields.begin(),
                                                request.fields.begin() + std::min(n, request.fields.size()));
        return fields;
    }

    // Declaration order matters here. The loop is built first and destroyed last, so it outlives
    // the server and the session, and manager must precede session, which is given its address.
    testsupport::ScopedVirtualRunLoop loop;
    LoopbackHttpServer server;
    RecordingManager manager;
    QMBCSession session{&manager};
};

}  // namespace

TEST_F(TunnelTest, QuoteChunksArePostedWithTheLoginHeaderAndAnswersComeBackAsReads) {
    const std::string answer = bytes("22 01 00 00 06 03 00 00") + std::string(8, '\0');
    server.setHandler([&](const LoopbackHttpServer::Request&) {
        LoopbackHttpServer::Response response;
        // Two frames share one response body, so the session has to split them itself and report
        // each as a separate read.
        response.body = quoteFrame(answer) + quoteFrame("pushed");
        return response;
    });
    ASSERT_EQ(session.Connect("127.0.0.1", server.port(), "", "", 0, 0), 1);
    ASSERT_TRUE(waitForRequests(1));
    const LoopbackHttpServer::Request& login = server.requests()[0];
    EXPECT_EQ(login.method, "POST");
    // The test sends nothing itself: Connect alone makes a quote session post its login. The
    // payload is 8 + 8 + 4 + 128 = 148 bytes, and with the 4-byte mark and the 4-byte
    // little-endian length the body comes to the 156 bytes expected in Content-Length.
    EXPECT_EQ(login.body, "2003" + le32(148) + bytes("22 01 00 00 06 03 00 00") + std::string(8, '\0') +
                              bytes("10 00 40 80") + std::string(128, '\0'));
    EXPECT_EQ(firstFields(login, 8), expectedFields(156, true));

    ASSERT_TRUE(processEventsUntil([&] { return manager.received().size() >= 2; }));
    EXPECT_EQ(manager.received(), (std::vector<std::string>{answer, "pushed"}));
    EXPECT_TRUE(session.IsConnect());
}

TEST_F(TunnelTest, TradeSessionCountsAsStartedAtOnceAndPostsWithoutTheLoginHeader) {
    // Connect reports a trade session as connected before anything has been posted. The request
    // checked below is the first one the server sees, so Connect itself put nothing on the wire.
    ASSERT_EQ(session.Connect("127.0.0.1", server.port(), "", "", kTunnelTrade, 0), 1);
    ASSERT_EQ(manager.records.size(), 1u);
    EXPECT_EQ(manager.records[0].kind, COMM_MSG_CONNECTING);
    EXPECT_EQ(manager.records[0].event, COMM_EVENT_CONNECTED);
    EXPECT_EQ(session.m_nSessionStatus, 1);

    std::string request = "Action=1";
    session.Send(request.data(), 8);
    ASSERT_TRUE(waitForRequests(1));
    const LoopbackHttpServer::Request& post = server.requests()[0];
    // The frame is the mark D3 07, the length 8 as four little-endian bytes, then the eight bytes
    // of "Action=1" enciphered with the fixture's key. Enciphering keeps the length, so the body
    // is 2 + 4 + 8 = 14 bytes.
    EXPECT_EQ(post.body, bytes("D3 07 08 00 00 00 F3 06 2C A1 2B 1A FD C4"));
    EXPECT_EQ(firstFields(post, 7), expectedFields(14, false));
    EXPECT_FALSE(post.hasField("logintype"));
    ASSERT_TRUE(processEventsUntil([&] { return session.IsConnect(); })) << "the empty answer counts as a read";
}

TEST_F(TunnelTest, ALongFrameIsPostedChunkByChunkEachAfterThePreviousAnswer) {
    ASSERT_EQ(session.Connect("127.0.0.1", server.port(), "", "", kTunnelTrade, 0), 1);
    // Holding each answer freezes the exchange after one POST, so a second one sent too early
    // would show in the count. Setting this after Connect is early enough, as a trade session
    // posts nothing until Send.
    server.setHandler([](const LoopbackHttpServer::Request&) {
        LoopbackHttpServer::Response response;
        response.action = LoopbackHttpServer::Response::Action::Hold;
        return response;
    });
    CountingHttpClient http;
    // With the 6-byte trade header the frame is 2500 bytes, which splits into 1024 + 1024 + 452.
    // The header shares the first chunk with the payload instead of travelling alone.
    const std::string payload(2494, 'x');
    session.Send(payload.data(), static_cast<std::int32_t>(payload.size()));
    ASSERT_TRUE(waitForRequests(1));
    // On each pass n - 1 requests have gone out and the last is still held. Releasing it must
    // bring out request n, so the count goes 1, 2 and then 3 after the loop; the third answer
    // stays held.
    for (std::size_t n = 2; n <= 3; ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(http.posts, int(n - 1)) << "one POST at a time";
        ASSERT_TRUE(server.answerHeld(LoopbackHttpServer::Response()));
        ASSERT_TRUE(waitForRequests(n));
    }
    EXPECT_EQ(http.posts, 3);
    std::vector<std::size_t> sizes;
    std::string body;
    for (const LoopbackHttpServer::Request& r : server.requests()) {
        sizes.push_back(r.body.size());
        body += r.body;
    }
    EXPECT_EQ(sizes, (std::vector<std::size_t>{1024, 1024, 452}));
    std::string enciphered = payload;
    // TradeCipher works in place. Enciphering the payload in one go and matching it against the
    // joined bodies shows that chunk borders neither restart the cipher nor repeat the header.
    TradeCipher("12345678", enciphered.data(), enciphered.size());
    EXPECT_EQ(body, bytes("D3 07") + le32(2494) + enciphered);
}

TEST_F(TunnelTest, AnEmptyChunkIsNotPosted) {
    CountingHttpClient http;
    QMBCDataSocket socket(nullptr);
    const char* nothing = "";
    EXPECT_EQ(socket.SendByHttp(nothing, 0, "127.0.0.1", server.port(), 1), 0);
    EXPECT_EQ(http.posts, 0);
}

// Every case gets its own quote session and recorder, leaving the fixture's pair unused. A quote
// session posts on Connect, so no Send is needed to bring about the failure.
TEST_F(TunnelTest, AFailedExchangeEndsTheSessionAsADropAndNoneOfItsBodyIsRead) {
    using Action = LoopbackHttpServer::Response::Action;
    struct Case {
        const char* name;
        int status;
        Action action;
        bool refused;
    };
    const Case cases[] = {
        {"502 whose page holds a frame", 502, Action::Answer, false},
        {"404 whose page holds a frame", 404, Action::Answer, false},
        {"server closes without answering", 200, Action::Close, false},
        {"no answer in time", 200, Action::Hold, false},
        {"refused connection", 200, Action::Answer, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server.setHandler([&](const LoopbackHttpServer::Request&) {
            LoopbackHttpServer::Response response;
            response.action = c.action;
            response.status = c.status;
            response.reason = "Whatever";
            // The page wraps a complete frame, so a session that read the body of a failed
            // exchange would have something to find there.
            response.body = "<html>" + quoteFrame("from an error page") + "</html>";
            return response;
        });
        std::uint16_t port = server.port();
        if (c.refused) {
            // The temporary server is there only to obtain a port number. It is destroyed at the
            // end of this block, so nothing listens on that port when the session connects.
            LoopbackHttpServer gone;
            ASSERT_TRUE(gone.listen());
            port = gone.port();
        }
        // The server's request list grows across the cases, so the wait below counts from this
        // mark. Waiting for a fixed 1 would be met at once by the requests of earlier cases.
        const std::size_t before = server.requests().size();
        RecordingManager records;
        QMBCSession quote(&records);
        ASSERT_EQ(quote.Connect("127.0.0.1", port, "", "", 0, 0), 1);
        if (c.action == Action::Hold) {
            ASSERT_TRUE(waitForRequests(before + 1));
            // The POST must be in flight before the virtual clock moves. The session still stands
            // at 29 and must end once 31 is reached, so the timeout has to fall between the two.
            loop->advance(29);
            EXPECT_TRUE(quote.IsConnect()) << "still waiting";
            loop->advance(2);
        }
        ASSERT_TRUE(processEventsUntil([&] { return !quote.IsConnect(); }));
        EXPECT_TRUE(records.received().empty());
        EXPECT_TRUE(records.of(COMM_EVENT_RECEIVE, COMM_STAGE_BEGIN).empty()) << "nothing reached the framer";
        EXPECT_EQ(records.of(COMM_EVENT_CLOSED, 1).size(), 1u) << "ended as a drop";
        if (c.action == Action::Hold) {
            // The abandoned POST's connection goes, and its answer with it.
            const int held = server.requests().back().connection;
            ASSERT_TRUE(processEventsUntil([&] { return !server.isOpen(held); }));
            // answerHeld returns true when it releases a held request, as the chunk test relies
            // on. False here means that the server has none left to answer.
            EXPECT_FALSE(server.answerHeld(LoopbackHttpServer::Response()));
        }
    }
}

namespace {

// The session reported its end (a trade session over the tunnel counts as
// connected only once a read came, so IsConnect() cannot tell).
bool tunnelSessionEnded(const RecordingManager& records) {
    // The whole history is searched, so once the end has been recorded the answer stays true, and
    // a wait on it cannot miss a short-lived state.
    return std::any_of(records.records.begin(), records.records.end(), [](const commtest::Record& r) {
        return r.event == COMM_EVENT_CLOSED || r.event == COMM_EVENT_CONNECT_FAILED;
    });
}

// Bytes that vary from place to place, so that a piece shifted, dropped or
// repeated shows.
std::string patternedBytes(std::size_t n, unsigned seed) {
    std::string out(n, '\0');
    // Without the i / 251 term the pattern would repeat every 256 bytes, and a shift by 256 would
    // go unseen. With seed 7, byte 0 is 7 and byte 256 is 8.
    for (std::size_t i = 0; i < n; ++i) out[i] = static_cast<char>((i * 131 + seed + i / 251) % 256);
    return out;
}

// Answers the first request with a head announcing `announced` body bytes
// and the first few of them, then holds the connection.
class AnnouncingTunnelPeer {
public:
    // Each socket's request text is held by a shared pointer, because the read handler runs again
    // after this callback has returned and a head may arrive in several pieces.
    explicit AnnouncingTunnelPeer(std::size_t announced) {
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this, announced] {
            // The client may open more than one connection.
            while (QTcpSocket* socket = m_server.nextPendingConnection()) {
                auto request = std::make_shared<std::string>();
                auto onRead = [this, socket, request, announced] {
                    *request += socket->readAll().toStdString();
                    // The flag belongs to the peer, not to one socket, so a single request is
                    // answered however many connections are opened. The blank line ends the head,
                    // and the request's body is not waited for.
                    if (m_answered || request->find("\r\n\r\n") == std::string::npos) return;
                    m_answered = true;
                    // Far fewer bytes follow than the head promises, and the connection stays
                    // open. A client can therefore refuse the answer only by the announced length,
                    // not by counting bytes or seeing the stream end.
                    const std::string start = "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(announced) +
                                              "\r\n\r\n" + quoteFrame("start");
                    socket->write(start.data(), static_cast<qint64>(start.size()));
                };
                QObject::connect(socket, &QTcpSocket::readyRead, socket, onRead);
                // The request may have come with the connection.
                onRead();
            }
        });
    }
    // Port 0 lets the system pick a free port, so port() is meaningful only after this has
    // succeeded.
    bool listen() { return m_server.listen(QHostAddress::LocalHost, 0); }
    std::uint16_t port() const { return m_server.serverPort(); }
    bool answered() const { return m_answered; }

private:
    QTcpServer m_server;
    bool m_answered = false;
};

}  // namespace

TEST_F(TunnelTest, AnswersPastTheXmlReadersLimitComeThroughWholeFrameByFrame) {
    // Past the 8 MiB the XML replies are held to: downloads come this way.
    constexpr std::size_t kMiB = 1024 * 1024;
    struct Case {
        const char* name;
        bool quote;
        std::vector<std::string> payloads;
    };
    std::vector<std::string> nine;
    // A different seed for each frame makes frames delivered in the wrong order show as a
    // mismatch.
    for (unsigned i = 0; i < 9; ++i) nine.push_back(patternedBytes(kMiB, i));
    const Case cases[] = {
        {"a quote answer of one 9 MiB frame", true, {patternedBytes(9 * kMiB, 7)}},
        {"a quote answer of nine 1 MiB frames", true, nine},
        {"a trade answer of one 9 MiB frame", false, {patternedBytes(9 * kMiB, 3)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server.setHandler([&](const LoopbackHttpServer::Request&) {
            LoopbackHttpServer::Response response;
            for (const std::string& payload : c.payloads)
                response.body += c.quote ? quoteFrame(payload) : tradeFrame(payload);
            return response;
        });
        RecordingManager records;
        QMBCSession tunnelled(&records);
        ASSERT_EQ(tunnelled.Connect("127.0.0.1", server.port(), "", "", c.quote ? 0 : kTunnelTrade, 0), 1);
        // A trade session needs this Send to cause a POST that the server can answer; a quote
        // session has already posted its login from Connect.
        if (!c.quote) {
            std::string request = "Action=1";
            tunnelled.Send(request.data(), static_cast<std::int32_t>(request.size()));
        }
        // Waiting for the session's end as well lets a refused answer finish the wait early, and
        // the next check then tells the two outcomes apart.
        ASSERT_TRUE(processEventsUntil(
            [&] { return records.received().size() >= c.payloads.size() || tunnelSessionEnded(records); }));
        EXPECT_FALSE(tunnelSessionEnded(records));
        EXPECT_TRUE(tunnelled.IsConnect());
        const std::vector<std::string> received = records.received();
        EXPECT_EQ(received.size(), c.payloads.size());
        // The size check above does not stop the test, so the smaller count keeps the index inside
        // both lists.
        for (std::size_t i = 0; i < std::min(received.size(), c.payloads.size()); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(received[i].size(), c.payloads[i].size());
            // Comparing inside EXPECT_TRUE keeps a mismatch from printing megabytes of payload, as
            // EXPECT_EQ would.
            EXPECT_TRUE(received[i] == c.payloads[i]) << "handed on byte for byte";
        }
        tunnelled.Close();
    }
}

TEST_F(TunnelTest, AnAnswerPastTheLargestFrameWithItsHeaderIsRefusedAsItIsAnnounced) {
    // Refused at the session's own limit, not at the XML replies' 8 MiB.
    struct Case {
        const char* name;
        bool quote;
        std::size_t cap;
    };
    const Case cases[] = {
        {"quote", true, static_cast<std::size_t>(kMaxFrameBytes) + FrameHeaderSize(FrameFormat::Quote)},
        {"trade", false, static_cast<std::size_t>(kMaxFrameBytes) + FrameHeaderSize(FrameFormat::Trade)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DebugLogOn log;
        // One byte above the limit is the smallest length that has to be refused.
        AnnouncingTunnelPeer peer(c.cap + 1);
        ASSERT_TRUE(peer.listen());
        RecordingManager records;
        QMBCSession tunnelled(&records);
        ASSERT_EQ(tunnelled.Connect("127.0.0.1", peer.port(), "", "", c.quote ? 0 : kTunnelTrade, 0), 1);
        if (!c.quote) {
            std::string request = "Action=1";
            tunnelled.Send(request.data(), static_cast<std::int32_t>(request.size()));
        }
        ASSERT_TRUE(processEventsUntil([&] { return tunnelSessionEnded(records); })) << log.log();
        EXPECT_TRUE(peer.answered());
        EXPECT_FALSE(tunnelled.IsConnect());
        EXPECT_TRUE(records.of(COMM_EVENT_RECEIVE, COMM_STAGE_BEGIN).empty()) << "nothing reached the framer";
        const std::string text = log.log();
        // The logged number is the session's own limit for this format, which shows which limit
        // did the refusing. Any other failure would also end the session, but without this text.
        EXPECT_NE(text.find("tunnel request failed: answer larger than " + std::to_string(c.cap) + " bytes"),
                  std::string::npos)
            << text;
    }
}
