/*
 * Draws small scenes through CGContext, UIFont and UIImage and checks the pixels, sizes and
 * drawing state that come out. The scenes go into in-memory images or through a real widget paint
 * event, and the expected result is either worked out by hand or painted directly with QPainter
 * and compared pixel for pixel. Many tests walk a table of cases under SCOPED_TRACE, with the
 * context in an inner block that closes before the image is read. Nothing is carried from one test
 * to the next except the constants and small helpers at the top. The last test also checks what a
 * drawn-text recording keeps for each painting view.
 */
#include "platform/graphics/CGContext.h"
#include "platform/graphics/DrawnText.h"
#include "platform/graphics/QtGraphics.h"
#include "platform/graphics/UIFont.h"
#include "platform/graphics/UIImage.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QPalette>
#include <QWidget>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>

namespace {

using platform::CGColor;
using platform::CGContext;

// Colours are written 0xAARRGGBB, so this is black with full alpha. On it red, green and blue ink
// each raise a channel of their own, which lets the tests tell from the pixels which colour was
// used.
constexpr QRgb kBlack = 0xFF000000;
const CGColor kRed{1, 0, 0, 1};
const CGColor kGreen{0, 1, 0, 1};
const CGColor kBlue{0, 0, 1, 1};

// The fill is needed: a QImage made from a size and a format starts with undefined pixels. The
// alpha-premultiplied format is the one the other drawing targets here use too, so exact
// comparisons between images stay meaningful.
QImage blackImage(int w, int h) {
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(kBlack);
    return image;
}

// Each channel is compared by itself, alpha included, so transparent black is not near opaque
// black. With the default tolerance 0xFF0000FD still matches 0xFF0000FF, while 0xFF0000FC, three
// off in blue, does not.
bool near(QRgb a, QRgb b, int tolerance = 2) {
    return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance &&
           std::abs(qBlue(a) - qBlue(b)) <= tolerance && std::abs(qAlpha(a) - qAlpha(b)) <= tolerance;
}

std::string hex(QRgb c) {
    char buf[16];
    // Alpha comes first, as in the constants: opaque red prints as FFFF0000. Eight digits and the
    // terminator take 9 of the 16 bytes.
    std::snprintf(buf, sizeof buf, "%08X", c);
    return buf;
}

// A macro rather than a function, so that a failure is reported at the place of use and the caller
// can stream more text after it. The arguments appear more than once in the expansion and are
// evaluated again on failure, so they must have no side effects.
#define EXPECT_PIXEL(image, x, y, expected)                                                           \
    EXPECT_TRUE(near((image).pixel((x), (y)), (expected)))                                            \
        << "pixel (" << (x) << ", " << (y) << ") is " << hex((image).pixel((x), (y))) << ", expected " \
        << hex(expected)

// Smallest rectangle of pixels that differ from the background colour.
QRect inkBounds(const QImage& image, QRgb background) {
    // The box starts null, and uniting a null QRect with a pixel gives just that pixel. An image
    // without ink therefore returns an empty box, which callers test before using its edges. The
    // tolerance of 8 leaves out the faintest antialiased fringe. QRect's right() and bottom() are
    // the last inked column and row, not one past them.
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (!near(image.pixel(x, y), background, 8)) box |= QRect(x, y, 1, 1);
    return box;
}

// The rule checked is where a stroke on a whole coordinate lands. An even width is centred on the
// coordinate: width 2 at y 10 paints rows 9 and 10. An odd width is centred half a pixel further
// on: width 1 paints row 10, width 3 rows 9 to 11. The ends do not move, so x 10 to 50 paints
// columns 10 to 49.
TEST(GraphicsContextTest, StrokesOnWholeCoordinatesCoverWholePixels) {
    struct Case {
        const char* name;
        double width;
        CGPoint from, to;
        QRect covered;  // pixels painted in full; the ring around them stays black
    };
    const Case cases[] = {
        {"1 wide horizontal", 1, {10, 10}, {50, 10}, QRect(10, 10, 40, 1)},
        {"1 wide vertical", 1, {20, 5}, {20, 35}, QRect(20, 5, 1, 30)},
        {"2 wide horizontal", 2, {10, 10}, {50, 10}, QRect(10, 9, 40, 2)},
        {"3 wide horizontal", 3, {10, 10}, {50, 10}, QRect(10, 9, 40, 3)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QImage image = blackImage(64, 48);
        {
            // The block ends the context before the image is read, so the checks do not depend on
            // when its drawing reaches the image.
            CGContext ctx(image);
            ctx.setStrokeColor(kRed);
            ctx.setLineWidth(c.width);
            ctx.strokeLineSegment(c.from, c.to);
        }
        // The loops go one pixel past the stroke on each side, so paint bleeding into a neighbour
        // fails as well as paint that is absent. For the first case that is rows 9 to 11 and
        // columns 9 to 50, of which only row 10, columns 10 to 49, may be red.
        for (int y = c.covered.top() - 1; y <= c.covered.bottom() + 1; ++y) {
            for (int x = c.covered.left() - 1; x <= c.covered.right() + 1; ++x) {
                const QRgb expected = c.covered.contains(x, y) ? 0xFFFF0000 : kBlack;
                EXPECT_PIXEL(image, x, y, expected);
            }
        }
    }
}

// Dash lengths are points, not multiples of the line width as in QPen, so widths 1 and 2 must give
// the same row. A phase of 1 starts one point into the pattern: the first dash has only 2 of its 3
// points left. The single length {2} serves as both drawn and left length, and an empty list means
// a solid line.
TEST(GraphicsContextTest, DashPatternAlternatesDrawnAndLeftLengthsInPoints) {
    struct Case {
        const char* name;
        double width;
        double phase;
        std::vector<double> lengths;
        std::string row;  // x = 0..17 on the line's row: '#' drawn, '.' not
    };
    const Case cases[] = {
        {"3 and 3", 1, 0, {3, 3}, "###...###...###..."},
        {"3 and 3 at width 2", 2, 0, {3, 3}, "###...###...###..."},
        {"phase 1", 1, 1, {3, 3}, "##...###...###...#"},
        {"odd count repeats", 1, 0, {2}, "##..##..##..##..##"},
        {"solid", 1, 0, {}, "##################"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QImage image = blackImage(24, 8);
        {
            CGContext ctx(image);
            ctx.setStrokeColor(kGreen);
            ctx.setLineWidth(c.width);
            ctx.setLineDash(c.phase, c.lengths);
            ctx.strokeLineSegment(CGPointMake(0, 4), CGPointMake(18, 4));
        }
        std::string row;
        // Row 4 is painted at both widths used, since width 1 covers row 4 and width 2 covers rows
        // 3 and 4. The wide tolerance of 40 still counts a slightly soft dash end as drawn.
        for (int x = 0; x < 18; ++x) row += near(image.pixel(x, 4), 0xFF00FF00, 40) ? '#' : '.';
        EXPECT_EQ(row, c.row);
    }
}

// Settings changed after the save must all return to what they were before it. Stroke, fill,
// width, cap, join and alpha are first given values of their own, while dash, text mode and clip
// are saved at their defaults, hence the empty dash, Fill and the full 40-point width expected
// below. A new state setting belongs in this list on both sides of the save.
TEST(GraphicsContextTest, RestoreBringsBackEverySavedSetting) {
    QImage image = blackImage(40, 40);
    CGContext ctx(image);
    ctx.setStrokeColor(kRed);
    ctx.setFillColor(kGreen);
    ctx.setLineWidth(2);
    ctx.setLineCap(platform::CGLineCap::Round);
    ctx.setLineJoin(platform::CGLineJoin::Bevel);
    ctx.setAlpha(0.5);
    ctx.saveGState();
    ctx.setStrokeColor(kBlue);
    ctx.setFillColor(kBlue);
    ctx.setLineWidth(7);
    ctx.setLineCap(platform::CGLineCap::Square);
    ctx.setLineJoin(platform::CGLineJoin::Miter);
    ctx.setLineDash(0, {3, 3});
    ctx.setAlpha(1);
    ctx.setTextDrawingMode(platform::CGTextDrawingMode::Stroke);
    // Narrows the clip to 5 points, so the width of 40 read after the restore shows that the clip
    // belongs to the saved state too.
    ctx.clipToRect(CGRectMake(0, 0, 5, 5));
    ctx.restoreGState();

    EXPECT_EQ(ctx.strokeColor(), kRed);
    EXPECT_EQ(ctx.fillColor(), kGreen);
    EXPECT_EQ(ctx.lineWidth(), 2);
    EXPECT_EQ(ctx.lineCap(), platform::CGLineCap::Round);
    EXPECT_EQ(ctx.lineJoin(), platform::CGLineJoin::Bevel);
    EXPECT_TRUE(ctx.lineDash().empty());
    EXPECT_EQ(ctx.alpha(), 0.5);
    EXPECT_EQ(ctx.textDrawingMode(), platform::CGTextDrawingMode::Fill);
    EXPECT_EQ(ctx.clipBoundingBox().size.width, 40);
    // An unmatched restore is ignored.
    ctx.restoreGState();
    EXPECT_EQ(ctx.strokeColor(), kRed);
}

TEST(GraphicsContextTest, PathNeedsACurrentPointAndIsEmptiedByDrawing) {
    QImage image = blackImage(40, 40);
    CGContext ctx(image);
    ctx.setStrokeColor(kRed);
    ctx.addLineToPoint(30, 30);  // no current point: ignored
    EXPECT_TRUE(ctx.isPathEmpty());
    EXPECT_FALSE(ctx.currentPoint().has_value());

    ctx.moveToPoint(5, 5);
    ctx.addLineToPoint(30, 5);
    ASSERT_TRUE(ctx.currentPoint().has_value());
    EXPECT_EQ(ctx.currentPoint()->x, 30);
    ctx.fillRect(CGRectMake(0, 35, 2, 2));  // any drawing empties the path
    EXPECT_TRUE(ctx.isPathEmpty());
    EXPECT_FALSE(ctx.currentPoint().has_value());
    // The fill before this dropped the current point, so this line is ignored and the stroke after
    // it has nothing to draw. The two black probes lie on the dropped line along y 5 and on the
    // line that would have run from (30, 5) to (30, 20).
    ctx.addLineToPoint(30, 20);
    ctx.strokePath();
    EXPECT_PIXEL(image, 15, 5, kBlack);
    EXPECT_PIXEL(image, 30, 15, kBlack);

    // Saving the state keeps the path.
    ctx.moveToPoint(5, 20);
    ctx.saveGState();
    ctx.restoreGState();
    ctx.addLineToPoint(30, 20);
    ctx.strokePath();
    // This pixel is on the line from (5, 20) to (30, 20). It is red only if the point set before
    // the save was still current after the restore, as a line without a current point is ignored.
    EXPECT_PIXEL(image, 15, 20, 0xFFFF0000);
}

// Probes sit on both sides of the edges. A box from 10 to 30 owns columns 10 to 29, so (29, 19) is
// painted and column 30 is not. The box with negative size, from (30, 20) back by 20 and 10, must
// cover the same pixels.
TEST(GraphicsContextTest, FilledShapesCoverTheirGeometry) {
    struct Probe {
        int x, y;
        bool painted;
    };
    struct Case {
        const char* name;
        std::function<void(CGContext&)> draw;
        std::vector<Probe> probes;
    };
    const Case cases[] = {
        {"rectangle",
         [](CGContext& c) { c.fillRect(CGRectMake(10, 10, 20, 10)); },
         {{10, 10, true}, {29, 19, true}, {9, 10, false}, {30, 15, false}, {15, 20, false}}},
        {"rectangle given with negative size",
         [](CGContext& c) { c.fillRect(CGRectMake(30, 20, -20, -10)); },
         {{10, 10, true}, {29, 19, true}, {9, 10, false}, {30, 15, false}}},
        {"rounded rectangle",
         [](CGContext& c) {
             // The corner circle has its centre at (16, 16) and radius 6. Even the nearest corner
             // of pixel (10, 10), at (11, 11), is about 7.1 away, so that pixel stays black, while
             // (25, 10) and (10, 20) lie on the straight parts of the edges.
             c.addRoundedRect(CGRectMake(10, 10, 30, 20), 6);
             c.fillPath();
         },
         {{10, 10, false}, {25, 10, true}, {10, 20, true}, {39, 29, false}, {25, 25, true}}},
        {"ellipse",
         [](CGContext& c) { c.fillEllipseInRect(CGRectMake(10, 10, 30, 20)); },
         {{25, 20, true}, {11, 20, true}, {11, 11, false}, {38, 28, false}, {25, 11, true}}},
        {"polygon",
         [](CGContext& c) {
             // The tip is at (30, 10) and the base at y 40. Near y 15 the triangle is only some 7
             // points wide, so x 12 and 48 are outside it, and row 41 is below the base.
             c.addLines({{10, 40}, {30, 10}, {50, 40}});
             c.closePath();
             c.fillPath();
         },
         {{30, 30, true}, {30, 12, true}, {12, 15, false}, {48, 15, false}, {30, 41, false}}},
        {"even-odd ring",
         [](CGContext& c) {
             c.addRect(CGRectMake(10, 10, 30, 30));
             c.addRect(CGRectMake(20, 20, 10, 10));
             // A point within both boxes is enclosed twice, an even count, so the even-odd rule
             // leaves (25, 25) unpainted. (12, 12) is enclosed once and painted.
             c.eoFillPath();
         },
         {{12, 12, true}, {25, 25, false}, {35, 35, true}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QImage image = blackImage(60, 50);
        {
            CGContext ctx(image);
            ctx.setFillColor(kBlue);
            c.draw(ctx);
        }
        for (const Probe& p : c.probes) EXPECT_PIXEL(image, p.x, p.y, p.painted ? 0xFF0000FF : kBlack);
    }
}

TEST(GraphicsContextTest, AlphaAndBlendModeMixWithWhatIsThere) {
    struct Case {
        const char* name;
        platform::CGBlendMode mode;
        double alpha;
        QRgb expected;  // blue (0, 0, 255) over grey (100, 100, 100)
    };
    // Normal at half alpha takes the mean of each channel: blue (255 + 100) / 2 = 177.5, the
    // others 50. Multiply gives 0 * 100 / 255 = 0 and 255 * 100 / 255 = 100. Lighten first takes
    // the larger of each channel, (100, 100, 255), and half alpha then mixes that with the grey,
    // which leaves red and green at 100.
    const Case cases[] = {
        {"normal opaque", platform::CGBlendMode::Normal, 1.0, qRgb(0, 0, 255)},
        {"normal half", platform::CGBlendMode::Normal, 0.5, qRgb(50, 50, 178)},
        {"multiply", platform::CGBlendMode::Multiply, 1.0, qRgb(0, 0, 100)},
        {"lighten half", platform::CGBlendMode::Lighten, 0.5, qRgb(100, 100, 178)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QImage image(10, 10, QImage::Format_ARGB32_Premultiplied);
        image.fill(qRgb(100, 100, 100));
        {
            CGContext ctx(image);
            ctx.setFillColor(kBlue);
            ctx.setAlpha(c.alpha);
            ctx.setBlendMode(c.mode);
            ctx.fillRect(CGRectMake(0, 0, 10, 10));
        }
        EXPECT_PIXEL(image, 5, 5, c.expected);
    }
}

// Fills land on exactly the pixels, and blend to exactly the values, that
// Qt's antialiased fill of the same box gives, on whole pixels or not,
// whatever the alpha and however tall, also under a scale.
TEST(GraphicsContextTest, FillsPaintTheSamePixelsAsTheAntialiasedFillOfTheirBox) {
    struct Case {
        const char* name;
        QRectF box;
        double alpha;
        double scale;
    };
    // The boxes cover different ways of meeting the pixel grid. An edge at 2.5 covers half of
    // column 2. The box from 3 to 10 points under a scale of 1.5 runs from 4.5 to 15 pixels, so
    // whole points do not mean whole pixels; under a scale of 2 it runs from 6 to 20 and they do.
    const Case cases[] = {
        {"whole, opaque", QRectF(3, 4, 20, 10), 1.0, 1.0},
        {"whole, a grid line's alpha", QRectF(3, 4, 20, 10), 0.1, 1.0},
        {"one pixel wide and taller than a band", QRectF(7, 0, 1, 150), 0.2, 1.0},
        {"volume bar", QRectF(30, 40, 1, 100), 1.0, 1.0},
        {"half pixels, opaque", QRectF(2.5, 3.5, 10, 6.25), 1.0, 1.0},
        {"half pixels, blended", QRectF(2.5, 3.5, 10, 6.25), 0.5, 1.0},
        {"whole points scaled by 1.5", QRectF(3, 3, 7, 9), 1.0, 1.5},
        {"whole points scaled by 2", QRectF(3, 3, 7, 9), 0.5, 2.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QImage drawn(64, 160, QImage::Format_ARGB32_Premultiplied);
        drawn.fill(qRgb(40, 60, 80));
        // Copied before any drawing, so both sides blend over the same grey-blue. The copy gets
        // pixels of its own as soon as one of the two images is painted on.
        QImage expected = drawn;
        {
            CGContext ctx(drawn);
            ctx.setFillColor(CGColor{1, 0.5f, 0, 1});
            // The save and restore keep the scale and alpha to the first box. The second box must
            // be painted unscaled and opaque, and the reference painter does its save and restore
            // at the same points.
            ctx.saveGState();
            ctx.scaleCTM(c.scale, c.scale);
            ctx.setAlpha(c.alpha);
            ctx.fillRect(CGRectMake(c.box.x(), c.box.y(), c.box.width(), c.box.height()));
            ctx.restoreGState();
            // The antialiasing is back for what follows.
            ctx.fillRect(CGRectMake(40.5, 0, 10, 10.5));
        }
        {
            QPainter painter(&expected);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.save();
            painter.scale(c.scale, c.scale);
            painter.setOpacity(c.alpha);
            painter.fillRect(c.box, QColor::fromRgbF(1, 0.5f, 0));
            painter.restore();
            painter.fillRect(QRectF(40.5, 0, 10, 10.5), QColor::fromRgbF(1, 0.5f, 0));
        }
        // The comparison is exact, with no tolerance, and counts the differences so that a failing
        // case gives one message instead of one for each pixel.
        int differing = 0;
        for (int y = 0; y < drawn.height(); ++y)
            for (int x = 0; x < drawn.width(); ++x)
                if (drawn.pixel(x, y) != expected.pixel(x, y)) ++differing;
        EXPECT_EQ(differing, 0);
        // The second box ends at y 10.5, so row 9 is fully covered and row 10 only half. Equal
        // colours would mean its lower edge had been widened to whole pixels. Column 45 is outside
        // the first box in each case.
        EXPECT_NE(drawn.pixel(45, 10), drawn.pixel(45, 9));
    }
}

TEST(GraphicsContextTest, LinearGradientStopsAtItsEndsUnlessAskedToGoOn) {
    struct Case {
        const char* name;
        int options;
        bool above, below;
    };
    const Case cases[] = {
        {"neither", 0, false, false},
        {"before start", platform::kCGGradientDrawsBeforeStartLocation, true, false},
        {"after end", platform::kCGGradientDrawsAfterEndLocation, false, true},
        {"both", platform::kCGGradientDrawsBeforeStartLocation | platform::kCGGradientDrawsAfterEndLocation, true,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QImage image = blackImage(20, 50);
        {
            CGContext ctx(image);
            // The colours run from y 10 to y 40. Row 5 lies before the start and row 45 after the
            // end, so each is painted only when its option is set, and then in the colour of the
            // nearer end.
            ctx.drawLinearGradient({{kRed, kBlue}, {0.0, 1.0}}, CGPointMake(0, 10), CGPointMake(0, 40), c.options);
        }
        EXPECT_PIXEL(image, 5, 5, c.above ? 0xFFFF0000 : kBlack);
        EXPECT_PIXEL(image, 5, 45, c.below ? 0xFF0000FF : kBlack);
        // The middle of row 25 is at 25.5, which is 15.5 / 30 or about 0.52 of the way. That gives
        // red near 123 and blue near 132, both within 12 of 128.
        const QRgb middle = image.pixel(5, 25);
        EXPECT_NEAR(qRed(middle), 128, 12);
        EXPECT_NEAR(qBlue(middle), 128, 12);
    }
}

TEST(GraphicsContextTest, ClippingNarrowsUntilRestored) {
    QImage image = blackImage(40, 40);
    {
        CGContext ctx(image);
        ctx.setFillColor(kGreen);
        ctx.saveGState();
        ctx.clipToRect(CGRectMake(10, 10, 10, 10));
        EXPECT_EQ(ctx.clipBoundingBox().origin.x, 10);
        // The fill asks for 40 by 20, but only the square from 10 to 20 may take paint. That
        // leaves (5, 15) and (25, 5) black.
        ctx.fillRect(CGRectMake(0, 0, 40, 20));
        ctx.restoreGState();
        // The circle shares no area with the earlier square, so (30, 30) turns green only if the
        // restore really lifted the first clip. (21, 21) lies in the box around the circle but
        // outside the circle, and shows that the clip follows the path rather than its bounds.
        ctx.addEllipseInRect(CGRectMake(20, 20, 20, 20));
        ctx.clip();
        ctx.fillRect(CGRectMake(0, 20, 40, 20));
    }
    EXPECT_PIXEL(image, 15, 15, 0xFF00FF00);
    EXPECT_PIXEL(image, 5, 15, kBlack);
    EXPECT_PIXEL(image, 25, 5, kBlack);
    EXPECT_PIXEL(image, 30, 30, 0xFF00FF00);
    EXPECT_PIXEL(image, 21, 21, kBlack);
}

// These checks need WenQuanYi Micro Hei, the system font here, and DejaVu Sans to be found on the
// machine that runs them.
TEST(GraphicsContextTest, FontsByNameAndSystemFonts) {
    const platform::UIFont bold = platform::UIFont::boldSystemFontOfSize(14);
    EXPECT_EQ(bold.familyName(), "WenQuanYi Micro Hei");
    EXPECT_TRUE(bold.isBold());
    EXPECT_EQ(bold.pointSize(), 14);
    EXPECT_GE(bold.lineHeight(), 14);

    // The name a bold font reports must lead back to the same family and weight, so names can be
    // stored and looked up again at another size.
    auto again = platform::UIFont::fontWithName(bold.fontName(), 20);
    ASSERT_TRUE(again.has_value());
    EXPECT_TRUE(again->isBold());
    EXPECT_EQ(again->familyName(), "WenQuanYi Micro Hei");

    // The name is given in lower case, while the font found reports its family in its proper
    // spelling: the lookup ignores case.
    auto byFamily = platform::UIFont::fontWithName("dejavu sans", 12);
    ASSERT_TRUE(byFamily.has_value());
    EXPECT_EQ(byFamily->familyName(), "DejaVu Sans");
    EXPECT_FALSE(byFamily->isBold());

    // A name that is not found gives no font at all, not a substitute, so callers must check the
    // result. The same holds for an empty name and for a weight suffix with no family before it.
    EXPECT_FALSE(platform::UIFont::fontWithName("Arial", 12).has_value());
    EXPECT_FALSE(platform::UIFont::fontWithName("", 12).has_value());
    EXPECT_FALSE(platform::UIFont::fontWithName("-Bold", 12).has_value());
}

// Laid-out lines are kept between measurements; each font, width and
// break mode still gets its own, asked in any order.
TEST(GraphicsContextTest, WrappedSizesDependOnFontWidthAndModeOnly) {
    using platform::UIFont;
    using platform::UILineBreakMode;
    const std::string text = "上证指数 深证成指 沪深三百 中小板指";
    struct Case {
        UIFont font;
        double width;
        UILineBreakMode mode;
    };
    // Neighbouring cases differ in one thing only: size, weight, width or break mode. A width of 0
    // sets no limit, which is why the 120-wide case is expected to be taller than the same font at
    // width 0.
    const Case cases[] = {
        {UIFont::systemFontOfSize(14), 0, UILineBreakMode::WordWrap},
        {UIFont::systemFontOfSize(28), 0, UILineBreakMode::WordWrap},
        {UIFont::boldSystemFontOfSize(28), 0, UILineBreakMode::WordWrap},
        {UIFont::systemFontOfSize(28), 120, UILineBreakMode::WordWrap},
        {UIFont::systemFontOfSize(28), 120, UILineBreakMode::CharacterWrap},
    };
    std::vector<CGSize> first;
    for (const Case& c : cases) first.push_back(c.font.sizeWithText(text, c.width, c.mode));
    EXPECT_GT(first[1].width, first[0].width * 1.8) << "twice the size, about twice as wide";
    EXPECT_GT(first[3].height, first[1].height) << "a narrow box wraps";
    EXPECT_LE(first[3].width, 120);
    // Asked again in reverse order: the same answers.
    for (std::size_t i = std::size(cases); i-- > 0;) {
        // The index is tested before it is lowered, so the body sees 4 down to 0 and the unsigned
        // value is not used after it wraps.
        const CGSize again = cases[i].font.sizeWithText(text, cases[i].width, cases[i].mode);
        EXPECT_EQ(again.width, first[i].width) << i;
        EXPECT_EQ(again.height, first[i].height) << i;
    }
}

TEST(GraphicsContextTest, CjkTextIsDrawnInTheFillColourInsideItsMeasuredBox) {
    const platform::UIFont font = platform::UIFont::systemFontOfSize(20);
    const std::string text = "上证指数";
    const CGSize measured = font.sizeWithText(text);
    // CJK glyphs are one em wide in this font; a fallback box glyph would not be.
    EXPECT_NEAR(measured.width, 80, 1);

    QImage image = blackImage(120, 50);
    CGSize drawn;
    {
        CGContext ctx(image);
        ctx.setFillColor(CGColor{1, 1, 0, 1});
        drawn = ctx.drawText(text, CGPointMake(10, 10), font);
    }
    // Drawing must report the very size that measuring gave, with no tolerance, so that a layout
    // made from measured sizes fits what is drawn.
    EXPECT_EQ(drawn.width, measured.width);
    EXPECT_EQ(drawn.height, measured.height);
    const QRect ink = inkBounds(image, kBlack);
    ASSERT_FALSE(ink.isEmpty());
    EXPECT_GE(ink.left(), 10);
    EXPECT_GE(ink.top(), 10);
    EXPECT_LE(ink.right(), 10 + measured.width);
    EXPECT_LE(ink.bottom(), 10 + measured.height);
    // Each character is 20 wide, so three of them could span no more than 60. More than 70 needs
    // all four.
    EXPECT_GT(ink.width(), 70);  // all four characters are there
    EXPECT_GT(ink.height(), 14);
    // Some pixel is fully the fill colour.
    bool solid = false;
    for (int y = ink.top(); y <= ink.bottom(); ++y)
        for (int x = ink.left(); x <= ink.right(); ++x) solid |= near(image.pixel(x, y), 0xFFFFFF00, 10);
    EXPECT_TRUE(solid);
}

// The fill is red and the stroke blue on black, so each channel shows by itself whether that kind
// of ink was put down. The limit of 128 ignores weak antialiased edges.
TEST(GraphicsContextTest, TextDrawingModesDecideWhatInkAppears) {
    struct Case {
        const char* name;
        platform::CGTextDrawingMode mode;
        bool fillColourInk, strokeColourInk;
    };
    const Case cases[] = {
        {"fill", platform::CGTextDrawingMode::Fill, true, false},
        {"stroke", platform::CGTextDrawingMode::Stroke, false, true},
        {"invisible", platform::CGTextDrawingMode::Invisible, false, false},
        {"clip only", platform::CGTextDrawingMode::Clip, false, false},
    };
    const platform::UIFont font = platform::UIFont::boldSystemFontOfSize(24);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QImage image = blackImage(80, 40);
        CGSize size;
        {
            CGContext ctx(image);
            ctx.setFillColor(kRed);
            ctx.setStrokeColor(kBlue);
            ctx.setTextDrawingMode(c.mode);
            size = ctx.drawText("HM", CGPointMake(5, 5), font);
        }
        // Checked for the modes without ink as well: drawText still returns the width of the text
        // when nothing becomes visible.
        EXPECT_GT(size.width, 20);
        bool red = false, blue = false;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                red |= qRed(image.pixel(x, y)) > 128;
                blue |= qBlue(image.pixel(x, y)) > 128;
            }
        }
        EXPECT_EQ(red, c.fillColourInk);
        EXPECT_EQ(blue, c.strokeColourInk);
    }
}

TEST(GraphicsContextTest, TextInRectIsAlignedWrappedAndKeptInside) {
    const platform::UIFont font = platform::UIFont::systemFontOfSize(16);
    const double oneLine = font.sizeWithText("行情").width;
    struct Case {
        const char* name;
        platform::UITextAlignment alignment;
        double expectedLeft;  // of the 32-point wide text in a 200-wide box at x 20
    };
    // Two characters of 16 points make 32, so the text starts at 20 on the left, at 20 + 168 / 2 =
    // 104 in the centre and at 220 - 32 = 188 on the right.
    const Case cases[] = {
        {"left", platform::UITextAlignment::Left, 20},
        {"centre", platform::UITextAlignment::Center, 20 + (200 - oneLine) / 2},
        {"right", platform::UITextAlignment::Right, 220 - oneLine},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QImage image = blackImage(240, 40);
        CGSize size;
        {
            CGContext ctx(image);
            ctx.setFillColor(CGColor{1, 1, 1, 1});
            size = ctx.drawTextInRect("行情", CGRectMake(20, 5, 200, 30), font, platform::UILineBreakMode::WordWrap,
                                      c.alignment);
        }
        EXPECT_EQ(size.width, oneLine);
        const QRect ink = inkBounds(image, kBlack);
        // Ink starts a little inside a character's box, so its edges only come close to the
        // layout's, hence 2.5 points of play. The right edge needs + 1 because QRect's right() is
        // the last column itself.
        EXPECT_NEAR(ink.left(), c.expectedLeft, 2.5);
        EXPECT_NEAR(ink.right() + 1, c.expectedLeft + oneLine, 2.5);
    }

    // Wrapping: three lines of two characters fit a 40-wide box; only two
    // fit its height, so the third is not drawn.
    QImage image = blackImage(100, 100);
    CGSize size;
    {
        CGContext ctx(image);
        ctx.setFillColor(CGColor{1, 1, 1, 1});
        // Two characters take 32 of the 40 points and a third would need 48, so the text breaks
        // into three lines. The height has room for two lines and one point, far too little for
        // the third.
        size = ctx.drawTextInRect("上证指数深证", CGRectMake(0, 0, 40, 2 * font.lineHeight() + 1), font,
                                  platform::UILineBreakMode::WordWrap, platform::UITextAlignment::Left);
    }
    EXPECT_EQ(size.height, 2 * font.lineHeight());
    EXPECT_LE(size.width, 40);
    const QRect ink = inkBounds(image, kBlack);
    // The last inked row must be below the first line and above the end of the second. Together
    // the two checks say that the second line was drawn and the third was not.
    EXPECT_LT(ink.bottom(), 2 * font.lineHeight() + 1);
    EXPECT_GT(ink.bottom(), font.lineHeight());
    // Measuring takes a width but no height, so it counts all three lines where drawing in the box
    // reported two. Callers that need to know whether a text fits must compare the two.
    const CGSize measured = font.sizeWithText("上证指数深证", 40, platform::UILineBreakMode::WordWrap);
    EXPECT_EQ(measured.height, 3 * font.lineHeight());
}

TEST(GraphicsContextTest, ShowTextAdvancesTheTextPositionWithSpacing) {
    QImage image = blackImage(200, 40);
    CGContext ctx(image);
    ctx.setFillColor(CGColor{1, 1, 1, 1});
    ctx.setFont(platform::UIFont::systemFontOfSize(16));
    ctx.showTextAtPoint(10, 30, "ABC");
    const double plain = ctx.textPosition().x - 10;
    EXPECT_GT(plain, 20);
    ctx.setCharacterSpacing(4);
    ctx.showTextAtPoint(10, 30, "ABC");
    // The spacing is added after each character, the last included: three characters at 4 points
    // make 12 more than before.
    EXPECT_NEAR(ctx.textPosition().x - 10, plain + 12, 0.5);
    // Without a point of its own the text goes on from where the last one ended, so the position
    // moves past the end of the spaced "ABC".
    ctx.showText("D");
    EXPECT_GT(ctx.textPosition().x - 10, plain + 12);
    EXPECT_FALSE(inkBounds(image, kBlack).isEmpty());
}

// Lets a test draw inside a real Qt paint event: grab() on the widget calls paintEvent, which
// makes a context for the widget, makes it the current one and runs the test's function. That
// function must be set before the widget is painted, since calling an empty std::function throws.
class PaintedWidget : public QWidget {
public:
    std::function<void(CGContext&)> draw;
    // Turned off by the test that counts bitmaps, so that only what the drawing function does is
    // counted there.
    bool readsBack = true;
    std::shared_ptr<platform::UIImage> snapshot;

protected:
    void paintEvent(QPaintEvent*) override {
        CGContext ctx(*this);
        // Declared after the context, so it is destroyed first, and the current context is taken
        // back before the object it points to is gone.
        platform::UIGraphicsContextScope scope(&ctx);
        draw(ctx);
        if (readsBack) snapshot = ctx.createImage();
    }
};

TEST(GraphicsContextTest, WidgetContextDrawsOverTheWidgetAndReadsBack) {
    PaintedWidget widget;
    widget.resize(50, 30);
    // Tells Qt that the widget paints all its pixels itself and needs no background. The drawing
    // function keeps that promise by filling the whole 50 by 30.
    widget.setAttribute(Qt::WA_OpaquePaintEvent);
    widget.draw = [](CGContext& ctx) {
        EXPECT_EQ(platform::UIGraphicsGetCurrentContext(), &ctx);
        EXPECT_EQ(ctx.bounds().size.width, 50);
        ctx.setFillColor(kRed);
        ctx.fillRect(CGRectMake(0, 0, 50, 30));
        ctx.setStrokeColor(kBlue);
        ctx.strokeLineSegment(CGPointMake(0, 10), CGPointMake(50, 10));
    };
    // grab() renders the widget into a pixmap without showing a window, and the expectations
    // inside the drawing function run during this call.
    const QImage shot = widget.grab().toImage().convertToFormat(QImage::Format_ARGB32);
    EXPECT_PIXEL(shot, 5, 5, 0xFFFF0000);
    EXPECT_PIXEL(shot, 5, 10, 0xFF0000FF);
    ASSERT_TRUE(widget.snapshot);
    EXPECT_EQ(widget.snapshot->size().width, 50);
    EXPECT_EQ(platform::UIGraphicsGetCurrentContext(), nullptr);
}

// Most views draw only their background: their drawing pass takes no
// bitmap and leaves the widget's pixels as they were.
TEST(GraphicsContextTest, AWidgetPassMakesItsBitmapOnlyWhenItDraws) {
    struct Case {
        const char* name;
        std::function<void(CGContext&)> draw;
        bool makesBitmap;
        QRgb pixel;  // at (5, 5), over the widget's white
    };
    // The fill and the saved state are the cases that need a bitmap; setting a colour or width and
    // asking for the size must not. Saving makes one even though no pixel changes, so its expected
    // pixel is still the widget's white.
    const Case cases[] = {
        {"nothing", [](CGContext&) {}, false, 0xFFFFFFFF},
        {"state and size only",
         [](CGContext& ctx) {
             ctx.setFillColor(kRed);
             ctx.setLineWidth(3);
             EXPECT_EQ(ctx.bounds().size.width, 50);
         },
         false, 0xFFFFFFFF},
        {"a fill", [](CGContext& ctx) {
             ctx.setFillColor(kRed);
             ctx.fillRect(CGRectMake(0, 0, 10, 10));
         },
         true, 0xFFFF0000},
        {"a saved state", [](CGContext& ctx) {
             ctx.saveGState();
             ctx.restoreGState();
         },
         true, 0xFFFFFFFF},
    };
    for (const Case& c : cases) {
        PaintedWidget widget;
        widget.resize(50, 30);
        // Qt now fills the widget with the white palette colour before paintEvent runs. That gives
        // the untouched cases a known colour to be compared with.
        widget.setAutoFillBackground(true);
        widget.setPalette(QPalette(Qt::white));
        widget.draw = c.draw;
        widget.readsBack = false;
        // The counter is a running total that other paints may already have raised, so only the
        // difference over this grab is compared.
        const std::uint64_t before = CGContext::widgetBitmapsMade();
        const QImage shot = widget.grab().toImage().convertToFormat(QImage::Format_ARGB32);
        EXPECT_EQ(CGContext::widgetBitmapsMade() - before, c.makesBitmap ? 1u : 0u) << c.name;
        EXPECT_PIXEL(shot, 5, 5, c.pixel) << c.name;
    }
}

TEST(GraphicsContextTest, CurrentContextsNest) {
    QImage a = blackImage(4, 4), b = blackImage(4, 4);
    CGContext ca(a), cb(b);
    EXPECT_EQ(platform::UIGraphicsGetCurrentContext(), nullptr);
    {
        platform::UIGraphicsContextScope outer(&ca);
        {
            platform::UIGraphicsContextScope inner(&cb);
            EXPECT_EQ(platform::UIGraphicsGetCurrentContext(), &cb);
        }
        // Leaving the inner scope brings back the outer context rather than none. Scopes must
        // therefore end in the reverse order of their making, which nested blocks guarantee.
        EXPECT_EQ(platform::UIGraphicsGetCurrentContext(), &ca);
    }
    EXPECT_EQ(platform::UIGraphicsGetCurrentContext(), nullptr);
    platform::UIGraphicsPopContext();  // an extra pop is harmless
    EXPECT_EQ(platform::UIGraphicsGetCurrentContext(), nullptr);
}

TEST(GraphicsContextTest, ImagesLoadFromTheBundleAndDrawIntoTheCurrentContext) {
    EXPECT_EQ(platform::UIImage::imageNamed("NoSuchImage.png"), nullptr);
    EXPECT_EQ(platform::UIImage::imageNamed(""), nullptr);
    auto back = platform::UIImage::imageNamed("QMBInnerBack.png");
    ASSERT_NE(back, nullptr);
    // The same object comes back, not merely an equal picture: pointers are compared.
    EXPECT_EQ(platform::UIImage::imageNamed("QMBInnerBack.png"), back);  // cached
    EXPECT_EQ(back->size().width, 4);
    EXPECT_EQ(back->size().height, 64);

    QImage solid(2, 2, QImage::Format_ARGB32_Premultiplied);
    solid.fill(qRgb(0, 200, 0));
    auto green = platform::graphics::makeImage(solid);
    // Gives a separate image object with the same size and pixels. It is the copy that is drawn in
    // the box below, so its content is checked there.
    auto copy = platform::UIImage::imageWithBitmapOf(*green);
    ASSERT_NE(copy, green);
    EXPECT_EQ(copy->size().width, 2);

    QImage image = blackImage(30, 30);
    green->drawInRect(CGRectMake(0, 0, 10, 10));  // no current context: nothing
    {
        CGContext ctx(image);
        platform::UIGraphicsContextScope scope(&ctx);
        copy->drawInRect(CGRectMake(0, 0, 10, 10));
        // The picture keeps its own 2 by 2 size here and covers pixels 20 and 21, so (22, 22)
        // stays black. Half alpha over black turns green 200 into 100.
        green->drawAtPoint(CGPointMake(20, 20), platform::CGBlendMode::Normal, 0.5);
    }
    EXPECT_PIXEL(image, 9, 9, qRgb(0, 200, 0));
    EXPECT_PIXEL(image, 10, 10, kBlack);
    EXPECT_PIXEL(image, 21, 21, qRgb(0, 100, 0));
    EXPECT_PIXEL(image, 22, 22, kBlack);
}

// A picture stretched over a box and text drawn in a font are kept ready
// for the paints that follow; they must land on exactly the pixels QPainter
// itself draws, with the context's render hints, each time.
TEST(GraphicsContextTest, KeptPicturesAndTextsDrawTheSamePixelsEveryTime) {
    QImage picture(7, 5, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x) picture.setPixel(x, y, qPremultiply(qRgba(40 * x, 50 * y, 200 - 20 * x, 255 - 30 * x)));
    // The way through a format without alpha makes each pixel opaque and then returns to the
    // common format, giving a picture of the same size with nothing to see through.
    QImage opaque = picture.convertToFormat(QImage::Format_RGB32).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const auto seeThrough = platform::graphics::makeImage(picture);
    const auto solid = platform::graphics::makeImage(opaque);
    const platform::UIFont font = platform::UIFont::boldSystemFontOfSize(18);
    const QPainter::RenderHints hints =
        QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform;
    struct Case {
        const char* name;
        std::function<void(CGContext&)> draw;
        std::function<void(QPainter&)> reference;
    };
    // The returned function holds a reference to the image, not a copy, so the two shared pointers
    // above must live as long as the table of cases. They are drawn through a scope because
    // drawInRect paints into the current context.
    const auto stretched = [](const platform::UIImage& image, CGRect box, double alpha) {
        return [&image, box, alpha](CGContext& ctx) {
            platform::UIGraphicsContextScope scope(&ctx);
            image.drawInRect(box, platform::CGBlendMode::Normal, alpha);
        };
    };
    const auto painted = [](const QImage& image, QRectF box, double alpha) {
        return [image, box, alpha](QPainter& p) {
            p.setOpacity(alpha);
            p.drawImage(box, image);
        };
    };
    const Case cases[] = {
        {"see-through picture on whole pixels", stretched(*seeThrough, CGRectMake(3, 4, 40, 17), 1),
         painted(picture, QRectF(3, 4, 40, 17), 1)},
        {"opaque picture on whole pixels", stretched(*solid, CGRectMake(0, 0, 61, 33), 1),
         painted(opaque, QRectF(0, 0, 61, 33), 1)},
        {"opaque picture between pixels", stretched(*solid, CGRectMake(2.5, 1.25, 30.5, 20), 1),
         painted(opaque, QRectF(2.5, 1.25, 30.5, 20), 1)},
        {"half-seen picture", stretched(*seeThrough, CGRectMake(3, 4, 40, 17), 0.5),
         painted(picture, QRectF(3, 4, 40, 17), 0.5)},
        {"text centred in a box",
         [&font](CGContext& ctx) {
             ctx.setFillColor(kGreen);
             ctx.drawTextInRect("10.94 万", CGRectMake(4, 6, 80, 30), font, platform::UILineBreakMode::WordWrap,
                                platform::UITextAlignment::Center);
         },
         [&font](QPainter& p) {
             const QFont& f = font.impl().font;
             // The context places text by its box while QPainter wants the baseline. The reference
             // therefore adds the ascender to the top of the box, 6, and centres by hand: the left
             // edge 4 plus half of what the text leaves of the 80.
             const double width = QFontMetricsF(f).horizontalAdvance(QString::fromUtf8("10.94 万"));
             p.setFont(f);
             p.setPen(QColor(0, 255, 0));
             p.drawText(QPointF(4 + (80 - width) / 2, 6 + font.ascender()), QString::fromUtf8("10.94 万"));
         }},
        {"text at a point",
         [&font](CGContext& ctx) {
             ctx.setFillColor(kRed);
             ctx.drawText("-0.86%", CGPointMake(1.5, 2), font);
         },
         [&font](QPainter& p) {
             p.setFont(font.impl().font);
             p.setPen(QColor(255, 0, 0));
             p.drawText(QPointF(1.5, 2 + font.ascender()), QStringLiteral("-0.86%"));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QImage expected = blackImage(90, 40);
        {
            QPainter p(&expected);
            p.setRenderHints(hints);
            c.reference(p);
        }
        // The first round may prepare what is kept and the second may use it, and both must match
        // the reference exactly. Each starts from a fresh black image, so the second cannot pass
        // on pixels left by the first.
        for (int paint = 0; paint < 2; ++paint) {
            QImage image = blackImage(90, 40);
            {
                CGContext ctx(image);
                c.draw(ctx);
            }
            EXPECT_TRUE(image == expected) << "paint " << paint;
        }
    }
}

}  // namespace

namespace {

// Angles grow clockwise on screen (towards +y); clockwise 1 runs the other way.
TEST(GraphicsContextTest, ArcsRunTheAskedWayFromTheCurrentPoint) {
    struct Case {
        const char* name;
        double start, end;
        int clockwise;
        bool below, above;  // filled below or above the centre
    };
    const double pi = 3.14159265358979;
    // With y pointing down, angles that grow from 0 to pi pass through the bottom. Going from pi
    // to 0 with growing angles runs on past pi over the top. The full turn uses 6.283, just short
    // of two pi, so that it remains a real sweep.
    const Case cases[] = {
        {"0 to pi, angles growing: the lower half", 0, pi, 0, true, false},
        {"0 to pi the other way: the upper half", 0, pi, 1, false, true},
        {"pi to 0 growing wraps over the upper half", pi, 0, 0, false, true},
        {"a full turn", 0, 6.283, 0, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QImage image = blackImage(40, 40);
        {
            CGContext ctx(image);
            ctx.setFillColor(kRed);
            // Starting at the centre makes the shape a pie: a line leads to the start of the arc
            // and closing the path leads back. The probes are 10 above and below the centre, well
            // inside the radius of 15.
            ctx.moveToPoint(20, 20);
            ctx.addArc(20, 20, 15, c.start, c.end, c.clockwise);
            ctx.closePath();
            ctx.fillPath();
        }
        EXPECT_EQ(image.pixel(20, 30) == 0xFFFF0000, c.below);
        EXPECT_EQ(image.pixel(20, 10) == 0xFFFF0000, c.above);
    }
}

TEST(GraphicsContextTest, AnArcWithoutACurrentPointStartsAtItsOwnStart) {
    QImage image = blackImage(40, 40);
    {
        CGContext ctx(image);
        ctx.setStrokeColor(kRed);
        ctx.setLineWidth(3);
        // The arc runs from (30, 20) through one radian to about (25.4, 28.4). With no current
        // point before it, no joining line may be added.
        ctx.addArc(20, 20, 10, 0, 1, 0);
        ASSERT_TRUE(ctx.currentPoint());
        // The current point is the arc's end (the curve is an approximation).
        EXPECT_NEAR(ctx.currentPoint()->x, 20 + 10 * std::cos(1.0), 0.01);
        EXPECT_NEAR(ctx.currentPoint()->y, 20 + 10 * std::sin(1.0), 0.01);
        ctx.strokePath();
    }
    EXPECT_PIXEL(image, 30, 21, 0xFFFF0000);  // on the arc near its start
    EXPECT_PIXEL(image, 5, 5, kBlack);        // no line from the origin
    // Halfway along a line from the origin to the arc's start at (30, 20), so it would be red if
    // the arc had been joined to the origin.
    EXPECT_PIXEL(image, 15, 10, kBlack);
}

TEST(GraphicsContextTest, ScalingLastsUntilTheStateIsRestored) {
    QImage image = blackImage(40, 40);
    {
        CGContext ctx(image);
        ctx.setFillColor(kGreen);
        ctx.saveGState();
        ctx.scaleCTM(1, 0.5);
        ctx.fillRect(CGRectMake(0, 0, 10, 40));  // 20 high on the image
        // Without the restore the second box would also end at row 20, and the probe at (25, 35)
        // would stay black.
        ctx.restoreGState();
        ctx.fillRect(CGRectMake(20, 0, 10, 40));
    }
    EXPECT_PIXEL(image, 5, 15, 0xFF00FF00);
    EXPECT_PIXEL(image, 5, 25, kBlack);
    EXPECT_PIXEL(image, 25, 35, 0xFF00FF00);
}

TEST(GraphicsContextTest, ARadialGradientFillsItsCircleAndNothingOutside) {
    struct Case {
        const char* name;
        int options;
        bool outside;
    };
    const Case cases[] = {{"no extension", 0, false},
                          {"drawn past the end", platform::kCGGradientDrawsAfterEndLocation, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QImage image = blackImage(60, 60);
        {
            CGContext ctx(image);
            ctx.drawRadialGradient({{kRed, kBlue}, {0.0, 1.0}}, CGPointMake(30, 30), 0, CGPointMake(30, 30), 20,
                                   c.options);
        }
        const QRgb centre = image.pixel(30, 30);
        // The middle of this pixel is about 0.7 from the gradient's centre, or 0.035 of the radius
        // of 20, which leaves red near 246. Pure red is not to be expected.
        EXPECT_GT(qRed(centre), 240);
        // About 18.5 of the 20 points out, still inside the circle and more than nine tenths of
        // the way to blue. The probe at (2, 2) is almost 40 away and takes paint only when the
        // last colour is extended.
        const QRgb rim = image.pixel(30, 48);
        EXPECT_GT(qBlue(rim), qRed(rim));
        EXPECT_EQ(image.pixel(2, 2) != kBlack, c.outside);
    }
}

TEST(GraphicsContextTest, ARadialGradientUnderAScaleIsAnEllipse) {
    QImage image = blackImage(60, 60);
    {
        CGContext ctx(image);
        ctx.scaleCTM(1, 0.5);
        // The scale halves y, so the centre given as (30, 60) lands on (30, 30) and the circle of
        // radius 20 becomes 20 wide and 10 high on each side. Both ends are red, so only the shape
        // decides the pixels: 8 down counts as 16 and is inside.
        ctx.drawRadialGradient({{kRed, kRed}, {0.0, 1.0}}, CGPointMake(30, 60), 0, CGPointMake(30, 60), 20, 0);
    }
    EXPECT_PIXEL(image, 45, 30, 0xFFFF0000);  // 15 right: inside the 20 radius
    EXPECT_PIXEL(image, 30, 45, kBlack);      // 15 down is 30 in the scaled space: outside
    EXPECT_PIXEL(image, 30, 38, 0xFFFF0000);
}

}  // namespace

// Tall vertical lines and boxes with tall sides paint exactly the pixels
// Qt's antialiased stroke of the same path gives (the path moved half a
// device pixel across for odd widths), whatever the caps, joins, widths,
// direction and scale.
TEST(GraphicsContextTest, TallStrokesPaintTheSamePixelsAsTheAntialiasedStrokeOfTheirPath) {
    struct Case {
        const char* name;
        bool box;  // else a line from (x, top) to (x, bottom)
        // A box uses all four as its edges. A line runs along x and leaves right unused at 0, and
        // its top may be larger than its bottom, which means that it is drawn upwards.
        double x, top, right, bottom;
        double width, scale;
        platform::CGLineCap cap;
        platform::CGLineJoin join;
        CGColor colour;
    };
    using Cap = platform::CGLineCap;
    using Join = platform::CGLineJoin;
    const CGColor orange{1, 0.5f, 0, 1};
    const Case cases[] = {
        {"volume bar's line, butt", false, 10, 5, 0, 140, 1, 1, Cap::Butt, Join::Miter, orange},
        {"line drawn upwards, round", false, 10, 140, 0, 5, 1, 1, Cap::Round, Join::Miter, orange},
        {"line, square caps, fractional ends", false, 12, 5.3, 0, 131.7, 1, 1, Cap::Square, Join::Miter, orange},
        {"line two pixels wide", false, 10, 5, 0, 140, 2, 1, Cap::Round, Join::Miter, orange},
        {"line three pixels wide", false, 10, 5, 0, 140, 3, 1, Cap::Square, Join::Miter, orange},
        {"line at twice the pixels", false, 10, 3, 0, 70, 1, 2, Cap::Round, Join::Miter, orange},
        {"line at 1.5 the pixels", false, 10, 3, 0, 90, 1, 1.5, Cap::Butt, Join::Miter, orange},
        {"see-through line", false, 10, 5, 0, 140, 1, 1, Cap::Butt, Join::Miter, CGColor{1, 0.5f, 0, 0.5f}},
        {"volume bar's outline, bevel", true, 20, 30, 26, 150, 1, 1, Cap::Round, Join::Bevel, orange},
        {"outline, miter", true, 20, 30, 26, 150, 1, 1, Cap::Butt, Join::Miter, orange},
        {"outline, round joins, two wide", true, 20, 30, 28, 150, 2, 1, Cap::Butt, Join::Round, orange},
        {"outline at twice the pixels", true, 10, 15, 13, 75, 1, 2, Cap::Round, Join::Bevel, orange},
        {"outline too short to split", true, 20, 30, 26, 45, 1, 1, Cap::Butt, Join::Bevel, orange},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QImage drawn(64, 160, QImage::Format_ARGB32_Premultiplied);
        drawn.fill(qRgb(40, 60, 80));
        QImage expected = drawn;
        {
            CGContext ctx(drawn);
            ctx.scaleCTM(c.scale, c.scale);
            ctx.setStrokeColor(c.colour);
            ctx.setLineWidth(c.width);
            ctx.setLineCap(c.cap);
            ctx.setLineJoin(c.join);
            if (c.box) {
                // The table holds edges while the call takes a size, hence the differences. The
                // box from 20 to 26 and 30 to 150 is 6 wide and 120 high.
                ctx.strokeRect(CGRectMake(c.x, c.top, c.right - c.x, c.bottom - c.top));
            } else {
                ctx.beginPath();
                ctx.moveToPoint(c.x, c.top);
                ctx.addLineToPoint(c.x, c.bottom);
                ctx.strokePath();
            }
        }
        {
            QPainter painter(&expected);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.scale(c.scale, c.scale);
            QPen pen(platform::graphics::toQColor(c.colour));
            pen.setWidthF(c.width);
            // A new QPen has square caps and bevel joins, so both must be set from the case, or
            // the reference would draw other ends and corners than the context.
            pen.setCapStyle(c.cap == Cap::Round ? Qt::RoundCap : c.cap == Cap::Square ? Qt::SquareCap : Qt::FlatCap);
            pen.setJoinStyle(c.join == Join::Round ? Qt::RoundJoin : c.join == Join::Bevel ? Qt::BevelJoin : Qt::MiterJoin);
            pen.setMiterLimit(5);
            painter.setPen(pen);
            // The shift depends on the width in device pixels. Width 1 at scale 1 is odd and moves
            // by 0.5, and so does width 3. Width 1 at scale 2 gives 2, which is even, and at scale
            // 1.5 gives no whole number, so neither moves. The offset is divided by the scale
            // because the path is in scaled units.
            const double device = c.width * c.scale;
            const bool odd = std::abs(device - std::round(device)) < 1e-9 && static_cast<int>(std::round(device)) % 2 == 1;
            const double off = odd ? 0.5 / c.scale : 0;
            QPainterPath path;
            if (c.box) {
                // A box has sides in both directions and so moves right and down. The vertical
                // line below moves only across and keeps its ends, otherwise its caps would land
                // on other rows.
                path.addRect(QRectF(c.x + off, c.top + off, c.right - c.x, c.bottom - c.top));
            } else {
                path.moveTo(c.x + off, c.top);
                path.lineTo(c.x + off, c.bottom);
            }
            painter.drawPath(path);
        }
        int differing = 0;
        QPoint first(-1, -1);
        for (int y = 0; y < drawn.height(); ++y)
            for (int x = 0; x < drawn.width(); ++x)
                if (drawn.pixel(x, y) != expected.pixel(x, y) && differing++ == 0) first = QPoint(x, y);
        EXPECT_EQ(differing, 0) << "first at " << first.x() << "," << first.y();
        // Equal images alone would also pass if neither side had drawn anything. The probe is at y
        // 30 in the case's own units, a height that each line and box in the table reaches.
        EXPECT_NE(drawn.pixel(static_cast<int>(c.x * c.scale), static_cast<int>(60 * c.scale / 2)), qRgb(40, 60, 80))
            << "the stroke is there";
    }
}

// While the drawn-text checks record, each text run of a view's paint is
// kept with the ink of its glyphs, what of it was drawn, its clip and its
// size, and each opaque picture or fill as a cover; a new paint of the view
// replaces its entries; nothing is kept outside a recording, outside a
// paint, or for ink the mode does not put down.
TEST(GraphicsContextTest, ARecordingKeepsTheTextsAndCoversOfEachViewsLastPaint) {
    using platform::DrawnText;
    const platform::UIFont font = platform::UIFont::boldSystemFontOfSize(14);
    const QFontMetricsF metrics(font.impl().font);
    // The tight bounds are measured from the baseline, with negative y above it. Moving them by
    // the text's x and by its top plus the ascender gives the ink's place in the image, the form
    // in which a recording reports it.
    const auto ink = [&](const QString& text, double x, double top) {
        const QRectF r = metrics.tightBoundingRect(text).translated(x, top + font.ascender());
        return CGRectMake(r.x(), r.y(), r.width(), r.height());
    };
    QImage image = blackImage(300, 100);
    // Only the addresses matter: they stand for two views as owners of paints, and the values are
    // not read.
    const int viewA = 0, viewB = 0;
    {
        CGContext outside(image);
        outside.drawText("unrecorded", CGPointMake(0, 0), font);
    }
    // The recording lasts as long as this object, which is the rest of the test. It is made after
    // the first text is drawn, so that text must not turn up in it.
    const platform::DrawnTextRecording recording;
    {
        CGContext notPainting(image);
        notPainting.drawText("no view", CGPointMake(0, 0), font);
    }
    EXPECT_TRUE(recording.entries().empty()) << "outside a recording or a paint";
    // Stands in for one paint of a view. The scope names the owner and surrounds the context's
    // whole life, so everything drawn by the function is put down to that view, and a second call
    // for the same owner begins its entries anew.
    const auto paint = [&](const void* owner, const std::function<void(CGContext&)>& draw) {
        const platform::drawntext::PaintScope scope(owner);
        CGContext ctx(image);
        draw(ctx);
    };
    paint(&viewA, [&](CGContext& c) {
        c.drawText("收3050.12", CGPointMake(10, 5), font);
        c.saveGState();
        c.clipToRect(CGRectMake(0, 0, 60, 40));
        // At 70 wide the text breaks at the space, and the height of 20 holds a single line. The
        // entry keeps the full text but shows only the first line with its trailing space. The
        // clip to 60 by 40 is reported as the room.
        c.drawTextInRect("综合排名 沪深A股", CGRectMake(10, 30, 70, 20), font, platform::UILineBreakMode::WordWrap,
                         platform::UITextAlignment::Left);
        c.restoreGState();
        c.setTextDrawingMode(platform::CGTextDrawingMode::Invisible);
        c.drawText("unseen", CGPointMake(10, 60), font);
        c.setTextDrawingMode(platform::CGTextDrawingMode::Fill);
        c.setFillColor(CGColor{0, 0, 0, 0.3f});
        // Covers everything, but at alpha 0.3 the texts below still show, so it must not be kept
        // as a cover. The opaque red fill after it must.
        c.fillRect(CGRectMake(0, 0, 300, 100));
        c.setFillColor(kRed);
        c.fillRect(CGRectMake(200, 10, 40, 20));
        c.drawImage(CGRectMake(250, 60, 30, 30), *platform::graphics::makeImage(blackImage(3, 3)));
    });
    paint(&viewB, [&](CGContext& c) { c.drawText("量比", CGPointMake(0, 0), platform::UIFont::systemFontOfSize(7)); });

    const std::vector<DrawnText> a = recording.entriesOf(&viewA);
    // The invisible text and the see-through fill have left no entry. The test stops here on
    // another count, because the entries are read by index below.
    ASSERT_EQ(a.size(), 4u) << "two texts, an opaque fill and a picture";
    EXPECT_EQ(a[0].kind, DrawnText::Kind::Text);
    EXPECT_EQ(a[0].text, "收3050.12");
    EXPECT_EQ(a[0].shown, "收3050.12");
    EXPECT_EQ(a[0].rect, ink("收3050.12", 10, 5));
    EXPECT_FALSE(a[0].roomLimited);
    EXPECT_EQ(a[0].pixelSize, 14);
    EXPECT_EQ(a[1].text, "综合排名 沪深A股");
    EXPECT_EQ(a[1].shown, "综合排名 ") << "the second line falls below the box";
    EXPECT_TRUE(a[1].roomLimited);
    EXPECT_EQ(a[1].room, CGRectMake(0, 0, 60, 40));
    EXPECT_EQ(a[2].kind, DrawnText::Kind::Cover);
    EXPECT_EQ(a[2].rect, CGRectMake(200, 10, 40, 20));
    EXPECT_EQ(a[3].kind, DrawnText::Kind::Cover);
    EXPECT_EQ(a[3].rect, CGRectMake(250, 60, 30, 30));
    const std::vector<DrawnText> b = recording.entriesOf(&viewB);
    ASSERT_EQ(b.size(), 1u);
    EXPECT_EQ(b[0].pixelSize, 7);

    // The four entries of the first view must give way to this one text, while those of the other
    // view, which was not painted again, stay.
    paint(&viewA, [&](CGContext& c) { c.drawText("3050", CGPointMake(0, 0), font); });
    ASSERT_EQ(recording.entriesOf(&viewA).size(), 1u) << "the new paint's alone";
    EXPECT_EQ(recording.entriesOf(&viewA)[0].text, "3050");
    EXPECT_EQ(recording.entriesOf(&viewB).size(), 1u);
}
