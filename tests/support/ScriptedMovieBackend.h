#pragma once
// A movie backend for tests: it plays nothing, records what the player asked
// of it, and reports the load states and ends a test scripts, on the next
// turn of the run loop after a load (as a real backend reports later).
#include "platform/RunLoop.h"
#include "platform/ui/MPMoviePlayerController.h"

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace testsupport {

class ScriptedMovies {
public:
    // Installs the scripted backend for players made from now on.
    ScriptedMovies() {
        platform::MPMoviePlayerController::setBackendFactory([this] {
            auto backend = std::make_unique<Backend>(this);
            return backend;
        });
    }
    ~ScriptedMovies() { platform::MPMoviePlayerController::setBackendFactory(nullptr); }
    ScriptedMovies(const ScriptedMovies&) = delete;
    ScriptedMovies& operator=(const ScriptedMovies&) = delete;

    // The load state reported after each next load, in order; a load with
    // none scripted reports nothing.
    void scriptLoadState(unsigned state) { m_script.push_back(state); }
    // What the backends were asked, in order: "load <address>", "play",
    // "pause", "stop".
    const std::vector<std::string>& calls() const { return m_calls; }
    void clearCalls() { m_calls.clear(); }
    // Reports a load state or the end of the film from the latest backend.
    void report(unsigned state) {
        if (m_latest && m_latest->listener.loadStateChanged) m_latest->listener.loadStateChanged(state);
    }
    void finish() {
        if (m_latest && m_latest->listener.playbackEnded) m_latest->listener.playbackEnded();
    }

private:
    struct Backend : platform::MoviePlayerBackend {
        explicit Backend(ScriptedMovies* scripts) : owner(scripts) { owner->m_latest = this; }
        ~Backend() override {
            if (owner->m_latest == this) owner->m_latest = nullptr;
        }
        void setListener(Listener l) override { listener = std::move(l); }
        void load(const std::string& address) override {
            owner->m_calls.push_back("load " + address);
            if (owner->m_script.empty()) return;
            const unsigned state = owner->m_script.front();
            owner->m_script.pop_front();
            timer.start(0, false, [this, state] {
                if (listener.loadStateChanged) listener.loadStateChanged(state);
            });
        }
        void play() override { owner->m_calls.emplace_back("play"); }
        void pause() override { owner->m_calls.emplace_back("pause"); }
        void stop() override { owner->m_calls.emplace_back("stop"); }

        ScriptedMovies* owner;
        Listener listener;
        platform::Timer timer;
    };

    std::deque<unsigned> m_script;
    std::vector<std::string> m_calls;
    Backend* m_latest = nullptr;
};

}  // namespace testsupport
