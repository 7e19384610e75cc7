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
    std::unique_ptr<platform::TcpClient> m_client;
};
