/*
 * Each call takes its client from the installed factory, or builds a Qt one when none is set, so
 * replacing the factory leaves existing clients alone.
 */
#include "platform/TcpClient.h"

#include "platform/QtTcpClient.h"

namespace platform {
namespace {
std::function<std::unique_ptr<TcpClient>()> g_factory;
}

std::unique_ptr<TcpClient> makeTcpClient() {
    if (g_factory) return g_factory();
    return std::make_unique<QtTcpClient>();
}

void setTcpClientFactory(std::function<std::unique_ptr<TcpClient>()> factory) {
    g_factory = std::move(factory);
}

}  // namespace platform
