#include "platform/graphics/CGColor.h"

namespace platform {

UIColor UIColor::colorWithRed(double red, double green, double blue, double alpha) {
    UIColor c;
    c.m_color = CGColor{static_cast<float>(red), static_cast<float>(green), static_cast<float>(blue),
                        static_cast<float>(alpha)};
    return c;
}

UIColor UIColor::colorWithCGColor(const CGColor& color) {
    UIColor c;
    c.m_color = color;
    return c;
}

}  // namespace platform
