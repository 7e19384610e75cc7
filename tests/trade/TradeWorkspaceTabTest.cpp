// The trading workspace as the shell's tab: a login that starts (message
// 3835 with 2) shows the tab whose root page is "我的自选"; a finished login
// keeps the trading tab.
#include "../shell/ShellTestSupport.h"
#include "trade/QMBUIBaseJYClientList.h"

#include <gtest/gtest.h>

namespace {

class TradeWorkspaceTabTest : public shelltest::LaunchTest {
protected:
    void SetUp() override {
        LaunchTest::SetUp();
        writeSettings("\n[FirstPageOrder]\nPageIDList=Trade|Mine\nTrade=100|||交易\nMine=1|||我的自选\n");
        const std::string menus = testsupport::readFile(testsupport::fixturePath("../../bundle/VQLeftMenuProfile.ini"));
        testsupport::writeFile(docs.bundle() + "VQLeftMenuProfile.ini", menus);
    }
};

}  // namespace

TEST_F(TradeWorkspaceTabTest, LoginStartShowsTheUserStockTab) {
    struct TabRow {
        int kind;
        int selected;
    };
    const TabRow rows[] = {{2, 1}, {3, 0}};
    for (const TabRow& r : rows) {
        SCOPED_TRACE(r.kind);
        restart();
        launch(0);
        QMBServerListDeal::SetTradeLogState(1, JY_LOGIN_STOCK);
        delegate->VQPL_ChangeToTabBarByIndex(0);
        loop->runPending();
        auto* workspace = dynamic_cast<QMBUIBaseJYClientList*>(tabPage(0));
        ASSERT_NE(workspace, nullptr);
        ASSERT_EQ(g_pCurrentShowVC.get(), workspace);
        ASSERT_EQ(delegate->rootTabBarController->selectedIndex(), 0);
        QMBUIBaseMessage::OnMsg(MSG_TRADE_LOGIN_CHANGED, platform::MsgParam(r.kind), platform::MsgParam(0));
        loop->runPending();
        EXPECT_EQ(delegate->rootTabBarController->selectedIndex(), r.selected);
    }
}
