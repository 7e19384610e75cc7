#include "funds/QMBUIFundBaseINView.h"

#include "comm/FundRequestRecords.h"
#include "comm/QMBCJyDataParse.h"
#include "comm/QMBExchangeDealRequest.h"
#include "comm/TradeRequestRecords.h"
#include "core/OrvMsgBox.h"
#include "funds/FundPanelSupport.h"
#include "funds/QMBUIFundBaseOUTView.h"
#include "trade/QMBUIBaseJYClientList.h"

#include <cstdlib>

using namespace platform;

namespace {

constexpr int kInAccountList = 0;
constexpr std::int32_t kInPositionsRows = 100;

struct InPanelTexts {
    const char* head;
    const char* amount;
    const char* canUse;
};

InPanelTexts inPanelTexts(std::uint32_t nFunctionID) {
    switch (nFunctionID) {
    case 4005: return {"场内基金申购", "申购金额", "可用资金"};
    case 4006: return {"场内基金赎回", "赎回份额", "可用份额"};
    default: return {"场内基金认购", "认购金额", "可用资金"};
    }
}

template <class Screen>
void registerFundOrderScreen() {
    QMBUIBaseJYClientList::RegisterTradeScreen(Screen::kPageType, [](CGRect frame) {
        g_nPageType = static_cast<std::int32_t>(Screen::kPageType);
        return New<Screen>(frame);
    });
}

}  // namespace

// ---- the panel ------------------------------------------------------------------

QMBUIFundBaseINView::~QMBUIFundBaseINView() {
    m_lookupTimer.invalidate();
    m_canUseTimer.invalidate();
    m_tradeTimer.invalidate();
}

void QMBUIFundBaseINView::InitData() {
    QMBUIBaseTradeView::InitData();
    m_nFunctionID = 4004;
    m_nSelectAccount = 0;
    m_AccountName.clear();
    m_AccountCode.clear();
    m_CanUseCount.clear();
}

void QMBUIFundBaseINView::initWithFrame(CGRect frame) {
    QMBUIBaseTradeView::initWithFrame(frame);
    viewDidLoad();
}

void QMBUIFundBaseINView::viewDidLoad() {
    const InPanelTexts texts = inPanelTexts(m_nFunctionID);
    m_headString = texts.head;
    const bool subscribe = m_nFunctionID == 4004;
    auto row = [this](int top, int mode, const std::shared_ptr<UILabel>& label, const std::shared_ptr<UIView>& field) {
        return fundpanel::addRow(this, top, mode, label, field);
    };
    m_codeLabel = fundpanel::caption("基金代码");
    m_code = fundpanel::inputField(kCodeTag, 6, 2, this);
    m_code->setText(m_nsCode);
    int top = row(0, fundpanel::kCodeRow, m_codeLabel, m_code);
    m_accountLabel = fundpanel::caption("股东账户");
    m_account = fundpanel::shownField(kAccountTag);
    top = row(top, fundpanel::kInputRow, m_accountLabel, m_account);
    m_account->setPlaceholder("点击选择账户");
    m_accountButton = UIButton::buttonWithType(UIButtonTypeCustom);
    m_accountButton->setFrame(m_account->frame());
    m_accountButton->addTarget(this, &QMBUIFundBaseINView::OnSelectAccount, UIControlEventTouchUpInside);
    addSubview(m_accountButton);
    m_countLabel = fundpanel::caption(texts.amount);
    m_count = fundpanel::inputField(kCountTag, 15, 4, this);
    top = row(top, fundpanel::kInputRow, m_countLabel, m_count);
    m_nameLabel = fundpanel::caption("基金名称");
    m_name = fundpanel::shownField(kNameTag);
    top = row(top, fundpanel::kShownRow, m_nameLabel, m_name);
    m_canUseLabel = fundpanel::caption(texts.canUse);
    m_canUse = fundpanel::shownField(kCanUseTag);
    top = row(top, subscribe ? fundpanel::kShownRow : fundpanel::kLastRow, m_canUseLabel, m_canUse);
    m_priceLabel = fundpanel::caption(subscribe ? "基金价格" : "");
    m_price = fundpanel::shownField(kPriceTag);
    if (subscribe) {
        row(top, fundpanel::kLastRow, m_priceLabel, m_price);
    } else {
        m_priceLabel->setHidden(true);
        m_price->setHidden(true);
    }
    CreateToolBar();
    setBackgroundColor(fundpanel::backgroundColour());
}

void QMBUIFundBaseINView::CreateToolBar() {
    fundpanel::placeOrderToolbar(this, m_toolbar);
}

void QMBUIFundBaseINView::viewDidAppear(bool animated) {
    QMBUIBaseTradeView::viewDidAppear(animated);
    m_lookupTimer.start(kLookupDelay, false, [this] { OnInquireFundCode(); });
}

void QMBUIFundBaseINView::viewDidDisappear(bool animated) {
    m_lookupTimer.invalidate();
    QMBUIBaseTradeView::viewDidDisappear(animated);
}

void QMBUIFundBaseINView::ClearData() {
    for (UITextField* field : {static_cast<UITextField*>(m_count.get()), static_cast<UITextField*>(m_account.get()),
                               static_cast<UITextField*>(m_name.get()), static_cast<UITextField*>(m_canUse.get()),
                               static_cast<UITextField*>(m_price.get())})
        if (field) field->setText("");
    m_nSelectAccount = 0;
    m_AccountName.clear();
    m_AccountCode.clear();
    m_CanUseCount.clear();
}

// ---- typed and pushed codes -------------------------------------------------------

bool QMBUIFundBaseINView::shouldChangeCharactersInRange(UITextField* textField, NSRange range,
                                                        const std::string& replacement) {
    return fundpanel::acceptTyped(textField, range, replacement);
}

bool QMBUIFundBaseINView::textFieldShouldReturn(UITextField* textField) {
    DealInputData(textField, 1);
    return true;
}

void QMBUIFundBaseINView::DealInputData(UITextField* field, int) {
    fundpanel::dealCodeInput(this, field, m_code.get());
}

void QMBUIFundBaseINView::OnSearchViewSel(UIView*, const std::string& stock, int) {
    if (stock.empty() || !IsDigtalChar(stock.c_str()) || stock == fundpanel::fieldText(m_code.get())) return;
    m_code->setText(stock);
    DealInputData(m_code.get(), 0);
}

// ---- requests ---------------------------------------------------------------------

void QMBUIFundBaseINView::OnInquireFundCode() {
    const std::string code = fundpanel::fieldText(m_code.get());
    if (code.size() != 6) return;
    ClearData();
    InquireFundDataEx data{};
    data.m_nKey = GetRequesterKey();
    SetRecordField(data.m_code, code);
    m_strSending.Empty();
    if (IsRedeem())
        QMBExchangeDealRequest::JJInquireFundSale(&data, &m_strSending);
    else
        QMBExchangeDealRequest::JJInquireFundBuy(&data, &m_strSending);
    OnSendDataState();
}

void QMBUIFundBaseINView::OnInquireFundCanUse() {
    if (!IsRedeem()) {
        m_strSending.Empty();
        QMBExchangeDealRequest::JJInquireMoney(&m_strSending, GetRequesterKey());
        OnSendDataState();
        return;
    }
    GetQuestInfo info{};
    info.m_nKey = GetRequesterKey();
    SetRecordField(info.m_action, "117");
    info.m_nStartPos = 0;
    info.m_nMaxCount = kInPositionsRows;
    info.m_nVolume = kInPositionsRows;
    info.m_nKind = 0;
    StarProcessBar(1);
    m_strSending.Empty();
    m_cBeSending = 0;
    if (QMBExchangeDealRequest::GetQuestDate(&info, &m_strSending, true) > 0) {
        m_strSending.Empty();
        return;
    }
    // Not sent: the connection is down or coming up; the query waits for it.
    if (!m_strSending.IsEmpty()) OnSendDataState();
}

bool QMBUIFundBaseINView::CheckInput() const {
    if (!fundpanel::checkCodeAndAmount(m_code.get(), m_count.get(), kBadCode, kBadAmount)) return false;
    if (m_nSelectAccount < 0 || static_cast<std::size_t>(m_nSelectAccount) >= m_AccountCode.size() ||
        static_cast<std::size_t>(m_nSelectAccount) >= m_AccountName.size()) {
        OrvMsgBox(kNoAccount);
        return false;
    }
    return true;
}

std::string QMBUIFundBaseINView::ConfirmText() const {
    const auto line = fundpanel::confirmLine;
    return " " + m_headString + "\r\n" + line(m_codeLabel.get(), m_code.get()) +
           line(m_accountLabel.get(), m_account.get()) + line(m_countLabel.get(), m_count.get()) +
           line(m_nameLabel.get(), m_name.get());
}

void QMBUIFundBaseINView::Trade() {
    if (!CheckInput()) return;
    OrvMsgBox6(ConfirmText(), this, 0, static_cast<int>(m_nFunctionID));
}

void QMBUIFundBaseINView::alertView(UIAlertView* alertView, int clickedButtonIndex) {
    if (!alertView || clickedButtonIndex != 0) return;
    m_tradeTimer.start(kStepDelay, false, [this] { OnTrade(); });
}

void QMBUIFundBaseINView::OnTrade() {
    if (!CheckInput()) return;
    const auto chosen = static_cast<std::size_t>(m_nSelectAccount);
    JJRedeemFundDataEx data{};
    data.m_nKey = GetRequesterKey();
    SetRecordField(data.m_fundCode, fundpanel::fieldText(m_code.get()));
    SetRecordField(data.m_account, m_AccountName[chosen]);
    SetRecordField(data.m_accountType, m_AccountCode[chosen]);
    SetRecordField(data.m_price, fundpanel::fieldText(m_price.get()));
    SetRecordField(data.m_volume, fundpanel::fieldText(m_count.get()));
    m_strSending.Empty();
    switch (m_nFunctionID) {
    case 4006: QMBExchangeDealRequest::JJRedeemEx(&data, &m_strSending); break;
    case 4005: QMBExchangeDealRequest::JJApplyEx(&data, &m_strSending); break;
    default: QMBExchangeDealRequest::JJRGEx(&data, &m_strSending); break;
    }
    OnSendDataState();
}

// ---- replies ----------------------------------------------------------------------

std::uint32_t QMBUIFundBaseINView::OnCommNotify(MsgParam wParam, CommNotifyInfo*) {
    const QMBCJyDataParse* reply = AcceptReply(wParam);
    if (!reply) return 0;
    if (reply->IsJJInquireFundBuy() || reply->IsJJInquireFundSale()) {
        DealLookup(*reply);
    } else if (reply->IsAction("146") || reply->IsAction("147") || reply->IsAction("148")) {
        const std::string message = ReplyText(*reply, "ErrorMessage");
        OrvMsgBox(message.c_str());
    } else if (reply->IsJJInquireMoney()) {
        const std::int32_t usable = fundpanel::column(*reply, "UsableIndex");
        for (std::size_t i = 1; i < reply->m_ayRetGrid.size(); ++i) {
            const QMBJyGridRow& row = reply->m_ayRetGrid[i];
            if (fundpanel::inside(row, usable)) m_canUse->setText(fundpanel::cellText(row, usable));
        }
    } else if (reply->IsAction("117")) {
        DealChiCang(*reply);
    }
    return 1;
}

void QMBUIFundBaseINView::DealLookup(const QMBCJyDataParse& reply) {
    if (const std::string price = ReplyText(reply, "price"); !price.empty()) m_price->setText(price);
    if (const std::string title = ReplyText(reply, "Title"); !title.empty()) m_name->setText(title);
    for (std::size_t i = 1; i < reply.m_ayRetGrid.size(); ++i) {
        const QMBJyGridRow& row = reply.m_ayRetGrid[i];
        if (row.size() <= 2) continue;
        m_AccountName.push_back(fundpanel::cellText(row, 0));
        m_AccountCode.push_back(fundpanel::cellText(row, 1));
        m_CanUseCount.push_back(fundpanel::cellText(row, 2));
    }
    if (!m_AccountName.empty()) {
        m_nSelectAccount = 0;
        m_account->setText(m_AccountName.front());
        OnSelectAccountChange(m_nSelectAccount);
    }
    m_canUseTimer.start(kStepDelay, false, [this] { OnInquireFundCanUse(); });
}

void QMBUIFundBaseINView::DealChiCang(const QMBCJyDataParse& reply) {
    const std::string wanted = fundpanel::fieldText(m_code.get());
    if (wanted.empty() || reply.m_ayMap.IsEmpty()) return;
    const std::int32_t code = fundpanel::column(reply, "StockIndex");
    const std::int32_t usable = fundpanel::column(reply, "KYIndex");
    if (code < 0 || usable < 0) return;
    for (std::size_t i = 1; i < reply.m_ayRetGrid.size(); ++i) {
        const QMBJyGridRow& row = reply.m_ayRetGrid[i];
        if (!fundpanel::inside(row, code) || !fundpanel::inside(row, usable)) return;
        const std::string cell = fundpanel::cellText(row, code);
        if (cell.empty() || cell != wanted) continue;
        m_canUse->setText(fundpanel::cellText(row, usable));
        return;
    }
}

// ---- the account choice -------------------------------------------------------------

void QMBUIFundBaseINView::OnSelectAccount() { ShowComboxView(kInAccountList, kAccountTitle); }

void QMBUIFundBaseINView::ShowComboxView(int nType, const std::string& nsTitle) {
    if (!m_account) return;
    fundpanel::showList(this, *m_account, 0, 0, nType, nsTitle, m_AccountName, m_nSelectAccount);
}

void QMBUIFundBaseINView::OnComboxSel(std::uint32_t nListID, int nSel, const std::string&) {
    if (nListID != kInAccountList || nSel < 0 || static_cast<std::size_t>(nSel) >= m_AccountName.size()) return;
    m_nSelectAccount = nSel;
    m_account->setText(m_AccountName[static_cast<std::size_t>(nSel)]);
    OnSelectAccountChange(m_nSelectAccount);
}

// ---- the two other panels and the screens ------------------------------------------

void QMBUIFundBaseINShenGouView::InitData() {
    QMBUIFundBaseINView::InitData();
    m_nFunctionID = 4005;
}

void QMBUIFundBaseINShuHuiView::InitData() {
    QMBUIFundBaseINView::InitData();
    m_nFunctionID = 4006;
}

void QMBUIFundBaseINSearchView::InitData() {
    QMBUIFundPanelSearchView::InitData();
    m_nTradeType = 4004;
}

void QMBUIFundBaseINSearchView::InitComm() {
    QMBUIFundPanelSearchView::InitComm();
    if (m_pComm()) m_pComm()->SetSearchSimple(kPositionsAction);
}

std::shared_ptr<QMBUIBaseTradeView> QMBUIFundBaseINSearchView::MakePanel(CGRect frame) {
    if (m_nTradeType == 4006) return New<QMBUIFundBaseINShuHuiView>(frame);
    if (m_nTradeType == 4005) return New<QMBUIFundBaseINShenGouView>(frame);
    return New<QMBUIFundBaseINView>(frame);
}

void QMBUIFundBaseINSearchView::SetRowPanelDelegate(OnSearchViewPostMsg* target) {
    if (QMBUIFundBaseINView* panel = m_pDateView()) panel->delegate = target;
}

void QMBUIFundBaseINSearchView::ClearPanel() {
    if (QMBUIFundBaseINView* panel = m_pDateView()) panel->ClearData();
}

void QMBUIFundINRenGouView::InitData() {
    QMBUIFundBaseINSearchView::InitData();
    m_nTradeType = 4004;
}

void QMBUIFundINShenGouView::InitData() {
    QMBUIFundBaseINSearchView::InitData();
    m_nTradeType = 4005;
}

void QMBUIFundINShuHuiView::InitData() {
    QMBUIFundBaseINSearchView::InitData();
    m_nTradeType = 4006;
}

void RegisterFundOrderScreens() {
    registerFundOrderScreen<QMBUIFundOUTRenGouView>();
    registerFundOrderScreen<QMBUIFundOUTShenGouView>();
    registerFundOrderScreen<QMBUIFundOUTShuHuiView>();
    registerFundOrderScreen<QMBUIFundINRenGouView>();
    registerFundOrderScreen<QMBUIFundINShenGouView>();
    registerFundOrderScreen<QMBUIFundINShuHuiView>();
}
