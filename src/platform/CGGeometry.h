/*
 * Plain value types for points, sizes and rectangles, with free functions that return new values
 * and change nothing in place. A rectangle may have a negative width or height and then extends
 * left or up from its origin. The edge functions resolve that sign, and the containment, overlap,
 * union and rounding functions build on them, so they accept either form.
 */
#pragma once
// Floating-point geometry in points, the platform's drawing coordinates.
#include <algorithm>
#include <cmath>

struct CGPoint {
    double x = 0;
    double y = 0;
    friend bool operator==(const CGPoint&, const CGPoint&) = default;
};

struct CGSize {
    double width = 0;
    double height = 0;
    friend bool operator==(const CGSize&, const CGSize&) = default;
};

struct CGRect {
    CGPoint origin;
    CGSize size;
    // Compares the stored numbers exactly, not the area covered: x 10 with width -4 differs from x
    // 6 with width 4.
    friend bool operator==(const CGRect&, const CGRect&) = default;
};

inline constexpr CGPoint CGPointMake(double x, double y) {
    return CGPoint{x, y};
}

inline constexpr CGSize CGSizeMake(double width, double height) {
    return CGSize{width, height};
}

inline constexpr CGRect CGRectMake(double x, double y, double width, double height) {
    return CGRect{CGPoint{x, y}, CGSize{width, height}};
}

inline constexpr CGPoint CGPointZero{};
inline constexpr CGSize CGSizeZero{};
inline constexpr CGRect CGRectZero{};

// With x 10 and width -4 the left edge is 6 and the right edge is 10.
inline constexpr double CGRectGetMinX(CGRect r) { return std::min(r.origin.x, r.origin.x + r.size.width); }
inline constexpr double CGRectGetMinY(CGRect r) { return std::min(r.origin.y, r.origin.y + r.size.height); }
inline constexpr double CGRectGetMaxX(CGRect r) { return std::max(r.origin.x, r.origin.x + r.size.width); }
inline constexpr double CGRectGetMaxY(CGRect r) { return std::max(r.origin.y, r.origin.y + r.size.height); }
// Needs no sign handling: x 10 and width -4 give 8, halfway between 6 and 10.
inline constexpr double CGRectGetMidX(CGRect r) { return r.origin.x + r.size.width / 2; }
inline constexpr double CGRectGetMidY(CGRect r) { return r.origin.y + r.size.height / 2; }
inline constexpr double CGRectGetWidth(CGRect r) { return r.size.width < 0 ? -r.size.width : r.size.width; }
inline constexpr double CGRectGetHeight(CGRect r) { return r.size.height < 0 ? -r.size.height : r.size.height; }

// Only a size of exactly zero counts as empty; a negative one still covers an area.
inline constexpr bool CGRectIsEmpty(CGRect r) { return r.size.width == 0 || r.size.height == 0; }
inline constexpr bool CGPointEqualToPoint(CGPoint a, CGPoint b) { return a == b; }
inline constexpr bool CGSizeEqualToSize(CGSize a, CGSize b) { return a == b; }
inline constexpr bool CGRectEqualToRect(CGRect a, CGRect b) { return a == b; }

// A rectangle with a positive width and height covering the same area.
inline constexpr CGRect CGRectStandardize(CGRect r) {
    return CGRectMake(CGRectGetMinX(r), CGRectGetMinY(r), CGRectGetWidth(r), CGRectGetHeight(r));
}

// Inside means left and top edges included, right and bottom edges not.
inline constexpr bool CGRectContainsPoint(CGRect r, CGPoint p) {
    // Of two rectangles spanning 0 to 10 and 10 to 20, a point at 10 is in the second alone, so
    // neighbours do not both claim it. A rectangle of zero width or height contains no point.
    return p.x >= CGRectGetMinX(r) && p.x < CGRectGetMaxX(r) && p.y >= CGRectGetMinY(r) && p.y < CGRectGetMaxY(r);
}

// Shared edges are allowed, so a rectangle contains itself.
inline constexpr bool CGRectContainsRect(CGRect outer, CGRect inner) {
    return CGRectGetMinX(inner) >= CGRectGetMinX(outer) && CGRectGetMaxX(inner) <= CGRectGetMaxX(outer) &&
           CGRectGetMinY(inner) >= CGRectGetMinY(outer) && CGRectGetMaxY(inner) <= CGRectGetMaxY(outer);
}

inline constexpr CGRect CGRectOffset(CGRect r, double dx, double dy) {
    return CGRectMake(r.origin.x + dx, r.origin.y + dy, r.size.width, r.size.height);
}

// Standardizing first makes a positive dx or dy move the edges inwards whatever the sign of the
// size. A width of 10 at x 0 inset by 2 gives x 2 and width 6; inset by 6 the width stops at 0
// while x still moves to 6. Negative values enlarge the rectangle.
inline constexpr CGRect CGRectInset(CGRect r, double dx, double dy) {
    const CGRect s = CGRectStandardize(r);
    return CGRectMake(s.origin.x + dx, s.origin.y + dy, std::max(0.0, s.size.width - 2 * dx),
                      std::max(0.0, s.size.height - 2 * dy));
}

// The comparisons are strict, so rectangles that merely touch along an edge do not intersect.
inline constexpr bool CGRectIntersectsRect(CGRect a, CGRect b) {
    return CGRectGetMinX(a) < CGRectGetMaxX(b) && CGRectGetMinX(b) < CGRectGetMaxX(a) &&
           CGRectGetMinY(a) < CGRectGetMaxY(b) && CGRectGetMinY(b) < CGRectGetMaxY(a);
}

// The overlap of two rectangles; the zero rectangle when they do not overlap.
inline constexpr CGRect CGRectIntersection(CGRect a, CGRect b) {
    if (!CGRectIntersectsRect(a, b)) return CGRectZero;
    // The overlap runs from the larger left edge to the smaller right edge: 0 to 10 and 6 to 20
    // give x 6 and width 4. The test above keeps the width and height from turning negative.
    const double x = std::max(CGRectGetMinX(a), CGRectGetMinX(b));
    const double y = std::max(CGRectGetMinY(a), CGRectGetMinY(b));
    return CGRectMake(x, y, std::min(CGRectGetMaxX(a), CGRectGetMaxX(b)) - x,
                      std::min(CGRectGetMaxY(a), CGRectGetMaxY(b)) - y);
}

inline constexpr CGRect CGRectUnion(CGRect a, CGRect b) {
    // Empty rectangles are left out, so a union can start from CGRectZero without being stretched
    // to the origin. The other argument comes back as it was, not standardized; if both are empty,
    // that is b.
    if (CGRectIsEmpty(a)) return b;
    if (CGRectIsEmpty(b)) return a;
    const double x = std::min(CGRectGetMinX(a), CGRectGetMinX(b));
    const double y = std::min(CGRectGetMinY(a), CGRectGetMinY(b));
    return CGRectMake(x, y, std::max(CGRectGetMaxX(a), CGRectGetMaxX(b)) - x,
                      std::max(CGRectGetMaxY(a), CGRectGetMaxY(b)) - y);
}

// The smallest rectangle on whole points that holds the rectangle.
inline CGRect CGRectIntegral(CGRect r) {
    // Rounds the edges, not the size: x 0.5 with width 1 runs from 0 to 2, so the width becomes 2.
    // Floor also takes negative positions outwards, -0.5 to -1.
    const CGRect s = CGRectStandardize(r);
    const double x = std::floor(s.origin.x), y = std::floor(s.origin.y);
    return CGRectMake(x, y, std::ceil(s.origin.x + s.size.width) - x, std::ceil(s.origin.y + s.size.height) - y);
}
