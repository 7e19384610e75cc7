// The frozen-pane grid: pane geometry, hiding the top row, the left column
// and the page indicators, the frozen panes following the centre, and
// pulling the centre beyond its edges to turn pages (texts with the page
// counter wrapping around, the hooks 0.3 s after release).
#include "../ui/UITestSupport.h"
#include "shell/QMBUIBaseGridView.h"

#include <gtest/gtest.h>

#include <QImage>

#include <cstdlib>
#include <ostream>

namespace {

using testsupport::rectText;

// Stands in for a concrete grid: both hooks append to one list, so a test can compare which hook
// ran, how often and in what order.
class PagingGrid : public QMBUIBaseGridView {
public:
    void OnPageBack() override { turns.push_back("back"); }
    void OnPageNext() override { turns.push_back("next"); }
    std::vector<std::string> turns;
};

class GridViewTest : public uitest::UIKitTest {
protected:
    // Each call adds a new grid to the same window and takes none away, so a loop over cases
    // starts every case with fresh offsets, texts and page counts.
    std::shared_ptr<PagingGrid> grid(CGRect frame = CGRectMake(0, 0, 600, 400)) {
        auto g = platform::New<PagingGrid>(frame);
        window->addSubview(g);
        return g;
    }
    // The centre at a vertical offset, as scrolling leaves it.
    static void pull(QMBUIBaseGridView& g, double oy) { g.m_pCenterView()->setContentOffset(CGPointMake(0, oy)); }
};

TEST_F(GridViewTest, FourPanesFillTheGridAndNeverGetANegativeSize) {
    struct Case {
        CGRect frame;
        std::string corner, top, left, centre;
    };
    // The column takes 100 and the row 36, so 600x400 leaves 600 - 100 = 500 by 400 - 36 = 364 for
    // the centre. In the 80x30 grid the same sums give -20 and -6, which must become 0, while the
    // corner keeps its full 100x36. Pane frames are in the grid's own coordinates, so the origin
    // 10,10 does not show in them.
    const Case cases[] = {
        {CGRectMake(0, 0, 600, 400), "0,0 100x36", "100,0 500x36", "0,36 100x364", "100,36 500x364"},
        {CGRectMake(10, 10, 80, 30), "0,0 100x36", "100,0 0x36", "0,36 100x0", "100,36 0x0"},
    };
    for (const Case& c : cases) {
        auto g = grid(c.frame);
        EXPECT_EQ(rectText(g->m_pTopLeftView()->frame()), c.corner);
        EXPECT_EQ(rectText(g->m_pTopView()->frame()), c.top);
        EXPECT_EQ(rectText(g->m_pLeftView()->frame()), c.left);
        EXPECT_EQ(rectText(g->m_pCenterView()->frame()), c.centre);
        EXPECT_FALSE(g->m_pTopView()->isScrollEnabled());
        EXPECT_FALSE(g->m_pLeftView()->isScrollEnabled());
        EXPECT_TRUE(g->m_pCenterView()->isScrollEnabled());
        EXPECT_TRUE(g->m_pCenterView()->isDirectionalLockEnabled());
        EXPECT_FALSE(g->m_pCenterView()->delaysContentTouches());
        EXPECT_EQ(g->m_pCenterView()->delegate(), g.get());
    }
    // The framed look takes its borders off every pane.
    auto g = grid();
    // frameSize is the left and top border, frameSizeEx the right and bottom one. The centre is
    // 600 - 4 - 5 - 100 = 491 wide and 400 - 6 - 7 - 36 = 351 high, and starts at 4 + 100, 6 + 36.
    // These are plain fields, so the panes move only at the next setFrame, which lays out again
    // even for an unchanged frame.
    g->userImgFrame = 1;
    g->frameSize = CGSizeMake(4, 6);
    g->frameSizeEx = CGSizeMake(5, 7);
    g->setFrame(CGRectMake(0, 0, 600, 400));
    EXPECT_EQ(rectText(g->m_pTopLeftView()->frame()), "4,6 100x36");
    EXPECT_EQ(rectText(g->m_pTopView()->frame()), "104,6 491x36");
    EXPECT_EQ(rectText(g->m_pLeftView()->frame()), "4,42 100x351");
    EXPECT_EQ(rectText(g->m_pCenterView()->frame()), "104,42 491x351");
    // With topMargin set, the upper border is left out: y goes from 6 to 0, while the left border
    // of 4 and the width of 491 stay.
    g->topMargin = 1;
    g->setFrame(CGRectMake(0, 0, 600, 400));
    EXPECT_EQ(rectText(g->m_pTopLeftView()->frame()), "4,0 100x36");
    EXPECT_EQ(rectText(g->m_pTopView()->frame()), "104,0 491x36");
}

TEST_F(GridViewTest, HidingTheTopRowOrTheLeftColumnLaysTheGridOutAgain) {
    auto g = grid();
    // The argument works the other way round from the name: true hides the column and false brings
    // it back.
    g->SetShowLeft(true);
    EXPECT_EQ(g->GetLeftWidth(), 0);
    EXPECT_EQ(rectText(g->m_pTopLeftView()->frame()), "0,0 0x36");
    EXPECT_EQ(rectText(g->m_pLeftView()->frame()), "0,36 0x364");
    EXPECT_EQ(rectText(g->m_pCenterView()->frame()), "0,36 600x364");
    // The column comes back first, so the numbers below show the effect of the hidden row alone: x
    // stays at 100 and the centre gains the 36 points of height.
    g->SetShowLeft(false);
    g->SetShowTop(true);
    EXPECT_EQ(g->GetTopHeight(), 0);
    EXPECT_TRUE(g->m_pTopView()->isHidden());
    EXPECT_TRUE(g->m_pTopLeftView()->isHidden());
    EXPECT_EQ(rectText(g->m_pTopView()->frame()), "100,0 500x0");
    EXPECT_EQ(rectText(g->m_pCenterView()->frame()), "100,0 500x400");
    g->SetShowTop(false);
    EXPECT_FALSE(g->m_pTopView()->isHidden());
    EXPECT_FALSE(g->m_pTopLeftView()->isHidden()) << "the layout's GetLeftWidth shows the corner again";
    EXPECT_EQ(rectText(g->m_pCenterView()->frame()), "100,36 500x364");
}

TEST_F(GridViewTest, TheCentreSizeIsSetOnceAndTheFrozenPanesFollowIt) {
    auto g = grid();
    // The result tells whether the size changed; the same size a second time gives false.
    EXPECT_TRUE(g->SetCenterViewSize(CGSizeMake(1000, 800)));
    EXPECT_FALSE(g->SetCenterViewSize(CGSizeMake(1000, 800)));
    EXPECT_EQ(g->m_pCenterView()->contentSize().width, 1000);
    // Each frozen pane shares one dimension with the centre and keeps its own thickness in the
    // other: the top row is 1000 x 36, the left column 100 x 800. That lets each scroll along one
    // axis only.
    EXPECT_EQ(g->m_pTopView()->contentSize().width, 1000);
    EXPECT_EQ(g->m_pTopView()->contentSize().height, 36);
    EXPECT_EQ(g->m_pLeftView()->contentSize().height, 800);
    EXPECT_EQ(g->m_pLeftView()->contentSize().width, 100);
    ASSERT_TRUE(g->nextPage2());
    EXPECT_EQ(g->nextPage2()->frame().origin.y, 800) << "the pull-up label stays below the content";
    EXPECT_EQ(g->nextPage()->frame().origin.y, 800);

    // The top row takes over only x and the left column only y, so the headers stay in line with
    // the cells while the centre moves both ways.
    g->m_pCenterView()->setContentOffset(CGPointMake(120, 90));
    EXPECT_EQ(g->m_pTopView()->contentOffset().x, 120) << "equally wide: the same offset";
    EXPECT_EQ(g->m_pTopView()->contentOffset().y, 0);
    EXPECT_EQ(g->m_pLeftView()->contentOffset().y, 90);
    EXPECT_EQ(g->m_pLeftView()->contentOffset().x, 0);

    // The rectangle stands for the visible part of the centre. Its x is scaled to the pane's
    // width: 100 in a centre 250 wide becomes 100 * 500 / 250 = 200 in the 500 wide top row. A
    // width of 0 cannot be scaled by, so the offset has to stay as it was.
    g->SetScrollViewContent(g->m_pTopView(), CGRectMake(-50, 0, 500, 364), false);
    EXPECT_EQ(g->m_pTopView()->contentOffset().x, 0) << "never a negative x";
    g->SetScrollViewContent(g->m_pTopView(), CGRectMake(100, 0, 250, 364), false);
    EXPECT_EQ(g->m_pTopView()->contentOffset().x, 200) << "in proportion to the widths";
    g->SetScrollViewContent(g->m_pTopView(), CGRectMake(100, 0, 0, 364), false);
    EXPECT_EQ(g->m_pTopView()->contentOffset().x, 200) << "a centre without width moves nothing";
    g->SetScrollViewContent(g->m_pCenterView(), CGRectMake(300, 300, 500, 364), true);
    EXPECT_EQ(g->m_pCenterView()->contentOffset().x, 120) << "other panes are ignored";
}

TEST_F(GridViewTest, PullTextsCountPagesWithWrapAround) {
    struct Case {
        int cur, count;
        double oy;
        std::string back, next;
    };
    // The centre's content is as high as the centre: d = 0.
    const Case cases[] = {
        {1, 5, -54, "下拉向前翻页 5/5", "上拉向后翻页"},
        {1, 5, -55, "释放立即翻页 5/5", "上拉向后翻页"},
        {3, 5, -80, "释放立即翻页 2/5", "上拉向后翻页"},
        {5, 5, 54, "下拉向前翻页", "上拉向后翻页 1/5"},
        {5, 5, 55, "下拉向前翻页", "释放立即翻页 1/5"},
        {2, 5, 0, "下拉向前翻页", "上拉向后翻页 3/5"},
    };
    for (const Case& c : cases) {
        auto g = grid();
        g->SetCenterViewSize(CGSizeMake(500, 364));
        g->nCurPage = c.cur;
        g->nPageCount = c.count;
        pull(*g, c.oy);
        EXPECT_EQ(g->backPage2()->text(), c.back) << c.cur << "/" << c.count << " at " << c.oy;
        EXPECT_EQ(g->nextPage2()->text(), c.next) << c.cur << "/" << c.count << " at " << c.oy;
        // The spinners are stricter than the texts: at offset 0 neither runs.
        EXPECT_EQ(g->activityView()->isAnimating(), c.oy < 0);
        EXPECT_EQ(g->activityView2()->isAnimating(), c.oy > 0);
    }
    // The pull-up threshold counts from the content's end.
    auto g = grid();
    // The furthest normal offset is 1000 - 364 = 636, so the text changes at 636 + 55 = 691 and
    // not yet at 690. The page fields are left alone here, and their starting values read as 1/1.
    g->SetCenterViewSize(CGSizeMake(500, 1000));
    pull(*g, 1000 - 364 + 54);
    EXPECT_EQ(g->nextPage2()->text(), "上拉向后翻页 1/1");
    pull(*g, 1000 - 364 + 55);
    EXPECT_EQ(g->nextPage2()->text(), "释放立即翻页 1/1");
    EXPECT_EQ(g->nextPage2()->frame().origin.y, 1000) << "the label follows the content's end";
    pull(*g, 0);
    EXPECT_FALSE(g->activityView()->isAnimating());
    EXPECT_FALSE(g->activityView2()->isAnimating());
}

TEST_F(GridViewTest, ReleasingAPullTurnsThePageAfterThreeTenthsOfASecond) {
    struct Case {
        double oy;
        std::vector<std::string> turns;
    };
    // Only the distance decides: the page fields are not set, and a pull of 55 still calls the
    // hook.
    const Case cases[] = {{-55, {"back"}}, {-54, {}}, {55, {"next"}}, {54, {}}, {0, {}}};
    for (const Case& c : cases) {
        auto g = grid();
        g->SetCenterViewSize(CGSizeMake(500, 364));
        pull(*g, c.oy);
        // Called directly in place of a finger being lifted. The offset at this moment decides
        // whether a turn is due, and the hook itself follows later on the loop's clock.
        g->scrollViewWillBeginDecelerating(g->m_pCenterView());
        loop->advance(0.29);
        EXPECT_TRUE(g->turns.empty()) << c.oy;
        // 0.29 + 0.01 reaches the 0.3 s exactly, so a delay that is shorter or longer fails one of
        // the two checks.
        loop->advance(0.01);
        EXPECT_EQ(g->turns, c.turns) << c.oy;
    }
}

TEST_F(GridViewTest, WithTheIndicatorsHiddenPullsDoNothing) {
    auto g = grid();
    g->SetCenterViewSize(CGSizeMake(500, 364));
    // As with SetShowLeft and SetShowTop, true means hide.
    g->SetShowFlush(true);
    // The casts give the braced list a single element type, which the loop needs for labels and
    // spinners together.
    for (platform::UIView* v : {static_cast<platform::UIView*>(g->backPage()), static_cast<platform::UIView*>(g->backPage2()),
                                static_cast<platform::UIView*>(g->nextPage()), static_cast<platform::UIView*>(g->nextPage2()),
                                static_cast<platform::UIView*>(g->activityView()),
                                static_cast<platform::UIView*>(g->activityView2())})
        EXPECT_TRUE(v->isHidden());
    // 200 points is far beyond the threshold of 55 in both directions, and the second waited for
    // below is well over the 0.3 s, so a turn would have shown up.
    pull(*g, -200);
    g->scrollViewWillBeginDecelerating(g->m_pCenterView());
    pull(*g, 200);
    g->scrollViewWillBeginDecelerating(g->m_pCenterView());
    loop->advance(1);
    EXPECT_TRUE(g->turns.empty());
    EXPECT_EQ(g->backPage2()->text(), "下拉向前翻页");
    EXPECT_EQ(g->nextPage2()->text(), "上拉向后翻页");
    g->SetShowFlush(false);
    EXPECT_FALSE(g->nextPage2()->isHidden());
}

TEST_F(GridViewTest, AFingerPullingTheCentreDownTurnsBackAndTheLabelsSitOutsideTheContent) {
    auto g = grid(CGRectMake(0, 0, 600, 400));
    g->SetCenterViewSize(CGSizeMake(500, 364));
    // The pull-down labels are 40 high and start at -40, just above the content, so they come into
    // view only when the pane is pulled beyond its top.
    EXPECT_EQ(rectText(g->backPage()->frame()), "0,-40 100x40");
    EXPECT_EQ(rectText(g->backPage2()->frame()), "0,-40 500x40");
    EXPECT_EQ(g->backPage2()->superview(), g->m_pCenterView());
    EXPECT_EQ(g->backPage()->superview(), g->m_pLeftView());
    EXPECT_EQ(rectText(g->activityView()->frame()), "50,10 20x20");
    // The content is exactly as high as the centre, and a scroll view then does not move
    // vertically under a finger unless it is told to bounce.
    g->m_pCenterView()->setAlwaysBounceVertical(true);
    g->setFrame(CGRectMake(0, 64, 600, 400));
    g->SetCenterViewSize(CGSizeMake(500, 364));
    g->nCurPage = 1;
    g->nPageCount = 5;
    // The greys only make the panes distinguishable in the screenshot; no check depends on them.
    for (auto [pane, colour] : {std::pair<platform::UIView*, double>{g->m_pTopLeftView(), 0.2},
                                {g->m_pTopView(), 0.3}, {g->m_pLeftView(), 0.25}, {g->m_pCenterView(), 0.15}})
        pane->setBackgroundColor(platform::UIColor::colorWithWhite(colour, 1));
    // The start lies 100 points below the grid's top at 64, clear of the 36 high row, so the
    // centre receives the touch. The last argument leaves the finger down, which allows the text
    // to be checked before the release.
    drag(CGPointMake(300, 164), CGPointMake(300, 464), 30, 0.01, false);
    EXPECT_EQ(g->backPage2()->text(), "释放立即翻页 5/5");
    EXPECT_TRUE(g->activityView()->isAnimating());
    testsupport::saveScreenshot(platform::grabScreen(), "grid_pull.png");
    // Here the release comes from a real touch, so the way from the lifted finger to the hook is
    // covered without calling the delegate method by hand.
    window->sendTouch(1, platform::UITouchPhaseEnded, CGPointMake(300, 464));
    loop->advance(0.3);
    EXPECT_EQ(g->turns, std::vector<std::string>{"back"});
}

}  // namespace
