/*
 * Checks the integer point, size and rectangle helpers and their conversions to and from the Core
 * Graphics types. Conversions, comparisons and hit tests run from tables of inputs and expected
 * results, while the rectangle edits run as one chain in which each step starts from the previous
 * result. The cases concentrate on the borders: truncation, clamping, edge points, inverted
 * rectangles and null pointers. The tests share no state.
 */
#include "core/QMBCOrvGeometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {

// Compares side by side so that a failure names the wrong side. The arguments follow the field
// order left, top, right, bottom.
void expectRect(const QMBCOrvRect& r, std::int32_t l, std::int32_t t, std::int32_t rr,
                std::int32_t b) {
    EXPECT_EQ(r.left, l);
    EXPECT_EQ(r.top, t);
    EXPECT_EQ(r.right, rr);
    EXPECT_EQ(r.bottom, b);
}

}  // namespace

TEST(GeometryTest, MakersFillTheFieldsInOrder) {
    const QMBCOrvPoint p = QMBCOrvPointMake(3, -4);
    EXPECT_EQ(p.x, 3);
    EXPECT_EQ(p.y, -4);
    const QMBCOrvSize s = QMBCOrvSizeMake(5, 6);
    EXPECT_EQ(s.cx, 5);
    EXPECT_EQ(s.cy, 6);
    expectRect(QMBCOrvRectMake(1, 2, 3, 4), 1, 2, 3, 4);
}

TEST(GeometryTest, FromCGTruncatesTowardZero) {
    struct Case {
        double x, y;
        std::int32_t ix, iy;
    };
    // Fractions are dropped toward zero, so -1.9 gives -1 and -0.5 gives 0. Values beyond the
    // 32-bit range are clamped to its limits, and NaN gives 0; a plain cast would be undefined for
    // both.
    const Case cases[] = {
        {1.9, 2.1, 1, 2}, {-1.9, -0.5, -1, 0}, {0, 1e12, 0, std::numeric_limits<std::int32_t>::max()},
        {std::nan(""), -1e12, 0, std::numeric_limits<std::int32_t>::min()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        const QMBCOrvPoint p = QMBCOrvPointFromCG(CGPointMake(c.x, c.y));
        EXPECT_EQ(p.x, c.ix);
        EXPECT_EQ(p.y, c.iy);
        const QMBCOrvSize s = QMBCOrvSizeFromCG(CGSizeMake(c.x, c.y));
        EXPECT_EQ(s.cx, c.ix);
        EXPECT_EQ(s.cy, c.iy);
    }
}

TEST(GeometryTest, RectFromCGAddsInFloatingPointBeforeTruncating) {
    // The right side is 0.5 + 10.6 = 11.1, cut to 11. Truncating origin and width first would give
    // 0 + 10 = 10 and lose a pixel.
    expectRect(QMBCOrvRectFromCG(CGRectMake(0.5, 0.5, 10.6, 10.6)), 0, 0, 11, 11);
    expectRect(QMBCOrvRectFromCG(CGRectMake(-2.5, 3, 1, 0.9)), -2, 3, -1, 3);
}

TEST(GeometryTest, MakeCGConvertsAndGivesZeroForNone) {
    const QMBCOrvPoint p{7, -8};
    const CGPoint cp = QMBCOrvPointMakeCG(&p);
    EXPECT_EQ(cp.x, 7);
    EXPECT_EQ(cp.y, -8);
    const CGPoint zero = QMBCOrvPointMakeCG(nullptr);
    EXPECT_EQ(zero.x, 0);
    EXPECT_EQ(zero.y, 0);

    // Sides become origin and extent: width 30 - 10 = 20 and height 45 - 20 = 25. A null rectangle
    // gives a zero one.
    const QMBCOrvRect r{10, 20, 30, 45};
    const CGRect cr = QMBCOrvRectMakeCG(&r);
    EXPECT_EQ(cr.origin.x, 10);
    EXPECT_EQ(cr.origin.y, 20);
    EXPECT_EQ(cr.size.width, 20);
    EXPECT_EQ(cr.size.height, 25);
    const CGRect none = QMBCOrvRectMakeCG(nullptr);
    EXPECT_EQ(none.origin.x, 0);
    EXPECT_EQ(none.size.width, 0);
    EXPECT_EQ(none.size.height, 0);
}

TEST(GeometryTest, PointEqualityByModeTruncatesOrAllowsATinyDifference) {
    struct Case {
        CGPoint a, b;
        int mode;
        bool equal;
    };
    // Mode 1 adds 0.00001 and then truncates: 0.999999 reaches 1, but 0.99 stays at 0. The other
    // modes listed compare with a small tolerance, which accepts a difference of 0.000005 and
    // rejects 0.00002.
    const Case cases[] = {
        {{1.2, 2.7}, {1.9, 2.1}, 1, true},        // same after truncation
        {{1.2, 2.7}, {1.9, 2.1}, 0, false},
        {{0.999999, 5}, {1.0, 5}, 1, true},        // +0.00001 lifts it to 1
        {{0.99, 5}, {1.0, 5}, 1, false},
        {{1.0, 5}, {1.000005, 5}, 0, true},
        {{1.0, 5}, {1.00002, 5}, 2, false},
        {{3, 4}, {3, 4}, 7, true},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(index++);
        EXPECT_EQ(QMBCGPointEqual(c.a, c.b, c.mode), c.equal);
    }
}

TEST(GeometryTest, HitTestsIncludeAllFourEdges) {
    const QMBCOrvRect r{10, 20, 30, 40};
    struct Case {
        std::int32_t x, y;
        bool inside;
    };
    // The right and bottom edges count as inside, unlike in CGRectContainsPoint, so adjoining
    // rectangles both claim a point on their common edge.
    const Case cases[] = {
        {30, 40, true}, {10, 20, true}, {10, 40, true}, {20, 30, true},
        {31, 40, false}, {30, 41, false}, {9, 20, false}, {10, 19, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        EXPECT_EQ(QMBPtInRect(r, QMBCOrvPoint{c.x, c.y}), c.inside);
        EXPECT_EQ(QMBCGPointInCGRect(CGPointMake(c.x, c.y), CGRectMake(10, 20, 20, 20)), c.inside);
    }
    // 10.5 + 19.5 is exactly 30, so the point lies on the edge. At 30.01 it is outside, which
    // shows that nothing is truncated first.
    EXPECT_TRUE(QMBCGPointInCGRect(CGPointMake(30.0, 40.0), CGRectMake(10.5, 20.5, 19.5, 19.5)));
    EXPECT_FALSE(QMBCGPointInCGRect(CGPointMake(30.01, 40.0), CGRectMake(10.5, 20.5, 19.5, 19.5)));
}

TEST(GeometryTest, EmptyAndUnValidDifferForInvertedRectangles) {
    struct Case {
        QMBCOrvRect rect;
        bool empty, unValid;
        std::int32_t width, height;
    };
    // Empty means that two opposite sides coincide. UnValid also covers right below left or bottom
    // below top, where width or height comes out negative, as in 0 - 10 = -10.
    const Case cases[] = {
        {{0, 0, 10, 10}, false, false, 10, 10},
        {{5, 0, 5, 10}, true, true, 0, 10},
        {{0, 5, 10, 5}, true, true, 10, 0},
        {{10, 0, 0, 10}, false, true, -10, 10},
        {{0, 10, 10, 0}, false, true, 10, -10},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(index++);
        EXPECT_EQ(QMBIsRectEmpty(&c.rect), c.empty);
        EXPECT_EQ(QMBIsRectUnValid(&c.rect), c.unValid);
        EXPECT_EQ(QMBGetOrvRectWidth(&c.rect), c.width);
        EXPECT_EQ(QMBGetOrvRectHeight(&c.rect), c.height);
        EXPECT_EQ(QMBWidth(&c.rect), c.width);
        EXPECT_EQ(QMBHeight(&c.rect), c.height);
    }
    EXPECT_TRUE(QMBIsRectEmpty(nullptr));
    EXPECT_TRUE(QMBIsRectUnValid(nullptr));
    EXPECT_EQ(QMBGetOrvRectWidth(nullptr), 0);
    EXPECT_EQ(QMBGetOrvRectHeight(nullptr), 0);
}

TEST(GeometryTest, RectangleEditsMoveTheSidesTheyName) {
    QMBCOrvRect r{10, 20, 30, 40};
    // The first amount moves left and right outwards and the second moves top and bottom: 10 - 2,
    // 20 - 3, 30 + 2, 40 + 3.
    QMBInflateRect(&r, 2, 3);
    expectRect(r, 8, 17, 32, 43);
    QMBOffsetRect(&r, -8, 5);
    expectRect(r, 0, 22, 24, 48);
    // Takes one amount per side in field order, each moving inwards: 0 + 1, 22 + 2, 24 - 3, 48 -
    // 4.
    QMBDeflateRect(&r, 1, 2, 3, 4);
    expectRect(r, 1, 24, 21, 44);

    QMBCOrvRect inverted{30, 40, 10, 20};
    QMBNormalizeRect(&inverted);
    expectRect(inverted, 10, 20, 30, 40);
    // Only top and bottom are inverted here, so each axis must be put in order independently of
    // the other.
    QMBCOrvRect half{10, 40, 30, 20};
    QMBNormalizeRect(&half);
    expectRect(half, 10, 20, 30, 40);

    QMBSetRectEmpty(&r);
    expectRect(r, 0, 0, 0, 0);

    // No result to compare: the edits must simply return when given null.
    QMBSetRectEmpty(nullptr);
    QMBInflateRect(nullptr, 1, 1);
    QMBOffsetRect(nullptr, 1, 1);
    QMBNormalizeRect(nullptr);
    QMBDeflateRect(nullptr, 1, 1, 1, 1);
}
