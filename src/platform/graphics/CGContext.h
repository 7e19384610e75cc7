#pragma once
// The graphics context of the drawing layer: a CoreGraphics-like state
// machine over QPainter. Coordinates are points with the origin at the top
// left and y growing downwards; one point is one pixel of a QImage (a widget
// with a device pixel ratio scales as Qt does).
//
// Like CoreGraphics, the context keeps one current path, which is not part
// of the saved state: every stroke, fill or clip empties it, and a line
// added without a current point is ignored. Lines are antialiased; a stroke
// whose width is an odd number of device pixels is moved by half a pixel so
// that a line on whole coordinates covers whole pixels (right of and below
// the mathematical line), as grids and charts expect.
#include "platform/CGGeometry.h"
#include "platform/graphics/CGColor.h"
#include "platform/graphics/UIFont.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class QImage;
class QPaintDevice;

namespace platform {

class UIImage;

enum class CGLineCap : int { Butt = 0, Round = 1, Square = 2 };
enum class CGLineJoin : int { Miter = 0, Round = 1, Bevel = 2 };

enum class CGTextDrawingMode : int {
    Fill = 0,
    Stroke = 1,
    FillStroke = 2,
    Invisible = 3,
    FillClip = 4,
    StrokeClip = 5,
    FillStrokeClip = 6,
    Clip = 7,
};

enum class CGPathDrawingMode : int { Fill = 0, EOFill = 1, Stroke = 2, FillStroke = 3, EOFillStroke = 4 };

// The platform's blend mode numbers. Hue, Saturation, Color, Luminosity and
// PlusDarker have no Qt counterpart and blend as Normal.
enum class CGBlendMode : int {
    Normal = 0,
    Multiply,
    Screen,
    Overlay,
    Darken,
    Lighten,
    ColorDodge,
    ColorBurn,
    SoftLight,
    HardLight,
    Difference,
    Exclusion,
    Hue,
    Saturation,
    Color,
    Luminosity,
    Clear,
    Copy,
    SourceIn,
    SourceOut,
    SourceAtop,
    DestinationOver,
    DestinationIn,
    DestinationOut,
    DestinationAtop,
    XOR,
    PlusDarker,
    PlusLighter,
};

// Bits of drawLinearGradient's options: paint the first or last colour on
// past the start or end point.
enum CGGradientDrawingOptions : int {
    kCGGradientDrawsBeforeStartLocation = 1,
    kCGGradientDrawsAfterEndLocation = 2,
};

struct CGGradient {
    std::vector<CGColor> colors;
    std::vector<double> locations;  // 0.0-1.0, one per colour; empty spaces them evenly
};

class CGContext {
public:
    // Draws straight into the image, which must outlive the context.
    explicit CGContext(QImage& image);
    // For a widget's paintEvent only, while no other painter is open on the
    // widget: draws into a transparent bitmap of the widget's size that is
    // laid over the widget when the context goes, so that the context can
    // always be read back (createImage). The bitmap is made with the first
    // drawing: a pass that draws nothing leaves the widget as it is.
    explicit CGContext(QPaintDevice& widget);
    ~CGContext();
    CGContext(const CGContext&) = delete;
    CGContext& operator=(const CGContext&) = delete;

    // The drawing area in points.
    CGRect bounds() const;
    // How many widget contexts of this process have made their bitmap.
    static std::uint64_t widgetBitmapsMade();

    // State: everything below except the path and the text position.
    void saveGState();
    void restoreGState();  // ignored without a matching save

    // Scales later drawing about the origin; part of the saved state. A path
    // is drawn under the transform in force when it is drawn.
    void scaleCTM(double sx, double sy);

    void setLineWidth(double width);
    void setLineCap(CGLineCap cap);
    void setLineJoin(CGLineJoin join);
    // Lengths drawn and left, repeating, in points; empty for solid lines.
    // Each drawn length gets the line cap at both of its ends.
    void setLineDash(double phase, const std::vector<double>& lengths);
    void setStrokeColor(const CGColor& color);
    void setFillColor(const CGColor& color);
    void setAlpha(double alpha);  // multiplies everything drawn later
    void setBlendMode(CGBlendMode mode);

    double lineWidth() const;
    CGLineCap lineCap() const;
    CGLineJoin lineJoin() const;
    const std::vector<double>& lineDash() const;
    CGColor strokeColor() const;
    CGColor fillColor() const;
    double alpha() const;

    // The current path.
    void beginPath();
    void moveToPoint(double x, double y);
    void addLineToPoint(double x, double y);
    void addLines(const std::vector<CGPoint>& points);  // a move, then lines
    void addRect(CGRect rect);
    void addRoundedRect(CGRect rect, double radius);
    void addEllipseInRect(CGRect rect);
    // An arc of the circle around (x, y). Angles are radians from the +x axis
    // towards +y (clockwise on screen); clockwise 0 runs the way the angles
    // grow, 1 the other way. A line joins the current point to the arc's start.
    void addArc(double x, double y, double radius, double startAngle, double endAngle, int clockwise);
    void closePath();
    bool isPathEmpty() const;
    std::optional<CGPoint> currentPoint() const;

    void strokePath();
    void fillPath();  // non-zero winding
    void eoFillPath();
    void drawPath(CGPathDrawingMode mode);  // the fill first, then the stroke

    // Shapes; each empties the current path, as the path operations do.
    void strokeRect(CGRect rect);
    void fillRect(CGRect rect);
    void strokeEllipseInRect(CGRect rect);
    void fillEllipseInRect(CGRect rect);
    void strokeLineSegment(CGPoint from, CGPoint to);

    // Paints the gradient along start -> end over the clip area.
    void drawLinearGradient(const CGGradient& gradient, CGPoint start, CGPoint end, int options);
    // Paints the gradient from the start circle out to the end circle. Without
    // the option bits nothing is painted inside the start circle (before) or
    // outside the end circle (after).
    void drawRadialGradient(const CGGradient& gradient, CGPoint startCenter, double startRadius, CGPoint endCenter,
                            double endRadius, int options);

    // Clipping narrows until the state is restored.
    void clipToRect(CGRect rect);
    void clip();  // to the current path
    CGRect clipBoundingBox() const;

    // Text. The drawing mode decides fill (fill colour), stroke (stroke
    // colour and line width), both, nothing, and whether the glyphs narrow
    // the clip. Text is UTF-8; the returned size is the font's measure of
    // what was laid out, drawn or not.
    void setTextDrawingMode(CGTextDrawingMode mode);
    CGTextDrawingMode textDrawingMode() const;
    // Text whose top-left corner is at the point.
    CGSize drawText(std::string_view text, CGPoint point, const UIFont& font);
    // Text wrapped into the rectangle, each line aligned within its width.
    // Lines below the rectangle are not drawn (the first always is).
    CGSize drawTextInRect(std::string_view text, CGRect rect, const UIFont& font, UILineBreakMode lineBreak,
                          UITextAlignment alignment);

    // Raw text output: bytes read as Latin-1 and drawn with their baseline
    // at the text position, which then moves past them. Uses setFont's font
    // (the system font of 12 until set) and the character spacing.
    void setFont(const UIFont& font);
    void setCharacterSpacing(double spacing);
    void setTextPosition(double x, double y);
    CGPoint textPosition() const;
    void showText(std::string_view bytes);
    void showTextAtPoint(double x, double y, std::string_view bytes);

    // Images, scaled into the rectangle.
    void drawImage(CGRect rect, const UIImage& image);
    void drawImage(CGRect rect, const UIImage& image, CGBlendMode blendMode, double alpha);
    // A copy of everything drawn so far, the size of bounds().
    std::shared_ptr<UIImage> createImage() const;

    struct Impl;

private:
    std::unique_ptr<Impl> m_impl;
};

// The context of the drawing pass under way, as the UI kit sets it around a
// view's drawing: nullptr outside any pass. Pushes nest.
void UIGraphicsPushContext(CGContext* context);
void UIGraphicsPopContext();
CGContext* UIGraphicsGetCurrentContext();

// Pushes a context for the scope.
class UIGraphicsContextScope {
public:
    explicit UIGraphicsContextScope(CGContext* context) { UIGraphicsPushContext(context); }
    ~UIGraphicsContextScope() { UIGraphicsPopContext(); }
    UIGraphicsContextScope(const UIGraphicsContextScope&) = delete;
    UIGraphicsContextScope& operator=(const UIGraphicsContextScope&) = delete;
};

}  // namespace platform
