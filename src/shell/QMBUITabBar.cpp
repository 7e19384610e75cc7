/*
 * Draws a tab bar by hand and turns touches on it into selections, tab swaps and a bouncing icon.
 * InitDrawRect computes the slots; LayoutItems stores them in the items for drawing and
 * GetPointAtIndex maps touches back through the same numbers, so the picture and the touch zones
 * agree. Touch handlers change the selection and drag fields and ask for a redraw, and drawRect
 * reads those fields. When the profile allows dragging, the delegate hears of a tap as the finger
 * lifts, otherwise as it lands.
 */
#include "shell/QMBUITabBar.h"

#include "core/QMBColorFunctions.h"
#include "platform/TextCodec.h"
#include "platform/graphics/CGContext.h"
#include "platform/graphics/UIFont.h"
#include "platform/graphics/UIImage.h"
#include "shell/VQRmnTabBarProfile.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr const char* kBarBackground = "QMBTabBarBG.png";
constexpr const char* kTitleFontName = "宋体";
constexpr std::size_t kTitleMaxChars = 4;
constexpr double kTitleLineWidth = 3;
// Kept free under a title's line: a line that ends on the bar's bottom,
// which is the window's, puts the glyphs' feet on the edge, as if cut.
constexpr double kTitleBottomMargin = 2;

// A profile colour value as a title colour: white for 0 and below.
platform::UIColor titleColor(std::int32_t value) {
    if (value >= 1) return UIColorRandom::colorByCOLORREF(static_cast<std::uint32_t>(value));
    return platform::UIColor::whiteColor();
}

// The first n characters of UTF-8 text.
std::string firstChars(const std::string& text, std::size_t n) {
    std::string out;
    // Counting characters instead of bytes keeps a multi-byte character from being cut in half.
    const auto chars = platform::utf8Characters(text);
    for (std::size_t i = 0; i < chars.size() && i < n; ++i) out += chars[i];
    return out;
}

// Top of a picture of height h in a slot (y, height H) by a placement style:
// 3 the given top at the middle line, 2 bottom, 1 top, any other centred.
double placedTop(int style, double y, double H, double h, double onLine) {
    // For a slot at y 0 of height 49 and a picture 30 high, style 2 gives 19, style 1 gives 0 and
    // the centred case 9.5.
    switch (style) {
    case 3: return onLine;
    case 2: return y + H - h;
    case 1: return y;
    default: return y + (H - h) / 2;
    }
}

}  // namespace

// ---------------------------------------------------------------- QMBUITabBarItem

QMBUITabBarItem::QMBUITabBarItem(const std::string& title, const std::shared_ptr<platform::UIImage>& image)
    : platform::UITabBarItem(title, image, 0), unselectedImage(image) {
    // The profile is read once, at construction: a change to it later doesn't reach this item's
    // colours or its title switch. Without a profile the colours are white and the title is off.
    const VQRmnTabBarProfile* profile = g_pRmnTabBarProfile.get();
    selectedColor = titleColor(profile ? profile->m_nDrawNameColorSel : 0);
    unselectedColor = titleColor(profile ? profile->m_nDrawNameColor : 0);
    // Only the low byte counts, so a value of 0x100 leaves the title off.
    drawText = profile && (profile->m_nDrawName & 0xFF) != 0;
}

// The bar's slots don't use this width: InitDrawRect goes by the profile alone and takes no notice
// of defaultWidth.
int QMBUITabBarItem::GetWidth() const {
    const int fixed = g_pRmnTabBarProfile ? g_pRmnTabBarProfile->m_nFixedIconWidth : 0;
    if (fixed > 9) return fixed;
    if (defaultWidth >= 10) return defaultWidth;
    return QMBUITabBar::kDefaultItemWidth;
}

void QMBUITabBarItem::DrawInRect(int offset, CGRect rect, bool selected) const {
    const VQRmnTabBarProfile* profile = g_pRmnTabBarProfile.get();
    const double x = rect.origin.x;
    const double y = rect.origin.y;
    const double H = rect.size.height;
    const int Wi = static_cast<int>(rect.size.width);
    const int mid = profile ? profile->m_nDrawMiddleLine : 0;
    const int iconStyle = profile ? profile->m_nDrawIconStyle : 0;
    const int selectedStyle = profile ? profile->m_nDrawSelectedStyle : 0;
    // A picture wider than the slot sticks out equally on both sides: 100 wide in a slot of 85
    // starts 7.5 left of it.
    auto left = [&](const platform::UIImage& image) { return x + (Wi - image.size().width) / 2; };

    // The background's top hangs from the middle line and moves against the icon: at offset -6 the
    // icon rises by 6 and this sinks by 6.
    if (backgroundImage) backgroundImage->drawAtPoint(CGPointMake(left(*backgroundImage), y + mid - offset));
    if (selected && hightImage) {
        const double h = hightImage->size().height;
        hightImage->drawAtPoint(CGPointMake(left(*hightImage), placedTop(selectedStyle, y, H, h, y + mid)));
    }
    if (const auto& icon = selected ? selectedImage : unselectedImage) {
        const double h = icon->size().height;
        // With style 3 the icon's bottom rests on the middle line, while the highlight above has
        // its top there.
        icon->drawAtPoint(CGPointMake(left(*icon), placedTop(iconStyle, y, H, h, y + mid - h) + offset));
    }
    if (drawText) {
        const int f = selected ? selectFont : unselectFont;
        DrawTitle(CGRectMake(x, y + H - f, rect.size.width, f), selected ? &selectedColor : &unselectedColor, f);
    }
}

void QMBUITabBarItem::DrawTitle(CGRect rect, const platform::UIColor* color, int fontSize) const {
    if (!drawText || title().empty()) return;
    platform::CGContext* ctx = platform::UIGraphicsGetCurrentContext();
    if (!ctx) return;
    const platform::UIColor shown = color ? *color : platform::UIColor::whiteColor();
    ctx->setLineWidth(kTitleLineWidth);
    ctx->setStrokeColor(shown.cgColor());
    ctx->setFillColor(shown.cgColor());
    const std::string text = firstChars(title(), kTitleMaxChars);
    const platform::UIFont font =
        platform::UIFont::fontWithName(kTitleFontName, fontSize).value_or(platform::UIFont::systemFontOfSize(fontSize));
    const double W = rect.size.width;
    const double H = rect.size.height;
    const double th = font.sizeWithText(text, W, platform::UILineBreakMode::CharacterWrap).height;
    // A title taller than its slot (the slot is as high as the font's size,
    // the line is higher) keeps its last line inside the slot's bottom, which
    // is the bar's: below it the window ends.
    const double top =
        std::min(rect.origin.y + static_cast<int>((H - th) / 2 - 0.5), rect.origin.y + H - th - kTitleBottomMargin);
    ctx->drawTextInRect(text, CGRectMake(rect.origin.x, top, W, H), font, platform::UILineBreakMode::CharacterWrap,
                        platform::UITextAlignment::Center);
}

// ---------------------------------------------------------------- QMBUITabBar

// Only the background colour comes from the kit: drawRect draws the rest.
QMBUITabBar::QMBUITabBar() { setDrawsOwnBar(true); }

QMBUITabBar::~QMBUITabBar() { EndMovieTimer(); }

void QMBUITabBar::SetItemList(const ItemList& items) {
    m_itemList = items;
    LayoutItems();
    setNeedsDisplay();
}

void QMBUITabBar::setFrame(CGRect frame) {
    // The base goes first because the slots are computed from bounds().
    UITabBar::setFrame(frame);
    LayoutItems();
}

void QMBUITabBar::LayoutItems() {
    int gap = 0;
    int width = 0;
    CGRect slot = InitDrawRect(gap, width);
    // maxDisplay may be larger than the list, hence the minimum. Items beyond it keep whatever
    // drawRect they had.
    const int n = std::min(GetDisplayCount(), static_cast<int>(m_itemList.size()));
    for (int i = 0; i < n; ++i, slot.origin.x += gap + width)
        if (auto* item = dynamic_cast<QMBUITabBarItem*>(m_itemList[i].get())) item->drawRect = slot;
}

void QMBUITabBar::setItems(const std::vector<std::shared_ptr<platform::UITabBarItem>>& items, bool animated) {
    (void)items;
    (void)animated;
}

int QMBUITabBar::GetDisplayCount() const {
    if (maxDisplay > 0) return maxDisplay;
    return static_cast<int>(m_itemList.size());
}

CGRect QMBUITabBar::InitDrawRect(int& gap, int& width) const {
    const VQRmnTabBarProfile* profile = g_pRmnTabBarProfile.get();
    const int n = GetDisplayCount();
    const int fixed = profile ? profile->m_nFixedIconWidth : 0;
    const int head = profile ? profile->m_nMarginHead : 0;
    const int tail = profile ? profile->m_nMarginTail : 0;
    width = fixed >= 10 ? fixed : kDefaultItemWidth;
    // Three items on a bar 320 wide, with no margins and the default width, give (320 - 255) / 4 =
    // 16, so the slots start at 16, 117 and 218. With no items the divisor is still 1.
    gap = (static_cast<int>(bounds().size.width - head - tail) - n * width) / (n + 1);
    // When the items don't fit they stand edge to edge and run past the right end.
    if (gap < 0) gap = 0;
    return CGRectMake(head + gap, 0, width, bounds().size.height);
}

int QMBUITabBar::GetPointAtIndex(CGPoint point) const {
    int gap = 0;
    int width = 0;
    // With the numbers 16 and 85 the first zone ends at 16 + 85 + 8 = 109 and the next ones at 210
    // and 311; a touch further right gives -1.
    const CGRect first = InitDrawRect(gap, width);
    for (int i = 0; i < static_cast<int>(m_itemList.size()); ++i)
        if (point.x < first.origin.x + i * (width + gap) + width + gap / 2) return i;
    return -1;
}

void QMBUITabBar::ChangeSelect(int index) {
    // Choosing the selected tab again must not overwrite preSelIndex, or UndoSelect would have
    // nowhere to go back to.
    if (index == selectIndex) return;
    preSelIndex = selectIndex;
    selectIndex = index;
    setNeedsDisplay();
}

void QMBUITabBar::UndoSelect() {
    selectIndex = preSelIndex;
    setNeedsDisplay();
}

void QMBUITabBar::StarMovieTimer() {
    EndMovieTimer();
    // The pending tick holds the bar weakly and does nothing once the bar is gone.
    platform::Weak<QMBUITabBar> self(this);
    m_movieTimer.start(kBounceTickSeconds, false, [self] {
        if (QMBUITabBar* bar = self.get()) bar->OnMoved();
    });
}

void QMBUITabBar::EndMovieTimer() { m_movieTimer.invalidate(); }

void QMBUITabBar::OnMoved() {
    EndMovieTimer();
    ++moveOffset;
    setNeedsDisplay();
    // The timer fires once per start, so this call keeps the bounce alive. Offsets up to 50 are
    // drawn; at 51 the count returns to 0. That is three full passes through the 17 entries, and
    // it ends at rest.
    if (moveOffset <= kBounceLastTick) {
        StarMovieTimer();
    } else {
        moveOffset = 0;
    }
}

void QMBUITabBar::drawRect(CGRect rect) {
    if (auto background = platform::UIImage::imageNamed(kBarBackground)) background->drawInRect(rect);
    LayoutItems();
    const int n = std::min(GetDisplayCount(), static_cast<int>(m_itemList.size()));
    for (int i = 0; i < n; ++i) {
        auto* item = dynamic_cast<QMBUITabBarItem*>(m_itemList[i].get());
        if (!item) continue;
        CGRect drawn = item->drawRect;
        // Only x follows the finger, which holds the tab's left edge; the tab stays at its height
        // in the bar.
        if (i == selectIndex && bDragged && bMoveing) drawn.origin.x = movingPoint.x;
        const int offset =
            i == moveClick && moveOffset >= 1 ? kMovePointArray[moveOffset % kMovePointArray.size()] : 0;
        item->DrawInRect(offset, drawn, i == selectIndex);
    }
}

UITabBarDelegateEx* QMBUITabBar::delegateEx() const { return dynamic_cast<UITabBarDelegateEx*>(delegate()); }

bool QMBUITabBar::dragMode() { return g_pRmnTabBarProfile && g_pRmnTabBarProfile->m_nHandleMove != 0; }

void QMBUITabBar::touchesBegan(const platform::UITouchSet& touches, platform::UIEvent* event) {
    (void)event;
    platform::UITouch* touch = touches.anyObject();
    if (!touch || m_itemList.empty()) return;
    const int i = GetPointAtIndex(touch->locationInView(this));
    if (i < 0 || i >= static_cast<int>(m_itemList.size())) return;
    // The touched tab is selected at once in both modes; the old index is what touchesEnded needs
    // to restore the selection after a swap.
    preSelIndex = selectIndex;
    selectIndex = i;
    moveClick = i;
    setNeedsDisplay();
    if (dragMode()) {
        bDragged = true;
        bMoveing = false;
        return;
    }
    // Without dragging, a touch on the tab already selected is not reported; with dragging,
    // reportTap does report it.
    if (i == preSelIndex) return;
    UITabBarDelegateEx* listener = delegateEx();
    if (!listener) return;
    moveOffset = 0;
    StarMovieTimer();
    listener->tabBarItemClicked(m_itemList[i].get());
}

void QMBUITabBar::touchesMoved(const platform::UITouchSet& touches, platform::UIEvent* event) {
    (void)event;
    platform::UITouch* touch = touches.anyObject();
    if (!touch || !dragMode() || !bDragged) return;
    bMoveing = true;
    movingPoint = touch->locationInView(this);
    setNeedsDisplay();
}

void QMBUITabBar::touchesEnded(const platform::UITouchSet& touches, platform::UIEvent* event) {
    (void)event;
    platform::UITouch* touch = touches.anyObject();
    if (!touch || m_itemList.empty() || !dragMode()) return;
    // The finger never moved, so this was a tap.
    if (!(bMoveing && bDragged)) {
        reportTap();
        return;
    }
    bMoveing = bDragged = false;
    movingPoint = touch->locationInView(this);
    const int count = static_cast<int>(m_itemList.size());
    int c = GetPointAtIndex(movingPoint);
    // Beyond the last tab's zone: the last slot.
    if (c < 0) c = count - 1;
    // touchesBegan made the dragged tab the selected one, so selectIndex is where the drag
    // started.
    const int d = selectIndex;
    if (c == d || d < 0 || d >= count) {
        setNeedsDisplay();
        reportTap();
        return;
    }
    std::swap(m_itemList[c], m_itemList[d]);
    if (UITabBarDelegateEx* listener = delegateEx()) listener->tabBarItemExchangeObjectAtIndex(c, d);
    // The selection stays with the page that was selected before the drag. If that tab was
    // dragged, it is now at c. If another was dropped on it, it has moved to d, which selectIndex
    // already holds. Otherwise it hasn't moved: with tab 0 selected, dragging 2 onto 1 selects 0
    // again.
    if (d == preSelIndex) {
        selectIndex = c;
    } else if (c != preSelIndex) {
        selectIndex = preSelIndex;
    }
    setNeedsDisplay();
}

void QMBUITabBar::touchesCancelled(const platform::UITouchSet& touches, platform::UIEvent* event) {
    (void)touches;
    (void)event;
    if (!bDragged) return;
    // The dragged tab goes back to its slot.
    bDragged = bMoveing = false;
    setNeedsDisplay();
}

void QMBUITabBar::reportTap() {
    // The flags are cleared before the range test, so the drag ends even when there is nothing to
    // report.
    bDragged = bMoveing = false;
    if (selectIndex < 0 || selectIndex >= static_cast<int>(m_itemList.size())) return;
    if (UITabBarDelegateEx* listener = delegateEx()) listener->tabBarItemClicked(m_itemList[selectIndex].get());
}
