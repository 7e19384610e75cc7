#pragma once
// SIGTERM, SIGINT and SIGHUP end the program the way closing its window
// does: the handler only wakes the run loop, which then calls the quit
// function, so that main returns and the objects go in their order.
#include <QObject>

#include <functional>

class QSocketNotifier;

namespace platform {

class TerminationSignals : public QObject {
public:
    // One at a time; the signals' former handlers come back when it goes.
    explicit TerminationSignals(std::function<void()> quit);
    ~TerminationSignals() override;
    TerminationSignals(const TerminationSignals&) = delete;
    TerminationSignals& operator=(const TerminationSignals&) = delete;

    // Whether the handlers are in place.
    bool installed() const { return m_installed; }

private:
    void onWake();

    std::function<void()> m_quit;
    QSocketNotifier* m_notifier = nullptr;
    bool m_installed = false;
};

}  // namespace platform
