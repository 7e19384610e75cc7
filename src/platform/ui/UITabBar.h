#pragma once
// The tab bar and its items. The bar draws its items side by side, marks
// the selected one and selects an item when a finger touches it, telling its
// delegate (the tab bar controller). A subclass may draw the bar itself and
// handle touches its own way: drawRect and the touch operations are the
// platform's hooks, and setItems is virtual.
#include "platform/ui/UIBarButtonItem.h"
#include "platform/ui/UIView.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

class UITabBar;

enum UITabBarSystemItem : int {
    UITabBarSystemItemMore = 0,
    UITabBarSystemItemFavorites,
    UITabBarSystemItemFeatured,
    UITabBarSystemItemTopRated,
    UITabBarSystemItemRecents,
    UITabBarSystemItemContacts,
    UITabBarSystemItemHistory,
    UITabBarSystemItemBookmarks,
    UITabBarSystemItemSearch,
    UITabBarSystemItemDownloads,
    UITabBarSystemItemMostRecent,
    UITabBarSystemItemMostViewed,
};

class UITabBarItem : public UIBarItem {
public:
    UITabBarItem(const std::string& title, const std::shared_ptr<UIImage>& image, int tag);
    UITabBarItem(UITabBarSystemItem systemItem, int tag);
    ~UITabBarItem() override;

    const std::optional<std::string>& badgeValue() const { return m_badge; }
    void setBadgeValue(const std::optional<std::string>& badge);
    const std::shared_ptr<UIImage>& selectedImage() const { return m_selectedImage; }
    void setSelectedImage(const std::shared_ptr<UIImage>& image);
    std::optional<UITabBarSystemItem> systemItem() const { return m_systemItem; }

    void setTitle(const std::string& title) override;
    void setImage(const std::shared_ptr<UIImage>& image) override;

private:
    std::optional<std::string> m_badge;
    std::shared_ptr<UIImage> m_selectedImage;
    std::optional<UITabBarSystemItem> m_systemItem;
};

class UITabBarDelegate : public virtual Trackable {
public:
    virtual void tabBarDidSelectItem(UITabBar* tabBar, UITabBarItem* item) {
        (void)tabBar;
        (void)item;
    }
};

class UITabBar : public UIView {
public:
    UITabBar();
    void initWithFrame(CGRect frame) override;

    const std::vector<std::shared_ptr<UITabBarItem>>& items() const { return m_items; }
    virtual void setItems(const std::vector<std::shared_ptr<UITabBarItem>>& items, bool animated = false);
    UITabBarItem* selectedItem() const { return m_selectedItem.get(); }
    void setSelectedItem(UITabBarItem* item);
    UITabBarDelegate* delegate() const { return m_delegate.get(); }
    void setDelegate(UITabBarDelegate* delegate) { m_delegate = delegate; }
    const std::optional<UIColor>& tintColor() const { return m_tint; }
    void setTintColor(const std::optional<UIColor>& tint);
    void setBackgroundImage(const std::shared_ptr<UIImage>& image);
    void setSelectionIndicatorImage(const std::shared_ptr<UIImage>& image);

    // Where an item is drawn, in the bar's coordinates.
    CGRect rectForItemAtIndex(int index) const;
    // The item under the point, or -1.
    int itemIndexAtPoint(CGPoint point) const;

    void touchesBegan(const UITouchSet& touches, UIEvent* event) override;
    void touchesMoved(const UITouchSet& touches, UIEvent* event) override;
    void touchesEnded(const UITouchSet& touches, UIEvent* event) override;
    void touchesCancelled(const UITouchSet& touches, UIEvent* event) override;
    void setFrame(CGRect frame) override;

    // The platform's bar height for the emulated system version.
    static double defaultHeight();

protected:
    // A subclass that draws the whole bar in drawRect turns the kit's own
    // look (background and items) off; the background colour stays.
    void setDrawsOwnBar(bool draws) { m_drawsOwnBar = draws; }
    void paintWidget(QPainter& painter) override;

private:
    bool m_drawsOwnBar = false;
    std::vector<std::shared_ptr<UITabBarItem>> m_items;
    Weak<UITabBarItem> m_selectedItem;
    Weak<UITabBarDelegate> m_delegate;
    std::optional<UIColor> m_tint;
    std::shared_ptr<UIImage> m_background;
    std::shared_ptr<UIImage> m_indicator;
};

}  // namespace platform
