// The trading workspaces' mini time-share chart over the loopback quote
// server: while another page is shown it hears nothing and the page shown
// puts its own codes into the connection's push registration; back on the
// workspace the chart registers again, has the minutes it missed fetched
// and goes on with the pushes.
#include "../charts/ChartTestSupport.h"
#include "../comm/QuoteLoopback.h"
#include "../ui/UITestSupport.h"
#include "charts/QMBCFenshiAnalysis.h"
#include "core/FreshDocuments.h"
#include "core/QMBServerListDeal.h"
#include "market/QMBCFenShiObj.h"
#include "market/QMBCMsgWnd.h"
#include "shell/QMBUIBaseNavController.h"
#include "shell/ShellGlobals.h"
#include "testserver/QuoteFeed.h"
#include "trade/QMBUIBaseJYClientList.h"
#include "trade/TradeTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

using testsupport::processEventsUntil;

namespace {

QMBCFenshiAnalysis* miniTimeShare(QMBUIBaseHQView* chart) {
    QMBCMsgWnd* wnd = chart ? chart->GetMsgWnd() : nullptr;
    QMBCFenShiObj* pageObject = wnd ? wnd->GetFenShiObj() : nullptr;
    return pageObject ? dynamic_cast<QMBCFenshiAnalysis*>(pageObject->GetFenshiObj()) : nullptr;
}

CodeInfo codeOf(const testserver::Security& s) {
    CodeInfo code{};
    code.m_cCodeType = s.type;
    std::memcpy(code.m_cCode, s.code.data(), std::min<std::size_t>(s.code.size(), sizeof code.m_cCode));
    return code;
}

class TradeChartLoopbackTest : public tradetest::WorkspaceHost<uitest::UIKitTest> {
protected:
    void SetUp() override {
        UIKitTest::SetUp();
        tradetest::resetTradeState();
        ASSERT_TRUE(quotes.connect()) << "the login is answered";
    }
    void TearDown() override {
        leaveWorkspace();
        UIKitTest::TearDown();
    }

    // The workspace taken away and what that leaves pending run.
    void leaveWorkspace() {
        if (!page) return;
        closeWorkspace();
        loop->runPending();
    }
    // Every answer and push the server has sent so far has been handled.
    void settleQuotes() {
        testsupport::virtualClock().advance(0.1);
        ASSERT_TRUE(quotes.answered());
    }
    // The market one minute on, pushed to the registered codes.
    void pushMinute() {
        quotes.script.pushUpdates();
        settleQuotes();
    }

    // The shipped menus first: fresh documents leave no style behind.
    FreshDocuments docs{FreshDocuments::Bundle::Shipped};
    charttest::ChartHome home;
    mgrtest::QuoteLoopback quotes;
};

}  // namespace

// The stock and the margin workspace each leave for another page that
// registers its own codes (with or without the chart's index among them, or
// while the next trading day opens) and come back: the chart is registered
// again and holds every minute of the market's day, each with its own price
// and volume, through the minutes pushed after the return.
TEST_F(TradeChartLoopbackTest, TheMiniChartCatchesUpAfterAnotherPage) {
    struct AwayRow {
        const char* name;
        std::uint32_t pageType;
        std::int32_t login;
        bool otherListsTheIndex;
        bool nextDay;
    };
    const AwayRow rows[] = {
        {"stock trading, another security meanwhile", 256, JY_LOGIN_STOCK, false, false},
        {"margin trading, the index listed meanwhile too", 0x1000000, JY_LOGIN_MARGIN, true, false},
        {"stock trading, the next day opened meanwhile", 256, JY_LOGIN_STOCK, false, true},
    };
    const testserver::Security* index = quotes.market.find(0x1100, "1A0001");
    const testserver::Security* other = quotes.market.find(0x1101, "600035");
    ASSERT_TRUE(index && other);
    for (const AwayRow& r : rows) {
        SCOPED_TRACE(r.name);
        QMBServerListDeal::SetTradeLogState(1, r.login);
        placeWorkspace(r.pageType);
        QMBCFenshiAnalysis* chart = miniTimeShare(page->m_pHQView());
        ASSERT_NE(chart, nullptr);
        settleQuotes();
        ASSERT_EQ(chart->m_nValueNum, quotes.market.minute() + 1) << "the day so far";
        pushMinute();
        ASSERT_EQ(chart->m_nValueNum, quotes.market.minute() + 1) << "pushes reach the chart shown";

        // Another page: its own registration replaces the chart's.
        nav->pushViewController(std::make_shared<platform::UIViewController>(), false);
        finishAnimations();
        QMBCMsgWnd otherPage;
        otherPage.SetCommDataManager(g_pComm.get());
        CodeList codes{codeOf(*other)};
        if (r.otherListsTheIndex) codes.push_back(codeOf(*index));
        otherPage.SendAuotPushData(&codes);
        settleQuotes();
        ASSERT_EQ(quotes.market.pushCodes(quotes.connection).size(), codes.size());
        if (r.nextDay) {
            quotes.market.newDay();
            quotes.script.pushCurrent();
            settleQuotes();
        }
        for (int m = 0; m < 4; ++m) pushMinute();

        nav->popViewControllerAnimated(false);
        finishAnimations();
        settleQuotes();
        for (int m = 0; m < 2; ++m) pushMinute();

        const std::vector<const testserver::Security*>& registered = quotes.market.pushCodes(quotes.connection);
        EXPECT_NE(std::find(registered.begin(), registered.end(), index), registered.end()) << "registered again";
        const int n = quotes.market.minute() + 1;
        EXPECT_EQ(chart->m_nValueNum, n) << "the chart is at the market's minute";
        std::vector<std::int32_t> prices, volumes;
        for (int m = 0; m < n; ++m) {
            prices.push_back(quotes.market.priceAt(*index, m));
            const auto before = m > 0 ? quotes.market.volumeAt(*index, m - 1) : 0;
            volumes.push_back(static_cast<std::int32_t>(quotes.market.volumeAt(*index, m) - before));
        }
        EXPECT_EQ(std::vector<std::int32_t>(chart->m_pPriceValues.begin(), chart->m_pPriceValues.begin() + n), prices);
        EXPECT_EQ(std::vector<std::int32_t>(chart->m_pChengJiaoValues.begin(), chart->m_pChengJiaoValues.begin() + n),
                  volumes);
        leaveWorkspace();
    }
}
