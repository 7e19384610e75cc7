#pragma once
// A confirmed request that the trade connection cannot take at once, the
// two ways: its server out of reach (the request waits for the connect under
// way and goes when it is let through), or a session that refuses it at the
// connected report (it is said and dropped); and the texts pending at the
// connected report that the session takes or refuses.
#include "comm/ManagerProbe.h"
#include "comm/ManagerTestSupport.h"
#include "comm/QMBCCommDataManager.h"
#include "comm/QMBCSession.h"
#include "comm/TradeCipher.h"
#include "support/TestSupport.h"
#include "testserver/TestServer.h"

#include <QHostAddress>
#include <QTcpServer>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>

namespace mgrtest {

// A port of this machine nobody listens on; 0 when none could be had.
inline std::uint16_t unheardPort() {
    QTcpServer probe;
    return probe.listen(QHostAddress::LocalHost, 0) ? probe.serverPort() : 0;
}

// A listener on the loopback address whose accept queue is full: it takes
// one connection and never accepts it, so the system answers no further
// connect, which hangs as one to a server behind a silent network does.
class FullAcceptQueue {
public:
    FullAcceptQueue() {
        m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        // A backlog of 0 holds one connection; the second connect hangs.
        if (m_listener < 0 || ::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(m_listener, 0) != 0 ||
            ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            return;
        m_filler = ::socket(AF_INET, SOCK_STREAM, 0);
        if (m_filler >= 0 && ::connect(m_filler, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0)
            m_port = ntohs(address.sin_port);
    }
    ~FullAcceptQueue() {
        if (m_filler >= 0) ::close(m_filler);
        if (m_listener >= 0) ::close(m_listener);
    }
    FullAcceptQueue(const FullAcceptQueue&) = delete;
    FullAcceptQueue& operator=(const FullAcceptQueue&) = delete;

    // 0 when the listener could not be made.
    std::uint16_t port() const { return m_port; }

private:
    int m_listener = -1;
    int m_filler = -1;
    std::uint16_t m_port = 0;
};

// The trade session's status (0 not connected, 1 connecting, 2 connected);
// 0 without a session.
inline std::int32_t tradeSessionStatus() {
    const QMBCSession* session = ManagerProbe::Session(g_pExchangeCommManager);
    return session ? session->m_nSessionStatus : 0;
}

struct ConnectionCut {
    const char* name;
    std::function<void()> cut;   // after the confirmation opens
    std::function<void()> mend;  // before the request is asked for again
    bool refused;                // by the session: said and dropped
};

// The server out of reach behind a silent network: its connection dropped,
// and every connect from then on hangs (mgrtest::HeldConnects) until the
// mend lets the one under way through. What waits for it waits.
inline ConnectionCut outOfReach(testserver::TestServer& server) {
    return {"out of reach",
            [&server] {
                HeldConnects* connects = HeldConnects::current();
                ASSERT_NE(connects, nullptr) << "connects the test can hold";
                connects->Hold();
                server.dropConnection(server.lastConnection(testserver::Channel::Trade));
                ASSERT_TRUE(testsupport::processEventsUntil([] { return tradeSessionStatus() == 0; }));
            },
            [] {
                if (HeldConnects* connects = HeldConnects::current()) {
                    connects->PassThrough();
                    connects->Release();
                }
            },
            false};
}

// No cipher key: the session sends nothing; mended, the key is back.
inline ConnectionCut refusedBySession() {
    return {"refused by the session", [] { SetTradeCipherKey(""); }, [] { SetTradeCipherKey(kKey); }, true};
}

// A text pending at the connected report, and whether the session refuses
// it: only a confirmed request refused is said.
struct SessionRefusal {
    const char* name;
    bool confirmed;
    bool refused;  // no cipher key: the session sends nothing
    bool said;
};
inline constexpr SessionRefusal kSessionRefusals[] = {
    {"a confirmed request refused", true, true, true},
    {"a confirmed request taken", true, false, false},
    {"an ordinary text refused", false, true, false},
};

}  // namespace mgrtest
