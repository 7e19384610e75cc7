/*
 * Keeps the parts of a button's look in maps keyed by control state, and its current... getters
 * look them up with UIControl's state(), so the answer follows the highlighted, selected and
 * disabled flags. UIControl reports a change of those flags through stateDidChange. The rectangle
 * methods build on each other: the bounds give a content rectangle, and that is the argument for
 * placing the title and the image. They are virtual, so a subclass can move one part and leave the
 * others.
 */
#pragma once
// A button: a title, an image and a background image for each state
// (normal, highlighted, selected, disabled; a state without its own value
// shows the normal one), laid out side by side in the content rectangle.
// Its title label and image view are real subviews the screens may style.
#include "platform/graphics/UIImage.h"
#include "platform/ui/UIControl.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"

#include <map>
#include <memory>
#include <optional>
#include <string>

namespace platform {

enum UIButtonType : int {
    UIButtonTypeCustom = 0,
    UIButtonTypeRoundedRect = 1,
    UIButtonTypeDetailDisclosure = 2,
    UIButtonTypeInfoLight = 3,
    UIButtonTypeInfoDark = 4,
    UIButtonTypeContactAdd = 5,
};

class UIButton : public UIControl {
public:
    explicit UIButton(UIButtonType type = UIButtonTypeCustom);
    // A button of the type with a zero frame (the small icon types take their icon's size).
    static std::shared_ptr<UIButton> buttonWithType(UIButtonType type);
    void initWithFrame(CGRect frame) override;

    UIButtonType buttonType() const { return m_type; }

    void setTitle(const std::string& title, unsigned state);
    std::optional<std::string> titleForState(unsigned state) const;
    std::string currentTitle() const;
    void setTitleColor(const UIColor& color, unsigned state);
    UIColor titleColorForState(unsigned state) const;
    // Looked up afresh on each call. state() is an OR of flags, so a button both selected and
    // highlighted asks for the combined value, not for either flag alone.
    UIColor currentTitleColor() const { return titleColorForState(state()); }
    void setTitleShadowColor(const UIColor& color, unsigned state);
    void setImage(const std::shared_ptr<UIImage>& image, unsigned state);
    std::shared_ptr<UIImage> imageForState(unsigned state) const;
    std::shared_ptr<UIImage> currentImage() const { return imageForState(state()); }
    void setBackgroundImage(const std::shared_ptr<UIImage>& image, unsigned state);
    std::shared_ptr<UIImage> backgroundImageForState(unsigned state) const;
    std::shared_ptr<UIImage> currentBackgroundImage() const { return backgroundImageForState(state()); }

    // Borrowed pointer: the button's shared_ptr owns the label, so don't keep it longer than the
    // button.
    UILabel* titleLabel() const { return m_titleLabel.get(); }
    UIImageView* imageView() const { return m_imageView.get(); }

    UIEdgeInsets contentEdgeInsets() const { return m_contentInsets; }
    void setContentEdgeInsets(UIEdgeInsets insets);
    UIEdgeInsets titleEdgeInsets() const { return m_titleInsets; }
    void setTitleEdgeInsets(UIEdgeInsets insets);
    UIEdgeInsets imageEdgeInsets() const { return m_imageInsets; }
    void setImageEdgeInsets(UIEdgeInsets insets);
    bool adjustsImageWhenHighlighted() const { return m_adjustsWhenHighlighted; }
    void setAdjustsImageWhenHighlighted(bool adjusts);
    bool adjustsImageWhenDisabled() const { return m_adjustsWhenDisabled; }
    void setAdjustsImageWhenDisabled(bool adjusts);
    bool showsTouchWhenHighlighted() const { return m_showsTouch; }
    // Stores the flag and nothing else; no redraw is asked for here.
    void setShowsTouchWhenHighlighted(bool shows) { m_showsTouch = shows; }

    virtual CGRect contentRectForBounds(CGRect bounds) const;
    virtual CGRect titleRectForContentRect(CGRect contentRect) const;
    virtual CGRect imageRectForContentRect(CGRect contentRect) const;
    CGSize sizeThatFits(CGSize size) const override;
    void setFrame(CGRect frame) override;
    void layoutSubviews() override;

protected:
    // Runs after a flag or a content alignment is set. It replaces the base version, whose one job
    // is to call setNeedsDisplay, so the override has to see to redrawing itself.
    void stateDidChange() override;
    void paintWidget(QPainter& painter) override;

private:
    // The optional tells a missing entry from a stored empty title or null image.
    template <class T>
    static std::optional<T> lookup(const std::map<unsigned, T>& values, unsigned state);
    void refresh();
    CGSize imageSize(CGRect content) const;
    CGSize titleSize(CGRect content) const;

    UIButtonType m_type;
    // Keys are whole state values: highlighted plus selected is a key of its own, apart from the
    // entries for each.
    std::map<unsigned, std::string> m_titles;
    std::map<unsigned, UIColor> m_titleColors;
    std::map<unsigned, UIColor> m_shadowColors;
    std::map<unsigned, std::shared_ptr<UIImage>> m_images;
    std::map<unsigned, std::shared_ptr<UIImage>> m_backgrounds;
    std::shared_ptr<UILabel> m_titleLabel;
    std::shared_ptr<UIImageView> m_imageView;
    UIEdgeInsets m_contentInsets;
    UIEdgeInsets m_titleInsets;
    UIEdgeInsets m_imageInsets;
    bool m_adjustsWhenHighlighted = true;
    bool m_adjustsWhenDisabled = true;
    bool m_showsTouch = false;
};

}  // namespace platform
