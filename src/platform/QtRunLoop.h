#pragma once
// The program's run loop: Qt's event loop and QTimer.
#include "platform/RunLoop.h"

#include <cstdint>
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
    // The system's coarse monotonic clock, from the same start as
    // monotonicSeconds(): a few nanoseconds a read instead of a few tens.
    double coarseMonotonicSeconds() const override;
    double wallClockSeconds() const override;

private:
    std::unordered_map<TimerId, QTimer*> m_timers;
    TimerId m_nextId = 1;
    // When the loop was made, in nanoseconds of the system's monotonic clocks.
    std::int64_t m_startNs = 0;
};

}  // namespace platform
