/*
 * Builds colour values for the drawing layer; components given as doubles are narrowed to float
 * without clamping, and variations are made on a copy, leaving the source colour unchanged.
 */
#include "platform/graphics/CGColor.h"

namespace platform {

UIColor UIColor::colorWithRed(double red, double green, double blue, double alpha) {
    UIColor c;
    c.m_color = CGColor{static_cast<float>(red), static_cast<float>(green), static_cast<float>(blue),
                        static_cast<float>(alpha)};
    return c;
}

UIColor UIColor::colorWithWhite(double white, double alpha) { return colorWithRed(white, white, white, alpha); }

UIColor UIColor::colorWithCGColor(const CGColor& color) {
    UIColor c;
    c.m_color = color;
    return c;
}

UIColor UIColor::colorWithPatternImage(std::shared_ptr<UIImage> image) {
    UIColor c = clearColor();
    c.m_pattern = std::move(image);
    return c;
}

UIColor UIColor::colorWithAlphaComponent(double alpha) const {
    // The copy keeps any pattern image too; the new alpha affects only the plain colour.
    UIColor c = *this;
    c.m_color.alpha = static_cast<float>(alpha);
    return c;
}

}  // namespace platform
