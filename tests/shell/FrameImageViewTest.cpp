// The nine-slice framed view: the content rectangle, the frame sizes and
// styles it loads, the centre's tiles, and a picture of each style.
#include "platform/graphics/CGContext.h"
#include "platform/ui/QtViews.h"
#include "shell/VQUIFrameImageView.h"
#include "support/TestSupport.h"
#include "../ui/UITestSupport.h"

#include <QImage>
#include <gtest/gtest.h>

#include <string>

namespace {

// Compares exactly, without a tolerance. That suits the whole-number sizes used in these tests;
// fractional sizes could differ by rounding.
bool frameImageViewSameRect(CGRect a, CGRect b) {
    return a.origin.x == b.origin.x && a.origin.y == b.origin.y && a.size.width == b.size.width &&
           a.size.height == b.size.height;
}

// Used in failure messages. std::to_string prints six decimals, so 10 appears as 10.000000.
std::string frameRectText(CGRect r) {
    return std::to_string(r.origin.x) + "," + std::to_string(r.origin.y) + "," + std::to_string(r.size.width) + "," +
           std::to_string(r.size.height);
}

// A framed view that draws its frame, as the subclasses do.
class DrawnFrame : public VQUIFrameImageView {
public:
    // Passes the rectangle straight on to the frame's drawing routine. Tests that look only at
    // sizes use the plain class instead.
    void drawRect(CGRect rect) override { OnDrawRect(rect); }
};

// Adds no state of its own. The base class supplies the window, and each test makes its own view
// and sets its public fields directly.
class FrameImageViewTest : public uitest::UIKitTest {};

// In the second case the left and top edges and the margin move the origin to 10 and 12 + 5 = 17.
// What remains is 100 - 10 - 8 = 82 wide and 80 - 17 - 6 = 57 high. A negative edge size drops the
// whole calculation, margin included.
TEST_F(FrameImageViewTest, TheContentRectangleLiesInsideTheFrame) {
    struct Case {
        const char* what;
        int on;
        CGSize frame, frameEx;
        int top;
        CGRect expected;
    };
    const Case cases[] = {
        {"look off: the whole view", 0, {10, 12}, {8, 6}, 5, {{0, 0}, {100, 80}}},
        {"edges and top margin", 1, {10, 12}, {8, 6}, 5, {{10, 17}, {82, 57}}},
        {"no edges", 1, {0, 0}, {0, 0}, 0, {{0, 0}, {100, 80}}},
        {"negative left width: the whole view", 1, {-1, 12}, {8, 6}, 5, {{0, 0}, {100, 80}}},
        {"negative top height: the whole view", 1, {10, -2}, {8, 6}, 5, {{0, 0}, {100, 80}}},
    };
    for (const Case& c : cases) {
        // The view's origin of 3,4 appears in no expected value, because the content rectangle is
        // in the view's own coordinates.
        auto view = platform::New<VQUIFrameImageView>(CGRectMake(3, 4, 100, 80));
        view->userImgFrame = c.on;
        view->frameSize = c.frame;
        view->frameSizeEx = c.frameEx;
        view->topMargin = c.top;
        EXPECT_TRUE(frameImageViewSameRect(view->GetContentRect(), c.expected)) << c.what << ": " << frameRectText(view->GetContentRect());
    }
}

// Counts round up, so a part tile at the edge still gets one: 100 / 30 gives 4 columns and 80 / 30
// gives 3 rows. An exact fit such as 90 / 30 adds none. An image without width gives 0 by 0, which
// also avoids a division by zero.
TEST_F(FrameImageViewTest, TheCentreIsTiledFromTheRectangleBeingDrawn) {
    struct Case {
        CGRect rect;
        CGSize image;
        int columns, rows;
    };
    const Case cases[] = {
        {{{0, 0}, {100, 80}}, {30, 30}, 4, 3},
        {{{0, 0}, {90, 60}}, {30, 30}, 3, 2},
        {{{0, 0}, {91, 61}}, {30, 30}, 4, 3},
        {{{0, 0}, {0, 0}}, {30, 30}, 0, 0},
        {{{0, 0}, {100, 80}}, {0, 30}, 0, 0},
    };
    for (const Case& c : cases) {
        const auto tiles = VQUIFrameImageView::CenterTileCount(c.rect, c.image);
        EXPECT_EQ(tiles.columns, c.columns) << frameRectText(c.rect);
        EXPECT_EQ(tiles.rows, c.rows) << frameRectText(c.rect);
    }
}

TEST_F(FrameImageViewTest, TilesStartAtTheContentOriginAndAreNotCutAtItsEdge) {
    // The fake centre is a grey plate with a darker rim; 30 x 30 tiles in a
    // 100 x 80 view without edges cover it to its last pixel, rims every 30.
    platform::UIImage::setFakeImage("VQFrameView_Center.png", CGSizeMake(30, 30));
    auto view = platform::New<DrawnFrame>(CGRectMake(100, 100, 100, 80));
    view->userImgFrame = 1;
    // Sets the centre alone and skips LoadAllImage, so no edge sizes are loaded and the content is
    // the whole view.
    view->imgCenter = platform::UIImage::imageNamed("VQFrameView_Center.png");
    window->addSubview(view);
    const QImage picture = platform::grabScreen();
    ASSERT_FALSE(picture.isNull());
    // The comparison is exact, so these must match the colours the fake image is painted with.
    const QColor plate(0x9a, 0x9a, 0x9a), rim(0x50, 0x50, 0x50);
    // Takes points in the view and adds its screen position of 100,100.
    auto at = [&](int x, int y) { return picture.pixelColor(100 + x, 100 + y); };
    EXPECT_EQ(at(0, 5), rim);
    EXPECT_EQ(at(5, 5), plate);
    // Pixel 29 is the last of the first tile and 30 the first of the second, so two rims meet
    // there. A tile starting off the content's origin would move them.
    EXPECT_EQ(at(29, 5), rim);
    EXPECT_EQ(at(30, 5), rim);
    EXPECT_EQ(at(31, 5), plate);
    EXPECT_EQ(at(95, 75), plate);  // the fourth column and third row, not cut
    EXPECT_EQ(at(89, 5), rim);
    EXPECT_NE(picture.pixelColor(205, 100), plate);
}

// The switch userImgFrame keeps its initial value here. LoadAllImage must then return before it
// changes anything, so even the requested style 2 is not stored.
TEST_F(FrameImageViewTest, NothingLoadsOrDrawsWhileTheLookIsOff) {
    auto view = platform::New<VQUIFrameImageView>(CGRectMake(0, 0, 100, 80));
    view->LoadAllImage(2);
    EXPECT_FALSE(view->imgTop);
    EXPECT_EQ(view->frameStyle, 0);
    EXPECT_EQ(view->frameSize.height, 0);
}

TEST_F(FrameImageViewTest, StylesLoadTheirEdgesAndStyleFourOnlyRecomputesTheSizes) {
    // Each top edge a different height, so the size tells which was loaded.
    platform::UIImage::setFakeImage("行情左边小图_上.png", CGSizeMake(4, 6));
    // The fakes give tops of 6, 24 and 10 and bottoms of 5, 8 and 11. There is one left and one
    // right picture, so the widths stay 7 and 9 in each step.
    platform::UIImage::setFakeImage("行情右边小图1_上中.png", CGSizeMake(4, 24));
    platform::UIImage::setFakeImage("行情右边小图2_中上边.png", CGSizeMake(4, 10));
    platform::UIImage::setFakeImage("行情左边小图_下.png", CGSizeMake(4, 5));
    platform::UIImage::setFakeImage("行情右边小图1_下中.png", CGSizeMake(4, 8));
    platform::UIImage::setFakeImage("行情右边小图2_中下边.png", CGSizeMake(4, 11));
    platform::UIImage::setFakeImage("行情左边小图_左.png", CGSizeMake(7, 4));
    platform::UIImage::setFakeImage("行情左边小图_右.png", CGSizeMake(9, 4));

    struct Step {
        int style;
        int frameStyle;
        double top, bottom;
    };
    // One view goes through the steps in order, and that order matters: style 4 loads nothing and
    // shows 24 and 8 only because style 2 came before it, and -1 repeats the 3 of the step before.
    auto view = platform::New<VQUIFrameImageView>(CGRectMake(0, 0, 100, 80));
    view->userImgFrame = 1;
    view->frameStyle = 1;
    const Step steps[] = {
        {2, 2, 24, 8},   // style 1 to 2: the title band
        {4, 4, 24, 8},   // only the sizes, from the images already loaded
        {3, 3, 10, 11},  // the red rule
        {-1, 3, 10, 11}, // reloads the current style
        {1, 1, 6, 5},
        {7, 7, 6, 5},    // above 4: the default edges
    };
    for (const Step& s : steps) {
        view->LoadAllImage(s.style);
        EXPECT_EQ(view->frameStyle, s.frameStyle) << s.style;
        EXPECT_EQ(view->frameSize.height, s.top) << s.style;
        EXPECT_EQ(view->frameSizeEx.height, s.bottom) << s.style;
        EXPECT_EQ(view->frameSize.width, 7) << s.style;
        EXPECT_EQ(view->frameSizeEx.width, 9) << s.style;
    }

    auto fresh = platform::New<VQUIFrameImageView>(CGRectMake(0, 0, 100, 80));
    fresh->userImgFrame = 1;
    // Asking for the current style when that is itself -1 leaves nothing to reload. The view falls
    // back to style 0, which has the default top edge of 6.
    fresh->frameStyle = -1;
    fresh->LoadAllImage(-1);
    EXPECT_EQ(fresh->frameStyle, 0);
    EXPECT_EQ(fresh->frameSize.height, 6);
}

TEST_F(FrameImageViewTest, TheContentViewFollowsTheFrame) {
    auto view = platform::New<VQUIFrameImageView>(CGRectMake(0, 0, 100, 80));
    view->userImgFrame = 1;
    // The inner view starts with an empty rectangle and is attached before loading, since loading
    // the images is what first gives it its place.
    view->viewCenter = platform::New<platform::UIView>(CGRectZero);
    view->LoadAllImage(1);  // the shipped images
    const CGRect c1 = view->GetContentRect();
    EXPECT_TRUE(frameImageViewSameRect(view->viewCenter->frame(), c1)) << frameRectText(view->viewCenter->frame());
    // Resizing alone must move the inner view, without another load. The width is then checked a
    // second way, as 200 less the two side edges.
    view->setFrame(CGRectMake(0, 0, 200, 120));
    EXPECT_TRUE(frameImageViewSameRect(view->viewCenter->frame(), view->GetContentRect()));
    EXPECT_EQ(view->viewCenter->frame().size.width, 200 - view->frameSize.width - view->frameSizeEx.width);
}

TEST_F(FrameImageViewTest, EachStyleLooksAsShipped) {
    for (int style : {1, 2, 3}) {
        SCOPED_TRACE(style);
        // A fresh black background covers the screen for each style, so nothing behind the frame
        // gets into the picture.
        auto host = platform::New<platform::UIView>(CGRectMake(0, 0, 1024, 768));
        host->setBackgroundColor(platform::UIColor::blackColor());
        window->addSubview(host);
        auto view = platform::New<DrawnFrame>(CGRectMake(20, 40, 300, 180));
        view->userImgFrame = 1;
        view->frameFill = 1;
        view->LoadAllImage(style);
        // Stops here if the images did not load, before a frame without pictures is compared with
        // the reference.
        ASSERT_TRUE(view->imgTop && view->imgCenter && view->imgLeftTop);
        host->addSubview(view);
        // The view spans 20 to 320 across and 40 to 220 down, so the cut-out leaves 20 points at
        // each side and 10 above and below.
        const QImage picture = platform::grabScreen().copy(0, 30, 340, 200);
        bool written = false;
        const std::string name = "frame_style_" + std::to_string(style) + ".png";
        EXPECT_EQ(testsupport::compareWithReference(picture, name, &written), "");
        // Takes this style's views off the window so that they do not pile up under the next one.
        host->removeFromSuperview();
    }
}

}  // namespace
