// The rows of money moved between accounts: the fund collection, the
// transfers between fund accounts and from the bank (no confirmation, but
// the same road), and the margin direct cash repayment.
#include "money/ConfirmationTable.h"

#include "margin/QMBUIStockRZRQFundReturnView.h"
#include "platform/ui/UIBarButtonItem.h"
#include "shell/PageIds.h"
#include "shell/VQUIDropPickerView.h"
#include "testserver/AccountScript.h"
#include "testserver/MoneyScript.h"
#include "trade/QMBUIBaseJYClientList.h"
#include "trade/TradeTestSupport.h"
#include "trade/TradePages.h"
#include "transfer/BankDemoModels.h"
#include "comm/ConnectionCutTestSupport.h"
#include "transfer/QMBUIFundTransform.h"
#include "transfer/QMBUIStockBankCardTrans.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

namespace confirmtable {
namespace {

namespace money = testserver::account;

// The fund collection (3814): a further fund account tapped, "归集"; a
// later confirmation names the other one.
class CollectionPage : public WorkspaceScreen {
public:
    explicit CollectionPage(TableFixture& f) : WorkspaceScreen(f) {
        m_screen = dynamic_cast<QMBUIFundTransformUnion*>(f.ShowPage(pageid::kStockTrade, tradepage::kFundCollect));
        if (!m_screen || !f.Until([&] { return m_screen->m_ayGridData()->size() >= 3; }))
            ADD_FAILURE() << "no fund accounts to collect";
    }
    bool Confirm() override {
        const char* account = m_asked++ == 0 ? money::kSecondFundAccount : money::kDollarFundAccount;
        const auto& rows = *m_screen->m_ayGridData();
        const auto row = std::find_if(rows.begin(), rows.end(), [&](const auto& r) { return !r.empty() && r[0] == account; });
        if (row == rows.end()) {
            ADD_FAILURE() << "no row of " << account;
            return false;
        }
        if (m_account.empty()) m_account = account;
        m_f.TapRow(*m_screen, static_cast<int>(row - rows.begin()));
        m_f.Press(m_screen->m_pToolbar(), "归集");
        return m_f.OpenConfirmation() != nullptr;
    }
    void LookUp() override { m_f.Press(m_screen->m_pToolbar(), "刷新"); }
    QMBConfirmedRequests* Service() override { return &m_screen->m_pComm()->Confirmed(); }
    bool IsConfirmed(const testserver::TradeRequest& r) const override {
        return r.action == money::kFundUnion && r.field("OUTFUNDACCOUNT") == m_account;
    }

private:
    QMBUIFundTransformUnion* m_screen = nullptr;
    int m_asked = 0;
    std::string m_account;
};

// The transfer between fund accounts (the form of page 3812): accounts picked
// from their lists, an amount, "确定"; it waits like a confirmed request.
class FundExchangeForm : public WorkspaceScreen {
public:
    explicit FundExchangeForm(TableFixture& f) : WorkspaceScreen(f) {
        m_form = dynamic_cast<QMBUIFundTransformExchange*>(f.ShowPage(pageid::kStockTrade, kFundExchangePage));
        if (!m_form || !f.Until([&] { return m_form->m_ayAccount.size() == 3; })) {
            ADD_FAILURE() << "no fund accounts for the transfer";
            return;
        }
        Pick(m_form->btnOutAccount.get(), money::kSecondFundAccount);
        Pick(m_form->btnInAccount.get(), money::kFundAccount);
    }
    bool Confirm() override {
        const char* amount = m_asked++ == 0 ? "12.5" : "7.5";
        if (m_amount.empty()) m_amount = amount;
        m_f.Type(m_form->ntfExchange.get(), amount);
        TouchItem(m_form->m_pToolBar.get(), 0);
        return true;
    }
    // The page shown again from the menu: it asks for the accounts.
    void LookUp() override { m_f.ShowPage(pageid::kStockTrade, kFundExchangePage); }
    QMBConfirmedRequests* Service() override { return &m_form->Confirmed(); }
    bool IsConfirmed(const testserver::TradeRequest& r) const override {
        return r.action == money::kFundExchange && r.field("BANKVOLUME") == m_amount;
    }

private:
    void Pick(platform::UIButton* button, const std::string& account) {
        m_f.Touch(button);
        VQUIDropPickerView* list = tradetest::openDropPicker(&m_f.Window());
        if (!list) {
            ADD_FAILURE() << "no account list";
            return;
        }
        const auto& rows = list->pickerData();
        const auto at = std::find(rows.begin(), rows.end(), account);
        if (at == rows.end()) {
            ADD_FAILURE() << "no account " << account;
            return;
        }
        list->pickerView()->selectRow(static_cast<int>(at - rows.begin()), 0, false);
        m_f.Touch(list->toolBar()->buttonSelect());
        m_f.FinishAnimations();
    }

    QMBUIFundTransformExchange* m_form = nullptr;
    int m_asked = 0;
    std::string m_amount;
};

// The bank to securities transfer (3808): the currency, an amount and the
// bank password, "确定"; it waits like a confirmed request.
class BankTransferForm : public WorkspaceScreen {
public:
    explicit BankTransferForm(TableFixture& f) : WorkspaceScreen(f) {
        if (!banktest::fillModelsFromTheDemoTables()) {
            ADD_FAILURE() << "no banks to transfer from";
            return;
        }
        m_form = dynamic_cast<QMBUIStockBankCardTrans*>(f.ShowPage(pageid::kStockTrade, tradepage::kBankToDealer));
        if (!m_form) return;
        m_f.Touch(m_form->B_KindOfMoney.get());
        VQUIDropPickerView* list = tradetest::openDropPicker(&m_f.Window());
        if (!list) {
            ADD_FAILURE() << "no currency list";
            return;
        }
        list->pickerView()->selectRow(0, 0, false);
        m_f.Touch(list->toolBar()->buttonSelect());
        m_f.FinishAnimations();
        // The fund-account pane beside the form has its answer.
        if (!f.Until([&] {
                return mgrtest::tradeSessionStatus() == 2 && m_form->m_pRightView && !m_form->m_pRightView->m_cWaitRecvData;
            }))
            ADD_FAILURE() << "the fund-account pane has no answer";
    }
    ~BankTransferForm() override {
        g_pBDTranseInfo.reset();
        g_pRZRQBDTranseInfo.reset();
    }
    bool Confirm() override {
        const bool first = m_asked++ == 0;
        if (m_volume.empty()) m_volume = "100.000000";
        m_f.Type(m_form->SeliverMoney.get(), first ? "100" : "50");
        m_f.Type(m_form->m_Bankpwd.get(), money::kBankPassword);
        TouchItem(m_form->m_pToolBar.get(), 0);
        return true;
    }
    // The late answer of an earlier transfer: it sets the available-amount
    // query off a tenth later.
    void LookUp() override {
        testserver::ReplyText answer;
        answer.field("Action", "126").field("IphoneKey", std::to_string(m_form->GetRequesterKey()));
        answer.field("ErrorNo", "0").field("ErrorMessage", money::gbk(money::kToSecuritiesMessage));
        tradetest::offerTradeReply(answer.text());
        m_f.FinishAnimations();
        if (tradetest::requestText(m_form->m_strSending).empty()) ADD_FAILURE() << "the answer asked nothing";
    }
    QMBConfirmedRequests* Service() override { return &m_form->Confirmed(); }
    bool IsConfirmed(const testserver::TradeRequest& r) const override {
        return r.action == money::kBankTransfer && r.field("BANKVOLUME") == m_volume;
    }

private:
    QMBUIStockBankCardTrans* m_form = nullptr;
    int m_asked = 0;
    std::string m_volume;
};

// The margin direct cash repayment (4608): the currency as the funds query
// brings it, an amount, "确定"; the summary is the confirmation.
class RepaymentPage : public WorkspaceScreen {
public:
    explicit RepaymentPage(TableFixture& f) : WorkspaceScreen(f) {
        m_screen = dynamic_cast<QMBUIStockRZRQFundReturnView*>(
            f.ShowPage(pageid::kMarginTrade, tradepage::kMarginFundReturn));
        if (!m_screen ||
            !f.Until([&] { return m_screen->T_KindOfMoneyType->text() == "人民币" && !m_screen->m_cWaitRecvData; }))
            ADD_FAILURE() << "no funds to repay from";
    }
    bool Confirm() override {
        const char* volume = m_asked++ == 0 ? "100" : "50";
        if (m_volume.empty()) m_volume = volume;
        m_f.Type(m_screen->T_Volume.get(), volume);
        TouchItem(m_screen->m_pToolBar.get(), 0);
        return m_f.OpenConfirmation() != nullptr;
    }
    void LookUp() override { TouchItem(m_screen->m_pToolBar.get(), 1); }
    QMBConfirmedRequests* Service() override { return &m_screen->Confirmed(); }
    bool IsConfirmed(const testserver::TradeRequest& r) const override {
        return r.field("Action") == "421" && r.field("VOLUME") == m_volume;
    }

private:
    QMBUIStockRZRQFundReturnView* m_screen = nullptr;
    int m_asked = 0;
    std::string m_volume;
};

}  // namespace

const std::vector<Row>& TransferRows() {
    static const std::vector<Row> rows = {
        {"fund collection 3814", "QMBUIFundTransformUnion", JY_LOGIN_STOCK, true, true,
         [](TableFixture& f) { return std::make_unique<CollectionPage>(f); }},
        {"fund account transfer 3812", "QMBUIFundTransformExchange", JY_LOGIN_STOCK, false, true,
         [](TableFixture& f) { return std::make_unique<FundExchangeForm>(f); }},
        {"bank to securities 3808", "QMBUIStockBankCardTrans", JY_LOGIN_STOCK, false, true,
         [](TableFixture& f) { return std::make_unique<BankTransferForm>(f); }},
        {"margin repayment 4608", "QMBUIStockRZRQFundReturnView", JY_LOGIN_MARGIN, true, true,
         [](TableFixture& f) { return std::make_unique<RepaymentPage>(f); }},
    };
    return rows;
}

}  // namespace confirmtable
