#pragma once
// What the process's connections have under way, summed over everything that
// can have bytes in flight: the TCP and HTTP clients, and any local peer that
// registers itself (the loopback test server). A caller that must know when
// the traffic between the client and a loopback peer has come to rest asks
// ioAtRest(): then nothing more happens until a timer fires or someone sends.
//
// Main thread only. A probe is asked on every question, so it must be cheap.
#include <functional>
#include <string>

class QAbstractSocket;
class QTcpServer;

namespace platform {

struct IoActivity {
    int busy = 0;          // connections with a connect, or bytes, under way
    int httpRequests = 0;  // HTTP requests without their whole answer yet
    int httpParked = 0;    // requests a local peer holds on purpose
};

// Registers a probe for its lifetime; the probe adds what its owner has
// under way.
class IoActivityProbe {
public:
    using Probe = std::function<void(IoActivity&)>;
    // name: what the owner is, for reports of what is still under way.
    IoActivityProbe(const char* name, Probe probe);
    ~IoActivityProbe();
    IoActivityProbe(const IoActivityProbe&) = delete;
    IoActivityProbe& operator=(const IoActivityProbe&) = delete;

private:
    const char* m_name;
    Probe m_probe;
    friend IoActivity ioActivity();
    friend std::string ioActivityReport();
};

IoActivity ioActivity();
// What each owner with something under way has, one line each.
std::string ioActivityReport();
// No connection busy, and every HTTP request still out is one a peer holds.
bool ioAtRest();

// A socket is busy while it connects to a loopback peer (elsewhere a connect
// may take its time-out, which the caller's clock decides), has bytes to
// write, has sent bytes its peer's system has not yet taken, or has bytes
// waiting in the system that Qt has not read.
bool socketBusy(const QAbstractSocket& socket);
// A listener is busy while a connection waits to be accepted.
bool listenerBusy(const QTcpServer& listener);

}  // namespace platform
