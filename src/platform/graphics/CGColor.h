#pragma once
// Colours of the drawing layer: a plain RGBA value in device RGB (each
// component 0.0-1.0), and the UI kit's colour object that carries one, or a
// pattern image that views tile over their background.
#include <memory>

namespace platform {

class UIImage;

struct CGColor {
    float red = 0.0f;
    float green = 0.0f;
    float blue = 0.0f;
    float alpha = 1.0f;

    friend bool operator==(const CGColor&, const CGColor&) = default;
};

inline constexpr CGColor CGColorCreateDeviceRGB(float red, float green, float blue, float alpha) {
    return CGColor{red, green, blue, alpha};
}

class UIColor {
public:
    UIColor() = default;  // opaque black
    static UIColor colorWithRed(double red, double green, double blue, double alpha);
    static UIColor colorWithWhite(double white, double alpha);
    static UIColor colorWithCGColor(const CGColor& color);
    // Tiles the image from the top-left corner of what it fills; its CGColor
    // is transparent. Without an image it is the clear colour.
    static UIColor colorWithPatternImage(std::shared_ptr<UIImage> image);
    static UIColor whiteColor() { return colorWithRed(1, 1, 1, 1); }
    static UIColor blackColor() { return colorWithRed(0, 0, 0, 1); }
    static UIColor clearColor() { return colorWithRed(0, 0, 0, 0); }
    static UIColor grayColor() { return colorWithWhite(0.5, 1); }
    static UIColor darkGrayColor() { return colorWithWhite(1.0 / 3, 1); }
    static UIColor lightGrayColor() { return colorWithWhite(2.0 / 3, 1); }
    static UIColor redColor() { return colorWithRed(1, 0, 0, 1); }
    static UIColor greenColor() { return colorWithRed(0, 1, 0, 1); }
    static UIColor blueColor() { return colorWithRed(0, 0, 1, 1); }
    static UIColor yellowColor() { return colorWithRed(1, 1, 0, 1); }
    static UIColor orangeColor() { return colorWithRed(1, 0.5, 0, 1); }
    // The dark grey of the platform's text.
    static UIColor darkTextColor() { return colorWithWhite(0, 1); }

    const CGColor& cgColor() const { return m_color; }
    const std::shared_ptr<UIImage>& patternImage() const { return m_pattern; }
    // The same colour with another alpha.
    UIColor colorWithAlphaComponent(double alpha) const;

    friend bool operator==(const UIColor&, const UIColor&) = default;

private:
    CGColor m_color;
    std::shared_ptr<UIImage> m_pattern;
};

}  // namespace platform
