// The walk that finds text a user cannot read whole (uitest::cutLabels and
// hiddenTexts) on texts the views draw themselves, as charts, strips and
// drawn title items do: cut by the view's edge or its clip, shortened, under
// a later picture, text or view, too small; and what is not a fault: a text
// out of sight, one wholly behind a panel, a grid pane's content past its
// edge, a stacked copy, a text drawn again in its place.
#include "UITestSupport.h"
#include "platform/graphics/CGContext.h"
#include "platform/graphics/QtGraphics.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/UIScrollView.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using platform::CGContext;
using platform::UIColor;
using platform::UIFont;
using testing::AllOf;
using testing::ElementsAre;
using testing::EndsWith;
using testing::HasSubstr;
using testing::StartsWith;

namespace {

// A view that draws what it is given.
class DrawingView : public platform::UIView {
public:
    // Draws nothing when no context is current or no closure has been set.
    void drawRect(CGRect) override {
        if (CGContext* context = platform::UIGraphicsGetCurrentContext(); context && draw) draw(*context);
    }
    // Called again at every paint, so whatever it captures by reference must live as long as the
    // view can be painted.
    std::function<void(CGContext&)> draw;
};

// The closure is put in after the view has been created, so the view is marked for display again.
std::shared_ptr<DrawingView> drawing(CGRect frame, std::function<void(CGContext&)> draw) {
    auto view = platform::New<DrawingView>(frame);
    view->draw = std::move(draw);
    view->setNeedsDisplay();
    return view;
}

std::shared_ptr<platform::UIImage> solidPicture(int width, int height) {
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels until it is filled. The colour is opaque, so the picture
    // really hides what lies under it.
    image.fill(QColor(40, 80, 160));
    return platform::graphics::makeImage(image);
}

// Texts are drawn in the current fill colour, and white stands out against the black root view.
void white(CGContext& c) { c.setFillColor(UIColor::whiteColor().cgColor()); }

class TextWalkTest : public uitest::UIKitTest {
protected:
    void SetUp() override {
        UIKitTest::SetUp();
        // The offset of 100,100 tells window coordinates from local ones: a view at 0,0 in here is
        // reported at 100,100.
        root = platform::New<platform::UIView>(CGRectMake(100, 100, 400, 200));
        root->setBackgroundColor(UIColor::blackColor());
        window->addSubview(root);
    }
    std::shared_ptr<platform::UIView> root;
};

}  // namespace

TEST_F(TextWalkTest, DrawnTextsCutCoveredOrTooSmallAreFoundAndTheRestPassed) {
    // The builders and the closures they hand to the views refer to this font, so it is declared
    // before the table and outlives the loop.
    const UIFont font = UIFont::boldSystemFontOfSize(14);
    using Matcher = testing::Matcher<std::vector<std::string>>;
    // A case fills the empty root view and states the whole list of findings; ElementsAre() with
    // no arguments demands that there are none.
    struct Case {
        const char* name;
        std::function<void(platform::UIView&)> build;
        Matcher found;
    };
    const Case cases[] = {
        {"a text inside its view",
         [&](platform::UIView& r) {
             r.addSubview(drawing(CGRectMake(0, 0, 200, 30), [&](CGContext& c) {
                 white(c);
                 c.drawText("收3050.12", CGPointMake(4, 4), font);
             }));
         },
         ElementsAre()},
        {"a text running past its view's right edge",
         [&](platform::UIView& r) {
             // The text starts at 50 in a view 100 wide and runs over its right edge. The report
             // names the part that shows, which is the view's frame in the window.
             r.addSubview(drawing(CGRectMake(0, 0, 100, 30), [&](CGContext& c) {
                 white(c);
                 c.drawText("收3050.12", CGPointMake(50, 4), font);
             }));
         },
         ElementsAre(AllOf(StartsWith("\"收3050.12\" drawn at 1"), EndsWith(" cut to 100,100 100x30")))},
        {"a text cut by its clip",
         [&](platform::UIView& r) {
             r.addSubview(drawing(CGRectMake(0, 0, 200, 30), [&](CGContext& c) {
                 white(c);
                 // Set before the text, since a clip acts only on later drawing. The view is 200
                 // wide, so the 60 in the report comes from the clip and not from the frame.
                 c.clipToRect(CGRectMake(0, 0, 60, 30));
                 c.drawText("收3050.12", CGPointMake(4, 4), font);
             }));
         },
         ElementsAre(EndsWith(" cut to 100,100 60x30"))},
        {"lines that fall off the box they were laid out in",
         [&](platform::UIView& r) {
             r.addSubview(drawing(CGRectMake(0, 0, 200, 60), [&](CGContext& c) {
                 white(c);
                 // The box is 70 wide and 20 high: the text wraps at the space, and only the first
                 // line has room. The report quotes what is left, with the space at its end.
                 c.drawTextInRect("综合排名 沪深A股", CGRectMake(4, 4, 70, 20), font, platform::UILineBreakMode::WordWrap,
                                  platform::UITextAlignment::Left);
             }));
         },
         ElementsAre(AllOf(StartsWith("\"综合排名 沪深A股\" drawn at "), EndsWith(" shown as \"综合排名 \"")))},
        {"a text under a picture its view draws later",
         [&](platform::UIView& r) {
             r.addSubview(drawing(CGRectMake(0, 0, 300, 30), [&](CGContext& c) {
                 white(c);
                 c.drawText("VOL 5 +360.00 20 +345.00", CGPointMake(4, 4), font);
                 // Drawn after the text and over its middle. The report gives the picture in
                 // window coordinates: 100 + 150 = 250.
                 c.drawImage(CGRectMake(150, 0, 60, 25), *solidPicture(60, 25));
             }));
         },
         ElementsAre(AllOf(StartsWith("\"VOL 5 +360.00 20 +345.00\" drawn at "),
                           EndsWith(" under a picture drawn at 250,100 60x25")))},
        {"a text under a later text of its view",
         [&](platform::UIView& r) {
             r.addSubview(drawing(CGRectMake(0, 0, 300, 30), [&](CGContext& c) {
                 white(c);
                 c.drawText("最高 10139.27", CGPointMake(4, 4), font);
                 // Starts at 60, before the longer text that began at 4 has ended. Only the
                 // earlier text is reported, as the later one lies on top and can be read.
                 c.drawText("开盘", CGPointMake(60, 4), font);
             }));
         },
         ElementsAre(AllOf(StartsWith("\"最高 10139.27\" drawn at "), HasSubstr(" under \"开盘\" drawn at ")))},
        {"a text drawn too small to read",
         [&](platform::UIView& r) {
             r.addSubview(drawing(CGRectMake(0, 0, 200, 30), [](CGContext& c) {
                 white(c);
                 // Fits its view and is covered by nothing, so the height of 7 pixels is the only
                 // thing to report.
                 c.drawText("量比", CGPointMake(4, 4), UIFont::boldSystemFontOfSize(7));
             }));
         },
         ElementsAre(AllOf(StartsWith("\"量比\" drawn at "), EndsWith(" 7 pixels high")))},
        {"a text partly under a later view beside its view",
         [&](platform::UIView& r) {
             r.addSubview(drawing(CGRectMake(0, 0, 200, 30), [&](CGContext& c) {
                 white(c);
                 c.drawText("远山地产", CGPointMake(10, 4), font);
             }));
             // Covers x from 0 to 20 while the text starts at 10, so only its beginning is hidden.
             // Added after the drawing view, it lies above it. Compare the panel further down,
             // which hides a text wholly and is not reported.
             auto handle = platform::New<platform::UIView>(CGRectMake(0, 0, 20, 30));
             handle->setBackgroundColor(UIColor::grayColor());
             r.addSubview(handle);
         },
         ElementsAre(AllOf(StartsWith("\"远山地产\" drawn at "), EndsWith(" under platform::UIView at 100,100 20x30")))},
        {"a picture, then the same text drawn again on top (a strip drawn twice)",
         [&](platform::UIView& r) {
             r.addSubview(drawing(CGRectMake(0, 0, 240, 55), [&](CGContext& c) {
                 for (int pass = 0; pass < 2; ++pass) {
                     // The second pass paints this picture over the text of the first pass, then
                     // draws the same text in the same place. The covered first copy must not be
                     // reported, because the user can read the second.
                     c.drawImage(CGRectMake(0, 0, 240, 55), *solidPicture(240, 55));
                     white(c);
                     c.drawText("最高 ", CGPointMake(90, 4), font);
                 }
             }));
         },
         ElementsAre()},
        {"part of a text drawn again in its place, in red",
         [&](platform::UIView& r) {
             r.addSubview(drawing(CGRectMake(0, 0, 240, 30), [&](CGContext& c) {
                 white(c);
                 c.drawText("你有2条未读信息", CGPointMake(4, 4), font);
                 c.setFillColor(UIColor::redColor().cgColor());
                 // The x position is the start plus the width of the two characters before the
                 // digit, so the red 2 falls on the white one. This overlap must not count as one
                 // text under another, unlike the case of two different texts above.
                 c.drawText("2", CGPointMake(4 + font.sizeWithText("你有").width, 4), font);
             }));
         },
         ElementsAre()},
        {"a text out of sight: wholly past what its superview shows",
         [&](platform::UIView& r) {
             // The view is 400 high in a root view of 200, and the text at 300 is below everything
             // the root shows. A text cut in part is a finding; one with no part in sight is not.
             r.addSubview(drawing(CGRectMake(0, 0, 400, 400), [&](CGContext& c) {
                 white(c);
                 c.drawText("0.6000°", CGPointMake(4, 300), font);
             }));
         },
         ElementsAre()},
        {"a text wholly behind a later panel",
         [&](platform::UIView& r) {
             r.addSubview(drawing(CGRectMake(0, 0, 200, 100), [&](CGContext& c) {
                 white(c);
                 c.drawText("持仓股资讯", CGPointMake(4, 4), font);
             }));
             // Has the same frame as the drawing view and lies above it, so no part of the text
             // shows, as with a page behind another.
             auto panel = platform::New<platform::UIView>(CGRectMake(0, 0, 200, 100));
             panel->setBackgroundColor(UIColor::grayColor());
             r.addSubview(panel);
         },
         ElementsAre()},
        {"a grid's header row: the pane follows the scrolled grid, its titles run past its edge",
         [&](platform::UIView& r) {
             auto pane = platform::New<platform::UIScrollView>(CGRectMake(0, 0, 120, 30));
             pane->setScrollEnabled(false);
             // The content is wider than the 120 wide pane. Scrolling by the user is off, and
             // still nothing is to be reported.
             pane->setContentSize(CGSizeMake(400, 30));
             pane->addSubview(drawing(CGRectMake(0, 0, 400, 30), [&](CGContext& c) {
                 white(c);
                 c.drawText("今开", CGPointMake(90, 4), font);
             }));
             r.addSubview(pane);
         },
         ElementsAre()},
        {"three copies of a title item, one on the other",
         [&](platform::UIView& r) {
             for (int copy = 0; copy < 3; ++copy)
                 r.addSubview(drawing(CGRectMake(20, 20, 66, 42), [&](CGContext& c) {
                     // Each copy paints its full area before its text, so the upper copies hide
                     // the lower ones completely and the top one stays readable.
                     c.drawImage(CGRectMake(0, 0, 66, 42), *solidPicture(66, 42));
                     white(c);
                     c.drawText("K线", CGPointMake(20, 12), font);
                 }));
         },
         ElementsAre()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A copy of the list, since removing a view changes the root's own list while the loop
        // runs.
        const auto previous = root->subviews();
        for (const auto& sub : previous) sub->removeFromSuperview();
        c.build(*root);
        // Both walks are held to the same findings, so neither can miss or add a drawn text that
        // the other reports.
        EXPECT_THAT(uitest::hiddenTexts(root.get()), c.found);
        EXPECT_THAT(uitest::cutLabels(root.get()), c.found) << "the label walk reads them too";
    }
}

// The walk reads what was drawn in a paint of its own: a view whose text
// changed since the window last painted is read as it is now.
TEST_F(TextWalkTest, TheWalkReadsAFreshPaint) {
    // Captured by reference: assigning to it changes what the next paint draws, without telling
    // the view.
    std::string text = "3050";
    root->addSubview(drawing(CGRectMake(0, 0, 80, 30), [&](CGContext& c) {
        white(c);
        c.drawText(text, CGPointMake(4, 4), UIFont::boldSystemFontOfSize(14));
    }));
    // Paints the short text first, so that an old result exists which the walk could wrongly
    // reuse.
    platform::grabScreen();
    EXPECT_THAT(uitest::cutLabels(root.get()), ElementsAre());
    // Too long for the 80 wide view. There is deliberately no setNeedsDisplay here, so the finding
    // below appears only if the walk paints again itself.
    text = "收3050.12 高3050.14";
    EXPECT_THAT(uitest::cutLabels(root.get()), ElementsAre(StartsWith("\"收3050.12 高3050.14\" drawn at ")));
    const std::vector<uitest::ShownDrawing> drawn = uitest::drawnTexts(root.get());
    // Stops the test unless there is exactly one entry, as the lines below read the first. One
    // entry also means that the earlier paint of "3050" has not been kept.
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].drawn.text, text);
    EXPECT_EQ(drawn[0].drawn.pixelSize, 14);
    // The root's 100, the view's 0 and the text's 4 add up to 104.
    EXPECT_GE(CGRectGetMinX(drawn[0].rect), 104) << "in window coordinates";
}
