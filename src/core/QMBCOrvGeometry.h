#pragma once
// Integer geometry of charts and lists, and its conversions to and from the
// platform's floating-point geometry. Hit tests include all four edges.
// Functions that take a rectangle by address accept none and then give the
// neutral result (0, false, a zero value, or no change).
#include "platform/CGGeometry.h"

#include <cstdint>

struct QMBCOrvRect {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;
};

struct QMBCOrvPoint {
    std::int32_t x = 0;
    std::int32_t y = 0;
};

struct QMBCOrvSize {
    std::int32_t cx = 0;
    std::int32_t cy = 0;
};

QMBCOrvPoint QMBCOrvPointMake(std::int32_t x, std::int32_t y);
QMBCOrvSize QMBCOrvSizeMake(std::int32_t cx, std::int32_t cy);
QMBCOrvRect QMBCOrvRectMake(std::int32_t left, std::int32_t top, std::int32_t right,
                            std::int32_t bottom);

// Coordinates truncate toward zero (saturating at the int range; NaN gives 0).
QMBCOrvPoint QMBCOrvPointFromCG(CGPoint pt);
QMBCOrvSize QMBCOrvSizeFromCG(CGSize size);
QMBCOrvRect QMBCOrvRectFromCG(CGRect rect);  // sums formed in floating point first
CGPoint QMBCOrvPointMakeCG(const QMBCOrvPoint* pt);
CGRect QMBCOrvRectMakeCG(const QMBCOrvRect* rect);

// Mode 1 compares the truncated coordinates; any other mode allows 0.00001.
bool QMBCGPointEqual(CGPoint a, CGPoint b, int mode);
bool QMBCGPointInCGRect(CGPoint pt, CGRect rect);
bool QMBPtInRect(QMBCOrvRect rect, QMBCOrvPoint pt);

bool QMBIsRectEmpty(const QMBCOrvRect* rect);    // left == right or top == bottom
bool QMBIsRectUnValid(const QMBCOrvRect* rect);  // left >= right or top >= bottom
std::int32_t QMBGetOrvRectWidth(const QMBCOrvRect* rect);
std::int32_t QMBGetOrvRectHeight(const QMBCOrvRect* rect);
std::int32_t QMBWidth(const QMBCOrvRect* rect);
std::int32_t QMBHeight(const QMBCOrvRect* rect);

void QMBSetRectEmpty(QMBCOrvRect* rect);
void QMBInflateRect(QMBCOrvRect* rect, std::int32_t dx, std::int32_t dy);
void QMBOffsetRect(QMBCOrvRect* rect, std::int32_t dx, std::int32_t dy);
void QMBNormalizeRect(QMBCOrvRect* rect);
void QMBDeflateRect(QMBCOrvRect* rect, std::int32_t l, std::int32_t t, std::int32_t r,
                    std::int32_t b);
