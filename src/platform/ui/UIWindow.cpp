/*
 * Routes touches, mouse presses and keys into a window, and keeps its root controller, stacked
 * views and orientation in step. Touch records reach TouchDispatch, which hit-tests each new touch
 * once, then lets gesture recognizers hear a batch before the views do, and drops finished touches
 * last. A recognizer's setState calls back into the same dispatcher in the middle of a batch, so a
 * recognizer can fail its rivals and take a touch from its view before the view hears the current
 * phase. The list of windows, the key window and the key handlers are process-wide and shared by
 * the windows.
 */
#include "platform/ui/UIWindow.h"

#include "platform/NotificationCenter.h"
#include "platform/RunLoop.h"
#include "platform/ui/QtViews.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIGestureRecognizer.h"
#include "platform/ui/UIViewController.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

namespace platform {
namespace {

// Two clicks are one double tap when the second comes this soon after the
// first ended, this close to it.
constexpr unsigned long kDoubleTapMs = 350;
constexpr double kDoubleTapSlop = 20.0;
// Seconds a rotation between landscape and portrait takes.
constexpr double kRotationDuration = UIApplication::kOrientationAnimationSeconds;

// Raw pointers in creation order: the constructor adds the window and the destructor takes it out,
// so no entry outlives its window.
std::vector<UIWindow*>& allWindows() {
    static std::vector<UIWindow*> windows;
    return windows;
}

// Weak, so being key does not keep a window alive, and keyWindow() gives null once that window is
// gone.
Weak<UIWindow>& keyWindowRef() {
    static Weak<UIWindow> key;
    return key;
}

}  // namespace

// ---------------------------------------------------------------- touch delivery

class TouchDispatch {
public:
    explicit TouchDispatch(UIWindow* window) : m_window(window) {}
    // The delay timers capture this dispatcher, so they must be stopped before it goes.
    ~TouchDispatch() {
        for (auto& [id, active] : m_active) active.delay.invalidate();
    }

    void send(const std::vector<TouchRecord>& records);
    void cancelAll();
    int activeCount() const { return static_cast<int>(m_active.size()); }
    void recognizerStateChanged(UIGestureRecognizer* recognizer, UIGestureRecognizerState from,
                                UIGestureRecognizerState to);

private:
    // One finger on the glass, from its begin record until finish() erases it. The flags describe
    // only what the view may hear; recognizers get the touch whatever these say.
    struct Active {
        std::unique_ptr<UITouch> touch;
        bool accepted = false;        // the view takes this touch (multiple-touch rule)
        bool beganDelivered = false;  // the view heard touchesBegan
        bool held = false;            // touchesBegan waits for a delaying recognizer
        bool lost = false;            // a recognizer took the touch from the view
        Timer delay;
    };

    void begin(const TouchRecord& record, double now);
    void deliver(UIView* view, UITouchPhase phase, const UITouchSet& touches);
    void deliverToRecognizers(const std::vector<UITouch*>& changed);
    void deliverToViews(const std::vector<UITouch*>& changed);
    void releaseHeld(UITouch* touch);
    bool stillDelayed(const UITouch* touch) const;
    void finish(const std::vector<UITouch*>& changed);
    Active* find(const UITouch* touch);
    void rebuildEvent(double now, const std::vector<UITouch*>& changed);

    // The window owns this dispatcher, so the plain pointer back to it stays good.
    UIWindow* m_window;
    // Keyed by touch id. A std::map keeps its entries in place while others come and go, so an
    // Active pointer stays good until its own touch is erased.
    std::map<int, Active> m_active;
    UIEvent m_event;
};

// Compares addresses without reading the touch, so callers such as a late timer may ask about a
// touch that is already gone and get null.
TouchDispatch::Active* TouchDispatch::find(const UITouch* touch) {
    for (auto& [id, active] : m_active)
        if (active.touch.get() == touch) return &active;
    return nullptr;
}

// Creates the touch, fixes its view and its recognizers for its whole life, and decides whether
// the view takes it and whether touchesBegan must wait. Nothing is delivered here: send() does
// that once the batch is complete.
void TouchDispatch::begin(const TouchRecord& record, double now) {
    if (auto old = m_active.find(record.touchId); old != m_active.end()) {
        // A touch that never ended: end it as cancelled first.
        TouchRecord cancel(record.touchId, UITouchPhaseCancelled, old->second.touch->m_location);
        cancel.timestamp = now;
        // The nested send runs the full cancel path, and its finish() removes the touch from its
        // recognizers and from m_active. Simply replacing the entry would leave recognizers
        // holding a pointer to a destroyed touch.
        send({cancel});
    }
    Active& active = m_active[record.touchId];
    active.touch = std::make_unique<UITouch>();
    UITouch* touch = active.touch.get();
    touch->m_id = record.touchId;
    touch->m_phase = UITouchPhaseBegan;
    touch->m_tapCount = std::max(1, record.tapCount);
    touch->m_timestamp = now;
    touch->m_location = record.location;
    touch->m_previous = record.previousLocation.value_or(record.location);
    touch->m_window = m_window;
    UIView* view = m_window->hitTest(record.location, &m_event);
    touch->m_view = view;
    // A touch that hits no view stays in m_active until it ends, counted by activeCount() but with
    // no view or recognizer to hear it.
    if (!view) return;
    // Recognizers of the view and its ancestors, innermost first.
    for (UIView* v = view; v; v = v->superview()) {
        for (const auto& recognizer : v->gestureRecognizers()) {
            UIGestureRecognizer* r = recognizer.get();
            if (!r->isEnabled()) continue;
            // A recognizer that has ended, failed or been cancelled takes no new finger until
            // finish() has put it back to Possible, which needs its earlier touches to be gone.
            if (r->m_state != UIGestureRecognizerStatePossible && r->m_state != UIGestureRecognizerStateBegan &&
                r->m_state != UIGestureRecognizerStateChanged)
                continue;
            if (UIGestureRecognizerDelegate* d = r->delegate(); d && !d->gestureRecognizerShouldReceiveTouch(r, touch))
                continue;
            touch->m_recognizers.push_back(r);
            // The link is kept on both sides: the touch lists its recognizers for delivery, the
            // recognizer lists its touches for recognizerStateChanged. finish() undoes this side
            // before the touch is destroyed.
            r->m_touches.push_back(touch);
        }
    }
    bool taken = false;
    for (auto& [id, other] : m_active)
        if (other.touch.get() != touch && other.accepted && other.touch->view() == view) taken = true;
    // A view without multiple touch takes one finger at a time. This is decided once: a second
    // finger refused here stays refused for the view even after the first one lifts.
    active.accepted = view->isMultipleTouchEnabled() || !taken;
    double limit = -1;
    for (UIGestureRecognizer* r : touch->m_recognizers) {
        if (!r->delaysTouchesBegan()) continue;
        active.held = true;
        // The shortest positive limit wins: limits of 0.3 and 0.15 give 0.15. If no delaying
        // recognizer has a positive limit, no timer starts, and the touch waits until they fail or
        // the finger lifts.
        if (r->m_delayLimit > 0) limit = limit < 0 ? r->m_delayLimit : std::min(limit, r->m_delayLimit);
    }
    if (active.held && limit > 0) active.delay.start(limit, false, [this, touch] { releaseHeld(touch); });
}

// The event lists every touch still down, not just those in this batch. With two fingers down and
// one moving, the other is marked Stationary here, so its last phase is not taken for news.
void TouchDispatch::rebuildEvent(double now, const std::vector<UITouch*>& changed) {
    m_event.m_timestamp = now;
    m_event.m_all.clear();
    for (auto& [id, active] : m_active) {
        UITouch* t = active.touch.get();
        if (std::find(changed.begin(), changed.end(), t) == changed.end()) t->m_phase = UITouchPhaseStationary;
        m_event.m_all.push_back(t);
    }
}

void TouchDispatch::send(const std::vector<TouchRecord>& records) {
    // A handler may let go of the last reference to the window, which would destroy this
    // dispatcher while it is still delivering.
    auto keepWindow = retain(static_cast<UIView*>(m_window));
    std::vector<UITouch*> changed;
    const double now = runLoop().monotonicSeconds();
    for (const TouchRecord& record : records) {
        const double when = record.timestamp.value_or(now);
        if (record.phase == UITouchPhaseBegan) {
            begin(record, when);
            changed.push_back(m_active[record.touchId].touch.get());
            continue;
        }
        auto it = m_active.find(record.touchId);
        // Records for a touch that never began here or has already finished are dropped, as are
        // stationary ones, which carry no change.
        if (it == m_active.end() || record.phase == UITouchPhaseStationary) continue;
        UITouch* touch = it->second.touch.get();
        touch->m_previous = record.previousLocation.value_or(touch->m_location);
        touch->m_location = record.location;
        touch->m_phase = record.phase;
        touch->m_timestamp = when;
        // Only a count above 1 replaces the stored one, so a move or end record with a count of 1
        // does not turn a double tap back into a single one.
        if (record.tapCount > 1) touch->m_tapCount = record.tapCount;
        changed.push_back(touch);
    }
    if (changed.empty()) return;
    // The order matters: the event must match the batch before handlers read it, recognizers come
    // before views so they can take touches away, and finish() comes last because it destroys the
    // ended touches.
    rebuildEvent(now, changed);
    deliverToRecognizers(changed);
    deliverToViews(changed);
    finish(changed);
}

void TouchDispatch::deliverToRecognizers(const std::vector<UITouch*>& changed) {
    // Each recognizer hears its changed touches, one call per phase.
    std::vector<UIGestureRecognizer*> order;
    for (UITouch* t : changed)
        for (UIGestureRecognizer* r : t->m_recognizers)
            if (std::find(order.begin(), order.end(), r) == order.end()) order.push_back(r);
    std::vector<std::shared_ptr<UIGestureRecognizer>> keep;
    // An action may remove its recognizer from the view, so each one is kept alive until the whole
    // batch has been heard.
    for (UIGestureRecognizer* r : order) keep.push_back(r->shared_from_this());
    for (const UITouchPhase phase : {UITouchPhaseBegan, UITouchPhaseMoved, UITouchPhaseEnded, UITouchPhaseCancelled}) {
        for (UIGestureRecognizer* r : order) {
            // Tested again for every phase, since a recognizer earlier in the list may have failed
            // this one a moment ago. One that is done stays silent until finish() resets it.
            if (r->m_state == UIGestureRecognizerStateFailed || r->m_state == UIGestureRecognizerStateCancelled ||
                (r->m_state == UIGestureRecognizerStateEnded))
                continue;
            UITouchSet set;
            for (UITouch* t : changed)
                if (t->m_phase == phase && std::find(t->m_recognizers.begin(), t->m_recognizers.end(), r) !=
                                               t->m_recognizers.end())
                    set.push_back(t);
            if (set.empty()) continue;
            switch (phase) {
            case UITouchPhaseBegan: r->touchesBegan(set, &m_event); break;
            case UITouchPhaseMoved: r->touchesMoved(set, &m_event); break;
            case UITouchPhaseEnded: r->touchesEnded(set, &m_event); break;
            default: r->touchesCancelled(set, &m_event); break;
            }
        }
    }
}

// Sends one phase to one view, keeping the view alive during the call in case its handler removes
// it. Empty sets are dropped here, so callers need not check.
void TouchDispatch::deliver(UIView* view, UITouchPhase phase, const UITouchSet& touches) {
    if (!view || touches.empty()) return;
    auto keep = retain(view);
    switch (phase) {
    case UITouchPhaseBegan: view->touchesBegan(touches, &m_event); break;
    case UITouchPhaseMoved: view->touchesMoved(touches, &m_event); break;
    case UITouchPhaseEnded: view->touchesEnded(touches, &m_event); break;
    default: view->touchesCancelled(touches, &m_event); break;
    }
}

void TouchDispatch::deliverToViews(const std::vector<UITouch*>& changed) {
    // Views in the order their touches appear; each hears one call per phase.
    std::vector<UIView*> views;
    for (UITouch* t : changed)
        if (UIView* v = t->view(); v && std::find(views.begin(), views.end(), v) == views.end()) views.push_back(v);
    for (UIView* view : views) {
        for (const UITouchPhase phase : {UITouchPhaseBegan, UITouchPhaseMoved, UITouchPhaseEnded, UITouchPhaseCancelled}) {
            UITouchSet set;
            for (UITouch* t : changed) {
                if (t->view() != view || t->m_phase != phase) continue;
                Active* a = find(t);
                // Refused and lost touches are skipped in every phase. A lost touch has already
                // brought the view its touchesCancelled if it had heard touchesBegan.
                if (!a || !a->accepted || a->lost) continue;
                if (phase == UITouchPhaseBegan) {
                    if (a->held && stillDelayed(t)) continue;
                    a->held = false;
                    a->delay.invalidate();
                    a->beganDelivered = true;
                } else if (phase == UITouchPhaseEnded && a->held) {
                    // The finger lifted while touchesBegan was held: the view hears both now.
                    a->held = false;
                    a->delay.invalidate();
                    a->beganDelivered = true;
                    // The handler reads the phase from the touch itself, so it is set to Began for
                    // this call and then put back.
                    t->m_phase = UITouchPhaseBegan;
                    deliver(view, UITouchPhaseBegan, UITouchSet{t});
                    t->m_phase = UITouchPhaseEnded;
                    // The touchesBegan handler may have let a recognizer take the touch. The view
                    // was then told of a cancel, and must not hear an end as well.
                    if (a->lost) continue;
                } else if (!a->beganDelivered) {
                    // Moves during the hold are dropped, not stored, and a held touch that is
                    // cancelled passes unnoticed: the view never heard it begin.
                    continue;
                }
                set.push_back(t);
            }
            deliver(view, phase, set);
        }
    }
}

// Only a delaying recognizer that is still undecided (Possible) holds the touch back. Once it has
// begun, ended or failed, it no longer counts.
bool TouchDispatch::stillDelayed(const UITouch* touch) const {
    for (UIGestureRecognizer* r : touch->m_recognizers)
        if (r->delaysTouchesBegan() && r->m_state == UIGestureRecognizerStatePossible) return true;
    return false;
}

// Gives the view its held touchesBegan, either when the delay runs out or when the last delaying
// recognizer fails. The timer path does not ask stillDelayed(), so a time limit ends the wait even
// if some recognizer is still undecided. The real phase, perhaps Moved by now, is restored
// afterwards.
void TouchDispatch::releaseHeld(UITouch* touch) {
    Active* a = find(touch);
    if (!a || !a->held || a->lost || !a->accepted) return;
    a->held = false;
    a->delay.invalidate();
    a->beganDelivered = true;
    const UITouchPhase phase = touch->m_phase;
    touch->m_phase = UITouchPhaseBegan;
    deliver(touch->view(), UITouchPhaseBegan, UITouchSet{touch});
    touch->m_phase = phase;
}

// Settles who owns the touches after a recognizer changed state, called from setState. Recognition
// makes rivals fail and may take touches from the view; failure may free a touch that was waiting
// for this recognizer.
void TouchDispatch::recognizerStateChanged(UIGestureRecognizer* recognizer, UIGestureRecognizerState from,
                                           UIGestureRecognizerState to) {
    // Counts the moment of recognition only: Possible to Began for a continuous gesture, Possible
    // to Ended for a single-step one such as a tap. Began to Ended is left out, as its touches
    // were settled at Began.
    const bool recognized = to == UIGestureRecognizerStateBegan ||
                            (to == UIGestureRecognizerStateEnded && from == UIGestureRecognizerStatePossible);
    if (recognized) {
        // Works on a copy, because the view's handler called below may change the recognizer's
        // list.
        for (UITouch* t : std::vector<UITouch*>(recognizer->m_touches)) {
            // Other recognizers of the touch lose unless the pair may run together.
            for (UIGestureRecognizer* other : t->m_recognizers) {
                // A rival that has already begun keeps running; only undecided ones can lose.
                if (other == recognizer || other->m_state != UIGestureRecognizerStatePossible) continue;
                auto allows = [](UIGestureRecognizer* a, UIGestureRecognizer* b) {
                    UIGestureRecognizerDelegate* d = a->delegate();
                    return d && d->gestureRecognizerShouldRecognizeSimultaneously(a, b);
                };
                // One delegate's consent is enough, from either side. The state is written
                // directly, so losing fires no action and does not come back into this method.
                if (!allows(recognizer, other) && !allows(other, recognizer)) other->m_state = UIGestureRecognizerStateFailed;
            }
            if (!recognizer->cancelsTouchesInView()) continue;
            Active* a = find(t);
            if (!a || a->lost) continue;
            // Marked before the view is told, so a second recognizer that takes the same touch,
            // even from inside that call, does not cancel it twice.
            a->lost = true;
            a->delay.invalidate();
            // A view that has not heard touchesBegan gets no cancel; the touch is simply never
            // shown to it.
            if (a->beganDelivered && a->accepted) {
                const UITouchPhase phase = t->m_phase;
                t->m_phase = UITouchPhaseCancelled;
                deliver(t->view(), UITouchPhaseCancelled, UITouchSet{t});
                t->m_phase = phase;
            }
            a->held = false;
        }
    }
    if (to == UIGestureRecognizerStateFailed) {
        // A finger that has just lifted is left alone: deliverToViews then sends its touchesBegan
        // and touchesEnded together.
        for (UITouch* t : std::vector<UITouch*>(recognizer->m_touches))
            if (Active* a = find(t); a && a->held && !stillDelayed(t) && t->m_phase != UITouchPhaseEnded) releaseHeld(t);
    }
}

// Forgets ended and cancelled touches. Erasing the entry destroys the UITouch, so the recognizers
// must drop their pointers first.
void TouchDispatch::finish(const std::vector<UITouch*>& changed) {
    for (UITouch* t : changed) {
        if (t->m_phase != UITouchPhaseEnded && t->m_phase != UITouchPhaseCancelled) continue;
        for (UIGestureRecognizer* r : t->m_recognizers) {
            std::erase(r->m_touches, t);
            // A recognizer starts afresh only when its last finger is gone: with two fingers down,
            // lifting one keeps its state. Possible is written directly, so no action fires and no
            // rivals are judged.
            if (r->m_touches.empty() && r->m_state != UIGestureRecognizerStatePossible) {
                r->m_state = UIGestureRecognizerStatePossible;
                r->reset();
            } else if (r->m_touches.empty()) {
                r->reset();
            }
        }
        m_active.erase(t->m_id);
    }
}

void TouchDispatch::cancelAll() {
    std::vector<TouchRecord> records;
    // Collected first, because send() erases from m_active as it finishes the touches.
    for (auto& [id, active] : m_active)
        records.emplace_back(id, UITouchPhaseCancelled, active.touch->m_location);
    if (!records.empty()) send(records);
}

// The way a recognizer reports progress. The delegate may turn a start into a failure; then the
// state is stored, the action fires and the window's dispatcher settles rivals and views. The
// action therefore runs before rivals have failed and before the view hears touchesCancelled.
void UIGestureRecognizer::setState(UIGestureRecognizerState state) {
    const UIGestureRecognizerState from = m_state;
    if ((state == UIGestureRecognizerStateBegan ||
         (state == UIGestureRecognizerStateEnded && from == UIGestureRecognizerStatePossible))) {
        if (UIGestureRecognizerDelegate* d = delegate(); d && !d->gestureRecognizerShouldBegin(this))
            state = UIGestureRecognizerStateFailed;
    }
    m_state = state;
    if (state == UIGestureRecognizerStateBegan || state == UIGestureRecognizerStateChanged ||
        state == UIGestureRecognizerStateEnded)
        fire();
    // Looked up after the action has run, which may have removed the recognizer from its view or
    // the view from its window.
    if (m_view)
        if (UIWindow* window = m_view->window(); window && window->m_dispatch)
            window->m_dispatch->recognizerStateChanged(this, from, state);
}

// ---------------------------------------------------------------- UIWindow

UIWindow::UIWindow() : m_dispatch(std::make_unique<TouchDispatch>(this)) { allWindows().push_back(this); }

UIWindow::~UIWindow() {
    std::erase(allWindows(), this);
    // Dropped by hand so that its timers stop while the window still exists; setState checks for a
    // null dispatcher.
    m_dispatch.reset();
    // Qt deletes child widgets with their parent, so the window's widget is taken out of the
    // shared screen widget.
    if (widget()) widget()->setParent(nullptr);
}

// An empty frame means the whole screen. The window stays hidden until it is asked to show.
void UIWindow::initWithFrame(CGRect frame) {
    widget()->setParent(&ScreenWidget::shared());
    if (CGRectIsEmpty(frame)) frame = UIScreen::mainScreen().bounds();
    UIView::initWithFrame(frame);
    setHidden(true);
}

void UIWindow::setFrame(CGRect frame) {
    UIView::setFrame(frame);
    layoutRoot();
}

void UIWindow::makeKeyAndVisible() {
    makeKeyWindow();
    setHidden(false);
    const bool wasVisible = m_visible;
    m_visible = true;
    ScreenWidget& screen = ScreenWidget::shared();
    screen.restack();
    screen.show();
    // setRootViewController sends no appearance calls while the window is not visible, so the root
    // controller gets them here. A repeated call on a visible window sends none.
    if (!wasVisible && m_rootViewController) {
        m_rootViewController->beginAppearanceTransition(true, false);
        m_rootViewController->endAppearanceTransition();
    }
}

void UIWindow::makeKeyWindow() { keyWindowRef() = this; }

bool UIWindow::isKeyWindow() const { return keyWindowRef().get() == this; }

void UIWindow::setWindowLevel(double level) {
    m_windowLevel = level;
    ScreenWidget::shared().restack();
}

std::vector<UIWindow*> UIWindow::windows() {
    std::vector<UIWindow*> ordered = allWindows();
    // The sort is stable, so windows of equal level stay in creation order: levels 0, 1000, 0 come
    // out as first, third, second.
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](UIWindow* a, UIWindow* b) { return a->windowLevel() < b->windowLevel(); });
    return ordered;
}

UIWindow* UIWindow::keyWindow() { return keyWindowRef().get(); }

// ---------------------------------------------------------------- keys

namespace {

// One handler registered for a view. The view is held weakly: when it goes, the entry stays in the
// list but is passed over by sendKey.
struct KeyHandlerEntry {
    std::uint64_t id;
    Weak<UIView> view;
    UIWindow::KeyHandler handler;
};

std::vector<KeyHandlerEntry>& keyHandlers() {
    static std::vector<KeyHandlerEntry> handlers;
    return handlers;
}

// A view counts as shown only if it and all its ancestors are unhidden with an alpha above 0; a
// null view is not shown.
bool isShownIn(const UIView* view, const UIWindow* window) {
    if (!view || view->window() != window) return false;
    for (const UIView* v = view; v; v = v->superview())
        if (v->isHidden() || v->alpha() <= 0) return false;
    return true;
}

}  // namespace

UIWindow::KeyHandlerHandle& UIWindow::KeyHandlerHandle::operator=(KeyHandlerHandle&& other) noexcept {
    if (this != &other) {
        // The registration held so far is removed first, or nothing could remove it later. The
        // other handle is left with 0, so its own reset does nothing.
        reset();
        m_id = std::exchange(other.m_id, 0);
    }
    return *this;
}

void UIWindow::KeyHandlerHandle::reset() {
    // 0 stands for no registration, which makes a second reset harmless.
    if (m_id == 0) return;
    std::erase_if(keyHandlers(), [id = m_id](const KeyHandlerEntry& e) { return e.id == id; });
    m_id = 0;
}

UIWindow::KeyHandlerHandle UIWindow::addKeyHandler(UIView* view, KeyHandler handler) {
    static std::uint64_t lastId = 0;
    // Ids start at 1 and are not reused, so 0 stays free for an empty handle and an old handle
    // cannot remove a newer handler.
    keyHandlers().push_back(KeyHandlerEntry{++lastId, view, std::move(handler)});
    return KeyHandlerHandle(lastId);
}

// Offers the key to the handlers of views shown in this window, newest first, until one returns
// true. False means nobody used it.
bool UIWindow::sendKey(const UIKeyPress& key) {
    auto keep = retain(static_cast<UIView*>(this));
    // Copied: a handler may add or remove handlers, or close its page.
    const std::vector<KeyHandlerEntry> handlers = keyHandlers();
    for (auto it = handlers.rbegin(); it != handlers.rend(); ++it) {
        // The live list is asked again before each call, because an earlier handler may have
        // removed this one, whose copy must then not run.
        const bool registered = std::any_of(keyHandlers().begin(), keyHandlers().end(),
                                            [id = it->id](const KeyHandlerEntry& e) { return e.id == id; });
        if (!registered || !isShownIn(it->view.get(), this)) continue;
        if (it->handler(key)) return true;
    }
    return false;
}

// From system version 7 the root view fills the window, under the status bar. Before that it
// starts below a visible bar: with bounds of 320 by 480 and a bar of 20 it gets (0, 20, 320, 460).
CGRect UIWindow::rootFrame() const {
    const CGRect b = bounds();
    if (UIApplication::systemMajorVersion() >= 7 || UIApplication::sharedApplication().isStatusBarHidden()) return b;
    return CGRectMake(0, kStatusBarHeight, b.size.width, b.size.height - kStatusBarHeight);
}

void UIWindow::layoutRoot() {
    // Checks isViewLoaded first, since asking for the view would load it just to set its size.
    if (m_rootViewController && m_rootViewController->isViewLoaded())
        m_rootViewController->view()->setFrame(rootFrame());
}

// Swaps the root view with the new one going in before the old one comes out, so the window is not
// empty in between. Appearance calls enclose the swap and are sent only while the window is
// visible; otherwise makeKeyAndVisible sends them. Setting the same controller again does nothing.
void UIWindow::setRootViewController(const std::shared_ptr<UIViewController>& controller) {
    if (controller == m_rootViewController) return;
    auto old = m_rootViewController;
    const bool visible = m_visible && !isHidden();
    // Loads the new view before the old controller is told that it is leaving.
    if (controller) controller->view();
    if (visible && old) old->beginAppearanceTransition(false, false);
    m_rootViewController = controller;
    if (controller) {
        UIView* view = controller->view();
        view->setFrame(rootFrame());
        view->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
        if (visible) controller->beginAppearanceTransition(true, false);
        // Index 0 puts the root view beneath any presented views already in the window.
        insertSubview(view, 0);
        m_layers[view] = PresentationLayer::Root;
    }
    // The old view may have been moved elsewhere by now; it is removed only if it is still
    // directly in this window.
    if (old && old->isViewLoaded() && old->view()->superview() == this) {
        m_layers.erase(old->view());
        old->view()->removeFromSuperview();
    }
    if (visible && old) old->endAppearanceTransition();
    if (visible && controller) controller->endAppearanceTransition();
}

void UIWindow::addPresentationView(const std::shared_ptr<UIView>& view, PresentationLayer layer) {
    if (!view) return;
    // Forget views that left the window since.
    for (auto it = m_layers.begin(); it != m_layers.end();) {
        bool present = false;
        for (const auto& sub : subviews())
            if (sub.get() == it->first) present = true;
        // The keys are plain pointers, so a stale entry could lend its layer to a new view created
        // at the same address.
        it = present ? std::next(it) : m_layers.erase(it);
    }
    int index = 0;
    const auto& subs = subviews();
    for (int i = 0; i < static_cast<int>(subs.size()); ++i) {
        auto found = m_layers.find(subs[i].get());
        const PresentationLayer l = found == m_layers.end() ? PresentationLayer::Root : found->second;
        // The view goes just above the last subview of its own or a lower layer, so a newer one
        // covers its equals. With subviews at layers 0, 1, 2, a new view at 1 gets index 2.
        // Subviews without an entry count as Root.
        if (static_cast<int>(l) <= static_cast<int>(layer)) index = i + 1;
    }
    m_layers[view.get()] = layer;
    insertSubview(view.get(), index);
}

UIView* UIWindow::hitTest(CGPoint point, UIEvent* event) { return UIView::hitTest(point, event); }

void UIWindow::sendTouches(const std::vector<TouchRecord>& records) { m_dispatch->send(records); }

void UIWindow::sendTouch(int touchId, UITouchPhase phase, CGPoint location, int tapCount) {
    m_dispatch->send({TouchRecord(touchId, phase, location, tapCount)});
}

void UIWindow::cancelAllTouches() { m_dispatch->cancelAll(); }

int UIWindow::activeTouchCount() const { return m_dispatch->activeCount(); }

// Turns the mouse into a single touch with a fixed id and counts its taps. After a release at
// (100, 100) at 1000 ms, a press at (110, 110) at 1300 ms is about 14 away and 300 ms later, so it
// is tap 2; at 1400 ms it is tap 1 again.
void UIWindow::handleMouse(UITouchPhase phase, CGPoint location, unsigned long timestampMs, bool doubleClick) {
    if (phase == UITouchPhaseBegan) {
        const double dx = location.x - m_lastMouseUp.x, dy = location.y - m_lastMouseUp.y;
        const bool near = std::hypot(dx, dy) <= kDoubleTapSlop;
        // Qt's double-click flag can stand in for the time limit but not for the distance. A count
        // of 0 means no press yet, so there is no earlier release to compare with.
        const bool again = m_mouseTapCount > 0 && near &&
                           (doubleClick || timestampMs - m_lastMouseUpMs <= kDoubleTapMs);
        m_mouseTapCount = again ? m_mouseTapCount + 1 : 1;
        m_mouseDown = true;
        sendTouch(kMouseTouchId, UITouchPhaseBegan, location, m_mouseTapCount);
        return;
    }
    // Movement without a pressed button, or a release whose press was not seen here, is no touch.
    if (!m_mouseDown) return;
    if (phase == UITouchPhaseEnded) {
        m_mouseDown = false;
        m_lastMouseUpMs = timestampMs;
        m_lastMouseUp = location;
    }
    sendTouch(kMouseTouchId, phase, location, m_mouseTapCount);
}

// Turns the window if the deciding controller agrees. False means refused, with nothing changed;
// true is also the answer when it already stands that way, and then no controller is told.
bool UIWindow::rotateToInterfaceOrientation(UIInterfaceOrientation orientation) {
    if (orientation < UIInterfaceOrientationPortrait || orientation > UIInterfaceOrientationLandscapeLeft) return false;
    // The topmost full-screen presentation decides, else the root.
    UIViewController* decider = m_rootViewController.get();
    // Walks the whole chain and keeps the last full-screen controller: with a full-screen page
    // over the root and a sheet over that page, the page decides.
    for (UIViewController* p = decider ? decider->presentedViewController() : nullptr; p; p = p->presentedViewController())
        if (p->modalPresentationStyle() == UIModalPresentationFullScreen) decider = p;
    if (!decider) return false;
    // Supported orientations form a bit mask indexed by the orientation's value, so value 3 tests
    // bit 8. The range check above keeps the shift valid.
    const unsigned bit = 1u << orientation;
    if (!decider->shouldAutorotate() || !(decider->supportedInterfaceOrientations() & bit) ||
        !decider->shouldAutorotateToInterfaceOrientation(orientation))
        return false;
    const UIInterfaceOrientation old = m_orientation;
    if (orientation == old) return true;
    const double duration =
        UIInterfaceOrientationIsPortrait(old) != UIInterfaceOrientationIsPortrait(orientation) ? kRotationDuration * 2
                                                                                                : kRotationDuration;
    UIViewController* root = m_rootViewController.get();
    // Told first, while the window still has its old orientation and size. The calls go to the
    // root controller even when a presented one decided.
    root->forwardRotation(UIViewController::RotationStage::Will, orientation, duration);
    m_orientation = orientation;
    // The screen is turned before its bounds are read for the window's new frame; setFrame then
    // fits the root view, so WillAnimate already finds the new size.
    ScreenWidget::shared().setPortrait(UIInterfaceOrientationIsPortrait(orientation));
    setFrame(UIScreen::mainScreen().bounds());
    root->forwardRotation(UIViewController::RotationStage::WillAnimate, orientation, duration);
    // Did is given the old orientation, the one turned from, unlike the two stages before it.
    root->forwardRotation(UIViewController::RotationStage::Did, old, duration);
    notificationCenter().post(UIApplicationDidChangeStatusBarOrientationNotification);
    return true;
}

}  // namespace platform
