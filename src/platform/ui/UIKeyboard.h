#pragma once
// The keyboard's will-show and will-hide notices on the default centre. The
// user info carries the keyboard's end frame and the animation's duration
// as text; a desktop keyboard takes no room, so its frame is empty.
#include "platform/NotificationCenter.h"
#include "platform/ui/UIKitTypes.h"

#include <optional>

namespace platform {

inline constexpr const char* UIKeyboardWillShowNotification = "UIKeyboardWillShowNotification";
inline constexpr const char* UIKeyboardWillHideNotification = "UIKeyboardWillHideNotification";
inline constexpr const char* UIKeyboardFrameEndUserInfoKey = "UIKeyboardFrameEndUserInfoKey";
inline constexpr const char* UIKeyboardAnimationDurationUserInfoKey = "UIKeyboardAnimationDurationUserInfoKey";

// The user info of a notice: the frame as "x y width height", the duration
// in seconds.
NotificationUserInfo KeyboardUserInfo(CGRect endFrame, double duration);
// The height of the keyboard a focused text input brings up, in points:
// $QMB_KEYBOARD_HEIGHT, else 0 (a desktop keyboard takes no room). Tests
// set their own; nullopt goes back to the environment's.
double KeyboardHeight();
void SetKeyboardHeight(std::optional<double> points);
inline constexpr double kKeyboardAnimationSeconds = 0.25;

// Sent by the text inputs: will-show when one takes the focus, will-hide when
// it gives it up. The end frame lies along the bottom of the key window, in
// the device's portrait coordinates (so in landscape the height is its width).
void PostKeyboardWillShow();
void PostKeyboardWillHide();

// What a notice carries; none for a missing or unreadable value.
std::optional<CGRect> KeyboardEndFrame(const Notification& notification);
std::optional<double> KeyboardAnimationDuration(const Notification& notification);

}  // namespace platform
