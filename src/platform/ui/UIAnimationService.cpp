/*
 * Moves the displayed frame and opacity of views towards the values their properties already hold.
 * Blocks being recorded form a stack: the setters and recorders work on the innermost one, and
 * committing stamps it with a start time and sequence number and puts it among the running groups.
 * One repeating run loop timer serves all of those, placing the unfinished ones by elapsed time
 * and completing the rest. A group leaves the running list before its callbacks run, so these may
 * start new animations.
 */
#include "platform/ui/UIAnimationService.h"

#include <algorithm>

namespace platform {
namespace {

constexpr double kFrameInterval = 1.0 / 60;
// Completions may start further animations; finishAll gives up after this
// many rounds so that an animation that restarts itself cannot hang a test.
constexpr int kMaxFinishRounds = 1000;

// Maps progress from 0 to 1 onto the same range with both ends fixed. At t = 0.25, ease in gives
// 0.0625, ease out 0.4375 and ease in and out 0.15625; an unknown curve takes the last.
double eased(UIViewAnimationCurve curve, double t) {
    switch (curve) {
    case UIViewAnimationCurveLinear: return t;
    case UIViewAnimationCurveEaseIn: return t * t;
    case UIViewAnimationCurveEaseOut: return t * (2 - t);
    case UIViewAnimationCurveEaseInOut:
    default: return t * t * (3 - 2 * t);
    }
}

double lerp(double a, double b, double t) { return a + (b - a) * t; }

CGRect lerp(CGRect a, CGRect b, double t) {
    return CGRectMake(lerp(a.origin.x, b.origin.x, t), lerp(a.origin.y, b.origin.y, t),
                      lerp(a.size.width, b.size.width, t), lerp(a.size.height, b.size.height, t));
}

}  // namespace

UIAnimationService& UIAnimationService::shared() {
    static UIAnimationService service;
    return service;
}

void UIAnimationService::beginBlock(double duration, double delay, UIViewAnimationCurve curve,
                                    std::string animationId) {
    Group group;
    // Negative times count as zero, so a group's end never lies before its start.
    group.duration = std::max(0.0, duration);
    group.delay = std::max(0.0, delay);
    group.curve = curve;
    group.animationId = std::move(animationId);
    m_open.push_back(std::move(group));
}

void UIAnimationService::setDuration(double duration) {
    // Changes the innermost open block; outside any block the call has no effect, as with the
    // setters below.
    if (!m_open.empty()) m_open.back().duration = std::max(0.0, duration);
}

void UIAnimationService::setDelay(double delay) {
    if (!m_open.empty()) m_open.back().delay = std::max(0.0, delay);
}

void UIAnimationService::setCurve(UIViewAnimationCurve curve) {
    if (!m_open.empty()) m_open.back().curve = curve;
}

void UIAnimationService::setCompletion(std::function<void(bool)> completion) {
    if (!m_open.empty()) m_open.back().completion = std::move(completion);
}

void UIAnimationService::setDidStop(std::function<void(const std::string&, bool)> didStop) {
    if (!m_open.empty()) m_open.back().didStop = std::move(didStop);
}

void UIAnimationService::commitBlock() {
    if (m_open.empty()) return;
    // Off the stack before any view is touched, which makes an enclosing block the innermost
    // again.
    Group group = std::move(m_open.back());
    m_open.pop_back();
    if (!m_enabled || group.tracks.empty()) {
        // Nothing moves: the completion still comes on a later turn, never
        // inside the caller.
        group.duration = 0;
        group.delay = 0;
    }
    group.seq = m_nextSeq++;
    group.start = runLoop().monotonicSeconds();
    // Both properties are handed to the view together, so one that this track does not animate is
    // passed at its present value.
    for (Track& track : group.tracks) {
        // What is shown starts at the old value; the property already holds the new one.
        if (UIView* view = track.view.get())
            view->applyPresentation(track.animatesFrame ? track.fromFrame : view->frame(),
                                    track.animatesAlpha ? track.fromAlpha : view->alpha());
    }
    m_running.push_back(std::move(group));
    ensureTicking();
}

// A view has one track per group, shared by its frame and opacity. The reference holds only until
// the next track is added, since the vector may then move its elements.
UIAnimationService::Track& UIAnimationService::trackFor(Group& group, UIView* view) {
    for (Track& track : group.tracks)
        if (track.view.get() == view) return track;
    group.tracks.push_back(Track{});
    group.tracks.back().view = view;
    return group.tracks.back();
}

// Searches from the newest group back. When nothing moves the view's frame, the argument is left
// as it was, and recordFrame() relies on that.
bool UIAnimationService::shownFrame(UIView* view, CGRect& frame) const {
    const double now = runLoop().monotonicSeconds();
    for (auto it = m_running.rbegin(); it != m_running.rend(); ++it)
        for (const Track& track : it->tracks)
            if (track.view.get() == view && track.animatesFrame) {
                // Progress after the delay: started at 10 with delay 0.5 and duration 2, time 11
                // gives (11 - 10 - 0.5) / 2 = 0.25. During the delay the result is negative and
                // clamps to 0, the old value.
                const double t = it->duration > 0 ? std::clamp((now - it->start - it->delay) / it->duration, 0.0, 1.0)
                                                  : 1.0;
                frame = lerp(track.fromFrame, track.toFrame, eased(it->curve, t));
                return true;
            }
    return false;
}

bool UIAnimationService::shownAlpha(UIView* view, double& alpha) const {
    const double now = runLoop().monotonicSeconds();
    for (auto it = m_running.rbegin(); it != m_running.rend(); ++it)
        for (const Track& track : it->tracks)
            if (track.view.get() == view && track.animatesAlpha) {
                const double t = it->duration > 0 ? std::clamp((now - it->start - it->delay) / it->duration, 0.0, 1.0)
                                                  : 1.0;
                alpha = lerp(track.fromAlpha, track.toAlpha, eased(it->curve, t));
                return true;
            }
    return false;
}

void UIAnimationService::recordFrame(UIView* view, CGRect from, CGRect to) {
    if (m_open.empty()) return;
    // If the frame is already moving, start from where it is shown now instead of the caller's
    // value, or the view would jump. This must come before cancelFrame(), which clears the flag
    // that shownFrame() looks for.
    shownFrame(view, from);
    cancelFrame(view);
    Track& track = trackFor(m_open.back(), view);
    // A second change in the same block keeps the first start and moves only the target: x from 0
    // to 10, then 10 to 30, animates 0 to 30.
    if (!track.animatesFrame) track.fromFrame = from;
    track.animatesFrame = true;
    track.toFrame = to;
}

void UIAnimationService::recordAlpha(UIView* view, double from, double to) {
    if (m_open.empty()) return;
    // The same order as in recordFrame(): read the moving value first, then cancel it.
    shownAlpha(view, from);
    cancelAlpha(view);
    Track& track = trackFor(m_open.back(), view);
    if (!track.animatesAlpha) track.fromAlpha = from;
    track.animatesAlpha = true;
    track.toAlpha = to;
}

// Clears only the flag. The group stays in the running list, so its completion still comes at the
// planned time and an opacity in the same track keeps moving.
void UIAnimationService::cancelFrame(UIView* view) {
    for (Group& group : m_running)
        for (Track& track : group.tracks)
            if (track.view.get() == view) track.animatesFrame = false;
}

void UIAnimationService::cancelAlpha(UIView* view) {
    for (Group& group : m_running)
        for (Track& track : group.tracks)
            if (track.view.get() == view) track.animatesAlpha = false;
}

void UIAnimationService::ensureTicking() {
    RunLoop& loop = runLoop();
    // The timer belongs to the run loop that made it. If the current loop is another one, or no
    // longer has the id, a new timer is needed.
    if (m_tickerLoop == &loop && m_tickerId != 0 && loop.isScheduled(m_tickerId)) return;
    m_tickerLoop = &loop;
    m_tickerId = loop.schedule(kFrameInterval, true, [this] { tick(); });
}

void UIAnimationService::applyAt(Group& group, double now) {
    const double t = group.duration > 0 ? std::clamp((now - group.start - group.delay) / group.duration, 0.0, 1.0)
                                        : 1.0;
    const double e = eased(group.curve, t);
    for (Track& track : group.tracks) {
        UIView* view = track.view.get();
        // Skips views that have gone and tracks whose properties were both cancelled.
        if (!view || (!track.animatesFrame && !track.animatesAlpha)) continue;
        view->applyPresentation(track.animatesFrame ? lerp(track.fromFrame, track.toFrame, e) : view->frame(),
                                track.animatesAlpha ? lerp(track.fromAlpha, track.toAlpha, e) : view->alpha());
    }
}

void UIAnimationService::applyFinal(const Group& group) {
    // Reads the view's own values instead of the track's targets, so a property changed since the
    // recording ends at its latest value.
    for (const Track& track : group.tracks)
        if (UIView* view = track.view.get()) view->applyPresentation(view->frame(), view->alpha());
}

void UIAnimationService::complete(std::vector<Group> finished) {
    // One tick may collect several groups. One ending at 1.5 completes before one ending at 2.0,
    // even if it started later.
    std::stable_sort(finished.begin(), finished.end(), [](const Group& a, const Group& b) {
        return a.end() < b.end() || (a.end() == b.end() && a.seq < b.seq);
    });
    for (Group& group : finished) {
        applyFinal(group);
        if (group.completion) group.completion(true);
        if (group.didStop) group.didStop(group.animationId, true);
    }
}

void UIAnimationService::tick() {
    const double now = runLoop().monotonicSeconds();
    std::vector<Group> finished;
    for (auto it = m_running.begin(); it != m_running.end();) {
        if (now >= it->end()) {
            // Only collected here: a completion that commits a block adds to m_running, which
            // would invalidate the iterator of this loop.
            finished.push_back(std::move(*it));
            it = m_running.erase(it);
        } else {
            applyAt(*it, now);
            ++it;
        }
    }
    // Stopped before the completions run; with the id at 0, a new animation started by one of them
    // schedules a fresh timer.
    if (m_running.empty() && m_tickerLoop == &runLoop()) {
        runLoop().cancel(m_tickerId);
        m_tickerId = 0;
    }
    complete(std::move(finished));
}

void UIAnimationService::finishAll() {
    for (int round = 0; round < kMaxFinishRounds && !m_running.empty(); ++round) {
        // Emptied before completing, so whatever the completions start is left for the next round.
        // The timer is not cancelled here; its next tick finds the list empty and does that.
        std::vector<Group> finished = std::move(m_running);
        m_running.clear();
        complete(std::move(finished));
    }
}

void UIAnimationService::reset() {
    m_running.clear();
    m_open.clear();
    // An id means something only to the loop that issued it, so it is cancelled only when that
    // loop is the current one.
    if (m_tickerLoop == &runLoop() && m_tickerId != 0) runLoop().cancel(m_tickerId);
    m_tickerId = 0;
    m_tickerLoop = nullptr;
    m_enabled = true;
}

}  // namespace platform
