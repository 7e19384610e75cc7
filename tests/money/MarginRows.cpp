// The margin menu's collateral transfer (4610): no confirmation, but the
// road of a confirmed request.
#include "money/ConfirmationTable.h"

#include "margin/QMBUIStockRZRQHZView.h"
#include "shell/PageIds.h"
#include "shell/ShellGlobals.h"
#include "testserver/AccountScript.h"
#include "testserver/MarginScript.h"
#include "trade/TradePages.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace confirmtable {
namespace {

namespace margin = testserver::account;

// The collateral transfer into the credit account: a code typed and
// inquired, the credit account its inquiry chose, a quantity, "确定".
class CollateralPage : public WorkspaceScreen {
public:
    explicit CollateralPage(TableFixture& f) : WorkspaceScreen(f) {
        // The account of the margin login, as the login keeps it.
        g_nsRZRQAccount = margin::kFundAccount;
        m_screen = dynamic_cast<QMBUIStockRZRQHZView*>(
            f.ShowPage(pageid::kMarginTrade, tradepage::kMarginCollateralTransfer));
        if (!m_screen) return;
        f.Type(m_screen->T_StockCode.get(), "600000");
        if (!f.Until([&] { return !m_screen->m_ayXYAccount.empty() && !m_screen->m_cWaitRecvData; }))
            ADD_FAILURE() << "no credit accounts for 600000";
    }
    ~CollateralPage() override { g_nsRZRQAccount.clear(); }
    bool Confirm() override {
        m_f.Type(m_screen->T_UsedAmount.get(), m_asked++ == 0 ? "100" : "50");
        TouchItem(m_screen->m_pToolBar.get(), 0);
        return true;
    }
    // "刷新": the inquiry of the code again.
    void LookUp() override { TouchItem(m_screen->m_pToolBar.get(), 1); }
    std::vector<int> LookUpActions() const override { return {margin::kMarginSellInquiry}; }
    QMBConfirmedRequests* Service() override { return &m_screen->Confirmed(); }
    std::string Expected() const override {
        const std::string account = margin::kFundAccount;
        return Joined({"Action=430", "Account=" + account, "StockCode=600000",
                       std::string("WTACCOUNTTYPE=") + margin::kShanghaiHolderType,
                       std::string("PWTACCOUNT=") + margin::kShanghaiHolderType,
                       std::string("WTACCOUNT=") + margin::kMarginShanghaiHolder, "PFUNDACCOUNT=" + account,
                       "Direction=1", "Volume=100"}) +
               HeaderText(Header::Margin);
    }
    QMBConfirmedTexts Texts() const override { return QMBUIStockRZRQHZView::kTransferTexts; }

private:
    QMBUIStockRZRQHZView* m_screen = nullptr;
    int m_asked = 0;
};

}  // namespace

const std::vector<Row>& MarginRows() {
    static const std::vector<Row> rows = {
        {"collateral transfer 4610", tradepage::kMarginCollateralTransfer, "QMBUIStockRZRQHZView", JY_LOGIN_MARGIN,
         false, true, [](TableFixture& f) { return std::make_unique<CollateralPage>(f); }},
    };
    return rows;
}

}  // namespace confirmtable
