#pragma once
// A toolbar: bar button items laid out left to right, flexible spaces
// sharing what is left over, on a bar of the platform's styles.
#include "platform/ui/UIBarButtonItem.h"
#include "platform/ui/UIKitTypes.h"
#include "platform/ui/UIView.h"

#include <memory>
#include <optional>
#include <vector>

namespace platform {

class UIToolbar : public UIView {
public:
    const std::vector<std::shared_ptr<UIBarButtonItem>>& items() const { return m_items; }
    void setItems(const std::vector<std::shared_ptr<UIBarButtonItem>>& items, bool animated = false);
    UIBarStyle barStyle() const { return m_barStyle; }
    void setBarStyle(UIBarStyle style);
    const std::optional<UIColor>& tintColor() const { return m_tint; }
    void setTintColor(const std::optional<UIColor>& tint);
    bool isTranslucent() const { return m_translucent; }
    void setTranslucent(bool translucent);

    void layoutSubviews() override;
    void setFrame(CGRect frame) override;
    CGSize sizeThatFits(CGSize size) const override;

protected:
    void paintWidget(QPainter& painter) override;

private:
    void rebuild();

    std::vector<std::shared_ptr<UIBarButtonItem>> m_items;
    std::vector<std::shared_ptr<UIView>> m_itemViews;
    std::optional<UIColor> m_tint;
    UIBarStyle m_barStyle = UIBarStyleDefault;
    bool m_translucent = false;
};

}  // namespace platform
