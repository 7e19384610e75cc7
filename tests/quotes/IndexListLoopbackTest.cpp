// The index list tab (大盘指数) against the loopback test server, as the
// running program meets it: the tab's page is made by the shell's maker,
// its list is the index block, and the server's indices fill its rows.
#include "../charts/ChartTestSupport.h"
#include "../comm/QuoteLoopback.h"
#include "../market/MsgWndTestSupport.h"
#include "../ui/UITestSupport.h"
#include "QuoteScreensTestSupport.h"
#include "core/QMBStringFunctions.h"
#include "market/QMBCReportBase.h"
#include "quotes/QMBUIReportGridView.h"
#include "quotes/QMBUIReportViewController.h"
#include "shell/PageIds.h"
#include "shell/QMBPageInfoItem.h"
#include "shell/ShellHooks.h"
#include "testserver/QuoteMarket.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using testsupport::processEventsUntil;

namespace {

class IndexListLoopbackTest : public uitest::UIKitTest {
protected:
    void SetUp() override {
        UIKitTest::SetUp();
        ASSERT_TRUE(quotes.connect()) << "the login is answered";
    }
    void TearDown() override {
        page.reset();
        shown.reset(*window);
        loop->runPending();
        UIKitTest::TearDown();
    }

    charttest::ChartHome home;
    mgrtest::QuoteLoopback quotes{testserver::QuoteFeed(testserver::QuoteMarket::Small())};
    quotetest::ShownNavigation shown;
    std::shared_ptr<QMBUIReportViewController> page;
};

TEST_F(IndexListLoopbackTest, TheTabShowsTheServersIndices) {
    QMBPageInfoItem item;
    item.m_nPageID = pageid::kIndexList;
    const auto maker = GetShellHooks().makeTabPage.find(pageid::kIndexList);
    ASSERT_NE(maker, GetShellHooks().makeTabPage.end()) << "the shell makes the index list tab";
    page = std::dynamic_pointer_cast<QMBUIReportViewController>(maker->second(item));
    ASSERT_TRUE(page);
    shown.show(*window, page);

    QMBUIReportGridView* grid = page->m_pGridView();
    ASSERT_TRUE(grid);
    // The rows are in once every shown row's price has come.
    auto priced = [&] {
        if (page->m_pStockList().empty() || grid->m_ayGriddata.size() != page->m_pStockList().size()) return false;
        for (const QMBHQGridRow& row : grid->m_ayGriddata)
            if (row.empty() || row[0].nsName.find('.') == std::string::npos) return false;
        return true;
    };
    ASSERT_TRUE(processEventsUntil([&] {
        testsupport::virtualClock().advance(0.05);
        return priced();
    })) << "the index rows arrive with their prices; rows shown: " << page->m_pStockList().size();

    // Both exchanges' main indices, named as the server's code tables name them.
    const struct {
        std::uint16_t market;
        const char* code;
        const char* name;
    } expected[] = {{0x1100, "1A0001", "上证指数"}, {0x1200, "2A01", "深证成指"}};
    const std::vector<StockUserInfo>& rows = page->m_pStockList();
    for (const auto& e : expected) {
        SCOPED_TRACE(e.code);
        std::size_t at = rows.size();
        for (std::size_t r = 0; r < rows.size(); ++r)
            if (rows[r].m_ciStockCode.m_cCodeType == e.market && mkttest::codeText(&rows[r]) == e.code) at = r;
        ASSERT_LT(at, rows.size()) << "the index is listed";
        ASSERT_LT(at, grid->m_ayNameData.size());
        EXPECT_EQ(grid->m_ayNameData[at].nsName, e.name);
    }
    // Every row is an index the server trades: each has its own price.
    for (std::size_t r = 0; r < rows.size(); ++r) {
        SCOPED_TRACE(r);
        EXPECT_EQ(rows[r].m_ciStockCode.m_cCodeType & 0x0F, 0) << "an index";
        EXPECT_TRUE(quotes.market.find(rows[r].m_ciStockCode.m_cCodeType, mkttest::codeText(&rows[r])));
    }
    EXPECT_EQ(grid->nPageCount, 1);
}

}  // namespace
