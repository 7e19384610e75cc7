#pragma once
// CommSocket over the platform's TCP client.
#include "comm/CommSocket.h"
#include "platform/TcpClient.h"

#include <memory>

class TcpCommSocket : public CommSocket {
public:
    TcpCommSocket();
    ~TcpCommSocket() override;

    bool open(const std::string& host, std::uint16_t port) override;
    bool write(std::string bytes) override;
    void close() override;
    std::size_t read(char* into, std::size_t max) override;

private:
    void eventsChanged() override;
    // Gives the client its callbacks: the handlers of this socket.
    void passEvents();

    std::unique_ptr<platform::TcpClient> m_client;
};
