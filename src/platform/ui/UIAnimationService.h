#pragma once
// Runs the kit's view animations on the run loop. A view property changed
// inside an animation block takes its new value at once; the service only
// moves what is shown from the old value to the new one over the duration,
// then runs the completion. Tests finish every running animation at once
// (finishAll), and the completions run in the order the animations would
// have ended: by end time, then by the order they started.
#include "platform/CGGeometry.h"
#include "platform/RunLoop.h"
#include "platform/ui/UIView.h"
#include "platform/ui/Weak.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace platform {

class UIAnimationService {
public:
    static UIAnimationService& shared();

    // Ends every running animation now (and those their completions start),
    // each view at its final state, completions in completion order.
    void finishAll();
    int runningCount() const { return static_cast<int>(m_running.size()); }
    // Drops every animation without running a completion (test teardown).
    void reset();

    // The view animation blocks (UIView's static operations use these).
    void beginBlock(double duration, double delay, UIViewAnimationCurve curve, std::string animationId);
    void setDuration(double duration);
    void setDelay(double delay);
    void setCurve(UIViewAnimationCurve curve);
    void setCompletion(std::function<void(bool)> completion);
    void setDidStop(std::function<void(const std::string&, bool)> didStop);
    void commitBlock();
    bool isRecording() const { return !m_open.empty() && m_enabled; }
    void setEnabled(bool enabled) { m_enabled = enabled; }
    bool isEnabled() const { return m_enabled; }

    // Property changes made while recording, and changes made outside any
    // block, which stop what was moving that property.
    void recordFrame(UIView* view, CGRect from, CGRect to);
    void recordAlpha(UIView* view, double from, double to);
    void cancelFrame(UIView* view);
    void cancelAlpha(UIView* view);

private:
    struct Track {
        Weak<UIView> view;
        bool animatesFrame = false;
        CGRect fromFrame, toFrame;
        bool animatesAlpha = false;
        double fromAlpha = 1, toAlpha = 1;
    };
    struct Group {
        std::uint64_t seq = 0;
        double start = 0;
        double delay = 0;
        double duration = 0;
        UIViewAnimationCurve curve = UIViewAnimationCurveEaseInOut;
        std::string animationId;
        std::vector<Track> tracks;
        std::function<void(bool)> completion;
        std::function<void(const std::string&, bool)> didStop;
        double end() const { return start + delay + duration; }
    };

    UIAnimationService() = default;
    Track& trackFor(Group& group, UIView* view);
    void tick();
    void ensureTicking();
    void applyAt(Group& group, double now);
    static void applyFinal(const Group& group);
    // Current shown value of a property that is moving, for a new animation to start from.
    bool shownFrame(UIView* view, CGRect& frame) const;
    bool shownAlpha(UIView* view, double& alpha) const;
    void complete(std::vector<Group> finished);

    std::vector<Group> m_open;     // blocks being recorded, innermost last
    std::vector<Group> m_running;  // committed, in start order
    TimerId m_tickerId = 0;
    RunLoop* m_tickerLoop = nullptr;
    std::uint64_t m_nextSeq = 1;
    bool m_enabled = true;
};

}  // namespace platform
