#pragma once
// One tab of the tab profile: page id, icons, name and two reserve texts,
// made from a page item string "hexID|img|selimg|name|rev1|rev2".
#include "core/QMBCHqDataBuffer.h"
#include "platform/graphics/UIImage.h"

#include <cstdint>
#include <memory>
#include <string>

class QMBUITabBarItem;

class QMBPageInfoItem {
public:
    QMBPageInfoItem() = default;

    // The item of a page item string; none for a null or empty string.
    // Fields left out keep their defaults; a page id that is not
    // hexadecimal or does not fit 32 bits leaves 0.
    static std::shared_ptr<QMBPageInfoItem> CreateByString(const char* szItem);

    // The drawn tab item of the page: its name, icons, background and the
    // profile's highlight image.
    std::shared_ptr<QMBUITabBarItem> CreateTabBarItem() const;

    std::uint32_t m_nPageID = 0;
    std::shared_ptr<platform::UIImage> m_ImgNormal;
    std::shared_ptr<platform::UIImage> m_ImgSelected;
    std::shared_ptr<platform::UIImage> m_ImgBackground;
    std::string m_nsPageName;
    // "1" selects the alternative page of page ids 1, 2 and 4096.
    QMBCHqDataBuffer m_pRev1;
    // Names the tab's background image when it holds ".png" after its
    // first character.
    QMBCHqDataBuffer m_pRev2;
};
