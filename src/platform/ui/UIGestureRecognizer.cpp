/*
 * Holds what gesture recognizers share, namely their actions, their touches and the cancelling of
 * a gesture under way, and builds the tap recognizer on it. Touch handlers move the gesture on
 * through setState, and fire runs the actions. A tap goes from possible straight to recognized or
 * failed, without a began state.
 */
#include "platform/ui/UIGestureRecognizer.h"

#include "platform/ui/UIView.h"

#include <algorithm>
#include <cmath>

namespace platform {
namespace {
// A tap stays a tap while the finger wanders less than this.
constexpr double kTapSlop = 10.0;
}  // namespace

UIGestureRecognizer::UIGestureRecognizer(Action action) {
    if (action) addAction(std::move(action));
}

UIGestureRecognizer::~UIGestureRecognizer() {
    // Touches list their recognizers by raw pointer, so this one must leave those lists before it
    // goes.
    for (UITouch* touch : m_touches) std::erase(touch->m_recognizers, this);
}

void UIGestureRecognizer::setEnabled(bool enabled) {
    m_enabled = enabled;
    // Only a gesture under way is cancelled; one still possible keeps its state.
    if (!enabled && (m_state == UIGestureRecognizerStateBegan || m_state == UIGestureRecognizerStateChanged))
        setState(UIGestureRecognizerStateCancelled);
}

CGPoint UIGestureRecognizer::locationInView(const UIView* view) const {
    // Also keeps the average below from dividing by zero.
    if (m_touches.empty()) return CGPointZero;
    double x = 0, y = 0;
    for (const UITouch* touch : m_touches) {
        const CGPoint p = touch->locationInView(view);
        x += p.x;
        y += p.y;
    }
    // The middle of the fingers: touches at (10, 20) and (30, 40) give (20, 30).
    return CGPointMake(x / m_touches.size(), y / m_touches.size());
}

void UIGestureRecognizer::touchesBegan(const UITouchSet& touches, UIEvent* event) {
    (void)touches;
    (void)event;
}
void UIGestureRecognizer::touchesMoved(const UITouchSet& touches, UIEvent* event) {
    (void)touches;
    (void)event;
}
void UIGestureRecognizer::touchesEnded(const UITouchSet& touches, UIEvent* event) {
    (void)touches;
    (void)event;
}
void UIGestureRecognizer::touchesCancelled(const UITouchSet& touches, UIEvent* event) {
    (void)touches;
    (void)event;
    if (m_state == UIGestureRecognizerStateBegan || m_state == UIGestureRecognizerStateChanged)
        setState(UIGestureRecognizerStateCancelled);
}

void UIGestureRecognizer::fire() {
    // Keeps the recognizer alive if an action drops the last reference to it.
    auto keep = weak_from_this().lock();
    // Walks a copy, so an action may change the list while it runs.
    for (const Target& target : std::vector<Target>(m_actions)) {
        if (target.needsOwner && !target.owner.get()) continue;
        target.action(this);
    }
}

void UITapGestureRecognizer::touchesBegan(const UITouchSet& touches, UIEvent* event) {
    (void)event;
    if (UITouch* touch = touches.anyObject()) m_start = touch->locationInView(nullptr);
    if (numberOfTouches() > 1) setState(UIGestureRecognizerStateFailed);
}

void UITapGestureRecognizer::touchesMoved(const UITouchSet& touches, UIEvent* event) {
    (void)event;
    if (UITouch* touch = touches.anyObject()) {
        const CGPoint p = touch->locationInView(nullptr);
        // Measured from the start, so slow drift adds up: (6, 8) away is exactly 10 and still a
        // tap, (8, 8) is about 11.3 and fails.
        if (std::hypot(p.x - m_start.x, p.y - m_start.y) > kTapSlop) setState(UIGestureRecognizerStateFailed);
    }
}

void UITapGestureRecognizer::touchesEnded(const UITouchSet& touches, UIEvent* event) {
    (void)event;
    UITouch* touch = touches.anyObject();
    // A tap that has already failed stays failed when the finger lifts.
    if (!touch || state() != UIGestureRecognizerStatePossible) return;
    // More taps than asked for also count; with fewer the state stays possible.
    if (touch->tapCount() >= m_taps)
        setState(UIGestureRecognizerStateRecognized);
}

void UITapGestureRecognizer::touchesCancelled(const UITouchSet& touches, UIEvent* event) {
    (void)touches;
    (void)event;
    // The base version acts on began or changed, so a pending tap has to be failed here.
    if (state() == UIGestureRecognizerStatePossible) setState(UIGestureRecognizerStateFailed);
}

void UITapGestureRecognizer::reset() { m_start = CGPointZero; }

}  // namespace platform
