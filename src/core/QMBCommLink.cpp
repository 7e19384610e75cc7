/*
 * Keeps one process-wide pointer to the installed link and answers port questions through it, or
 * from fixed start values while the pointer is null.
 */
#include "core/QMBCommLink.h"

namespace {

constexpr std::int32_t kStartQuotePort = 8001;
constexpr std::int32_t kStartTradePort = 7778;
constexpr std::int32_t kStartInfoPort = 7779;

QMBCommLink* g_installedLink = nullptr;

}  // namespace

QMBCommLink* GetCommLink() { return g_installedLink; }

void SetCommLink(QMBCommLink* link) { g_installedLink = link; }

std::int32_t QMBServerPort(QMBServer server) {
    if (g_installedLink) return g_installedLink->Port(server);
    switch (server) {
    case QMBServer::Quote: return kStartQuotePort;
    case QMBServer::Trade: return kStartTradePort;
    case QMBServer::Info: break;
    }
    // Info breaks out to here, so each path returns a port.
    return kStartInfoPort;
}
