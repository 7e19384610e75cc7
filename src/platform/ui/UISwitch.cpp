/*
 * Draws a two-state switch and flips it when a touch ends near it. endTrackingWithTouch calls
 * setOn, which stores the state and asks for a repaint, and paintWidget draws body, label and knob
 * from that state.
 */
#include "platform/ui/UISwitch.h"

#include "platform/ui/QtViews.h"
#include "platform/ui/UILabel.h"

#include <QPainter>
#include <QPainterPath>

namespace platform {
namespace {
constexpr CGSize kSwitchSize{79, 27};
}  // namespace

void UISwitch::initWithFrame(CGRect frame) {
    UIControl::initWithFrame(CGRectMake(frame.origin.x, frame.origin.y, kSwitchSize.width, kSwitchSize.height));
}

CGSize UISwitch::sizeThatFits(CGSize size) const {
    (void)size;
    return kSwitchSize;
}

void UISwitch::setOn(bool on, bool animated) {
    (void)animated;
    m_on = on;
    setNeedsDisplay();
}

void UISwitch::setOnTintColor(const std::optional<UIColor>& color) {
    m_onTint = color;
    setNeedsDisplay();
}

void UISwitch::endTrackingWithTouch(UITouch* touch, UIEvent* event) {
    (void)event;
    // A finger may slip 20 points off the edge and still count: x from -20 to 99, y from -20 to
    // 47.
    if (!CGRectContainsPoint(CGRectInset(bounds(), -20, -20), touch->locationInView(this))) return;
    // setOn sends no event itself, so a change made in code stays silent, and listeners called
    // from here already read the new state.
    setOn(!m_on, true);
    sendActionsForControlEvents(UIControlEventValueChanged);
}

void UISwitch::paintWidget(QPainter& painter) {
    UIControl::paintWidget(painter);
    painter.setRenderHint(QPainter::Antialiasing);
    const double w = bounds().size.width, h = bounds().size.height;
    const QRectF body(0.5, 0.5, w - 1, h - 1);
    const QColor on = m_onTint ? graphics::toQColor(m_onTint->cgColor()) : QColor(0x2a, 0x7d, 0xe8);
    painter.setPen(QPen(QColor(0x90, 0x90, 0x90), 1));
    painter.setBrush(m_on ? on : QColor(0xee, 0xee, 0xee));
    painter.drawPath(roundedPath(body, h / 2));
    TextStyle style;
    style.font = UIFont::boldSystemFontOfSize(13);
    style.alignment = UITextAlignment::Center;
    style.color = m_on ? UIColor::whiteColor() : UIColor::colorWithWhite(0.45, 1);
    // At 79 x 27 the knob is 25 across and starts at x 53 when on, 1 when off; the label gets the
    // other 54 points.
    const double knob = h - 2;
    drawText(painter, m_on ? "ON" : "OFF", style,
             m_on ? CGRectMake(0, 0, w - knob, h) : CGRectMake(knob, 0, w - knob, h));
    const QRectF k(m_on ? w - knob - 1 : 1, 1, knob, knob);
    painter.setBrush(isHighlighted() ? QColor(0xe0, 0xe0, 0xe0) : QColor(Qt::white));
    painter.drawEllipse(k);
    if (!isEnabled()) painter.fillPath(roundedPath(body, h / 2), QColor(255, 255, 255, 110));
}

}  // namespace platform
