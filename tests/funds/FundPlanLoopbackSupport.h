#pragma once
// The plan pages in the trading workspace against the loopback test
// server: the demo account logged in on the server's trading day, the
// workspace shown, menu entries tapped, confirmations answered and the
// server's answers awaited.
#include "comm/ManagerTestSupport.h"
#include "comm/QMBExchangeDealRequest.h"
#include "core/FreshDocuments.h"
#include "core/QMBServerListDeal.h"
#include "funds/FundUiTestSupport.h"
#include "funds/FundsShellHooks.h"
#include "funds/VQJJExtendDingTouApplyView.h"
#include "funds/VQJJExtendDingTouQueryView.h"
#include "shell/QMBUIBaseNavController.h"
#include "shell/ShellGlobals.h"
#include "testserver/AccountScript.h"
#include "testserver/FundPlanScript.h"
#include "testserver/FundScript.h"
#include "testserver/TestServer.h"
#include "trade/QMBUIBaseJYClientList.h"
#include "trade/TradeTestSupport.h"

#include <QDateTime>
#include <QTimeZone>

#include <memory>
#include <string>

namespace fundtest {

class FundPlanLoopbackTest : public FundUiTest {
protected:
    void SetUp() override {
        FundUiTest::SetUp();
        tradetest::resetTradeState();
        InstallFundsShellHooks();
        ASSERT_TRUE(demo.start());
        QMBServerListDeal::SetTradeLogState(1, JY_LOGIN_STOCK);
        // The server's trading day: 2026-12-15, 10:00 in Beijing.
        loop->setWallClock(static_cast<double>(
            QDateTime(QDate(2026, 12, 15), QTime(10, 0), QTimeZone("Asia/Shanghai")).toSecsSinceEpoch()));
    }
    void TearDown() override {
        if (page) {
            window->setRootViewController(nullptr);
            page.reset();
            nav.reset();
        }
        loop->runPending();
        QMBExchangeDealRequest::ResetWriterState(0);
        g_nPageType = 0;
        FundUiTest::TearDown();
    }

    void showWorkspace() {
        page = std::make_shared<QMBUIBaseJYClientList>();
        page->setM_nPageType(256);
        nav = std::make_shared<QMBUIBaseNavController>(page);
        nav->setNavigationBarHidden(true);
        window->setRootViewController(nav);
        finishAnimations();
        loop->advance(0.3);
    }
    bool openEntry(const std::string& name) {
        return tradetest::openMenuEntry(*page, name, [this](CGPoint p) {
            tap(p);
            loop->advance(0.3);
            finishAnimations();
        });
    }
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
    // The newest confirmation answered with button, then the next alert's
    // words (the server's answer); a note in brackets when either is missing.
    std::string confirmAndAnswer(int button = 0) {
        if (!comm.alerts.last()) return "(no confirmation)";
        const std::size_t before = comm.alerts.alerts().size();
        comm.alerts.pressLast(button);
        if (!testsupport::processEventsAndClockUntil([&] { return comm.alerts.alerts().size() > before; }))
            return "(no answer)";
        return comm.alerts.last()->content.message;
    }
    // The centre of a data row of a list's grid, in the window.
    CGPoint rowPoint(QMBUIBaseSearchView& list, int row) {
        return list.m_pGridView()->m_pINGridView()->convertPointToView(
            CGPointMake(40, row * QMBUIBaseSearchView::kRowHeight + 10), nullptr);
    }
    // The toolbar button of a list.
    CGPoint buttonPoint(QMBUIBaseSearchView& list, const std::string& title) {
        for (const auto& item : list.m_pToolbar()->items())
            if (auto* button = dynamic_cast<QMBBarButtonItem*>(item.get()); button && button->GetTitleString() == title)
                return centreOf(button->customView().get());
        ADD_FAILURE() << "no button " << title;
        return CGPointZero;
    }

    FreshDocuments docs{FreshDocuments::Bundle::Shipped};
    mgrtest::ScopedComm comm;
    tradetest::DemoAccountServer demo;
    testserver::TestServer& server = demo.server;
    std::shared_ptr<QMBUIBaseJYClientList> page;
    std::shared_ptr<QMBUIBaseNavController> nav;
};

}  // namespace fundtest
