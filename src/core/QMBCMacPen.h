#pragma once
// A pen in the manner of a desktop device context: width, cap, join and a
// colour of its own, which a drawing context applies with SelectObjectPen.
// The colour is replaced, never changed in place.
#include "platform/graphics/CGColor.h"

#include <cstdint>
#include <memory>
#include <optional>

class QMBCMacPen {
public:
    QMBCMacPen() = default;  // all zero, no colour
    // Width 1.0, round cap, bevel join, white.
    static std::shared_ptr<QMBCMacPen> CreatePen();
    // Miter join, white.
    static std::shared_ptr<QMBCMacPen> CreatePenWidth(int nWidth, int nStyle);
    // Miter join, the colour integer's colour.
    static std::shared_ptr<QMBCMacPen> CreatePenWidth(int nWidth, int nStyle, std::uint32_t color);

    void SetVCColor(std::uint32_t color);
    void SetVCColor(int red, int green, int blue);  // components 0-255
    void SetUIColor(const platform::UIColor& color);
    void SetRandomColor();
    void SetStyle(int nStyle);
    void SetWidth(int nWidth);
    void SetJoin(int nJoin);
    // Drops the colour.
    void DeleteObject();

    float m_nLineWidth = 0.0f;
    std::int32_t m_nLineStyle = 0;  // the line cap: 0 butt, 1 round, 2 square
    std::optional<platform::CGColor> m_clLineColor;
    std::int32_t m_nLineJoin = 0;  // 0 miter, 1 round, 2 bevel
};
