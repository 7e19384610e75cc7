#include "support/TestSupport.h"
#include "platform/QtTcpClient.h"
#include "platform/TcpClient.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using platform::TcpClient;
using std::string_literals::operator""s;
using testsupport::processEventsUntil;

namespace {

// The far end: a server on 127.0.0.1 that keeps what its latest connection
// receives and notices when that connection goes.
class Peer {
public:
    Peer() {
        m_server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&m_server, &QTcpServer::newConnection, [this] {
            // The newest connection becomes the current one. Handlers of an earlier socket remain
            // connected, so they compare the socket with m_socket and leave the shared state alone
            // once it has been replaced.
            while (QTcpSocket* socket = m_server.nextPendingConnection()) {
                m_socket = socket;
                m_clientGone = false;
                QObject::connect(socket, &QTcpSocket::readyRead, [this, socket] {
                    if (socket == m_socket) received += socket->readAll().toStdString();
                });
                QObject::connect(socket, &QTcpSocket::disconnected, [this, socket] {
                    if (socket == m_socket) m_clientGone = true;
                });
            }
        });
    }

    std::uint16_t port() const { return m_server.serverPort(); }
    // m_socket is not set back to null, so this tells that some client has connected, not that one
    // still is. send() and close() need it to have happened, as they use m_socket directly.
    bool waitForClient() { return processEventsUntil([&] { return m_socket != nullptr; }); }
    bool waitForBytes(std::size_t count, double guardSeconds = testsupport::kGuardSeconds) {
        return processEventsUntil([&] { return received.size() >= count; }, guardSeconds);
    }
    bool waitUntilClientGone() { return processEventsUntil([&] { return m_clientGone; }); }
    void send(const std::string& bytes) { m_socket->write(bytes.data(), static_cast<qint64>(bytes.size())); }
    // Bytes still waiting in the socket are sent before it disconnects, so send() can be followed
    // by close() at once.
    void close() { m_socket->disconnectFromHost(); }

    std::string received;

private:
    QTcpServer m_server;
    QTcpSocket* m_socket = nullptr;
    bool m_clientGone = false;
};

// Every callback of a client, in order; reads in a row count as one event.
// Announced bytes are read in pieces of `piece` bytes until none are left.
struct Recorder {
    std::vector<std::string> events;
    std::string readBytes;
    std::vector<long> written;
    std::string error;
    TcpClient* client = nullptr;
    // Small, so that longer data takes several reads: the 9-byte reply of the round-trip test,
    // arriving together, is read as 5, then 4, then 0.
    std::size_t piece = 5;

    TcpClient::Callbacks callbacks(TcpClient& reader) {
        client = &reader;
        TcpClient::Callbacks callbacks;
        callbacks.connected = [this] { events.push_back("connected"); };
        callbacks.readable = [this] {
            // TCP may split the bytes into any number of announcements. Counting neighbours as one
            // "read" lets the tests compare complete event lists.
            if (events.empty() || events.back() != "read") events.push_back("read");
            std::string into(piece, '\0');
            for (std::size_t n; (n = client->read(into.data(), into.size())) > 0;) readBytes.append(into, 0, n);
        };
        callbacks.written = [this](long tag) {
            events.push_back("written:" + std::to_string(tag));
            written.push_back(tag);
        };
        callbacks.connectFailed = [this](const std::string& text) {
            events.push_back("connectFailed");
            error = text;
        };
        callbacks.closed = [this](const std::string& text) {
            events.push_back("closed");
            error = text;
        };
        return callbacks;
    }
    bool has(const std::string& event) const {
        return std::find(events.begin(), events.end(), event) != events.end();
    }
};

// A port on 127.0.0.1 that nobody listens on.
std::uint16_t refusedPort() {
    QTcpServer server;
    server.listen(QHostAddress::LocalHost, 0);
    // Read while the server listens, since serverPort() is 0 after close(). The system chose the
    // port as free, so with the server closed a connection to it is refused.
    std::uint16_t port = server.serverPort();
    server.close();
    return port;
}

// Lets every event queued so far run.
bool drainQueuedEvents() {
    bool reached = false;
    QMetaObject::invokeMethod(QCoreApplication::instance(), [&] { reached = true; }, Qt::QueuedConnection);
    return processEventsUntil([&] { return reached; });
}

}  // namespace

TEST(TcpClientTest, RoundTripReportsEachWriteByTagInOrder) {
    // One host is an address and the other a name that has to be resolved, which must make no
    // difference to the events.
    for (const std::string host : {"127.0.0.1", "localhost"}) {
        SCOPED_TRACE(host);
        Peer peer;
        auto client = platform::makeTcpClient();
        Recorder recorder;
        client->setCallbacks(recorder.callbacks(*client));

        ASSERT_TRUE(client->connectToHost(host, peer.port()));
        EXPECT_TRUE(recorder.events.empty()) << "nothing is reported from inside connectToHost";
        // Written while connecting: goes out once connected.
        ASSERT_TRUE(client->write("first,", 1));
        ASSERT_TRUE(processEventsUntil([&] { return recorder.has("connected"); }));
        EXPECT_TRUE(client->isConnected());
        ASSERT_TRUE(client->write("second,", 2));
        // An empty write adds no bytes but still gets its report, in its turn between 2 and 4.
        ASSERT_TRUE(client->write("", 3));
        ASSERT_TRUE(client->write("third", 4));
        ASSERT_TRUE(processEventsUntil([&] { return recorder.written.size() == 4; }));
        // 6 + 7 + 0 + 5 = 18 bytes from the four writes.
        ASSERT_TRUE(peer.waitForBytes(18));
        EXPECT_EQ(peer.received, "first,second,third");

        // The s suffix makes a string of all 9 bytes; a plain literal would end at the zero byte.
        const std::string reply = "reply\0\xff\r\n"s;
        peer.send(reply);
        ASSERT_TRUE(processEventsUntil([&] { return recorder.readBytes.size() >= reply.size(); }));
        EXPECT_EQ(recorder.readBytes, reply);
        const std::vector<std::string> expected = {"connected", "written:1", "written:2",
                                                   "written:3", "written:4", "read"};
        EXPECT_EQ(recorder.events, expected);
    }
}

// The reader makes at most one read per announcement. After a partial read, what is left must lead
// to a new announcement by itself; when the reader took nothing, the bytes wait until more arrive.
TEST(TcpClientTest, BytesAReaderLeavesAreAnnouncedAgain) {
    struct Case {
        const char* name;
        std::size_t perAnnouncement;  // bytes the reader takes each time it hears
        bool skipFirst;               // it takes nothing the first time
    };
    const Case cases[] = {
        {"two bytes at a time", 2, false},
        {"nothing the first time", 64, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Peer peer;
        auto client = platform::makeTcpClient();
        std::string readBytes;
        int announced = 0;
        TcpClient::Callbacks callbacks;
        callbacks.readable = [&] {
            if (announced++ == 0 && c.skipFirst) return;
            std::string into(c.perAnnouncement, '\0');
            readBytes.append(into, 0, client->read(into.data(), into.size()));
        };
        client->setCallbacks(callbacks);
        ASSERT_TRUE(client->connectToHost("127.0.0.1", peer.port()));
        ASSERT_TRUE(peer.waitForClient());
        ASSERT_TRUE(processEventsUntil([&] { return client->isConnected(); }));

        peer.send("first bytes");
        ASSERT_TRUE(processEventsUntil([&] { return announced > 0; }));
        if (c.skipFirst) {
            ASSERT_TRUE(drainQueuedEvents());
            EXPECT_EQ(readBytes, "") << "what the reader left waits";
            peer.send(" and more");
        }
        const std::string all = c.skipFirst ? "first bytes and more" : "first bytes";
        ASSERT_TRUE(processEventsUntil([&] { return readBytes.size() >= all.size(); }));
        EXPECT_EQ(readBytes, all);
        if (!c.skipFirst) {
            // 11 bytes at 2 a time take 5 full reads and one of a single byte, 6 in all. More
            // announcements are allowed, as an arrival may be split.
            EXPECT_GE(announced, 6) << "announced again while bytes were left";
        }
    }
}

TEST(TcpClientTest, LargeWriteIsReportedOnceAfterAllOfItHasLeft) {
    Peer peer;
    auto client = platform::makeTcpClient();
    Recorder recorder;
    client->setCallbacks(recorder.callbacks(*client));
    ASSERT_TRUE(client->connectToHost("127.0.0.1", peer.port()));
    ASSERT_TRUE(processEventsUntil([&] { return recorder.has("connected"); }));

    std::string large(4 * 1024 * 1024, '\0');
    // The pattern repeats every 251 bytes, which does not divide the usual power-of-two block
    // sizes, so a block lost, repeated or swapped would show in the comparison.
    for (std::size_t i = 0; i < large.size(); ++i) large[i] = static_cast<char>(i * 7 % 251);
    ASSERT_TRUE(client->write(large, 42));
    ASSERT_TRUE(client->write("tail", 43));
    ASSERT_TRUE(peer.waitForBytes(large.size() + 4));
    ASSERT_TRUE(processEventsUntil([&] { return recorder.written.size() >= 2; }));

    EXPECT_EQ(recorder.written, (std::vector<long>{42, 43}));
    // A plain comparison keeps the two strings of over 4 MiB out of the failure output, where
    // EXPECT_EQ would print them.
    EXPECT_TRUE(peer.received == large + "tail") << "the peer got other bytes than were written";
}

TEST(TcpClientTest, PeerCloseDeliversLastBytesThenClosedWithoutError) {
    Peer peer;
    auto client = platform::makeTcpClient();
    Recorder recorder;
    client->setCallbacks(recorder.callbacks(*client));
    ASSERT_TRUE(client->connectToHost("127.0.0.1", peer.port()));
    ASSERT_TRUE(peer.waitForClient());

    // The bytes and the close are both started before the loop runs again, so the client may learn
    // of them together. It must still report the read first.
    peer.send("bye");
    peer.close();
    ASSERT_TRUE(processEventsUntil([&] { return recorder.has("closed"); }));
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"connected", "read", "closed"}));
    EXPECT_EQ(recorder.readBytes, "bye");
    EXPECT_EQ(recorder.error, "");
    EXPECT_FALSE(client->isConnected());
    EXPECT_FALSE(client->write("late", 1));
}

TEST(TcpClientTest, RefusedPortReportsConnectFailedLater) {
    auto client = platform::makeTcpClient();
    Recorder recorder;
    client->setCallbacks(recorder.callbacks(*client));

    ASSERT_TRUE(client->connectToHost("127.0.0.1", refusedPort()));
    EXPECT_TRUE(recorder.events.empty()) << "nothing is reported from inside connectToHost";
    ASSERT_TRUE(processEventsUntil([&] { return !recorder.events.empty(); }));
    // Gives a second report, such as a closed after the failure, the chance to show up before the
    // list is compared.
    ASSERT_TRUE(drainQueuedEvents());
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"connectFailed"}));
    EXPECT_FALSE(recorder.error.empty());
    EXPECT_FALSE(client->isConnected());
    EXPECT_FALSE(client->write("x", 1));
}

TEST(TcpClientTest, StartFailsWithoutHostOrPortAndReportsNothing) {
    struct Case {
        const char* name;
        std::string host;
        bool useZeroPort;
    };
    const Case cases[] = {
        {"empty host", "", false},
        {"port 0", "127.0.0.1", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Peer peer;
        auto client = platform::makeTcpClient();
        Recorder recorder;
        client->setCallbacks(recorder.callbacks(*client));

        EXPECT_FALSE(client->connectToHost(c.host, c.useZeroPort ? 0 : peer.port()));
        EXPECT_FALSE(client->write("x", 1));
        // A real connection afterwards shows that nothing of the failed start
        // was left queued before it.
        ASSERT_TRUE(client->connectToHost("127.0.0.1", peer.port()));
        ASSERT_TRUE(processEventsUntil([&] { return !recorder.events.empty(); }));
        EXPECT_EQ(recorder.events, (std::vector<std::string>{"connected"}));
    }
}

// Each row closes or destroys the client from inside one kind of callback. The events must end
// with that callback: in "close in first written" the write with tag 2 must go unreported,
// although it was handed in too.
TEST(TcpClientTest, CloseOrDestroyInsideACallbackEndsEverything) {
    enum class Trigger { Connected, Read, Written, Closed, ConnectFailed };
    struct Case {
        const char* name;
        Trigger trigger;
        bool destroy;  // else close
        std::vector<std::string> events;
    };
    const Case cases[] = {
        {"close in connected", Trigger::Connected, false, {"connected"}},
        {"destroy in connected", Trigger::Connected, true, {"connected"}},
        {"close in read", Trigger::Read, false, {"connected", "read"}},
        {"destroy in read", Trigger::Read, true, {"connected", "read"}},
        {"close in first written", Trigger::Written, false, {"connected", "written:1"}},
        {"destroy in first written", Trigger::Written, true, {"connected", "written:1"}},
        {"close in closed", Trigger::Closed, false, {"connected", "closed"}},
        {"destroy in closed", Trigger::Closed, true, {"connected", "closed"}},
        {"close in connectFailed", Trigger::ConnectFailed, false, {"connectFailed"}},
        {"destroy in connectFailed", Trigger::ConnectFailed, true, {"connectFailed"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Peer peer;
        std::unique_ptr<TcpClient> client = platform::makeTcpClient();
        Recorder recorder;
        TcpClient::Callbacks callbacks = recorder.callbacks(*client);
        bool acted = false;
        // acted is set before the client goes, because destroying the client may also destroy the
        // callback that is running and what it captured.
        auto act = [&] {
            acted = true;
            if (c.destroy)
                client.reset();
            else
                client->close();
        };
        // Wraps a recorder callback so that the event is noted first and the client goes after.
        // act() is the last statement, so no captured value is used once the client may be
        // destroyed.
        auto then = [act](auto recorded) {
            return [recorded, act](auto... args) {
                recorded(args...);
                act();
            };
        };
        switch (c.trigger) {
        case Trigger::Connected: callbacks.connected = then(callbacks.connected); break;
        case Trigger::Read: callbacks.readable = then(callbacks.readable); break;
        case Trigger::Written: callbacks.written = then(callbacks.written); break;
        case Trigger::Closed: callbacks.closed = then(callbacks.closed); break;
        case Trigger::ConnectFailed: callbacks.connectFailed = then(callbacks.connectFailed); break;
        }
        client->setCallbacks(callbacks);

        const bool refused = c.trigger == Trigger::ConnectFailed;
        ASSERT_TRUE(client->connectToHost("127.0.0.1", refused ? refusedPort() : peer.port()));
        if (!refused) {
            ASSERT_TRUE(peer.waitForClient());
        }
        if (c.trigger == Trigger::Read) {
            ASSERT_TRUE(processEventsUntil([&] { return recorder.has("connected"); }));
            peer.send("one");
        }
        if (c.trigger == Trigger::Written) {
            client->write("a", 1);
            client->write("b", 2);
        }
        if (c.trigger == Trigger::Closed) {
            ASSERT_TRUE(processEventsUntil([&] { return recorder.has("connected"); }));
            peer.close();
        }
        ASSERT_TRUE(processEventsUntil([&] { return acted; }));
        if (!refused) {
            ASSERT_TRUE(peer.waitUntilClientGone());
        }
        if (c.trigger == Trigger::Read) peer.send("two");
        ASSERT_TRUE(drainQueuedEvents());

        EXPECT_EQ(recorder.events, c.events);
        EXPECT_EQ(client == nullptr, c.destroy);
        if (client) {
            EXPECT_FALSE(client->isConnected());
        }
    }
}

// The new connection starts before the loop has run, so the write with tag 1 is still unreported.
// It goes with the old connection: neither written:1 nor closed may appear, and the two
// "connected" belong to the two peers.
TEST(TcpClientTest, ConnectingAgainDropsTheOldConnectionWithoutACallback) {
    Peer first;
    Peer second;
    auto client = platform::makeTcpClient();
    Recorder recorder;
    client->setCallbacks(recorder.callbacks(*client));
    ASSERT_TRUE(client->connectToHost("127.0.0.1", first.port()));
    ASSERT_TRUE(processEventsUntil([&] { return recorder.has("connected"); }));
    ASSERT_TRUE(client->write("old", 1));

    ASSERT_TRUE(client->connectToHost("127.0.0.1", second.port()));
    ASSERT_TRUE(client->write("new", 2));
    ASSERT_TRUE(first.waitUntilClientGone());
    ASSERT_TRUE(second.waitForBytes(3));
    // Waits for written:2, as has("connected") is already true from the first connection.
    ASSERT_TRUE(processEventsUntil([&] { return recorder.has("written:2"); }));
    ASSERT_TRUE(drainQueuedEvents());

    EXPECT_EQ(second.received, "new");
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"connected", "connected", "written:2"}));
}

namespace {
// Does nothing and calls nobody back; the factory test needs just its type.
class FakeTcpClient : public TcpClient {
public:
    bool connectToHost(const std::string&, std::uint16_t) override { return true; }
    bool write(std::string, long) override { return true; }
    void close() override {}
    bool isConnected() const override { return false; }
    std::size_t read(char*, std::size_t) override { return 0; }
};
}  // namespace

TEST(TcpClientTest, FactoryCanBeReplacedAndRestored) {
    platform::setTcpClientFactory([] { return std::make_unique<FakeTcpClient>(); });
    auto fake = platform::makeTcpClient();
    // nullptr brings back the default factory. That happens before the checks, because the factory
    // is shared by whatever in the process makes a client later.
    platform::setTcpClientFactory(nullptr);
    auto real = platform::makeTcpClient();

    EXPECT_NE(dynamic_cast<FakeTcpClient*>(fake.get()), nullptr);
    EXPECT_NE(dynamic_cast<platform::QtTcpClient*>(real.get()), nullptr);
}
