#pragma once
// The program's run loop: Qt's event loop and QTimer.
#include "platform/RunLoop.h"

#include <QElapsedTimer>
#include <unordered_map>

class QTimer;

namespace platform {

class QtRunLoop : public RunLoop {
public:
    QtRunLoop();
    ~QtRunLoop() override;

    TimerId schedule(double seconds, bool repeats, std::function<void()> fn) override;
    void cancel(TimerId id) override;
    bool isScheduled(TimerId id) const override;
    void post(std::function<void()> fn) override;
    double monotonicSeconds() const override;
    double wallClockSeconds() const override;

private:
    std::unordered_map<TimerId, QTimer*> m_timers;
    TimerId m_nextId = 1;
    QElapsedTimer m_clock;
};

}  // namespace platform
