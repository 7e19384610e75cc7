// Alerts on the kit: panels in the window with the alert's tag, button
// indexes to the delegate, only the newest of several shown, going away by
// themselves when asked to, never waiting for an answer; a notice that asks
// nothing blocks nothing, and a wrapped message leaves no lone word.
#include "UITestSupport.h"
#include "platform/ui/QMBUIAlertView.h"
#include "platform/ui/UIActivityIndicatorView.h"
#include "platform/ui/UIAlertView.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/WindowAlertPresenter.h"

#include <algorithm>
#include <functional>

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

// A user's input as the window system delivers it, at points under the
// alert's panel: a notice that closes itself and asks nothing blocks
// nothing, so the field and the button under it take their taps and the
// field being typed in keeps its keys; an alert that asks (a question, or a
// self-closing alert that waits to hear its button) takes every tap and key.
TEST_F(AlertTest, ANoticeThatAsksNothingBlocksNothingAndAnAlertThatAsksTakesEverything) {
    enum class Kind { Notice, Question, SelfClosingQuestion };
    // TapAsItGoes: the button pressed while the alert shows and released
    // after it went by itself.
    enum class Input { TapField, TapButton, Keys, TapAsItGoes };
    struct Case {
        const char* name;
        Kind kind;
        Input input;
        bool reachesThePage;
    };
    const Case cases[] = {
        {"notice, tap on the field under it", Kind::Notice, Input::TapField, true},
        {"notice, tap on the button under it", Kind::Notice, Input::TapButton, true},
        {"notice, keys", Kind::Notice, Input::Keys, true},
        {"notice, a tap on the button under it as it goes", Kind::Notice, Input::TapAsItGoes, true},
        {"question, tap on the field under it", Kind::Question, Input::TapField, false},
        {"question, tap on the button under it", Kind::Question, Input::TapButton, false},
        {"question, keys", Kind::Question, Input::Keys, false},
        {"self-closing question, tap on the field under it", Kind::SelfClosingQuestion, Input::TapField, false},
        {"self-closing question, tap on the button under it", Kind::SelfClosingQuestion, Input::TapButton, false},
        {"self-closing question, keys", Kind::SelfClosingQuestion, Input::Keys, false},
        {"self-closing question, a tap on the button under it as it goes", Kind::SelfClosingQuestion,
         Input::TapAsItGoes, false},
    };
    QWidget* screen = &platform::ScreenWidget::shared();
    ASSERT_TRUE(screen->windowHandle());
    auto onScreen = [&](CGPoint p) {
        return platform::widgetOf(window.get())->mapTo(screen, QPoint(qRound(p.x), qRound(p.y)));
    };
    auto clickAt = [&](CGPoint p) {
        QTest::mouseClick(screen->windowHandle(), Qt::LeftButton, Qt::NoModifier, onScreen(p));
        loop->runPending();
    };
    auto centre = [](const UIView* v) {
        const CGRect r = v->convertRectToView(v->bounds(), nullptr);
        return CGPointMake(CGRectGetMidX(r), CGRectGetMidY(r));
    };
    // The screen's first click makes it the active window, whose focus goes
    // to its first field: that click comes before any field is there.
    clickAt(CGPointMake(100, 700));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The page: a field and a button in the middle of the window, where
        // an alert's panel shows (above the buttons of a question's).
        auto page = platform::New<UIView>(CGRectMake(0, 0, 1024, 768));
        page->setBackgroundColor(platform::UIColor::whiteColor());
        window->addSubview(page.get());
        auto field = platform::New<platform::UITextField>(CGRectMake(402, 350, 220, 22));
        page->addSubview(field);
        auto button = UIButton::buttonWithType(platform::UIButtonTypeCustom);
        button->setFrame(CGRectMake(402, 376, 220, 22));
        int pressed = 0;
        button->addAction([&pressed](platform::UIControl*, platform::UIEvent*) { ++pressed; },
                          platform::UIControlEventTouchUpInside);
        page->addSubview(button);
        if (c.input == Input::Keys) {
            clickAt(centre(field.get()));
            ASSERT_TRUE(field->isFirstResponder()) << "typing in the field when the alert comes";
        }

        Answers answers;
        auto alert = QMBUIAlertView::create("系统提示", "获取初始化数据成功!", c.kind == Kind::Notice ? nullptr : &answers,
                                            std::string("确定"));
        if (c.kind == Kind::Question) alert->addButtonWithTitle("取消");
        if (c.kind != Kind::Question) alert->OpenAutoDismiss(2);
        alert->show();
        const AlertId id = presenter->topAlert();
        UIView* panel = presenter->panel(id);
        ASSERT_NE(panel, nullptr);
        for (const UIView* under : {static_cast<const UIView*>(field.get()), static_cast<const UIView*>(button.get())}) {
            const CGPoint p = centre(under);
            ASSERT_TRUE(CGRectContainsPoint(panel->frame(), p)) << "under the panel";
            for (int i = 0; i < alert->numberOfButtons(); ++i) {
                if (const UIView* own = panel->viewWithTag(100 + i)) {
                    ASSERT_FALSE(CGRectContainsPoint(own->convertRectToView(own->bounds(), nullptr), p));
                }
            }
        }

        switch (c.input) {
        case Input::TapField:
            ASSERT_FALSE(field->isFirstResponder());
            clickAt(centre(field.get()));
            EXPECT_EQ(field->isFirstResponder(), c.reachesThePage);
            break;
        case Input::TapButton:
            clickAt(centre(button.get()));
            EXPECT_EQ(pressed, c.reachesThePage ? 1 : 0);
            break;
        case Input::Keys:
            for (const char* key : {"1", "2"}) {
                const Qt::Key code = static_cast<Qt::Key>(Qt::Key_0 + (key[0] - '0'));
                QTest::sendKeyEvent(QTest::Press, screen->windowHandle(), code, QString(key), Qt::NoModifier);
                QTest::sendKeyEvent(QTest::Release, screen->windowHandle(), code, QString(key), Qt::NoModifier);
            }
            EXPECT_EQ(field->text(), c.reachesThePage ? "12" : "");
            break;
        case Input::TapAsItGoes:
            QTest::mousePress(screen->windowHandle(), Qt::LeftButton, Qt::NoModifier, onScreen(centre(button.get())));
            loop->advance(2.1);
            ASSERT_FALSE(presenter->isShown(id));
            QTest::mouseRelease(screen->windowHandle(), Qt::LeftButton, Qt::NoModifier, onScreen(centre(button.get())));
            loop->runPending();
            EXPECT_EQ(pressed, c.reachesThePage ? 1 : 0);
            EXPECT_TRUE(answers.clicks.empty());
            page->removeFromSuperview();
            continue;
        }
        EXPECT_TRUE(presenter->isShown(id)) << "the input was not taken for an answer";
        EXPECT_TRUE(answers.clicks.empty());
        if (c.kind == Kind::Question) {
            tapButton(panel, 1);
            EXPECT_EQ(answers.clicks, (std::vector<std::pair<int, int>>{{0, 1}}));
        } else {
            // Both still go by themselves, and nobody hears of a button.
            loop->advance(1.9);
            EXPECT_TRUE(presenter->isShown(id));
            loop->advance(0.2);
            EXPECT_TRUE(answers.clicks.empty());
        }
        EXPECT_FALSE(presenter->isShown(id));
        field->resignFirstResponder();
        page->removeFromSuperview();
    }
}

// A notice is its title and message alone, over the page as it is: no
// cover dims the page and no button waits for a tap. It goes by itself, or
// earlier when the program takes it down.
TEST_F(AlertTest, ANoticeShowsNoCoverAndNoButtonAndGoesByItselfOrWhenTakenDown) {
    auto page = platform::New<UIView>(CGRectMake(0, 0, 1024, 768));
    page->setBackgroundColor(platform::UIColor::whiteColor());
    window->addSubview(page.get());
    struct Case {
        const char* name;
        std::function<void(QMBUIAlertView&)> takeDown;  // none: it goes by itself
    };
    const Case cases[] = {
        {"by itself", {}},
        {"performDismiss", [](QMBUIAlertView& a) { a.performDismiss(); }},
        {"dismissWithClickedButtonIndex", [](QMBUIAlertView& a) { a.dismissWithClickedButtonIndex(0, true); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto notice = QMBUIAlertView::create("系统提示", "获取初始化数据成功!", nullptr, std::string("确定"));
        notice->OpenAutoDismiss(2);
        notice->show();
        const AlertId id = presenter->topAlert();
        UIView* panel = presenter->panel(id);
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->viewWithTag(100), nullptr) << "no button";
        std::vector<std::string> texts;
        for (const auto& sub : panel->subviews())
            if (auto* label = dynamic_cast<UILabel*>(sub.get())) texts.push_back(label->text());
        EXPECT_EQ(texts, (std::vector<std::string>{"系统提示", "获取初始化数据成功!"}));
        loop->runPending();
        const QImage picture = grabScreen();
        testsupport::saveScreenshot(picture, "alert_notice.png");
        const QColor beside = testsupport::colourAt(picture, CGPointMake(300, 740));
        EXPECT_TRUE(testsupport::coloursAlike(beside, QColor(Qt::white), 2)) << testsupport::colourText(beside);
        if (c.takeDown) {
            c.takeDown(*notice);
        } else {
            loop->advance(1.9);
            EXPECT_TRUE(presenter->isShown(id));
            loop->advance(0.2);
        }
        EXPECT_FALSE(presenter->isShown(id));
        EXPECT_FALSE(notice->isVisible());
        loop->advance(3);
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

// A message that wraps shares its characters out over its lines: no line
// holds a lone word or two, such as the "试。" the refusal of the customer
// information left on a line of its own.
TEST_F(AlertTest, AWrappedMessageLeavesNoLineWithALoneWordOrTwo) {
    struct Case {
        const char* name;
        const char* message;
        std::size_t lines;
    };
    const Case cases[] = {
        {"the refused customer information", "暂时无法获取您的客户资料，请稍后再试。", 2},
        {"a confirmation not sent", "该请求须经确认后发送，未发出，请重新操作！", 2},
        {"an outcome unknown", "委托已发出，但连接在应答前断开，结果未知，请到当日委托中查询后再操作。", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto alert = UIAlertView::create("系统提示", c.message, nullptr, std::string("确定"));
        alert->show();
        loop->runPending();
        UIView* panel = presenter->panel(presenter->topAlert());
        ASSERT_NE(panel, nullptr);
        const UILabel* shown = nullptr;
        for (const auto& sub : panel->subviews())
            if (auto* label = dynamic_cast<const UILabel*>(sub.get()); label && label->text() == c.message) shown = label;
        ASSERT_NE(shown, nullptr);
        const std::vector<std::string> lines = shown->displayedLines();
        ASSERT_EQ(lines.size(), c.lines) << testing::PrintToString(lines);
        platform::TextStyle style;
        style.font = shown->font();
        double widest = 0, narrowest = 1e9;
        for (const std::string& line : lines) {
            const double width = platform::measureText(line, style, 0).width;
            widest = std::max(widest, width);
            narrowest = std::min(narrowest, width);
        }
        EXPECT_GE(narrowest, widest * 0.7) << testing::PrintToString(lines);
        EXPECT_EQ(uitest::cutLabels(panel), std::vector<std::string>{});
        const CGRect text = shown->convertRectToView(shown->bounds(), panel);
        EXPECT_NEAR(CGRectGetMidX(text), panel->bounds().size.width / 2, 1) << "centred";
        testsupport::saveScreenshot(grabScreen(), std::string("alert_wrapped_") + std::to_string(&c - cases) + ".png");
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
