// What counts as traffic under way, and the tests' settle step built on it.
#include "support/LoopbackHttpServer.h"
#include "support/TestSupport.h"
#include "platform/IoActivity.h"
#include "platform/QtHttpClient.h"
#include "platform/QtTcpClient.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using platform::IoActivity;
using platform::IoActivityProbe;

// A listener on 127.0.0.1 and the connection it accepted last, outside the
// registry: each test asks about its sockets directly.
struct LoopbackPair {
    QTcpServer listener;
    QTcpSocket client;
    // The listener owns this socket as its child, so nothing here deletes it and it goes when the
    // pair does. It is null until connect() has succeeded.
    QTcpSocket* accepted = nullptr;

    // Port 0 lets the system pick a free port, so runs side by side do not collide; serverPort()
    // tells which one it was.
    LoopbackPair() { listener.listen(QHostAddress::LocalHost, 0); }
    // Connects and accepts, with nothing sent yet.
    bool connect() {
        client.connectToHost(QHostAddress::LocalHost, listener.serverPort());
        // The client can finish connecting before the listener accepts, because the system
        // completes the handshake for a listening port by itself. That lets one thread wait for
        // both ends in turn, with no event loop running.
        if (!client.waitForConnected(30000) || !listener.waitForNewConnection(30000)) return false;
        accepted = listener.nextPendingConnection();
        return accepted != nullptr;
    }
};

TEST(IoActivityTest, ASocketIsBusyWhileItsBytesAreOnTheirWayOrUnread) {
    LoopbackPair pair;
    ASSERT_TRUE(pair.connect());
    EXPECT_FALSE(platform::socketBusy(pair.client)) << "connected, nothing sent";
    EXPECT_FALSE(platform::socketBusy(*pair.accepted));

    pair.client.write("ping", 4);
    // QTcpSocket keeps written bytes in its own buffer until the event loop or a waiting call
    // moves them on. Neither has run since write(), so the answer here does not depend on timing.
    EXPECT_TRUE(platform::socketBusy(pair.client)) << "bytes not yet handed to the system";
    ASSERT_TRUE(pair.client.waitForBytesWritten(30000));
    ASSERT_TRUE(pair.accepted->waitForReadyRead(30000));
    EXPECT_EQ(pair.accepted->readAll().toStdString(), "ping");
    EXPECT_FALSE(platform::socketBusy(*pair.accepted)) << "all read";

    // Bytes handed to the system are either taken by the peer's system,
    // which holds them unread, or not yet, which the sender's system knows.
    pair.accepted->write("pong", 4);
    ASSERT_TRUE(pair.accepted->waitForBytesWritten(30000));
    EXPECT_TRUE(platform::socketBusy(pair.client) || platform::socketBusy(*pair.accepted));
    ASSERT_TRUE(pair.client.waitForReadyRead(30000));
    EXPECT_EQ(pair.client.readAll().toStdString(), "pong");
    EXPECT_FALSE(platform::socketBusy(pair.client));
}

TEST(IoActivityTest, AConnectIsBusyOnlyTowardsALoopbackPeer) {
    struct Case {
        const char* host;
        bool busy;
    };
    const Case cases[] = {
        {"localhost", true},
        {"127.0.0.1", true},
        {"::1", true},
        // Elsewhere a connect may take its whole time-out, which the
        // caller's clock decides.
        {"quotes.example.invalid", false},
    };
    // Bound to the IPv4 address only. Nothing has to answer on ::1, since the question is put
    // while the attempt is still under way.
    QTcpServer listener;
    ASSERT_TRUE(listener.listen(QHostAddress::LocalHost, 0));
    for (const Case& c : cases) {
        QTcpSocket socket;
        socket.connectToHost(QString::fromLatin1(c.host), listener.serverPort());
        ASSERT_NE(socket.state(), QAbstractSocket::UnconnectedState) << c.host;
        // A socket that is connected with nothing sent is not busy, as the first test shows, so a
        // loopback row could not expect true any more.
        if (socket.state() == QAbstractSocket::ConnectedState) continue;  // made at once
        EXPECT_EQ(platform::socketBusy(socket), c.busy) << c.host;
        socket.abort();
    }
}

TEST(IoActivityTest, AListenerIsBusyWhileAConnectionWaitsToBeAccepted) {
    LoopbackPair pair;
    EXPECT_FALSE(platform::listenerBusy(pair.listener));
    pair.client.connectToHost(QHostAddress::LocalHost, pair.listener.serverPort());
    ASSERT_TRUE(pair.client.waitForConnected(30000));
    EXPECT_TRUE(platform::listenerBusy(pair.listener)) << "accepted by the system, not yet by us";
    ASSERT_TRUE(pair.listener.waitForNewConnection(30000));
    // Declared after the pair, so it is deleted before the listener that is its parent. The other
    // way round the socket would be deleted twice.
    std::unique_ptr<QTcpSocket> accepted(pair.listener.nextPendingConnection());
    ASSERT_NE(accepted, nullptr);
    EXPECT_FALSE(platform::listenerBusy(pair.listener));
}

TEST(IoActivityTest, ProbesAddUpAndRestMeansEveryHttpRequestOutIsHeldByAPeer) {
    struct Case {
        const char* name;
        IoActivity add;
        bool atRest;
    };
    // Rest needs busy at 0 and as many requests held as are out. With {0, 2, 1} one request, 2 -
    // 1, may still be answered without the test's doing; with {1, 1, 1} the requests balance but
    // the busy connection does not rest.
    const Case cases[] = {
        {"nothing", {0, 0, 0}, true},
        {"a busy connection", {1, 0, 0}, false},
        {"a request out", {0, 1, 0}, false},
        {"a request out that a peer holds", {0, 1, 1}, true},
        {"a held request and one more", {0, 2, 1}, false},
        {"a held request and a busy connection", {1, 1, 1}, false},
    };
    // The counts are summed over whatever probes are registered, so traffic left by an earlier
    // test would shift the cases below. The report then says what it was.
    ASSERT_TRUE(platform::ioAtRest()) << platform::ioActivityReport();
    for (const Case& c : cases) {
        IoActivity seen;
        {
            // A probe adds to the running sum it is handed; assigning would wipe out what other
            // probes had counted. It is registered for just this block, which is why the sum is
            // copied to seen for the checks after it.
            IoActivityProbe probe("case", [&c](IoActivity& now) {
                now.busy += c.add.busy;
                now.httpRequests += c.add.httpRequests;
                now.httpParked += c.add.httpParked;
            });
            seen = platform::ioActivity();
            EXPECT_EQ(platform::ioAtRest(), c.atRest) << c.name;
            const bool reported = !platform::ioActivityReport().empty();
            // The report is about counts, not about rest: {0, 1, 1} is at rest and still has
            // something to report.
            EXPECT_EQ(reported, c.add.busy + c.add.httpRequests + c.add.httpParked > 0) << c.name;
        }
        EXPECT_EQ(seen.busy, c.add.busy) << c.name;
        EXPECT_EQ(seen.httpRequests, c.add.httpRequests) << c.name;
        EXPECT_TRUE(platform::ioAtRest()) << c.name << ": the probe went with its owner";
    }
}

// Settling is what lets a test prove that something did not happen: after
// it, a peer's answer to what was sent has been read and handled.
TEST(SettleTest, AnAnswerHasBeenHandledOnceTheTrafficRests) {
    LoopbackPair pair;
    // Runs only once settle() turns the event loop. The accepted socket stays a child of the
    // listener, which is how the probe below finds it.
    QObject::connect(&pair.listener, &QTcpServer::newConnection, [&pair] {
        QTcpSocket* peer = pair.listener.nextPendingConnection();
        QObject::connect(peer, &QTcpSocket::readyRead, [peer] { peer->write(peer->readAll()); });
    });
    // The peer is outside the registry; the client's socket alone keeps the
    // traffic from resting until the echo is in.
    IoActivityProbe peerSide("peer", [&pair](IoActivity& now) {
        if (platform::listenerBusy(pair.listener)) ++now.busy;
        for (const QTcpSocket* s : pair.listener.findChildren<QTcpSocket*>())
            if (platform::socketBusy(*s)) ++now.busy;
    });
    platform::QtTcpClient client;
    std::string heard;
    bool connected = false;
    client.setCallbacks({[&] { connected = true; },
                         [&] {
                             char buffer[64];
                             // Takes at most 64 bytes a call, so the client has to call again
                             // while bytes are left unread. The echo of 100000 bytes needs at
                             // least 1563 calls, and resting after the first would leave heard
                             // short.
                             const std::size_t n = client.read(buffer, sizeof buffer);
                             heard.append(buffer, n);
                         },
                         {}, {}, {}});
    ASSERT_TRUE(client.connectToHost("127.0.0.1", pair.listener.serverPort()));
    ASSERT_TRUE(testsupport::settle());
    ASSERT_TRUE(connected) << "a connect to a loopback peer is traffic under way";
    ASSERT_TRUE(client.write(std::string(100000, 'x'), 1));
    ASSERT_TRUE(testsupport::settle());
    EXPECT_EQ(heard.size(), 100000u) << "the whole echo was in when the traffic rested";
}

TEST(SettleTest, ARequestAPeerHoldsLetsTheTrafficRestAndItsAnswerIsHandledLater) {
    testsupport::LoopbackHttpServer server;
    ASSERT_TRUE(server.listen());
    using Action = testsupport::LoopbackHttpServer::Response::Action;
    server.setHandler([](const testsupport::LoopbackHttpServer::Request&) {
        testsupport::LoopbackHttpServer::Response held;
        // The server keeps the request open without answering until answerHeld() is called.
        held.action = Action::Hold;
        return held;
    });
    testsupport::ScopedVirtualRunLoop loop;
    platform::QtHttpClient client;
    int completions = 0;
    std::string body;
    client.get(server.url("/held"), 0, [&](const platform::HttpResponse& r) {
        ++completions;
        body = r.body;
    });
    ASSERT_TRUE(testsupport::settle()) << "held on purpose: nothing more will come by itself";
    // The request did reach the server, so the rest came from one request out and one held, not
    // from a request that was never sent.
    EXPECT_EQ(server.heldCount(), 1u);
    EXPECT_EQ(completions, 0);
    testsupport::LoopbackHttpServer::Response answer;
    answer.body = "late";
    ASSERT_TRUE(server.answerHeld(answer));
    // Once released, the request is out but no longer held, so this settle has an answer to wait
    // for where the one before had none.
    ASSERT_TRUE(testsupport::settle());
    EXPECT_EQ(completions, 1) << "the released answer was handled before the traffic rested";
    EXPECT_EQ(body, "late");
}

}  // namespace
