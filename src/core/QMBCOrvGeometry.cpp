/*
 * Converts between integer points, sizes and rectangles and their floating-point CG forms, and
 * tests or edits integer rectangles in place. A rectangle is held as four edges, so width and
 * height are differences and may be negative until it is normalised. Conversions to integers clamp
 * at the 32-bit limits, while edge arithmetic wraps.
 */
#include "core/QMBCOrvGeometry.h"

#include <cmath>
#include <limits>
#include <utility>

namespace {

constexpr double kPointTolerance = 0.00001;

// Truncation toward zero that stays defined for values outside the int range.
std::int32_t truncToInt(double v) {
    // NaN fails both range comparisons below and would reach the cast, which is undefined for it.
    if (std::isnan(v)) return 0;
    constexpr double lo = std::numeric_limits<std::int32_t>::min();
    constexpr double hi = std::numeric_limits<std::int32_t>::max();
    // Only values strictly between the limits reach the cast, which drops the fraction: 2.7 gives
    // 2 and -2.7 gives -2.
    if (v <= lo) return std::numeric_limits<std::int32_t>::min();
    if (v >= hi) return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(v);
}

// Integer sums wrap as 32-bit arithmetic does, without overflow.
std::int32_t wrap(std::int64_t v) {
    // The 64-bit argument holds any sum of two 32-bit values exactly; the unsigned cast then keeps
    // the low 32 bits, so 2147483647 + 1 becomes -2147483648.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(v));
}

}  // namespace

QMBCOrvPoint QMBCOrvPointMake(std::int32_t x, std::int32_t y) {
    return QMBCOrvPoint{x, y};
}

QMBCOrvSize QMBCOrvSizeMake(std::int32_t cx, std::int32_t cy) {
    return QMBCOrvSize{cx, cy};
}

QMBCOrvRect QMBCOrvRectMake(std::int32_t left, std::int32_t top, std::int32_t right,
                            std::int32_t bottom) {
    return QMBCOrvRect{left, top, right, bottom};
}

QMBCOrvPoint QMBCOrvPointFromCG(CGPoint pt) {
    return QMBCOrvPoint{truncToInt(pt.x), truncToInt(pt.y)};
}

QMBCOrvSize QMBCOrvSizeFromCG(CGSize size) {
    return QMBCOrvSize{truncToInt(size.width), truncToInt(size.height)};
}

// The far edges are summed before truncation: x 1.6 with width 2.6 gives left 1 and right 4, a
// width of 3, not the 2 that truncating the width would give.
QMBCOrvRect QMBCOrvRectFromCG(CGRect rect) {
    return QMBCOrvRect{truncToInt(rect.origin.x), truncToInt(rect.origin.y),
                       truncToInt(rect.origin.x + rect.size.width),
                       truncToInt(rect.origin.y + rect.size.height)};
}

CGPoint QMBCOrvPointMakeCG(const QMBCOrvPoint* pt) {
    if (!pt) return CGPointMake(0, 0);
    return CGPointMake(pt->x, pt->y);
}

CGRect QMBCOrvRectMakeCG(const QMBCOrvRect* rect) {
    if (!rect) return CGRectMake(0, 0, 0, 0);
    // Subtracting as double keeps a span wider than the int range exact, such as 4000000000 from
    // -2000000000 to 2000000000.
    return CGRectMake(rect->left, rect->top, double(rect->right) - rect->left,
                      double(rect->bottom) - rect->top);
}

// Mode 1 compares whole units, so 3.1 equals 3.9; the added tolerance lifts 2.999995 to 3 first.
// Other modes need both coordinates to differ by less than the tolerance.
bool QMBCGPointEqual(CGPoint a, CGPoint b, int mode) {
    if (mode == 1)
        return truncToInt(a.x + kPointTolerance) == truncToInt(b.x + kPointTolerance) &&
               truncToInt(a.y + kPointTolerance) == truncToInt(b.y + kPointTolerance);
    return std::fabs(a.x - b.x) < kPointTolerance && std::fabs(a.y - b.y) < kPointTolerance;
}

// The far edges count as inside, unlike in CGRectContainsPoint.
bool QMBCGPointInCGRect(CGPoint pt, CGRect rect) {
    return rect.origin.x <= pt.x && pt.x <= rect.origin.x + rect.size.width &&
           rect.origin.y <= pt.y && pt.y <= rect.origin.y + rect.size.height;
}

// All four edges are inside, so 0 to 10 covers 11 columns. A rectangle with swapped edges contains
// no point; normalise it first.
bool QMBPtInRect(QMBCOrvRect rect, QMBCOrvPoint pt) {
    return rect.left <= pt.x && pt.x <= rect.right && rect.top <= pt.y && pt.y <= rect.bottom;
}

// Only equal edges count as empty: left 10 and right 5 is not empty here, but QMBIsRectUnValid
// rejects it.
bool QMBIsRectEmpty(const QMBCOrvRect* rect) {
    return !rect || rect->left == rect->right || rect->top == rect->bottom;
}

bool QMBIsRectUnValid(const QMBCOrvRect* rect) {
    return !rect || rect->left >= rect->right || rect->top >= rect->bottom;
}

std::int32_t QMBGetOrvRectWidth(const QMBCOrvRect* rect) {
    return rect ? wrap(std::int64_t(rect->right) - rect->left) : 0;
}

std::int32_t QMBGetOrvRectHeight(const QMBCOrvRect* rect) {
    return rect ? wrap(std::int64_t(rect->bottom) - rect->top) : 0;
}

std::int32_t QMBWidth(const QMBCOrvRect* rect) {
    return QMBGetOrvRectWidth(rect);
}

std::int32_t QMBHeight(const QMBCOrvRect* rect) {
    return QMBGetOrvRectHeight(rect);
}

void QMBSetRectEmpty(QMBCOrvRect* rect) {
    if (rect) *rect = QMBCOrvRect{};
}

// Both sides move, so the width grows by twice dx: left 10 and right 20 with dx 2 become 8 and 22.
// Negative amounts shrink.
void QMBInflateRect(QMBCOrvRect* rect, std::int32_t dx, std::int32_t dy) {
    if (!rect) return;
    rect->left = wrap(std::int64_t(rect->left) - dx);
    rect->right = wrap(std::int64_t(rect->right) + dx);
    rect->top = wrap(std::int64_t(rect->top) - dy);
    rect->bottom = wrap(std::int64_t(rect->bottom) + dy);
}

// Opposite edges take the same shift, so the width and height measured above stay the same even
// when an edge wraps.
void QMBOffsetRect(QMBCOrvRect* rect, std::int32_t dx, std::int32_t dy) {
    if (!rect) return;
    rect->left = wrap(std::int64_t(rect->left) + dx);
    rect->right = wrap(std::int64_t(rect->right) + dx);
    rect->top = wrap(std::int64_t(rect->top) + dy);
    rect->bottom = wrap(std::int64_t(rect->bottom) + dy);
}

void QMBNormalizeRect(QMBCOrvRect* rect) {
    if (!rect) return;
    if (rect->right < rect->left) std::swap(rect->left, rect->right);
    if (rect->bottom < rect->top) std::swap(rect->top, rect->bottom);
}

// Each side has its own inset and nothing stops the edges crossing: 0 to 10 with l and r of 6
// gives left 6 and right 4, which QMBIsRectUnValid reports.
void QMBDeflateRect(QMBCOrvRect* rect, std::int32_t l, std::int32_t t, std::int32_t r,
                    std::int32_t b) {
    if (!rect) return;
    rect->left = wrap(std::int64_t(rect->left) + l);
    rect->top = wrap(std::int64_t(rect->top) + t);
    rect->right = wrap(std::int64_t(rect->right) - r);
    rect->bottom = wrap(std::int64_t(rect->bottom) - b);
}
