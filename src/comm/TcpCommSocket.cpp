#include "comm/TcpCommSocket.h"

TcpCommSocket::TcpCommSocket() = default;

TcpCommSocket::~TcpCommSocket() = default;

bool TcpCommSocket::open(const std::string& host, std::uint16_t port) {
    if (!m_client) {
        m_client = platform::makeTcpClient();
        platform::TcpClient::Callbacks callbacks;
        callbacks.connected = [this] { emit(&Events::connected); };
        callbacks.readable = [this] { emit(&Events::readable); };
        callbacks.written = [this](long) { emit(&Events::written); };
        callbacks.connectFailed = [this](const std::string& error) { emit(&Events::closed, error); };
        callbacks.closed = [this](const std::string& error) { emit(&Events::closed, error); };
        m_client->setCallbacks(std::move(callbacks));
    }
    return m_client->connectToHost(host, port);
}

bool TcpCommSocket::write(std::string bytes) {
    if (!m_client || bytes.empty()) return false;
    return m_client->write(std::move(bytes), 0);
}

void TcpCommSocket::close() {
    if (m_client) m_client->close();
}

std::size_t TcpCommSocket::read(char* into, std::size_t max) { return m_client ? m_client->read(into, max) : 0; }
