/*
 * Reads a tab description from one line of text and makes the drawn tab item from it. Fields are
 * found by their position between the bars, and one that is missing reads as empty. Images are
 * looked up by name while the text is read, and CreateTabBarItem passes those same images on.
 */
#include "shell/QMBPageInfoItem.h"

#include "core/QMBStringFunctions.h"
#include "shell/QMBUITabBar.h"
#include "shell/VQRmnTabBarProfile.h"

#include <cerrno>
#include <cstdlib>
#include <vector>

namespace {

constexpr std::size_t kFieldID = 0;
constexpr std::size_t kFieldImage = 1;
constexpr std::size_t kFieldSelectedImage = 2;
constexpr std::size_t kFieldName = 3;
constexpr std::size_t kFieldRev1 = 4;
constexpr std::size_t kFieldRev2 = 5;

// The hexadecimal number the text starts with, as "%x" reads it; 0 when it
// starts with none or does not fit 32 bits.
std::uint32_t hexValue(const std::string& text) {
    errno = 0;
    char* end = nullptr;
    // "1000" gives 4096 and "12xyz" gives 18, as reading stops at the first other character.
    // "100000000" exceeds 32 bits and "-1" wraps to a huge 64-bit value, so both give 0.
    const unsigned long long value = std::strtoull(text.c_str(), &end, 16);
    if (end == text.c_str() || errno == ERANGE || value > UINT32_MAX) return 0;
    return static_cast<std::uint32_t>(value);
}

std::shared_ptr<platform::UIImage> imageOrNone(const std::string& name) {
    return name.empty() ? nullptr : platform::UIImage::imageNamed(name);
}

}  // namespace

std::shared_ptr<QMBPageInfoItem> QMBPageInfoItem::CreateByString(const char* szItem) {
    if (!szItem || !*szItem) return nullptr;
    std::vector<QMBCHqDataBuffer> fields;
    QMBAnalyzeStr(szItem, "|", fields, true);
    auto field = [&](std::size_t i) {
        return i < fields.size() ? std::string(QMBBufferText(fields[i])) : std::string();
    };
    auto item = std::make_shared<QMBPageInfoItem>();
    if (!field(kFieldID).empty()) item->m_nPageID = hexValue(field(kFieldID));
    item->m_ImgNormal = imageOrNone(field(kFieldImage));
    item->m_ImgSelected = imageOrNone(field(kFieldSelectedImage));
    item->m_nsPageName = field(kFieldName);
    if (fields.size() > kFieldRev1) item->m_pRev1 = fields[kFieldRev1];
    if (fields.size() > kFieldRev2) {
        item->m_pRev2 = fields[kFieldRev2];
        const std::string rev2 = field(kFieldRev2);
        // The search starts at 1, so "a.png" names an image and a bare ".png" does not.
        if (rev2.find(".png", 1) != std::string::npos) item->m_ImgBackground = imageOrNone(rev2);
    }
    return item;
}

std::shared_ptr<QMBUITabBarItem> QMBPageInfoItem::CreateTabBarItem() const {
    auto item = std::make_shared<QMBUITabBarItem>(m_nsPageName, m_ImgNormal);
    item->selectedImage = m_ImgSelected;
    if (m_ImgSelected) item->setSelectedImage(m_ImgSelected);
    item->backgroundImage = m_ImgBackground;
    // Without a profile the item keeps its own default highlight.
    if (g_pRmnTabBarProfile) item->hightImage = g_pRmnTabBarProfile->m_imgHight;
    return item;
}
