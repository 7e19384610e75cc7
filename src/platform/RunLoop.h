#pragma once
// The main run loop: timers and posted work. Every timer of the client goes
// through the installed loop so that tests can drive a virtual clock.
#include "platform/Lifetime.h"

#include <cstdint>
#include <functional>

namespace platform {

using TimerId = std::uint64_t;  // 0 is never a valid id

class RunLoop {
public:
    virtual ~RunLoop() = default;

    // Calls fn after `seconds` (once, or every `seconds` when repeats). Timers
    // due at the same moment fire in the order they were scheduled.
    virtual TimerId schedule(double seconds, bool repeats, std::function<void()> fn) = 0;
    // Stops a timer; unknown or finished ids are ignored. Safe from inside fn.
    virtual void cancel(TimerId id) = 0;
    virtual bool isScheduled(TimerId id) const = 0;
    // Runs fn on a later turn of the loop, after the current callback returns.
    virtual void post(std::function<void()> fn) = 0;

    // Seconds on a clock that never goes back (for intervals).
    virtual double monotonicSeconds() const = 0;
    // The same clock read cheaply, to the system's tick (a few milliseconds,
    // trailing monotonicSeconds() by at most that): for stamps taken often
    // and compared over seconds, such as a connection's idle time. Compare
    // it only with itself.
    virtual double coarseMonotonicSeconds() const { return monotonicSeconds(); }
    // Wall-clock time in seconds since 1970-01-01 00:00 UTC.
    virtual double wallClockSeconds() const = 0;

    // Ends once the loop starts going; timers issued by it ask this first.
    LifetimeWatch lifetime() const { return m_lifetime.watch(); }

protected:
    // The first step of every implementation's destructor: callbacks the
    // loop still holds may own timers, which must not call back into a loop
    // that is being torn down.
    void endLifetime() { m_lifetime.end(); }

private:
    Lifetime m_lifetime;
};

// The loop of the process. Until one is installed this is a Qt loop.
RunLoop& runLoop();
// Installs a loop (not owned); nullptr restores the default.
void setRunLoop(RunLoop* loop);

// A timer handle that cancels itself when it goes, like an invalidated
// platform timer. It belongs to the loop that was installed when it started:
// it cancels and asks only there, and does nothing once that loop has gone.
class Timer {
public:
    Timer() = default;
    ~Timer() { invalidate(); }
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;
    Timer(Timer&& other) noexcept;
    Timer& operator=(Timer&& other) noexcept;

    // Replaces any earlier timer of this handle.
    void start(double seconds, bool repeats, std::function<void()> fn);
    void invalidate();
    bool isValid() const;

private:
    RunLoop* m_loop = nullptr;
    LifetimeWatch m_loopLife;
    TimerId m_id = 0;
};

}  // namespace platform
