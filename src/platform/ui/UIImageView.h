#pragma once
// An image view: draws its image (or its highlighted image while
// highlighted) in its bounds as the content mode says; stretchable caps are
// honoured when the image is stretched. It takes no touches by default.
#include "platform/graphics/UIImage.h"
#include "platform/ui/UIView.h"

#include <memory>

namespace platform {

class UIImageView : public UIView {
public:
    UIImageView();
    // A view the size of the image, at (0, 0).
    static std::shared_ptr<UIImageView> imageViewWithImage(const std::shared_ptr<UIImage>& image);

    const std::shared_ptr<UIImage>& image() const { return m_image; }
    void setImage(const std::shared_ptr<UIImage>& image);
    const std::shared_ptr<UIImage>& highlightedImage() const { return m_highlightedImage; }
    void setHighlightedImage(const std::shared_ptr<UIImage>& image);
    bool isHighlighted() const { return m_highlighted; }
    void setHighlighted(bool highlighted);
    // Kit: drawn darker, as a pressed button's picture.
    void setDimmed(bool dimmed);
    CGSize sizeThatFits(CGSize size) const override;

protected:
    void paintWidget(QPainter& painter) override;
    bool paintsOpaque() const override;

private:
    std::shared_ptr<UIImage> m_image;
    std::shared_ptr<UIImage> m_highlightedImage;
    bool m_highlighted = false;
    bool m_dimmed = false;
};

// Draws an image into a rectangle under a content mode (QPainter side).
void drawImageWithMode(QPainter& painter, const UIImage& image, UIViewContentMode mode, CGRect bounds,
                       double opacity = 1.0);

}  // namespace platform
