/*
 * Joins the kit's views to Qt. A ViewWidget paints its view and turns mouse and touch events into
 * touches in the coordinates of the window's widget, for the UIWindow to handle; wheel turns go to
 * the view itself. The shared ScreenWidget is made on first use, paints black behind the windows,
 * sends keys to the key window and is deleted by a routine Qt runs at application shutdown. The
 * helpers at the end convert geometry, grab pictures and draw images.
 */
#include "platform/ui/QtViews.h"

#include "platform/graphics/DrawnText.h"
#include "platform/ui/UIWindow.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QResizeEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTouchEvent>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace platform {
namespace {

constexpr int kScreenLong = 1024;
constexpr int kScreenShort = 768;
// Pixels of wheel rotation per step of the wheel.
constexpr double kWheelStepPoints = 40.0;

QPointer<ScreenWidget>& screenPointer() {
    static QPointer<ScreenWidget> screen;
    return screen;
}

// Deletes the screen while Qt still runs; window widgets that outlive it are
// handed back to their views first.
void destroyScreen() {
    if (ScreenWidget* screen = screenPointer().data()) {
        for (QObject* child : screen->children())
            if (auto* view = dynamic_cast<ViewWidget*>(child)) view->setParent(nullptr);
        delete screen;
    }
}

}  // namespace

// ---------------------------------------------------------------- ViewWidget

ViewWidget::ViewWidget(UIView* view) : m_view(view) {
    // Qt delivers touch events just to widgets that ask for them. With NoFocus a click leaves the
    // keyboard focus where it was, and the explicit hide keeps the widget hidden when its parent
    // is shown.
    setAttribute(Qt::WA_AcceptTouchEvents);
    setFocusPolicy(Qt::NoFocus);
    hide();
}

ViewWidget::~ViewWidget() = default;

void ViewWidget::paintEvent(QPaintEvent* event) {
    if (!m_view) return;
    const drawntext::PaintScope drawn(m_view);
    {
        // The inner scope ends this painter before paintContent runs, as Qt allows one active
        // painter on a widget at a time.
        QPainter painter(this);
        m_view->paintWidget(painter);
    }
    // The dirty rectangle is moved into bounds coordinates: with a bounds origin of (0, 200), a
    // widget area at (10, 20) becomes (10, 220).
    const QRect dirty = event->rect();
    const CGPoint origin = m_view->bounds().origin;
    m_view->paintContent(CGRectMake(dirty.x() + origin.x, dirty.y() + origin.y, dirty.width(), dirty.height()));
}

void ViewWidget::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (m_view) m_view->updatePaintsOpaque();
}

void ViewWidget::forwardMouse(QMouseEvent* event, int phase, bool doubleClick) {
    if (!m_view || event->button() == Qt::RightButton || (event->buttons() & Qt::RightButton)) return;
    UIWindow* window = m_view->window();
    if (!window || !window->widget()) return;
    // The mapping gets whole pixels, so the rounding is added back afterwards: x = 10.6 rounds to
    // 11, maps to 111 for a widget 100 to the right in its window, and -0.4 makes it 110.6.
    const QPointF local = mapTo(window->widget(), event->position().toPoint());
    const QPointF exact = local + (event->position() - event->position().toPoint());
    window->handleMouse(static_cast<UITouchPhase>(phase), CGPointMake(exact.x(), exact.y()), event->timestamp(),
                        doubleClick);
    event->accept();
}

void ViewWidget::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    forwardMouse(event, UITouchPhaseBegan);
}

// Qt sends the second press of a double click here and not to mousePressEvent, so it has to begin
// a touch too.
void ViewWidget::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    forwardMouse(event, UITouchPhaseBegan, true);
}

void ViewWidget::mouseMoveEvent(QMouseEvent* event) {
    // A move has no button of its own, so the held buttons are asked; a release no longer counts
    // its button as held and asks button().
    if (!(event->buttons() & Qt::LeftButton)) return;
    forwardMouse(event, UITouchPhaseMoved);
}

void ViewWidget::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    forwardMouse(event, UITouchPhaseEnded);
}

// A turn the view does not scroll for is ignored, so Qt offers it to the parent widget.
void ViewWidget::wheelEvent(QWheelEvent* event) {
    if (!m_view) return;
    QPointF delta = event->pixelDelta();
    // Without pixel deltas the angle counts, 120 units per wheel step: one step gives 40 points, a
    // half step of 60 gives 20.
    if (delta.isNull()) delta = QPointF(event->angleDelta()) / 120.0 * kWheelStepPoints;
    // Wheel up shows what lies above: the offset goes down.
    if (m_view->scrollWheel(CGPointMake(-delta.x(), -delta.y())))
        event->accept();
    else
        event->ignore();
}

bool ViewWidget::event(QEvent* event) {
    switch (event->type()) {
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel: {
        if (!m_view) return true;
        UIWindow* window = m_view->window();
        if (!window || !window->widget()) return true;
        auto* touch = static_cast<QTouchEvent*>(event);
        std::vector<TouchRecord> records;
        for (const QEventPoint& point : touch->points()) {
            TouchRecord record;
            record.touchId = kQtTouchIdBase + point.id();
            const QPointF local = mapTo(window->widget(), point.position().toPoint());
            record.location = CGPointMake(local.x(), local.y());
            switch (point.state()) {
            case QEventPoint::Pressed: record.phase = UITouchPhaseBegan; break;
            case QEventPoint::Released: record.phase = UITouchPhaseEnded; break;
            case QEventPoint::Stationary: continue;
            default: record.phase = UITouchPhaseMoved; break;
            }
            if (event->type() == QEvent::TouchCancel) record.phase = UITouchPhaseCancelled;
            records.push_back(record);
        }
        window->sendTouches(records);
        // Accepting the touch keeps its later updates coming to this widget and stops Qt from
        // sending it again as mouse events.
        event->accept();
        return true;
    }
    default: return QWidget::event(event);
    }
}

// ---------------------------------------------------------------- ScreenWidget

ScreenWidget& ScreenWidget::shared() {
    QPointer<ScreenWidget>& screen = screenPointer();
    if (!screen) {
        screen = new ScreenWidget();
        qAddPostRoutine(destroyScreen);
    }
    return *screen;
}

// The status bar's 20 points stay reserved in the layout, but a desktop
// window imitates no tablet status bar: the pages show through there.
ScreenWidget::ScreenWidget() {
    setWindowTitle(QCoreApplication::applicationName().isEmpty() ? QStringLiteral("qmbclient")
                                                                 : QCoreApplication::applicationName());
    setFixedSize(kScreenLong, kScreenShort);
}

void ScreenWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
}

void ScreenWidget::keyPressEvent(QKeyEvent* event) {
    UIWindow* window = UIWindow::keyWindow();
    // Shift is let through because it shows in the key's text, "A" for "a"; the other modifiers
    // are left to Qt's own handling.
    if (!window || (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
        QWidget::keyPressEvent(event);
        return;
    }
    UIKeyPress key;
    switch (event->key()) {
    case Qt::Key_Backspace: key.code = UIKeyCode::Backspace; break;
    case Qt::Key_Return:
    case Qt::Key_Enter: key.code = UIKeyCode::Return; break;
    case Qt::Key_Escape: key.code = UIKeyCode::Escape; break;
    default: {
        // A key without printable text still goes to sendKey, with the code a new UIKeyPress
        // starts with.
        const QString text = event->text();
        const bool printable = !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) { return c.isPrint(); });
        if (printable) {
            key.code = UIKeyCode::Character;
            key.text = text.toStdString();
        }
        break;
    }
    }
    if (window->sendKey(key))
        event->accept();
    else
        QWidget::keyPressEvent(event);
}

void ScreenWidget::setPortrait(bool portrait) {
    const int w = portrait ? kScreenShort : kScreenLong;
    const int h = portrait ? kScreenLong : kScreenShort;
    setFixedSize(w, h);
}

void ScreenWidget::restack() {
    // Each raise puts a widget on top of its siblings, so the last window in the list ends up
    // topmost.
    std::vector<UIWindow*> ordered = UIWindow::windows();
    for (UIWindow* window : ordered)
        if (window->widget()) window->widget()->raise();
}

// ---------------------------------------------------------------- helpers

QRect toQRect(CGRect rect) {
    const CGRect r = CGRectStandardize(rect);
    // Edges are rounded, not sizes: x = 10.4 with width 10.2 ends at 20.6 and covers 10 to 21, and
    // a neighbour starting at 20.6 also begins at 21.
    const int x0 = static_cast<int>(std::lround(r.origin.x));
    const int y0 = static_cast<int>(std::lround(r.origin.y));
    const int x1 = static_cast<int>(std::lround(r.origin.x + r.size.width));
    const int y1 = static_cast<int>(std::lround(r.origin.y + r.size.height));
    return QRect(x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0));
}

CGRect fromQRect(const QRect& rect) { return CGRectMake(rect.x(), rect.y(), rect.width(), rect.height()); }

QPointF toQPointF(CGPoint point) { return QPointF(point.x, point.y); }

QPainterPath roundedPath(const QRectF& rect, double radius) {
    QPainterPath path;
    // Caps the radius at half the shorter side: a 40 x 20 rectangle with radius 50 gets 10.
    const double r = std::min({radius, rect.width() / 2, rect.height() / 2});
    path.addRoundedRect(rect, r, r);
    return path;
}

QWidget* widgetOf(const UIView* view) { return view ? view->widget() : nullptr; }

QImage grabView(const UIView* view) {
    QWidget* widget = widgetOf(view);
    if (!widget) return {};
    return widget->grab().toImage();
}

QImage grabScreen() {
    ScreenWidget& screen = ScreenWidget::shared();
    return screen.grab().toImage();
}

void drawImage(QPainter& painter, const UIImage& image, const QRectF& target, double opacity) {
    const QImage& source = image.impl().image;
    if (source.isNull() || target.isEmpty()) return;
    const double saved = painter.opacity();
    // The image's opacity multiplies the painter's, 0.5 on a painter at 0.5 giving 0.25, and the
    // old value is put back after drawing.
    painter.setOpacity(saved * opacity);
    const int left = image.leftCapWidth();
    const int top = image.topCapHeight();
    if (left <= 0 && top <= 0) {
        painter.drawImage(target, source);
        painter.setOpacity(saved);
        return;
    }
    // Nine slices: corners keep their size, the middle row and column stretch.
    const int w = source.width(), h = source.height();
    // One pixel between the caps stretches: a source 21 wide with left cap 10 gets right cap 10
    // and is cut at 0, 10, 11, 21, and a target 100 wide from 0 at 0, 10, 90, 100. A zero cap
    // leaves the whole extent of that axis to stretch.
    const int right = left > 0 ? w - left - 1 : 0;
    const int bottom = top > 0 ? h - top - 1 : 0;
    const double xs[4] = {target.left(), target.left() + left, target.right() - right, target.right()};
    const double ys[4] = {target.top(), target.top() + top, target.bottom() - bottom, target.bottom()};
    const int sx[4] = {0, left, w - right, w};
    const int sy[4] = {0, top, h - bottom, h};
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            const QRectF dst(QPointF(xs[col], ys[row]), QPointF(xs[col + 1], ys[row + 1]));
            const QRect src(QPoint(sx[col], sy[row]), QPoint(sx[col + 1] - 1, sy[row + 1] - 1));
            // Zero caps give empty slices, and a target narrower than both caps a negative middle;
            // neither is drawn.
            if (dst.width() <= 0 || dst.height() <= 0 || src.width() <= 0 || src.height() <= 0) continue;
            painter.drawImage(dst, source, src);
        }
    }
    painter.setOpacity(saved);
}

}  // namespace platform
