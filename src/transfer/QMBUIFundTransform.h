#pragma once
// Money between the fund accounts of one trade account, without the
// bank-transfer model:
// - QMBUIFundTransformUnion, the fund collection list (query 194): "归集"
//   collects the money of the chosen fund account (request 343) after a
//   confirmation, and the list reloads from its first page; a row that
//   cannot make the request says why instead of opening the confirmation;
//   the confirmation holds the collection it names and the query's
//   confirmed-request service sends it, a page asked for meanwhile going
//   after it;
// - QMBUIFundTransformExchange, a form that moves an amount from one fund
//   account to another (request 196), its accounts from the 194 list; the
//   transfer waits for the connection in the view's confirmed-request slot,
//   so the accounts query of a new appearance goes after it, never over it;
// - QMBUIFundTransformLS, the fund-account transfer flow (query 197).
//
// Amounts are read as exact decimals: the value checked is the value of the
// text that goes out (196 sends the amount as typed).
#include "comm/FundRequestRecords.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UITextField.h"
#include "platform/ui/UIToolbar.h"
#include "shell/QMBUIBaseTextField.h"
#include "shell/VQUIBaseDroplistView.h"
#include "trade/QMBUIBaseSearchComm.h"
#include "trade/QMBUIBaseSearchView.h"
#include "shell/QMBUIBaseTradeView.h"
#include "trade/TradePages.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The paged 194 list of the collection screen: its first page names the
// columns of the account type, the currency and the fund account; a reply
// of another action (the collection's result) shows its message and loads
// the first page again.
class QMBUISearchFundList : public QMBUIBaseSearchComm {
public:
    QMBUISearchFundList() = default;

    void DealOtherSearchData(const QMBCJyDataParse* pParse) override;
    void DealOtherData(const QMBCJyDataParse* pParse) override;

    std::int32_t m_nAccountType = -1;
    std::int32_t m_nMoneyType = -1;
    std::int32_t m_nAccountCode = -1;
    std::int32_t m_nStockIndex = -1;
    std::string m_sStockCode;
};

class QMBUIFundTransformUnion : public QMBUIBaseSearchView {
public:
    static constexpr std::uint32_t kPageType = tradepage::kFundCollect;
    static constexpr const char* kAction = "194";
    static constexpr int kTagRefresh = 82;
    static constexpr int kTagBack = 83;
    static constexpr int kTagNext = 84;
    static constexpr int kTagOperator = 85;
    static constexpr const char* kConfirmUnion = "您确定要进行资金归集处理吗？";
    static constexpr const char* kIncomplete = "选择帐户信息不完整，无法进行相关操作。";
    static constexpr const char* kUnsendable = "选择帐户信息含有无法发送的字符，无法进行相关操作。";
    // A collection that was confirmed but could not be handed on.
    static constexpr const char* kNotWritten = "资金归集未能发出：交易登录信息有误，请重新登录交易！";
    static constexpr const char* kNotSent = "资金归集未能发出：交易连接已断开，请稍后重试！";
    static constexpr const char* kNotConnected = "资金归集未能发出：无法连接交易服务器，请检查网络后重试！";
    // "确定" of a confirmation whose collection is no longer held.
    static constexpr const char* kStale = "该确认已失效，资金归集未发出，请重新操作。";
    // Another collection while a confirmed one still waits for the connection.
    static constexpr const char* kWaiting = "上一笔资金归集尚未发出，请稍后再试！";
    static constexpr const char* kUnknown = "资金归集已发出，但未收到应答，结果未知：请到调拨流水查看，勿重复归集！";
    // The account line under kConfirmUnion.
    static constexpr const char* kConfirmAccount = "\r\n 资金帐号:";
    static constexpr const char* kCashCheck = "0";
    // The start option "--fund-transfers": the toolbar also opens the form
    // and the transfer flow in the workspace, which no control does otherwise.
    static constexpr int kTagExchange = 86;
    static constexpr int kTagFlow = 87;
    static constexpr const char* kExchangeTitle = "内转";
    static constexpr const char* kFlowTitle = "流水";
    static void SetTransferButtonsShown(bool shown);

    void InitComm() override;
    void InitData() override;
    void CreateToolbar(bool bRecreate, CGRect frame) override;
    using QMBUIBaseSearchView::OnRecvData;
    // The query's column numbers and stock code, then the base's.
    void OnRecvData(const QMBCJyDataParse* pParse, QMBUIBaseSearchComm* pCom) override;
    // "归集": behind the login gate, the confirmation of the selected row
    // with its collection held; a row that cannot make the request says why
    // instead, and kWaiting while a confirmed collection still waits.
    virtual void Operator();

    std::int32_t m_nAccountType = -1;
    std::int32_t m_nMoneyType = -1;
    std::int32_t m_nAccountCode = -1;
    std::int32_t m_nStockIndex = -1;
    std::optional<std::string> m_sStockCode;
    // The account of the last collection written for the connection.
    std::string m_sAccount;

private:
    // One collection as its confirmation named it: a list page that lands
    // while the confirmation is open selects row 0 again, and the money
    // collected must still be that of the account the user confirmed.
    struct HeldCollection {
        std::string account;  // as shown
        FundUnion record{};   // all but the key
    };
    // The selected data row, none without a selected row.
    const std::vector<std::string>* SelectedRow() const;
    // The collection of the selected row: none without a row (nothing to
    // say), or, after the reason is shown, when the row cannot make a request.
    std::optional<HeldCollection> SelectedCollection() const;
    // The workspace that shows this screen shows the page instead, once
    // this tap is over.
    void OpenPage(std::uint32_t nPageID, const char* szTitle);
};

// The workspace's page ids of the form and of the transfer flow; no menu
// names them.
constexpr std::uint32_t kFundExchangePage = 3812;
constexpr std::uint32_t kFundFlowPage = 3833;

class QMBUIFundTransformExchange : public QMBUIBaseTradeView,
                                   public VQDroplistSelect,
                                   public platform::UITextFieldDelegate,
                                   public QMBNumTextFieldOwner {
public:
    static constexpr const char* kAction = "196";
    static constexpr const char* kListAction = "194";
    static constexpr std::int32_t kListRows = 100;
    static constexpr int kAmountTag = 1;
    static constexpr int kOkTag = 2;
    static constexpr std::uint32_t kPickIn = 0;
    static constexpr std::uint32_t kPickOut = 1;
    static constexpr double kToolbarMaxWidth = 320;
    static constexpr const char* kTitle = "资金内转";
    static constexpr const char* kNoAccount = "请选择帐户";
    static constexpr const char* kSameAccount = "请选择不同帐户进行内转。";
    static constexpr const char* kBadAmount = "输入金额无效";
    static constexpr const char* kCashCheck = "0";
    // A transfer written but not taken by the connection at its report.
    static constexpr const char* kNotSent = "资金内转未能发出：交易连接已断开，请稍后重试！";
    static constexpr const char* kNotConnected = "资金内转未能发出：无法连接交易服务器，请检查网络后重试！";
    // A transfer still waiting when the form is emptied, left or closed.
    static constexpr const char* kStale = "资金内转未发出，请重新操作。";
    // Another transfer while one still waits for the connection.
    static constexpr const char* kWaiting = "上一笔资金内转尚未发出，请稍后再试！";
    static constexpr const char* kUnknown = "资金内转已发出，但未收到应答，结果未知：请到调拨流水查看，勿重复转账！";

    // The amount of a typed text in millionths; none for a text that is not
    // a plain decimal (digits with at most one point and six decimals) or is
    // below 0.0001.
    static std::optional<std::int64_t> ReadAmount(std::string_view text);

    QMBUIFundTransformExchange() = default;
    ~QMBUIFundTransformExchange() override;

    void InitData() override;
    void initWithFrame(CGRect frame) override;
    void setFrame(CGRect frame) override;
    virtual void viewDidLoad();
    void OnAddSubViews();
    void CreateToolbar();

    void doSelectOut();
    void doSelectIn();
    void OnComboxSel(std::uint32_t nListID, int nSel, const std::string& nsText) override;
    // Behind the login gate and the checks, the transfer queued for the
    // connection (kWaiting while another still waits).
    void doOk();
    void doCancel() {}

    // Registration, then the all-fund-accounts query (after a transfer that
    // still waits).
    void viewDidAppear(bool animated) override;
    std::uint32_t OnCommNotify(platform::MsgParam wParam, CommNotifyInfo* lParam) override;

    bool shouldChangeCharactersInRange(platform::UITextField* textField, platform::NSRange range,
                                       const std::string& replacement) override;
    bool textFieldShouldReturn(platform::UITextField* textField) override;
    // The keyboard goes away.
    void DealInputData(platform::UITextField* field, int nType) override;
    void ClearInterface() override;

    std::shared_ptr<platform::UIButton> btnOutAccount;
    std::shared_ptr<QMBUIBaseTextField> tfOutAccount;
    std::shared_ptr<platform::UIButton> btnInAccount;
    std::shared_ptr<QMBUIBaseTextField> tfInAccount;
    std::shared_ptr<platform::UILabel> lblOutAccount;
    std::shared_ptr<platform::UILabel> lblInAccount;
    std::shared_ptr<QMBUINumTextField> ntfExchange;
    std::shared_ptr<platform::UILabel> lblExchange;
    // The amount read at the last confirmation, in millionths.
    std::int64_t m_fMoneyExchange = 0;
    std::int32_t m_nSelect = -1;
    std::vector<std::string> m_ayAccount;
    std::vector<std::string> m_ayMoney;
    std::shared_ptr<platform::UIToolbar> m_pToolBar;

private:
    void RequestAccounts();
    void TakeAccounts(const QMBCJyDataParse& reply);
    void ShowPicker(std::uint32_t nListID, const std::string& title, const QMBUIBaseTextField* below);
    std::shared_ptr<platform::UIView> m_section;
    // The accounts as they go back to the server, row for row beside the
    // shown m_ayAccount (empty for one that does not decode), and the two
    // picked.
    std::vector<std::string> m_accountValues;
    std::string m_outValue;
    std::string m_inValue;
};

// The fund-account transfer flow.
class QMBUIFundTransformLS : public QMBUIBaseSearchView {
public:
    static constexpr const char* kAction = "197";
    void InitComm() override;
};

// Gives the trading workspace's page factory the three screens.
void RegisterFundTransformScreens();
