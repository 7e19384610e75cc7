// The small controls: tool-bar buttons placed by column, title-bar button
// variants, the stepper, the picker action sheet and the helpers added to
// platform classes.
#include "core/QMBCSystermConfig.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "shell/QMBBarButtonItem.h"
#include "shell/QMBCustomTextFiledView.h"
#include "shell/QMBUIKitAdditions.h"
#include "shell/QMBUINavgationbarView.h"
#include "shell/ShellGlobals.h"
#include "shell/SystemFunctions.h"
#include "shell/VQBaseActionSheet.h"
#include "../ui/UITestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Fixture for controls that read two globals: the title item takes its text from g_pSystermConfig,
// and title-bar buttons choose between dark and light pictures by g_nQMBBlackTitle. Tests set
// these freely, because TearDown puts them back.
class SmallControlsTest : public uitest::UIKitTest {
protected:
    // Drops the config and returns the title style to 1 (dark) before the base class tears down,
    // so the next test starts from the same globals. The OS version globals are not covered here;
    // the picker sheet test restores those itself.
    void TearDown() override {
        g_pSystermConfig.reset();
        g_nQMBBlackTitle = 1;
        UIKitTest::TearDown();
    }
};

// Counts the stepper's reports. The stepper tests compare the count to tell a changed value, which
// is reported, from a repeated one, which is not.
class Heard : public QMBCustomTextFiledDelegate {
public:
    void QMBCustomTextFiledDidEndEditing(QMBCustomTextFiledView*) override { ++count; }
    int count = 0;
};

// Column positions are thirds of a point, such as 58.333 for the second of six, while the tables
// give two decimals. The margin of 0.01 absorbs that rounding.
bool near(double a, double b) { return std::fabs(a - b) < 0.01; }

}  // namespace

// The tag packs the layout into two hex digits: the high one is the number of columns, the low one
// the column counted from 1. The expected x is 5 + (column - 1) * 320 / columns, so 0x62 gives 5 +
// 53.33 = 58.33 and 0x44 gives 5 + 3 * 80 = 245.
TEST_F(SmallControlsTest, BarButtonsSitInTheirColumn) {
    struct Case {
        const char* what;
        std::string title;
        int tag;
        double x, width;
    };
    // Longer Chinese titles widen the button to 35 per character: four take 140, five take 175.
    // "F10" has three characters too but stays at 66. Five characters in the last of six columns
    // would reach from 271.67 to 446.67, so the button moves left to x 175 and ends at 350.
    const Case cases[] = {
        {"six columns, first", "买入", 0x61, 5, 66},       {"six columns, second", "卖出", 0x62, 58.33, 66},
        {"six columns, third", "撤单", 0x63, 111.67, 66},  {"six columns, fourth", "查询", 0x64, 165, 66},
        {"six columns, fifth", "刷新", 0x65, 218.33, 66},  {"six columns, last", "返回", 0x66, 271.67, 66},
        {"column count 0 means six", "返回", 0x06, 271.67, 66},
        {"four columns, last", "确定", 0x44, 245, 80},     {"four columns, first", "确定", 0x41, 5, 80},
        {"F10 keeps the base width", "F10", 0x62, 58.33, 66},
        {"four characters in six columns", "当日委托", 0x62, 58.33, 140},
        {"five characters, last of six: kept inside", "历史成交查", 0x66, 175, 175},
        {"three characters in four columns", "买卖盘", 0x42, 85, 105},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto item = QMBBarButtonItem::initWithTitle(c.title, c.tag, nullptr, [] {});
        // The item has no frame of its own to check; the position lives in the button it carries
        // as custom view. The cast gives null for another kind of view, and the assertion then
        // stops before the first use.
        auto* button = dynamic_cast<platform::UIButton*>(item->customView().get());
        ASSERT_TRUE(button);
        EXPECT_TRUE(near(button->frame().origin.x, c.x)) << button->frame().origin.x;
        EXPECT_EQ(button->frame().origin.y, 4);
        EXPECT_EQ(button->frame().size.width, c.width);
        EXPECT_EQ(button->frame().size.height, 35);
        EXPECT_EQ(item->width(), c.width);
        // Only the low digit, the column, reaches the button: 0x62 becomes tag 2. Code that reads
        // the button's tag can't recover the number of columns from it.
        EXPECT_EQ(button->tag(), c.tag & 0xF);
        EXPECT_EQ(button->titleForState(platform::UIControlStateNormal).value_or(""), c.title);
        EXPECT_EQ(item->GetTitleString(), c.title);
    }
}

// The item watches its target without keeping it alive. Once the target is destroyed a tap does
// nothing, and the item says it has no action any more, although the callback was given.
TEST_F(SmallControlsTest, ABarButtonTapRunsItsActionWhileItsTargetLives) {
    struct Target : platform::Trackable {};
    auto target = std::make_unique<Target>();
    int taps = 0;
    auto item = QMBBarButtonItem::initWithTitle("查询", 0x41, target.get(), [&taps] { ++taps; });
    EXPECT_TRUE(item->IsHaveActionAndDelegate());
    auto* button = dynamic_cast<platform::UIButton*>(item->customView().get());
    button->sendActionsForControlEvents(platform::UIControlEventTouchUpInside);
    EXPECT_EQ(taps, 1);
    // Destroying the target is the only change between the two taps, so the count staying at 1
    // comes from the lost target. The counter is a local of the test and outlives both.
    target.reset();
    button->sendActionsForControlEvents(platform::UIControlEventTouchUpInside);
    EXPECT_EQ(taps, 1) << "the target went";
    EXPECT_FALSE(item->IsHaveActionAndDelegate());
    EXPECT_FALSE(QMBBarButtonItem::initWithTitle("查询", 0x41, nullptr, nullptr)->IsHaveActionAndDelegate());
}

// Tag 0 makes a different item: a disabled text of width 310 with no custom view. The title passed
// in is dropped, and GetTitleString answers empty even though title() has text.
TEST_F(SmallControlsTest, TheTitleItemShowsTheFirmOrTheBrand) {
    g_pSystermConfig = std::make_unique<QMBCSystermConfig>();
    g_pSystermConfig->m_strCompanyName = QMBCHqDataBuffer("QMB证券");
    auto item = QMBBarButtonItem::initWithTitle("忽略", 0, nullptr, nullptr);
    EXPECT_EQ(item->title(), "QMB证券");
    EXPECT_FALSE(item->isEnabled());
    EXPECT_EQ(item->width(), 310);
    EXPECT_FALSE(item->customView());
    EXPECT_EQ(item->GetTitleString(), "");
    // The company name is still set here, so the brand title shows that an apply code of 1 takes
    // precedence over it. The text is chosen when the item is made, hence the new item.
    g_pSystermConfig->m_nApplyCode = 1;
    EXPECT_EQ(QMBBarButtonItem::initWithTitle("", 0, nullptr, nullptr)->title(), QMBBarButtonItem::kBrandTitle);
}

// Side, tag, title and the dark flag together select the button. Each row names what the variant
// must have and, with an empty string or false, what it must lack.
TEST_F(SmallControlsTest, TitleBarButtonVariants) {
    struct Case {
        const char* what;
        std::string title;
        int tag;
        bool left, dark;
        CGRect frame;
        bool titled;
        const char* image;       // normal image, or ""
        const char* background;  // normal background image, or ""
    };
    // Order of the checks matters in a few rows. On the right, the title 关闭 gives the close
    // picture with tag 9, but tag 2 wins over the title and stays plain. On the left, 返回 with tag
    // 5 and any title with tag -100 lead to the same back button.
    const Case cases[] = {
        {"left back with its picture", "行情", 0, true, true, {{0, 7}, {70, 30}}, true, "QMBnavbarback.png",
         "QMBnavbarleftbg.png"},
        {"left 返回", "返回", 5, true, true, {{0, 0}, {50, 44}}, false, "", "QMBnavbarbackbg.png"},
        {"left 返回, light", "返回", 5, true, false, {{0, 0}, {50, 44}}, false, "", "QMBnavbarbackbgwhite.png"},
        {"left -100", "任意", -100, true, true, {{0, 0}, {50, 44}}, false, "", "QMBnavbarbackbg.png"},
        {"left info", "资料", 999, true, true, {{0, 0}, {50, 44}}, false, "QMBCmpInfoFront.png", ""},
        {"left titled", "设置", 8, true, true, {{0, 7}, {70, 30}}, true, "", "QMBnavbarleftbg.png"},
        {"right logo", "", 0, false, true, {{0, 0}, {60, 44}}, false, "QMBnavbarlogbg.png", ""},
        {"right logo, light", "", 0, false, false, {{0, 0}, {60, 44}}, false, "logo.png", ""},
        {"right close by tag", "x", 3, false, true, {{0, 0}, {36, 36}}, false, "QMBButtonClose.png", ""},
        {"right close by title", "关闭", 9, false, true, {{0, 0}, {36, 36}}, false, "QMBButtonClose.png", ""},
        {"right plain", "完成", 2, false, true, {{0, 7}, {50, 30}}, true, "", ""},
        {"right 关闭 with tag 2 stays plain", "关闭", 2, false, true, {{0, 7}, {50, 30}}, true, "", ""},
        {"right button", "确定", 1, false, true, {{0, 7}, {50, 30}}, true, "", "QMBnavbarrightbg.png"},
        {"right information back", "返回", 7, false, true, {{0, 0}, {64, 31}}, false, "QMBInfoBack.png", ""},
        {"right anything else", "确定", 7, false, true, {{0, 0}, {50, 44}}, false, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Has to be set before the button is made, since the picture is picked at that moment.
        g_nQMBBlackTitle = c.dark ? 1 : 0;
        int taps = 0;
        auto button = QMBUINavgationbarView::initWithTitle(c.title, c.tag, nullptr, [&taps] { ++taps; }, c.left);
        EXPECT_EQ(button->frame(), c.frame);
        EXPECT_EQ(button->titleForState(platform::UIControlStateNormal).has_value(), c.titled);
        // Images are compared by pointer, which relies on imageNamed handing out the same object
        // for the same name. The extra null check matters when a picture is missing: both sides
        // would then be null and compare equal. An empty name demands that no image is set.
        auto same = [](const std::shared_ptr<platform::UIImage>& image, const char* name) {
            return *name ? image == platform::UIImage::imageNamed(name) && image != nullptr : image == nullptr;
        };
        EXPECT_TRUE(same(button->imageForState(platform::UIControlStateNormal), c.image));
        EXPECT_TRUE(same(button->backgroundImageForState(platform::UIControlStateNormal), c.background));
        // The whole tag is kept here, negative values included, unlike the tool-bar items that cut
        // it down to the column.
        EXPECT_EQ(button->actionid(), c.tag);
        EXPECT_EQ(button->tag(), c.tag);
        // The target passed was null, and the action still runs. A null target means there is
        // nothing to watch, not that the tap is ignored.
        button->sendActionsForControlEvents(platform::UIControlEventTouchUpInside);
        EXPECT_EQ(taps, 1);
    }
}

// Starts from the defaults of a new stepper, then changes limits and value in a chain: the table
// rows and the steps after them build on the state the previous ones left.
TEST_F(SmallControlsTest, TheStepperKeepsItsValueInRange) {
    auto stepper = platform::New<QMBCustomTextFiledView>(CGRectMake(10, 10, 162, 28));
    window->addSubview(stepper);
    Heard heard;
    EXPECT_EQ(stepper->value, 1.0);
    EXPECT_EQ(stepper->maxValue, FLT_MAX);
    EXPECT_EQ(stepper->textField->text(), "1.00");
    ASSERT_FALSE(stepper->subviews().empty());
    EXPECT_TRUE(dynamic_cast<platform::UIImageView*>(stepper->subviews()[0].get())) << "the background at the back";
    EXPECT_EQ(stepper->decreaseButton->frame(), CGRectMake(3, 4, 27, 20));
    // The two buttons mirror each other: the left one starts 3 from the edge, the right one ends
    // at 132 + 27 = 159, which is 3 short of the width 162.
    EXPECT_EQ(stepper->increaseButton->frame(), CGRectMake(132, 4, 27, 20));
    stepper->delegate = &heard;

    struct Case {
        double min, max, current, value, minAfter;
        const char* shown;
        int reports;
    };
    // Reordering these rows breaks them. Row two repeats 5 and reports nothing. Row five passes -1
    // as minimum, which is ignored, so 2 stays and 0 is raised to 2, the value already held. Row
    // six accepts minimum 0 but ignores maximum -5, so 10 stays and 20 is cut to 10.
    const Case cases[] = {
        {2, 10, 5, 5, 2, "5.00", 1},     {2, 10, 5, 5, 2, "5.00", 0},   {2, 10, 12, 10, 2, "10.00", 1},
        {2, 10, 1, 2, 2, "2.00", 1},     {-1, 10, 0, 2, 2, "2.00", 0},  {0, -5, 20, 10, 0, "10.00", 1},
    };
    for (const Case& c : cases) {
        heard.count = 0;
        stepper->setMinValue(c.min, c.max, c.current);
        EXPECT_EQ(stepper->value, c.value) << c.min << " " << c.max << " " << c.current;
        EXPECT_EQ(stepper->minValue, c.minAfter);
        EXPECT_EQ(stepper->textField->text(), c.shown);
        EXPECT_EQ(heard.count, c.reports);
    }

    stepper->setMinValue(1, 3, 2);
    stepper->moveStep = 0.75;
    // Cleared after setMinValue, because that call moved the value from 10 to 2 and reported it.
    heard.count = 0;
    // The button acts on touch down, not on release as the bar buttons do. The step of 0.75 takes
    // 2 to 2.75.
    stepper->increaseButton->sendActionsForControlEvents(platform::UIControlEventTouchDown);
    EXPECT_EQ(stepper->textField->text(), "2.75");
    stepper->increaseValue();
    EXPECT_EQ(stepper->value, 3) << "capped at the maximum";
    stepper->decreaseValue();
    stepper->decreaseValue();
    stepper->decreaseValue();
    EXPECT_EQ(stepper->value, 1) << "floored at the minimum";
    // One report per change: 2.75, 3 (3.5 capped), 2.25, 1.5 and 1 (0.75 floored). A change at the
    // limit still counts because the value moved.
    EXPECT_EQ(heard.count, 5);
}

// Typing is filtered character by character, but the range is enforced only when editing ends, so
// a number outside it may stand in the field meanwhile.
TEST_F(SmallControlsTest, TheStepperTakesDigitsAndOnePointAndClampsWhatWasTyped) {
    auto stepper = platform::New<QMBCustomTextFiledView>(CGRectMake(10, 10, 162, 28));
    window->addSubview(stepper);
    stepper->setMinValue(1, 50, 10);
    platform::UITextField* field = stepper->textField.get();
    ASSERT_TRUE(field->becomeFirstResponder());
    field->setText("");
    // insertText goes through the stepper's filter, which turns away the letter and the second
    // point: of "4", "a", ".", "5", "." the field keeps "4.5".
    field->insertText("4");
    field->insertText("a");
    field->insertText(".");
    field->insertText("5");
    field->insertText(".");
    EXPECT_EQ(field->text(), "4.5");
    // Both calls only ask and leave the text alone. Position 20 lies beyond the three characters
    // of "4.5", so even a digit is refused there; deleting the one character at 2 is allowed
    // because an empty replacement adds nothing.
    EXPECT_FALSE(stepper->shouldChangeCharactersInRange(field, platform::NSMakeRange(20, 0), "1"));
    EXPECT_TRUE(stepper->shouldChangeCharactersInRange(field, platform::NSMakeRange(2, 1), ""));
    field->resignFirstResponder();
    EXPECT_EQ(stepper->value, 4.5);
    EXPECT_EQ(field->text(), "4.50");

    struct Case {
        const char* typed;
        double value;
        const char* shown;
    };
    const Case cases[] = {{"99", 50, "50.00"}, {"0.5", 1, "1.00"}, {"7", 7, "7.00"}};
    for (const Case& c : cases) {
        // Each row has to begin editing again, since it is the end of editing that reads the text,
        // clamps it and writes it back with two decimals: "99" becomes 50 and "50.00".
        ASSERT_TRUE(field->becomeFirstResponder());
        field->setText(c.typed);
        field->resignFirstResponder();
        EXPECT_EQ(stepper->value, c.value) << c.typed;
        EXPECT_EQ(field->text(), c.shown);
    }
    stepper->setEnable(false);
    EXPECT_FALSE(stepper->increaseButton->isEnabled());
    EXPECT_FALSE(field->isEnabled());
}

// OK and Cancel follow the blank rows, and their positions are read through the static getters.
// The picker's rectangle is computed from the OS version globals, which the test changes by hand.
TEST_F(SmallControlsTest, ThePickerSheetHasFourBlankRowsThenOKAndCancel) {
    auto sheet = std::make_shared<VQBaseActionSheet>("选择", nullptr);
    ASSERT_EQ(sheet->numberOfButtons(), 6);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(sheet->buttonTitleAtIndex(i), "");
    EXPECT_EQ(sheet->buttonTitleAtIndex(VQBaseActionSheet::getOKIndex()), "确定");
    EXPECT_EQ(sheet->buttonTitleAtIndex(VQBaseActionSheet::getCancelIndex()), "取消");
    EXPECT_EQ(sheet->cancelButtonIndex(), 5);
    // Saved because TearDown doesn't restore them. The checks up to the restore are EXPECTs, so a
    // failed one still reaches it; an ASSERT in between would leave the changed version to later
    // tests.
    const auto savedVersion = g_IPhoneOSVer;
    const bool saved4 = g_bIsIPhone4OS;
    g_IPhoneOSVer = 7;
    EXPECT_EQ(VQBaseActionSheet::getShowRect(), CGRectMake(0, 47, 275, 196));
    // Below version 7 the top moves from 47 to 25, and the height then depends on the second flag:
    // 216 with it, 210 without.
    g_IPhoneOSVer = 5;
    g_bIsIPhone4OS = true;
    EXPECT_EQ(VQBaseActionSheet::getShowRect(), CGRectMake(0, 25, 275, 216));
    g_bIsIPhone4OS = false;
    EXPECT_EQ(VQBaseActionSheet::getShowRect(), CGRectMake(0, 25, 275, 210));
    g_IPhoneOSVer = savedVersion;
    g_bIsIPhone4OS = saved4;
}

TEST_F(SmallControlsTest, HelpersOfThePlatformClasses) {
    struct Number {
        double value;
        int places;
        const char* text;
    };
    // Values under the threshold collapse to a bare "0" without decimals: 0.0005, zero and
    // negatives do, while 0.001 is formatted and gives "0.00". The others are rounded to the
    // places asked for, so 12.345 with one place is "12.3".
    const Number numbers[] = {{0.0005, 2, "0"}, {0.001, 2, "0.00"}, {-3, 2, "0"}, {0, 2, "0"},
                              {1.5, 0, "2"},    {12.345, 1, "12.3"}, {3, 3, "3.000"}};
    for (const Number& n : numbers) EXPECT_EQ(QMBStringFromFloatValue(n.value, n.places), n.text) << n.value;

    using Tokens = std::vector<std::string>;
    // Empty pieces are dropped, whether at the ends or between two separators.
    EXPECT_EQ(QMBTokensSeparatedByCharactersFromSet("|a||b|", "|"), (Tokens{"a", "b"}));
    // Separators are whole characters, not bytes. The full-width comma ends in the UTF-8 byte 8C,
    // which also occurs inside 北 (E5 8C 97), so a split by bytes would cut that character apart.
    EXPECT_EQ(QMBTokensSeparatedByCharactersFromSet("深圳，上海;北京", "，;"), (Tokens{"深圳", "上海", "北京"}));
    EXPECT_EQ(QMBTokensSeparatedByCharactersFromSet("", "|"), Tokens{});
    EXPECT_EQ(QMBTokensSeparatedByCharactersFromSet("abc", ""), Tokens{"abc"});

    auto view = platform::New<platform::UIView>(CGRectMake(5, 5, 120, 40));
    view->addSubview(platform::New<platform::UILabel>(CGRectMake(0, 0, 10, 10)));
    platform::UIImage::setFakeImage("背景.png", CGSizeMake(4, 4));
    // The picture goes in below the label that is already there, and fills the view's own area:
    // its origin is 0,0, not the 5,5 the view has in its parent.
    QMBSetupBackgroudImage(view.get(), platform::UIImage::imageNamed("背景.png"));
    ASSERT_EQ(view->subviews().size(), 2u);
    auto* background = dynamic_cast<platform::UIImageView*>(view->subviews()[0].get());
    ASSERT_TRUE(background);
    EXPECT_EQ(background->frame(), CGRectMake(0, 0, 120, 40));
    // A null image changes nothing: it adds no view and doesn't take away the background set
    // before.
    QMBSetupBackgroudImage(view.get(), nullptr);
    EXPECT_EQ(view->subviews().size(), 2u);

    platform::UINavigationItem item("页");
    QMBSetNavigationItemTitle(&item, "标题", platform::UIFont::systemFontOfSize(18), platform::UIColor::whiteColor());
    auto* label = dynamic_cast<platform::UILabel*>(item.titleView().get());
    ASSERT_TRUE(label);
    EXPECT_EQ(label->frame(), CGRectMake(60, 0, 200, 44));
    EXPECT_EQ(label->textAlignment(), platform::UITextAlignment::Center);
    // With a left button present the same call aligns the title left instead of centring it. The
    // title view is fetched anew afterwards, as the earlier pointer may belong to a label that has
    // been replaced.
    item.setLeftBarButtonItem(std::make_shared<platform::UIBarButtonItem>("返回", platform::UIBarButtonItemStylePlain));
    QMBSetNavigationItemTitle(&item, "标题", platform::UIFont::systemFontOfSize(18), platform::UIColor::whiteColor());
    EXPECT_EQ(dynamic_cast<platform::UILabel*>(item.titleView().get())->textAlignment(),
              platform::UITextAlignment::Left);
}
