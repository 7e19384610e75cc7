/*
 * Keeps track of which responder holds the keyboard focus and passes touches along the responder
 * chain. The focus lives in one slot shared by all responders, which becomeFirstResponder fills
 * and resignFirstResponder empties. The default touch handlers do nothing but forward to
 * nextResponder, so a touch nobody overrides for ends quietly at the end of the chain.
 */
#include "platform/ui/UIResponder.h"

#include "platform/ui/UIView.h"
#include "platform/ui/UIWindow.h"

namespace platform {
namespace {
Weak<UIResponder>& firstResponder() {
    static Weak<UIResponder> responder;
    return responder;
}
}  // namespace

UIView* UITouch::view() const { return m_view.get(); }

UIWindow* UITouch::window() const { return m_window.get(); }

// Touch locations are stored in window coordinates; the null source view stands for the window in
// the conversion.
CGPoint UITouch::locationInView(const UIView* view) const {
    return view ? view->convertPointFromView(m_location, nullptr) : m_location;
}

CGPoint UITouch::previousLocationInView(const UIView* view) const {
    return view ? view->convertPointFromView(m_previous, nullptr) : m_previous;
}

UITouchSet UIEvent::touchesForView(const UIView* view) const {
    UITouchSet touches;
    for (UITouch* touch : m_all)
        if (touch->view() == view) touches.push_back(touch);
    return touches;
}

UIResponder::~UIResponder() = default;

bool UIResponder::becomeFirstResponder() {
    if (!canBecomeFirstResponder()) return false;
    UIResponder* current = firstResponder().get();
    if (current == this) return true;
    // The old holder may refuse to give up the focus; then it keeps it and the caller gets false.
    if (current && !current->resignFirstResponder()) return false;
    firstResponder() = this;
    return true;
}

// Returns true even for a responder without the focus, and leaves the slot alone in that case.
bool UIResponder::resignFirstResponder() {
    if (!canResignFirstResponder()) return false;
    if (firstResponder().get() == this) firstResponder().reset();
    return true;
}

bool UIResponder::isFirstResponder() const { return firstResponder().get() == this; }

UIResponder* UIResponder::currentFirstResponder() { return firstResponder().get(); }

void UIResponder::touchesBegan(const UITouchSet& touches, UIEvent* event) {
    if (UIResponder* next = nextResponder()) next->touchesBegan(touches, event);
}

void UIResponder::touchesMoved(const UITouchSet& touches, UIEvent* event) {
    if (UIResponder* next = nextResponder()) next->touchesMoved(touches, event);
}

void UIResponder::touchesEnded(const UITouchSet& touches, UIEvent* event) {
    if (UIResponder* next = nextResponder()) next->touchesEnded(touches, event);
}

void UIResponder::touchesCancelled(const UITouchSet& touches, UIEvent* event) {
    if (UIResponder* next = nextResponder()) next->touchesCancelled(touches, event);
}

}  // namespace platform
