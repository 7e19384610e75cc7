/*
 * Keeps timers as QTimers filed by id in m_timers, and sends posted calls through Qt's event
 * queue. Callbacks of both kinds carry a lifetime watch and do nothing once the loop has ended.
 */
#include "platform/QtRunLoop.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QTimer>
#include <cmath>
#include <ctime>

namespace platform {
namespace {

std::int64_t loopClockNs(clockid_t clock) {
    timespec now{};
    clock_gettime(clock, &now);
    return std::int64_t(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

}  // namespace

// Started on the coarse clock, which trails the fine one: neither reading is
// ever below zero.
QtRunLoop::QtRunLoop() : m_startNs(loopClockNs(CLOCK_MONOTONIC_COARSE)) {}

QtRunLoop::~QtRunLoop() {
    endLifetime();
    for (auto& [id, timer] : m_timers) delete timer;
}

TimerId QtRunLoop::schedule(double seconds, bool repeats, std::function<void()> fn) {
    TimerId id = m_nextId++;
    auto* timer = new QTimer();
    timer->setTimerType(Qt::PreciseTimer);
    timer->setSingleShot(!repeats);
    // Rounds to whole milliseconds: 0.0014 s gives 1 and 0.0004 s gives 0. A repeating timer is
    // raised to 1, since at 0 it would fire on every pass of the event loop.
    int ms = seconds <= 0 ? 0 : static_cast<int>(std::lround(seconds * 1000.0));
    if (repeats && ms < 1) ms = 1;
    timer->setInterval(ms);
    QObject::connect(timer, &QTimer::timeout, [this, id, repeats, fn = std::move(fn), watch = lifetime()]() {
        if (!watch.alive()) return;
        auto callback = fn;  // fn may go with the timer when it cancels itself
        // A one-shot timer leaves the map before its callback runs, so inside it isScheduled
        // answers false and cancelling its id does nothing.
        if (!repeats) {
            auto it = m_timers.find(id);
            if (it != m_timers.end()) {
                it->second->deleteLater();
                m_timers.erase(it);
            }
        }
        callback();
    });
    m_timers.emplace(id, timer);
    timer->start();
    return id;
}

void QtRunLoop::cancel(TimerId id) {
    auto it = m_timers.find(id);
    if (it == m_timers.end()) return;
    it->second->stop();
    // Deferred because a callback may cancel its own timer while that timer is still emitting
    // timeout.
    it->second->deleteLater();
    m_timers.erase(it);
}

bool QtRunLoop::isScheduled(TimerId id) const { return m_timers.count(id) != 0; }

void QtRunLoop::post(std::function<void()> fn) {
    // The queued connection keeps fn from running inside post, even when called on the loop's own
    // thread.
    QMetaObject::invokeMethod(QCoreApplication::instance(), [fn = std::move(fn), watch = lifetime()]() {
        if (watch.alive()) fn();
    }, Qt::QueuedConnection);
}

double QtRunLoop::monotonicSeconds() const { return double(loopClockNs(CLOCK_MONOTONIC) - m_startNs) / 1e9; }

double QtRunLoop::coarseMonotonicSeconds() const {
    return double(loopClockNs(CLOCK_MONOTONIC_COARSE) - m_startNs) / 1e9;
}

double QtRunLoop::wallClockSeconds() const {
    return QDateTime::currentMSecsSinceEpoch() / 1000.0;
}

}  // namespace platform
