#pragma once
// A trading workspace in the 1024 x 768 window beside the demo account of
// the loopback test server, logged in to stock and margin trading; its pages
// are opened through their real menus and checked, once their lists have
// come in, for labels that do not show their whole text or lie over another
// view's edge. With QMB_SCREENSHOT_DIR set, each page is saved to look at.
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

namespace workspacetest {

inline constexpr std::uint32_t kStock = 256;
inline constexpr std::uint32_t kMargin = 0x01000000;

class DemoWorkspaceTest : public tradetest::WorkspaceHost<uitest::UIKitTest> {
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

    // Opens the page through the workspace's menu rows (sub-menus first;
    // `skip` rows of the last row's name above it), waits for its lists and
    // checks its labels; the picture is saved as "<shot>_<page>.png".
    void checkPage(std::uint32_t workspace, const std::vector<const char*>& entries, std::int32_t expected,
                   const std::string& shot, int skip = 0) {
        if (!page || page->TradePageType() != workspace) {
            closeWorkspace();
            showWorkspace(workspace);
        }
        for (std::size_t i = 0; i < entries.size(); ++i)
            ASSERT_TRUE(openEntry(entries[i], i + 1 == entries.size() ? skip : 0)) << entries[i];
        EXPECT_EQ(page->m_nPreDisplayID, expected);
        ASSERT_TRUE(testsupport::processEventsAndClockUntil([&] { return !tradetest::loadingShown(page->view()); }));
        loop->runPending();
        testsupport::saveScreenshot(platform::grabView(window.get()), shot + "_" + std::to_string(expected) + ".png");
        EXPECT_EQ(uitest::cutLabels(page->view()), std::vector<std::string>{});
    }

    FreshDocuments docs{FreshDocuments::Bundle::Shipped};
    mgrtest::ScopedComm comm;
    tradetest::DemoAccountServer demo;
    testsupport::ScopedShellHooks savedHooks;
};

}  // namespace workspacetest
