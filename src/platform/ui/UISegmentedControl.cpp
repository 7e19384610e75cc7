/*
 * Keeps a row of segments, works out their rectangles from the bounds, and paints and hit-tests
 * them with that same geometry. A touch picks an enabled segment; an ordinary control selects it
 * and sends the value change at once, while a momentary one waits for the touch to end. Changes
 * made through the setters repaint but send no event. Indices outside the row are ignored by the
 * segment setters, and the segment getters answer them with an empty or false result.
 */
#include "platform/ui/UISegmentedControl.h"

#include "platform/ui/QtViews.h"
#include "platform/ui/UILabel.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace platform {
namespace {
constexpr double kUISegmentedControlRadius = 5;
}  // namespace

// The titles come in by value so that each string can be moved into its segment. Segments start
// enabled, without an image, and with width 0, which means an equal share.
UISegmentedControl::UISegmentedControl(std::vector<std::string> titles) {
    for (auto& title : titles) m_segments.push_back(Segment{std::move(title), nullptr, 0, true, std::nullopt});
}

void UISegmentedControl::insertSegmentWithTitle(const std::string& title, int index, bool animated) {
    (void)animated;
    // Out-of-range positions are pulled to the nearest end: with three segments, 9 appends at 3
    // and -2 inserts at 0.
    index = std::clamp(index, 0, numberOfSegments());
    m_segments.insert(m_segments.begin() + index, Segment{title, nullptr, 0, true, std::nullopt});
    // Keeps the same segment selected: with 1 selected, an insert at 1 moves the selection to 2.
    // No selection is -1, below any clamped index, so it stays as it is.
    if (m_selected >= index) ++m_selected;
    setNeedsDisplay();
}

void UISegmentedControl::removeSegmentAtIndex(int index, bool animated) {
    (void)animated;
    if (index < 0 || index >= numberOfSegments()) return;
    m_segments.erase(m_segments.begin() + index);
    // Removing the selected segment leaves none selected; removing one before it shifts the index
    // down so that it still names the same segment.
    if (m_selected == index) m_selected = UISegmentedControlNoSegment;
    else if (m_selected > index) --m_selected;
    setNeedsDisplay();
}

void UISegmentedControl::removeAllSegments() {
    m_segments.clear();
    m_selected = UISegmentedControlNoSegment;
    setNeedsDisplay();
}

void UISegmentedControl::setTitle(const std::string& title, int segment) {
    if (segment < 0 || segment >= numberOfSegments()) return;
    m_segments[segment].title = title;
    setNeedsDisplay();
}

std::string UISegmentedControl::titleForSegmentAtIndex(int segment) const {
    return segment >= 0 && segment < numberOfSegments() ? m_segments[segment].title : std::string();
}

void UISegmentedControl::setImage(const std::shared_ptr<UIImage>& image, int segment) {
    if (segment < 0 || segment >= numberOfSegments()) return;
    m_segments[segment].image = image;
    setNeedsDisplay();
}

void UISegmentedControl::setEnabled(bool enabled, int segment) {
    if (segment < 0 || segment >= numberOfSegments()) return;
    m_segments[segment].enabled = enabled;
    setNeedsDisplay();
}

bool UISegmentedControl::isEnabledForSegmentAtIndex(int segment) const {
    return segment >= 0 && segment < numberOfSegments() && m_segments[segment].enabled;
}

void UISegmentedControl::setWidth(double width, int segment) {
    if (segment < 0 || segment >= numberOfSegments()) return;
    // A negative width becomes 0 and so returns the segment to sharing the remaining space.
    m_segments[segment].width = std::max(0.0, width);
    setNeedsDisplay();
}

void UISegmentedControl::setSelectedSegmentIndex(int index) {
    // An index outside the row clears the selection, so passing UISegmentedControlNoSegment works
    // without a special case.
    m_selected = index >= 0 && index < numberOfSegments() ? index : UISegmentedControlNoSegment;
    setNeedsDisplay();
}

void UISegmentedControl::setSegmentedControlStyle(UISegmentedControlStyle style) {
    m_style = style;
    setNeedsDisplay();
}

void UISegmentedControl::setTintColor(const std::optional<UIColor>& tint) {
    m_tint = tint;
    setNeedsDisplay();
}

void UISegmentedControl::setTitleFont(const std::optional<UIFont>& font) {
    m_titleFont = font;
    setNeedsDisplay();
}

void UISegmentedControl::setTitleColor(const std::optional<UIColor>& color, int segment) {
    if (segment < 0 || segment >= numberOfSegments()) return;
    m_segments[segment].titleColor = color;
    setNeedsDisplay();
}

std::optional<UIColor> UISegmentedControl::titleColorForSegmentAtIndex(int segment) const {
    if (segment < 0 || segment >= numberOfSegments()) return std::nullopt;
    return m_segments[segment].titleColor;
}

// Fixed widths are taken first and the other segments split what is left. At width 320 with widths
// 100, 0 and 0, the share is 110, so segment 2 starts at 210 and is 110 wide.
CGRect UISegmentedControl::rectForSegmentAtIndex(int segment) const {
    const int n = numberOfSegments();
    if (segment < 0 || segment >= n) return CGRectZero;
    double fixed = 0;
    int flexible = 0;
    for (const Segment& s : m_segments) {
        if (s.width > 0) fixed += s.width;
        else ++flexible;
    }
    // With no flexible segment the division is skipped, and when the fixed widths exceed the
    // bounds the share is 0 instead of negative.
    const double share = flexible > 0 ? std::max(0.0, bounds().size.width - fixed) / flexible : 0;
    double x = 0;
    for (int i = 0; i < segment; ++i) x += m_segments[i].width > 0 ? m_segments[i].width : share;
    const double w = m_segments[segment].width > 0 ? m_segments[segment].width : share;
    return CGRectMake(x, 0, w, bounds().size.height);
}

bool UISegmentedControl::beginTrackingWithTouch(UITouch* touch, UIEvent* event) {
    (void)event;
    const CGPoint p = touch->locationInView(this);
    m_touched = -1;
    for (int i = 0; i < numberOfSegments(); ++i)
        if (CGRectContainsPoint(rectForSegmentAtIndex(i), p) && m_segments[i].enabled) m_touched = i;
    // A touch outside the row or on a disabled segment is refused, so no tracking starts.
    if (m_touched < 0) return false;
    // Selection changes on touch down. Touching the segment that is already selected sends
    // nothing.
    if (!m_momentary && m_touched != m_selected) {
        m_selected = m_touched;
        sendActionsForControlEvents(UIControlEventValueChanged);
    }
    setNeedsDisplay();
    return true;
}

void UISegmentedControl::endTrackingWithTouch(UITouch* touch, UIEvent* event) {
    (void)touch;
    (void)event;
    if (m_momentary && m_touched >= 0) {
        // The index is set just for the length of the send, so that a handler can read
        // selectedSegmentIndex; afterwards the control has no selection again.
        m_selected = m_touched;
        sendActionsForControlEvents(UIControlEventValueChanged);
        m_selected = UISegmentedControlNoSegment;
    }
    m_touched = -1;
    setNeedsDisplay();
}

void UISegmentedControl::cancelTrackingWithEvent(UIEvent* event) {
    UIControl::cancelTrackingWithEvent(event);
    // Forgetting the touch unlights a momentary segment without an event. A selection already made
    // in beginTrackingWithTouch stays.
    m_touched = -1;
    setNeedsDisplay();
}

void UISegmentedControl::paintWidget(QPainter& painter) {
    UIControl::paintWidget(painter);
    painter.setRenderHint(QPainter::Antialiasing);
    const double w = bounds().size.width, h = bounds().size.height;
    // The half-unit inset keeps the outline's one-unit pen inside the bounds instead of cutting it
    // at the edges.
    const QRectF body(0.5, 0.5, w - 1, h - 1);
    const QColor tint = m_tint ? graphics::toQColor(m_tint->cgColor()) : QColor(0x2a, 0x7d, 0xe8);
    const QPainterPath outline = roundedPath(body, kUISegmentedControlRadius);
    painter.fillPath(outline, m_style == UISegmentedControlStyleBar ? tint.lighter(170) : QColor(Qt::white));
    for (int i = 0; i < numberOfSegments(); ++i) {
        const CGRect r = rectForSegmentAtIndex(i);
        const QRectF cell(r.origin.x, r.origin.y, r.size.width, r.size.height);
        // A momentary control has no selection while the finger is down, so the touched segment is
        // lit through m_touched.
        const bool lit = i == m_selected || (m_momentary && i == m_touched);
        if (lit) {
            painter.save();
            // The clip gives the end cells the outline's rounded corners; restore lifts it before
            // the divider and title are drawn.
            painter.setClipPath(outline);
            painter.fillRect(cell, tint);
            painter.restore();
        }
        // The divider sits on a cell's left edge; the first cell needs none because the outline
        // runs there.
        if (i > 0) painter.fillRect(QRectF(cell.left(), 0, 1, h), tint);
        TextStyle style;
        style.font = m_titleFont.value_or(UIFont::boldSystemFontOfSize(13));
        style.alignment = UITextAlignment::Center;
        style.color = lit ? UIColor::whiteColor() : UIColor::colorWithCGColor(CGColor{
                                                        static_cast<float>(tint.redF()), static_cast<float>(tint.greenF()),
                                                        static_cast<float>(tint.blueF()), 1});
        // The segment's own colour replaces the lit or tint colour, and the disabled grey below
        // replaces both, so this order matters.
        if (m_segments[i].titleColor) style.color = *m_segments[i].titleColor;
        if (!m_segments[i].enabled) style.color = UIColor::colorWithWhite(0.7, 1);
        // An image takes the place of the title and is drawn at its own size, centred in the cell
        // and not scaled.
        if (const auto& image = m_segments[i].image) {
            const CGSize s = image->size();
            drawImage(painter, *image, QRectF(cell.center().x() - s.width / 2, cell.center().y() - s.height / 2, s.width, s.height));
        } else {
            drawText(painter, m_segments[i].title, style, CGRectInset(r, 4, 0));
        }
    }
    // The outline goes last so that cell fills and dividers do not cover it, with no brush so that
    // it does not fill over them.
    painter.setPen(QPen(tint, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(outline);
}

}  // namespace platform
