// The order pages of the stock and margin menus (the stock order panel on
// each), the cancels of today's orders and of the cancelling pages, stock
// and margin, and the row-detail pop-up's cancel.
#include "money/ConfirmationTable.h"

#include "shell/PageIds.h"
#include "shell/ShellGlobals.h"
#include "testserver/AccountScript.h"
#include "testserver/MarginScript.h"
#include "trade/QMBDayCommissionDetailViewController.h"
#include "trade/QMBUIBaseBuySaleView.h"
#include "trade/QMBUIBaseJYClientList.h"
#include "trade/QMBUIStockBuySaleView.h"
#include "trade/StockQueryScreens.h"
#include "trade/TradePages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace confirmtable {
namespace {

namespace account = testserver::account;

// The type the server gives a shareholder account, stock or credit.
std::string holderType(const std::string& holder) {
    const bool shanghai = holder == account::kShanghaiHolder || holder == account::kMarginShanghaiHolder;
    return shanghai ? account::kShanghaiHolderType : account::kShenzhenHolderType;
}

// One order page: its side, the lines that name its kind, its header.
struct OrderPage {
    std::uint32_t workspace;
    std::uint32_t page;
    bool buy;
    std::vector<std::string> kindLines;
    Header header;
};

// The stock order panel of an order page: a code typed, its account and
// price as the inquiry brings them, a quantity, "确定".
class OrderPanelPage : public WorkspaceScreen {
public:
    OrderPanelPage(TableFixture& f, OrderPage page, std::string code)
        : WorkspaceScreen(f), m_page(std::move(page)), m_code(std::move(code)) {
        auto* screen = dynamic_cast<QMBUIBaseSearchViewBS*>(f.ShowPage(m_page.workspace, m_page.page));
        if (!screen || !screen->m_pDateView()) {
            ADD_FAILURE() << "no order panel on " << m_page.page;
            return;
        }
        m_screen = screen;
        m_panel = screen->m_pDateView();
        // The holdings come first and may hand their first row to the panel.
        f.Until([&] { return !screen->m_ayGridData()->empty() && !m_panel->m_cWaitRecvData; });
        f.Type(m_panel->tfCode(), m_code.c_str());
        if (!f.Until([&] {
                return m_panel->tfCode()->text() == m_code && !m_panel->tfAccout()->text().empty() &&
                       !m_panel->tfPrice()->text().empty() && !m_panel->m_cWaitRecvData;
            }))
            ADD_FAILURE() << "no price inquiry answer for " << m_code << " on " << m_page.page;
    }
    bool Confirm() override {
        m_f.Type(m_panel->tfCount(), "100");
        if (m_price.empty()) {
            m_price = m_panel->tfPrice()->text();
            m_account = m_panel->tfAccout()->text();
        }
        m_f.Press(m_panel->m_pToolbar(), "确定");
        return m_f.OpenConfirmation() != nullptr;
    }
    // Another stock of the list tapped: the panel inquires it, and its
    // answer puts another code, account and price on the panel.
    // Where the list holds no other stock, another code typed.
    void LookUp() override {
        const std::string shown = m_panel->tfCode()->text();
        const auto& rows = *m_screen->m_ayGridData();
        const auto column = static_cast<std::size_t>(m_screen->m_nCodeIndex);
        const bool other = m_screen->m_nCodeIndex >= 0 &&
                           std::any_of(rows.begin(), rows.end(), [&](const auto& r) { return column < r.size() && r[column] != shown; });
        if (other)
            m_f.TapRowOtherThan(*m_screen, shown);
        else
            m_f.Type(m_panel->tfCode(), shown == "600000" ? "000001" : "600000");
    }
    std::vector<int> LookUpActions() const override {
        return {account::kBuyInquiry, account::kSellInquiry, account::kMarginBuyInquiry, account::kMarginSellInquiry};
    }
    platform::UITextField* TypedField() override { return m_panel->tfCount(); }
    QMBConfirmedRequests* Service() override { return &m_panel->Confirmed(); }
    std::string Expected() const override {
        std::vector<std::string> lines = m_page.kindLines;
        const std::string type = holderType(m_account);
        lines.push_back(m_page.buy ? "Direction=B" : "Direction=S");
        lines.push_back("StockCode=" + m_code);
        lines.push_back("WTAccountType=" + type);
        lines.push_back("WTAccount=" + m_account);
        if (!m_page.buy) lines.push_back("WTAccountType=" + type);
        // The stock return's price field holds the quantity: the order's price
        // is that field's value with two decimals.
        lines.push_back("Price=" + (m_page.page == tradepage::kMarginStockReturn ? m_price + ".00" : m_price));
        lines.push_back("Volume=100");
        lines.push_back("NeedCheck=0");
        return Joined(lines) + HeaderText(m_page.header);
    }
    QMBConfirmedTexts Texts() const override {
        return {kConfirmedNotWritten, QMBUIBaseTradeView::kOrderNotSent, QMBUIBaseTradeView::kOrderStale,
                QMBUIBaseTradeView::kOrderWaiting, kConfirmedUnknown, kConfirmedNotConnected};
    }

private:
    OrderPage m_page;
    std::string m_code;
    std::string m_price;
    std::string m_account;
    QMBUIBaseSearchViewBS* m_screen = nullptr;
    QMBUIBaseBuySaleView* m_panel = nullptr;
};

// Today's orders or the cancelling page (stock or margin): the second row
// tapped (a reload chooses the first again), "撤单"; each later
// confirmation names the next row.
class CancelPage : public WorkspaceScreen {
public:
    CancelPage(TableFixture& f, std::uint32_t workspace, std::uint32_t page) : WorkspaceScreen(f) {
        m_margin = workspace == pageid::kMarginTrade;
        m_lookUp = m_margin ? account::kMarginTodayOrders
                   : page == tradepage::kStockWithdraw ? account::kCancellableQuery
                                                       : account::kTodayOrderQuery;
        m_screen = dynamic_cast<QMBUISearchDRWTView*>(f.ShowPage(workspace, page));
        if (!m_screen) {
            ADD_FAILURE() << "no orders on " << page;
            return;
        }
        if (!f.Until([&] { return m_screen->m_ayGridData()->size() >= 2 && m_screen->m_nContactIndex >= 0; }))
            ADD_FAILURE() << "no cancellable orders on " << page;
    }
    bool Confirm() override {
        const int row = ++m_asked;
        m_f.TapRow(*m_screen, row);
        Hold(row);
        m_f.Press(m_screen->m_pToolbar(), "撤单");
        return m_f.OpenConfirmation() != nullptr;
    }
    // The orders reloaded: the list comes again and its first row is chosen.
    void LookUp() override { m_f.Press(m_screen->m_pToolbar(), "刷新"); }
    std::vector<int> LookUpActions() const override { return {m_lookUp}; }
    QMBConfirmedRequests* Service() override { return &m_screen->m_pComm()->Confirmed(); }
    std::string Expected() const override {
        return Joined({m_margin ? "Action=401" : "Action=BATCHWITHDRAW", "CONTACTID=" + m_contract, "StartPos=0",
                       "MaxCount=1", "CommBatchEntrustInfo=," + m_account + "," + m_contract + ";"}) +
               HeaderText(m_margin ? Header::Margin : Header::Ordinary);
    }
    QMBConfirmedTexts Texts() const override {
        QMBConfirmedTexts texts;
        texts.unknown = QMBUISearchDRWTView::kCancelUnknown;
        texts.notSent = QMBUISearchDRWTView::kCancelNotSent;
        texts.notConnected = QMBUISearchDRWTView::kCancelNotConnected;
        texts.stale = QMBUISearchDRWTView::kCancelStale;
        texts.waiting = QMBUISearchDRWTView::kCancelWaiting;
        return texts;
    }

protected:
    // The order of the row, as the first confirmation names it.
    void Hold(int row) {
        const auto& rows = *m_screen->m_ayGridData();
        if (!m_contract.empty() || row < 0 || static_cast<std::size_t>(row) >= rows.size()) return;
        const auto& cells = rows[static_cast<std::size_t>(row)];
        m_contract = cells[static_cast<std::size_t>(m_screen->m_nContactIndex)];
        m_account = cells[static_cast<std::size_t>(m_screen->m_nAccountIndex)];
    }

    bool m_margin = false;
    int m_lookUp = 0;
    int m_asked = 0;
    std::string m_contract;
    std::string m_account;
    QMBUISearchDRWTView* m_screen = nullptr;
};

// The row-detail pop-up over today's orders, cancelling the order it shows
// under its own key. No control opens it; the query screens' opener does.
class RowDetailPopup : public CancelPage {
public:
    explicit RowDetailPopup(TableFixture& f) : CancelPage(f, pageid::kStockTrade, tradepage::kTodayOrderQuery) {
        if (!m_screen) return;
        m_f.TapRow(*m_screen, 1);
        auto popup = QMBDayCommissionDetailViewController::Open(
            *m_screen, QMBSearchRowDetail{"委托", 1, *m_screen->m_ayTitleData(), (*m_screen->m_ayGridData())[1]});
        f.FinishAnimations();
        m_popup = popup;
        if (!popup) ADD_FAILURE() << "no pop-up";
        Hold(1);
    }
    bool Confirm() override {
        auto popup = m_popup.lock();
        if (!popup) return false;
        popup->Operator();
        return m_f.OpenConfirmation() != nullptr;
    }
    // The orders reload under the pop-up, as "刷新" asks them.
    void LookUp() override { m_screen->m_pComm()->LoadPage(); }
    QMBConfirmedRequests* Service() override {
        auto popup = m_popup.lock();
        return popup ? &popup->Confirmed() : nullptr;
    }
    // The pop-up closes; the page under it stays.
    void Close() override { m_f.Workspace()->PushViewController(nullptr, 0); }

private:
    std::weak_ptr<QMBDayCommissionDetailViewController> m_popup;
};

Row orderRow(const char* name, OrderPage page, std::string code) {
    const std::int32_t login = page.workspace == pageid::kMarginTrade ? JY_LOGIN_MARGIN : JY_LOGIN_STOCK;
    return {name, page.page, "QMBUIBaseBuySaleView", login, true, false,
            [page, code](TableFixture& f) { return std::make_unique<OrderPanelPage>(f, page, code); }};
}

Row cancelRow(const char* name, std::uint32_t workspace, std::uint32_t page) {
    const std::int32_t login = workspace == pageid::kMarginTrade ? JY_LOGIN_MARGIN : JY_LOGIN_STOCK;
    return {name, page, "QMBUISearchDRWTView", login, true, true,
            [workspace, page](TableFixture& f) { return std::make_unique<CancelPage>(f, workspace, page); }};
}

// A margin order page of that credit type.
OrderPage marginPage(std::uint32_t page, bool buy, const char* creditType) {
    return {pageid::kMarginTrade, page, buy, {"Action=400", std::string("CREDITTYPE=") + creditType}, Header::Margin};
}

}  // namespace

const std::vector<Row>& TradeRows() {
    static const std::vector<Row> rows = {
        orderRow("stock buy 3803", {pageid::kStockTrade, tradepage::kStockBuy, true, {"Action=110"}, Header::Ordinary},
                 "000001"),
        orderRow("stock sell 3804", {pageid::kStockTrade, tradepage::kStockSell, false, {"Action=110"}, Header::Ordinary},
                 account::positionPage(0, 10).at(1).at(0)),
        orderRow("margin collateral buy 4602", marginPage(tradepage::kMarginCollateralBuy, true, "1"), "600000"),
        orderRow("margin collateral sell 4603", marginPage(tradepage::kMarginCollateralSell, false, "2"), "600000"),
        orderRow("margin financed buy 4604", marginPage(tradepage::kMarginFinancedBuy, true, "3"), "600000"),
        orderRow("margin sell to repay 4605", marginPage(tradepage::kMarginSellToRepay, false, "4"), "000001"),
        orderRow("margin buy to return 4606", marginPage(tradepage::kMarginBuyToReturn, true, "5"), "600010"),
        orderRow("margin short sell 4607", marginPage(tradepage::kMarginShortSell, false, "6"), "600000"),
        orderRow("margin stock return 4609",
                 {pageid::kMarginTrade, tradepage::kMarginStockReturn, false, {"Action=422"}, Header::Margin}, "600010"),
        cancelRow("stock cancel 3805", pageid::kStockTrade, tradepage::kStockWithdraw),
        cancelRow("stock cancel 3823", pageid::kStockTrade, tradepage::kTodayOrderQuery),
        cancelRow("margin cancel 4611", pageid::kMarginTrade, tradepage::kMarginWithdraw),
        cancelRow("margin cancel 4614", pageid::kMarginTrade, tradepage::kMarginTodayOrderQuery),
        {"row detail cancel on 3823", 0, "QMBDayCommissionDetailViewController", JY_LOGIN_STOCK, true, true,
         [](TableFixture& f) { return std::make_unique<RowDetailPopup>(f); }},
    };
    return rows;
}

}  // namespace confirmtable
