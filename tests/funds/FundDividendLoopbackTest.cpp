// Over the loopback test server, with fingers on the workspace: the dividend
// page reached through the menu, a holding tapped and looked up, "现金"
// chosen and sent; the shares list shows the new setting after a refresh; a
// change waiting for the connection goes out once, before the look-up of a
// row tapped meanwhile.
#include "comm/ManagerProbe.h"
#include "support/ConfirmedProbe.h"
#include "comm/QMBCCommDataManager.h"
#include "funds/QMBUIFundPHTypeChangeView.h"
#include "funds/FundAccountTestSupport.h"
#include "shell/QMBBarButtonItem.h"

namespace {

using fundaccounttest::FundWorkspaceLoopbackTest;

// Holds the way to the dividend page and the look-ups in its grid. Rows are found by fund code and
// buttons by title, so the tests do not depend on the order of the list or of the toolbar.
class FundDividendLoopbackTest : public FundWorkspaceLoopbackTest {
protected:
    // The dividend page through the menu, once its list has come in.
    void openDividendPage(QMBUIFundPHTypeChangeView*& screen) {
        // ASSERT macros return from the function they stand in, which must therefore be void; that
        // is why the screen comes back through a reference. Callers wrap the call in
        // ASSERT_NO_FATAL_FAILURE, or they would go on with a null screen.
        ASSERT_TRUE(openEntry("基金账户"));
        ASSERT_TRUE(openEntry("分红方式设置"));
        screen = dynamic_cast<QMBUIFundPHTypeChangeView*>(page->m_pGridView());
        ASSERT_NE(screen, nullptr);
        ASSERT_TRUE(testsupport::processEventsAndClockUntil([&] { return !screen->m_ayGridData()->empty(); }));
    }
    static int rowOf(const QMBUIFundPHTypeChangeView& screen, const std::string& code) {
        const auto& rows = *screen.m_ayGridData();
        // The code column is checked against the length of each row before it is read, so a short
        // row or a negative column counts as no match.
        for (std::size_t i = 0; i < rows.size(); ++i)
            if (const std::int32_t c = screen.m_pComm()->m_nCodeIndex();
                c >= 0 && static_cast<std::size_t>(c) < rows[i].size() && rows[i][static_cast<std::size_t>(c)] == code)
                return static_cast<int>(i);
        return -1;
    }
    static std::string cell(const QMBUIFundPHTypeChangeView& screen, int row, std::int32_t column) {
        const auto& rows = *screen.m_ayGridData();
        // A row of -1 from rowOf, a negative column or a short row gives an empty string, so a
        // result can be passed on without a check of its own.
        if (row < 0 || static_cast<std::size_t>(row) >= rows.size() || column < 0) return {};
        const auto& cells = rows[static_cast<std::size_t>(row)];
        return static_cast<std::size_t>(column) < cells.size() ? cells[static_cast<std::size_t>(column)] : std::string();
    }
    // Returns nullptr when no button has that title; items of another type are passed over.
    platform::UIView* toolbarButton(QMBUIBaseSearchView& screen, const std::string& title) {
        for (const auto& item : screen.m_pToolbar()->items())
            if (auto* button = dynamic_cast<QMBBarButtonItem*>(item.get()); button && button->GetTitleString() == title)
                return button->customView().get();
        return nullptr;
    }
};

// Follows one change from the tapped row to the request, the server's answer and the list read
// again.
TEST_F(FundDividendLoopbackTest, AHoldingIsSetToCashDividends) {
    QMBUIFundPHTypeChangeView* screen = nullptr;
    ASSERT_NO_FATAL_FAILURE(openDividendPage(screen));
    QMBUIFundBasePHTypeChangeView& panel = *screen->m_pDateView();
    const int row = rowOf(*screen, "510052");
    ASSERT_GE(row, 0);
    // Kept from before the change, to be compared with the panel now and with the refreshed list
    // at the end.
    const std::string before = cell(*screen, row, screen->m_nFHType);
    // The first row is chosen with the list; its look-up is answered first.
    ASSERT_TRUE(testsupport::processEventsAndClockUntil([&] { return !panel.m_cWaitRecvData && !panel.m_nsGSDM().empty(); }));
    // The first row's look-up is finished by now, so the wait after this tap can only be for the
    // row tapped here.
    tapRow(*screen, row);
    // The code and the current mode are there right after the tap, without waiting. The company
    // and the fund name are checked only once the look-up has been answered.
    EXPECT_EQ(panel.m_btfJJDM()->text(), "510052");
    EXPECT_EQ(panel.m_btfCurFHType()->text(), before);
    ASSERT_TRUE(testsupport::processEventsAndClockUntil([&] { return !panel.m_cWaitRecvData; }));
    EXPECT_EQ(panel.m_nsGSDM(), testserver::account::kCompanyZH);
    EXPECT_EQ(panel.m_btfJJMC()->text(), "中华平衡混合");
    touch(panel.m_btnFHType());
    // The second choice in the list, counted from 0; it reads "现金" on the panel and goes out as
    // FHTYPE "1".
    ASSERT_TRUE(pick(1));
    EXPECT_EQ(panel.m_btfFHType()->text(), "现金");
    testsupport::saveScreenshot(platform::grabScreen(), "fund_dividend_mode.png");
    touch(panel.m_pToolbar()->items().at(0)->customView().get());
    ASSERT_TRUE(testsupport::processEventsAndClockUntil([&] { return !alerts().empty(); }));
    EXPECT_EQ(alerts(), std::vector<std::string>{std::string(testserver::account::kDividendChangedMessage)});
    const testserver::TradeRequest* sent = lastOf(142);
    ASSERT_NE(sent, nullptr);
    EXPECT_EQ(sent->field("FUNDCODE"), "510052");
    EXPECT_EQ(sent->field("JJDJGSDM"), testserver::account::kCompanyZH);
    EXPECT_EQ(sent->field("FHTYPE"), "1");

    // The list read again shows the new setting.
    comm.alerts.clear();
    // The list was already requested when the page opened, so the wait below needs this number to
    // recognise a further request.
    const int lists = countOf(137);
    touch(toolbarButton(*screen, "刷新"));
    // Both conditions are needed: the count rises when the request reaches the server, which is
    // before the answer has been taken in.
    ASSERT_TRUE(testsupport::processEventsAndClockUntil([&] { return countOf(137) > lists && !screen->m_cWaitRecvData; }));
    ASSERT_TRUE(testsupport::processEventsAndClockUntil([&] { return rowOf(*screen, "510052") >= 0; }));
    // The row is searched for again, since its place in the new list need not be the same as
    // before.
    EXPECT_NE(cell(*screen, rowOf(*screen, "510052"), screen->m_nFHType), before);
    EXPECT_TRUE(server.problems().empty());
}

// Covers a change made while the trade connection is down, followed by a tap on another row. The
// change must survive the tap unaltered, go out a single time and reach the server ahead of the
// new look-up.
TEST_F(FundDividendLoopbackTest, AChangeWaitingForTheConnectionGoesOutOnceBeforeTheLookUpOfAnotherRow) {
    QMBUIFundPHTypeChangeView* screen = nullptr;
    ASSERT_NO_FATAL_FAILURE(openDividendPage(screen));
    QMBUIFundBasePHTypeChangeView& panel = *screen->m_pDateView();
    const int row = rowOf(*screen, "510052");
    const int other = rowOf(*screen, "510051");
    ASSERT_GE(row, 0);
    ASSERT_GE(other, 0);
    ASSERT_TRUE(testsupport::processEventsAndClockUntil([&] { return !panel.m_cWaitRecvData && !panel.m_nsGSDM().empty(); }));
    tapRow(*screen, row);
    ASSERT_TRUE(testsupport::processEventsAndClockUntil([&] { return !panel.m_cWaitRecvData; }));
    ASSERT_EQ(panel.m_btfJJMC()->text(), "中华平衡混合");
    touch(panel.m_btnFHType());
    ASSERT_TRUE(pick(1));
    // Counted before the change is sent, so the check at the end can ask for exactly one more.
    const int changes = countOf(testserver::account::kFundDividendChange);
    // Gives the position of the first request with that action and fund code in the order the
    // server took them, or -1 if there is none.
    const auto placeOf = [&](int action, const char* code) {
        const auto& taken = server.tradeRequests();
        for (std::size_t i = 0; i < taken.size(); ++i)
            if (taken[i].action == action && taken[i].field("FUNDCODE") == code) return static_cast<int>(i);
        return -1;
    };
    // Taken after the look-ups of the first row and of 510052 were answered, so a higher count can
    // only come from a later look-up.
    const int lookUpsBefore = countOf(testserver::account::kFundLookUp);

    server.dropConnection(server.lastConnection(testserver::Channel::Trade));
    // The session must be gone before the button is touched; otherwise the change could leave at
    // once and there would be nothing waiting to test.
    ASSERT_TRUE(testsupport::processEventsUntil([] { return !ManagerProbe::Session(g_pExchangeCommManager); }));
    touch(panel.m_pToolbar()->items().at(0)->customView().get());
    // The full text is kept so that the request arriving later can be compared with it character
    // by character.
    const std::string change = testsupport::waitingText(panel.Confirmed());
    ASSERT_EQ(tradetest::requestField(change, "Action").value_or(""), "142") << "the change waits for the connection";
    // Read while the change is still waiting, to be compared with the IphoneKey field of the
    // request once it has arrived.
    const std::string key = std::to_string(testsupport::waitingKey(panel.Confirmed(), panel.GetRequesterKey()));
    // The panel moves on to the other fund while the change for 510052 is still held, so the two
    // requests now carry different codes.
    tapRow(*screen, other);
    ASSERT_EQ(panel.m_btfJJDM()->text(), "510051");
    EXPECT_EQ(testsupport::waitingText(panel.Confirmed()), change) << "the look-up does not take its place";
    EXPECT_EQ(tradetest::requestField(tradetest::requestText(panel.m_strSending), "FUNDCODE"), "510051")
        << "the look-up is written at once, to go after it";

    // Waits for three things: the alert for the change, a further look-up at the server, and the
    // panel no longer waiting for data. Stopping at the alert could leave the look-up still on its
    // way.
    ASSERT_TRUE(testsupport::processEventsAndClockUntil([&] {
        return !alerts().empty() && countOf(testserver::account::kFundLookUp) > lookUpsBefore && !panel.m_cWaitRecvData;
    }));
    EXPECT_EQ(alerts(), std::vector<std::string>{std::string(testserver::account::kDividendChangedMessage)});
    EXPECT_EQ(countOf(testserver::account::kFundDividendChange), changes + 1) << "the change went out once";
    const testserver::TradeRequest* sent = lastOf(testserver::account::kFundDividendChange);
    ASSERT_NE(sent, nullptr);
    // The code is that of the row chosen when the button was touched, although the panel has shown
    // 510051 since then.
    EXPECT_EQ(sent->field("FUNDCODE"), "510052");
    EXPECT_EQ(sent->field("JJDJGSDM"), testserver::account::kCompanyZH);
    EXPECT_EQ(sent->field("FHTYPE"), "1");
    EXPECT_EQ(sent->text, change) << "the change as it waited, under its own key";
    EXPECT_EQ(sent->field("IphoneKey"), key);
    tradetest::expectOwnKey(server, *sent, panel.GetRequesterKey());
    const auto& taken = server.tradeRequests();
    // The index of the last request taken. The look-up must stand there, and the change must have
    // a smaller index.
    const int last = static_cast<int>(taken.size()) - 1;
    ASSERT_GE(last, 0);
    EXPECT_EQ(taken.back().action, testserver::account::kFundLookUp);
    EXPECT_EQ(taken.back().field("FUNDCODE"), "510051") << "the look-up follows the change";
    EXPECT_LT(placeOf(testserver::account::kFundDividendChange, "510052"), last);
    // Both funds belong to the same company here, so the code expected after the second look-up
    // equals the one sent with the change.
    EXPECT_EQ(panel.m_nsGSDM(), testserver::account::kCompanyZH);
    EXPECT_TRUE(server.problems().empty());
}

}  // namespace
