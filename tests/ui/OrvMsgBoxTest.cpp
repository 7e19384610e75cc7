/*
 * Drives the message box functions, the alert that dismisses itself and the typed message
 * parameters, with a recording presenter in place of a screen and a virtual clock in place of
 * waiting. The fixture registers its presenter globally before each test and withdraws it
 * afterwards. A box call leaves a record there, from which the tests read title, buttons,
 * alignment and tag. A press given to the presenter travels back through the alert to the
 * delegate, and advancing the loop lets the dismiss timers fire.
 */
#include "platform/ui/OrvMsgBox.h"
#include "platform/ui/QMBUIAlertView.h"
#include "core/QMBUIMessage.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using Buttons = std::vector<std::string>;

// The two lists grow in step: entry i of both belongs to the same press, so a test can tell which
// box was answered.
struct RecordingDelegate : platform::UIAlertViewDelegate {
    std::vector<int> pressed;
    std::vector<int> tags;
    void alertView(platform::UIAlertView* alert, int index) override {
        pressed.push_back(index);
        tags.push_back(alert->tag());
    }
};

class OrvMsgBoxTest : public ::testing::Test {
protected:
    void SetUp() override { platform::setAlertPresenter(&presenter); }
    // Boxes that a test left open are closed while the presenter is still registered. The
    // registration must then be cleared here, because the presenter is a member and is destroyed
    // after TearDown, which would leave the global pointer dangling.
    void TearDown() override {
        for (auto& alert : platform::UIAlertView::visibleAlerts()) alert->dismissWithClickedButtonIndex(0, false);
        platform::setAlertPresenter(nullptr);
    }
    // Needs at least one recorded alert, as it looks into the latest one without a check.
    const platform::AlertContent& last() { return presenter.last()->content; }

    // Declared first, so it exists before the presenter and the delegate and outlives both.
    testsupport::ScopedVirtualRunLoop loop;
    platform::RecordingAlertPresenter presenter;
    RecordingDelegate delegate;
};

// The default buttons depend on the function as well as on the delegate. OrvMsgBox2 asks 是/否 with
// a delegate and 确定/取消 without; OrvMsgBox6 offers 确定/取消 with one and a single 确定 without. An
// absent title array and an empty one are separate cases too.
TEST_F(OrvMsgBoxTest, EachVariantBuildsItsButtonsAlignmentAndTag) {
    struct Case {
        const char* name;
        std::function<void(RecordingDelegate*)> call;
        Buttons buttons;
        int alignment;
        int tag;
    };
    const Case cases[] = {
        {"OrvMsgBox", [](RecordingDelegate*) { OrvMsgBox("hello"); }, {"确定"}, 1, 0},
        {"OrvMsgBox2 with delegate", [](RecordingDelegate* d) { OrvMsgBox2("q", d); }, {"是", "否"}, 1, 0},
        {"OrvMsgBox2 without delegate", [](RecordingDelegate*) { OrvMsgBox2("q", nullptr); }, {"确定", "取消"}, 1, 0},
        {"OrvMsgBox3 titles", [](RecordingDelegate* d) { OrvMsgBox3("m", d, Buttons{"A", "B", "C"}); }, {"A", "B", "C"}, 1, 0},
        {"OrvMsgBox3 no array with delegate", [](RecordingDelegate* d) { OrvMsgBox3("m", d, std::nullopt); }, {"确定", "取消"}, 1, 0},
        {"OrvMsgBox4 empty array with delegate", [](RecordingDelegate* d) { OrvMsgBox4("m", d, Buttons{}); }, {"确定"}, 1, 0},
        {"OrvMsgBox5 alignment", [](RecordingDelegate*) { OrvMsgBox5("m", nullptr, Buttons{"X"}, 0); }, {"X"}, 0, 0},
        {"OrvMsgBox6 delegate", [](RecordingDelegate* d) { OrvMsgBox6("m", d, 2, 7); }, {"确定", "取消"}, 2, 7},
        {"OrvMsgBox6 no delegate", [](RecordingDelegate*) { OrvMsgBox6("m", nullptr, 2, 7); }, {"确定"}, 2, 7},
        {"OrvMsgBox7 one title and delegate", [](RecordingDelegate* d) { OrvMsgBox7("m", d, Buttons{"Only"}, 0, 3); }, {"Only"}, 0, 3},
        {"AfxOrvMsgBoxEx", [](RecordingDelegate*) { AfxOrvMsgBoxEx("m", 2, 0); }, {"确定"}, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases leave their boxes open and the presenter keeps its records, so each case is
        // measured against the count before its own call.
        size_t before = presenter.alerts().size();
        c.call(&delegate);
        ASSERT_EQ(presenter.alerts().size(), before + 1);
        EXPECT_EQ(last().title, "系统提示");
        EXPECT_EQ(last().buttons, c.buttons);
        EXPECT_EQ(last().alignment, c.alignment);
        EXPECT_EQ(last().tag, c.tag);
    }
}

// Text that is not valid UTF-8 counts as absent: 0xB9 cannot begin a character and 0xFF does not
// occur in UTF-8. No box appears at all, not even an empty one, and a word that asks for
// self-dismissal, such as 258, changes nothing.
TEST_F(OrvMsgBoxTest, AbsentOrNonUtf8MessageShowsNothing) {
    OrvMsgBox(nullptr);
    OrvMsgBox("\xB9\xFA");  // GBK bytes, not UTF-8
    OrvMsgBox2("\xff", &delegate);
    OrvMsgBox4(std::nullopt, nullptr, std::nullopt);
    AfxOrvMsgBoxEx(std::nullopt, 1, 258);
    EXPECT_TRUE(presenter.alerts().empty());
}

TEST_F(OrvMsgBoxTest, DelegateHearsThePressedIndexAndTag) {
    OrvMsgBox2("继续吗？", &delegate);
    ASSERT_TRUE(presenter.pressLast(0));  // "是"
    OrvMsgBox7("m", &delegate, Buttons{"a", "b", "c"}, 1, 42);
    ASSERT_TRUE(presenter.pressLast(2));
    EXPECT_EQ(delegate.pressed, (std::vector<int>{0, 2}));
    EXPECT_EQ(delegate.tags, (std::vector<int>{0, 42}));
    EXPECT_TRUE(platform::UIAlertView::visibleAlerts().empty());
}

TEST_F(OrvMsgBoxTest, DelegateThatWentFirstIsNotCalled) {
    {
        RecordingDelegate shortLived;
        OrvMsgBox6("m", &shortLived, 1, 0);
    }
    // The box is still open and accepts the press, although its delegate was destroyed at the end
    // of the block. Index 1 exists because OrvMsgBox6 was given a delegate and so has two buttons.
    EXPECT_TRUE(presenter.pressLast(1));  // must not touch the freed delegate
}

// The delay is the low byte plus one second: 258 is 0x102, low byte 2, so 3 seconds. A low byte of
// 0 means the box stays, even in 256 where a higher bit is set. For 255 the sum is 256, whose low
// byte is 0, and the box goes at once.
TEST_F(OrvMsgBoxTest, SelfDismissFollowsTheLowByteOfTheWord) {
    struct Case {
        std::uint32_t word;
        std::optional<double> dismissAfter;  // none: stays
    };
    const Case cases[] = {{258, 3.0}, {257, 2.0}, {259, 4.0}, {256, std::nullopt}, {0, std::nullopt}, {255, 0.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        AfxOrvMsgBoxEx("bye", 1, c.word);
        platform::AlertId id = presenter.last()->id;
        if (c.dismissAfter) {
            if (*c.dismissAfter > 0) {
                // Stops just short of the delay to see the box still there; the next 0.01 reaches
                // it. With a delay of 0 there is no earlier moment to look at.
                loop->advance(*c.dismissAfter - 0.01);
                EXPECT_TRUE(presenter.isShown(id));
            }
            loop->advance(0.01);
            EXPECT_FALSE(presenter.isShown(id));
        } else {
            loop->advance(1000);
            EXPECT_TRUE(presenter.isShown(id));
            // Closes the box that stays, so that it is not left open under the next case.
            presenter.press(id, 0);
        }
    }
}

TEST_F(OrvMsgBoxTest, TimerKeepsTheAlertAliveAndIsHarmlessAfterAPress) {
    std::weak_ptr<QMBUIAlertView> weak;
    {
        auto alert = QMBUIAlertView::create("t", "m", nullptr, std::string("确定"));
        alert->OpenAutoDismiss(5);
        // The block's end drops the test's own reference, leaving the timer to keep the alert
        // alive. Once the timer has fired, the alert must be gone.
        weak = alert;
    }
    EXPECT_FALSE(weak.expired()) << "an armed timer holds the alert";
    loop->advance(5);
    EXPECT_TRUE(weak.expired());

    // 259 asks for dismissal after 4 seconds. The press closes the box first, and the 10 seconds
    // then carry the clock past the moment when the timer was due.
    AfxOrvMsgBoxEx("pressed early", 1, 259);
    ASSERT_TRUE(presenter.pressLast(0));
    EXPECT_NO_FATAL_FAILURE(loop->advance(10));
}

// Does without the fixture, whose presenter would last until the test's end; here the presenter
// has to go before the timer is due at 4 seconds.
TEST(OrvMsgBoxLifetimeTest, ASelfDismissingNoticeOutlivingItsPresenterGoesQuietly) {
    testsupport::ScopedVirtualRunLoop loop;
    {
        platform::RecordingAlertPresenter shortLived;
        platform::setAlertPresenter(&shortLived);
        AfxOrvMsgBoxEx("正在重连服务器⋯⋯", 1, 259);
        ASSERT_EQ(shortLived.openAlerts().size(), 1u);
        platform::setAlertPresenter(nullptr);
    }
    EXPECT_TRUE(platform::UIAlertView::visibleAlerts().empty());
    EXPECT_NO_FATAL_FAILURE(loop->advance(5));
}

TEST(QMBUIMessageTest, StartsAtZeroAndKeepsTypedParameters) {
    QMBUIMessage msg;
    EXPECT_EQ(msg.m_nMsgType, 0u);
    EXPECT_TRUE(msg.m_wParam.isNull());
    EXPECT_TRUE(msg.m_lParam.isNull());
    std::string stock = "600000";
    msg.m_nMsgType = 3801;
    msg.m_wParam = &stock;
    msg.m_lParam = 20130105;
    // as() gives back the address that was put in, so the message refers to the caller's string
    // and the string has to outlive its use. Asking for another type yields null.
    EXPECT_EQ(msg.m_wParam.as<std::string>(), &stock);
    EXPECT_EQ(msg.m_wParam.as<int>(), nullptr) << "a parameter of another type is not taken for this one";
    EXPECT_EQ(msg.m_lParam.number(), 20130105);
    EXPECT_FALSE(msg.m_lParam.isObject());
}

}  // namespace
