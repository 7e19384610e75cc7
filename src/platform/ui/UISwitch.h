#pragma once
// An on/off switch: a tap turns it and sends the value change.
#include "platform/ui/UIControl.h"

#include <optional>

namespace platform {

class UISwitch : public UIControl {
public:
    // The platform's size: 79 x 27 points.
    void initWithFrame(CGRect frame) override;
    bool isOn() const { return m_on; }
    void setOn(bool on, bool animated = false);
    void setOnTintColor(const std::optional<UIColor>& color);
    void endTrackingWithTouch(UITouch* touch, UIEvent* event) override;
    CGSize sizeThatFits(CGSize size) const override;

protected:
    void paintWidget(QPainter& painter) override;

private:
    std::optional<UIColor> m_onTint;
    bool m_on = false;
};

}  // namespace platform
