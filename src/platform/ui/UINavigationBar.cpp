/*
 * Shows the top item's title or title view between a left and a right view, and draws the bar's
 * background. Items hold a weak link to their bar, tied and untied by setItems, so a setter on an
 * item reaches rebuild through changed(). rebuild drops the views shown before, picks new ones
 * from the top item and the one below it, and hands over to layoutSubviews, which places them by
 * the sizes their frames already have. A tap on the back button asks the delegate first. Until
 * initWithFrame has made the title label, rebuild and layoutSubviews do nothing.
 */
#include "platform/ui/UINavigationBar.h"

#include "platform/ui/QtViews.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace platform {
namespace {

constexpr double kBarHeight = 44;
constexpr double kSideMargin = 5;
constexpr double kUINavigationBarTitleFontSize = 20;
constexpr double kTitleMinFontSize = 12;
constexpr double kBackFontSize = 12;
constexpr double kBackHeight = 30;
constexpr double kBackArrow = 10;
constexpr double kBackMaxWidth = 140;

// The back button: a bezel with a point on its left.
class BackButton : public UIButton {
public:
    BackButton() : UIButton(UIButtonTypeCustom) {}
    // Set by rebuild from the bar's style and tint each time the button is shown; it picks the
    // fill and outline colours.
    bool dark = true;

protected:
    void paintWidget(QPainter& painter) override {
        painter.setRenderHint(QPainter::Antialiasing);
        const double w = bounds().size.width, h = bounds().size.height;
        QPainterPath path;
        // The outline runs half a unit inside the bounds so that the 1-wide pen covers 0 to 1 at
        // the edge instead of being cut in half.
        path.moveTo(0.5, h / 2);
        path.lineTo(kBackArrow, 0.5);
        path.lineTo(w - 5, 0.5);
        // The corner itself is the control point, which rounds the two right corners by about 5
        // units.
        path.quadTo(w - 0.5, 0.5, w - 0.5, 5);
        path.lineTo(w - 0.5, h - 5);
        path.quadTo(w - 0.5, h - 0.5, w - 5, h - 0.5);
        path.lineTo(kBackArrow, h - 0.5);
        path.closeSubpath();
        QColor fill = dark ? QColor(255, 255, 255, 38) : QColor(255, 255, 255, 200);
        if (isHighlighted()) fill = fill.darker(150);
        painter.setPen(QPen(dark ? QColor(0, 0, 0, 160) : QColor(0x8a, 0x90, 0x99), 1));
        painter.setBrush(fill);
        painter.drawPath(path);
        // Comes after the bezel so that what the base class draws lies on top of the fill.
        UIButton::paintWidget(painter);
    }
};

}  // namespace

// ---------------------------------------------------------------- UINavigationItem

UINavigationItem::UINavigationItem(std::string title) : m_title(std::move(title)) {}

// An item that is in no bar, or whose bar is gone, has a null m_bar; the setters then only store
// the value.
void UINavigationItem::changed() {
    if (UINavigationBar* bar = m_bar.get()) bar->rebuild();
}

void UINavigationItem::setTitle(const std::string& title) {
    m_title = title;
    changed();
}

void UINavigationItem::setTitleView(const std::shared_ptr<UIView>& view) {
    if (m_titleView && m_titleView != view && m_bar.get() && m_titleView->superview() == m_bar.get())
        m_titleView->removeFromSuperview();
    m_titleView = view;
    changed();
}

void UINavigationItem::setLeftBarButtonItem(const std::shared_ptr<UIBarButtonItem>& item, bool animated) {
    (void)animated;
    m_left = item;
    changed();
}

void UINavigationItem::setRightBarButtonItem(const std::shared_ptr<UIBarButtonItem>& item, bool animated) {
    (void)animated;
    m_right = item;
    changed();
}

// The bar reads this from the item directly below the top one, so a change is seen only while this
// item holds that place.
void UINavigationItem::setBackBarButtonItem(const std::shared_ptr<UIBarButtonItem>& item) {
    m_back = item;
    changed();
}

void UINavigationItem::setHidesBackButton(bool hides, bool animated) {
    (void)animated;
    m_hidesBack = hides;
    changed();
}

// ---------------------------------------------------------------- UINavigationBar

void UINavigationBar::initWithFrame(CGRect frame) {
    // The label and the back button are made before the base initialiser, so a layout started from
    // there already finds both. The null check on the label in rebuild stands for the button too.
    m_titleLabel = New<UILabel>();
    m_titleLabel->setFont(UIFont::boldSystemFontOfSize(kUINavigationBarTitleFontSize));
    m_titleLabel->setTextAlignment(UITextAlignment::Center);
    // A long title shrinks from 20 down to 12 before it is truncated.
    m_titleLabel->setAdjustsFontSizeToFitWidth(true);
    m_titleLabel->setMinimumFontSize(kTitleMinFontSize);
    auto back = New<BackButton>();
    back->titleLabel()->setFont(UIFont::boldSystemFontOfSize(kBackFontSize));
    // The left inset is 10 for the point plus 2, which keeps the title off the slanted edges.
    back->setContentEdgeInsets(UIEdgeInsetsMake(0, kBackArrow + 2, 0, 6));
    back->addTarget(this, &UINavigationBar::backTapped, UIControlEventTouchUpInside);
    m_backButton = back;
    UIView::initWithFrame(frame);
    rebuild();
}

void UINavigationBar::setBarStyle(UIBarStyle style) {
    m_barStyle = style;
    rebuild();
}

void UINavigationBar::setTintColor(const std::optional<UIColor>& tint) {
    m_tint = tint;
    rebuild();
}

// Only the painted background depends on this, so a redraw is enough and the views stay as they
// are.
void UINavigationBar::setTranslucent(bool translucent) {
    m_translucent = translucent;
    setNeedsDisplay();
}

void UINavigationBar::setBackgroundImage(const std::shared_ptr<UIImage>& image) {
    m_background = image;
    setNeedsDisplay();
}

void UINavigationBar::setItems(const std::vector<std::shared_ptr<UINavigationItem>>& items, bool animated) {
    (void)animated;
    // Old items are untied before new ones are tied, so an item in both lists ends up linked. One
    // that another bar has taken over meanwhile keeps that link. Entries must not be null, as both
    // loops dereference them.
    for (const auto& item : m_items)
        if (item->m_bar.get() == this) item->m_bar.reset();
    m_items = items;
    for (const auto& item : m_items) item->m_bar = this;
    rebuild();
}

void UINavigationBar::pushNavigationItem(const std::shared_ptr<UINavigationItem>& item, bool animated) {
    if (!item) return;
    // The change is made in a copy because setItems still needs the old m_items to untie them.
    auto items = m_items;
    items.push_back(item);
    setItems(items, animated);
}

// Takes off even the last item, leaving the bar empty; the popped item is untied by setItems and
// returned.
std::shared_ptr<UINavigationItem> UINavigationBar::popNavigationItemAnimated(bool animated) {
    if (m_items.empty()) return nullptr;
    auto items = m_items;
    auto top = items.back();
    items.pop_back();
    setItems(items, animated);
    return top;
}

void UINavigationBar::backTapped() {
    UINavigationItem* top = topItem();
    if (!top) return;
    UINavigationBarDelegate* d = delegate();
    // A delegate that answers false ends the tap here. The navigation controller does so after
    // popping its own stack, which has by then replaced the items, so top is not used again.
    if (d && !d->navigationBarShouldPopItem(this, top)) return;
    // Without a delegate the bar pops its own item.
    if (!d) {
        auto popped = popNavigationItemAnimated(true);
        (void)popped;
        return;
    }
    d->navigationBarDidPopItem(this, top);
}

void UINavigationBar::setFrame(CGRect frame) {
    UIView::setFrame(frame);
    layoutSubviews();
}

CGSize UINavigationBar::sizeThatFits(CGSize size) const { return CGSizeMake(size.width, kBarHeight); }

void UINavigationBar::rebuild() {
    if (!m_titleLabel) return;
    // m_shown lists just the views rebuild added, so other subviews are left alone.
    for (const auto& view : m_shown) view->removeFromSuperview();
    m_shown.clear();
    m_leftView.reset();
    m_rightView.reset();
    m_centreView.reset();
    const bool dark = isDarkBar(m_barStyle, m_tint);
    UINavigationItem* top = topItem();
    UINavigationItem* back = backItem();
    // Hands the view back so that adding and storing it fit in one step; a null view is not added
    // and leaves its slot empty.
    auto show = [this](const std::shared_ptr<UIView>& view) {
        if (view) {
            addSubview(view);
            m_shown.push_back(view);
        }
        return view;
    };
    if (top && top->m_titleView) {
        m_centreView = show(top->m_titleView);
    } else if (top) {
        m_titleLabel->setText(top->m_title);
        m_titleLabel->setTextColor(dark ? UIColor::whiteColor() : UIColor::colorWithRed(0.3, 0.35, 0.45, 1));
        m_centreView = show(m_titleLabel);
    }
    // A left item wins over the back button, which needs an item below the top one and a top item
    // that does not hide it.
    if (top && top->m_left) {
        m_leftView = show(top->m_left->barView(dark));
    } else if (top && back && !top->m_hidesBack) {
        // The item below names the button: by its back item's title if it has one, else by its own
        // title, with a fixed text when the result is empty.
        std::string title = back->m_back ? back->m_back->title() : back->m_title;
        if (title.empty()) title = "返回";
        m_backButton->setTitle(title, UIControlStateNormal);
        m_backButton->setTitleColor(dark ? UIColor::whiteColor() : UIColor::colorWithRed(0.2, 0.3, 0.5, 1),
                                    UIControlStateNormal);
        // The cast holds because initWithFrame stores nothing but a BackButton in m_backButton.
        static_cast<BackButton*>(m_backButton.get())->dark = dark;
        const CGSize fit = m_backButton->sizeThatFits(CGSizeZero);
        // layoutSubviews keeps this size and only moves the button. A fitting width of 90 stays
        // 90, while 200 is capped at 140.
        m_backButton->setFrame(CGRectMake(0, 0, std::min(kBackMaxWidth, fit.width), kBackHeight));
        m_leftView = show(m_backButton);
    }
    if (top && top->m_right) m_rightView = show(top->m_right->barView(dark));
    layoutSubviews();
    setNeedsDisplay();
}

void UINavigationBar::layoutSubviews() {
    if (!m_titleLabel) return;
    const double w = bounds().size.width, h = bounds().size.height;
    double leftEdge = kSideMargin, rightEdge = w - kSideMargin;
    // Rounded to whole units: a 30-high button in a 44-high bar sits at 7.
    auto centreY = [h](const UIView* v) { return std::round((h - v->frame().size.height) / 2); };
    if (m_leftView) {
        const CGSize s = m_leftView->frame().size;
        m_leftView->setFrame(CGRectMake(leftEdge, centreY(m_leftView.get()), s.width, s.height));
        leftEdge += s.width + kSideMargin;
    }
    if (m_rightView) {
        const CGSize s = m_rightView->frame().size;
        m_rightView->setFrame(CGRectMake(rightEdge - s.width, centreY(m_rightView.get()), s.width, s.height));
        rightEdge -= s.width + kSideMargin;
    }
    if (!m_centreView) return;
    if (m_centreView == m_titleLabel) {
        // The title centres on the bar as far as the items leave room.
        const double half = std::max(0.0, std::min(w / 2 - leftEdge, rightEdge - w / 2));
        // In a bar 320 wide with a left view of 60 and a right one of 50, the edges are 70 and
        // 260. The smaller half is 90, so the label spans 70 to 250 and stays centred on 160. With
        // no room left the width is 0.
        m_titleLabel->setFrame(CGRectMake(w / 2 - half, 0, 2 * half, h));
        return;
    }
    // A title view keeps its size, centred, moved clear of the items when it fits between them.
    const CGSize s = m_centreView->frame().size;
    double x = std::round((w - s.width) / 2);
    // The width check also keeps the clamp's bounds in order. With edges 70 and 260, a view 185
    // wide moves from 68 to 70; one wider than 190 stays centred and may overlap the items.
    if (s.width <= rightEdge - leftEdge) x = std::clamp(x, leftEdge, rightEdge - s.width);
    m_centreView->setFrame(CGRectMake(x, centreY(m_centreView.get()), s.width, s.height));
}

void UINavigationBar::paintWidget(QPainter& painter) {
    UIView::paintWidget(painter);
    const CGRect r = CGRectMake(0, 0, bounds().size.width, bounds().size.height);
    if (m_background) {
        drawImage(painter, *m_background, QRectF(0, 0, r.size.width, r.size.height));
        return;
    }
    paintBarBackground(painter, r, m_barStyle, m_tint, isTranslucent());
}

}  // namespace platform
