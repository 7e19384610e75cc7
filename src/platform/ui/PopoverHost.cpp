/*
 * Shows a content view in a framed panel beside or over an anchor, with a cover across the window
 * that reports touches outside the panel. show builds a new cover and panel, and place works out
 * the side, frame and arrow; resize runs place again on the stored anchor and directions. The
 * panel's direction and arrow position drive both its painting and the content's frame, so place
 * sets them before it lays out the content. hide gives up the pair at once and leaves their
 * removal to a closure, which can outlast the host's interest in them.
 */
#include "platform/ui/PopoverHost.h"

#include "platform/ui/QtViews.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIWindow.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace platform {
namespace {

// The border surrounds the content on all four sides: content of 300 by 200 makes a body of 316 by
// 216. The arrow depth is added outside that body.
constexpr double kBorder = 8;
constexpr double kArrowDepth = 13;
constexpr double kArrowHalf = 13;
constexpr double kRadius = 8;
constexpr double kScreenMargin = 5;
constexpr double kFadeDuration = 0.2;

// Takes the touches outside the panel, except over pass-through views.
class CoverView : public UIView {
public:
    std::function<void()> touched;
    // Points at the host's own list, so entries changed while the popover is up count from the
    // next touch.
    std::vector<Weak<UIView>>* passthrough = nullptr;

    // Returning nullptr leaves the touch unclaimed by the cover. Views that are gone or sit in
    // another window are passed over, since the point is converted between views of one window.
    UIView* hitTest(CGPoint point, UIEvent* event) override {
        if (passthrough) {
            for (const Weak<UIView>& weak : *passthrough) {
                UIView* view = weak.get();
                if (view && view->window() == window() &&
                    view->pointInside(view->convertPointFromView(point, this), event))
                    return nullptr;
            }
        }
        return UIView::hitTest(point, event);
    }
    void touchesBegan(const UITouchSet&, UIEvent*) override {
        // Runs a copy, because the handler may hide the popover, and hide clears touched while the
        // call is still under way.
        if (auto fn = touched) fn();
    }
    void touchesMoved(const UITouchSet&, UIEvent*) override {}
    void touchesEnded(const UITouchSet&, UIEvent*) override {}
    void touchesCancelled(const UITouchSet&, UIEvent*) override {}
};

// The frame: a dark rounded body with the arrow on one side.
class PanelView : public UIView {
public:
    UIPopoverArrowDirection direction = UIPopoverArrowDirectionUnknown;
    double arrowAt = 0;  // along the arrow's side, from the panel's edge

    // The panel's bounds include the strip for the arrow. With the arrow up, bounds of 316 by 229
    // give a body of 316 by 216 starting at y 13.
    CGRect bodyRect() const {
        const double w = bounds().size.width, h = bounds().size.height;
        switch (direction) {
        case UIPopoverArrowDirectionUp: return CGRectMake(0, kArrowDepth, w, h - kArrowDepth);
        case UIPopoverArrowDirectionDown: return CGRectMake(0, 0, w, h - kArrowDepth);
        case UIPopoverArrowDirectionLeft: return CGRectMake(kArrowDepth, 0, w - kArrowDepth, h);
        case UIPopoverArrowDirectionRight: return CGRectMake(0, 0, w - kArrowDepth, h);
        default: return CGRectMake(0, 0, w, h);
        }
    }
    void touchesBegan(const UITouchSet&, UIEvent*) override {}
    void touchesEnded(const UITouchSet&, UIEvent*) override {}

protected:
    void paintWidget(QPainter& painter) override {
        painter.setRenderHint(QPainter::Antialiasing);
        const CGRect b = bodyRect();
        QPainterPath path;
        path.addRoundedRect(QRectF(b.origin.x, b.origin.y, b.size.width, b.size.height), kRadius, kRadius);
        QPolygonF arrow;
        const double a = arrowAt;
        switch (direction) {
        case UIPopoverArrowDirectionUp:
            // The base reaches one point into the body so that the two shapes overlap and unite
            // without a seam.
            arrow << QPointF(a - kArrowHalf, kArrowDepth + 1) << QPointF(a, 0) << QPointF(a + kArrowHalf, kArrowDepth + 1);
            break;
        case UIPopoverArrowDirectionDown: {
            const double y = b.size.height;
            arrow << QPointF(a - kArrowHalf, y - 1) << QPointF(a, y + kArrowDepth) << QPointF(a + kArrowHalf, y - 1);
            break;
        }
        case UIPopoverArrowDirectionLeft:
            arrow << QPointF(kArrowDepth + 1, a - kArrowHalf) << QPointF(0, a) << QPointF(kArrowDepth + 1, a + kArrowHalf);
            break;
        case UIPopoverArrowDirectionRight: {
            const double x = b.size.width;
            arrow << QPointF(x - 1, a - kArrowHalf) << QPointF(x + kArrowDepth, a) << QPointF(x - 1, a + kArrowHalf);
            break;
        }
        default: break;
        }
        if (!arrow.isEmpty()) {
            QPainterPath tip;
            tip.addPolygon(arrow);
            // One united outline keeps the pen below from drawing a line across the arrow's base.
            path = path.united(tip);
        }
        painter.fillPath(path, QColor(0x1b, 0x22, 0x2e, 245));
        painter.setPen(QPen(QColor(0, 0, 0, 140), 1));
        painter.drawPath(path);
    }
};

}  // namespace

PopoverHost::PopoverHost(UIWindow* window) : m_window(window) {}

// Covers a host destroyed while shown: the views leave at once and no callback runs. After hide
// both pointers are already empty.
PopoverHost::~PopoverHost() {
    if (m_cover) m_cover->removeFromSuperview();
    if (m_panel) m_panel->removeFromSuperview();
}

CGRect PopoverHost::panelFrame() const { return m_shown && m_panel ? m_panel->frame() : CGRectZero; }

void PopoverHost::show(const std::shared_ptr<UIView>& content, CGSize contentSize, CGRect anchor, unsigned directions,
                       bool animated, std::function<void()> didShow) {
    UIWindow* window = m_window.get();
    // Without a window or content nothing is shown, and didShow is not called.
    if (!window || !content) return;
    m_content = content;
    m_contentSize = contentSize;
    m_anchor = anchor;
    m_directions = directions;
    auto cover = New<CoverView>(window->bounds());
    cover->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    cover->passthrough = &passthrough;
    cover->touched = [this] {
        if (auto fn = onOutsideTouch) fn();
    };
    m_cover = cover;
    m_panel = New<PanelView>();
    m_panel->addSubview(content);
    window->addPresentationView(m_cover, PresentationLayer::Popover);
    window->addPresentationView(m_panel, PresentationLayer::Popover);
    m_shown = true;
    // Placed before didShow can run, so the callback already finds the final panelFrame and
    // direction.
    place();
    if (animated) {
        m_panel->setAlpha(0);
        UIView::animateWithDuration(
            kFadeDuration, [panel = m_panel.get()] { panel->setAlpha(1); },
            [didShow](bool) {
                if (didShow) didShow();
            });
    } else if (didShow) {
        didShow();
    }
}

// A size given while hidden is only stored, and the next show replaces it.
void PopoverHost::resize(CGSize contentSize) {
    m_contentSize = contentSize;
    if (m_shown) place();
}

void PopoverHost::place() {
    UIWindow* window = m_window.get();
    if (!window || !m_panel) return;
    auto* panel = static_cast<PanelView*>(m_panel.get());
    const CGRect screen = window->bounds();
    const double top = screen.origin.y + kStatusBarHeight + kScreenMargin;
    const double bottom = CGRectGetMaxY(screen) - kScreenMargin;
    const double left = screen.origin.x + kScreenMargin;
    const double right = CGRectGetMaxX(screen) - kScreenMargin;
    const CGRect a = m_anchor;
    CGSize body = CGSizeMake(m_contentSize.width + 2 * kBorder, m_contentSize.height + 2 * kBorder);

    // Room on each side of the anchor, for the sides allowed.
    struct Side {
        UIPopoverArrowDirection dir;
        double room;
        bool vertical;
    };
    // The direction names where the arrow points, so Up means a panel below the anchor. Room runs
    // from the anchor to the screen margin, less the arrow: in a window 768 high starting at 0, an
    // anchor ending at 400 leaves 763 - 400 - 13 = 350 below.
    const Side sides[] = {
        {UIPopoverArrowDirectionUp, bottom - CGRectGetMaxY(a) - kArrowDepth, true},
        {UIPopoverArrowDirectionDown, a.origin.y - top - kArrowDepth, true},
        {UIPopoverArrowDirectionLeft, right - CGRectGetMaxX(a) - kArrowDepth, false},
        {UIPopoverArrowDirectionRight, a.origin.x - left - kArrowDepth, false},
    };
    UIPopoverArrowDirection chosen = UIPopoverArrowDirectionUnknown;
    // Low enough that a side with negative room can still be picked. The first allowed side that
    // fits wins in the order of the list; if none fits, the roomiest does. For a needed 216, rooms
    // of 100 below and 150 above choose above.
    double best = -1e9;
    if (m_directions != 0) {
        for (const Side& side : sides) {
            if (!(m_directions & side.dir)) continue;
            const double need = side.vertical ? body.height : body.width;
            if (side.room >= need) {
                chosen = side.dir;
                break;
            }
            if (side.room > best) {
                best = side.room;
                chosen = side.dir;
            }
        }
    }
    panel->direction = chosen;
    CGRect frame;
    switch (chosen) {
    case UIPopoverArrowDirectionUp:
    case UIPopoverArrowDirectionDown: {
        const bool below = chosen == UIPopoverArrowDirectionUp;
        const double room = below ? bottom - CGRectGetMaxY(a) - kArrowDepth : a.origin.y - top - kArrowDepth;
        // Shrinks the body to the room there is, but never below its two borders, so the content's
        // height goes no lower than 0.
        body.height = std::min(body.height, std::max(2 * kBorder, room));
        body.width = std::min(body.width, right - left);
        const double x = std::clamp(CGRectGetMidX(a) - body.width / 2, left, right - body.width);
        const double y = below ? CGRectGetMaxY(a) : a.origin.y - kArrowDepth - body.height;
        frame = CGRectMake(x, y, body.width, body.height + kArrowDepth);
        // Keeps the arrow off the rounded corners when the body was pushed sideways. In a window
        // 1024 wide, a body of 316 centred on 1000 moves from 842 to 703; the arrow would sit at
        // 297 and is held at 295.
        panel->arrowAt = std::clamp(CGRectGetMidX(a) - x, kRadius + kArrowHalf, body.width - kRadius - kArrowHalf);
        break;
    }
    case UIPopoverArrowDirectionLeft:
    case UIPopoverArrowDirectionRight: {
        const bool toRight = chosen == UIPopoverArrowDirectionLeft;
        const double room = toRight ? right - CGRectGetMaxX(a) - kArrowDepth : a.origin.x - left - kArrowDepth;
        // The same steps with the axes swapped: width yields to the room beside the anchor, height
        // to the whole screen between the margins.
        body.width = std::min(body.width, std::max(2 * kBorder, room));
        body.height = std::min(body.height, bottom - top);
        const double y = std::clamp(CGRectGetMidY(a) - body.height / 2, top, bottom - body.height);
        const double x = toRight ? CGRectGetMaxX(a) : a.origin.x - kArrowDepth - body.width;
        frame = CGRectMake(x, y, body.width + kArrowDepth, body.height);
        panel->arrowAt = std::clamp(CGRectGetMidY(a) - y, kRadius + kArrowHalf, body.height - kRadius - kArrowHalf);
        break;
    }
    // No arrow, so no depth is added to the frame. A body of 316 around an anchor centred at 50
    // would start at -108 and is moved to the left margin, 5.
    default: {
        body.width = std::min(body.width, right - left);
        body.height = std::min(body.height, bottom - top);
        const double x = std::clamp(CGRectGetMidX(a) - body.width / 2, left, right - body.width);
        const double y = std::clamp(CGRectGetMidY(a) - body.height / 2, top, bottom - body.height);
        frame = CGRectMake(x, y, body.width, body.height);
        break;
    }
    }
    m_direction = chosen;
    m_panel->setFrame(frame);
    // Read only after the direction and frame are set, as bodyRect depends on both.
    const CGRect b = panel->bodyRect();
    m_content->setFrame(CGRectInset(b, kBorder, kBorder));
    m_panel->setNeedsDisplay();
}

void PopoverHost::hide(bool animated, std::function<void()> done) {
    if (!m_shown) {
        if (done) done();
        return;
    }
    // Cleared first, so a second hide during the fade calls its done at once, and panelFrame is
    // already zero.
    m_shown = false;
    auto cover = m_cover;
    auto panel = m_panel;
    // With the members empty, a show during the fade or from done builds its own pair, untouched
    // by this closure.
    m_cover.reset();
    m_panel.reset();
    // The handler captures the host, while the closure below may keep the cover alive for longer.
    if (cover) static_cast<CoverView*>(cover.get())->touched = nullptr;
    auto finish = [cover, panel, done](bool) {
        if (cover) cover->removeFromSuperview();
        if (panel) panel->removeFromSuperview();
        if (done) done();
    };
    if (animated && panel) {
        // The cover goes before the fade, so touches reach the page while the panel is still
        // fading. Removing it again in finish is part of the path shared with the unanimated case.
        if (cover) cover->removeFromSuperview();
        UIView::animateWithDuration(kFadeDuration, [p = panel.get()] { p->setAlpha(0); }, finish);
    } else {
        finish(true);
    }
}

}  // namespace platform
