#pragma once
// Bitmap images of the drawing layer. Images are shared, immutable objects;
// their size is in points (one point is one pixel). The draw functions draw
// into the current graphics context (UIGraphicsGetCurrentContext) and do
// nothing without one.
#include "platform/CGGeometry.h"
#include "platform/graphics/CGContext.h"

#include <memory>
#include <string>
#include <vector>

namespace platform {

class UIImage {
public:
    // The decoded file name in the application bundle (Paths::bundle()),
    // kept in a cache for later calls; a name without an extension is also
    // tried with ".png". nullptr when the file is absent or does not decode.
    // A fake registered under the name wins over the bundle.
    static std::shared_ptr<UIImage> imageNamed(const std::string& name);
    static std::shared_ptr<UIImage> imageWithContentsOfFile(const std::string& path);
    // Starts decoding these bundle pictures on threads of their own, so that
    // a later imageNamed of the same name finds them decoded (or waits for
    // the rest); what it answers is the same as without.
    static void preloadNamed(const std::vector<std::string>& names);
    // Decodes image file bytes (PNG, JPEG, GIF, BMP); nullptr when they do not decode.
    static std::shared_ptr<UIImage> imageWithData(const std::string& bytes);
    // Tests: imageNamed(name) answers a plain image of this size until the
    // fakes are cleared.
    static void setFakeImage(const std::string& name, CGSize size);
    // Tests: imageNamed(name) answers nullptr, as for a file the bundle
    // lacks, until the fakes are cleared.
    static void setMissingImage(const std::string& name);
    static void clearFakeImages();
    // A new image over its own copy of the other image's bitmap.
    static std::shared_ptr<UIImage> imageWithBitmapOf(const UIImage& image);

    CGSize size() const;
    // Every pixel fully opaque (a drawing of it hides what lies under it).
    bool isOpaque() const;
    // A copy turned clockwise by that many quarter turns (negative: anticlockwise).
    std::shared_ptr<UIImage> imageRotatedByQuarterTurns(int turns) const;

    // A copy that stretches only its middle when drawn larger: the left and
    // top caps keep their size, as do the right and bottom caps of
    // width - left - 1 and height - top - 1 points. 0 stretches the whole
    // image along that axis.
    std::shared_ptr<UIImage> stretchableImageWithLeftCapWidth(int leftCapWidth, int topCapHeight) const;
    int leftCapWidth() const { return m_leftCap; }
    int topCapHeight() const { return m_topCap; }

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
    int m_leftCap = 0;
    int m_topCap = 0;
};

}  // namespace platform
