// The order pages of the stock and margin workspaces, opened through their
// real menus in the 1024 x 768 window beside the demo account of the
// loopback test server: once the lists have come in, every label shows its
// whole text, in the label's own layout and at the size it is drawn in, and
// nothing is drawn over another view's edge. With QMB_SCREENSHOT_DIR set,
// each page is saved to look at.
#include "comm/JYServiceLoginData.h"
#include "core/FreshDocuments.h"
#include "margin/MarginShellHooks.h"
#include "support/ScopedShellHooks.h"
#include "support/TestSupport.h"
#include "testserver/AccountScript.h"
#include "trade/TradeShellHooks.h"
#include "trade/TradeTestSupport.h"

#include <QDateTime>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

class OrderPageLabelsTest : public tradetest::WorkspaceHost<uitest::UIKitTest> {
protected:
    void SetUp() override {
        UIKitTest::SetUp();
        tradetest::resetTradeState();
        InstallTradeShellHooks();
        InstallMarginShellHooks();
        QMBServerListDeal::SetTradeLogState(1, JY_LOGIN_STOCK);
        QMBServerListDeal::SetTradeLogState(1, JY_LOGIN_MARGIN);
        JYServiceLoginData::CopyField(g_pJYLoginData->m_token, testserver::account::kToken);
        JYServiceLoginData::CopyField(g_pJYLoginData->m_xyToken, testserver::account::kMarginToken);
        loop->setWallClock(static_cast<double>(QDateTime::currentSecsSinceEpoch()));
        ASSERT_TRUE(demo.start());
    }
    void TearDown() override {
        closeWorkspace();
        loop->runPending();
        QMBExchangeDealRequest::ResetWriterState(0);
        g_nPageType = 0;
        savedHooks.restore();
        UIKitTest::TearDown();
    }

    FreshDocuments docs{FreshDocuments::Bundle::Shipped};
    mgrtest::ScopedComm comm;
    tradetest::DemoAccountServer demo;
    testsupport::ScopedShellHooks savedHooks;
};

}  // namespace

TEST_F(OrderPageLabelsTest, EveryLabelOfTheOrderPagesShowsItsWholeText) {
    constexpr std::uint32_t kStock = 256;
    constexpr std::uint32_t kMargin = 0x01000000;
    struct Case {
        std::uint32_t workspace;
        const char* entry;
        std::int32_t page;
    };
    const Case cases[] = {
        {kStock, "买入", 3803},           {kStock, "卖出", 3804},           {kMargin, "担保品买入", 4602},
        {kMargin, "担保品卖出", 4603},    {kMargin, "融资买入", 4604},      {kMargin, "融券卖出", 4605},
        {kMargin, "卖券还款", 4607},      {kMargin, "买券还券", 4606},      {kMargin, "直接还款", 4608},
        {kMargin, "直接还券", 4609},      {kMargin, "担保品划转", 4610},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        if (!page || page->TradePageType() != c.workspace) {
            closeWorkspace();
            showWorkspace(c.workspace);
        }
        ASSERT_TRUE(openEntry(c.entry));
        EXPECT_EQ(page->m_nPreDisplayID, c.page);
        ASSERT_TRUE(testsupport::processEventsAndClockUntil([&] { return !tradetest::loadingShown(page->view()); }));
        loop->runPending();
        testsupport::saveScreenshot(platform::grabView(window.get()),
                                    "order_page_labels_" + std::to_string(c.page) + ".png");
        EXPECT_EQ(uitest::cutLabels(page->view()), std::vector<std::string>{});
    }
}
