#include "platform/graphics/UIImage.h"

#include "platform/Paths.h"
#include "platform/graphics/QtGraphics.h"

#include <map>

namespace platform {

namespace graphics {

std::shared_ptr<UIImage> makeImage(const QImage& image) {
    auto impl = std::make_unique<UIImage::Impl>();
    impl->image = image.copy();
    return std::make_shared<UIImage>(std::move(impl));
}

}  // namespace graphics

UIImage::UIImage(std::unique_ptr<Impl> impl) : m_impl(std::move(impl)) {}
UIImage::~UIImage() = default;

std::shared_ptr<UIImage> UIImage::imageNamed(const std::string& name) {
    // Keyed by the whole path, so a bundle moved by a test is read afresh.
    static std::map<std::string, std::shared_ptr<UIImage>> cache;
    if (name.empty()) return nullptr;
    const std::string path = Paths::bundle() + "/" + name;
    if (auto found = cache.find(path); found != cache.end()) return found->second;
    QImage image;
    if (!image.load(QString::fromStdString(path))) return nullptr;
    auto impl = std::make_unique<Impl>();
    impl->image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    auto loaded = std::make_shared<UIImage>(std::move(impl));
    cache.emplace(path, loaded);
    return loaded;
}

std::shared_ptr<UIImage> UIImage::imageWithBitmapOf(const UIImage& image) {
    return graphics::makeImage(image.m_impl->image);
}

CGSize UIImage::size() const {
    const QSizeF size = m_impl->image.deviceIndependentSize();
    return CGSizeMake(size.width(), size.height());
}

void UIImage::drawInRect(CGRect rect) const {
    drawInRect(rect, CGBlendMode::Normal, 1.0);
}

void UIImage::drawInRect(CGRect rect, CGBlendMode blendMode, double alpha) const {
    if (CGContext* context = UIGraphicsGetCurrentContext()) context->drawImage(rect, *this, blendMode, alpha);
}

void UIImage::drawAtPoint(CGPoint point) const {
    drawAtPoint(point, CGBlendMode::Normal, 1.0);
}

void UIImage::drawAtPoint(CGPoint point, CGBlendMode blendMode, double alpha) const {
    const CGSize natural = size();
    drawInRect(CGRectMake(point.x, point.y, natural.width, natural.height), blendMode, alpha);
}

}  // namespace platform
