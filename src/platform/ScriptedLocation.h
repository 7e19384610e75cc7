#pragma once
// The tests' location: fixes and failures given by the test, at once or at
// a time on the run loop's (virtual) clock, to every source of it that is
// started at that moment, oldest first. Installing it makes it the maker of
// every manager's source; it uninstalls itself when it goes.
#include "platform/Location.h"
#include "platform/RunLoop.h"

#include <memory>
#include <vector>

namespace platform {

class ScriptedLocation {
public:
    ScriptedLocation();
    ~ScriptedLocation();
    ScriptedLocation(const ScriptedLocation&) = delete;
    ScriptedLocation& operator=(const ScriptedLocation&) = delete;

    // Now, to the started sources.
    void fix(double latitude, double longitude);
    void fail(CLError code);
    // After that many seconds of the run loop's clock.
    void fixAfter(double seconds, double latitude, double longitude);
    void failAfter(double seconds, CLError code);

    // Sources made so far, and those started and not stopped.
    int made() const { return m_made; }
    int started() const;

private:
    class Source;
    friend class Source;
    std::vector<Source*> m_sources;
    std::vector<std::unique_ptr<Timer>> m_timers;
    int m_made = 0;
};

}  // namespace platform
