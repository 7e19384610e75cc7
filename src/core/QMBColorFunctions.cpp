/*
 * Turns packed 0x00RRGGBB numbers, integer components and random draws into platform colours, and
 * "r,g,b" texts into packed numbers. The colour paths meet in QMBCGColorCreateRGBEx, which takes
 * components as fractions of 1 and makes the colour opaque.
 */
#include "core/QMBColorFunctions.h"

#include "core/QMBStringFunctions.h"

#include <cstdlib>
#include <ctime>
#include <vector>

namespace {

constexpr double kColorComponentMax = 255.0;
// Brings random(), at most 2^31 - 1, down to 0..1; rounding to float can give exactly 1.
constexpr double kRandomScale = 1.0 / 2147483648.0;  // 2^-31

// The mask lets callers shift without clearing higher bits: 0x336699 >> 8 is 0x3366, which gives
// 0x66 / 255 = 0.4.
float component(std::uint32_t value) {
    return static_cast<float>(static_cast<double>(value & 0xFF) / kColorComponentMax);
}

// Leading digits as a signed decimal number, 0 when there are none; only
// the low 8 bits survive, so the value never overflows anything.
std::uint32_t lowByteOfDecimal(const QMBCHqDataBuffer& piece) {
    const char* p = piece.data();
    if (!p) return 0;
    while (*p == ' ' || (*p >= '\t' && *p <= '\r')) ++p;
    bool negative = false;
    if (*p == '+' || *p == '-') negative = *p++ == '-';
    std::uint32_t value = 0;
    for (; *p >= '0' && *p <= '9'; ++p) value = value * 10 + static_cast<std::uint32_t>(*p - '0');
    // Unsigned wrap-around keeps the low byte right: "-1" gives 255 and "300" gives 44.
    if (negative) value = 0u - value;
    return value & 0xFF;
}

}  // namespace

platform::CGColor QMBCGColorCreateRGBEx(float red, float green, float blue) {
    return platform::CGColorCreateDeviceRGB(red, green, blue, 1.0f);
}

platform::CGColor QMBCGColorCreateColorRef(std::uint32_t color) {
    return QMBCGColorCreateRGBEx(component(color >> 16), component(color >> 8), component(color));
}

std::uint32_t StrToRGB(const char* szText) {
    if (!szText) return 0;
    std::vector<QMBCHqDataBuffer> pieces;
    QMBAnalyzeStr(szText, ",", pieces, true);
    std::uint32_t rgb[3] = {0, 0, 0};
    // Missing pieces stay 0 and extra ones are ignored: "255,128" gives 0xFF8000.
    for (size_t i = 0; i < 3 && i < pieces.size(); ++i) rgb[i] = lowByteOfDecimal(pieces[i]);
    return rgb[0] << 16 | rgb[1] << 8 | rgb[2];
}

platform::UIColor UIColorRandom::colorByCOLORREF(std::uint32_t color) {
    return platform::UIColor::colorWithCGColor(QMBCGColorCreateColorRef(color));
}

platform::UIColor UIColorRandom::colorByCOLORREF(std::uint32_t color, float alpha) {
    platform::CGColor c = QMBCGColorCreateColorRef(color);
    // Replaces the opaque alpha; the top byte of color is never used.
    c.alpha = alpha;
    return platform::UIColor::colorWithCGColor(c);
}

// Components are not masked here, so 300 passes on a value above 1.
platform::UIColor UIColorRandom::colorByVCRed(int red, int green, int blue) {
    return platform::UIColor::colorWithCGColor(
        QMBCGColorCreateRGBEx(static_cast<float>(red / kColorComponentMax), static_cast<float>(green / kColorComponentMax),
                              static_cast<float>(blue / kColorComponentMax)));
}

platform::UIColor UIColorRandom::randomColor() {
    static bool seeded = false;
    return platform::UIColor::colorWithCGColor(qmbcolor::randomCGColor(seeded));
}

namespace qmbcolor {

platform::CGColor randomCGColor(bool& seeded) {
    // Seeding on every call would repeat the same colour within one second.
    if (!seeded) {
        srandom(static_cast<unsigned>(std::time(nullptr)));
        seeded = true;
    }
    auto next = [] { return static_cast<float>(static_cast<double>(random()) * kRandomScale); };
    // Separate statements fix the order of the draws, which function arguments would not.
    const float red = next();
    const float green = next();
    const float blue = next();
    return QMBCGColorCreateRGBEx(red, green, blue);
}

}  // namespace qmbcolor
