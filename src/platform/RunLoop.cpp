#include "platform/RunLoop.h"

#include "platform/QtRunLoop.h"

namespace platform {
namespace {
RunLoop* g_installed = nullptr;
}

RunLoop& runLoop() {
    if (g_installed) return *g_installed;
    static QtRunLoop fallback;
    return fallback;
}

void setRunLoop(RunLoop* loop) { g_installed = loop; }

void Timer::start(double seconds, bool repeats, std::function<void()> fn) {
    invalidate();
    m_id = runLoop().schedule(seconds, repeats, std::move(fn));
}

void Timer::invalidate() {
    if (m_id != 0) {
        runLoop().cancel(m_id);
        m_id = 0;
    }
}

bool Timer::isValid() const { return m_id != 0 && runLoop().isScheduled(m_id); }

}  // namespace platform
