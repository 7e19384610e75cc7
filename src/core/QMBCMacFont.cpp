/*
 * Wraps an optional platform font and builds new wrappers from a size, a name or an existing font.
 * CreateCopyFont first settles a name and a size and then goes through CreateFontString, so both
 * share one way of finding a font. The metric getters read the held font and cope with its
 * absence, which is also the state DeleteObject leaves.
 */
#include "core/QMBCMacFont.h"

#include "platform/TextCodec.h"

#include <cstring>

std::shared_ptr<QMBCMacFont> QMBCMacFont::CreateFontName(const char* szName, int nSize) {
    (void)szName;
    auto font = std::make_shared<QMBCMacFont>();
    font->m_hFont = platform::UIFont::boldSystemFontOfSize(nSize);
    font->m_bRef = 0;
    return font;
}

std::shared_ptr<QMBCMacFont> QMBCMacFont::CreateFontString(const std::string& nsName, int nSize) {
    auto font = std::make_shared<QMBCMacFont>();
    font->m_hFont = platform::UIFont::fontWithName(nsName, nSize);
    font->m_bRef = 0;
    return font;
}

std::shared_ptr<QMBCMacFont> QMBCMacFont::CreateCopyFont(const char* szName, int nSize) const {
    std::string name;
    if (szName && *szName && platform::isValidUtf8(std::string_view(szName, std::strlen(szName))))
        name = szName;
    else if (m_hFont)
        name = m_hFont->fontName();
    // Copying a 12.5-point font with size 0 gives 12, because GetFontWidth truncates.
    if (nSize < 1) nSize = GetFontWidth();
    return CreateFontString(name, nSize);
}

int QMBCMacFont::GetFontHeight() const {
    return m_hFont ? static_cast<int>(m_hFont->lineHeight()) : 0;
}

int QMBCMacFont::GetFontWidth() const {
    return m_hFont ? static_cast<int>(m_hFont->pointSize()) : 0;
}

int QMBCMacFont::GetTextExtent(const char* szText) const {
    (void)szText;
    return 0;
}

int QMBCMacFont::GetTextExtentEx(const char* szText, const char* szFontName, int nFontSize) const {
    (void)szText;
    (void)szFontName;
    (void)nFontSize;
    return 0;
}

void QMBCMacFont::DeleteObject() {
    m_hFont.reset();
}
