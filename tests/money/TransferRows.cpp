// The rows of money moved between accounts: the fund collection, the
// transfers between fund accounts, the transfers with the bank of the stock
// and the margin menus (no confirmation, but the same road), and the margin
// direct cash repayment.
#include "money/ConfirmationTable.h"

#include "comm/ConnectionCutTestSupport.h"
#include "margin/QMBUIStockRZRQFundReturnView.h"
#include "platform/ui/UIBarButtonItem.h"
#include "shell/PageIds.h"
#include "shell/VQUIDropPickerView.h"
#include "testserver/AccountScript.h"
#include "testserver/MoneyScript.h"
#include "trade/QMBUIBaseJYClientList.h"
#include "trade/TradePages.h"
#include "trade/TradeTestSupport.h"
#include "transfer/BankDemoModels.h"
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
    // Shows the page and waits until the grid holds three rows, so that both accounts Confirm()
    // looks for can be there. The null test stands first in the condition: without it the waiting
    // lambda would go through a missing screen.
    explicit CollectionPage(TableFixture& f) : WorkspaceScreen(f) {
        m_screen = dynamic_cast<QMBUIFundTransformUnion*>(f.ShowPage(pageid::kStockTrade, tradepage::kFundCollect));
        if (!m_screen || !f.Until([&] { return m_screen->m_ayGridData()->size() >= 3; }))
            ADD_FAILURE() << "no fund accounts to collect";
    }
    bool Confirm() override {
        // The post-increment makes the first call take the second fund account and later calls the
        // dollar account, so a second confirmation can be told from the first by its account.
        const char* account = m_asked++ == 0 ? money::kSecondFundAccount : money::kDollarFundAccount;
        const auto& rows = *m_screen->m_ayGridData();
        // The row is found by the account in its first cell, not by a fixed position, so the order
        // of the server's list does not matter. The empty() test keeps r[0] from reading a row
        // without cells.
        const auto row = std::find_if(rows.begin(), rows.end(), [&](const auto& r) { return !r.empty() && r[0] == account; });
        if (row == rows.end()) {
            ADD_FAILURE() << "no row of " << account;
            return false;
        }
        // Set once, by the first call: Expected() goes on naming the first request's account even
        // after a later confirmation has named another.
        if (m_account.empty()) m_account = account;
        // The distance from begin() is the zero-based row to tap: a match in the third row gives
        // 2.
        m_f.TapRow(*m_screen, static_cast<int>(row - rows.begin()));
        m_f.Press(m_screen->m_pToolbar(), "归集");
        return m_f.OpenConfirmation() != nullptr;
    }
    void LookUp() override { m_f.Press(m_screen->m_pToolbar(), "刷新"); }
    std::vector<int> LookUpActions() const override { return {money::kAllFundQuery}; }
    // The requests are held by the list's comm object here, while the forms below hold their own.
    QMBConfirmedRequests* Service() override { return &m_screen->m_pComm()->Confirmed(); }
    // Needs a Confirm() before it, since the OUTFUNDACCOUNT line comes from the account held
    // there.
    std::string Expected() const override {
        return Joined({"Action=343", "OUTFUNDACCOUNT=" + m_account, "MONEYTYPE=0", "CASHCHECK=0"}) +
               HeaderText(Header::Ordinary);
    }
    // The braces fill the struct by position: not written, not sent, stale, waiting, unknown, not
    // connected. A text put in another place would be expected for the wrong outcome.
    QMBConfirmedTexts Texts() const override {
        return {QMBUIFundTransformUnion::kNotWritten, QMBUIFundTransformUnion::kNotSent, QMBUIFundTransformUnion::kStale,
                QMBUIFundTransformUnion::kWaiting, QMBUIFundTransformUnion::kUnknown,
                QMBUIFundTransformUnion::kNotConnected};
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
        // The accounts must have arrived before the pickers are opened, because Pick() looks for
        // its account among the list's rows. The return keeps the picks below from running on a
        // missing form.
        if (!m_form || !f.Until([&] { return m_form->m_ayAccount.size() == 3; })) {
            ADD_FAILURE() << "no fund accounts for the transfer";
            return;
        }
        // Both accounts are picked once, here, and Expected() names the same two constants; a
        // change to one pick must be made there too. Later confirmations differ only in the
        // amount.
        Pick(m_form->btnOutAccount.get(), money::kSecondFundAccount);
        Pick(m_form->btnInAccount.get(), money::kFundAccount);
    }
    // Returns true once the button is touched, without looking for a confirmation, because this
    // form sends without asking. The first call types 12.5 and later ones 7.5.
    bool Confirm() override {
        const char* amount = m_asked++ == 0 ? "12.5" : "7.5";
        // Keeps the first amount as typed, so the expected line is BANKVOLUME=12.5 with no
        // padding, unlike the bank form, where 100 is expected as 100.000000.
        if (m_amount.empty()) m_amount = amount;
        m_f.Type(m_form->ntfExchange.get(), amount);
        TouchItem(m_form->m_pToolBar.get(), 0);
        return true;
    }
    // The page shown again from the menu: it asks for the accounts.
    void LookUp() override { m_f.ShowPage(pageid::kStockTrade, kFundExchangePage); }
    std::vector<int> LookUpActions() const override { return {money::kAllFundQuery}; }
    QMBConfirmedRequests* Service() override { return &m_form->Confirmed(); }
    std::string Expected() const override {
        return Joined({"Action=196", std::string("OUTFUNDACCOUNT=") + money::kSecondFundAccount,
                       std::string("INFUNDACCOUNT=") + money::kFundAccount, "BANKVOLUME=" + m_amount, "MONEYTYPE=0",
                       "CASHCHECK=0"}) +
               HeaderText(Header::Ordinary);
    }
    QMBConfirmedTexts Texts() const override {
        return {kConfirmedNotWritten, QMBUIFundTransformExchange::kNotSent, QMBUIFundTransformExchange::kStale,
                QMBUIFundTransformExchange::kWaiting, QMBUIFundTransformExchange::kUnknown,
                QMBUIFundTransformExchange::kNotConnected};
    }

private:
    // Opens the button's drop list, finds the account by its text and confirms it with the list's
    // own select button. Searching by text makes the pick independent of the order in which the
    // accounts came.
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
        // Runs the animations out before the next touch, since the second pick searches the same
        // window for an open list.
        m_f.FinishAnimations();
    }

    QMBUIFundTransformExchange* m_form = nullptr;
    int m_asked = 0;
    std::string m_amount;
};

// One page of the transfers with the bank: its action, and the lines of the
// request after the account lines.
struct BankPage {
    std::uint32_t workspace;
    std::uint32_t page;
    // Sent in the request and repeated in the answer LookUp() makes up. It does not tell the
    // direction: 3808 and 3809 both carry 126, so Expected() decides that by the page.
    const char* action;
    // Chooses the login, the header, the BANKPWDFLAG line and the look-ups, while the page is
    // opened by its workspace; the two must agree in each row.
    bool margin;
};

// A transfer with the bank (or between the fund accounts, 3815): the
// currency, the accounts where the page asks for them, an amount and the
// passwords the bank's flag asks for, "确定"; it waits like a confirmed
// request.
class BankTransferForm : public WorkspaceScreen {
public:
    BankTransferForm(TableFixture& f, BankPage page) : WorkspaceScreen(f), m_page(page) {
        // The bank models are filled before the page is shown, so that the form finds its banks as
        // it opens.
        if (!banktest::fillModelsFromTheDemoTables()) {
            ADD_FAILURE() << "no banks to transfer with";
            return;
        }
        m_form = dynamic_cast<QMBUIStockBankCardTrans*>(f.ShowPage(m_page.workspace, m_page.page));
        if (!m_form) return;
        // The panes beside the form have their answers first.
        f.Until([&] {
            // A form without a right pane is ready on its own flag alone; the null test also
            // guards the read of the pane's flag.
            return mgrtest::tradeSessionStatus() == 2 && !m_form->m_cWaitRecvData &&
                   (!m_form->m_pRightView || !m_form->m_pRightView->m_cWaitRecvData);
        });
        Pick(m_form->B_KindOfMoney.get(), 0);
        // Only this page has its two accounts picked. Rows 1 and 0 must be the second and the
        // first fund account, as Expected() names them; a different order in the list would break
        // the match.
        if (m_page.page == tradepage::kFundInnerTransfer) {
            Pick(m_form->outAccountButton.get(), 1);
            Pick(m_form->inAccountButton.get(), 0);
        }
    }
    // These globals outlive the form. Without the resets, what they hold would still be there when
    // the next row of the table runs.
    ~BankTransferForm() override {
        g_pBDTranseInfo.reset();
        g_pRZRQBDTranseInfo.reset();
    }
    bool Confirm() override {
        const bool first = m_asked++ == 0;
        m_f.Type(m_form->SeliverMoney.get(), first ? "100" : "50");
        // Notes which passwords the first request carries. Expected() may be called after the form
        // has changed, so it reads these flags and not the fields.
        if (first) {
            m_bankPassword = m_form->m_Bankpwd && m_form->m_Bankpwd->isEnabled();
            m_fundPassword = m_form->m_Fechpwd && m_form->m_Fechpwd->isEnabled();
        }
        // The fields are asked again on each call, not taken from the held flags, so a password is
        // typed only where the form accepts one at that moment.
        if (m_form->m_Bankpwd && m_form->m_Bankpwd->isEnabled()) m_f.Type(m_form->m_Bankpwd.get(), money::kBankPassword);
        if (m_form->m_Fechpwd && m_form->m_Fechpwd->isEnabled()) m_f.Type(m_form->m_Fechpwd.get(), money::kFundPassword);
        TouchItem(m_form->m_pToolBar.get(), 0);
        return true;
    }
    // The late answer of an earlier transfer, without a word: it sets the
    // available-amount query off a tenth later.
    void LookUp() override {
        testserver::ReplyText answer;
        // The answer bears the page's action and the form's own requester key, read at the time of
        // the call, so that it is addressed to this form and not to another requester.
        answer.field("Action", m_page.action).field("IphoneKey", std::to_string(m_form->GetRequesterKey()));
        answer.field("ErrorNo", "0");
        tradetest::offerTradeReply(answer.text());
        m_f.FinishAnimations();
    }
    // The margin form's one look-up, the amount it may move, is asked as it
    // opens.
    std::vector<int> LookUpActions() const override {
        if (m_page.margin) return {};
        return {money::kAllFundQuery};
    }
    QMBConfirmedRequests* Service() override { return &m_form->Confirmed(); }
    // Builds the first request in three shapes: between fund accounts, towards securities, towards
    // the bank. The amount is the typed 100 with six decimals, 100.000000, whatever later calls
    // typed.
    std::string Expected() const override {
        const bool toSecurities = m_page.page == tradepage::kBankToDealer ||
                                  m_page.page == tradepage::kFundAccountBankToDealer ||
                                  m_page.page == tradepage::kMarginBankToDealer;
        const std::string bankPassword = m_bankPassword ? money::kBankPassword : "";
        const std::string fundPassword = m_fundPassword ? money::kFundPassword : "";
        // These lines open the body of every shape. Direction=B stays the same both ways;
        // BANKDIRECTION, added below, is 0 towards securities and 1 otherwise.
        std::vector<std::string> lines = {"Direction=B", "ACCOUNTTYPE=ZJACCOUNT", std::string("ACCOUNT=") + money::kAccount,
                                          "ENCRYPT=1", std::string("PASSWORD=") + money::kPassword};
        if (m_page.page == tradepage::kFundInnerTransfer) {
            lines.insert(lines.end(), {"BANKDIRECTION=1", "FETCHPASSWORD=" + fundPassword, "BANKVOLUME=100.000000",
                                       "MONEYTYPE=0", std::string("OUTFUNDACCOUNT=") + money::kSecondFundAccount,
                                       std::string("INFUNDACCOUNT=") + money::kFundAccount});
        } else if (toSecurities) {
            // Towards securities the bank password fills both password lines and the fund password
            // is not used. The lines are there whether or not the field was enabled; only their
            // value changes.
            lines.insert(lines.end(), {"BANKDIRECTION=0", "BANKPASSWORD=" + bankPassword, "FETCHPASSWORD=" + bankPassword,
                                       "BANKVOLUME=100.000000", std::string("BANKINDENT=") + money::kStarBank,
                                       "MONEYTYPE=0", m_page.margin ? "BANKPWDFLAG=3" : "BANKPWDFLAG=35"});
        } else {
            lines.insert(lines.end(), {"BANKDIRECTION=1", "FETCHPASSWORD=" + fundPassword, "BANKVOLUME=100.000000",
                                       std::string("BANKINDENT=") + money::kStarBank, "MONEYTYPE=0"});
        }
        // The transfer between fund accounts has already named both its accounts, so it gets no
        // FUNDACCOUNT line.
        if (m_page.page != tradepage::kFundInnerTransfer) lines.push_back(std::string("FUNDACCOUNT=") + money::kFundAccount);
        // Here the action comes first, then the header, then the body, whereas the other pages of
        // this table end with the header. The action line stands outside Joined(), hence its own
        // line end.
        return "ACTION=" + std::string(m_page.action) + "\r\n" +
               HeaderText(m_page.margin ? Header::Margin : Header::Ordinary) + Joined(lines);
    }
    QMBConfirmedTexts Texts() const override {
        return m_page.page == tradepage::kFundInnerTransfer ? QMBUIStockBankCardTrans::kInnerTransferTexts
                                                            : QMBUIStockBankCardTrans::kRequestTexts;
    }

private:
    void Pick(platform::UIButton* button, int row) {
        // A missing or hidden button means that the page does not offer this choice, which is no
        // failure; a visible button that opens no list is one.
        if (!button || button->isHidden()) return;
        m_f.Touch(button);
        VQUIDropPickerView* list = tradetest::openDropPicker(&m_f.Window());
        if (!list) {
            ADD_FAILURE() << "no list to pick from";
            return;
        }
        list->pickerView()->selectRow(row, 0, false);
        m_f.Touch(list->toolBar()->buttonSelect());
        m_f.FinishAnimations();
    }

    BankPage m_page;
    QMBUIStockBankCardTrans* m_form = nullptr;
    int m_asked = 0;
    bool m_bankPassword = false;
    bool m_fundPassword = false;
};

// The margin direct cash repayment (4608): the currency as the funds query
// brings it, an amount, "确定"; the summary is the confirmation.
class RepaymentPage : public WorkspaceScreen {
public:
    explicit RepaymentPage(TableFixture& f) : WorkspaceScreen(f) {
        m_screen = dynamic_cast<QMBUIStockRZRQFundReturnView*>(
            f.ShowPage(pageid::kMarginTrade, tradepage::kMarginFundReturn));
        // The currency text comes with the funds answer, so that text and a cleared wait flag
        // together show that the answer has been taken in.
        if (!m_screen ||
            !f.Until([&] { return m_screen->T_KindOfMoneyType->text() == "人民币" && !m_screen->m_cWaitRecvData; }))
            ADD_FAILURE() << "no funds to repay from";
    }
    // Types 100 the first time and 50 afterwards, holding the first for Expected(), and succeeds
    // only if the summary opens.
    bool Confirm() override {
        const char* volume = m_asked++ == 0 ? "100" : "50";
        if (m_volume.empty()) m_volume = volume;
        m_f.Type(m_screen->T_Volume.get(), volume);
        TouchItem(m_screen->m_pToolBar.get(), 0);
        return m_f.OpenConfirmation() != nullptr;
    }
    // Toolbar item 1 asks for the funds again; item 0 is the one Confirm() touches. Both go by
    // position, so a reordered toolbar would break them.
    void LookUp() override { TouchItem(m_screen->m_pToolBar.get(), 1); }
    std::vector<int> LookUpActions() const override { return {money::kMarginFunds}; }
    // The field Confirm() types the amount into.
    platform::UITextField* TypedField() override { return m_screen->T_Volume.get(); }
    QMBConfirmedRequests* Service() override { return &m_screen->Confirmed(); }
    std::string Expected() const override {
        return Joined({"Action=421", std::string("Account=") + money::kFundAccount, "VOLUME=" + m_volume,
                       "MoneyType=0"}) +
               HeaderText(Header::Margin);
    }
    QMBConfirmedTexts Texts() const override {
        return {QMBUIStockRZRQFundReturnView::kNotWritten, QMBUIStockRZRQFundReturnView::kNotSent,
                QMBUIStockRZRQFundReturnView::kStale, QMBUIStockRZRQFundReturnView::kWaiting,
                QMBUIStockRZRQFundReturnView::kUnknown, QMBUIStockRZRQFundReturnView::kNotConnected};
    }

private:
    QMBUIStockRZRQFundReturnView* m_screen = nullptr;
    int m_asked = 0;
    std::string m_volume;
};

Row bankRow(const char* name, BankPage page) {
    // The false goes with a Confirm() that opens no confirmation, as in the fund account
    // transfer's row. The lambda captures the page by value because it runs after this function
    // has returned, when a reference to the parameter would dangle.
    return {name, page.page, "QMBUIStockBankCardTrans", page.margin ? JY_LOGIN_MARGIN : JY_LOGIN_STOCK, false, true,
            [page](TableFixture& f) { return std::make_unique<BankTransferForm>(f, page); }};
}

}  // namespace

const std::vector<Row>& TransferRows() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. The rows hold only factories: a page is opened when a factory is called with a
    // fixture, not when the table is built.
    static const std::vector<Row> rows = {
        {"fund collection 3814", tradepage::kFundCollect, "QMBUIFundTransformUnion", JY_LOGIN_STOCK, true, true,
         [](TableFixture& f) { return std::make_unique<CollectionPage>(f); }},
        {"fund account transfer 3812", kFundExchangePage, "QMBUIFundTransformExchange", JY_LOGIN_STOCK, false, true,
         [](TableFixture& f) { return std::make_unique<FundExchangeForm>(f); }},
        bankRow("bank to securities 3808", {pageid::kStockTrade, tradepage::kBankToDealer, "126", false}),
        bankRow("securities to bank 3809", {pageid::kStockTrade, tradepage::kDealerToBank, "126", false}),
        bankRow("between fund accounts 3815", {pageid::kStockTrade, tradepage::kFundInnerTransfer, "344", false}),
        bankRow("fund account from bank 3817", {pageid::kStockTrade, tradepage::kFundAccountBankToDealer, "345", false}),
        bankRow("fund account to bank 3818", {pageid::kStockTrade, tradepage::kFundAccountDealerToBank, "345", false}),
        bankRow("margin from bank 4630", {pageid::kMarginTrade, tradepage::kMarginBankToDealer, "425", true}),
        bankRow("margin to bank 4631", {pageid::kMarginTrade, tradepage::kMarginDealerToBank, "425", true}),
        {"margin repayment 4608", tradepage::kMarginFundReturn, "QMBUIStockRZRQFundReturnView", JY_LOGIN_MARGIN, true,
         true, [](TableFixture& f) { return std::make_unique<RepaymentPage>(f); }},
    };
    return rows;
}

}  // namespace confirmtable
