// The bank-transfer, fund-account and margin transfer pages, opened through
// the real menus of the trading workspaces in the 1024 x 768 window beside
// the demo account of the loopback test server: every label shows its whole
// text and nothing is drawn over another view's edge, once the lists have
// come in. With QMB_SCREENSHOT_DIR set, each page is saved to look at.
#include "../ui/UITestSupport.h"
#include "comm/JYServiceLoginData.h"
#include "core/FreshDocuments.h"
#include "margin/MarginShellHooks.h"
#include "support/ScopedShellHooks.h"
#include "support/TestSupport.h"
#include "testserver/AccountScript.h"
#include "trade/TradeShellHooks.h"
#include "trade/TradeTestSupport.h"
#include "transfer/BankDemoModels.h"
#include "transfer/QMBCardBankTransform.h"
#include "transfer/TransferShellHooks.h"

#include <QDateTime>

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

class TransferPagesLayoutTest : public tradetest::WorkspaceHost<uitest::UIKitTest> {
protected:
    void SetUp() override {
        UIKitTest::SetUp();
        tradetest::resetTradeState();
        InstallTradeShellHooks();
        InstallMarginShellHooks();
        InstallTransferShellHooks();
        QMBServerListDeal::SetTradeLogState(1, JY_LOGIN_STOCK);
        QMBServerListDeal::SetTradeLogState(1, JY_LOGIN_MARGIN);
        JYServiceLoginData::CopyField(g_pJYLoginData->m_token, testserver::account::kToken);
        JYServiceLoginData::CopyField(g_pJYLoginData->m_xyToken, testserver::account::kMarginToken);
        loop->setWallClock(static_cast<double>(QDateTime::currentSecsSinceEpoch()));
        ASSERT_TRUE(demo.start());
        g_pBDTranseInfo = std::make_unique<QMBCardBankTransform>();
        g_pRZRQBDTranseInfo = std::make_unique<QMBCardBankTransform>();
        ASSERT_TRUE(banktest::fillModelsFromTheDemoTables());
    }
    void TearDown() override {
        closeWorkspace();
        loop->runPending();
        g_pBDTranseInfo.reset();
        g_pRZRQBDTranseInfo.reset();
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

TEST_F(TransferPagesLayoutTest, EveryPageShowsItsWholeTextAndNothingOverAnotherViewsEdge) {
    constexpr std::uint32_t kStock = 256;
    constexpr std::uint32_t kMargin = 0x01000000;
    struct Case {
        std::uint32_t workspace;
        std::vector<const char*> entries;  // the menu rows tapped, sub-menus first
        std::int32_t page;
        int skip = 0;  // rows of the last entry's name above it
    };
    const Case cases[] = {
        {kStock, {"银证转账", "银行转证券"}, 3808},
        {kStock, {"证券转银行"}, 3809},
        {kStock, {"银行余额"}, 3811},
        {kStock, {"资金归集"}, 3814},
        {kStock, {"资金内转"}, 3815},
        {kStock, {"资金账号转账", "银行转证券"}, 3817, 1},
        {kStock, {"证券转银行"}, 3818, 1},
        {kStock, {"查询余额"}, 3820},
        {kStock, {"基金账户", "基金开户"}, 4013},
        {kStock, {"增加账户"}, 4014},
        {kStock, {"分红方式设置"}, 4015},
        {kMargin, {"担保品划转"}, 4610},
        {kMargin, {"查询", "银证转账"}, 4630},
        {kMargin, {"证券转银行"}, 4631},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        if (!page || page->TradePageType() != c.workspace) {
            closeWorkspace();
            showWorkspace(c.workspace);
        }
        for (std::size_t i = 0; i < c.entries.size(); ++i)
            ASSERT_TRUE(openEntry(c.entries[i], i + 1 == c.entries.size() ? c.skip : 0)) << c.entries[i];
        EXPECT_EQ(page->m_nPreDisplayID, c.page);
        ASSERT_TRUE(testsupport::processEventsAndClockUntil([&] { return !tradetest::loadingShown(page->view()); }));
        loop->runPending();
        testsupport::saveScreenshot(platform::grabView(window.get()),
                                    "transfer_page_layout_" + std::to_string(c.page) + ".png");
        EXPECT_EQ(uitest::cutLabels(page->view()), std::vector<std::string>{});
    }
}
