#pragma once
// The window: the top of a view tree, shown on the screen (the program's one
// main window, 1024 x 768 points in landscape). Its root view controller
// fills it and can be replaced; presented sheets, popovers, action sheets
// and alerts lie above the root in layers of their own. The window turns
// mouse and Qt touch input into touch records and delivers them; tests give
// it records directly with sendTouches. Keys of a hardware keyboard typed
// while no text field edits go to the key handlers of shown views.
#include "platform/ui/UIView.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace platform {

class UIViewController;

inline constexpr double UIWindowLevelNormal = 0;
inline constexpr double UIWindowLevelStatusBar = 1000;
inline constexpr double UIWindowLevelAlert = 2000;

// One changed touch of an event, as input devices and tests report it.
struct TouchRecord {
    TouchRecord() = default;
    TouchRecord(int id, UITouchPhase touchPhase, CGPoint where, int taps = 1)
        : touchId(id), phase(touchPhase), location(where), tapCount(taps) {}

    int touchId = 0;
    UITouchPhase phase = UITouchPhaseBegan;
    CGPoint location;  // window coordinates
    int tapCount = 1;
    // Defaults: the touch's last location, and the run loop's clock.
    std::optional<CGPoint> previousLocation;
    std::optional<double> timestamp;
};

// A key of a hardware keyboard, without Control, Alt or Meta.
enum class UIKeyCode : int { Character = 0, Backspace, Return, Escape, Other };
struct UIKeyPress {
    UIKeyCode code = UIKeyCode::Other;
    std::string text;  // what a Character key types, UTF-8
};

// Where a presented view lies, back to front.
enum class PresentationLayer : int { Root = 0, Modal = 10, Popover = 20, Alert = 30 };

class UIWindow : public UIView {
public:
    UIWindow();
    ~UIWindow() override;
    void initWithFrame(CGRect frame) override;

    // Shows the window on the screen above the other windows of its level
    // and makes it the key window (the one alerts and popovers use).
    void makeKeyAndVisible();
    void makeKeyWindow();
    bool isKeyWindow() const;
    double windowLevel() const { return m_windowLevel; }
    void setWindowLevel(double level);

    // The root controller's view fills the window (below the status bar
    // before system version 7). Replacing it sends the old root the
    // disappearance callbacks and the new one the appearance callbacks.
    UIViewController* rootViewController() const { return m_rootViewController.get(); }
    void setRootViewController(const std::shared_ptr<UIViewController>& controller);

    // Delivers the records as one event (see the top of this file).
    void sendTouches(const std::vector<TouchRecord>& records);
    void sendTouch(int touchId, UITouchPhase phase, CGPoint location, int tapCount = 1);
    // A view's taker of hardware keys, while the handle lives. A key goes to
    // the newest handler whose view is shown in the key window (in it, no
    // ancestor hidden or transparent); one that returns false passes it on.
    using KeyHandler = std::function<bool(const UIKeyPress&)>;
    class KeyHandlerHandle {
    public:
        KeyHandlerHandle() = default;
        ~KeyHandlerHandle() { reset(); }
        KeyHandlerHandle(KeyHandlerHandle&& other) noexcept : m_id(std::exchange(other.m_id, 0)) {}
        KeyHandlerHandle& operator=(KeyHandlerHandle&& other) noexcept;
        void reset();

    private:
        friend class UIWindow;
        explicit KeyHandlerHandle(std::uint64_t id) : m_id(id) {}
        std::uint64_t m_id = 0;
    };
    [[nodiscard]] static KeyHandlerHandle addKeyHandler(UIView* view, KeyHandler handler);
    // Offers a typed key; false when no handler took it.
    bool sendKey(const UIKeyPress& key);

    // Cancels every touch in progress (the window goes away, a modal view covers it).
    void cancelAllTouches();
    int activeTouchCount() const;

    // Turns the interface when the root (or the topmost full-screen presented
    // controller) allows it: the window takes the orientation's size and the
    // controllers hear the rotation callbacks. False when refused.
    bool rotateToInterfaceOrientation(UIInterfaceOrientation orientation);
    UIInterfaceOrientation interfaceOrientation() const { return m_orientation; }

    // Adds a view of a presentation above the root, in its layer, above the
    // views already in that layer.
    void addPresentationView(const std::shared_ptr<UIView>& view, PresentationLayer layer);

    UIView* hitTest(CGPoint point, UIEvent* event) override;
    void setFrame(CGRect frame) override;

    // Every window on the screen, back to front.
    static std::vector<UIWindow*> windows();
    static UIWindow* keyWindow();

private:
    friend class TouchDispatch;
    friend class UIViewController;
    friend class ViewWidget;
    friend class UIGestureRecognizer;
    // The mouse as one touch; the tap count follows quick clicks on one spot
    // (a click Qt reports as a double click counts on from the last one).
    void handleMouse(UITouchPhase phase, CGPoint location, unsigned long timestampMs, bool doubleClick = false);
    void layoutRoot();
    CGRect rootFrame() const;

    std::shared_ptr<UIViewController> m_rootViewController;
    std::map<const UIView*, PresentationLayer> m_layers;
    std::unique_ptr<class TouchDispatch> m_dispatch;
    UIInterfaceOrientation m_orientation = UIInterfaceOrientationLandscapeRight;
    double m_windowLevel = UIWindowLevelNormal;
    bool m_visible = false;
    // The mouse's tap counting.
    unsigned long m_lastMouseUpMs = 0;
    CGPoint m_lastMouseUp;
    int m_mouseTapCount = 0;
    bool m_mouseDown = false;
};

}  // namespace platform
