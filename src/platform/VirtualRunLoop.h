#pragma once
// A run loop on a manual clock: nothing fires until the test advances it.
#include "platform/RunLoop.h"

#include <map>
#include <utility>

namespace platform {

class VirtualRunLoop : public RunLoop {
public:
    // The wall clock starts at `wallStart` seconds since 1970 (UTC).
    explicit VirtualRunLoop(double wallStart = 1'700'000'000.0);
    ~VirtualRunLoop() override;

    TimerId schedule(double seconds, bool repeats, std::function<void()> fn) override;
    void cancel(TimerId id) override;
    bool isScheduled(TimerId id) const override;
    void post(std::function<void()> fn) override;
    double monotonicSeconds() const override { return m_now; }
    double coarseMonotonicSeconds() const override;
    double wallClockSeconds() const override { return m_wallStart + m_now; }

    // Moves the clock forward, firing every timer that falls due on the way,
    // by due time, then by scheduling order. Returns how many fired.
    int advance(double seconds);
    // Fires what is due now (posted work and zero-delay timers).
    int runPending() { return advance(0); }
    // Moves the wall clock without firing anything (a date change).
    void setWallClock(double secondsSince1970) { m_wallStart = secondsSince1970 - m_now; }
    // The coarse clock reads the clock as of its last tick of `seconds`, in
    // whole nanoseconds, as the system's coarse clock does; 0 (the start)
    // reads the clock itself.
    void setCoarseTick(double seconds) { m_coarseTick = seconds; }
    std::size_t pendingCount() const { return m_timers.size(); }

private:
    struct Entry {
        double interval;
        bool repeats;
        std::function<void()> fn;
    };
    using Key = std::pair<double, std::uint64_t>;  // due time, sequence
    std::map<Key, TimerId> m_queue;
    std::map<TimerId, std::pair<Key, Entry>> m_timers;
    double m_now = 0;
    double m_coarseTick = 0;
    double m_wallStart;
    std::uint64_t m_seq = 0;
    TimerId m_nextId = 1;
};

}  // namespace platform
