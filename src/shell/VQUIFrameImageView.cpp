/*
 * Draws a border and centre from nine images and works out the rectangle left for content.
 * LoadAllImage picks the images, ResetMargin turns their sizes into edge widths, and
 * GetContentRect takes those widths off the bounds. Drawing and the placing of the content view
 * both rely on that rectangle, so they agree on where the frame ends. userImgFrame must be set
 * before LoadAllImage is called, or no image is loaded.
 */
#include "shell/VQUIFrameImageView.h"

#include "platform/graphics/CGColor.h"
#include "platform/graphics/CGContext.h"

#include <cmath>

namespace {

// Styles 2 and 3 change only the top and bottom edges; the corners, sides and centre are common to
// all the styles that load images.
constexpr int kStyleTopBottom2 = 2;
constexpr int kStyleTopBottom3 = 3;
constexpr int kStyleSizesOnly = 4;

std::shared_ptr<platform::UIImage> load(const char* name) { return platform::UIImage::imageNamed(name); }

}  // namespace

void VQUIFrameImageView::setFrame(CGRect frame) {
    // The base goes first, because GetContentRect reads the bounds that the new frame sets.
    QMBUIBaseView::setFrame(frame);
    if (viewCenter) viewCenter->setFrame(GetContentRect());
}

// In a 200 by 100 view with edges 6 wide and 8 high and a topMargin of 10, the result is x 6, y
// 18, width 188, height 74. A negative left or top size gives the whole view, as if the look were
// off.
CGRect VQUIFrameImageView::GetContentRect() const {
    const CGRect b = bounds();
    const double lw = frameSize.width, th = frameSize.height;
    if (!userImgFrame || lw < 0 || th < 0) return CGRectMake(0, 0, b.size.width, b.size.height);
    return CGRectMake(lw, th + topMargin, b.size.width - lw - frameSizeEx.width,
                      b.size.height - th - frameSizeEx.height - topMargin);
}

void VQUIFrameImageView::ResetMargin() {
    // An edge without an image keeps its earlier size, so a size set by hand is not lost.
    if (imgTop) frameSize.height = imgTop->size().height;
    if (imgLeft) frameSize.width = imgLeft->size().width;
    if (imgRight) frameSizeEx.width = imgRight->size().width;
    if (imgBottom) frameSizeEx.height = imgBottom->size().height;
    // Placed once all four sizes are known, so it never overlaps the right
    // and bottom edges.
    if (viewCenter) viewCenter->setFrame(GetContentRect());
}

void VQUIFrameImageView::LoadAllImage(int nStyle) {
    if (!userImgFrame) return;
    // A negative style means the current one, or 0 when the current one is below 1.
    if (nStyle < 0) nStyle = frameStyle >= 1 ? frameStyle : 0;
    if (nStyle != frameStyle) frameStyle = nStyle;
    // Style 4 keeps the images already loaded. It is also stored as the current style, so a later
    // call with a negative style again only recomputes the sizes.
    if (nStyle != kStyleSizesOnly) {
        imgLeftTop = load("行情左边小图_左上.png");
        imgLeftBottom = load("行情左边小图_左下.png");
        imgRightTop = load("行情左边小图_右上.png");
        imgRightBottom = load("行情左边小图_右下.png");
        imgCenter = load("VQFrameView_Center.png");
        imgLeft = load("行情左边小图_左.png");
        imgRight = load("行情左边小图_右.png");
        if (nStyle == kStyleTopBottom2) {
            imgTop = load("行情右边小图1_上中.png");
            imgBottom = load("行情右边小图1_下中.png");
        } else if (nStyle == kStyleTopBottom3) {
            imgTop = load("行情右边小图2_中上边.png");
            imgBottom = load("行情右边小图2_中下边.png");
        } else {
            imgTop = load("行情左边小图_上.png");
            imgBottom = load("行情左边小图_下.png");
        }
    }
    ResetMargin();
}

// A 100 by 50 rectangle with a 30 by 25 image needs 4 columns (3 and a rest of 10) and exactly 2
// rows. Sizes are cut to whole numbers first, so an image less than 1 wide or high gives no tiles
// and no division by zero.
VQUIFrameImageView::TileCount VQUIFrameImageView::CenterTileCount(CGRect rect, CGSize imageSize) {
    const int iw = static_cast<int>(imageSize.width), ih = static_cast<int>(imageSize.height);
    if (iw <= 0 || ih <= 0) return {};
    const int w = static_cast<int>(rect.size.width), h = static_cast<int>(rect.size.height);
    return {w / iw + (w % iw != 0 ? 1 : 0), h / ih + (h % ih != 0 ? 1 : 0)};
}

void VQUIFrameImageView::OnDrawRect(CGRect rect) {
    if (!userImgFrame) return;
    platform::CGContext* ctx = platform::UIGraphicsGetCurrentContext();
    if (!ctx) return;
    const CGRect b = bounds();
    const double W = b.size.width, H = b.size.height;
    ctx->setLineWidth(1);
    ctx->setStrokeColor(platform::UIColor::clearColor().cgColor());
    ctx->setFillColor(platform::UIColor::clearColor().cgColor());
    ctx->fillRect(CGRectMake(0, 0, W, H));
    ctx->strokeRect(CGRectMake(0, 0, W, H));

    const CGRect c = GetContentRect();
    const double cx = c.origin.x, cy = c.origin.y, cw = c.size.width, ch = c.size.height;
    if (imgCenter) {
        const CGSize is = imgCenter->size();
        // An image without a size cannot be tiled, so it takes the stretched path too.
        if (centerFill || is.width <= 0 || is.height <= 0) {
            imgCenter->drawInRect(c);
        } else {
            const TileCount tiles = CenterTileCount(rect, is);
            for (int row = 0; row < tiles.rows; ++row)
                for (int col = 0; col < tiles.columns; ++col)
                    imgCenter->drawInRect(CGRectMake(cx + col * is.width, cy + row * is.height, is.width, is.height));
        }
    }

    // Edges and corners are drawn after the centre, so they lie over tiles that run past the
    // content rectangle.
    const double lw = frameSize.width, th = frameSize.height, T = topMargin;
    // A null width or height means the image's own size; a missing image is skipped.
    auto draw = [](const std::shared_ptr<platform::UIImage>& img, double x, double y, const double* width,
                   const double* height) {
        if (!img) return;
        const CGSize s = img->size();
        img->drawInRect(CGRectMake(x, y, width ? *width : s.width, height ? *height : s.height));
    };
    // Only edges stretch, each along one axis; corners keep their own size.
    const double* alongW = frameFill ? &cw : nullptr;
    const double* alongH = frameFill ? &ch : nullptr;
    // The far positions are sums from the content rectangle: in the example of GetContentRect the
    // right edge starts at 188 + 6 = 194 and the bottom one at 74 + 8 + 10 = 92.
    draw(imgLeftTop, 0, T, nullptr, nullptr);
    draw(imgTop, lw, T, alongW, nullptr);
    draw(imgLeft, 0, th + T, nullptr, alongH);
    draw(imgLeftBottom, 0, ch + th + T, nullptr, nullptr);
    draw(imgBottom, lw, ch + th + T, alongW, nullptr);
    draw(imgRightBottom, cw + lw, ch + th + T, nullptr, nullptr);
    draw(imgRight, cw + lw, th + T, nullptr, alongH);
    draw(imgRightTop, cw + lw, T, nullptr, nullptr);
}
