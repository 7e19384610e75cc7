/*
 * Lays out, draws and hit-tests the tabs of the More popover. LoadLayout sizes the page and builds
 * a QMBUIMoreItemView, whose LayoutItems stores a cell in each item's drawRect; drawing and touch
 * both read that stored cell. A touched item goes from the view to the page, its delegate, and
 * from there to the page's own delegate. The items must be set before LoadLayout runs, which
 * viewDidLoad does once.
 */
#include "shell/QMBUIDisplayMoreTabBarItem.h"

#include "shell/SystemFunctions.h"

#include <algorithm>
#include <cmath>

// ---------------------------------------------------------------- QMBUIMoreItemView

std::vector<CGRect> QMBUIMoreItemView::CellRects(CGSize size, int count, bool showLand) {
    std::vector<CGRect> cells;
    if (count <= 0) return cells;
    const double w = kCellWidth;
    const double h = kCellHeight;
    if (!showLand) {
        // The height left over is split into count + 1 equal gaps, cut to whole units. For 3 items
        // in 120 x 512: v = (512 - 186) / 4 = 81 and x = 17, so the cells start at y 81, 224 and
        // 367.
        const int v = static_cast<int>((size.height - h * count) / (count + 1));
        const int x = static_cast<int>((size.width - w) / 2);
        for (int k = 0; k < count; ++k) cells.push_back(CGRectMake(x, v + k * (v + h), w, h));
        return cells;
    }
    // At least one column, even in a view narrower than a cell, since the row count divides by it.
    // For 4 items in 300 x 200: 3 columns, 2 rows, gapH 11, gapV 25; the fourth item starts the
    // second row at (11, 112).
    const int columns = std::max(1, static_cast<int>(size.width / w));
    const int rows = (count + columns - 1) / columns;
    const int gapH = static_cast<int>((size.width - w * columns) / (columns + 1));
    const int gapV = static_cast<int>((size.height - h * rows) / (rows + 1));
    for (int k = 0; k < count; ++k) {
        const int row = k / columns;
        const int column = k % columns;
        cells.push_back(CGRectMake(gapH + column * (gapH + w), gapV + row * (gapV + h), w, h));
    }
    return cells;
}

void QMBUIMoreItemView::LayoutItems() {
    const auto cells = CellRects(bounds().size, static_cast<int>(ayMoreItems.size()), m_bShowLand);
    // An element of another type still uses up its cell, which keeps cell and item indexes equal.
    for (std::size_t k = 0; k < ayMoreItems.size(); ++k)
        if (auto* item = dynamic_cast<QMBUITabBarItem*>(ayMoreItems[k].get())) item->drawRect = cells[k];
}

void QMBUIMoreItemView::drawRect(CGRect rect) {
    (void)rect;
    if (ayMoreItems.empty()) return;
    // Worked out again at each drawing, so the cells follow the view's current bounds.
    LayoutItems();
    for (const auto& element : ayMoreItems)
        if (auto* item = dynamic_cast<QMBUITabBarItem*>(element.get())) item->DrawInRect(0, item->drawRect, false);
}

int QMBUIMoreItemView::GetPointAtIndex(CGPoint point) const {
    for (std::size_t k = 0; k < ayMoreItems.size(); ++k) {
        auto* item = dynamic_cast<QMBUITabBarItem*>(ayMoreItems[k].get());
        if (!item) continue;
        const CGRect r = item->drawRect;
        if (point.x >= r.origin.x && point.x <= r.origin.x + r.size.width && point.y >= r.origin.y &&
            point.y <= r.origin.y + r.size.height)
            return static_cast<int>(k);
    }
    return -1;
}

void QMBUIMoreItemView::touchesBegan(const platform::UITouchSet& touches, platform::UIEvent* event) {
    (void)event;
    platform::UITouch* touch = touches.anyObject();
    if (!touch) return;
    const int index = GetPointAtIndex(touch->locationInView(this));
    if (index < 0) return;
    if (UITabBarDelegateEx* listener = delegate.get()) listener->tabBarItemClicked(ayMoreItems[index].get());
}

// ---------------------------------------------------------------- QMBUIDisplayMoreTabBarItem

QMBUIDisplayMoreTabBarItem::~QMBUIDisplayMoreTabBarItem() {
    // The view is shared and may outlive the page, so it must stop reporting touches here.
    if (moreView) moreView->delegate.reset();
}

void QMBUIDisplayMoreTabBarItem::viewDidLoad() {
    QMBUIBaseViewController::viewDidLoad();
    LoadLayout();
}

void QMBUIDisplayMoreTabBarItem::LoadLayout() {
    // One row more than there are items, which CellRects turns into gaps: 3 items give 128 * 4 =
    // 512.
    const double height = kRowHeight * (static_cast<double>(ayMoreItems.size()) + 1);
    const CGSize size = CGSizeMake(kWidth, height);
    setContentSizeForViewInPopover(size);
    // preferredContentSize exists only from iOS 7 on; the older property is set in either case.
    if (IsOSOver7()) setPreferredContentSize(size);
    // A repeated call replaces the former list instead of stacking a second one over it.
    if (moreView) moreView->removeFromSuperview();
    moreView = platform::New<QMBUIMoreItemView>(CGRectMake(0, 0, kWidth, height));
    moreView->setBackgroundColor(platform::UIColor::clearColor());
    moreView->ayMoreItems = ayMoreItems;
    moreView->delegate = this;
    moreView->m_bShowLand = m_bShowLand;
    // Touchable before the first drawing.
    moreView->LayoutItems();
    view()->addSubview(moreView);
}

void QMBUIDisplayMoreTabBarItem::tabBarItemClicked(platform::UITabBarItem* item) {
    if (UITabBarDelegateEx* listener = delegate.get()) listener->tabBarItemClicked(item);
}
