/*
 * Drives the order panel for exchange-listed funds, where m_nFunctionID decides whether it
 * subscribes, purchases or redeems. A look-up reply fills the name, the price and three parallel
 * account lists, then starts a timer for the query of the available amount. The confirmation and
 * the order read the panel's fields, and the order also reads the lists at m_nSelectAccount.
 * CheckOrder has to accept that index before MakeOrder runs. MakeOrder returns a callable that
 * writes the request later, once it is given the text to fill.
 */
#include "funds/QMBUIFundBaseINView.h"

#include "comm/FundRequestRecords.h"
#include "comm/QMBCJyDataParse.h"
#include "comm/QMBExchangeDealRequest.h"
#include "comm/TradeRequestRecords.h"
#include "platform/ui/OrvMsgBox.h"
#include "funds/FundPanelSupport.h"
#include "funds/QMBUIFundBaseOUTView.h"
#include "trade/QMBUIBaseJYClientList.h"
#include "comm/ReplyCells.h"
#include "trade/RequestField.h"

#include <cstdlib>

using platform::New;
using platform::UIButton;
using platform::UIButtonTypeCustom;
using platform::UIControlEventTouchUpInside;

namespace {

// The row limit of the held-shares query, used for both m_nMaxCount and m_nVolume.
constexpr std::int32_t kInPositionsRows = 100;

// The captions that differ between the three orders. The price caption is chosen in viewDidLoad,
// because just the subscription shows a price.
struct InPanelTexts {
    const char* head;
    const char* amount;
    const char* canUse;
};

// An id other than purchase or redeem gets the subscription captions, in step with the default
// branch of MakeOrder.
InPanelTexts inPanelTexts(std::uint32_t nFunctionID) {
    switch (nFunctionID) {
    case tradepage::kListedFundPurchase: return {"场内基金申购", "申购金额", "可用资金"};
    case tradepage::kListedFundRedeem: return {"场内基金赎回", "赎回份额", "可用份额"};
    default: return {"场内基金认购", "认购金额", "可用资金"};
    }
}

}  // namespace

// ---- the panel ------------------------------------------------------------------

void QMBUIFundBaseINView::InitData() {
    // The base goes first, so that it cannot overwrite the values set below.
    QMBUIFundOrderPanel::InitData();
    m_nFunctionID = tradepage::kListedFundSubscribe;
    m_nSelectAccount = 0;
    m_AccountName.clear();
    m_AccountCode.clear();
    m_CanUseCount.clear();
}

void QMBUIFundBaseINView::viewDidLoad() {
    // m_nFunctionID must have its final value by now: the captions and the set of visible rows are
    // fixed from it here.
    const InPanelTexts texts = inPanelTexts(m_nFunctionID);
    const bool subscribe = m_nFunctionID == tradepage::kListedFundSubscribe;
    MakeFields({texts.head, texts.amount, texts.canUse, subscribe ? "基金价格" : ""},
               {kCountTag, kCanUseTag, kPriceTag}, 2);
    // AddRow returns the top of the next row, so the order of these calls is the order on the
    // screen.
    int top = AddRow(0, fundpanel::kCodeRow, m_codeLabel, m_code);
    m_accountLabel = fundpanel::caption("股东账户");
    m_account = fundpanel::shownField(kAccountTag);
    top = AddRow(top, fundpanel::kInputRow, m_accountLabel, m_account);
    m_account->setPlaceholder("点击选择账户");
    // The button takes over the field's frame, so it can be made only after AddRow has placed the
    // field. It is added later and covers the field, which turns a tap there into OnSelectAccount.
    m_accountButton = UIButton::buttonWithType(UIButtonTypeCustom);
    m_accountButton->setFrame(m_account->frame());
    m_accountButton->addTarget(this, &QMBUIFundBaseINView::OnSelectAccount, UIControlEventTouchUpInside);
    addSubview(m_accountButton);
    top = AddRow(top, fundpanel::kInputRow, m_countLabel, m_count);
    top = AddRow(top, fundpanel::kShownRow, m_nameLabel, m_name);
    // The row that ends the panel has its own kind: the price row when subscribing, otherwise this
    // one.
    top = AddRow(top, subscribe ? fundpanel::kShownRow : fundpanel::kLastRow, m_canUseLabel, m_canUse);
    if (subscribe) {
        AddRow(top, fundpanel::kLastRow, m_priceLabel, m_price);
    } else {
        // The price field is hidden rather than left out, because DealLookup still writes to it
        // and MakeOrder still reads it.
        m_priceLabel->setHidden(true);
        m_price->setHidden(true);
    }
    FinishPanel();
}

void QMBUIFundBaseINView::ClearData() {
    QMBUIFundOrderPanel::ClearData();
    // The field does not exist until viewDidLoad has made it, hence the test.
    if (m_account) m_account->setText("");
    m_nSelectAccount = 0;
    m_AccountName.clear();
    m_AccountCode.clear();
    m_CanUseCount.clear();
}

// ---- requests ---------------------------------------------------------------------

void QMBUIFundBaseINView::WriteLookup(const std::string&, InquireFundDataEx& data) {
    // This choice has to agree with LookupAction, which names 151 for a redemption and 150 for the
    // other two.
    if (IsRedeem())
        QMBExchangeDealRequest::JJInquireFundSale(&data, &m_strSending);
    else
        QMBExchangeDealRequest::JJInquireFundBuy(&data, &m_strSending);
}

void QMBUIFundBaseINView::OnInquireHeld() {
    GetQuestInfo info{};
    info.m_nKey = GetRequesterKey();
    SetRecordField(info.m_action, "117");
    info.m_nStartPos = 0;
    info.m_nMaxCount = kInPositionsRows;
    info.m_nVolume = kInPositionsRows;
    info.m_nKind = 0;
    StarProcessBar(1);
    // The buffer is emptied first, so text found in it after the call can only belong to this
    // query. That is what the last test relies on.
    m_strSending.Empty();
    m_cBeSending = 0;
    if (QMBExchangeDealRequest::GetQuestDate(&info, &m_strSending, true) > 0) {
        m_strSending.Empty();
        return;
    }
    // Not sent: the connection is down or coming up; the query waits for it.
    if (!m_strSending.IsEmpty()) OnSendDataState();
}

bool QMBUIFundBaseINView::CheckOrder() const {
    // MakeOrder indexes both lists without a test of its own, so this guards it. After ClearData
    // the index is 0 and the lists are empty; 0 >= 0 holds, and the order is refused for want of
    // an account.
    if (m_nSelectAccount < 0 || static_cast<std::size_t>(m_nSelectAccount) >= m_AccountCode.size() ||
        static_cast<std::size_t>(m_nSelectAccount) >= m_AccountName.size()) {
        OrvMsgBox(kNoAccount);
        return false;
    }
    // A subscription goes out at the price the look-up gave, never without one.
    if (IsSubscribe() && fundpanel::fieldText(m_price.get()).empty()) {
        OrvMsgBox(kNoPrice);
        return false;
    }
    return true;
}

std::vector<QMBUIFundOrderPanel::ConfirmRow> QMBUIFundBaseINView::ConfirmRows() const {
    // The rows point at the panel's own labels and fields and do not own them, so they are valid
    // only while the panel lives.
    return {{m_codeLabel.get(), m_code.get()},
            {m_accountLabel.get(), m_account.get()},
            {m_countLabel.get(), m_count.get()},
            {m_nameLabel.get(), m_name.get()}};
}

std::optional<QMBUIFundOrderPanel::Order> QMBUIFundBaseINView::MakeOrder() const {
    const auto chosen = static_cast<std::size_t>(m_nSelectAccount);
    // The record starts zeroed and takes the field texts as they are now. The callable holds it by
    // value, so a later edit or reply on the panel cannot change an order already made.
    JJRedeemFundDataEx data{};
    data.m_nKey = GetRequesterKey();
    SetRecordField(data.m_fundCode, fundpanel::fieldText(m_code.get()));
    // The account and its type are the look-up's cells: back in the server's encoding.
    if (!requestfield::write(data.m_account, m_AccountName[chosen]) ||
        !requestfield::write(data.m_accountType, m_AccountCode[chosen])) {
        OrvMsgBox(fundpanel::kUnsendable);
        return std::nullopt;
    }
    SetRecordField(data.m_price, fundpanel::fieldText(m_price.get()));
    SetRecordField(data.m_volume, fundpanel::fieldText(m_count.get()));
    // Copied to a local so that the callable does not need the panel itself.
    const std::uint32_t function = m_nFunctionID;
    return Order([data, function](QMBMoneyRequest* text) {
        // The captured record is const inside the callable, so each call works on a copy. The copy
        // takes the key of the request text in place of the panel's key set above.
        JJRedeemFundDataEx order = data;
        order.m_nKey = text->Key();
        switch (function) {
        case tradepage::kListedFundRedeem: return QMBExchangeDealRequest::JJRedeemEx(&order, text);
        case tradepage::kListedFundPurchase: return QMBExchangeDealRequest::JJApplyEx(&order, text);
        default: return QMBExchangeDealRequest::JJRGEx(&order, text);
        }
    });
}

// ---- replies ----------------------------------------------------------------------

bool QMBUIFundBaseINView::IsOrderAnswer(const QMBCJyDataParse& reply) const {
    // All three order actions are accepted, whichever of the orders this panel makes.
    return reply.IsAction("146") || reply.IsAction("147") || reply.IsAction("148");
}

void QMBUIFundBaseINView::DealReply(const QMBCJyDataParse& reply) {
    // A look-up answer under the panel's own key answers no look-up.
    if (reply.IsAction("117")) DealChiCang(reply);
}

void QMBUIFundBaseINView::DealLookup(const QMBCJyDataParse& reply) {
    // An empty price or title leaves the field as it was.
    if (const std::string price = ReplyText(reply, "price"); !price.empty()) m_price->setText(price);
    if (const std::string title = ReplyShownText(reply, "Title"); !title.empty()) m_name->setText(title);
    // Row 0 is passed over. A row needs three cells, since cells 0, 1 and 2 are all read: one with
    // two cells is skipped whole, which keeps the three lists equally long and one index pointing
    // at the same account in each.
    for (std::size_t i = 1; i < reply.m_ayRetGrid.size(); ++i) {
        const QMBJyGridRow& row = reply.m_ayRetGrid[i];
        if (row.size() <= 2) continue;
        m_AccountName.push_back(replycells::text(row, 0));
        m_AccountCode.push_back(replycells::text(row, 1));
        m_CanUseCount.push_back(replycells::text(row, 2));
    }
    // The first account is chosen in advance, so the user can order without opening the list.
    if (!m_AccountName.empty()) {
        m_nSelectAccount = 0;
        m_account->setText(m_AccountName.front());
        OnSelectAccountChange(m_nSelectAccount);
    }
    // The query for the available amount goes out after kStepDelay, not from inside the handling
    // of this reply, and does so even when no account was found.
    m_canUseTimer.start(kStepDelay, false, [this] { OnInquireFundCanUse(); });
}

void QMBUIFundBaseINView::DealChiCang(const QMBCJyDataParse& reply) {
    // The code is read when the reply arrives, not when the query was sent, so the shares shown
    // belong to the fund now in the field.
    const std::string wanted = fundpanel::fieldText(m_code.get());
    if (wanted.empty() || reply.m_ayMap.IsEmpty()) return;
    const std::int32_t code = replycells::column(reply, "StockIndex");
    const std::int32_t usable = replycells::column(reply, "KYIndex");
    if (code < 0 || usable < 0) return;
    for (std::size_t i = 1; i < reply.m_ayRetGrid.size(); ++i) {
        const QMBJyGridRow& row = reply.m_ayRetGrid[i];
        if (!replycells::inside(row, code) || !replycells::inside(row, usable)) return;
        const std::string cell = replycells::text(row, code);
        // The first row with the wanted code ends the search. With 510050 in the field and rows
        // for 510300 and 510050, the first row is passed over and the second one's usable cell is
        // shown.
        if (cell.empty() || cell != wanted) continue;
        m_canUse->setText(replycells::text(row, usable));
        return;
    }
}

// ---- the account choice -------------------------------------------------------------

void QMBUIFundBaseINView::OnSelectAccount() { ShowComboxView(kChoiceList, kAccountTitle); }

// ---- the screens --------------------------------------------------------------------

void RegisterFundOrderScreens() {
    // Each class is registered under its own kPageType, so the pairing of page and number is kept
    // in the class. The pages of the other order panel are registered here too.
    QMBUIBaseJYClientList::RegisterPageScreen<QMBUIFundOUTRenGouView>(QMBUIFundOUTRenGouView::kPageType);
    QMBUIBaseJYClientList::RegisterPageScreen<QMBUIFundOUTShenGouView>(QMBUIFundOUTShenGouView::kPageType);
    QMBUIBaseJYClientList::RegisterPageScreen<QMBUIFundOUTShuHuiView>(QMBUIFundOUTShuHuiView::kPageType);
    QMBUIBaseJYClientList::RegisterPageScreen<QMBUIFundINRenGouView>(QMBUIFundINRenGouView::kPageType);
    QMBUIBaseJYClientList::RegisterPageScreen<QMBUIFundINShenGouView>(QMBUIFundINShenGouView::kPageType);
    QMBUIBaseJYClientList::RegisterPageScreen<QMBUIFundINShuHuiView>(QMBUIFundINShuHuiView::kPageType);
}
