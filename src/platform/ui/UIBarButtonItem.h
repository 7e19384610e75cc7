#pragma once
// Items of navigation bars and toolbars: a title or image button with a
// target and action, a custom view, or a flexible or fixed space. The bar
// that shows an item builds its button and rebuilds it when the item changes.
#include "platform/graphics/UIImage.h"
#include "platform/ui/UIView.h"
#include "platform/ui/Weak.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace platform {

class UIButton;

enum UIBarButtonItemStyle : int {
    UIBarButtonItemStylePlain = 0,
    UIBarButtonItemStyleBordered = 1,
    UIBarButtonItemStyleDone = 2,
};

enum UIBarButtonSystemItem : int {
    UIBarButtonSystemItemDone = 0,
    UIBarButtonSystemItemCancel,
    UIBarButtonSystemItemEdit,
    UIBarButtonSystemItemSave,
    UIBarButtonSystemItemAdd,
    UIBarButtonSystemItemFlexibleSpace,
    UIBarButtonSystemItemFixedSpace,
    UIBarButtonSystemItemCompose,
    UIBarButtonSystemItemReply,
    UIBarButtonSystemItemAction,
    UIBarButtonSystemItemOrganize,
    UIBarButtonSystemItemBookmarks,
    UIBarButtonSystemItemSearch,
    UIBarButtonSystemItemRefresh,
    UIBarButtonSystemItemStop,
    UIBarButtonSystemItemCamera,
    UIBarButtonSystemItemTrash,
    UIBarButtonSystemItemPlay,
    UIBarButtonSystemItemPause,
    UIBarButtonSystemItemRewind,
    UIBarButtonSystemItemFastForward,
    UIBarButtonSystemItemUndo,
    UIBarButtonSystemItemRedo,
};

// Title, image, tag and enabled state shared by bar button and tab bar items.
class UIBarItem : public virtual Trackable {
public:
    const std::string& title() const { return m_title; }
    virtual void setTitle(const std::string& title);
    const std::shared_ptr<UIImage>& image() const { return m_image; }
    virtual void setImage(const std::shared_ptr<UIImage>& image);
    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }
    bool isEnabled() const { return m_enabled; }
    virtual void setEnabled(bool enabled);

    // The bar showing the item hears of its changes here.
    void setChangeObserver(Trackable* bar, std::function<void()> changed);

protected:
    void changed();

private:
    std::string m_title;
    std::shared_ptr<UIImage> m_image;
    int m_tag = 0;
    bool m_enabled = true;
    Weak<Trackable> m_observerOwner;
    std::function<void()> m_observer;
};

class UIBarButtonItem : public UIBarItem, public std::enable_shared_from_this<UIBarButtonItem> {
public:
    using Action = std::function<void(UIBarButtonItem*)>;

    UIBarButtonItem(const std::string& title, UIBarButtonItemStyle style);
    UIBarButtonItem(const std::shared_ptr<UIImage>& image, UIBarButtonItemStyle style);
    explicit UIBarButtonItem(UIBarButtonSystemItem systemItem);
    explicit UIBarButtonItem(const std::shared_ptr<UIView>& customView);

    // target->action() or target->action(item) when the item is tapped; the
    // target is held weakly.
    template <class T>
    void setTarget(T* target, void (T::*action)()) {
        setAction(target, [target, action](UIBarButtonItem*) { (target->*action)(); });
    }
    template <class T, class Item>
        requires std::derived_from<Item, UIBarButtonItem>
    void setTarget(T* target, void (T::*action)(Item*)) {
        setAction(target, [target, action](UIBarButtonItem* item) { (target->*action)(dynamic_cast<Item*>(item)); });
    }
    void setAction(Action action) { setAction(nullptr, std::move(action)); }
    bool hasAction() const;
    // Sends the action, as a tap on the item does.
    void trigger();

    UIBarButtonItemStyle style() const { return m_style; }
    void setStyle(UIBarButtonItemStyle style);
    std::optional<UIBarButtonSystemItem> systemItem() const { return m_systemItem; }
    bool isSpace() const;
    const std::shared_ptr<UIView>& customView() const { return m_customView; }
    void setCustomView(const std::shared_ptr<UIView>& view);
    // Width of a fixed space, or the least width of a button (0: fit the title).
    double width() const { return m_width; }
    void setWidth(double width);
    const std::optional<UIColor>& tintColor() const { return m_tint; }
    void setTintColor(const std::optional<UIColor>& tint);

    // The view a bar shows for the item: the custom view, else a button made
    // once and kept up to date (none for spaces). dark: drawn for a dark bar.
    std::shared_ptr<UIView> barView(bool dark);

private:
    void setAction(Trackable* target, Action action);
    void updateButton();

    UIBarButtonItemStyle m_style = UIBarButtonItemStylePlain;
    std::optional<UIBarButtonSystemItem> m_systemItem;
    std::shared_ptr<UIView> m_customView;
    std::shared_ptr<UIButton> m_button;
    std::optional<UIColor> m_tint;
    Weak<Trackable> m_target;
    bool m_hasTarget = false;
    Action m_action;
    double m_width = 0;
    bool m_dark = true;
};

// Draws a bar's background for its style and tint (navigation bars, toolbars,
// search bars).
void paintBarBackground(QPainter& painter, CGRect rect, int barStyle, const std::optional<UIColor>& tint,
                        bool translucent);
// Whether a bar of that style and tint has a dark background (light text on it).
bool isDarkBar(int barStyle, const std::optional<UIColor>& tint);

}  // namespace platform
