// The loading overlay and the timer bases on the virtual clock: the waiting
// text by size, the spinner's 0.5 s stop, the 50 s self-cancel, the cancel
// button, one overlay at a time, and the waiting protocol of the page base.
#include "comm/QMBCCommDataManager.h"
#include "comm/QMBCExchangeComm.h"
#include "shell/QMBBaseTimerView.h"
#include "shell/QMBMyTimerViewController.h"
#include "shell/QMBUIBaseNavController.h"
#include "../ui/UITestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using platform::New;

// Counts the cancels and then passes them on. The base call has to stay: the tests also check that
// the overlay is gone after a cancel, and that is the base's work.
class CountingView : public QMBBaseTimerView {
public:
    void OnDealCancel() override {
        ++cancels;
        QMBBaseTimerView::OnDealCancel();
    }
    int cancels = 0;
};

// The page counterpart of CountingView, which can also record the locking. The log belongs to the
// test, may be null, and has to outlive the page.
class CountingPage : public QMBMyTimerViewController {
public:
    explicit CountingPage(std::vector<std::string>* log = nullptr) : m_log(log) {}
    void OnDealCancel() override {
        ++cancels;
        QMBMyTimerViewController::OnDealCancel();
    }
    // Only records the call and does not reach the base. The argument is true for unlocking, so a
    // wait that ends properly leaves "lock" followed by "unlock".
    void LockInterface(bool bUnlock) override {
        if (m_log) m_log->push_back(bUnlock ? "unlock" : "lock");
    }
    int cancels = 0;

private:
    std::vector<std::string>* m_log;
};

// Looks at the direct subviews only and knows an overlay by its tag, so it also finds one that
// m_pTimerView no longer points to.
int overlaysIn(platform::UIView* host) {
    int n = 0;
    for (const auto& sub : host->subviews()) n += sub->tag() == CMyTimerView::kOverlayTag ? 1 : 0;
    return n;
}

// Adds nothing to the base, which supplies the window and the virtual clock that loop->advance
// moves.
class TimerViewTest : public uitest::UIKitTest {};

// The short text needs both a width of at most 384 and a bar above 232. The bar lies 44 over the
// foot, so a height of 275 puts it at 231 and 276 at 232; the cases step over each bound by one.
TEST_F(TimerViewTest, TheWaitingTextIsShortOnlyForSmallAreas) {
    struct Case {
        double width, height;
        const char* text;
    };
    const Case cases[] = {
        {320, 275, "正在加载...."},          // bar at 231
        {384, 275, "正在加载...."},
        {385, 275, "正在加载中,请稍等...."},
        {320, 276, "正在加载中,请稍等...."},  // bar at 232
        {1024, 700, "正在加载中,请稍等...."},
    };
    for (const Case& c : cases) {
        auto view = New<CountingView>(CGRectMake(0, 0, c.width, c.height));
        view->OnSendDataState();
        // The lines below go through this pointer, so a missing overlay has to end the test here.
        ASSERT_TRUE(view->m_pTimerView);
        EXPECT_EQ(view->m_pTimerView->m_pLabel->text(), c.text) << c.width << " x " << c.height;
        // The bar lies on the overlay's foot, the button at its right.
        EXPECT_EQ(view->m_pTimerView->m_pSubView->frame().origin.y, c.height - 44);
        EXPECT_EQ(view->m_pTimerView->m_pBotton->frame().origin.x, c.width - 70);
        EXPECT_EQ(view->m_pTimerView->m_pBotton->currentTitle(), "取消");
    }
}

// Looks just before and just after the half second: at 0.49 s the spinner still turns, at 0.51 s
// it has stopped.
TEST_F(TimerViewTest, TheSpinnerStopsHalfASecondAfterStopAnimating) {
    auto overlay = New<CMyTimerView>(CGRectMake(0, 0, 400, 300));
    // The height of 256 is the overlay's 300 less the 44 of the bar.
    overlay->InitViewPage(CGRectMake(0, 0, 400, 256));
    overlay->startAnimating();
    ASSERT_TRUE(overlay->m_pActivityV->isAnimating());
    overlay->stopAnimating();
    loop->advance(0.49);
    EXPECT_TRUE(overlay->m_pActivityV->isAnimating());
    loop->advance(0.02);
    EXPECT_FALSE(overlay->m_pActivityV->isAnimating());
}

// The clock goes to 49.99 s, 50.00 s and 50.011 s. The count is still 0 at 50 s, because the
// action follows 0.01 s after the automatic cancel, and the last step goes just past that. A
// further 100 s shows that the cancel does not repeat.
TEST_F(TimerViewTest, AWaitOfFiftySecondsEndsAsIfCancelWasPressed) {
    auto view = New<CountingView>(CGRectMake(0, 0, 500, 400));
    window->addSubview(view);
    view->OnSendDataState();
    loop->advance(49.99);
    EXPECT_EQ(view->cancels, 0);
    EXPECT_EQ(overlaysIn(view.get()), 1);
    loop->advance(0.01);  // the automatic cancel, which sends the action 0.01 s later
    EXPECT_EQ(view->cancels, 0);
    loop->advance(0.011);
    EXPECT_EQ(view->cancels, 1);
    EXPECT_FALSE(view->m_pTimerView);
    EXPECT_EQ(overlaysIn(view.get()), 0);
    loop->advance(100);
    EXPECT_EQ(view->cancels, 1);
}

// The wait is ended by hand, then the clock runs past the 50 s. A timer left running would raise
// the count to 2.
TEST_F(TimerViewTest, TheCancelButtonCancelsOnceAndTheAutomaticCancelNeverFollows) {
    auto view = New<CountingView>(CGRectMake(100, 100, 500, 400));
    window->addSubview(view);
    view->OnSendDataState();
    // The button sits at (W - 70, 4) in the bar at the overlay's foot.
    tap(CGPointMake(100 + 500 - 40, 100 + 400 - 44 + 20));
    EXPECT_EQ(view->cancels, 1);
    EXPECT_FALSE(view->m_pTimerView);
    loop->advance(60);
    EXPECT_EQ(view->cancels, 1);
}

// The same point is touched before, during and after the wait. It lies on the button, which covers
// x 10 to 110 and y 110 to 150 of the window, so only the overlay can keep the second touch from
// being counted.
TEST_F(TimerViewTest, TheOverlayTakesTheTouchesOfTheWaitingArea) {
    auto view = New<CountingView>(CGRectMake(0, 100, 500, 400));
    window->addSubview(view);
    auto button = platform::UIButton::buttonWithType(platform::UIButtonTypeCustom);
    button->setFrame(CGRectMake(10, 10, 100, 40));
    int taps = 0;
    button->addAction([&taps](platform::UIControl*, platform::UIEvent*) { ++taps; },
                      platform::UIControlEventTouchUpInside);
    view->addSubview(button);
    tap(CGPointMake(50, 130));
    EXPECT_EQ(taps, 1);
    view->OnSendDataState();
    tap(CGPointMake(50, 130));
    EXPECT_EQ(taps, 1);
    view->OnRecvDataState();
    tap(CGPointMake(50, 130));
    EXPECT_EQ(taps, 2);
}

// Two sends with no reply between them. If the first overlay's timer lived on, 51 s would bring
// two cancels.
TEST_F(TimerViewTest, ASecondSendLeavesExactlyOneOverlay) {
    auto view = New<CountingView>(CGRectMake(0, 0, 500, 400));
    view->OnSendDataState();
    view->OnSendDataState();
    EXPECT_EQ(overlaysIn(view.get()), 1);
    // The replaced overlay's timer is gone with it: one cancel at 50 s.
    loop->advance(51);
    EXPECT_EQ(view->cancels, 1);
}

TEST_F(TimerViewTest, AViewWithHiddenTimerViewNeverShowsAnOverlay) {
    auto view = New<CountingView>(CGRectMake(0, 0, 500, 400));
    // Set before the first send, since it is the send that would put up the overlay.
    view->hiddenTimerView = 1;
    view->OnSendDataState();
    view->StarProcessBar(1);
    EXPECT_FALSE(view->m_pTimerView);
    EXPECT_EQ(overlaysIn(view.get()), 0);
    // Stopping without an overlay must be accepted, as nothing was shown that could be stopped.
    view->StopProcessBar();
    loop->advance(60);
    EXPECT_EQ(view->cancels, 0);
}

// The parts are placed anew from the new size: the bar at 300 - 44 = 256, the label 700 - 150 =
// 550 wide, the button at 700 - 70 = 630.
TEST_F(TimerViewTest, TheOverlayFollowsAResize) {
    auto view = New<CountingView>(CGRectMake(0, 0, 500, 400));
    view->OnSendDataState();
    view->ResetTimerView(CGRectMake(0, 0, 700, 300));
    const auto& overlay = view->m_pTimerView;
    EXPECT_EQ(overlay->frame().size.width, 700);
    EXPECT_EQ(overlay->m_pSubView->frame().origin.y, 256);
    EXPECT_EQ(overlay->m_toolbar->frame().size.width, 700);
    EXPECT_EQ(overlay->m_pLabel->frame().size.width, 550);
    EXPECT_EQ(overlay->m_pBotton->frame().origin.x, 630);
}

// A reply and a cancel both have to end the wait with an unlock, so two waits leave two pairs in
// the log. An unlock left out would keep the interface locked after the wait.
TEST_F(TimerViewTest, APageLocksWhileItWaitsAndUnlocksOnReplyOrCancel) {
    std::vector<std::string> log;
    auto page = std::make_shared<CountingPage>(&log);
    // Asking for the view loads it, so the page has something to put the overlay on.
    page->view();
    EXPECT_FALSE(page->IsLoadingData());
    page->OnSendDataState();
    EXPECT_TRUE(page->IsLoadingData());
    EXPECT_EQ(page->m_cBeSending, 1);
    EXPECT_EQ(overlaysIn(page->view()), 1);
    page->OnRecvDataState();
    EXPECT_FALSE(page->IsLoadingData());
    page->OnSendDataState();
    page->OnDealCancel();
    EXPECT_FALSE(page->IsLoadingData());
    EXPECT_EQ(log, (std::vector<std::string>{"lock", "unlock", "lock", "unlock"}));
    // The page's overlay covers its view with the bar at its foot.
    page->OnSendDataState();
    EXPECT_EQ(page->m_pTimerView->frame().size.height, page->view()->frame().size.height);
    EXPECT_EQ(page->m_pTimerView->m_pSubView->frame().origin.y, page->view()->frame().size.height - 44);
}

// The page with the flag goes first, while the trade connection does not exist yet; in the other
// order the check that it stayed closed would mean nothing. Both addresses are set beforehand,
// because the sends open the connections.
TEST_F(TimerViewTest, APageOpensTheInformationConnectionOnlyWhenItAsks) {
    QMBCCommDataManager::SetJYAddress("127.0.0.1", 1, true);
    QMBCCommDataManager::SetZXAddress("127.0.0.1", 1, true);
    auto info = std::make_shared<CountingPage>();
    info->m_bIsInfoComm = 1;
    info->OnSendDataState();
    EXPECT_TRUE(g_pExchangeCommManagerZX);
    EXPECT_FALSE(g_pExchangeCommManager);
    auto trade = std::make_shared<CountingPage>();
    trade->OnSendDataState();
    EXPECT_TRUE(g_pExchangeCommManager);
}

// Being covered by another page drops the wait instead of cancelling it: the overlay goes, and
// after 60 s the cancel count is still 0.
TEST_F(TimerViewTest, APageHiddenWhileLoadingLosesItsOverlayAtOnce) {
    auto first = std::make_shared<CountingPage>();
    auto nav = std::make_shared<QMBUIBaseNavController>(first);
    window->setRootViewController(nav);
    finishAnimations();
    first->OnSendDataState();
    ASSERT_TRUE(first->IsLoadingData());
    nav->pushViewController(std::make_shared<CountingPage>(), false);
    finishAnimations();
    EXPECT_FALSE(first->IsLoadingData());
    loop->advance(60);
    EXPECT_EQ(first->cancels, 0);
    // Takes the pages off the window, which would otherwise keep them beyond the test.
    window->setRootViewController(nullptr);
}

TEST_F(TimerViewTest, APageThatGoesWhileWaitingHearsNothingMore) {
    // The page leaves the reply dispatcher and its overlay's timers go with it.
    g_pExchangeComm = std::make_unique<QMBCExchangeComm>();
    auto page = std::make_shared<CountingPage>();
    page->OnSendDataState();
    g_pExchangeComm->Add(page.get());
    ASSERT_TRUE(g_pExchangeComm->m_pObjList.contains(page.get()));
    // Taken while the page still lives, because the conversion to the base needs the object.
    // Afterwards it serves only as a value to look up and must not be dereferenced.
    const CCommMsg* gone = page.get();
    page.reset();
    EXPECT_FALSE(g_pExchangeComm->m_pObjList.contains(gone));
    loop->advance(60);  // no self-cancel reaches the page that went
    g_pExchangeComm.reset();
}

}  // namespace
