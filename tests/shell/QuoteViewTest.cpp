// The quote view base: synthetic touch sequences reach a real quote message
// window (whose chart objects record what they are given) as taps, swipes,
// double taps, long presses, pinches and two-finger moves; the user-stock
// questions act on what they named; the window stays on the quote
// connection while the view is visible.
#include "../market/MsgWndTestSupport.h"
#include "../ui/UITestSupport.h"
#include "comm/QMBCCommDataManager.h"
#include "core/QMBStringFunctions.h"
#include "core/QMBUserDefineBlock.h"
#include "market/QMBCFenShiObj.h"
#include "market/QMBCMsgWnd.h"
#include "market/QMBUserStockLists.h"
#include "platform/AlertPresenter.h"
#include "shell/QMBUIBaseHQView.h"
#include "shell/QMBUIBaseHQViewController.h"
#include "shell/QMBUIBaseMessage.h"
#include "shell/QMBUIBaseNavController.h"
#include "shell/ShellGlobals.h"
#include "shell/ShellHooks.h"
#include "support/ScopedShellHooks.h"

#include <QImage>

#include <gtest/gtest.h>

namespace {

using mkttest::RecordingObject;
using platform::TouchRecord;
using platform::UITouchPhaseBegan;
using platform::UITouchPhaseEnded;
using platform::UITouchPhaseMoved;

// A quote view whose long-press hook answers as told and whose host records
// the clicks and swipes it is given.
class PressView : public QMBUIBaseHQView {
public:
    // The point arrives in the view's own coordinates: the long-press test touches the window at
    // (130, 140) and finds (30, 40) here. The answer steers what follows. True ends the touch, so
    // the later lift is no tap; false leaves the lift to become an ordinary tap.
    bool DealLongPress(CGPoint point) override {
        presses.push_back(point);
        return takesPress;
    }
    std::vector<CGPoint> presses;
    bool takesPress = true;
};

// Stands in for the view's host. It declines swipes unless a test sets takesMove, so by default a
// swipe goes on to the quote window, where its effect shows up as a page message.
class Host : public QMBUIBaseHQViewDelegate {
public:
    bool QMBUIBaseHQViewMoving(QMBUIBaseHQView*, int dir) override {
        moves.push_back(dir);
        return takesMove;
    }
    void QMBUIBaseHQViewClick(QMBUIBaseHQView*, bool doubleClicked) override { clicks.push_back(doubleClicked); }
    std::vector<int> moves;
    std::vector<bool> clicks;
    bool takesMove = false;
};

// An iPad page that names the history dates around the one shown.
class HistoryPage : public QMBUIBaseIPadViewController {
public:
    std::int32_t GetPreHisTrendDate() override { return pre; }
    std::int32_t GetNextHisTrendDate() override { return next; }
    // A date of -1 means there is none on that side. With both at -1 a history swipe posts
    // nothing, so a test has to set them before it expects a message.
    std::int32_t pre = -1, next = -1;
};

// A chart object that lets moves through (the real charts take them only
// while their cursor runs) unless told to take them.
class SwipeObject : public RecordingObject {
public:
    using RecordingObject::RecordingObject;
    // Zero means the move was not taken. A chart that took it would swallow the drag, and the
    // swipe tests would not see the page messages or tick requests that follow.
    int MouseMove(std::uint32_t, QMBCOrvPoint) override { return takesMove; }
    // Writes both finger slots as one text, so a test can compare a whole gesture in order. A slot
    // with no finger shows as "-1,-1".
    int OnTwoPointMove(QMBCOrvPoint a, QMBCOrvPoint b) override {
        calls.push_back("two " + std::to_string(a.x) + "," + std::to_string(a.y) + " " + std::to_string(b.x) + "," +
                        std::to_string(b.y));
        return takesTwo;
    }
    int takesMove = 0;
    // Taking two-finger moves is the default, and it keeps the touch from going on as a tap or
    // swipe. Set it to 0 to see what a declined touch becomes.
    int takesTwo = 1;
};

// What the message observer heard. The stock is a borrowed pointer, kept so that tests can check
// that it is the view's own stock object and not merely an equal one. Don't read through it once
// the view is gone.
struct Post {
    int msg;
    const StockUserInfo* stock;
    std::int64_t l;
};

StockUserInfo quoteViewNamed(std::uint16_t type, const char* six, const char* name) {
    StockUserInfo s = mkttest::stock(type, six);
    SetStockInfoName(std::string(name), &s);
    return s;
}

class QuoteViewTest : public uitest::UIKitTest {
protected:
    void SetUp() override {
        UIKitTest::SetUp();
        // Both chart kinds are replaced because make() can open a time-share or a K-line window.
        // This has to happen before the window is created, since the window gets its chart objects
        // from these makers.
        for (ChartObjectKind kind : {ChartObjectKind::FenshiAnalysis, ChartObjectKind::TechAnalysis}) {
            SetChartObjectMaker(kind, [this, kind](const QMBCOrvRect& rect, QMBCMsgWnd* w) {
                auto object = std::make_unique<SwipeObject>(kind, rect, w);
                // The list gets a plain pointer while ownership goes back to the caller. chart()
                // finds the object through this list, so a maker that skipped this step would
                // leave it with nothing or with an older object.
                makers.made.push_back(object.get());
                return object;
            });
        }
        platform::setAlertPresenter(&alerts);
        QMBUIBaseMessage::SetMessageObserver([this](int msg, const platform::MsgParam& w, const platform::MsgParam& l) {
            posts.push_back({msg, w.as<StockUserInfo>(), l.number()});
        });
    }
    void TearDown() override {
        // The observer captures this fixture and the presenter is one of its members, so both must
        // be taken out before the fixture is destroyed. The observer goes first, which means that
        // nothing posted while the view is torn down is recorded.
        QMBUIBaseMessage::SetMessageObserver({});
        view.reset();
        g_navigationController.reset();
        platform::setAlertPresenter(nullptr);
        UIKitTest::TearDown();
    }

    // A view at (100, 100) of 600 x 400 with page type t and a window on the
    // menu (time-share or K-line) in the display mode, on the recording sender.
    void make(int pageType, std::uint32_t menu = MENU_HQ_TREND, std::int16_t mode = 0) {
        view = platform::New<PressView>(CGRectMake(100, 100, 600, 400));
        view->setPageType(pageType);
        // The window is built by hand and not through CreateMsgWnd, so that it can be given the
        // recording sender and the display mode before Create runs. Requests made during creation
        // then already go to the recorder and not to a real connection.
        auto wnd = std::make_shared<QMBCMsgWnd>();
        wnd->SetCommDataManager(&sender);
        wnd->m_ShowNowAndTrace = mode;
        wnd->Create(QMBCOrvRectMake(0, 0, 600, 400), menu, &stock, nullptr, 0, 1);
        // The view shares ownership of the window, so the local pointer may go out of scope here.
        // Calling make() again replaces the view, and with it the window and chart that chart()
        // looks up; any pointer taken earlier should be fetched anew.
        view->setM_pMsgDraw(wnd);
        view->SetOnlyStock(&stock);
        view->setDelegate(&host);
        window->addSubview(view);
    }
    // Takes the newest object of the kind that fits the current window. Tests that call make()
    // several times thus read the latest chart, provided that view is set and has a window.
    RecordingObject* chart() const {
        return makers.last(view->GetMsgWnd()->IsTechPage() ? ChartObjectKind::TechAnalysis
                                                           : ChartObjectKind::FenshiAnalysis);
    }
    // Drawing and data delivery are left out because they depend on repaints and not on the
    // gesture under test. What remains can be compared as an exact list, so an unexpected extra
    // call fails the test too.
    std::vector<std::string> calls() const {
        std::vector<std::string> out;
        for (const std::string& c : chart()->calls)
            if (c != "Draw" && c != "SetData") out.push_back(c);
        return out;
    }
    void clearCalls() { chart()->calls.clear(); }
    // Window coordinates of a point of the view.
    static CGPoint at(double x, double y) { return CGPointMake(100 + x, 100 + y); }
    void swipe(CGPoint from, CGPoint to) { drag(at(from.x, from.y), at(to.x, to.y), 4, 0.01); }
    // These are the messages that reached the shown page, such as the scroll requests of a swipe.
    // postedIds() lists the other channel, what the dispatcher's observer heard. Swipe tests often
    // check both, to show which way a gesture went.
    std::vector<int> pageMessages() const {
        std::vector<int> out;
        for (const mkttest::PostedMessage& m : page.messages) out.push_back(m.msg);
        return out;
    }
    std::vector<int> postedIds() const {
        std::vector<int> out;
        for (const Post& p : posts) out.push_back(p.msg);
        return out;
    }

    mkttest::ScopedStyle style;
    mkttest::ScopedMakers makers;
    mkttest::RecordingSender sender;
    mkttest::RecordingPage page;
    // Declared after page because it takes its address. Members are destroyed in reverse order, so
    // the shown page is withdrawn before the page itself goes.
    mkttest::ScopedShownPage shown{&page};
    platform::RecordingAlertPresenter alerts;
    StockUserInfo stock = quoteViewNamed(0x1101, "600010", "包钢股份");
    Host host;
    std::shared_ptr<PressView> view;
    std::vector<Post> posts;
};

TEST_F(QuoteViewTest, AFingerThatLiftsWithoutMovingTapsAtItsStart) {
    make(4);
    clearCalls();
    tap(at(50, 60));
    EXPECT_EQ(calls(), std::vector<std::string>{"MouseDown"});
    EXPECT_TRUE(page.messages.empty());
    // The start is kept in view coordinates: the window point (150, 160) less the view's origin
    // (100, 100) gives (50, 60).
    EXPECT_EQ(view->startTouchPosition.x, 50);
    EXPECT_EQ(view->startTouchPosition.y, 60);
}

TEST_F(QuoteViewTest, DragsBecomeArrowKeysOnlyBeyondTwentyFivePoints) {
    struct Case {
        double dx, dy;
        int key;  // GetMouseMoveType
    };
    // The limit is strict and works on whole points: 25 and 25.9 both give 0, while 26 gives a
    // key. The larger distance picks the axis, so (26, 25) is horizontal, and a tie such as (30,
    // 30) goes to the vertical. A positive dx gives 39 and a negative one 37; a positive dy gives
    // 38 and a negative one 40.
    const Case cases[] = {
        {24, 0, 0},   {25, 0, 0},   {26, 0, 39},  {-26, 0, 37}, {25.9, 3, 0}, {0, 25, 0},
        {0, 26, 38},  {0, -26, 40}, {30, 30, 38}, {-30, 30, 38}, {30, -30, 40}, {26, 25, 39},
    };
    make(4);
    for (const Case& c : cases) {
        // GetMouseMoveType measures from this stored start, so the table sets it directly and
        // needs no touch. Each end point is the start plus the row's distance.
        view->startTouchPosition = CGPointMake(200, 200);
        EXPECT_EQ(view->GetMouseMoveType(CGPointMake(200 + c.dx, 200 + c.dy)), c.key) << c.dx << "," << c.dy;
    }

    // Through the window: horizontal keys ask the page for the neighbouring
    // chart; a drag of 25 points reaches the window with key 0, which does nothing.
    struct Swipe {
        double dx;
        std::vector<int> messages;
    };
    for (const Swipe& s : {Swipe{24, {}}, Swipe{25, {}}, Swipe{26, {MSG_SCROLL_RIGHT}}, Swipe{-26, {MSG_SCROLL_LEFT}}}) {
        page.messages.clear();
        swipe(CGPointMake(200, 200), CGPointMake(200 + s.dx, 200));
        EXPECT_EQ(pageMessages(), s.messages) << s.dx;
    }
    EXPECT_EQ(host.moves, std::vector<int>{}) << "page type 4 does not ask its host";
    EXPECT_FALSE(chart()->called("MouseDown")) << "a moved finger is no tap";
}

TEST_F(QuoteViewTest, VerticalSwipesPageTheTicksInTickModes) {
    // Display mode 3 makes the vertical keys page ticks. The first swipe goes 26 points down and
    // asks with 1, the second 26 up and asks with 2, and the third, at 25 points, stays within the
    // limit and asks for nothing. That is why three swipes leave two requests.
    make(4, MENU_HQ_TREND, 3);
    clearCalls();
    swipe(CGPointMake(200, 100), CGPointMake(200, 126));
    swipe(CGPointMake(200, 200), CGPointMake(200, 174));
    swipe(CGPointMake(200, 100), CGPointMake(200, 125));
    EXPECT_EQ(calls(), (std::vector<std::string>{"RequestTrace 600010 1 15", "RequestTrace 600010 2 15"}));
}

TEST_F(QuoteViewTest, SwipesGoToTheHostOnChartPageTypesFirst) {
    // Type 5 is the contrast: its host would take the swipe as well, but it is not asked, so the
    // window gets it and the page hears the scroll. The 40 points to the right are key 39 for the
    // types that do ask.
    for (int type : {1, 2, 3, 21, 22, 5}) {
        make(type);
        host.moves.clear();
        page.messages.clear();
        host.takesMove = true;
        swipe(CGPointMake(100, 100), CGPointMake(140, 100));
        const bool asks = type != 5;
        EXPECT_EQ(host.moves, asks ? std::vector<int>{39} : std::vector<int>{}) << type;
        EXPECT_EQ(pageMessages(), asks ? std::vector<int>{} : std::vector<int>{MSG_SCROLL_RIGHT})
            << "a swipe the host took goes no further: " << type;
    }
    // A host that declines is still asked first. The 40 points to the left reach it as key 37, and
    // the same swipe then goes on to the window as a scroll to the left.
    host.takesMove = false;
    host.moves.clear();
    page.messages.clear();
    make(2);
    swipe(CGPointMake(100, 100), CGPointMake(60, 100));
    EXPECT_EQ(host.moves, std::vector<int>{37});
    EXPECT_EQ(pageMessages(), std::vector<int>{MSG_SCROLL_LEFT}) << "one the host declined reaches the window";
}

TEST_F(QuoteViewTest, DoubleTapsOpenThePageOfTheTypeElseGoToTheWindow) {
    struct Case {
        int type;
        int msg;  // 0: none
    };
    // Types 1 to 3 each open another page and keep the double tap from the window. Type 15 gives
    // it to the host. Type 4 has no use for it, so the window is offered it, declines, and gets a
    // plain tap instead.
    for (const Case& c : {Case{1, MSG_TECH_PAGE}, Case{2, MSG_TREND_PAGE}, Case{3, MSG_PRICE_PAGE}, Case{4, 0}, Case{15, 0}}) {
        make(c.type);
        posts.clear();
        host.clicks.clear();
        clearCalls();
        tap(at(40, 40), 2);
        if (c.msg) {
            ASSERT_EQ(postedIds(), std::vector<int>{c.msg}) << c.type;
            // The message carries the view's own stock object, so the pointers themselves are
            // compared.
            EXPECT_EQ(posts[0].stock, view->GetStock());
            EXPECT_EQ(posts[0].l, 1);
            EXPECT_EQ(calls(), std::vector<std::string>{}) << c.type;
        } else if (c.type == 15) {
            EXPECT_EQ(host.clicks, std::vector<bool>{true});
            EXPECT_EQ(calls(), std::vector<std::string>{});
        } else {
            EXPECT_TRUE(posts.empty());
            EXPECT_EQ(calls(), std::vector<std::string>{"MouseDown"}) << "the window declined it: a tap";
        }
    }
    // Type 15 without a host still takes the double tap.
    make(15);
    // The double tap is used up even when there is nobody to tell. If it fell through to the
    // window, the list of calls would hold a MouseDown.
    view->setDelegate(nullptr);
    clearCalls();
    tap(at(40, 40), 2);
    EXPECT_EQ(calls(), std::vector<std::string>{});
}

TEST_F(QuoteViewTest, ALongPressTakenByTheHookEndsTheTouch) {
    make(4);
    clearCalls();
    window->sendTouch(1, UITouchPhaseBegan, at(30, 40));
    // The virtual clock stands still between steps, so the limit can be tested exactly: at 0.49 s
    // nothing has fired, and the next 0.01 s brings it to 0.5 s.
    loop->advance(0.49);
    EXPECT_TRUE(view->presses.empty());
    loop->advance(0.01);
    ASSERT_EQ(view->presses.size(), 1u);
    EXPECT_EQ(view->presses[0].x, 30);
    EXPECT_EQ(view->presses[0].y, 40);
    window->sendTouch(1, UITouchPhaseEnded, at(30, 40));
    EXPECT_EQ(calls(), std::vector<std::string>{}) << "nothing more reaches the window";

    // Not taken: the lift is a tap.
    view->takesPress = false;
    window->sendTouch(1, UITouchPhaseBegan, at(30, 40));
    loop->advance(0.6);
    window->sendTouch(1, UITouchPhaseEnded, at(30, 40));
    EXPECT_EQ(calls(), std::vector<std::string>{"MouseDown"});
    EXPECT_EQ(view->presses.size(), 2u);

    // A move stops the timer; lifting before 0.5 s stops it too.
    view->presses.clear();
    window->sendTouch(1, UITouchPhaseBegan, at(30, 40));
    // One point is far below the 25 a swipe needs, yet it is enough to cancel the long press. The
    // full second that follows would have fired a timer still running.
    window->sendTouch(1, UITouchPhaseMoved, at(31, 40));
    loop->advance(1);
    window->sendTouch(1, UITouchPhaseEnded, at(31, 40));
    window->sendTouch(1, UITouchPhaseBegan, at(30, 40));
    window->sendTouch(1, UITouchPhaseEnded, at(30, 40));
    loop->advance(1);
    EXPECT_TRUE(view->presses.empty());
    EXPECT_FALSE(view->IsLongPressRunning());
}

TEST_F(QuoteViewTest, PinchesZoomTheKLineInStepsOfMoreThanTwentyFivePoints) {
    make(4, MENU_HQ_TECH);
    clearCalls();
    // The fingers start at x 100 and x 200, which makes 100 the reference distance. A step needs a
    // change of more than 25 from the reference, and each step moves the reference. The distances
    // that follow are 125 (no step), 126 (step), 136 (no step) and 80 (step).
    window->sendTouches({TouchRecord(1, UITouchPhaseBegan, at(100, 200)), TouchRecord(2, UITouchPhaseBegan, at(200, 200))});
    EXPECT_EQ(view->initialDistance, 100);
    window->sendTouches({TouchRecord(2, UITouchPhaseMoved, at(225, 200))});
    EXPECT_EQ(view->initialDistance, 100) << "25 points: no step";
    window->sendTouches({TouchRecord(2, UITouchPhaseMoved, at(226, 200))});
    EXPECT_EQ(view->initialDistance, 126) << "the new distance is the reference";
    window->sendTouches({TouchRecord(1, UITouchPhaseMoved, at(90, 200))});
    EXPECT_EQ(view->initialDistance, 126) << "10 more points: no step";
    window->sendTouches({TouchRecord(2, UITouchPhaseMoved, at(170, 200))});  // 80 apart: 46 closer
    EXPECT_EQ(view->initialDistance, 80);
    window->sendTouches({TouchRecord(1, UITouchPhaseEnded, at(90, 200)), TouchRecord(2, UITouchPhaseEnded, at(170, 200))});
    EXPECT_EQ(view->initialDistance, 0);
    // Other calls may be recorded during a pinch, so just the keys are compared. The step from 100
    // to 126 gives key 38, the step from 126 to 80 gives key 40, and the two moves between them
    // add nothing.
    std::vector<std::string> keys;
    for (const std::string& c : calls())
        if (c.starts_with("OnKey")) keys.push_back(c);
    EXPECT_EQ(keys, (std::vector<std::string>{"OnKey 256/38/17", "OnKey 256/40/17"})) << "zoom in, then out";
    EXPECT_FALSE(chart()->called("MouseDown"));
}

TEST_F(QuoteViewTest, TwoFingersFillTheSlotsAndReachTheWindowAsTwoPoints) {
    // Made as from an interface file: two slots.
    view = std::make_shared<PressView>();
    view->initData();
    view->initWithCoder(CGRectMake(100, 100, 600, 400));
    // The code is read by length, six characters, so the comparison does not depend on a
    // terminator in the buffer.
    EXPECT_EQ(std::string(view->GetStock()->m_ciStockCode.m_cCode, 6), "1A0001");
    EXPECT_EQ(view->GetStock()->m_ciStockCode.m_cCodeType, 0x1101);
    EXPECT_EQ(std::string(QMBBufferText(GetStockInfoName(*view->GetStock()))), "上证指数");
    auto wnd = std::make_shared<QMBCMsgWnd>();
    wnd->SetCommDataManager(&sender);
    wnd->Create(QMBCOrvRectMake(0, 0, 600, 400), MENU_HQ_TECH, &stock, nullptr, 0, 1);
    view->setM_pMsgDraw(wnd);
    window->addSubview(view);
    clearCalls();
    // The first finger fills the first slot and the second finger the other. A lift empties that
    // finger's slot and leaves the other alone, so after finger 2 goes the window still hears
    // 10,10. Each of the five touch events gives one call with both slots.
    window->sendTouches({TouchRecord(1, UITouchPhaseBegan, at(10, 10))});
    window->sendTouches({TouchRecord(2, UITouchPhaseBegan, at(50, 50))});
    window->sendTouches({TouchRecord(2, UITouchPhaseMoved, at(60, 50))});
    window->sendTouches({TouchRecord(2, UITouchPhaseEnded, at(60, 50))});
    window->sendTouches({TouchRecord(1, UITouchPhaseEnded, at(10, 10))});
    EXPECT_EQ(calls(), (std::vector<std::string>{"two 10,10 -1,-1", "two 10,10 50,50", "two 10,10 60,50",
                                                 "two 10,10 -1,-1", "two -1,-1 -1,-1"}))
        << "each step answered YES: no tap, no swipe";
    clearCalls();
    // Clearing tells the window twice, both times with two empty slots. The expected list holds
    // two equal entries for that reason.
    view->ClearTouchPoint();
    EXPECT_EQ(calls(), std::vector<std::string>(2, "two -1,-1 -1,-1"));

    // A view made from a frame has no slots: the window hears no finger and,
    // when it declines, a single finger is a tap.
    make(4, MENU_HQ_TECH);
    // The cast holds because SetUp makes a SwipeObject for both chart kinds. With 0 the chart
    // declines the two-finger call, so the touch goes on to ordinary tap handling.
    static_cast<SwipeObject*>(chart())->takesTwo = 0;
    clearCalls();
    tap(at(10, 10));
    EXPECT_EQ(calls(), (std::vector<std::string>{"two -1,-1 -1,-1", "two -1,-1 -1,-1", "MouseDown"}));
}

TEST_F(QuoteViewTest, HistorySwipeOnTypeEighteenAsksTheTopPageForADate) {
    auto history = std::make_shared<HistoryPage>();
    auto nav = std::make_shared<QMBUIBaseNavController>(history);
    // The global does not keep the controller alive; the local nav does. TearDown resets the
    // global, so it does not point at the old controller in the next test.
    g_navigationController = nav.get();
    // Only the posting is looked at here: no history window opens.
    testsupport::ScopedShellHooks hooks;
    // The saved hooks are put back when the scoped object leaves this test, so removing the page
    // maker does not affect other tests. It must be erased after that object is made, or the
    // reduced set would be the one saved.
    GetShellHooks().makePage.erase("QMBHistoryTrendViewController");
    struct Case {
        CGPoint to;
        std::int32_t pre, next;
        std::int64_t posted;  // 0: nothing
    };
    // The swipe starts at (100, 100), so each row's end point gives one direction with a distance
    // of 40. Right and down take pre, left and up take next. In the fourth row 120261215 leaves
    // 20261215 after the division.
    const Case cases[] = {
        {{140, 100}, 20261211, 20261215, 20261211},  // right: the previous day
        {{100, 140}, 20261211, 20261215, 20261211},  // down: the previous day
        {{60, 100}, 20261211, 20261215, 20261215},   // left: the next day
        {{100, 60}, 20261211, 120261215, 20261215},  // up: the next day, modulo 100000000
        {{140, 100}, -1, -1, 0},                     // the base's answer
    };
    make(18);
    for (const Case& c : cases) {
        history->pre = c.pre;
        history->next = c.next;
        posts.clear();
        page.messages.clear();
        swipe(CGPointMake(100, 100), c.to);
        if (c.posted) {
            ASSERT_EQ(postedIds(), std::vector<int>{MSG_HIS_TREND});
            EXPECT_EQ(posts[0].l, c.posted);
            EXPECT_EQ(posts[0].stock, view->GetStock());
        } else {
            EXPECT_TRUE(posts.empty());
        }
        EXPECT_TRUE(page.messages.empty()) << "the swipe does not reach the window";
    }
    // Another page type: the window takes the swipe.
    make(4);
    posts.clear();
    swipe(CGPointMake(100, 100), CGPointMake(140, 100));
    EXPECT_TRUE(posts.empty());
    EXPECT_EQ(pageMessages(), std::vector<int>{MSG_SCROLL_RIGHT});
}

TEST_F(QuoteViewTest, WithoutAWindowTouchesAndRequestsDoNothing) {
    // The base class is used directly, without make(), so there is no quote window behind the
    // view. Each call here must cope with that by doing nothing or by answering 0.
    auto bare = platform::New<QMBUIBaseHQView>(CGRectMake(0, 0, 300, 200));
    window->addSubview(bare);
    tap(CGPointMake(10, 10));
    bare->RequestData(&stock);
    bare->ZoomIn();
    bare->OnMenuMsg("MACD");
    EXPECT_EQ(bare->GetActiveDate(), 0);
    EXPECT_EQ(bare->GetPreActiveDate(), 0);
    bare->SetStock(nullptr);
    EXPECT_EQ(bare->GetStock()->m_ciStockCode.m_cCodeType, 0) << "a null stock is ignored";
    bare->SetStock(&stock);
    EXPECT_EQ(std::string(bare->GetStock()->m_ciStockCode.m_cCode, 6), "600010");
    bare->SetFindStock(&stock);
    // Null means something else here than for SetStock: it empties the found stock that was just
    // set, and the code type goes back to 0.
    bare->SetFindStock(nullptr);
    EXPECT_EQ(bare->GetFindStock()->m_ciStockCode.m_cCodeType, 0);
    EXPECT_TRUE(sender.sent.empty());
}

TEST_F(QuoteViewTest, TheWindowTakesTheContentRectangleAndTheFrameStyleFollowsThePageType) {
    make(4);
    // The frame settings come before setFrame because the content rectangle depends on them, and
    // setFrame is what passes that rectangle on to the window.
    view->userImgFrame = 1;
    view->frameSize = CGSizeMake(5, 6);
    view->frameSizeEx = CGSizeMake(7, 8);
    view->setFrame(CGRectMake(10, 20, 300.7, 200.9));
    const CGRect content = view->GetContentRect();
    const QMBCOrvRect r = view->GetMsgWnd()->m_rcWhole;
    EXPECT_EQ(r.left, static_cast<int>(content.origin.x));
    EXPECT_EQ(r.top, static_cast<int>(content.origin.y));
    // The edge is added up first and then cut to a whole number. With an origin of 5.5 and a width
    // of 290.7 the right edge is 296; cutting both parts first would give 295.
    EXPECT_EQ(r.right, static_cast<int>(content.origin.x + content.size.width));
    EXPECT_EQ(r.bottom, static_cast<int>(content.origin.y + content.size.height));

    struct Case {
        int type, style;
    };
    for (const Case& c : {Case{1, 1}, Case{12, 1}, Case{2, 2}, Case{14, 2}, Case{3, 3}, Case{7, 3}, Case{9, 1}}) {
        auto v = platform::New<QMBUIBaseHQView>(CGRectMake(0, 0, 300, 200));
        // The type has to be set before NewDispObject, which picks the frame style from it. Types
        // 1, 12 and 9 share style 1, types 2 and 14 share style 2, and types 3 and 7 share style
        // 3.
        v->setPageType(c.type);
        v->NewDispObject(CGRectMake(0, 0, 300, 200), 0);
        EXPECT_EQ(v->userImgFrame, 1);
        EXPECT_EQ(v->frameFill, 1);
        EXPECT_EQ(v->frameStyle, c.style) << c.type;
    }
}

TEST_F(QuoteViewTest, TheWindowIsOnTheQuoteConnectionWhileTheViewIsVisible) {
    // Creates the quote connection that the checks below read through g_pComm. CreateMsgWnd puts
    // the window on it at once, before the view has appeared.
    QMBCCommDataManager::InitAllComm();
    auto v = platform::New<QMBUIBaseHQView>(CGRectMake(0, 0, 300, 200));
    v->CreateMsgWnd(CGRectMake(0, 0, 300, 200), 0);
    QMBCMsgWnd* wnd = v->GetMsgWnd();
    ASSERT_TRUE(wnd);
    EXPECT_TRUE(ManagerOf(g_pComm)->m_pObjList.contains(wnd));
    v->viewDidDisappear(false);
    EXPECT_FALSE(ManagerOf(g_pComm)->m_pObjList.contains(wnd));
    v->viewDidAppear(false);
    // Appearing twice in a row must not register the window twice, or one disappearance would
    // leave an entry behind. The size check of 1 catches a duplicate that contains() would miss.
    v->viewDidAppear(false);
    EXPECT_EQ(ManagerOf(g_pComm)->m_pObjList.size(), 1u);
    // The view is the window's owner here, so wnd dangles from this point on. The check therefore
    // looks for an empty list and does not use the pointer again.
    v.reset();
    EXPECT_TRUE(ManagerOf(g_pComm)->m_pObjList.empty()) << "a view that goes takes its window off";
}

TEST_F(QuoteViewTest, TheStockNameIsDrawnOnlyOnTypesTwentyOneAndTwentyTwo) {
    EXPECT_EQ([&] {
        make(21);
        return view->StockNameText();
    }(), "包钢股份  600010");
    auto brightInTopRight = [&] {
        view->setNeedsDisplay();
        // The strip is the top right corner of the view in screen coordinates: x from 500 to 699
        // and y from 100 to 129. Bright pixels are counted as a sign of text, so the check does
        // not depend on exact glyph shapes. Type 4 gives 0, which shows that the background itself
        // does not count as bright.
        const QImage picture = platform::grabScreen().copy(100 + 600 - 200, 100, 200, 30);
        int bright = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x) bright += picture.pixelColor(x, y).red() > 200;
        return bright;
    };
    make(21);
    EXPECT_GT(brightInTopRight(), 20);
    make(22);
    EXPECT_GT(brightInTopRight(), 20);
    make(4);
    EXPECT_EQ(brightInTopRight(), 0);
}

// ---- User-stock questions ----

class UserStockQuestionTest : public QuoteViewTest {
protected:
    int indexIn(int list, const StockUserInfo& s) { return QMBCMsgWnd::FindUserStock(1, &s, list); }
};

TEST_F(UserStockQuestionTest, TheAddQuestionAddsTheStockItNamedToTheListItNamed) {
    make(4);
    const StockUserInfo other = quoteViewNamed(0x1201, "000002", "万科Ａ");
    view->AddDelUserStock(0, &other, 2, 1);
    ASSERT_TRUE(alerts.last());
    EXPECT_EQ(alerts.last()->content.message, "您确定添加自选股：万科Ａ吗？");
    EXPECT_EQ(alerts.last()->content.title, "系统提示");
    EXPECT_EQ(alerts.last()->content.tag, 3405);
    // The view moves on before the answer.
    view->SetOnlyStock(&stock);
    // Set to 0 first, so that the 1 found after the answer must come from this addition.
    g_bIsUserStockChanged = 0;
    ASSERT_TRUE(alerts.pressLast(0));
    EXPECT_EQ(g_bIsUserStockChanged, 1);
    EXPECT_EQ(indexIn(2, other), 0);
    EXPECT_EQ(indexIn(2, stock), -1);
    EXPECT_EQ(indexIn(0, other), -1);

    // Now listed: the delete question, and "确定" deletes.
    view->AddDelUserStock(0, &other, 2, 1);
    EXPECT_EQ(alerts.last()->content.message, "您确定删除自选股：万科Ａ吗？");
    ASSERT_TRUE(alerts.pressLast(0));
    EXPECT_EQ(indexIn(2, other), -1);
}

TEST_F(UserStockQuestionTest, CancelEmptyCodesAndOtherModes) {
    make(4);
    view->AddDelUserStock(0, &stock, 0, 1);
    ASSERT_TRUE(alerts.pressLast(1));
    EXPECT_EQ(indexIn(0, stock), -1) << "取消 changes nothing";
    // The presenter keeps earlier alerts, so a missing question shows as an unchanged count and
    // not as an empty list.
    const std::size_t asked = alerts.alerts().size();
    StockUserInfo empty{};
    view->AddDelUserStock(0, &empty, 0, 1);
    view->FindAddUserStock(0, &empty, 0, 0);
    EXPECT_EQ(alerts.alerts().size(), asked) << "no question for a stock without a code";
    // Mode -1 adds without asking and -2 deletes without asking. The index going from 0 to -1
    // shows that both took effect.
    view->AddDelUserStock(-1, &stock, 0, 1);
    EXPECT_EQ(alerts.alerts().size(), asked) << "a non-zero mode acts at once";
    EXPECT_EQ(indexIn(0, stock), 0);
    view->AddDelUserStock(-2, &stock, 0, 1);
    EXPECT_EQ(indexIn(0, stock), -1);
}

TEST_F(UserStockQuestionTest, AConfirmedFoundStockIsAddedAndAListedOneIsNamed) {
    make(4);
    const StockUserInfo found = quoteViewNamed(0x1101, "600021", "东岳钢铁");
    view->FindAddUserStock(0, &found, 0, 0);
    EXPECT_EQ(alerts.last()->content.tag, 3455);
    EXPECT_EQ(alerts.last()->content.message, "您确定添加自选股：东岳钢铁吗？");
    EXPECT_EQ(std::string(view->GetFindStock()->m_ciStockCode.m_cCode, 6), "600021");
    posts.clear();
    ASSERT_TRUE(alerts.pressLast(0));
    EXPECT_EQ(indexIn(0, found), 0) << "confirming adds the found stock";
    // The observer hears the alert's own tag as the message number. The stock is in the list by
    // then, so a test must look at both the list and the post.
    EXPECT_EQ(postedIds(), std::vector<int>{3455});

    view->FindAddUserStock(0, &found, 0, 0);
    EXPECT_EQ(alerts.last()->content.message, "已存在股票：东岳钢铁");
    // A stock already listed brings a notice with a single button, so there is no choice that
    // could add it a second time.
    EXPECT_EQ(alerts.last()->content.buttons.size(), 1u);
}

TEST_F(UserStockQuestionTest, ClearingAsksAndPostsTheClearMessage) {
    make(4);
    view->ClearUserStockList();
    EXPECT_EQ(alerts.last()->content.message, "确定删除所有自选股？");
    EXPECT_EQ(alerts.last()->content.tag, 3458);
    posts.clear();
    ASSERT_TRUE(alerts.pressLast(0));
    ASSERT_EQ(postedIds(), std::vector<int>{MSG_CLEAR_USER_STOCK});
    EXPECT_EQ(posts[0].l, 1);
    view->ClearUserStockList();
    // Cleared after the question is asked and before it is answered, so an empty list means that
    // the cancel itself posted nothing.
    posts.clear();
    ASSERT_TRUE(alerts.pressLast(1));
    EXPECT_TRUE(posts.empty());
}

}  // namespace

namespace {

// A page whose view is the quote view given.
class ShownQuotePage : public QMBUIBaseIPadViewController {
public:
    explicit ShownQuotePage(std::shared_ptr<platform::UIView> v) : m_view(std::move(v)) {}
    void loadView() override { setView(m_view); }

private:
    std::shared_ptr<platform::UIView> m_view;
};

TEST_F(QuoteViewTest, TheTopQuoteViewIsFoundForcedToRequestAndAskedToClear) {
    EXPECT_EQ(QMBUIBaseHQView::GetTopUIView(), nullptr) << "no navigation controller";
    make(4);
    auto quotePage = std::make_shared<ShownQuotePage>(view);
    auto nav = std::make_shared<QMBUIBaseNavController>(quotePage);
    g_navigationController = nav.get();
    // Asking for the view makes the page load it, which runs loadView and installs the quote view.
    // The lookup of the top view below relies on that.
    quotePage->view();
    EXPECT_EQ(QMBUIBaseHQView::GetTopViewController(), quotePage.get());
    EXPECT_EQ(QMBUIBaseHQView::GetTopUIView(), view.get());

    const StockUserInfo other = quoteViewNamed(0x1201, "000002", "万科Ａ");
    QMBUIBaseHQView::ForceRequestData(&other);
    // The forced request is checked after the run loop has moved on by 0.1 s, which gives deferred
    // work time to run.
    loop->advance(0.1);
    EXPECT_EQ(std::string(view->GetStock()->m_ciStockCode.m_cCode, 6), "000002");
    EXPECT_EQ(std::string(view->GetMsgWnd()->GetCurrentStock()->m_ciStockCode.m_cCode, 6), "000002");
    ASSERT_FALSE(g_ayRecentBrowse.empty()) << "the window's request puts the stock first in the recent list";
    EXPECT_EQ(std::string(g_ayRecentBrowse.front()->m_ciStockCode.m_cCode, 6), "000002");
    // Empties the recent list, so that finding the stock there again proves a second request.
    // Without this the entry left by the first request would satisfy the check.
    QMBUserDefineBlock::FreeStockUserInfo(&g_ayRecentBrowse);
    QMBUIBaseHQView::ForceRequestData(nullptr);
    loop->advance(0.1);
    EXPECT_EQ(std::string(view->GetStock()->m_ciStockCode.m_cCode, 6), "000002");
    ASSERT_FALSE(g_ayRecentBrowse.empty()) << "requested again with its own stock";
    EXPECT_EQ(std::string(g_ayRecentBrowse.front()->m_ciStockCode.m_cCode, 6), "000002");

    // The dispatcher asks the top quote view before it clears the user stocks.
    QMBUIBaseMessage::OnMsg(MSG_ASK_CLEAR_USER_STOCK, 0, 0);
    ASSERT_TRUE(alerts.last());
    EXPECT_EQ(alerts.last()->content.tag, 3458);

    // A plain page on top: no quote view.
    nav->pushViewController(std::make_shared<QMBUIBaseIPadViewController>(), false);
    // The lookup follows the page on top of the navigation stack. The quote view still exists
    // below it but no longer counts.
    EXPECT_EQ(QMBUIBaseHQView::GetTopUIView(), nullptr);
}

}  // namespace
