/*
 * Joins a session to a TCP socket and an HTTP tunnel, each created on first use and then kept for
 * reuse. bind gives both the same handlers, so connects, reads, finished writes and closes reach
 * the session by one path. When bytes are waiting, the adapter notes which socket has them and
 * tells the session, which then pulls them through Receive. Handlers do nothing once the session
 * pointer is cleared.
 */
#include "comm/QMBCDataSocket.h"

#include "comm/HttpTunnelSocket.h"
#include "comm/QMBCSession.h"
#include "comm/TcpCommSocket.h"
#include "core/QMBCMacFilePath.h"

#include <limits>

namespace {

constexpr int kConnectedStatus = 2;

// Callers cast the port to 16 bits after this test; without it 65537 would silently become port 1.
bool validPort(std::int32_t port) { return port > 0 && port <= std::numeric_limits<std::uint16_t>::max(); }

}  // namespace

QMBCDataSocket::QMBCDataSocket(QMBCSession* pSession) : m_pSession(pSession), m_identity(this) {}

QMBCDataSocket::~QMBCDataSocket() {
    // Cleared before Close, so that an event raised while closing does not call into a session
    // that may itself be going away.
    m_pSession = nullptr;
    Close();
}

int QMBCDataSocket::Create(std::int32_t, std::int32_t, long, const char*) { return 1; }

int QMBCDataSocket::Connect(const char* lpszHostAddress, std::int32_t nHostPort) {
    // Building a std::string from a null pointer is undefined, so a null host becomes an empty
    // one.
    const std::string host = lpszHostAddress ? lpszHostAddress : "";
    if (!m_tcp) {
        m_tcp = std::make_unique<TcpCommSocket>();
        bind(*m_tcp);
    }
    if (!validPort(nHostPort) || !m_tcp->open(host, static_cast<std::uint16_t>(nHostPort))) {
        QMBCMacFilePath::WriteLog("connect to " + host + ":" + std::to_string(nHostPort) + " could not start");
        return 0;
    }
    // Set as soon as the connect has started, so a non-zero handle does not mean the connection is
    // up.
    m_hSocket = m_identity.value();
    return 1;
}

std::int32_t QMBCDataSocket::Send(const char* lpBuf, std::int32_t nBufLen, std::int32_t) {
    if (!lpBuf || nBufLen <= 0 || !m_tcp) return 0;
    // All or nothing: the answer is the full length or 0, never a partial count.
    return m_tcp->write(std::string(lpBuf, static_cast<std::size_t>(nBufLen))) ? nBufLen : 0;
}

std::int32_t QMBCDataSocket::SendByHttp(const char* lpBuf, std::int32_t nBufLen, const std::string& sURL,
                                        std::int32_t nPort, std::int32_t nFlags) {
    if (!lpBuf || nBufLen <= 0 || !validPort(nPort)) return 0;
    if (!m_tunnel) {
        m_tunnel = std::make_unique<HttpTunnelSocket>();
        bind(*m_tunnel);
    }
    if (!m_tunnel->open(sURL, static_cast<std::uint16_t>(nPort))) return 0;
    // The tag must be set before the write, so that this request goes out with its own quote flag.
    m_tunnel->setTag(nFlags);
    return m_tunnel->write(std::string(lpBuf, static_cast<std::size_t>(nBufLen))) ? nBufLen : 0;
}

void QMBCDataSocket::Close() {
    if (m_tcp) m_tcp->close();
    if (m_tunnel) m_tunnel->close();
}

void QMBCDataSocket::disconnect() { Close(); }

std::int32_t QMBCDataSocket::GetLastError() const { return 0; }

void QMBCDataSocket::OnConnect(int) {
    if (m_pSession) m_pSession->OnConnect(true);
}

void QMBCDataSocket::OnReceive(const char* pData, std::int32_t nLen) {
    if (!m_pSession) return;
    m_pSession->m_nSessionStatus = kConnectedStatus;
    m_pSession->OnReceiveData(pData, nLen);
}

void QMBCDataSocket::OnReceive(CommSocket& from) {
    // Must be set before OnReceiveReady, because Receive reads from this socket when the session
    // asks for its bytes.
    m_reading = &from;
    if (!m_pSession) return;
    m_pSession->m_nSessionStatus = kConnectedStatus;
    m_pSession->OnReceiveReady();
}

void QMBCDataSocket::OnSend(int) {
    if (m_pSession) m_pSession->OnSendData();
}

void QMBCDataSocket::OnClose(int) {
    if (m_pSession) m_pSession->OnSessionEnd();
}

void QMBCDataSocket::bind(CommSocket& socket) {
    CommSocket::Events events;
    events.connected = [this] { OnConnect(0); };
    // Capturing the socket by reference holds because this adapter owns it. The reference tells
    // the TCP connection's bytes from the tunnel's.
    events.readable = [this, &socket] { OnReceive(socket); };
    events.written = [this] { OnSend(0); };
    events.closed = [this](const std::string& error) {
        if (!error.empty()) QMBCMacFilePath::WriteLog("connection closed: " + error);
        // The error text goes to the log only; OnClose ends the session in the same way for either
        // code.
        OnClose(error.empty() ? 0 : 1);
    };
    socket.setEvents(std::move(events));
}
