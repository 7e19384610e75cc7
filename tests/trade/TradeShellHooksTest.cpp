// What the trading core's shell hooks give the program. A suite of its own,
// so that under CTest it runs in a process where only the start-up's hooks
// have registered anything.
#include "../ui/UITestSupport.h"
#include "trade/QMBUIBaseJYClientList.h"
#include "trade/QMBUIReserveMsgView.h"
#include "trade/TradeShellHooks.h"

#include <gtest/gtest.h>

class TradeShellHooksTest : public uitest::UIKitTest {};

// The reserved-message screen is a trade page: the hooks that register the
// other trade pages register it, so the workspace's menu reaches it.
TEST_F(TradeShellHooksTest, TheWorkspaceMakesTheReservedMessageScreen) {
    InstallTradeShellHooks();
    const auto screen =
        QMBUIBaseJYClientList::GetBaseSearchView(QMBUIReserveMsgView::kPageType, CGRectMake(0, 0, 700, 600));
    EXPECT_NE(dynamic_cast<QMBUIReserveMsgView*>(screen.get()), nullptr);
}
