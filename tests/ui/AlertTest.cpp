// Alerts on the kit: panels in the window with the alert's tag, button
// indexes to the delegate, only the newest of several shown, going away by
// themselves when asked to, and never waiting for an answer.
#include "UITestSupport.h"
#include "platform/ui/QMBUIAlertView.h"
#include "platform/ui/UIActivityIndicatorView.h"
#include "platform/ui/UIAlertView.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/WindowAlertPresenter.h"

using platform::AlertId;
using platform::UIActivityIndicatorView;
using platform::UIAlertView;
using platform::UIAlertViewDelegate;
using platform::UIButton;
using platform::UILabel;
using platform::UIView;
using platform::WindowAlertPresenter;
using platform::grabScreen;
using platform::setAlertPresenter;
using uitest::UIKitTest;

namespace {

struct Answers : UIAlertViewDelegate {
    std::vector<std::pair<int, int>> clicks;  // tag, button
    void alertView(UIAlertView* alert, int index) override { clicks.emplace_back(alert->tag(), index); }
};

class AlertTest : public UIKitTest {
protected:
    void SetUp() override {
        UIKitTest::SetUp();
        presenter = std::make_unique<WindowAlertPresenter>(window.get());
        setAlertPresenter(presenter.get());
    }
    void TearDown() override {
        for (auto& alert : UIAlertView::visibleAlerts()) alert->dismissWithClickedButtonIndex(0, false);
        setAlertPresenter(nullptr);
        presenter.reset();
        UIKitTest::TearDown();
    }
    // Taps button i of the panel on screen.
    void tapButton(UIView* panel, int i) {
        UIView* button = panel->viewWithTag(100 + i);
        ASSERT_NE(button, nullptr);
        tap(button->convertPointToView(CGPointMake(10, 10), nullptr));
    }
    std::unique_ptr<WindowAlertPresenter> presenter;
};

}  // namespace

TEST_F(AlertTest, APanelShowsTitleMessageAndButtonsAndReportsTheTappedIndexToTheDelegate) {
    Answers answers;
    auto alert = UIAlertView::create("系统提示", "确定删除所有自选股？", &answers, std::string("确定"));
    alert->addButtonWithTitle("取消");
    alert->setTag(3458);
    alert->show();
    const AlertId id = presenter->topAlert();
    UIView* panel = presenter->panel(id);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->tag(), 3458);
    EXPECT_EQ(panel->window(), window.get());
    std::vector<std::string> texts;
    for (const auto& sub : panel->subviews())
        if (auto* label = dynamic_cast<UILabel*>(sub.get())) texts.push_back(label->text());
    EXPECT_EQ(texts, (std::vector<std::string>{"系统提示", "确定删除所有自选股？"}));
    EXPECT_EQ(static_cast<UIButton*>(panel->viewWithTag(101))->currentTitle(), "取消");
    // The panel is centred and takes the touches; the page below gets none.
    EXPECT_NEAR(CGRectGetMidX(panel->frame()), 512, 1);
    EXPECT_NE(window->hitTest(CGPointMake(5, 400), nullptr), nullptr);

    tapButton(panel, 1);
    EXPECT_EQ(answers.clicks, (std::vector<std::pair<int, int>>{{3458, 1}}));
    EXPECT_FALSE(presenter->isShown(id));
    EXPECT_FALSE(alert->isVisible());
}

TEST_F(AlertTest, OnlyTheNewestAlertShowsAndTheOneBelowReturnsWhenItGoes) {
    Answers answers;
    auto first = UIAlertView::create("系统提示", "一", &answers, std::string("确定"));
    first->setTag(1);
    auto second = UIAlertView::create("系统提示", "二", &answers, std::string("确定"));
    second->setTag(2);
    first->show();
    const AlertId firstId = presenter->topAlert();
    second->show();
    const AlertId secondId = presenter->topAlert();
    EXPECT_TRUE(presenter->panel(firstId)->isHidden());
    EXPECT_FALSE(presenter->panel(secondId)->isHidden());
    tapButton(presenter->panel(secondId), 0);
    EXPECT_FALSE(presenter->panel(firstId)->isHidden());
    tapButton(presenter->panel(firstId), 0);
    EXPECT_EQ(answers.clicks, (std::vector<std::pair<int, int>>{{2, 0}, {1, 0}}));
}

TEST_F(AlertTest, AnAlertWithAutoDismissGoesAwayOnTheClockWithoutAnAnswer) {
    Answers answers;
    auto alert = QMBUIAlertView::create("系统提示", "正在重连服务器⋯⋯", &answers, std::string("确定"));
    alert->show();
    alert->OpenAutoDismiss(3);
    const AlertId id = presenter->topAlert();
    loop->advance(2.9);
    EXPECT_TRUE(presenter->isShown(id));
    loop->advance(0.2);
    EXPECT_FALSE(presenter->isShown(id));
    EXPECT_TRUE(answers.clicks.empty());
}

// A tap meant for the page while a notice that closes itself shows reaches
// the page; any other alert keeps the page's touches. Both panels answer
// their own buttons.
TEST_F(AlertTest, ANoticeThatClosesItselfLetsTouchesOutsideItsPanelThrough) {
    struct Case {
        const char* name;
        bool closesItself;
    };
    const Case cases[] = {{"a notice of two seconds", true}, {"an alert", false}};
    auto page = platform::New<UIView>(CGRectMake(0, 0, 1024, 768));
    window->addSubview(page.get());
    const CGPoint outside = CGPointMake(300, 740);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Answers answers;
        auto alert = QMBUIAlertView::create("系统提示", "获取初始化数据成功!", &answers, std::string("确定"));
        if (c.closesItself) alert->OpenAutoDismiss(2);
        alert->show();
        const AlertId id = presenter->topAlert();
        ASSERT_TRUE(presenter->isShown(id));
        EXPECT_EQ(window->hitTest(outside, nullptr) == page.get(), c.closesItself);
        tapButton(presenter->panel(id), 0);
        EXPECT_EQ(answers.clicks, (std::vector<std::pair<int, int>>{{0, 0}}));
        EXPECT_FALSE(presenter->isShown(id));
        EXPECT_EQ(window->hitTest(outside, nullptr), page.get());
    }
}

// A notice that closes itself over a question (a confirmation) shows on top,
// but the page under the question takes no touch meanwhile, and one cover
// dims it; once the notice is gone the question is back, still covering.
TEST_F(AlertTest, ANoticeOverAQuestionLeavesThePageCovered) {
    auto page = platform::New<UIView>(CGRectMake(0, 0, 1024, 768));
    page->setBackgroundColor(platform::UIColor::whiteColor());
    window->addSubview(page.get());
    const CGPoint outside = CGPointMake(300, 740);
    Answers answers;
    auto question = QMBUIAlertView::create("系统提示", "您确定要进行资金归集处理吗？", &answers, std::string("确定"));
    question->addButtonWithTitle("取消");
    question->setTag(1);
    question->show();
    const AlertId questionId = presenter->topAlert();
    auto notice = QMBUIAlertView::create("系统提示", "正在重连服务器⋯⋯", nullptr, std::string("确定"));
    notice->OpenAutoDismiss(2);
    notice->show();
    const AlertId noticeId = presenter->topAlert();
    ASSERT_NE(noticeId, questionId);
    EXPECT_FALSE(presenter->panel(noticeId)->isHidden());
    EXPECT_TRUE(presenter->panel(questionId)->isHidden());
    UIView* hit = window->hitTest(outside, nullptr);
    EXPECT_NE(hit, page.get()) << "the page under the question takes no touch";
    EXPECT_NE(hit, nullptr);
    tap(outside);
    EXPECT_TRUE(answers.clicks.empty());
    // One dimming cover over the white page: 35 % black, not twice.
    loop->runPending();
    const QImage picture = grabScreen();
    testsupport::saveScreenshot(picture, "alert_notice_over_question.png");
    const QColor dimmed = testsupport::colourAt(picture, outside);
    EXPECT_TRUE(testsupport::coloursAlike(dimmed, QColor(166, 166, 166), 12)) << testsupport::colourText(dimmed);

    loop->advance(2.1);
    EXPECT_FALSE(presenter->isShown(noticeId));
    EXPECT_FALSE(presenter->panel(questionId)->isHidden());
    EXPECT_NE(window->hitTest(outside, nullptr), page.get());
    tapButton(presenter->panel(questionId), 1);
    EXPECT_EQ(answers.clicks, (std::vector<std::pair<int, int>>{{1, 1}}));
    EXPECT_EQ(window->hitTest(outside, nullptr), page.get());
}

TEST_F(AlertTest, ShowingNeverWaitsAndAGoneDelegateHearsNothing) {
    auto alert = UIAlertView::create("系统提示", "帐号已经登出。", nullptr, std::string("确定"));
    {
        Answers gone;
        alert = UIAlertView::create("系统提示", "帐号已经登出。", &gone, std::string("确定"));
        alert->show();  // returns at once
        EXPECT_TRUE(alert->isVisible());
    }
    tapButton(presenter->panel(presenter->topAlert()), 0);
    EXPECT_FALSE(alert->isVisible());
}

// Every title and button reads whole once the panel is laid out: the
// buttons' bold and plain faces are larger than the titles were placed for.
TEST_F(AlertTest, EveryTextOfThePanelReadsWhole) {
    struct Case {
        const char* name;
        std::vector<std::string> buttons;
    };
    const Case cases[] = {
        {"one", {"确定"}},
        {"two", {"确定", "取消"}},
        {"three", {"重新登录", "稍后再试", "退出程序"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto alert = UIAlertView::create("系统提示", "该请求须经确认后发送，未发出，请重新操作！", nullptr, c.buttons[0]);
        for (std::size_t i = 1; i < c.buttons.size(); ++i) alert->addButtonWithTitle(c.buttons[i]);
        alert->show();
        loop->runPending();
        UIView* panel = presenter->panel(presenter->topAlert());
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(uitest::cutLabels(panel), std::vector<std::string>{});
        testsupport::saveScreenshot(grabScreen(), std::string("alert_texts_") + c.name + ".png");
        alert->dismissWithClickedButtonIndex(0, false);
    }
}

TEST_F(AlertTest, ThreeButtonsAreStacked) {
    auto alert = UIAlertView::create("系统提示", "", nullptr, std::string("是"));
    alert->addButtonWithTitle("否");
    alert->addButtonWithTitle("取消");
    alert->show();
    UIView* panel = presenter->panel(presenter->topAlert());
    const CGRect b0 = panel->viewWithTag(100)->frame(), b2 = panel->viewWithTag(102)->frame();
    EXPECT_EQ(b0.origin.x, b2.origin.x);
    EXPECT_GT(b2.origin.y, b0.origin.y);
}

TEST_F(UIKitTest, AlertsStillOpenWhenTheirPresenterGoesGoWithItAndNeverCallIt) {
    Answers answers;
    std::weak_ptr<UIAlertView> open;
    std::shared_ptr<UIAlertView> heldByCaller;
    {
        auto presenter = std::make_unique<WindowAlertPresenter>(window.get());
        setAlertPresenter(presenter.get());
        auto alert = UIAlertView::create("t", "still open at exit", &answers, std::string("OK"));
        alert->show();
        open = alert;
        heldByCaller = UIAlertView::create("t", "kept by its caller", &answers, std::string("OK"));
        heldByCaller->show();
        ASSERT_EQ(UIAlertView::visibleAlerts().size(), 2u);
        setAlertPresenter(nullptr);
        presenter.reset();
    }
    EXPECT_TRUE(open.expired()) << "the presenter kept the open alert, and released it as it went";
    EXPECT_TRUE(UIAlertView::visibleAlerts().empty());
    EXPECT_FALSE(heldByCaller->isVisible());
    heldByCaller->dismissWithClickedButtonIndex(0, false);
    heldByCaller.reset();
    EXPECT_TRUE(answers.clicks.empty());
}

// A box that waits: its spinner turns on the clock between the message and
// the buttons, centred, behind everything else of the panel, and goes with it.
TEST_F(AlertTest, AWaitingAlertTurnsALargeSpinnerBetweenItsMessageAndButtons) {
    auto alert = UIAlertView::create("", "正在请求数据...", nullptr, std::string("取消"));
    alert->setShowsActivityIndicator(true);
    alert->show();
    UIView* panel = presenter->panel(presenter->topAlert());
    ASSERT_NE(panel, nullptr);
    auto* spinner = dynamic_cast<UIActivityIndicatorView*>(panel->subviews().front().get());
    ASSERT_NE(spinner, nullptr) << "the bottom-most view of the panel";
    EXPECT_TRUE(spinner->isAnimating());
    EXPECT_FALSE(spinner->isHidden());
    EXPECT_EQ(spinner->frame().size, CGSizeMake(37, 37));
    EXPECT_NEAR(CGRectGetMidX(spinner->frame()), panel->bounds().size.width / 2, 1);
    UIView* message = nullptr;
    for (const auto& sub : panel->subviews())
        if (auto* label = dynamic_cast<UILabel*>(sub.get()); label && label->text() == "正在请求数据...") message = label;
    ASSERT_NE(message, nullptr);
    EXPECT_GE(spinner->frame().origin.y, CGRectGetMaxY(message->frame()));
    EXPECT_LE(CGRectGetMaxY(spinner->frame()), panel->viewWithTag(100)->frame().origin.y);
    const int phase = spinner->phase();
    loop->advance(0.25);
    EXPECT_NE(spinner->phase(), phase) << "it turns";
    testsupport::saveScreenshot(grabScreen(), "alert_spinner.png");

    // Without asking, no spinner; and the one shown goes with its alert.
    auto plain = UIAlertView::create("", "正在请求数据...", nullptr, std::string("取消"));
    plain->show();
    UIView* plainPanel = presenter->panel(presenter->topAlert());
    for (const auto& sub : plainPanel->subviews()) EXPECT_EQ(dynamic_cast<UIActivityIndicatorView*>(sub.get()), nullptr);
    plain->dismissWithClickedButtonIndex(0, false);
    std::weak_ptr<UIView> held = spinner->shared_from_this();
    alert->dismissWithClickedButtonIndex(0, false);
    EXPECT_TRUE(held.expired());
}
