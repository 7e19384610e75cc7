#pragma once
// The trading workspace with the demo account on the loopback test server,
// the fund account and dividend-mode pages reached through its left menu.
#include "../market/MarketTestSupport.h"
#include "comm/ManagerTestSupport.h"
#include "core/FreshDocuments.h"
#include "core/QMBServerListDeal.h"
#include "funds/FundUiTestSupport.h"
#include "funds/FundsShellHooks.h"
#include "market/QMBStockTypeEx.h"
#include "platform/ui/QtViews.h"
#include "shell/QMBUIBaseMessage.h"
#include "shell/QMBUIBaseNavController.h"
#include "shell/VQUIDropPickerView.h"
#include "testserver/AccountScript.h"
#include "testserver/FundScript.h"
#include "testserver/TestServer.h"
#include "trade/QMBUIBaseJYClientList.h"
#include "trade/TradeShellHooks.h"
#include "trade/TradeTestSupport.h"

#include <memory>
#include <string>
#include <vector>

namespace fundaccounttest {

class FundWorkspaceLoopbackTest : public fundtest::FundUiTest {
protected:
    void SetUp() override {
        FundUiTest::SetUp();
        tradetest::resetTradeState();
        InstallTradeShellHooks();
        InstallFundsShellHooks();
        QMBUIBaseMessage::SetMessageObserver(
            [this](int nMsg, const platform::MsgParam&, const platform::MsgParam&) { posted.push_back(nMsg); });
        g_pStockTypeEx = std::make_unique<QMBStockTypeEx>();
        ASSERT_TRUE(demo.start());
        QMBServerListDeal::SetTradeLogState(1, JY_LOGIN_STOCK);
        page = std::make_shared<QMBUIBaseJYClientList>();
        page->setM_nPageType(256);
        nav = std::make_shared<QMBUIBaseNavController>(page);
        nav->setNavigationBarHidden(true);
        window->setRootViewController(nav);
        finishAnimations();
        loop->advance(0.3);
    }
    void TearDown() override {
        window->setRootViewController(nullptr);
        page.reset();
        nav.reset();
        loop->runPending();
        QMBUIBaseMessage::SetMessageObserver(nullptr);
        QMBExchangeDealRequest::ResetWriterState(0);
        g_pStockTypeEx.reset();
        g_nPageType = 0;
        FundUiTest::TearDown();
    }
    bool openEntry(const std::string& name) {
        return tradetest::openMenuEntry(*page, name, [this](CGPoint p) {
            tap(p);
            loop->advance(0.3);
            finishAnimations();
        });
    }
    void touch(const platform::UIView* view) { tap(centreOf(view)); }
    void tapRow(QMBUIBaseSearchView& screen, int row) {
        tap(screen.m_pGridView()->m_pINGridView()->convertPointToView(
            CGPointMake(40, row * QMBUIBaseSearchView::kRowHeight + 10), nullptr));
    }
    // Picks the row of the open drop-down list with its OK button.
    bool pick(int row) {
        VQUIDropPickerView* list = fundtest::openList(window.get());
        if (!list) return false;
        list->pickerView()->selectRow(row, 0, false);
        touch(list->toolBar()->buttonSelect());
        loop->advance(0.15);
        return true;
    }
    std::vector<std::string> alerts() const { return comm.alertMessages(); }
    int requestsOf(int action) const {
        int n = 0;
        for (const auto& r : server.tradeRequests()) n += r.action == action ? 1 : 0;
        return n;
    }
    const testserver::TradeRequest* lastRequestOf(int action) const {
        const testserver::TradeRequest* last = nullptr;
        for (const auto& r : server.tradeRequests())
            if (r.action == action) last = &r;
        return last;
    }

    FreshDocuments docs{FreshDocuments::Bundle::Shipped};
    mgrtest::ScopedComm comm;
    tradetest::DemoAccountServer demo;
    testserver::TestServer& server = demo.server;
    std::shared_ptr<QMBUIBaseJYClientList> page;
    std::shared_ptr<QMBUIBaseNavController> nav;
    std::vector<int> posted;
};

}  // namespace fundaccounttest
