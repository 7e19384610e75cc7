// The form's ON/OFF switch in a window: its layout, taps that toggle it with
// the 0.3 s slide, and who is told.
#include "platform/graphics/UIImage.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "shell/QMBUIBaseSwitch.h"
#include "ui/UITestSupport.h"

#include <gtest/gtest.h>

using platform::New;

namespace {

// Keeps the state read from the sender at the moment of each call, so the list shows how often the
// switch told its delegate and what it reported.
class Listener : public QMBUIBaseSwitchDelegate {
public:
    void UIBaseSwitchChange(QMBUIBaseSwitch* sender) override { states.push_back(sender->isOn()); }
    std::vector<bool> states;
};

// The switch covers x 165 to 285 and y 2 to 40 of the window. It is given the listener's bare
// address, and the listener is declared before the control so that it is destroyed after it.
class BaseSwitchTest : public uitest::UIKitTest {
protected:
    void SetUp() override {
        UIKitTest::SetUp();
        control = New<QMBUIBaseSwitch>(CGRectMake(165, 2, 120, 38));
        window->addSubview(control);
        control->setDelegate(&listener);
    }
    void TearDown() override {
        // Lets go of the test's own reference before the base takes the window down.
        control.reset();
        UIKitTest::TearDown();
    }
    Listener listener;
    std::shared_ptr<QMBUIBaseSwitch> control;
};

// Compares exactly, with no tolerance, which works because the expected frames are whole numbers.
bool sameRect(CGRect a, CGRect b) {
    return a.origin.x == b.origin.x && a.origin.y == b.origin.y && a.size.width == b.size.width &&
           a.size.height == b.size.height;
}

}  // namespace

TEST_F(BaseSwitchTest, StartsOnWithTheSliderOverTheOffText) {
    EXPECT_TRUE(control->isOn());
    EXPECT_TRUE(sameRect(control->imgViewBG()->frame(), CGRectMake(0, 0, 120, 38)));
    // Each half is 120 / 2 = 60 wide; while the switch is on, the slider covers the right one and
    // leaves "ON" in view.
    EXPECT_TRUE(sameRect(control->imgSlider()->frame(), CGRectMake(60, 0, 60, 38)));
    EXPECT_TRUE(sameRect(control->lblOn()->frame(), CGRectMake(0, 0, 60, 38)));
    EXPECT_TRUE(sameRect(control->lblOff()->frame(), CGRectMake(60, 0, 60, 38)));
    EXPECT_EQ(control->lblOn()->text(), "ON");
    EXPECT_EQ(control->lblOff()->text(), "OFF");
    const auto& views = control->subviews();
    ASSERT_FALSE(views.empty());
    EXPECT_EQ(views.back().get(), control->imgSlider()) << "the slider lies over the texts";
}

TEST_F(BaseSwitchTest, ATapTogglesWithASlideAndTellsTheDelegateAfterwards) {
    // The point is (35, 18) inside the control, in its left half. The second tap uses the same
    // point and toggles back, so the side that is touched does not matter.
    tap(CGPointMake(200, 20));
    EXPECT_FALSE(control->isOn());
    // The frame already holds its final value while the slide is still running; only the delegate
    // has to wait.
    EXPECT_TRUE(sameRect(control->imgSlider()->frame(), CGRectMake(0, 0, 60, 38)));
    EXPECT_TRUE(listener.states.empty()) << "told when the slide ends";
    // Just past the 0.3 s of the slide.
    loop->advance(0.31);
    finishAnimations();
    EXPECT_EQ(listener.states, std::vector<bool>{false});
    tap(CGPointMake(200, 20));
    finishAnimations();
    EXPECT_EQ(listener.states, (std::vector<bool>{false, true}));
}

TEST_F(BaseSwitchTest, SettingWithoutAnimationTellsNobody) {
    control->setOn(false, false);
    finishAnimations();
    EXPECT_FALSE(control->isOn());
    EXPECT_TRUE(sameRect(control->imgSlider()->frame(), CGRectMake(0, 0, 60, 38)));
    EXPECT_TRUE(listener.states.empty());
    // With the second argument left out the change is animated, and the delegate is told even
    // though no tap took place.
    control->setOn(true);
    finishAnimations();
    EXPECT_EQ(listener.states, std::vector<bool>{true});
}

TEST_F(BaseSwitchTest, TextsAndColoursChangeTheLabelsOnly) {
    control->setOnText("开");
    control->setOffText("关");
    EXPECT_EQ(control->lblOn()->text(), "开");
    EXPECT_EQ(control->lblOff()->text(), "关");
    // The public members keep their first values, so the labels are the place to read the current
    // texts.
    EXPECT_EQ(control->onText, "ON");
    EXPECT_EQ(control->offText, "OFF");
    control->InitFrame(CGRectMake(0, 0, 200, 40));
    EXPECT_EQ(control->lblOn()->text(), "开") << "a new layout only re-frames";
    // Half of the new width: 200 / 2 = 100.
    EXPECT_TRUE(sameRect(control->lblOff()->frame(), CGRectMake(100, 0, 100, 40)));
}
