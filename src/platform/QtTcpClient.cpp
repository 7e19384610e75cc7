#include "platform/QtTcpClient.h"

#include <QTcpSocket>
#include <algorithm>
#include <cstdint>

namespace platform {

template <typename Callback, typename... Args>
bool QtTcpClient::notify(Callback Callbacks::*callback, const Args&... args) {
    if (!(m_callbacks.get().*callback)) return true;
    const Lifetime::Guard guard(m_lifetime);
    std::uint64_t serial = m_connectionSerial;
    m_callbacks.call(callback, args...);
    return guard.alive() && m_connectionSerial == serial;
}

QtTcpClient::QtTcpClient()
    : m_activity("TCP client", [this](IoActivity& now) {
          if (m_socket && socketBusy(*m_socket)) ++now.busy;
      }) {}

QtTcpClient::~QtTcpClient() {
    m_lifetime.end();
    dropSocket();
}

bool QtTcpClient::connectToHost(const std::string& host, std::uint16_t port) {
    dropSocket();
    if (host.empty() || port == 0) return false;

    m_socket = new QTcpSocket();
    QObject::connect(m_socket, &QTcpSocket::connected, &m_receiver, [this] { onConnected(); });
    QObject::connect(m_socket, &QTcpSocket::readyRead, &m_receiver, [this] { onReadyRead(); });
    QObject::connect(m_socket, &QTcpSocket::bytesWritten, &m_receiver,
                     [this](qint64 count) { onBytesWritten(count); });
    QObject::connect(m_socket, &QTcpSocket::stateChanged, &m_receiver,
                     [this](QAbstractSocket::SocketState state) {
                         if (state == QAbstractSocket::UnconnectedState) onUnconnected();
                     });
    m_state = State::Connecting;
    // An address literal is tried at once, so the outcome can come back from
    // inside connectToHost; it is deferred while m_starting is set.
    m_starting = true;
    m_socket->connectToHost(QString::fromStdString(host), port);
    m_starting = false;
    return true;
}

bool QtTcpClient::write(std::string bytes, long tag) {
    if (m_state == State::Idle) return false;
    m_pending.push_back({static_cast<qint64>(bytes.size()), tag});
    if (bytes.empty()) {
        // Nothing will be written for it, so no bytesWritten will report it.
        if (m_pending.front().remaining == 0) postForConnection([this] { reportFinishedWrites(); });
        return true;
    }
    // A buffered socket takes everything (also while connecting) and reports
    // the bytes as they reach the system.
    m_socket->write(bytes.data(), static_cast<qint64>(bytes.size()));
    return true;
}

void QtTcpClient::close() { dropSocket(); }

void QtTcpClient::onConnected() {
    if (m_state != State::Connecting) return;
    if (m_starting) {
        postForConnection([this] { onConnected(); });
        return;
    }
    m_state = State::Connected;
    notify(&Callbacks::connected);
}

void QtTcpClient::onReadyRead() {
    if (m_state != State::Connected) return;
    announceBytes();
}

bool QtTcpClient::announceBytes() {
    // Bytes that come while the reader is busy (a nested event loop) raise
    // no second readyRead: they are announced once the reader returns.
    while (m_socket->bytesAvailable() > 0) {
        const std::uint64_t before = m_bytesRead;
        if (!notify(&Callbacks::readable)) return false;
        if (m_bytesRead == before) break;  // the reader took nothing: it hears again when more come
    }
    return true;
}

std::size_t QtTcpClient::read(char* into, std::size_t max) {
    if (!m_socket || !into || max == 0) return 0;
    const qint64 n = m_socket->read(into, static_cast<qint64>(std::min<std::size_t>(max, INT64_MAX)));
    if (n <= 0) return 0;
    m_bytesRead += static_cast<std::uint64_t>(n);
    return static_cast<std::size_t>(n);
}

void QtTcpClient::onBytesWritten(qint64 count) {
    for (PendingWrite& pending : m_pending) {
        if (count == 0) break;
        qint64 taken = std::min(count, pending.remaining);
        pending.remaining -= taken;
        count -= taken;
    }
    reportFinishedWrites();
}

void QtTcpClient::reportFinishedWrites() {
    while (!m_pending.empty() && m_pending.front().remaining == 0) {
        long tag = m_pending.front().tag;
        m_pending.pop_front();
        if (!notify(&Callbacks::written, tag)) return;
    }
}

void QtTcpClient::onUnconnected() {
    if (m_state == State::Idle) return;
    if (m_starting) {
        postForConnection([this] { onUnconnected(); });
        return;
    }
    if (m_state == State::Connecting) {
        std::string error = m_socket->errorString().toStdString();
        dropSocket();
        notify(&Callbacks::connectFailed, error);
        return;
    }
    // Bytes that came with the close still belong to the reader.
    if (!announceBytes()) return;
    std::string error;
    if (m_socket->error() != QAbstractSocket::RemoteHostClosedError)
        error = m_socket->errorString().toStdString();
    dropSocket();
    notify(&Callbacks::closed, error);
}

void QtTcpClient::dropSocket() {
    ++m_connectionSerial;
    m_state = State::Idle;
    m_pending.clear();
    if (!m_socket) return;
    QObject::disconnect(m_socket, nullptr, &m_receiver, nullptr);
    m_socket->abort();
    // We may be inside one of the socket's own signals.
    m_socket->deleteLater();
    m_socket = nullptr;
}

void QtTcpClient::postForConnection(std::function<void()> fn) {
    // m_receiver goes with the client, and Qt drops the call with it.
    QMetaObject::invokeMethod(
        &m_receiver,
        [this, fn = std::move(fn), serial = m_connectionSerial] {
            if (m_connectionSerial == serial) fn();
        },
        Qt::QueuedConnection);
}

}  // namespace platform
