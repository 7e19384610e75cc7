#pragma once
// The floating panel of popovers and action sheets: a dark frame with an
// arrow at an anchor rectangle (or centred, without arrow), and a clear
// cover over the rest of the window that reports a touch outside the panel.
#include "platform/ui/UIPopoverController.h"
#include "platform/ui/UIView.h"

#include <functional>
#include <memory>
#include <vector>

namespace platform {

class UIWindow;

class PopoverHost {
public:
    explicit PopoverHost(UIWindow* window);
    ~PopoverHost();

    // Shows the content view at its size. With directions the panel lies
    // beside the anchor (window coordinates) on the first side that has room;
    // without, it is centred on the anchor.
    void show(const std::shared_ptr<UIView>& content, CGSize contentSize, CGRect anchor, unsigned directions,
              bool animated, std::function<void()> didShow);
    void resize(CGSize contentSize);
    void hide(bool animated, std::function<void()> done);
    bool isShown() const { return m_shown; }
    UIPopoverArrowDirection direction() const { return m_direction; }
    CGRect panelFrame() const;

    std::function<void()> onOutsideTouch;
    std::vector<Weak<UIView>> passthrough;

private:
    void place();

    Weak<UIWindow> m_window;
    std::shared_ptr<UIView> m_cover;
    std::shared_ptr<UIView> m_panel;
    std::shared_ptr<UIView> m_content;
    CGSize m_contentSize;
    CGRect m_anchor;
    unsigned m_directions = 0;
    UIPopoverArrowDirection m_direction = UIPopoverArrowDirectionUnknown;
    bool m_shown = false;
};

}  // namespace platform
