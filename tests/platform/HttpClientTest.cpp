/*
 * Runs QtHttpClient over real loopback connections, against a scripted server or a peer that stops
 * in the middle of its answer. A test starts a request, pumps the Qt event loop with
 * processEventsUntil, and reads the result that the completion left in an Outcome. Before claiming
 * that a completion came just once or not at all, tests drain the queued events so that a late
 * call would show. Time-outs are tested on a virtual run loop moved by hand, so no test waits out
 * real seconds. The last test swaps the client behind platform::httpClient().
 */
#include "support/LoopbackHttpServer.h"
#include "support/TestSupport.h"
#include "platform/HttpClient.h"
#include "platform/QtHttpClient.h"
#include "platform/XmlReader.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using platform::HttpHeaderFields;
using platform::HttpResponse;
using std::string_literals::operator""s;
using testsupport::LoopbackHttpServer;
using testsupport::processEventsUntil;

namespace {

// Keeps the completion of one request.
struct Outcome {
    // Empty until the completion runs, so tests assert wait() before they dereference it.
    std::optional<HttpResponse> response;
    // A count rather than a flag, so that a second completion of the same request is noticed.
    int calls = 0;

    // The returned function keeps a pointer to this Outcome, which must therefore stay in place
    // for as long as the request can still complete. The response is copied because it is passed
    // by reference.
    platform::HttpClient::Completion completion() {
        return [this](const HttpResponse& r) {
            response = r;
            ++calls;
        };
    }
    bool wait() { return processEventsUntil([&] { return calls > 0; }); }
};

LoopbackHttpServer::Response answerWith(int status, const std::string& reason, const std::string& body) {
    LoopbackHttpServer::Response response;
    response.status = status;
    response.reason = reason;
    response.body = body;
    return response;
}

LoopbackHttpServer::Response withAction(LoopbackHttpServer::Response::Action action) {
    LoopbackHttpServer::Response response;
    response.action = action;
    return response;
}

// Lets every event queued so far run.
bool drainHttpEvents() {
    bool reached = false;
    // A queued call goes behind the events already posted to the main thread, even when made from
    // that same thread. Once it has run, those before it have been delivered.
    QMetaObject::invokeMethod(QCoreApplication::instance(), [&] { reached = true; }, Qt::QueuedConnection);
    return processEventsUntil([&] { return reached; });
}

// Fields [from, to) of a request, clipped to what it has.
HttpHeaderFields fieldsOf(const LoopbackHttpServer::Request& request, std::size_t from, std::size_t to) {
    // Asked for [2, 8) of a request with three fields, this gives the third alone. A missing field
    // thus shows up as unequal lists and not as a read past the end.
    from = std::min(from, request.fields.size());
    to = std::min(to, request.fields.size());
    return HttpHeaderFields(request.fields.begin() + from, request.fields.begin() + to);
}

std::vector<std::string> namesOf(const HttpHeaderFields& fields) {
    std::vector<std::string> names;
    for (const auto& field : fields) names.push_back(field.first);
    return names;
}

int countOf(const HttpHeaderFields& fields, const char* name) {
    return static_cast<int>(std::count_if(fields.begin(), fields.end(), [&](const auto& field) {
        // Field names in HTTP ignore case, so a "content-length" from the caller and a
        // "Content-Length" added beside it count as two of the same.
        return QByteArray::fromStdString(field.first).compare(name, Qt::CaseInsensitive) == 0;
    }));
}

// Longer than any exchange of these tests takes.
constexpr double kTimeout = 60;
// Bytes that trip up text handling and naive HTTP framing.
const std::string kBinary = "\x00\x01\xff\r\n\r\nGET / HTTP/1.1\r\n"s;

}  // namespace

TEST(HttpClientTest, PostSendsTheCallersFieldsInOrderAndTheBodyIntact) {
    LoopbackHttpServer server;
    ASSERT_TRUE(server.listen());
    // The prefix makes the answer differ from the request body, so a mix-up of the two would be
    // noticed.
    const std::string reply = "answer:" + kBinary;
    server.setHandler([&](const LoopbackHttpServer::Request&) { return answerWith(200, "OK", reply); });
    const std::string address = "http://10.0.0.1:8002";
    // Host and X-Online-Host name another address than the one connected to. The connection must
    // follow the URL while the fields go out exactly as given, as a request through a gateway
    // needs.
    const HttpHeaderFields fields = {
        {"Content-Length", std::to_string(kBinary.size())},
        {"Content-Type", "application/octet-stream"},
        {"Accept", "application/octet-stream, */*"},
        {"X-Online-Host", address},
        {"User-Agent", "Nolia6230i/2.0 (03.25) Profile/MIDP-2.0 Configuration/CLDC-1.1"},
        {"Connection", "Keep-Alive"},
        {"Host", address},
        {"logintype", "type=0x0020,Option=0x8000,ver=774"},
    };
    platform::QtHttpClient client;
    Outcome outcome;

    EXPECT_NE(client.post(server.url("/"), fields, kBinary, kTimeout, outcome.completion()), 0u);
    ASSERT_TRUE(outcome.wait());

    ASSERT_EQ(server.requests().size(), 1u);
    const LoopbackHttpServer::Request& request = server.requests()[0];
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.target, "/");
    EXPECT_EQ(request.version, "HTTP/1.1");
    // Compared inside EXPECT_TRUE so that a failure prints the short message and not the binary
    // text.
    EXPECT_TRUE(request.body == kBinary) << "the body changed on the way";
    // Compares names, values and order at once; the vectors are equal only if each pair stands in
    // its place.
    EXPECT_EQ(fieldsOf(request, 0, fields.size()), fields);
    // Qt's own additions come after, and only those it cannot leave out.
    EXPECT_EQ(namesOf(fieldsOf(request, fields.size(), request.fields.size())),
              (std::vector<std::string>{"Accept-Encoding", "Accept-Language"}));

    EXPECT_EQ(outcome.calls, 1);
    EXPECT_TRUE(outcome.response->ok);
    EXPECT_EQ(outcome.response->status, 200);
    EXPECT_TRUE(outcome.response->body == reply) << "the response body changed on the way";
    EXPECT_EQ(outcome.response->error, "");
}

TEST(HttpClientTest, FieldsQtWouldChangeKeepTheCallersPlaceAndSpelling) {
    struct Case {
        const char* name;
        HttpHeaderFields fields;
        // The first fields that must arrive; "{host}" stands for 127.0.0.1:<port>.
        HttpHeaderFields leading;
    };
    // The body is "hello", so a Content-Length of 99 or 3 arrives as 5, yet at the place where the
    // caller put it. A Host field is added in front only when the caller gave none, in whatever
    // spelling, and a Content-Type is filled in for a request without fields.
    const Case cases[] = {
        {"content length too large", {{"A", "1"}, {"Content-Length", "99"}, {"B", "2"}},
         {{"Host", "{host}"}, {"A", "1"}, {"Content-Length", "5"}, {"B", "2"}}},
        {"content length too small", {{"Content-Length", "3"}, {"Content-Type", "text/plain"}},
         {{"Host", "{host}"}, {"Content-Length", "5"}, {"Content-Type", "text/plain"}}},
        {"odd spellings", {{"hOST", "gateway"}, {"content-length", "5"}, {"connection", "close"}},
         {{"hOST", "gateway"}, {"content-length", "5"}, {"connection", "close"}}},
        {"no fields", {},
         {{"Host", "{host}"}, {"Content-Type", "application/octet-stream"}, {"Content-Length", "5"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoopbackHttpServer server;
        ASSERT_TRUE(server.listen());
        platform::QtHttpClient client;
        Outcome outcome;
        ASSERT_NE(client.post(server.url("/gw"), c.fields, "hello", kTimeout, outcome.completion()), 0u);
        ASSERT_TRUE(outcome.wait());
        ASSERT_TRUE(outcome.response->ok) << outcome.response->error;

        ASSERT_EQ(server.requests().size(), 1u);
        const LoopbackHttpServer::Request& request = server.requests()[0];
        EXPECT_EQ(request.body, "hello");
        // Worked on as a copy, because the port that replaces "{host}" is known only once this
        // case's server is listening.
        HttpHeaderFields expected = c.leading;
        for (auto& [name, value] : expected)
            if (value == "{host}") value = "127.0.0.1:" + std::to_string(server.port());
        EXPECT_EQ(fieldsOf(request, 0, expected.size()), expected);
        // Correcting the length must replace the caller's field; two length fields in one request
        // would leave the receiver to choose between them.
        EXPECT_EQ(countOf(request.fields, "Content-Length"), 1);
    }
}

TEST(HttpClientTest, OnlyA2xxAnswerSucceedsAndEveryWholeAnswerKeepsItsStatusAndBody) {
    struct Case {
        int status;
        const char* reason;
        std::string body;
        bool ok;
        std::string error;
    };
    // An error status is still a whole answer, so status and body are kept and only ok and error
    // tell it from a success. A 204 without a body counts as success.
    const Case cases[] = {
        {200, "OK", "hello", true, ""},
        {200, "OK", "", true, ""},
        {204, "No Content", "", true, ""},
        {404, "Not Found", "missing", false, "HTTP 404"},
        {500, "Internal Server Error", "oops", false, "HTTP 500"},
        {502, "Bad Gateway", "2003", false, "HTTP 502"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.status) + " " + c.body);
        LoopbackHttpServer server;
        ASSERT_TRUE(server.listen());
        server.setHandler(
            [&](const LoopbackHttpServer::Request&) { return answerWith(c.status, c.reason, c.body); });
        platform::QtHttpClient client;
        Outcome outcome;

        ASSERT_NE(client.get(server.url("/news/list?page=2&code=600000"), kTimeout, outcome.completion()), 0u);
        ASSERT_TRUE(outcome.wait());

        ASSERT_EQ(server.requests().size(), 1u);
        EXPECT_EQ(server.requests()[0].method, "GET");
        // The path and the query must reach the server unchanged, with the separators "?" and "&"
        // left as they are.
        EXPECT_EQ(server.requests()[0].target, "/news/list?page=2&code=600000");
        EXPECT_EQ(server.requests()[0].body, "");
        EXPECT_EQ(outcome.response->ok, c.ok);
        EXPECT_EQ(outcome.response->status, c.status);
        EXPECT_EQ(outcome.response->body, c.body);
        // Only the start is compared, so further text may follow "HTTP 404". For a success the
        // expected start is empty and proves nothing, which is why the next line checks that error
        // is empty exactly when ok is set.
        EXPECT_EQ(outcome.response->error.substr(0, c.error.size()), c.error);
        EXPECT_EQ(outcome.response->error.empty(), c.ok);
    }
}

TEST(HttpClientTest, RequestsThatGetNoWholeResponseCompleteWithAnError) {
    enum class Peer { ClosesWithoutAnswering, Refuses, HoldsPastTheTimeOut };
    struct Case {
        const char* name;
        Peer peer;
        std::string error;  // the start of the error, when it is ours
    };
    const Case cases[] = {
        {"server closes without answering", Peer::ClosesWithoutAnswering, ""},
        {"refused port", Peer::Refuses, ""},
        {"no answer within the time-out", Peer::HoldsPastTheTimeOut, "timed out"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Created before the client, so that the client's timer runs on virtual time, and
        // destroyed after it.
        testsupport::ScopedVirtualRunLoop loop;
        LoopbackHttpServer server;
        ASSERT_TRUE(server.listen());
        server.setHandler([&](const LoopbackHttpServer::Request&) {
            // With Peer::Refuses the handler is never asked, since that request goes to another
            // port.
            return withAction(c.peer == Peer::HoldsPastTheTimeOut ? LoopbackHttpServer::Response::Action::Hold
                                                                  : LoopbackHttpServer::Response::Action::Close);
        });
        std::string url = server.url("/");
        if (c.peer == Peer::Refuses) {
            // Listening on port 0 makes the system pick a free port. The listener is closed again
            // at the end of this block, so the address is well formed but nobody accepts
            // connections there.
            QTcpServer closed;
            closed.listen(QHostAddress::LocalHost, 0);
            url = "http://127.0.0.1:" + std::to_string(closed.serverPort()) + "/";
        }
        platform::QtHttpClient client;
        Outcome outcome;

        ASSERT_NE(client.post(url, {}, "hello", 30, outcome.completion()), 0u);
        if (c.peer == Peer::HoldsPastTheTimeOut) {
            // The clock moves only after the request has arrived. Otherwise the time-out could
            // strike before the server had seen it, and the checks on server.requests() below
            // would fail.
            ASSERT_TRUE(processEventsUntil([&] { return server.heldCount() == 1; }));
            // The two steps enclose the limit of 30 seconds: at 29.9 nothing may have happened, at
            // 30.1 the request must have given up.
            loop->advance(29.9);
            EXPECT_EQ(outcome.calls, 0) << "not before its time";
            loop->advance(0.2);
        }
        ASSERT_TRUE(outcome.wait());
        // Giving up a transfer can raise further events of its own; a second completion caused by
        // them would arrive here and spoil the count.
        ASSERT_TRUE(drainHttpEvents());

        EXPECT_EQ(outcome.calls, 1);
        EXPECT_FALSE(outcome.response->ok);
        // Status 0 means that no whole answer came, which sets these failures apart from an HTTP
        // error such as 404.
        EXPECT_EQ(outcome.response->status, 0);
        EXPECT_EQ(outcome.response->body, "");
        // For the closed and the refused connection the wording is left open, so the table gives
        // an empty start and the test asks only for some text.
        EXPECT_FALSE(outcome.response->error.empty());
        EXPECT_EQ(outcome.response->error.substr(0, c.error.size()), c.error);
        EXPECT_EQ(server.requests().empty(), c.peer == Peer::Refuses);
        if (c.peer == Peer::HoldsPastTheTimeOut) {
            // The abandoned request's connection goes, and its answer with it.
            const int held = server.requests().back().connection;
            // Waiting for the close comes first, because the server learns of it through the event
            // loop and until then would still take the connection as open.
            ASSERT_TRUE(processEventsUntil([&] { return !server.isOpen(held); }));
            EXPECT_FALSE(server.answerHeld(answerWith(200, "OK", "late")));
        }
        EXPECT_EQ(client.pendingCount(), 0u);
    }
}

namespace {

// Answers the first request with the start of an answer, then neither goes
// on nor closes.
class UnfinishedAnswerPeer {
public:
    // The text is sent as it is, status line and fields included, so a case decides for itself
    // whether a length is announced.
    explicit UnfinishedAnswerPeer(std::string start) : m_start(std::move(start)) {
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
            m_socket = m_server.nextPendingConnection();
            QObject::connect(m_socket, &QTcpSocket::readyRead, m_socket, [this] {
                // A request may arrive in several pieces, so they are collected until the blank
                // line that ends the header fields is there.
                m_request += m_socket->readAll().toStdString();
                // The flag keeps body bytes that arrive later from setting off the answer a second
                // time.
                if (!m_answered && m_request.find("\r\n\r\n") != std::string::npos) {
                    m_answered = true;
                    m_socket->write(m_start.data(), static_cast<qint64>(m_start.size()));
                }
            });
        });
    }
    bool listen() { return m_server.listen(QHostAddress::LocalHost, 0); }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(m_server.serverPort()) + "/big"; }
    bool answered() const { return m_answered; }
    // Before a client has connected there is no socket, and that does not count as dropped.
    bool dropped() const { return m_socket && m_socket->state() == QAbstractSocket::UnconnectedState; }

private:
    QTcpServer m_server;
    // Belongs to m_server, which owns the sockets it hands out, so it is not deleted here.
    QTcpSocket* m_socket = nullptr;
    std::string m_start;
    std::string m_request;
    bool m_answered = false;
};

}  // namespace

TEST(HttpClientTest, AnswersPastTheirRequestsCapAreAbandonedWhileTheyArrive) {
    // An ordinary caller (SOAP, the web information list) is held to what the
    // XML reader takes; a caller may ask for a larger cap, or a smaller one.
    const std::size_t limit = platform::XmlReader::maxInputBytes();
    // WholeAnswer cases use the scripted server and its body; Unfinished cases use the stalling
    // peer and its start. The string of the other peer stays empty in the table.
    enum class Peer { WholeAnswer, Unfinished };
    enum class Method { Get, Post };
    struct Case {
        const char* name;
        Method method;
        // Without a value the call leaves the argument out, so the default of the interface is
        // what gets tested.
        std::optional<std::size_t> cap;  // none: the default
        Peer peer;
        std::string body;   // of the whole answer
        std::string start;  // what an unfinished answer sends
        bool ok;
    };
    const std::string head = "HTTP/1.1 200 OK\r\n";
    // The cap is inclusive: a body of exactly that size passes and one byte more fails. The
    // unfinished answers cover two ways of noticing: an announced length must be enough with only
    // the 3 bytes "<a>" sent, and without a length the bytes have to be counted as they come.
    const Case cases[] = {
        {"a body of exactly the limit", Method::Get, std::nullopt, Peer::WholeAnswer, std::string(limit, 'a'), "",
         true},
        {"a body one byte past the limit", Method::Get, std::nullopt, Peer::WholeAnswer, std::string(limit + 1, 'a'),
         "", false},
        {"a length past the limit announced, the body still to come", Method::Get, std::nullopt, Peer::Unfinished, "",
         head + "Content-Length: " + std::to_string(limit + 1) + "\r\n\r\n<a>", false},
        {"no length, past the limit and still coming", Method::Get, std::nullopt, Peer::Unfinished, "",
         head + "Connection: close\r\n\r\n" + std::string(limit + 1, 'a'), false},
        {"a POST naming no cap (as SOAP does), one byte past the limit", Method::Post, std::nullopt, Peer::WholeAnswer,
         std::string(limit + 1, 'p'), "", false},
        {"a POST with a larger cap, a body past the limit", Method::Post, limit + 1, Peer::WholeAnswer,
         std::string(limit + 1, 'p'), "", true},
        {"a GET with a larger cap, a body past the limit", Method::Get, limit + 1, Peer::WholeAnswer,
         std::string(limit + 1, 'g'), "", true},
        {"a POST with a larger cap, a body one byte past it", Method::Post, limit + 1, Peer::WholeAnswer,
         std::string(limit + 2, 'p'), "", false},
        {"a POST with a larger cap, a length past it announced", Method::Post, limit + 1, Peer::Unfinished, "",
         head + "Content-Length: " + std::to_string(limit + 2) + "\r\n\r\n<a>", false},
        {"a GET with a smaller cap, a body one byte past it", Method::Get, 1000, Peer::WholeAnswer,
         std::string(1001, 'g'), "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::ScopedVirtualRunLoop loop;
        LoopbackHttpServer server;
        ASSERT_TRUE(server.listen());
        server.setHandler([&](const LoopbackHttpServer::Request&) { return answerWith(200, "OK", c.body); });
        UnfinishedAnswerPeer unfinished(c.start);
        ASSERT_TRUE(unfinished.listen());
        platform::QtHttpClient client;
        // The calls go through the interface, as those of ordinary callers do, so the default cap
        // is the one declared there.
        platform::HttpClient& http = client;
        Outcome outcome;

        const std::string url = c.peer == Peer::WholeAnswer ? server.url("/big") : unfinished.url();
        platform::HttpRequestId id = 0;
        if (c.method == Method::Get)
            id = c.cap ? http.get(url, kTimeout, outcome.completion(), *c.cap)
                       : http.get(url, kTimeout, outcome.completion());
        else
            id = c.cap ? http.post(url, {}, "<q/>", kTimeout, outcome.completion(), *c.cap)
                       : http.post(url, {}, "<q/>", kTimeout, outcome.completion());
        ASSERT_NE(id, 0u);
        ASSERT_TRUE(outcome.wait());
        ASSERT_TRUE(drainHttpEvents());

        EXPECT_EQ(outcome.calls, 1);
        EXPECT_EQ(outcome.response->ok, c.ok);
        // An abandoned answer hands over nothing of what had already arrived, so a caller cannot
        // take a cut-off body for a whole one.
        EXPECT_EQ(outcome.response->body.size(), c.ok ? c.body.size() : 0u);
        if (c.ok) {
            // Compared as a truth value because the bodies can be very long and a failure would
            // print both.
            EXPECT_TRUE(outcome.response->body == c.body);
            continue;
        }
        // The peer did send a status of 200, but it is not passed on, since the answer was not
        // taken in whole.
        EXPECT_EQ(outcome.response->status, 0);
        // The message names the cap in force: 1000 for the smaller one, and the XML reader's limit
        // when the call gave none.
        EXPECT_EQ(outcome.response->error, "answer larger than " + std::to_string(c.cap.value_or(limit)) + " bytes");
        EXPECT_EQ(client.pendingCount(), 0u);
        // An answer still coming is given up rather than taken in. (A whole
        // one may already have been read off the wire by the network thread
        // and its connection kept for the next request.)
        if (c.peer == Peer::Unfinished) {
            // Shows that the peer had sent its start, so the drop awaited next ends an answer that
            // was under way.
            EXPECT_TRUE(unfinished.answered());
            EXPECT_TRUE(processEventsUntil([&] { return unfinished.dropped(); }));
        }
    }
}

TEST(HttpClientTest, CancelledRequestsNeverComplete) {
    LoopbackHttpServer server;
    ASSERT_TRUE(server.listen());
    server.setHandler([](const LoopbackHttpServer::Request& request) {
        if (request.target == "/held") return withAction(LoopbackHttpServer::Response::Action::Hold);
        return answerWith(200, "OK", "fine");
    });
    platform::QtHttpClient client;
    Outcome inFlight;
    Outcome atOnce;
    Outcome after;

    platform::HttpRequestId held = client.post(server.url("/held"), {}, "x", kTimeout, inFlight.completion());
    // Waiting until the server holds the request makes sure that the first cancel hits one already
    // in flight.
    ASSERT_TRUE(processEventsUntil([&] { return server.heldCount() == 1; }));
    client.cancel(held);
    // Cancelled before the event loop has had a chance to run, so this request may never have left
    // the client; its completion must stay silent all the same.
    client.cancel(client.get(server.url("/at-once"), kTimeout, atOnce.completion()));
    client.cancel(held);  // a second time is harmless
    // The cancelled request's connection goes, so its answer can no longer be given.
    int heldConnection = 0;
    // Looked up by target and not by position, because "/at-once" may or may not have reached the
    // server.
    for (const auto& request : server.requests())
        if (request.target == "/held") heldConnection = request.connection;
    ASSERT_TRUE(processEventsUntil([&] { return !server.isOpen(heldConnection); }));
    EXPECT_FALSE(server.answerHeld(answerWith(200, "OK", "late")));

    // A new request on the same client shows that cancelling left it usable. Its completion and
    // the drain give a stray call from the cancelled ones time to appear.
    ASSERT_NE(client.get(server.url("/after"), kTimeout, after.completion()), 0u);
    ASSERT_TRUE(after.wait());
    ASSERT_TRUE(drainHttpEvents());
    EXPECT_EQ(inFlight.calls, 0);
    EXPECT_EQ(atOnce.calls, 0);
    EXPECT_EQ(after.response->body, "fine");
    EXPECT_EQ(client.pendingCount(), 0u);
}

TEST(HttpClientTest, DestroyingTheClientInsideACompletionDropsTheOthers) {
    LoopbackHttpServer server;
    ASSERT_TRUE(server.listen());
    server.setHandler([](const LoopbackHttpServer::Request& request) {
        if (request.target == "/held") return withAction(LoopbackHttpServer::Response::Action::Hold);
        return answerWith(200, "OK", "first");
    });
    // Held by pointer so that a completion can destroy the client while the test goes on.
    auto client = std::make_unique<platform::QtHttpClient>();
    Outcome held;
    int firstCalls = 0;

    client->get(server.url("/held"), kTimeout, held.completion());
    ASSERT_TRUE(processEventsUntil([&] { return server.heldCount() == 1; }));
    client->get(server.url("/first"), kTimeout, [&](const HttpResponse&) {
        ++firstCalls;
        // Destroys the client while its own code is still on the call stack, waiting for this
        // function to return. The client may therefore not touch its members after calling a
        // completion.
        client.reset();
    });
    ASSERT_TRUE(processEventsUntil([&] { return firstCalls > 0; }));
    // The held request ends with the client: its connection closes although no one cancelled it.
    ASSERT_TRUE(processEventsUntil([&] { return server.openConnections() == 0; }));
    ASSERT_TRUE(drainHttpEvents());

    EXPECT_EQ(firstCalls, 1);
    EXPECT_EQ(client, nullptr);
    EXPECT_FALSE(server.answerHeld(answerWith(200, "OK", "late")));
    EXPECT_EQ(held.calls, 0);
}

TEST(HttpClientTest, AddressesOtherThanHttpAreRefused) {
    const char* const urls[] = {
        "", "not a url", "127.0.0.1:80/x", "ftp://127.0.0.1/file", "http://", "http:///path",
    };
    platform::QtHttpClient client;
    Outcome outcome;
    for (const char* url : urls) {
        SCOPED_TRACE(url);
        // A refusal is told at once by the id 0, and the completion is not called, neither now nor
        // later. A caller has to check the id, or it would wait for an answer that never comes.
        EXPECT_EQ(client.post(url, {}, "x", kTimeout, outcome.completion()), 0u);
        EXPECT_EQ(client.get(url, kTimeout, outcome.completion()), 0u);
    }
    ASSERT_TRUE(drainHttpEvents());
    EXPECT_EQ(outcome.calls, 0);
    EXPECT_EQ(client.pendingCount(), 0u);
}

namespace {
// The least that satisfies the interface. The public post and get come from the base class and end
// in the two protected functions overridden here, which accept any request and never complete it.
class FakeHttpClient : public platform::HttpClient {
public:
    void cancel(platform::HttpRequestId) override {}

protected:
    platform::HttpRequestId startPost(const std::string&, const HttpHeaderFields&, std::string, double, std::size_t,
                                      Completion) override {
        return 1;
    }
    platform::HttpRequestId startGet(const std::string&, double, std::size_t, Completion) override { return 1; }
};
}  // namespace

TEST(HttpClientTest, InstalledClientReplacesTheQtOneUntilRemoved) {
    FakeHttpClient fake;
    platform::setHttpClient(&fake);
    // The address is taken while the fake is installed and compared only after it has been
    // removed.
    platform::HttpClient* installed = &platform::httpClient();
    // The fake lives on this function's stack, so it must be uninstalled before the test ends;
    // later users of httpClient() would otherwise reach a destroyed object.
    platform::setHttpClient(nullptr);

    EXPECT_EQ(installed, &fake);
    // With nullptr installed, httpClient() falls back to a Qt client. The cast on the pointer
    // gives null for another type, so a leftover fake would fail here.
    EXPECT_NE(dynamic_cast<platform::QtHttpClient*>(&platform::httpClient()), nullptr);
}
