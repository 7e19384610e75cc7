/*
 * Lays out, measures and draws text, and builds the label view on top. Measuring, listing and
 * drawing all go through layout, so they break, shrink and truncate alike for the same style and
 * size. The label keeps only its properties: its setters ask for a repaint, and painting gathers
 * them into a TextStyle and picks the rectangle to draw in.
 */
#include "platform/ui/UILabel.h"

#include "platform/graphics/DrawnText.h"
#include "platform/graphics/QtGraphics.h"
#include "platform/ui/QtViews.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace platform {
namespace {

// Shrinking steps down by this many points at a time.
constexpr double kShrinkStep = 0.5;
// The grey of disabled text.
constexpr double kDisabledWhite = 0.56;

// Modes that do not truncate map to ElideNone, which layout takes as leaving the last line alone.
Qt::TextElideMode elideMode(UILineBreakMode mode) {
    switch (mode) {
    case UILineBreakMode::HeadTruncation: return Qt::ElideLeft;
    case UILineBreakMode::MiddleTruncation: return Qt::ElideMiddle;
    case UILineBreakMode::TailTruncation: return Qt::ElideRight;
    default: return Qt::ElideNone;
    }
}

// Shrinks only single-line text with a positive minimum size and a known width. From 17 with a
// minimum of 16.2 it tries 16.5 and then 16.2; the clamp makes the loop end. At the minimum the
// text may still be too wide, and layout then truncates it if the mode allows.
UIFont fittedFont(const QString& text, const TextStyle& style, double width) {
    if (style.lines != 1 || style.minimumFontSize <= 0 || width <= 0) return style.font;
    double size = style.font.pointSize();
    UIFont font = style.font;
    while (size > style.minimumFontSize && QFontMetricsF(font.impl().font).horizontalAdvance(text) > width) {
        size = std::max(style.minimumFontSize, size - kShrinkStep);
        font = style.font.fontWithSize(size);
    }
    return font;
}

// The font is the one really used, perhaps shrunk, so callers must take their metrics from it and
// not from the style.
struct Laid {
    UIFont font;
    std::vector<QString> lines;
    double lineHeight = 0;
};

// A width or height of 0 or less sets no limit on truncation or line count respectively.
Laid layout(const std::string& text, const TextStyle& style, double width, double height) {
    QString q = graphics::toQString(text);
    Laid laid{style.font, {}, 0};
    // One character replaces one character, so positions in the text stay the same.
    if (style.lines == 1) q.replace(QLatin1Char('\n'), QLatin1Char(' '));
    laid.font = fittedFont(q, style, width);
    const QFont& font = laid.font.impl().font;
    const QFontMetricsF metrics(font);
    laid.lineHeight = metrics.lineSpacing();
    // Empty text has no lines, but font and line height are already set, and measureText relies on
    // them.
    if (q.isEmpty()) return laid;
    std::vector<graphics::TextLine> lines;
    // A single line bypasses wrapping whatever its width; only shrinking and truncation can make
    // it fit.
    if (style.lines == 1)
        lines.push_back(graphics::TextLine{0, static_cast<int>(q.size()), metrics.horizontalAdvance(q)});
    else
        lines = graphics::layoutText(q, font, width, style.lineBreak);
    int allowed = static_cast<int>(lines.size());
    if (style.lines > 0) allowed = std::min(allowed, style.lines);
    // Only whole lines count, but at least one is kept: with lines of 20, a height of 50 allows 2
    // and a height of 10 allows 1. The small addend keeps an exact multiple from losing a line to
    // rounding.
    if (height > 0) allowed = std::min(allowed, std::max(1, static_cast<int>(std::floor(height / laid.lineHeight + 1e-6))));
    const bool cut = allowed < static_cast<int>(lines.size());
    for (int i = 0; i < allowed; ++i) {
        const auto& l = lines[i];
        QString line = q.mid(l.start, l.length);
        const bool last = i == allowed - 1;
        const Qt::TextElideMode elide = elideMode(style.lineBreak);
        if (last && elide != Qt::ElideNone && width > 0) {
            // The last line shows the rest of the text, truncated.
            QString rest = cut ? q.mid(l.start) : line;
            // Elision works on a single run, so breaks inside the rest become spaces.
            rest.replace(QChar::LineSeparator, QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
            // After a cut the rest runs to the end of the text, so even a short last line can gain
            // an ellipsis. Without one, only a line that is too wide is changed.
            if (cut || metrics.horizontalAdvance(rest) > width) line = metrics.elidedText(rest, elide, width);
        }
        while (line.endsWith(QChar::LineSeparator) || line.endsWith(QLatin1Char('\n'))) line.chop(1);
        laid.lines.push_back(line);
    }
    return laid;
}

}  // namespace

// A width of 0 or less measures the text without a width limit, and height is never limited here.
CGSize measureText(const std::string& text, const TextStyle& style, double width) {
    TextStyle unbounded = style;
    if (width <= 0) unbounded.lineBreak = UILineBreakMode::Clip;
    const Laid laid = layout(text, unbounded, width, 0);
    const QFontMetricsF metrics(laid.font.impl().font);
    double widest = 0;
    for (const QString& line : laid.lines) widest = std::max(widest, metrics.horizontalAdvance(line));
    // Empty text still measures one line high. Sizes are rounded up so that the text fits: two
    // lines of 19.2 give 39.
    const double lines = std::max<std::size_t>(1, laid.lines.size());
    return CGSizeMake(std::ceil(widest), std::ceil(lines * laid.lineHeight));
}

// Returns the lines drawText would draw in the same rectangle, and none where it would draw
// nothing.
std::vector<std::string> textLines(const std::string& text, const TextStyle& style, CGRect rect) {
    std::vector<std::string> lines;
    if (text.empty() || rect.size.width <= 0 || rect.size.height <= 0) return lines;
    for (const QString& line : layout(text, style, rect.size.width, rect.size.height).lines)
        lines.push_back(line.toStdString());
    return lines;
}

void drawText(QPainter& painter, const std::string& text, const TextStyle& style, CGRect rect) {
    if (text.empty() || rect.size.width <= 0 || rect.size.height <= 0) return;
    const Laid laid = layout(text, style, rect.size.width, rect.size.height);
    const QFont& font = laid.font.impl().font;
    const QFontMetricsF metrics(font);
    painter.save();
    painter.setFont(font);
    const double total = laid.lines.size() * laid.lineHeight;
    // The block is centred vertically: two lines of 15 in a height of 40 start 5 down. A block
    // taller than the rectangle spills over both edges, as no clip is set.
    double top = rect.origin.y + (rect.size.height - total) / 2;
    QString shown;
    QRectF ink;
    for (const QString& line : laid.lines) {
        const double w = metrics.horizontalAdvance(line);
        double x = rect.origin.x;
        if (style.alignment == UITextAlignment::Center) x += (rect.size.width - w) / 2;
        if (style.alignment == UITextAlignment::Right) x += rect.size.width - w;
        // QPainter places text by its baseline, so the ascent is added to the line's top.
        const double baseline = top + metrics.ascent();
        // The shadow goes first so that the text covers it.
        if (style.shadowColor) {
            painter.setPen(graphics::toQColor(style.shadowColor->cgColor()));
            painter.drawText(QPointF(x + style.shadowOffset.width, baseline + style.shadowOffset.height), line);
        }
        painter.setPen(graphics::toQColor(style.color.cgColor()));
        painter.drawText(QPointF(x, baseline), line);
        // The extra ink measuring is done only while recording is on.
        if (drawntext::recording()) {
            shown += line;
            ink = ink.united(graphics::textInk(line, font, QPointF(x, baseline)));
        }
        top += laid.lineHeight;
    }
    // One record stands for the whole call: the source text, the lines as shown joined together,
    // and the union of their ink.
    if (!shown.isEmpty()) graphics::recordTextRun(painter, text, shown, ink, font);
    painter.restore();
}

UILabel::UILabel() { setUserInteractionEnabled(false); }

void UILabel::setText(const std::string& text) {
    if (text == m_text) return;
    m_text = text;
    setNeedsDisplay();
}

void UILabel::setFont(const UIFont& font) {
    m_font = font;
    setNeedsDisplay();
}

void UILabel::setTextColor(const UIColor& color) {
    m_textColor = color;
    setNeedsDisplay();
}

void UILabel::setHighlightedTextColor(const std::optional<UIColor>& color) {
    m_highlightedTextColor = color;
    setNeedsDisplay();
}

void UILabel::setHighlighted(bool highlighted) {
    if (highlighted == m_highlighted) return;
    m_highlighted = highlighted;
    setNeedsDisplay();
}

void UILabel::setEnabled(bool enabled) {
    m_enabled = enabled;
    setNeedsDisplay();
}

void UILabel::setTextAlignment(UITextAlignment alignment) {
    m_alignment = alignment;
    setNeedsDisplay();
}

void UILabel::setNumberOfLines(int lines) {
    // 0 means no limit, and negative numbers are taken as that.
    m_lines = std::max(0, lines);
    setNeedsDisplay();
}

void UILabel::setLineBreakMode(UILineBreakMode mode) {
    m_lineBreak = mode;
    setNeedsDisplay();
}

void UILabel::setAdjustsFontSizeToFitWidth(bool adjusts) {
    m_adjusts = adjusts;
    setNeedsDisplay();
}

void UILabel::setMinimumFontSize(double size) {
    m_minimumFontSize = std::max(0.0, size);
    setNeedsDisplay();
}

void UILabel::setContentVerticalAlignment(UIControlContentVerticalAlignment alignment) {
    if (alignment == m_vAlign) return;
    m_vAlign = alignment;
    setNeedsDisplay();
}

void UILabel::setShadowColor(const std::optional<UIColor>& color) {
    m_shadowColor = color;
    setNeedsDisplay();
}

void UILabel::setShadowOffset(CGSize offset) {
    m_shadowOffset = offset;
    setNeedsDisplay();
}

// Measures with the label's full font, leaving adjustment to the width aside. The result sits at
// the bounds' origin, whatever the alignment, and is never larger than the bounds.
CGRect UILabel::textRectForBounds(CGRect bounds, int numberOfLines) const {
    TextStyle style;
    style.font = m_font;
    style.lineBreak = m_lineBreak;
    style.lines = numberOfLines;
    const CGSize size = measureText(m_text, style, bounds.size.width);
    return CGRectMake(bounds.origin.x, bounds.origin.y, std::min(size.width, bounds.size.width),
                      std::min(size.height, bounds.size.height));
}

CGSize UILabel::sizeThatFits(CGSize size) const {
    TextStyle style;
    style.font = m_font;
    style.lineBreak = m_lineBreak;
    style.lines = m_lines;
    // A one-line label reports its natural width even if that exceeds the offer, since 0 means
    // unlimited; others wrap at the offered width.
    return measureText(m_text, style, m_lines == 1 ? 0 : size.width);
}

double UILabel::fittedFontSize() const {
    if (!m_adjusts || m_lines != 1) return m_font.pointSize();
    TextStyle style;
    style.font = m_font;
    // A minimum of 0 would switch shrinking off in fittedFont, so an adjusting label uses at least
    // 1.
    style.minimumFontSize = std::max(1.0, m_minimumFontSize);
    return fittedFont(graphics::toQString(m_text), style, bounds().size.width).pointSize();
}

std::vector<std::string> UILabel::displayedLines() const {
    return textLines(m_text, currentStyle(), CGRectMake(0, 0, bounds().size.width, bounds().size.height));
}

TextStyle UILabel::currentStyle() const {
    TextStyle style;
    style.font = m_font;
    // Disabled wins over highlighted, and highlighting without a colour of its own keeps the
    // normal one.
    style.color = !m_enabled                                  ? UIColor::colorWithWhite(kDisabledWhite, 1)
                  : m_highlighted && m_highlightedTextColor ? *m_highlightedTextColor
                                                            : m_textColor;
    style.alignment = m_alignment;
    style.lineBreak = m_lineBreak;
    style.lines = m_lines;
    // 0 tells fittedFont not to shrink, which is the case for labels that do not adjust or have
    // several lines.
    style.minimumFontSize = m_adjusts && m_lines == 1 ? std::max(1.0, m_minimumFontSize) : 0;
    style.shadowColor = m_shadowColor;
    style.shadowOffset = m_shadowOffset;
    return style;
}

CGRect UILabel::drawingRect() const {
    const CGRect all = CGRectMake(0, 0, bounds().size.width, bounds().size.height);
    // Other alignments use the full height and leave the centring to drawText.
    if (m_vAlign != UIControlContentVerticalAlignmentTop && m_vAlign != UIControlContentVerticalAlignmentBottom) return all;
    // The rectangle is made as tall as the text, leaving drawText's centring nothing but rounding
    // to share out. Text 20 high in a label of 50 starts at 30 when aligned to the bottom.
    const double used = std::min(all.size.height, textRectForBounds(all, m_lines).size.height);
    const double top = m_vAlign == UIControlContentVerticalAlignmentTop ? 0 : all.size.height - used;
    return CGRectMake(0, top, all.size.width, used);
}

void UILabel::paintWidget(QPainter& painter) {
    // The base paints first so that the text lies over it.
    UIView::paintWidget(painter);
    painter.setRenderHint(QPainter::TextAntialiasing);
    drawText(painter, m_text, currentStyle(), drawingRect());
}

}  // namespace platform
