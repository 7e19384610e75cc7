#pragma once
// A run-loop driven TCP client: connect to a host name and port, queue writes
// and hear when each has left, hear when bytes have come and read them into
// the reader's own memory. Every callback comes
// on the main thread from the event loop, never from inside a call to the
// client, and none comes after close() or destruction. A callback may close or
// destroy the client.
#include "platform/HeldCallbacks.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace platform {

class TcpClient {
public:
    struct Callbacks {
        std::function<void()> connected;
        // Bytes have come: take them with read(). Bytes left unread are
        // announced again when more come.
        std::function<void()> readable;
        // The write with this tag has been wholly handed to the system.
        std::function<void(long tag)> written;
        // The connection could not be made; the client is idle again.
        std::function<void(const std::string& error)> connectFailed;
        // An open connection ended: empty error when the peer closed it cleanly.
        std::function<void(const std::string& error)> closed;
    };

    virtual ~TcpClient() = default;

    void setCallbacks(Callbacks callbacks) { m_callbacks.set(std::move(callbacks)); }

    // Drops any earlier connection of this client without a callback, then
    // starts connecting. False when the start fails (empty host, port 0); the
    // outcome otherwise arrives as connected or connectFailed.
    virtual bool connectToHost(const std::string& host, std::uint16_t port) = 0;
    // Queues bytes behind earlier writes, also while still connecting. False
    // when no connection is open or under way. An empty write is reported
    // once the writes ahead of it are.
    virtual bool write(std::string bytes, long tag) = 0;
    // Ends the connection at once; writes not yet handed over are dropped.
    virtual void close() = 0;
    virtual bool isConnected() const = 0;
    // Takes up to max of the bytes that have come, in arrival order, into
    // `into`: the count, fewer than max only when no more wait (0 when
    // none, or no connection).
    virtual std::size_t read(char* into, std::size_t max) = 0;

protected:
    // A callback may destroy the client or replace the callbacks: the set it
    // was called from stays until it returns.
    HeldCallbacks<Callbacks> m_callbacks;
};

// A new client of the installed kind (Qt unless a test installed another).
std::unique_ptr<TcpClient> makeTcpClient();
// Installs the factory behind makeTcpClient; nullptr restores the Qt one.
void setTcpClientFactory(std::function<std::unique_ptr<TcpClient>()> factory);

}  // namespace platform
