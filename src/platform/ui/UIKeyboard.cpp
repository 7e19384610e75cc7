#include "platform/ui/UIKeyboard.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace platform {

namespace {

const std::string* keyboardInfoValue(const Notification& notification, const char* key) {
    if (!notification.userInfo) return nullptr;
    const auto it = notification.userInfo->find(key);
    return it == notification.userInfo->end() ? nullptr : &it->second;
}

}  // namespace

NotificationUserInfo KeyboardUserInfo(CGRect endFrame, double duration) {
    char frame[128];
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
    if (std::sscanf(text->c_str(), "%lf %lf %lf %lf %c", &x, &y, &w, &h, &rest) != 4) return std::nullopt;
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(w) || !std::isfinite(h)) return std::nullopt;
    return CGRectMake(x, y, w, h);
}

std::optional<double> KeyboardAnimationDuration(const Notification& notification) {
    const std::string* text = keyboardInfoValue(notification, UIKeyboardAnimationDurationUserInfoKey);
    if (!text) return std::nullopt;
    double seconds = 0;
    char rest = 0;
    if (std::sscanf(text->c_str(), "%lf %c", &seconds, &rest) != 1 || !std::isfinite(seconds) || seconds < 0)
        return std::nullopt;
    return seconds;
}

}  // namespace platform
