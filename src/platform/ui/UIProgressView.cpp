/*
 * Draws a horizontal bar whose filled part grows from the left with a progress value. The setters
 * store what they are given and ask for a redraw; paintWidget then works from that stored state
 * alone, the track first and the filled part over it.
 */
#include "platform/ui/UIProgressView.h"

#include "platform/ui/QtViews.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace platform {
namespace {
constexpr double kProgressBarHeight = 9;
}  // namespace

void UIProgressView::initWithFrame(CGRect frame) {
    if (frame.size.height <= 0) frame.size.height = kProgressBarHeight;
    UIView::initWithFrame(frame);
}

void UIProgressView::setProgressViewStyle(UIProgressViewStyle style) {
    m_style = style;
    setNeedsDisplay();
}

void UIProgressView::setProgress(double progress, bool animated) {
    (void)animated;
    // NaN and the infinities become 0, because clamp cannot order NaN: 1.7 is stored as 1,
    // infinity as 0. paintWidget relies on this range when it multiplies the width.
    m_progress = std::isfinite(progress) ? std::clamp(progress, 0.0, 1.0) : 0.0;
    setNeedsDisplay();
}

void UIProgressView::setProgressTintColor(const std::optional<UIColor>& color) {
    m_progressTint = color;
    setNeedsDisplay();
}

void UIProgressView::setTrackTintColor(const std::optional<UIColor>& color) {
    m_trackTint = color;
    setNeedsDisplay();
}

void UIProgressView::setProgressImage(const std::shared_ptr<UIImage>& image) {
    m_progressImage = image;
    setNeedsDisplay();
}

void UIProgressView::setTrackImage(const std::shared_ptr<UIImage>& image) {
    m_trackImage = image;
    setNeedsDisplay();
}

void UIProgressView::paintWidget(QPainter& painter) {
    UIView::paintWidget(painter);
    painter.setRenderHint(QPainter::Antialiasing);
    const double w = bounds().size.width, h = bounds().size.height;
    const QRectF track(0, 0, w, h);
    const QRectF done(0, 0, w * m_progress, h);
    // Half the height as radius gives fully round ends; the bar style keeps square corners.
    const double r = m_style == UIProgressViewStyleBar ? 0 : h / 2;
    if (m_trackImage)
        drawImage(painter, *m_trackImage, track);
    else
        painter.fillPath(roundedPath(track, r), m_trackTint ? graphics::toQColor(m_trackTint->cgColor()) : QColor(0xd8, 0xd8, 0xd8));
    // At 0 the filled part has no width, so the track alone is the whole picture.
    if (m_progress <= 0) return;
    if (m_progressImage)
        drawImage(painter, *m_progressImage, done);
    else
        painter.fillPath(roundedPath(done, r), m_progressTint ? graphics::toQColor(m_progressTint->cgColor()) : QColor(0x2a, 0x7d, 0xe8));
}

}  // namespace platform
