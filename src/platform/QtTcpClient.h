#pragma once
// The TCP client on QTcpSocket. Each connection gets its own socket, so that
// nothing of an abandoned connection can reach the callbacks of a later one.
// Qt reports a reset by the peer as a close, so closed() then has no error.
#include "platform/IoActivity.h"
#include "platform/Lifetime.h"
#include "platform/TcpClient.h"

#include <QAbstractSocket>
#include <QObject>
#include <deque>
#include <memory>

class QTcpSocket;

namespace platform {

class QtTcpClient : public TcpClient {
public:
    QtTcpClient();
    ~QtTcpClient() override;

    bool connectToHost(const std::string& host, std::uint16_t port) override;
    bool write(std::string bytes, long tag) override;
    void close() override;
    bool isConnected() const override { return m_state == State::Connected; }
    std::size_t read(char* into, std::size_t max) override;

private:
    enum class State { Idle, Connecting, Connected };
    struct PendingWrite {
        qint64 remaining;
        long tag;
    };

    void onConnected();
    void onReadyRead();
    // Announces waiting bytes until the reader leaves them; false when the
    // connection is no longer ours.
    bool announceBytes();
    void onBytesWritten(qint64 count);
    void onUnconnected();
    void reportFinishedWrites();
    // Stops listening to the socket and lets it go; no callback follows.
    void dropSocket();
    // Runs fn on a later turn of the event loop, unless this connection has
    // ended by then.
    void postForConnection(std::function<void()> fn);
    // Calls a callback; true when this connection is still ours afterwards.
    template <typename Callback, typename... Args>
    bool notify(Callback Callbacks::*callback, const Args&... args);

    QObject m_receiver;  // context of the socket connections
    QTcpSocket* m_socket = nullptr;
    State m_state = State::Idle;
    bool m_starting = false;
    std::deque<PendingWrite> m_pending;
    std::uint64_t m_connectionSerial = 0;
    std::uint64_t m_bytesRead = 0;
    Lifetime m_lifetime;
    IoActivityProbe m_activity;
};

}  // namespace platform
