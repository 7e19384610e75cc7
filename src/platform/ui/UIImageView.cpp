/*
 * Draws a picture into a view's bounds, with a second picture for the highlighted state and an
 * optional dark tint. The setters only store state and ask for a repaint, and paintWidget does the
 * work later from that stored state. Placement comes from contentModeRect in the painting, the
 * tint and the opacity test alike, so the three agree on where the picture lies.
 */
#include "platform/ui/UIImageView.h"

#include "platform/ui/QtViews.h"

#include <QPainter>

namespace platform {
namespace {
// How much darker a pressed picture is drawn.
constexpr double kDimAlpha = 0.35;
}  // namespace

void drawImageWithMode(QPainter& painter, const UIImage& image, UIViewContentMode mode, CGRect bounds, double opacity) {
    const CGRect target = contentModeRect(mode, image.size(), bounds);
    const QRectF rect(target.origin.x, target.origin.y, target.size.width, target.size.height);
    drawImage(painter, image, rect, opacity);
}

UIImageView::UIImageView() { setUserInteractionEnabled(false); }

// A null image is accepted and gives a view of zero size.
std::shared_ptr<UIImageView> UIImageView::imageViewWithImage(const std::shared_ptr<UIImage>& image) {
    const CGSize size = image ? image->size() : CGSizeZero;
    auto view = New<UIImageView>(CGRectMake(0, 0, size.width, size.height));
    view->setImage(image);
    return view;
}

void UIImageView::setImage(const std::shared_ptr<UIImage>& image) {
    m_image = image;
    setNeedsDisplay();
}

void UIImageView::setHighlightedImage(const std::shared_ptr<UIImage>& image) {
    m_highlightedImage = image;
    setNeedsDisplay();
}

void UIImageView::setHighlighted(bool highlighted) {
    if (highlighted == m_highlighted) return;
    m_highlighted = highlighted;
    setNeedsDisplay();
}

void UIImageView::setDimmed(bool dimmed) {
    if (dimmed == m_dimmed) return;
    m_dimmed = dimmed;
    setNeedsDisplay();
}

// With an image the offered size is ignored and the natural size returned; without one the offer
// comes back unchanged.
CGSize UIImageView::sizeThatFits(CGSize size) const { return m_image ? m_image->size() : size; }

// An opaque picture that covers the whole widget: nothing under it need be painted.
bool UIImageView::paintsOpaque() const {
    // This must pick the same picture as paintWidget, or the answer would describe one that is not
    // drawn. Highlighted without a highlighted image falls back to the normal one.
    const std::shared_ptr<UIImage>& shown = m_highlighted && m_highlightedImage ? m_highlightedImage : m_image;
    // Images with stretch caps are answered with false, which merely costs painting what lies
    // beneath.
    if (!shown || !widget() || shown->leftCapWidth() > 0 || shown->topCapHeight() > 0) return false;
    const CGRect target = contentModeRect(contentMode(), shown->size(),
                                          CGRectMake(0, 0, bounds().size.width, bounds().size.height));
    const QRect area = widget()->rect();
    const bool covers = !area.isEmpty() && target.origin.x <= area.left() && target.origin.y <= area.top() &&
                        target.origin.x + target.size.width >= area.left() + area.width() &&
                        target.origin.y + target.size.height >= area.top() + area.height();
    return covers && shown->isOpaque();
}

void UIImageView::paintWidget(QPainter& painter) {
    UIView::paintWidget(painter);
    const std::shared_ptr<UIImage>& shown = m_highlighted && m_highlightedImage ? m_highlightedImage : m_image;
    if (!shown) return;
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const CGRect b = CGRectMake(0, 0, bounds().size.width, bounds().size.height);
    drawImageWithMode(painter, *shown, contentMode(), b);
    if (m_dimmed) {
        // Darken only where the picture has pixels.
        const CGRect target = contentModeRect(contentMode(), shown->size(), b);
        // The copy is scaled to the drawn size so that it lies exactly over the picture. SourceIn
        // then replaces its colours with black but keeps its alpha as a factor: an opaque pixel
        // gets alpha 89 (255 * 0.35, cut to an integer), a transparent one stays at 0.
        QImage mask = shown->impl().image.scaled(static_cast<int>(target.size.width), static_cast<int>(target.size.height));
        QPainter tint(&mask);
        tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
        tint.fillRect(mask.rect(), QColor(0, 0, 0, static_cast<int>(255 * kDimAlpha)));
        tint.end();
        painter.drawImage(QPointF(target.origin.x, target.origin.y), mask);
    }
}

}  // namespace platform
