// The edition's ON/OFF switch: the form switch with the edition's pictures.
#include "login/QMBUIVQPLSwitch.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/QtViews.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "support/TestSupport.h"
#include "ui/UITestSupport.h"

#include <gtest/gtest.h>

using platform::New;
using platform::UIColor;
using platform::UIImage;

namespace {

class VQPLSwitchTest : public uitest::UIKitTest {};

// Counts the calls, so the test can tell one notification for a tap from none or from two.
class Listener : public QMBUIBaseSwitchDelegate {
public:
    void UIBaseSwitchChange(QMBUIBaseSwitch*) override { ++told; }
    int told = 0;
};

}  // namespace

TEST_F(VQPLSwitchTest, DrawsWithTheEditionsBackgroundAndTogglesLikeTheFormSwitch) {
    auto on = New<QMBUIVQPLSwitch>(CGRectMake(20, 20, 120, 38));
    // The second switch lies 50 points lower, from y 70 to 108. The tap at (80, 89) below is its
    // centre: 20 + 120 / 2 and 70 + 38 / 2.
    auto off = New<QMBUIVQPLSwitch>(CGRectMake(20, 70, 120, 38));
    window->setBackgroundColor(UIColor::colorWithRed(0x1D / 255.0, 0x1D / 255.0, 0x1D / 255.0, 1));
    window->addSubview(on);
    window->addSubview(off);
    EXPECT_TRUE(on->isOn());
    EXPECT_EQ(on->delegate(), nullptr);
    EXPECT_EQ(on->imgViewBG()->image(), UIImage::imageNamed("CUSwitch-C.png"));
    EXPECT_EQ(on->imgSlider()->image(), UIImage::imageNamed("CUSwitch-B.png"));
    // Half of the 120 point width: the slider starts at 60 when on and at 0 when off.
    EXPECT_EQ(on->imgSlider()->frame().origin.x, 60);

    Listener listener;
    off->setDelegate(&listener);
    tap(CGPointMake(80, 89));
    finishAnimations();
    EXPECT_FALSE(off->isOn());
    EXPECT_EQ(off->imgSlider()->frame().origin.x, 0);
    EXPECT_EQ(listener.told, 1);
    loop->runPending();

    const QImage picture = grabView(window.get()).copy(0, 0, 160, 120);
    bool written = false;
    // When this sets `written`, there was nothing to compare with: the test is skipped and the
    // pixel checks below do not run.
    const std::string failure = testsupport::compareWithReference(picture, "vqpl_switch.png", &written);
    if (written) GTEST_SKIP() << "reference written";
    EXPECT_EQ(failure, "");
    // The ON half of the edition's track is red; the OFF slider covers the left half.
    const QRgb onHalf = picture.pixel(45, 39);
    // Both samples are 25 points into their switch at mid height, left of where the slider starts
    // when on.
    EXPECT_GT(qRed(onHalf), 150) << "the ON half shows the red of the edition";
    EXPECT_GT(qGray(picture.pixel(45, 89)), 180) << "the slider lies on the left when off";
}
