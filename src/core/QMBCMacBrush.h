#pragma once
// A brush: the fill colour a drawing context applies with
// SelectObjectBrush. Width and style are kept for callers; nothing draws
// with them.
#include "platform/graphics/CGColor.h"

#include <cstdint>
#include <memory>
#include <optional>

class QMBCMacBrush {
public:
    QMBCMacBrush() = default;  // all zero, no colour
    // Width 1, style 0, white.
    static std::shared_ptr<QMBCMacBrush> CreateBrush();
    static std::shared_ptr<QMBCMacBrush> CreateBrushWidth(int nWidth, int nStyle);  // white
    static std::shared_ptr<QMBCMacBrush> CreateBrushWidth(int nWidth, int nStyle, std::uint32_t color);

    void SetVCColor(std::uint32_t color);
    void SetVCColor(int red, int green, int blue);  // components 0-255
    void SetUIColor(const platform::UIColor& color);
    void SetRandomColor();
    // Drops the colour.
    void DeleteObject();

    std::int32_t m_nBrushWidth = 0;
    std::int32_t m_nBrushStyle = 0;
    std::optional<platform::CGColor> m_clBrushColor;
};
