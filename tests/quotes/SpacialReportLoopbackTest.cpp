// The combined-ranking page against the loopback test server, as the running
// program meets it: the dispatcher opens the page, its first request leaves
// half a second after it is shown, and every one of the nine windows fills
// with stocks the client's code tables know.
#include "../charts/ChartTestSupport.h"
#include "../comm/QuoteLoopback.h"
#include "../ui/UITestSupport.h"
#include "QuoteScreensTestSupport.h"
#include "core/QMBStringFunctions.h"
#include "market/QMBCDealInitStock.h"
#include "quotes/QMBUIReportViewController.h"
#include "quotes/VQUISpacialReportViewController.h"
#include "shell/QMBUIBaseMessage.h"
#include "shell/ShellHooks.h"
#include "support/ScopedShellHooks.h"
#include "testserver/QuoteMarket.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

using testsupport::processEventsUntil;

namespace {

class SpacialReportLoopbackTest : public uitest::UIKitTest {
protected:
    void SetUp() override {
        UIKitTest::SetUp();
        ASSERT_TRUE(quotes.connect()) << "the login is answered";
        InstallSpacialReportPage();
        shown.show(*window, std::make_shared<QMBUIBaseIPadViewController>());
    }
    void TearDown() override {
        shown.reset(*window);
        saved.restore();
        UIKitTest::TearDown();
    }

    // The client's code tables are the market's own, as after a download;
    // the server's feed also trades codes those tables do not list.
    charttest::ChartHome home;
    mgrtest::QuoteLoopback quotes{testserver::QuoteFeed(testserver::QuoteMarket::Small())};
    testsupport::ScopedShellHooks saved;
    quotetest::ShownNavigation shown;
};

TEST_F(SpacialReportLoopbackTest, EveryWindowShowsTheServersRankingOfKnownStocks) {
    struct Case {
        int key;
        std::vector<std::uint16_t> markets;  // what the ranking may hold
    };
    const Case cases[] = {
        {80, {0x1101, 0x1201}},  // 沪深A股: the A shares of both exchanges
        {81, {0x1101}},          // 上证A股
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        auto inMarket = [&](std::uint16_t type) {
            return std::find(c.markets.begin(), c.markets.end(), type) != c.markets.end();
        };
        std::size_t traded = 0;
        for (const testserver::Security& s : quotes.market.securities()) traded += inMarket(s.type);
        const auto info = QMBUIReportViewController::GetSpacialReportInfo(c.key);
        QMBUIBaseMessage::OnMsg(MSG_REPORT_PAGE, info.get(), -1);
        finishAnimations();
        auto* page = dynamic_cast<VQUISpacialReportViewController*>(shown.nav->topViewController());
        ASSERT_TRUE(page);
        ASSERT_EQ(page->aySpacialView.size(), 9u);
        auto filled = [&] {
            for (const auto& w : page->aySpacialView)
                if (w->m_pGridView()->m_ayGriddata.empty()) return false;
            return true;
        };
        ASSERT_TRUE(processEventsUntil([&] {
            testsupport::virtualClock().advance(0.05);
            return filled();
        })) << "each of the nine rankings arrives";

        std::set<std::uint16_t> seen;
        for (std::size_t i = 0; i < 9; ++i) {
            const VQHQGridTableSpe& w = *page->aySpacialView[i];
            const std::vector<StockUserInfo>& stocks = w.m_pStockList();
            ASSERT_EQ(stocks.size(), w.m_pGridView()->m_ayGriddata.size()) << i;
            EXPECT_LT(stocks.size(), traded) << "the feed's unlisted codes are not ranked, window " << i;
            for (std::size_t r = 0; r < stocks.size(); ++r) {
                EXPECT_TRUE(inMarket(stocks[r].m_ciStockCode.m_cCodeType)) << i << " row " << r;
                seen.insert(stocks[r].m_ciStockCode.m_cCodeType);
                EXPECT_TRUE(g_pDealInitStock->GetStockInitInfo(&stocks[r].m_ciStockCode)) << i << " row " << r;
                EXPECT_EQ(w.m_pGridView()->m_ayGriddata[r][0].nsName,
                          std::string(QMBBufferText(GetStockInfoName(stocks[r])))) << i << " row " << r;
                EXPECT_NE(w.m_pGridView()->m_ayGriddata[r][1].nsName.find('.'), std::string::npos)
                    << i << " row " << r;
            }
        }
        EXPECT_EQ(seen.size(), c.markets.size()) << "every market of the ranking takes part";
        // The rise window announced its first row: the page's stock follows it.
        ASSERT_TRUE(page->GetStock());
        EXPECT_TRUE(
            QMBSameCodeInfo(page->GetStock()->m_ciStockCode, page->aySpacialView[0]->m_pStockList()[0].m_ciStockCode));
        QMBUIBaseMessage::OnMsg(MSG_RETURN_BACK, 0, 0);
        finishAnimations();
    }
}

}  // namespace
