// The colour editor: components from a colour, sliders and fields, the input
// filter, the gradient bars drawn line by line, and what OK and cancel report.
#include "platform/ui/QtViews.h"
#include "settings/QMBColorSetSubView.h"
#include "../ui/UITestSupport.h"

#include <QImage>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using platform::NSRange;
using platform::New;
using platform::UIColor;
using platform::UIControlEventEditingChanged;
using platform::UIControlEventValueChanged;
using platform::UITextField;
using platform::grabView;

namespace {

// Checks the colour editor from its stored value through to its pixels. A colour set on the editor
// spreads to sliders, fields and bars, and a slider or field event runs the other way and rebuilds
// the colour. OK and cancel are judged by what this receiver hears: pairs of the id given with the
// delegate and the chosen colour. The editor's own OK reports after a short delay, so those tests
// advance the loop, while the popup reports at once. The drawing tests grab a view and sample its
// pixels.
class Receiver : public QMBCChooseColorMsg {
public:
    void OnColorChange(Trackable* sender, std::uint32_t id, std::int32_t color) override {
        (void)sender;
        heard.push_back({id, color});
    }
    std::vector<std::pair<std::uint32_t, std::int32_t>> heard;
};

class ColourEditorTest : public uitest::UIKitTest {
protected:
    void SetUp() override {
        UIKitTest::SetUp();
        editor = New<QMBColorSetSubView>(CGRectMake(0, 0, 300, 230));
        window->addSubview(editor);
    }
    void TearDown() override {
        // The test's own reference goes before the base class takes down what the editor was shown
        // in.
        editor.reset();
        UIKitTest::TearDown();
    }
    std::shared_ptr<QMBColorSetSubView> editor;
    Receiver receiver;
};

TEST_F(ColourEditorTest, StartsWhiteWithoutReceiver) {
    EXPECT_EQ(editor->color(), 0xFFFFFF);
    EXPECT_EQ(editor->colorID(), 0xFFFFFFFFu);
    EXPECT_EQ(editor->m_delegate.get(), nullptr);
    ASSERT_TRUE(editor->m_tbToolbar);
    // The toolbar starts at 372, far below the editor's own height of 230.
    EXPECT_EQ(editor->m_tbToolbar->frame(), CGRectMake(0, 372, 320, 44));
}

TEST_F(ColourEditorTest, ColourSetsSlidersFieldsAndBars) {
    editor->setShowInfo("上涨");
    // Splits into 255, 128 and 0: three different values, so swapped components would show.
    editor->setRGBValue(0xFF8000, true);
    EXPECT_EQ(editor->m_SliderR->value(), 255);
    EXPECT_EQ(editor->m_SliderG->value(), 128);
    EXPECT_EQ(editor->m_SliderB->value(), 0);
    EXPECT_EQ(editor->m_TextFieldR->text(), "255");
    EXPECT_EQ(editor->m_TextFieldG->text(), "128");
    EXPECT_EQ(editor->m_TextFieldB->text(), "0");
    EXPECT_EQ(editor->m_ImageView->m_nColorData, 0xFF8000);
    // Each bar holds the colour with its own component cleared, because the bar itself supplies
    // that one. Red removed leaves 0x008000, green removed 0xFF0000, and blue was 0 already.
    EXPECT_EQ(editor->m_ImageViewR->m_nColorData, 0x008000);
    EXPECT_EQ(editor->m_ImageViewG->m_nColorData, 0xFF0000);
    EXPECT_EQ(editor->m_ImageViewB->m_nColorData, 0xFF8000);
    EXPECT_EQ(editor->m_LabelMsg->text(), "上涨");
    // Without refresh the fields keep what they show.
    editor->setRGBValue(0x010203, false);
    EXPECT_EQ(editor->m_TextFieldR->text(), "255");
    // The flag governs the refresh of the fields, not the stored colour.
    EXPECT_EQ(editor->color(), 0x010203);
}

TEST_F(ColourEditorTest, SliderRebuildsTheColourAndFields) {
    editor->setRGBValue(0x000000, true);
    // The fraction is cut off, not rounded: 200.7 counts as 200 both in the colour and in the
    // field.
    editor->m_SliderG->setValue(200.7);
    // Setting the value from code is followed by the event a drag would send; the editor listens
    // to the event.
    editor->m_SliderG->sendActionsForControlEvents(UIControlEventValueChanged);
    EXPECT_EQ(editor->color(), 200 << 8);
    EXPECT_EQ(editor->m_TextFieldG->text(), "200");
}

TEST_F(ColourEditorTest, FieldTextIsBoundedAndRewritten) {
    // Too large a number is held at 255, an empty field counts as 0 and leading zeros go. The last
    // case does not fit in 32 bits and must still end at 255 instead of wrapping round.
    const struct {
        const char* typed;
        const char* shown;
        int red;
    } cases[] = {
        {"300", "255", 255}, {"", "0", 0}, {"007", "7", 7}, {"128", "128", 128}, {"99999999999", "255", 255},
    };
    for (const auto& c : cases) {
        // Starts each case from red 0 and green 255, so nothing carries over and a change to green
        // would be noticed.
        editor->setRGBValue(0x00FF00, true);
        editor->m_TextFieldR->setText(c.typed);
        editor->m_TextFieldR->sendActionsForControlEvents(UIControlEventEditingChanged);
        EXPECT_EQ(editor->m_TextFieldR->text(), c.shown) << c.typed;
        // The shift binds tighter than the or: for 128 the expected colour is 0x80FF00.
        EXPECT_EQ(editor->color(), c.red << 16 | 0x00FF00) << c.typed;
        EXPECT_EQ(editor->m_TextFieldG->text(), "255");
    }
}

TEST_F(ColourEditorTest, InputFilter) {
    // The range is location and length. With length 0 the text is inserted, and it must be made of
    // digits and leave at most three: "1" plus "234" is refused, and so is an empty insert. With a
    // length above 0 the change passes, even "x" over one digit.
    const struct {
        const char* before;
        NSRange range;
        const char* insert;
        bool allowed;
    } cases[] = {
        {"12", {2, 0}, "3", true},    {"123", {3, 0}, "4", false},  {"1", {1, 0}, "a", false},
        {"1", {1, 0}, "-", false},    {"", {0, 0}, "", false},      {"1", {1, 0}, "234", false},
        {"123", {0, 3}, "", true},    {"123", {1, 1}, "x", true},   {"", {0, 0}, "255", true},
        {"", {0, 0}, "2 5", false},
    };
    for (const auto& c : cases) {
        editor->m_TextFieldB->setText(c.before);
        // Asks the filter directly; the field's text stays as set, so each case depends only on
        // its own row.
        EXPECT_EQ(editor->shouldChangeCharactersInRange(editor->m_TextFieldB.get(), c.range, c.insert), c.allowed)
            << c.before << " + " << c.insert;
    }
    // Through the keyboard: a fourth digit is refused.
    editor->setRGBValue(0, true);
    UITextField* field = editor->m_TextFieldB.get();
    // Only a field that has the focus takes typed text, and typing is what runs each key through
    // the filter.
    ASSERT_TRUE(field->becomeFirstResponder());
    // The refresh above wrote "0", which would take up one of the three places.
    field->setText("");
    for (const char* key : {"2", "5", "5", "5"}) field->insertText(key);
    EXPECT_EQ(field->text(), "255");
    // Three accepted digits make 255 in the blue component, the lowest byte.
    EXPECT_EQ(editor->color(), 255);
}

TEST_F(ColourEditorTest, OKReportsLaterCancelNever) {
    // The 7 comes back unchanged with the colour, so one receiver can serve several editors.
    editor->setDelegate(&receiver, 7);
    editor->setRGBValue(0x112233, true);
    editor->OnCancel();
    // Waits far longer than the delay of OK, to show that cancel has not scheduled a report.
    loop->advance(1);
    EXPECT_TRUE(receiver.heard.empty());
    EXPECT_EQ(editor->superview(), nullptr);

    // Cancel took the editor out of the window, so it is put back before OK is tried.
    window->addSubview(editor);
    editor->OnOK();
    EXPECT_EQ(editor->superview(), nullptr);
    // The view goes at once but the report comes later: nothing after 0.05 seconds, one after
    // 0.11.
    loop->advance(0.05);
    EXPECT_TRUE(receiver.heard.empty());
    loop->advance(0.06);
    ASSERT_EQ(receiver.heard.size(), 1u);
    EXPECT_EQ(receiver.heard[0], std::make_pair(7u, 0x112233));
}

TEST_F(ColourEditorTest, PopupReportsEditorColourOnOKOnly) {
    // The editor gets an id but no receiver, so what is heard below can come only from the popup,
    // which reads colour and id from the editor.
    editor->setDelegate(nullptr, 9);
    editor->setRGBValue(0x445566, true);
    auto popup = VQUIDropColorsetView::initWithFrame(CGRectMake(0, 0, 300, 500), editor);
    popup->setDelegate(static_cast<QMBCChooseColorMsg*>(&receiver));
    popup->showInView(window.get(), 3, CGRectZero, 1);
    EXPECT_TRUE(editor->isDescendantOfView(popup.get()));
    popup->OnCancel();
    EXPECT_TRUE(receiver.heard.empty());
    // Cancel closed the popup; showing it again proves that it can be reused with the same editor.
    popup->showInView(window.get(), 3, CGRectZero, 1);
    popup->OnOK();
    // No loop time passes here, unlike with the editor's own OK.
    ASSERT_EQ(receiver.heard.size(), 1u);
    EXPECT_EQ(receiver.heard[0], std::make_pair(9u, 0x445566));
    EXPECT_EQ(popup->superview(), nullptr);
}

// The red bar of (r, 128, 0): red rises left to right, green and blue stay.
TEST_F(ColourEditorTest, RedBarRunsFromZeroToNearlyFull) {
    auto bar = New<QMBColorDrawView>(CGRectMake(0, 0, 103, 14));
    // The red part is masked out because the bar runs through it; 0x008000 is what stays constant.
    bar->setColor(0xFF8000 & ~0xFF0000, QMBColorDrawView::kModeRed);
    window->addSubview(bar);
    QImage picture = grabView(bar.get()).convertToFormat(QImage::Format_RGB32);
    // The grab may have more pixels than points, so positions in points are scaled before a pixel
    // is read.
    const double scale = picture.width() / 103.0;
    auto at = [&](double x) { return QColor(picture.pixel(static_cast<int>(x * scale), static_cast<int>(7 * scale))); };
    const QColor left = at(2.5);
    const QColor right = at(100.5);  // 5n lines 0.2 apart span about n points from x = 2
    EXPECT_LE(left.red(), 30);
    EXPECT_GE(right.red(), 220);
    EXPECT_NEAR(left.green(), 128, 3);
    EXPECT_NEAR(right.green(), 128, 3);
    EXPECT_EQ(left.blue(), 0);
    // Halfway along: (52 - 2) / 100 of 255 is about 127.
    EXPECT_NEAR(at(52).red(), 127, 8);
}

// A bar 3 points wide draws its border only; an unknown mode draws nothing.
TEST_F(ColourEditorTest, NarrowBarDrawsOnlyItsBorder) {
    auto narrow = New<QMBColorDrawView>(CGRectMake(0, 0, 3, 20));
    narrow->setColor(0x00FF00, QMBColorDrawView::kModeBlue);
    narrow->setBackgroundColor(UIColor::whiteColor());
    window->addSubview(narrow);
    QImage picture = grabView(narrow.get()).convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            // The white ground is full of green too; low red is what tells a green line from it.
            const QColor c(picture.pixel(x, y));
            EXPECT_FALSE(c.green() > 200 && c.red() < 100) << x << "," << y;
        }
    auto other = New<QMBColorDrawView>(CGRectMake(0, 0, 40, 20));
    // 0x104 is not a mode the view knows, so the centre must keep the ground colour.
    other->setColor(0xFF0000, 0x104);
    other->setBackgroundColor(UIColor::whiteColor());
    window->addSubview(other);
    QImage blank = grabView(other.get()).convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(QColor(blank.pixel(blank.width() / 2, blank.height() / 2)), QColor(Qt::white));
}

// What the picture is for: the caption, the colour in the swatch, each bar
// running through its component with the other two kept, each thumb at its
// component's share of the track and the numbers in the fields.
TEST_F(ColourEditorTest, ThePictureShowsTheColourItsBarsThumbsAndNumbers) {
    editor->setShowInfo("分时价格线");
    editor->setRGBValue(0xFF8000, true);
    // Runs the work still queued by the two setters before the picture is taken.
    loop->runPending();
    const QImage picture = grabView(editor.get());
    testsupport::saveScreenshot(picture, "colour_editor.png");
    using testsupport::colourAt;
    using testsupport::colourText;
    const QColor back(38, 38, 38);  // the editor's 15 % white
    // A point right of the caption, so it shows the bare ground.
    EXPECT_TRUE(testsupport::coloursAlike(colourAt(picture, CGPointMake(295, 20)), back, 2));
    const CGRect caption = testsupport::boundsUnlike(picture, CGRectMake(10, 4, 280, 24), back);
    EXPECT_GT(caption.size.width, 60) << "five characters: " << testsupport::rectText(caption);
    EXPECT_GT(testsupport::pixelsLike(picture, CGRectMake(10, 4, 280, 24), Qt::white, 48), 30) << "in white";
    const QColor swatch = colourAt(picture, CGPointMake(150, 52));
    EXPECT_TRUE(testsupport::coloursAlike(swatch, QColor(0xFF, 0x80, 0x00), 2)) << colourText(swatch);
    // Counts pixels that differ, so a single gap inside the swatch fails.
    EXPECT_EQ(testsupport::pixelsUnlike(picture, CGRectMake(12, 34, 276, 36), QColor(0xFF, 0x80, 0x00), 2), 0)
        << "filled to its border";
    struct Bar {
        const char* name;
        double y;  // the row's top
        QColor left, right;
        int value;
        const char* digits;
    };
    // left and right are the colour with that row's component at 0 and at 255, the other two
    // unchanged.
    const Bar bars[] = {
        {"red", 80, QColor(0, 128, 0), QColor(255, 128, 0), 255, "255"},
        {"green", 128, QColor(255, 0, 0), QColor(255, 255, 0), 128, "128"},
        {"blue", 176, QColor(255, 128, 0), QColor(255, 128, 255), 0, "0"},
    };
    // Filled in row order and compared after the loop, because the "0" that serves as the measure
    // belongs to the last row.
    double digitsWidth[3] = {};
    for (std::size_t i = 0; i < 3; ++i) {
        const Bar& b = bars[i];
        SCOPED_TRACE(b.name);
        const QColor left = colourAt(picture, CGPointMake(13, b.y + 7));
        const QColor right = colourAt(picture, CGPointMake(216, b.y + 7));
        EXPECT_TRUE(testsupport::coloursAlike(left, b.left, 12)) << colourText(left);
        EXPECT_TRUE(testsupport::coloursAlike(right, b.right, 12)) << colourText(right);
        // The thumb, white on the slider below its bar, 23 points wide on a 210-point track.
        const CGRect white = testsupport::boundsLike(picture, CGRectMake(10, b.y + 16, 210, 28), Qt::white, 16);
        // Stops here if no thumb is found, since the middle of an empty rectangle would mean
        // nothing.
        ASSERT_GT(white.size.width, 15) << "the thumb is drawn";
        // The thumb's middle travels 210 - 23 = 187 points, starting half a thumb in from the
        // left. For 128 the share is 0.50, which puts the middle near 115; the tolerance of 0.03
        // is about 5.6 points.
        EXPECT_NEAR((CGRectGetMidX(white) - 10 - 11.5) / (210 - 23), b.value / 255.0, 0.03)
            << "thumb across " << testsupport::rectText(white);
        const CGRect field = CGRectMake(234, b.y + 10, 52, 24);
        EXPECT_TRUE(testsupport::coloursAlike(colourAt(picture, CGPointMake(284, b.y + 22)), Qt::white, 2));
        // The wide tolerance leaves out the pale edges of the digits.
        const CGRect number = testsupport::boundsUnlike(picture, field, Qt::white, 96);
        EXPECT_GT(number.size.height, 8) << b.digits << " written: " << testsupport::rectText(number);
        digitsWidth[i] = number.size.width;
    }
    EXPECT_GT(digitsWidth[0], 2 * digitsWidth[2]) << "\"255\" is wider than \"0\"";
    EXPECT_GT(digitsWidth[1], 2 * digitsWidth[2]) << "\"128\" is wider than \"0\"";
}

}  // namespace
