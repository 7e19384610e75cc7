#pragma once
// The trading workspace with the demo account on the loopback test server,
// the fund account and dividend-mode pages reached through its left menu.
#include "../market/MarketTestSupport.h"
#include "funds/FundWorkspaceTestSupport.h"
#include "market/QMBStockTypeEx.h"
#include "shell/QMBUIBaseMessage.h"
#include "shell/VQUIDropPickerView.h"
#include "testserver/FundScript.h"
#include "trade/TradeShellHooks.h"

#include <memory>
#include <string>
#include <vector>

namespace fundaccounttest {

class FundWorkspaceLoopbackTest : public fundtest::FundWorkspaceTest {
protected:
    void SetUp() override {
        FundWorkspaceTest::SetUp();
        if (HasFatalFailure()) return;
        InstallTradeShellHooks();
        QMBUIBaseMessage::SetMessageObserver(
            [this](int nMsg, const platform::MsgParam&, const platform::MsgParam&) { posted.push_back(nMsg); });
        g_pStockTypeEx = std::make_unique<QMBStockTypeEx>();
        showWorkspace();
    }
    void TearDown() override {
        closeWorkspace();
        loop->runPending();
        QMBUIBaseMessage::SetMessageObserver(nullptr);
        g_pStockTypeEx.reset();
        FundWorkspaceTest::TearDown();
    }
    void touch(const platform::UIView* view) { tap(centreOf(view)); }
    void tapRow(QMBUIBaseSearchView& screen, int row) { tap(rowPoint(screen, row)); }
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

    std::vector<int> posted;
};

}  // namespace fundaccounttest
