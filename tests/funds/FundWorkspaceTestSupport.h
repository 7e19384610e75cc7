#pragma once
// The trading workspace with the demo account logged in on the loopback
// test server: the workspace shown, its left menu's entries tapped, rows and
// toolbar buttons of its lists touched, and the requests the server took.
#include "comm/ManagerTestSupport.h"
#include "comm/QMBExchangeDealRequest.h"
#include "core/FreshDocuments.h"
#include "core/QMBServerListDeal.h"
#include "funds/FundUiTestSupport.h"
#include "funds/FundsShellHooks.h"
#include "platform/ui/QtViews.h"
#include "shell/ShellGlobals.h"
#include "testserver/AccountScript.h"
#include "testserver/TestServer.h"
#include "trade/QMBUIBaseJYClientList.h"
#include "trade/QMBUIBaseSearchView.h"
#include "trade/TradeTestSupport.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <string>

namespace fundtest {

class FundWorkspaceTest : public tradetest::WorkspaceHost<FundTradeTest> {
protected:
    void SetUp() override {
        FundTradeTest::SetUp();
        ASSERT_TRUE(demo.start());
    }
    void TearDown() override {
        closeWorkspace();
        loop->runPending();
        FundTradeTest::TearDown();
    }

    // The fund-trade menu's entry opened (the workspace shown first when
    // it is not yet), and the screen then shown if it is a Screen.
    template <class Screen>
    Screen* openFundEntry(const std::string& entry) {
        if (!page) showWorkspace();
        if (!openEntry("基金交易") || !openEntry(entry)) {
            ADD_FAILURE() << "no menu entry " << entry;
            return nullptr;
        }
        return shown<Screen>();
    }
    // The screen the workspace shows, if it is a Screen.
    template <class Screen>
    Screen* shown() const {
        return dynamic_cast<Screen*>(page->m_pGridView());
    }
    // The newest request of the action the server took, or none.
    const testserver::TradeRequest* lastOf(int action) const {
        const testserver::TradeRequest* found = nullptr;
        for (const auto& r : server.tradeRequests())
            if (r.action == action) found = &r;
        return found;
    }
    int countOf(int action) const {
        int n = 0;
        for (const auto& r : server.tradeRequests()) n += r.action == action ? 1 : 0;
        return n;
    }
    // The alert newest after `before` alerts, once it is there.
    const platform::RecordingAlertPresenter::Shown* alertAfter(std::size_t before) {
        if (!testsupport::processEventsAndClockUntil([&] { return comm.alerts.alerts().size() > before; }))
            return nullptr;
        return comm.alerts.last();
    }
    // The centre of a data row of a list's grid, in the window.
    CGPoint rowPoint(QMBUIBaseSearchView& list, int row) {
        return list.m_pGridView()->m_pINGridView()->convertPointToView(
            CGPointMake(40, row * QMBUIBaseSearchView::kRowHeight + 10), nullptr);
    }
    // The toolbar button of a list with that title, or none.
    static platform::UIView* listButton(QMBUIBaseSearchView& list, const std::string& title) {
        return barButton(list.m_pToolbar(), title);
    }

    FreshDocuments docs{FreshDocuments::Bundle::Shipped};
    mgrtest::ScopedComm comm;
    tradetest::DemoAccountServer demo;
    testserver::TestServer& server = demo.server;
};

}  // namespace fundtest
