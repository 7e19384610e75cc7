/*
 * Runs a CommSocket on a platform TCP client that the first open creates and later opens reuse.
 * Client events are turned into this socket's events by the callbacks set in passEvents. Until
 * open is called, write and read report failure or 0 and close does nothing.
 */
#include "comm/TcpCommSocket.h"

TcpCommSocket::TcpCommSocket() = default;

TcpCommSocket::~TcpCommSocket() = default;

bool TcpCommSocket::open(const std::string& host, std::uint16_t port) {
    if (!m_client) {
        m_client = platform::makeTcpClient();
        passEvents();
    }
    return m_client->connectToHost(host, port);
}

void TcpCommSocket::eventsChanged() {
    // Without a client there is nothing to update; open passes the current events when it makes
    // one.
    if (m_client) passEvents();
}

void TcpCommSocket::passEvents() {
    platform::TcpClient::Callbacks callbacks;
    callbacks.connected = [this] { emit(&Events::connected); };
    // Every read comes this way: the client calls the reader's own handler
    // (and keeps it while it runs), one call instead of two.
    callbacks.readable = m_events->readable;
    callbacks.written = [this](long) { emit(&Events::written); };
    // A failed connect and a later close both arrive as the closed event, with the error text.
    callbacks.connectFailed = [this](const std::string& error) { emit(&Events::closed, error); };
    callbacks.closed = [this](const std::string& error) { emit(&Events::closed, error); };
    m_client->setCallbacks(std::move(callbacks));
}

bool TcpCommSocket::write(std::string bytes) {
    if (!m_client || bytes.empty()) return false;
    return m_client->write(std::move(bytes), 0);
}

void TcpCommSocket::close() {
    if (m_client) m_client->close();
}

std::size_t TcpCommSocket::read(char* into, std::size_t max) { return m_client ? m_client->read(into, max) : 0; }
