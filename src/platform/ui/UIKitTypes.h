/*
 * Gives the UI code its common vocabulary of plain values: they own nothing, are passed by copy
 * and compare member by member. Most helpers are constexpr and return a new value instead of
 * changing their argument. The flag enums come with their own operator| so that combined flags
 * keep their type. Transforms are built from one concatenation function, whose argument order
 * decides what every derived helper means.
 */
#pragma once
// Small value types and constants shared by the UI kit: ranges and index
// paths, insets, affine transforms, orientations and the flag sets of views
// and controls. Constants keep the platform's names and numbers, so that a
// screen written from the platform's documentation reads the same here.
#include "platform/CGGeometry.h"

#include <cmath>
#include <cstdint>
#include <string>

namespace platform {

// A run of UTF-16 code units, as text ranges are counted on the platform.
struct NSRange {
    int location = 0;
    int length = 0;
    friend bool operator==(const NSRange&, const NSRange&) = default;
};
inline constexpr NSRange NSMakeRange(int location, int length) { return NSRange{location, length}; }
// The largest 32-bit int, so compare a location with it before adding a length, or the sum
// overflows.
inline constexpr int NSNotFound = 0x7fffffff;

// Text helpers counted in UTF-16 units over UTF-8 strings.
namespace NSString {
int length(const std::string& utf8);
// The text with the range replaced; a range past the end is clipped.
std::string stringByReplacingCharactersInRange(const std::string& utf8, NSRange range,
                                               const std::string& replacement);
// Clips its range like the replacing function above; a range wholly past the end yields an empty
// string.
std::string substringWithRange(const std::string& utf8, NSRange range);
}  // namespace NSString

// A moment as seconds since 1970-01-01 00:00 UTC (the platform's dates).
using NSTimeInterval = double;

// A row in a section of a table or picker.
struct NSIndexPath {
    int section = 0;
    int row = 0;
    // The row comes first here but second in the struct, so brace initialisation and this call
    // take their numbers in opposite order.
    static constexpr NSIndexPath indexPathForRow(int row, int section) { return NSIndexPath{section, row}; }
    friend bool operator==(const NSIndexPath&, const NSIndexPath&) = default;
    // Ordering follows the order of the fields: section 0, row 9 sorts before section 1, row 0.
    // Swapping the fields would change every sort.
    friend auto operator<=>(const NSIndexPath&, const NSIndexPath&) = default;
};

// Distances inward from each edge; negative ones move the edge outward.
struct UIEdgeInsets {
    double top = 0;
    double left = 0;
    double bottom = 0;
    double right = 0;
    friend bool operator==(const UIEdgeInsets&, const UIEdgeInsets&) = default;
};
inline constexpr UIEdgeInsets UIEdgeInsetsMake(double top, double left, double bottom, double right) {
    return UIEdgeInsets{top, left, bottom, right};
}
inline constexpr UIEdgeInsets UIEdgeInsetsZero{};
inline constexpr CGRect UIEdgeInsetsInsetRect(CGRect r, UIEdgeInsets e) {
    // Insets of 20, 10, 20, 10 turn (0, 0, 320, 480) into (10, 20, 300, 440). Nothing is clamped,
    // so insets larger than the rectangle give a negative size.
    return CGRectMake(r.origin.x + e.left, r.origin.y + e.top, r.size.width - e.left - e.right,
                      r.size.height - e.top - e.bottom);
}

// x' = a*x + c*y + tx, y' = b*x + d*y + ty
struct CGAffineTransform {
    // The defaults are the identity, so a default-constructed transform changes nothing.
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    friend bool operator==(const CGAffineTransform&, const CGAffineTransform&) = default;
};
inline constexpr CGAffineTransform CGAffineTransformIdentity{};
inline constexpr CGAffineTransform CGAffineTransformMake(double a, double b, double c, double d, double tx,
                                                         double ty) {
    return CGAffineTransform{a, b, c, d, tx, ty};
}
inline constexpr CGAffineTransform CGAffineTransformMakeTranslation(double tx, double ty) {
    return CGAffineTransform{1, 0, 0, 1, tx, ty};
}
inline constexpr CGAffineTransform CGAffineTransformMakeScale(double sx, double sy) {
    return CGAffineTransform{sx, 0, 0, sy, 0, 0};
}
// The angle is in radians. A positive one turns the x axis towards the y axis, which looks
// clockwise where y grows downwards.
inline CGAffineTransform CGAffineTransformMakeRotation(double angle) {
    return CGAffineTransform{std::cos(angle), std::sin(angle), -std::sin(angle), std::cos(angle), 0, 0};
}
// The result applies t1 first and t2 second, and the order matters. Scaling by 2 and then moving
// by 10 takes x = 3 to 16; moving first takes it to 26.
inline constexpr CGAffineTransform CGAffineTransformConcat(CGAffineTransform t1, CGAffineTransform t2) {
    return CGAffineTransform{t1.a * t2.a + t1.b * t2.c,   t1.a * t2.b + t1.b * t2.d,
                             t1.c * t2.a + t1.d * t2.c,   t1.c * t2.b + t1.d * t2.d,
                             t1.tx * t2.a + t1.ty * t2.c + t2.tx, t1.tx * t2.b + t1.ty * t2.d + t2.ty};
}
// The new step goes in front of t, so it acts in t's own coordinates, as in the two helpers below.
inline constexpr CGAffineTransform CGAffineTransformScale(CGAffineTransform t, double sx, double sy) {
    return CGAffineTransformConcat(CGAffineTransformMakeScale(sx, sy), t);
}
inline CGAffineTransform CGAffineTransformRotate(CGAffineTransform t, double angle) {
    return CGAffineTransformConcat(CGAffineTransformMakeRotation(angle), t);
}
// The offset is itself transformed by t: translating a scale of 2 by 10 gives tx = 20.
inline constexpr CGAffineTransform CGAffineTransformTranslate(CGAffineTransform t, double tx, double ty) {
    return CGAffineTransformConcat(CGAffineTransformMakeTranslation(tx, ty), t);
}
// The comparison is exact. A full turn made with the rotation helper fails it, since the computed
// sine is not quite 0.
inline constexpr bool CGAffineTransformIsIdentity(CGAffineTransform t) { return t == CGAffineTransformIdentity; }

// How the interface is turned. 1 and 2 are portrait, 3 and 4 landscape.
enum UIInterfaceOrientation : int {
    UIInterfaceOrientationUnknown = 0,
    UIInterfaceOrientationPortrait = 1,
    UIInterfaceOrientationPortraitUpsideDown = 2,
    UIInterfaceOrientationLandscapeRight = 3,
    UIInterfaceOrientationLandscapeLeft = 4,
};
// Taking an int lets raw numbers and either orientation enum be passed. Unknown (0) is neither
// portrait nor landscape.
inline constexpr bool UIInterfaceOrientationIsPortrait(int o) { return o == 1 || o == 2; }
inline constexpr bool UIInterfaceOrientationIsLandscape(int o) { return o == 3 || o == 4; }

// Bit (1 << orientation) for each allowed orientation.
enum UIInterfaceOrientationMask : unsigned {
    // Each bit position equals the number in UIInterfaceOrientation, so 1u << orientation tests a
    // mask directly; renumbering one enum means renumbering the other.
    UIInterfaceOrientationMaskPortrait = 1u << 1,
    UIInterfaceOrientationMaskPortraitUpsideDown = 1u << 2,
    UIInterfaceOrientationMaskLandscapeRight = 1u << 3,
    UIInterfaceOrientationMaskLandscapeLeft = 1u << 4,
    UIInterfaceOrientationMaskLandscape = (1u << 3) | (1u << 4),
    UIInterfaceOrientationMaskAll = (1u << 1) | (1u << 2) | (1u << 3) | (1u << 4),
};

// Left and right are crossed against the interface enum: 3 is LandscapeLeft here and
// LandscapeRight there, because the interface turns against the device. Equal numbers therefore
// belong together, but equal names do not. 5 and 6 have no interface counterpart.
enum UIDeviceOrientation : int {
    UIDeviceOrientationUnknown = 0,
    UIDeviceOrientationPortrait = 1,
    UIDeviceOrientationPortraitUpsideDown = 2,
    UIDeviceOrientationLandscapeLeft = 3,
    UIDeviceOrientationLandscapeRight = 4,
    UIDeviceOrientationFaceUp = 5,
    UIDeviceOrientationFaceDown = 6,
};

// How a view's frame follows its superview's size.
enum UIViewAutoresizing : unsigned {
    UIViewAutoresizingNone = 0,
    UIViewAutoresizingFlexibleLeftMargin = 1u << 0,
    UIViewAutoresizingFlexibleWidth = 1u << 1,
    UIViewAutoresizingFlexibleRightMargin = 1u << 2,
    UIViewAutoresizingFlexibleTopMargin = 1u << 3,
    UIViewAutoresizingFlexibleHeight = 1u << 4,
    UIViewAutoresizingFlexibleBottomMargin = 1u << 5,
};
// Without this overload, | on two flags would give a plain integer that does not convert back to
// the enum.
inline constexpr UIViewAutoresizing operator|(UIViewAutoresizing a, UIViewAutoresizing b) {
    return static_cast<UIViewAutoresizing>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}

// contentModeRect changes the content's size only for the first four modes; from Center on it
// keeps the size, so large content may overhang the bounds.
enum UIViewContentMode : int {
    UIViewContentModeScaleToFill = 0,
    UIViewContentModeScaleAspectFit = 1,
    UIViewContentModeScaleAspectFill = 2,
    UIViewContentModeRedraw = 3,
    UIViewContentModeCenter = 4,
    UIViewContentModeTop = 5,
    UIViewContentModeBottom = 6,
    UIViewContentModeLeft = 7,
    UIViewContentModeRight = 8,
    UIViewContentModeTopLeft = 9,
    UIViewContentModeTopRight = 10,
    UIViewContentModeBottomLeft = 11,
    UIViewContentModeBottomRight = 12,
};

// Where an image of the given size lands in the rectangle under the mode.
CGRect contentModeRect(UIViewContentMode mode, CGSize content, CGRect bounds);

enum UIControlState : unsigned {
    // Zero has no bit to test with &; compare for equality instead.
    UIControlStateNormal = 0,
    UIControlStateHighlighted = 1u << 0,
    UIControlStateDisabled = 1u << 1,
    UIControlStateSelected = 1u << 2,
};
// A combination need not be a named value: Highlighted | Selected is 5.
inline constexpr UIControlState operator|(UIControlState a, UIControlState b) {
    return static_cast<UIControlState>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}

enum UIControlEvents : unsigned {
    UIControlEventTouchDown = 1u << 0,
    UIControlEventTouchDownRepeat = 1u << 1,
    UIControlEventTouchDragInside = 1u << 2,
    UIControlEventTouchDragOutside = 1u << 3,
    UIControlEventTouchDragEnter = 1u << 4,
    UIControlEventTouchDragExit = 1u << 5,
    UIControlEventTouchUpInside = 1u << 6,
    UIControlEventTouchUpOutside = 1u << 7,
    UIControlEventTouchCancel = 1u << 8,
    UIControlEventValueChanged = 1u << 12,
    UIControlEventEditingDidBegin = 1u << 16,
    UIControlEventEditingChanged = 1u << 17,
    UIControlEventEditingDidEnd = 1u << 18,
    UIControlEventEditingDidEndOnExit = 1u << 19,
    // Covers bits 0 to 11, including three that have no name above. ValueChanged, at bit 12, lies
    // outside both this mask and the editing mask of bits 16 to 19.
    UIControlEventAllTouchEvents = 0x00000FFFu,
    UIControlEventAllEditingEvents = 0x000F0000u,
    UIControlEventAllEvents = 0xFFFFFFFFu,
};
inline constexpr UIControlEvents operator|(UIControlEvents a, UIControlEvents b) {
    return static_cast<UIControlEvents>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}

enum UIBarStyle : int {
    UIBarStyleDefault = 0,
    UIBarStyleBlack = 1,
    // Shares its number with UIBarStyleBlack, so the two cannot be told apart, nor both be case
    // labels in one switch.
    UIBarStyleBlackOpaque = 1,
    UIBarStyleBlackTranslucent = 2,
};

enum UIStatusBarStyle : int {
    UIStatusBarStyleDefault = 0,
    UIStatusBarStyleLightContent = 1,
    // Another name for the value of LightContent.
    UIStatusBarStyleBlackTranslucent = 1,
    UIStatusBarStyleBlackOpaque = 2,
};

enum UIKeyboardType : int {
    UIKeyboardTypeDefault = 0,
    UIKeyboardTypeASCIICapable = 1,
    UIKeyboardTypeNumbersAndPunctuation = 2,
    UIKeyboardTypeURL = 3,
    UIKeyboardTypeNumberPad = 4,
    UIKeyboardTypePhonePad = 5,
    UIKeyboardTypeNamePhonePad = 6,
    UIKeyboardTypeEmailAddress = 7,
    UIKeyboardTypeDecimalPad = 8,
};

enum UIKeyboardAppearance : int {
    UIKeyboardAppearanceDefault = 0,
    UIKeyboardAppearanceDark = 1,
    // The same value as Dark.
    UIKeyboardAppearanceAlert = 1,
    UIKeyboardAppearanceLight = 2,
};

enum UIReturnKeyType : int {
    UIReturnKeyDefault = 0,
    UIReturnKeyGo = 1,
    UIReturnKeyGoogle = 2,
    UIReturnKeyJoin = 3,
    UIReturnKeyNext = 4,
    UIReturnKeyRoute = 5,
    UIReturnKeySearch = 6,
    UIReturnKeySend = 7,
    UIReturnKeyYahoo = 8,
    UIReturnKeyDone = 9,
};

enum UITextAutocapitalizationType : int {
    UITextAutocapitalizationTypeNone = 0,
    UITextAutocapitalizationTypeWords = 1,
    UITextAutocapitalizationTypeSentences = 2,
    UITextAutocapitalizationTypeAllCharacters = 3,
};

enum UITextAutocorrectionType : int {
    // Default is a value of its own, distinct from both No and Yes.
    UITextAutocorrectionTypeDefault = 0,
    UITextAutocorrectionTypeNo = 1,
    UITextAutocorrectionTypeYes = 2,
};

}  // namespace platform
