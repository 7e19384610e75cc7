/*
 * Draws a row of items over an image or gradient, and turns a touch into a selection.
 * rectForItemAtIndex gives the geometry for both painting and hit testing, so the two agree. A
 * touch goes from touchesBegan through setSelectedItem to the delegate; the bar's setters store
 * their value and ask for a repaint, and paintWidget reads it all back. Items report their own
 * changes to the bar through an observer that setItems puts on and takes off.
 */
#include "platform/ui/UITabBar.h"

#include "platform/ui/QtViews.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UILabel.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace platform {
namespace {

constexpr double kMaxItemWidth = 110;
constexpr double kUITabBarTitleFontSize = 10;
constexpr double kUITabBarTitleHeight = 14;
constexpr double kBadgeFontSize = 11;
constexpr double kBadgeHeight = 18;

const char* tabBarSystemTitle(UITabBarSystemItem item) {
    switch (item) {
    case UITabBarSystemItemMore: return "更多";
    case UITabBarSystemItemFavorites: return "个人收藏";
    case UITabBarSystemItemFeatured: return "精选";
    case UITabBarSystemItemTopRated: return "评分最高";
    case UITabBarSystemItemRecents: return "最近";
    case UITabBarSystemItemContacts: return "通讯录";
    case UITabBarSystemItemHistory: return "历史记录";
    case UITabBarSystemItemBookmarks: return "书签";
    case UITabBarSystemItemSearch: return "搜索";
    case UITabBarSystemItemDownloads: return "下载";
    case UITabBarSystemItemMostRecent: return "最新";
    case UITabBarSystemItemMostViewed: return "浏览最多";
    default: return "";
    }
}

// The "more" picture: three dots.
std::shared_ptr<UIImage> moreImage() {
    // Drawn once, on first use, then shared. The centres lie at x 6, 15 and 24; white will do, as
    // paintWidget recolours the picture through silhouette().
    static std::shared_ptr<UIImage> image = [] {
        QImage dots(30, 30, QImage::Format_ARGB32_Premultiplied);
        dots.fill(Qt::transparent);
        QPainter p(&dots);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        for (int i = 0; i < 3; ++i) p.drawEllipse(QPointF(6 + i * 9, 15), 3.2, 3.2);
        p.end();
        return graphics::makeImage(dots);
    }();
    return image;
}

// The picture's shape filled with one colour, as the bar shows its icons.
QImage silhouette(const UIImage& image, const QColor& colour) {
    QImage shape = image.impl().image.copy();
    QPainter p(&shape);
    // SourceIn takes the colour from the fill and the coverage from what is already there, so
    // clear pixels stay clear and soft edges stay soft.
    p.setCompositionMode(QPainter::CompositionMode_SourceIn);
    p.fillRect(shape.rect(), colour);
    p.end();
    return shape;
}

}  // namespace

// ---------------------------------------------------------------- UITabBarItem

UITabBarItem::UITabBarItem(const std::string& title, const std::shared_ptr<UIImage>& image, int tag) {
    UIBarItem::setTitle(title);
    UIBarItem::setImage(image);
    setTag(tag);
}

UITabBarItem::UITabBarItem(UITabBarSystemItem systemItem, int tag) : m_systemItem(systemItem) {
    UIBarItem::setTitle(tabBarSystemTitle(systemItem));
    // Of the system items, More alone comes with a picture; the others show just a title unless an
    // image is set later.
    UIBarItem::setImage(systemItem == UITabBarSystemItemMore ? moreImage() : nullptr);
    setTag(tag);
}

UITabBarItem::~UITabBarItem() = default;

void UITabBarItem::setBadgeValue(const std::optional<std::string>& badge) {
    m_badge = badge;
    changed();
}

void UITabBarItem::setSelectedImage(const std::shared_ptr<UIImage>& image) {
    m_selectedImage = image;
    changed();
}

void UITabBarItem::setTitle(const std::string& title) { UIBarItem::setTitle(title); }

void UITabBarItem::setImage(const std::shared_ptr<UIImage>& image) { UIBarItem::setImage(image); }

// ---------------------------------------------------------------- UITabBar

UITabBar::UITabBar() = default;

double UITabBar::defaultHeight() { return UIApplication::systemMajorVersion() >= 7 ? 56 : 49; }

void UITabBar::initWithFrame(CGRect frame) {
    UIView::initWithFrame(frame);
    setMultipleTouchEnabled(false);
}

void UITabBar::setItems(const std::vector<std::shared_ptr<UITabBarItem>>& items, bool animated) {
    (void)animated;
    // Old observers come off before new ones go on: an item in both lists would otherwise end up
    // with none, and its changes would no longer repaint the bar.
    for (const auto& item : m_items) item->setChangeObserver(nullptr, nullptr);
    m_items = items;
    for (const auto& item : m_items) item->setChangeObserver(this, [this] { setNeedsDisplay(); });
    // A selection that is not in the new list is dropped, so selectedItem() does not name an item
    // the bar no longer shows.
    if (UITabBarItem* selected = m_selectedItem.get();
        selected && std::none_of(m_items.begin(), m_items.end(), [selected](const auto& i) { return i.get() == selected; }))
        m_selectedItem.reset();
    setNeedsDisplay();
}

// Does not tell the delegate or check that the item is in the bar; touchesBegan makes the delegate
// call itself.
void UITabBar::setSelectedItem(UITabBarItem* item) {
    m_selectedItem = item;
    setNeedsDisplay();
}

void UITabBar::setTintColor(const std::optional<UIColor>& tint) {
    m_tint = tint;
    setNeedsDisplay();
}

void UITabBar::setBackgroundImage(const std::shared_ptr<UIImage>& image) {
    m_background = image;
    setNeedsDisplay();
}

void UITabBar::setSelectionIndicatorImage(const std::shared_ptr<UIImage>& image) {
    m_indicator = image;
    setNeedsDisplay();
}

void UITabBar::setFrame(CGRect frame) {
    UIView::setFrame(frame);
    // The superview may size its content by the bar, so it is asked to lay out again.
    // UITabBarController::layoutTabs calls UIView::setFrame to bypass this.
    if (UIView* super = superview()) super->setNeedsLayout();
}

CGRect UITabBar::rectForItemAtIndex(int index) const {
    const int n = static_cast<int>(m_items.size());
    // Also keeps an empty bar from dividing by zero below.
    if (index < 0 || index >= n) return CGRectZero;
    const double w = bounds().size.width, h = bounds().size.height;
    // Items share the width up to kMaxItemWidth and the row is centred. Five items in 320 points
    // get 64 each from x 0; in 768 they get 110 each from x 109.
    const double itemW = std::min(kMaxItemWidth, w / n);
    const double x0 = (w - itemW * n) / 2;
    return CGRectMake(x0 + index * itemW, 0, itemW, h);
}

int UITabBar::itemIndexAtPoint(CGPoint point) const {
    for (int i = 0; i < static_cast<int>(m_items.size()); ++i)
        if (CGRectContainsPoint(rectForItemAtIndex(i), point)) return i;
    return -1;
}

// Selection happens when the finger lands, not when it lifts, so the later touch methods do
// nothing. Touching the selected item again is reported too; the controller uses that to go back
// to a root page.
void UITabBar::touchesBegan(const UITouchSet& touches, UIEvent* event) {
    (void)event;
    UITouch* touch = touches.anyObject();
    if (!touch) return;
    const int index = itemIndexAtPoint(touch->locationInView(this));
    if (index < 0 || !m_items[index]->isEnabled()) return;
    // A shared copy: the delegate may replace m_items during the call.
    auto item = m_items[index];
    setSelectedItem(item.get());
    if (UITabBarDelegate* d = delegate()) d->tabBarDidSelectItem(this, item.get());
}

void UITabBar::touchesMoved(const UITouchSet& touches, UIEvent* event) {
    (void)touches;
    (void)event;
}

void UITabBar::touchesEnded(const UITouchSet& touches, UIEvent* event) {
    (void)touches;
    (void)event;
}

void UITabBar::touchesCancelled(const UITouchSet& touches, UIEvent* event) {
    (void)touches;
    (void)event;
}

void UITabBar::paintWidget(QPainter& painter) {
    UIView::paintWidget(painter);
    if (m_drawsOwnBar) return;
    const QRectF area(0, 0, bounds().size.width, bounds().size.height);
    if (m_background) {
        drawImage(painter, *m_background, area);
    } else {
        QLinearGradient g(area.topLeft(), area.bottomLeft());
        const QColor base = m_tint ? graphics::toQColor(m_tint->cgColor()) : QColor(0x26, 0x26, 0x26);
        g.setColorAt(0, base.lighter(140));
        g.setColorAt(0.5, base);
        g.setColorAt(1, base.darker(160));
        painter.fillRect(area, g);
    }
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    for (int i = 0; i < static_cast<int>(m_items.size()); ++i) {
        const UITabBarItem& item = *m_items[i];
        const CGRect r = rectForItemAtIndex(i);
        const QRectF cell(r.origin.x, r.origin.y, r.size.width, r.size.height);
        const bool selected = &item == m_selectedItem.get();
        if (selected) {
            if (m_indicator)
                drawImage(painter, *m_indicator, cell.adjusted(2, 2, -2, -2));
            else
                painter.fillPath(roundedPath(cell.adjusted(3, 3, -3, -3), 4), QColor(255, 255, 255, 36));
        }
        const auto& image = selected && item.selectedImage() ? item.selectedImage() : item.image();
        // In a 49-point bar the title starts at 33, which leaves a 30 x 30 picture 29 points of
        // height; it is scaled to 29 x 29 and placed at y 2. Smaller pictures keep their size.
        const double textTop = cell.bottom() - kUITabBarTitleHeight - 2;
        if (image) {
            const CGSize s = image->size();
            const double ih = std::min(s.height, textTop - cell.top() - 4);
            // Width follows the height to keep proportions; a picture of no height gets no width
            // rather than a division by zero.
            const double iw = s.height > 0 ? s.width * ih / s.height : 0;
            const QRectF target(cell.center().x() - iw / 2, cell.top() + (textTop - cell.top() - ih) / 2, iw, ih);
            const QColor colour = selected ? (m_tint ? QColor(0x7f, 0xc6, 0xff) : QColor(0x4f, 0xb4, 0xff))
                                           : QColor(0x9a, 0x9a, 0x9a);
            // A selected image of its own keeps its colours; any other picture is reduced to a
            // silhouette.
            painter.drawImage(target, item.selectedImage() && selected ? image->impl().image : silhouette(*image, colour));
            if (item.badgeValue()) {
                TextStyle badge;
                badge.font = UIFont::boldSystemFontOfSize(kBadgeFontSize);
                badge.color = UIColor::whiteColor();
                badge.alignment = UITextAlignment::Center;
                // At least as wide as high, so a short text sits in a circle; a text 30 points
                // wide gets a badge of 40.
                const double bw = std::max(kBadgeHeight, measureText(*item.badgeValue(), badge, 0).width + 10);
                const QRectF oval(target.right() - bw / 2, target.top() - 4, bw, kBadgeHeight);
                painter.setPen(QPen(Qt::white, 1.5));
                painter.setBrush(QColor(0xe0, 0x1b, 0x1b));
                painter.drawRoundedRect(oval, kBadgeHeight / 2, kBadgeHeight / 2);
                drawText(painter, *item.badgeValue(), badge,
                         CGRectMake(oval.x(), oval.y(), oval.width(), oval.height()));
            }
        }
        TextStyle title;
        title.font = UIFont::boldSystemFontOfSize(kUITabBarTitleFontSize);
        title.color = selected ? UIColor::whiteColor() : UIColor::colorWithWhite(0.6, 1);
        title.alignment = UITextAlignment::Center;
        drawText(painter, item.title(), title, CGRectMake(cell.x(), textTop, cell.width(), kUITabBarTitleHeight));
    }
}

}  // namespace platform
