// The news centre's content pane: its web view's frame per orientation, and
// the axis lock of drags made on the web view, seen from the page that hosts
// the pane (sideways drags slide the cards, vertical ones only end).
#include "../ui/UITestSupport.h"
#include "news/QMBUIVQPLInfoRightView.h"
#include "platform/ui/UIViewController.h"
#include "shell/VQUIWebView.h"

#include <string>
#include <vector>

using platform::New;
using platform::UIEvent;
using platform::UIInterfaceOrientationLandscapeLeft;
using platform::UIInterfaceOrientationPortrait;
using platform::UITouchPhase;
using platform::UITouchPhaseBegan;
using platform::UITouchPhaseEnded;
using platform::UITouchPhaseMoved;
using platform::UITouchSet;
using platform::UIViewController;

namespace {

// Stands for the news centre page: it logs what the pane hands it.
class DragHostProbe : public QMBUIVQPLInfoDragHost {
public:
    explicit DragHostProbe(uitest::Log* l) : log(l) {}
    void touchesBegan(const UITouchSet& touches, UIEvent*) override { log->add("began " + at(touches)); }
    void touchesMoved(const UITouchSet& touches, UIEvent*) override { log->add("moved " + at(touches)); }
    void touchesEnded(const UITouchSet& touches, UIEvent*) override { log->add("ended " + at(touches)); }
    void HandleEndMove() override { log->add("end move"); }

private:
    static std::string at(const UITouchSet& touches) {
        const CGPoint p = touches.anyObject()->locationInView(nullptr);
        return std::to_string(static_cast<int>(p.x)) + "," + std::to_string(static_cast<int>(p.y));
    }
    uitest::Log* log;
};

class InfoColumnsRightViewTest : public uitest::UIKitTest {
protected:
    void SetUp() override {
        UIKitTest::SetUp();
        root = std::make_shared<UIViewController>();
        window->setRootViewController(root);
        pane = New<QMBUIVQPLInfoRightView>(CGRectMake(200, 0, 794, 642));
        pane->setMainViewContrl(&host);
        root->view()->addSubview(pane);
    }
    void TearDown() override {
        pane.reset();
        window->setRootViewController(nullptr);
        root.reset();
        UIKitTest::TearDown();
    }
    void send(UITouchPhase phase, double x, double y) { window->sendTouch(1, phase, CGPointMake(x, y)); }

    uitest::Log log;
    DragHostProbe host{&log};
    std::shared_ptr<UIViewController> root;
    std::shared_ptr<QMBUIVQPLInfoRightView> pane;
};

using Lines = std::vector<std::string>;

TEST_F(InfoColumnsRightViewTest, WebViewTakesThePaneSizeOfEachOrientation) {
    ASSERT_NE(pane->webView(), nullptr);
    EXPECT_EQ(pane->webView()->frame(), CGRectMake(0, 0, 794, 642));
    EXPECT_TRUE(pane->webView()->scalesPageToFit());
    VQUIWebView* first = pane->webView();

    ASSERT_TRUE(window->rotateToInterfaceOrientation(UIInterfaceOrientationPortrait));
    pane->setFrame(CGRectMake(200, 0, 538, 898));
    EXPECT_EQ(pane->webView(), first) << "made once, at the first frame";
    EXPECT_EQ(pane->webView()->frame(), CGRectMake(0, 0, 538, 898));
    ASSERT_TRUE(window->rotateToInterfaceOrientation(UIInterfaceOrientationLandscapeLeft));
    pane->setFrame(CGRectMake(170, 0, 794, 642));
    EXPECT_EQ(pane->webView()->frame(), CGRectMake(0, 0, 794, 642));
}

TEST_F(InfoColumnsRightViewTest, DragsOnTheWebViewReachThePageByTheirAxis) {
    struct Row {
        const char* name;
        std::vector<CGPoint> moves;  // after a touch down at (500, 300); the last is also where it lifts
        int axis;                    // the web view's lock while the finger is down
        Lines page;
    };
    const std::vector<Row> rows = {
        {"sideways",
         {CGPointMake(480, 305), CGPointMake(440, 330)},
         VQUIWebView::kHorizontal,
         {"began 500,300", "moved 480,305", "moved 440,330", "ended 440,330"}},
        // Locked to vertical, the x never changes: no step reaches the page.
        {"vertical", {CGPointMake(505, 330), CGPointMake(470, 400)}, VQUIWebView::kVertical, {"began 500,300", "end move"}},
        // The first step decides: an even step counts as sideways.
        {"diagonal first step", {CGPointMake(490, 310), CGPointMake(490, 420)}, VQUIWebView::kHorizontal,
         {"began 500,300", "moved 490,310", "ended 490,420"}},
        {"tap", {}, VQUIWebView::kUndecided, {"began 500,300", "end move"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        send(UITouchPhaseBegan, 500, 300);
        CGPoint last = CGPointMake(500, 300);
        for (const CGPoint& p : row.moves) {
            loop->advance(0.01);
            send(UITouchPhaseMoved, p.x, p.y);
            last = p;
        }
        EXPECT_EQ(pane->webView()->scrollHor, row.axis);
        send(UITouchPhaseEnded, last.x, last.y);
        EXPECT_EQ(log.take(), row.page);
        EXPECT_EQ(pane->webView()->scrollHor, VQUIWebView::kUndecided) << "every touch decides anew";
        EXPECT_EQ(pane->scrollHor, QMBUIVQPLInfoRightView::kUndecided);
    }
}

TEST_F(InfoColumnsRightViewTest, ALongVerticalDragThatEndsSidewaysStillEndsOnce) {
    // 150 or more down passes the first end; 30 or more across the second.
    send(UITouchPhaseBegan, 500, 100);
    loop->advance(0.01);
    send(UITouchPhaseMoved, 460, 105);
    loop->advance(0.01);
    send(UITouchPhaseMoved, 420, 300);
    send(UITouchPhaseEnded, 420, 300);
    EXPECT_EQ(log.take(), (Lines{"began 500,100", "moved 460,105", "moved 420,300", "ended 420,300"}));
    // Nothing left open: the next touch begins again.
    send(UITouchPhaseBegan, 300, 300);
    send(UITouchPhaseEnded, 300, 300);
    EXPECT_EQ(log.take(), (Lines{"began 300,300", "end move"}));
}

}  // namespace
