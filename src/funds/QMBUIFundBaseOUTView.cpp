/*
 * Drives the fund order panel that sends a company code with the order instead of a shareholder
 * account. The look-up reply gives that code together with the name, state and net value, and a
 * delayed query for the available amount follows. m_nsGSDM holds the company code and m_nsGSDMCode
 * the fund code it was looked up for; the two are set and cleared together, and CheckOrder
 * compares the second with the field. MakeOrder then returns a callable that writes the request
 * once it is given the text.
 */
#include "funds/QMBUIFundBaseOUTView.h"

#include "comm/FundRequestRecords.h"
#include "comm/QMBCJyDataParse.h"
#include "comm/QMBExchangeDealRequest.h"
#include "comm/TradeRequestRecords.h"
#include "platform/ui/OrvMsgBox.h"
#include "funds/FundPanelSupport.h"
#include "comm/ReplyCells.h"
#include "trade/RequestField.h"

#include <cstdlib>

using platform::UIButton;
using platform::UIButtonTypeCustom;
using platform::UIControlEventTouchUpInside;

namespace {

// The captions that change with the order; the net value caption is the same for all three and
// stands in viewDidLoad.
struct OutPanelTexts {
    const char* head;
    const char* amount;
    const char* canUse;
};

// An id other than purchase or redeem gets the subscription captions, as in the default branch of
// MakeOrder.
OutPanelTexts outPanelTexts(std::uint32_t nFunctionID) {
    switch (nFunctionID) {
    case tradepage::kFundPurchase: return {"基金申购", "申购金额", "可用资金"};
    case tradepage::kFundRedeem: return {"基金赎回", "赎回份额", "可用份额"};
    default: return {"基金认购", "认购金额", "可用资金"};
    }
}

// The redeem panel's seven rows at their usual heights reach under the
// toolbar of a panel of the usual height: they are brought closer together,
// each keeping its order, so the last one (the net value) stays readable.
// Row backgrounds shrink; captions and fields keep their size.
void fitRowsAbove(platform::UIView& panel, double bottom, double room) {
    // Rows that already fit stay untouched. The second test keeps a zero or negative bottom out of
    // the division below.
    if (bottom <= room || bottom <= 0) return;
    // Centres are scaled, not tops, so a caption stays in the middle of its background. With
    // bottom 400 and room 360, k is 0.9: a view at y 100 and 40 high has its centre moved from 120
    // to 108. A caption keeps its height and lands at y 88, while a background shrinks to 36 and
    // lands at y 90.
    const double k = room / bottom;
    for (const auto& view : panel.subviews()) {
        CGRect frame = view->frame();
        const double centre = (frame.origin.y + frame.size.height / 2) * k;
        if (dynamic_cast<platform::UIImageView*>(view.get())) frame.size.height *= k;
        frame.origin.y = centre - frame.size.height / 2;
        view->setFrame(frame);
    }
}

}  // namespace

// ---- the panel ------------------------------------------------------------------

void QMBUIFundBaseOUTView::InitData() {
    QMBUIFundOrderPanel::InitData();
    m_nFunctionID = tradepage::kFundSubscribe;
    m_nSelectRedeemType = 0;
    // The position in this list is what m_nSelectRedeemType holds and the order sends: 0 for "取消",
    // 1 for "顺延". Reordering the entries would change the meaning of the request.
    m_ayRedeemType = {"取消", "顺延"};
    // -1 stands for a column not yet known; DealLookup sets all four from the reply.
    m_nJJGSDM = m_nJJMCIndex = m_nJJStateIndex = m_nPriceIndex = -1;
    m_nsGSDM.clear();
    m_nsGSDMCode.clear();
}

void QMBUIFundBaseOUTView::viewDidLoad() {
    const OutPanelTexts texts = outPanelTexts(m_nFunctionID);
    MakeFields({texts.head, texts.amount, texts.canUse, "基金净值"}, {kCountTag, kCanUseTag, kPriceTag}, 1);
    // Just the redemption opens with an amount already filled in. m_nsCount must therefore be set
    // before the view loads.
    m_count->setText(IsRedeem() ? m_nsCount : std::string());
    int top = AddRow(0, fundpanel::kCodeRow, m_codeLabel, m_code);
    top = AddRow(top, fundpanel::kInputRow, m_countLabel, m_count);
    // The flag row exists only when redeeming, so its label, field and button stay null in the
    // other two panels.
    if (IsRedeem()) {
        m_redeemLabel = fundpanel::caption("赎回标记");
        m_redeemType = fundpanel::shownField(kRedeemTypeTag);
        top = AddRow(top, fundpanel::kInputRow, m_redeemLabel, m_redeemType);
        m_redeemType->setPlaceholder(kRedeemTypeTitle);
        // Shows the first entry, which matches the index 0 set in InitData.
        m_redeemType->setText(m_ayRedeemType.front());
        m_redeemButton = UIButton::buttonWithType(UIButtonTypeCustom);
        // Copies the frame AddRow gave the field, so the button covers it and takes the tap. Both
        // are later moved by the same factor and stay aligned.
        m_redeemButton->setFrame(m_redeemType->frame());
        m_redeemButton->addTarget(this, &QMBUIFundBaseOUTView::OnSelectRedeemType, UIControlEventTouchUpInside);
        addSubview(m_redeemButton);
    }
    top = AddRow(top, fundpanel::kShownRow, m_nameLabel, m_name);
    m_stateLabel = fundpanel::caption("基金状态");
    m_state = fundpanel::shownField(kStateTag);
    top = AddRow(top, fundpanel::kShownRow, m_stateLabel, m_state);
    top = AddRow(top, fundpanel::kShownRow, m_canUseLabel, m_canUse);
    top = AddRow(top, fundpanel::kLastRow, m_priceLabel, m_price);
    // Needs the top returned by the last AddRow, and runs before FinishPanel so that only the
    // views present so far are moved.
    fitRowsAbove(*this, top, bounds().size.height - tradeform::kToolbarHeight);
    FinishPanel();
}

void QMBUIFundBaseOUTView::ClearData() {
    QMBUIFundOrderPanel::ClearData();
    // Null until viewDidLoad has made the field.
    if (m_state) m_state->setText("");
    // The previous fund's company code must not go out with another one.
    m_nsGSDM.clear();
    m_nsGSDMCode.clear();
}

// ---- requests ---------------------------------------------------------------------

void QMBUIFundBaseOUTView::WriteLookup(const std::string& code, InquireFundDataEx& data) {
    // Remembers the code the request is sent for, since the field may hold another one by the time
    // the reply comes. DealLookup stores it beside the company code.
    m_lookupCode = code;
    QMBExchangeDealRequest::JJInquireFundEx(&data, &m_strSending);
}

void QMBUIFundBaseOUTView::OnInquireHeld() {
    // Emptied first, so that no earlier request text is left in the buffer handed to
    // OnSendDataState.
    m_strSending.Empty();
    QMBExchangeDealRequest::JJInquireFundYuE(&m_strSending, GetRequesterKey());
    OnSendDataState();
}

bool QMBUIFundBaseOUTView::CheckOrder() const {
    // Refuses an order without a company code, or with one found for another fund. If the look-up
    // was for 000001 and the field now reads 000002, m_nsGSDMCode is still 000001 and the order
    // stops here.
    if (m_nsGSDM.empty() || m_nsGSDMCode != fundpanel::fieldText(m_code.get())) {
        OrvMsgBox(kBadCompany);
        return false;
    }
    return true;
}

std::vector<QMBUIFundOrderPanel::ConfirmRow> QMBUIFundBaseOUTView::ConfirmRows() const {
    // Plain pointers to the panel's own views, valid only while the panel lives.
    return {{m_codeLabel.get(), m_code.get()},
            {m_countLabel.get(), m_count.get()},
            {m_nameLabel.get(), m_name.get()},
            {m_priceLabel.get(), m_price.get()}};
}

std::optional<QMBUIFundOrderPanel::Order> QMBUIFundBaseOUTView::MakeOrder() const {
    // Filled from the fields now and captured by value, so later changes on the panel do not reach
    // an order already made.
    JJRedeemFundData data{};
    data.m_nKey = GetRequesterKey();
    SetRecordField(data.m_fundCode, fundpanel::fieldText(m_code.get()));
    // The company code came from the server: it goes back in its encoding.
    if (!requestfield::write(data.m_fundCompany, m_nsGSDM)) {
        OrvMsgBox(fundpanel::kUnsendable);
        return std::nullopt;
    }
    SetRecordField(data.m_money, fundpanel::fieldText(m_count.get()));
    // Stored as the number 0 or 1, not as a digit character.
    data.m_cContinue = static_cast<std::int8_t>(m_nSelectRedeemType);
    const std::uint32_t function = m_nFunctionID;
    return Order([data, function](QMBMoneyRequest* text) {
        // The captured record is const in the callable, so the key of the request text goes into a
        // copy.
        JJRedeemFundData order = data;
        order.m_nKey = text->Key();
        switch (function) {
        case tradepage::kFundPurchase: return QMBExchangeDealRequest::JJApply(&order, text);
        case tradepage::kFundRedeem: return QMBExchangeDealRequest::JJRedeem(&order, text);
        default: return QMBExchangeDealRequest::JJRG(&order, text);
        }
    });
}

// ---- replies ----------------------------------------------------------------------

bool QMBUIFundBaseOUTView::IsOrderAnswer(const QMBCJyDataParse& reply) const {
    // All three order actions are accepted, whichever order this panel makes.
    return reply.IsAction("144") || reply.IsAction("139") || reply.IsAction("140");
}

void QMBUIFundBaseOUTView::DealReply(const QMBCJyDataParse& reply) {
    // A look-up answer under the panel's own key answers no look-up.
    if (reply.IsJJInquireFundYuE()) DealShares(reply);
}

void QMBUIFundBaseOUTView::DealLookup(const QMBCJyDataParse& reply) {
    // The column numbers are read afresh from each reply, so no position is carried over from an
    // earlier one.
    m_nJJGSDM = replycells::column(reply, "JJGSDM");
    m_nJJMCIndex = replycells::column(reply, "JJMCIndex");
    m_nJJStateIndex = replycells::column(reply, "JJStateIndex");
    m_nPriceIndex = replycells::column(reply, "PriceIndex");
    // Cleared before the rows are read: a reply that brings no company code leaves both empty, and
    // CheckOrder then refuses the order.
    m_nsGSDM.clear();
    m_nsGSDMCode.clear();
    bool applied = false;
    for (std::size_t i = 1; i < reply.m_ayRetGrid.size(); ++i) {
        const QMBJyGridRow& row = reply.m_ayRetGrid[i];
        // A cell outside the row leaves its field unchanged. With several rows, the last one that
        // has the cell decides what is shown.
        const auto put = [&row](QMBUIBaseTextField* field, std::int32_t index) {
            if (replycells::inside(row, index)) field->setText(replycells::text(row, index));
        };
        put(m_name.get(), m_nJJMCIndex);
        put(m_state.get(), m_nJJStateIndex);
        put(m_price.get(), m_nPriceIndex);
        if (replycells::inside(row, m_nJJGSDM)) m_nsGSDM = replycells::text(row, m_nJJGSDM);
        applied = true;
    }
    // The company code belongs to the code this look-up was sent for.
    if (!m_nsGSDM.empty()) m_nsGSDMCode = m_lookupCode;
    // A reply with nothing beyond row 0 never sets applied, so no query for the available amount
    // follows it.
    if (applied) m_canUseTimer.start(kStepDelay, false, [this] { OnInquireFundCanUse(); });
}

void QMBUIFundBaseOUTView::DealShares(const QMBCJyDataParse& reply) {
    std::int32_t code = replycells::column(reply, "FundCodeIndex");
    // The second column name is tried only when the reply has no "FundCodeIndex" entry at all. An
    // entry that is there but gives a negative column is not replaced, and the method returns
    // below.
    if (code < 0 && !reply.GetByName("FundCodeIndex")) code = replycells::column(reply, "JJDMIndex");
    const std::int32_t usable = replycells::column(reply, "JJKYIndex");
    if (code < 0 || usable < 0) return;
    const std::string wanted = fundpanel::fieldText(m_code.get());
    for (std::size_t i = 1; i < reply.m_ayRetGrid.size(); ++i) {
        const QMBJyGridRow& row = reply.m_ayRetGrid[i];
        // The first row with the wanted code ends the search, even when its usable cell is
        // missing; the field then keeps its text.
        if (!replycells::inside(row, code) || replycells::text(row, code) != wanted) continue;
        if (replycells::inside(row, usable)) m_canUse->setText(replycells::text(row, usable));
        return;
    }
}

// ---- the large-redemption flag -----------------------------------------------------

void QMBUIFundBaseOUTView::OnSelectRedeemType() { ShowComboxView(kChoiceList, kRedeemTypeTitle); }
