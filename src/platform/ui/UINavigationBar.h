#pragma once
// The navigation bar and its items. An item carries what the bar shows for
// one controller: a title or a title view, left and right bar button items,
// and whether the back button shows. The bar shows the top item, with a
// back button titled after the item below it.
#include "platform/ui/UIBarButtonItem.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIKitTypes.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIView.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

class UINavigationBar;

class UINavigationItem : public virtual Trackable {
public:
    explicit UINavigationItem(std::string title = {});

    const std::string& title() const { return m_title; }
    void setTitle(const std::string& title);
    const std::shared_ptr<UIView>& titleView() const { return m_titleView; }
    void setTitleView(const std::shared_ptr<UIView>& view);
    const std::shared_ptr<UIBarButtonItem>& leftBarButtonItem() const { return m_left; }
    void setLeftBarButtonItem(const std::shared_ptr<UIBarButtonItem>& item, bool animated = false);
    const std::shared_ptr<UIBarButtonItem>& rightBarButtonItem() const { return m_right; }
    void setRightBarButtonItem(const std::shared_ptr<UIBarButtonItem>& item, bool animated = false);
    // The item that stands for this one as the back button of the next.
    const std::shared_ptr<UIBarButtonItem>& backBarButtonItem() const { return m_back; }
    void setBackBarButtonItem(const std::shared_ptr<UIBarButtonItem>& item);
    bool hidesBackButton() const { return m_hidesBack; }
    void setHidesBackButton(bool hides, bool animated = false);
    const std::string& prompt() const { return m_prompt; }
    void setPrompt(const std::string& prompt) { m_prompt = prompt; }

private:
    friend class UINavigationBar;
    void changed();

    std::string m_title;
    std::string m_prompt;
    std::shared_ptr<UIView> m_titleView;
    std::shared_ptr<UIBarButtonItem> m_left;
    std::shared_ptr<UIBarButtonItem> m_right;
    std::shared_ptr<UIBarButtonItem> m_back;
    Weak<UINavigationBar> m_bar;
    bool m_hidesBack = false;
};

class UINavigationBarDelegate : public virtual Trackable {
public:
    virtual bool navigationBarShouldPopItem(UINavigationBar* bar, UINavigationItem* item) {
        (void)bar;
        (void)item;
        return true;
    }
    virtual void navigationBarDidPopItem(UINavigationBar* bar, UINavigationItem* item) {
        (void)bar;
        (void)item;
    }
};

class UINavigationBar : public UIView {
public:
    UIBarStyle barStyle() const { return m_barStyle; }
    void setBarStyle(UIBarStyle style);
    const std::optional<UIColor>& tintColor() const { return m_tint; }
    void setTintColor(const std::optional<UIColor>& tint);
    bool isTranslucent() const { return m_translucent || m_barStyle == UIBarStyleBlackTranslucent; }
    void setTranslucent(bool translucent);
    // A picture drawn instead of the style's background (stretched).
    void setBackgroundImage(const std::shared_ptr<UIImage>& image);

    const std::vector<std::shared_ptr<UINavigationItem>>& items() const { return m_items; }
    void setItems(const std::vector<std::shared_ptr<UINavigationItem>>& items, bool animated = false);
    void pushNavigationItem(const std::shared_ptr<UINavigationItem>& item, bool animated = false);
    std::shared_ptr<UINavigationItem> popNavigationItemAnimated(bool animated = false);
    UINavigationItem* topItem() const { return m_items.empty() ? nullptr : m_items.back().get(); }
    UINavigationItem* backItem() const { return m_items.size() < 2 ? nullptr : m_items[m_items.size() - 2].get(); }
    UINavigationBarDelegate* delegate() const { return m_delegate.get(); }
    void setDelegate(UINavigationBarDelegate* delegate) { m_delegate = delegate; }

    // The back button while one shows (for tests and the navigation controller).
    UIButton* backButton() const { return m_backButton.get(); }
    UILabel* titleLabel() const { return m_titleLabel.get(); }

    void initWithFrame(CGRect frame) override;
    void setFrame(CGRect frame) override;
    void layoutSubviews() override;
    CGSize sizeThatFits(CGSize size) const override;

protected:
    void paintWidget(QPainter& painter) override;

private:
    friend class UINavigationItem;
    void rebuild();
    void backTapped();

    std::vector<std::shared_ptr<UINavigationItem>> m_items;
    std::vector<std::shared_ptr<UIView>> m_shown;
    std::shared_ptr<UIView> m_leftView;
    std::shared_ptr<UIView> m_rightView;
    std::shared_ptr<UIView> m_centreView;
    std::shared_ptr<UILabel> m_titleLabel;
    std::shared_ptr<UIButton> m_backButton;
    std::shared_ptr<UIImage> m_background;
    Weak<UINavigationBarDelegate> m_delegate;
    std::optional<UIColor> m_tint;
    UIBarStyle m_barStyle = UIBarStyleDefault;
    bool m_translucent = false;
};

}  // namespace platform
