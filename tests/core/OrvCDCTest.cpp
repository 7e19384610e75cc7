/*
 * Renders into small in-memory bitmaps and reads pixels back, alongside direct checks of the state
 * that drawing calls leave in the platform context. Most cases share a fixture with a black
 * bitmap, a context on it and a wrapper bound to that context. They draw, check the context, call
 * finish() to end the pass and then probe the returned image; context checks come first because
 * finish() destroys the context. Cases with their own bitmap open a context in an inner block and
 * probe once that block has closed. Tolerances in the pixel helpers absorb rounding and
 * antialiasing.
 */
#include "core/QMBCMacDC.h"
#include "core/QMBCOrvCDC.h"
#include "platform/graphics/CGContext.h"
#include "platform/graphics/QtGraphics.h"

#include <QImage>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

namespace {

// The QRgb constants carry an opaque alpha byte and are for comparing with pixels read back from a
// bitmap.
constexpr QRgb kBlack = 0xFF000000;
constexpr QRgb kRed = 0xFFFF0000;
constexpr QRgb kGreen = 0xFF00FF00;
constexpr QRgb kBlue = 0xFF0000FF;
// The drawing calls take colours as 0xRRGGBB without an alpha byte, so these are separate from the
// QRgb values above.
constexpr std::uint32_t kRedInt = 0xFF0000;
constexpr std::uint32_t kGreenInt = 0x00FF00;
constexpr std::uint32_t kBlueInt = 0x0000FF;

// Compares red, green and blue one by one and ignores alpha. The default tolerance of 3 lets a
// half blend of 255 come out as either 127 or 128.
bool near(QRgb a, QRgb b, int tolerance = 3) {
    return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance &&
           std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

// The mask drops the alpha byte, so the text is six digits and fits the buffer with its
// terminator.
std::string hex(QRgb c) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%06X", c & 0xFFFFFF);
    return buf;
}

// A macro rather than a function, so that a failure is reported at the line of the probe itself.
// The arguments are evaluated again for the failure message, so they must have no side effects.
#define EXPECT_PIXEL_WITHIN(image, x, y, expected, tolerance)                                        \
    EXPECT_TRUE(near((image).pixel((x), (y)), (expected), (tolerance)))                               \
        << "pixel (" << (x) << ", " << (y) << ") is " << hex((image).pixel((x), (y))) << ", expected " \
        << hex(expected)
#define EXPECT_PIXEL(image, x, y, expected) EXPECT_PIXEL_WITHIN(image, x, y, expected, 3)
// Where a curve or slope crosses the pixel, most of it is painted.
constexpr int kEdge = 80;

// Grows a box around the pixels that differ from the background by more than 24 in some channel,
// which leaves out the faintest antialiasing. The result is empty when nothing was drawn. A given
// search area must lie inside the image, because each of its pixels is read.
QRect inkBounds(const QImage& image, QRgb background, QRect within = QRect()) {
    // A default-constructed QRect is null, so leaving out the argument searches the whole image.
    if (within.isNull()) within = image.rect();
    // Starts null; uniting a null QRect with a one-pixel rectangle gives that pixel, so the first
    // hit needs no special case.
    QRect box;
    for (int y = within.top(); y <= within.bottom(); ++y)
        for (int x = within.left(); x <= within.right(); ++x)
            if (!near(image.pixel(x, y), background, 24)) box |= QRect(x, y, 1, 1);
    return box;
}

// A black bitmap with a drawing context bound to it.
class OrvCDCTest : public ::testing::Test {
protected:
    // The wrapper is default-constructed with no current context in force, so it has to be bound
    // here explicitly.
    OrvCDCTest() : image(makeImage()), ctx(std::make_unique<platform::CGContext>(image)) { dc.InitDC(ctx.get()); }
    static QImage makeImage() {
        QImage i(200, 120, QImage::Format_ARGB32_Premultiplied);
        // A new QImage has uninitialised pixels; without the fill, probes for black would read
        // garbage.
        i.fill(kBlack);
        return i;
    }
    // Ends the drawing pass so that the bitmap can be read.
    const QImage& finish() {
        // Destroying the context completes the painting. The wrapper was bound to that context, so
        // nothing may be drawn through it afterwards.
        ctx.reset();
        return image;
    }

    // Declared before the context, which paints on it: members are destroyed in reverse order, so
    // the context goes first even when a test never calls finish().
    QImage image;
    std::unique_ptr<platform::CGContext> ctx;
    QMBCOrvCDC dc;
};

// A wrapper made with no current context stays unbound but still owns a font, a pen and a brush,
// so these can be checked without a bitmap.
TEST_F(OrvCDCTest, InitBindsTheCurrentContextAndTheBoldSystemFontOf14) {
    QMBCOrvCDC unbound;
    EXPECT_EQ(unbound.m_hDC, nullptr);
    ASSERT_TRUE(unbound.m_pFont && unbound.m_pFont->m_hFont);
    EXPECT_TRUE(unbound.m_pFont->m_hFont->isBold());
    EXPECT_EQ(unbound.m_pFont->GetFontWidth(), 14);
    EXPECT_EQ(unbound.m_pPen->m_nLineJoin, 2);
    EXPECT_EQ(unbound.m_pBrush->m_nBrushWidth, 1);

    // Makes the fixture's context current until the end of the test. The constructor below picks
    // it up, and so does the InitDC(nullptr) on the unbound wrapper.
    platform::UIGraphicsContextScope scope(ctx.get());
    QMBCOrvCDC bound;
    EXPECT_EQ(bound.m_hDC, ctx.get());

    unbound.InitDC(nullptr);  // nothing bound yet: takes the current context
    EXPECT_EQ(unbound.m_hDC, ctx.get());
    // A second context that is not the current one. It lets the last InitDC(nullptr) tell keeping
    // the binding apart from taking the current context again.
    QImage other(4, 4, QImage::Format_ARGB32_Premultiplied);
    platform::CGContext otherCtx(other);
    unbound.InitDC(&otherCtx);
    EXPECT_EQ(unbound.m_hDC, &otherCtx);
    unbound.InitDC(nullptr);  // already bound: kept
    EXPECT_EQ(unbound.m_hDC, &otherCtx);
}

// Size 1 and a null or empty name leave the default font of 14 in place, while size 2 already
// takes effect. The table runs the same rules through the factory, InitFont and SetFontName.
TEST_F(OrvCDCTest, FontNameAndSizeRules) {
    struct Case {
        const char* name;
        // Returns shared ownership, because each wrapper is local to its lambda and the font must
        // outlive it for the checks.
        std::function<std::shared_ptr<QMBCMacFont>()> make;
        int expectedSize;
    };
    const Case cases[] = {
        {"initWithFontName size 1", [] { return QMBCOrvCDC::initWithFontName("Arial", 1)->m_pFont; }, 14},
        {"initWithFontName no name", [] { return QMBCOrvCDC::initWithFontName(nullptr, 30)->m_pFont; }, 14},
        {"initWithFontName empty name", [] { return QMBCOrvCDC::initWithFontName("", 30)->m_pFont; }, 14},
        {"initWithFontName size 2", [] { return QMBCOrvCDC::initWithFontName("Arial", 2)->m_pFont; }, 2},
        {"InitFont size 1 keeps", [] {
             QMBCOrvCDC d;
             d.InitFont(0, "Arial", 1);
             return d.m_pFont;
         }, 14},
        {"InitFont size 2", [] {
             QMBCOrvCDC d;
             d.InitFont(0, "Arial", 2);
             return d.m_pFont;
         }, 2},
        {"InitFont empty name keeps", [] {
             QMBCOrvCDC d;
             d.InitFont(0, "", 20);
             return d.m_pFont;
         }, 14},
        {"SetFontName size 2", [] {
             QMBCOrvCDC d;
             d.SetFontName("Arial", 2);
             return d.m_pFont;
         }, 2},
        {"SetFontName size 1 keeps", [] {
             QMBCOrvCDC d;
             d.SetFontName("Arial", 1);
             return d.m_pFont;
         }, 14},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto font = c.make();
        ASSERT_TRUE(font && font->m_hFont);
        EXPECT_EQ(font->GetFontWidth(), c.expectedSize);
        // Holds for the Arial rows as well, so choosing a font by name is expected to keep it
        // bold.
        EXPECT_TRUE(font->m_hFont->isBold());
    }
}

// The pen and brush calls return the wrapper's own object and only change the context. The font
// call differs: it replaces m_pFont and returns the font that was there before.
TEST_F(OrvCDCTest, SelectingObjectsAppliesThemAndReturnsTheContextsOwn) {
    // The values chosen differ from the own pen's, so each one can be traced: width 3, cap 2 for
    // square, and join 1 for round.
    auto pen = QMBCMacPen::CreatePenWidth(3, 2, kRedInt);
    pen->SetJoin(1);
    EXPECT_EQ(dc.SelectObjectPen(pen), dc.m_pPen);
    EXPECT_EQ(ctx->lineWidth(), 3);
    EXPECT_EQ(ctx->lineCap(), platform::CGLineCap::Square);
    EXPECT_EQ(ctx->lineJoin(), platform::CGLineJoin::Round);
    EXPECT_EQ(ctx->strokeColor(), (platform::CGColor{1, 0, 0, 1}));
    EXPECT_EQ(dc.m_pPen->m_nLineWidth, 1.0f);  // the own pen is unchanged

    auto brush = QMBCMacBrush::CreateBrushWidth(1, 0, kBlueInt);
    EXPECT_EQ(dc.SelectObjectBrush(brush), dc.m_pBrush);
    EXPECT_EQ(ctx->fillColor(), (platform::CGColor{0, 0, 1, 1}));

    auto font = QMBCMacFont::CreateFontName("x", 20);
    // Taken before the call because selecting a font overwrites m_pFont; comparing with the member
    // afterwards would see the new font.
    auto previous = dc.m_pFont;
    EXPECT_EQ(dc.SelectObjectFont(font), previous);
    EXPECT_EQ(dc.m_pFont, font);
    // Selecting null changes nothing and still returns the current font.
    EXPECT_EQ(dc.SelectObjectFont(nullptr), font);
    EXPECT_EQ(dc.m_pFont, font);
}

// Each LineTo draws from the stored point and then moves it, so the calls depend on their order.
// Both overloads, with coordinates and with a point, are chained here.
TEST_F(OrvCDCTest, MoveToAndLineToDrawFromTheCurrentPoint) {
    const QMBCOrvPoint at = dc.MoveTo(10, 20, 0);
    EXPECT_EQ(at.x, 10);
    EXPECT_EQ(at.y, 20);
    EXPECT_EQ(dc.m_point.x, 10);
    EXPECT_EQ(dc.LineTo(60, 20, kRedInt), 0);
    const QMBCOrvPoint corner{60, 50};
    EXPECT_EQ(dc.LineTo(&corner, kGreenInt), 0);
    EXPECT_EQ(dc.m_point.y, 50);
    // The colour stays in the context's own pen.
    EXPECT_EQ(*dc.m_pPen->m_clLineColor, (platform::CGColor{0, 1, 0, 1}));

    // A fill in between empties the path: the next LineTo only sets the point.
    dc.FillRect(QMBCOrvRectMake(150, 100, 152, 102), kBlueInt);
    // Reaches (100, 50) without ink. A drawn segment from (60, 50) would have covered (80, 50),
    // which is probed as black below.
    dc.LineTo(100, 50, kRedInt);
    dc.LineTo(100, 80, kRedInt);
    const QImage& out = finish();
    EXPECT_PIXEL(out, 35, 20, kRed);
    // Rows 19 and 21 must stay black: a line of width 1 at y 20 has to fill one row of pixels, not
    // half of two.
    EXPECT_PIXEL(out, 35, 19, kBlack);
    EXPECT_PIXEL(out, 35, 21, kBlack);
    EXPECT_PIXEL(out, 60, 35, kGreen);
    EXPECT_PIXEL(out, 80, 50, kBlack);  // not drawn
    EXPECT_PIXEL(out, 100, 65, kRed);
}

// Line takes both its ends from the caller and leaves m_point alone, unlike LineTo. DrawLine
// resets the dash pattern of the context after drawing.
TEST_F(OrvCDCTest, LineLeavesTheCurrentPointAndDrawLineEndsSolid) {
    dc.MoveTo(5, 5, 0);
    dc.Line(10, 10, 60, 10, kRedInt);
    EXPECT_EQ(dc.m_point.x, 5);
    EXPECT_EQ(dc.m_point.y, 5);
    const QMBCOrvPoint from{10, 30}, to{60, 30};
    dc.Line(&from, &to, kGreenInt);

    // With false as the fifth argument the line comes out dashed; row 50 is the one sampled for
    // the dash pattern below.
    dc.DrawLine(10, 50, 60, 50, false, kBlueInt);
    EXPECT_TRUE(ctx->lineDash().empty());
    // Sets a dash beforehand, so the empty pattern after the next DrawLine shows that it clears
    // the dash rather than restoring the earlier one.
    dc.setDashLineMode(1);
    dc.DrawLine(10, 70, 60, 70, true, kBlueInt);
    EXPECT_TRUE(ctx->lineDash().empty());  // solid afterwards, not the earlier dash
    dc.Line(10, 90, 60, 90, kRedInt);

    const QImage& out = finish();
    std::string dashed, solid;
    // Character i stands for pixel 20 + i. The tolerance of 60 counts a pixel only when it is
    // about three quarters covered, so a half-covered one, roughly 127 off, reads as a gap.
    for (int x = 20; x < 32; ++x) {
        dashed += near(out.pixel(x, 50), kBlue, 60) ? '#' : '.';
        solid += near(out.pixel(x, 90), kRed, 60) ? '#' : '.';
    }
    // Dashes of 3 from x 10 (22-24, 28-30 in full); the round caps add half
    // a pixel at both ends.
    EXPECT_EQ(dashed, "..###...###.");
    // The red line is drawn after both DrawLine calls, so any dash left behind would show up as
    // gaps here.
    EXPECT_EQ(solid, std::string(12, '#'));
    EXPECT_PIXEL(out, 35, 10, kRed);
    EXPECT_PIXEL(out, 35, 30, kGreen);
}

// Mode -1 gives a solid line, while 0 and 7 give the same pattern: the number switches the dash on
// and does not set its length.
TEST_F(OrvCDCTest, DashLineModeSwitchesBetweenSolidAndThreeAndThree) {
    dc.setDashLineMode(0);
    EXPECT_EQ(ctx->lineDash(), (std::vector<double>{3, 3}));
    dc.setDashLineMode(-1);
    EXPECT_TRUE(ctx->lineDash().empty());
    dc.setDashLineMode(7);
    EXPECT_EQ(ctx->lineDash(), (std::vector<double>{3, 3}));
}

TEST_F(OrvCDCTest, ShapesDrawTheirGeometryAndRestoreTheState) {
    // Saved before the first shape and compared after the last, so a colour leaking from one of
    // the four calls is noticed.
    const platform::CGColor strokeBefore = ctx->strokeColor();
    const platform::CGColor fillBefore = ctx->fillColor();
    // The return values are not uniform: the rectangle gives 0 and the two ellipses give 1.
    EXPECT_EQ(dc.Rectangle(10, 10, 40, 30, kRedInt), 0);
    dc.FillRect(QMBCOrvRectMake(90, 40, 60, 10), kGreenInt);  // edges in either order
    EXPECT_EQ(dc.Ellipse(QMBCOrvRectMake(100, 60, 140, 100), kBlueInt), 1);
    EXPECT_EQ(dc.FilledEllipse(QMBCOrvRectMake(150, 60, 190, 100), kRedInt), 1);
    EXPECT_EQ(ctx->strokeColor(), strokeBefore);
    EXPECT_EQ(ctx->fillColor(), fillBefore);

    const QImage& out = finish();
    // Outline: the pixels on x = 10 and 40, y = 10 and 30.
    EXPECT_PIXEL(out, 25, 10, kRed);
    EXPECT_PIXEL(out, 25, 30, kRed);
    EXPECT_PIXEL(out, 10, 20, kRed);
    EXPECT_PIXEL(out, 40, 20, kRed);
    EXPECT_PIXEL(out, 25, 20, kBlack);
    EXPECT_PIXEL(out, 25, 9, kBlack);
    EXPECT_PIXEL(out, 41, 20, kBlack);
    // Fill: x 60..89, y 10..39.
    EXPECT_PIXEL(out, 60, 10, kGreen);
    // Fills exclude the right and bottom edges: 60 to 90 is 30 columns and ends at 89. The
    // outlined rectangle above does ink its far edges at 40 and 30.
    EXPECT_PIXEL(out, 89, 39, kGreen);
    EXPECT_PIXEL(out, 90, 20, kBlack);
    EXPECT_PIXEL(out, 75, 40, kBlack);
    // Ellipse outline only; the filled one is filled.
    EXPECT_PIXEL(out, 120, 80, kBlack);
    // The leftmost point of the ellipse, where the curve covers only part of the pixel; hence the
    // wide tolerance.
    EXPECT_PIXEL_WITHIN(out, 100, 80, kBlue, kEdge);
    EXPECT_PIXEL(out, 170, 80, kRed);
    // Near the corner of the bounding box, about 26 from the centre (170, 80) while the radius is
    // 20, so a filled rectangle would fail here.
    EXPECT_PIXEL(out, 151, 61, kBlack);
}

TEST_F(OrvCDCTest, FillRectBlendsAtTheAlphaInForceAndLeavesTheStateAsItWas) {
    // The charts' grid lines: fills at a context alpha, one after another.
    dc.SetDCAlpha(0.5f);
    // Width 3 and blue differ from what a red or green fill needs, so the checks below would
    // notice if FillRect left its own settings behind.
    ctx->setLineWidth(3);
    ctx->setFillColor(platform::CGColor{0, 0, 1, 1});
    dc.FillRect(QMBCOrvRectMake(10, 10, 20, 20), kRedInt);
    // Overlaps the first fill in columns 15 to 19, which is where the blending of two translucent
    // fills is measured.
    dc.FillRect(QMBCOrvRectMake(15, 10, 25, 20), kGreenInt);
    EXPECT_EQ(ctx->alpha(), 0.5);
    EXPECT_EQ(ctx->lineWidth(), 3.0);
    EXPECT_EQ(ctx->fillColor(), (platform::CGColor{0, 0, 1, 1}));
    // Back at full alpha the next fill has to be opaque, so the earlier 0.5 must not stick to the
    // wrapper.
    dc.SetDCAlpha(1.0f);
    dc.FillRect(QMBCOrvRectMake(30, 10, 40, 20), kRedInt);
    const QImage& out = finish();
    EXPECT_PIXEL(out, 12, 15, qRgb(128, 0, 0));
    // Red over black at 0.5 gives 128; the green fill halves that to 64 and adds 128 of its own.
    EXPECT_PIXEL(out, 17, 15, qRgb(64, 128, 0));
    EXPECT_PIXEL(out, 22, 15, qRgb(0, 128, 0));
    EXPECT_PIXEL(out, 35, 15, kRed);
}

// The percentage acts as the alpha for this one fill: 50 turns red over black into 128, and -1
// paints opaquely. The colour remains in the wrapper's own brush without that alpha, and the
// context alpha is 1 again afterwards.
TEST_F(OrvCDCTest, FillRectangleUsesTheAlphaPercentAndKeepsTheBrushColour) {
    dc.FillRectangle(QMBCOrvRectMake(10, 10, 50, 50), kRedInt, 50);
    dc.FillRectangle(QMBCOrvRectMake(60, 10, 100, 50), kRedInt, -1);
    EXPECT_EQ(*dc.m_pBrush->m_clBrushColor, (platform::CGColor{1, 0, 0, 1}));
    EXPECT_EQ(ctx->alpha(), 1.0);
    const QImage& out = finish();
    EXPECT_PIXEL(out, 30, 30, qRgb(128, 0, 0));
    EXPECT_PIXEL(out, 80, 30, kRed);
}

TEST_F(OrvCDCTest, FillRoundRectReachesTheEdgesWithRoundedCorners) {
    dc.FillRoundRect(QMBCOrvRectMake(20, 20, 80, 60), kGreenInt);
    // Narrow: 4 in from left and right, 2 from top and bottom.
    dc.FillRoundRect(QMBCOrvRectMake(120, 40, 140, 44), kRedInt);
    // Given with its edges swapped.
    dc.FillRoundRect(QMBCOrvRectMake(180, 100, 150, 80), kBlueInt);
    // Read after all three shapes, so a line width used while drawing them must not stay in the
    // context.
    EXPECT_EQ(ctx->lineWidth(), 1.0);
    const QImage& out = finish();
    struct Probe {
        int x, y;
        QRgb expected;
    };
    // Probes sit in pairs on both sides of an edge: row 20 is green and row 19 black, row 59 is
    // green and row 60 black. The narrow shape is probed at 121 and 138, one pixel inside its
    // ends, because those are rounded.
    const Probe probes[] = {
        {50, 20, kGreen}, {50, 59, kGreen}, {20, 40, kGreen}, {79, 40, kGreen}, {50, 40, kGreen},
        {50, 19, kBlack}, {50, 60, kBlack}, {19, 40, kBlack}, {80, 40, kBlack},
        {20, 20, kBlack}, {79, 59, kBlack},  // the corners are rounded off
        {121, 42, kRed},  {138, 42, kRed},   {119, 42, kBlack}, {140, 42, kBlack},
        {165, 90, kBlue}, {150, 90, kBlue},  {149, 90, kBlack}, {150, 80, kBlack},
    };
    // The macro prints the coordinates on failure, so the rows need no names or trace.
    for (const Probe& p : probes) EXPECT_PIXEL(out, p.x, p.y, p.expected);
}

TEST_F(OrvCDCTest, PolygonsNeedThreePointsAndUseTheirOwnPenOrBrush) {
    // The line between these points runs through (50, 50), which is probed as black below; drawing
    // it by mistake would show.
    const QMBCOrvPoint two[] = {{0, 0}, {100, 100}};
    dc.FillPolygon(two, 2, kRedInt);
    // The count is sufficient here, so this exercises the null check separately from the minimum
    // of three points.
    dc.FillPolygon(nullptr, 3, kRedInt);
    dc.DrawPolygon(two, 2, kRedInt);
    const QMBCOrvPoint triangle[] = {{20, 10}, {60, 90}, {10, 90}};
    dc.FillPolygon(triangle, 3, kGreenInt);
    const QMBCOrvPoint square[] = {{100, 10}, {150, 10}, {150, 60}, {100, 60}};
    dc.DrawPolygon(square, 4, kBlueInt);
    // Unlike LineTo and FillRectangle, the polygon calls leave the wrapper's own pen and brush
    // white, whatever colour was passed.
    EXPECT_EQ(*dc.m_pBrush->m_clBrushColor, (platform::CGColor{1, 1, 1, 1}));
    EXPECT_EQ(*dc.m_pPen->m_clLineColor, (platform::CGColor{1, 1, 1, 1}));

    const QImage& out = finish();
    EXPECT_PIXEL(out, 50, 50, kBlack);  // the two-point "polygons" drew nothing
    EXPECT_PIXEL(out, 30, 70, kGreen);
    // At y 40 the right side of the triangle is at x = 20 + 40 * 30 / 80 = 35, so 55 is outside
    // although it is within the bounding box.
    EXPECT_PIXEL(out, 55, 40, kBlack);
    EXPECT_PIXEL(out, 125, 10, kBlue);
    EXPECT_PIXEL(out, 100, 35, kBlue);
    EXPECT_PIXEL(out, 125, 35, kBlack);
}

TEST_F(OrvCDCTest, TriangleIsKeptRightOfTheLeftEdge) {
    // Half the base is 8 at size 10, so a centre at x 3 would put the left corner at -5. The whole
    // triangle moves right by 5 instead of being cut off.
    dc.DrawTriangle(3, 50, 10, kRedInt, true);     // moved: corners 0 and 16, apex 8
    dc.DrawTriangle(100, 50, 10, kGreenInt, false);  // apex (100, 60), base y 45 from 92 to 108
    const QImage& out = finish();
    EXPECT_PIXEL(out, 8, 42, kRed);
    EXPECT_PIXEL(out, 8, 54, kRed);
    EXPECT_PIXEL(out, 1, 54, kRed);
    // Proves the shift: without it the right corner would be at 11 and this pixel would be black.
    EXPECT_PIXEL(out, 14, 54, kRed);
    EXPECT_PIXEL(out, 17, 54, kBlack);
    EXPECT_PIXEL(out, 8, 56, kBlack);   // base at y + 5
    EXPECT_PIXEL(out, 8, 38, kBlack);   // apex at y - 10
    EXPECT_PIXEL(out, 100, 57, kGreen);
    // Just below the flat top at y 45 the inverted triangle still has nearly its full width, so 93
    // and 106 are inked while 91 is outside.
    EXPECT_PIXEL(out, 93, 46, kGreen);
    EXPECT_PIXEL(out, 106, 46, kGreen);
    EXPECT_PIXEL(out, 100, 44, kBlack);
    EXPECT_PIXEL(out, 100, 61, kBlack);
    EXPECT_PIXEL(out, 91, 46, kBlack);
}

// The percentage is the share of the old picture that survives, the reverse of an opacity.
TEST_F(OrvCDCTest, TranslucentWashShowsTheColourInsideOnly) {
    struct Case {
        const char* name;
        int percent;
        QRgb inside;  // red washed over (0, 0, 200)
    };
    // At 30 percent, red is 255 * 0.7 = 178 and blue is 200 * 0.3 = 60. A negative value means no
    // wash at all, not a full one.
    const Case cases[] = {
        {"30 percent of the old picture", 30, qRgb(178, 0, 60)},
        {"70 percent", 70, qRgb(77, 0, 140)},
        {"negative keeps the old picture", -1, qRgb(0, 0, 200)},
        {"0 shows the colour fully", 0, qRgb(255, 0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QImage bitmap(60, 40, QImage::Format_ARGB32_Premultiplied);
        bitmap.fill(qRgb(0, 0, 200));
        {
            // Lives in its own block so that it is destroyed, and the painting finished, before
            // the bitmap is probed.
            platform::CGContext context(bitmap);
            QMBCOrvCDC washer;
            washer.InitDC(&context);
            // Drawn before the wash and outside its rectangle; it must survive, so the wash may
            // not disturb the rest of the picture.
            washer.FillRect(QMBCOrvRectMake(0, 30, 60, 40), kGreenInt);
            washer.DrawImage(QMBCOrvRectMake(10, 10, 30, 20), kRedInt, c.percent);
        }
        EXPECT_PIXEL(bitmap, 20, 15, c.inside);
        EXPECT_PIXEL(bitmap, 10, 10, c.inside);
        // Columns 9 and 30 keep the old colour while column 10 changes: the left edge is included
        // and the right one is not.
        EXPECT_PIXEL(bitmap, 9, 15, qRgb(0, 0, 200));
        EXPECT_PIXEL(bitmap, 30, 15, qRgb(0, 0, 200));
        EXPECT_PIXEL(bitmap, 5, 35, kGreen);
    }
}

// A call with a mode saves the context state and then applies the text settings; a call with -1
// restores it. The calls therefore have to be paired, with -1 last.
TEST_F(OrvCDCTest, TextModeBracketSavesSetsAndRestores) {
    // Blue and width 5 differ from the red and width 1 set by the call, so a missing restore
    // cannot go unnoticed.
    ctx->setStrokeColor({0, 0, 1, 1});
    ctx->setLineWidth(5);
    struct Case {
        int mode;
        platform::CGTextDrawingMode expected;
    };
    // Modes 0, 3 and 7 select their own drawing mode; 9 and -3 are outside the known values and
    // fall back to filling.
    const Case cases[] = {
        {0, platform::CGTextDrawingMode::Fill},
        {3, platform::CGTextDrawingMode::Invisible},
        {7, platform::CGTextDrawingMode::Clip},
        {9, platform::CGTextDrawingMode::Fill},
        {-3, platform::CGTextDrawingMode::Fill},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        // None of the rows expects Stroke, so both the change of mode and the return to it are
        // visible.
        ctx->setTextDrawingMode(platform::CGTextDrawingMode::Stroke);
        dc.setDrawTextMode(c.mode, kRedInt);
        EXPECT_EQ(ctx->textDrawingMode(), c.expected);
        EXPECT_EQ(ctx->strokeColor(), (platform::CGColor{1, 0, 0, 1}));
        EXPECT_EQ(ctx->fillColor(), (platform::CGColor{1, 0, 0, 1}));
        EXPECT_EQ(ctx->lineWidth(), 1);
        EXPECT_EQ(ctx->lineCap(), platform::CGLineCap::Round);
        EXPECT_EQ(ctx->lineJoin(), platform::CGLineJoin::Bevel);
        dc.setDrawTextMode(-1, 0);
        EXPECT_EQ(ctx->textDrawingMode(), platform::CGTextDrawingMode::Stroke);
        EXPECT_EQ(ctx->strokeColor(), (platform::CGColor{0, 0, 1, 1}));
        EXPECT_EQ(ctx->lineWidth(), 5);
    }
    dc.setDrawTextMode(-2, kRedInt);  // only saves
    EXPECT_EQ(ctx->strokeColor(), (platform::CGColor{0, 0, 1, 1}));
    // Changed between the save and the restore: the width must come back as 5, the value at the
    // time of the save, and not as 9.
    ctx->setLineWidth(9);
    dc.setDrawTextMode(-1, 0);
    EXPECT_EQ(ctx->lineWidth(), 5);
}

TEST_F(OrvCDCTest, TextOutDrawsAtItsTopLeftAndReturnsTheMeasuredWidth) {
    EXPECT_EQ(dc.TextOut(10, 10, nullptr, kRedInt, 0), 0);
    const QMBCOrvSize extent = dc.GetTextExtent("上证 3012.5");
    EXPECT_GT(extent.cx, 60);
    // The height comes from the font and not from the glyphs in the text.
    EXPECT_EQ(extent.cy, dc.m_pFont->GetFontHeight());
    const platform::CGColor strokeBefore = ctx->strokeColor();
    // The drawn width equals the measured one, so a layout may be computed with GetTextExtent
    // before anything is painted.
    EXPECT_EQ(dc.TextOut(20, 30, "上证 3012.5", 0xFFFF00, 0), extent.cx);
    EXPECT_EQ(ctx->strokeColor(), strokeBefore);
    EXPECT_EQ(ctx->textDrawingMode(), platform::CGTextDrawingMode::Fill);

    QMBCOrvCDC fontless;
    fontless.InitDC(ctx.get());
    // The font object stays in place but can no longer be used, and drawing and measuring both
    // give 0. It shares the fixture's context, so ink at the origin would break the bounds check
    // below.
    fontless.m_pFont->DeleteObject();
    EXPECT_EQ(fontless.TextOut(0, 0, "x", kRedInt, 0), 0);
    EXPECT_EQ(fontless.GetTextExtent("x").cx, 0);

    const QImage& out = finish();
    const QRect ink = inkBounds(out, kBlack);
    ASSERT_FALSE(ink.isEmpty());
    EXPECT_GE(ink.left(), 20);
    EXPECT_GE(ink.top(), 30);
    EXPECT_LE(ink.right(), 20 + extent.cx);
    EXPECT_LE(ink.bottom(), 30 + extent.cy);
    // Glyphs keep a little space at their sides, so the ink may be up to 5 pixels narrower than
    // the measured extent.
    EXPECT_GT(ink.width(), extent.cx - 6);
}

// Measuring needs a font but no context, and TextOut still returns the width when it cannot draw.
TEST_F(OrvCDCTest, TextWithoutAContextIsMeasuredButNotDrawn) {
    QMBCOrvCDC unbound;
    const int width = unbound.TextOut(0, 0, "Hello", kRedInt, 0);
    EXPECT_EQ(width, unbound.GetTextExtent("Hello").cx);
    EXPECT_GT(width, 20);
    // Two characters at size 20 are about 40 wide; the limit of 30 leaves room for differences
    // between fonts.
    EXPECT_GT(unbound.TextChinese(0, 0, "你好", kRedInt, 20, 0, nullptr).cx, 30);
    EXPECT_GT(unbound.GetChineseTextExtent("你好", nullptr, 20).cx, 30);
}

TEST_F(OrvCDCTest, DrawTextAlignsByFormatBits) {
    struct Case {
        const char* name;
        int format;
        char side;  // 'l' left, 'c' centre, 'r' right
        bool vcentre;
    };
    // Bit 1 centres, bit 2 aligns right and bit 4 centres vertically. Format 3 sets both
    // horizontal bits, and centring takes precedence.
    const Case cases[] = {
        {"left", 0, 'l', false},   {"centre", 1, 'c', false},      {"right", 2, 'r', false},
        {"centre wins", 3, 'c', false}, {"vertical centre", 4 | 2, 'r', true},
    };
    const char* text = "涨幅";
    const int textWidth = dc.GetTextExtent(text).cx;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QImage bitmap(200, 80, QImage::Format_ARGB32_Premultiplied);
        bitmap.fill(kBlack);
        int width = 0;
        {
            platform::CGContext context(bitmap);
            // Rebinds the fixture's wrapper to this round's bitmap. The width measured above
            // remains valid because the font belongs to the wrapper and not to the context.
            dc.InitDC(&context);
            width = dc.DrawText(text, QMBCOrvRectMake(20, 10, 180, 70), c.format, 0xFFFFFF);
        }
        EXPECT_NEAR(width, textWidth, 1);
        const QRect ink = inkBounds(bitmap, kBlack);
        ASSERT_FALSE(ink.isEmpty());
        // The box runs from 20 to 180. A text 28 wide starts at 20, at 20 + 132 / 2 = 86 or at 180
        // - 28 = 152.
        const double expectedLeft = c.side == 'l' ? 20 : c.side == 'c' ? 20 + (160 - textWidth) / 2.0 : 180 - textWidth;
        EXPECT_NEAR(ink.left(), expectedLeft, 3);
        // Bit 0x4 moves the top down by ((70 - 10) - 14) / 2 = 23.
        const int top = c.vcentre ? 33 : 10;
        EXPECT_GE(ink.top(), top);
        // Glyphs begin somewhat below the top of their line, so up to 6 pixels of gap are
        // accepted.
        EXPECT_LE(ink.top(), top + 6);
    }
    EXPECT_EQ(dc.DrawText(nullptr, QMBCOrvRectMake(0, 0, 10, 10), 0, 0), 0);
}

TEST_F(OrvCDCTest, TextChineseUsesACopyOfTheFontAtTheGivenSize) {
    // The size loses its fraction: 30.7 becomes 30 and two characters measure 60, where an
    // unrounded size would give about 61.
    const QMBCOrvSize big = dc.TextChinese(10, 10, "指数", 0xFFFFFF, 30.7f, 0, nullptr);
    EXPECT_EQ(big.cx, 60);  // two characters of 30 points
    const QMBCOrvSize measured = dc.GetChineseTextExtent("指数", nullptr, 30);
    EXPECT_EQ(big.cx, measured.cx);
    EXPECT_EQ(big.cy, measured.cy);
    // An unknown font name gives no copy: the current font of 14 draws.
    const QMBCOrvSize fallback = dc.TextChinese(10, 60, "指数", 0xFFFFFF, 30, 0, "No Such Font");
    // Two characters at the current size of 14 make 28, although 30 was asked for.
    EXPECT_EQ(fallback.cx, 28);
    EXPECT_EQ(dc.TextChinese(10, 60, nullptr, 0xFFFFFF, 30, 0, nullptr).cx, 0);
    EXPECT_EQ(dc.m_pFont->GetFontWidth(), 14);  // the current font is unchanged
}

TEST_F(OrvCDCTest, BestFittingFontIsTheLargestThatFitsUpTo60) {
    struct Case {
        const char* name;
        int height, width;
        bool found;
        int size;
    };
    const Case cases[] = {
        {"tall box is capped at 60", 100, 1000, true, 60},
        {"zero height", 0, 100, false, 0},
        {"nothing is narrow enough", 30, 1, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starting from -5 shows that a failed search writes 0 to the width and does not just
        // leave it untouched.
        int width = -5;
        QMBCOrvSize size{-5, -5};
        auto font = dc.GetChineseObjeceFont(c.height, c.width, &width);
        // The overload taking a size must choose the same font as the one taking a width; it
        // reports the height in addition.
        auto font2 = dc.GetChineseObjeceFont(c.height, c.width, &size);
        EXPECT_EQ(font != nullptr, c.found);
        EXPECT_EQ(font2 != nullptr, c.found);
        if (!c.found) {
            EXPECT_EQ(width, 0);
            continue;
        }
        EXPECT_EQ(font->GetFontWidth(), c.size);
        EXPECT_EQ(size.cy, c.size);
        EXPECT_EQ(size.cx, width);
        EXPECT_TRUE(font->m_hFont->isBold());  // the current font's name
    }

    // A box of 20 high: the first size whose "新" is lower than 20 and narrower than 17.
    int width = 0;
    auto font = dc.GetChineseObjeceFont(20, 17, &width);
    ASSERT_NE(font, nullptr);
    // The exact size depends on the installed fonts, so it is not fixed here. Instead n must fit
    // and n + 1 must break one of the limits, which makes n the largest.
    const int n = font->GetFontWidth();
    const QMBCOrvSize at = dc.GetChineseTextExtent("新", nullptr, n);
    EXPECT_LT(at.cy, 20);
    EXPECT_LT(at.cx, 17);
    EXPECT_EQ(width, at.cx);
    const QMBCOrvSize above = dc.GetChineseTextExtent("新", nullptr, n + 1);
    EXPECT_TRUE(above.cy >= 20 || above.cx >= 17);

    auto digits = dc.GetTextObjeceFont(20, 17, &width);
    ASSERT_NE(digits, nullptr);
    EXPECT_GE(digits->GetFontWidth(), n);  // "1" is narrower than "新"
}

TEST_F(OrvCDCTest, FontSizeMetricsAndInertOperations) {
    const QMBCOrvSize size = dc.GetFontSize();
    EXPECT_EQ(size.cx, 14);
    EXPECT_EQ(size.cy, dc.m_pFont->GetFontHeight());
    Orv_TEXTMETRIC metric;
    // Fills the structure with a nonzero pattern, so zeros found afterwards must have been written
    // by the call.
    std::memset(&metric, 0x5A, sizeof metric);
    EXPECT_EQ(dc.GetTextMetrics(&metric), 0);
    EXPECT_EQ(metric.tmHeight, 0);
    EXPECT_EQ(metric.tmDigitizedAspectY, 0);
    EXPECT_EQ(metric.tmCharSet, 0);
    EXPECT_EQ(dc.GetTextMetrics(nullptr), 0);
    EXPECT_EQ(dc.DrawString(0, 0, nullptr), 1);
    const QMBCOrvRect r = QMBCOrvRectMake(0, 0, 100, 100);
    // Expected to draw nothing, like the null string above; the empty ink bounds at the end of the
    // test confirm both.
    dc.Draw3dRect(&r, kRedInt, kGreenInt);
    QMBCOrvCDC fontless;
    fontless.m_pFont = nullptr;
    EXPECT_EQ(fontless.GetFontSize().cx, 0);
    // The cast picks the overload: a bare nullptr would match both the int and the size pointer.
    EXPECT_EQ(fontless.GetChineseObjeceFont(20, 20, static_cast<int*>(nullptr)), nullptr);
    EXPECT_TRUE(inkBounds(finish(), kBlack).isEmpty());
}

TEST_F(OrvCDCTest, DrawLogWritesRedIntoTheCurrentContextOnly) {
    QMBCOrvCDC::DrawLog(std::string("boom"), 10, 10);  // no current context: nothing
    {
        // The static DrawLog has no wrapper to take a context from and draws into the current one,
        // so both calls must be made inside this scope.
        platform::UIGraphicsContextScope scope(ctx.get());
        QMBCOrvCDC::DrawLog(std::nullopt, 10, 10);
        QMBCOrvCDC::DrawLog(std::string("E"), CGRectMake(100, 60, 50, 40));  // at (110, 80)
    }
    // The red of the log text must not remain as the stroke colour of the context.
    EXPECT_EQ(ctx->strokeColor(), (platform::CGColor{0, 0, 0, 1}));
    const QImage& out = finish();
    // The two logs are searched for in separate areas, so the ink of one cannot satisfy the checks
    // of the other.
    const QRect first = inkBounds(out, kBlack, QRect(0, 0, 100, 60));
    ASSERT_FALSE(first.isEmpty());
    EXPECT_GE(first.left(), 10);
    EXPECT_GT(first.width(), 60);  // "错误日志": four characters of 18 points
    const QRect second = inkBounds(out, kBlack, QRect(100, 60, 100, 60));
    ASSERT_FALSE(second.isEmpty());
    EXPECT_GE(second.left(), 110);
    EXPECT_GE(second.top(), 80);
    // One clearly red pixel is enough, since thin strokes are mostly blended with the background.
    bool red = false;
    for (int y = first.top(); y <= first.bottom(); ++y)
        for (int x = first.left(); x <= first.right(); ++x) red |= near(out.pixel(x, y), kRed, 20);
    EXPECT_TRUE(red);
}

TEST(MacDCTest, WrapsTheCurrentContextWithPlatformGeometry) {
    QImage bitmap(100, 60, QImage::Format_ARGB32_Premultiplied);
    bitmap.fill(kBlack);
    {
        platform::CGContext context(bitmap);
        platform::UIGraphicsContextScope scope(&context);
        // Takes its context from the current scope, so the scope above has to be in force first.
        auto dc = QMBCMacDC::InitDC();
        EXPECT_EQ(dc->m_hDC, &context);
        EXPECT_EQ(dc->m_bRef, 0);
        // Both wrappers refer to the same context; m_bRef tells the copy from the wrapper made by
        // InitDC.
        auto copy = QMBCMacDC::CopyDC(dc.get());
        EXPECT_EQ(copy->m_hDC, &context);
        EXPECT_EQ(copy->m_bRef, 1);

        auto pen = QMBCMacPen::CreatePenWidth(1, 2, kRedInt);
        pen->SetJoin(1);
        // Differs from the pen's cap of 2, so a cap taken over from the pen would be noticed.
        context.setLineCap(platform::CGLineCap::Butt);
        dc->SelectObjectPen(pen.get());
        EXPECT_EQ(context.strokeColor(), (platform::CGColor{1, 0, 0, 1}));
        EXPECT_EQ(context.lineCap(), platform::CGLineCap::Butt);  // cap and join are not applied
        EXPECT_EQ(context.lineJoin(), platform::CGLineJoin::Miter);
        // Null is accepted and leaves the red stroke in force, which the line drawn below relies
        // on.
        dc->SelectObjectPen(nullptr);
        auto brush = QMBCMacBrush::CreateBrushWidth(1, 0, kGreenInt);
        dc->SelectObjectBrush(brush.get());
        EXPECT_EQ(context.fillColor(), (platform::CGColor{0, 1, 0, 1}));

        dc->DrawLine(CGPointMake(0, 5), CGPointMake(40, 5));
        // CGRectMake takes a width and a height, unlike QMBCOrvRectMake with its right and bottom
        // edges: this covers x 10 to 30 and y 20 to 40.
        dc->FillRect(CGRectMake(10, 20, 20, 20));
        dc->saveState();
        context.setFillColor({0, 0, 1, 1});
        dc->restoreState();
        EXPECT_EQ(context.fillColor(), (platform::CGColor{0, 1, 0, 1}));

        dc->DrawText(std::string("无字体"), CGPointMake(50, 10));  // no font selected: nothing
        dc->SetDrawTextSpace(2);
        dc->ShowTextAtPoint(CGPointMake(50, 50), "AB", 2);
        EXPECT_GT(context.textPosition().x, 60);
    }
    EXPECT_PIXEL(bitmap, 20, 5, kRed);
    EXPECT_PIXEL(bitmap, 20, 30, kGreen);
    EXPECT_PIXEL(bitmap, 10, 30, kRed);  // the fill is outlined
    // The area around (50, 10), where the text without a font would have appeared. ShowTextAtPoint
    // draws lower down and is checked separately.
    EXPECT_TRUE(inkBounds(bitmap, kBlack, QRect(45, 0, 55, 35)).isEmpty());
    EXPECT_FALSE(inkBounds(bitmap, kBlack, QRect(45, 35, 55, 25)).isEmpty());
}

// Covers the calls that take optional input: a missing text or image must draw nothing and must
// not disturb the calls that follow.
TEST(MacDCTest, DrawsTextImagesAndEllipsesWithASelectedFont) {
    QImage bitmap(120, 60, QImage::Format_ARGB32_Premultiplied);
    bitmap.fill(kBlack);
    QImage solid(4, 4, QImage::Format_ARGB32_Premultiplied);
    solid.fill(qRgb(0, 0, 255));
    auto square = platform::graphics::makeImage(solid);
    {
        platform::CGContext context(bitmap);
        platform::UIGraphicsContextScope scope(&context);
        auto dc = QMBCMacDC::InitDC();
        dc->SelectObjectFont(QMBCMacFont::CreateFontName("", 16));
        // Stays in force for FillEllipse further down, whose centre is read back as white; the red
        // set later affects only the stroke.
        context.setFillColor({1, 1, 1, 1});
        dc->DrawText(std::string("Hi"), CGPointMake(5, 5));
        dc->DrawText(std::nullopt, CGPointMake(5, 30));
        dc->DrawImage(square.get(), CGPointMake(100, 50));
        dc->DrawImage(nullptr, CGPointMake(0, 0));
        context.setStrokeColor({1, 0, 0, 1});
        dc->DrawEllipse(CGRectMake(60, 10, 30, 30));
        dc->FillEllipse(CGRectMake(60, 45, 10, 10));
        dc->SetDrawTextMode(3);
        EXPECT_EQ(context.textDrawingMode(), platform::CGTextDrawingMode::Invisible);
    }
    EXPECT_FALSE(inkBounds(bitmap, kBlack, QRect(0, 0, 40, 28)).isEmpty());
    // Rows from 28 down would hold the missing text asked for at (5, 30), so they must be empty.
    EXPECT_TRUE(inkBounds(bitmap, kBlack, QRect(0, 28, 40, 32)).isEmpty());
    // The image keeps its own size of 4 by 4 and covers 100 to 103 across and 50 to 53 down, so
    // (104, 54) is just outside.
    EXPECT_PIXEL(bitmap, 101, 51, kBlue);
    EXPECT_PIXEL(bitmap, 104, 54, kBlack);
    EXPECT_PIXEL(bitmap, 75, 25, kBlack);
    EXPECT_PIXEL_WITHIN(bitmap, 60, 25, kRed, kEdge);
    EXPECT_PIXEL(bitmap, 65, 50, qRgb(255, 255, 255));
}

}  // namespace
