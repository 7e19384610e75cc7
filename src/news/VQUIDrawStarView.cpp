/*
 * Draws a star rating by painting the same star text twice, first whole in the empty colour and
 * then clipped in the full colour. Touches change the value through TouchAt when selection is on,
 * and the view then asks to be redrawn. Drawing and touch both measure the text in the current
 * font, so a finger's position matches the stars on screen.
 */
#include "news/VQUIDrawStarView.h"

#include "platform/graphics/CGContext.h"
#include "platform/graphics/UIFont.h"
#include "platform/ui/UIResponder.h"

#include <algorithm>

using platform::UIColor;
using platform::UIFont;

void VQUIDrawStarView::initWithFrame(CGRect frame) {
    UIView::initWithFrame(frame);
    setBackgroundColor(UIColor::clearColor());
}

double VQUIDrawStarView::StarTextWidth() const {
    return UIFont::boldSystemFontOfSize(m_fontSize).sizeWithText(kStars).width;
}

void VQUIDrawStarView::drawRect(CGRect) {
    platform::CGContext* context = platform::UIGraphicsGetCurrentContext();
    if (!context) return;
    const UIFont font = UIFont::boldSystemFontOfSize(m_fontSize);
    const CGSize size = font.sizeWithText(kStars);
    const CGPoint origin = bounds().origin;
    context->setFillColor(m_emptyColor.cgColor());
    context->drawText(kStars, origin, font);
    // Keeps the division below from a zero maximum; the empty stars are already drawn.
    if (m_maxStar == 0) return;
    context->saveGState();
    // With a width of 200 and 40 of 100, the clip is 80 wide and covers four stars.
    context->clipToRect(CGRectMake(origin.x, origin.y, size.width * m_showStar / m_maxStar, size.height));
    context->setFillColor(m_fullColor.cgColor());
    context->drawText(kStars, origin, font);
    context->restoreGState();
}

void VQUIDrawStarView::TouchAt(const platform::UITouchSet& touches) {
    if (!m_isSelect) return;
    const platform::UITouch* touch = touches.anyObject();
    const double width = StarTextWidth();
    if (!touch || width <= 0) return;
    const double x = touch->locationInView(this).x;
    if (x > width + kTouchSlack) return;
    // The percentage is cut to a whole number, then rounded to tens. At width 200, x = 73 gives
    // 36, then 41, then 40; x = 68 gives 34, then 39, then 30.
    const int value = (static_cast<int>(x * 100 / width) + 5) / 10 * 10;
    // The slack right of the text and a finger moved left of the bar stay
    // within the bar's range.
    m_showStar = std::clamp(value, 0, 100);
    setNeedsDisplay();
}

void VQUIDrawStarView::touchesBegan(const platform::UITouchSet& touches, platform::UIEvent*) { TouchAt(touches); }

void VQUIDrawStarView::touchesMoved(const platform::UITouchSet& touches, platform::UIEvent*) { TouchAt(touches); }

void VQUIDrawStarView::touchesEnded(const platform::UITouchSet&, platform::UIEvent*) {}
