/*
 * Fits the inherited transfer screen to the margin account by supplying margin page ids, row sets,
 * model and token. On the securities-to-bank page it adds a disabled field for the largest
 * transferable amount: building that row also starts its query, and the figure arrives later
 * through DealTransferReply. The small subclasses at the end change only the page id, while the
 * history classes run their query on the margin model.
 */
#include "transfer/QMBUIStockRZRQBankCardTrans.h"

#include "comm/JYServiceLoginData.h"
#include "comm/QMBCJyDataParse.h"
#include "comm/QMBExchangeDealRequest.h"
#include "platform/ui/OrvMsgBox.h"
#include "trade/TradePages.h"
#include "transfer/QMBCardBankTransform.h"

#include <cstdlib>

using platform::UILabel;
using platform::UIView;

std::vector<QMBUIStockBankCardTrans::Row> QMBUIStockRZRQBankCardTrans::RowsOfKind(std::uint32_t nKind) const {
    switch (nKind) {
    case tradepage::kMarginBankToDealer: return {Row::Money, Row::Bank, Row::Amount, Row::BankPW};
    case tradepage::kMarginDealerToBank: return {Row::Money, Row::Bank, Row::MaxMoney, Row::Amount, Row::FundPW};
    case tradepage::kMarginBankBalance: return {Row::Bank, Row::BankPW};
    default: return {};
    }
}

QMBCardBankTransform* QMBUIStockRZRQBankCardTrans::Model() const { return g_pRZRQBDTranseInfo.get(); }

// Must stay in step with RowsOfKind: digits 3 and 5 belong to the pages with a bank password row,
// 2 to the one with a fund password row.
int QMBUIStockRZRQBankCardTrans::PasswordDigitOfKind() const {
    switch (m_nTransferType) {
    case tradepage::kMarginBankToDealer: return 3;
    case tradepage::kMarginDealerToBank: return 2;
    case tradepage::kMarginBankBalance: return 5;
    default: return 0;
    }
}

const char* QMBUIStockRZRQBankCardTrans::PickerTitle(std::uint32_t nID) const {
    switch (nID) {
    case kBankPicker: return "选择转帐银行";
    case kMoneyPicker: return "选择币种";
    case kInAccountPicker:
    case kOutAccountPicker: return "选择帐号";
    default: return "";
    }
}

void QMBUIStockRZRQBankCardTrans::MakeExtraRow(Row row) {
    if (row != Row::MaxMoney) return;
    m_lblMaxMoney = MakeLabel("最大可转");
    m_textMaxMoney = MakeNumField("最大可转", 20, 4, false);
    m_textMaxMoney->setEnabled(false);
    // Comes last, so the field already exists when the reply looks for it.
    SelectMAXMoney();
}

std::pair<UILabel*, UIView*> QMBUIStockRZRQBankCardTrans::ExtraRowViews(Row row) const {
    if (row != Row::MaxMoney) return {nullptr, nullptr};
    return {m_lblMaxMoney.get(), m_textMaxMoney.get()};
}

void QMBUIStockRZRQBankCardTrans::SelectMAXMoney() {
    QMBCHqDataBuffer text;
    QMBExchangeDealRequest::RZRQGetSimpleQuest(kMaxAction, GetRequesterKey(), &text);
    text.Empty();
}

void QMBUIStockRZRQBankCardTrans::BeforeRequest(QMBCardBankTransform& model) {
    // Read from the login data for each transfer rather than kept by the screen; the login data
    // must exist by then.
    model.SetTokenByChar(g_pJYLoginData->m_xyToken, JYServiceLoginData::kFieldSize);
}

bool QMBUIStockRZRQBankCardTrans::DealTransferReply(const QMBCJyDataParse& reply) {
    if (reply.IsAction(kMaxAction) || reply.IsAction("RZRQInquireBalance")) {
        const QMBJyGrid& rows = reply.m_ayRetGrid;
        // The amount is taken from row 1, so a shorter grid is reported as not taken.
        if (rows.size() < 2) return false;
        const auto index = reply.GetByName("ZJKYIndex");
        if (!index || !index->IsValid() || index->IsEmpty()) return true;
        // The copy gives strtol a terminated string. With five cells in row 1, index "3" shows the
        // fourth cell, while "5" or "-1" leaves the field unchanged.
        const long column = std::strtol(std::string(index->data(), index->size()).c_str(), nullptr, 10);
        if (column < 0 || static_cast<std::size_t>(column) >= rows[1].size()) return true;
        if (m_textMaxMoney) m_textMaxMoney->setText(ModelText(&rows[1][static_cast<std::size_t>(column)]));
        return true;
    }
    if (reply.IsAction("425") || reply.IsAction("427")) {
        const std::string message = ReplyShownText(reply, "ErrorMessage");
        if (!message.empty()) OrvMsgBox(message.c_str());
    }
    // Replies of other actions count as taken too.
    return true;
}

void QMBUIStockRZRQBankCardTransDealer::InitData() {
    QMBUIStockRZRQBankCardTrans::InitData();
    // Set after the base InitData, so this id stands whatever the base assigns.
    m_nTransferType = tradepage::kMarginDealerToBank;
}

void QMBUIStockRZRQBankCardTransBalance::InitData() {
    QMBUIStockRZRQBankCardTrans::InitData();
    m_nTransferType = tradepage::kMarginBankBalance;
}

bool QMBUISearchRZRQBankCardComm::SetBankTransHistory(QMBCHqDataBuffer* pText, std::int32_t nKey) {
    return WriteHistory(g_pRZRQBDTranseInfo.get(), pText, nKey);
}

void QMBUIStockRZRQBankCardTransHistory::InitComm() {
    auto comm = std::make_unique<QMBUISearchRZRQBankCardComm>();
    // Taken before the move, which leaves comm empty; the object then belongs to the view.
    QMBUISearchRZRQBankCardComm* query = comm.get();
    AttachComm(std::move(comm));
    query->SetRZRQSearchExtand("426", 0, 0);
}
