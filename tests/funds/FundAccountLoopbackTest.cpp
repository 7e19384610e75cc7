// Over the loopback test server, with fingers on the workspace: the fund
// account page reached through the menu, a company tapped, an account
// opened; an account the user already has is refused by the server.
#include "funds/QMBUIFundOpenAccountView.h"
#include "funds/FundAccountTestSupport.h"

#include <QLineEdit>
#include <QtTest/QTest>

namespace {

using fundaccounttest::FundWorkspaceLoopbackTest;

// Adds the steps both tests share: opening a page from the menu, finding a company's row and
// pressing the first toolbar button.
class FundAccountLoopbackTest : public FundWorkspaceLoopbackTest {
protected:
    // Gives nullptr if a menu entry does not open, the grid is of another type or the list stays
    // below two rows. Callers must assert on the result before using it.
    QMBUIFundOpenAccountView* openPage(const std::string& entry) {
        if (!openEntry("基金账户") || !openEntry(entry)) return nullptr;
        auto* screen = dynamic_cast<QMBUIFundOpenAccountView*>(page->m_pGridView());
        if (!screen) return nullptr;
        if (!testsupport::processEventsAndClockUntil([&] { return screen->m_ayGridData()->size() >= 2; })) return nullptr;
        return screen;
    }
    // The row of the company of that name, -1 for none.
    static int rowOf(const QMBUIFundOpenAccountView& screen, const std::string& name) {
        const auto& rows = *screen.m_ayGridData();
        // The name column may be negative, and a row may have fewer cells than the column needs;
        // both are skipped, so the search ends in -1 and never reads outside a row.
        for (std::size_t i = 0; i < rows.size(); ++i)
            if (screen.m_nGSMC >= 0 && static_cast<std::size_t>(screen.m_nGSMC) < rows[i].size() &&
                rows[i][static_cast<std::size_t>(screen.m_nGSMC)] == name)
                return static_cast<int>(i);
        return -1;
    }
    // Relies on the button being the first toolbar item; at(0) throws if the toolbar is empty.
    void openButton(QMBUIFundBaseOpenAccountView& panel) { touch(panel.m_pToolbar()->items().at(0)->customView().get()); }
};

TEST_F(FundAccountLoopbackTest, ANewAccountIsOpenedWithTheCompanyTapped) {
    QMBUIFundOpenAccountView* screen = openPage("基金开户");
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->pageType(), 4013);
    QMBUIFundBaseOpenAccountView& panel = *screen->m_pDateView();
    const int row = rowOf(*screen, "示例基金");
    // Needed before the tap, as -1 is no row to aim at.
    ASSERT_GE(row, 0);
    tapRow(*screen, row);
    // The tap alone fills in both the name shown and the company code that is sent later.
    EXPECT_EQ(panel.m_btfJJGSMC()->text(), "示例基金");
    EXPECT_EQ(panel.m_nsGSDM(), testserver::account::kCompanySL);
    openButton(panel);
    ASSERT_TRUE(testsupport::processEventsAndClockUntil([&] { return !alerts().empty(); }));
    ASSERT_EQ(alerts().size(), 1u);
    // rfind with position 0 finds the text only at the very start, so this is a prefix check and
    // the alert may go on after the message.
    EXPECT_EQ(alerts()[0].rfind(testserver::account::kFundAccountOpenedMessage, 0), 0u) << alerts()[0];
    const testserver::TradeRequest* sent = lastOf(153);
    ASSERT_NE(sent, nullptr);
    EXPECT_EQ(sent->field("JJDJGSDM"), testserver::account::kCompanySL);
    // A new account is sent as "0"; the test below expects "1" for an account that is added.
    EXPECT_EQ(sent->field("ACTION_IN"), "0");
    // The account field must be present and also empty: the two checks together tell an empty
    // field from one left out.
    EXPECT_TRUE(sent->hasField("JJTADM"));
    EXPECT_EQ(sent->field("JJTADM"), "");
    testsupport::saveScreenshot(platform::grabScreen(), "fund_account_open.png");
    EXPECT_TRUE(server.problems().empty());
}

// Follows the same path as the test above, but with an account number typed by the user, which the
// server then refuses.
TEST_F(FundAccountLoopbackTest, AnAddedAccountTypedInIsSentAndARefusalShown) {
    QMBUIFundOpenAccountView* screen = openPage("增加账户");
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->pageType(), 4014);
    QMBUIFundBaseOpenAccountView& panel = *screen->m_pDateView();
    const int row = rowOf(*screen, "中华基金");
    ASSERT_GE(row, 0);
    tapRow(*screen, row);
    touch(panel.m_btnAccount());
    // Rows count from 0, so this takes the second choice, after which the field for typing a
    // number must be visible. Tapping it while hidden would not prepare it for the keys.
    ASSERT_TRUE(pick(1));
    ASSERT_FALSE(panel.m_ntfNewAccount()->isHidden());
    touch(panel.m_ntfNewAccount());
    // The keys go to the Qt line edit inside the view, and the check after it reads the text back
    // through the view.
    QTest::keyClicks(platform::lineEditOf(panel.m_ntfNewAccount()), "50A9");
    EXPECT_EQ(panel.m_ntfNewAccount()->text(), "50A9");
    testsupport::saveScreenshot(platform::grabScreen(), "fund_account_add.png");
    openButton(panel);
    ASSERT_TRUE(testsupport::processEventsAndClockUntil([&] { return !alerts().empty(); }));
    // The whole list is compared, so a second alert or additional text would fail, unlike the
    // prefix check in the test above.
    EXPECT_EQ(alerts(), std::vector<std::string>{std::string(testserver::account::kFundAccountExistsMessage)});
    const testserver::TradeRequest* sent = lastOf(153);
    ASSERT_NE(sent, nullptr);
    EXPECT_EQ(sent->field("JJDJGSDM"), testserver::account::kCompanyZH);
    EXPECT_EQ(sent->field("ACTION_IN"), "1");
    EXPECT_EQ(sent->field("JJTADM"), "50A9");
    // The observer installed in SetUp records each message number posted since then, so the list
    // being empty means that none was posted at all.
    EXPECT_TRUE(posted.empty()) << "a refusal is no ended session";
}

}  // namespace
