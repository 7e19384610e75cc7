/*
 * Keeps a row count, a chosen row and a drawn position for each wheel and paints the picker from
 * them. Row counts are read from the data source only on a reload, while titles, widths and
 * heights are asked of the delegate whenever they are needed. Finished touches, the mouse wheel
 * and selectRow all go through turnTo, which sets the chosen row at once and lets the drawn
 * position follow. One timer shared by the wheels runs step until none is moving, and step then
 * hands out the waiting reports.
 */
#include "platform/ui/UIPickerView.h"

#include "platform/ui/QtViews.h"
#include "platform/ui/UILabel.h"

#include <QLinearGradient>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace platform {
namespace {

constexpr CGSize kUIPickerViewDefaultSize{320, 216};
constexpr double kPickerSideMargin = 9;
constexpr double kWheelGap = 4;
// Seconds a turn takes, whatever the number of rows it crosses.
constexpr double kTurnDuration = 0.2;
constexpr double kStepInterval = 1.0 / 60;
// A touch that never strays this many points up or down from its start counts as a tap.
constexpr double kTapTravel = 5;
constexpr double kWheelNotch = 40;

}  // namespace

void UIPickerView::initWithFrame(CGRect frame) {
    // An empty frame keeps its origin and takes only the default size.
    if (CGRectIsEmpty(frame)) frame = CGRect{frame.origin, kUIPickerViewDefaultSize};
    UIView::initWithFrame(frame);
    setMultipleTouchEnabled(false);
}

void UIPickerView::setDataSource(UIPickerViewDataSource* dataSource) {
    m_dataSource = dataSource;
    reloadAllComponents();
}

void UIPickerView::setDelegate(UIPickerViewDelegate* delegate) {
    m_delegate = delegate;
    // A repaint is enough here, since row counts come from the data source and the rest is asked
    // again while painting.
    setNeedsDisplay();
}

void UIPickerView::setShowsSelectionIndicator(bool shows) {
    m_showsIndicator = shows;
    setNeedsDisplay();
}

int UIPickerView::numberOfRowsInComponent(int component) const {
    // Answers the count from the last reload without asking the data source.
    return component >= 0 && component < numberOfComponents() ? m_wheels[component].rows : 0;
}

void UIPickerView::reloadAllComponents() {
    UIPickerViewDataSource* source = dataSource();
    const int count = source ? std::max(0, source->numberOfComponentsInPickerView(this)) : 0;
    // Wheels that remain keep their chosen row, which reloadComponent then fits to the new row
    // count.
    m_wheels.resize(count);
    for (int c = 0; c < count; ++c) reloadComponent(c);
    setNeedsDisplay();
}

void UIPickerView::reloadComponent(int component) {
    if (component < 0 || component >= numberOfComponents()) return;
    UIPickerViewDataSource* source = dataSource();
    Wheel& wheel = m_wheels[component];
    wheel.rows = source ? std::max(0, source->numberOfRowsInComponent(this, component)) : 0;
    // With row 4 chosen and only 3 rows left, the choice becomes row 2; with no rows it becomes 0.
    wheel.selected = std::clamp(wheel.selected, 0, std::max(0, wheel.rows - 1));
    wheel.position = wheel.selected;
    wheel.moving = false;
    setNeedsDisplay();
}

int UIPickerView::selectedRowInComponent(int component) const {
    if (component < 0 || component >= numberOfComponents() || m_wheels[component].rows == 0) return -1;
    return m_wheels[component].selected;
}

void UIPickerView::selectRow(int row, int component, bool animated) {
    if (component < 0 || component >= numberOfComponents()) return;
    if (row < 0 || row >= m_wheels[component].rows) return;
    turnTo(component, row, animated, false);
}

double UIPickerView::rowHeight(int component) const {
    UIPickerViewDelegate* d = delegate();
    const double h = d ? d->rowHeightForComponent(const_cast<UIPickerView*>(this), component) : 44;
    // The height is used as a divisor, so zero or a negative answer falls back to 44.
    return h > 0 ? h : 44;
}

// Components with a positive width keep it, and the others share what is left after margins and
// gaps. At 320 points with three flexible wheels, 320 - 18 - 8 leaves 294, so each is 98 wide and
// they start at 9, 111 and 213.
CGRect UIPickerView::rectForComponent(int component) const {
    const int n = numberOfComponents();
    if (component < 0 || component >= n) return CGRectZero;
    const double total = bounds().size.width - 2 * kPickerSideMargin - kWheelGap * (n - 1);
    UIPickerViewDelegate* d = delegate();
    std::vector<double> widths(n, 0);
    double fixed = 0;
    int flexible = 0;
    for (int c = 0; c < n; ++c) {
        widths[c] = d ? d->widthForComponent(const_cast<UIPickerView*>(this), c) : 0;
        if (widths[c] > 0) fixed += widths[c];
        else ++flexible;
    }
    const double share = flexible > 0 ? std::max(0.0, total - fixed) / flexible : 0;
    double x = kPickerSideMargin;
    for (int c = 0; c < component; ++c) x += (widths[c] > 0 ? widths[c] : share) + kWheelGap;
    return CGRectMake(x, 0, widths[component] > 0 ? widths[component] : share, bounds().size.height);
}

int UIPickerView::componentAt(double x) const {
    for (int c = 0; c < numberOfComponents(); ++c) {
        const CGRect r = rectForComponent(c);
        // Each wheel also takes half the gap on either side, so neighbours meet without a dead
        // strip; touches further out in the margins give -1.
        if (x >= r.origin.x - kWheelGap / 2 && x < CGRectGetMaxX(r) + kWheelGap / 2) return c;
    }
    return -1;
}

// Callers must pass a valid component; the row may be out of range and is clamped, which lets taps
// and the mouse wheel overshoot the ends.
void UIPickerView::turnTo(int component, int row, bool animated, bool report) {
    Wheel& wheel = m_wheels[component];
    row = std::clamp(row, 0, std::max(0, wheel.rows - 1));
    // Must be compared before the chosen row is overwritten on the next line.
    const bool changed = row != wheel.selected;
    wheel.selected = row;
    if (animated) {
        // Starts from the drawn position, which may lie between rows after a drag or in the middle
        // of an earlier turn, so the wheel does not jump.
        wheel.from = wheel.position;
        wheel.to = row;
        wheel.start = runLoop().monotonicSeconds();
        wheel.moving = true;
        // The report waits for the wheel to stop.
        if (report && changed) m_pendingReport.push_back(component);
        m_timer.start(kStepInterval, true, [this] { step(); });
    } else {
        wheel.position = row;
        wheel.moving = false;
        if (report && changed)
            if (UIPickerViewDelegate* d = delegate()) d->didSelectRow(this, row, component);
    }
    setNeedsDisplay();
}

void UIPickerView::step() {
    // Keeps the picker alive to the end of the method, even if a delegate call below drops its
    // last other owner.
    auto keep = retain(static_cast<UIView*>(this));
    const double now = runLoop().monotonicSeconds();
    bool running = false;
    for (Wheel& wheel : m_wheels) {
        if (!wheel.moving) continue;
        const double t = std::clamp((now - wheel.start) / kTurnDuration, 0.0, 1.0);
        // Eases out: fast at first, slowing towards the target. From row 2 to row 6, halfway
        // through the time, t * (2 - t) is 0.75 and the position is 5.
        wheel.position = wheel.from + (wheel.to - wheel.from) * t * (2 - t);
        if (t >= 1) {
            wheel.position = wheel.to;
            wheel.moving = false;
        } else {
            running = true;
        }
    }
    setNeedsDisplay();
    // Reports wait until every wheel has stopped, not just the one that was turned.
    if (running) return;
    m_timer.invalidate();
    // The list is taken over first, so a delegate that starts another turn adds to a fresh list
    // and not to the one being walked.
    const auto reports = std::move(m_pendingReport);
    m_pendingReport.clear();
    // A delegate call may reload the picker with fewer components, so each index is checked just
    // before use.
    for (int component : reports)
        if (component < numberOfComponents())
            if (UIPickerViewDelegate* d = delegate()) d->didSelectRow(this, m_wheels[component].selected, component);
}

void UIPickerView::touchesBegan(const UITouchSet& touches, UIEvent* event) {
    (void)event;
    UITouch* touch = touches.anyObject();
    if (!touch) return;
    const CGPoint p = touch->locationInView(this);
    m_touchedComponent = componentAt(p.x);
    if (m_touchedComponent < 0) return;
    m_lastComponent = m_touchedComponent;
    Wheel& wheel = m_wheels[m_touchedComponent];
    // A finger stops a turning wheel where it is; step skips it from now on.
    wheel.moving = false;
    m_touchStartY = p.y;
    m_touchStartPosition = wheel.position;
    m_touchTravel = 0;
}

void UIPickerView::touchesMoved(const UITouchSet& touches, UIEvent* event) {
    (void)event;
    UITouch* touch = touches.anyObject();
    if (!touch || m_touchedComponent < 0) return;
    Wheel& wheel = m_wheels[m_touchedComponent];
    const double y = touch->locationInView(this).y;
    // Keeps the largest distance reached, so a drag that returns to its start is still not a tap.
    m_touchTravel = std::max(m_touchTravel, std::fabs(y - m_touchStartY));
    // Moving the finger down brings earlier rows to the middle: 88 points down from position 5
    // with 44 point rows gives 3. The wheel can be pulled half a row past either end, and the
    // inner max keeps the range valid when there are no rows.
    wheel.position = std::clamp(m_touchStartPosition - (y - m_touchStartY) / rowHeight(m_touchedComponent), -0.5,
                                std::max(0.0, wheel.rows - 0.5));
    setNeedsDisplay();
}

void UIPickerView::touchesEnded(const UITouchSet& touches, UIEvent* event) {
    (void)event;
    UITouch* touch = touches.anyObject();
    const int component = m_touchedComponent;
    m_touchedComponent = -1;
    if (!touch || component < 0 || m_wheels[component].rows == 0) return;
    const Wheel& wheel = m_wheels[component];
    // A wheel pulled past an end can round to -1 or to the row count; turnTo clamps both.
    int target = static_cast<int>(std::lround(wheel.position));
    if (m_touchTravel < kTapTravel) {
        // A tap on a row above or below the middle turns the wheel to it.
        const double fromMiddle = touch->locationInView(this).y - bounds().size.height / 2;
        // In a picker 216 high the middle is 108, so a tap at 160 with 44 point rows is 52 / 44,
        // rounded to 1, and picks the next row.
        target = wheel.selected + static_cast<int>(std::lround(fromMiddle / rowHeight(component)));
    }
    turnTo(component, target, true, true);
}

void UIPickerView::touchesCancelled(const UITouchSet& touches, UIEvent* event) {
    (void)touches;
    (void)event;
    // Goes back to the chosen row, which a drag leaves untouched, and reports nothing.
    if (m_touchedComponent >= 0) turnTo(m_touchedComponent, m_wheels[m_touchedComponent].selected, true, false);
    m_touchedComponent = -1;
}

bool UIPickerView::scrollWheel(CGPoint delta) {
    if (numberOfComponents() == 0 || delta.y == 0) return UIView::scrollWheel(delta);
    // A reload may have left fewer wheels than when the last one was touched.
    const int component = m_lastComponent < numberOfComponents() ? m_lastComponent : 0;
    // One row for each 40 units, rounded, and at least one: 10 gives 1 row and 100 gives 3.
    const int steps = std::max(1, static_cast<int>(std::lround(std::fabs(delta.y) / kWheelNotch)));
    const int target = m_wheels[component].selected + (delta.y > 0 ? steps : -steps);
    turnTo(component, target, true, true);
    return true;
}

void UIPickerView::paintWidget(QPainter& painter) {
    UIView::paintWidget(painter);
    painter.setRenderHint(QPainter::Antialiasing);
    const double w = bounds().size.width, h = bounds().size.height;
    QLinearGradient frame(0, 0, 0, h);
    frame.setColorAt(0, QColor(0x5a, 0x5d, 0x6c));
    frame.setColorAt(1, QColor(0x2c, 0x2e, 0x38));
    painter.fillRect(QRectF(0, 0, w, h), frame);
    UIPickerViewDelegate* d = delegate();
    for (int c = 0; c < numberOfComponents(); ++c) {
        const CGRect r = rectForComponent(c);
        const QRectF column(r.origin.x, 4, r.size.width, h - 8);
        QLinearGradient paper(column.topLeft(), column.bottomLeft());
        paper.setColorAt(0, QColor(0xb0, 0xb0, 0xb8));
        paper.setColorAt(0.2, QColor(Qt::white));
        paper.setColorAt(0.8, QColor(Qt::white));
        paper.setColorAt(1, QColor(0xb0, 0xb0, 0xb8));
        painter.fillRect(column, paper);
        const Wheel& wheel = m_wheels[c];
        const double rowH = rowHeight(c);
        painter.save();
        painter.setClipRect(column);
        // Only rows near the visible part are drawn, with one spare at each end; the clip cuts off
        // what sticks out.
        const int first = std::max(0, static_cast<int>(std::floor(wheel.position - h / 2 / rowH)) - 1);
        const int last = std::min(wheel.rows - 1, static_cast<int>(std::ceil(wheel.position + h / 2 / rowH)) + 1);
        for (int row = first; row <= last; ++row) {
            // The row equal to the position is centred: at height 216 with 44 point rows its top
            // is 86, and the next row's is 130.
            const double top = h / 2 - rowH / 2 + (row - wheel.position) * rowH;
            TextStyle style;
            style.font = UIFont::boldSystemFontOfSize(20);
            style.alignment = UITextAlignment::Center;
            style.color = UIColor::blackColor();
            style.minimumFontSize = 12;
            drawText(painter, d ? d->titleForRow(this, row, c) : std::string(), style,
                     CGRectMake(r.origin.x + 6, top, r.size.width - 12, rowH));
        }
        painter.restore();
    }
    if (m_showsIndicator && numberOfComponents() > 0) {
        // The band is drawn over all the columns with the first component's row height,
        // translucent so that the text shows through.
        const double rowH = rowHeight(0);
        const QRectF band(2, h / 2 - rowH / 2, w - 4, rowH);
        painter.fillRect(band, QColor(0x7e, 0x94, 0xc8, 70));
        painter.setPen(QPen(QColor(0x62, 0x70, 0x94), 1));
        painter.drawLine(band.topLeft(), band.topRight());
        painter.drawLine(band.bottomLeft(), band.bottomRight());
    }
}

}  // namespace platform
