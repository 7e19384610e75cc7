// Controls: labels, buttons, image views, sliders, switches, segments,
// pickers, date pickers, spinners, progress bars, toolbars, search bars and
// action sheets, driven by touches as a user would.
#include "UITestSupport.h"
#include "platform/ui/UIActionSheet.h"
#include "platform/ui/UIActivityIndicatorView.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIDatePicker.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIPickerView.h"
#include "platform/ui/UIProgressView.h"
#include "platform/ui/UISearchBar.h"
#include "platform/ui/UISegmentedControl.h"
#include "platform/ui/UISlider.h"
#include "platform/ui/UISwitch.h"
#include "platform/ui/UIToolbar.h"

#include <QDateTime>
#include <QLineEdit>
#include <QTest>
#include <QTimeZone>

using platform::NSTimeInterval;
using platform::New;
using platform::Trackable;
using platform::UIActionSheet;
using platform::UIActionSheetDelegate;
using platform::UIActivityIndicatorView;
using platform::UIActivityIndicatorViewStyleWhiteLarge;
using platform::UIBarButtonItem;
using platform::UIBarButtonItemStyleBordered;
using platform::UIBarButtonItemStyleDone;
using platform::UIBarButtonSystemItemFlexibleSpace;
using platform::UIButton;
using platform::UIButtonTypeCustom;
using platform::UIButtonTypeRoundedRect;
using platform::UIColor;
using platform::UIControl;
using platform::UIControlEventAllEvents;
using platform::UIControlEventTouchDown;
using platform::UIControlEventTouchUpInside;
using platform::UIControlEventTouchUpOutside;
using platform::UIControlEventValueChanged;
using platform::UIControlStateHighlighted;
using platform::UIControlStateNormal;
using platform::UIControlStateSelected;
using platform::UIDatePicker;
using platform::UIDatePickerModeDate;
using platform::UIDatePickerModeTime;
using platform::UIEvent;
using platform::UIFont;
using platform::UIImage;
using platform::UIImageView;
using platform::UILabel;
using platform::UILineBreakMode;
using platform::UIPickerView;
using platform::UIPickerViewDataSource;
using platform::UIPickerViewDelegate;
using platform::UIProgressView;
using platform::UISearchBar;
using platform::UISearchBarDelegate;
using platform::UISegmentedControl;
using platform::UISegmentedControlStyleBar;
using platform::UISlider;
using platform::UISwitch;
using platform::UITextAlignment;
using platform::UIToolbar;
using platform::UIView;
using platform::UIViewContentMode;
using platform::UIViewContentModeBottomRight;
using platform::UIViewContentModeCenter;
using platform::UIViewContentModeScaleToFill;
using platform::UIViewContentModeTopLeft;
using platform::grabView;
using platform::lineEditOf;
using uitest::Log;
using uitest::UIKitTest;

using Lines = std::vector<std::string>;

namespace {

// Gives the middle of a view in window coordinates (a null target view means the window), the
// space in which tap() and drag() are given their points. It uses the bounds size only, so it
// holds for a view whose bounds start at zero.
CGPoint centreOf(const UIView* view) {
    return view->convertPointToView(CGPointMake(view->bounds().size.width / 2, view->bounds().size.height / 2), nullptr);
}

// Builds the time from a Shanghai wall clock, so the date tests give the same result whatever zone
// the machine is set to. For example, shanghai(2024, 1, 15) is midnight there, which is 16:00 UTC
// on the 14th.
NSTimeInterval shanghai(int y, int mo, int d, int h = 0, int mi = 0) {
    return QDateTime(QDate(y, mo, d), QTime(h, mi), QTimeZone("Asia/Shanghai")).toSecsSinceEpoch();
}

}  // namespace

TEST_F(UIKitTest, LabelsWrapTruncateAndShrinkAsTheirModesSay) {
    // Twelve full-width characters at 16 points need about 192 points, nearly twice the label's
    // width, so each one-line mode has something to cut.
    auto label = New<UILabel>(CGRectMake(0, 0, 100, 22));
    label->setFont(UIFont::systemFontOfSize(16));
    label->setText("上证指数深证成指创业板指");
    struct Case {
        const char* name;
        std::function<void()> setup;
        std::function<void(const Lines&)> check;
    };
    // The cases share one label and build on each other: each setup changes only what differs from
    // the case before it. The order therefore matters, and a case moved elsewhere would run with
    // another frame or line count.
    const Case cases[] = {
        {"tail truncation", [&] { label->setLineBreakMode(UILineBreakMode::TailTruncation); },
         [](const Lines& l) {
             // A failing ASSERT returns from this lambda only, so the index below it is never
             // reached on an empty list, while the loop still goes on to the next case.
             ASSERT_EQ(l.size(), 1u);
             // Positions are in UTF-8 bytes. The ellipsis is one character but three bytes long,
             // so the last one must start its own byte length before the end for the line to end
             // with it.
             EXPECT_EQ(l[0].rfind("…"), l[0].size() - std::string("…").size()) << l[0];
             EXPECT_EQ(l[0].find("上证"), 0u);
         }},
        {"head truncation", [&] { label->setLineBreakMode(UILineBreakMode::HeadTruncation); },
         [](const Lines& l) {
             ASSERT_EQ(l.size(), 1u);
             EXPECT_EQ(l[0].find("…"), 0u) << l[0];
             // The last two characters must survive, which shows that the cut was made at the
             // front.
             EXPECT_NE(l[0].find("板指"), std::string::npos);
         }},
        {"clip", [&] { label->setLineBreakMode(UILineBreakMode::Clip); },
         [](const Lines& l) {
             ASSERT_EQ(l.size(), 1u);
             EXPECT_EQ(l[0], "上证指数深证成指创业板指") << "the whole text, cut at the edge";
         }},
        {"three lines by character",
         [&] {
             // A width of 70 takes four characters of 16 points (64) but not five (80), so twelve
             // characters fill exactly three lines and nothing is lost when the lines are joined.
             label->setFrame(CGRectMake(0, 0, 70, 200));
             label->setNumberOfLines(3);
             label->setLineBreakMode(UILineBreakMode::CharacterWrap);
         },
         [](const Lines& l) {
             ASSERT_EQ(l.size(), 3u);
             EXPECT_EQ(l[0] + l[1] + l[2], "上证指数深证成指创业板指");
         }},
        {"two lines, the second truncated",
         [&] {
             // The frame is still 70 by 200 from the case before. Two lines hold eight of the
             // twelve characters, so the line limit and not the height forces the ellipsis.
             label->setNumberOfLines(2);
             label->setLineBreakMode(UILineBreakMode::TailTruncation);
         },
         [](const Lines& l) {
             ASSERT_EQ(l.size(), 2u);
             EXPECT_NE(l[1].find("…"), std::string::npos) << l[1];
         }},
        {"lines limited by the height",
         [&] {
             // Zero sets no limit on the number of lines, so only the height counts: two lines of
             // 16-point text need at least 32 points and the label has 30.
             label->setFrame(CGRectMake(0, 0, 70, 30));
             label->setNumberOfLines(0);
             label->setLineBreakMode(UILineBreakMode::WordWrap);
         },
         [](const Lines& l) { EXPECT_EQ(l.size(), 1u); }},
    };
    for (const Case& c : cases) {
        // Setup runs before displayedLines() is asked, since the lines come from the label's
        // settings at that moment.
        c.setup();
        SCOPED_TRACE(c.name);
        c.check(label->displayedLines());
    }
    // One line may shrink down to its minimum size before truncating.
    auto title = New<UILabel>(CGRectMake(0, 0, 150, 44));
    title->setFont(UIFont::systemFontOfSize(20));
    title->setText("股票期权交易登录");
    title->setAdjustsFontSizeToFitWidth(true);
    title->setMinimumFontSize(14);
    // Eight characters need about 160 points at size 20 and about 112 at size 14, so a size
    // between the two fits the 150 points without cutting the text.
    EXPECT_LT(title->fittedFontSize(), 20);
    EXPECT_GE(title->fittedFontSize(), 14);
    EXPECT_EQ(title->displayedLines(), Lines{"股票期权交易登录"});
    title->setText("股票期权交易登录股票期权交易登录");
    // Sixteen characters need about 224 points even at size 14, so shrinking stops at the minimum
    // and truncation does the rest.
    EXPECT_EQ(title->fittedFontSize(), 14);
    EXPECT_NE(title->displayedLines()[0].find("…"), std::string::npos);
}

TEST_F(UIKitTest, LabelAlignmentPlacesTheTextInTheBounds) {
    auto label = New<UILabel>(CGRectMake(0, 0, 200, 30));
    label->setBackgroundColor(UIColor::whiteColor());
    label->setText("确定");
    window->addSubview(label);
    // Renders the label and returns the first and last pixel column holding a dark pixel, or -1
    // for both if there is none. The white background set above keeps all but the text out of the
    // count. Each call grabs a new image, so it shows the alignment just set.
    auto inkSpan = [&] {
        const QImage img = grabView(label.get());
        int first = -1, last = -1;
        for (int x = 0; x < img.width(); ++x)
            for (int y = 0; y < img.height(); ++y)
                if (qGray(img.pixel(x, y)) < 128) {
                    if (first < 0) first = x;
                    last = x;
                }
        return std::make_pair(first, last);
    };
    label->setTextAlignment(UITextAlignment::Left);
    EXPECT_LT(inkSpan().first, 4);
    label->setTextAlignment(UITextAlignment::Right);
    // The bounds are 200 points wide, so text ending beyond column 195 lies against the right
    // edge.
    EXPECT_GT(inkSpan().second, 195);
    label->setTextAlignment(UITextAlignment::Center);
    const auto centre = inkSpan();
    // The mean of the outer ink columns is the middle of the text, here near 100 of 200. The
    // tolerance of 3 leaves room for the blank margins inside the glyphs.
    EXPECT_NEAR((centre.first + centre.second) / 2.0, 100, 3);
}

TEST_F(UIKitTest, ButtonsShowTheValuesOfTheirStateAndSendTheirEvents) {
    auto button = UIButton::buttonWithType(UIButtonTypeCustom);
    button->setFrame(CGRectMake(100, 100, 120, 40));
    button->setTitle("买入", UIControlStateNormal);
    button->setTitle("按下", UIControlStateHighlighted);
    button->setTitleColor(UIColor::redColor(), UIControlStateNormal);
    UIImage::setFakeImage("buy.png", CGSizeMake(16, 16));
    button->setImage(UIImage::imageNamed("buy.png"), UIControlStateNormal);
    window->addSubview(button);
    Log log;
    // The title is read while the event is being sent. The log must show the highlighted title, so
    // the button has to change its state before it calls its touch-down actions.
    button->addAction([&](UIControl* c, UIEvent*) { log.add("down " + static_cast<UIButton*>(c)->currentTitle()); },
                      UIControlEventTouchDown);
    button->addAction([&](UIControl*, UIEvent*) { log.add("up inside"); }, UIControlEventTouchUpInside);
    button->addAction([&](UIControl*, UIEvent*) { log.add("up outside"); }, UIControlEventTouchUpOutside);

    EXPECT_EQ(button->titleForState(UIControlStateSelected), "买入") << "a state without its own title shows the normal one";
    // Only the normal colour was set, so the fallback holds for colours as well as for titles.
    EXPECT_EQ(button->titleColorForState(UIControlStateHighlighted), UIColor::redColor());
    EXPECT_EQ(button->imageView()->image(), UIImage::imageNamed("buy.png"));
    EXPECT_LT(button->imageView()->frame().origin.x, button->titleLabel()->frame().origin.x) << "picture, then title";

    tap(centreOf(button.get()));
    // take() hands over the lines and leaves the log empty, so each later check lists only what
    // happened since the one before.
    EXPECT_EQ(log.take(), (Lines{"down 按下", "up inside"}));
    // A finger that leaves the button (and its margin) lets go outside.
    drag(centreOf(button.get()), CGPointMake(500, 500), 3);
    // Touch down is reported as before, but the release gives the outside event in place of the
    // inside one, never both.
    EXPECT_EQ(log.take(), (Lines{"down 按下", "up outside"}));
    // A disabled button must send nothing, not even touch down.
    button->setEnabled(false);
    tap(centreOf(button.get()));
    EXPECT_TRUE(log.lines.empty());
}

namespace {
// Counts the calls that reach it. Being Trackable, it can be passed to addTarget as a plain
// pointer and destroyed while the button still has it registered.
struct Target : Trackable {
    int hits = 0;
    void hit() { ++hits; }
};
}  // namespace

TEST_F(UIKitTest, AControlNeverCallsATargetThatIsGone) {
    auto button = UIButton::buttonWithType(UIButtonTypeRoundedRect);
    button->setFrame(CGRectMake(0, 100, 100, 40));
    window->addSubview(button);
    // Held by a unique_ptr so that the test can end its life between two taps while the button
    // lives on.
    auto target = std::make_unique<Target>();
    button->addTarget(target.get(), &Target::hit, UIControlEventTouchUpInside);
    tap(centreOf(button.get()));
    EXPECT_EQ(target->hits, 1);
    target.reset();
    tap(centreOf(button.get()));  // must not reach the freed target
    // The entry itself must be gone, not merely skipped when the event is sent.
    EXPECT_EQ(button->targetCount(UIControlEventTouchUpInside), 0);
}

// Which actions a removal takes: a target's own, or with no target every
// action of those events, those added without a target too.
TEST_F(UIKitTest, RemovingTargetsTakesTheirActionsAndNoTargetTakesAll) {
    struct Case {
        const char* what;
        bool noTarget;  // remove with no target, else target a
        unsigned events;
        // Each count is 0 or 1, as every action is registered once and the button is tapped once.
        int aHits, bHits, ownerless;  // after one tap
    };
    const Case cases[] = {
        {"target a, all events", false, UIControlEventAllEvents, 0, 1, 1},
        {"target a, another event", false, UIControlEventValueChanged, 1, 1, 1},
        {"no target, touch up inside", true, UIControlEventTouchUpInside, 0, 0, 0},
        {"no target, another event", true, UIControlEventValueChanged, 1, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto button = UIButton::buttonWithType(UIButtonTypeCustom);
        button->setFrame(CGRectMake(0, 100, 100, 40));
        window->addSubview(button);
        // Declared after the button and so destroyed before it at the end of each pass. They are
        // new for each case, which starts the hit counts at zero.
        Target a, b;
        int ownerless = 0;
        button->addTarget(&a, &Target::hit, UIControlEventTouchUpInside);
        button->addTarget(&b, &Target::hit, UIControlEventTouchUpInside);
        // An action added without a target belongs to neither a nor b, so removing a must leave it
        // in place.
        button->addAction([&](UIControl*, UIEvent*) { ++ownerless; }, UIControlEventTouchUpInside);
        button->removeTarget(c.noTarget ? nullptr : &a, c.events);
        tap(centreOf(button.get()));
        EXPECT_EQ(a.hits, c.aHits);
        EXPECT_EQ(b.hits, c.bHits);
        EXPECT_EQ(ownerless, c.ownerless);
        // With one tap per case, the sum of the hits is also the number of actions still
        // registered: 0 + 1 + 1 = 2 once target a is removed.
        EXPECT_EQ(button->targetCount(UIControlEventTouchUpInside), c.aHits + c.bHits + c.ownerless);
        // The next case puts its button on the same spot, so this one has to leave the window or
        // the two would compete for the tap.
        button->removeFromSuperview();
    }
}

TEST_F(UIKitTest, ImageViewsPlaceTheirImageByContentMode) {
    QImage red(10, 10, QImage::Format_ARGB32_Premultiplied);
    red.fill(Qt::red);
    auto view = New<UIImageView>(CGRectMake(0, 0, 40, 40));
    // A 10 by 10 image in a 40 by 40 view leaves background visible in every mode that does not
    // scale, and the white background makes it easy to tell from the red.
    view->setImage(platform::graphics::makeImage(red));
    view->setBackgroundColor(UIColor::whiteColor());
    window->addSubview(view);
    struct Case {
        UIViewContentMode mode;
        QPoint inside, outside;
    };
    // Unscaled, the image covers pixels 15 to 24 when centred, 0 to 9 at the top left and 30 to 39
    // at the bottom right, and the points are chosen well inside or outside these ranges. Scaled
    // to fill, it leaves no outside, which the negative point marks.
    const Case cases[] = {
        {UIViewContentModeScaleToFill, QPoint(2, 38), QPoint(-1, -1)},
        {UIViewContentModeCenter, QPoint(20, 20), QPoint(5, 5)},
        {UIViewContentModeTopLeft, QPoint(2, 2), QPoint(20, 20)},
        {UIViewContentModeBottomRight, QPoint(37, 37), QPoint(20, 20)},
    };
    for (const Case& c : cases) {
        view->setContentMode(c.mode);
        const QImage shown = grabView(view.get());
        // The mask drops the alpha byte, so only red, green and blue are compared.
        EXPECT_EQ(shown.pixel(c.inside) & 0xFFFFFF, 0xFF0000u) << "mode " << c.mode;
        if (c.outside.x() >= 0) {
            EXPECT_EQ(shown.pixel(c.outside) & 0xFFFFFF, 0xFFFFFFu) << "mode " << c.mode;
        }
    }
    EXPECT_FALSE(view->isUserInteractionEnabled());
    // Stretchable caps keep the corners.
    QImage frame(9, 9, QImage::Format_ARGB32_Premultiplied);
    frame.fill(Qt::blue);
    // Only the centre pixel is green. With caps of 4, columns and rows 0 to 3 and 5 to 8 stay
    // fixed and just this pixel is stretched.
    frame.setPixel(4, 4, qRgb(0, 255, 0));
    // The loop left the view in bottom-right mode, in which the image would not be stretched at
    // all.
    view->setContentMode(UIViewContentModeScaleToFill);
    view->setImage(platform::graphics::makeImage(frame)->stretchableImageWithLeftCapWidth(4, 4));
    const QImage stretched = grabView(view.get());
    // Point (2, 2) lies in the fixed 4-pixel corner. Plain scaling of 9 pixels to 40 would also
    // give blue here, so the next check is the one that tells the two apart by the size of the
    // middle.
    EXPECT_EQ(stretched.pixel(2, 2) & 0xFFFFFF, 0x0000FFu);
    EXPECT_EQ(stretched.pixel(20, 20) & 0xFFFFFF, 0x00FF00u) << "the middle pixel fills the middle";
}

namespace {

// Counts its drawings: a view lying under others.
class CountedView : public platform::UIView {
public:
    int draws = 0;
    // Paints nothing itself; the count alone tells whether painting reached this view.
    void drawRect(CGRect) override { ++draws; }
};

// The format has an alpha channel even when the picture is opaque, so opacity can be found only
// from the pixels. fill() takes the raw premultiplied value, which equals plain ARGB for the fully
// opaque and fully clear colours passed here; a half transparent colour would need converting
// first.
QImage plainPicture(int w, int h, QRgb fill) {
    QImage picture(w, h, QImage::Format_ARGB32_Premultiplied);
    picture.fill(fill);
    return picture;
}

}  // namespace

// A picture that covers its view with opaque pixels hides what lies under
// it: Qt paints nothing there. Anything less leaves the view below drawn.
TEST_F(UIKitTest, AnOpaquePictureCoveringItsViewSparesThePaintingOfWhatLiesUnder) {
    const QImage opaque = plainPicture(64, 48, qRgb(0, 128, 0));
    QImage holed = opaque;
    // The last pixel of the picture is the only clear one, so a test for opacity that stops early
    // or takes samples would miss it.
    holed.setPixel(63, 47, qRgba(0, 0, 0, 0));
    struct Case {
        const char* what;
        QImage picture;
        UIViewContentMode mode;
        double alpha;
        bool stretchable;
        // The expected verdict: true means that the view below must not be drawn at all.
        bool covered;
    };
    // The picture is 64 by 48, the same 4:3 shape as the 400 by 300 view, so filling by aspect
    // covers it exactly. Each uncovered case breaks one condition alone: a clear pixel, a mode
    // that leaves a border, a translucent view, or a stretchable image, which does not count as
    // covering even though its pixels are opaque.
    const Case cases[] = {
        {"opaque, scaled to fill", opaque, platform::UIViewContentModeScaleToFill, 1.0, false, true},
        {"opaque, filled by aspect", opaque, platform::UIViewContentModeScaleAspectFill, 1.0, false, true},
        {"one clear pixel", holed, platform::UIViewContentModeScaleToFill, 1.0, false, false},
        {"opaque, centred and smaller", opaque, platform::UIViewContentModeCenter, 1.0, false, false},
        {"opaque, half transparent view", opaque, platform::UIViewContentModeScaleToFill, 0.5, false, false},
        {"opaque, stretchable caps", opaque, platform::UIViewContentModeScaleToFill, 1.0, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto under = New<CountedView>(CGRectMake(0, 0, 400, 300));
        window->addSubview(under);
        under->setNeedsDisplay();
        auto cover = New<UIImageView>(CGRectMake(0, 0, 400, 300));
        auto image = platform::graphics::makeImage(c.picture);
        cover->setImage(c.stretchable ? image->stretchableImageWithLeftCapWidth(4, 4) : image);
        cover->setContentMode(c.mode);
        cover->setAlpha(c.alpha);
        window->addSubview(cover);
        // Reset just before the grab, so that drawing done while the views were set up does not
        // count.
        under->draws = 0;
        (void)grabView(window.get());
        // Compares two truth values: a covered view must have been drawn zero times, an uncovered
        // one at least once.
        EXPECT_EQ(under->draws == 0, c.covered);
        if (c.covered) {
            // Skipping the lower view is right only if the picture really is painted, so the
            // centre must show its green (128, or 0x80).
            EXPECT_EQ(grabView(window.get()).pixel(200, 150) & 0xFFFFFF, 0x008000u);
        }
        // Both views go before the next case, or an older cover could hide the new view below and
        // falsify its count.
        cover->removeFromSuperview();
        under->removeFromSuperview();
    }
}

// Covering follows the picture shown: a see-through picture set later, or
// one shown while highlighted, lets the view under it be drawn again.
TEST_F(UIKitTest, ThePictureShownDecidesWhetherTheViewUnderIsDrawn) {
    auto under = New<CountedView>(CGRectMake(0, 0, 200, 100));
    window->addSubview(under);
    under->setNeedsDisplay();
    auto cover = New<UIImageView>(CGRectMake(0, 0, 200, 100));
    cover->setImage(platform::graphics::makeImage(plainPicture(20, 10, qRgb(255, 0, 0))));
    window->addSubview(cover);
    // Sets the count to zero, repaints the whole window and returns the drawings of the lower
    // view. The checks ask only for none or at least one, so they do not depend on how often a
    // repaint draws.
    auto drawsOnRepaint = [&] {
        under->draws = 0;
        (void)grabView(window.get());
        return under->draws;
    };
    EXPECT_EQ(drawsOnRepaint(), 0);
    // A fully clear picture: merely having it set must not change whether the view covers.
    cover->setHighlightedImage(platform::graphics::makeImage(plainPicture(20, 10, qRgba(0, 0, 0, 0))));
    EXPECT_EQ(drawsOnRepaint(), 0) << "the highlighted picture shows only while highlighted";
    cover->setHighlighted(true);
    EXPECT_GE(drawsOnRepaint(), 1);
    // Covering must also come back when the highlight ends, not only be lost when it begins.
    cover->setHighlighted(false);
    EXPECT_EQ(drawsOnRepaint(), 0);
    // Half the width leaves x from 100 to 200 open, although the picture is as opaque as before.
    cover->setFrame(CGRectMake(0, 0, 100, 100));
    EXPECT_GE(drawsOnRepaint(), 1) << "a smaller cover leaves part of the view below";
    cover->setFrame(CGRectMake(0, 0, 200, 100));
    // The frame is full size again, so only the lack of a picture can let the lower view through.
    cover->setImage(nullptr);
    EXPECT_GE(drawsOnRepaint(), 1);
}


TEST_F(UIKitTest, ASliderFollowsItsThumbAndIgnoresTouchesBesideIt) {
    // A width of 223 gives the thumb's centre 200 points of travel, so one point of drag is worth
    // half a unit on the scale of 0 to 100.
    auto slider = New<UISlider>(CGRectMake(100, 100, 223, 23));
    slider->setMinimumValue(0);
    slider->setMaximumValue(100);
    slider->setValue(50);
    window->addSubview(slider);
    std::vector<double> values;
    slider->addAction([&](UIControl* c, UIEvent*) { values.push_back(static_cast<UISlider*>(c)->value()); },
                      UIControlEventValueChanged);
    // The slider is asked for its own thumb rectangle at value 50, so the touch lands on the thumb
    // without the test repeating the layout rules.
    const CGRect thumb = slider->thumbRectForBounds(slider->bounds(), slider->trackRectForBounds(slider->bounds()), 50);
    const CGPoint onThumb = slider->convertPointToView(CGPointMake(CGRectGetMidX(thumb), 11), nullptr);
    drag(onThumb, CGPointMake(onThumb.x + 50, onThumb.y), 5);
    ASSERT_FALSE(values.empty());
    // 50 of 200 points is a quarter of the range, or 25 units, added to the starting 50.
    EXPECT_NEAR(slider->value(), 75, 0.5) << "half the 200-point track is 50";
    // The last report must carry the final value, as a listener that reads only the events would
    // otherwise end up out of step.
    EXPECT_DOUBLE_EQ(values.back(), slider->value());
    values.clear();
    // The thumb now stands at 75, far to the right of local x 20, so this drag starts on the bare
    // track.
    drag(slider->convertPointToView(CGPointMake(20, 11), nullptr), CGPointMake(300, 111), 3);
    EXPECT_TRUE(values.empty()) << "a touch beside the thumb does not move it";
    // A value beyond the maximum is held to 100 and not refused.
    slider->setValue(500);
    EXPECT_EQ(slider->value(), 100);
}

TEST_F(UIKitTest, SwitchesAndSegmentsChangeOnTouchAndReportIt) {
    // The size is given as zero: the switch sets its own 79 by 27, on which centreOf() depends for
    // the taps below.
    auto sw = New<UISwitch>(CGRectMake(100, 100, 0, 0));
    auto segments = New<UISegmentedControl>(CGRectMake(100, 200, 300, 30), std::vector<std::string>{"股市焦点", "资讯中心", "内部交易"});
    window->addSubview(sw);
    window->addSubview(segments);
    Log log;
    sw->addAction([&](UIControl*, UIEvent*) { log.add(sw->isOn() ? "on" : "off"); }, UIControlEventValueChanged);
    segments->addAction([&](UIControl*, UIEvent*) { log.add("segment " + std::to_string(segments->selectedSegmentIndex())); },
                        UIControlEventValueChanged);
    EXPECT_EQ(sw->frame().size, CGSizeMake(79, 27));
    tap(centreOf(sw.get()));
    tap(centreOf(sw.get()));
    sw->setOn(true);  // by code: nobody hears
    EXPECT_TRUE(sw->isOn());
    // Three segments share 300 points, 100 each, so an offset of 150 is the middle of segment 1
    // and 250 the middle of segment 2.
    tap(CGPointMake(100 + 150, 215));
    tap(CGPointMake(100 + 150, 215));  // the selected segment again: no change
    segments->setEnabled(false, 2);
    tap(CGPointMake(100 + 250, 215));
    // Five taps and one call by code give only three lines: setOn(), the repeated tap and the tap
    // on the disabled segment stay silent.
    EXPECT_EQ(log.take(), (Lines{"on", "off", "segment 1"}));
    EXPECT_EQ(segments->selectedSegmentIndex(), 1);
}

TEST_F(UIKitTest, SegmentTitlesTakeTheirOwnColoursAndFont) {
    auto segments = New<UISegmentedControl>(CGRectMake(100, 260, 200, 30), std::vector<std::string>{"公司公告", "新闻信息"});
    window->addSubview(segments);
    segments->setSelectedSegmentIndex(0);
    segments->setTintColor(UIColor::darkGrayColor());
    segments->setSegmentedControlStyle(UISegmentedControlStyleBar);
    // In bytes this is about (252, 187, 107), well inside the limits used by the pixel counts
    // below. White has too much green and blue to pass them.
    const UIColor orange = UIColor::colorWithRed(0.988, 0.733, 0.42, 1);
    segments->setTitleFont(UIFont::boldSystemFontOfSize(14));
    segments->setTitleColor(orange, 0);
    segments->setTitleColor(UIColor::whiteColor(), 1);
    segments->setTitleColor(orange, 5);  // no such segment: nothing
    // An index outside the segments gives an empty optional, both above and below the range.
    EXPECT_FALSE(segments->titleColorForSegmentAtIndex(5));
    EXPECT_FALSE(segments->titleColorForSegmentAtIndex(-1));
    // Orange text is drawn in the first segment only.
    const QImage shown = grabView(segments.get());
    // Counts the orange pixels in columns x0 up to but not including x1. It reads the image
    // grabbed above, so a later change of colour does not show in it. The limits are wide enough
    // to take in many of the blended pixels at the edges of the glyphs.
    auto orangePixels = [&](int x0, int x1) {
        int n = 0;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = x0; x < x1; ++x) {
                const QColor c = shown.pixelColor(x, y);
                n += c.red() > 200 && c.green() > 140 && c.green() < 220 && c.blue() < 150;
            }
        return n;
    };
    // Two segments of equal width meet in the middle, so each half of the image holds one title.
    const int half = shown.width() / 2;
    EXPECT_GT(orangePixels(0, half), 5);
    EXPECT_EQ(orangePixels(half, shown.width()), 0);
    // Without a colour of its own the lit segment is white again.
    segments->setTitleColor(std::nullopt, 0);
    // A new grab is needed because the earlier image still shows the orange title; the same limits
    // are then applied to the first half of this one.
    const QImage plain = grabView(segments.get());
    int left = 0;
    for (int y = 0; y < plain.height(); ++y)
        for (int x = 0; x < half; ++x) {
            const QColor c = plain.pixelColor(x, y);
            left += c.red() > 200 && c.green() > 140 && c.green() < 220 && c.blue() < 150;
        }
    EXPECT_EQ(left, 0);
}

namespace {

// One column of account kinds, or a second of periods.
struct Choices : UIPickerViewDataSource, UIPickerViewDelegate {
    // The outer index is the column and the inner one the row. The callbacks read it live, so a
    // change in the number of columns needs reloadAllComponents() before the picker is used again.
    std::vector<std::vector<std::string>> columns{{"资金帐号", "上海A股", "深圳A股", "上海B股", "深圳B股", "客户号"}};
    // Not owned. It must be set before a wheel can report, as didSelectRow() uses it without a
    // check.
    Log* log = nullptr;
    int numberOfComponentsInPickerView(UIPickerView*) override { return static_cast<int>(columns.size()); }
    int numberOfRowsInComponent(UIPickerView*, int c) override { return static_cast<int>(columns[c].size()); }
    // Both indexes must lie within the counts reported above.
    std::string titleForRow(UIPickerView*, int row, int c) override { return columns[c][row]; }
    void didSelectRow(UIPickerView*, int row, int c) override {
        log->add("column " + std::to_string(c) + " row " + std::to_string(row) + " " + columns[c][row]);
    }
};

}  // namespace

TEST_F(UIKitTest, APickerTurnsItsWheelsByDragOrTapAndReportsWhenTheyStop) {
    Log log;
    Choices choices;
    choices.log = &log;
    // The picker spans y 100 to 316, so its middle row is centred at 208, and rows are 44 points
    // high. The fixed touch points below are worked out from these two numbers.
    auto picker = New<UIPickerView>(CGRectMake(100, 100, 320, 216));
    picker->setDataSource(&choices);
    picker->setDelegate(&choices);
    window->addSubview(picker);
    EXPECT_EQ(picker->numberOfComponents(), 1);
    EXPECT_EQ(picker->selectedRowInComponent(0), 0);
    // Two rows up: 88 points.
    drag(CGPointMake(260, 208 + 44), CGPointMake(260, 208 - 44), 8, 0.02);
    EXPECT_TRUE(log.lines.empty()) << "the wheel is still turning";
    // The selection is reported once the wheel has come to rest, so the clock has to run on before
    // the log is read.
    loop->advance(0.3);
    // Moving the finger up from 252 to 164 brings later rows to the middle: 88 / 44 = 2, from row
    // 0 to row 2.
    EXPECT_EQ(log.take(), Lines{"column 0 row 2 深圳A股"});
    // A tap one row below the middle.
    tap(CGPointMake(260, 208 + 44));
    loop->advance(0.3);
    // A point 44 below the middle lies on the next row, so the tap moves the wheel from row 2 to
    // row 3.
    EXPECT_EQ(log.take(), Lines{"column 0 row 3 上海B股"});
    // By code: nobody hears; past the end: nothing changes.
    picker->selectRow(5, 0, false);
    picker->selectRow(9, 0, false);
    EXPECT_EQ(picker->selectedRowInComponent(0), 5);
    EXPECT_TRUE(log.lines.empty());
    drag(CGPointMake(260, 108), CGPointMake(260, 10), 8, 0.02);  // past the last row
    loop->advance(0.3);
    // The drag of 98 points would pass the end by more than two rows; the wheel comes back to row
    // 5. As the row is unchanged nothing is reported, which the next take() confirms by listing
    // the second column alone.
    EXPECT_EQ(picker->selectedRowInComponent(0), 5);

    choices.columns.push_back({"日线", "周线", "月线"});
    picker->reloadAllComponents();
    ASSERT_EQ(picker->numberOfComponents(), 2);
    const CGRect second = picker->rectForComponent(1);
    // This point is local to the picker, where the middle row is at 108 (half of 216), so 108 + 44
    // is again one row further on.
    tap(picker->convertPointToView(CGPointMake(CGRectGetMidX(second), 108 + 44), nullptr));
    loop->advance(0.3);
    EXPECT_EQ(log.take(), Lines{"column 1 row 1 周线"});
    EXPECT_EQ(picker->selectedRowInComponent(0), 5) << "the other wheel stays";
}

TEST_F(UIKitTest, ADatePickerReadsItsWheelsInItsTimeZoneAndKeepsToItsLimits) {
    auto picker = New<UIDatePicker>(CGRectMake(100, 100, 320, 216));
    picker->setLocale("zh_Hans_CN");
    picker->setTimeZone("Asia/Shanghai");
    picker->setDatePickerMode(UIDatePickerModeDate);
    // The minimum is midnight at the start of the 15th, which matters when the last turn below is
    // held to it.
    picker->setMinimumDate(shanghai(2024, 1, 15));
    picker->setDate(shanghai(2024, 5, 31, 9, 30));
    window->addSubview(picker);
    int changes = 0;
    picker->addAction([&](UIControl*, UIEvent*) { ++changes; }, UIControlEventValueChanged);
    UIPickerView* wheels = picker->pickerView();
    ASSERT_EQ(wheels->numberOfComponents(), 3);
    // Row 0 of the year wheel is 2024, the year of the minimum date. Months and days count from
    // one, so row 4 is May and row 30 the 31st.
    EXPECT_EQ(wheels->delegate()->titleForRow(wheels, 0, 0), "2024年") << "year, month, day in Chinese";
    EXPECT_EQ(wheels->delegate()->titleForRow(wheels, 4, 1), "5月");
    EXPECT_EQ(wheels->delegate()->titleForRow(wheels, 30, 2), "31日");
    // Turns a wheel by a number of rows: a tap for the neighbours, a drag further.
    auto turn = [&](int component, int rows) {
        const CGRect r = wheels->rectForComponent(component);
        const CGPoint c = wheels->convertPointToView(CGPointMake(CGRectGetMidX(r), 108), nullptr);
        // Two rows are 88 points, still inside the 108 between the middle and the picker's edge,
        // so they can be tapped directly. The signs differ because a later row is tapped below the
        // middle but dragged upwards: four rows back means a drag of 176 points down.
        if (std::abs(rows) <= 2)
            tap(CGPointMake(c.x, c.y + rows * 44));
        else
            drag(c, CGPointMake(c.x, c.y - rows * 44), 10, 0.02);
        // Each turn waits for the wheel to settle, so the next one starts from a resting row and
        // changes are counted one by one.
        loop->advance(0.3);
    };
    turn(1, 1);  // May -> June, which has no 31st
    // The day is cut to the length of the new month while the time of 9:30 stays.
    EXPECT_EQ(picker->date(), shanghai(2024, 6, 30, 9, 30));
    EXPECT_EQ(wheels->selectedRowInComponent(2), 29);
    turn(1, -4);  // June -> February; the 30th becomes the 29th (a leap year)
    EXPECT_EQ(picker->date(), shanghai(2024, 2, 29, 9, 30));
    // The day stays at 29 and does not go back to the 31st: the shortened day is the date now, and
    // the earlier one is not remembered.
    turn(1, -1);  // January 29th is allowed
    turn(2, -2);  // January 27th, fine
    turn(2, -4);  // January 23rd
    turn(2, -3);  // January 20th
    turn(2, -3);  // the 17th
    turn(2, -3);  // the 14th is before the minimum: held to the 15th
    // January 14th at 9:30 lies before the minimum, so the date becomes the minimum itself, and
    // with it the time becomes midnight.
    EXPECT_EQ(picker->date(), shanghai(2024, 1, 15));
    // The wheel must follow the corrected date: row 14 is the 15th.
    EXPECT_EQ(wheels->selectedRowInComponent(2), 14);
    // Eight turns and one report for each, including those where the day was shortened or held to
    // the limit.
    EXPECT_EQ(changes, 8);

    picker->setDatePickerMode(UIDatePickerModeTime);
    picker->setMinuteInterval(5);
    picker->setDate(shanghai(2024, 3, 1, 14, 7));
    // With an interval of 5 the row is 7 / 5 rounded down, so 1. Two rows further is row 3, or
    // minute 15.
    EXPECT_EQ(wheels->selectedRowInComponent(1), 1) << "14:07 shows the 05 row";
    turn(1, 2);
    EXPECT_EQ(picker->date(), shanghai(2024, 3, 1, 14, 15));
    picker->setMinuteInterval(7);
    // 60 is not a multiple of 7. The result is 1 and not the earlier 5, so a refused interval
    // resets the setting.
    EXPECT_EQ(picker->minuteInterval(), 1) << "an interval that does not divide an hour is not taken";
}

TEST_F(UIKitTest, ASpinnerTurnsOnTheClockAndHidesWhenStopped) {
    auto spinner = New<UIActivityIndicatorView>(CGRectMake(10, 10, 0, 0), UIActivityIndicatorViewStyleWhiteLarge);
    window->addSubview(spinner);
    // The size comes from the style, whatever the frame says.
    EXPECT_EQ(spinner->frame().size, CGSizeMake(37, 37));
    EXPECT_TRUE(spinner->isHidden());
    spinner->startAnimating();
    EXPECT_FALSE(spinner->isHidden());
    const int phase = spinner->phase();
    loop->advance(0.25);
    // A quarter of a second moves the spinner 3 of its 12 steps, so a full turn takes one second.
    // The remainder covers a start near the end of the cycle.
    EXPECT_EQ(spinner->phase(), (phase + 3) % 12);
    spinner->stopAnimating();
    EXPECT_TRUE(spinner->isHidden());
    loop->advance(1);
    EXPECT_EQ(spinner->phase(), (phase + 3) % 12);

    auto progress = New<UIProgressView>(CGRectMake(10, 100, 200, 0));
    // The height is fixed at 9, though the frame asks for 0.
    EXPECT_EQ(progress->frame().size.height, 9);
    // Progress is held to the range 0 to 1 at both ends.
    progress->setProgress(1.7);
    EXPECT_EQ(progress->progress(), 1.0);
    progress->setProgress(-1);
    EXPECT_EQ(progress->progress(), 0.0);
}

TEST_F(UIKitTest, AToolbarSharesTheSpaceLeftAmongFlexibleSpaces) {
    auto toolbar = New<UIToolbar>(CGRectMake(0, 0, 320, 44));
    window->addSubview(toolbar);
    auto left = std::make_shared<UIBarButtonItem>("查询", UIBarButtonItemStyleBordered);
    auto right = std::make_shared<UIBarButtonItem>("确定", UIBarButtonItemStyleDone);
    auto flex = std::make_shared<UIBarButtonItem>(UIBarButtonSystemItemFlexibleSpace);
    // The single flexible space takes the width that the two buttons leave over, which pushes them
    // to opposite ends of the 320 points.
    toolbar->setItems({left, flex, right});
    UIView* l = left->barView(true).get();
    UIView* r = right->barView(true).get();
    EXPECT_LT(l->frame().origin.x, 10);
    EXPECT_GT(CGRectGetMaxX(r->frame()), 310);
    int pressed = 0;
    // The action is set after the toolbar has laid out its items, so the view already built must
    // still reach it.
    right->setAction([&](UIBarButtonItem*) { ++pressed; });
    tap(centreOf(r));
    EXPECT_EQ(pressed, 1);
    right->setEnabled(false);
    // The view is asked for again after the item has changed, so that the tap goes by the item's
    // present view and not by r.
    tap(centreOf(right->barView(true).get()));
    EXPECT_EQ(pressed, 1);
}

namespace {
struct SearchWatcher : UISearchBarDelegate {
    // Not owned, and to be set before the bar can call back.
    Log* log = nullptr;
    void textDidChange(UISearchBar*, const std::string& text) override { log->add("text " + text); }
    // Reads the text from the bar and not from an argument, so the bar must already hold what was
    // typed when it reports the search.
    void searchBarSearchButtonClicked(UISearchBar* bar) override { log->add("search " + bar->text()); }
    void searchBarCancelButtonClicked(UISearchBar*) override { log->add("cancel"); }
};
}  // namespace

TEST_F(UIKitTest, ASearchBarReportsTypingTheSearchKeyAndCancel) {
    Log log;
    SearchWatcher watcher;
    watcher.log = &log;
    // The height of 0 is replaced by the bar's own 44, as checked below.
    auto bar = New<UISearchBar>(CGRectMake(0, 0, 320, 0));
    bar->setShowsCancelButton(true);
    bar->setPlaceholder("搜索股票...");
    bar->setDelegate(&watcher);
    window->addSubview(bar);
    EXPECT_EQ(bar->frame().size.height, 44);
    // Typing needs the focus, so the test stops here if the bar cannot take it.
    ASSERT_TRUE(bar->becomeFirstResponder());
    QTest::keyClicks(lineEditOf(bar->searchField()), "60");
    QTest::keyClick(lineEditOf(bar->searchField()), Qt::Key_Return);
    tap(centreOf(bar->cancelButton()));
    // The text is reported once for each key, with the whole text so far. Neither Return nor
    // Cancel adds a text line of its own.
    EXPECT_EQ(log.take(), (Lines{"text 6", "text 60", "search 60", "cancel"}));
    bar->resignFirstResponder();
}

namespace {
// Records both stages of a sheet's end with the button index: the click, and the dismissal that
// follows it.
struct SheetWatcher : UIActionSheetDelegate {
    Log* log = nullptr;
    void actionSheet(UIActionSheet*, int index) override { log->add("clicked " + std::to_string(index)); }
    void actionSheetDidDismiss(UIActionSheet*, int index) override { log->add("dismissed " + std::to_string(index)); }
};
}  // namespace

TEST_F(UIKitTest, AnActionSheetNumbersItsButtonsAndAnOutsideTouchCancels) {
    Log log;
    SheetWatcher watcher;
    watcher.log = &log;
    // With no destructive button, the other buttons are numbered first and the cancel button last:
    // "95555" is 0 and cancel is 1.
    auto sheet = std::make_shared<UIActionSheet>("拨打电话", &watcher, std::string("Cancel"), std::nullopt,
                                                 std::vector<std::string>{"95555"});
    EXPECT_EQ(sheet->buttonTitleAtIndex(0), "95555");
    EXPECT_EQ(sheet->cancelButtonIndex(), 1);
    auto host = New<UIView>(CGRectMake(0, 0, 1024, 768));
    window->addSubview(host);
    sheet->showFromRect(CGRectMake(900, 30, 60, 30), host.get(), false);
    ASSERT_TRUE(sheet->isVisible());
    // Button views carry the tag 1000 plus their index, so 1001 would be the cancel button. It
    // keeps its index although it has no view here.
    EXPECT_EQ(sheet->sheetView()->viewWithTag(1001), nullptr) << "the cancel button is not drawn";
    // A point far from the sheet, which is shown from a rectangle near the top right. The touch
    // counts as a press of cancel and reports index 1.
    tap(CGPointMake(100, 600));
    // The click is reported at once, but the dismissal only after the closing animation, so the
    // log is read on both sides of finishAnimations().
    EXPECT_EQ(log.take(), (Lines{"clicked 1"}));
    finishAnimations();
    EXPECT_EQ(log.take(), (Lines{"dismissed 1"}));
    EXPECT_FALSE(sheet->isVisible());

    // The same sheet is shown a second time, so dismissing it must leave it ready for use.
    sheet->showInView(host.get());
    UIView* number = sheet->sheetView()->viewWithTag(1000);
    ASSERT_NE(number, nullptr);
    tap(centreOf(number));
    finishAnimations();
    EXPECT_EQ(log.take(), (Lines{"clicked 0", "dismissed 0"}));

    // With a destructive button the order is destructive 0, the others 1 and 2, and cancel 3. The
    // numbers are fixed when the sheet is made, so it need not be shown or have a delegate.
    auto withDestructive = std::make_shared<UIActionSheet>("", nullptr, std::string("取消"), std::string("删除"),
                                                           std::vector<std::string>{"加入自选", "移出自选"});
    EXPECT_EQ(withDestructive->destructiveButtonIndex(), 0);
    EXPECT_EQ(withDestructive->firstOtherButtonIndex(), 1);
    EXPECT_EQ(withDestructive->cancelButtonIndex(), 3);
}
