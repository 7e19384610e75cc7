#pragma once
// Colours of the drawing layer: a plain RGBA value in device RGB (each
// component 0.0-1.0), and the UI kit's colour object that carries one.
namespace platform {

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
    static UIColor colorWithCGColor(const CGColor& color);
    static UIColor whiteColor() { return colorWithRed(1, 1, 1, 1); }
    static UIColor blackColor() { return colorWithRed(0, 0, 0, 1); }

    const CGColor& cgColor() const { return m_color; }

    friend bool operator==(const UIColor&, const UIColor&) = default;

private:
    CGColor m_color;
};

}  // namespace platform
