// The news centre's cards under real drags through the window: the start
// frames of each orientation, the drag bounds, the 50-point threshold that
// decides a slide, the 0.3 s slides, and the drag that pulls the second
// column off the cards over it.
#include "../ui/UITestSupport.h"
#include "news/QMBUIVQPLInfoCards.h"
#include "platform/ui/UIViewController.h"

#include <string>
#include <vector>

using platform::UIAnimationService;
using platform::UIInterfaceOrientation;
using platform::UIInterfaceOrientationLandscapeLeft;
using platform::UIInterfaceOrientationPortrait;
using platform::UITouchPhaseBegan;
using platform::UITouchPhaseEnded;
using platform::UITouchPhaseMoved;
using platform::UIViewController;

namespace {

// Shows the cards in a real window and moves them by touches or by their own slide calls, then
// reads their public frames and flags. A dragged card follows the finger at once, but slides run
// on the test loop, so a test must finish the animations or advance the loop before it reads where
// a card came to rest.
class InfoColumnsCardsTest : public uitest::UIKitTest {
protected:
    void SetUp() override {
        UIKitTest::SetUp();
        root = std::make_shared<UIViewController>();
        window->setRootViewController(root);
        cards.viewshow(root->view(), UIInterfaceOrientationLandscapeLeft);
    }
    void TearDown() override {
        window->setRootViewController(nullptr);
        root.reset();
        UIKitTest::TearDown();
    }
    // ASSERT_TRUE returns only from this helper: if the window refuses to turn, xzView is skipped
    // and the calling test goes on after the recorded failure.
    void rotate(UIInterfaceOrientation orientation) {
        ASSERT_TRUE(window->rotateToInterfaceOrientation(orientation));
        cards.xzView(orientation);
    }
    double centreX() const { return cards.movedCenterView->frame().origin.x; }
    // A sideways drag on the second-level column, by dx after a first half
    // point (the first move of a touch only sets where the card steps from).
    void dragCentre(double dx, bool lift = true) {
        const double y = cards.topInset() + 40;
        // Starting 100 points in from the card's present left edge keeps the touch on the card
        // wherever an earlier drag left it: at 330 for a card at 230, at 148 for one at 48.
        const double x = centreX() + 100;
        window->sendTouch(1, UITouchPhaseBegan, CGPointMake(x, y));
        for (int i = 0; i <= 10; ++i) {
            loop->advance(0.01);
            // There are eleven moves, the first adding only the half point. With dx 300 from x 330
            // they go 330.5, 360.5 and so on to 630.5, which is 300 points of card travel.
            m_last = CGPointMake(x + 0.5 + dx * i / 10, y);
            window->sendTouch(1, UITouchPhaseMoved, m_last);
        }
        // With lift false the finger stays down, so a test can read the cards in mid-drag; it must
        // then call lift() before the next drag, which uses touch 1 again.
        if (lift) window->sendTouch(1, UITouchPhaseEnded, m_last);
    }
    void lift() { window->sendTouch(1, UITouchPhaseEnded, m_last); }

    CGPoint m_last{0, 0};
    std::shared_ptr<UIViewController> root;
    QMBUIVQPLInfoCards cards;
};

TEST_F(InfoColumnsCardsTest, StartFramesOfEachOrientation) {
    const double t = cards.topInset();
    struct Row {
        const char* name;
        UIInterfaceOrientation orientation;
        std::vector<CGRect> containers;  // left, centre, list, content
        CGRect content;
    };
    const std::vector<Row> rows = {
        {"portrait",
         UIInterfaceOrientationPortrait,
         {CGRectMake(0, t, 230, 898), CGRectMake(230, t, 538, 898), CGRectMake(738, t, 568, 898),
          CGRectMake(1276, t, 568, 898)},
         CGRectMake(30, 0, 538, 898)},
        {"landscape",
         UIInterfaceOrientationLandscapeLeft,
         {CGRectMake(0, t, 230, 642), CGRectMake(230, t, 488, 642), CGRectMake(687, t, 518, 642),
          CGRectMake(1175, t, 824, 642)},
         CGRectMake(30, 0, 794, 642)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A wrong place and size set by hand, so that the expected frame has to come from xzView.
        cards.movedCenterView->setFrame(CGRectMake(48, 0, 10, 10));
        rotate(row.orientation);
        EXPECT_EQ(cards.movedLeftView->frame(), row.containers[0]);
        EXPECT_EQ(cards.movedCenterView->frame(), row.containers[1]) << "a slid layout is reset";
        EXPECT_EQ(cards.movedCenterView2->frame(), row.containers[2]);
        EXPECT_EQ(cards.movedRightView->frame(), row.containers[3]);
        // In the container's own coordinates: 30 points stay free at its left edge, so the width
        // is 568 - 30 = 538 in portrait and 824 - 30 = 794 in landscape.
        EXPECT_EQ(cards.rightView->frame(), row.content);
        EXPECT_EQ(cards.centerView->frame().size.width, row.containers[1].size.width);
        EXPECT_FALSE(cards.movedCenterView->isHidden());
        EXPECT_TRUE(cards.movedCenterView2->isHidden());
        EXPECT_TRUE(cards.movedRightView->isHidden());
    }
}

TEST_F(InfoColumnsCardsTest, DraggingTheCentreFarRightLeavesItAlone) {
    struct Row {
        const char* name;
        UIInterfaceOrientation orientation;
        double dx;
        bool separates;
    };
    // From 230: 532 is reached in landscape, 560.83 in portrait.
    const std::vector<Row> rows = {
        {"landscape short", UIInterfaceOrientationLandscapeLeft, 300, false},
        {"landscape", UIInterfaceOrientationLandscapeLeft, 302, true},
        {"portrait short", UIInterfaceOrientationPortrait, 330, false},
        {"portrait", UIInterfaceOrientationPortrait, 331, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        rotate(row.orientation);
        // A fresh layout hides the list and content cards, so the state of a shown list that
        // follows the centre is set by hand; otherwise the short drags would find both cards
        // hidden from the start.
        cards.isCenterViewMove = true;
        cards.isCenterView2Move = false;
        cards.movedCenterView2->setHidden(false);
        cards.movedRightView->setHidden(false);
        dragCentre(row.dx, false);
        EXPECT_DOUBLE_EQ(centreX(), 230 + row.dx);
        EXPECT_EQ(cards.movedCenterView2->isHidden(), row.separates);
        EXPECT_EQ(cards.movedRightView->isHidden(), row.separates);
        if (!row.separates) {
            // The following list overlaps the centre's right edge by 32 points: 300 points in
            // landscape give 530 + 488 - 32 = 986.
            EXPECT_DOUBLE_EQ(cards.movedCenterView2->frame().origin.x,
                             centreX() + cards.movedCenterView->frame().size.width - 32);
        }
        lift();
        finishAnimations();
        EXPECT_DOUBLE_EQ(centreX(), 230) << "a drag to the right slides it back";
    }
}

TEST_F(InfoColumnsCardsTest, TheCentreStopsAtItsBoundAndSlidesOnlyPastTheThreshold) {
    cards.movedCenterView2->setHidden(false);
    // From 230 the finger asks for -70, so it is the bound that stops the card.
    dragCentre(-300, false);
    EXPECT_DOUBLE_EQ(centreX(), 48) << "never left of 48 while dragged";
    lift();
    finishAnimations();
    EXPECT_DOUBLE_EQ(centreX(), 48);
    EXPECT_TRUE(cards.isCenterView2Move) << "a left slide over a shown list takes the list along";

    // The list went on alone; the centre follows again, by itself.
    cards.isCenterViewMove = true;
    cards.isCenterView2Move = false;
    // The card ends at 48 + 49 = 97. Animations are not finished here, because the check is that
    // none was started.
    dragCentre(49);
    EXPECT_DOUBLE_EQ(centreX(), 97) << "49 points is no direction: the card stays where it was let go";
    EXPECT_EQ(UIAnimationService::shared().runningCount(), 0);

    // Takes the card from 97 back to 48, again under the threshold, so the next drag starts from
    // the bound.
    dragCentre(-49);
    cards.movedCenterView2->setHidden(true);  // alone, the centre card is the only one to slide
    dragCentre(50);
    EXPECT_EQ(UIAnimationService::shared().runningCount(), 1) << "a slide, not a jump";
    loop->advance(0.2);
    EXPECT_EQ(UIAnimationService::shared().runningCount(), 1);
    // This makes 0.35 s in all, past the end of the slide, while the check at 0.2 s shows that it
    // did not end early.
    loop->advance(0.15);
    EXPECT_EQ(UIAnimationService::shared().runningCount(), 0) << "done within 0.3 s";
    EXPECT_DOUBLE_EQ(centreX(), 230);
}

TEST_F(InfoColumnsCardsTest, DragsStillMoveTheCardsAfterTapsAndVerticalDrags) {
    QMBImforItemArray items;
    items.push_back(std::make_shared<QMBImforItem>());
    cards.centerView->setMyarray(&items, 0);
    cards.centerView->layoutIfNeeded();
    const double y = cards.topInset() + 20;
    tap(CGPointMake(400, y));
    cards.slideForArticleRow();
    finishAnimations();
    // A vertical drag on the article, then a tap on it.
    drag(CGPointMake(600, y + 100), CGPointMake(605, y + 300));
    tap(CGPointMake(600, y + 100));
    EXPECT_TRUE(cards.isBegin) << "every touch the cards heard begin was closed";
    drag(CGPointMake(600, y + 100), CGPointMake(700, y + 100));
    finishAnimations();
    EXPECT_GT(cards.movedRightView->frame().origin.x, 170) << "the sideways drag still moves the content card";
}

TEST_F(InfoColumnsCardsTest, SelectionsSlideTheCardsIntoPlace) {
    cards.slideForSecondLevelRow();
    finishAnimations();
    EXPECT_DOUBLE_EQ(centreX(), 48);
    EXPECT_FALSE(cards.movedCenterView2->isHidden());
    EXPECT_DOUBLE_EQ(cards.movedCenterView2->frame().origin.x, 48 + 488 - 30);
    cards.slideForArticleRow();
    finishAnimations();
    EXPECT_DOUBLE_EQ(cards.movedCenterView2->frame().origin.x, 18);
    EXPECT_TRUE(cards.pCenterView2Shadow->isHidden());
    EXPECT_FALSE(cards.movedRightView->isHidden());
    EXPECT_DOUBLE_EQ(cards.movedRightView->frame().origin.x, 170);
    EXPECT_TRUE(cards.isRightViewMove);
    // The content card dragged right past the list's edge takes the list along.
    const double y = cards.topInset() + 300;
    // The content card rests at 170, so x 600 is on it. Its end is checked against the list and
    // not as a fixed number: it must stop 30 points inside the list's right edge, so a list at 18
    // would put it at 18 + 518 - 30 = 506.
    drag(CGPointMake(600, y), CGPointMake(700, y));
    finishAnimations();
    EXPECT_TRUE(cards.isCenterView2Move);
    EXPECT_DOUBLE_EQ(cards.movedRightView->frame().origin.x,
                     cards.movedCenterView2->frame().origin.x + cards.movedCenterView2->frame().size.width - 30);
}

}  // namespace
