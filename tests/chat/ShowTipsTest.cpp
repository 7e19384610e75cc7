// The chat's unread badge: its text and red count drawn after the icon,
// 12 points further right in landscape, and the icon blinking every half
// second while the engine holds waiting system messages.
#include "ChatUiTestSupport.h"
#include "chat/QMBUIIMShowTips.h"
#include "platform/graphics/UIFont.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/QtViews.h"

#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>

using platform::New;
using platform::UIColor;
using platform::UIFont;
using platform::UIImage;

namespace {

// Drives the unread badge in two ways: one step called directly, whose drawing is examined pixel
// by pixel, and steps run by the flash timer on the test's own loop. The waiting messages sit in
// the engine, and the badge takes over their number only when a step runs. Tests therefore set the
// messages first, then make a step, then read the count, the number of steps and the icon.
class ShowTipsTest : public chattest::ChatUiTestBase {
protected:
    void SetUp() override {
        ChatUiTestBase::SetUp();
        shipToBundle({QMBUIIMShowTips::kIconImage, QMBUIIMShowTips::kIconFlashImage,
                      QMBUIIMShowTips::kPortraitBackground, QMBUIIMShowTips::kLandscapeBackground});
    }
    void TearDown() override {
        // A test can end before it has made a badge. An existing one leaves the window and is
        // released before the base tear-down ends the engine's state.
        if (badge) badge->removeFromSuperview();
        badge.reset();
        // Fake and missing pictures are set through static calls and would otherwise carry over
        // into the next test.
        UIImage::clearFakeImages();
        ChatUiTestBase::TearDown();
    }
    std::shared_ptr<QMBUIIMShowTips> makeBadge(CGRect frame) {
        auto view = New<QMBUIIMShowTips>(frame);
        // On white, the pixel checks can tell the badge's icon and text from what lies behind
        // them.
        view->setBackgroundColor(UIColor::whiteColor());
        window->addSubview(view);
        return view;
    }
    // Replaces the waiting messages instead of adding to them, so wait(0) empties the list. The
    // badge is not told and notices at its next step.
    void wait(int messages) {
        engine->m_ayShowMsg.clear();
        for (int i = 0; i < messages; ++i) engine->m_ayShowMsg.push_back("text " + std::to_string(i) + "|title");
    }
    bool iconLit() const { return badge->imgTips() == UIImage::imageNamed(QMBUIIMShowTips::kIconFlashImage); }

    std::shared_ptr<QMBUIIMShowTips> badge;
};

// Accepts only strong red: (255, 0, 0) passes, while a pale edge pixel such as (255, 128, 128)
// does not.
bool isRed(QRgb p) { return qRed(p) > 190 && qGreen(p) < 70 && qBlue(p) < 70; }
// The fake pictures' plate and rim.
bool isPlate(QRgb p) { return qGray(p) < 170 && std::abs(qRed(p) - qBlue(p)) < 8; }

}  // namespace

TEST_F(ShowTipsTest, DrawsTheRedCountAfterTheIconInBothOrientations) {
    struct Case {
        const char* name;
        bool landscape;
        CGRect frame;
        bool iconPicture;  // false: the bundle has no icon, 30 x 26 is kept free
        int expectedIconX;
    };
    const Case cases[] = {
        {"landscape column", true, CGRectMake(0, 420, 199, 38), true, 12},
        {"portrait strip", false, CGRectMake(268, 150, 100, 41), true, 0},
        {"landscape without icon", true, CGRectMake(0, 420, 199, 38), false, 12},
        {"portrait without icon", false, CGRectMake(268, 150, 100, 41), false, 0},
    };
    const UIFont font = UIFont::boldSystemFontOfSize(QMBUIIMShowTips::kFontSize);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UIImage::clearFakeImages();
        // Without background pictures only the white fill lies behind the text, and the colour
        // counts below are not disturbed.
        UIImage::setMissingImage(QMBUIIMShowTips::kPortraitBackground);
        UIImage::setMissingImage(QMBUIIMShowTips::kLandscapeBackground);
        if (c.iconPicture) {
            // 24 x 20 differs from the 30 x 26 kept free without a picture, so the text's position
            // shows which of the two widths was used.
            UIImage::setFakeImage(QMBUIIMShowTips::kIconImage, CGSizeMake(24, 20));
            UIImage::setFakeImage(QMBUIIMShowTips::kIconFlashImage, CGSizeMake(24, 20));
        } else {
            UIImage::setMissingImage(QMBUIIMShowTips::kIconImage);
            UIImage::setMissingImage(QMBUIIMShowTips::kIconFlashImage);
        }
        // The old badge must leave the window before the pointer is overwritten, or it would stay
        // there beside the new one.
        if (badge) badge->removeFromSuperview();
        badge = makeBadge(c.frame);
        badge->setDeviceLandscape(c.landscape);
        badge->setPIMData(engine);
        wait(3);
        // Makes one step by hand; the flash timer is not needed to bring the count up to date.
        badge->FlashMsgTips();
        ASSERT_EQ(badge->msgCount(), "3");
        EXPECT_EQ(QMBUIIMShowTips::TipsText(badge->msgCount()), "你有3条未读信息");

        const QImage shot = grabView(badge.get()).convertToFormat(QImage::Format_RGB32);
        // The positions below take one image pixel for one point, so a scaled picture must stop
        // the test here.
        ASSERT_EQ(shot.width(), static_cast<int>(c.frame.size.width));
        const int height = shot.height();
        const double iconWidth = c.iconPicture ? 24 : QMBUIIMShowTips::kIconWidth;

        // The icon: the plate's leftmost column and its top row.
        int plateLeft = -1, plateTop = -1;
        // Columns are searched from the left, so the first hit is the leftmost one. The break
        // leaves only the inner loop; the condition on plateLeft ends the outer one.
        for (int x = 0; x < shot.width() && plateLeft < 0; ++x)
            for (int y = 0; y < height; ++y)
                if (isPlate(shot.pixel(x, y))) {
                    plateLeft = x;
                    break;
                }
        if (c.iconPicture) {
            EXPECT_EQ(plateLeft, c.expectedIconX);
            for (int y = 0; y < height && plateTop < 0; ++y)
                if (isPlate(shot.pixel(c.expectedIconX + 2, y))) plateTop = y;
            // For the 38-point column this is (38 - 20) / 2 = 9. The 41-point strip gives 10.5,
            // where the tolerance allows row 10 or 11.
            EXPECT_NEAR(plateTop, (height - 20) / 2.0, 0.5) << "vertically centred";
        } else {
            EXPECT_EQ(plateLeft, -1) << "no icon drawn";
        }

        // The red count: after the icon and "你有", and nowhere else.
        int redLeft = shot.width(), redRight = -1, redCount = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < shot.width(); ++x)
                if (isRed(shot.pixel(x, y))) {
                    ++redCount;
                    redLeft = std::min(redLeft, x);
                    redRight = std::max(redRight, x);
                }
        // Has to stop the test: without any red pixel redLeft stays at the image width and
        // redRight at -1, and both range checks below would pass.
        ASSERT_GT(redCount, 10) << "the count is drawn in red";
        // In landscape the text starts at 12 + 24 = 36 with the picture and at 12 + 30 = 42
        // without it; the width of "你有" is added to that. The checks allow one pixel on either
        // side for rounding and soft glyph edges.
        const double countX = c.expectedIconX + iconWidth + font.sizeWithText("你有").width;
        EXPECT_GE(redLeft, static_cast<int>(countX) - 1);
        EXPECT_LE(redRight, static_cast<int>(countX + font.sizeWithText("3").width) + 1);
        // The brown text lies around it: ink left of the count, past the icon.
        int brown = 0;
        for (int y = 0; y < height; ++y)
            for (int x = static_cast<int>(c.expectedIconX + iconWidth); x < static_cast<int>(countX) - 1; ++x) {
                const QRgb p = shot.pixel(x, y);
                // Brown here means darker than the white ground, with red leading blue by more
                // than 20, which leaves out grey pixels.
                if (qRed(p) < 160 && qRed(p) > qBlue(p) + 20) ++brown;
            }
        EXPECT_GT(brown, 10) << "\"你有\" in the text colour";
        testsupport::saveScreenshot(shot, std::string("chat_badge_") + (c.landscape ? "landscape" : "portrait") +
                                              (c.iconPicture ? "" : "_noicon") + ".png");
    }
}

TEST_F(ShowTipsTest, TheIconBlinksEveryHalfSecondWhileMessagesWait) {
    badge = makeBadge(CGRectMake(0, 420, 199, 38));
    badge->setPIMData(engine);
    EXPECT_EQ(badge->msgCount(), "0") << "before the first step";
    EXPECT_FALSE(badge->isFlashTimerRunning());
    badge->setShowFlash(true);
    ASSERT_TRUE(badge->isFlashTimerRunning());
    EXPECT_FALSE(iconLit());

    wait(3);
    struct Step {
        int waiting;  // messages in the engine before the step
        std::string count;
        int showTimes;
        bool lit;
    };
    // The icon is lit after odd steps and at rest after even ones. A step that finds no messages
    // sets the number of steps back to 0, so the next message lights the icon at once, whatever
    // the state was before.
    const Step steps[] = {
        {3, "3", 1, true}, {3, "3", 2, false}, {4, "4", 3, true}, {4, "4", 4, false}, {4, "4", 5, true},
        // None left: the count falls to 0 and the icon rests.
        {0, "0", 0, false}, {0, "0", 0, false}, {2, "2", 1, true},
    };
    int i = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE("step " + std::to_string(i++));
        wait(s.waiting);
        // The two parts add up to one period of half a second, so each entry of the table sees one
        // step.
        loop->advance(0.49);
        loop->advance(0.01);
        EXPECT_EQ(badge->msgCount(), s.count);
        EXPECT_EQ(badge->showTimes(), s.showTimes);
        EXPECT_EQ(iconLit(), s.lit);
    }

    // Switching on again changes nothing; switching off rests the icon.
    badge->setShowFlash(true);
    // Still 1 from the last step: a restart would have set it back.
    EXPECT_EQ(badge->showTimes(), 1);
    EXPECT_TRUE(iconLit());
    badge->setShowFlash(false);
    EXPECT_FALSE(badge->isFlashTimerRunning());
    EXPECT_EQ(badge->showTimes(), 0);
    EXPECT_FALSE(iconLit());
    wait(5);
    loop->advance(2.0);
    // Two seconds would hold four steps. The count stays at the last one read, although five
    // messages are waiting and the step number was reset.
    EXPECT_EQ(badge->msgCount(), "2") << "no steps while off";
}

TEST_F(ShowTipsTest, WithoutAnEngineItDoesNothingAndItsTimerGoesWithIt) {
    badge = makeBadge(CGRectMake(0, 420, 199, 38));
    badge->setShowFlash(true);
    loop->advance(1.0);
    // Two periods have passed with the timer on, yet without an engine a step leaves count and
    // step number at 0.
    EXPECT_EQ(badge->msgCount(), "0");
    EXPECT_EQ(badge->showTimes(), 0);

    // An engine that goes first is not read any more.
    auto own = New<QMBIMLoginAndUserInfoData>();
    own->m_ayShowMsg = {"a|b"};
    badge->setPIMData(own.get());
    loop->advance(0.5);
    EXPECT_EQ(badge->msgCount(), "1");
    own.reset();
    // The badge does not own the engine, and its pointer turns null when the engine is destroyed.
    EXPECT_EQ(badge->pIMData(), nullptr);
    loop->advance(0.5);
    // A step without an engine leaves the last values alone, unlike an engine with no messages,
    // which sets both to 0.
    EXPECT_EQ(badge->msgCount(), "1");
    EXPECT_EQ(badge->showTimes(), 1);

    const std::size_t timers = loop->pendingCount();
    // The badge must leave the window as well as the fixture's pointer for it to be destroyed.
    badge->removeFromSuperview();
    badge.reset();
    EXPECT_EQ(loop->pendingCount(), timers - 1) << "the blink timer stops with the badge";
    // A timer left behind would fire within this second and call into the destroyed badge.
    loop->advance(1.0);
}

TEST_F(ShowTipsTest, TheOrientationPicksTheBackground) {
    badge = makeBadge(CGRectMake(0, 420, 199, 38));
    EXPECT_EQ(badge->imgBG(), UIImage::imageNamed(QMBUIIMShowTips::kPortraitBackground)) << "portrait until told";
    // Two missing pictures would also compare equal, so the comparison above means something only
    // if the picture exists.
    ASSERT_TRUE(badge->imgBG()) << "the bundle has the badge's pictures";
    badge->setDeviceLandscape(true);
    EXPECT_TRUE(badge->deviceLandscape());
    EXPECT_EQ(badge->imgBG(), UIImage::imageNamed(QMBUIIMShowTips::kLandscapeBackground));
    badge->setDeviceLandscape(false);
    EXPECT_EQ(badge->imgBG(), UIImage::imageNamed(QMBUIIMShowTips::kPortraitBackground));
    EXPECT_EQ(badge->imgTips(), UIImage::imageNamed(QMBUIIMShowTips::kIconImage));
    // iconLit compares with this picture, so it must be found for the lit and the resting icon to
    // differ.
    ASSERT_TRUE(UIImage::imageNamed(QMBUIIMShowTips::kIconFlashImage));
}
