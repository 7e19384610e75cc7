/*
 * Turns termination signals into a call on the run loop: the handler writes a byte to a pipe, the
 * notifier sees it readable, and onWake empties the pipe and calls the quit function.
 */
#include "platform/TerminationSignals.h"

#include <QSocketNotifier>

#include <array>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace platform {
namespace {

constexpr std::array<int, 3> kSignals = {SIGTERM, SIGINT, SIGHUP};
// The pipe's write end for the handler; -1 while none is installed.
volatile std::sig_atomic_t g_wakeFd = -1;
std::array<struct sigaction, kSignals.size()> g_former{};

extern "C" void onTerminationSignal(int signo) {
    const int saved = errno;
    const int fd = g_wakeFd;
    // A handler may interrupt any code, so it keeps to write(), which is async-signal-safe, and
    // puts errno back for the code it interrupted.
    if (fd >= 0) {
        const char byte = static_cast<char>(signo);
        [[maybe_unused]] const ssize_t written = ::write(fd, &byte, 1);
    }
    errno = saved;
}

}  // namespace

TerminationSignals::TerminationSignals(std::function<void()> quit) : m_quit(std::move(quit)) {
    if (g_wakeFd >= 0) return;
    int fds[2];
    // Non-blocking on both ends: a full pipe cannot stall the handler, and the read loop in onWake
    // ends once the pipe is empty.
    if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) return;
    m_notifier = new QSocketNotifier(fds[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, [this] { onWake(); });
    // Set before the handlers go in, so the first signal already finds the pipe.
    g_wakeFd = fds[1];
    struct sigaction action {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < kSignals.size(); ++i) sigaction(kSignals[i], &action, &g_former[i]);
    m_installed = true;
}

TerminationSignals::~TerminationSignals() {
    if (!m_installed) return;
    for (std::size_t i = 0; i < kSignals.size(); ++i) sigaction(kSignals[i], &g_former[i], nullptr);
    const int writeEnd = g_wakeFd;
    g_wakeFd = -1;
    ::close(writeEnd);
    // The descriptor is read out first because the notifier must go before its descriptor is
    // closed.
    const int readEnd = static_cast<int>(m_notifier->socket());
    delete m_notifier;
    ::close(readEnd);
}

void TerminationSignals::onWake() {
    char bytes[16];
    while (::read(static_cast<int>(m_notifier->socket()), bytes, sizeof bytes) > 0) {
    }
    if (m_quit) m_quit();
}

}  // namespace platform
