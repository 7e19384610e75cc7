#pragma once
// Bitmap images of the drawing layer. Images are shared, immutable objects;
// their size is in points (one point is one pixel). The draw functions draw
// into the current graphics context (UIGraphicsGetCurrentContext) and do
// nothing without one.
#include "platform/CGGeometry.h"
#include "platform/graphics/CGContext.h"

#include <memory>
#include <string>

namespace platform {

class UIImage {
public:
    // The decoded file name in the application bundle (Paths::bundle()),
    // kept in a cache for later calls; nullptr when the file is absent or
    // does not decode.
    static std::shared_ptr<UIImage> imageNamed(const std::string& name);
    // A new image over its own copy of the other image's bitmap.
    static std::shared_ptr<UIImage> imageWithBitmapOf(const UIImage& image);

    CGSize size() const;

    // Scaled into the rectangle, normal blending, fully opaque.
    void drawInRect(CGRect rect) const;
    void drawInRect(CGRect rect, CGBlendMode blendMode, double alpha) const;
    // At natural size with the top-left corner at the point.
    void drawAtPoint(CGPoint point) const;
    void drawAtPoint(CGPoint point, CGBlendMode blendMode, double alpha) const;

    struct Impl;
    const Impl& impl() const { return *m_impl; }
    explicit UIImage(std::unique_ptr<Impl> impl);
    ~UIImage();

private:
    std::unique_ptr<Impl> m_impl;
};

}  // namespace platform
