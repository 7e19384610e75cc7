/*
 * Draws a ring of twelve spokes and turns it by advancing a phase on a repeating run loop timer.
 * Painting works out each spoke's opacity from that phase and the animating flag, so a timer step
 * only has to change a number and ask for a redraw. Visibility while stopped follows one setting,
 * which the initialiser, the stop call and the setter all apply.
 */
#include "platform/ui/UIActivityIndicatorView.h"

#include "platform/ui/QtViews.h"

#include <QPainter>

#include <cmath>
#include <numbers>

namespace platform {
namespace {
constexpr int kSpokes = 12;
constexpr double kStep = 1.0 / 12;
}  // namespace

UIActivityIndicatorView::UIActivityIndicatorView(UIActivityIndicatorViewStyle style) : m_style(style) {
    setUserInteractionEnabled(false);
}

void UIActivityIndicatorView::initWithFrame(CGRect frame) {
    if (CGRectIsEmpty(frame)) {
        const CGSize s = sizeThatFits(CGSizeZero);
        frame = CGRectMake(frame.origin.x, frame.origin.y, s.width, s.height);
    }
    UIView::initWithFrame(frame);
    setHidden(m_hidesWhenStopped);
}

CGSize UIActivityIndicatorView::sizeThatFits(CGSize size) const {
    (void)size;
    const double side = m_style == UIActivityIndicatorViewStyleWhiteLarge ? 37 : 20;
    return CGSizeMake(side, side);
}

void UIActivityIndicatorView::setActivityIndicatorViewStyle(UIActivityIndicatorViewStyle style) {
    m_style = style;
    setNeedsDisplay();
}

void UIActivityIndicatorView::startAnimating() {
    // A repeated start leaves the running timer and its phase alone.
    if (m_animating) return;
    m_animating = true;
    setHidden(false);
    m_timer.start(kStep, true, [this] {
        m_phase = (m_phase + 1) % kSpokes;
        setNeedsDisplay();
    });
}

// The phase is kept, so the next start goes on from the spoke where this one ended.
void UIActivityIndicatorView::stopAnimating() {
    m_animating = false;
    m_timer.invalidate();
    if (m_hidesWhenStopped) setHidden(true);
    setNeedsDisplay();
}

void UIActivityIndicatorView::setHidesWhenStopped(bool hides) {
    m_hidesWhenStopped = hides;
    if (!m_animating) setHidden(hides);
}

void UIActivityIndicatorView::setColor(const std::optional<UIColor>& color) {
    m_color = color;
    setNeedsDisplay();
}

void UIActivityIndicatorView::paintWidget(QPainter& painter) {
    UIView::paintWidget(painter);
    painter.setRenderHint(QPainter::Antialiasing);
    const double side = std::min(bounds().size.width, bounds().size.height);
    const QPointF c(bounds().size.width / 2, bounds().size.height / 2);
    QColor base = m_color ? graphics::toQColor(m_color->cgColor())
                  : m_style == UIActivityIndicatorViewStyleGray ? QColor(0x60, 0x60, 0x60)
                                                                : QColor(Qt::white);
    const double inner = side * 0.22, outer = side * 0.48;
    for (int i = 0; i < kSpokes; ++i) {
        // Steps since this spoke was the brightest. Adding kSpokes keeps the remainder from going
        // negative: phase 2 and spoke 5 give (2 - 5 + 12) % 12 = 9, hence an opacity of 0.37.
        const int age = (m_phase - i + kSpokes) % kSpokes;
        QColor spoke = base;
        spoke.setAlphaF(m_animating ? 1.0 - age * 0.07 : 0.5);
        painter.setPen(QPen(spoke, side * 0.09, Qt::SolidLine, Qt::RoundCap));
        // The quarter turn taken off puts spoke 0 at the top; y grows downwards, so higher indexes
        // run clockwise.
        const double a = i * 2 * std::numbers::pi / kSpokes - std::numbers::pi / 2;
        painter.drawLine(c + QPointF(std::cos(a) * inner, std::sin(a) * inner),
                         c + QPointF(std::cos(a) * outer, std::sin(a) * outer));
    }
}

}  // namespace platform
