#pragma once
// The margin account's bank transfer screen, the margin twin of the stock
// screen: the margin bank-transfer model (g_pRZRQBDTranseInfo), the margin
// header and token, no fund-account pane, and on "证券转银行" (4631) the
// maximum transferable amount, asked once (Action 406) as the form is built.
//   4630 bank to securities, 4631 securities to bank, 4633 bank balance.
// QMBUIStockRZRQBankCardTransHistory lists the day's margin transfers (4632).
#include "transfer/QMBUIStockBankCardTrans.h"

class QMBUIStockRZRQBankCardTrans : public QMBUIStockBankCardTrans {
public:
    static constexpr const char* kMaxAction = "406";

    std::vector<Row> RowsOfKind(std::uint32_t nKind) const override;
    QMBCardBankTransform* Model() const override;
    // Asks for the maximum transferable amount at once, without the pending
    // state: when the trade connection is down nothing arrives.
    void SelectMAXMoney();

    std::shared_ptr<platform::UILabel> m_lblMaxMoney;
    std::shared_ptr<QMBUINumTextField> m_textMaxMoney;
    std::uint32_t m_nMenuType = 0;

protected:
    bool HasRightPane() const override { return false; }
    double ToolbarMaxWidth() const override { return 320; }
    const char* EmptyAmountMessage() const override { return kNoAmount; }
    void BeforeRequest(QMBCardBankTransform& model) override;
    bool DealTransferReply(const QMBCJyDataParse& reply) override;
    void MakeExtraRow(Row row) override;
    std::pair<platform::UILabel*, platform::UIView*> ExtraRowViews(Row row) const override;
    int PasswordDigitOfKind() const override;
    const char* PickerTitle(std::uint32_t nID) const override;
};

class QMBUIStockRZRQBankCardTransDealer : public QMBUIStockRZRQBankCardTrans {
public:
    void InitData() override;
};

class QMBUIStockRZRQBankCardTransBalance : public QMBUIStockRZRQBankCardTrans {
public:
    void InitData() override;
};

class QMBUISearchRZRQBankCardComm : public QMBUISearchBankCardComm {
public:
    // The history request of the margin model.
    static bool SetBankTransHistory(QMBCHqDataBuffer* pText, std::int32_t nKey);

protected:
    bool WriteRequest(QMBCHqDataBuffer* pText, std::int32_t nKey) override { return SetBankTransHistory(pText, nKey); }
};

class QMBUIStockRZRQBankCardTransHistory : public QMBUIBaseSearchView {
public:
    void InitComm() override;
};
