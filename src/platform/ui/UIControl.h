#pragma once
// Controls: views that track a touch and send actions to targets on control
// events (touch down, touch up inside, value changed, editing ...). A target
// is held weakly: once it is destroyed its actions are no longer sent.
#include "platform/ui/UIView.h"

#include <functional>
#include <vector>

namespace platform {

enum UIControlContentHorizontalAlignment : int {
    UIControlContentHorizontalAlignmentCenter = 0,
    UIControlContentHorizontalAlignmentLeft = 1,
    UIControlContentHorizontalAlignmentRight = 2,
    UIControlContentHorizontalAlignmentFill = 3,
};

enum UIControlContentVerticalAlignment : int {
    UIControlContentVerticalAlignmentCenter = 0,
    UIControlContentVerticalAlignmentTop = 1,
    UIControlContentVerticalAlignmentBottom = 2,
    UIControlContentVerticalAlignmentFill = 3,
};

class UIControl : public UIView {
public:
    using Action = std::function<void(UIControl* sender, UIEvent* event)>;

    bool isEnabled() const { return m_enabled; }
    virtual void setEnabled(bool enabled);
    bool isSelected() const { return m_selected; }
    virtual void setSelected(bool selected);
    bool isHighlighted() const { return m_highlighted; }
    virtual void setHighlighted(bool highlighted);
    UIControlState state() const;
    UIControlContentHorizontalAlignment contentHorizontalAlignment() const { return m_hAlign; }
    void setContentHorizontalAlignment(UIControlContentHorizontalAlignment a);
    UIControlContentVerticalAlignment contentVerticalAlignment() const { return m_vAlign; }
    void setContentVerticalAlignment(UIControlContentVerticalAlignment a);

    // target->action() or target->action(sender) on any of the events.
    template <class T>
    void addTarget(T* target, void (T::*action)(), unsigned events) {
        add(target, [target, action](UIControl*, UIEvent*) { (target->*action)(); }, events);
    }
    template <class T, class Sender>
        requires std::derived_from<Sender, UIControl>
    void addTarget(T* target, void (T::*action)(Sender*), unsigned events) {
        add(target, [target, action](UIControl* sender, UIEvent*) { (target->*action)(dynamic_cast<Sender*>(sender)); },
            events);
    }
    // An action without a target; it lives as long as the control.
    void addAction(Action action, unsigned events) { add(nullptr, std::move(action), events); }
    // Removes the target's actions for those events (all events by default);
    // no target removes every action of those events, those added without a
    // target too.
    void removeTarget(const Trackable* target, unsigned events = UIControlEventAllEvents);
    void removeAllTargets() { m_targets.clear(); }
    int targetCount(unsigned events = UIControlEventAllEvents) const;
    // Sends the actions registered for any of the events, in order of adding.
    void sendActionsForControlEvents(unsigned events, UIEvent* event = nullptr);

    bool isTracking() const { return m_tracking; }
    bool isTouchInside() const { return m_touchInside; }
    // Tracking hooks; returning false from begin/continue stops tracking.
    virtual bool beginTrackingWithTouch(UITouch* touch, UIEvent* event);
    virtual bool continueTrackingWithTouch(UITouch* touch, UIEvent* event);
    virtual void endTrackingWithTouch(UITouch* touch, UIEvent* event);
    virtual void cancelTrackingWithEvent(UIEvent* event);

    void touchesBegan(const UITouchSet& touches, UIEvent* event) override;
    void touchesMoved(const UITouchSet& touches, UIEvent* event) override;
    void touchesEnded(const UITouchSet& touches, UIEvent* event) override;
    void touchesCancelled(const UITouchSet& touches, UIEvent* event) override;

protected:
    // The look follows the state; controls redraw or re-lay out here.
    virtual void stateDidChange() { setNeedsDisplay(); }
    // Whether a point still counts as inside while tracking (the bounds and a margin).
    bool isInsideForTracking(CGPoint point) const;

private:
    struct Target {
        Weak<Trackable> owner;
        bool hasOwner = false;
        Action action;
        unsigned events = 0;
    };
    void add(Trackable* target, Action action, unsigned events);

    std::vector<Target> m_targets;
    UIControlContentHorizontalAlignment m_hAlign = UIControlContentHorizontalAlignmentCenter;
    UIControlContentVerticalAlignment m_vAlign = UIControlContentVerticalAlignmentCenter;
    bool m_enabled = true;
    bool m_selected = false;
    bool m_highlighted = false;
    bool m_tracking = false;
    bool m_touchInside = false;
    int m_trackedTouch = -1;
};

}  // namespace platform
