/*
 * Feeds scripted fixes and failures to location sources. The constructor installs a maker whose
 * sources enter themselves in m_sources and leave it when destroyed, so list order is creation
 * order. Delivery walks a copy of that list, while the delayed forms only start a timer that calls
 * the immediate ones.
 */
#include "platform/ScriptedLocation.h"

#include <algorithm>
#include <utility>

namespace platform {

class ScriptedLocation::Source : public LocationSource {
public:
    explicit Source(ScriptedLocation* owner) : m_owner(owner) { m_owner->m_sources.push_back(this); }
    ~Source() override {
        if (m_owner) std::erase(m_owner->m_sources, this);
    }
    void start(Listener listener) override {
        m_listener = std::move(listener);
        m_started = true;
    }
    void stop() override { m_started = false; }

    ScriptedLocation* m_owner;
    Listener m_listener;
    bool m_started = false;
};

ScriptedLocation::ScriptedLocation() {
    setLocationSourceMaker([this]() -> std::unique_ptr<LocationSource> {
        ++m_made;
        return std::make_unique<Source>(this);
    });
}

ScriptedLocation::~ScriptedLocation() {
    // Sources belong to whoever asked for them and may outlive this object; without an owner their
    // destructors leave the list alone.
    for (Source* source : m_sources) source->m_owner = nullptr;
    setLocationSourceMaker(nullptr);
}

void ScriptedLocation::fix(double latitude, double longitude) {
    // A delegate may make or drop sources while it hears the fix.
    const std::vector<Source*> now = m_sources;
    for (Source* source : now) {
        // The live list is searched before source is dereferenced, because an earlier listener may
        // have destroyed it. A source made during the delivery is not in the copy and misses this
        // fix.
        if (std::find(m_sources.begin(), m_sources.end(), source) == m_sources.end() || !source->m_started) continue;
        deliverFix(source->m_listener, CLLocationCoordinate2D{latitude, longitude});
    }
}

void ScriptedLocation::fail(CLError code) {
    const std::vector<Source*> now = m_sources;
    for (Source* source : now) {
        if (std::find(m_sources.begin(), m_sources.end(), source) == m_sources.end() || !source->m_started) continue;
        if (source->m_listener.failure) source->m_listener.failure(code);
    }
}

void ScriptedLocation::fixAfter(double seconds, double latitude, double longitude) {
    auto timer = std::make_unique<Timer>();
    timer->start(seconds, false, [this, latitude, longitude] { fix(latitude, longitude); });
    // Held until this object goes, even after firing; destroying the timers then cancels those
    // still due, whose callbacks capture this.
    m_timers.push_back(std::move(timer));
}

void ScriptedLocation::failAfter(double seconds, CLError code) {
    auto timer = std::make_unique<Timer>();
    timer->start(seconds, false, [this, code] { fail(code); });
    m_timers.push_back(std::move(timer));
}

int ScriptedLocation::started() const {
    return static_cast<int>(std::count_if(m_sources.begin(), m_sources.end(), [](const Source* s) { return s->m_started; }));
}

}  // namespace platform
