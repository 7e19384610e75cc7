/*
 * Maps a value range onto a horizontal track and back, and uses that mapping to paint the slider
 * and to follow a finger. Tracking starts only on or near the thumb; each move turns the finger's
 * position into a value, which setValue clamps and repaints. The track's length depends on the
 * thumb's width, so a thumb image affects painting and dragging alike. Values set by code send no
 * event.
 */
#include "platform/ui/UISlider.h"

#include "platform/ui/QtViews.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace platform {
namespace {
constexpr double kThumbSide = 23;
constexpr double kTrackHeight = 9;
// Widens the touch area on each side of the thumb without changing how it is drawn.
constexpr double kThumbSlop = 10;

// Looks for the exact state, then the normal one, and returns null when neither is there, so that
// the caller draws its own shape. A null image stored for a state counts as found and does not
// fall back to normal.
std::shared_ptr<UIImage> forState(const std::map<unsigned, std::shared_ptr<UIImage>>& images, unsigned state) {
    if (auto it = images.find(state); it != images.end()) return it->second;
    if (auto it = images.find(UIControlStateNormal); it != images.end()) return it->second;
    return nullptr;
}
}  // namespace

void UISlider::setValue(double value, bool animated) {
    (void)animated;
    // std::clamp needs its low bound not above its high one. The inner max covers limits set one
    // at a time: with a minimum of 5 and a maximum still at 1, the value becomes 5.
    m_value = std::clamp(value, m_min, std::max(m_min, m_max));
    setNeedsDisplay();
}

void UISlider::setMinimumValue(double value) {
    m_min = value;
    // Setting the value again pulls it into the new range and repaints.
    setValue(m_value);
}

void UISlider::setMaximumValue(double value) {
    m_max = value;
    setValue(m_value);
}

void UISlider::setThumbImage(const std::shared_ptr<UIImage>& image, unsigned state) {
    m_thumbs[state] = image;
    setNeedsDisplay();
}

std::shared_ptr<UIImage> UISlider::thumbImageForState(unsigned state) const { return forState(m_thumbs, state); }

void UISlider::setMinimumTrackImage(const std::shared_ptr<UIImage>& image, unsigned state) {
    m_minTracks[state] = image;
    setNeedsDisplay();
}

void UISlider::setMaximumTrackImage(const std::shared_ptr<UIImage>& image, unsigned state) {
    m_maxTracks[state] = image;
    setNeedsDisplay();
}

void UISlider::setMinimumTrackTintColor(const std::optional<UIColor>& color) {
    m_minTint = color;
    setNeedsDisplay();
}

void UISlider::setMaximumTrackTintColor(const std::optional<UIColor>& color) {
    m_maxTint = color;
    setNeedsDisplay();
}

CGSize UISlider::thumbSize() const {
    if (auto thumb = thumbImageForState(state())) return thumb->size();
    return CGSizeMake(kThumbSide, kThumbSide);
}

// Half a thumb is left free at each end so that the thumb stays inside the bounds at both limits.
// With width 200 and the 23-wide thumb, the track starts at 11.5 and is 177 long.
CGRect UISlider::trackRectForBounds(CGRect bounds) const {
    const double half = thumbSize().width / 2;
    return CGRectMake(bounds.origin.x + half, bounds.origin.y + (bounds.size.height - kTrackHeight) / 2,
                      std::max(0.0, bounds.size.width - 2 * half), kTrackHeight);
}

CGRect UISlider::thumbRectForBounds(CGRect bounds, CGRect track, double value) const {
    const CGSize t = thumbSize();
    const double span = m_max - m_min;
    // An empty or reversed range puts the thumb at the left end instead of dividing by zero.
    const double f = span > 0 ? (value - m_min) / span : 0;
    const double cx = track.origin.x + f * track.size.width;
    return CGRectMake(cx - t.width / 2, bounds.origin.y + (bounds.size.height - t.height) / 2, t.width, t.height);
}

// The inverse of thumbRectForBounds, where x is the thumb's centre: with the track from 11.5 to
// 188.5 and a range of 0 to 1, x 100 gives 0.5. Positions beyond the track give the nearest limit.
double UISlider::valueAt(double x) const {
    const CGRect track = trackRectForBounds(bounds());
    const double f = track.size.width > 0 ? (x - track.origin.x) / track.size.width : 0;
    return m_min + std::clamp(f, 0.0, 1.0) * (m_max - m_min);
}

bool UISlider::beginTrackingWithTouch(UITouch* touch, UIEvent* event) {
    (void)event;
    const CGPoint p = touch->locationInView(this);
    const CGRect thumb = thumbRectForBounds(bounds(), trackRectForBounds(bounds()), m_value);
    if (!CGRectContainsPoint(CGRectInset(thumb, -kThumbSlop, -kThumbSlop), p)) return false;
    m_dragging = true;
    // Remembers how far from the centre the finger landed, so the thumb does not jump. Grabbed at
    // 105 with the centre at 100, the offset is 5, and a move to 110 puts the centre at 105.
    m_grab = p.x - CGRectGetMidX(thumb);
    return true;
}

bool UISlider::continueTrackingWithTouch(UITouch* touch, UIEvent* event) {
    (void)event;
    if (!m_dragging) return false;
    const double old = m_value;
    setValue(valueAt(touch->locationInView(this).x - m_grab));
    // The comparison uses the clamped value, so dragging on past an end sends nothing more.
    if (m_continuous && m_value != old) sendActionsForControlEvents(UIControlEventValueChanged);
    return true;
}

void UISlider::endTrackingWithTouch(UITouch* touch, UIEvent* event) {
    if (!m_dragging) return;
    const double old = m_value;
    // The final position counts as one more move. It has to come before m_dragging is cleared,
    // because continueTrackingWithTouch returns at once without that flag.
    continueTrackingWithTouch(touch, event);
    m_dragging = false;
    if (!m_continuous || m_value != old) sendActionsForControlEvents(UIControlEventValueChanged);
}

void UISlider::paintWidget(QPainter& painter) {
    UIControl::paintWidget(painter);
    painter.setRenderHint(QPainter::Antialiasing);
    const CGRect b = CGRectMake(0, 0, bounds().size.width, bounds().size.height);
    const CGRect track = trackRectForBounds(b);
    const CGRect thumb = thumbRectForBounds(b, track, m_value);
    // The two track parts meet at the thumb's centre, where the thumb, painted last, covers the
    // join.
    const double split = CGRectGetMidX(thumb);
    const QRectF minPart(track.origin.x, track.origin.y, split - track.origin.x, track.size.height);
    const QRectF maxPart(split, track.origin.y, CGRectGetMaxX(track) - split, track.size.height);
    // An image wins over the tint, and the tint over the built-in colour; the maximum part follows
    // the same order.
    if (auto image = forState(m_minTracks, state()))
        drawImage(painter, *image, minPart);
    else
        painter.fillPath(roundedPath(minPart, kTrackHeight / 2),
                         m_minTint ? graphics::toQColor(m_minTint->cgColor()) : QColor(0x2a, 0x7d, 0xe8));
    if (auto image = forState(m_maxTracks, state()))
        drawImage(painter, *image, maxPart);
    else
        painter.fillPath(roundedPath(maxPart, kTrackHeight / 2),
                         m_maxTint ? graphics::toQColor(m_maxTint->cgColor()) : QColor(0xd0, 0xd0, 0xd0));
    const QRectF t(thumb.origin.x, thumb.origin.y, thumb.size.width, thumb.size.height);
    if (auto image = thumbImageForState(state())) {
        drawImage(painter, *image, t);
    } else {
        painter.setPen(QPen(QColor(0x90, 0x90, 0x90), 1));
        painter.setBrush(isHighlighted() ? QColor(0xe8, 0xe8, 0xe8) : QColor(Qt::white));
        // The half-unit inset keeps the one-unit outline inside the thumb's rectangle.
        painter.drawEllipse(t.adjusted(0.5, 0.5, -0.5, -0.5));
    }
}

}  // namespace platform
