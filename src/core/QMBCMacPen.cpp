/*
 * Builds pens and changes their width, cap, join and colour. Only the pen's own fields are written
 * here, so a change shows once the pen is applied to a context again. The colour setters put a new
 * CGColor in place of the held one.
 */
#include "core/QMBCMacPen.h"

#include "core/QMBColorFunctions.h"

namespace {

constexpr double kMacPenComponentMax = 255.0;

platform::CGColor white() {
    return QMBCGColorCreateRGBEx(1.0f, 1.0f, 1.0f);
}

}  // namespace

std::shared_ptr<QMBCMacPen> QMBCMacPen::CreatePen() {
    auto pen = std::make_shared<QMBCMacPen>();
    pen->m_nLineWidth = 1.0f;
    pen->m_nLineStyle = 1;
    pen->m_nLineJoin = 2;
    pen->m_clLineColor = white();
    return pen;
}

std::shared_ptr<QMBCMacPen> QMBCMacPen::CreatePenWidth(int nWidth, int nStyle) {
    auto pen = std::make_shared<QMBCMacPen>();
    pen->m_nLineWidth = static_cast<float>(nWidth);
    pen->m_nLineStyle = nStyle;
    pen->m_nLineJoin = 0;
    pen->m_clLineColor = white();
    return pen;
}

std::shared_ptr<QMBCMacPen> QMBCMacPen::CreatePenWidth(int nWidth, int nStyle, std::uint32_t color) {
    // The shorter form sets width, cap, join and white; only the colour is then replaced.
    auto pen = CreatePenWidth(nWidth, nStyle);
    pen->m_clLineColor = QMBCGColorCreateColorRef(color);
    return pen;
}

void QMBCMacPen::SetVCColor(std::uint32_t color) {
    m_clLineColor = QMBCGColorCreateColorRef(color);
}

void QMBCMacPen::SetVCColor(int red, int green, int blue) {
    // Maps 0-255 to 0.0-1.0, so 51 becomes 0.2. The divisor is a double because integer division
    // would turn 51 into 0.
    m_clLineColor = QMBCGColorCreateRGBEx(static_cast<float>(red / kMacPenComponentMax),
                                          static_cast<float>(green / kMacPenComponentMax),
                                          static_cast<float>(blue / kMacPenComponentMax));
}

void QMBCMacPen::SetUIColor(const platform::UIColor& color) {
    m_clLineColor = color.cgColor();
}

void QMBCMacPen::SetRandomColor() {
    static bool seeded = false;
    m_clLineColor = qmbcolor::randomCGColor(seeded);
}

void QMBCMacPen::SetStyle(int nStyle) {
    m_nLineStyle = nStyle;
}

void QMBCMacPen::SetWidth(int nWidth) {
    m_nLineWidth = static_cast<float>(nWidth);
}

void QMBCMacPen::SetJoin(int nJoin) {
    m_nLineJoin = nJoin;
}

void QMBCMacPen::DeleteObject() {
    // Width, cap and join stay. A pen without a colour leaves the context's stroke colour as it
    // was when SelectObjectPen applies it.
    m_clLineColor.reset();
}
