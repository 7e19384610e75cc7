#pragma once
// Gesture recognizers: objects attached to a view that see the touches of
// that view and its subviews before the views do. When one recognizes its
// gesture it calls its actions and, with cancelsTouchesInView, the views
// stop receiving those touches (they get touchesCancelled). A recognizer
// with delaysTouchesBegan holds the views' touchesBegan back until it fails.
// Scroll views use one to pan; screens may subclass the base and override
// the touch operations.
#include "platform/CGGeometry.h"
#include "platform/ui/UIResponder.h"
#include "platform/ui/Weak.h"

#include <functional>
#include <memory>
#include <vector>

namespace platform {

class UIView;
class UIGestureRecognizer;

enum UIGestureRecognizerState : int {
    UIGestureRecognizerStatePossible = 0,
    UIGestureRecognizerStateBegan = 1,
    UIGestureRecognizerStateChanged = 2,
    UIGestureRecognizerStateEnded = 3,
    UIGestureRecognizerStateCancelled = 4,
    UIGestureRecognizerStateFailed = 5,
    UIGestureRecognizerStateRecognized = UIGestureRecognizerStateEnded,
};

class UIGestureRecognizerDelegate : public virtual Trackable {
public:
    virtual bool gestureRecognizerShouldBegin(UIGestureRecognizer* recognizer) {
        (void)recognizer;
        return true;
    }
    virtual bool gestureRecognizerShouldReceiveTouch(UIGestureRecognizer* recognizer, UITouch* touch) {
        (void)recognizer;
        (void)touch;
        return true;
    }
    virtual bool gestureRecognizerShouldRecognizeSimultaneously(UIGestureRecognizer* recognizer,
                                                                UIGestureRecognizer* other) {
        (void)recognizer;
        (void)other;
        return false;
    }
};

class UIGestureRecognizer : public virtual Trackable, public std::enable_shared_from_this<UIGestureRecognizer> {
public:
    using Action = std::function<void(UIGestureRecognizer*)>;
    UIGestureRecognizer() = default;
    explicit UIGestureRecognizer(Action action);
    template <class T>
    UIGestureRecognizer(T* target, void (T::*action)(UIGestureRecognizer*)) {
        addTarget(target, action);
    }
    ~UIGestureRecognizer() override;

    // The action runs on every recognized step (began, changed, ended).
    void addAction(Action action) { m_actions.push_back({Weak<Trackable>(), std::move(action), false}); }
    template <class T>
    void addTarget(T* target, void (T::*action)(UIGestureRecognizer*)) {
        m_actions.push_back({Weak<Trackable>(target), [target, action](UIGestureRecognizer* r) { (target->*action)(r); },
                             true});
    }
    void removeAllTargets() { m_actions.clear(); }

    UIView* view() const { return m_view; }
    UIGestureRecognizerState state() const { return m_state; }
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    bool cancelsTouchesInView() const { return m_cancelsTouchesInView; }
    void setCancelsTouchesInView(bool cancels) { m_cancelsTouchesInView = cancels; }
    bool delaysTouchesBegan() const { return m_delaysTouchesBegan; }
    void setDelaysTouchesBegan(bool delays) { m_delaysTouchesBegan = delays; }
    UIGestureRecognizerDelegate* delegate() const { return m_delegate.get(); }
    void setDelegate(UIGestureRecognizerDelegate* delegate) { m_delegate = delegate; }

    // The centroid of the recognizer's touches in the view's coordinates.
    CGPoint locationInView(const UIView* view) const;
    int numberOfTouches() const { return static_cast<int>(m_touches.size()); }

    // Subclasses follow the touches and move the state.
    virtual void touchesBegan(const UITouchSet& touches, UIEvent* event);
    virtual void touchesMoved(const UITouchSet& touches, UIEvent* event);
    virtual void touchesEnded(const UITouchSet& touches, UIEvent* event);
    virtual void touchesCancelled(const UITouchSet& touches, UIEvent* event);
    // Back to Possible once all its touches are up; subclasses clear their own state.
    virtual void reset() {}

protected:
    // Began and Ended (Recognized) ask the delegate first; a refusal fails the gesture.
    void setState(UIGestureRecognizerState state);
    // Seconds the views' touchesBegan may be held back (0: until the gesture fails).
    void setDelayLimit(double seconds) { m_delayLimit = seconds; }

private:
    friend class UIView;
    friend class TouchDispatch;
    struct Target {
        Weak<Trackable> owner;
        Action action;
        bool needsOwner;
    };
    void fire();

    UIView* m_view = nullptr;
    UIGestureRecognizerState m_state = UIGestureRecognizerStatePossible;
    std::vector<Target> m_actions;
    Weak<UIGestureRecognizerDelegate> m_delegate;
    std::vector<UITouch*> m_touches;
    double m_delayLimit = 0;
    bool m_enabled = true;
    bool m_cancelsTouchesInView = true;
    bool m_delaysTouchesBegan = false;
    bool m_stateChanged = false;
};

// Recognizes a number of taps of one finger that does not wander.
class UITapGestureRecognizer : public UIGestureRecognizer {
public:
    using UIGestureRecognizer::UIGestureRecognizer;
    int numberOfTapsRequired() const { return m_taps; }
    void setNumberOfTapsRequired(int taps) { m_taps = taps; }

    void touchesBegan(const UITouchSet& touches, UIEvent* event) override;
    void touchesMoved(const UITouchSet& touches, UIEvent* event) override;
    void touchesEnded(const UITouchSet& touches, UIEvent* event) override;
    void touchesCancelled(const UITouchSet& touches, UIEvent* event) override;
    void reset() override;

private:
    int m_taps = 1;
    CGPoint m_start;
};

}  // namespace platform
