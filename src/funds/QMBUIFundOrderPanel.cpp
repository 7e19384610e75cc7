/*
 * Runs the order flow that the fund panels share, leaving the fund-specific parts to virtual
 * methods. A six-character code starts a look-up, which clears the shown data and is answered
 * through DealLookup. Trade checks the input, builds the order and hands it with its confirmation
 * text to the confirmed-request queue, which sends it. OnCommNotify sorts the replies, look-ups
 * first because they carry their own key. Requests written here share m_strSending, so it is
 * emptied before each one.
 */
#include "funds/QMBUIFundOrderPanel.h"

#include "comm/FundRequestRecords.h"
#include "comm/QMBCJyDataParse.h"
#include "comm/QMBExchangeDealRequest.h"
#include "comm/TradeRequestRecords.h"
#include "platform/ui/OrvMsgBox.h"
#include "funds/FundPanelSupport.h"
#include "trade/FormSupport.h"
#include "comm/ReplyCells.h"
#include "shell/QMBConfirmedRequests.h"

#include <optional>
#include <string>
#include <utility>

QMBUIFundOrderPanel::~QMBUIFundOrderPanel() {
    // The look-up timer's callback holds a bare pointer to this panel, so it must not fire after
    // the panel is gone.
    m_lookupTimer.invalidate();
    m_canUseTimer.invalidate();
}

void QMBUIFundOrderPanel::initWithFrame(CGRect frame) {
    QMBUIBaseTradeView::initWithFrame(frame);
    viewDidLoad();
}

// Only creates the fields. They still have to be placed with AddRow, after which FinishPanel adds
// the toolbar and the background.
void QMBUIFundOrderPanel::MakeFields(const FieldTexts& texts, const FieldTags& tags, int codeTextType) {
    m_headString = texts.head;
    m_codeLabel = fundpanel::caption("基金代码");
    m_code = fundpanel::inputField(kCodeTag, 6, codeTextType, this);
    // A code set before the panel was built appears here, and the look-up started by viewDidAppear
    // then picks it up.
    m_code->setText(m_nsCode);
    m_countLabel = fundpanel::caption(texts.amount);
    m_count = fundpanel::inputField(tags.count, 15, 4, this);
    m_nameLabel = fundpanel::caption("基金名称");
    m_name = fundpanel::shownField(kNameTag);
    m_canUseLabel = fundpanel::caption(texts.canUse);
    m_canUse = fundpanel::shownField(tags.canUse);
    m_priceLabel = fundpanel::caption(texts.price);
    m_price = fundpanel::shownField(tags.price);
}

int QMBUIFundOrderPanel::AddRow(int top, int mode, const std::shared_ptr<platform::UILabel>& label,
                                const std::shared_ptr<platform::UIView>& field) {
    return fundpanel::addRow(this, top, mode, label, field);
}

void QMBUIFundOrderPanel::FinishPanel() {
    CreateToolBar();
    setBackgroundColor(tradeform::backgroundColour());
}

void QMBUIFundOrderPanel::CreateToolBar() { fundpanel::placeOrderToolbar(this, m_toolbar); }

void QMBUIFundOrderPanel::viewDidAppear(bool animated) {
    QMBUIBaseTradeView::viewDidAppear(animated);
    // Looks up a code that is already in the field when the panel appears. viewDidDisappear
    // cancels the wait, so a panel closed within the delay asks nothing.
    m_lookupTimer.start(kLookupDelay, false, [this] { OnInquireFundCode(); });
}

void QMBUIFundOrderPanel::viewDidDisappear(bool animated) {
    m_lookupTimer.invalidate();
    QMBUIBaseTradeView::viewDidDisappear(animated);
}

void QMBUIFundOrderPanel::ClearData() {
    // The code field is left alone, since OnInquireFundCode clears the rest on behalf of the code
    // just entered. The null test allows a call before MakeFields; the cast gives the list a
    // single pointer type.
    for (QMBUIBaseTextField* field : {static_cast<QMBUIBaseTextField*>(m_count.get()), m_name.get(), m_canUse.get(),
                                      m_price.get()})
        if (field) field->setText("");
}

// ---- typed and pushed codes -------------------------------------------------------

bool QMBUIFundOrderPanel::shouldChangeCharactersInRange(platform::UITextField* textField, platform::NSRange range,
                                                        const std::string& replacement) {
    return tradeform::acceptTyped(textField, range, replacement);
}

bool QMBUIFundOrderPanel::textFieldShouldReturn(platform::UITextField* textField) {
    DealInputData(textField, 1);
    return true;
}

void QMBUIFundOrderPanel::DealInputData(platform::UITextField* field, int) {
    fundpanel::dealCodeInput(this, field, m_code.get());
}

void QMBUIFundOrderPanel::OnSearchViewSel(platform::UIView*, const std::string& stock, int) {
    // A code equal to the one in the field is dropped, so tapping the same fund again leaves the
    // typed amount in place.
    if (stock.empty() || !IsDigtalChar(stock.c_str()) || stock == fundpanel::fieldText(m_code.get())) return;
    m_code->setText(stock);
    // From here a pushed code takes the same path as a typed one.
    DealInputData(m_code.get(), 0);
}

// ---- requests ---------------------------------------------------------------------

void QMBUIFundOrderPanel::OnInquireFundCode() {
    const std::string code = fundpanel::fieldText(m_code.get());
    // A partial code such as 00012, five characters, returns here and leaves the shown data as it
    // was.
    if (code.size() != 6) return;
    // Cleared before the request goes out, so the previous fund's name and price do not stand
    // beside the new code while the reply is awaited. The typed amount goes too.
    ClearData();
    InquireFundDataEx data{};
    // Each look-up takes a new key from m_lookupKey, against which OnCommNotify tests the reply.
    data.m_nKey = m_lookupKey.Next(this);
    SetRecordField(data.m_code, code);
    m_strSending.Empty();
    WriteLookup(code, data);
    OnSendDataState();
}

// What can be used depends on the direction: fund shares when redeeming, money otherwise. The
// money reply ends in DealMoney.
void QMBUIFundOrderPanel::OnInquireFundCanUse() {
    if (IsRedeem()) {
        OnInquireHeld();
        return;
    }
    m_strSending.Empty();
    QMBExchangeDealRequest::JJInquireMoney(&m_strSending, GetRequesterKey());
    OnSendDataState();
}

bool QMBUIFundOrderPanel::CheckInput() const {
    // CheckOrder is reached only once code and amount have passed, so a derived panel can rely on
    // both.
    return fundpanel::checkCodeAndAmount(m_code.get(), m_count.get(), kBadCode, kBadAmount) && CheckOrder();
}

std::string QMBUIFundOrderPanel::ConfirmText() const {
    std::string text = " " + m_headString + "\r\n";
    for (const auto& [label, field] : ConfirmRows()) text += fundpanel::confirmLine(label, field);
    return text;
}

void QMBUIFundOrderPanel::Trade() {
    // One order at a time: the one confirmed goes out before another is made.
    if (ConfirmedWaiting()) {
        OrvMsgBox(kOrderWaiting);
        return;
    }
    if (!CheckInput()) return;
    // The order is built from the fields before the confirmation appears. An empty result ends the
    // attempt with no confirmation.
    std::optional<Order> order = MakeOrder();
    if (!order) return;
    QMBConfirmation confirmation;
    confirmation.message = ConfirmText();
    confirmation.alignment = 0;
    confirmation.tag = static_cast<int>(m_nFunctionID);
    confirmation.texts.notWritten = fundpanel::kUnsendable;
    confirmation.texts.notSent = kFundOrderNotSent;
    confirmation.texts.notConnected = kFundOrderNotConnected;
    confirmation.texts.stale = kOrderStale;
    confirmation.texts.waiting = kOrderWaiting;
    confirmation.texts.unknown = kFundOrderUnknown;
    confirmation.delay = kStepDelay;
    // What the confirmation names is what "确定" sends, whatever lands before it.
    Confirmed().Confirm(this, std::move(confirmation),
                        [order = std::move(*order)](QMBMoneyRequest& request) { return order(&request) > 0; });
}

// ---- the list --------------------------------------------------------------------

void QMBUIFundOrderPanel::ShowComboxView(int nType, const std::string& nsTitle) {
    const ListChoice choice = Choice();
    // A panel that offers no choice has no field here, and no list opens.
    if (!choice.field) return;
    fundpanel::showList(this, *choice.field, 0, 0, nType, nsTitle, choice.items, choice.selected);
}

void QMBUIFundOrderPanel::OnComboxSel(std::uint32_t nListID, int nSel, const std::string&) {
    const ListChoice choice = Choice();
    if (nListID != static_cast<std::uint32_t>(kChoiceList) || nSel < 0 || static_cast<std::size_t>(nSel) >= choice.items.size()) return;
    // The choice is const, yet this assignment is allowed because selected refers to the derived
    // panel's own variable, such as m_nSelectRedeemType. The new index is therefore stored there,
    // before OnChoice runs.
    choice.selected = nSel;
    if (choice.field) choice.field->setText(choice.items[static_cast<std::size_t>(nSel)]);
    OnChoice(nSel);
}

// ---- replies ----------------------------------------------------------------------

std::uint32_t QMBUIFundOrderPanel::OnCommNotify(platform::MsgParam wParam, CommNotifyInfo*) {
    // Tried before AcceptReply because look-ups go out under their own key. The result is 1 for a
    // reply dealt with here and 0 for one that is not this panel's.
    if (const QMBCJyDataParse* lookup = m_lookupKey.Accept(*this, wParam, LookupAction())) {
        DealLookup(*lookup);
        return 1;
    }
    const QMBCJyDataParse* reply = AcceptReply(wParam);
    if (!reply) return 0;
    // Order answers are picked out first, so that DealMoney and DealReply see only replies to
    // inquiries.
    if (IsOrderAnswer(*reply)) {
        const std::string message = ReplyShownText(*reply, "ErrorMessage");
        OrvMsgBox(message.c_str());
    } else if (reply->IsJJInquireMoney()) {
        DealMoney(*reply);
    } else {
        DealReply(*reply);
    }
    return 1;
}

void QMBUIFundOrderPanel::DealMoney(const QMBCJyDataParse& reply) {
    const std::int32_t usable = replycells::column(reply, "UsableIndex");
    // Row 0 is skipped. Later rows overwrite earlier ones: with three grid rows, rows 1 and 2 are
    // read and the value of row 2 stays if it has the column. With no rows past the first, the
    // field keeps its text.
    for (std::size_t i = 1; i < reply.m_ayRetGrid.size(); ++i) {
        const QMBJyGridRow& row = reply.m_ayRetGrid[i];
        if (replycells::inside(row, usable)) m_canUse->setText(replycells::text(row, usable));
    }
}
