// The alert with a table: its table between the message and the buttons,
// the alert grown by the table's height plus 16 and moved up by half of
// that, the buttons moved down and still answering taps, the rows from the
// caller's data source and a touched row to the caller's delegate.
#include "home/UIAlertTableView.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UITableViewCell.h"
#include "platform/ui/UIWindow.h"
#include "platform/ui/WindowAlertPresenter.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using platform::NSIndexPath;
using platform::New;
using platform::RecordingAlertPresenter;
using platform::UIAlertView;
using platform::UIAlertViewDelegate;
using platform::UILabel;
using platform::UITableView;
using platform::UITableViewCell;
using platform::UITableViewCellStyleDefault;
using platform::UITableViewDataSource;
using platform::UITableViewDelegate;
using platform::UITouchPhaseBegan;
using platform::UITouchPhaseEnded;
using platform::UIView;
using platform::UIWindow;
using platform::WindowAlertPresenter;
using platform::setAlertPresenter;
using testsupport::rectText;

namespace {

// Checks an alert that carries a table by showing it in a real window and measuring or touching
// what appears. One object serves as data source, table delegate and alert delegate, and notes
// touched rows and pressed buttons in two lists that the tests compare afterwards. The fixture
// installs a presenter that draws into its window, so panel frames and touches go through real
// views. Tests set up the alert first, then show it, and only then reach for its table. The last
// test swaps in a presenter without a panel.
struct Branches : UITableViewDataSource, UITableViewDelegate, UIAlertViewDelegate {
    std::vector<std::string> rows{"浦东营业部", "徐汇营业部", "静安营业部"};
    std::vector<int> chosen;
    std::vector<int> buttons;
    int numberOfRowsInSection(UITableView*, int) override { return static_cast<int>(rows.size()); }
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView*, NSIndexPath path) override {
        auto cell = UITableViewCell::cellWithStyle(UITableViewCellStyleDefault, "branch");
        // The bounds-checked at() throws on a row outside the list, so a wrong index path shows up
        // as a failure instead of a stray read.
        cell->textLabel()->setText(rows.at(static_cast<std::size_t>(path.row)));
        return cell;
    }
    void didSelectRowAtIndexPath(UITableView*, NSIndexPath path) override { chosen.push_back(path.row); }
    void alertView(UIAlertView*, int index) override { buttons.push_back(index); }
};

class AlertTableViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        window = New<UIWindow>(CGRectMake(0, 0, 1024, 768));
        window->makeKeyAndVisible();
        // The presenter gets a bare pointer to the window, so the window has to be made first and
        // released last.
        presenter = std::make_unique<WindowAlertPresenter>(window.get());
        setAlertPresenter(presenter.get());
    }
    void TearDown() override {
        // Some tests end with their alert still showing. It is dismissed while the presenter is
        // still installed and the window still exists.
        for (auto& alert : UIAlertView::visibleAlerts()) alert->dismissWithClickedButtonIndex(0, false);
        // The presenter was installed by bare pointer, so it is uninstalled before the object
        // behind that pointer is destroyed.
        setAlertPresenter(nullptr);
        presenter.reset();
        window.reset();
    }
    // Takes a point in window coordinates; callers convert from a view's own coordinates first.
    // Both phases carry touch id 1 and the same point, which makes them one tap without movement.
    void tap(CGPoint p) {
        window->sendTouch(1, UITouchPhaseBegan, p);
        window->sendTouch(1, UITouchPhaseEnded, p);
    }
    // The panel of a plain alert with the same texts and buttons.
    CGRect plainPanel() {
        // Title, message and both button titles must stay the same as in the table test, or the
        // difference in panel height would no longer be the table's share alone.
        auto plain = UIAlertView::create("选择营业部", "请选择开户营业部", nullptr, std::string("取消"));
        plain->addButtonWithTitle("确定");
        plain->show();
        // The frame is copied before the dismissal, so the result does not depend on the panel
        // afterwards.
        const CGRect frame = presenter->panel(presenter->topAlert())->frame();
        plain->dismissWithClickedButtonIndex(0, false);
        return frame;
    }
    std::shared_ptr<UIWindow> window;
    std::unique_ptr<WindowAlertPresenter> presenter;
    // Alerts hold the address of this member, which outlives the alerts made inside a test body.
    Branches branches;
};

}  // namespace

TEST_F(AlertTableViewTest, TheTableGrowsTheAlertAndMovesItsButtons) {
    struct Row {
        int height;  // asked for
        int table;   // made
        int grows;
        int up;
    };
    // A height of 0 gives the default table of 150. Growth is the table plus 16, and the upward
    // move is half of that in whole numbers: 150 + 16 = 166 and 83, 100 + 16 = 116 and 58, 45 + 16
    // = 61 and 30, not 30.5.
    const Row rows[] = {{0, 150, 166, 83}, {100, 100, 116, 58}, {45, 45, 61, 30}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.height);
        // Measured before the table alert is shown, because the helper takes its frame from the
        // topmost alert and dismisses it again.
        const CGRect plain = plainPanel();
        auto alert = UIAlertTableView::create("选择营业部", "请选择开户营业部", &branches, std::string("取消"));
        alert->addButtonWithTitle("确定");
        alert->setDataSource(&branches);
        alert->setTableDelegate(&branches);
        alert->setTableHeight(row.height);
        EXPECT_EQ(alert->tableView(), nullptr) << "made when shown";
        alert->show();
        // Read after show(): for the first row the 0 that was set must have become 150 by now.
        EXPECT_EQ(alert->tableHeight(), row.table);
        EXPECT_EQ(alert->tableExtHeight(), row.grows);
        UIView* panel = presenter->panel(presenter->topAlert());
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->frame().size.height, plain.size.height + row.grows);
        EXPECT_EQ(panel->frame().origin.y, plain.origin.y - row.up);

        UITableView* table = alert->tableView();
        ASSERT_NE(table, nullptr);
        EXPECT_EQ(panel->subviews().front().get(), table) << "the lowest view of the alert";
        // Under the message label, the last view before the first button.
        UILabel* message = nullptr;
        // The title is a label too, so the message is picked by its text rather than by its type
        // or position.
        for (const auto& sub : panel->subviews())
            if (auto* label = dynamic_cast<UILabel*>(sub.get()); label && label->text() == "请选择开户营业部") message = label;
        ASSERT_NE(message, nullptr);
        EXPECT_EQ(rectText(table->frame()),
                  rectText(CGRectMake(11, CGRectGetMaxY(message->frame()) + 16, 262, row.table)));
        // Button i carries tag 100 + i, so tag 100 is button 0 and tag 101 is button 1.
        for (int i = 0; i < 2; ++i) {
            const CGRect button = panel->viewWithTag(100 + i)->frame();
            EXPECT_GE(button.origin.y, CGRectGetMaxY(table->frame())) << "button " << i << " below the table";
        }
        alert->dismissWithClickedButtonIndex(0, false);
    }
}

TEST_F(AlertTableViewTest, RowsFromTheCallerAndButtonsStillAnswer) {
    auto alert = UIAlertTableView::create("选择营业部", "请选择开户营业部", &branches, std::string("取消"));
    alert->addButtonWithTitle("确定");
    alert->setDataSource(&branches);
    alert->setTableDelegate(&branches);
    alert->show();
    UITableView* table = alert->tableView();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->numberOfRowsInSection(0), 3);
    // The row's rectangle is in the table's coordinates. Its middle height is converted with a
    // null target view to the window coordinates that tap() expects.
    const CGRect second = table->rectForRowAtIndexPath(NSIndexPath::indexPathForRow(1, 0));
    tap(table->convertPointToView(CGPointMake(40, second.origin.y + second.size.height / 2), nullptr));
    EXPECT_EQ(branches.chosen, std::vector<int>{1});
    EXPECT_TRUE(alert->isVisible()) << "a row chooses; the alert stays";

    // Tag 101 is the button with index 1, the one added after the cancel button, so the alert
    // delegate must hear 1.
    UIView* ok = presenter->panel(presenter->topAlert())->viewWithTag(101);
    tap(ok->convertPointToView(CGPointMake(10, 10), nullptr));
    EXPECT_EQ(branches.buttons, std::vector<int>{1});
    // Unlike the row touch above, a button press closes the alert.
    EXPECT_FALSE(alert->isVisible());
}

TEST_F(AlertTableViewTest, WithoutTextOrButtonsTheTableStillHasItsPlace) {
    // An absent cancel title, unlike an empty string, stands for no cancel button at all.
    auto alert = UIAlertTableView::create("", "", nullptr, std::nullopt);
    alert->setDataSource(&branches);
    alert->show();
    UIView* panel = presenter->panel(presenter->topAlert());
    ASSERT_NE(panel, nullptr);
    // With no message label to sit under, the table starts 16 below the panel's top and takes the
    // default height of 150.
    EXPECT_EQ(rectText(alert->tableView()->frame()), rectText(CGRectMake(11, 16, 262, 150)));
    // 16 above the table plus its 150 make 166, the least height that holds it; the panel may be
    // taller.
    EXPECT_GE(panel->frame().size.height, 166);
}

TEST_F(AlertTableViewTest, TheRecordingPresenterOnlyRecords) {
    RecordingAlertPresenter recording;
    setAlertPresenter(&recording);
    auto alert = UIAlertTableView::create("选择营业部", "请选择", nullptr, std::string("取消"));
    alert->show();
    ASSERT_NE(recording.last(), nullptr);
    EXPECT_EQ(recording.last()->content.message, "请选择");
    // The default height is settled on showing even though this presenter builds no panel.
    EXPECT_EQ(alert->tableHeight(), 150);
    EXPECT_EQ(alert->alertPanel(), nullptr);
    alert->dismissWithClickedButtonIndex(0, false);
    // The recording presenter is a local object, so the fixture's presenter is put back before it
    // goes out of scope.
    setAlertPresenter(presenter.get());
}
