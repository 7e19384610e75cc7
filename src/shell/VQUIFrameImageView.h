#pragma once
// The nine-slice framed view: a picture frame of four corners, four edges
// and a centre around the view, the content rectangle inside it, and an
// optional content view kept in that rectangle.
//
// The look is off (userImgFrame 0) until a subclass switches it on and
// loads a style with LoadAllImage; the view does not draw by itself:
// subclasses call OnDrawRect from drawRect with the rectangle being drawn.
#include "platform/graphics/UIImage.h"
#include "shell/QMBUIBaseView.h"

#include <cstdint>
#include <memory>

class VQUIFrameImageView : public QMBUIBaseView {
public:
    VQUIFrameImageView() = default;

    // Moves the content view into the new content rectangle.
    void setFrame(CGRect frame) override;
    // Draws the frame over the rectangle being drawn; nothing while the look is off.
    void OnDrawRect(CGRect rect);
    // Loads the images of a style (negative: the current one) and the frame
    // sizes; style 4 only recomputes the sizes. Nothing while the look is off.
    virtual void LoadAllImage(int nStyle);
    // The frame sizes from the images loaded, then the content view's frame.
    void ResetMargin();
    // The view's area inside the frame (the whole view while the look is off).
    CGRect GetContentRect() const;

    // How many centre tiles of the image size cover the rectangle: columns
    // and rows, each one more when the rectangle does not end on a tile.
    struct TileCount {
        int columns = 0;
        int rows = 0;
    };
    static TileCount CenterTileCount(CGRect rect, CGSize imageSize);

    std::int32_t userImgFrame = 0;
    CGSize frameSize{0, 0};    // left edge width, top edge height
    CGSize frameSizeEx{0, 0};  // right edge width, bottom edge height
    std::int32_t topMargin = 0;
    std::shared_ptr<platform::UIImage> imgLeftTop;
    std::shared_ptr<platform::UIImage> imgLeftBottom;
    std::shared_ptr<platform::UIImage> imgRightTop;
    std::shared_ptr<platform::UIImage> imgRightBottom;
    std::shared_ptr<platform::UIImage> imgTop;
    std::shared_ptr<platform::UIImage> imgBottom;
    std::shared_ptr<platform::UIImage> imgLeft;
    std::shared_ptr<platform::UIImage> imgRight;
    std::shared_ptr<platform::UIImage> imgCenter;
    std::shared_ptr<platform::UIView> viewCenter;
    std::int32_t frameStyle = 0;
    std::int32_t frameFill = 0;   // edges stretched along the content rectangle
    std::int32_t centerFill = 0;  // centre stretched, else tiled
};
