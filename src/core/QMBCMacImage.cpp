/*
 * Holds a shared platform image and draws it into a rectangle or at a point. Each loader first
 * empties the object through DeleteObject and then sets the image and m_bRef, so a reload keeps
 * nothing of the earlier state. The factories make an empty object and run one of these loaders on
 * it. Size and drawing calls accept an object without an image: the size is 0 by 0 and nothing is
 * drawn.
 */
#include "core/QMBCMacImage.h"

namespace {

constexpr double kImagePercent = 100.0;
constexpr int kLastBlendMode = static_cast<int>(platform::CGBlendMode::PlusLighter);

platform::CGBlendMode blendMode(int nFormat) {
    // A value outside 0 to kLastBlendMode is drawn as Normal, which keeps the cast below within
    // the listed modes.
    if (nFormat < 0 || nFormat > kLastBlendMode) return platform::CGBlendMode::Normal;
    return static_cast<platform::CGBlendMode>(nFormat);
}

}  // namespace

std::shared_ptr<platform::UIImage> QMBCMacImage::LoadName(const char* szName) {
    if (!szName) return nullptr;
    return platform::UIImage::imageNamed(szName);
}

std::shared_ptr<QMBCMacImage> QMBCMacImage::CreateImageName(const char* szName) {
    auto image = std::make_shared<QMBCMacImage>();
    image->LoadImageName(szName);
    return image;
}

std::shared_ptr<QMBCMacImage> QMBCMacImage::CreateImageCopy(std::shared_ptr<platform::UIImage> image) {
    auto copy = std::make_shared<QMBCMacImage>();
    copy->LoadImageUICopy(std::move(image));
    return copy;
}

std::shared_ptr<QMBCMacImage> QMBCMacImage::getCopy() const {
    return CreateImageCopy(m_hImage);
}

void QMBCMacImage::LoadImageName(const char* szName) {
    DeleteObject();
    m_hImage = LoadName(szName);
    m_bRef = 0;
}

void QMBCMacImage::LoadImageUICopy(std::shared_ptr<platform::UIImage> image) {
    // The image came in by value, so it survives this call even when the caller passed this
    // object's own m_hImage.
    DeleteObject();
    m_hImage = std::move(image);
    m_bRef = 1;
}

void QMBCMacImage::LoadImageUIImage(std::shared_ptr<platform::UIImage> image) {
    DeleteObject();
    if (image) m_hImage = platform::UIImage::imageWithBitmapOf(*image);
    m_bRef = 0;
}

void QMBCMacImage::DeleteObject() {
    m_hImage.reset();
    m_bRef = 0;
}

QMBCOrvSize QMBCMacImage::GetImageSize() const {
    if (!m_hImage) return QMBCOrvSizeMake(0, 0);
    return QMBCOrvSizeFromCG(m_hImage->size());
}

void QMBCMacImage::DrawImageRect(const QMBCOrvRect& rect, int nFormat, int nMode) const {
    if (!m_hImage) return;
    const CGRect target = QMBCOrvRectMakeCG(&rect);
    // An nMode of 50 becomes an alpha of 0.5.
    if (nMode <= 0)
        m_hImage->drawInRect(target);
    else
        m_hImage->drawInRect(target, blendMode(nFormat), nMode / kImagePercent);
}

void QMBCMacImage::DrawImagePoint(const QMBCOrvPoint& point, int nFormat, int nMode) const {
    if (!m_hImage) return;
    const CGPoint at = QMBCOrvPointMakeCG(&point);
    if (nMode <= 0)
        m_hImage->drawAtPoint(at);
    else
        m_hImage->drawAtPoint(at, blendMode(nFormat), nMode / kImagePercent);
}
