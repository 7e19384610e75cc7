#pragma once
// A slider: a thumb on a track between a minimum and a maximum. The finger
// drags the thumb (a touch beside the thumb does nothing); the value changes
// are sent while dragging, or once at the end when not continuous.
#include "platform/graphics/UIImage.h"
#include "platform/ui/UIControl.h"

#include <map>
#include <memory>
#include <optional>

namespace platform {

class UISlider : public UIControl {
public:
    double value() const { return m_value; }
    void setValue(double value, bool animated = false);
    double minimumValue() const { return m_min; }
    void setMinimumValue(double value);
    double maximumValue() const { return m_max; }
    void setMaximumValue(double value);
    bool isContinuous() const { return m_continuous; }
    void setContinuous(bool continuous) { m_continuous = continuous; }
    void setThumbImage(const std::shared_ptr<UIImage>& image, unsigned state);
    std::shared_ptr<UIImage> thumbImageForState(unsigned state) const;
    void setMinimumTrackImage(const std::shared_ptr<UIImage>& image, unsigned state);
    void setMaximumTrackImage(const std::shared_ptr<UIImage>& image, unsigned state);
    void setMinimumTrackTintColor(const std::optional<UIColor>& color);
    void setMaximumTrackTintColor(const std::optional<UIColor>& color);

    CGRect trackRectForBounds(CGRect bounds) const;
    CGRect thumbRectForBounds(CGRect bounds, CGRect trackRect, double value) const;

    bool beginTrackingWithTouch(UITouch* touch, UIEvent* event) override;
    bool continueTrackingWithTouch(UITouch* touch, UIEvent* event) override;
    void endTrackingWithTouch(UITouch* touch, UIEvent* event) override;

protected:
    void paintWidget(QPainter& painter) override;

private:
    CGSize thumbSize() const;
    double valueAt(double x) const;

    std::map<unsigned, std::shared_ptr<UIImage>> m_thumbs;
    std::map<unsigned, std::shared_ptr<UIImage>> m_minTracks;
    std::map<unsigned, std::shared_ptr<UIImage>> m_maxTracks;
    std::optional<UIColor> m_minTint;
    std::optional<UIColor> m_maxTint;
    double m_value = 0;
    double m_min = 0;
    double m_max = 1;
    double m_grab = 0;  // where on the thumb the finger holds it
    bool m_continuous = true;
    bool m_dragging = false;
};

}  // namespace platform
