#include "platform/graphics/CGContext.h"

#include "platform/graphics/DrawnText.h"
#include "platform/graphics/QtGraphics.h"
#include "platform/graphics/UIImage.h"

#include <QCoreApplication>
#include <QLinearGradient>
#include <QRadialGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QPaintDevice>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <unordered_map>

namespace platform {
namespace {

constexpr double kDefaultShowTextSize = 12.0;
// Qt's raster engine hands a blended fill of more than about 96 rows to its
// thread pool; for a grid line a few pixels wide the hand-over costs a
// hundred times the work. Such fills go in bands short enough to stay on
// the drawing thread; wide fills keep the pool.
constexpr double kThinFillWidth = 8.0;
constexpr double kFillBandRows = 64.0;
// The platform's miter limit is a ratio of miter length to line width;
// Qt's counts from the join point, so it is half as large.
constexpr double kMiterLimit = 10.0 / 2.0;
// A vertical stroke taller than this many line widths (in device pixels) is
// painted as its two ends stroked and its middle filled; see strokeInPieces.
constexpr double kPiecesMinWidths = 16.0;
constexpr double kWidthTolerance = 1e-6;
// Lines that overhang the text rectangle by less than this still count as inside.
constexpr double kLineFitTolerance = 0.01;
// Paint at least this opaque hides the text under it.
constexpr double kHidingOpacity = 0.5;

struct GState {
    CGColor stroke{0, 0, 0, 1};
    CGColor fill{0, 0, 0, 1};
    double lineWidth = 1.0;
    CGLineCap cap = CGLineCap::Butt;
    CGLineJoin join = CGLineJoin::Miter;
    std::vector<double> dash;
    double dashPhase = 0;
    double alpha = 1.0;
    CGBlendMode blend = CGBlendMode::Normal;
    CGTextDrawingMode textMode = CGTextDrawingMode::Fill;
    std::optional<UIFont> font;
    double charSpacing = 0;
};

QRectF toQRect(CGRect rect) {
    double x = rect.origin.x, y = rect.origin.y, w = rect.size.width, h = rect.size.height;
    if (w < 0) {
        x += w;
        w = -w;
    }
    if (h < 0) {
        y += h;
        h = -h;
    }
    return QRectF(x, y, w, h);
}

CGRect fromQRect(const QRectF& rect) {
    return CGRectMake(rect.x(), rect.y(), rect.width(), rect.height());
}

QPainter::CompositionMode toComposition(CGBlendMode mode) {
    switch (mode) {
    case CGBlendMode::Multiply: return QPainter::CompositionMode_Multiply;
    case CGBlendMode::Screen: return QPainter::CompositionMode_Screen;
    case CGBlendMode::Overlay: return QPainter::CompositionMode_Overlay;
    case CGBlendMode::Darken: return QPainter::CompositionMode_Darken;
    case CGBlendMode::Lighten: return QPainter::CompositionMode_Lighten;
    case CGBlendMode::ColorDodge: return QPainter::CompositionMode_ColorDodge;
    case CGBlendMode::ColorBurn: return QPainter::CompositionMode_ColorBurn;
    case CGBlendMode::SoftLight: return QPainter::CompositionMode_SoftLight;
    case CGBlendMode::HardLight: return QPainter::CompositionMode_HardLight;
    case CGBlendMode::Difference: return QPainter::CompositionMode_Difference;
    case CGBlendMode::Exclusion: return QPainter::CompositionMode_Exclusion;
    case CGBlendMode::Clear: return QPainter::CompositionMode_Clear;
    case CGBlendMode::Copy: return QPainter::CompositionMode_Source;
    case CGBlendMode::SourceIn: return QPainter::CompositionMode_SourceIn;
    case CGBlendMode::SourceOut: return QPainter::CompositionMode_SourceOut;
    case CGBlendMode::SourceAtop: return QPainter::CompositionMode_SourceAtop;
    case CGBlendMode::DestinationOver: return QPainter::CompositionMode_DestinationOver;
    case CGBlendMode::DestinationIn: return QPainter::CompositionMode_DestinationIn;
    case CGBlendMode::DestinationOut: return QPainter::CompositionMode_DestinationOut;
    case CGBlendMode::DestinationAtop: return QPainter::CompositionMode_DestinationAtop;
    case CGBlendMode::XOR: return QPainter::CompositionMode_Xor;
    case CGBlendMode::PlusLighter: return QPainter::CompositionMode_Plus;
    default: return QPainter::CompositionMode_SourceOver;
    }
}

bool isOddWhole(double width) {
    const double rounded = std::round(width);
    return std::abs(width - rounded) < kWidthTolerance && std::fmod(rounded, 2.0) == 1.0;
}

// Moves a path across its lines by the offset: the ends of horizontal and
// vertical lines stay where they are, so that a line from x 10 to x 50
// covers pixels 10 to 49, while corners, slopes and curves move both ways.
QPainterPath snapped(const QPainterPath& path, QPointF offset) {
    if (offset.isNull() || path.isEmpty()) return path;
    const int count = path.elementCount();
    std::vector<QPointF> moved(static_cast<size_t>(count));
    int start = 0;
    while (start < count) {
        int end = start + 1;
        while (end < count && !path.elementAt(end).isMoveTo()) ++end;
        auto at = [&](int i) { return QPointF(path.elementAt(i)); };
        const bool closed = end - start > 2 && at(end - 1) == at(start);
        for (int i = start; i < end; ++i) {
            bool acrossX = false, acrossY = false;
            auto segment = [&](int a, int b) {
                if (path.elementAt(a).isCurveTo() || path.elementAt(b).type != QPainterPath::LineToElement) {
                    acrossX = acrossY = true;
                    return;
                }
                if (at(a).y() != at(b).y()) acrossX = true;
                if (at(a).x() != at(b).x()) acrossY = true;
            };
            if (i > start) segment(i - 1, i);
            if (i + 1 < end) segment(i, i + 1);
            if (closed && i == start) segment(end - 2, end - 1);
            if (closed && i == end - 1) segment(start, start + 1);
            if (end - start == 1) acrossX = acrossY = true;
            moved[static_cast<size_t>(i)] =
                at(i) + QPointF(acrossX ? offset.x() : 0.0, acrossY ? offset.y() : 0.0);
        }
        start = end;
    }
    QPainterPath out;
    out.setFillRule(path.fillRule());
    for (int i = 0; i < count; ++i) {
        const auto& e = path.elementAt(i);
        const QPointF p = moved[static_cast<size_t>(i)];
        if (e.isMoveTo()) {
            out.moveTo(p);
        } else if (e.isLineTo()) {
            out.lineTo(p);
        } else if (e.isCurveTo() && i + 2 < count) {
            out.cubicTo(p, moved[static_cast<size_t>(i + 1)], moved[static_cast<size_t>(i + 2)]);
            i += 2;
        }
    }
    return out;
}

// The pieces of the path that the dash pattern draws, each an open subpath
// that the pen then caps at both ends. Qt's own dashing counts the caps into
// the dash lengths and differs for thin pens; the platform's does not.
QPainterPath dashed(const QPainterPath& path, const std::vector<double>& lengths, double phase) {
    std::vector<double> pattern;
    for (double len : lengths) pattern.push_back(std::max(0.0, len));
    if (pattern.size() % 2 == 1) pattern.insert(pattern.end(), pattern.begin(), pattern.end());
    double total = 0;
    for (double len : pattern) total += len;
    if (total <= 0) return path;

    QPainterPath out;
    for (const QPolygonF& polygon : path.toSubpathPolygons()) {
        size_t index = 0;
        double offset = std::fmod(phase, total);
        if (offset < 0) offset += total;
        while (offset >= pattern[index]) {
            offset -= pattern[index];
            index = (index + 1) % pattern.size();
        }
        double left = pattern[index] - offset;
        bool drawing = false;
        for (int i = 1; i < polygon.size(); ++i) {
            const QPointF a = polygon[i - 1], b = polygon[i];
            const double len = QLineF(a, b).length();
            if (len <= 0) continue;
            double pos = 0;
            while (pos < len) {
                const double step = std::min(left, len - pos);
                if (index % 2 == 0) {
                    if (!drawing) out.moveTo(a + (b - a) * (pos / len));
                    out.lineTo(a + (b - a) * ((pos + step) / len));
                    drawing = true;
                }
                pos += step;
                left -= step;
                if (left <= kWidthTolerance) {
                    index = (index + 1) % pattern.size();
                    left = pattern[index];
                    drawing = false;
                }
            }
        }
    }
    return out;
}

// Backing images of finished widget paints, kept for the next paint of the
// same size: a new image each time costs its allocation and the first touch
// of every page. A few of them, for the few sizes a screen's views have.
constexpr std::size_t kSpareBackings = 8;
constexpr qsizetype kSpareBackingBytes = 32 * 1024 * 1024;

std::vector<QImage>& spareBackings() {
    static std::vector<QImage> spare;
    return spare;
}

struct ScaledKey {
    qint64 picture;
    int width, height;
    bool operator==(const ScaledKey&) const = default;
};

struct ScaledKeyHash {
    std::size_t operator()(const ScaledKey& k) const {
        return std::hash<qint64>()(k.picture) ^ (std::hash<int>()(k.width) << 1) ^ (std::hash<int>()(k.height) << 17);
    }
};

struct ScaledPictures {
    std::unordered_map<ScaledKey, QImage, ScaledKeyHash> pictures;
    qsizetype bytes = 0;
};

ScaledPictures& scaledPictures() {
    static ScaledPictures cache;
    return cache;
}

// The kept blocks go with the application rather than at exit.
void dropKeptImages() {
    spareBackings().clear();
    scaledPictures() = {};
}

void dropKeptImagesWithTheApplication() {
    static const bool registered = (qAddPostRoutine(dropKeptImages), true);
    (void)registered;
}

QImage takeBacking(QSize pixels) {
    dropKeptImagesWithTheApplication();
    auto& spare = spareBackings();
    for (auto it = spare.begin(); it != spare.end(); ++it) {
        if (it->size() != pixels) continue;
        QImage image = std::move(*it);
        spare.erase(it);
        return image;
    }
    return QImage(pixels, QImage::Format_ARGB32_Premultiplied);
}

void keepBacking(QImage image) {
    auto& spare = spareBackings();
    qsizetype bytes = image.sizeInBytes();
    for (const QImage& kept : spare) bytes += kept.sizeInBytes();
    // The least recently kept go first.
    while (!spare.empty() && (spare.size() >= kSpareBackings || bytes > kSpareBackingBytes)) {
        bytes -= spare.front().sizeInBytes();
        spare.erase(spare.begin());
    }
    if (bytes <= kSpareBackingBytes) spare.push_back(std::move(image));
}

// A picture stretched over the same box on every paint (a view's background)
// is scaled once. Only where that leaves every pixel as it was: the box lies
// on whole device pixels under a plain shift, the picture is drawn opaque
// over what is there, so scaling it onto a clear block first and copying
// that block takes the same samples and blends them the same way.
constexpr qsizetype kScaledCacheBytes = 16 * 1024 * 1024;

const QImage& scaledPicture(const QImage& picture, QSize size, QPainter::RenderHints hints) {
    auto& cache = scaledPictures().pictures;
    qsizetype& bytes = scaledPictures().bytes;
    const ScaledKey key{picture.cacheKey(), size.width(), size.height()};
    if (const auto found = cache.find(key); found != cache.end()) return found->second;
    dropKeptImagesWithTheApplication();
    QImage scaled(size, QImage::Format_ARGB32_Premultiplied);
    scaled.fill(Qt::transparent);
    {
        QPainter painter(&scaled);
        painter.setRenderHints(hints);
        painter.drawImage(QRectF(QPointF(0, 0), QSizeF(size)), picture);
    }
    // An opaque result is kept without its alpha channel, which lets it be
    // copied rather than blended (with the same pixels: over is a copy
    // wherever the alpha is whole).
    bool opaque = true;
    for (int y = 0; y < scaled.height() && opaque; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(scaled.constScanLine(y));
        for (int x = 0; x < scaled.width() && opaque; ++x) opaque = qAlpha(line[x]) == 255;
    }
    if (opaque) scaled.reinterpretAsFormat(QImage::Format_RGB32);
    // A full cache starts afresh: the pictures of the screen shown come back at once.
    if (bytes + scaled.sizeInBytes() > kScaledCacheBytes) {
        cache.clear();
        bytes = 0;
    }
    bytes += scaled.sizeInBytes();
    return cache.emplace(key, std::move(scaled)).first->second;
}

bool isWhole(double v) { return std::abs(v - std::round(v)) < 1e-9; }

// A plain fill: thin tall boxes that are blended go in bands that stay on
// the drawing thread. An opaque colour over what is there is not blended
// but written row by row on this thread, in one call.
void fillBanded(QPainter& painter, const QRectF& r, const QColor& colour) {
    const bool written = colour.alpha() == 255 && painter.opacity() >= 1.0 &&
                         painter.compositionMode() == QPainter::CompositionMode_SourceOver;
    if (!written && r.width() <= kThinFillWidth && r.height() > kFillBandRows) {
        for (double y = r.top(); y < r.bottom(); y += kFillBandRows)
            painter.fillRect(QRectF(r.left(), y, r.width(), std::min(kFillBandRows, r.bottom() - y)), colour);
    } else {
        painter.fillRect(r, colour);
    }
}

std::vector<CGContext*>& contextStack() {
    static std::vector<CGContext*> stack;
    return stack;
}

std::uint64_t& widgetBitmapCount() {
    static std::uint64_t count = 0;
    return count;
}

}  // namespace

struct CGContext::Impl {
    QImage* target = nullptr;
    QPaintDevice* widget = nullptr;
    // A widget's bitmap, made with the first drawing: a view that draws
    // nothing (most draw only their background) costs no bitmap at all.
    mutable QImage backing;
    QSize backingPixels;
    double backingRatio = 1;
    mutable QPainter qpainter;
    GState state;
    std::vector<GState> saved;
    QPainterPath path;
    bool hasCurrentPoint = false;
    QPointF currentPoint;
    QPointF textPosition;

    QImage& image() {
        painter();
        return widget ? backing : *target;
    }
    const QImage& image() const {
        painter();
        return widget ? backing : *target;
    }

    void begin(QImage& device) const {
        qpainter.begin(&device);
        qpainter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing |
                                 QPainter::SmoothPixmapTransform);
    }

    bool begun() const { return qpainter.isActive(); }

    QPainter& painter() const {
        if (widget && !begun()) {
            ++widgetBitmapCount();
            backing = takeBacking(backingPixels);
            backing.setDevicePixelRatio(backingRatio);
            backing.fill(Qt::transparent);
            begin(backing);
        }
        return qpainter;
    }

    void clearPath() {
        path = QPainterPath();
        hasCurrentPoint = false;
    }

    void prepare() {
        painter().setOpacity(std::clamp(state.alpha, 0.0, 1.0));
        painter().setCompositionMode(toComposition(state.blend));
    }

    QPen pen() const {
        QPen p(graphics::toQColor(state.stroke));
        p.setWidthF(std::max(0.0, state.lineWidth));
        p.setCapStyle(state.cap == CGLineCap::Round    ? Qt::RoundCap
                      : state.cap == CGLineCap::Square ? Qt::SquareCap
                                                       : Qt::FlatCap);
        p.setJoinStyle(state.join == CGLineJoin::Round   ? Qt::RoundJoin
                       : state.join == CGLineJoin::Bevel ? Qt::BevelJoin
                                                         : Qt::MiterJoin);
        p.setMiterLimit(kMiterLimit);
        return p;
    }

    // Half a device pixel for strokes an odd number of device pixels wide.
    QPointF strokeOffset() const {
        const QTransform t = painter().deviceTransform();
        if (t.type() > QTransform::TxScale || t.m11() <= 0 || t.m22() <= 0) return {};
        const double dx = state.lineWidth > 0 ? state.lineWidth * t.m11() : 1.0;
        const double dy = state.lineWidth > 0 ? state.lineWidth * t.m22() : 1.0;
        return QPointF(isOddWhole(dx) ? 0.5 / t.m11() : 0.0, isOddWhole(dy) ? 0.5 / t.m22() : 0.0);
    }

    void stroke(const QPainterPath& p) {
        prepare();
        painter().setPen(pen());
        painter().setBrush(Qt::NoBrush);
        const QPainterPath moved = snapped(p, strokeOffset());
        if (state.dash.empty() && strokeInPieces(moved)) return;
        painter().drawPath(state.dash.empty() ? moved : dashed(moved, state.dash, state.dashPhase));
    }

    // A tall vertical line, or a box with tall sides, of an opaque colour
    // whose sides cover whole device pixels: the antialiasing stroker walks
    // every pixel of its length, at some hundred instructions each (a chart's
    // volume bars and candle wicks). Its ends, where caps and joins shade
    // pixels partly, are stroked as they were; the middle of each side,
    // which the stroke covers wholly, is filled plainly, over the inner ends
    // of the pieces. The pixels come out the same.
    bool strokeInPieces(const QPainterPath& p) {
        const int count = p.elementCount();
        if (count != 2 && count != 5) return false;
        for (int i = 0; i < count; ++i)
            if (p.elementAt(i).type != (i == 0 ? QPainterPath::MoveToElement : QPainterPath::LineToElement)) return false;
        auto at = [&](int i) { return QPointF(p.elementAt(i)); };
        if (count == 2 && at(0).x() != at(1).x()) return false;
        // A box as addRect gives it: left to right along the top, down the right side, back along the bottom, up the left.
        if (count == 5 && !(at(4) == at(0) && at(1).y() == at(0).y() && at(2).x() == at(1).x() &&
                            at(3).y() == at(2).y() && at(3).x() == at(0).x() && at(1).x() > at(0).x() &&
                            at(2).y() > at(1).y()))
            return false;
        QPainter& painter = this->painter();
        if (!painter.testRenderHint(QPainter::Antialiasing)) return false;
        const QTransform& device = painter.deviceTransform();
        if (device.type() > QTransform::TxScale || device.m11() <= 0 || device.m11() != device.m22()) return false;
        const QColor colour = graphics::toQColor(state.stroke);
        if (colour.alpha() != 255 || state.alpha < 1.0 || painter.compositionMode() != QPainter::CompositionMode_SourceOver)
            return false;
        const double scale = device.m11();
        const double width = state.lineWidth > 0 ? state.lineWidth * scale : 1.0;  // device pixels
        if (!isWhole(width)) return false;
        const double top = std::min(at(0).y(), at(count == 2 ? 1 : 2).y()) * scale + device.dy();
        const double bottom = std::max(at(0).y(), at(count == 2 ? 1 : 2).y()) * scale + device.dy();
        if (bottom - top < kPiecesMinWidths * width + 8) return false;
        const std::array<double, 2> sides{at(0).x(), at(count == 2 ? 0 : 1).x()};
        for (double x : sides)
            if (!isWhole(x * scale + device.dx() - width / 2)) return false;

        // Caps and joins shade at most half the pen's width and one pixel
        // beyond a line's end: the ends reach in past that, and the fills
        // begin that far before the ends' inner caps, on the pixels the stroke
        // covers wholly.
        const double overlap = (std::ceil(width / 2) + 1) / scale, reach = 2 * overlap;
        QPainterPath ends;
        if (count == 2) {
            const QPointF a = at(0), b = at(1);
            const double toward = b.y() > a.y() ? 1 : -1;
            ends.moveTo(a);
            ends.lineTo(a.x(), a.y() + toward * reach);
            ends.moveTo(b.x(), b.y() - toward * reach);
            ends.lineTo(b);
        } else {
            const QPointF tl = at(0), tr = at(1), br = at(2), bl = at(3);
            ends.moveTo(tl.x(), tl.y() + reach);
            ends.lineTo(tl);
            ends.lineTo(tr);
            ends.lineTo(tr.x(), tr.y() + reach);
            ends.moveTo(br.x(), br.y() - reach);
            ends.lineTo(br);
            ends.lineTo(bl);
            ends.lineTo(bl.x(), bl.y() - reach);
        }
        painter.drawPath(ends);
        const double y0 = (std::floor(top + (reach - overlap) * scale) - device.dy()) / scale;
        const double y1 = (std::ceil(bottom - (reach - overlap) * scale) - device.dy()) / scale;
        const double half = width / 2 / scale;
        painter.setRenderHint(QPainter::Antialiasing, false);
        for (std::size_t i = 0; i < (count == 2 ? 1u : 2u); ++i)
            fillBanded(painter, QRectF(sides[i] - half, y0, 2 * half, y1 - y0), colour);
        painter.setRenderHint(QPainter::Antialiasing, true);
        return true;
    }

    void fill(QPainterPath p, Qt::FillRule rule) {
        prepare();
        p.setFillRule(rule);
        painter().fillPath(p, QBrush(graphics::toQColor(state.fill)));
        if (hides(state.fill.alpha)) graphics::recordCover(painter(), p.boundingRect());
    }

    // Whether paint of that opacity hides what lies under it, for the
    // drawn-text checks.
    bool hides(double opacity) const {
        return drawntext::recording() && opacity * state.alpha >= kHidingOpacity && state.blend == CGBlendMode::Normal;
    }
    // Whether the text mode puts the glyphs on the page.
    bool showsText() const {
        return state.textMode != CGTextDrawingMode::Invisible && state.textMode != CGTextDrawingMode::Clip;
    }

    // shaped: the text already shaped in that very font, else none.
    void drawRun(const QString& text, QPointF baseline, const QFont& font, const QStaticText* shaped = nullptr) {
        const auto mode = state.textMode;
        if (mode == CGTextDrawingMode::Invisible || text.isEmpty()) return;
        const bool fills = mode == CGTextDrawingMode::Fill || mode == CGTextDrawingMode::FillStroke ||
                           mode == CGTextDrawingMode::FillClip || mode == CGTextDrawingMode::FillStrokeClip;
        const bool strokes = mode == CGTextDrawingMode::Stroke || mode == CGTextDrawingMode::FillStroke ||
                             mode == CGTextDrawingMode::StrokeClip ||
                             mode == CGTextDrawingMode::FillStrokeClip;
        const bool clips = static_cast<int>(mode) >= static_cast<int>(CGTextDrawingMode::FillClip);
        prepare();
        if (fills && !strokes) {
            // Glyph rendering keeps hinting and looks better than filled outlines.
            painter().setFont(font);
            painter().setPen(graphics::toQColor(state.fill));
            if (shaped)
                painter().drawStaticText(QPointF(baseline.x(), baseline.y() - QFontMetricsF(font).ascent()), *shaped);
            else
                painter().drawText(baseline, text);
        }
        if (!strokes && !clips) return;
        QPainterPath outline;
        outline.addText(baseline, font, text);
        if (fills && strokes) painter().fillPath(outline, QBrush(graphics::toQColor(state.fill)));
        if (strokes) painter().strokePath(outline, pen());
        if (clips) painter().setClipPath(outline, Qt::IntersectClip);
    }
};

CGContext::CGContext(QImage& image) : m_impl(std::make_unique<Impl>()) {
    m_impl->target = &image;
    m_impl->begin(image);
}

CGContext::CGContext(QPaintDevice& widget) : m_impl(std::make_unique<Impl>()) {
    m_impl->widget = &widget;
    const double ratio = widget.devicePixelRatioF();
    const QSize pixels(static_cast<int>(std::ceil(widget.width() * ratio)),
                       static_cast<int>(std::ceil(widget.height() * ratio)));
    m_impl->backingPixels = pixels.expandedTo(QSize(1, 1));
    m_impl->backingRatio = ratio;
}

CGContext::~CGContext() {
    if (!m_impl->begun()) return;
    m_impl->qpainter.end();
    if (m_impl->widget) {
        {
            QPainter onWidget(m_impl->widget);
            onWidget.drawImage(QPointF(0, 0), m_impl->backing);
        }
        keepBacking(std::move(m_impl->backing));
    }
}

std::uint64_t CGContext::widgetBitmapsMade() { return widgetBitmapCount(); }

CGRect CGContext::bounds() const {
    const QSizeF size = m_impl->widget ? QSizeF(m_impl->backingPixels) / m_impl->backingRatio
                                       : m_impl->target->deviceIndependentSize();
    return CGRectMake(0, 0, size.width(), size.height());
}

void CGContext::saveGState() {
    m_impl->painter().save();
    m_impl->saved.push_back(m_impl->state);
}

void CGContext::restoreGState() {
    if (m_impl->saved.empty()) return;
    m_impl->painter().restore();
    m_impl->state = std::move(m_impl->saved.back());
    m_impl->saved.pop_back();
}

void CGContext::scaleCTM(double sx, double sy) { m_impl->painter().scale(sx, sy); }

void CGContext::setLineWidth(double width) { m_impl->state.lineWidth = width; }
void CGContext::setLineCap(CGLineCap cap) { m_impl->state.cap = cap; }
void CGContext::setLineJoin(CGLineJoin join) { m_impl->state.join = join; }

void CGContext::setLineDash(double phase, const std::vector<double>& lengths) {
    m_impl->state.dashPhase = phase;
    m_impl->state.dash = lengths;
}

void CGContext::setStrokeColor(const CGColor& color) { m_impl->state.stroke = color; }
void CGContext::setFillColor(const CGColor& color) { m_impl->state.fill = color; }
void CGContext::setAlpha(double alpha) { m_impl->state.alpha = alpha; }
void CGContext::setBlendMode(CGBlendMode mode) { m_impl->state.blend = mode; }

double CGContext::lineWidth() const { return m_impl->state.lineWidth; }
CGLineCap CGContext::lineCap() const { return m_impl->state.cap; }
CGLineJoin CGContext::lineJoin() const { return m_impl->state.join; }
const std::vector<double>& CGContext::lineDash() const { return m_impl->state.dash; }
CGColor CGContext::strokeColor() const { return m_impl->state.stroke; }
CGColor CGContext::fillColor() const { return m_impl->state.fill; }
double CGContext::alpha() const { return m_impl->state.alpha; }

void CGContext::beginPath() { m_impl->clearPath(); }

void CGContext::moveToPoint(double x, double y) {
    m_impl->path.moveTo(x, y);
    m_impl->hasCurrentPoint = true;
    m_impl->currentPoint = QPointF(x, y);
}

void CGContext::addLineToPoint(double x, double y) {
    if (!m_impl->hasCurrentPoint) return;
    m_impl->path.lineTo(x, y);
    m_impl->currentPoint = QPointF(x, y);
}

void CGContext::addLines(const std::vector<CGPoint>& points) {
    if (points.empty()) return;
    moveToPoint(points.front().x, points.front().y);
    for (size_t i = 1; i < points.size(); ++i) addLineToPoint(points[i].x, points[i].y);
}

void CGContext::addRect(CGRect rect) {
    const QRectF r = toQRect(rect);
    m_impl->path.addRect(r);
    m_impl->hasCurrentPoint = true;
    m_impl->currentPoint = r.topLeft();
}

void CGContext::addRoundedRect(CGRect rect, double radius) {
    const QRectF r = toQRect(rect);
    m_impl->path.addRoundedRect(r, radius, radius);
    m_impl->hasCurrentPoint = true;
    m_impl->currentPoint = m_impl->path.currentPosition();
}

void CGContext::addEllipseInRect(CGRect rect) {
    m_impl->path.addEllipse(toQRect(rect));
    m_impl->hasCurrentPoint = true;
    m_impl->currentPoint = m_impl->path.currentPosition();
}

void CGContext::addArc(double x, double y, double radius, double startAngle, double endAngle, int clockwise) {
    constexpr double kTurn = 2.0 * std::numbers::pi;
    const double r = std::abs(radius);
    double sweep = endAngle - startAngle;
    // As the platform does: the arc runs the asked way, at most one turn.
    if (clockwise == 0) {
        if (sweep < 0) sweep = std::fmod(sweep, kTurn) + kTurn;
        sweep = std::min(sweep, kTurn);
    } else {
        if (sweep > 0) sweep = std::fmod(sweep, kTurn) - kTurn;
        sweep = std::max(sweep, -kTurn);
    }
    const QPointF start(x + r * std::cos(startAngle), y + r * std::sin(startAngle));
    if (m_impl->hasCurrentPoint)
        m_impl->path.lineTo(start);
    else
        m_impl->path.moveTo(start);
    // Qt's angles are degrees growing counter-clockwise on screen.
    constexpr double kDegrees = 180.0 / std::numbers::pi;
    m_impl->path.arcTo(QRectF(x - r, y - r, 2 * r, 2 * r), -startAngle * kDegrees, -sweep * kDegrees);
    m_impl->hasCurrentPoint = true;
    m_impl->currentPoint = m_impl->path.currentPosition();
}

void CGContext::closePath() {
    if (!m_impl->hasCurrentPoint) return;
    m_impl->path.closeSubpath();
    m_impl->currentPoint = m_impl->path.currentPosition();
}

bool CGContext::isPathEmpty() const { return m_impl->path.isEmpty(); }

std::optional<CGPoint> CGContext::currentPoint() const {
    if (!m_impl->hasCurrentPoint) return std::nullopt;
    return CGPointMake(m_impl->currentPoint.x(), m_impl->currentPoint.y());
}

void CGContext::strokePath() {
    m_impl->stroke(m_impl->path);
    m_impl->clearPath();
}

void CGContext::fillPath() {
    m_impl->fill(m_impl->path, Qt::WindingFill);
    m_impl->clearPath();
}

void CGContext::eoFillPath() {
    m_impl->fill(m_impl->path, Qt::OddEvenFill);
    m_impl->clearPath();
}

void CGContext::drawPath(CGPathDrawingMode mode) {
    if (mode == CGPathDrawingMode::Fill || mode == CGPathDrawingMode::FillStroke)
        m_impl->fill(m_impl->path, Qt::WindingFill);
    if (mode == CGPathDrawingMode::EOFill || mode == CGPathDrawingMode::EOFillStroke)
        m_impl->fill(m_impl->path, Qt::OddEvenFill);
    if (mode == CGPathDrawingMode::Stroke || mode == CGPathDrawingMode::FillStroke ||
        mode == CGPathDrawingMode::EOFillStroke)
        m_impl->stroke(m_impl->path);
    m_impl->clearPath();
}

void CGContext::strokeRect(CGRect rect) {
    QPainterPath p;
    p.addRect(toQRect(rect));
    m_impl->stroke(p);
    m_impl->clearPath();
}

void CGContext::fillRect(CGRect rect) {
    m_impl->prepare();
    QPainter& painter = m_impl->painter();
    const QRectF r = toQRect(rect);
    const QColor colour = graphics::toQColor(m_impl->state.fill);
    // A box on whole device pixels covers each pixel wholly or not at all:
    // a plain fill paints it exactly as the antialiasing rasterizer does,
    // which walks it row by row at many times the cost.
    const QTransform& device = painter.deviceTransform();
    const QRectF onDevice = device.mapRect(r);
    const bool plain = painter.testRenderHint(QPainter::Antialiasing) && device.type() <= QTransform::TxTranslate &&
                       isWhole(onDevice.x()) && isWhole(onDevice.y()) && isWhole(onDevice.width()) &&
                       isWhole(onDevice.height());
    if (plain) painter.setRenderHint(QPainter::Antialiasing, false);
    fillBanded(painter, r, colour);
    if (plain) painter.setRenderHint(QPainter::Antialiasing, true);
    if (m_impl->hides(m_impl->state.fill.alpha)) graphics::recordCover(painter, r);
    m_impl->clearPath();
}

void CGContext::strokeEllipseInRect(CGRect rect) {
    QPainterPath p;
    p.addEllipse(toQRect(rect));
    m_impl->stroke(p);
    m_impl->clearPath();
}

void CGContext::fillEllipseInRect(CGRect rect) {
    QPainterPath p;
    p.addEllipse(toQRect(rect));
    m_impl->fill(p, Qt::WindingFill);
    m_impl->clearPath();
}

void CGContext::strokeLineSegment(CGPoint from, CGPoint to) {
    QPainterPath p;
    p.moveTo(from.x, from.y);
    p.lineTo(to.x, to.y);
    m_impl->stroke(p);
    m_impl->clearPath();
}

void CGContext::drawLinearGradient(const CGGradient& gradient, CGPoint start, CGPoint end, int options) {
    if (gradient.colors.empty()) return;
    const QPointF a(start.x, start.y), b(end.x, end.y);
    const QPointF d = b - a;
    const double len = std::hypot(d.x(), d.y());
    if (len <= 0) return;

    QLinearGradient g(a, b);
    g.setSpread(QGradient::PadSpread);
    const size_t n = gradient.colors.size();
    for (size_t i = 0; i < n; ++i) {
        double at = i < gradient.locations.size() ? gradient.locations[i]
                    : n > 1                        ? static_cast<double>(i) / static_cast<double>(n - 1)
                                                   : 0.0;
        g.setColorAt(std::clamp(at, 0.0, 1.0), graphics::toQColor(gradient.colors[i]));
    }
    if (n == 1) g.setColorAt(1.0, graphics::toQColor(gradient.colors[0]));

    const QRectF area = toQRect(bounds());
    QPainterPath region;
    region.addRect(area);
    // Without the option bits, nothing is painted before the start line or past the end line.
    const QPointF along = d / len;
    const QPointF across(-along.y(), along.x());
    const double reach = 4.0 * (std::hypot(area.width(), area.height()) + QLineF(area.center(), a).length() +
                                QLineF(area.center(), b).length());
    auto halfPlane = [&](QPointF origin, QPointF inward) {
        QPainterPath p;
        p.moveTo(origin + across * reach);
        p.lineTo(origin + across * reach + inward * reach);
        p.lineTo(origin - across * reach + inward * reach);
        p.lineTo(origin - across * reach);
        p.closeSubpath();
        return p;
    };
    if (!(options & kCGGradientDrawsBeforeStartLocation)) region = region.intersected(halfPlane(a, along));
    if (!(options & kCGGradientDrawsAfterEndLocation)) region = region.intersected(halfPlane(b, -along));
    m_impl->prepare();
    m_impl->painter().fillPath(region, QBrush(g));
}

void CGContext::drawRadialGradient(const CGGradient& gradient, CGPoint startCenter, double startRadius,
                                   CGPoint endCenter, double endRadius, int options) {
    if (gradient.colors.empty() || endRadius <= 0) return;
    QRadialGradient g(QPointF(endCenter.x, endCenter.y), endRadius, QPointF(startCenter.x, startCenter.y),
                      std::max(0.0, startRadius));
    g.setSpread(QGradient::PadSpread);
    const size_t n = gradient.colors.size();
    for (size_t i = 0; i < n; ++i) {
        const double at = i < gradient.locations.size() ? gradient.locations[i]
                          : n > 1                        ? static_cast<double>(i) / static_cast<double>(n - 1)
                                                         : 0.0;
        g.setColorAt(std::clamp(at, 0.0, 1.0), graphics::toQColor(gradient.colors[i]));
    }
    if (n == 1) g.setColorAt(1.0, graphics::toQColor(gradient.colors[0]));

    // The drawing area in the current (possibly scaled) user space.
    QPainterPath region;
    region.addRect(m_impl->painter().transform().inverted().mapRect(toQRect(bounds())));
    if (!(options & kCGGradientDrawsAfterEndLocation)) {
        QPainterPath outer;
        outer.addEllipse(QPointF(endCenter.x, endCenter.y), endRadius, endRadius);
        region = region.intersected(outer);
    }
    if (!(options & kCGGradientDrawsBeforeStartLocation) && startRadius > 0) {
        QPainterPath inner;
        inner.addEllipse(QPointF(startCenter.x, startCenter.y), startRadius, startRadius);
        region = region.subtracted(inner);
    }
    m_impl->prepare();
    m_impl->painter().fillPath(region, QBrush(g));
}

void CGContext::clipToRect(CGRect rect) {
    m_impl->painter().setClipRect(toQRect(rect), Qt::IntersectClip);
}

void CGContext::clip() {
    m_impl->painter().setClipPath(m_impl->path, Qt::IntersectClip);
    m_impl->clearPath();
}

CGRect CGContext::clipBoundingBox() const {
    const QRectF all = toQRect(bounds());
    if (!m_impl->painter().hasClipping()) return fromQRect(all);
    return fromQRect(m_impl->painter().clipBoundingRect().intersected(all));
}

void CGContext::setTextDrawingMode(CGTextDrawingMode mode) { m_impl->state.textMode = mode; }
CGTextDrawingMode CGContext::textDrawingMode() const { return m_impl->state.textMode; }

CGSize CGContext::drawText(std::string_view text, CGPoint point, const UIFont& font) {
    const CGSize size = font.sizeWithText(text);
    const QString run = graphics::toQString(text);
    const QPointF baseline(point.x, point.y + font.ascender());
    m_impl->drawRun(run, baseline, font.impl().font, &graphics::shapedText(run, font.impl().font));
    if (drawntext::recording() && m_impl->showsText() && !run.isEmpty())
        graphics::recordTextRun(m_impl->painter(), text, run, graphics::textInk(run, font.impl().font, baseline),
                                font.impl().font);
    return size;
}

CGSize CGContext::drawTextInRect(std::string_view text, CGRect rect, const UIFont& font,
                                 UILineBreakMode lineBreak, UITextAlignment alignment) {
    const QRectF box = toQRect(rect);
    const QString all = graphics::toQString(text);
    const auto& lines = graphics::layoutText(all, font.impl().font, box.width(), lineBreak);
    const double lineHeight = font.lineHeight();
    double widest = 0;
    double height = 0;
    const bool recording = drawntext::recording() && m_impl->showsText();
    QString shown;
    QRectF ink;
    for (size_t i = 0; i < lines.size(); ++i) {
        const double top = box.top() + lineHeight * static_cast<double>(i);
        if (i > 0 && top + lineHeight > box.bottom() + kLineFitTolerance) break;
        const auto& line = lines[i];
        double x = box.left();
        if (alignment == UITextAlignment::Center) x += (box.width() - line.width) / 2.0;
        if (alignment == UITextAlignment::Right) x += box.width() - line.width;
        const QPointF baseline(x, top + font.ascender());
        m_impl->drawRun(line.shaped.text(), baseline, font.impl().font, &line.shaped);
        if (recording) {
            shown += line.shaped.text();
            ink = ink.united(graphics::textInk(line.shaped.text(), font.impl().font, baseline));
        }
        widest = std::max(widest, line.width);
        height += lineHeight;
    }
    if (recording && !shown.isEmpty())
        graphics::recordTextRun(m_impl->painter(), text, shown, ink, font.impl().font);
    return CGSizeMake(widest, height);
}

void CGContext::setFont(const UIFont& font) { m_impl->state.font = font; }
void CGContext::setCharacterSpacing(double spacing) { m_impl->state.charSpacing = spacing; }
void CGContext::setTextPosition(double x, double y) { m_impl->textPosition = QPointF(x, y); }

CGPoint CGContext::textPosition() const {
    return CGPointMake(m_impl->textPosition.x(), m_impl->textPosition.y());
}

void CGContext::showText(std::string_view bytes) {
    const UIFont font = m_impl->state.font ? *m_impl->state.font : UIFont::systemFontOfSize(kDefaultShowTextSize);
    QFont qfont = font.impl().font;
    if (m_impl->state.charSpacing != 0) qfont.setLetterSpacing(QFont::AbsoluteSpacing, m_impl->state.charSpacing);
    const QString text = QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
    m_impl->drawRun(text, m_impl->textPosition, qfont);
    if (drawntext::recording() && m_impl->showsText() && !text.isEmpty())
        graphics::recordTextRun(m_impl->painter(), text.toStdString(), text,
                                graphics::textInk(text, qfont, m_impl->textPosition), qfont);
    m_impl->textPosition.rx() += QFontMetricsF(qfont).horizontalAdvance(text);
}

void CGContext::showTextAtPoint(double x, double y, std::string_view bytes) {
    setTextPosition(x, y);
    showText(bytes);
}

void CGContext::drawImage(CGRect rect, const UIImage& image) {
    m_impl->prepare();
    QPainter& painter = m_impl->painter();
    const QImage& picture = image.impl().image;
    const QRectF box = toQRect(rect);
    if (m_impl->hides(1.0) && !picture.isNull()) graphics::recordCover(painter, box);
    const QRectF onDevice = painter.deviceTransform().mapRect(box);
    const bool plain = painter.deviceTransform().type() <= QTransform::TxTranslate && painter.opacity() == 1.0 &&
                       painter.compositionMode() == QPainter::CompositionMode_SourceOver;
    const QSize size(static_cast<int>(std::lround(onDevice.width())), static_cast<int>(std::lround(onDevice.height())));
    if (plain && !picture.isNull() && size.width() > 0 && size.height() > 0 && size != picture.size() &&
        isWhole(onDevice.x()) && isWhole(onDevice.y()) && isWhole(onDevice.width()) && isWhole(onDevice.height())) {
        painter.drawImage(box.topLeft(), scaledPicture(picture, size, painter.renderHints()));
        return;
    }
    painter.drawImage(box, picture);
}

void CGContext::drawImage(CGRect rect, const UIImage& image, CGBlendMode blendMode, double alpha) {
    // Nothing to set aside when the state already draws that way.
    if (m_impl->state.blend == blendMode && m_impl->state.alpha == alpha) {
        drawImage(rect, image);
        return;
    }
    saveGState();
    setBlendMode(blendMode);
    setAlpha(alpha);
    drawImage(rect, image);
    restoreGState();
}

std::shared_ptr<UIImage> CGContext::createImage() const {
    return graphics::makeImage(m_impl->image());
}

void UIGraphicsPushContext(CGContext* context) {
    contextStack().push_back(context);
}

void UIGraphicsPopContext() {
    if (!contextStack().empty()) contextStack().pop_back();
}

CGContext* UIGraphicsGetCurrentContext() {
    return contextStack().empty() ? nullptr : contextStack().back();
}

}  // namespace platform
