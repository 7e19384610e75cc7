/*
 * Turns what a QPainter draws into DrawnText entries, mapping ink, clip and cover areas through
 * its world transform. Both record functions return early when nothing records, so ordinary paints
 * skip the work.
 */
#include "platform/graphics/DrawnText.h"
#include "platform/graphics/QtGraphics.h"

#include <QPainter>
#include <QTransform>

#include <cmath>

namespace platform::graphics {
namespace {

CGRect drawnRect(const QRectF& r) { return CGRectMake(r.x(), r.y(), r.width(), r.height()); }

double drawnPixelSize(const QFont& font, const QTransform& transform) {
    // QFont::pixelSize() is -1 for a font set in points; those are converted at 96 dots per inch,
    // so 12 points give 16 pixels.
    const double size = font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF() * 96.0 / 72.0;
    return size * std::abs(transform.m22());
}

}  // namespace

QRectF textInk(const QString& text, const QFont& font, QPointF baseline) {
    return QFontMetricsF(font).tightBoundingRect(text).translated(baseline);
}

void recordTextRun(const QPainter& painter, std::string_view whole, const QString& shown, const QRectF& ink,
                   const QFont& font) {
    if (!drawntext::recording()) return;
    const QTransform& t = painter.worldTransform();
    DrawnText run;
    run.text = std::string(whole);
    run.shown = shown.toStdString();
    run.rect = drawnRect(t.mapRect(ink));
    if (painter.hasClipping()) {
        // The clip comes in the painter's logical coordinates, so it needs the same mapping as the
        // ink.
        run.room = drawnRect(t.mapRect(painter.clipBoundingRect()));
        run.roomLimited = true;
    }
    run.pixelSize = drawnPixelSize(font, t);
    drawntext::record(std::move(run));
}

void recordCover(const QPainter& painter, const QRectF& area) {
    if (!drawntext::recording() || area.isEmpty()) return;
    DrawnText cover;
    cover.kind = DrawnText::Kind::Cover;
    QRectF r = painter.worldTransform().mapRect(area);
    // Only the part inside the clip can hide anything; a cover clipped away entirely is dropped.
    if (painter.hasClipping()) r = r.intersected(painter.worldTransform().mapRect(painter.clipBoundingRect()));
    if (r.isEmpty()) return;
    cover.rect = drawnRect(r);
    drawntext::record(std::move(cover));
}

}  // namespace platform::graphics
