/*
 * Turns each colour form a caller may hold (a packed integer, 0 to 255 components, a platform
 * colour or a random pick) into the one optional CGColor that a drawing context reads. The
 * factories build on each other: the overload with a colour first makes the white brush, then
 * replaces its colour.
 */
#include "core/QMBCMacBrush.h"

#include "core/QMBColorFunctions.h"

namespace {

constexpr double kComponentMax = 255.0;

}  // namespace

std::shared_ptr<QMBCMacBrush> QMBCMacBrush::CreateBrush() {
    return CreateBrushWidth(1, 0);
}

std::shared_ptr<QMBCMacBrush> QMBCMacBrush::CreateBrushWidth(int nWidth, int nStyle) {
    auto brush = std::make_shared<QMBCMacBrush>();
    brush->m_nBrushWidth = nWidth;
    brush->m_nBrushStyle = nStyle;
    brush->m_clBrushColor = QMBCGColorCreateRGBEx(1.0f, 1.0f, 1.0f);
    return brush;
}

std::shared_ptr<QMBCMacBrush> QMBCMacBrush::CreateBrushWidth(int nWidth, int nStyle, std::uint32_t color) {
    auto brush = CreateBrushWidth(nWidth, nStyle);
    brush->m_clBrushColor = QMBCGColorCreateColorRef(color);
    return brush;
}

void QMBCMacBrush::SetVCColor(std::uint32_t color) {
    m_clBrushColor = QMBCGColorCreateColorRef(color);
}

// Components are not clipped here; 51 becomes 51 / 255 = 0.2.
void QMBCMacBrush::SetVCColor(int red, int green, int blue) {
    m_clBrushColor = QMBCGColorCreateRGBEx(static_cast<float>(red / kComponentMax),
                                           static_cast<float>(green / kComponentMax),
                                           static_cast<float>(blue / kComponentMax));
}

void QMBCMacBrush::SetUIColor(const platform::UIColor& color) {
    m_clBrushColor = color.cgColor();
}

void QMBCMacBrush::SetRandomColor() {
    static bool seeded = false;
    m_clBrushColor = qmbcolor::randomCGColor(seeded);
}

// Selecting the brush afterwards leaves the context's fill colour as it was.
void QMBCMacBrush::DeleteObject() {
    m_clBrushColor.reset();
}
