#pragma once
// The Qt side of the UI kit, for code inside src/platform only: the widget
// under every view, the screen that hosts the windows, and conversions.
#include "platform/CGGeometry.h"
#include "platform/graphics/QtGraphics.h"
#include "platform/ui/UIView.h"

#include <QImage>
#include <QPointer>
#include <QRect>
#include <QWidget>

#include <memory>

class QPainterPath;
class QLineEdit;

namespace platform {

class UIWindow;

// Touch ids of the input adapters: the mouse is one touch, Qt touch points
// are numbered from the base.
inline constexpr int kMouseTouchId = 999;
inline constexpr int kQtTouchIdBase = 1000;

// The widget of one view: paints its background and drawRect, passes mouse,
// touch and wheel input to the view's window.
class ViewWidget : public QWidget {
public:
    explicit ViewWidget(UIView* view);
    ~ViewWidget() override;
    UIView* view() const { return m_view; }
    // The view goes first (the widget is being deleted with it).
    void forgetView() { m_view = nullptr; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    bool event(QEvent* event) override;

private:
    void forwardMouse(QMouseEvent* event, int phase, bool doubleClick = false);
    UIView* m_view;
};

// The top-level widget that stands for the device's screen: the windows are
// its children.
class ScreenWidget : public QWidget {
public:
    static ScreenWidget& shared();
    // Orders the window widgets by level.
    void restack();
    void setPortrait(bool portrait);

protected:
    void paintEvent(QPaintEvent* event) override;
    // Keys no widget took (no text field edits): to the key window.
    void keyPressEvent(QKeyEvent* event) override;

private:
    ScreenWidget();
};

// Pixel rectangle of a frame in points: edges rounded, so that neighbours
// stay flush.
QRect toQRect(CGRect rect);
CGRect fromQRect(const QRect& rect);
QPointF toQPointF(CGPoint point);
// Rounded-rectangle path of a view's shape.
QPainterPath roundedPath(const QRectF& rect, double radius);

// The widget of a view, and the picture of a view with its subviews (for tests).
QWidget* widgetOf(const UIView* view);
QImage grabView(const UIView* view);
// The picture of the whole screen: windows and presentations.
QImage grabScreen();

// The native editor inside a text field (tests type into it).
class UITextField;
QLineEdit* lineEditOf(UITextField* field);

// Draws an image scaled into the rectangle, honouring stretchable caps.
void drawImage(QPainter& painter, const UIImage& image, const QRectF& target, double opacity = 1.0);

}  // namespace platform
