#pragma once
// The drawn tab bar of the root tab bar controller and its items. The bar
// ignores the platform's item list: it lays its own items out in equal gaps
// between the head and tail margins of the tab profile, draws a background
// picture, per item a background, the highlight behind the selected item,
// the icon and (optionally) the title, turns touches into selections for
// its delegate, lets the user drag one tab onto another when the profile
// allows it, and makes the icon of a newly tapped tab bounce.
//
// Every look-and-feel value comes from g_pRmnTabBarProfile.
#include "platform/RunLoop.h"
#include "platform/graphics/CGColor.h"
#include "platform/ui/UITabBar.h"
#include "platform/ui/Weak.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// What the drawn bar and the More list tell their delegate. A delegate that
// adopts the interface answers all three.
class UITabBarDelegateEx : public virtual platform::Trackable {
public:
    virtual ~UITabBarDelegateEx() = default;
    // A tab was touched (a tap, or the end of a drag that moved nothing).
    virtual void tabBarItemClicked(platform::UITabBarItem* item) { (void)item; }
    // The index form; the bar never sends it.
    virtual void tabBarItemClickedIndex(int index) { (void)index; }
    // The items at the two indexes were swapped by a drag.
    virtual void tabBarItemExchangeObjectAtIndex(int a, int b) {
        (void)a;
        (void)b;
    }
};

class QMBUITabBarItem : public platform::UITabBarItem {
public:
    // initWithTitle:image:target:action: — colours, title drawing and fonts
    // from the tab profile; no target or action is ever given.
    QMBUITabBarItem(const std::string& title, const std::shared_ptr<platform::UIImage>& image);

    // Draws the item into the current graphics context: background,
    // highlight (selected only), icon moved down by the offset, title.
    void DrawInRect(int offset, CGRect rect, bool selected) const;
    // The title, cut to its first four characters, centred in the rectangle.
    void DrawTitle(CGRect rect, const platform::UIColor* color, int fontSize) const;
    // The profile's fixed icon width above 9, else defaultWidth from 10, else 85.
    int GetWidth() const;

    int defaultWidth = 0;
    std::shared_ptr<platform::UIImage> selectedImage;
    std::shared_ptr<platform::UIImage> hightImage;
    std::shared_ptr<platform::UIImage> unselectedImage;
    std::shared_ptr<platform::UIImage> backgroundImage;
    platform::UIColor selectedColor = platform::UIColor::whiteColor();
    platform::UIColor unselectedColor = platform::UIColor::whiteColor();
    bool drawText = false;
    int selectFont = 12;
    int unselectFont = 12;
    // Where the bar or the More view last laid the item out.
    CGRect drawRect = CGRectZero;
    // The page opens in a popover instead of being selected.
    bool popoverVC = false;
};

class QMBUITabBar : public platform::UITabBar {
public:
    // Vertical offsets of a bouncing icon, one per tick.
    static constexpr std::array<int, 17> kMovePointArray = {0, -1, -2, -3, -4, -5, -6, -5, -4,
                                                            -3, -2, -1, 0,  1,  2,  1,  0};
    static constexpr double kBounceTickSeconds = 0.05;
    static constexpr int kBounceLastTick = 50;
    // Item width when the profile fixes none.
    static constexpr int kDefaultItemWidth = 85;

    QMBUITabBar();
    ~QMBUITabBar() override;

    using ItemList = std::vector<std::shared_ptr<platform::UITabBarItem>>;
    // The items in display order; redraws.
    void SetItemList(const ItemList& items);
    // Gives every drawn item its slot (drawRect): on a new list, a new
    // frame and every drawing, so that popovers can be anchored before the
    // bar was first drawn.
    void LayoutItems();
    void setFrame(CGRect frame) override;
    const ItemList& itemList() const { return m_itemList; }
    // The platform's items are never shown.
    void setItems(const std::vector<std::shared_ptr<platform::UITabBarItem>>& items, bool animated = false) override;

    // maxDisplay when positive, else the number of items.
    int GetDisplayCount() const;
    // The first item's rectangle; the gap between items and their width.
    CGRect InitDrawRect(int& gap, int& width) const;
    // The item whose zone holds the point's x (each reaches half a gap
    // beyond its right edge; left of the first is the first), or -1.
    int GetPointAtIndex(CGPoint point) const;

    // Selection by code: the old one is kept as the previous selection.
    void ChangeSelect(int index);
    // Back to the previous selection (a refused tap, a closed More list).
    void UndoSelect();

    // The bounce of the icon of moveClick: a tick every 0.05 s up to 51.
    void StarMovieTimer();
    void EndMovieTimer();
    void OnMoved();

    void drawRect(CGRect rect) override;
    void touchesBegan(const platform::UITouchSet& touches, platform::UIEvent* event) override;
    void touchesMoved(const platform::UITouchSet& touches, platform::UIEvent* event) override;
    void touchesEnded(const platform::UITouchSet& touches, platform::UIEvent* event) override;
    void touchesCancelled(const platform::UITouchSet& touches, platform::UIEvent* event) override;

    // The delegate when it adopts UITabBarDelegateEx.
    UITabBarDelegateEx* delegateEx() const;

    int preSelIndex = 0;
    int selectIndex = 0;
    CGPoint movingPoint = CGPointZero;
    bool bDragged = false;
    bool bMoveing = false;
    int maxDisplay = 0;
    int moveClick = 0;
    int moveOffset = 0;

private:
    static bool dragMode();
    void reportTap();

    ItemList m_itemList;
    platform::Timer m_movieTimer;
};
