/*
 * Lays bar button items out in a row and paints the bar behind them. New items, a new style or
 * tint, and an item's own change notice all lead to rebuild, which asks the items for views and
 * places them at once. m_itemViews runs parallel to m_items, and layoutSubviews relies on that
 * match.
 */
#include "platform/ui/UIToolbar.h"

#include <QPainter>

#include <algorithm>

namespace platform {
namespace {
constexpr double kToolbarHeight = 44;
constexpr double kEdgeMargin = 6;
constexpr double kItemGap = 8;
}  // namespace

void UIToolbar::setItems(const std::vector<std::shared_ptr<UIBarButtonItem>>& items, bool animated) {
    (void)animated;
    // The callback captures this toolbar, so items leaving the bar must lose it. An item in both
    // lists gets it back in the loop below.
    for (const auto& item : m_items) item->setChangeObserver(nullptr, nullptr);
    m_items = items;
    for (const auto& item : m_items) item->setChangeObserver(this, [this] { rebuild(); });
    rebuild();
}

void UIToolbar::setBarStyle(UIBarStyle style) {
    m_barStyle = style;
    rebuild();
}

void UIToolbar::setTintColor(const std::optional<UIColor>& tint) {
    m_tint = tint;
    rebuild();
}

void UIToolbar::setTranslucent(bool translucent) {
    m_translucent = translucent;
    // Item views depend on style and tint but not on translucency, so a repaint is enough.
    setNeedsDisplay();
}

void UIToolbar::setFrame(CGRect frame) {
    UIView::setFrame(frame);
    layoutSubviews();
}

CGSize UIToolbar::sizeThatFits(CGSize size) const { return CGSizeMake(size.width, kToolbarHeight); }

void UIToolbar::rebuild() {
    for (const auto& view : m_itemViews)
        if (view) view->removeFromSuperview();
    m_itemViews.clear();
    const bool dark = isDarkBar(m_barStyle, m_tint);
    for (const auto& item : m_items) {
        auto view = item->barView(dark);
        // A null view is stored too; skipping it would shift the later indexes against m_items.
        m_itemViews.push_back(view);
        if (view) addSubview(view);
    }
    layoutSubviews();
    setNeedsDisplay();
}

void UIToolbar::layoutSubviews() {
    const double width = bounds().size.width, height = bounds().size.height;
    double fixed = 0;
    int flexible = 0;
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        const auto& item = m_items[i];
        if (item->systemItem() == UIBarButtonSystemItemFlexibleSpace) {
            ++flexible;
            continue;
        }
        fixed += m_itemViews[i] ? m_itemViews[i]->frame().size.width : item->width();
    }
    const double gaps = m_items.empty() ? 0 : kItemGap * (static_cast<double>(m_items.size()) - 1);
    // For a width of 320 with a 50 wide view, a flexible space and another 50 wide view, free is
    // 320 - 12 - 100 - 16 = 192. The second view then starts at 264 and ends at 314, one margin
    // from the edge. On a bar too narrow, flexible spaces shrink to 0.
    const double free = std::max(0.0, width - 2 * kEdgeMargin - fixed - gaps);
    const double flexWidth = flexible > 0 ? free / flexible : 0;
    double x = kEdgeMargin;
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        const auto& item = m_items[i];
        if (item->systemItem() == UIBarButtonSystemItemFlexibleSpace) {
            x += flexWidth + kItemGap;
            continue;
        }
        if (UIView* view = m_itemViews[i].get()) {
            const CGSize s = view->frame().size;
            view->setFrame(CGRectMake(x, std::round((height - s.height) / 2), s.width, s.height));
            x += s.width + kItemGap;
        } else {
            x += item->width() + kItemGap;
        }
    }
}

void UIToolbar::paintWidget(QPainter& painter) {
    UIView::paintWidget(painter);
    paintBarBackground(painter, CGRectMake(0, 0, bounds().size.width, bounds().size.height), m_barStyle, m_tint,
                       m_translucent);
}

}  // namespace platform
