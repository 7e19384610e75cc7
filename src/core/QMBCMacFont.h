#pragma once
// A font object holding a platform font. Text is measured by the drawing
// context, not here.
#include "platform/graphics/UIFont.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class QMBCMacFont {
public:
    QMBCMacFont() = default;  // no font, m_bRef 2
    // The bold system font of that size; the name is not used.
    static std::shared_ptr<QMBCMacFont> CreateFontName(const char* szName, int nSize);
    // The named platform font, or an object without a font when the platform
    // has none of that name.
    static std::shared_ptr<QMBCMacFont> CreateFontString(const std::string& nsName, int nSize);
    // A new object by CreateFontString with the name, or with this font's
    // name when the name is absent, empty or not UTF-8; a size below 1 takes
    // this font's GetFontWidth.
    std::shared_ptr<QMBCMacFont> CreateCopyFont(const char* szName, int nSize) const;

    int GetFontHeight() const;  // line height, truncated; 0 without a font
    int GetFontWidth() const;   // point size, truncated; 0 without a font
    int GetTextExtent(const char* szText) const;  // always 0
    int GetTextExtentEx(const char* szText, const char* szFontName, int nFontSize) const;  // always 0
    void DeleteObject();

    std::optional<platform::UIFont> m_hFont;
    std::uint8_t m_bRef = 2;
};
