#pragma once
// The ON/OFF switch of the forms: a background picture, a slider picture over
// one half, and the two texts below the slider. A touch on it toggles it with
// a 0.3 s slide, after which the delegate is told.
#include "platform/graphics/CGColor.h"
#include "platform/ui/UIControl.h"
#include "platform/ui/Weak.h"

#include <memory>
#include <string>

namespace platform {
class UIImageView;
class UILabel;
}  // namespace platform

class QMBUIBaseSwitch;

class QMBUIBaseSwitchDelegate : public virtual platform::Trackable {
public:
    virtual ~QMBUIBaseSwitchDelegate() = default;
    // UIBaseSwitchChange: the switch changed by an animated setOn.
    virtual void UIBaseSwitchChange(QMBUIBaseSwitch* sender) { (void)sender; }
};

class QMBUIBaseSwitch : public platform::UIControl {
public:
    // The initial fields, a clear background, then InitFrame with the frame.
    void initWithFrame(CGRect frame) override;
    // Lays the pictures and texts out for a w x h switch; they are made once
    // and only re-framed on later calls.
    virtual void InitFrame(CGRect frame);

    bool isOn() const { return m_on; }
    // Stores the state and puts the slider on the ON (right) or OFF half.
    // Animated: a 0.3 s slide, then the delegate is told; else nobody is.
    void setOn(bool on, bool animated);
    void setOn(bool on) { setOn(on, true); }
    // Change the shown texts only; onText and offText keep their first values.
    void setOnText(const std::string& text);
    void setOffText(const std::string& text);
    void setTextColor(const platform::UIColor& color);
    void setSliderTextColor(const platform::UIColor& color) { m_sliderTextColor = color; }

    void setDelegate(QMBUIBaseSwitchDelegate* delegate) { m_delegate = delegate; }
    QMBUIBaseSwitchDelegate* delegate() const { return m_delegate.get(); }

    void touchesBegan(const platform::UITouchSet& touches, platform::UIEvent* event) override;

    std::string onText = "ON";
    std::string offText = "OFF";
    const platform::UIColor& textColor() const { return m_textColor; }
    const platform::UIColor& sliderTextColor() const { return m_sliderTextColor; }
    platform::UIImageView* imgViewBG() const { return m_imgViewBG.get(); }
    platform::UIImageView* imgSlider() const { return m_imgSlider.get(); }
    platform::UILabel* lblOn() const { return m_lblOn.get(); }
    platform::UILabel* lblOff() const { return m_lblOff.get(); }

protected:
    // Puts every field back to its first value (no delegate).
    void resetFields();
    // The layout of InitFrame with the given pictures.
    void layoutParts(CGRect frame, const char* background, const char* slider);
    CGRect sliderFrame() const;

    bool m_on = true;
    platform::UIColor m_textColor = platform::UIColor::whiteColor();
    platform::UIColor m_sliderTextColor = platform::UIColor::whiteColor();
    std::shared_ptr<platform::UIImageView> m_imgViewBG;
    std::shared_ptr<platform::UIImageView> m_imgSlider;
    std::shared_ptr<platform::UILabel> m_lblOn;
    std::shared_ptr<platform::UILabel> m_lblOff;
    platform::Weak<QMBUIBaseSwitchDelegate> m_delegate;
};
