#pragma once
// The Qt side of the drawing layer. For code inside src/platform only (the
// UI kit hands widgets and images across here); the system's code sees the
// Qt-free headers.
#include "platform/graphics/CGColor.h"
#include "platform/graphics/UIFont.h"
#include "platform/graphics/UIImage.h"

#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QStaticText>
#include <QString>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class QPainter;

namespace platform {

struct UIFont::Impl {
    std::string family;
    double size = 0;
    bool bold = false;
    QFont font;
    QFontMetricsF metrics{QFont()};
};

struct UIImage::Impl {
    QImage image;
    // Whether every pixel is fully opaque: found on first asking.
    mutable std::optional<bool> opaque;
};

namespace graphics {

QString toQString(std::string_view utf8);
QColor toQColor(const CGColor& color);

// One laid-out line of wrapped text: its characters and its advance; from
// layoutText also the line without its line end, shaped in the font (the
// glyphs QPainter::drawText would place).
struct TextLine {
    int start = 0;
    int length = 0;
    double width = 0;
    QStaticText shaped = {};
};
// Breaks the text into lines no wider than width (one line per paragraph
// when width is 0 or less); "\n" ends a paragraph. The lines are kept for
// the same text, font and width: the reference holds until the next call.
const std::vector<TextLine>& layoutText(const QString& text, const QFont& font, double width,
                                        UILineBreakMode mode);

// One line of text in a font, shaped once and kept for the paints after.
// The reference holds until the next call.
const QStaticText& shapedText(const QString& text, const QFont& font);

// An image object over a copy of the given pixels.
std::shared_ptr<UIImage> makeImage(const QImage& image);

// For the drawn-text checks (DrawnText.h), while they record; each maps its
// rectangles through the painter's transform. The ink of a text drawn in the
// font with its baseline at the point; a text run, the whole text asked for
// and what of it was drawn (lines that fell off or a shortened line leave
// out), with the painter's clip as its room; a picture or fill over the area.
QRectF textInk(const QString& text, const QFont& font, QPointF baseline);
void recordTextRun(const QPainter& painter, std::string_view whole, const QString& shown, const QRectF& ink,
                   const QFont& font);
void recordCover(const QPainter& painter, const QRectF& area);

}  // namespace graphics
}  // namespace platform
