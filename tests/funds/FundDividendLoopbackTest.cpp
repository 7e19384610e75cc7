// Over the loopback test server, with fingers on the workspace: the dividend
// page reached through the menu, a holding tapped and looked up, "现金"
// chosen and sent; the shares list shows the new setting after a refresh.
#include "funds/QMBUIFundPHTypeChangeView.h"
#include "funds/FundAccountTestSupport.h"
#include "shell/QMBBarButtonItem.h"

namespace {

using fundaccounttest::FundWorkspaceLoopbackTest;

class FundDividendLoopbackTest : public FundWorkspaceLoopbackTest {
protected:
    static int rowOf(const QMBUIFundPHTypeChangeView& screen, const std::string& code) {
        const auto& rows = *screen.m_ayGridData();
        for (std::size_t i = 0; i < rows.size(); ++i)
            if (const std::int32_t c = screen.m_pComm()->m_nCodeIndex();
                c >= 0 && static_cast<std::size_t>(c) < rows[i].size() && rows[i][static_cast<std::size_t>(c)] == code)
                return static_cast<int>(i);
        return -1;
    }
    static std::string cell(const QMBUIFundPHTypeChangeView& screen, int row, std::int32_t column) {
        const auto& rows = *screen.m_ayGridData();
        if (row < 0 || static_cast<std::size_t>(row) >= rows.size() || column < 0) return {};
        const auto& cells = rows[static_cast<std::size_t>(row)];
        return static_cast<std::size_t>(column) < cells.size() ? cells[static_cast<std::size_t>(column)] : std::string();
    }
    platform::UIView* toolbarButton(QMBUIBaseSearchView& screen, const std::string& title) {
        for (const auto& item : screen.m_pToolbar()->items())
            if (auto* button = dynamic_cast<QMBBarButtonItem*>(item.get()); button && button->GetTitleString() == title)
                return button->customView().get();
        return nullptr;
    }
};

TEST_F(FundDividendLoopbackTest, AHoldingIsSetToCashDividends) {
    ASSERT_TRUE(openEntry("基金账户"));
    ASSERT_TRUE(openEntry("分红方式设置"));
    auto* screen = dynamic_cast<QMBUIFundPHTypeChangeView*>(page->m_pGridView());
    ASSERT_NE(screen, nullptr);
    QMBUIFundBasePHTypeChangeView& panel = *screen->m_pDateView();
    ASSERT_TRUE(testsupport::processEventsAndClockUntil([&] { return !screen->m_ayGridData()->empty(); }));
    const int row = rowOf(*screen, "510052");
    ASSERT_GE(row, 0);
    const std::string before = cell(*screen, row, screen->m_nFHType);
    // The first row is chosen with the list; its look-up is answered first.
    ASSERT_TRUE(testsupport::processEventsAndClockUntil([&] { return !panel.m_cWaitRecvData && !panel.m_nsGSDM().empty(); }));
    tapRow(*screen, row);
    EXPECT_EQ(panel.m_btfJJDM()->text(), "510052");
    EXPECT_EQ(panel.m_btfCurFHType()->text(), before);
    ASSERT_TRUE(testsupport::processEventsAndClockUntil([&] { return !panel.m_cWaitRecvData; }));
    EXPECT_EQ(panel.m_nsGSDM(), testserver::account::kCompanyZH);
    EXPECT_EQ(panel.m_btfJJMC()->text(), "中华平衡混合");
    touch(panel.m_btnFHType());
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
    const int lists = countOf(137);
    touch(toolbarButton(*screen, "刷新"));
    ASSERT_TRUE(testsupport::processEventsAndClockUntil([&] { return countOf(137) > lists && !screen->m_cWaitRecvData; }));
    ASSERT_TRUE(testsupport::processEventsAndClockUntil([&] { return rowOf(*screen, "510052") >= 0; }));
    EXPECT_NE(cell(*screen, rowOf(*screen, "510052"), screen->m_nFHType), before);
    EXPECT_TRUE(server.problems().empty());
}

}  // namespace
