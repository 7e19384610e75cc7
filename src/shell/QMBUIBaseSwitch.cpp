/*
 * Builds a two-state control from a background picture, two labels and a slider picture, and moves
 * the slider as the state flips. layoutParts and sliderFrame both work out the slider's place from
 * m_on, so their formulas have to stay alike. A touch goes through setOn, which stores the new
 * state at once but tells the delegate only when the slide has ended.
 */
#include "shell/QMBUIBaseSwitch.h"

#include "platform/graphics/UIFont.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"

namespace {

constexpr double kSlideSeconds = 0.3;
constexpr double kTextSize = 17;

std::shared_ptr<platform::UILabel> makeLabel(const std::string& text, const platform::UIColor& color) {
    auto label = platform::New<platform::UILabel>(CGRectZero);
    label->setText(text);
    label->setTextColor(color);
    label->setBackgroundColor(platform::UIColor::clearColor());
    label->setTextAlignment(platform::UITextAlignment::Center);
    label->setFont(platform::UIFont::boldSystemFontOfSize(kTextSize));
    return label;
}

}  // namespace

void QMBUIBaseSwitch::resetFields() {
    onText = "ON";
    offText = "OFF";
    m_on = true;
    m_textColor = platform::UIColor::whiteColor();
    m_sliderTextColor = platform::UIColor::whiteColor();
    m_delegate.reset();
}

void QMBUIBaseSwitch::initWithFrame(CGRect frame) {
    UIControl::initWithFrame(frame);
    // The fields come before InitFrame because the labels made there take onText, offText and
    // m_textColor as they stand at that moment.
    resetFields();
    setBackgroundColor(platform::UIColor::clearColor());
    InitFrame(frame);
}

void QMBUIBaseSwitch::InitFrame(CGRect frame) { layoutParts(frame, "CUSwitch-A.png", "CUSwitch-B.png"); }

CGRect QMBUIBaseSwitch::sliderFrame() const {
    const CGSize size = frame().size;
    return CGRectMake(m_on ? size.width / 2 : 0, 0, size.width / 2, size.height);
}

void QMBUIBaseSwitch::layoutParts(CGRect frame, const char* background, const char* slider) {
    const double w = frame.size.width;
    const double h = frame.size.height;
    // Subviews stack in the order they are added, so the slider has to come last to cover a label.
    // At 80 x 30 with m_on set it lies over x 40 to 80 and hides the OFF text, leaving ON in view.
    // The picture names count only while a part is still being made.
    if (!m_imgViewBG) {
        m_imgViewBG = platform::New<platform::UIImageView>(CGRectZero);
        m_imgViewBG->setImage(platform::UIImage::imageNamed(background));
        addSubview(m_imgViewBG);
    }
    m_imgViewBG->setFrame(CGRectMake(0, 0, w, h));
    if (!m_lblOn) {
        m_lblOn = makeLabel(onText, m_textColor);
        addSubview(m_lblOn);
    }
    m_lblOn->setFrame(CGRectMake(0, 0, w / 2, h));
    if (!m_lblOff) {
        m_lblOff = makeLabel(offText, m_textColor);
        addSubview(m_lblOff);
    }
    m_lblOff->setFrame(CGRectMake(w / 2, 0, w / 2, h));
    if (!m_imgSlider) {
        m_imgSlider = platform::New<platform::UIImageView>(CGRectZero);
        m_imgSlider->setImage(platform::UIImage::imageNamed(slider));
        addSubview(m_imgSlider);
    }
    m_imgSlider->setFrame(CGRectMake(m_on ? w / 2 : 0, 0, w / 2, h));
}

void QMBUIBaseSwitch::setOn(bool on, bool animated) {
    m_on = on;
    // Without a slider there is nothing to move; the stored state is what layoutParts reads when
    // it makes one.
    if (!m_imgSlider) return;
    const CGRect target = sliderFrame();
    if (!animated) {
        m_imgSlider->setFrame(target);
        return;
    }
    // The slide outlasts this call, so the completion holds the control weakly and stops if it is
    // gone by then. The slider itself is kept alive by the shared pointer in the animation block.
    platform::Weak<QMBUIBaseSwitch> self(this);
    UIView::animateWithDuration(
        kSlideSeconds, [slider = m_imgSlider, target] { slider->setFrame(target); },
        [self](bool) {
            QMBUIBaseSwitch* control = self.get();
            if (!control) return;
            if (QMBUIBaseSwitchDelegate* delegate = control->delegate()) delegate->UIBaseSwitchChange(control);
        });
}

void QMBUIBaseSwitch::setOnText(const std::string& text) {
    if (m_lblOn) m_lblOn->setText(text);
}

void QMBUIBaseSwitch::setOffText(const std::string& text) {
    if (m_lblOff) m_lblOff->setText(text);
}

void QMBUIBaseSwitch::setTextColor(const platform::UIColor& color) {
    m_textColor = color;
    if (m_lblOn) m_lblOn->setTextColor(color);
    if (m_lblOff) m_lblOff->setTextColor(color);
}

void QMBUIBaseSwitch::touchesBegan(const platform::UITouchSet& touches, platform::UIEvent* event) {
    UIControl::touchesBegan(touches, event);
    setOn(!m_on, true);
}
