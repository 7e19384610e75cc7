/*
 * Checks that TcpCommSocket keeps a running handler alive when that handler destroys the socket or
 * replaces its events. A fake client raises the event, the socket calls the handler, and the
 * handler reads its heap-held capture after the change; a handler freed too early would read freed
 * memory there.
 */
#include "CommTestSupport.h"
#include "comm/TcpCommSocket.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

using commtest::FakeTcpClient;
using commtest::ScopedFakeTcp;

namespace {

// A capture too large for std::function's own storage: it lives beside the
// handler on the heap and goes with it.
const std::string kCapture(200, 'c');

struct SocketEventCase {
    const char* name;
    std::function<void(FakeTcpClient&)> happen;
};

const SocketEventCase kSocketEvents[] = {
    {"connected", [](FakeTcpClient& c) { c.connected(); }},
    {"readable", [](FakeTcpClient& c) { c.read("bytes"); }},
    {"written", [](FakeTcpClient& c) { c.finishWrite(); }},
    {"closed by the peer", [](FakeTcpClient& c) { c.dropped("reset"); }},
    {"refused", [](FakeTcpClient& c) { c.refused("refused"); }},
};

// Every event's handler, set to `handler`.
CommSocket::Events allEvents(const std::function<void()>& handler) {
    CommSocket::Events events;
    events.connected = handler;
    events.readable = handler;
    events.written = handler;
    // The five client events reach four handlers, so a refused connect has to arrive through one
    // of these. The closing handler alone receives a text, hence the wrapper.
    events.closed = [handler](const std::string&) { handler(); };
    return events;
}

}  // namespace

TEST(CommSocketTest, AHandlerThatDestroysItsSocketRunsToItsEndWithItsCaptures) {
    for (const SocketEventCase& c : kSocketEvents) {
        SCOPED_TRACE(c.name);
        ScopedFakeTcp tcp;
        auto socket = std::make_unique<TcpCommSocket>();
        std::string seen;
        socket->setEvents(allEvents([&socket, &seen, capture = kCapture] {
            // The reset comes before the capture is read; in the other order the test would prove
            // nothing.
            socket.reset();
            seen = capture;
        }));
        ASSERT_TRUE(socket->open("10.0.0.1", 8001));
        c.happen(*tcp.last);
        EXPECT_EQ(socket, nullptr);
        EXPECT_EQ(seen, kCapture);
    }
}

TEST(CommSocketTest, AHandlerThatReplacesTheEventsRunsToItsEndAndTheNewOnesHearWhatFollows) {
    ScopedFakeTcp tcp;
    TcpCommSocket socket;
    std::string seen;
    int later = 0;
    socket.setEvents(allEvents([&socket, &seen, &later, capture = kCapture] {
        socket.setEvents(allEvents([&later] { ++later; }));
        seen = capture;
    }));
    ASSERT_TRUE(socket.open("10.0.0.1", 8001));
    tcp.last->read("bytes");
    EXPECT_EQ(seen, kCapture);
    // The event under way stays with the old handler: the new one counts 0 now and 1 after the
    // second read.
    EXPECT_EQ(later, 0);
    tcp.last->read("more");
    EXPECT_EQ(later, 1);
}
