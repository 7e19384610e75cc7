/*
 * Turns touches on a view into control events and keeps the flags that make up the control's
 * state. One touch is followed at a time: touchesBegan stores its id, the later handlers ignore
 * other ids, and lifting or cancelling sets it back to -1. The flag setters end in stateDidChange,
 * where subclasses update their look, while events go to the registered targets through
 * sendActionsForControlEvents. The touch handlers hold a reference to the control while they work,
 * since an action may drop the last one.
 */
#include "platform/ui/UIControl.h"

#include <algorithm>

namespace platform {
namespace {
// A finger that drifts off a control keeps counting as inside for this far.
constexpr double kTrackingMargin = 70.0;
}  // namespace

void UIControl::setEnabled(bool enabled) {
    if (enabled == m_enabled) return;
    m_enabled = enabled;
    // Disabling in mid-touch forgets the finger, so its later moves and its lift send nothing. The
    // hook gets a null event here, and overrides must cope with that.
    if (!enabled && m_tracking) cancelTrackingWithEvent(nullptr);
    stateDidChange();
}

void UIControl::setSelected(bool selected) {
    if (selected == m_selected) return;
    m_selected = selected;
    stateDidChange();
}

void UIControl::setHighlighted(bool highlighted) {
    // touchesMoved calls this on each move, so an unchanged value must not cause a redraw.
    if (highlighted == m_highlighted) return;
    m_highlighted = highlighted;
    stateDidChange();
}

UIControlState UIControl::state() const {
    unsigned s = UIControlStateNormal;
    if (m_highlighted) s |= UIControlStateHighlighted;
    if (!m_enabled) s |= UIControlStateDisabled;
    if (m_selected) s |= UIControlStateSelected;
    return static_cast<UIControlState>(s);
}

void UIControl::setContentHorizontalAlignment(UIControlContentHorizontalAlignment a) {
    m_hAlign = a;
    stateDidChange();
}

void UIControl::setContentVerticalAlignment(UIControlContentVerticalAlignment a) {
    m_vAlign = a;
    stateDidChange();
}

void UIControl::add(Trackable* target, Action action, unsigned events) {
    Target t;
    // Remembered apart from the weak owner, so that a destroyed target can be told from an action
    // added without one.
    t.hasOwner = target != nullptr;
    if (target) t.owner = target;
    t.action = std::move(action);
    t.events = events;
    m_targets.push_back(std::move(t));
}

void UIControl::removeTarget(const Trackable* target, unsigned events) {
    // Clears event bits rather than whole entries: one added for touch down and touch up keeps
    // touch down when touch up is removed. It goes when no bits are left.
    for (Target& t : m_targets)
        if (!target || (t.hasOwner && t.owner.address() == target)) t.events &= ~events;
    std::erase_if(m_targets, [](const Target& t) { return t.events == 0; });
}

int UIControl::targetCount(unsigned events) const {
    return static_cast<int>(std::count_if(m_targets.begin(), m_targets.end(), [events](const Target& t) {
        return (t.events & events) != 0 && (!t.hasOwner || t.owner.get());
    }));
}

void UIControl::sendActionsForControlEvents(unsigned events, UIEvent* event) {
    auto keep = retain(static_cast<UIView*>(this));
    // Copied: an action may add or remove targets, or remove the control.
    const std::vector<Target> targets = m_targets;
    for (const Target& t : targets) {
        if (!(t.events & events)) continue;
        // Checked just before each call, so a target destroyed by an earlier action in this same
        // send is skipped.
        if (t.hasOwner && !t.owner.get()) continue;
        t.action(this, event);
    }
}

bool UIControl::isInsideForTracking(CGPoint point) const {
    // A negative inset grows the rectangle: bounds of 100 x 40 at the origin accept x from -70 to
    // 170 and y from -70 to 110.
    return CGRectContainsPoint(CGRectInset(bounds(), -kTrackingMargin, -kTrackingMargin), point);
}

bool UIControl::beginTrackingWithTouch(UITouch* touch, UIEvent* event) {
    (void)touch;
    (void)event;
    return true;
}

bool UIControl::continueTrackingWithTouch(UITouch* touch, UIEvent* event) {
    (void)touch;
    (void)event;
    return true;
}

void UIControl::endTrackingWithTouch(UITouch* touch, UIEvent* event) {
    (void)touch;
    (void)event;
}

// Overrides must call this version: while the id stays set, touchesBegan refuses new touches.
void UIControl::cancelTrackingWithEvent(UIEvent* event) {
    (void)event;
    m_tracking = false;
    m_trackedTouch = -1;
    setHighlighted(false);
}

void UIControl::touchesBegan(const UITouchSet& touches, UIEvent* event) {
    UITouch* touch = touches.anyObject();
    if (!m_enabled || !touch || m_trackedTouch >= 0) {
        if (!m_enabled) UIView::touchesBegan(touches, event);
        return;
    }
    auto keep = retain(static_cast<UIView*>(this));
    m_trackedTouch = touch->touchId();
    m_touchInside = true;
    // Returning false ends the tracking hooks alone; highlighting and drag events go on, as they
    // depend on the touch id.
    m_tracking = beginTrackingWithTouch(touch, event);
    setHighlighted(true);
    unsigned events = UIControlEventTouchDown;
    if (touch->tapCount() > 1) events |= UIControlEventTouchDownRepeat;
    sendActionsForControlEvents(events, event);
}

void UIControl::touchesMoved(const UITouchSet& touches, UIEvent* event) {
    UITouch* touch = touches.anyObject();
    if (!touch || touch->touchId() != m_trackedTouch) return;
    auto keep = retain(static_cast<UIView*>(this));
    const bool wasInside = m_touchInside;
    m_touchInside = isInsideForTracking(touch->locationInView(this));
    setHighlighted(m_touchInside);
    if (m_tracking) m_tracking = continueTrackingWithTouch(touch, event);
    unsigned events = m_touchInside ? UIControlEventTouchDragInside : UIControlEventTouchDragOutside;
    // Crossing the edge adds to the drag event: leaving sends drag outside and drag exit in one
    // call, so an action registered for both runs once.
    if (wasInside != m_touchInside) events |= m_touchInside ? UIControlEventTouchDragEnter : UIControlEventTouchDragExit;
    sendActionsForControlEvents(events, event);
}

void UIControl::touchesEnded(const UITouchSet& touches, UIEvent* event) {
    UITouch* touch = touches.anyObject();
    if (!touch || touch->touchId() != m_trackedTouch) return;
    auto keep = retain(static_cast<UIView*>(this));
    m_touchInside = isInsideForTracking(touch->locationInView(this));
    if (m_tracking) endTrackingWithTouch(touch, event);
    m_tracking = false;
    // Cleared before sending, so an action finds the control at rest, while isTouchInside still
    // tells where the finger lifted.
    m_trackedTouch = -1;
    setHighlighted(false);
    sendActionsForControlEvents(m_touchInside ? UIControlEventTouchUpInside : UIControlEventTouchUpOutside, event);
    m_touchInside = false;
}

void UIControl::touchesCancelled(const UITouchSet& touches, UIEvent* event) {
    UITouch* touch = touches.anyObject();
    if (!touch || touch->touchId() != m_trackedTouch) return;
    auto keep = retain(static_cast<UIView*>(this));
    cancelTrackingWithEvent(event);
    sendActionsForControlEvents(UIControlEventTouchCancel, event);
}

}  // namespace platform
