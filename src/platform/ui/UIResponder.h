#pragma once
// Responders and touches. A touch is our own record (id, phase, location,
// previous location, tap count, time); the window gathers the touches that
// changed together into one event and hands them to the view each touch
// began on. Mouse and Qt touch input are turned into these records by the
// window, and tests hand records to the window directly (UIWindow::sendTouches).
#include "platform/CGGeometry.h"
#include "platform/ui/Weak.h"

#include <vector>

namespace platform {

class UIView;
class UIWindow;
class UIEvent;
class UIGestureRecognizer;

enum UITouchPhase : int {
    UITouchPhaseBegan = 0,
    UITouchPhaseMoved = 1,
    UITouchPhaseStationary = 2,
    UITouchPhaseEnded = 3,
    UITouchPhaseCancelled = 4,
};

class UITouch {
public:
    int touchId() const { return m_id; }
    UITouchPhase phase() const { return m_phase; }
    int tapCount() const { return m_tapCount; }
    double timestamp() const { return m_timestamp; }
    // The view the touch began on (it keeps it until it ends), or nullptr.
    UIView* view() const;
    UIWindow* window() const;
    // In the view's coordinates; nullptr gives window coordinates.
    CGPoint locationInView(const UIView* view) const;
    CGPoint previousLocationInView(const UIView* view) const;
    const std::vector<UIGestureRecognizer*>& gestureRecognizers() const { return m_recognizers; }

private:
    friend class UIWindow;
    friend class TouchDispatch;
    friend class UIGestureRecognizer;
    int m_id = 0;
    UITouchPhase m_phase = UITouchPhaseBegan;
    int m_tapCount = 1;
    double m_timestamp = 0;
    CGPoint m_location;
    CGPoint m_previous;
    Weak<UIView> m_view;
    Weak<UIWindow> m_window;
    std::vector<UIGestureRecognizer*> m_recognizers;
};

// The touches given to a touch handler: those of the event that belong to the
// receiving view and changed, in touch-id order.
class UITouchSet : public std::vector<UITouch*> {
public:
    using std::vector<UITouch*>::vector;
    UITouch* anyObject() const { return empty() ? nullptr : front(); }
    int count() const { return static_cast<int>(size()); }
};

class UIEvent {
public:
    double timestamp() const { return m_timestamp; }
    // Every touch down at the moment of the event, changed or not.
    const UITouchSet& allTouches() const { return m_all; }
    UITouchSet touchesForView(const UIView* view) const;

private:
    friend class UIWindow;
    friend class TouchDispatch;
    double m_timestamp = 0;
    UITouchSet m_all;
};

class UIResponder : public virtual Trackable {
public:
    UIResponder() = default;
    UIResponder(const UIResponder&) = delete;
    UIResponder& operator=(const UIResponder&) = delete;
    ~UIResponder() override;

    // A view's next responder is its view controller when it is that
    // controller's view, else its superview; a controller's is its view's
    // superview.
    virtual UIResponder* nextResponder() const { return nullptr; }

    // One responder at a time holds the keyboard focus.
    virtual bool canBecomeFirstResponder() const { return false; }
    virtual bool becomeFirstResponder();
    virtual bool canResignFirstResponder() const { return true; }
    virtual bool resignFirstResponder();
    bool isFirstResponder() const;
    static UIResponder* currentFirstResponder();

    // The defaults pass the touches on to the next responder.
    virtual void touchesBegan(const UITouchSet& touches, UIEvent* event);
    virtual void touchesMoved(const UITouchSet& touches, UIEvent* event);
    virtual void touchesEnded(const UITouchSet& touches, UIEvent* event);
    virtual void touchesCancelled(const UITouchSet& touches, UIEvent* event);
};

}  // namespace platform
