/*
 * Checks the alert panels that the presenter puts into a host widget. show returns an id at once,
 * and the tests use it to reach the panel, find its labels and buttons by object name, and see
 * whether the alert is still open. An alert ends either by a click, which reports the button's
 * index, or by dismiss, which reports nothing.
 */
#include "platform/ui/QtAlertPresenter.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

class QtAlertPresenterTest : public ::testing::Test {
protected:
    void SetUp() override {
        host.resize(1024, 768);
        // A child widget counts as visible only while its parents are shown, so the visibility
        // checks need this.
        host.show();
    }
    QWidget host;
    // Declared after host, so it is built on a finished widget and destroyed before it.
    platform::QtAlertPresenter presenter{&host};
};

TEST_F(QtAlertPresenterTest, ShowsTitleMessageAndButtonsCentredInTheHost) {
    // The last two values are the tag, read back below as a property, and the alignment, where 0
    // is expected to mean left.
    platform::AlertContent content{"系统提示", "委托已提交", {"确定", "取消"}, 9, 0};
    platform::AlertId id = presenter.show(content, nullptr);
    QWidget* panel = presenter.panel(id);
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->parentWidget(), &host);
    EXPECT_EQ(panel->property("alertTag").toInt(), 9);
    auto* title = panel->findChild<QLabel*>("alertTitle");
    auto* message = panel->findChild<QLabel*>("alertMessage");
    ASSERT_TRUE(title && message);
    EXPECT_EQ(title->text(), QString("系统提示"));
    EXPECT_EQ(message->text(), QString("委托已提交"));
    EXPECT_TRUE(message->alignment() & Qt::AlignLeft);
    // Button names count from 0, so this is the second one.
    EXPECT_EQ(panel->findChild<QPushButton*>("alertButton1")->text(), QString("取消"));
    QRect g = panel->geometry();
    // The middle of the 1024 by 768 host, with 2 pixels allowed for rounding.
    EXPECT_NEAR(g.center().x(), 512, 2);
    EXPECT_NEAR(g.center().y(), 384, 2);
}

TEST_F(QtAlertPresenterTest, ClickingAButtonReportsItsIndexOnceAndClosesTheAlert) {
    std::vector<int> pressed;
    platform::AlertId id = presenter.show({"t", "m", {"a", "b", "c"}, 0, 1}, [&](int i) { pressed.push_back(i); });
    auto* button = presenter.panel(id)->findChild<QPushButton*>("alertButton2");
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(pressed, std::vector<int>{2});
    EXPECT_FALSE(presenter.isShown(id));
    EXPECT_EQ(presenter.panel(id), nullptr);
}

TEST_F(QtAlertPresenterTest, DismissClosesWithoutReportingAButton) {
    int calls = 0;
    platform::AlertId id = presenter.show({"t", "m", {"ok"}, 0, 1}, [&](int) { ++calls; });
    // Taken before the dismiss, as a closed alert's id no longer leads to its panel. The
    // visibility check needs the widget to be hidden but not yet deleted when dismiss returns.
    QPointer<QWidget> panel = presenter.panel(id);
    presenter.dismiss(id);
    EXPECT_FALSE(presenter.isShown(id));
    EXPECT_FALSE(panel->isVisible());
    EXPECT_EQ(calls, 0);
    presenter.dismiss(id);  // twice is harmless
}

TEST_F(QtAlertPresenterTest, NeverBlocksTheCaller) {
    // A modal exec() would not return here under the offscreen platform.
    platform::AlertId a = presenter.show({"t", "first", {"ok"}, 0, 1}, nullptr);
    platform::AlertId b = presenter.show({"t", "second", {"ok"}, 0, 1}, nullptr);
    EXPECT_TRUE(presenter.isShown(a));
    EXPECT_TRUE(presenter.isShown(b));
    EXPECT_FALSE(presenter.panel(a)->isModal());
}

}  // namespace
