/*
 * Turns bar items into the views that bars show, runs their actions and paints the background
 * behind them. The setters for an item's look store the value and call changed(), which notifies
 * the one registered observer; the item's button picks the new values up only at the next
 * barView() call. A tap travels from that button through a weak reference to trigger(), which
 * checks the enabled state and the target before running the action. isDarkBar() and
 * paintBarBackground() read style and tint by the same rule, that a tint overrides the style, so
 * they have to change together.
 */
#include "platform/ui/UIBarButtonItem.h"

#include "platform/ui/QtViews.h"
#include "platform/ui/UIButton.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace platform {
namespace {

constexpr double kItemHeight = 30;
constexpr double kItemPadding = 10;
constexpr double kItemMinWidth = 44;
constexpr double kItemFontSize = 13;
constexpr double kBezelRadius = 5;

// Both space items fall to the default and get an empty title; barView() makes no button for them,
// so it is not drawn.
const char* systemTitle(UIBarButtonSystemItem item) {
    switch (item) {
    case UIBarButtonSystemItemDone: return "完成";
    case UIBarButtonSystemItemCancel: return "取消";
    case UIBarButtonSystemItemEdit: return "编辑";
    case UIBarButtonSystemItemSave: return "存储";
    case UIBarButtonSystemItemAdd: return "+";
    case UIBarButtonSystemItemCompose: return "新建";
    case UIBarButtonSystemItemReply: return "回复";
    case UIBarButtonSystemItemAction: return "共享";
    case UIBarButtonSystemItemOrganize: return "整理";
    case UIBarButtonSystemItemBookmarks: return "书签";
    case UIBarButtonSystemItemSearch: return "搜索";
    case UIBarButtonSystemItemRefresh: return "刷新";
    case UIBarButtonSystemItemStop: return "停止";
    case UIBarButtonSystemItemCamera: return "相机";
    case UIBarButtonSystemItemTrash: return "删除";
    case UIBarButtonSystemItemPlay: return "▶";
    case UIBarButtonSystemItemPause: return "❚❚";
    case UIBarButtonSystemItemRewind: return "◀◀";
    case UIBarButtonSystemItemFastForward: return "▶▶";
    case UIBarButtonSystemItemUndo: return "撤销";
    case UIBarButtonSystemItemRedo: return "重做";
    default: return "";
    }
}

// The button of a titled or image item: a bezel for the bordered and done
// styles, plain text otherwise.
class BarItemButton : public UIButton {
public:
    BarItemButton() : UIButton(UIButtonTypeCustom) {}
    UIBarButtonItemStyle style = UIBarButtonItemStylePlain;
    std::optional<UIColor> tint;
    bool dark = true;

protected:
    // The bezel is painted before the base class so that whatever UIButton paints lands on top of
    // it. The button is of the custom type, for which UIButton draws no bezel of its own.
    void paintWidget(QPainter& painter) override {
        if (style != UIBarButtonItemStylePlain) {
            painter.setRenderHint(QPainter::Antialiasing);
            // The half-point inset keeps the one-point outline inside the widget: at 44 by 30 the
            // path runs from 0.5 to 43.5 across, and the pen covers 0 to 44.
            const QRectF r = QRectF(0, 0, bounds().size.width, bounds().size.height).adjusted(0.5, 0.5, -0.5, -0.5);
            QColor fill = style == UIBarButtonItemStyleDone ? QColor(0x2f, 0x6f, 0xd8)
                          : dark                            ? QColor(255, 255, 255, 38)
                                                            : QColor(255, 255, 255, 200);
            // A tint replaces the translucent white of a bordered item, but a done item keeps its
            // blue. Highlighting comes after this, so it darkens whichever fill was chosen.
            if (tint && style != UIBarButtonItemStyleDone) fill = graphics::toQColor(tint->cgColor()).lighter(120);
            if (isHighlighted()) fill = fill.darker(140);
            painter.setPen(QPen(dark ? QColor(0, 0, 0, 160) : QColor(0x8a, 0x90, 0x99), 1));
            painter.setBrush(fill);
            painter.drawPath(roundedPath(r, kBezelRadius));
        }
        UIButton::paintWidget(painter);
    }
};

}  // namespace

// ---------------------------------------------------------------- UIBarItem

void UIBarItem::setTitle(const std::string& title) {
    m_title = title;
    changed();
}

void UIBarItem::setImage(const std::shared_ptr<UIImage>& image) {
    m_image = image;
    changed();
}

void UIBarItem::setEnabled(bool enabled) {
    m_enabled = enabled;
    changed();
}

// An item has room for one observer, so a second call replaces the first. The bar is kept as a
// weak reference beside the callback, because the callback may capture the bar and must not run
// once it is gone.
void UIBarItem::setChangeObserver(Trackable* bar, std::function<void()> observer) {
    m_observerOwner = bar;
    m_observer = std::move(observer);
}

void UIBarItem::changed() {
    // Without a live owner the callback is skipped, so an observer registered with a null bar is
    // not called.
    if (m_observer && m_observerOwner.get()) m_observer();
}

// ---------------------------------------------------------------- UIBarButtonItem

UIBarButtonItem::UIBarButtonItem(const std::string& title, UIBarButtonItemStyle style) : m_style(style) {
    setTitle(title);
}

UIBarButtonItem::UIBarButtonItem(const std::shared_ptr<UIImage>& image, UIBarButtonItemStyle style) : m_style(style) {
    setImage(image);
}

UIBarButtonItem::UIBarButtonItem(UIBarButtonSystemItem systemItem) : m_systemItem(systemItem) {
    setTitle(systemTitle(systemItem));
    // Done is the one system item with the done style; the others, spaces included, become
    // bordered.
    m_style = systemItem == UIBarButtonSystemItemDone ? UIBarButtonItemStyleDone : UIBarButtonItemStyleBordered;
}

UIBarButtonItem::UIBarButtonItem(const std::shared_ptr<UIView>& customView) : m_customView(customView) {}

void UIBarButtonItem::setAction(Trackable* target, Action action) {
    // Remembers whether a target was given at all. A weak reference that reads null could
    // otherwise mean either "no target needed" or "the target has died", and hasAction() must
    // allow the first and refuse the second.
    m_hasTarget = target != nullptr;
    m_target = target;
    m_action = std::move(action);
}

bool UIBarButtonItem::hasAction() const { return m_action && (!m_hasTarget || m_target.get()); }

void UIBarButtonItem::trigger() {
    if (!isEnabled() || !hasAction()) return;
    // The action may drop the last outside reference to this item, for example by replacing the
    // bar's items, so a strong one is held until it returns. The lock gives null, without
    // throwing, for an item not owned by a shared_ptr.
    auto keep = weak_from_this().lock();
    // Runs a copy, since the action may call setAction() on this item and so destroy the function
    // that is still executing.
    Action action = m_action;
    action(this);
}

void UIBarButtonItem::setStyle(UIBarButtonItemStyle style) {
    m_style = style;
    changed();
}

bool UIBarButtonItem::isSpace() const {
    // An item built from a title, image or custom view has no system item, and an empty optional
    // compares unequal to both values.
    return m_systemItem == UIBarButtonSystemItemFlexibleSpace || m_systemItem == UIBarButtonSystemItemFixedSpace;
}

void UIBarButtonItem::setCustomView(const std::shared_ptr<UIView>& view) {
    m_customView = view;
    changed();
}

void UIBarButtonItem::setWidth(double width) {
    m_width = std::max(0.0, width);
    changed();
}

void UIBarButtonItem::setTintColor(const std::optional<UIColor>& tint) {
    m_tint = tint;
    changed();
}

// A custom view wins over everything else and is returned untouched, without the dark setting.
// Callers must be ready for null, which is the answer for spaces.
std::shared_ptr<UIView> UIBarButtonItem::barView(bool dark) {
    if (m_customView) return m_customView;
    if (isSpace()) return nullptr;
    m_dark = dark;
    if (!m_button) {
        auto button = New<BarItemButton>();
        // The item owns the button and the button owns this callback, so a strong capture would
        // form a cycle that frees neither. If a bar still holds the button after the item is gone,
        // a tap does nothing.
        std::weak_ptr<UIBarButtonItem> weak = weak_from_this();
        button->addAction(
            [weak](UIControl*, UIEvent*) {
                if (auto item = weak.lock()) item->trigger();
            },
            UIControlEventTouchUpInside);
        m_button = button;
    }
    // Runs on each call, not just the first, because the setters leave the button alone and dark
    // may differ from last time.
    updateButton();
    return m_button;
}

void UIBarButtonItem::updateButton() {
    // The cast relies on barView() being the place where m_button is set, with a BarItemButton.
    auto* button = static_cast<BarItemButton*>(m_button.get());
    button->style = m_style;
    button->tint = m_tint;
    button->dark = m_dark;
    // Title, image and colour are set for the normal state only; the other states fall back on it
    // in UIButton's lookup.
    button->setTitle(title(), UIControlStateNormal);
    button->setImage(image(), UIControlStateNormal);
    const UIColor text = m_dark || m_style == UIBarButtonItemStyleDone ? UIColor::whiteColor()
                                                                       : UIColor::colorWithRed(0.2, 0.3, 0.5, 1);
    button->setTitleColor(text, UIControlStateNormal);
    // The font has to be set before sizeThatFits(), which measures the title with the label's
    // font.
    button->titleLabel()->setFont(UIFont::boldSystemFontOfSize(kItemFontSize));
    button->setEnabled(isEnabled());
    const CGSize fit = button->sizeThatFits(CGSizeZero);
    // The widest of three wins: a title 20 points wide needs 40 with padding and gets the minimum
    // of 44, one of 50 gets 70, and a set width of 100 beats both.
    const double w = std::max({m_width, kItemMinWidth, fit.width + 2 * kItemPadding});
    // Keeps the origin, so an update does not move a button that a bar has already placed. The
    // call also lays the title out again with the new font.
    button->setFrame(CGRectMake(button->frame().origin.x, button->frame().origin.y, w, kItemHeight));
}

// ---------------------------------------------------------------- bar backgrounds

bool isDarkBar(int barStyle, const std::optional<UIColor>& tint) {
    if (tint) {
        const CGColor& c = tint->cgColor();
        // Weighted brightness, with green counting most: mid grey gives 0.5 and is dark, pure
        // yellow gives 0.886 and is light. The tint's alpha plays no part.
        return 0.299 * c.red + 0.587 * c.green + 0.114 * c.blue < 0.6;
    }
    return barStyle != 0;
}

void paintBarBackground(QPainter& painter, CGRect rect, int barStyle, const std::optional<UIColor>& tint,
                        bool translucent) {
    const QRectF r(rect.origin.x, rect.origin.y, rect.size.width, rect.size.height);
    QColor base = tint ? graphics::toQColor(tint->cgColor())
                  : barStyle != 0 ? QColor(0x16, 0x16, 0x16)
                                  : QColor(0xb8, 0xc2, 0xcf);
    // Replaces the alpha of the tint as well. It is set before the gradient is built because
    // lighter() and darker() carry it over to their results.
    if (translucent || barStyle == 2) base.setAlphaF(0.85);
    QLinearGradient gradient(r.topLeft(), r.bottomLeft());
    gradient.setColorAt(0, base.lighter(130));
    gradient.setColorAt(0.5, base);
    gradient.setColorAt(1, base.darker(115));
    painter.fillRect(r, gradient);
    // A dark line along the last point inside the rectangle, from 43 to 44 in a bar 44 points
    // high, separates the bar from what lies below.
    painter.fillRect(QRectF(r.left(), r.bottom() - 1, r.width(), 1), QColor(0, 0, 0, 120));
}

}  // namespace platform
