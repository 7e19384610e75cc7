/*
 * Keeps timers in two maps that must agree: one orders ids by due time and sequence number, the
 * other finds a timer's key and callback by id. Scheduling fills both and cancelling clears both.
 * advance() works from the front of the queue, setting the clock to a timer's due time before its
 * callback runs.
 */
#include "platform/VirtualRunLoop.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace platform {
namespace {
// A repeating timer never fires more often than this, as on the platform.
constexpr double kMinRepeatInterval = 0.0001;
}  // namespace

VirtualRunLoop::VirtualRunLoop(double wallStart) : m_wallStart(wallStart) {}

VirtualRunLoop::~VirtualRunLoop() {
    endLifetime();
    // Callbacks go before the queue they would cancel from.
    m_timers.clear();
}

double VirtualRunLoop::coarseMonotonicSeconds() const {
    if (m_coarseTick <= 0) return m_now;
    const auto tick = static_cast<std::int64_t>(std::llround(m_coarseTick * 1e9));
    const auto now = static_cast<std::int64_t>(std::llround(m_now * 1e9));
    // Integer division drops the partial tick: at 0.0105 s with a 0.004 s tick, 10500000 / 4000000
    // * 4000000 gives 8000000 ns, so 0.008.
    return static_cast<double>(now / tick * tick) / 1e9;
}

TimerId VirtualRunLoop::schedule(double seconds, bool repeats, std::function<void()> fn) {
    if (seconds < 0) seconds = 0;
    // A repeat interval of zero would keep advance() from ever passing its target.
    if (repeats) seconds = std::max(seconds, kMinRepeatInterval);
    TimerId id = m_nextId++;
    Key key{m_now + seconds, m_seq++};
    m_queue.emplace(key, id);
    m_timers.emplace(id, std::make_pair(key, Entry{seconds, repeats, std::move(fn)}));
    return id;
}

void VirtualRunLoop::cancel(TimerId id) {
    auto it = m_timers.find(id);
    if (it == m_timers.end()) return;
    m_queue.erase(it->second.first);
    m_timers.erase(it);
}

bool VirtualRunLoop::isScheduled(TimerId id) const { return m_timers.count(id) != 0; }

void VirtualRunLoop::post(std::function<void()> fn) { schedule(0, false, std::move(fn)); }

int VirtualRunLoop::advance(double seconds) {
    const double target = m_now + std::max(seconds, 0.0);
    int fired = 0;
    while (!m_queue.empty()) {
        auto first = m_queue.begin();
        if (first->first.first > target) break;
        TimerId id = first->second;
        m_queue.erase(first);
        auto it = m_timers.find(id);
        m_now = std::max(m_now, it->second.first.first);
        Entry& entry = it->second.second;
        // Copied because the callback may cancel its own timer, or the erase below destroys the
        // entry.
        std::function<void()> fn = entry.fn;
        if (entry.repeats) {
            // Counts from the old due time, not the target: an interval of 1 started at 0 fires at
            // 1, 2 and 3 during advance(3.5), then waits for 4.
            Key next{it->second.first.first + entry.interval, m_seq++};
            it->second.first = next;
            m_queue.emplace(next, id);
        } else {
            m_timers.erase(it);
        }
        ++fired;
        fn();
    }
    m_now = target;
    return fired;
}

}  // namespace platform
