// The trading core's and the margin menu's rows: the stock order panel
// (buy and sell), the cancels of today's orders and of the cancelling page,
// their margin twins, and the row-detail pop-up's cancel.
#include "money/ConfirmationTable.h"

#include "shell/PageIds.h"
#include "shell/ShellGlobals.h"
#include "testserver/AccountScript.h"
#include "trade/QMBDayCommissionDetailViewController.h"
#include "trade/QMBUIBaseBuySaleView.h"
#include "trade/QMBUIBaseJYClientList.h"
#include "trade/QMBUIStockBuySaleView.h"
#include "trade/StockQueryScreens.h"
#include "trade/TradePages.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace confirmtable {
namespace {

namespace account = testserver::account;

// The stock order panel of the buy (3803) or sell (3804) page: a code typed,
// its account and price as the inquiry brings them, a quantity, "确定".
class OrderPanelPage : public WorkspaceScreen {
public:
    OrderPanelPage(TableFixture& f, std::uint32_t page, std::string code)
        : WorkspaceScreen(f), m_buy(page == tradepage::kStockBuy), m_code(std::move(code)) {
        auto* screen = dynamic_cast<QMBUIBaseSearchViewBS*>(f.ShowPage(pageid::kStockTrade, page));
        if (!screen || !screen->m_pDateView()) {
            ADD_FAILURE() << "no order panel on " << page;
            return;
        }
        m_screen = screen;
        m_panel = screen->m_pDateView();
        // The holdings come first and hand their first row to the panel.
        f.Until([&] { return !screen->m_ayGridData()->empty() && !m_panel->tfPrice()->text().empty(); });
        f.Type(m_panel->tfCode(), m_code.c_str());
        if (!f.Until([&] {
                return m_panel->tfCode()->text() == m_code && !m_panel->tfAccout()->text().empty() &&
                       !m_panel->tfPrice()->text().empty() && !m_panel->m_cWaitRecvData;
            }))
            ADD_FAILURE() << "no price inquiry answer for " << m_code;
    }
    bool Confirm() override {
        m_f.Type(m_panel->tfCount(), "100");
        m_confirmedCode = m_panel->tfCode()->text();
        m_price = m_panel->tfPrice()->text();
        m_account = m_panel->tfAccout()->text();
        m_f.Press(m_panel->m_pToolbar(), "确定");
        return m_f.OpenConfirmation() != nullptr;
    }
    // The holdings reload of the page, whose answer hands row 0 to the panel.
    void LookUp() override { m_f.Press(m_screen->m_pToolbar(), "刷新"); }
    QMBConfirmedRequests* Service() override { return &m_panel->Confirmed(); }
    bool IsConfirmed(const testserver::TradeRequest& r) const override {
        return r.action == account::kOrder && r.field("Direction") == (m_buy ? "B" : "S") &&
               r.field("StockCode") == m_confirmedCode && r.field("Price") == m_price && r.field("Volume") == "100" &&
               r.field("WTAccount") == m_account;
    }

private:
    bool m_buy;
    std::string m_code;
    std::string m_confirmedCode;
    std::string m_price;
    std::string m_account;
    QMBUIBaseSearchViewBS* m_screen = nullptr;
    QMBUIBaseBuySaleView* m_panel = nullptr;
};

// Today's orders or the cancelling page (stock or margin): a row tapped,
// "撤单"; each later confirmation names the next row.
class CancelPage : public WorkspaceScreen {
public:
    CancelPage(TableFixture& f, std::uint32_t workspace, std::uint32_t page, int action)
        : WorkspaceScreen(f), m_action(action) {
        m_screen = dynamic_cast<QMBUISearchDRWTView*>(f.ShowPage(workspace, page));
        if (!m_screen) {
            ADD_FAILURE() << "no orders on " << page;
            return;
        }
        if (!f.Until([&] { return m_screen->m_ayGridData()->size() >= 2 && m_screen->m_nContactIndex >= 0; }))
            ADD_FAILURE() << "no cancellable orders on " << page;
    }
    bool Confirm() override {
        const int row = m_asked++;
        m_f.TapRow(*m_screen, row);
        const auto& rows = *m_screen->m_ayGridData();
        if (m_contract.empty() && static_cast<std::size_t>(row) < rows.size())
            m_contract = rows[static_cast<std::size_t>(row)][static_cast<std::size_t>(m_screen->m_nContactIndex)];
        m_f.Press(m_screen->m_pToolbar(), "撤单");
        return m_f.OpenConfirmation() != nullptr;
    }
    void LookUp() override { m_f.Press(m_screen->m_pToolbar(), "刷新"); }
    QMBConfirmedRequests* Service() override { return &m_screen->m_pComm()->Confirmed(); }
    bool IsConfirmed(const testserver::TradeRequest& r) const override {
        return r.action == m_action && r.field("CONTACTID") == m_contract;
    }

protected:
    int m_action;
    int m_asked = 0;
    std::string m_contract;
    QMBUISearchDRWTView* m_screen = nullptr;
};

// The row-detail pop-up over today's orders, cancelling the order it shows
// under its own key. No control opens it; the query screens' opener does.
class RowDetailPopup : public CancelPage {
public:
    explicit RowDetailPopup(TableFixture& f)
        : CancelPage(f, pageid::kStockTrade, tradepage::kTodayOrderQuery, account::kCancel) {
        if (!m_screen) return;
        m_f.TapRow(*m_screen, 1);
        auto popup = QMBDayCommissionDetailViewController::Open(
            *m_screen, QMBSearchRowDetail{"委托", 1, *m_screen->m_ayTitleData(), (*m_screen->m_ayGridData())[1]});
        f.FinishAnimations();
        m_popup = popup;
        if (!popup) ADD_FAILURE() << "no pop-up";
    }
    bool Confirm() override {
        auto popup = m_popup.lock();
        if (!popup) return false;
        const auto& rows = *m_screen->m_ayGridData();
        if (m_contract.empty() && m_screen->m_nSelectRow() >= 0 &&
            static_cast<std::size_t>(m_screen->m_nSelectRow()) < rows.size())
            m_contract = rows[static_cast<std::size_t>(m_screen->m_nSelectRow())]
                             [static_cast<std::size_t>(m_screen->m_nContactIndex)];
        m_key = popup->GetRequesterKey();
        popup->Operator();
        return m_f.OpenConfirmation() != nullptr;
    }
    // The orders reload under the pop-up, as "刷新" asks them.
    void LookUp() override { m_screen->m_pComm()->LoadPage(); }
    QMBConfirmedRequests* Service() override {
        auto popup = m_popup.lock();
        return popup ? &popup->Confirmed() : nullptr;
    }
    bool IsConfirmed(const testserver::TradeRequest& r) const override {
        return CancelPage::IsConfirmed(r) && r.field("IphoneKey") == std::to_string(m_key);
    }
    // The pop-up closes; the page under it stays.
    void Close() override { m_f.Workspace()->PushViewController(nullptr, 0); }

private:
    std::weak_ptr<QMBDayCommissionDetailViewController> m_popup;
    std::int32_t m_key = 0;
};

}  // namespace

const std::vector<Row>& TradeRows() {
    static const std::vector<Row> rows = {
        {"stock buy", "QMBUIBaseBuySaleView", JY_LOGIN_STOCK, true, false,
         [](TableFixture& f) { return std::make_unique<OrderPanelPage>(f, tradepage::kStockBuy, "000001"); }},
        {"stock sell", "QMBUIBaseBuySaleView", JY_LOGIN_STOCK, true, false,
         [](TableFixture& f) {
             return std::make_unique<OrderPanelPage>(f, tradepage::kStockSell, account::positionPage(0, 10).at(1).at(0));
         }},
        {"stock cancel 3805", "QMBUISearchDRWTView", JY_LOGIN_STOCK, true, true,
         [](TableFixture& f) {
             return std::make_unique<CancelPage>(f, pageid::kStockTrade, tradepage::kStockWithdraw, account::kCancel);
         }},
        {"stock cancel 3823", "QMBUISearchDRWTView", JY_LOGIN_STOCK, true, true,
         [](TableFixture& f) {
             return std::make_unique<CancelPage>(f, pageid::kStockTrade, tradepage::kTodayOrderQuery, account::kCancel);
         }},
        {"margin cancel 4611", "QMBUISearchDRWTView", JY_LOGIN_MARGIN, true, true,
         [](TableFixture& f) {
             return std::make_unique<CancelPage>(f, pageid::kMarginTrade, tradepage::kMarginWithdraw, 401);
         }},
        {"margin cancel 4614", "QMBUISearchDRWTView", JY_LOGIN_MARGIN, true, true,
         [](TableFixture& f) {
             return std::make_unique<CancelPage>(f, pageid::kMarginTrade, tradepage::kMarginTodayOrderQuery, 401);
         }},
        {"row detail cancel", "QMBDayCommissionDetailViewController", JY_LOGIN_STOCK, true, true,
         [](TableFixture& f) { return std::make_unique<RowDetailPopup>(f); }},
    };
    return rows;
}

}  // namespace confirmtable
