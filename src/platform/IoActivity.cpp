/*
 * Adds up what registered probes report, so that a caller can tell whether traffic has come to
 * rest. A probe enters its own address in a shared list when constructed and takes it out when
 * destroyed; ioActivity() passes one running sum through the list, and ioAtRest() judges the
 * result. socketBusy and listenerBusy judge a single Qt object and do not touch the list.
 */
#include "platform/IoActivity.h"

#include <QAbstractSocket>
#include <QHostAddress>
#include <QTcpServer>

#include <algorithm>
#include <vector>

#include <linux/sockios.h>
#include <poll.h>
#include <sys/ioctl.h>

namespace platform {
namespace {

// Made on first use, so a probe that is itself a static object can register whatever the order of
// initialization.
std::vector<const IoActivityProbe*>& probes() {
    static std::vector<const IoActivityProbe*> all;
    return all;
}

bool isLoopbackName(const QString& name) {
    if (name.compare("localhost", Qt::CaseInsensitive) == 0) return true;
    // Parses numeric addresses only and looks nothing up; another host name gives a null address
    // and counts as remote.
    const QHostAddress address(name);
    return !address.isNull() && address.isLoopback();
}

// Bytes the system holds for the descriptor: request FIONREAD for bytes come
// in, SIOCOUTQ for bytes sent but not yet taken by the peer's system.
int systemBytes(qintptr descriptor, unsigned long request) {
    int count = 0;
    if (descriptor < 0 || ioctl(static_cast<int>(descriptor), request, &count) != 0) return 0;
    return count;
}

}  // namespace

IoActivityProbe::IoActivityProbe(const char* name, Probe probe) : m_name(name), m_probe(std::move(probe)) {
    probes().push_back(this);
}

IoActivityProbe::~IoActivityProbe() {
    auto& all = probes();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

IoActivity ioActivity() {
    IoActivity sum;
    for (const IoActivityProbe* probe : probes())
        if (probe->m_probe) probe->m_probe(sum);
    return sum;
}

std::string ioActivityReport() {
    std::string report;
    for (const IoActivityProbe* probe : probes()) {
        // Starts from zero for each probe, so its line shows that owner's share alone.
        IoActivity one;
        if (probe->m_probe) probe->m_probe(one);
        if (one.busy == 0 && one.httpRequests == 0 && one.httpParked == 0) continue;
        report += std::string(probe->m_name) + ": " + std::to_string(one.busy) + " busy, " +
                  std::to_string(one.httpRequests) + " HTTP requests, " + std::to_string(one.httpParked) + " held\n";
    }
    return report;
}

bool ioAtRest() {
    const IoActivity now = ioActivity();
    // Three requests with three held is rest; with two held, one answer is still due.
    return now.busy == 0 && now.httpRequests <= now.httpParked;
}

bool socketBusy(const QAbstractSocket& socket) {
    switch (socket.state()) {
        case QAbstractSocket::HostLookupState:
        case QAbstractSocket::ConnectingState: return isLoopbackName(socket.peerName());
        case QAbstractSocket::ConnectedState:
        case QAbstractSocket::ClosingState: break;
        default: return false;
    }
    if (socket.bytesToWrite() > 0) return true;
    const qintptr descriptor = socket.socketDescriptor();
    // Qt's own buffer was checked above; these are the system's queues. A failed query counts as
    // zero bytes.
    return systemBytes(descriptor, FIONREAD) > 0 || systemBytes(descriptor, SIOCOUTQ) > 0;
}

bool listenerBusy(const QTcpServer& listener) {
    if (!listener.isListening()) return false;
    if (listener.hasPendingConnections()) return true;
    // Connections Qt has not yet accepted show up only here. The zero time-out makes poll return
    // at once.
    pollfd waiting{static_cast<int>(listener.socketDescriptor()), POLLIN, 0};
    return poll(&waiting, 1, 0) > 0 && (waiting.revents & POLLIN) != 0;
}

}  // namespace platform
