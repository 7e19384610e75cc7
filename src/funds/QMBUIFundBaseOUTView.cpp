#include "funds/QMBUIFundBaseOUTView.h"

#include "comm/FundRequestRecords.h"
#include "comm/QMBCJyDataParse.h"
#include "comm/QMBExchangeDealRequest.h"
#include "comm/TradeRequestRecords.h"
#include "core/OrvMsgBox.h"
#include "funds/FundPanelSupport.h"

#include <cstdlib>

using namespace platform;

namespace {

constexpr int kOutRedeemList = 0;

struct OutPanelTexts {
    const char* head;
    const char* amount;
    const char* canUse;
};

OutPanelTexts outPanelTexts(std::uint32_t nFunctionID) {
    switch (nFunctionID) {
    case 4002: return {"基金申购", "申购金额", "可用资金"};
    case 4003: return {"基金赎回", "赎回份额", "可用份额"};
    default: return {"基金认购", "认购金额", "可用资金"};
    }
}

}  // namespace

// ---- the panel ------------------------------------------------------------------

QMBUIFundBaseOUTView::~QMBUIFundBaseOUTView() {
    m_lookupTimer.invalidate();
    m_canUseTimer.invalidate();
    m_tradeTimer.invalidate();
}

void QMBUIFundBaseOUTView::InitData() {
    QMBUIBaseTradeView::InitData();
    m_nFunctionID = 4001;
    m_nSelectRedeemType = 0;
    m_ayRedeemType = {"取消", "顺延"};
    m_nJJGSDM = m_nJJMCIndex = m_nJJStateIndex = m_nPriceIndex = -1;
    m_nsGSDM.clear();
    m_nsGSDMCode.clear();
}

void QMBUIFundBaseOUTView::initWithFrame(CGRect frame) {
    QMBUIBaseTradeView::initWithFrame(frame);
    viewDidLoad();
}

void QMBUIFundBaseOUTView::viewDidLoad() {
    const OutPanelTexts texts = outPanelTexts(m_nFunctionID);
    m_headString = texts.head;
    auto row = [this](int top, int mode, const std::shared_ptr<UILabel>& label, const std::shared_ptr<UIView>& field) {
        return fundpanel::addRow(this, top, mode, label, field);
    };
    m_codeLabel = fundpanel::caption("基金代码");
    m_code = fundpanel::inputField(kCodeTag, 6, 1, this);
    m_code->setText(m_nsCode);
    m_countLabel = fundpanel::caption(texts.amount);
    m_count = fundpanel::inputField(kCountTag, 15, 4, this);
    m_count->setText(IsRedeem() ? m_nsCount : std::string());
    int top = row(0, fundpanel::kCodeRow, m_codeLabel, m_code);
    top = row(top, fundpanel::kInputRow, m_countLabel, m_count);
    if (IsRedeem()) {
        m_redeemLabel = fundpanel::caption("赎回标记");
        m_redeemType = fundpanel::shownField(kRedeemTypeTag);
        top = row(top, fundpanel::kInputRow, m_redeemLabel, m_redeemType);
        m_redeemType->setPlaceholder(kRedeemTypeTitle);
        m_redeemType->setText(m_ayRedeemType.front());
        m_redeemButton = UIButton::buttonWithType(UIButtonTypeCustom);
        m_redeemButton->setFrame(m_redeemType->frame());
        m_redeemButton->addTarget(this, &QMBUIFundBaseOUTView::OnSelectRedeemType, UIControlEventTouchUpInside);
        addSubview(m_redeemButton);
    }
    m_nameLabel = fundpanel::caption("基金名称");
    m_name = fundpanel::shownField(kNameTag);
    top = row(top, fundpanel::kShownRow, m_nameLabel, m_name);
    m_stateLabel = fundpanel::caption("基金状态");
    m_state = fundpanel::shownField(kStateTag);
    top = row(top, fundpanel::kShownRow, m_stateLabel, m_state);
    m_canUseLabel = fundpanel::caption(texts.canUse);
    m_canUse = fundpanel::shownField(kCanUseTag);
    top = row(top, fundpanel::kShownRow, m_canUseLabel, m_canUse);
    m_priceLabel = fundpanel::caption("基金净值");
    m_price = fundpanel::shownField(kPriceTag);
    row(top, fundpanel::kLastRow, m_priceLabel, m_price);
    CreateToolBar();
    setBackgroundColor(fundpanel::backgroundColour());
}

void QMBUIFundBaseOUTView::CreateToolBar() {
    fundpanel::placeOrderToolbar(this, m_toolbar);
}

void QMBUIFundBaseOUTView::viewDidAppear(bool animated) {
    QMBUIBaseTradeView::viewDidAppear(animated);
    m_lookupTimer.start(kLookupDelay, false, [this] { OnInquireFundCode(); });
}

void QMBUIFundBaseOUTView::viewDidDisappear(bool animated) {
    m_lookupTimer.invalidate();
    QMBUIBaseTradeView::viewDidDisappear(animated);
}

void QMBUIFundBaseOUTView::ClearData() {
    for (UITextField* field : {static_cast<UITextField*>(m_count.get()), static_cast<UITextField*>(m_name.get()),
                               static_cast<UITextField*>(m_state.get()), static_cast<UITextField*>(m_canUse.get()),
                               static_cast<UITextField*>(m_price.get())})
        if (field) field->setText("");
}

// ---- typed and pushed codes -------------------------------------------------------

bool QMBUIFundBaseOUTView::shouldChangeCharactersInRange(UITextField* textField, NSRange range,
                                                         const std::string& replacement) {
    return fundpanel::acceptTyped(textField, range, replacement);
}

bool QMBUIFundBaseOUTView::textFieldShouldReturn(UITextField* textField) {
    DealInputData(textField, 1);
    return true;
}

void QMBUIFundBaseOUTView::DealInputData(UITextField* field, int) {
    fundpanel::dealCodeInput(this, field, m_code.get());
}

void QMBUIFundBaseOUTView::OnSearchViewSel(UIView*, const std::string& stock, int) {
    if (stock.empty() || !IsDigtalChar(stock.c_str()) || stock == fundpanel::fieldText(m_code.get())) return;
    m_code->setText(stock);
    DealInputData(m_code.get(), 0);
}

// ---- requests ---------------------------------------------------------------------

void QMBUIFundBaseOUTView::OnInquireFundCode() {
    const std::string code = fundpanel::fieldText(m_code.get());
    if (code.size() != 6) return;
    ClearData();
    // The previous fund's company code must not go out with this one.
    m_nsGSDM.clear();
    m_nsGSDMCode.clear();
    m_lookupCode = code;
    InquireFundDataEx data{};
    data.m_nKey = GetRequesterKey();
    SetRecordField(data.m_code, code);
    m_strSending.Empty();
    QMBExchangeDealRequest::JJInquireFundEx(&data, &m_strSending);
    OnSendDataState();
}

void QMBUIFundBaseOUTView::OnInquireFundCanUse() {
    m_strSending.Empty();
    if (IsRedeem())
        QMBExchangeDealRequest::JJInquireFundYuE(&m_strSending, GetRequesterKey());
    else
        QMBExchangeDealRequest::JJInquireMoney(&m_strSending, GetRequesterKey());
    OnSendDataState();
}

bool QMBUIFundBaseOUTView::CheckInput() const {
    if (!fundpanel::checkCodeAndAmount(m_code.get(), m_count.get(), kBadCode, kBadAmount)) return false;
    const std::string code = fundpanel::fieldText(m_code.get());
    if (m_nsGSDM.empty() || m_nsGSDMCode != code) {
        OrvMsgBox(kBadCompany);
        return false;
    }
    return true;
}

std::string QMBUIFundBaseOUTView::ConfirmText() const {
    const auto line = fundpanel::confirmLine;
    return " " + m_headString + "\r\n" + line(m_codeLabel.get(), m_code.get()) +
           line(m_countLabel.get(), m_count.get()) + line(m_nameLabel.get(), m_name.get()) +
           line(m_priceLabel.get(), m_price.get());
}

void QMBUIFundBaseOUTView::Trade() {
    if (!CheckInput()) return;
    OrvMsgBox6(ConfirmText(), this, 0, static_cast<int>(m_nFunctionID));
}

void QMBUIFundBaseOUTView::alertView(UIAlertView* alertView, int clickedButtonIndex) {
    if (!alertView || clickedButtonIndex != 0) return;
    m_tradeTimer.start(kStepDelay, false, [this] { OnTrade(); });
}

void QMBUIFundBaseOUTView::OnTrade() {
    if (!CheckInput()) return;
    JJRedeemFundData data{};
    data.m_nKey = GetRequesterKey();
    SetRecordField(data.m_fundCode, fundpanel::fieldText(m_code.get()));
    SetRecordField(data.m_fundCompany, m_nsGSDM);
    SetRecordField(data.m_money, fundpanel::fieldText(m_count.get()));
    data.m_cContinue = static_cast<std::int8_t>(m_nSelectRedeemType);
    m_strSending.Empty();
    switch (m_nFunctionID) {
    case 4002: QMBExchangeDealRequest::JJApply(&data, &m_strSending); break;
    case 4003: QMBExchangeDealRequest::JJRedeem(&data, &m_strSending); break;
    default: QMBExchangeDealRequest::JJRG(&data, &m_strSending); break;
    }
    OnSendDataState();
}

// ---- replies ----------------------------------------------------------------------

std::uint32_t QMBUIFundBaseOUTView::OnCommNotify(MsgParam wParam, CommNotifyInfo*) {
    const QMBCJyDataParse* reply = AcceptReply(wParam);
    if (!reply) return 0;
    if (reply->IsJJInquireFundEx()) {
        DealLookup(*reply);
    } else if (reply->IsAction("144") || reply->IsAction("139") || reply->IsAction("140")) {
        const std::string message = ReplyText(*reply, "ErrorMessage");
        OrvMsgBox(message.c_str());
    } else if (reply->IsJJInquireMoney()) {
        const std::int32_t usable = fundpanel::column(*reply, "UsableIndex");
        for (std::size_t i = 1; i < reply->m_ayRetGrid.size(); ++i) {
            const QMBJyGridRow& row = reply->m_ayRetGrid[i];
            if (fundpanel::inside(row, usable)) m_canUse->setText(fundpanel::cellText(row, usable));
        }
    } else if (reply->IsJJInquireFundYuE()) {
        DealShares(*reply);
    }
    return 1;
}

void QMBUIFundBaseOUTView::DealLookup(const QMBCJyDataParse& reply) {
    m_nJJGSDM = fundpanel::column(reply, "JJGSDM");
    m_nJJMCIndex = fundpanel::column(reply, "JJMCIndex");
    m_nJJStateIndex = fundpanel::column(reply, "JJStateIndex");
    m_nPriceIndex = fundpanel::column(reply, "PriceIndex");
    m_nsGSDM.clear();
    m_nsGSDMCode.clear();
    // A reply that names its fund-code column shows which look-up it
    // answers: rows of another fund (an earlier look-up's late reply) are
    // not this fund's data.
    const std::int32_t code = fundpanel::column(reply, "JJDMIndex");
    bool applied = false;
    for (std::size_t i = 1; i < reply.m_ayRetGrid.size(); ++i) {
        const QMBJyGridRow& row = reply.m_ayRetGrid[i];
        if (code >= 0 && fundpanel::cellText(row, code) != m_lookupCode) continue;
        const auto put = [&row](QMBUIBaseTextField* field, std::int32_t index) {
            if (fundpanel::inside(row, index)) field->setText(fundpanel::cellText(row, index));
        };
        put(m_name.get(), m_nJJMCIndex);
        put(m_state.get(), m_nJJStateIndex);
        put(m_price.get(), m_nPriceIndex);
        if (fundpanel::inside(row, m_nJJGSDM)) m_nsGSDM = fundpanel::cellText(row, m_nJJGSDM);
        applied = true;
    }
    // The company code belongs to the code this look-up was sent for.
    if (!m_nsGSDM.empty()) m_nsGSDMCode = m_lookupCode;
    if (applied) m_canUseTimer.start(kStepDelay, false, [this] { OnInquireFundCanUse(); });
}

void QMBUIFundBaseOUTView::DealShares(const QMBCJyDataParse& reply) {
    std::int32_t code = fundpanel::column(reply, "FundCodeIndex");
    if (code < 0 && !reply.GetByName("FundCodeIndex")) code = fundpanel::column(reply, "JJDMIndex");
    const std::int32_t usable = fundpanel::column(reply, "JJKYIndex");
    if (code < 0 || usable < 0) return;
    const std::string wanted = fundpanel::fieldText(m_code.get());
    for (std::size_t i = 1; i < reply.m_ayRetGrid.size(); ++i) {
        const QMBJyGridRow& row = reply.m_ayRetGrid[i];
        if (!fundpanel::inside(row, code) || fundpanel::cellText(row, code) != wanted) continue;
        if (fundpanel::inside(row, usable)) m_canUse->setText(fundpanel::cellText(row, usable));
        return;
    }
}

// ---- the large-redemption flag -----------------------------------------------------

void QMBUIFundBaseOUTView::OnSelectRedeemType() { ShowComboxView(kOutRedeemList, kRedeemTypeTitle); }

void QMBUIFundBaseOUTView::ShowComboxView(int nType, const std::string& nsTitle) {
    if (!m_redeemType) return;
    fundpanel::showList(this, *m_redeemType, 0, 0, nType, nsTitle, m_ayRedeemType, m_nSelectRedeemType);
}

void QMBUIFundBaseOUTView::OnComboxSel(std::uint32_t nListID, int nSel, const std::string&) {
    if (nListID != kOutRedeemList || nSel < 0 || static_cast<std::size_t>(nSel) >= m_ayRedeemType.size()) return;
    m_nSelectRedeemType = nSel;
    if (m_redeemType) m_redeemType->setText(m_ayRedeemType[static_cast<std::size_t>(nSel)]);
}

// ---- the two other panels and the screens ------------------------------------------

void QMBUIFundBaseOUTShenGouView::InitData() {
    QMBUIFundBaseOUTView::InitData();
    m_nFunctionID = 4002;
}

void QMBUIFundBaseOUTShuHuiView::InitData() {
    QMBUIFundBaseOUTView::InitData();
    m_nFunctionID = 4003;
}

void QMBUIFundBaseOUTSearchView::InitData() {
    QMBUIFundPanelSearchView::InitData();
    m_nTradeType = 4001;
}

void QMBUIFundBaseOUTSearchView::InitComm() {
    QMBUIFundPanelSearchView::InitComm();
    if (m_pComm()) m_pComm()->SetSearchSimple(kSharesAction);
}

std::shared_ptr<QMBUIBaseTradeView> QMBUIFundBaseOUTSearchView::MakePanel(CGRect frame) {
    if (m_nTradeType == 4003) return New<QMBUIFundBaseOUTShuHuiView>(frame);
    if (m_nTradeType == 4002) return New<QMBUIFundBaseOUTShenGouView>(frame);
    return New<QMBUIFundBaseOUTView>(frame);
}

void QMBUIFundBaseOUTSearchView::SetRowPanelDelegate(OnSearchViewPostMsg* target) {
    if (QMBUIFundBaseOUTView* panel = m_pDateView()) panel->delegate = target;
}

void QMBUIFundBaseOUTSearchView::ClearPanel() {
    if (QMBUIFundBaseOUTView* panel = m_pDateView()) {
        panel->ClearData();
        panel->m_nsGSDM.clear();
        panel->m_nsGSDMCode.clear();
    }
}

void QMBUIFundOUTRenGouView::InitData() {
    QMBUIFundBaseOUTSearchView::InitData();
    m_nTradeType = 4001;
}

void QMBUIFundOUTShenGouView::InitData() {
    QMBUIFundBaseOUTSearchView::InitData();
    m_nTradeType = 4002;
}

void QMBUIFundOUTShuHuiView::InitData() {
    QMBUIFundBaseOUTSearchView::InitData();
    m_nTradeType = 4003;
}
