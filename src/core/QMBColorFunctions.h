#pragma once
// Colour integers (0x00RRGGBB; bits 24-31 ignored) and their conversions to
// platform colours and from settings text "r,g,b". A component c becomes
// the platform value c / 255 (computed in double).
#include "platform/graphics/CGColor.h"

#include <cstdint>

// Components 0.0-1.0, device RGB, alpha 1.0.
platform::CGColor QMBCGColorCreateRGBEx(float red, float green, float blue);
platform::CGColor QMBCGColorCreateColorRef(std::uint32_t color);
// Each piece is read as a signed decimal number and cut to its low 8 bits;
// a missing or empty piece is 0. An absent text gives 0.
std::uint32_t StrToRGB(const char* szText);

// The UI colour class operations.
struct UIColorRandom {
    static platform::UIColor colorByCOLORREF(std::uint32_t color);
    static platform::UIColor colorByCOLORREF(std::uint32_t color, float alpha);
    static platform::UIColor colorByVCRed(int red, int green, int blue);
    static platform::UIColor randomColor();
};

namespace qmbcolor {
// Three components of random() * 2^-31, alpha 1.0. The first call for a
// given flag seeds the C library's generator with the current time.
platform::CGColor randomCGColor(bool& seeded);
}  // namespace qmbcolor
