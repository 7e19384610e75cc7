#pragma once
// An image object over a platform image, either owned (m_bRef 0) or only
// referred to (m_bRef 1). Drawing goes to the current graphics context.
#include "core/QMBCOrvGeometry.h"
#include "platform/graphics/UIImage.h"

#include <cstdint>
#include <memory>

class QMBCMacImage {
public:
    QMBCMacImage() = default;
    // The named image of the application bundle (cached by the platform);
    // none for an absent or undecodable name.
    static std::shared_ptr<platform::UIImage> LoadName(const char* szName);
    static std::shared_ptr<QMBCMacImage> CreateImageName(const char* szName);
    static std::shared_ptr<QMBCMacImage> CreateImageCopy(std::shared_ptr<platform::UIImage> image);
    // A new object referring to the same platform image.
    std::shared_ptr<QMBCMacImage> getCopy() const;

    void LoadImageName(const char* szName);
    void LoadImageUICopy(std::shared_ptr<platform::UIImage> image);
    // Owns a new platform image made from the given image's bitmap.
    void LoadImageUIImage(std::shared_ptr<platform::UIImage> image);
    void DeleteObject();

    QMBCOrvSize GetImageSize() const;
    // nFormat is the platform blend mode, nMode the alpha in percent; an
    // alpha of 0 or less draws the image plainly, without the blend mode.
    void DrawImageRect(const QMBCOrvRect& rect, int nFormat, int nMode) const;
    void DrawImagePoint(const QMBCOrvPoint& point, int nFormat, int nMode) const;

    std::shared_ptr<platform::UIImage> m_hImage;
    std::uint8_t m_bRef = 0;
};
