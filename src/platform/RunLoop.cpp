/*
 * Chooses the loop of the process and builds the timer handle on it. A handle keeps the loop it
 * started on and a watch on that loop's life, and asks the watch before it cancels or queries, so
 * installing another loop leaves a running timer with the old one.
 */
#include "platform/RunLoop.h"

#include "platform/QtRunLoop.h"

#include <utility>

namespace platform {
namespace {
RunLoop* g_installedRunLoop = nullptr;
}

RunLoop& runLoop() {
    if (g_installedRunLoop) return *g_installedRunLoop;
    static QtRunLoop fallback;
    return fallback;
}

void setRunLoop(RunLoop* loop) { g_installedRunLoop = loop; }

// The source is left with id 0, so its destructor cannot cancel the timer that moved.
Timer::Timer(Timer&& other) noexcept
    : m_loop(std::exchange(other.m_loop, nullptr)),
      m_loopLife(std::exchange(other.m_loopLife, {})),
      m_id(std::exchange(other.m_id, 0)) {}

Timer& Timer::operator=(Timer&& other) noexcept {
    if (this != &other) {
        invalidate();
        m_loop = std::exchange(other.m_loop, nullptr);
        m_loopLife = std::exchange(other.m_loopLife, {});
        m_id = std::exchange(other.m_id, 0);
    }
    return *this;
}

void Timer::start(double seconds, bool repeats, std::function<void()> fn) {
    invalidate();
    m_loop = &runLoop();
    m_loopLife = m_loop->lifetime();
    m_id = m_loop->schedule(seconds, repeats, std::move(fn));
}

void Timer::invalidate() {
    if (m_id != 0 && m_loopLife.alive()) m_loop->cancel(m_id);
    m_id = 0;
    m_loop = nullptr;
    m_loopLife = {};
}

bool Timer::isValid() const { return m_id != 0 && m_loopLife.alive() && m_loop->isScheduled(m_id); }

}  // namespace platform
