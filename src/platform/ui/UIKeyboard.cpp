/*
 * Decides how tall the on-screen keyboard is and announces its coming and going through the
 * notification centre. A height set in code wins over the one from the environment. Posting turns
 * the height into an end frame and writes it as text into the user info; the two readers at the
 * end parse that text back, so the format strings on both sides must change together.
 */
#include "platform/ui/UIKeyboard.h"

#include "platform/ui/UIWindow.h"

#include <algorithm>
#include <any>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace platform {

namespace {

// The result points into the notification's own map, so it must not outlive that map. Null covers
// both an absent user info and an absent key.
const std::string* keyboardInfoValue(const Notification& notification, const char* key) {
    if (!notification.userInfo) return nullptr;
    const auto it = notification.userInfo->find(key);
    return it == notification.userInfo->end() ? nullptr : &it->second;
}

// Taller than any screen.
constexpr double kMaxKeyboardHeight = 4096;

// Empty means that no override is set, which differs from an override of 0.
std::optional<double>& keyboardHeightOverride() {
    static std::optional<double> height;
    return height;
}

double environmentKeyboardHeight() {
    const char* text = std::getenv("QMB_KEYBOARD_HEIGHT");
    if (!text || !*text) return 0;
    double points = 0;
    char rest = 0;
    // The extra %c catches trailing text: "216" converts one item and is accepted, "216pt"
    // converts two and counts as 0. Trailing blanks are allowed.
    if (std::sscanf(text, "%lf %c", &points, &rest) != 1 || !std::isfinite(points)) return 0;
    return std::clamp(points, 0.0, kMaxKeyboardHeight);
}

}  // namespace

double KeyboardHeight() {
    const std::optional<double>& set = keyboardHeightOverride();
    return set ? *set : environmentKeyboardHeight();
}

void SetKeyboardHeight(std::optional<double> points) {
    // A negative or non-finite height becomes an override of 0, not an empty one, so the
    // environment stays out of play.
    if (points && !(std::isfinite(*points) && *points >= 0)) points = 0.0;
    if (points) points = std::min(*points, kMaxKeyboardHeight);
    keyboardHeightOverride() = points;
}

void PostKeyboardWillShow() {
    const double height = KeyboardHeight();
    CGRect end = CGRectZero;
    if (UIWindow* window = UIWindow::keyWindow()) {
        const CGSize size = window->bounds().size;
        // A 320 x 480 window with height 216 gives (0, 264, 320, 216). In a 480 x 320 window
        // height 162 gives (0, 0, 162, 480), the keyboard's height standing in the width. Without
        // a key window the frame stays zero.
        end = size.width > size.height ? CGRectMake(0, 0, height, size.width)
                                       : CGRectMake(0, size.height - height, size.width, height);
    }
    notificationCenter().post(UIKeyboardWillShowNotification, std::any(),
                              KeyboardUserInfo(end, kKeyboardAnimationSeconds));
}

void PostKeyboardWillHide() {
    notificationCenter().post(UIKeyboardWillHideNotification, std::any(),
                              KeyboardUserInfo(CGRectZero, kKeyboardAnimationSeconds));
}

NotificationUserInfo KeyboardUserInfo(CGRect endFrame, double duration) {
    char frame[128];
    // %g keeps six significant digits, so a frame read back can differ slightly from the one sent.
    std::snprintf(frame, sizeof frame, "%g %g %g %g", endFrame.origin.x, endFrame.origin.y, endFrame.size.width,
                  endFrame.size.height);
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%g", duration);
    return {{UIKeyboardFrameEndUserInfoKey, frame}, {UIKeyboardAnimationDurationUserInfoKey, seconds}};
}

std::optional<CGRect> KeyboardEndFrame(const Notification& notification) {
    const std::string* text = keyboardInfoValue(notification, UIKeyboardFrameEndUserInfoKey);
    if (!text) return std::nullopt;
    double x = 0, y = 0, w = 0, h = 0;
    char rest = 0;
    // Exactly four numbers must be present; a fifth item makes the count 5 and the whole frame is
    // refused.
    if (std::sscanf(text->c_str(), "%lf %lf %lf %lf %c", &x, &y, &w, &h, &rest) != 4) return std::nullopt;
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(w) || !std::isfinite(h)) return std::nullopt;
    return CGRectMake(x, y, w, h);
}

std::optional<double> KeyboardAnimationDuration(const Notification& notification) {
    const std::string* text = keyboardInfoValue(notification, UIKeyboardAnimationDurationUserInfoKey);
    if (!text) return std::nullopt;
    double seconds = 0;
    char rest = 0;
    // Unlike the frame's numbers, a duration may not be negative.
    if (std::sscanf(text->c_str(), "%lf %c", &seconds, &rest) != 1 || !std::isfinite(seconds) || seconds < 0)
        return std::nullopt;
    return seconds;
}

}  // namespace platform
